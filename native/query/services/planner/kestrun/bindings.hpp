// The planner core's load-time bindings: the standard modules, the sibling
// planner modules and the host modules it imports, bound once under their
// local names. Siblings are bound as modules; their functions are looked up
// on the module at each call, through the module's own global of that name,
// so a host or a test that replaces either sees the replacement.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// Imports the standard, sibling and host names in load order and binds
// them on the module; a failed import fails the load with that error.
void bind_imports(py::module_& m);

// Reads the selection module's candidate limit, once for each planner
// entry's keyword-only top_n default, and keeps both values as they were at
// load, so a later change of that constant leaves the defaults alone.
void capture_entry_defaults(py::module_& m);

struct EntryDefaults {
    py::object build_kestrun_top_n;
    py::object build_model_kestrun_top_n;
};
const EntryDefaults& entry_defaults();

// The module object itself, set when the load starts.
py::module_ self();

// getattr(module global `local_name`, attr) at the moment of the call.
py::object bound_attr(const char* local_name, const char* attr);

// getattr(kestrun, name) at the moment of the call, and getattr(owner,
// name), with the name's str made once: the planner looks its own
// functions and tables up on the module many times per question.
py::object module_attr(const char* name);
py::object attr_of(py::handle owner, const char* name);

}  // namespace harbex::kestrun
