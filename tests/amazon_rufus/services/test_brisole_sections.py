"""brisole: marker search, the section inferers, schema rows and subsection rendering."""
import re

import pytest

from fixtures.regex_diff import assert_same_as_re, corpus
from harbex.amazon_rufus.services import brisole

B = brisole.Brisole()
I = re.IGNORECASE

# Every pattern the formatter compiles, with its flags, held against re.
PATTERNS = [
    (r"^(#{1,6})\s+(.*)$", 0), (r"^([-*•])\s+(.*)$", 0), (r"^\d+[.)]\s+(.*)$", 0), (r"^\s+", 0), (r"^:?-{3,}:?$", 0),
    (r"^(?:第\s*\d+\s*点|Bullet\s*#?\d+|缺失)$", I), (r"^(?:图|图片|主图|Image)\s*#?\d+|^图\d+", I),
    (r"^(?:模块|Module|[A-Za-z0-9+ ]+模块)", I), (r"\n{3,}", 0), (r"^[1-9]\d*、", 0), (r"^([1-9]\d*)、(.+)$", 0),
    (r"\s+", 0), (r"^[-*•\s]+", 0), (r"^[✅✔]+", 0), ("当前标题", I), ("分析结果|问题逐项分析|维度", I),
    ("综合建议标题|建议优化标题", I), ("优化点说明|优化核心逻辑|优化说明", I),
    (r"\b(?:with|Bed|Frame|Daybed|PLUVEX)\b", I), ("综合建议标题", I), ("建议优化标题", I),
    ("产品定位", I), ("核心参数|参数全面对比", I), ("卖点优劣势|卖点.*对比", I), ("评论口碑|口碑关键对比", I),
    ("竞品差距|机会点", I), ("综合结论", I), ("^整体$", I), ("^问题$", I), ("^依据$", I), ("^建议改为", I),
    ("改动要点|优化核心逻辑", I), (r"^(?:第\s*\d+\s*点|Bullet\s*#?\d+|图|图片|主图|模块|P\d|缺失)", I), ("^-+$", 0),
    ("共约|字符", 0), (r"^Step\s+\d+", I),
    (r"^(第一点|第二点|第三点|第四点|第五点|第\s*[一二三四五六七八九十\d]+\s*点|Bullet\s*#?\d+)[:：]?\s*(.*)$", I),
    ("综合优化|优化优先级|核心逻辑", I), (r"^(图\s*\d+)[｜|—\-]?\s*(.*)$", I),
    (r"^(图\s*\d+|模块\s*\d+)[\s—｜|\-]*\s*(.*)$", I), (r"^([①②③④⑤⑥⑦⑧⑨]\s*.+)$", I),
    (r"^(\d+)[.)、]?$", 0), (r"^Bullet\s*#?(\d+)\s*[-—:：]?\s*(.*)$", I), (r"^[A-Z][A-Za-z0-9 +&'/-]+[:：]", 0),
    (r"^.*当前标题[:：]?\s*", 0),
] + [(f"^{re.escape(w)}[:：]?$|^{re.escape(w)}[:：]", f) for w in ("现有表达", "问题", "依据", "建议改为", "改进建议",
                                                                 "优化方案") for f in (0, I)] \
  + [(f"^{re.escape(w)}[:：]\\s*", 0) for w in ("现有表达", "问题", "依据", "建议改为", "改进建议", "优化方案")]


@pytest.mark.parametrize("source,flags", PATTERNS)
def test_patterns_match_cpython(source, flags):
    assert_same_as_re(source, flags, corpus())


