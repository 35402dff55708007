"""Forms of time sellers write, each kind read as a table of wordings at the
reference days (a Sunday, a Monday, the day after Thanksgiving, the second
day of a year, a leap day): the window is worked out here from the day, and
nothing of the time words is left unread."""
import datetime

import pytest

from harbex.query.services.planner import corlith

D = datetime.date
DAY = datetime.timedelta(days=1)
DAYS = [D(2026, 12, 27), D(2026, 12, 28), D(2026, 11, 27), D(2027, 1, 2), D(2028, 2, 29)]


def month_of(t, back=0):
    """The first and last day of the month `back` months before t's."""
    y, m = t.year, t.month - back
    while m < 1:
        y, m = y - 1, m + 12
    first = D(y, m, 1)
    nxt = D(y + (m == 12), m % 12 + 1, 1)
    return first, nxt - DAY


def monday(t, back=0):
    return t - t.weekday() * DAY - 7 * back * DAY


def latest_month(t, month):
    """The latest such month begun."""
    y = t.year if month <= t.month else t.year - 1
    return month_of(D(y, month, 1))


def latest_day(t, month, day):
    d = D(t.year, month, day)
    return d if d <= t else D(t.year - 1, month, day)


def read(question, today):
    record = corlith.parse(question, today=today)
    unread = [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]
    return (record["start"], record["end"]), record["comparison"], unread


def iso(pair):
    return tuple(map(str, pair))


def last_month_part(t, first, last):
    a, _ = month_of(t, 1)
    return a + (first - 1) * DAY, a + (last - 1) * DAY


