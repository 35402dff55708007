// The characters a match of a pattern can start with, read from the
// pattern's Python source. PCRE2 skips ahead to a possible first character
// only for code units below 256; for patterns that start with Chinese words
// it tries a match at every position. With this set a search moves straight
// to the first position whose character can begin a match, and a text
// without one is never handed to PCRE2.
//
// The reading is conservative: anything it does not understand fully (a
// class that is negated, ., \w, a back reference, scoped flags, a cased
// letter under IGNORECASE, a pattern that can match the empty text) gives
// no set, and the search runs as before.
#include "rt/regex_start.hpp"

#include "rt/regex.hpp"

#include <algorithm>

namespace harbex::rt::detail {

namespace {

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

struct Start {
    Ranges ranges;
    bool space = false;
    bool digit = false;
    void add(const Start& other) {
        ranges.insert(ranges.end(), other.ranges.begin(), other.ranges.end());
        space = space || other.space;
        digit = digit || other.digit;
    }
};

struct Unreadable {};

class Reader {
public:
    explicit Reader(u32view p) : p_(p) {}

    // The whole pattern: its start set; nullable when it can match "".
    Start pattern(bool& nullable) {
        Start s = alternation(nullable);
        if (i_ != p_.size()) throw Unreadable{};  // an unbalanced ')'
        return s;
    }

private:
    bool at(char32_t c) const { return i_ < p_.size() && p_[i_] == c; }
    bool at(u32view text) const { return p_.substr(i_, text.size()) == text; }
    char32_t next() {
        if (i_ >= p_.size()) throw Unreadable{};
        return p_[i_++];
    }

    Start alternation(bool& nullable) {
        Start all;
        nullable = false;
        for (;;) {
            bool branch_nullable = true;
            all.add(sequence(branch_nullable));
            nullable = nullable || branch_nullable;
            if (!at(U'|')) return all;
            ++i_;
        }
    }

    // Atoms up to '|' or ')': the first sets of the atoms up to and with the
    // first one that cannot be empty.
    Start sequence(bool& nullable) {
        Start s;
        nullable = true;
        while (i_ < p_.size() && p_[i_] != U'|' && p_[i_] != U')') {
            if (!nullable) {
                // The rest of the branch cannot start a match: only its
                // extent matters.
                skip_atom();
                quantifier_allows_none();
                continue;
            }
            bool atom_nullable = false, zero_width = false;
            Start a = atom(atom_nullable, zero_width);
            if (quantifier_allows_none()) atom_nullable = true;
            if (zero_width) continue;
            s.add(a);
            if (!atom_nullable) nullable = false;
        }
        return s;
    }

    // A quantifier after an atom (with its lazy or possessive mark): true
    // when it allows no repetition at all.
    bool quantifier_allows_none() {
        bool none = false;
        if (at(U'?') || at(U'*')) {
            none = true;
            ++i_;
        } else if (at(U'+')) {
            ++i_;
        } else if (at(U'{')) {
            size_t k = i_ + 1;
            size_t lo_start = k;
            while (k < p_.size() && p_[k] >= U'0' && p_[k] <= U'9') ++k;
            const bool has_lo = k > lo_start;
            int64_t lo = 0;
            for (size_t j = lo_start; j < k; ++j) lo = std::min<int64_t>(lo * 10 + (p_[j] - U'0'), 1 << 20);
            if (k < p_.size() && p_[k] == U',') {
                ++k;
                while (k < p_.size() && p_[k] >= U'0' && p_[k] <= U'9') ++k;
            } else if (!has_lo) {
                return false;  // '{' without a count: a literal, read as the next atom
            }
            if (k >= p_.size() || p_[k] != U'}' || k == i_ + 1) return false;  // "{}" or no '}': a literal
            i_ = k + 1;
            none = lo == 0;
        } else {
            return false;
        }
        if (at(U'?') || at(U'+')) ++i_;
        return none;
    }

