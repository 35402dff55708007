"""Clipped words as busy staff type them (德销额, 广费, 各牌, 美西可售) and the
slang of figures that top, sink or swing (爆单, 扑街, 最拉胯, 跌惨了). A clip is
planned as its written-out twin; a character that belongs to a longer word
(美元, 日均, 昨日) is no value; a clip of a value or a figure the catalogue
does not hold stays asked."""

import pytest

import journey_cases as jc
from journey_cases import C
from test_kestrun_seller_phrasings import assert_planned_alike, flow, top  # noqa: F401 (flow: the fixture)


# (clipped, written out): planned alike.
TWINS = [
    # a figure's label cut to two characters
    ("近7天广费", "近7天广告费"),
    ("上周各国广费", "上周各国家广告费"),
    ("上个月毛率", "上个月毛利率"),
    ("本月各平台毛率", "本月各平台毛利率"),
    ("昨天利润", "昨天毛利"),
    ("上周各渠道利润从高到低", "上周各渠道毛利从高到低"),
    ("上月广花", "上月广告花费"),
    # 排 of 排名 ending a clause after a figure, 单 of 订单量 after 的
    ("上周各国销额排", "上周各国家销售额排名"),
    ("上周各牌毛利排", "上周各品牌毛利排名"),
    ("上周各国家的单", "上周各国家订单量"),
    ("近7天各品牌的单和销额", "近7天各品牌订单量和销售额"),
    # a field cut to one character after a word that introduces it
    ("上月各牌销量", "上月各品牌销量"),
    ("按牌看上周订单量", "按品牌看上周订单量"),
    ("近7天各台销额", "近7天各平台销售额"),
    ("上周按台看毛利", "上周按平台看毛利"),
    ("哪个牌上月销量最高", "哪个品牌上月销量最高"),
    ("每个牌近30天订单量", "每个品牌近30天订单量"),
    ("上月哪个牌卖得最好", "上月哪个品牌卖得最好"),
    # a value cut to its first character before a figure or 仓
    ("上周德销量", "上周德国销量"),
    ("昨天英单量", "昨天英国订单量"),
    ("本月加毛利", "本月加拿大毛利"),
    ("近7天沃单量", "近7天沃尔玛订单量"),
    ("上个月抖销额", "上个月TikTok销售额"),
    ("上周德英销量", "上周德国和英国销量"),
    ("上月美亚销额", "上月美国亚马逊销售额"),
    ("德仓周转", "德国仓库存周转天数"),
    ("日仓可售", "日本仓可售库存"),
    ("美西在途", "美西仓在途库存"),
    ("上月各牌毛率, 美单量", "上月各品牌毛利率，美国订单量"),
    # a character of a longer word is no value
    ("上月美元销额", "上月美元销售额"),
    ("上周日美单量", "上周日美国订单量"),
    ("昨日销量", "昨天销量"),
    ("上个月英镑销额", "上个月英镑销售额"),
]

CASES = [
    # slang of the top row, by the figure named, else the convention
    C("上周哪个国家最猛", "s", "IO", top("country_name", "price", "DESC"), "上周"),
    C("近7天哪个渠道起飞了", "s", "IO", top("channel_name", "price", "DESC"), "近7天"),
    C("上个月哪个品牌爆单了", "s", "IO", top("brand_name", "orders", "DESC"), "上月"),
    C("昨天哪个平台爆单最多", "s", "IO", top("platform_name", "orders", "DESC"), "昨天"),
    C("上个月最牛的两个国家", "s", "IO", top("country_name", "price", "DESC", 2), "上月"),
    C("上周哪个品牌毛利最强", "s", "IO", top("brand_name", "gross_profit", "DESC"), "上周"),
    # slang of the bottom row
    C("上周哪个品牌扑街了", "s", "IO", top("brand_name", "price", "ASC"), "上周"),
    C("近7天哪个国家凉了", "s", "IO", top("country_name", "price", "ASC"), "近7天"),
    C("上个月最菜的品牌", "s", "IO", top("brand_name", "price", "ASC"), "上月"),
    C("上个月哪个渠道订单量最拉胯", "s", "IO", top("channel_name", "orders", "ASC"), "上月"),
    C("本月最拉垮的两个平台", "s", "IO", top("platform_name", "price", "ASC", 2), "本月"),
    C("上周哪个牌最拉胯", "s", "IO", top("brand_name", "price", "ASC"), "上周"),
    # still asked: a clip of a value or a figure the catalogue lacks, or of two things
    C("上月法销额", "s"),
    C("上月美西销额", "s"),
    C("上月各牌转率", "s"),
    C("上月北美销额", "s"),
    C("上周净利润", "s"),
    C("上周日仓周转", "s"),  # last Sunday's, or the Japanese warehouse's
]

# A figure said to fall or rise hard: a comparison (with the period before
# unless the question names one), its direction disclosed.
SWINGS = [
    ("上个月毛利掉得厉害吗", "下降"),
    ("英国站上周订单跌惨了", "下降"),
    ("星遥上周销售额暴跌", "下降"),
    ("本月销量涨疯了", "上升"),
    ("上周广告费暴涨，跟上上周比", "上升"),
    ("近7天订单量涨得很猛吗 环比看看", "上升"),
]


globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("clipped,written", TWINS, ids=[t[0] for t in TWINS])
def test_a_clip_is_planned_as_written_out(clipped, written, flow):
    assert_planned_alike(flow, clipped, written)


def test_each_clip_read_is_disclosed(flow):
    notes = " ".join(flow("上周德销量")["answer_contract"]["required_disclosures_zh"])
    assert "「德」按「德国」" in notes
    notes = " ".join(flow("上月各牌毛率")["answer_contract"]["required_disclosures_zh"])
    assert "「牌」按「品牌」" in notes and "「毛率」按「毛利率」" in notes


@pytest.mark.parametrize("question,direction", SWINGS, ids=[s[0] for s in SWINGS])
def test_a_hard_swing_is_a_comparison_with_its_direction(question, direction, flow):
    out = flow(question)
    assert out["status"] == "planned"
    assert out["execution_ref"]["query_template"].get("dataComparison")
    notes = " ".join(out["answer_contract"]["required_disclosures_zh"])
    assert f"变化（{direction}）" in notes
