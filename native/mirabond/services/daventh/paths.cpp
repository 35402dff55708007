// The execution paths outside the shared pool's slots: per-task
// credentials, the single-account loop and one-job run, the executor run
// with its progress listener, browser-route sessions, the listing-analysis
// worker, dedicated-account tasks and collection-result submission.
#include "daventh.hpp"

namespace harbex::daventh {

namespace {

py::object settings_of(py::object self) { return self.attr("settings"); }

// Gives a form for comparing text without regard to case or outer spaces: " Listing-Analysis "
// becomes "listing-analysis". None becomes an empty string and not the text "None".
py::str trimmed_lower(py::handle value) {
    if (value.is_none()) return py::str("");
    return rt::lower(rt::strip(rt::text_of(value)));
}

[[noreturn]] void config_error(const char* message) { rt::raise_instance(new_domain_error("MirabondConfigError", message)); }

// ---- per-task credentials
py::tuple resolve_task_auth(py::object context, py::object runtime_auth, py::object require_auth,
                            py::object expected_user_email) {
    // Arguments are checked before a credential source is read. The sources are then tried in a
    // fixed order: the pair passed in, the credential scope of the context, and last the session
    // stored in the context itself.
    if (!rt::is_instance(context, py::module_::import("collections.abc").attr("Mapping")))
        rt::type_error("context", "a mapping", context);
    if (!runtime_auth.is_none() && !rt::is_tuple(runtime_auth) && !rt::is_list(runtime_auth))
        rt::type_error("runtime_auth", "a pair or None", runtime_auth);
    if (!rt::is_bool(require_auth)) rt::type_error("require_auth", "bool", require_auth);
    rt::require_str_or_none(expected_user_email, "expected_user_email");
    // A non-empty pair ends the search. Its length is not checked here, so run_one counts the
    // parts itself. An empty tuple or list is falsy and is treated like None.
    if (rt::truthy(runtime_auth)) return py::tuple(runtime_auth);
    // The job was submitted with its own credentials, but no pair was passed in. Falling through
    // to another source would run it under a different login, so it is refused.
    if (rt::truthy(rt::get(context, "runtime_auth_required")))
        config_error("显式任务凭证已随服务重启丢失，请重新提交米拉邦任务");
    py::object scope = rt::get(context, "credential_scope");
    if (rt::truthy(scope)) {
        py::str scope_text = rt::text_of(scope);
        // The scope "default" selects the cache's default place through a base_dir of None.
        // Another scope text is taken as a directory path.
        py::object base = rt::py_equal(scope_text, py::str("default"))
                              ? py::object(py::none())
                              : py::object(py::module_::import("pathlib").attr("Path")(scope_text));
        py::object cache = host(kCredentialCache, "get_credential_cache")(py::arg("base_dir") = base);
        py::object session_id = cache.attr("get_session_id")();
        if (!rt::truthy(session_id)) config_error("米拉邦任务凭证作用域未登录，请重新完成 ZELL 授权后提交任务");
        py::object email = cache.attr("get_email")();
        // Both sides are trimmed and lowercased before they are compared. A cache without an email
        // compares as an empty string, so it does not match a real expected address and the job is
        // refused.
        if (rt::truthy(expected_user_email)) {
            py::str cached = rt::truthy(email) ? trimmed_lower(email) : py::str("");
            if (!rt::py_equal(trimmed_lower(expected_user_email), cached))
                config_error("米拉邦任务凭证用户与提交用户不一致，请重新完成 ZELL 授权后提交任务");
        }
        return py::make_tuple(session_id, cache.attr("get_jwt")("zell"));
    }
    py::object session_id = rt::get(context, "session_id");
    // The last source. Without require_auth a missing session is allowed and comes back as None in
    // the first place of the pair; with it, the job fails rather than run on the server's default
    // account.
    if (!rt::truthy(session_id) && rt::truthy(require_auth))
        config_error("米拉邦任务缺少 ZELL 授权，禁止回退服务器默认账号");
    return py::make_tuple(rt::truthy(session_id) ? py::object(rt::text_of(session_id)) : py::object(py::none()),
                          rt::get(context, "jwt"));
}

// Adds the session listener and the owner id to the caller's keyword arguments. Passing either of
// them is refused with a TypeError, since the scheduler must own both for session records and
// cleanup to carry its id.
py::object default_manager_factory(py::object self, py::kwargs kwargs) {
    if (kwargs.contains("session_state_listener") || kwargs.contains("session_owner_id"))
        throw py::type_error("_default_manager_factory() got an unexpected keyword argument");
    kwargs["session_state_listener"] = self.attr("_record_browser_session_state_change");
    kwargs["session_owner_id"] = self.attr("_session_owner_id");
    return host(kApiManager, "MirabondApiManager")(**kwargs);
}

// A ValueError from the store is read as "no such run". With another ordinary error the answer is
// unknown: fail_closed passes the error on, otherwise a warning is logged and the job is treated
// as one without a run.
bool has_mcp_run(py::object self, py::object job_id, py::object fail_closed) {
    try {
        self.attr("store").attr("get_mcp_run")(job_id);
        return true;
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_ValueError)) return false;
        if (!ordinary(e) || rt::truthy(fail_closed)) throw;
        log_with_traceback(30, "探测 MCP 调用记录失败，按普通旧任务继续执行：job_id=%s", py::make_tuple(job_id), rt::exception_value(e));
        return false;
    }
}

