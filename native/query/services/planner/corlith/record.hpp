// parse: the question's main window, its comparison period and the
// twelve-key date-window record around them.
#pragma once

#include "rt/all.hpp"

namespace harbex::corlith {

// Interns the record's keys; the module's init calls it once.
void build_record_keys();
py::dict parse(py::handle query, py::handle today);

}  // namespace harbex::corlith
