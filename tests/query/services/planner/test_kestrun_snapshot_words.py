"""Wordings that plan as their plain twins: English words of the present
moment, and stock still to sell (还有多少货能卖) with no time word, are the
latest complete snapshot day; 最长/最短 with a count after a metric rank with
a limit; 欧 ending an amount is the euro, while 欧洲 stays a word of its own."""
import pytest

from test_kestrun_language_classes import plan, shape  # noqa: F401  (the fixture)


def days(contract):
    """The day filters of a plan (a snapshot is one day)."""
    t = contract["execution_ref"]["query_template"]
    return sorted(str(f["value"]) for f in t.get("filters", []) if f["field"] == "date_id")


# (plain wording, the wording of the kind)
TWINS = [
    ("当前各仓库的可售库存", "available stock by warehouse right now"),
    ("当前的可售库存", "current available stock"),
    ("当前的可售库存", "available stock at the moment"),
    ("当前的在途库存", "inbound inventory as of now"),
    ("当前的可售库存", "what is our available stock currently"),
    ("当前的可售库存", "还有多少货能卖"),
    ("当前的可售库存", "能卖的货还剩多少"),
    ("库存周转天数最高的3个公司SKU", "周转天数最长的3个SKU"),
    ("库存周转天数最低的5个公司SKU", "库存周转天数最短的5个SKU"),
    ("德国上周卖了多少欧元", "德国上周卖了多少欧"),
    ("上周销售额多少欧元", "上周销售额多少欧？"),
    ("上周卖了几万欧元", "上周卖了几万欧"),
    ("美国上周卖了多少美元", "美国上周卖了多少刀"),
    ("上个月销售额多少美元", "上个月销售额多少刀？"),
    ("昨天卖了几千美元", "昨天卖了几千刀乐"),
    ("上周广告花了多少美元", "上周广告花了多少刀"),
]


@pytest.mark.parametrize("plain,variant", TWINS)
def test_a_wording_plans_as_its_twin(plan, plain, variant):
    want, got = plan(plain), plan(variant)
    assert want["status"] == "planned", want["model_view"].get("pending_confirmations_zh")
    assert shape(got) == shape(want)
    assert days(got) == days(want)


@pytest.mark.parametrize("question", ["上周欧洲卖了多少钱", "上周卖了多少欧洲的货", "上周欧美市场的销售额"])
def test_europe_is_no_currency(plan, question):
    contract = plan(question)
    assert "EUR" not in str(shape(contract))
