// The main window of a question: all-time words first, then the prepared
// text (negations and comparison clauses blanked) through a fixed list of
// rules, first hit wins, ending in the default window.
#pragma once

#include "calendar.hpp"
#include "cues.hpp"

#include <optional>
#include <string>

namespace harbex::corlith {

struct Window {
    std::optional<Date> start;
    std::optional<Date> end;
    std::string label;
    bool is_default = false;
};

// _window: query is the NFKC text.
Window main_window(u32view query, Date today);
Window main_window(u32view query, Date today, Cues cues);

// Explicit dates, quarters and calendar months, over the prepared text.
std::optional<Window> calendar_rules(u32view prepared, Date today, Cues cues);
// Half years, years, relative spans, day words, weeks, months and the
// default, over the prepared text; always yields a window.
Window relative_rules(u32view prepared, Date today, Cues cues);

// The first and last day of a match of the absolute-range pattern; the last
// day takes the first day's year when it has none. None unless both name
// real days and the first is not after the last (a range is never swapped).
std::optional<DatePair> range_dates(const rt::Match& m);
// The same for a match of the range whose first day has no year: that day
// falls in today's year, as a single date does; a last day without a year
// takes the first day's year, or the next one when it would come before the
// first day; a last day without a month takes the first day's month.
std::optional<DatePair> yearless_range_dates(const rt::Match& m, Date today);

// Decimal digits of a number, for labels.
inline std::string dec(int64_t n) { return std::to_string(n); }

}  // namespace harbex::corlith