WINDOWS = [
    # 前一年 is last year
    ("前一年的销售额", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("前一年各品牌的毛利", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    # a month in Chinese numerals and its part
    ("十月下旬的订单量", lambda t: (latest_month(t, 10)[0] + 20 * DAY, latest_month(t, 10)[1])),
    ("三月上旬各平台的销量", lambda t: (latest_month(t, 3)[0], latest_month(t, 3)[0] + 9 * DAY)),
    ("十二月中旬的毛利", lambda t: (latest_month(t, 12)[0] + 10 * DAY, latest_month(t, 12)[0] + 19 * DAY)),
    ("去年九月下旬的销售额", lambda t: (D(t.year - 1, 9, 21), D(t.year - 1, 9, 30))),
    # a month part up to a day's eve
    ("九月下旬到国庆前的销量", lambda t: (D(latest_day(t, 10, 1).year, 9, 21), D(latest_day(t, 10, 1).year, 9, 30))),
    ("12月中旬到圣诞前的订单", lambda t: (D(latest_day(t, 12, 25).year, 12, 11), D(latest_day(t, 12, 25).year, 12, 24))),
    # ranges joined by dots and dashes
    ("上周一..上周五的订单量", lambda t: (monday(t, 1), monday(t, 1) + 4 * DAY)),
    ("上周二...上周四的销量", lambda t: (monday(t, 1) + DAY, monday(t, 1) + 3 * DAY)),
    ("上周一-上周三各国家的销量", lambda t: (monday(t, 1), monday(t, 1) + 2 * DAY)),
    ("1月3日..1月9日的销售额", lambda t: (latest_day(t, 1, 3), latest_day(t, 1, 3) + 6 * DAY)),
    # a period's first or last days and weeks
    ("上个月最后5天的销量", lambda t: (month_of(t, 1)[1] - 4 * DAY, month_of(t, 1)[1])),
    ("上个月头十天的毛利", lambda t: last_month_part(t, 1, 10)),
    ("上个月头一周各品牌的订单", lambda t: last_month_part(t, 1, 7)),
    ("上个月前两天的销售额", lambda t: last_month_part(t, 1, 2)),
    # 截至 after the clause that holds the period
    ("今年以来各平台的销售额，截至昨天", lambda t: (D(t.year, 1, 1), t - DAY) if t.timetuple().tm_yday > 1 else None),
    ("本月的订单量，截止到昨天", lambda t: (D(t.year, t.month, 1), t - DAY) if t.day > 1 else None),
    ("今年各品牌的毛利, 截至上周日", lambda t: (D(t.year, 1, 1), monday(t) - DAY) if monday(t) - DAY >= D(t.year, 1, 1) else None),
    # a state on a day of the month named in the clause after it
    ("上个月各仓库的可售库存，月底那天", lambda t: (month_of(t, 1)[1], month_of(t, 1)[1])),
    ("上个月的在途库存，月末", lambda t: (month_of(t, 1)[1], month_of(t, 1)[1])),
    ("上个月各SKU的库存，月初那天", lambda t: (month_of(t, 1)[0], month_of(t, 1)[0])),
    # dates in brackets after the period they are
    ("上个月（{a}至{b}）的销量", lambda t: month_of(t, 1)),
    ("上上周（{w2a}到{w2b}）各平台的订单量", lambda t: (monday(t, 2), monday(t, 2) + 6 * DAY)),
    ("万圣节前一周（10月24到30号）的广告费", lambda t: (D(latest_day(t, 10, 31).year, 10, 24), D(latest_day(t, 10, 31).year, 10, 30))),
    # English
    ("Revenue over the last 14 days by brand", lambda t: (t - 13 * DAY, t)),
    ("orders in the past 7 days excluding today", lambda t: (t - 7 * DAY, t - DAY)),
    ("units sold within the last 3 days, not counting today", lambda t: (t - 3 * DAY, t - DAY)),
    ("sales so far this month", lambda t: (D(t.year, t.month, 1), t)),
    ("gross profit so far this year", lambda t: (D(t.year, 1, 1), t)),
    ("Revenue by month September through November", lambda t: (latest_month(t, 9)[0], latest_month(t, 11)[1])
     if latest_month(t, 11)[0] > latest_month(t, 9)[0] else None),
    ("orders from March to May", lambda t: (latest_month(t, 3)[0], latest_month(t, 5)[1])
     if latest_month(t, 5)[0] > latest_month(t, 3)[0] else None),
    ("Gross profit for the first ten days of last month", lambda t: last_month_part(t, 1, 10)),
    ("spend in the last week of last month", lambda t: (month_of(t, 1)[1] - 6 * DAY, month_of(t, 1)[1])),
]


def _dated(question, t):
    """Fill in dates written as the question's own (the brackets' days)."""
    a, b = month_of(t, 1)
    w2 = monday(t, 2)
    return question.format(a=f"{a.month}月{a.day}日", b=f"{b.month}月{b.day}日",
                           w2a=f"{w2.month}月{w2.day}日", w2b=f"{(w2 + 6 * DAY).month}月{(w2 + 6 * DAY).day}日")


# A second period after a cue, in Chinese and English, as the one before it.
@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,kind,shift", [
    ("上个月的销量和前一年同期比", "yoy", None),
    ("上周毛利比前一年同期怎么样", "yoy", None),
    ("Orders last week compared with the week before", "period_over_period", 7),
    ("revenue last week versus the previous week", "period_over_period", 7),
    ("sales last week vs the prior week by brand", "period_over_period", 7),
])
def test_the_period_compared_with(question, kind, shift, today):
    window, comparison, unread = read(question, today)
    assert unread == [], question
    assert comparison and comparison["type"] == kind, question
    start, end = (D.fromisoformat(d) for d in window)
    if shift:
        assert (comparison["start"], comparison["end"]) == iso((start - shift * DAY, end - shift * DAY))
    else:
        assert D.fromisoformat(comparison["start"]).year == start.year - 1


# Written dates that disagree with the period before them are the window,
# and the label says so; a window after today in brackets stays to come.
def test_dates_in_brackets_win_and_the_label_says_so():
    today = D(2026, 12, 28)
    record = corlith.parse("上周（12月14日到20日）的销量", today=today)
    assert (record["start"], record["end"]) == ("2026-12-14", "2026-12-20")
    assert "括号" in record["label_zh"]


@pytest.mark.parametrize("question", ["本月的库存，月底那天", "本月各仓库的在途，月末"])
def test_a_day_still_to_come_in_the_clause_after_is_asked(question):
    _, _, unread = read(question, D(2026, 12, 28))
    assert unread != [], question


