// The seller lexicon: for each metric and field of the catalogue, the names
// operators give it (Chinese, English, abbreviations, pinyin initials,
// colloquial forms and common slips), each read as the catalogue's label.
// The table is data (lexicon.cpp, a row per name) built once at import; a
// name is read as its label only where the catalogue holds that label.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun::lexicon {

enum class Kind {
    metric,  // a figure: read as the metric label
    field,   // a field named as such (a grouping, a field before its value)
    other,   // another concept that only looks like a name: read as typed
};

enum class Place {
    any,    // wherever it stands alone
    field,  // only where a field stands: after 按/各/每/哪个…, not inside a longer word
    word,   // as field, but no slip of it is read (部 would take 不, 国 过 and 果)
    phrase, // a colloquial phrase (还能卖几天): read wherever it stands, but no slip of it is
    figure, // a figure's short name that is also a field's (销售): the figure only where the
            // question ends after it or asks how much or how it went (各国上月销售, 上周的销售多少);
            // no slip of it is read
};

struct Name {
    rt::u32 name;                 // folded (ASCII lower case)
    std::vector<rt::u32> labels;  // the labels it may stand for: the first the catalogue holds wins
    Kind kind;
    Place place;
};

struct Hit {
    size_t start, end;
    const Name* name;
    bool own;  // the name is a label it stands for: read as itself
    // An English field's name after another English word (the UK warehouse):
    // the head of a value's name, not the field.
    bool head_of_value = false;
};

// Every name of the table, in the order of the table.
const std::vector<Name>& names();

// Where the table's names occur in the folded question, in one pass: at each
// place the longest name that stands there, left to right, no overlaps. An
// ASCII name stands alone among ASCII letters and digits; a field-place name
// only where a field stands; a figure's name takes a total word after it
// (毛利总额). A name that is a label it stands for is read as itself (own).
std::vector<Hit> names_in(rt::u32view folded);

// A slip of a name or label: one character replaced by one that sounds the
// same or looks alike (定单量, 毛立, 毛利律, 周专天数, 锁售额, 毛和; the same toneless pinyin, the initials
// zh/z, ch/c, sh/s mixed up, and in a name of three characters or more also
// n/l, an/ang, en/eng, in/ing), or, in a label of four characters or more,
// one character dropped. A place word (站, 仓, 店, 组, 店铺, 站点) is slipped
// where the word would stand (德国战, 各点铺). A stretch that is a common
// word of its own (话费, 占比) is no slip. found: the stretch of the folded question and
// the label it reads as. A stretch is read so only when every name it may be
// a slip of stands for that one label, when it holds no label or name read
// as itself (a dropped character) and when no name of the table occurs over
// it; blocked: stretches of the question read otherwise (the catalogue's
// labels and the names found).
struct Slip {
    size_t start, end;
    const std::vector<rt::u32>* labels;  // the labels it may stand for, the first held wins
    // A slip of a place word (德国战, 各点铺): the word it is read as (站,
    // 店铺), which the readers after take as they take the word typed; empty
    // for a slip read as its label.
    rt::u32view word;
    // A name typed in its pinyin initials (dd量, gg费, kczz): read as its label,
    // and disclosed as initials, not as a slip.
    bool initials = false;
};
std::vector<Slip> slips_in(rt::u32view folded, const std::vector<std::pair<size_t, size_t>>& blocked);

// The ways a Chinese word is spelt in pinyin, toneless and run together
// (张伟: zhangwei; a character of several readings gives each, up to a few
// spellings in all); none when a character has no reading.
std::vector<rt::u32> spellings(rt::u32view han);

// Two characters that sound the same (tones aside, zh/z, ch/c and sh/s
// alike): 订/定, 利/立, 率/律, 周/邹.
bool sound_alike(char32_t a, char32_t b);

// Whether a stretch typed is a one-character slip of a value's name (二郜
// for 二部, 张玮 for 张伟): the same length, one Chinese character that
// sounds the same or looks alike in its place, no numeral told apart, and
// the stretch no common word of its own.
bool value_slip(rt::u32view typed, rt::u32view value);

}  // namespace harbex::kestrun::lexicon
