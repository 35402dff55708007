"""harbex.collector_monitor.storage.pallardy over real SQLite files written
by the quota store, the task-queue store and the binding store, and over a
real MariaDB server."""
import asyncio
import datetime as dt
import hashlib
import logging
import sqlite3

import pytest

from fixtures.mariadb import MariaDB
from harbex.collector_monitor.storage import pallardy as p
from harbex.mcp import quota as q
from harbex.mirabond.services.account_bindings import MirabondAccountBindingStore, mirabond_account_key
from harbex.mirabond.services.task_queue_store import MirabondTaskQueueStore
from harbex.shared.collection_storage.config import MySqlSettings

UTC = dt.timezone.utc
NOW = dt.datetime(2026, 1, 5, 4, 0, tzinfo=UTC)  # 12:00 in Beijing, day 20260105
UNAVAILABLE = {"ready": False, "error": {"code": "account_source_unavailable", "message": "Mirabond 账号监控数据源不可用"}}


def repo(tmp_path, **kw):
    kw.setdefault("clock", lambda: NOW)
    return p.AccountMonitorRepository(queue_db_path=tmp_path / "queue.sqlite3",
                                      binding_db_path=str(tmp_path / "bindings.sqlite3"),
                                      quota_db_path=tmp_path / "quota.sqlite3", **kw)


# ------------------------------------------------------------ masks, values


@pytest.mark.parametrize("fn, value, expected", [
    (p._mask_email, " alice@example.com ", "a***@example.com"),
    (p._mask_email, "@example.com", "****@example.com"),
    (p._mask_email, "bob", "b***b"),
    (p._mask_text, " ab ", "**"),
    (p._mask_text, "", ""),
    (p._mask_text, "seller", "s***r"),
    (p._mask_username, "x@y.z", "x***@y.z"),
    (p._mask_username, "登录名字", "登***字"),
    (p._public_account_name, "Shop @ home", "S***@ home"),
    (p._public_account_name, " Shop ", " Shop "),
])
def test_masks(fn, value, expected):
    assert fn(value) == expected


DIGEST = "0123456789abcdef" * 4


@pytest.mark.parametrize("args, expected", [
    (("email", "a@x.y", "h"), "a***@x.y"),
    (("email", "", "h"), ""),
    (("api_key", "sha256:" + DIGEST, ""), "api_key:012345...cdef"),
    (("api_key", "sha256:", ""), "api_key:unknown"),
    (("api_key", "abc", ""), "api_key:abc...abc"),
    (("unknown", "", "  " + DIGEST + " "), "unknown:01234567..."),
    (("unknown", "", "  "), "unknown:unknown"),
])
def test_mask_quota_identity(args, expected):
    assert p._mask_quota_identity(*args) == expected


def test_account_key_matches_the_stores():
    assert p._mirabond_account_key(" Shop ", "Login") == mirabond_account_key("shop", "login")
    assert p._mirabond_account_key("Straße", "x") == hashlib.sha256("mirabond:strasse:x".encode()).hexdigest()


NOW_2025 = dt.datetime(2025, 6, 1, tzinfo=UTC)


@pytest.mark.parametrize("value, expected", [
    ("2030-01-01T00:00:00", True),
    ("2030-01-01T08:00:00+08:00", True),
    ("2030-01-01", True),
    ("2030-01-01 00:00:00.123", True),
    ("2030-01-01T00:00:00.1234", False),
    ("2030-01-01T00:00:00Z", False),
    ("2030-01-01T00:00:00+0800", False),
    ("2025-06-01T08:00:00+08:00", False),  # equal to now
    ("2025-06-01T00:00:00.000001", True),
    ("2030-02-30T00:00:00", False),
    ("", False),
    ("soon", False),
])
def test_is_future(value, expected):
    assert p._is_future(value, NOW_2025) is expected


@pytest.mark.parametrize("value, expected", [
    (None, None),
    (dt.datetime(2026, 1, 5, 8, 0), "2026-01-05T08:00:00+00:00"),
    (dt.datetime(2026, 1, 5, 16, 0, tzinfo=dt.timezone(dt.timedelta(hours=8))), "2026-01-05T08:00:00+00:00"),
    ("2026-01-05 08:00:00.250000", "2026-01-05T08:00:00.250000+00:00"),
    ("2026-01-05T08:00:00-01:30", "2026-01-05T09:30:00+00:00"),
    ("yesterday", None),
])
def test_mysql_utc_iso(value, expected):
    assert p._mysql_utc_iso(value) == expected


