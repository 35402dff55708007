"""Allowed-tool resolution in HTTP and standard-input mode, and the
tool-permission middleware over the stand-in MCP server."""
import asyncio
import logging

import pytest

from harbex.mcp import context as request_context
from harbex.mcp import permissions
from harbex.mcp.framework import ToolError
from harbex.mcp.server import build_mcp_server
from tests.fixtures.http_backend import ScriptedBackend

BASE = permissions.BASE_ALWAYS_ALLOWED_TOOLS


def test_tool_sets():
    assert len(permissions.BASE_AUTH_TOOLS) == 15 and len(BASE) == 18
    assert isinstance(BASE, frozenset) and "zell_amazon_reviews" in BASE
    assert permissions._STDIO_CACHE_TTL_SECONDS == 300


def resolve_http(record, scope):
    async def run():
        ctx = request_context.mcp_request_ctx.set(dict(record, api_key="k"))
        sc = request_context._mcp_scope_ctx.set(scope)
        try:
            return await permissions._resolve_allowed_tools()
        finally:
            request_context._mcp_scope_ctx.reset(sc)
            request_context.mcp_request_ctx.reset(ctx)

    return asyncio.run(run())


@pytest.mark.parametrize(
    "record, scope, expected",
    [
        ({"allowed_tools": ["kestrun"], "permission_enabled": True}, None, BASE | {"kestrun"}),
        ({"allowed_tools": []}, None, BASE),
        ({"allowed_tools": ["kestrun"], "permission_enabled": False}, None, None),
        ({"permission_enabled": False}, {"mcp_allowed_tools": ["x"], "mcp_permission_enabled": True}, None),
        ({}, {"mcp_allowed_tools": ["x"], "mcp_permission_enabled": False}, None),
        ({"allowed_tools": ["x"], "permission_enabled": None}, {"mcp_permission_enabled": False}, BASE | {"x"}),
        ({}, {"mcp_allowed_tools": ["x"]}, BASE | {"x"}),
        ({}, None, None),
    ],
)
def test_http_mode(record, scope, expected):
    assert resolve_http(record, scope) == expected


@pytest.mark.parametrize("record", [{"allowed_tools": "kestrun"}, {"allowed_tools": [], "permission_enabled": 1}])
def test_http_mode_refuses_wrong_types(record):
    with pytest.raises(TypeError):
        resolve_http(record, None)


@pytest.fixture
def stdio(monkeypatch):
    """Standard-input mode against a local backend, with a movable clock."""
    now = [1000.0]
    permissions._set_clock(wall=lambda: now[0])
    permissions.invalidate_stdio_cache()
    monkeypatch.setattr("harbex.mcp.tools.helpers._get_session_id", lambda: "sess-1")
    with ScriptedBackend() as backend:
        monkeypatch.setenv("HARBEX_ZELL_URL", backend.url + "//")
        yield backend, now
    permissions._set_clock()
    permissions.invalidate_stdio_cache()


def lookup():
    return asyncio.run(permissions._stdio_allowed_tools())


@pytest.mark.parametrize(
    "status, body, expected, cached",
    [
        (200, {"success": True, "allowed_tools": ["kestrun"]}, BASE | {"kestrun"}, True),
        (200, {"success": True}, BASE, True),
        (200, {"success": True, "permission_enabled": 0, "allowed_tools": ["a"]}, BASE | {"a"}, True),
        (200, {"success": True, "permission_enabled": False, "allowed_tools": ["a"]}, None, True),
        (200, {"success": False}, BASE, True),
        (404, {}, None, True),
        (401, {}, BASE, True),
        (500, {}, BASE, False),
        (200, b"not json", BASE, False),
    ],
)
def test_stdio_answers(stdio, status, body, expected, cached):
    backend, now = stdio
    backend.answer = lambda r: (status, body, 0.0)
    assert lookup() == expected
    seen = backend.requests[0]
    assert seen.path == "/v1/mcp/allowed-tools" and seen.header("X-Session-Id") == "sess-1"
    assert (permissions._stdio_cache is not None) is cached
    if cached:
        assert permissions._stdio_cache[0] == 1300.0


