// The quota records, the error type, the constants, the code default
// policies, the master switch, the database path and the per-call access
// context.
#include "quota.hpp"
#include "texts.hpp"

#include "rt/pyclass.hpp"

namespace harbex::quota {

// The one table that the module's files share, made on the first call. Its fields start out empty
// and access_ctx null; export_records fills those used in this file, so make_policy,
// raise_unavailable and the access context functions work only after it has run.
Handles& handles() {
    static Handles& h = rt::keep(Handles{});
    return h;
}

namespace {

py::tuple field(const char* name, py::handle type) { return py::make_tuple(name, type); }

py::tuple field(const char* name, py::handle type, py::handle dflt) {
    static py::object& field_fn = rt::keep(py::object(py::module_::import("dataclasses").attr("field")));
    return py::make_tuple(name, type, field_fn(py::arg("default") = dflt));
}

// Prefers the named zone and falls back to a fixed offset of +8 hours under the same name when
// Python finds no time zone data for it. Any other error is passed on.
py::object beijing_zone() {
    py::module_ zoneinfo = py::module_::import("zoneinfo");
    try {
        return zoneinfo.attr("ZoneInfo")(text::shanghai);
    } catch (py::error_already_set& e) {
        if (!e.matches(zoneinfo.attr("ZoneInfoNotFoundError"))) throw;
    }
    py::module_ dt = py::module_::import("datetime");
    return dt.attr("timezone")(dt.attr("timedelta")(py::arg("hours") = 8), text::shanghai);
}

}  // namespace

py::object make_policy(py::handle tool_name, py::handle service, py::handle daily_limit, py::handle timezone) {
    return handles().QuotaPolicy(py::arg("tool_name") = tool_name, py::arg("service") = service,
                                 py::arg("daily_limit") = daily_limit, py::arg("timezone") = timezone);
}

// Builds a new dict with new policies on each call, keyed by tool name, so a caller may change its
// copy without affecting later calls.
py::object default_quota_policies() {
    py::dict out;
    for (const auto& p : text::default_policies)
        out[p.tool] = make_policy(py::str(p.tool), py::str(p.service), py::int_(p.limit), py::str(text::shanghai));
    return out;
}

// Quotas are on unless the variable says otherwise: unset counts as "1", and only 0, false, no and
// off switch them off, after trimming and lowering. So " OFF " gives false, while "maybe" gives
// true.
bool quota_enabled() {
    static PyObject* environ = nullptr;
    // Only the os.environ mapping is cached. The variable itself is looked up on each call, so a
    // change made through os.environ takes effect without a restart.
    rt::gil_once(environ, [] { return py::object(py::module_::import("os").attr("environ")); });
    py::object raw = py::handle(environ).attr("get")(text::env_quota_enabled, "1");
    py::str value = rt::lower(rt::strip(rt::require_str(raw, text::env_quota_enabled)));
    std::string v = value.cast<std::string>();
    return !(v == "0" || v == "false" || v == "no" || v == "off");
}

py::object default_sqlite_path() {
    // Looked up on each call, so a later change of CONFIG_DIR is followed; only the Path class is
    // cached. A missing name raises ImportError.
    py::object config_dir = from_import("harbex.config", "CONFIG_DIR");
    static PyObject* path_cls = nullptr;
    rt::gil_once(path_cls, [] { return py::object(py::module_::import("pathlib").attr("Path")); });
    // The slash is Python's own path join: a CONFIG_DIR of /srv/conf gives
    // /srv/conf/mcp_quota/quota.sqlite3. Nothing is created on disk here.
    return py::handle(path_cls)(config_dir) / py::str("mcp_quota") / py::str("quota.sqlite3");
}

// The overload that does the work; the std::string one only wraps its text and comes here. With a
// cause, the error is chained as by Python's `raise ... from`, so the traceback keeps the
// underlying failure.
void raise_unavailable(py::handle message, py::handle cause) {
    py::object exc = handles().QuotaUnavailableError(message);
    // Must not return: otherwise control would fall through to raise_from with None as the cause.
    if (cause.is_none()) rt::raise_instance(exc);
    rt::raise_from(exc, cause);
}

void raise_unavailable(const std::string& message, py::handle cause) { raise_unavailable(py::str(message), cause); }

// Matches as a Python except clause does, so subclasses of the error count too.
bool is_unavailable(const py::error_already_set& e) { return e.matches(handles().QuotaUnavailableError); }

// The order of the steps follows their dependencies: the error type and the declared dict types
// first, then QuotaPolicy, then QuotaTicket, which refers to it, and QuotaDecision last, since it
// refers to the ticket, the access context and the error envelope.
void export_records(py::module_& m) {
    Handles& h = handles();
    h.module = m;
    py::module_ builtins = py::module_::import("builtins");
    py::object optional_str = py::module_::import("typing").attr("Optional")[builtins.attr("str")];

    h.QuotaUnavailableError = rt::make_exception(m, "QuotaUnavailableError", PyExc_Exception);
    h.QuotaUnavailableError.attr("__doc__") = "The quota store, or a policy in it, is unavailable.";
    // Has to come before the records below, which read QuotaSnapshot and QuotaErrorResponse back
    // from the module for their annotations.
    rt::declare_types(m, R"(
from typing import Literal, Protocol, TypedDict

class _CountedSnapshot(TypedDict):
    service: str
    limit: int | None
    used: int
    remaining: int | None
    failures: int
    reset_at: str | None

# unlimited stands only in an unlimited caller's snapshot (NotRequired is
# not in the typing of Python 3.10, the host's version).
class QuotaSnapshot(_CountedSnapshot, total=False):
    """One identity's use of a tool's quota today. An unlimited caller's has unlimited True and limit,
    remaining and reset_at None; reset_at is the next Beijing midnight in ISO form."""
    unlimited: bool

class QuotaError(TypedDict):
    """Why a call was refused: a code and its message."""
    code: str
    message: str

class QuotaErrorResponse(TypedDict):
    """The result envelope of a refused call, returned to the caller in place of the tool's result."""
    success: Literal[False]
    data: None
    error: QuotaError
    quota: QuotaSnapshot

class _IdentityResolver(Protocol):
    """What QuotaLimiter needs of an identity resolver (QuotaIdentityResolver, or a host's own)."""
    def resolve(self) -> str | None:
        """The quota identity of the current call, or None when there is none."""
)");

    py::list policy;
    policy.append(field("tool_name", builtins.attr("str")));
    policy.append(field("service", builtins.attr("str")));
    policy.append(field("daily_limit", builtins.attr("int")));
    // Fields with a default come last, as dataclasses require; a new required field belongs above
    // this line.
    policy.append(field("timezone", builtins.attr("str"), py::str(text::shanghai)));
    h.QuotaPolicy = rt::make_frozen_record(m, "QuotaPolicy", policy);
    h.QuotaPolicy.attr("__doc__") = "A metered tool's quota: the service it counts under, its daily limit and the time zone of its day.";

    py::list ticket;
    ticket.append(field("policy", h.QuotaPolicy));
    ticket.append(field("identity", builtins.attr("str")));
    ticket.append(field("snapshot", m.attr("QuotaSnapshot")));
    // True by default, so only a ticket for an unlimited caller needs to say otherwise.
    ticket.append(field("metered", builtins.attr("bool"), py::bool_(true)));
    h.QuotaTicket = rt::make_frozen_record(m, "QuotaTicket", ticket);
    h.QuotaTicket.attr("__doc__") = "A reservation made by QuotaLimiter.before_call, handed back to after_call or after_exception; metered is False for an unlimited caller.";

    py::list access;
    access.append(field("mode", builtins.attr("str")));
    // Only mode is required; these four are None unless the caller's account was resolved.
    for (const char* f : {"service", "user_email", "account_id", "account_key"})
        access.append(field(f, optional_str, py::none()));
    h.QuotaAccessContext = rt::make_frozen_record(m, "QuotaAccessContext", access);
    h.QuotaAccessContext.attr("__doc__") = "How the current caller is metered (mode \"unlimited\" passes every call), with the service and account it was resolved for.";

    // Only allowed is required. The other three default to None, so a decision can carry a ticket
    // or a refusal without naming the one that does not apply.
    py::list decision;
    decision.append(field("allowed", builtins.attr("bool")));
    py::object optional = py::module_::import("typing").attr("Optional");
    decision.append(field("ticket", optional[h.QuotaTicket], py::none()));
    decision.append(field("error_response", optional[m.attr("QuotaErrorResponse")], py::none()));
    decision.append(field("access_context", optional[h.QuotaAccessContext], py::none()));
    h.QuotaDecision = rt::make_frozen_record(m, "QuotaDecision", decision);
    h.QuotaDecision.attr("__doc__") = "The result of QuotaLimiter.before_call: allowed, the ticket of the reservation, the refusal envelope when not allowed, and the access context used.";

    m.attr("ENV_QUOTA_ENABLED") = text::env_quota_enabled;
    m.attr("ENV_SQLITE_PATH") = text::env_sqlite_path;
    // PyFrozenSet_New returns a new reference, which is why it is stolen, or null with a Python
    // error set. Being frozen, the set cannot be changed by Python code that gets it from the
    // module.
    h.mirabond_tools = py::reinterpret_steal<py::object>(
        PyFrozenSet_New(py::make_tuple(text::mirabond_run, text::mirabond_listing).ptr()));
    if (!h.mirabond_tools) throw py::error_already_set();
    m.attr("MIRABOND_ACCESS_TOOLS") = h.mirabond_tools;
    py::list veda;
    for (const char* tool : text::veda_tools) veda.append(tool);
    m.attr("VEDA_QUOTA_TOOL_NAMES") = py::tuple(veda);
    m.attr("VEDA_QUOTA_MIGRATION_ID") = text::migration_id;
    // Kept in the handle table as well as on the module, so rebinding BEIJING_TZ from Python does
    // not change the zone that handles() gives.
    h.beijing_tz = beijing_zone();
    m.attr("BEIJING_TZ") = h.beijing_tz;

    // A context variable rather than a plain global, so concurrent asyncio tasks each see their
    // own caller. The default None means that no access context has been set. access_ctx is null
    // up to this point.
    h.access_ctx = &rt::make_kept<rt::ContextVar>("quota_access", py::none());
    m.attr("_quota_access_ctx") = h.access_ctx->object();
    m.attr("_default_limiter") = py::none();

    m.def("default_quota_policies", &default_quota_policies, text::default_policies_doc,
          rt::types("-> dict[str, QuotaPolicy]"));
    m.def("_default_sqlite_path", &default_sqlite_path);
    m.def("_quota_enabled", &quota_enabled);
    // Returns a token that remembers the previous value. Hand it to reset_quota_access_context
    // when the call ends, once and in the same context, as contextvars demands; otherwise the
    // caller's access stays in force for later work in that context.
    m.def(
        "set_quota_access_context", [](py::object access_context) { return handles().access_ctx->set(access_context); },
        text::set_access_doc, py::arg("access_context"),
        rt::types("access_context: QuotaAccessContext | None -> contextvars.Token[QuotaAccessContext | None]"));
    m.def(
        "reset_quota_access_context", [](py::object token) { handles().access_ctx->reset(token); },
        text::reset_access_doc, py::arg("token"),
        rt::types("token: contextvars.Token[QuotaAccessContext | None] -> None"));
    m.def("get_quota_access_context", [] { return handles().access_ctx->get(); }, text::get_access_doc,
          rt::types("-> QuotaAccessContext | None"));
}

}  // namespace harbex::quota
