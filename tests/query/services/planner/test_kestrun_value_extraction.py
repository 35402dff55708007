"""Component filter value extraction: candidate screening, grouping masks,
labelled, postfixed and listed values, and the record-driven reader."""
import re

import pytest

from fixtures import kestrun_peers
from fixtures.regex_diff import assert_same_as_re
from harbex.query.services.planner import kestrun as k

SPECS = {s["field_name"]: s for s in k._ENUM_COMPONENT_SPECS}
CHANNEL = ["渠道", "channel", "channel_name"]
TEAM = ["销售小组", "小组", "team_name"]


@pytest.fixture(autouse=True)
def peers(monkeypatch):
    kestrun_peers.install(monkeypatch)


@pytest.mark.parametrize("value,interrogative,non_value", [
    ("哪些", True, True), (" 哪些 ", True, True), ("WHICH", True, True), ("Which", True, True),
    ("哪些渠道", False, False), ("多少", True, True), ("拆分", False, True), ("拆分看", False, True),
    ("分组一下", False, True), ("展示出来", False, True), ("统计", False, True), ("分析", False, True),
    ("拆分看看", False, False), ("统计表", False, False), ("", False, False), ("ＷＨＡＴ", True, True),
])
def test_screening_predicates(value, interrogative, non_value):
    assert k._is_interrogative_value(value) is interrogative
    assert k._is_non_value_candidate(value) is non_value


@pytest.mark.parametrize("token,expected", [
    ("最近7天只看美国", "美国"), ("上个月查看美国", "美国"), ("2024年3月5日美国", "美国"), ("美国", "美国"),
    ("只看", ""), (" 只看美国", " 只看美国"), ("今天天猫", "天猫"), ("近三十天仅看华东", "华东"),
])
def test_strip_sibling_noise(token, expected):
    assert k._strip_sibling_noise(token) == expected


@pytest.mark.parametrize("value,expected", [
    ("3月家具", "家具"), ("2024年12月份家具", "家具"), ("1月到3月家具", "家具"), ("2024/3/5家具", "家具"),
    ("12月", "12月"), ("  ＡＢＣ ", "ABC"), ("家具", "家具"), ("3月\n4月家具", "\n4月家具"),
])
def test_strip_component_scope_prefix(value, expected):
    assert k._strip_component_scope_prefix(value) == expected


@pytest.mark.parametrize("query,labels,expected", [
    ("按渠道看销量", CHANNEL, "   看销量"),
    ("各个渠道和每一个渠道", CHANNEL, "    和     "),
    ("GROUP BY 渠道, group by channel; groupby渠道", CHANNEL, " " * 11 + "," + " " * 17 + ";" + " " * 10),
    ("按照渠道看", CHANNEL, "按照渠道看"),
    ("各销售小组的退款", ["销售", "销售小组"], "     的退款"),
    ("渠道是Amazon，按渠道汇总", CHANNEL, "渠道是Amazon，   汇总"),
    ("按渠道", ["", "渠道"], "   "),
    ("按渠道", [], "按渠道"),
    ("standby渠道", CHANNEL, "stand    "),
])
def test_mask_grouping_label_mentions(query, labels, expected):
    got = k._mask_grouping_label_mentions(query, labels)
    assert got == expected and len(got) == len(query)


