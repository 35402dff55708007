"""Corvane principal verification of the REST application (stand-in).

A request carries its Corvane session token as `Authorization: Bearer
<token>`. Registered tokens are kept only as SHA-256 digests and compared in
constant time. A verified principal's e-mail becomes the request's verified
caller e-mail (the MCP request context) for the duration of the request.
"""
from __future__ import annotations

import hashlib
import hmac
import secrets
from typing import Optional

from fastapi import HTTPException, Request

_PRINCIPALS: dict = {}  # token digest -> principal record


def _digest(token: str) -> str:
    return hashlib.sha256(token.encode("utf-8")).hexdigest()


def register_principal(email: Optional[str], principal_id: Optional[str] = None, token: Optional[str] = None) -> str:
    """Registers a principal and returns its session token (a new random one
    unless given)."""
    token = token or secrets.token_urlsafe(32)
    _PRINCIPALS[_digest(token)] = {"principal_id": principal_id or secrets.token_hex(8), "email": email}
    return token


def clear_principals() -> None:
    _PRINCIPALS.clear()


def _lookup(token: str) -> Optional[dict]:
    wanted = _digest(token)
    found = None
    for digest, principal in _PRINCIPALS.items():
        if hmac.compare_digest(digest, wanted):
            found = principal
    return found


async def require_corvane_principal(request: Request):
    from harbex.mcp.context import mcp_request_ctx

    header = request.headers.get("authorization") or ""
    scheme, _, token = header.partition(" ")
    principal = _lookup(token.strip()) if scheme.lower() == "bearer" and token.strip() else None
    if principal is None:
        raise HTTPException(status_code=401, detail="未通过 Corvane 身份校验")
    ctx = mcp_request_ctx.set({"api_key": None, "auth_mode": "corvane_session", "user_id": principal["principal_id"],
                               "email": principal["email"], "allowed_tools": None, "permission_enabled": None})
    try:
        yield principal
    finally:
        mcp_request_ctx.reset(ctx)
