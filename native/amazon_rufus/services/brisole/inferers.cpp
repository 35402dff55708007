// The section inferers for answers that did not number their subsections:
// title, bullet points, images, A+ content, reviews, competitor, overall.
#include "patterns.hpp"

#include <algorithm>

namespace harbex::brisole {

namespace {

// Appends without looking for an entry with the same key, so a caller that may see a key twice has
// to check for it first.
void put(Subsections& record, long long key, Lines lines) { record.emplace_back(SubKey::of(key), std::move(lines)); }

// The four subsections 1 to 4 that most inferred sections have, in order.
Subsections four_sections(Lines first, Lines second, Lines third, Lines fourth) {
    Subsections record;
    // All four keys are stored even when their lines are empty, so a blank part keeps its number
    // here, unlike with put_if_any.
    put(record, 1, std::move(first));
    put(record, 2, std::move(second));
    put(record, 3, std::move(third));
    put(record, 4, std::move(fourth));
    return record;
}

// Leaves a gap in the numbering instead of an empty entry: a title section without suggestions
// comes out with keys 1, 2 and 4.
void put_if_any(Subsections& record, long long key, Lines lines) {
    if (!lines.empty()) put(record, key, std::move(lines));
}

// The position counts from 1, and the level stops at P3: position 1 gives P0, position 4 gives P3,
// and so does position 9.
u32 priority_of(long long position) { return U"P" + dec(std::min(position - 1, 3LL)); }

void append(Lines& out, std::initializer_list<u32> items) { out.insert(out.end(), items.begin(), items.end()); }

}  // namespace

// ---- section 1 ---------------------------------------------------------------

Lines guess_title_lines(const Lines& lines) {
    // Takes only the first line that has at least 60 characters and also contains one of the title
    // words; shorter lines are skipped even when they hold such a word.
    for (const auto& line : lines)
        if (line.size() >= 60 && patterns().title_guess.search(line)) return {line};
    return {};
}

// Each marker is searched from the line where the previous one was found, that line included. A
// missing marker yields -1, which find_line treats as a start at the top, so one absent heading
// does not stop the search for the next.
Subsections infer_title_sections(const Lines& lines) {
    const Patterns& p = patterns();
    long long n = static_cast<long long>(lines.size());
    long long current_idx = find_line(lines, p.current_title, 0);
    long long analysis_idx = find_line(lines, p.analysis, current_idx);
    long long suggest_idx = find_line(lines, p.suggestion, analysis_idx);
    long long logic_idx = find_line(lines, p.logic, suggest_idx);

    Lines title_lines = extract_after_marker(lines, current_idx, analysis_idx, U"当前标题");
    // The guess runs over the whole answer, both when the title heading is absent and when it has
    // no text after it.
    if (title_lines.empty()) title_lines = guess_title_lines(lines);

    long long issue_start = analysis_idx >= 0 ? analysis_idx + 1 : 0;
    long long issue_end = suggest_idx >= 0 ? suggest_idx : n;
    Lines issues = drop_known_headers(slice(lines, issue_start, issue_end),
                                      {U"分析结果", U"维度", U"问题", U"依据", U"建议改为"});

    long long suggestion_end = logic_idx >= 0 ? logic_idx : n;
    Lines suggestions;
    // Only the first suggestion heading bounds the slice, so later lines that contain either
    // heading wording are still inside it and are removed here.
    if (suggest_idx >= 0)
        suggestions = strip_marker_lines(slice(lines, suggest_idx + 1, suggestion_end), {&p.suggest_a, &p.suggest_b});

    Lines logic;
    // Bullets and check marks go first, so they do not end up in the key that to_pair_lines cuts
    // from the start of each line. A line without a separator gets the default key.
    if (logic_idx >= 0) logic = to_pair_lines(strip_bullets(slice_from(lines, logic_idx + 1)), U"优化点");

    Subsections record;
    put_if_any(record, 1, std::move(title_lines));
    put_if_any(record, 2, std::move(issues));
    put_if_any(record, 3, std::move(suggestions));
    put_if_any(record, 4, std::move(logic));
    return record;
}

// ---- sections 6 and 7 ------------------------------------------------------------

Subsections infer_competitor_sections(const Lines& lines) {
    const auto& markers = patterns().competitor;
    std::vector<const rt::Regex*> all;
    std::vector<std::pair<long long, long long>> pairs;  // (subsection, line index)
    // The place of a marker in the list fixes its subsection number: index 0 is subsection 1. Each
    // marker is searched from the top on its own, because an answer may bring the topics in
    // another order.
    for (size_t k = 0; k < markers.size(); ++k) {
        all.push_back(markers[k].get());
        long long idx = find_line(lines, *markers[k], 0);
        if (idx >= 0) pairs.emplace_back(static_cast<long long>(k + 1), idx);
    }
    if (pairs.empty()) return {};
    // Line order is needed because each body ends where the next marker begins. Stability matters
    // when two markers hit the same line: they stay in subsection order, and the higher-numbered
    // one gets the body up to the next marker.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    Subsections record;
    for (size_t i = 0; i < pairs.size(); ++i) {
        long long end = i + 1 < pairs.size() ? pairs[i + 1].second : static_cast<long long>(lines.size());
        // Only the first hit of each marker is a boundary, so repeated headings can remain inside
        // a body. The filter drops a line that contains a marker's wording anywhere, not just a
        // heading line.
        Lines kept = strip_marker_lines(slice(lines, pairs[i].second + 1, end), all);
        if (Lines* existing = find_subsection(record, SubKey::of(pairs[i].first))) {
            *existing = std::move(kept);
        } else {
            put(record, pairs[i].first, std::move(kept));
        }
    }
    Subsections out;
    for (auto& entry : record)
        if (!entry.second.empty()) out.push_back(std::move(entry));
    return out;
}

// All five headings are searched from the top independently, so the index comparisons below decide
// whether a part is really followed by its closing heading.
Subsections infer_overall_sections(const Lines& lines) {
    const Patterns& p = patterns();
    long long n = static_cast<long long>(lines.size());
    long long whole = find_line(lines, p.overall_whole, 0);
    long long problem = find_line(lines, p.overall_problem, 0);
    long long basis = find_line(lines, p.overall_basis, 0);
    long long suggest = find_line(lines, p.overall_suggest, 0);
    long long summary = find_line(lines, p.overall_summary, 0);

    Lines overall = (whole >= 0 && problem > whole) ? slice(lines, whole + 1, problem)
                                                   : slice(lines, 0, std::max(problem, 1LL));
    // The problem and basis parts each need the next heading below them; if it is absent or stands
    // higher up, the part stays empty.
    Lines problem_lines = (problem >= 0 && basis > problem) ? slice(lines, problem + 1, basis) : Lines();
    Lines basis_lines = (basis >= 0 && suggest > basis) ? slice(lines, basis + 1, suggest) : Lines();
    // A summary heading above the suggestion cannot close it, so the suggestion then runs to the
    // end of the answer.
    Lines suggestion_lines = suggest >= 0 ? slice(lines, suggest + 1, summary > suggest ? summary : n) : Lines();
    Lines summary_lines = summary >= 0 ? slice_from(lines, summary + 1) : Lines();

    u32 problem_text = strip_u(join(problem_lines, U"\n"));
    u32 basis_text = strip_u(join(basis_lines, U"\n"));
    u32 suggestion_text = strip_u(join(suggestion_lines, U"\n"));
    // Only non-empty texts are joined, so a missing problem or basis leaves no blank line in the
    // detail cell.
    Lines detail_parts;
    if (!problem_text.empty()) detail_parts.push_back(problem_text);
    if (!basis_text.empty()) detail_parts.push_back(basis_text);

    // Subsection 2 is a single row of four cells: two fixed texts, the joined details and the
    // suggestion. Subsection 1 falls back to the problem lines and subsection 4 to a fixed
    // summary.
    return four_sections(overall.empty() ? problem_lines : overall,
                         {U(text::kOverallFirst), U(text::kOverallSecond), join(detail_parts, U"\n"), suggestion_text},
                         suggestion_lines, summary_lines.empty() ? Lines{U(text::kOverallSummary)} : summary_lines);
}

// Expects the flat list of caption and suggestion pairs built by infer_bullet_sections, and keeps
// the captions by their case-sensitive prefix.
Lines summary_from_suggestions(const Lines& lines) {
    Lines out;
    for (const auto& line : lines)
        if (starts_with(line, U"Bullet")) out.push_back(line);
    // Without a suggested bullet there is nothing to summarise: the neutral
    // placeholder, never a fixed text about some other product.
    if (out.empty()) out.push_back(U(text::kNone));
    return out;
}

// ---- sections 2 to 5 ----------------------------------------------------------------

Subsections infer_bullet_sections(const Lines& lines) {
    const Patterns& p = patterns();
    auto groups = collect_marker_groups(lines, p.bullet_marker);
    if (groups.empty()) return {};
    // These are flat lists of cells with a fixed count for each bullet: two in current, five in
    // issues, two in suggestions. Empty values are appended too, since leaving one out would shift
    // the cells after it.
    Lines current, issues, suggestions;
    for (const auto& g : groups) {
        u32 title = g.rest.empty() ? g.label : g.rest;
        // The number is the bullet's place among the groups found, not the one written in the
        // answer: if the first marker is "Bullet 2: Soft fabric", the caption still starts with
        // "Bullet 1".
        u32 caption = U"Bullet " + dec(g.position) + U"：" + title;
        u32 row_key = U"Bullet " + dec(g.position);
        u32 wording = chunk_value(g.body, U"现有表达");
        u32 problem = chunk_value(g.body, U"问题");
        // A body without a labelled problem still fills the cell, with its first two lines.
        if (problem.empty()) problem = strip_u(join(slice(g.body, 0, 2), U"\n"));
        u32 basis = chunk_value(g.body, U"依据");
        u32 suggestion = chunk_value(g.body, U"建议改为");
        append(current, {caption, wording});
        append(issues, {row_key, U(text::kBulletProblemType), problem, basis, suggestion});
        append(suggestions, {caption, suggestion});
    }
    long long idx = find_line(lines, p.bullet_summary, 0);
    // The heading counts only if a line follows it. The fallback reads suggestions, so it has to
    // run before that list is moved into the result below.
    Lines summary = (idx >= 0 && idx + 1 < static_cast<long long>(lines.size())) ? slice_from(lines, idx + 1)
                                                                                 : summary_from_suggestions(suggestions);
    return four_sections(std::move(current), std::move(issues),
                         std::move(suggestions), std::move(summary));
}

Subsections infer_image_sections(const Lines& lines) {
    auto groups = collect_marker_groups(lines, patterns().image_marker);
    if (groups.empty()) return {};
    Lines issues, priorities;
    for (const auto& g : groups) {
        u32 tag;
        // Whitespace inside the label is removed, so "图 1" and "图1" give the same tag.
        for (char32_t c : g.label)
            if (!rt::is_space(c)) tag += c;
        u32 title = g.rest.empty() ? U(text::kImageDefaultTitle) : g.rest;
        u32 problem = chunk_value(g.body, U"问题");
        u32 basis = chunk_value(g.body, U"依据");
        u32 suggestion = chunk_value(g.body, U"建议改为");
        if (suggestion.empty()) suggestion = chunk_value(g.body, U"优化方案");
        u32 core = short_value(suggestion.empty() ? problem : suggestion);
        append(issues, {tag, title, problem, basis, suggestion});
        append(priorities, {priority_of(g.position), tag, core});
    }
    // Whatever precedes the first image marker becomes subsection 1; front() relies on the early
    // return for an empty group list.
    return four_sections(slice(lines, 0, groups.front().start), std::move(issues),
                         std::move(priorities), {U(text::kImageSummary)});
}

Subsections infer_aplus_sections(const Lines& lines) {
    auto groups = collect_marker_groups(lines, patterns().aplus_marker);
    if (groups.empty()) return {};
    Lines issues, priorities;
    for (const auto& g : groups) {
        // The trim removes the joining space when the marker line has no text after the label.
        u32 label = strip_u(g.label + U" " + g.rest);
        u32 problem = chunk_value(g.body, U"问题");
        u32 evidence = chunk_value(g.body, U"依据");
        u32 suggestion;
        // The labels are tried in order of preference, and the first with a non-empty value wins.
        for (const char32_t* key : {U"建议改为", U"改进建议", U"优化方案"}) {
            suggestion = chunk_value(g.body, key);
            if (!suggestion.empty()) break;
        }
        u32 effect = short_value(suggestion.empty() ? problem : suggestion);
        append(issues, {label, U(text::kAplusGoal), problem, evidence, suggestion});
        append(priorities, {priority_of(g.position), label, effect});
    }
    return four_sections(slice(lines, 0, groups.front().start), std::move(issues),
                         std::move(priorities), {U(text::kAplusSummary)});
}

Subsections infer_review_sections(const Lines& lines) {
    auto groups = collect_marker_groups(lines, patterns().review_marker);
    if (groups.empty()) return {};
    Lines summary, issues, priorities;
    long long high_count = 0;
    for (const auto& g : groups) {
        // The review marker captures the whole line in one group, so the title includes the
        // circled number and g.rest stays empty.
        u32 title = strip_u(g.label);
        auto values = table_key_values(g.body);
        // Returns the value of the first pair with this key, or an empty text when the key is
        // absent, which the fallbacks below depend on.
        auto value_of = [&](const char32_t* key) {
            for (const auto& [k, v] : values)
                if (k == key) return v;
            return u32();
        };
        u32 comment = value_of(U"评论");
        u32 problem = value_of(U"问题");
        u32 basis = value_of(U"依据");
        u32 suggestion = value_of(U"建议改为");
        if (suggestion.empty()) suggestion = value_of(U"建议");
        // One sign is enough for the high level: the warning symbol in the title, the complaint
        // word anywhere in the body, or a negative mark in the comment.
        bool high = rt::contains(title, U"⚠") || rt::contains(join(g.body, U"\n"), U"抱怨") ||
                    rt::contains(comment, U"负向");
        u32 risk = U(high ? text::kReviewHigh : text::kReviewMedium);
        u32 scope = U(high ? text::kReviewHighScope : text::kReviewMediumScope);
        append(summary, {title, !comment.empty() ? comment : (!problem.empty() ? problem : basis)});
        append(issues, {title, risk, scope, !comment.empty() ? comment : basis, problem, suggestion});
        if (high) {
            // Only high groups are listed, numbered by their own count from P0 upwards, without
            // the P3 limit of priority_of.
            append(priorities, {U"P" + dec(high_count), title, short_value(suggestion.empty() ? problem : suggestion)});
            ++high_count;
        }
    }
    // With no high group, the first three groups are listed instead. Each wrote exactly six cells
    // to issues, so i takes 0, 6 and 12, issues[i] is the title and issues[i + 5] the suggestion.
    // Changing the row width above means changing 18, 6 and 5 here.
    if (priorities.empty())
        for (size_t i = 0; i < 18 && i < issues.size(); i += 6)
            append(priorities, {U"P" + dec(static_cast<long long>(i / 6)), issues[i], short_value(issues[i + 5])});
    return four_sections(std::move(summary), std::move(issues),
                         std::move(priorities), {U(text::kReviewSummary)});
}

}  // namespace harbex::brisole
