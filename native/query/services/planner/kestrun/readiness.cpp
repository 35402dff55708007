// Before planning, the user's authorised metadata must be usable: datasets
// and fields both present. When it is not, it is refreshed once, through the
// callback the planning entry injects; metadata still empty after that is
// answered with the refresh contract, which names the command that restores
// it by hand.
#include "readiness.hpp"

#include "metadata_snapshot.hpp"
#include "plan_records.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>

namespace harbex::kestrun {

namespace {

bool ready(py::handle adapter) {
    if (!rt::truthy(adapter_table(adapter, AdapterTable::datasets))) return false;
    return rt::truthy(adapter_table(adapter, AdapterTable::fields));
}

py::tuple ensure_ready_adapter(py::object adapter, py::object refresh_fn) {
    if (ready(adapter)) return py::make_tuple(adapter, true, false);
    if (refresh_fn.is_none()) return py::make_tuple(adapter, false, false);
    py::object payload = refresh_fn();
    // Never a second refresh, whatever the first one gave.
    // Within a planning call the rebuilt adapter is read once too.
    if (!payload.is_none()) {
        bool in_call = is_metadata_snapshot(adapter);
        adapter = attr("MetadataAdapter")(payload);
        if (in_call) adapter = metadata_snapshot(adapter);
    }
    return py::make_tuple(adapter, ready(adapter), true);
}

py::dict refresh_contract(py::object recovery_state) {
    rt::require_str(recovery_state, "recovery_state");
    py::object table = attr("_REFRESH_RECOVERY");
    py::object entry = rt::get(table, recovery_state);
    if (entry.is_none()) entry = item(table, "refresh_failed");
    py::object hint = entry[py::int_(0)];
    py::object command = entry[py::int_(1)];
    py::dict out;
    out["contract"] = attr("INTERNAL_CONTRACT");
    out["query_execution_allowed"] = false;
    out["data_state"] = "missing";
    out["metadata_version"] = "";
    out["selection"] = py::none();
    out["selected_fenwise"] = py::none();
    out["requested_platform_scope"] = py::none();
    out["next_action"] = "refresh_authorized_metadata";
    out["recovery_state"] = recovery_state;
    out["recovery_command"] = command;
    out["recovery_hint_zh"] = hint;
    return out;
}

const char* const kRulesPackage = "harbex.query.services.planner.resources";

// The resource ships with the installed package and is found relative to
// it, never to the working folder.
py::object rules_resource() { return attr("files")(kRulesPackage).attr("joinpath")("intent_rules.json"); }

py::object read_rules(py::handle resource) {
    py::object text = vcall(attr_of(resource, "read_text"), py::arg("encoding") = "utf-8");
    py::object rules = attr("json").attr("loads")(text);
    if (rules.is_none() || rt::is_dict(rules)) return rules;
    throw py::type_error("intent_rules.json must hold a JSON object, not " + rt::type_name(rules));
}

// The rules are read anew on every call, but a read of a file that has not
// changed since the last one gives what that read gave: the last parse is
// kept with the file's identity, size and times, and every caller gets its
// own copy. Only the module's own loader, with the resource finder, the
// JSON module and the path reader it had at load, uses the kept parse; a
// replaced one is called each time.
struct RulesKeep {
    PyObject* loader = nullptr;
    PyObject* files = nullptr;
    PyObject* json = nullptr;
    PyObject* loads = nullptr;
    py::object package;    // the resource package's module when the path was found
    py::object resource;   // the path object found for it
    py::object read_text;  // its class's reader then
    std::string path;
    struct stat stamp {};
    py::object rules;
    uint64_t generation = 0;  // 0: nothing kept
    uint64_t last = 0;
};

RulesKeep& rules_keep() {
    static RulesKeep& k = rt::keep(RulesKeep());
    return k;
}

bool same_stamp(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool stamp_of(const std::string& path, struct stat& out) { return ::stat(path.c_str(), &out) == 0 && S_ISREG(out.st_mode); }

// While an entry call's RulesLook is open: whether one is, and the
// generation of the kept parse that call has found to stand for the file
// (0: not looked yet).
thread_local bool look_open = false;
thread_local uint64_t looked = 0;

// Whether the loader's collaborators are still the ones bound at load.
bool collaborators_unchanged(const RulesKeep& k) {
    py::module_ m = self();
    if (m.attr(rt::interned<"files">()).ptr() != k.files) return false;
    py::object json = m.attr(rt::interned<"json">());
    return json.ptr() == k.json && json.attr(rt::interned<"loads">()).ptr() == k.loads;
}

py::object package_module() {
    PyObject* found = PyDict_GetItemWithError(PyImport_GetModuleDict(),
                                              rt::interned<"harbex.query.services.planner.resources">().ptr());
    if (!found && PyErr_Occurred()) throw py::error_already_set();
    return found ? py::reinterpret_borrow<py::object>(found) : py::none();
}

py::object reader_of(py::handle resource) { return py::type::of(resource).attr(rt::interned<"read_text">()); }

// The kept parse when it still stands for the file, else a fresh read that
// is kept when the file did not change while it was read. Returns the
// generation of the kept parse (0 when the result is not kept).
std::pair<py::object, uint64_t> kept_or_read() {
    RulesKeep& k = rules_keep();
    if (!collaborators_unchanged(k)) return {read_rules(rules_resource()), 0};
    if (k.generation && package_module().ptr() == k.package.ptr() &&
        reader_of(k.resource).ptr() == k.read_text.ptr()) {
        if (look_open && looked == k.generation) return {k.rules, k.generation};
        struct stat now {};
        if (stamp_of(k.path, now) && same_stamp(now, k.stamp)) {
            if (look_open) looked = k.generation;
            return {k.rules, k.generation};
        }
    }
    k.generation = 0;
    k.rules = py::object();
    py::object resource = rules_resource();
    if (!py::isinstance(resource, py::module_::import("pathlib").attr("Path"))) return {read_rules(resource), 0};
    std::string path = py::module_::import("os").attr("fsencode")(resource).cast<std::string>();
    struct stat before {};
    bool stamped = stamp_of(path, before);
    py::object rules = read_rules(resource);
    struct stat after {};
    if (!stamped || !stamp_of(path, after) || !same_stamp(before, after)) return {rules, 0};
    k.package = package_module();
    k.resource = resource;
    k.read_text = reader_of(resource);
    k.path = std::move(path);
    k.stamp = after;
    k.rules = rules;
    k.generation = ++k.last;
    if (look_open) looked = k.generation;
    return {rules, k.generation};
}

// A copy of a parsed JSON value: new dicts and lists, the same immutable
// leaves, as a second parse of the same text gives. A dict is cloned whole
// (its keys and leaves at once) and only its dict and list values are
// replaced by their copies; a list likewise.
inline bool json_container(PyObject* v) { return PyDict_CheckExact(v) || PyList_CheckExact(v); }

PyObject* json_copy_new(PyObject* value);

PyObject* json_dict_copy(PyObject* value) {
    PyObject* out = PyDict_Copy(value);
    if (!out) return nullptr;
    PyObject *key, *item;
    Py_ssize_t pos = 0;
    // Values of present keys are replaced in place: the size never changes
    // while the copy is walked.
    while (PyDict_Next(out, &pos, &key, &item)) {
        if (!json_container(item)) continue;
        PyObject* copy = json_copy_new(item);
        if (!copy || PyDict_SetItem(out, key, copy) < 0) {
            Py_XDECREF(copy);
            Py_DECREF(out);
            return nullptr;
        }
        Py_DECREF(copy);
    }
    return out;
}

PyObject* json_list_copy(PyObject* value) {
    Py_ssize_t n = PyList_GET_SIZE(value);
    PyObject* out = PyList_New(n);
    if (!out) return nullptr;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PyList_GET_ITEM(value, i);
        if (json_container(item)) {
            item = json_copy_new(item);
            if (!item) {
                Py_DECREF(out);
                return nullptr;
            }
        } else {
            Py_INCREF(item);
        }
        PyList_SET_ITEM(out, i, item);
    }
    return out;
}

PyObject* json_copy_new(PyObject* value) {
    if (PyDict_CheckExact(value)) return json_dict_copy(value);
    if (PyList_CheckExact(value)) return json_list_copy(value);
    Py_INCREF(value);
    return value;
}

py::object json_copy(py::handle value) {
    PyObject* out = json_copy_new(value.ptr());
    if (!out) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(out);
}

py::object load_rules_resource() {
    auto [rules, generation] = kept_or_read();
    return generation ? json_copy(rules) : rules;
}

}  // namespace

py::list deduplicate(py::handle values) {
    py::list out;
    py::set seen;
    for (const py::object& v : rt::read_iterable(values, "values")) {
        if (!rt::truthy(v)) continue;
        if (seen.contains(v)) continue;
        seen.add(v);
        out.append(v);
    }
    return out;
}

ReadRules rules_for_reading() {
    RulesKeep& k = rules_keep();
    py::object loader = self().attr(rt::interned<"_load_rules_resource">());
    if (loader.ptr() != k.loader) return {loader(), 0};
    auto [rules, generation] = kept_or_read();
    return {rules, generation};
}

RulesLook::RulesLook() : outermost_(!look_open) {
    if (outermost_) {
        look_open = true;
        looked = 0;
    }
}

RulesLook::~RulesLook() {
    if (!outermost_) return;
    look_open = false;
    looked = 0;
}

void adopt_rules_loader(py::module_& m) {
    RulesKeep& k = rules_keep();
    k.loader = m.attr("_load_rules_resource").ptr();
    k.files = m.attr("files").ptr();
    k.json = m.attr("json").ptr();
    k.loads = m.attr("json").attr("loads").ptr();
}

void bind_readiness(py::module_& m) {
    m.def("_ensure_ready_adapter", &ensure_ready_adapter, py::arg("adapter"), py::arg("refresh_fn"));
    m.def("_refresh_contract", &refresh_contract, py::arg("recovery_state") = "refresh_failed");
    m.def("_load_rules_resource", &load_rules_resource);
    m.def("_deduplicate", [](py::object values) { return deduplicate(values); }, py::arg("values"));
}

}  // namespace harbex::kestrun
