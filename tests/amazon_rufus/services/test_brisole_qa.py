"""brisole: the question-and-answer report, its answer blocks and pipe tables."""
import pytest

from harbex.amazon_rufus.services import brisole

B = brisole.Brisole()


def test_entry_without_answers_is_empty():
    for data in ({}, {"answers": []}, {"answers": {}, "questions": ["q"]}, {"answers": "x"}):
        assert B.format_data(data) == ""
    with pytest.raises(TypeError, match="data"):
        B.format_data([])


def test_structured_report_choice():
    report = {"sections": [{"index": 1, "subsections": [{"index": 1, "text": "x"}]}]}
    answers = {"answers": [{"text": "a"}]}
    # an empty first key passes on to the next one
    assert B.format_data({"diagnosis_report": {}, "diagnosisReport": report}).startswith("# ASIN UNKNOWN")
    # a non-empty first key that is no record ends the search
    assert B.format_data({"diagnosis_report": "x", "diagnosisReport": report, **answers}).startswith("## 第 1 题")
    # a report without sections falls back to the answers
    assert B.format_data({"diagnosis_report": {"sections": []}, **answers}).startswith("## 第 1 题")


def test_sections_and_question_list():
    data = {"answers": [{"text": "a"}, None, {"text": "c"}],
            "questions": ["  first  ", {"question": "", "text": "second"}, 7, ""]}
    assert B.format_data(data) == (
        "## 第 1 题：first\n\n### 答案\n\na\n\n---\n\n"
        "## 第 2 题：second\n\n### 答案\n\n第 2 题未获取到答案\n\n---\n\n"
        "## 第 3 题：第 3 题\n\n### 答案\n\nc")
    payload = {"upload_payload": {"records": [{"questions": ["from payload"]}, {"questions": ["later"]}]}}
    assert B._extract_questions({"questions": [""], **payload}) == ["from payload"]
    assert B._extract_questions({"upload_payload": {"records": ["x", {"questions": ["q"]}]}}) == []
    assert B._normalize_question_list([{"question": 12}, {"question": "  ", "text": "t"}, {"question": 0, "text": "t"}]) \
        == ["12", "t"]
    assert [B._question_at(["a"], i) for i in (1, 0, -1, 2)] == ["a", "第 0 题", "第 -1 题", "第 2 题"]


@pytest.mark.parametrize("answer,lines", [
    ({"isSuccess": False, "text": "  ", "blocks": [{"type": "paragraph", "text": "x"}]},
     ["## 第 1 题：Q", "", "### 答案", "", "第 1 题未获取到答案"]),
    ({"isSuccess": False, "text": "", "summaryText": "sum\nmore"}, ["## 第 1 题：Q", "", "### 总结", "", "sum\nmore"]),
    ({"isSuccess": False, "text": "body"}, ["## 第 1 题：Q", "", "### 答案", "", "body"]),
    ({"isSuccess": 0}, ["## 第 1 题：Q", "", "### 答案", "", "第 1 题未获取到答案"]),
    ({"text": "t", "productLinks": [" Item A ", "  ", 5, {"asin": "B1", "href": "http://h"}],
      "recommendedAsins": [{"source": "search"}, {"asin": "B000000001", "title": "Travel Mug", "source": "search",
                                                  "description": "Keeps warm"}]},
     ["## 第 1 题：Q", "", "### 相关产品", "", "- Item A", "- B1 - http://h", "  http://h", "", "### 答案", "", "t",
      "", "### 推荐 ASIN", "", "- (search)", "- B000000001 - Travel Mug (search)", "  Keeps warm"]),
    ({"text": "t", "productLinks": {"a": 1}, "recommendedAsins": [{"source": "", "title": "   ", "href": "h"}]},
     ["## 第 1 题：Q", "", "### 答案", "", "t", "", "### 推荐 ASIN", "", "  h"]),
])
def test_section_layout(answer, lines):
    assert B._format_section(1, answer, "Q") == "\n".join(lines)


def test_link_items_without_source_show_nothing_for_source_only():
    assert B._format_product_links([{"source": "search"}, {}]) == []
    assert B._format_link_items("x", True) == []


