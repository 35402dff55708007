"""The planner entries: build_kestrun (the internal plan) and
build_model_kestrun (the whole plan): readiness with one refresh, the
re-selection without the default dataset, the label records, the automatic
platform enumeration with one re-plan, the integrity mark, the output cap and
the argument checks. Neighbouring helpers are stand-ins that record calls."""
import copy

import pytest

from fixtures import kestrun_stubs
from fixtures.planner import compact_size
from harbex.query.services import feyward
from harbex.query.services.planner import kestrun as k
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

PAYLOAD = {"datasets": [
    {"dataset_alias": "ds_a", "dataset_name": "order_set", "display_name_zh": "订单", "description": "订单数据集",
     "table_id": 101, "fields": [
         {"field_name": "order_date", "verbose_name": "日期", "field_type": "dimension"},
         {"field_name": "shop_name", "verbose_name": "店铺", "field_type": "dimension"},
         {"field_name": "price", "verbose_name": "销售额", "field_type": "metric"},
         {"field_name": "order_qty", "verbose_name": "订单量", "field_type": "metric"},
         {"field_name": "qty", "verbose_name": "销量", "field_type": "metric"}]},
    {"dataset_alias": "ds_b", "dataset_name": "stock_set", "description": "", "fields": [
        {"field_name": "x", "verbose_name": "", "field_type": "dimension"},
        {"field_name": "y", "verbose_name": "", "field_type": "metric"},
        {"field_name": "z", "verbose_name": "", "field_type": "metric"}]},
    {"dataset_alias": "ds_c", "dataset_name": "", "description": ""},
]}


class Calls(list):
    def count(self, name):
        return sum(1 for c in self if c[0] == name)


@pytest.fixture
def env(monkeypatch):
    calls = Calls()
    state = {"next_action": "construct_query", "status": "planned", "guidance_status": "ready",
             "recommend": False, "requires_enum": False}

    def rec(name, result):
        def fn(*a, **kw):
            calls.append((name, a, kw))
            return result(*a, **kw) if callable(result) else result
        return fn

    def ensure(adapter, refresh_fn):
        calls.append(("_ensure_ready_adapter", (adapter, refresh_fn), {}))
        if adapter.datasets_rows() and adapter.fields_rows():
            return adapter, True, False
        if refresh_fn is None:
            return adapter, False, False
        payload = refresh_fn()
        adapter = MetadataAdapter(payload) if payload is not None else adapter
        return adapter, bool(adapter.datasets_rows() and adapter.fields_rows()), True

    def plan_query(query, cards, rules, top_n=3, *, recommend_default_dataset=True):
        calls.append(("plan_query", (query, top_n), {"recommend_default_dataset": recommend_default_dataset}))
        selection = {"planner_status": "candidate_ready", "dataset_candidates": [{"dataset_alias": "ds_a"}]}
        if state["recommend"] and recommend_default_dataset:
            selection["default_dataset_recommendation"] = {"dataset_alias": "ds_a"}
        return selection

    def guidance(adapter, alias, *, query, requested_fields=()):
        calls.append(("build_guidance", (alias, query), {"requested_fields": requested_fields}))
        return {"guidance_status": state["guidance_status"], "dataset": {"dataset_alias": alias, "table_id": 101}}

    def project(internal, query="", authorized_field_labels=None, dataset_names_zh=None, dataset_summaries_zh=None):
        calls.append(("build_model_contract", (internal,), {"labels": authorized_field_labels,
                                                           "names": dataset_names_zh,
                                                           "summaries": dataset_summaries_zh}))
        return {"contract": "kestrun_model_contract_v2", "query_mode": "dataset_query", "status": state["status"],
                "model_view": {}, "answer_contract": {},
                "execution_ref": {"platform_component_table_id": 39007, "pad": state.get("pad", "")}}

    kestrun_stubs.install(
        monkeypatch,
        _ensure_ready_adapter=ensure,
        _refresh_contract=rec("_refresh_contract", lambda state="refresh_failed": {
            "contract": "kestrun_contract_v1", "data_state": "missing", "next_action": "refresh_authorized_metadata",
            "recovery_state": state}),
        _load_rules_resource=rec("_load_rules_resource", lambda: {"rules": "resource"}),
        _platform_scope=rec("_platform_scope", lambda sel, rules, apv, query="": {
            "requires_permission_enum_validation": state["requires_enum"], "component_lookup": None}),
        _platform_component_lookup=rec("_platform_component_lookup", {"component_table_id": 39007}),
        _next_action=rec("_next_action", lambda s, g, p: state["next_action"]),
        _extract_chart_uuids=lambda q: ["3f2b"] if "图表" in q else [],
        _build_chart_query_contract=rec("_build_chart_query_contract", lambda q, u: {
            "contract": "kestrun_model_contract_v2", "query_mode": "chart_uuid", "status": "planned",
            "pad": state.get("pad", "")}),
        _auto_enum_platform_values=rec("_auto_enum_platform_values", lambda fn, tid: _auto_enum(fn, tid)),
        _resolve_component_filters=rec("_resolve_component_filters", lambda c, q, fn, *, auto_enum, adapter=None: c),
        _attach_multi_currency_templates=rec("_attach_multi_currency_templates", lambda c, q: c),
        _attach_fallback_guidance=rec("_attach_fallback_guidance", lambda c: c),
    )
    monkeypatch.setattr(k.schema, "validate_rules", rec("validate_rules", lambda r: {"validated": r}))
    monkeypatch.setattr(k.planner, "load_authorized_cards",
                        rec("load_authorized_cards", [{"dataset_alias": "ds_a", "display_name_zh": "订单"}]))
    monkeypatch.setattr(k.planner, "plan_query", plan_query)
    monkeypatch.setattr(k.fenwise, "build_guidance", guidance)
    monkeypatch.setattr(k, "build_model_contract", project)
    marks = []
    monkeypatch.setattr(k.plan_integrity, "attach", lambda c: marks.append(c) or c["execution_ref"].update(
        plan_integrity=True, plan_integrity_mark="sha256:" + "0" * 32))
    state["calls"], state["marks"] = calls, marks
    return state


