// The main window of a question: all-time words first, then the prepared
// text (negations and comparison clauses blanked) through a fixed list of
// rules, first hit wins, ending in the default window.
#pragma once

#include "calendar.hpp"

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

// Explicit dates, quarters and calendar months, over the prepared text.
std::optional<Window> calendar_rules(u32view prepared, Date today);
// Half years, years, relative spans, day words, weeks, months and the
// default, over the prepared text; always yields a window.
Window relative_rules(u32view prepared, Date today);

// Decimal digits of a number, for labels.
inline std::string dec(int64_t n) { return std::to_string(n); }

}  // namespace harbex::corlith
