"""Authentication client of the host (stand-in).

Only what the native core calls: ``AuthClient`` with the session exchange
and the default request credentials of a backend system, and ``ZELL_URL``,
the zell backend's base address. Kept light: other modules import
``harbex.auth.exceptions`` through this package, so the HTTP client and the
credential store are imported only when an operation needs them.
"""
from __future__ import annotations

import os
from datetime import datetime, timezone
from typing import Any, Optional, Tuple

# The zell backend's base address. HARBEX_ZELL_URL moves it; the upload
# module captures the value when it loads.
ZELL_URL: str = os.environ.get("HARBEX_ZELL_URL") or "https://zell.example.com"

# zell's token route: a POST of {"session_id": ...} answers {"jwt": ..., "expires_in": ...}.
ZELL_TOKEN_ENDPOINT = "/v1/auth/token"
# zell's silent MCP login: a POST with the caller's X-MCP-API-Key answers
# {"session_id": ..., "session_expires_at": ..., "email": ...}.
ZELL_MCP_LOGIN_ENDPOINT = "/v1/mcp/login"


def _still_valid(expires_at: Any) -> bool:
    if not expires_at:
        return True
    try:
        moment = datetime.fromisoformat(str(expires_at))
    except ValueError:
        return False
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=timezone.utc)
    return moment > datetime.now(timezone.utc)


class AuthClient:
    """Backend credentials of one credential folder (None: the local user's)."""

    def __init__(self, base_dir: Optional[os.PathLike] = None):
        self.base_dir = base_dir

    def get_token_by_session(self, session_id: str, alias: str) -> Optional[str]:
        """Exchanges a login session for the system's JWT; stores nothing.

        Blocks. Goes through the JWT manager with the system registry, so
        the exchange carries the package version and the current MCP
        request's forwarded headers. A refusal raises TokenFetchError with
        ``status_code``; an answer whose token is null gives None.
        """
        from harbex.auth.core.drevance import Drevance
        from harbex.auth.registry import SystemRegistry

        return Drevance(self._store(), SystemRegistry()).get_token_by_session(session_id, alias)

    def _store(self):
        from harbex.auth.storage.credential_store import CredentialStore

        return CredentialStore() if self.base_dir is None else CredentialStore(base_dir=self.base_dir)

    def build_request_auth(self, alias: str) -> Tuple[dict, dict]:
        """The stored credentials for the system, as (headers, cookies).

        The stored JWT while it is valid, else one exchanged for the stored
        session; nobody logged in raises NotAuthenticatedError.
        """
        from harbex.auth.exceptions import NotAuthenticatedError

        record = self._store().load() or {}
        session_id = record.get("session_id")
        entry = (record.get("tokens") or {}).get(alias) or {}
        jwt = entry.get("jwt") if _still_valid(entry.get("expires_at")) else None
        if not jwt and session_id:
            jwt = self.get_token_by_session(session_id, alias)
        if not jwt:
            raise NotAuthenticatedError("未登录，请运行: harbex auth login")
        headers = {"Authorization": f"Bearer {jwt}"}
        cookies = {"quilletUserToken": session_id} if session_id else {}
        return headers, cookies
