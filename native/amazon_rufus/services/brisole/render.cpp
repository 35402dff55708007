// One free-text diagnosis subsection in the report's Markdown style: the
// dispatch and its line renderers, the per-bullet blocks among them.
#include "patterns.hpp"

namespace harbex::brisole {

namespace {

// Removes every bracket at either end, full-width or ASCII, without checking that they pair up;
// those inside the line stay. "（共 120 字）" becomes "共 120 字".
u32 strip_brackets(u32view line) {
    const u32view brackets = U"（）()";
    size_t a = 0, b = line.size();
    while (a < b && brackets.find(line[a]) != u32view::npos) ++a;
    while (b > a && brackets.find(line[b - 1]) != u32view::npos) --b;
    return u32(line.substr(a, b - a));
}

}  // namespace

Lines render_diagnosis_subsection(long long question_index, long long section_index, const Lines& raw) {
    Lines lines = drop_intro_and_headers(question_index, section_index, raw);
    // A schema takes precedence over the renderers below. Its table is empty only when the schema
    // has no headers, since missing rows are replaced by a placeholder row; in that case the
    // choice by question and section applies.
    if (const Schema* schema = schema_for(question_index, section_index)) {
        Lines table = render_schema_table(*schema, lines);
        if (!table.empty()) return table;
    }
    if (question_index == 1 && section_index == 1) return render_title_content(lines);
    if (question_index == 1 && section_index == 3) return render_optimized_title(lines);
    if (question_index == 2 && (section_index == 1 || section_index == 3)) return render_bullet_content(lines);
    if ((question_index == 2 || question_index == 5 || question_index == 7) && section_index == 4)
        return render_summary_bullets(lines);
    return render_plain_lines(lines);
}

Lines render_title_content(const Lines& lines) {
    if (lines.empty()) return {U(text::kNone)};
    Lines quote, notes;
    const auto& length_note = patterns().length_note;
    // The first line that is not a length note becomes the quoted title. Everything else is
    // collected in its own order and follows the quote, even a length note that stood before the
    // title.
    for (const auto& line : lines) {
        if (length_note.search(line)) notes.push_back(U"**" + strip_brackets(line) + U"**");
        else if (quote.empty()) quote.push_back(U"> " + line);
        else notes.push_back(line);
    }
    if (notes.empty()) return quote;
    // The blank line ends the quote. Without it Markdown would read a following plain line as a
    // continuation of the quoted paragraph.
    quote.emplace_back();
    quote.insert(quote.end(), notes.begin(), notes.end());
    return quote;
}

Lines render_optimized_title(const Lines& lines) {
    if (lines.empty()) return {U(text::kNone)};
    Lines out{U"> **" + lines.front() + U"**"};
    if (lines.size() > 1) {
        out.emplace_back();
        out.push_back(U"#### 优化对比说明");
        // At least one line is left here, so render_plain_lines does not return its placeholder
        // for empty input.
        Lines rest = render_plain_lines(Lines(lines.begin() + 1, lines.end()));
        out.insert(out.end(), rest.begin(), rest.end());
    }
    return out;
}

Lines render_plain_lines(const Lines& lines) {
    if (lines.empty()) return {U(text::kNone)};
    Lines out;
    const auto& step = patterns().step_line;
    for (const auto& line : lines) {
        // A list item stays a list item even if its text would match the step pattern. The blank
        // line put before a heading is removed again by trim_blank when the step comes first.
        if (!starts_with(line, U"- ") && step.match(line)) {
            out.emplace_back();
            out.push_back(U"#### " + line);
        } else {
            out.push_back(line);
        }
    }
    return trim_blank(out);
}

bool looks_like_summary_heading(u32view line) {
    // Length is counted in code points after stripping, so 28 Chinese characters still pass. A
    // closing full stop, comma or semicolon marks the line as running text.
    u32view s = rt::strip(line);
    if (s.empty() || s.size() > 28) return false;
    return u32view(U"。.；;，,").find(s.back()) == u32view::npos;
}

Lines render_summary_bullets(const Lines& lines) {
    if (lines.empty()) return {U(text::kNone)};
    Lines out;
    long long counter = 1;
    for (const auto& line : lines) {
        // The order of the tests decides the outcome: a short line without closing punctuation
        // starts a new numbered bullet even where it might continue the previous one. "标题甲"
        // followed by "说明一。" gives "- **1** 标题甲 说明一。".
        if (starts_with(line, U"- ")) {
            out.push_back(line);
        } else if (looks_like_summary_heading(line)) {
            out.push_back(U"- **" + dec(counter) + U"** " + line);
            ++counter;
        } else if (!out.empty() && starts_with(out.back(), U"- **")) {
            // The extended line still begins with "- **", so several explanation lines in a row
            // all join the same bullet.
            out.back() += U" " + line;
        } else {
            out.push_back(line);
        }
    }
    return out;
}

Lines render_bullet_content(const Lines& lines) {
    if (lines.empty()) return {U(text::kNone)};
    const Patterns& p = patterns();
    Lines out;
    long long next_bullet = 1;
    size_t i = 0;
    while (i < lines.size()) {
        const u32& line = lines[i];
        auto number = p.number_line.match(line);
        // A number on a line of its own takes the next line as its text, and both are consumed. On
        // the last line there is nothing to take, so the number goes on to the tests below.
        if (number && i + 1 < lines.size()) {
            out.push_back(U"#### Bullet " + u32(number->group(1)) + U"：" + lines[i + 1]);
            i += 2;
            continue;
        }
        if (auto bullet = p.bullet_line.match(line)) {
            u32 rest = strip_u(bullet->group(2));
            out.push_back(U"#### Bullet " + u32(bullet->group(1)) + (rest.empty() ? u32() : U"：" + rest));
            ++i;
            continue;
        }
        // Headings without a number are counted here, independently of the numbers read above, and
        // only up to eight; later ones stay plain lines.
        if (next_bullet <= 8 && p.english_heading.match(line)) {
            out.push_back(U"#### Bullet " + dec(next_bullet) + U"：" + line);
            ++next_bullet;
        } else {
            out.push_back(line);
        }
        ++i;
        // Only lines from this last branch are followed by a blank line, as the two numbered forms
        // continue the loop earlier. The check on the last output line avoids two blanks in a row.
        if (i < lines.size() && !out.back().empty()) out.emplace_back();
    }
    return trim_blank(out);
}

}  // namespace harbex::brisole
