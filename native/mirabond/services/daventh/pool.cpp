// The shared account pool: providers, loading and refresh, the supervisor,
// the generic worker slots, replacement selection, and what happens to an
// account whose authentication failed.
#include "daventh.hpp"

#include <algorithm>
#include <cmath>

namespace harbex::daventh {

namespace {

// These two domain errors are the ones that let the load and refresh paths fail queued shared-pool
// jobs. Other ordinary errors leave the queue waiting for a later refresh.
bool is_source_error(py::handle exc) {
    return is_domain_error(exc, "MirabondAccountSourceUnavailableError") ||
           is_domain_error(exc, "MirabondNoEligibleAccountError");
}

// Keeps an interval at one second or more: 0.2 becomes 1.0 and 30 stays 30.0. NaN needs its own
// test because each ordering comparison with NaN is false, so it would pass through and make the
// supervisor's elapsed-time check false as well.
double floored(py::handle value) {
    double v = as_float(value);
    return (std::isnan(v) || v <= 1.0) ? 1.0 : v;
}

// Takes the larger of the two settings, so an account is not retried sooner than one poll. With a
// poll interval of 2 and a browser cooldown of 300 the result is 300.
double cooldown(py::object self) {
    return std::max(static_cast<double>(py::float_(self.attr("poll_interval_seconds"))),
                    static_cast<double>(py::float_(self.attr("settings").attr("browser_cooldown_seconds"))));
}

// next_action is a label for the record. The caller carries out the matching step itself, so the
// two must be kept in agreement.
void record_fetch_failure(py::object self, py::handle error, const char* next_action) {
    self.attr("_event_recorder").attr("record_account_fetch_failure")(py::arg("error") = error,
                                                                      py::arg("next_action") = next_action);
}

// ---- providers
py::object ensure_account_provider(py::object self, py::object refresh_auth) {
    // An injected provider wins even when refresh_auth is true, so it is not replaced by one built
    // here.
    if (rt::truthy(self.attr("_account_provider_injected"))) return self.attr("account_provider");
    py::object current = self.attr("account_provider");
    // A cached provider is reused unless the caller asks for fresh auth. The load, refresh and
    // replacement paths pass true, so each of them resolves credentials again and builds a new
    // client.
    if (!current.is_none() && !rt::truthy(refresh_auth)) return current;
    py::object client_cls = host(kIntegration, "IntegrationAccountClient");
    py::object session_id = py::none(), jwt = py::none();
    py::object scope = self.attr("_account_credential_scope");
    // Without a credential scope no auth is resolved, and the client receives None for both the
    // session id and the jwt.
    if (rt::truthy(scope)) {
        py::dict context;
        context["credential_scope"] = scope;
        context["runtime_auth_required"] = false;
        py::object pair = handles().module.attr("_resolve_task_auth")(
            context, py::arg("runtime_auth") = py::none(), py::arg("require_auth") = true,
            py::arg("expected_user_email") = self.attr("_account_expected_user_email"));
        session_id = pair[py::int_(0)];
        jwt = pair[py::int_(1)];
    }
    py::object client = client_cls(py::arg("jwt") = jwt, py::arg("session_id") = session_id);
    py::object provider = host(kAccounts, "MirabondAccountProvider")(
        self.attr("settings"), py::arg("integration_client") = client, py::arg("allow_local_fallback") = false);
    // Stored last, so if resolving auth or building the client throws, the previous provider stays
    // in place.
    self.attr("account_provider") = provider;
    return provider;
}

// ---- loading and refresh
bool public_account_pool_needed(py::object self) {
    // A fetch is worthwhile when the provider was injected, when the pool already holds accounts,
    // or when shared-pool jobs are queued. The cheaper checks come first, and the store is asked
    // only if they fail.
    if (rt::truthy(self.attr("_account_provider_injected"))) return true;
    py::object pool = self.attr("_account_pool");
    if (py::len(pool.attr("working_accounts")) > 0 || py::len(pool.attr("standby_accounts")) > 0) return true;
    return rt::truthy(self.attr("store").attr("list_queued_shared_pool_job_ids")());
}

rt::Async<void> initialize_account_pool(py::object self) {
    if (!rt::truthy(self.attr("_public_account_pool_needed")())) {
        // The clock is stamped even though nothing was loaded, so the supervisor waits a full
        // period before it looks again.
        self.attr("_last_account_refresh_at") = mono();
        co_return;
    }
    py::object accounts;
    try {
        py::object provider = self.attr("_ensure_account_provider")(py::arg("refresh_auth") = true);
        accounts = provider.attr("list_accounts")();
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        py::object error = rt::exception_value(e);
        if (is_source_error(error)) {
            record_fetch_failure(self, error, "fail_queued_shared_pool_tasks");
            // At first load there is no check for working accounts as there is in a refresh: a
            // source error fails the queued jobs straight away.
            self.attr("_fail_queued_shared_pool_tasks")(error);
        } else {
            record_fetch_failure(self, error, "keep_queued_until_next_ttl_refresh");
        }
        // Falling back to an empty list lets the load and the timestamp below run after a failed
        // fetch too, so startup continues with no accounts instead of aborting.
        accounts = py::list();
    }
    self.attr("_account_pool").attr("load")(accounts);
    self.attr("_last_account_refresh_at") = mono();
}

rt::Async<void> refresh_account_pool(py::object self) {
    py::object accounts;
    py::object failure;
    try {
        py::object provider = self.attr("_ensure_account_provider")(py::arg("refresh_auth") = true);
        // The fetch runs before the pool lock is taken, so a slow source does not hold up tasks
        // that need the lock.
        accounts = provider.attr("list_accounts")(py::arg("refresh") = true);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        failure = rt::exception_value(e);
    }
    // A default-constructed py::object holds a null pointer, so this tests whether an exception
    // was stored, not its Python truth value. On this path the pool keeps the accounts it had.
    if (failure) {
        // Working accounts that still serve keep their queued jobs: a
        // failing source only fails them when nothing is left to run them.
        bool serving = py::len(self.attr("_account_pool").attr("working_accounts")) > 0;
        // With a source error and two working accounts the jobs stay queued; with the same error
        // and none working they are failed. An error of another kind keeps them queued in both
        // cases.
        if (is_source_error(failure) && !serving) {
            record_fetch_failure(self, failure, "fail_queued_shared_pool_tasks");
            self.attr("_fail_queued_shared_pool_tasks")(failure);
        } else {
            record_fetch_failure(self, failure, "keep_queued_until_next_ttl_refresh");
        }
        // A failed refresh also restarts the period, so the source is not asked again on every
        // supervisor pass.
        self.attr("_last_account_refresh_at") = mono();
        co_return;
    }
    self.attr("_last_account_refresh_at") = mono();
    {
        // The steps in this block run in order under one lock: new account data, then promotion of
        // standbys, then workers for the resulting working list. Starting workers earlier would
        // miss the accounts just promoted. The inner braces release the lock before the listing
        // worker is handled.
        rt::LockGuard held = co_await rt::acquire(self.attr("_pool_lock"));
        py::object pool = self.attr("_account_pool");
        pool.attr("refresh")(accounts);
        pool.attr("activate_standby_until_target")();
        self.attr("_start_generic_workers")();
    }
    py::object listing = self.attr("_listing_worker_task");
    if (listing.is_none() || task_done(listing)) self.attr("_start_listing_worker")();
}

void fail_queued_shared_pool_tasks(py::object self, py::object error) {
    if (!PyExceptionInstance_Check(error.ptr())) rt::type_error("error", "an exception", error);
    // Built once and shared, so every job failed by this call carries the same payload.
    py::object payload = error_to_dict(error);
    py::object store = self.attr("store");
    py::dict pairs = self.attr("_runtime_auth");
    for (auto job_id : store.attr("list_queued_shared_pool_job_ids")()) {
        // Asked while the job is still queued and its runtime auth entry is present, because the
        // steps below change both.
        bool has_mcp = rt::truthy(self.attr("_has_mcp_run")(job_id, py::arg("fail_closed") = false));
        // A false result means this call did not fail the job, so its MCP run and runtime auth
        // entry are left alone.
        if (!rt::truthy(store.attr("fail_queued_task")(py::arg("job_id") = job_id,
                                                       py::arg("error_payload") = payload)))
            continue;
        if (has_mcp) store.attr("finish_mcp_run_failed")(job_id, payload);
        pairs.attr("pop")(job_id, py::none());
    }
}

// ---- supervisor
rt::Async<void> run_pool_supervisor(py::object self) {
    // Each pass tidies and restarts workers, then refreshes accounts and reaps sessions when those
    // are due. An ordinary error ends the current pass but not the loop, so the steps after the
    // failing one wait for the next pass.
    while (!rt::truthy(self.attr("_stop_requested"))) {
        py::object failure;
        try {
            self.attr("_prune_runtime_auth")();
            // Ended slots are cleared before new ones start, so their errors are logged and their
            // map entries dropped first.
            self.attr("_remove_finished_generic_workers")();
            self.attr("_start_generic_workers")();
            py::object listing = self.attr("_listing_worker_task");
            if (listing.is_none() || task_done(listing)) self.attr("_start_listing_worker")();
            self.attr("_remove_finished_user_binding_tasks")();
            self.attr("_start_user_binding_tasks")();
            double now = mono();
            py::object settings = self.attr("settings");
            // Accounts in temporary cooldown can shorten the refresh period but not lengthen it.
            // With a cache TTL of 600 and a browser cooldown of 60, the period is 60 while such an
            // account exists and 600 otherwise; a cooldown of 900 would leave it at 600.
            double period = floored(settings.attr("account_cache_ttl_seconds"));
            if (rt::truthy(self.attr("_account_pool").attr("has_temporary_unavailable_accounts")))
                period = std::min(floored(settings.attr("browser_cooldown_seconds")), period);
            if (now - static_cast<double>(py::float_(self.attr("_last_account_refresh_at"))) >= period) {
                if (rt::truthy(self.attr("_public_account_pool_needed")())) {
                    py::object refresh = self.attr("_refresh_account_pool")();
                    co_await std::move(refresh);
                } else {
                    self.attr("_last_account_refresh_at") = now;
                }
            }
            // This uses the time read before the refresh, so time spent awaiting the refresh is
            // not counted until the next pass.
            if (now - static_cast<double>(py::float_(self.attr("_last_session_reap_at"))) >=
                static_cast<double>(py::float_(self.attr("session_reap_interval_seconds")))) {
                py::object reap = self.attr("_reap_browser_sessions")();
                co_await std::move(reap);
            }
            // Reached when the whole pass succeeded. Removing the marker lets the next failure be
            // logged again.
            set_discard(self.attr("_consumer_errors"), py::str("supervisor"));
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            // C++ does not allow co_await inside a catch handler, so the error is carried out and
            // the sleep happens below.
            failure = rt::exception_value(e);
        }
        // The traceback is tied to newly adding the marker, so a run of failing passes is reported
        // once and not at every poll.
        if (failure && set_add(self.attr("_consumer_errors"), py::str("supervisor")))
            log_with_traceback(40, "米拉邦消费监督循环异常，短暂等待后继续维护", py::tuple(), failure);
        // The sleep follows failed passes too, which prevents a tight loop. A stop request is
        // noticed after this wait.
        co_await rt::sleep(py::float_(self.attr("poll_interval_seconds")));
    }
}

// ---- generic worker slots
void start_generic_workers(py::object self) {
    // Gives each working account that has no running worker a slot of its own. If A is served by a
    // running slot and B is not, with the next number at 4, B gets mirabond-slot-4 and the counter
    // moves to 5. Slots whose task has ended do not count as serving their account.
    py::dict tasks = self.attr("_generic_worker_tasks");
    py::dict accounts = self.attr("_generic_worker_accounts");
    py::set live;
    for (auto item : accounts) {
        py::object task = rt::get(tasks, item.first);
        if (!task.is_none() && !task_done(task)) live.add(account_key(item.second));
    }
    for (auto account : self.attr("_account_pool").attr("working_accounts")) {
        if (rt::contains(live, account_key(account))) continue;
        long number = py::int_(self.attr("_next_worker_slot_number"));
        // Advanced before the slot is created, so a number is not reused even if a later step
        // throws.
        self.attr("_next_worker_slot_number") = number + 1;
        py::str worker_key = py::str("mirabond-slot-" + std::to_string(number));
        // The account is recorded before the task exists, so the entry is in place by the time the
        // worker runs.
        accounts[worker_key] = account;
        py::object coro = self.attr("_run_generic_worker")(worker_key, account);
        tasks[worker_key] = self.attr("_create_background_task")(coro);
    }
}

// Compares keys and not object identity, so a worker holding an older account object still matches
// after a refresh has supplied new objects.
bool is_working_account(py::object self, py::object account) {
    py::str key = account_key(account);
    for (auto working : self.attr("_account_pool").attr("working_accounts"))
        if (rt::py_equal(account_key(working), key)) return true;
    return false;
}

void remove_finished_generic_workers(py::object self) {
    py::dict tasks = self.attr("_generic_worker_tasks");
    // Keys are gathered first because removing entries from a Python dict while iterating over it
    // is an error.
    py::list ended;
    for (auto item : tasks)
        if (task_done(item.second)) ended.append(item.first);
    for (auto worker_key : ended) {
        py::object task = tasks.attr("pop")(worker_key);
        // On a cancelled asyncio task, exception() raises instead of returning, so cancellation is
        // checked first. Reading the exception also stops asyncio from reporting it as never
        // retrieved.
        if (!rt::truthy(task.attr("cancelled")())) {
            py::object error = task.attr("exception")();
            if (!error.is_none()) {
                py::object record = error_to_dict(error);
                py::object code = rt::get(record, "code");
                py::object message = rt::get(record, "message");
                // An error with no code is logged under its class name, and a missing message
                // becomes an empty string.
                py::str code_text = rt::truthy(code) ? rt::text_of(code) : class_name(error);
                py::str message_text = rt::truthy(message) ? rt::text_of(message) : py::str("");
                log().error("米拉邦账号工作槽异常退出：worker_key=%s error_type=%s error_code=%s error_message=%s",
                            worker_key, class_name(error), rt::escape_field(code_text),
                            log_field(message_text, 500));
            }
        }
        // The task, its account and its error marker are dropped together, so nothing of an ended
        // slot is left in the shared maps. The default keeps pop from raising if the account entry
        // is already gone.
        py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_accounts")).attr("pop")(worker_key, py::none());
        set_discard(self.attr("_consumer_errors"), worker_key);
    }
}

// One slot's loop: confirm the account still works, claim a job, run it, then continue with the
// account the run returned. The slot ends when a stop is requested, its account leaves the pool,
// the run returns None, or an exception escapes the run.
rt::Async<void> run_generic_worker(py::object self, py::object worker_key, py::object initial_account) {
    rt::require_str(worker_key, "worker_key");
    py::object account = initial_account;
    while (!rt::truthy(self.attr("_stop_requested"))) {
        // Checked before each claim, so an account taken out of the working list gets no further
        // job. Its session is closed before the slot ends, and the supervisor then clears the
        // finished task.
        if (!rt::truthy(self.attr("_is_working_account")(account))) {
            py::object closing =
                self.attr("_close_account_session")(account, py::arg("reason") = "account_removed_or_rebalanced");
            co_await std::move(closing);
            co_return;
        }
        py::object claimed;
        py::object failure;
        try {
            claimed = self.attr("store").attr("claim_next_generic_for_account")(
                py::arg("queue_scope") = QUEUE_SCOPE, py::arg("account_key") = account_key(account),
                py::arg("assigned_account") = account.attr("name"), py::arg("worker_key") = worker_key,
                py::arg("execution_owner") = self.attr("_session_owner_id"),
                py::arg("lease_seconds") = self.attr("task_lease_seconds"));
            // Reaching this line means the store answered, even if it had no job, so the slot's
            // error streak is over.
            set_discard(self.attr("_consumer_errors"), worker_key);
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            failure = rt::exception_value(e);
        }
        if (failure) {
            // As in the supervisor, a streak of claim errors is logged at its start, while each
            // failed attempt still waits one poll interval.
            if (set_add(self.attr("_consumer_errors"), worker_key))
                log_with_traceback(40, "米拉邦账号工作槽领取异常，短暂等待后继续消费：worker_key=%s",
                                   py::make_tuple(worker_key), failure);
            co_await rt::sleep(py::float_(self.attr("poll_interval_seconds")));
            continue;
        }
        if (claimed.is_none()) {
            co_await rt::sleep(py::float_(self.attr("poll_interval_seconds")));
            continue;
        }
        py::object attempt_id = self.attr("_track_attempt")(claimed);
        py::object job_id = rt::text_of(claimed[py::str("job_id")]);
        py::object next;
        // Stands in for a finally block. Catching everything, cancellation included, ensures the
        // attempt is untracked before the exception goes on to end this worker.
        std::exception_ptr escaped;
        try {
            py::object run = self.attr("_run_generic_job")(py::arg("claimed") = claimed, py::arg("account") = account,
                                                           py::arg("worker_key") = worker_key,
                                                           py::arg("attempt_id") = attempt_id);
            next = co_await std::move(run);
            // The reap sits inside the guarded part, so the attempt stays tracked until it is
            // done. It is skipped when the run throws.
            py::object reap =
                self.attr("_safe_reap_browser_sessions")(py::arg("source") = "generic", py::arg("job_id") = job_id);
            co_await std::move(reap);
        } catch (...) {
            escaped = std::current_exception();
        }
        self.attr("_untrack_attempt")(job_id, py::arg("attempt_id") = attempt_id);
        if (escaped) std::rethrow_exception(escaped);
        // None ends the slot; an account, the same one or a replacement, keeps it going.
        if (next.is_none()) co_return;
        account = next;
        // The retry time is removed as it is read, so one cooldown delays one slot once. A stored
        // 1300 at clock time 1000 gives a wait of 300 seconds; a missing entry gives 0.0, so the
        // delay is not positive and there is no wait.
        py::object retry = py::reinterpret_borrow<py::dict>(self.attr("_account_retry_after"))
                               .attr("pop")(account_key(account), 0.0);
        double delay = static_cast<double>(py::float_(retry)) - mono();
        if (delay > 0) co_await rt::sleep(delay);
        // Keeps the map in step with the account this slot now serves. Otherwise
        // start_generic_workers would see the new account as unserved and open a second slot for
        // it.
        py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_accounts"))[worker_key] = account;
    }
}

// ---- replacement selection
rt::Async<py::object> select_replacement_account(py::object self, py::object attempted_accounts,
                                                 py::object excluded_accounts) {
    if (!PySet_Check(attempted_accounts.ptr()))
        rt::type_error("attempted_accounts", "a set", attempted_accounts);
    if (!PySet_Check(excluded_accounts.ptr())) rt::type_error("excluded_accounts", "a set", excluded_accounts);
    // Held from the fetch through take_standby, so two workers seeking a replacement at the same
    // moment choose one after the other and not from the same view of the pool.
    rt::LockGuard held = co_await rt::acquire(self.attr("_pool_lock"));
    bool source_unavailable = false, no_eligible = false;
    py::object fetched;
    try {
        py::object provider = self.attr("_ensure_account_provider")(py::arg("refresh_auth") = true);
        fetched = provider.attr("list_accounts")(py::arg("refresh") = true);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        py::object error = rt::exception_value(e);
        // Anything other than the no-eligible error counts as source_unavailable, including
        // ordinary errors that is_source_error would not match.
        if (is_domain_error(error, "MirabondNoEligibleAccountError"))
            no_eligible = true;
        else
            source_unavailable = true;
        record_fetch_failure(self, error, "try_cached_standby");
        fetched = py::list();
    }
    py::object pool = self.attr("_account_pool");
    // An empty result does not refresh the pool, so cached standbys remain available. An empty
    // list without an error sets no_eligible; after a source failure that flag stays false,
    // because the emptiness says nothing about the accounts.
    if (rt::truthy(fetched))
        pool.attr("refresh")(fetched);
    else if (!source_unavailable)
        no_eligible = true;
    // Works on a copy so the caller's set is unchanged. With A attempted and B excluded, the
    // standby search avoids both, while all_attempted below is judged on A alone.
    py::set avoid = rt::set_copy(attempted_accounts);
    for (auto account : excluded_accounts) avoid.add(account);
    py::object account = pool.attr("take_standby")(py::arg("attempted_accounts") = avoid);
    bool all_attempted = rt::truthy(pool.attr("all_accounts_attempted")(attempted_accounts));
    // The flags describe the fetch and not the choice, so a cached standby can be returned
    // together with source_unavailable set.
    co_return handles().ReplacementSelection(account, source_unavailable, no_eligible, all_attempted);
}

// ---- removal, quarantine, terminal failure
void require_error(py::handle exc, const char* name) {
    if (!PyExceptionInstance_Check(exc.ptr())) rt::type_error(name, "an exception", exc);
}

// A confirmed credential rejection is quarantined persistently, while other errors remove the
// account for a cooldown. It takes the pool lock itself, so callers must not already hold it.
rt::Async<void> mark_account_unavailable(py::object self, py::object account, py::object error) {
    require_error(error, "error");
    rt::LockGuard held = co_await rt::acquire(self.attr("_pool_lock"));
    bool persist =
        rt::truthy(handles().module.attr("_is_confirmed_credential_rejection")(error));
    double seconds = cooldown(self);
    py::object pool = self.attr("_account_pool");
    // The two modes exclude each other: a persistent quarantine passes None as the cooldown, and a
    // temporary one passes the seconds.
    pool.attr("mark_unavailable")(account, py::arg("persist_quarantine") = persist,
                                  py::arg("temporary_cooldown_seconds") =
                                      persist ? py::object(py::none()) : py::object(py::float_(seconds)));
    // Restarts the refresh period so the source is not read again at once. If marked at 1000 with
    // a cooldown of 60 and a TTL of 600, the supervisor's next refresh is due from 1060, provided
    // the pool reports the account as temporarily unavailable.
    if (!persist) self.attr("_last_account_refresh_at") = mono();
    log().warning("米拉邦账号已移出当前工作池：account_key=%s persist_quarantine=%s error_code=%s working=%d standby=%d",
                  short_key(account_key(account)), py::bool_(persist), rt::escape_field(error_code(error)),
                  py::int_(py::len(pool.attr("working_accounts"))), py::int_(py::len(pool.attr("standby_accounts"))));
}

// Returns None after a confirmed rejection, and otherwise the same account with a retry time set.
// The session is closed in both cases.
rt::Async<py::object> finish_terminal_account_auth_failure(py::object self, py::object account, py::object error) {
    require_error(error, "error");
    bool confirmed = rt::truthy(handles().module.attr("_is_confirmed_credential_rejection")(error));
    if (confirmed) {
        // Marking comes before closing, so the account is already out of the working pool while
        // its session shuts down.
        py::object mark = self.attr("_mark_account_unavailable")(account, py::arg("error") = error);
        co_await std::move(mark);
    }
    py::object reason = host(kConstants, "ACCOUNT_FAILURE_REASON_AUTHENTICATION");
    py::object closing = self.attr("_close_account_session")(account, py::arg("reason") = reason);
    co_await std::move(closing);
    if (confirmed) co_return py::none();
    double seconds = cooldown(self);
    py::str key = account_key(account);
    log().warning("米拉邦账号登录失败尚未被远端明确拒绝，保留最后工作槽并冷却：account_key=%s cooldown_seconds=%.2f",
                  short_key(key), py::float_(seconds));
    // Stores a deadline on the monotonic clock and does not wait here; run_generic_worker sleeps
    // until it if it continues with this account. At 1000 with a cooldown of 300 the stored value
    // is 1300.
    py::reinterpret_borrow<py::dict>(self.attr("_account_retry_after"))[key] = mono() + seconds;
    co_return account;
}

// The entry point for calls through the Python class. It checks that reason is a string, which the
// C++ function below does not do itself.
rt::Async<void> close_session_method(py::object self, py::object account, py::object reason) {
    rt::require_str(reason, "reason");
    co_await close_account_session(self, account, reason);
}

}  // namespace

// Closing is best effort: an ordinary failure is logged by class name and not rethrown, so the
// caller's next steps still run. Exceptions that ordinary() rejects are passed on.
rt::Async<void> close_account_session(py::object self, py::object account, py::object reason) {
    py::object failure;
    try {
        // Looked up inside the try so that a failing import of the browser module is handled here
        // too.
        py::object close = host(kBrowser, "close_browser_route_worker");
        py::object closing = close(py::arg("settings") = self.attr("settings"), py::arg("account") = account,
                                   py::arg("reason") = reason,
                                   py::arg("state_listener") = self.attr("_record_browser_session_state_change"),
                                   py::arg("owner_id") = self.attr("_session_owner_id"));
        co_await std::move(closing);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        // An ImportError is dropped without a log line, while other ordinary errors are kept for
        // the warning.
        if (!e.matches(PyExc_ImportError)) failure = rt::exception_value(e);
    }
    if (failure) log().warning("关闭米拉邦故障账号会话失败：error=%s", class_name(failure));
}

// The functions above mostly call each other through attributes of self, so the names bound here
// must match those strings. Going through the attribute also means a Python override of a method
// is the one that gets called.
void export_pool(py::object cls) {
    rt::def_method(cls, "_ensure_account_provider", &ensure_account_provider, py::kw_only(),
                   py::arg("refresh_auth") = false);
    rt::def_method(cls, "_public_account_pool_needed", &public_account_pool_needed);
    rt::def_async_method(cls, "_initialize_account_pool", &initialize_account_pool);
    rt::def_async_method(cls, "_refresh_account_pool", &refresh_account_pool);
    rt::def_method(cls, "_fail_queued_shared_pool_tasks", &fail_queued_shared_pool_tasks, py::arg("error"));
    rt::def_async_method(cls, "_run_pool_supervisor", &run_pool_supervisor);
    rt::def_method(cls, "_start_generic_workers", &start_generic_workers);
    rt::def_method(cls, "_is_working_account", &is_working_account, py::arg("account"));
    rt::def_method(cls, "_remove_finished_generic_workers", &remove_finished_generic_workers);
    rt::def_async_method(cls, "_run_generic_worker", &run_generic_worker, py::arg("worker_key"),
                         py::arg("initial_account"));
    rt::def_async_method(cls, "_select_replacement_account", &select_replacement_account, py::kw_only(),
                         py::arg("attempted_accounts"), py::arg("excluded_accounts"));
    rt::def_async_method(cls, "_mark_account_unavailable", &mark_account_unavailable, py::arg("account"),
                         py::kw_only(), py::arg("error"));
    rt::def_async_method(cls, "_finish_terminal_account_auth_failure", &finish_terminal_account_auth_failure,
                         py::arg("account"), py::kw_only(), py::arg("error"));
    rt::def_async_method(cls, "_close_account_session", &close_session_method, py::arg("account"), py::kw_only(),
                         py::arg("reason"));
}

}  // namespace harbex::daventh
