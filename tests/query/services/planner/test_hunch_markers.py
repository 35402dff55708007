"""A hunch stated before the request that checks it, by class: feeling, guessing,
suspecting and remembering (总觉得, 隐约觉得, 直觉告诉我, 印象中, 好像, 怀疑, 寻思) and a
rhetorical 是不是…？. What the hunch claims (掉了, 少了, 压太多了, 花超了, 偏高, 比上周多) is no
condition: the request decides the query. A value named only inside a claimed ranking is
no filter when the request asks for every one of the ranked nouns, even when nothing
before it is read as a marker; a comparison against another value stays asked."""

import pytest

import journey_cases as jc  # noqa: F401
from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)


# (hunch and request, the request alone): planned alike.
TWINS = [
    # a feeling or suspicion, the claim a direction
    ("总觉得英国站上周销售额掉了，上周英国站销售额多少", "上周英国站销售额多少"),
    ("隐约觉得TikTok近7天单量少了，近7天TikTok每天订单量", "近7天TikTok每天订单量"),
    ("好像英国站上月毛利偏低，上月英国站毛利给我", "上月英国站毛利给我"),
    ("我寻思十二部上个月广告费超支了，上月十二部广告费多少", "上月十二部广告费多少"),
    ("怀疑美西仓可售库存压太多了，现在美西仓可售库存多少", "现在美西仓可售库存多少"),
    ("印象中日本站近30天ACOS很高，近30天日本站ACOS", "近30天日本站ACOS"),
    # against another period
    ("感觉美国本月毛利比上个月少了，本月美国毛利多少", "本月美国毛利多少"),
    ("我估计TK这周单量比上周差，这周TK单量", "这周TK单量"),
    # a rhetorical question the request restates
    ("是不是日本站的ACOS偏高？近30天日本站ACOS多少", "近30天日本站ACOS多少"),
    # a claimed ranking before a request for every ranked noun, marked or not
    ("直觉告诉我Nova是上月卖得最好的品牌，各品牌销售额排一下", "上月各品牌销售额排一下"),
    ("我记得TK是上周卖得最多的平台，各平台上周销量排一下", "上周各平台销量排一下"),
    ("Nova是上月毛利最高的品牌吧，按品牌列一下上月毛利", "按品牌列一下上月毛利"),
    ("Aurora是上月卖得最好的品牌，各品牌销售额排一下", "上月各品牌销售额排一下"),
    # what stands before an unmarked ranking's value is still read
    ("德国Aurora是上月卖得最好的品牌，各品牌销售额排一下", "上月德国各品牌销售额排一下"),
]


@pytest.mark.parametrize("hunch,plain", TWINS, ids=[t[0] for t in TWINS])
def test_the_request_decides_the_query(hunch, plain, flow):
    assert_planned_alike(flow, hunch, plain)


# Still asked: a comparison with another value whose rows the request does not ask
# (the other side may be content), a words nobody reads before an unmarked ranking, a hunch
# with no request beside it.
ASKED = [
    "我觉得亚马逊比沃尔玛卖得好，上个月各渠道销售额",
    "我有种预感Aurora是上月卖得最好的品牌，各品牌销售额排一下",
    "我猜是某个SKU拖了后腿",
]


@pytest.mark.parametrize("question", ASKED)
def test_a_claim_not_marked_off_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
