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
};

// query is the NFKC text. Two periods named on either side of a cue word
// (「昨天比前天」) are the window and its comparison; otherwise the main
// window rules and the comparison of the bounded window.
TimeReading read_time(u32view query, Date today, Cues cues);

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