def test_marker_utilities():
    lines = ["a", "前面 维度", "Bullet 3"]
    assert B._find_line(lines, "维度", -3) == 1 and B._find_line(lines, "维度", 3) == -1
    assert B._find_line(lines, "bullet") == 2
    assert B._extract_after_marker(["当前标题： Big Bed", "x", "", ""], 0, -1, "当前标题") == ["Big Bed", "x"]
    assert B._extract_after_marker(["当前标题a当前标题：b"], 0, -1, "当前标题") == ["b"]
    assert B._extract_after_marker(["当前标题", " "], 0, 2, "当前标题") == ["无"]
    assert B._extract_after_marker(["x"], -1, -1, "当前标题") == []
    assert B._extract_after_marker([" other "], 0, 1, "当前标题") == ["other"]
    assert B._strip_marker_lines(["a 产品定位 b", "c"], ["产品定位"]) == ["c"]
    assert B._strip_bullets([" - * ", "✅ - x", "**bold**", "1. x", "✔\ufe0fy"]) == ["- x", "bold**", "1. x", "\ufe0fy"]
    groups = B._collect_marker_groups(["pre", "图1 a", "图2", "x", "y"], r"^(图\s*\d+)[｜|—\-]?\s*(.*)$")
    assert groups == [(1, "图1", "a", [], 1), (2, "图2", "", ["x", "y"], 2)]
    assert B._collect_marker_groups(["① x", "b"], r"^([①②③④⑤⑥⑦⑧⑨]\s*.+)$") == [(1, "① x", "", ["b"], 0)]
    for line, ok in [("问题：x", True), ("问题", True), ("问题 ：x", False), ("问题类型", False), (" 问题", False)]:
        assert B._is_label_line(line, ["依据", "问题"]) is ok
    assert B._is_label_line("abc:", ["ABC"]) is False


def test_chunk_values_and_pairs():
    assert B._chunk_value(["x"], "问题") == ""
    assert B._chunk_value(["a", "问题"], "问题") == "无"
    assert B._chunk_value(["问题：text", "p1", "p2", "依据：b"], "问题") == "text\np1\np2"
    assert B._chunk_value(["问题类型", "问题：", "", "v", "", "w", "", "问题：again"], "问题") == "v\n\nw"
    assert B._to_pair_lines(["a:b→c", "k：v:w", "→x", "y：", "plain ", ""], default_key="优化点") == [
        "a:b", "c", "k", "v:w", "优化点", "x", "y", "", "优化点", "plain "]
    with pytest.raises(TypeError):
        B._to_pair_lines(["x"], "k")


def test_title_inference():
    lines = ["当前标题：Old Title", "补充", "问题逐项分析", "维度", "标题过长", "建议优化标题", "New Title",
             "综合建议标题：别的", "优化核心逻辑", "- 关键词→前置", "✅ 说明"]
    assert B._infer_title_sections(lines) == {
        1: ["Old Title", "补充"], 2: ["标题过长"], 3: ["New Title"], 4: ["关键词", "前置", "优化点", "说明"]}
    long = "Modern Platform bed frame with storage drawers and LED lights, queen size, " + "x" * 5
    assert B._infer_title_sections([long, "other"]) == {1: [long], 2: [long, "other"]}
    assert B._guess_title_lines(["Bedroom " + "y" * 60]) == []
    assert B._infer_title_sections(["当前标题", "维度 x", "y"]) == {1: ["无"], 2: ["y"]}


def test_competitor_and_overall_inference():
    lines = ["a", "b", "综合结论", "c", "d", "e", "f", "g", "h", "i", "产品定位", "j", "含产品定位的行"]
    assert B._infer_competitor_sections(lines) == {6: ["c", "d", "e", "f", "g", "h", "i"], 1: ["j"]}
    assert list(B._infer_competitor_sections(lines)) == [6, 1]
    assert B._infer_competitor_sections(["产品定位与核心参数", "x"]) == {2: ["x"]}
    assert B._infer_competitor_sections(["产品定位", "综合结论"]) == {}
    fallback = "优先处理最影响买家快速判断和下单信心的页面信息，先解决描述准确性，再补充场景化与证据型表达。"
    assert B._infer_overall_sections(["only", "more"]) == {
        1: ["only"], 2: ["最优先修改项", "首屏转化与信息准确性", "", ""], 3: [], 4: [fallback]}
    assert B._infer_overall_sections(["整体", "o", "问题", "p", "依据", "b", "建议改为：x", "s", "改动要点", "z"]) == {
        1: ["o"], 2: ["最优先修改项", "首屏转化与信息准确性", "p\nb", "s"], 3: ["s"], 4: ["z"]}
    assert B._infer_overall_sections(["问题", "p"])[1] == ["问题"]


