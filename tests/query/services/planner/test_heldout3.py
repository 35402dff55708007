"""The third held-out set (heldout3_cases) at a Sunday, the day of writing,
the day after Thanksgiving, the day after New Year's Day and a leap day: no
crash and no case whose own SQL finds no data. Wrong answers and needless
asks are reported by `python3 heldout3_cases.py -v`, not asserted here."""
import pytest

import heldout3_cases as h3
import journey_cases as jc


@pytest.fixture(scope="module")
def verdicts_by_day(tmp_path_factory):
    return h3.run(h3.DAYS3, str(tmp_path_factory.mktemp("heldout3")))


@pytest.mark.parametrize("day", h3.DAYS3, ids=str)
def test_no_crash_and_no_case_without_data(verdicts_by_day, day):
    verdicts = verdicts_by_day[day]
    bad = [f"{v} [{c.kind}] {c.question}: {d}" for c, v, d in verdicts if v in (jc.CRASH, jc.EMPTY)]
    assert bad == []
    assert len(verdicts) == len(h3.CASES)


def test_the_set_is_its_own():
    import heldout2_cases
    import heldout_cases
    import ownership_cases
    questions = [c.question for c in h3.CASES]
    assert len(set(questions)) == len(questions)
    known = ({c.question for c in jc.CASES + jc.TIME_CASES + heldout_cases.CASES + heldout2_cases.CASES}
             | {q.case.question for q in ownership_cases.CASES})
    assert known.isdisjoint(questions), sorted(known.intersection(questions))
    for day in h3.DAYS3:
        for case in h3.CASES:
            if case.win:
                start, end = jc.window(case.win, day)
                assert start <= end and start <= day, (case.question, day)
