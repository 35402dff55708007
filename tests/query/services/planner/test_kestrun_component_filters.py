"""The component-filter stage: the component query text, the two passes over
the filter records, product IDs locked by their shape, and the group-by for
values asked for separately. The one-field resolution and the clean-ups are
stand-ins here that record what they were given."""
import pytest

from fixtures import kestrun_stubs
from harbex.query.services.planner import kestrun as k
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

PAYLOAD = {"datasets": [
    {"dataset_alias": "ds_a", "dataset_name": "order_set", "display_name_zh": "订单销售", "description": "订单销售数据集",
     "table_id": 101, "fields": [
         {"field_name": "asin", "verbose_name": "ASIN", "field_type": "dimension"},
         {"field_name": "dept_name", "verbose_name": "部门", "field_type": "dimension"},
         {"field_name": "country_name", "verbose_name": "国家", "field_type": "dimension"},
         {"field_name": "price", "verbose_name": "销售额", "field_type": "metric"}]},
    {"dataset_alias": "ds_b", "dataset_name": "other_set", "table_id": 102, "fields": [
        {"field_name": "dept_name", "verbose_name": "部门B", "field_type": "dimension"}]},
]}


def contract(status="planned", **ref):
    execution = {"dataset_alias": "ds_a", "table_id": 101,
                 "dimensions": [{"field_name": "price_cny", "label_zh": "销售额"}], "metrics": [],
                 "filter_components": [{"field_name": "dept_name", "label_zh": "部门"},
                                       {"field_name": "model", "label_zh": "产品型号"}],
                 "query_template": {"tableId": 101, "dimensions": [], "metrics": [], "filters": []}}
    execution.update(ref)
    return {"contract": "kestrun_model_contract_v2", "query_mode": "dataset_query", "status": status,
            "model_view": {"dataset_name_zh": "订单销售", "dimensions": [], "next_action": "construct_query"},
            "answer_contract": {"required_disclosures_zh": []}, "execution_ref": execution}


@pytest.fixture
def recorder(monkeypatch):
    calls = []

    def resolve(contract, query, spec, enum_fn, *, auto_enum, adapter, enum_cache, labeled_only=False, consumed=None):
        calls.append((spec["field_name"], labeled_only, query, auto_enum, id(enum_cache), set(consumed)))
        return contract

    kestrun_stubs.install(monkeypatch, _resolve_enum_component_filter=resolve)
    return calls


def test_a_contract_that_is_not_planned_is_returned_untouched(recorder):
    c = contract(status="clarify_required")
    before = repr(c)
    assert k._resolve_component_filters(c, "部门是九部", None, auto_enum=True, adapter=None) is c
    assert repr(c) == before and recorder == []


def test_two_passes_in_their_orders_share_one_cache(recorder):
    k._resolve_component_filters(contract(), "九部的销售额", None, auto_enum=1, adapter=None)
    first = [c[0] for c in recorder if c[1]]
    second = [c[0] for c in recorder if not c[1]]
    assert first == ["sell_sku", "ed_sku", "team_name", "amazon_cat", "model", "pmc_code", "product_name", "spu",
                     "channel_name", "country_name", "brand_name", "team_username", "develop_username",
                     "large_team_name", "category", "dept_name"]
    assert second == [s["field_name"] for s in k._ENUM_COMPONENT_SPECS]
    assert len({c[4] for c in recorder}) == 1 and {c[3] for c in recorder} == {True}


def test_the_component_query_text_masks_identity_and_technical_names(recorder):
    k._resolve_component_filters(contract(), "订单销售 DEPT_NAME 九部 price_cny 大于 modelx", None,
                                 auto_enum=True, adapter=MetadataAdapter(PAYLOAD))
    text = recorder[0][2]
    normalized = k._normalize("订单销售 DEPT_NAME 九部 price_cny 大于 modelx")
    assert len(text) == len(normalized)
    # The identity is the stand-in's business (it only normalises here).
    assert text == "订单销售 部门        九部           大于 产品型号 x"


def test_no_filter_record_runs_after_a_clarification(monkeypatch):
    seen = []

    def resolve(contract, query, spec, enum_fn, *, auto_enum, adapter, enum_cache, labeled_only=False, consumed=None):
        seen.append(spec["field_name"])
        if spec["field_name"] == "ed_sku":
            contract["status"] = "clarify_required"
        return contract

    cleanups = []
    kestrun_stubs.install(monkeypatch, _resolve_enum_component_filter=resolve,
                          _clarify_hyphen_split_filters=lambda c, t: cleanups.append(t) or c)
    k._resolve_component_filters(contract(), "x", None, auto_enum=True, adapter=None)
    assert seen == ["sell_sku", "ed_sku"] and len(cleanups) == 1


@pytest.mark.parametrize("token,like", [
    ("b0abcdefgh", True), ("B0ABCDEFG", False), ("123456789", True), ("13800138000", True),
    ("abcdefghij", False), ("abcde12345", True), ("abcde123456", False), ("12345678901234567890", True),
])
def test_product_id_shapes(token, like):
    assert k._is_asin_like(token) is like


