#include "rt/regex.hpp"
#include "rt/regex_start.hpp"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace harbex::rt {

namespace {

// Python's \s for str patterns is str.isspace(); PCRE2's UCP \s lacks the
// information separators U+001C..U+001F, so \s is spelled out.
constexpr const char* kPySpaceMembers =
    "\\t\\n\\x{b}\\x{c}\\r\\x{1c}-\\x{1f}\\x{20}\\x{85}\\x{a0}\\x{1680}"
    "\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";

// Python's \S as members of a class, where no complement can be written:
// every general category but Z and Cc, and the controls that are no white
// space. PCRE2's own [\S] would take U+001C..U+001F and miss U+180E.
constexpr const char* kPyNonSpaceMembers =
    "\\p{L}\\p{M}\\p{N}\\p{P}\\p{S}\\p{Cf}\\p{Cn}\\p{Co}\\p{Cs}"
    "\\x{0}-\\x{8}\\x{e}-\\x{1b}\\x{7f}-\\x{84}\\x{86}-\\x{9f}";

// What PCRE2_EXTENDED skips as white space beyond Python's " \t\n\r\v\f";
// under re.VERBOSE these stay literals.
bool is_pcre_only_pattern_space(char32_t c) {
    return c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029;
}

std::string hex_escape(long cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\x{%lx}", cp);
    return buf;
}

// \N{NAME} as re reads it: unicodedata.lookup, one code point.
long named_code_point(std::string_view name, std::string_view source) {
    py::gil_scoped_acquire gil;
    try {
        py::str ch = py::module_::import("unicodedata").attr("lookup")(from_utf8(name));
        if (PyUnicode_GET_LENGTH(ch.ptr()) == 1) return static_cast<long>(PyUnicode_READ_CHAR(ch.ptr(), 0));
    } catch (py::error_already_set&) {
    }
    throw std::runtime_error("bad pattern " + std::string(source) + ": undefined character name '" +
                             std::string(name) + "'");
}

size_t utf8_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    return 4;
}

bool is_hex(char c) { return hex_digit_value(static_cast<unsigned char>(c)) >= 0; }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Under IGNORECASE, Python's re treats i, I, U+0130 and U+0131 as one
// letter (it compares simple lower cases and adds the dotless i); PCRE2's
// case folding pairs only i and I. A class or literal that holds any of the
// four therefore gets the two Turkish letters spelled out.
constexpr const char* kTurkishI = "\\x{130}\\x{131}";

bool is_dotted_i_family(char32_t c) { return c == U'i' || c == U'I' || c == 0x130 || c == 0x131; }

char32_t decode_utf8_at(std::string_view s, size_t i, size_t len) {
    char32_t cp = static_cast<unsigned char>(s[i]);
    if (len == 2) cp &= 0x1f;
    else if (len == 3) cp &= 0x0f;
    else if (len == 4) cp &= 0x07;
    for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    return cp;
}

