"""The JWT manager: settings at load, token states, the session id, the
cached read under its thread and file locks, the exchange, the forced
refreshes and the stateless session exchange, against a local zell
stand-in and real credential files."""
from __future__ import annotations

import datetime as dt
import json
import os
import subprocess
import sys
import textwrap
import threading
import typing

import pytest

import harbex.mcp.context as context
from harbex.auth.core import drevance
from harbex.auth.exceptions import NotAuthenticatedError, TokenFetchError
from harbex.auth.registry import SystemRegistry
from harbex.auth.storage.credential_store import CredentialStore

NOW = dt.datetime(2026, 3, 1, 12, 0, 0, tzinfo=dt.timezone.utc)
UTC = dt.timezone.utc


def iso(moment: dt.datetime) -> str:
    return moment.isoformat()


@pytest.fixture
def frozen(monkeypatch):
    drevance._set_clock(wall=lambda: NOW.timestamp())
    yield NOW
    drevance._set_clock(wall=None)


class Store:
    """A credential store whose record the test sets; records what is saved."""

    def __init__(self, record=None, base_dir=None):
        self.record, self.base_dir, self.saved = record, base_dir, []

    def load(self):
        return self.record

    def save_token(self, system_key, jwt, seconds):
        self.saved.append((system_key, jwt, seconds))


def manager(record=None):
    return drevance.Drevance(Store(record), SystemRegistry())


def logged_in(folder, zell, email="op@example.com"):
    store = CredentialStore(base_dir=folder)
    ends = dt.datetime.now(UTC) + dt.timedelta(days=1)
    store.save_login(email, zell.issue_session(email), iso(ends))
    return store


# ---------------------------------------------------------------- load

@pytest.mark.parametrize(
    "env, outcome",
    [
        ({}, "300 86400"),
        ({"HARBEX_REFRESH_THRESHOLD": " 600 ", "HARBEX_MAX_JWT_TTL": "-5"}, "600 -5"),
        ({"HARBEX_REFRESH_THRESHOLD": ""}, "ValueError"),
        ({"HARBEX_REFRESH_THRESHOLD": "5m"}, "ValueError"),
        ({"HARBEX_MAX_JWT_TTL": "3600.5"}, "ValueError"),
    ],
)
def test_settings_are_read_once_at_load(env, outcome):
    probe = textwrap.dedent(
        """
        try:
            from harbex.auth.core import drevance
        except ImportError as failed:  # the extension loader wraps the parse error
            print(type(failed.__cause__).__name__)
        else:
            print(drevance.REFRESH_THRESHOLD, drevance.MAX_JWT_TTL)
        """
    )
    clean = {k: v for k, v in os.environ.items() if not k.startswith("HARBEX_")}
    ran = subprocess.run([sys.executable, "-c", probe], env={**clean, **env}, capture_output=True, text=True)
    assert ran.stdout.strip() == outcome, ran.stderr


# ---------------------------------------------------------------- states

@pytest.mark.parametrize(
    "expires_at, status",
    [
        (iso(NOW + dt.timedelta(seconds=300)), "needs_refresh"),
        (iso(NOW + dt.timedelta(seconds=300, microseconds=1)), "valid"),
        (iso(NOW), "expired"),
        (iso(NOW + dt.timedelta(microseconds=1)), "needs_refresh"),
        # zoneless is UTC; the same reading at +08:00 is eight hours earlier
        ((NOW + dt.timedelta(hours=1)).replace(tzinfo=None).isoformat(), "valid"),
        ((NOW + dt.timedelta(hours=1)).replace(tzinfo=None).isoformat() + "+08:00", "expired"),
        ("2026-03-01T20:00:00.123+08:00", "needs_refresh"),
        ("2026-03-02", "valid"),
        ("2026-03-02 00:00", "valid"),
        ("2026-03-02T00:00:00Z", "expired"),
        ("2026-03-02T00:00:00.12", "expired"),
        ("2026-02-30T00:00:00", "expired"),
        ("tomorrow", "expired"),
        ("", "expired"),
        (None, "expired"),
        (1900000000, "expired"),
    ],
)
def test_token_status(frozen, expires_at, status):
    dv = manager()
    assert dv.token_status({"jwt": "j", "expires_at": expires_at}) == status
    assert dv._is_valid({"expires_at": expires_at}) is (status == "valid")


