// harbex.mcp.quota: daily per-caller quotas for metered MCP tools.
#include "quota.hpp"
#include "texts.hpp"

namespace rt = harbex::rt;
namespace q = harbex::quota;

namespace {

rt::Async<py::object> does_nothing(py::object, py::object) { co_return py::none(); }
rt::Async<py::object> does_nothing_with(py::object, py::object, py::object) { co_return py::none(); }

// The store interface: a typing.Protocol whose five coroutine methods do
// nothing, so that SQLiteQuotaStore (which names no base) and a test double
// both satisfy it.
void export_store_protocol(py::module_& m) {
    py::object protocol = py::module_::import("typing").attr("Protocol");
    py::dict ns;
    // A class made by calling its metaclass gets nothing from a class statement, so its module,
    // qualified name and doc have to be put into the namespace by hand.
    ns["__module__"] = m.attr("__name__");
    ns["__qualname__"] = "QuotaStore";
    ns["__doc__"] = q::text::protocol_doc;
    // The same annotations as SQLiteQuotaStore's operations.
    py::module_ builtins = py::module_::import("builtins");
    py::object text = builtins.attr("str");
    // Both names are read off the module, so export_records must have run before this function; a
    // missing one raises AttributeError and the import fails.
    py::object policy = m.attr("QuotaPolicy");
    py::object snapshot = m.attr("QuotaSnapshot");
    using Param = std::pair<const char*, py::object>;
    auto method = [&](const char* name, std::vector<Param> params, py::object result, py::object native,
                      const char* doc) {
        std::vector<py::object> sig{rt::parameter("self")};
        for (const auto& [p, annotation] : params)
            sig.push_back(rt::parameter(p, rt::ParamKind::positional_or_keyword, py::handle(), annotation));
        ns[name] = rt::coroutine_function(native, rt::signature(sig, result), name, std::string("QuotaStore.") + name,
                                          m.attr("__name__"), doc ? py::str(doc) : py::object(py::none()));
    };
    // Names, annotations and docs come from coroutine_function, so one body can serve several
    // methods with the same number of arguments: `one` takes self and one more, `two` takes self
    // and two more.
    py::cpp_function one([](py::object self, py::object a) {
        return rt::make_coroutine(does_nothing(self, a), "QuotaStore.get_policy");
    });
    py::cpp_function two([](py::object self, py::object a, py::object b) {
        return rt::make_coroutine(does_nothing_with(self, a, b), "QuotaStore");
    });
    std::vector<Param> counted{{"policy", policy}, {"identity", text}};
    // Builds QuotaPolicy | None. PyNumber_Or returns a new reference, hence the steal, or null
    // with a Python error set, which the next line turns into a C++ exception.
    py::object optional_policy = py::reinterpret_steal<py::object>(PyNumber_Or(policy.ptr(), Py_None));
    if (!optional_policy) throw py::error_already_set();
    py::object pair = builtins.attr("tuple")[py::make_tuple(builtins.attr("bool"), snapshot)];
    method("get_policy", {{"tool_name", text}}, optional_policy, one, q::text::get_policy_doc);
    method("reserve", counted, pair, two, q::text::reserve_doc);
    method("refund_failure", counted, snapshot, two, q::text::refund_failure_doc);
    method("refund_cached_call", counted, snapshot, two, q::text::refund_cached_doc);
    method("snapshot", counted, snapshot, two, q::text::snapshot_doc);
    // Python counts a class as a protocol only if Protocol is one of its direct bases, and such a
    // class is made by Protocol's own metaclass. Py_TYPE gives a borrowed reference, so it must
    // not be stolen.
    py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(protocol.ptr())));
    m.attr("QuotaStore") = meta("QuotaStore", py::make_tuple(protocol), ns);
}

}  // namespace

PYBIND11_MODULE(quota, m) {
    m.doc() = "MCP tool quota limiter: daily per-caller call quotas of metered tools, kept in SQLite.";
    // Has to run before export_store_protocol: it fills the shared handle table and puts
    // QuotaPolicy and QuotaSnapshot on the module, where the protocol's annotations look them up.
    q::export_records(m);
    q::export_beijing(m);
    q::export_snapshots(m);
    q::export_identity(m);
    export_store_protocol(m);
    q::export_store(m);
    q::export_limiter(m);
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
