"""A seventeenth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (US站, SC/VC, ASIN, 出单, 刀), a TikTok shop
seller (tk, 小店, gmv, 单量, 爆单), an ads specialist (活动, 广告组, ACOS,
CPC, 曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转, 还能卖几天), a
finance person (毛利率, 原币, 口径, 季度, 截至昨天), an English-speaking
regional manager writing English or mixed, and a boss typing on a phone
(short, unpunctuated, a slip now and then).
Half B is five voices no earlier set used: an AI agent relaying what its
seller asked, in the third person, in Chinese or English, sometimes with
its own framing around it (用户想看…, 帮老板查一下…, The seller wants…); a
Northeastern-flavoured speaker (咋整, 嘎哈, 贼拉, 老鼻子了, 整, 瞅瞅, 唠,
杠杠的, 啥玩意儿); a manager fond of internet-company jargon (对齐口径,
颗粒度, 拉通, 抓手, 盘一下, 闭环, 维度, 沉淀, 同步一下); a Beijing/Tianjin-
flavoured speaker (您受累, 劳驾, 甭, 忒, 倍儿, 介, 嘛, 压根儿, 多会儿); and a
seller who writes dates and periods in Chinese numerals and calendar divisions
(二〇二六年十月, 十二月二十一号至二十七号, 上半月, 头十天, 月初三天, 中旬,
最后七天, 第四季度头两个月).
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

    python3 heldout17_cases.py            # the table at its reference days
    python3 heldout17_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA_WH, DE, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, US, US_WH, VC,
                             WMT, ad, among, b, cur, eq, isin, many, original, rk, s, snaps, t)
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, USD

# The lowest of a ratio among the rows that have one: a campaign with no ad
# sales in the window has no ACOS and is not among the lowest.
ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def camp(name):
    return eq("campaign_name", name)


def with_ratio(metric, expr, dim, *conditions):
    """One summed metric with a computed one beside it, by dim."""
    extra = "".join(f" AND {c}" for c in conditions)
    return (f"SELECT {dim}, SUM({metric}) AS {metric}, {expr} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
            f" GROUP BY {dim}")


HALF_A_CASES = [
    # An Amazon US operator.
    C("US站上周SC和VC各出了多少单", "amz", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"], "orders", US),
      win="上周"),
    C("美国站亚马逊昨天的销售额折成美元是多少刀", "amz", IO, cur("price", USD, None, US, AMAZON), win="昨天"),
    C("SC美国站近14天每天的订单量，我看下走势", "amz", IO, b("date_id", "orders", US, SC), win="近14天"),
    C("美国站SC这个月到今天毛利多少了", "amz", IO, t("gross_profit", US, SC), win="本月"),
    C("上周美国站哪几个渠道SKU卖的件数最多，给我前5", "amz", IO,
      b("sell_sku", "order_qty", US, order=DESC, limit=5), win="上周"),
    C("ASIN B0Z1UNCNF2 上周广告花了多少", "amz", "A", t("ad_spend", eq("asin", "B0Z1UNCNF2")), win="上周"),
    C("黑五到网一美国站SC销售额一共多少", "amz", IO, t("price", US, SC), win="黑五..网一"),
    C("美国站SC上个月每个品牌的销量", "amz", IO, b("brand_name", "order_qty", US, SC), win="上月"),
    C("亚马逊美国站去年12月一共出了多少单", "amz", IO, t("orders", US, AMAZON), win="去年12月"),
    C("圣诞节当天美国站出单情况，订单量和销量都要", "amz", IO, many(["orders", "order_qty"], None, US),
      win="12-25..12-25"),
    C("美国站上周哪个销售出单最多", "amz", "O", b("team_username", "orders", US, order=DESC, limit=1), win="上周"),
    C("上周美国站HX-US-01和HX-US-02两个渠道的广告费对比下", "amz", IO,
      among("channel_name", ["HX-US-01", "HX-US-02"], "advertising_fee", US), win="上周"),
    C("美国站SC近30天的毛利率", "amz", "O", rk(MARGIN, None, US, SC), win="近30天"),
    C("感恩节到网一这几天美国站每天的销售额拉一下", "amz", IO, b("date_id", "price", US), win="感恩节..网一"),
    C("美国站VC上个月的广告费", "amz", IO, t("advertising_fee", US, VC), win="上月"),
    C("美国站上个月的退货率多少", "amz"),  # no field for returns
    C("美国站Shopee店铺上周的销售额", "amz"),  # no such platform
    C("美国站明天大概能出多少单", "amz"),  # a window after today
    C("上周美国站listing的sessions有多少", "amz"),  # no field for sessions

    # A TikTok shop seller.
    C("上周tk小店gmv做了多少", "tk", IO, t("price", TT), win="上周"),
    C("TikTok上个月出了多少单，件数也报一下", "tk", IO, many(["orders", "order_qty"], None, TT), win="上月"),
    C("tk近7天每天的gmv", "tk", IO, b("date_id", "price", TT), win="近7天"),
    C("TT小店上个月各品牌gmv从高到低排一下", "tk", IO, b("brand_name", "price", TT, order=DESC), win="上月"),
    C("tiktok最近30天毛利额多少", "tk", IO, t("gross_profit", TT), win="近30天"),
    C("tk小店上周投了多少广告费", "tk", IO, t("advertising_fee", TT), win="上周"),
    C("tk和temu上个月gmv比一比", "tk", IO, among("platform_name", ["TikTok", "Temu"], "price"), win="上月"),
    C("TK上个月销量前3的渠道SKU", "tk", IO, b("sell_sku", "order_qty", TT, order=DESC, limit=3), win="上月"),
    C("黑五到网一tk爆单没，gmv一共多少", "tk", IO, t("price", TT), win="黑五..网一"),
    C("tk小店上个月毛利率多少", "tk", "O", rk(MARGIN, None, TT), win="上月"),
    C("tk不算今天，最近七天的订单量", "tk", IO, t("orders", TT), win="近7天..昨天"),
    C("tk上周每个销售各出了多少单", "tk", "O", b("team_username", "orders", TT), win="上周"),
    C("tk上周gmv环比怎么样", "tk", IO, t("price", TT), win="上周"),
    C("tk小店上个月gmv，折合美金", "tk", IO, cur("price", USD, None, TT), win="上月"),
    C("tk小店上个月达人佣金花了多少", "tk"),  # no field for commissions
    C("tk美区直播间上周gmv多少", "tk"),  # no field splits live rooms from the shop
    C("tk上个月gmv超过5万的品牌有哪些", "tk"),  # a condition on an aggregated metric
    C("tk下周能爆多少单", "tk"),  # a window after today

    # An ads specialist.
    C("上周各广告活动的花费和ACOS", "ads", "A", with_ratio("ad_spend", ACOS, "campaign_name"), win="上周"),
    C("昨天SP广告总花费", "ads", "A", t("ad_spend"), win="昨天"),
    C("近7天ACOS排前5高的广告活动", "ads", "A", rk(ACOS, "campaign_name", order=DESC, limit=5), win="近7天"),
    C("上周每个广告组的点击和CPC", "ads", "A", with_ratio("clicks", CPC, "ad_group_name"), win="上周"),
    C("SP-蓝牙耳机-自动 这个活动上个月曝光多少", "ads", "A", t("impressions", camp("SP-蓝牙耳机-自动")), win="上月"),
    C("上个月德国站的广告销售额", "ads", "A", t("ad_sales", DE), win="上月"),
    C("蓝牙耳机的三个活动上周分别花了多少", "ads", "A",
      among("campaign_name", ["SP-蓝牙耳机-品牌", "SP-蓝牙耳机-手动", "SP-蓝牙耳机-自动"], "ad_spend"), win="上周"),
    C("本月到目前为止整体CPC", "ads", "A", rk(CPC), win="本月"),
    C("各国家上周的广告订单量", "ads", "A", b("country_name", "ad_orders"), win="上周"),
    C("降噪耳机-长尾词 这个组近两周的ACOS", "ads", "A", rk(ACOS, None, eq("ad_group_name", "降噪耳机-长尾词")),
      win="近14天"),
    C("近30天花钱最少的三个广告组是哪几个", "ads", "A", b("ad_group_name", "ad_spend", order=ASC, limit=3), win="近30天"),
    C("黑五那周各活动点击量排行", "ads", "A", b("campaign_name", "clicks", order=DESC), win="黑五那周"),
    C("一部上个月广告花费按国家分", "ads", IOA, **ad(dept("一部"), dim="country_name"), win="上月"),
    C("上周美国站广告花费跟广告销售额", "ads", "A", many(["ad_spend", "ad_sales"], None, US), win="上周"),
    C("上周的ROAS是多少", "ads"),  # no field for ROAS
    C("SP-瑜伽垫-手动 上周花了多少", "ads"),  # no such campaign
    C("近7天ACOS超过30%的活动有哪些", "ads"),  # a condition on an aggregated metric
    C("上周SB广告花了多少", "ads"),  # the ads dataset holds SP campaigns only

    # A warehouse / inventory planner.
    C("美西FBA仓当前可售库存还剩多少", "wh", "V", s("available_qty", None, US_WH), win=NOW),
    C("各仓库的在途库存，要最新的", "wh", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("ED-2001在各个仓的可售库存", "wh", "V", s("available_qty", "warehouse_name", eq("ed_sku", "ED-2001")), win=NOW),
    C("上周末德国仓和英国仓各自的可售库存", "wh", "V",
      s("available_qty", "warehouse_name", isin("warehouse_name", "德国FBA仓", "英国FBA仓")), win="上周末"),
    C("美西仓按公司SKU看周转天数", "wh", "V", rk(TURNOVER, "ed_sku", US_WH, snapshot=True), win=NOW),
    C("上个月底各仓的周转天数", "wh", "V", rk(TURNOVER, "warehouse_name", snapshot=True), win="上月"),
    C("PMC-30 这个物控编码现在可售和在途各多少", "wh", "V",
      snaps(["available_qty", "inbound_qty"], None, eq("pmc_code", "PMC-30")), win=NOW),
    C("可售库存最少的3个公司SKU，看最新快照", "wh", "V", s("available_qty", "ed_sku", order=ASC, limit=3), win=NOW),
    C("日本FBA仓在途有多少", "wh", "V", s("inbound_qty", None, JP_WH), win=NOW),
    C("上个月月底各国家的可售库存", "wh", "V", s("available_qty", "country_name"), win="上月"),
    C("美西仓的货还能卖几天", "wh", "V", rk(TURNOVER, None, US_WH, snapshot=True), win=NOW),
    C("一部的在途库存，11月30号那天的", "wh", "V", s("inbound_qty", None, dept("一部")), win="11-30..11-30"),
    C("二部各公司SKU周转天数，从高到低", "wh", "V",
      rk(TURNOVER, "ed_sku", dept("二部"), order=DESC, snapshot=True), win=NOW),
    C("上周末各物控编码的可售库存", "wh", "V", s("available_qty", "pmc_code"), win="上周末"),
    C("澳洲仓现在可售多少", "wh"),  # no such warehouse
    C("各仓的安全库存水位是多少", "wh"),  # no field for safety stock
    C("可售库存低于500的SKU列一下", "wh"),  # a condition on an aggregated metric
    C("下个月美西仓在途能到多少", "wh"),  # a window after today

    # A finance person.
    C("上个月各部门的毛利和毛利率", "fin", "O", with_ratio("gross_profit", MARGIN, "dept_name"), win="上月"),
    C("本季度截至目前销售额多少", "fin", IO, t("price"), win="本季度"),
    C("上季度毛利按月拆开", "fin", IO, b("month_id", "gross_profit"), win="上季度"),
    C("上个月销售额原币，按币种列", "fin", "O", original(), win="上月"),
    C("11月德国站销售额折成欧元", "fin", IO, cur("price", EUR, None, DE), win="11月"),
    C("今年以来广告费总额，截至昨天", "fin", IOA, **ad(), win="今年..昨天"),
    C("上月每个品牌的毛利率", "fin", "O", rk(MARGIN, "brand_name"), win="上月"),
    C("上上个月整体毛利率", "fin", "O", rk(MARGIN), win="上上月"),
    C("Q3的销售额和毛利", "fin", IO, many(["price", "gross_profit"]), win="Q3"),
    C("上月英国站销售额，英镑口径", "fin", IO, cur("price", GBP, None, UK), win="上月"),
    C("日本站上个月销售额，日元原币", "fin", "O", original(JP), win="上月"),
    C("各销售小组上个月的毛利，从高到低", "fin", IO, b("team_name", "gross_profit", order=DESC), win="上月"),
    C("去年全年毛利多少", "fin", IO, t("gross_profit"), win="去年"),
    C("本月截至昨天各国家销售额，折美元", "fin", IO, cur("price", USD, "country_name"), win="本月..昨天"),
    C("上个月按开发人员列一下毛利", "fin", "O", b("develop_username", "gross_profit"), win="上月"),
    C("上个月净利润算出来是多少", "fin"),  # no field for net profit
    C("上月退款金额多少", "fin"),  # no field for refunds
    C("上月毛利率低于10%的渠道", "fin"),  # a condition on an aggregated metric
    C("上月仓储费多少", "fin"),  # no field for storage fees

    # An English-speaking regional manager.
    C("What were total sales in the UK last month?", "en", IO, t("price", UK), win="上月"),
    C("Orders by platform for last week please", "en", IO, b("platform_name", "orders"), win="上周"),
    C("Top 5 channel SKUs by revenue in November", "en", IO, b("sell_sku", "price", order=DESC, limit=5), win="11月"),
    C("Germany gross profit, last 30 days", "en", IO, t("gross_profit", DE), win="近30天"),
    C("Can you pull ACOS by country for the past 7 days", "en", "A", rk(ACOS, "country_name"), win="近7天"),
    C("Revenue in USD by brand, last month", "en", IO, cur("price", USD, "brand_name"), win="上月"),
    C("how many units did we sell on Walmart yesterday", "en", IO, t("order_qty", WMT), win="昨天"),
    C("Q4 to date sales vs last year", "en", IO, t("price"), win="Q4至今"),
    C("Black Friday week ad spend for the US", "en", IOA, **ad(US), win="黑五那周"),
    C("available inventory at the Canada FBA warehouse right now", "en", "V", s("available_qty", None, CA_WH),
      win=NOW),
    C("UK站 last week 毛利 by channel", "en", IO, b("channel_name", "gross_profit", UK), win="上周"),
    C("Orders per week in October", "en", IO, b("week_id", "orders"), win="10月"),
    C("Christmas Day revenue by country", "en", IO, b("country_name", "price"), win="12-25..12-25"),
    C("YTD revenue in euros", "en", IO, cur("price", EUR), win="今年"),
    C("Show me the conversion rate for our ads last week", "en"),  # no field for conversion rate
    C("Sales for France last month", "en"),  # no such country
    C("Which teams did more than 100k in sales last quarter?", "en"),  # a condition on an aggregated metric
    C("So how are things looking overall?", "en"),  # vague

    # A boss typing on a phone.
    C("昨天多少钱", "boss", IO, t("price"), win="昨天"),
    C("上周单量", "boss", IO, t("orders"), win="上周"),
    C("这月毛利多少了", "boss", IO, t("gross_profit"), win="本月"),
    C("美国上月卖了多少钱", "boss", IO, t("price", US), win="上月"),
    C("各部门上周业绩", "boss", IO, b("dept_name", "price"), win="上周"),
    C("哪个平台上个月最赚钱", "boss", IO, b("platform_name", "gross_profit", order=DESC, limit=1), win="上月"),
    C("广告费上周多少", "boss", IOA, **ad(), win="上周"),
    C("上个月北岸品牌销受额", "boss", IO, t("price", brand("北岸")), win="上月"),
    C("二部上月毛利多少啊", "boss", IO, t("gross_profit", dept("二部")), win="上月"),
    C("tk跟沃尔玛上周销售额谁高", "boss", IO, among("platform_name", ["TikTok", "Walmart"], "price"), win="上周"),
    C("今年到现在总销售额", "boss", IO, t("price"), win="今年"),
    C("上月毛利率最高的国家", "boss", "O", rk(MARGIN, "country_name", order=DESC, limit=1), win="上月"),
    C("三部上周订单", "boss", IO, t("orders", dept("三部")), win="上周"),
    C("圣诞那天卖了多少单", "boss", IO, t("orders"), win="12-25..12-25"),
    C("双十一销售额多少来着", "boss", IO, t("price"), win="11-11..11-11"),
    C("数据咋样", "boss"),  # vague
    C("上周最好的是哪个", "boss"),  # vague: best by what, among what
    C("这个月目标完成多少了", "boss"),  # no field for targets
    C("一部和二部哪个好", "boss"),  # vague: better by which metric
]

HALF_B_CASES = [
    # An AI agent relaying what its seller asked.
    C("用户想看上周美国站的订单量", "agent", IO, t("orders", US), win="上周"),
    C("我的用户问：上个月各品牌毛利分别是多少？", "agent", IO, b("brand_name", "gross_profit"), win="上月"),
    C("帮老板查一下近7天TikTok的GMV", "agent", IO, t("price", TT), win="近7天"),
    C("The seller wants last week's ad spend by campaign.", "agent", "A", b("campaign_name", "ad_spend"), win="上周"),
    C("Per the user's request: available stock in every warehouse as of the latest snapshot.", "agent", "V",
      s("available_qty", "warehouse_name"), win=NOW),
    C("我是店铺运营助手，代用户提问：本月截至昨天的销售额是多少", "agent", IO, t("price"), win="本月..昨天"),
    C("用户原话是「看看上月德国卖了几件」，请给出对应数据", "agent", IO, t("order_qty", DE), win="上月"),
    C("My user is asking for the CPC of each ad group over the last 14 days.", "agent", "A", rk(CPC, "ad_group_name"),
      win="近14天"),
    C("帮老板查一下上季度每个部门的毛利率", "agent", "O", rk(MARGIN, "dept_name"), win="上季度"),
    C("The seller would like yesterday's orders split by country.", "agent", IO, b("country_name", "orders"),
      win="昨天"),
    C("用户想知道黑五当天亚马逊的销售额，人民币就行", "agent", IO, t("price", AMAZON), win="黑五"),
    C("替用户问一句：上月销售额前三的渠道是哪些", "agent", IO, b("channel_name", "price", order=DESC, limit=3),
      win="上月"),
    C("Relaying for the seller: total ad sales in Japan last month.", "agent", "A", t("ad_sales", JP), win="上月"),
    C("用户想看一下竞品的销售额", "agent"),  # no data on competitors
    C("The seller asks how many visitors the store got last week.", "agent"),  # no field for visitors
    C("我的用户问：销量超过1000的SKU有哪些", "agent"),  # a condition on an aggregated metric
    C("用户想看数据，帮他整理一下", "agent"),  # vague

    # A Northeastern-flavoured speaker.
    C("瞅瞅上礼拜美国站整了多少单", "dongbei", IO, t("orders", US), win="上周"),
    C("上个月毛利贼拉高的是哪个品牌啊，给我整前两个", "dongbei", IO,
      b("brand_name", "gross_profit", order=DESC, limit=2), win="上月"),
    C("广告花的钱老鼻子了，上礼拜到底花了多少，唠唠", "dongbei", IOA, **ad(), win="上周"),
    C("咋整的，tk上个月单量咋样，给我瞅一眼", "dongbei", IO, t("orders", TT), win="上月"),
    C("美西仓现在可售还有多少，给整明白的", "dongbei", "V", s("available_qty", None, US_WH), win=NOW),
    C("嘎哈呢这是，昨天销售额咋这么低，先瞅瞅多少", "dongbei", IO, t("price"), win="昨天"),
    C("各国家上个月卖了多少钱，整个表出来", "dongbei", IO, b("country_name", "price"), win="上月"),
    C("ACOS杠杠的那几个活动，近7天最低的前3个瞅瞅", "dongbei", "A",
      rk(ACOS, "campaign_name", order=ASC_KNOWN, limit=3), win="近7天"),
    C("二部上个月毛利率整出来看看", "dongbei", "O", rk(MARGIN, None, dept("二部")), win="上月"),
    C("啥玩意儿，沃尔玛上礼拜才这点单？订单量给我整出来", "dongbei", IO, t("orders", WMT), win="上周"),
    C("德国站上个月广告销售额多少，唠一下", "dongbei", "A", t("ad_sales", DE), win="上月"),
    C("各国家在途现在多少，瞅一眼", "dongbei", "V", s("inbound_qty", "country_name"), win=NOW),
    C("咱家星遥近30天销量咋样，整个数", "dongbei", IO, t("order_qty", brand("星遥")), win="近30天"),
    C("啥玩意儿退款率贼高，上个月到底多少", "dongbei"),  # no field for refunds
    C("东北仓现在可售多少", "dongbei"),  # no such warehouse
    C("销售额贼拉多的那些渠道，超过十万的都整出来", "dongbei"),  # a condition on an aggregated metric
    C("整点数据瞅瞅呗", "dongbei"),  # vague

    # A manager fond of internet-company jargon.
    C("对齐一下口径：上月各部门毛利，拉通看一下", "jargon", IO, b("dept_name", "gross_profit"), win="上月"),
    C("颗粒度到渠道SKU，盘一下上周销售额前十", "jargon", IO, b("sell_sku", "price", order=DESC, limit=10),
      win="上周"),
    C("同步一下本季度截至目前的GMV，给老板对齐", "jargon", IO, t("price"), win="本季度"),
    C("拉通平台维度，看一下上月订单量", "jargon", IO, b("platform_name", "orders"), win="上月"),
    C("盘一下广告这个抓手，上周各活动的ACOS", "jargon", "A", rk(ACOS, "campaign_name"), win="上周"),
    C("沉淀一下各销售小组上个月的毛利率，按小组维度", "jargon", "O", rk(MARGIN, "team_name"), win="上月"),
    C("库存这块闭环一下，最新快照下各仓周转天数", "jargon", "V", rk(TURNOVER, "warehouse_name", snapshot=True),
      win=NOW),
    C("同步一下近30天美国站广告费的盘子", "jargon", IOA, **ad(US), win="近30天"),
    C("拉通品牌维度盘一下上月销量", "jargon", IO, b("brand_name", "order_qty"), win="上月"),
    C("对齐颗粒度：按周看11月的毛利", "jargon", IO, b("week_id", "gross_profit"), win="11月"),
    C("抓手是TikTok，同步一下上周的GMV和单量", "jargon", IO, many(["price", "orders"], None, TT), win="上周"),
    C("闭环一下英国站上月销售额，原币口径", "jargon", "O", original(UK), win="上月"),
    C("盘一下各开发上季度的销售额，沉淀成表", "jargon", "O", b("develop_username", "price"), win="上季度"),
    C("对齐一下，上月的用户复购率多少", "jargon"),  # no field for repurchase rate
    C("拉通看一下ROI超过3的广告组", "jargon"),  # no ROI field, and a condition on an aggregate
    C("盘一下整体，给个颗粒度合适的数据", "jargon"),  # vague
    C("同步一下下季度GMV预估", "jargon"),  # a window after today

    # A Beijing/Tianjin-flavoured speaker.
    C("您受累，给查查上礼拜美国站卖了多少钱", "jingjin", IO, t("price", US), win="上周"),
    C("劳驾，介个月截至昨儿的订单量是多少", "jingjin", IO, t("orders"), win="本月..昨天"),
    C("甭管别的，就看项目九部上个月的毛利", "jingjin", IO, t("gross_profit", dept("项目九部")), win="上月"),
    C("广告费忒高了，上礼拜各国家花了多少您给列列", "jingjin", IOA, **ad(dim="country_name"), win="上周"),
    C("介礼拜沃尔玛倍儿火，这周卖了多少钱", "jingjin", IO, t("price", WMT), win="本周"),
    C("劳驾，昨儿各平台销售额多少", "jingjin", IO, b("platform_name", "price"), win="昨天"),
    C("您给瞧瞧，上个月哪个品牌毛利率倍儿高，头一名就成", "jingjin", "O",
      rk(MARGIN, "brand_name", order=DESC, limit=1), win="上月"),
    C("压根儿没看过广告数据，近7天整体ACOS是多少", "jingjin", "A", rk(ACOS), win="近7天"),
    C("多会儿开始掉的？先看看近14天每天的销售额", "jingjin", IO, b("date_id", "price"), win="近14天"),
    C("您受累，美西仓各公司SKU的在途库存，要最新的", "jingjin", "V", s("inbound_qty", "ed_sku", US_WH), win=NOW),
    C("上礼拜英国站嘛卖得最多？按渠道SKU看销量头三名", "jingjin", IO,
      b("sell_sku", "order_qty", UK, order=DESC, limit=3), win="上周"),
    C("甭算今儿，最近七天沃尔玛的订单量", "jingjin", IO, t("orders", WMT), win="近7天..昨天"),
    C("劳驾，上个月周杰出了多少单", "jingjin", "O", t("orders", eq("team_username", "周杰")), win="上月"),
    C("您给说说上个月的客流量", "jingjin"),  # no field for traffic
    C("倍儿想知道意大利站上个月卖了多少", "jingjin"),  # no such country
    C("您受累，销售额忒高的那几个销售，过五万的都列出来", "jingjin"),  # a condition on an aggregated metric
    C("介数儿对吗？", "jingjin"),  # vague

    # A seller who writes dates and periods in Chinese numerals and calendar divisions.
    C("二〇二六年十月的销售额", "numerals", IO, t("price"), win="2026-10"),
    C("十二月二十一号至二十七号美国站订单量", "numerals", IO, t("orders", US), win="12-21..12-27"),
    C("上个月上半月各平台销售额", "numerals", IO, b("platform_name", "price"), win="上月上半月"),
    C("十一月头十天的广告费", "numerals", IOA, **ad(), win="11月上旬"),
    C("十月月初三天每天的销量", "numerals", IO, b("date_id", "order_qty"), win="10-01..10-03"),
    C("十一月中旬各国家毛利", "numerals", IO, b("country_name", "gross_profit"), win="11月中旬"),
    C("十二月最后七天的订单量", "numerals", IO, t("orders"), win="12-25..12-31"),
    C("第四季度头两个月各品牌销售额", "numerals", IO, b("brand_name", "price"), win="10月..11月"),
    C("二〇二六年九月日本站销量", "numerals", IO, t("order_qty", JP), win="2026-09"),
    C("九月下旬各广告活动的花费", "numerals", "A", b("campaign_name", "ad_spend"), win="9月下旬"),
    C("上个月下半月的毛利率", "numerals", "O", rk(MARGIN), win="上月下半月"),
    C("十一月二十号到三十号每天的订单量", "numerals", IO, b("date_id", "orders"), win="11-20..11-30"),
    C("二〇二六年十一月的曝光量和点击量", "numerals", "A", many(["impressions", "clicks"]), win="2026-11"),
    C("十月上旬美西仓可售库存", "numerals", "V", s("available_qty", None, US_WH), win="10月上旬"),
    C("元月头三天的销售额", "numerals", IO, t("price"), win="01-01..01-03"),
    C("十一月最后一天各仓可售库存", "numerals", "V", s("available_qty", "warehouse_name"), win="11-30..11-30"),
    C("二〇二九年一月的销售额", "numerals"),  # a window after today
    C("十一月上旬西班牙站的销售额", "numerals"),  # no such country
    C("下个月上旬的广告费", "numerals"),  # a window after today
    C("十二月份的退款金额", "numerals"),  # no field for refunds
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = {c.question for c in HALF_B_CASES}

# Clear questions still asked back, each with why (filled after the raw run).
NEEDLESS_ASKS = {
    'ACOS杠杠的那几个活动，近7天最低的前3个瞅瞅': '「杠杠的那几个活动」 is not read',
    '十一月最后一天各仓可售库存': '所问时间「2026年11月最后1天（2026-11-30）；未写年份，按最近一次的11月（2026年）计」在今天（2026-11-27）之后，尚未发生，没有数据：是否改查最近一次已经发生的同类时间？; 所问的时间还没有到来，没有数据：请确认',
}
# Wrong answers not mended yet, each with its cause (filled after the raw run).
WRONG_ANSWERS = {
}

DAYS17 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout17_cases", days, folder)


if __name__ == "__main__":
    main("heldout17_cases", DAYS17, HALF_B)
