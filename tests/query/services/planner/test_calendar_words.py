"""The words around a day, with every day of the calendar: 那天/当天, 以来,
自X以来, 至今, 从那天到现在, 那周, 前后 and 那天 alone pointing back, for every
named day (the fixed and movable ones of test_calendar, the lunar days and
the solar terms) at the reference days of the fresh sets; and a day the
calendar does not hold is still asked about.

The lunar days and the terms are worked out here from the table the
generator wrote (lunar_table.inc: each lunar year's first day, its leap
month and its months of 30 days; each term's day of the month), and the
table itself is pinned to dates the observatories published."""
import datetime
import pathlib
import re

import pytest

from harbex.query.services.planner import corlith

from heldout_cases import FRESH_DAYS
import test_calendar
from test_calendar import flow, plan  # noqa: F401  (the planner's fixtures)

D = datetime.date
DAY = datetime.timedelta(days=1)
INC = (pathlib.Path(__file__).resolve().parents[4] / "native" / "query" / "services" / "planner" / "corlith"
       / "lunar_table.inc").read_text()
FIRST = int(re.search(r"kFirstLunarYear = (\d+)", INC)[1])
YEARS = [tuple(int(v, 16 if i == 3 else 10) for i, v in enumerate(row))
         for row in re.findall(r"\{(\d+), (\d+), (\d+), 0x([0-9a-f]+)\},", INC)]
TERMS = [list(map(int, row.split(", "))) for row in re.findall(r"\{((?:\d+, ){23}\d+)\},", INC)]


def lunar(year, month, day):
    """Day `day` (0: the last) of lunar month `month` of the lunar year starting in `year`."""
    first_month, first_day, leap, thirty = YEARS[year - FIRST]
    at = month - 1 + (1 if leap and month > leap else 0)
    length = 30 if thirty >> at & 1 else 29
    before = sum(30 if thirty >> i & 1 else 29 for i in range(at))
    return D(year, first_month, first_day) + (before + (day or length) - 1) * DAY


