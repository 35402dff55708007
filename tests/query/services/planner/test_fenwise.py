"""fenwise.build_guidance: the fenwise_v1 record over the sample catalogue,
both output modes, the entry's checks and its size guard."""
import json

import pytest

from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import fenwise
from harbex.query.services.planner.metadata_adapter import MetadataAdapter


class Recording(MetadataAdapter):
    """The host adapter, counting its calls; the fingerprint can be set."""

    def __init__(self, payload, fingerprint=None):
        super().__init__(payload)
        self.calls = []
        self._fixed = fingerprint

    def datasets_rows(self):
        self.calls.append("datasets_rows")
        return super().datasets_rows()

    def fields_rows(self):
        self.calls.append("fields_rows")
        return super().fields_rows()

    def select_columns_rows(self):
        self.calls.append("select_columns_rows")
        return super().select_columns_rows()

    def fingerprint(self):
        self.calls.append("fingerprint")
        return super().fingerprint() if self._fixed is None else self._fixed


@pytest.fixture
def adapter():
    return Recording(load_sample_catalogue())


def names(entries):
    return [(e["field_name"], e["selection_source"]) for e in entries]


DEPT_DEFAULT = {"field_name": "dept_name", "verbose_name": "部门名称", "field_type": "dimension",
                "source_dataset_alias": "ds_comp_dept",
                "filter_config": {"type": "enum", "operator": "not in", "filter_type": "default",
                                  "enum_value": ["测试部"], "value": None, "filter_agg": "detail"}}


def compact(name, label, source, formula=False, snapshot=False):
    policy = (fenwise.FORMULA_RULE if formula else fenwise.SNAPSHOT_RULE if snapshot
              else "service_metadata_or_query_contract")
    return {"field_name": name, "verbose_name": label, "selection_source": source, "is_formula": formula,
            "is_snapshot": snapshot, "aggregation_policy": policy}


def available(name, label, alias, table_id):
    return {"field_name": name, "verbose_name": label, "component_status": "component_available",
            "component_dataset_alias": alias, "component_table_id": table_id}


def test_sales_question_gives_the_whole_record(adapter):
    record = fenwise.build_guidance(adapter, "ds_order_sales", query="上个月三部各渠道的销售额前5",
                                    max_dimensions=2, max_metrics=2, max_components=3)
    assert record == {
        "contract": "fenwise_v1",
        "guidance_status": "ready",
        "query_execution_allowed": False,
        "metadata_fingerprint": MetadataAdapter(load_sample_catalogue()).fingerprint(),
        "dataset": {"dataset_alias": "ds_order_sales", "dataset_name": "order_sale_trend_set",
                    "display_name_zh": "订单销售趋势数据集", "table_id": 30101, "dataset_category": "normal"},
        "field_guidance": {
            "output_mode": "contract",
            "dimensions": [compact("channel_name", "渠道", "query"), compact("team_name", "销售小组", "query")],
            "metrics": [compact("price", "销售额", "semantic_alias"), compact("price_original", "销售额（原币）", "fallback")],
            "dimension_count": 15, "metric_count": 8, "formula_field_count": 1, "snapshot_field_count": 1,
            "formula_rule": fenwise.FORMULA_RULE, "snapshot_rule": fenwise.SNAPSHOT_RULE,
            "unknown_requested_fields": [], "duplicate_fields_deduped_count": 0,
            "date_fields": [{"field_name": "date_id", "verbose_name": "账单日期"},
                            {"field_name": "create_time", "verbose_name": "创建时间"},
                            {"field_name": "month_id", "verbose_name": "月份"},
                            {"field_name": "week_id", "verbose_name": "周"}],
            "truncated": True,
        },
        "permission_scope": {
            "default_scope": "current_authenticated_account", "client_may_expand_scope": False,
            "default_filter_invention_allowed": False, "explicit_filter_requires_component_validation": True,
            "filter_fields": [available("dept_name", "部门", "ds_comp_dept", 39001),
                              available("channel_name", "渠道", "ds_comp_channel", 39002),
                              available("team_name", "销售小组", "ds_comp_team", 39005)],
            "filter_field_count": 8, "components_truncated": True, "blocked_filter_fields": ["develop_username"],
        },
        "default_filters": [DEPT_DEFAULT],
        "missing_information": [],
        "next_action": "validate_filters_then_construct_query",
    }
    assert list(record) == ["contract", "guidance_status", "query_execution_allowed", "metadata_fingerprint",
                            "dataset", "field_guidance", "permission_scope", "default_filters",
                            "missing_information", "next_action"]
    assert adapter.calls == ["datasets_rows", "fields_rows", "select_columns_rows", "fingerprint"]

