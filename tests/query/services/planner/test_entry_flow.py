"""run_flow end to end on the stand-in's SQLite query service, with the
planner entry replaced by planned contracts."""
import json
import os

import pytest

from fixtures.kestrun_sample import sample_sql
from fixtures.planned_contracts import Planner, order_sales_contract, window
from harbex.query.services import feyward
from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry, kestrun, plan_integrity

DEFAULTS = "(dept_name IS NULL OR dept_name NOT IN ('测试部'))"


@pytest.fixture(scope="module")
def service(tmp_path_factory):
    return QueryManager(base_dir=tmp_path_factory.mktemp("service"))


def plan_with(monkeypatch, contract, enumerations=()):
    planner = Planner(contract, enumerations)
    monkeypatch.setattr(kestrun, "build_model_kestrun", planner, raising=False)
    return planner


def flow(qm, tmp_path, **kwargs):
    return entry.run_flow("近30天各部门的销售额", user_email="ops@example.com", base_dir=str(tmp_path),
                          query_manager=qm, **kwargs)


class IgnoresOrder(QueryManager):
    """The service's known defect: orderBy is not applied."""

    def run_query_template(self, request):
        request = json.loads(json.dumps(request))
        template = request.get("query_template", request)
        template.pop("orderBy", None)
        return super().run_query_template(request)


def test_planned_question_returns_the_rows_of_the_same_sql(monkeypatch, service, tmp_path):
    contract = order_sales_contract(30, filters=[{"field": "platform_name", "operator": "in",
                                                  "value": ["Amazon-SC", "Walmart"]}],
                                    order=[{"field": "price", "desc": True}])
    plan_with(monkeypatch, contract)
    result = flow(service, tmp_path)
    scope = contract["execution_ref"]["corlith"]
    expected = sample_sql(service, f"""SELECT dept_name, SUM(price) FROM t_30101 WHERE {DEFAULTS}
        AND date_id >= ? AND date_id <= ? AND platform_name IN ('Amazon-SC', 'Walmart')
        GROUP BY dept_name ORDER BY 2 DESC""", (scope["start"], scope["end"]))
    rows = result["result"]["result"]["data"]
    assert [(r["dept_name"], r["price"]) for r in rows] == [(d, pytest.approx(v)) for d, v in expected]
    (total,) = sample_sql(service, f"SELECT SUM(price) FROM t_30101 WHERE {DEFAULTS} AND date_id >= ? AND date_id <= ?"
                            " AND platform_name IN ('Amazon-SC', 'Walmart')", (scope["start"], scope["end"]))[0:1][0]
    assert sum(r["price"] for r in rows) == pytest.approx(total)
    disclosures = result["result_disclosures"]
    assert disclosures == {
        "row_count_returned": len(expected), "total_count": len(expected), "truncated": False,
        "auto_complete_applied": False, "limit": None, "currency": "CNY",
        "currency_disclosure_zh": "本次金额币种为 CNY：结论首句、结果表头和导出口径页必须写明该币种；"
                                  "禁止参考外部汇率折算或跨币种相加，需要其他币种时重新发起带币种意图的查询",
        "order_disclosure_zh": "排序已生效：按「销售额」降序"}
    keys = list(result)
    assert keys[:len(contract)] == list(contract) and keys[len(contract):] == [
        "result", "result_disclosures", "evidence_contract"]
    assert result["evidence_contract"]["freshness_status"] == "fresh"


def test_short_page_is_completed_up_to_the_total(monkeypatch, service, tmp_path):
    plan_with(monkeypatch, order_sales_contract(90, dims=("date_id", "sell_sku")))
    result = flow(service, tmp_path)
    disclosures = result["result_disclosures"]
    total = disclosures["total_count"]
    assert total > 1000 and disclosures["auto_complete_applied"] is True
    assert result["execution_ref"]["query_template"]["limit"] == min(total, 5000)
    assert disclosures["row_count_returned"] == min(total, 5000)
    assert disclosures["truncated"] is (total > 5000) and disclosures["limit"] is None
    assert "large_result_warning_zh" in disclosures
    assert plan_integrity.verify({key: result[key] for key in list(result)[:-3]})


