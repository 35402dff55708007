// Negated passages and comparison clauses: found as spans, or blanked out of
// a text before the main window is read from it.
#pragma once

#include "grammar.hpp"

#include <utility>
#include <vector>

namespace harbex::corlith {

using Span = std::pair<size_t, size_t>;

std::vector<Span> negated_spans(u32view text);
// Every negated passage becomes one blank, whatever its length.
u32 mask_negated_spans(u32view query);
// Every comparison clause becomes blanks of its own length, so offsets hold.
u32 mask_comparison_clause(u32view text);

}  // namespace harbex::corlith
