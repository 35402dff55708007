"""A host process of the restart test: one scheduler from get_daventh on a
queue folder, with the zell login of a@b.com and N shared accounts.

    python restart_child.py FOLDER ACCOUNTS JOB_SECONDS [JOBS]

With JOBS, it submits that many jobs (job-0, job-1, ...) as a@b.com's MCP
runs; without, it submits nothing. It prints "ready" once the scheduler is
made and then waits to be killed. Every job sleeps JOB_SECONDS and then
writes its rows."""
import asyncio
import datetime as dt
import pathlib
import sys

import harbex.config

folder = pathlib.Path(sys.argv[1])
harbex.config.CONFIG_DIR = folder / "config"

from fixtures.mirabond import accounts, request  # noqa: E402
from harbex.auth.storage.credential_store import CredentialStore  # noqa: E402
from harbex.mirabond.config import MirabondSettings  # noqa: E402
from harbex.mirabond.services import api_manager  # noqa: E402
from harbex.shared.integration_accounts import REMOTE_SOURCE  # noqa: E402
import harbex.mirabond.services.daventh as dv  # noqa: E402

REMOTE_SOURCE.set(accounts(int(sys.argv[2])))
login = CredentialStore()
login.save_login("a@b.com", "sid", (dt.datetime.now(dt.timezone.utc) + dt.timedelta(hours=1)).isoformat())
login.save_token("zell", "jwt", 3600)


async def job(manager, req, account):
    await asyncio.sleep(float(sys.argv[3]))
    return await api_manager._write_rows(manager, req, account)


api_manager.BEHAVIOURS["store_sales"] = job
settings = MirabondSettings(task_lease_seconds=1.0, task_heartbeat_seconds=0.2, shutdown_timeout_seconds=2.0,
                            account_cache_ttl_seconds=600.0, browser_cooldown_seconds=0.0,
                            task_timeout_seconds=60.0, output_dir=folder / "out")


async def main():
    scheduler = dv.get_daventh(settings=settings)
    for i in range(int(sys.argv[4]) if len(sys.argv) > 4 else 0):
        await scheduler.enqueue(request(job_id=f"job-{i}"), mcp_user_email="a@b.com", credential_scope="default")
    print("ready", flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
