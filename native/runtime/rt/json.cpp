#include "rt/json.hpp"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace harbex::rt {

namespace {

py::handle json_module() {
    static PyObject* mod = nullptr;
    return gil_once(mod, [] { return py::module_::import("json"); });
}

}  // namespace

py::str json_compact(py::handle value) {
    static PyObject* seps = nullptr;
    py::dict kw;
    kw["ensure_ascii"] = false;
    kw["separators"] = gil_once(seps, [] { return py::make_tuple(",", ":"); });
    return json_module().attr("dumps")(value, **kw);
}

size_t compact_json_size(py::handle value) {
    py::str s = json_compact(value);
    Py_ssize_t n = 0;
    if (!PyUnicode_AsUTF8AndSize(s.ptr(), &n)) throw py::error_already_set();
    return static_cast<size_t>(n);
}

namespace {

constexpr int kPlainDepth = 64;

// json's string escapes without ensure_ascii: the quote, the backslash and
// the control characters below U+0020; every other code point as it is.
inline bool escaped(Py_UCS4 c) { return c == U'"' || c == U'\\' || c < 0x20; }

const char* short_escape(Py_UCS4 c) {
    switch (c) {
        case U'"': return "\\\"";
        case U'\\': return "\\\\";
        case U'\b': return "\\b";
        case U'\f': return "\\f";
        case U'\n': return "\\n";
        case U'\r': return "\\r";
        case U'\t': return "\\t";
        default: return nullptr;
    }
}

// Writes the text as UTF-32.
struct TextSink {
    std::u32string& out;

    void ascii(const char* text) {
        for (; *text; ++text) out.push_back(static_cast<char32_t>(static_cast<unsigned char>(*text)));
    }
    template <class C>
    void run(const C* p, Py_ssize_t n) {
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        for (Py_ssize_t i = 0; i < n; ++i) out[at + static_cast<size_t>(i)] = static_cast<char32_t>(p[i]);
    }
    bool ok() const { return true; }
};

// Counts the UTF-8 bytes of the text; a surrogate code point has none.
struct CountSink {
    size_t bytes = 0;
    bool surrogate = false;

    void ascii(const char* text) { bytes += std::char_traits<char>::length(text); }
    template <class C>
    void run(const C* p, Py_ssize_t n) {
        for (Py_ssize_t i = 0; i < n; ++i) {
            Py_UCS4 c = p[i];
            if (c < 0x80) bytes += 1;
            else if (c < 0x800) bytes += 2;
            else if (c >= 0xD800 && c <= 0xDFFF) surrogate = true;
            else bytes += c < 0x10000 ? 3 : 4;
        }
    }
    bool ok() const { return !surrogate; }
};

// Writes nothing: the walk alone tells whether a value is plain.
struct NoSink {
    void ascii(const char*) {}
    template <class C>
    void run(const C*, Py_ssize_t) {}
};

template <class Sink, class C>
void string_body(Sink& sink, const C* p, Py_ssize_t n) {
    static const char hex[] = "0123456789abcdef";
    Py_ssize_t from = 0;
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 c = p[i];
        if (!escaped(c)) continue;
        sink.run(p + from, i - from);
        if (const char* e = short_escape(c)) {
            sink.ascii(e);
        } else {
            char code[7] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf], 0};
            sink.ascii(code);
        }
        from = i + 1;
    }
    sink.run(p + from, n - from);
}

void append_string(NoSink&, PyObject*) {}

template <class Sink>
void append_string(Sink& sink, PyObject* s) {
    sink.ascii("\"");
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    switch (PyUnicode_KIND(s)) {
        case PyUnicode_1BYTE_KIND: string_body(sink, PyUnicode_1BYTE_DATA(s), n); break;
        case PyUnicode_2BYTE_KIND: string_body(sink, PyUnicode_2BYTE_DATA(s), n); break;
        default: string_body(sink, PyUnicode_4BYTE_DATA(s), n); break;
    }
    sink.ascii("\"");
}

