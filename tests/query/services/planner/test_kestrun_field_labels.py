"""Planner core: field labels in the question: normalisation, occurrence spans and swallowing, negated labels,
the dataset-identity mask, natural base-name binding, alias mappings, bigrams, the field-mention gates, the
sales-person and time-grain tests and the field-name lists."""
import pytest

from harbex.query.services.planner import kestrun


def field(label, name=None, **kw):
    return dict({"field_name": name or label, "verbose_name": label}, **kw)


# --- normalisation, spans, swallowing -----------------------------------------------------------------------

@pytest.mark.parametrize("value, text", [
    (None, ""), (3, ""), (["a"], ""), ("  ＡＢＣ（１）  ", "abc(1)"), ("A  B", "a  b"), ("Straße", "strasse"),
])
def test_normalize(value, text):
    assert kestrun._normalize(value) == text


@pytest.mark.parametrize("label, query, spans", [
    ("销售", "销售额和销售", [(0, 2), (4, 6)]),
    ("aa", "aaa", [(0, 2), (1, 3)]),
    ("", "abc", [(0, 0), (1, 1), (2, 2), (3, 3)]),
    ("x", "", []),
])
def test_label_spans(label, query, spans):
    assert kestrun._label_spans(label, query) == spans


@pytest.mark.parametrize("short, long, query, swallowed", [
    ("销售额", "广告销售额", "广告销售额", True),
    ("销售额", "广告销售额", "广告销售额和销售额", False),
    ("花费", "花费(原币)", "花费(原币)和花费", False),
    ("销售额", "广告销售额", "别的", True),
    ("销售额", "广告销售额", "销售额", False),
    ("销售额", "广告销售额", "", True),
    ("ab", "ab", "xab", True),
])
def test_is_swallowed(short, long, query, swallowed):
    assert kestrun._is_swallowed(short, long, query) is swallowed


@pytest.mark.parametrize("short, longs, query, swallowed", [
    ("销售", ["销售小组", "销售额", "销售"], "各销售小组的销售额", True),
    ("销售", ["销售小组"], "各销售小组的销售额", False),
    ("销售", ["销售小组", "销售额"], "别的", False),
    ("销售", ["销售额"], "", False),
    ("", ["销售额"], "销售额", False),
    ("销售", ["", None, "销售", "广告"], "销售", False),
    # one occurrence reaching from one covering span into another is not covered
    ("bc", ["abx", "xbc", "ab", "cd"], "abcd", False),
])
def test_is_swallowed_by_union(short, longs, query, swallowed):
    assert kestrun._is_swallowed_by_union(short, longs, query) is swallowed


@pytest.mark.parametrize("call", [
    lambda: kestrun._label_spans(1, "a"), lambda: kestrun._is_swallowed("a", None, "a"),
    lambda: kestrun._is_swallowed_by_union("a", 5, "a"), lambda: kestrun._is_swallowed_by_union("a", [], b"a"),
])
def test_swallowing_argument_kinds(call):
    with pytest.raises(TypeError):
        call()


# --- negated labels -----------------------------------------------------------------------------------------

@pytest.mark.parametrize("query, label, negated", [
    ("不加日期筛选", "日期", True),
    ("按日期汇总，不加日期筛选", "日期", False),
    ("周转天数(不含在途)和总周转天数", "周转天数(不含在途)", False),
    ("周转天数(不含在途)和总周转天数", "总周转天数", True),
    ("不要销售", "库存", False),
])
def test_label_is_negated_over_the_plain_spans(query, label, negated):
    spans = kestrun.corlith.negated_spans(query)
    assert kestrun._label_is_negated(query, label, spans) is negated


def test_label_is_negated_edges():
    # overlapping occurrences are taken without overlap: "aa" in "aaaa" at (0,2) and (2,4)
    assert kestrun._label_is_negated("aaaa", "aa", [(0, 2), (2, 4)]) is True
    assert kestrun._label_is_negated("abc", "", [(0, 3)]) is True
    assert kestrun._label_is_negated("abc", "", [(0, 2)]) is False
    assert kestrun._label_is_negated("", "", []) is False
    assert kestrun._label_is_negated("ab", "b", []) is False
    with pytest.raises(TypeError):
        kestrun._label_is_negated("ab", "b", ((0, 1),))
    with pytest.raises(ValueError):
        kestrun._label_is_negated("ab", "b", [(0, 1, 2)])


