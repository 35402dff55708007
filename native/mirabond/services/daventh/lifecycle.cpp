// Start, the execution heartbeat and consumer restart, close, the runtime
// record and the health report.
#include "daventh.hpp"

#include <algorithm>
#include <cmath>

namespace harbex::daventh {

namespace {

// The body is looked up as an attribute and called first, which yields the coroutine; the
// scheduler's own _create_background_task then makes the task from it. Naming the body by string
// means the attribute on self decides what runs.
py::object background(py::object self, const char* body) {
    py::object coro = self.attr(body)();
    return self.attr("_create_background_task")(coro);
}

// Goes through the bound method, so the string passes the same type check as a call from Python.
// start() uses it for "starting" and "running", the heartbeat for "running".
void publish(py::object self, const char* state) {
    self.attr("_publish_runtime_heartbeat")(py::arg("lifecycle_state") = state);
}

// A heartbeat that is still alive is kept, so calling start() after a dead consumer does not
// create a second one. A missing or finished task is replaced.
void ensure_heartbeat(py::object self) {
    py::object heartbeat = self.attr("_heartbeat_task");
    if (heartbeat.is_none() || task_done(heartbeat))
        self.attr("_heartbeat_task") = background(self, "_run_execution_heartbeat");
}

// ---- start
rt::Async<void> start(py::object self) {
    // The same lock guards start, consumer restart and close. It is held across the awaits below,
    // so a close() that arrives during pool initialization waits until start() has finished.
    rt::LockGuard held = co_await rt::acquire(self.attr("_start_lock"));
    // Tested under the lock: of two concurrent callers, the second waits, then finds the live
    // runner and returns without touching the flag or publishing anything.
    if (task_alive(self.attr("_runner_task"))) co_return;
    // Must be cleared before the tasks are created. The loops test this flag at the top of each
    // round, and a value left true by an earlier close() would end them at once.
    self.attr("_stop_requested") = false;
    publish(self, "starting");
    // Jobs whose lease has run out are recovered before a consumer exists, so the first claims can
    // already find them.
    self.attr("store").attr("recover_expired_running_tasks")();
    if (rt::truthy(self.attr("_legacy_single_account_mode"))) {
        self.attr("_runner_task") = background(self, "_run_loop");
        // The heartbeat exists before "running" is published: a failed
        // publication must not leave a runner without lease renewal.
        ensure_heartbeat(self);
        publish(self, "running");
        co_return;
    }
    // Runs before the pool is initialized: besides failing refused jobs, this sweep may fill
    // _account_credential_scope and _account_expected_user_email from a queued job.
    self.attr("_fail_queued_tasks_with_invalid_auth")();
    py::object init = self.attr("_initialize_account_pool")();
    co_await std::move(init);
    self.attr("_start_generic_workers")();
    py::object listing = self.attr("_listing_worker_task");
    // A listing worker that outlived the previous supervisor is kept. After this line the task may
    // still be none, because _start_listing_worker creates nothing when the pool has no working
    // accounts.
    if (listing.is_none() || task_done(listing)) self.attr("_start_listing_worker")();
    self.attr("_runner_task") = background(self, "_run_pool_supervisor");
    ensure_heartbeat(self);
    publish(self, "running");
}

// ---- resuming the work of an earlier process
// The queue outlives the process: a scheduler built after a restart finds
// the jobs its predecessor left, queued ones and running ones whose owner
// is gone (their leases run out and recovery queues them again). It starts
// when there are any, rather than when the next job comes in.
bool has_unfinished_jobs(py::handle store) {
    // One row per state is enough to answer the question, hence the limit of 1. A queued job ends
    // the search before the running ones are looked at. A running job counts even while its lease
    // is still valid.
    for (const char* state : {"queued", "running"})
        if (py::len(store.attr("list_tasks")(py::arg("state") = state, py::arg("limit") = 1)) > 0) return true;
    return false;
}

// Starts the scheduler by itself when the store holds unfinished jobs. A start-up failure is
// logged and swallowed here, so the task that runs this ends normally.
rt::Async<void> resume_unfinished_work(py::object self) {
    py::object failure;
    try {
        // The stop flag is read first, so a scheduler already being closed does not query the
        // store or start again.
        if (!rt::truthy(self.attr("_stop_requested")) && has_unfinished_jobs(self.attr("store"))) {
            py::object starting = self.attr("start")();
            co_await std::move(starting);
        }
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        failure = rt::exception_value(e);
    }
    // Logged outside the handler, from the saved exception value. A default-constructed py::object
    // is null and tests false, so success skips this line.
    if (failure) log_with_traceback(40, "米拉邦调度器恢复上次未完成的任务失败，下一次提交任务时再启动", py::tuple(), failure);
}

// ---- heartbeat
rt::Async<bool> restart_consumer_if_needed(py::object self) {
    // Waits for a start() or close() in progress, so the runner and the stop flag are judged in a
    // settled state and two callers can't both replace the same dead runner.
    rt::LockGuard held = co_await rt::acquire(self.attr("_start_lock"));
    py::object runner = self.attr("_runner_task");
    // A runner of None means not started or already closed, and is left alone. What remains is a
    // finished task although nobody asked for a stop, the one case that is restarted.
    if (rt::truthy(self.attr("_stop_requested")) || runner.is_none() || !task_done(runner)) co_return false;
    py::str how("UnexpectedExit");
    // Must come before exception(), because asyncio raises CancelledError when a cancelled task is
    // asked for its exception. A loop that simply returned has no exception and keeps the name
    // "UnexpectedExit".
    if (rt::truthy(runner.attr("cancelled")())) {
        how = py::str("CancelledError");
    } else {
        py::object error = runner.attr("exception")();
        if (!error.is_none()) how = class_name(error);
    }
    log().error("米拉邦消费监督任务意外结束，正在自动恢复：error=%s", how);
    // The same choice as in start(), so the replacement runs the loop of the current mode. The
    // account pool and the workers are not set up again here.
    const char* body = rt::truthy(self.attr("_legacy_single_account_mode")) ? "_run_loop" : "_run_pool_supervisor";
    self.attr("_runner_task") = background(self, body);
    co_return true;
}

// One round restarts a dead consumer, renews the leases of this scheduler's attempts, recovers
// expired ones and publishes the state. An ordinary failure at one step skips the rest of that
// round, and the next round begins again from the top.
rt::Async<void> run_execution_heartbeat(py::object self) {
    while (!rt::truthy(self.attr("_stop_requested"))) {
        py::object failure;
        try {
            py::object restart = self.attr("_restart_consumer_if_needed")();
            co_await std::move(restart);
            // A new list, so the store gets the attempts as they stood at this moment and not a
            // live view of a dict that running jobs change.
            py::list attempts(py::reinterpret_borrow<py::dict>(self.attr("_active_attempts")).attr("values")());
            py::object store = self.attr("store");
            // Renewal comes before recovery. In the reverse order, an attempt of this scheduler
            // whose lease had just run out could be recovered while its job is still executing.
            store.attr("renew_active_execution_leases")(py::arg("execution_owner") = self.attr("_session_owner_id"),
                                                        py::arg("attempts") = attempts,
                                                        py::arg("lease_seconds") = self.attr("task_lease_seconds"));
            store.attr("recover_expired_running_tasks")();
            publish(self, "running");
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            failure = rt::exception_value(e);
        }
        if (failure) log_with_traceback(40, "米拉邦调度器心跳发布失败，下一轮继续重试", py::tuple(), failure);
        // Outside the try block, so a failed round also waits the full interval before it retries.
        co_await rt::sleep(py::float_(self.attr("task_heartbeat_seconds")));
    }
}

// ---- close
rt::Async<void> close(py::object self) {
    rt::LockGuard held = co_await rt::acquire(self.attr("_start_lock"));
    // Set under the lock and before the cancellations, so loops that get another turn stop at
    // their next check, and a consumer restart that was waiting for the lock declines. The flag
    // stays true until the next start().
    self.attr("_stop_requested") = true;
    py::list gathered;
    // Skips None and finished tasks, so the list holds just the tasks that still have to be
    // cancelled and waited for.
    auto gather = [&](py::handle task) {
        if (!task.is_none() && !task_done(task)) gathered.append(task);
    };
    gather(self.attr("_resume_task"));
    gather(self.attr("_runner_task"));
    gather(self.attr("_heartbeat_task"));
    for (auto item : py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_tasks"))) gather(item.second);
    gather(self.attr("_listing_worker_task"));
    for (auto task : self.attr("_user_binding_tasks")) gather(task);
    // The resume and heartbeat tasks may be waiting for the very lock held here. They can't get it
    // before close() ends, so cancelling them is what lets the wait below finish early.
    for (auto task : gathered) task.attr("cancel")();
    double timeout = py::float_(self.attr("shutdown_timeout_seconds"));
    // asyncio.wait rejects an empty collection, hence the check. It does not raise on timeout or
    // pass on the tasks' errors, but returns a pair of done and pending sets; index 1 holds the
    // tasks still pending.
    if (py::len(gathered) > 0) {
        py::object waiting = py::module_::import("asyncio").attr("wait")(gathered, py::arg("timeout") = timeout);
        py::tuple outcome = co_await std::move(waiting);
        if (py::len(outcome[1]) > 0) log().warning("米拉邦调度器关闭等待超时，强制释放任务租约");
    }
    py::reinterpret_borrow<py::dict>(self.attr("_active_attempts")).clear();
    self.attr("_consumer_errors").attr("clear")();
    py::object store = self.attr("store");
    py::object owner = self.attr("_session_owner_id");
    // Done even when some tasks outlasted the wait, so their jobs do not stay leased to this
    // scheduler. Both calls name the owner id, which tells the store whose jobs and record are
    // meant.
    store.attr("release_running_tasks")(py::arg("execution_owner") = owner);
    store.attr("mark_runtime_stopped")(py::arg("execution_owner") = owner);

    py::object closing = host(kBrowser, "close_all_browser_route_workers")(
        py::arg("settings") = self.attr("settings"), py::arg("reason") = "scheduler_close",
        py::arg("state_listener") = self.attr("_record_browser_session_state_change"), py::arg("owner_id") = owner);
    bool timed_out = false;
    try {
        // The browser close gets its own allowance, separate from the task wait above. With a
        // timeout of 5 seconds, each of the two may take 5.
        py::object bounded = rt::wait_for(closing, timeout);
        closing = py::none();
        co_await std::move(bounded);
    } catch (py::error_already_set& e) {
        // A timeout is noted and the cleanup goes on; another error is passed to the caller.
        if (!rt::is_timeout(e)) throw;
        timed_out = true;
    }
    if (timed_out) log().warning("米拉邦 browser 会话关闭等待超时");

    // With the fields back to None or empty, a later start() builds new tasks, a consumer restart
    // sees no runner, and the published capacity no longer counts old workers.
    self.attr("_resume_task") = py::none();
    self.attr("_runner_task") = py::none();
    self.attr("_heartbeat_task") = py::none();
    self.attr("_listing_worker_task") = py::none();
    self.attr("_listing_worker_account_key") = py::none();
    py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_tasks")).clear();
    py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_accounts")).clear();
    self.attr("_user_binding_tasks").attr("clear")();
}

// ---- the runtime record
void publish_runtime_heartbeat(py::object self, py::object lifecycle_state) {
    rt::require_str(lifecycle_state, "lifecycle_state");
    py::object generic_alive = self.attr("generic_worker_count");
    py::object listing = self.attr("_listing_worker_task");
    int listing_alive = task_alive(listing) ? 1 : 0;
    py::object store = self.attr("store");
    py::object running = store.attr("running_account_keys")(py::arg("queue_scope") = QUEUE_SCOPE);
    py::set own;
    // Attempts of this process are added to the keys the store reports as running. The union
    // counts an account once: store {a} and own {a, b} give {a, b}.
    for (auto item : py::reinterpret_borrow<py::dict>(self.attr("_active_attempts"))) {
        py::object key = rt::get(item.second, "account_key");
        if (rt::truthy(key)) own.add(rt::text_of(key));
    }
    py::object busy = running | own;
    long generic_capacity = 0;
    py::dict accounts = self.attr("_generic_worker_accounts");
    // A slot counts as free when it has an account, its task is alive and that account is not
    // busy. With live workers on a, b and c and busy {a, b}, the capacity is 1.
    for (auto item : py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_tasks"))) {
        py::object account = rt::get(accounts, item.first);
        if (account.is_none() || task_done(item.second)) continue;
        if (!rt::contains(busy, account_key(account))) ++generic_capacity;
    }
    py::object listing_key = self.attr("_listing_worker_account_key");
    // The listing worker adds at most 1, under the same conditions as a generic slot. The total is
    // a plain sum: 1 free generic slot and a free listing worker give 2.
    int listing_capacity = (listing_alive && !listing_key.is_none() && !rt::contains(busy, listing_key)) ? 1 : 0;
    store.attr("publish_runtime_heartbeat")(
        py::arg("execution_owner") = self.attr("_session_owner_id"), py::arg("lifecycle_state") = lifecycle_state,
        py::arg("generic_workers_alive") = generic_alive, py::arg("listing_worker_alive") = listing_alive,
        py::arg("generic_available_capacity") = generic_capacity,
        py::arg("listing_available_capacity") = listing_capacity,
        py::arg("available_capacity") = generic_capacity + listing_capacity,
        py::arg("standby_capacity") = self.attr("standby_account_count"),
        py::arg("last_claim_at") = self.attr("_last_claim_at"),
        py::arg("last_progress_at") = self.attr("_last_progress_at"));
}

// ---- health
py::dict checks(const char* queue, py::handle scheduler) {
    py::dict out;
    out["queue"] = queue;
    out["scheduler"] = scheduler;
    return out;
}

// Builds the report for the cases where no usable runtime record was read. The snapshot is copied
// in after lifecycle_state, so a snapshot entry with the same key would replace it.
py::dict failed_health(const char* status, const char* queue, const char* lifecycle, py::dict snapshot) {
    py::dict out;
    out["status"] = status;
    out["checks"] = checks(queue, py::str(lifecycle));
    py::dict runtime;
    runtime["lifecycle_state"] = lifecycle;
    for (auto item : snapshot) runtime[item.first] = item.second;
    out["runtime"] = runtime;
    return out;
}

py::dict runtime_health(py::object self) {
    // Taken before the store is asked, so the failure reports carry the resource figures too.
    py::dict snapshot = handles().module.attr("_process_resource_snapshot")();
    py::object record;
    try {
        record = self.attr("store").attr("get_runtime_heartbeat")(self.attr("_session_owner_id"));
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        // A ValueError with this text means that no record exists, which counts as not started and
        // not as a fault. Other ValueErrors give a degraded report without an error code; other
        // ordinary errors add the code and the class name.
        if (e.matches(PyExc_ValueError)) {
            if (rt::contains(rt::text_of(rt::exception_value(e)), py::str("调度器运行态不存在")))
                return failed_health("not_ready", "ok", "not_started", snapshot);
            return failed_health("degraded", "error", "unknown", snapshot);
        }
        py::dict out = failed_health("degraded", "error", "unknown", snapshot);
        out["error_code"] = "QUEUE_DATABASE_UNAVAILABLE";
        out["error_class"] = class_name(rt::exception_value(e));
        return out;
    }
    py::str lifecycle = rt::text_of(record[py::str("lifecycle_state")]);
    // A record may be as old as three heartbeat intervals or one lease, whichever is longer.
    // Interval 10 and lease 60 give 60 seconds; interval 30 and lease 60 give 90.
    double window = std::max(3.0 * static_cast<double>(py::float_(self.attr("task_heartbeat_seconds"))),
                             static_cast<double>(py::float_(self.attr("task_lease_seconds"))));
    bool fresh = rt::truthy(handles().module.attr("_heartbeat_is_fresh")(
        rt::get(record, "heartbeat_at"), py::arg("max_age_seconds") = window));
    // These values come from this object's own tasks, while lifecycle and age come from the store.
    // A record that still says "running" therefore can't hide a dead task.
    bool heartbeat_alive = task_alive(self.attr("_heartbeat_task"));
    bool consumer_alive = task_alive(self.attr("_runner_task"));
    Py_ssize_t errors = py::len(self.attr("_consumer_errors"));
    bool stop = rt::truthy(self.attr("_stop_requested"));
    bool running = rt::py_equal(lifecycle, py::str("running"));
    const char* status;
    py::object scheduler;
    if (running && fresh && heartbeat_alive && consumer_alive && errors == 0 && !stop) {
        status = "ready";
        scheduler = py::str("running");
    } else if (running && !stop) {
        status = "degraded";
        scheduler = py::str(!heartbeat_alive   ? "heartbeat_failed"
                            : !consumer_alive  ? "consumer_failed"
                            : errors > 0       ? "consumer_error"
                                               : "heartbeat_stale");
    } else {
        status = "not_ready";
        scheduler = lifecycle;
    }
    // Copies the record without the owner id, then adds the computed values. The snapshot comes
    // last and wins where keys coincide.
    py::dict runtime;
    for (auto item : py::reinterpret_borrow<py::dict>(record))
        if (!rt::py_equal(item.first, py::str("execution_owner"))) runtime[item.first] = item.second;
    runtime["heartbeat_fresh"] = fresh;
    runtime["consumer_alive"] = consumer_alive;
    runtime["consumer_error_count"] = py::int_(errors);
    for (auto item : snapshot) runtime[item.first] = item.second;
    py::dict out;
    out["status"] = status;
    out["checks"] = checks("ok", scheduler);
    out["runtime"] = runtime;
    return out;
}

}  // namespace

void export_lifecycle(py::object cls) {
    rt::def_async_method(cls, "start", &start,
                         "Starts the scheduler: running jobs whose lease expired are recovered, and the background consumer and "
                         "heartbeat tasks start; returns at once when it already runs. Returns None. A job that was "
                         "running when its process ended is queued again, its MCP run with it, and runs again from "
                         "the start once its lease has run out.", rt::types("-> None"));
    // The underscore names are part of the wiring: background() and the functions above find these
    // methods by string, so a rename must be made in both places.
    rt::def_async_method(cls, "_resume_unfinished_work", &resume_unfinished_work);
    rt::def_async_method(cls, "_restart_consumer_if_needed", &restart_consumer_if_needed);
    rt::def_async_method(cls, "_run_execution_heartbeat", &run_execution_heartbeat);
    rt::def_async_method(cls, "close", &close,
                         "Stops the scheduler: no more claims, running executions cancelled, this scheduler's running jobs put back "
                         "in the queue, the runtime marked stopped and the browser sessions closed; safe to call "
                         "when not started and more than once. Returns None; the store's errors reach the caller.", rt::types("-> None"));
    rt::def_method(cls, "_publish_runtime_heartbeat", &publish_runtime_heartbeat, py::kw_only(),
                   py::arg("lifecycle_state"));
    rt::def_method(cls, "runtime_health", &runtime_health,
                   "The scheduler's health record, with sensitive values left out (a new dict each call): ready, degraded or "
                   "not ready and why, from the runtime state last published in the store and the current jobs.", rt::types("-> MirabondHealth"));
}

}  // namespace harbex::daventh
