// QuotaLimiter: the decision before a metered call, the settlement after
// it, the quota reading without a call, and the process-wide limiter. The
// store is any object with the QuotaStore operations, native or `async def`;
// its results are awaited through the asyncio bridge.
#include "quota.hpp"
#include "texts.hpp"

#include <array>

namespace harbex::quota {

namespace {

// A frozen record with every field given, made as its generated __init__
// makes it (object.__setattr__ of each field, in field order) without a
// keyword call into that __init__: a decision and a ticket are made on
// every metered call.
template <size_t N>
py::object frozen_record(py::handle cls, const std::array<std::pair<py::handle, py::handle>, N>& fields) {
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    // Created once and never released. tp_new is called without __init__, so nothing but the loop
    // below fills the fields.
    static PyObject* no_args = PyTuple_New(0);
    if (!no_args) throw py::error_already_set();
    py::object made = py::reinterpret_steal<py::object>(type->tp_new(type, no_args, nullptr));
    if (!made) throw py::error_already_set();
    // The generic setter bypasses the class's own __setattr__, which on a frozen dataclass raises.
    for (const auto& [name, value] : fields)
        if (PyObject_GenericSetAttr(made.ptr(), name.ptr(), value.ptr()) < 0) throw py::error_already_set();
    return made;
}

// The fields left at None carry meaning: no ticket means there is nothing to settle, and an error
// response accompanies only a refusal.
py::object decision(bool allowed, py::handle ticket = py::none(), py::handle error = py::none(),
                    py::handle access = py::none()) {
    return frozen_record<4>(handles().QuotaDecision, {{{rt::interned<"allowed">(), py::bool_(allowed)},
                                                       {rt::interned<"ticket">(), ticket},
                                                       {rt::interned<"error_response">(), error},
                                                       {rt::interned<"access_context">(), access}}});
}

py::object refusal(const char* code, py::handle message, py::handle snap) {
    return decision(false, py::none(), error_response(py::str(code), message, snap));
}

// metered records whether the store reserved a call for this ticket; after_call and
// after_exception refund only when it is true.
py::object ticket(py::handle policy, py::handle identity, py::handle snap, bool metered) {
    return frozen_record<4>(handles().QuotaTicket, {{{rt::interned<"policy">(), policy},
                                                     {rt::interned<"identity">(), identity},
                                                     {rt::interned<"snapshot">(), snap},
                                                     {rt::interned<"metered">(), py::bool_(metered)}}});
}

// hasattr(value, name) (a failing look-up answers false), without making
// the AttributeError that a plain function, the usual identity resolver,
// answers with.
bool has_attribute(py::handle value, py::handle name) {
    PyObject* found = nullptr;
#if PY_VERSION_HEX >= 0x030D0000
    int r = PyObject_GetOptionalAttr(value.ptr(), name.ptr(), &found);
#else
    int r = _PyObject_LookupAttr(value.ptr(), name.ptr(), &found);
#endif
    // A negative result leaves a Python exception set. It must be cleared, or it would surface in
    // some later, unrelated call.
    if (r < 0) PyErr_Clear();
    Py_XDECREF(found);
    return r > 0;
}

// Only None and the empty string count as missing; a string of blanks passes as an identity.
bool is_empty_identity(py::handle identity) {
    return identity.is_none() || (rt::is_str(identity) && PyUnicode_GetLength(identity.ptr()) == 0);
}

bool is_unlimited(py::handle access) {
    return !access.is_none() && rt::py_equal(access.attr(rt::interned<"mode">()), rt::interned<"unlimited">());
}

py::str with_error_text(const char* prefix, const py::error_already_set& e) {
    return py::str(prefix) + rt::text_of(rt::exception_value(e));
}

// Falsy resolvers are replaced by the defaults, but access_resolver is kept as given, and None
// there turns dedicated-account routing off. The default switch function is fetched from the
// module now, so replacing it there later does not reach limiters already built.
void limiter_init(py::object self, py::object store, py::object identity_resolver, py::object quota_enabled,
                  py::object access_resolver) {
    self.attr("store") = store;
    self.attr("identity_resolver") =
        rt::truthy(identity_resolver) ? identity_resolver : handles().QuotaIdentityResolver();
    self.attr("quota_enabled") = rt::truthy(quota_enabled) ? quota_enabled : handles().module.attr("_quota_enabled");
    self.attr("access_resolver") = access_resolver;
}

// An object with a resolve method is asked through it even if it is also callable; only a callable
// without one is called directly. Whatever comes back must be a string or None, so a faulty
// resolver fails here and not inside the store.
py::object resolve_identity(py::object self) {
    py::object resolver = self.attr(rt::interned<"identity_resolver">());
    py::object identity = (PyCallable_Check(resolver.ptr()) && !has_attribute(resolver, rt::interned<"resolve">()))
                              ? resolver()
                              : resolver.attr(rt::interned<"resolve">())();
    rt::require_str_or_none(identity, "identity");
    return identity;
}

// The arguments are checked even when no resolver is set, so a wrong type fails the same way in
// both setups.
py::object resolve_access(py::object self, py::object tool_name, py::object identity) {
    rt::require_str(tool_name, "tool_name");
    rt::require_str(identity, "identity");
    py::object resolver = self.attr(rt::interned<"access_resolver">());
    if (resolver.is_none()) return py::none();
    return resolver(tool_name, identity);
}

// Ends in one of three ways: refused with an error response, allowed without a ticket, or allowed
// with a ticket that has to go to after_call or after_exception. The order of the steps matters:
// reserve comes last, so no earlier refusal leaves a reservation to undo.
rt::Async<py::object> before_call(py::object self, py::object tool_name) {
    rt::require_str(tool_name, "tool_name");
    py::object identity = py::none();
    py::object access = py::none();

    // Dedicated-account routing comes before the switch: it is resolved,
    // and its failure refuses the call, also while quotas are off.
    if (rt::contains(handles().mirabond_tools, tool_name) && !self.attr(rt::interned<"access_resolver">()).is_none()) {
        identity = self.attr(rt::interned<"_resolve_identity">())();
        // A missing identity is not refused yet, because with quotas off, or for a tool without a
        // policy, the call goes ahead without one.
        if (!is_empty_identity(identity)) {
            try {
                access = self.attr(rt::interned<"_resolve_access">())(tool_name, identity);
            } catch (py::error_already_set& e) {
                // Any ordinary error from the resolver refuses the call, so a broken binding
                // lookup does not quietly turn into a metered call. Cancellation passes through.
                if (!e.matches(PyExc_Exception)) throw;
                co_return refusal(text::code_access_unavailable, with_error_text(text::access_unavailable_zh, e),
                                  empty_snapshot_for_tool(tool_name));
            }
        }
    }

    // The switch is a function asked on every call, so a change applies to the next one. The
    // access context still goes out with the decision.
    if (!rt::truthy(self.attr(rt::interned<"quota_enabled">())()))
        co_return decision(true, py::none(), py::none(), access);

    py::object store = self.attr(rt::interned<"store">());
    py::object policy;
    bool unavailable = false;
    py::object failure_text;
    try {
        policy = co_await store.attr(rt::interned<"get_policy">())(tool_name);
    } catch (py::error_already_set& e) {
        // Only errors that is_unavailable recognises become a refusal; anything else, such as a
        // programming error in the store, propagates to the caller.
        if (!is_unavailable(e)) throw;
        unavailable = true;
        failure_text = with_error_text(text::unavailable_zh, e);
    }
    if (unavailable)
        co_return refusal(text::code_unavailable, failure_text, empty_snapshot_for_tool(tool_name));
    // A tool without a policy is not counted: with no ticket, after_call later returns its
    // response unchanged.
    if (policy.is_none()) co_return decision(true, py::none(), py::none(), access);

    // Reuses the identity resolved for dedicated routing. An empty string found there is not
    // looked up again and is refused just below.
    if (identity.is_none()) identity = self.attr(rt::interned<"_resolve_identity">())();
    if (is_empty_identity(identity))
        co_return refusal(text::code_identity_missing, py::str(text::identity_missing_zh), empty_snapshot(policy));

    // reserve is skipped for a dedicated account. The ticket still exists, so that after_call can
    // attach the unlimited snapshot, but with metered false it triggers no refund.
    if (is_unlimited(access)) {
        py::dict snap = unlimited_snapshot(policy.attr(rt::interned<"service">()));
        co_return decision(true, ticket(policy, identity, snap, false), py::none(), access);
    }

    py::object pair;
    try {
        // The store counts the call before the tool runs; a cached or failed outcome is given back
        // afterwards.
        pair = co_await store.attr(rt::interned<"reserve">())(policy, identity);
    } catch (py::error_already_set& e) {
        if (!is_unavailable(e)) throw;
        unavailable = true;
        failure_text = with_error_text(text::unavailable_zh, e);
    }
    if (unavailable) co_return refusal(text::code_unavailable, failure_text, empty_snapshot(policy));

    std::vector<py::object> parts = rt::read_iterable(pair, "reserve result");
    // The store may be foreign Python code, so the shape is checked before indexing: a bare True
    // or a triple must not be read as a decision.
    if (parts.size() != 2) {
        PyErr_Format(PyExc_ValueError, "reserve must answer a pair (allowed, snapshot), got %zd values",
                     static_cast<Py_ssize_t>(parts.size()));
        throw py::error_already_set();
    }
    // Here the refusal carries the store's own snapshot, not an empty one, because the quota was
    // actually read.
    if (!rt::truthy(parts[0])) co_return refusal(text::code_exceeded, py::str(text::exceeded_zh), parts[1]);
    co_return decision(true, ticket(policy, identity, parts[1], true), py::none(), access);
}

// A refund's snapshot, or the ticket's when the store cannot give it back:
// after the tool has run, a storage failure never changes its outcome.
rt::Async<py::object> refund(py::object store, const char* op, py::object tk, py::object fallback) {
    try {
        py::object snap =
            co_await store.attr(op)(tk.attr(rt::interned<"policy">()), tk.attr(rt::interned<"identity">()));
        co_return snap;
    } catch (py::error_already_set& e) {
        // An unavailable store is absorbed and the fallback returned; other errors still
        // propagate.
        if (!is_unavailable(e)) throw;
    }
    co_return fallback;
}

// Adds the quota reading to the caller's own response dict and returns that same object. The type
// check comes first, so a response that is not a dict raises even when there is no ticket.
rt::Async<py::object> after_call(py::object self, py::object tk, py::object response, py::object cache_hit) {
    py::dict record = rt::require_dict(response, "response");
    if (!rt::truthy(tk)) co_return response;
    py::object snap = tk.attr(rt::interned<"snapshot">());
    bool metered = rt::truthy(tk.attr(rt::interned<"metered">()));
    // The branches exclude each other, so a call is refunded at most once: a cached response that
    // also reports failure goes back as a cached call only. Failure means success is exactly
    // False; a missing key, None or 0 keeps the charge.
    if (metered && rt::truthy(cache_hit)) {
        snap = co_await refund(self.attr(rt::interned<"store">()), "refund_cached_call", tk, snap);
    } else if (metered && rt::get(record, "success").ptr() == Py_False) {
        snap = co_await refund(self.attr(rt::interned<"store">()), "refund_failure", tk, snap);
    }
    // Overwrites a "quota" entry the tool may have set itself.
    record[rt::interned<"quota">()] = snap;
    co_return response;
}

// For a tool that raised, so there is no response to annotate and the refund's snapshot is
// dropped. With no ticket, or an unmetered one, nothing was reserved and the store is left alone.
rt::Async<void> after_exception(py::object self, py::object tk) {
    if (!rt::truthy(tk) || !rt::truthy(tk.attr(rt::interned<"metered">()))) co_return;
    co_await refund(self.attr(rt::interned<"store">()), "refund_failure", tk, py::none());
}

// Reads without reserving. Unlike before_call it reports problems by raising: quotas switched off,
// no policy or no identity each give a ValueError, and store errors pass through unchanged.
rt::Async<py::object> quota_snapshot(py::object self, py::object tool_name, py::object identity) {
    rt::require_str(tool_name, "tool_name");
    rt::require_str_or_none(identity, "identity");
    if (!rt::truthy(self.attr(rt::interned<"quota_enabled">())())) throw py::value_error(text::snapshot_disabled_zh);
    py::object store = self.attr(rt::interned<"store">());
    py::object policy = co_await store.attr(rt::interned<"get_policy">())(tool_name);
    if (policy.is_none()) {
        py::str message = py::str(text::snapshot_no_policy_zh) + py::str(tool_name);
        rt::raise(PyExc_ValueError, message);
    }
    // An empty string counts as not given, so the limiter's own resolver is asked then too.
    py::object who = is_empty_identity(identity) ? self.attr(rt::interned<"_resolve_identity">())() : identity;
    if (is_empty_identity(who)) throw py::value_error(text::snapshot_no_identity_zh);
    // Asked for every tool here, without the mirabond_tools test of before_call, so the access
    // resolver must answer None for tools it does not handle.
    py::object access = self.attr(rt::interned<"_resolve_access">())(tool_name, who);
    if (is_unlimited(access)) co_return unlimited_snapshot(policy.attr(rt::interned<"service">()));
    py::object snap = co_await store.attr(rt::interned<"snapshot">())(policy, who);
    co_return snap;
}

// Builds the shared limiter on first use and keeps it in the module attribute _default_limiter.
// Setting that attribute to None makes the next call build a new one; assigning another limiter
// replaces it for later callers.
py::object get_quota_limiter() {
    py::module_ m = handles().module;
    py::object current = m.attr("_default_limiter");
    if (!current.is_none()) return current;
    // The reference is released on purpose, so no destructor runs on it at process exit.
    static PyObject* environ = py::object(py::module_::import("os").attr("environ")).release().ptr();
    // Read only while the limiter is being built; changing the variable afterwards has no effect
    // on the existing store.
    py::object path = py::reinterpret_borrow<py::object>(environ).attr("get")(text::env_sqlite_path);
    py::object store = handles().SQLiteQuotaStore(path);
    py::object limiter = handles().QuotaLimiter(py::arg("store") = store,
                                                py::arg("access_resolver") = m.attr("_resolve_service_access"));
    m.attr("_default_limiter") = limiter;
    return limiter;
}

}  // namespace

void export_limiter(py::module_& m) {
    py::dict attrs;
    attrs["__doc__"] = "Daily quotas around MCP tool calls: before_call decides and reserves, after_call and after_exception settle the reservation.";
    py::object cls = rt::make_class(m, "QuotaLimiter", reinterpret_cast<PyObject*>(&PyBaseObject_Type), attrs);
    // Must be set before get_quota_limiter runs, which creates its instance through this handle.
    handles().QuotaLimiter = cls;
    rt::def_method(cls, "__init__", &limiter_init, py::kw_only(), py::arg("store"),
                   py::arg("identity_resolver") = py::none(), py::arg("quota_enabled") = py::none(),
                   py::arg("access_resolver") = py::none(),
                   rt::types("store: QuotaStore, identity_resolver: _IdentityResolver | None, "
                             "quota_enabled: Callable[[], bool] | None, "
                             "access_resolver: Callable[[str, str], QuotaAccessContext | None] | None -> None"));
    // Registered as Python methods because before_call and quota_snapshot look both up on self, so
    // a subclass that overrides them is respected.
    rt::def_method(cls, "_resolve_identity", &resolve_identity);
    rt::def_method(cls, "_resolve_access", &resolve_access, py::arg("tool_name"), py::arg("identity"));
    rt::def_async_method(cls, "before_call", &before_call, py::arg("tool_name"), text::before_call_doc,
                         rt::types("tool_name: str -> QuotaDecision"));
    rt::def_async_method(cls, "after_call", &after_call, py::arg("ticket"), py::arg("response"), py::kw_only(),
                         py::arg("cache_hit") = false, text::after_call_doc,
                         rt::types("ticket: QuotaTicket | None, response: dict[str, Any], "
                                   "cache_hit: bool -> dict[str, Any]"));
    rt::def_async_method(cls, "after_exception", &after_exception, py::arg("ticket"), text::after_exception_doc,
                         rt::types("ticket: QuotaTicket | None -> None"));
    rt::def_async_method(cls, "quota_snapshot", &quota_snapshot, py::arg("tool_name"),
                         py::arg("identity") = py::none(), text::quota_snapshot_doc,
                         rt::types("tool_name: str, identity: str | None -> QuotaSnapshot"));
    m.def("get_quota_limiter", &get_quota_limiter, text::get_limiter_doc, rt::types("-> QuotaLimiter"));
}

}  // namespace harbex::quota
