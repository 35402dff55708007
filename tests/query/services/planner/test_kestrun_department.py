"""Department values: number normalisation and the reading of the one
department a question asks for."""
import pytest

from harbex.query.services.planner import kestrun as k

LONG = "000123456789012345678901234567890"


@pytest.mark.parametrize("numeral,expected", [
    ("十", "10"), ("二十", "20"), ("十二", "12"), ("二十二", "22"), ("九十九", "99"), ("百", "100"),
    ("一百零五", "105"), ("一百一十", "110"), ("一百五", "105"), ("十二三", "13"), ("零十", "0"),
    ("十十", None), ("十百", None), ("百百", None), ("2十", None), ("十2", None), ("〇", "0"), ("二二", "22"),
    ("1二", None), ("", None), ("两", None), ("十两", None), ("千", None),
    ("007", "7"), ("0", "0"), ("٣", "3"), (LONG, LONG.lstrip("0")),
])
def test_canonical_department_number(numeral, expected):
    assert k._canonical_department_number(numeral) == expected


@pytest.mark.parametrize("value,expected", [
    ("9部", "9部"), ("九部", "9部"), ("９部", "9部"), ("项目九部", "项目9部"),
    ("二十二部", "22部"), ("项目二十二部", "项目22部"), ("十部", "10部"), ("十二部", "12部"),
    ("一百零五部", "105部"), ("〇九部", "9部"), ("007部", "7部"),
    ("十十部", "十十部"), ("十百部", "十百部"), ("2十部", "2十部"), ("两部", "两部"),
    (" 一部 - B组 ", "1部-b组"), ("销售十一部-A组", "销售11部-a组"), ("", ""), ("Sales  Team", "salesteam"),
    (LONG + "部", LONG.lstrip("0") + "部"),
])
def test_normalize_department_value(value, expected):
    assert k._normalize_department_value(value) == expected


def test_normalize_department_value_kept_readings_follow_the_text():
    # Readings are kept per text: thousands of other texts in between, and
    # fresh str objects of the same texts, answer as the first reading did.
    texts = ["项目九部", "九部", "9部", "Anker 一部"]
    first = [k._normalize_department_value(t) for t in texts]
    for i in range(5000):
        assert k._normalize_department_value(f"x{i}部") == f"x{i}部"
    assert [k._normalize_department_value("".join(list(t))) for t in texts] == first
    assert [k._normalize_department_value(t) for t in texts] == first == ["项目9部", "9部", "9部", "anker1部"]


def test_department_readings_follow_the_question():
    # Readings are kept for the last texts read: many questions in between
    # and fresh copies answer as the first reading did.
    questions = ["看十一部和十二部的销量", "部门为十一部的销售额", "项目二十二部的销量"]
    first = [(k._extract_requested_department_value(q), k._mentioned_department_values(q)) for q in questions]
    for i in range(40):
        assert k._extract_requested_department_value(f"部门为{i}部的销量") == f"{i}部"
    again = [(k._extract_requested_department_value("".join(list(q))), k._mentioned_department_values(q))
             for q in questions]
    assert again == first == [("", ["十一部", "十二部"]), ("十一部", []), ("项目二十二部", [])]


