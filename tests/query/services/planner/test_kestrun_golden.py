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

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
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
    "asin": ("SP广告近7天ASIN B0ABCDEFGH 的广告花费和点击量", {}),
    "comparison": ("本月各部门销售额环比上月", {}),
    "snapshot": ("近7天各仓库的可售库存", {}),
    "multi_currency": ("近7天各渠道销售额，用美元和人民币分别展示", {}),
    "unsupported_currency": ("近7天各渠道销售额，用港币展示", {}),
    "unauthorised_value": ("近7天渠道是Shopee-TW店的销售额", {}),
    "login_expired": ("近7天渠道是Amazon-US-A店的销售额",
                      {"fail": {"channel_name": NotAuthenticatedError("登录已过期，请重新运行: harbex auth login")}}),
    "labelled_sku": ("近7天渠道SKU是AB12345678的销量", {}),
    "enumeration_failed": ("近7天渠道是Amazon-US-A店的销售额",
                           {"fail": {"channel_name": RuntimeError("GET https://enum.example/v1?token=abc123 failed")}}),
    "metadata_missing": ("近7天销售额", {"empty": True}),
}


@pytest.fixture(autouse=True)
def fixed_today(monkeypatch):
    pin_planner_today(monkeypatch, TODAY)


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


ODD_QUESTIONS = [
    "", " ", "？", "销售额" * 200, "近7天各渠道各国家各品牌各部门的销售额、销量、毛利、广告费和毛利率",
    "ｄｅｐｔ＿ｎａｍｅ 是 九部", "dept_name=九部 channel_name=Amazon-US-A店", "不要九部的销售额", "除了九部之外的销量",
    "九部-项目六部的销量", "2026-05-01到2026-05-31各渠道销售额", "上周销售额同比", "近7天销售额前10", "按销量从高到低",
    "今天的库存和销售额", "近7天各仓库的可售库存趋势", "近7天销售额 用日元 欧元 英镑", "近7天亚马逊和TikTok的销售额",
    "近7天不含亚马逊VC的销售额", "图表 not-a-uuid", "近7天𠀀𠀁的销售额", "近7天\n各渠道\t销售额", "SP广告 B0AAAAAAAA B0BBBBBBBB",
    "近7天渠道是A店、B店、C店的销售额", "近7天品牌Lumora和Kestra分别的销售额",
]


@pytest.mark.parametrize("question", ODD_QUESTIONS)
def test_any_question_gets_a_contract(question):
    contract = run(question, {})
    assert contract["contract"] == "kestrun_model_contract_v2"
    assert contract["status"] in {"planned", "clarify_required", "blocked"}


def _pad(monkeypatch, name, size):
    real = getattr(k, name)

    def padded(*args):
        contract = real(*args)
        target = contract.setdefault("execution_ref", {}) if contract.get("query_mode") == "dataset_query" else contract
        target["pad"] = "x" * size[0]
        return contract
    monkeypatch.setattr(k, name, padded)


@pytest.mark.parametrize("question,hook", [("近7天各渠道销售额", "_attach_fallback_guidance"),
                                           (f"看一下图表 {CHART} 的数据", "_build_chart_query_contract")])
def test_the_output_cap_with_the_integrity_mark(monkeypatch, question, hook):
    size = [0]
    _pad(monkeypatch, hook, size)
    base = run(question, {})
    assert ("plan_integrity_mark" in base.get("execution_ref", {})) is (hook == "_attach_fallback_guidance")
    size[0] = 24000 - len(json.dumps(base, ensure_ascii=False, separators=(",", ":")).encode())
    contract = run(question, {})
    assert len(json.dumps(contract, ensure_ascii=False, separators=(",", ":")).encode()) == 24000
    size[0] += 1
    with pytest.raises(RuntimeError, match="^kestrun_output_too_large: "):
        run(question, {})


@pytest.mark.parametrize("question,filters", [
    # The question gives the token to the channel SKU by its label: that field only.
    ("近7天渠道SKU是AB12345678的销量", [("sell_sku", "=", "AB12345678")]),
    # No label: the product-ID lock holds, and no other field reads the token.
    ("近7天AB12345678的销量", [("asin", "=", "AB12345678")]),
    ("近7天渠道SKU是AB12345678、B0ABCDEFGH的销量", [("asin", "=", "B0ABCDEFGH"), ("sell_sku", "=", "AB12345678")]),
])
def test_one_token_is_never_locked_on_two_fields(question, filters):
    payload = sample_adapter()._payload
    instant = next(d for d in payload["datasets"] if d["dataset_alias"] == "ds_instant")
    instant["fields"].append({"field_name": "asin", "verbose_name": "ASIN", "field_type": "dimension"})
    contract = k.build_model_kestrun(MetadataAdapter(payload), question, enum_fn=SampleEnum())
    assert contract["execution_ref"]["dataset_alias"] == "ds_instant"
    got = [(f["field"], f["operator"], f["value"]) for f in contract["execution_ref"]["query_template"]["filters"]
           if f["field"] != "date_id"]
    assert got == filters
