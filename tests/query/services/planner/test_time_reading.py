"""Time read as the user means it on every day of the year: questions ×
reference days, each expected window computed here from the words by
calendar arithmetic; the words the reading owns and those it asks about;
the program and parse agreeing under a faked clock; a generated corpus over
many days; and run_flow's rows at other days under libfaketime."""
import calendar
import datetime
import json
import os
import pathlib
import subprocess

import re

import pytest

import journey_cases as jc
from harbex.query.services.planner import corlith

D = datetime.date
DAY = datetime.timedelta(days=1)
BUILD = pathlib.Path(__file__).resolve().parents[4] / os.environ.get("HARBEX_BUILD", "build")

# Jan 1 (a Friday), the Monday of a year's first week, a quarter's first day,
# a month's last day, a leap day, Dec 31, a Saturday in December.
DAYS = [D(2027, 1, 1), D(2027, 1, 4), D(2026, 10, 1), D(2026, 11, 30), D(2028, 2, 29), D(2026, 12, 31),
        D(2026, 12, 19)]


def latest(month, day, t):
    return jc.latest(month, day, t)


def month(year, m):
    return jc._month(year, m)


def quarter(year, q):
    return D(year, 3 * q - 2, 1), month(year, 3 * q)[1]


def monday(t):
    return t - t.weekday() * DAY


def last_month(t):
    end = t.replace(day=1) - DAY
    return end.replace(day=1), end


def back_a_month(d):
    first = d.replace(day=1) - DAY
    return first.replace(day=min(d.day, first.day))


def previous_quarter(t):
    index = t.year * 4 + (t.month - 1) // 3 - 1
    return index // 4, index % 4 + 1


def one(d):
    return d, d


def latest_of(day_in, t):
    """The latest day a yearly holiday falls on by t (its day_in(year))."""
    return next(d for d in (day_in(t.year), day_in(t.year - 1)) if d <= t)


def every(month_, day):
    return lambda year: D(year, month_, day)


def thanksgiving(year):
    thursdays = [week[calendar.THURSDAY] for week in calendar.monthcalendar(year, 11) if week[calendar.THURSDAY]]
    return D(year, 11, thursdays[3])


def month_before_last(t):
    return last_month(last_month(t)[0])


# The lunar holidays of the years the reference days need, from published calendars.
SPRING_FESTIVAL = {2025: D(2025, 1, 29), 2026: D(2026, 2, 17), 2027: D(2027, 2, 6), 2028: D(2028, 1, 26)}
DRAGON_BOAT = {2025: D(2025, 5, 31), 2026: D(2026, 6, 19), 2027: D(2027, 6, 9), 2028: D(2028, 5, 28)}
MID_AUTUMN = {2025: D(2025, 10, 6), 2026: D(2026, 9, 25), 2027: D(2027, 9, 15), 2028: D(2028, 10, 3)}


