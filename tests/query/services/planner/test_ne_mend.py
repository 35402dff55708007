"""A follow-up that is only another value of a field and 呢 (，德国呢, 那二部呢,
TikTok的呢, dialect 哩/咧/嘞, ", and Germany?") asks the same figure for that
value: a row per value, not one total over them. A follow-up of another figure
is no such question; a follow-up value after a clause of several values (their
sum, then its own?) stays asked."""

import journey_cases as jc
from heldout13_cases import IO, among, many
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (flow: the fixture)

CASES = [
    C("一部上周销售额 二部呢", "ne", IO, among("dept_name", ["一部", "二部"]), "上周"),
    C("本月沃尔玛订单量，TikTok的呢？", "ne", IO, among("platform_name", ["Walmart", "TikTok"], "orders"), "本月"),
    C("昨天三部毛利，那项目九部呢", "ne", IO, among("dept_name", ["三部", "项目九部"], "gross_profit"), "昨天"),
    C("上个月日本销量，德国呢，英国呢", "ne", IO, among("country_name", ["日本", "德国", "英国"], "order_qty"), "上月"),
    # dialect particles in place of 呢
    C("上周英国销售额，美国哩", "ne", IO, among("country_name", ["英国", "美国"]), "上周"),
    C("近7天一部毛利，二部咧", "ne", IO, among("dept_name", ["一部", "二部"], "gross_profit"), "近7天"),
    C("上周英国销售额，美国嘞", "ne", IO, among("country_name", ["英国", "美国"]), "上周"),
    C("US sales last week, and Germany?", "ne", IO, among("country_name", ["美国", "德国"]), "上周"),
    C("orders of Walmart this month; how about TikTok?", "ne", IO,
      among("platform_name", ["Walmart", "TikTok"], "orders"), "本月"),
    # a follow-up of another figure adds the figure, for the one value
    C("上周美国销量，毛利呢", "ne", IO, many(["order_qty", "gross_profit"], None, "country_name = '美国'"), "上周"),
    # several values before the follow-up: asked
    C("上周美国和英国销量，德国呢", "ne"),
    C("本月一部和二部毛利，那三部呢", "ne"),
]

globals().update(jc.answer_checks(CASES))
