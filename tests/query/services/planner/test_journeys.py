"""The planner judged by its answers: every operator question of
journey_cases runs through run_flow on the stand-in, and its rows are
compared with the SQL written from the question. A planned answer must
equal that SQL; otherwise the contract must ask, with a message. The table
runs at the real day and, under libfaketime, at the first Monday of a year,
a quarter's first day, a leap day and a year's last day."""
import collections
import datetime

import pytest

import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("journeys")))


def listed(verdicts, *kinds):
    return [f"{v:6} [{c.kind}] {c.question}: {d}" for c, v, d in verdicts if v in kinds]


def test_no_question_is_answered_wrongly_or_crashes(verdicts):
    counts = collections.Counter(v for _, v, _ in verdicts)
    assert not listed(verdicts, jc.WRONG, jc.CRASH), dict(counts)


def test_every_question_right_before_stays_right(verdicts):
    now = {c.question: v for c, v, _ in verdicts}
    assert jc.BASELINE_RIGHT <= set(now), "a baseline question left the table"
    assert [q for q in sorted(jc.BASELINE_RIGHT) if now[q] != jc.RIGHT] == []


OTHER_DAYS = [datetime.date(2027, 1, 4), datetime.date(2026, 10, 1), datetime.date(2028, 2, 29),
              datetime.date(2026, 12, 31)]


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return jc.run_at(OTHER_DAYS, str(tmp_path_factory.mktemp("journeys_by_day")))


def test_on_other_days_no_question_is_answered_wrongly_and_the_baseline_stays_right(verdicts_by_day):
    for day, verdicts in verdicts_by_day.items():
        assert not listed(verdicts, jc.WRONG, jc.CRASH), day
        now = {c.question: v for c, v, _ in verdicts}
        assert [q for q in sorted(jc.BASELINE_RIGHT) if now[q] != jc.RIGHT] == [], day


def test_questions_cover_every_class():
    kinds = collections.Counter(c.kind for c in jc.CASES)
    assert set(kinds) == {"c", "1", "2", "3", "4", "5", "6", "7", "8"}
    assert len({c.question for c in jc.CASES}) == len(jc.CASES)
