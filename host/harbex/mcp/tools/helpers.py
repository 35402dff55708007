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


def _get_isolated_credential_cache(credential_dir):
    """The in-memory view of a credential folder's store (None: the local
    user's default store); it shows at once what another caller saved."""
    from harbex.mcp.credential_cache import get_credential_cache

    return get_credential_cache(base_dir=credential_dir)


def _get_auth_pair(alias: str, provided_session: Optional[str], provided_jwt: Optional[str]):
    """The standard-input (session id, JWT) pair for a backend system.

    Credentials the caller passed are used as they are, and never mixed with
    the stored ones of the local user; without them the local user's stored
    session (while unexpired) and that system's stored JWT (while unexpired).
    Either may be None.
    """
    if provided_session or provided_jwt:
        return provided_session or None, provided_jwt or None
    from harbex.mcp.credential_cache import get_credential_cache

    view = get_credential_cache(base_dir=None)
    record = view._record()
    session_id = record.get("session_id") if view.is_authenticated() else None
    token = (record.get("tokens") or {}).get(alias) or {}
    jwt = token.get("jwt") if _unexpired(token.get("expires_at")) else None
    return session_id or None, jwt or None


def _unexpired(expires_at) -> bool:
    import datetime as _dt

    if not isinstance(expires_at, str):
        return False
    try:
        moment = _dt.datetime.fromisoformat(expires_at)
    except ValueError:
        return False
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=_dt.timezone.utc)
    return moment > _dt.datetime.now(_dt.timezone.utc)


def _decode_jwt_payload(jwt: str) -> dict:
    """The claims of a JWT, read without verifying its signature (only to
    size how long it may be cached). Raises ValueError for anything that is
    not a JWT with a JSON object as its payload."""
    import base64
    import binascii
    import json

    parts = jwt.split(".") if isinstance(jwt, str) else []
    if len(parts) != 3:
        raise ValueError("不是 JWT")
    payload = parts[1] + "=" * (-len(parts[1]) % 4)
    try:
        claims = json.loads(base64.urlsafe_b64decode(payload.encode("ascii")))
    except (binascii.Error, UnicodeError, ValueError) as exc:
        raise ValueError("JWT 载荷无法解析") from exc
    if not isinstance(claims, dict):
        raise ValueError("JWT 载荷不是对象")
    return claims
