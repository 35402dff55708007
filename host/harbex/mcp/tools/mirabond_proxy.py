"""Seller-data proxy tools of the MCP server (stand-in), over the scheduler
of harbex.mirabond.services.daventh on the caller's event loop.

Each tool is an `async def` with keyword parameters answering the result
envelope {success, data, error {code, message}}. Jobs are submitted as the
verified caller's MCP runs, with the caller's default credential scope.
"""
from __future__ import annotations

import asyncio
import pathlib

_FINAL = ("succeeded", "failed", "cancelled")
LISTING_SCENARIO = "listing-analysis"


def _ok(data):
    return {"success": True, "data": data, "error": None}


def _error(code, message):
    return {"success": False, "data": None, "error": {"code": code, "message": message}}


def _scheduler():
    from harbex.mirabond.services.daventh import get_daventh

    return get_daventh()


def _caller_email():
    from harbex.mcp.context import get_current_user_email

    return get_current_user_email()


def _shape(status: dict) -> dict:
    state = status.get("state")
    export = status.get("export") if isinstance(status.get("export"), dict) else None
    shaped_export = None
    if export is not None:
        fmt = str(export.get("format") or "").lower()
        shaped_export = {"format": export.get("format"), "filename": export.get("filename")}
        if fmt == "json":
            shaped_export["json_data"] = export.get("json_data")
        else:
            shaped_export["download_path"] = status.get("result_path")
    error = status.get("error") if isinstance(status.get("error"), dict) else None
    return {
        "job_id": status.get("job_id"),
        "state": state,
        "ready": state in _FINAL,
        "failed": state == "failed",
        "scenario": status.get("scenario"),
        "site": status.get("site"),
        "period": status.get("period"),
        "stage": status.get("stage"),
        "row_count": status.get("row_count"),
        "export": shaped_export,
        "error": {"code": error.get("code"), "message": error.get("message")} if error else None,
    }


def _owned_status(job_id: str):
    scheduler = _scheduler()
    try:
        status = scheduler.store.get_status(job_id)
        run = scheduler.store.get_mcp_run(job_id)
    except ValueError:
        return None
    if (run.get("user_email") or "").strip().lower() != (_caller_email() or "").strip().lower():
        return None  # another user's job is reported as unknown
    return status


async def _wait_status(job_id: str, wait_seconds: int):
    loop = asyncio.get_running_loop()
    deadline = loop.time() + max(0, int(wait_seconds or 0))
    while True:
        status = _owned_status(job_id)
        if status is None or status.get("state") in _FINAL or loop.time() >= deadline:
            return status
        await asyncio.sleep(0.05)


async def _submit(scenario, site, period, export_format, job_id, params):
    from harbex.mirabond.domain.models import MirabondScenarioRequest

    email = _caller_email()
    if not email:
        return _error("COLLECTOR_MCP_IDENTITY_MISSING", "缺少已验证的调用者身份")
    request = MirabondScenarioRequest(scenario=scenario, site=site or "", period=period or "", job_id=job_id or "",
                                      export_format=export_format or "json", params=dict(params or {}))
    try:
        status = await _scheduler().enqueue(request, mcp_user_email=email, credential_scope="default",
                                            expected_user_email=email)
    except ValueError as exc:
        return _error("VALUEERROR", str(exc))
    return _ok(_shape(status))


async def mirabond_scenarios():
    from harbex.mirabond.api.scenarios import list_scenarios

    return _ok({"scenarios": list_scenarios()})


async def mirabond_quota_status():
    return _ok({"service": "mirabond", "unlimited": True})


async def mirabond_run(scenario, params=None, site="US", period="30d", page_size=100, export_format="xls",
                       job_id=None):
    return await _submit(scenario, site, period, export_format, job_id, dict(params or {}, page_size=page_size))


async def mirabond_listing_analysis_submit(asin, station="GLOBAL", site="US", export_format="json", job_id=None):
    return await _submit(LISTING_SCENARIO, site, "", export_format, job_id, {"asin": asin, "station": station})


async def mirabond_jobs_status(job_ids, wait_seconds=0):
    jobs = []
    for job_id in job_ids:
        status = await _wait_status(job_id, wait_seconds)
        jobs.append(_shape(status) if status else {"job_id": job_id, "state": "not_found"})
    return _ok({"jobs": jobs})


async def mirabond_job_status(job_id, wait_seconds=0):
    status = await _wait_status(job_id, wait_seconds)
    if status is None:
        return _error("MIRABOND_TASK_NOT_FOUND", "米拉邦任务不存在")
    return _ok(_shape(status))


async def mirabond_listing_analysis_status(job_id):
    return await mirabond_job_status(job_id=job_id)


async def mirabond_listing_analysis_result(job_id, export_format="json"):
    return await mirabond_job_status(job_id=job_id)


async def mirabond_export(job_id):
    status = _owned_status(job_id)
    if status is None:
        return _error("MIRABOND_TASK_NOT_FOUND", "米拉邦任务不存在")
    if status.get("state") != "succeeded":
        return _error("MIRABOND_TASK_NOT_READY", "米拉邦任务尚未完成")
    shaped = _shape(status)
    export = shaped.get("export") or {}
    data = {"job_id": job_id, "format": export.get("format"), "filename": export.get("filename"),
            "row_count": shaped.get("row_count")}
    if str(export.get("format") or "").lower() == "json":
        data["json_data"] = export.get("json_data")
    else:
        data["download_path"] = str(pathlib.Path(status.get("result_path") or ""))
    return _ok(data)
