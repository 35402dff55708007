"""The credential binding's pieces: the record and its error, the per-loop
login locks, a fresh JWT's lifetime, the 401/403 walk, and the caller
identity, silent login, invalidation and JWT storage steps."""
from __future__ import annotations

import asyncio
import dataclasses
import datetime as dt
import gc

import pytest

import harbex.auth
import harbex.config
from fixtures.secret_logs import secret_free_logs  # noqa: F401  (autouse)
from fixtures.zell_standin import ZellStandIn, make_jwt
from harbex.auth.core import drevance
from harbex.auth.storage.credential_store import CredentialStore
from harbex.mcp import veltrane

NOW = 1_900_000_000.0


@pytest.fixture
def clock():
    veltrane._set_clock(wall=lambda: NOW)
    yield
    veltrane._set_clock(wall=None)


def test_binding_record():
    b = veltrane.ZellCredentialBinding("default", "a@x.com", "zs-secret", "jwt-secret")
    assert (b.runtime_auth, b.refreshed) == (None, False)
    assert b == veltrane.ZellCredentialBinding(
        credential_scope="default", user_email="a@x.com", session_id="zs-secret", jwt="jwt-secret")
    with pytest.raises(dataclasses.FrozenInstanceError):
        b.jwt = "other"
    assert "secret" not in repr(b)


def test_error_contract():
    error = veltrane.ZellCredentialBindingError("无法绑定")
    assert isinstance(error, RuntimeError) and error.code == "ZELL_CREDENTIAL_ENSURE_FAILED"
    assert list(error.to_dict().items()) == [("code", "ZELL_CREDENTIAL_ENSURE_FAILED"), ("message", "无法绑定")]


@pytest.mark.parametrize(
    "claims, max_ttl, lifetime",
    [
        ({"exp": NOW + 3600.9}, 86400, 3600),
        ({"exp": NOW - 10}, 86400, 0),
        ({"exp": NOW + 10 * 86400}, 86400, 86400),
        ({"exp": NOW + 10 * 86400}, 3600, 3600),
        ({}, 86400, 7200),
        ({}, 3600, 3600),
        ({"exp": 0}, 86400, 7200),
        ({"exp": False}, 86400, 7200),
        ({"exp": ""}, 86400, 7200),
        ({"exp": "soon"}, 86400, 7200),
        ({"exp": "1_900_000_100"}, 86400, 7200),
        ({"exp": 1e400}, 86400, 7200),
        ({"exp": "0"}, 86400, 0),
        ({"exp": f"  {NOW + 60:.0f} "}, 86400, 60),
        ([1, 2], 86400, 7200),
    ],
)
def test_jwt_lifetime(clock, monkeypatch, claims, max_ttl, lifetime):
    monkeypatch.setattr(drevance, "MAX_JWT_TTL", max_ttl)
    monkeypatch.setattr(veltrane, "_decode_jwt_payload", lambda jwt: claims)
    assert veltrane._jwt_expires_in("j") == lifetime


def test_jwt_lifetime_from_real_tokens(clock):
    assert veltrane._jwt_expires_in(make_jwt(exp=NOW + 120)) == 120
    assert veltrane._jwt_expires_in("not-a-jwt") == 7200


def test_login_locks_per_loop_and_scope():
    gc.collect()
    loops_before = len(veltrane._login_locks)

    async def in_loop():
        a = veltrane._get_login_lock("A")
        assert veltrane._get_login_lock("A") is a and veltrane._get_login_lock("B") is not a
        async with a:
            pass
        loop = asyncio.get_running_loop()
        inner = veltrane._login_locks[loop]
        assert "A" in inner
        del a
        gc.collect()
        assert "A" not in inner and "B" not in inner
        return id(loop)

    asyncio.run(in_loop())
    gc.collect()
    assert len(veltrane._login_locks) <= loops_before  # the loop's entry went with it

    async def held_across_loops():
        return veltrane._get_login_lock("A")

    first = asyncio.run(held_across_loops())
    assert asyncio.run(held_across_loops()) is not first
    with pytest.raises(RuntimeError):
        veltrane._get_login_lock("A")


class Failure(Exception):
    def __init__(self, status_code=None, response=None):
        super().__init__("failed")
        if status_code is not None:
            self.status_code = status_code
        if response is not None:
            self.response = response


class Response:
    def __init__(self, status_code):
        self.status_code = status_code


def chained(outer, cause=None, context=None):
    outer.__cause__, outer.__context__ = cause, context
    return outer


def cyclic():
    a, b = Failure(), Failure()
    a.__cause__, b.__cause__ = b, a
    return a


@pytest.mark.parametrize(
    "error, rejected",
    [
        (Failure(403), True),
        (Failure(401.0), True),
        (Failure(response=Response(401)), True),
        (chained(TimeoutError("t"), context=Failure(response=Response(401))), True),
        (chained(Failure(), cause=Failure(500), context=Failure(401)), False),
        (Failure(429), False),
        (Failure(500), False),
        (Failure("401"), False),
        (Failure(), False),
        (cyclic(), False),
    ],
)
def test_auth_rejection(error, rejected):
    assert veltrane._is_auth_rejection(error) is rejected


