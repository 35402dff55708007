"""The result types that the annotations name hold what the modules return:
every required key is there and every key declared has a value of its
declared type, over planned, clarified, multi-currency and platform
questions; the input types hold the host's own sample records."""
import datetime
import json
import types
import typing

import pytest

from fixtures.planner import intent_rules
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import corlith, entry, fenwise, kestrun, ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

USER = "a@example.com"


def mismatches(value, hint, path="result"):
    """Where value does not fit hint, as a list of paths with what was found."""
    if hint is typing.Any or hint is object:
        return []
    if hint is None or hint is type(None):
        return [] if value is None else [f"{path}: {type(value).__name__}, not None"]
    origin, args = typing.get_origin(hint), typing.get_args(hint)
    if typing.is_typeddict(hint):
        if not isinstance(value, dict):
            return [f"{path}: {type(value).__name__}, not {hint.__name__}"]
        found = [f"{path}: no key {key!r}" for key in sorted(hint.__required_keys__) if key not in value]
        for key, sub in typing.get_type_hints(hint).items():
            if key in value:
                found += mismatches(value[key], sub, f"{path}[{key!r}]")
        return found
    if origin is typing.Union or isinstance(hint, types.UnionType):
        options = [mismatches(value, a, path) for a in args]
        return [] if any(not o for o in options) else [f"{path}: {value!r:.80} fits none of {hint}"]
    if origin is typing.Literal:
        return [] if value in args else [f"{path}: {value!r} not among {args}"]
    if origin in (list, dict):
        if not isinstance(value, origin):
            return [f"{path}: {type(value).__name__}, not {origin.__name__}"]
        if origin is list:
            return [m for i, item in enumerate(value) for m in mismatches(item, args[0], f"{path}[{i}]")]
        return [m for k, v in value.items() for m in mismatches(k, args[0], path) + mismatches(v, args[1], f"{path}[{k!r}]")]
    if hint is float:
        return [] if isinstance(value, (int, float)) else [f"{path}: {type(value).__name__}, not float"]
    return [] if isinstance(value, hint) else [f"{path}: {type(value).__name__}, not {hint.__name__}"]


def result_type(fn):
    return typing.get_type_hints(fn)["return"]


QUESTIONS = [
    "上个月各国家的销售额",                      # planned, grouped
    "上个月亚马逊各国家的销售额",                 # a platform scope
    "上个月销售额最高的3个品牌",                   # order and limit
    "用欧元和英镑各出一份上个月各国家的销售额",      # one run per currency
    "去年同期对比上个月的销量",                    # a comparison period
    "上个月的退货率",                             # asks: no such metric
    "今天天气",                                  # asks: nothing to plan
    "上个月除亚马逊外的销售额",                    # a platform excluded
    "运行图表 3f2b9c1e-7a4d-4e2b-9c1e-7a4d4e2b9c1e",  # a chart reference
    "图表 3f2b9c1e-7a4d-4e2b-9c1e-7a4d4e2b9c1e 和 4f2b9c1e-7a4d-4e2b-9c1e-7a4d4e2b9c1e",  # asks which chart
]


@pytest.mark.parametrize("question", QUESTIONS)
def test_the_planner_entries_return_what_their_types_say(tmp_path, question):
    contract = entry.run_plan(question, user_email=USER, base_dir=tmp_path)
    assert mismatches(contract, result_type(entry.run_plan)) == []
    flow = entry.run_flow(question, user_email=USER, base_dir=tmp_path, result_dir=tmp_path,
                          order_by=[{"field": "price", "desc": True}] if "各国家" in question else None)
    assert mismatches(flow, result_type(entry.run_flow)) == []
    for item in flow.get("currency_results", []):
        assert mismatches(item["result"], result_type(entry.run_flow)) == []


@pytest.mark.parametrize("question", ["上个月各国家的销售额", "今天天气", ""])
def test_the_selection_and_the_guidance_return_what_their_types_say(question):
    adapter = MetadataAdapter(load_sample_catalogue())
    cards = ulmacre.load_authorized_cards(adapter)
    assert mismatches(ulmacre.plan_query(question, cards, intent_rules()), result_type(ulmacre.plan_query)) == []
    guidance = fenwise.build_guidance(adapter, "ds_instant", query=question)
    assert mismatches(guidance, result_type(fenwise.build_guidance)) == []


def test_a_blocked_contract_is_what_its_type_says():
    # No authorised metadata and no refresh: blocked.
    contract = kestrun.build_model_kestrun(MetadataAdapter(None), "上个月销售额")
    assert contract["status"] == "blocked"
    assert mismatches(contract, result_type(kestrun.build_model_kestrun)) == []


@pytest.mark.parametrize("question", ["本月", "去年同期对比上个月", "上周比前一周", "全部时间"])
def test_the_date_window_is_what_its_type_says(question):
    window = corlith.parse(question, today=datetime.date(2026, 3, 15))
    assert mismatches(window, result_type(corlith.parse)) == []


def test_a_wrong_declaration_is_caught():
    # The checker itself: a key missing, a value of another type.
    window = dict(corlith.parse("本月", today=datetime.date(2026, 3, 15)))
    del window["label_zh"]
    window["comparison"] = {"type": "yoy"}
    found = mismatches(window, corlith.DateWindow)
    assert "result: no key 'label_zh'" in found and any(f.startswith("result['comparison']") for f in found)


def test_the_host_sample_runs_are_rufus_results():
    from harbex.amazon_rufus import samples
    from harbex.amazon_rufus.services import brisole

    hint = typing.get_type_hints(brisole.Brisole.format_data)["data"]
    for run in (samples.sample_qa_result(), samples.sample_diagnosis_result()):
        assert run.get("answers") and mismatches(run, hint, "run") == []