def test_bullet_inference():
    lines = ["开场", "第三点：卖点", "现有表达：旧", "问题：太长", "依据：评论", "建议改为：新", "bullet #4：收纳",
             "现有表达：a", "依据：b", "第 6 点", "x"]
    assert B._infer_bullet_sections(lines) == {
        1: ["Bullet 1：卖点", "旧", "Bullet 2：收纳", "a", "Bullet 3：第 6 点", ""],
        2: ["Bullet 1", "表达与决策路径不匹配", "太长", "评论", "新",
            "Bullet 2", "表达与决策路径不匹配", "现有表达：a\n依据：b", "b", "",
            "Bullet 3", "表达与决策路径不匹配", "x", "", ""],
        3: ["Bullet 1：卖点", "新", "Bullet 2：收纳", "", "Bullet 3：第 6 点", ""],
        4: ["Bullet 1：卖点", "Bullet 2：收纳", "Bullet 3：第 6 点"]}
    assert B._infer_bullet_sections(["**第一点**：x"]) == {}
    assert B._infer_bullet_sections(["Bullet 1 a", "核心逻辑", "总结一", "总结二"])[4] == ["总结一", "总结二"]


def test_image_and_aplus_inference():
    image = B._infer_image_sections(["总体", "图 3｜场景图", "问题：暗", "优化方案：提亮", "图3 - x", "图3：y", "图2",
                                     "图5", "图6", "建议改为：" + "长" * 100])
    assert image[1] == ["总体"]
    assert image[2][:5] == ["图3", "场景图", "暗", "", "提亮"]
    assert image[2][5:7] == ["图3", "- x"] and image[2][10:12] == ["图3", "：y"] and image[2][16] == "图片信息表达"
    assert image[3][0::3] == ["P0", "P1", "P2", "P3", "P3", "P3"]
    assert image[3][-1] == "长" * 79 + "…"
    assert len(image[4]) == 1
    aplus = B._infer_aplus_sections(["intro", "图 3 — 场景展示", "改进建议：补充尺寸图", "优化方案：增加安装视频",
                                     "图1：场景图", "建议改为：", "依据：x", "优化方案：y", "模块 2"])
    assert aplus[1] == ["intro"]
    assert aplus[2] == ["图 3 场景展示", "补充关键信息并增强购买信任", "", "", "补充尺寸图",
                        "图1 ：场景图", "补充关键信息并增强购买信任", "", "x", "无",
                        "模块 2", "补充关键信息并增强购买信任", "", "", ""]
    assert aplus[3] == ["P0", "图 3 场景展示", "补充尺寸图", "P1", "图1 ：场景图", "无", "P2", "模块 2", ""]
    assert B._infer_aplus_sections(["图片1", "- 图1 场景"]) == {}


