#include "rt/imports.hpp"

namespace harbex::rt {

py::module_ import_module(const char* dotted) { return py::module_::import(dotted); }

py::object import_attr(const char* dotted, const char* name) { return import_module(dotted).attr(name); }

py::object from_import(const char* dotted, const char* name) {
    py::module_ mod = import_module(dotted);
    if (!py::hasattr(mod, name)) {
        PyErr_Format(PyExc_ImportError, "cannot import name '%s' from '%s'", name, dotted);
        throw py::error_already_set();
    }
    return mod.attr(name);
}

py::object module_global(PyObject* module, const char* name) {
    PyObject* value = PyDict_GetItemString(PyModule_GetDict(module), name);
    if (!value) {
        PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
        throw py::error_already_set();
    }
    return py::reinterpret_borrow<py::object>(value);
}

}  // namespace harbex::rt
