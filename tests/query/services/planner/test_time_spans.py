"""Time words sellers write, by class, at several reference days: lunar months
and days written in full, a part of a named period (这周前三天, 上季度最后一个
月), everyday spans (大上周, 三天前, 半个月, 上周同一天), the holidays of the
sites without rows of their own (Easter, the Japanese days), and the vague
words that stay asked. Expected windows are worked out here from the calendar
(datetime, the lunar anchors of test_calendar and published Easter dates),
never from the reader."""
import datetime

import pytest

from harbex.query.services.planner import corlith
from test_calendar import LUNAR, window, unread, iso
from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)
from journey_cases import beijing_today

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Thursday, the day after Mid-Autumn, a Sunday, a leap day, a day in the
# first lunar month, a day before the year's Dragon Boat.
TODAYS = [D(2026, 12, 10), D(2026, 9, 26), D(2026, 12, 27), D(2028, 2, 29), D(2027, 2, 20), D(2027, 6, 1)]


def month_end(year, month):
    return (D(year + month // 12, month % 12 + 1, 1)) - DAY


# --- lunar months and days written in full ------------------------------------

# A lunar day as an offset from an anchor of the lunar table: the first month
# from the Spring Festival, the fifth from Dragon Boat, the eighth from
# Mid-Autumn (days within the month, so no month length is needed).
ANCHOR = {1: (0, 1), 5: (1, 5), 8: (2, 15)}


def lunar_day(year, month, day):
    at, anchor_day = ANCHOR[month]
    return LUNAR[year][at] + (day - anchor_day) * DAY


def latest_lunar(month, day, today):
    for year in (today.year, today.year - 1):
        d = lunar_day(year, month, day)
        if d <= today:
            return d
    raise AssertionError((month, day, today))


# (question, lunar month, lunar day)
LUNAR_WORDINGS = [
    ("农历八月十五的销量", 8, 15),
    ("農曆八月十六的銷量", 8, 16),
    ("阴历8月20日的订单量", 8, 20),
    ("看下农历的八月初三毛利", 8, 3),
    ("农历五月初十卖了多少", 5, 10),
    ("陰曆五月廿一的销售额", 5, 21),
    ("正月初八的销量", 1, 8),
    ("正月廿三 的订单量", 1, 23),
    ("农历正月十二号的销量", 1, 12),
    ("农历一月初九那天的销量", 1, 9),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,month,day", LUNAR_WORDINGS, ids=[q for q, _, _ in LUNAR_WORDINGS])
def test_lunar_days_written_in_full(question, month, day, today):
    d = latest_lunar(month, day, today)
    assert window(question, today) == iso((d, d)), question
    assert unread(question, today) == [], question


@pytest.mark.parametrize("question,first,last,today", [
    # a year named: that lunar year's day
    ("去年农历八月十五的销量", (2025, 8, 15), None, D(2026, 12, 10)),
    ("2024年农历五月初五的毛利", (2024, 5, 5), None, D(2026, 12, 10)),
    # a range of two lunar days: the second keeps 农历 without writing it
    ("农历八月初一到八月十五的销量", (2026, 8, 1), (2026, 8, 15), D(2026, 12, 10)),
    ("正月初一到正月十五的订单", (2027, 1, 1), (2027, 1, 15), D(2027, 3, 1)),
])
def test_lunar_days_with_a_year_or_in_a_range(question, first, last, today):
    a = lunar_day(*first)
    b = lunar_day(*(last or first))
    assert window(question, today) == iso((a, b)), question


def test_the_last_month_of_the_lunar_year_is_read_before_the_spring_festival():
    # 腊月二十三 (the northern 小年) and 廿八: days of the winter before the
    # Spring Festival, as published: 小年 2026 on 10 February, 2027 on 30 January.
    assert window("腊月二十三的销量", D(2026, 12, 10)) == iso((D(2026, 2, 10), D(2026, 2, 10)))
    assert window("臘月廿三的銷量", D(2027, 2, 20)) == iso((D(2027, 1, 30), D(2027, 1, 30)))
    assert window("腊月二十八到除夕的销量", D(2027, 2, 20)) == iso((D(2027, 2, 4), D(2027, 2, 5)))


# --- a part of the period read before it --------------------------------------

def monday(d):
    return d - d.weekday() * DAY


def last_week(t):
    return monday(t) - 7 * DAY


def quarter_start(t):
    return D(t.year, 3 * ((t.month - 1) // 3) + 1, 1)


def last_quarter(t):
    q = quarter_start(t)
    return quarter_start(q - DAY)


def cut(a, b, t):
    return (a, min(b, t))


PARTS = [
    ("这周前三天的销量", lambda t: cut(monday(t), monday(t) + 2 * DAY, t)),
    ("上周前两天的订单量", lambda t: (last_week(t), last_week(t) + DAY)),
    ("上周最后两天的销量", lambda t: (last_week(t) + 5 * DAY, last_week(t) + 6 * DAY)),
    ("上周的第一天销售额", lambda t: (last_week(t), last_week(t))),
    ("上个月头10天的毛利", lambda t: ((D(t.year, t.month, 1) - DAY).replace(day=1), (D(t.year, t.month, 1) - DAY).replace(day=10))),
    ("上季度最后一个月的销量", lambda t: (D(last_quarter(t).year, last_quarter(t).month + 2, 1),
                                         month_end(last_quarter(t).year, last_quarter(t).month + 2))),
    ("上季度第一个月的订单量", lambda t: (last_quarter(t), month_end(last_quarter(t).year, last_quarter(t).month))),
    ("上季度前两个月的销量", lambda t: (last_quarter(t), month_end(last_quarter(t).year, last_quarter(t).month + 1))),
    ("去年第二季度的销售额", lambda t: (D(t.year - 1, 4, 1), D(t.year - 1, 6, 30))),
    ("去年最后一个季度的销量", lambda t: (D(t.year - 1, 10, 1), D(t.year - 1, 12, 31))),
    ("去年前三个季度的毛利", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 9, 30))),
    ("今年第一个月的销量", lambda t: (D(t.year, 1, 1), D(t.year, 1, 31))),
    ("去年上半年最后一个月的销量", lambda t: (D(t.year - 1, 6, 1), D(t.year - 1, 6, 30))),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,expected", PARTS, ids=[q for q, _ in PARTS])
def test_a_part_applies_to_the_period_before_it(question, expected, today):
    a, b = expected(today)
    if a > today:
        pytest.skip("wholly after today")
    assert window(question, today) == iso((a, b)), question
    assert unread(question, today) == [], question


def test_a_part_the_period_does_not_divide_into_is_not_read_as_a_part():
    today = D(2026, 12, 10)
    # a week holds no months, a day no days: never a month of a week
    assert window("上周第二个月的销量", today) != iso((D(2026, 2, 1), D(2026, 2, 28)))
    assert window("昨天前三天的销量", today) != iso((D(2026, 12, 9), D(2026, 12, 9)))


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question", ["上周的工作日和周末的销量", "上周工作日和周末对比一下销量", "上个星期的工作日和周末订单量"])
def test_the_other_part_named_after_a_cue_is_of_the_same_week(question, today):
    # on a Sunday the latest weekend begun is this one: never it
    record = corlith.parse(question, today=today)
    week = last_week(today)
    assert (record["start"], record["end"]) == iso((week, week + 4 * DAY)), question
    comparison = record["comparison"]
    assert (comparison["start"], comparison["end"]) == iso((week + 5 * DAY, week + 6 * DAY)), question


# --- everyday spans --------------------------------------------------------------

def same_day_last_month(t):
    first = D(t.year, t.month, 1) - DAY
    return D(first.year, first.month, min(t.day, first.day))


def same_day_last_year(t):
    return D(t.year - 1, t.month, min(t.day, 28 if t.month == 2 else 31))


def month_before_last(t):
    last = (D(t.year, t.month, 1) - DAY).replace(day=1)
    first = (last - DAY).replace(day=1)
    return first, last - DAY


SPANS = [
    ("大上周的销量", lambda t: (last_week(t) - 7 * DAY, last_week(t) - DAY)),
    ("大上个礼拜卖了多少", lambda t: (last_week(t) - 7 * DAY, last_week(t) - DAY)),
    ("大上个月的订单量", lambda t: month_before_last(t)),
    ("大前年的销售额", lambda t: (D(t.year - 3, 1, 1), D(t.year - 3, 12, 31))),
    ("三天前的销量", lambda t: (t - 3 * DAY, t - 3 * DAY)),
    ("10天前 的订单量", lambda t: (t - 10 * DAY, t - 10 * DAY)),
    ("一周前的毛利", lambda t: (t - 7 * DAY, t - 7 * DAY)),
    ("两个星期以前的销量", lambda t: (t - 14 * DAY, t - 14 * DAY)),
    ("三天前到昨天的销量", lambda t: (t - 3 * DAY, t - DAY)),
    ("半个月的销量", lambda t: (t - 14 * DAY, t)),
    ("德国站半个月内卖了多少", lambda t: (t - 14 * DAY, t)),
    ("上周同一天的销量", lambda t: (t - 7 * DAY, t - 7 * DAY)),
    ("上周的今天订单量", lambda t: (t - 7 * DAY, t - 7 * DAY)),
    ("上个月的今天卖了多少", lambda t: (same_day_last_month(t), same_day_last_month(t))),
    ("去年今天的销售额", lambda t: (same_day_last_year(t), same_day_last_year(t))),
    ("开年以来的销量", lambda t: (D(t.year, 1, 1), t)),
    # the dialects' words for a month, a day and a year
    ("上个号头的毛利", lambda t: ((D(t.year, t.month, 1) - DAY).replace(day=1), D(t.year, t.month, 1) - DAY)),
    ("上上个号头卖了多少", lambda t: month_before_last(t)),
    ("顶个月的订单量", lambda t: ((D(t.year, t.month, 1) - DAY).replace(day=1), D(t.year, t.month, 1) - DAY)),
    ("琴日的销量", lambda t: (t - DAY, t - DAY)),
    ("昨昏卖了多少", lambda t: (t - DAY, t - DAY)),
    ("今朝的订单量", lambda t: (t, t)),
    ("旧年的销售额", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("上个月月头的销量", lambda t: ((D(t.year, t.month, 1) - DAY).replace(day=1), (D(t.year, t.month, 1) - DAY).replace(day=10))),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,expected", SPANS, ids=[q for q, _ in SPANS])
def test_everyday_spans(question, expected, today):
    assert window(question, today) == iso(expected(today)), question
    assert unread(question, today) == [], question


@pytest.mark.parametrize("question", ["本月头三天的销量", "今年头两个月的销量", "上半月的销量", "一个半月的销量"])
def test_spoken_words_are_not_taken_out_of_longer_words(question):
    # 月头 and 年头 before a count are the first days or months; 半月 inside
    # 上半月 or 一个半月 is no half month up to today.
    today = D(2026, 12, 10)
    assert window(question, today) != iso((today - 14 * DAY, today)), question


# --- holidays without rows until now ----------------------------------------------

EASTER = {2025: D(2025, 4, 20), 2026: D(2026, 4, 5), 2027: D(2027, 3, 28), 2028: D(2028, 4, 16)}


def yearly(rule):
    def latest(today):
        for year in (today.year, today.year - 1):
            first, last = rule(year)
            if first <= today:
                return first, min(last, today)
        raise AssertionError(today)
    return latest


HOLIDAYS = [
    ("复活节的销量", yearly(lambda y: (EASTER[y], EASTER[y]))),
    ("Ostern的销量", yearly(lambda y: (EASTER[y], EASTER[y]))),
    ("easter sunday sales", yearly(lambda y: (EASTER[y], EASTER[y]))),
    ("Karfreitag的订单量", yearly(lambda y: (EASTER[y] - 2 * DAY, EASTER[y] - 2 * DAY))),
    ("Easter Monday的销量", yearly(lambda y: (EASTER[y] + DAY, EASTER[y] + DAY))),
    ("复活节那周的销量", yearly(lambda y: (monday(EASTER[y]), monday(EASTER[y]) + 6 * DAY))),
    ("憲法記念日的销量", yearly(lambda y: (D(y, 5, 3), D(y, 5, 3)))),
    ("みどりの日的销量", yearly(lambda y: (D(y, 5, 4), D(y, 5, 4)))),
    ("こどもの日的销量", yearly(lambda y: (D(y, 5, 5), D(y, 5, 5)))),
    ("山の日的销量", yearly(lambda y: (D(y, 8, 11), D(y, 8, 11)))),
    ("建国記念の日的销量", yearly(lambda y: (D(y, 2, 11), D(y, 2, 11)))),
    ("天皇誕生日的销量", yearly(lambda y: (D(y, 2, 23), D(y, 2, 23)))),
    ("ゴールデンウィーク的销量", yearly(lambda y: (D(y, 4, 29), D(y, 5, 5)))),
    ("八月节的销量", yearly(lambda y: (LUNAR[y][2], LUNAR[y][2]))),
    ("八月半的订单量", yearly(lambda y: (LUNAR[y][2], LUNAR[y][2]))),
    ("五月节的销量", yearly(lambda y: (LUNAR[y][1], LUNAR[y][1]))),
    ("粽子节前三天的销量", yearly(lambda y: (LUNAR[y][1] - 3 * DAY, LUNAR[y][1] - DAY))),
]


@pytest.mark.parametrize("today", TODAYS, ids=str)
@pytest.mark.parametrize("question,expected", HOLIDAYS, ids=[q for q, _ in HOLIDAYS])
def test_holidays_by_their_other_names(question, expected, today):
    assert window(question, today) == iso(expected(today)), question
    assert unread(question, today) == [], question


# --- the planner: read wordings plan, vague ones stay asked ----------------------

PLANNED = ["农历八月十五的销量", "上季度最后一个月的销量", "大上周的销量", "三天前的销量", "复活节的销量", "去年第二季度的销售额"]


@pytest.mark.parametrize("question", PLANNED)
def test_the_planner_plans_the_read_wordings_with_their_window(plan, question):
    today = beijing_today()
    status, start, end = plan(question)
    assert status == "planned", question
    record = window(question, today)
    assert (start, end) == record, question


VAGUE = [
    "去年这个时候的销量",
    "前一阵的销量",
    "最近一段时间的订单量",
    "年头的销量",
    "月尾卖了多少",
    "一个多月的销量",
    "大半个月的销量",
    "今年每个月的第一周销量",
    "半个月前的销量",
    "前阵子的毛利",
]


@pytest.mark.parametrize("question", VAGUE)
def test_vague_time_words_stay_asked(plan, question):
    assert plan(question)[0] != "planned", question
