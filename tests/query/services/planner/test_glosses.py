"""Figures glossed with the catalogue's own words: a stand-in the question
says IS a metric, a grouping or a field (弹药也就是广告费, 各支球队也就是各部门)
is read as what the gloss names. A grouping glossed is that grouping, never
one of its own. Goods, customers, a 的-phrase whose head may be goods, and a
gloss the rest of the question contradicts stay asked."""

import journey_cases as jc
from journey_cases import C, S_PRICE, S_QTY, by

S_AD = "SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w}"

CASES = [
    # a stand-in glossed as a metric, the rest of the question after it
    C("柴火也就是广告费，英国上周多少", "g", "IO", S_AD.replace("{w}", "{w} AND country_name = '英国'"), "上周"),
    C("功劳即销售额，上个月美国多少", "g", "IO", S_PRICE.replace("{w}", "{w} AND country_name = '美国'"), "上月"),
    C("香火指的是销量，上周日本有多少", "g", "IO", S_QTY.replace("{w}", "{w} AND country_name = '日本'"), "上周"),
    # a grouping glossed: that grouping, whatever follows
    C("各支球队也就是各部门上个月的销售额", "g", "IO", by("dept_name"), "上月"),
    C("各家门派也就是各个国家上周的销量", "g", "IO", by("country_name", "order_qty"), "上周"),
    C("各路兄弟也就是各个销售上月的销售额", "g", "O", by("team_username"), "上月"),
    # goods, a 的-phrase whose head may be goods, contradictions: asked
    C("耳机的数量也就是销量，上周多少", "g"),
    C("耳机就看销售额，上周多少", "g"),
    C("柴火也就是广告费，上周销量多少", "g"),
    C("柴火也就是退货率，上周多少", "g"),
    C("耳机也就是销售额里的那部分，上周多少", "g"),
    C("各支球队也就是各仓位上周的销量", "g"),
]

globals().update(jc.answer_checks(CASES))