# (question, window of today, comparison of today or None): written from the words.
TABLE = [
    # a month, quarter, day or range without a year: the latest one begun
    ("11月份的销量", lambda t: month(latest(11, 1, t).year, 11), None),
    ("Q4的毛利", lambda t: quarter(latest(10, 1, t).year, 4), None),
    ("一季度的销售额", lambda t: quarter(t.year, 1), None),
    ("3季度的销量", lambda t: quarter(latest(7, 1, t).year, 3), None),
    ("下半年的销售额", lambda t: (latest(7, 1, t), D(latest(7, 1, t).year, 12, 31)), None),
    ("12月20日到1月2日的销量", lambda t: (latest(12, 20, t), D(latest(12, 20, t).year + 1, 1, 2)), None),
    ("12月31日的销量", lambda t: one(latest(12, 31, t)), None),
    ("2月29日的销量", lambda t: one(latest(2, 29, t)), None),
    # a year word keeps its year, also after today
    ("去年11月的销量", lambda t: month(t.year - 1, 11), None),
    ("前年12月1日的销量", lambda t: one(D(t.year - 2, 12, 1)), None),
    ("去年12月20日到1月5日", lambda t: (D(t.year - 1, 12, 20), D(t.year, 1, 5)), None),
    ("今年12月的销量", lambda t: month(t.year, 12), None),
    ("去年Q4", lambda t: quarter(t.year - 1, 4), None),
    # up to today
    ("11月1日至今的销量", lambda t: (latest(11, 1, t), t), None),
    ("3月5日到现在的销售额", lambda t: (latest(3, 5, t), t), None),
    ("去年12月以来的订单量", lambda t: (D(t.year - 1, 12, 1), t), None),
    ("本月初至今的销量", lambda t: (t.replace(day=1), t), None),
    ("月初至今", lambda t: (t.replace(day=1), t), None),
    ("上周至今的销量", lambda t: (monday(t) - 7 * DAY, t), None),
    ("本季度至今", lambda t: (quarter(t.year, (t.month - 1) // 3 + 1)[0], t), None),
    ("Q4至今的毛利", lambda t: (quarter(latest(10, 1, t).year, 4)[0], t), None),
    ("去年至今", lambda t: (D(t.year - 1, 1, 1), t), None),
    # the days of last month that this month has had so far
    ("上月同期的销量", lambda t: (back_a_month(t).replace(day=1), back_a_month(t)), None),
    # English words, read as the Chinese ones
    ("yesterday's units sold by department", lambda t: one(t - DAY), None),
    ("gross profit by brand last week", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY), None),
    ("top 3 countries by revenue last month", last_month, None),
    ("revenue This Month", lambda t: month(t.year, t.month), None),
    ("orders by platform in the last 7 days", lambda t: (t - 6 * DAY, t), None),
    ("gmv past 2 weeks", lambda t: (t - 13 * DAY, t), None),
    ("last quarter revenue", lambda t: quarter(*previous_quarter(t)), None),
    ("revenue year to date", lambda t: (D(t.year, 1, 1), t), None),
    ("last year revenue", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31)), None),
    ("sales in November", lambda t: month(latest(11, 1, t).year, 11), None),
    ("units sold in may", lambda t: month(latest(5, 1, t).year, 5), None),
    ("Q4 revenue by country", lambda t: quarter(latest(10, 1, t).year, 4), None),
    # part of a month, dotted ranges, amounts
    ("12月上旬的销量", lambda t: (latest(12, 1, t), latest(12, 1, t) + 9 * DAY), None),
    ("11月中旬的销量", lambda t: (latest(11, 1, t) + 10 * DAY, latest(11, 1, t) + 19 * DAY), None),
    ("2月下旬的销量", lambda t: (latest(2, 1, t) + 20 * DAY, month(latest(2, 1, t).year, 2)[1]), None),
    ("上个月下旬", lambda t: (last_month(t)[0] + 20 * DAY, last_month(t)[1]), None),
    ("10月前10天的销量", lambda t: (latest(10, 1, t), latest(10, 1, t) + 9 * DAY), None),
    ("上个月末的库存", lambda t: one(last_month(t)[1]), None),
    ("3.1-3.15的销量", lambda t: (latest(3, 1, t), latest(3, 1, t) + 14 * DAY), None),
    ("11月25日-12月5日各渠道的销量", lambda t: (latest(11, 25, t), D(latest(11, 25, t).year, 12, 5)), None),
    ("12月1日~12月15日", lambda t: (latest(12, 1, t), latest(12, 1, t) + 14 * DAY), None),
    ("12月1号 - 15号", lambda t: (latest(12, 1, t), latest(12, 1, t) + 14 * DAY), None),
    ("12月1号-15号", lambda t: (latest(12, 1, t), latest(12, 1, t) + 14 * DAY), None),
    ("12月28日-1月3日", lambda t: (latest(12, 28, t), D(latest(12, 28, t).year + 1, 1, 3)), None),
    ("12/28-1/3的销量", lambda t: (latest(12, 28, t), D(latest(12, 28, t).year + 1, 1, 3)), None),
    # weeks and weekdays
    ("上上周的销量", lambda t: (monday(t) - 14 * DAY, monday(t) - 8 * DAY), None),
    ("上周三的销量", lambda t: one(monday(t) - 5 * DAY), None),
    ("上周末的销量", lambda t: (monday(t) - 2 * DAY, monday(t) - DAY), None),
    ("上个礼拜的销量", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY), None),
    ("这礼拜的销量", lambda t: (monday(t), t), None),
    ("周日的销量", lambda t: one(t - (t.weekday() + 1) % 7 * DAY), None),
    ("上周一到上周三", lambda t: (monday(t) - 7 * DAY, monday(t) - 5 * DAY), None),
    ("上周一至周三的销量", lambda t: (monday(t) - 7 * DAY, monday(t) - 5 * DAY), None),
    ("上上周五到上周二", lambda t: (monday(t) - 10 * DAY, monday(t) - 6 * DAY), None),
    # a weekday range without its week: the latest first day begun, the second day in its week
    ("周五到周日的销量", lambda t: (lambda f: (f, f + 2 * DAY))(t - (t.weekday() - 4) % 7 * DAY), None),
    ("上周日本的销量", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY), None),  # 日本 is a country
    ("上周一共卖了多少钱", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY), None),  # 一共 is a total
    # the window after an excluded value is the question's own
    ("非亚马逊平台上个月的销售额", last_month, None),
    ("剔除十二部之后上周各部门的销量", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY), None),
    ("去掉沃尔玛近7天的销量", lambda t: (t - 6 * DAY, t), None),
    # the present
    ("当前可售库存", lambda t: one(t), None),
    # two periods: the first the window, the second its comparison
    ("今年一季度和去年四季度比", lambda t: quarter(t.year, 1), lambda t: quarter(t.year - 1, 4)),
    ("上个月和去年同月比", last_month,
     lambda t: tuple(d.replace(year=d.year - 1, day=min(d.day, month(d.year - 1, d.month)[1].day))
                     for d in last_month(t))),
    ("昨天比前天", lambda t: one(t - DAY), lambda t: one(t - 2 * DAY)),
    ("这周五和上周五", lambda t: one(monday(t) + 4 * DAY), lambda t: one(monday(t) - 3 * DAY)),
    ("上周销量较前一周", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY),
     lambda t: (monday(t) - 14 * DAY, monday(t) - 8 * DAY)),
    ("本月较上月同期", lambda t: (t.replace(day=1), t), lambda t: (back_a_month(t.replace(day=1)), back_a_month(t))),
    # two periods without a year: the second is the one nearest the first of those begun
    ("11月和10月比", lambda t: month(latest(11, 1, t).year, 11), lambda t: month(latest(11, 1, t).year, 10)),
    ("1月和12月比", lambda t: month(latest(1, 1, t).year, 1), lambda t: month(latest(1, 1, t).year - 1, 12)),
    ("12月和1月比", lambda t: month(latest(12, 1, t).year, 12),
     lambda t: month(latest(12, 1, t).year + (D(latest(12, 1, t).year + 1, 1, 1) <= t), 1)),
    ("Q1和Q4比", lambda t: quarter(latest(1, 1, t).year, 1), lambda t: quarter(latest(1, 1, t).year - 1, 4)),
    ("近7天和前7天对比", lambda t: (t - 6 * DAY, t), lambda t: (t - 13 * DAY, t - 7 * DAY)),
    # a second period without a year takes the year the first one names
    ("去年11月和12月比", lambda t: month(t.year - 1, 11), lambda t: month(t.year - 1, 12)),
    ("去年11月和10月比", lambda t: month(t.year - 1, 11), lambda t: month(t.year - 1, 10)),
    # holidays and shopping days: that day of the latest one begun, or of the year named
    ("双11的销售额", lambda t: one(latest_of(every(11, 11), t)), None),
    ("双十一的销量", lambda t: one(latest_of(every(11, 11), t)), None),
    ("双十二的订单量", lambda t: one(latest_of(every(12, 12), t)), None),
    ("元旦的销量", lambda t: one(latest_of(every(1, 1), t)), None),
    ("圣诞节的销售额", lambda t: one(latest_of(every(12, 25), t)), None),
    ("去年双11的销量", lambda t: one(D(t.year - 1, 11, 11)), None),
    ("黑五的销量", lambda t: one(latest_of(lambda y: thanksgiving(y) + DAY, t)), None),
    ("黑五那天的销售额", lambda t: one(latest_of(lambda y: thanksgiving(y) + DAY, t)), None),
    ("网一的销售额", lambda t: one(latest_of(lambda y: thanksgiving(y) + 4 * DAY, t)), None),
    ("春节的销量", lambda t: one(latest_of(SPRING_FESTIVAL.get, t)), None),
    ("除夕的销量", lambda t: one(latest_of(lambda y: SPRING_FESTIVAL[y] - DAY, t)), None),
    ("元宵节的销量", lambda t: one(latest_of(lambda y: SPRING_FESTIVAL[y] + 14 * DAY, t)), None),
    ("端午节的销量", lambda t: one(latest_of(DRAGON_BOAT.get, t)), None),
    ("中秋的销售额", lambda t: one(latest_of(MID_AUTUMN.get, t)), None),
    ("今年春节的销量", lambda t: one(SPRING_FESTIVAL[t.year]), None),
    # whole years, up to today, up to a named end
    ("去年全年的销量", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31)), None),
    ("今年全年的销量", lambda t: (D(t.year, 1, 1), D(t.year, 12, 31)), None),
    ("年初到现在的销售额", lambda t: (D(t.year, 1, 1), t), None),
    ("去年截至5月底的销量", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 5, 31)), None),
    # counted back and colloquial days
    ("近一年的销量", lambda t: (t - 364 * DAY, t), None),
    ("昨儿的销量", lambda t: one(t - DAY), None),
    ("上上个月的销量", month_before_last, None),
    # whole months across a year end
    ("去年11月到今年2月的销量", lambda t: (D(t.year - 1, 11, 1), month(t.year, 2)[1]), None),
    ("11月到2月的销量", lambda t: (latest(11, 1, t), month(latest(11, 1, t).year + 1, 2)[1]), None),
    ("1-3月的销量", lambda t: (latest(1, 1, t), month(latest(1, 1, t).year, 3)[1]), None),
    # parts of a month
    ("11月第一周的销量", lambda t: (latest(11, 1, t), latest(11, 1, t) + 6 * DAY), None),
    ("上个月最后一周的销量", lambda t: (last_month(t)[1] - 6 * DAY, last_month(t)[1]), None),
    ("上个月最后3天的销量", lambda t: (last_month(t)[1] - 2 * DAY, last_month(t)[1]), None),
    ("12月初的销量", lambda t: (latest(12, 1, t), latest(12, 1, t) + 9 * DAY), None),
    # comparisons: the period before of the window's kind, a period named after the rate, another kind
    ("上周销量环比上上周", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY),
     lambda t: (monday(t) - 14 * DAY, monday(t) - 8 * DAY)),
    ("本周与上一个月", lambda t: (monday(t), t), last_month),
    # a written year is kept
    ("2025年9月销量环比上一个周期", lambda t: month(2025, 9), lambda t: month(2025, 8)),
    ("Jan 2025的销量", lambda t: month(2025, 1), None),
    ("mar-2026销量", lambda t: month(2026, 3), None),
    ("Nov/2024的销量", lambda t: month(2024, 11), None),
    ("2025,Feb销量", lambda t: month(2025, 2), None),
    ("2019/12/15–1/10的销量", lambda t: (D(2019, 12, 15), D(2020, 1, 10)), None),
    ("2020 年上半年的销量", lambda t: (D(2020, 1, 1), D(2020, 6, 30)), None),
    ("2025年截止到6月的销量", lambda t: (D(2025, 1, 1), D(2025, 6, 30)), None),
    # a range is its days, not its first day
    ("2024-12-20至01-05的销量", lambda t: (D(2024, 12, 20), D(2025, 1, 5)), None),
    ("2026.05.5-07.20的销量", lambda t: (D(2026, 5, 5), D(2026, 7, 20)), None),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,expected,comparison", TABLE, ids=[r[0] for r in TABLE])
