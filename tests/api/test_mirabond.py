"""The seller-data REST routes through the real HTTP stack: uvicorn on
127.0.0.1, httpx, the scheduler behind the proxy tools."""
import asyncio
import datetime as dt
import json
import logging
import sqlite3
import time

import httpx
import pytest

import harbex.config
from harbex.api import auth
from harbex.api.app import create_app
from harbex.auth.storage.credential_store import CredentialStore
from harbex.mcp.tools import mirabond_proxy
from harbex.shared.integration_accounts import REMOTE_SOURCE
import harbex.api.mirabond as api

from fixtures.mirabond import accounts
from harbex.api.serve import Server

EMAIL = "owner@example.com"


@pytest.fixture(scope="module")
def server(tmp_path_factory):
    patch = pytest.MonkeyPatch()
    folder = tmp_path_factory.mktemp("rest")
    patch.setattr(harbex.config, "CONFIG_DIR", folder / "config")
    store = CredentialStore()
    expires = (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat()
    store.save_login(EMAIL, "session-owner", expires)
    store.save_token("zell", "jwt-owner", 3600)
    REMOTE_SOURCE.set(accounts(2))
    with Server(create_app()) as running:
        yield running
    patch.undo()


@pytest.fixture(scope="module")
def tokens():
    return {"owner": auth.register_principal(EMAIL), "anonymous": auth.register_principal(None)}


@pytest.fixture
def client(server, tokens):
    with httpx.Client(base_url=server.url, headers={"Authorization": f"Bearer {tokens['owner']}"},
                      timeout=20) as c:
        yield c


ROUTES = [
    ("GET", "/api/v1/mirabond/scenarios", None),
    ("GET", "/api/v1/mirabond/quota", None),
    ("POST", "/api/v1/mirabond/jobs/status", {"job_ids": ["a"]}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "store_sales"}),
    ("GET", "/api/v1/mirabond/jobs/a", None),
    ("GET", "/api/v1/mirabond/jobs/a/result", None),
    ("GET", "/api/v1/mirabond/jobs/a/export", None),
    ("POST", "/api/v1/mirabond/listing-analysis/jobs", {"asin": "B0ABCDEF12"}),
    ("GET", "/api/v1/mirabond/listing-analysis/jobs/a", None),
    ("GET", "/api/v1/mirabond/listing-analysis/jobs/a/result", None),
]


@pytest.mark.parametrize("method, path, body", ROUTES)
def test_refusals_without_a_principal_or_a_verified_email(server, tokens, monkeypatch, method, path, body):
    called = []
    for name in ("mirabond_scenarios", "mirabond_run", "mirabond_job_status"):
        monkeypatch.setattr(mirabond_proxy, name, lambda **kw: called.append(kw))
    with httpx.Client(base_url=server.url, timeout=10) as c:
        assert c.request(method, path, json=body).status_code == 401
        assert c.request(method, path, json=body, headers={"Authorization": "Bearer wrong"}).status_code == 401
        refused = c.request(method, path, json=body, headers={"Authorization": f"Bearer {tokens['anonymous']}"})
    assert refused.status_code == 401
    assert refused.json() == {"success": False, "data": None,
                              "error": {"code": "authentication_required", "message": "请先完成 harbex 账号授权"}}
    assert called == []


