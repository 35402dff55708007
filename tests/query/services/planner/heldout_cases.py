"""Questions as sellers and their agents type them, written apart from the
planner's code: everyday metric words, place words, glue and politeness,
groupings, rankings, comparisons, currencies, values without their label,
English, holidays and other time words, and questions that can only be
asked back. Each answerable one has its SQL over the sample database, in
journey_cases' conventions (tables I, O, V, A; {t}, {d}, {w}, {e}; windows
from journey_cases.window); a case without SQL must come back asked.

Run as a script, it reports right / asked / wrong and the needless asks
(asked, though the case has SQL) of this set, the journey table and the
ownership table at several reference days, each in its own faked clock:

    python3 heldout_cases.py            # every table, the default days
    python3 heldout_cases.py -v         # and every needless ask and wrong answer of this set
    python3 heldout_cases.py 2027-03-01 # other days
"""
import collections
import datetime
import sys
import tempfile

import journey_cases as jc
from journey_cases import C, EUR, GBP, JPY, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by


def where(total: str, condition: str) -> str:
    """A total of the journey's kind, filtered further."""
    return total.replace("{w}", "{w} AND " + condition)


def top(dim, metric, n, desc=True, condition=""):
    return by(dim, metric, where=f" AND {condition}" if condition else "",
              order=" ORDER BY 2 DESC" if desc else " ORDER BY 2 ASC", limit=f" LIMIT {n}")


def cross(dims, metric="price", condition=""):
    cols = ", ".join(dims)
    extra = f" AND {condition}" if condition else ""
    return f"SELECT {cols}, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra} GROUP BY {cols}"


def total(metric, condition="", snapshot=False):
    days = "date_id = '{e}'" if snapshot else "{w}"
    extra = f" AND {condition}" if condition else ""
    return f"SELECT SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND {days}{extra}"


def in_currency(metric, rate, dim=None):
    if dim:
        return f"SELECT {dim}, SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY {dim}"
    return f"SELECT SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}"


# The SQL helpers of the later sets, written from the question: a set's
# datasets, its countries, conditions, ad spend, ratios, several metrics,
# named values, snapshot days and a currency.
IO = "IO"
US, DE, JP, UK, CA = ("country_name = '美国'", "country_name = '德国'", "country_name = '日本'",
                      "country_name = '英国'", "country_name = '加拿大'")


def cond(*conditions):
    return "".join(f" AND {c}" for c in conditions)


def ad(condition="", dim=None):
    """Ad spend as each dataset names it: 广告费 on I and O, 广告花费 on A."""
    if dim:
        return dict(sql=by(dim, "advertising_fee", where=cond(condition) if condition else ""),
                    A=by(dim, "ad_spend", where=cond(condition) if condition else ""))
    return dict(sql=total("advertising_fee", condition), A=total("ad_spend", condition))


def ratio(expr, dim=None, condition="", snapshot=False):
    """A computed metric (one of heldout_cases' expressions), overall or by dim."""
    days = "date_id = '{e}'" if snapshot else "{w}"
    extra = cond(condition) if condition else ""
    if dim:
        return f"SELECT {dim}, {expr} FROM {{t}} WHERE {{d}} AND {days}{extra} GROUP BY {dim}"
    return f"SELECT {expr} FROM {{t}} WHERE {{d}} AND {days}{extra}"


def metrics(*names, condition=""):
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    return f"SELECT {cols} FROM {{t}} WHERE {{d}} AND {{w}}{cond(condition) if condition else ''}"


def among(dim, values, metric="price"):
    """One row for each named value of dim."""
    listed = ", ".join(f"'{v}'" for v in values)
    return by(dim, metric, where=f" AND {dim} IN ({listed})")


def snap(metric, dim=None, condition="", order="", limit=""):
    """A snapshot metric on the window's last day, overall or by dim."""
    extra = cond(condition) if condition else ""
    if dim:
        return (f"SELECT {dim}, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{extra}"
                f" GROUP BY {dim}{order}{limit}")
    return f"SELECT SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}'{extra}"


