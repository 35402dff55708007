// English words typed with one letter slipped (revnue, slaes, oders, weke,
// sakes, saless): read as the one word the planner knows that is a single
// edit away, before every other reader, and disclosed in the answer.
#pragma once

#include "rt/all.hpp"
#include "text/writing.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

struct EnglishSlipReading {
    rt::u32 question;                                  // the question with each slip read as its word
    std::vector<std::pair<rt::u32, rt::u32>> slipped;  // (as typed, the word read)
    WritingReading traced;  // where each point was typed, for the asks' quotes
    bool changed = false;
};

// Each English word of the question that no reader knows and that is one
// letter dropped, added, replaced or swapped with its neighbour away from
// exactly one English word the readers know (the seller lexicon's names, the
// language table's words, the words around a field, the countries), read as
// that word. A word of four letters or more only; a shorter one only when
// two neighbours swapped give a function word of the language table (teh,
// adn). A word with a capital or a digit inside, one joined to a code (SP-,
// _v2), a word of English (ship, rates, over: the word list of
// english_words.inc), of German, Spanish or French the readers know, and a
// word spelt wholly in three pinyin syllables or fewer (a name) stay as
// typed; so does a word with a capital that does not start its sentence
// (a brand), that a title word follows (Showa Day) or that is a name of the
// language (Chanel), and a
// word with two such neighbours (of different figures) or none. A letter
// replaced is read so only when it is a key beside the letter meant (sakes).
EnglishSlipReading read_english_slips(rt::u32view question);

// The words a slip may be read as, for review.
std::vector<rt::u32> english_slip_vocabulary();

// Adds to a planned contract's required disclosures how each slip was read;
// the quotes of the question in any contract quote it as typed.
void disclose_english_slips(py::handle contract, const EnglishSlipReading& reading);

// The English words of the readers' tables, gathered once for the slips'
// vocabulary (each defined beside its table).
namespace english_vocabulary {
// Each run of Latin letters of a text, in lower case, added to out.
inline void add_words(rt::u32view text, std::vector<rt::u32>& out) {
    for (size_t i = 0; i < text.size();) {
        if (!rt::is_ascii_letter(text[i])) {
            ++i;
            continue;
        }
        rt::u32 w;
        while (i < text.size() && rt::is_ascii_letter(text[i])) w.push_back(rt::ascii_lower(text[i++]));
        out.push_back(std::move(w));
    }
}
void language_words(std::vector<rt::u32>& out);     // coverage/language_words.cpp: words of the language
void words_before_field(std::vector<rt::u32>& out);  // lexicon_reading.cpp: words that stand before a field
void signature_words(std::vector<rt::u32>& out);    // letter_frames.cpp: words of content and titles
void tail_words(std::vector<rt::u32>& out);         // english_turns.cpp: words after an amount
void foreign_words(std::vector<rt::u32>& out);      // foreign_words.cpp: German, Spanish and French words
}  // namespace english_vocabulary

}  // namespace harbex::kestrun
