"""Views of the host's credential stores (stand-in)."""
from __future__ import annotations

import pathlib
from typing import Optional


class CredentialCacheView:
    """Read at each use from the store, so a new login shows at once."""

    def __init__(self, base_dir=None):
        from harbex.auth.storage.credential_store import CredentialStore

        self._exists = base_dir is None or pathlib.Path(base_dir).is_dir()
        self._store = CredentialStore(base_dir=base_dir) if self._exists else None

    def _record(self) -> dict:
        if self._store is None:
            return {}
        return self._store.load() or {}

    def get_session_id(self) -> Optional[str]:
        return self._record().get("session_id")

    def get_email(self) -> Optional[str]:
        return self._record().get("email")

    def get_jwt(self, alias: str) -> Optional[str]:
        token = (self._record().get("tokens") or {}).get(alias) or {}
        return token.get("jwt")


def get_credential_cache(base_dir=None) -> CredentialCacheView:
    # A folder that is no existing credential store gives an empty view and
    # creates nothing.
    return CredentialCacheView(base_dir=base_dir)
