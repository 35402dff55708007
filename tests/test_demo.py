"""make demo keeps working as modules land."""
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def test_demo_plans_the_sample_question():
    out = subprocess.run([sys.executable, str(ROOT / "scripts" / "demo.py")], capture_output=True, text=True,
                         env=dict(os.environ), timeout=120)
    assert out.returncode == 0, out.stderr
    assert '"contract": "planner_contract_v2"' in out.stdout
    assert '"dataset_alias": "ds_order_sales"' in out.stdout
    assert '"label_zh": "上月（自然月）"' in out.stdout
    # The model contracts: planned, blocked on an unseen platform, a clarification.
    assert '"status": "planned"' in out.stdout
    assert '"next_action": "block_platform_scope_not_authorized"' in out.stdout
    assert '"next_action": "ask_user_for_query_scope_confirmation"' in out.stdout
    assert '"state": "succeeded"' in out.stdout and '["店铺甲", "reassigned"]' in out.stdout
