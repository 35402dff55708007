"""Result pages, the order check and fallback, previews, write-back, labels
and the result file of the execution entry."""
import json
import math

import pytest

from harbex.query.services.planner import entry


@pytest.mark.parametrize("result,rows,total", [
    ({"data": [{"a": 1}, {"a": 2}], "meta": {"total": 30}}, [{"a": 1}, {"a": 2}], 30),
    ({"data": {"result": {"data": [{"a": 1}], "meta": {"totalCount": "7"}}}}, [{"a": 1}], 7),
    ({"data": {"data": [{"a": 1}]}}, [], None),
    ({"data": {"result": {"data": []}}, "result": {"data": [{"a": 1}]}}, [], None),
    ({"result": {"data": [{"a": 1}, 3, "x", {"b": 2}]}}, [{"a": 1}, {"b": 2}], None),
    ({"data": {"total": 100}, "meta": {"totalCount": 50}}, [], 50),
    ({"meta": {"total": "12.5"}, "total": 9}, [], 9),
    ({"total": 12.9}, [], 12), ({"total": True}, [], 1), ({"total": None, "meta": {"total": " 1_000 "}}, [], 1000),
    ({"total": math.nan, "meta": {"total": 4}}, [], 4),
    ([], [], None), ("text", [], None), (None, [], None),
])
def test_result_page(result, rows, total):
    assert entry._extract_result_page(result) == (rows, total)


def test_infinite_count_overflows():
    with pytest.raises(OverflowError):
        entry._extract_result_page({"total": math.inf})


@pytest.mark.parametrize("response,currency", [
    ({"data": {"result": {"meta": {"currency": " usd "}}}, "meta": {"currency": "CNY"}}, "USD"),
    ({"data": {"meta": {"currency": "  "}}, "meta": {"currency": "eur"}}, "EUR"),
    ({"meta": {"currency": 5}}, None), ({}, None),
])
def test_currency(response, currency):
    assert entry._extract_currency(response) == currency


@pytest.mark.parametrize("response", [None, [], "CNY"])
def test_currency_needs_a_record(response):
    with pytest.raises(TypeError):
        entry._extract_currency(response)


@pytest.mark.parametrize("value,key", [
    (None, (2, "")), (3, (0, 3.0)), (True, (0, 1.0)), ("1,200", (0, 1200.0)), (" 1_0e1 ", (0, 100.0)),
    ("inf", (0, math.inf)), ("abc,d", (1, "abc,d")), ([1], (1, "[1]")),
])
def test_sort_value(value, key):
    assert entry._sort_value(value) == key


def rows_of(*values, field="v"):
    return [{field: v} for v in values]


@pytest.mark.parametrize("values,desc,monotonic", [
    ((30, 20, 20, 10), True, True), ((10,), False, True), ((10, 30, 20), False, False),
    ((30, None, 10), True, False), (("999", "1,200", "abc"), False, True),
    # a row without a value comes last in either direction
    ((30, 10, None, None), True, True), ((10, 30, None), False, True), ((None, 30, 10), True, False),
])
def test_monotonic(values, desc, monotonic):
    assert entry._is_monotonic(rows_of(*values), "v", desc) is monotonic


def test_monotonic_ignores_rows_without_the_field():
    assert entry._is_monotonic([{"v": 1}, {"w": 9}, {"v": 2}], "v", False)


class Requery:
    def __init__(self, rows):
        self.rows, self.requests = rows, []

    def run_query_template(self, request):
        self.requests.append(request)
        return {"result": {"data": list(self.rows)}}


ORDER = [{"field": "v", "desc": True}]


@pytest.mark.parametrize("values,limit,expected,strategy", [
    ((30, 20, 20, 10), None, (30, 20, 20, 10), None),
    ((10, 30, 20), 0, (30, 20, 10), "local_resort"),
    ((30, None, 10), None, (30, 10, None), "local_resort"),
    ((None, 10, 30), None, (30, 10, None), "local_resort"),
])
def test_fallback_without_limit(values, limit, expected, strategy):
    qm = Requery([])
    rows, record = entry._apply_order_fallback(qm, {"limit": limit}, rows_of(*values), ORDER, None, limit)
    assert [r["v"] for r in rows] == list(expected) and qm.requests == []
    assert (record or {}).get("strategy") == strategy


@pytest.mark.parametrize("limit,total,requery,covers", [
    (10, 120, 120, True), (10, None, 30, False), (2000, None, 5000, False), (10, 8000, 5000, False),
    (10, 5000, 5000, True),
])
def test_fallback_requery_window(limit, total, requery, covers):
    qm = Requery(rows_of(*range(50)))
    template = {"tableId": "1", "limit": limit, "orderBy": ORDER, "offset": None}
    rows, record = entry._apply_order_fallback(qm, template, rows_of(1, 1), ORDER, total, limit)
    (request,) = qm.requests
    assert request == {"query_template": dict(template, limit=requery)} and template["limit"] == limit
    assert record == {"order_fallback_applied": True, "order_field": "v", "direction": "DESC",
                      "strategy": f"requery_limit_{requery}_then_local_sort", "covers_full_result": covers}
    assert [r["v"] for r in rows] == list(range(49, 49 - limit, -1))[:50]


