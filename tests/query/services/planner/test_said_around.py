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
    ("估计在三万左右吧，上周销售额多少", "上周销售额多少"),
]

# A tag naming another period, beside the figure asked: the comparison.
COMPARED = [
    ("昨天销量是多少，不会比前天少吧", "昨天销量是多少，比前天少吗"),
    ("上周销售额多少，应该比上上周多吧", "上周销售额多少，比上上周多吗"),
    ("上个月订单量是多少，该不会比上上个月少吧", "上个月订单量是多少，比上上个月少吗"),
]


@pytest.mark.parametrize("question", [
    # a condition with no ask of the figure itself
    "上个月销售额是不是超过一百万",
    "销售额超过一百万的国家",
    "上周销售额在三万左右的国家",
    "上周销售额是否属实超过十万",
    # an unknown value or metric beside the guess
    "上个月蓝海销售额应该过百万了吧，具体多少",
    "上周销售额难道不是超过十万吗？退货率多少",
    # a value only the guess names, beside a question of its own
    "看下上周各国家的销量，美国应该破千了吧",
    # a negated condition
    "听说没有超过一百万？看下上月销售额",
    # a yes-or-no comparison alone
    "上周销量不会比上上周少吧",
    # a ranking guessed by a name: never a filter on it and a top row
    "是不是孙丽最高？上个月各销售的业绩按业绩排一下",
    "我猜美国第一，上周各国家销量排个序",
    "应该是德国站最多吧，上个月各国家销售额排一下",
    # a yes-no question over one name at the top
    "上周各品牌的销量，是星遥最多吗",
    "上个月各国家销售额，是美国第一吗？",
    "近7天各平台订单量是TikTok最高么",
])
def test_content_around_a_guess_is_still_asked(shape, question):
    assert shape(question)[0] != "planned", question


# (said, bare): who asks and what for, the parties, and the asker's eyes,
# hands or device, before or after the question.
ASKERS = [
    ("隔壁的人问，现在各仓库的可售库存", "现在各仓库的可售库存"),
    ("财务那边要，上个月的毛利", "上个月的毛利"),
    ("邻居的人问，上周德国站销量多少", "上周德国站销量多少"),
    ("运营那边让我查一下上周各广告活动的点击量", "上周各广告活动的点击量"),
    ("上个月各开发的销售额，帮同事问一下", "上个月各开发的销售额"),
    ("帮财务查一下上个月的毛利", "上个月的毛利"),
    ("汇总上报上月各国家销售额", "上月各国家销售额"),
    ("上周的广告费，尽快上报", "上周的广告费"),
    ("月结对账：上月销售额入账口径合计多少", "上月销售额合计多少"),
    ("以系统口径为准，现在各仓库的在途库存", "现在各仓库的在途库存"),
    ("眼神不太好，麻烦把上个月的销量告诉我", "上个月的销量"),
    ("手机打字慢，上周各国家的销售额", "上周各国家的销售额"),
    ("我眼睛不好，上个月各品牌的毛利", "上个月各品牌的毛利"),
    ("年纪大了看不清，上周的点击量多少", "上周的点击量多少"),
    ("现在可售库存多少，网有点卡", "现在可售库存多少"),
]

# (said, bare): chat remarks and slang run on at a clause's edge.
REMARKS = [
    ("近30天毛利有点东西啊 具体多少", "近30天毛利多少"),
    ("可售库存现在多少 别断货了家人们", "可售库存现在多少"),
    ("上周销量破防了家人们", "上周销量"),
    ("上周TikTok卖了几件 整活效果看看", "上周TikTok卖了几件"),
    ("昨天订单量 破防数据来了没", "昨天订单量"),
    ("上周各广告活动的点击量，来了没", "上周各广告活动的点击量"),
    ("上个月销量芭比q了", "上个月销量"),
    ("现在各仓库的在途库存稳了", "现在各仓库的在途库存"),
    ("最近14天 每个平台的销量 整活", "最近14天 每个平台的销量"),
    ("上个月德国站毛利 有点东西没", "上个月德国站毛利"),
    ("上周点击量绝了吗", "上周点击量"),
]


@pytest.mark.parametrize("said, bare", GUESSES + COMPARED + ASKERS + REMARKS)
def test_what_is_said_around_leaves_the_plan_as_it_was(shape, said, bare):
    assert shape(bare)[0] == "planned", bare
    assert shape(said) == shape(bare), said


# Content in the same places is never dropped: an unknown value or metric,
# a time word, a row's state that is negated, a remark before a metric.
@pytest.mark.parametrize("said, bare", [
    ("隔壁蓝海的人问，上周销量多少", "上周销量多少"),
    ("财务那边要退货率，上个月的毛利", "上个月的毛利"),
    ("上周销量多少 蓝海有点东西", "上周销量多少"),
    ("上周末两天卖了多少钱 这周战绩有点东西", "上周末两天卖了多少钱"),
    ("可售库存现在多少 别发货了家人们", "可售库存现在多少"),
    ("破防销量上周多少", "上周销量多少"),
    ("上周蓝海 有点东西没", "上周销售额"),
    ("我眼睛不好，只看美国站，上个月的毛利", "上个月的毛利"),
    ("汇总上报十二部、二部上月毛利", "上月毛利"),
])
def test_content_inside_what_is_said_around_stays_read(shape, said, bare):
    assert shape(said)[0] != "planned" or shape(said) != shape(bare), said
