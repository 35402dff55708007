// The characters the grammar's patterns cannot match without, found in one
// pass over a question, so that a rule whose pattern needs a character the
// question lacks is never run. Every mask below names characters of which a
// match must contain at least one; a rule asks for all the masks its
// pattern needs. Cues of a text also serve any part of it (a masked copy,
// the rest after a cue): a part never has a cue its whole lacks.
#pragma once

#include "grammar.hpp"

#include <cstdint>

namespace harbex::corlith {

namespace cue {
// ASCII classes.
inline constexpr uint64_t kTwo = 1ull << 0;    // '2', which every year (20dd) starts with
inline constexpr uint64_t kDigit = 1ull << 1;  // 0-9
// A letter that an ASCII letter matches when case is ignored: A-Z, a-z,
// the long s, the Kelvin sign and the two Turkish i.
inline constexpr uint64_t kLatin = 1ull << 2;
inline constexpr uint64_t kDateMark = 1ull << 3;  // - / .
// Single ASCII letters of either case, which no other letter matches when
// case is ignored, for the abbreviations (QTD, YTD, WTD, MTD, vs).
inline constexpr uint64_t kQ = 1ull << 63;
inline constexpr uint64_t kY = 1ull << 62;
inline constexpr uint64_t kW = 1ull << 61;
inline constexpr uint64_t kM = 1ull << 60;
inline constexpr uint64_t kV = 1ull << 59;
// A letter that the first letter of an English month name matches when
// case is ignored: j f m a s o n d of either case, and the long s.
inline constexpr uint64_t kMonthLetter = 1ull << 58;
// A character of a holiday's name (旦 双 诞 黑 网 春 夕 午 秋 宵), and 截 of
// 截至: one bit each for the lot, as the rules that need them look no
// further than whether any is there.
inline constexpr uint64_t kHoliday = 1ull << 57;
inline constexpr uint64_t kUpTo = 1ull << 56;
inline constexpr char32_t kHolidayChars[] = U"旦双诞黑网春夕午秋宵";
inline constexpr int kLetterBits = 6;
// One bit each, in this order, from bit 4 on.
inline constexpr char32_t kChars[] = U"不史时拒排剔过无禁别忽去非勿比同上至到～—–~季年月半近最前天日周昨今当与和较跟本这初间段期一第";
constexpr uint64_t of(char32_t c) {
    for (size_t i = 0; i + 1 < sizeof kChars / sizeof kChars[0]; ++i)
        if (kChars[i] == c) return 1ull << (4 + i);
    return 0;  // never reached for a listed character
}
constexpr uint64_t any(const char32_t* chars) {
    uint64_t m = 0;
    for (; *chars; ++chars) m |= of(*chars);
    return m;
}
static_assert(sizeof kChars / sizeof kChars[0] - 1 + 4 <= 64 - kLetterBits - 2);
}  // namespace cue

struct Cues {
    uint64_t bits = 0;
    // The text is known to hold only scalar values (no lone surrogate): its
    // patterns' searches need not check it again. Set by whoever knows.
    bool scalars = false;
    bool has(uint64_t mask) const { return (bits & mask) != 0; }
    rt::Checked checked() const { return scalars ? rt::Checked::scalars : rt::Checked::no; }
};

Cues cues_of(u32view text);

}  // namespace harbex::corlith
