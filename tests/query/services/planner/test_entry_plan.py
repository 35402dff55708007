"""run_plan and the planner callbacks over the host's query manager."""
import pytest

from fixtures.planned_contracts import Planner, order_sales_contract
from harbex.query.services.planner import entry, enum_cache, kestrun, plan_integrity


class Enumerations:
    """A query manager whose enumeration pages hold `sizes[i]` rows, or raise."""

    def __init__(self, *pages, payload=None):
        self.pages, self.calls, self.payload = list(pages), [], payload

    def build_simple_and_run(self, **kwargs):
        self.calls.append(kwargs)
        page = self.pages.pop(0)
        if isinstance(page, Exception):
            raise page
        if isinstance(page, str):
            return page
        if isinstance(page, int):
            page = [{"f": f"v{i}"} for i in range(page)]
        return {"success": True, "result": {"data": page}}

    def metadata_all(self, *, user_email, base_dir):
        return type("Result", (), {"payload": self.payload})()


def callbacks(qm, tmp_path):
    return entry._make_callbacks(qm, "ops@example.com", str(tmp_path))


@pytest.mark.parametrize("limit,pages,limits", [
    (500, (500, 700), [500, 5000]), (500, (499,), [500]), (5000, (5000,), [5000]), (9000, (9000,), [9000]),
    (0, (0, 3), [0, 5000]), (-1, (0, 3), [-1, 5000]), (100, (100, 100), [100, 5000]),
])
def test_full_first_page_is_asked_again_with_5000(tmp_path, limit, pages, limits):
    qm = Enumerations(*pages)
    _, enum_fn, stale = callbacks(qm, tmp_path)
    values = enum_fn("39001", "f", limit=limit)
    assert [c["limit"] for c in qm.calls] == limits and stale == []
    assert qm.calls[0]["table_id"] == 39001 and qm.calls[0]["dimensions"] == [{"field": "f", "alias": "f"}]
    assert len(values) == pages[-1]
    assert enum_cache.get("39001", "f", base_dir=str(tmp_path)) == (values or None)


def test_values_are_trimmed_distinct_and_never_null():
    result = {"data": [{"f": "  A"}, {"f": "A"}, {"f": ""}, {"f": "B"}, {"f": "A "}, {"f": None}, {"f": 7},
                       {"g": 1}, "row"]}
    assert entry._extract_enum_values(result, "f") == ["A", "B", "7"]


@pytest.mark.parametrize("result,rows", [
    ({"data": [], "result": {"data": [{"a": 1}]}}, [{"a": 1}]),
    ({"data": {"result": {"data": [{"b": 1}]}}}, [{"b": 1}]),
    ({"data": {"data": [{"c": 1}]}}, [{"c": 1}]),
    (None, []), ([{"a": 1}], []),
])
def test_enum_rows(result, rows):
    assert entry._enum_rows(result) == rows


def test_live_failure_answers_from_the_cache_with_its_age(tmp_path, monkeypatch):
    enum_cache.put(39001, "f", ["一部"], base_dir=str(tmp_path))
    qm = Enumerations(OSError("timeout"), "not a record")
    _, enum_fn, stale = callbacks(qm, tmp_path)
    assert enum_fn(39001, "f", limit=500) == ["一部"]
    monkeypatch.setattr(enum_cache, "get_age_hours", lambda *a, **k: None)
    assert enum_fn(39001, "f", limit=500) == ["一部"]
    assert len(stale) == 2 and stale[1] == 0.0


def test_live_failure_without_cache_raises_the_live_error(tmp_path):
    error = OSError("timeout")
    qm = Enumerations(error)
    _, enum_fn, stale = callbacks(qm, tmp_path)
    with pytest.raises(OSError) as info:
        enum_fn(39001, "f", limit=500)
    assert info.value is error
    with pytest.raises(ValueError):
        enum_fn("x-not-a-number", "f", limit=500)
    assert stale == [] and len(qm.calls) == 1


def test_enum_fn_refuses_bad_arguments(tmp_path):
    _, enum_fn, _ = callbacks(Enumerations(), tmp_path)
    for call in (lambda: enum_fn(1, 2, limit=5), lambda: enum_fn(1, "f", limit="5"), lambda: enum_fn(1, "f")):
        with pytest.raises(TypeError):
            call()


