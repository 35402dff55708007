// The planner's module tables, exported in load order. Each export adds its
// names to the module; the C++ side of the grammar lives in grammar.hpp.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// Contract identifiers and the output cap.
void export_contracts(py::module_& m);
// Clarification, block, disclosure and forbidden-output texts and the
// metadata upgrade command.
void export_message_tables(py::module_& m);
// Platform member labels, candidate reason labels, the three display
// limits and the filter-value match policy.
void export_labels_and_policy(py::module_& m);
// The recovery table of the refresh contract (built from the upgrade
// command as it stands when the table is built).
void export_refresh_recovery(py::module_& m);
// The largest number of candidate values listed in a component question.
void export_component_candidate_limit(py::module_& m);

}  // namespace harbex::kestrun
