// The owner-table readers of the time grains and the currency words: what
// they record is only what the plan applied, so a grain or a currency word
// the plan did not apply stays unowned and the question is asked.
//   - a grain word (每个月, 按周, 逐日) when a dimension of the plan groups by
//     that grain;
//   - a per-currency cue (各出一份) when the plan holds one template per
//     currency;
//   - an original-currency word (原币) when the plan's metric is an
//     original-currency amount grouped by the currency field.
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "scope/currency.hpp"
#include "scope/scope_checks.hpp"
#include "coverage/question_owners.hpp"

namespace harbex::kestrun {

namespace {

py::handle entries(py::handle execution, const char* key) {
    return rt::is_dict(execution) ? py::handle(PyDict_GetItemString(execution.ptr(), key)) : py::handle();
}

}  // namespace

void own_grain_and_currency_words(const OwnerQuestion& oq, OwnerTable& t) {
    py::handle dims = entries(oq.execution, "dimensions");
    if (dims && rt::is_list(dims)) {
        py::handle window = entries(oq.execution, "corlith");
        py::handle day = window && rt::is_dict(window) ? py::handle(PyDict_GetItemString(window.ptr(), "reference_date"))
                                                       : py::handle();
        for (const auto& [grain, p] : requested_time_grains(t.normalised(), day)) {
            bool grouped = false;
            for (py::handle d : dims) {
                const char* g = grain_field(d);  // a time field by name or a grain's own label
                grouped = grouped || (g && std::string_view(g) == grain);
            }
            if (grouped) t.record_normalised(p.start, p.end, Owner::grain);
        }
    }
    py::str raw = rt::from_u32(oq.raw);
    if (rt::is_list(oq.templates) && py::len(oq.templates) >= 2)
        for (const auto& [s, e] : per_currency_cue_spans(raw)) t.record(s, e, Owner::currency);
    py::handle metrics = entries(oq.execution, "metrics");
    if (!metrics || !rt::is_list(metrics) || !dims || !rt::is_list(dims)) return;
    bool original = false, by_currency = false;
    for (py::handle m : metrics)
        original = original || (rt::is_dict(m) && rt::contains(normalized_label(rt::get(m, "label_zh")), U"原币"));
    for (py::handle d : dims)
        by_currency = by_currency || (rt::is_dict(d) && (rt::py_equal(rt::get(d, "field_name"), py::str("currency")) ||
                                                         normalized_label(rt::get(d, "label_zh")) == U"币种"));
    if (original && by_currency)
        for (const auto& [s, e] : original_currency_spans(raw)) t.record(s, e, Owner::currency);
}

}  // namespace harbex::kestrun