def test_review_inference():
    lines = ["前言", "① 安装孔位偏差 ⚠", "| 评论 | 安装孔位对不上 |", "| 问题 | 说明书缺少安装步骤 |",
             "② 颜色好看", "| 项目 | 内容 |", "| 评论 | 安装 | 五金 |", "| 建议改为 | |", "| 建议 | 多拍细节 |",
             "⑩ 售后响应", "①"]
    result = B._infer_review_sections(lines)
    assert result[1] == ["① 安装孔位偏差 ⚠", "安装孔位对不上", "② 颜色好看", "安装 | 五金"]
    assert result[2] == ["① 安装孔位偏差 ⚠", "高", "差评与退货风险", "安装孔位对不上", "说明书缺少安装步骤", "",
                         "② 颜色好看", "中", "转化信任与卖点强化", "安装 | 五金", "", "多拍细节"]
    assert result[3] == ["P0", "① 安装孔位偏差 ⚠", "说明书缺少安装步骤"]
    medium = B._infer_review_sections(["① a", "评论：x", "② b", "③ c", "④ d"])
    assert medium[1][:2] == ["① a", ""] and medium[3][0::3] == ["P0", "P1", "P2"]
    assert B._infer_review_sections(["① a", "| 评论 | 负向反馈 |"])[2][1] == "高"


def test_fixed_rows():
    assert B._pad_row(["a", "b", " c", "d "], 2) == ["a", "b\n c\nd"]
    assert B._pad_row(["a"], 3) == ["a", "", ""]
    assert B._pad_row(["a", " b "], 0) == ["a", "b"]
    assert B._parse_fixed_rows([], 3, last_cell_continues=False) == []
    assert B._parse_fixed_rows(["a", "b"], 3, last_cell_continues=False) == [["a", "b", ""]]
    assert B._parse_fixed_rows(list("abcde"), 3, last_cell_continues=False) == [["a", "b", "c\nd\ne"]]
    assert B._parse_fixed_rows(["标签", "值", "补充说明。", "图2", "值2"], 2, last_cell_continues=True) == [
        ["标签", "值\n补充说明。"], ["图2", "值2"]]
    long = "x" * 35
    assert B._looks_like_next_row_start("bullet 3 " + long, 2, 2) and B._looks_like_next_row_start("P1", 2, 2)
    assert not B._looks_like_next_row_start(long, 2, 2) and B._looks_like_next_row_start("y" * 34, 2, 2)
    assert not B._looks_like_next_row_start("图1", 1, 2)
    for line in ("（注）", "：x", "", "  ", "短句。"):
        assert not B._looks_like_next_row_start(line, 5, 2)
    assert B._parse_summary_pairs(["a", "b", "c"]) == [["a", "b"], ["c", ""]]
    assert B._table_key_values(["no pipe", "|---|---|", "| k | |", "| 项目 | v |", "| a | b | c |", "| a | d |"]) == \
        {"a": "d"}


@pytest.mark.parametrize("schema,lines,rows", [
    ({"headers": ["A", "B"]}, ["1", "2", "3。"], [["1", "2\n3。"]]),
    ({"headers": ["A", "B"], "mode": "FIXED"}, ["1", "2", "3", "4"], [["1", "2"], ["3", "4"]]),
    ({"headers": list("ABCDE"), "mode": "summary_pairs"}, ["k", "v", "k2"], [["k", "v"], ["k2", ""]]),
    ({"headers": ["A", "B"], "mode": "row_start"}, ["a", "b", "继续"], [["a", "b\n继续"]]),
    ({"headers": ["A", "B", "C"], "mode": "row_start", "row_start": "^BULLET"},
     ["intro", "Bullet 1 ", "x", " y ", "", "z", "bullet 2"], [["Bullet 1 ", "x", "y \n\nz"], ["bullet 2", "", ""]]),
    ({"headers": ["A", "B"], "mode": "row_start", "row_start": "第"}, ["第一", "x第", "z"], [["第一", ""], ["x第", "z"]]),
    ({"headers": ["A"], "mode": "issue"}, [], []),
])
def test_schema_rows(schema, lines, rows):
    assert B._parse_schema_rows(schema, lines) == rows


