// Value readers and line helpers shared by every part of the formatter.
#include "brisole.hpp"

#include <climits>

namespace harbex::brisole {

// Converts between Python values and the UTF-32 text, lines and rows that the formatter works on.
// The readers for report content are lenient and turn what they find into text, while the argument
// readers int_arg, to_lines and to_rows raise a type error that carries the argument's name. S,
// py_lines and py_rows take results back to Python, and the remaining helpers split, join and cut
// lines.
u32 text_form(py::handle value) {
    if (rt::is_str(value)) return rt::to_u32(value);
    return rt::to_u32(rt::text_of(value));
}

// None and empty values become empty text here, where text_form would give their printed form,
// such as "None".
u32 text_or_empty(py::handle value) {
    if (value.is_none() || is_empty(value)) return u32();
    return text_form(value);
}

py::object at(py::handle record, const char* key) { return rt::get(record, key); }

// Returns the first value that is not empty. If none qualifies, the last one looked at is
// returned, which may be an empty string and not None, so callers still have to handle emptiness.
py::object first_given(py::handle record, std::initializer_list<const char*> keys) {
    py::object value = py::none();
    for (const char* key : keys) {
        value = at(record, key);
        if (!is_empty(value)) return value;
    }
    return value;
}

long long int_arg(py::handle value, const char* name, bool allow_float) {
    if (rt::is_int(value)) {
        int overflow = 0;
        long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        // Integers beyond 64 bits are pinned to the nearest limit instead of failing: 10**30
        // becomes LLONG_MAX.
        if (overflow > 0) return LLONG_MAX;
        if (overflow < 0) return LLONG_MIN;
        return v;
    }
    if (allow_float && rt::is_float(value)) {
        double d = PyFloat_AsDouble(value.ptr());
        // NaN is the one value unequal to itself. It has no integer form, so it is refused like a
        // wrong type.
        if (d != d) rt::type_error(name, "int", value);
        // The bound lies just below 2^63, about 9.223e18, because casting a double outside the
        // range is undefined. Infinities are caught here too.
        if (d >= 9.2e18) return LLONG_MAX;
        if (d <= -9.2e18) return LLONG_MIN;
        // The cast drops the fraction toward zero, so -2.7 gives -2.
        return static_cast<long long>(d);
    }
    rt::type_error(name, "int", value);
}

u32 join(const Lines& lines, u32view sep) {
    u32 out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += sep;
        out += lines[i];
    }
    return out;
}

Lines split_lines(u32view text) {
    Lines out;
    for (auto line : rt::splitlines(text)) out.emplace_back(line);
    return out;
}

// Breaks at CR, LF and CRLF alone and keeps a last empty line: "a\r\nb\n" gives "a", "b" and "".
// Empty text gives one empty line, so the result has at least one entry.
Lines split_newlines(u32view text) {
    Lines out;
    u32 line;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\r') {
            if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            c = U'\n';
        }
        if (c == U'\n') {
            out.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            line.clear();
        } else {
            line += c;
        }
    }
    out.push_back(std::move(line));
    return out;
}

u32 strip_u(u32view text) { return u32(rt::strip(text)); }
u32 rstrip_u(u32view text) { return u32(rt::rstrip(text)); }

// Works from left to right without rescanning what it inserted: replacing "aa" by "b" in "aaa"
// gives "ba". The text searched for must not be empty, since the position advances by its length.
u32 replace_all(u32view text, u32view from, u32view to) {
    u32 out;
    size_t i = 0;
    for (;;) {
        size_t j = text.find(from, i);
        if (j == u32view::npos) break;
        out.append(text.substr(i, j - i));
        out.append(to);
        i = j + from.size();
    }
    out.append(text.substr(i));
    return out;
}

bool starts_with(u32view text, std::u32string_view prefix) { return rt::starts_with(text, prefix); }

u32 dec(long long value) {
    std::string s = std::to_string(value);
    return u32(s.begin(), s.end());
}

// Takes the half-open range from a to b, cut to what exists. A negative start means 0 and does not
// count from the end as in Python.
Lines slice(const Lines& lines, long long a, long long b) {
    long long n = static_cast<long long>(lines.size());
    if (a < 0) a = 0;
    if (b > n) b = n;
    if (b <= a) return {};
    return Lines(lines.begin() + a, lines.begin() + b);
}

Lines to_lines(py::handle list, const char* name) {
    if (!rt::is_list(list)) rt::type_error(name, "list", list);
    Lines out;
    out.reserve(PyList_GET_SIZE(list.ptr()));
    for (py::handle item : list) {
        if (!rt::is_str(item)) rt::type_error(name, "list of str", item);
        out.push_back(rt::to_u32(item));
    }
    return out;
}

py::str S(u32view text) { return rt::from_u32(text); }

py::list py_lines(const Lines& lines) {
    py::list out(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) out[i] = S(lines[i]);
    return out;
}

py::list py_rows(const Rows& rows) {
    py::list out(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) out[i] = py_lines(rows[i]);
    return out;
}

// Strict about the shape, which must be a list of lists, but lenient about cells, which are turned
// into text whatever their type.
Rows to_rows(py::handle rows, const char* name) {
    if (!rt::is_list(rows)) rt::type_error(name, "list", rows);
    Rows out;
    for (py::handle row : rows) {
        if (!rt::is_list(row)) rt::type_error(name, "list of lists", row);
        Lines cells;
        for (py::handle cell : row) cells.push_back(text_form(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

// Returns a pointer into the record, so the caller can change the lines in place; null means the
// key is absent.
Lines* find_subsection(Subsections& record, const SubKey& key) {
    for (auto& [k, lines] : record)
        if (k == key) return &lines;
    return nullptr;
}

py::dict py_subsections(const Subsections& record) {
    py::dict out;
    // Python's own int parses the digits, so a number too long for 64 bits still works as a key.
    for (const auto& [key, lines] : record) out[py::int_(py::str(key.digits))] = py_lines(lines);
    return out;
}

}  // namespace harbex::brisole
