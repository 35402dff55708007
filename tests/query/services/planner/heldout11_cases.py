"""An eleventh held-out set: questions written after the planner's work by
someone who read neither its code nor the other sets, in two halves.

Half A is the everyday voices the tool is for, written fresh in their own
register: an Amazon US operator, a TikTok shop seller, an ads specialist,
a warehouse planner, a finance person, an English-speaking regional
manager writing English or mixed, and a boss typing on a phone. Half B is
voices no earlier set used: a Korean seller writing Chinese with
Korean-shaped grammar and particles, a handwriting-input typist whose
slips are similar-looking characters, a literary writer fond of classical
turns, a compliance auditor asking by rhetorical and tag questions and
double negatives, a planner framing everything as conditions and
hypotheticals, a trainer writing step by step, and a night-shift operator
writing run-on lower-case English and Chinese without punctuation. The
catalogue was learnt from the sample database and the sample catalogue's
labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; {rate} for a question asked in several currencies); a
question without SQL (a value that does not exist, a metric the catalogue
has no field for, a condition on an aggregated metric, a vague or two-way
question) must come back asked. Kinds: t total, b breakdown, n top/bottom
N or order, x exclusion, m several values or metrics, $ currency, c
comparison, s snapshot, w a time word of its own, a asked. HALF_B holds
the questions of the second half; the report gives each half's figure
beside the whole set's.

    python3 heldout11_cases.py            # the table at its reference days
    python3 heldout11_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import (ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, among, main, ratio, run_set,
                           snap, top, total)
from journey_cases import C, EUR, GBP, JPY, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

IO = "IO"
IOA = "IOA"
US, DE, JP, UK, CA = ("country_name = '美国'", "country_name = '德国'", "country_name = '日本'",
                      "country_name = '英国'", "country_name = '加拿大'")
TT, TEMU, WMT = "platform_name = 'TikTok'", "platform_name = 'Temu'", "platform_name = 'Walmart'"
DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"
NOW = "当前快照"


def ad(condition="", dim=None, order=""):
    """Ad spend as each dataset names it: 广告费 on I and O, 广告花费 on A."""
    extra = f" AND {condition}" if condition else ""
    if dim:
        return dict(sql=by(dim, "advertising_fee", where=extra, order=order),
                    A=by(dim, "ad_spend", where=extra, order=order))
    return dict(sql=total("advertising_fee", condition), A=total("ad_spend", condition))


def multi(dim, *names, condition=""):
    """Several metrics, overall (dim None) or by dim."""
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    extra = f" AND {condition}" if condition else ""
    if dim:
        return f"SELECT {dim}, {cols} FROM {{t}} WHERE {{d}} AND {{w}}{extra} GROUP BY {dim}"
    return f"SELECT {cols} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def snaps(*names, condition=""):
    """Several snapshot metrics on the window's last day."""
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    extra = f" AND {condition}" if condition else ""
    return f"SELECT {cols} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{extra}"


def cur(metric, rate, dim=None, condition="", order=""):
    extra = f" AND {condition}" if condition else ""
    if dim:
        return (f"SELECT {dim}, SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
                f" GROUP BY {dim}{order}")
    return f"SELECT SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def w(condition, metric="price"):
    return total(metric, condition)


def b(dim, metric="price", condition="", order="", limit=""):
    return by(dim, metric, where=f" AND {condition}" if condition else "", order=order, limit=limit)


# In several currencies at once: each currency's run is judged at its rate.
RATED = "SELECT SUM(price / {rate}) AS price FROM {t} WHERE {d} AND {w}"
AUTO = "campaign_name = 'SP-蓝牙耳机-自动'"

