"""Clauses that say why or when the figures are wanted (a time word of the
calendar and an occasion word: 复盘, 对账用, 例会要用, 结束了, 回来了…):
beside the question's own time they leave its window as it is, wherever
they stand; alone, their time word is read where it names one period and
asked where it does not; and a time word that only runs into such a word
inside the question (上个月汇报的销售额) stays the question's time."""
import datetime

import pytest

from test_calendar import window, unread
from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)

D = datetime.date
# A Thursday mid-month, a Sunday, the day after Thanksgiving, a year's second day, a leap day.
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2026, 11, 27), D(2027, 1, 2), D(2028, 2, 29)]

CLAUSES = ["节后复盘", "年前盘点", "月底对账用", "周一例会要用", "大促结束了", "双11过完了", "开学季前备货",
           "季度末汇报", "年终总结用", "春节回来了", "国庆收假了", "月初结账用", "周会汇报用", "黑五忙完了",
           "刚过完元旦", "给年底关账用", "圣诞节复盘用的", "Q4总结"]
QUESTIONS = ["上周各平台销售额", "近7天美国站订单量", "上个月各部门毛利", "今年截至昨天的广告费"]
PLACES = ["{c}，{q}", "{c} {q}", "{q}，{c}", "{q}（{c}）", "{c}：{q}"]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("clause", CLAUSES)
def test_an_occasion_beside_the_questions_time_leaves_its_window(clause, today):
    for question in QUESTIONS:
        bare = window(question, today)
        for place in PLACES:
            asked = place.format(c=clause, q=question)
            assert window(asked, today) == bare, asked
            assert unread(asked, today) == [], asked


def test_an_occasion_inside_commas_and_the_plan(plan):
    for clause in ["节后复盘", "周一例会要用", "季度末汇报", "春节回来了"]:
        for question in ["上周各平台销售额", "近7天各国家订单量"]:
            head, tail = question[:2] if question[0] == "上" else question[:3], question[2 if question[0] == "上" else 3:]
            asked = f"{head}，{clause}，{tail}"
            assert plan(asked) == plan(question), asked
            assert plan(f"{clause}，{question}") == plan(question)


@pytest.mark.parametrize("question,today,expected", [
    # Alone, a time word that names one period is the window.
    ("黑五过完了，各国家销量", D(2026, 12, 10), ("2026-11-27", "2026-11-27")),
    ("上个月复盘用，各部门销售额", D(2026, 12, 10), ("2026-11-01", "2026-11-30")),
    ("国庆回来了 各渠道订单量", D(2026, 12, 10), ("2026-10-01", "2026-10-01")),
    # A time word that runs on into the question is its time.
    ("上个月汇报的销售额", D(2026, 12, 10), ("2026-11-01", "2026-11-30")),
    ("上周用了多少广告费", D(2026, 12, 10), ("2026-11-30", "2026-12-06")),
    ("上个月汇报的销售额和这个月比", D(2026, 12, 10), ("2026-11-01", "2026-11-30")),
])
def test_an_occasions_time_alone_or_run_into_the_question(question, today, expected):
    assert window(question, today) == expected
    assert unread(question, today) == []


def test_an_occasion_whose_time_names_no_one_period_is_asked(plan):
    for question in ["节后复盘，各国家销量", "月底对账用，各部门销售额", "年前盘点 各品牌销量", "季度末汇报，各平台订单量"]:
        assert plan(question)[0] == "clarify_required", question
