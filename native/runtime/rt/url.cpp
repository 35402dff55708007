/*
 * Cuts a URL into scheme, netloc, path, query and fragment, and cuts a netloc into host and port.
 * split_url peels parts off a shrinking view, so each step sees just what the steps before it left
 * over. It copies the netloc as written; bracket and port errors come from parse_authority, which
 * takes such a netloc when the host or port is needed.
 */
#include "rt/url.hpp"

#include <pybind11/pybind11.h>

namespace harbex::rt {

namespace {

bool is_scheme_char(char32_t c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.'; }

u32 ascii_lower(u32view s) {
    u32 out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    return out;
}

}  // namespace

UrlSplit split_url(u32view url) {
    UrlSplit out;
    u32view rest = url;
    size_t colon = rest.find(U':');
    if (colon != u32view::npos && colon > 0 && is_ascii_letter(rest[0])) {
        bool scheme_ok = true;
        // The first colon may belong to a path: in "a/b:c" the "/" fails this test, so no scheme
        // is taken and the whole text goes on to the next steps.
        for (size_t i = 0; i < colon; ++i) scheme_ok = scheme_ok && is_scheme_char(rest[i]);
        if (scheme_ok) {
            out.scheme = ascii_lower(rest.substr(0, colon));
            rest = rest.substr(colon + 1);
        }
    }
    if (rest.substr(0, 2) == U"//") {
        out.has_netloc = true;
        size_t end = rest.find_first_of(U"/?#", 2);
        out.netloc = u32(rest.substr(2, end == u32view::npos ? u32view::npos : end - 2));
        rest = end == u32view::npos ? u32view() : rest.substr(end);
    }
    // The fragment goes first, so that a "?" behind the "#" stays in it: "/a#b?c" gives fragment
    // "b?c" and an empty query.
    size_t hash = rest.find(U'#');
    if (hash != u32view::npos) {
        out.fragment = u32(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    size_t q = rest.find(U'?');
    if (q != u32view::npos) {
        out.query = u32(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    out.path = u32(rest);
    return out;
}

Authority parse_authority(u32view netloc) {
    bool open = netloc.find(U'[') != u32view::npos;
    bool close = netloc.find(U']') != u32view::npos;
    if (open != close) throw py::value_error("Invalid IPv6 URL: unbalanced brackets");
    Authority out;
    size_t at = netloc.rfind(U'@');
    out.has_userinfo = at != u32view::npos;
    u32view hostinfo = out.has_userinfo ? netloc.substr(at + 1) : netloc;
    u32view host, port;
    size_t bracket = hostinfo.find(U'[');
    if (bracket != u32view::npos) {
        u32view bracketed = hostinfo.substr(bracket + 1);
        size_t end = bracketed.find(U']');
        host = bracketed.substr(0, end);
        u32view after = end == u32view::npos ? u32view() : bracketed.substr(end + 1);
        size_t c = after.find(U':');
        port = c == u32view::npos ? u32view() : after.substr(c + 1);
    } else {
        size_t c = hostinfo.find(U':');
        host = hostinfo.substr(0, c);
        port = c == u32view::npos ? u32view() : hostinfo.substr(c + 1);
    }
    out.host = to_u32(lower(from_u32(host)));
    if (!port.empty()) {
        long value = 0;
        for (char32_t ch : port) {
            if (!is_ascii_digit(ch)) throw py::value_error("Port could not be read as a decimal number");
            value = value * 10 + static_cast<long>(ch - '0');
            // Checked at every digit, so value cannot pass 655359 before the raise, and a long run
            // of digits cannot overflow even a 32-bit long.
            if (value > 65535) throw py::value_error("Port out of range 0-65535");
        }
        out.port = value;
    }
    return out;
}

}  // namespace harbex::rt
