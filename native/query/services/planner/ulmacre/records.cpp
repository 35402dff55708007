// Python record and set operations as the selection code uses them, and the
// calls into the host's normaliser and term test.
#include "ulmacre.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <tuple>

namespace harbex::ulmacre {

py::object item(py::handle obj, py::handle key) {
    if (PyDict_CheckExact(obj.ptr()) && PyUnicode_CheckExact(key.ptr())) {
        PyObject* found = PyDict_GetItemWithError(obj.ptr(), key.ptr());
        if (found) return py::reinterpret_borrow<py::object>(found);
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    PyObject* v = PyObject_GetItem(obj.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

bool has(py::handle mapping, py::handle key) { return rt::contains(mapping, key); }

bool eq(py::handle a, py::handle b) { return rt::py_equal(a, b); }

bool is_any_set(py::handle value) { return PyAnySet_Check(value.ptr()); }

py::set new_set(py::handle iterable) {
    PyObject* s = PySet_New(iterable.ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::set>(s);
}

namespace {

py::object as_set(py::handle value) {
    if (is_any_set(value)) return py::reinterpret_borrow<py::object>(value);
    return new_set(value);
}

py::set binary(py::handle a, py::handle b, PyObject* (*op)(PyObject*, PyObject*)) {
    py::object sa = as_set(a), sb = as_set(b);
    PyObject* r = op(sa.ptr(), sb.ptr());
    if (!r) throw py::error_already_set();
    py::object out = py::reinterpret_steal<py::object>(r);
    if (!PySet_Check(out.ptr())) return new_set(out);
    return py::reinterpret_steal<py::set>(out.release());
}

}  // namespace

bool subset(py::handle a, py::handle b) {
    py::object sa = as_set(a), sb = as_set(b);
    int r = PyObject_RichCompareBool(sa.ptr(), sb.ptr(), Py_LE);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::set difference(py::handle a, py::handle b) { return binary(a, b, PyNumber_Subtract); }
py::set intersection(py::handle a, py::handle b) { return binary(a, b, PyNumber_And); }

py::list new_list(py::handle iterable) {
    PyObject* l = PySequence_List(iterable.ptr());
    if (!l) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(l);
}

py::list sorted_list(py::handle iterable) {
    PyObject* l = PySequence_List(iterable.ptr());
    if (!l) throw py::error_already_set();
    py::list out = py::reinterpret_steal<py::list>(l);
    if (PyList_Sort(out.ptr()) < 0) throw py::error_already_set();
    return out;
}

Py_ssize_t length(py::handle value) {
    Py_ssize_t n = PyObject_Length(value.ptr());
    if (n < 0) throw py::error_already_set();
    return n;
}

void require_set(py::handle value, const char* name) {
    if (!is_any_set(value)) rt::type_error(name, "set", value);
}

namespace {

// UTF-32 texts of the call, in chunks that never move, so that the views
// handed out stay valid while the memo lives.
class Arena {
public:
    u32view add(PyObject* str) {
        size_t n = static_cast<size_t>(PyUnicode_GET_LENGTH(str));
        if (chunks_.empty() || used_ + n > size_) {
            size_ = std::max<size_t>(n, 2048);
            chunks_.emplace_back(new char32_t[size_]);
            used_ = 0;
        }
        char32_t* out = chunks_.back().get() + used_;
        const void* data = PyUnicode_DATA(str);
        switch (PyUnicode_KIND(str)) {
            case PyUnicode_1BYTE_KIND: std::copy_n(static_cast<const Py_UCS1*>(data), n, out); break;
            case PyUnicode_2BYTE_KIND: std::copy_n(static_cast<const Py_UCS2*>(data), n, out); break;
            default: std::copy_n(static_cast<const Py_UCS4*>(data), n, out); break;
        }
        used_ += n;
        return u32view(out, n);
    }

private:
    std::vector<std::unique_ptr<char32_t[]>> chunks_;
    size_t size_ = 0, used_ = 0;
};

// str object -> its UTF-32 text, open addressing on the object's address.
class TextTable {
public:
    TextTable() : slots_(256) {}
    // The slot of key: its text when found, or an empty slot to fill.
    std::pair<PyObject*, u32view>& slot(PyObject* key) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        return probe(slots_, key);
    }
    void added() { ++count_; }

private:
    using Slot = std::pair<PyObject*, u32view>;
    static Slot& probe(std::vector<Slot>& slots, PyObject* key) {
        size_t mask = slots.size() - 1;
        size_t i = (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 40 & mask;
        while (slots[i].first && slots[i].first != key) i = (i + 1) & mask;
        return slots[i];
    }
    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        for (const Slot& s : slots_)
            if (s.first) probe(bigger, s.first) = s;
        slots_ = std::move(bigger);
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The normal forms met during one call, keyed by the text: the same identity
// texts and terms are normalised for card after card. Beside them, the
// UTF-32 form of each normal form and the business hint of each profile
// and the platform expansions of the call.
struct Memo {
    PyObject* forms = nullptr;  // text (or None) -> its normal form
    TextTable texts;            // the objects are held by `held`
    std::vector<py::object> held;
    Arena arena;
    std::vector<std::tuple<py::object, py::object, const HintRow*>> hints;  // (profile, query) -> row
    std::vector<std::tuple<py::object, py::object, py::object>> expansions;  // (values, rules) -> expanded
};

thread_local Memo* t_memo = nullptr;

}  // namespace

NormalizeMemo::NormalizeMemo() {
    if (t_memo) return;
    PyObject* forms = PyDict_New();
    if (!forms) throw py::error_already_set();
    t_memo = new Memo;
    t_memo->forms = forms;
    t_memo->held.reserve(128);
    owner_ = true;
}

NormalizeMemo::~NormalizeMemo() {
    if (!owner_) return;
    Memo* memo = t_memo;
    t_memo = nullptr;
    Py_CLEAR(memo->forms);
    delete memo;
}

py::object normalize(py::handle value) {
    // Texts and None (an absent description or remarks) are kept.
    bool memo = t_memo && (PyUnicode_CheckExact(value.ptr()) || value.is_none());
    if (memo) {
        PyObject* hit = PyDict_GetItemWithError(t_memo->forms, value.ptr());
        if (hit) return py::reinterpret_borrow<py::object>(hit);
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    PyObject* r = PyObject_CallOneArg(host().normalize.ptr(), value.ptr());
    if (!r) throw py::error_already_set();
    py::object result = py::reinterpret_steal<py::object>(r);
    if (memo && PyDict_SetItem(t_memo->forms, value.ptr(), result.ptr()) < 0) throw py::error_already_set();
    return result;
}

py::str normalize_str(py::handle value) {
    py::object n = normalize(value);
    if (!rt::is_str(n)) rt::type_error("normalize() result", "str", n);
    return py::reinterpret_steal<py::str>(n.release());
}

u32view kept_u32(py::handle text) {
    if (!t_memo) throw std::logic_error("kept_u32 outside a NormalizeMemo");
    if (!PyUnicode_Check(text.ptr())) throw py::type_error("expected str");
    auto& slot = t_memo->texts.slot(text.ptr());
    if (!slot.first) {
        t_memo->held.push_back(py::reinterpret_borrow<py::object>(text));  // keeps the key's object alive
        slot = {text.ptr(), t_memo->arena.add(text.ptr())};
        t_memo->texts.added();
    }
    return slot.second;
}

u32view normalize_u32(py::handle value) { return kept_u32(normalize_str(value)); }

const HintRow* const* memo_hint(py::handle profile, py::handle query) {
    if (!t_memo) return nullptr;
    for (const auto& [p, q, row] : t_memo->hints)
        if (p.ptr() == profile.ptr() && q.ptr() == query.ptr()) return &row;
    return nullptr;
}

const py::object* memo_expansion(py::handle values, py::handle rules) {
    if (!t_memo) return nullptr;
    for (const auto& [v, r, expanded] : t_memo->expansions)
        if (v.ptr() == values.ptr() && r.ptr() == rules.ptr()) return &expanded;
    return nullptr;
}

void keep_expansion(py::handle values, py::handle rules, py::handle expanded) {
    if (t_memo)
        t_memo->expansions.emplace_back(py::reinterpret_borrow<py::object>(values),
                                        py::reinterpret_borrow<py::object>(rules),
                                        py::reinterpret_borrow<py::object>(expanded));
}

void keep_hint(py::handle profile, py::handle query, const HintRow* row) {
    if (t_memo)
        t_memo->hints.emplace_back(py::reinterpret_borrow<py::object>(profile), py::reinterpret_borrow<py::object>(query),
                                   row);
}

bool term_matches(py::handle term, py::handle text) {
    PyObject* args[] = {term.ptr(), text.ptr()};
    PyObject* r = PyObject_Vectorcall(host().term_matches.ptr(), args, 2, nullptr);
    if (!r) throw py::error_already_set();
    return rt::truthy(py::reinterpret_steal<py::object>(r));
}

u32 casefold_u32(py::handle text) {
    // ASCII text folds to its lower case.
    PyObject* s = text.ptr();
    if (PyUnicode_Check(s) && PyUnicode_IS_ASCII(s)) {
        const Py_UCS1* data = PyUnicode_1BYTE_DATA(s);
        u32 out(static_cast<size_t>(PyUnicode_GET_LENGTH(s)), U'\0');
        for (size_t i = 0; i < out.size(); ++i) out[i] = rt::ascii_lower(data[i]);
        return out;
    }
    return rt::to_u32(rt::casefold(text));
}

py::str slice_chars(py::handle text, Py_ssize_t n) {
    PyObject* s = PyUnicode_Substring(text.ptr(), 0, n);
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

}  // namespace harbex::ulmacre
