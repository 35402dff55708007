"""Parts of a month, a week, a year and a quarter, and spans counted back
from today, as a seller types them: each wording's window at the reference
days of the fresh sets, worked out here from the calendar; the vague ones
are asked."""
import calendar
import datetime

import pytest

from harbex.query.services.planner import corlith

from heldout_cases import FRESH_DAYS

D = datetime.date
DAY = datetime.timedelta(days=1)


def month(t, back=0):
    """The month `back` months before today's: (first day, last day)."""
    y, m = divmod(t.year * 12 + t.month - 1 - back, 12)
    return D(y, m + 1, 1), D(y, m + 1, calendar.monthrange(y, m + 1)[1])


def named_month(t, m):
    """The latest month m begun."""
    y = t.year if m <= t.month else t.year - 1
    return D(y, m, 1), D(y, m, calendar.monthrange(y, m)[1])


def part(first_last, a, b=None):
    """Days a to b (None: the last) of a month."""
    first, last = first_last
    return first.replace(day=a), last if b is None else first.replace(day=b)


def monday(t):
    return t - t.weekday() * DAY


def latest_saturday(t):
    return t - (t.weekday() - 5) % 7 * DAY


def quarter_start(t):
    return D(t.year, (t.month - 1) // 3 * 3 + 1, 1)


def back(days):
    return lambda t: (t - (days - 1) * DAY, t)


# (wording, its window from today)
READ = [
    # halves and thirds of a month named by its place or its number
    ("本月上半月的销量", lambda t: part(month(t), 1, 15)),
    ("这个月上半个月的销量", lambda t: part(month(t), 1, 15)),
    ("上个月下半月的毛利", lambda t: part(month(t, 1), 16)),
    ("上月上半月卖了多少", lambda t: part(month(t, 1), 1, 15)),
    ("11月下半月的订单量", lambda t: part(named_month(t, 11), 16)),
    ("10月上半月各国家的销量", lambda t: part(named_month(t, 10), 1, 15)),
    ("2月下半月的广告费", lambda t: part(named_month(t, 2), 16)),
    ("上个月上旬的销量", lambda t: part(month(t, 1), 1, 10)),
    ("这个月中旬的毛利", lambda t: part(month(t), 11, 20)),
    ("本月下旬的毛利", lambda t: part(month(t), 21)),
    ("11月中旬的销量", lambda t: part(named_month(t, 11), 11, 20)),
    ("10月下旬的订单量", lambda t: part(named_month(t, 10), 21)),
    ("上个月月末的销量", lambda t: (month(t, 1)[1], month(t, 1)[1])),
    # the month, the year, the quarter and the week so far
    ("月初以来的销量", lambda t: (month(t)[0], t)),
    ("月初至今的订单", lambda t: (month(t)[0], t)),
    ("MTD orders", lambda t: (month(t)[0], t)),
    ("年初至今的销量", lambda t: (D(t.year, 1, 1), t)),
    ("年初到现在的毛利", lambda t: (D(t.year, 1, 1), t)),
    ("今年以来截至昨天的销量", lambda t: (D(t.year, 1, 1), t - DAY)),
    ("YTD sales", lambda t: (D(t.year, 1, 1), t)),
    ("本季度至今的销量", lambda t: (quarter_start(t), t)),
    ("本季度以来的销量", lambda t: (quarter_start(t), t)),
    ("QTD revenue", lambda t: (quarter_start(t), t)),
    ("Q4至今的订单", lambda t: (D(t.year if t.month >= 10 else t.year - 1, 10, 1), t)),
    ("这周以来的订单", lambda t: (monday(t), t)),
    ("WTD sales", lambda t: (monday(t), t)),
    # weekends: the latest begun, last week's, this week's
    ("周末的销量", lambda t: (latest_saturday(t), latest_saturday(t) + DAY)),
    ("上个周末的订单", lambda t: (monday(t) - 2 * DAY, monday(t) - DAY)),
    ("上周末的毛利", lambda t: (monday(t) - 2 * DAY, monday(t) - DAY)),
    ("sales last weekend", lambda t: (monday(t) - 2 * DAY, monday(t) - DAY)),
    ("这周末的销量", lambda t: (monday(t) + 5 * DAY, monday(t) + 6 * DAY)),
    # halves of a year: the latest begun
    ("上半年的销量", lambda t: (D(t.year, 1, 1), D(t.year, 6, 30))),
    ("下半年的订单量", lambda t: (D(t.year - (t.month < 7), 7, 1), D(t.year - (t.month < 7), 12, 31))),
    ("去年下半年的毛利", lambda t: (D(t.year - 1, 7, 1), D(t.year - 1, 12, 31))),
    # spans counted back from today
    ("近两周的销量", back(14)),
    ("sales in the last 2 weeks", back(14)),
    ("近半个月的订单", back(15)),
    ("过去一个月的毛利", back(30)),
    ("近一个半月的销量", back(45)),
    ("过去两个半月的订单", back(75)),
    ("最近1个半月的毛利", back(45)),
    ("这一个半月卖了多少", back(45)),
    ("近三个半月各国家的广告费", back(105)),
]


def unread(question, today):
    return [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]


@pytest.mark.parametrize("today", FRESH_DAYS, ids=str)
def test_parts_and_spans_read_at_every_day(today):
    wrong = []
    for question, expected in READ:
        record = corlith.parse(question, today=today)
        want = tuple(map(str, expected(today)))
        got = (record["start"], record["end"])
        if got != want or unread(question, today):
            wrong.append((question, want, got, unread(question, today)))
    assert not wrong, wrong


# Vague, or a part nobody can bound from the words: asked, never a window read
# in its place.
@pytest.mark.parametrize("question", [
    "最近这段时间的销量", "上季度末的销量", "上个季度末的订单", "本季度末库存", "季度末的订单",
    "下半月的销量", "上半月的订单量", "月底的订单", "今年年底的销量",
])
def test_vague_parts_are_asked(question):
    for today in FRESH_DAYS:
        assert unread(question, today), (question, today)


# Time words corlith has no rule for yet: never the default window in silence.
@pytest.mark.parametrize("question", [
    "orders over the past fortnight", "sales two weeks ago", "orders 3 days ago", "sales this past week",
    "last 周的订单", "this 月的销量", "上个 weekend 的销量", "下半月的销量",
])
def test_time_words_not_read_are_never_the_default_in_silence(question):
    for today in FRESH_DAYS:
        assert unread(question, today) or not corlith.parse(question, today=today)["is_default"], (question, today)
