"""The execution paths: per-task credentials, the one-job run, listing
resume checkpoints, dedicated accounts, session reaping and collection
submission."""
import asyncio
import datetime as dt
import logging
import sqlite3

import pytest

from harbex.auth.storage.credential_store import CredentialStore
from harbex.mirabond.domain.exceptions import MirabondApiError, MirabondConfigError
from harbex.mirabond.services import api_manager
from harbex.mirabond.services.account_bindings import MirabondAccountBindingStore
from harbex.mirabond.services.account_pool import mirabond_account_key
from harbex.mirabond.browser_route import worker as browser
from harbex.shared.integration_accounts import REMOTE_SOURCE
import harbex.mirabond.services.daventh as dv

from fixtures.mirabond import accounts, final_state, request, wait_until

LOGGER = "harbex.mirabond.services.daventh"


def run(coro):
    return asyncio.run(coro, debug=True)


def login(email, base_dir=None, session="sid-1", jwt="jwt-1"):
    store = CredentialStore(base_dir=base_dir)
    expires = (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat()
    store.save_login(email, session, expires)
    store.save_token("zell", jwt, 3600)


# ---- per-task credentials -------------------------------------------------

def test_resolution_order_and_refusals(tmp_path):
    login("User@Example.com")
    folder = tmp_path / "isolated"
    login("other@example.com", base_dir=folder, session="sid-2", jwt=None)
    resolve = dv._resolve_task_auth
    everything = {"runtime_auth_required": True, "credential_scope": "default", "session_id": "ctx"}
    assert resolve(everything, runtime_auth=("mem", "tok"), expected_user_email="x@y") == ("mem", "tok")
    cases = [
        (everything, {}, "显式任务凭证已随服务重启丢失"),
        ({"credential_scope": "default"}, {"expected_user_email": "someone@else"}, "用户与提交用户不一致"),
        ({"credential_scope": str(tmp_path / "missing")}, {}, "作用域未登录"),
        ({"credential_scope": "Default"}, {}, "作用域未登录"),
        ({}, {"require_auth": True}, "缺少 ZELL 授权"),
    ]
    for context, kw, message in cases:
        with pytest.raises(MirabondConfigError, match=message):
            resolve(context, **kw)
    assert resolve({"credential_scope": "default"}, expected_user_email="  user@example.COM ") == ("sid-1", "jwt-1")
    assert resolve({"credential_scope": str(folder)}) == ("sid-2", None)
    assert resolve({"session_id": 42}, runtime_auth=()) == ("42", None)
    assert resolve({}) == (None, None)
    with pytest.raises(TypeError):
        resolve({}, "positional")


def test_a_task_whose_credentials_were_lost_fails_closed(store, settings):
    REMOTE_SOURCE.set(accounts(1))

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        await s.enqueue(request(job_id="lost"), session_id="sid", jwt="tok")
        s._runtime_auth.clear()  # as after a restart of the process
        await s.start()
        assert store.get_status("lost")["state"] == "failed"
        assert "显式任务凭证已随服务重启丢失" in store.get_status("lost")["error"]["message"]
        await s.close()

    run(main())


class FlakyContext:
    """The store with get_task_context failing once for one job."""

    def __init__(self, store, job_id, error):
        self._store, self._job, self._error = store, job_id, error

    def __getattr__(self, name):
        return getattr(self._store, name)

    def get_task_context(self, job_id):
        if job_id == self._job and self._error is not None:
            error, self._error = self._error, None
            raise error
        return self._store.get_task_context(job_id)


def test_the_start_sweep_leaves_a_job_queued_on_a_passing_store_error(store, settings):
    async def main():
        flaky = FlakyContext(store, "valid", sqlite3.OperationalError("database is locked"))
        s = dv.MirabondDaventh(store=flaky, settings=settings, auto_start=False)
        await s.enqueue(request(job_id="valid"))
        await s.enqueue(request(job_id="gone"), session_id="sid")
        s._runtime_auth.clear()
        s._fail_queued_tasks_with_invalid_auth()
        assert store.get_status("valid")["state"] == "queued"
        assert store.get_status("gone")["state"] == "failed"

    run(main())


class ProbeFails:
    def __init__(self, store):
        self._store = store

    def __getattr__(self, name):
        return getattr(self._store, name)

    def get_mcp_run(self, job_id):
        raise sqlite3.OperationalError("disk I/O error")


def test_a_failing_ownership_probe_fails_the_run_instead_of_widening_it(store, settings):
    REMOTE_SOURCE.set(accounts(1))

    async def main():
        s = dv.MirabondDaventh(store=ProbeFails(store), settings=settings)
        await s.enqueue(request(job_id="owned"))
        await wait_until(lambda: final_state(store, "owned"))
        assert store.get_status("owned")["error"]["code"] == "OperationalError"
        await s.close()

    run(main())


# ---- executor runs --------------------------------------------------------

@pytest.mark.parametrize("limit, text", [(0, "0.01"), (600, "600"), (1234567, "1.23457e+06")])
def test_the_time_out_message_uses_the_general_number_format(store, settings, limit, text):
    settings.task_timeout_seconds = limit

    class Slow:
        async def run(self, req):
            await asyncio.sleep(0.2)

    class Raising:
        async def run(self, req):
            raise asyncio.TimeoutError()

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        for manager in ([Slow()] if limit == 0 else []) + [Raising()]:
            with pytest.raises(Exception) as caught:
                await s._run_manager_with_timeout(manager, request())
            assert type(caught.value).__name__ == "MirabondTaskTimeoutError"
            assert str(caught.value) == f"米拉邦任务执行超过 {text} 秒，已终止"
            assert isinstance(caught.value.__cause__, asyncio.TimeoutError)

    run(main())


def test_a_built_in_time_out_of_the_run_is_caught_as_the_interpreter_catches_it(store, settings):
    # `except asyncio.TimeoutError` takes the built-in TimeoutError from 3.11
    # on; before, asyncio's class is its own and the built-in one passes through.
    class Raising:
        async def run(self, req):
            raise TimeoutError("socket")

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        with pytest.raises(Exception) as caught:
            await s._run_manager_with_timeout(Raising(), request())
        return caught.value

    error = run(main())
    if issubclass(TimeoutError, asyncio.TimeoutError):
        assert type(error).__name__ == "MirabondTaskTimeoutError"
        assert isinstance(error.__cause__, TimeoutError)
    else:
        assert type(error) is TimeoutError and str(error) == "socket"


def test_a_browser_route_run_holds_and_always_releases_a_reservation(store, settings, monkeypatch):
    released = []

    class Reservation:
        def release_reservation(self):
            released.append(1)

    monkeypatch.setattr(browser, "reserve_browser_route_worker", lambda **kw: Reservation())

    class Failing:
        async def run(self, req):
            raise RuntimeError("boom")

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        with pytest.raises(RuntimeError):
            await s._run_manager_with_session_reservation(manager=Failing(), request=request(mode=" Browser-Route "),
                                                          account=accounts(1)[0])
        with pytest.raises(RuntimeError):
            await s._run_manager_with_session_reservation(manager=Failing(), request=request(mode="api"),
                                                          account=accounts(1)[0])

    run(main())
    assert released == [1]


# ---- listing analysis with resume checkpoints -----------------------------

def test_listing_analysis_resumes_its_remote_task(store, settings):
    REMOTE_SOURCE.set(accounts(1))
    seen = []

    async def behaviour(manager, req, account):
        seen.append(manager.listing_remote_task_id)
        if manager.listing_remote_task_id is None:
            manager.listing_task_id_listener("remote-77")
            raise RuntimeError("remote task not finished yet")
        with pytest.raises(TypeError):
            manager.listing_task_id_listener(77)
        return await api_manager._write_rows(manager, req, account)

    api_manager.BEHAVIOURS["listing-analysis"] = behaviour

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings)
        await s.enqueue(request(scenario="listing-analysis", job_id="la"))
        await wait_until(lambda: final_state(store, "la"))
        assert store.get_status("la")["state"] == "failed"
        assert store.get_listing_analysis_task_id("la") == "remote-77"
        # submitted again under the same id, the next run resumes the remote task
        store._conn.execute("UPDATE mirabond_task_queue SET status = 'queued' WHERE job_id = 'la'")
        await wait_until(lambda: final_state(store, "la"))
        assert store.get_status("la")["state"] == "succeeded"
        assert s._consumer_errors == set()
        await s.close()

    run(main())
    assert seen == [None, "remote-77"]


