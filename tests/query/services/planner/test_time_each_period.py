"""Two named periods with a word that asks for each (分别, 各自, 各多少): where
they are touching weeks or months, one window over both, grouped by that
grain; elsewhere (apart, days, quarters, years) and without such a word,
the window and its comparison as before."""
import datetime

import pytest

from harbex.query.services.planner import corlith
from test_calendar import window, unread, iso
from test_calendar import flow  # noqa: F401  (the planner's fixture)

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Thursday mid-month, a Sunday, a Monday, a year's second day, a leap day.
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2026, 12, 28), D(2027, 1, 2), D(2028, 2, 29)]


def month_of(day):
    nxt = D(day.year + (day.month == 12), day.month % 12 + 1, 1)
    return D(day.year, day.month, 1), nxt - DAY


def latest_month(month, today):
    year = today.year if month <= today.month else today.year - 1
    return month_of(D(year, month, 1))


def expected(words, today):
    monday = today - today.weekday() * DAY
    last_month = month_of(today.replace(day=1) - DAY)
    before_last = month_of(last_month[0] - DAY)
    named = {
        "上周": (monday - 7 * DAY, monday - DAY), "这周": (monday, today), "本周": (monday, today),
        "上上周": (monday - 14 * DAY, monday - 8 * DAY),
        "上个月": last_month, "这个月": (today.replace(day=1), today), "本月": (today.replace(day=1), today),
        "上上个月": before_last,
    }
    return named[words] if words in named else latest_month(int(words.rstrip("月")), today)


# (first period, second period, words around them, grain)
TOUCHING = [
    ("9月", "10月", "{a}和{b}的销量分别多少", "month"),
    ("11月", "10月", "{a}和{b}销售额分别是多少", "month"),
    ("上个月", "这个月", "{a}和{b}各自的毛利", "month"),
    ("上上个月", "上个月", "{a}跟{b}订单量各多少", "month"),
    ("上周", "这周", "{a}和{b}各卖了多少", "week"),
    ("上上周", "上周", "{a}与{b}的广告费分别多少", "week"),
    # a grouping by the periods' own grain after them asks for each as well
    ("10月", "11月", "{a}和{b}毛利按月份列", "month"),
    ("上周", "本周", "{a}和{b}的销量，按周看", "week"),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("a,b,words,grain", TOUCHING, ids=[t[2].format(a=t[0], b=t[1]) for t in TOUCHING])
def test_touching_periods_each_are_one_window_a_row_per_period(a, b, words, grain, today):
    first, second = expected(a, today), expected(b, today)
    if first[1] + DAY != second[0] and second[1] + DAY != first[0]:
        pytest.skip("the two yearless months are not touching on this day")
    question = words.format(a=a, b=b)
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == iso((min(first[0], second[0]), min(max(first[1], second[1]), today)))
    assert record["comparison"] is None
    assert corlith._each_period(question, today=today)[0] == grain
    assert unread(question, today) == []


@pytest.mark.parametrize("question", [
    "3月和11月销售额分别多少",         # apart
    "Q3和Q4分别的毛利",                # quarters: no field groups by them
    "去年和今年的销量分别多少",          # years
    "昨天和前天的订单量分别是多少",      # days
    "10月和11月的销售额",              # no word that asks for each
    "上周和这周各部门销售额",            # 各 before a field is a grouping
    "上个月比这个月分别多了多少",        # a comparison's own cue
    "10月和11月销售额按周",              # a grouping by another grain
])
def test_other_pairs_keep_the_window_and_its_comparison(question):
    today = D(2026, 12, 10)
    assert corlith._each_period(question, today=today) is None
    assert corlith.parse(question, today=today)["comparison"] is not None, question


def test_the_plan_groups_by_the_periods_grain(flow):
    for question, field in [("10月和11月销售额分别多少", "month_id"), ("上周和这周各多少销量", "week_id"),
                            ("上个月和这个月各自的毛利", "month_id")]:
        out = flow(question)
        assert out["status"] == "planned", question
        assert [d["field_name"] for d in out["execution_ref"]["dimensions"]] == [field], question
