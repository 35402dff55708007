"""Seller-data domain errors (stand-in). Each is built from one message;
`code` names the error in job records and logs."""
from __future__ import annotations


class MirabondError(Exception):
    code = "MIRABOND_ERROR"

    def __init__(self, message: str = ""):
        super().__init__(message)
        self.message = message


class MirabondConfigError(MirabondError):
    code = "MIRABOND_CONFIG_ERROR"


class MirabondTaskTimeoutError(MirabondError):
    code = "MIRABOND_TASK_TIMEOUT"


class MirabondAuthenticationError(MirabondError):
    code = "MIRABOND_AUTHENTICATION_FAILED"


class MirabondApiError(MirabondError):
    """A remote answer that failed. Not an authentication error by class:
    only its status or an expired session makes it one."""

    code = "MIRABOND_API_ERROR"

    def __init__(self, message: str = "", status_code=None, session_expired: bool = False, code=None):
        super().__init__(message)
        self.status_code = status_code
        self._session_expired = bool(session_expired)
        if code is not None:
            self.code = code

    def is_session_expired(self) -> bool:
        return self._session_expired


class MirabondAccountSourceUnavailableError(MirabondError):
    code = "MIRABOND_ACCOUNT_SOURCE_UNAVAILABLE"


class MirabondNoEligibleAccountError(MirabondError):
    code = "MIRABOND_NO_ELIGIBLE_ACCOUNT"


class MirabondAccountUnavailableError(MirabondError):
    code = "MIRABOND_ACCOUNT_UNAVAILABLE"


class MirabondAllAccountsAuthFailedError(MirabondError):
    code = "MIRABOND_ALL_ACCOUNTS_AUTH_FAILED"


class MirabondAllStandbyBusyError(MirabondError):
    code = "MIRABOND_ALL_STANDBY_BUSY"


class MirabondDedicatedAccountUnavailableError(MirabondError):
    code = "MIRABOND_DEDICATED_ACCOUNT_UNAVAILABLE"
