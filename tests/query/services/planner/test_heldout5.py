"""The fifth held-out set (heldout5_cases) at a Sunday, a Monday, the day
after Thanksgiving, the day after New Year's Day and a leap day: no crash,
no case whose own SQL finds no data, and its questions are its own, with
windows that resolve on every day. Wrong answers and needless asks are
reported by `python3 heldout5_cases.py -v`, not yet failed on."""
import importlib

import pytest

import heldout_checks
import journey_cases as jc
import ownership_cases
import heldout5_cases as cases


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return cases.run(cases.DAYS5, str(tmp_path_factory.mktemp("heldout5")))


@pytest.mark.parametrize("day", cases.DAYS5, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [line for line in jc.wrong_answers(verdicts) if not line.startswith(jc.WRONG)] == []
    assert len(verdicts) == len(cases.CASES)


def test_the_set_is_its_own():
    questions = [c.question for c in cases.CASES]
    assert len(set(questions)) == len(questions)
    known = {c.question for c in jc.CASES + jc.TIME_CASES} | {q.case.question for q in ownership_cases.CASES}
    for other in heldout_checks.SETS:
        if other != "heldout5_cases":
            known |= {c.question for c in importlib.import_module(other).CASES}
    assert known.isdisjoint(questions), sorted(known & set(questions))
    for day in cases.DAYS5:
        for case in cases.CASES:
            if case.win:
                start, end = jc.window(case.win, day)
                assert start <= end and start <= day, (case.question, day)
