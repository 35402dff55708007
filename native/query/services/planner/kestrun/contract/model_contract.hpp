// The model contract projection: the internal plan made into the contract
// the agent receives.
#pragma once

#include "plan_records.hpp"

namespace harbex::kestrun {

// A label's base: the text before its first opening bracket of either width.
py::str label_base(py::handle label);

// build_model_contract, arguments already checked.
py::dict project_model_contract(py::handle internal, py::handle query, py::handle authorized_field_labels,
                                py::handle dataset_names_zh, py::handle dataset_summaries_zh);

// A planned contract that names no figure, made an ask for which figures.
py::object ask_for_figures(py::object contract);
// Makes a contract an ask about the question's scope: clarify_required with
// the reason code and the message (first among the view's asks and messages,
// or after them), the next action of such an ask, and no query template.
void ask_about_scope(py::handle contract, const char* code, py::handle message, bool first);

void bind_model_contract(py::module_& m);
// After the call interface: records the functions the projection runs
// directly while they stand.
void adopt_model_contract(py::module_& m);

}  // namespace harbex::kestrun
