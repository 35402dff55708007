"""fenwise keeps what it works out from the metadata across calls: a guidance
over rows whose values changed in place, or over another catalogue between
two calls, is the guidance of the rows as they are now."""
import json

import pytest

from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import fenwise
from harbex.query.services.planner.metadata_adapter import MetadataAdapter


def catalogue():
    fields = [
        {"field_name": "date_id", "verbose_name": "账单日期", "field_type": "dimension"},
        {"field_name": "stat_day", "verbose_name": "统计日", "field_type": "dimension"},
        {"field_name": "dept_name", "verbose_name": "部门", "field_type": "dimension"},
        {"field_name": "price", "verbose_name": "销售额", "field_type": "metric"},
        {"field_name": "qty", "verbose_name": "销量", "field_type": "metric"},
    ]
    return {"datasets": [
        {"dataset_alias": "ds_t", "dataset_name": "t_set", "dataset_category": "normal", "table_id": 1,
         "fields": fields,
         "select_columns": [{"column_name": "dept_name", "component_dataset_alias": "ds_dept", "verbose_name": "部门"}]},
        {"dataset_alias": "ds_dept", "dataset_name": "dept_set", "dataset_category": "query_component", "table_id": 2,
         "fields": [{"field_name": "dept_name", "verbose_name": "部门", "field_type": "dimension"}]},
    ]}


class SameRows:
    """An adapter that hands out the same row objects on every call."""

    def __init__(self, payload):
        adapter = MetadataAdapter(payload)
        self.tables = (adapter.datasets_rows(), adapter.fields_rows(), adapter.select_columns_rows())

    def datasets_rows(self):
        return self.tables[0]

    def fields_rows(self):
        return self.tables[1]

    def select_columns_rows(self):
        return self.tables[2]

    def fingerprint(self):
        return "fixed"


def field(tables, name, alias="ds_t"):
    return next(r for r in tables[1] if r["field_name"] == name and r["dataset_alias"] == alias)


def retype(tables):
    field(tables, "qty")["field_type"] = "dimension"


def date_label(tables):
    field(tables, "stat_day")["verbose_name"] = "日期"


def formula(tables):
    field(tables, "qty")["has_formula_config"] = "1"


def snapshot(tables):
    field(tables, "price")["snapshot_metric"] = "1"


def enable_filter(tables):
    field(tables, "dept_name", "ds_dept")["filter_config"] = {"type": "enum", "enum_value": ["测试部"]}


def enable_own_filter(tables):
    field(tables, "price")["filter_config"] = {"operator": ">", "value": 0}


def duplicate_row(tables):
    tables[1].append(dict(field(tables, "price")))


def move_field(tables):
    field(tables, "qty")["dataset_alias"] = "ds_dept"
    field(tables, "qty", "ds_dept")["dataset_name"] = "dept_set"


def relink(tables):
    tables[2][0]["component_dataset_alias"] = "ds_elsewhere"


def rename_dataset(tables):
    tables[0][0]["dataset_name"] = "other_set"


def retable_component(tables):
    tables[0][1]["table_id"] = 99


def relabel_link(tables):
    tables[2][0]["verbose_name"] = "部门名称"


def reinsert_label(tables):
    # A key taken out and put back: the row's table keeps a deleted entry.
    row = field(tables, "stat_day")
    del row["verbose_name"]
    row["verbose_name"] = "日期"


def reinsert_other_filter(tables):
    row = field(tables, "dept_name", "ds_dept")
    del row["filter_config"]
    row["filter_config"] = {"type": "enum", "enum_value": ["测试部"]}


@pytest.mark.parametrize("change", [retype, date_label, formula, snapshot, enable_filter, enable_own_filter,
                                    duplicate_row, move_field, relink, rename_dataset, retable_component,
                                    relabel_link, reinsert_label, reinsert_other_filter])
def test_rows_changed_in_place_are_read_again(change):
    adapter = SameRows(catalogue())
    guidance = lambda source: fenwise.build_guidance(source, "ds_t", query="按部门看销量", output_mode="full")
    before = guidance(adapter)
    assert guidance(adapter) == before
    change(adapter.tables)
    try:
        after = guidance(adapter)
    except ValueError as error:
        after = error
    # The same rows made of new objects: nothing kept can answer for them.
    fresh = SameRows(json.loads(json.dumps(catalogue())))
    change(fresh.tables)
    try:
        expected = guidance(fresh)
    except ValueError as error:
        assert str(after) == str(error) and type(after) is ValueError
        return
    assert after == expected and after != before


