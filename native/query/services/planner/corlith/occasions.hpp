// Clauses that say why or when the figures are wanted rather than which
// days they cover (节后复盘, 月底对账用, 618刚过, 春节回来了, 周一例会要用):
// a time word of the calendar and an occasion word, standing as a clause of
// their own. Beside a question's own time they are language; alone, their
// time word is read as any other (or asked where it names no one period).
#pragma once

#include "cues.hpp"

#include <utility>
#include <vector>

namespace harbex::corlith {

// Each such clause of the text, left to right: (start, end), the whole
// clause with its time word and occasion words.
std::vector<std::pair<size_t, size_t>> occasion_spans(u32view text, Cues cues);

}  // namespace harbex::corlith
