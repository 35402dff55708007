"""A twenty-third held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, US站, SC/VC, ASIN, 出单, 刀), a
TikTok shop seller (tk, 小店, gmv, 单量), an ads specialist (活动, 广告组,
ACOS, CPC, 曝光, 花费), a warehouse planner (仓, 可售, 在途, 库龄, 周转,
物控编码), a finance person (毛利, 毛利率, 原币, 折欧元, 季度, 截至昨天), an
English-speaking regional manager writing English or mixed, and a boss
typing on a phone (short, unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a seller who also runs shops
on Russian marketplaces and mixes Russian words in (выручка, продажи,
заказы, прибыль, остатки, реклама, склад, неделя, вчера, по странам); a
seller who talks of the business as a campaign at war (战报, 战况, 主战场, 阵地, 弹药 for
the ad spend, 粮草 and 援军 for the stock and the stock in transit, 战功,
尖刀连); a seller who pastes a report line with blanks for the assistant to
fill (____, 【  】, "__ / __"), the blanks asking for the figures named
beside them; a seller who ranks in the words of exams and sport (状元,
前三甲, 垫底, 吊车尾, 销冠, 冠亚季军, 金牌, 龙虎榜, MVP), asked back where
倒数第一 of ACOS could be the best or the worst; and a seller who states a
hunch and asks for the figure that would check it (我感觉…, 我猜…, 直觉告诉我,
怀疑…, 我寻思…), the hunch itself no condition.
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate; an
original-currency amount grouped by its currency; a snapshot on the
window's last day, the latest snapshot when no time is named); a question
without SQL (a value that does not exist, a metric the catalogue has no
field for, a condition on an aggregated metric, a window after today, a
vague or two-way question) must come back asked. The kind of a case names
its voice. HALF_B holds the questions of the second half; the report gives
each half's figure beside the whole set's.

    python3 heldout23_cases.py            # the table at its reference days
    python3 heldout23_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA, CA_WH, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, US, US_WH, WMT,
                             ad, among, b, cur, eq, isin, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def seller(name):
    return eq("team_username", name)


def camp(name):
    return eq("campaign_name", name)


def with_ratio(metric, expr, *conditions):
    """A summed metric with a computed one beside it."""
    extra = "".join(f" AND {c}" for c in conditions)
    return f"SELECT SUM({metric}) AS {metric}, {expr} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


BT_CAMPAIGNS = ("SP-蓝牙耳机-品牌", "SP-蓝牙耳机-手动", "SP-蓝牙耳机-自动")
NC_CAMPAIGNS = ("SP-降噪耳机-品牌", "SP-降噪耳机-手动", "SP-降噪耳机-自动")
CAMP_LIGHT = ("SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动")

HALF_A_CASES = [
    # An Amazon US operator.
    C("亚马逊美国站昨天出了多少单", "amazon", IO, t("orders", AMAZON, US), "昨天"),
    C("US站SC账号近7天销售额多少刀", "amazon", IO, cur("price", USD, None, SC, US), "近7天"),
    C("HX-US-01这个店上周每天的销售额走势", "amazon", IO, b("date_id", "price", ch("HX-US-01")), "上周"),
    C("VC和SC本月销量分别多少，只看美国", "amazon", IO,
      among("platform_name", ("Amazon-SC", "Amazon-VC"), "order_qty", US), "本月"),
    C("美国站亚马逊上个月卖得最好的三个渠道SKU", "amazon", IO,
      b("sell_sku", "price", AMAZON, US, order=DESC, limit=3), "上月"),
    C("美国站ASIN B0Z1UNCNF2近30天广告花费和ACOS", "amazon", "A",
      with_ratio("ad_spend", ACOS, US, eq("asin", "B0Z1UNCNF2")), "近30天"),
    C("黑五到网一美国站亚马逊一共卖了多少", "amazon", IO, t("order_qty", AMAZON, US), "黑五..网一"),
    C("美国站上周的退款率多少", "amazon"),
    C("亚马逊美国站本季度毛利率", "amazon", "O", rk(MARGIN, None, AMAZON, US), "本季度"),
    C("美西FBA仓目前可售数量", "amazon", "V", s("available_qty", None, US_WH), NOW),
    C("美国站本月各品牌销售额，VC的不算", "amazon", IO,
      b("brand_name", "price", US, ne("platform_name", "Amazon-VC")), "本月"),
    C("亚马逊美国站近14天每天订单量", "amazon", IO, b("date_id", "orders", AMAZON, US), "近14天"),
    C("SC美国站11月销售额环比", "amazon", IO, t("price", SC, US), "11月"),
    C("美国站Buy Box占比最近怎么样", "amazon"),
    C("亚马逊美国站销售额超过5000刀的SKU有哪些", "amazon"),
    C("上周美国站SC卖了多少件，按品牌拆开", "amazon", IO, b("brand_name", "order_qty", SC, US), "上周"),
    C("美国站亚马逊昨天广告费", "amazon", IOA, t("advertising_fee", AMAZON, US), "昨天", A=t("ad_spend", US)),
    C("美国站下周能出多少单", "amazon"),

    # A TikTok shop seller.
    C("tk小店近5天gmv合计", "tiktok", IO, t("price", TT), "近5天"),
    C("TikTok这三天出了多少单", "tiktok", IO, t("orders", TT), "近3天"),
    C("tiktok上个月卖了多少", "tiktok", IO, t("order_qty", TT), "上月"),
    C("tk店近7天每天的单量", "tiktok", IO, b("date_id", "orders", TT), "近7天"),
    C("TikTok上周哪个品牌卖得最好", "tiktok", IO, b("brand_name", "price", TT, order=DESC, limit=1), "上周"),
    C("tk上个月的毛利和毛利率", "tiktok", "O", profit_and_margin(TT), "上月"),
    C("TikTok双十一那周gmv", "tiktok", IO, t("price", TT), "11-11那周"),
    C("tk小店达人带货佣金上个月付了多少", "tiktok"),
    C("TikTok直播间上周观看人数", "tiktok"),
    C("TT-US-01近30天卖得最多的5个SKU", "tiktok", IO,
      b("sell_sku", "order_qty", ch("TT-US-01"), order=DESC, limit=5), "近30天"),
    C("tk上周广告投了多少钱", "tiktok", IO, t("advertising_fee", TT), "上周"),
    C("TikTok Q4各月gmv", "tiktok", IO, b("month_id", "price", TT), "Q4"),
    C("tk跟temu上个月销售额对比一下", "tiktok", IO, among("platform_name", ("TikTok", "Temu")), "上月"),
    C("TikTok Shop印尼站上周gmv", "tiktok"),
    C("tk这边最近还行吗", "tiktok"),
    C("tiktok中秋那天卖了多少钱", "tiktok", IO, t("price", TT), "中秋"),
    C("tk店铺上周一到上周三的gmv", "tiktok", IO, t("price", TT), "上周一..上周三"),
    C("TikTok上周各销售小组销售额", "tiktok", IO, b("team_name", "price", TT), "上周"),

    # An ads specialist.
    C("SP-蓝牙耳机-自动这个活动近7天花了多少", "ads", "A", t("ad_spend", camp("SP-蓝牙耳机-自动")), "近7天"),
    C("上周各广告活动ACOS从高到低", "ads", "A", rk(ACOS, "campaign_name", order=DESC), "上周"),
    C("近30天CPC排前5的广告组", "ads", "A", rk(CPC, "ad_group_name", order=DESC, limit=5), "近30天"),
    C("德国站广告上个月曝光和点击", "ads", "A", many(["impressions", "clicks"], None, DE), "上月"),
    C("露营灯三个活动本月广告销售额分别是多少", "ads", "A", among("campaign_name", CAMP_LIGHT, "ad_sales"), "本月"),
    C("近14天每天广告订单量", "ads", "A", b("date_id", "ad_orders"), "近14天"),
    C("降噪耳机-竞品词这个广告组上周ACOS", "ads", "A", rk(ACOS, None, eq("ad_group_name", "降噪耳机-竞品词")), "上周"),
    C("广告CTR上周多少", "ads"),
    C("ACOS高于三成的广告活动列出来", "ads"),
    C("上周日本站每个ASIN的广告花费", "ads", "A", b("asin", "ad_spend", JP), "上周"),
    C("SB广告上个月花了多少", "ads"),
    C("英国站上季度广告费", "ads", IOA, **ad(UK), win="上季度"),
    C("近7天点击量最多的三个ASIN", "ads", "A", b("asin", "clicks", order=DESC, limit=3), "近7天"),
    C("黑五那周各国家广告花费", "ads", IOA, **ad(dim="country_name"), win="黑五那周"),
    C("B0HNQEJR75上月广告订单量和广告销售额", "ads", "A",
      many(["ad_orders", "ad_sales"], None, eq("asin", "B0HNQEJR75")), "上月"),
    C("美国站广告本月CPC按天", "ads", "A", rk(CPC, "date_id", US), "本月"),
    C("上周广告的转化率", "ads"),
    C("二部近30天广告花费按国家", "ads", IOA, **ad(dept("二部"), dim="country_name"), win="近30天"),

    # A warehouse and inventory planner.
    C("现在每个仓可售的库存各有多少", "warehouse", "V", s("available_qty", "warehouse_name"), NOW),
    C("美西FBA仓在途的货还有多少", "warehouse", "V", s("inbound_qty", None, US_WH), NOW),
    C("德国FBA仓各公司SKU的库存", "warehouse", "V", s("available_qty", "ed_sku", DE_WH), NOW),
    C("ED-3002在各仓的周转天数", "warehouse", "V",
      rk(TURNOVER, "warehouse_name", eq("ed_sku", "ED-3002"), snapshot=True), NOW),
    C("日本FBA仓各SKU库龄", "warehouse", "V", s("inventory_age_days", "ed_sku", JP_WH), NOW),
    C("PMC-20上月底的可售库存", "warehouse", "V", s("available_qty", None, eq("pmc_code", "PMC-20")), "上月"),
    C("加拿大FBA仓现在的周转天数", "warehouse", "V", rk(TURNOVER, None, CA_WH, snapshot=True), NOW),
    C("各仓可售和在途分别多少，看最新的", "warehouse", "V",
      snaps(["available_qty", "inbound_qty"], "warehouse_name"), NOW),
    C("美国仓还能卖几天", "warehouse", "V", rk(TURNOVER, None, US, snapshot=True), NOW),
    C("上周五各仓可售库存", "warehouse", "V", s("available_qty", "warehouse_name"), "上周五"),
    C("哪个仓可售库存最多", "warehouse", "V", s("available_qty", "warehouse_name", order=DESC, limit=1), NOW),
    C("ED-1001的安全库存是多少", "warehouse"),
    C("周转天数超过60天的公司SKU", "warehouse"),
    C("法国FBA仓的库存", "warehouse"),
    C("日本仓这次补货要补多少", "warehouse"),
    C("十二部的可售库存按公司SKU", "warehouse", "V", s("available_qty", "ed_sku", dept("十二部")), NOW),
    C("10月底美西仓在途库存", "warehouse", "V", s("inbound_qty", None, US_WH), "10月"),
    C("各国家的库龄，排除德国", "warehouse", "V", s("inventory_age_days", "country_name", ne("country_name", "德国")),
      NOW),

    # A finance person.
    C("上月毛利按部门汇总", "finance", IO, b("dept_name", "gross_profit"), "上月"),
    C("本季度销售额和毛利", "finance", IO, many(["price", "gross_profit"]), "本季度"),
    C("月结要用，上个月原币口径的销售额分币种给一下", "finance", "O", original(), "上月"),
    C("上个月公司整体的毛利率是多少", "finance", "O", rk(MARGIN), "上月"),
    C("Q3各月毛利", "finance", IO, b("month_id", "gross_profit"), "Q3"),
    C("德国站上月销售额折成欧元", "finance", IO, cur("price", EUR, None, DE), "上月"),
    C("英国站上月销售额换算成英镑", "finance", IO, cur("price", GBP, None, UK), "上月"),
    C("日本站上季度销售额折日元", "finance", IO, cur("price", JPY, None, JP), "上季度"),
    C("上月扣完所有成本的净利润", "finance"),
    C("毛利过十万的部门有哪几个", "finance"),
    C("上月各品牌毛利率", "finance", "O", rk(MARGIN, "brand_name"), "上月"),
    C("今年截至昨天的总销售额", "finance", IO, t("price"), "今年..昨天"),
    C("上月广告费占销售额百分之几", "finance"),
    C("11月各渠道毛利，Temu的刨掉", "finance", IO, b("channel_name", "gross_profit", ne("platform_name", "Temu")),
      "11月"),
    C("上月美元结算的原币销售额", "finance", "O", original(eq("currency", "USD")), "上月"),
    C("上上月毛利按国家", "finance", IO, b("country_name", "gross_profit"), "上上月"),
    C("本月各部门销售额，折美元", "finance", IO, cur("price", USD, "dept_name"), "本月"),
    C("财务口径的回款金额上月多少", "finance"),
    C("上个月上半月的毛利", "finance", IO, t("gross_profit"), "上月上半月"),

    # An English-speaking regional manager.
    C("How much did Germany sell last week?", "english", IO, t("price", DE), "上周"),
    C("How many units did the UK move last month?", "english", IO, t("order_qty", UK), "上月"),
    C("Top 3 brands by revenue in the US, last 30 days", "english", IO,
      b("brand_name", "price", US, order=DESC, limit=3), "近30天"),
    C("give me orders by country for this month", "english", IO, b("country_name", "orders"), "本月"),
    C("What's the gross margin for Japan in Q4 so far?", "english", "O", rk(MARGIN, None, JP), "Q4至今"),
    C("Black Friday sales by platform pls", "english", IO, b("platform_name", "price"), "黑五"),
    C("Ad spend for Canada over the last 7 days?", "english", IO, t("advertising_fee", CA), "近7天"),
    C("Which sales team had the highest profit last month?", "english", IO,
      b("team_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("What's our customer lifetime value?", "english"),
    C("sales for the Nova brand last week", "english"),
    C("Walmart vs Temu revenue this quarter", "english", IO, among("platform_name", ("Walmart", "Temu")), "本季度"),
    C("daily revenue for HX-UK-01 over the last 14 days", "english", IO, b("date_id", "price", ch("HX-UK-01")),
      "近14天"),
    C("Sellable stock in the Japan FBA warehouse right now", "english", "V", s("available_qty", None, JP_WH), NOW),
    C("how's business", "english"),
    C("Revenue of the brands with over 1k orders last month", "english"),
    C("ACOS by country for the last 30 days", "english", "A", rk(ACOS, "country_name"), "近30天"),
    C("Orders and units for 北岸 last week", "english", IO, many(["orders", "order_qty"], None, brand("北岸")), "上周"),
    C("what did 陈静 sell in USD last month", "english", "O", cur("price", USD, None, seller("陈静")), "上月"),

    # A boss typing on a phone.
    C("昨儿一共卖了多少钱", "boss", IO, t("price"), "昨天"),
    C("上周毛力多少", "boss", IO, t("gross_profit"), "上周"),
    C("这个月德国咋样", "boss"),
    C("美国上月销售额多少 各平台", "boss", IO, b("platform_name", "price", US), "上月"),
    C("哪个部门上月毛利最高", "boss", IO, b("dept_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("本月销售额按国家排一下", "boss", IO, b("country_name", "price", order=DESC), "本月"),
    C("近7天单量多少啊", "boss", IO, t("orders"), "近7天"),
    C("广告费上月花多少", "boss", IOA, **ad(), win="上月"),
    C("柯洛森这个月销售额", "boss", IO, t("price", brand("柯洛森")), "本月"),
    C("今年销售额 按月", "boss", IO, b("month_id", "price"), "今年"),
    C("日本站上周销量", "boss", IO, t("order_qty", JP), "上周"),
    C("赵敏上月业绩", "boss", "O", t("price", seller("赵敏")), "上月"),
    C("明天估计能卖几单", "boss"),
    C("上周 销售额 毛利 单量", "boss", IO, many(["price", "gross_profit", "orders"]), "上周"),
    C("库存多少", "boss", "VO", s("available_qty"), NOW, O=s("inventory_qty")),
    C("上个月哪个渠道sku卖得最多", "boss", IO, b("sell_sku", "order_qty", order=DESC, limit=1), "上月"),
    C("双十一卖了多少", "boss", IO, t("order_qty"), "11-11..11-11"),
    C("加拿大沃尔玛近30天销售额", "boss", IO, t("price", CA, WMT), "近30天"),
    C("王芳和李娜上月谁卖得多", "boss", "O", among("team_username", ("王芳", "李娜"), "order_qty"), "上月"),
    C("那个新品牌卖得怎么样", "boss"),
    C("国庆7天卖了多少钱", "boss", IO, t("price"), "10-01..10-07"),
]

HALF_B_CASES = [
    # A seller who also sells on Russian marketplaces and mixes Russian words in.
    C("上周德国的выручка多少", "russian", IO, t("price", DE), "上周"),
    C("вчера 一共多少заказы", "russian", IO, t("orders"), "昨天"),
    C("上个月各品牌прибыль", "russian", IO, b("brand_name", "gross_profit"), "上月"),
    C("美西FBA仓的остатки现在多少", "russian", "V", s("available_qty", None, US_WH), NOW),
    C("реклама 上周花了多少钱，英国站", "russian", IOA, **ad(UK), win="上周"),
    C("近30天 выручка по странам", "russian", IO, b("country_name", "price"), "近30天"),
    C("Ozon店上月销售额", "russian"),
    C("这个месяц 毛利率", "russian", "O", rk(MARGIN), "本月"),
    C("Walmart прошлая неделя 销量", "russian", IO, t("order_qty", WMT), "上周"),
    C("Wildberries上的заказы上周多少", "russian"),
    C("топ-5 渠道SKU по продажам 本月", "russian", IO, b("sell_sku", "price", order=DESC, limit=5), "本月"),
    C("各склад的在途库存，最新", "russian", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("日本站 выручка 上季度 按月", "russian", IO, b("month_id", "price", JP), "上季度"),
    C("рубли计价的销售额上月多少", "russian"),
    C("прибыль超过5万的品牌", "russian"),
    C("十二部近7天每天 продажи", "russian", IO, b("date_id", "price", dept("十二部")), "近7天"),

    # A seller who talks of the business as a campaign at war.
    C("昨天的战报：全公司销售额", "war", IO, t("price"), "昨天"),
    C("上周美国主战场打下多少单", "war", IO, t("orders", US), "上周"),
    C("本月各部门战绩，按销售额排", "war", IO, b("dept_name", "price", order=DESC), "本月"),
    C("上个月弹药（广告费）各国家打出去多少", "war", IOA, **ad(dim="country_name"), win="上月"),
    C("前线粮草：各仓可售库存还剩多少", "war", "V", s("available_qty", "warehouse_name"), NOW),
    C("黑五到网一这场战役各平台打了多少销售额", "war", IO, b("platform_name", "price"), "黑五..网一"),
    C("二部和三部上月谁的战功大，看毛利", "war", IO, among("dept_name", ("二部", "三部"), "gross_profit"), "上月"),
    C("德国阵地这周失守了没", "war"),
    C("上周哪个小组是尖刀连，销量最高", "war", IO, b("team_name", "order_qty", order=DESC, limit=1), "上周"),
    C("蓝牙耳机几个广告活动近7天各自烧掉多少弹药", "war", "A", among("campaign_name", BT_CAMPAIGNS, "ad_spend"),
      "近7天"),
    C("敌军（竞品）上周销量多少", "war"),
    C("双十一那周的战报，每天订单量", "war", IO, b("date_id", "orders"), "11-11那周"),
    C("在途援军：各仓在途库存多少", "war", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("今年打到现在的总战果，销售额和毛利", "war", IO, many(["price", "gross_profit"]), "今年"),
    C("这仗打得值不值", "war"),
    C("Aurora这支部队上月在各国的销量", "war", IO, b("country_name", "order_qty", brand("Aurora")), "上月"),

    # A seller who pastes a report line with blanks to fill.
    C("上周美国站销售额：____元", "blank", IO, t("price", US), "上周"),
    C("本月订单量（截至昨天）：【  】单", "blank", IO, t("orders"), "本月..昨天"),
    C("上月毛利率：___%", "blank", "O", rk(MARGIN), "上月"),
    C("近30天广告花费 ______ ，ACOS ______", "blank", "A", with_ratio("ad_spend", ACOS), "近30天"),
    C("德国FBA仓当前可售库存：____件；在途：____件", "blank", "V",
      snaps(["available_qty", "inbound_qty"], None, DE_WH), NOW),
    C("上周各平台销量：Walmart __ / Temu __ / TikTok __", "blank", IO,
      among("platform_name", ("Walmart", "Temu", "TikTok"), "order_qty"), "上周"),
    C("11月销售额最高的渠道是____", "blank", IO, b("channel_name", "price", order=DESC, limit=1), "11月"),
    C("上月复购率：___%", "blank"),
    C("昨天销售额 ___ 美元", "blank", IO, cur("price", USD), "昨天"),
    C("Q3 各月销售额：7月 __，8月 __，9月 __", "blank", IO, b("month_id", "price"), "Q3"),
    C("___月的销售额：____", "blank"),
    C("上周ASIN B07WRJQLPQ 点击量____，CPC____", "blank", "A", with_ratio("clicks", CPC, eq("asin", "B07WRJQLPQ")),
      "上周"),
    C("本月刘洋销售额____，张伟销售额____", "blank", "O", among("team_username", ("刘洋", "张伟")), "本月"),
    C("今年退货金额：_____", "blank"),
    C("上周销售额前三的品牌：1.____ 2.____ 3.____", "blank", IO, b("brand_name", "price", order=DESC, limit=3),
      "上周"),
    C("近7天TikTok毛利：____元", "blank", IO, t("gross_profit", TT), "近7天"),

    # A seller who ranks in the words of exams and sport.
    C("上月销售额的状元是哪个渠道", "ranking", IO, b("channel_name", "price", order=DESC, limit=1), "上月"),
    C("上周品牌销量前三甲", "ranking", IO, b("brand_name", "order_qty", order=DESC, limit=3), "上周"),
    C("本月哪个国家垫底，看销售额", "ranking", IO, b("country_name", "price", order=ASC, limit=1), "本月"),
    C("近30天毛利吊车尾的三个渠道SKU", "ranking", IO, b("sell_sku", "gross_profit", order=ASC, limit=3), "近30天"),
    C("上月销售里谁是销冠", "ranking", "O", b("team_username", "price", order=DESC, limit=1), "上月"),
    C("广告活动近7天ACOS倒数第一是哪个", "ranking"),
    C("上周部门订单量排行榜，冠亚季军", "ranking", IO, b("dept_name", "orders", order=DESC, limit=3), "上周"),
    C("本季度开发里谁拿金牌，按销售额", "ranking", "O", b("develop_username", "price", order=DESC, limit=1), "本季度"),
    C("近14天点击量前五名的广告组", "ranking", "A", b("ad_group_name", "clicks", order=DESC, limit=5), "近14天"),
    C("可售库存垫底的是哪个仓", "ranking", "V", s("available_qty", "warehouse_name", order=ASC, limit=1), NOW),
    C("上月哪个小组是学霸", "ranking"),
    C("11月品牌毛利率排名", "ranking", "O", rk(MARGIN, "brand_name", order=DESC), "11月"),
    C("今年各平台销售额龙虎榜", "ranking", IO, b("platform_name", "price", order=DESC), "今年"),
    C("上周美国站卖得最好的是哪个品牌，给个冠军", "ranking", IO,
      b("brand_name", "price", US, order=DESC, limit=1), "上周"),
    C("这个季度的MVP是谁", "ranking"),
    C("上月底周转天数前三名的公司SKU", "ranking", "V",
      rk(TURNOVER, "ed_sku", order=" ORDER BY 2 DESC", limit=3, snapshot=True), "上月"),

    # A seller who states a hunch and asks for the figure that checks it.
    C("我感觉上周德国销售额掉了，帮我看下上周德国销售额", "hunch", IO, t("price", DE), "上周"),
    C("我猜TikTok上周单量比上上周多，拉一下上周TikTok订单量环比", "hunch", IO, t("orders", TT), "上周"),
    C("直觉告诉我Aurora是上月卖得最好的品牌，各品牌销售额排一下看看", "hunch", IO,
      b("brand_name", "price", order=DESC), "上月"),
    C("总觉得美西仓在途压太多了，现在在途多少", "hunch", "V", s("inbound_qty", None, US_WH), NOW),
    C("我估计日本站ACOS偏高，近30天日本站ACOS多少", "hunch", "A", rk(ACOS, None, JP), "近30天"),
    C("我有种预感下个月会爆单，下个月销量多少", "hunch"),
    C("怀疑HX-US-02上周毛利很低，查一下它上周的毛利", "hunch", IO, t("gross_profit", ch("HX-US-02")), "上周"),
    C("我觉得是客单价拉低了利润，上月客单价多少", "hunch"),
    C("感觉周末卖得比工作日好，上周每天销售额给我", "hunch", IO, b("date_id", "price"), "上周"),
    C("我寻思十二部广告费花超了，上月十二部广告费多少", "hunch", IO, t("advertising_fee", dept("十二部")), "上月"),
    C("我猜是某个SKU拖了后腿", "hunch"),
    C("隐约觉得加拿大沃尔玛最近单量少了，近14天每天单量", "hunch", IO, b("date_id", "orders", CA, WMT), "近14天"),
    C("我猜英国站上个季度毛利率不到20%，上季度英国站毛利率多少", "hunch", "O", rk(MARGIN, None, UK), "上季度"),
    C("我感觉北岸比星遥卖得多，上月两个品牌销量对比", "hunch", IO, among("brand_name", ("北岸", "星遥"), "order_qty"),
      "上月"),
    C("是不是降噪耳机的广告点击很贵？近7天降噪耳机三个活动的CPC", "hunch", "A",
      rk(CPC, "campaign_name", isin("campaign_name", *NC_CAMPAIGNS)), "近7天"),
    C("我怀疑ED-4002库龄很长了，现在它在各仓的库龄", "hunch", "V",
      s("inventory_age_days", "warehouse_name", eq("ed_sku", "ED-4002")), NOW),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}
NEEDLESS_ASKS = {
}
WRONG_ANSWERS = {
    '美国仓还能卖几天': 'read as the warehouses of the US (the sample has one, 美西FBA仓: the same rows); the judge compares the filter, the writer filters the country',
}

DAYS23 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout23_cases", days, folder)


if __name__ == "__main__":
    main("heldout23_cases", DAYS23, HALF_B)
