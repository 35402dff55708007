"""Three readings that answered wider, narrower or elsewhere than asked:

- the last N days bound by a word to an earlier day (近30天到昨天为止,
  截至昨日的近7天, up to yesterday) are the N days that end on that day; a
  bound at today keeps today's reading, and a period that is no count
  (本月到昨天, 今年截至昨天) keeps its start;
- a country's warehouses spoken of as a whole (美国的仓, 美国仓库, 日本那边的
  仓, 美国所有仓, UK warehouses) are the country's filter, not the one
  warehouse nearest its name; a warehouse's own name or nickname (美西仓,
  英国仓, 美国仓) stays that warehouse, and 各仓 the grouping;
- the asker's own unit (我们部门, 我们团队, 自家店) names none the catalogue
  holds and is asked; the whole company (全公司, 整个公司) is every row."""
import datetime as dt

import pytest

import journey_cases as jc
from heldout13_cases import DE, IO, JP, NOW, TT, UK, US, rk, s, t
from heldout_cases import TURNOVER
from journey_cases import C
from harbex.query.services.planner import corlith

D = dt.date
DAYS = [D(2026, 1, 1), D(2026, 3, 1), D(2026, 12, 27), D(2027, 1, 2), D(2028, 2, 29)]


# (question, days counted, day the count ends on as days before today)
COUNTED = [
    ("近30天到昨天为止卖了多少件", 30, 1),
    ("最近30天截至昨天的销量", 30, 1),
    ("截至昨日的近7天订单量", 7, 1),
    ("近两周截止到昨日的退款", 14, 1),
    ("过去两周到昨天为止的广告费", 14, 1),
    ("近3个月截至昨天的毛利", 90, 1),
    ("最近14天，截至昨天，销量多少", 14, 1),
    ("近30天到前天为止的销量", 30, 2),
    ("sales last 30 days up to yesterday", 30, 1),
    ("sales in the last 30 days through yesterday", 30, 1),
    # bound at today: today's reading
    ("近30天截至今天的销量", 30, 0),
    ("近30天到今天为止的销量", 30, 0),
]


@pytest.mark.parametrize("today", DAYS, ids=str)
@pytest.mark.parametrize("question,days,back", COUNTED, ids=[c[0] for c in COUNTED])
def test_a_counted_window_bound_to_a_day_keeps_its_length(question, days, back, today):
    end = today - dt.timedelta(days=back)
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == ((end - dt.timedelta(days=days - 1)).isoformat(), end.isoformat())
    assert [k for _, _, k in corlith._time_spans(question, today=today) if k == "unread"] == []


@pytest.mark.parametrize("today", DAYS, ids=str)
def test_a_bound_day_inside_the_count_ends_it_there(today):
    # 近7天截至<a day three days back>: the seven days up to that day.
    day = today - dt.timedelta(days=3)
    record = corlith.parse(f"近7天截至{day.month}月{day.day}日的销量", today=today)
    assert (record["start"], record["end"]) == ((day - dt.timedelta(days=6)).isoformat(), day.isoformat())


@pytest.mark.parametrize("question,first", [
    ("本月到昨天为止的销量", lambda d: d.replace(day=1)),
    ("今年截至昨天累计销量", lambda d: d.replace(month=1, day=1)),
])
def test_a_period_that_is_no_count_keeps_its_start(question, first):
    today = D(2026, 11, 20)
    record = corlith.parse(question, today=today)
    assert (record["start"], record["end"]) == (first(today).isoformat(), "2026-11-19")


CASES = [
    # counted windows up to yesterday, planned
    C("最近14天截至昨天美国站的销售额", "bound", IO, t("price", US), "近14天..昨天"),
    C("截至昨日的近7天订单量", "bound", IO, t("orders"), "近7天..昨天"),
    C("过去两周到昨天为止的广告费", "bound", IO, t("advertising_fee"), "近14天..昨天"),
    C("last 30 days up to yesterday sales on TikTok", "bound", IO, t("price", TT), "近30天..昨天"),
    # a country's warehouses as a whole: the country
    C("美国那边的仓在途有多少", "wh", "V", s("inbound_qty", None, US), NOW),
    C("美国仓库现在可售库存多少", "wh", "V", s("available_qty", None, US), NOW),
    C("日本那边的仓现在周转多少天", "wh", "V", rk(TURNOVER, None, JP, snapshot=True), NOW),
    C("德国这边的仓库可售多少", "wh", "V", s("available_qty", None, DE), NOW),
    C("美国所有仓的在途", "wh", "V", s("inbound_qty", None, US), NOW),
    C("UK warehouses available stock now", "wh", "V", s("available_qty", None, UK), NOW),
    C("inbound for all US FBA warehouses", "wh", "V", s("inbound_qty", None, US), NOW),
    # each of the country's warehouses: a row each
    C("美国各仓的可售库存", "wh", "V", s("available_qty", "warehouse_name", US), NOW),
    # the asker's own unit: which one is asked
    C("我们部门上周卖了多少", "own"),
    C("我们团队上周的销售额", "own"),
    C("我们事业部本月毛利", "own"),
    C("自家店铺上周的销售额", "own"),
    # the whole company: every row
    C("全公司上周卖了多少", "own", IO, t("order_qty"), "上周"),
    C("整个公司上个月毛利多少", "own", IO, t("gross_profit"), "上月"),
    C("公司整体上周订单量", "own", IO, t("orders"), "上周"),
    C("我们店铺总共上周卖了多少", "own", IO, t("order_qty"), "上周"),
]

globals().update(jc.answer_checks(CASES))
