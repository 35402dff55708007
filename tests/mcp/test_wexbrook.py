"""The API-key middleware, in front of a real Starlette application served
by uvicorn on 127.0.0.1, and as a bare ASGI callable."""
import asyncio
import contextlib
import json
import logging
import re

import httpx
import pytest

from harbex.mcp import context as request_context
from harbex.mcp import wexbrook
from harbex.mcp.server import build_app
from tests.fixtures.http_backend import ScriptedBackend, serve_asgi
from tests.fixtures.log_lines import logged_to, unescape

UNAUTHORIZED = b'{"error":"Unauthorized","message":"Invalid or missing API Key","reason":"invalid_api_key"}'
UNAVAILABLE = (b'{"error":"Service Unavailable","message":"API Key verification service temporarily unavailable",'
               b'"reason":"auth_service_unavailable"}')


class Clock:
    def __init__(self, now=1_000_000.0):
        self.now = now

    def __call__(self):
        return self.now


@pytest.fixture(autouse=True)
def trace_file(tmp_path, monkeypatch):
    """Trace lines of these tests go to a temporary file, not the working folder."""
    path = tmp_path / "trace" / "trovik-trace.log"
    monkeypatch.setattr(wexbrook, "_TROVIK_TRACE_FILE", path)
    return path


@pytest.fixture
def clock():
    c = Clock()
    wexbrook._set_clock(wall=c)
    yield c
    wexbrook._set_clock()


@pytest.fixture
def verifier():
    with ScriptedBackend() as backend:
        yield backend


def test_constructor_lines(caplog):
    app = object()
    with caplog.at_level(logging.INFO, logger="harbex.mcp"):
        wexbrook.ApiKeyWexbrook(app)
        wexbrook.ApiKeyWexbrook(app, api_key="", auth_verify_url="")
        wexbrook.ApiKeyWexbrook(app, api_key="k", auth_verify_url="https://z/v1/mcp/verify-key?api_key=secret")
        wexbrook.ApiKeyWexbrook(app, api_key="k")
    lines = [(r.levelname, r.getMessage()) for r in caplog.records]
    assert lines == [
        ("WARNING", "MCP Server 未配置任何 API Key 鉴权！"),
        ("WARNING", "MCP Server 未配置任何 API Key 鉴权！"),
        ("INFO", "MCP Server 运行在远程校验模式，校验地址: https://z/v1/mcp/verify-key?***"),
        ("INFO", "MCP Server 运行在固定 API Key 模式"),
    ]
    with pytest.raises(TypeError):
        wexbrook.ApiKeyWexbrook(app, "k")


@pytest.mark.parametrize(
    "prefixes, path, protected",
    [
        (None, "", True),
        (None, "/health", True),
        ((), "/mcp", False),
        (("/mcp",), "/mcp/sse", True),
        (("/mcp",), "/mcpx", True),
        (("/mcp",), "/MCP", False),
        (("/mcp",), "/health", False),
    ],
)
def test_protected_paths(prefixes, path, protected):
    mw = wexbrook.ApiKeyWexbrook(None, protected_path_prefixes=prefixes)
    assert mw._is_protected_path(path) is protected


@pytest.mark.parametrize(
    "query, headers, token",
    [
        (b"api_key=a&api_key=b", [(b"authorization", b"Bearer h")], "a"),
        (b"api_key=&x=1", [(b"authorization", b"Bearer h")], "h"),
        (b"api_key=a+b%20c", [], "a b c"),
        (b"API_KEY=a", [], None),
        (b"api_key", [], None),
        (b"", [(b"authorization", b"Basic x"), (b"Authorization", b"Bearer k2")], "k2"),
        (b"", [(b"authorization", b"bEaReR   Key  ")], "Key"),
        (b"", [(b"authorization", b"Bearer")], None),
        (b"", [(b"authorization", b"Bearer\tk")], None),
        (b"", [(b"authorization", b"bearer    "), (b"x-mcp-proxy-auth", b"Bearer p")], ""),
        (b"", [(b"x-mcp-proxy-auth", b"Bearer p"), (b"authorization", b"Bearer a")], "a"),
        (b"", [(b"x-mcp-proxy-auth", b"Bearer p")], "p"),
        (b"", [(b"authorization", b"Bearer \xffk")], "\ufffdk"),
        (b"api_key=%E4%B8%AD%ZZ", [], "中%ZZ"),
    ],
)
def test_key_carriers(query, headers, token):
    mw = wexbrook.ApiKeyWexbrook(None)
    assert mw._extract_token({"query_string": query, "headers": headers}) == token


