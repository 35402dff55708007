// Component values and the way to them: the two forms in which component
// values are compared (the comparison form: NFKC, trimmed, case folded; the
// stricter enum form: NFKC, case folded, every blank removed), the reverse
// lookup of authorised values in a question, the component reference of a
// field, the enumeration of its authorised values through the host's
// callback, and the few helpers the resolution words its questions with.
// The component references and the enumeration are defined in
// component_enumeration.cpp.
#pragma once

#include "rt/all.hpp"

#include <cstring>
#include <optional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace harbex::kestrun {

using rt::u32;
using rt::u32view;

// Both take a str (the caller checks); the results are new str objects.
py::str normalize_component_value(py::handle value);
py::str normalize_enum(py::handle value);
u32 normalize_component_u32(u32view value);

// A key of the host's rows and the entry index at which the first row
// holds it. The key object is the one that first row holds equal to `key`
// (an exact str), or `key` itself: the host's records share their key
// objects, so lookups with it meet the stored keys by identity instead of
// comparing texts. Rows the host builds alike hold their keys in one order,
// so a row's entry at that index is read directly and taken when its key is
// the very key object (a dict holds a key once); any other row is looked up.
struct RowKey {
    py::object key;
    Py_ssize_t at = -1;
};

inline RowKey row_slot(py::handle rows, py::handle key) {
    RowKey out{py::reinterpret_borrow<py::object>(key)};
    if (!PyList_CheckExact(rows.ptr()) || PyList_GET_SIZE(rows.ptr()) == 0) return out;
    PyObject* first = PyList_GET_ITEM(rows.ptr(), 0);
    if (!PyDict_CheckExact(first)) return out;
    Py_ssize_t pos = 0;
    PyObject *k, *v;
    while (PyDict_Next(first, &pos, &k, &v))
        if (k == key.ptr() || (PyUnicode_CheckExact(k) && rt::same_str(k, key.ptr()))) {
            out.key = py::reinterpret_borrow<py::object>(k);
            out.at = pos - 1;
            break;
        }
    return out;
}

inline py::object row_key(py::handle rows, py::handle key) { return row_slot(rows, key).key; }

// row.get(key) of an exact dict, borrowed; nullptr when absent or on an
// error (which is then set). No code runs.
inline PyObject* row_item(PyObject* row, const RowKey& key) {
    if (key.at >= 0) {
        Py_ssize_t pos = key.at;
        PyObject *k, *v;
        if (PyDict_Next(row, &pos, &k, &v) && k == key.key.ptr()) return v;
    }
    return PyDict_GetItemWithError(row, key.key.ptr());
}

// A field's value normaliser as the filter records give it: the module's own
// comparison or department normaliser runs natively, any other callable is
// called with a str and must answer one.
class Normalizer {
public:
    Normalizer() = default;  // the comparison form
    explicit Normalizer(py::object fn);
    u32 operator()(u32view value) const;
    u32 operator()(py::handle value) const;  // value: a str (else TypeError)
    // The same form without a copy: valid until the next call of any
    // normaliser.
    const u32& ref(py::handle value) const;
    const py::object& callable() const { return fn_; }
    // The module's own comparison or department form, which runs no code.
    bool is_native() const { return kind_ != Kind::other; }

private:
    enum class Kind { component, department, other };
    Kind kind_ = Kind::component;
    py::object fn_;
    mutable u32 made_;
};
// The component filter record's `normalize` when present and truthy, else the
// comparison form.
Normalizer spec_normalizer(py::handle spec);

// A function of another part of the planner, read on the module when called.
py::object planner_fn(const char* name);

// _deduplicate as the module holds it now: the module's own runs natively.
py::list dedupe_values(py::handle values);
// Whether the module attribute `name` is still the module's own function of
// that name (recorded at load), so its answer may be worked out natively
// or kept for the rest of one resolution run.
bool planner_fn_is_own(const char* name, py::handle fn);
// fn(a, b, <name>=value); `names` keeps the call's tuple of keyword names.
py::object call_with_keyword(py::handle fn, py::handle a, py::handle b, PyObject*& names, py::handle name,
                             py::handle value);
// rt::truthy(fn(value, consumed, match_kind=kind)): the consumed-text test
// as the module attribute `fn` answers it.
bool value_consumed(py::handle fn, py::handle value, py::handle consumed, py::handle kind);
// rt::truthy(fn(value, consumed)), the match kind left to its default.
bool value_consumed(py::handle fn, py::handle value, py::handle consumed);

// The component filter table as the module holds it now.
py::object component_specs();

