"""brisole: the listing diagnosis report from a structured report."""
import pytest

from harbex.amazon_rufus.services import brisole

B = brisole.Brisole()


def report(sections, **extra):
    return B._format_structured_diagnosis_report(extra.pop("data", {}), {"sections": sections, **extra})


@pytest.mark.parametrize("sections", [None, [], {}, "x", [1, "a"], {"1": "x"}])
def test_reports_without_sections_are_empty(sections):
    assert report(sections) == ""
    assert B.format_data({"diagnosis_report": {"sections": sections}, "answers": [{"text": "t"}]}).startswith("## 第 1 题")


def test_asin_choice():
    one = [{"title": "T"}]
    assert report(one, asin=" b0x ").startswith("# ASIN B0X Listing 优化诊断报告\n")
    assert report(one, data={"asin": "d1"}).startswith("# ASIN D1 ")
    assert report(one).startswith("# ASIN UNKNOWN ")
    assert report(one, asin="  ", data={"asin": "d1"}).startswith("# ASIN UNKNOWN ")


def test_ordering_numbering_and_titles():
    by_map = report({"2": {"title": "Two"}, "1": {"title": "One"}})
    assert by_map.index("## 1. One") < by_map.index("## 2. Two")
    by_list = report([{"index": 2, "title": "Two"}, {"index": 1, "title": "One"}])
    assert by_list.index("## 2. Two") < by_list.index("## 1. One")
    mixed = report({"3": {"title": "C"}, "word": {"title": "W"}, "5": {"index": None, "title": "N"}})
    assert [line for line in mixed.splitlines() if line.startswith("## ")] == ["## 2. W", "## 3. C", "## 3. N"]
    fallback = report([{}, {}, {"subsections": [{}]}, {"index": 8, "subsections": [{"title": ""}]},
                       {"index": " 03 "}, {"index": 2.0}, {"title": "  "}])
    headings = [line for line in fallback.splitlines() if line.startswith("#")][1:]
    assert headings == ["## 1. 标题清晰度与点击意愿分析", "## 2. 五点卖点表达优化分析", "## 3. 图片购买疑问解决能力分析",
                        "### 1、当前图片整体问题", "## 8. 模块8", "### 1、模块1", "## 3. 图片购买疑问解决能力分析",
                        "## 6. 最高评分竞品完整对比分析", "## 7."]


def test_layout_is_exact():
    text = report([{"index": 1, "title": "A", "subsections": [{"index": 1, "title": "S", "text": "x\n\n\n\ny"}]},
                   {"index": 2, "title": "B"}])
    assert text == "# ASIN UNKNOWN Listing 优化诊断报告\n\n## 1. A\n\n### 1、S\n\nx\n\ny\n\n---\n\n## 2. B"


def test_subsection_containers():
    sec = {"subsections": [], "subSections": [{"title": "X", "text": "t"}]}
    assert "### 1、X\n\nt" in report([sec])
    assert "###" not in report([{"subsections": "text", "subSections": [{"title": "X"}]}])


@pytest.mark.parametrize("subsection,lines", [
    ({"table": {"headers": ["A"], "rows": [["1"]]}, "text": "t"}, ["| A |", "| --- |", "| 1 |"]),
    ({"table": {"headers": ["A"]}, "blocks": ["b"]}, ["b"]),
    ({"blocks": [], "text": "t"}, ["无"]),
    ({"text": []}, ["无"]),
    ({"text": "  ", "content": "c"}, ["c"]),
    ({"text": "\n a\n\n b\n"}, ["a", "", " b"]),
    ({}, []),
])
def test_subsection_body(subsection, lines):
    assert B._render_structured_subsection(9, 9, subsection) == lines


