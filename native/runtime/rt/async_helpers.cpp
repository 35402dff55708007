// The asyncio services that native coroutines wait on: worker threads,
// sleeps and time-outs, locks, tasks in an empty context, context
// variables, and real coroutine functions for handler-inspecting frameworks.
#include "rt/async.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"

#include <pybind11/eval.h>

namespace harbex::rt {

namespace {

// A module attribute looked up once per process and kept for its life.
py::handle cached(PyObject*& slot, const char* module, const char* name) {
    // The slot is filled after both the import and the lookup succeed, so a failure throws and
    // leaves it null for the next call to retry. Releasing the reference keeps the object alive,
    // which keeps the borrowed handle valid.
    if (!slot) slot = py::object(py::module_::import(module).attr(name)).release().ptr();
    return slot;
}

// asyncio raises RuntimeError when the calling thread has no running loop, so run_in_executor and
// spawn fail unless called from inside one.
py::object running_loop() {
    static PyObject* fn = nullptr;
    return cached(fn, "asyncio", "get_running_loop")();
}

}  // namespace

namespace async_detail {

py::object run_in_executor(std::function<void()> job) {
    py::object loop = running_loop();
    py::cpp_function work([job = std::move(job)]() {
        // The worker thread enters holding the GIL and gives it up while the job runs, so the job
        // must take it back before touching Python objects. The guard reacquires it even when the
        // job throws, before pybind11 turns the exception into a Python error.
        py::gil_scoped_release nogil;
        job();
    });
    // None selects the loop's default executor. The result is an asyncio future that completes
    // with the job.
    return loop.attr("run_in_executor")(py::none(), work);
}

}  // namespace async_detail

py::object sleep(double seconds) {
    static PyObject* fn = nullptr;
    return cached(fn, "asyncio", "sleep")(seconds);
}

py::object wait_for(py::handle awaitable, double timeout) {
    static PyObject* fn = nullptr;
    // On expiry wait_for cancels the awaited work and raises the error that is_timeout recognises.
    return cached(fn, "asyncio", "wait_for")(awaitable, timeout);
}

// What `except asyncio.TimeoutError` catches on the running interpreter: the
// built-in TimeoutError from 3.11 on, asyncio's own class before (where a
// built-in TimeoutError raised by the awaited work passes through).
bool is_timeout(const py::error_already_set& e) {
    static PyObject* cls = nullptr;
    return e.matches(cached(cls, "asyncio", "TimeoutError"));
}

// CancelledError derives from BaseException, so a match against Exception would miss it.
bool is_cancelled(const py::error_already_set& e) {
    static PyObject* cls = nullptr;
    return e.matches(cached(cls, "asyncio", "CancelledError"));
}

py::object new_lock() {
    static PyObject* cls = nullptr;
    return cached(cls, "asyncio", "Lock")();
}

void LockGuard::release() noexcept {
    if (!lock_) return;
    // Emptying the guard before calling into Python makes a second or re-entrant release find
    // nothing to do.
    py::object lock = std::move(lock_);
    PyObject* r = PyObject_CallMethod(lock.ptr(), "release", nullptr);
    if (!r) {
        // The function is noexcept, so a failed release, such as one of a lock that is not held,
        // is reported as unraisable instead of thrown.
        PyErr_WriteUnraisable(lock.ptr());
    }
    Py_XDECREF(r);
}

Async<LockGuard> acquire(py::object lock) {
    // The guard is built after this await completes: if acquiring fails or is cancelled, no guard
    // exists to release a lock that was never taken. Taking the lock by value keeps it alive
    // across the suspension.
    co_await lock.attr("acquire")();
    co_return LockGuard(std::move(lock));
}

py::object spawn(py::handle coroutine, const char* name) {
    // Looked up before the empty context is entered, so a missing loop throws with no context to
    // leave.
    py::object loop = running_loop();
    // A Task copies the context current at its creation: made inside an
    // empty context, it starts with nothing set.
    py::object ctx = py::reinterpret_steal<py::object>(PyContext_New());
    if (!ctx) throw py::error_already_set();
    if (PyContext_Enter(ctx.ptr()) < 0) throw py::error_already_set();
    PyObject* task = nullptr;
    {
        py::object create = loop.attr("create_task");
        if (name) {
            py::dict kw;
            kw["name"] = py::str(name);
            task = PyObject_Call(create.ptr(), py::make_tuple(coroutine).ptr(), kw.ptr());
        } else {
            task = PyObject_CallOneArg(create.ptr(), coroutine.ptr());
        }
    }
    if (!task) {
        PyObject *t, *v, *b;
        // The pending error is set aside while the context is exited, then restored, so that the
        // caller sees why create_task failed.
        PyErr_Fetch(&t, &v, &b);
        PyContext_Exit(ctx.ptr());
        PyErr_Restore(t, v, b);
        throw py::error_already_set();
    }
    if (PyContext_Exit(ctx.ptr()) < 0) {
        // This drops the reference held here; the task is already scheduled on the loop.
        Py_DECREF(task);
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(task);
}

ContextVar::ContextVar(const char* name, py::handle dflt) {
    // A null handle means no default, while Python's None is a real default that get() returns.
    PyObject* v = PyContextVar_New(name, dflt ? dflt.ptr() : nullptr);
    if (!v) throw py::error_already_set();
    var_ = py::reinterpret_steal<py::object>(v);
}

py::object ContextVar::get() const {
    PyObject* value = nullptr;
    if (PyContextVar_Get(var_.ptr(), nullptr, &value) < 0) throw py::error_already_set();
    // Success with a null value means the variable has neither a value in this context nor a
    // default; like Python's own get(), that raises LookupError.
    if (!value) {
        PyErr_SetObject(PyExc_LookupError, var_.ptr());
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(value);
}

py::object ContextVar::set(py::handle value) const {
    // The token remembers the previous value for reset().
    PyObject* token = PyContextVar_Set(var_.ptr(), value.ptr());
    if (!token) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(token);
}

void ContextVar::reset(py::handle token) const {
    // A token works once, with the variable and in the context that made it; otherwise Python
    // raises and the error is thrown here.
    if (PyContextVar_Reset(var_.ptr(), token.ptr()) < 0) throw py::error_already_set();
}

ContextVar::Binding::~Binding() {
    // A destructor must not throw, so a failed reset, for instance in another context than the one
    // that set the value, is reported as unraisable.
    if (PyContextVar_Reset(var_->object().ptr(), token_.ptr()) < 0) PyErr_WriteUnraisable(var_->object().ptr());
}

py::object coroutine_function(py::handle native, py::handle signature, const std::string& name,
                              const std::string& qualname, py::handle module, py::handle doc) {
    // The handler is an `async def` with the parameters of the signature it
    // shows, so the interpreter binds a call to them (a call that does not
    // fit raises at once, in its own words; defaults are filled in) and the
    // native function sees what the framework was told.
    static PyObject* maker = [] {
        py::dict ns;
        ns["__builtins__"] = py::module_::import("builtins");
        // For the signature (a, /, b=1, *, c) the script builds the header "a, /, b=_default_1, *,
        // c" and the call "_native_(a, b, c=c)". Defaults are passed as objects through the
        // namespace, so they need no source form.
        rt::run_python(R"PY(
import sys

def make(native, signature):
    if signature is None:
        async def handler(*args, **kwargs):
            return await native(*args, **kwargs)
        return handler
    header, passed, names = [], [], {"_native_": native}
    star = False
    for i, p in enumerate(signature.parameters.values()):
        text = p.name
        if p.default is not p.empty:
            names[f"_default_{i}"] = p.default
            text += f"=_default_{i}"
        if p.kind == p.VAR_POSITIONAL:
            header.append("*" + p.name); passed.append("*" + p.name); star = True
        elif p.kind == p.VAR_KEYWORD:
            header.append("**" + p.name); passed.append("**" + p.name)
        elif p.kind == p.KEYWORD_ONLY:
            if not star:
                header.append("*"); star = True
            header.append(text); passed.append(f"{p.name}={p.name}")
        else:
            header.append(text); passed.append(p.name)
        if p.kind == p.POSITIONAL_ONLY and (i + 1 == len(signature.parameters) or
                list(signature.parameters.values())[i + 1].kind != p.POSITIONAL_ONLY):
            header.append("/")
    # The handler's lines are the two after the next, in this file.
    line, file = sys._getframe().f_lineno, sys._getframe().f_code.co_filename
    exec(compile("\n" * (line + 1) +
                 f"async def handler({', '.join(header)}):\n"
                 f"    return await _native_({', '.join(passed)})\n", file, "exec"), names)
    return names["handler"]
)PY",
                       ns);
        return py::object(ns["make"]).release().ptr();
    }();
    // A null signature becomes None, which selects the generic *args, **kwargs handler.
    py::object sig = signature ? py::reinterpret_borrow<py::object>(signature) : py::none();
    py::object fn = py::reinterpret_borrow<py::object>(maker)(native, sig);
    fn.attr("__name__") = py::str(name);
    fn.attr("__qualname__") = py::str(qualname);
    if (signature && !signature.is_none()) {
        // The generated header carries names and defaults but no annotations; inspect.signature
        // finds them here.
        fn.attr("__signature__") = signature;
        // What typing.get_type_hints reads.
        fn.attr("__annotations__") = signature_annotations(signature);
    }
    if (module && !module.is_none()) fn.attr("__module__") = module;
    fn.attr("__doc__") = doc ? py::reinterpret_borrow<py::object>(doc) : py::none();
    return fn;
}

py::object parameter(const char* name, ParamKind kind, py::handle dflt, py::handle annotation) {
    static PyObject* cls = nullptr;
    py::handle param = cached(cls, "inspect", "Parameter");
    const char* kind_name = "POSITIONAL_OR_KEYWORD";
    switch (kind) {
    case ParamKind::positional_only: kind_name = "POSITIONAL_ONLY"; break;
    case ParamKind::positional_or_keyword: kind_name = "POSITIONAL_OR_KEYWORD"; break;
    case ParamKind::var_positional: kind_name = "VAR_POSITIONAL"; break;
    case ParamKind::keyword_only: kind_name = "KEYWORD_ONLY"; break;
    case ParamKind::var_keyword: kind_name = "VAR_KEYWORD"; break;
    }
    // Parameter.empty marks an absent default or annotation. A null handle maps to it, whereas
    // py::none() would show as "= None".
    py::object empty = param.attr("empty");
    return param(py::str(name), param.attr(kind_name), py::arg("default") = dflt ? py::reinterpret_borrow<py::object>(dflt) : empty,
                 py::arg("annotation") = annotation ? py::reinterpret_borrow<py::object>(annotation) : empty);
}

py::object signature(const std::vector<py::object>& parameters, py::handle return_annotation) {
    static PyObject* cls = nullptr;
    py::handle sig = cached(cls, "inspect", "Signature");
    py::list params;
    // Order matters: Signature raises ValueError for kinds out of order or a repeated name.
    for (const auto& p : parameters) params.append(p);
    // Left out when null, so the signature shows no return annotation; py::none() would show "->
    // None".
    if (return_annotation) return sig(params, py::arg("return_annotation") = return_annotation);
    return sig(params);
}

}  // namespace harbex::rt
