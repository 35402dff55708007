"""Component references, enumeration through the host's callback, the
reverse lookup of authorised values, and the writing and blocking of a
component filter."""
import pytest

from fixtures import kestrun_peers
from harbex.auth import exceptions as auth_exceptions
from harbex.query.services.planner import kestrun as k

SPECS = {s["field_name"]: s for s in k._ENUM_COMPONENT_SPECS}


@pytest.fixture(autouse=True)
def peers(monkeypatch):
    kestrun_peers.install(monkeypatch)


class Adapter:
    def __init__(self, select_rows=(), dataset_rows=()):
        self.select_rows, self.dataset_rows, self.calls = list(select_rows), list(dataset_rows), []

    def select_columns_rows(self):
        self.calls.append("select")
        return self.select_rows

    def datasets_rows(self):
        self.calls.append("datasets")
        return self.dataset_rows


LINKED = Adapter([{"current_dataset_alias": "sales", "column_name": "brand_name", "component_dataset_alias": "c_brand",
                   "verbose_name": "品牌"}], [{"dataset_alias": "c_brand", "table_id": 77}])


def test_lookup_component_prefers_the_execution_entry_then_the_metadata():
    entry = {"field_name": "channel_name", "label_zh": "渠道", "component_table_id": "t1"}
    execution = {"dataset_alias": "sales", "filter_components": ["junk", entry]}
    adapter = Adapter()
    assert k._lookup_component(execution, "channel_name", adapter) is entry
    assert adapter.calls == []
    assert k._lookup_component(execution, "brand_name", LINKED) == {
        "field_name": "brand_name", "label_zh": "品牌", "component_dataset_alias": "c_brand", "component_table_id": 77}
    no_table = Adapter(LINKED.select_rows, [{"dataset_alias": "c_brand", "table_id": ""}])
    for execution_, adapter_ in [({"filter_components": []}, LINKED), (execution, None), (execution, no_table),
                                 (execution, Adapter(LINKED.select_rows, []))]:
        assert k._lookup_component(execution_, "brand_name", adapter_) is None
    assert k._component_of(execution, "Channel_name") is None


class Scripted:
    """enum_fn that answers from a script: a value, or an exception to raise."""

    def __init__(self, *answers):
        self.answers, self.calls = list(answers), []

    def __call__(self, table_id, field_name, *, limit):
        self.calls.append((table_id, field_name, limit))
        answer = self.answers.pop(0) if len(self.answers) > 1 else self.answers[0]
        if isinstance(answer, BaseException):
            raise answer
        return answer


@pytest.mark.parametrize("answers,values,errors,calls", [
    ([[" a ", "b", "a", "", "  ", 7]], ["a", "b", "7"], [], 1),
    ([None], [], [], 1),
    ([RuntimeError("down"), ["x"]], ["x"], [], 2),
    ([RuntimeError("first"), ValueError("second")], [], ["ValueError: second"], 2),
    ([RuntimeError("")], [], ["RuntimeError: "], 2),
    ([RuntimeError("x" * 300)], [], ["RuntimeError: " + "x" * 186], 2),
    ([42], [], ["TypeError: 'int' object is not iterable"], 2),
    ([auth_exceptions.TokenFetchError("expired")], [], ["TokenFetchError: expired"], 2),
])
def test_auto_enum_attempts_and_summaries(answers, values, errors, calls):
    fn = Scripted(*answers)
    got_errors = []
    assert k._auto_enum_component_values(fn, "t9", "channel_name", got_errors) == values
    assert got_errors == errors
    assert fn.calls == [("t9", "channel_name", 500)] * calls


def test_auto_enum_arguments():
    fn = Scripted(["v"])
    assert k._auto_enum_component_values(fn, 0, "f", limit=5.0) == ["v"]
    assert fn.calls == [(0, "f", 5)]
    for table_id, field in [(None, "f"), ("", "f"), ("t", "")]:
        assert k._auto_enum_component_values(fn, table_id, field) == []
    assert k._auto_enum_component_values(None, "t", "f") == []
    assert len(fn.calls) == 1
    with pytest.raises(TypeError):
        k._auto_enum_component_values(fn, "t", "f", limit=True)
    with pytest.raises(TypeError):
        k._auto_enum_component_values(fn, "t", "f", (), limit=1)
    with pytest.raises(KeyboardInterrupt):
        k._auto_enum_component_values(Scripted(KeyboardInterrupt()), "t", "f", [])


def test_login_state_errors_are_read_from_the_host_classes(monkeypatch):
    assert k._auth_error_type_names() == {"NotAuthenticatedError", "TokenFetchError"}
    assert k._is_auth_enum_error("TokenFetchError: gone")
    assert k._is_auth_enum_error("  NotAuthenticatedError  : x")
    for summary in ["RuntimeError: TokenFetchError", "", "TokenFetchError：full-width colon"]:
        assert not k._is_auth_enum_error(summary)
    monkeypatch.setattr(auth_exceptions, "TokenFetchError", type("SessionExpired", (Exception,), {}))
    assert k._is_auth_enum_error("SessionExpired: x")
    assert not k._is_auth_enum_error("TokenFetchError: x")