GOOD_ID = "A" + "b" * 127
BAD_REQUESTS = [
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "store_sales", "extra": 1}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": ""}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "x" * 65}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "page_size": 0}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "page_size": 101}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "params": [1]}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "site": "U"}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "period": "p" * 33}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "export_format": "JSON"}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "job_id": "-starts-with-dash"}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "job_id": GOOD_ID + "c"}),
    ("POST", "/api/v1/mirabond/jobs", {"scenario": "s", "job_id": "job-1\n"}),
    ("POST", "/api/v1/mirabond/listing-analysis/jobs", {"asin": "B0ABCDEF12", "job_id": "job-1\n"}),
    ("POST", "/api/v1/mirabond/jobs/status", {"job_ids": ["ok", "ok\n"]}),
    ("POST", "/api/v1/mirabond/jobs/status", {"job_ids": []}),
    ("POST", "/api/v1/mirabond/jobs/status", {"job_ids": [f"j{i}" for i in range(51)]}),
    ("POST", "/api/v1/mirabond/jobs/status", {"job_ids": ["ok", "bad id"]}),
    ("POST", "/api/v1/mirabond/jobs/status", {"job_ids": ["ok"], "wait_seconds": 31}),
    ("POST", "/api/v1/mirabond/listing-analysis/jobs", {"asin": "B0ABCDEF1"}),
    ("POST", "/api/v1/mirabond/listing-analysis/jobs", {"asin": "B0ABCD-F12"}),
    ("POST", "/api/v1/mirabond/listing-analysis/jobs", {"asin": "B0ABCDEF12", "station": "s" * 17}),
    ("GET", "/api/v1/mirabond/jobs/a?wait_seconds=-1", None),
    ("GET", "/api/v1/mirabond/jobs/a/result?wait_seconds=31", None),
    ("GET", "/api/v1/mirabond/jobs/a?wait_seconds=soon", None),
    ("GET", "/api/v1/mirabond/jobs/.hidden", None),
    ("GET", "/api/v1/mirabond/jobs/a%0A", None),
    ("GET", "/api/v1/mirabond/jobs/%E5%B7%A5%E4%BD%9C", None),
    ("GET", "/api/v1/mirabond/listing-analysis/jobs/a/result?export_format=XLS", None),
]


@pytest.mark.parametrize("method, path, body", BAD_REQUESTS)
def test_bad_input_is_refused_before_any_tool(client, monkeypatch, method, path, body):
    called = []
    for name in ("mirabond_run", "mirabond_jobs_status", "mirabond_job_status", "mirabond_listing_analysis_submit",
                 "mirabond_listing_analysis_result"):
        monkeypatch.setattr(mirabond_proxy, name, lambda **kw: called.append(kw))
    assert client.request(method, path, json=body).status_code == 422
    assert called == []


def nested(depth, inner="1"):
    return '{"scenario":"s","params":' + '{"a":' * depth + inner + "}" * depth + "}"


TOO_DEEP = "请求正文的 JSON 嵌套超过 64 层上限"
LONE = "请求正文含有不成对的 UTF-16 代理字符转义（\\ud800 至 \\udfff），不是有效文本"
NOT_UTF8 = "请求正文不是有效的 UTF-8 文本"
NUL = "请求正文含有 NUL 字符（\\u0000），不是有效文本"
POSTS = ["/api/v1/mirabond/jobs", "/api/v1/mirabond/listing-analysis/jobs", "/api/v1/mirabond/jobs/status"]


@pytest.mark.parametrize("body, detail", [
    # deep enough to exhaust a recursion: in the model's conversion (900) or the parser (2000 and more)
    (nested(900), TOO_DEEP), (nested(2000), TOO_DEEP), (nested(100000), TOO_DEEP),
    ('{"scenario":"s","params":{"a":' + "[" * 100000 + "]" * 100000 + "}}", TOO_DEEP),
    (nested(64), TOO_DEEP),
    # no text: an answer that repeated it would fail to encode
    ('{"scenario":"bad\\ud800name"}', LONE), ('{"scenario":"s","\\udfff":1}', LONE),
    ('{"scenario":"s","export_format":"\\uD83D"}', LONE), ('{"job_ids":["a\\ud83d\\u0041"]}', LONE),
    ('{"scenario":"s","params":{"k":"\\ud83d\\ud83d\\ude00"}}', LONE),
    ('{"scenario":"s\xed\xa0\x80"}'.encode("latin-1"), NOT_UTF8),
    ('{"scenario":"s"}'.encode("utf-16"), NOT_UTF8),
    # a NUL no scenario, site or path holds; the tool would refuse it with its value
    ('{"scenario":"a\\u0000b"}', NUL), ('{"scenario":"s","params":{"path":"x\\u0000"}}', NUL),
], ids=["900", "2000", "100000", "lists-100000", "65-levels", "value", "key", "upper-case", "before-a-letter",
        "high-before-a-pair", "encoded", "utf-16", "nul-scenario", "nul-param"])
