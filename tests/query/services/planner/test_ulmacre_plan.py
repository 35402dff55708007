"""Dataset selection, second half: plan_query over the sample catalogue (every
exit), its argument binding and checks, and the candidate helpers: named
identifiers, descriptions, permission enumeration, the default dataset,
business hints, residual tokens, scoring and the ranking key."""
import copy
import json
import pathlib
import re
import subprocess
import sys

import pytest

from fixtures.planner import compact_size, intent_rules
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import typed_schema_linking as schema
from harbex.query.services.planner import ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter


@pytest.fixture(scope="module")
def raw_rules():
    return intent_rules()


@pytest.fixture(scope="module")
def rules(raw_rules):
    return schema.validate_rules(raw_rules)


@pytest.fixture(scope="module")
def catalogue_cards():
    return ulmacre.load_authorized_cards(MetadataAdapter(load_sample_catalogue()))


def account(catalogue_cards, variant):
    """The sample catalogue's cards, or an account authorised for a part of
    them, or one that holds a second copy of the order dataset."""
    cards = copy.deepcopy(catalogue_cards)
    if variant == "ads_inventory":
        return [c for c in cards if c["dataset_alias"] in ("ds_sp_ads", "ds_inventory")]
    if variant == "twin":
        twin = copy.deepcopy(next(c for c in cards if c["dataset_alias"] == "ds_order_sales"))
        twin.update(dataset_alias="ds_order_sales_copy", dataset_name="custom_order_sales_copy_set",
                    description="订单销售副本数据集")
        cards.append(twin)
    return cards


def card(alias="ds_a", name="custom_a_set", category="normal", **extra):
    record = {"dataset_alias": alias, "dataset_name": name, "dataset_category": category,
              "metric_terms": [], "dimension_terms": [], "select_column_terms": []}
    record.update(extra)
    return record


def profile(slots=None, modes=None, domains=(), text="", **card_keys):
    slots = {k: set(v) for k, v in (slots or {}).items()}
    modes = dict(modes or {})
    for name in slots:
        modes.setdefault(name, "fixed")
    return {"card": card(**card_keys), "domains": set(domains), "slots": slots, "slot_modes": modes, "text": text}


def full_profile(**kw):
    """A profile listing the three slots a question can request."""
    slots = {"platform": set(), "ad_type": set(), "grain": set()}
    slots.update(kw.pop("slots", {}))
    modes = {"platform": "unknown", "ad_type": "unknown", "grain": "unknown"}
    modes.update({k: "fixed" for k, v in slots.items() if v})
    modes.update(kw.pop("modes", {}))
    return profile(slots=slots, modes=modes, **kw)


# ---------------------------------------------------------------- plan_query, every exit

R, C = "candidate_ready", "clarify_required"
NO_DEFAULT = {"recommend_default_dataset": False}