HALF_A_CASES = [
    # ---- an Amazon US operator
    C("美国站上周销售额多少", "t", IO, w(US), "上周"),
    C("HX-US-01这个店近7天出了多少单", "t", IO, w("channel_name = 'HX-US-01'", "orders"), "近7天"),
    C("VC上个月GMV多少", "t", IO, w("platform_name = 'Amazon-VC'"), "上月"),
    C("SC和VC上个月销售额分别是多少", "m", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"]), "上月"),
    C("美国站各渠道近30天销量 从高到低", "n", IO, b("channel_name", "order_qty", US, DESC), "近30天"),
    C("HX-US-02 上周毛利", "t", IO, w("channel_name = 'HX-US-02'", "gross_profit"), "上周"),
    C("美国站亚马逊这个月到现在的毛利率", "t", "O", ratio(MARGIN, condition=f"{US} AND {AMAZON}"), "本月"),
    C("黑五当天美国站卖了多少钱", "w", IO, w(US), "黑五"),
    C("BFCM期间美国站订单量多少", "w", IO, w(US, "orders"), "黑五..网一"),
    C("HX-US-02-1001 近14天卖了几个", "t", IO, w("sell_sku = 'HX-US-02-1001'", "order_qty"), "近14天"),
    C("上周美国站哪个品牌销售额最高", "n", IO, top("brand_name", "price", 1, condition=US), "上周"),
    C("美国站ACOS上个月多少", "t", "A", ratio(ACOS, condition=US), "上月"),
    C("美国站这个月广告费花了多少", "t", IOA, ad(US)["sql"], "本月", A=ad(US)["A"]),
    C("美国站上个月退货率多少", "a"),
    C("HX-US-09 上周销售额", "a"),
    C("美国站上周sessions多少", "a"),
    C("美国站上周Buy Box占比多少", "a"),
    C("美国站11月中旬的订单量", "w", IO, w(US, "orders"), "11月中旬"),
    C("美国站这个月每周的销售额", "b", IO, b("week_id", condition=US), "本月"),
    C("美国站昨天卖了多少美金", "$", IO, cur("price", USD, condition=US), "昨天"),
    # ---- a TikTok shop seller
    C("tk店前天出了多少单", "t", IO, w(TT, "orders"), "前天"),
    C("TikTok上周GMV多少", "t", IO, w(TT), "上周"),
    C("tiktok近30天毛利", "t", IO, w(TT, "gross_profit"), "近30天"),
    C("TT-US-01 上周卖了多少件", "t", IO, w("channel_name = 'TT-US-01'", "order_qty"), "上周"),
    C("tk小店近7天每天的订单", "b", IO, b("date_id", "orders", TT), "近7天"),
    C("TikTok上个月哪个渠道SKU卖的件数最多", "n", IO, top("sell_sku", "order_qty", 1, condition=TT), "上月"),
    C("TikTok近30天销量前3的渠道sku", "n", IO, top("sell_sku", "order_qty", 3, condition=TT), "近30天"),
    C("tk的达人佣金上个月多少", "a"),
    C("Shopee上个月销售额多少", "a"),
    C("TikTok上周广告费多少", "t", IO, w(TT, "advertising_fee"), "上周"),
    C("tiktok和temu上个月谁卖得多，看销售额", "m", IO, among("platform_name", ["TikTok", "Temu"]), "上月"),
    C("tk直播间昨天的GMV", "a"),
    C("TikTok星遥这个牌子近30天卖了多少钱", "t", IO, w(f"{TT} AND brand_name = '星遥'"), "近30天"),
    C("tiktok黑五到网一卖了多少单", "w", IO, w(TT, "orders"), "黑五..网一"),
    C("TikTok最近7天的销售额，今天不算", "w", IO, w(TT), "近7天..昨天"),
    C("TikTok上周退款金额多少", "a"),
    C("tk上个月卖得咋样", "a"),
    C("tk上周末两天卖了多少钱", "w", IO, w(TT), "上周末"),
    C("TikTok上个月每周销量", "b", IO, b("week_id", "order_qty", TT), "上月"),
    C("tk上个月跟上上个月比，销售额涨了多少", "c", IO, w(TT), "上月"),
    # ---- an ads specialist
    C("上周SP广告花费多少", "t", "A", total("ad_spend"), "上周"),
    C("近7天ACOS", "t", "A", ratio(ACOS), "近7天"),
    C("上个月各广告活动的花费，从高到低", "n", "A", b("campaign_name", "ad_spend", order=DESC), "上月"),
    C("SP-蓝牙耳机-自动 近14天点击多少", "t", "A", total("clicks", AUTO), "近14天"),
    C("上周CPC最高的5个广告活动", "n", "A", ratio(CPC, "campaign_name") + DESC + " LIMIT 5", "上周"),
    C("B07WRJQLPQ 这个asin上个月的广告销售额", "t", "A", total("ad_sales", "asin = 'B07WRJQLPQ'"), "上月"),
    C("德国站近30天曝光量", "t", "A", total("impressions", DE), "近30天"),
    C("露营灯-核心词 这个广告组上周ACOS多少", "t", "A", ratio(ACOS, condition="ad_group_name = '露营灯-核心词'"), "上周"),
    C("日本站和英国站上个月广告花费对比", "m", IOA,
      among("country_name", ["日本", "英国"], "advertising_fee"), "上月",
      A=among("country_name", ["日本", "英国"], "ad_spend")),
    C("上个月广告订单量按国家拆一下", "b", "A", b("country_name", "ad_orders"), "上月"),
    C("上周点击率多少", "a"),
    C("近7天ROAS", "a"),
    C("ACOS高于30%的广告活动有哪些", "a"),
    C("SP-降噪耳机-手动 vs SP-降噪耳机-自动 上周花费", "m", "A",
      among("campaign_name", ["SP-降噪耳机-手动", "SP-降噪耳机-自动"], "ad_spend"), "上周"),
    C("美国站上周广告花费和广告销售额", "m", "A", multi(None, "ad_spend", "ad_sales", condition=US), "上周"),
    C("SP-智能台灯-品牌 上周的CVR", "a"),
    C("上周哪个广告活动效果最好", "a"),
    C("上上周的广告花费按ASIN看", "b", "A", b("asin", "ad_spend"), "上上周"),
    C("双十一那周各国家广告花费", "w", IOA, ad(dim="country_name")["sql"], "11-11那周",
      A=ad(dim="country_name")["A"]),
    C("上个月每天的广告花费拉一下", "b", IOA, ad(dim="date_id")["sql"], "上月", A=ad(dim="date_id")["A"]),
    # ---- a warehouse planner
    C("美西FBA仓现在可售还有多少", "s", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("各仓库可售库存", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("在途库存按仓库看", "s", "V", snap("inbound_qty", "warehouse_name"), NOW),
    C("ED-2001还能卖几天", "s", "V", ratio(TURNOVER, condition="ed_sku = 'ED-2001'", snapshot=True), NOW),
    C("德国FBA仓周转天数", "s", "V", ratio(TURNOVER, condition="warehouse_name = '德国FBA仓'", snapshot=True), NOW),
    C("库龄最长的5个公司SKU", "s", "V", snap("inventory_age_days", "ed_sku", order=DESC, limit=" LIMIT 5"), NOW),
    C("上月底每个仓的可售库存", "s", "V", snap("available_qty", "warehouse_name"), "上月"),
    C("PMC-20 的在途", "s", "V", snap("inbound_qty", condition="pmc_code = 'PMC-20'"), NOW),
    C("ED-1001在美西FBA仓还有多少可售", "s", "V",
      snap("available_qty", condition="ed_sku = 'ED-1001' AND warehouse_name = '美西FBA仓'"), NOW),
    C("加拿大FBA仓的库存周转天数", "s", "V",
      ratio(TURNOVER, condition="warehouse_name = '加拿大FBA仓'", snapshot=True), NOW),
    C("哪个仓在途最多", "s", "V", snap("inbound_qty", "warehouse_name", order=DESC, limit=" LIMIT 1"), NOW),
    C("各公司SKU可售库存从低到高", "s", "V", snap("available_qty", "ed_sku", order=ASC), NOW),
    C("有断货风险的SKU有哪些", "a"),
    C("英国FBA仓安全库存是多少", "a"),
    C("ED-9999 库存多少", "a"),
    C("ED-4002下个月要补多少货", "a"),
    C("大前天美西FBA仓可售库存", "s", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), "大前天"),
    C("ED-3002现在在途和可售分别多少", "s", "V", snaps("inbound_qty", "available_qty", condition="ed_sku = 'ED-3002'"),
      NOW),
    C("物控编码PMC-40各仓可售", "s", "V", snap("available_qty", "warehouse_name", condition="pmc_code = 'PMC-40'"), NOW),
    C("上周日各仓在途库存", "s", "V", snap("inbound_qty", "warehouse_name"), "上周日"),
    # ---- a finance person
    C("上个月毛利多少", "t", IO, S_PROFIT, "上月"),
    C("上季度毛利率", "t", "O", ratio(MARGIN), "上季度"),
    C("今年到目前为止销售额", "w", IO, S_PRICE, "今年"),
    C("Q3各部门毛利", "b", IO, b("dept_name", "gross_profit"), "Q3"),
    C("上个月各平台销售额和毛利", "m", IO, multi("platform_name", "price", "gross_profit"), "上月"),
    C("上月原币销售额按币种列", "$", "O", b("currency", "price_original"), "上月"),
    C("德国站上个月销售额，按欧元算", "$", IO, cur("price", EUR, condition=DE), "上月"),
    C("上个月销售额人民币和美元两个口径", "$", IO, RATED, "上月"),
    C("十二部上个月毛利率是多少", "t", "O", ratio(MARGIN, condition="dept_name = '十二部'"), "上月"),
    C("11月净利润多少", "a"),
    C("上月广告费占销售额的比例", "a"),
    C("上月毛利按部门排个序", "n", IO, b("dept_name", "gross_profit", order=DESC), "上月"),
    C("上个月除了测试部之外各部门的销售额", "b", IO, b("dept_name"), "上月"),
    C("Q4到今天累计毛利", "w", IO, S_PROFIT, "Q4..今天"),
    C("去年12月毛利", "w", IO, S_PROFIT, "去年12月"),
    C("按日元算上个月日本站销售额", "$", IO, cur("price", JPY, condition=JP), "上月"),
    C("上月毛利哪个品牌最低", "n", IO, top("brand_name", "gross_profit", 1, desc=False), "上月"),
    C("一部二部上个月毛利合计", "t", IO, w("dept_name IN ('一部', '二部')", "gross_profit"), "上月"),
    C("上月成本多少", "a"),
    C("上个月毛利率超过20%的渠道", "a"),
    C("今年截至昨天的毛利", "w", IO, S_PROFIT, "今年..昨天"),
    # ---- an English-speaking regional manager
    C("What were our total sales for last week?", "t", IO, S_PRICE, "上周"),
    C("sales by country for last month pls", "b", IO, b("country_name"), "上月"),
    C("Top 3 channels by revenue MTD", "n", IO, top("channel_name", "price", 3), "本月"),
    C("US gross profit yesterday", "t", IO, w(US, "gross_profit"), "昨天"),
    C("How many orders did we get in the last 7 days", "t", IO, S_ORDERS, "近7天"),
    C("Germany sales in EUR last month", "$", IO, cur("price", EUR, condition=DE), "上月"),
    C("ACOS for the UK last week", "t", "A", ratio(ACOS, condition=UK), "上周"),
    C("units sold by brand, Q4", "b", IO, b("brand_name", "order_qty"), "Q4"),
    C("what's our conversion rate this month", "a"),
    C("How are we doing in France this month?", "a"),
    C("revenue for Walmart excluding Canada last month", "x", IO, w(f"{WMT} AND country_name != '加拿大'"), "上月"),
    C("Sales for Thanksgiving week, US only", "w", IO, w(US), "感恩节那周"),
    C("ad spend by platform last month", "b", IO, b("platform_name", "advertising_fee"), "上月"),
    C("gross margin by department last quarter", "b", "O", ratio(MARGIN, "dept_name"), "上季度"),
    C("available inventory by warehouse", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("bottom 3 channels by units, past 30 days", "n", IO, top("channel_name", "order_qty", 3, desc=False), "近30天"),
    C("What's the average order value last month?", "a"),
    C("What was our ROI on ads last month?", "a"),
    C("YTD revenue by platform", "b", IO, b("platform_name"), "今年"),
    C("Christmas Day sales in the US", "w", IO, w(US), "12-25..12-25"),
    C("Labor Day orders?", "w", IO, S_ORDERS, "劳工节"),
    C("Rank sales reps by revenue for last month", "n", "O", b("team_username", order=DESC), "上月"),
    C("Compare Temu and Walmart revenue, Black Friday week", "m", IO, among("platform_name", ["Temu", "Walmart"]),
      "黑五那周"),
    C("How did the Halloween to Thanksgiving stretch do in sales?", "w", IO, S_PRICE, "万圣节..感恩节"),
    # ---- a boss typing on a phone
    C("昨天营业额多少", "t", IO, S_PRICE, "昨天"),
    C("这个月毛利咋样", "t", IO, S_PROFIT, "本月"),
    C("上周各部门业绩", "b", IO, b("dept_name"), "上周"),
    C("上月毛利最高的品牌", "n", IO, top("brand_name", "gross_profit", 1), "上月"),
    # values listed with no word of comparing are one total, as 「德国和英国的销售额」
    C("美国 日本 德国 上月销售额", "m", IO, w("country_name IN ('美国', '日本', '德国')"), "上月"),
    C("今年总共卖了多少钱", "t", IO, S_PRICE, "今年"),
    C("广告费这月多少", "t", IOA, ad()["sql"], "本月", A=ad()["A"]),
    C("二部这周咋样", "a"),
    C("一部上月毛利 环比", "c", IO, w("dept_name = '一部'", "gross_profit"), "上月"),
    C("近三天每天销售额", "b", IO, b("date_id"), "近3天"),
    C("上月哪个组销售额最高", "n", IO, top("team_name", "price", 1), "上月"),
    C("北岸上周销量", "t", IO, w("brand_name = '北岸'", "order_qty"), "上周"),
    C("张伟上个月业绩", "t", "O", w("team_username = '张伟'"), "上月"),
    C("上个月表现差的渠道", "a"),
    C("那个品牌最近怎么样", "a"),
    C("11月1号到15号销售额", "w", IO, S_PRICE, "11-01..11-15"),
    C("黑五卖了多少单", "w", IO, S_ORDERS, "黑五"),
    C("亚马逊上周毛利", "t", IO, w(AMAZON, "gross_profit"), "上周"),
    C("上个月底库存多少", "s", "V", snap("available_qty"), "上月"),
    C("上个月赚了多少", "t", IO, S_PROFIT, "上月"),
    C("国庆黄金周卖了多少钱", "w", IO, S_PRICE, "10-01..10-07"),
]

HALF_B_CASES = [
    # ---- a Korean seller writing Chinese with Korean-shaped grammar and particles
    C("上个月美国站的销售额是多少的呢", "t", IO, w(US), "上月"),
    C("德国站 上周 订单量 告诉一下我", "t", IO, w(DE, "orders"), "上周"),
    C("二部的 上个月 毛利 想要知道", "t", IO, w("dept_name = '二部'", "gross_profit"), "上月"),
    C("各国家的 销量 上个月 给我看一下吧", "b", IO, b("country_name", "order_qty"), "上月"),
    C("Aurora 品牌的 近7天 销售额 多少是吗", "t", IO, w("brand_name = 'Aurora'"), "近7天"),
    C("日本站的 广告花费 上周 多少了", "t", IOA, ad(JP)["sql"], "上周", A=ad(JP)["A"]),
    C("渠道别 销售额 上个月 从多到少 排列一下", "n", IO, b("channel_name", order=DESC), "上月"),
    C("HX-JP-01 渠道的 上周 销售额 用日元 看一下", "$", IO, cur("price", JPY, condition="channel_name = 'HX-JP-01'"),
      "上周"),
    C("部门别 毛利率 上季度 是怎么样的呢", "b", "O", ratio(MARGIN, "dept_name"), "上季度"),
    C("美西FBA仓的 可售库存 现在 多少有", "s", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("英国站的 ACOS 上个月的 是多少呢", "t", "A", ratio(ACOS, condition=UK), "上月"),
    C("星遥和北岸的 上个月 销量 比较一下 要", "m", IO, among("brand_name", ["星遥", "北岸"], "order_qty"), "上月"),
    C("上周的 退货 多少 있어요?", "a"),
    # 卖了多少 with no unit is the pieces sold, disclosed
    C("上周 卖了 多少 呢", "t", IO, S_QTY, "上周"),
    C("韩国站的 上个月 销售额 是多少呢", "a"),
    C("十二部的 销售小组别 上周 订单量", "b", IO, b("team_name", "orders", "dept_name = '十二部'"), "上周"),
    C("上个月的 客单价 알고 싶어요", "a"),
    C("上个月 亏损的 渠道别 是哪些呢", "a"),
    C("上上个月的 销售额 是多少 的呢", "w", IO, S_PRICE, "上上月"),
    C("周杰 销售的 上个月 业绩 是多少的", "t", "O", w("team_username = '周杰'"), "上月"),
    C("中秋节的 那天 销售额 是多少的呢", "w", IO, S_PRICE, "中秋"),
    # ---- handwriting input: slips of similar-looking characters
    C("上月锁售额多少", "t", IO, S_PRICE, "上月"),
    C("上个月毛和多少", "t", IO, S_PROFIT, "上月"),
    C("二郜上月销量", "t", IO, w("dept_name = '二部'", "order_qty"), "上月"),
    C("各仑库可售库存", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("美国站上同订单量", "t", IO, w(US, "orders"), "上周"),
    C("昨天的厂告费", "t", IOA, ad()["sql"], "昨天", A=ad()["A"]),
    C("各吕牌近7天销售额", "b", IO, b("brand_name"), "近7天"),
    C("在途库存按仓厍看", "s", "V", snap("inbound_qty", "warehouse_name"), NOW),
    C("上个月各渠遒销售额", "b", IO, b("channel_name"), "上月"),
    C("近30夭销量", "t", IO, S_QTY, "近30天"),
    C("作天订单量", "t", IO, S_ORDERS, "昨天"),
    C("上月毛利卒", "t", "O", ratio(MARGIN), "上月"),
    C("库存周传天数", "s", "V", ratio(TURNOVER, snapshot=True), NOW),
    C("日本站上月锁量", "t", IO, w(JP, "order_qty"), "上月"),
    C("上周各国家广吿花费", "b", IOA, ad(dim="country_name")["sql"], "上周", A=ad(dim="country_name")["A"]),
    C("柯洛森上月销售颜", "t", IO, w("brand_name = '柯洛森'"), "上月"),
    C("上月客单介多少", "a"),
    C("韩囯站上月销售额", "a"),
    C("上月退贷率", "a"),
    C("重阳节那夭的销售额", "w", IO, S_PRICE, "重阳"),
    # ---- a literary writer fond of classical turns
    C("上月之销售额几何", "t", IO, S_PRICE, "上月"),
    C("美国站上周售出若干件", "t", IO, w(US, "order_qty"), "上周"),
    C("本月迄今毛利几何", "t", IO, S_PROFIT, "本月"),
    C("诸国上月销售额各几何", "b", IO, b("country_name"), "上月"),
    C("上月何部毛利最丰", "n", IO, top("dept_name", "gross_profit", 1), "上月"),
    C("德国站上月所费广告几何", "t", IOA, ad(DE)["sql"], "上月", A=ad(DE)["A"]),
    C("近七日订单之数，逐日列之", "b", IO, b("date_id", "orders"), "近7天"),
    C("四品牌上月销量孰多孰寡", "b", IO, b("brand_name", "order_qty"), "上月"),
    C("美西FBA仓今存可售之货几何", "s", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("上季度毛利率何如", "t", "O", ratio(MARGIN), "上季度"),
    C("TikTok与Temu，上月销售额孰高", "m", IO, among("platform_name", ["TikTok", "Temu"]), "上月"),
    C("诸渠道近三十日销售额，自高而下，取其前五", "n", IO, top("channel_name", "price", 5), "近30天"),
    C("上月之ROAS几何", "a"),
    C("客单之价，上月何如", "a"),
    C("上月诸品牌毛利过十万者几何", "a"),
    C("去岁十一月至今岁二月之销售额几何", "w", IO, S_PRICE, "去年11月..今年2月"),
    C("双十一当日销售额几何", "w", IO, S_PRICE, "11-11..11-11"),
    C("日本站上周广告之ACOS几何", "t", "A", ratio(ACOS, condition=JP), "上周"),
    C("冬至以来销售额几何", "w", IO, S_PRICE, "冬至..今天"),
    C("上月毛利最薄者乃何部", "n", IO, top("dept_name", "gross_profit", 1, desc=False), "上月"),
    C("近来生意何如", "a"),
    # ---- a compliance auditor: rhetorical and tag questions, double negatives
    C("上个月美国站销售额难道不是超过一百万吗？具体多少", "t", IO, w(US), "上月"),
    C("上周订单量是多少，对吧，系统里应该有", "t", IO, S_ORDERS, "上周"),
    C("二部上个月毛利多少，是否属实请核对", "t", IO, w("dept_name = '二部'", "gross_profit"), "上月"),
    C("难道测试部以外的各部门上月销售额不能列一下吗", "b", IO, b("dept_name"), "上月"),
    C("不会没有德国站上周的广告花费吧？", "t", IOA, ad(DE)["sql"], "上周", A=ad(DE)["A"]),
    C("各渠道上月销售额不是没有数据吧，按渠道列出来", "b", IO, b("channel_name"), "上月"),
    C("Walmart上月毛利扣掉加拿大站的，是这个数对吧", "x", IO,
      w(f"{WMT} AND country_name != '加拿大'", "gross_profit"), "上月"),
    C("ED-1002现在可售库存难道是零吗？查一下", "s", "V", snap("available_qty", condition="ed_sku = 'ED-1002'"), NOW),
    C("上季度各部门毛利率难道不应该一起看吗", "b", "O", ratio(MARGIN, "dept_name"), "上季度"),
    C("近30天TikTok的订单量，不会一单都没有吧", "t", IO, w(TT, "orders"), "近30天"),
    C("英国站上周ACOS是否属实超过三成？先给我实际数", "t", "A", ratio(ACOS, condition=UK), "上周"),
    C("难道上个月没有ROAS数据吗", "a"),
    C("退货率不会没有统计吧，上月多少", "a"),
    C("上月毛利率低于10%的品牌不会没有吧", "a"),
    C("不会没有佣金数据吧，上月佣金多少", "a"),
    C("上周三到上周五的订单量，不会是零吧", "w", IO, S_ORDERS, "上周三..上周五"),
    C("上个月各销售的业绩难道不是孙丽最高？按业绩排一下", "n", "O", b("team_username", order=DESC), "上月"),
    C("美西FBA仓在途库存是否属实为零？现在多少", "s", "V", snap("inbound_qty", condition="warehouse_name = '美西FBA仓'"),
      NOW),
    C("昨天销量是多少，不会比前天少吧", "c", IO, S_QTY, "昨天"),
    C("上个月HX-UK-01的销售额按英镑算是否属实", "$", IO, cur("price", GBP, condition="channel_name = 'HX-UK-01'"), "上月"),
    # ---- a planner framing everything as conditions and hypotheticals
    C("如果只算美国站的话，上个月销售额多少", "t", IO, w(US), "上月"),
    C("假如按欧元算，德国站上季度销售额是多少", "$", IO, cur("price", EUR, condition=DE), "上季度"),
    C("要是去掉Temu，上个月各平台销售额怎么样", "x", IO, b("platform_name", condition="platform_name != 'Temu'"), "上月"),
    C("如果只看一部和二部，上周毛利各多少", "m", IO, among("dept_name", ["一部", "二部"], "gross_profit"), "上周"),
    C("假如只统计工作日，上周销售额多少", "w", IO, S_PRICE, "上周工作日"),
    C("要是按周来看，上个月订单量怎么分布", "b", IO, b("week_id", "orders"), "上月"),
    C("如果不算三部，上月各部门毛利", "x", IO, b("dept_name", "gross_profit", "dept_name != '三部'"), "上月"),
    C("假如只看Aurora这个品牌，近30天每个国家卖了多少件", "b", IO,
      b("country_name", "order_qty", "brand_name = 'Aurora'"), "近30天"),
    C("如果按美元算，上个月总销售额多少", "$", IO, cur("price", USD), "上月"),
    C("假如只看美国站的亚马逊，上周订单量多少", "t", IO, w(f"{US} AND {AMAZON}", "orders"), "上周"),
    C("如果只算ED-4001，现在各仓可售库存多少", "s", "V",
      snap("available_qty", "warehouse_name", condition="ed_sku = 'ED-4001'"), NOW),
    C("要是只算上个月下半月，毛利多少", "w", IO, S_PROFIT, "上月下半月"),
    C("如果把ROAS算进来，上月哪个广告活动最好", "a"),
    C("假如只看转化率，上周哪个广告组最好", "a"),
    C("要是销售额超过10万的渠道，上月有哪些", "a"),
    C("假如按点击转化率排，上周前三的ASIN是哪些", "a"),
    C("假如只看加拿大感恩节那天，各国家分别卖了多少钱", "w", IO, b("country_name"), "加拿大感恩节"),
    C("如果只算黑五到网一，美国站广告花费多少", "w", IOA, ad(US)["sql"], "黑五..网一", A=ad(US)["A"]),
    C("如果只看日本站，上月广告订单量和点击量各多少", "m", "A", multi(None, "ad_orders", "clicks", condition=JP), "上月"),
    C("假如从感恩节算到昨天，美国站卖了多少钱", "w", IO, w(US), "感恩节..昨天"),
    # ---- a trainer writing step by step
    C("首先选美国站，然后看上周，最后告诉我销售额", "t", IO, w(US), "上周"),
    C("第一步筛选二部，第二步时间选上个月，第三步看毛利", "t", IO, w("dept_name = '二部'", "gross_profit"), "上月"),
    C("首先按国家分组，然后看近30天销量", "b", IO, b("country_name", "order_qty"), "近30天"),
    C("先选TikTok平台，再选近7天，最后按天看订单量", "b", IO, b("date_id", "orders", TT), "近7天"),
    C("第一步：数据集选亚马逊SP广告；第二步：按广告活动分组；第三步：看上周花费", "b", "A",
      b("campaign_name", "ad_spend"), "上周"),
    C("首先锁定德国站，其次看上个月，然后按品牌拆分销售额", "b", IO, b("brand_name", condition=DE), "上月"),
    C("先看上月各渠道销售额，然后从高到低排，最后只留前3", "n", IO, top("channel_name", "price", 3), "上月"),
    C("第一步选仓库美西FBA仓，第二步看当前可售库存", "s", "V",
      snap("available_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("首先时间选11月，然后看各平台毛利", "b", IO, b("platform_name", "gross_profit"), "11月"),
    C("先排除Walmart，再看上周各平台销售额", "x", IO, b("platform_name", condition="platform_name != 'Walmart'"), "上周"),
    C("首先按部门分组，然后看上季度毛利率", "b", "O", ratio(MARGIN, "dept_name"), "上季度"),
    C("第一步选英国站，第二步选上周，第三步看ACOS和CPC", "m", "A", ratio(f"{ACOS}, {CPC}", condition=UK), "上周"),
    C("首先选ED-1001，然后看在途库存", "s", "V", snap("inbound_qty", condition="ed_sku = 'ED-1001'"), NOW),
    C("第一步选上个月，第二步看点击率", "a"),
    C("首先选韩国站，然后看上周销售额", "a"),
    C("首先选二部，然后看上周表现", "a"),
    C("首先选上个月，然后看各渠道的转化率", "a"),
    C("第一步选2026年11月，第二步看各国家销售额", "b", IO, b("country_name"), "2026-11"),
    C("第一步选美国站，第二步时间选本月到昨天，第三步用美元看销售额", "$", IO, cur("price", USD, condition=US),
      "本月..昨天"),
    C("首先选上个月，然后按币种看原币销售额", "$", "O", b("currency", "price_original"), "上月"),
    # ---- a night-shift operator: run-on lower case, no punctuation
    C("us站昨天销售额多少急", "t", IO, w(US), "昨天"),
    C("last 7 days orders by platform按平台看下", "b", IO, b("platform_name", "orders"), "近7天"),
    C("tiktok近3天gmv多少啊老板要", "t", IO, w(TT), "近3天"),
    C("上周de站广告花费多少ad spend", "t", IOA, ad(DE)["sql"], "上周", A=ad(DE)["A"]),
    C("hx-us-01昨天出了多少单orders", "t", IO, w("channel_name = 'HX-US-01'", "orders"), "昨天"),
    C("各仓available库存现在多少by warehouse", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("acos last week美国站", "t", "A", ratio(ACOS, condition=US), "上周"),
    C("top5 channels by sales last month上个月", "n", IO, top("channel_name", "price", 5), "上月"),
    C("毛利yesterday total全部", "t", IO, S_PROFIT, "昨天"),
    C("jp站上个月销售额in jpy日元", "$", IO, cur("price", JPY, condition=JP), "上月"),
    C("sales by brand this month本月按品牌", "b", IO, b("brand_name"), "本月"),
    C("ed-3001 inbound在途多少", "s", "V", snap("inbound_qty", condition="ed_sku = 'ED-3001'"), NOW),
    C("ctr上周多少点击率", "a"),
    C("sku ranking last month", "a"),
    C("上周uk站销售额环比vs上上周", "c", IO, w(UK), "上周"),
    C("昨天各部门订单量orders by dept", "b", IO, b("dept_name", "orders"), "昨天"),
    C("roas last month上月", "a"),
    C("aov last week上周客单价", "a"),
    C("past 14 days sales by country按国家", "b", IO, b("country_name"), "近14天"),
    C("上月上旬销售额first 10 days", "w", IO, S_PRICE, "上月上旬"),
    C("campaign sp-露营灯-自动 clicks近7天", "t", "A", total("clicks", "campaign_name = 'SP-露营灯-自动'"), "近7天"),
    C("temu近3天卖了多少件qty", "t", IO, w(TEMU, "order_qty"), "近3天"),
    C("上周销售额按渠道低的排前面", "n", IO, b("channel_name", order=ASC), "上周"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
    '上个月各销售的业绩难道不是孙丽最高？按业绩排一下': '「各销售」 is not read',
}

# The wrong answers this set found, not mended yet.
WRONG_ANSWERS = {
}

DAYS11 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout11_cases", days, folder)



if __name__ == "__main__":
    main("heldout11_cases", DAYS11, HALF_B)
