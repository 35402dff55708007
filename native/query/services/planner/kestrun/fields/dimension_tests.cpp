// Guards against recurring misreadings: the word for sales (销售) names the
// sales-person dimension only in a grouping or filter context, never inside
// a listing or a metric wording; a trend or per-day wording brings in the
// date dimension unless it is negated; and a short dimension label that is
// only part of a named metric word (销售 in 销售额) is no dimension.
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "fields/field_binding.hpp"
#include "fields/field_gates.hpp"
#include "fields/field_selection.hpp"

#include <optional>
#include <utility>

namespace harbex::kestrun {

namespace {

bool is_sales_person_dimension(py::handle item) {
    if (is_code(rt::get(item, rt::interned<"field_name">()), "team_username")) return true;
    rt::u32 label = normalized_label(rt::get(item, rt::interned<"verbose_name">()));
    return label == U"销售" || label == U"销售人员";
}


bool daily_grain_requested(py::object query) {
    rt::require_str(query, "query");
    rt::u32 nq = normalized_label(query);
    // corlith's own reader is asked only once a day word is found.
    std::optional<std::vector<Span>> negated;
    if (!corlith_reader_is_own()) negated = negated_spans(nq);
    bool found = false;
    field_grammar().daily_grain->for_each(nq, [&](const rt::Match& m) {
        if (!negated) negated = negated_spans(nq);
        found = !covered({m.start(), m.end()}, *negated);
        return !found;
    });
    return found;
}

py::list drop_dimensions_swallowed_by_metric_terms(py::object dimensions, py::object metric_terms,
                                                   py::object normalized_query) {
    rt::require_list(dimensions, "dimensions");
    rt::require_str(normalized_query, "normalized_query");
    rt::u32 nq = rt::to_u32(normalized_query);
    std::vector<rt::u32> terms;
    for (const py::object& t : rt::read_iterable(metric_terms, "metric_terms")) terms.push_back(normalized_label(t));
    py::list out;
    for (py::handle rec : py::list(dimensions)) {
        rt::u32 label = normalized_label(rt::get(rec, rt::interned<"verbose_name">()));
        bool dropped = false;
        if (!is_code(rt::get(rec, rt::interned<"selection_source">()), "explicit") && !label.empty())
            for (const rt::u32& t : terms)
                if (label != t && t.find(label) != rt::u32::npos && is_swallowed(label, t, nq)) {
                    dropped = true;
                    break;
                }
        if (!dropped) out.append(rec);
    }
    return out;
}

}  // namespace

py::list drop_dimensions_swallowed_body(py::object dimensions, py::object metric_terms, py::object normalized_query) {
    return drop_dimensions_swallowed_by_metric_terms(std::move(dimensions), std::move(metric_terms),
                                                     std::move(normalized_query));
}

bool broad_sales_false_positive(py::object item, py::object query) {
    rt::require_dict(item, "item");
    rt::require_str(query, "query");
    if (!is_sales_person_dimension(item)) return false;
    return !sales_person_requested(query);
}

bool is_time_grain_dimension(py::object item) {
    rt::require_dict(item, "item");
    const FieldGrammar& g = field_grammar();
    if (g.time_grain_name->found_in(rt::to_u32(text_at(item, rt::interned<"field_name">())))) return true;
    return g.time_grain_label->found_in(rt::to_u32(text_at(item, rt::interned<"verbose_name">())));
}

void bind_dimension_tests(py::module_& m) {
    m.def("_is_sales_person_dimension", [](py::object item) {
        rt::require_dict(item, "item");
        return is_sales_person_dimension(item);
    }, py::arg("item"));
    m.def("_is_broad_sales_dimension_false_positive", &broad_sales_false_positive, py::arg("item"), py::arg("query"));
    m.def("_is_time_grain_dimension", &is_time_grain_dimension, py::arg("item"));
    m.def("_daily_grain_requested", &daily_grain_requested, py::arg("query"));
    m.def("_drop_dimensions_swallowed_by_metric_terms", &drop_dimensions_swallowed_by_metric_terms,
          py::arg("dimensions"), py::arg("metric_terms"), py::arg("normalized_query"));
}

}  // namespace harbex::kestrun
