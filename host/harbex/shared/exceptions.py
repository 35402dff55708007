"""Errors shared by the host's remote clients (stand-in)."""
from __future__ import annotations


class RemoteError(Exception):
    """A remote service failed; the message is the error's text.

    Each kind keeps its own class-level ``code``.
    """

    code = "REMOTE_ERROR"

    def __init__(self, message: str):
        super().__init__(message)