def test_fallback_confirms_a_page_that_the_requery_reproduces():
    page = rows_of(9, 8)
    qm = Requery(rows_of(1, 8, 9))
    assert entry._apply_order_fallback(qm, {"limit": 2}, page, ORDER, None, 2) == (page, None)


def test_fallback_requery_with_an_offset_never_covers_the_result():
    qm = Requery(rows_of(5, 7))
    _, record = entry._apply_order_fallback(qm, {"limit": 2, "offset": 40}, rows_of(1, 2), ORDER, 100, 2)
    assert qm.requests[0]["query_template"]["offset"] == 40 and record["covers_full_result"] is False


def test_stable_sort_both_ways():
    rows = [{"v": 1, "i": 0}, {"v": 2, "i": 1}, {"v": 1, "i": 2}]
    for desc, order in ((True, [1, 0, 2]), (False, [0, 2, 1])):
        got, _ = entry._apply_order_fallback(Requery([]), {}, rows, [{"field": "v", "desc": desc}], None, None)
        assert [r["i"] for r in got] == order


def test_preview_cuts_long_texts_only():
    nested = {"k": "x" * 100}
    rows = [{"a": "字" * 81, "b": "y" * 80, "c": nested, "d": 1}] * 25
    preview = entry._compact_preview(rows, 20)
    assert len(preview) == 20 and preview[0] is not rows[0]
    assert preview[0]["a"] == "字" * 80 + "…" and preview[0]["b"] == "y" * 80 and preview[0]["c"] is nested
    assert rows[0]["a"] == "字" * 81


@pytest.mark.parametrize("run_result,where", [
    ({"data": [{"a": 1}]}, ("data",)),
    ({"result": {"data": [1]}, "data": [2]}, ("result", "data")),
    ({"data": {"result": {"data": []}}}, ("data", "result", "data")),
])
def test_write_back_where_the_rows_were_read(run_result, where):
    rows = [{"z": 1}]
    entry._write_result_rows(run_result, rows)
    holder = run_result
    for key in where:
        holder = holder[key]
    assert holder is rows


def test_write_back_without_a_row_list_changes_nothing():
    run_result = {"data": {"x": 1}}
    entry._write_result_rows(run_result, [{}])
    assert run_result == {"data": {"x": 1}}


@pytest.mark.parametrize("ref,label", [
    ({"metrics": [{"field_name": "sales", "label_zh": "销售额"}],
      "dimensions": [{"field_name": "sales", "label_zh": "维度"}]}, "销售额"),
    ({"metrics": [{"field_name": "sales", "label_zh": ""}], "dimensions": [{"field_name": "sales", "label_zh": "维"}]},
     "维"),
    ({"metrics": "sales", "dimensions": {"sales": 1}}, ""), ({}, ""),
])
def test_field_label(ref, label):
    assert entry._field_label_zh(ref, "sales") == label


def test_field_label_refuses_numbers_and_other_kinds():
    with pytest.raises(TypeError):
        entry._field_label_zh({"metrics": 5}, "sales")
    with pytest.raises(TypeError):
        entry._field_label_zh([], "sales")


class Fixed:
    def __init__(self, answer):
        self.answer = answer

    def run_query_template(self, request):
        return json.loads(json.dumps(self.answer))


def contract(template, corlith=None, labels=True):
    ref = {"query_template": template, "metrics": [{"field_name": "sales", "label_zh": "销售额" if labels else ""}]}
    if corlith is not None:
        ref["corlith"] = corlith
    return {"status": "planned", "model_view": {"dataset_name_zh": "订单"}, "execution_ref": ref}


def test_result_file_format(tmp_path, monkeypatch):
    monkeypatch.setattr(entry.evidence_contract, "build_evidence_contract", lambda r, dataset_name_zh: None)
    entry._set_clock(wall=lambda: 1_700_000_000.9)
    try:
        out = entry._execute_planned_contract(contract({"limit": None}), query_manager=Fixed(
            {"result": {"data": [{"城市": "上海", "n": {}}]}, "meta": {"e": []}}), result_dir=str(tmp_path / "a" / "b"))
    finally:
        entry._set_clock()
    path = tmp_path / "a" / "b" / "query_result_1700000000.json"
    assert out["result_disclosures"]["full_result_file"] == str(path)
    assert path.read_text(encoding="utf-8") == (
        '{\n "result": {\n  "data": [\n   {\n    "城市": "上海",\n    "n": {}\n   }\n  ]\n },\n'
        ' "meta": {\n  "e": []\n },\n "rows_after_auto_complete": [\n  {\n   "城市": "上海",\n   "n": {}\n  }\n ]\n}')
    assert out["evidence_contract_error"] is None and "evidence_contract" not in out


