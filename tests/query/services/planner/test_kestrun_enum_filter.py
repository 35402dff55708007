"""Enum-backed resolution of component filters: polarity, the hyphen-split
check, and whole resolution runs against a scripted enumeration callback."""
import json

import pytest

from fixtures import kestrun_peers
from harbex.auth import exceptions as auth_exceptions
from harbex.query.services.planner import kestrun as k

SPECS = {s["field_name"]: s for s in k._ENUM_COMPONENT_SPECS}


@pytest.fixture(autouse=True)
def peers(monkeypatch):
    kestrun_peers.install(monkeypatch)


@pytest.mark.parametrize("query,values,expected", [
    ("看销量", [], "include"),
    ("看销量", ["  "], "include"),
    ("看英国", ["美国"], "include"),
    ("看美国", ["美国"], "include"),
    ("排除美国的销量", ["美国"], "exclude"),
    ("不用排除美国", ["美国"], "none"),
    ("包括美国在内的销量", ["美国"], "none"),
    ("不包括美国在内", ["美国"], "exclude"),
    ("排除美国，看英国", ["美国", "英国"], "conflict"),
    ("排除美国，看英国", ["英国"], "include"),
    ("排除美国，看英国", ["美国"], "exclude"),
    ("美国的销量，排除美国", ["美国"], "conflict"),
    ("不用排除美国，排除美国", ["美国"], "exclude"),
    ("不用排除美国，美国也看", ["美国"], "include"),
    ("排除美国但看英国", ["英国"], "include"),
    ("除了美国之外都看", ["美国"], "exclude"),
    ("美国除外", ["美国"], "exclude"),
    ("排除ＵＳ", ["us"], "exclude"),
    ("看a.b和axb", ["a.b"], "include"),
    ("排除aaa", ["aa"], "exclude"),
    ("非美国的销量", ["美国"], "exclude"),
    ("非美国，看英国", ["英国"], "include"),
    ("非常好的美国", ["美国"], "include"),
    ("是非美国", ["美国"], "include"),
])
def test_component_filter_polarity(query, values, expected):
    assert k._component_filter_polarity(query, values) == expected


def hyphen_contract(entries, status="planned"):
    return {"status": status, "model_view": {}, "execution_ref": {"resolved_component_filters": entries,
                                                                   "query_template": {}}}


def locked(label, value):
    return {"label_zh": label, "requested_value": value}


@pytest.mark.parametrize("query,joined", [
    ("看九部-北区的销量", "九部-北区"), ("看九部－北区", "九部-北区"), ("看九部—北区", "九部—北区"),
    ("看九部–北区", "九部–北区"), ("北区在前，九部-北区", "九部-北区"),
    ("看九部 - 北区", None), ("看九部--北区", None), ("看九部/北区", None), ("看九部北区", None), ("看九部，北区", None),
])
def test_clarify_hyphen_split_filters(query, joined):
    contract = hyphen_contract([locked("大组", "北区"), locked("部门", "九部")])
    assert k._clarify_hyphen_split_filters(contract, query) is contract
    if joined is None:
        assert contract["status"] == "planned" and contract["model_view"] == {}
        return
    view = contract["model_view"]
    assert contract["status"] == "clarify_required" and view["next_action"] == "ask_user_for_component_filter_value"
    assert view["clarification_reason_codes"] == ["component_filter_value_unmatched"]
    assert "component_candidates_zh" not in view and "query_template" not in contract["execution_ref"]
    assert view["clarification_messages_zh"] == [
        f"“{joined}”看起来是一个完整的筛选值，但当前账号的授权枚举里没有校验到它，只能把它拆成部门“九部”与大组“北区”两个条件"
        "——这会把查询范围放大到与原意不符。请确认要查的准确取值，或稍后重试（组件枚举服务可能暂时不可用）。"]


