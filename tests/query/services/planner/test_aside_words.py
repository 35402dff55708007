"""Asides in brackets and notes after a question: a bracket that only says
the window's span again (上周（周一至周日）, 10月上旬（1号到10号）, 本月到昨天
（今天的数据还没出来）) is the window's; one whose days disagree with it is
asked, never read against this week or month. A note head after a blank or
inside a bracket (备注：, PS：) opens a clause of the question."""

import journey_cases as jc
from journey_cases import C
from heldout13_cases import DE, DESC, IO, UK, US, b, t

ASIDES = "asides"

CASES = [
    # a bracket restating the window's span
    C("上周（周一至周日）英国站订单量", ASIDES, IO, t("orders", UK), "上周"),
    C("上上周（星期一到星期天）的销量", ASIDES, IO, t("order_qty"), "上上周"),
    C("10月上旬（1号到10号）各品牌销售额", ASIDES, IO, b("brand_name", "price"), "10月上旬"),
    C("9月中旬（11日至20日）的毛利", ASIDES, IO, t("gross_profit"), "9月中旬"),
    C("上周（就是周一到周日的上周）德国站毛利", ASIDES, IO, t("gross_profit", DE), "上周"),
    C("本月到昨天的订单量（今天数据还没出来）", ASIDES, IO, t("orders"), "本月..昨天"),
    # a note head after a blank or inside a bracket
    C("上个月各国家毛利 备注：按毛利从高到低", ASIDES, IO, b("country_name", "gross_profit", order=DESC), "上月"),
    C("近7天销售额 PS：按品牌分", ASIDES, IO, b("brand_name", "price"), "近7天"),
    C("上周订单量（备注：只看德国站）", ASIDES, IO, t("orders", DE), "上周"),
    C("上周销售额 P.S.: 只看美国站", ASIDES, IO, t("price", US), "上周"),
    # still asked: days that disagree with the window, content no reader applies
    C("上周（周一到周五）美国站销售额", ASIDES),
    C("10月下旬（20号到月底）各国销量", ASIDES),
    C("上上周（周二到周日）的销量", ASIDES),
    C("上周销售额 备注：只看新品", ASIDES),
]

globals().update(jc.answer_checks(CASES))