@pytest.mark.parametrize("value, expected", [
    (None, None), (7, 7), (-3, 0), (2.9, 2), ("12", 12), ("1.5", None), ("x", None), (float("inf"), None),
])
def test_optional_non_negative_int(value, expected):
    assert p._optional_non_negative_int(value) == expected


@pytest.mark.parametrize("success, failure, quarantined, expected", [
    (None, None, False, "unknown"),
    ({"at": "2026-01-02"}, None, False, "healthy"),
    (None, {"at": "2026-01-01"}, False, "unhealthy"),
    ({"at": "2026-01-02"}, {"at": "2026-01-02"}, False, "healthy"),
    ({"at": "2026-01-02"}, {"at": "2026-01-03"}, False, "unhealthy"),
    ({"at": "2026-01-02"}, {}, False, "healthy"),
    ({"at": "2026-01-03"}, {"at": "2026-01-02"}, True, "unhealthy"),
])
def test_account_health(success, failure, quarantined, expected):
    assert p._account_health(last_success=success, last_failure=failure, quarantined=quarantined) == expected


def test_constants_and_constructor(tmp_path, monkeypatch):
    assert (p._MAX_ROWS, p._MAX_BOUND_USERS_PER_ACCOUNT, p._MAX_ACTIVE_TASKS_PER_ACCOUNT) == (500, 20, 20)
    assert p._SERVICE_LABELS == {"external_pnd": "Quorlane"}
    assert str(p._SHANGHAI_TZ) == "Asia/Shanghai"
    r = p.AccountMonitorRepository(queue_db_path="q", binding_db_path=tmp_path / "b", quota_db_path="c")
    assert r.queue_db_path == r.queue_db_path.__class__("q") and r.binding_db_path == tmp_path / "b"
    assert r.mysql_connection_factory is p._connect_mysql
    assert isinstance(r.telemetry_mysql, MySqlSettings) and not r.telemetry_mysql.configured
    now = r.clock()
    assert now.utcoffset() == dt.timedelta(0) and abs((dt.datetime.now(UTC) - now).total_seconds()) < 5
    with pytest.raises(TypeError):
        p.AccountMonitorRepository("q", "b", "c")


@pytest.mark.parametrize("limit", [0, 501, 1.5, True, "5"])
def test_bad_limits_raise_before_any_read(tmp_path, limit):
    settings = MySqlSettings(host="db.example", user="u", database="d")
    calls = []
    r = repo(tmp_path, clock=lambda: calls.append("clock"), telemetry_mysql=settings,
             mysql_connection_factory=lambda s: calls.append("connect"))
    for op in (lambda: r.accounts(limit=limit), lambda: r.usage_today(limit), lambda: r.feature_usage_today(limit)):
        with pytest.raises(ValueError, match="^limit must be between 1 and 500$"):
            op()
    assert calls == []


# ------------------------------------------------------------ SQLite sources


def test_read_connection_and_schema_check(tmp_path):
    path = tmp_path / "x.sqlite3"
    sqlite3.connect(path).execute("CREATE TABLE t (a TEXT)")
    with p.AccountMonitorRepository._read_connection(path) as conn:
        p.AccountMonitorRepository._validate_schema(conn, {"t": {"a"}})
        with pytest.raises(ValueError) as raised:
            p.AccountMonitorRepository._validate_schema(conn, {"t": {"a", "secret_column"}, "missing": {"b"}})
        assert str(raised.value) == "source schema unavailable" and raised.value.args == ("source schema unavailable",)
        with pytest.raises(sqlite3.OperationalError):  # read-only
            conn.execute("INSERT INTO t VALUES ('x')")
    with pytest.raises(sqlite3.ProgrammingError):
        conn.execute("SELECT 1")  # closed with the block
    with pytest.raises(sqlite3.Error):
        with p.AccountMonitorRepository._read_connection(tmp_path / "absent.sqlite3"):
            pass


def bindings_store(tmp_path):
    return MirabondAccountBindingStore(tmp_path / "bindings.sqlite3")