def test_multi_currency_writes_one_file_per_currency_folder(monkeypatch, service, tmp_path):
    plan_with(monkeypatch, order_sales_contract(30, dims=("date_id", "dept_name"), currencies=["usd", "CNY"]))
    result = flow(service, tmp_path, result_dir=str(tmp_path / "out"))
    assert result["multi_currency"] is True and result["requested_global_currencies"] == ["USD", "CNY"]
    sums = {}
    for item in result["currency_results"]:
        code = item["requested_currency"]
        assert item["returned_currency"] == code and item["currency_matches_request"] is True
        child = item["result"]
        path = child["result_disclosures"]["full_result_file"]
        assert os.path.dirname(path) == str(tmp_path / "out" / f"currency_{code}")
        saved = json.loads(open(path, encoding="utf-8").read())
        assert len(saved["rows_after_auto_complete"]) == child["result_disclosures"]["row_count_returned"] > 20
        assert len(child["result"]["result"]["data"]) == 20
        sums[code] = sum(r["price"] for r in saved["rows_after_auto_complete"])
    assert sums["USD"] == pytest.approx(sums["CNY"] / 7.2, rel=1e-6)
    assert result["comparison_contract"] == {
        "service_queries_complete": True, "currency_validation_passed": True, "comparison_ready": False,
        "alignment_validation_required": True, "rules_zh": [
            "实际币种只认各结果 result_disclosures.currency；与请求不一致时停止金额对比并披露差异。",
            "读取各 full_result_file 后，先确认共同维度键和非金额指标一致，再按共同维度关联。",
            "金额只使用对应币种的服务端查询结果；禁止外部汇率、模型汇率或本地换算。"]}
    assert list(result)[-4:] == ["multi_currency", "requested_global_currencies", "currency_results",
                                 "comparison_contract"]


@pytest.mark.parametrize("change,message", [
    (lambda c: c["execution_ref"]["query_templates"][1].update(limit=3), "多币种规划完整性校验失败，请重新运行规划器"),
    (lambda c: c["execution_ref"]["query_templates"].__setitem__(1, "USD"), "多币种规划包含无效查询模板"),
    (lambda c: c["execution_ref"]["query_templates"][1].pop("globalCurrency"), "多币种规划模板缺少 globalCurrency"),
    (lambda c: c["execution_ref"]["query_templates"][1].update(globalCurrency="../x"), "多币种规划包含无效查询模板"),
])
def test_multi_currency_plan_faults(monkeypatch, service, tmp_path, change, message):
    contract = order_sales_contract(7, currencies=["USD", "EUR"])
    change(contract)
    planner = plan_with(monkeypatch, contract)
    if "完整性" in message:  # the planner's copy keeps the broken mark
        planner.contract = contract
        monkeypatch.setattr(plan_integrity, "attach", lambda c: None)
    with pytest.raises(ValueError, match=message.replace("(", r"\(")):
        flow(service, tmp_path, result_dir=str(tmp_path / "out"))
    assert not (tmp_path / "out" / "currency_..").exists()


def test_stale_enumeration_values_are_disclosed(monkeypatch, service, tmp_path):
    planner = plan_with(monkeypatch, order_sales_contract(7), enumerations=[(39001, "dept_name")])
    flow(service, tmp_path)
    assert "一部" in planner.enumerated[0] and "测试部" not in planner.enumerated[0]
    logged_out = QueryManager(base_dir=service.base_dir, logged_in=False)
    result = flow(logged_out, tmp_path)
    assert planner.enumerated[1] == planner.enumerated[0]
    assert result["model_view"]["component_filter_disclosures_zh"] == [
        "部分权限枚举值来自约 0.0 小时前本地缓存（实时枚举失败后的降级兜底），非实时数据。"]
    # without anything cached the live error reaches the planner
    flow(logged_out, tmp_path / "elsewhere")
    assert type(planner.enumerated[2]).__name__ == "NotAuthenticatedError"


@pytest.mark.parametrize("offset,covers", [(None, True), (0, True), (2, False)])
def test_order_fallback_requery(monkeypatch, tmp_path, offset, covers):
    qm = IgnoresOrder(base_dir=tmp_path)
    plan_with(monkeypatch, order_sales_contract(30, dims=("channel_name",), order=[{"field": "price",
                                                                                     "desc": True}]))
    result = flow(qm, tmp_path, limit=3, offset=offset)
    disclosures = result["result_disclosures"]
    fallback = disclosures["order_fallback"]
    total = disclosures["total_count"]
    assert fallback == {"order_fallback_applied": True, "order_field": "price", "direction": "DESC",
                        "strategy": f"requery_limit_{total}_then_local_sort", "covers_full_result": covers}
    values = [r["price"] for r in result["result"]["result"]["data"]]
    assert values == sorted(values, reverse=True) and len(values) == 3
    assert disclosures["order_disclosure_zh"].startswith("服务端排序未生效（已知缺陷），本执行器已按总行数取全量后本地排序取前N")
    assert disclosures["order_disclosure_zh"].endswith("前N可能不精确，必须如实声明") is (not covers)
    if offset is None:
        scope = result["execution_ref"]["corlith"]
        top = sample_sql(qm, f"SELECT SUM(price) FROM t_30101 WHERE {DEFAULTS} AND date_id >= ? AND date_id <= ? "
                      "GROUP BY channel_name ORDER BY 1 DESC LIMIT 3", (scope["start"], scope["end"]))
        assert values == [pytest.approx(v) for (v,) in top]


