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

_EXCHANGE_TIMEOUT_SECONDS = 10.0


def _system_base_url(alias: str) -> str:
    from harbex.auth.exceptions import TokenFetchError

    if alias != "zell":
        raise TokenFetchError(f"未知的后端系统: {alias}")
    return ZELL_URL.rstrip("/")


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

        Blocks. A refusal raises TokenFetchError with ``status_code``; an
        answer without a token gives None.
        """
        import httpx

        from harbex.auth.exceptions import TokenFetchError

        url = _system_base_url(alias) + ZELL_TOKEN_ENDPOINT
        try:
            response = httpx.post(url, json={"session_id": session_id}, timeout=_EXCHANGE_TIMEOUT_SECONDS)
        except httpx.HTTPError as exc:
            raise TokenFetchError(f"获取 {alias} JWT 异常: {exc}") from exc
        if response.status_code >= 400:
            raise TokenFetchError(f"获取 {alias} JWT 失败: {response.status_code}", status_code=response.status_code)
        try:
            body = response.json()
        except ValueError as exc:
            raise TokenFetchError(f"获取 {alias} JWT 异常: 响应不是 JSON") from exc
        return body.get("jwt") if isinstance(body, dict) else None

    def build_request_auth(self, alias: str) -> Tuple[dict, dict]:
        """The stored credentials for the system, as (headers, cookies).

        The stored JWT while it is valid, else one exchanged for the stored
        session; nobody logged in raises NotAuthenticatedError.
        """
        from harbex.auth.exceptions import NotAuthenticatedError
        from harbex.auth.storage.credential_store import CredentialStore

        store = CredentialStore() if self.base_dir is None else CredentialStore(base_dir=self.base_dir)
        record = store.load() or {}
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
