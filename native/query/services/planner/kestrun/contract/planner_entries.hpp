// The planner entries: build_kestrun (the internal plan) and
// build_model_kestrun (the whole plan as the agent receives it).
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// RuntimeError("kestrun_output_too_large") when the record's compact JSON is
// larger than MAX_OUTPUT_BYTES; exactly that many bytes pass.
void enforce_output_cap(py::handle record);

// Binds both entries; their top_n defaults are the captured entry defaults,
// so this runs after capture_entry_defaults.
void bind_planner_entries(py::module_& m);
// Records the module's own functions that the entries' kept texts rely on;
// after rt::call_interface.
void adopt_planner_entries(py::module_& m);

}  // namespace harbex::kestrun