def test_a_record_without_expiry_is_expired_and_a_non_record_is_refused(frozen):
    dv = manager()
    assert dv.token_status({}) == "expired" and dv.token_status({"jwt": "j"}) == "expired"
    with pytest.raises(TypeError, match="token_data"):
        dv.token_status(None)


def test_threshold_is_read_at_each_call(frozen, monkeypatch):
    monkeypatch.setattr(drevance, "REFRESH_THRESHOLD", 0)
    assert manager().token_status({"expires_at": iso(NOW + dt.timedelta(seconds=1))}) == "valid"


@pytest.mark.parametrize(
    "tokens, check",
    [
        ({"zell": {"expires_at": iso(NOW + dt.timedelta(seconds=299.9))}}, {"valid": True, "expires_in": 299}),
        ({"zell": {"expires_at": iso(NOW + dt.timedelta(seconds=0.5))}}, {"valid": False, "expires_in": 0}),
        ({"zell": {"expires_at": iso(NOW - dt.timedelta(seconds=5))}}, {"valid": False, "expires_in": 0}),
        ({"zell": {"expires_at": "soon"}}, {"valid": False, "expires_in": 0}),
        ({"zell": {}}, {"valid": False, "expires_in": 0}),
        ({"other": {"expires_at": iso(NOW + dt.timedelta(days=1))}}, {"valid": False, "expires_in": 0}),
        (None, {"valid": False, "expires_in": 0}),
    ],
)
def test_check_token(frozen, tokens, check):
    record = None if tokens is None else {"tokens": tokens}
    result = manager(record).check_token("zell")
    assert result == check and list(result) == ["valid", "expires_in"]
    declared = typing.get_type_hints(drevance.Drevance.check_token)["return"]
    assert typing.get_type_hints(declared) == {"valid": bool, "expires_in": int}


@pytest.mark.parametrize(
    "record, outcome",
    [
        ({"session_id": "s-1", "session_expires_at": iso(NOW)}, "s-1"),
        ({"session_id": "s-1", "session_expires_at": NOW.replace(tzinfo=None).isoformat()}, "s-1"),
        ({"session_id": "s-1", "session_expires_at": iso(NOW - dt.timedelta(microseconds=1))}, "登录已过期，请重新运行: harbex auth login"),
        ({}, "未登录，请运行: harbex auth login"),
        (None, "未登录，请运行: harbex auth login"),
        ({"session_id": "", "session_expires_at": iso(NOW)}, "未登录，请运行: harbex auth login"),
    ],
)
def test_session_id(frozen, record, outcome):
    dv = manager(record)
    if outcome.startswith("s-"):
        assert dv.get_session_id() == outcome == dv._get_session_id()
    else:
        with pytest.raises(NotAuthenticatedError) as caught:
            dv.get_session_id()
        assert str(caught.value) == outcome


@pytest.mark.parametrize(
    "record, error",
    [
        ({"session_id": "s-1"}, KeyError),
        ({"session_id": "s-1", "session_expires_at": "later"}, ValueError),
        ({"session_id": "s-1", "session_expires_at": None}, TypeError),
    ],
)
def test_a_malformed_session_expiry_fails_with_its_own_error(frozen, record, error):
    with pytest.raises(error):
        manager(record).get_session_id()


# ---------------------------------------------------------------- get_token

