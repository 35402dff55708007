"""ensure_veltrane over its three sources, against a local zell stand-in
(silent MCP login and token route) and real credential folders."""
from __future__ import annotations

import asyncio
import datetime as dt
import threading

import pytest

import harbex.auth
import harbex.config
from fixtures.secret_logs import leaked, secret_free_logs  # noqa: F401  (autouse)
from fixtures.zell_standin import ZellStandIn, make_jwt
from harbex.auth.storage.credential_store import CredentialStore
from harbex.mcp import veltrane
from harbex.mcp.context import mcp_request_ctx
from harbex.mcp.tools.helpers import _get_credential_dir

Error = veltrane.ZellCredentialBindingError
EMAIL = "alice@example.com"


@pytest.fixture
def zell(tmp_path, monkeypatch):
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path / "config")
    backend = ZellStandIn()
    monkeypatch.setattr(harbex.auth, "ZELL_URL", backend.url)
    yield backend
    backend.close()


def in_request(request, *calls):
    """Runs the calls (each a () -> coroutine) concurrently in one request."""

    async def main():
        mcp_request_ctx.set(request)
        return await asyncio.gather(*(call() for call in calls), return_exceptions=True)

    return asyncio.run(main())


def ensure(**options):
    return lambda: veltrane.ensure_veltrane(**options)


def one(request, **options):
    (result,) = in_request(request, ensure(**options))
    if isinstance(result, BaseException):
        raise result
    return result


def remote(zell, email=EMAIL):
    key = zell.add_key(email)
    return {"api_key": key, "auth_mode": "remote", "email": email}, key


def folder_of(request):
    token = mcp_request_ctx.set(request)
    try:
        return _get_credential_dir()
    finally:
        mcp_request_ctx.reset(token)


def refusal(request, message_start, **options):
    with pytest.raises(Error) as caught:
        one(request, **options)
    message = str(caught.value)
    assert message.startswith(message_start) and not leaked(message)
    assert caught.value.to_dict() == {"code": "ZELL_CREDENTIAL_ENSURE_FAILED", "message": message}
    return caught.value


# ---------------------------------------------------------------- isolated store

def test_first_call_logs_in_and_fetches_then_the_fast_path_takes_no_lock(zell, monkeypatch):
    request, _ = remote(zell)
    first = one(request, require_jwt=True)
    assert first.refreshed and first.user_email == EMAIL and first.runtime_auth is None
    assert first.credential_scope == str(folder_of(request))
    assert (zell.logins, zell.token_requests) == (1, 1)

    def no_lock(scope):
        raise AssertionError("the fast path took the login lock")

    monkeypatch.setattr(veltrane, "_get_login_lock", no_lock)
    again = one(request, require_jwt=True)
    assert (again.session_id, again.jwt, again.refreshed) == (first.session_id, first.jwt, False)
    assert (zell.logins, zell.token_requests) == (1, 1)


def test_twenty_concurrent_callers_of_one_scope_log_in_once(zell):
    request, _ = remote(zell)
    zell.delay = 0.1
    results = in_request(request, *[ensure(require_jwt=True)] * 20)
    assert not [r for r in results if isinstance(r, BaseException)]
    assert (zell.logins, zell.token_requests) == (1, 1)
    assert len({(r.session_id, r.jwt) for r in results}) == 1


