"""The planner judged by its answers: every operator question of
journey_cases runs through run_flow on the stand-in, and its rows are
compared with the SQL written from the question. A planned answer must
equal that SQL; otherwise the contract must ask, with a message. Every
question with SQL counts: it must come back right, and one asked instead is
a needless ask, allowed only while journey_cases.NEEDLESS_ASKS lists it. A
case whose SQL finds no data on a day it overlaps is a bad case. The table
runs at the real day and, under libfaketime, at a year's first day, the
first Monday of a year, a quarter's first day, a leap day and a year's last
day."""
import collections
import datetime

import pytest

import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("journeys")))


OTHER_DAYS = [datetime.date(2027, 1, 1), datetime.date(2027, 1, 4), datetime.date(2026, 10, 1),
              datetime.date(2028, 2, 29), datetime.date(2026, 12, 31)]


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory, verdicts):
    runs = jc.run_at(OTHER_DAYS, str(tmp_path_factory.mktemp("journeys_by_day")))
    runs[jc.beijing_today()] = verdicts
    return runs


def listed(verdicts, *kinds):
    return [f"{v:6} [{c.kind}] {c.question}: {d}" for c, v, d in verdicts if v in kinds]


@pytest.mark.parametrize("day", [None] + OTHER_DAYS, ids=lambda d: str(d or "today"))
def test_no_question_is_answered_wrongly_crashes_or_has_sql_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day or jc.beijing_today()]
    counts = collections.Counter(v for _, v, _ in verdicts)
    assert not listed(verdicts, jc.WRONG, jc.CRASH, jc.EMPTY), dict(counts)


def test_every_question_right_before_stays_right(verdicts_by_day):
    for day, verdicts in verdicts_by_day.items():
        now = {c.question: v for c, v, _ in verdicts}
        assert jc.BASELINE_RIGHT <= set(now), "a baseline question left the table"
        # a window with no sample day can only be judged by its plan
        assert [q for q in sorted(jc.BASELINE_RIGHT) if now[q] not in (jc.RIGHT, jc.UNJUDGED)] == [], day


def test_only_the_listed_questions_with_sql_are_asked(verdicts_by_day):
    asked_on = collections.defaultdict(list)
    for day, verdicts in sorted(verdicts_by_day.items()):
        for case, verdict, detail in verdicts:
            if jc.needless(case, verdict):
                asked_on[case.question].append(str(day))
    new = {q: days for q, days in asked_on.items() if q not in jc.NEEDLESS_ASKS}
    assert new == {}, "asked, though the catalogue answers it"
    answered = sorted(q for q in jc.NEEDLESS_ASKS if q not in asked_on)
    assert answered == [], "answered now on every day: take it out of NEEDLESS_ASKS"


def test_the_lists_name_questions_of_the_table():
    questions = {c.question: c for c in jc.CASES}
    assert len(questions) == len(jc.CASES)
    assert [q for q in jc.NEEDLESS_ASKS if q not in questions or not questions[q].sql] == []
    assert jc.BASELINE_RIGHT.isdisjoint(jc.NEEDLESS_ASKS)
    kinds = collections.Counter(c.kind for c in jc.CASES)
    assert set(kinds) == {"c", "1", "2", "3", "4", "5", "6", "7", "8"}
