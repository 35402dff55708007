"""A pasted list of codes longer than one filter holds is asked about, with
both counts, instead of failing for the size of the answer."""
import pytest

from fixtures.kestrun_sample import SampleEnum, pin_planner_today, sample_adapter
from harbex.query.services.planner import kestrun


def asins(n):
    return ["B0%08d" % (10000000 + i) for i in range(n)]


def skus(n):
    return ["LM-US-%04d" % i for i in range(n)]


def plan(question):
    return kestrun.build_model_kestrun(sample_adapter(), question, enum_fn=SampleEnum(), refresh_fn=lambda: None)


@pytest.fixture(autouse=True)
def _today(monkeypatch):
    pin_planner_today(monkeypatch)


@pytest.mark.parametrize("question", [
    "近30天 {} 的销售额",
    "上个月公司SKU {} 的销量",
    "近30天渠道SKU为{}的销售额",
    "近30天下面这些的销量：\n{}",
])
@pytest.mark.parametrize("codes,joiner", [(asins(110), "、"), (skus(110), "，"), (asins(120), " "), (skus(60), "\n")],
                         ids=["asins_dunhao", "skus_comma", "asins_blank", "skus_lines"])
def test_a_list_longer_than_a_filter_holds_is_asked_about(question, codes, joiner):
    contract = plan(question.format(joiner.join(codes)))
    view = contract["model_view"]
    assert contract["status"] == "clarify_required"
    assert view["clarification_reason_codes"][0] == "filter_value_list_too_long"
    assert f"列出了 {len(codes)} 个取值" in view["pending_confirmations_zh"][0]
    assert "最多可放 50 个" in view["clarification_messages_zh"][0]
    assert "query_template" not in contract["execution_ref"]


def test_lists_a_filter_holds_and_long_questions_of_words_are_planned_as_before():
    assert plan("近30天渠道SKU为" + "、".join(skus(3)) + "的销售额")["model_view"]["clarification_reason_codes"] \
        != ["filter_value_list_too_long"]
    for question in ("近30天渠道SKU为" + "、".join(skus(50)) + "的销售额",
                     "last month revenue by country " + " ".join(["please"] * 60)):
        assert "filter_value_list_too_long" not in plan(question)["model_view"].get("clarification_reason_codes", [])
