"""Clauses around a clear question. A correction said as a contrast (不是X，
是Y; 要Y，不是X; X，哦不对，Y) keeps what is meant when both name one kind,
and nothing of what is not meant becomes a filter; of two kinds, the
negation is an exclusion as before. A chart or format request is how the
answer is shown, and what it implies (每天, 对比一下, a share beside a
grouping) stays. An order word at the end orders the grouping."""
import pytest

from test_kestrun_language_classes import plan, shape  # noqa: F401  (the fixture)

# (the wording, its clear twin): the same plan.
CORRECTED = [
    # metric / metric: forward, reverse, with no pause, on the ads dataset
    ("不是毛利，是销售额，上周各渠道", "上周各渠道销售额"),
    ("上个月的订单量，不是销量", "上个月的订单量"),
    ("不是销量而是订单量，昨天", "昨天的订单量"),
    ("上周订单量不是销量", "上周订单量"),
    ("不是点击量，是曝光量：近7天各广告活动", "近7天各广告活动曝光量"),
    # currency, window, grain, count, order
    ("不要美金，要欧元：本月德国站销售额", "本月德国站销售额，按欧元"),
    ("不用看人民币，按美元算上周毛利", "按美元算上周毛利"),
    ("销售额别用人民币，用欧元，上月德国站", "上月德国站销售额，按欧元"),
    ("不是上周，是这周的各平台订单量", "这周的各平台订单量"),
    ("不是上周，是上上周的销量", "上上周的销量"),
    ("别按月，按周统计今年以来的毛利", "按周统计今年以来的毛利"),
    ("不是前五，是前两名：上个月销量最高的品牌", "上个月销量最高的两个品牌"),
    ("不要从高到低，要从低到高，本月各国家广告费", "本月各国家广告费从低到高"),
    # the shape of the answer: a total, a split, a ranking
    ("不是合计，是按品牌拆开，上周销售额", "上周按品牌的销售额"),
    ("其实不是要排名，就要本月毛利合计", "本月毛利合计"),
    # values of one field, and all of a field against one value
    ("不是日本，是英国，上个月订单量", "上个月英国订单量"),
    ("看日本，不看美国，本周销量", "本周日本销量"),
    ("不是所有平台，只看Temu，本月销售额", "本月Temu的销售额"),
    ("看各国家，不看各渠道，本月毛利", "本月各国家毛利"),
    # a correction in passing
    ("上周的销量，哦不对，是订单量", "上周的订单量"),
    ("本月德国站销量，不对，英国站", "本月英国站销量"),
    ("上个月各品牌订单量，口误，各渠道", "上个月各渠道订单量"),
    # of two kinds: the negation is the exclusion it is elsewhere
    ("不要德国，上周销售额", "上周不含德国的销售额"),
    ("不看Temu，本月各国家订单量", "本月各国家订单量，不含Temu"),
]

# (a chart or format request around a question, the question alone)
CHARTS = [
    ("画个条形图，本月各渠道订单量", "本月各渠道订单量"),
    ("上周各品牌的销量，出个堆叠图", "上周各品牌的销量"),
    ("用散点图看看近30天每天的广告费", "近30天每天的广告费"),
    ("做个报表：上个月各部门毛利", "上个月各部门毛利"),
    ("给我一个透视表，上月各国家各平台销售额", "上月各国家各平台销售额"),
    ("导出CSV，本周各国家销量", "本周各国家销量"),
    ("做成PPT那样的，上季度各品牌销售额", "上季度各品牌销售额"),
    ("弄个饼图看各渠道占比，本月毛利", "本月各渠道毛利"),
    ("折线图看每周，近三个月销售额", "近三个月每周销售额"),
    ("柱状图对比一下美国和英国上周订单量", "对比一下美国和英国上周订单量"),
    ("以表格的形式列出上周各广告活动的花费", "列出上周各广告活动的花费"),
    ("昨天各国家订单量，截图发我", "昨天各国家订单量"),
    ("帮忙整个可视化图表，近7天每天的曝光量", "近7天每天的曝光量"),
]

# An order word at the end of a grouped question
ORDER_AT_END = [
    ("本周各国家毛利排", "本周各国家毛利排个名"),
    ("上周各渠道销量倒着排", "上周各渠道销量从高到低"),
    ("上个月各品牌订单量，排一下吧", "上个月各品牌订单量排个名"),
]


@pytest.mark.parametrize("said,twin", CORRECTED + CHARTS + ORDER_AT_END)
def test_a_clause_around_a_clear_question_plans_as_the_question(plan, said, twin):
    expected = shape(plan(twin))
    assert expected[0] != "asked", twin
    assert shape(plan(said)) == expected


# Still asked: what is meant is no figure of the catalogue or no thing at
# all, what is not meant is said again elsewhere, a share over one total, a
# chart with no question.
STILL_ASKED = [
    "不是销量，是客单价，上周",
    "不是销量，是那个，上周",
    "上周各国家销量，要的是订单量不是销量",
    "上个月销售额占比，画个饼图",
    "画个柱状图",
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_what_the_plan_cannot_answer_stays_asked(plan, question):
    assert shape(plan(question))[0] == "asked"


def test_a_correction_is_disclosed_as_read(plan):
    contract = plan("不是销量，是订单量，昨天美国站")
    assert any("「不是销量，是订单量」按「订单量」" in d for d in contract["answer_contract"]["required_disclosures_zh"])
