#include "record.hpp"

#include "comparison.hpp"
#include "gates.hpp"
#include "labels.hpp"
#include "pydate.hpp"
#include "reading.hpp"
#include "window.hpp"

#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>

namespace harbex::corlith {

namespace {

namespace L = labels;

struct Keys {
    py::str start, end, unbounded, label_zh, timezone, reference_date, reference_year, resolution_source,
        year_source, is_default, matched, comparison;
    // The values that are the same in every record.
    py::str timezone_name, resolution_source_value, resolution_from_caller, year_from_query, year_from_today;
    // Every key in record order with the values of a default window; a
    // record starts as a copy and gets its own values in place.
    py::dict prototype;
};

Keys* keys = nullptr;

// The prototype of the reference day: the module's prototype with the
// day's text and year, kept for the next call, since every call of a day
// has the same.
struct ReferenceDay {
    Date day{0, 0, 0};
    py::dict prototype;
};

void put(py::dict& record, const py::str& key, py::handle value) {
    if (PyDict_SetItem(record.ptr(), key.ptr(), value.ptr()) != 0) throw py::error_already_set();
}

const py::dict& day_prototype(Date today) {
    static auto* last = new ReferenceDay();
    if (!last->prototype || last->day != today) {
        PyObject* copy = PyDict_Copy(keys->prototype.ptr());
        if (!copy) throw py::error_already_set();
        py::dict prototype = py::reinterpret_steal<py::dict>(copy);
        put(prototype, keys->reference_date, date_text(today));
        put(prototype, keys->reference_year, py::int_(today.year));
        last->prototype = std::move(prototype);
        last->day = today;
    }
    return last->prototype;
}

// The record of a window without its comparison: everything in it follows
// from the reference day, the window and where its year came from.
py::dict make_window_record(Date today, const Window& w, bool year_from_query, bool day_from_caller) {
    const Keys& k = *keys;
    py::dict record = rt::dict_copy(day_prototype(today));
    const bool unbounded = !w.start || !w.end;
    if (w.start) put(record, k.start, date_text(*w.start));
    if (w.end) put(record, k.end, date_text(*w.end));
    if (unbounded) put(record, k.unbounded, Py_True);
    put(record, k.label_zh, label_text(w.label));
    if (year_from_query) put(record, k.year_source, k.year_from_query);
    if (day_from_caller) put(record, k.resolution_source, k.resolution_from_caller);
    if (w.is_default) {
        put(record, k.is_default, Py_True);
        put(record, k.matched, Py_False);
    }
    return record;
}

// The window records made last, keyed by all they follow from, so that a
// question's record is one copy of a dict of str, int, bool and None
// values (never changed once kept: each caller gets its own copy). Emptied
// when full.
const py::dict& window_record(Date today, const Window& w, bool year_from_query, bool day_from_caller) {
    constexpr size_t kKept = 256;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    static auto* kept = new std::unordered_map<std::string, py::dict, Hash, std::equal_to<>>();
    // The key: the days as fixed-width numbers, the flags, then the label.
    char buffer[160];
    std::string owned;
    char* key = buffer;
    const size_t length = 3 * 12 + 3 + w.label.size();
    if (length > sizeof buffer) {
        owned.resize(length);
        key = owned.data();
    }
    auto put_day = [](char* out, std::optional<Date> d) {
        const int32_t parts[3] = {d ? d->year : INT32_MIN, d ? d->month : 0, d ? d->day : 0};
        std::memcpy(out, parts, sizeof parts);
    };
    put_day(key, today);
    put_day(key + 12, w.start);
    put_day(key + 24, w.end);
    key[36] = static_cast<char>(w.is_default);
    key[37] = static_cast<char>(year_from_query);
    key[38] = static_cast<char>(day_from_caller);
    std::memcpy(key + 39, w.label.data(), w.label.size());
    const std::string_view k(key, length);
    if (auto it = kept->find(k); it != kept->end()) return it->second;
    py::dict record = make_window_record(today, w, year_from_query, day_from_caller);
    if (kept->size() >= kKept) kept->clear();
    return kept->emplace(std::string(k), std::move(record)).first->second;
}

}  // namespace

void build_record_keys() {
    if (keys) return;
    keys = new Keys{"start",          "end",           "unbounded",         "label_zh",
                    "timezone",       "reference_date", "reference_year",   "resolution_source",
                    "year_source",    "is_default",    "matched",           "comparison",
                    kTimezoneName,    L::kResolutionSource, L::kResolutionFromCaller, L::kYearFromQuery, L::kYearFromToday, py::dict()};
    Keys& k = *keys;
    const std::pair<const py::str&, py::object> defaults[] = {
        {k.start, py::none()},
        {k.end, py::none()},
        {k.unbounded, py::bool_(false)},
        {k.label_zh, py::str("")},
        {k.timezone, k.timezone_name},
        {k.reference_date, py::str("")},
        {k.reference_year, py::int_(0)},
        {k.resolution_source, k.resolution_source_value},
        {k.year_source, k.year_from_today},
        {k.is_default, py::bool_(false)},
        {k.matched, py::bool_(true)},
        {k.comparison, py::none()},
    };
    k.prototype = rt::sized_dict(12);
    for (const auto& [key, value] : defaults) put(k.prototype, key, value);
}

namespace {

py::str decoded_label(std::string_view utf8) {
    constexpr size_t kMax = 128;
    char16_t units[kMax];
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++n) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (n == kMax || c >= 0xF0) return py::str(std::string(utf8));
        if (c < 0x80) {
            units[n] = c;
            i += 1;
        } else if (c < 0xE0) {
            units[n] = static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            i += 2;
        } else {
            units[n] = static_cast<char16_t>(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, units, static_cast<Py_ssize_t>(n));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

}  // namespace

py::str label_text(std::string_view utf8) {
    // The labels met so far, as str objects (immutable, so shared by every
    // record): most questions name one of a few dozen windows. Emptied when
    // full, so that labels with dates in them cannot grow it without bound.
    constexpr size_t kKept = 512;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    static auto* kept = new std::unordered_map<std::string, py::str, Hash, std::equal_to<>>();
    if (auto it = kept->find(utf8); it != kept->end()) return it->second;
    py::str label = decoded_label(utf8);
    if (kept->size() >= kKept) kept->clear();
    kept->emplace(std::string(utf8), label);
    return label;
}

py::dict parse(py::handle query, py::handle today_arg) {
    rt::require_str(query, "query");
    const Date today = today_arg.is_none() ? date_arg(rt::beijing_today(), "today") : date_arg(today_arg, "today");
    bool scalars = false;
    const u32 text = rt::nfkc_u32(query, scalars);
    Cues cues = cues_of(text);
    cues.scalars = scalars;

    const TimeReading reading = read_time(text, today, cues);
    const Window& w = reading.main;
    const bool year_from_query = gate::any_year.open(cues) && names_a_year(text);
    py::dict record = rt::dict_copy(window_record(today, w, year_from_query, !today_arg.is_none()));
    if (reading.comparison) put(record, keys->comparison, comparison_record(*reading.comparison));
    return record;
}

}  // namespace harbex::corlith