def in_cur(metric, rate, dim=None, condition=""):
    extra = cond(condition) if condition else ""
    if dim:
        return (f"SELECT {dim}, SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"
                f" GROUP BY {dim}")
    return f"SELECT SUM({metric} / {rate}) AS {metric} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


AMAZON = "platform_name IN ('Amazon-SC', 'Amazon-VC')"
TURNOVER = "ROUND(1.0 * SUM(available_qty) / NULLIF(1.0 * SUM(sales_qty_30d) / 30, 0), 2) AS turnover_days"
ACOS = "ROUND(1.0 * SUM(ad_spend) / NULLIF(1.0 * SUM(ad_sales), 0), 4) AS acos"
CPC = "ROUND(1.0 * SUM(ad_spend) / NULLIF(1.0 * SUM(clicks), 0), 2) AS cpc"
MARGIN = "ROUND(1.0 * SUM(gross_profit) / NULLIF(1.0 * SUM(price), 0), 4) AS gross_margin"
AD_FEE = dict(sql=total("advertising_fee"), A=total("ad_spend"))

CASES = [
    # ---- glue, politeness and the audience around a clear question
    C("麻烦把上周各国家的销售额列出来", "glue", "IO", by("country_name"), "上周"),
    C("老板要看上个月各部门的毛利，帮忙拉一下", "glue", "IO", by("dept_name", "gross_profit"), "上月"),
    C("上周的销量给我看看就行", "glue", "IO", S_QTY, "上周"),
    C("帮我查下昨天的订单量，谢谢", "glue", "IO", S_ORDERS, "昨天"),
    C("给老板出一份上个月各品牌的销售额", "glue", "IO", by("brand_name"), "上月"),
    C("能不能看下近7天各平台的销量", "glue", "IO", by("platform_name", "order_qty"), "近7天"),
    C("我想知道上个月毛利多少", "glue", "IO", S_PROFIT, "上月"),
    C("查询一下上周的销售额数据", "glue", "IO", S_PRICE, "上周"),
    C("上周销售额是多少啊", "glue", "IO", S_PRICE, "上周"),
    C("辛苦统计下近14天各渠道的订单量", "glue", "IO", by("channel_name", "orders"), "近14天"),
    C("把上个月的销量和毛利一起拉出来给我", "glue", "IO",
      "SELECT SUM(order_qty) AS order_qty, SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}", "上月"),
    C("上周各销售小组的销售额，做周报用", "glue", "IO", by("team_name"), "上周"),
    C("快速看一眼昨天的销售额", "glue", "IO", S_PRICE, "昨天"),
    C("上个月各国家销售额帮我排个序，从高到低", "glue", "IO", by("country_name", order=" ORDER BY 2 DESC"), "上月"),

    # ---- the words sellers use for the metrics
    C("昨天卖了多少件", "metric", "IO", S_QTY, "昨天"),
    C("上周一共卖了多少钱", "metric", "IO", S_PRICE, "上周"),
    C("上个月出了多少单", "metric", "IO", S_ORDERS, "上月"),
    C("近7天卖了多少单", "metric", "IO", S_ORDERS, "近7天"),
    C("上个月的业绩怎么样，给个数", "metric", "IO", S_PRICE, "上月"),
    C("本月各部门的业绩", "metric", "IO", by("dept_name"), "本月"),
    C("上个月赚了多少钱", "metric", "IO", S_PROFIT, "上月"),
    C("上周各品牌赚了多少", "metric", "IO", by("brand_name", "gross_profit"), "上周"),
    C("上个月广告投了多少钱", "metric", "IO", **AD_FEE, win="上月"),
    C("上周广告曝光有多少", "metric", "A", total("impressions"), "上周"),
    C("近7天广告点击了多少次", "metric", "A", total("clicks"), "近7天"),
    C("上个月的营收", "metric", "IO", S_PRICE, "上月"),
    C("上周的成交额", "metric", "IO", S_PRICE, "上周"),
    C("近30天各国家卖出去多少件", "metric", "IO", by("country_name", "order_qty"), "近30天"),
    C("上周每个渠道接了多少单", "metric", "IO", by("channel_name", "orders"), "上周"),

    # ---- place words: a country's marketplace, a platform's shop
    C("近14天德国站的销售额", "place", "IO", where(S_PRICE, "country_name = '德国'"), "近14天"),
    C("上周日本站卖了多少件", "place", "IO", where(S_QTY, "country_name = '日本'"), "上周"),
    C("美国那边上个月的订单量", "place", "IO", where(S_ORDERS, "country_name = '美国'"), "上月"),
    C("上个月TikTok上的销量", "place", "IO", where(S_QTY, "platform_name = 'TikTok'"), "上月"),
    C("德国站上个月的毛利", "place", "IO", where(S_PROFIT, "country_name = '德国'"), "上月"),
    C("加拿大站近14天的销量", "place", "IO", where(S_QTY, "country_name = '加拿大'"), "近14天"),
    C("英国站上周各渠道的销售额", "place", "IO", by("channel_name", where=" AND country_name = '英国'"), "上周"),
    C("上个月在沃尔玛上卖了多少钱", "place", "IO", where(S_PRICE, "platform_name = 'Walmart'"), "上月"),
    C("亚马逊上个月各国家的销量", "place", "IO", by("country_name", "order_qty", where=f" AND {AMAZON}"), "上月"),
    C("上个月TikTok上投了多少广告费", "place", "IO", where(total("advertising_fee"), "platform_name = 'TikTok'"),
      "上月"),

    # ---- groupings and cross groupings
    C("上个月各部门各国家的销售额", "group", "IO", cross(["dept_name", "country_name"]), "上月"),
    C("按平台和品牌交叉看上周的销量", "group", "IO", cross(["platform_name", "brand_name"], "order_qty"), "上周"),
    C("上周分部门分平台的毛利", "group", "IO", cross(["dept_name", "platform_name"], "gross_profit"), "上周"),
    C("近30天各国家每周的销量", "group", "IO", cross(["week_id", "country_name"], "order_qty"), "近30天"),
    C("上个月各销售小组各品牌的订单量", "group", "IO", cross(["team_name", "brand_name"], "orders"), "上月"),
    C("上个月按国家拆分一下销售额", "group", "IO", by("country_name"), "上月"),
    C("上周销售额按品牌分一下", "group", "IO", by("brand_name"), "上周"),
    C("上周每个开发卖了多少件", "group", "O", by("develop_username", "order_qty"), "上周"),
    C("上个月每个销售人员出了多少单", "group", "O", by("team_username", "orders"), "上月"),
    C("上个月各币种的原币销售额是多少", "group", "O", by("currency", "price_original"), "上月"),
    C("上个月各渠道的毛利率", "group", "O",
      f"SELECT channel_name, {MARGIN} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY channel_name", "上月"),
    C("近30天每天的订单量", "group", "IO",
      "SELECT date_id, SUM(orders) AS orders FROM {t} WHERE {d} AND {w} GROUP BY date_id ORDER BY 1", "近30天"),
    C("今年每个月各平台的销售额", "group", "IO", cross(["month_id", "platform_name"]), "今年"),

    # ---- order and top N
    C("上周销量前3的品牌", "top", "IO", top("brand_name", "order_qty", 3), "上周"),
    C("上个月销售额排名后两位的渠道", "top", "IO", top("channel_name", "price", 2, desc=False), "上月"),
    C("近30天毛利top5的渠道SKU", "top", "IO", top("sell_sku", "gross_profit", 5), "近30天"),
    C("上个月销售额最高的部门", "top", "IO", top("dept_name", "price", 1), "上月"),
    C("各国家上周的销售额从低到高排", "top", "IO", by("country_name", order=" ORDER BY 2 ASC"), "上周"),
    C("上周订单量排前十的渠道SKU", "top", "IO", top("sell_sku", "orders", 10), "上周"),
    C("取上个月销售额前三的平台", "top", "IO", top("platform_name", "price", 3), "上月"),
    C("上个月毛利最高的5个渠道SKU", "top", "IO", top("sell_sku", "gross_profit", 5), "上月"),
    C("近7天销量最少的国家", "top", "IO", top("country_name", "order_qty", 1, desc=False), "近7天"),
    C("上个月销量前3的公司SKU", "top", "O", top("ed_sku", "order_qty", 3), "上月"),
    C("上个月各销售的销售额排名", "top", "O", by("team_username", order=" ORDER BY 2 DESC"), "上月"),

    # ---- comparisons: the window is the current period, values compared are one row each
    C("上周销售额环比上上周", "compare", "IO", S_PRICE, "上周"),
    C("上个月各国家销量同比", "compare", "IO", by("country_name", "order_qty"), "上月"),
    C("本月销售额和上个月比怎么样", "compare", "IO", S_PRICE, "本月"),
    C("二部和三部上个月的销量对比", "compare", "IO",
      by("dept_name", "order_qty", where=" AND dept_name IN ('二部', '三部')"), "上月"),
    C("美国和英国上周的销售额比一比", "compare", "IO",
      by("country_name", where=" AND country_name IN ('美国', '英国')"), "上周"),
    C("上个月毛利环比增长了多少", "compare", "IO", S_PROFIT, "上月"),
    C("张伟和李娜上个月的业绩对比", "compare", "O",
      by("team_username", where=" AND team_username IN ('张伟', '李娜')"), "上月"),
    C("上周订单量环比变化", "compare", "IO", S_ORDERS, "上周"),
    C("柯洛森和星遥上个月销量对比一下", "compare", "IO",
      by("brand_name", "order_qty", where=" AND brand_name IN ('柯洛森', '星遥')"), "上月"),

    # ---- currencies
    C("以人民币计上个月各国家的销售额", "currency", "IO", by("country_name"), "上月"),
    C("上周的毛利折合美元", "currency", "IO", in_currency("gross_profit", USD), "上周"),
    C("上个月销售额换算成日元", "currency", "IO", in_currency("price", JPY), "上月"),
    C("近7天各平台的销售额，美元口径", "currency", "IO", in_currency("price", USD, "platform_name"), "近7天"),
    C("上个月广告费折合欧元", "currency", "IO", in_currency("advertising_fee", EUR), "上月",
      A=in_currency("ad_spend", EUR)),
    C("上周各国家的销售额用英镑显示", "currency", "IO", in_currency("price", GBP, "country_name"), "上周"),
    C("上周销售额分别用美元和欧元看", "currency", "IO",
      "SELECT SUM(price / {rate}) AS price FROM {t} WHERE {d} AND {w}", "上周"),
    C("上个月的销售额用卢布显示", "currency"),

    # ---- values named without their field
    C("ED-3001上个月卖了多少件", "value", "O", where(S_QTY, "ed_sku = 'ED-3001'"), "上月"),
    C("HX-US-02-1001近30天的销量", "value", "IO", where(S_QTY, "sell_sku = 'HX-US-02-1001'"), "近30天"),
    C("SP-露营灯-品牌上个月的广告花费", "value", "A", where(total("ad_spend"), "campaign_name = 'SP-露营灯-品牌'"),
      "上月"),
    C("张伟上个月的业绩", "value", "O", where(S_PRICE, "team_username = '张伟'"), "上月"),
    C("李娜和刘洋各自上个月的销售额", "value", "O",
      by("team_username", where=" AND team_username IN ('李娜', '刘洋')"), "上月"),
    C("赵强开发的产品上个月卖了多少件", "value", "O", where(S_QTY, "develop_username = '赵强'"), "上月"),
    C("柯洛森近14天卖了多少钱", "value", "IO", where(S_PRICE, "brand_name = '柯洛森'"), "近14天"),
    C("B04JB1T2E5上周的点击量", "value", "A", where(total("clicks"), "asin = 'B04JB1T2E5'"), "上周"),
    C("美西FBA仓现在的可售库存", "value", "V", where(total("available_qty"), "warehouse_name = '美西FBA仓'"),
      "当前快照"),
    C("HX-JP-01上个月的毛利", "value", "IO", where(S_PROFIT, "channel_name = 'HX-JP-01'"), "上月"),
    C("一部-B组上周的订单量", "value", "IO", where(S_ORDERS, "team_name = '一部-B组'"), "上周"),
    C("Temu上个月的销售额", "value", "IO", where(S_PRICE, "platform_name = 'Temu'"), "上月"),
    C("Amazon-VC近30天的销量", "value", "IO", where(S_QTY, "platform_name = 'Amazon-VC'"), "近30天"),
    C("ED-1002和ED-2001上个月各卖了多少件", "value", "O",
      by("ed_sku", "order_qty", where=" AND ed_sku IN ('ED-1002', 'ED-2001')"), "上月"),
    C("王芳上周各品牌的销售额", "value", "O", by("brand_name", where=" AND team_username = '王芳'"), "上周"),

    # ---- English
    C("revenue by platform last month", "english", "IO", by("platform_name"), "上月"),
    C("top 5 channels by sales last week", "english", "IO", top("channel_name", "price", 5), "上周"),
    C("orders yesterday", "english", "IO", S_ORDERS, "昨天"),
    C("units sold last month by brand", "english", "IO", by("brand_name", "order_qty"), "上月"),
    C("gross profit last week", "english", "IO", S_PROFIT, "上周"),
    C("ad spend by campaign last week", "english", "A", by("campaign_name", "ad_spend"), "上周"),
    C("last 7 days sales by country", "english", "IO", by("country_name"), "近7天"),
    C("top 3 brands by gross profit last month", "english", "IO", top("brand_name", "gross_profit", 3), "上月"),
    C("clicks by country last week", "english", "A", by("country_name", "clicks"), "上周"),
    C("last month revenue in USD", "english", "IO", in_currency("price", USD), "上月"),
    C("what were last week's sales in the US", "english", "IO", where(S_PRICE, "country_name = '美国'"), "上周"),
    C("last month return rate by country", "english"),

    # ---- superlatives without a metric: 卖得好 is by sales, 赚钱 by gross profit
    C("上个月哪个国家卖得最好", "superlative", "IO", top("country_name", "price", 1), "上月"),
    C("上周卖得最好的渠道SKU", "superlative", "IO", top("sell_sku", "price", 1), "上周"),
    C("上个月卖得最差的品牌", "superlative", "IO", top("brand_name", "price", 1, desc=False), "上月"),
    C("上周哪个部门最赚钱", "superlative", "IO", top("dept_name", "gross_profit", 1), "上周"),
    C("上周哪个销售卖得最好", "superlative", "O", top("team_username", "price", 1), "上周"),
    C("上个月哪个平台最赚钱", "superlative", "IO", top("platform_name", "gross_profit", 1), "上月"),
    C("上个月销量和销售额最高的品牌", "superlative"),  # two metrics, no order between them

    # ---- snapshot metrics: the latest snapshot when no time is named
    C("各仓库的可售库存", "snapshot", "V", by("warehouse_name", "available_qty"), "当前快照"),
    C("可售库存还有多少", "snapshot", "V", total("available_qty"), "当前快照"),
    C("各国家的在途库存", "snapshot", "V", by("country_name", "inbound_qty"), "当前快照"),
    C("物控编码PMC-20的在途库存", "snapshot", "V", where(total("inbound_qty"), "pmc_code = 'PMC-20'"), "当前快照"),
    C("各公司SKU现在的可售库存", "snapshot", "V", by("ed_sku", "available_qty"), "当前快照"),
    C("各国家的库存周转天数", "snapshot", "V",
      f"SELECT country_name, {TURNOVER} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY country_name", "当前快照"),
    C("上周末的可售库存", "snapshot", "V", total("available_qty", snapshot=True), "上周末"),
    C("上个月末各仓库的在途库存", "snapshot", "V",
      "SELECT warehouse_name, SUM(inbound_qty) AS inbound_qty FROM {t} WHERE {d} AND date_id = '{e}'"
      " GROUP BY warehouse_name", "上月"),

    # ---- holidays and shopping days: that day of the latest one begun
    C("双11的销售额", "holiday", "IO", S_PRICE, "11-11..11-11"),
    C("双十一当天各平台的销量", "holiday", "IO", by("platform_name", "order_qty"), "11-11..11-11"),
    C("黑五那天的销售额", "holiday", "IO", S_PRICE, "黑五"),
    C("黑五到网一的订单量", "holiday", "IO", S_ORDERS, "黑五..网一"),
    C("网一的销量", "holiday", "IO", S_QTY, "网一"),
    C("圣诞节的销量", "holiday", "IO", S_QTY, "12-25..12-25"),
    C("双十二各国家的销售额", "holiday", "IO", by("country_name"), "12-12..12-12"),
    C("元旦的销售额", "holiday", "IO", S_PRICE, "01-01..01-01"),
    C("中秋节的销量", "holiday", "IO", S_QTY, "中秋"),
    C("国庆期间的销售额", "holiday", "IO", S_PRICE, "10-01..10-07"),

    # ---- other time words
    C("近一年的销售额", "time", "IO", S_PRICE, "近365天"),
    C("去年全年的销量", "time", "IO", S_QTY, "去年"),
    C("年初到现在的毛利", "time", "IO", S_PROFIT, "今年"),
    C("截至昨天本月的销售额", "time", "IO", S_PRICE, "本月..昨天"),
    C("12月第一周的销售额", "time", "IO", S_PRICE, "12-01..12-07"),
    C("上个月最后三天的销量", "time", "IO", S_QTY, "上月末3天"),
    C("去年11月到今年2月的销售额", "time", "IO", S_PRICE, "去年11月..今年2月"),
    C("11月到1月的销量", "time", "IO", S_QTY, "11月..1月"),
    C("昨儿的销售额", "time", "IO", S_PRICE, "昨天"),
    C("上上个月的销售额", "time", "IO", S_PRICE, "上上月"),
    C("上礼拜五的订单量", "time", "IO", S_ORDERS, "上周五"),
    C("这个月的销量", "time", "IO", S_QTY, "本月"),
    C("11月下旬各国家的销售额", "time", "IO", by("country_name"), "11月下旬"),
    C("上个季度各部门的毛利", "time", "IO", by("dept_name", "gross_profit"), "上季度"),

    # ---- advertising
    C("上个月各广告活动的曝光和点击", "ads", "A",
      "SELECT campaign_name, SUM(impressions) AS impressions, SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}"
      " GROUP BY campaign_name", "上月"),
    C("上个月ACOS最高的3个广告活动", "ads", "A",
      f"SELECT campaign_name, {ACOS} FROM {{t}} WHERE {{d}} AND {{w}} GROUP BY campaign_name ORDER BY 2 DESC LIMIT 3",
      "上月"),
    C("近7天各ASIN的广告销售额", "ads", "A", by("asin", "ad_sales"), "近7天"),
    C("上周的CPC是多少", "ads", "A", f"SELECT {CPC} FROM {{t}} WHERE {{d}} AND {{w}}", "上周"),
    C("上个月各国家的广告订单量", "ads", "A", by("country_name", "ad_orders"), "上月"),
    C("上周各广告组的曝光量", "ads", "A", by("ad_group_name", "impressions"), "上周"),
    C("上个月美国站的ACOS", "ads", "A", f"SELECT {ACOS} FROM {{t}} WHERE {{d}} AND {{w}} AND country_name = '美国'",
      "上月"),

    # ---- exclusions
    C("除了Walmart以外其他平台上个月的销量", "exclude", "IO", where(S_QTY, "platform_name != 'Walmart'"), "上月"),
    C("非亚马逊平台上个月的销售额", "exclude", "IO", where(S_PRICE, f"NOT {AMAZON}"), "上月"),
    C("剔除十二部之后上周各部门的销量", "exclude", "IO",
      by("dept_name", "order_qty", where=" AND dept_name != '十二部'"), "上周"),
    C("上个月不算美国的毛利", "exclude", "IO", where(S_PROFIT, "country_name != '美国'"), "上月"),

    # ---- counts that restate what the question holds
    C("美国和德国两个国家上周一共卖了多少件", "restate", "IO",
      where(S_QTY, "country_name IN ('美国', '德国')"), "上周"),
    C("上个月的销量、毛利和销售额这三个数", "restate", "IO",
      "SELECT SUM(order_qty) AS order_qty, SUM(gross_profit) AS gross_profit, SUM(price) AS price"
      " FROM {t} WHERE {d} AND {w}", "上月"),
    C("上个月销售额排名前3的几个品牌", "restate", "IO", top("brand_name", "price", 3), "上月"),
    C("昨天一天的订单量", "restate", "IO", S_ORDERS, "昨天"),

    # ---- asked back: values no field holds
    C("上个月Shopee的销售额", "ask-value"),
    C("近7天巴西站的销量", "ask-value"),
    C("上周法国的销售额", "ask-value"),
    C("上个月Baseus品牌卖了多少件", "ask-value"),
    C("上周渠道HX-FR-01的销量", "ask-value"),
    C("王五上个月的业绩", "ask-value"),
    # metrics no dataset has
    C("上周的转化率", "ask-metric"),
    C("上个月的客单价", "ask-metric"),
    C("近30天的净利润", "ask-metric"),
    C("上周店铺的访客数", "ask-metric"),
    C("上个月的退款金额", "ask-metric"),
    C("上周Temu的ACOS", "ask-metric"),
    C("上周SB广告的花费", "ask-metric"),
    # conditions on an aggregated metric
    C("上个月销售额超过35万的渠道", "ask-condition"),
    C("上周销量大于500的品牌", "ask-condition"),
    C("近30天毛利低于1万的国家", "ask-condition"),
    C("上个月ACOS高于30%的广告活动", "ask-condition"),
    # groupings no field serves
    C("按店铺看上周销量", "group", "IO", by("channel_name", "order_qty"), "上周"),  # the channels are stores
    C("上个月按类目统计销售额", "ask-group"),
    C("按客户统计上周的订单量", "ask-group"),
    C("近3年每年的销售额", "ask-group"),
    # no metric at all, or a figure nobody holds
    C("上周整体情况怎么样", "ask-vague"),
    C("最近生意怎么样", "ask-vague"),
    C("帮我分析一下上个月的数据", "ask-vague"),
    C("上个月各部门表现如何", "ask-vague"),
    C("预测一下下个月的销售额", "ask-vague"),
]


# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on. test_heldout fails on an ask outside this list, and on a
# question in it answered on every day: then take it out.
NEEDLESS_ASKS = {
    "截至昨天本月的销售额": "on the first day of a month (every listed day) no day of the month comes before today",
}

DAYS = [datetime.date(2027, 1, 1), datetime.date(2026, 10, 1), datetime.date(2026, 12, 1), None,
        datetime.date(2028, 2, 29)]  # None: the real day


def clear(case) -> bool:
    """A question the catalogue answers as asked: it has SQL."""
    return case.sql is not None or bool(case.per_table)


def tally(verdicts) -> dict:
    """Counts of one table at one day; needless asks and the percentages are of the clear questions."""
    cases = [(jc.question_of(i), getattr(i, "case", i), v) for i, v, _ in verdicts]
    judged = [(c, v) for _, c, v in cases if v != jc.UNJUDGED]
    n_clear = sum(clear(c) for c, _ in judged)
    counts = collections.Counter(v for _, v in judged)
    needless = sum(jc.needless(c, v) for c, v in judged)
    pct = lambda n: f"{100.0 * n / n_clear:.1f}%" if n_clear else "-"
    return {"questions": len(cases), "unjudged": len(cases) - len(judged), "clear": n_clear,
            "right": counts[jc.RIGHT], "asked": counts[jc.ASKED],
            "wrong": counts[jc.WRONG] + counts[jc.CRASH] + counts[jc.EMPTY],
            "needless": needless, "right%": pct(counts[jc.RIGHT]), "needless%": pct(needless)}


