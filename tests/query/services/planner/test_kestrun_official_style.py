"""Requests in official style: the heads that open a request (烦请, 兹需,
现申请调取), the formulas that close one (特此, 为盼, 此致敬礼), the
classical 之 where 的 stands, 明细 after a grouping and a rank's seat (居前三)
plan as the plain question does; content put after an official head is
still asked about."""
import pytest

from test_language_rows import shape  # noqa: F401

# (the official wording, the plain question it means)
SAME = [
    # heads, with the verb they govern
    ("敬请统计上周各国家的销售额", "上周各国家的销售额"),
    ("恳请提供昨天美国的销量", "昨天美国的销量"),
    ("兹需近7天的订单量", "近7天的订单量"),
    ("现申请调取上个月的毛利", "上个月的毛利"),
    ("请予汇总上周各平台的订单量", "上周各平台的订单量"),
    ("谨请贵方协助统计上个月的销量", "上个月的销量"),
    ("务请尽快提供昨天的销售额", "昨天的销售额"),
    ("上周各品牌的毛利，烦请予以统计", "上周各品牌的毛利"),
    ("烦劳提供上周各国家的销量，望尽快回复", "上周各国家的销量"),
    # closings, wherever they stand
    ("上周各国家的销售额，特此申请", "上周各国家的销售额"),
    ("请予提供昨天美国的销量为盼", "昨天美国的销量"),
    ("上个月的毛利，是荷", "上个月的毛利"),
    ("近7天的订单量，此致敬礼", "近7天的订单量"),
    ("上周各平台的销量，谢谢配合", "上周各平台的销量"),
    ("特此说明：上个月的广告费", "上个月的广告费"),
    ("上周各渠道的销售额如下所示", "上周各渠道的销售额"),
    # the classical 之 for 的, after a grouping, a value and an exclusion
    ("上周各国家之销售额", "上周各国家的销售额"),
    ("昨天美国之销量", "昨天美国的销量"),
    ("上个月各品牌之毛利", "上个月各品牌的毛利"),
    ("近7天TikTok之订单量", "近7天TikTok的订单量"),
    ("上周除日本外之销售额", "上周除日本外的销售额"),
    ("上个月除Temu外之订单量", "上个月除了Temu之外的订单量"),
    # 明细 after the grouping it lists
    ("上周各国家销售额明细", "上周各国家的销售额"),
    ("上个月各平台毛利明细汇总", "上个月各平台的毛利"),
    ("昨天各品牌的销量明细", "昨天各品牌的销量"),
    ("近7天各渠道订单量明细数据", "近7天各渠道的订单量"),
    ("上周各部门广告费明细表", "上周各部门的广告费"),
    # a rank's seat
    ("上周销售额居前三位之国家", "上周销售额前三的国家"),
    ("上个月销量位居前五的品牌", "上个月销量前五的品牌"),
    # exclusions in official style keep their meaning
    ("烦请统计上周除美国外之销量", "上周除了美国之外的销量"),
    ("兹需上个月不含TikTok之订单量", "上个月不含TikTok的订单量"),
    ("请予剔除日本后统计上周销售额", "剔除日本后上周的销售额"),
]


@pytest.mark.parametrize("official,plain", SAME)
def test_official_wording_plans_as_the_plain_question(shape, official, plain):
    assert shape(plain)[0] == "planned", plain
    assert shape(official) == shape(plain), official


# Content after an official head or before 之 is still asked about: a metric,
# a value or a field the catalogue has not, and 明细 with no grouping to list.
ASKED = [
    "烦请统计上周净利润",
    "兹需上周火星之销售额",
    "烦请统计上个月各区域经理之销量",
    "请予提供上周退货率",
    "现申请调取上周销售额明细",
]


@pytest.mark.parametrize("question", ASKED)
def test_content_after_an_official_head_is_still_asked(shape, question):
    assert shape(question)[0] != "planned", question
