"""Browser-route workers: one browser session per account and owner
(stand-in). Sessions are kept in this process; every lifecycle change is
reported to the owner's state listener as (account, payload)."""
from __future__ import annotations

import asyncio
import time

from harbex.mirabond.services.account_pool import mirabond_account_key

IDLE_SECONDS = 300.0

# (owner_id, account key) -> {"account", "reserved", "last_used"}
_SESSIONS: dict = {}
CLOSED: list = []  # (owner_id, account key, reason), for tests


def _payload(account, state, reason=None):
    return {"state": state, "account_key": mirabond_account_key(account), "reason": reason,
            "at": time.time()}


class _Reservation:
    def __init__(self, entry):
        self._entry = entry
        self._released = False

    def release_reservation(self):
        if not self._released:
            self._released = True
            self._entry["reserved"] -= 1
            self._entry["last_used"] = time.monotonic()


def reserve_browser_route_worker(settings=None, account=None, owner_id=None, state_listener=None):
    key = (owner_id, mirabond_account_key(account))
    entry = _SESSIONS.get(key)
    if entry is None:
        entry = _SESSIONS[key] = {"account": account, "reserved": 0, "last_used": time.monotonic()}
        if state_listener is not None:
            state_listener(account, _payload(account, "opened"))
    entry["reserved"] += 1
    return _Reservation(entry)


def _close(key, reason, state_listener):
    entry = _SESSIONS.pop(key, None)
    if entry is None:
        return
    CLOSED.append((key[0], key[1], reason))
    if state_listener is not None:
        state_listener(entry["account"], _payload(entry["account"], "closed", reason))


async def reap_browser_route_workers(settings=None, state_listener=None, owner_id=None):
    await asyncio.sleep(0)
    now = time.monotonic()
    for key, entry in list(_SESSIONS.items()):
        if key[0] == owner_id and entry["reserved"] <= 0 and now - entry["last_used"] >= IDLE_SECONDS:
            _close(key, "idle", state_listener)


async def close_browser_route_worker(settings=None, account=None, reason=None, state_listener=None, owner_id=None):
    await asyncio.sleep(0)
    _close((owner_id, mirabond_account_key(account)), reason, state_listener)


async def close_all_browser_route_workers(settings=None, reason="scheduler_close", state_listener=None,
                                          owner_id=None):
    await asyncio.sleep(0)
    for key in [k for k in _SESSIONS if k[0] == owner_id]:
        _close(key, reason, state_listener)
