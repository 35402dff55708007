"""Query-text ownership: the texts other interpretations own, the consumed
value test, the withdrawal of filters that only repeat a piece of another
field's value, and the span and value tests the clean-ups share."""
import pytest

from harbex.query.services.planner import kestrun as k


def contract(**execution):
    return {"execution_ref": execution}


@pytest.mark.parametrize("window,expected", [
    ({}, set()),
    ({"start": None, "end": None, "comparison_start": None, "comparison_end": None}, set()),
    ({"start": None, "end": "2024-03-31"}, {"2024-03-31"}),
    ({"start": "2024-03-01", "end": "2024-03-31", "comparison_start": "2024-02-01",
      "comparison_end": "2024-02-29"}, {"2024-03-01", "2024-03-31", "2024-02-01", "2024-02-29"}),
    ({"start": "", "end": " 2024-03-31 "}, {"2024-03-31"}),
])
def test_time_literals(window, expected):
    assert k._time_literals_consumed(contract(corlith=window)) == expected
    assert k._time_literals_consumed({}) == set() == k._time_literals_consumed({"execution_ref": None})


@pytest.mark.parametrize("query,expected", [
    ("2024-03-01到2024-03-31的销量", {"2024-03-01", "2024-03-31"}),
    ("2024/3/1、2024.3.2、2024-3/3", {"2024/3/1", "2024.3.2", "2024-3/3"}),
    ("2024-13-40", {"2024-13-40"}),
    ("1999-01-01 12024-01-01 2024-01-011 ２０２４-01-01", set()),
    ("٢٠٢٤-01-01", set()),
    ("20٢٤-٠1-01", {"20٢٤-٠1-01"}),
    ("", set()),
])
def test_date_literals(query, expected):
    assert k._date_literals_consumed(query) == expected


def test_platform_literals_use_the_server_values():
    c = contract(resolved_platform_values=["Amazon-SC", " 亚马逊VC "], excluded_platform_values=["Walmart", " "])
    assert k._platform_literals_consumed(c) == {"amazon-sc", "亚马逊vc", "walmart"}
    assert k._platform_literals_consumed(contract(resolved_platform_values=None)) == set()


@pytest.mark.parametrize("query,expected", [
    ("看十一部和十二部的销量", {"十一部", "十二部"}),
    ("部门为十一部的销售额", {"十一部"}),
    ("看美国的销量", set()),
])
def test_department_literals(query, expected):
    assert k._department_literals_consumed(query) == expected


def test_department_literals_ask_the_department_readers(monkeypatch):
    monkeypatch.setattr(k, "_mentioned_department_values", lambda q: [])
    monkeypatch.setattr(k, "_extract_requested_department_value", lambda q: " 北区 ")
    assert k._department_literals_consumed("x") == {"北区"}
    monkeypatch.setattr(k, "_mentioned_department_values", lambda q: ["A部", "", "b部"])
    assert k._department_literals_consumed("x") == {"a部", "b部"}


def test_selected_field_labels():
    c = contract(dimensions=[{"label_zh": "国家"}, {"label_zh": "店"}, "x", {"field_name": "f"}],
                 metrics=[{"label_zh": "GMV"}, {"label_zh": "退款率"}],
                 filter_components=[{"label_zh": "渠道"}])
    # Substring test: 国家 inside 国家地区 counts; one character never; case folded.
    assert k._selected_field_labels_consumed(c, "按国家地区看店铺gmv和渠道") == {"国家", "gmv"}
    assert k._selected_field_label_texts(c["execution_ref"]) == ["国家", "店", "GMV", "退款率", "渠道"]
    assert k._selected_field_label_texts({"dimensions": [{"label_zh": 7}, {"label_zh": "国家"}],
                                          "metrics": [{"label_zh": "国家"}, {"label_zh": ""}]}) == ["7", "国家", "国家"]
    with pytest.raises(TypeError):
        k._selected_field_labels_consumed(contract(dimensions=[{"label_zh": None}]), "x")


