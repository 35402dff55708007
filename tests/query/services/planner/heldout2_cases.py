"""A second set of questions as cross-border sellers and their agents type
them, written apart from the planner's code and from the other tables: the
same four datasets, other wordings. Each answerable question has its SQL
over the sample database in journey_cases' conventions (tables I, O, V, A;
{t}, {d}, {w}, {e}; windows from journey_cases.window, holidays as a
dated MM-DD..MM-DD span); a question without SQL must come back asked.

    python3 heldout2_cases.py            # the table at the default days
    python3 heldout2_cases.py -v         # and every needless ask and wrong answer
"""

from heldout_cases import ACOS, AMAZON, CPC, DAYS, MARGIN, TURNOVER, cross, main, run_set, top, total, where
from journey_cases import C, EUR, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, USD, by

IO = "IO"


def ad(condition="", dim=None):
    """Ad spend as each dataset names it: 广告费 on I and O, 广告花费 on A."""
    if dim:
        extra = f" AND {condition}" if condition else ""
        return dict(sql=by(dim, "advertising_fee", where=extra), A=by(dim, "ad_spend", where=extra))
    return dict(sql=total("advertising_fee", condition), A=total("ad_spend", condition))


def ratio(expr, dim=None, condition=""):
    """A computed metric (one of heldout_cases' expressions), overall or by dim."""
    extra = f" AND {condition}" if condition else ""
    if dim:
        return f"SELECT {dim}, {expr} FROM {{t}} WHERE {{d}} AND {{w}}{extra} GROUP BY {dim}"
    return f"SELECT {expr} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def metrics(*names, condition=""):
    cols = ", ".join(f"SUM({n}) AS {n}" for n in names)
    extra = f" AND {condition}" if condition else ""
    return f"SELECT {cols} FROM {{t}} WHERE {{d}} AND {{w}}{extra}"


def among(dim, values, metric="price"):
    """One row for each named value of dim: a comparison or 各自."""
    listed = ", ".join(f"'{v}'" for v in values)
    return by(dim, metric, where=f" AND {dim} IN ({listed})")


AVAILABLE = total("available_qty")
INBOUND = total("inbound_qty")
US, JP, DE = "country_name = '美国'", "country_name = '日本'", "country_name = '德国'"

