"""What no query applies on its own is asked, never dropped: a time window
beyond the calendar, a numeric condition on a metric, a time grain that no
dimension of the plan groups by. Over the sample catalogue, through
build_model_kestrun, the entries and the command line."""
import datetime
import json
import subprocess
import sys

import pytest

from fixtures.kestrun_sample import pin_planner_today, plan_sample
from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry
from harbex.query.services.planner import kestrun as k

TODAY = datetime.date(2026, 6, 10)


@pytest.fixture(autouse=True)
def fixed_today(monkeypatch):
    pin_planner_today(monkeypatch, TODAY)


plan = plan_sample


def asks(contract, code):
    mv = contract["model_view"]
    assert contract["status"] == "clarify_required"
    assert code in mv["clarification_reason_codes"]
    assert mv["next_action"] == "ask_user_for_query_scope_confirmation"
    return mv["pending_confirmations_zh"]


# --- a window beyond the calendar -------------------------------------------

def test_a_window_beyond_the_calendar_is_a_question():
    contract = plan("近800000天的销量")
    asks(contract, "time_window_out_of_range")
    messages = dict(zip(contract["model_view"]["clarification_reason_codes"],
                        contract["model_view"]["clarification_messages_zh"]))
    assert "日历范围" in messages["time_window_out_of_range"]
    assert "corlith" not in contract["execution_ref"] and "query_template" not in contract["execution_ref"]


def test_the_entries_answer_a_window_beyond_the_calendar_with_the_question(tmp_path):
    qm = QueryManager(base_dir=str(tmp_path))
    common = dict(user_email="demo@example.com", base_dir=str(tmp_path), query_manager=qm)
    assert entry.run_plan("近800000天的销量", **common)["status"] == "clarify_required"
    flow = entry.run_flow("近800000天的销量", **common)
    assert flow["status"] == "clarify_required" and "result" not in flow


@pytest.mark.parametrize("command", ["plan", "flow"])
def test_the_command_line_prints_the_question_not_a_traceback(tmp_path, command):
    run = subprocess.run([sys.executable, "-m", "harbex.query", command, "近800000天的销量", "--base-dir", str(tmp_path)],
                         capture_output=True, text=True, timeout=120)
    assert (run.returncode, run.stderr) == (0, "")
    assert json.loads(run.stdout)["status"] == "clarify_required"


# --- numeric conditions on a metric ------------------------------------------

@pytest.mark.parametrize("question,labels,quoted", [
    ("销量超过500的国家", ["销量"], ["销量超过500"]),
    ("广告费不低于1000的渠道", ["广告费"], ["广告费不低于1000"]),
    ("库存小于10的SKU", ["库存"], ["库存小于10"]),
    ("ACOS≥30%的广告活动", ["acos"], ["ACOS≥30%"]),
    ("销量 >= 200 的SKU", ["销量"], ["销量 >= 200"]),
    ("销量５００以上的SKU", ["销量"], ["销量５００以上"]),
    ("销售额在1万到5万之间的店铺", ["销售额"], ["销售额在1万到5万之间"]),
    ("订单量不足一百单的渠道", ["订单量"], ["订单量不足一百单"]),
    ("库龄超过90天、可售库存低于20件的SKU", ["可售库存"], ["超过90天", "可售库存低于20件"]),
    ("销量超过500且毛利低于一百的SKU", ["销量", "毛利"], ["销量超过500", "毛利低于一百"]),
    ("销量等于0的SKU", ["销量"], ["销量等于0"]),
    # no condition: a top N, an ordering, a window, a measure word, a name with a number
    ("剔除销售小组不等于三部-C组", [], []),
    ("移除小组<>六部-F组", [], []),
    ("小组等于3部的销量", ["销量"], []),
    ("近30天销量前10的国家", ["销量"], []),
    ("销量最多的5个国家", ["销量"], []),
    ("近7天以内的订单量", ["订单量"], []),
    ("达到一定规模的店铺", [], []),
    ("2026年6月与2026年5月对比各渠道销售额", ["销售额"], []),
])
def test_numeric_conditions_are_found_and_quoted_as_written(question, labels, quoted):
    found = k._numeric_metric_conditions(question, labels)
    assert [c["text"] for c in found] == quoted
    assert all(question[c["start"]:c["end"]] == c["text"] for c in found)


