"""Authentication errors of the host (stand-in)."""
from __future__ import annotations

from typing import Optional


class AuthError(Exception):
    """The host's authentication error family."""


class NotAuthenticatedError(AuthError):
    """Nobody is logged in, or the login has expired."""


class TokenFetchError(AuthError):
    """A session could not be exchanged for a backend token."""

    def __init__(self, message: str, status_code: Optional[int] = None):
        super().__init__(message)
        self.status_code = status_code


class UnknownSystemError(AuthError):
    """The system registry holds no system of that alias."""
