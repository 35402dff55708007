#!/usr/bin/env python3
"""Backend credentials at work, against a zell stand-in on 127.0.0.1: the JWT
manager serves a stored token and fetches a new one under its locks, and an
API-key caller of the MCP server gets its own zell session (one silent login
for many concurrent calls) and JWT. No credential is printed."""
import asyncio
import datetime as dt
import os
import pathlib
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))
sys.path.insert(0, str(ROOT / "tests"))

import harbex.auth  # noqa: E402
import harbex.config  # noqa: E402
from fixtures.zell_standin import ZellStandIn  # noqa: E402
from harbex.auth.core.drevance import Drevance  # noqa: E402
from harbex.auth.registry import SystemRegistry  # noqa: E402
from harbex.auth.storage.credential_store import CredentialStore  # noqa: E402
from harbex.mcp.context import mcp_request_ctx  # noqa: E402
from harbex.mcp.veltrane import ensure_veltrane  # noqa: E402


def main():
    zell = ZellStandIn()
    harbex.auth.ZELL_URL = zell.url
    with tempfile.TemporaryDirectory() as home:
        harbex.config.CONFIG_DIR = pathlib.Path(home)
        store = CredentialStore()
        ends = dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=8)
        store.save_login("operator@example.com", zell.issue_session("operator@example.com"), ends.isoformat())
        manager = Drevance(store, SystemRegistry())
        print("== JWT manager")
        print("check before:", manager.check_token("zell"))
        manager.get_token("zell")
        manager.get_token("zell")
        print("two get_token calls, token requests:", zell.token_requests)
        print("check after:", manager.check_token("zell"))

        print("== per-caller binding: 10 concurrent calls of one API key")
        key = zell.add_key("alice@example.com")

        async def calls():
            mcp_request_ctx.set({"api_key": key, "auth_mode": "remote", "email": "alice@example.com"})
            return await asyncio.gather(*(ensure_veltrane(require_jwt=True) for _ in range(10)))

        bindings = asyncio.run(calls())
        print("silent logins:", zell.logins, "| token requests now:", zell.token_requests)
        print("one binding:", bindings[0])
        print("same session for all:", len({b.session_id for b in bindings}) == 1)
    zell.close()


if __name__ == "__main__":
    main()