FIELD_KEYS = ["field_name", "verbose_name", "selection_source", "is_formula", "is_snapshot", "aggregation_policy"]
SCOPE_ENTRY_KEYS = ["field_name", "verbose_name", "component_status"]


@pytest.mark.parametrize("mode", ["contract", "full"])
def test_key_order_of_every_nested_record(adapter, mode):
    # The planner core reads the record as a shared format: the order of the
    # keys is part of it at every level, not only at the top.
    record = fenwise.build_guidance(adapter, "ds_order_sales", query="三部各渠道的毛利率和销售额", output_mode=mode)
    full = mode == "full"
    assert list(record["dataset"]) == ["dataset_alias", "dataset_name", "display_name_zh", "table_id",
                                       "dataset_category"]
    guidance = record["field_guidance"]
    assert list(guidance) == ["output_mode", "dimensions", "metrics", "dimension_count", "metric_count",
                              "formula_field_count", "snapshot_field_count", "formula_rule", "snapshot_rule",
                              "unknown_requested_fields", "duplicate_fields_deduped_count", "date_fields",
                              "truncated"]
    formula_seen = False
    for entry in guidance["dimensions"] + guidance["metrics"]:
        extra = (["field_type"] + (["summary_expression", "detail_expression"] if entry["is_formula"] else [])
                 if full else [])
        formula_seen |= entry["is_formula"]
        assert list(entry) == FIELD_KEYS + extra
    assert formula_seen
    assert all(list(d) == ["field_name", "verbose_name"] for d in guidance["date_fields"])
    scope = record["permission_scope"]
    assert list(scope) == ["default_scope", "client_may_expand_scope", "default_filter_invention_allowed",
                           "explicit_filter_requires_component_validation", "filter_fields", "filter_field_count",
                           "components_truncated", "blocked_filter_fields"]
    statuses = set()
    for entry in scope["filter_fields"]:
        statuses.add(entry["component_status"])
        available = entry["component_status"] == "component_available"
        assert list(entry) == (SCOPE_ENTRY_KEYS + (["component_dataset_alias", "component_table_id"] if available else [])
                               + (["field_in_dataset_fields", "explicit_filter_allowed"] if full else []))
    assert statuses == {"component_available", "blocked_missing_authorized_component"}
    (default,) = record["default_filters"]
    assert list(default) == ["field_name", "verbose_name", "field_type", "source_dataset_alias", "filter_config"]
    assert list(default["filter_config"]) == ["type", "operator", "filter_type", "enum_value", "value", "filter_agg"]



def test_full_mode_on_the_advertising_dataset(adapter):
    record = fenwise.build_guidance(adapter, "ds_sp_ads", query="SP广告近7天的ACOS", requested_fields=["ACOS"],
                                    output_mode="full")
    guidance = record["field_guidance"]
    assert guidance["output_mode"] == "full"
    assert guidance["metrics"][0] == {
        **compact("acos", "ACOS", "explicit", formula=True), "field_type": "metric",
        "summary_expression": "sum(ad_spend) / nullif(sum(ad_sales), 0)", "detail_expression": None}
    assert len(guidance["metrics"]) == 3 and len(guidance["dimensions"]) == 3
    assert all(list(d)[-1] == "field_type" for d in guidance["dimensions"])
    assert (guidance["formula_field_count"], guidance["snapshot_field_count"]) == (2, 0)
    assert guidance["date_fields"] == [{"field_name": "date_id", "verbose_name": "日期"},
                                       {"field_name": "month_id", "verbose_name": "月份"},
                                       {"field_name": "week_id", "verbose_name": "周"}]
    assert record["permission_scope"]["filter_fields"] == [
        {**available("dept_name", "部门", "ds_comp_dept", 39001), "field_in_dataset_fields": True,
         "explicit_filter_allowed": True},
        {**available("country_name", "国家", "ds_comp_country", 39003), "field_in_dataset_fields": True,
         "explicit_filter_allowed": True}]
    assert record["default_filters"] == [DEPT_DEFAULT]


