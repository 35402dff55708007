"""The host's HTTP application (stand-in): a small MCP server and REST
routes behind the API-key middleware, as the real host serves them.

``build_app(...)`` returns the wrapped ASGI application (the API-key
middleware, inside the cross-origin handling of ``harbex.api.cors``):
- ``POST /mcp`` takes a JSON-RPC-style body {"method": "tools/list"} or
  {"method": "tools/call", "params": {"name": ..., "arguments": {...}}};
- ``GET /api/v1/whoami`` answers the identity the middleware admitted;
- ``GET /api/v1/trovik/ping`` is a price-tracker route (traced);
- ``GET /health`` is unprotected.
Run it with ``python -m harbex.mcp.server --port N [--api-key K | --auth-verify-url URL]``.
"""
from __future__ import annotations

import argparse
from typing import Optional, Sequence

from harbex.mcp import context as request_context
from harbex.mcp.framework import MCPServer, ToolError


def build_mcp_server() -> MCPServer:
    from harbex.mcp.permissions import ToolPermissionMiddleware

    server = MCPServer("harbex")

    @server.tool
    async def auth_me():
        """Who the current caller is."""
        return {"email": request_context.get_current_user_email(), "mode": request_context.get_current_auth_mode()}

    @server.tool
    async def kestrun(question: str = ""):
        """Plan a question (echo in this stand-in)."""
        return {"question": question}

    @server.tool
    async def mirabond_run(scenario: str = ""):
        """Start a seller-data job (echo in this stand-in)."""
        return {"scenario": scenario}

    server.add_middleware(ToolPermissionMiddleware())
    return server


def build_app(
    *,
    api_key: Optional[str] = None,
    auth_verify_url: Optional[str] = None,
    protected_path_prefixes: Optional[Sequence[str]] = ("/mcp", "/api/"),
    trust_upstream_corvane_identity: bool = False,
):
    from starlette.applications import Starlette
    from starlette.responses import JSONResponse
    from starlette.routing import Route

    from harbex.api.cors import PrototypeCorsMiddleware
    from harbex.mcp.wexbrook import ApiKeyWexbrook

    mcp = build_mcp_server()

    async def mcp_endpoint(request):
        token = request_context._mcp_scope_ctx.set(request.scope)
        try:
            body = await request.json()
            method = body.get("method")
            if method == "tools/list":
                tools = await mcp.list_tools()
                return JSONResponse({"result": {"tools": [t.name for t in tools]}})
            if method == "tools/call":
                params = body.get("params") or {}
                try:
                    result = await mcp.call_tool(params.get("name", ""), params.get("arguments") or {})
                except ToolError as exc:
                    return JSONResponse({"error": {"message": str(exc)}})
                return JSONResponse({"result": result})
            return JSONResponse({"error": {"message": "unknown method"}}, status_code=400)
        finally:
            request_context._mcp_scope_ctx.reset(token)

    async def whoami(request):
        record = request_context.mcp_request_ctx.get() or {}
        return JSONResponse({k: record.get(k) for k in ("auth_mode", "user_id", "email")})

    async def trovik_ping(request):
        await request.body()
        return JSONResponse({"ok": True})

    async def health(request):
        return JSONResponse({"ok": True})

    inner = Starlette(
        routes=[
            Route("/mcp", mcp_endpoint, methods=["POST"]),
            Route("/api/v1/whoami", whoami),
            Route("/api/v1/trovik/ping", trovik_ping, methods=["GET", "POST"]),
            Route("/health", health),
        ]
    )
    return PrototypeCorsMiddleware(ApiKeyWexbrook(
        inner,
        api_key=api_key,
        auth_verify_url=auth_verify_url,
        protected_path_prefixes=tuple(protected_path_prefixes) if protected_path_prefixes is not None else None,
        trust_upstream_corvane_identity=trust_upstream_corvane_identity,
    ))


def main(argv=None) -> None:
    import uvicorn

    parser = argparse.ArgumentParser(description="harbex MCP server and REST routes (stand-in)")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--api-key")
    parser.add_argument("--auth-verify-url")
    args = parser.parse_args(argv)
    uvicorn.run(build_app(api_key=args.api_key, auth_verify_url=args.auth_verify_url), host=args.host,
                port=args.port, log_level="warning")


if __name__ == "__main__":
    main()
