"""Words that shape the answer, read by their class: a yes-or-no question
over a figure and a comment after it only show the figure; a bare adjective
after 哪/谁 ranks (one row, or a row each of the things named side by side,
in the adjective's order); speed words take their direction from the
metric (slow turnover is many days); the rows taken are read from their
words (排第一, 只要第一名, 头部3个, 尾部5个). An adjective with nothing to
attach to, or a condition on a figure, is still asked about. A verb, 的 and
the noun of what it counts before an order word (广告花的钱最多) is the
metric it counts."""
import pytest

from test_kestrun_language_classes import plan, shape as plan_shape  # noqa: F401  (plan: the fixture)


def shape(contract):
    """The plan's metrics, groupings, filters, order and limit, or "asked"."""
    full = plan_shape(contract)
    return "asked" if full[0] == "asked" else full[1:6]


# (clear question, the same question asked yes-or-no or with a comment on the figure)
SAME_PLAN = [
    ("上周的销量", "上周的销量大不大"),
    ("上周的销量", "上周的销量多不多啊"),
    ("本月毛利", "本月毛利好不好"),
    ("上周毛利率", "上周毛利率正不正常"),
    ("上个月的订单量跟上上个月比", "上个月的订单量跟上上个月比涨没涨"),
    ("上个月的订单量跟上上个月比", "上个月的订单量跟上上个月比涨了没有"),
    ("上周的销售额", "上周的销售额是不是很多"),
    ("上周的销售额", "上周的销售额是不是太少了"),
    ("上周的广告费", "上周的广告费算不算高"),
    ("近7天的毛利", "近7天的毛利，挺高的吧"),
    ("近7天的毛利", "近7天的毛利，贼少吧"),
    ("近7天的毛利", "近7天的毛利，是不是有点低"),
]


@pytest.mark.parametrize("clear,asked", SAME_PLAN)
def test_a_yes_or_no_over_a_figure_shows_the_figure(plan, clear, asked):
    assert shape(plan(clear)) != "asked"
    assert shape(plan(asked)) == shape(plan(clear))


US_JP = ("country_name", "in", "['日本', '美国']")

