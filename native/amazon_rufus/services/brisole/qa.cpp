// The report entry and the question-and-answer report: the question list,
// one section per answer, the answer body's block selection and rendering.
#include "patterns.hpp"

namespace harbex::brisole {

// ---- block selection and rendering -----------------------------------------

DisplayBlocks build_answer_blocks(u32view text, py::handle structured_blocks) {
    // Blocks that come with the answer win over its text: once a non-empty list groups into at
    // least one display block, the text is not read at all. An item that is not a dict still adds
    // a default StructuredBlock, so the grouping sees as many blocks as the list has items.
    if (rt::is_list(structured_blocks) && PyList_GET_SIZE(structured_blocks.ptr()) > 0) {
        StructuredBlocks blocks;
        for (py::handle item : structured_blocks)
            blocks.push_back(rt::is_dict(item) ? structured_block_of(item) : StructuredBlock());
        DisplayBlocks grouped = build_structured_answer_blocks(blocks);
        if (!grouped.empty()) return grouped;
    }
    // Reached as well when the structured blocks grouped to nothing. Blocks found in the text go
    // through the same grouping as delivered ones, so both sources give the same kinds of display
    // block.
    if (text.empty()) return {};
    DisplayBlocks parsed = build_structured_answer_blocks(to_structured_blocks(build_text_fallback_blocks(text)));
    if (!parsed.empty()) return parsed;
    // Text in which the parser finds no block is kept whole as one text block rather than lost.
    DisplayBlock b;
    b.kind = DisplayBlock::Text;
    b.text = strip_u(text);
    return {std::move(b)};
}

Lines render_blocks(const DisplayBlocks& blocks) {
    Lines lines;
    for (const auto& block : blocks) {
        // The test is on the lines written so far, not on the block's position, so leading blocks
        // that render to nothing leave no blank line at the top.
        if (!lines.empty()) lines.emplace_back();
        switch (block.kind) {
            case DisplayBlock::Heading: {
                // two below the answer's own depth, within one to six marks
                long long marks = block.level > 4 ? 6 : (block.level < -1 ? 1 : block.level + 2);
                // Level 2 gives four marks, level 5 is held at six and level -3 at one. The bounds
                // are applied before the cast, as a negative count would become a huge size_t.
                // one_line keeps a break in the text from ending the heading early, and the strip
                // removes the space left behind when the text is empty.
                lines.push_back(strip_u(u32(static_cast<size_t>(marks), U'#') + U" " + one_line(block.text)));
                break;
            }
            case DisplayBlock::List:
                for (const auto& item : block.items) lines.push_back(U"- " + item);
                break;
            case DisplayBlock::Table: {
                // Without header cells there is no column count for the dash row, so the block is
                // left out together with its rows.
                if (block.header.empty()) break;
                // a line break in a cell would end the table and start free
                // text; pipes stay, as the grouping joins surplus cells with them
                auto row_line = [](const Lines& cells) {
                    Lines shown;
                    for (const auto& cell : cells) shown.push_back(cell_on_one_line(cell));
                    return U"| " + join(shown, U" | ") + U" |";
                };
                lines.push_back(row_line(block.header));
                // One dash cell for each header cell: Markdown takes the lines for a table only
                // when the two counts agree.
                Lines dashes(block.header.size(), U"---");
                lines.push_back(U"| " + join(dashes, U" | ") + U" |");
                for (const auto& row : block.rows) lines.push_back(row_line(row));
                break;
            }
            case DisplayBlock::Text: {
                u32 text = strip_u(block.text);
                if (!text.empty()) lines.push_back(text);
                break;
            }
        }
    }
    // one run of Markdown: a list item's content column, a quote or a fence
    // that one block opens, decide what is a heading in the blocks after it
    return demote_answer_lines(lines, kQaAnswerFloor);
}

// ---- one section ------------------------------------------------------------

Lines format_answer_body(long long index, py::handle answer) {
    // Only the False object itself, together with blank text, gives an empty body, and then the
    // answer's blocks are not consulted either. A value that is merely falsy, such as None or 0,
    // goes on to rendering.
    u32 text = strip_u(text_or_empty(at(answer, "text")));
    py::object success = at(answer, "isSuccess");
    if (success.ptr() == Py_False && text.empty()) return {};
    return render_blocks(build_answer_blocks(text, at(answer, "blocks")));
}

Lines format_link_items(py::handle raw_items, bool include_source) {
    Lines lines;
    if (!rt::is_list(raw_items)) return lines;
    for (py::handle item : raw_items) {
        // A plain string is a complete item: a bullet with its escaped text and no further lines.
        if (rt::is_str(item)) {
            u32 text = label_text(rt::to_u32(item));
            if (!text.empty()) lines.push_back(U"- " + text);
            continue;
        }
        if (!rt::is_dict(item)) continue;
        u32 asin = label_text(text_or_empty(at(item, "asin")));
        py::object title_value = at(item, "title");
        // An item without a title is labelled with its address, which then appears twice: escaped
        // in the label, and again as the target on the line below.
        if (is_empty(title_value)) title_value = at(item, "href");
        u32 title = label_text(text_or_empty(title_value));
        u32 href = link_target(text_or_empty(at(item, "href")));
        u32 source = label_text(text_or_empty(at(item, "source")));
        u32 description = label_text(text_or_empty(at(item, "description")));
        Lines parts;
        if (!asin.empty()) parts.push_back(asin);
        if (!title.empty()) parts.push_back(title);
        u32 label = join(parts, U" - ");
        // With asin "A1", title "Lamp" and source "ads" the label is "A1 - Lamp (ads)"; with the
        // source alone it is "(ads)", without a leading space.
        if (include_source && !source.empty()) label = label.empty() ? U"(" + source + U")" : label + U" (" + source + U")";
        if (!label.empty()) lines.push_back(U"- " + label);
        // Two spaces bring the line under the text after "- ", so Markdown keeps the address and
        // the description inside the same list item.
        if (!href.empty()) lines.push_back(U"  " + href);
        if (!description.empty()) lines.push_back(U"  " + description);
    }
    return lines;
}

u32 format_section(long long index, py::handle answer_value, u32view question) {
    // An answer that is not a dict is read as an empty one, so its question still gets a heading
    // and the line saying that no answer was obtained.
    py::object answer = rt::is_dict(answer_value) ? py::reinterpret_borrow<py::object>(answer_value) : py::dict();
    Lines lines;
    lines.push_back(U("## 第 ") + dec(index) + U(" 题：") + label_text(question));
    // Appends to the section's lines, with a blank line on both sides of the heading. Callers
    // check for an empty body first, as the heading is written regardless.
    auto part = [&](const char* heading, const Lines& body) {
        lines.emplace_back();
        lines.push_back(U(heading));
        lines.emplace_back();
        lines.insert(lines.end(), body.begin(), body.end());
    };
    Lines related = format_link_items(at(answer, "productLinks"), false);
    if (!related.empty()) part("### 相关产品", related);
    u32 summary = strip_u(text_or_empty(at(answer, "summaryText")));
    Lines body = format_answer_body(index, answer);
    // The answer part is left out only when the body is empty and a summary exists to stand in for
    // it. With neither, the placeholder line fills the part.
    if (!body.empty() || summary.empty()) {
        if (body.empty()) body.push_back(U("第 ") + dec(index) + U(" 题未获取到答案"));
        part("### 答案", body);
    }
    Lines recommended = format_link_items(at(answer, "recommendedAsins"), true);
    if (!recommended.empty()) part("### 推荐 ASIN", recommended);
    // The summary does not pass through render_blocks, so its headings have to be moved below the
    // report's own levels here.
    if (!summary.empty()) part("### 总结", {demote_answer_text(summary, kQaAnswerFloor)});
    return join(lines, U"\n");
}

// ---- the question list and the entry -----------------------------------------

Lines normalize_question_list(py::handle raw) {
    // Blank entries and entries that are neither string nor dict are dropped, so positions count
    // usable questions only: "A", "", "B" comes back as A and B.
    Lines out;
    if (!rt::is_list(raw)) return out;
    for (py::handle item : raw) {
        u32 text;
        if (rt::is_str(item)) {
            text = strip_u(rt::to_u32(item));
        } else if (rt::is_dict(item)) {
            py::object value = at(item, "question");
            if (is_empty(value)) value = at(item, "text");
            text = strip_u(text_or_empty(value));
        }
        if (!text.empty()) out.push_back(std::move(text));
    }
    return out;
}

Lines extract_questions(py::handle data) {
    // The top-level list is used as soon as it holds one usable question. Otherwise the questions
    // come from the first record of the upload payload; later records are not read.
    Lines questions = normalize_question_list(at(data, "questions"));
    if (!questions.empty()) return questions;
    py::object payload = at(data, "upload_payload");
    if (!rt::is_dict(payload)) return {};
    py::object records = at(payload, "records");
    if (!rt::is_list(records) || PyList_GET_SIZE(records.ptr()) == 0) return {};
    // PyList_GET_ITEM checks no bounds, hence the size test above. It returns a borrowed
    // reference, which stays valid because records holds the list.
    py::handle first = PyList_GET_ITEM(records.ptr(), 0);
    if (!rt::is_dict(first)) return {};
    return normalize_question_list(at(first, "questions"));
}

u32 question_at(const Lines& questions, long long index) {
    // The index counts from one. With two questions, 2 reads the second entry, while 0 and 3 give
    // the numbered fallback title.
    if (index - 1 >= 0 && index - 1 < static_cast<long long>(questions.size())) return questions[index - 1];
    return U("第 ") + dec(index) + U(" 题");
}

py::str format_data(py::handle data) {
    rt::require_dict(data, "data");
    py::object report = first_given(data, {"diagnosis_report", "diagnosisReport", "listing_optimization_report",
                                           "listingOptimizationReport"});
    if (rt::is_dict(report)) {
        // A structured report that renders to nothing but whitespace does not end the search; the
        // answers below are tried next.
        u32 rendered = format_structured_diagnosis_report(data, report);
        if (!rt::strip(rendered).empty()) return S(rendered);
    }
    py::object answers = at(data, "answers");
    if (!rt::is_list(answers) || PyList_GET_SIZE(answers.ptr()) == 0) return py::str("");
    Lines questions = extract_questions(data);
    // The questions are needed for this decision, so they are extracted before the report form is
    // chosen.
    if (is_diagnosis_report(answers, questions)) return S(format_official_report(data, answers));
    u32 out;
    long long n = 0;
    for (py::handle answer : answers) {
        ++n;
        // The blank line above the dashes is essential: directly under a paragraph, "---" would
        // turn that paragraph into a setext heading instead of drawing a rule.
        if (n > 1) out += U"\n\n---\n\n";
        out += format_section(n, answer, question_at(questions, n));
    }
    return S(out);
}

}  // namespace harbex::brisole
