"""harbex.shared.ostravel against a real HTTP server on 127.0.0.1."""
from __future__ import annotations

import dataclasses
import itertools
import json
import logging
import pathlib
import re
import shutil
import ssl
import subprocess
import time

import httpx
import pytest

import harbex.auth
from harbex.auth.exceptions import AuthError, NotAuthenticatedError, TokenFetchError
from harbex.mcp.context import mcp_request_ctx
from harbex.shared.exceptions import RemoteError
from harbex.shared import ostravel

from tests.fixtures.log_lines import logged_to, unescape
from upload_server import ScriptedServer, open_descriptors_for

HIDDEN = "远端错误消息可能包含敏感信息，已隐藏"
ENV_KEYS = [
    "HARBEX_FILE_UPLOAD_ENDPOINT",
    "HARBEX_FILE_UPLOAD_FIELD",
    "HARBEX_FILE_UPLOAD_FOLDER",
    "HARBEX_FILE_UPLOAD_PUBLIC",
    "HARBEX_FILE_UPLOAD_RETRIES",
]
SESSION = "sess-7f3a9c1e5b2d4a6f"
JWT = "hdr.jwtpayload-4b8e2c7d.sig"
API_KEY = "hxk-live-91c2d3e4f5a6b7c8"


@pytest.fixture(autouse=True)
def clean_env(monkeypatch):
    for key in ENV_KEYS:
        monkeypatch.delenv(key, raising=False)


@pytest.fixture
def server():
    srv = ScriptedServer()
    yield srv
    srv.close()


@pytest.fixture
def backend(server, monkeypatch):
    monkeypatch.setattr(ostravel, "ZELL_URL", server.url)
    monkeypatch.setattr(harbex.auth, "ZELL_URL", server.url)
    return server


@pytest.fixture
def pauses(monkeypatch):
    taken = []
    monkeypatch.setattr(time, "sleep", taken.append)
    return taken


@pytest.fixture(autouse=True)
def clock():
    # Every read of the monotonic clock advances it by 125 ms.
    ticks = itertools.count()
    ostravel._set_clock(monotonic=lambda: 10.0 + 0.125 * next(ticks))
    yield
    ostravel._set_clock()


@pytest.fixture
def report(tmp_path):
    path = tmp_path / "report.txt"
    path.write_bytes(b"line of the report\n" * 4000)
    return path


class RecordingAuth:
    """Stands for the host's AuthClient and records what the client asks of it."""

    def __init__(self, token="exchanged-token-0042", pair=None, error=None):
        self.token = token
        self.pair = pair
        self.error = error
        self.calls = []

    def get_token_by_session(self, session_id, alias):
        self.calls.append(("get_token_by_session", session_id, alias))
        if self.error:
            raise self.error
        return self.token

    def build_request_auth(self, alias):
        self.calls.append(("build_request_auth", alias))
        if self.error:
            raise self.error
        return self.pair if self.pair is not None else ({"Authorization": "Bearer default-token-77"}, {})


@pytest.fixture
def forwarded(monkeypatch):
    """Replaces the forwarded MCP request headers for one test."""

    def install(headers):
        monkeypatch.setattr(ostravel, "get_mcp_request_headers", lambda: dict(headers))

    return install


@pytest.fixture
def api_key_request():
    """Serves the test as an HTTP MCP request carrying API_KEY."""
    token = mcp_request_ctx.set({"api_key": API_KEY})
    yield
    mcp_request_ctx.reset(token)


def chain_texts(error):
    """The texts of error and of every error along its cause and context chain."""
    texts, pending, seen = [], [error], set()
    while pending:
        link = pending.pop()
        if link is None or id(link) in seen:
            continue
        seen.add(id(link))
        texts += [str(link), repr(link)]
        pending += [link.__cause__, link.__context__]
    return texts


def trace_lines(caplog):
    return [r.getMessage() for r in caplog.records if r.name == "harbex.ostravel"]


def client(**kwargs):
    kwargs.setdefault("auth_client", RecordingAuth())
    kwargs.setdefault("jwt", JWT)
    return ostravel.FileUploadClient(**kwargs)


# ---------------------------------------------------------------------------
# Configuration


def test_defaults_and_fields_in_order(monkeypatch):
    made = ostravel.FileUploadClient()
    assert list(vars(made)) == ["endpoint", "file_field", "folder", "public", "auth_client", "jwt", "session_id"]
    assert (made.endpoint, made.file_field, made.folder, made.public) == ("/v1/file/upload", "file", "uploads", "0")
    assert type(made.auth_client) is harbex.auth.AuthClient
    assert made.jwt is None and made.session_id is None
    assert made.enabled is True
    # The environment is read when the client is built, never later.
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_FOLDER", "later")
    assert made.folder == "uploads"


