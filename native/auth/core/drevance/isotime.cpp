// Stored times: the ISO 8601 forms that the standard date-time formatter
// writes (what the host's datetime.fromisoformat reads on Python 3.10, so no
// trailing Z), read into microseconds since the epoch.
#include "drevance.hpp"

#include <cmath>

namespace harbex::drevance {

namespace {

// Converts stored ISO 8601 text to UTC microseconds since the epoch and reads the clock in the
// same unit, so the two can be compared as integers. parse_iso_micros reads the date at fixed
// positions, splits the rest at the first sign into time and offset, and gives both to the same
// time parser. Ranges are checked after parsing, before the day count is computed. Text that fails
// at any step yields no value, not an exception.
constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kSecondsPerDay = 86400;

// Reads n ASCII digits at p; the text ends with a NUL sentinel.
const char32_t* parse_digits(const char32_t* p, int& out, int n) {
    out = 0;
    for (int i = 0; i < n; ++i, ++p) {
        // The closing NUL is not a digit, so short text fails here before the pointer can run past
        // the buffer.
        if (*p < U'0' || *p > U'9') return nullptr;
        out = out * 10 + static_cast<int>(*p - U'0');
    }
    return p;
}

// HH[:MM[:SS[.fff[fff]]]] between p and end: 0 when it ends there, 1 when
// something follows, below 0 when it does not parse.
int parse_hh_mm_ss_ff(const char32_t* p, const char32_t* end, int& hour, int& minute, int& second,
                      int& micro) {
    int* values[3] = {&hour, &minute, &second};
    for (int i = 0; i < 3; ++i) {
        p = parse_digits(p, *values[i], 2);
        if (!p) return -3;
        char32_t c = *(p++);
        // The character after the last digits tells the cases apart: for "12:30" it is the closing
        // NUL, giving 0; for "12:30+08:00" it is the "+", giving 1.
        if (p >= end) return c != U'\0';
        if (c == U':') continue;
        if (c == U'.') break;
        return -4;
    }
    std::ptrdiff_t remains = end - p;
    // The fraction has exactly three or six digits: ".250" becomes 250000 microseconds and ".5" is
    // refused.
    if (remains != 6 && remains != 3) return -3;
    p = parse_digits(p, micro, static_cast<int>(remains));
    if (!p) return -3;
    if (remains == 3) micro *= 1000;
    return *p != U'\0';
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && is_leap(y)) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 1970-01-01 gives era 4 and day 135080 within it: 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // The adjustment makes the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::optional<std::int64_t> parse_iso_micros(py::handle value) {
    if (!rt::is_str(value)) return std::nullopt;
    rt::u32 text = rt::to_u32(value);
    const size_t len = text.size();
    // Added before the data pointer is taken, since growing the text may move its buffer.
    text.push_back(U'\0');
    const char32_t* s = text.data();

    int year = 0, month = 0, day = 0;
    const char32_t* p = parse_digits(s, year, 4);
    if (!p || *p++ != U'-') return std::nullopt;
    p = parse_digits(p, month, 2);
    if (!p || *p++ != U'-') return std::nullopt;
    p = parse_digits(p, day, 2);
    if (!p) return std::nullopt;

    int hour = 0, minute = 0, second = 0, micro = 0;
    std::int64_t offset_micros = 0;
    // A date alone means midnight UTC, as the time and offset stay zero.
    if (len > 10) {
        // One separator character of any kind, then the time.
        const char32_t* t = s + 11;
        const char32_t* end = s + len;
        if (t > end) return std::nullopt;
        const char32_t* tz = t;
        do {
            if (*tz == U'+' || *tz == U'-') break;
        } while (++tz < end);
        int rv = parse_hh_mm_ss_ff(t, tz, hour, minute, second, micro);
        if (rv < 0) return std::nullopt;
        if (tz >= end) {
            // With no offset, nothing may follow the time, so a trailing "Z" is refused here.
            if (rv == 1) return std::nullopt;
        } else {
            const std::ptrdiff_t tzlen = end - tz;
            // The accepted lengths are those of "+08:00", "+08:00:00" and "+08:00:00.000000".
            if (tzlen != 6 && tzlen != 9 && tzlen != 16) return std::nullopt;
            const int sign = *tz == U'-' ? -1 : 1;
            int tzh = 0, tzm = 0, tzs = 0, tzus = 0;
            if (parse_hh_mm_ss_ff(tz + 1, end, tzh, tzm, tzs, tzus) != 0) return std::nullopt;
            offset_micros = sign * ((static_cast<std::int64_t>(tzh) * 3600 + tzm * 60 + tzs) * kMicrosPerSecond + tzus);
            if (offset_micros <= -kSecondsPerDay * kMicrosPerSecond || offset_micros >= kSecondsPerDay * kMicrosPerSecond)
                return std::nullopt;
        }
    }
    // The month is checked before days_in_month uses it as an array index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

    const std::int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    // Local time minus offset is UTC: 1970-01-01T08:00:00+08:00 gives 28800 seconds less 28800, so
    // 0.
    return seconds * kMicrosPerSecond + micro - offset_micros;
}

std::int64_t now_micros() { return static_cast<std::int64_t>(std::llround(rt::wall_seconds() * 1e6)); }

}  // namespace harbex::drevance
