"""The host's query commands (python -m harbex.query, bin/harbex-query)."""
import json

import pytest

from fixtures.planned_contracts import Planner, order_sales_contract
from harbex.query.__main__ import main
from harbex.query.services.planner import kestrun


@pytest.fixture
def planned(monkeypatch):
    def use(contract):
        planner = Planner(contract)
        monkeypatch.setattr(kestrun, "build_model_kestrun", planner, raising=False)
        return planner
    return use


def test_plan_prints_the_contract(planned, tmp_path, capsys):
    planner = planned(order_sales_contract(7))
    assert main(["kestrun", "近7天", "销售额", "--base-dir", str(tmp_path), "--field", "price", "--top-n", "2"]) == 0
    out = json.loads(capsys.readouterr().out)
    assert out["status"] == "planned" and "result" not in out
    assert planner.calls[0]["query"] == "近7天 销售额" and planner.calls[0]["top_n"] == 2


def test_flow_prints_the_result_and_writes_the_file(planned, tmp_path, capsys):
    planned(order_sales_contract(30, dims=("date_id",), order=[{"field": "date_id", "desc": False}]))
    assert main(["query_flow", "近30天每天的销售额", "--base-dir", str(tmp_path), "--order-by", "price:desc",
                 "--limit", "5", "--result-dir", str(tmp_path / "out")]) == 0
    out = json.loads(capsys.readouterr().out)
    rows = out["result"]["result"]["data"]
    assert len(rows) == 5 and [r["price"] for r in rows] == sorted((r["price"] for r in rows), reverse=True)
    assert out["result_disclosures"]["full_result_file"].startswith(str(tmp_path / "out"))


def test_flow_reports_a_refused_query(planned, tmp_path, capsys):
    contract = order_sales_contract(7)
    contract["execution_ref"]["query_template"]["filters"].append({"field": "dept_name", "operator": "like",
                                                                   "value": "一%"})
    planned(contract)
    assert main(["flow", "问题", "--base-dir", str(tmp_path)]) == 1
    captured = capsys.readouterr()
    assert "VALIDATION_ERROR" in captured.err and "body.query.filters.2.operator" in captured.err


def test_a_failing_question_is_one_line_not_a_traceback(monkeypatch, tmp_path, capsys):
    def fails(*args, **kwargs):
        raise OverflowError("date value out of range")
    monkeypatch.setattr(kestrun, "build_model_kestrun", fails, raising=False)
    assert main(["flow", "近800000天的销售额", "--base-dir", str(tmp_path)]) == 2
    captured = capsys.readouterr()
    assert captured.out == "" and "Traceback" not in captured.err
    assert captured.err == "本次规划或取数失败（OverflowError）：date value out of range\n"


def test_a_reader_that_closes_the_pipe_ends_the_command_quietly(tmp_path):
    import os
    import subprocess
    import sys

    read_end, write_end = os.pipe()
    os.close(read_end)  # the reader is gone before anything is written, as `| true` may be
    try:
        done = subprocess.run([sys.executable, "-m", "harbex.query", "plan", "上个月各国家的销售额",
                               "--base-dir", str(tmp_path)], stdout=write_end, stderr=subprocess.PIPE,
                              text=True, timeout=120)
    finally:
        os.close(write_end)
    assert (done.returncode, done.stderr) == (141, "")
