"""Field-term semantics: vocabulary, occurrences and the field predicates."""
import re

import pytest

from fixtures.regex_diff import assert_same_as_re
from harbex.query.services.planner import hollin

FW_GMV = "\uff27\uff2d\uff36"  # full-width GMV
IDEO = "\u3000"


def test_public_tables_as_listed():
    terms = hollin.FIELD_QUERY_TERMS
    # Other subsystems read this table by name and walk it in order.
    assert [(k, list(v)) for k, v in terms.items()] == [
        ("order_qty", ["销量", "销售量", "销售数量", "销售件数", "单量", "订单量", "出单量", "成交量"]),
        ("price", ["销售额", "销售金额", "销售总额", "营业额", "成交额", "收入", "gmv"]),
        ("advertising_fee", ["广告费", "广告花费", "广告支出", "广告成本", "广告投入", "投放费用"]),
        ("gross_profit", ["毛利", "毛利额", "毛利润"]),
        ("purchase_cost", ["采购成本", "采购费用", "进货成本"]),
        ("clicks_percent", ["ctr"]), ("ads_clicks_percent", ["ctr"]), ("click_rate", ["ctr"]),
    ]
    assert {k: list(v) for k, v in hollin.DIMENSION_QUERY_TERMS.items()} == {"dept_name": ["事业部", "集团事业部"]}
    assert [row[1:] for row in hollin.COLLOQUIAL_METRIC_PATTERNS] == [
        ("price", "卖了多少钱"), ("order_qty", "卖了多少个"), ("order_qty", "多少单"), ("advertising_fee", "广告花了多少")]
    assert {k: list(v) for k, v in hollin.DERIVED_METRIC_COMPONENTS.items()} == {
        "毛利率": ["gross_profit", "price"], "广告占比": ["advertising_fee", "price"],
        "采购成本占比": ["purchase_cost", "price"]}
    assert list(hollin.BROAD_SALES_METRIC_FIELDS) == ["price", "order_qty", "orders"]
    assert list(hollin._QUERY_ACTION_TERMS) == ["查询", "查看", "分析", "获取", "汇总", "统计", "展示", "列出"]
    assert isinstance(hollin._BROAD_SALES_METRIC_RE, re.Pattern)
    noun = hollin._SALES_PERSON_NOUN
    assert hollin._SALES_PERSON_CONTEXT_RE.pattern == (
        "(?:按|依|以|各|每(?:个|位)?|所有|全部)\\s*" + noun + "|" + noun
        + "\\s*(?:为|是|=|＝|：|:|等于|筛选|过滤|分组|维度)")


@pytest.mark.parametrize("pattern", [row[0] for row in hollin.COLLOQUIAL_METRIC_PATTERNS])
def test_colloquial_pattern_texts_match_cpython(pattern):
    assert_same_as_re(pattern)


@pytest.mark.parametrize("value,expected", [
    (None, ""), (3, ""), (True, ""), (["a"], ""), ({"a": 1}, ""), (b"gmv", ""),
    ("   ", ""), (IDEO + FW_GMV + IDEO, "gmv"), ("CTR", "ctr"), ("Straße", "strasse"),
    ("销 售 额", "销 售 额"), ("销售＝张三", "销售=张三"),
])
def test_normalize(value, expected):
    assert hollin.normalize(value) == expected


def test_term_spans_and_word_chars():
    assert hollin._term_spans("aa", "aaaa") == [(0, 2), (1, 3), (2, 4)]
    assert hollin._term_spans("", "ab") == [(0, 0), (1, 1), (2, 2)]
    assert hollin._term_spans("x", "") == []
    assert [hollin._is_ascii_word_char(c) for c in ("a", "Z", "7", "_", "-", "ａ", "中", "", "ab")] == [
        True, True, True, False, False, False, False, False, True]


