#!/usr/bin/env python3
"""The seller-data REST routes end to end: the REST application served by
uvicorn on 127.0.0.1, one job submitted over HTTP, polled to completion, its
exported rows printed, then the server stopped. Everything (queue,
credentials, telemetry) lives in a temporary folder."""
import datetime as dt
import json
import os
import pathlib
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))

import httpx  # noqa: E402

import harbex.config  # noqa: E402

EMAIL = "demo@example.com"


def main() -> None:
    with tempfile.TemporaryDirectory() as folder:
        harbex.config.CONFIG_DIR = pathlib.Path(folder) / "config"
        from harbex.api.serve import Server
        from harbex.api import auth
        from harbex.api.app import create_app
        from harbex.auth.storage.credential_store import CredentialStore
        from harbex.mirabond.accounts import MirabondAccount
        from harbex.shared.integration_accounts import REMOTE_SOURCE

        # The operator's zell login, and two accounts in the remote account source.
        store = CredentialStore()
        store.save_login(EMAIL, "demo-session", (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat())
        store.save_token("zell", "demo-jwt", 3600)
        REMOTE_SOURCE.set([MirabondAccount("店铺甲", "a@example.com", "pw-a"),
                           MirabondAccount("店铺乙", "b@example.com", "pw-b")])
        token = auth.register_principal(EMAIL)

        with Server(create_app()) as server, httpx.Client(
                base_url=server.url, headers={"Authorization": f"Bearer {token}"}, timeout=20) as client:
            print(f"== REST server on {server.url}")
            submitted = client.post("/api/v1/mirabond/jobs", json={
                "scenario": "store_sales", "site": "US", "period": "30d", "export_format": "json",
                "job_id": "rest-demo-1"})
            print("== POST /api/v1/mirabond/jobs", submitted.status_code, submitted.json()["data"]["state"])
            for _ in range(100):
                status = client.get("/api/v1/mirabond/jobs/rest-demo-1?wait_seconds=1").json()["data"]
                if status["ready"]:
                    break
                time.sleep(0.05)
            print("== GET /api/v1/mirabond/jobs/rest-demo-1", status["state"])
            result = client.get("/api/v1/mirabond/jobs/rest-demo-1/result")
            print("== GET /api/v1/mirabond/jobs/rest-demo-1/result", result.status_code)
            print(json.dumps(result.json()["data"]["result"]["rows"], ensure_ascii=False, indent=1))
        print("== REST server stopped")


if __name__ == "__main__":
    main()
