#include "cues.hpp"

#include <array>

namespace harbex::corlith {

namespace {

constexpr size_t kCount = sizeof cue::kChars / sizeof cue::kChars[0] - 1;

// The listed characters above ASCII with their bits, in an open-addressed
// table twice their number or more.
struct Slot {
    char32_t c = 0;
    uint64_t bits = 0;
};
constexpr unsigned kShift = 25;  // 128 slots
static_assert(2 * kCount <= (1u << (32 - kShift)));

unsigned slot_of(char32_t c) { return (static_cast<uint32_t>(c) * 0x9E3779B1u) >> kShift; }

const std::array<Slot, (1u << (32 - kShift))>& wide_cues() {
    static const auto table = [] {
        std::array<Slot, (1u << (32 - kShift))> t{};
        for (size_t i = 0; i < kCount; ++i) {
            const char32_t c = cue::kChars[i];
            unsigned h = slot_of(c);
            while (t[h].c != 0 && t[h].c != c) h = (h + 1) % t.size();
            t[h].c = c;
            t[h].bits |= cue::of(c);
        }
        return t;
    }();
    return table;
}

uint64_t wide_bits(const std::array<Slot, (1u << (32 - kShift))>& t, char32_t c) {
    for (unsigned h = slot_of(c);; h = (h + 1) % t.size()) {
        if (t[h].c == c) return t[h].bits;
        if (t[h].c == 0) return 0;
    }
}

// The CJK Unified Ideographs, where a question's characters mostly lie and
// most listed characters too: each one's position in the list plus one (0
// for none) read straight from a table.
constexpr char32_t kIdeographFirst = 0x4E00;
constexpr size_t kIdeographCount = 0xA000 - 0x4E00;

const std::array<uint8_t, kIdeographCount>& ideograph_cues() {
    static const auto& table = *[] {
        auto* t = new std::array<uint8_t, kIdeographCount>{};
        for (size_t i = kCount; i-- > 0;) {
            const char32_t c = cue::kChars[i];
            if (c >= kIdeographFirst && c - kIdeographFirst < kIdeographCount)
                (*t)[c - kIdeographFirst] = static_cast<uint8_t>(i + 1);
        }
        return t;
    }();
    return table;
}

// The bit of a listed character from its position plus one (0: none).
uint64_t listed_bit(uint8_t position) { return uint64_t{position != 0} << (position + 3); }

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

}  // namespace

Cues cues_of(u32view text) {
    const auto& wide = wide_cues();
    const auto& ideographs = ideograph_cues();
    uint64_t bits = 0;
    for (char32_t c : text) {
        if (c < 0x80) {
            if (c >= U'0' && c <= U'9') bits |= cue::kDigit | (c == U'2' ? cue::kTwo : 0);
            else if ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') bits |= cue::kLatin | letter_bit(c | 0x20);
            else if (c == U'-' || c == U'/' || c == U'.') bits |= cue::kDateMark;
            else if (c == U'~') bits |= cue::of(U'~');
        } else if (c - kIdeographFirst < kIdeographCount) {
            bits |= listed_bit(ideographs[c - kIdeographFirst]);
        } else if (c == U'\u017f' || c == U'\u212a' || c == U'\u0130' || c == U'\u0131') {
            bits |= cue::kLatin;
        } else {
            bits |= wide_bits(wide, c);
        }
    }
    return Cues{bits};
}

}  // namespace harbex::corlith