def test_order_fallback_without_limit_resorts_locally(monkeypatch, tmp_path):
    qm = IgnoresOrder(base_dir=tmp_path)
    plan_with(monkeypatch, order_sales_contract(30, dims=("channel_name",), order=[{"field": "price",
                                                                                     "desc": False}]))
    disclosures = flow(qm, tmp_path)["result_disclosures"]
    assert disclosures["order_fallback"]["strategy"] == "local_resort"
    assert disclosures["order_disclosure_zh"] == "服务端排序未生效（已知缺陷），本执行器已本地重排，结论中必须披露该兜底行为"


def test_failed_result_file_keeps_every_row(monkeypatch, service, tmp_path):
    plan_with(monkeypatch, order_sales_contract(30, dims=("date_id",)))
    blocker = tmp_path / "taken"
    blocker.write_text("a file, not a folder")
    result = flow(service, tmp_path, result_dir=str(blocker / "out"))
    disclosures = result["result_disclosures"]
    assert disclosures["full_result_file"] is None and 0 < len(disclosures["full_result_file_error"]) <= 160
    assert len(result["result"]["result"]["data"]) == disclosures["row_count_returned"] == 30


def test_two_runs_in_one_second_write_two_files(monkeypatch, service, tmp_path):
    plan_with(monkeypatch, order_sales_contract(30, dims=("date_id",)))
    entry._set_clock(wall=lambda: 1_800_000_000.5)
    try:
        first = flow(service, tmp_path, result_dir=str(tmp_path / "out"))["result_disclosures"]["full_result_file"]
        second = flow(service, tmp_path, result_dir=str(tmp_path / "out"))["result_disclosures"]["full_result_file"]
    finally:
        entry._set_clock()
    assert os.path.basename(first) == "query_result_1800000000.json"
    assert os.path.basename(second) == "query_result_1800000000_1.json"
    for path in (first, second):
        assert len(json.loads(open(path, encoding="utf-8").read())["rows_after_auto_complete"]) == 30


@pytest.mark.parametrize("status,mode", [("clarify_required", "dataset_query"), ("blocked", "dataset_query"),
                                         ("planned", "chart_uuid")])
def test_unplanned_contract_comes_back_unchanged(monkeypatch, status, mode, tmp_path):
    contract = {"contract": "kestrun_model_contract_v2", "query_mode": mode, "status": status, "model_view": {}}
    monkeypatch.setattr(kestrun, "build_model_kestrun", lambda *a, **k: contract, raising=False)

    class NoRuns(QueryManager):
        def run_query_template(self, request):
            raise AssertionError("no query may run")

    assert flow(NoRuns(base_dir=tmp_path), tmp_path) is contract


# ------------------------------------------------ a run that did not happen


class Counting(QueryManager):
    def __init__(self, base_dir):
        super().__init__(base_dir=base_dir)
        self.runs = 0

    def run_query_template(self, request):
        self.runs += 1
        return super().run_query_template(request)


@pytest.mark.parametrize("kwargs,message", [
    ({"order_by": [{"field": "price", "desc": True}]},
     "order_by item 0 orders on a column the plan does not select; the columns that may be ordered on are: "
     "country_name, currency, price_original"),
    ({"limit": 0}, "limit must be a whole number from 1 to 500000"),
    ({"limit": -1}, "limit must be a whole number from 1 to 500000"),
    ({"limit": 10 ** 7}, "limit must be a whole number from 1 to 500000"),
    ({"limit": 0.5}, "limit must be a whole number, not 0.5"),
    ({"offset": -5}, "offset must be a whole number from 0 to 2147483647"),
    ({"offset": 2 ** 63}, "offset must be a whole number from 0 to 2147483647"),
    ({"limit": 2.7}, "limit must be a whole number, not 2.7"),
    ({"offset": float("nan")}, "offset must be a whole number, not nan"),
    ({"order_by": [{"field": "price_original", "desc": True}, {"field": "price_original", "desc": False}]},
     "order_by items 0 and 1 both order on 'price_original'"),
])
def test_what_the_service_would_refuse_is_refused_before_anything_runs(service, tmp_path, kwargs, message):
    qm = Counting(service.base_dir)
    with pytest.raises(ValueError, match=message.replace("(", r"\(")):
        entry.run_flow("上周各国家销售额（原币）", user_email="ops@example.com", base_dir=str(tmp_path),
                       query_manager=qm, **kwargs)
    assert qm.runs == 0