// The start-up sweep fails a queued job only for good reasons: its context
// is missing or invalid, or its credentials are refused. A passing store or
// cache error leaves the job queued for the next sweep or its run.
void fail_queued_tasks_with_invalid_auth(py::object self) {
    py::object store = self.attr("store");
    // One sweep looks at no more than 500 queued jobs. Jobs beyond that are not checked here, but
    // their credentials are resolved again when they run.
    py::object tasks = store.attr("list_tasks")(py::arg("state") = "queued", py::arg("limit") = 500);
    py::dict pairs = self.attr("_runtime_auth");
    py::object mapping = py::module_::import("collections.abc").attr("Mapping");
    for (auto task : tasks) {
        py::object job_id = rt::text_of(task[py::str("job_id")]);
        // Both start null, and at most one gets set. Each later stage is skipped once either is
        // set, so the first problem found decides: refusal fails the job, passing leaves it
        // queued.
        py::object refusal, passing;
        py::object context, expected;
        bool has_mcp = false;
        try {
            context = store.attr("get_task_context")(job_id);
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            // These two kinds mean that the context is missing or unreadable, which a later sweep
            // would not change. Other ordinary errors count as passing.
            if (e.matches(PyExc_LookupError) || e.matches(PyExc_ValueError))
                refusal = rt::exception_value(e);
            else
                passing = rt::exception_value(e);
        }
        if (!refusal && !passing && !rt::is_instance(context, mapping))
            refusal = new_domain_error("MirabondConfigError", "米拉邦任务上下文无效，请重新提交米拉邦任务");
        if (!refusal && !passing) {
            try {
                expected = rt::get(context, "expected_user_email");
                // With an expected user on record, a failed probe must not be mistaken for "no
                // run", so it is raised and the job stays queued. Without one, a failed probe
                // counts as no run.
                has_mcp = rt::truthy(self.attr("_has_mcp_run")(job_id, py::arg("fail_closed") = rt::truthy(expected)));
                // A job without an expected user in its context takes the owner of its MCP run, so
                // that the credentials are compared with that owner.
                if (!rt::truthy(expected) && has_mcp)
                    expected = rt::text_of(rt::get(store.attr("get_mcp_run")(job_id), "user_email"));
            } catch (py::error_already_set& e) {
                if (!ordinary(e)) throw;
                passing = rt::exception_value(e);
            }
        }
        if (!refusal && !passing) {
            try {
                // The returned pair is dropped; what matters is whether the call raises. It goes
                // through the module attribute with the same rules as run_one, so sweep and run
                // judge a job alike.
                handles().module.attr("_resolve_task_auth")(
                    context, py::arg("runtime_auth") = rt::get(pairs, job_id),
                    py::arg("require_auth") = rt::truthy(expected) || has_mcp,
                    py::arg("expected_user_email") = expected.is_none() || rt::is_str(expected)
                                                         ? expected
                                                         : py::object(rt::text_of(expected)));
            } catch (py::error_already_set& e) {
                if (!ordinary(e)) throw;
                // A MirabondConfigError is the resolver's way to refuse credentials. Anything
                // else, such as a cache that can't be read, is treated as temporary.
                if (is_domain_error(rt::exception_value(e), "MirabondConfigError"))
                    refusal = rt::exception_value(e);
                else
                    passing = rt::exception_value(e);
            }
        }
        if (passing) {
            log_with_traceback(30, "米拉邦排队任务凭证检查暂时失败，保留排队：job_id=%s", py::make_tuple(job_id), passing);
            continue;
        }
        if (refusal) {
            py::object payload = error_to_dict(refusal);
            // The job is failed first, then its MCP run if one was found, and last the in-memory
            // pair is dropped. If a store call raises, the pair is still there.
            store.attr("fail_task")(py::arg("job_id") = job_id, py::arg("error_payload") = payload);
            if (has_mcp) store.attr("finish_mcp_run_failed")(job_id, payload);
            pairs.attr("pop")(job_id, py::none());
            continue;
        }
        py::object scope = rt::get(context, "credential_scope");
        // The first job that passed and has a scope supplies the account scope and its expected
        // user together. Later jobs find the field filled and leave it, so the two values belong
        // to the same job.
        if (self.attr("_account_credential_scope").is_none() && rt::truthy(scope)) {
            self.attr("_account_credential_scope") = rt::text_of(scope);
            self.attr("_account_expected_user_email") = expected;
        }
    }
}

void prune_runtime_auth(py::object self) {
    py::dict pairs = self.attr("_runtime_auth");
    // The keys are copied into a list because the loop removes entries, and a dict must not change
    // size while it is iterated.
    py::list ids(pairs.attr("keys")());
    py::object store = self.attr("store");
    for (auto job_id : ids) {
        py::object state;
        try {
            state = rt::get(store.attr("get_status")(job_id), "state");
        } catch (py::error_already_set& e) {
            // If the status can't be read, the pair is kept. Dropping it could leave a job that is
            // still queued without its credentials; the next call tries again.
            if (!ordinary(e)) throw;
            continue;
        }
        // Only these three states release the pair. A job that is queued or running, or was put
        // back in the queue, keeps it.
        for (const char* final_state : {"succeeded", "failed", "cancelled"})
            if (rt::py_equal(state, py::str(final_state))) pairs.attr("pop")(job_id, py::none());
    }
}

// ---- executor runs
py::int_ generation_of(py::handle value, const char* name) {
    // Accepts int, float and bool, and converts as Python's int() does: 3.7 becomes 3 and True
    // becomes 1. A string such as "3" is a type error, although int() would take it.
    if (!(rt::is_int(value) || rt::is_float(value) || rt::is_bool(value))) rt::type_error(name, "int", value);
    return py::int_(py::reinterpret_borrow<py::object>(value));
}

void check_progress_args(py::handle job_id, py::handle account_key, py::handle stage, py::handle metadata) {
    rt::require_str(job_id, "job_id");
    rt::require_str(account_key, "account_key");
    if (!stage.is_none()) rt::require_str(stage, "stage");
    if (!metadata.is_none() && !rt::is_dict(metadata)) rt::type_error("metadata", "dict or None", metadata);
}

// Sends the store the full identity of the attempt: job, account, generation and owner. A falsy
// answer means that the update was not accepted, and the listener turns that into an error.
bool report_task_progress(py::object self, py::object job_id, py::object account_key, py::object assignment_generation,
                          py::object stage, py::object metadata) {
    check_progress_args(job_id, account_key, stage, metadata);
    py::int_ generation = generation_of(assignment_generation, "assignment_generation");
    py::object answer = self.attr("store").attr("update_task_progress")(
        py::arg("job_id") = job_id, py::arg("account_key") = account_key, py::arg("assignment_generation") = generation,
        py::arg("execution_owner") = self.attr("_session_owner_id"), py::arg("stage") = stage,
        py::arg("metadata") = metadata);
    // The time moves only for an accepted update, so a superseded attempt can't make the scheduler
    // look as if it were making progress.
    if (rt::truthy(answer)) self.attr("_last_progress_at") = now_iso();
    return rt::truthy(answer);
}

