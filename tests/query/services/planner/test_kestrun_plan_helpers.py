"""Planner core: metadata readiness, the rules resource, status and next action, messages, the fallback
catalogue, the query template, the snapshot day, order and limit, the chart contract and the answer contract."""
import json
import subprocess

import pytest

from harbex.query.services.planner import kestrun
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

UUID = "123e4567-e89b-12d3-a456-426614174000"


# --- metadata readiness and the refresh contract ---------------------------------------------------------

class Adapter:
    def __init__(self, datasets, fields):
        self.datasets, self.fields, self.calls = datasets, fields, []

    def datasets_rows(self):
        self.calls.append("datasets")
        return self.datasets

    def fields_rows(self):
        self.calls.append("fields")
        return self.fields


class Refresh:
    def __init__(self, payload):
        self.payload, self.calls = payload, 0

    def __call__(self):
        self.calls += 1
        return self.payload


FULL = {"datasets": [{"dataset_alias": "a"}], "fields": [{"field_name": "f"}]}


def test_ready_adapter_is_kept_and_the_callback_never_called():
    a, refresh = Adapter([{"x": 1}], [{"y": 1}]), Refresh(None)
    assert kestrun._ensure_ready_adapter(a, refresh) == (a, True, False)
    assert refresh.calls == 0


def test_no_datasets_skips_the_field_read():
    a = Adapter([], [{"y": 1}])
    assert kestrun._ensure_ready_adapter(a, None) == (a, False, False)
    assert a.calls == ["datasets"]


@pytest.mark.parametrize("payload, ready", [(None, False), ({}, False), ("full", True)])
def test_one_refresh_at_most(monkeypatch, payload, ready):
    built = []

    def adapter_of(p):
        built.append(p)
        return Adapter(p.get("datasets"), p.get("fields"))

    monkeypatch.setattr(kestrun, "MetadataAdapter", adapter_of)
    old, refresh = Adapter([{"x": 1}], []), Refresh(FULL if payload == "full" else payload)
    adapter, is_ready, refreshed = kestrun._ensure_ready_adapter(old, refresh)
    assert (is_ready, refreshed, refresh.calls) == (ready, True, 1)
    assert (adapter is old) == (payload is None)
    assert len(built) == (0 if payload is None else 1)


def test_refresh_builds_the_hosts_adapter_and_errors_propagate():
    payload = {"datasets": [{"dataset_alias": "ds_a", "fields": [{"field_name": "f", "verbose_name": "甲"}]}]}
    adapter, ready, refreshed = kestrun._ensure_ready_adapter(MetadataAdapter(None), Refresh(payload))
    assert isinstance(adapter, MetadataAdapter) and (ready, refreshed) == (True, True)

    def broken():
        raise OSError("host down")

    with pytest.raises(OSError, match="host down"):
        kestrun._ensure_ready_adapter(MetadataAdapter(None), broken)


def test_refresh_contract():
    c = kestrun._refresh_contract()
    assert list(c) == ["contract", "query_execution_allowed", "data_state", "metadata_version", "selection",
                       "selected_fenwise", "requested_platform_scope", "next_action", "recovery_state",
                       "recovery_command", "recovery_hint_zh"]
    assert (c["contract"], c["data_state"], c["next_action"], c["recovery_state"]) == (
        "kestrun_contract_v1", "missing", "refresh_authorized_metadata", "refresh_failed")
    assert c["recovery_command"] == "harbex skills upgrade zell-dataset-query"
    other = kestrun._refresh_contract("other")
    assert other["recovery_state"] == "other"
    assert (other["recovery_command"], other["recovery_hint_zh"]) == (c["recovery_command"], c["recovery_hint_zh"])
    assert kestrun._status(c) == "blocked"


def test_rules_resource_is_read_on_every_call(tmp_path, monkeypatch):
    rules = kestrun._load_rules_resource()
    assert isinstance(rules, dict) and "metric_terms" in rules

    target = tmp_path / "intent_rules.json"

    class Package:
        def joinpath(self, name):
            assert name == "intent_rules.json"
            return target

    monkeypatch.setattr(kestrun, "files", lambda pkg: Package())
    for text, expected in [('{"a": 1}', {"a": 1}), ("null", None), ('{"a": 2}', {"a": 2})]:
        target.write_text(text, encoding="utf-8")
        assert kestrun._load_rules_resource() == expected
    for text, error in [("[1]", TypeError), ("{nope", ValueError)]:
        target.write_text(text, encoding="utf-8")
        with pytest.raises(error):
            kestrun._load_rules_resource()
    target.unlink()
    with pytest.raises(OSError):
        kestrun._load_rules_resource()