class Refuses(QueryManager):
    """A service that refuses what the entry cannot know beforehand: an
    order it does not support, or a page larger than `cap` rows."""

    def __init__(self, base_dir, cap=None, ordered=True, currency=None):
        super().__init__(base_dir=base_dir)
        self.cap, self.ordered, self.currency = cap, ordered, currency

    def run_query_template(self, request):
        template = request["query_template"]
        limit = template.get("limit")
        if (not self.ordered and template.get("orderBy")) or (self.cap and (limit or 1000) > self.cap) or \
                template.get("globalCurrency") == self.currency:
            return {"success": True, "code": 200, "message": "ok", "result": {"success": False, "error": {
                "code": "VALIDATION_ERROR", "message": "请求参数验证失败",
                "details": {"errors": [{"field": "body.query", "message": "not supported"}]}}}}
        return super().run_query_template(request)


@pytest.mark.parametrize("qm_options,contract_options", [
    ({"ordered": False}, {"order": [{"field": "price", "desc": True}]}),   # the order
    ({"cap": 2000}, {"dims": ("date_id", "sell_sku"), "days": 90}),        # the page completion's second run
    ({"cap": 10}, {}),                                                      # the first run
])
def test_a_refused_run_reads_as_refused(monkeypatch, service, tmp_path, qm_options, contract_options):
    days = contract_options.pop("days", 30)
    plan_with(monkeypatch, order_sales_contract(days, **contract_options))
    result = flow(Refuses(service.base_dir, **qm_options), tmp_path, result_dir=str(tmp_path / "out"))
    assert result["run_error"] == {"code": "VALIDATION_ERROR", "message": "请求参数验证失败（body.query: not supported）",
                                   "details": {"errors": [{"field": "body.query", "message": "not supported"}]}}
    assert result["evidence_contract"]["success"] is False
    assert feyward.extract_inner_result_error(result) == result["run_error"]
    disclosures = result["result_disclosures"]
    assert disclosures["row_count_returned"] == 0 and disclosures["auto_complete_applied"] is False
    assert not {"order_disclosure_zh", "currency_disclosure_zh", "freshness_disclosure_zh"} & set(disclosures)
    assert disclosures["run_error_disclosure_zh"] == (
        "取数服务拒绝了本次查询（VALIDATION_ERROR：请求参数验证失败（body.query: not supported））：没有返回任何行，"
        "排序、币种和补全均未发生；结论必须如实说明查询未执行成功，不得给出任何数值，修正查询后重新发起。")
    # The Parts' keys stay where they were; the refusal is one more.
    assert list(result)[-4:] == ["result", "result_disclosures", "evidence_contract", "run_error"]


def test_amounts_in_each_rows_own_currency_are_disclosed_so(service, tmp_path):
    result = entry.run_flow("上周各国家销售额（原币）", user_email="ops@example.com", base_dir=str(tmp_path),
                            query_manager=service, order_by=[{"field": "price_original"}])
    assert result["result"]["result"]["meta"]["amount_currencies"] == {"price_original": {"per_row_field": "currency"}}
    disclosures = result["result_disclosures"]
    assert disclosures["currency_disclosure_zh"].startswith(
        "本次金额的币种由取数服务逐列声明：price_original 的币种见每行的 currency 列。")
    assert disclosures["order_disclosure_zh"].endswith("升序")  # desc left out: ascending


def test_a_run_that_went_through_has_no_refusal(monkeypatch, service, tmp_path):
    plan_with(monkeypatch, order_sales_contract(7, order=[{"field": "price", "desc": True}]))
    result = flow(service, tmp_path, limit=3)
    assert "run_error" not in result and result["evidence_contract"]["success"] is True
    assert "run_error_disclosure_zh" not in result["result_disclosures"]


def test_one_refused_currency_leaves_the_comparison_incomplete(monkeypatch, service, tmp_path):
    plan_with(monkeypatch, order_sales_contract(7, currencies=["USD", "EUR"]))
    result = flow(Refuses(service.base_dir, currency="EUR"), tmp_path)
    usd, eur = result["currency_results"]
    assert "run_error" not in usd["result"] and eur["result"]["run_error"]["code"] == "VALIDATION_ERROR"
    assert result["run_error"] == eur["result"]["run_error"]
    assert result["comparison_contract"]["service_queries_complete"] is False
    assert result["comparison_contract"]["currency_validation_passed"] is False