bool is_api_manager(py::handle manager) { return rt::is_instance(manager, host(kApiManager, "MirabondApiManager")); }

void configure_manager_progress(py::object self, py::object manager, py::object job_id, py::object account_key,
                                py::object assignment_generation) {
    rt::require_str(job_id, "job_id");
    rt::require_str(account_key, "account_key");
    py::int_ generation = generation_of(assignment_generation, "assignment_generation");
    // A manager of another type is skipped quietly unless it has a progress_listener attribute, so
    // a custom factory may return managers without progress reports.
    if (!is_api_manager(manager) && !py::hasattr(manager, "progress_listener")) return;
    // The values are captured by copy, so the listener keeps reporting for this attempt even if
    // the job later gets a new generation. It also holds a reference to the scheduler for as long
    // as the manager keeps the listener.
    py::cpp_function listener(
        [self, job_id, account_key, generation](py::object stage, py::object metadata) {
            bool stored = rt::truthy(self.attr("_report_task_progress")(
                py::arg("job_id") = job_id, py::arg("account_key") = account_key,
                py::arg("assignment_generation") = generation, py::arg("stage") = stage,
                py::arg("metadata") = metadata));
            // A refused update raises into the code that called the listener. This tells a manager
            // whose attempt was superseded that its work no longer counts.
            if (!stored) config_error("米拉邦任务执行代际已失效");
        },
        py::arg("stage"), py::arg("metadata") = py::none());
    manager.attr("progress_listener") = listener;
}

void configure_listing_analysis_resume(py::object self, py::object manager, py::object job_id,
                                       py::object assignment_generation) {
    rt::require_str(job_id, "job_id");
    py::object store = self.attr("store");
    py::object request = store.attr("get_request")(job_id);
    py::str scenario = trimmed_lower(py::getattr(request, "scenario", py::none()));
    // Other scenarios have no remote task to resume, so neither attribute is set on their
    // managers.
    if (!rt::py_equal(scenario, py::str("listing-analysis"))) return;
    // None and 0 both give generation 0; another value must be a number.
    py::int_ generation = rt::truthy(assignment_generation) ? generation_of(assignment_generation, "assignment_generation")
                                                           : py::int_(0);
    // An id saved by an earlier attempt is handed over before the run, which lets the manager pick
    // up that remote task. The listener below stores a new id as soon as the manager reports one.
    manager.attr("listing_remote_task_id") = store.attr("get_listing_analysis_task_id")(job_id);
    py::cpp_function save_task_id(
        [self, job_id, generation](py::object task_id) {
            rt::require_str(task_id, "task_id");
            py::object saved = self.attr("store").attr("save_listing_analysis_task_id")(
                py::arg("job_id") = job_id, py::arg("task_id") = task_id,
                py::arg("execution_owner") = self.attr("_session_owner_id"), py::arg("assignment_generation") = generation);
            // The store checks owner and generation when it saves. A refusal is raised to the
            // manager, so a superseded attempt does not carry on as if its id had been recorded.
            if (!rt::truthy(saved)) config_error("Listing Analysis 执行代际已失效");
        },
        py::arg("task_id"));
    manager.attr("listing_task_id_listener") = save_task_id;
}