@pytest.mark.parametrize("path", POSTS)
def test_bodies_too_deep_or_not_text_are_refused_before_any_tool(client, monkeypatch, body, detail, path):
    called = []
    for name in ("mirabond_run", "mirabond_jobs_status", "mirabond_listing_analysis_submit"):
        monkeypatch.setattr(mirabond_proxy, name, lambda **kw: called.append(kw))
    answer = client.post(path, content=body, headers={"content-type": "application/json"})
    assert (answer.status_code, answer.json()) == (400, {"detail": detail})
    assert called == []


def test_bodies_within_the_limits_reach_the_tool_unchanged(client, monkeypatch):
    run = recorder(monkeypatch, "mirabond_run", {"success": True, "data": {}, "error": None})
    for body in (nested(63), '{"scenario":"s","params":{"k":"\\ud83d\\ude00 \\\\ud800 [{"}}',
                 '\ufeff{"scenario":"s"}'):
        answer = client.post("/api/v1/mirabond/jobs", content=body.encode(), headers={"content-type": "application/json"})
        assert answer.status_code == 202
    deep = run[0]["params"]
    for _ in range(62):
        deep = deep["a"]
    assert deep == {"a": 1}
    assert run[1]["params"] == {"k": "\U0001f600 \\ud800 [{"} and run[2]["scenario"] == "s"


def test_a_refusal_that_repeats_a_lone_surrogate_still_encodes(client, monkeypatch):
    message = "未知的米拉邦场景：bad\ud800name"
    recorder(monkeypatch, "mirabond_run", {"success": False, "data": None,
                                           "error": {"code": "VALUEERROR", "message": message}})
    answer = client.post("/api/v1/mirabond/jobs", json={"scenario": "bad name"})
    assert answer.status_code == 422 and b'bad\\ud800name' in answer.content
    assert answer.json()["error"] == {"code": "VALUEERROR", "message": message}


def recorder(monkeypatch, name, answer):
    calls = []

    async def tool(**kw):
        calls.append(kw)
        return answer

    tool.__name__ = name
    monkeypatch.setattr(mirabond_proxy, name, tool)
    return calls


def test_inputs_reach_the_tools_with_their_defaults(client, monkeypatch):
    ok = {"success": True, "data": {}, "error": None}
    run = recorder(monkeypatch, "mirabond_run", ok)
    assert client.post("/api/v1/mirabond/jobs", json={"scenario": "s", "job_id": None}).status_code == 202
    assert run == [{"scenario": "s", "params": {}, "site": "US", "period": "30d", "page_size": 100,
                    "export_format": "xls"}]
    listing = recorder(monkeypatch, "mirabond_listing_analysis_submit", ok)
    assert client.post("/api/v1/mirabond/listing-analysis/jobs", json={"asin": "b0abcdef12"}).status_code == 202
    assert listing == [{"asin": "b0abcdef12", "station": "GLOBAL", "site": "US", "export_format": "json"}]
    batch = recorder(monkeypatch, "mirabond_jobs_status", ok)
    assert client.post("/api/v1/mirabond/jobs/status",
                       json={"job_ids": [GOOD_ID] * 50}).status_code == 200
    assert batch[0]["wait_seconds"] == 0 and len(batch[0]["job_ids"]) == 50
    status = recorder(monkeypatch, "mirabond_job_status", ok)
    assert client.get(f"/api/v1/mirabond/jobs/{GOOD_ID}?wait_seconds=30").status_code == 200
    assert status == [{"job_id": GOOD_ID, "wait_seconds": 30}]


@pytest.mark.parametrize("code, status", [
    ("authentication_required", 401), (" Collector_MCP_Identity_Missing ", 401), ("PermissionError", 403),
    ("TOOL_FORBIDDEN_HERE", 403), ("X_PERMISSION_DENIED", 403), ("MIRABOND_TASK_NOT_FOUND", 404),
    ("FileNotFoundError", 404), (" queue_database_unavailable ", 503), ("COLLECTOR_MODULE_NOT_READY", 503),
    ("ValidationError", 422), ("SOMETHING_ELSE", 502), ("", 502), (None, 502), (404, 502),
])
def test_each_error_code_gets_its_status(client, monkeypatch, code, status):
    envelope = {"success": False, "data": None, "error": {"code": code, "message": "m"}, "quota": {"left": 1}}
    recorder(monkeypatch, "mirabond_scenarios", envelope)
    answer = client.get("/api/v1/mirabond/scenarios")
    assert answer.status_code == status and answer.json() == envelope


