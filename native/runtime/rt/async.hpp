// C++20 coroutines on the asyncio event loop.
//
// A coroutine function of a module is written as a C++ coroutine returning
// rt::Async<T> and bound with rt::def_async. Calling it from Python gives a
// native coroutine object: it has __await__, send, throw and close, so
// asyncio.iscoroutine is true for it and create_task, gather, wait_for and
// asyncio.run take it like a coroutine of an `async def`.
//
//     rt::Async<py::object> fetch(py::object self, py::object key) {
//         py::object row = co_await self.attr("load")(key);   // any awaitable
//         co_return row;
//     }
//     rt::def_async(cls, "fetch", &fetch, py::arg("key"));
//
// Rules of the road (the bridge relies on them):
// - The body runs on the event loop's thread with the GIL held, exactly like
//   the body of an `async def`. Blocking work goes to rt::to_thread.
// - Parameters are taken BY VALUE (py::object, std::string, ...): the frame
//   outlives the call that created it, so a reference parameter dangles.
//   Methods take `py::object self` and cast inside.
// - co_await accepts any Python awaitable (coroutine, Future, Task, an object
//   with __await__), another rt::Async<U> (run inline, no Python round trip)
//   and the awaiters of this header. A Python exception raised by the
//   awaited object arrives as py::error_already_set at the co_await and can
//   be caught; what escapes the body leaves as the Python exception it is
//   (C++ exceptions through pybind11's translators: py::value_error becomes
//   ValueError, and so on).
// - Cancellation: asyncio cancels by throwing CancelledError into the
//   awaited object; it arrives at the co_await as error_already_set, the
//   frame unwinds (destructors run) and the Task sees CancelledError. close()
//   throws GeneratorExit in the same way. Both derive from BaseException:
//   catch only the errors you mean (e.matches(cls)) and let these through.
// - GCC 12 destroys twice a lambda or a braced aggregate (Foo{x}) that is
//   built inside a co_await expression when it holds anything with a
//   destructor (a std::string, a py::object, a shared_ptr). Name it first:
//       auto work = [text] { return parse(text); };
//       auto value = co_await rt::to_thread(std::move(work));
//   Calls returning such values (make_foo(x)) and constructor calls
//   (std::string(x)) are not affected.
// - Python's cycle collector cannot see into a C++ frame. What the bridge
//   holds while a frame waits (the awaited iterator) it shows to the
//   collector, and the object of a co_await on a temporary is not kept;
//   but a py::object in a named variable or parameter of a waiting frame
//   counts as an outside reference, so a reference cycle through it (the
//   awaited object reaching back to the Task of this coroutine) is never
//   collected if the Task is abandoned unfinished. co_await std::move(x)
//   when x is not needed afterwards.
// - co_await is not allowed inside a catch handler (C++20). For cleanup that
//   must await, remember the failure and await after the handler:
//       std::exception_ptr failed;
//       try { co_await step(); } catch (...) { failed = std::current_exception(); }
//       if (failed) { co_await undo(); std::rethrow_exception(failed); }
#pragma once

