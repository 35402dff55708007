"""Quota throughput: metered calls per second through QuotaLimiter.before_call
+ after_call, against (a) the same per-call SQLite work as a raw C loop and
(b) the same sequence written with Python's sqlite3, all on one database
file in one run. Rounds alternate between the three so that disk noise
falls on each alike; the medians are reported."""
import asyncio
import os
import pathlib
import sqlite3
import statistics
import subprocess
import tempfile
import time

from harbex.mcp import quota as q

CALLS = int(os.environ.get("QUOTA_BENCH_CALLS", "300"))
ROUNDS = int(os.environ.get("QUOTA_BENCH_ROUNDS", "9"))
ROOT = pathlib.Path(__file__).resolve().parent.parent
RAW = ROOT / os.environ.get("HARBEX_BUILD", "build") / "bin" / "quota_raw_loop"

SCHEMA = [
    "CREATE TABLE IF NOT EXISTS mcp_quota_policy ( tool_name TEXT NOT NULL PRIMARY KEY, service TEXT NOT NULL,"
    " daily_limit INTEGER NOT NULL, enabled INTEGER NOT NULL DEFAULT 1, timezone TEXT NOT NULL DEFAULT"
    " 'Asia/Shanghai', created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    "SELECT COUNT(*) AS cnt FROM mcp_quota_policy",
    "CREATE TABLE IF NOT EXISTS mcp_quota_migrations ( migration_id TEXT NOT NULL PRIMARY KEY,"
    " applied_at TEXT NOT NULL)",
    ("SELECT migration_id FROM mcp_quota_migrations WHERE migration_id = ?", ("20260909_veda_trial_tools",)),
    "CREATE TABLE IF NOT EXISTS mcp_quota_daily ( service TEXT NOT NULL, day TEXT NOT NULL, identity_hash TEXT"
    " NOT NULL, identity_type TEXT NOT NULL, identity_key TEXT NOT NULL DEFAULT '', calls INTEGER NOT NULL"
    " DEFAULT 0, failures INTEGER NOT NULL DEFAULT 0, limit_count INTEGER NOT NULL, reset_at TEXT NOT NULL,"
    " updated_at TEXT NOT NULL, PRIMARY KEY (service, day, identity_hash))",
    "PRAGMA table_info(mcp_quota_daily)",
    "CREATE TABLE IF NOT EXISTS mcp_quota_bonus_daily ( service TEXT NOT NULL, email TEXT NOT NULL,"
    " bonus_daily_limit INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
    " PRIMARY KEY (service, email))",
]


def py_connect(path):
    path.parent.mkdir(parents=True, exist_ok=True)
    conn = sqlite3.connect(str(path), timeout=5, isolation_level=None)
    conn.row_factory = sqlite3.Row
    conn.execute("PRAGMA busy_timeout = 5000")
    conn.execute("PRAGMA journal_mode = WAL")
    for step in SCHEMA:
        sql, args = step if isinstance(step, tuple) else (step, ())
        conn.execute(sql, args).fetchall()
    return conn


