"""The durable seller-data job queue (stand-in), one SQLite file.

Every call is synchronous and complete when it returns. A write made for a
running attempt carries its execution token (job id, account key,
assignment generation) and is applied only while the token is current: the
job is running under that account and generation.

Schema (the collector monitor reads these tables directly):

``mirabond_task_queue`` -- one row per job.
    job_id TEXT PRIMARY KEY; seq INTEGER (queue order); queue_scope TEXT;
    task_kind TEXT ("generic", "listing_analysis", "user_binding");
    account_route TEXT; status TEXT ("queued", "running", "succeeded",
    "failed", "cancelled"); stage TEXT; request_json TEXT; root_dir TEXT;
    credential_scope TEXT; expected_user_email TEXT;
    runtime_auth_required INTEGER; requested_account_id TEXT;
    requested_account_key TEXT; source_job_id TEXT;
    assigned_account TEXT; assigned_account_key TEXT; worker_key TEXT;
    execution_owner TEXT; assignment_generation INTEGER (raised by every
    claim and re-assignment); failover_count INTEGER;
    lease_expires_at REAL (Unix seconds; the lease of a running job);
    created_at, started_at, finished_at, progress_at TEXT (ISO 8601);
    progress_metadata_json TEXT; result_path TEXT; row_count INTEGER;
    export_json TEXT; error_json TEXT; last_error_code TEXT;
    listing_task_id TEXT.
    No session id or JWT is ever stored: a job only records whether it
    needs an in-memory credential pair (runtime_auth_required).

``mirabond_task_generations`` -- one row per attempt (claim or
re-assignment) of a job: the lease history.
    job_id TEXT; assignment_generation INTEGER; account_key TEXT;
    assigned_account TEXT; execution_owner TEXT; worker_key TEXT;
    started_at REAL; ended_at REAL (null while the attempt holds the job);
    outcome TEXT ("succeeded", "failed", "reassigned", "expired",
    "released"); PRIMARY KEY (job_id, assignment_generation).

``mirabond_mcp_runs`` -- the MCP run of a job submitted by an MCP user.
    job_id TEXT PRIMARY KEY; user_email TEXT; status TEXT ("queued",
    "running", "succeeded", "failed"); source_job_id TEXT;
    export_json TEXT; error_json TEXT; created_at, updated_at TEXT.

``mirabond_scheduler_runtime`` -- the runtime record of each scheduler.
    execution_owner TEXT PRIMARY KEY; lifecycle_state TEXT;
    record_json TEXT (the published counts and times); heartbeat_at TEXT.

``mirabond_account_events`` -- account login, fetch and session events.
    id INTEGER PRIMARY KEY; created_at TEXT; event_type TEXT (failures end
    in "_failed"); account_key TEXT; account_name TEXT;
    masked_username TEXT; job_id TEXT; error_code TEXT; next_action TEXT;
    detail_json TEXT.

``mirabond_account_quarantine`` -- confirmed credential rejections.
    account_key TEXT PRIMARY KEY; expires_at TEXT (ISO 8601, UTC).

Account bindings (dedicated accounts of users) live in the binding store's
own file, harbex.mirabond.services.account_bindings: tables
``mirabond_dedicated_accounts`` and ``mirabond_user_account_bindings``,
keyed by the same account key.
"""
from __future__ import annotations

import datetime as _dt
import json
import pathlib
import sqlite3
import time
from typing import Optional

ACCOUNT_ROUTE_SHARED_POOL = "shared_pool"
ACCOUNT_ROUTE_USER_BINDING = "user_binding"
TASK_KIND_GENERIC = "generic"
TASK_KIND_LISTING = "listing_analysis"
TASK_KIND_USER_BINDING = "user_binding"
LISTING_SCENARIO = "listing-analysis"

_FINAL = ("succeeded", "failed", "cancelled")