def test_a_valid_stored_token_is_served_without_request_lock_file_or_session(tmp_path, zell):
    store = CredentialStore(base_dir=tmp_path)
    store.save_token("zell", "stored-jwt", 3600)  # no session stored at all
    assert drevance.Drevance(store, SystemRegistry()).get_token("zell") == "stored-jwt"
    assert zell.requests == [] and not (tmp_path / ".lock_zell").exists()


def test_a_token_due_for_refresh_is_replaced(tmp_path, zell):
    store = logged_in(tmp_path, zell)
    store.save_token("zell", "old-jwt", 200)
    jwt = drevance.Drevance(store, SystemRegistry()).get_token("zell")
    assert jwt != "old-jwt" and store.load()["tokens"]["zell"]["jwt"] == jwt
    (sent,) = zell.requests
    assert sent.path == "/v1/auth/token" and sent.body == {"session_id": store.load()["session_id"]}
    assert sent.header("X-Harbex-Version") == drevance.__version__
    assert (tmp_path / ".lock_zell").exists()


@pytest.mark.parametrize(
    "answer, max_ttl, saved",
    [
        ({"jwt": "j-1"}, 86400, 7200),
        ({"jwt": "j-1"}, 3600, 3600),
        ({"jwt": "j-1", "expires_in": 999999}, 86400, 86400),
        ({"jwt": "j-1", "expires_in": 0}, 86400, 0),
        ({"jwt": "j-1", "expires_in": 90.5}, 86400, 90.5),
    ],
)
def test_lifetime_saved_by_a_fetch(zell, monkeypatch, answer, max_ttl, saved):
    monkeypatch.setattr(drevance, "MAX_JWT_TTL", max_ttl)
    zell.token_script.append((200, answer))
    store = Store({"session_id": "s-1", "session_expires_at": "2999-01-01"})
    assert drevance.Drevance(store, SystemRegistry())._fetch_token("zell", zell.url, "/v1/auth/token") == "j-1"
    assert store.saved == [("zell", "j-1", saved)]


@pytest.mark.parametrize(
    "status, answer, message",
    [
        (401, {"message": "no"}, "获取 zell JWT 失败: 401"),
        (503, b"down", "获取 zell JWT 失败: 503"),
        (200, {"jwt": None}, "获取 zell JWT 异常: "),
        (200, {"jwt": 12345}, "获取 zell JWT 异常: "),
        (200, {"jwt": ""}, "获取 zell JWT 异常: "),
        (200, {"token": "x"}, "获取 zell JWT 异常: "),
        (200, {"jwt": "j", "expires_in": None}, "获取 zell JWT 异常: "),
        (200, {"jwt": "j", "expires_in": "60"}, "获取 zell JWT 异常: "),
        (200, ["j"], "获取 zell JWT 异常: "),
        (200, b"not json", "获取 zell JWT 异常: "),
    ],
)
def test_a_failed_fetch_saves_nothing(tmp_path, zell, status, answer, message):
    store = logged_in(tmp_path, zell)
    store.save_token("zell", "old-jwt", 10)
    before = store.load()["tokens"]
    zell.token_script.append((status, answer))
    with pytest.raises(TokenFetchError) as caught:
        drevance.Drevance(store, SystemRegistry()).get_token("zell")
    assert str(caught.value).startswith(message) and caught.value.__cause__ is not None
    assert caught.value.status_code == (status if status != 200 else None)
    assert store.load()["tokens"] == before
    assert not drevance._get_thread_lock("zell").locked()


def test_unreachable_backend_is_an_exception_kind_failure(tmp_path, zell):
    store = logged_in(tmp_path, zell)
    registry = SystemRegistry([{"alias": "gone", "url": "http://127.0.0.1:1", "token_endpoint": "/t"}])
    with pytest.raises(TokenFetchError, match="^获取 gone JWT 异常: ") as caught:
        drevance.Drevance(store, registry).get_token("gone")
    assert caught.value.status_code is None