def test_inventory_snapshots_and_formula(adapter):
    record = fenwise.build_guidance(adapter, "ds_inventory", query="各仓库的可售库存和库龄")
    guidance = record["field_guidance"]
    assert names(guidance["metrics"]) == [("available_qty", "query"), ("inventory_age_days", "query"),
                                          ("inbound_qty", "query"), ("turnover_days", "query"),
                                          ("sales_qty_30d", "fallback")]
    turnover = guidance["metrics"][3]
    assert (turnover["is_formula"], turnover["is_snapshot"], turnover["aggregation_policy"]) == (
        True, True, fenwise.FORMULA_RULE)
    # 近30天销量 names its own trailing window: a figure of one day, as a snapshot is.
    assert (guidance["metrics"][4]["is_snapshot"], guidance["metrics"][4]["aggregation_policy"]) == (
        True, fenwise.SNAPSHOT_RULE)
    assert (guidance["formula_field_count"], guidance["snapshot_field_count"], guidance["truncated"]) == (1, 5, False)
    assert names(guidance["dimensions"])[0] == ("warehouse_name", "query")
    assert record["permission_scope"]["filter_fields"] == []
    assert record["permission_scope"]["filter_field_count"] == 3


@pytest.mark.parametrize("alias,query,requested,dimensions", [
    # Two labels start with 渠道: the short name binds neither.
    ("ds_comp_channel", "按渠道统计有哪些", [], [("channel_name", "query"), ("channel_type", "query")]),
    ("ds_comp_dept", "当前账号可见的部门有哪些", [], [("dept_name", "explicit")]),
    ("ds_comp_team", "销售小组和大组有哪些", [], [("team_name", "explicit"), ("large_team_name", "explicit")]),
    # No field rows: the dimensions come from the links that select from it.
    ("ds_comp_brand", "有哪些品牌", [], [("brand_name", "query")]),
    ("ds_comp_platform", "平台", ["platform_name"], [("platform_name", "explicit")]),
])
def test_permission_components(adapter, alias, query, requested, dimensions):
    record = fenwise.build_guidance(adapter, alias, query=query, requested_fields=requested, output_mode="full",
                                    max_dimensions=8, max_metrics=1)
    assert (record["guidance_status"], record["next_action"], record["missing_information"]) == (
        "permission_enum_only", "permission_enum_lookup_only", [])
    assert names(record["field_guidance"]["dimensions"]) == dimensions
    assert record["dataset"]["dataset_category"] == "query_component"


def test_derived_component_dimension_takes_the_first_link_label(adapter):
    record = fenwise.build_guidance(adapter, "ds_comp_brand")
    assert record["field_guidance"]["dimensions"][0]["verbose_name"] == "品牌"
    assert record["dataset"]["table_id"] == 39004 and record["default_filters"] == []


def test_component_default_filter_on_its_own_field(adapter):
    record = fenwise.build_guidance(adapter, "ds_comp_dept")
    assert record["default_filters"] == [DEPT_DEFAULT]


def test_only_the_required_arguments(adapter):
    record = fenwise.build_guidance(adapter, "ds_instant")
    guidance = record["field_guidance"]
    assert (record["guidance_status"], record["missing_information"], record["next_action"]) == (
        "ready", [], "validate_filters_then_construct_query")
    assert names(guidance["dimensions"]) == [(n, "fallback") for n in (
        "date_id", "dept_name", "channel_name", "country_name", "brand_name", "platform_name", "team_name",
        "sell_sku")]
    # Eight of its ten dimensions: the month and week fields come last.
    assert len(guidance["metrics"]) == 5 and guidance["truncated"] and guidance["dimension_count"] == 10
    assert guidance["output_mode"] == "contract" and record["permission_scope"]["filter_fields"] == []
    assert record["permission_scope"]["filter_field_count"] == 7