@pytest.mark.parametrize("blocks,expected", [
    ([{"type": "heading", "text": "Overview", "level": 1}, {"type": "text", "text": "Some words"},
      {"type": "list", "items": ["a", "b"]}], ["### Overview", "", "Some words", "", "- a", "- b"]),
    ([{"type": "heading", "text": "", "level": 2.0}, {"type": "heading", "text": "x", "level": None}],
     ["####", "", "#### x"]),
    ([{"type": "heading", "text": "x", "level": lv} for lv in (0, -3, 3, 4, 9)],
     ["#### x", "", "### x", "", "##### x", "", "###### x", "", "###### x"]),  # never above the answer's floor
    ([{"type": "table", "header": ["A", "B"], "rows": [["1", "2"], [], "skip", {"x": 1}]}],
     ["| A | B |", "| --- | --- |", "| 1 | 2 |", "|  |"]),
    ([{"type": "text", "text": "a"}, {"type": "table", "header": [], "rows": [["1"]]}], ["a", ""]),
    ([{"type": "text", "text": "a"}, {"type": "list", "items": []}, {"type": "odd", "text": " b "}], ["a", "", "", "b"]),
])
def test_render_blocks(blocks, expected):
    assert B._render_blocks(blocks) == expected


def test_answer_block_selection():
    text = "# T\n\nbody"
    # own blocks win over the text when they give something
    assert B._build_answer_blocks(text, [{"type": "paragraph", "text": "own"}]) == [{"type": "text", "text": "own"}]
    # blocks that group to nothing fall back to the text
    assert B._build_answer_blocks(text, [{"type": "paragraph", "text": " "}, "x"]) == [
        {"type": "heading", "text": "T", "level": 1}, {"type": "text", "text": "body"}]
    assert B._build_answer_blocks("", None) == []
    assert B._render_blocks(B._build_answer_blocks("", [])) == []


@pytest.mark.parametrize("blocks,expected", [
    ([{"type": "heading", "text": "h"}, {"type": "paragraph", "text": "p"}, {"type": "list_item", "text": "a"},
      {"type": "list_item", "text": "b"}, {"type": "paragraph", "text": "q"}],
     [{"type": "heading", "text": "h", "level": 2}, {"type": "text", "text": "p"},
      {"type": "list", "items": ["a", "b"]}, {"type": "text", "text": "q"}]),
    ([{"type": "list_item", "text": "a"}, {"type": "odd", "text": "x"}, {"type": "heading", "text": ""},
      {"type": "Heading", "text": "H"}, {"type": "list_item", "text": "b"}], [{"type": "list", "items": ["a", "b"]}]),
    ([{"type": "table_row", "cells": ["A", "B"]}, {"type": "table_row", "cells": ["1", "2", "3"]},
      {"type": "table_row", "cells": ["x"]}],
     [{"type": "table", "header": ["A", "B"], "rows": [["1", "2 | 3"], ["x", ""]]}]),
    ([{"type": "table_row", "cells": ["a", "b", "c"]}], [{"type": "text", "text": "a | b | c"}]),
    ([{"type": "table_row", "cells": [None]}], [{"type": "text", "text": ""}]),
    ([{"type": "list_item", "text": "a"}, {"type": "table_row", "text": ""}], [{"type": "list", "items": ["a"]}]),
    ([{"type": "table_row", "cells": ["A", "B"]}, {"type": "table_row", "cells": ["1", "2"]},
      {"type": "table_row", "text": "plain words"}],
     [{"type": "table", "header": ["A", "B"], "rows": [["1", "2"]]}, {"type": "text", "text": "plain words"}]),
    ([{"type": "table_row", "cells": [], "text": "a|b"}, {"type": "table_row", "cells": [None, 0, False, " x ", "0"]}],
     [{"type": "table", "header": ["a", "b"], "rows": [["", " |  | x | 0"]]}]),
    ([{"type": "heading", "text": "h", "level": lv} for lv in (0, 9, 3, "3", 3.0, True)],
     [{"type": "heading", "text": "h", "level": lv} for lv in (1, 6, 3, 2, 2, 1)]),
])
def test_structured_grouping(blocks, expected):
    assert B._build_structured_answer_blocks(blocks) == expected


def test_row_fitting_keeps_a_fitting_row():
    row = ["a", "b"]
    assert B._normalize_row_cells(row, 2) is row
    assert B._normalize_row_cells(["a"], 3) == ["a", "", ""]
    assert B._normalize_row_cells(["a", "b", "c"], 2) == ["a", "b | c"]


