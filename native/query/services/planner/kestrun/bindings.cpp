#include "bindings.hpp"

#include <cstring>
#include <unordered_map>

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

namespace {

// The interned str of an attribute name. Names are string literals, so the
// text's address finds it; the text is compared as well, so a name at an
// address another name had before is never taken for that one.
py::object attr_name(const char* name) {
    static auto& names = rt::keep(std::unordered_map<const char*, PyObject*>());
    auto it = names.find(name);
    if (it != names.end() && std::strcmp(PyUnicode_AsUTF8(it->second), name) == 0)
        return py::reinterpret_borrow<py::object>(it->second);
    PyObject* made = PyUnicode_InternFromString(name);
    if (!made) throw py::error_already_set();
    py::object out = py::reinterpret_steal<py::object>(made);
    if (it != names.end()) {
        Py_DECREF(it->second);
        it->second = out.inc_ref().ptr();
    } else if (names.size() < 4096) {  // a bounded table, whatever the callers pass
        names.emplace(name, out.inc_ref().ptr());
    }
    return out;
}

}  // namespace

py::object attr_of(py::handle owner, const char* name) {
    PyObject* v = PyObject_GetAttr(owner.ptr(), attr_name(name).ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

py::object module_attr(const char* name) { return attr_of(g_module, name); }

py::object bound_attr(const char* local_name, const char* attr) {
    return attr_of(module_attr(local_name), attr);
}

}  // namespace harbex::kestrun
