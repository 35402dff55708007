"""Dataset selection, first half: the host bindings and tables, card intake,
the planner contract and its size cap, domain and slot coverage, identity
masking and the surplus-slot disclosure."""
import copy
import re
import subprocess
import sys

import pytest

from fixtures.planner import compact_size, intent_rules
from fixtures.regex_diff import assert_same_as_re, corpus
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import typed_schema_linking as schema
from harbex.query.services.planner import ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter


@pytest.fixture(scope="module")
def rules():
    return schema.validate_rules(intent_rules())


@pytest.fixture
def sample_cards():
    return ulmacre.load_authorized_cards(MetadataAdapter(load_sample_catalogue()))


def card(alias="ds_a", name="custom_a_set", category="normal", **extra):
    record = {"dataset_alias": alias, "dataset_name": name, "dataset_category": category}
    record.update(extra)
    return record


def profile(domains=(), slots=None, modes=None, text="", **card_keys):
    slots = {k: set(v) for k, v in (slots or {}).items()}
    modes = dict(modes or {})
    for name in slots:
        modes.setdefault(name, "fixed")
    keys = {"metric_terms": [], "dimension_terms": [], "select_column_terms": []}
    keys.update(card_keys)
    return {"card": card(**keys), "domains": set(domains), "slots": slots, "slot_modes": modes, "text": text}


# ---------------------------------------------------------------- bindings and tables

def test_host_names_are_bound_at_import():
    assert ulmacre._normalize is schema.normalize
    assert ulmacre._term_matches is schema.term_matches
    assert ulmacre._validate_rules is schema.validate_rules
    assert ulmacre._profile_card is schema.profile_card
    assert ulmacre.extract_query_semantics is schema.extract_query_semantics
    assert ulmacre.ALIAS_REFERENCE_RE is schema.ALIAS_REFERENCE_RE
    assert ulmacre.MAX_TEXT_LENGTH == schema.MAX_TEXT_LENGTH
    assert ulmacre.FIELD_TERM_KEYS == schema.FIELD_TERM_KEYS


# The extension's load reports ImportError, chained from the failure itself
# (the card builder, loaded first, already needs FIELD_TERM_KEYS).
@pytest.mark.parametrize("name,cause", [
    ("MAX_TEXT_LENGTH", "AttributeError"), ("FIELD_TERM_KEYS", "ImportError"),
    ("ALIAS_REFERENCE_RE", "AttributeError"), ("normalize", "AttributeError"), ("term_matches", "AttributeError"),
    ("validate_rules", "AttributeError"), ("extract_query_semantics", "AttributeError"),
    ("profile_card", "AttributeError"),
])
def test_import_fails_without_a_schema_name(name, cause):
    script = (
        "from harbex.query.services.planner import typed_schema_linking as s\n"
        f"delattr(s, {name!r})\n"
        "try:\n"
        "    from harbex.query.services.planner import ulmacre\n"
        "except ImportError as e:\n"
        "    while e.__cause__ is not None:\n"
        "        e = e.__cause__\n"
        f"    print(type(e).__name__, {name!r} in str(e))\n"
    )
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True)
    assert out.stdout.strip() == f"{cause} True"


