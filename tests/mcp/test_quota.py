"""harbex.mcp.quota: records, Beijing day, snapshots, identity, the SQLite
store on real files and the limiter's call flow."""
import asyncio
import dataclasses
import datetime as dt
import hashlib
import inspect
import os
import sqlite3
import subprocess
import sys

import pytest

from harbex.mcp import context
from harbex.mcp import quota as q

UTC = dt.timezone.utc
# 16:00:00 UTC on 5 January 2026 is Beijing midnight.
MIDNIGHT = dt.datetime(2026, 1, 5, 16, 0, tzinfo=UTC)


def run(coro):
    return asyncio.run(coro)


@pytest.fixture(autouse=True)
def clean_module(monkeypatch, tmp_path):
    import harbex.config

    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path / "config")
    monkeypatch.delenv(q.ENV_QUOTA_ENABLED, raising=False)
    monkeypatch.delenv(q.ENV_SQLITE_PATH, raising=False)
    monkeypatch.setattr(q, "_default_limiter", None)
    yield
    q._set_clock()


@pytest.fixture
def store(tmp_path):
    return q.SQLiteQuotaStore(tmp_path / "missing" / "dir" / "quota.sqlite3")


def db(store):
    conn = sqlite3.connect(store.db_path)
    conn.row_factory = sqlite3.Row
    return conn


def daily_rows(store):
    return [dict(r) for r in db(store).execute("SELECT * FROM mcp_quota_daily ORDER BY day, identity_type")]


def at(moment):
    q._set_clock(wall=lambda: moment.timestamp())


def request(email=None, api_key=None):
    return context.mcp_request_ctx.set({"email": email, "api_key": api_key})


POLICY = q.QuotaPolicy(tool_name="ext_veda_get_asin_info", service="xiyou", daily_limit=10)


# ----------------------------------------------------------- records, config


def test_records_constants_and_defaults():
    assert POLICY.timezone == "Asia/Shanghai"
    with pytest.raises(dataclasses.FrozenInstanceError):
        POLICY.daily_limit = 3
    ticket = q.QuotaTicket(policy=POLICY, identity="email:a", snapshot={})
    assert ticket.metered is True and ticket == q.QuotaTicket(POLICY, "email:a", {}, True)
    assert q.QuotaDecision(allowed=True) == q.QuotaDecision(True, None, None, None)
    assert q.QuotaAccessContext(mode="metered").account_key is None
    assert issubclass(q.QuotaUnavailableError, Exception)
    assert q.MIRABOND_ACCESS_TOOLS == frozenset({"mirabond_run", "mirabond_listing_analysis_submit"})
    assert q.VEDA_QUOTA_TOOL_NAMES[0] == "ext_veda_get_asin_info" and len(q.VEDA_QUOTA_TOOL_NAMES) == 4
    assert (q.ENV_QUOTA_ENABLED, q.ENV_SQLITE_PATH) == ("HARBEX_MCP_QUOTA_ENABLED", "HARBEX_MCP_QUOTA_SQLITE_PATH")
    assert str(q.BEIJING_TZ) == "Asia/Shanghai"

    a, b = q.default_quota_policies(), q.default_quota_policies()
    assert a == b and a is not b
    assert [(k, p.service, p.daily_limit) for k, p in a.items()] == [
        ("trovik_run", "trovik", 200),
        ("mirabond_run", "mirabond", 100),
        ("mirabond_listing_analysis_submit", "mirabond", 5),
        ("ext_veda_get_asin_info", "xiyou", 10),
        ("ext_veda_get_asin_traffic", "xiyou", 10),
        ("ext_veda_get_keyword_info", "xiyou", 10),
        ("ext_veda_get_keyword_asin_analysis", "xiyou", 10),
    ]
    a.clear()
    assert len(q.default_quota_policies()) == 7
    assert inspect.iscoroutinefunction(q.QuotaStore.reserve)


@pytest.mark.parametrize(
    "value, enabled",
    [(None, True), ("", True), ("1", True), ("yes", True), ("2", True), ("disabled", True),
     (" OFF ", False), ("False", False), ("NO", False), ("0", False)],
)
def test_master_switch(monkeypatch, value, enabled):
    if value is not None:
        monkeypatch.setenv(q.ENV_QUOTA_ENABLED, value)
    assert q._quota_enabled() is enabled


def test_default_path_and_process_wide_limiter(monkeypatch, tmp_path):
    import harbex.config

    assert q._default_sqlite_path() == tmp_path / "config" / "mcp_quota" / "quota.sqlite3"
    assert not (tmp_path / "config").exists()
    limiter = q.get_quota_limiter()
    assert q.get_quota_limiter() is limiter
    assert limiter.store.db_path == tmp_path / "config" / "mcp_quota" / "quota.sqlite3"
    assert limiter.access_resolver is q._resolve_service_access
    assert limiter.quota_enabled is q._quota_enabled
    assert isinstance(limiter.identity_resolver, q.QuotaIdentityResolver)
    monkeypatch.setenv(q.ENV_SQLITE_PATH, str(tmp_path / "other.sqlite3"))
    assert q.get_quota_limiter() is limiter  # read once per process
    monkeypatch.setattr(q, "_default_limiter", None)
    assert q.get_quota_limiter().store.db_path == tmp_path / "other.sqlite3"
    # Without a configuration folder the limiter cannot be built, and the
    # slot stays empty for the next try.
    monkeypatch.setattr(q, "_default_limiter", None)
    monkeypatch.delenv(q.ENV_SQLITE_PATH)
    monkeypatch.delattr(harbex.config, "CONFIG_DIR")
    with pytest.raises(ImportError):
        q.get_quota_limiter()
    assert q._default_limiter is None


