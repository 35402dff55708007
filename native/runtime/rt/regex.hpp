// Python's `re` dialect on PCRE2 (32-bit code units, UTF, UCP).
//
// A Regex is compiled once from the very source text a Python module would
// pass to re.compile, with Python's flag values. The translation covers what
// differs between the two dialects: (?P<name>...) and (?P=name), \uXXXX and
// \UXXXXXXXX, Python's white-space set for \s, {,n}, \Z. Matching works on
// UTF-32 text and reports code-point offsets; an unmatched group reads as
// absent. Match data is per call, so a Regex is safe to share between
// threads.
//
// Further readings that differ and are translated: \S inside a class (re's
// white space has U+001C..U+001F and lacks U+180E), \v (U+000B alone),
// \N{NAME}, {,} and {,n}, '[' inside a class (a literal, never a POSIX
// class), \B (re before 3.14 finds none in an empty text), a multi-line ^
// after a final line break, and under re.VERBOSE the comments and the
// characters U+0085, U+200E, U+200F, U+2028, U+2029 (literals for re,
// white space for PCRE2).
//
// Under IGNORECASE, re takes i, I, U+0130 and U+0131 for one letter, which
// PCRE2's case folding does not; the translation spells the two Turkish
// letters out in every class and literal of that family.
//
// Left as they are:
// - Global inline flags at the start of the source ("(?im)") count as the
//   flags argument. Scoped ones ("(?i:...)") and global ones further in (a
//   deprecated form before Python 3.11) get none of the flag-driven
//   translations above (Turkish i, multi-line ^, VERBOSE comments and
//   literals). (?a) and (?L) do not compile.
// - Lone surrogates in the text are matched as U+FFFD (offsets unchanged),
//   so a pattern naming U+FFFD also finds them, and a pattern naming a
//   surrogate does not compile.
// - The Unicode tables are PCRE2's; 10.42 and CPython 3.11 both use Unicode
//   14, and the differential tests hold the two against each other.
// - PCRE2's match limits end a runaway backtracking search with
//   std::runtime_error (RuntimeError in Python) where re keeps going.
// - Some sources that re refuses compile here (\x{41}, \p{L}, \K); the
//   translation is for patterns re accepts.
#pragma once

#include "rt/py.hpp"
#include "rt/text.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pcre2_real_code_32;
namespace harbex::rt::detail {
struct StartChars;
struct MatchScratch;
}

namespace harbex::rt {

class Regex;

// Whether a text is known to hold only Unicode scalar values (no lone
// surrogate, nothing beyond U+10FFFF), as PCRE2 must see it. A search
// checks its text first, unless its caller has done so once for a text it
// searches many times (scalars_only) and says so: then neither that text
// nor any part or blanked copy of it is checked again.
enum class Checked : bool { no = false, scalars = true };
bool scalars_only(u32view text);

// Python's flag values, so a Regex and its exported re.Pattern share them.
enum ReFlag : int {
    RE_IGNORECASE = 2,
    RE_MULTILINE = 8,
    RE_DOTALL = 16,
    RE_VERBOSE = 64,
};

class Match {
public:
    // groups: the pattern's capturing groups; every span starts unset.
    Match(const Regex* re, u32view subject, int groups);

    size_t start(int group = 0) const { return static_cast<size_t>(spans()[2 * group]); }
    size_t end(int group = 0) const { return static_cast<size_t>(spans()[2 * group + 1]); }
    bool matched(int group) const { return group < groups_plus_one() && spans()[2 * group] >= 0; }
    // The text of a group; empty when the group took no part (test matched()).
    u32view group(int group = 0) const {
        return matched(group) ? subject_.substr(start(group), end(group) - start(group)) : u32view();
    }
    std::optional<u32view> group_opt(int group) const {
        if (!matched(group)) return std::nullopt;
        return group_view(group);
    }
    int index(std::string_view name) const;
    bool matched(std::string_view name) const { return matched(index(name)); }
    u32view group(std::string_view name) const { return group(index(name)); }
    size_t start(std::string_view name) const { return start(index(name)); }
    size_t end(std::string_view name) const { return end(index(name)); }
    // Number of capturing groups (without group 0).
    int group_count() const { return groups_plus_one() - 1; }
    u32view subject() const { return subject_; }
    // Python's match.group(i): str, or None for a group that took no part.
    py::object py_group(int group) const;

private:
    friend class Regex;
    // Start and end of each group (-1 when unset): in the match itself for
    // patterns of few groups, so that a match allocates nothing.
    static constexpr int kInlineGroups = 16;
    const std::ptrdiff_t* spans() const { return heap_.empty() ? inline_ : heap_.data(); }
    std::ptrdiff_t* spans() { return heap_.empty() ? inline_ : heap_.data(); }
    int groups_plus_one() const { return groups_plus_one_; }
    u32view group_view(int g) const { return subject_.substr(start(g), end(g) - start(g)); }
    const Regex* re_;
    u32view subject_;
    int groups_plus_one_;
    std::ptrdiff_t inline_[2 * kInlineGroups];
    std::vector<std::ptrdiff_t> heap_;
};

class Regex {
public:
    // source: the pattern exactly as Python would get it (UTF-8 in C++
    // sources); flags: Python's re flag values. A pattern that does not
    // compile throws std::runtime_error naming the offset, which fails the
    // module import.
    explicit Regex(std::string_view source, int flags = 0);
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    ~Regex();

