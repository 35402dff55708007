// Department values: reading the one department a question asks for, every
// numbered department it names, and the comparable form of a department
// value (Arabic and Chinese numerals alike, the 项目 prefix kept).
#pragma once

#include "rt/all.hpp"

#include <optional>
#include <vector>

namespace harbex::kestrun {

using rt::u32;
using rt::u32view;

std::optional<u32> canonical_department_number(u32view number);
u32 normalize_department_value(py::handle value);  // value: a str
// The same form of code points, kept by their text.
u32 normalize_department_u32(u32view value);
bool is_department_quantifier(u32view match_text, u32view left, u32view right);
std::vector<u32> mentioned_department_values(u32view normalized_query);
u32 extract_wide_suffix_department_value(u32view text);
u32 extract_requested_department_value(u32view query);

// Compiles the readers' own patterns (at import) and binds the functions.
void bind_department_values(py::module_& m);

}  // namespace harbex::kestrun
