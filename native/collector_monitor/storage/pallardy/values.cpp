// Limits, health, time stamps and numbers as the summaries read them.
#include "pallardy.hpp"

#include <optional>

namespace harbex::pallardy {

namespace {

// Turns loosely typed database and record values into limits, counts, health words and times. Time
// text passes through parse_stamp, which checks its shape, and stamp_datetime, where Python checks
// the ranges; mysql_utc_iso and is_future build on the result. account_health and is_later instead
// compare the `at` texts directly, so those records must share one format and offset to sort by
// time. Most unreadable values become None or false, but bounded_limit raises and count_of lets
// conversion errors through.
py::module_ datetime_module() { return py::module_::import("datetime"); }

// The C API returns -1 when a comparison raises, for example between aware and naive datetimes.
// That has to become a C++ exception, or the Python error would stay pending behind a normal
// result.
bool compare(py::handle a, py::handle b, int op) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), op);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

[[noreturn]] void limit_error() {
    rt::raise(PyExc_ValueError, "limit must be between 1 and " + std::to_string(kMaxRows));
}

// The `at` of a record as text; a missing or empty one is the empty text.
py::str at_of(py::handle record) {
    py::object at = rt::get(record, "at");
    if (!rt::truthy(at)) return py::str("");
    return rt::text_of(at);
}

// Holds fields as read, with no range check, so month 13 can occur here. An empty offset_seconds
// means that no offset was written, which is distinct from a written +00:00.
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micro = 0;
    std::optional<int> offset_seconds;
    int offset_micro = 0;
};

// Reads exactly n ASCII digits and checks the bounds itself. `out` is left unchanged on failure.
// Callers ask for at most 6 digits, so the value fits an int.
bool digits(rt::u32view t, size_t at, size_t n, int& out) {
    if (at + n > t.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!rt::is_ascii_digit(t[i])) return false;
        v = v * 10 + static_cast<int>(t[i] - U'0');
    }
    out = v;
    return true;
}

// HH[:MM[:SS[.fff|.ffffff]]] from `at`; the position after it, or npos.
size_t read_time(rt::u32view t, size_t at, int& h, int& mi, int& s, int& us, bool fraction6_only) {
    // Cleared first, so parts that are left out count as zero: "09" reads as 09:00:00.
    h = mi = s = us = 0;
    if (!digits(t, at, 2, h)) return rt::u32view::npos;
    at += 2;
    if (at < t.size() && t[at] == U':') {
        if (!digits(t, at + 1, 2, mi)) return rt::u32view::npos;
        at += 3;
        if (at < t.size() && t[at] == U':') {
            if (!digits(t, at + 1, 2, s)) return rt::u32view::npos;
            at += 3;
            if (at < t.size() && t[at] == U'.') {
                size_t n = 0;
                while (at + 1 + n < t.size() && rt::is_ascii_digit(t[at + 1 + n])) ++n;
                // Other fraction lengths are refused. ".250" gives 250 * 1000 = 250000
                // microseconds and ".000250" gives 250, while ".25" fails.
                if (!(n == 6 || (n == 3 && !fraction6_only))) return rt::u32view::npos;
                int f = 0;
                digits(t, at + 1, n, f);
                us = n == 3 ? f * 1000 : f;
                at += 1 + n;
            }
        }
    }
    return at;
}

// The ISO 8601 forms the stores write: a date, optionally any one
// separator and a time, optionally an offset +HH:MM[:SS[.ffffff]].
std::optional<Stamp> parse_stamp(rt::u32view t) {
    Stamp st;
    // The length test must stand before t[4] and t[7] are read; short-circuit evaluation then
    // keeps both inside the text.
    if (!digits(t, 0, 4, st.year) || t.size() < 10 || t[4] != U'-' || !digits(t, 5, 2, st.month) || t[7] != U'-' ||
        !digits(t, 8, 2, st.day))
        return std::nullopt;
    size_t at = 10;
    if (at == t.size()) return st;
    // Skips one character without looking at it, so "T" and a blank both work. Nothing after it is
    // an error, as two hour digits must follow.
    at = read_time(t, at + 1, st.hour, st.minute, st.second, st.micro, false);
    if (at == rt::u32view::npos) return std::nullopt;
    if (at == t.size()) return st;
    if (t[at] != U'+' && t[at] != U'-') return std::nullopt;
    int sign = t[at] == U'-' ? -1 : 1;
    int oh = 0, om = 0, os = 0, ous = 0;
    // The offset needs its minutes.
    if (at + 3 >= t.size() || t[at + 3] != U':') return std::nullopt;
    size_t end = read_time(t, at + 1, oh, om, os, ous, true);
    // Catches a failed read as well as trailing text, since npos can't equal the size.
    if (end != t.size()) return std::nullopt;
    // The sign applies to the whole offset: "-03:30" gives -(10800 + 1800) = -12600 seconds.
    st.offset_seconds = sign * (oh * 3600 + om * 60 + os);
    st.offset_micro = sign * ous;
    return st;
}