def test_the_window_is_the_one_the_words_name(question, expected, comparison, today):
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == tuple(map(str, expected(today)))
    written_year = re.search(r"20\d\d", question) is not None
    assert record["year_source"] == ("explicit_query" if written_year else "current_date") and not record["is_default"]
    assert len(record) == 12
    got = record["comparison"]
    if comparison is None:
        assert got is None
    else:
        assert (got["start"], got["end"]) == tuple(map(str, comparison(today)))
    assert all(kind != "unread" for _, _, kind in corlith._time_spans(question, today=today))


@pytest.mark.parametrize("question,note", [
    ("11月份的销量", "未写年份，按最近一次的11月（2026年）计"),
    ("Q4的毛利", "未写年份，按最近一次的第4季度（2026年）计"),
    ("12月20日到1月2日", "未写年份，按最近一次的12月20日（2026年）计"),
    ("周五的销量", "未写哪一周，按最近一次的周五计"),
])
def test_the_label_says_which_year_was_chosen(question, note):
    assert note in corlith.parse(question, today=D(2027, 1, 4))["label_zh"]
    assert "未写" not in corlith.parse("去年" + question, today=D(2027, 1, 4))["label_zh"]


@pytest.mark.parametrize("question,quoted", [
    ("某节日当天的销量", ["节日", "当天"]),
    ("2021年冬至的销量", ["冬至"]),        # a solar term too near midnight to tell
    ("双11期间的销量", ["双11"]),          # a day without days off: how many days?
    ("月初的销量", ["月初"]),              # which month?
    ("截至上月底的销量", ["截至"]),        # a flow up to a day: from when?
    ("截至昨天的订单量", ["截至"]),
    ("本财年的销售额", ["财年"]),          # no fiscal year is defined
    ("FY2026 revenue", ["FY2026"]),
    ("st patrick's day sales", ["st patrick's day"]),
    ("近7天昨天的销量", ["昨天"]),          # a second period with no comparison asked for
    ("前三季度的销量", ["前三季度"]),
    ("next week sales", ["next week"]),
    ("sales tomorrow by country", ["tomorrow"]),
    ("holiday sales last week", ["holiday"]),
    ("11月的销量 last week", ["last week"]),
    ("gmv last week vs the week after", ["the week after"]),       # a period after the window: no comparison read
])
def test_what_the_reading_does_not_read_is_marked_unread(question, quoted):
    spans = corlith._time_spans(question, today=D(2027, 1, 4))
    assert [question[a:b] for a, b, kind in spans if kind == "unread"] == quoted
    # never overlapping, in order
    assert all(a[1] <= b[0] for a, b in zip(spans, spans[1:]))


