"""The shared account pool: failover, quarantine and cooldown, refresh
errors, replacement hand-back, and credentials across a requeue."""
import asyncio
import json
import logging

import pytest

from harbex.mirabond.domain.exceptions import (
    MirabondAccountSourceUnavailableError,
    MirabondApiError,
    MirabondNoEligibleAccountError,
)
from harbex.mirabond.services import account_pool, api_manager
from harbex.mirabond.services.account_pool import mirabond_account_key
from harbex.shared.integration_accounts import REMOTE_SOURCE
import harbex.mirabond.services.daventh as dv

from fixtures.mirabond import accounts, final_state, request, wait_until

LOGGER = "harbex.mirabond.services.daventh"


def run(coro):
    return asyncio.run(coro, debug=True)


def fail_on(*names, error=lambda: MirabondApiError("remote refused token=abc123", status_code=401)):
    """A scenario that fails authentication on the named accounts and writes
    rows on every other one."""
    async def behaviour(manager, req, account):
        if account.name in names:
            raise error()
        return await api_manager._write_rows(manager, req, account)

    return behaviour


def error_of(store, job_id):
    return store.get_status(job_id)["error"]["code"]


@pytest.fixture
def one_working(monkeypatch):
    monkeypatch.setattr(account_pool, "DEFAULT_WORKING_TARGET", 1)


def test_authentication_failure_moves_the_job_to_a_standby(store, settings, one_working, caplog):
    a, b, c = accounts(3)
    REMOTE_SOURCE.set([a, b, c])
    api_manager.BEHAVIOURS["store_sales"] = fail_on("acct-0")
    caplog.set_level(logging.WARNING, logger=LOGGER)

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings)
        await s.enqueue(request(job_id="j"))
        await wait_until(lambda: final_state(store, "j"))
        assert store.get_status("j")["state"] == "succeeded"
        gens = store.generations("j")
        assert [(g["account_key"], g["outcome"]) for g in gens] == [
            (mirabond_account_key(a), "reassigned"), (mirabond_account_key(b), "succeeded")]
        # the confirmed rejection is quarantined in the store, across processes
        assert store.is_account_quarantined(mirabond_account_key(a))
        assert [x.name for x in s._account_pool.working_accounts] == ["acct-1"]
        assert list(s._generic_worker_accounts.values())[0].name == "acct-1"
        # the result went to the generation folder of its own claim row
        assert store.get_status("j")["result_path"].endswith("/j/attempts/generation-2/result.json")
        events = [e for e in store.account_events() if e["event_type"] == "login_failed"]
        assert len(events) == 1 and events[0]["next_action"] == "refresh_accounts"
        assert json.loads(events[0]["detail_json"])["login_stage"] == "initial"
        await s.close()

    run(main())
    assert "persist_quarantine=True" in caplog.text and "abc123" not in caplog.text


@pytest.mark.parametrize("error, code, quarantined, slot_keeps_account", [
    (lambda: MirabondApiError("会话过期", status_code=500, session_expired=True),
     "MIRABOND_ALL_ACCOUNTS_AUTH_FAILED", False, True),
    (lambda: MirabondApiError("拒绝", status_code=403), "MIRABOND_ALL_ACCOUNTS_AUTH_FAILED", True, False),
])
def test_the_last_account_failing(store, settings, error, code, quarantined, slot_keeps_account, caplog):
    (a,) = accounts(1)
    REMOTE_SOURCE.set([a])
    api_manager.BEHAVIOURS["store_sales"] = fail_on("acct-0", error=error)
    caplog.set_level(logging.WARNING, logger=LOGGER)

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings)
        await s.enqueue(request(job_id="j"))
        await wait_until(lambda: final_state(store, "j"))
        assert error_of(store, "j") == code
        assert store.is_account_quarantined(mirabond_account_key(a)) is quarantined
        await asyncio.sleep(0.2)
        slot = list(s._generic_worker_tasks.values())
        if slot_keeps_account:
            assert [x.name for x in s._account_pool.working_accounts] == ["acct-0"]
            assert slot and not slot[0].done()
            assert "保留最后工作槽并冷却" in caplog.text
        else:
            assert s._account_pool.working_accounts == ()
            assert all(t.done() for t in slot)
        await s.close()

    run(main())


def test_a_remote_error_code_cannot_forge_a_log_line(store, settings, caplog):
    (a,) = accounts(1)
    REMOTE_SOURCE.set([a])
    api_manager.BEHAVIOURS["store_sales"] = fail_on("acct-0", error=lambda: MirabondApiError(
        "拒绝", status_code=403, code="E1\n2026-01-01 harbex WARNING forged x=1"))
    caplog.set_level(logging.WARNING, logger=LOGGER)

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings)
        await s.enqueue(request(job_id="j"))
        await wait_until(lambda: final_state(store, "j"))
        await s.close()

    run(main())
    [line] = [r.getMessage() for r in caplog.records if "移出当前工作池" in r.getMessage()]
    assert "error_code=E1\\n2026-01-01\\x20harbex\\x20WARNING\\x20forged\\x20x=1 working=" in line


