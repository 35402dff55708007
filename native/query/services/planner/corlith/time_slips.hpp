// Time words with one character slipped for a look-alike or a sound-alike
// (作天, 那夭, 上同, 近30夭, 周未): where each stands, and the word it is read as.
#pragma once

#include "calendar.hpp"

#include <vector>

namespace harbex::corlith {

struct TimeSlipFound {
    size_t start, end;  // the stretch as typed
    u32view read;       // the time word it is read as
};

// Every slip of the text, left to right, none overlapping. A slip is read
// only where one time word alone fits it, where its slipped character makes
// no common word with the character beside it (同比, 用户, 工作 before 作天),
// and where it stands as that time word stands: a unit after a count
// (近30夭, 过去两同), 未 for 末 never before a verb (上周未的销量, not
// 上周未发货).
std::vector<TimeSlipFound> time_slips_in(u32view text);

// The characters a slip turns on (one of them is in every slip), once each.
rt::u32 slipped_characters();

}  // namespace harbex::corlith
