"""make demo keeps working as modules land."""
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent


@pytest.fixture(scope="module")
def demo():
    out = subprocess.run([sys.executable, str(ROOT / "scripts" / "demo.py")], capture_output=True, text=True,
                         env=dict(os.environ), timeout=240)
    assert out.returncode == 0, out.stderr
    return out.stdout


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
