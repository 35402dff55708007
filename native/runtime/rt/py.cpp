#include "rt/py.hpp"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <link.h>

namespace harbex::rt {

namespace {

// Keys given as C strings are nearly always literals, looked up thousands of
// times per request: a small table remembers the str made for each address,
// so a repeated key costs a pointer hash and a compare instead of a new
// str, its hash and its release. A key that lies in a read-only segment of
// this very object (a literal of the code linked here) cannot change, so its
// address alone names it; any other address may be a reused buffer with
// other text, so its bytes are compared with the kept str's.
struct KeySlot {
    const char* address = nullptr;
    PyObject* text = nullptr;
    const char* utf8 = nullptr;  // the kept str's own bytes
    bool fixed = false;          // the address lies in a read-only segment
};
constexpr size_t kKeySlots = 4096;
KeySlot key_slots[kKeySlots];

struct ReadOnlyRanges {
    const void* probe;                                // an address inside this object
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;  // [from, to) of its read-only segments
};

int collect_read_only(struct dl_phdr_info* info, size_t, void* data) {
    auto* out = static_cast<ReadOnlyRanges*>(data);
    auto probe = reinterpret_cast<uintptr_t>(out->probe);
    bool ours = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        uintptr_t from = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && probe >= from && probe < from + ph.p_memsz) ours = true;
    }
    if (!ours) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
        uintptr_t from = info->dlpi_addr + ph.p_vaddr;
        out->ranges.emplace_back(from, from + ph.p_memsz);
    }
    return 1;
}

bool in_read_only_segment(const char* key) {
    static const ReadOnlyRanges* ranges = [] {
        auto* r = new ReadOnlyRanges{reinterpret_cast<const void*>(&key_slots), {}};
        dl_iterate_phdr(collect_read_only, r);
        return r;
    }();
    auto a = reinterpret_cast<uintptr_t>(key);
    size_t n = std::strlen(key);
    for (const auto& [from, to] : ranges->ranges)
        if (a >= from && a + n < to) return true;
    return false;
}

[[gnu::noinline]] py::object key_str_miss(const char* key, KeySlot& slot) {
    PyObject* made = PyUnicode_FromString(key);
    if (!made) throw py::error_already_set();
    PyUnicode_InternInPlace(&made);
    const char* utf8 = PyUnicode_AsUTF8(made);
    if (!utf8) {
        Py_DECREF(made);
        throw py::error_already_set();
    }
    Py_XDECREF(slot.text);
    slot.address = key;
    slot.text = made;
    slot.utf8 = utf8;
    slot.fixed = in_read_only_segment(key);
    return py::reinterpret_borrow<py::object>(made);
}

PyObject* plain_copy_of(PyObject* v, int depth) {
    if (v == Py_None || PyUnicode_CheckExact(v) || PyLong_CheckExact(v) || PyBool_Check(v) || PyFloat_CheckExact(v) ||
        PyBytes_CheckExact(v))
        return Py_NewRef(v);
    if (depth > 100) return nullptr;
    if (PyList_CheckExact(v)) {
        Py_ssize_t n = PyList_GET_SIZE(v);
        PyObject* out = PyList_New(n);
        if (!out) throw py::error_already_set();
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* item = plain_copy_of(PyList_GET_ITEM(v, i), depth + 1);
            if (!item) {
                Py_DECREF(out);
                return nullptr;
            }
            PyList_SET_ITEM(out, i, item);
        }
        return out;
    }
    if (!PyDict_CheckExact(v)) return nullptr;
    PyObject* out = _PyDict_NewPresized(PyDict_GET_SIZE(v));
    if (!out) throw py::error_already_set();
    Py_ssize_t at = 0;
    PyObject *key, *value;
    while (PyDict_Next(v, &at, &key, &value)) {
        PyObject* item = PyUnicode_CheckExact(key) ? plain_copy_of(value, depth + 1) : nullptr;
        if (!item) {
            Py_DECREF(out);
            return nullptr;
        }
        int failed = PyDict_SetItem(out, key, item);
        Py_DECREF(item);
        if (failed) {
            Py_DECREF(out);
            throw py::error_already_set();
        }
    }
    return out;
}

}  // namespace

py::object plain_copy(py::handle value) {
    return py::reinterpret_steal<py::object>(plain_copy_of(value.ptr(), 0));
}

py::object key_str(const char* key) {
    // By the address's low bits: literals lie close together, and two
    // within 4 KiB of each other never share a slot.
    auto h = reinterpret_cast<uintptr_t>(key);
    KeySlot& slot = key_slots[(h ^ (h >> 12)) & (kKeySlots - 1)];
    if (slot.address == key && (slot.fixed || std::strcmp(slot.utf8, key) == 0))
        return py::reinterpret_borrow<py::object>(slot.text);
    return key_str_miss(key, slot);
}

bool truthy(py::handle value) {
    int r = PyObject_IsTrue(value.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::str text_of(py::handle value) {
    PyObject* s = PyObject_Str(value.ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

bool py_equal(py::handle a, py::handle b) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool is_instance(py::handle value, py::handle cls) {
    int r = PyObject_IsInstance(value.ptr(), cls.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

std::string type_name(py::handle value) {
    return py::str(py::handle(reinterpret_cast<PyObject*>(Py_TYPE(value.ptr()))).attr("__name__")).cast<std::string>();
}

// What get gives when a dict has no such key (or failed to look it up),
// and the get method's answer for any other mapping.
py::object get_absent(py::handle mapping, py::handle key, py::handle dflt) {
    if (PyDict_Check(mapping.ptr())) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return py::reinterpret_borrow<py::object>(dflt);
    }
    return mapping.attr("get")(key, dflt);
}

py::object get(py::handle mapping, const char* key, py::handle dflt) {
    return get(mapping, key_str(key), dflt);
}

bool contains(py::handle container, py::handle key) {
    int r = PySequence_Contains(container.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool contains(py::handle container, const char* key) {
    return contains(container, key_str(key));
}

uint64_t type_method_count(py::handle value, py::handle name) {
    if (!_PyType_Lookup(Py_TYPE(value.ptr()), name.ptr())) return 0;
    PyObject* r = PyObject_CallMethodNoArgs(value.ptr(), name.ptr());
    if (!r) throw py::error_already_set();
    unsigned long long n = PyLong_AsUnsignedLongLong(r);
    Py_DECREF(r);
    if (PyErr_Occurred()) throw py::error_already_set();
    return n;
}

}  // namespace harbex::rt