EXITS = [
    # the entry checks and the explicit-identifier phase
    ("\u3000 \t", {}, "all", C, "unknown", "query", [], False),
    ("ds_nope 的数据", {}, "all", C, "direct_dataset", "dataset_not_available_in_current_scope", [], False),
    ("custom_x_set 和 ds_instant", {}, "all", C, "direct_dataset", "dataset_not_available_in_current_scope", [], False),
    ("custom_inventory_turnover_set 的可售库存", {}, "all", R, "direct_dataset", None, ["ds_inventory"], False),
    ("用DS_ORDER_SALES看上个月销售额", {}, "all", R, "direct_dataset", None, ["ds_order_sales"], False),
    ("ds_order_sales和custom_sp_advertising_set对比", {}, "all", C, "direct_dataset", "business_dataset",
     ["ds_order_sales", "ds_sp_ads"], False),
    ("ds_order_sales和custom_sp_advertising_set对比", {"top_n": 1}, "all", C, "direct_dataset", "business_dataset",
     ["ds_order_sales"], False),
    ("ds_comp_dept", {}, "all", C, "direct_dataset", "business_dataset", ["ds_comp_dept"], False),
    ("ds_comp_dept 有哪些", {}, "all", R, "direct_dataset", None, ["ds_comp_dept"], False),
    ("ds_sp_ads 的库存", {}, "all", C, "direct_dataset", "dataset_constraints", ["ds_sp_ads"], False),
    # the description phase
    ("即时综合数据集的销售额", {}, "all", R, "direct_description", None, ["ds_instant"], False),
    ("订单销售趋势数据集和物控库存周转数据集", {}, "all", C, "direct_description", "dataset_selection",
     ["ds_inventory", "ds_order_sales"], False),
    ("订单销售趋势数据集和物控库存周转数据集", {"top_n": 1}, "all", C, "direct_description", "dataset_selection",
     ["ds_inventory"], False),
    ("物控库存周转数据集里的广告花费", {}, "all", C, "direct_description", "dataset_constraints", ["ds_inventory"],
     False),
    ("查询组件部门数据集", {}, "all", C, "direct_description", "business_dataset", ["ds_comp_dept"], False),
    ("查询组件部门数据集有哪些", {}, "all", R, "direct_description", None, ["ds_comp_dept"], False),
    # the permission-enumeration phase; without a component it reaches scoring
    ("当前账号可见的部门有哪些", {}, "all", R, "permission_enum", None, ["ds_comp_dept"], False),
    ("当前可见的部门和国家", {}, "all", C, "permission_enum", "dataset_selection", ["ds_comp_dept", "ds_comp_country"],
     False),
    ("当前可见的仓库有哪些", {}, "all", R, "typed_selection", None, ["ds_instant"], True),
    # untyped scoring: U1, U2 (a lead of exactly 8), U3 (ties, and a lead of 7)
    ("帮我看一下最近的情况", NO_DEFAULT, "all", C, "typed_selection", "business_scope", [], False),
    ("ASIN", NO_DEFAULT, "all", R, "typed_selection", None, ["ds_sp_ads", "ds_instant", "ds_inventory"], False),
    ("SKU", NO_DEFAULT, "all", C, "typed_selection", "dataset_selection",
     ["ds_instant", "ds_inventory", "ds_order_sales"], False),
    ("ads SKU", NO_DEFAULT, "all", C, "typed_selection", "dataset_selection",
     ["ds_sp_ads", "ds_instant", "ds_inventory"], False),
    ("帮我看一下最近的情况", {}, "all", R, "typed_selection", None, ["ds_instant"], True),
    ("ASIN", {}, "all", R, "typed_selection", None, ["ds_instant"], True),
    # typed scoring: T1 to T7
    ("亚马逊", NO_DEFAULT, "all", C, "typed_selection", "business_scope", [], False),
    ("亚马逊", {}, "all", R, "typed_selection", None, ["ds_instant"], True),
    ("销售", NO_DEFAULT, "all", C, "sales", "business_scope", [], False),
    ("销售", {}, "all", R, "sales", None, ["ds_instant"], True),
    ("销售和库存", NO_DEFAULT, "all", R, "mixed", None, ["ds_order_sales"], False),
    ("walmart的sb广告", {}, "all", C, "advertising", "incompatible_scope", [], False),
    ("亚马逊的sb广告花费", {}, "all", C, "advertising", "dataset_constraints", [], False),
    ("亚马逊SC的广告点击量", {}, "ads_inventory", C, "advertising", "dataset_constraints", [], False),
    ("亚马逊SC的SP广告点击量", {}, "ads_inventory", R, "advertising", None, ["ds_sp_ads"], False),
    ("亚马逊SP广告的ACOS", {}, "all", R, "advertising", None, ["ds_sp_ads"], False),
    ("渠道 销售额", NO_DEFAULT, "all", R, "sales", None, ["ds_order_sales", "ds_instant"], False),
    ("渠道 销售额", {}, "all", R, "sales", None, ["ds_instant"], True),
    ("各部门的销售额", NO_DEFAULT, "twin", C, "sales", "dataset_selection",
     ["ds_order_sales", "ds_order_sales_copy", "ds_instant"], False),
    ("各部门的销售额", {**NO_DEFAULT, "top_n": 1}, "twin", C, "sales", "dataset_selection", ["ds_order_sales"], False),
    # a business hint keeps the default away and wins the ranking
    ("库龄和补货情况", {}, "all", R, "inventory", None, ["ds_inventory"], False),
    # a named metric decides before any score: the hinted card scores more
    ("库存周转", {}, "all", R, "inventory", None, ["ds_order_sales"], False),
    # a rejection phrase keeps the default out, even as a description hit
    ("不用即时综合数据集，看各部门销售额", {}, "all", R, "sales", None, ["ds_order_sales", "ds_instant"], False),
]


@pytest.mark.parametrize("question,kwargs,variant,status,intent,missing,aliases,recommended", EXITS)
def test_plan_query_exits(catalogue_cards, raw_rules, question, kwargs, variant, status, intent, missing, aliases,
                          recommended):
    out = ulmacre.plan_query(question, account(catalogue_cards, variant), raw_rules, **kwargs)
    assert compact_size(out) <= 6000
    assert (out["planner_status"], out["intent"], out["missing_information"]) == (
        status, intent, [missing] if missing else [])
    assert [c["dataset_alias"] for c in out["dataset_candidates"]] == aliases
    assert ("default_dataset_recommendation" in out) is recommended
    assert out["query_execution_allowed"] is False
    assert all(not k.startswith("_") for c in out["dataset_candidates"] for k in c)
    if not out["dataset_candidates"] or out["intent"] != "permission_enum":
        assert all("grain_coverage" in c for c in out["dataset_candidates"])


def test_named_dataset_carries_its_coverage_and_the_masked_reading(catalogue_cards, raw_rules):
    out = ulmacre.plan_query("用ds_sp_ads看亚马逊SC的花费", catalogue_cards, raw_rules)
    assert out["slots"] == {"platform": ["amazon_sc"]}
    assert out["dataset_candidates"] == [{
        "dataset_alias": "ds_sp_ads", "dataset_name": "custom_sp_advertising_set", "dataset_category": "normal",
        "score": 100, "reasons": ["explicit_alias"],
        "grain_coverage": {"platform": {"slot_label_zh": "平台", "requested_zh": ["亚马逊SC"],
                                        "surplus_zh": ["亚马逊VC"]}}}]


