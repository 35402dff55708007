"""What is said around a clear question, by its class: a guess about the
figure said beside asking for it, who asks and what for, and chat remarks.
Each wording plans exactly as the question without it; content put in the
same places (a real condition, an unknown value or metric, a negation, a
ranking guessed by name) is still asked about."""
import pytest

from test_language_rows import shape  # noqa: F401

# (said, bare): a guess on a condition or on the way the figure moved, before
# or after the figure it asks for, over the four datasets.
GUESSES = [
    ("上个月日本站销售额难道不是超过五十万吗？具体多少", "上个月日本站销售额多少"),
    ("英国站上周ACOS是否属实超过三成？先给我实际数", "英国站上周ACOS"),
    ("应该没跌吧，上个月销售额多少", "上个月销售额多少"),
    ("估计有两千单吧，上周订单量实际多少", "上周订单量"),
    ("听说破百万了？看下上月销售额", "上月销售额"),
    ("上周德国站的毛利，应该过十万了吧，具体多少", "上周德国站的毛利"),
    ("现在可售库存估计不到五千件吧？现在多少", "现在可售库存"),
    ("上周广告费不会超过两万吧，实际是多少", "上周广告费"),
    ("上个月日本站销量是不是涨了？给我看下", "上个月日本站销量"),
    ("上周各品牌销售额多少，我猜都涨了吧", "上周各品牌销售额多少"),
    ("上周点击量据说过了一万？具体数字多少", "上周点击量多少"),
]

# A tag naming another period, beside the figure asked: the comparison.
COMPARED = [
    ("昨天销量是多少，不会比前天少吧", "昨天销量是多少，比前天少吗"),
    ("上周销售额多少，应该比上上周多吧", "上周销售额多少，比上上周多吗"),
    ("上个月订单量是多少，该不会比上上个月少吧", "上个月订单量是多少，比上上个月少吗"),
]


@pytest.mark.parametrize("said, bare", GUESSES + COMPARED)
def test_a_guess_beside_the_asked_figure_is_language(shape, said, bare):
    assert shape(bare)[0] == "planned", bare
    assert shape(said) == shape(bare), said


@pytest.mark.parametrize("question", [
    # a condition with no ask of the figure itself
    "上个月销售额是不是超过一百万",
    "销售额超过一百万的国家",
    "上周销售额是否属实超过十万",
    # an unknown value or metric beside the guess
    "上个月蓝海销售额应该过百万了吧，具体多少",
    "上周销售额难道不是超过十万吗？退货率多少",
    # a negated condition
    "听说没有超过一百万？看下上月销售额",
    # a yes-or-no comparison alone
    "上周销量不会比上上周少吧",
    # a ranking guessed by a name: never a filter on it and a top row
    "是不是孙丽最高？上个月各销售的业绩按业绩排一下",
    "我猜美国第一，上周各国家销量排个序",
    "应该是德国站最多吧，上个月各国家销售额排一下",
])
def test_content_around_a_guess_is_still_asked(shape, question):
    assert shape(question)[0] != "planned", question
