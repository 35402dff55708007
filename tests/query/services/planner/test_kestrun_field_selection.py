"""Field selection: longest-label swallowing, the user's requested fields in
order of mention, the model-visible fields, and the masking of dimension
labels written as a filter's left side."""
import copy

import pytest

from harbex.query.services.planner import kestrun as k


def f(label, source="query", name=None, **extra):
    rec = {"field_name": name or "f_" + str(label), "verbose_name": label, "selection_source": source}
    rec.update(extra)
    return rec


def labels_of(fields):
    return [x["verbose_name"] for x in fields]


PROFIT, GROSS = f("利润"), f("毛利润")


@pytest.mark.parametrize("fields,query,kept", [
    ([], "毛利润", []),
    ([PROFIT, GROSS], "毛利润", ["毛利润"]),
    ([PROFIT, GROSS], "毛利润和利润", ["利润", "毛利润"]),
    ([PROFIT, GROSS], "", ["毛利润"]),
    ([PROFIT, GROSS], "利润", ["利润", "毛利润"]),
    ([PROFIT, GROSS], "成本", ["毛利润"]),
    ([f("利润", "explicit"), GROSS], "毛利润", ["利润", "毛利润"]),
    ([f("毛利润", "explicit"), PROFIT], "毛利润", ["毛利润"]),
    ([f("ＧＭＶ"), f("gmv")], "gmv", ["ＧＭＶ"]),
    ([f("a", "explicit", "x"), f("b", "explicit", "x")], "", ["a"]),
    ([f("a", "explicit", "x"), f("a", "explicit", "y")], "", ["a", "a"]),
    ([f(None, "explicit"), f("  "), {"field_name": "z"}], "", []),
    # 广告 sits once in 广告组 and once in 广告费: neither longer label covers both.
    ([f("广告"), f("广告组"), f("广告费")], "各广告组的广告费", ["广告", "广告组", "广告费"]),
])
def test_longest_unique_labels(fields, query, kept):
    out = k._longest_unique_labels(fields, query)
    assert labels_of(out) == kept
    assert all(any(o is i for i in fields) for o in out)


def test_longest_unique_labels_needs_a_text_query():
    with pytest.raises(TypeError):
        k._longest_unique_labels([PROFIT], None)
    assert labels_of(k._longest_unique_labels([PROFIT, GROSS])) == ["毛利润"]


def guidance(dimensions=(), metrics=()):
    return {"field_guidance": {"dimensions": list(dimensions), "metrics": list(metrics)}}


@pytest.mark.parametrize("kind,entries,query,expected", [
    ("metrics", [f("利润"), f("销售额"), f("库存", "explicit")], "看销售额和利润", ["销售额", "利润", "库存"]),
    ("metrics", [f("退款", "fallback")], "看销量", []),
    ("metrics", [f("退款", "semantic_alias"), f("退货", "explicit")], "看销量", ["退款", "退货"]),
    ("dimensions", [f("国家")], "不要按国家分组，看销量", []),
    ("dimensions", [f("国家", "explicit")], "不要按国家分组，看销量", ["国家"]),
    ("dimensions", [f("国家")], "不要按渠道分组，按国家看", ["国家"]),
    ("metrics", [f("毛利"), f("毛利率")], "毛利率最高的店铺", ["毛利", "毛利率"]),
    ("metrics", [f("毛利率"), f("毛利")], "毛利率最高的店铺", ["毛利率", "毛利"]),
    ("dimensions", [f("销售", "explicit", "team_username")], "看销售额", []),
    ("dimensions", [f("销售人员", "explicit")], "看销售额", []),
    ("dimensions", [f("销售")], "按销售看销量", ["销售"]),
    ("metrics", [f("销售")], "看销售", ["销售"]),
    ("metrics", [f(None), f(None, "explicit", "x"), f("销量")], "看销量", ["销量", None]),
    ("metrics", ["text", 3, f("销量"), f("销售额")], "销售额销量", ["销售额", "销量"]),
])
def test_requested_fields(kind, entries, query, expected):
    g = guidance(entries, entries) if kind == "metrics" else guidance(entries)
    assert labels_of(k._requested_fields(g, kind, query)) == expected


def test_requested_fields_ties_and_empty_guidance():
    # Equal positions keep guidance order; a skipped non-record still uses up its index.
    a, b = f("销量", "explicit", "a", verbose_name="无"), f("销量", "query", "b")
    assert k._requested_fields(guidance(metrics=[b, "x", a]), "metrics", "销量") == [b, a]
    for g in [{}, {"field_guidance": None}, {"field_guidance": {}}]:
        assert k._requested_fields(g, "dimensions", "国家") == []
    for args in [(None, "metrics", "q"), ({}, None, "q"), ({}, "metrics", b"q")]:
        with pytest.raises(TypeError):
            k._requested_fields(*args)
    with pytest.raises(AttributeError):
        k._requested_fields({"field_guidance": ["x"]}, "metrics", "q")


