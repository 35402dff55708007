"""A manager's jargon around a request (拉通, 沉淀成表, 颗粒度, 盘子, 快照下), the
edges of a month with a count in numerals (月初五天, 元月前十天, 月底最后两天),
the first rows named by their end (排前3高, 前两个低), the original currency
named by its currency (英镑原币), and a named period to date in English.
Jargon that frames the request is language; where it names content the plan
does not hold (a grain with no grouping, a whole with no metric) it stays
asked."""

import datetime

import pytest

import journey_cases as jc
from harbex.query.services.planner import corlith
from heldout13_cases import ASC, DESC, IO, NOW, UK, US, b, cur, original, s, t
from journey_cases import C, USD

CASES = [
    # jargon that frames the request
    C("拉通一下上周各国家的销售额，沉淀成一张表", "jargon", IO, b("country_name", "price"), win="上周"),
    C("梳理成清单：上个月各品牌的销量", "jargon", IO, b("brand_name", "order_qty"), win="上月"),
    C("赋能一下，上周各平台毛利排前3高的", "jargon", IO, b("platform_name", "gross_profit", order=DESC, limit=3),
      win="上周"),
    # the whole of a metric
    C("近7天美国站广告费的体量有多大", "jargon", IO, t("advertising_fee", US), win="近7天"),
    C("上个月毛利的盘子", "jargon", IO, t("gross_profit"), win="上月"),
    # the grain agreed beside the grouping that states it
    C("按天看上周的订单量，颗粒度拉齐", "jargon", IO, b("date_id", "orders"), win="上周"),
    # the basis before the currency, and the original currency by its name
    C("口径统一成美元：上个月的销售额", "jargon", IO, cur("price", USD), win="上月"),
    C("英国站上周销售额，英镑原币", "jargon", "O", original(UK), win="上周"),
    # the snapshot's day said with 下
    C("库存快照下各仓的可售库存", "jargon", "V", s("available_qty", "warehouse_name"), win=NOW),
    # the first rows from the low end
    C("上个月各渠道订单量排前两个低的", "jargon", IO, b("channel_name", "orders", order=ASC, limit=2), win="上月"),
    # the edges of a month with a count in numerals
    C("十一月月初五天的毛利", "numerals", IO, t("gross_profit"), win="11-01..11-05"),
    C("十月月底最后两天的订单量", "numerals", IO, t("orders"), win="10-30..10-31"),
    # still asked: a grain with no grouping, a whole of no metric, a whole of a metric the catalogue lacks
    C("颗粒度对齐，上个月的毛利", "jargon"),
    C("上个月的盘子", "jargon"),
    C("上周净利润的盘子", "jargon"),
]

globals().update(jc.answer_checks(CASES))


T = datetime.date(2026, 11, 20)  # a Friday
AFTER_Q4 = datetime.date(2027, 1, 2)


@pytest.mark.parametrize("question,today,window", [
    # a month's edge before a count in numerals: its first or last days
    ("十月月初三天的销量", T, ("2026-10-01", "2026-10-03")),
    ("元月头三天的销量", T, ("2026-01-01", "2026-01-03")),
    ("去年元月的销量", T, ("2025-01-01", "2025-01-31")),
    ("九月月底最后两天的销量", T, ("2026-09-29", "2026-09-30")),
    ("上个月月初两周的销量", T, ("2026-10-01", "2026-10-14")),
    # a lunar day stays a lunar day
    ("正月初三的销量", T, ("2026-02-19", "2026-02-19")),
    # a named period to date, in English: that period so far, whole once over
    ("Q4 to date sales", AFTER_Q4, ("2026-10-01", "2026-12-31")),
    ("November to date sales", AFTER_Q4, ("2026-11-01", "2026-11-30")),
    ("H2 to date sales", AFTER_Q4, ("2026-07-01", "2026-12-31")),
    ("Q4 to date sales", T, ("2026-10-01", "2026-11-20")),
    # a day to date runs on to today
    ("black friday to date sales", AFTER_Q4, ("2026-11-27", "2027-01-02")),
])
def test_calendar_parts_and_periods_to_date(question, today, window):
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == window


def test_a_price_before_yue_is_no_january():
    assert corlith.parse("10元月卡的销量", today=T)["start"] != "2026-01-01"