#include "rt/calls.hpp"
#include "rt/py.hpp"
#include "rt/pyclass.hpp"

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace harbex::rt {

template <class T = py::object>
class Async;

namespace async_detail {

// One per native coroutine object: the link between the Python protocol
// (send/throw/close) and the innermost C++ frame that waits on a Python
// awaitable.
struct Driver {
    std::coroutine_handle<> resume_point;  // the frame suspended at a Python await
    py::object delegate;                   // the awaited iterator while suspended
    py::object yielded;                    // what the delegate yielded, for our caller
    py::object inbound;                    // the awaited result, for the awaiter
    std::exception_ptr inbound_error;      // or the awaited failure
};

// co_await of a Python awaitable.
struct PyAwaiter {
    py::object awaitable;
    Driver* driver;
    bool await_ready() const noexcept { return false; }
    // Starts the awaitable; resumes at once (false) when it finishes without
    // yielding, else parks it as the driver's delegate.
    bool await_suspend(std::coroutine_handle<> frame);
    py::object await_resume();
};

struct PromiseBase;

template <class A>
concept Awaiter = requires(A a) {
    { a.await_ready() } -> std::convertible_to<bool>;
    a.await_resume();
};

template <class O>
concept PyObjectLike = std::is_base_of_v<py::handle, std::remove_cvref_t<O>>;

template <class T>
struct AsyncAwaiter;

struct PromiseBase {
    Driver* driver = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting C++ frame, if any
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    template <PyObjectLike O>
    PyAwaiter await_transform(O&& awaitable) {
        // A temporary hands its reference over: the frame keeps none while
        // it waits (see the cycle collector note above).
        if constexpr (!std::is_lvalue_reference_v<O> && !std::is_const_v<std::remove_reference_t<O>> &&
                      std::is_base_of_v<py::object, std::remove_cvref_t<O>>)
            return PyAwaiter{py::object(std::move(awaitable)), driver};
        else
            return PyAwaiter{py::reinterpret_borrow<py::object>(awaitable), driver};
    }
    template <class U>
    AsyncAwaiter<U> await_transform(Async<U>&& child) {
        return AsyncAwaiter<U>{std::move(child)};
    }
    template <class U>
    AsyncAwaiter<U> await_transform(Async<U>& child) {
        return AsyncAwaiter<U>{std::move(child)};
    }
    template <Awaiter A>
        requires(!PyObjectLike<A>)
    A&& await_transform(A&& awaiter) {
        return std::forward<A>(awaiter);
    }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Async<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (error) std::rethrow_exception(std::exchange(error, nullptr));
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Async<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error) std::rethrow_exception(std::exchange(error, nullptr));
    }
};

// Sets the Python error indicator from a C++ exception: error_already_set
// restored, anything else through pybind11's exception translators.
void set_python_error(std::exception_ptr error);

}  // namespace async_detail

// A C++ coroutine that runs on the event loop. Move-only; owns its frame.
// Await it from another Async (co_await), or hand it to Python with
// make_coroutine / def_async.
template <class T>
class [[nodiscard]] Async {
public:
    using promise_type = async_detail::Promise<T>;
    using handle_type = std::coroutine_handle<promise_type>;

