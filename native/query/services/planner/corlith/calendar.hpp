// Proleptic Gregorian dates of years 1 to 9999 as day numbers, and the
// small operations the rules share: formatting, dates from captured digits,
// month and quarter windows, the same day a year earlier, and counts.
// Arithmetic that would leave the calendar raises OverflowError with the
// date-range message, never wraps.
#pragma once

#include "grammar.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace harbex::corlith {

struct Date {
    int year;
    int month;
    int day;
    auto operator<=>(const Date&) const = default;
};

using DatePair = std::pair<Date, Date>;

// OverflowError("date value out of range").
[[noreturn]] void date_range_error();

bool is_leap(int64_t year);
int month_length(int64_t year, int month);
// 1 January of year 1 is day 1, as date.toordinal() counts.
int64_t ordinal(Date d);
// The date of a day number; the date-range error outside the calendar.
Date from_ordinal(int64_t n);
Date add_days(Date d, int64_t days);
// End minus start, in days.
int64_t days_between(Date start, Date end);
// Monday 0 to Sunday 6.
int weekday(Date d);
// The date when year, month and day form one of the calendar, else none.
std::optional<Date> make_date(int64_t year, int64_t month, int64_t day);
// A date of the calendar, or the date-range error for a year outside it.
Date checked_date(int64_t year, int month, int day);

// _fmt: "%Y-%m-%d" with a four-digit year.
std::string fmt(Date d);
// The same text as a str, made without decoding.
py::str date_text(Date d);
// The value of a non-empty run of decimal digits of any script, saturating
// far above any count the calendar can hold; none for any other text.
std::optional<int64_t> digits_value(u32view text);
// _parsed_date over the digit texts that a pattern captured.
std::optional<Date> parsed_date(u32view year, u32view month, u32view day);
// _month_window / _quarter_window: month 1..12, quarter 1..4.
DatePair month_window(int64_t year, int month);
DatePair quarter_window(int64_t year, int quarter);
// Whether start..end is one whole calendar month, or one whole quarter.
bool is_whole_month(Date start, Date end);
bool is_whole_quarter(Date start, Date end);
// The whole month, or quarter, just before the one that starts at `start`.
DatePair month_before(Date start);
DatePair quarter_before(Date start);
// _clamp_last_year: 29 February becomes 28 February.
Date clamp_last_year(Date d);
// The same day `months` months away, the day clamped to that month's length.
Date shift_months(Date d, int months);
inline Date first_of_month(Date d) { return Date{d.year, d.month, 1}; }
// _num: digits, else a whole key of the numeral table, else none.
std::optional<int64_t> num(u32view text);

// Reads a year text that a pattern captured (20 and two decimal digits).
int64_t year_of_text(u32view text);
// The any-year pattern, 20 and two decimal digits of any script, found in
// place without running it.
bool names_a_year(u32view text);

}  // namespace harbex::corlith
