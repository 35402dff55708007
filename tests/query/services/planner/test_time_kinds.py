"""Kinds of time wording, each as a table of wordings: a day moved by an
offset written after it (后一天, 的前一周) on every kind of anchor, 年三十
only as that name, since X in English, the last or first days of a period,
clock times, chat abbreviations of periods, a period word before a word of
bookkeeping, counts in spoken numerals and self-corrections. Windows are
worked out here from the day; a reading that is not sure stays asked."""
import datetime

import pytest

from test_calendar import latest, window, unread, iso
from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Thursday mid-month, a Sunday, a Monday, a year's second day, the day
# after the Spring Festival of 2027, a leap day.
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2026, 12, 28), D(2027, 1, 2), D(2027, 2, 7), D(2028, 2, 29)]


def last_friday(today):
    return today - (today.weekday() + 3) * DAY


def dated(today, month, day):
    year = today.year if D(today.year, month, day) <= today else today.year - 1
    return D(year, month, day)


# --- a day moved by the offset written after it ------------------------------

# (words after the anchor, days, back)
OFFSETS = [("后一天", 1, False), ("的后一天", 1, False), ("之后两天", 2, False), ("后一周", 7, False),
           ("前三天", 3, True), ("的前一周", 7, True), ("前两个星期", 14, True), ("的前1天", 1, True)]


def anchors(today):
    return {"12月1日": dated(today, 12, 1), "11月3号": dated(today, 11, 3), "感恩节": latest("感恩节", today)[0],
            "双十一": latest("双11", today)[0], "上周五": last_friday(today), "昨天": today - DAY}


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("words,days,back", OFFSETS, ids=[o[0] for o in OFFSETS])
def test_an_offset_after_a_day_moves_the_window(today, words, days, back):
    for anchor, day in anchors(today).items():
        a, b = (day - days * DAY, day - DAY) if back else (day + DAY, day + days * DAY)
        question = f"{anchor}{words}的销量"
        if a > today:
            continue  # wholly after today: asked by the planner
        assert window(question, today) == iso((a, min(b, today))), question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("question", [
    "12月1日后一天各渠道的销售额", "上周五的后一天订单量多少", "感恩节的前一周毛利", "双十一前三天的广告费",
])
def test_an_offset_after_a_day_plans_the_moved_window(plan, question):
    status, start, end = plan(question)
    base = plan(question.replace("的后一天", "").replace("后一天", "").replace("的前一周", "").replace("前三天", ""))
    assert status == "planned", question
    assert (start, end) != base[1:], question


# A span before the offset, or a month's edge: 月底前三天 may be the month's
# last three days or the three before its last day; not sure, so asked.
@pytest.mark.parametrize("question", [
    "月底前三天的销量", "本月月底前两天的订单量", "上月底前三天的销售额", "月初后两天的销量", "上周后两天的销量",
    "上个月后三天的毛利",
])
def test_an_offset_that_is_not_sure_is_asked(plan, question):
    assert plan(question)[0] == "clarify_required", question


# --- 年三十 only as that name -------------------------------------------------

@pytest.mark.parametrize("question,expected", [
    ("他今岁三十，今年的销量", lambda t: (D(t.year, 1, 1), t)),
    ("今年三十个订单以上的店铺有哪些", lambda t: (D(t.year, 1, 1), t)),
    ("去年三十人的团队卖了多少", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("今年三十多单的渠道", lambda t: (D(t.year, 1, 1), t)),
    ("前年三十万的销售额", lambda t: (D(t.year - 2, 1, 1), D(t.year - 2, 12, 31))),
    ("本年三十家店的销量", lambda t: (D(t.year, 1, 1), t)),
])
@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_a_count_after_a_year_word_is_no_new_years_eve(question, expected, today):
    assert window(question, today) == iso(expected(today)), question


@pytest.mark.parametrize("today", TODAYS, ids=str)
def test_new_years_eve_by_its_contiguous_names(today):
    eve = latest("除夕", today)
    for name in ["年三十", "大年三十", "年三十那天", "大年三十晚上", "年三十的"]:
        assert window(f"{name}销量", today) == iso(eve), name


# --- since X, in English and Chinese -------------------------------------------

def since_anchors(today):
    """(words, the first day) of anchors begun by today."""
    monday = today - today.weekday() * DAY
    return [("Monday", monday), ("tuesday", monday + DAY if monday + DAY <= today else monday - 6 * DAY),
            ("12/1", dated(today, 12, 1)), ("Dec 1", dated(today, 12, 1)), ("Black Friday", latest("黑五", today)[0]),
            ("Thanksgiving", latest("感恩节", today)[0]), ("last week", monday - 7 * DAY),
            ("the start of the month", D(today.year, today.month, 1)), ("the beginning of the year", D(today.year, 1, 1)),
            ("yesterday", today - DAY)]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("form", ["sales since {}", "since {} orders", "ever since {}, how many units", "GMV since {} by channel"])
def test_since_in_english_runs_to_today(today, form):
    for words, first in since_anchors(today):
        question = form.format(words)
        assert window(question, today) == iso((first, today)), question
        assert unread(question, today) == [], question


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("form", ["从{}起的销量", "自{}以来的订单量", "{}以来各渠道销售额", "自打{}起卖了多少", "打从{}开始的毛利",
                                  "自从{}以来的销量"])
def test_since_in_chinese_runs_to_today(today, form):
    monday = today - today.weekday() * DAY
    for words, first in [("12月1日", dated(today, 12, 1)), ("黑五", latest("黑五", today)[0]), ("上周一", monday - 7 * DAY),
                         ("11月15号", dated(today, 11, 15)), ("感恩节", latest("感恩节", today)[0])]:
        question = form.format(words)
        assert window(question, today) == iso((first, today)), question


@pytest.mark.parametrize("question", ["sales since 12/1 until 12/5", "since Black Friday to yesterday, orders"])
def test_since_with_an_end_is_not_run_to_today(question):
    today = TODAYS[0]
    assert window(question, today)[1] != str(today), question
