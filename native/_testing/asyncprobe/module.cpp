// Test-only module: native coroutines that exercise the runtime's asyncio
// bridge from Python. Built into build/testing, never into the host tree.
#include "rt/all.hpp"
#include "rt/async.hpp"

#include <chrono>
#include <thread>

namespace rt = harbex::rt;

namespace {

// Small native coroutines await Python objects, each other, worker threads, sleeps, timeouts and
// locks through the runtime, so that Python can watch values and errors cross the bridge. They
// take their arguments by value, which keeps them in the coroutine frame across suspensions. What
// happened comes back as the return value or as entries appended to a log list. The context
// variable made here is the shared state: reads, scoped binding, set and reset go through this one
// static.
rt::ContextVar& probe_var() {
    static auto& var = rt::make_kept<rt::ContextVar>("probe_var", py::none());
    return var;
}

// Appends to a Python list when the C++ scope ends, however it ends.
struct Cleanup {
    py::object log;
    std::string what;
    // Runs when the coroutine frame drops its locals: after a return, while an exception unwinds,
    // or when a suspended frame is destroyed. It calls into Python, so the thread that ends the
    // frame must hold the GIL.
    ~Cleanup() { log.attr("append")(what); }
};

rt::Async<py::object> echo(py::object value) { co_return value; }

rt::Async<py::object> await_value(py::object awaitable) { co_return co_await awaitable; }

rt::Async<py::object> await_all(py::object awaitables) {
    py::list out;
    // Items are awaited one after another, so results keep the input order, and the first error
    // ends the loop and drops the partial list.
    for (auto item : awaitables) out.append(co_await py::reinterpret_borrow<py::object>(item));
    co_return out;
}

// Recursion stacks depth + 1 frames on the awaitable, and each frame above the innermost adds one
// on the way out: depth 2 gives 0, 1, 2. The base case tests for exactly zero, so depth must not
// start below it.
rt::Async<long long> nested_depth(int depth, py::object awaitable) {
    if (depth == 0) {
        co_await awaitable;
        co_return 0;
    }
    long long below = co_await nested_depth(depth - 1, awaitable);
    co_return below + 1;
}

rt::Async<py::object> nested(int depth, py::object awaitable) {
    long long levels = co_await nested_depth(depth, std::move(awaitable));
    co_return py::int_(levels);
}

rt::Async<void> fail_value(std::string message) {
    throw py::value_error(message);
    // Never reached, but it makes the function a coroutine. Without it the error would leave the
    // plain call, before there was anything to await.
    co_return;
}

rt::Async<py::object> nested_failure(std::string message) {
    co_await fail_value(message);
    co_return py::none();
}

rt::Async<py::object> catch_matching(py::object awaitable, py::object cls) {
    try {
        py::object v = co_await awaitable;
        co_return py::make_tuple("ok", v);
    } catch (py::error_already_set& e) {
        if (!e.matches(cls)) throw;
        co_return py::make_tuple("caught", rt::text_of(rt::exception_value(e)));
    }
}

rt::Async<py::object> guarded(py::object awaitable, py::object log) {
    // Declared outside the try, so it is destroyed after the handler has run: a failing await logs
    // the "seen" entry first and "cleanup" second.
    Cleanup cleanup{log, "cleanup"};
    try {
        co_return co_await awaitable;
    } catch (py::error_already_set& e) {
        log.attr("append")(py::str("seen ") + py::str(rt::type_name(rt::exception_value(e))));
        throw;
    }
}

rt::Async<py::object> stubborn(py::object awaitable, py::object again) {
    try {
        co_await awaitable;
    } catch (py::error_already_set&) {
    }
    // Stands after the handler because C++ forbids co_await inside a catch block. A Python error
    // from the first await is dropped by now; one from this await does reach the caller.
    co_await again;
    co_return py::none();
}

rt::Async<py::object> blocking_sum(long long n, double hold_seconds) {
    // Captures plain numbers by value and touches no Python object, as the work is meant for
    // another thread. With n = 4 the loop gives 10; with n below 1 it gives 0.
    auto work = [n, hold_seconds] {
        std::this_thread::sleep_for(std::chrono::duration<double>(hold_seconds));
        long long s = 0;
        for (long long i = 1; i <= n; ++i) s += i;
        return s;
    };
    long long total = co_await rt::to_thread(std::move(work));
    co_return py::int_(total);
}

rt::Async<py::object> thread_failure(std::string message) {
    auto work = [message]() -> int { throw std::runtime_error(message); };
    co_await rt::to_thread(std::move(work));
    co_return py::none();
}

rt::Async<py::object> sleep_then(double seconds, py::object value) {
    co_await rt::sleep(seconds);
    co_return value;
}

rt::Async<py::object> timed(py::object awaitable, double timeout) {
    try {
        co_return co_await rt::wait_for(awaitable, timeout);
    } catch (py::error_already_set& e) {
        if (!rt::is_timeout(e)) throw;
        co_return py::str("timeout");
    }
}

rt::Async<std::string> slow_text(double seconds, py::object log) {
    Cleanup cleanup{log, "inner cleanup"};
    co_await rt::sleep(seconds);
    co_return std::string("done");
}

rt::Async<py::object> timed_native(double seconds, double timeout, py::object log) {
    try {
        std::string s = co_await rt::wait_for(slow_text(seconds, log), timeout, "slow_text");
        co_return py::str(s);
    } catch (py::error_already_set& e) {
        if (!rt::is_timeout(e)) throw;
        co_return py::str("timeout");
    }
}

rt::Async<py::object> locked_append(py::object lock, py::object log, std::string tag, double seconds) {
    // A named local, so the guard lives to the end of the coroutine and spans the sleep. A
    // discarded temporary would be gone before the first append.
    rt::LockGuard guard = co_await rt::acquire(lock);
    log.attr("append")(tag + " in");
    co_await rt::sleep(seconds);
    log.attr("append")(tag + " out");
    co_return py::none();
}

rt::Async<py::object> read_var() { co_return probe_var().get(); }

rt::Async<py::object> read_in_spawned_task() {
    // An asyncio task runs in a copy of the context taken at its creation, so read_var sees the
    // value current at this line.
    py::object task = rt::spawn(rt::make_coroutine(read_var(), "read_var"), "probe-reader");
    py::object seen = co_await task;
    co_return py::make_tuple(task.attr("get_name")(), seen);
}

rt::Async<py::object> bind_and_await(py::object value, py::object awaitable) {
    rt::ContextVar::Binding bound(probe_var(), value);
    py::object before = probe_var().get();
    co_await awaitable;
    co_return py::make_tuple(before, probe_var().get());
}

rt::Async<py::object> add(py::object a, py::object b) { co_return a + b; }

}  // namespace