// The code point written by a Python escape (\xhh, \uXXXX, \UXXXXXXXX,
// octal, or an escaped punctuation character), or -1 for a class escape
// such as \d or a back reference.
long escaped_code_point(std::string_view s, size_t i, size_t& consumed) {
    char n = s[i + 1];
    size_t digits = n == 'x' ? 2 : n == 'u' ? 4 : n == 'U' ? 8 : 0;
    if (digits && i + 2 + digits <= s.size()) {
        long cp = 0;
        for (size_t k = 0; k < digits; ++k) {
            int d = hex_digit_value(static_cast<unsigned char>(s[i + 2 + k]));
            if (d < 0) { consumed = 2; return -1; }
            cp = cp * 16 + d;
        }
        consumed = 2 + digits;
        return cp;
    }
    auto is_oct = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
    if (n == '0' || (n >= '1' && n <= '3' && is_oct(i + 2) && is_oct(i + 3))) {
        // Octal as re reads it: \0 with up to two more digits, or three digits.
        size_t k = i + 1, last = i + 3;
        long cp = 0;
        while (k <= last && is_oct(k)) cp = cp * 8 + (s[k++] - '0');
        consumed = k - i;
        return cp;
    }
    size_t len = utf8_len(static_cast<unsigned char>(n));
    consumed = 1 + len;
    if (len == 1 && !((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || is_ascii_digit(n))) return n;
    return -1;
}

// The words of a source that is only literal words between bars, as re
// reads them without flags; empty when it is anything else (or a word is
// empty, or holds U+FFFD, which lone surrogates are matched as).
std::vector<u32> literal_words(std::string_view source) {
    std::vector<u32> words(1);
    for (char32_t c : u8to32(source)) {
        if (c == U'|') {
            words.emplace_back();
            continue;
        }
        if (u32view(U".^$*+?{}[]\\()").find(c) != u32view::npos || c == 0xFFFD) return {};
        words.back().push_back(c);
    }
    for (const u32& w : words)
        if (w.empty()) return {};
    return words;
}

// re's global inline flags, which stand at the start of a source: "(?i)",
// "(?ms)", ... They count as the flags argument does, so the translations
// that hang on a flag apply to them too. `end` is set just after them. (?u)
// changes nothing for text; (?a) and (?L) are left to fail compiling.
int leading_flags(std::string_view src, size_t& end) {
    int flags = 0;
    end = 0;
    while (src.substr(end, 2) == "(?") {
        size_t k = end + 2;
        int found = 0;
        for (; k < src.size(); ++k) {
            char c = src[k];
            if (c == 'i') found |= RE_IGNORECASE;
            else if (c == 'm') found |= RE_MULTILINE;
            else if (c == 's') found |= RE_DOTALL;
            else if (c == 'x') found |= RE_VERBOSE;
            else if (c != 'u') break;
        }
        if (k == end + 2 || k >= src.size() || src[k] != ')') break;
        flags |= found;
        end = k + 1;
    }
    return flags;
}

}  // namespace