def report(days, folder: str) -> dict:
    """{(table, day): verdicts} for this set, the journey table and the ownership table."""
    today = jc.beijing_today()
    chosen = [d or today for d in days]
    out = {}
    for source in ("heldout_cases", "journey_cases", "ownership_cases"):
        for day, verdicts in jc.run_at(chosen, f"{folder}/{source}", source=source).items():
            out[(source, day)] = verdicts
    return out


def print_report(runs: dict, detailed_source: str, verbose: bool) -> None:
    """The counts of every (table, day) of runs, and with verbose every
    needless ask and wrong answer of detailed_source's table."""
    print(f"{'table':16} {'day':10} {'qs':>4} {'unjdg':>5} {'clear':>5} {'right':>5} {'asked':>5} {'wrong':>5}"
          f" {'needless':>8} {'right%':>7} {'needless%':>9}")
    for (source, day), verdicts in runs.items():
        t = tally(verdicts)
        print(f"{source:16} {day!s:10} {t['questions']:>4} {t['unjudged']:>5} {t['clear']:>5} {t['right']:>5}"
              f" {t['asked']:>5} {t['wrong']:>5} {t['needless']:>8} {t['right%']:>7} {t['needless%']:>9}")
    if not verbose:
        return
    for (source, day), verdicts in runs.items():
        if source != detailed_source:
            continue
        print(f"== {day}")
        for item, verdict, detail in verdicts:
            case = getattr(item, "case", item)
            if verdict in (jc.WRONG, jc.CRASH, jc.EMPTY) or jc.needless(case, verdict):
                label = "needless" if verdict == jc.ASKED else verdict
                print(f"{label:8} [{case.kind}] {case.question}  {detail[:220]}")


