"""The gates after field selection: unbound technical names, unmatched
measures, field suggestions and candidate dataset cards."""
import pytest

from harbex.query.services.planner import kestrun as k


def field(name, label):
    return {"field_name": name, "verbose_name": label}


def labels(dimensions=(), metrics=()):
    return {"dimensions": list(dimensions), "metrics": list(metrics)}


QTY = field("order_qty", "下单数量")


TECHNICAL_CASES = [
    (labels([QTY]), "按order_qty看销量", [], ["order_qty"]),
    (labels([QTY]), "按order_qty看销量", [{"field_name": "ORDER_QTY"}], []),
    (labels([QTY]), "order_qty_total的趋势", [], []),
    (labels([QTY]), "看ORDER_QTY", ["x", {"field_name": ""}], ["order_qty"]),
    (labels([field("sku", "SKU")]), "sku是a", [], []),
    (labels([field("2nd_rate", "二"), field("a-b", "甲"), field("Ad_Cost", "广告")]), "2nd_rate a-b ad_cost", [],
     ["Ad_Cost"]),
    (labels([QTY], [QTY, field("gmv", "成交额")]), "order_qty和gmv", [], ["order_qty", "gmv"]),
    (labels([QTY]), "", [], []),
    ({}, "order_qty", [], []),
    (labels([field("order_qty", "order_qty")]), "按order_qty看销量", [], []),
]


@pytest.mark.parametrize("auth,query,selected,expected", TECHNICAL_CASES)
def test_unresolved_technical_field_mentions(auth, query, selected, expected):
    assert k._unresolved_technical_field_mentions(auth, query, selected) == expected


def test_technical_mention_errors():
    for args in [(None, "q", []), ({}, None, [])]:
        with pytest.raises(TypeError):
            k._unresolved_technical_field_mentions(*args)


MEASURE_CASES = [
    ("各店铺的销售额", labels(metrics=[field("s", "销售额")]), (), (), []),
    ("各店铺的退款率变化", labels(metrics=[field("r", "退款率")]), (), (), []),
    ("各店铺的好评率", labels(), (), (), ["好评率"]),
    ("各平台的退款", labels(metrics=[field("r", "退款金额")]), (), (), ["退款"]),
    ("各平台的退款", labels(metrics=[field("r", "退款金额")]), (), ["退款金额"], []),
    ("各平台的客单价", labels(metrics=[field("a", "客单价（美元）")]), (), (), []),
    ("各平台的ab率", labels(metrics=[field("a", "ab")]), (), (), []),
    ("各平台的xab", labels(metrics=[field("a", "ab")]), (), (), ["xab"]),
    ("各渠道的前10名", labels(), (), (), []),
    ("每个类目的第3", labels(), (), (), []),
    ("各平台的TOP5", labels(), (), (), []),
    ("各平台的月份", labels(), (), (), []),
    ("各平台的数据", labels(), (), (), []),
    ("各平台的销量和退款率", labels(metrics=[field("q", "销量")]), (), (), []),
    ("各平台的量和额", labels(), (), (), []),
    ("各平台的销量各店铺的退款率", labels(metrics=[field("q", "销量")]), (), (), []),
    ("各平台的销量，各店铺的退款率", labels(metrics=[field("q", "销量")]), (), (), ["退款率"]),
    ("各平台的订单的数量", labels(metrics=[field("o", "订单数量")]), (), (), ["订单的数量"]),
    ("各店铺的好评率，每个站点的好评率", labels(), (), (), ["好评率"]),
    ("每一个站点的ＧＭＶ", labels(metrics=[field("g", "gmv")]), (), (), []),
    ("各平台的备注", labels(metrics=[field("n", "(备注)")]), (), (), ["备注"]),
    ("各平台的(备注)", labels(metrics=[field("n", "(备注)")]), (), (), []),
    ("各店铺的好评率", labels(), ["好评率", None], (), []),
    ("各店铺的好评", labels(), (), ["高好评率", "好"], []),
    ("看销售额", labels(), (), (), []),
    ("各平台的退款", labels(metrics=[field("r", "退款")]), (), (), []),
]


@pytest.mark.parametrize("query,auth,known,selected,expected", MEASURE_CASES)
def test_unmatched_measure_terms(query, auth, known, selected, expected):
    assert k._unmatched_measure_terms(query, auth, known, selected) == expected


def test_kept_gate_readings_answer_only_for_their_own_values():
    # Questions come back with other labels, terms or fields: once met, a
    # question's reading is kept, and answers only where every value is the same.
    for _ in range(3):
        for auth, query, selected, expected in TECHNICAL_CASES:
            assert k._unresolved_technical_field_mentions(auth, query, selected) == expected
        for query, auth, known, selected, expected in MEASURE_CASES:
            assert k._unmatched_measure_terms(query, auth, known, selected) == expected