def thanksgiving(year):
    first = D(year, 11, 1)
    return first + ((3 - first.weekday()) % 7 + 21) * DAY


def latest_of(t, day_of_year):
    d = day_of_year(t.year)
    return d if d <= t else day_of_year(t.year - 1)


# Wordings of other kinds, written here and not seen by the reading before:
# days, spans, holidays and English, at every reference day.
OWN = [
    ("大前天各平台的订单量", lambda t: (t - 3 * DAY, t - 3 * DAY)),
    ("上上个月各品牌的销售额", lambda t: month_of(t, 2)),
    ("去年双十一当天的毛利", lambda t: (D(t.year - 1, 11, 11), D(t.year - 1, 11, 11))),
    ("圣诞节前三天的订单量", lambda t: (latest_of(t, lambda y: D(y, 12, 25)) - 3 * DAY, latest_of(t, lambda y: D(y, 12, 25)) - DAY)),
    ("今年前两个月的销量", lambda t: (D(t.year, 1, 1), min(D(t.year, 2, 28 + (t.year % 4 == 0)), t))),
    ("去年头三个月各国家的毛利", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 3, 31))),
    ("2025年前6个月的销售额", lambda t: (D(2025, 1, 1), D(2025, 6, 30))),
    ("上个月1号到15号的订单", lambda t: last_month_part(t, 1, 15)),
    ("上周末的订单量", lambda t: (monday(t) - 2 * DAY, monday(t) - DAY)),
    ("上周五当天的销量", lambda t: (monday(t, 1) + 4 * DAY, monday(t, 1) + 4 * DAY)),
    ("11月的最后一周", lambda t: (latest_month(t, 11)[1] - 6 * DAY, latest_month(t, 11)[1])),
    ("去年12月到今年2月的销量", lambda t: (D(t.year - 1, 12, 1), D(t.year, 3, 1) - DAY) if t >= D(t.year, 2, 1) else None),
    ("感恩节那周各平台的销售额", lambda t: (lambda d: (d - d.weekday() * DAY, min(d - d.weekday() * DAY + 6 * DAY, t)))(
        latest_of(t, thanksgiving))),
    ("加拿大感恩节的订单量", lambda t: (lambda d: (d, d))(latest_of(t, lambda y: D(y, 10, 1) + ((0 - D(y, 10, 1).weekday()) % 7 + 7) * DAY))),
    ("日本文化之日的销量", lambda t: (latest_of(t, lambda y: D(y, 11, 3)),) * 2),
    ("德国统一日那周的销量", lambda t: (lambda d: (d - d.weekday() * DAY, min(d - d.weekday() * DAY + 6 * DAY, t)))(
        latest_of(t, lambda y: D(y, 10, 3)))),
    ("墨西哥亡灵节期间的订单", lambda t: (lambda d: (d, min(d + DAY, t)))(latest_of(t, lambda y: D(y, 11, 1)))),
    ("九月中旬到国庆前的订单量", lambda t: (D(latest_day(t, 10, 1).year, 9, 11), D(latest_day(t, 10, 1).year, 9, 30))),
    ("十一月上旬各品牌的销量", lambda t: (latest_month(t, 11)[0], latest_month(t, 11)[0] + 9 * DAY)),
    ("上个月的在途，最后一天", lambda t: (month_of(t, 1)[1], month_of(t, 1)[1])),
    ("上周一~上周四的销售额", lambda t: (monday(t, 1), monday(t, 1) + 3 * DAY)),
    ("上周一 至 上周日的毛利", lambda t: (monday(t, 1), monday(t, 1) + 6 * DAY)),
    ("last Monday sales", lambda t: (monday(t, 1), monday(t, 1))),
    ("revenue for the past 10 days", lambda t: (t - 9 * DAY, t)),
    ("the first week of last month orders by country", lambda t: last_month_part(t, 1, 7)),
    ("sales the week of Thanksgiving", lambda t: (lambda d: (d - d.weekday() * DAY, min(d - d.weekday() * DAY + 6 * DAY, t)))(
        latest_of(t, thanksgiving))),
    ("Canada Day revenue", lambda t: (latest_of(t, lambda y: D(y, 7, 1)),) * 2),
    ("orders on Victoria Day", lambda t: (lambda d: (d, d))(latest_of(t, lambda y: D(y, 5, 24) - ((D(y, 5, 24).weekday()) % 7) * DAY))),
    ("revenue from October through December", lambda t: (latest_month(t, 10)[0], latest_month(t, 12)[1])
     if latest_month(t, 12)[0] > latest_month(t, 10)[0] else None),
    ("so far this month units sold excluding today", lambda t: (D(t.year, t.month, 1), t - DAY) if t.day > 1 else None),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,expected", WINDOWS + OWN, ids=[q for q, _ in WINDOWS + OWN])