def test_refresh_invalidates_and_reads_fresh_metadata(tmp_path, monkeypatch):
    dropped = []
    monkeypatch.setattr(entry, "invalidate_metadata_cache", lambda **k: dropped.append(k))
    refresh_fn, _, _ = callbacks(Enumerations(payload={"datasets": []}), tmp_path)
    assert refresh_fn() == {"datasets": []}
    assert dropped == [{"base_dir": str(tmp_path), "user_email": "ops@example.com"}]
    refresh_fn, _, _ = callbacks(Enumerations(payload=["x"]), tmp_path)
    with pytest.raises(TypeError):
        refresh_fn()


@pytest.mark.parametrize("ages,shown", [((1.26, 30), "30.0"), ((1.26,), "1.3"), ((None,), "0.0")])
def test_stale_cache_disclosure_and_fresh_mark(tmp_path, monkeypatch, ages, shown):
    for i, age in enumerate(ages):
        enum_cache.put(39000 + i, "f", ["v"], base_dir=str(tmp_path))
    monkeypatch.setattr(enum_cache, "get_age_hours",
                        lambda table_id, field, base_dir: ages[table_id - 39000])
    planner = Planner(order_sales_contract(7), enumerations=[(39000 + i, "f") for i in range(len(ages))])
    monkeypatch.setattr(kestrun, "build_model_kestrun", planner, raising=False)
    qm = Enumerations(*[OSError("down")] * len(ages), payload={"datasets": []})
    contract = entry.run_plan("近7天销售额", user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
    assert contract["model_view"]["component_filter_disclosures_zh"] == [
        f"部分权限枚举值来自约 {shown} 小时前本地缓存（实时枚举失败后的降级兜底），非实时数据。"]
    assert plan_integrity.verify(contract)


@pytest.mark.parametrize("contract", [
    {"status": "planned", "model_view": "text"},
    {"status": "planned", "model_view": {}, "execution_ref": {"plan_integrity": False}},
])
def test_stale_cache_with_other_contracts(tmp_path, monkeypatch, contract):
    enum_cache.put(1, "f", ["v"], base_dir=str(tmp_path))
    planner = Planner(contract, enumerations=[(1, "f")])
    monkeypatch.setattr(kestrun, "build_model_kestrun", planner, raising=False)
    monkeypatch.setattr(plan_integrity, "attach", lambda c: pytest.fail("no mark for this contract"))
    out = entry.run_plan("q", user_email="u@example.com", base_dir=str(tmp_path),
                         query_manager=Enumerations(OSError("down")))
    if isinstance(contract["model_view"], dict):
        assert len(out["model_view"]["component_filter_disclosures_zh"]) == 1
    else:
        assert out == contract


@pytest.mark.parametrize("top_n,passed", [(None, "default"), (0, 0), (2.7, 2)])
def test_run_plan_passes_its_arguments(tmp_path, monkeypatch, top_n, passed):
    planner = Planner({"status": "clarify_required", "model_view": {}})
    monkeypatch.setattr(kestrun, "build_model_kestrun", planner, raising=False)
    qm = Enumerations(payload={"datasets": [{"dataset_alias": "ds_x"}]})
    entry.run_plan("问题", user_email="u@example.com", requested_fields=["a"], top_n=top_n, query_manager=qm)
    (call,) = planner.calls
    assert call["query"] == "问题" and call["requested_fields"] == ["a"] and call["top_n"] == passed
    assert call["adapter"].datasets_rows() == [{"dataset_alias": "ds_x"}]


@pytest.mark.parametrize("kwargs", [
    {"request": b"q", "user_email": "u"}, {"request": "q", "user_email": None},
    {"request": "q", "user_email": "u", "top_n": "3"}, {"request": "q", "user_email": "u", "top_n": True},
])
def test_run_plan_refuses_bad_arguments(kwargs):
    request = kwargs.pop("request")
    with pytest.raises(TypeError):
        entry.run_plan(request, **kwargs)


@pytest.mark.parametrize("kwargs", [{"limit": "10"}, {"offset": [1]}, {"order_by": "x"}, {"user_email": 1}])
def test_run_flow_refuses_bad_arguments(kwargs):
    kwargs = {"user_email": "u@example.com", **kwargs}
    with pytest.raises(TypeError):
        entry.run_flow("q", **kwargs)
    with pytest.raises(TypeError):
        entry.run_flow("q")


class NoService:
    """A query manager that must not be asked: the arguments are refused first."""

    def __getattr__(self, name):
        raise AssertionError(f"query manager used: {name}")


BOTH = ("run_plan", "run_flow")
REFUSED = [
    (BOTH, {"base_dir": 5}, TypeError, "{f}() argument 'base_dir' must be str, os.PathLike or None, not int"),
    (BOTH, {"requested_fields": "price"}, TypeError,
     "{f}() argument 'requested_fields' must be an iterable of str, not str"),
    (BOTH, {"requested_fields": ["price", b"cost"]}, TypeError, "requested_fields item must be str, not bytes"),
    (BOTH, {"requested_fields": 7}, TypeError, "{f}() argument 'requested_fields' must be an iterable, not int"),
    (("run_flow",), {"result_dir": 5}, TypeError,
     "run_flow() argument 'result_dir' must be str, os.PathLike or None, not int"),
    (("run_flow",), {"order_by": [{"field": "price", "direction": "desc"}]}, ValueError,
     "order_by item has an unknown key 'direction': an order entry has only the keys 'field' and 'desc'"),
    (("run_flow",), {"order_by": [{"field": "price", 1: True}]}, ValueError,
     "order_by item has an unknown key of type int: an order entry has only the keys 'field' and 'desc'"),
    (("run_flow",), {"order_by": ["price"]}, TypeError, "order_by item must be dict, not str"),
    (("run_flow",), {"order_by": [{"desc": True}]}, ValueError, "order_by item has no 'field'"),
    (("run_flow",), {"order_by": [{"field": 3}]}, TypeError, "order_by item 'field' must be str, not int"),
    (("run_flow",), {"order_by": [{"field": "price", "desc": "true"}]}, TypeError,
     "order_by item 'desc' must be bool, not str"),
]


@pytest.mark.parametrize("f,kwargs,error,message",
                         [(f, *case) for functions, *case in REFUSED for f in functions])
def test_bad_arguments_are_refused_in_words_before_any_query(f, kwargs, error, message):
    with pytest.raises(error) as info:
        getattr(entry, f)("上个月销售额", user_email="u@example.com", query_manager=NoService(), **kwargs)
    assert str(info.value) == message.format(f=f)


def test_requested_fields_of_any_iterable_are_read_once(monkeypatch):
    planner = Planner(order_sales_contract(7))
    monkeypatch.setattr(kestrun, "build_model_kestrun", planner, raising=False)
    qm = Enumerations(payload={"datasets": []})
    entry.run_plan("问题", user_email="u@example.com", requested_fields=(f for f in ["a", "b"]), query_manager=qm)
    assert list(planner.calls[0]["requested_fields"]) == ["a", "b"]


@pytest.mark.parametrize("call,code,limit", [
    (lambda: entry.run_plan("上周各国家销售额", user_email="ops@example.com", requested_fields=["x"] * 100),
     "requested_fields_too_large", "more than 32 requested fields"),
    (lambda: entry.run_plan("上周各国家销售额", user_email="ops@example.com", requested_fields=["x" * 300]),
     "requested_fields_too_large", "longer than 256 characters"),
    (lambda: entry.run_plan("上周各国家销售额", user_email="ops@example.com", top_n=0), "invalid_top_n", "1 or more"),
    (lambda: entry.run_flow("销" * 4097, user_email="ops@example.com"), "query_too_long", "longer than 4096"),
])
def test_a_limit_is_a_coded_error_of_one_class_whichever_module_raises_it(tmp_path, call, code, limit):
    from harbex.query.services import feyward
    with pytest.raises(feyward.PlannerValueError, match=f"^{code}: ") as caught:
        call()
    assert caught.value.code == code and limit in str(caught.value) and isinstance(caught.value, ValueError)
    assert isinstance(caught.value, feyward.PlannerError) and not isinstance(caught.value, RuntimeError)
