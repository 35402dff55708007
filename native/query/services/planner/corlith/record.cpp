#include "record.hpp"

#include "comparison.hpp"
#include "gates.hpp"
#include "labels.hpp"
#include "pydate.hpp"
#include "window.hpp"

namespace harbex::corlith {

namespace {

namespace L = labels;

struct Keys {
    py::str start, end, unbounded, label_zh, timezone, reference_date, reference_year, resolution_source,
        year_source, is_default, matched, comparison;
    // The values that are the same in every record.
    py::str timezone_name, resolution_source_value, year_from_query, year_from_today;
};

const Keys* keys = nullptr;

py::object text_or_none(const std::optional<Date>& d) { return d ? py::object(date_text(*d)) : py::none(); }

void put(py::dict& record, const py::str& key, py::handle value) {
    if (PyDict_SetItem(record.ptr(), key.ptr(), value.ptr()) != 0) throw py::error_already_set();
}

}  // namespace

void build_record_keys() {
    if (keys) return;
    keys = new Keys{"start",          "end",           "unbounded",         "label_zh",
                    "timezone",       "reference_date", "reference_year",   "resolution_source",
                    "year_source",    "is_default",    "matched",           "comparison",
                    kTimezoneName,    L::kResolutionSource, L::kYearFromQuery, L::kYearFromToday};
}

py::dict parse(py::handle query, py::handle today_arg) {
    rt::require_str(query, "query");
    const Date today = today_arg.is_none() ? date_arg(rt::beijing_today(), "today") : date_arg(today_arg, "today");
    const u32 text = rt::nfkc_u32(rt::to_u32(query));
    const Cues cues = cues_of(text);

    const Window w = main_window(text, today, cues);
    const bool unbounded = !w.start || !w.end;
    const Keys& k = *keys;
    py::dict record = rt::sized_dict(12);
    put(record, k.start, text_or_none(w.start));
    put(record, k.end, text_or_none(w.end));
    put(record, k.unbounded, py::bool_(unbounded));
    put(record, k.label_zh, py::str(w.label));
    put(record, k.timezone, k.timezone_name);
    put(record, k.reference_date, date_text(today));
    put(record, k.reference_year, py::int_(today.year));
    put(record, k.resolution_source, k.resolution_source_value);
    put(record, k.year_source,
        gate::any_year.open(cues) && grammar().any_year.found_in(text) ? k.year_from_query : k.year_from_today);
    put(record, k.is_default, py::bool_(w.is_default));
    put(record, k.matched, py::bool_(!w.is_default));
    put(record, k.comparison, py::none());
    if (unbounded) return record;
    if (auto c = comparison_for(text, today, *w.start, *w.end, cues)) put(record, k.comparison, comparison_record(*c));
    return record;
}

}  // namespace harbex::corlith
