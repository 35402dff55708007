"""The sixth held-out set (heldout6_cases) at its reference days: no crash and
no case whose own SQL finds no data on any day, and its questions are its
own. Its wrong answers and needless asks are not pinned here yet.
`python3 heldout6_cases.py -v` reports the counts, every needless ask and
every wrong answer."""
import pytest

import heldout6_cases as cases
import heldout_checks
import journey_cases as jc

TODAY = jc.beijing_today()

test_the_set_is_its_own = heldout_checks.checks("heldout6_cases", "DAYS6")["test_the_set_is_its_own"]


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return cases.run(cases.DAYS6, str(tmp_path_factory.mktemp("heldout6_cases")))


@pytest.mark.parametrize("day", cases.DAYS6, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day or TODAY]
    assert len(verdicts) == len(cases.CASES)
    assert [line for line in jc.wrong_answers(verdicts) if not line.startswith(jc.WRONG)] == []
