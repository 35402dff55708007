"""A first clause that frames the question (a wish or a purpose, a how did it
go, or any clause before one that looks at its own period first) may hold a
time word of its own beside the question's window. That word is the frame's,
not a second window, when the clause after it says so: it looks first (先看,
先查), the frame is a wish (想, 打算, 准备, 要 and a verb), or the frame asks how
a period went and the question's window lies inside that period. A frame's
period that does not hold the window, or a comparison in a frame with no 先看
after it, stays asked."""

import datetime

import pytest

import journey_cases as jc
from journey_cases import C, S_PRICE, S_QTY, S_PROFIT, by

from harbex.query.services.planner import corlith


CASES = [
    # a wish or a purpose: its time is when the wish is
    C("下周打算做促销，上周各品牌销量", "f", "IO", by("brand_name", "order_qty"), "上周"),
    # looked at first: the frame's time, and its comparison, are the frame's
    C("12月同比去年怎么样，先看本月销售额", "f", "IO", S_PRICE, "本月"),
    C("这季度环比如何，先查上个月各国家毛利", "f", "IO", by("country_name", "gross_profit"), "上月"),
    C("年底冲刺怎么样了，先看看近7天销量", "f", "IO", S_QTY, "近7天"),
    # a how-did-it-go whose period holds the window
    C("今年整体怎么样，上个月各渠道毛利", "f", "IO", by("channel_name", "gross_profit"), "上月"),
    C("本季度表现如何，近7天销量", "f", "IO", S_QTY, "近7天"),
    C("今年怎么样，11月各国家销量", "f", "IO", by("country_name", "order_qty"), "11月"),
    C("这个月咋样啊，上周毛利", "f", "IO", S_PROFIT, "上周"),
    # still asked: the frame's period does not hold the window, or the
    # comparison in it is not set aside
    C("去年卖得怎么样，上周销售额", "f"),
    C("上周表现如何，上月毛利", "f"),
    C("去年怎么样，本月各国家销量", "f"),
    C("上个月同比怎么样，本月销售额", "f"),
    C("今年对比去年如何，11月销量", "f"),
    # a hunch over two things, checked by the rows asked
    C("感觉工作日比周末卖得好，上周每天订单量", "h", "IO",
      "SELECT date_id, SUM(orders) AS orders FROM {t} WHERE {d} AND {w} GROUP BY date_id ORDER BY date_id", "上周"),
    C("我猜德国比英国卖得多，上月这俩国家销量", "h", "IO",
      by("country_name", "order_qty", " AND country_name IN ('德国', '英国')"), "上月"),
    C("感觉北岸比星遥卖得好，上周北岸和星遥的销售额", "h", "IO",
      by("brand_name", "price", " AND brand_name IN ('北岸', '星遥')"), "上周"),
    # still asked: the rows asked do not check it (all channels, one total),
    # or a side no reader holds
    C("我觉得亚马逊比沃尔玛卖得好，上个月各渠道销售额", "h"),
    C("我猜德国比英国卖得多，上月销量", "h"),
    C("感觉周末卖得比工作日好，上周销售额", "h"),
    C("我觉得北岸比xx卖得多，上月两个品牌销量", "h"),
]

# Days well inside a quarter and a month, so that each frame's period holds
# (or misses) the window the same way on each.
DAYS = [datetime.date(2026, 11, 27), datetime.date(2026, 12, 28)]

globals().update(jc.answer_checks(CASES, days=DAYS))


@pytest.mark.parametrize("question", ["满血复活没，这个月到昨天的毛利", "复活了吗，上周销量"])
def test_revival_is_no_day(question):
    spans = corlith._time_spans(question, today=datetime.date(2026, 12, 30))
    assert all(question[a:b] != "复活" and kind != "unread" for a, b, kind in spans)
