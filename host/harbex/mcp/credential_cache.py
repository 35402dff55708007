"""In-memory views of the host's credential stores (stand-in).

One view class serves both cache functions. A view keeps the record it last
read per store folder and reads the file again when the file changed on
disk (another thread or process saved a login or a token) or when
``invalidate_credential_cache`` dropped it, so a login or a ``save_token``
shows in the next call of any view, an earlier one too.

A folder that is no existing credential folder gives an empty view (no
session, e-mail or JWT) and creates nothing.
"""
from __future__ import annotations

import datetime as _dt
import os
import pathlib
import threading
from typing import Optional

_lock = threading.Lock()
# store folder (None: the local default store) -> (file signature, record)
_records: dict = {}


def _key(base_dir) -> Optional[str]:
    return None if base_dir is None else os.fspath(base_dir)


def _signature(path: pathlib.Path):
    try:
        st = path.stat()
    except FileNotFoundError:
        return None
    return (st.st_ino, st.st_mtime_ns, st.st_size)


class CredentialCacheView:
    def __init__(self, base_dir=None):
        self._base_dir = base_dir

    def _store(self):
        from harbex.auth.storage.credential_store import CredentialStore

        if self._base_dir is not None and not pathlib.Path(self._base_dir).is_dir():
            return None
        return CredentialStore() if self._base_dir is None else CredentialStore(base_dir=self._base_dir)

    def _record(self) -> dict:
        store = self._store()
        if store is None:
            return {}
        key = _key(self._base_dir)
        signature = _signature(store._path)
        with _lock:
            cached = _records.get(key)
        if cached is not None and signature is not None and cached[0] == signature:
            return cached[1]
        record = store.load() or {}
        with _lock:
            _records[key] = (signature, record)
        return record

    def get_session_id(self) -> Optional[str]:
        return self._record().get("session_id")

    def get_email(self) -> Optional[str]:
        return self._record().get("email")

    def get_jwt(self, alias: str) -> Optional[str]:
        token = (self._record().get("tokens") or {}).get(alias) or {}
        return token.get("jwt")

    def is_authenticated(self) -> bool:
        """A stored session whose recorded expiry still lies ahead; no
        backend call."""
        record = self._record()
        if not record.get("session_id"):
            return False
        try:
            ends = _dt.datetime.fromisoformat(str(record.get("session_expires_at")))
        except ValueError:
            return False
        if ends.tzinfo is None:
            ends = ends.replace(tzinfo=_dt.timezone.utc)
        return ends > _dt.datetime.now(_dt.timezone.utc)


def get_credential_cache(base_dir=None) -> CredentialCacheView:
    return CredentialCacheView(base_dir=base_dir)


def invalidate_credential_cache(base_dir=None) -> None:
    """Every view of that store reads it anew at its next use."""
    with _lock:
        _records.pop(_key(base_dir), None)
