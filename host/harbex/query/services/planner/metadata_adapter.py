"""Read-only view of a user's authorised query metadata (host stand-in).

The payload is one JSON-shaped record, the format that ``QueryManager.metadata_all``
hands out (the sample catalogue ``harbex/query/services/sample_catalogue.json``
is one). Its only required key is ``datasets``, a list of dataset entries::

    {
      "datasets": [
        {
          "dataset_alias": "ds_order_sales",        # unique alias ("ds_" + words)
          "dataset_name": "order_sale_trend_set",   # technical name: "*_set" or "custom_*"
          "display_name_zh": "订单销售趋势",
          "description": "订单销售趋势数据集",      # permission components: "查询组件<words>数据集"
          "table_id": 30101,
          "dataset_category": "normal",             # or "query_component"
          "remarks": "...",                         # optional, free Chinese text
          "semantic_scope": {"platform": [...]},    # optional: slot -> supported values
          "fields": [                               # optional
            {"field_name": "price", "verbose_name": "销售额",
             "alt_verbose_names": ["销售金额"], "field_type": "metric",
             "summary_expression": null, "detail_expression": null,
             "snapshot_metric": "0", "has_formula_config": "0",
             "filter_config": null},
            {"field_name": "price_original", "verbose_name": "销售额（原币）",
             "field_type": "metric", "currency_field": "currency"},
            {"field_name": "gross_margin", "verbose_name": "毛利率",
             "field_type": "metric", "has_formula_config": "1",
             "summary_expression": "sum(gross_profit) / nullif(sum(price), 0)",
             "decimal_places": 4}
          ],
          "select_columns": [                       # optional: component links
            {"column_name": "dept_name", "component_dataset_alias": "ds_comp_dept",
             "verbose_name": "部门"}
          ]
        }
      ]
    }

Amounts are in the service's base currency (CNY) unless a field names a
``currency_field``: then it is an original-currency amount whose currency
each row holds in that field (the query service never adds such amounts
across currencies). ``decimal_places`` sets the rounding of a formula metric
(two places where it is left out). Other top-level keys (``catalogue``,
``version``) are carried for the fingerprint only. The adapter flattens the entries into the three row tables
that the planner reads:

- ``datasets_rows``: each entry without ``fields`` and ``select_columns``;
- ``fields_rows``: each field with its dataset's ``dataset_alias`` and
  ``dataset_name`` in front (a field may carry its own, which wins) and the
  backend's columns filled in where the entry leaves them out:
  ``verbose_name`` "", ``alt_verbose_names`` [], ``summary_expression`` and
  ``detail_expression`` null, ``snapshot_metric`` and ``has_formula_config``
  "0", ``filter_config`` null;
- ``select_columns_rows``: each link with ``current_dataset_alias`` in front.

Every call returns new rows, so a caller that changes a row changes nothing
here. A null or empty payload gives empty lists.
"""
from __future__ import annotations

import copy
import hashlib
import json
from typing import Any, Dict, List, Optional

_DATASET_KEYS = ("dataset_alias", "dataset_name", "display_name_zh", "description", "table_id", "dataset_category")
_FIELD_DEFAULTS = (
    ("field_name", None),
    ("verbose_name", ""),
    ("alt_verbose_names", []),
    ("field_type", None),
    ("summary_expression", None),
    ("detail_expression", None),
    ("snapshot_metric", "0"),
    ("has_formula_config", "0"),
    ("filter_config", None),
)
_LINK_KEYS = ("column_name", "component_dataset_alias", "verbose_name")
_NESTED = ("fields", "select_columns")
_MISSING = object()


def _ordered(entry: Dict[str, Any], front: tuple) -> Dict[str, Any]:
    row = {key: entry[key] for key in front if key in entry}
    for key, value in entry.items():
        if key not in row:
            row[key] = value
    return row


class MetadataAdapter:
    """Rows of one metadata payload; read-only, every call gives new rows."""

    def __init__(self, payload: Optional[Dict[str, Any]]):
        if payload is not None and not isinstance(payload, dict):
            raise TypeError(f"payload must be a dict or None, not {type(payload).__name__}")
        self._payload = copy.deepcopy(payload) if payload else {}
        datasets = self._payload.get("datasets")
        if datasets is None:
            datasets = []
        if not isinstance(datasets, list) or not all(isinstance(d, dict) for d in datasets):
            raise TypeError("payload datasets must be a list of records")
        self._datasets: List[Dict[str, Any]] = datasets

    def datasets_rows(self) -> List[Dict[str, Any]]:
        rows = []
        for entry in self._datasets:
            plain = {k: v for k, v in entry.items() if k not in _NESTED}
            rows.append(copy.deepcopy(_ordered(plain, _DATASET_KEYS)))
        return rows

    def fields_rows(self) -> List[Dict[str, Any]]:
        rows = []
        for entry in self._datasets:
            for field in entry.get("fields") or []:
                row = {
                    "dataset_alias": field.get("dataset_alias", entry.get("dataset_alias")),
                    "dataset_name": field.get("dataset_name", entry.get("dataset_name")),
                }
                for key, default in _FIELD_DEFAULTS:
                    value = field.get(key, _MISSING)
                    if value is _MISSING:
                        if default is None and key in ("field_name", "field_type"):
                            continue
                        value = default
                    row[key] = value
                for key, value in field.items():
                    if key not in row:
                        row[key] = value
                rows.append(copy.deepcopy(row))
        return rows

    def select_columns_rows(self) -> List[Dict[str, Any]]:
        rows = []
        for entry in self._datasets:
            for link in entry.get("select_columns") or []:
                row = {"current_dataset_alias": link.get("current_dataset_alias", entry.get("dataset_alias"))}
                row.update(_ordered(link, _LINK_KEYS))
                rows.append(copy.deepcopy(row))
        return rows

    def fingerprint(self) -> str:
        """A short digest of the whole payload: equal payloads, equal fingerprints.

        The planner reuses the rows it read from this very object in an earlier call for as long as
        the fingerprint stays the same text, without reading them again; so a host whose rows can
        change under one adapter object (a dataset revoked, a label renamed) must return another
        fingerprint whenever they do. Two adapter objects never share rows, whatever their
        fingerprints: a catalogue version that several users share is a valid fingerprint."""
        text = json.dumps(self._payload, ensure_ascii=False, sort_keys=True, separators=(",", ":"), default=str)
        return "sha256:" + hashlib.sha256(text.encode("utf-8")).hexdigest()[:16]