def test_access_context_variable():
    a, b = q.QuotaAccessContext(mode="metered"), q.QuotaAccessContext(mode="unlimited")

    async def main():
        assert q.get_quota_access_context() is None
        ta = q.set_quota_access_context(a)
        seen_in_child = await asyncio.create_task(asyncio.sleep(0, q.get_quota_access_context()))
        tb = q.set_quota_access_context(access_context=b)
        assert q.get_quota_access_context() is b
        q.reset_quota_access_context(tb)
        assert q.get_quota_access_context() is a
        q.reset_quota_access_context(token=ta)
        assert q.get_quota_access_context() is None
        with pytest.raises(RuntimeError):
            q.reset_quota_access_context(ta)
        return seen_in_child

    assert run(main()) is a
    assert q._quota_access_ctx.name == "quota_access"


# --------------------------------------------------------------- Beijing day


@pytest.mark.parametrize(
    "moment, day, updated, reset, left",
    [
        (MIDNIGHT, "20260106", "2026-01-06T00:00:00+08:00", "2026-01-07T00:00:00+08:00", 86400),
        (MIDNIGHT - dt.timedelta(microseconds=1), "20260105", "2026-01-05T23:59:59.999999+08:00",
         "2026-01-06T00:00:00+08:00", 1),
        (MIDNIGHT - dt.timedelta(seconds=1.8), "20260105", "2026-01-05T23:59:58.200000+08:00",
         "2026-01-06T00:00:00+08:00", 1),
        (MIDNIGHT + dt.timedelta(microseconds=1), "20260106", "2026-01-06T00:00:00.000001+08:00",
         "2026-01-07T00:00:00+08:00", 86399),
        (dt.datetime(2026, 1, 1, 20, 30, tzinfo=dt.timezone(dt.timedelta(hours=-5))), "20260102",
         "2026-01-02T09:30:00+08:00", "2026-01-03T00:00:00+08:00", 52200),
        (dt.datetime(2026, 12, 31, 2, 0, tzinfo=UTC), "20261231", "2026-12-31T10:00:00+08:00",
         "2027-01-01T00:00:00+08:00", 50400),
    ],
)
def test_beijing_day(moment, day, updated, reset, left):
    assert q._beijing_day_key(moment) == day
    assert q._updated_at_iso(moment) == updated
    assert q._reset_at_iso(moment) == reset
    assert q._seconds_until_next_beijing_day(moment) == left


def test_beijing_day_without_the_zone_database(tmp_path):
    code = ("import sys, datetime as dt\n"
            "sys.modules['tzdata'] = None\n"
            "from harbex.mcp import quota as q\n"
            "m = dt.datetime(2026, 1, 5, 16, tzinfo=dt.timezone.utc)\n"
            "print(type(q.BEIJING_TZ).__name__, q.BEIJING_TZ, q._beijing_day_key(m), q._updated_at_iso(m),"
            " q._reset_at_iso(m))")
    out = subprocess.run([sys.executable, "-c", code], env={**os.environ, "PYTHONTZPATH": str(tmp_path)},
                         capture_output=True, text=True, check=True).stdout
    assert out.split() == ["timezone", "Asia/Shanghai", "20260106", "2026-01-06T00:00:00+08:00",
                           "2026-01-07T00:00:00+08:00"]


def test_beijing_day_defaults_to_now():
    at(MIDNIGHT)
    assert q._beijing_day_key() == "20260106"
    assert q._seconds_until_next_beijing_day() == 86400


# ------------------------------------------------- snapshots and refusals


def test_snapshots_and_error_response():
    at(MIDNIGHT)
    assert q._snapshot("trovik", 200, 205, 3, MIDNIGHT) == {
        "service": "trovik", "limit": 200, "used": 205, "remaining": 0, "failures": 3,
        "reset_at": "2026-01-07T00:00:00+08:00",
    }
    mirabond = q.QuotaPolicy(tool_name="mirabond_run", service="mirabond", daily_limit=100)
    assert q._empty_snapshot(mirabond) == q._snapshot("mirabond", 100, 0, 0, MIDNIGHT)
    assert q._empty_snapshot_for_tool("mirabond_run") == q._snapshot("mirabond_run", 0, 0, 0, MIDNIGHT)
    unlimited = q._unlimited_snapshot("mirabond")
    assert list(unlimited.items()) == [
        ("service", "mirabond"), ("unlimited", True), ("limit", None), ("used", 0),
        ("remaining", None), ("failures", 0), ("reset_at", None),
    ]
    response = q._error_response("MCP_QUOTA_EXCEEDED", "已超出当前服务的每日调用限额", unlimited)
    assert list(response) == ["success", "data", "error", "quota"]
    assert response["error"] == {"code": "MCP_QUOTA_EXCEEDED", "message": "已超出当前服务的每日调用限额"}
    assert response["quota"] is unlimited and response["success"] is False and response["data"] is None
    for bad in [lambda: q._snapshot(1, 1, 1, 1, MIDNIGHT), lambda: q._snapshot("s", "1", 1, 1, MIDNIGHT),
                lambda: q._error_response("c", "m", []), lambda: q._unlimited_snapshot(None)]:
        with pytest.raises(TypeError):
            bad()


# ------------------------------------------------------------------ identity


@pytest.mark.parametrize(
    "identity, parts",
    [
        ("email:a@b.c", ("email", "a@b.c")),
        ("email:", ("email", "")),
        ("api_key:sha256:ab", ("api_key", "sha256:ab")),
        ("plain", ("unknown", "plain")),
        ("other:x:y", ("other", "x:y")),
        ("email:张三@例子.中国", ("email", "张三@例子.中国")),
    ],
)
def test_identity_public_parts(identity, parts):
    t, k, h = q._identity_public_parts(identity)
    assert (t, k) == parts
    assert h == hashlib.sha256(identity.encode("utf-8")).hexdigest()