    Start atom(bool& nullable, bool& zero_width) {
        const char32_t c = next();
        Start s;
        switch (c) {
        case U'(':
            return group(nullable, zero_width);
        case U'[':
            return klass();
        case U'.':
            throw Unreadable{};
        case U'^':
        case U'$':
            zero_width = true;
            return s;
        case U'\\':
            return escape(zero_width);
        case U'*':
        case U'+':
        case U'?':
            throw Unreadable{};
        default:
            s.ranges.emplace_back(c, c);
            return s;
        }
    }

    Start group(bool& nullable, bool& zero_width) {
        if (!at(U'?')) return closed_group(nullable);
        ++i_;
        if (at(U':') || at(U'>')) {
            ++i_;
            return closed_group(nullable);
        }
        if (at(U"P<")) {
            while (!at(U'>')) next();
            ++i_;
            return closed_group(nullable);
        }
        if (at(U'=') || at(U'!') || at(U"<=") || at(U"<!") || at(U'#')) {
            skip_group_rest();
            zero_width = true;
            return Start{};
        }
        throw Unreadable{};  // back references, conditions, flags
    }

    // From inside a group to just past its closing ')'.
    void skip_group_rest() {
        if (at(U'#')) {  // a comment ends at the first ')' that no '\\' escapes
            for (;;) {
                const char32_t c = next();
                if (c == U')') return;
                if (c == U'\\') next();
            }
        }
        while (!at(U')')) skip_atom();
        ++i_;
    }

    // One atom (or '|'), read for its extent only.
    void skip_atom() {
        const char32_t c = next();
        if (c == U'\\') {
            next();
        } else if (c == U'[') {
            skip_class_rest();
        } else if (c == U'(') {
            if (at(U"?#")) {
                ++i_;
                skip_group_rest();
                return;
            }
            while (!at(U')')) skip_atom();
            ++i_;
        }
    }

    // From after '[' to just past the closing ']': a ']' first (after an
    // optional '^') is a member, and escapes hide a ']'.
    void skip_class_rest() {
        if (at(U'^')) ++i_;
        if (at(U']')) ++i_;
        for (;;) {
            const char32_t c = next();
            if (c == U']') return;
            if (c == U'\\') next();
        }
    }

    Start closed_group(bool& nullable) {
        Start s = alternation(nullable);
        if (!at(U')')) throw Unreadable{};
        ++i_;
        return s;
    }

    // One character of a class or a pattern escape: a code point, or a
    // class escape recorded in s (returns false then).
    bool escaped_char(char32_t& out, Start& s, bool in_class, bool& zero_width) {
        const char32_t e = next();
        auto hex = [&](int digits) {
            char32_t v = 0;
            for (int k = 0; k < digits; ++k) {
                const int d = hex_digit_value(next());
                if (d < 0) throw Unreadable{};
                v = v * 16 + static_cast<char32_t>(d);
            }
            return v;
        };
        switch (e) {
        case U'd': s.digit = true; return false;
        case U's': s.space = true; return false;
        case U'b':
            if (in_class) { out = U'\b'; return true; }
            zero_width = true;
            return false;
        case U'A': case U'Z': case U'B':
            if (in_class) throw Unreadable{};
            zero_width = true;
            return false;
        case U't': out = U'\t'; return true;
        case U'n': out = U'\n'; return true;
        case U'r': out = U'\r'; return true;
        case U'f': out = U'\f'; return true;
        case U'v': out = U'\v'; return true;
        case U'a': out = U'\a'; return true;
        case U'x': out = hex(2); return true;
        case U'u': out = hex(4); return true;
        case U'U': out = hex(8); return true;
        default:
            // Letters and digits name classes, groups or octal codes;
            // punctuation stands for itself.
            if ((e >= U'0' && e <= U'9') || (e >= U'a' && e <= U'z') || (e >= U'A' && e <= U'Z') || e >= 0x80)
                throw Unreadable{};
            out = e;
            return true;
        }
    }

    Start escape(bool& zero_width) {
        Start s;
        char32_t c = 0;
        if (escaped_char(c, s, false, zero_width)) s.ranges.emplace_back(c, c);
        return s;
    }

