"""The held-out questions (heldout_cases), written apart from the planner's
code, at a year's, a quarter's and a month's first days, the real day and a
leap day: no wrong answer, no crash, no case whose SQL finds no data, and
no ask of a clear question (one with SQL) outside heldout_cases.NEEDLESS_ASKS.
`python3 heldout_cases.py -v` reports the counts and every needless ask."""
import pytest

import heldout_cases as hc
import journey_cases as jc

@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    today = jc.beijing_today()
    return jc.run_at([d or today for d in hc.DAYS], str(tmp_path_factory.mktemp("heldout")), source="heldout_cases")


@pytest.mark.parametrize("day", hc.DAYS, ids=lambda d: str(d or "today"))
def test_no_held_out_question_is_answered_wrongly(verdicts_by_day, day):
    verdicts = verdicts_by_day[day or jc.beijing_today()]
    assert jc.wrong_answers(verdicts) == [], hc.tally(verdicts)


def test_only_the_pinned_clear_questions_are_asked_back(verdicts_by_day):
    new, answered = jc.pinned_asks(verdicts_by_day, hc.NEEDLESS_ASKS)
    assert new == {}, "asked, though the catalogue answers it"
    assert answered == [], "answered now on every day: take it out of NEEDLESS_ASKS"


def test_the_held_out_set_is_its_own():
    questions = [c.question for c in hc.CASES]
    assert len(set(questions)) == len(questions)
    import ownership_cases
    known = {c.question for c in jc.CASES + jc.TIME_CASES} | {q.case.question for q in ownership_cases.CASES}
    assert known.isdisjoint(questions), "a held-out question is in the journey table"
    assert all(q in questions and hc.clear(hc.CASES[questions.index(q)]) for q in hc.NEEDLESS_ASKS)
    # every window kind resolves on every day of the set
    today = jc.beijing_today()
    for day in hc.DAYS:
        for case in hc.CASES:
            if case.win:
                start, end = jc.window(case.win, day or today)
                # 截至昨天本月 on a month's first day names no day: asked (pinned)
                empty = start > end and case.question in hc.NEEDLESS_ASKS
                assert (start <= end or empty) and start <= (day or today), (case.question, day)
