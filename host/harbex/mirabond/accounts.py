"""Seller-data accounts and the remote account provider (stand-in)."""
from __future__ import annotations

import dataclasses
from typing import Optional


@dataclasses.dataclass(frozen=True)
class MirabondAccount:
    name: str
    username: str
    password: str = dataclasses.field(default="", repr=False)
    credential_version: int = 1
    account_id: Optional[str] = None


class MirabondAccountProvider:
    """Reads the accounts of the remote integration-account source through
    its client; never falls back to local accounts when told not to."""

    def __init__(self, settings, integration_client=None, allow_local_fallback=True):
        self.settings = settings
        self.integration_client = integration_client
        self.allow_local_fallback = allow_local_fallback

    def list_accounts(self, refresh: bool = False) -> list:
        from harbex.mirabond.domain.exceptions import (
            MirabondAccountSourceUnavailableError,
            MirabondNoEligibleAccountError,
        )

        try:
            accounts = list(self.integration_client.list_mirabond_accounts(refresh=bool(refresh)))
        except (MirabondAccountSourceUnavailableError, MirabondNoEligibleAccountError):
            raise
        except Exception as exc:
            raise MirabondAccountSourceUnavailableError("米拉邦远程账号源不可用") from exc
        if not accounts:
            raise MirabondNoEligibleAccountError("米拉邦远程账号源没有可用账号")
        return accounts

    def get_default(self, refresh: bool = False) -> MirabondAccount:
        return self.list_accounts(refresh=refresh)[0]
