"""fenwise: metadata load and validation, compact fields and the size guard,
field selection, requested fields, component short labels, date fields."""
import pytest

from harbex.query.services.planner import fenwise
from harbex.query.services.planner.metadata_adapter import MetadataAdapter


class Recording(MetadataAdapter):
    def __init__(self, payload):
        super().__init__(payload)
        self.calls = []

    def __getattribute__(self, name):
        if name in ("datasets_rows", "fields_rows", "select_columns_rows", "fingerprint"):
            self.calls.append(name)
        return super().__getattribute__(name)


# ---------------------------------------------------------------- loading

SALES = [{"dataset_alias": "ds_Sales", "dataset_name": "sales_set"}, {"dataset_alias": "ds_stock", "dataset_name": "s"}]


@pytest.mark.parametrize("alias", ["ds_sales", "  DS_SALES ", "ｄｓ＿ｓａｌｅｓ"])
def test_find_dataset_by_normalised_alias(alias):
    assert fenwise._find_dataset(SALES, {"dataset_alias": alias}) is SALES[0]


@pytest.mark.parametrize("datasets,lookup,error,code", [
    (SALES, {"dataset_alias": "ds_sales", "table_id": 1}, ValueError, "lookup_requires_dataset_alias"),
    (SALES, {}, ValueError, "lookup_requires_dataset_alias"),
    (SALES, {"dataset_alias": " \u3000"}, ValueError, "lookup_value_required"),
    (SALES, {"dataset_alias": "ds_nowhere"}, LookupError, "dataset_not_found_in_current_scope"),
    (SALES + [{"dataset_alias": "DS_SALES"}], {"dataset_alias": "ds_sales"}, ValueError, "ambiguous_dataset_lookup"),
])
def test_find_dataset_failures(datasets, lookup, error, code):
    with pytest.raises(error) as caught:
        fenwise._find_dataset(datasets, lookup)
    assert caught.type is error and str(caught.value) == code


def test_lookup_must_be_a_record():
    with pytest.raises(TypeError, match="lookup"):
        fenwise._find_dataset(SALES, ["ds_sales"])
    with pytest.raises(TypeError, match="lookup"):
        fenwise._load_target_metadata(Recording(None), "ds_sales")


PAYLOAD = {"datasets": [
    {"dataset_alias": "ds_a", "dataset_name": "a_set", "dataset_category": "normal",
     "fields": [{"field_name": "f", "field_type": "metric"}],
     "select_columns": [{"column_name": "dept_name", "component_dataset_alias": "ds_c"}]},
    {"dataset_alias": "ds_c", "dataset_name": "custom_c", "dataset_category": "query_component",
     "fields": [{"field_name": "dept_name", "field_type": "dimension"}]},
]}


def test_load_target_metadata_reads_one_snapshot():
    adapter = Recording(PAYLOAD)
    dataset, datasets, fields, links, all_fields, all_links, fingerprint = fenwise._load_target_metadata(
        adapter, {"dataset_alias": "DS_A"})
    assert adapter.calls == ["datasets_rows", "fields_rows", "select_columns_rows", "fingerprint"]
    assert dataset["dataset_alias"] == "ds_a" and len(datasets) == 2
    assert [f["field_name"] for f in fields] == ["f"] and len(all_fields) == 2
    assert [l["column_name"] for l in links] == ["dept_name"] and len(all_links) == 1
    assert fingerprint == adapter.fingerprint()


def test_failed_lookup_reads_nothing_further():
    adapter = Recording(PAYLOAD)
    with pytest.raises(LookupError):
        fenwise._load_target_metadata(adapter, {"dataset_alias": "ds_x"})
    assert adapter.calls == ["datasets_rows"]


def test_dataset_rows_must_be_a_list():
    class Odd(MetadataAdapter):
        def datasets_rows(self):
            return tuple(super().datasets_rows())
    with pytest.raises(TypeError, match="datasets"):
        fenwise._load_target_metadata(Odd(PAYLOAD), {"dataset_alias": "ds_a"})


DS = {"dataset_alias": "ds_a", "dataset_name": "a_set"}


def row(name="f", **extra):
    return {"dataset_alias": "ds_a", "dataset_name": "a_set", "field_name": name, "field_type": "metric", **extra}


def test_validation_drops_identical_rows_and_counts_them():
    first = row(filter_config={"type": "enum", "value": 1})
    reordered = dict(reversed(list(first.items())))
    reordered["filter_config"] = {"value": 1, "type": "enum"}
    advisory = {}
    rows = [first, row("g"), reordered, dict(first), {**row("x"), "dataset_alias": "ds_other"}]
    assert fenwise._validated_dataset_fields(rows, DS, advisory) == [first, row("g")]
    assert advisory == {"duplicate_fields_deduped_count": 2}
    assert fenwise._validated_dataset_fields(rows, DS) == [first, row("g")]