def python_loop(path, calls):
    service, email, ident_hash, day = "trovik", "pybench@example.com", "p" * 64, "20260101"
    reset, stamp = "2026-01-02T00:00:00+08:00", "2026-01-01T09:30:00.123456+08:00"
    start = time.perf_counter()
    for _ in range(calls):
        conn = py_connect(path)
        conn.execute("SELECT tool_name, service, daily_limit, enabled, timezone FROM mcp_quota_policy"
                     " WHERE tool_name = ?", ("trovik_run",)).fetchone()
        conn.close()
        conn = py_connect(path)
        conn.execute("BEGIN IMMEDIATE")
        conn.execute("SELECT bonus_daily_limit FROM mcp_quota_bonus_daily WHERE service = ? AND email = ?",
                     (service, email)).fetchone()
        row = conn.execute("SELECT calls, failures FROM mcp_quota_daily WHERE service = ? AND day = ?"
                           " AND identity_hash = ?", (service, day, ident_hash)).fetchone()
        if row is None:
            conn.execute("INSERT INTO mcp_quota_daily ( service, day, identity_hash, identity_type, identity_key,"
                         " calls, failures, limit_count, reset_at, updated_at ) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
                         (service, day, ident_hash, "email", email, 10**9, reset, stamp))
            calls_now = 0
        else:
            calls_now = int(row["calls"])
        conn.execute("UPDATE mcp_quota_daily SET identity_key = ?, calls = ?, failures = ?, limit_count = ?,"
                     " reset_at = ?, updated_at = ? WHERE service = ? AND day = ? AND identity_hash = ?",
                     (email, calls_now + 1, 0, 10**9, reset, stamp, service, day, ident_hash))
        conn.execute("COMMIT")
        conn.close()
    return calls / (time.perf_counter() - start)


def limiter_loop(limiter, calls):
    async def main():
        start = time.perf_counter()
        for _ in range(calls):
            decision = await limiter.before_call("trovik_run")
            assert decision.allowed
            await limiter.after_call(decision.ticket, {"success": True})
        return calls / (time.perf_counter() - start)

    return asyncio.run(main())


def instant_overhead_us(calls=20000):
    """What the limiter adds per call when the store costs nothing: the
    disk-independent part of the gap to the raw loop."""
    policy = q.QuotaPolicy(tool_name="trovik_run", service="trovik", daily_limit=10**9)

    class Instant:
        async def get_policy(self, tool_name):
            return policy

        async def reserve(self, policy, identity):
            return True, {"used": 1}

    limiter = q.QuotaLimiter(store=Instant(), identity_resolver=lambda: "email:bench@example.com",
                             quota_enabled=lambda: True)
    return 1e6 / limiter_loop(limiter, calls)


def raw_loop(path, calls):
    out = subprocess.run([str(RAW), str(path), str(calls)], check=True, capture_output=True, text=True)
    return float(out.stdout.strip())


def main():
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "bench" / "quota.sqlite3"
        store = q.SQLiteQuotaStore(path)
        limiter = q.QuotaLimiter(store=store, identity_resolver=lambda: "email:bench@example.com",
                                 quota_enabled=lambda: True)
        asyncio.run(store.get_policy("trovik_run"))  # creates and seeds the file
        conn = sqlite3.connect(path)
        conn.execute("UPDATE mcp_quota_policy SET daily_limit = ? WHERE tool_name = 'trovik_run'", (10**9,))
        conn.commit()
        conn.close()
        rates = {"limiter": [], "raw": [], "python": []}
        limiter_loop(limiter, 20)
        python_loop(path, 20)
        runs = [("limiter", lambda: limiter_loop(limiter, CALLS)), ("raw", lambda: raw_loop(path, CALLS)),
                ("python", lambda: python_loop(path, CALLS))]
        for r in range(ROUNDS):
            for name, fn in runs[r % 3:] + runs[:r % 3]:  # each goes first in turn
                rates[name].append(fn())
        med = {k: statistics.median(v) for k, v in rates.items()}
        print(f"quota: {CALLS} calls x {ROUNDS} rounds on one file, medians")
        print(f"  QuotaLimiter before_call + after_call: {med['limiter']:9.1f} calls/s")
        print(f"  (a) raw C loop, same SQLite work:      {med['raw']:9.1f} calls/s")
        print(f"  (b) Python sqlite3, same sequence:     {med['python']:9.1f} calls/s")
        print(f"  raw C / limiter:    {med['raw'] / med['limiter']:.3f}  (goal <= 1.3)")
        print(f"  limiter / sqlite3:  {med['limiter'] / med['python']:.3f}  (goal > 1)")
        print(f"  limiter's own cost over an instant store: {instant_overhead_us():.1f} us/call")


if __name__ == "__main__":
    main()
