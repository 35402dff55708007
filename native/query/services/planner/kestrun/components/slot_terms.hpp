// Generic business words of the intent rules: the terms of the semantic
// slots' values, the filter-field words and the domain terms, which the
// reverse lookup never takes as the main segment of a bare authorised value.
#pragma once

#include "rt/all.hpp"

#include <memory>
#include <unordered_set>

namespace harbex::kestrun {

// The generic words as the module attribute `fn` (_generic_slot_terms, or
// its replacement) gives them, in UTF-32; the module's own function over
// the kept rules parse answers from words kept with that parse.
std::shared_ptr<const std::unordered_set<rt::u32>> generic_slot_words(py::handle fn);

void bind_slot_terms(py::module_& m);
// Records the module's own function; after rt::call_interface.
void adopt_slot_terms(py::module_& m);

}  // namespace harbex::kestrun
