// Text with Python-exact semantics. Offsets that callers exchange count code
// points, so a question is converted once to UTF-32 and scanned there; the
// Unicode services (NFKC, case folding, lower) go through CPython itself so
// they agree with the host to the last character.
#pragma once

#include "rt/py.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harbex::rt {

using u32 = std::u32string;
using u32view = std::u32string_view;

// str <-> UTF-32. to_u32 requires a str (check first with is_str).
u32 to_u32(py::handle str);
// to_u32 of a text that must be text: a str holding a surrogate code point
// is refused with a ValueError (the normal forms' slow path; the call
// interface names the argument that holds it, rt/calls.cpp).
u32 text_u32(py::handle str);
inline bool is_surrogate(char32_t c) { return (c & 0xFFFFF800u) == 0xD800u; }
// The index of the first surrogate code point of a str, -1 when none.
Py_ssize_t first_surrogate(py::handle str);
// U+D83D
std::string code_point_name(char32_t c);
py::str from_u32(u32view text);
// str <-> UTF-8
std::string to_utf8(py::handle str);
py::str from_utf8(std::string_view text);
// UTF-8 literal (as written in the sources) to UTF-32, for tables.
u32 u8to32(std::string_view utf8);
std::string u32to8(u32view text);

// Character classes exactly as str.isspace, str.isdecimal, str.isalnum,
// str.isdigit and the word characters of Python's re (\w).
bool is_space(char32_t c);
bool is_decimal(char32_t c);
bool is_digit(char32_t c);
bool is_alnum(char32_t c);
bool is_word_char(char32_t c);
// Numeric value of a decimal digit of any script (str.isdecimal), else -1.
int decimal_value(char32_t c);
// The ASCII classes ([A-Za-z], [0-9]) that patterns and identifiers use.
inline bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
inline bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool is_ascii_alnum(char32_t c) { return is_ascii_letter(c) || is_ascii_digit(c); }
// The CJK ideographs: the unified blocks with extension A, the compatibility block and the
// supplementary planes.
inline bool is_ideograph(char32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || c >= 0x20000; }
// The blanks typed between words: space, tab, the ideographic space and the no-break space.
inline bool is_typed_blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }
inline char32_t ascii_lower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }
// The value of an ASCII hexadecimal digit (0-9, a-f, A-F), else -1.
inline int hex_digit_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}
// str.isascii()
inline bool is_ascii(u32view text) {
    for (char32_t c : text)
        if (c >= 0x80) return false;
    return true;
}

// str.strip() / lstrip() / rstrip() with no argument: Python's white space.
u32view strip(u32view text);
u32view lstrip(u32view text);
u32view rstrip(u32view text);
// str.split() with no argument.
std::vector<u32view> split_ws(u32view text);
// str.split(sep); an empty sep raises ValueError("empty separator") as there.
std::vector<u32view> split(u32view text, u32view sep);
// str.splitlines(): breaks at \n, \r\n, \r, \v, \f, U+001C..U+001E,
// U+0085, U+2028 and U+2029; a break at the end gives no empty last line.
std::vector<u32view> splitlines(u32view text);
bool starts_with(u32view text, u32view prefix);
bool ends_with(u32view text, u32view suffix);
bool contains(u32view text, u32view needle);

// The characters of one text, as a 256-bit hashed set: a needle with a
// character the set lacks cannot occur in the text, so a scan for many
// wordings tests each against the set before searching (no false
// negatives; a few false positives).
class CharSet {
public:
    explicit CharSet(u32view text) {
        for (char32_t c : text) add(c);
    }
    bool may_hold(char32_t c) const {
        const unsigned h = slot(c);
        return (bits_[h >> 6] >> (h & 63)) & 1;
    }
    bool may_contain(u32view needle) const {
        for (char32_t c : needle)
            if (!may_hold(c)) return false;
        return true;
    }
    // may_contain for a needle whose set is made once: every member of
    // needle's set is in this one.
    bool may_contain(const CharSet& needle) const {
        return ((needle.bits_[0] & ~bits_[0]) | (needle.bits_[1] & ~bits_[1]) | (needle.bits_[2] & ~bits_[2]) |
                (needle.bits_[3] & ~bits_[3])) == 0;
    }

private:
    static unsigned slot(char32_t c) { return (static_cast<uint32_t>(c) * 0x9E3779B1u) >> 24; }
    void add(char32_t c) {
        const unsigned h = slot(c);
        bits_[h >> 6] |= uint64_t{1} << (h & 63);
    }
    uint64_t bits_[4] = {};
};

// Native Unicode services on UTF-32 text, exact for the interpreter the
// module is built against (tables generated from its unicodedata):
// unicodedata.normalize("NFKC", s), s.casefold(), s.lower() (lower_u32 only
// where lower_is_context_free: a capital sigma's lower case depends on its
// neighbours, which the py::str form below handles through CPython).
u32 nfkc_u32(u32view text);
// unicodedata.normalize("NFKC", s) of a str, read from its code units.
u32 nfkc_u32(py::handle str);
// The same, and whether the result holds only scalar values (no lone
// surrogate), as a search of it needs to know (regex.hpp).
u32 nfkc_u32(py::handle str, bool& scalars);
bool nfkc_is_stable(u32view text);  // every character is left alone by NFKC
u32 casefold_u32(u32view text);
u32 lower_u32(u32view text);
bool lower_is_context_free(u32view text);
// The planner's normalised text of a str's code units (PyUnicode kind and
// data) is the text itself.
bool normalize_keeps(const void* data, int kind, size_t n);
// NFKC then case folding of a str's code units (PyUnicode kind and data) in
// one pass, when every character maps on its own (no combining sequences,
// Hangul jamo or compositions); false for other text.
bool normalize_simple(const void* data, int kind, size_t n, u32& out, bool& changed);
// The same, telling too whether every character of out is one the
// normalisation leaves alone (then out, once stripped, is its own
// normalised text).
// With scalars, it tells too whether out holds no lone surrogate (false
// when it cannot tell cheaply).
bool normalize_simple(const void* data, int kind, size_t n, u32& out, bool& changed, bool& stable,
                      bool* scalars = nullptr);
// NFKC alone of a str's code units in one pass, under the same condition.
bool nfkc_simple(const void* data, int kind, size_t n, u32& out, bool* scalars = nullptr);
const char* unicode_version();

// Unicode services on str: each takes and returns a str.
py::str nfkc(py::handle str);
py::str casefold(py::handle str);
py::str lower(py::handle str);
py::str upper(py::handle str);
py::str strip(py::handle str);
// NFKC, then full case folding, then strip; any value that is not a str
// gives "". The normalised text of the planner.
py::str normalize_text(py::handle value);
u32 normalize_u32(py::handle value);
// The same, and whether normalising the result again gives it back.
u32 normalize_u32(py::handle value, bool& again_same);
// The same, and whether the result holds only scalar values.
u32 normalize_u32(py::handle value, bool& again_same, bool& scalars);

// int(text) as Python reads it (Unicode digits, blanks and underscores
// allowed); throws py::value_error when Python would raise ValueError.
py::int_ int_of_text(py::handle str);

}  // namespace harbex::rt