PYBIND11_MODULE(asyncprobe, m) {
    m.attr("probe_var") = probe_var().object();
    rt::def_async(m, "echo", &echo, py::arg("value"), "The value back, awaited.", rt::types("value: int -> int"));
    rt::def_async(m, "await_value", &await_value, py::arg("awaitable"));
    rt::def_async(m, "await_all", &await_all, py::arg("awaitables"));
    rt::def_async(m, "nested", &nested, py::arg("depth"), py::arg("awaitable"));
    rt::def_async(m, "nested_failure", &nested_failure, py::arg("message"));
    rt::def_async(m, "catch_matching", &catch_matching, py::arg("awaitable"), py::arg("cls"));
    rt::def_async(m, "guarded", &guarded, py::arg("awaitable"), py::arg("log"));
    rt::def_async(m, "stubborn", &stubborn, py::arg("awaitable"), py::arg("again"));
    rt::def_async(m, "blocking_sum", &blocking_sum, py::arg("n"), py::arg("hold_seconds") = 0.0);
    rt::def_async(m, "thread_failure", &thread_failure, py::arg("message"));
    rt::def_async(m, "sleep_then", &sleep_then, py::arg("seconds"), py::arg("value"));
    rt::def_async(m, "timed", &timed, py::arg("awaitable"), py::arg("timeout"));
    rt::def_async(m, "timed_native", &timed_native, py::arg("seconds"), py::arg("timeout"), py::arg("log"));
    rt::def_async(m, "locked_append", &locked_append, py::arg("lock"), py::arg("log"), py::arg("tag"),
                  py::arg("seconds"));
    rt::def_async(m, "read_var", &read_var);
    rt::def_async(m, "read_in_spawned_task", &read_in_spawned_task);
    rt::def_async(m, "bind_and_await", &bind_and_await, py::arg("value"), py::arg("awaitable"));
    rt::def_async(m, "_add", &add, py::arg("a"), py::arg("b"));
    m.def("new_lock", &rt::new_lock);
    m.def("cv_set", [](py::object v) { return probe_var().set(v); });
    m.def("cv_reset", [](py::object token) { probe_var().reset(token); });
    // Looks up _add on the module, so that binding has to come first. The signature supplies a
    // default that _add lacks: add(2) reads as a = 2, b = 1.
    m.attr("add") = rt::coroutine_function(
        m.attr("_add"),
        rt::signature({rt::parameter("a"), rt::parameter("b", rt::ParamKind::positional_or_keyword, py::int_(1))}),
        "add", "add", m.attr("__name__"), py::str("a + b, awaited."));
    rt::call_interface(m);
}
