#include "cues.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace harbex::corlith {

namespace {

constexpr size_t kCount = sizeof cue::kChars / sizeof cue::kChars[0] - 1;

// The listed characters above ASCII, sorted, with their bits.
const std::array<std::pair<char32_t, uint64_t>, kCount>& wide_cues() {
    static const auto table = [] {
        std::array<std::pair<char32_t, uint64_t>, kCount> t{};
        for (size_t i = 0; i < kCount; ++i) t[i] = {cue::kChars[i], cue::of(cue::kChars[i])};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

}  // namespace

Cues cues_of(u32view text) {
    const auto& wide = wide_cues();
    uint64_t bits = 0;
    for (char32_t c : text) {
        if (c < 0x80) {
            if (c >= U'0' && c <= U'9') bits |= cue::kDigit | (c == U'2' ? cue::kTwo : 0);
            else if ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') bits |= cue::kLatin;
            else if (c == U'-' || c == U'/' || c == U'.') bits |= cue::kDateMark;
            else if (c == U'~') bits |= cue::of(U'~');
        } else if (c == U'\u017f' || c == U'\u212a' || c == U'\u0130' || c == U'\u0131') {
            bits |= cue::kLatin;
        } else {
            auto it = std::lower_bound(wide.begin(), wide.end(), std::pair<char32_t, uint64_t>{c, 0});
            if (it != wide.end() && it->first == c) bits |= it->second;
        }
    }
    return Cues{bits};
}

}  // namespace harbex::corlith
