"""Helpers of the host's MCP tools (stand-in)."""
from __future__ import annotations

import hashlib
import pathlib
from typing import Optional


def _get_credential_dir() -> Optional[pathlib.Path]:
    """The current caller's isolated credential folder.

    A request with an API key has one folder per key (named by the key's
    SHA-256 digest, never by the key); without a key (the local
    standard-input mode) the answer is None: the local user's default store.
    """
    from harbex.config import CONFIG_DIR
    from harbex.mcp.context import get_current_api_key

    api_key = get_current_api_key()
    if not api_key:
        return None
    digest = hashlib.sha256(api_key.encode("utf-8")).hexdigest()
    return pathlib.Path(CONFIG_DIR) / "mcp_users" / digest


def _get_session_id() -> Optional[str]:
    """The local command-line user's login session id, or None when nobody
    is logged in (read from the default credential store on every call)."""
    from harbex.auth.storage.credential_store import CredentialStore

    record = CredentialStore().load() or {}
    return record.get("session_id") or None