def test_header_and_hub_identity():
    scope = {"headers": [(b"X-Corvane-User-Email", b"  A@B.Com "), (b"x-corvane-user-email", b"other")]}
    assert wexbrook.ApiKeyWexbrook._header(scope, b"x-corvane-user-email") == "A@B.Com"
    assert wexbrook.ApiKeyWexbrook._header({"headers": [(b"a", b"  "), (b"a", b"v")]}, b"a") is None
    trusted = wexbrook.ApiKeyWexbrook(None, trust_upstream_corvane_identity=True)
    assert trusted._internal_identity(scope) == {"email": "a@b.com", "user_id": None}
    assert trusted._internal_identity({"headers": [(b"x-corvane-user-id", b"u1")]}) is None
    assert wexbrook.ApiKeyWexbrook(None)._internal_identity(scope) is None


def test_fixed_key_token_verifier():
    provider = wexbrook.FixedApiKeyAuthProvider("Key-1")
    token = asyncio.run(provider.verify_token("Key-1"))
    assert (type(token).__name__, token.token, token.client_id, token.scopes) == (
        "AccessToken", "Key-1", "default", ["harbex:mcp"])
    assert asyncio.run(provider.verify_token("key-1")) is None
    assert repr(token) == "AccessToken(client_id='default', scopes=['harbex:mcp'])"


def test_fixed_key_mode_over_http():
    with serve_asgi(build_app(api_key="fixed-key")) as base:
        no_key = httpx.get(base + "/api/v1/whoami", headers={"Origin": "http://localhost:4174"})
        assert no_key.status_code == 401 and no_key.content == UNAUTHORIZED
        assert no_key.headers["www-authenticate"] == 'Bearer realm="harbex-mcp"'
        assert no_key.headers["access-control-allow-origin"] == "http://localhost:4174"
        assert no_key.headers["vary"] == "Origin"
        other_origin = httpx.get(base + "/api/v1/whoami", headers={"Origin": "http://evil.example:4174"})
        assert "access-control-allow-origin" not in other_origin.headers
        assert httpx.get(base + "/api/v1/whoami?api_key=wrong").status_code == 401
        ok = httpx.get(base + "/api/v1/whoami", headers={"Authorization": "Bearer fixed-key"})
        assert ok.status_code == 200 and ok.json() == {"auth_mode": "fixed", "user_id": None, "email": None}
        assert httpx.get(base + "/health").status_code == 200
        assert httpx.options(base + "/api/v1/whoami").status_code != 401
    assert request_context.mcp_request_ctx.get() is None


def test_remote_verification_cache_grace_and_rejection(clock, verifier, caplog):
    answers = {"status": 200, "body": {"valid": True, "user_id": "u1", "email": "a@b.com",
                                       "allowed_tools": ["kestrun"], "permission_enabled": True}}
    verifier.answer = lambda r: (answers["status"], answers["body"], 0.0)
    app = build_app(auth_verify_url=verifier.url + "/v1/mcp/verify-key?x=1")
    with serve_asgi(app) as base:
        def whoami():
            return httpx.get(base + "/api/v1/whoami", headers={"Authorization": "Bearer key-1"})

        first = whoami()
        assert first.status_code == 200
        assert first.json() == {"auth_mode": "remote", "user_id": "u1", "email": "a@b.com"}
        seen = verifier.requests[0]
        assert seen.path == "/v1/mcp/verify-key" and seen.query == [("x", "1"), ("api_key", "key-1")]
        assert seen.header("X-MCP-API-Key") == "key-1" and seen.header("X-Harbex-Version")

        clock.now += 59.9
        assert whoami().status_code == 200 and len(verifier.requests) == 1  # fresh: no request
        clock.now += 0.1
        answers["status"] = 500
        with caplog.at_level(logging.WARNING, logger="harbex.mcp"):
            assert whoami().status_code == 200  # stale, inside the grace
        assert len(verifier.requests) == 2
        assert "远程校验 API Key 临时失败(HTTP 500)，命中过期缓存宽限放行" in caplog.text
        clock.now += 240  # 300 s after the last success
        unavailable = whoami()
        assert unavailable.status_code == 503 and unavailable.content == UNAVAILABLE
        assert unavailable.headers["retry-after"] == "5"

        answers["status"] = 200
        assert whoami().status_code == 200  # renewed
        answers["status"] = 403
        clock.now += 61
        assert whoami().status_code == 401  # rejection wins over the grace ...
        answers["status"] = 500
        assert whoami().status_code == 503  # ... and the entry is gone
        answers.update(status=200, body={"valid": 0})
        assert whoami().status_code == 401
        answers["body"] = b"[]"
        assert whoami().status_code == 503
    assert "key-1" not in caplog.text


