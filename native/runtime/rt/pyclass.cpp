#include "rt/pyclass.hpp"

#include <pybind11/eval.h>

#include <stdexcept>
#include <string>

namespace harbex::rt {

py::object make_frozen_record(py::module_& m, const char* name,
                              const std::vector<std::pair<const char*, py::object>>& fields) {
    py::list spec;
    for (const auto& [field, annotation] : fields) spec.append(py::make_tuple(field, annotation));
    return make_frozen_record(m, name, spec);
}

namespace {

// True when a field of this annotation may hold a value that refuses
// hashing: a type whose instances do (dict, list, a record of such fields),
// a generic of one (dict[str, Any]), a union with one.
bool unhashable_annotation(py::handle annotation) {
    py::module_ typing = py::module_::import("typing");
    py::object origin = typing.attr("get_origin")(annotation);
    if (origin.is(typing.attr("Union")) || origin.is(py::module_::import("types").attr("UnionType"))) {
        for (py::handle arg : typing.attr("get_args")(annotation))
            if (unhashable_annotation(arg)) return true;
        return false;
    }
    py::handle type = origin.is_none() ? annotation : py::handle(origin);
    return PyType_Check(type.ptr()) && type.attr("__hash__").is_none();
}

}  // namespace

py::object make_frozen_record(py::module_& m, const char* name, py::list fields) {
    py::object make = py::module_::import("dataclasses").attr("make_dataclass");
    py::object cls = make(name, fields, py::arg("frozen") = true);
    // A record with a field that may hold a dict is unhashable as a type,
    // so that a type checker refuses hash() and set members up front, as
    // the interpreter would have refused the field's value.
    for (py::handle field : fields)
        if (unhashable_annotation(py::reinterpret_borrow<py::tuple>(field)[1])) {
            cls.attr("__hash__") = py::none();
            break;
        }
    cls.attr("__module__") = m.attr("__name__");
    m.attr(name) = cls;
    return cls;
}

void run_python(const char* source, py::dict ns, std::source_location where) {
    std::string file = where.file_name();
    if (size_t at = file.rfind("native/"); at != std::string::npos) file.erase(0, at);
    const size_t first = where.line() > 0 ? where.line() - 1 : 0;
    py::str name(file);
    // One cache entry per C++ file, its lines placed where they stand there,
    // so that several sources of one file share it.
    py::object cache = py::module_::import("linecache").attr("cache");
    py::list lines;
    if (py::object old = cache.attr("get")(name, py::none()); !old.is_none() && py::len(old) == 4)
        lines = py::list(py::reinterpret_borrow<py::tuple>(old)[2]);
    py::list own = py::str(source).attr("splitlines")(true);
    while (py::len(lines) < first + py::len(own)) lines.append(py::str("\n"));
    for (size_t i = 0; i < py::len(own); ++i) lines[first + i] = own[i];
    size_t size = 0;
    for (py::handle line : lines) size += py::len(line);
    cache[name] = py::make_tuple(size, py::none(), lines, name);
    if (!ns.contains("__builtins__")) ns["__builtins__"] = py::module_::import("builtins");
    py::object compile = py::module_::import("builtins").attr("compile");
    py::object code = compile(py::str(std::string(first, '\n') + source), name, "exec");
    py::object result = py::reinterpret_steal<py::object>(PyEval_EvalCode(code.ptr(), ns.ptr(), ns.ptr()));
    if (!result) throw py::error_already_set();
}

void declare_types(py::module_& m, const char* source, std::source_location where) {
    py::dict ns = py::reinterpret_borrow<py::dict>(m.attr("__dict__")).attr("copy")();
    run_python(source, ns, where);
    py::object name = m.attr("__name__");
    py::object is_typeddict = py::module_::import("typing").attr("is_typeddict");
    py::object holder = py::getattr(m, "_types", py::none());
    for (auto [key, value] : ns) {
        if (!PyType_Check(value.ptr()) || !py::getattr(value, "__module__", py::none()).equal(name) ||
            py::handle(PyDict_GetItem(m.attr("__dict__").ptr(), key.ptr())).is(value))
            continue;
        if (py::hasattr(m, key) || (!holder.is_none() && py::hasattr(holder, key)))
            throw std::runtime_error("declared type " + py::str(key).cast<std::string>() + " takes a name in use");
        // A public TypedDict is a name a host annotates with: a module
        // attribute, as a Protocol is.
        if (!rt::truthy(is_typeddict(value)) || py::str(key).cast<std::string>()[0] != '_') {
            m.attr(key) = value;
            continue;
        }
        if (holder.is_none()) {
            holder = py::module_::import("types").attr("ModuleType")(name + py::str("._types"));
            m.attr("_types") = holder;
        }
        holder.attr(key) = value;
    }
}

}  // namespace harbex::rt
