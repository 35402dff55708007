"""The factory owner's, the live seller's and the investor's words for the
catalogue's figures and fields (出货, 货款, 压货, 投流, 款, 每家店): each
wording is planned as its plain twin; a ratio or a figure no field holds
stays asked."""
import pytest

from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401  (flow is a fixture)

TWINS = [
    # 货款 / 带货额: the sales amount
    ("上周的货款多少", "上周的销售额多少"),
    ("本月各平台货款", "本月各平台销售额"),
    ("近7天美国的货款", "近7天美国的销售额"),
    ("上个月每个品牌的货款金额", "上个月各品牌的销售额"),
    ("昨天TikTok带货额", "昨天TikTok销售额"),
    ("本周各渠道带货金额", "本周各渠道销售额"),
    # 出货 / 走货: pieces sold
    ("上周出货多少", "上周销量多少"),
    ("本月各国家走货", "本月各国家销量"),
    ("昨天TikTok出了多少货", "昨天TikTok销量"),
    ("上个月各品牌走了多少货", "上个月各品牌销量"),
    ("近7天走货最多的平台", "近7天销量最高的平台"),
    ("上周出货最少的渠道", "上周销量最低的渠道"),
    ("本月美国卖出去的个数", "本月美国销量"),
    ("上个月各平台卖出去个数", "上个月各平台销量"),
    # 多少人下单: the orders
    ("昨天多少人下单", "昨天订单量"),
    ("上周美国有多少人下单", "上周美国订单量"),
    ("本月各平台几个人下单", "本月各平台订单量"),
    ("近7天Temu多少人下了单", "近7天Temu订单量"),
    ("上个月每个品牌多少人下单", "上个月各品牌订单量"),
    # 投流 / 打广告的钱: the ad spend
    ("近7天投流多少", "近7天花费多少"),
    ("上个月各平台投流费", "上个月各平台花费"),
    ("本周美国的投流花费", "本周美国的花费"),
    ("上周打广告的钱", "上周花费"),
    ("昨天各广告活动投广告花的钱", "昨天各广告活动花费"),
    ("打广告上周花了多少钱", "上周花费多少"),
    ("本月美国打广告花了多少", "本月美国花费多少"),
    ("上个月花钱投广告花了多少", "上个月花费多少"),
    ("近7天各广告活动投广告多少钱", "近7天各广告活动花费多少"),
    # 广告带来的订单: the ad orders
    ("上周广告带来的订单", "上周广告订单"),
    ("昨天各广告活动广告带来的单", "昨天各广告活动广告订单"),
    ("本月广告出的单有多少", "本月广告订单有多少"),
    ("近7天每个广告活动广告带来的单子", "近7天各广告活动广告订单"),
    ("上个月广告来的单", "上个月广告订单"),
    # 压货: the stock
    ("现在压着的货有多少", "现在库存有多少"),
    ("各仓库压着的货", "各仓库库存"),
    ("美国压了多少货", "美国库存"),
    ("日本压的货还有多少", "日本库存还有多少"),
    ("各仓库压着多少货", "各仓库库存量多少"),
    # 可以卖的库存 / 路上的货: available and in-transit stock
    ("各仓库现在可以卖的库存", "各仓库现在可售库存"),
    ("美国可以卖的货有多少", "美国可售库存有多少"),
    ("英国可卖的库存", "英国可售库存"),
    ("路上的货现在多少", "在途库存现在多少"),
    ("各仓库路上的库存", "各仓库在途库存"),
    ("日本还在路上的货", "日本在途库存"),
    # 款 / 款式: the SKU
    ("上个月每个款的销量", "上个月各SKU的销量"),
    ("本周各款式销售额", "本周各SKU销售额"),
    ("近7天哪个款销售额最高", "近7天哪个SKU销售额最高"),
    ("昨天按款式看订单量", "昨天按SKU看订单量"),
    ("上周哪个款毛利最高", "上周哪个SKU毛利最高"),
    # 每家店: each channel
    ("上个月每家店的销售额", "上个月各渠道的销售额"),
    ("本周哪家店订单量最多", "本周哪个渠道订单量最多"),
    ("昨天每家店铺的销量", "昨天各渠道的销量"),
    ("近7天各家店毛利", "近7天各渠道毛利"),
    ("上周美国每家店广告费", "上周美国各渠道广告费"),
]

# No field holds these: the share, the views of a stream, a conversion rate.
ASKED = [
    "上个月各平台出货占比",
    "昨天直播场观多少",
    "上周投流的转化率",
    "各款的退款率",
    "本月货款的回款周期",
]


@pytest.mark.parametrize("wording,twin", TWINS, ids=[t[0] for t in TWINS])
def test_wording_is_planned_as_its_plain_twin(wording, twin, flow):
    assert_planned_alike(flow, wording, twin)


@pytest.mark.parametrize("question", ASKED)
def test_what_no_field_holds_stays_asked(question, flow):
    assert flow(question)["status"] == "clarify_required"
