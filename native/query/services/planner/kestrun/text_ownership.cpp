#include "text_ownership.hpp"

#include "currency.hpp"
#include "enum_access.hpp"

namespace harbex::kestrun {

namespace {

// Currency words belong to the currency intent; registering each whole
// keyword also reserves every piece of it (the country 加拿大 inside 加拿大元).
py::set currency_literals_consumed(py::handle query) {
    rt::require_str(query, "query");
    py::set out;
    u32 lowered = lowered_question(query);
    for (const KeywordSpan& span : currency_keyword_spans(lowered, currency_vocabulary().both))
        out.add(normalize_component_value(span.keyword));
    return out;
}

}  // namespace

void bind_text_ownership(py::module_& m) {
    m.def("_currency_literals_consumed", [](py::object query) { return currency_literals_consumed(query); },
          py::arg("query"));
}

}  // namespace harbex::kestrun
