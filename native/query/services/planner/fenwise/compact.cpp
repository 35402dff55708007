// The compact field record with its aggregation policy, and the byte cap on
// the finished guidance record.
#include "fenwise.hpp"

#include <unordered_map>

namespace harbex::fenwise {

namespace {

void require_record(py::handle field) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
}

// A null expression is the empty text: its text form "None" would make
// every such field a formula.
template <rt::Literal Key>
bool expression_present(py::handle field) {
    py::object value = optional<Key>(field, empty_text());
    if (PyUnicode_CheckExact(value.ptr())) {
        // strip() of a str is not empty when any character is not white space.
        PyObject* s = value.ptr();
        const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
        const int kind = PyUnicode_KIND(s);
        const void* data = PyUnicode_DATA(s);
        for (Py_ssize_t i = 0; i < n; ++i)
            if (!rt::is_space(PyUnicode_READ(kind, data, i))) return true;
        return false;
    }
    py::str text = text_form(value);
    return !rt::strip(rt::to_u32(text)).empty();
}

}  // namespace

bool is_formula(py::handle field) {
    require_record(field);
    if (text_is<"1">(optional<"has_formula_config">(field, py::none()))) return true;
    return expression_present<"summary_expression">(field) || expression_present<"detail_expression">(field);
}

namespace {

// A label that names a trailing window of its own (近30天销量, 最近7日销量,
// 过去4周销量): each day's row already holds that window, so the figure is
// read on one day, as a snapshot is; added over days it would count each
// sale up to thirty times.
bool names_trailing_window(py::handle label) {
    if (!PyUnicode_CheckExact(label.ptr())) return false;
    PyObject* s = label.ptr();
    const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    const int kind = PyUnicode_KIND(s);
    const void* data = PyUnicode_DATA(s);
    for (Py_ssize_t i = 0; i + 2 < n; ++i) {
        char32_t c = PyUnicode_READ(kind, data, i);
        Py_ssize_t j = i + 1;
        if (c == U'过' && PyUnicode_READ(kind, data, j) == U'去') ++j;
        else if (c == U'最' && PyUnicode_READ(kind, data, j) == U'近') ++j;
        else if (c != U'近') continue;
        Py_ssize_t digits = j;
        while (j < n && PyUnicode_READ(kind, data, j) >= U'0' && PyUnicode_READ(kind, data, j) <= U'9') ++j;
        if (j == digits || j >= n) continue;
        char32_t unit = PyUnicode_READ(kind, data, j);
        if (unit == U'天' || unit == U'日' || unit == U'周') return true;
    }
    return false;
}

}  // namespace

bool is_snapshot(py::handle field) {
    require_record(field);
    if (text_is<"1">(optional<"snapshot_metric">(field, py::none()))) return true;
    return text_is<"metric">(optional<"field_type">(field, py::none())) &&
           names_trailing_window(optional<"verbose_name">(field, py::none()));
}

namespace {

// The compact record of a row is made of what the row holds under eight
// keys, the selection source and the mode: records already made are kept,
// for those objects (held, so their ids cannot be reused), and copied.
// Only rows whose eight values are texts or null are kept, so that the
// formula test (which reads the text form of a value) is the same for the
// same objects, and whose selection source is a str.
struct CompactKey {
    PyObject* parts[8];
    bool full;
    bool operator==(const CompactKey& o) const {
        return full == o.full && std::equal(std::begin(parts), std::end(parts), std::begin(o.parts));
    }
};

struct CompactKeyHash {
    size_t operator()(const CompactKey& k) const {
        size_t h = k.full;
        for (PyObject* p : k.parts) h = h * 1000003u ^ std::hash<PyObject*>()(p);
        return h;
    }
};

struct KeptCompact {
    std::vector<py::object> held;
    py::dict record;
    size_t bytes;  // its compact JSON size, kUnsized when json must write it
};

constexpr size_t kMaxKeptCompacts = 2048;

std::unordered_map<CompactKey, KeptCompact, CompactKeyHash>& kept_compacts() {
    static auto* kept = new std::unordered_map<CompactKey, KeptCompact, CompactKeyHash>();
    return *kept;
}

// The value under key of an exact dict, null when absent; false when the
// value is neither a str nor None (or the lookup failed).
bool plain_part(PyObject* row, py::handle key, PyObject*& out) {
    out = PyDict_GetItemWithError(row, key.ptr());
    if (!out) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return true;
    }
    return out == Py_None || PyUnicode_CheckExact(out);
}

py::dict make_compact(py::handle field, py::handle selection_source, py::handle output_mode);

constexpr Py_ssize_t kMaxKeptSources = 64;

// The first str seen of the value of source (an exact str), held.
PyObject* kept_source(PyObject* source) {
    static PyObject* sources = PyDict_New();
    if (PyObject* found = PyDict_GetItemWithError(sources, source)) return found;
    if (PyErr_Occurred()) throw py::error_already_set();
    if (PyDict_GET_SIZE(sources) >= kMaxKeptSources) PyDict_Clear(sources);
    if (PyDict_SetItem(sources, source, source) < 0) throw py::error_already_set();
    return source;
}

// A str whose compact JSON size is counted natively: one without a
// surrogate code point.
bool sized_text(PyObject* s) {
    const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    const int kind = PyUnicode_KIND(s);
    if (kind == PyUnicode_1BYTE_KIND) return true;
    const void* data = PyUnicode_DATA(s);
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 c = PyUnicode_READ(kind, data, i);
        if (c >= 0xD800 && c <= 0xDFFF) return false;
    }
    return true;
}

}  // namespace

