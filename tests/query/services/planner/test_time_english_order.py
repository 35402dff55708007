"""English time words written in Chinese order: the words of a day after
its name (Thanksgiving that day, Black Friday that week, Black Friday those
days) read as their Chinese twins (当天, 那周, 那几天), and a grain after the
window (last 30 day every day, last month each week) groups by it."""
import datetime

import pytest

from test_calendar import latest, window, unread, iso
from test_calendar import flow  # noqa: F401  (the planner's fixture)

D = datetime.date
DAY = datetime.timedelta(days=1)
TODAYS = [D(2026, 12, 10), D(2026, 11, 27), D(2027, 1, 2)]
NAMES = [("Thanksgiving", "感恩节"), ("Black Friday", "黑五"), ("Christmas", "圣诞节"), ("Cyber Monday", "网一"),
         ("Halloween", "万圣节")]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("name,canonical", NAMES, ids=[n for n, _ in NAMES])
def test_the_words_of_a_day_after_its_english_name(name, canonical, today):
    day = latest(canonical, today)[0]
    monday = day - day.weekday() * DAY
    for words, expected in [("that day", (day, day)), ("this day", (day, day)),
                            ("that week", (monday, min(monday + 6 * DAY, today)))]:
        question = f"{name} {words} US sell how many"
        assert window(question, today) == iso(expected), question
        assert unread(question, today) == [], question
    # Days off where the calendar holds them, else asked.
    question = f"{name} those days sales"
    if canonical == "黑五":
        assert window(question, today) == iso(latest("黑五", today, span=True))
    else:
        assert unread(question, today) != [], question


@pytest.mark.parametrize("question,field", [
    ("last 30 day every day sales give me", "date_id"),
    ("last 7 days each day orders", "date_id"),
    ("last month every week sales how much", "week_id"),
    ("this year per month gross profit", "month_id"),
    ("this year until now by month sales", "month_id"),
])
def test_a_grain_after_the_window_groups_by_it(flow, question, field):
    out = flow(question)
    assert out["status"] == "planned", question
    assert [d["field_name"] for d in out["execution_ref"]["dimensions"]] == [field], question
