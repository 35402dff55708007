"""The question's time is read at one day: the rows a question asks for each
of two periods (12月和1月分别) follow the window's own reading, at the day the
window was read at, even when the caller gives that day and the clock says
another, and a day's reading is not served on another day."""
import datetime
import functools

import pytest

from fixtures.kestrun_sample import plan_sample
from harbex.query.services.planner import kestrun

# The clock says 20 December 2026, where 12月 and 1月 are this year's
# December and January, eleven months apart; the caller's days are on
# either side of the new year.
CLOCK = datetime.datetime(2026, 12, 20, 12, tzinfo=datetime.timezone(datetime.timedelta(hours=8))).timestamp()
JANUARY = datetime.date(2027, 1, 15)  # 12月 and 1月 touch: a row per month
DECEMBER = datetime.date(2026, 12, 20)  # 1月 has not come: December alone


@pytest.fixture
def at_day(monkeypatch):
    corlith = kestrun.corlith
    parse = corlith.parse
    corlith._set_clock(wall=lambda: CLOCK)

    def read_at(day):
        monkeypatch.setattr(corlith, "parse", functools.partial(parse, today=day))

    yield read_at
    corlith._set_clock()


CASES = [
    # question, the window's day, the dimensions, the window
    ("12月和1月各渠道销售额分别多少", JANUARY, ["渠道", "月份"], ("2026-12-01", "2027-01-15")),
    ("12月和1月的销量分别是多少", JANUARY, ["月份"], ("2026-12-01", "2027-01-15")),
    ("12月和1月的销量分别是多少", DECEMBER, [], ("2026-12-01", "2026-12-31")),
    ("12月和1月的销量分别是多少", JANUARY, ["月份"], ("2026-12-01", "2027-01-15")),
]


def test_the_periods_asked_for_each_are_read_at_the_window_day(at_day):
    # One after another in one process: what was read at one day is not
    # what another day gets.
    for question, day, dimensions, window in CASES:
        at_day(day)
        contract = plan_sample(question)
        assert contract["status"] == "planned", (question, day, contract["model_view"].get("clarification_messages_zh"))
        assert sorted(contract["model_view"]["dimensions"]) == sorted(dimensions), (question, day)
        filters = contract["execution_ref"]["query_template"]["filters"]
        assert [(f["field"], f["value"]) for f in filters[:2]] == [("date_id", window[0]), ("date_id", window[1])]
