"""The model contract projection: status and field selection, the metric
gates, confirmations and the model view, the execution reference, the query
template and the answer contract. The plan-contract and gate helpers it calls
are replaced by plain stand-ins, so these tests see the projection alone."""
import copy

import pytest

from fixtures import kestrun_stubs
from harbex.query.services.planner import kestrun as k

WINDOW = {"start": "2026-12-13", "end": "2026-12-19", "unbounded": False, "label_zh": "近7天（含今天）",
          "timezone": "Asia/Shanghai", "reference_date": "2026-12-19", "reference_year": 2026,
          "resolution_source": "system_clock_asia_shanghai", "year_source": "current_date", "is_default": False,
          "matched": True, "comparison": None}
DATE = {"field_name": "order_date", "verbose_name": "日期", "selection_source": "authorized_query_label",
        "is_formula": False, "is_snapshot": False, "aggregation_policy": "service_metadata_or_query_contract"}
SHOP = dict(DATE, field_name="shop_name", verbose_name="店铺")
SALES = dict(DATE, field_name="price", verbose_name="销售额")
QTY = dict(DATE, field_name="order_qty", verbose_name="销量")
STOCK = dict(DATE, field_name="stock_qty", verbose_name="库存", is_snapshot=True, aggregation_policy="snapshot")
LABELS = {"dimensions": [DATE, SHOP], "metrics": [SALES, QTY, STOCK]}


def internal(**over):
    plan = {
        "contract": "kestrun_contract_v1", "query_execution_allowed": False, "data_state": "ready",
        "metadata_source": "backend_query_metadata", "upgrade_performed_this_call": False,
        "metadata_fingerprint": "sha256:x", "metadata_version": "",
        "selection": {"planner_status": "candidate_ready",
                      "dataset_candidates": [{"dataset_alias": "ds_a", "grain_coverage": {}}]},
        "selected_fenwise": {"guidance_status": "ready",
                             "dataset": {"dataset_alias": "ds_a", "table_id": 101, "display_name_zh": "订单"},
                             "field_guidance": {"date_fields": [DATE], "unknown_requested_fields": []},
                             "permission_scope": {"filter_fields": [
                                 {"field_name": "dept_name", "verbose_name": "部门", "component_status":
                                  "component_available", "component_dataset_alias": "ds_c", "component_table_id": 9}]}},
        "requested_platform_scope": None,
        "next_action": "construct_query",
    }
    plan.update(over)
    return plan


@pytest.fixture
def stubs(monkeypatch):
    def install(window=WINDOW, fields=([SHOP], [SALES], [], []), **over):
        over.setdefault("_selected_fields", lambda g, q, l: tuple(list(x) for x in fields))
        chosen = kestrun_stubs.install(monkeypatch, **over)
        monkeypatch.setattr(k.corlith, "parse", lambda q: copy.deepcopy(window))
        return chosen
    return install


def project(query="近7天各店铺销售额", plan=None, labels=LABELS, **kw):
    return k.build_model_contract(plan or internal(), query, copy.deepcopy(labels), kw.get("names"), kw.get("summaries"))


def test_planned_projection_keys_and_template(stubs):
    stubs()
    c = project()
    assert list(c) == ["contract", "query_mode", "data_state", "metadata_source", "metadata_version", "status",
                       "model_view", "answer_contract", "execution_ref"]
    assert (c["contract"], c["query_mode"], c["status"]) == ("kestrun_model_contract_v2", "dataset_query", "planned")
    mv, ref = c["model_view"], c["execution_ref"]
    assert list(mv) == ["dataset_name_zh", "dimensions", "metrics", "platform_semantic_members",
                        "platform_filter_state", "clarification_reason_codes", "clarification_messages_zh",
                        "next_action", "corlith_zh", "time_resolution_zh"]
    assert mv["corlith_zh"] == "近7天（含今天）：2026-12-13 ~ 2026-12-19（Asia/Shanghai）"
    assert mv["time_resolution_zh"] == ("时间由 kestrun 按 Asia/Shanghai 当前日期 2026-12-19 计算；相对时间以 2026 年为基准，"
                                        "未写年份的月份、日期、季度和半年按最近一次已开始的那一期计，跨年窗口按真实日历处理，禁止自行推算或改写。")
    assert list(ref) == ["user_visible", "dataset_alias", "table_id", "platform_component_alias",
                         "platform_component_table_id", "resolved_platform_values", "excluded_platform_values",
                         "dimensions", "metrics", "date_fields", "filter_components", "filter_value_match_policy",
                         "corlith", "query_template", "query_template_fill_rules_zh"]
    assert list(ref["corlith"]) == ["start", "end", "unbounded", "is_default", "reference_date", "reference_year",
                                    "resolution_source", "year_source", "comparison_type", "comparison_start",
                                    "comparison_end"]
    assert ref["corlith"]["comparison_type"] is None and ref["corlith"]["unbounded"] is False
    assert ref["query_template"]["tableId"] == 101
    assert ref["query_template_fill_rules_zh"].startswith("模板已预填授权字段、时间窗与排序行数")
    assert "时间窗由 kestrun 按 execution_ref.corlith" in ref["query_template_fill_rules_zh"]
    # Each contract owns its copy of the match policy.
    ref["filter_value_match_policy"]["normalizations"].append("x")
    assert "x" not in k.FILTER_VALUE_MATCH_POLICY["normalizations"]


