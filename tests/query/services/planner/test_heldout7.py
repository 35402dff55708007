"""The seventh held-out set (heldout7_cases), written after the work on the
planner by someone who read neither its code nor the other sets and kept
from everyone who worked on the planner until the figure was taken, at a
Sunday, the real day, the day after Thanksgiving, the day after New Year's
Day and a leap day: no crash and no case whose own SQL finds no data on any
of them, and the set's questions are its own. Its wrong answers and needless
asks are not pinned yet; `python3 heldout7_cases.py -v` reports the counts,
every needless ask and every wrong answer."""
import pytest

import heldout7_cases
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout7_cases", "DAYS7")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]


@pytest.mark.parametrize("day", heldout7_cases.DAYS7, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [(jc.question_of(c), v, d) for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)] == []
    assert len(verdicts) == len(heldout7_cases.CASES)
