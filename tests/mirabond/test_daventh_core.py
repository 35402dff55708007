"""The scheduler core: construction, registry, intake and status, attempt
tracking, start, heartbeat, close and health."""
import asyncio
import contextvars
import datetime as dt
import logging
import math
import pathlib
import re
import signal
import sqlite3
import subprocess
import sys
import threading
import time
import typing

import pytest

from harbex.auth.storage.credential_store import CredentialStore
from harbex.mirabond.browser_route import worker as browser
from harbex.mirabond.config import MirabondSettings
from harbex.mirabond.services import api_manager
from harbex.mirabond.services.task_queue_store import MirabondTaskQueueStore
from harbex.shared.integration_accounts import REMOTE_SOURCE
import harbex.mirabond.services.daventh as dv

from fixtures.mirabond import accounts, final_state, request, wait_until
from fixtures import result_shapes


def run(coro):
    return asyncio.run(coro, debug=True)


def scheduler(store, settings, **kw):
    kw.setdefault("auto_start", False)
    return dv.MirabondDaventh(store=store, settings=settings, **kw)


# ---- construction ---------------------------------------------------------

@pytest.mark.parametrize("lease, beat, shutdown, want", [
    (0.2, 5, 1, (1.0, 0.5, 1.0)),
    (30, 10, 1, (30.0, 10.0, 1.0)),
    (30, 20, 1, (30.0, 15.0, 1.0)),
    (30, 0.05, 0, (30.0, 0.1, 0.1)),
    (math.nan, math.nan, math.nan, (1.0, 0.1, 0.1)),
])
def test_derived_timings(store, lease, beat, shutdown, want):
    s = scheduler(store, MirabondSettings(task_lease_seconds=lease, task_heartbeat_seconds=beat,
                                          shutdown_timeout_seconds=shutdown))
    assert (s.task_lease_seconds, s.task_heartbeat_seconds, s.shutdown_timeout_seconds) == want


def test_constructor_defaults_modes_and_owner(store, settings):
    s = dv.MirabondDaventh(store=store, settings=settings)
    assert (s.auto_start, s.poll_interval_seconds, s.session_reap_interval_seconds) == (True, 0.05, 60.0)
    assert scheduler(store, settings, session_reap_interval_seconds=0).session_reap_interval_seconds == 0.01
    assert scheduler(store, settings, poll_interval_seconds=0).poll_interval_seconds == 0.0
    assert s.account_binding_store is None and not s._legacy_single_account_mode
    assert not s._account_provider_injected
    other = dv.MirabondDaventh(store=store, settings=settings)
    for owner in (s._session_owner_id, other._session_owner_id):
        assert re.fullmatch(r"scheduler-[0-9a-f]{32}", owner)
    assert s._session_owner_id != other._session_owner_id

    class NoLister:
        list_accounts = "not callable"

    class Lister:
        def list_accounts(self, refresh=False):
            return []

    for provider, legacy in ((object(), True), (NoLister(), True), (Lister(), False)):
        made = scheduler(store, settings, account_provider=provider)
        assert made._legacy_single_account_mode is legacy and made._account_provider_injected
    with pytest.raises(TypeError):
        dv.MirabondDaventh(store)
    with pytest.raises(TypeError):
        dv.MirabondDaventh(store=store, settings=settings, poll_interval_seconds="fast")


def test_background_tasks_start_in_an_empty_context(store, settings):
    who = contextvars.ContextVar("who", default=None)

    async def main():
        s = scheduler(store, settings)
        who.set("alice@example.com")

        async def peek():
            return who.get()

        return await s._create_background_task(peek())

    assert run(main()) is None


def test_registry_one_scheduler_per_loop_and_database(monkeypatch, settings):
    calls = []
    from harbex.mirabond import config

    monkeypatch.setattr(config, "load_settings", lambda: calls.append(1) or settings)

    async def on_loop():
        first = dv.get_daventh()
        second = dv.get_daventh(account_provider=object())
        third = dv.get_daventh(settings=MirabondSettings())
        assert third is first
        return first, second, asyncio.get_running_loop()

    first, second, loop = asyncio.run(on_loop())
    assert first is second and len(calls) == 2
    other_loop, _, loop2 = asyncio.run(on_loop())
    assert other_loop is not first
    without_loop = dv.get_daventh(settings=settings)
    assert without_loop is dv.get_daventh(settings=settings) and without_loop not in (first, other_loop)
    key = [k for k, v in dv._SCHEDULERS.items() if v is without_loop][0]
    assert key[0] == -threading.get_ident()
    with pytest.raises(TypeError):
        dv.get_daventh(settings)


