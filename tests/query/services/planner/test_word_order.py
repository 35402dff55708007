"""Word orders of a topicalised question: a count asked before its time and
scope with the selling verb last (多少件 昨天 一共卖了), a time word right after
a grouping (库存 各仓 现在), and TikTok's store by its English name. Each is
planned as its plain twin; a count whose verb is no selling verb stays asked."""

import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)


# (word order, plain order): planned alike.
TWINS = [
    # the count before the time and scope, the selling verb last: the unit names the figure
    ("多少件 昨天 一共卖了", "昨天一共卖了多少件"),
    ("多少件上周英国站卖出去了", "上周英国站卖了多少件"),
    ("几件 近7天 亚马逊 出了", "近7天亚马逊卖了多少件"),
    ("多少pcs 本月 TikTok 卖掉了", "本月TikTok卖了多少件"),
    ("多少钱 上个月 德国 卖了", "上个月德国卖了多少钱"),
    ("多少金额 本月 沃尔玛 卖出了", "本月沃尔玛销售额"),
    ("几单 上周 美国站 卖了", "上周美国站订单量"),
    ("сколько штук 近7天 Temu 卖出去了", "近7天Temu卖了多少件"),
    # a time word ends the grouping before it, with or without blanks, short or full field word
    ("库存 各仓 现在", "各仓库 现在 库存"),
    ("库存各仓库当前", "各仓库当前库存"),
    ("可售库存 每个店铺 目前", "各渠道目前可售库存"),
    ("销量 各站 11月", "11月各国家销量"),
    ("订单量 各国 这周", "这周各国家订单量"),
    ("毛利 各组 本月", "本月各销售小组毛利"),
    ("销售额 各平台 Q3", "Q3各平台销售额"),
    ("各品牌 本月 销量", "本月各品牌销量"),
    ("每个渠道上周订单量", "上周各渠道订单量"),
    # TikTok's store in English: the platform
    ("How many pcs sold on TikTok shop in November?", "11月TikTok卖了多少件"),
    ("tiktok shop GMV last week", "上周TikTok销售额"),
    ("orders from TikTok Store yesterday", "昨天TikTok订单量"),
    ("TikTok-Shop 上个月销量", "上个月TikTok销量"),
    ("ttshop 上周订单量", "上周TikTok订单量"),
]

# A count whose verb is no selling verb, and a store of no platform, stay asked.
ASKED = [
    "多少件 昨天 退了",
    "多少钱 上个月 德国 花了",
    "多少件 昨天 发出了",
    "多少件 现在 可售",
]


@pytest.mark.parametrize("wording,plain", TWINS, ids=[t[0] for t in TWINS])
def test_a_word_order_is_planned_as_the_plain_one(wording, plain, flow):
    assert_planned_alike(flow, wording, plain)


@pytest.mark.parametrize("question", ASKED)
def test_a_count_of_another_verb_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
