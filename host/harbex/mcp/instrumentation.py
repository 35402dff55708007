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