def queue_store(tmp_path):
    return MirabondTaskQueueStore(tmp_path / "queue.sqlite3")


def add_task(store, job_id, status, account, key, started=None, finished=None, code=None):
    store._conn.execute(
        "INSERT INTO mirabond_task_queue (job_id, seq, queue_scope, task_kind, account_route, status, request_json,"
        " root_dir, assigned_account, assigned_account_key, started_at, finished_at, last_error_code)"
        " VALUES (?, 0, 's', 'generic', 'shared_pool', ?, '{}', '/', ?, ?, ?, ?, ?)",
        (job_id, status, account, key, started, finished, code))


def add_event(store, at, event_type, key, name=None, user=None, job_id=None, code=None):
    store._conn.execute(
        "INSERT INTO mirabond_account_events (created_at, event_type, account_key, account_name, masked_username,"
        " job_id, error_code) VALUES (?, ?, ?, ?, ?, ?, ?)", (at, event_type, key, name, user, job_id, code))


def test_accounts_merge_bindings_and_execution_state(tmp_path):
    b = bindings_store(tmp_path)
    for i in range(25):
        b.bind(f"User{i:02d}@corp.example", "acc-1", "Zeta Shop", "zeta-login")
    b.bind("solo@corp.example", "acc-2", "alpha@shops.example", "al")
    # Same label and login up to case and blanks: one account, the later row's.
    b.bind("first@corp.example", "acc-3", "Beta", "beta-login")
    b.bind("second@corp.example", "acc-4", " BETA ", "Beta-Login")
    zeta = mirabond_account_key("Zeta Shop", "zeta-login")
    beta = mirabond_account_key("Beta", "beta-login")

    qs = queue_store(tmp_path)
    for i in range(25):
        add_task(qs, f"run-{i:02d}", "running", "Zeta Shop", zeta, started=f"2026-01-05T01:{i:02d}:00+00:00")
    add_task(qs, "ok-1", "succeeded", "Zeta Shop", zeta, started="x", finished="2026-01-04T10:00:00+00:00")
    add_task(qs, "ok-2", "succeeded", "Zeta Shop", zeta, finished="2026-01-04T09:00:00+00:00")
    add_task(qs, "bad-1", "failed", "Zeta Shop", zeta, finished="2026-01-04T10:00:00+00:00")
    # Beta: a failed login newer than its task failure; quarantined until later today.
    add_task(qs, "bad-2", "failed", "", beta, finished="2026-01-03T00:00:00+00:00", code="EXPORT_FAILED")
    add_task(qs, "ok-3", "succeeded", "", beta, finished="2026-01-04T00:00:00+00:00")
    add_event(qs, "2026-01-04T12:00:00+00:00", "login_failed", beta, job_id="", code=None)
    qs._conn.execute("INSERT INTO mirabond_account_quarantine VALUES (?, ?)", (beta, "2026-01-05T05:00:00+00:00"))
    # Known only from the queue database: a name from its events, an expired quarantine.
    ghost = "f" * 64
    add_event(qs, "2026-01-05T03:00:00+00:00", "session_ready", ghost, name="Ghost", user="gh***")
    add_event(qs, "2026-01-05T02:00:00+00:00", "login_failed", ghost, name="Old Ghost", user="", job_id="j-9",
              code="AUTH")
    qs._conn.execute("INSERT INTO mirabond_account_quarantine VALUES (?, ?)", (ghost, "2026-01-05T03:59:59+00:00"))
    nameless = "e" * 64
    add_task(qs, "ok-4", "succeeded", None, nameless, finished="2026-01-01T00:00:00+00:00")

    result = repo(tmp_path).accounts()
    assert result["source"] == {"ready": True, "error": None}
    by_name = {a["name"]: a for a in result["accounts"]}
    assert [a["name"] for a in result["accounts"]] == ["a***@shops.example", "Beta", "Ghost", "Zeta Shop", "未命名账号"]

    z = by_name["Zeta Shop"]
    assert list(z) == ["identity", "name", "username", "bound_users", "health", "active_task_count",
                       "active_tasks", "last_success", "last_failure"]
    assert z["identity"] == zeta[:12] and z["username"] == "z***n"
    assert z["bound_users"] == ["u***@corp.example"] * 20
    assert z["active_task_count"] == 25 and z["active_tasks"] == [f"run-{i:02d}" for i in range(24, 4, -1)]
    assert z["last_success"] == {"at": "2026-01-04T10:00:00+00:00", "job_id": "ok-1"}
    assert z["last_failure"] == {"at": "2026-01-04T10:00:00+00:00", "job_id": "bad-1", "code": "TASK_FAILED"}
    assert z["health"] == "healthy"  # equal times

    # " BETA " sorts before "Beta": the later row, "Beta", stands in the first one's place.
    beta_row = by_name["Beta"]
    assert (beta_row["bound_users"], beta_row["username"]) == (["f***@corp.example"], "b***n")
    assert beta_row["last_failure"] == {"at": "2026-01-04T12:00:00+00:00", "job_id": None, "code": "ACCOUNT_FAILED"}
    assert beta_row["health"] == "unhealthy"

    g = by_name["Ghost"]
    assert (g["identity"], g["username"], g["bound_users"]) == ("f" * 12, "g****", [])
    assert g["last_failure"] == {"at": "2026-01-05T02:00:00+00:00", "job_id": "j-9", "code": "AUTH"}
    assert g["health"] == "unhealthy" and g["last_success"] is None

    n = by_name["未命名账号"]
    assert (n["username"], n["health"], n["active_task_count"], n["active_tasks"]) == ("—", "healthy", 0, [])
    a = by_name["a***@shops.example"]
    assert (a["health"], a["bound_users"], a["username"], a["last_success"]) == ("unknown", ["s***@corp.example"],
                                                                                 "**", None)


