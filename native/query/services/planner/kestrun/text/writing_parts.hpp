// What the files of the writing reader share: the Cantonese and northern words
// (writing_words.cpp), a note's layout (note_layout.cpp), the asker's frames
// (asker_frames.cpp) and a message's letter frame (letter_frames.cpp), for the
// reading itself (writing.cpp).
#pragma once

#include "rt/all.hpp"

#include <cctype>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun::writing_detail {

using rt::u32;
using rt::u32view;

// writing.cpp: the typed text's points.
inline bool ascii_word(char32_t c) { return c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == U'_' || c == U'-'); }
// Quotes: what stands inside them is read as typed.
inline bool opens_quote(char32_t c) { return c == U'「' || c == U'『' || c == U'“' || c == U'‘' || c == U'《'; }
inline bool closes_quote(char32_t c) { return c == U'」' || c == U'』' || c == U'”' || c == U'’' || c == U'》'; }

// A text read so far and, for each of its points, the position of the typed question it was read from.
struct Traced {
    u32 text;
    std::vector<size_t> at;
    void add(char32_t c, size_t from) {
        text += c;
        at.push_back(from);
    }
};

// writing_words.cpp: the Cantonese and northern words.
enum class Where {
    any,
    between,  // between two words (同 as "and": 美国同加拿大)
    end,      // at the end of a clause (a closing particle: 有几多单咩)
    clause_end,  // before a mark or the end, not a blank (美国不算, but 不要 count 沃尔玛)
};

// A Cantonese or northern colloquial word and its Mandarin twin, spelt as the folded question
// writes it (traditional characters already simplified). Words Mandarin
// shares and the readers know (今日, 前日) stay as typed; 礼拜 is read as
// 周, which every time word is written with (两个礼拜 → 两周).
struct Row {
    u32 from, to;
    u32 not_after = U"";   // read as typed after one of these (这边个 is no 哪个)
    u32 not_before = U"";  // read as typed before one of these (同比, 同期)
    Where where = Where::any;
    u32 only_before = U"";  // when set, read only before one of these (贼多, 老贵)
};

// The rows by their first point, longest first (the table's order among equals).
const std::unordered_map<char32_t, std::vector<const Row*>>& rows_by_first();
// Whether the row's word stands at q[at] where its neighbours let it be read.
bool fits(const Row& row, u32view q, size_t at);

// note_layout.cpp: a note's bullets, numbers and line breaks, and Markdown.
inline bool line_break(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }
bool pause(char32_t c);

struct ListState {
    int next = 1;  // the number a list going on writes next
};

// The end of a list's marker at q[i] (a bullet, a number, a to-do head, a line break), or 0.
size_t list_mark(u32view q, size_t i, ListState& list);
bool may_hold_markdown(u32view q);
// The text without Markdown's marks, a table as its cells' key：value; marked says whether any was read.
Traced unmark(u32view q, bool& marked);

// asker_frames.cpp: who asks and for whom.
inline bool starts_at(u32view text, size_t i, u32view w) { return text.compare(i, w.size(), w) == 0; }
// The longest word of the list at text[i], or 0.
size_t word_of(u32view text, size_t i, std::initializer_list<u32view> words);
bool ends_clause(u32view text, size_t i);
inline bool framing_pause(char32_t c) { return u32view(U"，,。.；;：:、!！?？\n ").find(c) != u32view::npos; }
inline bool latin(char32_t c) { return c < 0x80 && std::isalpha(static_cast<int>(c)); }
u32 lower_word(u32view text, size_t i, size_t& end);

// A frame of the asker's read as its twin: its length at the text's point, 0 when none.
struct Audience {
    size_t length = 0;
    u32 twin;
};

Audience audience_clause(u32view text, size_t i);
size_t greeting_at(u32view text, size_t i);
size_t as_before_at(u32view text, size_t i);
size_t as_asked_at(u32view text, size_t i);
size_t meeting_day_at(u32view text, size_t i);
size_t salutation_at(u32view text, size_t i);
Audience role_clause(u32view text, size_t i);
Audience purpose_clause(u32view text, size_t i);
Audience context_clause(u32view text, size_t i);
Audience english_role(u32view text, size_t i);
bool may_hold_english_story(u32view q);

// letter_frames.cpp: a relayed request, a closing signature and a heading.
size_t longest_english_words(u32view text, size_t i, std::initializer_list<std::initializer_list<u32view>> lists);

struct Relay {
    size_t length = 0;
    u32 twin;
    size_t close = 0;  // the quote that ends a quoted original, 0 when none
};

Relay english_relay(u32view text, size_t i);
Relay chinese_relay(u32view text, size_t i);
bool may_hold_english_relay(u32view q);

struct Signature {
    size_t at = 0, length = 0;
    u32 twin;
};

Signature closing_signature(u32view text);

struct Heading {
    size_t open = 0;                   // the frame's opening: a head with its colon, or a bracket
    size_t domain_at = u32::npos;      // the report's domain, read with its kind as the kind alone
    size_t domain_length = 0;          // the domain and the kind
    u32 kind;
    size_t close_at = u32::npos, close_length = 0;  // a closing bracket or a file's extension
    u32 close_twin;
};

Heading heading_at(u32view text, size_t i);
bool may_hold_english_heading(u32view q);

}  // namespace harbex::kestrun::writing_detail