@pytest.mark.parametrize("valid, admitted", [
    (True, True), (1, True), (2.5, True),
    (False, False), (0, False), (None, False), ("false", False), ("no", False), ("true", False), ("1", False),
    ([1], False), ({"ok": True}, False),
])
def test_only_true_or_a_number_admits(clock, verifier, valid, admitted):
    """A verifier that answers in words is refused: "false" is a non-empty
    text, and taking its truth value would let the key in."""
    verifier.answer = lambda r: (200, {"valid": valid, "user_id": "u1"}, 0.0)
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url=verifier.url + "/verify")
    answer = asyncio.run(mw._verify_remote("k"))
    assert (answer is not None) is admitted
    assert ("k" in mw._verify_cache) is admitted


def test_grace_needs_the_entry_still_present(clock):
    """A rejection that lands while another verification of the same key is
    under way removes the entry; the failing one must not admit the key."""
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url="http://127.0.0.1:9/verify")
    mw._verify_cache["k"] = (clock.now - 100, {"valid": True})

    class Client:
        async def get(self, url, **kwargs):
            mw._verify_cache.pop("k")  # the concurrent rejection
            raise httpx.ConnectError("refused")

    mw._client = Client()
    with pytest.raises(wexbrook.ApiKeyVerificationUnavailable, match=r"^ConnectError: ConnectError\('refused'\)$"):
        asyncio.run(mw._verify_remote("k"))


def test_redirect_is_a_transient_failure_and_never_followed(clock, verifier):
    verifier.answer = lambda r: (302, b"", 0.0)
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url=verifier.url + "/verify")
    with pytest.raises(wexbrook.ApiKeyVerificationUnavailable, match="^HTTP 302$"):
        asyncio.run(mw._verify_remote("k"))
    assert len(verifier.requests) == 1
    assert asyncio.run(mw._verify_remote("")) is None


def test_concurrent_requests_share_one_fresh_verification(clock, verifier):
    verifier.answer = lambda r: (200, {"valid": True, "email": "a@b.com"}, 0.0)
    with serve_asgi(build_app(auth_verify_url=verifier.url + "/verify")) as base:
        async def burst():
            async with httpx.AsyncClient(limits=httpx.Limits(max_connections=50)) as client:
                first = await client.get(base + "/api/v1/whoami?api_key=same")
                assert first.status_code == 200
                answers = await asyncio.gather(
                    *[client.get(base + "/api/v1/whoami?api_key=same") for _ in range(200)])
                return [a.status_code for a in answers]

        assert asyncio.run(burst()) == [200] * 200
    assert len(verifier.requests) == 1


def test_a_cold_or_expired_key_is_verified_once_for_every_request_waiting_on_it(clock, verifier):
    answer = {"status": 200}
    verifier.answer = lambda r: (answer["status"], {"valid": True, "email": "a@b.com"}, 0.3)
    with serve_asgi(build_app(auth_verify_url=verifier.url + "/verify")) as base:
        async def burst(key, n=50):
            async with httpx.AsyncClient(limits=httpx.Limits(max_connections=n), timeout=10) as client:
                answers = await asyncio.gather(*[client.get(f"{base}/api/v1/whoami?api_key={key}") for _ in range(n)])
                return {a.status_code for a in answers}

        assert asyncio.run(burst("cold")) == {200}
        assert len(verifier.requests) == 1
        clock.now += 61  # expired: one new verification again
        assert asyncio.run(burst("cold")) == {200} and len(verifier.requests) == 2
        answer["status"] = 500  # a failure is shared by those waiting on it ...
        assert asyncio.run(burst("other", 20)) == {503} and len(verifier.requests) == 3
        answer["status"] = 200  # ... and never kept
        assert asyncio.run(burst("other", 1)) == {200} and len(verifier.requests) == 4


