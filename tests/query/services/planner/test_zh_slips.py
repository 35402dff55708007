"""Chinese slips as sellers type them: a catalogue value slipped on a
character that is also a word of the language (德过上周, 英过上个月), a question
word whose last character slipped to one of the same or a near sound (卖了多杀,
哪各品牌), a slip of 每天 and its kin (每填), and 销售 said alone for the sales
amount (各国上月销售). A slip is planned as its written-out twin and disclosed;
a slipped form that is a word of its own, a value the catalogue lacks and 销售
naming the sales person stay as they are."""

import pytest

import journey_cases as jc
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by
from test_kestrun_seller_phrasings import assert_planned_alike, flow, on  # noqa: F401 (flow: the fixture)


CASES = [
    # a value slipped where the slipped character is a word of the language (过, 要, 那)
    C("德过上周单量", "z", "IO", on(S_ORDERS, "country_name = '德国'"), "上周"),
    C("英过上个月的毛利", "z", "IO", on(S_PROFIT, "country_name = '英国'"), "上月"),
    C("美过昨天销售额", "z", "IO", on(S_PRICE, "country_name = '美国'"), "昨天"),
    C("星要上周销量", "z", "IO", on(S_QTY, "brand_name = '星遥'"), "上周"),
    C("李那上月的销量", "z", "O", on(S_QTY, "team_username = '李娜'"), "上月"),
    # a question word's last character slipped; 卖了多少 alone is the quantity
    C("德国上周卖了多杀", "z", "IO", on(S_QTY, "country_name = '德国'"), "上周"),
    C("美国上个月卖了多烧件", "z", "IO", on(S_QTY, "country_name = '美国'"), "上月"),
    C("日本上周卖了多沙钱", "z", "IO", on(S_PRICE, "country_name = '日本'"), "上周"),
    C("哪各品牌上月销售额最高", "z", "IO",
      by("brand_name", "price", order=" ORDER BY 2 DESC", limit=" LIMIT 1"), "上月"),
    # 销售 alone at the end, before a comma or before how much / how it went: the amount
    C("各国上月销售", "z", "IO", by("country_name", "price"), "上月"),
    C("上周的销售", "z", "IO", S_PRICE, "上周"),
    C("本月北岸的销售多少", "z", "IO", on(S_PRICE, "brand_name = '北岸'"), "本月"),
    C("各品牌上个月的销售怎么样", "z", "IO", by("brand_name", "price"), "上月"),
    # 销售 before a name, after 各/哪个, or as a verb: the sales person, or selling
    C("销售张伟上月销量", "z", "O", on(S_QTY, "team_username = '张伟'"), "上月"),
    C("上周各销售的销量", "z", "O", by("team_username", "order_qty"), "上周"),
    C("上周销售了多少件", "z", "IO", S_QTY, "上周"),
    # beside another figure, 销售 at the end names whose rows those are
    C("上周毛利最高的销售", "z", "O",
      by("team_username", "gross_profit", order=" ORDER BY 2 DESC", limit=" LIMIT 1"), "上周"),
    # still asked: the slipped form is a word (留洋, 北安), the value is not the
    # catalogue's (法国), or which sales person is not said
    C("留洋上月销量", "z"),
    C("北安上周销量", "z"),
    C("法过上周单量", "z"),
    C("这个销售上月的销量", "z"),
]

# Slips of the question words and of 每天/每月, planned as the word typed right.
TWINS = [
    ("上周哪写国家订单量最高", "上周哪些国家订单量最高"),
    ("各品牌上周销售额怎么杨", "各品牌上周销售额怎么样"),
    ("上周星遥卖了多杀", "上周星遥卖了多少"),
    ("上周每填的订单量", "上周每天的订单量"),
    ("每悦的销售额，今年", "每月的销售额，今年"),
]


globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("slipped,written", TWINS, ids=[t[0] for t in TWINS])
def test_a_slipped_question_word_is_planned_as_written(slipped, written, flow):
    assert_planned_alike(flow, slipped, written)


@pytest.mark.parametrize("question,note", [
    ("德过上周单量", "「德过」按国家「德国」"),
    ("德国上周卖了多杀", "「多杀」按「多少」"),
    ("各国上月销售", "「销售」按「销售额」"),
])
def test_each_slip_read_is_disclosed(question, note, flow):
    assert note in " ".join(flow(question)["answer_contract"]["required_disclosures_zh"])
