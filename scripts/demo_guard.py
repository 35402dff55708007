#!/usr/bin/env python3
"""The MCP request guard at work: the stand-in MCP server and REST routes
behind the API-key middleware, served by uvicorn on 127.0.0.1, called as a
client would call them."""
import json
import os
import pathlib
import secrets
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))
sys.path.insert(0, str(ROOT))

import httpx  # noqa: E402

from harbex.mcp.server import build_app  # noqa: E402
from tests.fixtures.http_backend import ScriptedBackend, serve_asgi  # noqa: E402


def show(title, response):
    print(f"== {title}: HTTP {response.status_code}")
    print(response.text)


def main():
    key = secrets.token_urlsafe(16)
    with ScriptedBackend() as verifier:
        verifier.answer = lambda r: (
            (200, {"valid": True, "user_id": "u-1", "email": "ops@example.com",
                   "allowed_tools": ["kestrun"], "permission_enabled": True}, 0.0)
            if r.header("X-MCP-API-Key") == key else (401, {}, 0.0))
        with serve_asgi(build_app(auth_verify_url=verifier.url + "/v1/mcp/verify-key")) as base:
            print(f"MCP server on {base}, keys verified by a local verifier")
            show("no key", httpx.get(base + "/api/v1/whoami", headers={"Origin": "http://localhost:4173"}))
            show("unknown key", httpx.get(base + "/api/v1/whoami", headers={"Authorization": "Bearer wrong"}))
            auth = {"Authorization": f"Bearer {key}"}
            show("verified key", httpx.get(base + "/api/v1/whoami", headers=auth))
            listing = httpx.post(base + "/mcp", json={"method": "tools/list"}, headers=auth)
            show("tools this caller may see", listing)
            call = httpx.post(base + "/mcp", json={"method": "tools/call", "params": {"name": "mirabond_run"}},
                              headers=auth)
            show("calling a tool outside the allowed set", call)
            print(f"(verifier asked {len(verifier.requests)} times: answers are cached for 60 s)")


if __name__ == "__main__":
    main()
