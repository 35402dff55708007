"""The thirteenth held-out set (heldout13_cases) at its reference days: no
crash and no case whose own SQL finds no data on any day, and its questions
are its own. Its wrong answers and needless asks are reported by
`python3 heldout13_cases.py -v`, not asserted here yet."""
import pytest

import heldout13_cases as cases
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout13_cases", "DAYS13")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]


@pytest.mark.parametrize("day", cases.DAYS13, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [line for line in jc.wrong_answers(verdicts) if not line.startswith(jc.WRONG)] == []
    assert len(verdicts) == len(cases.CASES)


def test_half_b_is_part_of_the_set():
    questions = {c.question for c in cases.CASES}
    assert cases.HALF_B and cases.HALF_B < questions