def test_a_waiting_request_that_goes_away_leaves_the_verification_to_the_others(clock, verifier):
    verifier.answer = lambda r: (200, {"valid": True}, 0.3)
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url=verifier.url + "/verify")

    async def main():
        first = asyncio.ensure_future(mw._verify_remote("k"))
        second = asyncio.ensure_future(mw._verify_remote("k"))
        await asyncio.sleep(0.1)
        first.cancel()
        assert await second == {"valid": True}
        assert first.cancelled() and mw._verify_inflight == {}

    asyncio.run(main())
    assert len(verifier.requests) == 1


def test_entries_past_the_grace_are_swept_out(clock, verifier):
    verifier.answer = lambda r: (200, {"valid": True}, 0.0)
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url=verifier.url + "/verify")

    async def verify(keys):
        for key in keys:
            await mw._verify_remote(key)

    asyncio.run(verify([f"key-{i}" for i in range(300)]))
    clock.now += 299  # stale but inside the grace: kept for an outage
    asyncio.run(verify(["one-more"]))
    assert len(mw._verify_cache) == 301
    clock.now += 61  # the next sweep, a cache period on
    asyncio.run(verify(["last"]))
    assert set(mw._verify_cache) == {"one-more", "last"}


def test_hub_identity_on_and_off():
    headers = {"X-Corvane-User-Email": "Boss@Shop.CN", "X-Corvane-User-Id": "u9", "Authorization": "Bearer nope"}
    with serve_asgi(build_app(api_key="k", trust_upstream_corvane_identity=True)) as base:
        answer = httpx.get(base + "/api/v1/whoami", headers=headers)
        assert answer.json() == {"auth_mode": "internal", "user_id": "u9", "email": "boss@shop.cn"}
    with serve_asgi(build_app(api_key="k")) as base:
        assert httpx.get(base + "/api/v1/whoami", headers=headers).status_code == 401


def test_trace_lines(tmp_path, monkeypatch, capsys):
    trace_file = tmp_path / "t" / "trovik-trace.log"
    monkeypatch.setattr(wexbrook, "_TROVIK_TRACE_FILE", trace_file)
    with serve_asgi(build_app(api_key="k")) as base:
        answer = httpx.post(base + "/api/v1/trovik/ping?b=1&a=2&a=3&c=&api_key=k", content=b"x" * 512,
                            headers={"X-Trace": "1"})
        assert answer.status_code == 200
    lines = trace_file.read_text(encoding="utf-8").splitlines()
    stamp = r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+00:00 pid=\d+ \[TROVIK-TRACE\] "
    assert all(re.match(stamp, line) for line in lines)
    messages = [re.sub(stamp, "", line) for line in lines]
    assert messages[0].startswith("request_start method=POST path=/api/v1/trovik/ping query_keys=a,api_key,b headers=")
    assert "x-trace" in messages[0] and "k" not in messages[0].split("query_keys=")[1].split(" ")[0].replace("api_key", "")
    assert messages[1:] == [
        "auth_verify_start path=/api/v1/trovik/ping has_api_key=True mode=fixed",
        "app_dispatch_start path=/api/v1/trovik/ping",
        "request_body_chunk bytes=512 more_body=False",
        "app_dispatch_done path=/api/v1/trovik/ping response_started=True response_complete=True",
    ]
    assert capsys.readouterr().out.count("[TROVIK-TRACE]") >= len(lines)


def test_trace_time_stamp_is_cut_not_rounded(tmp_path, monkeypatch, capsys):
    monkeypatch.setattr(wexbrook, "_TROVIK_TRACE_FILE", tmp_path / "x.log")
    wexbrook._set_clock(wall=lambda: 1_700_000_000.999999)
    try:
        wexbrook._trace_trovik("m")
    finally:
        wexbrook._set_clock()
    assert capsys.readouterr().out.startswith("2023-11-14T22:13:20.999+00:00 pid=")
    with pytest.raises(TypeError):
        wexbrook._trace_trovik(b"m")


