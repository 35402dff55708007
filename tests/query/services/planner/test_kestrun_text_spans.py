"""Query-text ownership by spans: consumed spans, shadowed labels, exclusion
targets, whole values of other fields and unmatched coordinated siblings."""
import pytest

from fixtures import kestrun_peers
from harbex.query.services.planner import kestrun as k

SPECS = {s["field_name"]: s for s in k._ENUM_COMPONENT_SPECS}
NORM = k._normalize_component_value


@pytest.fixture(autouse=True)
def peers(monkeypatch):
    kestrun_peers.install(monkeypatch)


@pytest.mark.parametrize("candidate,query,consumed,expected", [
    ("美国", "看英国销量", {"英国"}, False),
    ("美国", "看美国销量", set(), False),
    ("美国", "看美国销量", {"美国"}, False),
    ("美国", "看美国站销量", {"站销"}, False),
    ("美国", "看美国站销量", {"国站"}, True),
    ("美国", "美国，退款美国金额", {"退款美国金额"}, True),
    ("ＡＢ", "看ab货", {"b货"}, True),
    ("ab", "看ＡＢ货", {"B货"}, False),
    ("美国", "看美国", {"日本"}, False),
])
def test_candidate_overlaps_consumed_span(candidate, query, consumed, expected):
    assert k._candidate_overlaps_consumed_span(candidate, query, consumed) is expected


@pytest.mark.parametrize("spec,query,extra,expected", [
    ({"field_name": "x"}, "销售", (), False),
    ({"field_name": "x", "label_zh": ""}, "销售", (), False),
    (SPECS["team_username"], "看品牌", (), False),
    (SPECS["team_username"], "销售小组是A", (), True),
    (SPECS["team_username"], "销售小组是A，销售是张三", (), False),
    (SPECS["team_username"], "销售小组是A的销售额", ["销售额"], True),
    (SPECS["team_username"], "销售小组和销售额", (), False),
    (SPECS["brand_name"], "品牌品牌", (), False),
    ({"field_name": "x", "label_zh": "aa"}, "aaa", ["aaab"], False),
    ({"field_name": "x", "label_zh": "aa"}, "aaab", ["aaab"], True),
])
def test_component_label_is_shadowed(spec, query, extra, expected):
    assert k._component_label_is_shadowed(spec, query, extra) is expected


def test_shadowing_by_identity_and_type_checks():
    twin = dict(SPECS["team_username"])
    assert not k._component_label_is_shadowed(twin, "销售", ())
    with pytest.raises(TypeError):
        k._component_label_is_shadowed(SPECS["brand_name"], "品牌", [3])
    with pytest.raises(TypeError):
        k._candidate_overlaps_consumed_span(1, "q", ())


class Fields:
    def __init__(self, rows):
        self.rows, self.calls = rows, 0

    def fields_rows(self):
        self.calls += 1
        return self.rows


@pytest.mark.parametrize("query,consumed,execution,rows,expected", [
    ("看销量", set(), {}, [], []),
    ("排除家具的数据", set(), {}, [], ["家具"]),
    ("排除家具和玩具", set(), {}, [], ["家具", "玩具"]),
    ("排除家具，家具除外", set(), {}, [], ["家具"]),
    ("排除椅数据", set(), {}, [], []),
    ("排除小计和TOP10", set(), {}, [], []),
    ("排除这批和7天内", set(), {}, [], []),
    ("排除测试店铺", set(), {}, [], []),
    ("排除九部的数据", {"九部"}, {}, [], []),
    ("排除退款", set(), {"dataset_alias": "s"}, [{"dataset_alias": "s", "verbose_name": "退款金额"}], []),
    ("看不含税销售额", set(), {"dataset_alias": "s"}, [{"dataset_alias": "s", "verbose_name": "不含税销售额"}], []),
    ("排除退款", set(), {"dataset_alias": "s"}, [{"dataset_alias": "t", "verbose_name": "退款"}], ["退款"]),
    ("排除退款", set(), {"metrics": [{"label_zh": "退款金额"}]}, None, []),
    ("排除退款", set(), {"filter_components": [{"label_zh": "退款"}]}, None, []),
    ("上月查看家具除外", set(), {}, [], ["家具"]),
    ("除了家具之外的品类", set(), {}, [], ["家具", "家具之外的品类", "除了家具"]),
    ("除了 家具。", set(), {}, [], ["家具"]),
])
def test_unclaimed_exclusion_targets(query, consumed, execution, rows, expected):
    adapter = None if rows is None else Fields(rows)
    assert k._unclaimed_exclusion_targets(query, consumed, execution, adapter) == expected
    if adapter is not None:
        assert adapter.calls == 1


def test_exclusion_targets_read_the_rows_of_each_call():
    execution = {"dataset_alias": 7}
    rows = [{"dataset_alias": 7, "verbose_name": "退款金额"}]
    assert k._unclaimed_exclusion_targets("排除退款", set(), execution, Fields(rows)) == []
    rows[0]["verbose_name"] = "毛利"
    assert k._unclaimed_exclusion_targets("排除退款", set(), execution, Fields(rows)) == ["退款"]
    # A label that is no str is refused even when the question excludes nothing.
    with pytest.raises(TypeError):
        k._unclaimed_exclusion_targets("看销量", set(), {}, Fields([{"dataset_alias": "", "verbose_name": 3}]))


@pytest.mark.parametrize("targets,values,exact,related", [
    (["家具", "ＴＯＹ"], ["家具", "toy"], ["家具", "ＴＯＹ"], []),
    (["椅子"], ["家具-椅子"], [], ["椅子"]),
    (["家具类"], ["家具"], [], ["家具类"]),
    (["家具类类"], ["家具"], [], []),
    (["家具类类"], ["家具类"], [], ["家具类类"]),
    (["退货"], ["家具", "  "], [], []),
])
def test_exclusion_targets_in_field(targets, values, exact, related):
    assert k._exclusion_targets_in_field(targets, values, NORM) == (exact, related)


