"""Request context of the MCP server (stand-in).

One ContextVar for the process's life holds the identity record that the
API-key middleware sets for the application call: api_key, auth_mode,
user_id, email, allowed_tools, permission_enabled. Outside a request (the
local standard-input mode) every identity getter gives a false value.
"""
from __future__ import annotations

import contextvars
from typing import Any, Optional

mcp_request_ctx: contextvars.ContextVar[Optional[dict]] = contextvars.ContextVar(
    "mcp_request_ctx", default=None
)

# The request scope behind the current MCP request, set by the stand-in
# server for each HTTP request it serves.
_mcp_scope_ctx: contextvars.ContextVar[Optional[dict]] = contextvars.ContextVar(
    "mcp_scope_ctx", default=None
)


def _record() -> dict:
    value = mcp_request_ctx.get()
    return value if isinstance(value, dict) else {}


def get_current_api_key() -> Optional[str]:
    return _record().get("api_key") or None


def get_current_auth_mode() -> Optional[str]:
    return _record().get("auth_mode") or None


def get_current_user_id() -> Optional[str]:
    return _record().get("user_id") or None


def get_current_user_email() -> Optional[str]:
    return _record().get("email") or None


def get_mcp_request_headers() -> dict:
    """{"X-MCP-API-Key": key} while serving an HTTP request, else {}.

    Never raises; callers copy the record.
    """
    key = get_current_api_key()
    return {"X-MCP-API-Key": key} if key else {}


def _get_scope_from_mcp_request_ctx() -> Any:
    return _mcp_scope_ctx.get()
