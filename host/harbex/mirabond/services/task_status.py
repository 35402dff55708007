"""Error records of failed seller-data jobs (stand-in)."""
from __future__ import annotations


def error_to_dict(exc: BaseException) -> dict:
    """The record stored with a failed job and its MCP run: the error's
    code (its `code` attribute, else its class name), class and message.
    The message is scrubbed of credentials before it is stored."""
    from harbex.mirabond.services._scrub import scrub_text

    code = getattr(exc, "code", None) or type(exc).__name__
    return {"code": str(code), "type": type(exc).__name__, "message": scrub_text(str(exc))[:500]}
