"""A planned question is checked for coverage: what it names (a grouping in
any phrasing, a value named for a field, a metric word, a dataset, a
currency) is bound in the plan, or the contract asks, quoting the question
as written."""
import datetime

import pytest

from fixtures.kestrun_sample import pin_planner_today, plan_sample

TODAY = datetime.date(2026, 6, 10)


@pytest.fixture(autouse=True)
def fixed_today(monkeypatch):
    pin_planner_today(monkeypatch, TODAY)


plan = plan_sample


def texts(contract):
    view = contract["model_view"]
    return " ".join(view.get("pending_confirmations_zh", []) + view.get("clarification_messages_zh", []))


# question -> the dimensions of the planned query
PLANNED = [
    ("上周各部门的销售额", ["部门"]),
    ("以品牌为维度看上周的销售额", ["品牌"]),
    ("上周销售额 by country", ["国家"]),
    ("上个月 per platform 的销量", ["平台"]),
    ("上月不含德国的各国家销量", ["国家"]),
    ("上周Lumora品牌的销量", ["品牌"]),
    ("上周的销售额和毛利", []),
    ("上周 top5 渠道 by 销售额", ["渠道"]),
    ("上周部门为9部的销量", []),
    ("上周部门为九部全部渠道的销量", ["渠道"]),
    ("上周公司SKU：LM100234的销售额", []),
]


@pytest.mark.parametrize("question,dimensions", PLANNED)
def test_covered_questions_stay_planned(question, dimensions):
    contract = plan(question)
    assert contract["status"] == "planned", texts(contract)
    assert contract["model_view"]["dimensions"] == dimensions


# question -> reason code, and the stretch the message quotes as written
ASKED = [
    ("按客户看上周销售额", "grouping_not_applied", "「按客户」要求按「客户」分组"),
    ("上周品类维度的销量", "grouping_not_applied", "「品类」"),
    ("分品类看上周的销量", "grouping_not_applied", "「分品类」"),
    ("销售为张三的上周销量", "filter_value_not_applied", "「销售为张三」是对「销售」的筛选"),
    ("上周销售张三的销量", "filter_value_not_applied", "「销售张三」"),
    ("上周公司SKU：ZZ990001的销售额", "filter_value_not_applied", "「订单销售趋势」"),
    ("上周北区大组的销售额", "filter_value_not_applied", "「北区大组」"),
    ("上周Anker品牌的销量", "filter_value_not_applied", "「Anker品牌」"),
    ("上个月的销售额和退款金额", "metric_not_applied", "「退款金额」"),
    ("上周的销售额用比特币显示", "unsupported_currency", "「比特币」"),
    ("上周品牌是Anker的销售额", "component_filter_value_unmatched", "品牌“Anker”"),
]


@pytest.mark.parametrize("question,code,quoted", ASKED)
def test_uncovered_questions_ask_and_quote_the_question(question, code, quoted):
    contract = plan(question)
    assert contract["status"] == "clarify_required"
    assert code in contract["model_view"]["clarification_reason_codes"]
    assert quoted in texts(contract)
    assert "query_template" not in contract["execution_ref"] and "query_templates" not in contract["execution_ref"]


@pytest.mark.parametrize("question,dimension", [("按照销售人员统计上周的销量", "team_username"),
                                                ("按开发统计上周的销售额", "develop_username")])
def test_a_grouping_only_one_dataset_holds_is_planned_on_that_dataset(question, dimension):
    contract = plan(question)
    assert contract["status"] == "planned", texts(contract)
    ref = contract["execution_ref"]
    assert ref["dataset_alias"] == "ds_order_sales"
    assert [d["field"] for d in ref["query_template"]["dimensions"]] == [dimension]
    assert any("只有数据集「订单销售趋势」有，本次改用该数据集查询" in t
               for t in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question,fields,label", [
    ("上周的花费和曝光量", ["ad_spend", "impressions"], "「花费」按「广告花费」"),
    ("上个月各站点的销售额", ["country_name", "price"], "「站点」是数据集「即时综合数据集」的「国家」"),
])
def test_another_name_of_a_field_the_dataset_holds_is_that_field(question, fields, label):
    contract = plan(question)
    assert contract["status"] == "planned", texts(contract)
    tmpl = contract["execution_ref"]["query_template"]
    assert sorted(d["field"] for d in tmpl["dimensions"] + tmpl["metrics"]) == sorted(fields)
    assert any(label in t for t in contract["answer_contract"]["required_disclosures_zh"])


def test_a_dataset_the_question_names_is_the_one_planned_on():
    contract = plan("订单销售趋势上周的销售额")
    assert contract["status"] == "planned", texts(contract)
    assert contract["execution_ref"]["dataset_alias"] == "ds_order_sales"
    assert [m["field"] for m in contract["execution_ref"]["query_template"]["metrics"]] == ["price"]
    assert any("问题点名了数据集「订单销售趋势」，本次按该数据集查询" in t
               for t in contract["answer_contract"]["required_disclosures_zh"])


def test_a_question_asked_again_over_another_catalogue_reads_that_catalogue():
    # The findings of a question are kept with the catalogue's words they
    # were read with: a metric another dataset gains changes what is said.
    import copy

    from fixtures.kestrun_sample import SampleEnum, load_sample_catalogue
    from harbex.query.services.planner import kestrun
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    plain = load_sample_catalogue()
    gained = copy.deepcopy(plain)
    inventory = next(d for d in gained["datasets"] if d["dataset_alias"] == "ds_inventory")
    metric = copy.deepcopy(next(f for f in inventory["fields"] if f.get("field_type") != "dimension"))
    metric.update(field_name="refund_amount", verbose_name="退款金额")
    inventory["fields"].append(metric)

    def ask(catalogue):
        contract = kestrun.build_model_kestrun(MetadataAdapter(catalogue), "上个月的销售额和退款金额",
                                               enum_fn=SampleEnum(), refresh_fn=lambda: None)
        return contract["model_view"]["pending_confirmations_zh"]

    first, second, again, second_again = ask(plain), ask(gained), ask(plain), ask(gained)
    assert "当前授权的数据集都没有这个指标" in first[0]
    assert "「物控库存周转」有" in second[0]
    assert (again, second_again) == (first, second)
