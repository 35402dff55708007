// Query-text ownership: texts that one interpretation of the question owns,
// so that no component filter reads a value out of them again, and the span
// and value tests by which the clean-ups decide what belongs to which field.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

using OwnedSpan = std::pair<size_t, size_t>;

// Leftmost non-overlapping occurrences of a literal, each search resuming
// at the end of the previous one (an empty literal occurs at every offset).
std::vector<OwnedSpan> literal_match_spans(rt::u32view literal, rt::u32view text);
// Every inner span lies within one outer span (bounds inclusive).
bool all_spans_covered(const std::vector<OwnedSpan>& inner, const std::vector<OwnedSpan>& outer);

void bind_text_ownership(py::module_& m);

}  // namespace harbex::kestrun
