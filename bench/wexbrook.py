#!/usr/bin/env python3
"""Requests per second of an in-process ASGI call loop on a trivial
application: bare, behind the API-key middleware with a fixed key, and with
a remotely verified key whose cache entry is fresh (no outbound request),
each beside a plain-Python middleware doing the essential work of the same
mode (protected-path test, the three key carriers in order, a constant-time
compare or a cache look-up, the identity context variable set and reset, a
wrapped send). The difference per request is what a middleware adds."""
import asyncio
import hmac
import logging
import os
import pathlib
import sys
import time
from urllib.parse import parse_qsl

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"))

from harbex.mcp.context import mcp_request_ctx  # noqa: E402
from harbex.mcp.wexbrook import ApiKeyWexbrook  # noqa: E402

logging.disable(logging.CRITICAL)
START = {"type": "http.response.start", "status": 200, "headers": []}
BODY = {"type": "http.response.body", "body": b"ok"}
BATCH = 2000
ROUNDS = 100
KEY = "key-123456"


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
                        (b"authorization", b"Bearer " + KEY.encode())]}


class PlainApiKeyMiddleware:
    """The same work in plain Python: what the native guard must beat."""

    def __init__(self, app, api_key=None, verify_cache=None, protected_path_prefixes=None):
        self.app = app
        self.api_key = api_key.encode() if api_key else None
        self.verify_cache = verify_cache
        self.prefixes = tuple(protected_path_prefixes) if protected_path_prefixes is not None else None

    @staticmethod
    def _bearer(headers, name):
        for key, value in headers:
            if key.lower() == name:
                value = value.decode("utf-8", "replace")
                if value[:7].lower() == "bearer ":
                    return value[7:].strip()
        return None

    def _token(self, scope):
        query = scope.get("query_string", b"")
        if query:
            for key, value in parse_qsl(query.decode("utf-8", "replace")):
                if key == "api_key":
                    return value
        headers = scope.get("headers", ())
        token = self._bearer(headers, b"authorization")
        if token is None:
            token = self._bearer(headers, b"x-mcp-proxy-auth")
        return token

    async def __call__(self, scope, receive, send):
        if scope["type"] != "http" or scope.get("method") == "OPTIONS":
            return await self.app(scope, receive, send)
        path = scope.get("path", "")
        if self.prefixes is not None and not path.startswith(self.prefixes):
            return await self.app(scope, receive, send)
        token = self._token(scope)
        if self.verify_cache is not None:
            entry = self.verify_cache.get(token) if token else None
            if entry is None or time.time() - entry[0] >= 60:
                return await self._refuse(send)
            info = entry[1]
            mode, user_id, email = "remote", info.get("user_id"), info.get("email")
            allowed, enabled = info.get("allowed_tools"), info.get("permission_enabled")
        else:
            if token is None or self.api_key is None or not hmac.compare_digest(token.encode(), self.api_key):
                return await self._refuse(send)
            mode, user_id, email, allowed, enabled = "fixed", None, None, None, None
        scope["mcp_api_key"] = token
        scope["mcp_auth_mode"] = mode
        if mode == "remote":
            scope["mcp_user_id"] = user_id
            scope["mcp_user_email"] = email
            scope["mcp_allowed_tools"] = allowed
            scope["mcp_permission_enabled"] = enabled
        ctx_token = mcp_request_ctx.set({"api_key": token, "auth_mode": mode, "user_id": user_id, "email": email,
                                         "allowed_tools": allowed, "permission_enabled": enabled})
        started = complete = False

        async def tracking_send(message):
            nonlocal started, complete
            if message["type"] == "http.response.start":
                started = True
            elif message["type"] == "http.response.body" and not message.get("more_body", False):
                complete = True
            await send(message)

        try:
            await self.app(scope, receive, tracking_send)
        finally:
            mcp_request_ctx.reset(ctx_token)
            if started and not complete:
                await send({"type": "http.response.body", "body": b"", "more_body": False})

    async def _refuse(self, send):
        await send({"type": "http.response.start", "status": 401, "headers": []})
        await send({"type": "http.response.body", "body": b'{"error":"Unauthorized"}'})


async def batch(handler):
    scopes = [scope() for _ in range(BATCH)]
    t0 = time.perf_counter()
    for s in scopes:
        await handler(s, receive, send)
    return (time.perf_counter() - t0) / BATCH


async def main():
    answer = {"valid": True, "user_id": "u", "email": "e@x", "allowed_tools": None, "permission_enabled": None}
    fixed = ApiKeyWexbrook(app, api_key=KEY)
    remote = ApiKeyWexbrook(app, auth_verify_url="http://127.0.0.1:9/v1/mcp/verify-key")
    remote._verify_cache[KEY] = (time.time() + 3600, answer)
    handlers = {
        "bare": app,
        "fixed key": fixed,
        "fixed key, plain Python": PlainApiKeyMiddleware(app, api_key=KEY),
        "remote key, fresh cache": remote,
        "remote, plain Python": PlainApiKeyMiddleware(app, verify_cache={KEY: (time.time() + 3600, answer)}),
    }
    # Interleaved rounds, each handler one batch per round; the fastest
    # round counts, since other load on the machine only ever adds time.
    samples = {name: [] for name in handlers}
    for _ in range(ROUNDS):
        for name, handler in handlers.items():
            samples[name].append(await batch(handler))
    results = {name: min(values) for name, values in samples.items()}
    bare = results["bare"]
    added = {name: seconds - bare for name, seconds in results.items()}
    for name, seconds in results.items():
        extra = "" if name == "bare" else f"   +{added[name] * 1e6:.2f} µs per request"
        print(f"{name:26s} {1 / seconds:12,.0f} requests/s{extra}")
    for native, plain in (("fixed key", "fixed key, plain Python"), ("remote key, fresh cache", "remote, plain Python")):
        print(f"{native}: native / plain Python added cost = {added[native] / added[plain]:.2f}")


asyncio.run(main())
