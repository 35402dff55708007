"""The seller-data scenario executor (stand-in).

`MirabondApiManager.run` plays the scenario the request names (see
harbex.mirabond.api.scenarios) on the one account its provider gives.
Tests may replace a scenario's behaviour in `BEHAVIOURS`: an async callable
(manager, request, account) giving a result or raising.
"""
from __future__ import annotations

import asyncio
import hashlib
import json
import pathlib

from harbex.mirabond.domain.exceptions import MirabondApiError
from harbex.mirabond.domain.models import MirabondExport, MirabondScenarioResult


def _build_job_id(request, site, period) -> str:
    digest = hashlib.sha256(
        json.dumps([request.scenario, site, period, sorted((request.params or {}).items())],
                   ensure_ascii=False, default=str).encode("utf-8")
    ).hexdigest()
    return f"mb-{request.scenario}-{digest[:16]}"


def _rows_for(request, account):
    return [
        {"site": request.site, "period": request.period, "day": i + 1, "orders": 10 + i, "account": account.name}
        for i in range(3)
    ]


async def _write_rows(manager, request, account):
    rows = _rows_for(request, account)
    await manager._report("collecting", {"rows": len(rows)})
    await asyncio.sleep(0)
    folder = request.attempt_output_dir or request.output_dir
    if not folder:
        folder = pathlib.Path(manager.settings.output_dir) / (request.job_id or "unnamed")
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    columns = list(rows[0]) if rows else []
    document = {"scenario": request.scenario, "row_count": len(rows), "columns": columns, "rows": rows}
    path = folder / "result.json"
    path.write_text(json.dumps(document, ensure_ascii=False), encoding="utf-8")
    export = MirabondExport(format=request.export_format or "json", filename=path.name,
                            json_data={"columns": columns, "rows": rows})
    await manager._report("exported", {"rows": len(rows)})
    return MirabondScenarioResult(result_path=str(path), row_count=len(rows), export=export)


async def _auth_failure(manager, request, account):
    await asyncio.sleep(0)
    raise MirabondApiError("米拉邦远端拒绝登录", status_code=401)


async def _session_expired(manager, request, account):
    await asyncio.sleep(0)
    raise MirabondApiError("米拉邦会话已过期", status_code=500, session_expired=True)


async def _slow(manager, request, account):
    await asyncio.sleep(3600)


BEHAVIOURS = {
    "store_sales": _write_rows,
    "listing-analysis": _write_rows,
    "auth_failure": _auth_failure,
    "session_expired": _session_expired,
    "slow": _slow,
    "unsafe_write": _auth_failure,
}


class MirabondApiManager:
    def __init__(self, settings=None, account_provider=None, jwt=None, session_id=None,
                 session_state_listener=None, session_owner_id=None):
        self.settings = settings
        self.account_provider = account_provider
        self._jwt = jwt
        self._session_id = session_id
        self.session_state_listener = session_state_listener
        self.session_owner_id = session_owner_id
        self.progress_listener = None
        self.listing_remote_task_id = None
        self.listing_task_id_listener = None

    def __repr__(self):
        return "MirabondApiManager(<credentials hidden>)"

    async def _report(self, stage, metadata):
        if self.progress_listener is not None:
            outcome = self.progress_listener(stage, metadata)
            if asyncio.iscoroutine(outcome):
                await outcome

    async def run(self, request):
        account = self.account_provider.get_default()
        behaviour = BEHAVIOURS.get(request.scenario, _write_rows)
        return await behaviour(self, request, account)