@pytest.mark.parametrize("corlith,status,shown", [
    ({"end": "2026-12-19", "reference_date": "2026-12-19"}, None, True),
    ({"end": "2026-12-18", "reference_date": "2026-12-19"}, None, False),
    ({"end": "2026-12-19", "reference_date": "2026-12-19"}, "fresh", False),
    ({"end": None, "reference_date": "2026-12-19"}, None, False),
])
def test_freshness_disclosure(monkeypatch, corlith, status, shown):
    monkeypatch.setattr(entry.evidence_contract, "build_evidence_contract",
                        lambda r, dataset_name_zh: {"freshness_status": status})
    out = entry._execute_planned_contract(contract({}, corlith), query_manager=Fixed({"data": []}))
    text = out["result_disclosures"].get("freshness_disclosure_zh")
    assert (text == "本次返回未声明数据新鲜度，且查询窗口包含今天（2026-12-19）：今日/末日数值偏低不得当作业务事实，"
                    "结论须说明该日数据可能尚未刷新完成。") if shown else text is None


def test_evidence_builder_errors_are_recorded_cut_and_scrubbed(monkeypatch):
    def broken(result, dataset_name_zh):
        raise RuntimeError("token=abc123 " + "x" * 300)

    monkeypatch.setattr(entry.evidence_contract, "build_evidence_contract", broken)
    out = entry._execute_planned_contract(contract({}), query_manager=Fixed({"data": []}))
    assert len(out["evidence_contract_error"]) == 120 and "abc123" not in out["evidence_contract_error"]


def test_caller_paging_and_order_are_written_and_marked(monkeypatch):
    marks = []
    monkeypatch.setattr(entry.plan_integrity, "attach", lambda c: marks.append(json.dumps(c, sort_keys=True)))
    c = contract({"limit": 10, "orderBy": None})
    out = entry._execute_planned_contract(c, query_manager=Fixed({"data": [{"sales": 1}], "total": 50}), limit=7.0,
                                          offset=0, order_by=[{"field": "sales"}])
    assert c["execution_ref"]["query_template"] == {"limit": 7, "orderBy": [{"field": "sales"}], "offset": 0}
    assert len(marks) == 1 and out["result_disclosures"]["limit"] == 7
    assert out["result_disclosures"]["order_disclosure_zh"] == "排序已生效：按「销售额」升序"


def test_order_confirmation_on_an_empty_page_names_the_field():
    c = contract({"orderBy": [{"field": "sales", "desc": True}]}, labels=False)
    out = entry._execute_planned_contract(c, query_manager=Fixed({"data": []}))
    assert out["result_disclosures"]["order_disclosure_zh"] == "排序已生效：按 sales DESC"


@pytest.mark.parametrize("kwargs", [{"limit": "10"}, {"offset": True}, {"order_by": {"field": "x"}}])
def test_execute_refuses_bad_arguments(kwargs):
    with pytest.raises(TypeError):
        entry._execute_planned_contract(contract({}), query_manager=Fixed({}), **kwargs)
    with pytest.raises(TypeError):
        entry._execute_planned_contract(contract({}))


@pytest.mark.parametrize("meta,shown", [
    ({"currency": None, "amount_currencies": {}}, None),  # quantities only: no currency to speak of
    ({"currency": None}, "本次返回未声明币种"),  # the service says nothing of its columns
    ({"currency": "CNY", "amount_currencies": {"sales": "CNY"}}, "本次金额币种为 CNY：结论首句"),
    # what the service declares per column is said, never "undeclared"
    ({"currency": None, "amount_currencies": {"sales": {"per_row_field": "cur"}, "fee": "usd", "n": 5}},
     "本次金额的币种由取数服务逐列声明：sales 的币种见每行的 cur 列，fee 为 USD。"),
    ({"currency": "CNY", "amount_currencies": {"sales": "CNY", "original": {"per_row_field": "cur"}}},
     "本次金额币种为 CNY：结论首句、结果表头和导出口径页必须写明该币种；禁止参考外部汇率折算或跨币种相加，"
     "需要其他币种时重新发起带币种意图的查询；另有金额的币种逐列声明：original 的币种见每行的 cur 列。"),
    ({"currency": None, "amount_currencies": {"sales": {"per_row_field": ""}}}, "本次返回未声明币种"),
])
def test_currency_disclosure_only_where_amounts_are(meta, shown):
    out = entry._execute_planned_contract(contract({}), query_manager=Fixed(
        {"meta": meta, "result": {"success": True, "data": [{"n": 3}], "meta": meta}}))
    text = out["result_disclosures"].get("currency_disclosure_zh")
    assert text is None if shown is None else text.startswith(shown)