@pytest.mark.parametrize("call", [
    lambda: k._time_literals_consumed(None),
    lambda: k._time_literals_consumed(contract(corlith={"start": 20240301})),
    lambda: k._date_literals_consumed(b"2024-01-01"),
    lambda: k._platform_literals_consumed([]),
    lambda: k._platform_literals_consumed(contract(resolved_platform_values=[1])),
    lambda: k._department_literals_consumed(None),
    lambda: k._selected_field_labels_consumed({}, None),
    lambda: k._selected_field_label_texts(None),
    lambda: k._time_literals_consumed({}, {}),
])
def test_registration_argument_errors(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("value,consumed,kind,expected", [
    ("", set(), "base", True),
    ("", {"x"}, "exact", True),
    ("北区", {"北区"}, "exact", True),
    ("北区", {"华北区"}, "exact", True),
    ("北区-三组", {"北区"}, "base", True),
    ("北区-三组", {"华北区"}, "base", True),
    ("北区-三组", {"北区"}, "exact", False),
    ("北-三组", {"北区"}, "base", False),
    ("北-三组", {"北"}, "base", True),
    ("南区", {"北区"}, "base", False),
    ("a-b-c", {"a-b"}, "base", False),
    ("-三组", {"三组x"}, "base", False),
    ("-三组", {""}, "base", True),
    ("北区-三组", {"北区"}, "", True),
    ("北区-三组", {"北区"}, "EXACT", True),
    ("AB", {"ab"}, "base", False),
])
def test_value_already_consumed(value, consumed, kind, expected):
    assert k._value_already_consumed(value, consumed, kind) is expected
    assert k._value_already_consumed(normalized_value=value, consumed=list(consumed), match_kind=kind) is expected


def test_value_already_consumed_defaults_to_base_and_checks_kinds():
    assert k._value_already_consumed("北区-三组", {"北区"}) is True
    for args in [(None, set()), ("a", set(), None), (b"a", set())]:
        with pytest.raises(TypeError):
            k._value_already_consumed(*args)


# The department, large-team and sales-group entries of one question.
def entry(field, label, requested, resolved=None):
    return {"field_name": field, "label_zh": label, "requested_value": requested,
            "resolved_value": requested if resolved is None else resolved, "match_strategy": "exact_normalized",
            "polarity": "include", "operator": "="}


def plan(*entries, filters=None):
    if filters is None:
        filters = [{"field": e["field_name"], "operator": "=", "value": e["resolved_value"]} for e in entries]
    return {"model_view": {}, "execution_ref": {"resolved_component_filters": list(entries),
                                                "query_template": {"filters": filters}}}


DEPT = entry("dept_name", "部门", "北区")
TEAM = entry("large_team_name", "大组", "三组")
GROUP = entry("team_name", "销售小组", "北区-三组")


def test_swallowed_filters_are_withdrawn_and_disclosed():
    c = plan(DEPT, TEAM, GROUP)
    out = k._drop_cross_field_swallowed_filters(c, "北区-三组上月销售额")
    assert out is c
    assert c["execution_ref"]["resolved_component_filters"] == [GROUP]
    assert c["execution_ref"]["query_template"]["filters"] == [{"field": "team_name", "operator": "=",
                                                                 "value": "北区-三组"}]
    assert c["model_view"]["component_filter_disclosures_zh"] == [
        "“北区”只是更完整筛选值的一部分，未单独作为部门条件下发。",
        "“三组”只是更完整筛选值的一部分，未单独作为大组条件下发。",
    ]


@pytest.mark.parametrize("entries,query,kept", [
    ([DEPT, TEAM, GROUP], "北区-三组和北区的销售额", [DEPT, GROUP]),
    ([DEPT, entry("channel", "渠道", "北区")], "北区", "same"),
    ([DEPT, GROUP, entry("x_team", "组", "北区-五组")], "北区-三组和北区-五组", "same"),
    ([DEPT, entry("team_name", "销售小组", "北区-三组、北区-五组", ["北区-三组", "北区-五组"])],
     "北区-三组和北区-五组", 1),
    ([entry("dept_name", "部门", "北区、南区"), entry("team_name", "小组", "北区-三组、南区-一组")],
     "北区-三组和南区-一组", "same"),
    ([entry("dept_name", "部门", "北区、"), GROUP], "北区-三组", 1),
    ([DEPT, GROUP], "三组北区", "same"),
    ([entry("dept_name", "部门", " ＢＥＩ "), entry("team_name", "小组", "bei-3")], "BEI-3的销量", 1),
    ([DEPT], "北区-三组", "same"),
    ([], "北区", "same"),
])
def test_swallowing_cases(entries, query, kept):
    c = plan(*entries)
    before = list(entries)
    k._drop_cross_field_swallowed_filters(c, query)
    got = c["execution_ref"]["resolved_component_filters"]
    if kept == "same":
        assert got == before and "component_filter_disclosures_zh" not in c["model_view"]
    elif isinstance(kept, int):
        assert got == before[kept:]
    else:
        assert got == kept


def test_template_filters_match_by_field_and_value():
    filters = [{"field": "dept_name", "operator": "!=", "value": "北区"},
               {"field": "dept_name", "operator": "=", "value": "南区"},
               "not a record",
               {"field": "team_name", "operator": "=", "value": "北区-三组"}]
    c = plan(DEPT, GROUP, filters=filters)
    k._drop_cross_field_swallowed_filters(c, "北区-三组")
    assert c["execution_ref"]["query_template"]["filters"] == filters[1:]

    listed = entry("dept_name", "部门", ["北区"], ["北区", "华北"])
    c = plan(listed, GROUP, filters=[{"field": "dept_name", "value": ["华北", "北区"]},
                                     {"field": "dept_name", "value": ["北区", "华北"]}])
    k._drop_cross_field_swallowed_filters(c, "北区-三组")
    assert c["execution_ref"]["query_template"]["filters"] == [{"field": "dept_name", "value": ["华北", "北区"]}]


def test_without_a_template_the_entries_are_still_withdrawn():
    for template in [None, {"filters": "x"}]:
        c = {"execution_ref": {"resolved_component_filters": [DEPT, GROUP], "query_template": template}}
        k._drop_cross_field_swallowed_filters(c, "北区-三组")
        assert c["execution_ref"]["resolved_component_filters"] == [GROUP]
        assert c["execution_ref"]["query_template"] == template
        assert len(c["model_view"]["component_filter_disclosures_zh"]) == 1


def test_swallowing_argument_errors():
    bad_entry = {"execution_ref": {"resolved_component_filters": [DEPT, "bad"]}}
    for args in [(None, "q"), ({}, None), (bad_entry, "北区")]:
        with pytest.raises(TypeError):
            k._drop_cross_field_swallowed_filters(*args)
    bad = plan(entry("dept_name", "部门", ["北区", 3]), GROUP)
    with pytest.raises(TypeError):
        k._drop_cross_field_swallowed_filters(bad, "北区-三组")
    assert bad["execution_ref"]["resolved_component_filters"][1] == GROUP and bad["model_view"] == {}


@pytest.mark.parametrize("literal,text,spans", [
    ("aa", "aaa", [(0, 2)]),
    ("北区", "北区和北区-三组", [(0, 2), (3, 5)]),
    ("a.b", "axb", []),
    ("x", "abc", []),
])
def test_literal_match_spans(literal, text, spans):
    assert k._literal_match_spans(literal, text) == spans


@pytest.mark.parametrize("inner,outer,expected", [
    ([(3, 5)], [(0, 5)], True),
    ([(0, 2), (6, 8)], [(0, 5)], False),
    ([(0, 2), (6, 8)], [(0, 5), (6, 11)], True),
    ([(2, 4)], [(0, 3), (3, 6)], False),
    ([(0, 2)], [(0, 2)], True),
    ([], [], True),
    ([(0, 2)], [], False),
])
def test_all_spans_covered(inner, outer, expected):
    assert k._all_spans_covered(inner, outer) is expected


def test_value_predicates():
    norm = k._normalize_component_value
    assert k._any_normalized_equal(["x", "ＡＢＣ "], "abc", norm) is True
    assert k._any_normalized_equal(["abcd"], "abc", norm) is False
    seen = []
    k._any_normalized_equal(["a", "b", "c"], "b", lambda v: seen.append(v) or v)
    assert seen == ["a", "b"]
    assert [k._mutually_contains_any(t, labels) for t, labels in [
        ("退货", ["退货数量"]), ("退货数量", ["退货"]), ("退货", ["退货"]), ("品牌", ["渠道"]), ("品牌", [""]), ("品牌", [])]
    ] == [True, True, True, False, True, False]
    assert [k._has_stop_fragment(t) for t in ["测试店铺", "测", "重复订单", "异常值", "正常"]] == [
        True, False, True, True, False]
    assert [k._any_hyphenated(v) for v in [["北区-三组"], ["北区—三组"], [], ["a", "b-"]]] == [True, False, False, True]
    assert k._is_fragment_of_any("椅子", {"家具-椅子"}) is True
    assert k._is_fragment_of_any("家具类", {"家具"}) is False


def test_the_date_literal_pattern_matches_cpython():
    from fixtures.regex_diff import assert_same_as_re
    assert_same_as_re(r"(?<!\d)20\d{2}[-/.]\d{1,2}[-/.]\d{1,2}(?!\d)")


def test_swallowed_filter_disclosure_is_scrubbed():
    secret = "token=abc123"
    c = plan(entry("dept_name", "部门", secret), entry("team_name", "小组", secret + "-三组"))
    k._drop_cross_field_swallowed_filters(c, secret + "-三组")
    text, = c["model_view"]["component_filter_disclosures_zh"]
    assert "abc123" not in text and text.startswith("“token=")
