"""What a page of the local front-end prototype sees when its JavaScript
calls the host: headless chromium loads the page from http://localhost:4173
(and the same page from another origin), the page calls the host
application under uvicorn on loopback with fetch, and writes what it saw
into its DOM, which the test reads back with --dump-dom."""
import contextlib
import errno
import html
import http.server
import json
import os
import re
import shutil
import subprocess
import threading
import time

import pytest

from harbex.mcp.server import build_app
from tests.fixtures.http_backend import free_port, serve_asgi

KEY = "browser-key"
PROTOTYPE_PORTS = (4173, 4174)  # the second one only when another run holds the first

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>prototype</title></head><body>
<pre id="seen">pending</pre>
<script>
const host = %(host)s;
async function call(label, key) {
  const headers = {"Content-Type": "application/json"};
  if (key !== null) headers["Authorization"] = "Bearer " + key;
  try {
    const answer = await fetch(host + "/mcp", {method: "POST", headers: headers,
                                               body: JSON.stringify({method: "tools/list"})});
    return {label: label, status: answer.status, body: await answer.text(),
            www_authenticate: answer.headers.get("www-authenticate")};
  } catch (error) {
    return {label: label, error: error.name};
  }
}
(async () => {
  const seen = [];
  for (const [label, key] of [["no_key", null], ["wrong_key", "wrong"], ["right_key", %(key)s]]) {
    seen.push(await call(label, key));
  }
  document.getElementById("seen").textContent = JSON.stringify(seen);
})();
</script></body></html>
"""


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def bind_page_server(page, port):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = page.encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


@contextlib.contextmanager
def page_server(page, ports, wait=30.0):
    """The page on the first port of `ports` that is free on loopback; a
    port another run holds is tried again until `wait` seconds have passed."""
    deadline = time.monotonic() + wait
    while True:
        for port in ports:
            try:
                server = bind_page_server(page, port)
                break
            except OSError as error:
                if error.errno != errno.EADDRINUSE:
                    raise
        else:
            if time.monotonic() > deadline:
                raise RuntimeError(f"ports {ports} stayed in use on loopback")
            time.sleep(0.5)
            continue
        break
    try:
        yield port
    finally:
        server.shutdown()
        server.server_close()


def seen_by_the_page(url, tmp_path):
    args = [chromium_path(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            f"--user-data-dir={tmp_path / 'profile'}", "--virtual-time-budget=15000", "--dump-dom"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    (tmp_path / "profile").mkdir()
    done = subprocess.run(args + [url], capture_output=True, text=True, timeout=120)
    match = re.search(r'<pre id="seen">(.*?)</pre>', done.stdout, re.S)
    assert match, f"no page in chromium's output (exit {done.returncode}): {done.stderr[-2000:]}"
    return json.loads(html.unescape(match.group(1)))


@pytest.fixture(scope="module")
def host():
    if chromium_path() is None:
        pytest.skip("chromium is not installed (scripts/bootstrap installs the Debian package chromium)")
    with serve_asgi(build_app(api_key=KEY)) as url:
        yield url


def test_the_prototype_page_reads_refusals_and_the_tool_list(host, tmp_path):
    page = PAGE % {"host": json.dumps(host), "key": json.dumps(KEY)}
    with page_server(page, PROTOTYPE_PORTS) as port:
        seen = seen_by_the_page(f"http://localhost:{port}/", tmp_path)
    unauthorized = '{"error":"Unauthorized","message":"Invalid or missing API Key","reason":"invalid_api_key"}'
    assert seen[:2] == [
        {"label": "no_key", "status": 401, "body": unauthorized, "www_authenticate": 'Bearer realm="harbex-mcp"'},
        {"label": "wrong_key", "status": 401, "body": unauthorized, "www_authenticate": 'Bearer realm="harbex-mcp"'},
    ]
    assert seen[2]["status"] == 200 and seen[2]["www_authenticate"] is None
    assert json.loads(seen[2]["body"]) == {"result": {"tools": ["auth_me", "kestrun", "mirabond_run"]}}


def test_the_same_page_from_another_origin_cannot_read_anything(host, tmp_path):
    page = PAGE % {"host": json.dumps(host), "key": json.dumps(KEY)}
    port = free_port()
    with page_server(page, (port,)):
        seen = seen_by_the_page(f"http://localhost:{port}/", tmp_path)
    assert seen == [{"label": label, "error": "TypeError"} for label in ("no_key", "wrong_key", "right_key")]
