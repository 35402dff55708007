"""Evidence of a query answer (host stand-in): which dataset answered, how
many rows, in which currency, and how fresh the data is.

Freshness reads the answer's ``meta.data_as_of`` (an ISO date): "fresh" when
it is today or yesterday in Beijing, "stale" when older, "unknown" when the
answer does not say. An answer that is not a record gives null.
"""
from __future__ import annotations

import datetime
from typing import Any, Dict, Optional

CONTRACT = "evidence_v1"
_BEIJING = datetime.timezone(datetime.timedelta(hours=8))


def _today() -> datetime.date:
    return datetime.datetime.now(_BEIJING).date()


def _rows(result: Dict[str, Any]) -> list:
    for holder in (result, result.get("result") if isinstance(result.get("result"), dict) else None):
        if isinstance(holder, dict) and isinstance(holder.get("data"), list):
            return holder["data"]
    return []


def build_evidence_contract(result: Any, *, dataset_name_zh: Any = None) -> Optional[Dict[str, Any]]:
    if not isinstance(result, dict):
        return None
    meta = result.get("meta") if isinstance(result.get("meta"), dict) else {}
    as_of = meta.get("data_as_of")
    status = "unknown"
    if isinstance(as_of, str):
        try:
            day = datetime.date.fromisoformat(as_of[:10])
        except ValueError:
            day = None
        if day is not None:
            status = "fresh" if (_today() - day).days <= 1 else "stale"
    rows = _rows(result)
    return {
        "contract": CONTRACT,
        "dataset_name_zh": dataset_name_zh if isinstance(dataset_name_zh, str) else "",
        "success": result.get("success") is True,
        "row_count": len(rows),
        "total_count": meta.get("total", len(rows)),
        "currency": meta.get("currency"),
        "data_as_of": as_of if isinstance(as_of, str) else None,
        "freshness_status": status,
    }