std::string translate_python_pattern(std::string_view src, int flags) {
    size_t flags_end = 0;
    flags |= leading_flags(src, flags_end);
    src.remove_prefix(flags_end);
    const bool fold_i = (flags & RE_IGNORECASE) != 0;
    const bool verbose = (flags & RE_VERBOSE) != 0;
    std::string out;
    out.reserve(src.size() + 32);
    bool in_class = false;
    size_t class_start = 0;  // index in src just after '[' or '[^'
    // What the open class holds, for the IGNORECASE spelling of the i family.
    bool class_has_i = false;
    long range_from = -1;     // last single member, a possible range start
    bool range_open = false;  // a '-' followed that member
    auto class_member = [&](long cp) {
        if (cp < 0) { range_from = -1; range_open = false; return; }
        if (range_open) {
            for (char32_t f : {U'I', U'i', char32_t(0x130), char32_t(0x131)})
                if (range_from <= static_cast<long>(f) && static_cast<long>(f) <= cp) class_has_i = true;
            range_from = -1;
            range_open = false;
            return;
        }
        if (is_dotted_i_family(static_cast<char32_t>(cp))) class_has_i = true;
        range_from = cp;
    };
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        if (c == '\\' && i + 1 < src.size()) {
            char n = src[i + 1];
            if (n == 'N' && i + 2 < src.size() && src[i + 2] == '{') {
                size_t close = src.find('}', i + 3);
                if (close != std::string_view::npos) {
                    long cp = named_code_point(src.substr(i + 3, close - i - 3), src);
                    i = close + 1;
                    if (fold_i && in_class) class_member(cp);
                    if (fold_i && !in_class && is_dotted_i_family(static_cast<char32_t>(cp))) {
                        out += "[iI";
                        out += kTurkishI;
                        out += "]";
                    } else {
                        out += hex_escape(cp);
                    }
                    continue;
                }
            }
            if (fold_i) {
                size_t consumed = 0;
                long cp = escaped_code_point(src, i, consumed);
                if (in_class) {
                    class_member(cp);
                } else if (cp >= 0 && is_dotted_i_family(static_cast<char32_t>(cp))) {
                    out += "[iI";
                    out += kTurkishI;
                    out += "]";
                    i += consumed;
                    continue;
                }
            }
            if ((n == 'u' && i + 6 <= src.size()) || (n == 'U' && i + 10 <= src.size())) {
                size_t digits = n == 'u' ? 4 : 8;
                bool ok = true;
                for (size_t k = 0; k < digits; ++k) ok = ok && is_hex(src[i + 2 + k]);
                if (ok) {
                    out += "\\x{";
                    out.append(src.substr(i + 2, digits));
                    out += "}";
                    i += 2 + digits;
                    continue;
                }
            }
            if (n == 's') {
                if (in_class) out += kPySpaceMembers;
                else { out += "["; out += kPySpaceMembers; out += "]"; }
                i += 2;
                continue;
            }
            if (n == 'S') {
                if (in_class) out += kPyNonSpaceMembers;
                else { out += "[^"; out += kPySpaceMembers; out += "]"; }
                i += 2;
                continue;
            }
            if (n == 'v') {
                // re's \v is the one character U+000B, PCRE2's all vertical space.
                out += "\\x{b}";
                i += 2;
                continue;
            }
            if (n == 'B' && !in_class) {
                // re (before 3.14) finds no \B in an empty text.
                out += "(?:\\B(?!\\A\\z))";
                i += 2;
                continue;
            }
            if (n == 'Z' && !in_class) {
                out += "\\z";
                i += 2;
                continue;
            }
            size_t len = utf8_len(static_cast<unsigned char>(n));
            out.append(src.substr(i, 1 + len));
            i += 1 + len;
            continue;
        }
        if (in_class) {
            if (c == ']' && i != class_start) {
                in_class = false;
                if (fold_i && class_has_i) {
                    // Before a closing literal '-', so that it stays literal.
                    bool trailing_dash = src[i - 1] == '-' && i >= 2 && src[i - 2] != '\\' && i - 1 != class_start;
                    out.insert(trailing_dash ? out.size() - 1 : out.size(), std::string("iI") + kTurkishI);
                }
                out.push_back(c);
                ++i;
                continue;
            }
            size_t len = utf8_len(static_cast<unsigned char>(c));
            if (fold_i) {
                if (c == '-' && range_from >= 0 && !range_open && i + 1 < src.size() && src[i + 1] != ']')
                    range_open = true;
                else
                    class_member(static_cast<long>(decode_utf8_at(src, i, len)));
            }
            // re reads '[' in a class as a literal; PCRE2 would open a POSIX
            // class such as [:alpha:].
            if (c == '[') out += "\\[";
            else out.append(src.substr(i, len));
            i += len;
            continue;
        }
        if (c == '(' && src.substr(i, 3) == "(?#") {
            // A comment, up to the first ')' that no backslash escapes (re
            // reads escapes in it, PCRE2 would end it at any ')'): left out.
            // Nothing else in it counts, not even a '['.
            size_t k = i + 3;
            while (k < src.size() && src[k] != ')')
                k += src[k] == '\\' && k + 1 < src.size() ? 1 + utf8_len(static_cast<unsigned char>(src[k + 1]))
                                                           : utf8_len(static_cast<unsigned char>(src[k]));
            if (k < src.size()) {
                i = k + 1;
                continue;
            }
        }
        if (verbose && c == '#') {
            size_t close = src.find('\n', i);
            if (close == std::string_view::npos) close = src.size();
            out.append(src.substr(i, close - i));
            i = close;
            continue;
        }
        if (c == '[') {
            in_class = true;
            class_has_i = false;
            range_from = -1;
            range_open = false;
            out.push_back(c);
            ++i;
            if (i < src.size() && src[i] == '^') { out.push_back('^'); ++i; }
            class_start = i;
            continue;
        }
        if (c == '(' && src.substr(i, 4) == "(?P<") {
            // The group's name is copied as it stands: its letters are no
            // literals to fold.
            size_t close = src.find('>', i);
            out += "(?<";
            if (close != std::string_view::npos) {
                out.append(src.substr(i + 4, close - i - 3));
                i = close + 1;
            } else {
                i += 4;
            }
            continue;
        }
        if (fold_i && c == '(' && i + 2 < src.size() && src[i + 1] == '?') {
            // Inline flags "(?i)" and "(?-i:" are copied as they stand.
            size_t k = i + 2;
            while (k < src.size() && ((src[k] >= 'a' && src[k] <= 'z') || (src[k] >= 'A' && src[k] <= 'Z') || src[k] == '-')) ++k;
            if (k > i + 2 && k < src.size() && (src[k] == ')' || src[k] == ':')) {
                out.append(src.substr(i, k - i + 1));
                i = k + 1;
                continue;
            }
        }
        if (c == '(' && src.substr(i, 4) == "(?P=") {
            size_t close = src.find(')', i);
            if (close != std::string_view::npos) {
                out += "\\k<";
                out.append(src.substr(i + 4, close - i - 4));
                out += ">";
                i = close + 1;
                continue;
            }
        }
        if (c == '{' && i + 1 < src.size() && src[i + 1] == ',') {
            size_t k = i + 2;
            while (k < src.size() && is_ascii_digit(src[k])) ++k;
            // re reads {,n} and {,} as {0,n} and {0,}; PCRE2 10.42 as literals.
            if (k < src.size() && src[k] == '}') {
                out += "{0,";
                out.append(src.substr(i + 2, k - i - 2));
                out += "}";
                i = k + 1;
                continue;
            }
        }
        size_t len = utf8_len(static_cast<unsigned char>(c));
        if (verbose && is_pcre_only_pattern_space(decode_utf8_at(src, i, len))) {
            out += hex_escape(static_cast<long>(decode_utf8_at(src, i, len)));
            i += len;
            continue;
        }
        if (fold_i && is_dotted_i_family(decode_utf8_at(src, i, len))) {
            out += "[iI";
            out += kTurkishI;
            out += "]";
            i += len;
            continue;
        }
        out.append(src.substr(i, len));
        i += len;
    }
    return out;
}

