"""Errors of the host's application domain that the Git binding raises."""
from __future__ import annotations


class AppGitError(Exception):
    """A refused Git step: a stable upper-case code, a Chinese message and,
    where the user can act, a Chinese fix hint."""

    def __init__(self, code: str, message: str, *, fix_hint: str | None = None) -> None:
        super().__init__(code, message)
        self.code = code
        self.message = message
        self.fix_hint = fix_hint

    def __str__(self) -> str:
        text = f"{self.code}: {self.message}"
        if self.fix_hint:
            text += f" ({self.fix_hint})"
        return text


class GitUnavailableError(AppGitError):
    """git is missing, too old, or its version cannot be read (GIT-001)."""