def _auto_enum(enum_fn, table_id):
    if enum_fn is None or table_id in (None, ""):
        return []
    try:
        values = enum_fn(str(table_id), "platform_name", limit=100)
    except Exception:
        return []
    return [str(v).strip() for v in values if str(v).strip()]


ADAPTER = MetadataAdapter(PAYLOAD)
EMPTY = MetadataAdapter(None)


def test_internal_plan_on_ready_metadata(env):
    plan = k.build_kestrun(ADAPTER, "订单数据集近7天销售额", ["price"])
    assert list(plan) == ["contract", "query_execution_allowed", "data_state", "metadata_source",
                          "upgrade_performed_this_call", "metadata_fingerprint", "metadata_version", "selection",
                          "selected_fenwise", "requested_platform_scope", "next_action"]
    assert plan["metadata_fingerprint"] == ADAPTER.fingerprint() and plan["upgrade_performed_this_call"] is False
    calls = env["calls"]
    guidance = [c for c in calls if c[0] == "build_guidance"][0]
    assert guidance[1][0] == "ds_a" and guidance[2] == {"requested_fields": ["price"]}
    # The platform scope gets the raw rules, the selection the validated ones.
    assert [c for c in calls if c[0] == "_platform_scope"][0][1][1] == {"rules": "resource"}
    assert plan["requested_platform_scope"]["component_lookup"] is None


def test_empty_metadata_gives_the_refresh_plan_without_selecting(env):
    refreshed = []
    plan = k.build_kestrun(EMPTY, "销量", refresh_fn=lambda: refreshed.append(1))
    assert plan["next_action"] == "refresh_authorized_metadata" and refreshed == [1]
    assert env["calls"].count("load_authorized_cards") == env["calls"].count("plan_query") == 0
    plan = k.build_kestrun(EMPTY, "销量", refresh_fn=lambda: copy.deepcopy(PAYLOAD))
    assert plan["upgrade_performed_this_call"] is True and plan["metadata_fingerprint"] == ADAPTER.fingerprint()


def test_given_rules_are_not_read_from_the_resource(env):
    k.build_kestrun(ADAPTER, "销量", rules={"given": 1})
    assert env["calls"].count("_load_rules_resource") == 0


@pytest.mark.parametrize("recommend,guidance,selections", [
    (True, "clarify_required", [True, False]), (True, "ready", [True]), (False, "clarify_required", [True]),
])
def test_reselection_without_the_default_dataset(env, recommend, guidance, selections):
    env["recommend"], env["guidance_status"] = recommend, guidance
    k.build_kestrun(ADAPTER, "销量")
    assert [c[2]["recommend_default_dataset"] for c in env["calls"] if c[0] == "plan_query"] == selections


def test_platform_component_is_located_only_when_values_must_be_checked(env):
    env["requires_enum"] = True
    plan = k.build_kestrun(ADAPTER, "亚马逊销量")
    assert plan["requested_platform_scope"]["component_lookup"] == {"component_table_id": 39007}