def test_identity_words_of_a_named_dataset_are_no_filter(raw_rules):
    # "VC" belongs to the dataset's name: the masked reading requests no
    # platform, and the unmasked one still feeds the disclosure.
    cards = [card("ds_vc", "亚马逊VC销售", metric_terms=["销量"],
                  semantic_scope={"platform": ["amazon_sc", "amazon_vc"]}),
             card("ds_other", "custom_other_set")]
    out = ulmacre.plan_query("亚马逊VC销售 上周的销量", cards, raw_rules)
    assert (out["planner_status"], out["intent"], out["slots"]) == ("candidate_ready", "direct_dataset", {})
    assert out["dataset_candidates"][0]["reasons"] == ["explicit_name"]
    assert out["dataset_candidates"][0]["grain_coverage"] == {
        "platform": {"slot_label_zh": "平台", "requested_zh": ["亚马逊VC"], "surplus_zh": ["亚马逊SC"]}}


def test_scored_exits_carry_scores_and_reasons(catalogue_cards, raw_rules):
    out = ulmacre.plan_query("渠道 销售额", catalogue_cards, raw_rules, recommend_default_dataset=False)
    assert [(c["score"], c["reasons"]) for c in out["dataset_candidates"]] == [
        (63, ["domain:sales", "text:渠道", "field:渠道"]), (8, ["field:渠道"])]
    out = ulmacre.plan_query("渠道 销售额", catalogue_cards, raw_rules)
    assert out["dataset_candidates"][0]["reasons"] == ["default_instant_comprehensive"]
    assert out["default_dataset_recommendation"] == {"kind": "instant_comprehensive", "confirmation_required": False,
                                                     "auto_selected": True}


def test_component_datasets_are_never_scored(catalogue_cards, raw_rules):
    for question in ["部门", "部门 销售额", "查询组件"]:
        out = ulmacre.plan_query(question, catalogue_cards, raw_rules, recommend_default_dataset=False)
        assert all(c["dataset_category"] == "normal" for c in out["dataset_candidates"])


def test_nothing_given_is_changed(catalogue_cards, raw_rules):
    cards = copy.deepcopy(catalogue_cards)
    rules = copy.deepcopy(raw_rules)
    ulmacre.plan_query("用ds_sp_ads看亚马逊SC的花费", cards, rules)
    ulmacre.plan_query("渠道 销售额", cards, rules)
    assert cards == catalogue_cards and rules == raw_rules


# ---------------------------------------------------------------- binding and argument checks

class Text(str):
    pass


@pytest.mark.parametrize("call,message", [
    (lambda c, r: ulmacre.plan_query(None, c, r), "query"),
    (lambda c, r: ulmacre.plan_query(Text("销量"), c, r), "query"),
    (lambda c, r: ulmacre.plan_query("销量", tuple(c), r), "cards"),
    (lambda c, r: ulmacre.plan_query("销量", c, list(r)), "rules"),
    (lambda c, r: ulmacre.plan_query("销量", c, r, "3"), "top_n"),
    (lambda c, r: ulmacre.plan_query(None, c, r, "3"), "top_n"),
    (lambda c, r: ulmacre.plan_query("销量", c, r, 3, True), None),
    (lambda c, r: ulmacre.plan_query("销量", c), None),
    (lambda c, r: ulmacre.plan_query("销量", c, r, top=1), None),
])
def test_binding_refuses_with_type_errors(catalogue_cards, raw_rules, call, message):
    with pytest.raises(TypeError) as caught:
        call(catalogue_cards, raw_rules)
    if message:
        assert str(caught.value).startswith(f"plan_query() argument '{message}' must be")


@pytest.mark.parametrize("top_n,count", [(2.7, 2), (True, 1), (1, 1), (7, 3)])
def test_top_n_is_bound_to_an_integer(catalogue_cards, raw_rules, top_n, count):
    out = ulmacre.plan_query("SKU", catalogue_cards, raw_rules, top_n, recommend_default_dataset=0)
    assert len(out["dataset_candidates"]) == count


@pytest.mark.parametrize("query,top_n,error,code", [
    ("销" * 4097, 0, ValueError, "query_too_long"),
    (" " * 4097, 3, ValueError, "query_too_long"),
    ("销量", 0, ValueError, "invalid_top_n"),
    ("销量", -2, ValueError, "invalid_top_n"),
    ("销量", False, ValueError, "invalid_top_n"),
])
def test_body_checks_in_order(catalogue_cards, raw_rules, query, top_n, error, code):
    with pytest.raises(error, match=f"^{code}(: |$)") as e:
        ulmacre.plan_query(query, catalogue_cards, raw_rules, top_n)
    if code == "query_too_long":  # told apart by its code, and says its limit
        assert e.value.code == code and "longer than 4096 characters" in str(e.value)


