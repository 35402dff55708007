"""A twelfth held-out set: questions written after the planner's work by
someone who read neither its code nor its rules nor the other sets'
questions, in two halves.

Half A is the everyday voices the tool is for, written fresh in the way
each of them types at work: an Amazon US operator, a TikTok shop seller, an
ads specialist, a warehouse planner, a finance person, an English-speaking
regional manager writing English or mixed, and a boss typing on a phone.
Half B is voices no earlier set used: an Indian-English agency analyst
(kindly share, country wise, do the needful, revert, PFB, and the same in
mixed Chinese), an Excel pivot-table power user (透视, 行/列/值, 求和项,
筛选, 降序, 切到…), an ERP export person writing dates and periods in
system formats (2026-11-01~2026-11-15, 11/1-11/20, 2026.10.1, 20261101,
ISO week numbers, fiscal periods that are calendar months), a typist whose
IME leaves full-width letters and digits, odd spaces and doubled
punctuation, and a southern-accented speaker on voice-to-text whose slips
are the accent's near-homophones (n/l, f/h, zh/z and sh/s, an/ang, in/ing).
The catalogue was learnt from the sample database and the sample
catalogue's labels only.

Each answerable question has its SQL over the sample database, written
from the question, in journey_cases' conventions (tables I, O, V, A; {t},
{d}, {w}, {e}; windows from journey_cases.window; a comparison's window is
the current period; {rate} for a question asked in several currencies); a
question without SQL (a value that does not exist, a metric the catalogue
has no field for, a condition on an aggregated metric, a vague or two-way
question, a window not begun) must come back asked. Kinds: t total, b
breakdown, n top/bottom N or order, x exclusion, m several values or
metrics, $ currency, c comparison, s snapshot, w a time word of its own,
a asked. HALF_B holds the questions of the second half; the report gives
each half's figure beside the whole set's.

    python3 heldout12_cases.py            # the table at its reference days
    python3 heldout12_cases.py -v         # and every needless ask and wrong answer
"""
import datetime

from heldout11_cases import ASC, DE, DESC, IO, IOA, JP, NOW, RATED, TT, US, WMT, ad, b, cur, multi, snaps
from heldout_cases import (ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, among, main, ratio, run_set,
                           snap, top, total)
from journey_cases import C, EUR, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD

# The constants and SQL helpers above are the eleventh set's (ad, b, cur,
# multi, snaps): the same four datasets, written the same way.


def both(*conditions):
    return " AND ".join(c for c in conditions if c)


def t(metric, *conditions):
    """One total, filtered by every condition."""
    return total(metric, both(*conditions))


def ranked(expr, dim, condition="", order=DESC, limit="", snapshot=False):
    """A computed metric by dim, ordered (and cut) by it."""
    return ratio(expr, dim, condition, snapshot) + order + limit


ORIGINAL = ("SELECT currency, SUM(price_original) AS price_original FROM {t} WHERE {d} AND {w}"
            " GROUP BY currency")


def iso_week(year: int, first: int, last: int = 0) -> str:
    """A dated window of ISO weeks first..last of year, as ERP exports name them."""
    start = datetime.date.fromisocalendar(year, first, 1)
    end = datetime.date.fromisocalendar(year, last or first, 7)
    return f"{start}..{end}"