def test_measure_gate_defaults_and_errors():
    assert k._unmatched_measure_terms(query="各店铺的好评率", authorized_labels={}) == ["好评率"]
    for args in [(None, {}), ("q", None)]:
        with pytest.raises(TypeError):
            k._unmatched_measure_terms(*args)


SALES_LABELS = labels([field("a", "销售额"), field("b", "销售数量")], [field("c", "退款额"), field("d", "销售额")])


@pytest.mark.parametrize("unknown,auth,expected", [
    ([], SALES_LABELS, []),
    (["", "  "], SALES_LABELS, []),
    (["销售额"], SALES_LABELS, [{"requested": "销售额", "candidates_zh": ["销售额", "销售数量"]}]),
    (["订单数"], labels(metrics=[field("a", "订单金额"), field("b", "订单量"), field("c", "库存")]),
     [{"requested": "订单数", "candidates_zh": ["订单量", "订单金额"]}]),
    (["广告"], SALES_LABELS, [{"requested": "广告", "candidates_zh": []}]),
    (["销售"], labels(metrics=[field(str(i), "销售" + "甲乙丙丁"[i]) for i in range(4)]),
     [{"requested": "销售", "candidates_zh": ["销售丁", "销售丙", "销售乙"]}]),
    (["额"], labels(metrics=[field("a", "额"), field("b", "金额")]), [{"requested": "额", "candidates_zh": ["额"]}]),
    ([" ＧＭＶ "], labels(metrics=[field("a", "GMV"), field("b", "gmv")]),
     [{"requested": " ＧＭＶ ", "candidates_zh": ["GMV", "gmv"]}]),
    ([7], labels(metrics=[field("a", "7")]), [{"requested": "7", "candidates_zh": ["7"]}]),
    (["哈哈哈"], labels(metrics=[field("a", "哈哈"), field("b", "哈")]), [{"requested": "哈哈哈", "candidates_zh": ["哈哈"]}]),
])
def test_field_suggestions(unknown, auth, expected):
    assert k._field_suggestions(unknown, auth) == expected


def test_field_suggestion_errors():
    with pytest.raises(TypeError):
        k._field_suggestions(["x"], None)


def candidates(*aliases, reasons=None):
    return {"dataset_candidates": [{"dataset_alias": a, "reasons": reasons or ["explicit_alias"]} for a in aliases]}


NAMES = {"a": "店铺日报", "b": "店铺日报", "c": "库存明细", "d": " 店铺日报 ", "e": "ＡＢ", "f": "ab"}


@pytest.mark.parametrize("selection,names,expected", [
    (candidates("a", "b", "c"), NAMES, ["店铺日报（同名第 1/2 个）", "店铺日报（同名第 2/2 个）", "库存明细"]),
    (candidates("a", "b", "d"), NAMES, ["店铺日报（同名第 1/3 个）", "店铺日报（同名第 2/3 个）", " 店铺日报 （同名第 3/3 个）"]),
    (candidates("a", "c", "x", "b"), NAMES, ["店铺日报", "库存明细"]),
    (candidates("e", "f"), NAMES, ["ＡＢ（同名第 1/2 个）", "ab（同名第 2/2 个）"]),
    ({}, NAMES, []),
    ({"dataset_candidates": None}, NAMES, []),
])
def test_candidate_card_names(selection, names, expected):
    assert [c["name_zh"] for c in k._candidate_cards_zh(selection, names, {})] == expected


def test_candidate_card_reasons_and_summaries():
    selection = {"dataset_candidates": [{"dataset_alias": "a", "reasons": ["domain:sales"]}, {"dataset_alias": "c"},
                                        {"dataset_alias": "e", "reasons": ["other"]}]}
    cards = k._candidate_cards_zh(selection, NAMES, {"a": "店铺每日销售", "c": ""})
    assert cards == [{"name_zh": "店铺日报", "reason_zh": "业务域相关", "summary_zh": "店铺每日销售"},
                     {"name_zh": "库存明细", "reason_zh": "语义相关"},
                     {"name_zh": "ＡＢ", "reason_zh": "语义相关"}]
    assert list(cards[0]) == ["name_zh", "reason_zh", "summary_zh"]
    for args in [(None, {}, {}), ({}, None, {}), ({}, {}, None)]:
        with pytest.raises(TypeError):
            k._candidate_cards_zh(*args)