QUEUE_TABLES = """
CREATE TABLE mirabond_task_queue (job_id TEXT, status TEXT, assigned_account TEXT, assigned_account_key TEXT,
  started_at TEXT, finished_at TEXT, last_error_code TEXT);
CREATE TABLE mirabond_account_quarantine (account_key TEXT, expires_at TEXT);
"""


@pytest.mark.parametrize("events", [
    "CREATE TABLE mirabond_account_events (created_at TEXT, event_type TEXT, account_key TEXT, account_name TEXT,"
    " masked_username TEXT, job_id TEXT, error_code TEXT)",
    # A column of its own under the rowid's name; the order written still counts.
    "CREATE TABLE mirabond_account_events (rowid TEXT, created_at TEXT, event_type TEXT, account_key TEXT,"
    " account_name TEXT, masked_username TEXT, job_id TEXT, error_code TEXT)",
    "CREATE TABLE mirabond_account_events (created_at TEXT, event_type TEXT, account_key TEXT, account_name TEXT,"
    " masked_username TEXT, job_id TEXT, error_code TEXT, PRIMARY KEY (account_key, event_type)) WITHOUT ROWID",
], ids=["no id", "a rowid column", "without rowid"])
def test_events_without_an_id_column(tmp_path, events):
    bindings_store(tmp_path)._connect().close()
    conn = sqlite3.connect(tmp_path / "queue.sqlite3")
    conn.executescript(QUEUE_TABLES + events)
    columns = "created_at, event_type, account_key, account_name, masked_username, job_id, error_code"
    at = "2026-01-05T03:00:00+00:00"
    # Written in this order at the same instant: the session event is the newer one.
    conn.execute(f"INSERT INTO mirabond_account_events ({columns}) VALUES (?, 'login_failed', ?, 'Old', "
                 "'old@shop.example', 'j-1', 'AUTH')", (at, "a" * 64))
    conn.execute(f"INSERT INTO mirabond_account_events ({columns}) VALUES (?, 'session_ready', ?, 'Shop', "
                 "'seller@shop.example', '', '')", (at, "a" * 64))
    conn.commit()
    result = repo(tmp_path).accounts()
    assert result["source"] == {"ready": True, "error": None}
    [account] = result["accounts"]
    assert account["last_failure"] == {"at": at, "job_id": "j-1", "code": "AUTH"}
    if "WITHOUT ROWID" in events:
        # No order of writing to go by: either event's name, always masked.
        assert (account["name"], account["username"]) in [("Shop", "s***@shop.example"), ("Old", "o***@shop.example")]
    else:
        assert (account["name"], account["username"]) == ("Shop", "s***@shop.example")


