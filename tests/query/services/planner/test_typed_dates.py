"""Dates as sellers type them: a year in two digits (26年3月, 26年Q4, Q4 '26),
ISO week numbers in their forms (W47, wk47, WK 47, 2026-W47, 26W47, 2026年第47周,
week 47), compact spans (1201~1215, 1116-1122, 12/9-12/15, 12.9到12.15) and a
month's end or start as a bound of a span (上月16号到月底, 16号到月底, 月初到现在).
Digit runs that are amounts, counts, codes or versions are never dates."""

import datetime

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_QTY, by
from harbex.query.services.planner import corlith

DAY = datetime.timedelta(days=1)
T = jc.beijing_today()

# A week two weeks back, its ISO year and number; a span of days about as old.
_W = T - 14 * DAY
ISO_YEAR, WEEK, _ = _W.isocalendar()
MONDAY = _W - _W.weekday() * DAY
WEEK_KEY = f"{MONDAY}..{MONDAY + 6 * DAY}"
A, B = T - 16 * DAY, T - 10 * DAY
SPAN_KEY = f"{A:%m-%d}..{B:%m-%d}"
# Last month and the last quarter begun before this one, with two-digit years.
LAST_END = T.replace(day=1) - DAY
LAST_START = LAST_END.replace(day=1)
LM = LAST_END.month
YY_LM = LAST_END.year % 100
_Q_FIRST = datetime.date(T.year, 3 * ((T.month - 1) // 3) + 1, 1) - DAY
QUARTER = (_Q_FIRST.month - 1) // 3 + 1
Q_START = datetime.date(_Q_FIRST.year, 3 * QUARTER - 2, 1)
YY_Q = _Q_FIRST.year % 100
# The latest 5th of a month begun, to that month's end (cut at today).
_FIFTH = T.replace(day=5) if T.day >= 5 else LAST_END.replace(day=5)
_FIFTH_END = min(T, (_FIFTH.replace(day=28) + 4 * DAY).replace(day=1) - DAY)
# A week wholly after today, written with its year.
NEXT_YEAR, NEXT_WEEK, _ = (T + 7 * DAY).isocalendar()

S_PROFIT = "SELECT SUM(gross_profit) AS gross_profit FROM {t} WHERE {d} AND {w}"
US = " AND country_name = '美国'"
UK = " AND country_name = '英国'"

CASES = [
    # a year in two digits: the century of the system's dates
    C(f"{YY_LM}年{LM}月的销售额", "d", "IO", S_PRICE, f"{LAST_START}..{LAST_END}"),
    C(f"{YY_Q}年Q{QUARTER}各国家的订单量", "d", "IO", by("country_name", "orders"), f"{Q_START}..{_Q_FIRST}"),
    C(f"Q{QUARTER} '{YY_Q} sales", "d", "IO", S_PRICE, f"{Q_START}..{_Q_FIRST}"),
    C(f"{ISO_YEAR % 100}W{WEEK} 美西FBA仓的可售", "d", "V",
      "SELECT SUM(available_qty) AS available_qty FROM {t} WHERE {d} AND date_id = '{e}'"
      " AND warehouse_name = '美西FBA仓'", WEEK_KEY),
    # ISO week numbers: the latest such week begun, Monday to Sunday
    C(f"W{WEEK}销售额", "d", "IO", S_PRICE, WEEK_KEY),
    C(f"wk{WEEK}各平台的毛利", "d", "IO", by("platform_name", "gross_profit"), WEEK_KEY),
    C(f"WK {WEEK} 的订单量", "d", "IO", S_ORDERS, WEEK_KEY),
    C(f"{ISO_YEAR}-W{WEEK:02d}英国站的销量", "d", "IO", S_QTY.replace("{w}", "{w}" + UK), WEEK_KEY),
    C(f"{ISO_YEAR}年第{WEEK}周各渠道销售额", "d", "IO", by("channel_name"), WEEK_KEY),
    C(f"week {WEEK} sales by country", "d", "IO", by("country_name"), WEEK_KEY),
    C(f"W{T.isocalendar()[1]}的毛利", "d", "IO", S_PROFIT, "本周"),  # the week under way: to date
    C(f"{NEXT_YEAR}年第{NEXT_WEEK}周的销量", "d"),  # not yet happened: asked
    # compact spans without a year: the latest such span begun
    C(f"{A:%m%d}~{B:%m%d} 各国家销售额", "d", "IO", by("country_name"), SPAN_KEY),
    C(f"{A:%m%d}-{B:%m%d}的订单量", "d", "IO", S_ORDERS, SPAN_KEY),
    C(f"{A:%m%d}至{B:%m%d} 美国站销量", "d", "IO", S_QTY.replace("{w}", "{w}" + US), SPAN_KEY),
    C(f"{A.month}/{A.day}-{B.month}/{B.day} 美国站毛利", "d", "IO", S_PROFIT.replace("{w}", "{w}" + US), SPAN_KEY),
    C(f"{A.month}.{A.day}到{B.month}.{B.day}的销量", "d", "IO", S_QTY, SPAN_KEY),
    # a month's end or start as a bound of a span
    C("上个月10号至月末的销售额", "d", "IO", S_PRICE, f"{LAST_START.replace(day=10)}..{LAST_END}"),
    C("上月中旬到月底各平台销量", "d", "IO", by("platform_name", "order_qty"), f"{LAST_START.replace(day=11)}..{LAST_END}"),
    C(f"{LM}月16号到月底的订单量", "d", "IO", S_ORDERS, f"{LAST_START.replace(day=16)}..{LAST_END}"),
    C("5号到月底的销量", "d", "IO", S_QTY, f"{_FIFTH}..{_FIFTH_END}"),
    C("月初到现在的毛利", "d", "IO", S_PROFIT, f"{T.replace(day=1)}..{T}"),
    C("上月初到20号各国家订单量", "d", "IO", by("country_name", "orders"), f"{LAST_START}..{LAST_START.replace(day=20)}"),
    # digits that are no date stay what they are, and the question is asked
    C("1201的销量", "d"),
    C("上周ED-1201-1215的销量", "d"),
    C("做了12年的店上周销售额", "d"),
]

globals().update(jc.answer_checks(CASES))


# The reading itself on days where the calendar turns: (question, today, first, last).
READINGS = [
    ("W53销售额", "2027-01-03", "2026-12-28", "2027-01-03"),
    ("W1的销量", "2027-01-03", "2025-12-29", "2026-01-04"),  # 2027's first week has not begun
    ("26年W47", "2027-01-03", "2026-11-16", "2026-11-22"),
    ("w47", "2026-11-20", "2026-11-16", "2026-11-20"),  # a week under way is to date
    ("2026年第9周", "2028-02-29", "2026-02-23", "2026-03-01"),
    ("26-W09 销量", "2028-02-29", "2026-02-23", "2026-03-01"),
    ("1228-0103 销量", "2027-01-05", "2026-12-28", "2027-01-03"),
    ("1201~1215", "2026-11-20", "2025-12-01", "2025-12-15"),  # the latest such span begun
    ("0225-0229", "2028-03-01", "2028-02-25", "2028-02-29"),
    ("25年双11", "2026-12-29", "2025-11-11", "2025-11-11"),
    ("26年3月", "2027-01-03", "2026-03-01", "2026-03-31"),
    ("q4 ’25 orders", "2026-12-29", "2025-10-01", "2025-12-31"),
    ("wk 47-wk 49的销量", "2026-12-29", "2026-11-16", "2026-12-06"),  # 47 is the week's, not a year
    ("第47-48周", "2026-12-29", "2026-11-16", "2026-11-29"),
    ("16号到月底", "2026-12-10", "2026-11-16", "2026-11-30"),
    ("上月16号到月底", "2027-03-05", "2027-02-16", "2027-02-28"),
    ("上月16号到月底", "2028-03-05", "2028-02-16", "2028-02-29"),
    ("12月16号到月底", "2026-12-29", "2026-12-16", "2026-12-29"),
    ("本月10号到月底", "2026-12-29", "2026-12-10", "2026-12-29"),
    ("上月中旬至月末", "2027-01-03", "2026-12-11", "2026-12-31"),
    ("从月初到现在", "2027-03-01", "2027-03-01", "2027-03-01"),
    ("月中至今", "2026-12-29", "2026-12-11", "2026-12-29"),
    ("上个月初到10号各国销量", "2027-03-05", "2027-02-01", "2027-02-10"),
    ("月初到15号的销量", "2026-12-29", "2026-12-01", "2026-12-15"),
]


@pytest.mark.parametrize("question,today,first,last", READINGS, ids=[f"{r[0]}@{r[1]}" for r in READINGS])
def test_typed_dates_read_on_any_day(question, today, first, last):
    record = corlith.parse(question, today=datetime.date.fromisoformat(today))
    assert (record["start"], record["end"], record["is_default"]) == (first, last, False), record["label_zh"]
    assert all(kind == "window" for _, _, kind in corlith._time_spans(question, today=datetime.date.fromisoformat(today)))


# Digit runs that are amounts, counts, codes, versions or ranks: no window.
NOT_DATES = [
    "1010-1020元的订单", "0510-0520美元之间的订单", "1200-1500", "ED-1201-1215的销量", "HX-US-01的销量",
    "前1201名", "top1215", "v2.3的销量", "做了12年的店", "25年前的老款", "26年来的积累", "1201件以上",
    "1201-1215k", "电话13801201215", "26%的毛利率", "10年老店", "经营10年的店铺", "型号1201-1215",
    "SKU 1201-1215", "1201-1215名",
]


@pytest.mark.parametrize("question", NOT_DATES)
def test_digits_that_are_no_date(question):
    assert corlith.parse(question, today=datetime.date(2026, 12, 29))["is_default"], question