def test_stdio_cache_expiry_and_failure_reuse(stdio, caplog):
    backend, now = stdio
    backend.answer = lambda r: (404, {}, 0.0)
    assert lookup() is None
    now[0] = 1299.9
    assert lookup() is None and len(backend.requests) == 1
    now[0] = 1300.0  # expiry equal to now: expired
    backend.answer = lambda r: (500, {}, 0.0)
    with caplog.at_level(logging.WARNING, logger="harbex.mcp.permissions"):
        assert lookup() is None  # the expired entry, re-stamped
    assert "stdio 模式查询 MCP 工具权限失败: allowed-tools 返回异常状态码 500" in caplog.text
    assert permissions._stdio_cache == (1600.0, None) and len(backend.requests) == 2


def test_stdio_without_session_or_reachable_backend(stdio, monkeypatch):
    backend, now = stdio
    monkeypatch.setattr("harbex.mcp.tools.helpers._get_session_id", lambda: None)
    assert lookup() == BASE and backend.requests == []
    permissions.invalidate_stdio_cache()
    monkeypatch.setattr("harbex.mcp.tools.helpers._get_session_id", lambda: "s")
    monkeypatch.setenv("HARBEX_ZELL_URL", "http://127.0.0.1:9")  # nothing listens
    assert lookup() == BASE and permissions._stdio_cache is None


def test_stdio_time_out(stdio, monkeypatch):
    backend, now = stdio
    backend.answer = lambda r: (200, {"success": True, "allowed_tools": ["x"]}, 12.0)
    assert lookup() == BASE and permissions._stdio_cache is None


def test_lookup_started_before_an_invalidation_does_not_store(stdio):
    backend, now = stdio
    backend.answer = lambda r: (200, {"success": True, "allowed_tools": ["old_user_tool"]}, 0.3)

    async def race():
        task = asyncio.ensure_future(permissions._stdio_allowed_tools())
        await asyncio.sleep(0.1)
        permissions.invalidate_stdio_cache()  # a login happened meanwhile
        return await task

    assert asyncio.run(race()) == BASE | {"old_user_tool"}
    assert permissions._stdio_cache is None


def test_middleware_hides_and_refuses(monkeypatch):
    server = build_mcp_server()

    async def allowed():
        return BASE | {"kestrun"}

    monkeypatch.setattr(permissions, "_resolve_allowed_tools", allowed)
    names = [t.name for t in asyncio.run(server.list_tools())]
    assert names == ["auth_me", "kestrun"]
    assert asyncio.run(server.call_tool("kestrun", {"question": "q"})) == {"question": "q"}
    for name in ("mirabond_run", "no_such_tool"):
        with pytest.raises(ToolError) as info:
            asyncio.run(server.call_tool(name))
        assert str(info.value) == f"无权限调用工具 {name}：当前账号的角色未开通该工具，请联系管理员配置 MCP 工具权限"

    async def everything():
        return None

    monkeypatch.setattr(permissions, "_resolve_allowed_tools", everything)
    assert [t.name for t in asyncio.run(server.list_tools())] == ["auth_me", "kestrun", "mirabond_run"]
    with pytest.raises(ToolError, match="Unknown tool"):
        asyncio.run(server.call_tool("no_such_tool"))


def test_hub_admitted_caller_gets_every_tool_over_http(monkeypatch):
    """The trusted hub identity carries no key, yet the caller is an HTTP
    one: the locally logged-in user's narrower tools must not apply."""
    import httpx

    from harbex.mcp.server import build_app
    from tests.fixtures.http_backend import serve_asgi

    monkeypatch.setattr(permissions, "_stdio_cache", (4e9, BASE))  # the local user's tools
    hub = {"X-Corvane-User-Email": "ops@shop.cn"}
    with serve_asgi(build_app(api_key="k", trust_upstream_corvane_identity=True)) as base:
        listed = httpx.post(base + "/mcp", json={"method": "tools/list"}, headers=hub).json()
        called = httpx.post(base + "/mcp", json={"method": "tools/call", "params": {"name": "mirabond_run"}},
                            headers=hub).json()
    assert listed == {"result": {"tools": ["auth_me", "kestrun", "mirabond_run"]}}
    assert called == {"result": {"scenario": ""}}