def test_a_summary_holds_copies_of_the_lists_it_shows(tmp_path):
    users, tasks = ["u***@x.y"], ["job-1"]

    class Repo(p.AccountMonitorRepository):
        def _read_bindings(self, *, limit):
            return {"a" * 64: {"name": "Shop", "username": "l***n", "bound_users": users}}

        def _read_execution_state(self, *, preferred_keys, limit):
            return {"a" * 64: {"active_task_count": 1, "active_tasks": tasks}}

    [summary] = Repo(queue_db_path="q", binding_db_path="b", quota_db_path="c").accounts()["accounts"]
    summary["bound_users"].append("x")
    summary["active_tasks"].clear()
    assert (users, tasks) == (["u***@x.y"], ["job-1"])


def test_quarantine_in_force_outweighs_a_newer_success(tmp_path):
    b = bindings_store(tmp_path)
    b.bind("u@x.y", "acc", "Shop", "login")
    key = mirabond_account_key("Shop", "login")
    qs = queue_store(tmp_path)
    add_task(qs, "ok", "succeeded", "Shop", key, finished="2026-01-04T00:00:00+00:00")
    qs._conn.execute("INSERT INTO mirabond_account_quarantine VALUES (?, ?)", (key, "2026-01-05T04:00:01+00:00"))
    assert repo(tmp_path).accounts()["accounts"][0]["health"] == "unhealthy"
    later = repo(tmp_path, clock=lambda: NOW + dt.timedelta(seconds=2))
    assert later.accounts()["accounts"][0]["health"] == "healthy"


def test_limit_keeps_the_first_dedicated_accounts(tmp_path):
    b = bindings_store(tmp_path)
    for name in ("delta", "Alpha", "charlie", "bravo"):
        b.bind(f"{name}@x.y", name, name, "login")
    qs = queue_store(tmp_path)
    add_event(qs, "2026-01-05T03:00:00+00:00", "session_ready", "d" * 64, name="Recent")
    assert [a["name"] for a in repo(tmp_path).accounts(limit=2)["accounts"]] == ["Alpha", "bravo"]
    assert [a["name"] for a in repo(tmp_path).accounts(limit=5)["accounts"]] == [
        "Alpha", "bravo", "charlie", "delta", "Recent"]


def test_empty_sources_and_default_limit(tmp_path):
    bindings_store(tmp_path)._connect().close()
    qs = queue_store(tmp_path)
    assert repo(tmp_path).accounts() == {"source": {"ready": True, "error": None}, "accounts": []}
    for i in range(120):
        add_event(qs, f"2026-01-05T00:00:{i % 60:02d}+00:00", "session_ready", f"{i:064x}")
    assert len(repo(tmp_path).accounts()["accounts"]) == 100


@pytest.mark.parametrize("breakage", ["no binding database", "binding column", "queue column", "queue not a db"])
def test_accounts_not_ready(tmp_path, breakage):
    bindings_store(tmp_path).bind("u@x.y", "acc", "Shop", "login")
    queue_store(tmp_path).close()
    if breakage == "no binding database":
        (tmp_path / "bindings.sqlite3").unlink()
    elif breakage == "binding column":
        conn = sqlite3.connect(tmp_path / "bindings.sqlite3")
        conn.execute("ALTER TABLE mirabond_dedicated_accounts DROP COLUMN username")
        conn.commit()
    elif breakage == "queue column":
        conn = sqlite3.connect(tmp_path / "queue.sqlite3")
        conn.execute("ALTER TABLE mirabond_account_quarantine DROP COLUMN expires_at")
        conn.commit()
    else:
        for suffix in ("", "-wal", "-shm"):
            (tmp_path / ("queue.sqlite3" + suffix)).unlink(missing_ok=True)
        (tmp_path / "queue.sqlite3").write_bytes(b"not a database at all, just text" * 10)
    assert repo(tmp_path).accounts() == {"source": UNAVAILABLE, "accounts": []}


def test_other_errors_pass_through(tmp_path):
    bindings_store(tmp_path).bind("u@x.y", "acc", "Shop", "login")
    queue_store(tmp_path).close()
    r = repo(tmp_path, clock=lambda: (_ for _ in ()).throw(KeyError("clock")))
    with pytest.raises(KeyError):
        r.accounts()


