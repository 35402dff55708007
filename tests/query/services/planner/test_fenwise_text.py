"""fenwise: tables, normalisation, labels, tokens, identifiers, match score,
base-name-only suppression and the department filter-value intent."""
import re

import pytest

from fixtures.regex_diff import assert_same_as_re
from harbex.query.services.planner import fenwise, hollin

DEPARTMENT_NUMBER = "(?:项目)?[零〇一二三四五六七八九十百\\d]+部"
DEPARTMENT_LABEL = ("部门\\s*(?:为|是|=|＝|：|:|等于)\\s*[\\u4e00-\\u9fffA-Za-z0-9_-]{1,30}?"
                    "(?=的|地|，|,|。|；|;|、|/|\\s|和|与|或|下|里|中|所有|全部|$)")


def test_module_tables():
    assert fenwise.hollin is hollin
    assert fenwise.MetadataAdapter.__name__ == "MetadataAdapter"
    assert (fenwise.CONTRACT, fenwise.MAX_QUERY_CHARS, fenwise.MAX_REQUESTED_FIELDS, fenwise.MAX_FIELD_TEXT_CHARS,
            fenwise.MAX_CONTRACT_BYTES, fenwise.MAX_FULL_BYTES) == ("fenwise_v1", 4096, 32, 256, 16000, 16000)
    assert fenwise.FORMULA_RULE == "formula_expression_without_extra_aggregation"
    assert fenwise.SNAPSHOT_RULE == "latest_snapshot_no_period_aggregation"
    assert fenwise.ASCII_WORD_RE.pattern == "[a-z0-9]+" and fenwise.ASCII_WORD_RE.flags == re.UNICODE
    assert fenwise.CHINESE_RE.pattern == "[\\u3400-\\u9fff]+"
    assert fenwise.ASCII_IDENTIFIER_CHARS == frozenset("abcdefghijklmnopqrstuvwxyz0123456789_")
    assert fenwise.COMPONENT_FIELD_LABEL_SUFFIXES == ("名称",)
    assert fenwise.DATE_FIELD_NAME_TOKENS == {"date", "datetime", "time", "timestamp", "day", "week", "month", "year"}
    assert fenwise.DEPARTMENT_VALUE_RE.pattern == (
        DEPARTMENT_NUMBER + "|" + DEPARTMENT_LABEL
        + "|(?:分析|查询|获取|查看)\\s*[\\u4e00-\\u9fffA-Za-z0-9_-]{2,30}?的(?:数据|情况)")
    assert fenwise.DEPARTMENT_GROUPING_RE.pattern == (
        "(?:按|依|以)\\s*部门(?:\\s*(?:分组|汇总|统计|分析))?|(?:各|所有|全部)\\s*部门|全\\s*部门"
        "|部门\\s*(?:分组|汇总|统计|维度)")
    assert fenwise.DEPARTMENT_FILTER_NEGATION_RE.pattern == (
        "不\\s*(?:按\\s*)?部门\\s*(?:筛选|过滤)|不\\s*(?:筛选|过滤)\\s*(?:具体\\s*)?部门"
        "|部门\\s*(?:筛选|过滤)(?:条件)?\\s*(?:为|是|=|＝|：|:)?\\s*(?:空|无|不设|不限)|不限\\s*部门|部门\\s*不限")


@pytest.mark.parametrize("source", [DEPARTMENT_NUMBER, DEPARTMENT_LABEL])
def test_inline_department_patterns_match_cpython(source):
    assert_same_as_re(source)


@pytest.mark.parametrize("value,folded,case_kept", [
    (None, "", ""), (42, "", ""), (["a"], "", ""),
    ("  ＡＢＣ（销售额） ", "abc(销售额)", "ABC(销售额)"), ("Straße", "strasse", "Straße"),
    (" ＤＡＴＥ_ID ", "date_id", "DATE_ID"), ("\u3000日 期\u3000", "日 期", "日 期"),
])
def test_normalize(value, folded, case_kept):
    assert fenwise._normalize(value) == folded
    assert fenwise._normalize_case_sensitive(value) == case_kept


@pytest.mark.parametrize("field,labels", [
    ({"verbose_name": "销售额", "alt_verbose_names": ["销售金额", "", 5]}, ["销售额", "销售金额", "5"]),
    ({"alt_verbose_names": "销售金额"}, []),
    ({"verbose_name": "日期", "alt_verbose_names": ["日期"]}, ["日期", "日期"]),
    ({"verbose_name": None, "alt_verbose_names": [None, " x "]}, [" x "]),
    ({"verbose_name": 0}, []),
])
def test_field_labels(field, labels):
    assert fenwise._field_labels(field) == labels


def test_field_labels_needs_a_record():
    with pytest.raises(TypeError):
        fenwise._field_labels(["销售额"])


@pytest.mark.parametrize("value,tokens", [
    ("销售额TOP10", {"top10", "销售", "售额"}),
    ("按 date_id 看销量", {"date", "id", "按", "看销", "销量"}),
    ("日", {"日"}), ("日期", {"日期"}), ("ｄａｔｅ２０２４", {"date2024"}),
    ("", set()), (None, set()), ("カタカナ、한글！", set()),
])
def test_tokens(value, tokens):
    assert fenwise._tokens(value) == tokens