# ---- intake and status ----------------------------------------------------

def test_normalisation_and_job_folder(store, settings, tmp_path, monkeypatch):
    s = scheduler(store, settings)
    n = s._normalize_request(request(site="de"))
    assert (n.site, n.period) == ("DE", "last_30_days")
    assert n.job_id == api_manager._build_job_id(request(site="de"), "DE", "last_30_days")
    assert s._normalize_request(request(site="", job_id="keep")).site == "US"
    assert s._build_root_dir(request(job_id="a")) == (tmp_path / "out").resolve() / "a"
    monkeypatch.setenv("HOME", str(tmp_path / "home"))
    assert s._build_root_dir(request(job_id="a", output_dir="~/x")) == (tmp_path / "home" / "x").resolve() / "a"
    monkeypatch.chdir(tmp_path)
    assert s._build_root_dir(request(job_id="a", output_dir="rel")) == (tmp_path / "rel").resolve() / "a"


@pytest.mark.parametrize("job_id", ["../escape", "..", ".", "a/b", "a\\b", "/abs", "空格 id", "x\x00y"])
def test_a_job_id_that_is_no_single_safe_folder_name_is_refused(store, settings, job_id):
    s = scheduler(store, settings)

    async def main():
        with pytest.raises(ValueError, match="任务编号不合法"):
            await s.enqueue(request(job_id=job_id), session_id="sid", jwt="tok")

    run(main())
    assert store.list_tasks(limit=10) == [] and s._runtime_auth == {}


def test_intake_keeps_pairs_in_memory_and_remembers_the_scope(store, settings):
    s = scheduler(store, settings)

    async def main():
        await s.enqueue(request(job_id="a"), credential_scope="S1", expected_user_email="e1@example.com",
                        jwt="tok-a")
        await s.enqueue(request(job_id="b"), session_id="", jwt=None)
        await s.enqueue(request(job_id="c"), credential_scope="S2", mcp_user_email="e3@example.com",
                        session_id="sid-c")
        await s.enqueue(request(job_id="d"), credential_scope="")

    s._last_account_refresh_at = 5.0
    run(main())
    assert s._runtime_auth == {"a": (None, "tok-a"), "c": ("sid-c", None)}
    assert store.get_task_context("a")["runtime_auth_required"] is True
    assert store.get_task_context("b")["runtime_auth_required"] is False
    assert store.get_mcp_run("c")["user_email"] == "e3@example.com"
    assert (s._account_credential_scope, s._account_expected_user_email) == ("S2", "e3@example.com")
    assert s._last_account_refresh_at == 0.0
    assert s._runner_task is None  # auto_start off
    with pytest.raises(TypeError):
        run(s.enqueue(request(job_id="e"), account_route=None))
    with pytest.raises(ValueError):
        run(s.enqueue(request(scenario="nope", job_id="f")))
    assert [t["job_id"] for t in store.list_tasks(limit=10)] == ["a", "b", "c", "d"]


def test_job_status_lays_the_result_document_over_the_status(store, settings, tmp_path):
    s = scheduler(store, settings)
    run(s.enqueue(request(job_id="j")))
    assert s.job_status("j") == store.get_status("j")
    claimed = store.claim_next_generic_for_account(queue_scope="mirabond", account_key="k", assigned_account="a",
                                                   worker_key="w", execution_owner="o", lease_seconds=30)
    result = tmp_path / "r.json"
    result.write_text('{"rows": [1, 2], "stage": "from-file"}', encoding="utf-8")
    store.finish_task_and_mcp_run_if_current(job_id="j", account_key="k",
                                             assignment_generation=claimed["assignment_generation"],
                                             result_path=str(result), row_count=2)
    merged = s.job_status("j")
    assert merged["rows"] == [1, 2] and merged["stage"] == "from-file" and merged["state"] == "succeeded"
    result.write_text("[1]", encoding="utf-8")
    with pytest.raises(ValueError):
        s.job_status("j")
    result.unlink()
    assert s.job_status("j")["state"] == "succeeded"


# ---- attempts -------------------------------------------------------------