# The days the fresh sets are judged at: a Sunday, the real day (a Monday),
# the day after Thanksgiving, the day after New Year's Day, a leap day.
FRESH_DAYS = [datetime.date(2026, 12, 27), datetime.date(2026, 12, 28), datetime.date(2026, 11, 27),
              datetime.date(2027, 1, 2), datetime.date(2028, 2, 29)]


def run_set(source: str, days, folder: str) -> dict:
    """The verdicts of one held-out set's module at each of days (None: the real day)."""
    today = jc.beijing_today()
    return jc.run_at([d or today for d in days], folder, source=source)


def main(source: str, days, half_b=frozenset()) -> None:
    """The report of one held-out set at the days the command line gives
    (its own days without any), `-v` listing every needless ask and wrong answer;
    with the questions of a half B, each half's counts beside the set's."""
    picked = [datetime.date.fromisoformat(a) for a in sys.argv[1:] if a[:1].isdigit()] or days
    with tempfile.TemporaryDirectory() as tmp:
        runs = {(source, day): verdicts for day, verdicts in run_set(source, picked, tmp).items()}
    if half_b:
        for (_, day), verdicts in list(runs.items()):
            runs[("half A", day)] = [r for r in verdicts if r[0].question not in half_b]
            runs[("half B", day)] = [r for r in verdicts if r[0].question in half_b]
    print_report(runs, source, "-v" in sys.argv)


if __name__ == "__main__":
    picked = [datetime.date.fromisoformat(a) for a in sys.argv[1:] if a[:1].isdigit()] or DAYS
    with tempfile.TemporaryDirectory() as tmp:
        print_report(report(picked, tmp), "heldout_cases", "-v" in sys.argv)