@pytest.mark.parametrize("query,ids", [
    ("b0abcdefgh的销量", ["B0ABCDEFGH"]),
    ("B0ABCDEFGH、B0ZZZZZZZ1 和 b0abcdefgh", ["B0ABCDEFGH", "B0ZZZZZZZ1"]),
    ("订单123456789012345678901", []),
    ("20261219", []),
    ("款号-AB12345678", ["AB12345678"]),
    ("XB0ABCDEFGH", []),
    ("ｂ０ａｂｃｄｅｆｇｈ", ["B0ABCDEFGH"]),
    ("12345678和123456789", ["123456789"]),
    ("1" * 20 + " " + "2" * 21, ["1" * 20]),
    ("éB0ABCDE123_x", ["B0ABCDE123"]),  # only ASCII letters and digits border a token
])
def test_product_ids_of_a_question(query, ids):
    assert k._extract_asin_values(query) == ids


def test_product_id_filter_is_locked_literally():
    adapter = MetadataAdapter(PAYLOAD)
    c = k._resolve_asin_filter(contract(), "b0abcdefgh 和 b0zzzzzzz1", adapter)
    ref = c["execution_ref"]
    assert ref["query_template"]["filters"] == [{"field": "asin", "operator": "in",
                                                 "value": ["B0ABCDEFGH", "B0ZZZZZZZ1"]}]
    assert ref["resolved_component_filters"] == [{"field_name": "asin", "label_zh": "ASIN",
                                                  "requested_value": "B0ABCDEFGH、B0ZZZZZZZ1",
                                                  "resolved_value": ["B0ABCDEFGH", "B0ZZZZZZZ1"],
                                                  "match_strategy": "asin_literal_format"}]
    assert c["model_view"]["component_filter_disclosures_zh"] == ["商品 ID 按原文字面锁定为 B0ABCDEFGH、B0ZZZZZZZ1。"]
    # No asin field, no alias, no adapter: nothing changes.
    for ref_over, ad in [({"dataset_alias": "ds_b"}, adapter), ({"dataset_alias": None}, adapter), ({}, None)]:
        c = contract(**ref_over)
        assert k._resolve_asin_filter(c, "b0abcdefgh", ad)["execution_ref"]["query_template"]["filters"] == []


def _lock_sell_sku(value):
    def resolve(contract, query, spec, enum_fn, *, auto_enum, adapter, enum_cache, labeled_only=False, consumed=None):
        if spec["field_name"] == "sell_sku" and labeled_only and value.lower() in query:
            ref = contract["execution_ref"]
            ref["query_template"]["filters"].append({"field": "sell_sku", "operator": "=", "value": value})
            ref.setdefault("resolved_component_filters", []).append(
                {"field_name": "sell_sku", "label_zh": "渠道SKU", "requested_value": value, "resolved_value": value,
                 "match_strategy": "exact_normalized", "polarity": "include", "operator": "="})
        return contract
    return resolve


def test_a_labelled_token_is_locked_on_its_own_field_only(monkeypatch):
    kestrun_stubs.install(monkeypatch, _resolve_enum_component_filter=_lock_sell_sku("AB12345678"))
    c = k._resolve_component_filters(contract(), "渠道SKU AB12345678 和 B0ABCDEFGH 的销量", None, auto_enum=True,
                                     adapter=MetadataAdapter(PAYLOAD))
    ref = c["execution_ref"]
    assert ref["query_template"]["filters"] == [{"field": "asin", "operator": "=", "value": "B0ABCDEFGH"},
                                                {"field": "sell_sku", "operator": "=", "value": "AB12345678"}]
    asin = ref["resolved_component_filters"][0]
    assert (asin["requested_value"], asin["resolved_value"]) == ("B0ABCDEFGH", "B0ABCDEFGH")
    assert c["model_view"]["component_filter_disclosures_zh"] == ["商品 ID 按原文字面锁定为 B0ABCDEFGH。"]
    # The only product ID taken by its label leaves no product-ID filter at all.
    c = k._resolve_component_filters(contract(), "渠道SKU AB12345678 的销量", None, auto_enum=True,
                                     adapter=MetadataAdapter(PAYLOAD))
    assert [f["field"] for f in c["execution_ref"]["query_template"]["filters"]] == ["sell_sku"]
    assert [e["field_name"] for e in c["execution_ref"]["resolved_component_filters"]] == ["sell_sku"]
    assert c["model_view"].get("component_filter_disclosures_zh") == []


def test_an_unlabelled_product_id_is_owned_before_the_bare_value_pass(recorder):
    k._resolve_component_filters(contract(), "AB12345678 的销量", None, auto_enum=True,
                                 adapter=MetadataAdapter(PAYLOAD))
    assert all("ab12345678" not in c[5] for c in recorder if c[1])
    assert all("ab12345678" in c[5] for c in recorder if not c[1])


