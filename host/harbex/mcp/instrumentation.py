"""Instrumentation aspects around the host's MCP tools (stand-in)."""
from __future__ import annotations

import functools


def quota_wrap(fn):
    """Wraps a metered tool (an `async def` with keyword arguments) in the
    quota limiter of harbex.mcp.quota.

    Order of one call: before_call; a refusal is answered with its error
    envelope and the tool does not run; otherwise the tool runs with the
    decision's access context set and reset afterwards, then after_call with
    the ticket, the result and cache_hit, or after_exception and the tool's
    error goes on.
    A tool reports an answer from its cache with a true `cache_hit` entry in
    its result. When before_call itself raises, the error goes to the caller
    and the tool does not run.
    """
    from harbex.mcp import quota

    @functools.wraps(fn)
    async def wrapper(*args, **kwargs):
        limiter = quota.get_quota_limiter()
        decision = await limiter.before_call(fn.__name__)
        if not decision.allowed:
            return decision.error_response
        # The access context is the tool's alone: it is reset before the
        # call is settled either way.
        token = quota.set_quota_access_context(decision.access_context)
        try:
            result = await fn(*args, **kwargs)
        except BaseException:
            quota.reset_quota_access_context(token)
            await limiter.after_exception(decision.ticket)
            raise
        quota.reset_quota_access_context(token)
        cache_hit = isinstance(result, dict) and result.get("cache_hit") is True
        return await limiter.after_call(decision.ticket, result, cache_hit=cache_hit)

    return wrapper


def _telemetry_db_path():
    import pathlib

    from harbex.config import CONFIG_DIR

    return pathlib.Path(CONFIG_DIR) / "telemetry" / "mcp_calls.sqlite3"


def _record_call_event(row: dict) -> None:
    import sqlite3

    path = _telemetry_db_path()
    path.parent.mkdir(parents=True, exist_ok=True)
    conn = sqlite3.connect(str(path), timeout=5)
    try:
        with conn:
            conn.execute(
                "CREATE TABLE IF NOT EXISTS mcp_call_events (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " event_type TEXT NOT NULL, runtime_role TEXT, user_email TEXT, service TEXT, operation TEXT,"
                " duration_ms INTEGER, success INTEGER, occurred_at TEXT NOT NULL)"
            )
            conn.execute(
                "INSERT INTO mcp_call_events (event_type, runtime_role, user_email, service, operation,"
                " duration_ms, success, occurred_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                (row["event_type"], row["runtime_role"], row["user_email"], row["service"], row["operation"],
                 row["duration_ms"], row["success"], row["occurred_at"]),
            )
    finally:
        conn.close()


def telemetry_wrap(fn, module="mirabond", runtime_role="gateway_proxy"):
    """Wraps a tool (an `async def` with keyword arguments) so that each call
    writes one `mcp_call_events` row: event type "mcp_tool", the runtime
    role, the caller's e-mail, the service (module), the operation (the
    tool's name), the duration and the moment in UTC without a zone. The
    tool's result and errors pass through unchanged."""
    import datetime
    import time

    @functools.wraps(fn)
    async def wrapper(**kwargs):
        from harbex.mcp.context import get_current_user_email

        started = time.monotonic()
        success = False
        try:
            result = await fn(**kwargs)
            success = isinstance(result, dict) and result.get("success") is True
            return result
        finally:
            _record_call_event({
                "event_type": "mcp_tool",
                "runtime_role": runtime_role,
                "user_email": get_current_user_email(),
                "service": module,
                "operation": getattr(fn, "__name__", "unknown"),
                "duration_ms": int((time.monotonic() - started) * 1000),
                "success": 1 if success else 0,
                "occurred_at": datetime.datetime.utcnow().replace(microsecond=0).isoformat(),
            })

    return wrapper