def test_hyphen_check_needs_two_texts_and_leaves_blocks_alone():
    for entries in [[], [locked("部门", "九部")], [locked("部门", "九部"), locked("大组", 3)],
                    [locked("部门", "九部"), locked("大组", "  ")]]:
        contract = hyphen_contract(entries)
        k._clarify_hyphen_split_filters(contract, "九部-3")
        assert contract["status"] == "planned"
    assert k._clarify_hyphen_split_filters({"status": "planned"}, "q") == {"status": "planned"}
    # A block made earlier (a login to renew) stays the answer.
    blocked = hyphen_contract([locked("部门", "九部"), locked("大组", "北区")], status="blocked")
    blocked["model_view"] = {"component_filter_state": "auth_required", "next_action": "reauthenticate"}
    k._clarify_hyphen_split_filters(blocked, "九部-北区")
    assert blocked["status"] == "blocked" and blocked["model_view"]["next_action"] == "reauthenticate"


# ---- whole runs -------------------------------------------------------------

SECRET = "token=sk-live-0042 Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln"
TABLES = {"dept_name": "t_dept", "channel_name": "t_ch", "country_name": "t_country", "brand_name": "t_brand",
          "team_name": "t_team", "large_team_name": "t_large", "category": "t_cat", "sell_sku": 101, "ed_sku": 102,
          "model": 103, "pmc_code": 104, "spu": 105}
VALUES = {
    "dept_name": ["九部", "项目九部", "22部"],
    "channel_name": ["Amazon-US", "Walmart-CA", "ANKER旗舰店"],
    "country_name": ["美国", "英国"],
    "brand_name": ["ANKER", "Soundcore"],
    "team_name": ["北区-五组"],
    "large_team_name": ["北区"],
    "category": ["家具", "家具-椅子", "玩具"],
    "sell_sku": ["AB-12-CD"], "ed_sku": ["ED123456"], "model": ["XY-200"], "pmc_code": ["12.3456"], "spu": ["SP-01"],
}


class Enum:
    def __init__(self, **overrides):
        self.values = dict(VALUES, **overrides)
        self.calls = []

    def __call__(self, table_id, field_name, *, limit):
        self.calls.append((table_id, field_name, limit))
        v = self.values[field_name]
        if isinstance(v, BaseException):
            raise v
        return v


def model_contract():
    return {"contract": "kestrun_model_contract_v2", "status": "planned", "model_view": {}, "answer_contract": {},
            "execution_ref": {"dataset_alias": "sales", "query_template": {"filters": []},
                              "query_template_fill_rules_zh": [],
                              "filter_components": [{"field_name": f, "label_zh": SPECS[f]["label_zh"],
                                                     "component_table_id": t} for f, t in TABLES.items()]}}


def run(query, enum_fn=None, fields=None, auto_enum=True, contract=None, consumed=None):
    contract = contract or model_contract()
    enum_fn = enum_fn or Enum()
    cache, consumed = {}, set() if consumed is None else consumed
    specs = [s for s in k._ENUM_COMPONENT_SPECS if fields is None or s["field_name"] in fields]
    for labeled_only in (True, False):
        for spec in specs:
            if contract["status"] != "planned":
                return contract
            contract = k._resolve_enum_component_filter(contract, query, spec, enum_fn, auto_enum=auto_enum,
                                                        adapter=None, enum_cache=cache, labeled_only=labeled_only,
                                                        consumed=consumed)
    return contract


def filters(contract):
    return [(f["field"], f["operator"], f["value"]) for f in contract["execution_ref"]["query_template"]["filters"]]


