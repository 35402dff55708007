"""Nouns borrowed from another walk of life that stand for a figure, a value
or a frame (渔获, 火候, 大本营, 美国这个鱼塘, 体温就是毛利率): read from the
reviewed list of figure nouns (scripts/figure_nouns.txt) in the slots a
common word is read in, after a value and 这/那 and a measure word, as an
epithet before a value, and in a gloss that says what the noun means. A noun
of goods, a customer, a business concept the catalogue lacks or an unknown
value in the same slots stays asked."""

import pathlib

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by
from test_kestrun_seller_phrasings import assert_planned_alike, flow, on, top  # noqa: F401 (flow: the fixture)

NOUNS = pathlib.Path(__file__).resolve().parents[4] / "scripts/figure_nouns.txt"

CASES = [
    # a value restated by 这/那, a measure word and the noun
    C("美国这个星系上月广告费", "n", "IO", on("SELECT SUM(advertising_fee) AS advertising_fee FROM {t} WHERE {d} AND {w}",
                                         "country_name = '美国'"), "上月"),
    C("德国这艘船上月销量", "n", "IO", on(S_QTY, "country_name = '德国'"), "上月"),
    C("英国这条跑道上周订单量", "n", "IO", on(S_ORDERS, "country_name = '英国'"), "上周"),
    # an epithet before the value
    C("船长德国上月销售额", "n", "IO", on(S_PRICE, "country_name = '德国'"), "上月"),
    C("学霸日本上月毛利", "n", "IO", on(S_PROFIT, "country_name = '日本'"), "上月"),
    C("门派星遥上周毛利", "n", "IO", on(S_PROFIT, "brand_name = '星遥'"), "上周"),
    # a figure noun in the slot of a metric, a ranking or a frame
    C("上月美国的渔获销售额", "n", "IO", on(S_PRICE, "country_name = '美国'"), "上月"),
    C("近7天哪个国家配速最快，按订单量", "n", "IO", top("country_name", "orders", "DESC"), "近7天"),
    C("棋局：上周各品牌毛利", "n", "IO", by("brand_name", "gross_profit"), "上周"),
    C("冲顶：本月各平台毛利", "n", "IO", by("platform_name", "gross_profit"), "本月"),
    C("长势如何，上周各渠道销售额", "n", "IO", by("channel_name"), "上周"),
    # a gloss that says what the noun is
    C("血压就看广告费，上周各国家广告费", "n", "IO", by("country_name", "advertising_fee"), "上周"),
    C("上周每个品牌的战果，就是订单量", "n", "IO", by("brand_name", "orders"), "上周"),
    # goods, customers, concepts the catalogue lacks and unknown values, in the same slots
    C("美国这款耳机上月销量", "n"),
    C("美国这批帐篷上月销量", "n"),
    C("美国这种鱼竿上月销量", "n"),
    C("美国这台电脑上月销量", "n"),
    # 根, 台 and 口 count goods as often as a figure's noun: the rod, the car, the pot sold
    C("Temu这根竿上月销量", "n"),
    C("英国那口锅近30天毛利", "n"),
    C("美国这台车近30天销量", "n"),
    C("美国这个鱼塘的耳机上月销量", "n"),
    C("大本营美国的耳机，上月销量", "n"),
    C("冲顶那批货上月销量", "n"),
    C("耳机，上月销量", "n"),
    C("上个月的耳机，销量多少", "n"),
    C("耳机的渔获销售额", "n"),
    C("牙刷就是销量最好的吗", "n"),
    # goods glossed as a figure say which goods it counts
    C("耳机就是销售额，上月美国多少", "n"),
    C("耳机的数量就是销量，上月多少", "n"),
    C("渔获就是销量吗", "n"),
    C("新客户就是销售额，上月多少", "n"),
    C("老客户就看销售额，上月多少", "n"),
    C("新客户的渔获，上月销售额", "n"),
    C("退货就是销量，上月多少", "n"),
    C("差评就是销量，上周多少", "n"),
    C("退货率就看毛利率，上月各品牌", "n"),
    C("火星美国上月销售额", "n"),
    C("大本营火星上月销售额", "n"),
    C("还在冲顶的SKU，销量前五", "n"),
    C("热身服：上月销量", "n"),
    # a noun of a role or a place alone may pick a row out: asked
    C("上个月的冠军，销量多少", "n"),
    C("鱼塘，上月销量", "n"),
    C("上个月的大本营，销售额多少", "n"),
    C("船长是哪个品牌，上月销量最高", "n"),
]