def test_longest_question_and_invalid_inputs(catalogue_cards, raw_rules):
    assert ulmacre.plan_query(" " * 4096, catalogue_cards, raw_rules)["missing_information"] == ["query"]
    with pytest.raises(ValueError, match="^invalid_cards:authorized_cards_must_be_non_empty$"):
        ulmacre.plan_query("   ", [], raw_rules)
    broken = copy.deepcopy(raw_rules)
    del broken["slots"]
    with pytest.raises(ValueError, match="^invalid_rules:slots_must_be_object$"):
        ulmacre.plan_query("   ", catalogue_cards, broken)


def test_blank_question_contract(catalogue_cards, raw_rules):
    assert ulmacre.plan_query("\t\u3000", catalogue_cards, raw_rules) == {
        "contract": "planner_contract_v2", "planner_status": "clarify_required", "query_execution_allowed": False,
        "intent": "unknown", "slots": {}, "dataset_candidates": [], "missing_information": ["query"],
        "next_action": "clarify_query"}


# ---------------------------------------------------------------- named identifiers

@pytest.mark.parametrize("query,identifier,expected", [
    ("看看sales_daily_set的数据", "sales_daily_set", True),
    ("SALES_DAILY_SET 明细", "sales_daily_set", True),
    ("xsales_daily_set", "sales_daily_set", False),
    ("sales_daily_set2", "sales_daily_set", False),
    ("sales_daily_set_v2", "sales_daily_set", False),
    ("a.b", "a.b", True), ("axb", "a.b", False),
    ("随便什么", "   ", False),
    ("abcsales sales", "sales", True),
    ("各店铺销售额怎么样", "店铺销售", True),
    ("A店铺销售", "店铺销售", False),
    ("custom_ıx", "custom_ix", True), ("ſales", "sales", True), ("\u212aey", "key", True),
    ("İsales", "sales", False), ("sales\u212a", "sales", False),
    ("ñandú_set", "ÑANDÚ_SET", True), ("xñandú_set", "ñandú_set", False), ("ÑANDÚ_SET", "ñandú_set", True),
    ("店铺销售", "店铺（销售）", False), ("店铺(销售)", "店铺（销售）", True),
    ("亚马逊·SP广告", "亚马逊·sp广告", True), ("亚马逊·SP2广告", "亚马逊·sp", False),
    ("a —SALES", "—sales", True), ("x—sales", "—SALES", False),
    ("Ωmega", "ωMEGA", True), ("ΩMEGA_set", "ωmega_set", True), ("aΩmega", "Ωmega", False),
])
def test_identifier_in_query_agrees_with_re(query, identifier, expected):
    needle = schema.normalize(identifier)
    reference = bool(needle) and re.search("(?<![a-z0-9_])" + re.escape(needle) + "(?![a-z0-9_])", query, re.I)
    assert bool(reference) is expected
    assert ulmacre._identifier_in_query(query, identifier) is expected


def test_explicit_candidates():
    profiles = [profile(alias="ds_b", name="custom_shared_set"), profile(alias="ds_a", name="custom_shared_set"),
                profile(alias="ds_c", name="custom_c_set"), profile(alias="ds_d", name="custom_d_set")]
    out = ulmacre._explicit_candidates("custom_shared_set 和 custom_c_set 以及 ds_d、custom_d_set", profiles)
    assert [(c["dataset_alias"], c["score"], c["reasons"]) for c in out] == [
        ("ds_d", 100, ["explicit_alias"]), ("ds_a", 90, ["explicit_name"]), ("ds_b", 90, ["explicit_name"]),
        ("ds_c", 90, ["explicit_name"])]
    assert list(out[0]) == ["dataset_alias", "dataset_name", "dataset_category", "score", "reasons"]
    assert ulmacre._explicit_candidates("什么都没有", profiles) == []
    assert ulmacre._explicit_candidates("ds_a", []) == []
    with pytest.raises(TypeError):
        ulmacre._explicit_candidates("ds_a", tuple(profiles))


# ---------------------------------------------------------------- descriptions

def described(*pairs):
    return [profile(alias=alias, description=description) for alias, description in pairs]


@pytest.mark.parametrize("query,pairs,expected", [
    ("看销售趋势日报", [("ds_a", "销售趋势"), ("ds_b", "销售趋势日报")], ["ds_b"]),
    ("看销售趋势日报", [("ds_a", "趋势"), ("ds_b", "销售趋势日报")], ["ds_b"]),
    ("看销售趋势日报", [("ds_a", "趋势日报"), ("ds_b", "销售趋势日报")], ["ds_b"]),
    ("订单明细", [("ds_b", "订单明细"), ("ds_a", "订单明细")], ["ds_a", "ds_b"]),
    ("销售趋势日报", [("ds_a", "销售趋势"), ("ds_b", "趋势日报")], ["ds_a", "ds_b"]),
    ("订单明细和订单明细", [("ds_a", "订单明细")], ["ds_a"]),
    ("sales daily", [("ds_a", "sales daily")], []),
    ("sales daily表", [("ds_a", "sales daily表")], ["ds_a"]),
    ("订单", [("ds_a", "\u3000")], []),
    ("ａｂ订单", [("ds_a", "AB订单")], []),
    ("订单明细", [("Ba", "订单明细"), ("ab", "订单明细")], ["ab", "Ba"]),
    ("订单明细", [], []),
])
def test_description_candidates(query, pairs, expected):
    out = ulmacre._description_candidates(query, described(*pairs))
    assert [c["dataset_alias"] for c in out] == expected
    assert all(c["score"] == 80 and c["reasons"] == ["explicit_chinese_description"] for c in out)


