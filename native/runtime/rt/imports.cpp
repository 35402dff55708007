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

}  // namespace harbex::rt
