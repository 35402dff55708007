"""Dates and periods as business systems export them: compact days and
ranges (20261101-20261107), a month period (202610期), ISO weeks, fiscal
periods of a fiscal year said to be the calendar year, dated days with their
clock times, and a system's date label before a date. Judged by the SQL over
the sample database; what the text leaves open stays asked."""
import datetime

import pytest

import journey_cases as jc
from heldout_cases import snap, total
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by

IO = "IO"


def iso_week(year, first, last=0):
    start = datetime.date.fromisocalendar(year, first, 1)
    end = datetime.date.fromisocalendar(year, last or first, 7)
    return f"{start}..{end}"


READ = [
    # Compact days: a range, a range sharing its year and month, a single day.
    C("20261003-20261009 各品牌销量", "w", IO, by("brand_name", "order_qty"), "2026-10-03..2026-10-09"),
    C("按平台看订单量 20260901~20260915", "w", IO, by("platform_name", "orders"), "2026-09-01..2026-09-15"),
    C("20261101至1110的毛利", "w", IO, S_PROFIT, "2026-11-01..2026-11-10"),
    C("20260818当天日本的订单量", "w", IO, total("orders", "country_name = '日本'"), "2026-08-18..2026-08-18"),
    # A month written as a system period.
    C("各渠道销量 202609期", "w", IO, by("channel_name", "order_qty"), "2026-09"),
    C("2026-08期 销售额", "w", IO, S_PRICE, "2026-08"),
    # ISO weeks, with and without a year, one or a run of them.
    C("2026-W40 毛利", "w", IO, S_PROFIT, iso_week(2026, 40)),
    C("wk44-wk45 销售额", "w", IO, S_PRICE, iso_week(2026, 44, 45)),
    C("第42周-第43周 各品牌订单量", "w", IO, by("brand_name", "orders"), iso_week(2026, 42, 43)),
    C("2026W38-W39 各国家订单量", "w", IO, by("country_name", "orders"), iso_week(2026, 38, 39)),
    C("销售额 2026年第41周", "w", IO, S_PRICE, iso_week(2026, 41)),
    C("2026年第36周至第37周 销量", "w", IO, S_QTY, iso_week(2026, 36, 37)),
    # A fiscal period where the fiscal year is the calendar year.
    C("FY2026 P9 订单量（财年即自然年）", "w", IO, S_ORDERS, "2026-09"),
    C("财年与自然年一致，FY2026-P10 各品牌毛利", "w", IO, by("brand_name", "gross_profit"), "2026-10"),
    # Clock times on dated days; an end at midnight closes the day before.
    C("2026-09-05 00:00:00 至 2026-09-20 23:59:59 订单量", "w", IO, S_ORDERS, "2026-09-05..2026-09-20"),
    C("各平台销量 2026/10/01 00:00 ~ 2026/10/08 00:00", "w", IO, by("platform_name", "order_qty"), "2026-10-01..2026-10-07"),
    # The current period with its dates in brackets, beside the period before it.
    C("当期(2026-10)和上期比 各品牌毛利", "c", IO, by("brand_name", "gross_profit"), "2026-10"),
    C("订单量 本期（2026-09）对比上期", "c", IO, S_ORDERS, "2026-09"),
    # A system's date label before the date.
    C("业务日期：2026-10-12 各国家销售额", "w", IO, by("country_name"), "2026-10-12..2026-10-12"),
    C("各品牌销量，记账日期=2026-09-10", "w", IO, by("brand_name", "order_qty"), "2026-09-10..2026-09-10"),
    C("下单日期：2026-09-01~2026-09-07 毛利", "w", IO, S_PROFIT, "2026-09-01..2026-09-07"),
    C("单据日期：2026-11-03 可售数量 按仓库", "s", "V", snap("available_qty", "warehouse_name"), "2026-11-03..2026-11-03"),
]

ASKED = [
    # A fiscal period of a fiscal year nobody said is the calendar year.
    C("FY2026 P11 广告费", "a"),
    C("FY2026-P3 各平台销售额", "a"),
    # Digits that are no day, a week that is no ISO week, a period not begun.
    C("20261341 订单量", "a"),
    C("第3周 销量", "a"),
    C("2026-W54 销量", "a"),
    C("203001期 销售额", "a"),
    # A date read does not swallow a ratio the catalogue has no field for.
    C("20261101-20261107 ROAS", "a"),
    # A label and a blank before the date could be a grouping by the date: asked.
    C("业务日期 2026-10-12 各国家销售额", "a"),
]
CASES = READ + ASKED


@pytest.fixture(scope="module")
def verdicts(tmp_path_factory):
    return jc.run_all(str(tmp_path_factory.mktemp("system_dates")), CASES)


@pytest.mark.parametrize("index", range(len(CASES)), ids=[c.question for c in CASES])
def test_a_system_date_reads_as_its_window(verdicts, index):
    case, verdict, detail = verdicts[index]
    assert verdict == (jc.ASKED if case.kind == "a" else jc.RIGHT), detail