@pytest.mark.parametrize("term,query,expected", [
    ("", "销量", False), ("  ", "销量", False), ("销量", "", False),
    ("GMV", "ｇｍｖ是多少", True),
    ("gmv", "看gmv", True), ("gmv", "agmv", False), ("gmv", "gmv2", False),
    ("gmv", "gmv_x", True), ("gmv", "ctr、gmv", True),
    ("sku数", "asku数", False), ("sku数", "sku数量", True),
    ("aa", "aaa", False), ("a", "a", True),
    ("询价", "查询价格", False), ("询价", "查询价格，询价", True), ("询价", "询价查询", True),
    ("询", "查询", False), ("查", "查询", True), ("查询", "查询", True),
    ("计量", "统计量", False), ("统计", "统计", True),
])
def test_has_standalone_term_occurrence(term, query, expected):
    assert hollin.has_standalone_term_occurrence(term, query) is expected


@pytest.mark.parametrize("term,text,protected,expected", [
    ("毛利", "毛利率是多少", ["毛利率"], False),
    ("毛利", "毛利和毛利率", ["毛利率"], True),
    ("毛利", "毛利率", ["毛利"], True),
    ("毛利", "毛利率", ["利率"], True),
    ("毛利", "毛利率", [], True),
    ("毛利", "收入", ["毛利率"], False),
    ("毛利", "毛利率", ["  毛利率 "], False),
    ("ab", "abab", ["ABAB"], False),
    ("GMV", "gmv", [], False),
    ("毛利", "毛利率", [None, 5, "毛利率"], False),
])
def test_has_uncovered_occurrence(term, text, protected, expected):
    assert hollin._has_uncovered_occurrence(term, text, protected) is expected


@pytest.mark.parametrize("query,protected,expected", [
    ("", (), {}), ("   ", (), {}),
    ("上个月销售额和销量", (), {"order_qty": "销量", "price": "销售额"}),
    ("订单量", (), {"order_qty": "单量"}),
    ("CTR多少", (), {"clicks_percent": "ctr", "ads_clicks_percent": "ctr", "click_rate": "ctr"}),
    ("ctrl", (), {"clicks_percent": "ctr", "ads_clicks_percent": "ctr", "click_rate": "ctr"}),
    ("GMV", (), {"price": "gmv"}),
    ("毛利率", (), {"gross_profit": "毛利", "price": "毛利率"}),
    ("毛利率", ("毛利率",), {}),
    ("毛利率排名和毛利率", ("毛利率排名",), {"gross_profit": "毛利"}),
    ("毛利率和广告占比", (), {"gross_profit": "毛利", "price": "毛利率", "advertising_fee": "广告占比"}),
    ("采购成本占比", (), {"purchase_cost": "采购成本", "price": "采购成本占比"}),
    ("看看销售情况", (), {"price": "销售情况", "order_qty": "销售情况", "orders": "销售情况"}),
    ("销量和销售情况", (), {"order_qty": "销量", "price": "销售情况", "orders": "销售情况"}),
    ("销售额卖了多少钱", (), {"price": "销售额"}),
])
def test_requested_canonical_fields(query, protected, expected):
    result = hollin.requested_canonical_fields(query, protected_terms=protected)
    assert list(result.items()) == list(expected.items())


def test_requested_canonical_fields_reads_a_one_pass_iterable_once():
    assert hollin.requested_canonical_fields("毛利率", protected_terms=iter(["毛利率"])) == {}


@pytest.mark.parametrize("query,expected", [
    ("卖了多少个订单", {"order_qty": "卖了多少个"}),
    ("销出多少台", {"order_qty": "卖了多少个"}),
    ("几单", {"order_qty": "多少单"}),
    ("多少单价", {}), ("多少单位", {}), ("卖了 多少钱", {}),
    ("卖多少钱", {"price": "卖了多少钱"}),
    ("广告 一共 花了多少钱", {"advertising_fee": "广告花了多少"}),
])
def test_colloquial_metric_fields(query, expected):
    assert hollin.colloquial_metric_fields(query) == expected


@pytest.mark.parametrize("query,expected", [
    ("销售数据集有哪些字段", False), ("销售 数据集", False), ("销售额", False), ("", False),
    ("销售数据", True), ("销售 情况", True), ("卖的 最 好", True), ("卖得最好", True),
])
def test_has_broad_sales_metric_intent(query, expected):
    assert hollin.has_broad_sales_metric_intent(query) is expected


