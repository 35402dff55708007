// The whole time reading of a question: its main window and comparison
// period, with the words each was read from, and the stretches that look
// like time but that no rule read.
#pragma once

#include "comparison.hpp"
#include "window.hpp"

#include <tuple>
#include <vector>

namespace harbex::corlith {

struct TimeReading {
    Window main;
    std::optional<Comparison> comparison;
    // Comparison clauses blanked out of the main window's text.
    std::vector<std::pair<size_t, size_t>> clause_words;
    // Clauses that say why or when the figures are wanted (月底对账用), left
    // out of the reading because the question names its own time.
    std::vector<std::pair<size_t, size_t>> occasion_words;
    // Two touching periods of one grain read as one window, a row per
    // period: the grain ("week", "month") and the word that asks
    // for each (分别); none otherwise.
    const char* each_grain = nullptr;
    std::pair<size_t, size_t> each_word{0, 0};
};

// query is the NFKC text. Two periods named on either side of a cue word
// (「昨天比前天」) are the window and its comparison; otherwise the main
// window rules and the comparison of the bounded window.
TimeReading read_time(u32view query, Date today, Cues cues);

// The text with the months and days written in Chinese numerals (十月,
// 二十五号, 十月一日) as digits, and where each of its characters stands in
// the text written; text is empty when there are none.
struct DigitText {
    rt::u32 text;
    std::vector<uint32_t> from, to;  // per character of text: its stretch of the written text
    size_t start_of(size_t k) const { return k < from.size() ? from[k] : (to.empty() ? 0 : to.back()); }
    size_t end_of(size_t k) const { return k == 0 ? 0 : to[std::min(k, to.size()) - 1]; }
};
DigitText numerals_as_digits(u32view text);

enum class SpanKind { window, comparison, unread };
struct TimeSpan {
    size_t start, end;
    SpanKind kind;
};
// Every stretch of the reading and every time-like stretch no rule read, in
// text order, never overlapping. scalars: the text is known to hold only
// scalar values (as Cues::scalars).
std::vector<TimeSpan> time_spans(u32view query, Date today, bool scalars);

}  // namespace harbex::corlith
