#!/usr/bin/env python3
"""Requests per second of an in-process ASGI call loop on a trivial
application: bare, behind the API-key middleware with a fixed key, and with
a remotely verified key whose cache entry is fresh (no outbound request).
The difference per request is what the middleware adds."""
import asyncio
import logging
import os
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))

from harbex.mcp.wexbrook import ApiKeyWexbrook  # noqa: E402

logging.disable(logging.CRITICAL)
START = {"type": "http.response.start", "status": 200, "headers": []}
BODY = {"type": "http.response.body", "body": b"ok"}
BATCH = 2000
ROUNDS = 25


async def app(scope, receive, send):
    await send(START)
    await send(BODY)


async def receive():
    return {"type": "http.request", "body": b""}


async def send(message):
    pass


def scope():
    return {"type": "http", "method": "POST", "path": "/mcp", "query_string": b"",
            "headers": [(b"host", b"127.0.0.1"), (b"content-type", b"application/json"),
                        (b"authorization", b"Bearer key-123456")]}


async def rate(handler):
    samples = []
    for _ in range(ROUNDS):
        scopes = [scope() for _ in range(BATCH)]
        t0 = time.perf_counter()
        for s in scopes:
            await handler(s, receive, send)
        samples.append((time.perf_counter() - t0) / BATCH)
    return statistics.median(samples)


async def main():
    fixed = ApiKeyWexbrook(app, api_key="key-123456")
    remote = ApiKeyWexbrook(app, auth_verify_url="http://127.0.0.1:9/v1/mcp/verify-key")
    remote._verify_cache["key-123456"] = (time.time() + 3600, {"valid": True, "user_id": "u", "email": "e@x",
                                                              "allowed_tools": None, "permission_enabled": None})
    results = {}
    for name, handler in (("bare", app), ("fixed key", fixed), ("remote key, fresh cache", remote)):
        results[name] = await rate(handler)
    bare = results["bare"]
    for name, seconds in results.items():
        extra = "" if name == "bare" else f"   +{(seconds - bare) * 1e6:.2f} µs per request"
        print(f"{name:26s} {1 / seconds:12,.0f} requests/s{extra}")


asyncio.run(main())
