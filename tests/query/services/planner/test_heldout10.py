"""The tenth held-out set (heldout10_cases) at its reference days: no crash,
no case whose own SQL finds no data, and its questions are its own. Its
wrong answers and needless asks are measured, not asserted yet.
`python3 heldout10_cases.py -v` reports the counts and every needless ask."""
import heldout_checks
import journey_cases as jc

_checks = heldout_checks.checks("heldout10_cases", "DAYS10")
verdicts_by_day = _checks["verdicts_by_day"]
test_the_set_is_its_own = _checks["test_the_set_is_its_own"]


def test_no_crash_and_no_case_without_data(verdicts_by_day):
    for day, verdicts in verdicts_by_day.items():
        bad = [line for line in jc.wrong_answers(verdicts) if not line.startswith(jc.WRONG)]
        assert bad == [], day
