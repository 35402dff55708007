"""A twenty-second held-out set: questions written after the planner's work
by someone who read neither its code nor its rules nor the other sets'
questions, in two halves, to judge it on wording nobody wrote the code for.

Half A is the everyday voices the tool is for, each typing the way they do
at work on an ordinary day, at month end, after a holiday or before a
meeting: an Amazon US operator (美国站, US站, SC/VC, ASIN, 出单), a TikTok
shop seller (tk, 小店, gmv, 单量), an ads specialist (活动, 广告组, ACOS, CPC,
曝光, 花费), a warehouse planner (仓, 可售, 在途, 周转, 物控编码), a finance
person (毛利, 毛利率, 原币, 折美元, 季度, 截至昨天), an English-speaking
regional manager writing English or mixed, and a boss typing on a phone
(short, unpunctuated, a slip now and then).
Half B is five voices no earlier set used: a mainland seller whose input
method puts out traditional characters while the words stay mainland ones
(銷售額, 訂單量, 上週, 庫存, 廣告費, 沃爾瑪, a person's name in 繁體); a
seller who asks with the office's data-pulling verbs (捞一下, 拉个数, 跑一下,
取数, 扒一下, 调一下, 导一份, 拉出来); a seller who hedges on precision (大概,
粗略, 差不多, 估一下, 不用太精确, 给个大概就行), the hedge asking for the same
figure; a seller who frames each question by what to leave out (不算, 刨去,
除了…以外, 剔除, 去掉, 不含, 扣掉, 除开, …之外), each exclusion a condition
of its own; and a British manager writing British English (takings,
turnover, shop, stock, flog, shifted, cheers, Boxing Day, Bonfire Night),
asked back where "turnover" could be the sales or the stock's turnover.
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

    python3 heldout22_cases.py            # the table at its reference days
    python3 heldout22_cases.py -v         # and every needless ask and wrong answer
"""
from heldout13_cases import (ASC, CA_WH, DE, DE_WH, DESC, IO, IOA, JP, JP_WH, NOW, SC, TT, UK, UK_WH, US,
                             US_WH, VC, WMT, ad, among, b, cur, eq, many, ne, original, rk, s, snaps, t)
from heldout14_cases import ch, profit_and_margin
from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set
from journey_cases import C, EUR, GBP, JPY, USD

# The lowest of a ratio among the rows that have one: a row with no ad
# sales in the window has no ACOS and is not among the lowest.
ASC_KNOWN = " ORDER BY 2 ASC NULLS LAST"


def brand(name):
    return eq("brand_name", name)


def dept(name):
    return eq("dept_name", name)


def team(name):
    return eq("team_name", name)


def camp(name):
    return eq("campaign_name", name)


def sku(name):
    return eq("ed_sku", name)


def with_ratio(dim, metric, expr, *conditions):
    """One summed metric with a computed one beside it, by dim."""
    extra = "".join(f" AND {c}" for c in conditions)
    return (f"SELECT {dim}, SUM({metric}) AS {metric}, {expr} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
            f" GROUP BY {dim}")


def sum_and_ratio(metric, expr, *conditions):
    """One summed metric with a computed one beside it, overall."""
    extra = "".join(f" AND {c}" for c in conditions)
    return f"SELECT SUM({metric}) AS {metric}, {expr} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


LAMP = ["SP-露营灯-品牌", "SP-露营灯-手动", "SP-露营灯-自动"]