namespace {

struct ThreadMatchData {
    pcre2_match_data* md = nullptr;
    ThreadMatchData() { md = pcre2_match_data_create(64, nullptr); }
    ~ThreadMatchData() { pcre2_match_data_free(md); }
};

constexpr uint32_t kMatchDataPairs = 64;

bool needs_sanitising(u32view text) {
    // Without branches and with shifts and equality only, so that the
    // compiler tests several at a time: a surrogate is 0xD800..0xDFFF (its
    // bits above the eleventh are 0x1B), and nothing may lie above 0x10FFFF.
    uint32_t bad = 0;
    const char32_t* p = text.data();
    for (size_t i = 0, n = text.size(); i < n; ++i) {
        const uint32_t c = p[i];
        bad |= static_cast<uint32_t>((c >> 11) == 0x1Bu) | static_cast<uint32_t>((c >> 16) > 0x10u);
    }
    return bad != 0;
}

// PCRE2 knows of no first character of a match, nor a set of them that it
// can skip to (its set holds code units below 255; one bit stands for every
// other), and the pattern is not anchored: its search tries a match at every
// position of a Chinese text. Then the anchored copy is worth having;
// otherwise PCRE2's own skipping is as quick, and a start whose attempt
// fails would only be tried twice.
bool tries_every_start(const pcre2_code* code) {
    uint32_t all_options = 0, first_type = 0;
    const uint8_t* bitmap = nullptr;
    pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &all_options);
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &first_type);
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &bitmap);
    if ((all_options & PCRE2_ANCHORED) || first_type != 0) return false;
    return bitmap == nullptr || (bitmap[31] & 0x80) != 0;
}

}  // namespace

Regex::Regex(std::string_view source, int flags) : source_(source), flags_(flags) {
    std::string translated = translate_python_pattern(source, flags);
    u32 pattern = u8to32(translated);
    size_t flags_end = 0;
    flags |= leading_flags(source, flags_end);
    uint32_t options = PCRE2_UTF | PCRE2_UCP;
    if (flags & RE_IGNORECASE) options |= PCRE2_CASELESS;
    // re's multi-line ^ also matches after a final line break.
    if (flags & RE_MULTILINE) options |= PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX;
    if (flags & RE_DOTALL) options |= PCRE2_DOTALL;
    if (flags & RE_VERBOSE) options |= PCRE2_EXTENDED;
    pcre2_compile_context* cctx = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cctx, PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE err_offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &err,
                          &err_offset, cctx);
    pcre2_compile_context_free(cctx);
    if (!code_) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(err, buf, 256);
        u32 msg(reinterpret_cast<const char32_t*>(buf));
        throw std::runtime_error("bad pattern " + std::string(source) + ": " + u32to8(msg) + " at " +
                                 std::to_string(err_offset));
    }
    jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    // A few literal words are found faster one by one than by the compiled
    // search; more of them, one pass of the compiled search is cheaper.
    constexpr size_t kLiteralWordsMax = 3;
    if (flags == 0 && flags_end == 0) {
        literals_ = literal_words(source);
        if (literals_.size() > kLiteralWordsMax) literals_.clear();
    }
    start_ = detail::start_chars_of(source.substr(flags_end), flags);
    if (start_ && jit_ && tries_every_start(code_)) {
        pcre2_compile_context* actx = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(actx, PCRE2_NEWLINE_LF);
        anchored_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  options | PCRE2_ANCHORED, &err, &err_offset, actx);
        pcre2_compile_context_free(actx);
        if (anchored_ && pcre2_jit_compile(anchored_, PCRE2_JIT_COMPLETE) != 0) {
            pcre2_code_free(anchored_);
            anchored_ = nullptr;
        }
    }
    uint32_t count = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &count);
    group_count_ = static_cast<int>(count);
    uint32_t name_count = 0, entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code_, PCRE2_INFO_NAMECOUNT, &name_count);
    pcre2_pattern_info(code_, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code_, PCRE2_INFO_NAMETABLE, &table);
    for (uint32_t k = 0; k < name_count; ++k) {
        PCRE2_SPTR entry = table + k * entry_size;
        int number = static_cast<int>(entry[0]);
        u32 name(reinterpret_cast<const char32_t*>(entry + 1));
        names_.emplace_back(u32to8(name), number);
    }
}

