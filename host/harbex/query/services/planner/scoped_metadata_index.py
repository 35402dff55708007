"""Dataset decision cards of the authorised metadata (host stand-in).

``build_cards(adapter)`` makes one card per dataset row, in row order:
``dataset_alias``, ``dataset_name``, ``dataset_category``, ``display_name_zh``,
``table_id``, ``description`` and ``remarks`` when the row has them (a null
stays out, so the card passes as "absent"), ``semantic_scope`` when declared,
then one list of texts per ``FIELD_TERM_KEYS`` key:

- ``metric_terms``: the technical name and every label of each metric field;
- ``dimension_terms``: the same for every field of another type; a permission
  component without field rows takes its columns from the links that point
  at it (the columns other datasets select from it);
- ``select_column_terms``: the column name and label of each of the dataset's
  own component links.

Terms keep their first occurrence only and are never normalised here.
"""
from __future__ import annotations

from typing import Any, Dict, List

from .typed_schema_linking import FIELD_TERM_KEYS

_CARRIED = ("display_name_zh", "table_id", "description", "remarks", "semantic_scope")


def _add(terms: List[str], *values: Any) -> None:
    for value in values:
        if isinstance(value, str) and value and value not in terms:
            terms.append(value)


def _field_terms(field: Dict[str, Any], terms: List[str]) -> None:
    _add(terms, field.get("field_name"), field.get("verbose_name"))
    alts = field.get("alt_verbose_names")
    if isinstance(alts, list):
        _add(terms, *alts)


def build_cards(adapter: Any) -> List[Dict[str, Any]]:
    datasets = adapter.datasets_rows()
    fields = adapter.fields_rows()
    links = adapter.select_columns_rows()
    cards = []
    for row in datasets:
        alias = row.get("dataset_alias")
        card: Dict[str, Any] = {
            "dataset_alias": alias,
            "dataset_name": row.get("dataset_name"),
            "dataset_category": row.get("dataset_category"),
        }
        for key in _CARRIED:
            if row.get(key) is not None:
                card[key] = row[key]
        metric_terms: List[str] = []
        dimension_terms: List[str] = []
        select_terms: List[str] = []
        own_fields = [f for f in fields if f.get("dataset_alias") == alias]
        for field in own_fields:
            _field_terms(field, metric_terms if field.get("field_type") == "metric" else dimension_terms)
        if not own_fields and row.get("dataset_category") == "query_component":
            for link in links:
                if link.get("component_dataset_alias") == alias:
                    _add(dimension_terms, link.get("column_name"), link.get("verbose_name"))
        for link in links:
            if link.get("current_dataset_alias") == alias:
                _add(select_terms, link.get("column_name"), link.get("verbose_name"))
        lists = {"metric_terms": metric_terms, "dimension_terms": dimension_terms, "select_column_terms": select_terms}
        for key in FIELD_TERM_KEYS:
            card[key] = lists[key]
        cards.append(card)
    return cards