def test_refresh_plan_is_blocked_with_recovery_texts(stubs):
    stubs()
    plan = k._refresh_contract("refresh_failed") if hasattr(k, "_refresh_contract") else {
        "contract": "kestrun_contract_v1", "query_execution_allowed": False, "data_state": "missing",
        "metadata_version": "", "selection": None, "selected_fenwise": None, "requested_platform_scope": None,
        "next_action": "refresh_authorized_metadata", "recovery_state": "refresh_failed",
        "recovery_command": "harbex skills upgrade zell-dataset-query", "recovery_hint_zh": "提示"}
    c = k.build_model_contract(plan, "销量")
    assert (c["status"], c["data_state"], c["metadata_source"]) == ("blocked", "missing", "")
    assert c["model_view"]["recovery_command"] == plan["recovery_command"]
    assert c["model_view"]["recovery_state"] == "refresh_failed"
    assert "corlith" not in c["execution_ref"] and "query_template" not in c["execution_ref"]
    assert "corlith_zh" not in c["model_view"]


def test_default_window_asks_for_confirmation(stubs):
    stubs(window=dict(WINDOW, is_default=True, matched=False, label_zh="默认近30天"))
    c = project("各店铺销售额")
    mv = c["model_view"]
    assert c["status"] == "clarify_required" and mv["clarification_reason_codes"] == ["corlith_confirmation"]
    assert mv["next_action"] == "ask_user_for_query_scope_confirmation"
    assert mv["pending_confirmations_zh"] == ["确认是否采用默认近30天时间范围"]
    keys = list(mv)
    assert keys.index("corlith_recovery_zh") + 1 == keys.index("corlith_zh")
    assert mv["corlith_zh"].endswith("。注意：未识别到明确时间表述，这是默认口径，必须向用户披露并确认")
    assert "query_template" not in c["execution_ref"]


def test_snapshot_metrics_collapse_and_conflict(stubs):
    stubs(fields=([], [STOCK], [], []))
    c = project("近7天库存")
    policy = c["execution_ref"]["snapshot_policy"]
    assert policy == {"policy": "latest_complete_snapshot_day", "snapshot_day": "2026-12-19",
                      "requested_window": {"start": "2026-12-13", "end": "2026-12-19"}, "metrics": ["stock_qty"]}
    assert c["answer_contract"]["required_disclosures_zh"][-1].startswith("快照指标已按最新完整快照日 2026-12-19 取值（请求窗口 2026-12-13 ~ 2026-12-19）")
    # A past day keeps its window; today, not over, takes the latest complete
    # day; a mixed question is a clarification.
    stubs(window=dict(WINDOW, start="2026-12-18", end="2026-12-18"), fields=([], [STOCK], [], []))
    assert "snapshot_policy" not in project("昨天库存")["execution_ref"]
    stubs(window=dict(WINDOW, start="2026-12-19"), fields=([], [STOCK], [], []))
    assert project("当前库存")["execution_ref"]["snapshot_policy"]["requested_window"] == {
        "start": "2026-12-19", "end": "2026-12-19"}
    stubs(fields=([], [STOCK, SALES], [], []))
    c = project("近7天库存和销售额")
    assert c["model_view"]["clarification_reason_codes"] == ["snapshot_metric_window_conflict"]
    assert c["model_view"]["pending_confirmations_zh"][0].startswith("请求同时包含快照指标（库存）与流量指标")


