/*
 * Fills the module's namespace at load, then serves lookups and calls against it at run time.
 * Loading runs in order: bind_imports sets the module pointer that later lookups go through and
 * binds the local names, capture_entry_defaults then reads one of those names, and
 * record_own_functions takes the functions once they are attributes of the module. Afterwards
 * lookups go back to the module, so a replaced attribute is found at the next call.
 */
#include "bindings.hpp"

#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

// Borrowed, with no reference taken here; self() adds one for its caller.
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
        // Both arms become py::object, which makes the attribute accessor fetch its value now.
        m.attr(imp.local) = imp.attr ? py::object(mod.attr(imp.attr)) : py::object(mod);
    }
}

void capture_entry_defaults(py::module_& m) {
    auto* d = new EntryDefaults();
    d->build_kestrun_top_n = m.attr("planner").attr("MAX_CANDIDATES");
    d->build_model_kestrun_top_n = m.attr("planner").attr("MAX_CANDIDATES");
    // Set after both reads succeed; entry_defaults() dereferences it without a check, so it must
    // not be called earlier.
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
    // The offset flag lets the callee overwrite args[-1] for a while, which is why vcall passes
    // stack + 1. For f(a, k=b) the stack is {null, a, b, null}, positional is 1 and kwnames is
    // ("k",).
    PyObject* r = PyObject_Vectorcall(fn.ptr(), args, positional | PY_VECTORCALL_ARGUMENTS_OFFSET, kwnames);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object call_detail::keyword_names(PyObject*& last, PyObject* const* keys, size_t count) {
    if (last && static_cast<size_t>(PyTuple_GET_SIZE(last)) == count) {
        bool same = true;
        // Names are compared by identity, in order; an equal but distinct str only costs a new
        // tuple.
        for (size_t i = 0; same && i < count; ++i) same = PyTuple_GET_ITEM(last, static_cast<Py_ssize_t>(i)) == keys[i];
        if (same) return py::reinterpret_borrow<py::object>(last);
    }
    PyObject* made = PyTuple_New(static_cast<Py_ssize_t>(count));
    if (!made) throw py::error_already_set();
    for (size_t i = 0; i < count; ++i) {
        Py_INCREF(keys[i]);
        PyTuple_SET_ITEM(made, static_cast<Py_ssize_t>(i), keys[i]);
    }
    // One reference goes to last and one to the caller, whose tuple survives if a nested call
    // replaces last.
    Py_INCREF(made);
    Py_XSETREF(last, made);
    return py::reinterpret_steal<py::object>(made);
}

namespace {
std::vector<std::pair<std::string, PyObject*>>& own_functions() {
    static auto* table = new std::vector<std::pair<std::string, PyObject*>>();
    return *table;
}
}  // namespace

void record_own_functions(py::module_& m, std::initializer_list<const char*> names) {
    // The released reference is kept for good, so no later object can take a recorded function's
    // address and pass the pointer test in own_function.
    for (const char* name : names) own_functions().emplace_back(name, py::object(m.attr(name)).release().ptr());
}

bool own_function(const char* name) {
    for (const auto& [n, fn] : own_functions())
        if (n == name) return module_attr(name).ptr() == fn;
    return false;
}

py::object module_attr(const char* name) { return attr_of(g_module, name); }

py::object bound_attr(const char* local_name, const char* attr) {
    return attr_of(module_attr(local_name), attr);
}

}  // namespace harbex::kestrun