@pytest.mark.parametrize("query, labels, spans", [
    ("周转天数(不含在途)和总周转天数", ["周转天数(不含在途)"], []),
    ("周转天数(不含在途)和总周转天数", ["周转天数（不含在途）"], []),
    ("周转天数(不含在途)和总周转天数", ["没出现的"], [(5, 16)]),
    ("美国或非美的销售额", ["美国或非美"], []),
    ("周转天数不含在途", ["周转天数"], [(4, 8)]),
    ("不加日期筛选", ["不"], [(0, 6)]),
    ("按日期汇总", ["日期"], []),
    ("不加日期筛选", [None, 3], [(0, 6)]),
])
def test_effective_negated_spans(query, labels, spans):
    assert kestrun._effective_negated_spans(query, labels) == spans


def test_effective_negated_spans_then_the_later_label_is_named():
    q = "周转天数(不含在途)和总周转天数"
    spans = kestrun._effective_negated_spans(q, ["周转天数(不含在途)"])
    assert kestrun._label_is_negated(q, "总周转天数", spans) is False


# --- the dataset's own identity -------------------------------------------------------------------------------

@pytest.mark.parametrize("query, dataset, masked", [
    ("SALES_DAILY 销售日报里各渠道的销售额", {"dataset_alias": "sales_daily", "display_name_zh": "销售日报"},
     " " * 11 + " " + " " * 4 + "里各渠道的销售额"),
    ("销售日报表和销售日报", {"dataset_name": "销售日报表", "display_name_zh": "销售日报"}, " " * 5 + "和" + " " * 4),
    ("  各渠道  ", {}, "各渠道"),
    ("各渠道", {"dataset_alias": "", "description": None, "dataset_name": 7}, "各渠道"),
    ("看订单销售趋势数据集的销量", {"description": "订单销售趋势数据集"}, "看" + " " * 9 + "的销量"),
    ("ＡＢＣ的销量", {"dataset_alias": "abc"}, "   的销量"),
])
def test_query_without_dataset_identity(query, dataset, masked):
    assert kestrun._query_without_dataset_identity(query, dataset) == masked


def test_query_without_dataset_identity_kinds():
    with pytest.raises(TypeError, match="query"):
        kestrun._query_without_dataset_identity(None, {})
    with pytest.raises(TypeError, match="dataset"):
        kestrun._query_without_dataset_identity("q", None)


# --- natural base names, ambiguity, alias mappings ---------------------------------------------------------------

def labels(dims=(), metrics=()):
    return {"dimensions": list(dims), "metrics": list(metrics)}


@pytest.mark.parametrize("afl, query, matched, ambiguous", [
    (labels(metrics=[field("周转天数(不含在途)", "turnover")]), "周转天数", ["turnover"], []),
    (labels(metrics=[field("销售额 (原币)", "orig")]), "销售额", ["orig"], []),
    (labels(metrics=[field("销售额（原币）", "orig")]), "看销售额", ["orig"], []),
    (labels(metrics=[field("销售额", "s"), field("销售额(原币)", "orig")]), "销售额前5", [], []),
    (labels(metrics=[field("周转天数(不含在途)", "t")]), "周转天数(不含在途)", [], []),
    (labels(metrics=[field("周转天数(不含在途)", "t")]), "周转天数(不含在途)和周转天数", ["t"], []),
    (labels(metrics=[field("销售额(原币)", "a"), field("销售额(分摊)", "b")]), "销售额", [], ["销售额"]),
    (labels(dims=[field("渠道(一级)", "c")], metrics=[field("渠道(二级)", "c")]), "各渠道", [], ["渠道"]),
    (labels(metrics=[field("销售额(原币)", "a"), field("销售额(原币)", "a", note="later")]), "销售额", ["a"], []),
    (labels(metrics=[{"verbose_name": "销售额(原币)"}]), "销售额", [], ["销售额"]),
    (labels(metrics=[field("额(原币)", "x"), field("(原币)", "y"), field("销售额", "z")]), "额 销售额 原币", [], []),
    (labels(metrics=[field("日期(下单)", "d")]), "不加日期筛选", [], []),
    (labels(metrics=[field("acos(原币)", "a")]), "tacos", [], []),
    # starts inside the action word 分析 and runs past it: not standalone, so neither bound nor ambiguous
    (labels(metrics=[field("析数(原币)", "x"), field("析数(分摊)", "y")]), "分析数", [], []),
    (labels(metrics=[field("析数(原币)", "x"), field("析数(分摊)", "y")]), "析数", [], ["析数"]),
])
def test_natural_base_field_matches(afl, query, matched, ambiguous):
    matches, amb = kestrun._natural_base_field_matches(afl, query)
    assert list(matches) == ["dimensions", "metrics"]
    assert [r["field_name"] for r in matches["dimensions"] + matches["metrics"]] == matched
    assert amb == ambiguous
    for r in matches["metrics"]:
        assert r["selection_source"] == "authorized_query_base_label"