LOCKS = [
    ("看9部的销售额", ["dept_name"], [("dept_name", "=", "九部")]),
    ("部门是九部的销售额", ["dept_name"], [("dept_name", "=", "九部")]),
    ("项目九部的销量", ["dept_name"], [("dept_name", "=", "项目九部")]),
    ("二十二部的销量", ["dept_name"], [("dept_name", "=", "22部")]),
    ("九部和22部的销量", ["dept_name"], [("dept_name", "in", ["22部", "九部"])]),
    ("排除九部的销量", ["dept_name"], [("dept_name", "!=", "九部")]),
    ("渠道是Amazon-US和Walmart-CA的销量", None, [("channel_name", "in", ["Amazon-US", "Walmart-CA"])]),
    ("品牌是ANKER的销量", None, [("brand_name", "=", "ANKER")]),
    ("ANKER旗舰店的销量", ["channel_name", "brand_name"], [("channel_name", "=", "ANKER旗舰店")]),
    ("美国和英国的销量", ["country_name"], [("country_name", "in", ["美国", "英国"])]),
    ("排除美国，看英国", ["country_name"], [("country_name", "=", "英国"), ("country_name", "!=", "美国")]),
    ("销售小组是北区-五组的销量", ["team_name", "large_team_name"], [("team_name", "=", "北区-五组")]),
    ("排除家具的销售额", ["category"], [("category", "!=", "家具")]),
    ("家具品类的销售额", ["category"], [("category", "=", "家具")]),
    ("家具品类和玩具品类的销售额", ["category"], [("category", "in", ["家具", "玩具"])]),
    ("家具-椅子品类的销售额", ["category"], [("category", "=", "家具-椅子")]),
    ("渠道SKU是AB-12-CD", None, [("sell_sku", "=", "AB-12-CD")]),
    ("看AB-12-CD", ["sell_sku", "model"], [("sell_sku", "=", "AB-12-CD")]),
    ("看ED123456", ["ed_sku"], [("ed_sku", "=", "ED123456")]),
    ("型号XY-200的销量", ["model"], [("model", "=", "XY-200")]),
    ("看12.3456", ["pmc_code"], [("pmc_code", "=", "12.3456")]),
    ("看SP-01", ["spu"], [("spu", "=", "SP-01")]),
    ("看B0ABCDEFGH的销量", None, []),
]


@pytest.mark.parametrize("query,fields,expected", LOCKS)
def test_runs_that_lock(query, fields, expected):
    contract = run(query, fields=fields)
    assert contract["status"] == "planned", contract["model_view"]
    assert filters(contract) == expected


QUESTIONS = [
    ("部门是十部的销量", ["dept_name"], "component_filter_value_unmatched"),
    ("渠道是Foo-X、eBay-DE的销量", ["channel_name"], "component_filter_unauthorized"),
    ("日本的销量", ["country_name"], "component_filter_unauthorized"),
    ("美国的销量，排除美国", ["country_name"], "component_filter_polarity_conflict"),
    ("品类是家具类", ["category"], "component_filter_value_unmatched"),
]


@pytest.mark.parametrize("query,fields,reason", QUESTIONS)
def test_runs_that_ask_or_disclose(query, fields, reason):
    contract = run(query, fields=fields)
    view = contract["model_view"]
    assert contract["status"] == "clarify_required" and view["clarification_reason_codes"] == [reason]
    assert "query_template" not in contract["execution_ref"]


def test_a_bare_code_of_two_fields_asks_which_field():
    contract = run("看AB-12-CD", enum_fn=Enum(model=["AB-12-CD"]), fields=["sell_sku", "model"])
    view = contract["model_view"]
    assert view["clarification_reason_codes"] == ["component_filter_field_ambiguous"]
    assert view["clarification_messages_zh"] == [
        "“AB-12-CD”同时是“渠道SKU”、“产品型号”的授权值，无法确定你要按哪个字段筛选；请指明字段，例如「渠道SKU是AB-12-CD」。"]
    contract = run("渠道SKU是AB-12-CD", enum_fn=Enum(model=["AB-12-CD"]), fields=["sell_sku", "model"])
    assert filters(contract) == [("sell_sku", "=", "AB-12-CD")]


@pytest.mark.parametrize("query,values,fields", [
    ("看ANKER的销量", {"channel_name": ["Amazon-US", "ANKER"]}, ["channel_name", "brand_name"]),
    ("看美国的销量", {"team_name": ["美国"]}, ["country_name", "team_name"]),
    ("看ED123456", {"sell_sku": ["ED123456"]}, ["sell_sku", "ed_sku"]),
])
def test_a_value_two_fields_share_asks_which_field(query, values, fields):
    """An enumeration that returns the value in both fields: asked back, never planned on one of them."""
    contract = run(query, enum_fn=Enum(**values), fields=fields)
    assert contract["status"] == "clarify_required", filters(contract)
    assert contract["model_view"]["clarification_reason_codes"] == ["component_filter_field_ambiguous"]