// The limit in the general number format (printf %g).
std::string seconds_text(double seconds) {
    char buffer[64];
    // Prints without trailing zeros and with six significant digits: 1800 gives "1800", 2.50 gives
    // "2.5", and 1234567 gives "1.23457e+06". The buffer is far larger than such text needs.
    std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

rt::Async<py::object> run_manager_with_timeout(py::object self, py::object manager, py::object request) {
    // The limit has a floor of 0.01 seconds. A setting of 0 or below therefore means an almost
    // immediate timeout, not an unlimited run.
    double timeout = std::max(0.01, as_float(settings_of(self).attr("task_timeout_seconds")));
    py::object run = manager.attr("run")(request);
    py::object bounded = rt::wait_for(run, timeout);
    // Drops the local reference once the awaitable has been handed to the timeout wrapper, so this
    // frame does not keep it alive during the run.
    run = py::none();
    py::object timed_out;
    try {
        py::object result = co_await std::move(bounded);
        co_return result;
    } catch (py::error_already_set& e) {
        if (!rt::is_timeout(e)) throw;
        timed_out = rt::exception_value(e);
    }
    py::object error =
        new_domain_error("MirabondTaskTimeoutError", "米拉邦任务执行超过 " + seconds_text(timeout) + " 秒，已终止");
    // The domain error is raised with the timeout as its cause. run_one recognizes this type and
    // closes the account's session because of it.
    rt::raise_from(error, timed_out);
}

// The mode of the request wins; a missing or empty one falls back to default_mode in the settings.
// The result is trimmed and lowercased, so "Browser-Route" selects the reservation as well.
py::str execution_mode(py::object self, py::object request) {
    py::object mode = py::getattr(request, "mode", py::none());
    if (!rt::truthy(mode)) mode = settings_of(self).attr("default_mode");
    return trimmed_lower(mode);
}

rt::Async<py::object> run_manager_with_session_reservation(py::object self, py::object manager, py::object request,
                                                           py::object account) {
    py::object reservation = py::none();
    // A worker is reserved for this mode alone; otherwise the reservation stays None and nothing
    // is released. If reserving fails, the error leaves before the manager has started.
    if (rt::py_equal(execution_mode(self, request), py::str("browser-route")))
        reservation = host(kBrowser, "reserve_browser_route_worker")(
            py::arg("settings") = settings_of(self), py::arg("account") = account,
            py::arg("owner_id") = self.attr("_session_owner_id"));
    std::exception_ptr failed;
    py::object result;
    // Stands in for Python's finally. Whatever ends the run, cancellation included, is stored, the
    // reservation is released, and then the exception continues unchanged. Without this a failed
    // run would keep the worker reserved.
    try {
        py::object running = self.attr("_run_manager_with_timeout")(manager, request);
        result = co_await std::move(running);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!reservation.is_none()) reservation.attr("release_reservation")();
    if (failed) std::rethrow_exception(failed);
    co_return result;
}

py::object build_mcp_export_payload(py::object self, py::object request, py::object result) {
    py::object exported = py::getattr(result, "export", py::none());
    // An export object describes itself, and its dict or None is returned as it is. The type is
    // checked here so that a wrong record fails the job before it is committed.
    if (rt::truthy(exported)) {
        py::object record = exported.attr("to_dict")();
        if (!record.is_none() && !rt::is_dict(record)) rt::type_error("export.to_dict()", "dict or None", record);
        return record;
    }
    // Without an export object, the record is made from the requested format and the last part of
    // the result path: "/data/out/report.csv" gives the filename "report.csv".
    py::dict out;
    out["format"] = py::getattr(request, "export_format", py::none());
    py::object path = py::getattr(result, "result_path", py::none());
    out["filename"] = py::module_::import("pathlib").attr("PurePath")(rt::text_of(path)).attr("name");
    return out;
}

// Hands a finished job to the optional submitter. An ordinary failure is logged and goes no
// further, because the job has already been committed as succeeded and must not be failed by this
// extra step.
void submit_collection_result(py::object self, py::object request, py::object result) {
    py::object submitter = self.attr("collection_submitter");
    if (submitter.is_none()) return;
    py::object job_id = py::getattr(request, "job_id", py::none());
    py::object failure;
    try {
        py::object store = self.attr("store");
        py::object status = store.attr("get_status")(job_id);
        // The state is read again from the store and not assumed from the caller, so a job that is
        // not recorded as succeeded is not submitted.
        if (!rt::py_equal(rt::get(status, "state"), py::str("succeeded"))) return;
        // Works on a copy of the status, so the store's dict stays as it was. Fields of the
        // account binding are added last and replace status fields with the same name.
        py::dict merged(status.attr("copy")());
        py::object binding = store.attr("get_task_account_binding")(job_id);
        for (auto item : py::dict(binding)) merged[item.first] = item.second;
        submitter(py::arg("request") = request, py::arg("result") = result, py::arg("status") = merged);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        failure = rt::exception_value(e);
    }
    if (failure) log_with_traceback(40, "米拉邦成功任务提交采集数据沉淀失败：job_id=%s", py::make_tuple(job_id), failure);
}

// ---- browser-route sessions
void record_browser_session_state_change(py::object self, py::object account, py::object payload) {
    // This method is passed around as a listener for browser sessions, so the payload is checked
    // here before it goes to the event recorder.
    if (!rt::is_dict(payload)) rt::type_error("payload", "dict", payload);
    self.attr("_event_recorder").attr("record_session_state_payload")(account, payload);
}

rt::Async<void> reap_browser_sessions(py::object self) {
    py::object reap = host(kBrowser, "reap_browser_route_workers");
    py::object reaping = reap(py::arg("settings") = settings_of(self),
                              py::arg("state_listener") = self.attr("_record_browser_session_state_change"),
                              py::arg("owner_id") = self.attr("_session_owner_id"));
    co_await std::move(reaping);
    // Set after the await, so a failed or cancelled reap leaves the old time in place.
    self.attr("_last_session_reap_at") = mono();
}

// Awaits the named method and returns its ordinary exception as a value, or a null object on
// success. Callers test the result and then may await again, which C++ does not allow inside a
// catch handler. Exceptions that ordinary() turns down still propagate.
rt::Async<py::object> ordinary_failure(py::object self, const char* method) {
    py::object failure;
    try {
        py::object awaitable = self.attr(method)();
        co_await std::move(awaitable);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        failure = rt::exception_value(e);
    }
    co_return failure;
}

// The form used after a job: an ordinary cleanup error is logged with its source and job and does
// not stop the worker that called it.
rt::Async<void> safe_reap_browser_sessions(py::object self, py::object source, py::object job_id) {
    rt::require_str(source, "source");
    if (!job_id.is_none()) rt::require_str(job_id, "job_id");
    py::object failure = co_await ordinary_failure(self, "_reap_browser_sessions");
    if (failure)
        log_with_traceback(40, "米拉邦会话回收异常，继续消费：source=%s job_id=%s error_type=%s error_message=%s",
                           py::make_tuple(source, job_id, class_name(failure), log_field(failure, 500)), failure);
}

// ---- one-job run (single account, listing analysis, dedicated accounts)
//
// Ownership is probed fail-closed on this path: a failed MCP-run probe fails
// the job rather than letting an owned job run without its owner's
// credentials. The in-memory credential pair is kept until the job reaches a
// final state, so a job requeued in this process keeps it.
rt::Async<void> run_one(py::object self, py::object job_id, py::object account, py::object close_on_auth_failure,
                        py::object execution_account_key, py::object assignment_generation) {
    // Once the arguments are checked, an ordinary error while preparing or running ends as a
    // failed job, not as an exception to the caller. The caller must have claimed the job, since
    // key and generation identify the claim in both commits.
    rt::require_str(job_id, "job_id");
    py::int_ generation = generation_of(assignment_generation, "assignment_generation");
    py::object store = self.attr("store");
    py::dict pairs = self.attr("_runtime_auth");
    bool has_mcp = false;
    // Remembers whose session to close after a failure. It starts as the account passed in,
    // possibly None, and is replaced below when the manager's own provider names one.
    py::object in_use = account;
    py::object failure;
    try {
        py::object request = store.attr("get_request")(job_id);
        py::object context = store.attr("get_task_context")(job_id);
        // Read but not removed: a job that is put back in the queue in this process needs the pair
        // again. It is dropped after an accepted commit.
        py::object pair_in_memory = rt::get(pairs, job_id);
        py::object expected = rt::get(context, "expected_user_email");
        has_mcp = rt::truthy(self.attr("_has_mcp_run")(job_id, py::arg("fail_closed") = true));
        if (!rt::truthy(expected) && has_mcp)
            expected = rt::text_of(store.attr("get_mcp_run")(job_id)[py::str("user_email")]);
        py::object pair = handles().module.attr("_resolve_task_auth")(
            context, py::arg("runtime_auth") = pair_in_memory,
            py::arg("require_auth") = rt::truthy(expected) || has_mcp,
            py::arg("expected_user_email") = expected);
        // A pair held in memory can have another length, because the resolver passes it through.
        // It is therefore counted before the parts are used as session id and jwt.
        std::vector<py::object> parts = rt::read_iterable(pair, "credentials");
        if (parts.size() != 2) throw py::type_error("米拉邦任务凭证必须是 (session_id, jwt) 二元组");
        // A given account is wrapped in a provider fixed to it, so the manager uses the account
        // that the claim was made for. Without one, the scheduler's general provider chooses.
        py::object provider = account.is_none() ? self.attr("account_provider") : handles().FixedProvider(account);
        py::object manager = self.attr("manager_factory")(py::arg("settings") = settings_of(self),
                                                          py::arg("account_provider") = provider,
                                                          py::arg("jwt") = parts[1], py::arg("session_id") = parts[0]);
        self.attr("_configure_manager_progress")(py::arg("manager") = manager, py::arg("job_id") = job_id,
                                                 py::arg("account_key") = execution_account_key,
                                                 py::arg("assignment_generation") = generation);
        bool api_manager = is_api_manager(manager);
        if (api_manager)
            self.attr("_configure_listing_analysis_resume")(py::arg("manager") = manager, py::arg("job_id") = job_id,
                                                            py::arg("assignment_generation") = generation);
        // Marked after credentials, manager and listeners are in place, so an error in that
        // preparation fails the run without it having been shown as running.
        if (has_mcp) store.attr("mark_mcp_run_running")(job_id);
        py::object running;
        if (api_manager) {
            // The provider is asked before the run, so that the reservation and a later session
            // close concern the account the manager holds at this point.
            in_use = manager.attr("account_provider").attr("get_default")();
            running = self.attr("_run_manager_with_session_reservation")(
                py::arg("manager") = manager, py::arg("request") = request, py::arg("account") = in_use);
        } else {
            running = self.attr("_run_manager_with_timeout")(manager, request);
        }
        // The coroutine has been created, so the local reference is dropped and this frame does
        // not hold the manager through a long run.
        manager = py::none();
        py::object result = co_await std::move(running);
        // Built before the commit on purpose: an error here still fails the job. After the commit
        // it would hit a job already recorded as succeeded.
        py::object mcp_payload = self.attr("_build_mcp_export_payload")(request, result);
        py::object exported = py::getattr(result, "export", py::none());
        // Finishes job and MCP run in one store call, and only for the current account and
        // generation. A superseded attempt gets a falsy answer, and then its credentials stay in
        // memory and its result is not submitted.
        bool committed = rt::truthy(store.attr("finish_task_and_mcp_run_if_current")(
            py::arg("job_id") = job_id, py::arg("account_key") = execution_account_key,
            py::arg("assignment_generation") = generation, py::arg("result_path") = result.attr("result_path"),
            py::arg("row_count") = result.attr("row_count"),
            py::arg("export_payload") = rt::truthy(exported) ? exported.attr("to_dict")() : py::object(py::none()),
            py::arg("mcp_export_payload") = has_mcp ? mcp_payload : py::object(py::none())));
        if (committed) {
            pairs.attr("pop")(job_id, py::none());
            self.attr("_submit_collection_result")(py::arg("request") = request, py::arg("result") = result);
        }
        co_return;
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        failure = rt::exception_value(e);
    }
    // The failure is handled after the try block because closing a session has to be awaited. A
    // successful run has already returned by this point.
    py::object payload = error_to_dict(failure);
    // Uses the same currency check as success, so a late failure of a superseded attempt does not
    // overwrite the job's newer state. The pair is kept in that case too.
    bool committed = rt::truthy(store.attr("fail_task_and_mcp_run_if_current")(
        py::arg("job_id") = job_id, py::arg("account_key") = execution_account_key,
        py::arg("assignment_generation") = generation, py::arg("error_payload") = payload,
        py::arg("update_mcp_run") = has_mcp));
    if (committed) pairs.attr("pop")(job_id, py::none());
    // A timeout closes the session whatever close_on_auth_failure says, and even if the failure
    // was not committed. The run was cut off, so the state of its session is not known.
    if (is_domain_error(failure, "MirabondTaskTimeoutError")) {
        if (!in_use.is_none()) {
            py::object closing = self.attr("_close_account_session")(in_use, py::arg("reason") = "task_timeout");
            co_await std::move(closing);
        }
    } else if (rt::truthy(close_on_auth_failure) && !in_use.is_none() &&
               rt::truthy(handles().module.attr("_is_account_authentication_failure")(failure))) {
        py::object reason = host(kConstants, "ACCOUNT_FAILURE_REASON_AUTHENTICATION");
        py::object closing = self.attr("_close_account_session")(in_use, py::arg("reason") = reason);
        co_await std::move(closing);
    }
}

// A missing or empty account name falls back to DEFAULT_WORKER_KEY, so a claim carries a usable
// name either way.
py::str assigned_account_name(py::object self) {
    py::object name = settings_of(self).attr("account_name");
    return rt::truthy(name) ? rt::text_of(name) : py::str(DEFAULT_WORKER_KEY);
}

// Does one round of the single-account mode: prune old credentials, claim at most one job, run it
// to the end. The loop around it decides about the next round.
rt::Async<void> consume_once(py::object self) {
    self.attr("_prune_runtime_auth")();
    // In this mode the account name from the settings serves as both the assigned account and the
    // account key, so the attempt is later committed under the name it was claimed with.
    py::object claimed = self.attr("store").attr("claim_next")(
        py::arg("queue_scope") = QUEUE_SCOPE, py::arg("worker_key") = DEFAULT_WORKER_KEY,
        py::arg("assigned_account") = self.attr("_assigned_account_name")(),
        py::arg("account_key") = self.attr("_assigned_account_name")(),
        py::arg("execution_owner") = self.attr("_session_owner_id"),
        py::arg("lease_seconds") = self.attr("task_lease_seconds"));
    // The wait for an empty queue is here and not in the loop, so a finished job is followed by
    // the next claim without a pause.
    if (claimed.is_none()) {
        co_await rt::sleep(as_float(self.attr("poll_interval_seconds")));
        co_return;
    }
    py::object job_id = rt::text_of(claimed[py::str("job_id")]);
    py::object attempt_id = self.attr("_track_attempt")(claimed);
    py::object failure;
    std::exception_ptr escaped;
    // run_one records ordinary job failures itself. What arrives here is a malformed claim, an
    // error while recording a failure, or an exception such as a cancellation; the first two are
    // logged, the last is kept and rethrown.
    try {
        py::object key = rt::text_of(claimed[py::str("assigned_account_key")]);
        py::object generation = py::int_(claimed[py::str("assignment_generation")]);
        py::object running = self.attr("_run_one")(job_id, py::arg("execution_account_key") = key,
                                                   py::arg("assignment_generation") = generation);
        co_await std::move(running);
    } catch (py::error_already_set& e) {
        if (ordinary(e))
            failure = rt::exception_value(e);
        else
            escaped = std::current_exception();
    } catch (...) {
        escaped = std::current_exception();
    }
    if (failure)
        log_with_traceback(40, "米拉邦任务调度执行异常，继续消费后续任务：job_id=%s", py::make_tuple(job_id), failure);
    // Runs on success, failure and cancellation alike, before the rethrow. An attempt left tracked
    // would make a finished job look active to later rounds.
    self.attr("_untrack_attempt")(job_id, py::arg("attempt_id") = attempt_id);
    if (escaped) std::rethrow_exception(escaped);
}

// The stop flag is tested between rounds, so a running job is not interrupted by the flag alone;
// close() cancels the task for that.
rt::Async<void> run_loop(py::object self) {
    while (!rt::truthy(self.attr("_stop_requested"))) {
        py::object failure = co_await ordinary_failure(self, "_consume_once");
        if (failure) {
            log_with_traceback(40, "米拉邦任务调度循环异常，短暂等待后继续消费", py::tuple(), failure);
            // Without this wait, an error that returns at once, such as an unreachable store,
            // would turn the loop into a busy one.
            co_await rt::sleep(as_float(self.attr("poll_interval_seconds")));
        }
    }
}

// ---- listing-analysis worker
void start_listing_worker(py::object self) {
    // With no working account no task is created, and the task and key fields keep their values.
    if (py::len(self.attr("_account_pool").attr("working_accounts")) == 0) return;
    py::object key = py::none();
    // The key is only looked up early so that the published capacity is right from the beginning.
    // If that fails it stays None and the worker starts anyway, since it looks up the account
    // itself in each round.
    try {
        key = account_key(self.attr("_ensure_account_provider")().attr("get_default")());
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        key = py::none();
    }
    self.attr("_listing_worker_account_key") = key;
    py::object coro = self.attr("_run_listing_worker")();
    self.attr("_listing_worker_task") = self.attr("_create_background_task")(coro);
}

rt::Async<void> run_listing_worker(py::object self) {
    py::str listing("listing");
    while (!rt::truthy(self.attr("_stop_requested"))) {
        py::object account;
        bool no_account = false;
        try {
            // Asked again in every round, so a changed default account is used from the next claim
            // on. The same account object then serves the claim and the run.
            account = self.attr("_ensure_account_provider")().attr("get_default")();
            self.attr("_listing_worker_account_key") = account_key(account);
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            no_account = true;
        }
        if (no_account) {
            // Clearing the key makes the published listing capacity 0 while no account is
            // available. The entry in _consumer_errors turns the health report to degraded with
            // "consumer_error".
            self.attr("_listing_worker_account_key") = py::none();
            self.attr("_consumer_errors").attr("add")(listing);
            co_await rt::sleep(as_float(self.attr("poll_interval_seconds")));
            continue;
        }
        py::object claimed, failure;
        try {
            claimed = self.attr("store").attr("claim_next_listing_analysis")(
                py::arg("queue_scope") = QUEUE_SCOPE, py::arg("worker_key") = "mirabond-listing-analysis",
                py::arg("assigned_account") = account.attr("name"), py::arg("account_key") = account_key(account),
                py::arg("execution_owner") = self.attr("_session_owner_id"),
                py::arg("lease_seconds") = self.attr("task_lease_seconds"));
            // A claim call that returned clears the error mark, even when it found no job: the
            // store has answered, so the worker is healthy again.
            set_discard(self.attr("_consumer_errors"), listing);
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            failure = rt::exception_value(e);
        }
        // A failed claim is different from an empty one: it marks the worker as failing before it
        // waits. Both then pause for the poll interval, so an idle or broken store is not asked
        // without a break.
        if (failure) {
            if (set_add(self.attr("_consumer_errors"), listing))
                log_with_traceback(40, "米拉邦 Listing 工作槽领取异常，短暂等待后继续消费", py::tuple(), failure);
            co_await rt::sleep(as_float(self.attr("poll_interval_seconds")));
            continue;
        }
        if (claimed.is_none()) {
            co_await rt::sleep(as_float(self.attr("poll_interval_seconds")));
            continue;
        }
        py::object attempt_id = self.attr("_track_attempt")(claimed);
        py::object job_id = rt::text_of(claimed[py::str("job_id")]);
        std::exception_ptr escaped;
        // Run and session cleanup share one guarded block, so the attempt is untracked however
        // they end. An exception that escapes the run skips the cleanup and, after the untracking,
        // ends this worker.
        try {
            py::object running = self.attr("_run_one")(
                job_id, py::arg("account") = account,
                py::arg("execution_account_key") = rt::text_of(claimed[py::str("assigned_account_key")]),
                py::arg("assignment_generation") = py::int_(claimed[py::str("assignment_generation")]));
            co_await std::move(running);
            py::object reap = self.attr("_safe_reap_browser_sessions")(py::arg("source") = listing,
                                                                       py::arg("job_id") = job_id);
            co_await std::move(reap);
        } catch (...) {
            escaped = std::current_exception();
        }
        self.attr("_untrack_attempt")(job_id, py::arg("attempt_id") = attempt_id);
        if (escaped) std::rethrow_exception(escaped);
    }
}

// ---- dedicated-account tasks
py::object ensure_account_binding_store(py::object self) {
    // The store is created at first use and kept on the scheduler. A store that was set beforehand
    // is used as it is.
    py::object current = self.attr("account_binding_store");
    if (!current.is_none()) return current;
    py::object made = host(kBindings, "MirabondAccountBindingStore")();
    self.attr("account_binding_store") = made;
    return made;
}

[[noreturn]] void dedicated_unavailable(const char* message) {
    rt::raise_instance(new_domain_error("MirabondDedicatedAccountUnavailableError", message));
}

// Turns a queued candidate into the account it was submitted for, or raises. The binding is read
// at this moment, so a job queued under an earlier binding is not run on whatever account the user
// has now.
py::tuple resolve_user_binding_account(py::object self, py::object candidate) {
    auto text = [&](const char* key) {
        py::object value = rt::get(candidate, key);
        return value.is_none() ? py::str("") : rt::strip(rt::text_of(value));
    };
    // Only the email is lowercased, since it is the lookup key for the binding. Account id and key
    // are trimmed and must match exactly, case included.
    py::str email = rt::lower(text("expected_user_email"));
    py::str account_id = text("requested_account_id");
    py::str wanted_key = text("requested_account_key");
    // All three references are needed: the email finds the binding, the other two prove that it is
    // still the same one. A missing, None or blank value ends here, before the store is asked.
    for (py::str* part : {&email, &account_id, &wanted_key})
        if (PyUnicode_GetLength(part->ptr()) == 0) dedicated_unavailable("米拉邦专属账号任务缺少绑定引用");
    py::object binding = self.attr("_ensure_account_binding_store")().attr("get_binding")(email);
    if (binding.is_none()) dedicated_unavailable("米拉邦专属账号绑定已解除");
    py::object stored = binding.attr("account");
    py::object account = stored.attr("to_account")();
    py::str key = account_key(account);
    // Both must match. The id can stay the same while the computed key of the account differs, and
    // that counts as a changed binding as well.
    if (!rt::py_equal(stored.attr("account_id"), account_id) || !rt::py_equal(key, wanted_key))
        dedicated_unavailable("米拉邦专属账号绑定已变更");
    return py::make_tuple(account, account_id, key);
}

void remove_finished_user_binding_tasks(py::object self) {
    py::object tasks = self.attr("_user_binding_tasks");
    // Collected first and removed afterwards, because Python raises an error when a set changes
    // size during iteration.
    py::list finished;
    for (auto task : tasks)
        if (task_done(task)) finished.append(task);
    for (auto task : finished) {
        tasks.attr("discard")(task);
        // A cancelled task has no exception to read, and asking for it would raise. Reading it
        // from the others also tells asyncio that the error was seen, so it does not report it as
        // never retrieved.
        if (rt::truthy(task.attr("cancelled")())) continue;
        py::object error = task.attr("exception")();
        if (!error.is_none()) log().error("米拉邦专属账号任务异常退出：error=%s", class_name(error));
    }
}

// Runs one claimed job on its dedicated account and cleans up sessions afterwards. The attempt was
// tracked by the caller, but is untracked here, because this task knows when the job has ended.
rt::Async<void> run_user_binding_task(py::object self, py::object claimed, py::object account, py::object attempt_id) {
    py::object job_id = rt::text_of(claimed[py::str("job_id")]);
    std::exception_ptr escaped;
    try {
        // The key is computed from the account again, while the generation comes from the claim.
        // The flag asks for the account's session to be closed after an authentication failure.
        py::object running = self.attr("_run_one")(
            job_id, py::arg("account") = account, py::arg("close_account_on_auth_failure") = true,
            py::arg("execution_account_key") = account_key(account),
            py::arg("assignment_generation") = py::int_(claimed[py::str("assignment_generation")]));
        co_await std::move(running);
        py::object reap = self.attr("_safe_reap_browser_sessions")(py::arg("source") = "user_binding",
                                                                   py::arg("job_id") = job_id);
        co_await std::move(reap);
    } catch (...) {
        escaped = std::current_exception();
    }
    self.attr("_untrack_attempt")(job_id, py::arg("attempt_id") = attempt_id);
    if (escaped) std::rethrow_exception(escaped);
}

// Starts dedicated-account jobs until the cap is reached, no candidate is left or a claim fails.
// It does not await them, so each runs as a background task of its own.
void start_user_binding_tasks(py::object self) {
    py::object tasks = self.attr("_user_binding_tasks");
    py::object store = self.attr("store");
    long cap = py::int_(host(kPool, "DEFAULT_MAX_WORKING_ACCOUNTS"));
    // The set includes finished tasks until _remove_finished_user_binding_tasks drops them, and
    // these still take up room. If the cap were 3 and the set held 2, one more job could start.
    while (static_cast<long>(py::len(tasks)) < cap) {
        py::object candidate = store.attr("next_user_binding_candidate")(py::arg("queue_scope") = QUEUE_SCOPE);
        if (candidate.is_none()) return;
        py::object job_id = rt::text_of(candidate[py::str("job_id")]);
        py::object resolved;
        try {
            resolved = self.attr("_resolve_user_binding_account")(candidate);
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
        }
        // An ordinary error above leaves this null. The job is then failed in the store so that it
        // leaves the queue; otherwise the next turn of the loop could be offered the same
        // candidate again. Its in-memory credentials go with it.
        if (!resolved) {
            store.attr("fail_queued_user_binding_task")(
                py::arg("job_id") = job_id, py::arg("reason") = "米拉邦专属账号绑定已失效或无法读取，请重新绑定后提交任务");
            py::reinterpret_borrow<py::dict>(self.attr("_runtime_auth")).attr("pop")(job_id, py::none());
            continue;
        }
        py::object account = resolved[py::int_(0)];
        py::str account_id = rt::text_of(resolved[py::int_(1)]);
        py::object worker_key = py::str("mirabond-user-binding-") + cut(account_id, 12);
        py::object claimed = store.attr("claim_user_binding_task")(
            py::arg("job_id") = job_id, py::arg("account_id") = account_id, py::arg("account_key") = resolved[py::int_(2)],
            py::arg("assigned_account") = account.attr("name"), py::arg("worker_key") = worker_key,
            py::arg("execution_owner") = self.attr("_session_owner_id"),
            py::arg("lease_seconds") = self.attr("task_lease_seconds"));
        // The candidate was not claimed, for example because it is no longer available. Returning,
        // not looping, avoids asking for the same candidate over and over; the next call of this
        // method tries again.
        if (claimed.is_none()) return;
        // Tracked before the task exists, so the attempt is known before its coroutine gets to
        // run. Unlike the other callers here, this one passes None as the capacity kind.
        py::object attempt_id = self.attr("_track_attempt")(claimed, py::arg("capacity_kind") = py::none());
        py::object coro = self.attr("_run_user_binding_task")(py::arg("claimed") = claimed, py::arg("account") = account,
                                                              py::arg("attempt_id") = attempt_id);
        // Membership in the set makes the task count against the cap, lets close() cancel it, and
        // keeps a reference so that it is not lost while running.
        tasks.attr("add")(self.attr("_create_background_task")(coro));
    }
}

}  // namespace

