"""A twenty-fifth held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Every voice is one no earlier set used. Half A: a seller on Russian-speaking
marketplaces who mixes Russian words in (продажи, заказы, остатки, склад,
прошлая неделя, сколько); a seller who posts the question like a forum help
thread (【求助】, 各位大佬, 楼主, 在线等挺急的, 蹲一个, 跪谢); a seller who
writes a fill-in-the-blank template for the figure (____, （ ）, 填空); a
seller who talks about the figures like a sports commentator (夺冠, 领跑,
三甲, 亚军, 垫底, 积分榜, 收官); and a seller who also trades stocks and
uses the market's words (大盘, 成交额, 成交量, 个股, 收盘, 仓位).
Half B: a Middle-East seller who mixes Arabic words in (مبيعات, طلبات,
مخزون, إعلانات, الأسبوع الماضي, كم); a Filipino virtual assistant of a
Chinese seller writing Taglish (magkano, ilan, po, yung, noong, benta); a
seller who gives a guess and asks to have it checked (我猜, 我赌, 应该是…吧,
帮我核一下), the guess asking for the figure itself; a sales team that
talks in war-room words (战报, 战区, 军团, 战果, 弹药, 阵地); and a WeChat
work group's conventions (@数据助手, 接龙, +1, 收到, [图片], 群公告).
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate, in
several by {rate}; an original-currency amount grouped by its currency; a
snapshot on the window's last day, the latest snapshot when no time is
named); a question without SQL (a value that does not exist, a metric the
catalogue has no field for, a condition on an aggregated metric, a window
after today, a vague or two-way question) must come back asked. The kind of
a case names its voice. HALF_B holds the questions of the second half; the
report gives each half's figure beside the whole set's.

    python3 heldout25_cases.py            # the table at its reference days
    python3 heldout25_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA_WH, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, RATED, SC, TT, UK, UK_WH, US,
                             US_WH, VC, WMT, ad, among, b, cur, eq, many, ne, original, rk, s, snaps, t)
from heldout14_cases import IOAD, ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

CA = eq("country_name", "加拿大")
TEMU = eq("platform_name", "Temu")


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def team(name):
    return eq("team_name", name)


def seller(name):
    return eq("team_username", name)


def camp(name):
    return eq("campaign_name", name)


def sku(code):
    return eq("ed_sku", code)

HALF_A_CASES = [
    # A seller on Russian-speaking marketplaces, Russian words mixed in
    C("прошлая неделя 美国站的 выручка 多少", "ru", IO, t("price", US), "上周"),
    C("上个月 сколько заказов 一共？", "ru", IO, t("orders"), "上月"),
    C("近30天 各个国家 卖了多少 штук", "ru", IO, b("country_name", "order_qty"), "近30天"),
    C("склад 美西FBA仓 现在的 остатки 多少", "ru", "V", s("available_qty", None, US_WH), NOW),
    C("прибыль по брендам 本月 给我看一下", "ru", IO, b("brand_name", "gross_profit"), "本月"),
    C("реклама SP 上周 花费 多少", "ru", "A", t("ad_spend"), "上周"),
    C("топ-3 渠道 по выручке 近7天", "ru", IO, b("channel_name", "price", order=DESC, limit=3), "近7天"),
    C("Германия 和 Япония 上月 выручка 分别多少", "ru", IO, among("country_name", ["德国", "日本"]), "上月"),
    C("выручка 本季度 总共 折成美元", "ru", IO, cur("price", USD), "本季度"),
    C("Россия 站 上周 выручка 多少", "ru"),
    C("сколько штук 近30天 TikTok 卖出去了", "ru", IO, t("order_qty", TT), "近30天"),
    C("товары в пути 在途 各仓 现在", "ru", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("возвраты 上月 有多少单", "ru"),
    C("заказы 下周 预计会有多少", "ru"),
    C("каждый день 上周 выручка 走势", "ru", IO, b("date_id", "price"), "上周"),
    C("маржа 毛利率 上月 по брендам", "ru", "O", rk(MARGIN, "brand_name"), "上月"),
    C("выручка 超过 10万 的 渠道 上月 有哪些", "ru"),
    C("остатки 最少的 5个 公司SKU 现在", "ru", "V", s("available_qty", "ed_sku", order=ASC, limit=5), NOW),
    C("выручка 本月 环比 上月 怎么样", "ru", IO, t("price"), "本月"),
    C("выручка 英国站 上月 折英镑", "ru", IO, cur("price", GBP, None, UK), "上月"),
    C("кроме 美国, 其他国家 近30天 выручка 合计", "ru", IO, t("price", ne("country_name", "美国")), "近30天"),

    # A forum help thread
    C("【求助】各位大佬，上周英国站销售额是多少啊，在线等挺急的", "forum", IO, t("price", UK), "上周"),
    C("楼主新人，想问下近14天每个平台出了多少单？跪谢", "forum", IO, b("platform_name", "orders"), "近14天"),
    C("蹲一个大佬帮看：本月毛利最高的三个渠道", "forum", IO, b("channel_name", "gross_profit", order=DESC, limit=3),
      "本月"),
    C("【求助】德国FBA仓现在可售还剩多少，急！", "forum", "V", s("available_qty", None, DE_WH), NOW),
    C("有没有懂的大佬，10月份ACOS多少？楼主看不懂报表", "forum", "A", rk(ACOS), "10月"),
    C("新手求问：黑五当天美国卖了多少件，谢谢各位", "forum", IO, t("order_qty", US), "黑五"),
    C("【已解决请忽略】不对还没解决，上月各品牌的销量求一个", "forum", IO, b("brand_name", "order_qty"), "上月"),
    C("跪求大佬：去年全年的销售额", "forum", IO, t("price"), "去年"),
    C("【求助】有大佬知道我们店的复购率在哪看吗", "forum"),
    C("楼上说的不对吧，近7天美国站广告费到底多少", "forum", IOA, win="近7天", **ad(US)),
    C("小白提问：上上周Walmart的订单量", "forum", IO, t("orders", WMT), "上上周"),
    C("帮顶，顺便问下本月各销售小组的销售额排名", "forum", IO, b("team_name", "price", order=DESC), "本月"),
    C("在线等：数据是不是不太对劲啊", "forum"),
    C("求助帖：日本FBA仓现在在途多少", "forum", "V", s("inbound_qty", None, JP_WH), NOW),
    C("大佬们，Temu本季度毛利多少", "forum", IO, t("gross_profit", TEMU), "本季度"),
    C("新人求教 Shopee 上个月的单量怎么查", "forum"),
    C("【求助】各位，上周每个广告活动花了多少", "forum", "A", b("campaign_name", "ad_spend"), "上周"),
    C("求问大佬，下个月黑五我们该备多少货合适", "forum"),
    C("【分享+求助】中秋那天各平台销售额有人会拉吗", "forum", IO, b("platform_name", "price"), "中秋"),
    C("【求助】加拿大FBA仓现在可售多少，蹲", "forum", "V", s("available_qty", None, CA_WH), NOW),
    C("求大佬：上月Amazon（SC和VC加起来）的销售额", "forum", IO, t("price", AMAZON), "上月"),

    # A fill-in-the-blank template
    C("填空：上周美国站销售额为____元。", "blank", IO, t("price", US), "上周"),
    C("本月订单量合计（  ）单", "blank", IO, t("orders"), "本月"),
    C("近30天，销量最高的渠道是____，销量____件", "blank", IO, b("channel_name", "order_qty", order=DESC, limit=1),
      "近30天"),
    C("截至当前，美西FBA仓可售库存____件，在途____件", "blank", "V",
      snaps(["available_qty", "inbound_qty"], None, US_WH), NOW),
    C("上月毛利____元，毛利率____%", "blank", "O", profit_and_margin(), "上月"),
    C("本季度销售额：美国____、德国____、日本____", "blank", IO, among("country_name", ["美国", "德国", "日本"]),
      "本季度"),
    C("上周ACOS = ____，CPC = ____", "blank", "A", rk(f"{ACOS}, {CPC}"), "上周"),
    C("近7天广告费____美元", "blank", IOA, cur("advertising_fee", USD), "近7天", A=cur("ad_spend", USD)),
    C("下个月销售额预计____万", "blank"),
    C("11月TikTok出了____单", "blank", IO, t("orders", TT), "11月"),
    C("上月毛利：Aurora ____ / 北岸 ____", "blank", IO, among("brand_name", ["Aurora", "北岸"], "gross_profit"), "上月"),
    C("今年以来销售额累计____万元", "blank", IO, t("price"), "今年"),
    C("上周转化率____%", "blank"),
    C("昨天销售额____，订单____", "blank", IO, many(["price", "orders"]), "昨天"),
    C("当前库存周转天数最长的仓库是____", "blank", "V",
      rk(TURNOVER, "warehouse_name", order=DESC, limit=1, snapshot=True), NOW),
    C("上周 二部 的销量____件", "blank", IO, t("order_qty", dept("二部")), "上周"),
    C("销售额前____名的渠道", "blank"),
    C("2026年10月1日至10月7日销售额合计____元", "blank", IO, t("price"), "2026-10-01..2026-10-07"),
    C("上月销售额分别折成美元、欧元、英镑：____ / ____ / ____", "blank", IO, cur("price", RATED), "上月"),

    # A sports commentator
    C("上月各渠道销售额积分榜，从高到低排", "sports", IO, b("channel_name", "price", order=DESC), "上月"),
    C("本月销量冠军是哪个品牌", "sports", IO, b("brand_name", "order_qty", order=DESC, limit=1), "本月"),
    C("近30天毛利三甲的渠道", "sports", IO, b("channel_name", "gross_profit", order=DESC, limit=3), "近30天"),
    C("上周谁垫底？各销售小组按销售额看", "sports", IO, b("team_name", "price", order=ASC, limit=1), "上周"),
    C("Q3收官，各国家订单量战绩如何", "sports", IO, b("country_name", "orders"), "Q3"),
    C("本季度领跑的平台是谁（看销售额）", "sports", IO, b("platform_name", "price", order=DESC, limit=1), "本季度"),
    C("上月广告销售额前三名的ASIN", "sports", "A", b("asin", "ad_sales", order=DESC, limit=3), "上月"),
    C("黑五那周美国站打出了多少销售额", "sports", IO, t("price", US), "黑五那周"),
    C("德国对英国，上周销量谁赢了", "sports", IO, among("country_name", ["德国", "英国"], "order_qty"), "上周"),
    C("上半场（上月上半月）总销售额", "sports", IO, t("price"), "上月上半月"),
    C("本赛季MVP是谁", "sports"),
    C("近7天广告活动的点击量排行榜前五", "sports", "A", b("campaign_name", "clicks", order=DESC, limit=5), "近7天"),
    C("上周各销售的成绩单，按毛利排", "sports", "O", b("team_username", "gross_profit", order=DESC), "上周"),
    C("现在可售库存垫底的仓库", "sports", "V", s("available_qty", "warehouse_name", order=ASC, limit=1), NOW),
    C("转化率冠军是哪个广告组", "sports"),
    C("今年到目前为止毛利一共拿下多少", "sports", IO, t("gross_profit"), "今年"),
    C("哪个渠道的胜率最高", "sports"),
    C("上月销售额过百万的品牌有几个", "sports"),
    C("上周末两天的比赛，销量打了多少件", "sports", IO, t("order_qty"), "上周末"),
    C("上月北岸品牌各渠道销售额排名", "sports", IO, b("channel_name", "price", brand("北岸"), order=DESC), "上月"),

    # A seller who also trades stocks
    C("大盘上周成交额多少", "stock", IO, t("price"), "上周"),
    C("近7天的成交量（件数）", "stock", IO, t("order_qty"), "近7天"),
    C("各个股（公司SKU）上月成交额", "stock", "O", b("ed_sku", "price"), "上月"),
    C("收盘看仓位：现在各仓可售库存", "stock", "V", s("available_qty", "warehouse_name"), NOW),
    C("本月成交额最高的五只个股（渠道SKU）", "stock", IO, b("sell_sku", "price", order=DESC, limit=5), "本月"),
    C("美国市场近30天的成交额", "stock", IO, t("price", US), "近30天"),
    C("上月各品牌成交量", "stock", IO, b("brand_name", "order_qty"), "上月"),
    C("日K线：上周每天的成交额", "stock", IO, b("date_id", "price"), "上周"),
    C("我们的市盈率多少", "stock"),
    C("12月广告费（就当手续费）花了多少", "stock", IOA, win="12月", **ad()),
    C("上周浮盈（毛利）按平台分", "stock", IO, b("platform_name", "gross_profit"), "上周"),
    C("还没到账的仓位：现在在途库存合计", "stock", "V", s("inbound_qty"), NOW),
    C("明天大盘会涨吗", "stock"),
    C("本季度成交笔数（订单），按国家", "stock", IO, b("country_name", "orders"), "本季度"),
    C("各渠道的市值排一下", "stock"),
    C("Amazon-VC上周成交额折欧元", "stock", IO, cur("price", EUR, None, VC), "上周"),
    C("上月各渠道毛利率", "stock", "O", rk(MARGIN, "channel_name"), "上月"),
    C("上周成交额超过5万的个股有哪些", "stock"),
    C("本月截至昨天收盘的成交额", "stock", IO, t("price"), "本月..昨天"),
    C("个股ED-2001近30天的成交量", "stock", "O", t("order_qty", sku("ED-2001")), "近30天"),
    C("Amazon-SC板块上周成交额", "stock", IO, t("price", SC), "上周"),
]

HALF_B_CASES = [
    # A Middle-East seller, Arabic words mixed in
    C("مبيعات 上周 美国站 多少钱", "ar", IO, t("price", US), "上周"),
    C("كم طلبات 本月 总共", "ar", IO, t("orders"), "本月"),
    C("مخزون 各仓 现在", "ar", "V", s("available_qty", "warehouse_name"), NOW),
    C("إعلانات 近7天 花费 按广告活动", "ar", "A", b("campaign_name", "ad_spend"), "近7天"),
    C("الأسبوع الماضي 各品牌 销量", "ar", IO, b("brand_name", "order_qty"), "上周"),
    C("السعودية 站 上月 销售额", "ar"),
    C("مبيعات 按国家 上月 多少钱", "ar", IO, b("country_name", "price"), "上月"),
    C("أرباح 毛利 本季度 各平台", "ar", IO, b("platform_name", "gross_profit"), "本季度"),
    C("كم 件 昨天 一共卖了", "ar", IO, t("order_qty"), "昨天"),
    C("ACOS 上月 كل 国家", "ar", "A", rk(ACOS, "country_name"), "上月"),
    C("درهم 迪拉姆计价的 上周销售额", "ar"),
    C("مبيعات 日本 近30天 折日元", "ar", IO, cur("price", JPY, None, JP), "近30天"),
    C("أفضل 3 渠道 本月 按销售额", "ar", IO, b("channel_name", "price", order=DESC, limit=3), "本月"),
    C("العملة 原币 上月 销售额 按币种", "ar", "O", original(), "上月"),
    C("الشهر القادم 的销售额", "ar"),
    C("Noon 平台 上周 مبيعات 多少钱", "ar"),
    C("مخزون في الطريق 在途 美西FBA仓 现在", "ar", "V", s("inbound_qty", None, US_WH), NOW),
    C("النقرات 点击量 上周 各ASIN", "ar", "A", b("asin", "clicks"), "上周"),
    C("مبيعات 除了 Walmart 上周 多少钱", "ar", IO, t("price", ne("platform_name", "Walmart")), "上周"),

    # A Filipino virtual assistant writing Taglish
    C("Magkano po yung sales ng US site last week?", "tl", IO, t("price", US), "上周"),
    C("Ilan po yung orders natin this month?", "tl", IO, t("orders"), "本月"),
    C("Ilang pcs po na-sell ng TikTok shop noong November?", "tl", IO, t("order_qty", TT), "11月"),
    C("Pa-check naman po ng available stock sa 美西FBA仓 ngayon", "tl", "V", s("available_qty", None, US_WH), NOW),
    C("Sino po yung top 3 na salesperson natin by gross profit last month?", "tl", "O",
      b("team_username", "gross_profit", order=DESC, limit=3), "上月"),
    C("Ano po yung ad spend per campaign last 7 days?", "tl", "A", b("campaign_name", "ad_spend"), "近7天"),
    C("Pakisend po ng revenue per brand this quarter", "tl", IO, b("brand_name", "price"), "本季度"),
    C("Magkano po yung sales sa Shopee PH last month?", "tl"),
    C("Ilan po yung units sold per country in the last 30 days?", "tl", IO, b("country_name", "order_qty"), "近30天"),
    C("Ano po yung ACOS ng SP-蓝牙耳机-自动 last week?", "tl", "A", rk(ACOS, None, camp("SP-蓝牙耳机-自动")), "上周"),
    C("Paki-convert po sa USD yung total sales kahapon", "tl", IO, cur("price", USD), "昨天"),
    C("Okay lang po ba yung numbers natin?", "tl"),
    C("Magkano po yung gross margin ng Walmart last month?", "tl", "O", rk(MARGIN, None, WMT), "上月"),
    C("Ilan po yung inbound stock per warehouse ngayon?", "tl", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("Yung conversion rate po ng ads natin last week?", "tl"),
    C("Magkano po yung sales sa Germany at Japan noong October, hiwalay po", "tl", IO,
      among("country_name", ["德国", "日本"]), "10月"),
    C("Sales per day po from Black Friday hanggang Cyber Monday", "tl", IO, b("date_id", "price"), "黑五..网一"),
    C("Magkano po yung sales ng brand na Anker last week?", "tl"),
    C("Magkano po yung sales sa Mexico last month?", "tl"),
    C("Thanksgiving Day po, magkano yung benta sa US?", "tl", IO, t("price", US), "感恩节"),
    C("Friday last week po, ilan yung orders natin lahat?", "tl", IO, t("orders"), "上周五"),
    C("Magkano po yung sales ng HX-US-01 last month?", "tl", IO, t("price", ch("HX-US-01")), "上月"),

    # A seller who gives a guess and asks to have it checked
    C("我猜上周美国站销售额不到20万，帮我核一下", "guess", IO, t("price", US), "上周"),
    C("我赌本月订单量已经过万了，看看是不是", "guess", IO, t("orders"), "本月"),
    C("应该是Aurora上月卖得最好吧？各品牌销售额帮我排一下", "guess", IO, b("brand_name", "price", order=DESC), "上月"),
    C("我估计美西FBA仓可售还有五千多件，核对下现在的", "guess", "V", s("available_qty", None, US_WH), NOW),
    C("德国站近30天广告费我感觉有一万多，确认一下", "guess", IOA, win="近30天", **ad(DE)),
    C("我猜TikTok是上周销量最多的平台，对吗", "guess", IO, b("platform_name", "order_qty", order=DESC, limit=1),
      "上周"),
    C("毛利率上个月应该在30%左右吧，查下实际的", "guess", "O", rk(MARGIN), "上月"),
    C("我赌ACOS上周超过了25%，看看实际多少", "guess", "A", rk(ACOS), "上周"),
    C("我猜法国站上月销售额比德国高", "guess"),
    C("应该没有哪个渠道近7天一单没出吧，看下各渠道订单量", "guess", IO, b("channel_name", "orders"), "近7天"),
    C("我估计11月整月销量在三千件上下，帮我核", "guess", IO, t("order_qty"), "11月"),
    C("我猜毛利超过5万的销售小组只有两个", "guess"),
    C("昨天广告点击应该有几千次吧，实际多少", "guess", "A", t("clicks"), "昨天"),
    C("英国FBA仓在途我记得是零，是不是", "guess", "V", s("inbound_qty", None, UK_WH), NOW),
    C("我猜今年销售额已经破千万了，折美元看看", "guess", IO, cur("price", USD), "今年"),
    C("我赌下周销量会翻倍", "guess"),
    C("我猜上周整体挺好的吧", "guess"),
    C("应该是张伟上月毛利最高吧，按销售人员帮我排一下", "guess", "O", b("team_username", "gross_profit", order=DESC),
      "上月"),
    C("我猜本月销量环比是涨的，先看本月多少件", "guess", IO, t("order_qty"), "本月"),
    C("我猜一部-A组上月销售额最高，先帮我看这个组上月多少", "guess", IO, t("price", team("一部-A组")), "上月"),

    # A sales team in war-room words
    C("上周战报：全军销售额多少", "war", IO, t("price"), "上周"),
    C("各战区（国家）本月战果，看销售额", "war", IO, b("country_name", "price"), "本月"),
    C("各军团（销售小组）近30天出单量", "war", IO, b("team_name", "orders"), "近30天"),
    C("弹药消耗：上周广告费总共多少", "war", IOA, win="上周", **ad()),
    C("美国战区昨天销量多少件", "war", IO, t("order_qty", US), "昨天"),
    C("各仓阵地现在的可售库存储备", "war", "V", s("available_qty", "warehouse_name"), NOW),
    C("本月战功最大的三个渠道（按毛利）", "war", IO, b("channel_name", "gross_profit", order=DESC, limit=3), "本月"),
    C("德国战区上月弹药（广告费）打了多少，按渠道", "war", IOAD, b("channel_name", "advertising_fee", DE), "上月"),
    C("战损率多少", "war"),
    C("一部军团上周销售额", "war", IO, t("price", dept("一部")), "上周"),
    C("黑五战役美国打下了多少单", "war", IO, t("orders", US), "黑五"),
    C("SP广告各活动全线出击，近7天点击最多的前三", "war", "A", b("campaign_name", "clicks", order=DESC, limit=3),
      "近7天"),
    C("上季度各品牌战果，销量", "war", IO, b("brand_name", "order_qty"), "上季度"),
    C("后勤补给：各仓现在的在途库存", "war", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("沃尔玛阵地本月丢了多少分（退款）", "war"),
    C("战况如何", "war"),
    C("近14天日本战区的销售额，按天列战报", "war", IO, b("date_id", "price", JP), "近14天"),
    C("11月战果同比去年怎么样，先看今年11月销售额", "war", IO, t("price"), "11月"),
    C("下季度作战目标销售额定多少", "war"),
    C("王芳这一路兵马上月战果（销售额）", "war", "O", t("price", seller("王芳")), "上月"),
    C("加拿大战区本季度销量", "war", IO, t("order_qty", CA), "本季度"),

    # A WeChat work group's conventions
    C("@数据助手 上周美国站销售额发一下群里", "wx", IO, t("price", US), "上周"),
    C("@数据助手 本月各渠道订单量，收到请回复", "wx", IO, b("channel_name", "orders"), "本月"),
    C("接龙：1. 张伟 上月毛利 2. 李娜 上月毛利", "wx", "O", among("team_username", ["张伟", "李娜"], "gross_profit"),
      "上月"),
    C("+1，我也要近7天的销量，分平台", "wx", IO, b("platform_name", "order_qty"), "近7天"),
    C("[图片] 这个数对吗", "wx"),
    C("@数据助手 美西FBA仓现在可售多少，群公告要用", "wx", "V", s("available_qty", None, US_WH), NOW),
    C("群里问一下：上月ACOS最高的广告活动是哪个", "wx", "A", rk(ACOS, "campaign_name", order=DESC, limit=1), "上月"),
    C("@数据助手 本季度毛利按品牌，@王芳 看一下", "wx", IO, b("brand_name", "gross_profit"), "本季度"),
    C("收到。再补一个：昨天的订单量", "wx", IO, t("orders"), "昨天"),
    C("@数据助手 上周日本站销售额折日元", "wx", IO, cur("price", JPY, None, JP), "上周"),
    C("群公告：本月目标完成率请数据助手同步一下", "wx"),
    C("@数据助手 各仓库存周转天数发一下", "wx", "V", rk(TURNOVER, "warehouse_name", snapshot=True), NOW),
    C("@所有人 上上周各销售小组的销售额", "wx", IO, b("team_name", "price"), "上上周"),
    C("接龙统计：美国、英国、加拿大 上月销量", "wx", IO, among("country_name", ["美国", "英国", "加拿大"], "order_qty"),
      "上月"),
    C("@数据助手 撤回了一条消息…重新问：上周Temu销售额", "wx", IO, t("price", TEMU), "上周"),
    C("@数据助手 上月的销售额按原币统计", "wx", "O", original(), "上月"),
    C("@数据助手 上周除了美国站以外各国家的销售额", "wx", IO, b("country_name", "price", ne("country_name", "美国")),
      "上周"),
    C("@数据助手 Amazon-SC和Walmart上周订单量分别多少", "wx", IO,
      among("platform_name", ["Amazon-SC", "Walmart"], "orders"), "上周"),
    C("@数据助手 这周和上周哪个好", "wx"),
    C("@数据助手 老样子，发一下", "wx"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# Filled after the raw run.
NEEDLESS_ASKS = {
    '11月战果同比去年怎么样，先看今年11月销售额': '时间表述「去年」无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）',
}
WRONG_ANSWERS = {}

DAYS25 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout25_cases", days, folder)


if __name__ == "__main__":
    main("heldout25_cases", DAYS25, HALF_B)