// An ASCII str is counted in one pass: its length, its quotes and two or six
// bytes for each escaped character.
void append_string(CountSink& sink, PyObject* s) {
    if (!PyUnicode_IS_ASCII(s)) {
        append_string<CountSink>(sink, s);
        return;
    }
    const Py_UCS1* p = PyUnicode_1BYTE_DATA(s);
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    size_t bytes = static_cast<size_t>(n) + 2;
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS1 c = p[i];
        if (c == '"' || c == '\\') bytes += 1;
        else if (c < 0x20) bytes += short_escape(c) ? 1 : 5;
    }
    sink.bytes += bytes;
}

template <class Sink>
void append_repr(Sink& sink, PyObject* value) {
    PyObject* r = PyObject_Repr(value);
    if (!r) throw py::error_already_set();
    py::object text = py::reinterpret_steal<py::object>(r);
    const char* utf8 = PyUnicode_AsUTF8(r);  // ASCII: the repr of an int or a float
    if (!utf8) throw py::error_already_set();
    sink.ascii(utf8);
}

template <class Sink>
bool append_plain(Sink& sink, PyObject* v, bool sort_keys, bool compact, int depth) {
    if (depth > kPlainDepth) return false;
    const char* item_sep = compact ? "," : ", ";
    const char* key_sep = compact ? ":" : ": ";
    if (v == Py_None) { sink.ascii("null"); return true; }
    if (v == Py_True) { sink.ascii("true"); return true; }
    if (v == Py_False) { sink.ascii("false"); return true; }
    if (PyUnicode_CheckExact(v)) { append_string(sink, v); return true; }
    if (PyLong_CheckExact(v)) {
        int overflow = 0;
        long long n = PyLong_AsLongLongAndOverflow(v, &overflow);
        if (overflow != 0) {
            append_repr(sink, v);
            return true;
        }
        if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
        char buffer[24];
        *std::to_chars(buffer, buffer + sizeof buffer - 1, n).ptr = 0;
        sink.ascii(buffer);
        return true;
    }
    if (PyFloat_CheckExact(v)) {
        double d = PyFloat_AS_DOUBLE(v);
        if (std::isnan(d)) sink.ascii("NaN");
        else if (std::isinf(d)) sink.ascii(d > 0 ? "Infinity" : "-Infinity");
        else append_repr(sink, v);
        return true;
    }
    // Only exact types are walked, so no Python code runs in between and
    // nothing can change under the walk.
    if (PyList_CheckExact(v) || PyTuple_CheckExact(v)) {
        Py_ssize_t n = PySequence_Fast_GET_SIZE(v);
        sink.ascii("[");
        for (Py_ssize_t i = 0; i < n; ++i) {
            if (i > 0) sink.ascii(item_sep);
            if (!append_plain(sink, PySequence_Fast_GET_ITEM(v, i), sort_keys, compact, depth + 1)) return false;
        }
        sink.ascii("]");
        return true;
    }
    if (PyDict_CheckExact(v)) {
        sink.ascii("{");
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        if (!sort_keys) {
            bool first = true;
            while (PyDict_Next(v, &pos, &key, &value)) {
                if (!PyUnicode_CheckExact(key)) return false;
                if (!first) sink.ascii(item_sep);
                first = false;
                append_string(sink, key);
                sink.ascii(key_sep);
                if (!append_plain(sink, value, sort_keys, compact, depth + 1)) return false;
            }
        } else {
            std::vector<std::pair<PyObject*, PyObject*>> items;
            while (PyDict_Next(v, &pos, &key, &value)) {
                if (!PyUnicode_CheckExact(key)) return false;
                items.emplace_back(key, value);
            }
            // Code-point order, as sorted() orders str keys.
            std::sort(items.begin(), items.end(),
                      [](const auto& a, const auto& b) { return PyUnicode_Compare(a.first, b.first) < 0; });
            bool first = true;
            for (const auto& [k, item] : items) {
                if (!first) sink.ascii(item_sep);
                first = false;
                append_string(sink, k);
                sink.ascii(key_sep);
                if (!append_plain(sink, item, sort_keys, compact, depth + 1)) return false;
            }
        }
        sink.ascii("}");
        return true;
    }
    return false;
}

}  // namespace