Regex::~Regex() {
    pcre2_code_free(code_);
    pcre2_code_free(anchored_);
}

int Regex::group_index(std::string_view name) const {
    for (const auto& [n, idx] : names_)
        if (n == name) return idx;
    throw std::out_of_range("no group named " + std::string(name) + " in " + source_);
}

int Match::index(std::string_view name) const { return re_->group_index(name); }

py::object Match::py_group(int g) const {
    if (!matched(g)) return py::none();
    return from_u32(group(g));
}

namespace {

// PCRE2 in UTF mode must not see lone surrogates, which a Python str may
// hold, nor points above the last: matching reads them as U+FFFD.
char32_t as_matched(char32_t c) { return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0xFFFD : c; }

// The text to match on: the text itself, or a copy in `buffer` of the same
// length (so offsets stay) with every point as matching reads it.
u32view matchable(u32view text, u32& buffer, Checked checked = Checked::no) {
    if (checked == Checked::scalars || !needs_sanitising(text)) return text;
    buffer.assign(text);
    for (char32_t& c : buffer) c = as_matched(c);
    return buffer;
}

}  // namespace

// The match data of one search, or of a scan of several matches: the
// thread's own, or one made for a pattern of more groups than that holds,
// freed with the scratch.
struct detail::MatchScratch {
    pcre2_match_data* md = nullptr;
    pcre2_match_data* own = nullptr;
    MatchScratch() = default;
    MatchScratch(const MatchScratch&) = delete;
    MatchScratch& operator=(const MatchScratch&) = delete;
    ~MatchScratch() {
        if (own) pcre2_match_data_free(own);
    }
};

std::optional<Match> Regex::run(u32view text, size_t pos, unsigned options, bool full) const {
    // An anchored try at a character that starts no match fails before the
    // text is checked: a reader trying a pattern at every position of a
    // question pays neither the check of the whole text nor a match each.
    if (start_ && (full || (options & PCRE2_ANCHORED))) {
        const size_t at = std::min(pos, text.size());
        if (at == text.size()) return std::nullopt;
        if (!start_->may_start(as_matched(text[at]))) return std::nullopt;
    }
    u32 buffer;
    detail::MatchScratch scratch;
    return run_on(text, matchable(text, buffer), pos, options, full, scratch);
}

Match::Match(const Regex* re, u32view subject, int groups)
    : re_(re), subject_(subject), groups_plus_one_(groups + 1) {
    if (groups_plus_one_ > kInlineGroups) heap_.assign(2 * static_cast<size_t>(groups_plus_one_), -1);
    else std::fill(inline_, inline_ + 2 * groups_plus_one_, -1);
}

