/*
 * Does calendar arithmetic on day numbers: a Date becomes a count of days, the count is moved or
 * compared, and from_ordinal turns it back after checking its range. Captured digits enter through
 * digits_value and make_date, which return nothing for text that forms no date, while checked_date
 * and the window functions raise. Windows include both their first and last day. date_text shares
 * a table of Python strings between calls, so it must run with the GIL held.
 */
#include "calendar.hpp"

#include <algorithm>


namespace harbex::corlith {

namespace {

// Day number of 1970-01-01 in the ordinal count.
constexpr int64_t kEpochOrdinal = 719163;
constexpr int64_t kMaxOrdinal = 3652059;  // 9999-12-31
// Any count above this leaves the calendar whatever it counts, so larger
// values need not be held exactly.
constexpr int64_t kCountCeiling = int64_t{1} << 40;

// Days since 1970-01-01 (the civil-from-days inverse pair below).
int64_t days_from_civil(int64_t y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the counted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: five months from March span 153 days, and the formula spreads them. 1
    // March gives 0 and 1 January gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days so that 365 divides evenly into years. The last day of an era,
    // 146096, becomes 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Date{static_cast<int>(y + (m <= 2)), m, d};
}

}  // namespace

void date_range_error() { rt::raise(py::handle(PyExc_OverflowError), "date value out of range"); }

bool is_leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table without a check.
int month_length(int64_t year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : lengths[month - 1];
}

int64_t ordinal(Date d) { return days_from_civil(d.year, d.month, d.day) + kEpochOrdinal; }

Date from_ordinal(int64_t n) {
    if (n < 1 || n > kMaxOrdinal) date_range_error();
    return civil_from_days(n - kEpochOrdinal);
}

Date add_days(Date d, int64_t days) {
    // Checked before the addition, so that a huge count cannot overflow the sum; no shift within
    // the calendar is this long.
    if (days > kMaxOrdinal || days < -kMaxOrdinal) date_range_error();
    return from_ordinal(ordinal(d) + days);
}

int64_t days_between(Date start, Date end) { return ordinal(end) - ordinal(start); }

// Day 1 is a Monday: (1 + 6) % 7 gives 0.
int weekday(Date d) { return static_cast<int>((ordinal(d) + 6) % 7); }

std::optional<Date> make_date(int64_t year, int64_t month, int64_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    // Relies on the month test above, since month_length indexes by month.
    if (day < 1 || day > month_length(year, static_cast<int>(month))) return std::nullopt;
    return Date{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

Date checked_date(int64_t year, int month, int day) {
    auto d = make_date(year, month, day);
    if (!d) date_range_error();
    return *d;
}

namespace {

// Years 1..9999, months and days of the calendar: fixed widths, ten bytes.
template <class Char>
void write_iso(Date d, Char* out) {
    auto put = [&](size_t at, int value, int width) {
        // Fills from the right, so short values get leading zeros: year 33 becomes 0033.
        for (int i = width - 1; i >= 0; --i, value /= 10) out[at + i] = static_cast<Char>('0' + value % 10);
    };
    put(0, d.year, 4);
    out[4] = '-';
    put(5, d.month, 2);
    out[7] = '-';
    put(8, d.day, 2);
}

}  // namespace

std::string fmt(Date d) {
    std::string out(10, '0');
    write_iso(d, out.data());
    return out;
}

py::str date_text(Date d) {
    // The texts of the days met last, by day, one per slot: a question's
    // window and comparison days recur across questions (yesterday, the
    // first of the month, ...). The str objects are immutable, so shared.
    struct Kept {
        Date day{0, 0, 0};
        PyObject* text = nullptr;
    };
    static Kept* kept = new Kept[64];
    // Modulo 64 the slot is the day, plus 32 when year and month add up to an odd number:
    // 2024-05-01 takes slot 33. Days that share a slot replace each other, hence the comparison of
    // the day below.
    Kept& k = kept[static_cast<uint32_t>(d.year * 37 * 32 + d.month * 32 + d.day) % 64];
    if (k.text && k.day == d) return py::reinterpret_borrow<py::str>(k.text);
    // A maximum code point of 127 gives a compact string of one byte per character, which
    // write_iso can fill in place.
    PyObject* s = PyUnicode_New(10, 127);
    if (!s) throw py::error_already_set();
    write_iso(d, static_cast<Py_UCS1*>(PyUnicode_DATA(s)));
    // Two references are needed: one stays with the table, the other goes to the caller.
    Py_INCREF(s);
    Py_XSETREF(k.text, s);
    k.day = d;
    return py::reinterpret_steal<py::str>(s);
}

std::optional<int64_t> digits_value(u32view text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char32_t c : text) {
        int digit = rt::decimal_value(c);
        if (digit < 0) return std::nullopt;
        value = value * 10 + digit;
        // Clamping at each digit keeps the next multiplication within 64 bits, however long the
        // text is.
        if (value > kCountCeiling) value = kCountCeiling;
    }
    return value;
}

std::optional<Date> parsed_date(u32view year, u32view month, u32view day) {
    auto y = digits_value(year), m = digits_value(month), d = digits_value(day);
    if (!y || !m || !d) return std::nullopt;
    return make_date(*y, *m, *d);
}

DatePair month_window(int64_t year, int month) {
    // The month is tested before the year, so a call with both wrong raises ValueError, not
    // OverflowError.
    if (month < 1 || month > 12) throw py::value_error("month must be in 1..12");
    if (year < 1 || year > 9999) date_range_error();
    return {checked_date(year, month, 1), checked_date(year, month, month_length(year, month))};
}

DatePair quarter_window(int64_t year, int quarter) {
    if (quarter < 1 || quarter > 4) throw py::value_error("quarter must be in 1..4");
    // Quarter 3 starts in month 7 and ends with month 9.
    const int first = 3 * (quarter - 1) + 1;
    return {month_window(year, first).first, month_window(year, first + 2).second};
}

bool is_whole_month(Date start, Date end) {
    return start.day == 1 && end == Date{start.year, start.month, month_length(start.year, start.month)};
}

bool is_whole_quarter(Date start, Date end) {
    return start.day == 1 && (start.month - 1) % 3 == 0 &&
           quarter_window(start.year, (start.month - 1) / 3 + 1) == DatePair{start, end};
}

DatePair month_before(Date start) {
    // The start must be the first day of a month for the result to be the month before. 1 January
    // of year 1 raises the date-range error.
    const Date before = add_days(start, -1);
    return {Date{before.year, before.month, 1}, before};
}

DatePair quarter_before(Date start) {
    const Date before = add_days(start, -1);
    return quarter_window(before.year, (before.month - 1) / 3 + 1);
}

Date clamp_last_year(Date d) {
    if (d.month == 2 && d.day == 29) return checked_date(int64_t{d.year} - 1, 2, 28);
    return checked_date(int64_t{d.year} - 1, d.month, d.day);
}

Date shift_months(Date d, int months) {
    // Months are counted from year 0: January 2024 moved by -1 is 24287, which splits into year
    // 2023 and remainder 11, so December. A negative index gives a year below 1 and raises before
    // the month is used.
    int64_t index = int64_t{d.year} * 12 + (d.month - 1) + months;
    const int64_t year = index / 12;
    const int month = static_cast<int>(index % 12) + 1;
    if (year < 1 || year > 9999) date_range_error();
    return checked_date(year, month, std::min(d.day, month_length(year, month)));
}

std::optional<int64_t> num(u32view text) {
    if (auto value = digits_value(text)) return value;
    for (const auto& [key, value] : cn_num())
        if (key == text) return value;
    return std::nullopt;
}

// Text that is no number gives 0, a year that make_date and the windows refuse.
int64_t year_of_text(u32view text) { return digits_value(text).value_or(0); }

bool names_a_year(u32view text) {
    // Writing the bound as i + 3 avoids unsigned wraparound for texts shorter than four
    // characters. A match may sit inside a longer run of digits, as in 12024.
    for (size_t i = 0; i + 3 < text.size(); ++i)
        if (text[i] == U'2' && text[i + 1] == U'0' && rt::is_decimal(text[i + 2]) && rt::is_decimal(text[i + 3]))
            return true;
    return false;
}

}  // namespace harbex::corlith