@pytest.mark.parametrize("question,spans", [
    ("上周销量较前一周", [("上周", "window"), ("较", "comparison"), ("前一周", "comparison")]),
    ("去年11月的销量", [("去年11月", "window")]),
    ("上个月各部门销售额环比", [("上个月", "window"), ("环比", "comparison")]),
    ("1.5w以上的SKU", []),
    ("销量超过2万且增长15%的SKU", []),
    ("库龄超过3月的SKU", []),
    ("不要上季度的数据", []),     # a negated passage is the negation reader's
    ("Q4的GMV", [("q4", "window")]),
    ("上个月1号仓的库存", [("上个月", "window")]),   # a warehouse's number is no day
    ("Revenue Last Month in USD", [("last month", "window")]),
    ("orders in the last 7 days", [("in the last 7 days", "window")]),
    ("看下last week的gmv", [("last week", "window")]),
    ("上周至今的销量", [("上周", "window"), ("至今", "window")]),
    ("上周一到上周三", [("上周一到上周三", "window")]),
    ("上月同期的销量", [("上月同期", "window")]),
    ("today_sales by sku", []),   # a field's name is no time word
])
def test_the_words_the_reading_owns(question, spans):
    text = question.casefold()
    assert [(text[a:b], kind) for a, b, kind in corlith._time_spans(text, today=D(2027, 1, 4))] == spans


@pytest.mark.parametrize("question,today,window,comparison", [
    ("11月和10月比", D(2027, 10, 15), ("2026-11-01", "2026-11-30"), ("2026-10-01", "2026-10-31")),
    ("1月和12月比", D(2027, 1, 10), ("2027-01-01", "2027-01-31"), ("2026-12-01", "2026-12-31")),
    ("12月和1月比", D(2027, 1, 10), ("2026-12-01", "2026-12-31"), ("2027-01-01", "2027-01-31")),
])
def test_a_second_period_without_a_year_is_the_one_nearest_the_first(question, today, window, comparison):
    record = corlith.parse(question, today=today)
    assert ((record["start"], record["end"]), (record["comparison"]["start"], record["comparison"]["end"])) == (
        window, comparison)


