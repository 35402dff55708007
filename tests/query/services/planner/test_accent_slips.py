"""Slips of southern-accented speech on voice input: n/l, f/h, zh/z, sh/s,
ch/c, an/ang, en/eng, in/ing. A label, a value, a time word or a word of
grammar typed with one such slip plans as the word written right and says
how it was read; a slip that is a word of its own, or that reaches into a
count or a verb, stays as typed."""
import pytest

from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan: the planner's fixture)


def disclosures(contract):
    return " ".join(contract.get("answer_contract", {}).get("required_disclosures_zh", []))


@pytest.mark.parametrize("question,like", [
    # time words: sh/s and zh/z at the start, n/l in the year, h/f in a named day
    ("桑周各品牌的广告费", "上周各品牌的广告费"),
    ("这邹日本站的订单量", "这周日本站的订单量"),
    ("德国站上上邹的毛利", "德国站上上周的毛利"),
    ("去连各平台的销量", "去年各平台的销量"),
    ("桑季度各部门毛利", "上季度各部门毛利"),
    ("去年非五英国站的销量", "去年黑五英国站的销量"),
    ("京14天各平台的订单量", "近14天各平台的订单量"),
    ("美国站净3个月的毛利", "美国站近3个月的毛利"),
    # labels of two characters: f/h, an/ang, in/ing, after a field word or a value
    ("本月毛利凡比", "本月毛利环比"),
    ("上周各残库的可售库存", "上周各仓库的可售库存"),
    ("上个月美国站各拼牌的订单量", "上个月美国站各品牌的订单量"),
    ("本月各平台的广告罚费", "本月各平台的广告花费"),
    # values: n/l and in/ing in a brand's or a seller's name
    ("这周信遥的销量", "这周星遥的销量"),
    ("上个月纽洋卖了多少钱", "上个月刘洋卖了多少钱"),
    # words of grammar and currency
    ("英国和日本上周的订单量冯别是多少", "英国和日本上周的订单量分别是多少"),
    ("上周人铭币和美元的销售额各是多少", "上周人民币和美元的销售额各是多少"),
])
def test_an_accent_slip_reads_as_the_word_and_says_so(plan, question, like):
    contract = plan(question)
    assert shape(contract) == shape(plan(like)), question
    assert "笔误" in disclosures(contract) or "错字" in disclosures(contract), question


@pytest.mark.parametrize("question,unread", [
    # a number is a count of its own (三周 is no 上周), 走 a verb (往上走)
    ("上个月各品牌的销量三周内有没有往上走", "上周"),
    # a common word beside the slip keeps it as typed (很别扭, 比较)
    ("上个月销量很别扭", "分别"),
    ("上个月各平台先比较一下销售额", "相比"),
    # a slip that is a word of its own (牛羊) is no value
    ("上个月牛羊的销售额", "刘洋"),
])
def test_what_an_accent_slip_would_swallow_stays_as_typed(plan, question, unread):
    contract = plan(question)
    assert f"按「{unread}」" not in disclosures(contract), question