    Start klass() {
        Start s;
        if (at(U'^')) throw Unreadable{};
        bool first = true;
        for (;;) {
            if (at(U']') && !first) {
                ++i_;
                return s;
            }
            first = false;
            char32_t lo = 0;
            bool zero_width = false;
            if (at(U'[')) throw Unreadable{};  // Python warns on nested sets; leave them
            const char32_t c = next();
            if (c == U'\\') {
                if (!escaped_char(lo, s, true, zero_width)) continue;
            } else {
                lo = c;
            }
            char32_t hi = lo;
            if (at(U'-') && i_ + 1 < p_.size() && p_[i_ + 1] != U']') {
                ++i_;
                const char32_t d = next();
                if (d == U'\\') {
                    Start ignored;
                    if (!escaped_char(hi, ignored, true, zero_width)) throw Unreadable{};
                } else {
                    hi = d;
                }
                if (hi < lo) throw Unreadable{};
            }
            s.ranges.emplace_back(lo, hi);
        }
    }

    u32view p_;
    size_t i_ = 0;
};

// Under IGNORECASE a character may match others of another case. Sets of
// characters without case (CJK, Hangul, ASCII digits and punctuation) stay;
// ASCII letters take their other case and the four letters beyond ASCII
// that case-insensitive matching ties to ASCII ones (dotted and dotless i,
// long s, Kelvin sign); any other character gives no set.
bool add_caseless(Ranges& ranges) {
    Ranges extra;
    bool letters = false;
    for (const auto& [lo, hi] : ranges) {
        if (hi < 0x80) {
            for (char32_t a : {U'A', U'a'}) {
                const char32_t from = std::max(lo, a), to = std::min(hi, static_cast<char32_t>(a + 25));
                if (from > to) continue;
                letters = true;
                extra.emplace_back(from ^ 0x20, to ^ 0x20);
            }
        } else if (!((lo >= 0x3000 && hi <= 0x9FFF) || (lo >= 0xAC00 && hi <= 0xD7A3))) {
            return false;
        }
    }
    if (letters)
        for (char32_t c : {U'\u0130', U'\u0131', U'\u017f', U'\u212a'}) extra.emplace_back(c, c);
    ranges.insert(ranges.end(), extra.begin(), extra.end());
    return true;
}

}  // namespace

bool StartChars::in_ranges(char32_t c) const {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), std::pair<char32_t, char32_t>(c, 0x7FFFFFFF));
    return it != ranges.begin() && std::prev(it)->first <= c && c <= std::prev(it)->second;
}

std::unique_ptr<StartChars> start_chars_of(std::string_view python_source, int flags) {
    if (flags & RE_VERBOSE) return nullptr;
    const u32 source = u8to32(python_source);
    Start s;
    try {
        bool nullable = false;
        s = Reader(source).pattern(nullable);
        if (nullable) return nullptr;
    } catch (const Unreadable&) {
        return nullptr;
    }
    if ((flags & RE_IGNORECASE) && !add_caseless(s.ranges)) return nullptr;
    auto out = std::make_unique<StartChars>();
    std::sort(s.ranges.begin(), s.ranges.end());
    for (const auto& r : s.ranges) {
        if (!out->ranges.empty() && r.first <= out->ranges.back().second + 1)
            out->ranges.back().second = std::max(out->ranges.back().second, r.second);
        else
            out->ranges.push_back(r);
    }
    // The filter holds every member when they are few; otherwise every bit.
    size_t members = 0;
    for (const auto& [lo, hi] : out->ranges) members += static_cast<size_t>(hi - lo) + 1;
    if (members <= 256) {
        for (const auto& [lo, hi] : out->ranges)
            for (char32_t c = lo; c <= hi; ++c) {
                const unsigned h = StartChars::slot(c);
                out->bloom[h >> 6] |= uint64_t{1} << (h & 63);
            }
    } else {
        for (auto& word : out->bloom) word = ~uint64_t{0};
    }
    out->space = s.space;
    out->digit = s.digit;
    return out;
}

}  // namespace harbex::rt::detail
