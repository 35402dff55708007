// The component filter records: one record per permission-governed
// dimension, telling the planner how the field is named in a question, how a
// value for it is found and compared, and how hard it may search.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// Adds _KNOWN_COUNTRY_VALUES and _ENUM_COMPONENT_SPECS. The department
// record holds the module's own department functions, so they must be
// bound first.
void export_component_specs(py::module_& m);
// Points the department record at the module's functions as they stand once
// the module is complete (the call interface replaces them last).
void adopt_component_spec_hooks(py::module_& m);

}  // namespace harbex::kestrun