def test_a_stale_attempt_is_refused_at_its_next_report(store, settings):
    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, auto_start=False)
        manager = api_manager.MirabondApiManager()
        s._configure_manager_progress(manager=manager, job_id="j", account_key="k", assignment_generation=1)
        with pytest.raises(MirabondConfigError, match="执行代际已失效"):
            manager.progress_listener("stage", None)
        assert s._last_progress_at is None

    run(main())


# ---- dedicated accounts ---------------------------------------------------

def test_dedicated_account_tasks(store, settings, tmp_path):
    # The stand-in's binding store keeps secrets with cryptography's Fernet,
    # whose compiled backend Debian builds for its own interpreter only.
    pytest.importorskip("cryptography.fernet",
                        reason="cryptography's compiled backend is not built for this interpreter")
    REMOTE_SOURCE.set(accounts(1))
    bindings = MirabondAccountBindingStore(tmp_path / "bindings.sqlite3")
    bindings.bind("alice@example.com", "dedicated-account-0001", "专属甲", "alice-login", password="s3cret")
    bindings.bind("bob@example.com", "dedicated-b", "专属乙", "bob-login", password="pw")
    alice_key = mirabond_account_key(bindings.get_binding("alice@example.com").account.to_account())
    assert "s3cret" not in (tmp_path / "bindings.sqlite3").read_bytes().decode("latin-1")
    login("alice@example.com")
    used = []

    async def behaviour(manager, req, account):
        used.append((req.job_id, account.name, account.password))
        if req.job_id == "refused":
            raise MirabondApiError("拒绝", status_code=401)
        return await api_manager._write_rows(manager, req, account)

    api_manager.BEHAVIOURS["store_sales"] = behaviour

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, account_binding_store=bindings)
        for job_id, key in (("stale-binding", "0" * 64), ("mine", alice_key), ("refused", alice_key)):
            await s.enqueue(request(job_id=job_id), account_route="user_binding", credential_scope="default",
                            expected_user_email=" Alice@Example.com ", requested_account_id="dedicated-account-0001",
                            requested_account_key=key)
        await wait_until(lambda: all(final_state(store, j) for j in ("stale-binding", "mine", "refused")))
        assert [store.get_status(j)["state"] for j in ("stale-binding", "mine", "refused")] == [
            "failed", "succeeded", "failed"]
        assert "绑定已失效" in store.get_status("stale-binding")["error"]["message"]
        assert {g["worker_key"] for g in store.generations("mine")} == {"mirabond-user-binding-dedicated-ac"}
        # the refused job stays failed: no shared account took it over
        assert len(store.generations("refused")) == 1
        # the session is closed after the failure is recorded
        await wait_until(lambda: any(c[2] == "account_authentication_failed" for c in browser.CLOSED))
        await s.close()

    run(main())
    assert [u[:2] for u in used] == [("mine", "专属甲"), ("refused", "专属甲")]
    assert used[0][2] == "s3cret"