def test_not_logged_in_sends_nothing_and_releases_the_locks(tmp_path, zell):
    store = CredentialStore(base_dir=tmp_path)
    store.save_token("zell", "old", -1)
    dv = drevance.Drevance(store, SystemRegistry())
    for _ in range(2):  # the second call would hang on a lock left taken
        with pytest.raises(NotAuthenticatedError, match="未登录"):
            dv.get_token("zell")
    assert zell.requests == []


def test_without_file_locking_no_lock_file_is_made(tmp_path, zell, monkeypatch):
    monkeypatch.setattr(drevance, "_FCNTL_AVAILABLE", False)
    store = logged_in(tmp_path, zell)
    drevance.Drevance(store, SystemRegistry()).get_token("zell")
    assert zell.token_requests == 1 and not (tmp_path / ".lock_zell").exists()


def test_url_joining(zell):
    registry = SystemRegistry([{"alias": "raw", "url": zell.url + "/v1", "token_endpoint": "/auth/token"}])
    record = {"session_id": "s-1", "session_expires_at": "2999-01-01"}
    zell.token_script += [(200, {"jwt": "a"}), (200, {"jwt": "b"})]
    dv = drevance.Drevance(Store(record), registry)
    assert dv._fetch_token("raw", zell.url + "/v1///", "///auth/token") == "a"
    assert dv.get_token_by_session("s-2", "raw") == "b"
    assert [r.path for r in zell.requests] == ["/v1/auth/token", "/v1/auth/token"]


# ---------------------------------------------------------------- headers

def test_headers_forward_the_request_context(zell, monkeypatch):
    token = context.mcp_request_ctx.set({"api_key": "mk-forwarded"})
    try:
        assert drevance._get_mcp_api_key_header() == {
            "X-Harbex-Version": drevance.__version__, "X-MCP-API-Key": "mk-forwarded"}
    finally:
        context.mcp_request_ctx.reset(token)
    monkeypatch.setattr(context, "get_mcp_request_headers", lambda: {"X-Harbex-Version": "9.9"})
    assert drevance._get_mcp_api_key_header() == {"X-Harbex-Version": "9.9"}
    monkeypatch.setattr(context, "get_mcp_request_headers", lambda: 1 / 0)
    assert drevance._get_mcp_api_key_header() == {"X-Harbex-Version": drevance.__version__}


# ---------------------------------------------------------------- refreshes

def test_refresh_token_fetches_even_while_the_saved_one_is_valid(tmp_path, zell):
    store = logged_in(tmp_path, zell)
    store.save_token("zell", "still-good", 3600)
    jwt = drevance.Drevance(store, SystemRegistry()).refresh_token("zell")
    assert jwt != "still-good" and zell.token_requests == 1


class ListRegistry:
    def __init__(self, systems):
        self.systems = systems

    def list_all(self):
        return self.systems


def test_refresh_all(zell):
    def system(alias, key):
        return {"alias": alias, "system_key": key, "url": zell.url, "token_endpoint": "/v1/auth/token"}

    record = {"session_id": "s-1", "session_expires_at": "2999-01-01"}
    assert drevance.Drevance(Store(record), ListRegistry([])).refresh_all() == {}

    zell.token_script += [(200, {"jwt": "a"}), (500, {}), (200, {"jwt": "c"})]
    dv = drevance.Drevance(Store(record), ListRegistry([system("a", "ka"), system("b", "kb"), system("c", "kc")]))
    assert dv.refresh_all() == {"a": "ok", "b": "失败: 获取 kb JWT 失败: 500", "c": "ok"}

    zell.token_script += [(200, {"jwt": "a"}), (200, {"jwt": "b"}), (401, {})]
    dv = drevance.Drevance(Store(record), ListRegistry([system("x", "k1"), system("y", "k2"), system("x", "k3")]))
    assert list(dv.refresh_all().items()) == [("x", "失败: 获取 k3 JWT 失败: 401"), ("y", "ok")]

    nobody = drevance.Drevance(Store({}), ListRegistry([system("a", "ka"), {"alias": "b"}]))
    assert nobody.refresh_all() == {"a": "失败: 未登录，请运行: harbex auth login", "b": "失败: 'system_key'"}


