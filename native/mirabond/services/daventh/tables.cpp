// Module tables and functions: the shared helpers, the replacement
// selection record, time stamps and freshness, the resource snapshot, the
// authentication predicates, the fixed account provider and the registry.
#include "daventh.hpp"

#include <dirent.h>
#include <sys/resource.h>

#include <cmath>

namespace harbex::daventh {

// One record shared by reference: export_tables stores the classes it builds here, and get_daventh
// reads module and cls from it, so those two must be set before get_daventh is called.
Handles& handles() {
    static Handles& h = rt::keep(Handles{});
    return h;
}

const rt::Logger& log() {
    static const rt::Logger& logger = rt::keep(rt::Logger("harbex.mirabond.services.daventh"));
    return logger;
}

py::object host(const char* module, const char* name) { return rt::import_attr(module, name); }

py::object domain_error(const char* name) { return host(kErrors, name); }

// Returns the exception object without raising it; throwing or storing it is left to the caller.
py::object new_domain_error(const char* name, const std::string& message) {
    return domain_error(name)(py::str(message));
}

bool is_domain_error(py::handle exc, const char* name) { return rt::is_instance(exc, domain_error(name)); }

py::str account_key(py::handle account) {
    return rt::text_of(host(kPool, "mirabond_account_key")(account));
}

py::str short_key(py::handle key) { return cut(key, 12); }

py::str class_name(py::handle exc) {
    return py::str(py::handle(reinterpret_cast<PyObject*>(Py_TYPE(exc.ptr()))).attr("__name__"));
}

py::str error_code(py::handle exc) {
    py::object code = py::getattr(exc, "code", py::none());
    // The default of getattr cannot tell a missing code from one set to None, so hasattr decides:
    // only an exception without the attribute falls back to its class name, and a code of None
    // goes through text_of.
    if (code.is_none() && !py::hasattr(exc, "code")) return class_name(exc);
    return rt::text_of(code);
}

py::object error_to_dict(py::handle exc) { return host(kTaskStatus, "error_to_dict")(exc); }

// Counts code points, not bytes, so a cut never splits a character. With n of 12, a text of 15
// characters keeps its first 12 and one of 12 comes back whole.
py::str cut(py::handle text, Py_ssize_t n) {
    py::str s = rt::text_of(text);
    if (PyUnicode_GetLength(s.ptr()) <= n) return s;
    return py::reinterpret_steal<py::str>(PyUnicode_Substring(s.ptr(), 0, n));
}

// The order matters: scrub sees the whole value before it is shortened, and escaping comes last so
// that the cut cannot fall inside an escape sequence. The limit n therefore applies to the text
// before escaping.
py::str log_field(py::handle value, Py_ssize_t n) { return rt::escape_field(cut(rt::scrub(value), n)); }

// Not the negation of task_alive: for None both answer false, so a caller that holds no task yet
// must test for that itself.
bool task_done(py::handle task) { return !task.is_none() && rt::truthy(task.attr("done")()); }
bool task_alive(py::handle task) { return !task.is_none() && !rt::truthy(task.attr("done")()); }
double mono() { return rt::monotonic_seconds(); }

void log_with_traceback(int level, const char* fmt, py::tuple args, py::handle exc) {
    log().with_traceback(level, fmt, std::move(args), exc);
}

void set_discard(py::handle set, py::handle value) { set.attr("discard")(value); }

bool set_add(py::handle set, py::handle value) {
    // Membership has to be read before the add, because Python's set.add returns None whether or
    // not the value was new.
    bool absent = !rt::contains(set, value);
    set.attr("add")(value);
    return absent;
}

bool non_empty_text(py::handle value) { return rt::is_str(value) && PyUnicode_GetLength(value.ptr()) > 0; }

py::object now_iso() {
    static PyObject* datetime = nullptr;
    static PyObject* utc = nullptr;
    py::handle dt = rt::gil_once(datetime, [] { return py::module_::import("datetime").attr("datetime"); });
    py::handle tz = rt::gil_once(utc, [] { return py::module_::import("datetime").attr("timezone").attr("utc"); });
    // Calling astimezone without an argument converts the UTC moment to the system's local zone,
    // so the text carries the local offset rather than +00:00.
    py::object moment = dt.attr("fromtimestamp")(rt::wall_seconds(), tz).attr("astimezone")();
    return moment.attr("isoformat")(py::arg("timespec") = "seconds");
}

namespace {

// ---- freshness of a stored heartbeat time
bool heartbeat_is_fresh(py::object value, py::object max_age_seconds) {
    // A missing or empty time counts as stale, not as an error.
    if (!rt::truthy(value)) return false;
    static PyObject* datetime = nullptr;
    py::handle dt = rt::gil_once(datetime, [] { return py::module_::import("datetime").attr("datetime"); });
    py::object utc = py::module_::import("datetime").attr("timezone").attr("utc");
    py::object parsed;
    try {
        parsed = dt.attr("fromisoformat")(rt::text_of(value));
    } catch (py::error_already_set& e) {
        // Only text that is not an ISO time counts as stale; other Python errors go on to the
        // caller.
        if (!e.matches(PyExc_ValueError)) throw;
        return false;
    }
    // A time without a zone is taken as UTC. Without this step timestamp() would read it as local
    // time and shift the age by the local offset.
    if (parsed.attr("tzinfo").is_none()) parsed = parsed.attr("replace")(py::arg("tzinfo") = utc);
    double then = py::float_(parsed.attr("timestamp")());
    double age = rt::wall_seconds() - then;
    double window = py::float_(max_age_seconds);
    // The window is at least one second, so a maximum age of 0.2 acts as 1.0. NaN needs its own
    // test because it compares false with everything and would slip past the lower bound.
    if (std::isnan(window) || window < 1.0) window = 1.0;
    // The limit itself is still fresh: an age of 30 passes a window of 30. A time ahead of the
    // clock gives a negative age and passes too.
    return age <= window;
}

// ---- process resources
py::dict process_resource_snapshot() {
    py::dict out;
    DIR* dir = opendir("/proc/self/fd");
    // When the directory cannot be opened the dict stays empty, so readers must treat both keys as
    // optional.
    if (!dir) return out;
    long count = 0;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The descriptor that opendir holds during the walk is among the entries counted.
        ++count;
    }
    closedir(dir);
    out["process_fd_count"] = py::int_(count);
    rlimit limit{};
    // This is the soft limit. The key is left out when the query fails or the limit is infinite,
    // so its absence does not mean zero.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        out["process_fd_limit"] = py::int_(static_cast<unsigned long long>(limit.rlim_cur));
    return out;
}

// ---- authentication predicates
void require_error(py::handle exc, const char* name) {
    if (!PyExceptionInstance_Check(exc.ptr())) rt::type_error(name, "an exception", exc);
}

// A missing status_code reads as None and matches neither number.
bool status_is_rejection(py::handle exc) {
    py::object status = py::getattr(exc, "status_code", py::none());
    return rt::py_equal(status, py::int_(401)) || rt::py_equal(status, py::int_(403));
}

// The broad test: an authentication error, an expired session, or a 401 or 403 answer is enough.
// Other exceptions give false, and a value that is no exception raises a type error.
bool is_account_authentication_failure(py::object exc) {
    require_error(exc, "exc");
    if (is_domain_error(exc, "MirabondAuthenticationError")) return true;
    if (is_domain_error(exc, "MirabondApiError")) {
        if (rt::truthy(exc.attr("is_session_expired")())) return true;
        return status_is_rejection(exc);
    }
    return false;
}

// Narrower than is_account_authentication_failure: only the status of an API error counts. An API
// error with status 500 whose session has expired is a failure there but no confirmed rejection
// here.
bool is_confirmed_credential_rejection(py::object exc) {
    require_error(exc, "exc");
    return is_domain_error(exc, "MirabondApiError") && status_is_rejection(exc);
}

py::str login_stage(py::object exc, py::object failover_count) {
    require_error(exc, "exc");
    // The expired session is tested first and wins over the count: with a failover_count of 2 it
    // gives "relogin", while another error gives "failover", and "initial" when the count is 0.
    if (is_domain_error(exc, "MirabondApiError") && rt::truthy(exc.attr("is_session_expired")()))
        return py::str("relogin");
    if (rt::truthy(failover_count)) return py::str("failover");
    return py::str("initial");
}

// ---- the fixed provider: one manager run pinned to one account
void fixed_init(py::object self, py::object account) { self.attr("account") = account; }
// The pinned account is the answer whatever refresh says; the argument is tested for truth and has
// no other effect.
py::object fixed_get_default(py::object self, py::object refresh) {
    (void)rt::truthy(refresh);
    return self.attr("account");
}
py::object fixed_list_accounts(py::object self, py::object refresh) {
    (void)rt::truthy(refresh);
    // A new list on each call, so a caller can change it without altering the provider.
    py::list out;
    out.append(self.attr("account"));
    return out;
}

// ---- registry
py::object get_daventh(py::object settings, py::object account_provider) {
    py::object current = settings.is_none() ? host(kConfig, "load_settings")() : settings;
    // This call returns None when no loop runs in the thread, where asyncio.get_running_loop would
    // raise.
    py::object loop = py::module_::import("asyncio").attr("_get_running_loop")();
    py::object loop_key;
    if (loop.is_none()) {
        py::object ident = py::module_::import("threading").attr("get_ident")();
        // Thread identifiers are positive, so the negated one cannot equal a loop key, which is an
        // address and positive as well.
        loop_key = -ident;
    } else {
        loop_key = py::int_(reinterpret_cast<uintptr_t>(loop.ptr()));
    }
    py::object store = host(kStore, "MirabondTaskQueueStore")();
    // Resolving the path makes different spellings of one database file, such as a relative path
    // or a symbolic link, lead to the same key.
    py::object path = py::module_::import("pathlib").attr("Path")(store.attr("db_path")).attr("resolve")();
    py::tuple key = py::make_tuple(loop_key, py::str(path));
    // The store served only to find the path; this reference is dropped before a scheduler is
    // built.
    store = py::none();
    py::dict registry = handles().module.attr("_SCHEDULERS");
    // On a hit the settings and account_provider of this call have no effect: the scheduler keeps
    // those it was made with.
    if (registry.contains(key)) return registry[key];
    py::object scheduler =
        handles().cls(py::arg("settings") = current, py::arg("account_provider") = account_provider);
    // Registered before the resume task is created, so a call for the same key from that point on
    // finds this scheduler instead of making a second one.
    registry[key] = scheduler;
    // The first scheduler of a loop and database takes up the jobs an
    // earlier process left in the queue (see _resume_unfinished_work).
    if (!loop.is_none() && rt::truthy(scheduler.attr("auto_start")))
        scheduler.attr("_resume_task") =
            scheduler.attr("_create_background_task")(scheduler.attr("_resume_unfinished_work")());
    return scheduler;
}

}  // namespace

