#include "rt/text.hpp"

#include "rt/regex.hpp"

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstdio>

namespace harbex::rt {

namespace {

[[noreturn, gnu::cold]] void refuse_surrogate(py::handle str, Py_ssize_t at) {
    throw py::value_error("text holds an unpaired surrogate " + code_point_name(PyUnicode_ReadChar(str.ptr(), at)) +
                          " at position " + std::to_string(at));
}

}  // namespace

std::string code_point_name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

Py_ssize_t first_surrogate(py::handle str) {
    PyObject* s = str.ptr();
    if (!PyUnicode_Check(s) || PyUnicode_KIND(s) == PyUnicode_1BYTE_KIND) return -1;
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    int kind = PyUnicode_KIND(s);
    const void* data = PyUnicode_DATA(s);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (is_surrogate(PyUnicode_READ(kind, data, i))) return i;
    return -1;
}

u32 to_u32(py::handle str) {
    PyObject* s = str.ptr();
    if (!PyUnicode_Check(s)) throw py::type_error("expected str");
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    int kind = PyUnicode_KIND(s);
    const void* data = PyUnicode_DATA(s);
    u32 out;
    out.resize(static_cast<size_t>(n));
    if (kind == PyUnicode_4BYTE_KIND) std::copy_n(static_cast<const Py_UCS4*>(data), n, out.data());
    else if (kind == PyUnicode_2BYTE_KIND) std::copy_n(static_cast<const Py_UCS2*>(data), n, out.data());
    else std::copy_n(static_cast<const Py_UCS1*>(data), n, out.data());
    return out;
}

// A text the one-pass normal forms do not take (a character of their slow
// path, or a surrogate code point) comes here; a surrogate, half of a UTF-16
// pair that JSON can carry alone, is no text and is refused, so that the
// caller hears of it where the text came in rather than where it would fail
// to encode. Valid text that takes the one-pass path is never scanned for it.
u32 text_u32(py::handle str) {
    Py_ssize_t at = first_surrogate(str);
    if (at >= 0) refuse_surrogate(str, at);
    return to_u32(str);
}

py::str from_u32(u32view text) {
    PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(), static_cast<Py_ssize_t>(text.size()));
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

std::string to_utf8(py::handle str) {
    Py_ssize_t n = 0;
    const char* p = PyUnicode_AsUTF8AndSize(str.ptr(), &n);
    if (!p) throw py::error_already_set();
    return std::string(p, static_cast<size_t>(n));
}

py::str from_utf8(std::string_view text) {
    PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "strict");
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

u32 u8to32(std::string_view s) {
    u32 out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 0x6) { cp = c & 0x1f; len = 2; }
        else if ((c >> 4) == 0xe) { cp = c & 0x0f; len = 3; }
        else { cp = c & 0x07; len = 4; }
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string u32to8(u32view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char32_t c : text) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        }
    }
    return out;
}

bool is_space(char32_t c) { return Py_UNICODE_ISSPACE(static_cast<Py_UCS4>(c)); }
bool is_decimal(char32_t c) { return Py_UNICODE_ISDECIMAL(static_cast<Py_UCS4>(c)); }
bool is_digit(char32_t c) { return Py_UNICODE_ISDIGIT(static_cast<Py_UCS4>(c)); }
bool is_alnum(char32_t c) { return Py_UNICODE_ISALNUM(static_cast<Py_UCS4>(c)); }
bool is_word_char(char32_t c) { return c == U'_' || is_alnum(c); }
int decimal_value(char32_t c) { return Py_UNICODE_TODECIMAL(static_cast<Py_UCS4>(c)); }

u32view lstrip(u32view t) {
    size_t i = 0;
    while (i < t.size() && is_space(t[i])) ++i;
    return t.substr(i);
}

u32view rstrip(u32view t) {
    size_t n = t.size();
    while (n > 0 && is_space(t[n - 1])) --n;
    return t.substr(0, n);
}

u32view strip(u32view t) { return rstrip(lstrip(t)); }

std::vector<u32view> split_ws(u32view t) {
    std::vector<u32view> out;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && is_space(t[i])) ++i;
        if (i >= t.size()) break;
        size_t j = i;
        while (j < t.size() && !is_space(t[j])) ++j;
        out.push_back(t.substr(i, j - i));
        i = j;
    }
    return out;
}

std::vector<u32view> splitlines(u32view t) {
    std::vector<u32view> out;
    size_t start = 0, i = 0;
    while (i < t.size()) {
        char32_t c = t[i];
        bool brk = c == U'\n' || c == U'\r' || c == 0x0b || c == 0x0c || c == 0x1c || c == 0x1d || c == 0x1e ||
                   c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!brk) { ++i; continue; }
        out.push_back(t.substr(start, i - start));
        i += (c == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') ? 2 : 1;
        start = i;
    }
    if (start < t.size()) out.push_back(t.substr(start));
    return out;
}

std::vector<u32view> split(u32view t, u32view sep) {
    // str.split refuses it; searching for it would never advance.
    if (sep.empty()) throw py::value_error("empty separator");
    std::vector<u32view> out;
    size_t i = 0;
    for (;;) {
        size_t j = t.find(sep, i);
        if (j == u32view::npos) { out.push_back(t.substr(i)); break; }
        out.push_back(t.substr(i, j - i));
        i = j + sep.size();
    }
    return out;
}

