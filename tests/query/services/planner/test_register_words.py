"""The war room's and the ranking desk's words, by what each stands for: a
site's main battlefield is that site, provisions and reinforcements the stock,
a battle the event it names, a brand's troops the brand, the spearhead the top
unit by the figure named; the exam's first place and the gold medal the top row,
the podium the top three, the sales champion the top sales person by the sales.
Whatever names no figure or no direction stays asked."""

import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)


# (borrowed, plain): planned alike.
TWINS = [
    # war room
    ("日本主战场上月销售额", "日本上月销售额"),
    ("上周英国主战场的毛利", "上周英国的毛利"),
    ("粮草：各仓库存还剩多少", "各仓库存还剩多少"),
    ("德国FBA仓前线粮草还有多少", "德国FBA仓库存还有多少"),
    ("美西仓的援军还有多少在路上", "美西仓的库存还有多少在路上"),
    ("在途援军按公司SKU看", "在途库存按公司SKU看"),
    ("黑五那一仗各国家销售额", "黑五各国家销售额"),
    ("双十一这场战役的订单量", "双十一的订单量"),
    ("上周广告费各平台花出去多少", "上周广告费各平台有多少"),
    ("本月打到现在的销量", "本月的销量"),
    ("上季度的总战果，订单量和销售额", "上季度订单量和销售额"),
    ("本月哪个部门是尖刀连，毛利最高", "本月哪个部门毛利最高"),
    ("星遥这支部队上周销售额", "星遥上周销售额"),
    # ranking desk
    ("上周毛利的状元是哪个品牌", "上周毛利排第一的是哪个品牌"),
    ("本月订单量的状元是哪个国家", "本月订单量最高的是哪个国家"),
    ("上月各渠道销量前三甲", "上月各渠道销量前三"),
    ("本月国家销售额排名，冠亚季军", "本月国家销售额前三"),
    ("今年开发中谁拿了金牌，看毛利", "今年开发谁排第一，看毛利"),
    ("上月销冠是谁", "上月哪个销售销售额最高"),
    ("本周德国站谁是销冠", "本周德国站哪个销售销售额最高"),
    ("上月各品牌毛利龙虎榜", "上月各品牌毛利排名"),
    ("近7天销量最高的是哪个渠道，给个冠军", "近7天销量最高的是哪个渠道"),
]

# Nothing the borrowed word stands for decides these: no site, no figure, no direction.
ASKED = [
    "主战场上月销售额",           # which market is the main one
    "哪个小组是尖刀连",           # top by which figure
    "上月谁拿金牌",               # gold among which field
    "上月哪个小组是学霸",         # no figure
    "这个月的MVP是谁",            # no figure
    # ACOS and CPC are better lower: the bottom of their list is the best or the worst
    "各广告活动上周ACOS倒数第一是哪个",
    "近30天CPC倒数前三的广告组",
    "上月ACOS 倒数第一的广告活动",
]


@pytest.mark.parametrize("borrowed,plain", TWINS, ids=[t[0] for t in TWINS])
def test_a_borrowed_word_is_planned_as_what_it_stands_for(borrowed, plain, flow):
    assert_planned_alike(flow, borrowed, plain)


@pytest.mark.parametrize("question", ASKED)
def test_what_the_borrowed_word_leaves_open_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"


def test_the_bottom_of_a_ratio_better_lower_is_not_ordered(flow):
    # 倒数 of a figure better higher is the worst, read as ever
    out = flow("上周毛利倒数第一的品牌")
    assert out["status"] == "planned"
    order = out["execution_ref"]["query_template"]["orderBy"]
    assert order == [{"field": "gross_profit", "desc": False}]