def term(year, index):
    day = TERMS[year - FIRST][index]
    return D(year, index // 2 + 1, day) if day else None


LUNAR_DAYS = {"龙抬头": (2, 2), "上巳节": (3, 3), "七夕": (7, 7), "中元节": (7, 15), "重阳节": (9, 9), "寒衣节": (10, 1),
              "下元节": (10, 15), "腊八节": (12, 8), "小年": (12, 23), "南方小年": (12, 24), "除夕": (12, 0),
              "春节": (1, 1), "元宵节": (1, 15), "端午节": (5, 5), "中秋节": (8, 15)}
TERM_NAMES = ["小寒", "大寒", "立春", "雨水节气", "惊蛰", "春分", "清明节", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑",
              "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪节气", "大雪节气", "冬至"]


def rule_of(name):
    """The day of the named day in a year; a day of the last lunar month is the winter's before that year's Spring Festival."""
    if name in LUNAR_DAYS:
        month, day = LUNAR_DAYS[name]
        return lambda y: lunar(y - 1 if month == 12 else y, month, day)
    if name in TERM_NAMES:
        return lambda y: term(y, TERM_NAMES.index(name))
    return test_calendar.DAYS[name][1]


NAMES = sorted(set(test_calendar.DAYS) | set(LUNAR_DAYS) | set(TERM_NAMES))


def latest(name, today):
    """The latest day begun; None when the table cannot tell it."""
    rule = rule_of(name)
    for year in (today.year + 1, today.year, today.year - 1):
        day = rule(year)
        if day is None and name in TERM_NAMES and D(year, TERM_NAMES.index(name) // 2 + 1, 1) <= today:
            return None
        if day is not None and day <= today:
            return day
    raise AssertionError(name)


def week(day, today):
    monday = day - day.weekday() * DAY
    return monday, min(monday + 6 * DAY, today)


# (wording, the window from the day and today)
WORDS = [
    ("{}那天的销量", lambda d, t: (d, d)),
    ("{}当天的订单量", lambda d, t: (d, d)),
    ("{}以来的销售额", lambda d, t: (d, t)),
    ("自{}以来各国家的毛利", lambda d, t: (d, t)),
    ("{}至今卖了多少", lambda d, t: (d, t)),
    ("{}，从那天到现在的销量", lambda d, t: (d, t)),
    ("{}那周的广告费", week),
    ("{}那一周每天的订单量", week),
    ("{}前后的销量", lambda d, t: (d - 3 * DAY, min(d + 3 * DAY, t))),
    ("{}的订单量，还有那天的毛利", lambda d, t: (d, d)),
]


def unread(question, today):
    return [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]


@pytest.mark.parametrize("today", FRESH_DAYS, ids=str)
@pytest.mark.parametrize("wording,expected", WORDS, ids=[w for w, _ in WORDS])
def test_every_word_around_a_day_with_every_day(wording, expected, today):
    wrong = []
    for name in NAMES:
        question = wording.format(name)
        day = latest(name, today)
        record = corlith.parse(question, today=today)
        left = unread(question, today)
        if day is None:  # a term the table does not hold this year: asked
            if not left:
                wrong.append((question, "not asked", record["start"], record["end"]))
            continue
        want = tuple(map(str, expected(day, today)))
        if (record["start"], record["end"]) != want or left:
            wrong.append((question, want, record["start"], record["end"], left))
    assert not wrong, wrong


@pytest.mark.parametrize("question", [
    "李子节那天的销量", "李子节以来的订单量", "从那天到现在的销量", "那天各国家的毛利", "李子节前后的销售额",
    "12月1号的销量，从那天起到现在的毛利",   # the day belongs to another figure's clause
    "双11前后对比的销量", "上个月前后的毛利",   # before against after; around a month
    "1990年春节的销量",                        # a year corlith does not read is not dropped
])
def test_a_day_the_question_does_not_name_is_asked(question):
    for today in FRESH_DAYS:
        assert unread(question, today), (question, today)


@pytest.mark.parametrize("question,today,expected", [
    ("我离开的那天是12月14号，从那天到现在各渠道的销量", D(2026, 12, 28), (D(2026, 12, 14), D(2026, 12, 28))),
    ("上线那天就是11月3日，打从那天起到今天卖了多少", D(2026, 12, 28), (D(2026, 11, 3), D(2026, 12, 28))),
    ("11.20当天的订单，以及那天的退款", D(2026, 12, 28), (D(2026, 11, 20), D(2026, 11, 20))),
    ("他休假的那天是12月1日，从那天起各国家的毛利", D(2026, 12, 28), (D(2026, 12, 1), D(2026, 12, 28))),
    ("感恩节那天的订单量，当天的广告费也要", D(2026, 12, 28), (D(2026, 11, 26), D(2026, 11, 26))),
    ("2026年12月3日；自那天以来的毛利", D(2026, 12, 28), (D(2026, 12, 3), D(2026, 12, 28))),
    ("12月14日前后5天的销量", D(2026, 12, 28), (D(2026, 12, 9), D(2026, 12, 19))),
    ("上周五那一周的毛利", D(2026, 12, 28), (D(2026, 12, 21), D(2026, 12, 27))),
    ("昨天那周的毛利", D(2026, 12, 30), (D(2026, 12, 28), D(2026, 12, 30))),
])
def test_that_day_with_dates_and_day_words(question, today, expected):
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == tuple(map(str, expected)), record["label_zh"]
    assert unread(question, today) == []


@pytest.mark.parametrize("question,today", [
    ("这两周一共卖了多少？过去14天的毛利也给我", D(2026, 12, 28)),
    ("上个月的销量，上月的毛利", D(2027, 1, 2)),
    ("近7天的订单量，最近一周的退款", D(2026, 11, 27)),
    ("本月的销售额，这个月的毛利", D(2028, 2, 29)),
    ("近30天各国家的销量，过去30天的广告费", D(2027, 1, 2)),
])
def test_one_window_in_two_wordings_is_one_window(question, today):
    assert unread(question, today) == []


@pytest.mark.parametrize("text", ["双11前后对比的销量", "12月14日前后的变化", "黑五前后比一下销售额"])
def test_before_against_after_is_no_span_around_the_day(text):
    record = corlith.parse(text, today=D(2026, 12, 28))
    assert "前后各" not in record["label_zh"], (text, record["label_zh"])


@pytest.mark.parametrize("question,today", [
    ("这两周的销量，过去30天的毛利", D(2026, 12, 28)),   # two windows: which one?
    ("上个月的销量，本月的毛利", D(2026, 12, 28)),
])
def test_two_windows_in_one_question_are_asked(question, today):
    assert unread(question, today) != []


# Dates the observatories published; ICU's calendar puts the first two a day off.
@pytest.mark.parametrize("name,year,day", [
    ("春节", 2027, D(2027, 2, 6)), ("春节", 2030, D(2030, 2, 3)), ("春节", 1990, D(1990, 1, 27)),
    ("春节", 2000, D(2000, 2, 5)), ("春节", 2034, D(2034, 2, 19)), ("除夕", 2027, D(2027, 2, 5)),
    ("中秋节", 2026, D(2026, 9, 25)), ("端午节", 2026, D(2026, 6, 19)), ("七夕", 2026, D(2026, 8, 19)),
    ("重阳节", 2027, D(2027, 10, 8)), ("腊八节", 2026, D(2026, 1, 26)), ("冬至", 2026, D(2026, 12, 22)),
    ("清明节", 2027, D(2027, 4, 5)), ("立春", 2026, D(2026, 2, 4)),
])
def test_the_table_holds_the_published_days(name, year, day):
    assert rule_of(name)(year) == day
    if year < 2000:  # corlith reads the years 2000 to 2099
        return
    record = corlith.parse(f"{year}年{name}的销量", today=D(2100, 12, 31))
    assert (record["start"], record["end"]) == (str(day), str(day))


def test_a_leap_month_is_not_its_namesake():
    # 2033 has a leap eleventh month; 2023 a leap second one: 上巳 follows it.
    assert YEARS[2033 - FIRST][2] == 11 and YEARS[2023 - FIRST][2] == 2
    assert corlith.parse("2023年上巳节的销量", today=D(2024, 1, 1))["start"] == str(lunar(2023, 3, 3))
    assert lunar(2023, 3, 3) == D(2023, 4, 22)


@pytest.mark.parametrize("text", ["雨水多的地区销量", "大雪天的订单", "小年轻喜欢的品牌销量"])
def test_weather_and_words_that_contain_a_name_are_no_day(text):
    record = corlith.parse(text, today=D(2026, 12, 28))
    assert record["is_default"], (text, record["label_zh"])


# Every other name of the lunar days and the terms plans as the canonical one.
OTHER_NAMES = [("七夕", "乞巧节"), ("七夕", "七夕节"), ("重阳节", "重阳"), ("重阳节", "重九"), ("中元节", "中元"),
               ("腊八节", "腊八"), ("小年", "北方小年"), ("龙抬头", "二月二龙抬头"), ("冬至", "冬至节"), ("端午节", "端阳")]


@pytest.mark.parametrize("canonical,name", OTHER_NAMES, ids=[n for _, n in OTHER_NAMES])
def test_the_other_names_plan_as_the_canonical_one(plan, canonical, name):
    assert plan(f"{name}那天的销售额") == plan(f"{canonical}那天的销售额")
    assert plan(f"{canonical}以来各国家的销量")[0] == "planned"
