"""A scripted HTTP server on 127.0.0.1 for the upload client's tests.

Each test scripts the answers, one per request in order: a status with a
body, a dropped connection, or a stall longer than the client's time-out.
Every request is recorded with its path, headers (in order, duplicates
kept), cookies and multipart parts (in order).
"""
from __future__ import annotations

import email.parser
import email.policy
import http.cookies
import json
import os
import ssl
import threading
from dataclasses import dataclass, field
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from typing import Any, List, Optional, Tuple

@dataclass
class Part:
    name: str
    filename: Optional[str]
    content_type: Optional[str]
    data: bytes


@dataclass
class Request:
    method: str
    path: str
    headers: List[Tuple[str, str]]
    cookies: dict
    body: bytes
    parts: List[Part] = field(default_factory=list)

    def header_values(self, name: str) -> List[str]:
        return [v for k, v in self.headers if k.lower() == name.lower()]

    def part_names(self) -> List[str]:
        return [p.name for p in self.parts]

    def part(self, name: str) -> Part:
        (found,) = [p for p in self.parts if p.name == name]
        return found


def _parse_parts(content_type: str, body: bytes) -> List[Part]:
    if not content_type.startswith("multipart/"):
        return []
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body
    )
    parts = []
    for item in message.iter_parts():
        parts.append(
            Part(
                name=item.get_param("name", header="content-disposition"),
                filename=item.get_filename(),
                content_type=item.get("Content-Type"),
                data=item.get_payload(decode=True),
            )
        )
    return parts


class ScriptedServer:
    def __init__(self, tls_context: Optional[ssl.SSLContext] = None):
        self.script: List[tuple] = []
        self.requests: List[Request] = []
        self._lock = threading.Lock()
        self._stop = threading.Event()
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length)
                jar = http.cookies.SimpleCookie(self.headers.get("Cookie") or "")
                server._record(
                    Request(
                        method="POST",
                        path=self.path,
                        headers=list(self.headers.items()),
                        cookies={k: m.value for k, m in jar.items()},
                        body=body,
                        parts=_parse_parts(self.headers.get("Content-Type") or "", body),
                    )
                )
                action = server._next()
                if action[0] == "reply":
                    _, status, payload, content_type = action
                    self.send_response(status)
                    self.send_header("Content-Type", content_type)
                    self.send_header("Content-Length", str(len(payload)))
                    self.end_headers()
                    self.wfile.write(payload)
                elif action[0] == "stall":
                    server._stop.wait(action[1])
                self.close_connection = True

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.httpd.block_on_close = False
        if tls_context is not None:
            self.httpd.socket = tls_context.wrap_socket(self.httpd.socket, server_side=True)
        scheme = "https" if tls_context is not None else "http"
        self.url = f"{scheme}://127.0.0.1:{self.httpd.server_address[1]}"
        self._thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self._thread.start()

    # Scripting -----------------------------------------------------------
    def reply(self, status: int, body: Any = None, *, content_type: str = "application/json", times: int = 1):
        if isinstance(body, bytes):
            payload = body
        elif isinstance(body, str):
            payload = body.encode()
        else:
            payload = json.dumps(body, ensure_ascii=False).encode()
        for _ in range(times):
            self.script.append(("reply", status, payload, content_type))
        return self

    def ok(self, url: str = "https://files.example.com/a.txt", times: int = 1):
        return self.reply(200, {"code": 0, "data": {"url": url}}, times=times)

    def drop(self, times: int = 1):
        self.script.extend([("drop",)] * times)
        return self

    def stall(self, seconds: float = 5.0, times: int = 1):
        self.script.extend([("stall", seconds)] * times)
        return self

    # Internals -----------------------------------------------------------
    def _record(self, request: Request):
        with self._lock:
            self.requests.append(request)

    def _next(self) -> tuple:
        with self._lock:
            if self.script:
                return self.script.pop(0)
        return ("reply", 599, b'{"message": "unscripted request"}', "application/json")

    def close(self):
        self._stop.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def open_descriptors_for(path) -> List[str]:
    """The process's open file descriptors that point at path."""
    target = os.path.realpath(path)
    found = []
    for fd in os.listdir("/proc/self/fd"):
        try:
            if os.readlink(f"/proc/self/fd/{fd}") == target:
                found.append(fd)
        except OSError:
            pass
    return found
