"""The second held-out set (heldout2_cases) at a year's, a quarter's and a
month's first days, the real day and a leap day: no wrong answer, no crash,
no case whose own SQL finds no data, and no ask of a clear question outside
heldout2_cases.NEEDLESS_ASKS. `python3 heldout2_cases.py -v` reports the
counts and every needless ask."""
import pytest

import heldout2_cases as h2
import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return h2.run(h2.DAYS, str(tmp_path_factory.mktemp("heldout2")))


@pytest.mark.parametrize("day", h2.DAYS, ids=lambda d: str(d or "today"))
def test_no_wrong_answer_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day or jc.beijing_today()]
    assert jc.wrong_answers(verdicts) == []
    assert len(verdicts) == len(h2.CASES)


def test_only_the_pinned_clear_questions_are_asked_back(verdicts_by_day):
    new, answered = jc.pinned_asks(verdicts_by_day, h2.NEEDLESS_ASKS)
    assert new == {}, "asked, though the catalogue answers it"
    assert answered == [], "answered now on every day: take it out of NEEDLESS_ASKS"


def test_the_set_is_its_own():
    import heldout_cases
    import ownership_cases
    questions = [c.question for c in h2.CASES]
    assert len(set(questions)) == len(questions)
    known = ({c.question for c in jc.CASES + jc.TIME_CASES + heldout_cases.CASES}
             | {q.case.question for q in ownership_cases.CASES})
    assert known.isdisjoint(questions), sorted(known.intersection(questions))
    clear = {c.question for c in h2.CASES if c.sql or c.per_table}
    assert set(h2.NEEDLESS_ASKS) <= clear, sorted(set(h2.NEEDLESS_ASKS) - clear)
    today = jc.beijing_today()
    for day in h2.DAYS:
        for case in h2.CASES:
            if case.win:
                start, end = jc.window(case.win, day or today)
                assert start <= end and start <= (day or today), (case.question, day)