def test_constants_and_term_tables():
    assert (ulmacre.EXPLICIT_ALIAS_SCORE, ulmacre.EXPLICIT_NAME_SCORE, ulmacre.EXPLICIT_DESCRIPTION_SCORE,
            ulmacre.INTENT_PATTERN_SCORE, ulmacre.DATASET_TEXT_SCORE, ulmacre.FIELD_TEXT_SCORE,
            ulmacre.DEFAULT_AD_REPORT_SCORE, ulmacre.QUERY_COMPONENT_PENALTY, ulmacre.CLARIFY_SCORE_GAP) == (
        100, 90, 80, 40, 15, 8, 15, 50, 8)
    assert (ulmacre.CONTRACT, ulmacre.MAX_CANDIDATES, ulmacre.MAX_QUERY_CHARS, ulmacre.MAX_OUTPUT_BYTES) == (
        "planner_contract_v2", 3, 4096, 6000)
    assert ulmacre.DEFAULT_DATASET_DISPLAY_NAME == "即时综合数据集"
    assert ulmacre.IDENTIFIER_BOUNDARY == "[a-z0-9_]"
    assert ulmacre.QUERY_PREFIXES == ("请帮我", "帮我", "请", "查询", "查看", "分析", "统计", "查", "看", "按", "用")
    assert ulmacre.QUERY_SUFFIXES == ("是否合理", "数据集", "看数据", "怎么样", "数据", "表现", "情况", "明细", "详细",
                                      "详情", "效果", "排行", "趋势", "复盘", "一下")
    assert ulmacre.STOP_TOKENS == {"and", "by", "data", "dataset", "for", "from", "please", "show", "the", "use",
                                   "using", "with"}
    assert ulmacre.PERMISSION_ENUM_TERMS == ("可用枚举值", "枚举值", "可选值", "当前账号可见", "当前账户可见", "合法值",
                                             "允许值", "权限值", "enumerate", "enum")
    assert ulmacre.DEFAULT_DATASET_REJECTION_TERMS == (
        "不使用即时综合数据集", "不要使用即时综合数据集", "不要用即时综合数据集", "不用即时综合数据集", "排除即时综合数据集")


def test_patterns_as_compiled():
    i = re.IGNORECASE
    expected = {
        "TECHNICAL_DATASET_NAME_RE": (
            "(?<![a-z0-9_])(?:custom_[a-z0-9_]+|[a-z0-9][a-z0-9_]*_set)(?![a-z0-9_])", i),
        "TOKEN_RE": ("[a-z0-9]+|[\\u3400-\\u9fff]+", i),
        "COMPONENT_BUSINESS_ANALYSIS_RE": (
            "业绩|销售额|销量|销售量|订单|利润|毛利|收入|成本|转化率|点击率|退款率|退货率|趋势|表现|同比|环比|"
            "\\b(?:sales|revenue|profit|orders?|inventory|performance|trends?|conversion|clicks?|refunds?|returns?)\\b",
            i),
        "_ENUMERATION_QUESTION_RE": ("有哪些|都有哪些|有什么|都有什么|列出|列一下|清单|取值|可取值", 0),
        "_COMPONENT_DESCRIPTION_RE": ("^查询组件(?P<core>.+?)数据集$", 0),
    }
    for attr, (source, flags) in expected.items():
        pattern = getattr(ulmacre, attr)
        assert (pattern.pattern, pattern.flags & ~re.UNICODE) == (source, flags), attr
    assert [(p.pattern, p.flags & ~re.UNICODE) for p in ulmacre.PERMISSION_ENUM_PATTERNS] == [
        ("当前(?:账号|账户)(?:能|可以|可)?(?:看到|查看)", 0),
        ("当前可见", 0),
        ("(?:有哪些|有什么|列出|列表|罗列).{0,24}(?:可选|可用|允许|可见)", 0),
        ("(?:可选|可用|允许|可见)的?[^，。；;！？!?]{0,24}(?:有哪些|有什么|是什么|列表)", 0),
        ("\\b(?:show|list|display)\\s+(?:the\\s+)?available\\b", i),
        ("\\bwhat\\s+(?:values?\\s+)?(?:are\\s+)?available\\b", i),
        ("\\bwhat\\s+[^,.;!?]{1,32}\\s+values?\\s+(?:are\\s+)?available\\b", i),
    ]


def test_business_hint_table():
    hints = ulmacre.DATASET_BUSINESS_HINTS
    assert len(hints) == 16
    assert all(isinstance(p, re.Pattern) and p.flags & ~re.UNICODE == 0 for p, _ in hints)
    assert hints[0][0].pattern == "账单销售趋势|长周期账单|财务口径|账单销售" and hints[0][1] == ("sale_trend_set",)
    assert hints[12] == (hints[12][0], ("custom_inventory_turnover_wk_set", "custom_inventory_turnover_set"))
    assert [len(targets) for _, targets in hints].count(1) == 15
    assert hints[15][0].pattern == "VC Manufacturing|Net PPM|VC售罄率|供应商确认率"
    assert hints[15][1] == ("custom_vc_ppm_set",)


