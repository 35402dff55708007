#include "record.hpp"

#include "comparison.hpp"
#include "gates.hpp"
#include "labels.hpp"
#include "pydate.hpp"
#include "window.hpp"

#include <string>
#include <unordered_map>

namespace harbex::corlith {

namespace {

namespace L = labels;

struct Keys {
    py::str start, end, unbounded, label_zh, timezone, reference_date, reference_year, resolution_source,
        year_source, is_default, matched, comparison;
    // The values that are the same in every record.
    py::str timezone_name, resolution_source_value, year_from_query, year_from_today;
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

}  // namespace

void build_record_keys() {
    if (keys) return;
    keys = new Keys{"start",          "end",           "unbounded",         "label_zh",
                    "timezone",       "reference_date", "reference_year",   "resolution_source",
                    "year_source",    "is_default",    "matched",           "comparison",
                    kTimezoneName,    L::kResolutionSource, L::kYearFromQuery, L::kYearFromToday, py::dict()};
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
    const u32 text = rt::nfkc_u32(query);
    const Cues cues = cues_of(text);

    const Window w = main_window(text, today, cues);
    const bool unbounded = !w.start || !w.end;
    const Keys& k = *keys;
    PyObject* copy = PyDict_Copy(day_prototype(today).ptr());
    if (!copy) throw py::error_already_set();
    py::dict record = py::reinterpret_steal<py::dict>(copy);
    if (w.start) put(record, k.start, date_text(*w.start));
    if (w.end) put(record, k.end, date_text(*w.end));
    if (unbounded) put(record, k.unbounded, Py_True);
    put(record, k.label_zh, label_text(w.label));
    if (gate::any_year.open(cues) && grammar().any_year.found_in(text)) put(record, k.year_source, k.year_from_query);
    if (w.is_default) {
        put(record, k.is_default, Py_True);
        put(record, k.matched, Py_False);
    }
    if (unbounded) return record;
    if (auto c = comparison_for(text, today, *w.start, *w.end, cues)) put(record, k.comparison, comparison_record(*c));
    return record;
}

}  // namespace harbex::corlith
