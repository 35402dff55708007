"""The fourth held-out set (heldout4_cases) at a Sunday, the real day, the
day after Thanksgiving, the day after New Year's Day and a leap day: no
crash, no case whose own SQL finds no data, and the set's questions are its
own. `python3 heldout4_cases.py -v` reports the counts, every needless ask
and every wrong answer."""
import pytest

import heldout4_cases as h4
import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return h4.run(h4.DAYS4, str(tmp_path_factory.mktemp("heldout4")))


@pytest.mark.parametrize("day", h4.DAYS4, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    assert [line for line in jc.wrong_answers(verdicts) if not line.startswith(jc.WRONG)] == []
    assert len(verdicts) == len(h4.CASES)


def test_the_set_is_its_own():
    import heldout2_cases
    import heldout3_cases
    import heldout_cases
    import ownership_cases
    questions = [c.question for c in h4.CASES]
    assert len(set(questions)) == len(questions)
    known = ({c.question for c in jc.CASES + jc.TIME_CASES + heldout_cases.CASES + heldout2_cases.CASES
              + heldout3_cases.CASES} | {q.case.question for q in ownership_cases.CASES})
    assert known.isdisjoint(questions), "questions another set holds already"
    clear = {c.question for c in h4.CASES if c.sql or c.per_table}
    assert set(h4.NEEDLESS_ASKS) <= clear, sorted(set(h4.NEEDLESS_ASKS) - clear)
    for day in h4.DAYS4:
        for case in h4.CASES:
            if case.win:
                start, end = jc.window(case.win, day)
                assert start <= end and start <= day, (case.question, day)
