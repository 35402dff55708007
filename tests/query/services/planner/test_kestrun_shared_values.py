"""A catalogue where one value is a member of two fields (a brand's own
store named as the brand): a question that names the value without its
field is asked back, whatever dataset answers it; named with its field, it
is planned on that field. The stand-in's enumerations are widened for the
one field, the rest of the sample is as it is."""
import pytest

import journey_cases as jc
from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry


class SharedValue(QueryManager):
    """The stand-in, with EXTRA's values added to its enumerations of their field."""
    EXTRA = {"channel_name": ["星遥"]}

    def build_simple_and_run(self, **kwargs):
        answer = super().build_simple_and_run(**kwargs)
        field = (kwargs.get("dimensions") or [{}])[0].get("field")
        if field in self.EXTRA and answer.get("success"):
            rows = list(answer["data"]) + [{field: v} for v in self.EXTRA[field]]
            answer = dict(answer, data=rows, result=dict(answer["result"], data=rows))
        return answer


@pytest.fixture(scope="module")
def plan(tmp_path_factory):
    base = str(tmp_path_factory.mktemp("shared"))
    qm = SharedValue(base_dir=base)
    return lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=base, query_manager=qm)


def value_filters(contract):
    template = contract["execution_ref"]["query_template"]
    return [(f["field"], f["operator"], f["value"]) for f in template["filters"] if f["field"] != "date_id"]


@pytest.mark.parametrize("question,expected", [
    ("上周星遥的销量", None),
    ("星遥上个月销售额多少", None),
    ("看下星遥和美国上周的订单量", None),
    ("上周品牌为星遥的销量", [("brand_name", "=", "星遥")]),
    ("上周渠道是星遥的销量", [("channel_name", "=", "星遥")]),
    # a field word at the value names its field
    ("星遥店铺上周的销量", [("channel_name", "=", "星遥")]),
    ("星遥这家店上个月的销售额", [("channel_name", "=", "星遥")]),
    ("上周星遥品牌的销量", [("brand_name", "=", "星遥")]),
    ("星遥这个牌子上个月卖了多少", [("brand_name", "=", "星遥")]),
    ("上周 星遥 brand 的销量", [("brand_name", "=", "星遥")]),
    ("牌子星遥上周的销量", [("brand_name", "=", "星遥")]),
])
def test_a_value_of_two_fields(plan, question, expected):
    contract = plan(question)
    if expected is None:
        assert contract["status"] == "clarify_required", value_filters(contract)
        assert "星遥" in "; ".join(jc._messages(contract))
    else:
        assert contract["status"] == "planned", jc._messages(contract)
        assert value_filters(contract) == expected