HALF_A_CASES = [
    # ---- an Amazon US operator
    C("US站上周卖了多少", "t", IO, t("order_qty", US), "上周"),
    C("HX-US-01近三天出了几单", "t", IO, t("orders", "channel_name = 'HX-US-01'"), "近3天"),
    C("SC和VC上个月销售额对比一下", "c", IO, among("platform_name", ["Amazon-SC", "Amazon-VC"]), "上月"),
    C("美国站各品牌上周毛利，从高到低", "n", IO, b("brand_name", "gross_profit", US, DESC), "上周"),
    C("上周SP广告的ACOS是多少", "t", "A", ratio(ACOS), "上周"),
    C("星遥在美国上个月卖了多少钱", "t", IO, t("price", "brand_name = '星遥'", US), "上月"),
    C("拉一下近7天美国亚马逊每天的订单量", "b", IO, b("date_id", "orders", both(US, AMAZON)), "近7天"),
    C("VC上月的GMV是多少", "t", IO, t("price", "platform_name = 'Amazon-VC'"), "上月"),
    C("B0Z1UNCNF2上周广告花了多少", "t", "A", t("ad_spend", "asin = 'B0Z1UNCNF2'"), "上周"),
    C("黑五到网一美国站的销售额", "w", IO, t("price", US), "黑五..网一"),
    C("感恩节当天US的订单量", "w", IO, t("orders", US), "感恩节"),
    C("美国站上个月销量top5的listing（渠道SKU）", "n", IO, top("sell_sku", "order_qty", 5, condition=US), "上月"),
    C("上周美国站除了VC的销售额", "x", IO, t("price", US, "platform_name != 'Amazon-VC'"), "上周"),
    C("HX-US-01和HX-US-02这个月各自的销量", "m", IO, among("channel_name", ["HX-US-01", "HX-US-02"], "order_qty"),
      "本月"),
    C("美国亚马逊上个月毛利率多少", "t", "O", ratio(MARGIN, condition=both(US, AMAZON)), "上月"),
    C("US站上周各广告活动的花费排个序", "n", "A", b("campaign_name", "ad_spend", US, DESC), "上周"),
    C("美国站近30天的CPC", "t", "A", ratio(CPC, condition=US), "近30天"),
    C("上周美国站广告出了多少单，带来多少广告销售额", "m", "A", multi(None, "ad_orders", "ad_sales", condition=US),
      "上周"),
    C("Cyber Monday当天美国站卖了多少件", "w", IO, t("order_qty", US), "网一"),
    C("上周五到昨天US站的销量", "w", IO, t("order_qty", US), "上周五..昨天"),
    C("美国站上周的ROAS", "a"),
    C("美国站上周转化率多少", "a"),
    C("上个月美国站Buy Box占比", "a"),
    C("美国站上周sessions有多少", "a"),
    C("美国站上周的退货率", "a"),

    # ---- a TikTok shop seller
    C("TK上周卖了多少单", "t", IO, t("orders", TT), "上周"),
    C("TikTok近3天的GMV", "t", IO, t("price", TT), "近3天"),
    C("TikTok小店近两周卖了多少件", "t", IO, t("order_qty", TT), "近14天"),
    C("tk各品牌上个月的销量", "b", IO, b("brand_name", "order_qty", TT), "上月"),
    C("TikTok和Temu上周谁卖得多", "c", IO, among("platform_name", ["TikTok", "Temu"], "order_qty"), "上周"),
    C("tiktok上个月毛利多少啊", "t", IO, t("gross_profit", TT), "上月"),
    C("TikTok上个月毛利率咋样", "t", "O", ratio(MARGIN, condition=TT), "上月"),
    C("TK近30天每天的销售额，想看下趋势", "b", IO, b("date_id", "price", TT), "近30天"),
    C("TikTok上周哪个渠道SKU卖得最好", "n", IO, top("sell_sku", "price", 1, condition=TT), "上周"),
    C("TT-US-01上月的订单量", "t", IO, t("orders", "channel_name = 'TT-US-01'"), "上月"),
    C("TK美区上个月销售额", "t", IO, t("price", TT, US), "上月"),
    C("tiktok上周投了多少广告费", "t", IO, t("advertising_fee", TT), "上周"),
    C("TK黑五那周的销量", "w", IO, t("order_qty", TT), "黑五那周"),
    C("黑五以来TikTok卖了多少钱", "w", IO, t("price", TT), "黑五..今天"),
    C("tiktok和temu上个月销售额加起来多少", "m", IO, t("price", "platform_name IN ('TikTok', 'Temu')"), "上月"),
    C("TikTok上个月柯洛森和星遥分别卖了多少", "m", IO,
      b("brand_name", "order_qty", both(TT, "brand_name IN ('柯洛森', '星遥')")), "上月"),
    C("tk上礼拜卖了多少钱", "t", IO, t("price", TT), "上周"),
    C("TikTok近10天的订单", "t", IO, t("orders", TT), "近10天"),
    C("TK圣诞当天卖了多少钱", "w", IO, t("price", TT), "12-25..12-25"),
    C("tiktok达人带货的销售额上个月多少", "a"),
    C("TikTok直播间上周的GMV", "a"),
    C("TK上周退款多少", "a"),
    C("TikTok上个月客单价", "a"),

    # ---- an ads specialist
    C("上周各广告活动的ACOS", "b", "A", ratio(ACOS, "campaign_name"), "上周"),
    C("近7天花费最高的3个广告活动", "n", "A", top("campaign_name", "ad_spend", 3), "近7天"),
    C("SP-蓝牙耳机-自动上个月的点击和曝光", "m", "A",
      multi(None, "clicks", "impressions", condition="campaign_name = 'SP-蓝牙耳机-自动'"), "上月"),
    C("德国站上周CPC多少", "t", "A", ratio(CPC, condition=DE), "上周"),
    C("各国家上个月广告花费", "b", IOA, **ad(dim="country_name"), win="上月"),
    C("上周ACOS最高的广告组", "n", "A", ranked(ACOS, "ad_group_name", limit=" LIMIT 1"), "上周"),
    C("上个月广告销售额按国家拆一下", "b", "A", b("country_name", "ad_sales"), "上月"),
    C("ASIN维度看上周的广告订单", "b", "A", b("asin", "ad_orders"), "上周"),
    C("SP-露营灯-手动和SP-露营灯-自动上周的花费对比", "c", "A",
      among("campaign_name", ["SP-露营灯-手动", "SP-露营灯-自动"], "ad_spend"), "上周"),
    C("近14天每天的广告花费", "b", IOA, **ad(dim="date_id"), win="近14天"),
    C("日本站上个月广告订单量", "t", "A", t("ad_orders", JP), "上月"),
    C("本月到目前一部的广告花费", "t", IOA, **ad("dept_name = '一部'"), win="本月"),
    C("上周曝光最多的5个ASIN", "n", "A", top("asin", "impressions", 5), "上周"),
    C("英国和德国上周的ACOS分别多少", "c", "A", ratio(ACOS, "country_name", "country_name IN ('英国', '德国')"),
      "上周"),
    C("上个月不算SP-蓝牙耳机-品牌的广告花费", "x", "A", t("ad_spend", "campaign_name != 'SP-蓝牙耳机-品牌'"), "上月"),
    C("上周各广告组的点击量，从低到高", "n", "A", b("ad_group_name", "clicks", order=ASC), "上周"),
    C("上周三各活动的点击", "w", "A", b("campaign_name", "clicks"), "上周三"),
    C("上周整体点击率怎么样", "a"),
    C("上周的CTR和CVR", "a"),
    C("上个月ROAS按广告活动排", "a"),
    C("上周ACOS高于30%的活动列一下", "a"),
    C("上周TACoS是多少", "a"),

    # ---- a warehouse planner
    C("现在每个仓可售库存各有多少", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("美西仓在途还有多少", "s", "V", snap("inbound_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("德国FBA仓目前可售多少", "s", "V", snap("available_qty", condition="warehouse_name = '德国FBA仓'"), NOW),
    C("目前各公司SKU的库存周转天数", "s", "V", ratio(TURNOVER, "ed_sku", snapshot=True), NOW),
    C("ED-3002现在还能卖几天", "s", "V", ratio(TURNOVER, condition="ed_sku = 'ED-3002'", snapshot=True), NOW),
    C("目前周转天数最长的3个公司SKU", "n", "V", ranked(TURNOVER, "ed_sku", limit=" LIMIT 3", snapshot=True), NOW),
    C("上周日那天的可售库存", "s", "V", snap("available_qty"), "上周日"),
    C("按物控编码看现在的在途库存", "s", "V", snap("inbound_qty", "pmc_code"), NOW),
    C("PMC-20现在的可售和在途", "s", "V", snaps("available_qty", "inbound_qty", condition="pmc_code = 'PMC-20'"),
      NOW),
    C("美国目前的库存周转天数", "s", "V", ratio(TURNOVER, condition=US, snapshot=True), NOW),
    C("上月底每个仓库的可售数量", "s", "V", snap("available_qty", "warehouse_name"), "上月"),
    C("日本仓现在能撑多久", "s", "V", ratio(TURNOVER, condition="warehouse_name = '日本FBA仓'", snapshot=True), NOW),
    C("加拿大仓和英国仓的在途对比一下", "c", "V",
      snap("inbound_qty", "warehouse_name", condition="warehouse_name IN ('加拿大FBA仓', '英国FBA仓')"), NOW),
    C("各国家目前的可售库存，由多到少", "n", "V", snap("available_qty", "country_name", order=DESC), NOW),
    C("12月1号的可售库存", "s", "V", snap("available_qty"), "12-01..12-01"),
    C("上周各仓库的周转天数", "s", "V", ratio(TURNOVER, "warehouse_name", snapshot=True), "上周"),
    C("二部现在可售库存有多少", "s", "V", snap("available_qty", condition="dept_name = '二部'"), NOW),
    C("除了美西仓以外的可售库存现在多少", "x", "V", snap("available_qty", condition="warehouse_name != '美西FBA仓'"), NOW),
    C("昨天ED-1001在各仓库的在途", "s", "V", snap("inbound_qty", "warehouse_name", condition="ed_sku = 'ED-1001'"),
      "昨天"),
    C("缺货的SKU有哪些", "a"),
    C("美东仓的可售库存", "a"),
    C("帮我出个补货建议", "a"),
    C("上个月仓储费花了多少", "a"),
    C("下周要到仓的在途有多少", "a"),

    # ---- a finance person
    C("上月整体毛利率", "t", "O", ratio(MARGIN), "上月"),
    C("本季度到目前的毛利额", "t", IO, S_PROFIT, "本季度"),
    C("今年累计销售额", "t", IO, S_PRICE, "今年"),
    C("上月按部门出一下收入和毛利", "m", IO, multi("dept_name", "price", "gross_profit"), "上月"),
    C("上个月各平台毛利率，从高到低排", "n", "O", ranked(MARGIN, "platform_name"), "上月"),
    C("11月的销售额折美元是多少", "$", IO, cur("price", USD), "11月"),
    C("上个月销售额分别按人民币和美元列出来", "$", IO, RATED, "上月"),
    C("按币种看上个月的原币销售额", "$", "O", ORIGINAL, "上月"),
    C("上季度的广告费用", "t", IOA, **ad(), win="上季度"),
    C("Q3毛利", "w", IO, S_PROFIT, "Q3"),
    C("11月份毛利环比10月", "c", IO, S_PROFIT, "11月"),
    C("今年毛利同比去年", "c", IO, S_PROFIT, "今年"),
    C("上个月各国家的毛利，用欧元", "$", IO, cur("gross_profit", EUR, "country_name"), "上月"),
    C("本月截至昨天的营收", "w", IO, S_PRICE, "本月..昨天"),
    C("十二部上个月毛利率", "t", "O", ratio(MARGIN, condition="dept_name = '十二部'"), "上月"),
    C("上月美国和加拿大合计的销售额，按美元", "$", IO, cur("price", USD, condition="country_name IN ('美国', '加拿大')"),
      "上月"),
    C("10月到11月的毛利合计", "w", IO, S_PROFIT, "10月..11月"),
    C("上个月下半月的毛利", "w", IO, S_PROFIT, "上月下半月"),
    C("上个月各开发的毛利", "b", "O", b("develop_username", "gross_profit"), "上月"),
    C("上个月各销售小组营收，降序", "n", IO, b("team_name", "price", order=DESC), "上月"),
    C("上个月净利润多少", "a"),
    C("上月退款金额有多少", "a"),
    C("上个月毛利率不到20%的渠道有哪些", "a"),
    C("上个月各品牌营收占比", "a"),
    C("上个月各部门的费用率", "a"),

    # ---- an English-speaking regional manager
    C("What were total sales last month?", "t", IO, S_PRICE, "上月"),
    C("Sales by country for last week", "b", IO, b("country_name"), "上周"),
    C("Top 3 brands by GP last month", "n", IO, top("brand_name", "gross_profit", 3), "上月"),
    C("How many units did we sell in Germany last week?", "t", IO, t("order_qty", DE), "上周"),
    C("US vs UK revenue last month", "c", IO, among("country_name", ["美国", "英国"]), "上月"),
    C("gross margin by platform, last month", "b", "O", ratio(MARGIN, "platform_name"), "上月"),
    C("Ad spend MTD", "w", IOA, **ad(), win="本月"),
    C("Orders YTD", "w", IO, S_ORDERS, "今年"),
    C("Walmart sales last week excluding Canada", "x", IO, t("price", WMT, "country_name != '加拿大'"), "上周"),
    C("Which channel had the lowest sales last month?", "n", IO, top("channel_name", "price", 1, desc=False), "上月"),
    C("Black Friday sales by platform", "w", IO, b("platform_name"), "黑五"),
    C("Thanksgiving week orders", "w", IO, S_ORDERS, "感恩节那周"),
    C("Q3 revenue in USD", "$", IO, cur("price", USD), "Q3"),
    C("Show me daily sales for the last 14 days", "b", IO, b("date_id"), "近14天"),
    C("last week ACOS for Japan", "t", "A", ratio(ACOS, condition=JP), "上周"),
    C("inventory on hand by warehouse", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("sales for 一部 and 二部 separately, last month", "c", IO, among("dept_name", ["一部", "二部"]), "上月"),
    C("Revenue last month for Aurora in EUR", "$", IO, cur("price", EUR, condition="brand_name = 'Aurora'"), "上月"),
    C("QTD gross profit by department", "w", IO, b("dept_name", "gross_profit"), "本季度"),
    C("Christmas Day sales, US only", "w", IO, t("price", US), "12-25..12-25"),
    C("Mid-Autumn Festival sales", "w", IO, S_PRICE, "中秋"),
    C("sales by week for last month", "b", IO, b("week_id"), "上月"),
    C("what's the ROAS looking like this month", "a"),
    C("conversion rate by channel last week", "a"),
    C("How's business?", "a"),
    C("What was the average order value last month?", "a"),

    # ---- a boss typing on a phone
    C("昨天一共卖了多少钱", "t", IO, S_PRICE, "昨天"),
    C("上周毛利润多少", "t", IO, S_PROFIT, "上周"),
    C("哪个部门上个月最赚钱", "n", IO, top("dept_name", "gross_profit", 1), "上月"),
    C("各平台上月销售额排一下", "n", IO, b("platform_name", order=DESC), "上月"),
    C("美国上个月卖了多少钱 用美元", "$", IO, cur("price", USD, condition=US), "上月"),
    C("今年到现在总共卖了多少件", "t", IO, S_QTY, "今年"),
    C("本月广告花了多少", "t", IOA, **ad(), win="本月"),
    C("德国英国上个月一共卖了多少钱", "m", IO, t("price", "country_name IN ('德国', '英国')"), "上月"),
    C("星遥跟柯洛森上个月销售额比一下", "c", IO, among("brand_name", ["星遥", "柯洛森"]), "上月"),
    C("昨天订单多少", "t", IO, S_ORDERS, "昨天"),
    C("近7天每天销售额发我", "b", IO, b("date_id"), "近7天"),
    C("上个月卖得最差的3个渠道", "n", IO, top("channel_name", "price", 3, desc=False), "上月"),
    C("周转天数 全部仓库", "s", "V", ratio(TURNOVER, "warehouse_name", snapshot=True), NOW),
    C("上周tiktok多少单", "t", IO, t("orders", TT), "上周"),
    C("毛利率 上个月 各品牌", "b", "O", ratio(MARGIN, "brand_name"), "上月"),
    C("去年11月卖了多少", "w", IO, S_QTY, "去年11月"),
    C("双十一那天销售额", "w", IO, S_PRICE, "11-11..11-11"),
    C("上周销售额跟上上周比", "c", IO, S_PRICE, "上周"),
    C("冬至以来卖了多少钱", "w", IO, S_PRICE, "冬至..今天"),
    C("重阳节卖了多少钱", "w", IO, S_PRICE, "重阳"),
    C("这个月上半月毛利", "w", IO, S_PROFIT, "本月上半月"),
    C("上个月除掉日本以外卖了多少钱", "x", IO, t("price", "country_name != '日本'"), "上月"),
    C("这个月咋样", "a"),
    C("上周谁卖的最好", "a"),
    C("利润最高的产品", "a"),
    C("明天能卖多少", "a"),
]

HALF_B_CASES = [
    # ---- an Indian-English agency analyst
    C("Kindly share country wise sales for last month", "b", IO, b("country_name"), "上月"),
    C("Please do the needful and revert with brand wise gross profit for last week", "b", IO,
      b("brand_name", "gross_profit"), "上周"),
    C("PFB request: channel wise units sold MTD", "b", IO, b("channel_name", "order_qty"), "本月"),
    C("Kindly share the ACOS campaign wise for last 7 days", "b", "A", ratio(ACOS, "campaign_name"), "近7天"),
    C("Kindly revert with last month sales for Germany only", "t", IO, t("price", DE), "上月"),
    C("Please share top 5 channel SKUs as per units sold for last week", "n", IO, top("sell_sku", "order_qty", 5),
      "上周"),
    C("kindly share department wise ad spend for last month, do the needful", "b", IOA,
      **ad(dim="dept_name"), win="上月"),
    C("Please share yesterday's orders platform wise", "b", IO, b("platform_name", "orders"), "昨天"),
    C("麻烦share一下上个月country wise的毛利，thanks", "b", IO, b("country_name", "gross_profit"), "上月"),
    C("PFB the ask: 上周 Walmart sales in USD, kindly revert", "$", IO, cur("price", USD, condition=WMT), "上周"),
    C("Please share month wise sales for last quarter", "b", IO, b("month_id"), "上季度"),
    C("Kindly share TikTok vs Temu orders for last month", "c", IO, among("platform_name", ["TikTok", "Temu"],
                                                                           "orders"), "上月"),
    C("do the needful: stock warehouse wise as on date", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("Kindly share developer wise sales for last month", "b", "O", b("develop_username"), "上月"),
    C("Kindly share the CTR for last week", "a"),
    C("Kindly share the sales of France last month", "a"),
    C("Kindly share campaigns having ACOS above 25% for last month", "a"),

    # ---- an Excel pivot-table power user
    C("透视一下上个月的数据：行放国家，值放销售额求和", "b", IO, b("country_name"), "上月"),
    C("行=品牌，列=平台，值=销量，上周", "b", IO,
      "SELECT brand_name, platform_name, SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w}"
      " GROUP BY brand_name, platform_name", "上周"),
    C("上周 求和项:毛利 按部门", "b", IO, b("dept_name", "gross_profit"), "上周"),
    C("筛选国家=美国，行=渠道，值=订单量，近30天", "b", IO, b("channel_name", "orders", US), "近30天"),
    C("值字段放销售额，降序，行是销售小组，上个月", "n", IO, b("team_name", order=DESC), "上月"),
    C("把日期拖到行上，值放销量，本月", "b", IO, b("date_id", "order_qty"), "本月"),
    C("筛选平台≠Walmart，求和项:销售额，上周", "x", IO, t("price", "platform_name != 'Walmart'"), "上周"),
    C("切到广告那张表，行放广告活动，值放花费，上周", "b", "A", b("campaign_name", "ad_spend"), "上周"),
    C("行=仓库，值=可售库存，取最新一天", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("上季度 行:月份 值:毛利 求和", "b", IO, b("month_id", "gross_profit"), "上季度"),
    C("行放公司SKU，值放销量，上个月", "b", "O", b("ed_sku", "order_qty"), "上月"),
    C("筛选品牌=北岸、星遥，值=销售额求和，上个月", "m", IO, t("price", "brand_name IN ('北岸', '星遥')"), "上月"),
    C("行放国家 值放销售额 降序 只留前三 上周", "n", IO, top("country_name", "price", 3), "上周"),
    C("值=销售额（美元），行=国家，上个月", "$", IO, cur("price", USD, "country_name"), "上月"),
    C("值=平均客单价，行=渠道", "a"),
    C("值放点击率 行放ASIN 上周", "a"),
    C("行放国家，筛选销售额>1万的", "a"),
    C("行放销售，值放提成", "a"),

    # ---- an ERP export person writing system formats
    C("2026-11-01~2026-11-15 销售额", "w", IO, S_PRICE, "2026-11-01..2026-11-15"),
    C("导出 11/1-11/20 各渠道销量", "b", IO, b("channel_name", "order_qty"), "11-01..11-20"),
    C("2026.10.1-2026.10.31 毛利", "w", IO, S_PROFIT, "2026-10-01..2026-10-31"),
    C("20261101-20261107 订单量", "w", IO, S_ORDERS, "2026-11-01..2026-11-07"),
    C("20261111 单日 各国家销售额", "b", IO, b("country_name"), "2026-11-11..2026-11-11"),
    C("202610期 各部门销售额", "b", IO, b("dept_name"), "2026-10"),
    C("2026-W46 各平台销量", "b", IO, b("platform_name", "order_qty"), iso_week(2026, 46)),
    C("FY2026 P11（财年同自然年）广告费", "w", IOA, **ad(), win="2026-11"),
    C("期间 2026/11/01 至 2026/11/26，国家=美国，销售额", "w", IO, t("price", US), "2026-11-01..2026-11-26"),
    C("2026-10-01 00:00:00 ~ 2026-10-15 23:59:59 按品牌汇总毛利", "b", IO, b("brand_name", "gross_profit"),
      "2026-10-01..2026-10-15"),
    C("11.01-11.15 TikTok 销售额", "w", IO, t("price", TT), "11-01..11-15"),
    C("本期（2026-11）与上期对比 销售额", "c", IO, S_PRICE, "2026-11"),
    C("2026年第45周-第46周 订单量", "w", IO, S_ORDERS, iso_week(2026, 45, 46)),
    C("单据日期 2026-11-20 库存快照 可售数量 按仓库", "s", "V", snap("available_qty", "warehouse_name"),
      "2026-11-20..2026-11-20"),
    C("2026.11.2~2026.11.8 SP广告 花费 曝光 点击", "m", "A", multi(None, "ad_spend", "impressions", "clicks"),
      "2026-11-02..2026-11-08"),
    C("2026-11-01~2026-11-15 ROAS", "a"),
    C("2026-13-01 销售额", "a"),
    C("2026-11-01~2026-11-15 渠道=HX-FR-01 销售额", "a"),

    # ---- a typist whose IME leaves full-width letters, digits and doubled punctuation
    C("上周ＴｉｋＴｏｋ的销量？？", "t", IO, t("order_qty", TT), "上周"),
    C("１２月美国站销售额！！", "w", IO, t("price", US), "12月"),
    C("上个月　各国家　的毛利", "b", IO, b("country_name", "gross_profit"), "上月"),
    C("近７天ＨＸ－ＵＳ－０１的订单量？", "t", IO, t("orders", "channel_name = 'HX-US-01'"), "近7天"),
    C("ＡＣＯＳ上周多少？？", "t", "A", ratio(ACOS), "上周"),
    C("Ａｕｒｏｒａ上个月卖了多少钱。。", "t", IO, t("price", "brand_name = 'Aurora'"), "上月"),
    C("上周各平台销售额，，从高到低", "n", IO, b("platform_name", order=DESC), "上周"),
    C("前３名的品牌（按毛利），上个月", "n", IO, top("brand_name", "gross_profit", 3), "上月"),
    C("现在美西ＦＢＡ仓的可售库存", "s", "V", snap("available_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("上个月销售额用ＵＳＤ显示！", "$", IO, cur("price", USD), "上月"),
    C("Ｑ３的订单量", "w", IO, S_ORDERS, "Q3"),
    C("上周除了ＶＣ的销售额", "x", IO, t("price", "platform_name != 'Amazon-VC'"), "上周"),
    C("上个月不含ＴＥＭＵ的毛利！！", "x", IO, t("gross_profit", "platform_name != 'Temu'"), "上月"),
    C("１１月１日～１１月１５日 的 销量", "w", IO, S_QTY, "11-01..11-15"),
    C("本月　毛利率？", "t", "O", ratio(MARGIN), "本月"),
    C("ＲＯＡＳ上个月？？", "a"),
    C("上周八部的销量？？", "a"),
    C("上个月ｅＢａｙ的销售额", "a"),

    # ---- a southern-accented speaker on voice-to-text
    C("桑个月美国站的销售额", "t", IO, t("price", US), "上月"),
    C("上邹的订单量是多少", "t", IO, S_ORDERS, "上周"),
    C("今连到现在的销量", "t", IO, S_QTY, "今年"),
    C("上个月各平牌的销售额", "b", IO, b("brand_name"), "上月"),
    C("上个月销售额繁比", "c", IO, S_PRICE, "上月"),
    C("飞五那天美国的销量", "w", IO, t("order_qty", US), "黑五"),
    C("各参库现在的可售库存", "s", "V", snap("available_qty", "warehouse_name"), NOW),
    C("美西仓的债途库存", "s", "V", snap("inbound_qty", condition="warehouse_name = '美西FBA仓'"), NOW),
    C("邹转天数现在多少", "s", "V", ratio(TURNOVER, snapshot=True), NOW),
    C("上周牛洋卖了多少钱", "t", "O", t("price", "team_username = '刘洋'"), "上周"),
    C("上周昏平台的销售额", "b", IO, b("platform_name"), "上周"),
    C("英国和德国上个月的销量昏别是多少", "c", IO, among("country_name", ["英国", "德国"], "order_qty"), "上月"),
    C("上个月广告发费多少", "t", IOA, **ad(), win="上月"),
    C("净七天的ACOS", "t", "A", ratio(ACOS), "近7天"),
    C("上个月人名币和美元的销售额各是多少", "$", IO, RATED, "上月"),
    C("这个月新遥的毛利", "t", IO, t("gross_profit", "brand_name = '星遥'"), "本月"),
    C("辣个ROAS上周多少", "a"),
    C("上个月法国站的销量", "a"),
]

CASES = HALF_A_CASES + HALF_B_CASES
HALF_B = frozenset(c.question for c in HALF_B_CASES)

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on.
NEEDLESS_ASKS = {
    '单据日期 2026-11-20 库存快照 可售数量 按仓库': '「单据日期」 is not read',
    '上周昏平台的销售额': '「昏」 is not read',
}

# The wrong answers this set found, not mended yet.
WRONG_ANSWERS = {
}

DAYS12 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout12_cases", days, folder)



if __name__ == "__main__":
    main("heldout12_cases", DAYS12, HALF_B)