def test_a_question_with_a_numeric_condition_is_asked_quoting_it():
    pending = asks(plan("上月销量超过500的国家"), "metric_condition_not_applied")
    assert any("「销量超过500」" in p and "不会应用" in p for p in pending)
    assert plan("上月各国家的销量")["status"] == "planned"


# --- time grains ----------------------------------------------------------------

@pytest.mark.parametrize("question,grains", [
    ("今年每个月的销量", [("month", "每个月")]),
    ("近两周按天看销售额", [("day", "按天")]),
    ("本季度每周的订单量", [("week", "每周")]),
    ("去年按季度看广告费，再按年汇总", [("quarter", "按季度"), ("year", "按年")]),
    ("上月销量，不要按月拆分", []),
    ("月初至今的销量", []),
    ("按季节和年龄段看销量", []),
    ("上月销量趋势", []),  # a trend names no grain
])
def test_requested_time_grains(question, grains):
    assert [(g["grain"], g["text"]) for g in k._requested_time_grains(question)] == grains


def test_kept_time_grains_follow_a_replaced_negation_reader(monkeypatch):
    question = "今年每个月的销量"
    for _ in range(2):  # the question's grains are kept while corlith's own reader stands
        assert [g["grain"] for g in k._requested_time_grains(question)] == ["month"]
    monkeypatch.setattr(k.corlith, "negated_spans", lambda text: [(0, len(text))])
    assert k._requested_time_grains(question) == []


@pytest.mark.parametrize("question,quoted", [
    ("今年每个季度的销量", "「每个季度」"),  # the sample datasets have no quarter or year field
    ("按年统计销售额", "「按年」"),
])
def test_a_grain_no_dimension_groups_by_is_asked(question, quoted):
    pending = asks(plan(question), "time_grain_not_grouped")
    assert any(p.startswith(quoted) for p in pending)


@pytest.mark.parametrize("question,dimensions", [
    ("近两周按天看销售额", ["日期"]),        # the per-day path gives the day grain
    ("上月销量趋势", ["日期"]),
    ("用订单销售趋势数据集看上月销量", []),  # a dataset name holding 趋势 asks for no breakdown
    ("用订单销售趋势看上月销量", []),
])
def test_the_day_grain_comes_from_the_question_not_a_dataset_name(question, dimensions):
    contract = plan(question)
    assert contract["model_view"]["dimensions"] == dimensions
    assert "time_grain_not_grouped" not in contract["model_view"]["clarification_reason_codes"]


# --- time words the reading does not read; the present of a snapshot ------------

@pytest.mark.parametrize("question,quoted", [
    ("某节日当天的销量", "「节日」「当天」"),
    ("2021年冬至的销量", "「冬至」"),   # a solar term too near midnight to tell
    ("近7天昨天各国家的销量", "「昨天」"),
])
def test_time_words_not_read_are_asked_quoting_them(question, quoted):
    pending = asks(plan(question), "time_words_unread")
    assert any(p.startswith("时间表述" + quoted) for p in pending)
    assert "query_template" not in plan(question)["execution_ref"]


@pytest.mark.parametrize("question", ["下个月的销量", "明天各国家的销售额", "今年双11的销量", "2026年国庆期间的订单量"])
def test_a_window_after_today_is_asked_never_answered_empty(question):
    contract = plan(question)
    assert contract["status"] == "clarify_required"
    pending = asks(contract, "time_window_not_begun")
    assert any("尚未发生" in p for p in pending), pending
    assert "query_template" not in contract["execution_ref"]