int Regex::execute(u32view subject, size_t pos, unsigned options, bool full, detail::MatchScratch& scratch) const {
    uint32_t opts = options | PCRE2_NO_UTF_CHECK;
    if (full) opts |= PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    // A match at pos begins with a character of the start set, as a search
    // relies on below: a reader that tries a pattern at every position of a
    // question is answered there without entering PCRE2.
    if (start_ && (opts & PCRE2_ANCHORED) && (pos >= subject.size() || !start_->may_start(subject[pos]))) return 0;
    // The JIT code is called directly for the options it serves (anchoring
    // is not among them: pcre2_jit_match would ignore it), as pcre2_match
    // would call it after its checks, which valid text and these calls
    // always pass; otherwise, and when it refuses, through pcre2_match.
    constexpr uint32_t kJitOptions = PCRE2_NO_UTF_CHECK | PCRE2_NOTBOL | PCRE2_NOTEOL | PCRE2_NOTEMPTY |
                                     PCRE2_NOTEMPTY_ATSTART | PCRE2_PARTIAL_SOFT | PCRE2_PARTIAL_HARD;
    if (start_ && !(opts & PCRE2_ANCHORED)) {
        // No match can start before a character of the start set (and none
        // is empty), so the search begins at the first one; a text without
        // one is answered before any match data is fetched.
        pos = start_->find(subject.data(), pos, subject.size());
        if (pos == subject.size()) return 0;
    }
    if (!scratch.md) {
        // The thread's match data, fetched once per scratch: a scan of many
        // matches reuses it (each match is read out before the next).
        thread_local ThreadMatchData tmd;
        scratch.md = tmd.md;
        if (static_cast<uint32_t>(group_count_ + 1) > kMatchDataPairs)
            scratch.md = scratch.own = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    // A match at pos alone: the anchored copy's JIT code serves it, as the
    // interpreter would otherwise (the JIT code takes no anchoring option).
    if (anchored_ && (opts & PCRE2_ANCHORED) && !(opts & PCRE2_ENDANCHORED) &&
        (opts & ~(kJitOptions | PCRE2_ANCHORED)) == 0) {
        const int rc = pcre2_jit_match(anchored_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), pos,
                                       opts & ~PCRE2_ANCHORED, scratch.md, nullptr);
        if (rc > 0) return rc;
        if (rc == PCRE2_ERROR_NOMATCH) return 0;
        // Anything else is left to the interpreter below.
    }
    if (anchored_ && !(opts & PCRE2_ANCHORED) && (opts & ~kJitOptions) == 0) {
        // A search tries each start in turn, as these attempts do; past the
        // first few possible starts, the unanchored code goes on from the
        // next one (a text with many is scanned faster there).
        constexpr int kAnchoredTries = 4;
        for (int tries = 0;; ++tries) {
            const int rc = pcre2_jit_match(anchored_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                                           pos, opts, scratch.md, nullptr);
            if (rc > 0) return rc;
            // Anything but a failure to match here leaves it to the
            // unanchored search from this start.
            if (rc != PCRE2_ERROR_NOMATCH || tries + 1 == kAnchoredTries) break;
            pos = start_->find(subject.data(), pos + 1, subject.size());
            if (pos == subject.size()) return 0;
        }
    }
    int rc = PCRE2_ERROR_JIT_BADOPTION;
    if (jit_ && (opts & ~kJitOptions) == 0)
        rc = pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), pos, opts,
                             scratch.md, nullptr);
    if (rc == PCRE2_ERROR_JIT_BADOPTION)
        rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), pos, opts, scratch.md,
                         nullptr);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), pos,
                         opts | PCRE2_NO_JIT, scratch.md, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return 0;
    if (rc < 0) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(rc, buf, 256);
        throw std::runtime_error("regex match failed: " + u32to8(u32(reinterpret_cast<const char32_t*>(buf))));
    }
    return rc;
}

std::optional<std::pair<size_t, size_t>> Regex::literal_search(u32view text, size_t pos) const {
    // At the leftmost start any word occurs at, the first word listed that
    // occurs there, as re's alternation takes it.
    size_t best = u32view::npos, length = 0;
    for (const u32& w : literals_) {
        const size_t at = text.find(w, pos);
        if (at < best) {
            best = at;
            length = w.size();
        }
    }
    if (best == u32view::npos) return std::nullopt;
    return std::pair(best, best + length);
}