def test_description_without_a_description():
    p = profile()
    assert "description" not in p["card"]
    assert ulmacre._description_candidates("订单", [p]) == []


def test_description_candidates_cover_constraints(rules):
    p = full_profile(alias="ds_a", slots={"platform": {"walmart"}, "grain": {"sku"}}, domains=("sales",))
    hit = [{"dataset_alias": "ds_a"}]
    assert ulmacre._description_candidates_cover_constraints([], [p], {"ads"}, {}, rules) is True
    assert ulmacre._description_candidates_cover_constraints(hit, [p], {"sales"}, {"platform": {"amazon"}}, rules)
    assert not ulmacre._description_candidates_cover_constraints(hit, [p], {"advertising"}, {}, rules)
    assert not ulmacre._description_candidates_cover_constraints(hit, [p], set(), {"grain": {"asin"}}, rules)
    with pytest.raises(TypeError):
        ulmacre._description_candidates_cover_constraints(hit, [p], ["sales"], {}, rules)


# ---------------------------------------------------------------- permission enumeration

@pytest.mark.parametrize("query,requested,listing", [
    ("当前可见的部门", True, False),
    ("当前可见的部门有哪些", True, True),
    ("当前可见的部门销量有哪些", False, False),
    ("有哪些趋势", False, False),
    ("Sales 有哪些 当前可见", False, False),
    ("salesperson 有哪些", False, True),
    ("销售小组有哪些", False, True),
    ("部门的可用枚举值", True, False),
    ("what values are available", True, False),
    ("SHOW THE AVAILABLE channels", True, False),
    ("what is available in sales", False, False),
    ("列出可选的渠道", True, True),
])
def test_enumeration_intent(query, requested, listing):
    assert ulmacre._permission_enum_requested(query) is requested
    assert ulmacre._enumeration_question(query) is listing


@pytest.mark.parametrize("description,words", [
    ("查询组件国家数据集", ["国家"]),
    ("查询组件销售小组和大组数据集", ["销售小组", "大组"]),
    ("查询组件渠道SKU、公司SKU及与部门数据集", ["渠道sku", "公司sku", "部门"]),
    ("查询组件A和B数据集", []),
    ("组件国家数据集", []), ("查询组件国家数据", []), (None, []),
])
def test_component_field_terms(description, words):
    c = card(category="query_component") if description is None else card(category="query_component",
                                                                           description=description)
    assert ulmacre._component_field_terms(c) == words


def test_component_candidates():
    profiles = [profile(alias="ds_country", category="query_component", description="查询组件国家数据集"),
                profile(alias="ds_normal", description="查询组件部门数据集"),
                profile(alias="ds_dept", category="query_component", description="查询组件部门数据集")]
    both = ulmacre._permission_enum_component_candidates("当前可见的部门和国家", profiles)
    assert [(c["dataset_alias"], c["score"], c["reasons"]) for c in both] == [
        ("ds_country", 90, ["permission_enum_component"]), ("ds_dept", 90, ["permission_enum_component"])]
    assert [c["dataset_alias"] for c in ulmacre._permission_enum_component_candidates("部门", profiles)] == ["ds_dept"]
    assert ulmacre._permission_enum_component_candidates("部门", []) == []


# ---------------------------------------------------------------- default dataset and default ad report

def default_profile(**kw):
    kw.setdefault("alias", "ds_instant")
    kw.setdefault("name", "即时综合数据集")
    kw.setdefault("metric_terms", ["order_qty", "销售额"])
    kw.setdefault("select_column_terms", ["platform_name", "平台"])
    return full_profile(**kw)


@pytest.mark.parametrize("p,expected", [
    (default_profile(), True),
    (default_profile(name="custom_x_set", description="即时综合数据集"), True),
    (default_profile(name=" 即时综合数据集\u3000"), True),
    (default_profile(category="query_component"), False),
    (default_profile(name="custom_x_set"), False),
])
def test_is_default_dataset_profile(p, expected):
    assert ulmacre._is_default_dataset_profile(p) is expected


def test_default_dataset_candidate(rules):
    fixed = default_profile(slots={"grain": {"sku", "asin"}})
    other = full_profile(alias="ds_other")
    out = ulmacre._default_dataset_candidate([other, fixed], set(), {"grain": {"sku"}, "platform": {"walmart"}},
                                             ["销量", "销售额"], rules)
    assert out == {"dataset_alias": "ds_instant", "dataset_name": "即时综合数据集", "dataset_category": "normal",
                   "score": 80, "reasons": ["default_instant_comprehensive"],
                   "grain_coverage": {"grain": {"slot_label_zh": "数据粒度", "requested_zh": ["SKU粒度"],
                                                "surplus_zh": ["ASIN粒度"]}},
                   "_semantic_rank": 0}
    assert ulmacre._default_dataset_candidate([fixed], set(), {}, [], rules)["grain_coverage"] == {}