py::dict compact_field(py::handle field, py::handle selection_source, py::handle output_mode, size_t* bytes) {
    if (bytes) *bytes = kUnsized;
    require_record(field);
    rt::require_str(selection_source, "selection_source");
    rt::require_str(output_mode, "output_mode");
    if (!PyDict_CheckExact(field.ptr())) return make_compact(field, selection_source, output_mode);
    CompactKey key{};
    key.full = text_is<"full">(output_mode);
    PyObject* row = field.ptr();
    if (!plain_part(row, rt::interned<"field_name">(), key.parts[0]) || !key.parts[0] ||
        !plain_part(row, rt::interned<"verbose_name">(), key.parts[1]) ||
        !plain_part(row, rt::interned<"has_formula_config">(), key.parts[2]) ||
        !plain_part(row, rt::interned<"summary_expression">(), key.parts[3]) ||
        !plain_part(row, rt::interned<"detail_expression">(), key.parts[4]) ||
        !plain_part(row, rt::interned<"snapshot_metric">(), key.parts[5]) ||
        !plain_part(row, rt::interned<"field_type">(), key.parts[6]) || (key.full && !key.parts[6]))
        return make_compact(field, selection_source, output_mode);
    if (!PyUnicode_CheckExact(selection_source.ptr())) return make_compact(field, selection_source, output_mode);
    // A caller may make its source text anew for every call: the key holds
    // the first str of that value.
    key.parts[7] = kept_source(selection_source.ptr());
    auto& kept = kept_compacts();
    auto found = kept.find(key);
    if (found != kept.end()) {
        if (bytes) *bytes = found->second.bytes;
        py::dict copy = rt::dict_copy(found->second.record);
        if (key.parts[7] != selection_source.ptr())
            set_item(copy.ptr(), rt::interned<"selection_source">(), selection_source);
        return copy;
    }
    py::dict made = make_compact(field, selection_source, output_mode);
    if (kept.size() >= kMaxKeptCompacts) kept.clear();
    KeptCompact entry;
    bool sized = true;
    for (PyObject* p : key.parts) {
        if (!p) continue;
        entry.held.push_back(py::reinterpret_borrow<py::object>(p));
        if (PyUnicode_CheckExact(p) && !sized_text(p)) sized = false;
    }
    entry.record = rt::dict_copy(made);
    // The record holds only the parts, constant texts and flags.
    entry.bytes = sized ? rt::compact_json_bytes(entry.record) : kUnsized;
    if (bytes) *bytes = entry.bytes;
    kept.emplace(key, std::move(entry));
    return made;
}

namespace {

py::dict make_compact(py::handle field, py::handle selection_source, py::handle output_mode) {
    bool formula = is_formula(field);
    bool snapshot = is_snapshot(field);
    bool full = text_is<"full">(output_mode);
    py::dict result = rt::sized_dict(full ? (formula ? 9 : 7) : 6);
    PyObject* r = result.ptr();
    set_item(r, rt::interned<"field_name">(), required<"field_name">(field));
    set_item(r, rt::interned<"verbose_name">(), optional<"verbose_name">(field, empty_text()));
    set_item(r, rt::interned<"selection_source">(), selection_source);
    set_item(r, rt::interned<"is_formula">(), formula ? Py_True : Py_False);
    set_item(r, rt::interned<"is_snapshot">(), snapshot ? Py_True : Py_False);
    set_item(r, rt::interned<"aggregation_policy">(),
             formula    ? rt::interned<FORMULA_RULE_TEXT>()
             : snapshot ? rt::interned<SNAPSHOT_RULE_TEXT>()
                        : rt::interned<SERVICE_RULE_TEXT>());
    if (full) set_item(r, rt::interned<"field_type">(), required<"field_type">(field));
    if (full && formula) {
        set_item(r, rt::interned<"summary_expression">(), optional<"summary_expression">(field, empty_text()));
        set_item(r, rt::interned<"detail_expression">(), optional<"detail_expression">(field, empty_text()));
    }
    return result;
}

}  // namespace

void validate_output_size(py::handle result, py::handle output_mode) {
    size_t limit = text_is<"contract">(output_mode) ? MAX_CONTRACT_BYTES : MAX_FULL_BYTES;
    if (rt::compact_json_bytes(result) > limit) rt::raise_coded(PyExc_ValueError, "fenwise_output_too_large", "the guidance is larger than " + std::to_string(limit) + " bytes of compact JSON; ask for fewer fields or lower max_dimensions, max_metrics or max_components");
}

void validate_output_size(py::handle result, py::handle output_mode, const std::vector<SizedPart>& parts) {
    for (const SizedPart& part : parts)
        if (part.bytes == kUnsized) return validate_output_size(result, output_mode);
    // JSON text is the concatenation of its parts' texts: the record is
    // measured with an empty list ("[]") in place of each known part.
    std::vector<py::object> values;
    values.reserve(parts.size());
    for (const SizedPart& part : parts) {
        values.push_back(required(part.dict, part.key, "value"));
        set_item(part.dict.ptr(), part.key, py::list());
    }
    auto restore = [&] {
        for (size_t i = 0; i < parts.size(); ++i)
            PyDict_SetItem(parts[i].dict.ptr(), parts[i].key.ptr(), values[i].ptr());
    };
    size_t bytes;
    try {
        bytes = rt::compact_json_bytes(result);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    for (const SizedPart& part : parts) bytes = bytes - 2 + part.bytes;
    size_t limit = text_is<"contract">(output_mode) ? MAX_CONTRACT_BYTES : MAX_FULL_BYTES;
    if (bytes > limit) rt::raise_coded(PyExc_ValueError, "fenwise_output_too_large", "the guidance is larger than " + std::to_string(limit) + " bytes of compact JSON; ask for fewer fields or lower max_dimensions, max_metrics or max_components");
}

}  // namespace harbex::fenwise