@pytest.mark.parametrize("question", ["1.5w以上的SKU", "销量3.5万以上", "转化率2.5%的渠道", "单价大于1.5的SKU",
                                      "价格在1.5-2.5之间的SKU", "单价为3.5的SKU", "第1.2版的销量", "3-4周的销量",
                                      "v2.3版本的转化率", "版本3.2的销量"])
def test_an_amount_or_a_count_is_never_a_date(question):
    assert corlith.parse(question, today=D(2027, 1, 4))["is_default"]
    assert corlith._time_spans(question, today=D(2027, 1, 4)) == []


def test_refuses_what_is_not_text_or_a_date():
    with pytest.raises(TypeError, match="query"):
        corlith._time_spans(None)
    with pytest.raises(TypeError, match="today"):
        corlith._time_spans("上周", today="2027-01-04")


# --- the program and parse agree, at a faked day --------------------------------

@pytest.mark.parametrize("day", [D(2027, 1, 4), D(2028, 2, 29)], ids=str)
def test_the_program_reads_as_parse_does_on_another_day(day):
    library = jc.faketime_library()
    if library is None:
        pytest.fail("libfaketime is not installed (scripts/bootstrap installs it)")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TZ": "UTC", "LD_PRELOAD": library,
           "FAKETIME": f"@{day.isoformat()} 04:00:00"}
    for question in ["11月份的销量", "上周销量较前一周", "12月20日到1月2日"]:
        run = subprocess.run([str(BUILD / "bin" / "corlith"), question], capture_output=True, env=env, timeout=60)
        assert (run.returncode, run.stderr) == (0, b"")
        printed = json.loads(run.stdout)
        assert printed["reference_date"] == day.isoformat()
        assert printed == {**corlith.parse(question, today=day),
                           "resolution_source": corlith.parse(question)["resolution_source"]}


# --- a generated corpus over many days -----------------------------------------

CORPUS_DAYS = [D(2024, 1, 1) + datetime.timedelta(days=37 * k) for k in range(45)] + DAYS
FILLERS = ["{}的销量", "看下{}的销售额", "{}各部门的毛利"]


def generated():
    """(question, kind, fact): fact is what the words pin down."""
    for m in range(1, 13):
        for text in (f"{m}月", f"{m}月份"):
            yield text, "month", m
        for d in (1, 15, 28, 29, 30, 31):
            if d <= month(2024, m)[1].day:
                yield f"{m}月{d}日", "day", (m, d)
                yield f"{m}/{d}", "day", (m, d)
        yield f"{m}月上旬", "days", 10
        yield f"{m}.1-{m}.5", "days", 5
        yield f"{m}月1日至今", "to_today", (m, 1)
    for q, word in enumerate(["一", "二", "三", "四"], 1):
        for text in (f"Q{q}", f"第{word}季度", f"{word}季度", f"{q}季度"):
            yield text, "quarter", q
    for word, wd in zip("一二三四五六日", range(7)):
        yield f"上周{word}", "weekday", wd
        yield f"周{word}", "weekday", wd
        yield f"上礼拜{word}", "weekday", wd
    for text in ("上周末", "周末"):
        yield text, "days", 2
    yield "上半年", "half", 1
    yield "下半年", "half", 7
    # ranges with a dash, weekday ranges, English month names
    for m in range(1, 13):
        yield f"{m}月1日-{m}月5日", "days", 5
        yield f"{m}月1号-5号", "days", 5
    for word, wd in zip("一二三四五六", range(6)):
        yield f"上周{word}到周日", "days", 7 - wd
    for m, name in enumerate(["January", "February", "March", "April", "May", "June", "July", "August", "September",
                              "October", "November", "December"], 1):
        yield f"in {name}", "month", m
        if m != 5:
            yield name[:3].lower(), "month", m


CORPUS = [(fill.format(text), kind, fact) for i, (text, kind, fact) in enumerate(generated())
          for fill in [FILLERS[i % len(FILLERS)]]]


def test_no_window_starts_after_today_nor_is_wider_than_the_words():
    wrong = []
    for today in CORPUS_DAYS:
        for question, kind, fact in CORPUS:
            r = corlith.parse(question, today=today)
            start, end = D.fromisoformat(r["start"]), D.fromisoformat(r["end"])
            width = (end - start).days + 1
            ok = start <= today and not r["is_default"]
            if kind == "month":
                ok = ok and (start.month, start.day) == (fact, 1) and end == month(start.year, fact)[1]
                ok = ok and month(start.year + 1, fact)[0] > today  # the latest one begun
            elif kind == "day":
                ok = ok and width == 1 and (start.month, start.day) == fact and latest(*fact, today) == start
            elif kind == "days":
                ok = ok and width == fact
            elif kind == "to_today":
                ok = ok and end == today and start == latest(*fact, today)
            elif kind == "quarter":
                ok = ok and (start, end) == quarter(start.year, fact) and quarter(start.year + 1, fact)[0] > today
            elif kind == "weekday":
                ok = ok and width == 1 and start.weekday() == fact and today - start < datetime.timedelta(days=14)
            elif kind == "half":
                ok = ok and start == latest(fact, 1, today) and width in (181, 182, 184)
            unread = [s for s in corlith._time_spans(question, today=today) if s[2] == "unread"]
            if not ok or unread:
                wrong.append((today, question, r["start"], r["end"], r["label_zh"], unread))
    assert wrong == []


