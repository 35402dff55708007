#include "cues.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

namespace harbex::corlith {

namespace {

constexpr size_t kCount = sizeof cue::kChars / sizeof cue::kChars[0] - 1;

// Every character above ASCII that sets a cue, in a table with one slot
// per character: a multiplier is chosen so that no two of them share a
// slot, and each character of a question is looked up without a branch
// (its slot either holds it, or it sets nothing). The table is small, so
// that a question's characters, spread over the ideographs, keep to a few
// cache lines.
struct WideCues {
    static constexpr char32_t kEmpty = 0xFFFFFFFF;  // no character is
    uint32_t multiplier = 0;
    char32_t keys[256] = {};
    uint64_t bits[256] = {};
    unsigned slot(char32_t c) const { return (static_cast<uint32_t>(c) * multiplier) >> 24; }
};

const WideCues& wide_cues() {
    static const WideCues table = [] {
        std::vector<std::pair<char32_t, uint64_t>> wide;
        for (size_t i = 0; i < kCount; ++i)
            if (cue::kChars[i] >= 0x80) wide.emplace_back(cue::kChars[i], cue::of(cue::kChars[i]));
        // The letters an ASCII letter matches when case is ignored; the long
        // s is also the s of the month names.
        wide.emplace_back(U'\u017f', cue::kLatin | cue::kMonthLetter);
        for (const char32_t* c = cue::kHolidayChars; *c; ++c) wide.emplace_back(*c, cue::kHoliday);
        wide.emplace_back(U'截', cue::kUpTo);
        for (char32_t c : {U'\u212a', U'\u0130', U'\u0131'}) wide.emplace_back(c, cue::kLatin);
        WideCues t;
        for (uint32_t m = 0x9E3779B1u;; m += 0x3C6EF372u) {
            t.multiplier = m | 1;
            std::fill(std::begin(t.keys), std::end(t.keys), WideCues::kEmpty);
            bool clash = false;
            for (const auto& [c, bit] : wide) {
                const unsigned h = t.slot(c);
                if (t.keys[h] != WideCues::kEmpty) {
                    clash = true;
                    break;
                }
                t.keys[h] = c;
                t.bits[h] = bit;
            }
            if (!clash) return t;
        }
    }();
    return table;
}

uint64_t letter_bit(char32_t lower) {
    switch (lower) {
        case U'q': return cue::kQ;
        case U'y': return cue::kY;
        case U'w': return cue::kW;
        case U'm': return cue::kM;
        case U'v': return cue::kV;
        default: return 0;
    }
}

// The cues of each ASCII character.
const std::array<uint64_t, 128>& ascii_cues() {
    static const auto table = [] {
        std::array<uint64_t, 128> t{};
        for (char32_t c = 0; c < 128; ++c) {
            if (c >= U'0' && c <= U'9') t[c] = cue::kDigit | (c == U'2' ? cue::kTwo : 0);
            else if ((c | 0x20) >= U'a' && (c | 0x20) <= U'z')
                t[c] = cue::kLatin | letter_bit(c | 0x20) |
                       (u32view(U"jfmasond").find(c | 0x20) != u32view::npos ? cue::kMonthLetter : 0);
            else if (c == U'-' || c == U'/' || c == U'.') t[c] = cue::kDateMark;
            else if (c == U'~') t[c] = cue::of(U'~');
        }
        return t;
    }();
    return table;
}

}  // namespace

Cues cues_of(u32view text) {
    const WideCues& wide = wide_cues();
    const auto& ascii = ascii_cues();
    uint64_t bits = 0;
    for (char32_t c : text) {
        bits |= ascii[c & 0x7F] & (uint64_t{0} - uint64_t{c < 0x80});
        const unsigned h = wide.slot(c);
        bits |= wide.bits[h] & (uint64_t{0} - uint64_t{wide.keys[h] == c});
    }
    return Cues{bits};
}

}  // namespace harbex::corlith