class Named:
    def __str__(self):
        return "named"


# Identity is the JSON text (values json cannot write as their text form):
# a tuple and a list, or an object and its text, are one row; 1 and True or
# 1.0 are not.
@pytest.mark.parametrize("first,second,same", [
    (row(alt_verbose_names=("a", "b")), row(alt_verbose_names=["a", "b"]), True),
    (row(filter_config={"value": {1}}), row(filter_config={"value": {1}}), True),
    (row(filter_config={"value": Named()}), row(filter_config={"value": "named"}), True),
    (row(filter_config={"value": 1}), row(filter_config={"value": True}), False),
    (row(filter_config={"value": 1}), row(filter_config={"value": 1.0}), False),
    (row(filter_config={"value": float("nan")}), row(filter_config={"value": float("nan")}), True),
])
def test_validation_identity_is_the_json_text(first, second, same):
    if same:
        advisory = {}
        assert fenwise._validated_dataset_fields([first, second], DS, advisory) == [first]
        assert advisory == {"duplicate_fields_deduped_count": 1}
    else:
        with pytest.raises(ValueError, match="^duplicate_dataset_field$"):
            fenwise._validated_dataset_fields([first, second], DS)


@pytest.mark.parametrize("rows,code", [
    ([{**row(), "dataset_alias": "ds_b"}], "dataset_has_no_fields"),
    ([row(filter_config=None), row(filter_config={"type": "enum"})], "duplicate_dataset_field"),
    ([row(), {**row("g"), "dataset_name": "b_set"}], "field_dataset_name_mismatch"),
])
def test_validation_failures(rows, code):
    advisory = {}
    with pytest.raises(ValueError, match="^" + code + "$"):
        fenwise._validated_dataset_fields(rows, DS, advisory)
    assert advisory == {}


def test_validation_needs_required_keys():
    with pytest.raises(KeyError, match="field_name"):
        fenwise._validated_dataset_fields([{"dataset_alias": "ds_a", "dataset_name": "a_set"}], DS)


def test_derived_component_fields():
    component = {"dataset_alias": "ds_c", "dataset_name": "custom_c", "dataset_category": "query_component"}
    links = [
        {"current_dataset_alias": "ds_a", "column_name": "dept_name", "component_dataset_alias": "ds_c", "verbose_name": "部门"},
        {"current_dataset_alias": "ds_b", "column_name": "dept_name", "component_dataset_alias": "ds_c", "verbose_name": "事业部"},
        {"current_dataset_alias": "ds_b", "column_name": "", "component_dataset_alias": "ds_c"},
        {"current_dataset_alias": "ds_b", "column_name": "org_id", "component_dataset_alias": "ds_c"},
        {"current_dataset_alias": "ds_b", "column_name": "brand", "component_dataset_alias": "ds_other"},
    ]
    derived = fenwise._derived_component_fields(component, links)
    assert derived == [
        {"dataset_alias": "ds_c", "dataset_name": "custom_c", "field_name": "dept_name", "verbose_name": "部门",
         "field_type": "dimension", "summary_expression": "", "detail_expression": "", "snapshot_metric": "0",
         "has_formula_config": "0", "filter_config": None, "derived_from": "backend_query_metadata_select_columns"},
        {"dataset_alias": "ds_c", "dataset_name": "custom_c", "field_name": "org_id", "verbose_name": "",
         "field_type": "dimension", "summary_expression": "", "detail_expression": "", "snapshot_metric": "0",
         "has_formula_config": "0", "filter_config": None, "derived_from": "backend_query_metadata_select_columns"},
    ]
    assert not any(fenwise._is_formula(f) or fenwise._is_snapshot(f) for f in derived)
    assert fenwise._derived_component_fields({**component, "dataset_category": "normal"}, links) == []


# ---------------------------------------------------------------- compact fields