void export_paths(py::module_& m, py::object cls) {
    // A function of the module and not a method, because it needs no scheduler. Callers fetch it
    // through handles().module at call time, so they use whatever the module attribute holds then.
    m.def("_resolve_task_auth", &resolve_task_auth, py::arg("context"), py::kw_only(), py::arg("runtime_auth") = py::none(),
          py::arg("require_auth") = false, py::arg("expected_user_email") = py::none());
    rt::def_method(cls, "_default_manager_factory", &default_manager_factory);
    rt::def_method(cls, "_ensure_account_binding_store", &ensure_account_binding_store);
    // Lenient by default; the callers that must not confuse "unknown" with "no run" pass
    // fail_closed themselves.
    rt::def_method(cls, "_has_mcp_run", &has_mcp_run, py::arg("job_id"), py::kw_only(), py::arg("fail_closed") = false);
    rt::def_method(cls, "_fail_queued_tasks_with_invalid_auth", &fail_queued_tasks_with_invalid_auth);
    rt::def_method(cls, "_prune_runtime_auth", &prune_runtime_auth);
    rt::def_method(cls, "_report_task_progress", &report_task_progress, py::kw_only(), py::arg("job_id"),
                   py::arg("account_key"), py::arg("assignment_generation"), py::arg("stage"),
                   py::arg("metadata") = py::none());
    rt::def_method(cls, "_configure_manager_progress", &configure_manager_progress, py::kw_only(), py::arg("manager"),
                   py::arg("job_id"), py::arg("account_key"), py::arg("assignment_generation"));
    rt::def_method(cls, "_configure_listing_analysis_resume", &configure_listing_analysis_resume, py::kw_only(),
                   py::arg("manager"), py::arg("job_id"), py::arg("assignment_generation"));
    rt::def_async_method(cls, "_run_manager_with_timeout", &run_manager_with_timeout, py::arg("manager"),
                         py::arg("request"));
    rt::def_async_method(cls, "_run_manager_with_session_reservation", &run_manager_with_session_reservation,
                         py::kw_only(), py::arg("manager"), py::arg("request"), py::arg("account"));
    rt::def_method(cls, "_build_mcp_export_payload", &build_mcp_export_payload, py::arg("request"), py::arg("result"));
    rt::def_method(cls, "_submit_collection_result", &submit_collection_result, py::kw_only(), py::arg("request"),
                   py::arg("result"));
    rt::def_method(cls, "_record_browser_session_state_change", &record_browser_session_state_change,
                   py::arg("account"), py::arg("payload"));
    rt::def_async_method(cls, "_reap_browser_sessions", &reap_browser_sessions);
    rt::def_async_method(cls, "_safe_reap_browser_sessions", &safe_reap_browser_sessions, py::kw_only(),
                         py::arg("source"), py::arg("job_id"));
    // The keyword names here are what the callers in this file use, so
    // close_account_on_auth_failure fills the C++ parameter close_on_auth_failure. Key and
    // generation have no default: a run without the identity of its claim could not be committed.
    rt::def_async_method(cls, "_run_one", &run_one, py::arg("job_id"), py::kw_only(), py::arg("account") = py::none(),
                         py::arg("close_account_on_auth_failure") = false, py::arg("execution_account_key"),
                         py::arg("assignment_generation"));
    rt::def_method(cls, "_assigned_account_name", &assigned_account_name);
    rt::def_async_method(cls, "_consume_once", &consume_once);
    rt::def_async_method(cls, "_run_loop", &run_loop);
    rt::def_method(cls, "_start_listing_worker", &start_listing_worker);
    rt::def_async_method(cls, "_run_listing_worker", &run_listing_worker);
    rt::def_method(cls, "_resolve_user_binding_account", &resolve_user_binding_account, py::arg("candidate"));
    rt::def_method(cls, "_remove_finished_user_binding_tasks", &remove_finished_user_binding_tasks);
    rt::def_method(cls, "_start_user_binding_tasks", &start_user_binding_tasks);
    // Keyword-only, like the call that creates the task, so claim, account and attempt id can't be
    // swapped by position.
    rt::def_async_method(cls, "_run_user_binding_task", &run_user_binding_task, py::kw_only(), py::arg("claimed"),
                         py::arg("account"), py::arg("attempt_id"));
}

}  // namespace harbex::daventh
