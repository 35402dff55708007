"""Counts, guessed figures and yes-or-no questions as sellers type them: a
number word where a digit would stand (俩, 仨), a figure guessed or quoted
beside the real question (小一万吧？具体多少), a yes-or-no over a flow (卖出去没,
动销了吗, 花钱了没), a clipped or doubled 多少 (卖了多, 多少多少) and a verdict
tail on the figure (得是少了, 低得可怜), and in English a figure before wise
(revenue-wise) and a period before compared with no period of its own (sales vs
last week: this week against it, as 销售额对比上周). The answer is the figure
asked: a vague count (几个, 十来个, 两三个) has no N and a condition on an
aggregated figure is no guess, so both stay asked."""

import datetime

import pytest

import journey_cases as jc
from harbex.query.services.planner import corlith
from heldout13_cases import ASC, DE, DESC, IO, IOA, JP, UK, US, ad, b, eq, rk, t
from heldout14_cases import ch
from heldout_cases import ACOS
from journey_cases import C

CASES = [
    # a number word as the count of a ranking, over a field or the sales people
    C("近30天毛利最高的仨品牌", "count", IO, b("brand_name", "gross_profit", order=DESC, limit=3), win="近30天"),
    C("本月销量最低的俩国家", "count", IO, b("country_name", "order_qty", order=ASC, limit=2), win="本月"),
    C("上月订单量最多的两个销售", "count", "O", b("team_username", "orders", order=DESC, limit=2), win="上月"),
    C("上周销售额最高的俩业务员", "count", "O", b("team_username", "price", order=DESC, limit=2), win="上周"),
    # a guessed figure beside the question: never a filter, the figure answers it
    C("上月销售额差不多1w吧，实际多少", "guess", IO, t("price"), win="上月"),
    C("上周单量500单左右吧，具体是多少", "guess", IO, t("orders"), win="上周"),
    C("上个月广告花了大概3k？具体多少", "guess", IOA, win="上月", **ad()),
    C("本周出了一千来单吧？订单量到底多少", "guess", IO, t("orders"), win="本周"),
    C("近7天广告花了将近两万吧，到底花了多少", "guess", IOA, win="近7天", **ad()),
    C("上周订单量快一千了吧？具体多少", "guess", IO, t("orders"), win="上周"),
    # a yes-or-no over a flow: the figure of the flow
    C("HX-US-01上周有没有卖出去", "yes-no", IO, t("order_qty", ch("HX-US-01")), win="上周"),
    C("美国站昨天卖出去没", "yes-no", IO, t("order_qty", US), win="昨天"),
    C("日本站本月动销了吗", "yes-no", IO, t("order_qty", JP), win="本月"),
    C("英国站近7天出单了吗", "yes-no", IO, t("orders", UK), win="近7天"),
    C("上周广告花钱了没", "yes-no", IOA, win="上周", **ad()),
    # a clipped or doubled 多少, a verdict on the figure
    C("德国站本月卖了多", "verdict", IO, t("order_qty", DE), win="本月"),
    C("二部上月销售额多少多少", "verdict", IO, t("price", eq("dept_name", "二部")), win="上月"),
    C("上周的销量是不是少了", "verdict", IO, t("order_qty"), win="上周"),
    C("近7天毛利低得可怜吧", "verdict", IO, t("gross_profit"), win="近7天"),
    C("日本站本月的毛利咋这么低", "verdict", IO, t("gross_profit", JP), win="本月"),
    C("美国站上周的ACOS得是高得很", "verdict", "A", rk(ACOS, None, US), win="上周"),
    C("英国站上周销量得是少了", "verdict", IO, t("order_qty", UK), win="上周"),
    # English: a figure before wise, what we sold beside the figure, a period before compared alone
    C("What did we sell in total last month, revenue-wise?", "en", IO, t("price"), win="上月"),
    C("last week profit-wise by brand", "en", IO, b("brand_name", "gross_profit"), win="上周"),
    C("Germany orders-wise last month", "en", IO, t("orders", DE), win="上月"),
    C("sales vs last week, UK", "en", IO, t("price", UK), win="本周"),
    C("sales compared with last month, Germany", "en", IO, t("price", DE), win="本月"),
    C("德国站毛利跟上个月比", "vs", IO, t("gross_profit", DE), win="本月"),
    C("订单量较上季度", "vs", IO, t("orders"), win="本季度"),
    C("What did we sell last week", "en", IO, t("price"), win="上周"),  # what was sold, asked as a total: the money taken
    # still asked: a vague count, a condition on an aggregated figure, a guess with no question
    C("上周订单量前两三个的国家", "count"),
    C("近7天销售额最高的十来个SKU", "count"),
    C("上月毛利最高的几个品牌", "count"),
    C("上月销售额超过1万的渠道", "guess"),
    C("大于500单的SKU有哪些", "guess"),
    C("上周订单量500单以上的国家", "guess"),
    C("本月毛利过1w的品牌有哪些", "guess"),
    C("本月卖了一万出头？准确数字给我", "guess"),  # 卖 names no figure: the amount or the pieces
]

globals().update(jc.answer_checks(CASES))


# (compared alone, with the current period named): read alike, window and comparison.
IMPLIED = [
    ("日本销售额对比上周", "本周日本销售额对比上周"),
    ("毛利跟上个月比", "本月毛利跟上个月比"),
    ("广告费相比去年", "今年广告费相比去年"),
    ("订单量较上季度", "本季度订单量较上季度"),
    ("sales vs last week", "this week sales vs last week"),
]
# Not the period before: a part of it, its same days, or 和 without a verb that compares.
NOT_IMPLIED = ["销售额对比上周末", "美国的销量对比上月初", "销售额和上周"]


@pytest.mark.parametrize("day", [datetime.date(2026, 12, 28), datetime.date(2027, 1, 2), datetime.date(2028, 2, 29)])
def test_a_period_before_compared_alone_is_compared_with_the_current_one(day):
    keys = ("start", "end", "comparison")
    for alone, named in IMPLIED:
        read, twin = corlith.parse(alone, today=day), corlith.parse(named, today=day)
        assert twin["comparison"] and {k: read[k] for k in keys} == {k: twin[k] for k in keys}, alone
    for question in NOT_IMPLIED:
        assert corlith.parse(question, today=day)["is_default"], question
