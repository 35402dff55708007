#include "rt/controls.hpp"

#include "rt/py.hpp"

#include <cstdio>

namespace harbex::rt {

namespace {

bool is_escaped(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

template <class Out>
void append_escape(Out& out, char32_t c) {
    char buf[8];
    if (c == U'\t') std::snprintf(buf, sizeof buf, "\\t");
    else if (c == U'\n') std::snprintf(buf, sizeof buf, "\\n");
    else if (c == U'\r') std::snprintf(buf, sizeof buf, "\\r");
    else if (c <= 0xFF) std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
    else std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
    for (const char* p = buf; *p; ++p) out.push_back(static_cast<typename Out::value_type>(*p));
}

}  // namespace

u32 escape_controls(u32view text) {
    u32 out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (is_escaped(c)) append_escape(out, c);
        else out.push_back(c);
    }
    return out;
}

std::string escape_controls_utf8(std::string_view utf8) {
    // Plain ASCII without controls is the common case: no conversion.
    bool plain = true;
    for (unsigned char c : utf8)
        if (c < 0x20 || c >= 0x7F) {
            plain = false;
            break;
        }
    if (plain) return std::string(utf8);
    return u32to8(escape_controls(u8to32(utf8)));
}

py::str escape_controls(py::handle str) {
    py::str text = py::reinterpret_borrow<py::str>(str);
    if (PyUnicode_IS_ASCII(text.ptr())) {
        const char* data = reinterpret_cast<const char*>(PyUnicode_DATA(text.ptr()));
        Py_ssize_t n = PyUnicode_GET_LENGTH(text.ptr());
        bool plain = true;
        for (Py_ssize_t i = 0; i < n && plain; ++i) plain = data[i] >= 0x20 && data[i] != 0x7F;
        if (plain) return text;
    }
    u32 wide = to_u32(text);
    bool any = false;
    for (char32_t c : wide) any = any || is_escaped(c);
    if (!any) return text;
    return from_u32(escape_controls(wide));
}

}  // namespace harbex::rt