@pytest.mark.parametrize("field,formula,snapshot,policy", [
    ({"has_formula_config": "1", "snapshot_metric": "1"}, True, True, fenwise.FORMULA_RULE),
    ({"has_formula_config": 1, "summary_expression": "", "detail_expression": "  "}, False, False,
     "service_metadata_or_query_contract"),
    ({"summary_expression": " \t", "detail_expression": "sum(a)"}, True, False, fenwise.FORMULA_RULE),
    ({"summary_expression": None, "detail_expression": None}, False, False, "service_metadata_or_query_contract"),
    ({"snapshot_metric": "1"}, False, True, fenwise.SNAPSHOT_RULE),
    ({"snapshot_metric": 1}, False, False, "service_metadata_or_query_contract"),
    ({"snapshot_metric": "0"}, False, False, "service_metadata_or_query_contract"),
])
def test_formula_and_snapshot_tests(field, formula, snapshot, policy):
    field = {"field_name": "f", **field}
    assert (fenwise._is_formula(field), fenwise._is_snapshot(field)) == (formula, snapshot)
    record = fenwise._compact_field(field, "query", "contract")
    assert (record["is_formula"], record["is_snapshot"], record["aggregation_policy"]) == (formula, snapshot, policy)


def test_compact_field_shapes_by_mode():
    plain = {"field_name": "f", "verbose_name": "销量", "field_type": "metric", "summary_expression": "",
             "detail_expression": "", "extra": 1}
    formula = {"field_name": "m", "field_type": "metric", "has_formula_config": "1", "summary_expression": None}
    contract = fenwise._compact_field(plain, "explicit", "contract")
    assert list(contract) == ["field_name", "verbose_name", "selection_source", "is_formula", "is_snapshot",
                              "aggregation_policy"]
    assert contract["selection_source"] == "explicit"
    assert list(fenwise._compact_field(plain, "query", "full"))[6:] == ["field_type"]
    full = fenwise._compact_field(formula, "query", "full")
    assert list(full)[6:] == ["field_type", "summary_expression", "detail_expression"]
    assert (full["verbose_name"], full["summary_expression"], full["detail_expression"]) == ("", None, "")
    assert list(fenwise._compact_field(formula, "query", "other")) == list(contract)


def test_compact_field_failures():
    with pytest.raises(KeyError, match="field_type"):
        fenwise._compact_field({"field_name": "f"}, "query", "full")
    with pytest.raises(KeyError, match="field_name"):
        fenwise._compact_field({"verbose_name": "x"}, "query", "contract")
    for args in ((["f"], "query", "full"), ({"field_name": "f"}, None, "full"), ({"field_name": "f"}, "query", 1)):
        with pytest.raises(TypeError):
            fenwise._compact_field(*args)
    for fn in (fenwise._is_formula, fenwise._is_snapshot):
        with pytest.raises(TypeError):
            fn(None)


