// The predicates that answer in canonical field names.
#pragma once

#include "vocabulary.hpp"

namespace harbex::hollin {

// A normalised question, with its normalised text once more (normalisation
// is not idempotent for every text, and some readings normalise their
// input), and the readings of it that several scans share, each made on
// first use: the planner asks every scan about the same question.
struct NormalizedText {
    explicit NormalizedText(py::handle str);
    bool same_again;  // set first, by the normalisation of text
    bool scalars;     // the same: text holds only scalar values
    u32 text;
    u32 again;  // empty when it equals text
    rt::CharSet chars;  // the characters of text
    rt::Checked checked;  // whether text (and so the text normalised again) holds only scalar values
    u32view normalized_again() const { return same_again ? u32view(text) : u32view(again); }

    // The colloquial rows that match text / the text normalised again, as
    // bits in row order; broad sales intent of the text normalised again;
    // the sales-person test of text. -1 until asked.
    int colloquial_rows(bool of_again) const;
    bool broad_sales_again() const;
    bool sales_person() const;
    // The vocabulary's literal wordings that occur in text, as bits of its
    // index.
    uint64_t occurring() const;

private:
    mutable int colloquial_rows_ = -1;
    mutable int colloquial_rows_again_ = -1;
    mutable int broad_sales_again_ = -1;
    mutable int sales_person_ = -1;
    mutable bool occurring_known_ = false;
    mutable uint64_t occurring_ = 0;
};

py::dict requested_canonical_fields(const NormalizedText& text, const std::vector<py::object>& protected_terms);
py::dict colloquial_metric_fields(const NormalizedText& text);
bool has_broad_sales_metric_intent(u32view text, rt::Checked checked = rt::Checked::no);
py::dict dimension_alias_fields(const NormalizedText& text);
bool metric_term_is_covered(u32view requested, const std::vector<u32>& card_terms_normalized);

}  // namespace harbex::hollin
