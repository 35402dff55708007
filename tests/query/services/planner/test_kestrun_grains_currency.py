"""Months, weeks and currencies the question names over the sample
catalogue: a grain word groups by the dataset's field of that grain and a
time wording by none; 原币 is the original-currency amount per currency; one
answer per currency is no grouping. The month and week breakdowns of the
journey table are also judged at several reference days."""
import datetime

import pytest

import journey_cases as jc
from fixtures.kestrun_sample import pin_planner_today, plan_sample, sample_adapter, SampleEnum
from harbex.query.services.planner import kestrun as k


@pytest.fixture
def today(monkeypatch):
    day = datetime.date(2026, 12, 15)
    pin_planner_today(monkeypatch, day)
    return day


@pytest.mark.parametrize("question,dimensions", [
    ("今年每个月的销量", ["月份"]),
    ("今年按月看销售额", ["月份"]),
    ("以月份为维度看今年的销售额", ["月份"]),
    ("今年各月份的毛利", ["月份"]),
    ("上个月每周的销量", ["周"]),
    ("近30天分周看订单量", ["周"]),
    ("上个月每周各部门的销售额", ["部门", "周"]),
    ("上周每天的销售额", ["日期"]),   # 周 of 上周 is the window, 每天 the grain
    # Field labels read inside a time wording group by nothing.
    ("上周的销售额", []),
    ("近两周的销售额", []),
    ("10月份的销量", []),
    ("本周各国家的销量", ["国家"]),
])
def test_a_grain_word_groups_by_the_field_of_that_grain(today, question, dimensions):
    contract = plan_sample(question)
    assert contract["status"] == "planned", contract["model_view"].get("clarification_messages_zh")
    assert sorted(contract["model_view"]["dimensions"]) == sorted(dimensions)
    template = contract["execution_ref"]["query_template"]
    assert [f["field"] for f in template["filters"][:1]] == ["date_id"]  # the window stays on the date
    if dimensions in (["月份"], ["周"]):
        assert template["orderBy"] == [{"field": template["dimensions"][0]["field"], "desc": False}]


def test_a_time_field_the_caller_names_stays(today):
    contract = k.build_model_kestrun(sample_adapter(), "上周的销售额", requested_fields=["week_id"],
                                     enum_fn=SampleEnum(), refresh_fn=lambda: None)
    assert contract["model_view"]["dimensions"] == ["周"]


def test_a_grain_the_dataset_has_no_field_for_is_asked(today):
    contract = plan_sample("今年每个季度的销量")
    assert contract["status"] == "clarify_required"
    assert "time_grain_not_grouped" in contract["model_view"]["clarification_reason_codes"]


@pytest.mark.parametrize("question,dimensions,metrics", [
    ("上个月的销售额（原币）", ["币种"], ["销售额（原币）"]),
    ("上个月按币种统计销售额（原币）", ["币种"], ["销售额（原币）"]),
    ("上周各国家按币种的销售额（原币）", ["国家", "币种"], ["销售额（原币）"]),
    ("上个月按币种的销售额", ["币种"], ["销售额"]),
])
def test_original_currency_amounts_are_grouped_by_currency(today, question, dimensions, metrics):
    view = plan_sample(question)["model_view"]
    assert (sorted(view["dimensions"]), view["metrics"]) == (sorted(dimensions), metrics)


def test_a_share_per_currency_is_no_grouping(today):
    view = plan_sample("上周的销售额用欧元和英镑各出一份")["model_view"]
    assert "dimension_not_in_dataset" not in view["clarification_reason_codes"]
    assert view["dimensions"] == []
    # With one currency the words are nobody's: still a grouping no field serves.
    one = plan_sample("上周的销售额用欧元各出一份")["model_view"]
    assert "dimension_not_in_dataset" in one["clarification_reason_codes"]


@pytest.mark.parametrize("query,contract,spans", [
    ("用欧元和英镑各出一份", None, [(1, 3), (4, 6), (6, 10)]),
    ("用欧元各出一份", None, [(1, 3)]),
    ("上周港币和美元各一份", None, [(2, 4), (5, 7)]),  # one supported currency: no cue
    # 原币 belongs to the currency reader only where the plan applied it.
    ("上个月的原币销售额", None, []),
    ("上个月的原币销售额", {"model_view": {"metrics": ["销售额"]}}, []),
    ("上个月的原币销售额", {"model_view": {"metrics": ["销售额（原币）"]}}, [(4, 6)]),
])
def test_the_currency_reader_spans(query, contract, spans):
    assert k._currency_reader_spans(query, contract) == spans


def test_the_currency_reader_spans_refuse_a_non_text():
    with pytest.raises(TypeError, match="query"):
        k._currency_reader_spans(None)


# Each day runs in a child process whose clock says that day, so the sample
# database ends the day before it, as the planner's day does. 本月 holds no
# sample day on a month's first day (nor 本季度 on a quarter's), so 本月 stays out
# of this set and the days avoid a quarter's first.
BREAKDOWNS = [c for c in jc.CASES if c.sql and ("month_id" in c.sql or "week_id" in c.sql) and c.win != "本月"]
DAYS = [datetime.date(2026, 7, 2), datetime.date(2026, 8, 31), datetime.date(2026, 10, 5), datetime.date(2027, 1, 3)]


# right, and so judged on rows: the judge calls a case with no data EMPTY
# and one whose window holds no sample day UNJUDGED
globals().update(jc.answer_checks(BREAKDOWNS, "test_month_and_week_breakdowns_at_several_reference_days", days=DAYS,
                                  fixture="breakdowns_by_day", rows=True))


def test_the_breakdowns_are_enough_to_judge_by():
    assert len(BREAKDOWNS) >= 10


@pytest.fixture
def transit_catalogue():
    from harbex.query.services.manager import load_sample_catalogue
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    catalogue = load_sample_catalogue()
    for dataset in catalogue["datasets"]:
        if dataset["dataset_alias"] == "ds_inventory":
            dataset["fields"].insert(4, {"field_name": "transit_wh", "verbose_name": "周转仓", "field_type": "dimension"})
    return MetadataAdapter(catalogue)


@pytest.mark.parametrize("question,dimensions", [
    ("按周转仓看昨天的可售库存", ["周转仓"]),
    ("昨天各周转仓的在途库存", ["周转仓"]),
    ("近30天每周各周转仓的在途库存", ["周", "周转仓"]),  # 周转仓 holds 周 and groups by no week
])
def test_a_label_holding_a_grain_word_is_no_time_field(today, transit_catalogue, question, dimensions):
    contract = k.build_model_kestrun(transit_catalogue, question, enum_fn=SampleEnum(), refresh_fn=lambda: None)
    assert contract["status"] == "planned"
    assert sorted(contract["model_view"]["dimensions"]) == sorted(dimensions)