@pytest.mark.parametrize("source,flags", [(p.pattern, p.flags & ~re.UNICODE) for p in ulmacre.PERMISSION_ENUM_PATTERNS]
                         + [(p.pattern, re.IGNORECASE) for p, _ in ulmacre.DATASET_BUSINESS_HINTS])
def test_table_patterns_match_cpython(source, flags):
    # Sequences of patterns are not module attributes of their own, so the
    # differential harness does not find them.
    assert_same_as_re(source, flags, corpus())


def _findall(pattern, text):
    return [m.group(0) for m in pattern.finditer(text)]


@pytest.mark.parametrize("text,expected", [
    ("用custom_sp_keyword_set看", ["custom_sp_keyword_set"]),
    ("CUSTOM_Foo", ["CUSTOM_Foo"]),
    ("xcustom_a", []), ("a_set_b", []), ("看看custom_", []),
])
def test_technical_dataset_name(text, expected):
    assert _findall(ulmacre.TECHNICAL_DATASET_NAME_RE, text) == expected


@pytest.mark.parametrize("text,expected", [
    ("列出可选的渠道", [3]), ("可选的渠道有哪些", [4]), ("可选的渠道，有哪些", []),
    ("Show the available channels", [5]), ("what values are available", [6]),
    ("What channel values are available?", [7]), ("what is available", []),
])
def test_permission_enum_patterns(text, expected):
    hits = [n for n, p in enumerate(ulmacre.PERMISSION_ENUM_PATTERNS, 1) if p.search(text)]
    assert hits == expected


def test_token_business_and_component_patterns():
    assert _findall(ulmacre.TOKEN_RE, "ASIN销量top10") == ["ASIN", "销量", "top10"]
    assert _findall(ulmacre.COMPONENT_BUSINESS_ANALYSIS_RE, "Sales by channel") == ["Sales"]
    assert _findall(ulmacre.COMPONENT_BUSINESS_ANALYSIS_RE, "salesperson list") == []
    core = ulmacre._COMPONENT_DESCRIPTION_RE
    assert core.match("查询组件渠道数据集").group("core") == "渠道"
    assert core.match("查询组件数据集") is None
    assert core.match("查询组件部门数据集数据集").group("core") == "部门数据集"


# ---------------------------------------------------------------- card intake

def test_sample_catalogue_cards_pass(sample_cards):
    assert [c["dataset_alias"] for c in sample_cards][:4] == ["ds_instant", "ds_order_sales", "ds_inventory",
                                                              "ds_sp_ads"]
    assert len(sample_cards) == 11
    assert all("name_conflict" not in c for c in sample_cards)
    again = ulmacre._validate_cards(sample_cards)
    assert again == sample_cards and all(a is not b for a, b in zip(again, sample_cards))
    # The term lists are carried as they are, not copied.
    assert again[0]["metric_terms"] is sample_cards[0]["metric_terms"]


def test_load_calls_the_builder_once_and_passes_its_errors(monkeypatch):
    index = ulmacre.scoped_metadata_index
    calls = []
    monkeypatch.setattr(index, "build_cards", lambda adapter: calls.append(adapter) or [card()])
    assert ulmacre.load_authorized_cards("adapter")[0]["dataset_alias"] == "ds_a"
    assert calls == ["adapter"]

    def broken(adapter):
        raise LookupError("builder")
    monkeypatch.setattr(index, "build_cards", broken)
    with pytest.raises(LookupError, match="builder"):
        ulmacre.load_authorized_cards("adapter")
    monkeypatch.setattr(index, "build_cards", lambda adapter: {"not": "a list"})
    with pytest.raises(ValueError, match="^invalid_cards:authorized_cards_must_be_non_empty$"):
        ulmacre.load_authorized_cards("adapter")


LONGEST = "x" * schema.MAX_TEXT_LENGTH


