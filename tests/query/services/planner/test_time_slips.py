"""Time words with one character slipped for a look-alike or a sound-alike
(handwriting and pinyin input): read as the time word where one word alone
fits and the slip stands where that word stands, disclosed by the planner;
look-alikes that are words of their own, and slips that may be two words,
stay as typed. Windows are worked out here from the day."""
import datetime

import pytest

from harbex.query.services.planner import corlith
from test_calendar import flow  # noqa: F401  (the planner's fixture)

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Thursday mid-month, a Sunday, a Monday, a year's second day, a leap day.
TODAYS = [D(2026, 12, 10), D(2026, 12, 27), D(2026, 12, 28), D(2027, 1, 2), D(2028, 2, 29)]


def monday(day):
    return day - day.weekday() * DAY


def month_start(day, back=0):
    y, m = divmod(day.year * 12 + day.month - 1 - back, 12)
    return D(y, m + 1, 1)


def month_end(day, back=0):
    return month_start(day, back - 1) - DAY


# The slipped word, the word it stands for, and its window on a day.
WORDS = {
    "昨天": lambda t: (t - DAY, t - DAY),
    "今天": lambda t: (t, t),
    "前天": lambda t: (t - 2 * DAY, t - 2 * DAY),
    "上周": lambda t: (monday(t) - 7 * DAY, monday(t) - DAY),
    "这周": lambda t: (monday(t), t),
    "上上周": lambda t: (monday(t) - 14 * DAY, monday(t) - 8 * DAY),
    "上周末": lambda t: (monday(t) - 2 * DAY, monday(t) - DAY),
    "上个月": lambda t: (month_start(t, 1), month_end(t, 1)),
    "这个月": lambda t: (month_start(t), month_end(t)),
    "去年": lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31)),
    "今年": lambda t: (D(t.year, 1, 1), t),
    "近7天": lambda t: (t - 6 * DAY, t),
    "过去14天": lambda t: (t - 13 * DAY, t),
    "近两周": lambda t: (t - 13 * DAY, t),
    "去年上半年": lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 6, 30)),
    "去年二季度": lambda t: (D(t.year - 1, 4, 1), D(t.year - 1, 6, 30)),
}

# (as written, the word it reads as): shapes (夭 令 同 用 夲 午 丰 未 介) and
# sounds (添 咋-shape 作-sound 悦 州 渡), at the start, after a value, before a metric.
SLIPS = [
    ("昨添德国站的订单量", "昨天"),
    ("咋天毛利多少", "昨天"),
    ("令天卖了几单", "今天"),
    ("英国站前添的销售额", "前天"),
    ("上同德国站销量", "上周"),
    ("这同的广告费", "这周"),
    ("夲周退款金额", "这周"),
    ("上上同TikTok的订单量", "上上周"),
    ("上周未毛利怎么样", "上周末"),
    ("上介月美国站销售额", "上个月"),
    ("上个悦的广告花费", "上个月"),
    ("这个用的销量", "这个月"),
    ("去午毛利", "去年"),
    ("今午销售额累计", "今年"),
    ("近7添的销量", "近7天"),
    ("过去14夭订单量", "过去14天"),
    ("最近两同退款", "近两周"),
    ("去年上丰年销售额", "去年上半年"),
    ("去年二季渡销售额", "去年二季度"),
]


def window(question, today):
    record = corlith.parse(question, today=today)
    return record["start"], record["end"]


def iso(pair):
    return tuple(map(str, pair))


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,word", SLIPS, ids=[s[0] for s in SLIPS])
def test_a_slipped_time_word_reads_as_the_word(question, word, today):
    expected = WORDS[word](today)
    assert window(question, today) == iso(expected), question
    assert [k for *_, k in corlith._time_spans(question, today=today) if k == "unread"] == []
    slips = corlith._time_slips(question)
    assert len(slips) == 1 and question[slips[0][0]:slips[0][1]] not in word


# A look-alike that is a word of its own, a slip that may be two words, and a
# slip that does not stand where its word would: read as typed.
AS_TYPED = [
    "上周同比销量",          # 同 of 同比 after 上周
    "上周同期的订单量",
    "同期销量对比",
    "未来一周的销量",         # 未 of 未来
    "上周未发货的订单量",     # 未 before a verb: not sold, not the weekend
    "近7天用了多少广告费",    # 用 the verb
    "近3个用户的订单",        # 用 of 用户
    "工作天数统计",           # 作 of 工作
    "夭折的新品有几个",
    "上用销量",              # 周 or 月: asked
    "本州的销量",            # a place
    "30夭",                  # no count word before it: no unit
    "午后下单的订单量",
]


@pytest.mark.parametrize("question", AS_TYPED)
def test_look_alikes_that_are_words_or_fit_two_stay_as_typed(question):
    assert corlith._time_slips(question) == [], question


def test_two_words_fit_the_slip_and_it_is_asked(flow):
    assert flow("上用德国站销量")["status"] == "clarify_required"


@pytest.mark.parametrize("question,typed,read", [
    ("作天美国站订单量", "作天", "昨天"),
    ("近30夭的毛利", "夭", "天"),
    ("黑五那夭的销售额", "那夭", "那天"),
    ("上同毛利律多少", "上同", "上周"),
])
def test_the_planner_plans_a_slip_and_says_how_it_read_it(flow, question, typed, read):
    planned = flow(question)
    assert planned["status"] == "planned", question
    notes = planned["answer_contract"]["required_disclosures_zh"]
    assert any(f"「{typed}」按「{read}」" in n and "笔误" in n for n in notes), notes