# ---- reaping and collection submission ------------------------------------

def test_session_reaping_and_collection_errors_are_logged_not_raised(store, settings, monkeypatch, caplog):
    REMOTE_SOURCE.set(accounts(1))
    caplog.set_level(logging.ERROR, logger=LOGGER)

    async def failing_reap(**kw):
        raise RuntimeError("reap failed " + "x" * 800 + " password=hunter2")

    monkeypatch.setattr(browser, "reap_browser_route_workers", failing_reap)

    def submitter(**kw):
        raise RuntimeError("collector down")

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, collection_submitter=submitter)
        before = s._last_session_reap_at
        await s._safe_reap_browser_sessions(source="generic", job_id=None)
        assert s._last_session_reap_at == before
        await s.enqueue(request(job_id="j"))
        await wait_until(lambda: final_state(store, "j"))
        assert store.get_status("j")["state"] == "succeeded"
        await s.close()

    run(main())
    reap_lines = [r.getMessage() for r in caplog.records if "会话回收异常" in r.getMessage()]
    assert reap_lines and "job_id=None" in reap_lines[0] and "hunter2" not in caplog.text
    assert "source=generic" in reap_lines[0]
    assert any("采集数据沉淀失败：job_id=j" in r.getMessage() for r in caplog.records)


def test_collection_submission_receives_the_merged_status(store, settings):
    REMOTE_SOURCE.set(accounts(1))
    got = []

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, collection_submitter=lambda **kw: got.append(kw))
        await s.enqueue(request(job_id="j"))
        await wait_until(lambda: got)
        await s.close()

    run(main())
    assert got[0]["status"]["state"] == "succeeded" and got[0]["status"]["assigned_account"] == "acct-0"
    assert got[0]["result"].row_count == 3
