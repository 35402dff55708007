"""Errors of the skills package (stand-in)."""
from __future__ import annotations


class SkillError(Exception):
    """Base of the skills package's errors."""


class SkillRemoteError(SkillError):
    """A failed exchange with the remote skill marketplace."""

    def __init__(self, message, endpoint=None, status_code=None):
        super().__init__(message)
        self.message = message
        self.endpoint = endpoint
        self.status_code = status_code


def error_to_dict(exc) -> dict:
    """The error record of a failure result: the error's class name and its
    message."""
    return {"type": type(exc).__name__, "message": str(exc)}
