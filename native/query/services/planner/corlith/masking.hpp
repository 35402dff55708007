// Negated passages and comparison clauses: found as spans, or blanked out of
// a text before the main window is read from it.
#pragma once

#include "cues.hpp"
#include "grammar.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace harbex::corlith {

using Span = std::pair<size_t, size_t>;

std::vector<Span> negated_spans(u32view text);
// The same passages as the window reads them: one that negates something
// else first ends where the time words after it begin.
std::vector<Span> window_negated_spans(u32view text);
// Time words the writer takes back (上个月，不对，上上个月), and the words that
// take them back, left to right.
std::vector<Span> withdrawn_spans(u32view text);
// Words that leave today out of the window (今天不算, 不含今天, excluding
// today): the first of them, if any.
std::optional<Span> today_left_out(u32view text);
// Every negated passage becomes one blank, whatever its length.
u32 mask_negated_spans(u32view query);
// Every comparison clause becomes blanks of its own length, so offsets hold.
u32 mask_comparison_clause(u32view text);
// The same, for a text whose cues (or those of a text it is part of) are known.
u32 mask_negated_spans(u32view query, Cues cues);
u32 mask_comparison_clause(u32view text, Cues cues);
// Both maskings in turn, as the main window prepares its text, every
// passage blanked to its own length so that offsets hold: the view of the
// result, which is query itself when nothing is blanked, else buffer.
u32view prepared_text(u32view query, Cues cues, u32& buffer);

}  // namespace harbex::corlith