@pytest.mark.parametrize("answer", [None, [1, 2], RuntimeError("upstream token=leaked-secret")])
def test_a_tool_that_fails_or_answers_null_gets_the_gateway_envelope(client, monkeypatch, caplog, answer):
    async def tool(**kw):
        if isinstance(answer, Exception):
            raise answer
        return answer

    tool.__name__ = "mirabond_quota_status"
    monkeypatch.setattr(mirabond_proxy, "mirabond_quota_status", tool)
    caplog.set_level(logging.ERROR, logger="harbex.api.mirabond")
    reply = client.get("/api/v1/mirabond/quota")
    assert reply.status_code == 502
    assert reply.json() == {"success": False, "data": None, "error": {
        "code": "COLLECTOR_MCP_CALL_FAILED", "message": "数据采集服务调用失败，请稍后重试"}}
    assert "leaked-secret" not in caplog.text
    if isinstance(answer, Exception):
        [record] = [r for r in caplog.records if r.name == "harbex.api.mirabond"]
        assert (record.msg, record.args) == ("Mirabond REST Collector 代理异常: tool=%s error_type=%s",
                                             ("mirabond_quota_status", "RuntimeError"))
        shown = logging.Formatter("%(message)s").format(record)
        assert shown.startswith("Mirabond REST Collector 代理异常: tool=mirabond_quota_status error_type=RuntimeError\n"
                                "Traceback (most recent call last):\n")
        assert "RuntimeError: upstream token=" in shown and "leaked-secret" not in shown


