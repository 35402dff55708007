"""The checks every held-out table passes, made once for each table's test
module: at each of its reference days no wrong answer, no crash and no case
whose own SQL finds no data; no ask of a clear question outside its pinned
NEEDLESS_ASKS (and none pinned that every day now answers), and a set
measured last may pin the wrong answers it still gives in WRONG_ANSWERS; and its
questions are its own, with windows that resolve on every day.

    globals().update(heldout_checks.checks("heldout3_cases", "DAYS3"))
"""
import glob
import importlib
import os

import pytest

import journey_cases as jc

SETS = sorted(os.path.basename(p)[:-3] for p in glob.glob(os.path.join(os.path.dirname(__file__), "heldout*_cases.py")))


def checks(source: str, days_name: str = "DAYS") -> dict:
    cases = importlib.import_module(source)
    days = getattr(cases, days_name)
    today = jc.beijing_today()

    @pytest.fixture(scope="module")
    def verdicts_by_day(tmp_path_factory):
        return jc.run_at([d or today for d in days], str(tmp_path_factory.mktemp(source)), source=source)

    # The wrong answers a set is known to give and that are not mended yet,
    # each with its cause; any other wrong answer fails, and so does a pinned
    # one that is right now on every day (take it out of WRONG_ANSWERS). Some
    # are wrong on one day only (a period that has just ended).
    known_wrong = getattr(cases, "WRONG_ANSWERS", {})

    def pinned_wrong(verdicts):
        return [(c, v, d) for c, v, d in verdicts if v == jc.WRONG and jc.question_of(c) in known_wrong]

    @pytest.mark.parametrize("day", days, ids=lambda d: str(d or "today"))
    def test_no_wrong_answer_no_crash_and_no_case_without_data(verdicts_by_day, day):
        verdicts = verdicts_by_day[day or today]
        pinned = pinned_wrong(verdicts)
        assert jc.wrong_answers([r for r in verdicts if r not in pinned]) == []
        assert len(verdicts) == len(cases.CASES)

    def test_every_pinned_wrong_answer_is_still_wrong_on_some_day(verdicts_by_day):
        still = {jc.question_of(c) for verdicts in verdicts_by_day.values() for c, _, _ in pinned_wrong(verdicts)}
        assert sorted(set(known_wrong) - still) == [], "right now on every day: take it out of WRONG_ANSWERS"

    def test_only_the_pinned_clear_questions_are_asked_back(verdicts_by_day):
        new, answered = jc.pinned_asks(verdicts_by_day, cases.NEEDLESS_ASKS)
        assert new == {}, "asked, though the catalogue answers it"
        assert answered == [], "answered now on every day: take it out of NEEDLESS_ASKS"

    def test_the_set_is_its_own():
        import ownership_cases
        questions = [c.question for c in cases.CASES]
        assert len(set(questions)) == len(questions)
        known = {c.question for c in jc.CASES + jc.TIME_CASES} | {q.case.question for q in ownership_cases.CASES}
        for other in SETS:
            if other != source:
                known |= {c.question for c in importlib.import_module(other).CASES}
        assert known.isdisjoint(questions), "questions another table holds already"
        clear = {c.question for c in cases.CASES if c.sql or c.per_table}
        assert set(cases.NEEDLESS_ASKS) <= clear, sorted(set(cases.NEEDLESS_ASKS) - clear)
        for day in days:
            for case in cases.CASES:
                if case.win:
                    start, end = jc.window(case.win, day or today)
                    # a window that names no day on this day (截至昨天本月 on a
                    # month's first day) is asked, and must be pinned
                    empty = start > end and case.question in cases.NEEDLESS_ASKS
                    assert (start <= end or empty) and start <= (day or today), (case.question, day)

    if hasattr(cases, "HALF_B_CASES"):  # a set in two halves
        def test_the_halves_split_the_set():
            questions = {c.question for c in cases.CASES}
            assert cases.HALF_B < questions and len(cases.HALF_B) == len(cases.HALF_B_CASES)

    return {name: value for name, value in locals().items()
            if name == "verdicts_by_day" or name.startswith("test_")}
