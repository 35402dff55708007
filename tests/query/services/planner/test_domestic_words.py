"""The words a seller brings from the domestic marketplaces (宝贝, 商品, 坑产,
拍下, 出单的链接, 爆款 with a count), a vague time word beside an exact window,
campaigns and ad groups picked out by a word of their names (露营灯的几个活动),
and the haste and whole-business words around a clear question. Each is
planned as the question it asks; what no field holds (权重, 流量, 访客, 收藏加购,
直通车), a count of campaigns that is not the number found and a vague time
alone stay asked."""

import pytest

import journey_cases as jc
from heldout13_cases import ASC, DESC, IO, NOW, US, b, eq, isin, many, rk, s, t
from heldout_cases import ACOS
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (flow: the fixture)

DOM = "domestic"
WATER = ("SP-户外水壶-品牌", "SP-户外水壶-手动", "SP-户外水壶-自动")
STAND = ("SP-手机支架-品牌", "SP-手机支架-手动", "SP-手机支架-自动")
QUIET = ("SP-降噪耳机-品牌", "SP-降噪耳机-手动", "SP-降噪耳机-自动")
CHARGER_GROUPS = ("车载充电器-核心词", "车载充电器-竞品词", "车载充电器-长尾词")
AUTO = tuple(f"SP-{p}-自动" for p in ("户外水壶", "手机支架", "智能台灯", "空气净化器", "蓝牙耳机", "车载充电器", "降噪耳机", "露营灯"))


def not_in(field, *values):
    listed = ", ".join(f"'{v}'" for v in values)
    return f"{field} NOT IN ({listed})"


CASES = [
    # the item sold: the product field of the dataset that holds the figure
    C("近7天每个宝贝的销售额", DOM, IO, b("sell_sku", "price"), "近7天"),
    C("上月哪个商品毛利最高", DOM, IO, b("sell_sku", "gross_profit", order=DESC, limit=1), "上月"),
    C("上周各链接的广告花费", DOM, "A", b("asin", "ad_spend"), "上周"),
    C("每个宝贝现在的可售库存", DOM, "V", s("available_qty", "ed_sku"), NOW),
    # the money a listing takes
    C("上周坑产多少", DOM, IO, t("price"), "上周"),
    C("上个月各平台的坑产", DOM, IO, b("platform_name", "price"), "上月"),
    # a buyer's order: pieces or orders by the unit after it
    C("前天拍下了几件", DOM, IO, t("order_qty"), "前天"),
    C("上周美国站拍下多少单", DOM, IO, t("orders", US), "上周"),
    C("近30天各国家的拍下单数", DOM, IO, b("country_name", "orders"), "近30天"),
    C("本月下单件数多少", DOM, IO, t("order_qty"), "本月"),
    # the rows that had orders, before their field
    C("上月出单的宝贝按销售额排", DOM, IO, b("sell_sku", "price", order=DESC), "上月"),
    C("近14天有出单的品牌订单量从低到高", DOM, IO, b("brand_name", "orders", order=ASC), "近14天"),
    # best sellers with a count: the items, by pieces unless a figure is named
    C("近7天爆品前3", DOM, IO, b("sell_sku", "order_qty", order=DESC, limit=3), "近7天"),
    C("上周热销款前5，按订单量", DOM, IO, b("sell_sku", "orders", order=DESC, limit=5), "上周"),
    C("上月销售额前10的畅销款", DOM, IO, b("sell_sku", "price", order=DESC, limit=10), "上月"),
    C("上周爆款有哪些，销量前3的国家", DOM, IO, b("country_name", "order_qty", order=DESC, limit=3), "上周"),
    # no field holds these; a best seller with no count, a payment by a buyer's verb
    C("店铺权重上周多少", DOM),
    C("上月直通车花费", DOM),
    C("上周的访客数", DOM),
    C("近7天的收藏加购", DOM),
    C("近30天宝贝的流量", DOM),
    C("本月的爆品", DOM),
    C("近7天各品牌的爆款前3", DOM),  # the top three within each brand
    C("昨天拍下了多少钱", DOM),
    # a vague time word beside an exact window is that window; alone it is asked
    C("最近卖得咋样，近7天销售额", "vague", IO, t("price"), "近7天"),
    C("近期各国家毛利，就看上个月", "vague", IO, b("country_name", "gross_profit"), "上月"),
    C("这段时间订单量多少，上周的", "vague", IO, t("orders"), "上周"),
    C("最近的订单量", "vague"),
    C("近期各品牌销量", "vague"),
    # campaigns and ad groups picked out by a word of their names
    C("户外水壶相关的活动上周花费", "named", "A", t("ad_spend", isin("campaign_name", *WATER)), "上周"),
    C("手机支架的几个活动近7天点击量分别多少", "named", "A", b("campaign_name", "clicks", isin("campaign_name", *STAND)), "近7天"),
    C("除了降噪耳机的活动，上月各活动ACOS", "named", "A", rk(ACOS, "campaign_name", not_in("campaign_name", *QUIET)), "上月"),
    C("车载充电器的广告组上周曝光", "named", "A", t("impressions", isin("ad_group_name", *CHARGER_GROUPS)), "上周"),
    C("自动的那些活动上月一共花了多少", "named", "A", t("ad_spend", isin("campaign_name", *AUTO)), "上月"),
    C("手机支架的五个活动上周花费", "named"),  # three hold the word: which five?
    C("耳机的活动上周花费", "named"),  # no campaign's name has 耳机 as a part of its own
    # haste, the whole business, the stock available in English
    C("上周毛利是多少 快", "around", IO, t("gross_profit"), "上周"),
    C("快快，昨天毛利", "around", IO, t("gross_profit"), "昨天"),
    C("全公司上月毛利", "around", IO, t("gross_profit"), "上月"),
    C("stock available by warehouse now", "around", "V", s("available_qty", "warehouse_name"), NOW),
    C("上周订单量和销量各多少", "around", IO, many(("orders", "order_qty")), "上周"),
    C("哪个渠道卖得快", "around"),  # how fast it sells: no figure says
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("question,notes", [
    ("上周哪个宝贝销量最高", ["「宝贝」按「渠道SKU」"]),
    ("露营灯的几个活动上月花了多少", ["名称含「露营灯」", "「SP-露营灯-品牌」、「SP-露营灯-手动」、「SP-露营灯-自动」"]),
])
def test_how_a_word_was_read_is_disclosed(question, notes, flow):
    out = flow(question)
    assert out["status"] == "planned"
    said = " ".join(out["answer_contract"]["required_disclosures_zh"])
    for note in notes:
        assert note in said


def test_each_after_two_currencies_is_both(flow):
    out = flow("上个月销售额用美元和欧元各给一个数")
    assert out["status"] == "planned"
    assert out["requested_global_currencies"] == ["USD", "EUR"]