@pytest.mark.parametrize("query,labels,expected", [
    ("渠道是ab的所有ASIN", CHANNEL, ("ab", False)),
    ("渠道是a", CHANNEL, ("", False)),
    ("渠道是a，销量", CHANNEL, ("", False)),
    ("渠道是" + "a" * 41, CHANNEL, ("", False)),
    ("渠道和品牌的销量", CHANNEL, ("", False)),
    ("渠道Amazon-US、Walmart-CA的销量", CHANNEL, ("Amazon-US", True)),
    ("渠道Amazon-US", CHANNEL, ("Amazon-US", False)),
    ("渠道是ab和所有ASIN", CHANNEL, ("ab", False)),
    ("渠道是ab和所有渠道", CHANNEL, ("ab", True)),  # 所有渠道 is blanked as a grouping phrase
    ("渠道是ab和 全部", CHANNEL, ("ab", False)),
    ("渠道是ab和cd", CHANNEL, ("ab", True)),
    ("渠道是ab /cd", CHANNEL, ("ab", True)),
    ("渠道SKU是AB-12-34的销量", CHANNEL, ("", False)),
    ("渠道是哪些", CHANNEL, ("", False)),
    ("渠道是哪些，渠道是Amazon", CHANNEL, ("", False)),
    ("排除渠道Amazon的销量", CHANNEL, ("Amazon", False)),
    ("渠道不含Amazon", CHANNEL, ("Amazon", False)),
    ("渠道中排除Amazon的", CHANNEL, ("Amazon", False)),
    ("排除渠道Amazon，渠道是Walmart", CHANNEL, ("Walmart", False)),
    ("各渠道Amazon-US的销量", CHANNEL, ("", False)),
    ("Group By channel Amazon-US", CHANNEL, ("", False)),
    ("渠道Amazon除外", CHANNEL, ("Amazon", False)),
    ("Amazon渠道除外", CHANNEL, ("Amazon", False)),
    ("CHANNEL = Amazon", CHANNEL, ("Amazon", False)),
    ("渠道是ab？", CHANNEL, ("", False)),
    ("渠道是ab。", CHANNEL, ("ab", False)),
    ("筛选渠道为ab、cd、ef中任意一个", CHANNEL, ("ab", True)),
    ("只看小组A1组的", TEAM, ("A1组", False)),
    ("销售小组是北区-三组和北区-五组", TEAM, ("北区-三组", True)),
    ("美国和英国站点的销量", ["站点"], ("美国", True)),
    # A copula or verb after the label, past spaces and words of place; at
    # its second mention only.
    ("渠道 ＝ Amazon", CHANNEL, ("Amazon", False)),
    ("Channel NOT IN Amazon的", CHANNEL, ("Amazon", False)),
    ("渠道 \u3000是Amazon", CHANNEL, ("Amazon", False)),
    ("渠道里面剔除Amazon", CHANNEL, ("Amazon", False)),
    ("渠道当中 扣除Amazon", CHANNEL, ("Amazon", False)),
    ("渠道Amazon和渠道：Walmart", CHANNEL, ("Walmart", False)),
    ("渠道,是Amazon", CHANNEL, ("", False)),
    # The label only in the NFKC form (a Kangxi radical for 一), and nowhere.
    ("亚马逊\u2f00部除外", ["一部"], ("亚马逊", False)),
    ("亚马逊二部除外", ["一部"], ("", False)),
])
def test_labeled_value_match(query, labels, expected):
    assert k._labeled_value_match(query, labels) == expected
    assert k._extract_labeled_value(query, labels) == expected[0]


@pytest.mark.parametrize("query,labels", [
    ("KEY为ABC123的销量", ["key"]), ("key为ABC123的销量", ["Key"]),
    ("\u212aey为ABC123的销量", ["key"]), ("key为ABC123的销量", ["\u212aey"]),  # KELVIN SIGN
    ("\u017fku为AB12的销量", ["SKU"]),  # LATIN SMALL LETTER LONG S
    ("\u0130d为AB12的销量", ["id"]), ("\u0131d为AB12的销量", ["ID"]),  # dotted and dotless I
])
def test_labels_are_found_without_regard_to_case(query, labels):
    # Every label wording counts in any case, the Unicode case partners of
    # ASCII letters included, in each reader that looks for the label.
    value = query.split("为")[1].split("的")[0]
    assert k._labeled_value_match(query, labels) == (value, False)
    assert k._mask_grouping_label_mentions("按" + query, labels).startswith(" " * (1 + len(labels[0])))
    assert k._postfixed_labeled_exclusion_value("AB12" + labels[0] + "除外", [query[:len(labels[0])]]) == "AB12"