def test_unresolved_request_asks_for_the_fields(adapter):
    record = fenwise.build_guidance(adapter, "ds_order_sales", query="销量", requested_fields=["利润率", "销量"])
    assert (record["guidance_status"], record["next_action"], record["missing_information"]) == (
        "clarify_required", "clarify_fields", ["fields"])
    assert record["field_guidance"]["unknown_requested_fields"] == ["利润率"]
    assert names(record["field_guidance"]["metrics"])[0] == ("order_qty", "explicit")
    assert record["permission_scope"]["filter_fields"] and record["default_filters"] == [DEPT_DEFAULT]
    component = fenwise.build_guidance(adapter, "ds_comp_dept", requested_fields=["nope"])
    assert component["guidance_status"] == "clarify_required"


def test_alias_is_found_in_any_form_and_the_stored_one_is_used(adapter):
    record = fenwise.build_guidance(adapter, "  DS_ORDER_SALES ", query="三部")
    assert record["dataset"]["dataset_alias"] == "ds_order_sales"
    assert record["permission_scope"]["filter_fields"][0]["field_name"] == "dept_name"
    assert record["default_filters"] == [DEPT_DEFAULT]


@pytest.mark.parametrize("alias,kwargs,error,code", [
    ("ds_nowhere", {"query": None}, TypeError, None),
    (5, {}, TypeError, None),
    ("ds_order_sales", {"output_mode": None}, TypeError, None),
    ("ds_order_sales", {"max_dimensions": "8"}, TypeError, None),
    ("ds_nowhere", {"query": "销" * 4097}, ValueError, "query_too_long"),
    ("ds_order_sales", {"output_mode": "Full"}, ValueError, "unsupported_output_mode"),
    ("ds_order_sales", {"output_mode": ""}, ValueError, "unsupported_output_mode"),
    ("ds_order_sales", {"max_metrics": 0}, ValueError, "invalid_output_limit"),
    ("ds_order_sales", {"max_components": -3}, ValueError, "invalid_output_limit"),
    ("ds_order_sales", {"max_dimensions": 0.5}, ValueError, "invalid_output_limit"),
    (" ", {}, ValueError, "lookup_value_required"),
    ("ds_nowhere", {}, LookupError, "dataset_not_found_in_current_scope"),
    ("ds_order_sales", {"requested_fields": "price"}, TypeError, "requested_fields_must_be_iterable_of_strings"),
    ("ds_order_sales", {"requested_fields": ["x"] * 33}, ValueError, "requested_fields_too_large"),
])
def test_entry_checks(adapter, alias, kwargs, error, code):
    with pytest.raises(error) as caught:
        fenwise.build_guidance(adapter, alias, **kwargs)
    if code is not None:
        assert getattr(caught.value, "code", str(caught.value)) == code and isinstance(caught.value, error)
    if error is TypeError and code is None:
        assert adapter.calls == []


def test_call_shapes(adapter):
    with pytest.raises(TypeError):
        fenwise.build_guidance(adapter, "ds_order_sales", "销量")
    with pytest.raises(TypeError):
        fenwise.build_guidance(adapter, "ds_order_sales", question="销量")
    with pytest.raises(TypeError):
        fenwise.build_guidance(adapter, "ds_order_sales", adapter=adapter)
    record = fenwise.build_guidance(adapter=adapter, dataset_alias="ds_order_sales", query="销" * 4096,
                                    max_dimensions=1.5, max_metrics=True)
    assert len(record["field_guidance"]["dimensions"]) == 1 and len(record["field_guidance"]["metrics"]) == 1


def dataset(fields, **row):
    return {"datasets": [{"dataset_alias": "ds_t", "dataset_name": "t_set", "dataset_category": "normal",
                          "description": "测试数据集", "table_id": 1, **row, "fields": fields}]}


