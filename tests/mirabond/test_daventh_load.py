"""A load run: 200 jobs over 4 accounts with random scripted failures, in
asyncio debug mode."""
import asyncio
import logging
import random
import warnings

import pytest

from harbex.mirabond.config import MirabondSettings
from harbex.mirabond.domain.exceptions import MirabondApiError
from harbex.mirabond.services import account_pool, api_manager
from harbex.shared.integration_accounts import REMOTE_SOURCE
import harbex.mirabond.services.daventh as dv

from fixtures.mirabond import accounts, final_state, request, wait_until

JOBS = 200


@pytest.mark.timeout(120)
def test_every_job_ends_once_and_nothing_runs_twice(store, tmp_path, monkeypatch, caplog):
    monkeypatch.setattr(account_pool, "DEFAULT_WORKING_TARGET", 3)  # three slots, one standby
    REMOTE_SOURCE.set(accounts(4))
    settings = MirabondSettings(task_lease_seconds=2.0, task_heartbeat_seconds=0.2, shutdown_timeout_seconds=2.0,
                                account_cache_ttl_seconds=1.0, browser_cooldown_seconds=0.0,
                                task_timeout_seconds=0.3, output_dir=tmp_path / "out")
    rng = random.Random(20261219)
    running_jobs, running_accounts, violations, runs = set(), set(), [], []

    async def behaviour(manager, req, account):
        job = req.job_id
        if job in running_jobs:
            violations.append(("job twice", job))
        if account.name in running_accounts:
            violations.append(("account twice", account.name))
        running_jobs.add(job)
        running_accounts.add(account.name)
        runs.append(job)
        try:
            roll = rng.random()
            await asyncio.sleep(rng.random() * 0.01)
            if roll < 0.08:
                raise MirabondApiError("会话过期", status_code=500, session_expired=True)
            if roll < 0.13:
                raise MirabondApiError("远端错误", status_code=500)
            if roll < 0.18:
                raise RuntimeError("scripted failure")
            if roll < 0.20:
                await asyncio.sleep(1.0)  # outlasts the task time-out
            return await api_manager._write_rows(manager, req, account)
        finally:
            running_jobs.discard(job)
            running_accounts.discard(account.name)

    api_manager.BEHAVIOURS["store_sales"] = behaviour
    caplog.set_level(logging.WARNING, logger="asyncio")

    async def main():
        s = dv.MirabondDaventh(store=store, settings=settings, poll_interval_seconds=0.01)
        for i in range(JOBS):
            await s.enqueue(request(job_id=f"load-{i:03d}"), session_id=f"sid-{i}", jwt=f"jwt-{i}")
        await wait_until(lambda: all(final_state(store, f"load-{i:03d}") for i in range(JOBS)), timeout=90)
        await s.close()
        assert {t for t in asyncio.all_tasks() if not t.done()} == {asyncio.current_task()}
        return s

    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        s = asyncio.run(main(), debug=True)

    assert violations == []
    states = [store.get_status(f"load-{i:03d}")["state"] for i in range(JOBS)]
    assert set(states) <= {"succeeded", "failed"} and states.count("succeeded") > JOBS // 2
    for i in range(JOBS):
        generations = store.generations(f"load-{i:03d}")
        # exactly one attempt ended the job, and it was the last one
        finals = [g for g in generations if g["outcome"] in ("succeeded", "failed")]
        assert len(finals) == 1 and finals[0] is generations[-1], generations
        assert finals[0]["outcome"] == states[i]
    by_account = {}
    for g in (g for i in range(JOBS) for g in store.generations(f"load-{i:03d}")):
        by_account.setdefault(g["account_key"], []).append((g["started_at"], g["ended_at"]))
    for spans in by_account.values():
        spans.sort()
        for (_, ended), (started, _) in zip(spans, spans[1:]):
            assert started >= ended
    assert s._runtime_auth == {}
    noisy = [r.getMessage() for r in caplog.records if r.name == "asyncio" and r.levelno >= logging.ERROR]
    assert noisy == []
    assert not [w for w in caught if "never awaited" in str(w.message) or issubclass(w.category, ResourceWarning)]