def test_two_catalogues_in_turn():
    first, second = catalogue(), catalogue()
    second["datasets"][0]["fields"][4]["verbose_name"] = "件数"
    second["datasets"][0]["fields"][0]["field_type"] = "metric"
    a, b = MetadataAdapter(first), MetadataAdapter(second)
    one = fenwise.build_guidance(a, "ds_t", query="销量")
    two = fenwise.build_guidance(b, "ds_t", query="销量")
    assert one != two
    assert fenwise.build_guidance(a, "ds_t", query="销量") == one
    assert fenwise.build_guidance(b, "ds_t", query="销量") == two


def test_records_are_the_callers_own():
    adapter = MetadataAdapter(catalogue())
    record = fenwise.build_guidance(adapter, "ds_t", query="销售额")
    record["field_guidance"]["metrics"][0]["verbose_name"] = "changed"
    record["field_guidance"]["date_fields"].clear()
    again = fenwise.build_guidance(adapter, "ds_t", query="销售额")
    assert again["field_guidance"]["metrics"][0]["verbose_name"] == "销售额"
    # Other questions that select the same field.
    for query in ("看销售额", "查销售额"):
        other = fenwise.build_guidance(adapter, "ds_t", query=query)
        assert other["field_guidance"]["metrics"][0] == again["field_guidance"]["metrics"][0]
        other["field_guidance"]["metrics"][0]["verbose_name"] = "changed"
    assert again["field_guidance"]["date_fields"] == [{"field_name": "date_id", "verbose_name": "账单日期"},
                                                      {"field_name": "stat_day", "verbose_name": "统计日"}]
    compact = fenwise._compact_field(adapter.fields_rows()[3], "authorized_query_label", "contract")
    compact["field_name"] = "changed"
    assert fenwise._compact_field(adapter.fields_rows()[3], "authorized_query_label", "contract")["field_name"] == "price"


def test_scope_records_are_the_callers_own():
    adapter = MetadataAdapter(catalogue())
    scope = fenwise.build_guidance(adapter, "ds_t", query="销售额", output_mode="full")["permission_scope"]
    scope["filter_fields"][0]["verbose_name"] = "changed"
    scope["blocked_filter_fields"].append("changed")
    # The same question, and another that lists the same filter fields.
    for query in ("销售额", "销量"):
        scope = fenwise.build_guidance(adapter, "ds_t", query=query, output_mode="full")["permission_scope"]
        assert scope["filter_fields"][0]["verbose_name"] == "部门" and scope["blocked_filter_fields"] == []


@pytest.mark.parametrize("name", ["requested_canonical_fields", "dimension_alias_fields",
                                  "has_standalone_term_occurrence", "sales_person_dimension_requested"])
def test_a_replaced_hollin_function_is_asked_again(monkeypatch, name):
    adapter = MetadataAdapter(load_sample_catalogue())
    guidance = lambda: fenwise.build_guidance(adapter, "ds_order_sales", query="各销售人员的销售额")
    expected = guidance()
    assert guidance() == expected
    real, asked = getattr(fenwise.hollin, name), []

    def counting(*args, **kwargs):
        asked.append(args)
        return real(*args, **kwargs)

    monkeypatch.setattr(fenwise.hollin, name, counting)
    assert guidance() == expected and asked


def test_repeated_calls_hold_the_callers_names_and_the_rows_own_values():
    adapter = SameRows(catalogue())
    enable_filter(adapter.tables)
    own = field(adapter.tables, "dept_name", "ds_dept")["filter_config"]["enum_value"]
    for _ in range(3):
        name = "".join(["no", "_such"])
        record = fenwise.build_guidance(adapter, "ds_t", query="销量", requested_fields=[name, "qty", name])
        assert record["field_guidance"]["unknown_requested_fields"] == [name]
        assert record["field_guidance"]["unknown_requested_fields"][0] is name
        # The default filter reads the component's row as it stands.
        assert record["default_filters"][0]["filter_config"]["enum_value"] is own


def spoil(value):
    if isinstance(value, dict):
        for item in value.values():
            spoil(item)
        value["spoiled"] = True
    elif isinstance(value, list):
        for item in value:
            spoil(item)
        value.append("spoiled")


@pytest.mark.parametrize("mode", ["contract", "full"])
def test_a_record_made_again_and_again_is_each_callers_own(mode):
    adapter = MetadataAdapter(catalogue())
    guidance = lambda: fenwise.build_guidance(adapter, "ds_t", query="按部门看销量", requested_fields=["no_such"],
                                              output_mode=mode)
    expected = guidance()
    for _ in range(4):
        record = guidance()
        assert record == expected
        spoil(record)
    assert guidance() == expected