def test_longer_labels_first_and_type_checks():
    assert k._labeled_value_match("销售小组是A1组", ["小组", "销售小组"]) == ("A1组", False)
    with pytest.raises(TypeError):
        k._labeled_value_match(b"x", CHANNEL)
    with pytest.raises(TypeError):
        k._labeled_value_match("x", [1])


@pytest.mark.parametrize("query,labels,expected", [
    ("家具和玩具品类的销量", ["品类"], ["家具", "玩具"]),
    ("家具和玩具品类销量", ["品类"], []),
    ("家具、玩具、灯具 品类的", ["品类"], ["家具", "玩具", "灯具"]),
    ("a和b品类的", ["品类"], []),
    ("家具品类和玩具品类的", ["品类"], ["家具", "玩具"]),
    ("除了家具和玩具品类的", ["品类"], []),
    ("家具和玩具品类的，灯具和布艺品类的", ["品类"], ["家具", "玩具"]),
    ("3月家具和玩具品类的", ["品类"], ["家具", "玩具"]),
    ("家具和玩具平台类目的", ["平台类目", "类目"], ["家具", "玩具"]),
    ("ab和cd CHANNEL的", ["channel"], ["ab", "cd"]),
    ("家具和玩具品类除外", ["品类"], ["家具", "玩具"]),
])
def test_postfixed_list(query, labels, expected):
    assert k._postfixed_labeled_list_values(query, labels) == expected


@pytest.mark.parametrize("query,labels,expected", [
    ("看销量，家具品类除外", ["品类"], "家具"),
    ("家具 品类除外", ["品类"], ""),
    ("家具品类 以外", ["品类"], "家具"),
    ("家具品类除外，玩具品类之外", ["品类"], "玩具"),
    ("家具和玩具品类除外", ["品类"], "家具和玩具"),
    ("a" * 41 + "品类除外", ["品类"], ""),
    ("3月家具品类除外", ["品类"], "家具"),
    ("家具CHANNEL除外", ["channel"], "家具"),
    ("家具品类", ["品类"], ""),
])
def test_postfixed_exclusion_value(query, labels, expected):
    assert k._postfixed_labeled_exclusion_value(query, labels) == expected


@pytest.mark.parametrize("query,first,expected", [
    ("渠道是ab、cd和ef的销量", "ab", ["ab", "cd", "ef"]),
    ("渠道是ab，cd,ef / gh或ij与kl", "ab", ["ab", "cd", "ef", "gh", "ij", "kl"]),
    ("渠道是ab", "zz", ["zz"]),
    ("ab的销量，渠道是ab和cd", "ab", ["ab"]),
    ("渠道是ab和c的销量", "ab", ["ab", "c的销量"]),
    ("渠道是ab和c", "ab", ["ab"]),
    ("渠道是ab和全部", "ab", ["ab", "全部"]),
])
def test_labeled_list_values(query, first, expected):
    assert k._labeled_list_values(query, first) == expected


@pytest.mark.parametrize("query,labels,expected", [
    ("家具品类的销量", ["品类"], [["家具"]]),
    ("3月家具品类的", ["品类"], [["3月家具", "月家具", "家具"]]),
    ("家具品类和玩具品类的", ["品类"], [["家具"], ["和玩具", "玩具"]]),
    ("退款的家具品类", ["品类"], [["家具"]]),
    ("其他家具品类", ["品类"], [["他家具", "家具"]]),
    ("其他品类", ["品类"], []),
    ("的品类", ["品类"], []),
    ("的a品类", ["品类"], []),
    ("家具平台类目", ["平台类目", "类目"], [["家具"], ["家具平台", "具平台", "平台"]]),
    ("家具品类", [], []),
])
def test_postfix_label_value_candidates(query, labels, expected):
    assert k._postfix_label_value_candidates(query, labels) == expected


def test_postfix_run_is_read_from_its_last_forty_characters():
    run = "家" * 45
    [group] = k._postfix_label_value_candidates(run + "品类", ["品类"])
    assert group[0] == "家" * 40 and group[-1] == "家家" and len(group) == 39