globals().update(jc.answer_checks(CASES))

# (figurative, plain): planned alike, in registers of their own.
TWINS = [
    ("手气怎么样，上月美国销售额", "上月美国销售额"),                    # poker
    ("主角Aurora上周销量", "Aurora上周销量"),                             # theatre
    ("旋律：近30天各国家销量", "近30天各国家销量"),                       # music
    ("德国这个景点近7天订单量", "德国近7天订单量"),                       # travel
    ("战况：上月各部门销售额", "上月各部门销售额"),                       # war
    ("领头羊美国上月订单量", "美国上月订单量"),                           # the zoo
    ("老二TikTok近7天销售额", "TikTok近7天销售额"),                       # family
    ("火候怎么样，昨天各平台销量", "昨天各平台销量"),                     # the kitchen
    ("近30天哪个品牌战斗力最强，按毛利", "近30天哪个品牌毛利最高"),       # games
    ("体温就是毛利率，上月各国家毛利率", "上月各国家毛利率"),             # the body
    ("水位指的是可售库存，各仓现在多少", "各仓现在可售库存多少"),         # water
    ("卧推的重量就是销量，上周各国家多少", "上周各国家销量"),             # the gym
    ("家底：现在各仓可售库存", "现在各仓可售库存"),                       # the home
    ("上周美国的战果有多少单", "上周美国订单量"),                         # war
    ("上个月的收成是多少销售额", "上个月的销售额"),                       # harvest
]


@pytest.mark.parametrize("wording,plain", TWINS, ids=[t[0] for t in TWINS])
def test_a_figure_noun_is_planned_as_the_plain_words(wording, plain, flow):
    assert_planned_alike(flow, wording, plain)


def listed():
    figures, roles = [], []
    for line in NOUNS.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            (roles if line.startswith("=") else figures).append(line.lstrip("="))
    return figures, roles


FIGURES, ROLES = listed()
# A sample across the domains, taken by position so that it moves with the list.
SAMPLE_FIGURES = FIGURES[::23]
SAMPLE_ROLES = ROLES[::17]
GOODS = ["耳机", "数据线", "手机壳", "帐篷", "鱼竿", "哑铃"]

# (slot, plain): the slot a noun of the list stands in over a clear question.
FRAME = ("{}：上月各平台销售额", "上月各平台销售额")
RESTATED = ("美国这个{}上月销售额", "美国上月销售额")
EPITHET = ("{}美国上月销售额", "美国上月销售额")


@pytest.mark.parametrize("noun", SAMPLE_FIGURES)
def test_a_listed_figure_noun_frames_a_clear_question(noun, flow):
    assert_planned_alike(flow, FRAME[0].format(noun), FRAME[1])


@pytest.mark.parametrize("noun", SAMPLE_ROLES + SAMPLE_FIGURES[::2])
@pytest.mark.parametrize("slot", [RESTATED, EPITHET], ids=["restated", "epithet"])
def test_a_listed_noun_restates_the_value_it_stands_beside(noun, slot, flow):
    assert_planned_alike(flow, slot[0].format(noun), slot[1])


@pytest.mark.parametrize("noun", GOODS)
@pytest.mark.parametrize("slot", [FRAME, RESTATED, EPITHET], ids=["frame", "restated", "epithet"])
def test_goods_in_the_same_slots_stay_asked(noun, slot, flow):
    assert flow(slot[0].format(noun))["status"] == "clarify_required"


def test_the_reading_is_disclosed(flow):
    notes = " ".join(flow("大本营美国上月销售额")["answer_contract"]["required_disclosures_zh"])
    assert "大本营" in notes and "美国" in notes
