#include "rt/imports.hpp"

namespace harbex::rt {

py::module_ import_module(const char* dotted) { return py::module_::import(dotted); }

py::object import_attr(const char* dotted, const char* name) { return import_module(dotted).attr(name); }

}  // namespace harbex::rt
