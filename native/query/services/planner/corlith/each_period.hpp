// Two named periods with 分别, 各自 or 各 after them (10月和11月销售额分别多少,
// 上周和这周各多少): a row per period. Where the periods are of one grain
// (weeks, months) and touch, the window covers both and the rows come
// from grouping by that grain; elsewhere (3月和11月; two days, which the
// per-day path reads from its own words; two quarters or years, which no
// time field of the catalogue groups by) the window and its comparison
// show both.
#pragma once

#include "reading.hpp"

#include <optional>

namespace harbex::corlith {

struct EachPeriod {
    const char* grain;   // "week" or "month"
    size_t start, end;   // the word that asks for each (分别, 各自)
};

// The reading of two periods as one window a row per period, when r reads
// them so: r is then changed to it.
std::optional<EachPeriod> each_period(u32view query, Date today, TimeReading& r);

}  // namespace harbex::corlith