def test_get_token_by_session_reads_and_stores_nothing(tmp_path, zell):
    store = CredentialStore(base_dir=tmp_path / "never-made")
    session = zell.issue_session("op@example.com")
    jwt = drevance.Drevance(store, SystemRegistry()).get_token_by_session(session, "zell")
    assert jwt.count(".") == 2 and zell.token_requests == 1
    assert not (tmp_path / "never-made").exists()
    zell.token_script += [(200, {"jwt": None}), (403, {}), (200, {"jwt": 7})]
    dv = drevance.Drevance(store, SystemRegistry())
    assert dv.get_token_by_session(session, "zell") is None
    with pytest.raises(TokenFetchError, match="^获取 zell JWT 失败: 403$") as caught:
        dv.get_token_by_session(session, "zell")
    assert caught.value.status_code == 403
    with pytest.raises(TokenFetchError, match="^获取 zell JWT 异常: "):
        dv.get_token_by_session(session, "zell")


# ---------------------------------------------------------------- lock file

def test_a_symlink_at_the_lock_path_is_not_followed(tmp_path, zell):
    store = logged_in(tmp_path, zell)
    target = tmp_path / "victim.txt"
    target.write_text("keep me")
    os.symlink(target, tmp_path / ".lock_zell")
    with pytest.raises(OSError):
        drevance.Drevance(store, SystemRegistry()).get_token("zell")
    assert target.read_text() == "keep me" and zell.requests == []
    assert not drevance._get_thread_lock("zell").locked()


def test_an_existing_lock_file_is_not_emptied(tmp_path, zell):
    store = logged_in(tmp_path, zell)
    (tmp_path / ".lock_zell").write_text("left by an operator")
    drevance.Drevance(store, SystemRegistry()).get_token("zell")
    assert (tmp_path / ".lock_zell").read_text() == "left by an operator"


@pytest.mark.parametrize("system_key", ["../escape", "a/b", "", "x\0y", "..", 7])
def test_a_hostile_system_key_is_refused(tmp_path, zell, system_key):
    store = logged_in(tmp_path / "store", zell)

    class Hostile:
        def get(self, alias):
            return {"system_key": system_key, "url": zell.url, "token_endpoint": "/v1/auth/token"}

    with pytest.raises((ValueError, TypeError)):
        drevance.Drevance(store, Hostile()).get_token("zell")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["store"] and zell.requests == []


# ---------------------------------------------------------------- concurrency

def test_two_threads_make_one_request(tmp_path, zell):
    store = logged_in(tmp_path, zell)
    zell.delay = 0.3
    results = []
    threads = [threading.Thread(target=lambda: results.append(
        drevance.Drevance(store, SystemRegistry()).get_token("zell"))) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert zell.token_requests == 1 and len(set(results)) == 1


CHILD = """
import json, sys
import harbex.auth
harbex.auth.ZELL_URL = sys.argv[1]
from harbex.auth.core.drevance import Drevance
from harbex.auth.registry import SystemRegistry
from harbex.auth.storage.credential_store import CredentialStore
print(Drevance(CredentialStore(base_dir=sys.argv[2]), SystemRegistry()).get_token("zell"))
"""


def test_two_processes_sharing_a_folder_make_one_request(tmp_path, zell):
    logged_in(tmp_path, zell)
    zell.delay = 0.5
    children = [subprocess.Popen([sys.executable, "-c", CHILD, zell.url, str(tmp_path)],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for _ in range(2)]
    outputs = [child.communicate(timeout=30) for child in children]
    assert all(child.returncode == 0 for child in children), outputs
    assert zell.token_requests == 1
    assert len({out.strip() for out, _ in outputs}) == 1