def test_rules_resource_changes_are_seen_and_each_caller_owns_its_record(tmp_path, monkeypatch):
    # The real loader over a resource package of our own: a change of the
    # file, even one of the same size, is read on the next call, and a
    # caller's changes to its record reach no other caller.
    import importlib.util
    import os
    import sys

    package = tmp_path / "resources"
    package.mkdir()
    (package / "__init__.py").write_text("")
    target = package / "intent_rules.json"
    name = "harbex.query.services.planner.resources"
    spec = importlib.util.spec_from_file_location(name, package / "__init__.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    monkeypatch.setitem(sys.modules, name, module)

    def write(text, stamp):
        target.write_text(text, encoding="utf-8")
        os.utime(target, ns=(stamp, stamp))

    write('{"domains": {"d": {"terms": ["Alpha "]}}, "metric_terms": ["GMV"]}', 10**18)
    first = kestrun._load_rules_resource()
    first["domains"]["d"]["terms"].append("beta")
    first["metric_terms"] = []
    assert kestrun._load_rules_resource() == {"domains": {"d": {"terms": ["Alpha "]}}, "metric_terms": ["GMV"]}
    assert kestrun._generic_slot_terms() == {"alpha"}
    lookup = kestrun._reverse_lookup_component_matches
    norm = kestrun._normalize_component_value
    assert lookup("看看alpha的销量", ["Alpha-X店"], norm) == ([], "")
    words = kestrun._generic_slot_terms()
    words.add("mine")
    assert kestrun._generic_slot_terms() == {"alpha"}
    assert kestrun._requested_metric_terms("GMV")[:1] == ["GMV"]

    write('{"domains": {"d": {"terms": ["Gamma "]}}, "metric_terms": ["ACO"]}', 10**18 + 1)  # same size
    assert kestrun._generic_slot_terms() == {"gamma"}
    assert lookup("看看alpha的销量", ["Alpha-X店"], norm) == (["Alpha-X店"], "base")
    assert kestrun._requested_metric_terms("ACO")[:1] == ["ACO"]
    assert kestrun._load_rules_resource()["metric_terms"] == ["ACO"]

    write("{nope", 10**18 + 2)
    with pytest.raises(ValueError):
        kestrun._load_rules_resource()
    assert kestrun._generic_slot_terms() == set()
    target.unlink()
    with pytest.raises(OSError):
        kestrun._load_rules_resource()
    assert kestrun._generic_slot_terms() == set()


@pytest.mark.parametrize("values, expected", [
    (["b", "", "a", "b", None, "a"], ["b", "a"]),
    ([], []),
    (iter(["A", "a", 0, [], "A"]), ["A", "a"]),
])
def test_deduplicate(values, expected):
    assert kestrun._deduplicate(values) == expected


# --- status and next action --------------------------------------------------------------------------------

READY = {"planner_status": "candidate_ready"}
G_READY = {"guidance_status": "ready"}


def scope(**kw):
    base = {"requires_permission_enum_validation": True}
    base.update(kw)
    return base


@pytest.mark.parametrize("selection, guidance, platform, expected", [
    ({"planner_status": "clarify_required"}, None, {}, "ask_user_for_clarification"),
    (READY, None, scope(), "ask_user_for_clarification"),
    (READY, {"guidance_status": "clarify_required"}, scope(), "ask_user_for_field_clarification"),
    (READY, {"guidance_status": "permission_enum_only"}, scope(polarity_conflict_slots=["p"]), "construct_query"),
    (READY, G_READY, {"requires_permission_enum_validation": False, "polarity_conflict_slots": ["p"]},
     "construct_query"),
    (READY, G_READY, scope(polarity_conflict_slots=["p"]), "ask_user_for_platform_filter_polarity"),
    # exclusion only
    (READY, G_READY, scope(excluded_slots=["a"], excluded_enum_resolution={"status": "resolved"},
                           component_lookup={"guidance_status": "unavailable"}),
     "block_platform_filter_missing_component"),
    (READY, G_READY, scope(excluded_slots=["a"], excluded_enum_resolution={"status": "required"},
                           component_lookup=G_READY), "query_platform_permission_enum"),
    (READY, G_READY, scope(excluded_slots=["a"], excluded_enum_resolution={"status": "resolved"},
                           component_lookup={"guidance_status": "permission_enum_only"}), "construct_query"),
    (READY, G_READY, scope(excluded_slots=["a"], excluded_enum_resolution={"status": "ambiguous"},
                           component_lookup=G_READY), "block_platform_enum_ambiguous"),
    (READY, G_READY, scope(excluded_slots=["a"], excluded_enum_resolution={"status": "no_authorized_overlap"},
                           component_lookup=G_READY), "block_platform_scope_not_authorized"),
    (READY, G_READY, scope(excluded_slots=["a"], excluded_enum_resolution={"status": "not_applicable"},
                           component_lookup=G_READY), "block_platform_scope_not_authorized"),
    # requested platform
    (READY, G_READY, scope(requested_slots=["a"], enum_resolution={"status": "not_applicable"},
                           component_lookup={"guidance_status": "unavailable"}), "block_platform_scope_unsupported"),
    (READY, G_READY, scope(requested_slots=["a"], enum_resolution={"status": "required"}),
     "block_platform_filter_missing_component"),
    (READY, G_READY, scope(requested_slots=["a"], enum_resolution={"status": "required"}, component_lookup=G_READY),
     "query_platform_permission_enum"),
    (READY, G_READY, scope(requested_slots=["a"], enum_resolution={"status": "resolved"}, component_lookup=G_READY),
     "construct_query"),
    (READY, G_READY, scope(requested_slots=["a"], enum_resolution={"status": "no_authorized_overlap"},
                           component_lookup=G_READY), "block_platform_scope_not_authorized"),
    (READY, G_READY, scope(requested_slots=["a"], component_lookup=G_READY), "block_platform_enum_ambiguous"),
    (READY, G_READY, scope(requested_slots=["a"], enum_resolution=None, component_lookup=G_READY),
     "block_platform_enum_ambiguous"),
])
def test_next_action(selection, guidance, platform, expected):
    assert kestrun._next_action(selection, guidance, platform) == expected


def test_next_action_required_keys():
    with pytest.raises(KeyError):
        kestrun._next_action({}, None, {})
    with pytest.raises(KeyError):
        kestrun._next_action(READY, G_READY, {})


def internal(**kw):
    base = {"data_state": "ready", "selection": READY, "selected_fenwise": G_READY}
    base.update(kw)
    return base


@pytest.mark.parametrize("plan, expected", [
    ({}, "blocked"),
    (internal(data_state="missing"), "blocked"),
    (internal(selection={"planner_status": "clarify_required"}, next_action="construct_query"), "clarify_required"),
    (internal(selected_fenwise={"guidance_status": "clarify_required"}), "clarify_required"),
    (internal(next_action="ask_user_for_platform_filter_polarity"), "clarify_required"),
    (internal(next_action="block_platform_enum_ambiguous"), "blocked"),
    (internal(next_action="refresh_authorized_metadata"), "blocked"),
    (internal(next_action="query_platform_permission_enum"), "planned"),
    (internal(next_action="construct_query"), "planned"),
    (internal(next_action=None, selection=None, selected_fenwise=None), "planned"),
    (internal(), "planned"),
])
def test_status(plan, expected):
    assert kestrun._status(plan) == expected


# --- clarification messages and reasons ---------------------------------------------------------------------

def test_clarification_messages():
    msgs, business = kestrun.CLARIFICATION_MESSAGES, kestrun.BUSINESS_DATASET_MESSAGES
    assert kestrun._clarification_message("metric_not_in_dataset", {}, {}) == msgs["metric_not_in_dataset"]
    assert kestrun._clarification_message("no_such_code", {}, {}) == "需要补充查询条件。"

    def cands(*rows):
        return {"dataset_candidates": [dict(zip(("dataset_alias", "dataset_category"), r)) for r in rows]}

    names = {"a": "销售日报", "b": " ＳＡＬＥＳ日报 ", "c": "sales日报", "d": "广告日报"}
    for selection, expected in [
        ({}, msgs["business_dataset"]),
        (cands(("a", "normal"), ("x", "query_component"), ("a", "normal")), business["query_component"]),
        (cands(("b", "normal"), ("c", "normal")), business["name_conflict"]),
        (cands(("a", "normal"), ("d", "normal")), msgs["business_dataset"]),
        (cands(("m1", "normal"), ("m2", "normal")), msgs["business_dataset"]),
    ]:
        assert kestrun._clarification_message("business_dataset", selection, names) == expected


@pytest.mark.parametrize("reasons, expected", [
    (["field:x", "domain:sales"], "业务域相关"),
    (["explicit_name", "explicit_alias"], "数据集英文名精确命中"),
    (["explicit_name_extra"], "数据集英文名精确命中"),
    ([], "语义相关"),
    ([1, None], "语义相关"),
])
def test_reason_zh(reasons, expected):
    assert kestrun._reason_zh(reasons) == expected


# --- fallback catalogue --------------------------------------------------------------------------------------

def model(status="blocked", mode="dataset_query", **ref):
    return {"status": status, "query_mode": mode, "metadata_version": "v1", "next_action": "x",
            "execution_ref": dict(ref), "model_view": {"clarification_reason_codes": ["r"]}}


def test_fallback_leaves_planned_and_chart_contracts_alone():
    for c in [model("planned", dimensions=[{"field_name": "a"}]), model("clarify_required", "chart_uuid"),
              {"status": "blocked", "query_mode": "dataset_query", "execution_ref": None, "model_view": {}}]:
        before = json.dumps(c)
        assert kestrun._attach_fallback_guidance(c) is c and json.dumps(c) == before


@pytest.mark.parametrize("ref, source, level", [
    ({"table_id": 7, "dataset_alias": "ds", "dimensions": [{"field_name": "d", "label_zh": "渠道"}]},
     "planner_contract", "L1_contract_catalog"),
    ({}, "unavailable", "L3_metadata_refresh"),
    ({"date_fields": [{"field_name": "date_id"}]}, "unavailable", "L3_metadata_refresh"),
])
def test_fallback_catalogue(ref, source, level):
    c = model(**ref)
    out = kestrun._attach_fallback_guidance(c)
    cat = out["execution_ref"]["fallback_catalog"]
    assert list(cat) == ["source", "metadata_version", "table_id", "dataset_alias", "dimensions", "metrics",
                         "date_fields"]
    assert (cat["source"], out["model_view"]["fallback_level"]) == (source, level)
    assert (cat["table_id"], cat["dataset_alias"]) == (ref.get("table_id"), ref.get("dataset_alias"))
    assert out["model_view"]["no_guess_policy_zh"].startswith("本次未下发可执行模板。")
    assert (out["status"], out["next_action"], out["model_view"]["clarification_reason_codes"]) == ("blocked", "x", ["r"])
    assert len(cat["date_fields"]) == len(ref.get("date_fields", []))


def test_fallback_field_entries():
    c = model(metrics=[{"field_name": "m"}, {"field_name": ""}, "plain", {"label_zh": "无名"}])
    assert kestrun._attach_fallback_guidance(c)["execution_ref"]["fallback_catalog"]["metrics"] == [
        {"field_name": "m", "label_zh": ""}]


# --- query template and execution references ------------------------------------------------------------------

WINDOW = {"start": "2026-12-10", "end": "2026-12-16", "comparison": {"start": "2026-12-03", "end": "2026-12-09"}}
DATE = [{"field_name": "date_id"}]


def template(**kw):
    args = dict(table_id="t1", dimensions=[{"field_name": "channel"}], metrics=[{"field_name": "sales"}],
                date_fields=DATE, scope=WINDOW)
    args.update(kw)
    return kestrun._build_query_template(**args)


def test_template_shape_and_key_order():
    t = template()
    assert list(t) == ["tableId", "dimensions", "metrics", "filters", "orderBy", "limit", "dataComparison"]
    assert t["dimensions"] == [{"field": "channel", "alias": "channel"}]
    assert t["metrics"] == [{"field": "sales", "alias": "sales", "aggregation": "SUM"}]
    assert t["filters"] == [{"field": "date_id", "operator": ">=", "value": "2026-12-10"},
                            {"field": "date_id", "operator": "<=", "value": "2026-12-16"}]
    assert (t["orderBy"], t["limit"]) == (None, None)
    assert t["dataComparison"] == {"field": "date_id", "startDate": "2026-12-03", "endDate": "2026-12-09"}


@pytest.mark.parametrize("kw, check", [
    (dict(table_id=""), lambda t: t is None),
    (dict(table_id=None), lambda t: t is None),
    (dict(table_id=0), lambda t: t["tableId"] == 0),
    (dict(date_fields=[]), lambda t: t["filters"] == [] and "dataComparison" not in t),
    (dict(scope={"start": None, "end": None, "comparison": {"start": "a", "end": "b"}}),
     lambda t: t["filters"] == [] and "dataComparison" not in t),
    (dict(scope=None), lambda t: t["filters"] == []),
    (dict(metrics=[{"field_name": "stock", "is_snapshot": True}, {"field_name": "rate", "is_formula": 1}]),
     lambda t: all("aggregation" not in m for m in t["metrics"])),
    (dict(global_currency=""), lambda t: "globalCurrency" not in t),
    (dict(global_currency="CNY"), lambda t: list(t)[-1] == "globalCurrency" and t["globalCurrency"] == "CNY"),
])
def test_template_cases(kw, check):
    assert check(template(**kw))


@pytest.mark.parametrize("keep, drop, expected", [
    ([" amazon "], None, {"field": "platform_name", "operator": "=", "value": "amazon"}),
    (["amazon", "walmart"], ["temu"], {"field": "platform_name", "operator": "in", "value": ["amazon", "walmart"]}),
    (["", "  "], None, None),
    ([], ["temu"], {"field": "platform_name", "operator": "!=", "value": "temu"}),
    (None, ["temu", " shein "], {"field": "platform_name", "operator": "not_in", "value": ["temu", "shein"]}),
])
def test_template_platform_filter(keep, drop, expected):
    t = template(platform_values=keep, excluded_platform_values=drop)
    platform = [f for f in t["filters"] if f["field"] == "platform_name"]
    assert platform == ([expected] if expected else [])
    assert t["filters"][:2] == template()["filters"]


@pytest.mark.parametrize("kw, name", [
    (dict(dimensions=None), "dimensions"), (dict(metrics=()), "metrics"), (dict(date_fields="d"), "date_fields"),
    (dict(scope=[]), "scope"), (dict(platform_values="amazon"), "platform_values"),
    (dict(global_currency=1), "global_currency"), (dict(excluded_platform_values={}), "excluded_platform_values"),
])
def test_template_argument_kinds(kw, name):
    with pytest.raises(TypeError, match=name):
        template(table_id="", **kw)


def test_template_keyword_only_exclusions():
    with pytest.raises(TypeError):
        kestrun._build_query_template("t", [], [], [], None, None, None, ["x"])


def test_execution_fields():
    out = kestrun._execution_fields([
        {"field_name": "a", "verbose_name": "甲"}, {"field_name": "a", "verbose_name": "重复"}, {"field_name": ""},
        {"verbose_name": "无名"}, {"field_name": "f", "is_formula": True},
        {"field_name": "s", "is_snapshot": 1, "aggregation_policy": "latest_snapshot_no_period_aggregation"},
    ])
    assert out == [
        {"field_name": "a", "label_zh": "甲", "is_formula": False, "is_snapshot": False},
        {"field_name": "f", "label_zh": "", "is_formula": True, "is_snapshot": False, "aggregation_policy": None},
        {"field_name": "s", "label_zh": "", "is_formula": False, "is_snapshot": True,
         "aggregation_policy": "latest_snapshot_no_period_aggregation"},
    ]


def test_default_filters_ref():
    g = {"default_filters": [
        {"field_name": "site", "verbose_name": "站点", "filter_config": {"enum_value": [], "value": "US"}},
        {"field_name": "a", "filter_config": {"value": ["x", "y"], "operator": None}},
        {"field_name": "b", "filter_config": {"value": ""}},
        {"field_name": "c", "filter_config": {"value": 0, "type": "optional"}},
        {"field_name": "d"},
    ]}
    refs = kestrun._default_filters_ref(g)
    assert list(refs[0]) == ["field_name", "label_zh", "operator", "values", "type", "filter_type", "filter_agg"]
    assert refs[0] == {"field_name": "site", "label_zh": "站点", "operator": "equals", "values": ["US"],
                       "type": "required", "filter_type": "enum", "filter_agg": "none"}
    assert [r["values"] for r in refs] == [["US"], ["x", "y"], [], [0], []]
    assert refs[1]["operator"] is None and refs[3]["type"] == "optional"
    assert kestrun._default_filters_ref({}) == []
    with pytest.raises(TypeError, match="guidance"):
        kestrun._default_filters_ref(None)
    with pytest.raises(KeyError):
        kestrun._default_filters_ref({"default_filters": [{"filter_config": {}}]})


def test_filter_components_cap_and_status(monkeypatch):
    fields = [{"field_name": f"f{i}", "verbose_name": f"字段{i}", "component_status": "component_available",
               "component_dataset_alias": f"c{i}", "component_table_id": f"t{i}"} for i in range(8)]
    fields.insert(1, dict(fields[0], field_name="blocked", component_status="blocked_missing_authorized_component"))
    g = {"permission_scope": {"filter_fields": fields}}
    refs = kestrun._filter_components(g)
    assert [r["field_name"] for r in refs] == [f"f{i}" for i in range(6)]
    assert refs[0] == {"field_name": "f0", "label_zh": "字段0", "component_dataset_alias": "c0",
                       "component_table_id": "t0"}
    monkeypatch.setattr(kestrun, "MAX_FILTER_COMPONENTS", 2)
    assert len(kestrun._filter_components(g)) == 2
    assert kestrun._filter_components({}) == []


# --- snapshot day ---------------------------------------------------------------------------------------------

@pytest.mark.parametrize("start, end, ref, day", [
    ("2026-12-10", "2026-12-16", "2026-12-16", "2026-12-15"),
    ("2026-12-01", "2026-12-07", "2026-12-16", "2026-12-07"),
    ("2026-12-09", "2026-12-15", "2026-12-16", "2026-12-15"),
    ("2026-12-15", "2026-12-16", "2026-12-16", "2026-12-15"),
    ("2026-12-16", "2026-12-16", "2026-12-16", "2026-12-15"),  # today is not over: yesterday's snapshot
    ("2026-12-01", "2026-12-31", "2026-12-16", "2026-12-15"),
    ("2026-12-17", "2026-12-20", "2026-12-16", "2026-12-17"),
    # month and year ends
    ("2026-02-01", "2026-03-01", "2026-03-01", "2026-02-28"),
    ("2024-02-20", "2024-03-05", "2024-03-01", "2024-02-29"),
    ("2026-12-25", "2027-01-01", "2027-01-01", "2026-12-31"),
])
def test_snapshot_day(start, end, ref, day):
    scope = {"start": start, "end": end, "label_zh": "近期", "reference_date": ref, "comparison": None, "tz": "x"}
    before = dict(scope)
    out = kestrun._snapshot_scope(scope)
    assert (out["start"], out["end"]) == (day, day)
    assert out["label_zh"] == f"快照口径：最新完整快照日 {day}（请求窗口 {start} ~ {end}）"
    assert list(out) == list(scope) and scope == before and out["comparison"] is None and out["tz"] == "x"


def test_snapshot_comparison_takes_its_own_last_day():
    cmp = {"type": "mom", "start": "2026-11-10", "end": "2026-11-16", "label_zh": "上周期"}
    scope = {"start": "2026-12-10", "end": "2026-12-16", "reference_date": "2026-12-16", "comparison": cmp}
    out = kestrun._snapshot_scope(scope)
    assert out["comparison"] == {"type": "mom", "start": "2026-11-16", "end": "2026-11-16",
                                 "label_zh": "上周期（取该周期末日 2026-11-16 的快照）"}
    assert cmp["start"] == "2026-11-10" and scope["comparison"] is cmp
    no_label = dict(scope, comparison={"start": "2026-11-10", "end": "2026-11-16"})
    assert kestrun._snapshot_scope(no_label)["comparison"]["label_zh"] == "对比周期（取该周期末日 2026-11-16 的快照）"
    empty_end = {"start": "2026-11-10", "end": ""}
    assert kestrun._snapshot_scope(dict(scope, comparison=empty_end))["comparison"] is empty_end


@pytest.mark.parametrize("scope, error", [
    (None, TypeError), ({"start": "2026-12-01", "end": "2026-12-02"}, KeyError),
    ({"start": None, "end": "2026-12-02", "reference_date": "2026-12-02"}, TypeError),
    ({"start": "soon", "end": "2026-12-02", "reference_date": "2026-12-02"}, ValueError),
])
def test_snapshot_errors(scope, error):
    with pytest.raises(error):
        kestrun._snapshot_scope(scope)


# --- order and row limit ----------------------------------------------------------------------------------------

def f(label, name=None):
    return {"label_zh": label, "field_name": name or label}


SALES2 = [f("销量"), f("销售额")]
PLATFORM = [f("平台")]
TWO = "用户要求了排序或行数限制，但未能唯一确定排序指标（本次共 2 个指标）：本次查询未应用排序与行数限制，返回的是完整结果集且按服务端自然序排列，不得当作 Top N 汇报。"


@pytest.mark.parametrize("query, metrics, expected", [
    ("各平台的销量，取销售额最高的前5个", SALES2, ([{"field": "销售额", "desc": True}], 5, "")),
    ("前5天的销量", SALES2, (None, None, "")),
    ("销量前十五名", SALES2, (None, None, "")),
    ("销售额前十五名，返回10条", [f("销售额")], (None, None, "")),
    ("前10名", SALES2, (None, None, TWO)),
    ("前10名", [f("销售额")], ([{"field": "销售额", "desc": True}], 10, "")),
    # 前 of a word before a numeral is no count of rows
    ("目前二部的销售额", [f("销售额")], (None, None, "")),
    ("当前三部销售额", [f("销售额")], (None, None, "")),
    ("之前五天的销售额", [f("销售额")], (None, None, "")),
    ("前10名", [], (None, None, TWO.replace("排序指标", "排序字段").replace("共 2", "共 0"))),
    ("按销售额降序", SALES2, ([{"field": "销售额", "desc": True}], None, "")),
    ("按销售额降序，倒数3名", SALES2, ([{"field": "销售额", "desc": False}], 3, "")),
    ("按照销售额降序", SALES2, (None, None, TWO)),
    ("top 6000", SALES2, (None, None, TWO)),
    ("stop 5", SALES2, (None, None, TWO)),
    ("TOP5的销量", SALES2, (None, None, TWO)),
    ("TOP5的销量", [f("销量")], ([{"field": "销量", "desc": True}], 5, "")),
    ("按销售额降序", [f("销售额（美元）", "usd"), f("销售额", "s")], ([{"field": "s", "desc": True}], None, "")),
    ("按销售额降序", [f("销售额（美元）", "usd"), f("销量")], ([{"field": "usd", "desc": True}], None, "")),
    ("取广告销售额最高的3个", [f("销售额"), f("广告销售额")], ([{"field": "广告销售额", "desc": True}], 3, "")),
    ("销售额最高的店铺", SALES2, ([{"field": "销售额", "desc": True}], 1, "")),
    ("按平台升序", SALES2, ([{"field": "平台", "desc": False}], None, "")),
    ("最高的3款", SALES2, (None, None, TWO)),
])
def test_resolve_order_and_limit(query, metrics, expected):
    assert kestrun._resolve_order_and_limit(query, PLATFORM, metrics) == expected


def test_unsorted_limit_only_when_allowed():
    assert kestrun._resolve_order_and_limit("前10名", PLATFORM, SALES2, allow_unsorted_limit=True) == (None, 10, "")
    with pytest.raises(TypeError):
        kestrun._resolve_order_and_limit("前10名", PLATFORM, SALES2, True)


@pytest.mark.parametrize("text, count", [
    ("5", 5), (" 05 ", 5), ("0", None), ("5000", 5000), ("5001", None), ("6000", None),
    ("十", 10), ("二十", 20), ("百", 100), ("两", 2), ("十五", None), ("两百", None), ("一千", None), ("", None),
    ("99999999999999999999999", None),
])
def test_parse_count(text, count):
    assert kestrun._parse_count(text) == count


def test_match_ordered_field_prefers_exact_over_base():
    usd, plain = f("销售额(美元)", "usd"), f("销售额", "s")
    assert kestrun._match_ordered_field("销售额", [usd, plain]) is plain
    assert kestrun._match_ordered_field("销售额", [usd]) is usd
    assert kestrun._match_ordered_field(" ", [usd]) is None
    assert kestrun._match_ordered_field_by_suffix("取广告销售额", [plain, f("广告销售额", "ad")])["field_name"] == "ad"
    assert kestrun._match_ordered_field_by_suffix("取销售额", [f("销量")]) is None


# --- chart-reference contract -------------------------------------------------------------------------------------

@pytest.mark.parametrize("query, ids", [
    (f"查询图表 {UUID} 的数据", [UUID]),
    (f"{UUID} 的数据", []),
    ("图表查询", []),
    ("chart queries", ["queries"]),
    ("图表 12345", []),
    ("图表UUID为abcdef", ["abcdef"]),
    ("图表编号：abc_123-x 的结果", ["abc_123-x"]),
    ("图表 ＡＢＣ１２３", ["ABC123"]),
    ("chart identity123", ["entity123"]),
    (f"图表 {UUID}", [UUID]),
    (f"CHARTS {UUID.upper()} 和 {UUID}", [UUID.upper(), UUID]),
])
def test_extract_chart_uuids(query, ids):
    assert kestrun._extract_chart_uuids(query) == ids


@pytest.mark.parametrize("query, action", [
    (f"查询图表 {UUID} 的数据", "run"),
    (f"图表 {UUID} 不执行，只看结构", "structure"),
    (f"图表 {UUID} 生成SQL", "dry_run"),
    (f"图表 {UUID} DRY-RUN", "dry_run"),
    (f"图表 {UUID} 的API文档", "document"),
    (f"图表 {UUID} 导出API文档", "document"),
    (f"图表 {UUID}", "structure"),
])
def test_chart_action(query, action):
    assert kestrun._chart_action(query) == action


COMMANDS = {
    "structure": f"harbex query chart --uuid {UUID} --pretty",
    "run": f"harbex query chart --uuid {UUID} --run --pretty",
    "dry_run": f"harbex query chart --uuid {UUID} --dry-run --pretty",
    "document": f"harbex query chart-doc --uuid {UUID} --pretty",
}
FIRST = {
    "structure": "本次只获取图表保存的查询结构，不执行数据查询。",
    "run": "本次执行图表保存的全部查询，并合并返回结果。",
    "dry_run": "本次只生成图表查询 SQL，不执行数据查询。",
    "document": "本次生成图表查询 API 调用文档，不执行数据查询。",
}


@pytest.mark.parametrize("query, action", [
    (f"图表 {UUID}", "structure"), (f"图表 {UUID} 的结果", "run"), (f"图表 {UUID} 只生成SQL", "dry_run"),
    (f"图表 {UUID} 调用文档", "document"),
])
def test_chart_contract_for_one_identifier(query, action):
    c = kestrun._build_chart_query_contract(query, [UUID])
    assert list(c) == ["contract", "query_mode", "data_state", "metadata_source", "metadata_version", "status",
                       "model_view", "answer_contract", "execution_ref"]
    assert (c["contract"], c["query_mode"], c["data_state"], c["status"]) == (
        "kestrun_model_contract_v2", "chart_uuid", "not_required", "planned")
    assert c["model_view"] == {"dataset_name_zh": "图表保存查询", "dimensions": [], "metrics": [],
                               "platform_semantic_members": [], "platform_filter_state": "not_requested",
                               "clarification_reason_codes": [], "clarification_messages_zh": [],
                               "next_action": "run_chart_query"}
    assert c["execution_ref"] == {"user_visible": False, "chart_uuid": UUID, "chart_action": action,
                                  "query_command": COMMANDS[action], "run": action == "run",
                                  "dry_run": action == "dry_run"}
    a = c["answer_contract"]
    assert list(a) == ["required_disclosures_zh", "forbidden_outputs_zh", "technical_identifiers_user_visible",
                       "user_visible_language"]
    assert a["required_disclosures_zh"][0] == FIRST[action] and len(a["required_disclosures_zh"]) == 3
    assert len(a["forbidden_outputs_zh"]) == 3


@pytest.mark.parametrize("ids", [[UUID, UUID.upper()], ["abcdef", UUID], []])
def test_chart_contract_for_several_identifiers(ids):
    c = kestrun._build_chart_query_contract("图表", ids)
    assert c["status"] == "clarify_required"
    assert c["model_view"]["next_action"] == "clarify_chart_uuid"
    assert c["model_view"]["clarification_reason_codes"] == ["chart_uuid_identity"]
    assert c["execution_ref"] == {"user_visible": False, "chart_uuid_candidates": ids}
    assert c["execution_ref"]["chart_uuid_candidates"] is not ids
    assert c["answer_contract"]["required_disclosures_zh"] == ["需要说明检测到多个图表 UUID。"]


def test_an_identifier_in_any_form_the_grammar_admits_gets_its_command():
    question = "图表编号：abc_123-x 的结果"
    ids = kestrun._extract_chart_uuids(question)
    assert ids == ["abc_123-x"]
    ref = kestrun._build_chart_query_contract(question, ids)["execution_ref"]
    assert ref["query_command"] == "harbex query chart --uuid abc_123-x --run --pretty"


# Identifiers that reach the contract by other callers than the grammar are
# quoted: each still arrives as one word, whatever it holds.
@pytest.mark.parametrize("chart_id", [UUID, UUID.upper(), "abc_123-x", "it's", "a;rm -rf /", "$(touch /tmp/x)",
                                      "two words", "line\nbreak", "图表编号", "`id`", UUID + " ; echo x", UUID + "\n"])
def test_chart_command_is_one_word_per_argument_in_a_real_shell(chart_id):
    command = kestrun._build_chart_query_contract("图表 的数据", [chart_id])["execution_ref"]["query_command"]
    script = 'harbex() { for a in "$@"; do printf "%s\\0" "$a"; done; }; ' + command
    out = subprocess.run(["sh", "-c", script], capture_output=True, check=True).stdout
    assert out.split(b"\0")[:-1] == [b"query", b"chart", b"--uuid", chart_id.encode(), b"--run", b"--pretty"]


# --- answer contract and disclosures ------------------------------------------------------------------------------

def test_answer_contract_disclosures_in_order():
    m = kestrun.DISCLOSURE_MESSAGES
    c = kestrun._answer_contract("blocked", ["dataset_constraints", "dataset_constraints"], "requires_permission_enum",
                                 {"guidance_status": "clarify_required"})
    assert c["required_disclosures_zh"] == [m["permission_enum_required"], m["dataset_confirmation_required"],
                                            m["field_confirmation_required"], m["blocked_reason_required"]]
    empty = kestrun._answer_contract("planned", [], "not_requested", {})
    assert empty == {"required_disclosures_zh": [], "forbidden_outputs_zh": list(kestrun.FORBIDDEN_OUTPUT_MESSAGES),
                     "technical_identifiers_user_visible": False, "user_visible_language": "zh-CN"}
    assert len(empty["forbidden_outputs_zh"]) == 5
    near = kestrun._answer_contract("Blocked", ["dataset_constraints "], "requires_permission_enum ", {})
    assert near["required_disclosures_zh"] == []
    second = kestrun._answer_contract("planned", [], "not_requested", {})
    empty["required_disclosures_zh"].append("x")
    empty["forbidden_outputs_zh"].append("y")
    assert second["required_disclosures_zh"] == [] and len(kestrun.FORBIDDEN_OUTPUT_MESSAGES) == 5


@pytest.mark.parametrize("args, name", [
    ((None, [], "s", {}), "status"), (("s", (), "s", {}), "clarification_reasons"),
    (("s", [], 1, {}), "platform_filter_state"), (("s", [], "s", None), "guidance"),
])
def test_answer_contract_argument_kinds(args, name):
    with pytest.raises(TypeError, match=name):
        kestrun._answer_contract(*args)


@pytest.mark.parametrize("slot, detail, sentence", [
    ("grain", {"slot_label_zh": "统计粒度", "requested_zh": ["搜索词"], "surplus_zh": ["关键词"]},
     "所选数据集的统计粒度比请求更细，额外覆盖：关键词；结论中必须说明这一口径差异，不得把更细粒度的明细当成请求粒度的汇总。"),
    ("ad_type", {"slot_label_zh": "广告类型", "requested_zh": ["SP"], "surplus_zh": ["SB", "SD"]},
     "所选数据集无法按广告类型筛选，返回数据已包含 SB、SD，是把这些一起算进来的合计；结论中必须说明这一范围差异，不得当作纯 SP 的数据汇报。"),
    ("platform", {"slot_label_zh": "", "surplus_zh": ["沃尔玛", 3]},
     "所选数据集无法按platform筛选，返回数据已包含 沃尔玛、3，是把这些一起算进来的合计；结论中必须说明这一范围差异，不得当作纯  的数据汇报。"),
])
def test_slot_surplus_disclosure(slot, detail, sentence):
    assert kestrun._slot_surplus_disclosure_zh(slot, detail) == sentence


def test_default_filters_zh():
    ref = {"field_name": "site", "label_zh": "站点", "operator": "equals", "values": ["US", "CA"], "type": "required"}
    assert kestrun._default_filters_zh([ref]) == ["站点 等于 US、CA（强制）"]
    assert kestrun._default_filters_zh([dict(ref, values=[])]) == ["站点 等于 -（强制）"]
    assert kestrun._default_filters_zh([dict(ref, type="optional", label_zh="", operator="between", values=[1, 2])]) == [
        "site between 1、2（可选）"]
    assert kestrun._default_filters_zh([]) == []
    with pytest.raises(KeyError):
        kestrun._default_filters_zh([{"operator": "equals", "values": [], "type": "required", "label_zh": ""}])
    with pytest.raises(TypeError, match="refs"):
        kestrun._default_filters_zh(None)


# --- signatures ---------------------------------------------------------------------------------------------------

SIGNATURES = {
    "_ensure_ready_adapter": "(adapter, refresh_fn)", "_refresh_contract": "(recovery_state='refresh_failed')",
    "_load_rules_resource": "()", "_deduplicate": "(values)", "_next_action": "(selection, guidance, platform_scope)",
    "_status": "(internal)", "_clarification_message": "(code, selection, dataset_names_zh)",
    "_reason_zh": "(reasons)", "_attach_fallback_guidance": "(contract)",
    "_build_query_template": "(table_id, dimensions, metrics, date_fields, scope, platform_values=None, "
                             "global_currency=None, *, excluded_platform_values=None)",
    "_execution_fields": "(fields)", "_default_filters_ref": "(guidance)", "_filter_components": "(guidance)",
    "_snapshot_scope": "(scope)",
    "_resolve_order_and_limit": "(query, dimensions, metrics, *, allow_unsorted_limit=False)",
    "_match_ordered_field": "(label, fields)", "_match_ordered_field_by_suffix": "(window, fields)",
    "_parse_count": "(text)", "_extract_chart_uuids": "(query)", "_chart_action": "(query)",
    "_build_chart_query_contract": "(query, chart_uuids)",
    "_answer_contract": "(status, clarification_reasons, platform_filter_state, guidance)",
    "_slot_surplus_disclosure_zh": "(slot_name, detail)", "_default_filters_zh": "(refs)",
    "_normalize": "(value)", "_label_spans": "(label, normalized_query)",
    "_is_swallowed": "(short, long, normalized_query)", "_is_swallowed_by_union": "(short, longs, normalized_query)",
    "_label_is_negated": "(normalized_query, label, negated)",
    "_effective_negated_spans": "(normalized_query, labels)", "_query_without_dataset_identity": "(query, dataset)",
    "_natural_base_field_matches": "(authorized_field_labels, query)",
    "_ambiguous_natural_field_labels": "(guidance, query, authorized_field_labels)",
    "_field_alias_mappings": "(fields, normalized_query)", "_bigrams": "(text)",
    "_requested_metric_terms": "(query)",
    "_unmatched_group_dimension_terms": "(query, authorized_dimensions, metric_terms)",
    "_unmatched_enumerated_metric_terms": "(query, selected_labels)",
    "_is_sales_person_dimension": "(item)", "_is_broad_sales_dimension_false_positive": "(item, query)",
    "_is_time_grain_dimension": "(item)", "_daily_grain_requested": "(query)",
    "_drop_dimensions_swallowed_by_metric_terms": "(dimensions, metric_terms, normalized_query)",
    "_guidance_field_labels": "(guidance)", "_field_names": "(fields)",
}


@pytest.mark.parametrize("name", sorted(SIGNATURES))
def test_signature(name):
    import inspect
    assert str(inspect.signature(getattr(kestrun, name))) == SIGNATURES[name]