@pytest.mark.parametrize("profiles,domains,slots,metrics", [
    ([full_profile()], set(), {}, []),
    ([default_profile(), default_profile(alias="ds_b")], set(), {}, []),
    ([default_profile()], {"advertising"}, {}, []),
    ([default_profile(select_column_terms=[])], set(), {"platform": {"walmart"}}, []),
    ([default_profile()], set(), {"ad_type": {"sp"}}, []),
    ([default_profile()], set(), {}, ["广告费"]),
])
def test_no_default_dataset_candidate(rules, profiles, domains, slots, metrics):
    assert ulmacre._default_dataset_candidate(profiles, domains, slots, metrics, rules) is None


def ad_profile(**kw):
    kw.setdefault("description", "亚马逊SP广告数据集")
    kw.setdefault("metric_terms", ["acos", "广告花费", "费"])
    kw.setdefault("slots", {"ad_type": {"sp"}})
    return full_profile(**kw)


@pytest.mark.parametrize("p,slots,query,expected", [
    (ad_profile(), {"ad_type": {"sp"}}, "SP的广告花费", True),
    (ad_profile(), {"ad_type": {"sp"}, "grain": {"campaign"}}, "SP的广告花费", False),
    (ad_profile(), {}, "SP的广告花费", False),
    (ad_profile(slots={"ad_type": {"sp", "sb"}}), {"ad_type": {"sp"}}, "SP的广告花费", False),
    (ad_profile(description="亚马逊SP广告"), {"ad_type": {"sp"}}, "SP的广告花费", False),
    (ad_profile(), {"ad_type": {"sp"}}, "SP的acos和费", False),
])
def test_default_ad_report(p, slots, query, expected):
    assert ulmacre._default_ad_report(p, slots, query) is expected


# ---------------------------------------------------------------- business hints

def test_business_hint_targets():
    hints = ulmacre.DATASET_BUSINESS_HINTS
    assert ulmacre._business_hint_targets("销量前十的店铺") == []
    assert ulmacre._business_hint_targets("sp关键词") == [hints[13]]
    assert ulmacre._business_hint_targets("库龄和SP关键词的表现") == [hints[12], hints[13]]
    with pytest.raises(TypeError):
        ulmacre._business_hint_targets(None)


@pytest.mark.parametrize("card_keys,query,row", [
    ({"alias": "custom_sp_keyword_set"}, "库龄和SP关键词的表现", 13),
    ({"alias": "custom_sp_keyword_set", "remarks": "与custom_inventory_turnover_set同源"}, "库龄和SP关键词的表现", 12),
    ({"alias": "order_sale_trend_set"}, "账单销售", 0),
    ({"alias": "ds_x", "remarks": "见custom_sp_keyword_set"}, "SP搜索词", 13),
    ({"alias": "custom_inventory_turnover_wk_set"}, "库龄", 12),
    ({"alias": "custom_inventory_turnover_wk_cw_set"}, "库龄", None),
    ({"alias": "ds_x"}, "VC售罄率", None),
])
def test_dataset_business_hint(card_keys, query, row):
    out = ulmacre._dataset_business_hint(profile(**card_keys), query)
    assert out is (None if row is None else ulmacre.DATASET_BUSINESS_HINTS[row])


# ---------------------------------------------------------------- residual tokens

@pytest.mark.parametrize("query,matched,expected", [
    ("请帮我查看上周广告花费", {"上周", "广告", "花费"}, ["查看"]),
    ("库存看数据", set(), ["库存"]),
    ("show sales by channel for 2024", set(), ["sales", "channel"]),
    ("show sales by channel for 2024", {"SALES"}, ["channel"]),
    ("查看", set(), []),
    ("渠道 销量 渠道", set(), ["渠道", "销量"]),
    ("总", set(), []),
    ("按部门销售额的毛利情况", {"销售额", "销售", "毛利"}, ["部门"]),
    ("The Data", set(), []),
])
def test_query_tokens(query, matched, expected):
    assert ulmacre._query_tokens(query, matched) == expected


def test_query_tokens_refuse_other_kinds():
    for matched in (["销量"], frozenset({"销量"})):
        with pytest.raises(TypeError, match="matched_terms"):
            ulmacre._query_tokens("销量", matched)
    with pytest.raises(TypeError, match="query"):
        ulmacre._query_tokens(None, set())


# ---------------------------------------------------------------- scoring

def scored(p, rules, domains=(), slots=None, residual=(), query="", metric_terms=()):
    return ulmacre._score_profile(p, set(domains), slots or {}, list(residual), rules, query, metric_terms)


