"""Authentication tools of the host's MCP server (stand-in).

``auth_mcp_login`` logs the current MCP caller in silently: it posts the
caller's API key to zell's MCP login route and writes the session that zell
answers into the caller's isolated credential store.
"""
from __future__ import annotations

_LOGIN_TIMEOUT_SECONDS = 10.0


def _failure(message: str) -> dict:
    return {"success": False, "error": {"message": message}}


async def auth_mcp_login() -> dict:
    """{"success": True} once the session is stored (its cache sees it at
    once), else {"success": False, "error": {"message": ...}}."""
    import httpx

    import harbex.auth
    from harbex.auth.storage.credential_store import CredentialStore
    from harbex.config import __version__
    from harbex.mcp.context import get_current_api_key
    from harbex.mcp.credential_cache import invalidate_credential_cache
    from harbex.mcp.tools.helpers import _get_credential_dir

    api_key = get_current_api_key()
    credential_dir = _get_credential_dir()
    if not api_key or credential_dir is None:
        return _failure("当前请求未携带 MCP API Key，无法自动登录 ZELL")
    url = harbex.auth.ZELL_URL.rstrip("/") + harbex.auth.ZELL_MCP_LOGIN_ENDPOINT
    headers = {"X-MCP-API-Key": api_key, "X-Harbex-Version": __version__}
    try:
        async with httpx.AsyncClient(timeout=_LOGIN_TIMEOUT_SECONDS) as client:
            response = await client.post(url, headers=headers)
    except httpx.HTTPError as exc:
        return _failure(f"ZELL 自动登录请求失败：{type(exc).__name__}")
    if response.status_code != 200:
        return _failure(f"ZELL 自动登录失败：HTTP {response.status_code}")
    try:
        body = response.json()
        session_id, expires_at = body["session_id"], body["session_expires_at"]
    except (ValueError, TypeError, KeyError):
        return _failure("ZELL 自动登录响应无效")
    if not isinstance(session_id, str) or not session_id or not isinstance(expires_at, str):
        return _failure("ZELL 自动登录响应无效")
    email = body.get("email")
    CredentialStore(base_dir=credential_dir).save_login(
        email.strip().lower() if isinstance(email, str) else None, session_id, expires_at
    )
    invalidate_credential_cache(base_dir=credential_dir)
    return {"success": True}