def authorized(dimensions=(), metrics=()):
    return {"dimensions": list(dimensions), "metrics": list(metrics)}


def sources(fields):
    return [(x["verbose_name"], x["selection_source"]) for x in fields]


def test_recommendations_when_nothing_is_named():
    dims = [f("d%d" % i) for i in range(5)]
    g = guidance(dims, [f("m1"), "skip", f("m2"), f("m3")])
    named_d, named_m, rec_d, rec_m = k._selected_fields(g, "随便看看", authorized())
    assert (named_d, named_m) == ([], [])
    assert sources(rec_d) == [("d0", "recommended"), ("d1", "recommended"), ("d2", "recommended")]
    assert sources(rec_m) == [("m1", "recommended"), ("m2", "recommended")]
    assert dims[0]["selection_source"] == "query"


def test_an_explicit_metric_without_a_label_leaves_everything_empty():
    g = guidance(metrics=[{"field_name": "m", "selection_source": "explicit"}])
    assert k._selected_fields(g, "看看", authorized()) == ([], [], [], [])


@pytest.mark.parametrize("g,query,auth,dims,metrics", [
    # A dimension the guidance left out is recovered from the authorised labels.
    (guidance(metrics=[f("销售额")]), "按店铺看销售额", authorized([f("店铺", "fallback")]),
     [("店铺", "authorized_query_label")], [("销售额", "query")]),
    (guidance(metrics=[f("销售额")]), "看销售额，不要按店铺分", authorized([f("店铺")]), [], [("销售额", "query")]),
    (guidance([f("国家")], [f("销售额")]), "按国家和店铺看销售额", authorized([f("店铺")]), [("国家", "query")],
     [("销售额", "query")]),
    (guidance([f("广告费")], [f("广告费")]), "各渠道的广告费", authorized(), [], [("广告费", "query")]),
    (guidance([f("广告费", "explicit")], [f("广告费")]), "各渠道的广告费", authorized(),
     [("广告费", "explicit")], [("广告费", "query")]),
    (guidance([f("销售", name="team_username")], [f("销售额")]), "按销售看销售额", authorized(),
     [("销售", "query")], [("销售额", "query")]),
    (guidance([f("广告组"), f("广告")], [f("广告费")]), "各广告组的广告费", authorized(), [("广告组", "query")],
     [("广告费", "query")]),
    (guidance([f("库存状态")], [f("库存")]), "库存状态", authorized(), [("库存状态", "query")], []),
    (guidance([f("库存状态")], [f("库存", "explicit")]), "库存状态", authorized(), [("库存状态", "query")],
     [("库存", "explicit")]),
    (guidance([f("国家"), f("渠道", "explicit"), f("店铺", "explicit")]), "国家", authorized(),
     [("渠道", "explicit"), ("店铺", "explicit"), ("国家", "query")], []),
])
def test_selected_fields(g, query, auth, dims, metrics):
    named_d, named_m, rec_d, rec_m = k._selected_fields(g, query, auth)
    assert (sources(named_d), sources(named_m), rec_d, rec_m) == (dims, metrics, [], [])


def test_base_name_matches_complete_the_named_fields():
    price = f("客单价（美元）", "fallback", "aov_usd")
    g = guidance(metrics=[f("销量", name="qty")])
    named_d, named_m, _, _ = k._selected_fields(g, "看客单价和销量", authorized(metrics=[price]))
    assert sources(named_m) == [("客单价（美元）", "authorized_query_base_label"), ("销量", "query")]
    # A base-name match whose field is already named is not added twice.
    g = guidance(metrics=[f("客单价（美元）", "semantic_alias", "aov_usd")])
    assert len(k._selected_fields(g, "看客单价", authorized(metrics=[price]))[1]) == 1


def test_selected_fields_argument_errors():
    for args in [(None, "q", {}), ({}, None, {}), ({}, "q", None)]:
        with pytest.raises(TypeError):
            k._selected_fields(*args)
    with pytest.raises(Exception):
        k._selected_fields({}, "q", authorized(["x"]))


