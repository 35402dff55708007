"""A question that corrects itself mid-way (哦不对，是日本站; 改成近60天吧;
sorry, I mean the UK; 算了不用排了): the answer is the corrected question.
The reading after the correction takes the place of the one of its kind
said before, whatever the kind (a window, a value, a grouping, a count, a
currency, a metric, an order); a reading no longer wanted is dropped. Where
nothing before is of that kind after words that say it was wrong, or two
readings could be the one corrected, the question is asked. Plain negations
and exclusions (不要美国, 不看Walmart, 不含今天) are no corrections."""

import journey_cases as jc
from heldout13_cases import ASC, CA, DESC, IO, IOA, JP, SC, TT, UK, ad, b, cur, eq, ne, t
from journey_cases import C, JPY
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

CASES = [
    # a value of a field, by its kind: a country, a department, a platform code
    C("上月法国站的销量，哦不对，是日本站", "value", IO, t("order_qty", JP), win="上月"),
    C("德国站上月销售额，改成英国站吧", "value", IO, t("price", UK), win="上月"),
    C("上周美国站销量，更正：加拿大站", "value", IO, t("order_qty", CA), win="上周"),
    C("二部本月广告费，不对，是一部", "value", IOA, win="本月", **ad(eq("dept_name", "一部"))),
    C("Walmart上月销售额，sorry，是TikTok", "value", IO, t("price", TT), win="上月"),
    C("近7天TK的GMV，应该是SC", "value", IO, t("price", SC), win="近7天"),
    C("sales last month in Germany, sorry I mean the UK", "value", IO, t("price", UK), win="上月"),
    C("last week's orders in Germany, no wait, Japan", "value", IO, t("orders", JP), win="上周"),
    # a window
    C("近30天，不对，近60天的毛利", "window", IO, t("gross_profit"), win="近60天"),
    C("上周的订单量，我是说上上周", "window", IO, t("orders"), win="上上周"),
    C("上周的毛利……不是上周，是上上周", "window", IO, t("gross_profit"), win="上上周"),
    C("上月销售额，算了，还是看本月吧", "window", IO, t("price"), win="本月"),
    # a grouping, said with 各 or 按
    C("上周各渠道的销售额，说错了，是各品牌", "grouping", IO, b("brand_name", "price"), win="上周"),
    C("上月各国家订单量，不对，按品牌", "grouping", IO, b("brand_name", "orders"), win="上月"),
    C("本月各平台毛利，打错了，各渠道", "grouping", IO, b("channel_name", "gross_profit"), win="本月"),
    C("上月各国家的销售额，哦按品牌", "grouping", IO, b("brand_name", "price"), win="上月"),
    # a count, a currency, a metric, an order
    C("销量前10的品牌，不不，前5，上月", "count", IO, b("brand_name", "order_qty", order=DESC, limit=5), win="上月"),
    C("上月日本站销售额折人民币，不对，折日元", "currency", IO, cur("price", JPY, None, JP), win="上月"),
    C("本月订单量，哦不，是销量", "metric", IO, t("order_qty"), win="本月"),
    C("上月各品牌销量从高到低，不对，从低到高", "order", IO, b("brand_name", "order_qty", order=ASC), win="上月"),
    C("上月日本站销售额，不要日元要美元", "currency", IO, cur("price", jc.USD, None, JP), win="上月"),
    # the correction said again with the readings kept, or with two of a kind
    C("上月英国站销售额，说错了，是英国站的毛利", "several", IO, t("gross_profit", UK), win="上月"),
    C("上周德国的销量，不对，是上上周英国的订单量", "several", IO, t("orders", UK), win="上上周"),
    C("上月销售额，不对，是毛利和销量", "several", IO,
      "SELECT SUM(gross_profit) AS gross_profit, SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w}", win="上月"),
    # a reading no longer wanted: an order, a grouping
    C("上月各国家销售额从高到低，算了不用排了", "drop", IO, b("country_name", "price"), win="上月"),
    C("上月各品牌销量从高到低，不对，不要排序了", "drop", IO, b("brand_name", "order_qty"), win="上月"),
    C("上周各国家销售额，算了不用按国家分", "drop", IO, t("price"), win="上周"),
    # no correction: a reading added after an interjection, a plain
    # negation or exclusion, a conversion asked, a contrast in one clause
    C("上周订单量，哦，是各平台的", "added", IO, b("platform_name", "orders"), win="上周"),
    C("上月销售额，换成美元看", "added", IO, cur("price", jc.USD), win="上月"),
    C("上月各国家销售额，不要美国", "negation", IO, b("country_name", "price", ne("country_name", "美国")), win="上月"),
    C("本月各平台订单量，不看Walmart", "negation", IO, b("platform_name", "orders", ne("platform_name", "Walmart")),
      win="本月"),
    C("上月销售额，不含今天", "negation", IO, t("price"), win="上月"),
    C("上周销量，不是德国的，是英国的", "negation", IO, t("order_qty", UK), win="上周"),
    # asked: two readings the correction could mean, none of its kind after
    # words that say one was wrong, a correction that says nothing more
    C("上月德国和英国的销量，不对，是日本", "asked"),
    C("上月销售额和订单量，不对，是销量", "asked"),
    C("上月销售额，不对，是德国", "asked"),
    C("上月销售额，不对", "asked"),
    C("sales at Walmart last month, sorry I mean the UK", "asked"),
    C("上月各国家销售额，说错了，不要按品牌了", "asked"),
]

globals().update(jc.answer_checks(CASES))


def test_a_correction_is_disclosed_as_read(flow):
    out = flow("上月法国站的销量，哦不对，是日本站")
    assert out["status"] == "planned"
    said = " ".join(out["answer_contract"]["required_disclosures_zh"])
    assert "「法国站的销量，哦不对，是日本站」按「日本站的销量」" in said