def test_a_scenario_that_is_not_replay_safe_fails_without_failover(store, settings, one_working):
    REMOTE_SOURCE.set(accounts(2))

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings)
        await s.enqueue(request(scenario="unsafe_write", job_id="j"))
        await wait_until(lambda: final_state(store, "j"))
        assert error_of(store, "j") == "MIRABOND_API_ERROR"
        assert len(store.generations("j")) == 1 and len(s._account_pool.standby_accounts) == 1
        await s.close()

    run(main())


@pytest.mark.parametrize("error", [MirabondAccountSourceUnavailableError("down"),
                                   MirabondNoEligibleAccountError("empty")])
def test_refresh_errors_fail_queued_jobs_only_when_no_account_serves(store, settings, error):
    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        REMOTE_SOURCE.set(accounts(2))
        await s.enqueue(request(job_id="waiting"), session_id="sid", jwt="tok")
        await s._initialize_account_pool()
        assert len(s._account_pool.working_accounts) == 2
        REMOTE_SOURCE.set(error=error)
        await s._refresh_account_pool()
        assert store.get_status("waiting")["state"] == "queued" and "waiting" in s._runtime_auth
        assert len(s._account_pool.working_accounts) == 2
        actions = [e["next_action"] for e in store.account_events()]
        assert actions == ["keep_queued_until_next_ttl_refresh"]

        s._account_pool.load([])
        await s._refresh_account_pool()
        assert store.get_status("waiting")["state"] == "failed"
        assert error_of(store, "waiting") == error.code and "waiting" not in s._runtime_auth
        assert [e["next_action"] for e in store.account_events()][-1] == "fail_queued_shared_pool_tasks"

    run(main())


def test_initialisation_without_any_need_contacts_no_source(store, settings):
    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        await s._initialize_account_pool()
        assert s.account_provider is None and REMOTE_SOURCE.reads == []
        assert s._last_account_refresh_at > 0

    run(main())


class ReassignWithoutRow:
    def __init__(self, store):
        self._store = store

    def __getattr__(self, name):
        return getattr(self._store, name)

    def reassign_task_for_failover(self, **kw):
        return {"outcome": "reassigned", "status": None}


def test_a_standby_taken_but_not_used_goes_back_to_the_pool(store, settings, one_working):
    REMOTE_SOURCE.set(accounts(3))
    api_manager.BEHAVIOURS["store_sales"] = fail_on("acct-0")

    async def main():
        s = dv.MirabondDaventh(store=ReassignWithoutRow(store), settings=settings)
        await s.enqueue(request(job_id="j"))
        await wait_until(lambda: final_state(store, "j"))
        assert error_of(store, "j") == "MIRABOND_ACCOUNT_UNAVAILABLE"
        assert [a.name for a in s._account_pool.standby_accounts] == ["acct-1", "acct-2"]
        await s.close()

    run(main())


def test_a_job_requeued_in_the_same_process_keeps_its_credentials(store, settings):
    REMOTE_SOURCE.set(accounts(1))
    release = asyncio.Event
    seen = []

    async def main():
        gate = release()

        async def behaviour(manager, req, account):
            seen.append((manager._session_id, manager._jwt))
            if len(seen) == 1:
                await gate.wait()
            return await api_manager._write_rows(manager, req, account)

        api_manager.BEHAVIOURS["store_sales"] = behaviour
        s = dv.MirabondDaventh(store=store, settings=settings)
        await s.enqueue(request(job_id="j"), session_id="sid-1", jwt="jwt-1")
        await wait_until(lambda: seen)
        await s.close()  # the job goes back to the queue
        assert store.get_status("j")["state"] == "queued"
        await s.start()
        await wait_until(lambda: final_state(store, "j"))
        assert store.get_status("j")["state"] == "succeeded"
        assert seen == [("sid-1", "jwt-1"), ("sid-1", "jwt-1")]
        assert "j" not in s._runtime_auth
        await s.close()

    run(main())


def test_a_crashed_slot_is_logged_scrubbed_and_replaced(store, settings, caplog):
    REMOTE_SOURCE.set(accounts(1))
    caplog.set_level(logging.ERROR, logger=LOGGER)

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)

        async def crash(**kw):
            raise RuntimeError("boom Authorization: Bearer eyJhbGciOi.eyJzdWIiOiIx.c2ln session_id=s3cr3t")

        s._run_generic_job = crash
        await s.enqueue(request(job_id="j"))
        await s.start()
        first = list(s._generic_worker_tasks)[0]
        await wait_until(lambda: any(k != first for k in s._generic_worker_tasks))
        await s.close()

    run(main())
    line = [r.getMessage() for r in caplog.records if "工作槽异常退出" in r.getMessage()][0]
    assert "worker_key=mirabond-slot-1 error_type=RuntimeError error_code=RuntimeError" in line
    assert "eyJ" not in line and "s3cr3t" not in line


def test_accounts_excluded_from_one_selection_stay_untried(store, settings):
    w, a = accounts(2)
    REMOTE_SOURCE.set([w, a])

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings)
        attempted, excluded = {w}, {a}
        selection = await s._select_replacement_account(attempted_accounts=attempted, excluded_accounts=excluded)
        # a was only busy: the call's attempted set does not take it in, so
        # the job has not tried every account
        assert (attempted, excluded) == ({w}, {a})
        assert selection.account is None and selection.all_accounts_attempted is False
        await s.close()

    run(main())
