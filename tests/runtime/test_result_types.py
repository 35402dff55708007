"""The result types that the annotations name hold what the modules return,
in both directions: every required key is there, every key declared has a
value of its declared type and no key comes back undeclared, over the
planner's question tables at several reference days (planned, asked,
blocked, chart, several currencies, platform, snapshot, comparison, order)
and the planner's reviewed contracts; the input types hold the host's own
sample records."""
import datetime
import json
import os
import pathlib
import subprocess
import sys
import typing

import pytest

from fixtures import result_shapes
from fixtures.planner import intent_rules
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import corlith, entry, fenwise, kestrun, ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

USER = "a@example.com"


def mismatches(value, hint, path="result"):
    """Where value does not fit hint, in both directions: a key the value holds
    that its TypedDict does not declare, a missing required key, a value of
    another type than declared."""
    return [f"{where}: {what}" for where, what in result_shapes.faults(value, hint, path)]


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


def test_the_selection_and_the_guidance_return_what_their_types_say():
    adapter = MetadataAdapter(load_sample_catalogue())
    cards = ulmacre.load_authorized_cards(adapter)
    found = set()
    for question in ["今天天气", ""] + result_shapes._questions():
        found.update(mismatches(ulmacre.plan_query(question, cards, intent_rules()), result_type(ulmacre.plan_query)))
        guidance = fenwise.build_guidance(adapter, "ds_instant", query=question)
        found.update(mismatches(guidance, result_type(fenwise.build_guidance)))
    # An unknown requested field, and a permission component.
    for guidance in (fenwise.build_guidance(adapter, "ds_order_sales", query="销量", requested_fields=["nope"]),
                     fenwise.build_guidance(adapter, "ds_comp_dept", query="部门")):
        found.update(mismatches(guidance, result_type(fenwise.build_guidance)))
    assert sorted(found) == []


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
    # The checker itself: a key missing, a value of another type, a key not declared, a value outside a Literal.
    window = dict(corlith.parse("本月", today=datetime.date(2026, 3, 15)))
    del window["label_zh"]
    window["comparison"] = {"type": "yoy"}
    window["week_id"] = "2026-W11"
    found = mismatches(window, corlith.DateWindow)
    assert "result: no key 'label_zh' of DateWindow" in found and any(f.startswith("result['comparison']") for f in found)
    assert "result['week_id']: not declared in DateWindow" in found
    assert mismatches({"type": "qoq", "start": "", "end": "", "label_zh": ""}, corlith.ComparisonPeriod) == [
        "result['type']: 'qoq' not among ('explicit_period', 'yoy', 'period_over_period')"]
    flow = {"result_disclosures": {"total_count": None, "new_note_zh": "x"}}
    assert mismatches(flow, entry.FlowResult, "flow") == [
        "flow: no key 'answer_contract' of FlowResult", "flow: no key 'contract' of FlowResult",
        "flow: no key 'data_state' of FlowResult", "flow: no key 'execution_ref' of FlowResult",
        "flow: no key 'metadata_source' of FlowResult", "flow: no key 'metadata_version' of FlowResult",
        "flow: no key 'model_view' of FlowResult", "flow: no key 'query_mode' of FlowResult",
        "flow: no key 'status' of FlowResult", "flow['result_disclosures']['new_note_zh']: not declared in ResultDisclosures"]


GOLDEN = pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "kestrun_golden"


@pytest.mark.parametrize("path", sorted(GOLDEN.glob("*.json")), ids=lambda p: p.stem)
def test_the_reviewed_contracts_are_what_their_type_says(path):
    # Kept equal to the planner's output by its golden test: blocked, chart and enumeration cases among them.
    contract = json.loads(path.read_text(encoding="utf-8"))["contract"]
    assert mismatches(contract, result_type(kestrun.build_model_kestrun)) == []


# The reference days of the planner's journeys: a year's first week, a quarter's first day, a month's last day,
# a leap day.
DAYS = [datetime.date(2027, 1, 4), datetime.date(2026, 10, 1), datetime.date(2026, 11, 30), datetime.date(2028, 2, 29)]
EXTRA = QUESTIONS + ["", "近7天亚马逊和TikTok的销售额", "近7天不含亚马逊VC的销售额", "近7天渠道是Shopee-TW店的销售额"]


def run_at(day, folder):
    """The shape report of the question tables in a child process whose clock says noon of day in Beijing."""
    jc = result_shapes.journey_cases()
    library = jc.faketime_library()
    if library is None:
        pytest.skip("libfaketime is not installed (scripts/bootstrap installs it)")
    env = jc.day_env(day, library)
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    child = subprocess.run([sys.executable, result_shapes.__file__, str(folder), json.dumps(EXTRA)], env=env,
                           capture_output=True, text=True, timeout=1500)
    assert child.returncode == 0, child.stderr[-3000:]
    return json.loads(child.stdout)


@pytest.mark.timeout(1800)
@pytest.mark.parametrize("day", DAYS, ids=str)
def test_every_result_of_the_question_tables_is_what_its_type_says(tmp_path, day):
    report = run_at(day, tmp_path)
    assert report["today"] == day.isoformat()
    assert [f"{path}: {what} (e.g. {questions[0]!r})" for path, what, questions in report["faults"]] == []
    # The tables reach every kind of result at every day.
    kinds = {"status:planned", "status:clarify_required", "status:blocked", "chart", "several currencies",
             "platform", "snapshot", "comparison", "order"}
    assert kinds <= set(report["seen"])


def test_the_host_sample_runs_are_rufus_results():
    from harbex.amazon_rufus import samples
    from harbex.amazon_rufus.services import brisole

    hint = typing.get_type_hints(brisole.Brisole.format_data)["data"]
    for run in (samples.sample_qa_result(), samples.sample_diagnosis_result()):
        assert run.get("answers") and mismatches(run, hint, "run") == []
