#include "rt/py.hpp"

#include <cstdint>
#include <cstring>

namespace harbex::rt {

namespace {

// Keys given as C strings are nearly always literals, looked up thousands of
// times per request: a small table remembers the str made for each address,
// so a repeated key costs a pointer hash and a byte compare instead of a new
// str, its hash and its release. The compare keeps a reused buffer with
// other text from ever being read as the old key.
struct KeySlot {
    const char* address = nullptr;
    PyObject* text = nullptr;
};
constexpr size_t kKeySlots = 1024;
KeySlot key_slots[kKeySlots];

}  // namespace

py::object key_str(const char* key) {
    auto h = reinterpret_cast<uintptr_t>(key);
    KeySlot& slot = key_slots[((h >> 3) ^ (h >> 13)) & (kKeySlots - 1)];
    if (slot.address == key && std::strcmp(PyUnicode_AsUTF8(slot.text), key) == 0)
        return py::reinterpret_borrow<py::object>(slot.text);
    PyObject* made = PyUnicode_FromString(key);
    if (!made) throw py::error_already_set();
    PyUnicode_InternInPlace(&made);
    Py_XDECREF(slot.text);
    slot.address = key;
    slot.text = made;
    return py::reinterpret_borrow<py::object>(made);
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

py::object get(py::handle mapping, py::handle key, py::handle dflt) {
    if (PyDict_Check(mapping.ptr())) {
        PyObject* v = PyDict_GetItemWithError(mapping.ptr(), key.ptr());
        if (v) return py::reinterpret_borrow<py::object>(v);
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

}  // namespace harbex::rt
