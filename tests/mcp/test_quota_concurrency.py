"""The quota store under concurrent processes sharing one database file."""
import json
import os
import sqlite3
import subprocess
import sys
import time

WORKER = r"""
import asyncio, json, sys, time
from harbex.mcp import quota as q

path, start, calls, fail_every = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
limiter = q.QuotaLimiter(store=q.SQLiteQuotaStore(path), identity_resolver=lambda: "email:shared@x.y")

async def main():
    out = {"allowed": 0, "refunded": 0, "codes": {}}
    for i in range(calls):
        decision = await limiter.before_call("mirabond_run")
        if not decision.allowed:
            code = decision.error_response["error"]["code"]
            out["codes"][code] = out["codes"].get(code, 0) + 1
            continue
        out["allowed"] += 1
        failed = fail_every and (i + 1) % fail_every == 0
        await limiter.after_call(decision.ticket, {"success": not failed})
        out["refunded"] += bool(failed)
    return out

while time.time() < start:
    time.sleep(0.001)
print(json.dumps(asyncio.run(main())))
"""

HOLDER = r"""
import sqlite3, sys, time
conn = sqlite3.connect(sys.argv[1], isolation_level=None)
conn.execute("BEGIN IMMEDIATE")
print("locked", flush=True)
time.sleep(float(sys.argv[2]))
conn.execute("ROLLBACK")
"""


def spawn(code, *args):
    return subprocess.Popen([sys.executable, "-c", code, *map(str, args)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=dict(os.environ))


def run_workers(path, processes, calls, fail_every=0):
    start = time.time() + 1.0  # every worker is up and waiting before any starts
    procs = [spawn(WORKER, path, start, calls, fail_every) for _ in range(processes)]
    results = []
    for p in procs:
        out, err = p.communicate(timeout=120)
        assert p.returncode == 0, err
        results.append(json.loads(out))
    return results


def day_row(path):
    conn = sqlite3.connect(path)
    return conn.execute("SELECT calls, failures FROM mcp_quota_daily WHERE service = 'mirabond'").fetchall()


def test_four_processes_on_a_new_database_allow_exactly_the_limit(tmp_path):
    path = tmp_path / "fresh" / "quota.sqlite3"  # all four open the new file at once
    results = run_workers(path, 4, 50)
    assert sum(r["allowed"] for r in results) == 100
    assert sum(sum(r["codes"].values()) for r in results) == 100
    assert {c for r in results for c in r["codes"]} == {"MCP_QUOTA_EXCEEDED"}
    assert day_row(path) == [(100, 0)]
    assert sqlite3.connect(path).execute("SELECT COUNT(*) FROM mcp_quota_policy").fetchone()[0] == 7


def test_processes_opening_new_files_together_all_succeed(tmp_path):
    for round_ in range(4):
        path = tmp_path / f"round{round_}" / "quota.sqlite3"
        results = run_workers(path, 8, 1)
        assert [r["allowed"] for r in results] == [1] * 8, results
        assert day_row(path) == [(8, 0)]


def test_refunds_give_back_exactly_one_call_each(tmp_path):
    path = tmp_path / "quota.sqlite3"
    results = run_workers(path, 4, 25, fail_every=5)
    assert sum(r["allowed"] for r in results) == 100
    assert sum(r["refunded"] for r in results) == 20
    assert day_row(path) == [(80, 20)]


def test_a_lock_held_past_the_busy_wait_refuses_and_counts_nothing(tmp_path):
    import asyncio

    from harbex.mcp import quota as q

    path = tmp_path / "quota.sqlite3"
    store = q.SQLiteQuotaStore(path)
    limiter = q.QuotaLimiter(store=store, identity_resolver=lambda: "email:shared@x.y")
    decision = asyncio.run(limiter.before_call("mirabond_run"))
    asyncio.run(limiter.after_call(decision.ticket, {"success": True}))
    holder = spawn(HOLDER, path, 6)
    try:
        assert holder.stdout.readline().strip() == "locked"
        begun = time.monotonic()
        refused = asyncio.run(limiter.before_call("mirabond_run"))
        waited = time.monotonic() - begun
    finally:
        holder.wait(timeout=30)
    assert waited >= 4.5
    assert refused.allowed is False
    assert refused.error_response["error"] == {
        "code": "MCP_QUOTA_UNAVAILABLE", "message": "限额服务不可用：database is locked"}
    assert refused.error_response["quota"]["service"] == "mirabond"
    assert day_row(path) == [(1, 0)]
