"""Requests in steps (先筛…，然后按…分，最后排个序), English typed as a text
message (de rev mtd, avail qty by wh, lm, yday) and a word said again in
other words (近7天，也就是这一周; 毛利率，就是毛利除以销售额).

Steps that make one query are planned as that query; steps that are two
questions (a second window, another value after a figure, a second grouping
after a grouped figure) are asked. A restatement that agrees with what it
restates adds nothing; one that names something else is asked."""

import datetime as dt

import pytest

import journey_cases as jc
from heldout13_cases import (ASC, CA, DE, DESC, IO, JP, NOW, TT, UK, US_WH, WMT, b, cur, many, rk, s, t)
from heldout_cases import ACOS, MARGIN
from journey_cases import C, JPY
from harbex.query.services.planner import corlith

CASES = [
    # ---- steps that make one query: a filter, a grouping, a figure and an order
    C("首先筛出TikTok，接着按品牌拆分，看上周的销量，最终排个序", "steps", IO,
      b("brand_name", "order_qty", TT, order=DESC), "上周"),
    C("先过滤出Walmart，再按国家看近7天订单量", "steps", IO, b("country_name", "orders", WMT), "近7天"),
    C("先拉一下上个月的毛利，然后按平台分", "steps", IO, b("platform_name", "gross_profit"), "上月"),
    C("先选德国站，随后按渠道分，最后按上周销量从低到高排", "steps", IO,
      b("channel_name", "order_qty", DE, order=ASC), "上周"),
    C("先拉近30天的订单量，然后按天分", "steps", IO, b("date_id", "orders"), "近30天"),
    C("先看近30天广告费，之后按国家拆开", "steps", IO, b("country_name", "advertising_fee"), "近30天"),
    # 按 before a window and a figure orders by the figure over the window
    C("各国家按近30天毛利排一下", "steps", IO, b("country_name", "gross_profit", order=DESC), "近30天"),
    C("按上周的销量从低到高排各品牌", "steps", IO, b("brand_name", "order_qty", order=ASC), "上周"),
    # ---- steps that are two questions, and steps naming what no reader applies
    C("先看美国站上月销售额，再看德国站的", "steps"),
    C("先看上周TikTok的订单量，然后看Temu的", "steps"),
    C("先按品牌看上月销售额，再按国家看", "steps"),
    C("先看本月毛利，再看上月的", "steps"),
    C("先筛出韩国站，再按品牌看上月销售额", "steps"),
    C("先拉上月的退货率，然后按国家分", "steps"),

    # ---- English typed as a text message
    C("ca orders lw by brand", "abbr", IO, b("brand_name", "orders", CA), "上周"),
    C("jp rev lm in jpy thx", "abbr", IO, cur("price", JPY, None, JP), "上月"),
    C("pls send de rev lm", "abbr", IO, t("price", DE), "上月"),
    C("rev lm by brand w/ gp", "abbr", IO, many(["price", "gross_profit"], "brand_name"), "上月"),
    C("uk amt l30d", "abbr", IO, t("price", UK), "近30天"),
    C("avail qty de whs", "abbr", "V", s("available_qty", None, DE), NOW),  # the plural: all of its warehouses
    C("on hand qty by whse pls", "abbr", "V", s("available_qty", "warehouse_name"), NOW),
    C("in transit qty by wh", "abbr", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("us wh inbound units asap", "abbr", "V", s("inbound_qty", None, US_WH), NOW),
    # a code that is no site of the catalogue, and a field it does not hold
    C("kr rev lm", "abbr"),
    C("avail qty by colour", "abbr"),

    # ---- a word said again in other words
    C("本周，也就是近7天的销量", "again", IO, t("order_qty"), "本周"),
    C("上月，即上个自然月，各品牌毛利", "again", IO, b("brand_name", "gross_profit"), "上月"),
    C("黑五，也就是感恩节后一天，订单量", "again", IO, t("orders"), "黑五"),
    C("ACOS，即广告花费除以广告销售额，上周各广告活动", "again", "A", rk(ACOS, "campaign_name"), "上周"),
    C("上月各国家的毛利率，也就是毛利占销售额的比例", "again", "O", rk(MARGIN, "country_name"), "上月"),
    # a restatement that names another window, another division or another day
    C("近7天，也就是上个月的订单量", "again"),
    C("毛利率，就是毛利除以订单量，上月按国家", "again"),
    C("黑五，就是圣诞节后面那个周五，当天订单量", "again"),
]

globals().update(jc.answer_checks(CASES))


# The first weekday after or before a named day, at 2026-12-30.
WEEKDAYS_BESIDE_A_DAY = [
    ("感恩节后面那个周五", "2026-11-27"),
    ("圣诞节后第一个周一", "2026-12-28"),
    ("黑五前的那个周三", "2026-11-25"),
    # a day with days off counts from them: the Monday after the National Day week
    ("国庆后的周一", "2026-10-12"),
]


@pytest.mark.parametrize("question,day", WEEKDAYS_BESIDE_A_DAY, ids=[w[0] for w in WEEKDAYS_BESIDE_A_DAY])
def test_a_weekday_beside_a_named_day_is_that_one_day(question, day):
    read = corlith.parse(question, today=dt.date(2026, 12, 30))
    assert read["matched"] and (read["start"], read["end"]) == (day, day)


def test_a_whole_last_quarter_is_last_quarter():
    for question in ("上一个整季度", "上个完整的季度"):
        read = corlith.parse(question, today=dt.date(2026, 12, 30))
        assert (read["start"], read["end"]) == ("2026-07-01", "2026-09-30")
