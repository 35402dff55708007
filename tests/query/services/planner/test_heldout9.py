"""The ninth held-out set (heldout9_cases), written by someone who read
neither the planner's code nor the other sets, at a Sunday, the real day,
the day after Thanksgiving, the day after New Year's Day and a leap day:
no crash and no case whose own SQL finds no data on any day, and the set's
questions are its own. Its wrong answers and needless asks are not pinned
yet (`python3 heldout9_cases.py -v` lists them)."""
import pytest

import heldout9_cases
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout9_cases", "DAYS9")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]


@pytest.mark.parametrize("day", heldout9_cases.DAYS9, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [line for line in jc.wrong_answers(verdicts) if not line.startswith(jc.WRONG)] == []
    assert len(verdicts) == len(heldout9_cases.CASES)