def test_currency_literals_and_other_component_values():
    assert k._currency_literals_consumed("按加拿大元和人民币，再看CAD和港币") == {"加拿大元", "人民币", "cad", "港币"}
    assert k._currency_literals_consumed("看销量") == set()

    calls = []
    values = {"t_dept": ["九部"], "t_ch": ["Amazon-US", " 家具旗舰店 "], "t_country": RuntimeError("down")}

    def enum_fn(table_id, field_name, *, limit):
        calls.append(table_id)
        v = values[table_id]
        if isinstance(v, Exception):
            raise v
        return v

    execution = {"filter_components": [
        {"field_name": "dept_name", "component_table_id": "t_dept"},
        {"field_name": "channel_name", "component_table_id": "t_ch"},
        {"field_name": "country_name", "component_table_id": "t_country"},
        {"field_name": "sell_sku", "component_table_id": "t_sku"}]}
    cache = {}
    brand = SPECS["brand_name"]
    assert not k._exact_value_in_other_component(brand, "  ", execution, enum_fn, cache, None, NORM)
    assert calls == []
    assert k._exact_value_in_other_component(brand, "AMAZON-us", execution, enum_fn, cache, None, NORM)
    assert calls == ["t_dept", "t_ch"]
    assert not k._exact_value_in_other_component(SPECS["channel_name"], "Amazon-US", execution, enum_fn, cache, None,
                                                 NORM)
    assert not k._exact_value_in_other_component(brand, "Amazon", execution, enum_fn, cache, None, NORM)
    assert calls == ["t_dept", "t_ch", "t_country", "t_country"]
    # A failed enumeration keeps its errors beside the empty values.
    assert cache[("t_country", "country_name")] == []
    assert cache[("error", "t_country", "country_name")] == ["RuntimeError: down"]
    assert cache[("error", "t_ch", "channel_name")] == []
    assert ("t_sku", "sell_sku") not in cache


@pytest.mark.parametrize("query,matched,values,expected", [
    ("北区-三组和北区-五组的销量", ["北区-五组"], ["北区-五组"], ["北区-三组"]),
    ("上月北区-三组和北区-五组", ["北区-五组"], ["北区-五组"], ["北区-三组"]),
    ("北区-三组、南区-一组和东区-二组", ["北区-三组"], ["北区-三组", "东区-二组"], ["南区-一组"]),
    ("北区-三组、南区-一组和东区-二组", ["北区-三组"], ["北区-三组"], ["南区-一组", "东区-二组"]),
    ("美国和英国", ["美国"], ["美国"], []),
    ("北区-三组和英国", ["北区-三组"], ["北区-三组"], []),
    ("北区-三组和北区-五组", ["北区-三组", "北区-五组"], ["北区-三组", "北区-五组"], []),
    ("北区-三组和南区-一组，北区-三组和南区-一组", ["北区-三组"], ["北区-三组"], ["南区-一组"]),
    ("北区-三组的销售额和南区-一组", ["北区-三组"], ["北区-三组"], []),
    ("北区-三组和南区-一组销售额", ["北区-三组"], ["北区-三组"], ["南区-一组销售额"]),
])
def test_coordinated_unmatched_siblings(query, matched, values, expected):
    assert k._coordinated_unmatched_siblings(query, matched, values, NORM) == expected


def plan(entries, siblings, query_filters):
    return {"model_view": {}, "execution_ref": {
        "_unmatched_component_siblings": siblings, "resolved_component_filters": entries,
        "query_template": {"filters": query_filters}}}


def entry(field, label, requested, resolved):
    return {"field_name": field, "label_zh": label, "requested_value": requested, "resolved_value": resolved}


def test_drop_filters_inside_unmatched_siblings():
    dept = entry("dept_name", "部门", "九部", "九部")
    team = entry("team_name", "销售小组", "八部-A组", "八部-A组")
    rows = [{"field": "dept_name", "operator": "=", "value": "九部"}, {"field": "team_name", "operator": "=",
                                                                       "value": "八部-A组"}, "junk"]
    contract = plan([dept, team], ["九部-B组"], list(rows))
    assert k._drop_filters_inside_unmatched_siblings(contract, "九部-B组和八部-A组的销量") is contract
    execution = contract["execution_ref"]
    assert "_unmatched_component_siblings" not in execution
    assert execution["resolved_component_filters"] == [team]
    assert execution["query_template"]["filters"] == rows[1:]
    assert contract["model_view"]["component_filter_disclosures_zh"] == [
        "“九部”只是未纳入的完整筛选值的一部分，未单独作为部门条件下发。"]

    for query, entries in [("九部-B组和八部-A组，另看九部", [dept, team]),
                           ("九部-B组和八部-A组", [entry("dept_name", "部门", "九部、八部", ["九部", "八部"]), team])]:
        contract = plan(entries, ["九部-B组"], list(rows))
        k._drop_filters_inside_unmatched_siblings(contract, query)
        assert contract["execution_ref"]["resolved_component_filters"] == entries
        assert "_unmatched_component_siblings" not in contract["execution_ref"]
        assert contract["model_view"] == {}

    contract = plan([dept], ["十部-C组"], list(rows))
    k._drop_filters_inside_unmatched_siblings(contract, "九部")
    assert contract["execution_ref"]["resolved_component_filters"] == [dept]
    assert k._drop_filters_inside_unmatched_siblings({}, "q") == {}