std::optional<Match> Regex::run_on(u32view text, u32view subject, size_t pos, unsigned options, bool full,
                                   detail::MatchScratch& scratch) const {
    // re clamps a start beyond the text to its end.
    if (pos > text.size()) pos = text.size();
    if (!literals_.empty() && !full && !(options & PCRE2_ANCHORED)) {
        // No word is empty, so an empty match never needs refusing.
        auto span = literal_search(text, pos);
        if (!span) return std::nullopt;
        std::optional<Match> m(std::in_place, this, text, 0);
        m->spans()[0] = static_cast<std::ptrdiff_t>(span->first);
        m->spans()[1] = static_cast<std::ptrdiff_t>(span->second);
        return m;
    }
    const int rc = execute(subject, pos, options, full, scratch);
    if (rc == 0) return std::nullopt;
    std::optional<Match> m(std::in_place, this, text, group_count_);
    std::ptrdiff_t* spans = m->spans();
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(scratch.md);
    for (int g = 0; g <= group_count_ && g < rc; ++g) {
        if (ov[2 * g] != PCRE2_UNSET) {
            spans[2 * g] = static_cast<std::ptrdiff_t>(ov[2 * g]);
            spans[2 * g + 1] = static_cast<std::ptrdiff_t>(ov[2 * g + 1]);
        }
    }
    return m;
}

bool scalars_only(u32view text) { return !needs_sanitising(text); }

bool Regex::found_in(u32view text, Checked checked) const {
    if (!literals_.empty()) {
        for (const u32& w : literals_)
            if (text.find(w) != u32view::npos) return true;
        return false;
    }
    u32 buffer;
    detail::MatchScratch scratch;
    return execute(matchable(text, buffer, checked), 0, 0, false, scratch) > 0;
}

std::optional<Match> Regex::search(u32view text, size_t pos) const { return run(text, pos, 0, false); }

std::optional<Match> Regex::search(u32view text, size_t pos, Checked checked) const {
    u32 buffer;
    detail::MatchScratch scratch;
    return run_on(text, matchable(text, buffer, checked), pos, 0, false, scratch);
}

std::optional<Match> Regex::match(u32view text, size_t pos) const { return run(text, pos, PCRE2_ANCHORED, false); }
std::optional<Match> Regex::fullmatch(u32view text, size_t pos) const { return run(text, pos, 0, true); }

void Regex::for_each(u32view text, const std::function<bool(const Match&)>& fn, Checked checked) const {
    u32 buffer;
    u32view subject = matchable(text, buffer, checked);
    detail::MatchScratch scratch;
    size_t pos = 0;
    bool must_advance = false;
    while (pos <= text.size()) {
        auto m = run_on(text, subject, pos, must_advance ? PCRE2_NOTEMPTY_ATSTART : 0, false, scratch);
        if (!m) break;
        size_t s = m->start(), e = m->end();
        if (!fn(*m)) break;
        must_advance = (s == e);
        pos = e;
    }
}

std::vector<Match> Regex::find_all(u32view text) const {
    std::vector<Match> out;
    for_each(text, [&](const Match& m) {
        out.push_back(m);
        return true;
    });
    return out;
}

u32 Regex::sub(u32view text, const std::function<u32(const Match&)>& repl, size_t count) const {
    u32 out;
    size_t last = 0, n = 0;
    for_each(text, [&](const Match& m) {
        out.append(text.substr(last, m.start() - last));
        out.append(repl(m));
        last = m.end();
        return count == 0 || ++n < count;
    });
    out.append(text.substr(last));
    return out;
}

u32 Regex::sub_literal(u32view text, u32view repl, size_t count) const {
    return sub(text, [&](const Match&) { return u32(repl); }, count);
}

std::vector<std::optional<u32>> Regex::split(u32view text, size_t maxsplit) const {
    std::vector<std::optional<u32>> out;
    size_t last = 0, n = 0;
    for_each(text, [&](const Match& m) {
        out.emplace_back(u32(text.substr(last, m.start() - last)));
        for (int g = 1; g <= m.group_count(); ++g) {
            if (m.matched(g)) out.emplace_back(u32(m.group(g)));
            else out.emplace_back(std::nullopt);
        }
        last = m.end();
        return maxsplit == 0 || ++n < maxsplit;
    });
    out.emplace_back(u32(text.substr(last)));
    return out;
}

py::object Regex::py_pattern() const {
    return py::module_::import("re").attr("compile")(from_utf8(source_), flags_);
}

u32 re_escape(u32view text) {
    static const u32 special = U"()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
    u32 out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (special.find(c) != u32::npos) out.push_back(U'\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace harbex::rt
