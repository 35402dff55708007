#include "rt/shell.hpp"

namespace harbex::rt {

u32 shell_quote(u32view text) {
    bool plain = !text.empty();
    for (char32_t c : text)
        if (!(is_ascii_alnum(c) || c == U'.' || c == U'_' || c == U'-')) plain = false;
    if (plain) return u32(text);
    u32 out = U"'";
    for (char32_t c : text) {
        if (c == U'\'') out.append(U"'\\''");
        else out.push_back(c);
    }
    out.push_back(U'\'');
    return out;
}

std::string shell_quote_utf8(std::string_view text) { return u32to8(shell_quote(u8to32(text))); }

}  // namespace harbex::rt
