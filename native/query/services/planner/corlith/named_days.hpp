// The calendar of named days (named_days.cpp): built once at import.
#pragma once

#include "cues.hpp"

#include <functional>

namespace harbex::corlith {

void build_calendar();
// Whether the text may hold a day's name: the first two characters of one.
bool may_name_a_day(u32view text);
// Each stretch of the text that names a day, left to right.
void for_each_day_name(u32view text, const std::function<void(size_t, size_t)>& each, Cues cues);

}  // namespace harbex::corlith