@pytest.mark.parametrize("cards,code", [
    ([], "authorized_cards_must_be_non_empty"),
    (None, "authorized_cards_must_be_non_empty"),
    ((card(),), "authorized_cards_must_be_non_empty"),
    ([card("a"), card("b"), ["not", "a", "card"]], "card_2_must_be_object"),
    ([card("a"), card("b"), "card"], "card_2_must_be_object"),
    ([card("ds_a ")], "card_0_bad_alias"),
    ([card("   ")], "card_0_bad_alias"),
    ([{"dataset_name": "n", "dataset_category": "normal"}], "card_0_bad_alias"),
    ([card(5)], "card_0_bad_alias"),
    ([card(LONGEST + "x")], "card_0_bad_alias"),
    ([card(name="\u3000名称")], "card_0_bad_name"),
    ([card(name=LONGEST + "x")], "card_0_bad_name"),
    ([card(category="Normal")], "card_0_bad_category"),
    ([card(description=None)], "card_0_bad_description"),
    ([card(description="描" * 4097)], "card_0_bad_description"),
    ([card(remarks=3)], "card_0_bad_remarks"),
    ([card("Sales"), card("sales")], "duplicate_identifier"),
    ([card("Sales"), card("sales", description=None)], "card_1_bad_description"),
    ([card(metric_terms=["销量", 3])], "card_0.metric_terms_must_be_string_list"),
    ([card(), card("ds_b", select_column_terms=("a",))], "card_1.select_column_terms_must_be_string_list"),
])
def test_invalid_cards_are_refused_with_their_code(cards, code):
    with pytest.raises(ValueError) as caught:
        ulmacre._validate_cards(cards)
    assert str(caught.value) == "invalid_cards:" + code


@pytest.mark.parametrize("change,code", [
    (lambda cards: cards[1].update(dataset_alias="ds_x "), "card_1_bad_alias"),
    (lambda cards: cards[3].pop("dataset_category"), "card_3_bad_category"),
    (lambda cards: cards[2]["metric_terms"].append(3), "card_2.metric_terms_must_be_string_list"),
    (lambda cards: cards.append(dict(cards[0])), "duplicate_identifier"),
])
def test_loaded_cards_changed_afterwards_are_checked_as_they_are(sample_cards, change, code):
    # The cards a load handed out are checked again when selection gets
    # them; a change made in between is met.
    change(sample_cards)
    with pytest.raises(ValueError) as caught:
        ulmacre._validate_cards(sample_cards)
    assert str(caught.value) == "invalid_cards:" + code


def test_card_edges_that_pass():
    cards = [card(LONGEST, name=LONGEST, description="描" * 4096, remarks=""),
             card("ds_b", metric_terms=None, select_column_terms=["", " 销量 "]),
             card("ds_c", category="query_component", extra_key={"kept": True})]
    before = copy.deepcopy(cards)
    out = ulmacre._validate_cards(cards)
    assert cards == before
    assert "description" not in out[1] and "remarks" not in out[1]
    assert out[1]["metric_terms"] == [] and out[1]["dimension_terms"] == []
    assert out[1]["select_column_terms"] is cards[1]["select_column_terms"]
    assert out[2]["extra_key"] is cards[2]["extra_key"]


@pytest.mark.parametrize("count", [3, 40])
def test_identities_compare_case_folded_in_small_and_large_accounts(count):
    cards = [card(f"ds_{i}", name=f"custom_{i}_set") for i in range(count - 1)]
    with pytest.raises(ValueError, match="^invalid_cards:duplicate_identifier$"):
        ulmacre._validate_cards(cards + [card("DS_1", name="other_set")])
    with pytest.raises(ValueError, match="^invalid_cards:duplicate_identifier$"):
        ulmacre._validate_cards([card("ds_straße")] + cards + [card("DS_STRASSE", name="other_set")])
    out = ulmacre._validate_cards([card("ds_x", name="Maße_set")] + cards + [card("ds_y", name="MASSE_SET")])
    assert [i for i, c in enumerate(out) if c.get("name_conflict")] == [0, count]


