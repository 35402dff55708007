#include "bindings.hpp"

namespace harbex::kestrun {

namespace {

PyObject* g_module = nullptr;
EntryDefaults* g_defaults = nullptr;

struct Import {
    const char* module;
    const char* attr;   // nullptr: bind the module itself
    const char* local;  // the local name in the planner's namespace
};

// Load order matters: a sibling that fails its own load must fail ours
// before anything else is built.
const Import kImports[] = {
    {"json", nullptr, "json"},
    {"re", nullptr, "re"},
    {"datetime", "date", "date_type"},
    {"datetime", "timedelta", "timedelta"},
    {"unicodedata", nullptr, "unicodedata"},
    {"copy", "deepcopy", "deepcopy"},
    {"importlib.resources", "files", "files"},
    {"typing", "Any", "Any"},
    {"typing", "Iterable", "Iterable"},
    {"typing", "Sequence", "Sequence"},
    {"harbex.query.services.planner.ulmacre", nullptr, "planner"},
    {"harbex.query.services.planner.fenwise", nullptr, "fenwise"},
    {"harbex.query.services.planner.plan_integrity", nullptr, "plan_integrity"},
    {"harbex.query.services.planner.corlith", nullptr, "corlith"},
    {"harbex.query.services.planner.typed_schema_linking", nullptr, "schema"},
    {"harbex.query.services.planner.metadata_adapter", "MetadataAdapter", "MetadataAdapter"},
};

}  // namespace

void bind_imports(py::module_& m) {
    g_module = m.ptr();
    for (const Import& imp : kImports) {
        py::module_ mod = rt::import_module(imp.module);
        m.attr(imp.local) = imp.attr ? py::object(mod.attr(imp.attr)) : py::object(mod);
    }
}

void capture_entry_defaults(py::module_& m) {
    auto* d = new EntryDefaults();
    d->build_kestrun_top_n = m.attr("planner").attr("MAX_CANDIDATES");
    d->build_model_kestrun_top_n = m.attr("planner").attr("MAX_CANDIDATES");
    g_defaults = d;
}

const EntryDefaults& entry_defaults() { return *g_defaults; }

py::module_ self() { return py::reinterpret_borrow<py::module_>(g_module); }

py::object attr_of(py::handle owner, const char* name) {
    PyObject* v = PyObject_GetAttr(owner.ptr(), rt::key_str(name).ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

py::object call_detail::vectorcall(py::handle fn, PyObject* const* args, size_t positional, PyObject* kwnames) {
    PyObject* r = PyObject_Vectorcall(fn.ptr(), args, positional | PY_VECTORCALL_ARGUMENTS_OFFSET, kwnames);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object module_attr(const char* name) { return attr_of(g_module, name); }

py::object bound_attr(const char* local_name, const char* attr) {
    return attr_of(module_attr(local_name), attr);
}

}  // namespace harbex::kestrun
