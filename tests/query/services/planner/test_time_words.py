"""Time words sellers write in other forms than the rules' own: a year in
Chinese numerals digit by digit, a lunar date spelled out before the name of
its day, today left out by a verb before or after it, a week's weekdays with
their count, the English to-date periods, a week, month or quarter under way
compared with the one before it, and the counts of a ranking in the financial
numerals. Each reads as its plain twin on every reference day; what no
reading fits stays asked."""
import datetime

import pytest

from harbex.query.services.planner import corlith
from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)

D = datetime.date
DAY = datetime.timedelta(days=1)
# A Tuesday, a Sunday, a quarter's first day (a Thursday), a leap day
# (a Tuesday), a Saturday after New Year and a month's last day.
DAYS = [D(2026, 12, 29), D(2026, 11, 29), D(2026, 10, 1), D(2028, 2, 29), D(2027, 1, 2), D(2026, 3, 31)]


def read(question, today):
    record = corlith.parse(question, today=today)
    comparison = record.get("comparison") or {}
    unread = [question[a:b] for a, b, kind in corlith._time_spans(question, today=today) if kind == "unread"]
    return record["start"], record["end"], comparison.get("start"), comparison.get("end"), unread


# (wording, plain twin): the same window and comparison, nothing unread.
TWINS = [
    ("二〇二六年十一月的销售额", "2026年11月的销售额"),
    ("二零二五年各部门的毛利", "2025年各部门的毛利"),
    ("二〇二六年十二月一日的订单量", "2026年12月1日的订单量"),
    ("二〇二五年十一月到二〇二六年二月的销量", "2025年11月到2026年2月的销量"),
    ("九月初九重阳那天各部门销量", "重阳那天各部门销量"),
    ("八月十五中秋的订单量", "中秋节的订单量"),
    ("五月初五端午节当天的销售额", "端午节当天的销售额"),
    ("腊月二十三小年那天各平台的销量", "小年那天各平台的销量"),
    ("上周五个工作日每天的订单", "上周工作日每天的订单"),
    ("上周的5个工作日各国家销量", "上周工作日各国家销量"),
    ("上上周五个工作日的毛利", "上上周工作日的毛利"),
    ("本周这五个工作日的销售额", "本周工作日的销售额"),
    ("quarter-to-date GP by dept", "QTD GP by dept"),
    ("sales so far this quarter", "本季度至今的销售额"),
    ("week to date orders", "本周至今的订单量"),
    ("今年Q1、Q2分别的销售额", "今年Q1和Q2分别的销售额"),
    ("Q3 Q4分别的毛利", "Q3和Q4分别的毛利"),
    ("第一季度、第二季度各自的订单量", "第一季度和第二季度各自的订单量"),
    ("上半年、下半年分别的销量", "上半年和下半年分别的销量"),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("wording,plain", TWINS, ids=[t[0] for t in TWINS])
def test_a_wording_reads_as_its_plain_twin(wording, plain, today):
    got, twin = read(wording, today), read(plain, today)
    assert twin[4] == [], f"the twin {plain!r} leaves {twin[4]} unread"
    assert got == twin, wording


# Today left out in other words: the window of 不含今天; where nothing is
# left once today is out (本月 on its first day), the words stay unread.
LEFT_OUT = [
    ("本月各部门销量，今天的不算", "本月各部门销量，不含今天"),
    ("上周到昨天的销售额，今天的数据不要", "上周到昨天的销售额，不含今天"),
    ("这个月毛利，刨掉今天", "这个月毛利，不含今天"),
    ("近14天订单量 今天就不算了", "近14天订单量 不含今天"),
    ("sales this month leaving out today", "sales this month excluding today"),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("wording,plain", LEFT_OUT, ids=[t[0] for t in LEFT_OUT])
def test_today_left_out_in_other_words(wording, plain, today):
    got, twin = read(wording, today), read(plain, today)
    assert got[:4] == twin[:4], wording
    start, end = (D.fromisoformat(d) for d in got[:2])
    assert bool(got[4]) == (start <= today <= end), (wording, got)


@pytest.mark.parametrize("question,today,expected", [
    # the lunar date restated by its name: that lunar day, the latest begun
    ("九月初九重阳那天的销量", D(2026, 12, 29), ("2026-10-18", "2026-10-18")),
    ("九月初九重阳那天的销量", D(2026, 10, 1), ("2025-10-29", "2025-10-29")),
    # the five weekdays of last week, of this week up to today
    ("上周五个工作日的订单", D(2026, 12, 29), ("2026-12-21", "2026-12-25")),
    ("上周五个工作日的订单", D(2027, 1, 2), ("2026-12-21", "2026-12-25")),
    ("本周五个工作日的订单", D(2026, 10, 1), ("2026-09-28", "2026-10-01")),
    ("本周五个工作日的订单", D(2027, 1, 2), ("2026-12-28", "2027-01-01")),
    # today left out of a month under way
    ("本月销量，今天的不算", D(2026, 12, 29), ("2026-12-01", "2026-12-28")),
])
def test_the_days_read(question, today, expected):
    assert read(question, today)[:2] == expected


# 环比 and the week, month or quarter before it named, for one under way from
# its start: the same days of that one (not the days right before).
@pytest.mark.parametrize("question,today,expected", [
    ("这周订单量环比上周", D(2026, 12, 29), ("2026-12-21", "2026-12-22")),
    ("这周订单量环比上周", D(2026, 10, 1), ("2026-09-21", "2026-09-24")),
    ("这周订单量环比上周", D(2028, 2, 29), ("2028-02-21", "2028-02-22")),
    ("这周订单量环比上周", D(2026, 11, 29), ("2026-11-16", "2026-11-22")),  # Sunday: the whole week before
    ("本月至今销售额环比上月", D(2026, 12, 29), ("2026-11-01", "2026-11-29")),
    ("本月至今销售额环比上月", D(2026, 3, 31), ("2026-02-01", "2026-02-28")),  # the whole month: the month before
    ("本季度至今毛利环比上季度", D(2027, 1, 2), ("2026-10-01", "2026-10-02")),
    ("近3天销量环比", D(2026, 12, 29), ("2026-12-24", "2026-12-26")),  # no unit named: the days before
])
def test_a_period_under_way_is_compared_with_the_same_days_before(question, today, expected):
    assert read(question, today)[2:4] == expected


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question", [
    "八月十五重阳的销量",         # the date and the name are two days
    "Q1、Q2、Q3分别的销量",       # three periods listed: no pair
    "本月销量，今天的退款不算",   # a part of today's figures left out: no window
])
def test_what_no_reading_fits_stays_unread(question, today):
    assert read(question, today)[4], question