@pytest.mark.parametrize("query,expected", [
    ("", {}), ("  ", {}), ("按事业部汇总销售额", {"dept_name": "事业部"}),
    ("集团事业部的销量", {"dept_name": "事业部"}), ("不看事业部", {"dept_name": "事业部"}),
    ("事业", {}), ("各部门", {}),
])
def test_dimension_alias_fields(query, expected):
    assert hollin.dimension_alias_fields(query) == expected


@pytest.mark.parametrize("query", [
    "TEAM_USERNAME", "ＴＥＡＭ＿ＵＳＥＲＮＡＭＥ", "team_username_id", "销售员的业绩", "销售员业绩", "按销售负责人",
    "按销售统计销量", "各销售的业绩", "每位销售", "所有销售的销量", "按 销售 分组",
    "销售为张三的订单", "销售：张三", "销售筛选", "销售维度", "本月销售是多少", "哪些商品可以销售", "按销售 额",
    "每个销售",
])
def test_sales_person_requested(query):
    assert hollin.sales_person_dimension_requested(query) is True


@pytest.mark.parametrize("query", [
    "", "  ", "按销售额排名", "销售额", "销售情况怎么样", "所有销售额", "销售数据为空", "销售小组", "销售订单",
    "查看销售", "每一个销售", "分组：销售", "销售 额为", "各销售情况",
])
def test_sales_person_not_requested(query):
    assert hollin.sales_person_dimension_requested(query) is False


@pytest.mark.parametrize("requested,card,expected", [
    ("销量", ["销量"], True), ("销量", ["order_qty"], True), ("销量", ["ORDER_QTY"], True),
    ("销量", ["销售量"], False), ("order_qty", ["销量"], False), ("order_qty", ["order_qty"], True),
    ("CTR", ["clicks_percent"], True), ("ctr", ["click_rate"], False),
    ("ctr", ["ads_clicks_percent", "click_rate"], False), ("ctr", ["CTR"], True),
    (FW_GMV, ["price"], True), ("gmv", ["销售额"], False),
    ("毛利率", ["gross_profit", "price"], False), ("毛利率", ["毛利率"], True),
    ("销量", [None, 7, "  order_qty  "], True), ("销量", [], False), ("", ["", " "], False), ("  ", ["销量"], False),
])
def test_metric_term_is_covered(requested, card, expected):
    assert hollin.metric_term_is_covered(requested, card) is expected


@pytest.mark.parametrize("call", [
    lambda: hollin.has_standalone_term_occurrence(None, "x"),
    lambda: hollin.has_standalone_term_occurrence("x", b"x"),
    lambda: hollin.requested_canonical_fields(None),
    lambda: hollin.requested_canonical_fields("x", protected_terms=5),
    lambda: hollin.requested_canonical_fields("x", ["毛利率"]),
    lambda: hollin.colloquial_metric_fields(1),
    lambda: hollin.has_broad_sales_metric_intent(None),
    lambda: hollin.dimension_alias_fields(["x"]),
    lambda: hollin.sales_person_dimension_requested(None),
    lambda: hollin.metric_term_is_covered(None, []),
    lambda: hollin._term_spans("x", None),
])
def test_non_text_arguments_are_refused(call):
    with pytest.raises(TypeError):
        call()


def test_type_error_names_the_argument():
    with pytest.raises(TypeError, match="query"):
        hollin.sales_person_dimension_requested(None)
    with pytest.raises(TypeError, match="requested_term"):
        hollin.metric_term_is_covered(3, [])


def test_protected_terms_that_ask_about_another_question():
    # Reading the terms runs the caller's code, which may scan another
    # question; the answer is still about this one.
    def terms():
        hollin.requested_canonical_fields("广告费多少")
        yield "销售额"

    question = "上个月销售额和毛利"
    assert (hollin.requested_canonical_fields(question, protected_terms=terms())
            == hollin.requested_canonical_fields(question, protected_terms=["销售额"]))
