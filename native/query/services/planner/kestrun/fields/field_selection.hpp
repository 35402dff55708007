// Field selection and its gates: which fields of the question the agent
// sees (the user's own requests, longest labels first), the filter-side
// label masking that precedes it, and the gates that refuse field mentions
// no field accounts for, with suggestions and candidate cards.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// Shared by the selection and the gates: the field-term semantics' tests,
// reached through the guidance module's reference to them.
bool standalone_term(py::handle term, py::handle query);
bool sales_person_requested(py::handle query);

// The bodies of _is_broad_sales_dimension_false_positive and
// _is_time_grain_dimension, for callers that run them directly while the
// module attributes are the module's own.
bool broad_sales_false_positive(py::object item, py::object query);
bool is_time_grain_dimension(py::object item);
// The body of _label_is_negated.
bool label_is_negated_call(py::handle normalized_query, py::handle label, py::handle negated);

// While one lives, _requested_fields for this guidance record and this
// query object is worked out once per kind (the field selection and the
// field-identity check both ask for it); nothing else may change the
// guidance meanwhile.
class RequestedFieldsReuse {
public:
    RequestedFieldsReuse(py::handle guidance, py::handle query);
    ~RequestedFieldsReuse();
    RequestedFieldsReuse(const RequestedFieldsReuse&) = delete;
    RequestedFieldsReuse& operator=(const RequestedFieldsReuse&) = delete;

private:
    void* owner_ = nullptr;
};

// _selected_fields(guidance, query, labels) and then
// _ambiguous_natural_field_labels(guidance, query, labels), as the
// projection asks for both: the 4-tuple and the list.
//
// While every function the selection reads through is the module's own (and
// hollin's and corlith's readers the ones the module loaded with), the
// selection is a function of the query text and of the three values it
// reads from each field record (label, name, source): a question met twice
// keeps which records (by list and position) and which marked copies make
// up the answer, with the values it read, and a later question whose query
// and read values are all the same gets the answer built again from its own
// records, without the selection being worked out anew.
struct FieldSelection {
    py::tuple selected;
    py::object ambiguous;
};
FieldSelection select_fields(py::handle guidance, py::handle query, py::handle labels);

// A marked copy of a record made while a selection is worked out, so that a
// kept selection knows which record each copy came from.
void note_marked_copy(py::handle copy, py::handle record);

// Whether hollin's standalone-term test, reached through fenwise, is the one
// the module loaded with (a native reading of its two texts only).
bool standalone_reader_is_own();
// The same for hollin's broad-sales and colloquial metric readers of h.
bool metric_word_readers_are_own(py::handle h);

// Records the load-time readers the kept selection depends on.
void record_selection_readers(py::module_& m);

// The body of _unmatched_measure_terms, which the projection runs directly
// while the module attribute is the module's own.
py::list unmatched_measure_terms_body(py::object query, py::object labels, py::object known_metric_terms,
                                      py::object selected_terms);

void bind_field_selection(py::module_& m);
void bind_selection_gates(py::module_& m);

}  // namespace harbex::kestrun