def test_dimension_only_default_window_becomes_all_time(stubs):
    stubs(window=dict(WINDOW, is_default=True, matched=False), fields=([SHOP], [], [], []))
    c = project("有哪些店铺")
    assert c["status"] == "planned"
    assert c["model_view"]["corlith_zh"] == "全部时间（仅维度查询，原文未限定时间，不加日期筛选）：不限起止日期，查询不含任何日期筛选"
    assert c["execution_ref"]["corlith"]["start"] is None and c["execution_ref"]["corlith"]["unbounded"] is True


def test_comparison_on_a_dataset_without_dates_clarifies_even_a_block(stubs):
    stubs(window=dict(WINDOW, comparison={"type": "mom", "start": "2026-12-06", "end": "2026-12-12",
                                          "label_zh": "上期"}))
    plan = internal(next_action="block_platform_scope_unsupported")
    plan["selected_fenwise"]["field_guidance"]["date_fields"] = []
    c = project("近7天销售额环比", plan=plan)
    mv = c["model_view"]
    assert c["status"] == "clarify_required"
    assert mv["clarification_reason_codes"] == ["time_comparison_unsupported"]
    assert "block_reason_zh" not in mv
    assert mv["corlith_zh"].startswith("全部时间（该数据集没有日期字段，无法按时间筛选）：不限起止日期")
    assert "该数据集没有日期字段，用户请求的时间范围无法作为查询条件生效" in c["answer_contract"]["required_disclosures_zh"][-1]


def test_metric_requests_are_added_or_reported_missing(stubs):
    # 销量 is authorised but not selected: added; 广告费 is not authorised: gate A.
    stubs(fields=([SHOP], [SALES], [], []))
    c = project("近7天各店铺销售额、销量和广告费")
    assert c["model_view"]["metrics"] == ["销售额", "销量"]
    assert c["execution_ref"]["metrics"][1]["field_name"] == "order_qty"
    assert c["model_view"]["clarification_reason_codes"] == ["metric_not_in_dataset"]
    assert c["model_view"]["pending_confirmations_zh"] == ["当前数据集没有请求的部分指标（广告费），请更换数据集或改用该数据集已有的指标"]
    assert c["model_view"]["unknown_requested_fields"] == ["广告费"]


def test_metrics_follow_the_question_order(stubs):
    stubs(fields=([], [SALES, QTY], [], []))
    assert project("近7天销量和销售额")["model_view"]["metrics"] == ["销量", "销售额"]


def test_group_gate_fires_from_any_status_and_stops_later_gates(stubs):
    stubs(_unmatched_group_dimension_terms=lambda q, d, t: ["仓库"],
          _unresolved_technical_field_mentions=lambda l, q, s: ["sku_code"])
    c = project("近7天各仓库销售额", plan=internal(next_action="block_platform_scope_unsupported"))
    assert c["status"] == "clarify_required"
    assert c["model_view"]["clarification_reason_codes"] == ["dimension_not_in_dataset"]
    assert c["model_view"]["pending_confirmations_zh"] == ["当前数据集没有请求的分组维度（仓库），请更换数据集或改用该数据集已有的维度"]


def test_measure_gate_splits_missing_and_partial_terms(stubs):
    stubs(_unmatched_measure_terms=lambda q, l, known, sel: ["销售", "退货率"])
    c = project("近7天各店铺的销售和退货率")
    assert c["model_view"]["pending_confirmations_zh"] == [
        "当前数据集没有请求的指标（退货率），请更换数据集或改用该数据集已有的指标",
        "「销售」只是多个字段名称的一部分，无法确定要哪一个，请从近似字段中指定"]


def test_unsupported_currency_gate(stubs):
    stubs()
    c = project("近7天各店铺销售额 用港币和新台币")
    assert c["model_view"]["clarification_reason_codes"] == ["unsupported_currency"]
    assert c["model_view"]["unsupported_currencies"] == ["HKD", "TWD"]
    assert c["model_view"]["pending_confirmations_zh"][0].startswith("请求的币种（HKD、TWD）不在支持范围")
    assert "unknown_requested_fields" not in c["model_view"]


