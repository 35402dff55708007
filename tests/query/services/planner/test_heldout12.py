"""The twelfth held-out set (heldout12_cases), written after the work on the
planner by someone who read neither its code nor the other sets, at a
Sunday, the real day, the day after Thanksgiving, the day after New Year's
Day and a leap day: no crash, no case whose own SQL finds no data, and its
questions are its own with windows that resolve on every day. Its wrong
answers and needless asks are not asserted yet: they are pinned once its raw
figure is taken. `python3 heldout12_cases.py -v` reports the counts per
half, every needless ask and every wrong answer."""
import pytest

import heldout12_cases as cases
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout12_cases", "DAYS12")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]


@pytest.mark.parametrize("day", cases.DAYS12, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [f"{v} {jc.question_of(c)}: {d}" for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)] == []
    assert len(verdicts) == len(cases.CASES)

