// Field recognition: the planner's normalised text and the occurrence spans
// by which a label is located in it.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

using Span = std::pair<size_t, size_t>;

// NFKC, full case folding, outer white space removed; "" for a non-str.
inline py::str normalize(py::handle value) { return rt::normalize_text(value); }

// Every occurrence of label in text, overlapping ones included, by start.
std::vector<Span> label_spans(rt::u32view label, rt::u32view text);

void bind_field_recognition(py::module_& m);

}  // namespace harbex::kestrun
