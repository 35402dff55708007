"""Framing around a clear question: the steps the asker walks through, a
hypothetical that restricts or groups, and a rhetorical, tag or
double-negative frame are language, so the question plans as it does
bare; a comparison or a condition put in the same frame is still asked."""
import pytest

from test_language_rows import shape  # noqa: F401

# (framed, bare): the framed wording must plan exactly as the bare one.
SAME = [
    # steps
    ("首先选日本站，然后看上个月，最后告诉我订单量", "日本站上个月订单量"),
    ("第一步选三部，第二步时间选上周，第三步看销量", "三部上周销量"),
    ("首先锁定英国站，其次看近7天，接着按平台拆分毛利", "英国站近7天按平台拆分毛利"),
    ("第一步：数据集选物控库存周转；第二步：按仓库分组；第三步：看可售库存", "物控库存周转按仓库看可售库存"),
    ("首先按品牌分组，然后看上周订单量", "按品牌看上周订单量"),
    ("先选上个月，再筛选德国站，最后看广告费", "上个月德国站广告费"),
    # hypotheticals
    ("如果只看美国站，上个月销售额多少", "只看美国站，上个月销售额多少"),
    ("假如只算上周，各品牌销量多少", "上周各品牌销量多少"),
    ("要是按渠道来看的话，上个月毛利多少", "按渠道看上个月毛利多少"),
    ("假设仅统计德国站，近30天广告费多少", "德国站近30天广告费多少"),
    ("倘若只看上个月，各国家订单量", "上个月各国家订单量"),
    ("只统计上周的订单量", "上周的订单量"),
    # rhetorical, tags, double negatives
    ("上周英国站的订单量，不会是零吧", "上周英国站的订单量"),
    ("不会没有日本站上个月的销量吧？", "日本站上个月的销量"),
    ("各品牌上周销售额不是没有数据吧", "各品牌上周销售额"),
    ("ED-1001现在在途库存难道是零吗", "ED-1001现在在途库存"),
    ("三部上周销量是多少，是否属实", "三部上周销量是多少"),
    ("上个月毛利你确定吗", "上个月毛利"),
    ("上周广告费多少，没错吧", "上周广告费多少"),
    ("难道不应该按国家看上周销售额吗", "按国家看上周销售额"),
    ("难道二部以外的各部门上周销量不能列一下吗", "二部以外的各部门上周销量"),
    ("上周订单量是多少，系统里应该有吧", "上周订单量是多少"),
    ("后台肯定有数据，上个月毛利多少", "上个月毛利多少"),
    # a spread over the rows the plan groups into
    ("各国家上周销售额分布情况", "各国家上周销售额"),
    ("要是按周来看，上个月订单量怎么分布", "按周看上个月订单量"),
]


@pytest.mark.parametrize("framed, bare", SAME)
def test_a_frame_leaves_the_plan_as_it_was(shape, framed, bare):
    assert shape(bare)[0] == "planned", bare
    assert shape(framed) == shape(bare), framed


# Content in the frame's place stays asked: a comparison, a condition on a
# figure, a negation of the rows, a nil the rows are kept by, a ratio the
# catalogue has no field for, an unknown value.
@pytest.mark.parametrize("question", [
    "美国站上周销售额是否属实超过十万",
    "上周销量不会比上上周少吧",
    "上个月销售额是不是超过一百万",
    "上个月日本站销售额难道不是五十万吗",
    "难道上周没有订单吗",
    "如果只看蓝海，上个月销售额多少",
    "首先选火星站，然后看上周销售额",
    "首先选上周，然后看退货率",
    "可售库存为零的SKU有哪些",
    "上周销售额不是零的国家",
    "难道美国站上周没卖出去吗",
    "上周销售额怎么分布",
])
def test_content_in_a_frame_is_still_asked(shape, question):
    assert shape(question)[0] != "planned", question


def test_last_of_a_ranking_is_not_a_step(shape):
    # 最后一名 is the bottom row, never the step word 最后
    status, _, template, _ = shape("上周各国家销售额，最后一名是谁")
    assert status == "planned"
    assert '"desc": false' in template and '"limit": 1' in template