def test_label_records_for_the_projection(env):
    k.build_model_kestrun(ADAPTER, "近7天订单量")
    kw = [c for c in env["calls"] if c[0] == "build_model_contract"][0][2]
    assert [f["field_name"] for f in kw["labels"]["dimensions"]] == ["order_date", "shop_name"]
    assert [f["field_name"] for f in kw["labels"]["metrics"]] == ["price", "order_qty", "qty"]
    assert kw["labels"]["metrics"][0]["selection_source"] == "authorized_query_label"
    assert kw["names"] == {"ds_a": "订单数据集", "ds_b": "stock_set"}
    assert kw["summaries"] == {"ds_a": "2 个维度、3 个指标；代表字段：日期、店铺、销售额", "ds_b": "1 个维度、2 个指标"}


def test_label_records_follow_a_changed_catalogue(env, monkeypatch):
    # The texts are kept between calls: a changed name or label, or a
    # replaced _deduplicate, must show at once.
    changed = copy.deepcopy(PAYLOAD)
    changed["datasets"][0]["description"] = "订单明细"
    changed["datasets"][0]["fields"][1]["verbose_name"] = "门店"
    for adapter, name, example in [(ADAPTER, "订单数据集", "店铺"), (MetadataAdapter(changed), "订单明细", "门店"),
                                   (ADAPTER, "订单数据集", "店铺")]:
        k.build_model_kestrun(adapter, "近7天订单量")
        kw = [c for c in env["calls"] if c[0] == "build_model_contract"][-1][2]
        assert kw["names"]["ds_a"] == name
        assert kw["summaries"]["ds_a"] == f"2 个维度、3 个指标；代表字段：日期、{example}、销售额"
        kw["names"].clear()  # the caller's own copy
    monkeypatch.setattr(k, "_deduplicate", lambda values: ["只此一个"])
    k.build_model_kestrun(ADAPTER, "近7天订单量")
    kw = [c for c in env["calls"] if c[0] == "build_model_contract"][-1][2]
    assert kw["summaries"]["ds_a"] == "2 个维度、3 个指标；代表字段：只此一个"


def test_chart_reference_answers_at_once(env):
    called = []
    c = k.build_model_kestrun(EMPTY, "看图表 3f2b", refresh_fn=lambda: called.append("r"),
                              enum_fn=lambda *a, **kw: called.append("e"))
    assert c["query_mode"] == "chart_uuid" and called == [] and env["marks"] == []
    assert env["calls"].count("_ensure_ready_adapter") == 0


def test_one_refresh_and_no_enumeration_after_it(env):
    env["next_action"] = "query_platform_permission_enum"
    refreshes, enums = [], []
    k.build_model_kestrun(EMPTY, "亚马逊销量", refresh_fn=lambda: refreshes.append(1) or copy.deepcopy(PAYLOAD),
                          enum_fn=lambda *a, **kw: enums.append(a) or ["亚马逊SC"])
    plan = [c for c in env["calls"] if c[0] == "build_model_contract"][0][1][0]
    assert refreshes == [1] and enums == [] and plan["upgrade_performed_this_call"] is True
    # Still empty after the refresh: the refresh plan, marked as upgraded.
    env["calls"].clear()
    k.build_model_kestrun(EMPTY, "销量", refresh_fn=lambda: None)
    plan = [c for c in env["calls"] if c[0] == "build_model_contract"][0][1][0]
    assert plan["next_action"] == "refresh_authorized_metadata" and plan["upgrade_performed_this_call"] is True


@pytest.mark.parametrize("enum_fn,replanned", [
    (None, False),
    (lambda t, f, *, limit: [], False),
    (lambda t, f, *, limit: (_ for _ in ()).throw(RuntimeError("down")), False),
    (lambda t, f, *, limit: ["亚马逊SC", " Walmart "], True),
])
def test_automatic_platform_enumeration_and_one_replan(env, enum_fn, replanned):
    env["next_action"] = "query_platform_permission_enum"
    c = k.build_model_kestrun(ADAPTER, "亚马逊销量", enum_fn=enum_fn)
    plans = [x for x in env["calls"] if x[0] == "build_model_contract"]
    assert len(plans) == (2 if replanned else 1)
    assert env["calls"].count("_auto_enum_platform_values") == 1
    assert [x[1][1] for x in env["calls"] if x[0] == "_auto_enum_platform_values"] == [39007]
    assert ("platform_enum_source" in c["execution_ref"]) is replanned
    if replanned:
        assert c["execution_ref"]["platform_enum_source"] == "auto_enum_service"
        scopes = [x[1][2] for x in env["calls"] if x[0] == "_platform_scope"]
        assert scopes == [None, ["亚马逊SC", "Walmart"]]