_SCHEMA = """
CREATE TABLE IF NOT EXISTS mirabond_task_queue (
    job_id TEXT PRIMARY KEY, seq INTEGER NOT NULL, queue_scope TEXT NOT NULL,
    task_kind TEXT NOT NULL, account_route TEXT NOT NULL, status TEXT NOT NULL, stage TEXT,
    request_json TEXT NOT NULL, root_dir TEXT NOT NULL, credential_scope TEXT,
    expected_user_email TEXT, runtime_auth_required INTEGER NOT NULL DEFAULT 0,
    requested_account_id TEXT, requested_account_key TEXT, source_job_id TEXT,
    assigned_account TEXT, assigned_account_key TEXT, worker_key TEXT, execution_owner TEXT,
    assignment_generation INTEGER NOT NULL DEFAULT 0, failover_count INTEGER NOT NULL DEFAULT 0,
    lease_expires_at REAL, created_at TEXT, started_at TEXT, finished_at TEXT, progress_at TEXT,
    progress_metadata_json TEXT, result_path TEXT, row_count INTEGER, export_json TEXT,
    error_json TEXT, last_error_code TEXT, listing_task_id TEXT
);
CREATE INDEX IF NOT EXISTS mirabond_task_queue_status ON mirabond_task_queue (status, queue_scope, seq);
CREATE TABLE IF NOT EXISTS mirabond_task_generations (
    job_id TEXT NOT NULL, assignment_generation INTEGER NOT NULL, account_key TEXT,
    assigned_account TEXT, execution_owner TEXT, worker_key TEXT, started_at REAL NOT NULL,
    ended_at REAL, outcome TEXT, PRIMARY KEY (job_id, assignment_generation)
);
CREATE TABLE IF NOT EXISTS mirabond_mcp_runs (
    job_id TEXT PRIMARY KEY, user_email TEXT NOT NULL, status TEXT NOT NULL, source_job_id TEXT,
    export_json TEXT, error_json TEXT, created_at TEXT, updated_at TEXT
);
CREATE TABLE IF NOT EXISTS mirabond_scheduler_runtime (
    execution_owner TEXT PRIMARY KEY, lifecycle_state TEXT NOT NULL, record_json TEXT NOT NULL,
    heartbeat_at TEXT
);
CREATE TABLE IF NOT EXISTS mirabond_account_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT, created_at TEXT NOT NULL, event_type TEXT NOT NULL,
    account_key TEXT, account_name TEXT, masked_username TEXT, job_id TEXT, error_code TEXT,
    next_action TEXT, detail_json TEXT
);
CREATE TABLE IF NOT EXISTS mirabond_account_quarantine (
    account_key TEXT PRIMARY KEY, expires_at TEXT NOT NULL
);
"""


def _iso(seconds: Optional[float] = None) -> str:
    moment = _dt.datetime.fromtimestamp(time.time() if seconds is None else seconds, _dt.timezone.utc)
    return moment.isoformat(timespec="seconds")


def _dumps(value) -> Optional[str]:
    return None if value is None else json.dumps(value, ensure_ascii=False, default=str)


def _loads(text):
    return None if text is None else json.loads(text)


def _default_db_path() -> pathlib.Path:
    from harbex.config import CONFIG_DIR

    return pathlib.Path(CONFIG_DIR) / "mirabond" / "task_queue.sqlite3"


