"""Enumeration cache of the host (stand-in): the authorised values of one
field of one table, kept for 24 hours under the user's base folder.

Each entry is one JSON file in ``<base_dir>/enum_cache/``, named by the
SHA-256 of the key (table id as text, field name), never by the raw values,
so no table id or field name reaches a file name. Without ``base_dir`` the
folder is ``~/.harbex/enum_cache``. A missing, expired or unreadable entry
is a miss.
"""
from __future__ import annotations

import hashlib
import json
import os
import pathlib
import tempfile
import time
from typing import Any, List, Optional

TTL_SECONDS = 24 * 3600

# Replaced by tests to move the clock.
_now = time.time


def _folder(base_dir: Any) -> pathlib.Path:
    root = pathlib.Path(base_dir) if base_dir is not None else pathlib.Path.home() / ".harbex"
    return root / "enum_cache"


def _path(table_id: Any, field: str, base_dir: Any) -> pathlib.Path:
    key = json.dumps([str(table_id), field], ensure_ascii=False)
    return _folder(base_dir) / (hashlib.sha256(key.encode("utf-8")).hexdigest() + ".json")


def put(table_id: Any, field: str, values: List[str], *, base_dir: Any = None) -> None:
    if not isinstance(field, str):
        raise TypeError(f"field must be str, not {type(field).__name__}")
    if not isinstance(values, list) or not values or not all(isinstance(v, str) for v in values):
        raise ValueError("values must be a non-empty list of texts")
    path = _path(table_id, field, base_dir)
    path.parent.mkdir(parents=True, exist_ok=True)
    record = {"table_id": table_id, "field": field, "values": list(values), "stored_at": _now()}
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=".enum_", suffix=".tmp")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as handle:
            json.dump(record, handle, ensure_ascii=False)
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def _read(table_id: Any, field: str, base_dir: Any) -> Optional[dict]:
    try:
        record = json.loads(_path(table_id, field, base_dir).read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None
    if not isinstance(record, dict) or not isinstance(record.get("values"), list):
        return None
    stored_at = record.get("stored_at")
    if not isinstance(stored_at, (int, float)) or _now() - stored_at > TTL_SECONDS:
        return None
    return record


def get(table_id: Any, field: str, *, base_dir: Any = None) -> Optional[List[str]]:
    record = _read(table_id, field, base_dir)
    return None if record is None else list(record["values"])


def get_age_hours(table_id: Any, field: str, *, base_dir: Any = None) -> Optional[float]:
    record = _read(table_id, field, base_dir)
    return None if record is None else max(0.0, (_now() - record["stored_at"]) / 3600.0)