def test_trace_file_failure_still_writes_standard_output(tmp_path, monkeypatch, capsys):
    blocker = tmp_path / "file"
    blocker.write_text("")
    monkeypatch.setattr(wexbrook, "_TROVIK_TRACE_FILE", blocker / "sub" / "t.log")
    wexbrook._trace_trovik("still here")
    assert "still here" in capsys.readouterr().out


async def _run(mw, scope, app_messages=(), fail=None):
    sent = []

    async def send(message):
        sent.append(message)

    async def receive():
        return {"type": "http.disconnect"}

    mw.app = _scripted_app(app_messages, fail)
    error = None
    try:
        await mw(scope, receive, send)
    except BaseException as exc:  # noqa: BLE001 - the test looks at it
        error = exc
    return sent, error


def _scripted_app(messages, fail):
    async def app(scope, receive, send):
        for m in messages:
            await send(m)
        if fail is not None:
            raise fail

    return app


START = {"type": "http.response.start", "status": 200, "headers": []}
PARTIAL = {"type": "http.response.body", "body": b"a", "more_body": True}
LAST = {"type": "http.response.body", "body": b""}
CLOSE = {"type": "http.response.body", "body": b"", "more_body": False}


@pytest.mark.parametrize(
    "messages, fail, closing, raised",
    [
        ((START, PARTIAL), None, True, None),
        ((START, LAST), None, False, None),
        ((), None, False, None),
        ((START, PARTIAL), ValueError("boom"), True, ValueError),
        ((START,), RuntimeError("Expected ASGI message 'http.response.body'"), True, None),
        ((), RuntimeError("other"), False, RuntimeError),
    ],
)
def test_admitted_request_endings(messages, fail, closing, raised):
    from starlette.requests import ClientDisconnect

    mw = wexbrook.ApiKeyWexbrook(None, api_key="k")
    scope = {"type": "http", "method": "GET", "path": "/x", "headers": [(b"authorization", b"Bearer k")]}
    sent, error = asyncio.run(_run(mw, scope, messages, fail))
    assert (bool(sent) and sent[-1] == CLOSE) is closing and sent.count(CLOSE) == int(closing)
    assert (type(error) if error else None) is raised
    assert scope["mcp_auth_mode"] == "fixed"
    sent, error = asyncio.run(_run(mw, dict(scope), (START,), ClientDisconnect()))
    assert error is None and sent[-1] == CLOSE


def test_pass_through_cases():
    mw = wexbrook.ApiKeyWexbrook(None, api_key="k")
    for scope in ({"type": "lifespan"}, {"type": "http", "method": "OPTIONS", "path": "/x"},
                  {"type": "http", "method": "POST", "path": "/messages/abc"}):
        sent, error = asyncio.run(_run(mw, scope, (START, LAST)))
        assert error is None and sent == [START, LAST] and "mcp_auth_mode" not in scope
    sent, _ = asyncio.run(_run(mw, {"type": "http", "method": "POST", "path": "/messages"}, (START, LAST)))
    assert sent[0]["status"] == 401


def test_client_disconnect_mid_request_over_http():
    """A client that goes away while the application reads its body ends the
    request quietly and the server keeps serving."""
    import socket

    with serve_asgi(build_app(api_key="k")) as base:
        host, port = base.rsplit(":", 1)
        with socket.create_connection(("127.0.0.1", int(port))) as s:
            s.sendall(b"POST /api/v1/trovik/ping HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer k\r\n"
                      b"Content-Length: 100000\r\n\r\n" + b"x" * 100)
        assert httpx.get(base + "/health").status_code == 200


@pytest.mark.parametrize("key", ["sk-live-1\u200b", "sk-lïve-1", "sk-live-1\r\nX-Forged: 1", "sk-live\x00-1", " sk-live-1"])
def test_unsendable_key_is_refused_without_verification(verifier, caplog, key):
    """A key no header can carry is no key the verifier issued: 401 at once,
    never a 503, and nothing of it in any log line."""
    verifier.answer = lambda r: (200, {"valid": True}, 0.0)
    with serve_asgi(build_app(auth_verify_url=verifier.url + "/verify")) as base:
        with caplog.at_level(logging.DEBUG, logger="harbex"):
            answer = httpx.get(base + "/api/v1/whoami", params={"api_key": key})
    assert answer.status_code == 401 and answer.content == UNAUTHORIZED
    assert verifier.requests == []
    assert [r for r in caplog.records if r.name.startswith("harbex")] == []