@pytest.mark.parametrize("p,kwargs,score,reasons", [
    (full_profile(domains=("sales",)), {"domains": {"advertising"}}, 0, []),
    (full_profile(domains=("sales", "advertising", "inventory")), {"domains": {"sales", "advertising"}}, 80,
     ["domain:advertising", "domain:sales"]),
    (full_profile(slots={"platform": {"amazon_sc", "amazon_vc", "walmart"}}, modes={"platform": "filterable"}),
     {"slots": {"platform": {"walmart", "amazon"}}}, 16, ["filter:platform:amazon", "filter:platform:walmart"]),
    (full_profile(slots={"platform": {"amazon_sc", "amazon_vc"}}), {"slots": {"platform": {"amazon", "walmart"}}},
     15, ["platform:amazon"]),
    (full_profile(), {"slots": {"grain": {"sku"}}}, 0, []),
    (full_profile(text="渠道 部门 国家"), {"residual": ["国家", "部门", "渠道"]}, 30, ["text:国家", "text:部门"]),
    (full_profile(dimension_terms=["渠道", "部门"], metric_terms=["国家"]), {"residual": ["部门", "国家", "渠道"]},
     16, ["field:部门", "field:国家"]),
    (full_profile(text="x" * 60), {"residual": ["x" * 60]}, 15, ["text:" + "x" * 48]),
    (full_profile(category="query_component"), {}, -50, ["component_penalty"]),
    (full_profile(alias="custom_vc_ppm_set"), {"query": "VC售罄率"}, 80,
     ["business_hint:VC Manufacturing|Net PPM|VC售罄率|供应商确认率"]),
    (ad_profile(), {"slots": {"ad_type": {"sp"}}, "query": "SP的广告花费"}, 30, ["ad_type:sp", "default_ad_report"]),
])
def test_score_profile(rules, p, kwargs, score, reasons):
    out = scored(p, rules, **kwargs)
    assert (out["score"], out["reasons"]) == (score, reasons)
    assert list(out) == ["dataset_alias", "dataset_name", "dataset_category", "score", "reasons", "grain_coverage",
                         "_semantic_rank"]


def test_field_text_follows_the_card_terms(rules):
    # The joined field text is kept from call to call; other terms, or the
    # same list changed in place, are read afresh.
    p = full_profile(dimension_terms=["渠道"])
    assert scored(p, rules, residual=["渠道", "国家"])["reasons"] == ["field:渠道"]
    p["card"]["dimension_terms"] = ["国家"]
    assert scored(p, rules, residual=["渠道", "国家"])["reasons"] == ["field:国家"]
    p["card"]["dimension_terms"].append("渠道")
    assert scored(p, rules, residual=["渠道", "国家"])["reasons"] == ["field:渠道", "field:国家"]


def test_metric_terms_move_only_the_first_rank_element(rules):
    p = full_profile(text="渠道", metric_terms=["销量"])
    plain = scored(p, rules, residual=["渠道"])
    named = scored(p, rules, residual=["渠道"], metric_terms=["毛利"])
    assert (plain["score"], plain["reasons"]) == (named["score"], named["reasons"])
    assert plain["_semantic_rank"][0] == 0 and named["_semantic_rank"][0] == 1
    assert plain["_semantic_rank"][1:] == named["_semantic_rank"][1:]


def test_score_profile_refuses_wrong_kinds(rules):
    p = full_profile()
    for args, name in [((p, ["sales"], {}, [], rules, ""), "domains"), ((p, set(), {}, (), rules, ""), "residual_terms"),
                       ((p, set(), {}, [], rules, None), "query"), ((None, set(), {}, [], rules, ""), "profile")]:
        with pytest.raises(TypeError, match=name):
            ulmacre._score_profile(*args)
    with pytest.raises(KeyError):
        ulmacre._score_profile(p, set(), {"currency": {"usd"}}, [], rules, "")


def test_matching_fragments():
    assert ulmacre._matching_fragments([], "任何文本") == []
    assert ulmacre._matching_fragments(["渠道", "sc", "渠道", "国家"], "各渠道 disc") == ["渠道", "渠道"]
    with pytest.raises(TypeError, match="text"):
        ulmacre._matching_fragments(["a"], None)


# ---------------------------------------------------------------- ranking key

@pytest.mark.parametrize("p,kwargs,rank", [
    (full_profile(), {}, (0, 0, 0, 0, 0, 0, 0)),
    (full_profile(metric_terms=["order_qty"]), {"metric_terms": ["销量"]}, (0, 0, 0, 0, 0, 0, 0)),
    (full_profile(metric_terms=["order_qty"]), {"metric_terms": ["销量", "毛利"]}, (1, 0, 0, 0, 0, 0, 0)),
    (full_profile(), {"query": "VC售罄率"}, (0, 1, 0, 0, 0, 0, 0)),
    (full_profile(alias="custom_vc_ppm_set"), {"query": "VC售罄率"}, (0, 0, 0, 0, 0, 0, 0)),
    (full_profile(slots={"grain": {"sku", "asin"}, "ad_type": {"sp", "sb"}}),
     {"slots": {"grain": {"sku"}, "ad_type": {"sp"}}}, (0, 0, 2, 0, 0, 0, 0)),
    (full_profile(slots={"grain": {"sku", "asin"}}), {}, (0, 0, 0, 2, 0, 0, 0)),
    (full_profile(slots={"platform": {"amazon_sc", "walmart"}}), {"slots": {"platform": {"amazon"}}},
     (0, 0, 0, 0, 1, 0, 0)),
    (full_profile(slots={"platform": {"amazon_sc", "amazon_vc", "walmart"}}, modes={"platform": "filterable"}),
     {"slots": {"platform": {"walmart", "amazon_sc"}}}, (0, 0, 0, 0, 1, 2, 0)),
    (full_profile(domains=("sales", "advertising", "inventory")), {"domains": {"sales", "other"}},
     (0, 0, 0, 0, 0, 0, 2)),
])
def test_semantic_rank(rules, p, kwargs, rank):
    args = (set(kwargs.get("domains", ())), kwargs.get("slots", {}), rules)
    assert ulmacre._semantic_rank(p, *args, kwargs.get("query", ""), kwargs.get("metric_terms", ())) == rank


