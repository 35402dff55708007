"""A word of the question said again in other words (也就是, 就是, 即, 说白了,
换句话说, 我是说, i.e.): the restatement is planned as the question without
it, and what it adds (就是想看德国的) is read as content. A restatement that
names another metric, value, field or department than the one said before is
no restatement: which is meant is asked."""

import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)


# (restated, plain): planned alike.
TWINS = [
    # the same reading in everyday words
    ("上周订单量，也就是上周出了多少单", "上周订单量"),
    ("本月德国销售额，即德国站卖的钱", "本月德国销售额"),
    ("上月各品牌毛利，换句话说就是每个品牌赚了多少", "上月各品牌毛利"),
    ("昨天销量，说白了就是昨天卖了多少件", "昨天销量"),
    ("近30天英国站，也就是英国那边的订单量", "近30天英国订单量"),
    ("上月各平台销售额，就是说每个平台卖了多少钱", "上月各平台销售额"),
    ("本月毛利，即本月赚的钱，按国家", "本月各国家毛利"),
    ("上月销售额，即原币金额，按币种", "上月原币销售额按币种"),
    ("可售库存——就是现在能卖的货——各仓分别多少", "各仓可售库存"),
    # 我是说 that only adds to what was said is no correction
    ("前5的品牌，我是说销量最高的五个品牌，上月", "上月销量最高的五个品牌"),
    ("上月销量，我的意思是按品牌分", "上月各品牌销量"),
    # what the restatement adds is content; 就是想看 is the verb
    ("上周销量，就是想看德国的", "上周德国销量"),
    ("上月毛利，也就是赚的钱，只看美国", "上月美国毛利"),
    ("last week orders, i.e. order count, by platform", "上周各平台订单量"),
]

# Another thing of a kind said before: asked, never two columns or filters.
ASKED = [
    "上月销售额，也就是订单量",
    "上周销售额，也就是上周的订单量",
    "上月德国毛利，即英国的毛利",
    "上月各国家销量，也就是各品牌销量",
    "上月一部销售额，即二部的",
]


@pytest.mark.parametrize("restated,plain", TWINS, ids=[t[0] for t in TWINS])
def test_a_restatement_is_planned_as_the_question_without_it(restated, plain, flow):
    assert_planned_alike(flow, restated, plain)


@pytest.mark.parametrize("question", ASKED)
def test_another_thing_after_a_restating_word_is_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