@pytest.mark.parametrize("kwargs", [{"auto_enum": False}, {"auto_enum": 0}])
def test_no_automatic_enumeration(env, kwargs):
    env["next_action"] = "query_platform_permission_enum"
    k.build_model_kestrun(ADAPTER, "亚马逊销量", enum_fn=lambda *a, **kw: ["x"], **kwargs)
    assert env["calls"].count("_auto_enum_platform_values") == 0
    assert [x[2]["auto_enum"] for x in env["calls"] if x[0] == "_resolve_component_filters"] == [False]
    env["calls"].clear()
    k.build_model_kestrun(ADAPTER, "亚马逊销量", [], ["亚马逊SC"], enum_fn=lambda *a, **kw: ["x"])
    assert env["calls"].count("_auto_enum_platform_values") == 0


@pytest.mark.parametrize("status,marked", [("planned", True), ("clarify_required", False), ("blocked", False)])
def test_integrity_mark_only_on_a_planned_dataset_query(env, status, marked):
    env["status"] = status
    k.build_model_kestrun(ADAPTER, "销量")
    assert bool(env["marks"]) is marked


def _pad_to(env, call, target):
    env["pad"] = ""
    size = compact_size(call())
    env["pad"] = "x" * (target - size)


@pytest.mark.parametrize("query", ["销量", "看图表 3f2b"])
def test_output_cap_counts_the_mark(env, query):
    call = lambda: k.build_model_kestrun(ADAPTER, query)
    _pad_to(env, call, 24000)
    assert compact_size(call()) == 24000
    env["pad"] += "x"
    with pytest.raises(RuntimeError, match="^kestrun_output_too_large: the plan's contract is over 24000 bytes") as e:
        call()
    assert e.value.code == "kestrun_output_too_large" and type(e.value) is feyward.PlannerRuntimeError
    # Chinese characters count three bytes each.
    _pad_to(env, call, 23999)
    env["pad"] = env["pad"][:-1] + "额"
    with pytest.raises(RuntimeError, match="kestrun_output_too_large"):
        call()


ENTRY_TYPE_CASES = [
    ((ADAPTER, None), {}, "query"),
    ((ADAPTER, b"q"), {}, "query"),
    ((ADAPTER, "q"), {"rules": []}, "rules"),
    ((ADAPTER, "q"), {"top_n": "3"}, "top_n"),
    ((ADAPTER, "q"), {"top_n": None}, "top_n"),
]


@pytest.mark.parametrize("entry", ["build_kestrun", "build_model_kestrun"])
@pytest.mark.parametrize("args,kwargs,name", ENTRY_TYPE_CASES)
def test_entry_argument_types(env, entry, args, kwargs, name):
    with pytest.raises(TypeError, match=name):
        getattr(k, entry)(*args, **kwargs)
    assert env["calls"] == []


@pytest.mark.parametrize("entry,extra", [
    ("build_kestrun", {"rules": None, "top_n": 3, "refresh_fn": None}),
    ("build_model_kestrun", {"refresh_fn": None, "enum_fn": None, "auto_enum": True, "rules": None, "top_n": 3}),
])
def test_keyword_only_parameters_and_positional_counts(env, entry, extra):
    fn = getattr(k, entry)
    with pytest.raises(TypeError):
        fn(ADAPTER)
    with pytest.raises(TypeError):
        fn(ADAPTER, "q", [], None, None)
    with pytest.raises(TypeError):
        fn(ADAPTER, "q", unexpected=1)
    fn(ADAPTER, "q", [], None, **extra)


@pytest.mark.parametrize("top_n,passed", [(2, 2), (2.9, 2), (True, 1), (7, 7)])
def test_top_n_is_truncated_to_an_integer(env, top_n, passed):
    k.build_kestrun(ADAPTER, "销量", top_n=top_n)
    value = [c[1][1] for c in env["calls"] if c[0] == "plan_query"][0]
    assert value == passed and type(value) is int


def test_a_replan_with_the_platform_permissions_serves_the_first_selection(monkeypatch):
    # The module's own plan_query is asked once where the re-plan with the
    # enumerated platform permissions sees the same question, metadata and
    # rules; a replaced one is asked again. Both ways must plan alike, over
    # questions that re-plan and ones that do not.
    from fixtures.kestrun_sample import plan_sample
    questions = ["近14天亚马逊SC的销量", "上周不含Walmart的各平台销量", "本月亚马逊的订单量",
                 "近7天各渠道销售额", "本月各仓库的可售库存"]
    own = [plan_sample(q) for q in questions]
    calls, plan_query = [], k.planner.plan_query

    def replaced(*args, **kwargs):
        calls.append(args[0])
        return plan_query(*args, **kwargs)
    monkeypatch.setattr(k.planner, "plan_query", replaced)
    replanned = 0
    for question, expected in zip(questions, own):
        del calls[:]
        assert plan_sample(question) == expected, question
        replanned += len(calls) == 2
    assert replanned >= 2
