"""A fourth held-out set: questions in the voices of an Amazon US operator,
a TikTok shop seller, an ads specialist, a warehouse/inventory planner, a
finance person, an English-speaking manager (English and mixed
Chinese-English) and a boss typing on a phone (short, homophone slips, no
punctuation). It was written from the sample catalogue's labels and the
sample database's values only, by an engineer who had read neither the
planner's code and rules nor the other sets' questions; every SQL was
written from the question, before the planner was run on it.

About four in five questions are clear and carry their SQL over the sample
database in journey_cases' conventions (tables I, O, V, A; {t}, {d}, {w},
{e}; {rate} for an answer in several currencies; windows from
journey_cases.window, a comparison's window being its current period, a
snapshot read on its window's last day). The others must come back asked:
a value the catalogue does not hold, a metric it has no field for, a
condition on an aggregated metric, a window wholly after today, a truly
vague question or one with two equally likely readings.

    python3 heldout4_cases.py            # the table at DAYS4
    python3 heldout4_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import ACOS, AMAZON, CPC, FRESH_DAYS, MARGIN, TURNOVER, main, run_set, top, total, where
from heldout2_cases import ad, among, metrics, ratio
from journey_cases import C, EUR, GBP, JPY, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

IO = "IO"
US, UK, DE, JP, CA = (f"country_name = '{c}'" for c in ("美国", "英国", "德国", "日本", "加拿大"))
TT, WM, TEMU = "platform_name = 'TikTok'", "platform_name = 'Walmart'", "platform_name = 'Temu'"


def both(*conditions: str) -> str:
    return " AND ".join(conditions)


def cur(metric: str, rate, condition: str = "", dim: str = "") -> str:
    """An amount in another currency (rate: CNY per unit, or "{rate}" for several at once)."""
    extra = f" AND {condition}" if condition else ""
    if dim:
        return (f"SELECT {dim}, SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
                f" GROUP BY {dim}")
    return f"SELECT SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def ranked(dim: str, expr: str, n: int = 0, desc: bool = True, condition: str = "") -> str:
    """A computed metric by dim, in order (and its first n)."""
    return (ratio(expr, dim, condition) + (" ORDER BY 2 DESC" if desc else " ORDER BY 2 ASC")
            + (f" LIMIT {n}" if n else ""))


def on_last_day(metric: str, dim: str = "", condition: str = "") -> str:
    """A stock figure on the window's last day (上月底, 上周日 …), overall or by dim."""
    extra = f" AND {condition}" if condition else ""
    if dim:
        return (f"SELECT {dim}, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{extra}"
                f" GROUP BY {dim}")
    return f"SELECT SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{extra}"


NOW = "当前快照"
AVAILABLE, INBOUND = total("available_qty"), total("inbound_qty")
SPEND = total("ad_spend")

