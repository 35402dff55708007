// The characters a match of a pattern can start with (regex_start.cpp).
#pragma once

#include "rt/text.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace harbex::rt::detail {

struct StartChars {
    std::vector<std::pair<char32_t, char32_t>> ranges;  // sorted, disjoint
    bool space = false;                                  // Python's white space
    bool digit = false;                                  // Unicode decimal digits
    uint64_t bloom[4] = {};                              // hashed members of ranges (all bits when many)

    static unsigned slot(char32_t c) { return (static_cast<uint32_t>(c) * 0x9E3779B1u) >> 24; }
    bool in_ranges(char32_t c) const;
    bool in_classes(char32_t c) const {
        if (space && (c == U' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) ||
                      ((c == 0x85 || c >= 0xA0) && is_space(c))))
            return true;
        return digit && ((c >= U'0' && c <= U'9') || (c >= 0x660 && is_decimal(c)));
    }
    bool may_start(char32_t c) const {
        const unsigned h = slot(c);
        return (((bloom[h >> 6] >> (h & 63)) & 1) && in_ranges(c)) || in_classes(c);
    }
    // The first position from pos on whose character may start a match, or n.
    size_t find(const char32_t* text, size_t pos, size_t n) const {
        if (space || digit) {
            while (pos < n && !may_start(text[pos])) ++pos;
            return pos;
        }
        // Most sets are a few characters of the ranges alone: one table test
        // per character, the ranges read only on a hit.
        for (; pos < n; ++pos) {
            const char32_t c = text[pos];
            const unsigned h = slot(c);
            if (((bloom[h >> 6] >> (h & 63)) & 1) && in_few_ranges(c)) return pos;
        }
        return n;
    }
    bool in_few_ranges(char32_t c) const {
        if (ranges.size() > 4) return in_ranges(c);
        for (const auto& [first, last] : ranges)
            if (first <= c && c <= last) return true;
        return false;
    }
};

// For a pattern (Python source without its leading inline flags, and the
// flags in force): the set, or null when the pattern does not plainly tell
// or can match the empty text.
std::unique_ptr<StartChars> start_chars_of(std::string_view python_source, int flags);

}  // namespace harbex::rt::detail