# The projection keeps a repeated question's field selection: a catalogue or
# guidance that changed under the same question is worked out afresh.
def projected(dims, metrics, auth_dims, auth_metrics, query="各渠道的件数和金额"):
    plan = {"data_state": "ready", "selection": {}, "next_action": "construct_query",
            "selected_fenwise": {"guidance_status": "ready", "dataset": {"dataset_alias": "ds_a", "table_id": 1},
                                 "field_guidance": {"dimensions": dims, "metrics": metrics}}}
    return k.build_model_contract(copy.deepcopy(plan), query, copy.deepcopy(authorized(auth_dims, auth_metrics)))


CHANNEL, PIECES, AMOUNT = f("渠道", name="c1"), f("件数", name="m1"), f("金额", name="m2")


@pytest.mark.parametrize("dims,metrics,auth_dims,auth_metrics", [
    ([CHANNEL], [PIECES, AMOUNT], [CHANNEL], [PIECES, AMOUNT]),
    ([CHANNEL], [PIECES, f("总额", name="m2")], [CHANNEL], [PIECES, f("总额", name="m2")]),
    ([CHANNEL], [AMOUNT, PIECES], [CHANNEL], [PIECES, AMOUNT]),
    ([CHANNEL], [PIECES, f("金额", "explicit", "m2")], [CHANNEL], [PIECES, AMOUNT]),
    ([CHANNEL], [PIECES], [CHANNEL], [PIECES, f("金额（美元）", name="m3")]),
    ([CHANNEL], [PIECES], [CHANNEL], [PIECES, f("金额（美元）", name="m3"), f("金额（欧元）", name="m4")]),
    ([CHANNEL], [], [CHANNEL], [PIECES, f("金额", name="m9")]),
    ([], [], [f("渠道", name="c2")], [PIECES]),
])
def test_a_kept_selection_answers_only_for_what_it_read(monkeypatch, dims, metrics, auth_dims, auth_metrics):
    original, calls = k._requested_fields, []

    def requested(*args):  # a replaced reader: the selection is worked out, never kept
        calls.append(args)
        return original(*args)

    with monkeypatch.context() as m:
        m.setattr(k, "_requested_fields", requested)
        expected = projected(dims, metrics, auth_dims, auth_metrics)
    assert calls
    for _ in range(3):  # met once, kept, then answered from what was kept
        assert projected(dims, metrics, auth_dims, auth_metrics) == expected


# --- filter-side label masking ------------------------------------------

DIMS = authorized([f("渠道"), f("国家")], [f("销售额")])


@pytest.mark.parametrize("query,auth,expected", [
    ("渠道为亚马逊的销售额", DIMS, "  为亚马逊的销售额"),
    ("国家不等于美国", DIMS, "  不等于美国"),
    ("国家:美国", DIMS, "  :美国"),
    ("渠道是哪些", DIMS, "渠道是哪些"),
    ("渠道亚马逊除外", DIMS, "  亚马逊除外"),
    ("渠道以外", DIMS, "渠道以外"),
    ("渠道排除亚马逊", DIMS, "  排除亚马逊"),
    ("按渠道排除亚马逊", DIMS, "按渠道排除亚马逊"),
    ("各渠道排除亚马逊", DIMS, "各渠道排除亚马逊"),
    ("只看渠道亚马逊", DIMS, "只看  亚马逊"),
    ("只看渠道A", DIMS, "只看渠道a"),
    ("渠道排除A", DIMS, "渠道排除a"),
    ("线上渠道排除亚马逊", authorized([f("渠道")], [f("线上渠道")]), "线上渠道排除亚马逊"),
    ("渠道类型为线下", authorized([f("渠道"), f("渠道类型")]), "    为线下"),
    ("SKU=ABC", authorized([f("sku")]), "   =abc"),
    ("", DIMS, ""),
    ("  看销售额  ", DIMS, "看销售额"),
    ("渠道销售额亚马逊除外", authorized([f("渠道")], [f("渠道销售额")]), "  销售额亚马逊除外"),
    ("ｓｋｕ　ｉｎ ab", authorized([f("SKU")]), "sku in ab"),
    ("skı=ab", authorized([f("ski")]), "   =ab"),
    ("筛选 渠道 亚马逊和只看渠道沃尔玛", DIMS, "筛选    亚马逊和只看  沃尔玛"),
])
def test_query_without_component_filter_labels(query, auth, expected):
    out = k._query_without_component_filter_labels(query, auth)
    assert out == expected
    assert len(out) == len(k._normalize(query))


def test_a_kept_masking_follows_the_labels():
    query = "渠道为亚马逊的销售额"
    for _ in range(2):  # the second round meets each question's kept masking
        for auth, expected in [(authorized([f("渠道")]), "  为亚马逊的销售额"), (authorized([f("国家")]), query),
                               (authorized([], [f("渠道")]), query)]:
            assert k._query_without_component_filter_labels(query, auth) == expected