def test_disclose_component_unavailable_once_and_without_secrets():
    contract = {"answer_contract": {}}
    summary = "HTTPError: GET https://zell.example/enum?api_key=sk-live-123&token=abc failed, Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig"
    for _ in range(2):
        k._disclose_component_unavailable(contract, "部门", summary)
    [text] = contract["answer_contract"]["required_disclosures_zh"]
    assert text.startswith("部门筛选组件本次不可用（HTTPError")
    assert text.endswith("），原文未识别到部门值，因此本次查询未施加部门筛选。")
    for secret in ["sk-live-123", "abc", "eyJ", "api_key="]:
        assert secret not in text
    odd = {"answer_contract": {"required_disclosures_zh": "x"}}
    k._disclose_component_unavailable(odd, "部门", summary)
    k._disclose_component_unavailable({"answer_contract": None}, "部门", summary)
    assert odd == {"answer_contract": {"required_disclosures_zh": "x"}}


@pytest.mark.parametrize("resolved,polarity,operator,tail", [
    ("九部", "include", "=", "“九部”，按包含条件处理。"),
    (["九部"], "include", "in", "“九部”，按任一命中条件处理。"),
    (["项目二部", "项目六部"], "exclude", "not_in", "“项目二部”、“项目六部”，按排除条件处理（多值均排除）。"),
    ("九部", "exclude", "!=", "“九部”，按排除条件处理。"),
    ("九部", "odd", "=", "“九部”，按包含条件处理。"),
])
def test_write_component_filter(resolved, polarity, operator, tail):
    contract = {"model_view": {}}
    execution = {"query_template": {}}
    k._write_component_filter(contract, execution, field_name="dept_name", label_zh="部门", requested="r",
                              resolved=resolved, polarity=polarity)
    [row] = execution["query_template"]["filters"]
    [entry] = execution["resolved_component_filters"]
    assert row == {"field": "dept_name", "operator": operator, "value": resolved}
    assert list(entry) == ["field_name", "label_zh", "requested_value", "resolved_value", "match_strategy", "polarity",
                           "operator"]
    assert entry["resolved_value"] is row["value"] and entry["polarity"] == polarity
    if isinstance(resolved, list):
        assert row["value"] is not resolved
    assert contract["model_view"] == {"component_filter_state": "resolved",
                                      "component_filter_disclosures_zh": ["部门按当前账号授权枚举完整等值匹配为" + tail]}
    without = {"model_view": {}}
    k._write_component_filter(without, {}, field_name="f", label_zh="l", requested="r", resolved="v")
    assert without == {"model_view": {}}


def test_block_component_filter():
    contract = {"status": "planned", "model_view": {}}
    execution = {"query_template": {}, "query_template_fill_rules_zh": [], "resolved_component_filters": [1]}
    candidates = [f"v{i}" for i in range(45)] + [" ", 3]
    assert k._block_component_filter(contract, execution, status="clarify_required", state="s", next_action="a",
                                     message_zh="m1", reason_code="r", candidates=candidates, label_zh="品牌") is contract
    k._block_component_filter(contract, execution, status="blocked", state="s2", next_action="b", message_zh="m2",
                              reason_code="r", candidates=["  "])
    k._block_component_filter(contract, execution, status="blocked", state="s3", next_action="c", message_zh="m3",
                              reason_code="", candidates=[])
    view = contract["model_view"]
    assert contract["status"] == "blocked" and view["component_filter_state"] == "s3" and view["next_action"] == "c"
    assert view["clarification_messages_zh"] == ["m1", "m2", "m3"]
    assert view["clarification_reason_codes"] == ["r"]
    first, second = view["component_candidates_zh"]
    assert first == {"field_zh": "品牌", "values_zh": candidates[:30], "total": 46}
    assert second == {"field_zh": "", "values_zh": [], "total": 0}
    assert execution == {"resolved_component_filters": [1]}
    with pytest.raises(TypeError):
        k._block_component_filter(contract, execution, "s", "t", "n", "m")


NORM = k._normalize_component_value