# ------------------------------------------------------------ quota use


def quota_db(tmp_path, moments_and_calls):
    store = q.SQLiteQuotaStore(tmp_path / "quota.sqlite3")
    for moment, service, identity, calls, failures in moments_and_calls:
        q._set_clock(wall=lambda: moment.timestamp())
        policy = q.QuotaPolicy(tool_name="t_" + service, service=service, daily_limit=10)
        for _ in range(calls + failures):
            asyncio.run(store.reserve(policy, identity))
        for _ in range(failures):
            asyncio.run(store.refund_failure(policy, identity))
    q._set_clock()
    return sqlite3.connect(tmp_path / "quota.sqlite3", isolation_level=None)


def test_usage_today(tmp_path):
    api = "api_key:sha256:" + DIGEST
    conn = quota_db(tmp_path, [
        (NOW, "xiyou", "email:alice@example.com", 7, 1),
        (NOW, "trovik", "email:alice@example.com", 2, 0),
        (NOW, "alpha", api, 2, 0),
        (NOW, "xiyou", api, 2, 1),
        (NOW - dt.timedelta(days=1), "xiyou", "email:old@example.com", 9, 0),
    ])
    result = repo(tmp_path).usage_today()
    assert (result["day"], result["timezone"], result["source"]) == ("20260105", "Asia/Shanghai",
                                                                     {"ready": True, "error": None})
    assert [(u["service"], u["identity"], u["calls"], u["failures"], u["total"], u["daily_limit"], u["remaining"])
            for u in result["usage"]] == [
        ("xiyou", "a***@example.com", 7, 1, 8, 10, 3),
        ("xiyou", "api_key:012345...cdef", 2, 1, 3, 10, 8),
        ("alpha", "api_key:012345...cdef", 2, 0, 2, 10, 8),
        ("trovik", "a***@example.com", 2, 0, 2, 10, 8),
    ]
    first = result["usage"][0]
    assert list(first) == ["service", "identity", "identity_type", "calls", "failures", "total", "daily_limit",
                           "remaining", "reset_at"]
    assert (first["identity_type"], first["reset_at"]) == ("email", "2026-01-06T00:00:00+08:00")
    assert [u["service"] for u in repo(tmp_path).usage_today(1)["usage"]] == ["xiyou"]

    # Rows the limiter never writes still come out sane.
    conn.execute("UPDATE mcp_quota_daily SET calls = 0, failures = -3, identity_type = '', identity_key = ''"
                 " WHERE service = 'trovik'")
    conn.execute("UPDATE mcp_quota_daily SET limit_count = 5 WHERE calls = 7")
    assert repo(tmp_path).usage_today()["usage"][0]["remaining"] == 0
    odd = repo(tmp_path).usage_today()["usage"][-1]
    assert (odd["identity_type"], odd["identity"], odd["calls"], odd["failures"], odd["total"], odd["remaining"]) \
        == ("unknown", "unknown:" + hashlib.sha256(b"email:alice@example.com").hexdigest()[:8] + "...", 0, 0, 0, 10)


@pytest.mark.parametrize("column, value", [("calls", "lots"), ("failures", "1.5e"), ("limit_count", 9e999)])
def test_usage_today_counts_that_are_no_number_make_the_source_unavailable(tmp_path, column, value):
    conn = quota_db(tmp_path, [(NOW, "xiyou", "email:a@b.c", 1, 0)])
    conn.execute(f"UPDATE mcp_quota_daily SET {column} = ?", (value,))
    result = repo(tmp_path).usage_today()
    assert (result["source"]["error"]["code"], result["usage"]) == ("quota_source_unavailable", [])


def test_usage_today_unavailable_and_day_boundary(tmp_path):
    late = dt.datetime(2026, 1, 5, 16, 30, tzinfo=UTC)
    r = repo(tmp_path, clock=lambda: late)
    expected = {"day": "20260106", "timezone": "Asia/Shanghai",
                "source": {"ready": False, "error": {"code": "quota_source_unavailable",
                                                     "message": "MCP 当日额度数据源不可用"}}, "usage": []}
    assert r.usage_today() == expected
    conn = quota_db(tmp_path, [(late, "xiyou", "email:a@b.c", 1, 0)])
    assert r.usage_today()["usage"][0]["identity"] == "a***@b.c"
    conn.execute("ALTER TABLE mcp_quota_daily DROP COLUMN identity_key")
    assert r.usage_today() == expected


