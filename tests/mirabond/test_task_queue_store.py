"""The stand-in task-queue store on real SQLite files: the guarantees the
scheduler relies on (claims, leases, generations, recovery)."""
import time

import pytest

from harbex.mirabond.services.account_pool import mirabond_account_key
from harbex.mirabond.services.task_queue_store import MirabondTaskQueueStore

from fixtures.mirabond import accounts, request

A, B = accounts(2)
KA, KB = mirabond_account_key(A), mirabond_account_key(B)


def enqueue(store, job_id, **kw):
    return store.enqueue(request=request(job_id=job_id), queue_scope="mirabond", root_dir=f"/tmp/{job_id}", **kw)


def claim(store, key=KA, name="acct-0", owner="owner-1", lease=30.0, worker="w1"):
    return store.claim_next_generic_for_account(queue_scope="mirabond", account_key=key, assigned_account=name,
                                                worker_key=worker, execution_owner=owner, lease_seconds=lease)


def test_claims_in_queue_order_one_job_per_account(store):
    for i in range(3):
        enqueue(store, f"j{i}")
    assert store.get_status("j2")["position"] == 3
    first = claim(store)
    assert first["job_id"] == "j0" and first["assignment_generation"] == 1 and first["failover_count"] == 0
    assert first["assigned_account_key"] == KA and first["root_dir"] == "/tmp/j0"
    # the account is busy until its job ends
    assert claim(store) is None
    second = claim(store, KB, "acct-1")
    assert second["job_id"] == "j1"
    assert store.running_account_keys("mirabond") == {KA, KB}
    assert store.finish_task_and_mcp_run_if_current(job_id="j0", account_key=KA, assignment_generation=1,
                                                    result_path="/r", row_count=1)
    assert claim(store)["job_id"] == "j2"


def test_a_stale_attempt_cannot_overwrite_a_newer_generation(store):
    enqueue(store, "j")
    old = claim(store, lease=0.05)
    time.sleep(0.1)
    assert store.recover_expired_running_tasks() == 1
    assert store.get_status("j")["state"] == "queued"
    new = claim(store, KB, "acct-1", owner="owner-2")
    assert new["assignment_generation"] == old["assignment_generation"] + 1
    # every write of the old attempt is refused
    for write in (
        lambda: store.finish_task_and_mcp_run_if_current(job_id="j", account_key=KA, assignment_generation=1,
                                                         result_path="/x", row_count=9),
        lambda: store.fail_task_and_mcp_run_if_current(job_id="j", account_key=KA, assignment_generation=1,
                                                       error_payload={"code": "X"}),
        lambda: store.update_task_progress(job_id="j", account_key=KA, assignment_generation=1,
                                           execution_owner="owner-1", stage="s", metadata={}),
    ):
        assert write() is False
    assert store.reassign_task_for_failover(job_id="j", current_account_key=KA, current_generation=1,
                                            replacement_account_key=KA, replacement_account="acct-0",
                                            worker_key="w", error_code="E")["outcome"] == "stale_attempt"
    assert store.get_status("j")["state"] == "running"
    assert store.fail_task_and_mcp_run_if_current(job_id="j", account_key=KB, assignment_generation=2,
                                                  error_payload={"code": "X"})
    assert [g["outcome"] for g in store.generations("j")] == ["expired", "failed"]


def test_heartbeat_renewal_keeps_only_the_owners_current_leases(store):
    enqueue(store, "mine")
    enqueue(store, "theirs")
    mine = claim(store, lease=0.3)
    theirs = claim(store, KB, "acct-1", owner="owner-2", lease=0.3)
    attempts = [{"job_id": "mine", "account_key": KA, "assignment_generation": mine["assignment_generation"],
                 "capacity_kind": "generic", "attempt_id": "a"},
                {"job_id": "theirs", "account_key": KB, "assignment_generation": theirs["assignment_generation"],
                 "capacity_kind": "generic", "attempt_id": "b"}]
    time.sleep(0.2)
    assert store.renew_active_execution_leases(execution_owner="owner-1", attempts=attempts, lease_seconds=5) == 1
    assert store.renew_active_execution_leases(execution_owner="owner-1", attempts=[], lease_seconds=5) == 0
    time.sleep(0.2)
    store.recover_expired_running_tasks()
    assert store.get_status("mine")["state"] == "running"
    assert store.get_status("theirs")["state"] == "queued"


