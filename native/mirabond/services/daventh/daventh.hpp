// harbex.mirabond.services.daventh: what the module's files share. The
// scheduler class MirabondDaventh is made with type(); each file adds its
// methods through its export_* function. Methods reach each other through
// `self`, so a method replaced on an instance is the one that runs.
#pragma once

#include "rt/all.hpp"
#include "rt/async.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"
#include "rt/scrub.hpp"

#include <string>

namespace harbex::daventh {

namespace rt = harbex::rt;

struct Handles {
    py::module_ module;
    py::object cls;                   // MirabondDaventh
    py::object ReplacementSelection;  // _ReplacementSelection
    py::object FixedProvider;         // _FixedMirabondAccountProvider
    py::object shared_pool_route;     // ACCOUNT_ROUTE_SHARED_POOL, read at import
};
Handles& handles();
const rt::Logger& log();

// Host modules, looked up at call time.
inline constexpr const char* kConfig = "harbex.mirabond.config";
inline constexpr const char* kStore = "harbex.mirabond.services.task_queue_store";
inline constexpr const char* kPool = "harbex.mirabond.services.account_pool";
inline constexpr const char* kEvents = "harbex.mirabond.services.account_events";
inline constexpr const char* kAccounts = "harbex.mirabond.accounts";
inline constexpr const char* kIntegration = "harbex.shared.integration_accounts";
inline constexpr const char* kApiManager = "harbex.mirabond.services.api_manager";
inline constexpr const char* kScenarios = "harbex.mirabond.api.scenarios";
inline constexpr const char* kErrors = "harbex.mirabond.domain.exceptions";
inline constexpr const char* kConstants = "harbex.mirabond.domain.constants";
inline constexpr const char* kTaskStatus = "harbex.mirabond.services.task_status";
inline constexpr const char* kBindings = "harbex.mirabond.services.account_bindings";
inline constexpr const char* kBrowser = "harbex.mirabond.browser_route.worker";
inline constexpr const char* kCredentialCache = "harbex.mcp.credential_cache";

inline constexpr const char* QUEUE_SCOPE = "mirabond";
inline constexpr const char* DEFAULT_WORKER_KEY = "default";

py::object host(const char* module, const char* name);
py::object domain_error(const char* name);
// A new domain error of the named class with one message.
py::object new_domain_error(const char* name, const std::string& message);
bool is_domain_error(py::handle exc, const char* name);

// The account's key (mirabond_account_key) and its first 12 characters.
py::str account_key(py::handle account);
py::str short_key(py::handle key);
// The error's `code` attribute as text, else its class name.
py::str error_code(py::handle exc);
py::str class_name(py::handle exc);
py::object error_to_dict(py::handle exc);
// str(value) cut to n code points.
py::str cut(py::handle text, Py_ssize_t n);
// Outside text (a value or an error) as a field of a log line: scrubbed,
// cut to n code points, escaped so that it stays one word of one line.
py::str log_field(py::handle value, Py_ssize_t n);

// float(value)
inline double as_float(py::handle value) { return py::float_(py::reinterpret_borrow<py::object>(value)); }

bool task_done(py::handle task);
bool task_alive(py::handle task);
double mono();

// An ordinary error (an Exception, not a cancellation or exit).
inline bool ordinary(const py::error_already_set& e) { return e.matches(PyExc_Exception); }
// Calls self.method() and awaits what it returns: the ordinary exception
// either raises comes back as the result (null when it finished); any other
// passes on.
rt::Async<py::object> ordinary_failure(py::object self, const char* method);

// Logs fmt % args at level with the error's traceback, scrubbed of
// credentials, appended.
void log_with_traceback(int level, const char* fmt, py::tuple args, py::handle exc);

// Sets discard / add on a Python set field.
void set_discard(py::handle set, py::handle value);
// Adds value; true when it was absent.
bool set_add(py::handle set, py::handle value);

py::object now_iso();
bool non_empty_text(py::handle value);

// Export functions, one per file.
void export_tables(py::module_& m);
void export_records(py::module_& m);
void export_scheduler(py::module_& m, py::object cls);
void export_lifecycle(py::object cls);
void export_pool(py::object cls);
void export_job(py::object cls);
void export_paths(py::module_& m, py::object cls);

// Coroutines shared between files.
rt::Async<void> close_account_session(py::object self, py::object account, py::object reason);

}  // namespace harbex::daventh