def test_attempt_tracking_is_generation_safe(store, settings):
    s = scheduler(store, settings)
    row = {"job_id": "j", "assignment_generation": "1", "progress_at": "2020-01-01T00:00:00+00:00"}
    first = s._track_attempt(row)
    assert re.fullmatch(r"[0-9a-f]{32}", first)
    assert s._active_attempts["j"] == {"job_id": "j", "account_key": "", "assignment_generation": 1,
                                       "capacity_kind": "generic", "attempt_id": first}
    assert s._last_progress_at == "2020-01-01T00:00:00+00:00"
    second = s._track_attempt({"job_id": "j", "assignment_generation": 2, "task_kind": "listing_analysis"},
                              capacity_kind=None, attempt_id="mine")
    assert second == "mine" and s._active_attempts["j"]["capacity_kind"] is None
    assert not s._untrack_attempt("j", attempt_id=first)
    before = (s._last_claim_at, s._last_progress_at)
    assert not s._refresh_tracked_attempt({"job_id": "j", "assignment_generation": 3}, attempt_id=first)
    assert (s._last_claim_at, s._last_progress_at) == before
    assert s._refresh_tracked_attempt({"job_id": "j", "assignment_generation": 3, "assigned_account_key": "kb"},
                                      attempt_id="mine")
    assert s._active_attempts["j"] == {"job_id": "j", "account_key": "kb", "assignment_generation": 3,
                                       "capacity_kind": None, "attempt_id": "mine"}
    with pytest.raises(Exception):
        s._track_attempt({"job_id": "k"})
    assert "k" not in s._active_attempts
    assert s._untrack_attempt("j", attempt_id="mine") and not s._untrack_attempt("j", attempt_id="mine")


def test_time_stamps_and_freshness(monkeypatch):
    assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", dv._now_iso())
    now = dt.datetime(2026, 1, 1, 12, 0, 0, tzinfo=dt.timezone.utc)
    dv._set_clock(wall=lambda: now.timestamp())
    try:
        def ago(seconds, fmt=lambda d: d.isoformat()):
            return fmt(now - dt.timedelta(seconds=seconds))

        cases = [
            (ago(30), 30, True), (ago(30.5), 30, False), (ago(0.9), 0.2, True), (ago(1.5), math.nan, False),
            (ago(10, lambda d: d.replace(tzinfo=None).isoformat()), 30, True),
            (ago(10, lambda d: d.astimezone(dt.timezone(dt.timedelta(hours=8))).isoformat()), 30, True),
            (ago(-100), 30, True), ("", 30, False), (None, 30, False), ("not a date", 30, False),
        ]
        for value, window, fresh in cases:
            assert dv._heartbeat_is_fresh(value, max_age_seconds=window) is fresh, (value, window)
    finally:
        dv._set_clock()


# ---- start, heartbeat, close, health -------------------------------------

class CountingStore:
    """Passes every call to the real store and counts them; a name in
    `failing` raises the error given for it."""

    def __init__(self, store):
        self._store = store
        self.calls = []
        self.failing = {}

    def __getattr__(self, name):
        target = getattr(self._store, name)
        if not callable(target):
            return target

        def call(*a, **kw):
            self.calls.append((name, kw.get("lifecycle_state")))
            if name in self.failing:
                raise self.failing[name]
            return target(*a, **kw)

        return call


def test_start_is_idempotent_and_close_stops_everything(store, settings):
    REMOTE_SOURCE.set(accounts(2))
    api_manager.BEHAVIOURS["slow"] = lambda m, r, a: asyncio.sleep(3600)
    counting = CountingStore(store)

    async def main():
        s = scheduler(counting, settings)
        assert s.runtime_health()["checks"] == {"queue": "ok", "scheduler": "not_started"}
        for i in range(3):
            await s.enqueue(request(scenario="slow", job_id=f"slow-{i}"))
        await s.start()
        runner, heartbeat = s._runner_task, s._heartbeat_task
        published = [c for c in counting.calls if c[0] == "publish_runtime_heartbeat"]
        assert [c[1] for c in published] == ["starting", "running"]
        await s.start()
        assert (s._runner_task, s._heartbeat_task) == (runner, heartbeat)
        await wait_until(lambda: len(store.running_account_keys("mirabond")) == 2)
        await wait_until(lambda: s.runtime_health()["status"] == "ready")
        tasks = [runner, heartbeat, *s._generic_worker_tasks.values(), s._listing_worker_task]
        await s.close()
        assert all(t.done() for t in tasks)
        assert {t for t in asyncio.all_tasks() if not t.done()} == {asyncio.current_task()}
        assert [store.get_status(f"slow-{i}")["state"] for i in range(3)] == ["queued"] * 3
        assert s._active_attempts == {} and s._consumer_errors == set()
        assert (s._runner_task, s._heartbeat_task, s._generic_worker_tasks) == (None, None, {})
        health = s.runtime_health()
        assert health["status"] == "not_ready" and health["checks"]["scheduler"] == "stopped"
        assert "execution_owner" not in health["runtime"]
        await s.close()  # again: same closed state

    run(main())


