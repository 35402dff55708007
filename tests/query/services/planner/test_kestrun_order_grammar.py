"""The order grammar reads by its heads and slots: a direction (high to low,
with or without the 排 that puts it to work), the 排 head with a measure or
an aspect, a span of places from the first, the last place, the head and
tail words of a ranking, the noun of the figure beside an order word, and
the English forms. A count the question does not give is never invented, and
an order the plan cannot apply is still asked about."""
import pytest

from test_kestrun_language_classes import plan  # noqa: F401  (the fixture)
from test_kestrun_rank_words import shape

ORDERED = [
    # a direction after its metric, with the 排 that applies it, or a pair of opposites before 排
    ("上周各国家的订单量，从多到少排", (["orders"], ["country_name"], [], [("orders", True)], None)),
    ("本月各渠道毛利由低到高排一下", (["gross_profit"], ["channel_name"], [], [("gross_profit", False)], None)),
    ("上个月各品牌按销量高低排个序", (["order_qty"], ["brand_name"], [], [("order_qty", True)], None)),
    ("上季度各部门毛利，从大到小排列", (["gross_profit"], ["dept_name"], [], [("gross_profit", True)], None)),
    ("本月各国家广告费由高到低排", (["advertising_fee"], ["country_name"], [], [("advertising_fee", True)], None)),
    # 排 with a measure or an aspect between: the high first
    ("上周各品牌订单量排个名", (["orders"], ["brand_name"], [], [("orders", True)], None)),
    ("本月各国家毛利排下名次", (["gross_profit"], ["country_name"], [], [("gross_profit", True)], None)),
    ("上个月各渠道销量排一排", (["order_qty"], ["channel_name"], [], [("order_qty", True)], None)),
    ("近7天各平台销售额排一下队", (["price"], ["platform_name"], [], [("price", True)], None)),
    ("上季度各部门的销售额排排", (["price"], ["dept_name"], [], [("price", True)], None)),
    # a span of places from the first, the last places, a count from the bottom
    ("上周订单量第一到第三的国家", (["orders"], ["country_name"], [], [("orders", True)], 3)),
    ("本月毛利第1名至第5名的品牌", (["gross_profit"], ["brand_name"], [], [("gross_profit", True)], 5)),
    ("上个月销量末两位的渠道", (["order_qty"], ["channel_name"], [], [("order_qty", False)], 2)),
    ("近30天销售额最后五名的品牌", (["price"], ["brand_name"], [], [("price", False)], 5)),
    ("上周订单量排在最后的渠道", (["orders"], ["channel_name"], [], [("orders", False)], 1)),
    ("本月销量排最后的国家", (["order_qty"], ["country_name"], [], [("order_qty", False)], 1)),
    ("上个月毛利排第几的品牌", (["gross_profit"], ["brand_name"], [], [("gross_profit", True)], None)),
    # head and tail words: an ordered listing unless a count is given; 垫底 and
    # 领跑 name one place, the last and the first: one row
    ("本月头部渠道的毛利", (["gross_profit"], ["channel_name"], [], [("gross_profit", True)], None)),
    ("上周垫底的国家订单量", (["orders"], ["country_name"], [], [("orders", False)], 1)),
    ("上个月销量拖后腿的品牌", (["order_qty"], ["brand_name"], [], [("order_qty", False)], None)),
    ("近30天领跑的平台销售额", (["price"], ["platform_name"], [], [("price", True)], 1)),
    ("上个月毛利垫底的两个渠道", (["gross_profit"], ["channel_name"], [], [("gross_profit", False)], 2)),
    # the noun of the figure beside the order word
    ("上个月在哪个渠道卖得钱最多", (["price"], ["channel_name"], [], [("price", True)], 1)),
    ("本月哪个平台赚钱最多", (["gross_profit"], ["platform_name"], [], [("gross_profit", True)], 1)),
    ("近7天各广告活动花费，砸钱最多的前两个", (["ad_spend"], ["campaign_name"], [], [("ad_spend", True)], 2)),
    ("上周哪个国家出单最少", (["orders"], ["country_name"], [], [("orders", False)], 1)),
    # the adjectives of a high and a low, everyday and slang, after 最, 谁/哪 or before 的排前面
    ("上周各渠道订单量谁最猛 前三", (["orders"], ["channel_name"], [], [("orders", True)], 3)),
    ("本月哪个品牌毛利最拉胯", (["gross_profit"], ["brand_name"], [], [("gross_profit", False)], 1)),
    ("上个月各国家销量排个序，牛的排前面", (["order_qty"], ["country_name"], [], [("order_qty", True)], None)),
    ("上季度哪个部门销售额最给力", (["price"], ["dept_name"], [], [("price", True)], 1)),
    # English
    ("bottom 3 brands by profit last month", (["gross_profit"], ["brand_name"], [], [("gross_profit", False)], 3)),
    ("last week orders by country, lowest first", (["orders"], ["country_name"], [], [("orders", False)], None)),
]


@pytest.mark.parametrize("question,expected", ORDERED)
def test_order_heads_and_slots_read_in_any_combination(plan, question, expected):
    assert shape(plan(question)) == expected


# Still asked: an order over one total row, a span of places that does not
# start at the first (no template skips rows), and a tail word over a total.
STILL_ASKED = [
    "上个月销售额排个名",
    "上个月第3到第10的品牌销售额",
    "上周垫底的销售额",
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_an_order_the_plan_cannot_apply_is_asked(plan, question):
    assert shape(plan(question)) == "asked"
