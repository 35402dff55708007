"""The host's quota aspect driving the process-wide limiter end to end."""
import asyncio
import sqlite3

import pytest

from harbex.mcp import context
from harbex.mcp import quota as q
from harbex.mcp.instrumentation import quota_wrap


@pytest.fixture
def db_path(monkeypatch, tmp_path):
    import harbex.config

    monkeypatch.setattr(harbex.config, "CONFIG_DIR", tmp_path / "config")
    path = tmp_path / "quota.sqlite3"
    monkeypatch.setenv(q.ENV_SQLITE_PATH, str(path))
    monkeypatch.delenv(q.ENV_QUOTA_ENABLED, raising=False)
    monkeypatch.setattr(q, "_default_limiter", None)
    return path


def calls_of(path):
    return sqlite3.connect(path).execute("SELECT calls, failures FROM mcp_quota_daily").fetchall()


def test_metered_tool_through_the_aspect(db_path):
    seen = []

    @quota_wrap
    async def mirabond_listing_analysis_submit(asin, fail=False, raise_=False, cached=False):
        seen.append(q.get_quota_access_context())
        if raise_:
            raise RuntimeError("tool broke")
        return {"success": not fail, "data": asin, **({"cache_hit": True} if cached else {})}

    async def main():
        token = context.mcp_request_ctx.set({"email": "Ana@X.Y", "api_key": "k"})
        try:
            ok = await mirabond_listing_analysis_submit(asin="B0")
            assert ok["quota"]["used"] == 1 and ok["data"] == "B0"
            assert (await mirabond_listing_analysis_submit(asin="B1", fail=True))["quota"]["failures"] == 1
            assert (await mirabond_listing_analysis_submit(asin="B2", cached=True))["quota"]["used"] == 1
            with pytest.raises(RuntimeError, match="tool broke"):
                await mirabond_listing_analysis_submit(asin="B3", raise_=True)
            for _ in range(5):
                last = await mirabond_listing_analysis_submit(asin="B4")
            return last, q.get_quota_access_context()
        finally:
            context.mcp_request_ctx.reset(token)

    last, after = asyncio.run(main())
    assert last["error"]["code"] == "MCP_QUOTA_EXCEEDED" and last["quota"]["used"] == 5
    assert after is None
    metered = q.QuotaAccessContext(mode="metered", service="mirabond", user_email="ana@x.y")
    assert seen == [metered] * 8  # the refused call never ran
    assert calls_of(db_path) == [(5, 2)]


def test_dedicated_account_runs_unmetered(db_path):
    from harbex.mirabond.services.account_bindings import MirabondAccountBindingStore

    MirabondAccountBindingStore().bind("ana@x.y", "acc-9", "Shop", "login")

    @quota_wrap
    async def mirabond_run(scenario):
        return {"success": True, "account": q.get_quota_access_context().account_id}

    async def main():
        token = context.mcp_request_ctx.set({"email": "ana@x.y", "api_key": "k"})
        try:
            return [await mirabond_run(scenario="s") for _ in range(3)]
        finally:
            context.mcp_request_ctx.reset(token)

    results = asyncio.run(main())
    assert [r["account"] for r in results] == ["acc-9"] * 3
    assert results[0]["quota"]["unlimited"] is True
    assert calls_of(db_path) == []


def test_caller_without_identity_is_refused(db_path):
    ran = []

    @quota_wrap
    async def trovik_run():
        ran.append(1)
        return {"success": True}

    refused = asyncio.run(trovik_run())
    assert refused["error"] == {"code": "MCP_QUOTA_IDENTITY_MISSING", "message": "无法识别当前 MCP 调用用户，已阻断受限服务调用"}
    assert ran == []


def test_settling_comes_after_the_access_context_is_reset(db_path):
    access = q.QuotaAccessContext(mode="metered", service="mirabond")
    seen = []

    class Recording:
        async def before_call(self, tool_name):
            return q.QuotaDecision(allowed=True, ticket="ticket", access_context=access)

        async def after_call(self, ticket, response, *, cache_hit=False):
            seen.append(("after_call", q.get_quota_access_context()))
            return response

        async def after_exception(self, ticket):
            seen.append(("after_exception", q.get_quota_access_context()))

    q._default_limiter = Recording()

    @quota_wrap
    async def mirabond_run(fail):
        seen.append(("tool", q.get_quota_access_context()))
        if fail:
            raise KeyError("tool broke")
        return {"success": True}

    asyncio.run(mirabond_run(fail=False))
    with pytest.raises(KeyError):
        asyncio.run(mirabond_run(fail=True))
    assert seen == [("tool", access), ("after_call", None), ("tool", access), ("after_exception", None)]