def test_masking_argument_errors():
    for args in [(None, DIMS), ("q", None), (b"q", DIMS)]:
        with pytest.raises(TypeError):
            k._query_without_component_filter_labels(*args)
    assert k._query_without_component_filter_labels("渠道为a", {"dimensions": ["x", f(""), f("渠道")]}) == "  为a"


# The masking as its rules read, with re over whole patterns: the native
# scan (literal label, tails matched after it) must agree with it.
OPERATOR = r"(?:不等于|不为|!=|<>|not\s+in|为|是|等于|=|＝|:|：)"
ASK = "(?:哪些|哪个|哪几个?|哪家|哪款|什么|啥|多少|几个|谁)"
VALUE = r"[\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40}"


def reference_masking(query, auth):
    import re
    q = k._normalize(query)
    usable = lambda kind: [k._normalize(e.get("verbose_name")) for e in auth.get(kind, []) if isinstance(e, dict)]
    labels = sorted({x for x in usable("dimensions") if x}, key=len, reverse=True)
    full = [sp for kind in ("dimensions", "metrics") for x in usable(kind) if x for sp in k._label_spans(x, q)]
    masked = q
    blanks = lambda m: " " * len(m.group(0))
    for label in labels:
        e = re.escape(label)
        masked = re.sub(e + r"(?=\s*" + OPERATOR + r"\s*(?!" + ASK + "))", blanks, masked, flags=re.I)
        masked = re.sub(e + "(?=[^，,。；;！？!?]{1,48}(?:除外|之外|以外))", blanks, masked, flags=re.I)

        def unless_longer(m):
            s, t = m.span()
            return m.group(0) if any(a <= s and t <= b and b - a > t - s for a, b in full) else blanks(m)
        masked = re.sub("(?<!各)(?<!每)(?<!按)(?<!分)" + e + r"(?=\s*(?:中|里|里面|当中)?\s*(?:" +
                        k._COMPONENT_EXCLUSION_VERBS + r")\s*掉?\s*" + VALUE + ")", unless_longer, masked, flags=re.I)
        masked = re.sub(r"(?P<prefix>(?:只看|仅看|筛选|过滤)\s*)" + e + r"(?=\s*" + VALUE + ")",
                        lambda m: m.group("prefix") + " " * len(label), masked, flags=re.I)
    return masked


MASK_QUESTIONS = [
    "渠道为亚马逊，国家 不为 美国的销售额", "渠道渠道为A站", "国家是什么", "国家是 多少", "渠道：亚马逊以外都看",
    "各国家不含美国", "分渠道剔除掉亚马逊自营", "渠道里排除 亚马逊", "只看 渠道 亚马逊", "只看只看渠道亚马逊",
    "过滤渠道类型线上", "渠道类型不等于线下，渠道为amazon", "SKU not in ABC,DEF", "sku:ab-1.2", "ski=ab skı=cd",
    "渠道销售额亚马逊除外", "线上渠道排除亚马逊，渠道排除沃尔玛", "国家，美国除外", "国家美国、英国除外的销量",
    "筛选国家美国和渠道亚马逊", "看国家和渠道的销售额", "渠道为", "渠道" * 30 + "为a",
]
MASK_LABELS = [
    authorized([f("渠道"), f("国家"), f("渠道类型"), f("SKU")], [f("线上渠道"), f("渠道销售额")]),
    authorized([f("国家"), f("国")], [f("国家销售额")]),
    authorized([f("ski"), f("渠道")]),
]


@pytest.mark.parametrize("auth", MASK_LABELS)
def test_masking_agrees_with_the_whole_patterns(auth):
    for q in MASK_QUESTIONS:
        assert k._query_without_component_filter_labels(q, auth) == reference_masking(q, auth), q


@pytest.mark.parametrize("source", [
    r"\s*" + OPERATOR + r"\s*(?!" + ASK + ")",
    "[^，,。；;！？!?]{1,48}(?:除外|之外|以外)",
    r"\s*(?:中|里|里面|当中)?\s*(?:" + k._COMPONENT_EXCLUSION_VERBS + r")\s*掉?\s*" + VALUE,
    r"\s*" + VALUE,
    r"(?:只看|仅看|筛选|过滤)\s*",
    "[（(]",
])
def test_inner_patterns_match_cpython(source):
    import re
    from fixtures.regex_diff import assert_same_as_re
    assert_same_as_re(source, re.I if source != "[（(]" else 0, texts=MASK_QUESTIONS)
