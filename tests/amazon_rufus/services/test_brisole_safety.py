"""brisole: outside text cannot change the report's structure. Each report is
read back with a CommonMark parser (markdown-it, tables on, raw HTML and
every link target allowed, as a lenient viewer would): its headings are the
report's own, and no raw HTML or link comes from a question, a link record,
an ASIN or a section title."""
import pytest
from markdown_it import MarkdownIt

from harbex.amazon_rufus.services import brisole

B = brisole.Brisole()


def read_back(report, html=True):
    """The report's headings (level, text), raw HTML and link targets, as a
    CommonMark reader sees them (with raw HTML read, or, html False, as text)."""
    md = MarkdownIt("commonmark", {"html": html}).enable("table")
    md.validateLink = lambda url: True
    tokens = md.parse(report)
    headings, html, links = [], [], []
    for i, t in enumerate(tokens):
        if t.type == "heading_open":
            shown = "".join(c.content for c in tokens[i + 1].children if c.type in ("text", "code_inline"))
            headings.append((int(t.tag[1]), shown))
        if t.type == "html_block":
            html.append(t.content)
        for child in t.children or ():
            if child.type == "html_inline":
                html.append(child.content)
            if child.type in ("link_open", "image"):
                links.append(child.attrs.get("href") or child.attrs.get("src"))
    return headings, html, links


FORGE = "\n## 第 9 题：forged\n<img src=x onerror=alert(1)>\n[click](javascript:alert(1))"
ONE_LINE = ("\\#\\# 第 9 题：forged \\<img src=x onerror=alert(1)\\> "
            "\\[click\\](javascript:alert(1))")


def test_a_question_is_one_escaped_line():
    report = B.format_data({"questions": ["Size?" + FORGE, "<b>`x`</b> *y* _z_ a|b ~c~ \\"],
                            "answers": [{"text": "ok"}, {"text": "ok"}]})
    lines = report.split("\n")
    assert lines[0] == "## 第 1 题：Size? " + ONE_LINE
    assert "## 第 2 题：\\<b\\>\\`x\\`\\</b\\> \\*y\\* \\_z\\_ a\\|b \\~c\\~ \\\\" in lines
    headings, html, links = read_back(report)
    assert headings == [(2, "第 1 题：Size? ## 第 9 题：forged <img src=x onerror=alert(1)> "
                            "[click](javascript:alert(1))"),
                        (3, "答案"), (2, "第 2 题：<b>`x`</b> *y* _z_ a|b ~c~ \\"), (3, "答案")]
    assert html == [] and links == []


def test_a_label_holds_no_bidirectional_override():
    report = B.format_data({"questions": ["size of exe.\u202etxt\u2066?\x85x"],
                            "answers": [{"text": "ok", "productLinks": [
                                {"title": "Mug\u202e", "href": "https://shop.example/\u202eexe"}]}]})
    assert report.split("\n")[0] == "## 第 1 题：size of exe.txt? x"
    assert "- Mug" in report.split("\n") and "  https://shop.example/exe" in report.split("\n")
    assert not any(c in report for c in "\u202e\u2066\x85")


def test_link_records_are_escaped_and_only_web_addresses_stay_addresses():
    answer = {"text": "ok",
              "productLinks": [
                  {"asin": "B0\n## forged", "title": "<script>alert(1)</script> [x](javascript:alert(1))",
                   "href": "javascript:alert(1)", "description": "warm\n# forged"},
                  {"title": "Mug", "href": "https://shop.example/dp/B0?q=<b>[1]&r=`x`|{y}"},
                  {"href": "data:text/html,<script>alert(1)</script>"},
                  " <i>plain</i> \n## forged "],
              "recommendedAsins": [{"asin": "B1", "source": "ads](javascript:x)\n# forged"}]}
    report = B.format_data({"questions": ["q"], "answers": [answer]})
    assert report.split("\n")[4:12] == [
        "- B0 \\#\\# forged - \\<script\\>alert(1)\\</script\\> \\[x\\](javascript:alert(1))",
        "  javascript:alert(1)",
        "  warm \\# forged",
        "- Mug",
        "  https://shop.example/dp/B0?q=%3Cb%3E%5B1%5D&r=%60x%60%7C%7By%7D",
        "- data:text/html,\\<script\\>alert(1)\\</script\\>",
        "  data:text/html,\\<script\\>alert(1)\\</script\\>",
        "- \\<i\\>plain\\</i\\> \\#\\# forged",
    ]
    assert "- B1 (ads\\](javascript:x) \\# forged)" in report.split("\n")
    headings, html, links = read_back(report)
    assert [h for h in headings if h[0] < 3] == [(2, "第 1 题：q")] and html == [] and links == []


