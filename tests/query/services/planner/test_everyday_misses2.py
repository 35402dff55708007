"""Everyday wordings read by their kind: a value taken out by a verb after it
(Temu的刨掉, 英国剔除), English verbs of selling that end their clause (move,
shift, sell through), and a Russian period noun after a Chinese demonstrative
(这个месяц). Each is planned as its plain twin; what could subtract an amount
or move stock stays asked."""

import pytest

import journey_cases as jc
from journey_cases import C
from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)


# (as typed, plain twin): planned alike.
TWINS = [
    # a postposed verb of taking a value out, after 的 or not
    ("上月各国销售额，沃尔玛的排除", "上月各国销售额，沃尔玛除外"),
    ("近7天各品牌订单量，美国的去掉", "近7天各品牌订单量，美国除外"),
    ("上周各平台销量，英国剔除", "上周各平台销量，英国除外"),
    ("上个月各渠道毛利，TikTok的刨去", "上个月各渠道毛利，TikTok除外"),
    ("上月各国毛利，把Temu刨掉", "上月各国毛利，Temu除外"),
    ("上月各渠道销售额，TikTok的扣掉", "上月各渠道销售额，TikTok除外"),
    ("本月各品牌销售额，德国的拿掉", "本月各品牌销售额，德国除外"),
    # English verbs of selling where the clause ends on them
    ("how many units did Germany shift last week", "how many units did Germany sell last week"),
    ("how many pieces did Walmart sell through last week", "how many pieces did Walmart sell last week"),
    ("How many units did Japan move yesterday?", "How many units did Japan sell yesterday?"),
    # a Russian period noun after a Chinese demonstrative or order word
    ("这个месяц 毛利率", "这个月毛利率"),
    ("上个месяц 各国销售额", "上个月各国销售额"),
    ("这个неделя 订单量", "这周订单量"),
]

CASES = [
    # 扣掉 without 的 also subtracts an amount: not read as leaving a value out
    C("上月销售额，广告费扣掉", "s"),
    # stock moved to a warehouse is a transfer, not a sale
    C("how many units moved to the US warehouse last month", "s"),
    # a period noun with no word before it to make it a period
    C("месяц 毛利率", "s"),
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("typed,plain", TWINS, ids=[t[0] for t in TWINS])
def test_an_everyday_wording_is_planned_as_its_twin(typed, plain, flow):
    assert_planned_alike(flow, typed, plain)