def test_base_match_is_a_copy_with_its_source_in_place():
    rec = {"field_name": "a", "selection_source": "authorized_query_label", "verbose_name": "销售额(原币)", "k": 1}
    matches, _ = kestrun._natural_base_field_matches(labels(metrics=[rec]), "销售额")
    copy = matches["metrics"][0]
    assert copy is not rec and list(copy) == list(rec) and rec["selection_source"] == "authorized_query_label"
    later = dict(rec, note="x")
    same_kind = kestrun._natural_base_field_matches(labels(metrics=[rec, later]), "销售额")[0]["metrics"]
    assert same_kind[0]["note"] == "x"


def test_base_names_follow_labels_made_afresh_each_time():
    # Labels built at run time and freed again: each reading sees its own
    # label's text, never one remembered for an earlier label.
    for i in range(600):
        label = "".join(["ＢＡＳＥ", str(i), "(原币)"])
        matches, _ = kestrun._natural_base_field_matches(labels(metrics=[field(label, "m")]), f"base{i}和base{i + 1}")
        assert [r["verbose_name"] for r in matches["metrics"]] == [label]
        del label, matches


def test_natural_base_field_matches_kinds():
    with pytest.raises(TypeError, match="authorized_field_labels"):
        kestrun._natural_base_field_matches([], "q")
    with pytest.raises(TypeError, match="query"):
        kestrun._natural_base_field_matches({}, None)


def test_ambiguous_natural_field_labels(monkeypatch):
    seen = []

    def requested(guidance, kind, query):
        seen.append(kind)
        return {"dimensions": [field("渠道", "c1"), field("渠道", "c2"), field("部门", "d", selection_source="explicit"),
                               field("部门", "d2", selection_source="explicit")],
                "metrics": [field("渠道", "c1"), field("销量", "q"), field(" 销量 ", "q"), field("", "x")]}[kind]

    monkeypatch.setattr(kestrun, "_requested_fields", requested, raising=False)
    afl = labels(metrics=[field("销售额(原币)", "a"), field("销售额(分摊)", "b")])
    assert kestrun._ambiguous_natural_field_labels({}, "各渠道销售额", afl) == ["渠道", "销售额"]
    assert seen == ["dimensions", "metrics"]
    with pytest.raises(TypeError, match="guidance"):
        kestrun._ambiguous_natural_field_labels(None, "q", {})


@pytest.mark.parametrize("fields, query, mappings", [
    ([field("销量", "order_qty")], "本月各部门订单量", [{"requested": "订单量", "field_zh": "销量", "field_name": "order_qty"}]),
    ([field("销量", "order_qty")], "本月销量和订单量", []),
    ([field("量", "order_qty")], "订单量", []),
    ([field("部门名", "dept_name")], "集团事业部", [{"requested": "集团事业部", "field_zh": "部门名", "field_name": "dept_name"}]),
    ([field("金额", "price")], "gmv", [{"requested": "gmv", "field_zh": "金额", "field_name": "price"}]),
    ([field("无词表", "other")], "订单量", []),
    ([field("", "order_qty"), {"verbose_name": "销量"}], "订单量", []),
])
def test_field_alias_mappings(fields, query, mappings):
    assert kestrun._field_alias_mappings(fields, kestrun._normalize(query)) == mappings


@pytest.mark.parametrize("text, grams", [
    ("", set()), ("  ", set()), ("销", {"销"}), ("销售额", {"销售", "售额"}), ("销售销售", {"销售", "售销"}),
    ("ＡＢ", {"ab"}),
])
def test_bigrams(text, grams):
    assert kestrun._bigrams(text) == grams


def test_bigrams_needs_text():
    with pytest.raises(TypeError, match="text"):
        kestrun._bigrams(None)


# --- field-mention gates ----------------------------------------------------------------------------------------

DIMS = [field("渠道"), field("部门"), field("渠道SKU")]


