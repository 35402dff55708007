"""Figures by their shape, whatever register they come from: a likeness
(像乐谱那样, 好比一张课程表, 如同潮汐表一般) says how the answer is shown, not
which rows count; a layout of one row per unit (一国一排, 每个品牌一栏, one row
per country) is the grouping by that unit; a size or a unit said of a named
metric in a figure's words (点击量的人气多高, 销售额跑了多少千米, 毛利几斤) is
that metric; a change said beside a named comparison (退潮了没，同比看看) is that
comparison; a yes-no of a word and its negation (稳不稳) frames the question
the next clause asks. What could narrow the answer stays asked: a likeness holding a
value, a time, a number or Latin letters, or modifying a noun; a quantity
reckoned from the figure (预算, 占比, 单价); a weight said of goods counted
(销量几斤); a change with no comparison named; a noun outside a likeness;
a layout unit no dataset holds."""

from heldout13_cases import DE, NOW, US, b, cur, eq, s, t
from journey_cases import C, EUR, answer_checks


def by_day(metric, *conditions):
    return b("date_id", metric, *conditions)


CASES = [
    # a likeness, closed (那样, 一样, 似的, 一般) or the clause's tail (好比…, 就像…)
    C("上周各品牌的销售额，像乐谱那样一个品牌一行", "like", "IO", b("brand_name", "price"), "上周"),
    C("近30天每天的销量，好比一张课程表", "like", "IO", by_day("order_qty"), "近30天"),
    C("上个月各国家的毛利，如同潮汐表一般", "like", "IO", b("country_name", "gross_profit"), "上月"),
    C("近7天每天的订单量，跟列车时刻表一样", "like", "IO", by_day("orders"), "近7天"),
    C("上个月每个国家的订单量，就像赛程表", "like", "IO", b("country_name", "orders"), "上月"),
    C("上周各渠道的广告费，像记分牌似的", "like", "IO", b("channel_name", "advertising_fee"), "上周"),
    C("近7天每天的销售额，像心电图一样一天一格", "like", "IO", by_day("price"), "近7天"),
    # a layout: the grouping by its unit, asked for or already planned
    C("近7天的点击量，一天一条", "layout", "A", by_day("clicks"), "近7天"),
    C("上周的销量，一国一排", "layout", "IO", b("country_name", "order_qty"), "上周"),
    C("上周各国家的销量，一国一行", "layout", "IO", b("country_name", "order_qty"), "上周"),
    C("上周毛利，每个品牌一栏", "layout", "IO", b("brand_name", "gross_profit"), "上周"),
    C("上周的毛利，一个部门一格", "layout", "IO", b("dept_name", "gross_profit"), "上周"),
    C("上周的毛利，一站一列", "layout", "IO", b("country_name", "gross_profit"), "上周"),
    C("sales last week, one row per country", "layout", "IO", b("country_name", "price"), "上周"),
    C("现在的可售库存，每个仓一栏", "layout", "V", s("available_qty", "warehouse_name"), NOW),
    # a size or a unit said of the metric named
    C("上周SP广告点击量的人气多高", "size", "A", t("clicks"), "上周"),
    C("上个月销售额的分贝多大", "size", "IO", t("price"), "上月"),
    C("上个月毛利的体温多少", "size", "IO", t("gross_profit"), "上月"),
    C("上周订单量的海拔多高", "size", "IO", t("orders"), "上周"),
    C("近7天销售额跑了多少千米", "unit", "IO", t("price"), "近7天"),
    C("上周毛利几斤", "unit", "IO", t("gross_profit"), "上周"),
    C("上周美国订单量多少度", "unit", "IO", t("orders", US), "上周"),
    # the catalogue's own units read as ever
    C("上周销量多少件", "unit", "IO", t("order_qty"), "上周"),
    C("上周德国销售额多少欧元", "unit", "IO", cur("price", EUR, None, DE), "上周"),
    # a change beside the comparison named
    C("上个月美国的毛利退潮了没，同比看看", "change", "IO", t("gross_profit", US), "上月"),
    # a yes-no of one word and its negation frames the question the next clause asks
    C("德国站上个月稳不稳，看毛利", "yes-no", "IO", t("gross_profit", DE), "上月"),
    C("上周日本行不行，订单量多少", "yes-no", "IO", t("orders", eq("country_name", "日本")), "上周"),
    # still asked
    C("上周各平台的销量，像亚马逊那样", "like"),   # a value
    C("上周各平台的销量，像上周一样", "like"),     # a time
    C("上周各渠道的广告费，像从前那样", "like"),   # a time no reader owns
    C("上周各平台的销量，像第3名那样", "like"),    # a number
    C("上周各平台的销量，像大促那样", "like"),     # a season
    C("上周的销售额，跟预期一样吗", "like"),       # a figure the catalogue lacks
    C("上周各平台的销量，像B0ABC那样", "like"),    # Latin letters
    C("上周各平台的销量，像新品那样的", "like"),   # it modifies a noun
    C("上个月广告费的预算多少", "size"),           # reckoned from the figure
    C("上个月销售额的占比多少", "size"),
    C("上周订单量的单价多少", "size"),
    C("上周销量几斤", "unit"),                     # the goods may be weighed
    C("上个月美国的销量升温了没", "change"),       # no comparison named
    C("上个月的耳机，销量多少", "noun"),
    C("冰箱里还剩多少，可售库存", "noun"),
    C("上周销售额一颜色一行", "layout"),           # no dataset holds the unit
    C("上个月的销量，一个仓一行", "layout"),       # the sales hold no warehouse
    C("上周包不包邮，销量多少", "yes-no"),         # a property of the goods
    C("上周新品旺不旺，销量多少", "yes-no"),       # the rows' own kind
    C("上周美国好不好", "yes-no"),                 # no figure named
]

globals().update(answer_checks(CASES))