def test_a_restarted_host_resumes_the_queue_and_its_run_records_agree(tmp_path):
    """Host processes on one queue folder, each stopped by SIGTERM: the next
    one takes up what the last left without a new job coming in. A job
    interrupted while running is queued again (its MCP run too) and runs
    again from the start."""
    child = pathlib.Path(__file__).with_name("restart_child.py")
    tests_dir = str(pathlib.Path(__file__).parents[1])
    env = {**__import__("os").environ}
    env["PYTHONPATH"] = tests_dir + ":" + env.get("PYTHONPATH", "")
    log = tmp_path / "children.log"
    store = None

    def spawn(*args):
        with open(log, "a") as out:
            return subprocess.Popen([sys.executable, str(child), str(tmp_path), *map(str, args)], env=env,
                                    stdout=subprocess.DEVNULL, stderr=out)

    def states():
        jobs = [f"job-{i}" for i in range(3)]
        return ([store.get_status(j)["state"] for j in jobs], [store.get_mcp_run(j)["status"] for j in jobs])

    def until(want, process):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                if states() == want:
                    return
            except (ValueError, sqlite3.OperationalError):
                pass  # the first process has not written the jobs yet
            assert process.poll() is None, log.read_text()
            time.sleep(0.05)
        raise AssertionError(f"{states()} != {want}\n{log.read_text()}")

    def stop(process):
        process.send_signal(signal.SIGTERM)
        assert process.wait(10) == -signal.SIGTERM

    first = spawn(2, 3600, 3)  # two accounts, three jobs that never end
    try:
        deadline = time.monotonic() + 20
        while store is None:
            db = tmp_path / "config" / "mirabond" / "task_queue.sqlite3"
            if db.exists():
                store = MirabondTaskQueueStore(db)
            assert time.monotonic() < deadline
            time.sleep(0.05)
        until((["running", "running", "queued"], ["running", "running", "queued"]), first)
    finally:
        stop(first)
    # one account now: job-0 runs again, job-1 waits in the queue with its run
    second = spawn(1, 3600)
    try:
        until((["running", "queued", "queued"], ["running", "queued", "queued"]), second)
    finally:
        stop(second)
    third = spawn(2, 0)
    try:
        until((["succeeded"] * 3, ["succeeded"] * 3), third)
    finally:
        stop(third)
    assert [g["outcome"] for g in store.generations("job-0")] == ["expired", "expired", "succeeded"]
    assert [g["outcome"] for g in store.generations("job-1")] == ["expired", "succeeded"]
    store.close()