@pytest.mark.parametrize(
    "argument,env,expected",
    [
        ("/arg", "/env", "/arg"),
        ("", "/env", "/env"),
        (None, "", "/v1/file/upload"),
        ("", None, "/v1/file/upload"),
        ("   ", "/env", "   "),
    ],
)
def test_endpoint_setting_resolution(monkeypatch, argument, env, expected):
    if env is not None:
        monkeypatch.setenv("HARBEX_FILE_UPLOAD_ENDPOINT", env)
    assert ostravel.FileUploadClient(endpoint=argument).endpoint == expected


def test_other_settings_come_from_their_keys_unchanged(monkeypatch):
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_FIELD", "upload")
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_FOLDER", " Reports ")
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_PUBLIC", "true")
    made = ostravel.FileUploadClient(folder="")
    assert (made.file_field, made.folder, made.public) == ("upload", " Reports ", "true")


def test_given_auth_client_is_kept_and_credentials_stay_as_given():
    auth = RecordingAuth()
    made = ostravel.FileUploadClient(auth_client=auth, jwt="", session_id=None)
    assert made.auth_client is auth and made.jwt == "" and made.session_id is None
    assert type(ostravel.FileUploadClient(jwt="x").auth_client) is harbex.auth.AuthClient
    # A false value counts as no client, as the report publisher relies on.
    assert type(ostravel.FileUploadClient(auth_client=False).auth_client) is harbex.auth.AuthClient


@pytest.mark.parametrize(
    "kwargs,name",
    [
        ({"public": True}, "public"),
        ({"endpoint": 1}, "endpoint"),
        ({"file_field": b"file"}, "file_field"),
        ({"folder": pathlib.Path("x")}, "folder"),
        ({"jwt": 3}, "jwt"),
        ({"session_id": ["s"]}, "session_id"),
    ],
)
def test_constructor_refuses_wrong_kinds(kwargs, name):
    with pytest.raises(TypeError, match=name):
        ostravel.FileUploadClient(**kwargs)


def test_constructor_refuses_positional_arguments():
    with pytest.raises(TypeError):
        ostravel.FileUploadClient("/v1/file/upload")


@pytest.mark.parametrize("value", ["", None])
def test_enabled_follows_the_endpoint_field(value):
    made = ostravel.FileUploadClient()
    made.endpoint = value
    assert made.enabled is False


@pytest.mark.parametrize(
    "base,endpoint,expected",
    [
        ("https://zell.test", "  https://files.test/up  ", "https://files.test/up"),
        ("https://zell.test//", "v1/file/upload", "https://zell.test/v1/file/upload"),
        ("https://zell.test", "/v1/file/upload", "https://zell.test/v1/file/upload"),
        ("https://zell.test/", "", "https://zell.test/"),
        ("https://zell.test/", "   ", "https://zell.test/"),
        ("https://zell.test", "HTTPS://files.test/up", "https://zell.test/HTTPS://files.test/up"),
        ("https://zell.test", "//double", "https://zell.test//double"),
    ],
)
def test_resolve_endpoint(monkeypatch, base, endpoint, expected):
    monkeypatch.setattr(ostravel, "ZELL_URL", base)
    assert ostravel._resolve_endpoint(endpoint) == expected


def test_resolve_endpoint_refuses_non_text():
    with pytest.raises(TypeError):
        ostravel._resolve_endpoint(None)


@pytest.mark.parametrize(
    "value,attempts",
    [(None, 3), ("", 3), ("0", 1), ("5", 6), (" 4 ", 5), ("+2", 3), ("-4", 1), ("2.5", 3), ("two", 3), ("  ", 3)],
)
def test_upload_attempt_count(monkeypatch, value, attempts):
    if value is not None:
        monkeypatch.setenv("HARBEX_FILE_UPLOAD_RETRIES", value)
    assert ostravel._upload_attempt_count() == attempts


def test_result_is_a_frozen_record():
    result = ostravel.FileUploadResult(url="https://f/a", raw={"code": 0})
    assert [f.name for f in dataclasses.fields(result)] == ["url", "raw"]
    assert result == ostravel.FileUploadResult(url="https://f/a", raw={"code": 0})
    with pytest.raises(dataclasses.FrozenInstanceError):
        result.url = "other"


# ---------------------------------------------------------------------------
# Errors, scrubbing and answers


@pytest.mark.parametrize(
    "message,shown",
    [
        ("", "文件上传失败"),
        (" \t\n ", "文件上传失败"),
        ("  a\tb\n\nc   d  ", "a b c d"),
        ("x" * 500, "x" * 500),
        ("x" * 300 + "  " + "y" * 300, "x" * 300 + " " + "y" * 199),
        ("a[1] is fine", "a[1] is fine"),
        ("超时", "超时"),
    ],
)
def test_safe_message_collapses_and_cuts(message, shown):
    assert ostravel._safe_upload_message(message) == shown