def test_reassignment_moves_the_job_under_a_new_generation(store):
    enqueue(store, "j")
    enqueue(store, "other")
    claim(store)
    claim(store, KB, "acct-1")  # B is busy with "other"
    busy = store.reassign_task_for_failover(job_id="j", current_account_key=KA, current_generation=1,
                                            replacement_account_key=KB, replacement_account="acct-1",
                                            worker_key="w", error_code="E")
    assert busy["outcome"] not in ("reassigned", "stale_attempt")
    c = accounts(3)[2]
    kc = mirabond_account_key(c)
    moved = store.reassign_task_for_failover(job_id="j", current_account_key=KA, current_generation=1,
                                             replacement_account_key=kc, replacement_account=c.name,
                                             worker_key="w", error_code="E")
    assert moved["outcome"] == "reassigned"
    assert moved["status"]["assigned_account_key"] == kc
    assert moved["status"]["assignment_generation"] == 2 and moved["status"]["failover_count"] == 1
    assert not store.finish_task_and_mcp_run_if_current(job_id="j", account_key=KA, assignment_generation=1,
                                                        result_path="/x", row_count=0)


def test_a_restart_recovers_queued_and_leased_jobs_from_the_file(tmp_path):
    path = tmp_path / "restart.sqlite3"
    first = MirabondTaskQueueStore(path)
    enqueue(first, "queued-job")
    enqueue(first, "leased-job", credential_scope="default", expected_user_email="u@example.com")
    claim(first, lease=0.05)  # leased-job is behind queued-job: this claims queued-job
    first.close()
    time.sleep(0.1)
    second = MirabondTaskQueueStore(path)
    assert second.get_status("queued-job")["state"] == "running"
    assert second.recover_expired_running_tasks() == 1
    assert [s["job_id"] for s in second.list_tasks(state="queued", limit=10)] == ["queued-job", "leased-job"]
    assert second.get_task_context("leased-job") == {"credential_scope": "default",
                                                     "expected_user_email": "u@example.com",
                                                     "runtime_auth_required": False, "session_id": None,
                                                     "jwt": None}
    second.close()


def test_release_heartbeat_and_stop_records(store):
    enqueue(store, "j")
    claim(store, owner="owner-1")
    assert store.release_running_tasks(execution_owner="owner-2") == 0
    assert store.release_running_tasks(execution_owner="owner-1") == 1
    with pytest.raises(ValueError, match="调度器运行态不存在"):
        store.get_runtime_heartbeat("owner-1")
    store.publish_runtime_heartbeat(execution_owner="owner-1", lifecycle_state="running", generic_workers_alive=2,
                                    listing_worker_alive=1, generic_available_capacity=1,
                                    listing_available_capacity=0, available_capacity=1, standby_capacity=3,
                                    last_claim_at=None, last_progress_at=None)
    record = store.get_runtime_heartbeat("owner-1")
    assert record["execution_owner"] == "owner-1" and record["standby_capacity"] == 3 and record["heartbeat_at"]
    store.mark_runtime_stopped(execution_owner="owner-1")
    assert store.get_runtime_heartbeat("owner-1")["lifecycle_state"] == "stopped"


def test_mcp_runs_and_cached_runs(store):
    store.enqueue_owned_mcp_run(request=request(job_id="src"), queue_scope="mirabond", root_dir="/tmp/src",
                                user_email="u@example.com")
    assert store.get_mcp_run("src")["status"] == "queued"
    with pytest.raises(ValueError):
        store.get_mcp_run("nope")
    claimed = claim(store)
    assert store.finish_task_and_mcp_run_if_current(job_id="src", account_key=KA,
                                                    assignment_generation=claimed["assignment_generation"],
                                                    result_path="/r.json", row_count=2,
                                                    mcp_export_payload={"format": "json"})
    assert store.get_mcp_run("src")["export"] == {"format": "json"}
    cached = store.enqueue_cached_owned_mcp_run(request=request(job_id="copy"), queue_scope="mirabond",
                                                root_dir="/tmp/copy", user_email="v@example.com",
                                                source_job_id="src", row_count=2, export_payload=None)
    assert cached["state"] == "succeeded" and cached["result_path"] == "/r.json"
    assert claim(store) is None
