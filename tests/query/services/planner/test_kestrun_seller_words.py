"""Sellers' everyday words and English words for figures, superlatives
without a metric, snapshot metrics without a time word and questions that
name no figure, judged by their answers: each case's SQL is written from the
question over the sample database (journey_cases' conventions), and a case
without SQL must come back asked."""
import tempfile

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by

S_SPEND = "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}"
DESC, ASC = " ORDER BY 2 DESC", " ORDER BY 2 ASC"
S_INBOUND = "SELECT SUM(inbound_qty) AS inbound_qty FROM {t} WHERE {d} AND {w}"
S_AVAILABLE = "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND {w}"


def on(sql, *conditions):
    return sql.replace("{w}", " AND ".join(("{w}",) + conditions))


def top(dim, metric, order, n):
    return by(dim, metric, order=order, limit=f" LIMIT {n}")


CASES = [
    # the order count, where a field is labelled 订单量
    C("昨天出了多少单", "s", "IO", S_ORDERS, "昨天"),
    C("上周卖了多少单", "s", "IO", S_ORDERS, "上周"),
    C("近7天一共多少单", "s", "IO", S_ORDERS, "近7天"),
    C("上个月各国家的订单数", "s", "IO", by("country_name", "orders"), "上月"),
    # pieces sold
    C("昨天一共卖了多少件", "s", "IO", S_QTY, "昨天"),
    C("上周各品牌卖出了多少个", "s", "IO", by("brand_name", "order_qty"), "上周"),
    # sales, profit
    C("上个月的业绩", "s", "IO", S_PRICE, "上月"),
    C("上周各部门的营收", "s", "IO", by("dept_name"), "上周"),
    C("上个月赚了多少钱", "s", "IO", S_PROFIT, "上月"),
    C("上个月最赚钱的品牌", "s", "IO", top("brand_name", "gross_profit", DESC, 1), "上月"),
    # spending on ads, impressions and clicks: the advertising dataset
    C("上周广告投了多少钱", "s", "A", S_SPEND, "上周"),
    C("上个月在推广上花了多少", "s", "A", S_SPEND, "上月"),
    C("上周的曝光", "s", "A", "SELECT SUM(impressions) AS impressions FROM {t} WHERE {d} AND {w}", "上周"),
    C("近7天各广告活动的点击", "s", "A", by("campaign_name", "clicks"), "近7天"),
    # fields only the advertising dataset holds
    C("上周各广告活动的花费", "s", "A", by("campaign_name", "ad_spend"), "上周"),
    C("上周花费最高的5个广告活动", "s", "A", top("campaign_name", "ad_spend", DESC, 5), "上周"),
    C("上周各ASIN的广告花费", "s", "A", by("asin", "ad_spend"), "上周"),
    C("按ASIN看上周的点击量", "s", "A", by("asin", "clicks"), "上周"),
    # a bare spending verb is the ad spend only beside a value advertising alone has
    C("B04JB1T2E5上周花了多少钱", "s", "A", S_SPEND.replace("{w}", "{w} AND asin = 'B04JB1T2E5'"), "上周"),
    C("上周花了多少钱", "s"),
    # English
    C("last month revenue by country", "s", "IO", by("country_name"), "上月"),
    C("show me orders per platform yesterday", "s", "IO", by("platform_name", "orders"), "昨天"),
    C("top 5 countries by revenue last month", "s", "IO", top("country_name", "price", DESC, 5), "上月"),
    C("profit by brand last week", "s", "IO", by("brand_name", "gross_profit"), "上周"),
    C("上周的units sold", "s", "IO", S_QTY, "上周"),
    C("ad spend by campaign last week", "s", "A", by("campaign_name", "ad_spend"), "上周"),
    C("ad sales and ad orders last week", "s", "A",
      "SELECT SUM(ad_sales) AS ad_sales, SUM(ad_orders) AS ad_orders FROM {t} WHERE {d} AND {w}", "上周"),
    C("revenue by sales team last month", "s", "IO", by("team_name"), "上月"),
    # superlatives without a metric: the natural one; with a metric: that one
    C("上个月卖得最好的品牌", "s", "IO", top("brand_name", "price", DESC, 1), "上月"),
    C("上周卖得最差的渠道", "s", "IO", top("channel_name", "price", ASC, 1), "上周"),
    C("上个月哪个国家卖得最多", "s", "IO", top("country_name", "order_qty", DESC, 1), "上月"),
    C("上个月各品牌的毛利，卖得最好的是哪个", "s", "IO", top("brand_name", "gross_profit", DESC, 1), "上月"),
    C("上个月销售额和毛利卖得最好的品牌", "s"),
    # 哪个<field> with a superlative: one row of that field's ranking
    C("上周哪个销售卖得最好", "s", "O", top("team_username", "price", DESC, 1), "上周"),
    C("上个月哪个品牌卖得最差", "s", "IO", top("brand_name", "price", ASC, 1), "上月"),
    C("上周哪个渠道卖得最多", "s", "IO", top("channel_name", "order_qty", DESC, 1), "上周"),
    C("上周哪个销售的毛利最高", "s", "O", top("team_username", "gross_profit", DESC, 1), "上周"),
    # a superlative after two metrics: which one orders is asked
    C("上个月销量和销售额最高的品牌", "s"),
    C("上周毛利与订单量最低的国家", "s"),
    # snapshot metrics without a time word: the latest complete snapshot
    C("可售库存", "s", "V", "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND {w}", "当前快照"),
    C("各仓库的在途库存", "s", "V", by("warehouse_name", "inbound_qty"), "当前快照"),
    # no figure named: asked which
    C("上周整体情况怎么样", "s"),
    C("上周各国家的情况", "s"),
    # the short names sellers give platforms and marketplaces: the value they name
    C("TT上周的销售额", "s", "IO", on(S_PRICE, "platform_name = 'TikTok'"), "上周"),
    C("上个月TK店的销量", "s", "IO", on(S_QTY, "platform_name = 'TikTok'"), "上月"),
    C("抖音国际版上周的毛利", "s", "IO", on(S_PROFIT, "platform_name = 'TikTok'"), "上周"),
    C("WM上周订单量", "s", "IO", on(S_ORDERS, "platform_name = 'Walmart'"), "上周"),
    C("AMZ英区上个月销量", "s", "IO", on(S_QTY, "platform_name IN ('Amazon-SC', 'Amazon-VC')", "country_name = '英国'"), "上月"),
    C("上个月A站德区的销售额", "s", "IO", on(S_PRICE, "platform_name IN ('Amazon-SC', 'Amazon-VC')", "country_name = '德国'"), "上月"),
    C("TikTok美区上周的销售额", "s", "IO", on(S_PRICE, "platform_name = 'TikTok'", "country_name = '美国'"), "上周"),
    C("日本区上个月的毛利", "s", "IO", on(S_PROFIT, "country_name = '日本'"), "上月"),
    C("加拿大区上周的订单量", "s", "IO", on(S_ORDERS, "country_name = '加拿大'"), "上周"),
    C("上周美站的销量", "s", "IO", on(S_QTY, "country_name = '美国'"), "上周"),
    C("北美站上个月的销售额", "s"),    # the US and Canada: which is asked
    C("法区上个月的销售额", "s"),      # a marketplace the catalogue does not hold
    C("昨天巴西站的销售额", "s"),      # 西站 inside another country's name is no 西班牙
    # the ad type of an ads dataset that holds that type alone names the dataset
    C("上周SP广告带来的销售额", "s", "A", "SELECT SUM(ad_sales) AS ad_sales FROM {t} WHERE {d} AND {w}", "上周"),
    C("SP上周花了多少", "s", "A", S_SPEND, "上周"),
    C("美国站SP广告上周花了多少", "s", "A", on(S_SPEND, "country_name = '美国'"), "上周"),
    C("上个月SP的点击量", "s", "A", "SELECT SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}", "上月"),
    C("上周sponsored products ad spend", "s", "A", S_SPEND, "上周"),
    C("上周商品推广的花费", "s", "A", S_SPEND, "上周"),
    C("上周SB广告的花费", "s"),            # a type the catalogue holds no data of
    C("sponsored display clicks last week", "s"),
    # a field word and a ranking: that field's rows ranked by the figure
    C("sales rep ranking by revenue last month", "s", "O", by("team_username", order=DESC), "上月"),
    C("brand leaderboard by profit last month", "s", "IO", by("brand_name", "gross_profit", order=DESC), "上月"),
    C("country rankings by orders last week", "s", "IO", by("country_name", "orders", order=DESC), "上周"),
    C("channel league table by revenue last month", "s", "IO", by("channel_name", order=DESC), "上月"),
    C("ranking by revenue last month", "s"),    # a ranking of what is asked
    # by and a figure after a ranking: the order, whole (by ad sales is no grouping by 广告)
    C("top 3 ad groups by ad sales last month", "s", "A", top("ad_group_name", "ad_sales", DESC, 3), "上月"),
    C("top 5 campaigns by ad orders last week", "s", "A", top("campaign_name", "ad_orders", DESC, 5), "上周"),
    C("上月广告组按广告销售额排前3", "s", "A", top("ad_group_name", "ad_sales", DESC, 3), "上月"),
    C("上周广告活动按广告订单量排前5", "s", "A", top("campaign_name", "ad_orders", DESC, 5), "上周"),
    # a warehouse named in English by its country: that country's warehouse, at the snapshot day
    C("inbound inventory for the UK warehouse", "s", "V", on(S_INBOUND, "warehouse_name = '英国FBA仓'"), "当前快照"),
    C("available stock in the Germany warehouse", "s", "V", on(S_AVAILABLE, "warehouse_name = '德国FBA仓'"), "当前快照"),
    C("stock on hand for Japan warehouse", "s", "V", on(S_AVAILABLE, "warehouse_name = '日本FBA仓'"), "当前快照"),
    C("Canada warehouse inbound stock", "s", "V", on(S_INBOUND, "warehouse_name = '加拿大FBA仓'"), "当前快照"),
    C("inbound inventory for the France warehouse", "s"),   # a warehouse the catalogue does not hold
    # English verbs of orders coming in
    C("how many orders came in yesterday", "s", "IO", S_ORDERS, "昨天"),
    C("how many orders did we get last week", "s", "IO", S_ORDERS, "上周"),
    C("orders placed last month by country", "s", "IO", by("country_name", "orders"), "上月"),
    C("how many orders did we receive last week", "s", "IO", S_ORDERS, "上周"),
    C("how many orders were placed yesterday", "s", "IO", S_ORDERS, "昨天"),
    C("how much revenue did we make last month", "s", "IO", S_PRICE, "上月"),
    C("how many orders came from the moon yesterday", "s"),   # an unknown word stays asked
    # words the catalogue has no field for stay asked
    C("上周的点击率", "s"),
    C("上个月的conversion rate", "s"),
    C("上个月的订单金额", "s"),
]

