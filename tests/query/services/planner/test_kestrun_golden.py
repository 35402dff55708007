"""Whole model contracts of build_model_kestrun over the sample catalogue,
compared with reviewed files in tests/fixtures/kestrun_golden (exact JSON,
key order included). A change that alters a contract must update its file on
purpose: KESTRUN_GOLDEN_UPDATE=1 rewrites the files, and the diff is
reviewed like code."""
import datetime
import json
import os
import pathlib

import pytest

from fixtures.kestrun_sample import SampleEnum, sample_adapter
from harbex.auth.exceptions import NotAuthenticatedError
from harbex.query.services.planner import kestrun as k
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

GOLDEN = pathlib.Path(__file__).resolve().parents[3] / "fixtures" / "kestrun_golden"
TODAY = datetime.date(2026, 6, 10)
CHART = "3f2b8c1e-5d6a-4b7c-9e8f-0a1b2c3d4e5f"

# name -> (question, options); options: enum (default the sample account),
# "no_enum", "fail" (field -> error), "empty" (empty metadata, no refresh).
CASES = {
    "channel_ranking": ("近7天各渠道销售额", {}),
    "department_filter": ("上个月九部的销量和毛利", {}),
    "default_window": ("各渠道销售额", {}),
    "chart_one": (f"看一下图表 {CHART} 的数据", {}),
    "chart_two": (f"对比图表 {CHART} 和 11111111-2222-4333-8444-555555555555", {}),
    "platform_resolved": ("近30天亚马逊SC的销售额", {}),
    "platform_amazon": ("近30天亚马逊的销售额", {}),
    "platform_waiting": ("近30天亚马逊的销售额", {"no_enum": True}),
    "platform_not_authorised": ("近30天TikTok的销售额", {}),
    "platform_exclusion": ("近30天不含Walmart的各平台销售额", {}),
    "separately": ("近7天九部和项目六部分别的销售额", {}),
    "asin": ("近7天ASIN B0ABCDEFGH 的广告花费", {}),
    "comparison": ("本月各部门销售额环比上月", {}),
    "snapshot": ("近7天各仓库的可售库存", {}),
    "multi_currency": ("近7天各渠道销售额，用美元和人民币分别展示", {}),
    "unsupported_currency": ("近7天各渠道销售额，用港币展示", {}),
    "unauthorised_value": ("近7天渠道是Shopee-TW店的销售额", {}),
    "login_expired": ("近7天渠道是Amazon-US-A店的销售额",
                      {"fail": {"channel_name": NotAuthenticatedError("登录已过期，请重新运行: harbex auth login")}}),
    "labelled_sku": ("近7天渠道SKU AB12345678 的销量", {}),
    "metadata_missing": ("近7天销售额", {"empty": True}),
}


@pytest.fixture(autouse=True)
def fixed_today(monkeypatch):
    parse = k.corlith.parse
    monkeypatch.setattr(k.corlith, "parse", lambda query, today=None: parse(query, today=today or TODAY))


def run(question, options):
    adapter = MetadataAdapter(None) if options.get("empty") else sample_adapter()
    enum_fn = None if options.get("no_enum") else SampleEnum(options.get("fail"))
    return k.build_model_kestrun(adapter, question, enum_fn=enum_fn, refresh_fn=lambda: None)


@pytest.mark.parametrize("name", sorted(CASES))
def test_golden_contract(name):
    question, options = CASES[name]
    contract = run(question, options)
    text = json.dumps({"question": question, "contract": contract}, ensure_ascii=False, indent=1) + "\n"
    path = GOLDEN / f"{name}.json"
    if os.environ.get("KESTRUN_GOLDEN_UPDATE") == "1":
        path.write_text(text, encoding="utf-8")
    assert path.read_text(encoding="utf-8") == text


def test_the_goldens_reach_every_status():
    statuses = set()
    for path in GOLDEN.glob("*.json"):
        statuses.add(json.loads(path.read_text(encoding="utf-8"))["contract"]["status"])
    assert statuses == {"planned", "clarify_required", "blocked"}