CASES = [
    # everyday metric words
    C("近7天卖了几件货", "metric", IO, S_QTY, "近7天"),
    C("上周一共出了多少单啊", "metric", IO, S_ORDERS, "上周"),
    C("这个月到目前业绩多少", "metric", IO, S_PRICE, "本月"),
    C("上个月我们赚了多少钱", "metric", IO, S_PROFIT, "上月"),
    C("近30天营业额是多少", "metric", IO, S_PRICE, "近30天"),
    C("昨天成交了多少单", "metric", IO, S_ORDERS, "昨天"),
    C("上个月广告一共投了多少", "metric", "IOA", win="上月", **ad()),
    C("近14天广告曝光有多少", "metric", "A", total("impressions"), "近14天"),
    C("上周广告点击一共多少次", "metric", "A", total("clicks"), "上周"),
    C("上个月广告带来的销售额", "metric", "A", total("ad_sales"), "上月"),
    C("近30天广告出了多少单", "metric", "A", total("ad_orders"), "近30天"),
    C("上个月的毛利率是多少", "metric", "O", ratio(MARGIN), "上月"),
    C("上周的ACOS", "metric", "A", ratio(ACOS), "上周"),
    C("近30天平均点击成本多少", "metric", "A", ratio(CPC), "近30天"),
    # place words
    C("美国站近7天的销量", "place", IO, where(S_QTY, US), "近7天"),
    C("日本那边上个月卖了多少钱", "place", IO, where(S_PRICE, JP), "上月"),
    C("TikTok上近30天的订单量", "place", IO, where(S_ORDERS, "platform_name = 'TikTok'"), "近30天"),
    C("加拿大站上周毛利多少", "place", IO, where(S_PROFIT, "country_name = '加拿大'"), "上周"),
    C("德国站上个月广告花了多少", "place", "IOA", win="上月", **ad(DE)),
    C("Walmart平台本季度的销售额", "place", IO, where(S_PRICE, "platform_name = 'Walmart'"), "本季度"),
    # glue, politeness, audience
    C("麻烦帮我查一下上周英国的销售额，谢谢", "glue", IO, where(S_PRICE, "country_name = '英国'"), "上周"),
    C("老板要看，把近30天各部门的毛利拉一下", "glue", IO, by("dept_name", "gross_profit"), "近30天"),
    C("给我看看上个月各品牌的销量就行", "glue", IO, by("brand_name", "order_qty"), "上月"),
    C("请问一下昨天的订单量是多少呢", "glue", IO, S_ORDERS, "昨天"),
    C("帮忙统计下本月各平台卖了多少钱，开会用", "glue", IO, by("platform_name"), "本月"),
    C("能不能帮我看下近7天一部的销量", "glue", IO, where(S_QTY, "dept_name = '一部'"), "近7天"),
    # groupings and cross groupings
    C("近30天分国家看销售额", "group", IO, by("country_name"), "近30天"),
    C("上个月按部门和平台交叉看一下毛利", "group", IO, cross(["dept_name", "platform_name"], "gross_profit"), "上月"),
    C("上周每个销售小组出了多少单", "group", IO, by("team_name", "orders"), "上周"),
    C("近7天各渠道各国家的销量", "group", IO, cross(["channel_name", "country_name"], "order_qty"), "近7天"),
    C("上个月每个广告活动花了多少", "group", "A", by("campaign_name", "ad_spend"), "上月"),
    C("近14天各广告组的点击量", "group", "A", by("ad_group_name", "clicks"), "近14天"),
    C("本月各开发负责的产品销售额", "group", "O", by("develop_username"), "本月"),
    C("上个月每个销售的业绩", "group", "O", by("team_username"), "上月"),
    C("近30天按币种拆分销售额", "group", "O", by("currency"), "近30天"),
    C("上周按周看销量", "group", IO, by("week_id", "order_qty"), "上周"),
    C("今年以来每个月的销售额", "group", IO, by("month_id"), "今年"),
    # order and top N
    C("近30天销售额前5的渠道SKU", "top", IO, top("sell_sku", "price", 5), "近30天"),
    C("上个月销量排前三的国家", "top", IO, top("country_name", "order_qty", 3), "上月"),
    C("近7天按毛利从高到低排一下各品牌", "top", IO, by("brand_name", "gross_profit", order=" ORDER BY 2 DESC"), "近7天"),
    C("上周花费最少的3个广告活动", "top", "A", top("campaign_name", "ad_spend", 3, desc=False), "上周"),
    C("本月订单量倒数两个的平台", "top", IO, top("platform_name", "orders", 2, desc=False), "本月"),
    C("上个月点击最多的10个ASIN", "top", "A", top("asin", "clicks", 10), "上月"),
    # superlatives without a metric
    C("上个月卖得最好的是哪个国家", "super", IO, top("country_name", "price", 1), "上月"),
    C("近30天哪个品牌卖得最差", "super", IO, top("brand_name", "price", 1, desc=False), "近30天"),
    C("上周卖得最火的渠道", "super", IO, top("channel_name", "price", 1), "上周"),
    C("近30天最赚钱的部门", "super", IO, top("dept_name", "gross_profit", 1), "近30天"),
    # comparisons of named values
    C("二部和三部上个月的销售额对比一下", "cmp", IO, among("dept_name", ["二部", "三部"]), "上月"),
    C("美国和德国近30天的销量比一比", "cmp", IO, among("country_name", ["美国", "德国"], "order_qty"), "近30天"),
    C("Temu跟TikTok上周谁的毛利高", "cmp", IO, among("platform_name", ["Temu", "TikTok"], "gross_profit"), "上周"),
    C("北岸和星遥这两个品牌本月订单量", "cmp", IO, among("brand_name", ["北岸", "星遥"], "orders"), "本月"),
    # values named without their label
    C("张伟上个月的业绩怎么样", "value", "O", where(S_PRICE, "team_username = '张伟'"), "上月"),
    C("李娜和刘洋各自近30天的业绩", "value", "O", among("team_username", ["李娜", "刘洋"]), "近30天"),
    C("赵强开发的产品上周卖了多少件", "value", "O", where(S_QTY, "develop_username = '赵强'"), "上周"),
    C("ED-2001近30天的销量", "value", "O", where(S_QTY, "ed_sku = 'ED-2001'"), "近30天"),
    C("HX-US-01-1001上个月销售额", "value", IO, where(S_PRICE, "sell_sku = 'HX-US-01-1001'"), "上月"),
    C("B07WRJQLPQ近7天花了多少广告费", "value", "A", total("ad_spend", "asin = 'B07WRJQLPQ'"), "近7天"),
    C("SP-露营灯-品牌上周的点击和曝光", "value", "A", metrics("clicks", "impressions", condition="campaign_name = 'SP-露营灯-品牌'"), "上周"),
    C("GK-CA-01这个渠道本月的订单量", "value", IO, where(S_ORDERS, "channel_name = 'GK-CA-01'"), "本月"),
    C("Aurora上个月毛利多少", "value", IO, where(S_PROFIT, "brand_name = 'Aurora'"), "上月"),
    C("十二部-A组近7天销售额", "value", IO, where(S_PRICE, "team_name = '十二部-A组'"), "近7天"),
    # snapshot metrics without a time word
    C("现在可售库存还有多少", "snap", "V", AVAILABLE, "当前快照"),
    C("美西FBA仓还有多少货可以卖", "snap", "V", total("available_qty", "warehouse_name = '美西FBA仓'"), "当前快照"),
    C("各仓库的在途库存", "snap", "V", by("warehouse_name", "inbound_qty"), "当前快照"),
    C("ED-1002的可售库存", "snap", "V", total("available_qty", "ed_sku = 'ED-1002'"), "当前快照"),
    C("每个国家现在库存能周转多少天", "snap", "V", ratio(TURNOVER, "country_name"), "当前快照"),
    C("在途库存一共多少", "snap", "V", INBOUND, "当前快照"),
    # holidays, shopping days and other time words
    C("双11当天的销售额", "time", IO, S_PRICE, "11-11..11-11"),
    C("双十一卖了多少单", "time", IO, S_ORDERS, "11-11..11-11"),
    C("双十二的销量", "time", IO, S_QTY, "12-12..12-12"),
    C("圣诞节那天的毛利", "time", IO, S_PROFIT, "12-25..12-25"),
    C("黑五的销售额多少", "time", IO, S_PRICE, "黑五"),
    C("网一当天订单量", "time", IO, S_ORDERS, "网一"),
    C("黑五到网一期间的销量", "time", IO, S_QTY, "黑五..网一"),
    C("中秋节当天卖了多少钱", "time", IO, S_PRICE, "中秋"),
    C("昨儿的销量", "time", IO, S_QTY, "昨天"),
    C("前天出了多少单", "time", IO, S_ORDERS, "前天"),
    C("上周五的销售额", "time", IO, S_PRICE, "上周五"),
    C("上上个月的毛利", "time", IO, S_PROFIT, "上上月"),
    C("上月最后3天卖了多少件", "time", IO, S_QTY, "上月末3天"),
    C("年初到现在的销售额", "time", IO, S_PRICE, "今年"),
    C("近一年的销量", "time", IO, S_QTY, "近365天"),
    C("Q3的订单量", "time", IO, S_ORDERS, "Q3"),
    C("上季度的毛利", "time", IO, S_PROFIT, "上季度"),
    C("12月上旬的销售额", "time", IO, S_PRICE, "12月上旬"),
    C("9月的广告花费", "time", "IOA", win="9月", **ad()),
    # ranges across a year end
    C("去年11月到今年2月的销量", "yearend", IO, S_QTY, "去年11月..今年2月"),
    C("12月到1月的销售额", "yearend", IO, S_PRICE, "12月..1月"),
    C("12月15日到1月5日的订单量", "yearend", IO, S_ORDERS, "12-15..01-05"),
    C("去年全年的毛利", "yearend", IO, S_PROFIT, "去年"),
    C("元旦当天的销售额", "yearend", IO, S_PRICE, "01-01..01-01"),
    # currencies
    C("上个月的销售额折合美元是多少", "cur", IO, f"SELECT SUM(price / {USD}) AS price FROM {{t}} WHERE {{d}} AND {{w}}", "上月"),
    C("近7天毛利用欧元显示", "cur", IO, f"SELECT SUM(gross_profit / {EUR}) AS gross_profit FROM {{t}} WHERE {{d}} AND {{w}}", "近7天"),
    C("上周各国家的销售额，以人民币计", "cur", IO, by("country_name"), "上周"),
    # counts that restate
    C("销售额、销量、毛利这三个数上周分别是多少", "count", IO, metrics("price", "order_qty", "gross_profit"), "上周"),
    C("一部和二部两个部门近7天的订单量", "count", IO, among("dept_name", ["一部", "二部"], "orders"), "近7天"),
    C("昨天一天的销量", "count", IO, S_QTY, "昨天"),
    # exclusions
    C("近30天除了Temu以外的销售额", "excl", IO, where(S_PRICE, "platform_name <> 'Temu'"), "近30天"),
    C("上个月非亚马逊平台的销量", "excl", IO, where(S_QTY, f"NOT ({AMAZON})"), "上月"),
    C("剔除美国之后上周各国家的订单量", "excl", IO, by("country_name", "orders", where=" AND country_name <> '美国'"), "上周"),
    C("去掉Walmart，其他各平台本月的毛利分别多少", "excl", IO, by("platform_name", "gross_profit", where=" AND platform_name <> 'Walmart'"), "本月"),
    # English
    C("What were our total sales last week?", "en", IO, S_PRICE, "上周"),
    C("orders by platform in the last 30 days", "en", IO, by("platform_name", "orders"), "近30天"),
    C("top 3 SKUs by revenue last month", "en", IO, top("sell_sku", "price", 3), "上月"),
    C("campaign ad spend for last week", "en", "A", by("campaign_name", "ad_spend"), "上周"),
    C("gross profit in the US last month", "en", IO, where(S_PROFIT, US), "上月"),
    C("how many units did we sell yesterday", "en", IO, S_QTY, "昨天"),
    C("sales by country this month please", "en", IO, by("country_name"), "本月"),
    # several conditions, metrics or values at once
    C("美国、日本、德国这三个国家上个月的毛利", "multi", IO, among("country_name", ["美国", "日本", "德国"], "gross_profit"), "上月"),
    C("近一周逐日的销售额", "multi", IO, by("date_id"), "近7天"),
    C("上周各平台的销售额和毛利", "multi", IO, "SELECT platform_name, SUM(price) AS price, SUM(gross_profit) AS gross_profit"
      " FROM {t} WHERE {d} AND {w} GROUP BY platform_name", "上周"),
    C("上个月美国站Amazon-SC的销量", "multi", IO, where(S_QTY, f"{US} AND platform_name = 'Amazon-SC'"), "上月"),
    C("ED-3001在美西FBA仓还剩多少可售库存", "multi", "V",
      total("available_qty", "ed_sku = 'ED-3001' AND warehouse_name = '美西FBA仓'"), "当前快照"),
    C("近30天日本站哪个广告活动ACOS最高", "multi", "A",
      ratio(ACOS, "campaign_name", JP) + " ORDER BY 2 DESC LIMIT 1", "近30天"),
    C("上个月各部门的毛利率", "multi", "O", ratio(MARGIN, "dept_name"), "上月"),
    C("上周销量最高的公司SKU", "multi", "O", top("ed_sku", "order_qty", 1), "上周"),
    C("上个月各币种的原币销售额", "multi", "O", "SELECT currency, SUM(price_original) AS price_original"
      " FROM {t} WHERE {d} AND {w} GROUP BY currency", "上月"),
    C("上周销售额分别用美元和日元看", "cur", IO, "SELECT SUM(price / {rate}) AS price FROM {t} WHERE {d} AND {w}", "上周"),
    C("这周到现在卖了多少钱", "time", IO, S_PRICE, "本周"),
    C("去年12月的销量", "time", IO, S_QTY, "去年12月"),
    C("英国仓现在的可售库存", "snap", "V", total("available_qty", "warehouse_name = '英国FBA仓'"), "当前快照"),
    C("除了张伟，其他销售上个月各自的业绩", "excl", "O", by("team_username", where=" AND team_username <> '张伟'"), "上月"),
    C("一部、二部和五部上周的销量对比", "ask"),
    # asked back: unknown values
    C("五部上个月的销售额", "ask"),
    C("法国站近7天卖了多少", "ask"),
    C("亚马逊印度站上周的订单量", "ask"),
    C("王小明这个月的业绩", "ask"),
    C("ED-9999的可售库存", "ask"),
    C("SP-电动牙刷-自动上周花了多少", "ask"),
    # asked back: metrics no dataset has
    C("上个月的退货率是多少", "ask"),
    C("近30天的运费一共多少", "ask"),
    C("上周的净利润", "ask"),
    C("本月的差评数", "ask"),
    C("上个月的复购率", "ask"),
    C("近7天店铺访客数", "ask"),
    # asked back: conditions on aggregated metrics
    C("上个月销售额超过10万的渠道", "ask"),
    C("近30天ACOS高于30%的广告活动", "ask"),
    C("上周销量低于50件的SKU有哪些", "ask"),
    C("毛利大于5万的部门", "ask"),
    # asked back: vague, no metric
    C("上礼拜整体表现咋样", "ask"),
    C("最近生意咋样", "ask"),
    C("帮我分析一下美国市场", "ask"),
    C("看看数据", "ask"),
    C("这个月表现如何", "ask"),
]


# Clear questions (with SQL) the planner still asks back, each with what it
# stumbles on. test_heldout2 fails on an ask outside this list, and on a
# question in it answered on every day: then take it out.
NEEDLESS_ASKS = {
}


def run(days, folder: str) -> dict:
    return run_set("heldout2_cases", days, folder)


if __name__ == "__main__":
    main("heldout2_cases", DAYS)