def test_close_puts_running_jobs_and_their_runs_back_in_the_queue(store, settings):
    REMOTE_SOURCE.set(accounts(1))
    api_manager.BEHAVIOURS["slow"] = lambda m, r, a: asyncio.sleep(3600)
    login = CredentialStore()
    login.save_login("a@b.com", "sid", (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat())
    login.save_token("zell", "jwt", 3600)

    async def main():
        s = scheduler(store, settings)
        await s.enqueue(request(scenario="slow", job_id="slow"), mcp_user_email="a@b.com", credential_scope="default")
        await s.start()
        await wait_until(lambda: store.get_mcp_run("slow")["status"] == "running")
        await s.close()

    run(main())
    assert (store.get_status("slow")["state"], store.get_mcp_run("slow")["status"]) == ("queued", "queued")


def test_a_scheduler_made_without_pending_work_stays_idle(settings):
    async def main():
        s = dv.get_daventh(settings=settings)
        await asyncio.sleep(0.1)
        assert s._runner_task is None and s._resume_task.done()
        await s.close()

    run(main())


def test_the_records_a_host_reads_are_what_their_types_say(store, settings, monkeypatch):
    REMOTE_SOURCE.set(accounts(1))
    api_manager.BEHAVIOURS["slow"] = lambda m, r, a: asyncio.sleep(3600)
    hints = {name: typing.get_type_hints(getattr(dv.MirabondDaventh, name))["return"]
             for name in ("enqueue", "enqueue_cached_owned_mcp_run", "job_status", "runtime_health")}
    assert all(typing.is_typeddict(hint) for hint in hints.values())  # named records, not dict[str, Any]
    seen = []

    def check(name, value):
        seen.append(name)
        assert result_shapes.faults(value, hints[name]) == [], name

    async def main():
        s = scheduler(store, settings)
        check("runtime_health", s.runtime_health())  # not started
        check("enqueue", await s.enqueue(request(job_id="done")))
        check("enqueue", await s.enqueue(request(scenario="auth_failure", job_id="refused")))
        check("enqueue", await s.enqueue(request(scenario="slow", job_id="slow")))
        await s.start()
        await wait_until(lambda: final_state(store, "done") and final_state(store, "refused"))
        await wait_until(lambda: s.runtime_health()["status"] == "ready")
        check("runtime_health", s.runtime_health())
        for job in ("done", "refused", "slow"):
            check("job_status", s.job_status(job))
        check("enqueue_cached_owned_mcp_run", await s.enqueue_cached_owned_mcp_run(
            request(job_id="cached"), mcp_user_email="a@b.com", source_job_id="done", row_count=3,
            export_payload={"format": "json", "filename": "result.json"}))
        await s.close()
        check("runtime_health", s.runtime_health())

    run(main())
    assert set(store.get_status("refused")["error"]) == {"code", "type", "message"}
    assert "columns" in dv.MirabondDaventh(store=store, settings=settings).job_status("done")
    counting = CountingStore(store)
    counting.failing["get_runtime_heartbeat"] = sqlite3.OperationalError("disk I/O error")
    check("runtime_health", scheduler(counting, settings).runtime_health())
    assert set(seen) == set(hints)


def test_a_failing_running_publication_still_leaves_a_heartbeat(store, settings):
    counting = CountingStore(store)

    async def main():
        s = scheduler(counting, settings)
        original = s._publish_runtime_heartbeat
        seen = {}

        def publish(*, lifecycle_state):
            if lifecycle_state == "running" and not seen:
                seen["heartbeat"] = s._heartbeat_task
                raise RuntimeError("store down")
            original(lifecycle_state=lifecycle_state)

        s._publish_runtime_heartbeat = publish
        with pytest.raises(RuntimeError):
            await s.start()
        assert seen["heartbeat"] is not None and not s._heartbeat_task.done()
        await wait_until(lambda: ("renew_active_execution_leases", None) in counting.calls)
        await s.close()

    run(main())


def test_heartbeat_replaces_an_ended_runner_and_survives_store_errors(store, settings, caplog):
    counting = CountingStore(store)

    async def main():
        s = scheduler(counting, settings)
        await s.start()
        old = s._runner_task
        old.cancel()
        await wait_until(lambda: s._runner_task is not old)
        assert "error=CancelledError" in caplog.text
        counting.failing["renew_active_execution_leases"] = sqlite3.OperationalError("database is locked")
        before = len(counting.calls)
        await wait_until(lambda: "心跳发布失败" in caplog.text)
        await asyncio.sleep(0.05)
        names = [c[0] for c in counting.calls[before:]]
        assert "recover_expired_running_tasks" not in names[:names.index("renew_active_execution_leases") + 1]
        counting.failing.clear()
        await s.close()

    caplog.set_level(logging.ERROR, logger="harbex.mirabond.services.daventh")
    run(main())


@pytest.mark.parametrize("error, status, queue, extra", [
    (ValueError("调度器运行态不存在"), "not_ready", "ok", None),
    (ValueError("other"), "degraded", "error", None),
    (sqlite3.OperationalError("disk I/O error token=abc"), "degraded", "error", "OperationalError"),
])
def test_health_answers_store_failures(store, settings, error, status, queue, extra):
    counting = CountingStore(store)
    counting.failing["get_runtime_heartbeat"] = error
    health = scheduler(counting, settings).runtime_health()
    assert health["status"] == status and health["checks"]["queue"] == queue
    assert health.get("error_class") == extra
    assert ("error_code" in health) == (extra is not None)
    assert "token" not in repr(health)


def test_health_reasons(store, settings):
    async def main():
        s = scheduler(store, settings)
        await s.start()
        assert s.runtime_health()["status"] == "ready"
        s._consumer_errors.add("mirabond-slot-1")
        h = s.runtime_health()
        assert (h["status"], h["checks"]["scheduler"], h["runtime"]["consumer_error_count"]) == (
            "degraded", "consumer_error", 1)
        s._heartbeat_task.cancel()
        await asyncio.sleep(0)
        assert s.runtime_health()["checks"]["scheduler"] == "heartbeat_failed"
        s._stop_requested = True
        assert s.runtime_health()["status"] == "not_ready"
        await s.close()

    run(main())
