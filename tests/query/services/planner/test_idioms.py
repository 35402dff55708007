"""Set phrases around a question: a chengyu or fixed expression standing as a
clause of its own or framing one (总而言之，…, 想一目了然地看看…) is language,
planned as the question without it; one that says how a figure moved
(节节攀升, 与日俱增) is a condition no reader applies, and stays asked."""

import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)


# (with a set phrase, without): planned alike.
TWINS = [
    ("一言以蔽之，上月各平台毛利", "上月各平台毛利"),
    ("循序渐进，本月英国订单量", "本月英国订单量"),
    ("胸有成竹地看看近14天各品牌销售额", "看看近14天各品牌销售额"),
    ("言归正传，近30天各国订单量", "近30天各国订单量"),
    ("总的来说，本月各国销量", "本月各国销量"),
    ("具体来说，上周美国站ACOS", "上周美国站ACOS"),
    ("总而言之，上个月德国销售额", "上个月德国销售额"),
    ("精益求精：近7天各渠道毛利", "近7天各渠道毛利"),
    ("趁热打铁，昨天各平台订单量", "昨天各平台订单量"),
    ("言简意赅，本季度毛利多少", "本季度毛利多少"),
    # 重中之重是X: X is read as written, here the very value the figure is of
    ("重中之重是德国站，上月德国毛利多少", "上月德国毛利多少"),
]

# A set phrase of a figure's movement beside a metric selects rows: asked.
ASKED = [
    "上月哪些国家毛利与日俱增",
    "近30天销量节节攀升的品牌",
    "上月哪些品牌销售额一落千丈",
]


@pytest.mark.parametrize("wording,plain", TWINS, ids=[t[0] for t in TWINS])
def test_a_set_phrase_around_the_question_is_language(wording, plain, flow):
    assert_planned_alike(flow, wording, plain)


@pytest.mark.parametrize("question", ASKED)
def test_a_set_phrase_of_movement_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