@pytest.mark.parametrize(
    "message",
    [
        "invalid ToKeN",
        "Cookie: quilletUserToken=abc",
        "Authorization header missing",
        "the credentials expired",
        "bad api key",
        "api-key wrong",
        "ACCESS_KEY wrong",
        "private key",
        "device code",
        "签名错误",
        "密钥",
        "密码不对",
        "凭证失效",
        "got eyJhbGciOi.eyJzdWIi",
        "leaked sk-abc123",
        "leaked AKIA1234ABCD",
        "leaked ltaiXyz",
        "dump {x}",
        "html <b>",
        "see http://a",
        "see HTTPS://a",
        "[Errno 5] oops",
        "list [1]",
        "line\n[2]",
        "x" * 600 + " token",
    ],
)
def test_safe_message_hides_sensitive_text(message):
    assert ostravel._safe_upload_message(message) == HIDDEN


def test_sensitive_pattern_is_exported_with_ignorecase():
    pattern = ostravel._SENSITIVE_UPLOAD_TEXT
    assert isinstance(pattern, re.Pattern) and pattern.flags & re.IGNORECASE
    assert pattern.search("Bearer x") and not pattern.search("文件上传失败")


@pytest.mark.parametrize(
    "value,kept",
    [
        (40001, 40001),
        ("40001", "40001"),
        (-1, -1),
        ("A" * 64, "A" * 64),
        ("A" * 65, None),
        ("", None),
        ("a b", None),
        ("1.5", None),
        (True, None),
        (False, None),
        (12.0, None),
        (None, None),
        ([1], None),
        ({"a": 1}, None),
        ("TOKEN_EXPIRED", None),
        ("SIGNATURE_INVALID", None),
    ],
)
def test_safe_business_code(value, kept):
    result = ostravel._safe_upload_business_code(value)
    assert result == kept and type(result) is type(kept)


def test_error_kinds_codes_fields_and_scrub():
    assert issubclass(ostravel.FileUploadError, RemoteError)
    kinds = {
        ostravel.FileUploadError: "FILE_UPLOAD_ERROR",
        ostravel.FileUploadHttpError: "FILE_UPLOAD_HTTP_ERROR",
        ostravel.FileUploadBusinessError: "FILE_UPLOAD_BUSINESS_ERROR",
        ostravel.FileUploadBadJsonError: "FILE_UPLOAD_BAD_JSON",
    }
    for kind, code in kinds.items():
        assert kind.code == code
        assert kind is ostravel.FileUploadError or issubclass(kind, ostravel.FileUploadError)

    plain = ostravel.FileUploadError("  a \n b ")
    assert str(plain) == "a b" and plain.status_code is None and not hasattr(plain, "business_code")
    http_error = ostravel.FileUploadHttpError(httpx.codes.BAD_GATEWAY, "token bad", business_code="TOKEN_X")
    assert str(http_error) == HIDDEN and http_error.status_code == 502 and type(http_error.status_code) is int
    assert http_error.business_code is None
    business = ostravel.FileUploadBusinessError(1001, "失败")
    assert (business.business_code, business.status_code, str(business)) == (1001, None, "失败")
    bad = ostravel.FileUploadBadJsonError("x", status_code=200)
    assert (bad.status_code, bad.code, not hasattr(bad, "business_code")) == (200, "FILE_UPLOAD_BAD_JSON", True)
    with pytest.raises(TypeError):
        ostravel.FileUploadError(None)
    with pytest.raises(TypeError):
        ostravel.FileUploadError("x", status_code="500")


@pytest.mark.parametrize(
    "payload,url",
    [
        ({"data": {"url": "https://d/1", "fileUrl": "https://d/2"}}, "https://d/1"),
        ({"data": {"url": "  "}, "fileUrl": "  https://t/1 "}, "https://t/1"),
        ({"data": ["https://x"], "download_url": "https://t/2"}, "https://t/2"),
        ({"data": "https://x", "downloadUrl": "https://t/3"}, "https://t/3"),
        ({"data": {"url": 5, "file_url": "https://d/4"}}, "https://d/4"),
        ({"data": {"link": "https://d/5"}, "href": "https://t/5"}, None),
        ({}, None),
    ],
)
def test_extract_upload_url(payload, url):
    assert ostravel._extract_upload_url(payload) == url


def test_context_message(tmp_path):
    path = tmp_path / "a.md"
    path.write_bytes(b"x" * 1024)
    kwargs = dict(endpoint="/v1/file/upload", purpose="report", folder="uploads", attempt=3, max_attempts=3)
    assert (
        ostravel._upload_context_message(path, message="timed out", **kwargs)
        == "文件上传失败：timed out；endpoint=/v1/file/upload，folder=uploads，purpose=report，file=a.md，size=1024，attempt=3/3"
    )
    path.unlink()
    assert "size=0，" in ostravel._upload_context_message(str(path), message="x", **kwargs)