def test_covers_requested_metrics():
    p = full_profile(metric_terms=["order_qty", "毛利"])
    assert ulmacre._covers_requested_metrics(p, []) is True
    assert ulmacre._covers_requested_metrics(p, ["销量", "毛利"]) is True
    assert ulmacre._covers_requested_metrics(p, ["销量", "广告费"]) is False


def test_metric_answers_follow_the_card_terms_and_the_test_in_use(monkeypatch):
    # Answers kept from earlier questions never stand in for other card
    # terms, nor for another metric test put in place of hollin's.
    from harbex.query.services.planner import hollin
    covered, uncovered = full_profile(metric_terms=["order_qty"]), full_profile(metric_terms=["price"])
    for _ in range(2):
        assert ulmacre._covers_requested_metrics(covered, ["销量"]) is True
        assert ulmacre._covers_requested_metrics(uncovered, ["销量"]) is False
    monkeypatch.setattr(hollin, "metric_term_is_covered", lambda term, terms: False)
    assert ulmacre._covers_requested_metrics(covered, ["销量"]) is False


# Between two calls over the same catalogue, one thing changes; the second
# answer must be the one a fresh process gives, never one made before the
# change (normal forms and card profiles are kept from call to call).
KEPT_ANSWER_CHANGES = [
    ("亚马逊SP广告的曝光量",
     "next(c for c in cards if c['dataset_alias'] == 'ds_sp_ads')['semantic_scope']['platform'] = ['walmart']"),
    ("近30天亚马逊SC的销售额", "rules['filter_fields']['platform'] = []"),
    ("亚马逊SP广告的曝光量", "schema._SPACE_RUN_RE = re.compile(r'\\s+|广告')"),  # a helper of the host's normaliser
]
FRESH_PLAN = """
import copy, json, re, sys
sys.path.insert(0, {tests!r})
from fixtures.planner import intent_rules
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import typed_schema_linking as schema, ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter
cards = ulmacre.load_authorized_cards(MetadataAdapter(load_sample_catalogue()))
rules = schema.validate_rules(intent_rules())
exec({change!r})
print(json.dumps(ulmacre.plan_query({question!r}, cards, rules), ensure_ascii=False))
"""


@pytest.mark.parametrize("question,change", KEPT_ANSWER_CHANGES)
def test_answers_kept_between_calls_follow_a_changed_card_rules_or_host(monkeypatch, catalogue_cards, rules,
                                                                         question, change):
    cards, rules = copy.deepcopy(catalogue_cards), copy.deepcopy(rules)
    before = [ulmacre.plan_query(question, copy.deepcopy(cards), rules) for _ in range(2)]
    monkeypatch.setattr(schema, "_SPACE_RUN_RE", schema._SPACE_RUN_RE)  # put back afterwards
    exec(change, {"cards": cards, "rules": rules, "schema": schema, "re": re})
    tests = str(pathlib.Path(__file__).resolve().parents[3])
    script = FRESH_PLAN.format(tests=tests, change=change, question=question)
    fresh = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True).stdout
    after = ulmacre.plan_query(question, cards, rules)
    assert json.loads(fresh) == after != before[1]


def test_normal_forms_kept_between_calls_follow_the_host_normaliser(monkeypatch):
    for _ in range(2):
        assert ulmacre._identifier_in_query("看 ds_ 的数据", "ds_x") is False
    # "ds_x" now reads as "ds_", which the question holds.
    monkeypatch.setattr(schema, "_SPACE_RUN_RE", re.compile(r"\s+|x"))
    assert ulmacre._identifier_in_query("看 ds_ 的数据", "ds_x") is True


@pytest.mark.parametrize("platform,mode,expected", [
    ({"a", "b", "c"}, "filterable", 0), ({"a"}, "filterable", 1), ({"a", "b"}, "fixed", 2),
])
def test_unrequested_specificity_of_the_platform(platform, mode, expected):
    p = full_profile(slots={"platform": platform}, modes={"platform": mode})
    assert ulmacre._unrequested_specificity(p, {}) == expected


def test_unrequested_specificity_counts():
    p = full_profile(slots={"platform": {"a"}, "ad_type": {"sp", "sb"}, "grain": {"sku"}, "other": {"x", "y"}})
    assert ulmacre._unrequested_specificity(p, {"grain": {"sku"}}) == 5
    assert ulmacre._unrequested_business_specificity(p, {}) == 3
    assert ulmacre._unrequested_business_specificity(p, {"ad_type": {"sp"}}) == 1
    assert ulmacre._unrequested_business_specificity(p, {"ad_type": set(), "grain": set()}) == 0