@pytest.mark.parametrize(
    "error",
    [
        UnicodeEncodeError("ascii", "sk-live-secret\u200b", 14, 15, "ordinal not in range(128)"),
        httpx.ConnectError("cannot reach http://v.example/verify?api_key=sk-live-secret"),
    ],
)
def test_failure_description_holds_class_and_scrubbed_message_only(clock, caplog, error):
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url="http://127.0.0.1:9/verify")

    class Client:
        async def get(self, url, **kwargs):
            raise error

    mw._client = Client()
    with caplog.at_level(logging.WARNING, logger="harbex.mcp"):
        with pytest.raises(wexbrook.ApiKeyVerificationUnavailable) as info:
            asyncio.run(mw._verify_remote("sk-live-secret"))
    name = type(error).__name__
    assert str(info.value).startswith(f"{name}: {name}(")
    assert "sk-live-secret" not in str(info.value) and "sk-live-secret" not in caplog.text


def test_no_key_reaches_a_log_record_in_remote_mode(clock, verifier, tmp_path):
    """Under uvicorn, every record of the process at DEBUG on the root
    logger: the verification request carries the key in its query, the HTTP
    client's request line shows the address without it."""
    verifier.answer = lambda r: (200, {"valid": True, "user_id": "u1"}, 0.0)
    log_file = tmp_path / "all.log"
    with logged_to(log_file, None, logging.DEBUG):
        with serve_asgi(build_app(auth_verify_url=verifier.url + "/v1/mcp/verify-key?x=1")) as base:
            answer = httpx.get(base + "/api/v1/trovik/ping?api_key=sk-live-77aa", headers={"X-Trace": "1"})
    assert answer.status_code == 200 and verifier.requests[0].query == [("x", "1"), ("api_key", "sk-live-77aa")]
    text = log_file.read_text(encoding="utf-8")
    assert f'HTTP Request: GET {verifier.url}/v1/mcp/verify-key?*** "HTTP/1.0 200 OK"' in text
    assert "sk-live-77aa" not in text


def _fields(message):
    """A trace or log message's words: the event, then name=value fields
    with their escapes read back (a list field's items split first)."""
    event, *words = message.split(" ")
    fields = {}
    for word in words:
        name, sep, value = word.partition("=")
        assert sep and name not in fields, f"not one field per word: {message!r}"
        fields[name] = [unescape(v) for v in value.split(",")] if name in ("query_keys", "headers") else unescape(value)
    return event, fields


@pytest.mark.parametrize(
    "suffix, path",
    [
        ("%0A2026-01-01T00:00:00.000+00:00 pid=1 [TROVIK-TRACE] auth_verify_done valid=True",
         "/api/v1/trovik/x\n2026-01-01T00:00:00.000+00:00 pid=1 [TROVIK-TRACE] auth_verify_done valid=True"),
        ("%20valid=True%20elapsed_ms=1", "/api/v1/trovik/x valid=True elapsed_ms=1"),
        ("%5Cn%5Cx20has_api_key=True", "/api/v1/trovik/x\\n\\x20has_api_key=True"),
        ("%E2%80%AEeurt=dilav", "/api/v1/trovik/x\u202eeurt=dilav"),
    ],
)
def test_request_data_cannot_forge_trace_or_log_lines(trace_file, verifier, tmp_path, suffix, path):
    """Trace lines and the guard's log lines, written by a real handler and
    formatter, read back: one line per record, the fields the flow wrote and
    no other, the path as the client sent it."""
    verifier.answer = lambda r: (200, {"valid": False}, 0.0)
    log_file = tmp_path / "guard.log"
    with logged_to(log_file, "harbex.mcp", logging.INFO):
        with serve_asgi(build_app(auth_verify_url=verifier.url + "/verify")) as base:
            answer = httpx.get(base + "/api/v1/trovik/x" + suffix + "?a%0Db=1&x%2Capi_key=2",
                               headers={"Authorization": "Bearer k"})
    assert answer.status_code == 401
    trace = [line.split(" [TROVIK-TRACE] ", 1)[1] for line in trace_file.read_text(encoding="utf-8").splitlines()]
    assert [_fields(m)[0] for m in trace] == ["request_start", "auth_verify_start", "auth_verify_done"]
    start, verify_start, verify_done = (_fields(m)[1] for m in trace)
    assert list(start) == ["method", "path", "query_keys", "headers"]
    assert start["path"] == path and start["query_keys"] == ["a\rb", "x,api_key"]
    assert verify_start == {"path": path, "has_api_key": "True", "mode": "remote"}
    assert list(verify_done) == ["path", "valid", "elapsed_ms"] and verify_done["valid"] == "False"

    logged = log_file.read_text(encoding="utf-8").splitlines()[1:]  # after the constructor's line
    assert [line.split(" ", 4)[2:4] for line in logged] == [["harbex.mcp", "INFO"]] * 2
    events = [_fields(line.split(" INFO ", 1)[1].replace("[TROVIK-TRACE] ", "")) for line in logged]
    assert events == [("auth_verify_start", verify_start),
                      ("auth_verify_done", {"path": path, "valid": "False", "elapsed_ms": events[1][1]["elapsed_ms"]})]