void export_tables(py::module_& m) {
    m.attr("QUEUE_SCOPE") = QUEUE_SCOPE;
    m.attr("DEFAULT_WORKER_KEY") = DEFAULT_WORKER_KEY;
    m.attr("DEFAULT_SESSION_REAP_INTERVAL_SECONDS") = 60.0;
    // get_daventh reads this dict through the module attribute on every call, so putting another
    // dict there replaces the registry. Its keys pair a loop or thread number with a database
    // path.
    m.attr("_SCHEDULERS") = py::dict();
    m.attr("logger") = log().logger();

    py::object field = py::module_::import("dataclasses").attr("field");
    py::list fields;
    // The account has no default and must come first, since a dataclass refuses a field without a
    // default after one that has it.
    fields.append(py::make_tuple("account", py::module_::import("typing").attr("Any")));
    for (const char* name : {"source_unavailable", "no_eligible_account", "all_accounts_attempted"})
        fields.append(py::make_tuple(name, py::module_::import("builtins").attr("bool"),
                                     field(py::arg("default") = false)));
    handles().ReplacementSelection = rt::make_frozen_record(m, "_ReplacementSelection", fields);

    py::object provider = rt::make_class(m, "_FixedMirabondAccountProvider",
                                         reinterpret_cast<PyObject*>(&PyBaseObject_Type));
    rt::def_method(provider, "__init__", &fixed_init, py::arg("account"));
    // The refresh argument is keyword-only here and in list_accounts, so a positional argument is
    // refused.
    rt::def_method(provider, "get_default", &fixed_get_default, py::kw_only(), py::arg("refresh") = false);
    rt::def_method(provider, "list_accounts", &fixed_list_accounts, py::kw_only(), py::arg("refresh") = false);
    handles().FixedProvider = provider;

    m.def("_now_iso", &now_iso);
    m.def("_heartbeat_is_fresh", &heartbeat_is_fresh, py::arg("value"), py::kw_only(), py::arg("max_age_seconds"));
    m.def("_process_resource_snapshot", &process_resource_snapshot);
    m.def("_is_account_authentication_failure", &is_account_authentication_failure, py::arg("exc"));
    m.def("_is_confirmed_credential_rejection", &is_confirmed_credential_rejection, py::arg("exc"));
    m.def("_login_stage", &login_stage, py::arg("exc"), py::arg("failover_count"));
    m.def("get_daventh", &get_daventh,
          "The MirabondDaventh of the current event loop (the current thread when none runs) and queue database, "
          "made and registered on first use with settings (by default load_settings()) and account_provider. A "
          "scheduler made on a running event loop starts by itself when the queue holds jobs left unfinished by an "
          "earlier process (queued, or running under an owner that is gone).",
          py::kw_only(), py::arg("settings") = py::none(),
          py::arg("account_provider") = py::none(),
          rt::types("settings: harbex.mirabond.config.MirabondSettings | None, "
                    "account_provider: harbex.mirabond.accounts.MirabondAccountProvider | None -> MirabondDaventh"));
}

}  // namespace harbex::daventh