def test_the_form_reads_as_its_window(question, expected, today):
    want = expected(today)
    if want is None:
        pytest.skip("the window names no day on this day")
    question = _dated(question, today)
    window, _, unread = read(question, today)
    assert window == iso(want), question
    assert unread == [], question


def last_days(t, n):
    return t - (n - 1) * DAY, t


# Words that catch up on a span: 这 and a count is the span that ends today
# (whatever the user says about being away before it), a start with 自/从
# and 起/开始 runs to today, a comparison with 之前/此前/往前 is the period
# before, and the spoken 前儿个 is the day before yesterday.
CATCH_UP = [
    ("这两周各品牌的销量", lambda t: last_days(t, 14)),
    ("这10天的订单量", lambda t: last_days(t, 10)),
    ("这半个月的毛利", lambda t: last_days(t, 15)),
    ("近半个月各国家的销售额", lambda t: last_days(t, 15)),
    ("我不在的这三周，广告花费多少", lambda t: last_days(t, 21)),
    ("出差这两周里各平台的销量", lambda t: last_days(t, 14)),
    ("休假的这5天订单有多少", lambda t: last_days(t, 5)),
    ("我们离开这一个月的销售额", lambda t: last_days(t, 30)),
    ("自12月14日起的销量", lambda t: (latest_day(t, 12, 14), t)),
    ("从上周一开始的订单量", lambda t: (monday(t, 1), t)),
    ("从国庆开始到现在的毛利", lambda t: (latest_day(t, 10, 1), t)),
    ("自上个月15号起各品牌的销售额", lambda t: (month_of(t, 1)[0] + 14 * DAY, t)),
    ("打从3月1日起的广告费", lambda t: (latest_day(t, 3, 1), t)),
    ("前儿个的订单量", lambda t: (t - 2 * DAY, t - 2 * DAY)),
    ("前儿各平台卖了多少", lambda t: (t - 2 * DAY, t - 2 * DAY)),
    ("大前儿个的毛利", lambda t: (t - 3 * DAY, t - 3 * DAY)),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,expected", CATCH_UP, ids=[q for q, _ in CATCH_UP])
def test_catching_up_on_a_span(question, expected, today):
    window, _, unread = read(question, today)
    assert unread == [], question
    assert window == iso(expected(today)), question


# 这一周 and 这一天 stay this week and today.
@pytest.mark.parametrize("today", DAYS, ids=str)
def test_this_one_week_is_this_week(today):
    assert read("这一周的销量", today)[0] == iso((monday(today), today))


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,back", [
    ("上周各品牌的销售额，和之前一周比一下", 7),
    ("上周毛利与此前一周相比", 7),
    ("上周的广告费跟往前一周比", 7),
    ("近7天订单和之前7天对比", 7),
    ("近两周销量跟之前两周比", 14),
])
def test_the_period_before_said_with_earlier(question, back, today):
    window, comparison, unread = read(question, today)
    assert unread == [], question
    start, end = (D.fromisoformat(d) for d in window)
    assert comparison and comparison["type"] == "period_over_period", question
    assert (comparison["start"], comparison["end"]) == iso((start - back * DAY, end - back * DAY)), question
