"""A thirteenth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves.

Half A is the everyday voices the tool is for, each typing the way they do
on an ordinary working day, at month end, after a holiday or before a
meeting: an Amazon US operator (站点, SC/VC, ASIN, 出单), a TikTok shop seller
(TK, 小店, GMV, 爆单), an ads specialist (活动, 广告组, ACOS, CPC, 曝光, 花费), a
warehouse planner (仓, 可售, 在途, 周转, 还能卖几天), a finance person at month
end (毛利率, 原币, 折美元, 口径, 季度), an English-speaking regional manager
writing English or mixed, and a boss typing on a phone (short, unpunctuated,
with a slip or two).
Half B is voices no earlier set used: a Chinese speaker writing English in
Chinese word order ("last month Germany sell how many"), a writer who clips
the catalogue's labels, fields and values to two characters (销额, 单量, 广费,
毛率, 德销额), a contrastive clarifier who first says what they do not mean
(「不是总数，是分国家的」), someone who wraps a question in a chart or a
format (柱状图, 折线图, 饼图, 做成表格, Excel样子), and an operator talking
performance slang about the figures (起飞, 拉胯, 扑街, 爆单, 最能打).
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; an amount in one named currency divided by its rate, in
several by {rate}; an original-currency amount grouped by its currency); a
question without SQL (a value that does not exist, a metric the catalogue
has no field for, a condition on an aggregated metric, a vague or two-way
question) must come back asked. The kind of a case names its voice.
HALF_B holds the questions of the second half; the report gives each
half's figure beside the whole set's.

    python3 heldout13_cases.py            # the table at its reference days
    python3 heldout13_cases.py -v         # and every needless ask and wrong answer
"""
from heldout_cases import (ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, ratio, run_set, snap, top,
                           total)
from journey_cases import C, EUR, GBP, JPY, USD, by

IO, IOA = "IO", "IOA"
DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"
NOW = "当前快照"


def eq(field, value):
    return f"{field} = '{value}'"


def ne(field, value):
    return f"{field} != '{value}'"


def isin(field, *values):
    listed = ", ".join(f"'{v}'" for v in values)
    return f"{field} IN ({listed})"


US, DE, JP, UK, CA = (eq("country_name", c) for c in ("美国", "德国", "日本", "英国", "加拿大"))
TT, WMT, TEMU, SC, VC = (eq("platform_name", p) for p in ("TikTok", "Walmart", "Temu", "Amazon-SC", "Amazon-VC"))
US_WH, JP_WH, DE_WH, UK_WH, CA_WH = (eq("warehouse_name", w) for w in
                                    ("美西FBA仓", "日本FBA仓", "德国FBA仓", "英国FBA仓", "加拿大FBA仓"))


def both(*conditions):
    return " AND ".join(c for c in conditions if c)


def _and(*conditions):
    joined = both(*conditions)
    return f" AND {joined}" if joined else ""


def t(metric, *conditions):
    """One total, filtered by every condition."""
    return total(metric, both(*conditions))


def b(dim, metric="price", *conditions, order="", limit=""):
    """One metric by dim, filtered, in an order and cut to a limit when asked."""
    return by(dim, metric, where=_and(*conditions), order=order, limit=f" LIMIT {limit}" if limit else "")


def among(dim, values, metric="price", *conditions):
    """A row for each named value of dim: a comparison, 分别, 各自."""
    return b(dim, metric, isin(dim, *values), *conditions)


def many(names, dim=None, *conditions):
    """Several metrics, overall or by dim."""
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    if dim:
        return f"SELECT {dim}, {cols} FROM {{t}} WHERE {{d}} AND {{w}}{_and(*conditions)} GROUP BY {dim}"
    return f"SELECT {cols} FROM {{t}} WHERE {{d}} AND {{w}}{_and(*conditions)}"


def rk(expr, dim=None, *conditions, order="", limit="", snapshot=False):
    """A computed metric (ACOS, CPC, MARGIN, TURNOVER), overall or by dim, ordered and cut when asked."""
    return ratio(expr, dim, both(*conditions), snapshot) + order + (f" LIMIT {limit}" if limit else "")


def snaps(names, dim=None, *conditions):
    """Several snapshot metrics on the window's last day, overall or by dim."""
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    head = f"SELECT {dim + ', ' if dim else ''}{cols} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{_and(*conditions)}"
    return head + (f" GROUP BY {dim}" if dim else "")