    Async() = default;
    explicit Async(handle_type h) noexcept : h_(h) {}
    Async(Async&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Async& operator=(Async&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Async(const Async&) = delete;
    Async& operator=(const Async&) = delete;
    ~Async() { reset(); }

    handle_type handle() const noexcept { return h_; }
    handle_type release() noexcept { return std::exchange(h_, {}); }

private:
    void reset() noexcept {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle_type h_;
};

namespace async_detail {

template <class T>
Async<T> Promise<T>::get_return_object() noexcept {
    return Async<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Async<void> Promise<void>::get_return_object() noexcept {
    return Async<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

// co_await of another Async: the child runs on the same driver and hands
// control straight back to its parent when it ends (symmetric transfer).
template <class T>
struct AsyncAwaiter {
    Async<T> child;
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        auto& p = child.handle().promise();
        p.driver = parent.promise().driver;
        p.continuation = parent;
        return child.handle();
    }
    T await_resume() { return child.handle().promise().take(); }
};

// The type-erased top frame that a native coroutine object owns.
struct Top {
    virtual ~Top() = default;
    virtual std::coroutine_handle<> handle() = 0;
    virtual PromiseBase& promise() = 0;
    // The finished frame's result as a Python object; throws its failure.
    virtual py::object take_result() = 0;
};

template <class T>
struct TopOf final : Top {
    Async<T> task;
    explicit TopOf(Async<T>&& t) : task(std::move(t)) {}
    std::coroutine_handle<> handle() override { return task.handle(); }
    PromiseBase& promise() override { return task.handle().promise(); }
    py::object take_result() override {
        if constexpr (std::is_void_v<T>) {
            task.handle().promise().take();
            return py::none();
        } else if constexpr (std::is_base_of_v<py::handle, T>) {
            return py::reinterpret_borrow<py::object>(task.handle().promise().take());
        } else {
            return py::cast(task.handle().promise().take());
        }
    }
};

py::object wrap_top(std::unique_ptr<Top> top, PyObject* qualname);
// What `await o` iterates (a new reference), or null with the error set.
PyObject* awaitable_iter(PyObject* o);
// The pieces of the awaited-iterator protocol that every native awaitable
// shares: StopIteration(value) raised as a returning coroutine raises it;
// close() of an awaited iterator as `yield from` does it (false with the
// error set when close() raised); a send result as send() and as
// tp_iternext give it (out is consumed).
void set_stop_iteration(PyObject* value);
bool close_iter(PyObject* it);
PyObject* result_of(PySendResult r, PyObject* out);
PyObject* iternext_result(PySendResult r, PyObject* out);
PyObject* intern_qualname(py::handle scope, const char* name);

}  // namespace async_detail

// The native coroutine object for a C++ coroutine. `qualname` names it in
// reprs and in the "was never awaited" warning.
template <class T>
py::object make_coroutine(Async<T> task, const std::string& qualname) {
    PyObject* q = PyUnicode_FromStringAndSize(qualname.data(), static_cast<Py_ssize_t>(qualname.size()));
    if (!q) throw py::error_already_set();
    py::object keep = py::reinterpret_steal<py::object>(q);
    return async_detail::wrap_top(std::make_unique<async_detail::TopOf<T>>(std::move(task)), keep.ptr());
}

// Binds a coroutine function: scope.def(name, ...) whose call returns the
// native coroutine of fn(args...). `scope` is a py::module_ or a py::class_;
// extras (py::arg, py::kw_only, docstrings) pass to pybind11 unchanged.
// Arguments are converted by pybind11 before the coroutine exists, so a
// conversion error raises at the call, as for an `async def` with a bad
// argument count. rt::call_interface puts a real `async def` face over it
// (rt/calls.hpp), so inspect and asyncio take it for a coroutine function.
template <class Scope, class T, class... Args, class... Extra>
Scope& def_async(Scope& scope, const char* name, Async<T> (*fn)(Args...), const Extra&... extra) {
    static_assert((!std::is_reference_v<Args> && ...),
                  "coroutine parameters must be taken by value: the frame outlives the call");
    PyObject* qualname = async_detail::intern_qualname(scope, name);
    scope.def(
        name,
        [fn, qualname](Args... args) -> py::object {
            return async_detail::wrap_top(std::make_unique<async_detail::TopOf<T>>(fn(std::move(args)...)),
                                          qualname);
        },
        extra...);
    calls_detail::note_async(scope.attr(name));
    return scope;
}

// The same for a method of a class made with type() (rt/pyclass.hpp): fn
// takes the instance first, as `py::object self`; extras name the other
// parameters.
template <class T, class... Args, class... Extra>
void def_async_method(py::handle cls, const char* name, Async<T> (*fn)(Args...), const Extra&... extra) {
    static_assert((!std::is_reference_v<Args> && ...),
                  "coroutine parameters must be taken by value: the frame outlives the call");
    PyObject* qualname = async_detail::intern_qualname(cls, name);
    def_method(
        cls, name,
        [fn, qualname](Args... args) -> py::object {
            return async_detail::wrap_top(std::make_unique<async_detail::TopOf<T>>(fn(std::move(args)...)),
                                          qualname);
        },
        extra...);
    calls_detail::note_async(py::getattr(cls, name));
}

// ---------------------------------------------------------------- helpers
// Every helper that waits is itself awaited with co_await inside an Async.

// Runs fn() on a worker thread of the loop's default executor, without the
// GIL, and gives its result (or rethrows what it threw). fn must not touch
// Python objects and must own what it uses (capture by value): when the
// awaiting task is cancelled the CancelledError arrives at once while the
// thread runs on to its end, and its result is dropped.
template <class F>
auto to_thread(F fn) -> Async<std::invoke_result_t<F&>>;

// asyncio.sleep(seconds)
py::object sleep(double seconds);
// asyncio.wait_for(awaitable, timeout): on expiry the awaited work is
// cancelled and asyncio's TimeoutError raised (is_timeout tells it).
py::object wait_for(py::handle awaitable, double timeout);
template <class T>
Async<T> wait_for(Async<T> task, double timeout, const std::string& qualname = "wait_for");
// isinstance(e, asyncio.TimeoutError)
bool is_timeout(const py::error_already_set& e);
// isinstance(e, asyncio.CancelledError)
bool is_cancelled(const py::error_already_set& e);

// asyncio.Lock(); `co_await acquire(lock)` gives a guard that releases the
// lock when it goes out of scope (also on cancellation and errors).
py::object new_lock();
class LockGuard {
public:
    LockGuard() = default;
    explicit LockGuard(py::object lock) : lock_(std::move(lock)) {}
    LockGuard(LockGuard&& o) noexcept = default;
    LockGuard& operator=(LockGuard&& o) noexcept {
        if (this != &o) {
            release();
            lock_ = std::move(o.lock_);
        }
        return *this;
    }
    ~LockGuard() { release(); }
    void release() noexcept;

private:
    py::object lock_;
};
Async<LockGuard> acquire(py::object lock);

// Starts awaitable (a coroutine) as a Task of the running loop in a fresh,
// empty contextvars.Context: the task sees no context variable of its
// creator. Keep the returned task: asyncio holds tasks only weakly.
py::object spawn(py::handle coroutine, const char* name = nullptr);

// A contextvars.ContextVar owned by C++; object() is what a module exports.
class ContextVar {
public:
    // No default when dflt is null: get() then raises LookupError unset.
    explicit ContextVar(const char* name, py::handle dflt = py::handle());
    py::object get() const;
    // Returns the Token that reset() takes.
    py::object set(py::handle value) const;
    void reset(py::handle token) const;
    const py::object& object() const { return var_; }

    // Sets the variable for a C++ scope and resets it on the way out.
    class Binding {
    public:
        Binding(const ContextVar& var, py::handle value) : var_(&var), token_(var.set(value)) {}
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        ~Binding();

    private:
        const ContextVar* var_;
        py::object token_;
    };

private:
    py::object var_;
};

// A real coroutine function (`async def`, so inspect.iscoroutinefunction is
// true) with the given __signature__ (an inspect.Signature, or none),
// __name__, __qualname__, __module__ and __doc__, for frameworks that
// inspect their handlers. A call is bound to the signature (a call that
// does not fit raises its TypeError; defaults are filled in) and then
// awaits native(*bound.args, **bound.kwargs). As a class attribute it binds
// like any function, so native receives self first. parameter() and
// signature() build the inspect objects.
py::object coroutine_function(py::handle native, py::handle signature, const std::string& name,
                              const std::string& qualname, py::handle module = py::none(),
                              py::handle doc = py::none());
enum class ParamKind { positional_only, positional_or_keyword, var_positional, keyword_only, var_keyword };
// inspect.Parameter(name, kind, default=..., annotation=...); null handles
// mean Parameter.empty.
py::object parameter(const char* name, ParamKind kind = ParamKind::positional_or_keyword,
                     py::handle dflt = py::handle(), py::handle annotation = py::handle());
py::object signature(const std::vector<py::object>& parameters, py::handle return_annotation = py::handle());

// ------------------------------------------------------- implementation

namespace async_detail {

// The loop's run_in_executor(None, job) for a job that runs without the
// GIL; the future completes when it returns.
py::object run_in_executor(std::function<void()> job);

template <class R>
struct ThreadJob {
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
    std::exception_ptr error;
};

}  // namespace async_detail

template <class F>
auto to_thread(F fn) -> Async<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto job = std::make_shared<async_detail::ThreadJob<R>>();
    auto work = std::make_shared<F>(std::move(fn));
    std::function<void()> run = [job, work] {
        try {
            if constexpr (std::is_void_v<R>) {
                (*work)();
                job->value.emplace(true);
            } else {
                job->value.emplace((*work)());
            }
        } catch (...) {
            job->error = std::current_exception();
        }
    };
    co_await async_detail::run_in_executor(std::move(run));
    if (job->error) std::rethrow_exception(job->error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*job->value);
}

template <class T>
Async<T> wait_for(Async<T> task, double timeout, const std::string& qualname) {
    if constexpr (std::is_void_v<T>) {
        co_await wait_for(make_coroutine(std::move(task), qualname), timeout);
    } else {
        auto slot = std::make_shared<std::optional<T>>();
        auto keep = [](Async<T> inner, std::shared_ptr<std::optional<T>> out) -> Async<void> {
            out->emplace(co_await std::move(inner));
        };
        co_await wait_for(make_coroutine(keep(std::move(task), slot), qualname), timeout);
        co_return std::move(**slot);
    }
}

}  // namespace harbex::rt