def test_trace_trovik_keeps_another_components_message_on_one_line(trace_file, capsys):
    wexbrook._trace_trovik("route x=1\n2026 pid=1 [TROVIK-TRACE] forged \\n")
    (line,) = trace_file.read_text(encoding="utf-8").splitlines()
    assert line.endswith(" [TROVIK-TRACE] route x=1\\n2026 pid=1 [TROVIK-TRACE] forged \\\\n")


def _websocket_app():
    from starlette.applications import Starlette
    from starlette.routing import WebSocketRoute

    lifespan = []

    @contextlib.asynccontextmanager
    async def started(app):
        lifespan.append("startup")
        yield

    async def hello(websocket):
        await websocket.accept()
        record = request_context.mcp_request_ctx.get() or {}
        await websocket.send_json({"context": record.get("auth_mode"), "scope": websocket.scope.get("mcp_auth_mode"),
                                   "user_id": websocket.scope.get("mcp_user_id")})
        await websocket.close()

    app = Starlette(routes=[WebSocketRoute("/mcp/ws", hello), WebSocketRoute("/open/ws", hello)],
                    lifespan=started)
    return app, lifespan


async def _hello(url, headers=()):
    import websockets

    try:
        async with websockets.connect(url, extra_headers=list(headers), open_timeout=5) as connection:
            return json.loads(await connection.recv())
    except websockets.exceptions.InvalidStatusCode as refused:
        return refused.status_code


@pytest.mark.parametrize("remote", [False, True])
def test_websocket_handshake_on_a_protected_path_needs_a_key(clock, verifier, remote):
    """A real client under uvicorn: a handshake without an accepted key is
    refused (the server answers 403), a keyed one is admitted with its
    identity, an unprotected path is open, and the lifespan passes."""
    verifier.answer = lambda r: ((200, {"valid": True, "user_id": "u7"}, 0.0) if r.header("X-MCP-API-Key") == "k"
                                 else (200, {"valid": False}, 0.0))
    app, lifespan = _websocket_app()
    options = {"auth_verify_url": verifier.url + "/verify"} if remote else {"api_key": "k"}
    guarded = wexbrook.ApiKeyWexbrook(app, protected_path_prefixes=("/mcp",), **options)
    mode, user = ("remote", "u7") if remote else ("fixed", None)
    with serve_asgi(guarded, lifespan="on") as base:
        ws = base.replace("http://", "ws://")

        async def session():
            return [
                await _hello(ws + "/mcp/ws"),
                await _hello(ws + "/mcp/ws", [("Authorization", "Bearer wrong")]),
                await _hello(ws + "/mcp/ws?api_key=wrong"),
                await _hello(ws + "/mcp/ws", [("Authorization", "Bearer k")]),
                await _hello(ws + "/mcp/ws?api_key=k"),
                await _hello(ws + "/open/ws"),
            ]

        answers = asyncio.run(session())
    admitted = {"context": mode, "scope": mode, "user_id": user}
    assert answers == [403, 403, 403, admitted, admitted, {"context": None, "scope": None, "user_id": None}]
    assert lifespan == ["startup"]
    assert request_context.mcp_request_ctx.get() is None


