// Beijing day keys, update times and reset times. The module functions take
// any aware datetime and convert it with BEIJING_TZ, as the datetime module
// does; the store's own moments (Unix times) are formatted directly, since
// Beijing has kept UTC+8 without daylight saving since 1991.
#include "quota.hpp"

#include <cmath>
#include <cstdio>

namespace harbex::quota {

namespace {

// Turns moments into the Beijing day key, the update time and the next midnight at which a quota
// resets. The functions exported to Python go through the datetime module, while stamps_at
// computes the same strings with integer arithmetic for moments in its fast range and falls back
// to datetime outside it. Both paths must produce identical text, so a format changed in one has
// to change in the other.
struct Datetime {
    py::object datetime, timedelta, time, timezone_utc;
};

// The lookups run once, on first use, and touch Python objects, so the caller must hold the GIL.
const Datetime& dt() {
    static Datetime& d = rt::keep([] {
        py::module_ m = py::module_::import("datetime");
        return Datetime{m.attr("datetime"), m.attr("timedelta"), m.attr("time"), m.attr("timezone").attr("utc")};
    }());
    return d;
}

py::object local(py::handle moment) { return moment.attr("astimezone")(handles().beijing_tz); }

// Expects a moment already in Beijing time, since it takes the calendar date as it stands. A
// moment exactly at midnight gives the following midnight, a full day later.
py::object next_midnight(const py::object& local_moment) {
    py::object next_day = local_moment.attr("date")() + dt().timedelta(py::arg("days") = 1);
    return dt().datetime.attr("combine")(next_day, dt().time(0), py::arg("tzinfo") = handles().beijing_tz);
}

py::object moment_or_now(py::handle moment) { return moment.is_none() ? utc_now() : py::reinterpret_borrow<py::object>(moment); }

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    // Counts from 0000-03-01 instead, so that years start in March and a leap day falls at the
    // end. Day 0 becomes 719468: era 4, year 369 of the era, day 306 of that year, which comes out
    // as 1970-01-01.
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to round down: -1 gives
    // era -1, not 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing: day 1460 gives 1459 / 365 = 3, keeping
    // 29 February in its own year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next civil year.
    y = static_cast<int>(yy + (m <= 2));
}

// Since 1992 Asia/Shanghai is a plain UTC+8; older moments and dates past
// year 9999 go through the datetime module.
constexpr double fast_from = 694224000.0;   // 1992-01-01T00:00:00Z
constexpr double fast_until = 253402271999.0;  // 9999-12-31T15:59:59Z

}  // namespace

py::object utc_now() { return dt().datetime.attr("fromtimestamp")(rt::wall_seconds(), dt().timezone_utc); }

py::object reset_at_iso(py::handle moment) { return next_midnight(local(moment)).attr("isoformat")(); }

Stamps stamps_at(double t) {
    // Written as a negation so that NaN, which fails both comparisons, takes the datetime path
    // instead of being cast to an integer.
    if (!(t >= fast_from && t < fast_until)) {
        py::gil_scoped_acquire gil;  // the store may call this without it
        py::object moment = dt().datetime.attr("fromtimestamp")(t, dt().timezone_utc);
        py::object l = local(moment);
        return Stamps{l.attr("strftime")("%Y%m%d").cast<std::string>(),
                      next_midnight(l).attr("isoformat")().cast<std::string>(),
                      l.attr("isoformat")().cast<std::string>()};
    }
    // Whole seconds and microseconds as datetime.fromtimestamp rounds them.
    double whole = std::floor(t);
    double frac = t - whole;
    std::int64_t secs = static_cast<std::int64_t>(whole);
    std::int64_t us = static_cast<std::int64_t>(std::nearbyint(frac * 1e6));
    // A fraction of 0.9999998 rounds to 1000000 microseconds and must carry, or seven digits would
    // be printed. At 23:59:59 the carry also moves the day.
    if (us >= 1000000) {
        secs += 1;
        us -= 1000000;
    }
    // Positive throughout the fast range, so plain division and remainder suffice. For 1704038400
    // this gives day 19723 and second 0: key 20240101, reset 2024-01-02T00:00:00+08:00.
    std::int64_t local_secs = secs + 8 * 3600;
    std::int64_t days = local_secs / 86400;
    std::int64_t sod = local_secs % 86400;
    int y;
    unsigned mo, d;
    civil_from_days(days, y, mo, d);
    int ny;
    unsigned nmo, nd;
    civil_from_days(days + 1, ny, nmo, nd);
    char buf[64];
    Stamps s;
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", y, mo, d);
    s.day_key = buf;
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT00:00:00+08:00", ny, nmo, nd);
    s.reset_at = buf;
    int hh = static_cast<int>(sod / 3600), mm = static_cast<int>(sod / 60 % 60), ss = static_cast<int>(sod % 60);
    // isoformat omits the fraction when it is zero, hence two formats.
    if (us)
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%06lld+08:00", y, mo, d, hh, mm, ss,
                      static_cast<long long>(us));
    else
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d+08:00", y, mo, d, hh, mm, ss);
    s.updated_at = buf;
    return s;
}

void export_beijing(py::module_& m) {
    m.def(
        "_beijing_day_key",
        [](py::object moment) { return local(moment_or_now(moment)).attr("strftime")("%Y%m%d"); },
        py::arg("moment") = py::none());
    m.def("_updated_at_iso", [](py::object moment) { return local(moment).attr("isoformat")(); }, py::arg("moment"));
    m.def("_reset_at_iso", [](py::object moment) { return reset_at_iso(moment); }, py::arg("moment"));
    m.def(
        "_seconds_until_next_beijing_day",
        [](py::object moment) {
            py::object l = local(moment_or_now(moment));
            double left = (next_midnight(l) - l).attr("total_seconds")().cast<double>();
            // Never below 1: with 0.4 seconds left, truncation gives 0 and the answer is 1.
            long long whole = static_cast<long long>(std::trunc(left));
            return whole < 1 ? 1LL : whole;
        },
        py::arg("moment") = py::none());
}

}  // namespace harbex::quota