def test_name_conflicts_are_marked_on_the_copies():
    cards = [card("a", name="Sales"), card("b", name="sales"), card("c", name="Stock", name_conflict="kept")]
    out = ulmacre._validate_cards(cards)
    assert [c.get("name_conflict") for c in out] == [True, True, "kept"]
    assert "name_conflict" not in cards[0]


def test_validate_string_list():
    items = ["a", ""]
    assert ulmacre._validate_string_list(items, "x") is items
    assert ulmacre._validate_string_list(None, "x") == []
    with pytest.raises(ValueError, match="^invalid_cards:card_3.k_must_be_string_list$"):
        ulmacre._validate_string_list("ab", "card_3.k")


# ---------------------------------------------------------------- contract

@pytest.mark.parametrize("status,missing,expected_missing,next_action", [
    ("clarify_required", "query", ["query"], "clarify_query"),
    ("clarify_required", "dataset_selection", ["dataset_selection"], "clarify_dataset"),
    ("clarify_required", None, [], "clarify_dataset"),
    ("clarify_required", "", [], "clarify_dataset"),
    ("candidate_ready", "dataset_selection", ["dataset_selection"], "get_fenwise"),
    ("candidate_ready", None, [], "get_fenwise"),
])
def test_result_status_code_and_next_action(status, missing, expected_missing, next_action):
    slots = {"platform": ["amazon"]}
    out = ulmacre._result(status, "sales", slots, [], missing)
    assert list(out) == ["contract", "planner_status", "query_execution_allowed", "intent", "slots",
                         "dataset_candidates", "missing_information", "next_action"]
    assert out["contract"] == "planner_contract_v2" and out["query_execution_allowed"] is False
    assert out["slots"] is slots
    assert (out["planner_status"], out["missing_information"], out["next_action"]) == (
        status, expected_missing, next_action)


def test_result_keeps_three_public_candidates():
    records = [{"dataset_alias": f"ds_{n}", "_semantic_rank": (0,) * 7, "score": n} for n in range(5)]
    records[1] = {"_only": "internal"}
    out = ulmacre._result("candidate_ready", "sales", {}, records, None)
    assert out["dataset_candidates"] == [{"dataset_alias": "ds_0", "score": 0}, {},
                                         {"dataset_alias": "ds_2", "score": 2}]
    assert "_semantic_rank" in records[0]


@pytest.mark.parametrize("args", [
    (1, "sales", {}, [], None), ("candidate_ready", None, {}, [], None), ("candidate_ready", "sales", [], [], None),
    ("candidate_ready", "sales", {}, (), None), ("candidate_ready", "sales", {}, [], 5),
    ("candidate_ready", "sales", {}, ["record"], None),
])
def test_result_refuses_wrong_kinds(args):
    with pytest.raises(TypeError):
        ulmacre._result(*args)