// The stamp as an aware datetime (UTC when it carries no offset), or null
// when its fields are out of range.
py::object stamp_datetime(const Stamp& st) {
    py::module_ dt = datetime_module();
    try {
        py::object zone = utc_tz();
        if (st.offset_seconds)
            zone = dt.attr("timezone")(dt.attr("timedelta")(py::arg("seconds") = *st.offset_seconds,
                                                            py::arg("microseconds") = st.offset_micro));
        return dt.attr("datetime")(st.year, st.month, st.day, st.hour, st.minute, st.second, st.micro, zone);
    } catch (py::error_already_set& e) {
        // A date such as 30 February, or an offset of 24 hours or more, makes Python raise
        // ValueError; the stamp then counts as unreadable.
        if (e.matches(PyExc_ValueError) || e.matches(PyExc_OverflowError)) return py::none();
        throw;
    }
}

py::object parse_datetime(py::handle text) {
    auto st = parse_stamp(rt::to_u32(text));
    if (!st) return py::none();
    return stamp_datetime(*st);
}

}  // namespace

py::object utc_tz() { return datetime_module().attr("timezone").attr("utc"); }

py::object shanghai_tz() { return rt::beijing_zone(); }

py::str text_or_empty(py::handle value) { return value.is_none() ? py::str("") : rt::text_of(value); }

py::object bounded_limit(py::handle value) {
    if (!rt::is_int(value)) limit_error();
    long long v = 0;
    int overflow = 0;
    // An integer too large for long long sets the overflow flag without raising, so huge values
    // get the same limit error as 0.
    v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow || v < 1 || v > kMaxRows) limit_error();
    return py::reinterpret_borrow<py::object>(value);
}

// Quarantine outranks the rest. A failure then counts if there is no success or if its `at` is
// strictly later, so equal times give "healthy". A failure without a time compares as empty text
// and can't outrank a recorded success.
py::str account_health(py::handle last_success, py::handle last_failure, py::handle quarantined) {
    if (rt::truthy(quarantined)) return py::str("unhealthy");
    if (rt::truthy(last_failure) &&
        (last_success.is_none() || rt::to_u32(at_of(last_failure)) > rt::to_u32(at_of(last_success))))
        return py::str("unhealthy");
    if (rt::truthy(last_success)) return py::str("healthy");
    return py::str("unknown");
}

bool is_later(py::handle candidate, py::handle current) {
    if (current.is_none()) return true;
    return rt::to_u32(at_of(candidate)) > rt::to_u32(at_of(current));
}

// Unlike count_of, this keeps None and turns values that int() refuses into None. Fractions are
// cut, so 12.9 gives 12, and negatives become 0.
py::object optional_non_negative_int(py::handle value) {
    if (value.is_none()) return py::none();
    py::object number;
    try {
        number = py::module_::import("builtins").attr("int")(value);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_Exception)) return py::none();
        throw;
    }
    if (compare(number, py::int_(0), Py_LT)) return py::int_(0);
    return number;
}

// Errors from int() are left to the caller; usage_today relies on them to detect a malformed
// table.
py::object count_of(py::handle value) {
    py::object v = rt::truthy(value) ? py::reinterpret_borrow<py::object>(value) : py::object(py::int_(0));
    py::object number = py::module_::import("builtins").attr("int")(v);
    if (compare(number, py::int_(0), Py_LT)) return py::int_(0);
    return number;
}

py::object mysql_utc_iso(py::handle value) {
    if (value.is_none()) return py::none();
    py::module_ dt = datetime_module();
    py::object moment;
    if (rt::is_instance(value, dt.attr("datetime"))) {
        moment = py::reinterpret_borrow<py::object>(value);
        // A datetime without a zone is labelled UTC with its clock reading unchanged, where
        // astimezone alone would assume the host's zone. Text "2024-05-01T20:00:00+08:00" comes
        // out as "2024-05-01T12:00:00+00:00".
        if (moment.attr("utcoffset")().is_none()) moment = moment.attr("replace")(py::arg("tzinfo") = utc_tz());
    } else {
        moment = parse_datetime(rt::text_of(value));
        if (moment.is_none()) return py::none();
    }
    return moment.attr("astimezone")(utc_tz()).attr("isoformat")();
}

bool is_future(py::handle value, py::handle now) {
    if (!rt::is_str(value)) return false;
    py::object moment = parse_datetime(value);
    if (moment.is_none()) return false;
    // The parsed moment is aware, so `now` must be aware too; Python raises TypeError when
    // ordering mixed kinds. A moment equal to now is not in the future.
    return compare(moment, now, Py_GT);
}

void export_values(py::module_& m) {
    m.def("_bounded_limit", &bounded_limit, py::arg("value"));
    m.def("_account_health", &account_health, py::kw_only(), py::arg("last_success"), py::arg("last_failure"),
          py::arg("quarantined"));
    m.def("_is_later", &is_later, py::arg("candidate"), py::arg("current"));
    m.def("_optional_non_negative_int", &optional_non_negative_int, py::arg("value"));
    m.def("_mysql_utc_iso", &mysql_utc_iso, py::arg("value"));
    m.def("_is_future", &is_future, py::arg("value"), py::arg("now"));
}

}  // namespace harbex::pallardy
