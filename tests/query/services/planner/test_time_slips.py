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
