#include "rt/scrub.hpp"

#include "rt/py.hpp"
#include "rt/regex.hpp"

#include <array>

namespace harbex::rt {

namespace {

constexpr std::u32string_view kHidden = U"***";

// Each rule keeps its named prefix and replaces the rest of the match.
struct Rule {
    const char* source;
    const char* kept;  // group kept in front of the hidden value
};

// Order matters: addresses first (their query strings may hold any of the
// later names), then whole header values, then the single values.
// The user information runs to the last "@" of the authority, as URL
// parsers read it: a password may hold an "@" of its own.
constexpr std::array<Rule, 7> kRules{{
    {R"re((?P<keep>[A-Za-z][A-Za-z0-9+.\-]*://)[^\s/?#'"<>]+(?=@))re", "keep"},
    {R"re((?P<keep>[A-Za-z][A-Za-z0-9+.\-]*://[^\s?#'"<>]*\?)[^\s#'"<>]+)re", "keep"},
    {R"re((?P<keep>[A-Za-z][A-Za-z0-9+.\-]*://[^\s#'"<>]*#)[^\s'"<>]+)re", "keep"},
    {R"re((?<![A-Za-z0-9\-])(?P<keep>(?:proxy-)?authorization|set-cookie|cookie|x-mcp-api-key|x-api-key|api-key))re"
     R"re((?P<sep>["']?[ \t]*[:=][ \t]*)(?:"[^"\r\n]*"|'[^'\r\n]*'|[^\r\n]+))re",
     "keep"},
    {R"re((?<![A-Za-z0-9])(?P<keep>(?:bearer|basic)[ \t]+)[A-Za-z0-9\-._~+/]+=*)re", "keep"},
    {R"re((?<![A-Za-z0-9_\-])eyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)re", nullptr},
    {R"re((?<![A-Za-z0-9])(?P<keep>[A-Za-z_\-]*(?:api[_\-]?key|token|session|sid|password|passwd|pwd|secret|jwt|credential|share[_\-]?code)[A-Za-z0-9_\-]*))re"
     R"re((?P<sep>["']?[ \t]*[:=][ \t]*["']?)[^\s"'&,;}<>]+)re",
     "keep"},
}};

struct Compiled {
    const Regex* re;
    const Rule* rule;
    bool has_sep;
};

const std::array<Compiled, kRules.size()>& rules() {
    // Compiled on first use; Regex objects are immutable and safe to share.
    static const std::array<Compiled, kRules.size()> compiled = [] {
        std::array<Compiled, kRules.size()> out{};
        for (size_t i = 0; i < kRules.size(); ++i)
            out[i] = {new Regex(kRules[i].source, RE_IGNORECASE), &kRules[i],
                      std::string_view(kRules[i].source).find("(?P<sep>") != std::string_view::npos};
        return out;
    }();
    return compiled;
}

bool may_hold_secret(u32view text) {
    // Every rule needs one of these characters: skip the scans for plain text.
    for (char32_t c : text)
        if (c == U'@' || c == U'?' || c == U':' || c == U'=' || c == U' ' || c == U'\t' || c == U'.') return true;
    return false;
}

}  // namespace

u32 scrub(u32view text) {
    if (!may_hold_secret(text)) return u32(text);
    u32 out(text);
    for (const Compiled& c : rules()) {
        const Rule& rule = *c.rule;
        out = c.re->sub(out, [&](const Match& m) {
            u32 r;
            if (rule.kept) {
                r.append(m.group(rule.kept));
                if (c.has_sep && m.matched("sep")) r.append(m.group("sep"));
            }
            r.append(kHidden);
            return r;
        });
    }
    return out;
}

std::string scrub_utf8(std::string_view text) { return u32to8(scrub(u8to32(text))); }

py::str scrub(py::handle value) {
    py::str text = is_str(value) ? py::reinterpret_borrow<py::str>(value) : py::str(value);
    return from_u32(scrub(to_u32(text)));
}

u32view cut(u32view text, size_t max_chars) { return text.substr(0, std::min(text.size(), max_chars)); }

py::str error_summary(py::handle error, size_t max_chars) {
    // The message alone is scrubbed: a class name such as TokenFetchError
    // would otherwise read as a parameter name and hide the message.
    u32 text = to_u32(py::str(py::type::handle_of(error).attr("__name__")));
    text.append(U": ");
    text.append(scrub(to_u32(py::str(error))));
    return from_u32(cut(text, max_chars));
}

}  // namespace harbex::rt
