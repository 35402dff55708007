// The scheduler object: construction, background tasks, job intake and
// status, and generation-safe attempt tracking.
#include "daventh.hpp"

#include <algorithm>
#include <cmath>

namespace harbex::daventh {

namespace {

// Builds the scheduler object, takes jobs into its queue store, answers for their status and
// remembers which attempt holds a job. Both intakes check their arguments and call
// prepared_request before the store is written; enqueue then also keeps auth pairs and may start
// the scheduler, while enqueue_cached just writes. The state is Python attributes that init sets
// on self, so init has to run before the methods that read them. _track_attempt gives out a token,
// and the other two tracking methods act only for a caller that presents the current one.
double as_number(py::handle value, const char* name) {
    if (!(rt::is_int(value) || rt::is_float(value) || rt::is_bool(value))) rt::type_error(name, "a number", value);
    return as_float(value);
}

// Goes through Python's float(), so an int or a numeric text in the settings is accepted as well,
// and a value float() refuses raises out of init. The constructor's own numbers take the stricter
// as_number instead.
double setting(py::handle settings, const char* name) { return py::float_(settings.attr(name)); }

// ---- construction
void init(py::object self, py::object store, py::object settings, py::object account_provider,
          py::object account_binding_store, py::object manager_factory, py::object collection_submitter,
          py::object auto_start, py::object poll_interval_seconds, py::object session_reap_interval_seconds) {
    // Both numbers are checked before the first attribute is set, so a wrong type raises while
    // self is still untouched.
    double poll = as_number(poll_interval_seconds, "poll_interval_seconds");
    double reap = as_number(session_reap_interval_seconds, "session_reap_interval_seconds");

    py::object chosen = settings.is_none() ? host(kConfig, "load_settings")() : settings;
    self.attr("settings") = chosen;
    self.attr("account_provider") = account_provider;
    // Keeps whether the caller passed a provider apart from the provider attribute itself, so the
    // answer stays the same if that attribute is assigned later.
    self.attr("_account_provider_injected") = py::bool_(!account_provider.is_none());
    self.attr("account_binding_store") = account_binding_store;
    // One store object serves the whole scheduler: the account pool and the event recorder below
    // are built with this same queue, so it has to be chosen before them.
    py::object queue = store.is_none() ? host(kStore, "MirabondTaskQueueStore")() : store;
    self.attr("store") = queue;
    self.attr("auto_start") = py::bool_(rt::truthy(auto_start));
    self.attr("poll_interval_seconds") = poll;
    self.attr("session_reap_interval_seconds") = std::max(0.01, reap);
    // The lease is at least 1 second, and the heartbeat is held to half the lease at most, so at
    // least two beats fit in one lease. With a lease of 30 and a heartbeat of 20 the result is 15;
    // with 0.5 and 0.02 the lease becomes 1 and the heartbeat 0.1. Half of the smallest lease is
    // 0.5, so the cap cannot undercut the 0.1 floor. The lease must be computed first.
    double lease = std::max(1.0, setting(chosen, "task_lease_seconds"));
    self.attr("task_lease_seconds") = lease;
    self.attr("task_heartbeat_seconds") = std::min(lease / 2.0, std::max(0.1, setting(chosen, "task_heartbeat_seconds")));
    self.attr("shutdown_timeout_seconds") = std::max(0.1, setting(chosen, "shutdown_timeout_seconds"));
    self.attr("manager_factory") = manager_factory.is_none() ? self.attr("_default_manager_factory") : manager_factory;
    self.attr("collection_submitter") = collection_submitter;

    // Auth pairs by job id, filled by enqueue. They are held on this object and not handed to the
    // store, so they do not outlive the process.
    self.attr("_runtime_auth") = py::dict();
    self.attr("_account_credential_scope") = py::none();
    self.attr("_account_expected_user_email") = py::none();
    self.attr("_runner_task") = py::none();
    self.attr("_heartbeat_task") = py::none();
    self.attr("_generic_worker_tasks") = py::dict();
    self.attr("_generic_worker_accounts") = py::dict();
    self.attr("_listing_worker_task") = py::none();
    self.attr("_listing_worker_account_key") = py::none();
    self.attr("_user_binding_tasks") = py::set();
    self.attr("_resume_task") = py::none();

    self.attr("_account_pool") = host(kPool, "MirabondAccountPool")(py::arg("quarantine_store") = queue);
    self.attr("_pool_lock") = rt::new_lock();
    self.attr("_event_recorder") = host(kEvents, "MirabondAccountEventRecorder")(py::arg("store") = queue);

    py::object uuid = py::module_::import("uuid").attr("uuid4")();
    // A fresh random id for each scheduler object, so two schedulers in one process, or one before
    // and after a restart, have different owner ids.
    self.attr("_session_owner_id") = py::str("scheduler-") + py::str(uuid.attr("hex"));

    // Job id to the record of its current attempt. A job has at most one entry, because
    // _track_attempt overwrites by job id.
    self.attr("_active_attempts") = py::dict();
    self.attr("_last_claim_at") = py::none();
    self.attr("_last_progress_at") = py::none();
    self.attr("_next_worker_slot_number") = 1;
    self.attr("_account_retry_after") = py::dict();
    self.attr("_last_account_refresh_at") = 0.0;
    self.attr("_last_session_reap_at") = 0.0;
    self.attr("_consumer_errors") = py::set();
    self.attr("_start_lock") = rt::new_lock();
    self.attr("_stop_requested") = false;

    // A provider that was passed in but has no callable list_accounts selects the single-account
    // mode. Without a provider the flag stays false.
    bool legacy = false;
    if (!account_provider.is_none()) {
        py::object lister = py::getattr(account_provider, "list_accounts", py::none());
        legacy = lister.is_none() || !PyCallable_Check(lister.ptr());
    }
    self.attr("_legacy_single_account_mode") = py::bool_(legacy);
}

// self is not used; it is there because the function is bound as a method of the class.
py::object create_background_task(py::object self, py::object coro) { return rt::spawn(coro); }

// ---- intake
py::object normalize_request(py::object self, py::object request) {
    py::object settings = self.attr("settings");
    py::object site = request.attr("site");
    site = rt::truthy(site) ? site : settings.attr("default_site");
    py::str upper_site = rt::upper(rt::text_of(site));
    py::object period = request.attr("period");
    period = rt::truthy(period) ? period : settings.attr("default_period");
    py::object job_id = request.attr("job_id");
    if (!rt::truthy(job_id)) job_id = host(kApiManager, "_build_job_id")(request, upper_site, period);
    return py::module_::import("dataclasses")
        .attr("replace")(request, py::arg("site") = upper_site, py::arg("period") = period,
                         py::arg("job_id") = job_id);
}

// One safe folder name: [A-Za-z0-9._-]+, not "." or "..".
bool safe_component(py::handle text) {
    if (!rt::is_str(text)) return false;
    rt::u32 s = rt::to_u32(text);
    // These three texts would not name a folder below the base: joined to /srv/out, the empty text
    // and "." give /srv/out itself and ".." points at /srv. Dots elsewhere are fine, so "a..b"
    // passes.
    if (s.empty() || s == U"." || s == U"..") return false;
    // Only ASCII letters and digits count, so accented letters and full-width digits are refused,
    // as are slashes and spaces.
    for (char32_t c : s)
        if (!(rt::is_ascii_alnum(c) || c == U'.' || c == U'_' || c == U'-')) return false;
    return true;
}

// Works out the job's folder without creating it. The job id is checked before it is joined, since
// it becomes the last path part unchanged. With output_dir "out", a working directory of /srv and
// job id "US-1" the answer is /srv/out/US-1.
py::object build_root_dir(py::object self, py::object request) {
    py::object job_id = rt::text_of(request.attr("job_id"));
    if (!safe_component(job_id))
        throw py::value_error("米拉邦任务编号不合法：只能由字母、数字、点、下划线和连字符组成");
    py::object Path = py::module_::import("pathlib").attr("Path");
    py::object given = request.attr("output_dir");
    // An empty text counts as no folder given and falls back to the settings; Path("") would
    // otherwise mean the current directory. A given path may start with "~", which expanduser
    // replaces.
    py::object base = (!given.is_none() && !(rt::is_str(given) && PyUnicode_GetLength(given.ptr()) == 0))
                          ? Path(given).attr("expanduser")()
                          : Path(self.attr("settings").attr("output_dir"));
    if (!rt::truthy(base.attr("is_absolute")())) base = Path.attr("cwd")() / base;
    base = base.attr("resolve")();
    return base / job_id;
}

// The account a job asks for: the route, and optionally an account id and key.
void check_account_choice(py::handle account_route, py::handle requested_account_id, py::handle requested_account_key) {
    rt::require_str(account_route, "account_route");
    rt::require_str_or_none(requested_account_id, "requested_account_id");
    rt::require_str_or_none(requested_account_key, "requested_account_key");
}

// The request normalised, with its scenario checked, and its result folder:
// what both intakes do before they store a job.
std::pair<py::object, py::object> prepared_request(py::object self, py::object request) {
    // Normalising comes first because the folder needs the final job id, which the caller may have
    // left out. The steps are looked up on self, so a subclass that overrides either one is
    // honoured.
    py::object normalized = self.attr("_normalize_request")(request);
    // Called only for the error it raises on an unknown scenario; its answer is dropped.
    host(kScenarios, "get_scenario")(normalized.attr("scenario"));
    py::object root_dir = self.attr("_build_root_dir")(normalized);
    return {normalized, root_dir};
}

// Checks, prepares, writes the job, then updates the scheduler's own state and starts it if asked.
// Everything that can reject the arguments comes before the store call, and the state changes come
// after it, so a failed write leaves no auth pair and no changed credential scope.
rt::Async<py::object> enqueue(py::object self, py::object request, py::object mcp_user_email,
                              py::object credential_scope, py::object session_id, py::object jwt,
                              py::object expected_user_email, py::object account_route,
                              py::object requested_account_id, py::object requested_account_key) {
    rt::require_str_or_none(mcp_user_email, "mcp_user_email");
    rt::require_str_or_none(credential_scope, "credential_scope");
    rt::require_str_or_none(session_id, "session_id");
    rt::require_str_or_none(jwt, "jwt");
    rt::require_str_or_none(expected_user_email, "expected_user_email");
    check_account_choice(account_route, requested_account_id, requested_account_key);
    auto [normalized, root_dir] = prepared_request(self, request);
    py::object store = self.attr("store");
    // One of the two is enough: a session_id without a jwt still counts and is kept as the tuple
    // (session_id, None).
    bool has_pair = non_empty_text(session_id) || non_empty_text(jwt);
    py::object result;
    // A non-empty user email selects the owned write, which gets the email. The other write is
    // told instead, through runtime_auth_required, whether an auth pair came with the job; the
    // pair itself goes to neither.
    if (non_empty_text(mcp_user_email)) {
        result = store.attr("enqueue_owned_mcp_run")(
            py::arg("request") = normalized, py::arg("queue_scope") = QUEUE_SCOPE, py::arg("root_dir") = root_dir,
            py::arg("user_email") = mcp_user_email, py::arg("credential_scope") = credential_scope,
            py::arg("expected_user_email") = expected_user_email, py::arg("account_route") = account_route,
            py::arg("requested_account_id") = requested_account_id,
            py::arg("requested_account_key") = requested_account_key);
    } else {
        result = store.attr("enqueue")(
            py::arg("request") = normalized, py::arg("queue_scope") = QUEUE_SCOPE, py::arg("root_dir") = root_dir,
            py::arg("credential_scope") = credential_scope, py::arg("runtime_auth_required") = has_pair,
            py::arg("expected_user_email") = expected_user_email, py::arg("account_route") = account_route,
            py::arg("requested_account_id") = requested_account_id,
            py::arg("requested_account_key") = requested_account_key);
    }
    if (has_pair) {
        // Keyed by the normalised job id, since the caller's request may have none. There is no
        // co_await between the store write and this line, so no other coroutine on the loop can
        // run while the job is stored but its pair is not.
        py::dict pairs = self.attr("_runtime_auth");
        pairs[rt::text_of(normalized.attr("job_id"))] = py::make_tuple(session_id, jwt);
    }
    // The latest job with a non-empty scope sets these for the whole scheduler, and a job without
    // one leaves them alone. The two are set together so that the email belongs to the same job as
    // the scope; without an expected email it is the caller's own, which may be None.
    if (non_empty_text(credential_scope)) {
        self.attr("_account_credential_scope") = credential_scope;
        self.attr("_account_expected_user_email") =
            non_empty_text(expected_user_email) ? expected_user_email : mcp_user_email;
    }
    // A job for the shared pool that finds neither working nor standby accounts sets the refresh
    // stamp back to 0.0, the value init gave it. One account in either group is enough to leave
    // the stamp as it is.
    if (rt::py_equal(account_route, handles().shared_pool_route)) {
        py::object pool = self.attr("_account_pool");
        if (py::len(pool.attr("working_accounts")) == 0 && py::len(pool.attr("standby_accounts")) == 0)
            self.attr("_last_account_refresh_at") = 0.0;
    }
    // Starting comes after the write, so the job is already in the store if start() raises. The
    // answer is the record taken at the write, and changes made to the job during the start do not
    // show in it.
    if (rt::truthy(self.attr("auto_start"))) {
        py::object starting = self.attr("start")();
        co_await std::move(starting);
    }
    co_return result;
}

// Unlike enqueue, this needs a user email and stores no auth pair, touches neither the credential
// scope nor the refresh stamp, and does not start the scheduler, as the job is written already
// finished. The request still gets its own job id and folder; source_job_id names where the result
// comes from.
rt::Async<py::object> enqueue_cached(py::object self, py::object request, py::object mcp_user_email,
                                     py::object source_job_id, py::object row_count, py::object export_payload,
                                     py::object account_route, py::object requested_account_id,
                                     py::object requested_account_key) {
    rt::require_str(mcp_user_email, "mcp_user_email");
    rt::require_str(source_job_id, "source_job_id");
    if (!rt::is_int(row_count)) rt::type_error("row_count", "int", row_count);
    if (!export_payload.is_none() && !rt::is_instance(export_payload,
                                                      py::module_::import("collections.abc").attr("Mapping")))
        rt::type_error("export_payload", "a mapping or None", export_payload);
    check_account_choice(account_route, requested_account_id, requested_account_key);
    auto [normalized, root_dir] = prepared_request(self, request);
    co_return self.attr("store").attr("enqueue_cached_owned_mcp_run")(
        py::arg("request") = normalized, py::arg("queue_scope") = QUEUE_SCOPE, py::arg("root_dir") = root_dir,
        py::arg("user_email") = mcp_user_email, py::arg("source_job_id") = source_job_id,
        py::arg("row_count") = row_count, py::arg("export_payload") = export_payload,
        py::arg("account_route") = account_route, py::arg("requested_account_id") = requested_account_id,
        py::arg("requested_account_key") = requested_account_key);
}

py::object job_status(py::object self, py::object job_id) {
    rt::require_str(job_id, "job_id");
    py::object status = self.attr("store").attr("get_status")(job_id);
    py::object result_path = rt::get(status, "result_path");
    // Any other state, or a succeeded job without a path, gets the store's record back without
    // touching the disk. A path whose file is gone is treated the same way just below.
    if (!rt::py_equal(rt::get(status, "state"), py::str("succeeded")) || !rt::truthy(result_path)) return status;
    py::object path = py::module_::import("pathlib").attr("Path")(rt::text_of(result_path));
    if (!rt::truthy(path.attr("exists")())) return status;
    py::object text = path.attr("read_text")(py::arg("encoding") = "utf-8");
    py::object document = rt::json_loads(text);
    if (!rt::is_dict(document)) throw py::value_error("米拉邦任务结果文件的顶层不是 JSON 对象");
    // Works on a copy, so the dict from the store keeps its own values. Where both have a key the
    // document wins: a status row_count of 10 and a document row_count of 12 give 12.
    py::dict merged(status.attr("copy")());
    for (auto item : py::reinterpret_borrow<py::dict>(document)) merged[item.first] = item.second;
    for (const char* key : {"state", "stage"})
        if (!merged.contains(key)) merged[key] = status[key];
    // The answer carries position even when neither the record nor the document has it.
    if (!merged.contains("position")) merged["position"] = py::none();
    return merged;
}

// ---- attempt tracking
py::str new_token() { return py::str(py::module_::import("uuid").attr("uuid4")().attr("hex")); }

// Records who holds a job and returns the token needed to untrack or refresh it later. A second
// call for the same job replaces the first record, and the earlier token stops matching. job_id
// and assignment_generation are read by subscript, so a claimed dict without them raises KeyError;
// a missing account key is stored as an empty text.
py::object track_attempt(py::object self, py::object claimed, py::object capacity_kind, py::object attempt_id) {
    py::object job_id = rt::text_of(claimed[py::str("job_id")]);
    py::object kind = capacity_kind;
    // "from_task" is a marker, not a kind: it means the job's own task_kind, or "generic" if that
    // is empty. A claim with task_kind "user_binding" is recorded as that, while any other
    // capacity_kind is stored as passed.
    if (rt::is_str(capacity_kind) && rt::py_equal(capacity_kind, py::str("from_task"))) {
        py::object task_kind = rt::get(claimed, "task_kind");
        kind = rt::truthy(task_kind) ? py::object(rt::text_of(task_kind)) : py::object(py::str("generic"));
    }
    // A given token is kept, which lets a refresh go on under the same one; otherwise a new random
    // token is made.
    py::object token = non_empty_text(attempt_id) ? attempt_id : py::object(new_token());
    py::object key = rt::get(claimed, "assigned_account_key");
    py::object generation = py::int_(claimed[py::str("assignment_generation")]);
    py::dict record;
    record["job_id"] = job_id;
    record["account_key"] = rt::truthy(key) ? rt::text_of(key) : py::str("");
    record["assignment_generation"] = generation;
    record["capacity_kind"] = kind;
    record["attempt_id"] = token;
    py::dict attempts = self.attr("_active_attempts");
    attempts[job_id] = record;
    py::object now = now_iso();
    self.attr("_last_claim_at") = now;
    py::object progress = rt::get(claimed, "progress_at");
    // A claim that brings no progress time counts as progress at this moment.
    self.attr("_last_progress_at") = rt::truthy(progress) ? py::object(rt::text_of(progress)) : now;
    return token;
}

// Removes the record only while the token still matches. If attempt A of a job was replaced by
// attempt B, a late call from A returns false and B's record stays; popping by job id alone would
// drop it. The job id must be the text form that _track_attempt used as the key.
bool untrack_attempt(py::object self, py::object job_id, py::object attempt_id) {
    py::dict attempts = self.attr("_active_attempts");
    py::object record = rt::get(attempts, job_id);
    if (record.is_none() || !rt::py_equal(rt::get(record, "attempt_id"), attempt_id)) return false;
    attempts.attr("pop")(job_id, py::none());
    return true;
}

// Takes over a new account key and generation for an attempt that still holds its job, such as
// generation 2 after 1. It rewrites the record through _track_attempt with the old capacity kind
// and the same token, so the holder can still untrack it, and the claim and progress times move
// too. A stale token changes nothing and returns false.
bool refresh_tracked_attempt(py::object self, py::object claimed, py::object attempt_id) {
    py::object job_id = rt::text_of(claimed[py::str("job_id")]);
    py::object record = rt::get(self.attr("_active_attempts"), job_id);
    if (record.is_none() || !rt::py_equal(rt::get(record, "attempt_id"), attempt_id)) return false;
    self.attr("_track_attempt")(claimed, py::arg("capacity_kind") = rt::get(record, "capacity_kind"),
                                py::arg("attempt_id") = attempt_id);
    return true;
}

// ---- properties
py::int_ generic_worker_count(py::object self) {
    long count = 0;
    // Finished tasks can still be in the dict, so its length would count too many: four entries
    // with one done give 3.
    for (auto item : py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_tasks")))
        if (!task_done(item.second)) ++count;
    return py::int_(count);
}

py::int_ standby_account_count(py::object self) {
    return py::int_(py::len(self.attr("_account_pool").attr("standby_accounts")));
}

}  // namespace

// Binds the functions to the Python class. The underscored names have to stay as they are, because
// the code above calls them through self by those names.
void export_scheduler(py::module_& m, py::object cls) {
    rt::def_method(cls, "__init__", &init, py::kw_only(), py::arg("store") = py::none(),
                   py::arg("settings") = py::none(), py::arg("account_provider") = py::none(),
                   py::arg("account_binding_store") = py::none(), py::arg("manager_factory") = py::none(),
                   py::arg("collection_submitter") = py::none(), py::arg("auto_start") = true,
                   py::arg("poll_interval_seconds") = 0.05, py::arg("session_reap_interval_seconds") = 60.0,
                   rt::types("store: harbex.mirabond.services.task_queue_store.MirabondTaskQueueStore | None, "
                             "settings: harbex.mirabond.config.MirabondSettings | None, "
                             "account_provider: harbex.mirabond.accounts.MirabondAccountProvider | None, "
                             "account_binding_store: "
                             "harbex.mirabond.services.account_bindings.MirabondAccountBindingStore | None, "
                             "manager_factory: Callable[..., harbex.mirabond.services.api_manager.MirabondApiManager] "
                             "| None, collection_submitter: Callable[..., object] | None, auto_start: bool, "
                             "poll_interval_seconds: float, session_reap_interval_seconds: float -> None"));
    rt::def_method(cls, "_create_background_task", &create_background_task, py::arg("coro"));
    rt::def_method(cls, "_normalize_request", &normalize_request, py::arg("request"));
    rt::def_method(cls, "_build_root_dir", &build_root_dir, py::arg("request"));
    // Read once here and used as the default route of both intakes, so the handles must be ready
    // before this runs.
    py::object route = handles().shared_pool_route;
    rt::def_async_method(cls, "enqueue", &enqueue,
                         "Writes one Mirabond scenario job into the durable queue, starting the scheduler when needed, and returns "
                         "the job record dict the store gives. Raises TypeError for an argument of the wrong type; "
                         "an unknown scenario, a failed normalisation or a failed write raises as it is, and "
                         "nothing is written.",
                         py::arg("request"), py::kw_only(),
                         py::arg("mcp_user_email") = py::none(), py::arg("credential_scope") = py::none(),
                         py::arg("session_id") = py::none(), py::arg("jwt") = py::none(),
                         py::arg("expected_user_email") = py::none(), py::arg("account_route") = route,
                         py::arg("requested_account_id") = py::none(), py::arg("requested_account_key") = py::none(),
                         rt::types("request: harbex.mirabond.domain.models.MirabondScenarioRequest, mcp_user_email: str | None, "
                                   "credential_scope: str | None, "
                                   "session_id: str | None, jwt: str | None, expected_user_email: str | None, "
                                   "account_route: str, requested_account_id: str | None, "
                                   "requested_account_key: str | None -> MirabondJobStatus"));
    rt::def_async_method(cls, "enqueue_cached_owned_mcp_run", &enqueue_cached,
                         "Writes a user's MCP job that has already succeeded (and is never claimed) with the existing result of "
                         "source_job_id, and returns the job record dict the store gives.",
                         py::arg("request"), py::kw_only(),
                         py::arg("mcp_user_email"), py::arg("source_job_id"), py::arg("row_count"),
                         py::arg("export_payload"), py::arg("account_route") = route,
                         py::arg("requested_account_id") = py::none(), py::arg("requested_account_key") = py::none(),
                         rt::types("request: harbex.mirabond.domain.models.MirabondScenarioRequest, mcp_user_email: str, source_job_id: str, "
                                   "row_count: int, "
                                   "export_payload: dict[str, Any] | None, account_route: str, "
                                   "requested_account_id: str | None, requested_account_key: str | None -> "
                                   "MirabondJobStatus"));
    rt::def_method(cls, "job_status", &job_status,
                   "The job's status dict; for a succeeded job with a result file, with a copy of the result JSON's top-level "
                   "fields over it. Raises when the result file cannot be read or is not a JSON object.",
                   py::arg("job_id"), rt::types("job_id: str -> MirabondJobResult"));
    rt::def_method(cls, "_track_attempt", &track_attempt, py::arg("claimed"), py::kw_only(),
                   py::arg("capacity_kind") = "from_task", py::arg("attempt_id") = py::none());
    rt::def_method(cls, "_untrack_attempt", &untrack_attempt, py::arg("job_id"), py::kw_only(), py::arg("attempt_id"));
    rt::def_method(cls, "_refresh_tracked_attempt", &refresh_tracked_attempt, py::arg("claimed"), py::kw_only(),
                   py::arg("attempt_id"));
    // The properties get no setter or deleter, so assigning to one raises AttributeError; each
    // read counts anew.
    py::object property = py::module_::import("builtins").attr("property");
    cls.attr("generic_worker_count") = property(py::cpp_function(&generic_worker_count), py::none(), py::none(),
                                                "The number of generic workers still running (an int).");
    cls.attr("standby_account_count") = property(py::cpp_function(&standby_account_count), py::none(), py::none(),
                                                 "The number of cold standby accounts (an int).");
    (void)m;
}

}  // namespace harbex::daventh