@pytest.mark.parametrize("text,expected", [
    ("", []),
    (" \n\t", []),
    ("a\r\nb\rc", [{"kind": "text", "text": "a\nb\nc"}]),
    ("Line one\nLine two\n\nNext", [{"kind": "text", "text": "Line one\nLine two"}, {"kind": "text", "text": "Next"}]),
    ("  first\n    second", [{"kind": "text", "text": "first\n    second"}]),
    ("# Title\n###### Six\n####### Seven\n#Title", [
        {"kind": "heading", "level": 1, "text": "Title"}, {"kind": "heading", "level": 6, "text": "Six"},
        {"kind": "text", "text": "####### Seven\n#Title"}]),
    ("- a\n  more of a\n- b", [{"kind": "list_item", "text": "a more of a"}, {"kind": "list_item", "text": "b"}]),
    ("1. first\n2) second\n• third\n  - nested", [{"kind": "list_item", "text": t} for t in
                                                  ("first", "second", "third", "nested")]),
    ("- item\npara\n  indented", [{"kind": "list_item", "text": "item indented"}, {"kind": "text", "text": "para"}]),
    ("Intro\n```\ncode  \n\n  x\n```\nAfter", [{"kind": "text", "text": "Intro\n```\ncode\n\n  x\n```\nAfter"}]),
    ("```\n# not a heading", [{"kind": "text", "text": "```\n# not a heading"}]),
    ("Intro\n| a | b |\n|---|---|\n| 1 | 2 |", [{"kind": "text", "text": "Intro"},
                                                {"kind": "table", "header": ["a", "b"], "rows": [["1", "2"]]}]),
    ("a | b\nc | d", [{"kind": "text", "text": "a | b\nc | d"}]),
    ("## Title ##\n-item\n1.item\n**bold**", [{"kind": "heading", "level": 2, "text": "Title ##"},
                                             {"kind": "text", "text": "-item\n1.item\n**bold**"}]),
    ("- a | b\n|---|---|", [{"kind": "table", "header": ["- a", "b"], "rows": []}]),
    ("a\x0cb\u2028c", [{"kind": "text", "text": "a\x0cb\u2028c"}]),
])
def test_text_parser(text, expected):
    assert B._build_text_fallback_blocks(text) == expected


def test_conversion_to_structured_blocks():
    assert B._to_structured_blocks([{"kind": "heading", "text": "h"}, {"kind": "table"},
                                    {"kind": "table", "header": ["a"], "rows": [["1"], "x"]}, {"text": "p"}]) == [
        {"type": "heading", "text": "h", "level": 2},
        {"type": "table_row", "text": "", "cells": []},
        {"type": "table_row", "text": "a", "cells": ["a"]},
        {"type": "table_row", "text": "1", "cells": ["1"]},
        {"type": "paragraph", "text": "p"}]
    # two tables apart by blank lines only merge into one run of rows
    blocks = B._to_structured_blocks(B._build_text_fallback_blocks("|a|b|\n|---|---|\n|1|2|\n\n|c|d|\n|---|---|\n|3|4|"))
    assert [b["text"] for b in blocks] == ["a | b", "1 | 2", "c | d", "3 | 4"]


@pytest.mark.parametrize("line,cells", [
    ("a | b", ["a", "b"]), ("| a | b |", ["a", "b"]), ("  |a|b|  ", ["a", "b"]),
    ("| a |", None), ("a |", None), ("|", None), ("no bar", None), ("a ｜ b", None),
    ("| | |", None), ("| - | - |", None), ("| -- | x |", ["--", "x"]), ("|| a | b ||", ["", "a", "b", ""]),
    ("a\\| b", ["a\\", "b"]),
])
def test_pipe_rows(line, cells):
    assert B._parse_pipe_row(line) == cells


def test_delimiter_rows_and_tables():
    assert B._is_markdown_delimiter_row(["---", ":---:"]) and B._is_markdown_delimiter_row(["---:", ":----"])
    for cells in (["---", "--"], ["---", ""], [], [":-:"], ["- - -"]):
        assert not B._is_markdown_delimiter_row(cells)
    table = {"kind": "table", "header": ["a", "b"], "rows": [["1", "2"]]}
    assert B._parse_markdown_table(["| a | b |", "|---|---|", "| 1 | 2 |", "", "| 3 | 4 |"], 0) == (table, 3)
    assert B._parse_markdown_table(["| a | b |", "|---|---|", "| 1 | 2 | 3 |", "| 4 |"], 0) == (
        {"kind": "table", "header": ["a", "b"], "rows": [["1", "2", "3"]]}, 3)
    assert B._parse_markdown_table(["a | b | c", "---|---"], 0) == (
        {"kind": "table", "header": ["a", "b", "c"], "rows": []}, 2)
    assert B._parse_markdown_table(["|a|b|", "|---|---|", "|1|2|", "|---|---|", "|3|4|"], 0)[1] == 3
    assert B._parse_markdown_table(["| a | b |"], 0) is None
    with pytest.raises(TypeError, match="start_index"):
        B._parse_markdown_table([], True)
