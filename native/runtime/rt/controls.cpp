/*
 * Rewrites control and bidirectional characters and backslashes, and for fields also white space
 * and delimiters, as backslash escapes. The public functions differ in text type and in the
 * `field` flag, and share one test (needs_escape) and one writer (append_escape). The UTF-8 and
 * str forms first scan for plain ASCII with nothing to escape, and go to code points only when
 * that fails.
 */
#include "rt/controls.hpp"

#include "rt/py.hpp"

#include <cstdio>

namespace harbex::rt {

bool is_control_or_bidi(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    // The set has no member from U+00A0 to U+061B, so accented Latin, Greek and Cyrillic letters
    // leave here before the longer chain of comparisons.
    if (c < 0x061C) return false;
    return c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

namespace {

// What escape_controls writes differently; `field` adds white space and
// the field's delimiters.
bool needs_escape(char32_t c, bool field, u32view delimiters) {
    if (c == U'\\' || is_control_or_bidi(c)) return true;
    if (!field) return false;
    return is_space(c) || delimiters.find(c) != u32view::npos;
}

template <class Out>
void append_escape(Out& out, char32_t c) {
    char buf[12];
    if (c == U'\\') std::snprintf(buf, sizeof buf, "\\\\");
    else if (c == U'\t') std::snprintf(buf, sizeof buf, "\\t");
    else if (c == U'\n') std::snprintf(buf, sizeof buf, "\\n");
    else if (c == U'\r') std::snprintf(buf, sizeof buf, "\\r");
    else if (c <= 0xFF) std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
    else std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
    for (const char* p = buf; *p; ++p) out.push_back(static_cast<typename Out::value_type>(*p));
}

// With `field` set and "," as the delimiter, `a b,c` becomes `a\x20b\x2cc`.
u32 escape(u32view text, bool field, u32view delimiters) {
    u32 out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (needs_escape(c, field, delimiters)) append_escape(out, c);
        else out.push_back(c);
    }
    return out;
}

// Plain ASCII that needs nothing is the common case: no conversion.
bool plain_ascii(const char* data, size_t n, bool field, u32view delimiters) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        // A byte from 0x80 up is only part of a UTF-8 sequence: a continuation byte 0x85 would
        // pass for the control U+0085, so such text must be decoded before it is judged.
        if (c >= 0x7F || needs_escape(c, field, delimiters)) return false;
    }
    return true;
}

std::string escape_utf8(std::string_view utf8, bool field, u32view delimiters) {
    if (plain_ascii(utf8.data(), utf8.size(), field, delimiters)) return std::string(utf8);
    return u32to8(escape(u8to32(utf8), field, delimiters));
}

py::str escape_str(py::handle str, bool field, u32view delimiters) {
    py::str text = py::reinterpret_borrow<py::str>(str);
    if (PyUnicode_IS_ASCII(text.ptr()) &&
        plain_ascii(reinterpret_cast<const char*>(PyUnicode_DATA(text.ptr())),
                    static_cast<size_t>(PyUnicode_GET_LENGTH(text.ptr())), field, delimiters))
        return text;
    u32 wide = to_u32(text);
    bool any = false;
    // This extra pass lets a non-ASCII str with nothing to escape come back as the same object,
    // not as an equal copy.
    for (char32_t c : wide) any = any || needs_escape(c, field, delimiters);
    if (!any) return text;
    return from_u32(escape(wide, field, delimiters));
}

}  // namespace

u32 escape_controls(u32view text) { return escape(text, false, {}); }
std::string escape_controls_utf8(std::string_view utf8) { return escape_utf8(utf8, false, {}); }
py::str escape_controls(py::handle str) { return escape_str(str, false, {}); }

u32 escape_field(u32view text, u32view delimiters) { return escape(text, true, delimiters); }
std::string escape_field_utf8(std::string_view utf8, u32view delimiters) { return escape_utf8(utf8, true, delimiters); }
py::str escape_field(py::handle str, u32view delimiters) { return escape_str(str, true, delimiters); }

}  // namespace harbex::rt
