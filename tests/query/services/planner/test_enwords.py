"""English question words beyond the lexicon's names: numbers in words
(twenty-one, a dozen, a couple of), periods said the English way (this past
weekend, the weekend before last, through yesterday, the last half year, the
same week last year, since the start of the quarter, the second to fifth or
the last week of a period), a trend or a dashboard, a breakdown or a
snapshot of a figure, how a period went, and two fields crossed with a
letter x. Each is planned as its Chinese twin is; a vague count, a cross of
values or numbers and a how with no figure stay asked."""

import pytest

import journey_cases as jc
from journey_cases import C, by
from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)

DAILY = "SELECT date_id, SUM({m}) AS {m} FROM {{t}} WHERE {{d}} AND {{w}}{x} GROUP BY date_id ORDER BY 1"

CASES = [
    # numbers in words: a count of days, a ranking's count
    C("orders for the past twenty-one days by platform", "en", "IO", by("platform_name", "orders"), "近21天"),
    C("top fifteen skus by units last week", "en", "IO",
      by("sell_sku", "order_qty", order=" ORDER BY 2 DESC", limit=" LIMIT 15"), "上周"),
    C("a dozen best brands by revenue last month", "en", "IO",
      by("brand_name", order=" ORDER BY 2 DESC", limit=" LIMIT 12"), "上月"),
    # a trend is day by day
    C("gross profit trend for the last ten days in Germany", "en", "IO",
      DAILY.format(m="gross_profit", x=" AND country_name = '德国'"), "近10天"),
    # two fields crossed with x
    C("units last month, platform x country", "en", "IO", by("platform_name, country_name", "order_qty"), "上月"),
    C("国家 & 渠道 × 上周订单量", "sym", "IO", by("country_name, channel_name", "orders"), "上周"),
    # a crossed figure, a how with no figure, a vague count: asked
    C("revenue x orders last month", "en"),
    C("Germany x UK revenue last week", "en"),
    C("how did Germany do last month", "en"),
    C("top several brands by sales last month", "en"),
    C("sales for the last few days", "en"),
    C("a breakdown of sales last month", "en"),
    C("orders the fifth week of last month", "en"),
]

# (English, Chinese twin): planned alike.
TWINS = [
    ("sales over the last thirty one days", "近31天销售额"),
    ("orders the last couple of weeks", "近2周订单量"),
    ("ad spend in the past half a year", "近半年广告费"),
    ("revenue this past weekend by channel", "上周末各渠道销售额"),
    ("units sold the weekend before last", "上上周末销量"),
    ("orders this month through yesterday", "本月截至昨天订单量"),
    ("gross profit as of yesterday this month by brand", "本月截至昨天各品牌毛利"),
    ("How did Black Friday week go for Walmart, revenue wise", "黑五那周沃尔玛销售额怎么样"),
    ("how are we doing on orders this month", "本月订单量怎么样"),
    ("daily sales dashboard for last week", "上周每日销售额看板"),
    ("orders stats by country yesterday", "昨天各国家订单量数据"),
    ("sales this week vs the same week last year", "本周销售额 vs 去年同周"),
    ("orders last month compared with the same month last year", "上月订单量和去年同月比"),
    ("revenue since the start of the quarter by brand", "季初至今各品牌销售额"),
    ("sales the past couple months by brand", "近2个月各品牌销售额"),
    ("hows Walmart looking on revenue this month", "本月沃尔玛销售额怎么样"),
    ("revenue the second week of December", "12月第二周销售额"),
    ("orders the 3rd week of last month by platform", "上月第三周各平台订单量"),
    ("give me a breakdown of ad spend by country for yesterday", "昨天广告费按国家拆一下"),
    ("a quick snapshot of orders yesterday", "昨天订单量"),
    ("daily dashboard of revenue last week", "上周每日销售额"),
    ("sales the last week of Nov by brand", "11月最后一周各品牌销售额"),
    ("orders the final week of last month", "上月最后一周订单量"),
]


globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("english,chinese", TWINS, ids=[t[0] for t in TWINS])
def test_english_is_planned_as_its_chinese_twin(english, chinese, flow):
    assert_planned_alike(flow, english, chinese)