# Each answer, given once with no retries, judged end to end.
ANSWERS = [
    # status, body, content type, kind, message, status_code, business_code
    (200, {"data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": None, "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": 0, "url": "https://f/1"}, None, None, None, None, None),
    (201, {"code": 200, "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": 201, "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": "0", "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": "200", "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": "201", "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": 200.0, "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": False, "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (399, {"code": 0, "data": {"url": "https://f/1"}}, None, None, None, None, None),
    (200, {"code": True}, None, "FileUploadBusinessError", "远端业务执行失败", 200, None),
    (200, {"code": "OK", "message": "配额不足"}, None, "FileUploadBusinessError", "配额不足", 200, "OK"),
    (200, {"code": 1001}, None, "FileUploadBusinessError", "远端业务执行失败", 200, 1001),
    (200, {"code": "200 "}, None, "FileUploadBusinessError", "远端业务执行失败", 200, None),
    (400, {"code": 40001, "message": "参数错误"}, None, "FileUploadHttpError", "参数错误", 400, 40001),
    (500, {"code": 500}, None, "FileUploadHttpError", "远端请求失败，HTTP 500", 500, 500),
    (500, {"code": "TOKEN_EXPIRED"}, None, "FileUploadHttpError", "远端请求失败，HTTP 500", 500, None),
    (401, {"message": "Bearer token expired"}, None, "FileUploadHttpError", HIDDEN, 401, None),
    (502, "<html><body>Bad Gateway</body></html>", "text/html", "FileUploadHttpError",
     "远端错误响应不是有效 JSON", 502, None),
    (200, "ok", "text/plain", "FileUploadBadJsonError", "远端返回了无法解析的 JSON", 200, None),
    (200, b"", "application/json", "FileUploadBadJsonError", "远端返回了无法解析的 JSON", 200, None),
    (200, [1, 2], None, "FileUploadBadJsonError", "远端返回结构不是 JSON 对象", 200, None),
    (200, "\"text\"", None, "FileUploadBadJsonError", "远端返回结构不是 JSON 对象", 200, None),
    (200, "3", None, "FileUploadBadJsonError", "远端返回结构不是 JSON 对象", 200, None),
    (200, "null", None, "FileUploadBadJsonError", "远端返回结构不是 JSON 对象", 200, None),
    (503, [1], None, "FileUploadHttpError", "远端错误响应不是 JSON 对象", 503, None),
    (200, {"code": 0, "data": {"name": "a"}}, None, "FileUploadBadJsonError", "文件上传响应缺少下载链接", 200, None),
    (200, {}, None, "FileUploadBadJsonError", "文件上传响应缺少下载链接", 200, None),
]


@pytest.mark.parametrize("status,body,content_type,kind,message,status_code,business_code", ANSWERS)
def test_answers_are_judged(backend, report, caplog, monkeypatch, status, body, content_type, kind, message,
                            status_code, business_code):
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_RETRIES", "0")
    caplog.set_level(logging.INFO)
    backend.reply(status, body, content_type=content_type or "application/json")
    upload = client()
    if kind is None:
        result = upload.upload(report, purpose="report")
        assert result.url == "https://f/1" and result.raw == json.loads(json.dumps(body))
        assert trace_lines(caplog)[-1].startswith("[TROVIK-TRACE] file_upload_request_done")
        return
    with pytest.raises(ostravel.FileUploadError) as caught:
        upload.upload(report, purpose="report")
    error = caught.value
    assert type(error).__name__ == kind
    assert (str(error), error.status_code) == (message, status_code)
    assert getattr(error, "business_code", None) == business_code
    if "JSON" in message and "对象" not in message:
        assert isinstance(error.__cause__, ValueError)
    # Judging an answer writes no error line and no done line.
    assert [line.split()[1] for line in trace_lines(caplog)] == ["file_upload_request_start"]


def test_parse_keeps_key_order_and_returns_object_whole():
    response = httpx.Response(200, content=b'{"z": 1, "code": "0", "a": {"url": "u"}}')
    assert list(ostravel._parse_upload_response(response)) == ["z", "code", "a"]


# ---------------------------------------------------------------------------
# Request credentials


@pytest.mark.parametrize(
    "session_id,jwt,forward,headers,cookies,calls",
    [
        (SESSION, JWT, {}, {"Authorization": f"Bearer {JWT}"}, {"quilletUserToken": SESSION}, []),
        (SESSION, "", {}, {"Authorization": "Bearer exchanged-token-0042"}, {"quilletUserToken": SESSION},
         [("get_token_by_session", SESSION, "zell")]),
        (SESSION, None, {"X-MCP-API-Key": API_KEY},
         {"Authorization": "Bearer exchanged-token-0042", "X-MCP-API-Key": API_KEY}, {"quilletUserToken": SESSION},
         [("get_token_by_session", SESSION, "zell")]),
        ("", JWT, {"X-MCP-API-Key": API_KEY}, {"Authorization": f"Bearer {JWT}", "X-MCP-API-Key": API_KEY}, {}, []),
        (None, "", {"X-MCP-API-Key": API_KEY}, {"X-MCP-API-Key": API_KEY}, {}, []),
        (None, None, {"x-mcp-api-key": API_KEY},
         {"Authorization": "Bearer default-token-77", "x-mcp-api-key": API_KEY}, {}, [("build_request_auth", "zell")]),
        (None, None, {"X-MCP-API-Key": ""}, {"Authorization": "Bearer default-token-77", "X-MCP-API-Key": ""}, {},
         [("build_request_auth", "zell")]),
        (None, None, {}, {"Authorization": "Bearer default-token-77"}, {}, [("build_request_auth", "zell")]),
    ],
)
def test_auth_precedence(forwarded, session_id, jwt, forward, headers, cookies, calls):
    forwarded(forward)
    auth = RecordingAuth()
    made = ostravel.FileUploadClient(auth_client=auth, jwt=jwt, session_id=session_id)
    assert made._get_auth("zell") == (headers, cookies)
    assert auth.calls == calls


@pytest.mark.parametrize("session_id,jwt", [(SESSION, JWT), (None, JWT), (None, None)])
def test_forwarded_authorization_replaces_ours_whatever_its_case(forwarded, session_id, jwt):
    forwarded({"authorization": "Bearer forwarded-token-9"})
    made = ostravel.FileUploadClient(auth_client=RecordingAuth(), jwt=jwt, session_id=session_id)
    headers, _ = made._get_auth("zell")
    assert [(k, v) for k, v in headers.items() if k.lower() == "authorization"] == [
        ("authorization", "Bearer forwarded-token-9")
    ]


def test_request_carries_one_authorization_header(backend, report, forwarded):
    forwarded({"AUTHORIZATION": "Bearer forwarded-token-9"})
    backend.ok()
    client(session_id=SESSION).upload(report, purpose="p")
    assert backend.requests[0].header_values("Authorization") == ["Bearer forwarded-token-9"]


def test_default_credentials_are_extended_in_place(forwarded):
    forwarded({"X-Trace": "t1"})
    pair = ({"Authorization": "Bearer default-token-77"}, {"quilletUserToken": "stored-session-1"})
    made = ostravel.FileUploadClient(auth_client=RecordingAuth(pair=pair))
    headers, cookies = made._get_auth("zell")
    assert headers is pair[0] and headers == {"Authorization": "Bearer default-token-77", "X-Trace": "t1"}
    assert cookies == {"quilletUserToken": "stored-session-1"}


def test_real_request_context_forwards_the_api_key(api_key_request):
    made = ostravel.FileUploadClient(auth_client=RecordingAuth())
    assert made._get_auth("zell") == ({"X-MCP-API-Key": API_KEY}, {})


@pytest.mark.parametrize(
    "headers,result",
    [({"X-MCP-API-Key": "k"}, True), ({"X-MCP-API-Key": ""}, False), ({"x-mcp-api-key": "k"}, False), ({}, False)],
)
def test_has_mcp_api_key(headers, result):
    assert ostravel._has_mcp_api_key(headers) is result


def test_has_mcp_api_key_refuses_a_missing_record():
    with pytest.raises(TypeError):
        ostravel._has_mcp_api_key(None)


@pytest.mark.parametrize("token", [None, ""])
def test_session_without_token_fails_with_the_auth_error(backend, report, token):
    backend.reply(200, {"jwt": token, "expires_in": 3600})
    made = ostravel.FileUploadClient(session_id=SESSION)
    with pytest.raises(TokenFetchError) as caught:
        made.upload(report, purpose="report")
    assert isinstance(caught.value, AuthError) and SESSION not in str(caught.value)
    # Only the session exchange went out; no upload signed "Bearer None".
    assert [r.path for r in backend.requests] == ["/v1/auth/token"]


def test_session_exchange_then_upload_through_the_host_client(backend, report):
    backend.reply(200, {"jwt": "exchanged-jwt-5150", "expires_in": 3600}).ok()
    result = ostravel.FileUploadClient(session_id=SESSION).upload(report, purpose="report")
    assert result.url == "https://files.example.com/a.txt"
    exchange, upload = backend.requests
    assert json.loads(exchange.body) == {"session_id": SESSION}
    assert upload.header_values("Authorization") == ["Bearer exchanged-jwt-5150"]
    assert upload.cookies == {"quilletUserToken": SESSION}


def test_auth_errors_pass_unchanged_without_trace(backend, report, caplog):
    caplog.set_level(logging.DEBUG)
    failure = NotAuthenticatedError("未登录，请运行: harbex auth login")
    made = ostravel.FileUploadClient(auth_client=RecordingAuth(error=failure))
    with pytest.raises(NotAuthenticatedError) as caught:
        made.upload(report, purpose="report")
    assert caught.value is failure and trace_lines(caplog) == [] and backend.requests == []


# ---------------------------------------------------------------------------
# Uploads


def test_upload_sends_the_parts_in_order(backend, report, caplog, api_key_request):
    caplog.set_level(logging.INFO)
    backend.ok("https://files.example.com/r.txt")
    made = client(session_id=SESSION)
    before = dict(vars(made))
    metadata = {"asin": "B0TEST", "标题": "中文报告", "count": 2}
    result = made.upload(report, purpose="amazon_rufus_report", folder="amazon-rufus/reports", metadata=metadata)

    assert result == ostravel.FileUploadResult(
        url="https://files.example.com/r.txt", raw={"code": 0, "data": {"url": "https://files.example.com/r.txt"}}
    )
    (sent,) = backend.requests
    assert sent.path == "/v1/file/upload"
    assert sent.part_names() == ["folder", "public", "purpose", "metadata", "file"]
    assert [sent.part(n).data for n in ("folder", "public", "purpose")] == [
        b"amazon-rufus/reports", b"0", b"amazon_rufus_report"]
    assert sent.part("metadata").data.decode() == '{"asin": "B0TEST", "标题": "中文报告", "count": 2}'
    assert all(p.filename is None and p.content_type is None for p in sent.parts[:4])
    file_part = sent.part("file")
    assert (file_part.filename, file_part.content_type) == ("report.txt", "text/plain")
    assert file_part.data == report.read_bytes()
    assert sent.header_values("Authorization") == [f"Bearer {JWT}"]
    assert sent.header_values("X-MCP-API-Key") == [API_KEY]
    assert sent.cookies == {"quilletUserToken": SESSION}
    assert trace_lines(caplog) == [
        f"[TROVIK-TRACE] file_upload_request_start purpose=amazon_rufus_report filename=report.txt "
        f"size={report.stat().st_size} attempts=3 timeout_seconds=60",
        "[TROVIK-TRACE] file_upload_request_done purpose=amazon_rufus_report filename=report.txt "
        "status=200 elapsed_ms=125",
    ]
    assert vars(made) == before
    assert open_descriptors_for(report) == []


@pytest.mark.parametrize(
    "local,kwargs,parts,filename,content_type",
    [
        ("a.txt", {"folder": "", "public": "", "filename": ""}, ["uploads", "0"], "a.txt", "text/plain"),
        ("a.txt", {"folder": "f", "public": "1", "metadata": {}}, ["f", "1"], "a.txt", "text/plain"),
        ("a.txt", {"filename": "报告.json"}, ["uploads", "0"], "报告.json", "text/plain"),
        ("blob.zzzunknown", {}, ["uploads", "0"], "blob.zzzunknown", "application/octet-stream"),
    ],
)
def test_upload_fallbacks(backend, tmp_path, local, kwargs, parts, filename, content_type):
    path = tmp_path / local
    path.write_text("data")
    backend.ok()
    client().upload(str(path), purpose="p", **kwargs)
    (sent,) = backend.requests
    assert sent.part_names() == ["folder", "public", "purpose", "file"]
    assert [sent.part("folder").data.decode(), sent.part("public").data.decode()] == parts
    assert (sent.part("file").filename, sent.part("file").content_type) == (filename, content_type)


def test_missing_endpoint_comes_before_everything(tmp_path, caplog):
    caplog.set_level(logging.DEBUG)
    auth = RecordingAuth()
    made = ostravel.FileUploadClient(auth_client=auth, session_id=SESSION)
    made.endpoint = ""
    with pytest.raises(ostravel.FileUploadError) as caught:
        made.upload(tmp_path / "absent.txt", purpose="p")
    assert type(caught.value) is ostravel.FileUploadError
    assert str(caught.value) == "缺少 HARBEX_FILE_UPLOAD_ENDPOINT"
    assert auth.calls == [] and trace_lines(caplog) == []


def test_missing_file_fails_before_credentials(tmp_path, caplog):
    caplog.set_level(logging.DEBUG)
    auth = RecordingAuth()
    path = tmp_path / "absent.txt"
    with pytest.raises(ostravel.FileUploadError) as caught:
        ostravel.FileUploadClient(auth_client=auth, session_id=SESSION).upload(path, purpose="p")
    assert str(caught.value) == f"上传文件不存在：{path}"
    assert auth.calls == [] and trace_lines(caplog) == []


@pytest.mark.parametrize("error_type", ["IsADirectoryError", "TypeError"])
def test_other_errors_leave_the_loop_at_once(backend, tmp_path, caplog, pauses, error_type):
    caplog.set_level(logging.INFO)
    path = tmp_path / "m.txt"
    metadata = None
    if error_type == "IsADirectoryError":
        path.mkdir()
    else:
        path.write_text("x")
        metadata = {"when": object()}
    with pytest.raises(Exception) as caught:
        client().upload(path, purpose="p", metadata=metadata)
    assert type(caught.value).__name__ == error_type
    assert backend.requests == [] and pauses == []
    lines = trace_lines(caplog)
    assert len(lines) == 2 and f"error_type={error_type} elapsed_ms=125" in lines[1]


@pytest.mark.parametrize("status", sorted(ostravel.RETRYABLE_HTTP_STATUS_CODES))
def test_retryable_status_then_success(backend, report, caplog, pauses, status):
    caplog.set_level(logging.INFO)
    backend.reply(status, {"message": "busy"}).ok()
    assert client().upload(report, purpose="p").url == "https://files.example.com/a.txt"
    assert pauses == [0.2]
    assert [r.part("file").data for r in backend.requests] == [report.read_bytes()] * 2
    assert "status=200" in trace_lines(caplog)[-1]


def test_retryable_status_on_every_attempt_judges_the_last(backend, report, caplog, pauses):
    caplog.set_level(logging.INFO)
    backend.reply(503, {"message": "维护中"}, times=3)
    with pytest.raises(ostravel.FileUploadHttpError) as caught:
        client().upload(report, purpose="p")
    assert (caught.value.status_code, str(caught.value)) == (503, "维护中")
    assert pauses == pytest.approx([0.2, 0.4]) and len(backend.requests) == 3
    assert len(trace_lines(caplog)) == 1


@pytest.mark.parametrize("status", [400, 401, 403, 404, 501])
def test_other_statuses_are_not_retried(backend, report, pauses, status):
    backend.reply(status, {"message": "no"})
    with pytest.raises(ostravel.FileUploadHttpError) as caught:
        client().upload(report, purpose="p")
    assert caught.value.status_code == status and len(backend.requests) == 1 and pauses == []


def test_seven_attempts_pause_up_to_one_second(backend, report, pauses, monkeypatch):
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_RETRIES", "6")
    backend.reply(503, {}, times=7)
    with pytest.raises(ostravel.FileUploadHttpError):
        client().upload(report, purpose="p")
    assert pauses == pytest.approx([0.2, 0.4, 0.6, 0.8, 1.0, 1.0]) and len(backend.requests) == 7


@pytest.mark.parametrize("failure", ["drop", "stall"])
def test_transport_failure_on_every_attempt(backend, report, caplog, pauses, monkeypatch, failure):
    caplog.set_level(logging.INFO)
    monkeypatch.setattr(ostravel, "DEFAULT_TIMEOUT", 0.3)
    getattr(backend, failure)(times=3)
    with pytest.raises(ostravel.FileUploadError) as caught:
        client().upload(report, purpose="report")
    error = caught.value
    assert type(error) is ostravel.FileUploadError and error.status_code is None
    assert isinstance(error.__cause__, httpx.TimeoutException if failure == "stall" else httpx.TransportError)
    # The message names the endpoint's path, so the scrub leaves it readable.
    assert str(error).startswith("文件上传失败：")
    assert str(error).endswith(
        f"；endpoint=/v1/file/upload，folder=uploads，purpose=report，file=report.txt，"
        f"size={report.stat().st_size}，attempt=3/3"
    )
    assert pauses == pytest.approx([0.2, 0.4]) and len(backend.requests) == 3
    assert trace_lines(caplog)[1] == (
        "[TROVIK-TRACE] file_upload_request_error purpose=report filename=report.txt "
        "error_type=FileUploadError elapsed_ms=125"
    )
    assert open_descriptors_for(report) == []


def test_dropped_connection_then_success(backend, report, pauses):
    backend.drop().ok()
    assert client().upload(report, purpose="p").url == "https://files.example.com/a.txt"
    assert pauses == [0.2] and len(backend.requests) == 2


def test_tls_certificates_are_verified(tmp_path, report, pauses, monkeypatch):
    if not shutil.which("openssl"):
        pytest.skip("openssl is not installed")
    key, cert = tmp_path / "key.pem", tmp_path / "cert.pem"
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
         "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, capture_output=True,
    )
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    tls = ScriptedServer(tls_context=context)
    try:
        tls.ok()
        monkeypatch.setattr(ostravel, "ZELL_URL", tls.url)
        with pytest.raises(ostravel.FileUploadError) as caught:
            client().upload(report, purpose="p")
        assert isinstance(caught.value.__cause__, httpx.ConnectError)
        assert "CERTIFICATE_VERIFY_FAILED" in str(caught.value.__cause__)
        assert tls.requests == []
    finally:
        tls.close()


# ---------------------------------------------------------------------------
# Secrets


@pytest.mark.parametrize(
    "script",
    [
        lambda s: s.reply(401, {"message": f"bad session {SESSION}", "code": SESSION}),
        lambda s: s.reply(400, {"message": f"unknown key {API_KEY}", "code": API_KEY}),
        lambda s: s.reply(200, {"code": 7, "message": f"echo {JWT}"}),
        lambda s: s.reply(200, {"code": "E1", "msg": f"echo {SESSION}"}),
        lambda s: s.drop(times=3),
        lambda s: s.reply(200, {"code": 0}),
    ],
)
def test_no_secret_in_any_message_or_log_line(backend, report, caplog, pauses, forwarded, script):
    caplog.set_level(logging.DEBUG)
    forwarded({"X-MCP-API-Key": API_KEY})
    script(backend)
    with pytest.raises(ostravel.FileUploadError) as caught:
        client(session_id=SESSION).upload(report, purpose="report")
    error = caught.value
    seen = chain_texts(error) + [str(getattr(error, "business_code", None))]
    seen += [r.getMessage() for r in caplog.records]
    for secret in (SESSION, JWT, API_KEY):
        assert not any(secret in text for text in seen), secret
    # The request itself did carry them.
    assert backend.requests[0].cookies == {"quilletUserToken": SESSION}


@pytest.mark.parametrize("credentials", [{"jwt": JWT + "\n"}, {"jwt": JWT, "session_id": SESSION + "\r\nX-Evil: 1"}])
def test_unsendable_credential_is_not_repeated_by_the_cause(backend, report, pauses, credentials):
    # The HTTP client refuses the header and names its whole value in its
    # error, which travels as the cause of the upload error.
    with pytest.raises(ostravel.FileUploadError) as caught:
        client(**credentials).upload(report, purpose="report")
    assert isinstance(caught.value.__cause__, httpx.TransportError) and backend.requests == []
    texts = chain_texts(caught.value)
    for secret in (SESSION, JWT):
        assert not any(secret in text for text in texts), secret


@pytest.mark.parametrize(
    "call",
    [
        lambda path: ostravel.FileUploadClient(jwt=JWT, session_id=SESSION, timeout=3),
        lambda path: ostravel.FileUploadError(f"Bearer {JWT}", 500),
        lambda path: ostravel.FileUploadBusinessError(SESSION),
        lambda path: client()._post_once(path, headers={"Authorization": f"Bearer {JWT}"},
                                         cookies={"quilletUserToken": SESSION}),
        lambda path: ostravel._has_mcp_api_key({"X-MCP-API-Key": API_KEY}, True),
        lambda path: ostravel._safe_upload_message(f"session {SESSION}", limit=1),
    ],
)
def test_unfit_call_shows_no_argument_value(report, call):
    with pytest.raises(TypeError) as caught:
        call(report)
    for secret in (SESSION, JWT, API_KEY):
        assert secret not in str(caught.value), secret


def test_outside_names_cannot_forge_log_lines_and_no_token_reaches_a_log(server, tmp_path):
    """A real handler and formatter at DEBUG on the root logger, read back:
    each record is one line, the file name and purpose are one field each
    (their escapes read back to the given text), and the endpoint's token is
    in none of the lines, the HTTP client's own included."""
    path = tmp_path / "r.md"
    path.write_text("report")
    server.ok()
    log_file = tmp_path / "upload.log"
    filename = "B0X\n2026-01-01 00:00:00,000 harbex.ostravel INFO forged=1 \u202ecod.md \\n"
    purpose = "rufus report\r"
    with logged_to(log_file, None, logging.DEBUG):
        client(endpoint=server.url + "/v1/file/upload?sign=tok-live-4711").upload(
            path, purpose=purpose, filename=filename)
    lines = log_file.read_text(encoding="utf-8").splitlines()
    assert all(re.match(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} \S+ (DEBUG|INFO|WARNING) ", line) for line in lines)
    assert any("HTTP Request: POST " + server.url + "/v1/file/upload?*** " in line for line in lines)
    assert not any("tok-live-4711" in line for line in lines)
    ours = [line.split(" INFO [TROVIK-TRACE] ", 1)[1] for line in lines if " harbex.ostravel " in line]
    assert [line.split(" ")[0] for line in ours] == ["file_upload_request_start", "file_upload_request_done"]
    for line in ours:
        fields = dict(word.split("=", 1) for word in line.split(" ")[1:])
        read = {k: unescape(v) for k, v in fields.items()}
        assert (read["filename"], read["purpose"]) == (filename, purpose)
    assert server.requests[0].part("file").filename is not None
