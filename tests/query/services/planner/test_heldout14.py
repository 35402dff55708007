"""The fourteenth held-out set (heldout14_cases), written after the work on
the planner by someone who read neither its code nor the other sets, at a
Sunday, the real day, the day after Thanksgiving, the day after New Year's
Day and a leap day: no crash and no case whose own SQL finds no data on any
day, and the set's questions are its own, in two halves. Its wrong answers
and needless asks are not pinned yet: `python3 heldout14_cases.py -v`
reports the counts per half, every needless ask and every wrong answer."""
import pytest

import heldout14_cases as cases
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout14_cases", "DAYS14")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]
test_the_halves_split_the_set = _checks["test_the_halves_split_the_set"]


@pytest.mark.parametrize("day", cases.DAYS14, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [f"{v} {jc.question_of(c)}: {d}" for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)] == []
    assert len(verdicts) == len(cases.CASES)
