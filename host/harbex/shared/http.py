"""HTTP helpers shared by the host's remote clients (stand-in)."""
from __future__ import annotations

from typing import Any

# Where the backends put the human-readable text of a failure.
_MESSAGE_KEYS = ("message", "msg", "error_message", "errorMessage", "detail", "error")


def extract_error_message(payload: Any) -> str:
    """The remote's error text in a decoded JSON error object, or ""."""
    if not isinstance(payload, dict):
        return ""
    for key in _MESSAGE_KEYS:
        value = payload.get(key)
        if isinstance(value, dict):
            value = value.get("message") or value.get("msg")
        if isinstance(value, str) and value.strip():
            return value.strip()
    return ""
