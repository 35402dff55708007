"""English counts and times written in words: a number word before a unit
of time or before the rows a superlative ranks (the last thirty days, the
three campaigns with the highest spend), one period some periods ago (two
months ago, a week ago), the period before last, a weekday of a named week
(the Monday of last week), the fortnight, and a span between named days
joined by through (Thanksgiving through Cyber Monday), read at several days.
What lies after today, and a count that is no number (a couple of, a few),
stays asked."""

import pytest

import journey_cases as jc
from heldout13_cases import ASC, DE, DESC, IO, UK, US, b, t
from heldout_cases import FRESH_DAYS
from journey_cases import C

CASES = [
    # a number word before a unit of time
    C("orders over the last twenty days", "count", IO, t("orders"), "近20天"),
    C("gross profit by brand in the past fifteen days", "count", IO, b("brand_name", "gross_profit"), "近15天"),
    C("units sold in the first ten days of last month", "count", IO, t("order_qty"), "上月上旬"),
    C("UK sales over the last thirty days", "count", IO, t("price", UK), "近30天"),
    # a count before the rows ranked, a superlative after them
    C("the four countries with the most orders over the last seven days", "rank", IO,
      b("country_name", "orders", order=DESC, limit=4), "近7天"),
    C("two brands with the lowest gross profit last month", "rank", IO,
      b("brand_name", "gross_profit", order=ASC, limit=2), "上月"),
    C("which five campaigns with the highest spend last week", "rank", "A",
      b("campaign_name", "ad_spend", order=DESC, limit=5), "上周"),
    # one period some periods ago; the period before last
    C("sales one month ago in the US", "ago", IO, t("price", US), "上月"),
    C("orders a week ago by platform", "ago", IO, b("platform_name", "orders"), "上周"),
    C("gross profit 2 months ago", "ago", IO, t("gross_profit"), "上上月"),
    C("revenue three days ago", "ago", IO, t("price"), "大前天"),
    C("units two weeks ago", "ago", IO, t("order_qty"), "上上周"),
    C("sales by channel in the month before last", "ago", IO, b("channel_name", "price"), "上上月"),
    C("orders for the week before last in Germany", "ago", IO, t("orders", DE), "上上周"),
    # a weekday of a named week
    C("sales on the Friday of last week", "weekday", IO, t("price"), "上周五"),
    C("orders on the Sunday of the previous week", "weekday", IO, t("orders"), "上周日"),
    # the fortnight; a site that sells
    C("how much did the UK sell over the past fortnight", "fortnight", IO, t("price", UK), "近14天"),
    # named days joined by through or thru
    C("revenue Thanksgiving thru Cyber Monday", "span", IO, t("price"), "感恩节..网一"),
    C("Thanksgiving through Cyber Monday orders by country", "span", IO, b("country_name", "orders"), "感恩节..网一"),
    # asked: after today, no number, a count of periods no word names
    C("sales for the next fortnight", "ask"),
    C("orders in two weeks", "ask"),
    C("sales over the coming ten days", "ask"),
    C("a few days ago, how were sales", "ask"),
    C("a couple of weeks of orders", "ask"),
    C("revenue five months ago", "ask"),
    C("sales on the Monday of next week", "ask"),
    C("how much did Atlantis sell last week", "ask"),
]


globals().update(jc.answer_checks(CASES, "test_english_time_words_read_as_written", days=FRESH_DAYS))
