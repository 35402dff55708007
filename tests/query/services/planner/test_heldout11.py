"""The eleventh held-out set (heldout11_cases), written after the work on
the planner by someone who read neither its code nor the other sets, at a
Sunday, the real day, the day after Thanksgiving, the day after New Year's
Day and a leap day: no crash and no case whose own SQL finds no data on any
day, and its questions are its own, with windows that resolve on every
day. Its wrong answers and needless asks are not pinned yet;
`python3 heldout11_cases.py -v` reports the counts per half and every
needless ask and wrong answer."""
import pytest

import heldout11_cases as cases
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout11_cases", "DAYS11")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]


@pytest.mark.parametrize("day", cases.DAYS11, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [f"{v} {jc.question_of(c)}: {d}" for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)] == []
    assert len(verdicts) == len(cases.CASES)


def test_the_halves_split_the_set():
    questions = {c.question for c in cases.CASES}
    assert cases.HALF_B < questions and len(cases.HALF_B) == len(cases.HALF_B_CASES)