def test_markdown_tables():
    assert B._md_cell(None) == "" and B._md_cell(12) == "12"
    assert B._md_cell("a\\|b") == "a\\\\\\|b"
    assert B._md_cell("\r\n p1\r\n\r\n\r\n\r\np2 \r\n") == "p1<br><br>p2"
    assert B._markdown_table(["A", "B", "C"], []) == ["| A | B | C |", "| --- | --- | --- |"]
    assert B._markdown_table(["A", "B"], [["1"], ["1", "2", "3"]]) == [
        "| A | B |", "| --- | --- |", "| 1 |  |", "| 1 | 2<br>3 |"]
    assert B._markdown_table([], [["a", "b "]]) == ["|  |", "|  |", "| a | b |"]
    schema = brisole.DIAGNOSIS_TABLE_SCHEMAS[(4, 3)]
    assert B._render_schema_table(schema, []) == ["| 优先级 | 优化项 | 预期效果 |", "| --- | --- | --- |", "| 无 |  |  |"]
    assert B._render_schema_table({"headers": []}, ["x"]) == []
    assert B._short_value("x" * 81) == "x" * 79 + "…" and B._short_value("x" * 80) == "x" * 80
    assert B._short_value(" a\n\tb ") == "a b" and B._short_value(None) == ""


def test_subsection_renderers():
    assert B._render_diagnosis_subsection(1, 1, []) == ["无"]
    assert B._render_diagnosis_subsection(1, 2, ["问题逐项分析"])[-1] == "| 无 |  |  |  |"
    assert B._render_title_content(["Title", "（共约 80 字符）", "note"]) == ["> Title", "", "**共约 80 字符**", "note"]
    assert B._render_title_content(["共约 8 字"]) == ["", "**共约 8 字**"]
    assert B._render_optimized_title(["New"]) == ["> **New**"]
    assert B._render_optimized_title(["New", "Step 1 x", "y", ""]) == [
        "> **New**", "", "#### 优化对比说明", "#### Step 1 x", "y"]
    assert B._render_plain_lines(["- Step 1", "step 2 go", ""]) == ["- Step 1", "", "#### step 2 go"]
    assert B._render_plain_lines(["step 2 go"]) == ["#### step 2 go"]
    lead, more = "开头的一句说明。", "接在标题后面的补充说明。"
    assert B._render_summary_bullets([lead, "标题一", more, "", "- 列表", more, "标题二"]) == [
        lead, "- **1** 标题一 " + more + " ", "- 列表", more, "- **2** 标题二"]
    assert B._looks_like_summary_heading("字" * 28) and not B._looks_like_summary_heading("字" * 29)
    assert not B._looks_like_summary_heading("要点；") and B._looks_like_summary_heading("要点：")


@pytest.mark.parametrize("lines,expected", [
    ([], ["无"]),
    (["", " "], ["无"]),
    (["1", "Headline", "text"], ["#### Bullet 1：Headline", "text"]),
    (["1.", "h1", "2、", "h2"], ["#### Bullet 1：h1", "#### Bullet 2：h2"]),
    (["x", "3)"], ["x", "", "3)"]),
    (["1", ""], ["#### Bullet 1："]),
    (["Bullet 4"], ["#### Bullet 4"]),
    (["bullet #05 — rest "], ["#### Bullet 05：rest"]),
    (["Space Saving: a", "Safe Design：b"], ["#### Bullet 1：Space Saving: a", "", "#### Bullet 2：Safe Design：b"]),
    ([f"Heading {i}: x" for i in range(9)], [line for i in range(9) for line in (
        [f"#### Bullet {i + 1}：Heading {i}: x"] if i < 8 else ["Heading 8: x"]) + ([""] if i < 8 else [])]),
    (["1", "h", "Next One: x"], ["#### Bullet 1：h", "#### Bullet 1：Next One: x"]),
    (["lower: x", "A: x", "中文: x"], ["lower: x", "", "A: x", "", "中文: x"]),
    (["a", "", "b"], ["a", "", "", "b"]),
    ([" 1", "Bullet 2\nbody"], [" 1", "", "#### Bullet 2：body"]),
])
def test_bullet_content(lines, expected):
    assert B._render_bullet_content(lines) == expected
