"""A figure the asker quotes to have it checked (财务说上月毛利8千，对吗; 表格里写的是120单，
看看昨天到底多少单): who said it or where it is written, a verb of saying, writing or
counting, and the figure, with the check asked of it (核一下, 真的假的, 实际多少). The
figure is language: the answer is the figure asked, with the metric and the window the
quoted clause names when the question names no other, never a condition on the number.
A quoted number that is a condition, a quoted figure of a metric the catalogue lacks,
and a quote that names no metric stay asked."""

import journey_cases as jc
from heldout13_cases import DE, IO, JP, TT, UK, b, t
from journey_cases import C

Q = "quoted"

CASES = [
    # who said it, with the metric and the window in the quoted clause
    C("主管说上周英国站销量是1500件，帮我核实一下", Q, IO, t("order_qty", UK), "上周"),
    C("老王告诉我上个月日本站订单量将近900单，到底多少", Q, IO, t("orders", JP), "上月"),
    C("会计那边算的本月毛利是12万左右，你再算一遍", Q, IO, t("gross_profit"), "本月"),
    C("运营那边报的上周tk销量是3千件，实际是多少", Q, IO, t("order_qty", TT), "上周"),
    # where it is written
    C("报表里写的是昨天德国站销售额4万多，查一下真实的", Q, IO, t("price", DE), "昨天"),
    # the asker's own side after the metric, and a quoted total asked by a grouping
    C("上个月毛利我们这边是20万，按平台拆一下看看对不对", Q, IO, b("platform_name", "gross_profit"), "上月"),
    C("经理说上周各国家销售额一共是50万，你分国家列一下", Q, IO, b("country_name", "price"), "上周"),
    # still asked: a quoted number that is a condition on the figure
    C("老板说上周销售额超过3万的渠道要列出来", Q),
    C("财务说上周销售额3万以上的国家，帮我列一下", Q),
    C("同事说上周销售额超过3万，看看是哪些国家", Q),
    # still asked: the metric the catalogue lacks, or none named but the quote
    C("财务说上月退货率是5%，帮我核一下", Q),
    C("老板说上周是3万，对吗", Q),
]

globals().update(jc.answer_checks(CASES))
