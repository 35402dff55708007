"""The shared seller-data account pool (stand-in).

Working accounts each have a worker slot; cold standby accounts wait for a
failover. A confirmed credential rejection is quarantined in the queue
store's database (it holds across processes); any other failure only holds
the account out for a cooldown on the monotonic clock.
"""
from __future__ import annotations

import time

from harbex.mirabond.services.account_bindings import mirabond_account_key as _key_of

DEFAULT_MAX_WORKING_ACCOUNTS = 3
DEFAULT_WORKING_TARGET = 4
QUARANTINE_SECONDS = 24 * 3600.0


def mirabond_account_key(account) -> str:
    """The stable key of an account: the same text the store rows carry."""
    return _key_of(account.name, account.username)


class MirabondAccountPool:
    def __init__(self, quarantine_store=None, working_target=None):
        self.quarantine_store = quarantine_store
        self.working_target = int(DEFAULT_WORKING_TARGET if working_target is None else working_target)
        self._working = []
        self._standby = []
        self._cooling = {}  # key -> (account, monotonic deadline)

    # ---- reading
    @property
    def working_accounts(self) -> tuple:
        return tuple(self._working)

    @property
    def standby_accounts(self) -> tuple:
        return tuple(self._standby)

    @property
    def has_temporary_unavailable_accounts(self) -> bool:
        now = time.monotonic()
        return any(deadline > now for _, deadline in self._cooling.values())

    def _known_keys(self) -> set:
        return {mirabond_account_key(a) for a in (*self._working, *self._standby)} | set(self._cooling)

    def _usable(self, accounts) -> list:
        now = time.monotonic()
        seen, out = set(), []
        for account in accounts:
            key = mirabond_account_key(account)
            if key in seen:
                continue
            seen.add(key)
            cooling = self._cooling.get(key)
            if cooling is not None and cooling[1] > now:
                continue
            self._cooling.pop(key, None)
            if self.quarantine_store is not None and self.quarantine_store.is_account_quarantined(key):
                continue
            out.append(account)
        return out

    # ---- loading
    def load(self, accounts) -> None:
        usable = self._usable(accounts)
        self._working = usable[: self.working_target]
        self._standby = usable[self.working_target:]

    def refresh(self, accounts) -> None:
        """Takes in a fresh list: new credential versions replace the old
        objects in place, accounts that left the source leave the pool, new
        ones join the standby list."""
        usable = {mirabond_account_key(a): a for a in self._usable(accounts)}
        self._working = [usable.pop(mirabond_account_key(a)) for a in self._working
                         if mirabond_account_key(a) in usable]
        self._standby = [usable.pop(mirabond_account_key(a)) for a in self._standby
                         if mirabond_account_key(a) in usable]
        self._standby.extend(usable.values())

    def activate_standby_until_target(self) -> None:
        while len(self._working) < self.working_target and self._standby:
            self._working.append(self._standby.pop(0))

    # ---- failover
    def take_standby(self, attempted_accounts=frozenset()):
        avoid = {mirabond_account_key(a) for a in attempted_accounts}
        for index, account in enumerate(self._standby):
            if mirabond_account_key(account) not in avoid:
                del self._standby[index]
                self._working.append(account)
                return account
        return None

    def all_accounts_attempted(self, attempted_accounts) -> bool:
        tried = {mirabond_account_key(a) for a in attempted_accounts}
        return self._known_keys() <= tried

    def defer_working_account(self, account) -> None:
        key = mirabond_account_key(account)
        self._working = [a for a in self._working if mirabond_account_key(a) != key]
        if all(mirabond_account_key(a) != key for a in self._standby):
            self._standby.insert(0, account)

    def mark_unavailable(self, account, persist_quarantine=False, temporary_cooldown_seconds=None) -> None:
        key = mirabond_account_key(account)
        self._working = [a for a in self._working if mirabond_account_key(a) != key]
        self._standby = [a for a in self._standby if mirabond_account_key(a) != key]
        if persist_quarantine:
            self._cooling.pop(key, None)
            if self.quarantine_store is not None:
                self.quarantine_store.quarantine_account(key, QUARANTINE_SECONDS)
        else:
            seconds = float(temporary_cooldown_seconds or 0.0)
            self._cooling[key] = (account, time.monotonic() + seconds)
