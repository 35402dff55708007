#include "rt/imports.hpp"

#include <string_view>
#include <utility>

namespace harbex::rt {

py::module_ import_module(const char* dotted) { return py::module_::import(dotted); }

namespace {

// A package folder with no __init__ of its own: what Python makes of a
// host folder that only the native modules fill (harbex/auth/ holding
// core/), when the host package is not installed beside them.
bool is_bare_namespace(py::handle module) {
    return py::hasattr(module, "__path__") && py::getattr(module, "__file__", py::none()).is_none();
}

[[noreturn]] void raise_not_installed(const char* dotted) {
    py::str message = py::str("No module named '{}'").format(dotted);
    PyErr_SetImportErrorSubclass(PyExc_ModuleNotFoundError, message.ptr(), py::str(dotted).ptr(), nullptr);
    throw py::error_already_set();
}

}  // namespace

py::object import_attr(const char* dotted, const char* name) {
    py::module_ mod = import_module(dotted);
    PyObject* value = PyObject_GetAttrString(mod.ptr(), name);
    if (value) return py::reinterpret_steal<py::object>(value);
    py::error_already_set missing;  // taken before the module is looked at
    // The host module is not there at all, only a folder of ours by its name.
    if (missing.matches(PyExc_AttributeError) && is_bare_namespace(mod)) raise_not_installed(dotted);
    throw std::move(missing);
}

py::object from_import(const char* dotted, const char* name) {
    py::module_ mod = import_module(dotted);
    if (!py::hasattr(mod, name)) {
        py::str message = py::str("cannot import name '{}' from '{}'").format(name, dotted);
        PyErr_SetImportError(message.ptr(), py::str(dotted).ptr(), nullptr);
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

// The modules of this build, by dotted name (written by the build).
extern const std::string_view kNativeModules[];
extern const std::size_t kNativeModuleCount;

namespace {

bool is_native_module(std::string_view name) {
    for (std::size_t i = 0; i < kNativeModuleCount; ++i)
        if (kNativeModules[i] == name) return true;
    return false;
}

}  // namespace

void module_init_failed(py::error_already_set& e, py::handle module) {
    py::object error = e.value();
    if (!PyErr_GivenExceptionMatches(e.type().ptr(), PyExc_ImportError)) {
        e.restore();
        py::raise_from(PyExc_ImportError, "initialization failed");
        return;
    }
    py::object missing = py::getattr(error, "name", py::none());
    std::string name = PyUnicode_Check(missing.ptr()) ? missing.cast<std::string>() : std::string();
    if (name != "harbex" && name.rfind("harbex.", 0) != 0) {
        e.restore();
        return;
    }
    // A missing module, or one that lacks a name the module binds at import
    // (a host module's own `from harbex.x import y`, when harbex.x is only a
    // folder of the native modules, is the first).
    bool absent = PyErr_GivenExceptionMatches(e.type().ptr(), PyExc_ModuleNotFoundError);
    if (!absent) {
        py::object loaded = py::module_::import("sys").attr("modules").attr("get")(name);
        absent = !loaded.is_none() && is_bare_namespace(loaded);
    }
    py::str own = py::getattr(module, "__name__", py::str("this module"));
    py::str message;
    if (absent && is_native_module(name))
        message = py::str("{} needs the native module '{}', which is not installed: install the modules of "
                          "harbex-native together")
                      .format(own, name);
    else if (absent)
        message = py::str("{} needs the host module '{}', which is not installed: install the host package "
                          "'harbex' beside the native modules")
                      .format(own, name);
    else
        message = py::str("{} needs a name that the host module '{}' does not have ({}): install the host "
                          "package 'harbex' these modules are built for beside them")
                      .format(own, name, py::str(error));
    py::object type = absent ? py::reinterpret_borrow<py::object>(PyExc_ModuleNotFoundError)
                             : py::reinterpret_borrow<py::object>(PyExc_ImportError);
    py::object told = type(message, py::arg("name") = name);
    PyException_SetCause(told.ptr(), error.inc_ref().ptr());
    PyException_SetContext(told.ptr(), error.inc_ref().ptr());
    PyErr_SetObject(type.ptr(), told.ptr());
}

}  // namespace harbex::rt