def test_tables():
    rows = [{"问题类型": "A", "其他": "x", "建议修改": 0}]
    assert B._render_structured_subsection(1, 2, {"rows": rows}) == [
        "| 问题类型 | 具体问题 | 问题依据 | 建议修改 |", "| --- | --- | --- | --- |", "| A |  |  |  |"]
    assert B._render_structured_table({"rows": [{"品牌": "A", "价格": 10}, {"价格": 12, "评分": "高"}]}, 0, 0) == [
        "| 品牌 | 价格 | 评分 |", "| --- | --- | --- |", "| A | 10 |  |", "|  | 12 | 高 |"]
    assert B._render_structured_table({"headers": ["A", "B"], "rows": []}, 0, 0)[-1] == "| 无 |  |"
    assert B._render_structured_table({"headers": ["A", "B"]}, 0, 0) == []
    assert B._render_structured_table({"headers": ["A"], "rows": ["s"]}, 0, 0)[-1] == "| 无 |"
    assert B._render_structured_table({"rows": ["s"]}, 0, 0) == []
    assert B._render_structured_table({"headers": ["A", "  ", "B"], "rows": [[1, None, "x|y"]]}, 0, 0) == [
        "| A | B |", "| --- | --- |", "| 1 | x\\|y |"]
    assert B._render_structured_table({"rows": []}, 3, 3)[0] == "| 优先级 | 图片序号 | 核心价值 |"


@pytest.mark.parametrize("block,lines", [
    ("", [""]), ("a\nb", ["a", "b"]), (3, []), ([], []), (None, []), ({}, []),
    ({"type": " PARAGRAPH ", "text": "p"}, ["p"]),
    ({"type": "  ", "text": "p"}, ["p"]),
    ({"text": "  ", "content": "c"}, []),
    ({"type": "text", "value": []}, ["无"]),
    ({"type": "other", "value": "v"}, []),
    ({"type": "quote", "text": "  a\n\n  c  "}, ["> a", ">", ">   c"]),
    ({"type": "heading", "text": "h", "level": 2}, ["## h"]),
    ({"type": "heading", "title": "h", "level": "3"}, ["### h"]),
    ({"type": "heading", "text": "h", "level": 0}, ["# h"]),
    ({"type": "heading", "text": "h", "level": 9}, ["###### h"]),
    ({"type": "heading", "text": "h", "level": 2.5}, ["#### h"]),
    ({"type": "heading"}, []),
    ({"type": "list", "items": ["a", {"text": "b"}, "", {"title": "价格", "text": ""},
                                {"prefix": "", "title": "T", "content": "c"}]},
     ["- a", "- b", "- **价格**", "- **T** c"]),
    ({"type": "list", "items": {"a": 1}}, []),
    ({"type": "bullet", "label": "Bullet 1", "title": "T", "body": "x\ny"}, ["#### Bullet 1：T", "x", "y"]),
    ({"type": "bullet", "label": "L"}, ["#### L"]),
    ({"type": "bullet", "content": "only"}, ["only"]),
    ({"type": "table", "headers": ["A", "B"], "rows": []}, ["| A | B |", "| --- | --- |", "| 无 |  |"]),
    ({"type": "table", "headers": ["A"]}, []),
    ({"type": "paragraph", "content": [{"type": "heading", "text": "a"}, {"type": "heading", "text": "b"}]},
     ["#### a", "#### b"]),
])
def test_typed_blocks(block, lines):
    assert B._render_structured_block(block) == lines


def test_block_runs_and_readers():
    assert B._render_structured_blocks(["a", 5, {"type": "list", "items": []}, "b\n", "c"]) == ["a", "", "b", "", "c"]
    assert B._structured_item_text("  s ") == "s" and B._structured_item_text(None) == "None"
    for value, expected in [(" 12 ", 12), ("-2", -2), ("007", 7), ("1_0", 10), ("1__0", 9), ("第3", 9), ("3.0", 9),
                            (3, 3), (3.0, 9), (True, 9), (None, 9), ("３", 3), ("9" * 30, 9)]:
        assert B._int_value(value, 9) == expected, value
    with pytest.raises(TypeError, match="subsection"):
        B._render_structured_subsection(1, 1, [])
    assert B._render_structured_subsection(1.9, 2.2, {"rows": []})[0].startswith("| 问题类型 ")
