"""Query manager of the host (stand-in): a query service that really runs.

``metadata_all`` serves the bundled sample catalogue
(``sample_catalogue.json`` next to this module, format in
``planner/metadata_adapter.py``) as every user's authorised metadata, through
the per-user cache of ``metadata_cache``.

``build_simple_and_run`` (the permission enumerations) and
``run_query_template`` (planned query templates) run on the embedded SQLite
database of ``sample_db``, made on first use below the manager's base folder
(``base_dir``, else the host's configuration folder). Answers::

    {"success": True, "code": 200, "message": "ok",
     "data": rows, "meta": meta,                      # build_simple_and_run only
     "result": {"success": True, "data": rows, "meta": meta}}

with ``meta`` {``table_id``, ``total`` (rows of the whole result),
``limit``, ``offset``, ``currency`` (the code of the converted amounts: the
base currency CNY, or the template's ``globalCurrency``; null when no such
amount was asked for), ``amount_currencies`` (the currency of each returned
amount column, see ``sample_db``), ``data_as_of`` (the newest day of the
sample)}. A
template answer holds its rows once, under ``result``, so that a caller that
replaces them (a preview) leaves no second copy behind. A query the engine
refuses (an unknown dataset, field, operator or aggregation, a limit above
500000, a record that holds no template) answers with the inner failure
``result`` = {``success`` false, ``error`` {``code``, ``message``,
``details`` {``errors`` [{``field``, ``message``}]}}}, never an exception.
With ``logged_in`` false the enumerations raise ``NotAuthenticatedError``, as
the host's do when nobody is logged in.
"""
from __future__ import annotations

import copy
import functools
import importlib.resources
import json
import pathlib
import sqlite3
from typing import Any, Dict, List, Optional

from harbex import config
from harbex.auth.exceptions import NotAuthenticatedError

from . import metadata_cache, sample_db

CATALOGUE_RESOURCE = "sample_catalogue.json"


def load_sample_catalogue() -> Dict[str, Any]:
    """The sample catalogue, parsed afresh from the package resource."""
    text = importlib.resources.files(__package__).joinpath(CATALOGUE_RESOURCE).read_text(encoding="utf-8")
    return json.loads(text)


class MetadataResult:
    """What ``metadata_all`` answers: ``payload``, and whether it came from the cache."""

    def __init__(self, payload: Optional[Dict[str, Any]], from_cache: bool):
        self.payload = payload
        self.from_cache = from_cache

    def __repr__(self) -> str:
        return f"MetadataResult(from_cache={self.from_cache})"


@functools.lru_cache(maxsize=1)
def _engine_catalogue() -> sample_db.Catalogue:
    text = importlib.resources.files(__package__).joinpath(CATALOGUE_RESOURCE).read_text(encoding="utf-8")
    return sample_db.Catalogue(json.loads(text))


def _refused(refusal: sample_db.Refusal) -> Dict[str, Any]:
    return {"success": True, "code": 200, "message": "ok",
            "result": {"success": False, "error": {"code": refusal.code, "message": refusal.message,
                                                    "details": {"errors": refusal.errors}}}}


class QueryManager:
    def __init__(self, base_dir: Any = None, *, logged_in: bool = True):
        self.base_dir = pathlib.Path(base_dir) if base_dir is not None else pathlib.Path(config.CONFIG_DIR)
        self.logged_in = logged_in
        self._database: Optional[pathlib.Path] = None
        self._data_as_of: Optional[str] = None

    @property
    def database_path(self) -> pathlib.Path:
        """The sample database file, made on first use."""
        if self._database is None:
            self._database, self._data_as_of = sample_db.ensure_database(self.base_dir, _engine_catalogue())
        return self._database

    def _run(self, template: Any) -> Dict[str, Any]:
        try:
            if not isinstance(template, dict):
                raise sample_db.Refusal("INVALID_QUERY", "请求中没有查询模板",
                                        [{"field": "body.query", "message": "Input should be a valid object"}])
            query = sample_db.Query(_engine_catalogue(), template)
        except sample_db.Refusal as refusal:
            return _refused(refusal)
        conn = sqlite3.connect(f"file:{self.database_path}?mode=ro", uri=True)
        try:
            rows, total = query.run(conn)
        finally:
            conn.close()
        converted = any(isinstance(code, str) for code in query.amount_currencies.values())
        meta = {"table_id": query.dataset.table_id, "total": total, "limit": query.limit, "offset": query.offset,
                "currency": (query.currency or sample_db.BASE_CURRENCY) if converted else None,
                "amount_currencies": copy.deepcopy(query.amount_currencies), "data_as_of": self._data_as_of}
        return {"success": True, "code": 200, "message": "ok", "meta": meta,
                "result": {"success": True, "data": rows, "meta": dict(meta)}}

    def build_simple_and_run(self, *, table_id: Any, dimensions: List[Dict[str, Any]], limit: Any = None,
                             metrics: Optional[List[Dict[str, Any]]] = None,
                             filters: Optional[List[Dict[str, Any]]] = None,
                             order_by: Optional[List[Dict[str, Any]]] = None) -> Dict[str, Any]:
        """One simple query (the enumeration of a permission field); C1 shape."""
        if not self.logged_in:
            raise NotAuthenticatedError("未登录或登录已过期，请先登录")
        answer = self._run({"tableId": table_id, "dimensions": dimensions, "metrics": metrics or [],
                            "filters": filters or [], "orderBy": order_by, "limit": limit})
        inner = answer["result"]
        if inner.get("success") is True:
            answer = {"success": True, "code": 200, "message": "ok", "data": inner["data"], "meta": answer["meta"],
                      "result": inner}
        return answer

    def run_query_template(self, request: Any) -> Dict[str, Any]:
        """Runs request["query_template"] (an execution reference, or a record
        holding the template alone), or the request itself when it is a template."""
        if isinstance(request, dict) and "query_template" in request:
            return self._run(request["query_template"])
        if isinstance(request, dict) and "tableId" in request:
            return self._run(request)
        return self._run(None)

    def metadata_all(self, *, user_email: Any = None, base_dir: Any = None) -> MetadataResult:
        cached = metadata_cache.cached_payload(user_email, base_dir)
        if cached is not None:
            return MetadataResult(copy.deepcopy(cached), True)
        payload = load_sample_catalogue()
        metadata_cache.store_payload(user_email, base_dir, payload)
        return MetadataResult(copy.deepcopy(payload), False)
