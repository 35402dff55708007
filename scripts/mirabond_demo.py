#!/usr/bin/env python3
"""Seller-data jobs on the scheduler: two scripted accounts in the remote
account source, one job whose first account is refused by the remote, so
the job moves to the standby account and finishes there. The queue lives in
a temporary folder."""
import asyncio
import json
import logging
import os
import pathlib
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / os.environ.get("HARBEX_BUILD", "build")
sys.path.insert(0, str(BUILD / "python"))

import harbex.config  # noqa: E402


class Kept(logging.Handler):
    """The scheduler's log lines, kept to be shown in the section they explain."""

    def __init__(self):
        super().__init__(level=logging.INFO)
        self.setFormatter(logging.Formatter("%(levelname)s %(message)s"))
        self.lines = []

    def emit(self, record):
        self.lines.append(self.format(record))


async def run(folder: pathlib.Path) -> None:
    from harbex.mirabond.accounts import MirabondAccount
    from harbex.mirabond.config import MirabondSettings
    from harbex.mirabond.domain.exceptions import MirabondApiError
    from harbex.mirabond.domain.models import MirabondScenarioRequest
    from harbex.mirabond.services import account_pool, api_manager
    from harbex.mirabond.services.daventh import MirabondDaventh
    from harbex.mirabond.services.task_queue_store import MirabondTaskQueueStore
    from harbex.shared.integration_accounts import REMOTE_SOURCE

    account_pool.DEFAULT_WORKING_TARGET = 1
    REMOTE_SOURCE.set([MirabondAccount("店铺甲", "a@example.com", "pw-a"),
                       MirabondAccount("店铺乙", "b@example.com", "pw-b")])
    write_rows = api_manager.BEHAVIOURS["store_sales"]

    async def refused_on_first(manager, request, account):
        if account.name == "店铺甲":
            raise MirabondApiError("远端拒绝登录", status_code=401)
        return await write_rows(manager, request, account)

    api_manager.BEHAVIOURS["store_sales"] = refused_on_first
    store = MirabondTaskQueueStore(folder / "queue.sqlite3")
    settings = MirabondSettings(task_lease_seconds=5, task_heartbeat_seconds=0.5, output_dir=folder / "out")
    scheduler = MirabondDaventh(store=store, settings=settings)
    await scheduler.enqueue(MirabondScenarioRequest(scenario="store_sales", site="us", job_id="demo-sales"))
    for _ in range(200):
        if store.get_status("demo-sales")["state"] in ("succeeded", "failed"):
            break
        await asyncio.sleep(0.05)
    status = scheduler.job_status("demo-sales")
    print("== seller-data job (MirabondDaventh)")
    print(json.dumps({k: status.get(k) for k in ("job_id", "state", "site", "failover_count", "row_count", "rows")},
                     ensure_ascii=False, indent=1))
    print("== attempts", json.dumps([(g["assigned_account"], g["outcome"]) for g in store.generations("demo-sales")],
                                    ensure_ascii=False))
    print("== scheduler log: the remote refused 店铺甲's login (401), so the pool moved that account out of "
          "its working pool and the job went on with the standby account 店铺乙")
    for line in KEPT.lines:
        print("   " + line)
    health = scheduler.runtime_health()
    print("== scheduler health", json.dumps({"status": health["status"], "checks": health["checks"]}))
    await scheduler.close()


KEPT = Kept()


def main() -> None:
    # Without a handler of its own, logging would print the scheduler's
    # warning wherever it came, amid the other sections.
    logger = logging.getLogger("harbex.mirabond")
    logger.addHandler(KEPT)
    logger.propagate = False
    with tempfile.TemporaryDirectory() as folder:
        harbex.config.CONFIG_DIR = pathlib.Path(folder) / "config"
        asyncio.run(run(pathlib.Path(folder)))


if __name__ == "__main__":
    main()