@pytest.mark.parametrize("text,identifier,found", [
    ("按order_date统计", "order_date", True), ("order_date_id", "order_date", False),
    ("xdate date", "date", True), ("date2", "date", False), ("Xdate", "date", True),
    ("ba.a.a", "a.a", True), ("", "", True), ("abc", "", False),
])
def test_contains_identifier(text, identifier, found):
    assert fenwise._contains_identifier(text, identifier) is found


def test_contains_identifier_needs_text():
    with pytest.raises(TypeError):
        fenwise._contains_identifier("date", None)


def score(field, question):
    q = fenwise._normalize(question)
    return fenwise._field_score(field, q, fenwise._tokens(q))


PRICE_CNY = {"field_name": "price_cny", "verbose_name": "销售额", "field_type": "metric"}
PRICE = {"field_name": "price", "verbose_name": "销售额(原币)", "field_type": "metric"}
PRICE_FW = {"field_name": "price", "verbose_name": "销售额（原币）", "field_type": "metric"}


@pytest.mark.parametrize("field,question,expected", [
    (PRICE_CNY, "销售额前5", 93),
    (PRICE, "销售额前5", 83),
    (PRICE_FW, "销售额前5", 83),
    ({"field_name": "date_id", "verbose_name": "日期"}, "按 DATE_ID 汇总", 100),
    ({"field_name": "date_id", "verbose_name": "日期"}, "date_ids", 0),
    ({"field_name": "x", "verbose_name": "近三十天广告销售额占比"}, "看近三十天广告销售额占比", 99),
    ({"field_name": "x", "verbose_name": "量"}, "量", 91),
    ({"field_name": "x", "verbose_name": "量(件)"}, "销量", 0),
    ({"field_name": "x", "verbose_name": "毛利率(%)"}, "看毛利", 1),
    ({"field_name": "seller", "verbose_name": "销售", "field_type": "dimension"}, "销售额是多少", 0),
    ({"field_name": "seller", "verbose_name": "业务员", "alt_verbose_names": ["销售人员"],
      "field_type": "dimension"}, "销售额是多少", 0),
    ({"field_name": "team_username", "verbose_name": "业务员", "field_type": "dimension"}, "销售额是多少", 0),
    ({"field_name": "seller", "verbose_name": "销售", "field_type": "dimension"}, "按销售人员汇总", 92),
    ({"field_name": "team_username", "verbose_name": "业务员", "field_type": "dimension"}, "按team_username汇总", 100),
    ({"field_name": "seller", "verbose_name": "销售", "field_type": "metric"}, "销售额是多少", 92),
    ({}, "销售额", 0),
    ({"field_name": "x", "verbose_name": "库存", "alt_verbose_names": ["可售库存"]}, "可售库存", 94),
])
def test_field_score(field, question, expected):
    assert score(field, question) == expected


def test_field_score_argument_kinds():
    for args in (([], "", set()), ({}, None, set()), ({}, "", ["a"])):
        with pytest.raises(TypeError):
            fenwise._field_score(*args)
    assert fenwise._field_score({}, "", frozenset()) == 0


@pytest.mark.parametrize("labels,question,demoted", [
    ([("price_cny", "销售额"), ("price", "销售额(原币)")], "销售额前5", {"price"}),
    ([("price_cny", "销售额"), ("price", "销售额(原币)")], "销售额(原币)前5", set()),
    ([("price_cny", "销售额"), ("price", "销售额（原币）")], "销售额前5", {"price"}),
    ([("price_cny", "销售额"), ("old", "销售额(原币)(旧)")], "销售额前5", {"old"}),
    ([("a", "量"), ("b", "量(件)")], "量", set()),
    ([("a", "毛利(率)"), ("b", "毛利(额)")], "毛利是多少", set()),
    ([("a", "毛利"), ("b", "销售额(原币)")], "销售额和毛利", set()),
])
def test_base_name_only_field_names(labels, question, demoted):
    rows = iter([{"field_name": name, "verbose_name": label} for name, label in labels])
    assert fenwise._base_name_only_field_names(rows, fenwise._normalize(question)) == demoted


def test_base_name_only_needs_normalized_text():
    with pytest.raises(TypeError):
        fenwise._base_name_only_field_names([], None)


@pytest.mark.parametrize("query,expected", [
    ("三部的销售额", True), ("项目二部本月订单", True), ("3部", True), ("３部", True),
    ("部门为华东的销售额", True), ("部门：华东", True), ("部门为" + "华" * 31, False),
    ("按部门分组看销售额", False), ("各部门销售额", False), ("全部门", False),
    ("不按部门筛选", False), ("部门筛选条件为空", False), ("部门不限", False),
    ("按部门分组，查看三部的数据", True), ("查看华东区的数据", True), ("按部门汇总，分析华东区的数据", False),
    ("一部分商品的销量", True), ("全部数据", False), ("内部", False), ("东部", False), ("", False),
])
def test_has_department_filter_value(query, expected):
    assert fenwise._has_department_filter_value(query) is expected


def test_department_intent_needs_text():
    with pytest.raises(TypeError):
        fenwise._has_department_filter_value(None)