# Questions that repeat one word up to the planner's length cap: the reading
# stays sound, and a time word said again and again is asked about.
REPEATED_TIME = ["上个月", "近7天", "2025年1月", "昨天", "上上周", "11月", "双11", "去年全年", "12月20日到1月2日", "Q4 ",
                 "last week ", "上周三", "本月至今", "11.1-11.5，", "Q3和Q4，"]
REPEATED_OTHER = ["同比", "环比", "上个月同比", "上个月环比", "和上周比", "昨天比前天", "vs", "按国家", "各渠道", "分别",
                  "不要按品牌", "截至"]


@pytest.mark.parametrize("word", REPEATED_TIME + REPEATED_OTHER)
def test_a_question_repeating_one_word_is_read_soundly(word):
    question = (word * (4096 // len(word) + 1))[:4096]
    for today in (D(2027, 1, 1), D(2028, 2, 29)):
        record = corlith.parse(question, today=today)
        assert record["is_default"] or record["start"] <= record["end"]
        spans = corlith._time_spans(question, today=today)
        assert all(0 <= a < b <= len(question) for a, b, _ in spans)
        assert all(x[1] <= y[0] for x, y in zip(spans, spans[1:]))
        if word in REPEATED_TIME:
            assert any(kind == "unread" for _, _, kind in spans)


def test_a_future_word_or_year_alone_may_start_after_today():
    today = D(2027, 1, 4)
    for question in ["今年12月的销量", "2027年3月的销量", "今年Q3", "这周五的销量"]:
        assert corlith.parse(question, today=today)["start"] > str(today)


# --- run_flow at other days, its rows against the SQL ----------------------------

# a Monday, a year's first day, a leap day, a quarter's first day (国庆), a
# month's last day (网一), a Sunday, the days before and after Thanksgiving;
# a window that holds no day of the sample is judged by its plan alone
globals().update(jc.answer_checks(
    jc.TIME_CASES, "test_run_flow_answers_each_time_wording_on_every_day", fixture="time_runs",
    days=[D(2027, 1, 4), D(2027, 1, 1), D(2028, 2, 29), D(2026, 10, 1), D(2026, 11, 30), D(2026, 11, 29),
          D(2026, 11, 25), D(2026, 11, 27)]))


# --- a day of a month named by its place, and a period up to a day ----------

def _day_of(month_first, day):
    """The day of the month that starts at month_first, or None past its end."""
    try:
        return month_first.replace(day=day)
    except ValueError:
        return None


def _span(a, b):
    """a..b, or None (asked) when the pair names no day."""
    return (a, b) if a and b and a <= b else None


# (question, the window of today, or None: asked): written from the words.
# The reference days hold a month's first and last day, a year's first day
# and a leap day.
PLACED_DAYS = [
    ("上月15号销售额", lambda t: one(last_month(t)[0].replace(day=15))),
    ("上个月3号的销量", lambda t: one(last_month(t)[0].replace(day=3))),
    ("上一个月的28日毛利", lambda t: one(last_month(t)[0].replace(day=28))),
    ("上上个月10号的订单量", lambda t: one(month_before_last(t)[0].replace(day=10))),
    ("这个月1日的销量", lambda t: one(t.replace(day=1))),
    ("这月1号的订单量", lambda t: one(t.replace(day=1))),
    ("上月31号的销量", lambda t: one(_day_of(last_month(t)[0], 31)) if _day_of(last_month(t)[0], 31) else None),
    ("上月29号的销量", lambda t: one(_day_of(last_month(t)[0], 29)) if _day_of(last_month(t)[0], 29) else None),
    ("上月底的库存", lambda t: one(last_month(t)[1])),
    ("上个月中旬的销量", lambda t: (last_month(t)[0] + 10 * DAY, last_month(t)[0] + 19 * DAY)),
    ("上月下旬的毛利", lambda t: (last_month(t)[0] + 20 * DAY, last_month(t)[1])),
    ("上月月初的销量", lambda t: (last_month(t)[0], last_month(t)[0] + 9 * DAY)),
    ("本月1号到10号的销量", lambda t: (t.replace(day=1), t.replace(day=10))),
    ("上个月1-10号的销量", lambda t: (last_month(t)[0], last_month(t)[0] + 9 * DAY)),
    ("前天到今天的销量", lambda t: (t - 2 * DAY, t)),
    # a period up to a day: from the period's start; none when the day comes first
    ("本月到昨天销售额", lambda t: _span(t.replace(day=1), t - DAY)),
    ("本月至前天的订单量", lambda t: _span(t.replace(day=1), t - 2 * DAY)),
    ("本周到前天的销量", lambda t: _span(monday(t), t - 2 * DAY)),
    ("今年到上周的毛利", lambda t: _span(D(t.year, 1, 1), monday(t) - DAY) if monday(t) - 7 * DAY >= D(t.year, 1, 1) else None),
    ("本季度截止到昨天的销量", lambda t: _span(quarter(t.year, (t.month - 1) // 3 + 1)[0], t - DAY)),
    ("上周一到昨天的销售额", lambda t: (monday(t) - 7 * DAY, t - DAY)),
    ("上周三到今天的销量", lambda t: (monday(t) - 5 * DAY, t)),
    ("本月1号到昨天的销量", lambda t: _span(t.replace(day=1), t - DAY)),
    ("上月15号到昨天的销量", lambda t: (last_month(t)[0].replace(day=15), t - DAY)),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,expected", PLACED_DAYS, ids=[r[0] for r in PLACED_DAYS])
def test_a_placed_month_s_day_and_a_period_up_to_a_day(question, expected, today):
    want = expected(today)
    record = corlith.parse(question, today=today)
    unread = [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]
    if want is None:
        assert unread, (question, record["start"], record["end"])
    else:
        assert (record["start"], record["end"], unread) == (*map(str, want), []), question


@pytest.mark.parametrize("question", ["上个月1号仓的库存", "本月3号店的销量", "上月2号线的订单量"])
def test_a_numbered_place_after_a_month_is_no_day(question):
    record = corlith.parse(question, today=D(2027, 1, 4))
    assert record["start"][-2:] == "01" and record["start"] != record["end"], record  # the whole month


# --- a half year or quarter without a year ------------------------------------

@pytest.mark.parametrize("today", [D(2026, 12, 28), D(2027, 1, 2), D(2028, 2, 29)], ids=str)
@pytest.mark.parametrize("question,first_month,months", [
    ("H2 gross profit", 7, 6), ("h2毛利", 7, 6), ("H1的销量", 1, 6), ("h1 revenue", 1, 6), ("下半年的销售额", 7, 6),
    ("上半年订单量", 1, 6), ("Q3的毛利", 7, 3), ("q1 sales", 1, 3), ("第三季度的销量", 7, 3), ("二季度毛利", 4, 3),
])
def test_a_half_or_quarter_without_a_year_is_the_latest_begun(question, first_month, months, today):
    start = latest(first_month, 1, today)
    end = month(start.year, first_month + months - 1)[1]
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == (str(start), str(end))
    assert f"（{start.year}年）计" in record["label_zh"]


# --- two years side by side ---------------------------------------------------

@pytest.mark.parametrize("question,first,second", [
    ("2025和2026年各月销量", 2025, 2026),
    ("2024与2025年每个月的毛利", 2024, 2025),
    ("2025 vs 2026 按月销售额", 2025, 2026),
    ("2026对比2025的订单量", 2026, 2025),
    ("2025年和2026年各月销量", 2025, 2026),
])
def test_a_year_written_without_its_character_beside_another_year(question, first, second):
    record = corlith.parse(question, today=D(2026, 12, 28))
    assert (record["start"], record["end"]) == (f"{first}-01-01", f"{first}-12-31")
    assert (record["comparison"]["start"], record["comparison"]["end"]) == (f"{second}-01-01", f"{second}-12-31")
    assert all(kind != "unread" for _, _, kind in corlith._time_spans(question, today=D(2026, 12, 28)))


@pytest.mark.parametrize("question", ["2025和2026的销量", "2025 vs 2026件", "SKU-2025 vs 2026的销量"])
def test_bare_numbers_that_need_not_be_years_are_not_read_as_years(question):
    assert corlith.parse(question, today=D(2026, 12, 28))["comparison"] is None


def _up_to_yesterday(first_of):
    """From the period's first day to yesterday; None (asked) when the period
    starts today, so that no day of it comes before today."""
    return lambda t: None if first_of(t) == t else (first_of(t), t - DAY)


def _quarter_start(t):
    return quarter(t.year, (t.month - 1) // 3 + 1)[0]


def _last_sunday(t):
    return monday(t) - DAY


# Formal period words, periods up to yesterday written every way round, a
# state as of a day, months in Chinese numerals, and words that point back at
# a day: wordings of each kind in other words and positions.
WORDED = [
    # 自然, 一, 个 between the place and the unit, 度 after the year
    ("上一自然月各店铺的毛利", last_month),
    ("按渠道看上个自然月的订单量", last_month),
    ("订单量 上一个自然月", last_month),
    ("本自然月的广告费", lambda t: month(t.year, t.month)),
    ("上一自然季度的销量", lambda t: quarter(*previous_quarter(t))),
    ("各国家上一季度的广告费", lambda t: quarter(*previous_quarter(t))),
    ("上个自然季度毛利", lambda t: quarter(*previous_quarter(t))),
    ("本自然季度至今的销量", lambda t: (_quarter_start(t), t)),
    ("本年度各品牌的销售额", lambda t: (D(t.year, 1, 1), t)),
    ("今年度的订单量", lambda t: (D(t.year, 1, 1), t)),
    ("本年度至今的毛利", lambda t: (D(t.year, 1, 1), t)),
    ("上一年度的销量", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("去年度广告费", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("上一自然年的销售额", lambda t: (D(t.year - 1, 1, 1), D(t.year - 1, 12, 31))),
    ("本自然周的销量", lambda t: (monday(t), t)),
    ("上一自然周各部门的订单", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY)),
    ("看下上个自然周的毛利", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY)),
    # a period up to yesterday, 截至 before or after it, 为止 after it
    ("截至昨日本年度的销售额", _up_to_yesterday(lambda t: D(t.year, 1, 1))),
    ("本季度截止到昨天的毛利", _up_to_yesterday(_quarter_start)),
    ("今年截至昨天为止的订单量", _up_to_yesterday(lambda t: D(t.year, 1, 1))),
    ("截止昨日，本月累计销量", _up_to_yesterday(lambda t: t.replace(day=1))),
    ("本月到昨天为止的销售额", _up_to_yesterday(lambda t: t.replace(day=1))),
    ("各国家本年度截至昨日的广告费", _up_to_yesterday(lambda t: D(t.year, 1, 1))),
    ("截止至昨日本月的销量", _up_to_yesterday(lambda t: t.replace(day=1))),
    ("本月截至前一日的订单", _up_to_yesterday(lambda t: t.replace(day=1))),
    ("月初到昨天各平台的销量", _up_to_yesterday(lambda t: t.replace(day=1))),
    ("今年1月1日截至昨天的毛利", _up_to_yesterday(lambda t: D(t.year, 1, 1))),
    ("年初至上周的广告费", lambda t: (D(t.year, 1, 1), monday(t) - DAY) if (monday(t) - 7 * DAY).year == t.year else None),
    ("前一天的销量", lambda t: one(t - DAY)),
    # whole periods said again
    ("上个完整的自然月的销量", last_month),
    ("上一整周各部门销量", lambda t: (monday(t) - 7 * DAY, monday(t) - DAY)),
    ("上月（自然月）的毛利", last_month),
    ("本周(自然周)的订单量", lambda t: (monday(t), t)),
    # a state as of a day
    ("截至昨天的可售库存", lambda t: one(t - DAY)),
    ("在途库存截止到昨日", lambda t: one(t - DAY)),
    ("各仓的库存，截至昨天为止", lambda t: one(t - DAY)),
    ("到昨天为止的库存周转天数", lambda t: one(t - DAY)),
    ("截至上周日的库龄", lambda t: one(_last_sunday(t))),
    # months in Chinese numerals
    ("十一月的销量", lambda t: month(latest(11, 1, t).year, 11)),
    ("十二月份各国家毛利", lambda t: month(latest(12, 1, t).year, 12)),
    ("看下九月份广告费", lambda t: month(latest(9, 1, t).year, 9)),
    ("一月的订单量", lambda t: month(latest(1, 1, t).year, 1)),
    ("去年十月的销售额", lambda t: month(t.year - 1, 10)),
    ("2025年三月的销量", lambda t: month(2025, 3)),
    # words that point back at a day
    ("11.15那天的销量", lambda t: one(latest(11, 15, t))),
    ("上周五当天的订单", lambda t: one(monday(t) - 3 * DAY)),
    ("12月3号那一天各渠道的销量", lambda t: one(latest(12, 3, t))),
    ("2025年12月12日这天的毛利", lambda t: one(D(2025, 12, 12))),
    ("12月3号，那天各渠道的销量", lambda t: one(latest(12, 3, t))),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,expected", WORDED, ids=[q for q, _ in WORDED])
def test_worded_periods_read_as_their_plain_form(question, expected, today):
    want = expected(today)
    record = corlith.parse(question, today=today)
    unread = [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]
    if want is None:
        assert unread, question
    else:
        assert (record["start"], record["end"]) == tuple(map(str, want)), question
        assert unread == [] and not record["is_default"], question


@pytest.mark.parametrize("question", ["十二部的销量", "十一黄金周的销量", "近三月的销量", "三个月前的库存", "一月内发货的订单",
                                      "三月左右的库龄"])
def test_a_numeral_before_another_word_is_no_month(question):
    record = corlith.parse(question, today=D(2026, 12, 10))
    assert "自然月" not in record["label_zh"], question


def _a_year_back(pair):
    return tuple(d.replace(year=d.year - 1, day=min(d.day, month(d.year - 1, d.month)[1].day)) for d in pair)


# 上一年 and 上一年度 compare as 去年 does.
@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,window,comparison", [
    ("上个月销量和上一年同月比", last_month, lambda t: _a_year_back(last_month(t))),
    ("今年和上一年度对比", lambda t: (D(t.year, 1, 1), t), lambda t: _a_year_back((D(t.year, 1, 1), t))),
    ("本月销售额同比上一年", lambda t: month(t.year, t.month), lambda t: _a_year_back(month(t.year, t.month))),
    ("上月和上一年同期比", last_month, lambda t: _a_year_back(last_month(t))),
])
def test_the_year_before_in_formal_words_compares_as_last_year(question, window, comparison, today):
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == tuple(map(str, window(today)))
    assert (record["comparison"]["start"], record["comparison"]["end"]) == tuple(map(str, comparison(today)))
    assert all(kind != "unread" for _, _, kind in corlith._time_spans(question, today=today))