@pytest.mark.parametrize("field,query,labeled_only,consumed,expected", [
    ("sell_sku", "渠道SKU是AB-12-CD的销量", True, (), "AB-12-CD"),
    ("sell_sku", "看AB-12-CD的销量", True, (), ""),
    ("sell_sku", "看AB-12-CD的销量", False, (), "AB-12-CD"),
    ("sell_sku", "看AB-12-CD的销量", False, {"ab-12-cd"}, ""),
    ("sell_sku", "看AB-12-CD的销量", False, {"sku ab-12-cd x"}, ""),
    ("sell_sku", "看AB-12的销量", False, (), ""),
    ("ed_sku", "看ab1234的销量", False, (), ""),
    ("ed_sku", "看ＡＢ１２３４的销量", False, (), "AB1234"),
    ("pmc_code", "物料12.3456和1.2345", False, (), "12.3456"),
    ("model", "型号查询 A1-B2 与 AB-C1-9", False, (), "AB-C1-9"),
    ("spu", "spu:看", False, (), ""),
    ("dept_name", "部门是市场部的销量", True, (), "市场部"),
    ("dept_name", "看九部的销售额", True, (), "九部"),
    ("dept_name", "看九部的销售额", False, {"九部"}, "九部"),
    ("dept_name", "看九部的销售额", False, {"九部-a组"}, ""),
    ("dept_name", "看九部的销售额", False, {"看九"}, ""),
    ("dept_name", "随便看看", False, {"x"}, ""),
    ("product_name", "看AB-12-CD", False, (), ""),
])
def test_spec_extract(field, query, labeled_only, consumed, expected):
    assert k._spec_extract(SPECS[field], query, labeled_only=labeled_only, consumed=consumed) == expected


def test_spec_extract_hooks_and_detector():
    calls = []
    spec = {"field_name": "x", "label_zh": "x", "extract": lambda q: calls.append(q) or "", "label_terms": ["标签"]}
    assert k._spec_extract(spec, "标签是ab的", consumed={"zz"}) == "ab" and calls == []
    assert k._spec_extract(spec, "随便", labeled_only=True) == "" and calls == ["随便"]
    assert k._has_text_level_detector(spec) and k._has_text_level_detector(SPECS["dept_name"])
    assert not k._has_text_level_detector({"extract": None}) and not k._has_text_level_detector(SPECS["brand_name"])
    with pytest.raises(TypeError):
        k._spec_extract({"extract": lambda q: 5}, "q")
    assert k._spec_extract({}, "渠道是ab") == ""
    assert k._extract_patterned_value("看ＡＢ-12", "[A-Z]{2,}-[0-9]{2,}") == "AB-12"


def test_spec_extract_reads_the_wordings_the_record_holds_now():
    # Wordings are kept per tuple; a record given new ones, or a list
    # changed in place, is read with what it holds at the call.
    question = "渠道是ab的销量，国家是cd"
    listed = ["渠道"]
    spec = {"field_name": "x", "label_zh": "x", "label_terms": ("渠道",)}
    assert k._spec_extract(spec, question) == "ab"
    spec["label_terms"] = ("国家",)
    assert k._spec_extract(spec, question) == "cd"
    spec["label_terms"] = listed
    assert k._spec_extract(spec, question) == "ab"
    listed[0] = "国家"
    assert k._spec_extract(spec, question) == "cd"


# Per-label patterns, as the readers build them, against re.
VALUE = r"([\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40}?)"
BOUNDARY = (r"(?=的|地|，|,|。|；|;|、|/|\s|和|与|或|且|但|同时|又|后|下|里|中|所有|全部|除外|之外|以外|看|查|统计|汇总|分析|展示|列出|$)")


