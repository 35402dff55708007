"""The English of the trade: phrasal verbs of money coming in (bring in, rake in,
gross), of money put into the ads (burn on, pour into PPC), of goods going out
(push, went out the door) and of stock on its way (in transit, on the water);
a figure broken out, bucketed or sliced by a field, or said field by field; the
ads after their owner or type (our SP ads). Each is planned as the Chinese twin
of the question; a verb beside a named figure is that figure's verb. What could
be content stays asked: another object of the verb, a condition, a date after by.
Also the end of a window written after its figure (今年销售额到今天)."""

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

S_SPEND = "SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w}"
S_CLICKS = "SELECT SUM(clicks) AS clicks FROM {t} WHERE {d} AND {w}"
S_IMPRESSIONS = "SELECT SUM(impressions) AS impressions FROM {t} WHERE {d} AND {w}"
S_INBOUND = "SELECT SUM(inbound_qty) AS inbound_qty FROM {t} WHERE {d} AND {w}"
S_AD_SPEND = "SELECT SUM(ad_spend) AS ad_spend FROM {t} WHERE {d} AND {w}"

CASES = [
    # money coming in, with no figure named: the sales
    C("How much did we pull in last week?", "e", "IO", S_PRICE, "上周"),
    C("what did the team rake in last month", "e", "IO", S_PRICE, "上月"),
    C("How much have we brought in this month", "e", "IO", S_PRICE, "本月"),
    C("How much did we gross yesterday", "e", "IO", S_PRICE, "昨天"),
    C("How much did Germany take in last month", "e", "IO", S_PRICE + " AND country_name = '德国'", "上月"),
    C("how much did we haul in last week, per country", "e", "IO", by("country_name"), "上周"),
    # beside a named figure the verb is that figure's
    C("How much profit did we bring in last month", "e", "IO", S_PROFIT, "上月"),
    C("How many orders did we pull in yesterday", "e", "IO", S_ORDERS, "昨天"),
    # money put into the ads
    C("How much did we burn on ads last week", "e", "IO", S_SPEND, "上周", A=S_AD_SPEND),
    C("what did we pour into PPC last month", "e", "IO", S_SPEND, "上月", A=S_AD_SPEND),
    C("how much have we sunk into advertising this month", "e", "IO", S_SPEND, "本月", A=S_AD_SPEND),
    C("How much did we pour into SP ads last week", "e", "A", S_AD_SPEND, "上周"),
    C("how much ad spend did we blow in Canada last month", "e", "IO", S_SPEND + " AND country_name = '加拿大'", "上月"),
    # goods going out, where the clause ends on the verb
    C("How many units did we push last week", "e", "IO", S_QTY, "上周"),
    C("how many units went out the door yesterday", "e", "IO", S_QTY, "昨天"),
    # stock on its way, never with the stock on hand
    C("How much stock is in transit", "e", "V", S_INBOUND, "当前快照"),
    C("how many units are currently on the water", "e", "V", S_INBOUND, "当前快照"),
    C("inventory en route by warehouse", "e", "V", by("warehouse_name", "inbound_qty"), "当前快照"),
    # a figure broken out by a field
    C("ad spend last week, broken out per country please", "e", "IO", by("country_name", "advertising_fee"), "上周"),
    C("orders last month bucketed by brand", "e", "IO", by("brand_name", "orders"), "上月"),
    C("sales last month sliced across platforms", "e", "IO", by("platform_name"), "上月"),
    C("units sold yesterday broken down per channel", "e", "IO", by("channel_name", "order_qty"), "昨天"),
    C("sales last week brand by brand", "e", "IO", by("brand_name"), "上周"),
    C("orders yesterday country by country", "e", "IO", by("country_name", "orders"), "昨天"),
    # the ads after their owner or type
    C("How many clicks did our SP ads get yesterday", "e", "A", S_CLICKS, "昨天"),
    C("impressions of the SP ads last week", "e", "A", S_IMPRESSIONS, "上周"),
    C("how many clicks did our ads get last week", "e", "A", S_CLICKS, "上周"),
    # the end of a window written after its figure
    C("本月订单量截至昨天", "e", "IO", S_ORDERS, "本月..昨天"),
    C("今年销售额到今天", "e", "IO", S_PRICE, "今年"),
    C("今年的毛利，到昨天", "e", "IO", S_PROFIT, "今年..昨天"),
    C("本月销量到昨天", "e", "IO", S_QTY, "本月..昨天"),
    C("这个月各国家的毛利，到昨天为止", "e", "IO", by("country_name", "gross_profit"), "本月..昨天"),
    # the date of now is now, and 前日 of 当前日期 no day before yesterday
    C("当前日期各仓库可售库存", "e", "V", by("warehouse_name", "available_qty"), "当前快照"),
    # still asked: the verb with another object, a word of content, a date after by
    C("How much did we put into inventory last month", "e"),
    C("How much did we burn last week", "e"),
    C("How much did we bring in from returns last month", "e"),
    C("How much did we bring in excluding refunds last month", "e"),
    C("How much did we net last month", "e"),
    C("How much did we make last month", "e"),
    C("How many units did we ship last week", "e"),
    C("sales over $1k last month broken out by country", "e"),
    C("sales broken out by Friday", "e"),
    C("ad spend for TikTok ads last month", "e"),
    C("How much did we burn on our SB ads last week", "e"),  # no SB in the catalogue
    C("今年财神爷给了多少，销售额到今天", "e"),
]


globals().update(jc.answer_checks(CASES))


# May after during or throughout is the month (the sample holds no May: the window is compared).
@pytest.mark.parametrize("question", ["orders during May", "sales throughout May", "orders within May 2025"])
def test_may_after_during_is_the_month(question, flow):
    out = flow(question)
    assert out["status"] == "planned"
    dates = [f["value"] for f in out["execution_ref"]["query_template"]["filters"] if f["field"] == "date_id"]
    assert [d[5:] for d in dates] == ["05-01", "05-31"]


# A weekday of a named day's name is the calendar's (Cyber Monday last week: the Cyber Monday of
# last week, none when it fell in another week), and 前日 cut out of 当前日期 is no day.
@pytest.mark.parametrize("question,today,days", [
    ("sales on Cyber Monday last week", "2026-12-08", ["2026-11-30", "2026-11-30"]),
    ("sales on Cyber Monday last week", "2026-12-03", None),
    ("orders on Monday last week", "2026-12-03", ["2026-11-23", "2026-11-23"]),
    ("当前日期的销售额", "2026-12-03", ["2026-12-03", "2026-12-03"]),
])
def test_a_named_weekday_and_the_date_of_now(question, today, days):
    import datetime
    from harbex.query.services.planner import corlith
    record = corlith.parse(question, today=datetime.date.fromisoformat(today))
    unread = [question[a:b] for a, b, kind in corlith._time_spans(question, today=datetime.date.fromisoformat(today))
              if kind == "unread"]
    if days is None:
        assert unread
    else:
        assert ([record["start"], record["end"]], unread) == (days, [])
