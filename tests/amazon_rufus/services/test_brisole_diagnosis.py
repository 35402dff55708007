"""brisole: the listing diagnosis report from free-text answers."""
import time

import pytest

from harbex.amazon_rufus.services import brisole

B = brisole.Brisole()


def test_tables():
    assert list(brisole.DIAGNOSIS_SECTION_TITLES) == [1, 2, 3, 4, 5, 6, 7]
    assert brisole.DIAGNOSIS_SECTION_TITLES[4] == "A+ 内容信任增强分析"
    assert [len(v) for v in brisole.DIAGNOSIS_SUBSECTIONS.values()] == [4, 4, 4, 4, 4, 6, 4]
    assert brisole.DIAGNOSIS_SUBSECTIONS[4][1] == "当前A+内容整体问题"
    schemas = brisole.DIAGNOSIS_TABLE_SCHEMAS
    assert list(schemas) == [(1, 2), (1, 4), (2, 2), (3, 2), (3, 3), (4, 2), (4, 3), (5, 1), (5, 2), (5, 3), (7, 2)]
    assert schemas[(2, 2)] == {"headers": ["五点序号", "问题类型", "具体问题", "问题依据", "建议修改方向"],
                               "mode": "row_start", "row_start": r"^(?:第\s*\d+\s*点|Bullet\s*#?\d+|缺失)$"}
    assert list(schemas[(1, 2)]) == ["headers", "mode"]
    assert brisole.Brisole.__doc__ and brisole.Brisole.__module__ == brisole.__name__


def test_answer_text_and_normalisation():
    assert B._answer_text(1, {"answer": "  ", "summary": "", "summaryText": "Good value"}) == "Good value"
    assert B._answer_text(1, "text") == ""
    assert B._answer_text(1, {"productLinks": ["x"]}) == "- x"
    assert B._normalize_answer_markdown("  \r\n•\r\n\r\n  Fast delivery  \r\n\r\n\r\n\r\nDone") == \
        "- Fast delivery\n\nDone"
    assert B._normalize_answer_markdown("Intro\n-") == "Intro\n-"
    assert B._normalize_answer_markdown(None) == ""
    assert B._normalize_content_lines("•\n\n  first point  \n*\n") == ["- first point"]
    assert B._normalize_content_lines(" \n \n") == []


def test_header_and_title_dropping():
    headers = ["问题类型", "具体问题", "问题依据", "建议修改"]
    assert B._drop_known_headers(["问题类型", "具体问题", "x"], headers) == ["x"]
    assert B._drop_known_headers(["具体问题", "问题类型"], headers) == ["问题类型"]
    assert B._drop_intro_and_headers(1, 2, ["问题逐项分析", "3、", "问题逐项分析：", "3. x", ""]) == \
        ["问题逐项分析：", "3. x"]


def test_blank_trimming_and_collapsing():
    assert B._trim_blank(["", "  ", "a", "", "b", " "]) == ["a", "", "b"]
    assert B._trim_blank([]) == B._trim_blank([" "]) == ["无"]
    assert B._trim_blank([1, None]) == [1, None]
    assert B._collapse_blank_lines("a  \n\n\n \nb\n") == "a\n\nb"
    assert B._collapse_blank_lines("\n\nx") == "\nx"
    assert B._collapse_blank_lines("") == ""


def test_numbered_split():
    text = "开场白\n1、当前\nA\n 2、x\nB\n1、again\nC\n0、no\n01、no\n3. no\n３、no\n4、"
    intro, record = B._split_numbered_sections(text)
    assert intro == ["开场白"]
    assert record == {1: ["A", "C", "0、no", "01、no", "3. no", "３、no", "4、"], 2: ["B"]}
    assert list(record) == [1, 2]
    assert B._split_numbered_sections(" \n") == ([], {})
    assert B._infer_diagnosis_sections(0, "Bullet 1") == {} and B._infer_diagnosis_sections(8, "图1") == {}


def _question(section):
    return "请按以下结构回答：" + "".join(f"{k}、 {t}\n" for k, t in brisole.DIAGNOSIS_SUBSECTIONS[section].items())


def test_diagnosis_run_recognition():
    assert B._is_diagnosis_report([{"answer": ""}, {"answer": None}], [])
    assert not B._is_diagnosis_report([{"answer": "x"}, {"text": "y"}], [])
    assert not B._is_diagnosis_report([{"answer": "x"}, "y"], [])
    three = [_question(i) for i in (1, 2, 3)]
    assert B._is_diagnosis_report([{}, {}, {}], three)
    assert not B._is_diagnosis_report([{}, {}], three)
    assert B._is_diagnosis_report([{}], ["1 、当前标题内容 2、问题 逐项分析 3、建议优化标题 4、优化核心逻辑总结"])
    assert not B._is_diagnosis_report([{}], [_question(1).replace("2、", "2.")])
    eight = [_question(i) for i in range(1, 8)] + [_question(1)]
    assert not B._is_diagnosis_report([{}] * 8, eight)
    spaced = three + [_question(4).replace("当前A+内容", "当前 A + 内容")]
    assert B._is_diagnosis_report([{}] * 4, spaced)


def test_report_layout():
    report = B._format_official_report({"asin": " b0abc "}, [{"answer": "1、x\n正文"}, {"answer": ""}], [])
    assert report.startswith("# ASIN B0ABC Listing 优化诊断报告\n\n## 1. 标题清晰度与点击意愿分析\n\n### 1、当前标题内容\n\n> 正文\n")
    assert "\n\n---\n\n## 2. 五点卖点表达优化分析\n\n第 2 题未获取到答案\n\n### 1、当前五点内容\n\n无\n" in report
    assert not report.endswith("\n") and "\n\n\n" not in report
    assert B._format_official_report({"asin": "  "}, [{"answer": "x"}], []).startswith("# ASIN UNKNOWN Listing")
    assert B._format_official_report({"asin": 42}, [{"answer": "x"}], []).startswith("# ASIN 42 Listing")
    nine = B._format_official_report({}, [{"answer": "x"}] * 9, [])
    assert "## 8. 模块8\n" in nine and "## 9. 模块9\n\nx\n\n### 1、模块1\n\n无\n\n### 2、模块2" in nine


def test_subsections_beyond_the_table():
    lines = B._format_diagnosis_answer(1, {"answer": "1、a\n当前\n3、b\n建议标题\n5、c\n多出来的"})
    headings = [line for line in lines if line.startswith("### ")]
    assert headings == ["### 1、当前标题内容", "### 2、问题逐项分析", "### 3、建议优化标题", "### 4、优化核心逻辑总结",
                        "### 5、模块5"]
    assert lines[lines.index("### 5、模块5") + 2] == "多出来的"


@pytest.mark.parametrize("number", ["2024", "99999999999", "9" * 40])
def test_a_large_leading_number_adds_one_subsection_only(number):
    answer = {"answer": f"1、现状\n{number}、年份开头的一行\n后续内容"}
    started = time.perf_counter()
    report = B.format_data({"answers": [answer]})
    assert time.perf_counter() - started < 0.5
    headings = [line for line in report.splitlines() if line.startswith("### ")]
    assert headings[-1] == f"### {number}、模块{number}" and len(headings) == 5
    assert "后续内容" in report


def test_summary_from_suggestions_has_no_fixed_product_text():
    assert B._summary_from_suggestions(["Bullet 1：a", " Bullet 2", "bullet 3", "Bullet4"]) == ["Bullet 1：a", "Bullet4"]
    assert B._summary_from_suggestions(["第一点：a", "建议"]) == ["无"]