def test_daily_grain_adds_the_date_dimension_and_orders_by_it(stubs):
    stubs(fields=([], [SALES], [], []))
    c = project("近7天销售额趋势")
    assert c["model_view"]["dimensions"] == ["日期"]
    assert c["execution_ref"]["dimensions"][0]["field_name"] == "order_date"
    assert c["execution_ref"]["query_template"]["orderBy"] == [{"field": "order_date", "desc": False}]
    assert c["answer_contract"]["required_disclosures_zh"][-1] == \
        "已按趋势/按日诉求加入日期维度（日粒度）：结论须按日期序列表述，不得只报合计。"


def test_recommended_fields_are_marked_and_confirmed(stubs):
    stubs(fields=([], [], [SHOP], [SALES]))
    c = project("近7天看看")
    assert c["model_view"]["clarification_reason_codes"] == ["recommended_fields_confirmation"]
    assert c["model_view"]["recommended_dimensions"] == ["店铺"]
    assert [e.get("selection_source") for e in c["execution_ref"]["dimensions"]] == ["recommended"]


def test_ambiguous_labels_drop_fields_and_ask(stubs):
    stubs(_ambiguous_natural_field_labels=lambda g, q, l: ["店铺"])
    c = project()
    assert c["model_view"]["dimensions"] == []
    assert c["model_view"]["ambiguous_field_labels_zh"] == ["店铺"]
    assert c["model_view"]["next_action"] == "ask_user_for_field_clarification"
    assert c["model_view"]["clarification_reason_codes"] == ["field_identity"]


def test_block_reason_and_authorised_alternatives(stubs):
    stubs()
    plan = internal(next_action="block_platform_scope_not_authorized",
                    requested_platform_scope={"authorized_enum_values": ["A", "B"],
                                              "requires_permission_enum_validation": True,
                                              "enum_resolution": {"status": "unresolved"}})
    c = project(plan=plan)
    assert c["status"] == "blocked"
    assert c["model_view"]["block_reason_zh"] == "当前账号的平台权限枚举中没有请求的平台，本次未执行查询。"
    assert c["model_view"]["authorized_alternatives_zh"] == "当前账号已授权的平台为：A、B。可改用其中之一重新提问。"
    assert c["answer_contract"]["required_disclosures_zh"][-2:] == [c["model_view"]["block_reason_zh"],
                                                                   c["model_view"]["authorized_alternatives_zh"]]


def test_default_dataset_recommendation_is_marked_in_the_plan(stubs):
    stubs()
    plan = internal()
    plan["selection"]["default_dataset_recommendation"] = {"dataset_alias": "ds_a", "confirmation_required": True}
    c = project(plan=plan)
    assert plan["selection"]["default_dataset_recommendation"]["auto_selected"] is True
    assert c["model_view"]["default_dataset_recommendation_zh"]["confirmation_required"] is False


def test_platform_enumeration_command_when_values_are_needed(stubs):
    stubs()
    plan = internal(next_action="query_platform_permission_enum",
                    requested_platform_scope={"requires_permission_enum_validation": True,
                                              "enum_resolution": {"status": "required"},
                                              "component_lookup": {"component_dataset_alias": "ds_p",
                                                                   "component_table_id": 39007}})
    c = project(plan=plan)
    ref = c["execution_ref"]
    assert ref["platform_component_table_id"] == 39007
    assert ref["platform_enum_command"].startswith("harbex query simple --table-id 39007 --json '")
    assert "platform_enum_return_hint_zh" in ref and "query_template" not in ref


@pytest.mark.parametrize("args,kwargs,name", [
    ((None,), {}, "internal"),
    (({}, None), {}, "query"),
    (({}, b"q"), {}, "query"),
    (({}, "q", []), {}, "authorized_field_labels"),
    (({}, "q"), {"dataset_names_zh": "x"}, "dataset_names_zh"),
    (({}, "q"), {"dataset_summaries_zh": 1}, "dataset_summaries_zh"),
])
def test_argument_types(args, kwargs, name):
    with pytest.raises(TypeError, match=name):
        k.build_model_contract(*args, **kwargs)
    with pytest.raises(TypeError):
        k.build_model_contract({}, "q", None, None, None, None)


