// Term occurrences: every span of a term, the standalone test and the test
// for an occurrence outside every longer protected term.
#pragma once

#include "vocabulary.hpp"

#include <utility>
#include <vector>

namespace harbex::hollin {

using Span = std::pair<size_t, size_t>;

std::vector<Span> term_spans(u32view term, u32view text);
bool is_ascii_word_char(u32view chars);
bool has_standalone_term_occurrence(u32view needle, u32view text);
// protected_normalized: each protected entry after normalize.
bool has_uncovered_occurrence(u32view term, u32view text, const std::vector<u32>& protected_normalized);

}  // namespace harbex::hollin
