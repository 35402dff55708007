"""The eighth held-out set (heldout8_cases) at its reference days: no
crash, no case whose own SQL finds no data, and questions of its own.
Its wrong answers and needless asks are measured, not yet held to
(`python3 heldout8_cases.py -v` lists them)."""
import importlib

import pytest

import heldout8_cases as cases
import heldout_checks
import journey_cases as jc

TODAY = jc.beijing_today()


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return jc.run_at([d or TODAY for d in cases.DAYS8], str(tmp_path_factory.mktemp("heldout8")), source="heldout8_cases")


@pytest.mark.parametrize("day", cases.DAYS8, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert len(verdicts) == len(cases.CASES)
    bad = [(jc.question_of(c), v, d) for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)]
    assert bad == []


def test_the_set_is_its_own():
    import ownership_cases
    questions = [c.question for c in cases.CASES]
    assert len(set(questions)) == len(questions)
    known = {c.question for c in jc.CASES + jc.TIME_CASES} | {q.case.question for q in ownership_cases.CASES}
    for other in heldout_checks.SETS:
        if other != "heldout8_cases":
            known |= {c.question for c in importlib.import_module(other).CASES}
    assert known.isdisjoint(questions), sorted(known & set(questions))
    for day in cases.DAYS8:
        for case in cases.CASES:
            if case.win:
                start, end = jc.window(case.win, day)
                assert start <= end and start <= day, (case.question, day)
