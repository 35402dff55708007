// Repository addresses brought to a comparable form, and commit ids.
#include "urls.hpp"

#include "rt/url.hpp"

namespace harbex::thornmere {

namespace {

// Reduces repository addresses to one form so that two spellings of the same repository compare
// equal, and recognises full commit ids. Addresses with an http or https scheme are split and
// rebuilt from scheme, host, port and path; others lose only outer blanks, trailing slashes and
// one ".git". The Python wrappers check argument types first.
void drop_trailing_slashes(u32& text) {
    while (!text.empty() && text.back() == U'/') text.pop_back();
}

void drop_one_git_suffix(u32& text) {
    if (rt::ends_with(text, U".git")) text.resize(text.size() - 4);
}

}  // namespace

u32 normalize_repo_url(u32view url) {
    u32 text(rt::strip(url));
    drop_trailing_slashes(text);
    if (!rt::starts_with(text, U"http://") && !rt::starts_with(text, U"https://")) {
        drop_one_git_suffix(text);
        return text;
    }
    rt::UrlSplit parts = rt::split_url(text);
    rt::Authority authority = rt::parse_authority(parts.netloc);
    u32 path = parts.path;
    // The suffix goes first because removing it can expose a slash: "/team/app/.git" becomes
    // "/team/app/", then "/team/app".
    drop_one_git_suffix(path);
    drop_trailing_slashes(path);

    u32 out = parts.scheme + U"://" + authority.host;
    // Port 0 is treated like an absent port.
    if (authority.port && *authority.port != 0) out += U":" + rt::u8to32(std::to_string(*authority.port));
    return out + path;
}

bool repo_urls_match(const py::str& left, const py::str& right) {
    return normalize_repo_url(rt::to_u32(left)) == normalize_repo_url(rt::to_u32(right));
}

// Upper-case digits, abbreviated ids and 64-digit ids are refused.
bool is_sha(u32view value) {
    if (value.size() != 40) return false;
    for (char32_t c : value)
        if (!((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f'))) return false;
    return true;
}

void bind_urls(py::module_& m) {
    m.def("_normalize_repo_url", [](py::object url) {
        return rt::from_u32(normalize_repo_url(rt::to_u32(rt::require_str(url, "url"))));
    }, py::arg("url"));
    m.def("_repo_urls_match", [](py::object left, py::object right) {
        return repo_urls_match(rt::require_str(left, "left"), rt::require_str(right, "right"));
    }, py::arg("left"), py::arg("right"));
    m.def("_is_sha", [](py::object value) {
        return is_sha(rt::to_u32(rt::require_str(value, "value")));
    }, py::arg("value"));
}

}  // namespace harbex::thornmere
