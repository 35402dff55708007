"""What the application's OpenAPI document tells a reader of the seller-data
routes: it is a valid OpenAPI 3.0 document (checked against Debian's copy of
the OpenAPI 3.0 JSON schema), written in English, and every error answer's
example is an answer the routes or their guards really give."""
import json
import pathlib
import re
import socket

import jsonschema
import pytest
from fastapi.testclient import TestClient

import harbex.api.mirabond as api
import harbex.config
from harbex.api import auth
from harbex.api.app import create_app
from harbex.mcp import wexbrook
from harbex.mcp.tools import mirabond_proxy

# The OpenAPI 3.0 JSON schema, from the Debian package scripts/bootstrap installs.
SCHEMA = next(pathlib.Path("/usr/share").glob("openapi-*/schemas/v3.0/schema.json"),
              pathlib.Path("/usr/share/openapi-*/schemas/v3.0/schema.json"))  # named in the error when missing
PREFIX = "/api/v1/mirabond"
CJK = re.compile(r"[\u3000-\u9fff\uff00-\uffef]")


@pytest.fixture(scope="module")
def app():
    return create_app()


@pytest.fixture(scope="module")
def document(app):
    return app.openapi()


def operations(document):
    for path, methods in document["paths"].items():
        if path.startswith(PREFIX):
            for method, operation in methods.items():
                yield f"{method} {path}", operation


def test_the_document_is_valid_openapi_3_0(document):
    assert document["openapi"].startswith("3.0.")
    jsonschema.Draft4Validator(json.loads(SCHEMA.read_text())).validate(json.loads(json.dumps(document)))


def test_summaries_and_descriptions_are_english_and_not_made_from_function_names(document):
    for name, operation in operations(document):
        texts = [operation["summary"], operation["description"]]
        texts += [answer["description"] for answer in operation["responses"].values()]
        assert not [t for t in texts if CJK.search(t)], name
        # FastAPI's own summary would be the handler's name in title case.
        assert operation["summary"] != operation["operationId"].split("_api")[0].replace("_", " ").title(), name
    for scheme in document["components"]["securitySchemes"].values():
        assert not CJK.search(scheme["description"])


def examples_by_status(document):
    for name, operation in operations(document):
        for status, answer in operation["responses"].items():
            if int(status) >= 400 and "examples" in answer["content"]["application/json"]:
                for key, example in answer["content"]["application/json"]["examples"].items():
                    yield name, int(status), key, example["value"]


def test_every_error_answer_but_the_toolkits_validation_error_has_examples(document):
    for name, operation in operations(document):
        for status, answer in operation["responses"].items():
            media = answer["content"]["application/json"]
            toolkit = media["schema"].get("$ref", "").endswith("/HTTPValidationError")
            assert int(status) < 400 or toolkit or media["examples"], (name, status)


def test_each_envelope_example_is_a_failure_whose_code_gives_its_status(document):
    seen = set()
    for name, status, key, value in examples_by_status(document):
        if "success" not in value:
            continue
        assert value["success"] is False and list(value) in (["success", "data", "error"], ["success", "error"])
        assert list(value["error"]) == ["code", "message"]
        # 409 is the inline-result route's own answer, not a tool's code
        # mapped (its body is held against the real one below).
        if status != 409:
            assert api._error_status_code(value["error"]["code"]) == status, (name, key)
        seen.add(status)
    assert seen == {401, 403, 404, 409, 422, 502, 503}


@pytest.fixture
def client(app, monkeypatch, tmp_path):
    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path)
    return TestClient(app, headers={"Authorization": f"Bearer {auth.register_principal('owner@example.com')}"})


def failing_tools(monkeypatch, answer):
    async def tool(**kwargs):
        return answer

    for name in dir(mirabond_proxy):
        if name.startswith("mirabond_"):
            monkeypatch.setattr(mirabond_proxy, name, tool)


def shown(body):
    """A body as the document can show it: FastAPI leaves every null value
    out of the document it writes, examples included."""
    return {key: value for key, value in body.items() if value is not None}


def test_the_examples_of_the_routes_own_answers_and_of_the_guard_are_the_real_bodies(app, document, client,
                                                                                      monkeypatch):
    examples = {(name, key): value for name, _, key, value in examples_by_status(document)}
    scenarios = f"get {PREFIX}/scenarios"
    # The caller without a verified e-mail, and a failed proxy call.
    anonymous = auth.register_principal(None)
    refused = client.get(PREFIX + "/scenarios", headers={"Authorization": f"Bearer {anonymous}"})
    assert shown(refused.json()) == examples[(scenarios, "no_verified_email")]

    async def broken(**kwargs):
        raise RuntimeError("down")

    monkeypatch.setattr(mirabond_proxy, "mirabond_scenarios", broken)
    assert shown(client.get(PREFIX + "/scenarios").json()) == examples[(scenarios, "call_failed")]
    # A job whose result is a file, on the inline result route.
    failing_tools(monkeypatch, {"success": True, "error": None,
                                "data": {"job_id": "<job id>", "state": "succeeded", "export": {"format": "xlsx"}}})
    assert shown(client.get(PREFIX + "/jobs/a/result").json()) == examples[(f"get {PREFIX}/jobs/{{job_id}}/result",
                                                                      "file_result")]
    # The API-key guard's refusal and the host's principal refusal (its text is the host's).
    guarded = TestClient(wexbrook.ApiKeyWexbrook(app, api_key="k")).get(PREFIX + "/scenarios")
    assert guarded.json() == examples[(scenarios, "api_key_refused")]
    # ... and its answer when its verification service cannot be reached (a closed port).
    with socket.socket() as closed:
        closed.bind(("127.0.0.1", 0))
        verify_url = "http://127.0.0.1:%d/v1/mcp/verify-key" % closed.getsockname()[1]
    remote = TestClient(wexbrook.ApiKeyWexbrook(app, auth_verify_url=verify_url))
    unreachable = remote.get(PREFIX + "/scenarios", headers={"Authorization": "Bearer key-1"})
    assert unreachable.status_code == 503
    assert unreachable.json() == examples[(scenarios, "verifier_unavailable")]
    assert set(TestClient(app).get(PREFIX + "/scenarios").json()) == set(examples[(scenarios, "principal_refused")])
