// The comparison period of a main window: a second period the question
// names after a cue word, else year over year, else period over period.
#pragma once

#include "calendar.hpp"
#include "cues.hpp"
#include "window.hpp"

#include <optional>
#include <string>
#include <vector>

namespace harbex::corlith {

struct Comparison {
    const char* type;
    Date start;
    Date end;
    std::string label;
    // Where the question names it (offsets into the text searched).
    std::vector<std::pair<size_t, size_t>> words;
};

// _explicit_comparison; candidates equal to `primary` are skipped.
std::optional<Comparison> explicit_comparison(u32view query, Date today, const std::optional<DatePair>& primary);
std::optional<Comparison> explicit_comparison(u32view query, Date today, const std::optional<DatePair>& primary,
                                              Cues cues);

// The comparison of a bounded main window, over the unmasked NFKC text.
// A cue that lies inside main_words (上一个月) is the window's, not a cue.
std::optional<Comparison> comparison_for(u32view query, Date today, Date start, Date end, const Words& main_words,
                                         Cues cues);

// The period just before start..end of its own kind: the month, quarter or
// year before a whole one, else the days of equal length just before.
Comparison period_over_period(Date start, Date end);
// The same days of the week, month or quarter named right after a cue that
// ends at `at` (环比上周), for a period under way from that unit's start;
// none otherwise.
std::optional<Comparison> same_days_of_unit_before(u32view query, size_t at, Date start, Date end);

// The four-key comparison record.
py::dict comparison_record(const Comparison& c);

}  // namespace harbex::corlith