# ---------------------------------------------------------------- identity steps

class Cache:
    def __init__(self, session_id=None, email=None, authenticated=False):
        self.session_id, self.email, self.authenticated = session_id, email, authenticated

    def get_session_id(self):
        return self.session_id

    def get_email(self):
        return self.email

    def is_authenticated(self):
        return self.authenticated


@pytest.fixture
def caller(monkeypatch):
    state = {"email": None, "cache": Cache()}
    monkeypatch.setattr(veltrane, "get_current_user_email", lambda: state["email"])
    monkeypatch.setattr(veltrane, "_get_credential_dir", lambda: None)
    monkeypatch.setattr(veltrane, "_get_isolated_credential_cache", lambda d: state["cache"])
    return state


def test_authenticated_email(caller):
    caller["email"], caller["cache"] = "  Alice@Example.COM ", Cache(email="bob@example.com")
    assert veltrane._get_authenticated_user_email() == "alice@example.com"
    caller["email"] = None
    assert veltrane._get_authenticated_user_email() == "bob@example.com"
    caller["cache"] = Cache()
    assert veltrane._get_authenticated_user_email() is None


@pytest.mark.parametrize(
    "request_email, cache, outcome",
    [
        ("alice@x.com", Cache("zs-1", " ALICE@x.com "), ("zs-1", "alice@x.com")),
        ("alice@x.com", Cache("zs-1", None), ("zs-1", "alice@x.com")),
        ("alice@x.com", Cache("zs-1", "bob@x.com"), "当前 MCP 用户与 ZELL 隔离凭证用户不一致"),
        ("alice@x.com", Cache("", "bob@x.com"), "当前 MCP 用户的 ZELL 隔离凭证不完整"),
        (None, Cache("zs-1", None), "当前 MCP 用户的 ZELL 隔离凭证不完整"),
    ],
)
def test_read_remote_identity(caller, request_email, cache, outcome):
    caller["email"] = request_email
    if isinstance(outcome, tuple):
        assert veltrane._read_remote_identity(cache) == outcome
    else:
        with pytest.raises(veltrane.ZellCredentialBindingError, match=f"^{outcome}$"):
            veltrane._read_remote_identity(cache)


@pytest.mark.parametrize(
    "answer, saved, outcome",
    [
        ({"success": True}, True, None),
        ({"success": True}, False, "ZELL 隔离登录态未保存成功"),
        ({"success": 1}, True, "自动建立 ZELL 隔离登录态失败"),
        ({"success": "true"}, True, "自动建立 ZELL 隔离登录态失败"),
        ({"success": False, "error": {"message": "密钥已停用"}}, True, "密钥已停用"),
        ({"success": False, "error": {"message": ""}}, True, "自动建立 ZELL 隔离登录态失败"),
        ({"success": False, "error": {"message": "bad token=abc123"}}, True, "bad token=***"),
    ],
)
def test_auto_login(monkeypatch, answer, saved, outcome):
    async def login():
        return answer

    monkeypatch.setattr(veltrane, "auth_mcp_login", login)
    run = veltrane._auto_login(Cache(authenticated=saved))
    if outcome is None:
        assert asyncio.run(run) is None
    else:
        with pytest.raises(veltrane.ZellCredentialBindingError) as caught:
            asyncio.run(run)
        assert str(caught.value) == outcome


@pytest.fixture
def config(tmp_path, monkeypatch):
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path / "config")
    return tmp_path


def test_invalidate_clears_store_and_cache_also_the_default_one(config, monkeypatch):
    import harbex.mcp.credential_cache as cache_module

    invalidated = []
    monkeypatch.setattr(cache_module, "invalidate_credential_cache", lambda base_dir: invalidated.append(base_dir))
    for folder in (config / "user", None):
        store = CredentialStore(base_dir=folder) if folder else CredentialStore()
        store.save_login("a@x.com", "zs-1", "2999-01-01T00:00:00+00:00")
        veltrane._invalidate_veltrane(folder)
        assert not store.load()
    assert invalidated == [config / "user", None]


def test_fetch_and_store_exchanges_on_a_worker_and_stores_with_its_lifetime(config, monkeypatch):
    zell = ZellStandIn()
    try:
        monkeypatch.setattr(harbex.auth, "ZELL_URL", zell.url)
        session = zell.issue_session("a@x.com")

        async def run():
            return await veltrane._fetch_and_store_zell_jwt(session, config / "user"), asyncio.get_running_loop()

        jwt, _ = asyncio.run(run())
        record = CredentialStore(base_dir=config / "user").load()
        assert record["tokens"]["zell"]["jwt"] == jwt
        left = dt.datetime.fromisoformat(record["tokens"]["zell"]["expires_at"]) - dt.datetime.now(dt.timezone.utc)
        assert 3500 < left.total_seconds() <= 3600

        zell.revoke_all()
        with pytest.raises(harbex.auth.exceptions.TokenFetchError) as caught:
            asyncio.run(veltrane._fetch_and_store_zell_jwt(session, config / "other"))
        assert caught.value.status_code == 401 and not (config / "other").exists()
    finally:
        zell.close()
