"""English questions are planned as their Chinese twins: rankings and
order in every English form, run-on lower-case English with its function
words and short forms, and the filters and sets of values. Content the
catalogue cannot answer stays asked."""
import json

import pytest

from test_language_rows import shape  # noqa: F401

# (English, its Chinese twin): the two must plan alike.
RANKINGS = [
    ("Rank brands by revenue for last month", "上个月各品牌销售额从高到低"),
    ("sort countries by units sold last week", "上周各国家销量从高到低"),
    ("last month rank stores by orders", "上个月各渠道订单量排名"),
    ("pls rank the sales guys by revenue last month", "上个月各销售的销售额从高到低"),
    ("departments ranked by gross margin last quarter", "上季度各部门毛利率从高到低"),
    ("brands sorted by revenue, high to low, last month", "上个月各品牌销售额从高到低"),
    ("platforms by orders last week lowest first", "上周各平台订单量从低到高"),
    ("last month revenue by platform asc", "上个月各平台销售额从低到高"),
    ("last week units by country in descending order", "上周各国家销量降序"),
    ("top 3 countries by revenue last month", "上个月销售额前3的国家"),
    ("top five stores by orders last week", "上周订单量前5的渠道"),
    ("bottom three brands by units last week", "上周销量倒数3的品牌"),
    ("worst 5 countries by gross profit last month", "上个月毛利倒数5的国家"),
    ("the 3 best-selling brands last month", "上个月销售额前3的品牌"),
    ("the ten best skus by revenue last month", "上个月销售额前10的渠道SKU"),
    ("which store had the highest revenue yesterday", "昨天哪个渠道销售额最高"),
    ("which country sold the least last week", "上周哪个国家销量最低"),
    ("which warehouse has the most sellable stock now", "现在哪个仓库可售库存最多"),
    ("the top one by revenue last month among brands", "上个月销售额最高的品牌"),
    ("leaders by revenue last month by brand", "上个月各品牌销售额从高到低"),
    ("laggards by units last week, country wise", "上周各国家销量从低到高"),
    ("sort warehouses by inventory age now, oldest first", "现在各仓库库龄从高到低"),
    ("campaigns ranked by ad spend last 30 days", "近30天各广告活动广告花费从高到低"),
    ("brands last month in order of revenue", "上个月各品牌销售额从高到低"),
    ("countries ordered by units sold last week", "上周各国家销量从高到低"),
    ("what was our no. 1 country by units last week", "上周销量最高的国家"),
    ("#1 brand by revenue last month", "上个月销售额最高的品牌"),
    ("which brand is winning on orders this month", "本月哪个品牌订单量最高"),
    ("best performing stores last month", "上个月卖得最好的渠道"),
    ("could you rank our marketplaces by takings for last month please", "上个月各国家销售额从高到低"),
]

# Run-on lower case, the function words and the short forms around them.
RUN_ON = [
    ("need sales by brand last week pls", "上周各品牌销售额"),
    ("kindly revert with country wise revenue for last month", "上个月各国家销售额"),
    ("brand-wise units sold last week", "上周各品牌销量"),
    ("ad spend last 7 days campaign wise", "近7天各广告活动广告花费"),
    ("ad spend jp last 7 days campaign wise", "近7天日本站各广告活动广告花费"),
    ("uk revenue last 7 days by store thanks", "近7天英国站各渠道销售额"),
    ("orders last week jp and uk", "上周日本和英国的订单量"),
    ("ords by country yesterday", "昨天各国家订单量"),
    ("spd per campaign last 7 days asap", "近7天各广告活动广告花费"),
    ("gm by dept last quarter", "上季度各部门毛利率"),
    ("give me qty per sku last week", "上周各渠道SKU销量"),
    ("stock by whse now", "现在各仓库可售库存"),
    ("revenue by ctry last month", "上个月各国家销售额"),
    ("inbound by warehouse now", "现在各仓库在途库存"),
    ("kindly share country wise revenue for last month", "上个月各国家销售额"),
    ("pls revert asap with revenue by brand last month", "上个月各品牌销售额"),
    ("can you send over orders by store last week", "上周各渠道订单量"),
    ("revenue per store per day last week", "上周各渠道每天的销售额"),
    ("revenue each brand every month this year", "今年各品牌每月销售额"),
    ("how much did we sell in germany last month", "上个月德国卖了多少钱"),
    ("how many have we sold on temu last week", "上周Temu卖了多少件"),
]

# Filters and sets of values.
FILTERS = [
    ("non-amazon revenue last month", "上个月除亚马逊以外的销售额"),
    ("non amazon sales last month by platform", "上个月除亚马逊以外各平台销售额"),
    ("revenue last month leaving out temu", "上个月不含Temu的销售额"),
    ("revenue last month w/o walmart", "上个月不含沃尔玛的销售额"),
    ("last month orders excl. tiktok", "上个月不含TikTok的订单量"),
    ("revenue last month, just tiktok and temu", "上个月TikTok和Temu的销售额"),
    ("tiktok-only revenue last month", "上个月只看TikTok的销售额"),
    ("orders last week minus walmart", "上周不含沃尔玛的订单量"),
    ("revenue last month from everything but amazon", "上个月除亚马逊以外的销售额"),
    ("non-tiktok orders last week by platform", "上周除TikTok以外各平台订单量"),
]


@pytest.mark.parametrize("english, chinese", RANKINGS + RUN_ON + FILTERS)
def test_an_english_question_plans_as_its_chinese_twin(shape, english, chinese):
    assert shape(chinese)[0] == "planned", chinese
    assert shape(english) == shape(chinese), english


# Content the catalogue cannot answer stays asked, in English as in Chinese:
# ratios it has no field for, a value that does not exist, a measure it
# cannot compute, a word of no figure.
@pytest.mark.parametrize("question", [
    "last month roas by campaign",
    "ctr by ad group last week pls",
    "cvr last week",
    "aov by country last month",
    "return rate by brand last month",
    "cogs by brand last month",
    "oos skus now",
    "revenue for marsland last month",
    "上周ukulele销量",
    "rank brands by profit margin growth last month",
    "top 3 brands by net profit last month",
    "revenue last month minus ad spend",
    "gross profit last month minus 10%",
    "market share by brand last month",
    "brand share of revenue last month",
    "underperforming countries by revenue last week",
])
def test_content_the_catalogue_cannot_answer_stays_asked(shape, question):
    assert shape(question)[0] != "planned", question


def order_of(question, shape):
    template = json.loads(shape(question)[2])
    return template.get("orderBy"), template.get("limit")


# A word of size after a field of text ranks its rows by the figure; days
# keep their own order.
@pytest.mark.parametrize("question, field, desc", [
    ("上个月销售额按平台从低到高", "price", False),
    ("last month revenue by brand, highest first", "price", True),
    ("上个月各平台销售额按品牌从高到低排", "price", True),
    ("上个月按日期从小到大看销售额", "date_id", False),
])
def test_rows_ranked_by_size_are_ranked_by_the_figure(shape, question, field, desc):
    order, _ = order_of(question, shape)
    assert order == [{"field": field, "desc": desc}], question