def _padding(size):
    # Chinese characters count three bytes each.
    return "中" * (size // 3) + "a" * (size % 3)


def test_result_size_cap_at_6000_bytes():
    base = compact_size(ulmacre._result("candidate_ready", "sales", {}, [{"dataset_alias": ""}], None))
    fits = {"dataset_alias": _padding(6000 - base)}
    assert compact_size(ulmacre._result("candidate_ready", "sales", {}, [fits], None)) == 6000
    over = {"dataset_alias": _padding(6001 - base)}
    with pytest.raises(ValueError, match="^planner_output_too_large: "):
        ulmacre._result("candidate_ready", "sales", {}, [over], None)


def test_recommendation_counts_in_the_size_cap():
    clarification = ulmacre._result("clarify_required", "sales", {}, [], "dataset_selection")
    base = compact_size(ulmacre._with_default_dataset_recommendation(clarification, {"dataset_alias": ""}))
    fits = {"dataset_alias": _padding(6000 - base)}
    out = ulmacre._with_default_dataset_recommendation(clarification, fits)
    assert compact_size(out) == 6000
    over = {"dataset_alias": _padding(6001 - base)}
    # The contract without the recommendation would fit; as it leaves, it does not.
    assert compact_size(ulmacre._result("candidate_ready", "sales", {}, [over], None)) < 6000
    with pytest.raises(ValueError, match="^planner_output_too_large: "):
        ulmacre._with_default_dataset_recommendation(clarification, over)


DEFAULT = {"dataset_alias": "ds_instant", "dataset_name": "即时综合数据集", "score": 80, "_semantic_rank": 0}
OTHER = {"dataset_alias": "ds_other", "score": 90}
RECOMMENDATION = {"kind": "instant_comprehensive", "confirmation_required": False, "auto_selected": True}


def test_recommendation_leaves_a_result_alone():
    ready = ulmacre._result("candidate_ready", "sales", {}, [OTHER], None)
    assert ulmacre._with_default_dataset_recommendation(ready, None) is ready
    assert ulmacre._with_default_dataset_recommendation(ready, DEFAULT) is ready
    assert "default_dataset_recommendation" not in ready


@pytest.mark.parametrize("status,candidates,missing,override", [
    ("candidate_ready", [OTHER], None, True),
    ("clarify_required", [OTHER, DEFAULT], "dataset_selection", False),
    ("candidate_ready", [], None, False),
    ("candidate_ready", [DEFAULT, OTHER], None, False),
])
def test_recommendation_rebuilds_around_the_default(status, candidates, missing, override):
    slots = {"platform": ["amazon"]}
    given = ulmacre._result(status, "advertising", slots, candidates, missing)
    out = ulmacre._with_default_dataset_recommendation(given, DEFAULT, override_existing=override)
    assert out is not given
    assert (out["planner_status"], out["intent"], out["missing_information"], out["next_action"]) == (
        "candidate_ready", "advertising", [], "get_fenwise")
    assert out["dataset_candidates"] == [{"dataset_alias": "ds_instant", "dataset_name": "即时综合数据集",
                                          "score": 80}]
    assert out["slots"] == slots and out["slots"] is not slots
    assert list(out)[-1] == "default_dataset_recommendation"
    assert out["default_dataset_recommendation"] == RECOMMENDATION


def test_recommendation_without_intent_or_slots():
    out = ulmacre._with_default_dataset_recommendation({"planner_status": "clarify_required"}, DEFAULT)
    assert (out["intent"], out["slots"]) == ("typed_selection", {})
    with pytest.raises(TypeError):
        ulmacre._with_default_dataset_recommendation(out, DEFAULT, True)


# ---------------------------------------------------------------- coverage

RULES = {
    "platform_scope": {"members": {"amazon": ["amazon_sc", "amazon_vc"]}},
    "compatibility": {"ad_type_platform": {"sp": ["amazon_sc", "amazon_vc", "walmart"], "sb": ["amazon_sc"]}},
    "domains": {
        "sales": {"terms": ["销售"], "description_patterns": ["订单"]},
        "ads": {"terms": [""], "description_patterns": [""]},
    },
}


def test_expanded_values():
    values = {"x"}
    assert ulmacre._expanded_values("grain", values, RULES) is values
    assert ulmacre._expanded_values("platform", {"amazon", "walmart"}, RULES) == {"amazon_sc", "amazon_vc", "walmart"}


@pytest.mark.parametrize("mode,supported,requested,expected", [
    ("unsupported", {"a"}, set(), False),
    ("unknown", {"a"}, set(), False),
    ("fixed", set(), set(), False),
    ("fixed", {"a"}, set(), True),
    ("fixed", {"a", "b", "c"}, {"a"}, True),
    ("filterable", {"a"}, {"a", "b"}, False),
])
def test_slot_is_covered(mode, supported, requested, expected):
    p = profile(slots={"grain": supported}, modes={"grain": mode})
    assert ulmacre._slot_is_covered(p, "grain", requested, RULES) is expected


@pytest.mark.parametrize("supported,requested,expected", [
    ({"amazon"}, {"amazon"}, True),
    ({"amazon_sc"}, {"amazon"}, False),
    ({"amazon_sc", "amazon_vc"}, {"amazon"}, True),
    ({"walmart", "amazon_sc"}, {"walmart"}, True),
])
def test_platform_coverage_compares_expanded_values(supported, requested, expected):
    p = profile(slots={"platform": supported})
    assert ulmacre._slot_is_covered(p, "platform", requested, RULES) is expected


@pytest.mark.parametrize("profile_domains,field_terms,domains,expected", [
    ((), [], set(), True),
    (("sales",), [], {"sales"}, True),
    ((), ["订单数量"], {"sales"}, True),
    ((), ["销售额"], {"sales"}, True),
    ((), ["库存"], {"sales"}, False),
    ((), ["任何字段"], {"ads"}, False),
    (("sales",), ["任何字段"], {"sales", "ads"}, False),
])
def test_domains_are_covered(profile_domains, field_terms, domains, expected):
    p = profile(domains=profile_domains, dimension_terms=field_terms)
    assert ulmacre._domains_are_covered(p, domains, RULES) is expected


def test_domain_coverage_without_a_term_list_or_a_rule():
    p = profile(dimension_terms=["销售额"])
    del p["card"]["metric_terms"]
    assert ulmacre._domains_are_covered(p, {"sales"}, RULES) is True
    with pytest.raises(KeyError):
        ulmacre._domains_are_covered(p, {"unruled"}, RULES)


def test_covers_stops_at_the_first_gap():
    p = profile(domains=("sales",), slots={"platform": {"amazon_sc"}, "grain": {"sku"}})
    assert ulmacre._covers(p, set(), {}, RULES) is True
    assert ulmacre._covers(p, {"sales"}, {"platform": {"amazon_sc"}, "grain": {"sku"}}, RULES) is True
    assert ulmacre._covers(p, {"ads"}, {}, RULES) is False
    # A requested slot the profile does not list is a lookup error, unless an
    # earlier slot already failed.
    assert ulmacre._covers(p, set(), {"platform": {"walmart"}, "nowhere": {"x"}}, RULES) is False
    with pytest.raises(KeyError):
        ulmacre._covers(p, set(), {"nowhere": {"x"}}, RULES)


@pytest.mark.parametrize("slots,expected", [
    ({"ad_type": {"sb"}}, True),
    ({"platform": {"amazon"}}, True),
    ({"platform": {"amazon"}, "ad_type": {"sp"}}, True),
    ({"platform": {"amazon"}, "ad_type": {"sb"}}, False),
    ({"platform": {"walmart"}, "ad_type": {"sp", "sb"}}, False),
])
def test_semantics_are_compatible(slots, expected):
    assert ulmacre._semantics_are_compatible(slots, RULES) is expected


def test_slot_extra_count():
    p = profile(slots={"grain": {"a", "b", "c"}, "platform": {"amazon_sc", "amazon_vc", "walmart"}})
    slots = {"grain": {"a"}, "platform": {"amazon"}}
    assert ulmacre._slot_extra_count(p, slots, RULES, {"grain"}) == 2
    assert ulmacre._slot_extra_count(p, slots, RULES, {"platform"}) == 1
    assert ulmacre._slot_extra_count(p, slots, RULES, {"ad_type"}) == 0


# ---------------------------------------------------------------- masking and disclosure

def test_candidate_profiles_by_alias():
    first, second, other = profile(alias="ds_a"), profile(alias="ds_a"), profile(alias="ds_b")
    out = ulmacre._description_candidate_profiles(
        [{"dataset_alias": "ds_b"}, {"dataset_alias": "ds_x"}, {"dataset_alias": "ds_a"}], [first, other, second])
    assert out[0] is other and out[1] is second and len(out) == 2


@pytest.mark.parametrize("query,card_keys,expected", [
    # The name holds the alias: it goes whole, longest first.
    ("看ds_vc的vc销售额", {"alias": "ds_vc", "name": "看ds_vc"}, " " * 6 + "的vc销售额"),
    ("vc销售和vc", {"alias": "ds_x", "name": "vc"}, "  销售和  "),
    ("沃尔玛销售", {"alias": "ds_x", "name": "custom_x_set"}, "沃尔玛销售"),
    ("销售 额", {"alias": "ds_x", "dimension_terms": ["", "\u3000", "销售 额"]}, "    "),
    ("ＶＣ销量", {"alias": "ds_x", "description": "VC"}, "ＶＣ销量"),
])
def test_identity_masking(query, card_keys, expected):
    profiles = [profile(**card_keys)]
    out = ulmacre._semantic_query_without_candidate_identity(query, [{"dataset_alias": "ds_x"},
                                                                     {"dataset_alias": "ds_vc"}], profiles)
    assert out == expected and len(out) == len(query)


def test_identity_of_unprofiled_candidates_is_not_masked():
    profiles = [profile(alias="ds_a", name="销售")]
    assert ulmacre._semantic_query_without_candidate_identity("销售", [{"dataset_alias": "ds_b"}], profiles) == "销售"


def fixed_profile(**slots):
    modes = {name: "fixed" for name in slots}
    if "platform" in slots and isinstance(slots["platform"], tuple):
        slots["platform"], modes["platform"] = slots["platform"]
    return profile(slots=slots, modes=modes)


@pytest.mark.parametrize("p,reading,expected", [
    (fixed_profile(grain={"asin", "campaign"}), {"grain": {"asin"}},
     {"grain": {"slot_label_zh": "数据粒度", "requested_zh": ["ASIN粒度"], "surplus_zh": ["广告活动粒度"]}}),
    (fixed_profile(platform={"amazon_sc", "amazon_vc", "walmart"}), {"platform": {"amazon"}},
     {"platform": {"slot_label_zh": "平台", "requested_zh": ["亚马逊"], "surplus_zh": ["沃尔玛"]}}),
    (fixed_profile(platform=({"amazon_sc", "walmart"}, "filterable")), {"platform": {"walmart"}}, {}),
    (fixed_profile(grain={"asin"}), {"grain": {"asin"}}, {}),
    (fixed_profile(grain={"asin", "sku"}), {"platform": {"amazon"}}, {}),
    (fixed_profile(grain={"asin", "sku"}), {}, {}),
])
def test_extra_slot_terms(rules, p, reading, expected):
    assert ulmacre._extra_slot_terms(p, reading, rules) == expected


def test_raw_slot_reading(rules):
    assert ulmacre._raw_slot_reading("亚马逊SC的SP广告", rules) == {"platform": {"amazon_sc"}, "ad_type": {"sp"}}


def test_attach_slot_coverage_takes_the_reading_that_discloses_more(rules):
    grain_and_platform = fixed_profile(grain={"asin", "campaign", "sku"}, platform={"amazon_sc", "amazon_vc"})
    grain_and_platform["card"]["dataset_alias"] = "ds_a"
    masked = {"grain": {"asin", "campaign"}, "platform": {"amazon_sc"}}
    raw = {"grain": {"asin"}, "platform": {"amazon_vc"}}
    candidates = [{"dataset_alias": "ds_a", "grain_coverage": {"stale": 1}}, {"dataset_alias": "ds_none"}, {}]
    assert ulmacre._attach_slot_coverage(candidates, [grain_and_platform], [masked, raw], rules) is None
    coverage = candidates[0]["grain_coverage"]
    assert list(coverage) == ["grain", "platform"]
    # More surplus labels in the raw reading replace the masked record; an
    # equal count keeps the masked one.
    assert coverage["grain"]["surplus_zh"] == ["广告活动粒度", "SKU粒度"]
    assert coverage["platform"]["requested_zh"] == ["亚马逊SC"]
    assert candidates[1:] == [{"dataset_alias": "ds_none"}, {}]

    only_raw = [{"dataset_alias": "ds_a"}]
    ulmacre._attach_slot_coverage(only_raw, [grain_and_platform], [{}, {"grain": {"sku"}}], rules)
    assert list(only_raw[0]["grain_coverage"]) == ["grain"]
    none = [{"dataset_alias": "ds_a", "grain_coverage": {"stale": 1}}]
    ulmacre._attach_slot_coverage(none, [grain_and_platform], [{}, {}], rules)
    assert none[0]["grain_coverage"] == {}
