// Query-text ownership by occurrence spans: whether a candidate value lies
// over text another interpretation owns, whether a short label is only ever
// part of longer ones, the objects a question excludes, whether a text is a
// whole value of another field, and the coordinated list items that failed
// authorisation beside a matched value.
#pragma once

#include "rt/all.hpp"

#include "text/field_recognition.hpp"
#include "components/enum_access.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

// Non-overlapping literal occurrences, left to right; none for an empty needle.
std::vector<Span> literal_occurrences(u32view needle, u32view text);

// consumed: the consumed texts, each a str.
bool candidate_overlaps_consumed_span(u32view candidate, u32view query, const std::vector<py::object>& consumed);
bool component_label_is_shadowed(py::handle spec, u32view query, const std::vector<u32>& extra_labels);

// An object an exclusion wording of the question names: its cleaned text
// and comparison form.
struct ExclusionCandidate {
    u32 cleaned;
    u32 n;
    py::str n_str;
};
// The candidates of one question, as one resolution run keeps them.
struct ExclusionCandidates {
    bool read = false;
    u32 text;
    std::vector<ExclusionCandidate> items;
};

// selected_labels, when given: the labels the module's own reader gives for
// the execution record's selected fields, already read; kept, when given,
// keeps the question's candidates for the next call of the run.
py::list unclaimed_exclusion_targets(py::handle query, py::handle consumed, py::handle execution, py::handle adapter,
                                     const std::vector<u32>* selected_labels = nullptr,
                                     ExclusionCandidates* kept = nullptr);
// (exact hits, related hits), each holding the targets as passed.
std::pair<py::list, py::list> exclusion_targets_in_field(py::handle targets, py::handle values,
                                                         const Normalizer& normalize);

bool exact_value_in_other_component(py::handle owner_spec, py::handle literal, py::handle execution,
                                    py::handle enum_fn, py::handle enum_cache, py::handle adapter,
                                    const Normalizer& normalize, EnumKeys* keys = nullptr);

py::list coordinated_unmatched_siblings(py::handle query, py::handle matched, py::handle values,
                                        const Normalizer& normalize);

// _drop_filters_inside_unmatched_siblings, arguments checked as the module
// function checks them.
py::object drop_filters_inside_unmatched_siblings_checked(py::handle contract, py::handle component_query);

void bind_text_spans(py::module_& m);

}  // namespace harbex::kestrun