def s(metric, dim=None, *conditions, order="", limit=""):
    """One snapshot metric on the window's last day."""
    return snap(metric, dim, both(*conditions), order, f" LIMIT {limit}" if limit else "")


def cur(metric, rate, dim=None, *conditions):
    """An amount in one named currency: the CNY amount over its rate ({rate}: each currency asked)."""
    extra = _and(*conditions)
    if dim:
        return f"SELECT {dim}, SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra} GROUP BY {dim}"
    return f"SELECT SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


RATED = "{rate}"


def original(*conditions):
    """The original-currency amount: summed only within its currency."""
    return (f"SELECT currency, SUM(price_original) AS price_original FROM {{t}} WHERE {{d}} AND {{w}}"
            f"{_and(*conditions)} GROUP BY currency")


def ad(*conditions, dim=None, order="", limit=""):
    """Ad spend as each dataset names it: 广告费 on I and O, 广告花费 on A."""
    return dict(sql=b(dim, "advertising_fee", *conditions, order=order, limit=limit) if dim
                else t("advertising_fee", *conditions),
                A=b(dim, "ad_spend", *conditions, order=order, limit=limit) if dim else t("ad_spend", *conditions))


HALF_A_CASES = [
    # --- an Amazon US operator
    C("昨天US站出了多少单", "amz", IO, t("orders", US), "昨天"),
    C("上周美国站SC和VC的销售额分别是多少", "amz", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"], "price", US),
      "上周"),
    C("这个月到现在美国站毛利做了多少", "amz", IO, t("gross_profit", US), "本月"),
    C("节后复盘 感恩节当天美国站一共卖了多少件", "amz", IO, t("order_qty", US), "感恩节"),
    C("黑五到网一这几天US的销售额按天拆一下", "amz", IO, b("date_id", "price", US), "黑五..网一"),
    C("近7天美国站渠道SKU销量top10", "amz", IO, b("sell_sku", "order_qty", US, order=DESC, limit=10), "近7天"),
    C("上个月HX-US-01和HX-US-02的销售额对一下", "amz", IO, among("channel_name", ["HX-US-01", "HX-US-02"]), "上月"),
    C("B07WRJQLPQ上周广告花了多少", "amz", "A", t("ad_spend", eq("asin", "B07WRJQLPQ")), "上周"),
    C("上周美国站的ACOS是多少", "amz", "A", rk(ACOS, None, US), "上周"),
    C("昨天美国站哪个广告活动花费最高", "amz", "A", b("campaign_name", "ad_spend", US, order=DESC, limit=1), "昨天"),
    C("本月美国站各品牌毛利 从高到低排", "amz", IO, b("brand_name", "gross_profit", US, order=DESC), "本月"),
    C("VC上个月的订单量", "amz", IO, t("orders", VC), "上月"),
    C("美西仓现在可售还有多少", "amz", "V", s("available_qty", None, US_WH), NOW),
    C("上周美国站卖得最差的5个渠道SKU", "amz", IO, b("sell_sku", "price", US, order=ASC, limit=5), "上周"),
    C("亚马逊美国站上个月毛利率多少", "amz", "O", rk(MARGIN, None, US, AMAZON), "上月"),
    C("上周五到昨天美国站的销售额", "amz", IO, t("price", US), "上周五..昨天"),
    C("11月美国站每周销售额", "amz", IO, b("week_id", "price", US), "11月"),
    C("感恩节那周美国站每天出单量", "amz", IO, b("date_id", "orders", US), "感恩节那周"),
    C("美国站各ASIN上个月的广告销售额", "amz", "A", b("asin", "ad_sales", US), "上月"),
    C("平安夜和圣诞两天美国站的销售额", "amz", IO, t("price", US), "12-24..12-25"),
    C("大前天美国站的销量", "amz", IO, t("order_qty", US), "大前天"),
    C("上个月美国站的Buy Box占比", "amz"),
    C("上个月美国站的BSR排名", "amz"),
    C("美国站上周的转化率怎么样", "amz"),
    C("上个月美国站退款率多少", "amz"),
    C("上个月HX-US-05卖了多少", "amz"),

    # --- a TikTok shop seller
    C("TK小店近3天GMV多少", "tt", IO, t("price", TT), "近3天"),
    C("TikTok上周出了多少单", "tt", IO, t("orders", TT), "上周"),
    C("tiktok近5天卖了多少件了", "tt", IO, t("order_qty", TT), "近5天"),
    C("TK和Temu上个月谁卖得多", "tt", IO, among("platform_name", ["TikTok", "Temu"], "order_qty"), "上月"),
    C("TikTok近30天每天的成交额", "tt", IO, b("date_id", "price", TT), "近30天"),
    C("tk店铺上个月毛利多少 广告费多少", "tt", IO, many(["gross_profit", "advertising_fee"], None, TT), "上月"),
    C("TK小店近14天哪个品牌卖最好", "tt", IO, b("brand_name", "price", TT, order=DESC, limit=1), "近14天"),
    C("黑五过完了 TikTok黑五那周销量多少", "tt", IO, t("order_qty", TT), "黑五那周"),
    C("tk上个月卖了多少美金", "tt", IO, cur("price", USD, None, TT), "上月"),
    C("TikTok上周各品牌销量排一下", "tt", IO, b("brand_name", "order_qty", TT, order=DESC), "上周"),
    C("TK店双十一那周卖了多少钱", "tt", IO, t("price", TT), "11-11那周"),
    C("TikTok上月毛利 vs 上上月", "tt", IO, t("gross_profit", TT), "上月"),
    C("tiktok最近30天毛利率多少", "tt", "O", rk(MARGIN, None, TT), "近30天"),
    C("TikTok 9月到11月每个月的销售额", "tt", IO, b("month_id", "price", TT), "9月..11月"),
    C("TikTok万圣节那天卖了几单", "tt", IO, t("orders", TT), "10-31..10-31"),
    C("TT-US-01上个月各个销售的订单量", "tt", "O", b("team_username", "orders", eq("channel_name", "TT-US-01")),
      "上月"),
    C("tk这边上个月广告费花了多少 占销售额多少", "tt"),
    C("TK上个月最后7天卖了多少件", "tt", IO, t("order_qty", TT), "上月末7天"),
    C("TK小店近30天的复购率", "tt"),
    C("达人带货上个月的佣金多少", "tt"),
    C("直播间上周场观多少", "tt"),
    C("TikTok上个月的客单价", "tt"),
    C("帮我看下TK最近咋样", "tt"),
    C("TikTok跟Temu加起来上周卖了多少钱", "tt", IO, t("price", isin("platform_name", "TikTok", "Temu")), "上周"),

    # --- an ads specialist
    C("昨天各广告活动花费 高的排前面", "ads", "A", b("campaign_name", "ad_spend", order=DESC), "昨天"),
    C("周会要用，上周ACOS最高的5个广告活动", "ads", "A", rk(ACOS, "campaign_name", order=DESC, limit=5), "上周"),
    C("SP-蓝牙耳机-自动 近30天曝光和点击", "ads", "A",
      many(["impressions", "clicks"], None, eq("campaign_name", "SP-蓝牙耳机-自动")), "近30天"),
    C("德国站上个月CPC", "ads", "A", rk(CPC, None, DE), "上月"),
    C("降噪耳机-核心词和降噪耳机-长尾词上周花费对比", "ads", "A",
      among("ad_group_name", ["降噪耳机-核心词", "降噪耳机-长尾词"], "ad_spend"), "上周"),
    C("本月各国家广告花费和广告销售额", "ads", "A", many(["ad_spend", "ad_sales"], "country_name"), "本月"),
    C("上个月广告订单最多的ASIN", "ads", "A", b("asin", "ad_orders", order=DESC, limit=1), "上月"),
    C("B0AJCDKYJN 近30天 ACOS", "ads", "A", rk(ACOS, None, eq("asin", "B0AJCDKYJN")), "近30天"),
    C("手动广告和自动广告哪个ACOS低", "ads"),
    C("上周的点击率多少", "ads"),
    C("上个月ROAS按活动拆一下", "ads"),
    C("昨天广告一共花了多少", "ads", IOA, win="昨天", **ad()),
    C("日本站上周广告曝光量", "ads", "A", t("impressions", JP), "上周"),
    C("美国站近14天每天的广告花费", "ads", IOA, win="近14天", **ad(US, dim="date_id")),
    C("露营灯-竞品词上个月花了多少 出了几单", "ads", "A",
      many(["ad_spend", "ad_orders"], None, eq("ad_group_name", "露营灯-竞品词")), "上月"),
    C("三部上个月的广告ACOS", "ads", "A", rk(ACOS, None, eq("dept_name", "三部")), "上月"),
    C("英国站CPC这周跟上周比", "ads", "A", rk(CPC, None, UK), "本周"),
    C("上上周各国家广告花费", "ads", IOA, win="上上周", **ad(dim="country_name")),
    C("上月中旬各广告组花费", "ads", "A", b("ad_group_name", "ad_spend"), "上月中旬"),
    C("上周广告转化率最高的ASIN", "ads"),
    C("近7天花费超过500的广告活动", "ads"),
    C("双十一那周各国家ACOS", "ads", "A", rk(ACOS, "country_name"), "11-11那周"),
    C("上个月广告销售额前3的广告组", "ads", "A", b("ad_group_name", "ad_sales", order=DESC, limit=3), "上月"),
    C("SP-智能台灯-品牌近30天花了多少钱", "ads", "A", t("ad_spend", eq("campaign_name", "SP-智能台灯-品牌")),
      "近30天"),
    C("美国站 ACOS by day last week", "ads", "A", rk(ACOS, "date_id", US), "上周"),
    C("SP-咖啡机-自动上周花费", "ads"),

    # --- a warehouse planner
    C("备货会前看下 各仓可售库存现在多少", "wh", "V", s("available_qty", "warehouse_name"), NOW),
    C("ED-3002各仓在途多少", "wh", "V", s("inbound_qty", "warehouse_name", eq("ed_sku", "ED-3002")), NOW),
    C("周转天数最高的5个SKU", "wh", "V", rk(TURNOVER, "ed_sku", order=DESC, limit=5, snapshot=True), NOW),
    C("日本仓周转天数多少", "wh", "V", rk(TURNOVER, None, JP_WH, snapshot=True), NOW),
    C("德国仓的货还能卖几天", "wh", "V", rk(TURNOVER, None, DE_WH, snapshot=True), NOW),
    C("上周日美西仓的可售库存", "wh", "V", s("available_qty", None, US_WH), "上周日"),
    C("上个月月底各国家可售库存", "wh", "V", s("available_qty", "country_name"), "上月"),
    C("PMC-20现在在途和可售各多少", "wh", "V", snaps(["inbound_qty", "available_qty"], None, eq("pmc_code", "PMC-20")),
      NOW),
    C("各物控编码可售库存从多到少", "wh", "V", s("available_qty", "pmc_code", order=DESC), NOW),
    C("哪个仓积压最严重", "wh"),
    C("库龄超过180天的SKU有哪些", "wh"),
    C("美东仓可售库存还有多少", "wh"),
    C("有断货风险的SKU列一下", "wh"),
    C("英国FBA仓各SKU可售库存", "wh", "V", s("available_qty", "ed_sku", UK_WH), NOW),
    C("三部的库存周转天数", "wh", "V", rk(TURNOVER, None, eq("dept_name", "三部"), snapshot=True), NOW),
    C("ED-1001各国家可售库存", "wh", "V", s("available_qty", "country_name", eq("ed_sku", "ED-1001")), NOW),
    C("上个月1号美西仓在途多少", "wh", "V", s("inbound_qty", None, US_WH), "上月1日"),
    C("现在在途库存总共多少", "wh", "V", s("inbound_qty"), NOW),
    C("各仓周转天数对比一下", "wh", "V", rk(TURNOVER, "warehouse_name", snapshot=True), NOW),
    C("美西仓可售最少的3个SKU", "wh", "V", s("available_qty", "ed_sku", US_WH, order=ASC, limit=3), NOW),
    C("上周末美西仓还剩多少可售", "wh", "V", s("available_qty", None, US_WH), "上周末"),
    C("周转天数超过60天的仓库", "wh"),
    C("下个月要补多少货", "wh"),
    C("加拿大仓的在途 和 可售", "wh", "V", snaps(["inbound_qty", "available_qty"], None, CA_WH), NOW),
    C("各部门可售库存", "wh", "V", s("available_qty", "dept_name"), NOW),

    # --- a finance person
    C("月底对账用，上个月各部门销售额和毛利", "fin", IO, many(["price", "gross_profit"], "dept_name"), "上月"),
    C("11月毛利率", "fin", "O", rk(MARGIN), "11月"),
    C("本季度截至目前各部门毛利率", "fin", "O", rk(MARGIN, "dept_name"), "本季度"),
    C("上个月德国站原币销售额", "fin", "O", original(DE), "上月"),
    C("上月各币种原币销售额", "fin", "O", original(), "上月"),
    C("上个月销售额折美元多少", "fin", IO, cur("price", USD), "上月"),
    C("上季度销售额，人民币和美元两个口径", "fin", IO, cur("price", RATED), "上季度"),
    C("今年截至昨天的广告费合计（不含今天）", "fin", IOA, win="今年..昨天", **ad()),
    C("上个月各品牌毛利率，从低到高", "fin", "O", rk(MARGIN, "brand_name", order=ASC), "上月"),
    C("项目九部上月毛利", "fin", IO, t("gross_profit", eq("dept_name", "项目九部")), "上月"),
    C("十二部和项目九部本月销售额各是多少", "fin", IO, among("dept_name", ["十二部", "项目九部"]), "本月"),
    C("上个月扣完所有费用的净利润是多少", "fin"),
    C("上月回款金额", "fin"),
    C("上月下半月销售额", "fin", IO, t("price"), "上月下半月"),
    C("日本站上个月销售额换成日元是多少", "fin", IO, cur("price", JPY, None, JP), "上月"),
    C("Q3的销售额、毛利、广告费", "fin", IO, many(["price", "gross_profit", "advertising_fee"]), "Q3"),
    C("11月上旬销售额和毛利", "fin", IO, many(["price", "gross_profit"]), "11月上旬"),
    C("11月的销售额同比去年", "fin", IO, t("price"), "11月"),
    C("本月上半月各平台销售额", "fin", IO, b("platform_name"), "本月上半月"),
    C("上个月各平台的佣金和头程运费", "fin"),
    C("上个月毛利为负的渠道", "fin"),
    C("上月毛利率低于10%的品牌", "fin"),
    C("10月和11月销售额分别多少", "fin", IO, b("month_id", "price"), "10月..11月"),
    C("上个月除了十二部以外各部门毛利", "fin", IO, b("dept_name", "gross_profit", ne("dept_name", "十二部")), "上月"),
    C("英国站上月销售额折英镑", "fin", IO, cur("price", GBP, None, UK), "上月"),
    C("年初到现在总销售额", "fin", IO, t("price"), "今年"),
    C("国庆七天各部门销售额", "fin", IO, b("dept_name", "price"), "10-01..10-07"),

    # --- an English-speaking regional manager
    C("What did we book in total sales last month?", "en", IO, t("price"), "上月"),
    C("Last week's sales, split by country", "en", IO, b("country_name"), "上周"),
    C("top 3 brands by gross profit this month", "en", IO, b("brand_name", "gross_profit", order=DESC, limit=3),
      "本月"),
    C("How many orders did Germany do in the last 7 days?", "en", IO, t("orders", DE), "近7天"),
    C("ACOS for the UK, last 30 days", "en", "A", rk(ACOS, None, UK), "近30天"),
    C("MTD revenue for Walmart", "en", IO, t("price", WMT), "本月"),
    C("gross margin by platform for Q3", "en", "O", rk(MARGIN, "platform_name"), "Q3"),
    C("Which sales team had the lowest sales last month?", "en", IO,
      b("team_name", "price", order=ASC, limit=1), "上月"),
    C("Show me ad spend by department, last week", "en", IOA, win="上周", **ad(dim="dept_name")),
    C("units sold on Thanksgiving, US only", "en", IO, t("order_qty", US), "感恩节"),
    C("Before the QBR: compare Germany vs UK sales last month", "en", IO, among("country_name", ["德国", "英国"]), "上月"),
    C("YTD gross profit excluding Temu", "en", IO, t("gross_profit", ne("platform_name", "Temu")), "今年"),
    C("Can you pull our ROAS for this month?", "en"),
    C("conversion rate by ASIN last week", "en"),
    C("how did France do on sales last month", "en"),
    C("Available stock in the Japan warehouse", "en", "V", s("available_qty", None, JP_WH), NOW),
    C("daily sales for the last 14 days, Amazon only", "en", IO, b("date_id", "price", AMAZON), "近14天"),
    C("sales last month in USD please", "en", IO, cur("price", USD), "上月"),
    C("H2 sales by brand", "en", IO, b("brand_name"), "07-01..12-31"),
    C("Labor Day orders by platform", "en", IO, b("platform_name", "orders"), "劳工节"),
    C("sales by country last month, excluding the US", "en", IO, b("country_name", "price", ne("country_name", "美国")),
      "上月"),
    C("weekdays only last week: sales by day", "en", IO, b("date_id"), "上周工作日"),
    C("What's the return rate for Aurora last month?", "en"),
    C("sales for the Shopee store last week", "en"),
    C("How did we do over Thanksgiving week?", "en"),
    C("orders per sales rep last month", "en", "O", b("team_username", "orders"), "上月"),
    C("Top 5 campaigns by spend yesterday", "en", "A", b("campaign_name", "ad_spend", order=DESC, limit=5), "昨天"),
    C("which developer's products sold the most units in November", "en", "O",
      b("develop_username", "order_qty", order=DESC, limit=1), "11月"),
    C("Halloween week sales, US vs Canada", "en", IO, among("country_name", ["美国", "加拿大"]), "10-31那周"),
    C("last quarter's gross profit for 北岸 brand", "en", IO, t("gross_profit", eq("brand_name", "北岸")), "上季度"),

    # --- a boss typing on a phone
    C("昨天总共卖了多少钱啊", "boss", IO, t("price"), "昨天"),
    C("这个月毛利咋样了", "boss", IO, t("gross_profit"), "本月"),
    C("上个月哪个部门最赚钱啊", "boss", IO, b("dept_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("上周销售额多少 环比呢", "boss", IO, t("price"), "上周"),
    C("今年到现在一共卖了多少", "boss", IO, t("order_qty"), "今年"),
    C("德国英国上个月加起来多少销售额", "boss", IO, t("price", isin("country_name", "德国", "英国")), "上月"),
    C("广告费上个月花了多少", "boss", IOA, win="上月", **ad()),
    C("各店铺这个月销售额排一下", "boss", IO, b("channel_name", "price", order=DESC), "本月"),
    C("亚马逊这个月多少", "boss"),
    C("数据呢", "boss"),
    C("近7天每天卖多少钱", "boss", IO, b("date_id", "price"), "近7天"),
    C("walmart上个月赚了多少", "boss", IO, t("gross_profit", WMT), "上月"),
    C("柯洛森和北岸上月销售额对比", "boss", IO, among("brand_name", ["柯洛森", "北岸"]), "上月"),
    C("上个月哪个销售业绩最好", "boss", "O", b("team_username", "price", order=DESC, limit=1), "上月"),
    C("日本那边最近咋样", "boss"),
    C("上月毛利律多少", "boss", "O", rk(MARGIN), "上月"),
    C("本月美国站定单", "boss", IO, t("orders", US), "本月"),
    C("十一那几天卖了多少钱", "boss", IO, t("price"), "10-01..10-07"),
    C("星遥上周卖了几件", "boss", IO, t("order_qty", eq("brand_name", "星遥")), "上周"),
    C("上月利润最高的品牌", "boss", IO, b("brand_name", "gross_profit", order=DESC, limit=1), "上月"),
    C("前天订单多少", "boss", IO, t("orders"), "前天"),
    C("上个月不算十二部 总销售额多少", "boss", IO, t("price", ne("dept_name", "十二部")), "上月"),
    C("重阳节那天卖了多少钱", "boss", IO, t("price"), "重阳"),
    C("上个月销售额超过50万的渠道有哪些", "boss"),
    C("那个店最近表现咋样", "boss"),
    C("昨天有没有出什么问题", "boss"),
    C("中秋那天卖了多少", "boss", IO, t("order_qty"), "中秋"),
    C("上周一到周三的销售额多少", "boss", IO, t("price"), "上周一..上周三"),
    C("这周比上周怎么样", "boss"),
]

HALF_B_CASES = [
    # --- Chinglish: English in Chinese word order
    C("last month Germany sell how many", "chinglish", IO, t("order_qty", DE), "上月"),
    C("which brand sales most high last month", "chinglish", IO, b("brand_name", "price", order=DESC, limit=1),
      "上月"),
    C("give me see each country sales this month", "chinglish", IO, b("country_name"), "本月"),
    C("yesterday US order how many", "chinglish", IO, t("orders", US), "昨天"),
    C("last week which channel profit most high", "chinglish", IO,
      b("channel_name", "gross_profit", order=DESC, limit=1), "上周"),
    C("this month ad fee spend how much", "chinglish", IOA, win="本月", **ad()),
    C("Japan site last month sell how much money", "chinglish", IO, t("price", JP), "上月"),
    C("each platform last week order number give me", "chinglish", IO, b("platform_name", "orders"), "上周"),
    C("Walmart and Temu last month who sell more", "chinglish", IO,
      among("platform_name", ["Walmart", "Temu"], "order_qty"), "上月"),
    C("US warehouse now can sell stock how many", "chinglish", "V", s("available_qty", None, US_WH), NOW),
    C("last month gross margin how much percent", "chinglish", "O", rk(MARGIN), "上月"),
    C("Thanksgiving that day US sell how many piece", "chinglish", IO, t("order_qty", US), "感恩节"),
    C("France last month sales how many", "chinglish"),
    C("click rate last week how much", "chinglish"),
    C("last 30 day every day sales give me look", "chinglish", IO, b("date_id"), "近30天"),
    C("last week ACOS which campaign most high", "chinglish", "A",
      rk(ACOS, "campaign_name", order=DESC, limit=1), "上周"),
    C("last month each department profit and sales put together see", "chinglish", IO,
      many(["gross_profit", "price"], "dept_name"), "上月"),

    # --- clipped compounds
    C("上月德销额", "clip", IO, t("price", DE), "上月"),
    C("昨日美单量", "clip", IO, t("orders", US), "昨天"),
    C("本月广费", "clip", IOA, win="本月", **ad()),
    C("上月各牌毛率", "clip", "O", rk(MARGIN, "brand_name"), "上月"),
    C("近7天各国销额", "clip", IO, b("country_name"), "近7天"),
    C("上周英销量", "clip", IO, t("order_qty", UK), "上周"),
    C("美西可售", "clip", "V", s("available_qty", None, US_WH), NOW),
    C("各仓在途", "clip", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("日仓周转", "clip", "V", rk(TURNOVER, None, JP_WH, snapshot=True), NOW),
    C("上月各部毛利", "clip", IO, b("dept_name", "gross_profit"), "上月"),
    C("本季销额", "clip", IO, t("price"), "本季度"),
    C("上周各活动花费", "clip", "A", b("campaign_name", "ad_spend"), "上周"),
    C("昨日曝光点击", "clip", "A", many(["impressions", "clicks"]), "昨天"),
    C("上月客单", "clip"),
    C("上月各渠转率", "clip"),
    C("上月法销额", "clip"),
    C("上月各店单量排", "clip", IO, b("channel_name", "orders", order=DESC), "上月"),
    C("上周沃销额", "clip", IO, t("price", WMT), "上周"),

    # --- a contrastive clarifier
    C("不是要总数，是分国家的，上个月销售额", "contrast", IO, b("country_name"), "上月"),
    C("别给我排名，就要上周销量合计", "contrast", IO, t("order_qty"), "上周"),
    C("不看英国，看德国，上个月毛利", "contrast", IO, t("gross_profit", DE), "上月"),
    C("不要按天，按周看近30天的销售额", "contrast", IO, b("week_id"), "近30天"),
    C("不是销量，是订单量，昨天美国站", "contrast", IO, t("orders", US), "昨天"),
    C("不要人民币，要美元，上月销售额", "contrast", IO, cur("price", USD), "上月"),
    C("不是全部平台，只看Walmart，本月订单量", "contrast", IO, t("orders", WMT), "本月"),
    C("不要前十，要前三：上周销售额最高的渠道", "contrast", IO, b("channel_name", "price", order=DESC, limit=3),
      "上周"),
    C("不是广告花费，是广告销售额，上周各国家", "contrast", "A", b("country_name", "ad_sales"), "上周"),
    C("不是可售，是在途，美西仓现在多少", "contrast", "V", s("inbound_qty", None, US_WH), NOW),
    C("不是这个月，是上个月的各部门毛利率", "contrast", "O", rk(MARGIN, "dept_name"), "上月"),
    C("不要最高的，要最低的：上月毛利最低的品牌", "contrast", IO, b("brand_name", "gross_profit", order=ASC, limit=1),
      "上月"),
    C("不是ACOS，是CPC，近7天德国站", "contrast", "A", rk(CPC, None, DE), "近7天"),
    C("不是总的，是每个销售各自的订单量，上个月", "contrast", "O", b("team_username", "orders"), "上月"),
    C("不是转化率，我要点击率，上周", "contrast"),
    C("不是德国也不是英国，是法国上个月的销售额", "contrast"),
    C("不要Temu，其他平台上个月销售额加起来", "contrast", IO, t("price", ne("platform_name", "Temu")), "上月"),

    # --- a chart or a format around the question
    C("画个柱状图，上个月各国家销售额", "chart", IO, b("country_name"), "上月"),
    C("折线图看每天，近30天订单量", "chart", IO, b("date_id", "orders"), "近30天"),
    C("做成表格：上周各渠道销量和销售额", "chart", IO, many(["order_qty", "price"], "channel_name"), "上周"),
    C("饼图看占比：本月各平台销售额", "chart", IO, b("platform_name"), "本月"),
    C("导出个Excel样子的，上个月各品牌各国家毛利", "chart", IO,
      "SELECT brand_name, country_name, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
      " GROUP BY brand_name, country_name", "上月"),
    C("帮我画个趋势图，11月每周销售额", "chart", IO, b("week_id"), "11月"),
    C("出个折线图：今年以来每月毛利", "chart", IO, b("month_id", "gross_profit"), "今年"),
    C("柱状图对比一下德国英国日本上个月销售额", "chart", IO, among("country_name", ["德国", "英国", "日本"]), "上月"),
    C("列个表，各仓可售和在途", "chart", "V", snaps(["available_qty", "inbound_qty"], "warehouse_name"), NOW),
    C("来个饼图，上周各广告活动花费占比", "chart", "A", b("campaign_name", "ad_spend"), "上周"),
    C("做个表格，上个月每个销售的销售额从高到低", "chart", "O", b("team_username", "price", order=DESC), "上月"),
    C("画个图看看ROAS走势", "chart"),
    C("做个表格，近30天各渠道的点击率", "chart"),
    C("画个饼图", "chart"),
    C("做成Excel那种，上月各部门销售额、毛利、广告费", "chart", IO,
      many(["price", "gross_profit", "advertising_fee"], "dept_name"), "上月"),
    C("折线图，黑五那周每天的美国站销量", "chart", IO, b("date_id", "order_qty", US), "黑五那周"),
    C("表格形式：近7天各ASIN的点击和曝光", "chart", "A", many(["clicks", "impressions"], "asin"), "近7天"),

    # --- performance slang
    C("上个月哪个品牌最能打", "slang", IO, b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("黑五哪个国家爆单了", "slang", IO, b("country_name", "orders", order=DESC, limit=1), "黑五"),
    C("这周美国站是不是拉胯了 销售额跟上周比一下", "slang", IO, t("price", US), "本周"),
    C("上个月哪个渠道扑街了", "slang", IO, b("channel_name", "price", order=ASC, limit=1), "上月"),
    C("德国站上周订单掉得厉害吗 环比看看", "slang", IO, t("orders", DE), "上周"),
    C("近7天哪个广告活动花钱最猛", "slang", "A", b("campaign_name", "ad_spend", order=DESC, limit=1), "近7天"),
    C("本月哪个销售最能打", "slang", "O", b("team_username", "price", order=DESC, limit=1), "本月"),
    C("星遥这个月是不是起飞了 看下销量跟上个月比", "slang", IO, t("order_qty", eq("brand_name", "星遥")), "本月"),
    C("上周毛利稳住了没", "slang", IO, t("gross_profit"), "上周"),
    C("双十一哪个平台爆单最多", "slang", IO, b("platform_name", "orders", order=DESC, limit=1), "11-11..11-11"),
    C("上个月最拉胯的三个渠道", "slang", IO, b("channel_name", "price", order=ASC, limit=3), "上月"),
    C("最近销售额起飞的是哪个国家", "slang"),
    C("日本站最近能打吗", "slang"),
    C("这个月哪个部门最拉胯", "slang", IO, b("dept_name", "price", order=ASC, limit=1), "本月"),
    C("上周销量最猛的品牌top2", "slang", IO, b("brand_name", "order_qty", order=DESC, limit=2), "上周"),
    C("哪个销售小组最近在躺平", "slang"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
    '露营灯-竞品词上个月花了多少 出了几单': '「露营灯-竞品词」 is not read',
}

# The wrong answers this set found, not mended yet, each with its cause.
WRONG_ANSWERS = {
}

DAYS13 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout13_cases", days, folder)


if __name__ == "__main__":
    main("heldout13_cases", DAYS13, HALF_B)