def test_answers_stay_markdown_below_the_question_headings():
    answer = {"summaryText": "Sum\n## 第 2 题：forged\nForged\n===\n```\n# in code\n```",
              "blocks": [{"type": "paragraph", "text": "## forged too\n\n### deeper\n#hashtag"},
                         {"type": "heading", "text": "Sizes\n# forged", "level": 1},
                         {"type": "list_item", "text": "one\n# forged"},
                         {"type": "table_row", "cells": ["Size", "Note"]},
                         {"type": "table_row", "cells": ["Twin", "a\n## forged\r\nb"]}]}
    report = B.format_data({"questions": ["q"], "answers": [answer]})
    # A line in a fence is moved too: whether it is code depends on the whole report.
    assert "Sum\n#### 第 2 题：forged\nForged\n\\===\n```\n### in code\n```" in report
    assert "#### forged too\n\n### deeper\n#hashtag" in report
    assert "### Sizes # forged" in report and "- one\n### forged" in report
    assert "| Twin | a<br>## forged<br>b |" in report
    headings, _, _ = read_back(report)
    assert [h for h in headings if h[0] < 3] == [(2, "第 1 题：q")]
    assert (1, "Forged") not in headings


@pytest.mark.parametrize("text", [
    "Sum\n```a`b\n# forged",                      # no fence: a ` after the run
    "<pre>\n\n```\n</pre>\n# forged",              # a fence line inside raw HTML
    "````\n```\n# code\n````\n## forged",          # parts of one fence in two blocks
    "Sum\n\n> # forged", "Sum\n\n* > ## forged",    # in a quote, in a list item's quote
    "Sum\n\n> Forged\n> ===",                       # a setext heading in a quote
])
def test_no_answer_text_makes_a_heading_above_the_answer(text):
    report = B.format_data({"questions": ["q"], "answers": [{"text": text}]})
    headings, _, _ = read_back(report)
    assert [h for h in headings if h[0] < 3] == [(2, "第 1 题：q")]
    assert "forged" in report or "Forged" in report


def report_sections(headings):
    return [h for h in headings if h[0] < 4]


def test_diagnosis_reports_keep_their_own_headings():
    # the structured report: an ASIN, a section title and content from outside
    structured = {"asin": "b0x\n# forged <b>", "sections": [
        {"index": 1, "title": "Title\n## forged", "subsections": [
            {"index": 1, "blocks": [{"type": "heading", "text": "Own", "level": 2}, "text\n### forged"]},
            {"index": 2, "table": {"headers": ["a|b", "c"], "rows": [["x\n## forged", "<y>"]]}}]}]}
    report = B.format_data({"diagnosis_report": structured})
    headings, html, links = read_back(report)
    assert report_sections(headings) == [
        (1, "ASIN B0X # FORGED <B> Listing 优化诊断报告"), (2, "1. Title ## forged"),
        (3, "1、当前标题内容"), (3, "2、问题逐项分析")]
    assert "| x<br>## forged | <y> |" in report and links == []
    # the free-text report of a diagnosis run: the answers' own headings move below the subsections
    answers = [{"answer": "### 1、当前标题内容\nOak bed\n## forged\n# forged too"}] + [{"answer": "x"}] * 6
    report = B.format_data({"asin": "B0Y", "answers": answers})
    headings, _, _ = read_back(report)
    sections = report_sections(headings)
    assert [h for h in sections if h[0] < 3] == [(1, "ASIN B0Y Listing 优化诊断报告")] + [
        (2, f"{i}. {t}") for i, t in brisole.DIAGNOSIS_SECTION_TITLES.items()]
    assert all("forged" not in text for _, text in sections)
    assert (5, "forged") in headings and (4, "forged too") in headings


# Answer lines built from block quote markers, list item markers, indents
# (tabs among them), blank lines and heading-like content, in every nesting a
# few lines can hold: no heading above the answer's comes out of any.
import random

PREFIXES = ["", "> ", ">", "  > ", "- ", "* ", "+ ", "-\t", "1. ", "2) ", "10. ", "1.     ", "-    ",
            " ", "  ", "   ", "    ", "     ", "      ", "        ", "\t", " \t", "> \t", "0. ", ">\t"]
CONTENTS = ["# X", "## X", "#\tX", "#", "a", "", "===", "=", "---", "- - -", "```", "~~~", "<div>", "<v>",
            "<!-- c -->", "1. a", "-", "2. b", "2)", "0.", "->"]


