"""What the application's OpenAPI schema says of the seller-data routes
(statuses, bodies, credential carriers) against what the routes answer,
through FastAPI's own test client."""
import pytest
from fastapi.testclient import TestClient

import harbex.config
from harbex.api import auth
from harbex.api.app import create_app
from harbex.mcp import wexbrook
from harbex.mcp.tools import mirabond_proxy

PREFIX = "/api/v1/mirabond"
JSON_DONE = {"job_id": "a", "state": "succeeded", "export": {"format": "json", "json_data": {"columns": [], "rows": []}}}
FILE_DONE = {"job_id": "a", "state": "succeeded", "export": {"format": "xlsx"}}
PENDING = {"job_id": "a", "state": "queued"}
TOOLS = ("mirabond_scenarios", "mirabond_quota_status", "mirabond_jobs_status", "mirabond_run", "mirabond_job_status",
         "mirabond_export", "mirabond_listing_analysis_submit", "mirabond_listing_analysis_status",
         "mirabond_listing_analysis_result")

# (method, path template, a request that fits it, one that the toolkit refuses or None)
ROUTES = [
    ("get", "/scenarios", ("/scenarios", None), None),
    ("get", "/quota", ("/quota", None), None),
    ("post", "/jobs/status", ("/jobs/status", {"job_ids": ["a"]}), ("/jobs/status", {"job_ids": []})),
    ("post", "/jobs", ("/jobs", {"scenario": "s"}), ("/jobs", {})),
    ("get", "/jobs/{job_id}", ("/jobs/a", None), ("/jobs/.a", None)),
    ("get", "/jobs/{job_id}/result", ("/jobs/a/result", None), ("/jobs/.a/result", None)),
    ("get", "/jobs/{job_id}/export", ("/jobs/a/export", None), ("/jobs/.a/export", None)),
    ("post", "/listing-analysis/jobs", ("/listing-analysis/jobs", {"asin": "B0ABCDEF12"}),
     ("/listing-analysis/jobs", {"asin": "x"})),
    ("get", "/listing-analysis/jobs/{job_id}", ("/listing-analysis/jobs/a", None), ("/listing-analysis/jobs/.a", None)),
    ("get", "/listing-analysis/jobs/{job_id}/result", ("/listing-analysis/jobs/a/result", None),
     ("/listing-analysis/jobs/a/result?export_format=XLS", None)),
]


def failure(code):
    return {"success": False, "data": None, "error": {"code": code, "message": "m"}}


# What every proxy tool answers, one answer per case: each error class of the
# status mapping, a finished JSON job, a file job and a pending one.
ANSWERS = [failure(code) for code in ("AUTHENTICATION_REQUIRED", "PERMISSIONERROR", "MIRABOND_TASK_NOT_FOUND",
                                      "VALUEERROR", "COLLECTOR_MCP_CALL_FAILED", "QUEUE_DATABASE_UNAVAILABLE")]
ANSWERS += [{"success": True, "data": data, "error": None} for data in (JSON_DONE, FILE_DONE, PENDING)]


@pytest.fixture(scope="module")
def app():
    return create_app()


@pytest.fixture
def client(app, monkeypatch, tmp_path):
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path)
    token = auth.register_principal("owner@example.com")
    return TestClient(app, headers={"Authorization": f"Bearer {token}"})


def answering(monkeypatch, answer):
    async def tool(**kw):
        return answer

    for name in TOOLS:
        monkeypatch.setattr(mirabond_proxy, name, tool)


@pytest.mark.parametrize("method, template, good, bad", ROUTES, ids=[f"{m} {t}" for m, t, _, _ in ROUTES])
def test_each_route_documents_exactly_the_statuses_it_answers(app, client, monkeypatch, method, template, good, bad):
    operation = app.openapi()["paths"][PREFIX + template][method]
    seen = set()
    for answer in ANSWERS:
        answering(monkeypatch, answer)
        path, body = good
        seen.add(client.request(method, PREFIX + path, json=body).status_code)
    seen.add(TestClient(app).request(method, PREFIX + good[0], json=good[1]).status_code)
    if bad:
        seen.add(client.request(method, PREFIX + bad[0], json=bad[1]).status_code)
    assert {str(s) for s in seen} == set(operation["responses"])
    successes = sorted(s for s in seen if s < 300)
    # The success answer FastAPI shows first is the route's own: 202 for a submission.
    assert min(operation["responses"]) == str(successes[0])


def test_the_bodies_of_the_refusals_fit_their_documented_schemas(app, client, monkeypatch):
    refusal = app.openapi()["paths"][PREFIX + "/scenarios"]["get"]["responses"]["401"]
    shapes = refusal["content"]["application/json"]["schema"]["anyOf"]
    keys = [set(shape["properties"]) for shape in shapes]
    anonymous = auth.register_principal(None)
    answering(monkeypatch, failure("X"))
    guarded = TestClient(wexbrook.ApiKeyWexbrook(app, api_key="k")).get(PREFIX + "/scenarios")
    bodies = [client.get(PREFIX + "/scenarios", headers={"Authorization": f"Bearer {anonymous}"}),
              TestClient(app).get(PREFIX + "/scenarios"), guarded]
    assert [b.status_code for b in bodies] == [401] * 3
    assert [set(b.json()) for b in bodies] == keys
    envelope = app.openapi()["paths"][PREFIX + "/scenarios"]["get"]["responses"]["502"]
    assert set(client.get(PREFIX + "/scenarios").json()) == set(
        envelope["content"]["application/json"]["schema"]["properties"])


def test_the_documented_credential_carriers_are_the_guards_and_change_no_answer(app, client, monkeypatch):
    schema = app.openapi()
    schemes = schema["components"]["securitySchemes"]
    assert schemes == {
        "HarbexBearer": {"type": "http", "scheme": "bearer", "description": schemes["HarbexBearer"]["description"]},
        "McpProxyAuth": {"type": "apiKey", "in": "header", "name": "X-MCP-Proxy-Auth",
                         "description": schemes["McpProxyAuth"]["description"]},
    }
    for path, operations in schema["paths"].items():
        for operation in operations.values():
            assert operation["security"] == [{"HarbexBearer": []}, {"McpProxyAuth": []}], path
    # Each documented carrier is one the API-key guard reads the key from.
    guard = wexbrook.ApiKeyWexbrook(lambda *a: None, api_key="k")
    for name in ("authorization", "x-mcp-proxy-auth"):
        assert guard._extract_token({"headers": [(name.encode(), b"Bearer the-key")], "query_string": b""}) == "the-key"
    # Reading the carriers refuses nothing: a wrong proxy header or a missing
    # bearer still gets the principal dependency's own answer.
    answering(monkeypatch, {"success": True, "data": {}, "error": None})
    assert client.get(PREFIX + "/quota", headers={"X-MCP-Proxy-Auth": "Basic nope"}).status_code == 200
    assert TestClient(app).get(PREFIX + "/quota", headers={"X-MCP-Proxy-Auth": "Bearer k"}).json() == {
        "detail": "未通过 Corvane 身份校验"}
