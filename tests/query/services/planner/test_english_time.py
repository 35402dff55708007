"""Time said twice or around the window: words that say the window is whole
(whole month please, 要完整的一个月, 一整周, from start to end) are read when the
window is that whole period and asked after another one; the end or the start
of an English period (at the end of last quarter, by the end of last month,
at the beginning of this year) reads as its Chinese twin (上季度最后一天, 截至上月底,
今年第一天); an event that names the day a named day gives (登顶那天感恩节,
搞活动那周，黑五那周) reads as that day, while a noun or another time in its
place stays asked."""

import journey_cases as jc
from journey_cases import C
from heldout13_cases import DE, IO, UK, UK_WH, US_WH, WMT, b, s, t

K = "entime"

CASES = [
    # the window's extent said again, in English and in Chinese
    C("UK sales for last month, the full month", K, IO, t("price", UK), "上月"),
    C("gross profit last week for Walmart, whole week please", K, IO, t("gross_profit", WMT), "上周"),
    C("orders in October, the entire month", K, IO, t("orders"), "10月"),
    C("UK sales last quarter, from start to end", K, IO, t("price", UK), "上季度"),
    C("sales by country for the whole of last month", K, IO, b("country_name"), "上月"),
    C("上个月德国的销量，要完整的一个月", K, IO, t("order_qty", DE), "上月"),
    C("上周各平台毛利，一整周", K, IO, b("platform_name", "gross_profit"), "上周"),
    C("上季度英国销售额，整个季度", K, IO, t("price", UK), "上季度"),
    C("上月的订单量，从头到尾", K, IO, t("orders"), "上月"),
    # ... after a window it contradicts: which is meant?
    C("UK sales last 7 days, whole month please", K),
    C("UK sales last week, the entire month", K),
    C("近7天英国销售额，整月", K),
    C("上周英国销售额，整月", K),
    C("上个月各国家销售额，整个年度", K),
    # the end or the start of an English period, a snapshot on that day
    C("sellable qty in the UK warehouse at the end of last month", K, "V", s("available_qty", None, UK_WH), "上月"),
    C("stock in transit for the UK warehouse by the end of last quarter", K, "V", s("inbound_qty", None, UK_WH), "上季度"),
    C("sellable qty by warehouse as of the end of Q3", K, "V", s("available_qty", "warehouse_name"), "Q3"),
    C("sellable qty in the US warehouse at the end of October", K, "V", s("available_qty", None, US_WH), "10-31..10-31"),
    C("sellable qty by warehouse at the beginning of November", K, "V", s("available_qty", "warehouse_name"), "11-01..11-01"),
    # a flow up to a day says not from when; a period's end of no period
    C("US sales by the end of last quarter", K),
    C("sellable qty in the US warehouse at month end", K),
    # an event that names the day
    C("登顶那天感恩节，各平台销量", K, IO, b("platform_name", "order_qty"), "感恩节"),
    C("开张那天，双十一的订单量", K, IO, t("orders"), "11-11..11-11"),
    C("搞活动那周，黑五那周的销售额", K, IO, t("price"), "黑五那周"),
    C("我们起航的那天，感恩节各国家销售额", K, IO, b("country_name"), "感恩节"),
    # a noun or another time in the event's place
    C("耳机那天，感恩节的销量", K),
    C("跑鞋那天，感恩节的销量", K),
    C("店铺开张那天，双十一的订单量", K),
    C("上周那天，感恩节的销量", K),
    C("上周那周，黑五那周的销售额", K),
]

globals().update(jc.answer_checks(CASES))
