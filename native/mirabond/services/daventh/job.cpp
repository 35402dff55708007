// The generic job run of a worker slot and its authentication failover:
// credentials resolved once, attempts bound to one account each, every
// write under the attempt's execution token.
#include "daventh.hpp"

namespace harbex::daventh {

namespace {

// The job's in-memory credential pair is kept until the job reaches a final
// state, so that a job requeued in this process (lease recovery, close and
// start) still finds it.
void drop_pair(py::object self, py::handle job_id) {
    // The None default makes this a no-op for a job that has no pair, so a second drop changes
    // nothing.
    py::reinterpret_borrow<py::dict>(self.attr("_runtime_auth")).attr("pop")(job_id, py::none());
}

// Fails the job through `self`, so a `_fail_generic_job` replaced on the instance is the one that
// runs. The answer tells whether the store took the write. The credential pair is dropped on a
// taken write alone: after a refused one the job has not reached its final state through this
// attempt, and the pair stays.
rt::Async<bool> fail_job(py::object self, py::object job_id, py::object account_key, py::object generation,
                         py::object error, bool has_mcp) {
    py::object failing = self.attr("_fail_generic_job")(py::arg("job_id") = job_id, py::arg("account_key") = account_key,
                                                        py::arg("generation") = generation, py::arg("error") = error,
                                                        py::arg("has_mcp_run") = has_mcp);
    py::object committed = co_await std::move(failing);
    bool ok = rt::truthy(committed);
    if (ok) drop_pair(self, job_id);
    co_return ok;
}

// The class's own `_fail_generic_job`, reached from fail_job. It checks its arguments before
// anything is written, then hands task and MCP run to one store call, so both are failed together
// or not at all by this attempt. The store's answer goes back unchanged, and fail_job reads its
// truth as "committed".
rt::Async<py::object> fail_generic_job(py::object self, py::object job_id, py::object account_key,
                                       py::object generation, py::object error, py::object has_mcp_run) {
    rt::require_str(job_id, "job_id");
    rt::require_str(account_key, "account_key");
    // A float or bool is let through here and turned into an int for the store call: 3.0 becomes
    // 3, True becomes 1. A text such as "3" is a TypeError.
    if (!(rt::is_int(generation) || rt::is_float(generation) || rt::is_bool(generation)))
        rt::type_error("generation", "int", generation);
    if (!PyExceptionInstance_Check(error.ptr())) rt::type_error("error", "an exception", error);
    py::object payload = error_to_dict(error);
    // Job id, account key and generation together are the execution token: the store compares them
    // with the claim as it stands, so a superseded attempt cannot overwrite its successor's state.
    co_return self.attr("store").attr("fail_task_and_mcp_run_if_current")(
        py::arg("job_id") = job_id, py::arg("account_key") = account_key,
        py::arg("assignment_generation") = py::int_(generation), py::arg("error_payload") = payload,
        py::arg("update_mcp_run") = rt::truthy(has_mcp_run));
}


// Puts an account that was picked but not used back through the pool. The guard lives in the
// coroutine's frame, so the lock is held until the pool call has returned.
rt::Async<void> defer_under_lock(py::object self, py::object account) {
    rt::LockGuard held = co_await rt::acquire(self.attr("_pool_lock"));
    self.attr("_account_pool").attr("defer_working_account")(account);
}

// A domain error still to be made: the class name as new_domain_error looks it up, and its
// message. Both point to string literals, so nothing here owns memory.
struct Terminal {
    const char* cls;
    const char* message;
};

// Picks the error for a job left without a replacement. The first match wins, so the order is the
// priority: with busy and source_unavailable both true the answer is MirabondAllStandbyBusyError.
// `selection` is the last one made, and its flags count when neither of the two is set.
Terminal terminal_error(bool busy, bool source_unavailable, py::handle selection) {
    if (busy) return {"MirabondAllStandbyBusyError", "米拉邦工作账号失效，当前可用备用账号均被占用"};
    if (source_unavailable) return {"MirabondAccountSourceUnavailableError", "米拉邦工作账号失效，且远程账号源刷新失败"};
    if (rt::truthy(selection.attr("no_eligible_account")))
        return {"MirabondNoEligibleAccountError", "米拉邦工作账号失效，且远程账号源没有可用账号"};
    if (rt::truthy(selection.attr("all_accounts_attempted")))
        return {"MirabondAllAccountsAuthFailedError", "米拉邦当前任务已耗尽全部可尝试账号凭据"};
    return {"MirabondAccountUnavailableError", "米拉邦工作账号失效，且没有可用备用账号"};
}

// The failover of one authentication failure. Answers (switched, value,
// replacement, reassigned): a switch goes on with the replacement under the
// re-assigned claim row; otherwise value is the slot's next account or none.
rt::Async<py::object> failover(py::object self, py::object job_id, py::object account, py::object key,
                               py::object generation, py::object failover_count, py::object worker_key,
                               py::object attempt_id, bool has_mcp, py::object request, double started_at,
                               py::object attempted, py::object error) {
    py::object stage = handles().module.attr("_login_stage")(error, failover_count);
    // The request is None when the attempt failed before it could be read. The mode then falls
    // back to the settings' default, as it does for a request with an absent or empty mode.
    py::object mode = request.is_none() ? py::object(py::none()) : py::getattr(request, "mode", py::none());
    py::str execution_mode = rt::truthy(mode) ? rt::text_of(mode) : rt::text_of(self.attr("settings").attr("default_mode"));
    // Recorded before a replacement is sought, so the login failure is on record however the
    // failover ends. The duration is cut to whole milliseconds: 1.2345 seconds gives 1234.
    self.attr("_event_recorder").attr("record_login_failure")(
        py::arg("account") = account, py::arg("job_id") = job_id, py::arg("worker_key") = worker_key,
        py::arg("assignment_generation") = generation, py::arg("execution_mode") = execution_mode,
        py::arg("login_stage") = stage, py::arg("error") = error,
        py::arg("duration_ms") = static_cast<long long>((mono() - started_at) * 1000.0),
        py::arg("failover_count") = failover_count, py::arg("next_action") = "refresh_accounts");

    // Accounts found busy during this failover. Unlike `attempted`, which lasts for the whole job
    // run, this set starts empty each time, so an account that was busy once can be offered again
    // at a later failover.
    py::set excluded;
    py::object selecting = self.attr("_select_replacement_account")(py::arg("attempted_accounts") = attempted,
                                                                    py::arg("excluded_accounts") = excluded);
    py::object selection = co_await std::move(selecting);
    py::object replacement = selection.attr("account");
    bool source_unavailable = rt::truthy(selection.attr("source_unavailable"));
    py::object reassigned = py::none();
    bool busy = false, stale = false;
    py::object failover_exc;
    py::object store = self.attr("store");
    // Offers one candidate per turn to the store until one is reassigned, the attempt proves
    // stale, the store raises or no candidate is left. With A failed, B busy and C free: B is
    // deferred and excluded, C is selected next and takes the claim.
    while (!replacement.is_none()) {
        py::object reassignment;
        try {
            reassignment = store.attr("reassign_task_for_failover")(
                py::arg("job_id") = job_id, py::arg("current_account_key") = key,
                py::arg("current_generation") = generation,
                py::arg("replacement_account_key") = account_key(replacement),
                py::arg("replacement_account") = replacement.attr("name"), py::arg("worker_key") = worker_key,
                py::arg("error_code") = error_code(error), py::arg("retry_reason") = "account_authentication_failed");
        } catch (py::error_already_set& e) {
            // A cancellation or exit passes through. An ordinary error is kept for after the loop,
            // because C++ allows no co_await inside a catch handler.
            if (!ordinary(e)) throw;
            failover_exc = rt::exception_value(e);
        }
        // `replacement` stays set on this way out, so the branch below can still give the
        // candidate back.
        if (failover_exc) break;
        py::object outcome = rt::get(reassignment, "outcome");
        if (rt::py_equal(outcome, py::str("reassigned"))) {
            reassigned = rt::get(reassignment, "status");
            break;
        }
        // Past this point the candidate was not taken, whatever the reason. It goes back here,
        // which is why the stale exit below has nothing left to defer.
        co_await defer_under_lock(self, replacement);
        if (rt::py_equal(outcome, py::str("stale_attempt"))) {
            stale = true;
            break;
        }
        // Every outcome other than "reassigned" and "stale_attempt" counts as a busy candidate.
        busy = true;
        // Must come before the next selection: otherwise the same busy account could be offered
        // again and the loop might not end.
        excluded.add(replacement);
        py::object again = self.attr("_select_replacement_account")(py::arg("attempted_accounts") = attempted,
                                                                    py::arg("excluded_accounts") = excluded);
        selection = co_await std::move(again);
        replacement = selection.attr("account");
        // Once true it stays true, so a source failure seen in an earlier round still shapes the
        // final error even if the last selection went well.
        source_unavailable = source_unavailable || rt::truthy(selection.attr("source_unavailable"));
    }

    // The answer when no switch took place: the caller ends the run and returns `value`, None
    // meaning no account for the slot.
    auto final_value = [](py::object value) { return py::make_tuple(false, value, py::none(), py::none()); };

    if (failover_exc) {
        // The claim was not moved as far as this attempt knows, so the failure is written under
        // the old key and generation. The candidate is then given back before `committed` is
        // looked at, so that a refused write does not keep it out of the pool.
        bool committed = co_await fail_job(self, job_id, key, generation, failover_exc, has_mcp);
        co_await defer_under_lock(self, replacement);
        if (!committed) co_return final_value(py::none());
        py::object finishing = self.attr("_finish_terminal_account_auth_failure")(account, py::arg("error") = error);
        py::object next = co_await std::move(finishing);
        co_return final_value(next);
    }
    // The claim belongs to another attempt by now, so neither the job nor the account is touched.
    if (stale) co_return final_value(py::none());
    if (replacement.is_none() || reassigned.is_none()) {
        // A candidate the store took without a claim row is not used: it
        // goes back to the standby list rather than staying out of it.
        if (!replacement.is_none()) co_await defer_under_lock(self, replacement);
        Terminal t = terminal_error(busy, source_unavailable, selection);
        py::object unavailable = new_domain_error(t.cls, t.message);
        bool committed = co_await fail_job(self, job_id, key, generation, unavailable, has_mcp);
        if (!committed) co_return final_value(py::none());
        // The job was failed with the summarising error, but the account is finished with the
        // original authentication error, the one that concerns it.
        py::object finishing = self.attr("_finish_terminal_account_auth_failure")(account, py::arg("error") = error);
        py::object next = co_await std::move(finishing);
        co_return final_value(next);
    }
    // The attempt id stays the same across a switch while account and generation change, so the
    // tracked attempt has to take over the new row before the job goes on. If it does not, the
    // replacement goes back and the run ends without an account.
    if (!rt::truthy(self.attr("_refresh_tracked_attempt")(reassigned, py::arg("attempt_id") = attempt_id))) {
        co_await defer_under_lock(self, replacement);
        co_return final_value(py::none());
    }
    py::object marking = self.attr("_mark_account_unavailable")(account, py::arg("error") = error);
    co_await std::move(marking);
    // The borrow is no copy: the write lands in the instance's own dict. It comes before the old
    // session is closed, so during that wait the slot already shows the replacement.
    py::reinterpret_borrow<py::dict>(self.attr("_generic_worker_accounts"))[worker_key] = replacement;
    py::object reason = host(kConstants, "ACCOUNT_FAILURE_REASON_AUTHENTICATION");
    py::object closing = self.attr("_close_account_session")(account, py::arg("reason") = reason);
    co_await std::move(closing);
    co_return py::make_tuple(true, py::none(), replacement, reassigned);
}

// Runs one claimed job to its end and returns the account the slot goes on with: the same one, the
// next one after a failover, or None. Credentials are resolved once before the loop, and each
// later attempt reuses them with another account. `status` begins as the claim row and is replaced
// by the re-assigned row at each switch.
rt::Async<py::object> run_generic_job(py::object self, py::object claimed, py::object account, py::object worker_key,
                                      py::object attempt_id) {
    rt::require_dict(claimed, "claimed");
    rt::require_str(worker_key, "worker_key");
    rt::require_str(attempt_id, "attempt_id");
    py::object job_id = rt::text_of(claimed[py::str("job_id")]);
    py::set attempted;
    py::object status = claimed;
    bool has_mcp = false;
    py::object store = self.attr("store");
    py::object session_id, jwt;

    py::object credential_failure;
    try {
        py::object context = store.attr("get_task_context")(job_id);
        py::object expected = rt::get(context, "expected_user_email");
        // Ownership is probed fail-closed: a failed probe fails the job rather
        // than letting an owned job run without its owner's credentials.
        has_mcp = rt::truthy(self.attr("_has_mcp_run")(job_id, py::arg("fail_closed") = true));
        // The context's email has priority and the MCP run's is the fallback. A job with an MCP
        // run requires credentials even if neither gives one.
        if (!rt::truthy(expected) && has_mcp)
            expected = rt::text_of(rt::get(store.attr("get_mcp_run")(job_id), "user_email"));
        py::object runtime_auth = rt::get(self.attr("_runtime_auth"), job_id);
        py::object pair = handles().module.attr("_resolve_task_auth")(
            context, py::arg("runtime_auth") = runtime_auth,
            py::arg("require_auth") = rt::truthy(expected) || has_mcp, py::arg("expected_user_email") = expected);
        std::vector<py::object> parts;
        // Anything but a tuple or list leaves `parts` empty and fails the size check, so a
        // two-character text is not taken for a pair.
        if (rt::is_tuple(pair) || rt::is_list(pair)) parts = rt::read_iterable(pair, "credentials");
        if (parts.size() != 2) throw py::type_error("米拉邦任务凭证必须是 (session_id, jwt) 二元组");
        session_id = parts[0];
        jwt = parts[1];
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        credential_failure = rt::exception_value(e);
    }
    // No attempt has begun, so the token comes from the claim row. The account did not cause this
    // failure and is returned for the slot's next job.
    if (credential_failure) {
        py::object key = rt::text_of(rt::get(claimed, "assigned_account_key"));
        py::object generation = py::int_(claimed[py::str("assignment_generation")]);
        co_await fail_job(self, job_id, key, generation, credential_failure, has_mcp);
        co_return account;
    }

    for (;;) {
        py::object key = account_key(account);
        // Added before the run, so that a failover of this attempt cannot select the account that
        // has just failed.
        attempted.add(account);
        // Read from `status` rather than `claimed`: after a switch the first row's generation no
        // longer matches, and the store would refuse this attempt's writes.
        py::object generation = py::int_(status[py::str("assignment_generation")]);
        py::object failover_count = py::int_(status[py::str("failover_count")]);
        double started_at = mono();
        py::object request = py::none();
        py::object failure;
        try {
            request = store.attr("get_request")(job_id);
            py::object Path = py::module_::import("pathlib").attr("Path");
            // A directory for each generation keeps the output of a replaced attempt apart from
            // its successor's: generation 3 writes to attempts/generation-3 under the job's root.
            py::object attempt_dir = Path(rt::text_of(status[py::str("root_dir")])) / py::str("attempts") /
                                     (py::str("generation-") + py::str(generation));
            // dataclasses.replace builds a new request, so the one the store gave is not altered.
            request = py::module_::import("dataclasses")
                          .attr("replace")(request, py::arg("attempt_output_dir") = py::str(attempt_dir));
            py::object manager = self.attr("manager_factory")(
                py::arg("settings") = self.attr("settings"),
                py::arg("account_provider") = handles().FixedProvider(account), py::arg("jwt") = jwt,
                py::arg("session_id") = session_id);
            self.attr("_configure_manager_progress")(py::arg("manager") = manager, py::arg("job_id") = job_id,
                                                     py::arg("account_key") = key,
                                                     py::arg("assignment_generation") = generation);
            // Done on the first attempt alone. A row with failover_count 1 belongs to a run that
            // was already started under an earlier account.
            if (has_mcp && rt::py_equal(failover_count, py::int_(0))) store.attr("mark_mcp_run_running")(job_id);
            py::object running = self.attr("_run_manager_with_session_reservation")(
                py::arg("manager") = manager, py::arg("request") = request, py::arg("account") = account);
            // Drops this frame's reference before the wait, so the manager lives no longer than
            // the running call and its other holders need it.
            manager = py::none();
            py::object result = co_await std::move(running);
            // Built before the finishing write: if it raises, nothing has been committed and the
            // job can still be failed below.
            py::object export_payload = self.attr("_build_mcp_export_payload")(request, result);
            py::object exported = py::getattr(result, "export", py::none());
            py::object committed = store.attr("finish_task_and_mcp_run_if_current")(
                py::arg("job_id") = job_id, py::arg("account_key") = key, py::arg("assignment_generation") = generation,
                py::arg("result_path") = result.attr("result_path"), py::arg("row_count") = result.attr("row_count"),
                py::arg("export_payload") = rt::truthy(exported) ? exported.attr("to_dict")() : py::object(py::none()),
                py::arg("mcp_export_payload") = has_mcp ? export_payload : py::object(py::none()));
            // A refused write means the attempt is no longer current, so its result is not
            // submitted and the pair stays for the job's present holder.
            if (rt::truthy(committed)) {
                drop_pair(self, job_id);
                self.attr("_submit_collection_result")(py::arg("request") = request, py::arg("result") = result);
            }
            co_return account;
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            failure = rt::exception_value(e);
        }

        // Without a request no scenario has started, so trying again with another account repeats
        // nothing.
        bool replay_safe = true;
        if (!request.is_none()) {
            py::object lookup_error;
            try {
                replay_safe = rt::truthy(host(kScenarios, "get_scenario")(request.attr("scenario")).attr("replay_safe"));
            } catch (py::error_already_set& e) {
                if (!ordinary(e)) throw;
                lookup_error = rt::exception_value(e);
            }
            if (lookup_error) {
                // A scenario that cannot be looked up counts as not repeatable. The lookup error
                // is logged, while the job is failed with the original failure.
                replay_safe = false;
                py::object scenario = py::getattr(request, "scenario", py::str(""));
                log().error("米拉邦任务场景解析失败：job_id=%s scenario=%s error_type=%s error_message=%s", job_id,
                            log_field(scenario, 120), class_name(lookup_error), log_field(lookup_error, 500));
            }
        }
        bool auth_failure = rt::truthy(handles().module.attr("_is_account_authentication_failure")(failure));
        // Both conditions are needed for a failover. An authentication failure in a scenario that
        // must not be repeated fails the job at once, like any other error, and the slot keeps its
        // account.
        if (!auth_failure || !replay_safe) {
            bool committed = co_await fail_job(self, job_id, key, generation, failure, has_mcp);
            // A timed-out run may leave its session in use, so it is closed, but not after a
            // refused write, when the attempt no longer speaks for the job.
            if (committed && is_domain_error(failure, "MirabondTaskTimeoutError")) {
                py::object closing = self.attr("_close_account_session")(account, py::arg("reason") = "task_timeout");
                co_await std::move(closing);
            }
            co_return account;
        }
        py::object outcome = co_await failover(self, job_id, account, key, generation, failover_count, worker_key,
                                               attempt_id, has_mcp, request, started_at, attempted, failure);
        if (!rt::truthy(outcome[py::int_(0)])) co_return outcome[py::int_(1)];
        // Account and row must change together: the next turn derives its key from one and its
        // generation from the other, and the store checks them as a pair.
        account = outcome[py::int_(2)];
        status = outcome[py::int_(3)];
    }
}

}  // namespace

// Both methods take keyword arguments alone, so the names here must match those in the calls made
// through `self`, such as the one in fail_job.
void export_job(py::object cls) {
    rt::def_async_method(cls, "_run_generic_job", &run_generic_job, py::kw_only(), py::arg("claimed"),
                         py::arg("account"), py::arg("worker_key"), py::arg("attempt_id"));
    rt::def_async_method(cls, "_fail_generic_job", &fail_generic_job, py::kw_only(), py::arg("job_id"),
                         py::arg("account_key"), py::arg("generation"), py::arg("error"), py::arg("has_mcp_run"));
}

}  // namespace harbex::daventh
