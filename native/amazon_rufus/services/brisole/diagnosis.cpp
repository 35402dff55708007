// The free-text listing diagnosis report: answer text preparation, the
// numbered split and the inference driver, run recognition, the per-answer
// layout and the outer report.
#include "patterns.hpp"

#include <algorithm>

namespace harbex::brisole {

namespace {

// drop_intro_and_headers removes a line only when it equals one of these in full, so a title that
// carries more text on its line stays in the content.
const Lines& repeated_titles() {
    static const Lines& t = rt::keep([] {
        Lines out;
        for (const char* title : {"问题逐项分析", "优化优先级总结", "优化核心逻辑总结", "当前标题内容", "当前五点内容",
                                  "当前图片整体问题", "当前A+内容整体问题", "评价整体总结分析", "产品定位",
                                  "核心参数全面对比", "卖点优劣势对比", "评论口碑关键对比", "竞品差距与机会点", "综合结论",
                                  "核心问题定位", "最优先修改原因", "总体执行修改方案"})
            out.push_back(U(title));
        return out;
    }());
    return t;
}

// True only for a marker alone on its line; "- item" is an ordinary line. Both normalizers use
// this to put a marker back together with the text that landed on a later line.
bool is_orphan_marker(u32view line) {
    u32view s = rt::strip(line);
    return s == U"•" || s == U"-" || s == U"*";
}

// The subsection number of a numbered heading, as ASCII digits.
SubKey key_of_digits(u32view digits) {
    // Each digit is mapped through its decimal value and copied one for one. SubKey orders by
    // length first, so its rule of no leading zero rests on what the heading pattern captures.
    SubKey key;
    for (char32_t c : digits) key.digits += static_cast<char>('0' + rt::decimal_value(c));
    return key;
}

// A subsection number as the renderers take it: beyond every table, a
// number too long for 64 bits reads as the largest one.
long long number_of(const SubKey& key) {
    // Any 18-digit number fits in a long long, whose maximum has 19 digits, so stoll cannot
    // overflow below. From 19 digits on the cap is returned, even for the few values that would
    // still fit.
    if (key.digits.size() > 18) return 999999999999999999LL;
    return std::stoll(key.digits);
}

// Headings print the digits themselves, so a 20-digit number appears in full although number_of
// caps it for the renderers.
u32 key_text(const SubKey& key) { return u32(key.digits.begin(), key.digits.end()); }

}  // namespace

// ---- answer text preparation ------------------------------------------------

u32 answer_text(long long index, py::handle answer_value) {
    // A value that is not a dict reads as an empty record. The sources are then tried in order:
    // answer text, structured body, summary, product links. The first that is not empty wins, and
    // an empty result makes format_diagnosis_answer write its placeholder.
    py::object answer = rt::is_dict(answer_value) ? py::reinterpret_borrow<py::object>(answer_value) : py::dict();
    u32 text = strip_u(text_or_empty(at(answer, "answer")));
    if (!text.empty()) return normalize_answer_markdown(text);
    Lines body = format_answer_body(index, answer);
    if (!body.empty()) return normalize_answer_markdown(join(body, U"\n"));
    u32 summary = strip_u(text_or_empty(first_given(answer, {"summary", "summaryText"})));
    if (!summary.empty()) return normalize_answer_markdown(summary);
    Lines links = format_link_items(at(answer, "productLinks"), false);
    if (!links.empty()) return normalize_answer_markdown(join(links, U"\n"));
    return u32();
}

// Unlike normalize_content_lines, this keeps blank lines and leading indentation, because the
// result is still Markdown to be parsed. The lines "•", "", "Solid wood" become the single line "-
// Solid wood", the blank between them being consumed.
u32 normalize_answer_markdown(u32view text) {
    Lines lines = split_newlines(text);
    Lines out;
    size_t i = 0;
    while (i < lines.size()) {
        u32 current = rstrip_u(lines[i]);
        if (is_orphan_marker(current)) {
            size_t j = i + 1;
            while (j < lines.size() && rt::strip(lines[j]).empty()) ++j;
            if (j < lines.size()) {
                out.push_back(U"- " + strip_u(lines[j]));
                i = j + 1;
                continue;
            }
        }
        // An orphan marker with no text after it also arrives here and is kept as it stands.
        out.push_back(std::move(current));
        ++i;
    }
    return patterns().many_newlines.sub_literal(rt::strip(join(out, U"\n")), U"\n\n");
}

// Gives lines stripped on both sides with no blank ones among them, which the numbered split and
// the inference functions receive as their input.
Lines normalize_content_lines(u32view text) {
    Lines lines = split_newlines(text);
    for (auto& line : lines) line = rstrip_u(line);
    Lines out;
    size_t i = 0;
    while (i < lines.size()) {
        u32view s = rt::strip(lines[i]);
        if (s.empty()) {
            ++i;
        } else if (is_orphan_marker(s)) {
            size_t j = i + 1;
            while (j < lines.size() && rt::strip(lines[j]).empty()) ++j;
            if (j < lines.size()) out.push_back(U"- " + strip_u(lines[j]));
            // When only blank lines follow the marker, j is already the line count, so the marker
            // is dropped and the loop ends.
            i = j + 1;
        } else {
            out.emplace_back(s);
            ++i;
        }
    }
    return out;
}

// Headers are matched in table order against the front of the lines, and one that is absent is
// passed over. With headers A, B, C and lines A, C, x, both A and C go and x stays. Later repeats
// of a header are kept.
Lines drop_known_headers(const Lines& lines, const Lines& headers) {
    Lines out = lines;
    size_t front = 0;
    for (const auto& header : headers)
        if (front < out.size() && rt::strip(out[front]) == u32view(header)) ++front;
    out.erase(out.begin(), out.begin() + front);
    return out;
}

Lines drop_intro_and_headers(long long question_index, long long section_index, const Lines& lines) {
    const Lines& titles = repeated_titles();
    const auto& stray = patterns().stray_numbered;
    Lines kept;
    for (const auto& line : lines) {
        if (line.empty() || std::find(titles.begin(), titles.end(), line) != titles.end() || stray.match(line))
            continue;
        kept.push_back(line);
    }
    // The headers are dropped last because they are recognized only at the front, and repeated
    // titles or stray numbered lines ahead of them would hide them.
    if (const Schema* schema = schema_for(question_index, section_index)) return drop_known_headers(kept, schema->headers);
    return kept;
}

Lines trim_blank(const Lines& lines) {
    size_t start = 0, end = lines.size();
    while (start < end && rt::strip(lines[start]).empty()) ++start;
    while (end > start && rt::strip(lines[end - 1]).empty()) --end;
    // Empty or all-blank input still gives one line, so callers never get an empty list. Blank
    // lines between content lines are kept.
    if (start == end) return {U(text::kNone)};
    return Lines(lines.begin() + start, lines.begin() + end);
}

// A line of spaces counts as blank and comes out empty. A run of blanks at the start shrinks to
// one, a run at the end disappears, and the result has no final line break.
u32 collapse_blank_lines(u32view text) {
    Lines out;
    bool previous_blank = false;
    for (auto line : rt::splitlines(text)) {
        u32view trimmed = rt::rstrip(line);
        if (trimmed.empty()) {
            if (!previous_blank) out.emplace_back();
            previous_blank = true;
        } else {
            out.emplace_back(trimmed);
            previous_blank = false;
        }
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return join(out, U"\n");
}

// ---- numbered sections and inference ------------------------------------------

std::pair<Lines, Subsections> split_numbered_sections(u32view text) {
    Lines intro;
    Subsections record;
    // Points into record, whose elements may move when it grows, so it must be set again after
    // every emplace_back.
    Lines* current = nullptr;
    const auto& heading = patterns().numbered_heading;
    for (auto& line : normalize_content_lines(text)) {
        if (auto m = heading.match(line)) {
            SubKey key = key_of_digits(m->group(1));
            // A number seen before continues its first section: headings 1, 2, 1 give two
            // sections, the first holding the lines of both parts. The heading line itself is not
            // kept.
            current = find_subsection(record, key);
            if (!current) {
                record.emplace_back(key, Lines());
                current = &record.back().second;
            }
        } else if (!current) {
            intro.push_back(std::move(line));
        } else {
            current->push_back(std::move(line));
        }
    }
    return {std::move(intro), std::move(record)};
}

Subsections infer_diagnosis_sections(long long question_index, u32view text) {
    Lines lines = normalize_content_lines(text);
    if (lines.empty()) return {};
    switch (question_index) {
        case 1: return infer_title_sections(lines);
        case 2: return infer_bullet_sections(lines);
        case 3: return infer_image_sections(lines);
        case 4: return infer_aplus_sections(lines);
        case 5: return infer_review_sections(lines);
        case 6: return infer_competitor_sections(lines);
        case 7: return infer_overall_sections(lines);
        default: return {};
    }
}

// Whitespace is removed from the question first, so line breaks or spaces inside it do not prevent
// a match. Every subsection title of that position must then occur as number, "、" and title.
bool is_diagnosis_question(u32view question, long long position) {
    const auto* titles = subsection_titles(position);
    if (!titles || titles->empty()) return false;
    u32 compact = patterns().white_runs.sub_literal(question, U"");
    for (const auto& [k, title] : *titles)
        if (!rt::contains(compact, dec(k) + U"、" + title)) return false;
    return true;
}

bool is_diagnosis_report(py::handle answers, const Lines& questions) {
    // Without questions the shape of the answers decides: each must be a dict with an "answer"
    // key, and an empty list passes. With questions, the counts must agree and question i is
    // checked against section i + 1.
    if (questions.empty()) {
        for (py::handle answer : answers)
            if (!rt::is_dict(answer) || !rt::contains(answer, "answer")) return false;
        return true;
    }
    if (static_cast<size_t>(py::len(answers)) != questions.size()) return false;
    for (size_t i = 0; i < questions.size(); ++i)
        if (!is_diagnosis_question(questions[i], static_cast<long long>(i + 1))) return false;
    return true;
}

// ---- the per-answer layout and the report -----------------------------------

Lines format_diagnosis_answer(long long question_index, py::handle answer) {
    u32 text = answer_text(question_index, answer);
    if (text.empty()) text = U("第 ") + dec(question_index) + U(" 题未获取到答案");
    auto [intro, sections] = split_numbered_sections(text);
    // Inference is tried only when the answer has no numbered heading at all; one such heading is
    // enough to keep the split as it is.
    if (sections.empty()) {
        Subsections inferred = infer_diagnosis_sections(question_index, text);
        if (!inferred.empty()) {
            sections = std::move(inferred);
            intro.clear();
        }
    }
    Lines lines;
    // Lines ahead of the first numbered heading are printed only when neither the split nor the
    // inference found a section; otherwise they are left out.
    if (!intro.empty() && sections.empty()) {
        Lines plain = demote_answer_lines(render_plain_lines(intro), kDiagnosisContentFloor);
        lines.insert(lines.end(), plain.begin(), plain.end());
        lines.emplace_back();
    }

    // Declared at function level because titles may point at it until the last heading is written.
    std::vector<std::pair<long long, u32>> defaults;
    const auto* titles = subsection_titles(question_index);
    if (!titles || titles->empty()) {
        for (long long n = 1; n <= 4; ++n) defaults.emplace_back(n, U(text::kModule) + dec(n));
        titles = &defaults;
    }
    // Every titled subsection in table order, then only the further numbers
    // the answer itself holds: a stray "2024、" or "99999999999、" line adds
    // one subsection, not thousands of empty ones.
    long long title_count = 0;
    // This is the highest number in the table, not its size, so a gap in the numbering still gets
    // a heading with the generic module title.
    for (const auto& entry : *titles) title_count = std::max(title_count, entry.first);
    std::vector<SubKey> numbers;
    for (long long n = 1; n <= title_count; ++n) numbers.push_back(SubKey::of(n));
    std::vector<SubKey> further;
    SubKey last = SubKey::of(title_count);
    // With titles up to 4 and an answer holding 2, 7 and 2024, the headings are 1, 2, 3, 4, 7,
    // 2024. The split merges repeated numbers, so none is listed twice.
    for (const auto& entry : sections)
        if (last < entry.first) further.push_back(entry.first);
    std::sort(further.begin(), further.end());
    numbers.insert(numbers.end(), further.begin(), further.end());

    static const Lines empty;
    for (const auto& key : numbers) {
        long long n = number_of(key);
        const u32* title = nullptr;
        for (const auto& entry : *titles)
            if (SubKey::of(entry.first) == key) title = &entry.second;
        u32 heading = U"### " + key_text(key) + U"、" + (title ? *title : U(text::kModule) + key_text(key));
        const Lines* body = find_subsection(sections, key);
        lines.push_back(std::move(heading));
        lines.emplace_back();
        // Demotion runs on the rendered lines, so a heading inside the answer cannot rise to the
        // level of the "###" heading above it.
        Lines rendered =
            demote_answer_lines(render_diagnosis_subsection(question_index, n, body ? *body : empty), kDiagnosisContentFloor);
        lines.insert(lines.end(), rendered.begin(), rendered.end());
        lines.emplace_back();
    }
    return lines;
}

namespace {

u32 report_asin(py::handle value) {
    if (is_empty(value)) return U(text::kUnknownAsin);
    u32 asin = label_text(rt::to_u32(rt::upper(S(strip_u(text_form(value))))));
    // A value made only of whitespace passes the first check but is empty once stripped, hence the
    // second fallback.
    return asin.empty() ? U(text::kUnknownAsin) : asin;
}

}  // namespace

u32 report_title(py::handle asin_value) {
    return U(text::kReportTitlePrefix) + report_asin(asin_value) + U(text::kReportTitleSuffix);
}

u32 format_official_report(py::handle data, py::handle answers) {
    Lines lines{report_title(at(data, "asin")), u32()};
    long long count = static_cast<long long>(py::len(answers));
    long long i = 0;
    for (py::handle answer : answers) {
        ++i;
        const u32* title = section_title(i);
        lines.push_back(U"## " + dec(i) + U". " + (title ? *title : U(text::kModule) + dec(i)));
        lines.emplace_back();
        Lines body = format_diagnosis_answer(i, answer);
        lines.insert(lines.end(), body.begin(), body.end());
        if (i < count) {
            lines.emplace_back();
            // The blank line before the rule matters: directly under text, Markdown reads "---" as
            // a setext underline and turns that text into a heading. Surplus blanks are merged at
            // the end.
            lines.push_back(U"---");
            lines.emplace_back();
        }
    }
    return collapse_blank_lines(rstrip_u(join(lines, U"\n")) + U"\n");
}

}  // namespace harbex::brisole
