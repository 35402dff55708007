"""Client of the remote integration-account source (stand-in).

The source is scripted for tests and the demo: `REMOTE_SOURCE` holds the
accounts it answers with, or an error it raises. The client carries the
caller's credentials only inside itself.
"""
from __future__ import annotations


class _RemoteSource:
    def __init__(self):
        self.accounts = []
        self.error = None
        self.reads = []  # (session_id given?, jwt given?) per read

    def set(self, accounts=None, error=None):
        self.accounts = list(accounts or [])
        self.error = error


REMOTE_SOURCE = _RemoteSource()


class IntegrationAccountClient:
    def __init__(self, jwt=None, session_id=None):
        self._jwt = jwt
        self._session_id = session_id

    def __repr__(self):
        return "IntegrationAccountClient(<credentials hidden>)"

    def list_mirabond_accounts(self, refresh: bool = False) -> list:
        REMOTE_SOURCE.reads.append((bool(self._session_id), bool(self._jwt)))
        if REMOTE_SOURCE.error is not None:
            raise REMOTE_SOURCE.error
        return list(REMOTE_SOURCE.accounts)
