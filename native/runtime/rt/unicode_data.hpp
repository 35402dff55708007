// The generated Unicode tables behind the native text services (text.cpp).
// Made at build time by native/runtime/tools/unicode_tables.py from the
// interpreter the modules are built for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harbex::rt::unicode_data {

struct Record {
    uint8_t ccc;       // canonical combining class
    uint8_t stable;    // NFKC leaves the character alone in every context
    uint8_t simple;    // NFKC of the character alone is made of stable characters
    uint32_t decomp;   // NFKD of the character alone: kDecompositions[decomp, +decomp_len)
    uint8_t decomp_len;
    uint32_t fold;     // str.casefold() of the character: kFoldings[fold, +fold_len)
    uint8_t fold_len;
    uint32_t lower;    // str.lower() of the character: kFoldings[lower, +lower_len)
    uint8_t lower_len;
    uint32_t norm;     // simple characters: casefold(NFKC(c)): kFoldings[norm, +norm_len)
    uint8_t norm_len;
    uint32_t kc;       // simple characters: NFKC(c): kFoldings[kc, +kc_len)
    uint8_t kc_len;
};

struct Composition {
    char32_t first, second, composite;
};

extern const char* const kUnicodeVersion;
extern const Record kRecords[];
extern const uint16_t kStage1[];
extern const uint16_t kStage2[];
extern const char32_t kDecompositions[];
extern const char32_t kFoldings[];
extern const Composition kCompositions[];
extern const size_t kCompositionCount;

// The second-stage block whose every character has the default record
// (left alone by NFKC, case folding and lower case), or 0xFFFF.
extern const uint16_t kPlainBlock;

// The character is in such a block: one table read instead of three.
inline bool is_plain(char32_t c) { return c < 0x110000 && kStage1[c >> 8] == kPlainBlock; }

inline const Record& record(char32_t c) {
    if (c >= 0x110000) return kRecords[0];
    return kRecords[kStage2[static_cast<size_t>(kStage1[c >> 8]) * 256 + (c & 0xFF)]];
}

}  // namespace harbex::rt::unicode_data
