// Query-text ownership: texts that one interpretation of the question owns,
// so that no component filter reads a value out of them again.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

void bind_text_ownership(py::module_& m);

}  // namespace harbex::kestrun
