// What the lexicon's files share: its rows (lexicon.cpp), the table built
// once at import from them and the sound groups (lexicon_build.cpp), and
// the small readers of where a name stands, for the readers of names and
// slips (lexicon_reading.cpp).
#pragma once

#include "text/lexicon.hpp"

#include <string>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace harbex::kestrun::lexicon::detail {

using rt::u32;
using rt::u32view;

// A row of the table as written (lexicon.cpp): the name, its labels (|
// between them), its kind and where it may stand.
struct RawName {
    const char* name;
    const char* labels;
    Kind kind;
    Place place = Place::any;
};
const RawName* raw_names_begin();
const RawName* raw_names_end();

// What may stand before a field-place name: the question's start, a
// separator or ASCII, or a word that introduces a field.
inline const char32_t* const kFieldBefore = U"按各每分哪以个家些位照的和与及或、在从看查把给对用是为里中有几个该此这那全多";
// What may stand after a one-character field-place name (各店, 按仓): the
// question's end, a separator or ASCII, a word that follows a field, the
// start of a time word (每店上周) or of a figure's name.
// The superlative a field is ranked by (哪个国最猛, 哪个仓最多) follows it too.
inline const char32_t* const kFieldAfter = U"的看维为是统汇排拆分列展显对比都分别里和与及或、上本近昨今去这双黑前最";

// What must stand right before a one-character field-place name: a word
// that introduces a field (after a value, 仓 and 店 are part of its name:
// 美西FBA仓, Amazon-US-A店).
inline const char32_t* const kOneBefore = U"按各每分哪个家些以";

struct Table {
    std::vector<Name> names;
    std::unordered_map<char32_t, std::vector<const Name*>> by_first;  // longest first
    // A character's readings: the syllable, the syllable with the initials
    // pinyin input mixes up folded (zh/z, ch/c, sh/s), and with the weaker
    // step folded too (n/l, an/ang, en/eng, in/ing), each as a number.
    struct Reading {
        int syllable, strong, weak;
    };
    std::unordered_map<char32_t, std::vector<Reading>> sound;
    std::unordered_map<int, u32> syllable_text;  // by a reading's syllable
    // Pairs of characters of similar shape (销/锁, 利/和), both ways, as
    // one key each (shape_key).
    std::unordered_set<std::uint64_t> shapes;
    static std::uint64_t shape_key(char32_t a, char32_t b) { return (std::uint64_t(a) << 32) | b; }
    std::unordered_set<u32> own_words;  // words of their own a slip must not swallow
    std::unordered_set<u32> cross_words;  // common words of two characters a slip must not cut through
    std::unordered_set<u32> function_words;  // words that end no value's name (刚, 这么, 昨天)
    // Names typed in pinyin: a syllable of a name's character among the rest
    // of it (xiao售额, 销shou额), by the syllable, with the character's place;
    // and a whole name in pinyin (xiaoshoue, maoli), by its spelling.
    std::unordered_map<u32, std::vector<std::pair<const Name*, size_t>>> pinyin_one;
    std::unordered_map<u32, std::vector<const Name*>> pinyin_whole;
    // Names typed in their pinyin initials, by the run of initials: the name
    // and how many of its characters the run spells (dd of 订单量: 2, the
    // rest typed in characters; kczz of 库存周转: 4, the whole of it).
    std::unordered_map<u32, std::vector<std::pair<const Name*, size_t>>> initials;
    // The characters of the very sound of a one-character place word (战 and
    // 栈 of 站, 苍 of 仓), with that word.
    std::unordered_map<char32_t, const Name*> place_alikes;
    // Slip targets: Chinese names of two characters or more that stand for a
    // label (the labels themselves included), by their first and by their
    // second character.
    std::vector<const Name*> targets;
    std::unordered_map<char32_t, std::vector<const Name*>> target_first, target_second;
    std::u32string metric_starts;  // first characters of the figures' names
    std::vector<char> own_label;   // by name: the name is a label it stands for
    // By character of the basic plane: 1 when a slip may begin with it (a
    // target's first or second character, a place word's alike), 2 when a
    // slip's second character may be it (a target's second). A place with
    // neither is passed over at once.
    std::vector<unsigned char> slip_marks = std::vector<unsigned char>(0x10000, 0);

    bool may_slip_at(char32_t here, char32_t next) const {
        return here >= slip_marks.size() || next >= slip_marks.size() || (slip_marks[here] & 1) ||
               (slip_marks[next] & 2);
    }
};

// The table, built on first use.
const Table& table();

// Whether a name is one of the labels it stands for (read as itself).
bool is_own_label(const Name& n);

// An ASCII name is a word only apart from letters, digits and the joiners of
// a code (PMC-20 is a code, not the field pmc).
bool is_word_char(char32_t c);

// The end of name matched at at in q (a blank in the name matches a run of
// blanks), or npos.
size_t match_at(u32view q, size_t at, u32view name);

// A blank, ASCII, or a mark of the full-width and CJK punctuation blocks.
bool separator(char32_t c);

}  // namespace harbex::kestrun::lexicon::detail
