#include "occurrence.hpp"

#include "rt/word_bounds.hpp"

namespace harbex::hollin {

std::vector<Span> term_spans(u32view term, u32view text) {
    std::vector<Span> spans;
    size_t from = 0;
    while (from <= text.size()) {
        size_t start = text.find(term, from);
        if (start == u32view::npos) break;
        spans.emplace_back(start, start + term.size());
        from = start + 1;
    }
    return spans;
}

namespace {

bool on_word_boundary(u32view needle, u32view text, size_t start, size_t end) {
    if (rt::is_ascii_alnum(needle.front()) && start > 0 && rt::is_ascii_alnum(text[start - 1])) return false;
    if (rt::is_ascii_alnum(needle.back()) && end < text.size() && rt::is_ascii_alnum(text[end])) return false;
    // A term cut out of the sentence's words by a time word (周转 of 上周转化率:
    // 上周 and 转化率) is none of them.
    return !rt::cut_out_by_time_word(text, start, end);
}

}  // namespace

bool is_ascii_word_char(u32view chars) {
    // The ASCII test comes first, the letter-or-digit test only when it holds.
    if (chars.empty() || !rt::is_ascii(chars)) return false;
    for (char32_t c : chars)
        if (!rt::is_ascii_alnum(c)) return false;
    return true;
}

// The occurrence (start, end) begins strictly inside an occurrence of an
// action word and reaches or passes its end. Only an occurrence of the word
// that begins less than its length before start can do that, so those few
// offsets are compared in place.
bool vetoed_by_action_word(u32view text, size_t start, size_t end) {
    for (const u32& word : vocabulary().query_action_terms) {
        const size_t n = word.size();
        for (size_t a = start + 1 > n ? start + 1 - n : 0; a < start; ++a)
            if (a + n <= end && text.compare(a, n, word) == 0) return true;
    }
    return false;
}

// The occurrence begins with the 日 of a date written before it (15日期间,
// 3日期): that 日 closes the date, it does not open the term.
bool starts_inside_date(u32view text, size_t start) {
    static const u32view numerals = U"0123456789０１２３４５６７８９〇零一二两三四五六七八九十";
    return start > 0 && text[start] == U'日' && numerals.find(text[start - 1]) != u32view::npos;
}

bool has_standalone_term_occurrence(u32view needle, u32view text) {
    if (needle.empty()) return false;
    for (size_t start = text.find(needle); start != u32view::npos; start = text.find(needle, start + 1)) {
        const size_t end = start + needle.size();
        if (on_word_boundary(needle, text, start, end) && !vetoed_by_action_word(text, start, end) &&
            !starts_inside_date(text, start))
            return true;
    }
    return false;
}

bool has_uncovered_occurrence(u32view term, u32view text, const std::vector<u32>& protected_normalized) {
    if (text.find(term) == u32view::npos) return false;
    std::vector<Span> covering;
    for (const u32& p : protected_normalized) {
        if (p.empty() || u32view(p) == term || p.find(term) == u32::npos) continue;
        auto s = term_spans(p, text);
        covering.insert(covering.end(), s.begin(), s.end());
    }
    // With nothing to cover it, the first occurrence is uncovered.
    if (covering.empty()) return true;
    for (const auto& [t_start, t_end] : term_spans(term, text)) {
        bool covered = false;
        for (const auto& [c_start, c_end] : covering) {
            if (c_start <= t_start && t_end <= c_end) {
                covered = true;
                break;
            }
        }
        if (!covered) return true;
    }
    return false;
}

}  // namespace harbex::hollin
