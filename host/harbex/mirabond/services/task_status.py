"""Error records of failed seller-data jobs (stand-in)."""
from __future__ import annotations


def error_to_dict(exc: BaseException) -> dict:
    """The record stored with a failed job and its MCP run: the error's
    code (its `code` attribute, else its class name), class and message."""
    code = getattr(exc, "code", None) or type(exc).__name__
    return {"code": str(code), "type": type(exc).__name__, "message": str(exc)[:500]}