@pytest.mark.parametrize("query, metric_terms, dims, words", [
    ("各仓库库存量 昨天", ["库存量"], DIMS, ["仓库"]),
    ("各渠道的销售额", [], DIMS, []),
    ("各sku的销量", [], DIMS, []),
    ("各自的销售额", [], DIMS, []),
    ("每个月销售额", [], DIMS, []),
    ("每月销售额", [], DIMS, []),
    ("各大平台销售额", ["销售额"], DIMS, ["大平台"]),
    ("各大平台销售额", ["销售额"], DIMS + [field("平台")], []),
    ("各店铺的销售额，各店铺的订单量", [], DIMS, ["店铺"]),
    ("各店铺各渠道的销售额", [], DIMS, []),
    ("各销售小组的销售额", [], DIMS, ["销售小组"]),
    ("各大月的销售额", [], DIMS, []),
    ("各站点的销售额", [], ["not a record", field("站点名称")], []),
])
def test_unmatched_group_dimension_terms(query, metric_terms, dims, words):
    assert kestrun._unmatched_group_dimension_terms(query, dims, metric_terms) == words


def test_group_dimension_gate_reads_component_labels():
    spec = next(s for s in kestrun._ENUM_COMPONENT_SPECS if s.get("label_terms"))
    term = spec["label_terms"][0]
    query = f"各{term}的销售额"
    assert kestrun._unmatched_group_dimension_terms(query, [field("无关", spec["field_name"])], []) == []
    assert kestrun._unmatched_group_dimension_terms(query, [field("无关", "other")], []) != []


def test_kept_group_dimension_terms_follow_the_dimensions_and_specs(monkeypatch):
    spec = next(s for s in kestrun._ENUM_COMPONENT_SPECS if s["field_name"] == "country_name")
    query = "各站点的销售额"  # one of the component's label terms, not its label
    named, other = [field("无关", spec["field_name"])], [field("无关", "other")]
    for _ in range(3):  # once met, a question's reading is kept for the values it read
        assert kestrun._unmatched_group_dimension_terms(query, named, []) == []
        assert kestrun._unmatched_group_dimension_terms(query, other, []) != []
    monkeypatch.setitem(spec, "label_terms", ())
    assert kestrun._unmatched_group_dimension_terms(query, named, []) != []


@pytest.mark.parametrize("query, selected, words", [
    ("查询8月份的综合数据情况，包括库存、广告、销售、退款数据", ["广告花费", "销售额", "退款金额"], ["库存"]),
    ("需要包含以下指标：库存数据（如库存数量、库存金额）、广告数据", ["广告花费"], ["库存", "库存数量", "库存金额"]),
    ("不包括库存、广告", [], []),
    ("包括广告数据等、周转率、退款在内", [], ["广告数据"]),
    ("包括季度销售额、小时单量", [], ["季度销售额", "小时单量"]),
    ("包括库存和库存", [], ["库存"]),
    ("包括按日分析、库存排序", [], []),
    ("销售额多少", [], []),
])
def test_unmatched_enumerated_metric_terms(query, selected, words):
    assert kestrun._unmatched_enumerated_metric_terms(query, selected) == words


def test_requested_metric_terms(monkeypatch):
    monkeypatch.setattr(kestrun, "_load_rules_resource", lambda: {"metric_terms": ["GMV", "销售情况", "毛利率", ""]})
    # rules terms as the rules write them, then table wordings, then the broad-sales term with no duplicate test
    assert kestrun._requested_metric_terms("gmv和毛利率，销售情况怎么样") == [
        "GMV", "销售情况", "毛利率", "gmv", "毛利", "销售情况"]
    monkeypatch.setattr(kestrun, "_load_rules_resource", lambda: {})
    out = kestrun._requested_metric_terms("销售额和订单量")
    order = [w for ws in kestrun.fenwise.hollin.FIELD_QUERY_TERMS.values() for w in ws]
    assert out == sorted(set(out), key=order.index) and {"销售额", "订单量", "单量"} <= set(out)
    with pytest.raises(TypeError, match="query"):
        kestrun._requested_metric_terms(None)


def test_kept_metric_terms_follow_the_wording_table(monkeypatch):
    question = "销售额和单量"
    for _ in range(3):  # once met, kept under the loaded rules and table
        assert kestrun._requested_metric_terms(question) == ["销售额", "单量"]
    table = {f: tuple(w for w in ws if w != "单量") for f, ws in kestrun.fenwise.hollin.FIELD_QUERY_TERMS.items()}
    monkeypatch.setattr(kestrun.fenwise.hollin, "FIELD_QUERY_TERMS", table)
    assert kestrun._requested_metric_terms(question) == ["销售额"]


