"""The second held-out set (heldout2_cases) at a year's, a quarter's and a
month's first days, the real day and a leap day: no crash and no case whose
own SQL finds no data. Wrong answers and needless asks are reported by
`python3 heldout2_cases.py -v`, not asserted here."""
import pytest

import heldout2_cases as h2
import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return h2.run(h2.DAYS, str(tmp_path_factory.mktemp("heldout2")))


@pytest.mark.parametrize("day", h2.DAYS, ids=lambda d: str(d or "today"))
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day or jc.beijing_today()]
    bad = [f"{v} [{c.kind}] {c.question}: {d}" for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)]
    assert bad == []
    assert len(verdicts) == len(h2.CASES)


def test_the_set_is_its_own():
    import heldout_cases
    import ownership_cases
    questions = [c.question for c in h2.CASES]
    assert len(set(questions)) == len(questions)
    known = ({c.question for c in jc.CASES + jc.TIME_CASES + heldout_cases.CASES}
             | {q.case.question for q in ownership_cases.CASES})
    assert known.isdisjoint(questions), sorted(known.intersection(questions))
    today = jc.beijing_today()
    for day in h2.DAYS:
        for case in h2.CASES:
            if case.win:
                start, end = jc.window(case.win, day or today)
                assert start <= end and start <= (day or today), (case.question, day)