def test_api_key_hash():
    h = q._hash_api_key("Key ")
    assert h == "sha256:" + hashlib.sha256(b"Key ").hexdigest() and len(h) == 71
    assert len({h, q._hash_api_key("key "), q._hash_api_key("Key")}) == 3
    with pytest.raises(TypeError):
        q._hash_api_key(b"key")


def write_login(folder, email):
    from harbex.auth.storage.credential_store import CredentialStore

    CredentialStore(base_dir=folder).save_login(email, "sid", "2099-01-01T00:00:00+00:00")


@pytest.mark.parametrize(
    "request_email, api_key, stored, stored_in_key_folder, expected",
    [
        (" Ana@Example.COM ", "k1", "other@x.y", True, "email:ana@example.com"),
        # A blank request e-mail counts as absent: the next source decides.
        ("   ", None, "local@x.y", False, "email:local@x.y"),
        ("   ", "k1", None, False, "api_key:" + q._hash_api_key("k1")),
        # The stored login names the caller only without an API key.
        (None, None, " Local@X.Y ", False, "email:local@x.y"),
        (None, "k1", "owner@x.y", False, "api_key:" + q._hash_api_key("k1")),
        (None, "k1", "owner@x.y", True, "api_key:" + q._hash_api_key("k1")),
        (None, None, "   ", False, None),
        (None, "", None, False, None),
    ],
)
def test_identity_resolution(tmp_path, request_email, api_key, stored, stored_in_key_folder, expected):
    from harbex.mcp.tools.helpers import _get_credential_dir

    token = request(request_email, api_key)
    try:
        if stored is not None:
            folder = _get_credential_dir() if stored_in_key_folder else None
            write_login(folder, stored)
        assert q.QuotaIdentityResolver().resolve() == expected
    finally:
        context.mcp_request_ctx.reset(token)


def test_local_quota_email(monkeypatch):
    assert q._load_local_quota_email() is None  # no store at all
    write_login(None, " Boss@Example.com ")
    assert q._load_local_quota_email() == "boss@example.com"
    write_login(None, "  ")
    assert q._load_local_quota_email() == ""
    import harbex.mcp.tools.helpers as helpers

    monkeypatch.setattr(helpers, "_get_credential_dir", lambda: 1 / 0)
    assert q._load_local_quota_email() is None


def test_identity_resolver_errors_propagate(monkeypatch):
    monkeypatch.setattr(context, "get_current_user_email", lambda: 1 / 0)
    with pytest.raises(ZeroDivisionError):
        q.QuotaIdentityResolver().resolve()
    monkeypatch.delattr(context, "get_current_api_key")
    with pytest.raises(ImportError):
        q.QuotaIdentityResolver().resolve()


# --------------------------------------------------- dedicated-account access


def bind(email, account_id="acc-1", name="Shop", user="login"):
    from harbex.mirabond.services.account_bindings import MirabondAccountBindingStore

    MirabondAccountBindingStore().bind(email, account_id, name, user)


class Binding:
    def __init__(self, user_email, account_id, account_key):
        self.user_email, self.account_id, self.account_key = user_email, account_id, account_key


@pytest.mark.parametrize(
    "binding, mode",
    [
        (Binding("ana@x.y", "acc", "key"), "unlimited"),
        (Binding(" Ana@X.Y ", "acc", "key"), "unlimited"),
        # A binding is only honoured when it is the caller's own and names a
        # usable account; otherwise the call is metered as usual.
        (Binding("someone@else.y", "acc", "key"), "metered"),
        (Binding("ana@x.y", "", "key"), "metered"),
        (Binding("ana@x.y", "acc", None), "metered"),
        (Binding(None, "acc", "key"), "metered"),
    ],
)
def test_dedicated_account_binding_is_checked(monkeypatch, binding, mode):
    import harbex.mirabond.services.account_bindings as ab

    class Store:
        def get_binding_reference(self, email):
            assert email == "ana@x.y"
            return binding

    monkeypatch.setattr(ab, "MirabondAccountBindingStore", Store)
    ctx = q._resolve_service_access("mirabond_run", "email:ana@x.y")
    assert ctx.mode == mode and ctx.service == "mirabond"
    if mode == "unlimited":
        assert (ctx.user_email, ctx.account_id, ctx.account_key) == (binding.user_email, "acc", "key")
    else:
        assert (ctx.user_email, ctx.account_id, ctx.account_key) == ("ana@x.y", None, None)


def test_service_access_routing():
    bind("ana@x.y")
    unlimited = q._resolve_service_access("mirabond_listing_analysis_submit", "email:ana@x.y")
    assert unlimited.mode == "unlimited" and unlimited.account_id == "acc-1" and len(unlimited.account_key) == 64
    assert q._resolve_service_access("mirabond_run", "email:bob@x.y") == q.QuotaAccessContext(
        mode="metered", service="mirabond", user_email="bob@x.y")
    for identity in ("api_key:sha256:" + "0" * 64, "nocolon"):
        assert q._resolve_service_access("mirabond_run", identity) == q.QuotaAccessContext(
            mode="metered", service="mirabond")
    for tool in ("trovik_run", "Mirabond_run", " mirabond_run"):
        assert q._resolve_service_access(tool, "email:ana@x.y") is None
    with pytest.raises(TypeError):
        q._resolve_service_access("mirabond_run", None)


# ---------------------------------------------------------------- the store