bool plain_json(py::handle value, bool sort_keys, bool compact, std::u32string& out) {
    TextSink sink{out};
    return append_plain(sink, value.ptr(), sort_keys, compact, 0);
}

bool is_plain_json(py::handle value) {
    NoSink sink;
    return append_plain(sink, value.ptr(), false, true, 0);
}

namespace {

// UTF-8 bytes of a str's JSON form, quotes included; false for a lone
// surrogate (json writes it, UTF-8 cannot encode it). Each code unit adds
// its UTF-8 width and what escaping adds to it.
template <class C>
bool count_text_exact(const C* p, Py_ssize_t n, size_t& bytes) {
    size_t total = static_cast<size_t>(n) + 2;
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 c = p[i];
        if (c < 0x20 || c == '"' || c == '\\') total += (c == '"' || c == '\\' || short_escape(c)) ? 1 : 5;
        else if (c >= 0x80) {
            if (c >= 0xD800 && c <= 0xDFFF) return false;
            total += c < 0x800 ? 1 : (c < 0x10000 ? 2 : 3);
        }
    }
    bytes += total;
    return true;
}

#if defined(__SSE2__)
// Sixteen bytes (or eight two-byte units) at a time; the last piece is
// padded with 'A', which counts one byte and needs no escape. A control
// character or a surrogate sends the text to the exact count above.
inline unsigned count_bits(unsigned mask) {  // of a 16-bit mask, without a library call
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0F0Fu;
    return (mask + (mask >> 8)) & 0x1Fu;
}

bool count_ascii(const Py_UCS1* p, Py_ssize_t n, size_t& bytes) {
    const __m128i below_20 = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    __m128i control = _mm_setzero_si128();
    size_t escapes = 0;
    auto step = [&](__m128i v) {
        control = _mm_or_si128(control, _mm_cmplt_epi8(v, below_20));  // ASCII bytes compare as signed
        escapes += count_bits(static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)))));
    };
    Py_ssize_t i = 0;
    for (; i + 16 <= n; i += 16) step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (i < n) {
        alignas(16) unsigned char last[16];
        std::memset(last, 'A', sizeof last);
        std::memcpy(last, p + i, static_cast<size_t>(n - i));
        step(_mm_load_si128(reinterpret_cast<const __m128i*>(last)));
    }
    if (_mm_movemask_epi8(control)) return count_text_exact(p, n, bytes);
    bytes += static_cast<size_t>(n) + 2 + escapes;
    return true;
}

