// The predicates that answer in canonical field names.
#pragma once

#include "vocabulary.hpp"

namespace harbex::hollin {

py::dict requested_canonical_fields(u32view text, const std::vector<py::object>& protected_terms);
py::dict colloquial_metric_fields(u32view text);
bool has_broad_sales_metric_intent(u32view text);
py::dict dimension_alias_fields(u32view text);
bool sales_person_dimension_requested(u32view text);
bool metric_term_is_covered(u32view requested, const std::vector<u32>& card_terms_normalized);

}  // namespace harbex::hollin
