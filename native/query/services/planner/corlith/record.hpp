// parse: the question's main window, its comparison period and the
// twelve-key date-window record around them.
#pragma once

#include "rt/all.hpp"

namespace harbex::corlith {

// Interns the record's keys; the module's init calls it once.
void build_record_keys();
py::dict parse(py::handle query, py::handle today);

// A label as a str. Labels are joined from the fixed pieces and decimal
// digits, all of the Basic Multilingual Plane, so they are decoded here in
// one pass rather than through the general UTF-8 decoder.
py::str label_text(std::string_view utf8);

}  // namespace harbex::corlith