# ------------------------------------------------------------ tool calls (MariaDB)


EVENTS = """
CREATE TABLE mcp_call_events (
  id INT AUTO_INCREMENT PRIMARY KEY, event_type VARCHAR(32), runtime_role VARCHAR(32), user_email VARCHAR(255),
  service VARCHAR(64), operation VARCHAR(64), duration_ms INT, occurred_at DATETIME(6));
INSERT INTO mcp_call_events (event_type, runtime_role, user_email, service, operation, duration_ms, occurred_at)
VALUES
  ('mcp_tool', 'executor', 'alice@example.com', 'external_pnd', 'search', 100, '2026-01-04 16:00:00'),
  ('mcp_tool', 'executor', 'alice@example.com', 'external_pnd', 'search', 201, '2026-01-05 08:00:00'),
  ('mcp_tool', 'executor', 'alice@example.com', 'external_pnd', 'search', 300, '2026-01-05 15:59:59'),
  ('mcp_tool', 'executor', 'alice@example.com', 'external_pnd', 'search', 999, '2026-01-05 16:00:00'),
  ('mcp_tool', 'executor', 'alice@example.com', 'external_pnd', 'search', 999, '2026-01-04 15:59:59'),
  ('mcp_tool', 'gateway_proxy', 'alice@example.com', 'external_pnd', 'search', -50, '2026-01-05 01:00:00'),
  ('mcp_tool', 'other_role', 'alice@example.com', 'external_pnd', 'search', 1, '2026-01-05 01:00:00'),
  ('http', 'executor', 'alice@example.com', 'external_pnd', 'search', 1, '2026-01-05 01:00:00'),
  ('mcp_tool', 'executor', '  ', 'xiyou', 'lookup', NULL, '2026-01-05 02:00:00'),
  ('mcp_tool', 'executor', NULL, NULL, NULL, NULL, '2026-01-05 01:00:00.500000');
"""


@pytest.fixture(scope="module")
def mariadb():
    server = MariaDB.start()
    server.sql(EVENTS, "telemetry")
    server.sql("CREATE DATABASE empty; GRANT SELECT ON empty.* TO 'reader'@'127.0.0.1';")
    yield server
    server.stop()


def test_feature_usage_today_over_tls(mariadb):
    r = p.AccountMonitorRepository(queue_db_path="q", binding_db_path="b", quota_db_path="c", clock=lambda: NOW,
                                   telemetry_mysql=mariadb.settings(ssl_ca=str(mariadb.ca)))
    result = r.feature_usage_today()
    assert (result["day"], result["timezone"], result["source"]) == ("20260105", "Asia/Shanghai",
                                                                     {"ready": True, "error": None})
    rows = result["usage"]
    assert list(rows[0]) == ["identity", "service", "service_label", "operation", "runtime_role", "calls",
                             "avg_duration_ms", "max_duration_ms", "last_called_at"]
    assert [tuple(u.values()) for u in rows] == [
        ("a***@example.com", "external_pnd", "Quorlane", "search", "executor", 3, 200, 300,
         "2026-01-05T15:59:59+00:00"),
        ("(unknown)", "xiyou", "xiyou", "lookup", "executor", 1, None, None, "2026-01-05T02:00:00+00:00"),
        ("(unknown)", "unknown", "unknown", "unknown", "executor", 1, None, None, "2026-01-05T01:00:00.500000+00:00"),
        ("a***@example.com", "external_pnd", "Quorlane", "search", "gateway_proxy", 1, 0, 0,
         "2026-01-05T01:00:00+00:00"),
    ]
    assert [u["runtime_role"] for u in r.feature_usage_today(1)["usage"]] == ["executor"]
    conn = p._connect_mysql(mariadb.settings(ssl_ca=str(mariadb.ca)))
    with conn.cursor() as cur:
        cur.execute("SHOW SESSION STATUS LIKE %s", ["Ssl_cipher"])
        assert cur.fetchall()[0]["Value"]
        cur.execute("SELECT %s AS quoted, %s AS n", ["it's a \\ test", None])
        assert cur.fetchall() == [{"quoted": "it's a \\ test", "n": None}]
    conn.close()