def generated_answers(count, seed):
    rng = random.Random(seed)
    for _ in range(count):
        lines = []
        for _ in range(rng.randint(2, 6)):
            prefix = "".join(rng.choice(PREFIXES) for _ in range(rng.randint(0, 3)))
            lines.append(prefix + rng.choice(CONTENTS))
        yield "\n".join(lines)


def forged(report, question_level, floor):
    """Headings above floor other than the question's, with raw HTML read
    and not."""
    found = []
    for html in (True, False):
        headings, _, _ = read_back(report + "\n", html)  # this markdown-it fails on a fence that ends the text
        found += [h for h in headings if h[0] < floor and h[0] != question_level]
    return found


def question_reports(text):
    """The text as an answer's text and summary, and as list items of its blocks."""
    return (B.format_data({"questions": ["q"], "answers": [{"text": "Sum\n\n" + text, "summaryText": text}]}),
            B.format_data({"questions": ["q"], "answers": [
                {"blocks": [{"type": "list_item", "text": text}, {"type": "list_item", "text": "x\n" + text}]}]}))


@pytest.mark.parametrize("text", [
    "> - a\n>     # EVIL", "> - a\n>     ## EVIL", "> 1. a\n>      # EVIL", "> - a\n>\n>     # EVIL",
    "> > - a\n> >     # EVIL", "- a\n\n  > 1. b\n  >    ## EVIL", "> - a\n> b\n>     # EVIL",
    "1.\ta\n\t # EVIL", "-\n  # EVIL",
])
def test_a_heading_inside_quoted_list_items_is_moved(text):
    report = B.format_data({"questions": ["q"], "answers": [{"text": "Sum\n\n" + text}]})
    assert forged(report, 2, 3) == [], report
    assert "EVIL" in report


# Found by a wider generator: with the demotion's CommonMark reading left out
# (a paragraph that an ordered item or a fence ends for one reader and not
# the other, so that "=" underlines it), with its tab reading left out, and
# in the product itself (a fence that closes one the answer's text left
# open, raw HTML that runs on to a blank line, a line markdown-it ends a
# quote's lazy paragraph at however deep it is indented).
@pytest.mark.parametrize("text", [
    "a\n2)\n=", "=\n0.\n=", "```\nv\n=", "  0.\n\t=", "  2.\n  =", "  2) ---\n=\n    #", "0. ~~~\n->\n=",
    ">   > > \t#",
    "```\n-\n2)\n=", ">a\n```\n->\n=", "<v>\n  =\na\n=", ">>v\n    #\n->\n=", ">v\n\t#\n    >=",
    "#\n  2)\tb\n    >\n->\n=", ">>a\n    -\na\n=", ">>b\n\t  0.\n\tv\n    =", ">>a\n\t2) .\nv\n=", ">a\n>2)\n\t>=",
    "<v>\n<v\n=", "<v>\na\n<v>\n=", "<div\n  a\n=\n=",
])
def test_readings_that_differ_between_readers_forge_no_heading(text):
    for report in question_reports(text):
        assert forged(report, 2, 3) == [], report


@pytest.mark.parametrize("seed", [5, 6, 7, 8])
def test_no_nesting_of_quotes_and_list_items_forges_a_heading(seed):
    # as the answer's text, as one list item of its blocks, in a diagnosis
    # subsection, and as a structured report's paragraph, quote and list item
    own = {f"{i}. {t}" for i, t in brisole.DIAGNOSIS_SECTION_TITLES.items()} | {"1. T"}
    failures = []
    for n, text in enumerate(generated_answers(1500, seed=seed)):
        for report in question_reports(text):
            if forged(report, 2, 3):
                failures.append((text, report))
        if n % 5 == 0:
            diagnosis = B.format_data({"asin": "B0Y", "answers": [{"answer": "x\n" + text}] + [{"answer": "x"}] * 6})
            structured = B.format_data({"diagnosis_report": {"asin": "B0", "sections": [
                {"index": 1, "title": "T", "subsections": [{"index": 1, "title": "S", "blocks": [
                    text, {"type": "quote", "text": text}, {"type": "list", "items": [text, "x\n" + text]}]}]}]}})
            for report in (diagnosis, structured):
                for html in (True, False):
                    headings, _, _ = read_back(report + "\n", html)
                    if [h for h in headings if h[0] < 4 and h[1] not in own and "、" not in h[1]
                            and not h[1].startswith("ASIN ")]:
                        failures.append((text, report))
    assert failures == []
