"""The metadata adapter over our payload format, and the sample catalogue."""
import json
import re

import pytest

from harbex.query.services.planner.metadata_adapter import MetadataAdapter
from harbex.query.services.planner.typed_schema_linking import ALIAS_REFERENCE_RE

TECHNICAL_NAME_RE = re.compile(r"(?<![a-z0-9_])(?:custom_[a-z0-9_]+|[a-z0-9][a-z0-9_]*_set)(?![a-z0-9_])", re.I)


@pytest.mark.parametrize("payload", [None, {}, {"datasets": []}, {"datasets": None}])
def test_empty_payload_gives_empty_tables(payload):
    adapter = MetadataAdapter(payload)
    assert (adapter.datasets_rows(), adapter.fields_rows(), adapter.select_columns_rows()) == ([], [], [])
    json.dumps(adapter.fingerprint())


@pytest.mark.parametrize("payload", [[], "x", {"datasets": {}}, {"datasets": ["x"]}])
def test_malformed_payload_is_refused(payload):
    with pytest.raises(TypeError):
        MetadataAdapter(payload)


def test_rows_are_flattened_with_backend_columns():
    adapter = MetadataAdapter({"datasets": [{
        "dataset_category": "normal", "dataset_alias": "ds_a", "dataset_name": "a_set", "extra": 1,
        "fields": [{"field_name": "f", "field_type": "metric", "verbose_name": "甲", "x": 2},
                   {"field_name": "g", "field_type": "dimension", "dataset_name": "other_set"}],
        "select_columns": [{"verbose_name": "部门", "column_name": "dept_name", "component_dataset_alias": "ds_c"}],
    }]})
    assert adapter.datasets_rows() == [{"dataset_alias": "ds_a", "dataset_name": "a_set", "dataset_category": "normal", "extra": 1}]
    assert list(adapter.datasets_rows()[0]) == ["dataset_alias", "dataset_name", "dataset_category", "extra"]
    first, second = adapter.fields_rows()
    assert first == {"dataset_alias": "ds_a", "dataset_name": "a_set", "field_name": "f", "verbose_name": "甲",
                     "alt_verbose_names": [], "field_type": "metric", "summary_expression": None,
                     "detail_expression": None, "snapshot_metric": "0", "has_formula_config": "0",
                     "filter_config": None, "x": 2}
    assert list(first)[:3] == ["dataset_alias", "dataset_name", "field_name"]
    assert second["dataset_name"] == "other_set" and second["verbose_name"] == ""
    assert adapter.select_columns_rows() == [{"current_dataset_alias": "ds_a", "column_name": "dept_name",
                                              "component_dataset_alias": "ds_c", "verbose_name": "部门"}]


def test_rows_are_new_on_every_call(catalogue):
    adapter = MetadataAdapter(catalogue)
    adapter.fields_rows()[0]["verbose_name"] = "changed"
    adapter.datasets_rows()[0]["dataset_alias"] = "changed"
    catalogue["datasets"][0]["dataset_alias"] = "changed too"
    assert adapter.fields_rows()[0]["verbose_name"] != "changed"
    assert adapter.datasets_rows()[0]["dataset_alias"] == "ds_instant"


def test_fingerprint_follows_the_payload(catalogue):
    first = MetadataAdapter(catalogue).fingerprint()
    assert first == MetadataAdapter(json.loads(json.dumps(catalogue))).fingerprint()
    assert re.fullmatch(r"sha256:[0-9a-f]{16}", first)
    catalogue["datasets"][1]["fields"][0]["verbose_name"] = "下单时间"
    assert MetadataAdapter(catalogue).fingerprint() != first


def test_sample_catalogue_is_consistent(catalogue):
    adapter = MetadataAdapter(catalogue)
    datasets = adapter.datasets_rows()
    aliases = [d["dataset_alias"] for d in datasets]
    assert aliases == ["ds_instant", "ds_order_sales", "ds_inventory", "ds_sp_ads", "ds_comp_dept",
                       "ds_comp_channel", "ds_comp_country", "ds_comp_brand", "ds_comp_team",
                       "ds_comp_sku", "ds_comp_platform"]
    for row in datasets:
        assert ALIAS_REFERENCE_RE.fullmatch(row["dataset_alias"])
        assert TECHNICAL_NAME_RE.fullmatch(row["dataset_name"])
        assert isinstance(row["table_id"], int)
        if row["dataset_category"] == "query_component":
            assert re.fullmatch(r"查询组件.+数据集", row["description"])
    assert len(set(d["table_id"] for d in datasets)) == len(datasets)
    # Every link but the developer one (left unauthorised on purpose) reaches
    # a component of the catalogue that enumerates the linked column.
    fields = {(f["dataset_alias"], f["field_name"]) for f in adapter.fields_rows()}
    for link in adapter.select_columns_rows():
        if link["component_dataset_alias"] == "ds_comp_developer":
            continue
        assert link["component_dataset_alias"] in aliases
        assert (link["current_dataset_alias"], link["column_name"]) in fields
        if link["component_dataset_alias"] != "ds_comp_brand":
            assert (link["component_dataset_alias"], link["column_name"]) in fields
    names = [(f["dataset_alias"], f["field_name"]) for f in adapter.fields_rows()]
    assert len(names) == len(set(names))
    assert all(f["field_type"] in ("dimension", "metric") for f in adapter.fields_rows())
