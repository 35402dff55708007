"""Query manager of the host (stand-in).

``metadata_all`` serves the bundled sample catalogue
(``sample_catalogue.json`` next to this module, format in
``planner/metadata_adapter.py``) as every user's authorised metadata, through
the per-user cache of ``metadata_cache``. Running query templates against a
bundled SQLite sample comes with the execution entry.
"""
from __future__ import annotations

import copy
import importlib.resources
import json
from typing import Any, Dict, Optional

from . import metadata_cache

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


class QueryManager:
    def metadata_all(self, *, user_email: Any = None, base_dir: Any = None) -> MetadataResult:
        cached = metadata_cache.cached_payload(user_email, base_dir)
        if cached is not None:
            return MetadataResult(copy.deepcopy(cached), True)
        payload = load_sample_catalogue()
        metadata_cache.store_payload(user_email, base_dir, payload)
        return MetadataResult(copy.deepcopy(payload), False)