@pytest.mark.parametrize("query,values,expected", [
    ("随便看看", ["us", "ca"], ([], "")),
    ("us站点销量", ["us"], (["us"], "exact")),
    ("campus sales", ["us"], ([], "")),
    ("campus-east", ["us-east"], (["us-east"], "exact")),
    ("只看华东一区", ["华东", "华东一区"], (["华东一区"], "exact")),
    ("华东一区和华东", ["华东", "华东一区"], (["华东", "华东一区"], "exact")),
    ("店铺A的销量", ["店铺A-美国", "店铺A-加拿大"], (["店铺A-美国", "店铺A-加拿大"], "base")),
    ("a的销量", ["A-1"], ([], "")),
    ("美国和店铺A", ["店铺A-美国", "美国"], (["美国"], "exact")),
    ("Amazon 销量", ["Amazon", "AMAZON", "Amazon"], (["Amazon", "AMAZON"], "exact")),
    ("--//", ["-", "/"], ([], "")),
    ("ＵＳ站", ["us"], (["us"], "exact")),
    # a code is no mention of a shorter code it begins with, nor of its head
    ("TT-US-01-1002和HX-JP-01-3002的销量", ["TT-US-01", "HX-JP-01"], ([], "")),
    ("hx-de-01-4002 这款", ["HX-DE-01"], ([], "")),
    ("除了HX-DE-01，其他店铺", ["HX-DE-01", "TT-US-01"], (["HX-DE-01"], "exact")),
    ("HX的销量", ["HX-DE-01"], (["HX-DE-01"], "base")),
    ("sku-tt-us-01 看看", ["tt-us-01"], ([], "")),
])
def test_reverse_lookup(query, values, expected):
    assert k._reverse_lookup_component_matches(query, values, NORM) == expected
    assert k._reverse_lookup_component_values(query, values, NORM) == expected[0]


def test_reverse_lookup_skips_generic_main_segments(monkeypatch):
    monkeypatch.setattr(k, "_generic_slot_terms", lambda: {"店铺a"}, raising=False)
    assert k._reverse_lookup_component_matches("店铺A的销量", ["店铺A-美国"], NORM) == ([], "")
    with pytest.raises(TypeError):
        k._reverse_lookup_component_matches("q", ("a",), NORM)


@pytest.mark.parametrize("value", ["", "abc", " Ab C ", "\x1c\tX\x1f", "\x0bq\x85", "A\u00a0", "ＡＢ", "x\r\n", "İ"])
def test_comparison_form_is_nfkc_stripped_casefolded(value):
    import unicodedata
    assert NORM(value) == unicodedata.normalize("NFKC", value).strip().casefold()


def test_normalisers_and_department_normaliser_in_lookup():
    assert k._normalize_component_value("  ＡＢＣ ") == "abc"
    assert k._normalize_enum(" Amazon  SC ") == "amazonsc"
    got = k._reverse_lookup_component_matches("看九部", ["9部", "项目9部"], k._normalize_department_value)
    assert got == (["9部"], "exact")


def test_cross_field_candidates_and_cache():
    execution = {"filter_components": [
        {"field_name": "sell_sku", "component_table_id": 1}, {"field_name": "model", "component_table_id": 2},
        {"field_name": "brand_name", "component_table_id": 3}]}
    fn = Scripted(["AB-123", "x"])
    cache = {("2", "model"): ["zz"], ("error", "2", "model"): []}
    got = k._cross_field_candidates(SPECS["brand_name"], "ab-123", execution, fn, cache, None)
    assert got == ["品牌", "渠道SKU"]
    assert fn.calls == [(1, "sell_sku", 500)]
    assert cache[("1", "sell_sku")] == ["AB-123", "x"] and cache[("error", "1", "sell_sku")] == []
    # the names looked up in the question are read as well: the brand's list holds the code here
    assert k._cross_field_candidates(SPECS["sell_sku"], "AB-123", execution, fn, cache, None) == ["渠道SKU", "品牌"]
    assert fn.calls == [(1, "sell_sku", 500), (3, "brand_name", 500)]
    failing = Scripted(RuntimeError("no"))
    cache2 = {}
    assert k._cross_field_candidates(SPECS["brand_name"], "ab-123", execution, failing, cache2, None) == ["品牌"]
    assert cache2[("error", "1", "sell_sku")] == ["RuntimeError: no"]


def test_known_value_and_shared_prefix():
    country = SPECS["country_name"]
    assert k._mentioned_known_value(country, "日本和美国的销量", ["美国"], NORM, set()) == "日本"
    assert k._mentioned_known_value(country, "日本和美国的销量", ["美国", "日本"], NORM, set()) == ""
    assert k._mentioned_known_value(country, "日本的销量", [], NORM, {"日本站"}) == ""
    assert k._mentioned_known_value(SPECS["brand_name"], "日本", [], NORM, set()) == ""
    # Authorised values are checked whether or not a known value is mentioned.
    for query in ["日本的销量", "看销量"]:
        with pytest.raises(TypeError):
            k._mentioned_known_value(country, query, ["美国", 3], NORM, set())
    assert k._mentioned_known_value(country, "日本的销量", iter(["日本"]), NORM, set()) == ""
    for values, prefix in [(["店铺A-美国", "店铺A-加拿大"], "店铺A"), (["美国站", "加拿大站"], "美国站"),
                           (["ab-_ "], "ab"), ([], "")]:
        assert k._shared_prefix(values) == prefix
    with pytest.raises(TypeError):
        k._shared_prefix(("a",))