HALF_A_CASES = [
    # An Amazon US operator.
    C("美国站SC昨天出了几单", "amz", IO, t("orders", US, SC), win="昨天"),
    C("US站VC上周卖了多少件", "amz", IO, t("order_qty", US, VC), win="上周"),
    C("HX-US-01这个月到今天销售额多少了", "amz", IO, t("price", ch("HX-US-01")), win="本月"),
    C("美国亚马逊SC和VC上个月各卖了多少钱", "amz", IO,
      among("platform_name", ["Amazon-SC", "Amazon-VC"], "price", US), win="上月"),
    C("B07WRJQLPQ 近14天广告花了多少", "amz", "A", t("ad_spend", eq("asin", "B07WRJQLPQ")), win="近14天"),
    C("美国站上周每天订单量，看下周中有没有掉", "amz", IO, b("date_id", "orders", US), win="上周"),
    C("感恩节当天美国站销售额按品牌拆开", "amz", IO, b("brand_name", "price", US), win="感恩节"),
    C("感恩节到网一美国站一共卖了几件", "amz", IO, t("order_qty", US), win="感恩节..网一"),
    C("上个月美国SC渠道SKU销售额top5", "amz", IO, b("sell_sku", "price", US, SC, order=DESC, limit=5), win="上月"),
    C("上周美国站SC毛利多少，周会要用", "amz", IO, t("gross_profit", US, SC), win="上周"),
    C("SC美国站近7天各渠道销量", "amz", IO, b("channel_name", "order_qty", US, SC), win="近7天"),
    C("美国站本月销售额折成美元是多少", "amz", IO, cur("price", USD, None, US), win="本月"),
    C("美国站上个月的原币销售额", "amz", "O", original(US), win="上月"),
    C("11月美国站VC的毛利率", "amz", "O", rk(MARGIN, None, US, VC), win="11月"),
    C("美国站上周的listing转化率多少", "amz"),
    C("美国站上个月退货率是多少", "amz"),
    C("B0CK9ZZ123这个ASIN昨天花了多少广告费", "amz"),
    C("上周美国站销售额超过2万的渠道SKU有哪些", "amz"),

    # A TikTok shop seller.
    C("tk小店上周末gmv多少", "tk", IO, t("price", TT), win="上周末"),
    C("TikTok上周一共出了几单", "tk", IO, t("orders", TT), win="上周"),
    C("TK上个月卖了多少", "tk", IO, t("order_qty", TT), win="上月"),
    C("tiktok近7天每天销量", "tk", IO, b("date_id", "order_qty", TT), win="近7天"),
    C("TK店铺上个月哪个品牌卖得最好", "tk", IO, b("brand_name", "price", TT, order=DESC, limit=1), win="上月"),
    C("TT-US-01 近30天渠道SKU按销量排", "tk", IO, b("sell_sku", "order_qty", ch("TT-US-01"), order=DESC),
      win="近30天"),
    C("tk上周毛利多少啊", "tk", IO, t("gross_profit", TT), win="上周"),
    C("TikTok小店上个月广告费花了多少", "tk", IO, t("advertising_fee", TT), win="上月"),
    C("tk和temu上周gmv对比一下", "tk", IO, among("platform_name", ["TikTok", "Temu"]), win="上周"),
    C("tk黑五那周的gmv", "tk", IO, t("price", TT), win="黑五那周"),
    C("TK小店11月上旬卖了多少件", "tk", IO, t("order_qty", TT), win="11月上旬"),
    C("tiktok近30天单量和销量", "tk", IO, many(["orders", "order_qty"], None, TT), win="近30天"),
    C("tk近14天gmv换算美金", "tk", IO, cur("price", USD, None, TT), win="近14天"),
    C("TK小店十二部-A组上个月销售额", "tk", IO, t("price", TT, team("十二部-A组")), win="上月"),
    C("tk直播间上周场观多少", "tk"),
    C("tk达人带货的gmv上个月有多少", "tk"),
    C("下周tk能出多少单", "tk"),
    C("tk小店销量破千的SKU有几个", "tk"),

    # An ads specialist.
    C("上周每个SP活动的花费和ACOS", "ads", "A", with_ratio("campaign_name", "ad_spend", ACOS), win="上周"),
    C("近7天ACOS排前5的广告活动", "ads", "A", rk(ACOS, "campaign_name", order=DESC, limit=5), win="近7天"),
    C("昨天总曝光多少", "ads", "A", t("impressions"), win="昨天"),
    C("上周各广告组的点击量", "ads", "A", b("ad_group_name", "clicks"), win="上周"),
    C("SP-蓝牙耳机-自动 这个月CPC多少", "ads", "A", rk(CPC, None, camp("SP-蓝牙耳机-自动")), win="本月"),
    C("德国站广告上个月花了多少", "ads", IOA, win="上月", **ad(DE)),
    C("近30天ACOS最低的三个广告组", "ads", "A", rk(ACOS, "ad_group_name", order=ASC_KNOWN, limit=3), win="近30天"),
    C("日本站近14天广告订单量和广告销售额", "ads", "A", many(["ad_orders", "ad_sales"], None, JP), win="近14天"),
    C("上周一到上周三广告花费多少", "ads", IOA, win="上周一..上周三", **ad()),
    C("露营灯的三个广告活动上周各花了多少", "ads", "A", among("campaign_name", LAMP, "ad_spend"), win="上周"),
    C("美国站SP近7天点击量和CPC", "ads", "A", sum_and_ratio("clicks", CPC, US), win="近7天"),
    C("上个月每周广告花费走势", "ads", IOA, win="上月", **ad(dim="week_id")),
    C("B0Z1UNCNF2上个月曝光和点击", "ads", "A", many(["impressions", "clicks"], None, eq("asin", "B0Z1UNCNF2")),
      win="上月"),
    C("二部近30天广告花费分国家", "ads", IOA, win="近30天", **ad(dept("二部"), dim="country_name")),
    C("上周哪些搜索词出单了", "ads"),
    C("上周ACOS超过30%的活动列一下", "ads"),
    C("SP-充电宝-手动上周花费", "ads"),
    C("上周SB广告（品牌推广）花费多少", "ads"),

    # A warehouse planner.
    C("美西FBA仓当前可售有多少", "wh", "V", s("available_qty", None, US_WH), win=NOW),
    C("各仓在途库存", "wh", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("日本FBA仓各公司SKU的可售", "wh", "V", s("available_qty", "ed_sku", JP_WH), win=NOW),
    C("ED-2001每个仓库还有多少库存", "wh", "V", s("available_qty", "warehouse_name", sku("ED-2001")), win=NOW),
    C("盘点用：上个月最后一天各仓可售库存", "wh", "V", s("available_qty", "warehouse_name"), win="上月"),
    C("周转天数最长的5个公司SKU", "wh", "V", rk(TURNOVER, "ed_sku", order=DESC, limit=5, snapshot=True), win=NOW),
    C("德国仓现在的库存周转天数", "wh", "V", rk(TURNOVER, None, DE_WH, snapshot=True), win=NOW),
    C("PMC-20 可售和在途各多少", "wh", "V", snaps(["available_qty", "inbound_qty"], None, eq("pmc_code", "PMC-20")),
      win=NOW),
    C("英国仓10月底在途", "wh", "V", s("inbound_qty", None, UK_WH), win="10月"),
    C("按物控编码看上周日的可售库存", "wh", "V", s("available_qty", "pmc_code"), win="上周日"),
    C("加拿大仓可售最少的3个SKU", "wh", "V", s("available_qty", "ed_sku", CA_WH, order=ASC, limit=3), win=NOW),
    C("一部在各仓的可售库存", "wh", "V", s("available_qty", "warehouse_name", dept("一部")), win=NOW),
    C("美西仓ED-1001近30天每天可售变化", "wh", "V", b("date_id", "available_qty", US_WH, sku("ED-1001")),
      win="近30天"),
    C("可售库存分国家，截至最新", "wh", "V", s("available_qty", "country_name"), win=NOW),
    C("可售低于50的SKU给我列出来", "wh"),
    C("法国仓现在有多少货", "wh"),
    C("下个月底美西仓还剩多少库存", "wh"),
    C("各仓库容利用率多少", "wh"),

    # A finance person.
    C("上个月毛利和毛利率", "fin", "O", profit_and_margin(), win="上月"),
    C("Q4到目前为止销售额合计", "fin", IO, t("price"), win="Q4..今天"),
    C("上季度各部门分别毛利多少", "fin", IO, b("dept_name", "gross_profit"), win="上季度"),
    C("11月各币种原币销售额", "fin", "O", original(), win="11月"),
    C("上月销售额折合美元", "fin", IO, cur("price", USD), win="上月"),
    C("英国站上个月销售额折英镑", "fin", IO, cur("price", GBP, None, UK), win="上月"),
    C("日本站本季度销售额换算成日元", "fin", IO, cur("price", JPY, None, JP), win="本季度"),
    C("截至昨天本月毛利", "fin", IO, t("gross_profit"), win="本月..昨天"),
    C("10月每个品牌的毛利率", "fin", "O", rk(MARGIN, "brand_name"), win="10月"),
    C("上月广告费合计多少，月结要用", "fin", IOA, win="上月", **ad()),
    C("9月到12月每个月销售额", "fin", IO, b("month_id", "price"), win="9月..12月"),
    C("德国站上个月原币销售额，欧元口径", "fin", "O", original(DE), win="上月"),
    C("上季度各销售小组毛利从高到低", "fin", IO, b("team_name", "gross_profit", order=DESC), win="上季度"),
    C("上月上半月订单量和销售额", "fin", IO, many(["orders", "price"]), win="上月上半月"),
    C("上个月净利润是多少，月结要报", "fin"),
    C("上月平台佣金一共扣了多少", "fin"),
    C("上季度毛利率低于10%的品牌", "fin"),
    C("明年一季度销售额多少", "fin"),

    # An English-speaking regional manager.
    C("What did total sales come to last week?", "en", IO, t("price"), win="上周"),
    C("How many units did Germany sell last month?", "en", IO, t("order_qty", DE), win="上月"),
    C("How much did the UK sell in November?", "en", IO, t("price", UK), win="11月"),
    C("Top 3 brands by revenue in the last 30 days", "en", IO, b("brand_name", "price", order=DESC, limit=3),
      win="近30天"),
    C("orders by country for yesterday", "en", IO, b("country_name", "orders"), win="昨天"),
    C("Gross profit by department, last quarter", "en", IO, b("dept_name", "gross_profit"), win="上季度"),
    C("What's our ACOS in the US this month?", "en", "A", rk(ACOS, None, US), win="本月"),
    C("Japan sales in USD last week", "en", IO, cur("price", USD, None, JP), win="上周"),
    C("Can you pull Walmart revenue since Thanksgiving", "en", IO, t("price", WMT), win="感恩节..今天"),
    C("Which platform sold the most in October?", "en", IO,
      b("platform_name", "order_qty", order=DESC, limit=1), win="10月"),
    C("Available inventory at each warehouse right now", "en", "V", s("available_qty", "warehouse_name"), win=NOW),
    C("上个月 UK 和 Germany 的 sales 分别多少", "en", IO, among("country_name", ["英国", "德国"]), win="上月"),
    C("last week's ad spend split by country", "en", IOA, win="上周", **ad(dim="country_name")),
    C("Labor Day sales for the US", "en", IO, t("price", US), win="劳工节"),
    C("Daily orders for the last 7 days excluding Temu", "en", IO, b("date_id", "orders", ne("platform_name", "Temu")),
      win="近7天"),
    C("What's the customer satisfaction score for Q4?", "en"),
    C("Show me the channels with sales over 10k last week", "en"),
    C("Quick gut check before the QBR, are we doing ok", "en"),

    # A boss typing on a phone.
    C("昨天卖多少钱了", "boss", IO, t("price"), win="昨天"),
    C("上周单两", "boss", IO, t("orders"), win="上周"),
    C("这月毛利多少", "boss", IO, t("gross_profit"), win="本月"),
    C("哪个国家卖的最好 上个月", "boss", IO, b("country_name", "price", order=DESC, limit=1), win="上月"),
    C("各部门这个月销售额", "boss", IO, b("dept_name", "price"), win="本月"),
    C("广告费 上周花了多少", "boss", IOA, win="上周", **ad()),
    C("一部二部上月销售额对比下", "boss", IO, among("dept_name", ["一部", "二部"]), win="上月"),
    C("最近7天每天的销售额", "boss", IO, b("date_id", "price"), win="近7天"),
    C("星遥这月卖了几件", "boss", IO, t("order_qty", brand("星遥")), win="本月"),
    C("双十一那周卖了多少钱", "boss", IO, t("price"), win="11-11那周"),
    C("仓里库存还有多少", "boss", "V", s("available_qty"), win=NOW),
    C("毛利率上月", "boss", "O", rk(MARGIN), win="上月"),
    C("德国英国日本 上周销售额", "boss", IO, t("price", "country_name IN ('德国', '英国', '日本')"), win="上周"),
    C("柯洛森上月毛利", "boss", IO, t("gross_profit", brand("柯洛森")), win="上月"),
    C("前三的渠道销受额 本月", "boss", IO, b("channel_name", "price", order=DESC, limit=3), win="本月"),
    C("沃尔玛上月多少", "boss"),
    C("tk上个月咋样", "boss"),
    C("下月预计能卖几个", "boss"),
]

HALF_B_CASES = [
    # A mainland seller whose input method writes traditional characters.
    C("上週美國站銷售額多少", "trad", IO, t("price", US), win="上周"),
    C("上個月各國家訂單量", "trad", IO, b("country_name", "orders"), win="上月"),
    C("德國FBA倉現在可售庫存", "trad", "V", s("available_qty", None, DE_WH), win=NOW),
    C("近30天廣告花費最高的3個廣告活動", "trad", "A", b("campaign_name", "ad_spend", order=DESC, limit=3),
      win="近30天"),
    C("本月毛利率按品牌分", "trad", "O", rk(MARGIN, "brand_name"), win="本月"),
    C("日本站上週銷量", "trad", IO, t("order_qty", JP), win="上周"),
    C("沃爾瑪上個月銷售額折合美元", "trad", IO, cur("price", USD, None, WMT), win="上月"),
    C("各銷售人員11月銷售額", "trad", "O", b("team_username", "price"), win="11月"),
    C("開發趙強負責的產品上月賣了多少件", "trad", "O", t("order_qty", eq("develop_username", "赵强")), win="上月"),
    C("英國倉在途庫存", "trad", "V", s("inbound_qty", None, UK_WH), win=NOW),
    C("昨天點擊量和曝光量", "trad", "A", many(["clicks", "impressions"]), win="昨天"),
    C("第四季度至今各平台銷售額", "trad", IO, b("platform_name", "price"), win="Q4..今天"),
    C("品牌北岸近14天毛利", "trad", IO, t("gross_profit", brand("北岸")), win="近14天"),
    C("二部上個月廣告費", "trad", IOA, win="上月", **ad(dept("二部"))),
    C("上週法國站銷售額", "trad"),
    C("上個月的退貨率是多少", "trad"),
    C("訂單量超過200的渠道有哪些", "trad"),

    # A seller who asks with data-pulling verbs.
    C("帮我捞一下上周美国站的订单量", "pull", IO, t("orders", US), win="上周"),
    C("拉个数：上月各渠道销售额", "pull", IO, b("channel_name", "price"), win="上月"),
    C("跑一下近7天每天的广告花费", "pull", IOA, win="近7天", **ad(dim="date_id")),
    C("取一下ED-3002各仓现在的可售", "pull", "V", s("available_qty", "warehouse_name", sku("ED-3002")), win=NOW),
    C("扒一下10月各品牌销量", "pull", IO, b("brand_name", "order_qty"), win="10月"),
    C("调一下本月截止昨天美国站的GMV", "pull", IO, t("price", US), win="本月..昨天"),
    C("把上个月毛利率最低的品牌捞出来", "pull", "O", rk(MARGIN, "brand_name", order=ASC, limit=1), win="上月"),
    C("导一份上周各国家销售额和毛利", "pull", IO, many(["price", "gross_profit"], "country_name"), win="上周"),
    C("拉一下加拿大感恩节那天各国家的销售额", "pull", IO, b("country_name", "price"), win="加拿大感恩节"),
    C("捞下SP-降噪耳机-手动近30天的花费、点击、广告订单", "pull", "A",
      many(["ad_spend", "clicks", "ad_orders"], None, camp("SP-降噪耳机-手动")), win="近30天"),
    C("跑个数，二部-A组上上周销量", "pull", IO, t("order_qty", team("二部-A组")), win="上上周"),
    C("取数：近30天各开发的销售额", "pull", "O", b("develop_username", "price"), win="近30天"),
    C("扒一下上周ACOS最高的广告组", "pull", "A", rk(ACOS, "ad_group_name", order=DESC, limit=1), win="上周"),
    C("帮我把十二部上月每周的订单量拉出来", "pull", IO, b("week_id", "orders", dept("十二部")), win="上月"),
    C("帮我捞一下所有买家的邮箱", "pull"),
    C("拉个数看看", "pull"),
    C("跑一下下周的广告预算", "pull"),

    # A seller who hedges on precision.
    C("上周美国站销售额大概多少，给个大概就行", "hedge", IO, t("price", US), win="上周"),
    C("粗略看下这个月各平台卖了多少", "hedge", IO, b("platform_name", "order_qty"), win="本月"),
    C("日本仓现在可售差不多有多少", "hedge", "V", s("available_qty", None, JP_WH), win=NOW),
    C("估一下上个月广告费总共花了多少，不用太精确", "hedge", IOA, win="上月", **ad()),
    C("近14天订单量大约多少", "hedge", IO, t("orders"), win="近14天"),
    C("英国站上个月毛利大致是多少", "hedge", IO, t("gross_profit", UK), win="上月"),
    C("大概看一眼上周各部门销售额排名", "hedge", IO, b("dept_name", "price", order=DESC), win="上周"),
    C("德国站Q4到现在大概卖了多少欧元", "hedge", IO, cur("price", EUR, None, DE), win="Q4..今天"),
    C("近30天ACOS大概在什么水平", "hedge", "A", rk(ACOS), win="近30天"),
    C("大概说下11月哪个品牌卖得最多", "hedge", IO, b("brand_name", "order_qty", order=DESC, limit=1), win="11月"),
    C("按仓库粗略看下在途有多少", "hedge", "V", s("inbound_qty", "warehouse_name"), win=NOW),
    C("上周CPC大概多少钱一次点击", "hedge", "A", rk(CPC), win="上周"),
    C("Walmart上月销量估个数给我", "hedge", IO, t("order_qty", WMT), win="上月"),
    C("销售额大概在一万左右的国家有哪些", "hedge"),
    C("最近生意大概怎么样", "hedge"),
    C("大概估一下明天能出多少单", "hedge"),
    C("大概算下上个月物流成本", "hedge"),

    # A seller who frames each question by what to leave out.
    C("上周销售额，不算Temu", "excl", IO, t("price", ne("platform_name", "Temu")), win="上周"),
    C("刨去VC，美国站上月销量", "excl", IO, t("order_qty", US, ne("platform_name", "Amazon-VC")), win="上月"),
    C("除了美国以外各国家本月订单量", "excl", IO, b("country_name", "orders", ne("country_name", "美国")), win="本月"),
    C("剔除北岸品牌，近30天毛利", "excl", IO, t("gross_profit", ne("brand_name", "北岸")), win="近30天"),
    C("各仓可售库存，去掉美西仓", "excl", "V", s("available_qty", "warehouse_name", ne("warehouse_name", "美西FBA仓")),
      win=NOW),
    C("排除SP-露营灯-品牌这个活动，上周各活动花费", "excl", "A",
      b("campaign_name", "ad_spend", ne("campaign_name", "SP-露营灯-品牌")), win="上周"),
    C("不含TikTok和Temu，上个月各平台销售额", "excl", IO,
      b("platform_name", "price", ne("platform_name", "TikTok"), ne("platform_name", "Temu")), win="上月"),
    C("十二部之外，各部门上季度毛利", "excl", IO, b("dept_name", "gross_profit", ne("dept_name", "十二部")),
      win="上季度"),
    C("除开日本站，上周ACOS", "excl", "A", rk(ACOS, None, ne("country_name", "日本")), win="上周"),
    C("去掉ED-1001，各公司SKU现在在途多少", "excl", "V", s("inbound_qty", "ed_sku", ne("ed_sku", "ED-1001")), win=NOW),
    C("扣掉沃尔玛，本月销售额按国家看", "excl", IO, b("country_name", "price", ne("platform_name", "Walmart")),
      win="本月"),
    C("剔除陈静，各销售人员上个月销售额", "excl", "O", b("team_username", "price", ne("team_username", "陈静")),
      win="上月"),
    C("除了蓝牙耳机-核心词，其他广告组近7天点击量", "excl", "A",
      b("ad_group_name", "clicks", ne("ad_group_name", "蓝牙耳机-核心词")), win="近7天"),
    C("不算SC，亚马逊上周卖了多少件", "excl", IO, t("order_qty", AMAZON, ne("platform_name", "Amazon-SC")),
      win="上周"),
    C("除了卖得不好的那些渠道，其他渠道上周销售额", "excl"),
    C("不算退款，上月销售额", "excl"),
    C("刨去Shopee，各平台上月销量", "excl"),

    # A British manager writing British English.
    C("Could you give me last month's takings for the UK shop?", "brit", IO, t("price", UK), win="上月"),
    C("What's our turnover been this quarter?", "brit"),
    C("How many units did we flog on Amazon UK last week?", "brit", IO, t("order_qty", UK, AMAZON), win="上周"),
    C("Stock levels at the UK warehouse, please", "brit", "V", s("available_qty", None, UK_WH), win=NOW),
    C("What were the sales figures in pounds for Britain in November?", "brit", IO, cur("price", GBP, None, UK),
      win="11月"),
    C("Gross profit by brand for the last 30 days, if you would", "brit", IO, b("brand_name", "gross_profit"),
      win="近30天"),
    C("How many orders came in on Boxing Day?", "brit", IO, t("orders"), win="12-26..12-26"),
    C("Which brand shifted the most units in October?", "brit", IO,
      b("brand_name", "order_qty", order=DESC, limit=1), win="10月"),
    C("Ad spend on the German site over the last 7 days", "brit", IOA, win="近7天", **ad(DE)),
    C("Could you break down last week's takings by channel?", "brit", IO, b("channel_name", "price"), win="上周"),
    C("What's the gross margin on the VC account this month?", "brit", "O", rk(MARGIN, None, VC), win="本月"),
    C("I'd like the in-transit stock per warehouse, cheers", "brit", "V", s("inbound_qty", "warehouse_name"),
      win=NOW),
    C("Sales by department from the 1st to the 15th of November", "brit", IO, b("dept_name", "price"),
      win="11-01..11-15"),
    C("Orders on Bonfire Night across all the sites", "brit", IO, t("orders"), win="11-05..11-05"),
    C("Cost per click on the UK campaigns last week", "brit", "A", rk(CPC, None, UK), win="上周"),
    C("What's the footfall been like in the shop this week?", "brit"),
    C("Give me the channels whose takings topped £5,000 last month", "brit"),
    C("What will next month's takings look like?", "brit"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# Filled after the raw run, each with its cause.
NEEDLESS_ASKS = {
    "What's the gross margin on the VC account this month?": '「gross margin」 is not read',
    'Cost per click on the UK campaigns last week': '「Cost per click on the UK campaigns」 is not read',
    '德国站上个月原币销售额，欧元口径': '原币 beside a currency 口径 is two-way (the original amounts, or them shown in euros) and asked',
}
WRONG_ANSWERS = {
    '除了蓝牙耳机-核心词，其他广告组近7天点击量': '其他广告组 is read as the total of the other ad groups; the writer means a row per ad group',
}

DAYS22 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout22_cases", days, folder)


if __name__ == "__main__":
    main("heldout22_cases", DAYS22, HALF_B)