def test_requested_metric_terms_rules_errors_propagate(monkeypatch):
    def broken():
        raise OSError("missing")

    monkeypatch.setattr(kestrun, "_load_rules_resource", broken)
    with pytest.raises(OSError):
        kestrun._requested_metric_terms("销量")


# --- sales-person and time-grain tests -----------------------------------------------------------------------------

@pytest.mark.parametrize("item, expected", [
    ({"field_name": "team_username", "verbose_name": "任意"}, True), (field(" 销售 ", "x"), True),
    (field("销售人员", "x"), True), (field("销售员", "x"), False), (field("销售负责人", "x"), False),
    (field("销售额", "x"), False), ({}, False),
])
def test_is_sales_person_dimension(item, expected):
    assert kestrun._is_sales_person_dimension(item) is expected


@pytest.mark.parametrize("query, expected", [
    ("包括库存、广告、销售、退款数据", True), ("销售额最高的产品", True), ("按销售统计销售额", False),
    ("各销售的销售额", False), ("销售是谁", False), ("看team_username", False),
])
def test_broad_sales_false_positive(query, expected):
    assert kestrun._is_broad_sales_dimension_false_positive({"field_name": "team_username"}, query) is expected
    assert kestrun._is_broad_sales_dimension_false_positive(field("渠道"), query) is False


@pytest.mark.parametrize("item, expected", [
    ({"field_name": "DATE_ID"}, True), ({"field_name": "create_time"}, True), (field("周转天数", "turnover"), True),
    (field("渠道", "channel"), False), ({}, False),
])
def test_is_time_grain_dimension(item, expected):
    assert kestrun._is_time_grain_dimension(item) is expected


@pytest.mark.parametrize("query, expected", [
    ("近30天销售额 按日趋势", True), ("近7天每天的销售额", True), ("按日期看", True), ("DAILY sales", True),
    ("近30天销售额", False), ("不要趋势", False), ("不要趋势，按天看", True),
])
def test_daily_grain_requested(query, expected):
    assert kestrun._daily_grain_requested(query) is expected


@pytest.mark.parametrize("dims, terms, query, kept", [
    ([field("销售")], ["销售额"], "销售额", []),
    ([field("销售")], ["销售额"], "按销售看销售额", ["销售"]),
    ([field("销售", selection_source="explicit")], ["销售额"], "销售额", ["销售"]),
    ([field("")], ["销售额"], "销售额", [""]),
    ([field("销售额")], ["销售额"], "销售额", ["销售额"]),
    ([field("销售")], ["销售额"], "别的", []),
    ([field("销售")], [], "销售额", ["销售"]),
    ([], ["销售额"], "销售额", []),
    ([field("ＳＫＵ")], ["SKU数"], "sku数", []),
])
def test_drop_dimensions_swallowed_by_metric_terms(dims, terms, query, kept):
    out = kestrun._drop_dimensions_swallowed_by_metric_terms(dims, terms, query)
    assert [d["verbose_name"] for d in out] == kept
    assert all(any(o is d for d in dims) for o in out)


@pytest.mark.parametrize("call, name", [
    (lambda: kestrun._is_sales_person_dimension(None), "item"),
    (lambda: kestrun._is_broad_sales_dimension_false_positive({}, None), "query"),
    (lambda: kestrun._is_time_grain_dimension([]), "item"),
    (lambda: kestrun._daily_grain_requested(1), "query"),
    (lambda: kestrun._drop_dimensions_swallowed_by_metric_terms((), [], ""), "dimensions"),
    (lambda: kestrun._drop_dimensions_swallowed_by_metric_terms([], [], None), "normalized_query"),
])
def test_dimension_test_argument_kinds(call, name):
    with pytest.raises(TypeError, match=name):
        call()


# --- field-name lists ------------------------------------------------------------------------------------------------

def test_guidance_field_labels():
    g = {"field_guidance": {"dimensions": [field("渠道"), "x", {"verbose_name": ""}], "metrics": [field("销量"), field("销量")],
                            "date_fields": ["date_id"]}}
    assert kestrun._guidance_field_labels(g) == ["渠道", "销量", "销量"]
    assert kestrun._guidance_field_labels({}) == []
    with pytest.raises(TypeError, match="guidance"):
        kestrun._guidance_field_labels(None)


def test_field_names():
    assert kestrun._field_names([field("销售额"), {"field_name": "x"}, field("销售额"), field("广告费")]) == ["销售额", "广告费"]