@pytest.mark.parametrize("query,expected", [
    ("美国站的销量", [("country_name", "=", "美国")]),
    ("美国这个小组的销量", [("team_name", "=", "美国")]),
    ("小组美国的销量", [("team_name", "=", "美国")]),
    ("美国和英国的销量", [("country_name", "in", ["美国", "英国"])]),
])
def test_a_shared_value_with_its_field_word_is_planned(query, expected):
    contract = run(query, enum_fn=Enum(team_name=["美国"]), fields=["country_name", "team_name"])
    assert contract["status"] == "planned", contract["model_view"]
    assert filters(contract) == expected


def test_unauthorised_sibling_and_list_disclosures():
    contract = run("北区-三组和北区-五组的销量", fields=["team_name"])
    assert filters(contract) == [("team_name", "=", "北区-五组")]
    assert contract["execution_ref"]["_unmatched_component_siblings"] == ["北区-三组"]
    assert contract["model_view"]["component_filter_disclosures_zh"][-1] == (
        "销售小组并列列举中“北区-三组”不在当前账号授权范围内，本次未纳入；仅按授权交集查询。")
    contract = run("渠道是Amazon-US、eBay-DE的销量", fields=["channel_name"])
    assert filters(contract) == [("channel_name", "=", "Amazon-US")]
    assert contract["model_view"]["component_filter_disclosures_zh"][0] == (
        "渠道多值列表中“eBay-DE”不在当前账号授权范围内，本次未纳入；仅按授权交集“Amazon-US”查询。")


def test_not_exclude_wording_cancels_the_filter():
    consumed = set()
    contract = run("不用排除美国", fields=["country_name"], consumed=consumed)
    assert contract["status"] == "planned" and filters(contract) == []
    assert contract["execution_ref"]["cancelled_component_filters"] == [
        {"field_name": "country_name", "label_zh": "国家", "value": "美国"}]
    assert contract["model_view"]["component_filter_disclosures_zh"] == ["识别到不排除国家“美国”的明确表述，本次不应用该国家筛选。"]
    assert "美国" in consumed


def test_enumeration_once_per_field_and_limit():
    enum_fn = Enum()
    run("看9部的销售额，品牌是ANKER", enum_fn=enum_fn)
    assert len(enum_fn.calls) == len(set(enum_fn.calls))
    assert {limit for _, _, limit in enum_fn.calls} == {500}
    assert ("t_dept", "dept_name", 500) in enum_fn.calls


@pytest.mark.parametrize("error,state,next_action", [
    (auth_exceptions.NotAuthenticatedError("login " + SECRET), "auth_required", "reauthenticate"),
    (auth_exceptions.TokenFetchError("fetch " + SECRET), "auth_required", "reauthenticate"),
    (RuntimeError("https://x.example/enum?api_key=k-99 " + SECRET), "enum_failed", "report_component_enum_defect"),
])
def test_failed_enumeration_blocks_without_secrets(error, state, next_action):
    enum_fn = Enum(channel_name=error)
    contract = run("渠道是Amazon-US的销量", enum_fn=enum_fn, fields=["channel_name"])
    view = contract["model_view"]
    assert contract["status"] == "blocked" and view["component_filter_state"] == state
    assert view["next_action"] == next_action and "query_template" not in contract["execution_ref"]
    [message] = view["clarification_messages_zh"]
    assert message.startswith("渠道“Amazon-US”的授权枚举") and type(error).__name__ in message
    text = json.dumps(contract, ensure_ascii=False)
    for secret in ["sk-live-0042", "eyJ", "k-99"]:
        assert secret not in text
    assert enum_fn.calls == [("t_ch", "channel_name", 500)] * 2