# Disclosed readings: the label a word was read as, the metric a superlative
# chose, the snapshot day of a question without a time word.
DISCLOSED = [
    ("昨天出了多少单", "「出了多少单」按「订单量」"),
    ("last month revenue by country", "「revenue」按「销售额」"),
    ("上个月卖得最好的品牌", "「卖得最好」没有点名指标，本次按「销售额」排序"),
    ("上个月最赚钱的品牌", "「最赚钱」按「毛利」"),
    ("上个月的毛利律", "「毛利律」按「毛利率」查询（看作输入笔误）"),
    ("上周广告投了多少钱", "「广告花费」只有数据集「亚马逊SP广告」有，本次按该数据集查询"),
    ("可售库存", "问题没有时间表述，快照指标按最新完整快照日"),
    ("TT上周的销售额", "「TT」按「TikTok」"),
    ("德区上月毛利", "「德区」按「德国」"),
]


globals().update(jc.answer_checks(CASES))


@pytest.fixture(scope="module")
def planned():
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    with tempfile.TemporaryDirectory() as folder:
        qm = QueryManager(base_dir=folder)
        yield lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=folder, query_manager=qm)


@pytest.mark.parametrize("question,text", DISCLOSED)
def test_a_reading_is_disclosed(question, text, planned):
    contract = planned(question)
    assert contract["status"] == "planned"
    assert any(text in t for t in contract["answer_contract"]["required_disclosures_zh"])


def test_a_word_is_read_as_a_label_only_where_the_catalogue_holds_it(planned, monkeypatch):
    # Without a field labelled 订单量, 出了多少单 is not read as the order count.
    from harbex.query.services.planner import metadata_adapter

    rows = metadata_adapter.MetadataAdapter.fields_rows
    monkeypatch.setattr(metadata_adapter.MetadataAdapter, "fields_rows",
                        lambda self: [r for r in rows(self) if r.get("verbose_name") != "订单量"])
    contract = planned("昨天出了多少单")
    assert contract["status"] != "planned" or not any(
        "「订单量」" in t for t in contract["answer_contract"]["required_disclosures_zh"])
