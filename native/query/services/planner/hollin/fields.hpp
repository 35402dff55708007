// The predicates that answer in canonical field names.
#pragma once

#include "vocabulary.hpp"

namespace harbex::hollin {

// A normalised text, with its normalised text once more: normalisation is
// not idempotent for every text, and some readings normalise their input.
struct NormalizedText {
    explicit NormalizedText(u32 normalized);
    u32 text;
    u32 again;  // empty when it equals text
    bool same_again;
    u32view normalized_again() const { return same_again ? u32view(text) : u32view(again); }
};

py::dict requested_canonical_fields(const NormalizedText& text, const std::vector<py::object>& protected_terms);
py::dict colloquial_metric_fields(u32view text);
bool has_broad_sales_metric_intent(u32view text);
py::dict dimension_alias_fields(u32view text);
bool sales_person_dimension_requested(u32view text);
bool metric_term_is_covered(u32view requested, const std::vector<u32>& card_terms_normalized);

}  // namespace harbex::hollin
