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

// A first clause that frames the question rather than asks it: a wish or a
// purpose (这周想上分, 下个月准备冲一波), a how-did-it-go (今年秋收怎么样), or
// any clause before one that says it looks at its own period first (先看,
// 先查). Its time word is the frame's, not a second window, where the clause
// after it names the question's own time (the caller checks that, and for a
// how-did-it-go that the frame's period holds that time).
enum class FrameKind { none, wish, how_went, first_look };
struct FrameClause {
    FrameKind kind = FrameKind::none;
    size_t end = 0;  // the frame is [0, end); the clause break follows it
    // The time-like stretches of the frame, left to right.
    std::vector<std::pair<size_t, size_t>> times;
};
FrameClause frame_clause(u32view text, Cues cues);

}  // namespace harbex::corlith
