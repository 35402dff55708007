"""A twenty-seventh held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (US站, SC/VC, ASIN, 出单, 链接), a TikTok shop
seller (TK, 小店, 达人, 单量), an ads specialist (活动, 广告组, ACOS, CPC,
曝光, 点击, 花费), a warehouse planner (仓, 可售, 在途, 周转, 断货), a finance
person (毛利, 毛利率, 原币, 折美元, 季度, 月结), an English-speaking regional
manager writing English or mixed, and a boss typing on a phone (short,
unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a gamer who talks about the
store in gaming slang (上分, 副本, 氪金, 掉血, 满血, 开黑, boss, 装备), a
writer who treats the figures as a medical check-up (体检, 把脉, 诊断, 病根,
输血, 急救, 指标), a cutesy sweet register (亲, 宝, 嘛, 呗, 啦, 哒, ~,
拜托拜托), a farmer's harvest metaphors (收成, 丰收, 颗粒无收, 播种, 秋收,
粮仓) and an agent that passes the question on as a JSON object or as
key=value pairs.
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

    python3 heldout27_cases.py            # the table at its reference days
    python3 heldout27_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, RATED, SC, TT, UK, UK_WH, US,
                             US_WH, VC, WMT, ad, among, b, cur, eq, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, USD

ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"  # the lowest ratio among the rows that have one
TEMU = eq("platform_name", "Temu")
CA_WH = eq("warehouse_name", "加拿大FBA仓")


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def team(name):
    return eq("team_name", name)


def seller(name):
    return eq("team_username", name)


def sku(name):
    return eq("ed_sku", name)


def camp(name):
    return eq("campaign_name", name)


def group(name):
    return eq("ad_group_name", name)


def asin(code):
    return eq("asin", code)


AMZ = "Amazon US operator"
TK = "TikTok shop seller"
ADS = "ads specialist"
WH = "warehouse planner"
FIN = "finance"
EN = "English regional manager"
BOSS = "boss on a phone"
GAME = "gaming slang"
DOC = "check-up metaphors"
SWEET = "cutesy register"
FARM = "harvest metaphors"
LOAD = "agent payload"

HALF_A_CASES = [
    # An Amazon US operator.
    C("US站上周SC、VC两边分别出单多少", AMZ, IO, b("platform_name", "orders", US, AMAZON), win="上周"),
    C("美国亚马逊这个月到现在的销售额多少", AMZ, IO, t("price", US, AMAZON), win="本月"),
    C("HX-US-01这条店铺近14天卖了多少", AMZ, IO, t("order_qty", ch("HX-US-01")), win="近14天"),
    C("上个月亚马逊美国站卖得最好的3个渠道SKU", AMZ, IO, b("sell_sku", "price", US, AMAZON, order=DESC, limit=3),
      win="上月"),
    C("ASIN B07WRJQLPQ近30天的广告花费和广告销售额", AMZ, "A",
      many(["ad_spend", "ad_sales"], None, asin("B07WRJQLPQ")), win="近30天"),
    C("VC那边上周毛利多少", AMZ, IO, t("gross_profit", VC), win="上周"),
    C("亚马逊美国站各品牌11月销量排一下", AMZ, IO, b("brand_name", "order_qty", US, AMAZON, order=DESC), win="11月"),
    C("SC美国 上上周 订单量", AMZ, IO, t("orders", SC, US), win="上上周"),
    C("黑五到网一美国亚马逊的销售额按天看", AMZ, IO, b("date_id", "price", US, AMAZON), win="黑五..网一"),
    C("美国站近7天广告费花了多少，按SC VC分开", AMZ, IO, ad(US, AMAZON, dim="platform_name")["sql"], win="近7天"),
    C("HX-US-02最近30天每个周的销售额", AMZ, IO, b("week_id", "price", ch("HX-US-02")), win="近30天"),
    C("美国站这周的退货率帮我拉一下", AMZ),
    C("美国亚马逊上周的sessions和转化率", AMZ),
    C("美国亚马逊上个月卖出去多少件，刨掉VC", AMZ, IO, t("order_qty", US, AMAZON, ne("platform_name", "Amazon-VC")),
      win="上月"),
    C("亚马逊美国站星遥上月的销售额和毛利", AMZ, IO, many(["price", "gross_profit"], None, US, AMAZON, brand("星遥")),
      win="上月"),
    C("B0Z1UNCNF2上周点了多少次", AMZ, "A", t("clicks", asin("B0Z1UNCNF2")), win="上周"),
    C("墨西哥站上个月出了多少单", AMZ),
    C("美国亚马逊卖了多少刀 上月", AMZ, IO, cur("price", USD, None, US, AMAZON), win="上月"),

    # A TikTok shop seller.
    C("TK小店上周gmv多少", TK, IO, t("price", TT), win="上周"),
    C("tiktok近两周出了几单了", TK, IO, t("orders", TT), win="近14天"),
    C("TK近7天每天的单量", TK, IO, b("date_id", "orders", TT), win="近7天"),
    C("TT-US-01上个月卖了多少件", TK, IO, t("order_qty", ch("TT-US-01")), win="上月"),
    C("TikTok哪个品牌近30天卖得最好", TK, IO, b("brand_name", "price", TT, order=DESC, limit=1), win="近30天"),
    C("tk上周毛利多少 广告费花了多少", TK, IO, many(["gross_profit", "advertising_fee"], None, TT), win="上周"),
    C("TikTok小店 周杰和孙丽上个月各自卖了多少钱", TK, "O",
      among("team_username", ["周杰", "孙丽"], "price", TT), win="上月"),
    C("TK达人带货的佣金上月一共多少", TK),
    C("tiktok近14天的销售额按渠道SKU排前五", TK, IO, b("sell_sku", "price", TT, order=DESC, limit=5), win="近14天"),
    C("TK上周直播间观看人数", TK),
    C("TikTok 10月份的销售额和订单量", TK, IO, many(["price", "orders"], None, TT), win="10月"),
    C("tk小店卖得最差的渠道sku 近30天", TK, IO, b("sell_sku", "price", TT, order=ASC, limit=1), win="近30天"),
    C("tiktok跟temu上周比一下销量", TK, IO, among("platform_name", ["TikTok", "Temu"], "order_qty"), win="上周"),
    C("TK英国小店上个月的gmv", TK),
    C("TikTok上个月毛利率多少", TK, "O", rk(MARGIN, None, TT),
      win="上月"),
    C("tk上周卖了多少美金", TK, IO, cur("price", USD, None, TT), win="上周"),
    C("十二部-A组近7天的GMV", TK, IO, t("price", team("十二部-A组")), win="近7天"),
    C("TK表现怎么样", TK),

    # An ads specialist.
    C("上周各广告活动的花费排个序", ADS, "A", b("campaign_name", "ad_spend", order=DESC), win="上周"),
    C("近7天ACOS最高的5个活动", ADS, "A", rk(ACOS, "campaign_name", order=DESC, limit=5), win="近7天"),
    C("SP-降噪耳机-自动 上个月的CPC", ADS, "A", rk(CPC, None, camp("SP-降噪耳机-自动")), win="上月"),
    C("德国站近30天的曝光和点击", ADS, "A", many(["impressions", "clicks"], None, DE), win="近30天"),
    C("蓝牙耳机-竞品词这个广告组上周花了多少", ADS, "A", t("ad_spend", group("蓝牙耳机-竞品词")), win="上周"),
    C("各国家上月的ACOS", ADS, "A", rk(ACOS, "country_name"), win="上月"),
    C("上周广告订单最多的3个广告组", ADS, "A", b("ad_group_name", "ad_orders", order=DESC, limit=3), win="上周"),
    C("近14天CPC最低的活动是哪个", ADS, "A", rk(CPC, "campaign_name", order=ASC_KNOWN, limit=1), win="近14天"),
    C("日本站10月广告销售额", ADS, "A", t("ad_sales", JP), win="10月"),
    C("上个月ACOS超过30%的活动有哪些", ADS),
    C("露营灯这几个活动近30天分别花了多少", ADS, "A",
      among("campaign_name", ["SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动"], "ad_spend"), win="近30天"),
    C("近7天的ROAS按活动看", ADS),
    C("上周每天的广告花费 美国", ADS, IOA, win="上周", **ad(US, dim="date_id")),
    C("英国站本月到现在ACOS", ADS, "A", rk(ACOS, None, UK), win="本月"),
    C("上季度各ASIN的点击量", ADS, "A", b("asin", "clicks"), win="上季度"),
    C("关键词 wireless earbuds 上周的点击", ADS),
    C("上周广告花费除了二部以外一共多少", ADS, IOA, win="上周", **ad(ne("dept_name", "二部"))),
    C("近30天曝光量前三的广告组", ADS, "A", b("ad_group_name", "impressions", order=DESC, limit=3), win="近30天"),

    # A warehouse and inventory planner.
    C("美西FBA仓现在可售库存有多少件", WH, "V", s("available_qty", None, US_WH), win=NOW),
    C("每个仓现在在途还有多少", WH, "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("ED-2001各仓的可售和在途", WH, "V", snaps(["available_qty", "inbound_qty"], "warehouse_name", sku("ED-2001")),
      win=NOW),
    C("周转天数排最长的三个公司SKU，要清的", WH, "V", rk(TURNOVER, "ed_sku", order=DESC, limit=3, snapshot=True), win=NOW),
    C("德国FBA仓目前周转几天", WH, "V", rk(TURNOVER, None, DE_WH, snapshot=True), win=NOW),
    C("上个月底各仓可售库存", WH, "V", s("available_qty", "warehouse_name"), win="上月"),
    C("PMC-30这个物控编码下可售库存多少", WH, "V", s("available_qty", None, eq("pmc_code", "PMC-30")), win=NOW),
    C("哪个SKU快断货了", WH),
    C("加拿大FBA仓可售和在途", WH, "V", snaps(["available_qty", "inbound_qty"], None, CA_WH), win=NOW),
    C("英国仓和加拿大仓在途分别多少", WH, "V",
      s("inbound_qty", "warehouse_name", "warehouse_name IN ('英国FBA仓', '加拿大FBA仓')"), win=NOW),
    C("法国FBA仓可售还剩多少", WH),
    C("库存按物控编码汇总一下", WH, "V", s("available_qty", "pmc_code"), win=NOW),
    C("上周日美西仓的可售", WH, "V", s("available_qty", None, US_WH), win="上周日"),
    C("可售库存最少的公司SKU 前5", WH, "V", s("available_qty", "ed_sku", order=ASC, limit=5), win=NOW),
    C("各国家的周转天数 排一下", WH, "V", rk(TURNOVER, "country_name", order=DESC, snapshot=True), win=NOW),
    C("在途超过500的仓有哪些", WH),
    C("10月底各仓在途", WH, "V", s("inbound_qty", "warehouse_name"), win="10月"),
    C("补货建议给一下", WH),

    # A finance person at month end.
    C("上月月结各部门毛利列一下", FIN, IO, b("dept_name", "gross_profit"), win="上月"),
    C("月结了，上个月全公司毛利率是多少", FIN, "O", rk(MARGIN), win="上月"),
    C("上月结账用，原币销售额按币种分开列出来", FIN, "O", original(), win="上月"),
    C("Q3各平台销售额折美元", FIN, IO, cur("price", USD, "platform_name"), win="Q3"),
    C("德国上月销售额 欧元口径", FIN, IO, cur("price", EUR, None, DE), win="上月"),
    C("上季度的毛利和毛利率，不含Walmart", FIN, "O", profit_and_margin(ne("platform_name", "Walmart")), win="上季度"),
    C("11月各品牌的毛利，月结要用", FIN, IO, b("brand_name", "gross_profit"), win="11月"),
    C("上月扣完所有费用的净利润是多少", FIN),
    C("截至昨天本月销售额和广告费", FIN, IO, many(["price", "advertising_fee"]), win="本月..昨天"),
    C("上月英国站英镑销售额", FIN, IO, cur("price", GBP, None, UK), win="上月"),
    C("各部门上月毛利率排名", FIN, "O", rk(MARGIN, "dept_name") + DESC, win="上月"),
    C("上月物流运费合计", FIN),
    C("10月和11月分别的销售额", FIN, IO, b("month_id", "price"), win="10月..11月"),
    C("上月日本站原币收入", FIN, "O", original(JP), win="上月"),
    C("毛利率低于10%的渠道列出来", FIN),
    C("Q4到今天累计销售额", FIN, IO, t("price"), win="Q4..今天"),
    C("上月美元和欧元计的销售额各是多少", FIN, IO, cur("price", RATED), win="上月"),
    C("上月各渠道广告费", FIN, IO, b("channel_name", "advertising_fee"), win="上月"),

    # An English-speaking regional manager.
    C("How much did the UK store sell last month?", EN, IO, t("price", UK), win="上月"),
    C("How many units did Germany move in the past 7 days", EN, IO, t("order_qty", DE), win="近7天"),
    C("top 3 brands by revenue last week", EN, IO, b("brand_name", "price", order=DESC, limit=3), win="上周"),
    C("Gross profit by country for last quarter pls", EN, IO, b("country_name", "gross_profit"), win="上季度"),
    C("what's our ad spend in Japan over the past two weeks", EN, IOA, win="近14天", **ad(JP)),
    C("Walmart Canada revenue in CAD, last month", EN, IO, cur("price", 5.3, None, WMT, CA), win="上月"),
    C("orders per channel over the last 30 days", EN, IO, b("channel_name", "orders"), win="近30天"),
    C("How did the Christmas week go?", EN),
    C("ACOS split by country for last week?", EN, "A", rk(ACOS, "country_name"), win="上周"),
    C("Give me the 毛利率 for October", EN, "O", rk(MARGIN), win="10月"),
    C("Which of our sales reps sold the most units last month", EN, "O",
      b("team_username", "order_qty", order=DESC, limit=1), win="上月"),
    C("can you project next month's revenue", EN),
    C("What's the current sellable stock in the UK warehouse", EN, "V", s("available_qty", None, UK_WH), win=NOW),
    C("Temu US sales last week vs the week before", EN, IO, t("price", TEMU, US), win="上周"),
    C("best selling brand in Germany Q3", EN, IO, b("brand_name", "price", DE, order=DESC, limit=1), win="Q3"),
    C("what's the customer satisfaction score for the US", EN),
    C("units sold by developer last month", EN, "O", b("develop_username", "order_qty"), win="上月"),
    C("Revenue of all stores except TikTok last month in USD", EN, IO,
      cur("price", USD, None, ne("platform_name", "TikTok")), win="上月"),

    # A boss typing on a phone.
    C("昨天总共卖了多少钱 我在路上", BOSS, IO, t("price"), win="昨天"),
    C("上周赚了多少毛利", BOSS, IO, t("gross_profit"), win="上周"),
    C("这月广告费多少了", BOSS, IOA, win="本月", **ad()),
    C("各部门上周销售额", BOSS, IO, b("dept_name", "price"), win="上周"),
    C("哪个品牌卖的最多 上月", BOSS, IO, b("brand_name", "order_qty", order=DESC, limit=1), win="上月"),
    C("二部这个月情况咋样了", BOSS),
    C("近7天各国销售", BOSS, IO, b("country_name", "price"), win="近7天"),
    C("前天单量", BOSS, IO, t("orders"), win="前天"),
    C("德国上月买了多少", BOSS, IO, t("order_qty", DE), win="上月"),
    C("上月各销售销售额排名", BOSS, "O", b("team_username", "price", order=DESC), win="上月"),
    C("明天估计卖多少", BOSS),
    C("一部 二部 上周毛利对比", BOSS, IO, among("dept_name", ["一部", "二部"], "gross_profit"), win="上周"),
    C("10月销售额多少", BOSS, IO, t("price"), win="10月"),
    C("五部上个月业绩咋样", BOSS),
    C("近30天毛利最高的渠到", BOSS, IO, b("channel_name", "gross_profit", order=DESC, limit=1), win="近30天"),
    C("上月走势", BOSS),
    C("本季度到现在卖了多少", BOSS, IO, t("order_qty"), win="本季度"),
    C("沃尔玛上周", BOSS),
]

HALF_B_CASES = [
    # Gaming slang.
    C("这周想上分，先看看上周各渠道的战绩，按销售额排", GAME, IO, b("channel_name", "price", order=DESC),
      win="上周"),
    C("上个月哪个品牌是全服第一，按销售额", GAME, IO, b("brand_name", "price", order=DESC, limit=1), win="上月"),
    C("广告氪金氪了多少，近7天的", GAME, IOA, win="近7天", **ad()),
    C("近30天哪个活动最氪，花费前三", GAME, "A", b("campaign_name", "ad_spend", order=DESC, limit=3), win="近30天"),
    C("上周哪个渠道掉血最狠，毛利最低那个", GAME, IO, b("channel_name", "gross_profit", order=ASC, limit=1),
      win="上周"),
    C("美西仓现在装备还剩多少，可售库存", GAME, "V", s("available_qty", None, US_WH), win=NOW),
    C("开黑组队看下二部-A组和二部-B组上月谁输出高，看销售额", GAME, IO,
      among("team_name", ["二部-A组", "二部-B组"]), win="上月"),
    C("黑五这个副本我们打了多少单", GAME, IO, t("orders"), win="黑五"),
    C("这个赛季胜率多少", GAME),
    C("满血复活没，这个月到昨天的毛利", GAME, IO, t("gross_profit"), win="本月..昨天"),
    C("ACOS这个boss最难打的是哪个广告组，近14天", GAME, "A", rk(ACOS, "ad_group_name", order=DESC, limit=1),
      win="近14天"),
    C("各国服上周的销量排行榜", GAME, IO, b("country_name", "order_qty", order=DESC), win="上周"),
    C("经验值最高的sku是哪个", GAME),
    C("日服10月刷了多少销售额", GAME, IO, t("price", JP), win="10月"),
    C("上周每个销售的击杀数，就是订单量", GAME, "O", b("team_username", "orders"), win="上周"),

    # Medical check-up metaphors.
    C("给店铺做个体检，上个月各平台的销售额和毛利", DOC, IO, many(["price", "gross_profit"], "platform_name"),
      win="上月"),
    C("把个脉，近7天每天的销售额", DOC, IO, b("date_id", "price"), win="近7天"),
    C("诊断一下哪个活动ACOS最高，上周", DOC, "A", rk(ACOS, "campaign_name", order=DESC, limit=1), win="上周"),
    C("找找病根：上月毛利最差的3个渠道SKU", DOC, IO, b("sell_sku", "gross_profit", order=ASC, limit=3), win="上月"),
    C("库存体检，各仓周转天数", DOC, "V", rk(TURNOVER, "warehouse_name", snapshot=True), win=NOW),
    C("德国站需要输血吗，上月它的广告费多少", DOC, IOA, win="上月", **ad(DE)),
    C("急救！TikTok近7天卖了多少钱", DOC, IO, t("price", TT), win="近7天"),
    C("整体的血压怎么样", DOC),
    C("体检报告要上季度各部门的毛利率", DOC, "O", rk(MARGIN, "dept_name"), win="上季度"),
    C("各仓在途的指标查一下，像查血常规一样", DOC, "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("CPC有没有发烧，近30天各国家", DOC, "A", rk(CPC, "country_name"), win="近30天"),
    C("把脉一下客户复购率", DOC),
    C("给沃尔玛做个全面检查，上月销售额、销量、毛利", DOC, IO,
      many(["price", "order_qty", "gross_profit"], None, WMT), win="上月"),
    C("住院观察的那几个链接，上周表现", DOC),
    C("复查：11月各品牌销量", DOC, IO, b("brand_name", "order_qty"), win="11月"),

    # A cutesy, sweet register.
    C("亲~帮我看下上周的销售额嘛", SWEET, IO, t("price"), win="上周"),
    C("宝，上个月哪个国家卖得最好呀", SWEET, IO, b("country_name", "price", order=DESC, limit=1), win="上月"),
    C("拜托拜托，近30天各品牌的毛利给我呗", SWEET, IO, b("brand_name", "gross_profit"), win="近30天"),
    C("亲亲，日本仓现在还有多少可售库存哒", SWEET, "V", s("available_qty", None, JP_WH), win=NOW),
    C("嘛~10月的广告花费是多少啦", SWEET, IOA, win="10月", **ad()),
    C("宝宝想看近7天各活动的点击量~", SWEET, "A", b("campaign_name", "clicks"), win="近7天"),
    C("亲，那个卖得好的东西现在怎么样啦", SWEET),
    C("拜托啦，上月李娜卖了多少件呀", SWEET, "O", t("order_qty", seller("李娜")), win="上月"),
    C("宝~ 英国上周订单量多少嘛", SWEET, IO, t("orders", UK), win="上周"),
    C("亲爱哒，这个月的好评数帮我查查", SWEET),
    C("呜呜帮帮我嘛，上季度Walmart毛利多少呀", SWEET, IO, t("gross_profit", WMT), win="上季度"),
    C("亲~近14天ASIN点击最多的是哪个呀", SWEET, "A", b("asin", "clicks", order=DESC, limit=1), win="近14天"),
    C("宝，下个月的销售额会是多少呀", SWEET),
    C("拜托拜托~柯洛森上个月卖了多少钱嘛", SWEET, IO, t("price", brand("柯洛森")), win="上月"),
    C("亲，各部门上周的销量排一排呗~", SWEET, IO, b("dept_name", "order_qty", order=DESC), win="上周"),

    # Farming and harvest metaphors.
    C("看看上个月的收成，销售额多少", FARM, IO, t("price"), win="上月"),
    C("今年秋收怎么样，Q3各国家销售额", FARM, IO, b("country_name", "price"), win="Q3"),
    C("哪块地丰收了，上周毛利最高的渠道", FARM, IO, b("channel_name", "gross_profit", order=DESC, limit=1),
      win="上周"),
    C("上月哪个品牌颗粒无收，销量最少的", FARM, IO, b("brand_name", "order_qty", order=ASC, limit=1), win="上月"),
    C("播种的广告费近30天撒了多少", FARM, IOA, win="近30天", **ad()),
    C("粮仓里还剩多少粮，各仓可售库存", FARM, "V", s("available_qty", "warehouse_name"), win=NOW),
    C("在路上的种子还有多少，在途库存总数", FARM, "V", s("inbound_qty"), win=NOW),
    C("今年的亩产是多少", FARM),
    C("10月各部门的收成，按毛利", FARM, IO, b("dept_name", "gross_profit"), win="10月"),
    C("播下去的广告，近7天结了多少广告订单", FARM, "A", t("ad_orders"), win="近7天"),
    C("收成好的那几块地上周怎么样", FARM),
    C("十二部上季度的收成，销售额", FARM, IO, t("price", dept("十二部")), win="上季度"),
    C("看看11月每周收了多少销量", FARM, IO, b("week_id", "order_qty"), win="11月"),
    C("哪个活动种下去颗粒无收，近30天广告销售额最低的", FARM, "A",
      b("campaign_name", "ad_sales", order=ASC, limit=1), win="近30天"),
    C("化肥钱花了多少", FARM),

    # An agent's JSON or key=value payload.
    C('{"metric": "销售额", "dimension": "国家", "time": "上月"}', LOAD, IO, b("country_name", "price"), win="上月"),
    C('{"metric": "毛利", "filter": {"平台": "TikTok"}, "time": "近30天"}', LOAD, IO, t("gross_profit", TT),
      win="近30天"),
    C('{"metric": "ACOS", "dimension": "广告活动", "order": "desc", "limit": 5, "time": "上周"}', LOAD, "A",
      rk(ACOS, "campaign_name", order=DESC, limit=5), win="上周"),
    C("metric=可售库存 dimension=仓库", LOAD, "V", s("available_qty", "warehouse_name"), win=NOW),
    C("metric=销量 filter=品牌:北岸 time=近7天", LOAD, IO, t("order_qty", brand("北岸")), win="近7天"),
    C('{"metric": "转化率", "time": "上月"}', LOAD),
    C('{"metric": ["销售额", "订单量"], "dimension": "平台", "time": "10月"}', LOAD, IO,
      many(["price", "orders"], "platform_name"), win="10月"),
    C("metric=广告费 country=德国 time=上月", LOAD, IOA, win="上月", **ad(DE)),
    C('{"metric": "销售额", "filter": {"国家": "法国"}, "time": "上周"}', LOAD),
    C("metric=毛利率 dimension=部门 time=上季度", LOAD, "O", rk(MARGIN, "dept_name"), win="上季度"),
    C('{"metric": "销售额", "currency": "USD", "filter": {"国家": "美国"}, "time": "近30天"}', LOAD, IO,
      cur("price", USD, None, US), win="近30天"),
    C("metric=销售额 dimension=渠道 having=销售额>10000 time=上月", LOAD),
    C('{"metric": "CPC", "filter": {"广告组": "露营灯-长尾词"}, "time": "近30天"}', LOAD, "A",
      rk(CPC, None, group("露营灯-长尾词")), win="近30天"),
    C('{"metric": "销售额（原币）", "dimension": "币种", "time": "上月"}', LOAD, "O", original(), win="上月"),
    C('{"query": "数据", "time": ""}', LOAD),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}
NEEDLESS_ASKS = {
    '这周想上分，先看看上周各渠道的战绩，按销售额排': '「上分」 is not read',
    '上个月哪个品牌是全服第一，按销售额': '识别到品牌“全服第一”等表述，但均不在当前账号授权范围内，已阻止扩大为全范围查询；请改用当前账号可见的品牌取值（可选：Aurora、北岸、星遥、柯洛森），或确认是否需要该筛选。; 识别到品牌“全服第一”等表述，但均不在当前账号授权范围内，已',
    '广告氪金氪了多少，近7天的': '「广告氪金氪」 is not read',
    '美西仓现在装备还剩多少，可售库存': '「装备」 is not read',
    '开黑组队看下二部-A组和二部-B组上月谁输出高，看销售额': '「开黑组队」 is not read',
    '满血复活没，这个月到昨天的毛利': '「满血复活没」 is not read',
    'ACOS这个boss最难打的是哪个广告组，近14天': '「boss最难打」 is not read',
    '各国服上周的销量排行榜': '当前数据集没有请求的分组维度（国服），请更换数据集或改用该数据集已有的维度; 当前数据集没有请求的分组维度，请更换数据集，或改用该数据集已有的维度（见 field_suggestions_zh 的近似字段）。',
    '日服10月刷了多少销售额': '「日服」 is not read',
    '上周每个销售的击杀数，就是订单量': '问题里的更正「就是订单量」没说清改的是前面哪一处（前面没有同类的说法，或不止一处）：请把要查的内容完整地再说一遍; 「每个销售」要求按「销售」分组，本次查询没有落上这个分组：当前数据集「即时综合数据集」没有这个维度，「订单销售趋势」有，请确',
    '给店铺做个体检，上个月各平台的销售额和毛利': '「体检」 is not read',
    '把个脉，近7天每天的销售额': '「个脉」 is not read',
    '各仓在途的指标查一下，像查血常规一样': '「指标查一下，像查血常规」 is not read',
    '给沃尔玛做个全面检查，上月销售额、销量、毛利': '「全面检」 is not read',
    '今年秋收怎么样，Q3各国家销售额': '「秋收」 is not read',
    '上月哪个品牌颗粒无收，销量最少的': '「颗粒无收」 is not read',
    '播种的广告费近30天撒了多少': '「播种」 is not read',
    '粮仓里还剩多少粮，各仓可售库存': '「粮仓里还剩多少粮」 is not read',
    '在路上的种子还有多少，在途库存总数': '「种子」 is not read',
    '播下去的广告，近7天结了多少广告订单': '「播下去」 is not read',
    '哪个活动种下去颗粒无收，近30天广告销售额最低的': '「种下去颗粒无收」 is not read',
}
WRONG_ANSWERS = {}
DAYS27 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout27_cases", days, folder)


if __name__ == "__main__":
    main("heldout27_cases", DAYS27, HALF_B)