bool starts_with(u32view t, u32view p) { return t.substr(0, p.size()) == p; }
bool ends_with(u32view t, u32view s) { return t.size() >= s.size() && t.substr(t.size() - s.size()) == s; }
bool contains(u32view t, u32view n) { return t.find(n) != u32view::npos; }

namespace {

py::str call_method0(py::handle s, const char* name) {
    PyObject* r = PyObject_CallMethod(s.ptr(), name, nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(r);
}

py::str same_or_new(py::handle original, const u32& result) {
    if (PyUnicode_CheckExact(original.ptr()) && static_cast<size_t>(PyUnicode_GET_LENGTH(original.ptr())) == result.size()) {
        u32 before = to_u32(original);
        if (before == result) return py::reinterpret_borrow<py::str>(original);
    }
    return from_u32(result);
}

}  // namespace

py::str nfkc(py::handle str) {
    u32 text = to_u32(str);
    if (nfkc_is_stable(text) && PyUnicode_CheckExact(str.ptr())) return py::reinterpret_borrow<py::str>(str);
    return from_u32(nfkc_u32(text));
}

py::str casefold(py::handle str) { return same_or_new(str, casefold_u32(to_u32(str))); }

py::str lower(py::handle str) {
    u32 text = to_u32(str);
    if (!lower_is_context_free(text)) return call_method0(str, "lower");
    return same_or_new(str, lower_u32(text));
}

py::str upper(py::handle str) { return call_method0(str, "upper"); }
py::str strip(py::handle str) { return call_method0(str, "strip"); }

namespace {

// NFKC, case folding, strip of a str into buf; gives the kept part of buf.
u32view normalized_into(py::handle value, u32& buf) {
    PyObject* s = value.ptr();
    bool changed = false;
    if (!normalize_simple(PyUnicode_DATA(s), PyUnicode_KIND(s), static_cast<size_t>(PyUnicode_GET_LENGTH(s)), buf,
                          changed))
        buf = casefold_u32(nfkc_u32(text_u32(value)));
    return strip(u32view(buf));
}

}  // namespace

u32 nfkc_u32(py::handle str) {
    PyObject* s = str.ptr();
    u32 out;
    if (nfkc_simple(PyUnicode_DATA(s), PyUnicode_KIND(s), static_cast<size_t>(PyUnicode_GET_LENGTH(s)), out))
        return out;
    return nfkc_u32(text_u32(str));
}

u32 nfkc_u32(py::handle str, bool& scalars) {
    PyObject* s = str.ptr();
    u32 out;
    if (!nfkc_simple(PyUnicode_DATA(s), PyUnicode_KIND(s), static_cast<size_t>(PyUnicode_GET_LENGTH(s)), out,
                     &scalars)) {
        out = nfkc_u32(text_u32(str));
        scalars = false;
    }
    if (!scalars) scalars = scalars_only(out);
    return out;
}

u32 normalize_u32(py::handle value) {
    if (!PyUnicode_Check(value.ptr())) return u32();
    u32 buf;
    const u32view kept = normalized_into(value, buf);
    // Most texts keep all of buf: it is handed on, not copied.
    if (kept.data() == buf.data() && kept.size() == buf.size()) return buf;
    return u32(kept);
}

u32 normalize_u32(py::handle value, bool& again_same) {
    bool scalars = false;
    return normalize_u32(value, again_same, scalars);
}

u32 normalize_u32(py::handle value, bool& again_same, bool& scalars) {
    if (!PyUnicode_Check(value.ptr())) {
        again_same = true;
        scalars = true;
        return u32();
    }
    PyObject* s = value.ptr();
    u32 buf;
    bool changed = false, stable = false;
    if (!normalize_simple(PyUnicode_DATA(s), PyUnicode_KIND(s), static_cast<size_t>(PyUnicode_GET_LENGTH(s)), buf,
                          changed, stable, &scalars)) {
        buf = casefold_u32(nfkc_u32(text_u32(value)));
        stable = false;
        scalars = false;
    }
    // Stripping takes white space alone, so the kept part holds a lone
    // surrogate when buf does; a text the table could not tell of is read.
    if (!scalars) scalars = scalars_only(buf);
    const u32view kept = strip(u32view(buf));
    u32 out = kept.data() == buf.data() && kept.size() == buf.size() ? std::move(buf) : u32(kept);
    // A stripped text of characters left alone normalises to itself; any
    // other is asked.
    again_same = stable || normalize_keeps(out.data(), PyUnicode_4BYTE_KIND, out.size());
    return out;
}

py::str normalize_text(py::handle value) {
    if (!PyUnicode_Check(value.ptr())) return py::str("");
    PyObject* s = value.ptr();
    if (PyUnicode_CheckExact(s) &&
        normalize_keeps(PyUnicode_DATA(s), PyUnicode_KIND(s), static_cast<size_t>(PyUnicode_GET_LENGTH(s))))
        return py::reinterpret_borrow<py::str>(value);
    // One buffer per thread: the planner normalises on every request.
    thread_local u32 buf;
    return from_u32(normalized_into(value, buf));
}

py::int_ int_of_text(py::handle str) {
    PyObject* r = PyLong_FromUnicodeObject(str.ptr(), 10);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(r);
}

}  // namespace harbex::rt