bool count_ucs2(const Py_UCS2* p, Py_ssize_t n, size_t& bytes) {
    // Unsigned order as signed order: every unit with its top bit flipped.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i below_80 = _mm_set1_epi16(static_cast<short>(0x80 ^ 0x8000));
    const __m128i below_800 = _mm_set1_epi16(static_cast<short>(0x800 ^ 0x8000));
    const __m128i below_20 = _mm_set1_epi16(static_cast<short>(0x20 ^ 0x8000));
    const __m128i surrogate_base = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i surrogate_span = _mm_set1_epi16(static_cast<short>(0x800 ^ 0x8000));
    const __m128i quote = _mm_set1_epi16('"'), backslash = _mm_set1_epi16('\\');
    __m128i odd = _mm_setzero_si128();
    __m128i narrow = _mm_setzero_si128();  // per lane, minus the units below 0x80 and below 0x800
    size_t extra = 0, escapes = 0;
    int in_round = 0;
    auto flush = [&] {
        alignas(16) int16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), narrow);
        size_t below = 0;
        for (int16_t l : lanes) below += static_cast<size_t>(-static_cast<int>(l));
        extra -= below;
        narrow = _mm_setzero_si128();
        in_round = 0;
    };
    auto step = [&](__m128i v) {
        __m128i f = _mm_xor_si128(v, flip);
        narrow = _mm_add_epi16(narrow, _mm_cmplt_epi16(f, below_80));
        narrow = _mm_add_epi16(narrow, _mm_cmplt_epi16(f, below_800));
        extra += 16;  // two more bytes for each of the eight units, less the narrow ones
        __m128i s = _mm_xor_si128(_mm_sub_epi16(v, surrogate_base), flip);
        odd = _mm_or_si128(odd, _mm_or_si128(_mm_cmplt_epi16(s, surrogate_span), _mm_cmplt_epi16(f, below_20)));
        // Two mask bits per unit.
        escapes += count_bits(static_cast<unsigned>(
                       _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash))))) /
                   2;
        if (++in_round == 8192) flush();  // no 16-bit lane can overflow
    };
    Py_ssize_t i = 0;
    for (; i + 8 <= n; i += 8) step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (i < n) {
        alignas(16) Py_UCS2 last[8];
        for (Py_UCS2& u : last) u = 'A';
        std::memcpy(last, p + i, static_cast<size_t>(n - i) * sizeof(Py_UCS2));
        step(_mm_load_si128(reinterpret_cast<const __m128i*>(last)));
    }
    flush();
    if (_mm_movemask_epi8(odd)) return count_text_exact(p, n, bytes);
    bytes += static_cast<size_t>(n) + 2 + extra + escapes;
    return true;
}
#else
bool count_ascii(const Py_UCS1* p, Py_ssize_t n, size_t& bytes) { return count_text_exact(p, n, bytes); }
bool count_ucs2(const Py_UCS2* p, Py_ssize_t n, size_t& bytes) { return count_text_exact(p, n, bytes); }
#endif

bool count_string_uncached(PyObject* s, size_t& bytes) {
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    switch (PyUnicode_KIND(s)) {
        case PyUnicode_1BYTE_KIND:
            if (PyUnicode_IS_ASCII(s)) return count_ascii(PyUnicode_1BYTE_DATA(s), n, bytes);
            return count_text_exact(PyUnicode_1BYTE_DATA(s), n, bytes);
        case PyUnicode_2BYTE_KIND: return count_ucs2(PyUnicode_2BYTE_DATA(s), n, bytes);
        default: return count_text_exact(PyUnicode_4BYTE_DATA(s), n, bytes);
    }
}

// The same keys and catalogue texts come back in every record the planner
// sizes: the last count of each short str is kept with a reference to the
// str itself, so the slot's object is the very (immutable) text that was
// counted and cannot be another one at the same address.
struct SizeSlot {
    PyObject* text = nullptr;
    size_t bytes = 0;
};
constexpr size_t kSizeSlots = 2048;
constexpr Py_ssize_t kSizeKeptLength = 128;
SizeSlot size_slots[kSizeSlots];

inline SizeSlot& size_slot(PyObject* s) {
    auto h = reinterpret_cast<uintptr_t>(s);
    return size_slots[((h >> 4) ^ (h >> 15)) & (kSizeSlots - 1)];
}

[[gnu::noinline]] bool count_string_miss(PyObject* s, size_t& bytes) {
    // A str only its container holds was made for this record: it will not
    // come back, so it is counted without taking a slot from one that may.
    if (PyUnicode_GET_LENGTH(s) > kSizeKeptLength || Py_REFCNT(s) == 1) return count_string_uncached(s, bytes);
    size_t counted = 0;
    if (!count_string_uncached(s, counted)) return false;
    SizeSlot& slot = size_slot(s);
    Py_INCREF(s);
    Py_XSETREF(slot.text, s);
    slot.bytes = counted;
    bytes += counted;
    return true;
}

// The kept count, read in line; anything else out of line.
[[gnu::always_inline]] inline bool count_string(PyObject* s, size_t& bytes) {
    SizeSlot& slot = size_slot(s);
    if (slot.text == s) {
        bytes += slot.bytes;
        return true;
    }
    return count_string_miss(s, bytes);
}

