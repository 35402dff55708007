"""Currency intent: keyword spans, requested and unsupported currencies, and
the currency words reserved from component filters."""
import pytest

from harbex.query.services.planner import kestrun as k

SUPPORTED = k._CURRENCY_INTENT_PATTERNS


@pytest.mark.parametrize("query,spans", [
    ("", []),
    ("用USD和人民币分别看", [(1, 4, "USD", "usd"), (5, 8, "CNY", "人民币")]),
    ("美元……美金……usd", [(0, 2, "USD", "美元"), (4, 6, "USD", "美金"), (8, 11, "USD", "usd")]),
    ("canadian dollar", [(0, 15, "CAD", "canadian dollar")]),
    ("us dollar", [(0, 9, "USD", "us dollar")]),
    ("euro", [(0, 4, "EUR", "euro")]),
    ("eurozone", []),
    ("ＵＳＤ", []),
    ("usdt", []),
    ("100usd usd100 usd_", [(3, 6, "USD", "usd"), (7, 10, "USD", "usd"), (14, 17, "USD", "usd")]),
    ("加拿大元", [(0, 4, "CAD", "加拿大元")]),
])
def test_keyword_spans_over_the_supported_table(query, spans):
    assert k._currency_keyword_spans(query, SUPPORTED) == spans


def test_keyword_spans_over_the_unsupported_table_and_a_given_table():
    assert k._currency_keyword_spans("新台币", k._UNSUPPORTED_CURRENCY_PATTERNS) == [(0, 3, "TWD", "新台币")]
    # At one start and length the earlier row wins; a later overlapping hit is dropped.
    table = [("A", ("甲乙",)), ("B", ("甲乙", "甲乙丙")), ("C", ("乙丙丁",))]
    assert k._currency_keyword_spans("x甲乙丙丁", table) == [(1, 4, "B", "甲乙丙")]
    assert k._currency_keyword_spans("ab", [("A", ["ab"]), ("B", ["ab"])]) == [(0, 2, "A", "ab")]


@pytest.mark.parametrize("query,codes", [
    ("", []),
    ("按加拿大元和人民币分别看", ["CAD", "CNY"]),
    ("人民币和美元", ["CNY", "USD"]),
    ("CAD", ["CAD"]), ("Cad", ["CAD"]),
    ("只看加元", ["CAD"]),
    ("双币种展示加元", ["CNY", "CAD"]),
    ("同时显示加元", ["CNY", "CAD"]),
    ("加元对照显示", ["CNY", "CAD"]),
    ("双币种，加元", ["CNY", "CAD"]),
    ("同时显示美元", ["USD"]),
    ("加元和美元同时显示", ["CAD", "USD"]),
    ("人民币同时显示加元", ["CNY", "CAD"]),
    ("同时" + "看" * 13 + "加元", ["CAD"]),
    ("同时\n加元", ["CAD"]),
    ("euro", ["EUR"]), ("europe", ["EUR"]), ("eurozone", ["EUR"]),
    ("usdt dollars", ["USD"]), ("hkdollar", ["USD"]),
    ("canadian dollar", ["CAD"]),
    ("美元……美金……usd", ["USD"]),
    ("用港币查", []),
    ("ＵＳＤ", []),
])
def test_requested_currencies(query, codes):
    assert k._detect_global_currencies(query) == codes
    assert k._detect_global_currency(query) == (codes[0] if codes else None)


@pytest.mark.parametrize("query,codes", [
    ("", []),
    ("用港币查", ["HKD"]), ("港币和港元", ["HKD"]),
    ("HKD", ["HKD"]), ("Hkd", ["HKD"]), ("hkdollar", []),
    ("新台币", ["TWD"]),
    ("印度卢比和卢布", ["INR", "RUB"]), ("卢布和印度卢比", ["RUB", "INR"]),
    ("美元和港币", ["HKD"]), ("用美元和港币对比", ["HKD"]),
    ("try again", ["TRY"]), ("php page", ["PHP"]), ("trying", []),
    ("沙特里亚尔", ["SAR"]), ("土耳其里拉和里亚尔", ["TRY", "SAR"]),
    ("人民币", []),
])
def test_unsupported_currencies(query, codes):
    assert k._detect_unsupported_currencies(query) == codes


@pytest.mark.parametrize("query,consumed", [
    ("按人民币和加拿大元分别看", {"人民币", "加拿大元"}),
    ("加元和港币，再看加元", {"加元", "港币"}),
    ("用CAD和HKD", {"cad", "hkd"}),
    ("看美国的销量", set()),
])
def test_currency_literals_consumed(query, consumed):
    assert k._currency_literals_consumed(query) == consumed


