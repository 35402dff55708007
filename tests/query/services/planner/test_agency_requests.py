"""An agency analyst's office English around a request (kindly share, do
the needful, PFB, the ask, as per, as on date, FYI, at the earliest, in the
same format) and the trade's verbs of producing a report (出一下, 出个表) ask
nothing: the question plans as its plain twin. Content the catalogue cannot
answer stays asked."""
import pytest

from test_language_rows import shape  # noqa: F401

# (the request as written, its plain twin): the two must plan alike.
REQUESTS = [
    ("Pls do the needful and share units sold store wise for last month", "上个月各渠道销量"),
    ("kindly do the needful asap: revenue by country yesterday", "昨天各国家销售额"),
    ("PFA the requirement - gross profit brand wise last quarter", "上季度各品牌毛利"),
    ("please find below the ask: orders department wise this month", "本月各部门订单量"),
    ("the ask is ad spend campaign wise for last 30 days", "近30天各广告活动广告花费"),
    ("FYI: need sellable stock by warehouse as of today", "现在各仓库可售库存"),
    ("inventory warehouse wise as on date, at the earliest", "现在各仓库可售库存"),
    ("share clicks ad group wise for last week in the same format as before", "上周各广告组点击量"),
    ("Kindly revert with top 3 brands as per gross profit for last month", "上个月毛利前3的品牌"),
    ("please share the revenue platform wise for last week", "上周各平台销售额"),
    ("units sold country wise last month, revert at your earliest convenience", "上个月各国家销量"),
    ("top 10 channel skus as per revenue yesterday", "昨天销售额前10的渠道SKU"),
    ("orders for Amazon and Walmart separately, last week", "上周亚马逊和Walmart的订单量分别是多少"),
    ("orders for 美国 and 日本 respectively last month", "上个月美国和日本的订单量分别是多少"),
    ("listings by units sold last week", "上周各渠道SKU销量"),
    ("帮忙share下本月brand wise的销量", "本月各品牌销量"),
    ("上周按国家出个表，销售额和订单量", "上周各国家销售额和订单量"),
    ("麻烦出一版上个月各渠道的毛利", "上个月各渠道毛利"),
    ("本月各品牌销量帮我拉一下表", "本月各品牌销量"),
    ("上个月每个活动的花费", "上个月各广告活动广告花费"),
    ("近7天按活动看点击", "近7天各广告活动点击量"),
]


@pytest.mark.parametrize("written, plain", REQUESTS, ids=[w for w, _ in REQUESTS])
def test_a_request_plans_as_its_plain_twin(shape, written, plain):
    assert shape(plain)[0] == "planned", plain
    assert shape(written) == shape(plain), written


# The request words never take content: a ratio the catalogue has no field
# for, a value that does not exist, an unknown head noun before wise, a
# period asked only by a fiscal calendar, an order left to guess.
@pytest.mark.parametrize("question", [
    "kindly share ROAS campaign wise for last 7 days",
    "PFB the ask: conversion rate country wise last month",
    "do the needful: revenue for Zalando last week",
    "please share revenue supplier wise last month",
    "share revenue in the same format as last week",
    "上个月各活动的转化率",
    "出一下上个月的退货率",
])
def test_content_the_catalogue_cannot_answer_stays_asked(shape, question):
    assert shape(question)[0] != "planned", question