@pytest.mark.parametrize("question,window", [
    ("双11的销售额", ("2025-11-11", "2025-11-11")),
    ("国庆的销售额", ("2025-10-01", "2025-10-01")),
    ("国庆期间的销售额", ("2025-10-01", "2025-10-07")),
    ("春节的销量", ("2026-02-17", "2026-02-17")),
    ("去年全年的销量", ("2025-01-01", "2025-12-31")),
    ("年初到现在的销售额", ("2026-01-01", "2026-06-10")),
    ("近一年的销量", ("2025-06-11", "2026-06-10")),
    ("昨儿的销量", ("2026-06-09", "2026-06-09")),
    ("上上个月的销量", ("2026-04-01", "2026-04-30")),
    ("去年11月到今年2月的销量", ("2025-11-01", "2026-02-28")),
    ("Jan 2025的销量", ("2025-01-01", "2025-01-31")),
    ("11月第一周的销量", ("2025-11-01", "2025-11-07")),
    ("上月15号的销售额", ("2026-05-15", "2026-05-15")),
    ("这个月1号各渠道的订单量", ("2026-06-01", "2026-06-01")),
    ("本月到昨天销售额", ("2026-06-01", "2026-06-09")),
    ("今年到上周的毛利", ("2026-01-01", "2026-06-07")),
    ("上周一到昨天的销量", ("2026-06-01", "2026-06-09")),
    ("黑五到网一这几天的销量", ("2025-11-28", "2025-12-01")),
    ("H2 gross profit", ("2025-07-01", "2025-12-31")),
    ("US Labor Day sales", ("2025-09-01", "2025-09-01")),
    ("Memorial Day的销量", ("2026-05-25", "2026-05-25")),
])
def test_time_words_read_are_owned_and_planned(question, window):
    contract = plan(question)
    assert contract["status"] == "planned", contract["model_view"].get("pending_confirmations_zh")
    ref = contract["execution_ref"]["corlith"]
    assert (ref["start"], ref["end"]) == window


@pytest.mark.parametrize("question,window,compared", [
    ("今年和去年每个月的销售额对比", ("2026-01-01", "2026-06-10"), ("2025-01-01", "2025-12-31")),
    ("2025和2026年各月销量", ("2025-01-01", "2025-12-31"), ("2026-01-01", "2026-12-31")),
    ("2025 vs 2026 按月销售额", ("2025-01-01", "2025-12-31"), ("2026-01-01", "2026-12-31")),
])
def test_two_years_by_month_are_one_plan_grouped_by_month_with_the_other_year_compared(question, window, compared):
    contract = plan(question)
    assert contract["status"] == "planned", contract["model_view"].get("pending_confirmations_zh")
    template = contract["execution_ref"]["query_template"]
    assert [d["field"] for d in template["dimensions"]] == ["month_id"]
    bounds = {f["operator"]: f["value"] for f in template["filters"] if f["field"] == "date_id"}
    assert (bounds[">="], bounds["<="]) == window
    assert (template["dataComparison"]["startDate"], template["dataComparison"]["endDate"]) == compared


def test_the_time_words_are_read_through_the_module_attribute(monkeypatch):
    monkeypatch.setattr(k.corlith, "_time_spans", lambda query, today=None: [(0, 2, "unread")])
    pending = asks(plan("上月各国家的销量"), "time_words_unread")
    assert any(p.startswith("时间表述「上月」") for p in pending)


@pytest.mark.parametrize("question", ["当前的可售库存", "目前可售库存", "最新的可售库存", "现在的在途库存"])
def test_the_present_of_a_snapshot_is_the_latest_complete_day(question):
    contract = plan(question)
    assert contract["status"] == "planned", contract["model_view"].get("pending_confirmations_zh")
    policy = contract["execution_ref"]["snapshot_policy"]
    assert policy["snapshot_day"] == str(TODAY - datetime.timedelta(days=1))
    assert policy["requested_window"] == {"start": str(TODAY), "end": str(TODAY)}


def test_the_result_says_which_year_a_month_without_one_was_read_in(tmp_path):
    qm = QueryManager(base_dir=str(tmp_path))
    flow = entry.run_flow("11月份的销量", user_email="demo@example.com", base_dir=str(tmp_path), query_manager=qm)
    today = datetime.date.fromisoformat(flow["execution_ref"]["corlith"]["reference_date"])
    year = today.year if today.month >= 11 else today.year - 1
    assert flow["result_disclosures"]["time_disclosure_zh"].startswith(f"未写年份，按最近一次的11月（{year}年）计")
    flow = entry.run_flow("上月的销量", user_email="demo@example.com", base_dir=str(tmp_path), query_manager=qm)
    assert "time_disclosure_zh" not in flow["result_disclosures"]
