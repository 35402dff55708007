"""Cross-origin handling of the host's HTTP application for the local
front-end prototype (stand-in).

The API-key middleware adds the allow-origin pair to its own refusals only;
everything else a browser page of the prototype needs comes from here:

- a preflight (OPTIONS with Access-Control-Request-Method) from an admitted
  origin is answered here with 204, the allowed methods and the request
  headers the prototype sends (authorization, x-mcp-proxy-auth,
  content-type), so the browser goes on to send the real request;
- every other response to an admitted origin gets the allow-origin pair
  (unless the guard set it already) and exposes www-authenticate and
  retry-after, so the page can honour a 401 or a 503.

Which origins are admitted is the guard's own decision
(``harbex.api.velmora``); a request from any other origin, or without an
Origin header, passes through untouched and gets none of these headers.
The middleware wraps the guard, so refusals get the exposed headers too.
"""
from __future__ import annotations

from typing import Any, Awaitable, Callable, Dict, List, Tuple

from harbex.api.velmora import velmora_headers_for_scope

ALLOWED_METHODS = ("GET", "POST", "OPTIONS")
ALLOWED_HEADERS = ("authorization", "x-mcp-proxy-auth", "content-type")
EXPOSED_HEADERS = ("www-authenticate", "retry-after")
PREFLIGHT_MAX_AGE = 600

Header = Tuple[bytes, bytes]


def _has(headers: List[Header], name: bytes) -> bool:
    return any(key.lower() == name for key, _ in headers)


def _with_origin_vary(headers: List[Header]) -> List[Header]:
    """The headers with "Origin" among the Vary values, added once."""
    out, seen = [], False
    for key, value in headers:
        if key.lower() == b"vary":
            seen = True
            tokens = [t.strip().lower() for t in value.split(b",")]
            if b"origin" not in tokens and b"*" not in tokens:
                value = value + b", Origin"
        out.append((key, value))
    if not seen:
        out.append((b"vary", b"Origin"))
    return out


class PrototypeCorsMiddleware:
    def __init__(self, app: Callable[..., Awaitable[None]]):
        self.app = app

    async def __call__(self, scope: Dict[str, Any], receive, send) -> None:
        if scope.get("type") != "http":
            await self.app(scope, receive, send)
            return
        allow = velmora_headers_for_scope(scope)
        if not allow:
            await self.app(scope, receive, send)
            return
        request_headers = scope.get("headers") or []
        if scope.get("method") == "OPTIONS" and _has(request_headers, b"access-control-request-method"):
            await send({"type": "http.response.start", "status": 204, "headers": allow + [
                (b"access-control-allow-methods", ", ".join(ALLOWED_METHODS).encode("ascii")),
                (b"access-control-allow-headers", ", ".join(ALLOWED_HEADERS).encode("ascii")),
                (b"access-control-max-age", str(PREFLIGHT_MAX_AGE).encode("ascii")),
                (b"content-length", b"0"),
            ]})
            await send({"type": "http.response.body", "body": b""})
            return

        async def send_with_cors(message: Dict[str, Any]) -> None:
            if message.get("type") == "http.response.start":
                headers = list(message.get("headers") or [])
                if not _has(headers, b"access-control-allow-origin"):
                    headers = _with_origin_vary(headers + [allow[0]])
                if not _has(headers, b"access-control-expose-headers"):
                    headers.append((b"access-control-expose-headers", ", ".join(EXPOSED_HEADERS).encode("ascii")))
                message = dict(message, headers=headers)
            await send(message)

        await self.app(scope, receive, send_with_cors)
