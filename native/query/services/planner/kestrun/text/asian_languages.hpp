#pragma once

#include "text/foreign_words.hpp"

#include <optional>

namespace harbex::kestrun {

// Words of the Asian marketplace sites' languages sellers mix into a question or write it in:
// Korean (Hangul, its particles attached to the word before them), Indonesian and Malay, Vietnamese
// (with or without its diacritics) and Thai, each read as its Chinese twin.

// The languages a content word of which the question holds, a bit each (0: none).
unsigned asian_languages_held(rt::u32view text);
// The word (for Korean and Thai, the whole run of the script) that starts at `at`, if one is read.
std::optional<ForeignWord> asian_word_at(rt::u32view text, size_t at, unsigned held);

// Whether a question without ideographs may still hold a word read here.
bool may_hold_asian_words(rt::u32view question);

}  // namespace harbex::kestrun