@pytest.mark.parametrize("call", [
    lambda: k._currency_keyword_spans(None, SUPPORTED),
    lambda: k._currency_keyword_spans(b"usd", SUPPORTED),
    lambda: k._currency_keyword_spans("usd", tuple(SUPPORTED)),
    lambda: k._detect_global_currencies(None),
    lambda: k._detect_global_currency(1),
    lambda: k._detect_unsupported_currencies(None),
    lambda: k._currency_literals_consumed(["usd"]),
])
def test_arguments_of_the_wrong_type(call):
    with pytest.raises(TypeError):
        call()


def test_a_malformed_row_fails():
    with pytest.raises(ValueError):
        k._currency_keyword_spans("usd", [("USD",)])


def planned(template=None, **top):
    contract = {"contract": "kestrun_model_contract_v2", "query_mode": "dataset_query", "status": "planned",
                "model_view": {}, "execution_ref": {"dataset_alias": "ds", "query_template": template}}
    contract.update(top)
    return contract


TEMPLATE = {"tableId": 1, "dimensions": [], "metrics": [{"field": "gmv"}],
            "filters": [{"field": "country", "operator": "=", "value": "美国"}], "globalCurrency": "USD"}


def test_one_template_per_requested_currency():
    import copy
    contract = planned(copy.deepcopy(TEMPLATE))
    out = k._attach_multi_currency_templates(contract, "用人民币和美元分别看")
    assert out is contract
    ref = contract["execution_ref"]
    assert list(ref) == ["dataset_alias", "query_template", "requested_global_currencies", "query_templates",
                         "currency_execution_contract_zh"]
    assert ref["requested_global_currencies"] == ["CNY", "USD"]
    assert [t["globalCurrency"] for t in ref["query_templates"]] == ["CNY", "USD"]
    assert all({**t, "globalCurrency": "USD"} == TEMPLATE for t in ref["query_templates"])
    assert ref["query_template"] == ref["query_templates"][0]
    assert ref["currency_execution_contract_zh"] == (
        "每个 query_templates 项必须分别调用取数服务；禁止用任一结果配合外部汇率或本地换算生成其他币种。"
        "各次查询除 globalCurrency 外的表、字段、时间和筛选必须完全一致。")
    # Every template is its own copy.
    ref["query_templates"][1]["filters"][0]["value"] = "英国"
    assert ref["query_templates"][0]["filters"][0]["value"] == "美国"
    assert ref["query_template"]["filters"][0]["value"] == "美国"
    assert ref["query_template"] is not ref["query_templates"][0]


def test_templates_copy_as_deepcopy_does():
    import copy

    class Tag:
        def __init__(self, name):
            self.name = name

    shared = ["2026-06-01", "2026-06-07"]
    for extra in (("x", 1.5, None, b"y"), Tag("own")):
        template = {**copy.deepcopy(TEMPLATE), "window": shared, "again": shared, "extra": extra}
        ref = k._attach_multi_currency_templates(planned(template), "用人民币和美元分别看")["execution_ref"]
        for t in ref["query_templates"] + [ref["query_template"]]:
            # Parts shared in the template stay shared within each copy, and
            # only there.
            assert t["window"] is t["again"] and t["window"] == shared and t["window"] is not shared
            assert type(t["extra"]) is type(extra)
        assert ref["query_templates"][0]["window"] is not ref["query_templates"][1]["window"]
        tags = [t["extra"] for t in ref["query_templates"]]
        if isinstance(extra, Tag):
            assert tags[0] is not tags[1] and tags[0] is not extra and tags[0].name == "own"


def test_dual_display_writes_cny_first():
    contract = planned(dict(TEMPLATE))
    k._attach_multi_currency_templates(contract, "同时显示加元")
    assert contract["execution_ref"]["requested_global_currencies"] == ["CNY", "CAD"]


@pytest.mark.parametrize("contract,query", [
    (planned(dict(TEMPLATE)), "用美元看"),
    (planned(dict(TEMPLATE)), "看销量"),
    (planned(dict(TEMPLATE), status="clarify_required"), "人民币和美元"),
    (planned(dict(TEMPLATE), status="blocked"), "人民币和美元"),
    (planned(dict(TEMPLATE), query_mode="chart_query"), "人民币和美元"),
    ({"status": "planned", "execution_ref": {"query_template": dict(TEMPLATE)}}, "人民币和美元"),
    (planned(None), "人民币和美元"),
    ({"status": "planned", "query_mode": "dataset_query"}, "人民币和美元"),
    ({"status": "planned", "query_mode": "dataset_query", "execution_ref": "x"}, "人民币和美元"),
])
def test_contracts_left_unchanged(contract, query):
    import copy
    before = copy.deepcopy(contract)
    assert k._attach_multi_currency_templates(contract, query) is contract
    assert contract == before


def test_multi_currency_argument_errors():
    for args in [(None, "q"), ({}, None), ({}, b"q")]:
        with pytest.raises(TypeError):
            k._attach_multi_currency_templates(*args)
