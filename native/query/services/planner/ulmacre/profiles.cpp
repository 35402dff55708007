// The host's profiles of the cards, asked once per card content: every call
// hands over fresh copies of the same catalogue and of the same rules, and a
// profile is the host's reading of one card under the rules. A profile made
// for a card of equal content, under rules of equal content and by the
// profiler as it stands now, is handed out again with the call's own card.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

constexpr int kDepth = 16;  // records nest a few levels; deeper ones are not kept
constexpr size_t kMaxCards = 256;

bool plain(PyObject* o) {
    return PyUnicode_CheckExact(o) || PyLong_CheckExact(o) || PyFloat_CheckExact(o) || PyBool_Check(o) ||
           o == Py_None;
}

}  // namespace

// A copy of a record made of exact dicts, lists and tuples over texts,
// numbers, booleans and None, which nothing else holds; an empty object for
// anything else (then nothing is kept).
py::object content_copy(PyObject* o, int depth) {
    if (plain(o)) return py::reinterpret_borrow<py::object>(o);
    if (depth == 0) return py::object();
    if (PyDict_CheckExact(o)) {
        py::dict out;
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        while (PyDict_Next(o, &pos, &key, &value)) {
            if (!plain(key)) return py::object();
            py::object copied = content_copy(value, depth - 1);
            if (!copied) return py::object();
            if (PyDict_SetItem(out.ptr(), key, copied.ptr()) < 0) throw py::error_already_set();
        }
        return out;
    }
    if (PyList_CheckExact(o) || PyTuple_CheckExact(o)) {
        bool list = PyList_CheckExact(o);
        Py_ssize_t n = list ? PyList_GET_SIZE(o) : PyTuple_GET_SIZE(o);
        py::list out(n);
        for (Py_ssize_t i = 0; i < n; ++i) {
            py::object copied = content_copy(list ? PyList_GET_ITEM(o, i) : PyTuple_GET_ITEM(o, i), depth - 1);
            if (!copied) return py::object();
            PyList_SET_ITEM(out.ptr(), i, copied.release().ptr());
        }
        if (list) return out;
        PyObject* t = PyList_AsTuple(out.ptr());
        if (!t) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(t);
    }
    return py::object();
}

// a and b hold the same content, types and key order included (1, 1.0 and
// True are three contents).
bool same_content(PyObject* a, PyObject* b, int depth) {
    if (a == b) return true;
    if (Py_TYPE(a) != Py_TYPE(b)) return false;
    if (PyUnicode_CheckExact(a)) return rt::same_str(a, b);
    if (PyLong_CheckExact(a)) return PyObject_RichCompareBool(a, b, Py_EQ) == 1;
    if (PyFloat_CheckExact(a)) return PyFloat_AS_DOUBLE(a) == PyFloat_AS_DOUBLE(b);
    if (depth == 0) return false;
    if (PyDict_CheckExact(a)) {
        if (PyDict_GET_SIZE(a) != PyDict_GET_SIZE(b)) return false;
        Py_ssize_t pa = 0, pb = 0;
        PyObject *ka, *va, *kb, *vb;
        while (PyDict_Next(a, &pa, &ka, &va)) {
            if (!PyDict_Next(b, &pb, &kb, &vb)) return false;
            // The same object is the same content: most keys and values of
            // two cards of one catalogue are, and they are not entered.
            if ((ka != kb && !same_content(ka, kb, depth - 1)) || (va != vb && !same_content(va, vb, depth - 1)))
                return false;
        }
        return true;
    }
    bool list = PyList_CheckExact(a);
    if (!list && !PyTuple_CheckExact(a)) return false;
    Py_ssize_t n = list ? PyList_GET_SIZE(a) : PyTuple_GET_SIZE(a);
    if (n != (list ? PyList_GET_SIZE(b) : PyTuple_GET_SIZE(b))) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* x = list ? PyList_GET_ITEM(a, i) : PyTuple_GET_ITEM(a, i);
        PyObject* y = list ? PyList_GET_ITEM(b, i) : PyTuple_GET_ITEM(b, i);
        if (x != y && !same_content(x, y, depth - 1)) return false;
    }
    return true;
}

namespace {

// Profiles held between calls. Their sets and records are shared by the
// calls that get them: selection only reads a profile and hands none of it
// out.
struct Kept {
    HostFunction fn;
    py::object rules;  // a copy of the rules they were made under (empty: none)
    struct Entry {
        py::object card;     // a copy of the card's content
        py::object profile;  // the host's answer, its "card" the card then given
    };
    std::vector<Entry> entries;

    void clear() {
        rules = py::object();
        entries.clear();
    }
};

Kept& kept() {
    static Kept* k = new Kept;  // held to the process's end, as the module's tables are
    return *k;
}

}  // namespace

CardProfiles::CardProfiles(py::handle rules) : rules_(rules) {
    Kept& k = kept();
    if (!k.fn.current(host().profile_card)) {
        k.clear();
        if (!k.fn.take(host().profile_card)) return;
    }
    if (!k.rules || !same_content(k.rules.ptr(), rules.ptr(), kDepth)) {
        k.clear();
        k.rules = content_copy(rules.ptr(), kDepth);
        if (!k.rules) return;
    }
    reuse_ = true;
}

py::object CardProfiles::profile(py::handle card, size_t index) {
    Kept& k = kept();
    const Keys& keys_ = keys();
    if (reuse_ && k.rules && k.fn.current(host().profile_card)) {
        size_t n = k.entries.size();
        for (size_t step = 0; step < n; ++step) {
            const Kept::Entry& e = k.entries[(index + step) % n];  // mostly the card of the same place
            if (!same_content(e.card.ptr(), card.ptr(), kDepth)) continue;
            PyObject* copy = PyDict_Copy(e.profile.ptr());
            if (!copy) throw py::error_already_set();
            py::object profile = py::reinterpret_steal<py::object>(copy);
            put(profile, keys_.card, card);
            return profile;
        }
    }
    py::object profile = call(host().profile_card, {card, rules_});
    // Kept when the profiler did not change while it ran, its answer is a
    // plain record of that very card, and the card's content can be copied.
    if (!reuse_ || !k.rules || !k.fn.current(host().profile_card) || k.entries.size() >= kMaxCards ||
        !PyDict_CheckExact(profile.ptr()) || !PyDict_CheckExact(card.ptr()) ||
        !same_content(k.rules.ptr(), rules_.ptr(), kDepth))
        return profile;
    PyObject* held = PyDict_GetItemWithError(profile.ptr(), keys_.card.ptr());
    if (!held && PyErr_Occurred()) throw py::error_already_set();
    if (held != card.ptr()) return profile;
    py::object copy = content_copy(card.ptr(), kDepth);
    if (copy) k.entries.push_back({copy, profile});
    return profile;
}

}  // namespace harbex::ulmacre