def test_feature_usage_unavailable_cases(mariadb):
    unavailable = p._feature_usage_unavailable("20260105")
    assert unavailable == {"day": "20260105", "timezone": "Asia/Shanghai",
                           "source": {"ready": False, "error": {"code": "telemetry_source_unavailable",
                                                                "message": "MCP 功能调用数据源不可用"}},
                           "usage": []}

    def run(settings, factory=None):
        return p.AccountMonitorRepository(queue_db_path="q", binding_db_path="b", quota_db_path="c",
                                          clock=lambda: NOW, telemetry_mysql=settings,
                                          mysql_connection_factory=factory).feature_usage_today()

    with MariaDB_closed_port() as port:
        assert run(mariadb.settings(port=port)) == unavailable
    assert run(mariadb.settings(ssl_ca=str(mariadb.wrong_ca))) == unavailable
    assert run(mariadb.settings(password="wrong")) == unavailable

    called = []
    assert run(MySqlSettings(), lambda s: called.append(s)) == unavailable and called == []

    def broken(settings):
        raise ConnectionError("no route to db.example?password=hunter2")
    assert run(mariadb.settings(), broken) == unavailable

    class Conn:
        closed = 0

        def __init__(self, inner, fail_close=False):
            self.inner, self.fail_close = inner, fail_close

        def cursor(self):
            return self.inner.cursor()

        def close(self):
            Conn.closed += 1
            self.inner.close()
            if self.fail_close:
                raise OSError("close failed")

    missing_table = mariadb.settings(database="empty")
    assert run(missing_table, lambda s: Conn(p._connect_mysql(s))) == unavailable and Conn.closed == 1
    assert run(mariadb.settings(), lambda s: Conn(p._connect_mysql(s), True))["source"]["ready"] is True
    assert Conn.closed == 2


class MariaDB_closed_port:
    def __enter__(self):
        import socket
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        return self.sock.getsockname()[1]

    def __exit__(self, *exc):
        self.sock.close()


def test_localhost_with_a_port_goes_over_tcp(mariadb):
    # The server's socket is in its own folder, not where the client library
    # looks for one, and the reader may only log in from 127.0.0.1.
    r = p.AccountMonitorRepository(queue_db_path="q", binding_db_path="b", quota_db_path="c", clock=lambda: NOW,
                                   telemetry_mysql=mariadb.settings(host="localhost"))
    result = r.feature_usage_today()
    assert result["source"] == {"ready": True, "error": None} and len(result["usage"]) == 4
    conn = p._connect_mysql(mariadb.settings(host="localhost", ssl_ca=str(mariadb.ca)))
    with conn.cursor() as cur:
        cur.execute("SELECT USER() AS who, @@port AS port")
        assert cur.fetchall() == [{"who": "reader@localhost", "port": mariadb.port}]
    conn.close()


def test_connect_errors_are_scrubbed(mariadb):
    with pytest.raises(p.MySqlError) as raised:
        p._connect_mysql(mariadb.settings(user="nobody", password="s3cret-value"))
    assert "s3cret-value" not in str(raised.value) and "Access denied" in str(raised.value)


@pytest.mark.parametrize("host, ssl_ca, warned", [
    ("db.example", "", True), ("db.example", "/ca.pem", False), ("127.0.0.1", "", False), ("localhost", "", False),
])
def test_unverified_remote_telemetry_is_warned_once(caplog, host, ssl_ca, warned):
    settings = MySqlSettings(host=host, user="u", password="pw", database="d", ssl_ca=ssl_ca)
    with caplog.at_level(logging.WARNING, logger="harbex.collector_monitor.storage.pallardy"):
        r = p.AccountMonitorRepository(queue_db_path="q", binding_db_path="b", quota_db_path="c",
                                       telemetry_mysql=settings, mysql_connection_factory=lambda s: 1 / 0)
        r.feature_usage_today()
        r.feature_usage_today()
    lines = [rec.getMessage() for rec in caplog.records]
    assert len(lines) == (1 if warned else 0)
    assert all("pw" not in line for line in lines)