def test_websocket_refused_while_the_verifier_is_down(clock):
    mw = wexbrook.ApiKeyWexbrook(None, auth_verify_url="http://127.0.0.1:9/verify")
    called = []
    mw.app = lambda scope, receive, send: called.append(scope)
    sent = []

    async def send(message):
        sent.append(message)

    scope = {"type": "websocket", "path": "/mcp", "query_string": b"api_key=k", "headers": []}
    asyncio.run(mw(scope, None, send))
    assert sent == [{"type": "websocket.close", "code": 1013}] and called == []
    assert "mcp_auth_mode" not in scope


def test_trace_file_symbolic_link_is_not_followed(tmp_path, monkeypatch, capsys):
    target = tmp_path / "elsewhere"
    target.write_text("")
    link = tmp_path / "trovik-trace.log"
    link.symlink_to(target)
    monkeypatch.setattr(wexbrook, "_TROVIK_TRACE_FILE", link)
    wexbrook._trace_trovik("line")
    assert target.read_text() == "" and "line" in capsys.readouterr().out


def _replaced_on_subclass():
    class Custom(wexbrook.ApiKeyWexbrook):
        def _extract_token(self, scope):
            return "k"

    return Custom(None, api_key="k")


def _replaced_on_instance():
    mw = wexbrook.ApiKeyWexbrook(None, api_key="k")
    mw._is_protected_path = lambda path: False
    return mw


@pytest.mark.parametrize("make", [_replaced_on_subclass, _replaced_on_instance])
def test_replaced_request_operations_are_the_ones_the_flow_calls(make):
    mw = make()
    scope = {"type": "http", "method": "GET", "path": "/x", "headers": []}
    sent, error = asyncio.run(_run(mw, scope, (START, LAST)))
    assert error is None and sent == [START, LAST]
    assert sent[0]["status"] == 200


def test_cancelled_or_closed_request_restores_the_context_and_ends_the_response():
    mw = wexbrook.ApiKeyWexbrook(None, api_key="k")
    scope = {"type": "http", "method": "GET", "path": "/x", "headers": [(b"authorization", b"Bearer k")]}
    sent, seen = [], {}

    async def send(message):
        await asyncio.sleep(0)  # a send that waits, the closing one too
        sent.append(message)

    async def app(scope, receive, send):
        await send(START)
        await send(PARTIAL)
        seen["inside"] = request_context.mcp_request_ctx.get()["auth_mode"]
        await asyncio.sleep(10)

    mw.app = app

    async def request():
        token = request_context.mcp_request_ctx.set({"outer": True})
        try:
            await mw(dict(scope), None, send)
        finally:
            seen["after"] = request_context.mcp_request_ctx.get()
            request_context.mcp_request_ctx.reset(token)

    async def cancel_it():
        task = asyncio.create_task(request())
        await asyncio.sleep(0.01)
        task.cancel()
        with pytest.raises(asyncio.CancelledError):
            await task

    asyncio.run(cancel_it())
    assert seen == {"inside": "fixed", "after": {"outer": True}} and sent == [START, PARTIAL, CLOSE]

    # Closed while the application waits: nothing can be awaited any more,
    # the context is put back all the same.
    import contextvars

    sent.clear()
    loop = asyncio.new_event_loop()

    async def app_waits(scope, receive, send):
        await send(START)
        await loop.create_future()

    mw.app = app_waits

    async def quick_send(message):
        sent.append(message)

    def close_mid_request():
        coroutine = mw(dict(scope), None, quick_send)
        coroutine.send(None)
        waiting = request_context.mcp_request_ctx.get()["auth_mode"]
        coroutine.close()
        return waiting, request_context.mcp_request_ctx.get()

    try:
        assert contextvars.copy_context().run(close_mid_request) == ("fixed", None)
    finally:
        loop.close()
    assert sent == [START]


def _divide(scope, receive, send):
    return 1 / 0


def test_application_failing_before_it_can_be_awaited():
    import traceback

    mw = wexbrook.ApiKeyWexbrook(_divide, api_key="k")
    scope = {"type": "http", "method": "GET", "path": "/x", "headers": [(b"authorization", b"Bearer k")]}

    async def request():
        with pytest.raises(ZeroDivisionError) as info:
            await mw(scope, None, None)
        # Kept and raised again after the request's end: where it failed is kept too.
        assert "_divide" in [f.name for f in traceback.extract_tb(info.value.__traceback__)]
        return request_context.mcp_request_ctx.get()

    assert asyncio.run(request()) is None and scope["mcp_auth_mode"] == "fixed"
