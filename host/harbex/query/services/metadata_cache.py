"""Per-user metadata cache of the host (stand-in), kept in the process.

``QueryManager.metadata_all`` reads and fills it; ``invalidate_metadata_cache``
drops one user's entry for one base folder, so the next ``metadata_all``
fetches afresh.
"""
from __future__ import annotations

import threading
from typing import Any, Dict, Optional, Tuple

_LOCK = threading.Lock()
_CACHE: Dict[Tuple[Optional[str], Optional[str]], Dict[str, Any]] = {}


def _key(user_email: Any, base_dir: Any) -> Tuple[Optional[str], Optional[str]]:
    return (None if user_email is None else str(user_email),
            None if base_dir is None else str(base_dir))


def cached_payload(user_email: Any, base_dir: Any) -> Optional[Dict[str, Any]]:
    with _LOCK:
        return _CACHE.get(_key(user_email, base_dir))


def store_payload(user_email: Any, base_dir: Any, payload: Dict[str, Any]) -> None:
    with _LOCK:
        _CACHE[_key(user_email, base_dir)] = payload


def invalidate_metadata_cache(*, user_email: Any = None, base_dir: Any = None) -> None:
    with _LOCK:
        _CACHE.pop(_key(user_email, base_dir), None)
