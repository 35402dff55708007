"""Decision cards of the sample catalogue."""
from harbex.query.services.planner.metadata_adapter import MetadataAdapter
from harbex.query.services.planner.scoped_metadata_index import build_cards


def test_cards_follow_the_dataset_rows(catalogue):
    cards = build_cards(MetadataAdapter(catalogue))
    assert [c["dataset_alias"] for c in cards] == [d["dataset_alias"] for d in catalogue["datasets"]]
    sales = cards[1]
    assert list(sales)[:3] == ["dataset_alias", "dataset_name", "dataset_category"]
    assert sales["metric_terms"][:4] == ["price", "销售额", "销售金额", "price_original"]
    assert "date_id" in sales["dimension_terms"] and "日期" in sales["dimension_terms"]
    assert sales["select_column_terms"][:2] == ["dept_name", "部门"]
    assert "remarks" in sales and "semantic_scope" not in sales


def test_component_without_fields_takes_its_columns_from_links(catalogue):
    cards = {c["dataset_alias"]: c for c in build_cards(MetadataAdapter(catalogue))}
    brand = cards["ds_comp_brand"]
    assert brand["dimension_terms"] == ["brand_name", "品牌"]
    assert brand["metric_terms"] == [] and brand["select_column_terms"] == []
    assert "remarks" not in brand


def test_absent_or_null_texts_stay_out_of_the_card():
    cards = build_cards(MetadataAdapter({"datasets": [
        {"dataset_alias": "ds_a", "dataset_name": "a_set", "dataset_category": "normal", "description": None}]}))
    assert cards == [{"dataset_alias": "ds_a", "dataset_name": "a_set", "dataset_category": "normal",
                      "metric_terms": [], "dimension_terms": [], "select_column_terms": []}]