def test_department_without_a_value_only_discloses_a_failed_enumeration():
    contract = run("看销量", enum_fn=Enum(dept_name=RuntimeError("boom " + SECRET)), fields=["dept_name"])
    assert contract["status"] == "planned"
    [text] = contract["answer_contract"]["required_disclosures_zh"]
    assert text.startswith("部门筛选组件本次不可用（RuntimeError: boom") and "sk-live" not in text and "eyJ" not in text
    contract = run("看销量", enum_fn=Enum(channel_name=RuntimeError("boom")), fields=["channel_name"])
    assert contract["status"] == "blocked" and contract["model_view"]["component_filter_state"] == "enum_failed"


def test_empty_or_missing_enumeration():
    contract = run("渠道是Amazon-US", enum_fn=Enum(channel_name=None), fields=["channel_name"])
    assert contract["model_view"]["component_filter_state"] == "enum_unavailable"
    assert contract["model_view"]["clarification_messages_zh"] == [
        "当前未能枚举渠道“Amazon-US”的授权原值，已阻止扩大为全范围查询；请原样重试一次。"]
    contract = run("渠道是Amazon-US", enum_fn=Enum(channel_name=42), fields=["channel_name"])
    assert contract["model_view"]["component_filter_state"] == "enum_failed"
    contract = run("渠道是Amazon-US", auto_enum=False, fields=["channel_name"])
    assert contract["model_view"]["component_filter_state"] == "enum_unavailable"
    enum_fn = Enum()
    contract = run("看销量", enum_fn=enum_fn, auto_enum=False)
    assert contract["status"] == "planned" and enum_fn.calls == []


def test_a_failure_found_by_another_field_blocks_the_failing_field():
    # The channel's main segment 店铺A is tested against the other fields
    # first; the country enumeration fails there, and the country field
    # later in the run meets that failure as its own.
    enum_fn = Enum(channel_name=["店铺A-美国"], country_name=RuntimeError("down"))
    contract = run("看店铺A的销量", enum_fn=enum_fn, fields=["channel_name", "country_name"])
    assert contract["status"] == "blocked" and contract["model_view"]["component_filter_state"] == "enum_failed"
    assert [c[1] for c in enum_fn.calls].count("country_name") == 2


def test_a_stated_exclusion_that_cannot_be_applied_is_disclosed():
    contract = run("排除家具类的销售额", enum_fn=Enum(category=RuntimeError("down " + SECRET)), fields=["category"])
    assert contract["status"] == "planned" and filters(contract) == []
    [text] = contract["answer_contract"]["required_disclosures_zh"]
    assert text.startswith("品类筛选组件本次不可用（RuntimeError: down") and "sk-live" not in text
    # A word before the label that may be a modifier asks nothing and says nothing.
    contract = run("高端家具品类的销售额", enum_fn=Enum(category=RuntimeError("down")), fields=["category"])
    assert contract["status"] == "planned" and contract["answer_contract"] == {}


def test_resolver_edges():
    contract = model_contract()
    contract["execution_ref"]["resolved_component_filters"] = [{"field_name": "country_name"}]
    enum_fn = Enum()
    assert run("美国", enum_fn=enum_fn, fields=["country_name"], contract=contract) is contract
    assert enum_fn.calls == []
    bare = {"status": "planned", "execution_ref": "x"}
    assert k._resolve_enum_component_filter(bare, "q", SPECS["dept_name"], None, auto_enum=True, adapter=None,
                                            enum_cache={}) is bare
    for bad in [dict(consumed=[]), dict(enum_cache=[])]:
        kwargs = dict(dict(auto_enum=True, adapter=None, enum_cache={}), **bad)
        with pytest.raises(TypeError):
            k._resolve_enum_component_filter(model_contract(), "q", SPECS["dept_name"], None, **kwargs)
    with pytest.raises(TypeError):
        k._resolve_enum_component_filter(model_contract(), "q", SPECS["dept_name"], None, True, None, {})
