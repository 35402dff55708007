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

void bind_field_selection(py::module_& m);
void bind_selection_gates(py::module_& m);

}  // namespace harbex::kestrun
