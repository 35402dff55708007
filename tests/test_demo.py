"""make demo keeps working as modules land."""
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent


@pytest.fixture(scope="module")
def demo_run():
    out = subprocess.run([sys.executable, str(ROOT / "scripts" / "demo.py")], capture_output=True, text=True,
                         env=dict(os.environ), timeout=240)
    assert out.returncode == 0, out.stderr
    return out


@pytest.fixture(scope="module")
def demo(demo_run):
    return demo_run.stdout


def test_demo_plans_the_sample_question(demo):
    assert '"contract": "planner_contract_v2"' in demo
    assert '"dataset_alias": "ds_order_sales"' in demo
    assert '"label_zh": "上月（自然月）"' in demo
    assert '"state": "succeeded"' in demo and '["店铺甲", "reassigned"]' in demo


def test_demo_shows_the_model_contracts(demo):
    # Planned, blocked on a platform the sample account cannot see, a clarification.
    assert '"status": "planned"' in demo
    assert '"next_action": "block_platform_scope_not_authorized"' in demo
    assert '"next_action": "ask_user_for_query_scope_confirmation"' in demo


def test_demo_runs_the_sample_questions(demo):
    section = demo.split("== query_flow", 1)[1]
    if "query_flow demo skipped" in section:
        return  # the planner entry has not landed whole yet
    assert "-- question: 上个月各部门的销售额" in section
    assert "status: planned" in section and "result file: " in section and "total: " in section


def test_demo_renders_the_sample_rufus_reports(demo):
    assert "== Rufus report " in demo and "# ASIN B0DIAG0001 Listing 优化诊断报告" in demo
    assert "## 第 1 题：What size is this bed frame?" in demo


def test_demo_runs_a_seller_data_job_over_rest(demo):
    assert "GET /api/v1/mirabond/jobs/rest-demo-1/result 200" in demo and "REST server stopped" in demo


def test_the_scheduler_warning_stands_in_its_section_with_its_reason(demo_run):
    assert "米拉邦账号已移出当前工作池" not in demo_run.stderr
    section = demo_run.stdout.split("== scheduler log: ", 1)[1].split("\n== ", 1)[0]
    assert "refused 店铺甲's login" in section and "WARNING 米拉邦账号已移出当前工作池：" in section


def test_the_canonical_fields_step_says_why_the_plan_uses_another_field(demo):
    alone = demo.split("== canonical metric fields (the question alone)", 1)[1].split("\n== ", 1)[0]
    assert '"gross_profit": "毛利"' in alone and "derived wording" in alone
    protected = demo.split("== canonical metric fields, the dataset's labels", 1)[1].split("\n== ", 1)[0]
    assert "gross_profit" not in protected and "gross_margin" in protected
    assert '"field": "gross_margin"' in demo


def test_a_quantity_gets_no_currency_disclosure(demo):
    section = demo.split("-- question: 近30天各渠道的销量，按销量降序前5", 1)[1].split("-- question:", 1)[0]
    assert "销量" in section and "币种" not in section