def sized(n, filler="a"):
    """A record whose compact JSON is exactly n bytes: {"x":"..."} is 8 bytes plus the filler."""
    width = len(filler.encode("utf-8"))
    assert (n - 8) % width == 0
    return {"x": filler * ((n - 8) // width)}


@pytest.mark.parametrize("mode", ["contract", "full", "other"])
@pytest.mark.parametrize("filler", ["a", "销"])
def test_output_size_guard_at_the_byte(mode, filler):
    if filler == "销":
        fenwise._validate_output_size(sized(15998, filler), mode)
        with pytest.raises(ValueError, match="^fenwise_output_too_large: "):
            fenwise._validate_output_size(sized(16001, filler), mode)
        return
    assert fenwise._validate_output_size(sized(16000), mode) is None
    with pytest.raises(ValueError, match="^fenwise_output_too_large: "):
        fenwise._validate_output_size(sized(16001), mode)


def test_output_size_guard_needs_json_values():
    with pytest.raises(TypeError):
        fenwise._validate_output_size({"x": {1, 2}}, "contract")


# ---------------------------------------------------------------- field selection

METRICS = [
    {"field_name": "price", "verbose_name": "销售额", "field_type": "metric"},
    {"field_name": "order_qty", "verbose_name": "销量", "field_type": "metric"},
    {"field_name": "orders", "verbose_name": "订单量", "field_type": "metric"},
    {"field_name": "gross_profit", "verbose_name": "毛利", "field_type": "metric"},
    {"field_name": "advertising_fee", "verbose_name": "广告费", "field_type": "metric"},
]


def picked(rows, query, limit=8, explicit=frozenset(), mode="contract"):
    return [(r["field_name"], r["selection_source"])
            for r in fenwise._select_fields(iter(rows), query, limit, set(explicit), mode)]


@pytest.mark.parametrize("rows,query,limit,explicit,expected", [
    ([], "销量", 8, (), []),
    (METRICS, "看看", 2, (), [("price", "fallback"), ("order_qty", "fallback")]),
    (METRICS, "看看", 0, (), []),
    (METRICS, "看看", -3, (), []),
    (METRICS, "看看", 2.9, (), [("price", "fallback"), ("order_qty", "fallback")]),
    (METRICS, "毛利和广告费", 8, (),
     [("gross_profit", "semantic_alias"), ("advertising_fee", "semantic_alias"), ("price", "fallback"),
      ("order_qty", "fallback"), ("orders", "fallback")]),
    (METRICS, "看看", 2, ("price", "order_qty", "orders", "gross_profit", "advertising_fee"),
     [(r["field_name"], "explicit") for r in METRICS]),
    (METRICS, "销售额、销量、订单量和广告费", 8, ("gross_profit",),
     [("gross_profit", "explicit"), ("price", "semantic_alias"), ("order_qty", "semantic_alias")]),
    (METRICS, "销量", 8, ("order_qty",), [("order_qty", "explicit"), ("price", "fallback"), ("orders", "fallback")]),
    (METRICS, "看看", 8, ("no_such_field",), [("price", "fallback"), ("order_qty", "fallback"), ("orders", "fallback")]),
    (METRICS, "毛利和广告费", 1, (), [("gross_profit", "semantic_alias")]),
])
def test_select_fields(rows, query, limit, explicit, expected):
    assert picked(rows, query, limit, explicit) == expected


def test_select_fields_limit_follows_named_fields_of_any_kind():
    dimensions = [{"field_name": n, "verbose_name": l, "field_type": "dimension"}
                  for n, l in [("a", "渠道"), ("b", "国家"), ("c", "品牌"), ("d", "部门"), ("e", "店铺")]]
    assert picked(dimensions, "按渠道国家品牌部门店铺", 8, {"price"}) == [
        ("a", "query"), ("b", "query"), ("c", "query")]


def test_dimension_alias_yields_to_a_label_of_the_rows():
    dept = {"field_name": "dept_name", "verbose_name": "部门", "field_type": "dimension"}
    unit = {"field_name": "bu", "verbose_name": "事业部", "field_type": "dimension"}
    assert picked([dept], "按事业部看") == [("dept_name", "semantic_alias")]
    assert picked([dept, unit], "按事业部看") == [("bu", "query"), ("dept_name", "fallback")]


def test_semantic_alias_that_is_base_name_only_is_fallback():
    rows = [{"field_name": "price_cny", "verbose_name": "销售额", "field_type": "metric"},
            {"field_name": "price", "verbose_name": "销售额（原币）", "field_type": "metric"}]
    assert picked(rows, "销售额前5") == [("price_cny", "query"), ("price", "fallback")]
    assert picked(rows, "销售额前5", explicit={"price"}) == [("price", "explicit"), ("price_cny", "query")]


def test_select_fields_argument_kinds():
    for args in ((METRICS, None, 8, set(), "contract"), (METRICS, "", "8", set(), "contract"),
                 (METRICS, "", 8, ["price"], "contract"), (METRICS, "", 8, set(), None)):
        with pytest.raises(TypeError):
            fenwise._select_fields(*args)
    with pytest.raises(KeyError, match="field_name"):
        fenwise._select_fields([{"verbose_name": "x"}], "", 8, set(), "contract")


# ---------------------------------------------------------------- requested fields

FIELDS = [
    {"field_name": "order_id", "verbose_name": "订单号"},
    {"field_name": "ORDER_ID", "verbose_name": "订单编号"},
    {"field_name": "price", "verbose_name": "销售额", "alt_verbose_names": ["销售金额"]},
    {"field_name": "price_cny", "verbose_name": "销售额"},
    {"field_name": "gmv", "verbose_name": "price"},
    {"field_name": "qty", "verbose_name": "销量"},
]


@pytest.mark.parametrize("requested,selected,unknown", [
    ([], set(), []),
    (["order_id"], {"order_id"}, []),
    (["Order_Id"], set(), ["Order_Id"]),
    (("price",), {"price"}, []),
    (["销售额", " 销售额 ", "销售额"], set(), ["销售额", " 销售额 "]),
    (["销售金额", " 销量 "], {"price", "qty"}, []),
    (iter(["ｑｔｙ", "QTY"]), {"qty"}, []),
    ({"订单号"}, {"order_id"}, []),
])
def test_resolve_requested_fields(requested, selected, unknown):
    assert fenwise._resolve_requested_fields(FIELDS, requested) == (selected, unknown)


def test_folded_name_tier_binds_a_lone_field():
    assert fenwise._resolve_requested_fields([{"field_name": "order_id"}], ["ORDER_ID"]) == ({"order_id"}, [])


def failing_iterable():
    yield "price"
    raise TypeError("broken source")


@pytest.mark.parametrize("requested,error", [
    ("order_id", TypeError), (b"order_id", TypeError), (5, TypeError), ([5], TypeError), (["  "], TypeError),
    ([""], TypeError), (["  "] + ["price"] * 40, TypeError), (["price"] * 33, ValueError),
    (["x" * 257], ValueError), ([" " + "x" * 255 + " "], ValueError),
])
def test_resolve_requested_fields_refusals(requested, error):
    code = "requested_fields_must_be_iterable_of_strings" if error is TypeError else "requested_fields_too_large"
    with pytest.raises(error, match="^" + code + "(: |$)"):
        fenwise._resolve_requested_fields(FIELDS, requested)


def test_resolve_requested_fields_limits_and_causes():
    assert fenwise._resolve_requested_fields(FIELDS, ["price"] * 32) == ({"price"}, [])
    assert fenwise._resolve_requested_fields(FIELDS, ["x" * 256]) == (set(), ["x" * 256])
    with pytest.raises(TypeError) as caught:
        fenwise._resolve_requested_fields(FIELDS, failing_iterable())
    assert str(caught.value.__cause__) == "broken source"


# ---------------------------------------------------------------- component short labels

def labelled(*pairs):
    return [{"field_name": n, "verbose_name": l, **({"alt_verbose_names": a} if a else {})} for n, l, *a in pairs]


@pytest.mark.parametrize("fields,query,bound", [
    (labelled(("channel_name", "渠道名称"), ("channel_type", "渠道类型")), "按渠道统计", set()),
    (labelled(("channel_name", "渠道名称"), ("country", "国家")), "按渠道统计", {"channel_name"}),
    (labelled(("channel_name", "渠道名称")), "看渠道名称", {"channel_name"}),
    (labelled(("n", "名称"), ("c", "国名称")), "名称和国", set()),
    (labelled(("channel_name", "渠道名称"), ("c", "渠道")), "按渠道统计", set()),
    (labelled(("channel_name", "渠道名称")), "", set()),
    (labelled(("channel_name", "渠道名称")), None, set()),
    (labelled(("channel_name", "渠道名称", ["销售渠道名称"])), "销售渠道", {"channel_name"}),
    (labelled(("sku", "SKU名称")), "按ｓｋｕ统计", {"sku"}),
])
def test_component_short_label_fields(fields, query, bound):
    assert fenwise._component_short_label_fields(fields, query) == bound


# ---------------------------------------------------------------- date fields

@pytest.mark.parametrize("name,label,is_date", [
    ("order_date", "", True), ("update_time", "", True), ("stat_month", "", True), ("year_month", "", True),
    ("DATE", "", True), ("Created_Timestamp", "", True),
    ("dt", "", False), ("weekday", "", False), ("orderDate", "", False), ("date-id", "", False),
    ("created_at", "", False), ("created_at", "创建时间", True), ("x", "账单日期", True), ("x", "日 期", False),
])
def test_is_date_field(name, label, is_date):
    assert fenwise._is_date_field({"field_name": name, "verbose_name": label}) is is_date


def test_ordered_date_fields():
    rows = [{"field_name": "trial_time", "verbose_name": "试算时间", "field_type": "dimension"},
            {"field_name": "create_time", "verbose_name": "创建时间"},
            {"field_name": "DATE_ID", "verbose_name": "导入时间"},
            {"field_name": "date_id", "verbose_name": "账单日期"},
            {"field_name": "stat_date", "verbose_name": " 日期 "},
            {"field_name": "day_cn", "verbose_name": "日期(北京)"},
            {"field_name": "biz_date", "verbose_name": "日期"},
            {"field_name": "shop", "verbose_name": "店铺"}]
    assert fenwise._ordered_date_fields(iter(rows)) == [
        {"field_name": "date_id", "verbose_name": "账单日期"},
        {"field_name": "stat_date", "verbose_name": " 日期 "},
        {"field_name": "biz_date", "verbose_name": "日期"},
        {"field_name": "trial_time", "verbose_name": "试算时间"},
        {"field_name": "create_time", "verbose_name": "创建时间"},
        {"field_name": "DATE_ID", "verbose_name": "导入时间"},
        {"field_name": "day_cn", "verbose_name": "日期(北京)"},
    ]
    assert fenwise._ordered_date_fields([]) == []
    with pytest.raises(KeyError, match="field_name"):
        fenwise._ordered_date_fields([{"verbose_name": "日期"}])
    with pytest.raises(TypeError):
        fenwise._ordered_date_fields(["date_id"])