def test_counts_truncation_and_other_field_types():
    fields = [{"field_name": f"d{i}", "verbose_name": f"维度{i}", "field_type": "dimension"} for i in range(20)]
    fields += [{"field_name": "attr", "verbose_name": "属性", "field_type": "attribute"},
               {"field_name": "m", "verbose_name": "金额", "field_type": "metric"},
               {"field_name": "dim_formula", "field_type": "dimension", "has_formula_config": "1"}]
    adapter = MetadataAdapter(dataset(fields))
    guidance = fenwise.build_guidance(adapter, "ds_t")["field_guidance"]
    assert (guidance["dimension_count"], len(guidance["dimensions"]), guidance["metric_count"]) == (21, 8, 1)
    assert (guidance["truncated"], guidance["formula_field_count"]) == (True, 0)
    assert not fenwise.build_guidance(adapter, "ds_t", max_dimensions=21)["field_guidance"]["truncated"]
    # A request may name a field of another type; it is offered in no list.
    named = fenwise.build_guidance(adapter, "ds_t", requested_fields=["属性"])
    assert named["guidance_status"] == "ready"
    assert names(named["field_guidance"]["dimensions"]) == [("d0", "fallback"), ("d1", "fallback"), ("d2", "fallback")]


def test_dataset_part_and_deduplication():
    field = {"field_name": "m", "verbose_name": "金额", "field_type": "metric"}
    adapter = MetadataAdapter(dataset([field, dict(field), dict(field)], description=None, display_name_zh="测试"))
    payload = dataset([field])
    del payload["datasets"][0]["description"], payload["datasets"][0]["table_id"]
    record = fenwise.build_guidance(adapter, "ds_t")
    assert record["field_guidance"]["duplicate_fields_deduped_count"] == 2
    assert record["dataset"]["display_name_zh"] is None
    bare = fenwise.build_guidance(MetadataAdapter(payload), "ds_t")["dataset"]
    assert (bare["display_name_zh"], bare["table_id"]) == ("", "")


def test_metadata_faults_reach_the_caller():
    with pytest.raises(KeyError, match="field_type"):
        fenwise.build_guidance(MetadataAdapter(dataset([{"field_name": "m"}])), "ds_t")
    with pytest.raises(ValueError, match="^dataset_has_no_fields$"):
        fenwise.build_guidance(MetadataAdapter(dataset([])), "ds_t")


def measured(adapter, mode, padding):
    adapter._fixed = "x" * padding
    return fenwise.build_guidance(adapter, "ds_order_sales", query="销售额", output_mode=mode)


@pytest.mark.parametrize("mode", ["contract", "full"])
def test_record_of_exactly_16000_bytes_passes(mode):
    adapter = Recording(load_sample_catalogue(), fingerprint="")
    base = len(json.dumps(measured(adapter, mode, 0), ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    record = measured(adapter, mode, 16000 - base)
    assert len(json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8")) == 16000
    with pytest.raises(ValueError, match="^fenwise_output_too_large: "):
        measured(adapter, mode, 16001 - base)


def field_label_record(label):
    fields = [{"field_name": "d", "verbose_name": label, "field_type": "dimension"},
              {"field_name": "m", "verbose_name": "金额", "field_type": "metric", "summary_expression": "a\"b"}]
    return fenwise.build_guidance(MetadataAdapter(dataset(fields)), "ds_t", output_mode="full")


def test_size_cap_counts_the_selected_field_records_at_the_byte():
    # The label is counted in the selected records (kept across calls) and
    # nowhere else; the same label answers the same on a second call.
    def size(record):
        return len(json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    base = size(field_label_record("\n"))
    fits = "\n" + "维" * ((16000 - base) // 3) + "a" * ((16000 - base) % 3)
    for _ in range(2):
        assert size(field_label_record(fits)) == 16000
        with pytest.raises(ValueError, match="^fenwise_output_too_large: "):
            field_label_record(fits + "a")
    for _ in range(2):
        with pytest.raises(UnicodeEncodeError):
            field_label_record("维\ud800")


def test_standalone_answers_are_not_reused_for_another_question_or_function(monkeypatch):
    # Each call asks the module's current function about its own question.
    adapter = MetadataAdapter(load_sample_catalogue())
    real = fenwise.hollin.has_standalone_term_occurrence
    expected = {q: fenwise.build_guidance(adapter, "ds_order_sales", query=q) for q in ("销售额", "订单数")}
    asked = []

    def counting(term, query):
        asked.append(query)
        return real(term, query)

    monkeypatch.setattr(fenwise.hollin, "has_standalone_term_occurrence", counting)
    for q in ("销售额", "订单数"):
        asked.clear()
        assert fenwise.build_guidance(adapter, "ds_order_sales", query=q) == expected[q]
        assert asked and set(asked) == {q}