def test_field_identity_rereads_the_requested_fields_once_a_reader_changes(monkeypatch):
    # The field-identity check reuses the field selection's reading of the
    # guidance only while the functions that reading went through stay.
    monkeypatch.setattr(k.corlith, "parse", lambda q: copy.deepcopy(WINDOW))
    twins = [dict(SALES, selection_source="guidance"), dict(SALES, field_name="price_local", selection_source="guidance")]
    plan = internal()
    plan["selected_fenwise"]["field_guidance"]["metrics"] = twins
    codes = lambda: project("近7天销售额", copy.deepcopy(plan))["model_view"]["clarification_reason_codes"]
    assert "field_identity" in codes()
    natural = k._natural_base_field_matches

    def negate_from_now(labels, query):  # runs between the two readings
        monkeypatch.setattr(k, "_label_is_negated", lambda *a: True)
        return natural(labels, query)

    monkeypatch.setattr(k, "_natural_base_field_matches", negate_from_now)
    assert "field_identity" not in codes()




def test_metric_reading_rereads_negation_once_the_reader_changes(monkeypatch):
    # The metrics' reading of the guidance reuses the dimensions' negation
    # spans only while corlith's negation reader stays the same.
    monkeypatch.setattr(k.corlith, "parse", lambda q: copy.deepcopy(WINDOW))
    plan = internal()
    plan["selected_fenwise"]["field_guidance"].update(dimensions=[dict(SHOP, selection_source="guidance")],
                                                      metrics=[dict(SALES, selection_source="guidance")])
    assert project("近7天各店铺销售额", copy.deepcopy(plan))["model_view"]["metrics"] == ["销售额"]
    standalone = k.fenwise.hollin.has_standalone_term_occurrence
    seen = []

    def negate_from_now(term, query):  # first asked in the dimensions' reading
        if not seen:
            seen.append(term)
            monkeypatch.setattr(k.corlith, "negated_spans", lambda q: [[3, len(q)]])
        return standalone(term, query)

    monkeypatch.setattr(k.fenwise.hollin, "has_standalone_term_occurrence", negate_from_now)
    view = project("近7天各店铺销售额", copy.deepcopy(plan))["model_view"]
    assert seen and view["dimensions"] == ["店铺"] and view["metrics"] == []

def _rename_a_twin(monkeypatch, labels):
    labels["metrics"][1]["verbose_name"] = "成本(本币)"


def _negate_everything(monkeypatch, labels):
    monkeypatch.setattr(k.corlith, "negated_spans", lambda q: [[0, len(q)]])


@pytest.mark.parametrize("change", [_rename_a_twin, _negate_everything])
def test_field_identity_rereads_the_base_names_once_a_label_or_reader_changes(monkeypatch, change):
    # Two fields share the base name 销售额; the field-identity check reuses
    # the selection's base-name reading only while the labels' records and
    # the functions that reading went through stay.
    monkeypatch.setattr(k.corlith, "parse", lambda q: copy.deepcopy(WINDOW))
    twins = {"dimensions": [DATE], "metrics": [dict(SALES, verbose_name="销售额(原币)"),
                                                dict(SALES, field_name="price_local", verbose_name="销售额(本币)")]}

    def codes(labels):
        return k.build_model_contract(internal(), "近7天销售额", labels)["model_view"]["clarification_reason_codes"]

    assert "field_identity" in codes(copy.deepcopy(twins))
    broad = k._is_broad_sales_dimension_false_positive
    labels = copy.deepcopy(twins)
    seen = []

    def change_from_now(*args):  # first asked after the selection's reading
        if not seen:
            seen.append(args)
            change(monkeypatch, labels)
        return broad(*args)

    monkeypatch.setattr(k, "_is_broad_sales_dimension_false_positive", change_from_now)
    assert "field_identity" not in codes(labels) and seen


def test_dataset_name_blanking_follows_the_names_given(monkeypatch):
    # A grain word inside the dataset's own name asks nothing; once the name
    # no longer holds it, the same words ask again.
    monkeypatch.setattr(k.corlith, "parse", lambda q: copy.deepcopy(WINDOW))
    codes = lambda name: project("近7天每月库存数据集的销量", names={"ds_a": name})["model_view"][
        "clarification_reason_codes"]
    assert ["time_grain_not_grouped" in codes(n) for n in ("每月库存数据集", "月度库存数据集", "每月库存数据集")] == [
        False, True, False]