# A bare adjective after 哪/谁 (with or without a word of degree) ranks by the
# metric: one row, unless a comparative weighs them all or the question names
# the ones it weighs (a row each, in the adjective's order).
RANKED = [
    ("上个月哪个国家毛利高", (["gross_profit"], ["country_name"], [], [("gross_profit", True)], 1)),
    ("上个月哪个品牌的销售额特别低", (["price"], ["brand_name"], [], [("price", False)], 1)),
    ("本月哪个渠道订单量贼多", (["orders"], ["channel_name"], [], [("orders", True)], 1)),
    ("上周哪个部门毛利比较高", (["gross_profit"], ["dept_name"], [], [("gross_profit", True)], None)),
    ("上个月哪些品牌毛利低", (["gross_profit"], ["brand_name"], [], [("gross_profit", False)], None)),
    ("上个月美国和日本的毛利，哪个高", (["gross_profit"], ["country_name"], [US_JP], [("gross_profit", True)], None)),
    ("上个月美国和日本的毛利，哪个低", (["gross_profit"], ["country_name"], [US_JP], [("gross_profit", False)], None)),
    ("上周Walmart和Temu的订单量哪一个多",
     (["orders"], ["platform_name"], [("platform_name", "in", "['Temu', 'Walmart']")], [("orders", True)], None)),
    ("上个月北岸和星遥哪个品牌销售额高",
     (["price"], ["brand_name"], [("brand_name", "in", "['北岸', '星遥']")], [("price", True)], None)),
    ("上个月一部和二部谁的毛利更高",
     (["gross_profit"], ["dept_name"], [("dept_name", "in", "['一部', '二部']")], [("gross_profit", True)], None)),
    ("近30天TikTok和Temu谁的订单量少",
     (["orders"], ["platform_name"], [("platform_name", "in", "['Temu', 'TikTok']")], [("orders", False)], None)),
    # a superlative after 哪个 ranks what it names within the values kept; 多少 is no adjective
    ("美国和日本上个月哪个品牌毛利最高", (["gross_profit"], ["brand_name"], [US_JP], [("gross_profit", True)], 1)),
    ("上个月哪个品牌销量多少", (["order_qty"], ["brand_name"], [], [], None)),
    # speed: turnover is days, so slow is many days; selling fast is many pieces
    ("现在哪个仓库周转最快", (["turnover_days"], ["warehouse_name"], [], [("turnover_days", False)], 1)),
    ("现在哪个仓库周转天数最慢", (["turnover_days"], ["warehouse_name"], [], [("turnover_days", True)], 1)),
    ("现在哪个仓库周转比较快", (["turnover_days"], ["warehouse_name"], [], [("turnover_days", False)], None)),
    ("上个月哪个渠道卖得快", (["order_qty"], ["channel_name"], [], [("order_qty", True)], 1)),
    ("上个月哪个渠道卖得慢", (["order_qty"], ["channel_name"], [], [("order_qty", False)], 1)),
    # a verb, 的 and the noun of what it counts, before the word that ranks by it
    ("上个月广告花的钱最多的3个渠道", (["advertising_fee"], ["channel_name"], [], [("advertising_fee", True)], 3)),
    ("上个月各渠道广告花的钱最多的是哪个", (["advertising_fee"], ["channel_name"], [], [("advertising_fee", True)], 1)),
    ("上个月卖的件数最多的品牌", (["order_qty"], ["brand_name"], [], [("order_qty", True)], 1)),
    ("上个月出的单最多的渠道", (["orders"], ["channel_name"], [], [("orders", True)], 1)),
    ("上周接的订单最少的国家", (["orders"], ["country_name"], [], [("orders", False)], 1)),
    # the rows taken, by their words
    ("上个月各品牌的销量，排第一的是哪个", (["order_qty"], ["brand_name"], [], [("order_qty", True)], 1)),
    ("上个月各国家毛利，只要第一名", (["gross_profit"], ["country_name"], [], [("gross_profit", True)], 1)),
    ("上个月各品牌销售额，只要前三", (["price"], ["brand_name"], [], [("price", True)], 3)),
    ("上个月销售额排名第一的渠道", (["price"], ["channel_name"], [], [("price", True)], 1)),
    ("上个月订单量冠军渠道", (["orders"], ["channel_name"], [], [("orders", True)], 1)),
    ("上个月毛利top1的品牌", (["gross_profit"], ["brand_name"], [], [("gross_profit", True)], 1)),
    ("上个月销售额头部3个渠道", (["price"], ["channel_name"], [], [("price", True)], 3)),
    ("上个月销量尾部5个品牌", (["order_qty"], ["brand_name"], [], [("order_qty", False)], 5)),
    ("上个月销量尾部的3个渠道", (["order_qty"], ["channel_name"], [], [("order_qty", False)], 3)),
    ("上个月头部品牌的销量从高到低", (["order_qty"], ["brand_name"], [], [("order_qty", True)], None)),
    ("上个月尾部渠道的毛利，从低到高", (["gross_profit"], ["channel_name"], [], [("gross_profit", False)], None)),
]


@pytest.mark.parametrize("question,expected", RANKED)
def test_rank_words_read_by_class(plan, question, expected):
    assert shape(plan(question)) == expected


# Still asked: an adjective with no figure to judge, a condition on a figure
# (no template holds one).
STILL_ASKED = [
    "上周高不高",
    "毛利很高的品牌上个月的销量",
    "上个月的销量很高的国家",
    "上个月哪个品牌的毛利不高",
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_words_with_nothing_to_attach_to_are_asked(plan, question):
    assert shape(plan(question)) == "asked"