def test_new_database_in_missing_folder(store):
    assert not store.db_path.parent.exists()
    at(MIDNIGHT)
    policy = run(store.get_policy("ext_veda_get_asin_info"))
    assert policy == POLICY
    conn = db(store)
    tables = {r[0] for r in conn.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
    assert tables == {"mcp_quota_policy", "mcp_quota_migrations", "mcp_quota_daily", "mcp_quota_bonus_daily"}
    rows = conn.execute("SELECT * FROM mcp_quota_policy").fetchall()
    assert [r["tool_name"] for r in rows] == list(q.default_quota_policies())
    assert all(r["enabled"] == 1 and r["created_at"] == r["updated_at"] == "2026-01-06T00:00:00+08:00" for r in rows)
    assert [tuple(r) for r in conn.execute("SELECT * FROM mcp_quota_migrations")] == [
        ("20260909_veda_trial_tools", "2026-01-06T00:00:00+08:00")]
    assert conn.execute("PRAGMA journal_mode").fetchone()[0] == "wal"
    allowed, snap = run(store.reserve(policy, "email:a@x.y"))
    assert allowed and snap["used"] == 1 and snap["remaining"] == 9
    assert [(r["calls"], r["failures"], r["limit_count"], r["identity_key"]) for r in daily_rows(store)] == [
        (1, 0, 10, "a@x.y")]


def test_folder_that_cannot_be_made(tmp_path):
    (tmp_path / "file").write_text("x")
    for path in (tmp_path / "file" / "q.sqlite3", tmp_path / "file" / "sub" / "q.sqlite3"):
        with pytest.raises(q.QuotaUnavailableError) as info:
            run(q.SQLiteQuotaStore(path).get_policy("trovik_run"))
        assert isinstance(info.value.__cause__, OSError)
        assert str(info.value) == str(info.value.__cause__) and "file" in str(info.value)


def test_path_with_a_nul_is_refused(tmp_path):
    # SQLite's C API would stop at the NUL and open another file.
    with pytest.raises(q.QuotaUnavailableError, match="embedded null byte"):
        run(q.SQLiteQuotaStore(str(tmp_path / "a\0b" / "q.sqlite3")).get_policy("trovik_run"))
    assert list(tmp_path.iterdir()) == []


def test_values_beyond_sqlite_integers_fail_closed(store):
    # A bonus at SQLite's largest integer cannot be added to a limit: the
    # call is refused, never measured against a wrapped-around limit.
    run(store.upsert_bonus_daily_limit("xiyou", "a@x.y", 2**63 - 1))
    for op in (store.reserve, store.snapshot):
        with pytest.raises(q.QuotaUnavailableError, match="too large") as info:
            run(op(POLICY, "email:a@x.y"))
        assert isinstance(info.value.__cause__, OverflowError)
    with pytest.raises(q.QuotaUnavailableError, match="too large"):
        run(store.upsert_bonus_daily_limit("xiyou", "a@x.y", 2**63))
    assert daily_rows(store) == []


@pytest.mark.parametrize("limit, message", [
    (2.5, "必须是整数"), (0.9, "必须是整数"), (2**63, "过大（最多 9223372036854775807）"), (1e30, "过大（最多 9223372036854775807）"),
    (0, "必须大于 0"), (True, "非法"), (None, "非法"), ("3", None), (3.0, None),
])
def test_a_policy_given_by_the_host_is_held_to_a_whole_limit(store, limit, message):
    policy = dataclasses.replace(POLICY, daily_limit=limit)
    if message is None:
        assert run(store.reserve(policy, "email:b@x.y"))[1]["remaining"] == 2
        return
    with pytest.raises(q.QuotaUnavailableError) as info:
        run(store.reserve(policy, "email:b@x.y"))
    assert str(info.value) == f"MCP 限额策略 daily_limit {message}：ext_veda_get_asin_info"


def test_reserve_refund_and_snapshot_arithmetic(store):
    at(MIDNIGHT)
    ident = "email:a@x.y"
    for i in range(10):
        allowed, snap = run(store.reserve(POLICY, ident))
        assert allowed and snap["used"] == i + 1
    assert snap["remaining"] == 0
    allowed, snap = run(store.reserve(POLICY, ident))
    assert not allowed and (snap["used"], snap["remaining"]) == (10, 0)
    assert run(store.refund_failure(POLICY, ident))["used"] == 9
    assert run(store.refund_cached_call(POLICY, ident)) == q._snapshot("xiyou", 10, 8, 1, MIDNIGHT)
    assert run(store.snapshot(POLICY, ident)) == run(store.snapshot(POLICY, ident))
    # A limit lowered below the day's count: refused, remaining never negative.
    lowered = dataclasses.replace(POLICY, daily_limit=5)
    assert run(store.reserve(lowered, ident)) == (False, q._snapshot("xiyou", 5, 8, 1, MIDNIGHT))
    # Refunds at 0 calls: failures still counted by refund_failure only.
    other = "api_key:sha256:" + "1" * 64
    assert run(store.refund_cached_call(POLICY, other))["used"] == 0
    snap = run(store.refund_failure(POLICY, other))
    assert (snap["used"], snap["failures"]) == (0, 1)
    # Tools of one service share a row; each call meets its own tool's limit.
    keyword = q.QuotaPolicy(tool_name="ext_veda_get_keyword_info", service="xiyou", daily_limit=9)
    assert run(store.reserve(keyword, ident))[0] is True
    assert run(store.reserve(keyword, ident))[0] is False
    assert len(daily_rows(store)) == 2


def test_snapshot_creates_the_row_with_the_base_limit(store):
    at(MIDNIGHT)
    run(store.upsert_bonus_daily_limit("xiyou", "b@x.y", 5))
    snap = run(store.snapshot(POLICY, "email:b@x.y"))
    assert (snap["limit"], snap["used"], snap["remaining"]) == (15, 0, 15)
    assert [(r["calls"], r["limit_count"]) for r in daily_rows(store)] == [(0, 10)]


def test_bonus_rows(store):
    at(MIDNIGHT)
    run(store.upsert_bonus_daily_limit("xiyou", " Ana@X.Y ", 5))
    at(MIDNIGHT + dt.timedelta(hours=1))
    run(store.upsert_bonus_daily_limit("xiyou", "ana@x.y", 7))
    run(store.upsert_bonus_daily_limit(" xiyou", "ana@x.y", 100))  # another service, never matched
    run(store.upsert_bonus_daily_limit("xiyou", "zero@x.y", 0))
    rows = [dict(r) for r in db(store).execute("SELECT * FROM mcp_quota_bonus_daily ORDER BY service, email")]
    assert [(r["service"], r["email"], r["bonus_daily_limit"]) for r in rows] == [
        (" xiyou", "ana@x.y", 100), ("xiyou", "ana@x.y", 7), ("xiyou", "zero@x.y", 0)]
    assert rows[1]["created_at"] == "2026-01-06T00:00:00+08:00"
    assert rows[1]["updated_at"] == "2026-01-06T01:00:00+08:00"
    with pytest.raises(ValueError, match="^bonus_daily_limit 不能为负数$"):
        run(q.SQLiteQuotaStore(store.db_path.parent / "never" / "q.sqlite3").upsert_bonus_daily_limit("x", "e", -1))
    assert not (store.db_path.parent / "never").exists()
    # The bonus raises the limit of that e-mail only, also written with
    # capitals; an API-key identity of the same person gets none.
    for ident, limit in [("email:ana@x.y", 17), ("email: ANA@x.y ", 17), ("api_key:ana@x.y", 10), ("ana@x.y", 10)]:
        assert run(store.snapshot(POLICY, ident))["limit"] == limit
    allowed, snap = run(store.reserve(POLICY, "email:ana@x.y"))
    assert snap["limit"] == 17
    rows = {(r["identity_type"], r["identity_key"]): r["limit_count"] for r in daily_rows(store)}
    assert rows[("email", "ana@x.y")] == 17 and rows[("api_key", "ana@x.y")] == 10


@pytest.mark.parametrize(
    "row, outcome",
    [
        (("t", "s", "12", 1, None), ("t", "s", 12, "Asia/Shanghai")),
        (("t", " s ", 7.0, " 1 ", " Europe/Paris "), ("t", "s", 7, "Europe/Paris")),
        (("t", "s", 5, 2, ""), ("t", "s", 5, "Asia/Shanghai")),
        (("t", "s", 5, -1, "UTC"), ("t", "s", 5, "UTC")),
        (("t", "s", 5, 0, "UTC"), None),
        (("t", "s", 5, "", "UTC"), None),
        (("t", "s", 5, "0", "UTC"), None),
        (("t", "s", 5, 0.5, "UTC"), None),
        (("t", "", 0, 0, "UTC"), None),  # switched off rows are never validated
        # a limit is a whole count of calls, never rounded to another
        (("t", "s", 0.9, 1, None), "MCP 限额策略 daily_limit 必须是整数：t"),
        (("t", "s", 2.5, 1, None), "MCP 限额策略 daily_limit 必须是整数：t"),
        (("t", "s", 1e30, 1, None), "MCP 限额策略 daily_limit 过大（最多 9223372036854775807）：t"),
        (("t", "s", "2.5", 1, None), "MCP 限额策略 daily_limit 必须是整数：t"),  # stored as REAL
        (("t", "s", -3, 1, None), "MCP 限额策略 daily_limit 必须大于 0：t"),
        (("t", "s", "ten", 1, None), "MCP 限额策略 daily_limit 非法：t"),
        (("t", "s", "12 calls", 1, None), "MCP 限额策略 daily_limit 非法：t"),
        (("t", "s", float("inf"), 1, None), "MCP 限额策略 daily_limit 非法：t"),
        (("t", "  ", 5, 1, None), "MCP 限额策略 service 不能为空：t"),
        # An `enabled` that cannot be read makes the policy unusable.
        (("t", "s", 5, "yes", None), "MCP 限额策略 enabled 非法：t"),
        (("t", "s", 5, float("-inf"), None), "MCP 限额策略 enabled 非法：t"),
    ],
)
def test_policy_rows(store, row, outcome):
    run(store.get_policy("trovik_run"))  # prepares the file
    conn = db(store)
    conn.execute("INSERT INTO mcp_quota_policy VALUES (?, ?, ?, ?, ?, 'c', 'u')",
                 (row[0], row[1], row[2], row[3], row[4] or ""))
    if row[4] is None:
        conn.execute("UPDATE mcp_quota_policy SET timezone = '' WHERE tool_name = 't'")
    conn.commit()
    if isinstance(outcome, str):
        with pytest.raises(q.QuotaUnavailableError) as info:
            run(store.get_policy("t"))
        assert str(info.value) == outcome
    else:
        policy = run(store.get_policy("t"))
        assert (None if policy is None else dataclasses.astuple(policy)) == outcome
    assert run(store.get_policy(" t")) is None and run(store.get_policy("T")) is None


@pytest.mark.parametrize(
    "row, message",
    [
        ({"tool_name": None, "service": "s", "daily_limit": None, "timezone": None}, "MCP 限额策略 daily_limit 非法："),
        ({"tool_name": " ", "service": "s", "daily_limit": 1, "timezone": None}, "MCP 限额策略 tool_name 不能为空"),
        ({"tool_name": 0, "service": "s", "daily_limit": 1, "timezone": None}, "MCP 限额策略 tool_name 不能为空"),
    ],
)
def test_policy_from_row_refusals(row, message):
    with pytest.raises(q.QuotaUnavailableError) as info:
        q._policy_from_row(row)
    assert str(info.value) == message


def test_limit_conversion_cause():
    with pytest.raises(q.QuotaUnavailableError) as info:
        q._policy_from_row({"tool_name": "t", "service": "s", "daily_limit": "x", "timezone": ""})
    assert isinstance(info.value.__cause__, ValueError)


def make_old_database(path, with_policies=("trovik_run", "mirabond_run", "mirabond_listing_analysis_submit")):
    path.parent.mkdir(parents=True, exist_ok=True)
    conn = sqlite3.connect(path)
    conn.execute("CREATE TABLE mcp_quota_policy (tool_name TEXT NOT NULL PRIMARY KEY, service TEXT NOT NULL,"
                 " daily_limit INTEGER NOT NULL, enabled INTEGER NOT NULL DEFAULT 1,"
                 " timezone TEXT NOT NULL DEFAULT 'Asia/Shanghai', created_at TEXT NOT NULL, updated_at TEXT NOT NULL)")
    for tool in with_policies:
        conn.execute("INSERT INTO mcp_quota_policy VALUES (?, 'old', 3, 1, 'Asia/Shanghai', 'c', 'u')", (tool,))
    conn.execute("CREATE TABLE mcp_quota_daily (service TEXT NOT NULL, day TEXT NOT NULL,"
                 " identity_hash TEXT NOT NULL, identity_type TEXT NOT NULL, calls INTEGER NOT NULL DEFAULT 0,"
                 " failures INTEGER NOT NULL DEFAULT 0, limit_count INTEGER NOT NULL, reset_at TEXT NOT NULL,"
                 " updated_at TEXT NOT NULL, PRIMARY KEY (service, day, identity_hash))")
    conn.commit()
    return conn


def test_old_database_gets_identity_key_and_the_migration(tmp_path):
    path = tmp_path / "old.sqlite3"
    conn = make_old_database(path)
    ident = "email:a@x.y"
    _, _, ident_hash = q._identity_public_parts(ident)
    conn.execute("INSERT INTO mcp_quota_daily VALUES ('xiyou', '20260106', ?, 'email', 4, 0, 10, 'r', 'u')",
                 (ident_hash,))
    conn.execute("INSERT INTO mcp_quota_daily VALUES ('xiyou', '20260106', 'other', 'email', 1, 0, 10, 'r', 'u')")
    conn.commit()
    store = q.SQLiteQuotaStore(str(path))
    at(MIDNIGHT)
    assert run(store.snapshot(POLICY, ident))["used"] == 4
    keys = {r["identity_hash"]: r["identity_key"] for r in daily_rows(store)}
    assert keys == {ident_hash: "", "other": ""}
    run(store.reserve(POLICY, ident))
    assert {r["identity_hash"]: r["identity_key"] for r in daily_rows(store)}[ident_hash] == "a@x.y"
    policies = {r["tool_name"]: (r["service"], r["daily_limit"]) for r in db(store).execute("SELECT * FROM mcp_quota_policy")}
    assert policies["trovik_run"] == ("old", 3)  # operators' rows untouched, no seeding
    assert all(policies[t] == ("xiyou", 10) for t in q.VEDA_QUOTA_TOOL_NAMES)


def test_migration_runs_once_and_keeps_operator_rows(tmp_path):
    path = tmp_path / "m.sqlite3"
    conn = make_old_database(path, with_policies=("ext_veda_get_asin_info",))
    conn.execute("UPDATE mcp_quota_policy SET daily_limit = 99, enabled = 0")
    conn.commit()
    store = q.SQLiteQuotaStore(path)
    assert run(store.get_policy("ext_veda_get_asin_info")) is None  # disabled row kept as it was
    assert run(store.get_policy("ext_veda_get_asin_traffic")).daily_limit == 10
    assert run(store.get_policy("trovik_run")) is None  # a non-empty table is never seeded
    conn.execute("DELETE FROM mcp_quota_policy WHERE tool_name = 'ext_veda_get_asin_traffic'")
    conn.commit()
    assert run(store.get_policy("ext_veda_get_asin_traffic")) is None  # not restored
    assert db(store).execute("SELECT COUNT(*) FROM mcp_quota_migrations").fetchone()[0] == 1


def test_store_private_operations_on_a_connection(store):
    at(MIDNIGHT)
    conn = store._connect()
    try:
        assert store._effective_daily_limit(conn, POLICY, "email", "A@x.y ") == 10
        assert store._read_or_create_record(conn, POLICY, "email", "a@x.y", "h", MIDNIGHT) == (0, 0)
        store._update_record(conn, POLICY, "a@x.y", "h", 3, 1, 12, MIDNIGHT)
        assert store._read_or_create_record(conn, POLICY, "email", "a@x.y", "h", MIDNIGHT) == (3, 1)
        row = conn.execute("SELECT calls, limit_count FROM mcp_quota_daily")[0]
        assert (row["calls"], row[1]) == (3, 12)
        with pytest.raises(sqlite3.IntegrityError):
            store._insert_default_policies(conn)  # a plain insert over existing rows
        with pytest.raises(TypeError):
            store._update_record(conn, POLICY, "a@x.y", "h", "3", 1, 12, MIDNIGHT)
    finally:
        conn.close()


def test_day_records_across_beijing_midnight(store):
    ident = "email:a@x.y"
    at(MIDNIGHT - dt.timedelta(seconds=0.5))
    allowed, snap = run(store.reserve(POLICY, ident))
    assert allowed and snap["reset_at"] == "2026-01-06T00:00:00+08:00"
    at(MIDNIGHT + dt.timedelta(seconds=0.5))
    snap = run(store.refund_failure(POLICY, ident))
    assert (snap["used"], snap["failures"], snap["reset_at"]) == (0, 1, "2026-01-07T00:00:00+08:00")
    rows = daily_rows(store)
    assert [(r["day"], r["calls"], r["failures"]) for r in rows] == [("20260105", 1, 0), ("20260106", 0, 1)]
    assert rows[0]["updated_at"] == "2026-01-05T23:59:59.500000+08:00"
    assert rows[1]["reset_at"] == "2026-01-07T00:00:00+08:00"


def test_storage_errors_become_quota_unavailable(store, monkeypatch):
    run(store.get_policy("trovik_run"))
    conn = db(store)
    conn.execute("UPDATE mcp_quota_policy SET daily_limit = 'x' WHERE tool_name = 'trovik_run'")
    conn.execute("INSERT INTO mcp_quota_bonus_daily VALUES ('xiyou', 'bad@x.y', 'lots', 'c', 'u')")
    conn.commit()
    at(MIDNIGHT)
    with pytest.raises(q.QuotaUnavailableError) as info:
        run(store.reserve(POLICY, "email:bad@x.y"))
    assert isinstance(info.value.__cause__, ValueError)
    assert daily_rows(store) == []  # the row created in the failed transaction went with it
    conn.execute("DROP TABLE mcp_quota_bonus_daily")
    conn.execute("CREATE TABLE mcp_quota_bonus_daily (x)")
    conn.commit()
    with pytest.raises(q.QuotaUnavailableError) as info:
        run(store.reserve(POLICY, "email:bad@x.y"))
    assert "no such column" in str(info.value)
    assert type(info.value.__cause__) is sqlite3.OperationalError
    with pytest.raises(TypeError):
        run(store.reserve(POLICY, None))


# -------------------------------------------------------------- the limiter


class MemoryStore:
    """A QuotaStore written in Python, with real suspensions."""

    def __init__(self, policy=POLICY, fail=()):
        self.policy, self.fail, self.calls, self.log = policy, set(fail), 0, []

    async def _step(self, name):
        await asyncio.sleep(0)
        self.log.append(name)
        if name in self.fail:
            raise q.QuotaUnavailableError(f"{name} broke")

    async def get_policy(self, tool_name):
        await self._step("get_policy")
        return self.policy if tool_name == self.policy.tool_name else None

    async def reserve(self, policy, identity):
        await self._step("reserve")
        if self.calls >= policy.daily_limit:
            return False, {"used": self.calls}
        self.calls += 1
        return True, {"used": self.calls}

    async def refund_failure(self, policy, identity):
        await self._step("refund_failure")
        self.calls -= 1
        return {"used": self.calls, "refund": "failure"}

    async def refund_cached_call(self, policy, identity):
        await self._step("refund_cached_call")
        self.calls -= 1
        return {"used": self.calls, "refund": "cached"}

    async def snapshot(self, policy, identity):
        await self._step("snapshot")
        return {"used": self.calls}


def limiter_with(store, identity="email:a@x.y", **kw):
    return q.QuotaLimiter(store=store, identity_resolver=lambda: identity, **kw)


def test_limiter_call_flow_with_a_python_store():
    store = MemoryStore(dataclasses.replace(POLICY, daily_limit=2))
    limiter = limiter_with(store)
    tool = POLICY.tool_name

    async def main():
        first = await limiter.before_call(tool)
        assert first.allowed and first.ticket.metered and first.ticket.snapshot == {"used": 1}
        assert first.access_context is None
        assert await limiter.after_call(first.ticket, {"success": True}) == {"success": True, "quota": {"used": 1}}
        second = await limiter.before_call(tool)
        refused = await limiter.before_call(tool)
        assert refused == q.QuotaDecision(allowed=False, error_response={
            "success": False, "data": None,
            "error": {"code": "MCP_QUOTA_EXCEEDED", "message": "已超出当前服务的每日调用限额"},
            "quota": {"used": 2}})
        # success False gives the call back as a failure; a cache hit as a
        # cached call (also with success False); other values keep it.
        assert (await limiter.after_call(second.ticket, {"success": False}))["quota"]["refund"] == "failure"
        third = await limiter.before_call(tool)
        result = await limiter.after_call(third.ticket, {"success": False, "quota": "old"}, cache_hit=1)
        assert result["quota"]["refund"] == "cached"
        fourth = await limiter.before_call(tool)
        for kept in ({}, {"success": None}, {"success": 0}, {"success": ""}):
            assert (await limiter.after_call(fourth.ticket, kept))["quota"] == {"used": 2}
        await limiter.after_exception(fourth.ticket)
        assert store.calls == 1
        assert await limiter.after_call(None, {"success": False}) == {"success": False}
        await limiter.after_exception(None)
        assert await limiter.quota_snapshot(tool) == {"used": 1}
        assert await limiter.before_call("not_limited") == q.QuotaDecision(allowed=True)
        with pytest.raises(TypeError):
            await limiter.before_call(None)
        with pytest.raises(TypeError):
            await limiter.after_call(fourth.ticket, [])

    run(main())
    assert store.log.count("refund_failure") == 2 and store.log.count("refund_cached_call") == 1


def test_limiter_refusals_and_switch():
    tool = POLICY.tool_name

    async def main():
        store = MemoryStore(fail={"get_policy"})
        refused = await limiter_with(store).before_call(tool)
        assert refused.error_response["error"] == {"code": "MCP_QUOTA_UNAVAILABLE", "message": "限额服务不可用：get_policy broke"}
        assert refused.error_response["quota"]["service"] == tool

        refused = await limiter_with(MemoryStore(fail={"reserve"})).before_call(tool)
        assert refused.error_response["error"]["message"] == "限额服务不可用：reserve broke"
        assert (refused.error_response["quota"]["service"], refused.error_response["quota"]["limit"]) == ("xiyou", 10)

        for nobody in (None, ""):
            refused = await limiter_with(MemoryStore(), nobody).before_call(tool)
            assert refused.error_response["error"]["code"] == "MCP_QUOTA_IDENTITY_MISSING"
            with pytest.raises(ValueError, match="无法识别当前 MCP 调用用户，无法读取额度"):
                await limiter_with(MemoryStore(), nobody).quota_snapshot(tool)

        off = limiter_with(MemoryStore(fail={"get_policy"}), quota_enabled=lambda: False)
        assert await off.before_call(tool) == q.QuotaDecision(allowed=True)
        with pytest.raises(ValueError, match="MCP quota 当前已关闭，无法读取额度"):
            await off.quota_snapshot(tool)
        with pytest.raises(ValueError, match="未启用限额策略：other"):
            await limiter_with(MemoryStore()).quota_snapshot("other")
        # Refund failures after the tool ran are swallowed.
        store = MemoryStore(fail={"refund_failure"})
        limiter = limiter_with(store)
        decision = await limiter.before_call(tool)
        assert (await limiter.after_call(decision.ticket, {"success": False}))["quota"] == {"used": 1}
        await limiter.after_exception(decision.ticket)
        # Other errors of the store reach the caller.
        store = MemoryStore()

        async def broken(tool_name):
            raise KeyError("x")

        store.get_policy = broken
        with pytest.raises(KeyError):
            await limiter_with(store).before_call(tool)

    run(main())


def test_identity_resolver_forms():
    class Both:
        def __call__(self):
            return "called"

        def resolve(self):
            return "email:resolved"

    store = MemoryStore()
    assert q.QuotaLimiter(store=store, identity_resolver=Both())._resolve_identity() == "email:resolved"
    assert q.QuotaLimiter(store=store, identity_resolver=lambda: "email:fn")._resolve_identity() == "email:fn"
    with pytest.raises(TypeError):
        q.QuotaLimiter(store=store, identity_resolver=lambda: 5)._resolve_identity()
    limiter = q.QuotaLimiter(store=store)
    assert isinstance(limiter.identity_resolver, q.QuotaIdentityResolver) and limiter.access_resolver is None
    assert limiter._resolve_access("mirabond_run", "email:a") is None
    with pytest.raises(TypeError):
        q.QuotaLimiter(store)


def test_seller_data_access_step():
    tool = "mirabond_run"
    policy = q.QuotaPolicy(tool_name=tool, service="mirabond", daily_limit=3)
    unlimited = q.QuotaAccessContext(mode="unlimited", service="mirabond", user_email="a@x.y",
                                     account_id="acc", account_key="key")
    metered = q.QuotaAccessContext(mode="metered", service="mirabond", user_email="a@x.y")
    seen = []

    def access(tool_name, identity):
        seen.append((tool_name, identity))
        return {"a": unlimited, "m": metered}[identity[-1]] if identity[-1] in "am" else 1 / 0

    async def main():
        store = MemoryStore(policy)
        decision = await limiter_with(store, "email:a", access_resolver=access).before_call(tool)
        assert decision.allowed and decision.access_context is unlimited and not decision.ticket.metered
        assert decision.ticket.snapshot == q._unlimited_snapshot("mirabond")
        limiter = limiter_with(store, "email:a", access_resolver=access)
        done = await limiter.after_call(decision.ticket, {"success": False}, cache_hit=True)
        assert done["quota"]["unlimited"] is True
        await limiter.after_exception(decision.ticket)
        assert "reserve" not in store.log and "refund_failure" not in store.log
        assert await limiter.quota_snapshot(tool) == q._unlimited_snapshot("mirabond")

        decision = await limiter_with(store, "email:m", access_resolver=access).before_call(tool)
        assert decision.ticket.metered and decision.access_context is metered

        refused = await limiter_with(store, "email:z", access_resolver=access).before_call(tool)
        assert refused.error_response["error"] == {
            "code": "MCP_QUOTA_ACCESS_UNAVAILABLE", "message": "米拉邦专属账号绑定服务不可用：division by zero"}
        off = limiter_with(store, "email:z", access_resolver=access, quota_enabled=lambda: False)
        assert not (await off.before_call(tool)).allowed  # refused also with quotas off
        off = limiter_with(store, "email:m", access_resolver=access, quota_enabled=lambda: False)
        assert await off.before_call(tool) == q.QuotaDecision(allowed=True, access_context=metered)
        with pytest.raises(ZeroDivisionError):
            await limiter_with(store, "email:z", access_resolver=access).quota_snapshot(tool)

        calls = []

        def nobody():
            calls.append(1)
            return None

        refused = await q.QuotaLimiter(store=store, identity_resolver=nobody, access_resolver=access).before_call(tool)
        assert refused.error_response["error"]["code"] == "MCP_QUOTA_IDENTITY_MISSING" and len(calls) == 2

    seen.clear()
    run(main())
    assert ("mirabond_run", "email:a") in seen


def test_limiter_with_the_sqlite_store_refuses_bad_policies(store):
    run(store.get_policy("trovik_run"))
    conn = db(store)
    conn.execute("UPDATE mcp_quota_policy SET enabled = 'on' WHERE tool_name = 'trovik_run'")
    conn.commit()
    decision = run(limiter_with(store).before_call("trovik_run"))
    assert decision.error_response["error"] == {
        "code": "MCP_QUOTA_UNAVAILABLE", "message": "限额服务不可用：MCP 限额策略 enabled 非法：trovik_run"}