def grouped(filters, query="九部和六部分别近7天销售额", adapter=MetadataAdapter(PAYLOAD), **kw):
    c = contract(**kw)
    c["execution_ref"]["query_template"]["filters"] = filters
    return k._group_by_separately_requested_filters(c, query, adapter)


def test_separately_requested_values_are_grouped():
    c = grouped([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]},
                 {"field": "country_name", "operator": "in", "value": ["美国", "英国"]}])
    assert c["execution_ref"]["query_template"]["dimensions"] == [{"field": "country_name", "alias": "country_name"},
                                                                  {"field": "dept_name", "alias": "dept_name"}]
    assert c["model_view"]["dimensions"] == ["国家", "部门"]
    assert c["model_view"]["component_filter_disclosures_zh"] == ["原文要求分别查看，已按部门、国家逐值分组展示，不做合计。"]


@pytest.mark.parametrize("query", ["九部和六部近7天销售额对比", "九部比六部近7天卖得多吗", "九部和六部 vs 一下"])
def test_values_set_side_by_side_are_one_row_each(query):
    c = grouped([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]}], query)
    assert c["execution_ref"]["query_template"]["dimensions"] == [{"field": "dept_name", "alias": "dept_name"}]
    assert c["model_view"]["component_filter_disclosures_zh"] == ["原文要求对比这些取值，已按部门逐值分组展示，不做合计。"]


@pytest.mark.parametrize("filters,query,adapter", [
    ([{"field": "dept_name", "operator": "not_in", "value": ["九部", "六部"]}], None, True),
    ([{"field": "dept_name", "operator": "in", "value": ["九部"]}], None, True),
    ([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]}], "九部和六部近7天销售额", True),
    # a ratio word, or another period compared, sets no values side by side
    ([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]}], "九部和六部近7天销售额环比", True),
    ([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]}], "九部和六部本周销售额比上周", True),
    ([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]}], "九部和六部的毛利占比", True),
    ([{"field": "dept_name", "operator": "in", "value": ["九部", "六部"]}], None, False),
    ([{"field": "price", "operator": "in", "value": [1, 2]}], None, True),
])
def test_what_is_not_grouped(filters, query, adapter):
    args = {"query": query} if query else {}
    c = grouped(filters, adapter=MetadataAdapter(PAYLOAD) if adapter else None, **args)
    assert c["execution_ref"]["query_template"]["dimensions"] == []
    assert "component_filter_disclosures_zh" not in c["model_view"]


@pytest.mark.parametrize("call", [
    lambda: k._resolve_component_filters(contract(), "x", None, True),
    lambda: k._resolve_component_filters(contract(), "x", None),
    lambda: k._resolve_component_filters([], "x", None, auto_enum=True),
    lambda: k._resolve_component_filters(contract(), None, None, auto_enum=True),
    lambda: k._resolve_asin_filter(contract(), b"x", None),
    lambda: k._extract_asin_values(None),
    lambda: k._is_asin_like(1),
    lambda: k._group_by_separately_requested_filters(contract(), "x"),
])
def test_argument_checks(call):
    with pytest.raises(TypeError):
        call()


def test_the_enum_filter_entry_binds_its_arguments():
    import inspect
    sig = inspect.signature(k._resolve_enum_component_filter)
    assert [(p.name, p.kind.name) for p in sig.parameters.values()] == [
        ("contract", "POSITIONAL_OR_KEYWORD"), ("query", "POSITIONAL_OR_KEYWORD"), ("spec", "POSITIONAL_OR_KEYWORD"),
        ("enum_fn", "POSITIONAL_OR_KEYWORD"), ("auto_enum", "KEYWORD_ONLY"), ("adapter", "KEYWORD_ONLY"),
        ("enum_cache", "KEYWORD_ONLY"), ("labeled_only", "KEYWORD_ONLY"), ("consumed", "KEYWORD_ONLY")]
    assert (sig.parameters["labeled_only"].default, sig.parameters["consumed"].default) == (False, None)
    spec = k._ENUM_COMPONENT_SPECS[1]
    kw = {"auto_enum": True, "adapter": None, "enum_cache": {}}
    for call in (lambda: k._resolve_enum_component_filter(contract(), "q", spec, None, True, **kw),
                 lambda: k._resolve_enum_component_filter(contract(), "q", spec, None, adapter=None, enum_cache={}),
                 lambda: k._resolve_enum_component_filter(contract(), "q", spec, None, consumed=[], **kw),
                 lambda: k._resolve_enum_component_filter(contract(), None, spec, None, **kw),
                 lambda: k._resolve_enum_component_filter(contract(), "q", [], None, **kw),
                 lambda: k._resolve_enum_component_filter(contract(), "q", spec, None, **dict(kw, enum_cache=[]))):
        with pytest.raises(TypeError):
            call()