size_t decimal_width(unsigned long long v) {
    size_t w = 1;
    while (v >= 10) {
        v /= 10;
        ++w;
    }
    return w;
}

// What a count does on each dict, list and tuple it counts: nothing, or a
// caller's function.
struct NoVisit {
    void operator()(PyObject*) const {}
};
struct CallVisit {
    void (*visit)(PyObject*, void*);
    void* context;
    void operator()(PyObject* v) const { visit(v, context); }
};

template <class Visit>
bool count_plain(PyObject* v, int depth, size_t& bytes, const Visit& visit);

// An item of a dict or list: a str, None or a bool counted in line.
template <class Visit>
[[gnu::always_inline]] inline bool count_item(PyObject* item, int depth, size_t& bytes, const Visit& visit) {
    if (PyUnicode_CheckExact(item)) return count_string(item, bytes);
    if (item == Py_None || item == Py_True) {
        bytes += 4;
        return true;
    }
    if (item == Py_False) {
        bytes += 5;
        return true;
    }
    return count_plain(item, depth, bytes, visit);
}

// The compact JSON length of a plain value (see plain_json), counted
// without writing it; false when json itself must write the value.
template <class Visit>
bool count_plain(PyObject* v, int depth, size_t& bytes, const Visit& visit) {
    if (depth > kPlainDepth) return false;
    if (PyUnicode_CheckExact(v)) return count_string(v, bytes);
    if (PyDict_CheckExact(v)) {
        visit(v);
        Py_ssize_t n = PyDict_GET_SIZE(v);
        bytes += 2 + (n > 0 ? static_cast<size_t>(2 * n - 1) : 0);  // braces, commas, colons
        Py_ssize_t pos = 0;
        PyObject *key, *item;
        // A str, None or bool value, the commonest, is counted without a call of its own.
        while (PyDict_Next(v, &pos, &key, &item)) {
            if (!PyUnicode_CheckExact(key) || !count_string(key, bytes)) return false;
            if (!count_item(item, depth + 1, bytes, visit)) return false;
        }
        return true;
    }
    if (PyList_CheckExact(v) || PyTuple_CheckExact(v)) {
        visit(v);
        Py_ssize_t n = PySequence_Fast_GET_SIZE(v);
        bytes += 2 + (n > 0 ? static_cast<size_t>(n - 1) : 0);
        for (Py_ssize_t i = 0; i < n; ++i) {
            if (!count_item(PySequence_Fast_GET_ITEM(v, i), depth + 1, bytes, visit)) return false;
        }
        return true;
    }
    if (v == Py_None || v == Py_True) { bytes += 4; return true; }
    if (v == Py_False) { bytes += 5; return true; }
    if (PyLong_CheckExact(v)) {
        int overflow = 0;
        long long n = PyLong_AsLongLongAndOverflow(v, &overflow);
        if (overflow == 0) {
            if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
            unsigned long long magnitude = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
            bytes += decimal_width(magnitude) + (n < 0);
            return true;
        }
    }
    if (PyLong_CheckExact(v) || PyFloat_CheckExact(v)) {
        CountSink sink;
        if (!append_plain(sink, v, false, true, depth)) return false;
        bytes += sink.bytes;
        return true;
    }
    return false;
}

}  // namespace

size_t compact_json_bytes(py::handle value) {
    size_t bytes = 0;
    if (!count_plain(value.ptr(), 0, bytes, NoVisit())) return compact_json_size(value);
    return bytes;
}

size_t compact_json_bytes(py::handle value, void (*visit)(PyObject*, void*), void* context, bool& walked) {
    size_t bytes = 0;
    walked = count_plain(value.ptr(), 0, bytes, CallVisit{visit, context});
    return walked ? bytes : compact_json_size(value);
}

py::str json_dumps(py::handle value, const py::kwargs& kwargs) {
    return json_module().attr("dumps")(value, **kwargs);
}

py::object json_loads(py::handle text) { return json_module().attr("loads")(text); }

}  // namespace harbex::rt