    const std::string& source() const { return source_; }
    int flags() const { return flags_; }
    int group_count() const { return group_count_; }
    int group_index(std::string_view name) const;

    // re.search / re.match / re.fullmatch over text[pos:endpos].
    std::optional<Match> search(u32view text, size_t pos = 0) const;
    std::optional<Match> match(u32view text, size_t pos = 0) const;
    std::optional<Match> fullmatch(u32view text, size_t pos = 0) const;
    // re.search(...) is not None, without building the match.
    bool found_in(u32view text) const { return found_in(text, Checked::no); }
    // search and found_in of a text the caller has checked (or not).
    std::optional<Match> search(u32view text, size_t pos, Checked checked) const;
    bool found_in(u32view text, Checked checked) const;

    // re.finditer: successive non-overlapping matches, with Python's rule for
    // empty matches. The callback returns false to stop.
    void for_each(u32view text, const std::function<bool(const Match&)>& fn) const {
        for_each(text, fn, Checked::no);
    }
    void for_each(u32view text, const std::function<bool(const Match&)>& fn, Checked checked) const;
    std::vector<Match> find_all(u32view text) const;
    // re.sub with a replacement computed from each match (count 0 = all).
    u32 sub(u32view text, const std::function<u32(const Match&)>& repl, size_t count = 0) const;
    // re.sub with a fixed replacement text (taken literally, no templates).
    u32 sub_literal(u32view text, u32view repl, size_t count = 0) const;
    // re.split (groups, when the pattern has any, are kept as Python does:
    // an unmatched group becomes an absent entry).
    std::vector<std::optional<u32>> split(u32view text, size_t maxsplit = 0) const;

    // The same pattern as a Python re.Pattern: re.compile(source, flags).
    py::object py_pattern() const;

private:
    // pcre2_match over subject from pos into the scratch's match data: the
    // number of pairs set, 0 for no match; other failures throw.
    int execute(u32view subject, size_t pos, unsigned options, bool full, detail::MatchScratch& scratch) const;
    std::optional<Match> run(u32view text, size_t pos, unsigned options, bool full) const;
    // subject: text itself, or its copy with lone surrogates replaced;
    // scratch: the match data of this search (or of a scan of several).
    std::optional<Match> run_on(u32view text, u32view subject, size_t pos, unsigned options, bool full,
                                detail::MatchScratch& scratch) const;

    std::string source_;
    int flags_;
    pcre2_real_code_32* code_ = nullptr;
    bool jit_ = false;  // JIT-compiled: matches go to the JIT code directly
    // The same pattern compiled anchored and JIT-compiled, when it has a
    // start set: a search tries it at the first few possible starts, each
    // attempt ending at once where the text cannot go on, before handing
    // the rest of the text to the unanchored code; a match at one position
    // runs it too, as the JIT code takes no anchoring option of a match.
    pcre2_real_code_32* anchored_ = nullptr;
    // A pattern that is only literal words between bars (no flags, none
    // empty) is searched for word by word, without PCRE2.
    std::vector<u32> literals_;
    // The leftmost match of the words from pos: (start, end), or none.
    std::optional<std::pair<size_t, size_t>> literal_search(u32view text, size_t pos) const;
    // What a match can start with, when the pattern tells: a search skips
    // to the first such character.
    std::unique_ptr<const detail::StartChars> start_;
    int group_count_ = 0;
    std::vector<std::pair<std::string, int>> names_;
};

// re.escape(text)
u32 re_escape(u32view text);
// Python source -> PCRE2 source (exposed for the differential tests).
std::string translate_python_pattern(std::string_view source, int flags);

}  // namespace harbex::rt