class MirabondTaskQueueStore:
    def __init__(self, db_path=None):
        self.db_path = pathlib.Path(db_path) if db_path is not None else _default_db_path()
        self.db_path.parent.mkdir(parents=True, exist_ok=True)
        self._conn = sqlite3.connect(str(self.db_path), timeout=5.0, isolation_level=None,
                                     check_same_thread=False)
        self._conn.row_factory = sqlite3.Row
        self._conn.execute("PRAGMA journal_mode=WAL")
        self._conn.execute("PRAGMA busy_timeout=5000")
        self._conn.executescript(_SCHEMA)

    def close(self) -> None:
        self._conn.close()

    # ---- plumbing
    def _tx(self):
        store = self

        class _Tx:
            def __enter__(self):
                store._conn.execute("BEGIN IMMEDIATE")
                return store._conn

            def __exit__(self, kind, value, tb):
                store._conn.execute("COMMIT" if kind is None else "ROLLBACK")
                return False

        return _Tx()

    def _row(self, conn, job_id):
        row = conn.execute("SELECT * FROM mirabond_task_queue WHERE job_id = ?", (str(job_id),)).fetchone()
        if row is None:
            raise ValueError(f"米拉邦任务不存在：{job_id}")
        return row

    @staticmethod
    def _claim_row(row) -> dict:
        return {
            "job_id": row["job_id"],
            "task_kind": row["task_kind"],
            "assigned_account_key": row["assigned_account_key"],
            "assignment_generation": int(row["assignment_generation"]),
            "failover_count": int(row["failover_count"]),
            "progress_at": row["progress_at"],
            "root_dir": row["root_dir"],
        }

    def _end_generation(self, conn, job_id, generation, outcome):
        conn.execute(
            "UPDATE mirabond_task_generations SET ended_at = ?, outcome = ?"
            " WHERE job_id = ? AND assignment_generation = ? AND ended_at IS NULL",
            (time.time(), outcome, job_id, generation),
        )

    def _start_generation(self, conn, job_id, generation, account_key, account, owner, worker_key):
        conn.execute(
            "INSERT OR REPLACE INTO mirabond_task_generations (job_id, assignment_generation, account_key,"
            " assigned_account, execution_owner, worker_key, started_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            (job_id, generation, account_key, account, owner, worker_key, time.time()),
        )

    # ---- intake
    def _insert(self, conn, request, queue_scope, root_dir, status, credential_scope=None,
                runtime_auth_required=False, expected_user_email=None, account_route=ACCOUNT_ROUTE_SHARED_POOL,
                requested_account_id=None, requested_account_key=None, source_job_id=None):
        job_id = str(request.job_id)
        existing = conn.execute("SELECT status FROM mirabond_task_queue WHERE job_id = ?", (job_id,)).fetchone()
        if existing is not None and existing["status"] not in _FINAL:
            raise ValueError(f"米拉邦任务已在队列中：{job_id}")
        if str(request.scenario).strip().lower() == LISTING_SCENARIO:
            kind = TASK_KIND_LISTING
        elif account_route == ACCOUNT_ROUTE_USER_BINDING:
            kind = TASK_KIND_USER_BINDING
        else:
            kind = TASK_KIND_GENERIC
        seq = conn.execute("SELECT COALESCE(MAX(seq), 0) + 1 FROM mirabond_task_queue").fetchone()[0]
        now = _iso()
        conn.execute("DELETE FROM mirabond_task_queue WHERE job_id = ?", (job_id,))
        conn.execute("DELETE FROM mirabond_task_generations WHERE job_id = ?", (job_id,))
        conn.execute(
            "INSERT INTO mirabond_task_queue (job_id, seq, queue_scope, task_kind, account_route, status, stage,"
            " request_json, root_dir, credential_scope, expected_user_email, runtime_auth_required,"
            " requested_account_id, requested_account_key, source_job_id, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (job_id, seq, queue_scope, kind, str(account_route), status, status,
             json.dumps(request.to_dict(), ensure_ascii=False, default=str), str(root_dir),
             credential_scope or None, expected_user_email or None, 1 if runtime_auth_required else 0,
             requested_account_id, requested_account_key, source_job_id, now),
        )
        return job_id

    def _mcp_run(self, conn, job_id, user_email, status, source_job_id=None, export_payload=None):
        now = _iso()
        conn.execute(
            "INSERT OR REPLACE INTO mirabond_mcp_runs (job_id, user_email, status, source_job_id, export_json,"
            " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            (job_id, user_email, status, source_job_id, _dumps(export_payload), now, now),
        )

    def enqueue(self, request, queue_scope, root_dir, credential_scope=None, runtime_auth_required=False,
                expected_user_email=None, account_route=ACCOUNT_ROUTE_SHARED_POOL, requested_account_id=None,
                requested_account_key=None) -> dict:
        with self._tx() as conn:
            job_id = self._insert(conn, request, queue_scope, root_dir, "queued", credential_scope,
                                  runtime_auth_required, expected_user_email, account_route,
                                  requested_account_id, requested_account_key)
        return self.get_status(job_id)

    def enqueue_owned_mcp_run(self, request, queue_scope, root_dir, user_email, credential_scope=None,
                              expected_user_email=None, account_route=ACCOUNT_ROUTE_SHARED_POOL,
                              requested_account_id=None, requested_account_key=None) -> dict:
        with self._tx() as conn:
            job_id = self._insert(conn, request, queue_scope, root_dir, "queued", credential_scope, False,
                                  expected_user_email, account_route, requested_account_id,
                                  requested_account_key)
            self._mcp_run(conn, job_id, user_email, "queued")
        return self.get_status(job_id)

    def enqueue_cached_owned_mcp_run(self, request, queue_scope, root_dir, user_email, source_job_id, row_count,
                                     export_payload, account_route=ACCOUNT_ROUTE_SHARED_POOL,
                                     requested_account_id=None, requested_account_key=None) -> dict:
        with self._tx() as conn:
            source = self._row(conn, source_job_id)
            job_id = self._insert(conn, request, queue_scope, root_dir, "succeeded", account_route=account_route,
                                  requested_account_id=requested_account_id,
                                  requested_account_key=requested_account_key, source_job_id=source_job_id)
            conn.execute(
                "UPDATE mirabond_task_queue SET result_path = ?, row_count = ?, export_json = ?, finished_at = ?"
                " WHERE job_id = ?",
                (source["result_path"], int(row_count), _dumps(export_payload), _iso(), job_id),
            )
            self._mcp_run(conn, job_id, user_email, "succeeded", source_job_id, export_payload)
        return self.get_status(job_id)

    # ---- reading
    def get_status(self, job_id) -> dict:
        conn = self._conn
        row = self._row(conn, job_id)
        position = None
        if row["status"] == "queued":
            position = conn.execute(
                "SELECT COUNT(*) FROM mirabond_task_queue WHERE status = 'queued' AND queue_scope = ? AND seq <= ?",
                (row["queue_scope"], row["seq"]),
            ).fetchone()[0]
        request = json.loads(row["request_json"])
        return {
            "job_id": row["job_id"],
            "state": row["status"],
            "stage": row["stage"],
            "position": position,
            "scenario": request.get("scenario"),
            "site": request.get("site"),
            "period": request.get("period"),
            "task_kind": row["task_kind"],
            "account_route": row["account_route"],
            "result_path": row["result_path"],
            "row_count": row["row_count"],
            "export": _loads(row["export_json"]),
            "error": _loads(row["error_json"]),
            "assignment_generation": row["assignment_generation"],
            "failover_count": row["failover_count"],
            "created_at": row["created_at"],
            "started_at": row["started_at"],
            "finished_at": row["finished_at"],
            "progress_at": row["progress_at"],
        }

    def get_task_context(self, job_id) -> dict:
        row = self._row(self._conn, job_id)
        return {
            "credential_scope": row["credential_scope"],
            "expected_user_email": row["expected_user_email"],
            "runtime_auth_required": bool(row["runtime_auth_required"]),
            "session_id": None,
            "jwt": None,
        }

    def get_request(self, job_id):
        from harbex.mirabond.domain.models import MirabondScenarioRequest

        return MirabondScenarioRequest.from_dict(json.loads(self._row(self._conn, job_id)["request_json"]))

    def get_mcp_run(self, job_id) -> dict:
        row = self._conn.execute("SELECT * FROM mirabond_mcp_runs WHERE job_id = ?", (str(job_id),)).fetchone()
        if row is None:
            raise ValueError(f"米拉邦 MCP 调用记录不存在：{job_id}")
        return {"job_id": row["job_id"], "user_email": row["user_email"], "status": row["status"],
                "source_job_id": row["source_job_id"], "export": _loads(row["export_json"]),
                "error": _loads(row["error_json"])}

    def get_task_account_binding(self, job_id) -> dict:
        row = self._row(self._conn, job_id)
        return {"assigned_account": row["assigned_account"], "assigned_account_key": row["assigned_account_key"],
                "requested_account_id": row["requested_account_id"],
                "requested_account_key": row["requested_account_key"], "account_route": row["account_route"]}

    def list_tasks(self, state=None, limit=100) -> list:
        sql, args = "SELECT job_id FROM mirabond_task_queue", []
        if state is not None:
            sql, args = sql + " WHERE status = ?", [state]
        rows = self._conn.execute(sql + " ORDER BY seq LIMIT ?", (*args, int(limit))).fetchall()
        return [self.get_status(r["job_id"]) for r in rows]

    def list_queued_shared_pool_job_ids(self) -> list:
        """Queued jobs that need the shared pool's accounts: generic jobs and
        listing-analysis jobs (which run on the pool's default account)."""
        rows = self._conn.execute(
            "SELECT job_id FROM mirabond_task_queue WHERE status = 'queued' AND task_kind IN (?, ?)"
            " AND account_route = ? ORDER BY seq LIMIT 1000",
            (TASK_KIND_GENERIC, TASK_KIND_LISTING, ACCOUNT_ROUTE_SHARED_POOL),
        ).fetchall()
        return [r["job_id"] for r in rows]

    def running_account_keys(self, queue_scope) -> set:
        rows = self._conn.execute(
            "SELECT DISTINCT assigned_account_key FROM mirabond_task_queue"
            " WHERE status = 'running' AND queue_scope = ? AND assigned_account_key IS NOT NULL",
            (queue_scope,),
        ).fetchall()
        return {r[0] for r in rows}

    def generations(self, job_id) -> list:
        """The attempts of a job, oldest first (for tests and the monitor)."""
        rows = self._conn.execute(
            "SELECT * FROM mirabond_task_generations WHERE job_id = ? ORDER BY assignment_generation",
            (str(job_id),),
        ).fetchall()
        return [dict(r) for r in rows]

    # ---- claims
    def _account_busy(self, conn, account_key, except_job=None) -> bool:
        row = conn.execute(
            "SELECT 1 FROM mirabond_task_queue WHERE status = 'running' AND assigned_account_key = ?"
            " AND job_id IS NOT ? LIMIT 1",
            (account_key, except_job),
        ).fetchone()
        return row is not None

    def _claim(self, where, args, account_key, assigned_account, worker_key, execution_owner, lease_seconds,
               check_busy=True):
        with self._tx() as conn:
            if check_busy and account_key and self._account_busy(conn, account_key):
                return None
            row = conn.execute(
                "SELECT * FROM mirabond_task_queue WHERE status = 'queued' AND " + where + " ORDER BY seq LIMIT 1",
                args,
            ).fetchone()
            if row is None:
                return None
            generation = int(row["assignment_generation"]) + 1
            now = time.time()
            conn.execute(
                "UPDATE mirabond_task_queue SET status = 'running', stage = 'claimed', assigned_account = ?,"
                " assigned_account_key = ?, worker_key = ?, execution_owner = ?, assignment_generation = ?,"
                " lease_expires_at = ?, started_at = ? WHERE job_id = ?",
                (assigned_account, account_key, worker_key, execution_owner, generation,
                 now + float(lease_seconds), _iso(now), row["job_id"]),
            )
            self._start_generation(conn, row["job_id"], generation, account_key, assigned_account,
                                   execution_owner, worker_key)
            return self._claim_row(self._row(conn, row["job_id"]))

    def claim_next_generic_for_account(self, queue_scope, account_key, assigned_account, worker_key,
                                       execution_owner, lease_seconds):
        return self._claim("queue_scope = ? AND task_kind = ? AND account_route = ?",
                           (queue_scope, TASK_KIND_GENERIC, ACCOUNT_ROUTE_SHARED_POOL), account_key,
                           assigned_account, worker_key, execution_owner, lease_seconds)

    def claim_next(self, queue_scope, worker_key, assigned_account, account_key, execution_owner, lease_seconds):
        return self._claim("queue_scope = ? AND task_kind = ?", (queue_scope, TASK_KIND_GENERIC), account_key,
                           assigned_account, worker_key, execution_owner, lease_seconds)

    def claim_next_listing_analysis(self, queue_scope, worker_key, assigned_account, account_key, execution_owner,
                                    lease_seconds):
        return self._claim("queue_scope = ? AND task_kind = ?", (queue_scope, TASK_KIND_LISTING), account_key,
                           assigned_account, worker_key, execution_owner, lease_seconds, check_busy=False)

    def next_user_binding_candidate(self, queue_scope):
        rows = self._conn.execute(
            "SELECT * FROM mirabond_task_queue WHERE status = 'queued' AND queue_scope = ? AND task_kind = ?"
            " ORDER BY seq", (queue_scope, TASK_KIND_USER_BINDING),
        ).fetchall()
        for row in rows:
            key = row["requested_account_key"]
            if key and self._account_busy(self._conn, key):
                continue
            return {"job_id": row["job_id"], "expected_user_email": row["expected_user_email"],
                    "requested_account_id": row["requested_account_id"],
                    "requested_account_key": row["requested_account_key"]}
        return None

    def claim_user_binding_task(self, job_id, account_id, account_key, assigned_account, worker_key,
                                execution_owner, lease_seconds):
        return self._claim("job_id = ?", (str(job_id),), account_key, assigned_account, worker_key,
                           execution_owner, lease_seconds)

    def fail_queued_user_binding_task(self, job_id, reason):
        self.fail_queued_task(job_id=job_id, error_payload={"code": "MIRABOND_DEDICATED_ACCOUNT_UNAVAILABLE",
                                                            "type": "MirabondDedicatedAccountUnavailableError",
                                                            "message": str(reason)})

    # ---- running attempts
    _CURRENT = " WHERE job_id = ? AND status = 'running' AND assigned_account_key IS ? AND assignment_generation = ?"

    def finish_task_and_mcp_run_if_current(self, job_id, account_key, assignment_generation, result_path, row_count,
                                           export_payload=None, mcp_export_payload=None) -> bool:
        with self._tx() as conn:
            cur = conn.execute(
                "UPDATE mirabond_task_queue SET status = 'succeeded', stage = 'succeeded', result_path = ?,"
                " row_count = ?, export_json = ?, finished_at = ?, lease_expires_at = NULL" + self._CURRENT,
                (None if result_path is None else str(result_path), row_count, _dumps(export_payload), _iso(),
                 str(job_id), account_key or None, int(assignment_generation)),
            )
            if cur.rowcount != 1:
                return False
            self._end_generation(conn, str(job_id), int(assignment_generation), "succeeded")
            conn.execute(
                "UPDATE mirabond_mcp_runs SET status = 'succeeded', export_json = ?, updated_at = ? WHERE job_id = ?",
                (_dumps(mcp_export_payload), _iso(), str(job_id)),
            )
            return True

    def fail_task_and_mcp_run_if_current(self, job_id, account_key, assignment_generation, error_payload,
                                         update_mcp_run=False) -> bool:
        with self._tx() as conn:
            cur = conn.execute(
                "UPDATE mirabond_task_queue SET status = 'failed', stage = 'failed', error_json = ?,"
                " last_error_code = ?, finished_at = ?, lease_expires_at = NULL" + self._CURRENT,
                (_dumps(error_payload), (error_payload or {}).get("code"), _iso(), str(job_id), account_key or None,
                 int(assignment_generation)),
            )
            if cur.rowcount != 1:
                return False
            self._end_generation(conn, str(job_id), int(assignment_generation), "failed")
            if update_mcp_run:
                conn.execute("UPDATE mirabond_mcp_runs SET status = 'failed', error_json = ?, updated_at = ?"
                             " WHERE job_id = ?", (_dumps(error_payload), _iso(), str(job_id)))
            return True

    def update_task_progress(self, job_id, account_key, assignment_generation, execution_owner, stage,
                             metadata=None) -> bool:
        with self._tx() as conn:
            cur = conn.execute(
                "UPDATE mirabond_task_queue SET stage = ?, progress_at = ?, progress_metadata_json = ?"
                + self._CURRENT + " AND execution_owner = ?",
                (str(stage), _iso(), _dumps(metadata), str(job_id), account_key or None,
                 int(assignment_generation), execution_owner),
            )
            return cur.rowcount == 1

    def get_listing_analysis_task_id(self, job_id):
        return self._row(self._conn, job_id)["listing_task_id"]

    def save_listing_analysis_task_id(self, job_id, task_id, execution_owner, assignment_generation) -> bool:
        with self._tx() as conn:
            cur = conn.execute(
                "UPDATE mirabond_task_queue SET listing_task_id = ? WHERE job_id = ? AND status = 'running'"
                " AND execution_owner = ? AND assignment_generation = ?",
                (task_id, str(job_id), execution_owner, int(assignment_generation)),
            )
            return cur.rowcount == 1

    def reassign_task_for_failover(self, job_id, current_account_key, current_generation, replacement_account_key,
                                   replacement_account, worker_key, error_code=None, retry_reason=None) -> dict:
        with self._tx() as conn:
            row = conn.execute("SELECT * FROM mirabond_task_queue" + self._CURRENT,
                               (str(job_id), current_account_key or None, int(current_generation))).fetchone()
            if row is None:
                return {"outcome": "stale_attempt", "status": None}
            if self._account_busy(conn, replacement_account_key, except_job=str(job_id)):
                return {"outcome": "replacement_busy", "status": None}
            generation = int(row["assignment_generation"]) + 1
            self._end_generation(conn, str(job_id), int(current_generation), "reassigned")
            conn.execute(
                "UPDATE mirabond_task_queue SET assigned_account = ?, assigned_account_key = ?, worker_key = ?,"
                " assignment_generation = ?, failover_count = failover_count + 1, last_error_code = ?,"
                " stage = ?, lease_expires_at = ? WHERE job_id = ?",
                (replacement_account, replacement_account_key, worker_key, generation, error_code,
                 str(retry_reason or "failover"), time.time() + max(1.0, (row["lease_expires_at"] or 0) - time.time()),
                 str(job_id)),
            )
            self._start_generation(conn, str(job_id), generation, replacement_account_key, replacement_account,
                                   row["execution_owner"], worker_key)
            return {"outcome": "reassigned", "status": self._claim_row(self._row(conn, job_id))}

    # ---- leases
    def renew_active_execution_leases(self, execution_owner, attempts, lease_seconds) -> int:
        renewed = 0
        with self._tx() as conn:
            until = time.time() + float(lease_seconds)
            for attempt in attempts:
                cur = conn.execute(
                    "UPDATE mirabond_task_queue SET lease_expires_at = ?" + self._CURRENT + " AND execution_owner = ?",
                    (until, str(attempt["job_id"]), attempt.get("account_key") or None,
                     int(attempt["assignment_generation"]), execution_owner),
                )
                renewed += cur.rowcount
        return renewed

    def _requeue(self, conn, rows, outcome):
        """Queues interrupted running jobs again; the MCP run of each says
        queued again too, in the same transaction, until a new claim runs it."""
        for row in rows:
            self._end_generation(conn, row["job_id"], int(row["assignment_generation"]), outcome)
            conn.execute(
                "UPDATE mirabond_task_queue SET status = 'queued', stage = 'queued', assigned_account = NULL,"
                " assigned_account_key = NULL, worker_key = NULL, execution_owner = NULL, lease_expires_at = NULL"
                " WHERE job_id = ?", (row["job_id"],),
            )
            conn.execute("UPDATE mirabond_mcp_runs SET status = 'queued', updated_at = ?"
                         " WHERE job_id = ? AND status = 'running'", (_iso(), row["job_id"]))
        return len(rows)

    def recover_expired_running_tasks(self) -> int:
        with self._tx() as conn:
            rows = conn.execute("SELECT job_id, assignment_generation FROM mirabond_task_queue"
                                " WHERE status = 'running' AND lease_expires_at < ?", (time.time(),)).fetchall()
            return self._requeue(conn, rows, "expired")

    def release_running_tasks(self, execution_owner) -> int:
        with self._tx() as conn:
            rows = conn.execute("SELECT job_id, assignment_generation FROM mirabond_task_queue"
                                " WHERE status = 'running' AND execution_owner = ?", (execution_owner,)).fetchall()
            return self._requeue(conn, rows, "released")

    # ---- failing queued jobs and MCP runs
    def fail_queued_task(self, job_id, error_payload) -> bool:
        with self._tx() as conn:
            cur = conn.execute(
                "UPDATE mirabond_task_queue SET status = 'failed', stage = 'failed', error_json = ?,"
                " last_error_code = ?, finished_at = ? WHERE job_id = ? AND status = 'queued'",
                (_dumps(error_payload), (error_payload or {}).get("code"), _iso(), str(job_id)),
            )
            return cur.rowcount == 1

    def fail_task(self, job_id, error_payload) -> bool:
        with self._tx() as conn:
            cur = conn.execute(
                "UPDATE mirabond_task_queue SET status = 'failed', stage = 'failed', error_json = ?,"
                " last_error_code = ?, finished_at = ?, lease_expires_at = NULL WHERE job_id = ?"
                " AND status IN ('queued', 'running')",
                (_dumps(error_payload), (error_payload or {}).get("code"), _iso(), str(job_id)),
            )
            return cur.rowcount == 1

    def mark_mcp_run_running(self, job_id) -> None:
        with self._tx() as conn:
            conn.execute("UPDATE mirabond_mcp_runs SET status = 'running', updated_at = ? WHERE job_id = ?",
                         (_iso(), str(job_id)))

    def finish_mcp_run_failed(self, job_id, error_payload) -> None:
        with self._tx() as conn:
            conn.execute("UPDATE mirabond_mcp_runs SET status = 'failed', error_json = ?, updated_at = ?"
                         " WHERE job_id = ?", (_dumps(error_payload), _iso(), str(job_id)))

    # ---- the runtime record
    def publish_runtime_heartbeat(self, execution_owner, lifecycle_state, generic_workers_alive,
                                  listing_worker_alive, generic_available_capacity, listing_available_capacity,
                                  available_capacity, standby_capacity, last_claim_at, last_progress_at) -> None:
        record = {
            "lifecycle_state": lifecycle_state,
            "generic_workers_alive": generic_workers_alive,
            "listing_worker_alive": listing_worker_alive,
            "generic_available_capacity": generic_available_capacity,
            "listing_available_capacity": listing_available_capacity,
            "available_capacity": available_capacity,
            "standby_capacity": standby_capacity,
            "last_claim_at": last_claim_at,
            "last_progress_at": last_progress_at,
        }
        with self._tx() as conn:
            conn.execute(
                "INSERT OR REPLACE INTO mirabond_scheduler_runtime (execution_owner, lifecycle_state, record_json,"
                " heartbeat_at) VALUES (?, ?, ?, ?)",
                (execution_owner, lifecycle_state, json.dumps(record, ensure_ascii=False), _iso()),
            )

    def get_runtime_heartbeat(self, execution_owner) -> dict:
        row = self._conn.execute("SELECT * FROM mirabond_scheduler_runtime WHERE execution_owner = ?",
                                 (execution_owner,)).fetchone()
        if row is None:
            raise ValueError("调度器运行态不存在")
        record = {"execution_owner": row["execution_owner"]}
        record.update(json.loads(row["record_json"]))
        record["lifecycle_state"] = row["lifecycle_state"]
        record["heartbeat_at"] = row["heartbeat_at"]
        return record

    def mark_runtime_stopped(self, execution_owner) -> None:
        with self._tx() as conn:
            conn.execute("UPDATE mirabond_scheduler_runtime SET lifecycle_state = 'stopped' WHERE execution_owner = ?",
                         (execution_owner,))

    # ---- account events and quarantine
    def record_account_event(self, event_type, account_key=None, account_name=None, masked_username=None,
                             job_id=None, error_code=None, next_action=None, detail=None) -> None:
        with self._tx() as conn:
            conn.execute(
                "INSERT INTO mirabond_account_events (created_at, event_type, account_key, account_name,"
                " masked_username, job_id, error_code, next_action, detail_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                (_iso(), event_type, account_key, account_name, masked_username, job_id, error_code, next_action,
                 _dumps(detail)),
            )

    def account_events(self) -> list:
        return [dict(r) for r in self._conn.execute("SELECT * FROM mirabond_account_events ORDER BY id")]

    def quarantine_account(self, account_key, seconds) -> None:
        with self._tx() as conn:
            conn.execute("INSERT OR REPLACE INTO mirabond_account_quarantine (account_key, expires_at) VALUES (?, ?)",
                         (account_key, _iso(time.time() + float(seconds))))

    def is_account_quarantined(self, account_key) -> bool:
        row = self._conn.execute("SELECT expires_at FROM mirabond_account_quarantine WHERE account_key = ?",
                                 (account_key,)).fetchone()
        return row is not None and row["expires_at"] > _iso()