// The key of a field's value entry and of its error entry in the run's
// enumeration cache.
py::tuple enum_cache_key(py::handle table_id, py::handle field_name);
py::tuple enum_error_key(py::handle table_id, py::handle field_name);

// The enumerations of the planning call under way on this thread (none
// outside one), with the callback they were made with: the component
// filters and the coverage value placer read and fill the same ones, so a
// field is enumerated once per call. Calls on other threads, interleaved
// where the host lets go of the interpreter, keep their own.
struct CallEnumerations {
    PyObject* cache = nullptr;    // a dict, borrowed from the call
    PyObject* enum_fn = nullptr;  // borrowed
};
CallEnumerations& call_enumerations();
class CallEnumerationsScope {
public:
    CallEnumerationsScope(const py::dict& cache, py::handle enum_fn) : outer_(call_enumerations()) {
        call_enumerations() = {cache.ptr(), enum_fn.ptr()};
    }
    ~CallEnumerationsScope() { call_enumerations() = outer_; }
    CallEnumerationsScope(const CallEnumerationsScope&) = delete;
    CallEnumerationsScope& operator=(const CallEnumerationsScope&) = delete;

private:
    CallEnumerations outer_;
};
// The call's enumerations when they were made with enum_fn; a fresh dict
// otherwise.
py::dict call_enumerations_for(py::handle enum_fn);

// The two keys of fields under their component table ids as one run makes
// them, kept by the identity of the field and table id objects it holds.
class EnumKeys {
public:
    struct Keys {
        py::object field;
        py::object table;
        py::object key;
        py::object error_key;
    };
    const Keys& of(py::handle table_id, py::handle field_name) {
        for (const Keys& k : items_)
            if (k.field.ptr() == field_name.ptr() && k.table.ptr() == table_id.ptr()) return k;
        items_.push_back({py::reinterpret_borrow<py::object>(field_name), py::reinterpret_borrow<py::object>(table_id),
                          enum_cache_key(table_id, field_name), enum_error_key(table_id, field_name)});
        return items_.back();
    }

private:
    std::vector<Keys> items_;
};

py::object lookup_component(py::handle execution, py::handle field_name, py::handle adapter);
// The component_table_id of lookup_component's answer, read as the
// resolution reads it; none when the answer is falsy. The adapter is asked
// exactly as lookup_component asks it.
std::optional<py::object> component_table_id(py::handle execution, py::handle field_name, py::handle adapter);

// The enum cache's entry under `key`, or a null object when it has none; an
// exact dict is read without a call into Python.
py::object enum_cache_entry(const py::dict& cache, py::handle key);
// errors: a list or None.
py::list auto_enum_component_values(py::handle enum_fn, py::handle table_id, py::handle field_name,
                                    py::handle errors, py::handle limit);
bool is_auth_enum_error(py::handle summary);
void disclose_component_unavailable(py::handle contract, py::handle label_zh, py::handle summary);
// The form of an error summary that messages show: the class name and the
// message with credential-like text replaced, cut to the summary length.
py::str shown_error_summary(py::handle summary);

// The generic slot words one resolution run reads, while the module's own
// reader gives them.
struct GenericWords {
    std::shared_ptr<const std::unordered_set<u32>> words;
};

// (candidates, kind): kind "exact", "base" or "".
std::pair<py::list, std::string> reverse_lookup_component_matches(py::handle query, py::handle values,
                                                                  const Normalizer& normalize,
                                                                  GenericWords* kept = nullptr);
// The labels of the fields whose authorised values hold `value`, the
// owner's first: the other fields read from a question by their values
// (names looked up in the question, codes by their shape). `specs`, when
// given, receives the claiming records in the same order.
py::list cross_field_candidates(py::handle owner_spec, py::handle value, py::handle execution, py::handle enum_fn,
                                py::handle enum_cache, py::handle adapter, EnumKeys* keys = nullptr,
                                std::vector<py::object>* specs = nullptr);
py::str mentioned_known_value(py::handle spec, py::handle query, py::handle values, const Normalizer& normalize,
                              py::handle consumed);
py::str shared_prefix(py::handle values);

// The main segment of a normalised value: its text before the first "-".
inline u32view main_segment(u32view value) { return value.substr(0, value.find(U'-')); }

void bind_enum_access(py::module_& m);
// The component references and the enumeration; bind_enum_access binds them
// last.
void bind_component_enumeration(py::module_& m);
// After the module's functions took their final form: the two normalisers
// that the filter records hold are recognised by identity from then on.
void adopt_enum_normalizers(py::module_& m);

}  // namespace harbex::kestrun