def stale_session(request, email=EMAIL):
    CredentialStore(base_dir=folder_of(request)).save_login(
        email, "zs-revoked", (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat())


def test_a_rejected_session_is_cleared_and_logged_in_again_once(zell):
    request, _ = remote(zell)
    stale_session(request)
    result = one(request, require_jwt=True)
    assert result.refreshed and result.session_id != "zs-revoked" and result.jwt
    assert (zell.logins, zell.token_requests) == (1, 2)


def test_no_third_attempt_after_the_repeated_login(zell):
    request, _ = remote(zell)
    stale_session(request)
    zell.token_script += [(401, {}), (401, {})]
    error = refusal(request, "重新登录后获取 ZELL JWT 失败：获取 zell JWT 失败: 401", require_jwt=True)
    assert error.__cause__.status_code == 401
    assert (zell.logins, zell.token_requests) == (1, 2)
    assert CredentialStore(base_dir=folder_of(request)).load()["session_id"] != "zs-revoked"


def test_a_rejection_right_after_this_calls_own_login_clears_and_stops(zell):
    request, _ = remote(zell)
    zell.token_script.append((403, {}))
    refusal(request, "获取 ZELL JWT 失败：获取 zell JWT 失败: 403", require_jwt=True)
    assert (zell.logins, zell.token_requests) == (1, 1)
    assert not CredentialStore(base_dir=folder_of(request)).load()


@pytest.mark.parametrize("failure", ["status 500", "unreachable"])
def test_other_fetch_failures_neither_clear_nor_log_in(zell, monkeypatch, failure):
    request, _ = remote(zell)
    session = one(request).session_id
    if failure == "status 500":
        zell.token_script.append((500, {}))
        start = "获取 ZELL JWT 失败：获取 zell JWT 失败: 500"
    else:
        monkeypatch.setattr(harbex.auth, "ZELL_URL", "http://127.0.0.1:1")
        start = "获取 ZELL JWT 失败：获取 zell JWT 异常: "
    refusal(request, start, require_jwt=True)
    assert zell.logins == 1
    assert CredentialStore(base_dir=folder_of(request)).load()["session_id"] == session


def test_force_relogin_logs_in_again_unless_another_caller_renewed(zell):
    request, _ = remote(zell)
    old = one(request).session_id
    renewed = one(request, force_relogin=True)
    assert renewed.refreshed and renewed.session_id != old and zell.logins == 2

    zell.delay = 0.1
    results = in_request(request, ensure(force_relogin=True), ensure(force_relogin=True))
    assert zell.logins == 3 and len({r.session_id for r in results}) == 1


def test_a_store_of_another_user_is_refused_without_login(zell):
    request, _ = remote(zell)
    one(request)
    CredentialStore(base_dir=folder_of(request)).save_login(
        "bob@example.com", zell.issue_session("bob@example.com"),
        (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat())
    refusal(request, "当前 MCP 用户与 ZELL 隔离凭证用户不一致")  # fast path
    refusal(request, "当前 MCP 用户与 ZELL 隔离凭证用户不一致", require_jwt=True)  # under the lock
    assert (zell.logins, zell.token_requests) == (1, 0)


def test_explicit_credentials_are_ignored_for_api_key_callers(zell):
    request, _ = remote(zell)
    result = one(request, provided_session="zs-mine", provided_jwt=make_jwt(exp=1))
    assert result.session_id != "zs-mine" and result.jwt is None and result.runtime_auth is None


def test_no_credential_folder_for_the_request(zell, monkeypatch):
    request, _ = remote(zell)
    monkeypatch.setattr(veltrane, "_get_credential_dir", lambda: None)
    refusal(request, "无法确定当前 MCP 用户的隔离凭证作用域")


# ---------------------------------------------------------------- trusted request credentials

class RecordingClient(harbex.auth.AuthClient):
    made_on, exchanged_on = [], []

    def __init__(self, *args, **kwargs):
        RecordingClient.made_on.append(threading.get_ident())
        super().__init__(*args, **kwargs)

    def get_token_by_session(self, session_id, alias):
        RecordingClient.exchanged_on.append(threading.get_ident())
        return super().get_token_by_session(session_id, alias)


def test_trusted_credentials(zell, monkeypatch):
    viewer = {"auth_mode": "corvane_viewer", "email": " Alice@Example.com "}
    jwt = make_jwt(exp=1)
    result = one(viewer, provided_jwt=jwt, require_jwt=True)
    assert (result.credential_scope, result.user_email) == ("corvane_viewer:alice@example.com", EMAIL)
    assert (result.session_id, result.jwt, result.runtime_auth, result.refreshed) == (None, jwt, (None, jwt), False)
    assert zell.requests == []

    monkeypatch.setattr(harbex.auth, "AuthClient", RecordingClient)
    session = zell.issue_session(EMAIL)
    loop_thread = threading.get_ident()  # asyncio.run drives the loop on this thread
    result = one({"auth_mode": "corvane_session", "email": EMAIL}, provided_session=session, require_jwt=True)
    assert result.refreshed and result.runtime_auth == (session, result.jwt) and result.jwt.count(".") == 2
    assert RecordingClient.made_on == [loop_thread] and RecordingClient.exchanged_on[0] != loop_thread
    assert not (harbex.config.CONFIG_DIR).exists()  # nothing stored


def test_trusted_refusals(zell):
    refusal({"auth_mode": "internal", "email": " "}, "当前 Corvane 用户邮箱缺失，无法安全执行 ZELL 任务",
            provided_session="zs-x")
    refusal({"auth_mode": "internal", "email": EMAIL}, "获取 ZELL JWT 失败：获取 zell JWT 失败: 401",
            provided_session="zs-unknown", require_jwt=True)
    # no credentials and no key: never the operator's own local session
    stored = CredentialStore()
    stored.save_login("operator@example.com", zell.issue_session("operator@example.com"), "2999-01-01T00:00:00")
    for mode in ("internal", "corvane_viewer", "corvane_session"):
        refusal({"auth_mode": mode, "email": EMAIL}, "当前请求未携带 ZELL 凭证，无法安全执行 ZELL 任务",
                provided_session="", provided_jwt="")


def test_modes_are_case_sensitive_and_keys_decide_without_explicit_credentials(zell):
    refusal({"auth_mode": "Corvane_Viewer", "email": EMAIL}, "无 ZELL 登录态，请先完成 harbex auth login",
            provided_jwt=make_jwt(exp=1).replace("eyJ", "x", 1))
    request, key = remote(zell)
    result = one({**request, "auth_mode": "corvane_viewer"}, provided_session="")
    assert result.credential_scope == str(folder_of(request))


# ---------------------------------------------------------------- local default credentials

def test_local_default_credentials(zell):
    refusal({}, "无 ZELL 登录态，请先完成 harbex auth login")
    store = CredentialStore()
    session = zell.issue_session("operator@example.com")
    store.save_login(None, session, "2999-01-01T00:00:00+00:00")
    refusal({}, "当前 MCP 用户邮箱缺失，无法安全执行 ZELL 任务")

    store.save_login(" Operator@Example.com", session, "2999-01-01T00:00:00+00:00")
    result = one({}, require_jwt=True)
    assert (result.credential_scope, result.user_email, result.session_id) == ("default", "operator@example.com", session)
    assert result.refreshed and result.runtime_auth is None
    assert store.load()["tokens"]["zell"]["jwt"] == result.jwt

    mine = zell.issue_session("operator@example.com")
    explicit = one({}, provided_session=mine, require_jwt=True)
    assert explicit.runtime_auth == (mine, explicit.jwt) and explicit.refreshed

    zell.revoke_all()
    refusal({}, "获取 ZELL JWT 失败：获取 zell JWT 失败: 401", provided_session=mine, require_jwt=True)


def test_arguments_are_keyword_only_and_checked():
    with pytest.raises(TypeError):
        veltrane.ensure_veltrane("zs-1")
    with pytest.raises(TypeError, match="require_jwt"):
        asyncio.run(veltrane.ensure_veltrane(require_jwt=1))
    with pytest.raises(TypeError, match="provided_jwt"):
        asyncio.run(veltrane.ensure_veltrane(provided_jwt=b"x"))