# (wording, plain twin) through the whole planner: the counts of a ranking
# in the financial numerals and the stock asked as how long it lasts.
PLANNED = [
    ("上个月销量前叁的SKU", "上个月销量前3的SKU"),
    ("销量最高的伍个国家，上周", "销量最高的5个国家，上周"),
    ("上周订单量前拾名的品牌", "上周订单量前10名的品牌"),
    ("德国FBA仓的货还能撑多少天", "德国FBA仓的库存周转天数"),
    ("各仓的货还够卖多长时间", "各仓库存周转天数"),
    ("ED-2001还能卖多少天", "ED-2001的库存周转天数"),
    ("上周五个工作日每天的订单", "上周工作日每天的订单"),
    ("二〇二六年十一月的销售额", "2026年11月的销售额"),
]


@pytest.mark.parametrize("wording,plain", PLANNED, ids=[t[0] for t in PLANNED])
def test_planned_as_the_plain_twin(wording, plain, flow):
    assert_planned_alike(flow, wording, plain)


@pytest.mark.parametrize("question", [
    "上个月的五个工作日的销量",   # which five of the month's weekdays?
    "上周四个工作日的订单",       # which four?
    "陆运的在途库存",             # 陆 of a word is no count
    "10月 11月各自的销量",        # two months listed: each, or their span?
])
def test_still_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"


@pytest.mark.parametrize("wording,plain", [
    ("今年Q1、Q2分别的销售额", "今年Q1和Q2分别的销售额"),
    ("H1 H2分别的毛利", "H1和H2分别的毛利"),
])
def test_two_periods_listed_are_compared_as_with_and(wording, plain, flow):
    got, twin = flow(wording), flow(plain)
    assert got["status"] == twin["status"] == "planned"
    compared = twin["execution_ref"]["query_template"].get("dataComparison")
    assert compared and got["execution_ref"]["query_template"].get("dataComparison") == compared
    assert_planned_alike(flow, wording, plain)
