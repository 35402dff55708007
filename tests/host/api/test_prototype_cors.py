"""The host application's own cross-origin handling for the local front-end
prototype, over HTTP (uvicorn on loopback, httpx as the client)."""
import httpx
import pytest

from harbex.mcp.server import build_app
from tests.fixtures.http_backend import serve_asgi

KEY = "right-key"
CORS_NAMES = ("access-control-allow-origin", "access-control-allow-methods", "access-control-allow-headers",
              "access-control-expose-headers", "access-control-max-age")


@pytest.fixture(scope="module")
def base():
    with serve_asgi(build_app(api_key=KEY)) as url:
        yield url


def preflight(base, origin, headers="authorization, content-type, x-mcp-proxy-auth"):
    return httpx.options(base + "/mcp", headers={"Origin": origin, "Access-Control-Request-Method": "POST",
                                                  "Access-Control-Request-Headers": headers})


def tools(base, origin, key=None):
    headers = {"Origin": origin, "Content-Type": "application/json"}
    if key is not None:
        headers["Authorization"] = f"Bearer {key}"
    return httpx.post(base + "/mcp", json={"method": "tools/list"}, headers=headers)


@pytest.mark.parametrize("origin", ["http://localhost:4173", "http://127.0.0.1:4174", "http://192.168.3.7:4173"])
def test_admitted_origin_gets_the_preflight_and_the_pair_on_every_answer(base, origin):
    answer = preflight(base, origin)
    assert answer.status_code == 204 and answer.content == b""
    assert answer.headers["access-control-allow-origin"] == origin and answer.headers["vary"] == "Origin"
    assert {m.strip() for m in answer.headers["access-control-allow-methods"].split(",")} >= {"GET", "POST"}
    assert {h.strip() for h in answer.headers["access-control-allow-headers"].split(",")} == {
        "authorization", "x-mcp-proxy-auth", "content-type"}

    # the guard's refusal and the application's answer alike: one pair, the
    # guard's headers readable by the page
    for response, status in ((tools(base, origin), 401), (tools(base, origin, "wrong"), 401),
                             (tools(base, origin, KEY), 200)):
        assert response.status_code == status
        assert response.headers.get_list("access-control-allow-origin") == [origin]
        assert response.headers.get_list("vary") == ["Origin"]
        assert {h.strip() for h in response.headers["access-control-expose-headers"].split(",")} == {
            "www-authenticate", "retry-after"}
    assert response.json() == {"result": {"tools": ["auth_me", "kestrun", "mirabond_run"]}}


@pytest.mark.parametrize("origin", ["http://localhost:5173", "https://localhost:4173", "http://evil.example:4173",
                                    "http://localhost:4173/", None])
def test_other_origins_get_none_of_it(base, origin):
    if origin is not None:
        refused = preflight(base, origin)
        assert refused.status_code != 204 and not any(name in refused.headers for name in CORS_NAMES)
    for key, status in ((None, 401), (KEY, 200)):
        answer = tools(base, origin, key) if origin else httpx.post(
            base + "/mcp", json={"method": "tools/list"}, headers={"Authorization": f"Bearer {key}"} if key else {})
        assert answer.status_code == status
        assert not any(name in answer.headers for name in CORS_NAMES) and "vary" not in answer.headers


def test_a_vary_of_the_application_keeps_its_values():
    async def app(scope, receive, send):
        await send({"type": "http.response.start", "status": 200, "headers": [(b"vary", b"Accept-Encoding")]})
        await send({"type": "http.response.body", "body": b"ok"})

    from harbex.api.cors import PrototypeCorsMiddleware

    with serve_asgi(PrototypeCorsMiddleware(app)) as url:
        answer = httpx.get(url, headers={"Origin": "http://localhost:4173"})
    assert answer.headers.get_list("vary") == ["Accept-Encoding, Origin"]
    assert answer.headers["access-control-allow-origin"] == "http://localhost:4173"
