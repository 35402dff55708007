#include "occurrence.hpp"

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
    return true;
}

}  // namespace

bool is_ascii_word_char(u32view chars) {
    // The ASCII test comes first, the letter-or-digit test only when it holds.
    if (chars.empty() || !rt::is_ascii(chars)) return false;
    for (char32_t c : chars)
        if (!rt::is_ascii_alnum(c)) return false;
    return true;
}

bool has_standalone_term_occurrence(u32view needle, u32view text) {
    if (needle.empty()) return false;
    const std::vector<Span> occurrences = term_spans(needle, text);
    if (occurrences.empty()) return false;
    std::vector<Span> action_spans;
    for (const u32& word : vocabulary().query_action_terms) {
        auto s = term_spans(word, text);
        action_spans.insert(action_spans.end(), s.begin(), s.end());
    }
    for (const auto& [start, end] : occurrences) {
        if (!on_word_boundary(needle, text, start, end)) continue;
        bool vetoed = false;
        for (const auto& [a_start, a_end] : action_spans) {
            if (a_start < start && start < a_end && end >= a_end) {
                vetoed = true;
                break;
            }
        }
        if (!vetoed) return true;
    }
    return false;
}

bool has_uncovered_occurrence(u32view term, u32view text, const std::vector<u32>& protected_normalized) {
    std::vector<Span> spans = term_spans(term, text);
    if (spans.empty()) return false;
    std::vector<Span> covering;
    for (const u32& p : protected_normalized) {
        if (p.empty() || u32view(p) == term || p.find(term) == u32::npos) continue;
        auto s = term_spans(p, text);
        covering.insert(covering.end(), s.begin(), s.end());
    }
    for (const auto& [t_start, t_end] : spans) {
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
