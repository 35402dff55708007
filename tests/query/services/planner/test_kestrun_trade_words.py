"""Sellers' trade words and English words inside a Chinese question: each
wording must be planned as its plain Chinese twin; what the words do not
settle stays asked."""
import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401  (flow is a fixture)

# (wording, its plain twin): planned alike.
TWINS = [
    # request verbs of the trade, before, after or inside the question
    ("盘一下上个月各品牌的销售额", "上个月各品牌的销售额"),
    ("帮我盘盘本周各国家订单量", "本周各国家订单量"),
    ("近7天各渠道销量盘下", "近7天各渠道销量"),
    ("盘一盘昨天的毛利", "昨天的毛利"),
    ("拉个数，近30天各平台广告费", "近30天各平台广告费"),
    ("出个数：上周销售额", "上周销售额"),
    ("拉下数据 本月各销售小组毛利", "本月各销售小组毛利"),
    ("上周各平台毛利，整个数给我", "上周各平台毛利"),
    ("给个数：昨天订单量", "昨天订单量"),
    # 大盘: the whole business, grouped where a field follows
    ("大盘昨天订单量多少", "昨天订单量多少"),
    ("本周大盘销量", "本周销量"),
    ("上个月大盘各国家的毛利", "上个月各国家的毛利"),
    ("近7天的大盘销售额", "近7天的销售额"),
    ("上个月盘子多大", "上个月销售额"),
    ("上周各国家的盘子有多大", "上周各国家的销售额"),
    # the top ones, with the order given or by pieces sold
    ("上个月爆款有哪些，销量前10的品牌", "上个月销量前10的品牌"),
    ("上个月爆款，销量前10的品牌", "上个月销量前10的品牌"),
    ("头部渠道SKU上周销售额从高到低", "上周各渠道SKU销售额从高到低"),
    ("上周各国家销量，动销最差的是哪个", "上周销量最低的国家"),
    ("近7天走量最大的平台", "近7天销量最高的平台"),
    ("上个月卖爆的品牌", "上个月销量最高的品牌"),
    ("上周各平台出单多少", "上周各平台订单量"),
    # each / every of an English field
    ("上周 每个 brand 的毛利", "上周各品牌的毛利"),
    ("昨天各个 channel 销售额", "昨天各渠道销售额"),
    ("每一个 platform 近7天订单量", "近7天各平台订单量"),
    ("本月每个 country 的销量", "本月各国家的销量"),
    ("上个月每 team 的 revenue", "上个月各销售小组的销售额"),
    # an English selling verb with a Chinese amount
    ("上周 Temu sell 了多少件", "上周Temu卖了多少件"),
    ("昨天 sold 几多 units", "昨天卖了多少件"),
    ("星遥 上个月 sell 几件", "星遥上个月卖了几件"),
    # leaving a value out by an English verb
    ("近7天 不要 count 沃尔玛，订单量几多", "近7天不算沃尔玛，订单量多少"),
    ("上个月 别 count 美国，各品牌毛利", "上个月不算美国，各品牌毛利"),
    ("上个月 don't include TikTok 的销售额", "上个月不算TikTok的销售额"),
    ("上周订单量，don't count Temu and TikTok", "上周订单量，不算Temu和TikTok"),
    ("上周订单量 不要 count Temu and TikTok", "上周订单量，不算Temu和TikTok"),
    # this / last of an English period, and English nouns after 的
    ("这个 month 各平台 revenue", "本月各平台销售额"),
    ("这个 week 的 orders", "本周订单量"),
    ("上个 month 的 profit", "上个月的毛利"),
    ("这个 quarter 每个 department 的 sales", "本季度各部门销售额"),
    ("上个月 的 revenue 多少", "上个月销售额多少"),
    ("上周 的 profit by country", "上周各国家毛利"),
    # a compare verb
    ("Temu 同 Walmart 上周 orders 比较下", "Temu和沃尔玛上周订单量对比"),
    ("compare 下 美国 同 英国 上个月 sales", "美国和英国上个月销售额对比"),
]

# Still asked: no field for the best sellers, 动销 as a condition on an
# aggregate, an unknown English field, a ratio.
ASKED = [
    "本月爆款",
    "上个月动销的SKU有多少",
    "每个 flibber 上个月销售额",
    "上个月 sell 了多少 ROAS",
]


@pytest.mark.parametrize("wording,twin", TWINS, ids=[t[0] for t in TWINS])
def test_wording_is_planned_as_its_plain_twin(wording, twin, flow):
    assert_planned_alike(flow, wording, twin)


@pytest.mark.parametrize("question", ASKED)
def test_what_the_words_do_not_settle_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
