// URL splitting by the generic syntax, read the way Python's urllib.parse
// reads it (urlsplit, then hostname and port), for the modules that compare
// or take apart repository and service addresses. Invalid ports and
// unbalanced IPv6 brackets raise ValueError whose text never repeats the
// address, since an address may carry a credential.
#pragma once

#include "rt/text.hpp"

#include <optional>

namespace harbex::rt {

struct UrlSplit {
    u32 scheme;  // lower case; empty when the text has none
    bool has_netloc = false;  // "//" followed the scheme (or began the text)
    u32 netloc;  // up to the first "/", "?" or "#"
    u32 path;    // up to the first "?" or "#"
    u32 query;
    u32 fragment;
};

// urlsplit without its removal of tabs and line breaks; a scheme is taken
// only when it starts with an ASCII letter and holds letters, digits, "+",
// "-" and "." alone.
UrlSplit split_url(u32view url);

struct Authority {
    bool has_userinfo = false;  // an "@" stands in the authority
    u32 host;                   // after the last "@", lower case, brackets removed
    std::optional<long> port;   // absent when no port text is written
};

// Host and port of an authority: a bracketed IPv6 literal loses its
// brackets; the port must be ASCII digits with a value from 0 to 65535.
Authority parse_authority(u32view netloc);

}  // namespace harbex::rt