def label_patterns(term):
    esc, verbs = re.escape(term), k._COMPONENT_EXCLUSION_VERBS
    token, sep = k._COMPONENT_LIST_TOKEN_TEXT, k._COMPONENT_LIST_SEPARATOR_TEXT
    return [
        k._GROUPING_PREFIX_TEXT + r"\s*" + esc,
        esc + r"\s*(?:为|是|=|＝|：|:|等于|不等于|不为|!=|<>|not\s+in|(?:中|里|里面|当中)?\s*(?:" + verbs + r")\s*掉?)\s*"
        + VALUE + BOUNDARY,
        "(?:" + verbs + r")\s*掉?\s*" + esc + r"\s*(?:为|是|=|＝|：|:)?\s*" + VALUE + BOUNDARY,
        r"(?:只看|仅看|筛选|过滤)\s*" + esc + r"\s*(?:为|是|=|＝|：|:|等于)?\s*" + VALUE + BOUNDARY,
        esc + r"\s*" + VALUE + r"(?=\s*(?:除外|之外|以外))",
        esc + r"(?!\s*(?:(?:sku|id|名称|类型|编码)\s*(?:为|是|=|＝|：|:|等于)))\s*(?!的|地|得|是|为|和|与|或|及)"
        r"([\u4e00-\u9fffA-Za-z0-9_\.]{1,30}-[\u4e00-\u9fffA-Za-z0-9_\-\.]{1,30}?)" + BOUNDARY,
        "(?P<values>" + token + r"(?:\s*" + sep + r"\s*" + token + r")+)\s*" + esc + r"(?=\s*(?:的|除外|之外|以外))",
        esc + r"(?=\s*(?:除外|之外|以外))",
        r"((?:(?!" + esc + r")[\u4e00-\u9fffA-Za-z0-9_\-\.]){2,40})\s*" + esc,
    ]


TERMS = sorted({t for s in k._ENUM_COMPONENT_SPECS for t in s["label_terms"]})


@pytest.mark.parametrize("term", TERMS)
def test_per_label_patterns_match_cpython(term):
    for source in label_patterns(term):
        assert_same_as_re(source, re.IGNORECASE)


@pytest.mark.parametrize("source", [
    r"^.*(?:20\d{2}年)?\d{1,2}月(?:份)?", r"^.*20\d{2}[-/.]\d{1,2}[-/.]\d{1,2}", r"\s*(?:、|,|，|/|或|和|与)\s*",
    r"[\u4e00-\u9fffA-Za-z0-9_\-\.]{1,40}", r"(?:[，,。；;！？!?\s]+|但|且|同时|又|只看|仅看|保留|排除|剔除|去除|去掉|移除)",
])
def test_reader_patterns_match_cpython(source):
    assert_same_as_re(source)


def test_continuation_pattern_matches_cpython():
    assert_same_as_re(r"^\s*(?:、|,|，|/|或|和|与)\s*([\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40}?)(?=的|地|，|,|。|；|;|、|/|\s|和|与|或|且"
                      r"|但|后|下|里|中|所有|全部|除外|之外|以外|看|查|统计|汇总|分析|展示|列出|$)", re.IGNORECASE)


@pytest.mark.parametrize("query,labels", [
    ("家具 品类和玩具\u3000品类", ["品类"]),
    ("家具品类品类", ["品类"]),
    ("ab品类cd品类", ["品类"]),
    ("AB Channel和cd-x.y_z CHANNEL", ["channel"]),
    ("家" * 38 + "品" + "家" * 3 + "品类", ["品类"]),
    ("家" * 41 + " 品类", ["品类"]),
    ("家家类家家品类类", ["品类", "类"]),
    ("a品类", ["品类"]),
])
def test_postfix_runs_are_the_patterns_runs(query, labels):
    # Texts without 的 or a stopword: each group starts with the whole run.
    expected = []
    for term in sorted(labels, key=len, reverse=True):
        esc = re.escape(term)
        pattern = r"((?:(?!" + esc + r")[\u4e00-\u9fffA-Za-z0-9_\-\.]){2,40})\s*" + esc
        expected += [m.group(1) for m in re.finditer(pattern, query, re.IGNORECASE)]
    assert [group[0] for group in k._postfix_label_value_candidates(query, labels)] == expected