# --- framing, bounds, literary words and English phrasing --------------------
# Each a wording of its own kind; the windows are worked out from the day.

def thanksgiving(year):
    first = D(year, 11, 1)
    return first + DAY * ((3 - first.weekday()) % 7 + 21)


def latest(day_of_year, today):
    day = day_of_year(today.year)
    return day if day <= today else day_of_year(today.year - 1)


def black_friday(today):
    return latest(lambda y: thanksgiving(y) + DAY, today)


def singles_day(today):
    return latest(lambda y: D(y, 11, 11), today)


def october(today):
    return latest(lambda y: D(y, 10, 1), today)


def last_week(today):
    return monday(today) - 7 * DAY


SPANS = [
    # a framing word before a span, and the words that bound it
    ("要是从黑五数到前天，订单量多少", lambda t: (black_friday(t), t - 2 * DAY)),
    ("如果从双十一算至今天的销量", lambda t: (singles_day(t), t)),
    ("假设从月初起算，毛利多少", lambda t: (month_start(t), t)),
    ("倘若自年初算起，广告费多少", lambda t: (D(t.year, 1, 1), t)),
    ("若从上周一起算，销量", lambda t: (last_week(t), t)),
    # a weekdays- or weekend-only clause before or after the window
    ("假如只看工作日，上周的毛利", lambda t: (last_week(t), last_week(t) + 4 * DAY)),
    ("要是仅统计周末，上周订单量", lambda t: (last_week(t) + 5 * DAY, last_week(t) + 6 * DAY)),
    ("上周销售额，只算工作日", lambda t: (last_week(t), last_week(t) + 4 * DAY)),
    # literary years, parts and days
    ("去岁销售额", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("今岁以来毛利", lambda t: (D(t.year, 1, 1), t)),
    ("前岁订单量", lambda t: (D(t.year - 2, 1, 1), D(t.year - 2, 12, 31))),
    ("去岁十月至今岁一月之销量", lambda t: (D(t.year - 1, 10, 1), D(t.year, 1, 31))),  # 至今岁 is no 至今
    ("上月之中旬销量", lambda t: (month_start(t, 1) + 10 * DAY, month_start(t, 1) + 19 * DAY)),
    ("黑五翌日之订单量", lambda t: (black_friday(t) + DAY,) * 2),
    ("双十一次日的销量", lambda t: (singles_day(t) + DAY,) * 2),
    ("近旬日之毛利", lambda t: (t - 9 * DAY, t)),
    ("旬日以来广告费", lambda t: (t - 9 * DAY, t)),
    # English parts and phrasing, lower case and inside Chinese
    ("上个月毛利first week", lambda t: (month_start(t, 1), month_start(t, 1) + 6 * DAY)),
    ("last month sales first 3 days", lambda t: (month_start(t, 1), month_start(t, 1) + 2 * DAY)),
    ("revenue first 10 days of october", lambda t: (october(t), october(t) + 9 * DAY)),
    ("the singles day to black friday stretch sales", lambda t: (singles_day(black_friday(t)), black_friday(t))),
    ("revenue between singles day and black friday", lambda t: (singles_day(black_friday(t)), black_friday(t))),
    ("black friday to date orders", lambda t: (black_friday(t), t)),
    ("sales past fortnight", lambda t: (t - 13 * DAY, t)),
    ("orders last three weeks", lambda t: (t - 20 * DAY, t)),
    ("ad spend last week weekdays only", lambda t: (last_week(t), last_week(t) + 4 * DAY)),
    ("only weekdays last week revenue", lambda t: (last_week(t), last_week(t) + 4 * DAY)),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,expected", SPANS, ids=[s[0] for s in SPANS])
def test_framed_literary_and_english_spans(question, expected, today):
    assert window(question, today) == iso(expected(today)), question
    assert [question[a:b] for a, b, k in corlith._time_spans(question, today=today) if k == "unread"] == []


def test_between_without_a_second_period_is_no_span():
    assert corlith.parse("orders between the us and uk", today=TODAYS[0])["is_default"]


# Vague or unknown words stay asked; a reading never swallows them.
VAGUE = [
    ("sales in the run-up to christmas", "run-up"),
    ("the lead up to black friday orders", "lead up"),
    ("sales over the holidays", "holidays"),
    ("月余以来销量", "以来"),
]


@pytest.mark.parametrize("question,unread", VAGUE)
def test_vague_spans_stay_asked(question, unread):
    spans = corlith._time_spans(question, today=TODAYS[0])
    assert unread in [question[a:b] for a, b, k in spans if k == "unread"], question


# Words that fit no span leave the window as read (None: the default, asked).
AS_READ = [
    ("本岁销量", None),
    ("只看工作日，上个月的销量", lambda t: (month_start(t, 1), month_end(t, 1))),  # no one run of days
    ("first order last week sales by channel", lambda t: (last_week(t), last_week(t) + 6 * DAY)),
]


@pytest.mark.parametrize("question,expected", AS_READ, ids=[a[0] for a in AS_READ])
def test_words_that_fit_no_span_leave_the_window_as_read(question, expected):
    record = corlith.parse(question, today=TODAYS[0])
    if expected is None:
        assert record["is_default"], question
    else:
        assert (record["start"], record["end"]) == iso(expected(TODAYS[0])), question


@pytest.mark.parametrize("question", ["假如从感恩节算到前天，德国站销量多少", "要是只看工作日，上周英国站的订单量"])
def test_the_planner_plans_a_framed_span(flow, question):
    assert flow(question)["status"] == "planned", question