def poll(client, job_id, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        data = client.get(f"/api/v1/mirabond/jobs/{job_id}?wait_seconds=1").json()["data"]
        if data["ready"]:
            return data
    raise AssertionError("job did not finish")


def test_a_json_job_end_to_end_with_inline_results_and_telemetry(client):
    submitted = client.post("/api/v1/mirabond/jobs", json={"scenario": "store_sales", "site": "US",
                                                          "export_format": "json", "job_id": "rest-json-1"})
    assert submitted.status_code == 202 and submitted.json()["data"]["state"] == "queued"
    status = poll(client, "rest-json-1")
    assert status["state"] == "succeeded" and "export" not in status  # a JSON job's export block is stripped
    result = client.get("/api/v1/mirabond/jobs/rest-json-1/result")
    assert result.status_code == 200
    body = result.json()
    assert list(body["data"]) == ["job_id", "scenario", "site", "period", "state", "stage", "ready", "row_count",
                                  "result"]
    assert body["data"]["result"]["columns"][0] == "site" and len(body["data"]["result"]["rows"]) == 3
    assert client.get("/api/v1/mirabond/jobs/rest-json-1/export").json() == body
    batch = client.post("/api/v1/mirabond/jobs/status", json={"job_ids": ["rest-json-1", "nope"]}).json()
    assert [j["state"] for j in batch["data"]["jobs"]] == ["succeeded", "not_found"]
    assert client.get("/api/v1/mirabond/jobs/nope").status_code == 404
    conn = sqlite3.connect(str(harbex.config.CONFIG_DIR / "telemetry" / "mcp_calls.sqlite3"))
    rows = conn.execute("SELECT event_type, runtime_role, user_email, service FROM mcp_call_events"
                        " WHERE operation = 'mirabond_run'").fetchall()
    conn.close()
    assert ("mcp_tool", "gateway_proxy", EMAIL, "mirabond") in rows


def test_a_file_job_answers_with_download_information(client):
    client.post("/api/v1/mirabond/jobs", json={"scenario": "store_sales", "job_id": "rest-xls-1"})
    poll(client, "rest-xls-1")
    assert client.get("/api/v1/mirabond/jobs/rest-xls-1/result").status_code == 409
    export = client.get("/api/v1/mirabond/jobs/rest-xls-1/export")
    assert export.status_code == 200 and export.json()["data"]["format"] == "xls"


def test_listing_analysis_end_to_end(client):
    submitted = client.post("/api/v1/mirabond/listing-analysis/jobs", json={"asin": "B0ABCDEF12", "job_id": "la-1"})
    assert submitted.status_code == 202
    deadline = time.monotonic() + 20
    while True:
        status = client.get("/api/v1/mirabond/listing-analysis/jobs/la-1").json()["data"]
        if status["ready"] or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    assert status["state"] == "succeeded"
    result = client.get("/api/v1/mirabond/listing-analysis/jobs/la-1/result")
    assert result.status_code == 200 and result.json()["data"]["result"]["rows"]
    assert client.get("/api/v1/mirabond/listing-analysis/jobs/la-1/result?export_format=xlsx").status_code == 200


# ---- the shaping functions, table by table -------------------------------

@pytest.mark.parametrize("status, pending", [
    ({"state": " Running "}, True), ({"state": "QUEUED"}, True), ({"ready": False}, True),
    ({"state": "succeeded", "ready": False}, False), ({}, False), ({"ready": 0}, False),
])
def test_pending(status, pending):
    assert api._task_is_pending(status) is pending


@pytest.mark.parametrize("export, fmt", [
    ({"format": "XLS"}, "xlsx"), ({"filename": "A.JSON"}, "json"), ({"filename": "a.xls"}, "xlsx"),
    ([1], ""), ({"format": " Csv "}, "csv"), ({}, ""),
])
def test_export_format(export, fmt):
    assert api._export_format({"export": export}) == fmt


def test_strip_json_exports_keeps_the_input():
    job = {"job_id": "a", "export": {"format": "json"}}
    envelope = {"success": True, "data": {"jobs": [job, 3, {"export": {"format": "xlsx"}}]}, "error": None}
    stripped = api._strip_json_exports(envelope)
    assert stripped["data"]["jobs"] == [{"job_id": "a"}, 3, {"export": {"format": "xlsx"}}]
    assert "export" in job
    failed = {"success": 1, "data": {"export": {"format": "json"}}}
    assert api._strip_json_exports(failed) is failed


@pytest.mark.parametrize("data, requested, export_answer, status, code", [
    ("not a record", None, None, 502, "MIRABOND_RESULT_INVALID"),
    ({"state": "running", "failed": True}, None, None, 202, None),
    ({"state": "succeeded", "failed": True}, None, None, 200, None),
    ({"state": "succeeded"}, None, None, 409, "MIRABOND_RESULT_FORMAT_NOT_JSON"),
    ({"state": "succeeded", "export": {"format": "xlsx"}}, "xls", None, 409, "MIRABOND_RESULT_FORMAT_NOT_JSON"),
    ({"state": "succeeded", "export": {"format": "json", "json_data": {"columns": []}}}, None, None, 502,
     "MIRABOND_FORMATTED_RESULT_MISSING"),
    ({"state": "succeeded", "export": {"format": "xlsx"}}, "json",
     {"success": False, "error": {"code": "MIRABOND_TASK_NOT_FOUND"}}, 404, "MIRABOND_TASK_NOT_FOUND"),
    ({"state": "succeeded", "export": {"format": "json"}}, None, {"success": True, "data": None}, 502,
     "MIRABOND_FORMATTED_RESULT_MISSING"),
    ({"state": "succeeded", "export": {"format": "json"}}, None, None, 502, "COLLECTOR_MCP_CALL_FAILED"),
    ({"state": "succeeded", "job_id": "j", "export": {"format": "json"}}, None,
     {"success": True, "data": {"json_data": {"columns": ["c"], "rows": [[1]], "extra": 1}}}, 200, None),
])
def test_inline_json_results(monkeypatch, tmp_path, data, requested, export_answer, status, code):
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path)
    calls = recorder(monkeypatch, "mirabond_export", export_answer)
    answer = asyncio.run(api._json_result_response({"success": True, "data": data, "quota": 1},
                                                   requested_format=requested))
    body = json.loads(answer.body)
    assert answer.status_code == status
    assert (body.get("error") or {}).get("code") == code
    if status == 200 and code is None and "result" in (body["data"] or {}):
        assert body["data"]["result"]["extra"] == 1 and calls == [{"job_id": "j"}]
