// The calendar months a text names, in text order, leaving out month numbers
// that are thresholds or stock ages (超过3月, 3月以上).
#pragma once

#include "calendar.hpp"
#include "cues.hpp"

#include <optional>
#include <vector>

namespace harbex::corlith {

struct MonthPair {
    std::optional<u32> year;  // the year as written, or none
    int month;
    size_t start = 0, end = 0;  // where the month stands in the text
};

// The number of an English month name that a pattern matched, or 0.
int english_month_number(u32view name);
// The number of a month written in Chinese numerals (九, 十一), or 0.
int chinese_month_number(u32view numerals);

std::vector<MonthPair> calendar_month_matches(u32view query);
std::vector<MonthPair> calendar_month_matches(u32view query, Cues cues);

// The pair's first and last day; a missing year is the latest year in which
// that month has begun.
DatePair month_pair_window(const MonthPair& pair, Date today);

}  // namespace harbex::corlith