@pytest.mark.parametrize("query,value,mentioned", [
    ("", "", []),
    ("部门为十一部的销售额", "十一部", []),
    ("看十一部和十二部的销量", "", ["十一部", "十二部"]),
    ("十一部的销量，另外十二部的毛利", "", ["十一部", "十二部"]),
    ("十一部和十一部", "十一部", []),
    ("十二部和12部", "", ["十二部", "12部"]),
    ("项目二十二部的销量", "项目二十二部", []),
    # Sales-team values: the department part of 一部-B组 is no department
    # under a team label; without one the extractor takes it, the list never.
    ("小组为一部-B组的销量", "", []),
    ("销售小组是项目二部-A组", "", []),
    ("一部-B组和二部-C组", "一部", []),
    ("排除小组 一部-A组，看二部", "二部", []),
    # Quantifiers, and what only looks like one.
    ("一部分商品卖得不好", "", []),
    ("第二部分的数据", "", []),
    ("第三部分和第四部分", "", []),
    ("一部分析销量", "一部", []),
    ("十一部分的销量", "十一部", []),
    ("三部门的销量", "三部", []),
    # A named department wins over a grouping word; grouping or a lifted
    # filter alone names none.
    ("部门为十一部，按部门汇总", "十一部", []),
    ("按部门汇总销售额", "", []),
    ("group by 部门 看市场部", "", []),
    ("部门不限的销售额", "", []),
    ("不按部门筛选，看市场部", "", []),
    ("部门为华中区的销量", "华", []),
    ("分析华东大区的数据", "华东大区", []),
    ("查看近7天的情况 魔法部", "魔法部", []),
    ("查看本月的数据", "", []),
    ("帮我查询市场部", "市场部", []),
    ("近30天魔法部", "魔法部", []),
    # A name never takes in the window or the exclusion words before it.
    ("上个月测试部的销量", "测试部", []),
    ("上上个星期魔法部的销量", "魔法部", []),
    ("扣除测试部以后的销售额", "测试部", []),
    ("剔除掉魔法部后的销量", "魔法部", []),
    ("全部的销量", "", []),
    ("华东总部的销量", "", []),
    ("按部，市场部", "市场部", []),
])
def test_extract_requested_department_value(query, value, mentioned):
    assert k._extract_requested_department_value(query) == value
    assert k._mentioned_department_values(query) == mentioned


def test_mentioned_values_are_words_of_the_normalised_question():
    assert k._mentioned_department_values("  １２部和项目十二部 ") == ["12部", "项目十二部"]
    assert k._mentioned_department_values("一部-B组、二部-C组和三部") == []


@pytest.mark.parametrize("match_text,left,right,expected", [
    ("一部", "", "分商品卖得不好", True),
    ("二部", "第", "分的数据", True),
    ("十二部", "看看第", "分", True),
    ("一部", "", "分", True),
    ("一部", "", "分 看", True),
    ("一部", "", "分，其他", True),
    ("一部", "", "分析", False),
    ("一部", "", "分别", False),
    ("十一部", "", "分的", False),
    ("一部", "第", "的数据", False),
])
def test_is_department_quantifier(match_text, left, right, expected):
    assert k._is_department_quantifier(match_text, left, right) is expected


@pytest.mark.parametrize("query,expected", [
    ("", ""), ("全部", ""), ("俱乐部", ""), ("市场部门", ""),
    ("近30天魔法部", "魔法部"), ("帮我查询市场部", "市场部"), ("总部，研发部", "研发部"), ("总部和研发部", "总部和研发部"),
    ("一部分商品", ""), ("第二部分的数据", ""), ("一部分析", "一部"),
])
def test_wide_suffix_fallback(query, expected):
    assert k._extract_wide_suffix_department_value(query) == expected


@pytest.mark.parametrize("call", [
    lambda: k._canonical_department_number(12),
    lambda: k._normalize_department_value(None),
    lambda: k._extract_requested_department_value(None),
    lambda: k._extract_requested_department_value(b"\xe4\xb8\x80\xe9\x83\xa8"),
    lambda: k._mentioned_department_values(["十一部"]),
    lambda: k._is_department_quantifier("一部", None, "分"),
    lambda: k._extract_wide_suffix_department_value(1),
])
def test_arguments_of_the_wrong_type(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("value,normalized,enum", [
    ("  ＡＢＣ ", "abc", "abc"),
    (" Amazon  SC ", "amazon  sc", "amazonsc"),
    ("Straße", "strasse", "strasse"),
])
def test_component_value_forms(value, normalized, enum):
    assert k._normalize_component_value(value) == normalized
    assert k._normalize_enum(value) == enum


def test_planner_text_helpers():
    assert [k._normalize(v) for v in (None, 3, ["a"], "  ＡＢＣ（１）  ", "A  B")] == ["", "", "", "abc(1)", "a  b"]
    assert k._label_spans("销售", "销售额和销售") == [(0, 2), (4, 6)]
    assert k._label_spans("aa", "aaa") == [(0, 2), (1, 3)]
    assert k._label_spans("", "abc") == [(0, 0), (1, 1), (2, 2), (3, 3)]
    assert k._label_spans("x", "") == []
    for call in (lambda: k._label_spans(None, "a"), lambda: k._label_spans("a", None),
                 lambda: k._normalize_component_value(None), lambda: k._normalize_enum(1)):
        with pytest.raises(TypeError):
            call()
