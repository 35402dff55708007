"""An anxious or venting seller: feelings and cries around a clear question
(烦死了, 好担心, 压力好大), a yes-no guess beside the figure asked (是不是崩了，
到底多少), and complaints (货怎么还没到, 咋就这么点单). The question is planned
as if they were not there; a guess that names a bound or a comparison, and
what the catalogue lacks, stay asked. And the sound slips of a place word
leave ordinary words as typed (这么点单, 刚过, 店里, 单点)."""

import json

import pytest

import journey_cases as jc
from heldout13_cases import CA, DE, IOA, JP, NOW, UK, US, ad, b, eq, rk, s, t
from heldout_cases import ACOS
from journey_cases import C
from test_kestrun_lexicon import plan  # noqa: F401 (the fixture)

IO = "IO"

CASES = [
    # feelings and cries, alone in their clause or heading it
    C("好烦啊，上个月各品牌销量多少", "feel", IO, b("brand_name", "order_qty"), "上月"),
    C("焦虑。。。昨天加拿大的毛利多少", "feel", IO, t("gross_profit", CA), "昨天"),
    C("真的头大 上周各部门销售额", "feel", IO, b("dept_name"), "上周"),
    C("气死我了，上周毛利多少", "feel", IO, t("gross_profit"), "上周"),
    C("我好慌啊啊啊 上个月各国家销量", "feel", IO, b("country_name", "order_qty"), "上月"),
    C("郁闷😩 昨天美国站销售额多少", "feel", IO, t("price", US), "昨天"),
    C("救命德国站上周销量多少", "feel", IO, t("order_qty", DE), "上周"),
    C("急死了上周二部的销售额", "feel", IO, t("price", eq("dept_name", "二部")), "上周"),
    C("心疼北岸，上个月北岸毛利多少", "feel", IO, t("gross_profit", eq("brand_name", "北岸")), "上月"),
    C("感觉不太妙，上周销售额多少", "feel", IO, t("price"), "上周"),
    C("心好累……上周各品牌毛利", "feel", IO, b("brand_name", "gross_profit"), "上周"),
    C("ugh, sales last week?", "feel", IO, t("price"), "上周"),
    # a guess beside the figure asked: the figure answers it
    C("天哪，上周英国站销售额是不是跌惨了，到底多少", "guess", IO, t("price", UK), "上周"),
    C("我去，本月广告费是不是烧超了！！给我个数", "guess", IOA, win="本月", **ad()),
    C("愁死了，近7天美国站是不是没啥单，订单量多少", "guess", IO, t("orders", US), "近7天"),
    C("上周日本站是不是卖疯了？？销量几件", "guess", IO, t("order_qty", JP), "上周"),
    C("哎呀 上个月星遥是不是卖爆了 销量多少", "guess", IO, t("order_qty", eq("brand_name", "星遥")), "上月"),
    C("妈呀 这个月ACOS是不是太高了 多少", "guess", "A", rk(ACOS), "本月"),
    C("上周订单量是不是又崩了吗，几单", "guess", IO, t("orders"), "上周"),
    C("上周广告费多少，是不是花超了", "guess", IOA, win="上周", **ad()),
    # complaints beside the question
    C("卧槽，美国站昨天咋就这么点单，几单啊", "complaint", IO, t("orders", US), "昨天"),
    C("昨天销售额怎么那么点，具体多少", "complaint", IO, t("price"), "昨天"),
    C("各仓可售库存多少 怎么这么慢", "complaint", "V", s("available_qty", "warehouse_name"), NOW),
    C("在途库存还有多少 货咋还没到", "complaint", "V", s("inbound_qty"), NOW),
    # still asked: a guess holding a bound, a comparison or a value, and what
    # the catalogue lacks beside a cry
    C("上个月毛利是不是超过1000了", "guess"),
    C("上周销售额是不是比上上周高，到底多少", "guess"),
    C("上个月毛利是不是二部最高，到底多少", "guess"),
    C("急死了 火星站上周销量多少", "feel"),
    C("救命 上周复购率多少", "feel"),
    C("好担心火星站啊，上个月毛利多少", "feel"),
]

globals().update(jc.answer_checks(CASES))


# A guess beside the figure asked adds no comparison; alone, at a figure that
# fell or rose hard, it asks for the change (as 上周毛利崩了 does).
@pytest.mark.parametrize("question,compared", [
    ("上个月毛利是不是崩了😭 到底多少啊", False),
    ("上个月毛利该不会崩了吧，到底多少", False),
    ("上周毛利是不是崩了", True),
    ("上周销量会不会跌惨了", True),
])
def test_a_guess_is_a_change_only_when_nothing_else_asks(plan, question, compared):
    contract = plan(question)
    assert contract["status"] == "planned", question
    assert bool(contract["execution_ref"]["query_template"].get("dataComparison")) == compared, question


# (question, the rewrite a place word's slip would make): the ask quotes the
# question as typed, and no slip is disclosed.
@pytest.mark.parametrize("question,slipped", [
    ("美国站昨天销量，怎么才这么点单", "这么店单"),  # after a function word
    ("上个月刚过100单的品牌", "刚国"),
    ("昨天点单量多少", "「店」"),                      # after a time word
    ("上周单点销量多少", "单店"),                      # a word of its own
    ("上周店里卖了多少件", None),
])
def test_an_ordinary_word_is_no_place_word_slip(plan, question, slipped):
    text = json.dumps(plan(question), ensure_ascii=False)
    assert "看作输入笔误" not in text, question
    assert not slipped or slipped not in text, question