CASES = [
    # ---------------------------------------------------- an Amazon US operator
    C("美国站亚马逊上周卖了多少钱", "amz", IO, where(S_PRICE, both(US, AMAZON)), "上周"),
    C("HX-US-01近30天的订单量", "amz", IO, where(S_ORDERS, "channel_name = 'HX-US-01'"), "近30天"),
    C("美国站各渠道上个月销量排名", "amz", IO, by("channel_name", "order_qty", f" AND {US}", " ORDER BY 2 DESC"), "上月"),
    C("Amazon-VC 10月份毛利多少", "amz", IO, where(S_PROFIT, "platform_name = 'Amazon-VC'"), "10月"),
    C("美国亚马逊黑五当天的销售额", "amz", IO, where(S_PRICE, both(US, AMAZON)), "黑五"),
    C("网一那天美国站一共出了多少单", "amz", IO, where(S_ORDERS, US), "网一"),
    C("黑五到网一这几天亚马逊的销量", "amz", IO, where(S_QTY, AMAZON), "黑五..网一"),
    C("感恩节那一周美国站的销售额", "amz", IO, where(S_PRICE, US), "感恩节那周"),
    C("一部-A组近14天毛利", "amz", IO, where(S_PROFIT, "team_name = '一部-A组'"), "近14天"),
    C("HX-US-02上周每天的销售额", "amz", IO, by("date_id", where=" AND channel_name = 'HX-US-02'"), "上周"),
    C("美国站各品牌上月销售额", "amz", IO, by("brand_name", where=f" AND {US}"), "上月"),
    C("近30天美国亚马逊销售额最高的3个渠道SKU", "amz", IO, top("sell_sku", "price", 3, condition=both(US, AMAZON)),
      "近30天"),
    C("HX-US-01和HX-US-02上周销量对比一下", "amz", IO, among("channel_name", ["HX-US-01", "HX-US-02"], "order_qty"),
      "上周"),
    C("近7天美国站不算沃尔玛的销售额", "amz", IO, where(S_PRICE, both(US, "platform_name != 'Walmart'")), "近7天"),
    C("上个月美国亚马逊毛利环比怎么样", "amz", IO, where(S_PROFIT, both(US, AMAZON)), "上月"),
    C("今年以来美国站花了多少广告费", "amz", "IOA", win="今年", **ad(US)),
    C("HX-US-01-3001近30天卖了几个", "amz", IO, where(S_QTY, "sell_sku = 'HX-US-01-3001'"), "近30天"),
    C("美国站Aurora近两周的销量", "amz", IO, where(S_QTY, both(US, "brand_name = 'Aurora'")), "近14天"),
    C("上周三美国站订单量多少", "amz", IO, where(S_ORDERS, US), "上周三"),
    C("美国站12月上旬销售额", "amz", IO, where(S_PRICE, US), "12月上旬"),
    C("上个月美国站的销售额按平台拆开看", "amz", IO, by("platform_name", where=f" AND {US}"), "上月"),
    C("美国站11月毛利率多少", "amz", "O", ratio(MARGIN, condition=US), "11月"),
    C("美国站上个月卖了多少美金", "amz", IO, cur("price", USD, US), "上月"),
    C("美国站上周末两天的销量", "amz", IO, where(S_QTY, US), "上周末"),
    C("US站上周订单量按渠道分", "amz", IO, by("channel_name", "orders", f" AND {US}"), "上周"),
    C("美国站的ROAS上周多少", "amz"),
    C("上个月美国站亚马逊的退货率", "amz"),
    C("HX-US-05上周销售额", "amz"),
    C("美国站listing的转化率近7天", "amz"),
    C("上周session最多的listing", "amz"),
    # ------------------------------------------------------ a TikTok shop seller
    C("tiktok上周的销售额多少", "tt", IO, where(S_PRICE, TT), "上周"),
    C("TT-US-01近7天每天的订单数", "tt", IO, by("date_id", "orders", " AND channel_name = 'TT-US-01'"), "近7天"),
    C("TikTok美区上个月毛利", "tt", IO, where(S_PROFIT, both(TT, US)), "上月"),
    C("tiktok近30天销售额最高的品牌", "tt", IO, top("brand_name", "price", 1, condition=TT), "近30天"),
    C("TikTok和Temu上个月销售额各是多少", "tt", IO, among("platform_name", ["TikTok", "Temu"]), "上月"),
    C("TikTok近90天按月看销量", "tt", IO, by("month_id", "order_qty", f" AND {TT}"), "近90天"),
    C("双十一当天一共多少订单", "tt", IO, S_ORDERS, "11-11..11-11"),
    C("十二部-A组上周广告费", "tt", IO, total("advertising_fee", "team_name = '十二部-A组'"), "上周"),
    C("TikTok上个月销量前五的渠道SKU", "tt", IO, top("sell_sku", "order_qty", 5, condition=TT), "上月"),
    C("TT-US-01-4001这个链接最近两周出了多少单", "tt", IO, where(S_ORDERS, "sell_sku = 'TT-US-01-4001'"), "近14天"),
    C("tiktok 11月中旬毛利", "tt", IO, where(S_PROFIT, TT), "11月中旬"),
    C("TikTok圣诞节那天卖了多少钱", "tt", IO, where(S_PRICE, TT), "12-25..12-25"),
    C("TikTok从平安夜到现在的销量", "tt", IO, where(S_QTY, TT), "12-24..今天"),
    C("TikTok上周销售额和毛利", "tt", IO, metrics("price", "gross_profit", condition=TT), "上周"),
    C("TikTok 9月到11月的销售额", "tt", IO, where(S_PRICE, TT), "9月..11月"),
    C("TikTok店铺各品牌上个月卖了多少件", "tt", IO, by("brand_name", "order_qty", f" AND {TT}"), "上月"),
    C("周杰和孙丽上个月各卖了多少钱", "tt", "O", among("team_username", ["周杰", "孙丽"]), "上月"),
    C("TikTok上周的销售额换成美元", "tt", IO, cur("price", USD, TT), "上周"),
    C("tiktok直播间上周的GMV", "tt"),
    C("TikTok达人带货佣金上个月多少", "tt"),
    C("TikTok的客单价近30天", "tt"),
    C("Shopee上个月销售额", "tt"),
    C("TikTok上周退款多少单", "tt"),
    C("TikTok销售额过万的SKU有哪些", "tt"),
    # ------------------------------------------------------- an ads specialist
    C("上周SP广告总花费", "ads", "A", SPEND, "上周"),
    C("近7天各广告活动的ACOS", "ads", "A", ratio(ACOS, "campaign_name"), "近7天"),
    C("上个月花费最高的5个广告活动", "ads", "A", top("campaign_name", "ad_spend", 5), "上月"),
    C("SP-蓝牙耳机-自动这个活动上周的CPC", "ads", "A", ratio(CPC, condition="campaign_name = 'SP-蓝牙耳机-自动'"), "上周"),
    C("广告组降噪耳机-核心词近30天的点击量和曝光量", "ads", "A",
      metrics("clicks", "impressions", condition="ad_group_name = '降噪耳机-核心词'"), "近30天"),
    C("B07WRJQLPQ上个月的广告销售额", "ads", "A", total("ad_sales", "asin = 'B07WRJQLPQ'"), "上月"),
    C("德国站11月的ACOS", "ads", "A", ratio(ACOS, condition=DE), "11月"),
    C("按国家看上周的广告花费", "ads", "IOA", win="上周", **ad(dim="country_name")),
    C("近14天每个ASIN的广告订单量从高到低", "ads", "A", by("asin", "ad_orders", order=" ORDER BY 2 DESC"), "近14天"),
    C("上周曝光量最低的3个广告组", "ads", "A", top("ad_group_name", "impressions", 3, desc=False), "上周"),
    C("美国站SP广告黑五当天花了多少", "ads", "A", total("ad_spend", US), "黑五"),
    C("感恩节到网一SP广告带来的销售额", "ads", "A", total("ad_sales"), "感恩节..网一"),
    C("上个月每天的广告花费", "ads", "IOA", win="上月", **ad(dim="date_id")),
    C("一部近30天的广告ACOS", "ads", "A", ratio(ACOS, condition="dept_name = '一部'"), "近30天"),
    C("SP-露营灯-手动和SP-露营灯-自动上周花费对比", "ads", "A",
      among("campaign_name", ["SP-露营灯-手动", "SP-露营灯-自动"], "ad_spend"), "上周"),
    C("日本站上个月CPC多少", "ads", "A", ratio(CPC, condition=JP), "上月"),
    C("近30天除美国站外的广告花费", "ads", "IOA", win="近30天", **ad("country_name != '美国'")),
    C("Q4以来广告点击总数", "ads", "A", total("clicks"), "Q4..今天"),
    C("近90天广告花费按月汇总", "ads", "IOA", win="近90天", **ad(dim="month_id")),
    C("上周ACOS最高的广告活动是哪个", "ads", "A", ranked("campaign_name", ACOS, 1), "上周"),
    C("二部SP广告上月花费", "ads", "A", total("ad_spend", "dept_name = '二部'"), "上月"),
    C("英国站近14天广告订单", "ads", "A", total("ad_orders", UK), "近14天"),
    C("各广告组上个月的CPC从低到高", "ads", "A", ranked("ad_group_name", CPC, desc=False), "上月"),
    C("上周各国家广告销售额和花费", "ads", "A",
      "SELECT country_name, SUM(ad_sales) AS ad_sales, SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}"
      " GROUP BY country_name", "上周"),
    C("B0HNQEJR75和B0Z1UNCNF2近30天点击量分别多少", "ads", "A", among("asin", ["B0HNQEJR75", "B0Z1UNCNF2"], "clicks"),
      "近30天"),
    C("上周广告的点击率", "ads"),
    C("上周广告的CTR和CVR", "ads"),
    C("近30天ROAS最高的广告活动", "ads"),
    C("上周ACOS超过30%的广告活动有哪些", "ads"),
    C("SB广告上周花了多少", "ads"),
    C("哪些搜索词上周花费最多", "ads"),
    C("TACOS上月是多少", "ads"),
    # ------------------------------------------------- a warehouse/inventory planner
    C("现在各仓库可售库存", "inv", "V", by("warehouse_name", "available_qty"), NOW),
    C("美西FBA仓目前可售多少", "inv", "V", total("available_qty", "warehouse_name = '美西FBA仓'"), NOW),
    C("在途库存总共还有多少", "inv", "V", INBOUND, NOW),
    C("ED-2001现在的库存周转天数", "inv", "V", ratio(TURNOVER, condition="ed_sku = 'ED-2001'"), NOW),
    C("各公司SKU当前周转天数", "inv", "V", ratio(TURNOVER, "ed_sku"), NOW),
    C("日本FBA仓在途还有多少", "inv", "V", total("inbound_qty", "warehouse_name = '日本FBA仓'"), NOW),
    C("上月底各仓可售库存", "inv", "V", on_last_day("available_qty", "warehouse_name"), "上月"),
    C("上周日的可售库存按国家分", "inv", "V", by("country_name", "available_qty"), "上周日"),
    C("PMC-20当前可售和在途", "inv", "V", metrics("available_qty", "inbound_qty", condition="pmc_code = 'PMC-20'"),
      NOW),
    C("哪个仓库在途最多", "inv", "V", top("warehouse_name", "inbound_qty", 1), NOW),
    C("可售库存最少的3个SKU", "inv", "V", top("ed_sku", "available_qty", 3, desc=False), NOW),
    C("英国FBA仓还有多少货能卖", "inv", "V", total("available_qty", "warehouse_name = '英国FBA仓'"), NOW),
    C("德国FBA仓现在周转天数多少", "inv", "V", ratio(TURNOVER, condition="warehouse_name = '德国FBA仓'"), NOW),
    C("一部昨天的可售库存", "inv", "V", total("available_qty", "dept_name = '一部'"), "昨天"),
    C("11月30号的可售库存总量", "inv", "V", AVAILABLE, "11-30..11-30"),
    C("整体库存周转天数现在是多少", "inv", "V", ratio(TURNOVER), NOW),
    C("十二部的库存周转天数", "inv", "V", ratio(TURNOVER, condition="dept_name = '十二部'"), NOW),
    C("每个物控编码的在途库存", "inv", "V", by("pmc_code", "inbound_qty"), NOW),
    C("上周末美西FBA仓的可售库存", "inv", "V", on_last_day("available_qty", condition="warehouse_name = '美西FBA仓'"),
      "上周末"),
    C("各仓库存周转天数从高到低", "inv", "V", ranked("warehouse_name", TURNOVER), NOW),
    C("ED-4001在各仓的可售库存", "inv", "V", by("warehouse_name", "available_qty", " AND ed_sku = 'ED-4001'"), NOW),
    C("除了美西仓其他FBA仓的在途加起来", "inv", "V", total("inbound_qty", "warehouse_name != '美西FBA仓'"), NOW),
    C("上个月底的在途库存", "inv", "V", on_last_day("inbound_qty"), "上月"),
    C("库龄超过90天的SKU有哪些", "inv"),
    C("周转天数大于60天的仓库", "inv"),
    C("东部仓的可售库存", "inv"),
    C("哪些SKU快断货了", "inv"),
    C("各SKU的安全库存是多少", "inv"),
    C("各仓库的缺货率", "inv"),
    C("下周的可售库存", "inv"),
    # ------------------------------------------------------------ a finance person
    C("上个月总毛利", "fin", IO, S_PROFIT, "上月"),
    C("上季度各部门毛利", "fin", IO, by("dept_name", "gross_profit"), "上季度"),
    C("Q3的毛利率", "fin", "O", ratio(MARGIN), "Q3"),
    C("11月销售额按欧元算", "fin", IO, cur("price", EUR), "11月"),
    C("上月销售额折合美元和欧元分别是多少", "fin", IO, cur("price", "{rate}"), "上月"),
    C("上月各币种的原币销售额", "fin", "O", by("currency", "price_original"), "上月"),
    C("日本站上个月原币销售额", "fin", "O", by("currency", "price_original", where=f" AND {JP}"), "上月"),
    C("上个月销售额毛利广告费一起列出来", "fin", IO, metrics("price", "gross_profit", "advertising_fee"), "上月"),
    C("项目九部近90天销售额", "fin", IO, where(S_PRICE, "dept_name = '项目九部'"), "近90天"),
    C("今年累计毛利", "fin", IO, S_PROFIT, "今年"),
    C("本月截至昨天的销售额", "fin", IO, S_PRICE, "本月..昨天"),
    C("去年12月的毛利", "fin", IO, S_PROFIT, "去年12月"),
    C("上上个月各部门销售额", "fin", IO, by("dept_name"), "上上月"),
    C("11月各销售小组的毛利从高到低", "fin", IO, by("team_name", "gross_profit", order=" ORDER BY 2 DESC"), "11月"),
    C("上季度各开发的毛利", "fin", "O", by("develop_username", "gross_profit"), "上季度"),
    C("业务员张伟上月销售额", "fin", "O", where(S_PRICE, "team_username = '张伟'"), "上月"),
    C("王芳和刘洋上季度毛利分别多少", "fin", "O", among("team_username", ["王芳", "刘洋"], "gross_profit"), "上季度"),
    C("今年毛利最低的两个部门", "fin", IO, top("dept_name", "gross_profit", 2, desc=False), "今年"),
    C("上月毛利率按部门", "fin", "O", ratio(MARGIN, "dept_name"), "上月"),
    C("四季度销售额", "fin", IO, S_PRICE, "Q4"),
    C("12月1号到20号的销售额", "fin", IO, S_PRICE, "12-01..12-20"),
    C("2026年11月的订单量", "fin", IO, S_ORDERS, "2026-11"),
    C("2026年7月1日到9月30日的毛利", "fin", IO, S_PROFIT, "2026-07-01..2026-09-30"),
    C("上个月人民币和美元口径的销售额", "fin", IO, cur("price", "{rate}"), "上月"),
    C("上月销售额同比", "fin", IO, S_PRICE, "上月"),
    C("上周销售额，环比上上周多少", "fin", IO, S_PRICE, "上周"),
    C("上月销售额按币种拆", "fin", "O", by("currency"), "上月"),
    C("英国站上个月的销售额折英镑", "fin", IO, cur("price", GBP, UK), "上月"),
    C("公司SKU ED-3001上季度毛利", "fin", "O", where(S_PROFIT, "ed_sku = 'ED-3001'"), "上季度"),
    C("上个月广告费占销售额的比例", "fin"),
    C("上月净利润多少", "fin"),
    C("上个月应收账款", "fin"),
    C("上月毛利超过5万的渠道", "fin"),
    C("上个月平均每单多少钱", "fin"),
    C("上月销售额按卢布算", "fin"),
    # -------------------------------------------- an English-speaking manager
    C("Total revenue for last week?", "en", IO, S_PRICE, "上周"),
    C("Gross profit by department last month", "en", IO, by("dept_name", "gross_profit"), "上月"),
    C("Top 5 channels by revenue in November", "en", IO, top("channel_name", "price", 5), "11月"),
    C("how many orders came in yesterday", "en", IO, S_ORDERS, "昨天"),
    C("UK sales in USD last month", "en", IO, cur("price", USD, UK), "上月"),
    C("MTD sales by platform", "en", IO, by("platform_name"), "本月"),
    C("YTD gross profit", "en", IO, S_PROFIT, "今年"),
    C("units sold per brand, last 30 days", "en", IO, by("brand_name", "order_qty"), "近30天"),
    C("Black Friday sales, US only", "en", IO, where(S_PRICE, US), "黑五"),
    C("orders on Cyber Monday?", "en", IO, S_ORDERS, "网一"),
    C("Thanksgiving week revenue", "en", IO, S_PRICE, "感恩节那周"),
    C("Q3 revenue vs same period last year", "en", IO, S_PRICE, "Q3"),
    C("sales excluding Walmart, last 7 days", "en", IO, where(S_PRICE, "platform_name != 'Walmart'"), "近7天"),
    C("which country had the highest sales last month", "en", IO, top("country_name", "price", 1), "上月"),
    C("ad spend by campaign last week, highest first", "en", "A",
      by("campaign_name", "ad_spend", order=" ORDER BY 2 DESC"), "上周"),
    C("ACOS for Germany in October", "en", "A", ratio(ACOS, condition=DE), "10月"),
    C("current inventory by warehouse", "en", "V", by("warehouse_name", "available_qty"), NOW),
    C("inbound stock for ED-1001", "en", "V", total("inbound_qty", "ed_sku = 'ED-1001'"), NOW),
    C("Christmas Day orders", "en", IO, S_ORDERS, "12-25..12-25"),
    C("US Labor Day sales", "en", IO, S_PRICE, "劳工节"),
    C("H2 gross profit", "en", IO, S_PROFIT, "07-01..12-31"),
    C("sales of 一部 vs 二部 last week", "en", IO, among("dept_name", ["一部", "二部"]), "上周"),
    C("last week's 毛利 by 品牌", "en", IO, by("brand_name", "gross_profit"), "上周"),
    C("上个月的sales按country分", "en", IO, by("country_name"), "上月"),
    C("Q4 GMV by channel", "en", IO, by("channel_name"), "Q4"),
    C("yesterday 订单量 US", "en", IO, where(S_ORDERS, US), "昨天"),
    C("gross margin by platform last quarter", "en", "O", ratio(MARGIN, "platform_name"), "上季度"),
    C("bottom 3 brands by units, last week", "en", IO, top("brand_name", "order_qty", 3, desc=False), "上周"),
    C("revenue in euros for Germany, past 14 days", "en", IO, cur("price", EUR, DE), "近14天"),
    C("daily sales last week", "en", IO, by("date_id"), "上周"),
    C("Japan sales in yen last month", "en", IO, cur("price", JPY, JP), "上月"),
    C("What's our ROAS this month?", "en"),
    C("conversion rate by channel last month", "en"),
    C("whats the AOV for last week", "en"),
    C("return rate last quarter", "en"),
    C("how are we doing", "en"),
    C("France revenue last month", "en"),
    C("revenue next week", "en"),
    # ------------------------------------------------- a boss typing on a phone
    C("昨天卖了多少钱", "boss", IO, S_PRICE, "昨天"),
    C("上周毛利是多少", "boss", IO, S_PROFIT, "上周"),
    C("这个月销售额", "boss", IO, S_PRICE, "本月"),
    C("一部上个月销售额咋样", "boss", IO, where(S_PRICE, "dept_name = '一部'"), "上月"),
    C("二部这周订单", "boss", IO, where(S_ORDERS, "dept_name = '二部'"), "本周"),
    C("德国站上礼拜卖了多少欧", "boss", IO, cur("price", EUR, DE), "上周"),
    C("上周销量前三渠道", "boss", IO, top("channel_name", "order_qty", 3), "上周"),
    C("昨天销受额", "boss", IO, S_PRICE, "昨天"),
    C("上周订单亮", "boss", IO, S_ORDERS, "上周"),
    C("上周广告废多少", "boss", "IOA", win="上周", **ad()),
    C("美西仓库纯还有多少", "boss", "V", total("available_qty", "warehouse_name = '美西FBA仓'"), NOW),
    C("十一黄金周销售额", "boss", IO, S_PRICE, "10-01..10-07"),
    C("中秋那天订单量", "boss", IO, S_ORDERS, "中秋"),
    C("前天毛利", "boss", IO, S_PROFIT, "前天"),
    C("大前天销量多少", "boss", IO, S_QTY, "大前天"),
    C("近3天销售额", "boss", IO, S_PRICE, "近3天"),
    C("tiktok近3天多少单", "boss", IO, where(S_ORDERS, TT), "近3天"),
    C("三部上上周毛利", "boss", IO, where(S_PROFIT, "dept_name = '三部'"), "上上周"),
    C("星遥上月卖了多少件", "boss", IO, where(S_QTY, "brand_name = '星遥'"), "上月"),
    C("柯洛森近7天销售额毛利", "boss", IO, metrics("price", "gross_profit", condition="brand_name = '柯洛森'"), "近7天"),
    C("上个月哪个部门最赚钱", "boss", IO, top("dept_name", "gross_profit", 1), "上月"),
    C("本月到昨天销售额", "boss", IO, S_PRICE, "本月..昨天"),
    C("12月份销量", "boss", IO, S_QTY, "12月"),
    C("元旦到现在卖了多少钱", "boss", IO, S_PRICE, "01-01..今天"),
    C("上月15号销售额", "boss", IO, S_PRICE, "上月15日"),
    C("上周一到周三销售额", "boss", IO, S_PRICE, "上周一..上周三"),
    C("上个月最后三天销量", "boss", IO, S_QTY, "上月末3天"),
    C("上周各平台毛利 高的排前面", "boss", IO, by("platform_name", "gross_profit", order=" ORDER BY 2 DESC"), "上周"),
    C("这阵子生意咋样啊", "boss"),
    C("北岸和星遥上周谁卖得多", "boss", IO, among("brand_name", ["北岸", "星遥"], "order_qty"), "上周"),  # 卖得多: the pieces
    C("上个月卖得最好的", "boss"),
    C("发我下数据", "boss"),
    C("A组上周销售额", "boss"),
    C("1001卖得怎么样", "boss"),
    C("明天销量", "boss"),
    C("下个月目标完成多少了", "boss"),
]

# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on. test_heldout4 fails on an ask outside this list, and on a
# question in it answered on every day: then take it out.
NEEDLESS_ASKS = {}

DAYS4 = FRESH_DAYS


def run(days, folder: str) -> dict:
    return run_set("heldout4_cases", days, folder)


if __name__ == "__main__":
    main("heldout4_cases", DAYS4)
