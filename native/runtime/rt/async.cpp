// The native coroutine object: the Python side of rt::Async. It follows the
// protocol of CPython's own coroutines (send, throw, close, __await__ and
// the am_send slot) and delegates to the awaited Python iterator the way
// `yield from` does, so asyncio's Task drives it like a coroutine of an
// `async def`.
#include "rt/async.hpp"

#include <pybind11/pybind11.h>

namespace harbex::rt {

namespace async_detail {

// StopIteration(value) raised the way a returning coroutine raises it: a
// tuple or an exception as the value stays one value.
void set_stop_iteration(PyObject* value) {
    // StopIteration's value is None when it is built without arguments, so a plain return needs no
    // instance.
    if (value == Py_None) {
        PyErr_SetNone(PyExc_StopIteration);
        return;
    }
    // The instance is built here because PyErr_SetObject with only the class would spread a tuple
    // into arguments: a returned (1, 2) would become StopIteration(1, 2), whose value is 1.
    // Wrapped first, value stays (1, 2).
    PyObject* exc = PyObject_CallOneArg(PyExc_StopIteration, value);
    if (!exc) return;
    PyErr_SetObject(PyExc_StopIteration, exc);
    Py_DECREF(exc);
}

// Closes an awaited iterator as `yield from` does: its close(), when it has
// one. Returns false with the error set when close() raised.
bool close_iter(PyObject* it) {
    PyObject* meth = PyObject_GetAttrString(it, "close");
    if (!meth) {
        // Only AttributeError means that the iterator has no close(). Another error raised by the
        // lookup itself is reported to the caller.
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return false;
        PyErr_Clear();
        return true;
    }
    PyObject* r = PyObject_CallNoArgs(meth);
    Py_DECREF(meth);
    if (!r) return false;
    Py_DECREF(r);
    return true;
}

// Turns a send result into the return convention of a Python method. PYGEN_NEXT passes the
// reference in out on to the caller, PYGEN_RETURN consumes it into StopIteration, and PYGEN_ERROR
// relies on the error being set already.
PyObject* result_of(PySendResult r, PyObject* out) {
    if (r == PYGEN_NEXT) return out;
    if (r == PYGEN_RETURN) {
        set_stop_iteration(out);
        Py_DECREF(out);
    }
    return nullptr;
}

// The same as tp_iternext gives it: a return of None is the plain end,
// without an exception set.
PyObject* iternext_result(PySendResult r, PyObject* out) {
    // Skipping the exception for None is allowed only in tp_iternext, where null without an error
    // means exhaustion. A method such as send() must set StopIteration, so it goes through
    // result_of instead.
    if (r == PYGEN_RETURN && out == Py_None) {
        Py_DECREF(out);
        return nullptr;
    }
    return result_of(r, out);
}

namespace {

// What one coroutine object owns on the C++ side. Once phase is finished, top is null and there is
// no frame left to resume.
struct State {
    std::unique_ptr<Top> top;
    Driver driver;
    PyObject* qualname;  // interned by the binder, never released
    // The coroutine function's callable and bound arguments, to name a
    // refused argument (rt/calls.hpp); null for a coroutine made otherwise.
    calls_detail::CoroutineCall call;
    // The body has not begun in created, because the promise suspends initially. The phase becomes
    // suspended just before the first resume and stays so while the frames run; running tells
    // those two situations apart.
    enum class Phase { created, suspended, finished } phase = Phase::created;
    // True while the C++ frames or the awaited iterator execute. Either can call Python code that
    // reaches this same object again, and resuming a frame that is not suspended is undefined
    // behaviour, so send, throw and close refuse while it is set.
    bool running = false;
};

// State sits behind a pointer because Python allocates the object as zeroed memory and runs no C++
// constructor on it. Until wrap_top stores the pointer, st is null.
struct CoroObject {
    PyObject_HEAD State* st;
};

State& state_of(PyObject* self) { return *reinterpret_cast<CoroObject*>(self)->st; }

// Needs the Python error indicator to be set. error_already_set takes the error out of the
// indicator, which is then clear, so the frames can be resumed and call Python normally.
std::exception_ptr capture_python_error() { return std::make_exception_ptr(py::error_already_set()); }

PyObject* set_error(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    return nullptr;
}

// Recognises a generator made awaitable by types.coroutine, which carries a flag on its code
// object. A failed lookup counts as "no", and its error is cleared so that awaitable_iter can go
// on to its other checks.
bool is_iterable_coroutine(PyObject* o) {
    if (!PyGen_CheckExact(o)) return false;
    PyObject* code = PyObject_GetAttrString(o, "gi_code");
    if (!code) {
        PyErr_Clear();
        return false;
    }
    PyObject* flags = PyObject_GetAttrString(code, "co_flags");
    Py_DECREF(code);
    if (!flags) {
        PyErr_Clear();
        return false;
    }
    long f = PyLong_AsLong(flags);
    Py_DECREF(flags);
    return (f & 0x100) != 0;  // CO_ITERABLE_COROUTINE
}

// throw()'s (type, value, traceback) made into one exception instance, with
// the checks and messages of generator.throw.
PyObject* thrown_exception(PyObject* typ, PyObject* val, PyObject* tb) {
    // None for the value or the traceback means the same as leaving it out.
    if (val == Py_None) val = nullptr;
    if (tb == Py_None) tb = nullptr;
    if (tb && !PyTraceBack_Check(tb)) return set_error(PyExc_TypeError, "throw() third argument must be a traceback object");
    PyObject* exc = nullptr;
    if (PyExceptionClass_Check(typ)) {
        // A value that is already an instance of the class is used as it is, not wrapped in a
        // second exception.
        if (val && PyObject_TypeCheck(val, reinterpret_cast<PyTypeObject*>(typ))) {
            exc = Py_NewRef(val);
        } else if (!val) {
            exc = PyObject_CallNoArgs(typ);
        } else if (PyTuple_Check(val)) {
            // A tuple is spread into constructor arguments: throw(OSError, (2, "gone")) builds
            // OSError(2, "gone"), while a value that is no tuple becomes the single argument.
            exc = PyObject_Call(typ, val, nullptr);
        } else {
            exc = PyObject_CallOneArg(typ, val);
        }
        if (!exc) return nullptr;
        // A class may define __new__ so that calling it gives some other object, hence the check
        // on the result.
        if (!PyExceptionInstance_Check(exc)) {
            Py_DECREF(exc);
            return set_error(PyExc_TypeError, "calling the exception class did not give an exception");
        }
    } else if (PyExceptionInstance_Check(typ)) {
        if (val) return set_error(PyExc_TypeError, "instance exception may not have a separate value");
        exc = Py_NewRef(typ);
    } else {
        PyErr_Format(PyExc_TypeError, "exceptions must be classes or instances deriving from BaseException, not %s",
                     Py_TYPE(typ)->tp_name);
        return nullptr;
    }
    if (tb) PyException_SetTraceback(exc, tb);
    return exc;
}

// Packs an exception instance for Driver::inbound_error by passing it through the error indicator,
// which ends up clear. The caller keeps its own reference to exc.
std::exception_ptr as_cpp_error(PyObject* exc) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
    return capture_python_error();
}

// Drops the coroutine without resuming it. A child frame lives in the awaiter stored in its
// parent's frame, so destroying the top one unwinds the whole chain. Calling it again when
// finished does nothing.
void destroy_frames(State& st) {
    st.phase = State::Phase::finished;
    st.driver.delegate = py::object();
    st.driver.inbound = py::object();
    st.driver.inbound_error = nullptr;
    // Destructors in the frames may run Python code that comes back to this object. With phase
    // already finished and top already moved out, such a call finds a finished coroutine and not a
    // half-destroyed frame.
    std::unique_ptr<Top> top = std::move(st.top);
    top.reset();
}

// A StopIteration that escapes the body becomes RuntimeError from it, as
// for a coroutine of an `async def`: raised as it is, it would read as the
// coroutine returning, and a Task driving it would never finish.
void stop_iteration_to_runtime_error() {
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyErr_NormalizeException(&t, &v, &tb);
    if (tb) PyException_SetTraceback(v, tb);
    Py_XDECREF(t);
    Py_XDECREF(tb);
    PyObject* message = PyUnicode_FromString("coroutine raised StopIteration");
    PyObject* err = message ? PyObject_CallOneArg(PyExc_RuntimeError, message) : nullptr;
    Py_XDECREF(message);
    // If the RuntimeError could not be built, the error from that failure stays set and takes the
    // place of the StopIteration.
    if (!err) {
        Py_XDECREF(v);
        return;
    }
    // Both setters steal a reference: the cause gets a new one and the context gets the one that
    // PyErr_Fetch gave us, so v must not be released afterwards.
    PyException_SetCause(err, Py_NewRef(v));
    PyException_SetContext(err, v);
    PyErr_SetObject(PyExc_RuntimeError, err);
    Py_DECREF(err);
}

// Ends the coroutine once the top frame has run to its end. It takes the result or the failure out
// of the promise, destroys the frame, and only then sets the Python error, because destructors
// that call Python must not run with an error pending.
PySendResult finish(State& st, PyObject** out) {
    st.phase = State::Phase::finished;
    std::unique_ptr<Top> top = std::move(st.top);
    std::exception_ptr failure;
    py::object result;
    try {
        result = top->take_result();
    } catch (...) {
        failure = std::current_exception();
    }
    top.reset();  // the frames go now, not with the object
    // Taking both pointers out of st.call leaves null behind, so coro_dealloc does not release
    // them a second time.
    py::object callable = py::reinterpret_steal<py::object>(std::exchange(st.call.callable, nullptr));
    py::object arguments = py::reinterpret_steal<py::object>(std::exchange(st.call.arguments, nullptr));
    if (failure) {
        set_python_error(failure);
        // Runs after set_python_error since it works on the error that is now set, and before the
        // StopIteration check, which looks at whatever error results.
        if (callable) calls_detail::name_coroutine_argument(callable.ptr(), arguments.ptr());
        if (PyErr_ExceptionMatches(PyExc_StopIteration)) stop_iteration_to_runtime_error();
        return PYGEN_ERROR;
    }
    *out = result.release().ptr();
    return PYGEN_RETURN;
}

// Runs the C++ frames from where they wait until they park on a new
// awaitable (its first yield goes to our caller) or the top frame ends.
PySendResult advance(State& st, PyObject** out) {
    st.running = true;
    // An exception in the body does not come out of resume(): the promise's unhandled_exception
    // stores it, and finish gets it from take_result. That is why running can be reset without a
    // guard.
    st.driver.resume_point.resume();
    st.running = false;
    // The top frame is tested, not the one that was resumed: an inner frame may have ended and
    // handed control to its parent within the same resume().
    if (st.top->handle().done()) return finish(st, out);
    // PyAwaiter::await_suspend sets the delegate whenever it parks a frame. Without one, the body
    // suspended on some other awaiter, and nothing would ever be there to send a value to.
    if (!st.driver.delegate) {
        destroy_frames(st);
        PyErr_SetString(PyExc_RuntimeError, "native coroutine suspended without awaiting a Python awaitable");
        return PYGEN_ERROR;
    }
    *out = st.driver.yielded.release().ptr();
    return PYGEN_NEXT;
}

// One step of the coroutine. The first send starts the body; a later one goes to the awaited
// iterator, and the C++ frames wake only when that iterator returns or fails. While it keeps
// yielding, its values pass straight to the caller.
PySendResult do_send(State& st, PyObject* value, PyObject** out) {
    if (st.running) {
        PyErr_SetString(PyExc_ValueError, "coroutine already executing");
        return PYGEN_ERROR;
    }
    switch (st.phase) {
    case State::Phase::finished:
        PyErr_SetString(PyExc_RuntimeError, "cannot reuse already awaited coroutine");
        return PYGEN_ERROR;
    case State::Phase::created:
        // A body that has not started has no co_await that could receive the value.
        if (value != Py_None) {
            PyErr_SetString(PyExc_TypeError, "can't send non-None value to a just-started coroutine");
            return PYGEN_ERROR;
        }
        st.phase = State::Phase::suspended;
        // Only the top promise gets the driver here. Each child Async copies it from its parent
        // when it is awaited, so an await at any depth parks on this same Driver.
        st.top->promise().driver = &st.driver;
        st.driver.resume_point = st.top->handle();
        return advance(st, out);
    case State::Phase::suspended:
        break;
    }
    // The delegate is moved out for the duration of the call, so cr_await reads None meanwhile. It
    // is put back only if the iterator yields again.
    py::object delegate = std::move(st.driver.delegate);
    PyObject* res = nullptr;
    st.running = true;
    PySendResult r = PyIter_Send(delegate.ptr(), value, &res);
    st.running = false;
    if (r == PYGEN_NEXT) {
        st.driver.delegate = std::move(delegate);
        *out = res;
        return PYGEN_NEXT;
    }
    if (r == PYGEN_RETURN) {
        // The outcome is left in the driver for PyAwaiter::await_resume, which runs first when
        // advance resumes the waiting frame and returns it or throws it at the co_await.
        st.driver.inbound = py::reinterpret_steal<py::object>(res);
    } else {
        st.driver.inbound_error = capture_python_error();
    }
    // The finished iterator is released before the body goes on, so that it does not stay alive
    // for the rest of the coroutine.
    delegate = py::object();
    return advance(st, out);
}

// Delivers an exception to the innermost await. The awaited object sees it first, through its
// throw() or close(), and the C++ frame is resumed with whatever comes of that. If the object
// yields again, the frame stays parked.
PyObject* do_throw(State& st, PyObject* typ, PyObject* val, PyObject* tb) {
    if (st.running) return set_error(PyExc_ValueError, "coroutine already executing");
    if (st.phase != State::Phase::suspended) {
        // Not started or already over: like a coroutine, it is closed and
        // the exception is raised here.
        if (st.phase == State::Phase::created) destroy_frames(st);
        PyObject* exc = thrown_exception(typ, val, tb);
        if (!exc) return nullptr;
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
        Py_DECREF(exc);
        return nullptr;
    }
    // The arguments are checked before the delegate is touched, so a bad throw() call leaves the
    // coroutine waiting as it was.
    PyObject* exc = thrown_exception(typ, val, tb);
    if (!exc) return nullptr;
    py::object exc_obj = py::reinterpret_steal<py::object>(exc);
    py::object delegate = std::move(st.driver.delegate);

    if (PyErr_GivenExceptionMatches(exc, PyExc_GeneratorExit)) {
        // GeneratorExit closes the awaited object rather than being thrown
        // into it; a failing close() replaces it.
        st.running = true;
        bool closed = close_iter(delegate.ptr());
        st.running = false;
        st.driver.inbound_error = closed ? as_cpp_error(exc) : capture_python_error();
    } else {
        PyObject* meth = PyObject_GetAttrString(delegate.ptr(), "throw");
        if (!meth) {
            if (!PyErr_ExceptionMatches(PyExc_AttributeError)) {
                st.driver.inbound_error = capture_python_error();
            } else {
                // An iterator without throw() cannot handle the exception, so it is closed and the
                // exception is raised at the co_await instead.
                PyErr_Clear();
                st.running = true;
                bool closed = close_iter(delegate.ptr());
                st.running = false;
                st.driver.inbound_error = closed ? as_cpp_error(exc) : capture_python_error();
            }
        } else {
            st.running = true;
            // The argument list ends at the first null, so throw(exc) reaches the awaited object
            // with one argument, as it was called here, and not padded to three.
            PyObject* res = PyObject_CallFunctionObjArgs(meth, typ, val, tb, nullptr);
            st.running = false;
            Py_DECREF(meth);
            if (res) {
                // The awaited object caught the exception and yielded again: it remains the
                // delegate, and its new value goes to our caller without resuming the body.
                st.driver.delegate = std::move(delegate);
                return res;
            }
            // StopIteration means that the awaited object handled the exception and returned, so
            // its value becomes the normal result of the co_await.
            if (PyErr_ExceptionMatches(PyExc_StopIteration)) {
                PyObject *t, *v, *b;
                PyErr_Fetch(&t, &v, &b);
                PyErr_NormalizeException(&t, &v, &b);
                PyObject* value = v ? PyObject_GetAttrString(v, "value") : Py_NewRef(Py_None);
                Py_XDECREF(t);
                Py_XDECREF(v);
                Py_XDECREF(b);
                if (!value) {
                    st.driver.inbound_error = capture_python_error();
                } else {
                    st.driver.inbound = py::reinterpret_steal<py::object>(value);
                }
            } else {
                st.driver.inbound_error = capture_python_error();
            }
        }
    }
    delegate = py::object();
    PyObject* out = nullptr;
    PySendResult r = advance(st, &out);
    return result_of(r, out);
}

// Closes the awaited object, then resumes the body with GeneratorExit so that its handlers and
// destructors run. Returns None when the body ends by returning or by letting GeneratorExit
// through; another error is passed on.
PyObject* do_close(State& st) {
    if (st.running) return set_error(PyExc_ValueError, "coroutine already executing");
    if (st.phase != State::Phase::suspended) {
        destroy_frames(st);
        Py_RETURN_NONE;
    }
    py::object delegate = std::move(st.driver.delegate);
    st.running = true;
    bool closed = close_iter(delegate.ptr());
    st.running = false;
    delegate = py::object();
    // When close() failed, its own error is already set and is the one captured below in place of
    // GeneratorExit.
    if (closed) {
        PyErr_SetNone(PyExc_GeneratorExit);
    }
    st.driver.inbound_error = capture_python_error();
    PyObject* out = nullptr;
    PySendResult r = advance(st, &out);
    // The body caught GeneratorExit and awaited something new. That awaitable is closed too, with
    // any error from it dropped, and the frames are destroyed before RuntimeError is set.
    if (r == PYGEN_NEXT) {
        Py_DECREF(out);
        py::object again = std::move(st.driver.delegate);
        if (again && !close_iter(again.ptr())) PyErr_Clear();
        again = py::object();
        destroy_frames(st);
        return set_error(PyExc_RuntimeError, "coroutine ignored GeneratorExit");
    }
    if (r == PYGEN_RETURN) {
        Py_DECREF(out);
        Py_RETURN_NONE;
    }
    if (PyErr_ExceptionMatches(PyExc_GeneratorExit) || PyErr_ExceptionMatches(PyExc_StopIteration)) {
        PyErr_Clear();
        Py_RETURN_NONE;
    }
    return nullptr;
}

// ---------------------------------------------------------------- slots

PySendResult coro_am_send(PyObject* self, PyObject* arg, PyObject** result) {
    *result = nullptr;  // what callers of am_send expect on an error
    return do_send(state_of(self), arg, result);
}

// Iterating is the same as send(None), except that a return of None ends without an exception
// object, which callers of tp_iternext accept.
PyObject* coro_iternext(PyObject* self) {
    PyObject* out = nullptr;
    PySendResult r = do_send(state_of(self), Py_None, &out);
    return iternext_result(r, out);
}

PyObject* coro_send(PyObject* self, PyObject* arg) {
    PyObject* out = nullptr;
    PySendResult r = do_send(state_of(self), arg, &out);
    return result_of(r, out);
}

PyObject* coro_throw(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs < 1 || nargs > 3) {
        PyErr_Format(PyExc_TypeError, "throw expected at least 1 argument, got %zd", nargs);
        if (nargs > 3) {
            PyErr_Clear();
            PyErr_Format(PyExc_TypeError, "throw expected at most 3 arguments, got %zd", nargs);
        }
        return nullptr;
    }
    PyObject* typ = args[0];
    // Missing arguments are passed as null; do_throw depends on that when it forwards them.
    PyObject* val = nargs > 1 ? args[1] : nullptr;
    PyObject* tb = nargs > 2 ? args[2] : nullptr;
    return do_throw(state_of(self), typ, val, tb);
}

PyObject* coro_close(PyObject* self, PyObject*) { return do_close(state_of(self)); }

PyObject* coro_await(PyObject* self) { return Py_NewRef(self); }

// Runs before the object is freed. A coroutine that never started gives the usual warning, and a
// suspended one is closed so that its cleanup runs. The pending error is saved around this, since
// an object can die while an exception is propagating.
void coro_finalize(PyObject* self) {
    State* st = reinterpret_cast<CoroObject*>(self)->st;
    if (!st || st->phase == State::Phase::finished) return;
    PyObject *t, *v, *b;
    PyErr_Fetch(&t, &v, &b);
    if (st->phase == State::Phase::created) {
        // A negative result means that warnings are turned into errors. A finalizer has no caller
        // to raise to, so the error is reported as unraisable.
        if (PyErr_WarnFormat(PyExc_RuntimeWarning, 1, "coroutine '%U' was never awaited", st->qualname) < 0)
            PyErr_WriteUnraisable(self);
        destroy_frames(*st);
    } else {
        PyObject* r = do_close(*st);
        if (!r) PyErr_WriteUnraisable(self);
        Py_XDECREF(r);
        // close() can fail before it reaches the frames, so they are destroyed here if they are
        // still alive.
        if (st->phase != State::Phase::finished) destroy_frames(*st);
    }
    PyErr_Restore(t, v, b);
}

// Shows the collector the references that the driver holds. The allocator can start tracking the
// object before wrap_top has set st, hence the null test; the type is visited because instances of
// a heap type own a reference to it.
int coro_traverse(PyObject* self, visitproc visit, void* arg) {
    State* st = reinterpret_cast<CoroObject*>(self)->st;
    if (st) {
        Py_VISIT(st->driver.delegate.ptr());
        Py_VISIT(st->driver.inbound.ptr());
    }
    Py_VISIT(Py_TYPE(self));
    return 0;
}

void coro_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    PyObject_GC_Track(self);
    if (PyObject_CallFinalizerFromDealloc(self) < 0) return;  // resurrected
    PyObject_GC_UnTrack(self);
    auto* obj = reinterpret_cast<CoroObject*>(self);
    if (obj->st) {
        // These are raw pointers, so deleting State would not release them. The two in call are
        // already null if finish has run.
        Py_XDECREF(obj->st->qualname);
        Py_XDECREF(obj->st->call.callable);
        Py_XDECREF(obj->st->call.arguments);
    }
    delete obj->st;
    obj->st = nullptr;
    // The type is read before the object's memory goes and released after it, because tp_free is
    // reached through the type and this reference may be the last.
    PyTypeObject* tp = Py_TYPE(self);
    tp->tp_free(self);
    Py_DECREF(tp);
}

PyObject* coro_repr(PyObject* self) {
    return PyUnicode_FromFormat("<native_coroutine object %U at %p>", state_of(self).qualname, self);
}

PyObject* get_qualname(PyObject* self, void*) { return Py_NewRef(state_of(self).qualname); }

PyObject* get_name(PyObject* self, void*) {
    PyObject* q = state_of(self).qualname;
    Py_ssize_t n = PyUnicode_GetLength(q);
    // Searches backwards for the last dot: in "Outer.Inner.fetch" it is at index 11, and the part
    // from 12 on is "fetch". A result of -2 is an error and -1 means no dot, when the whole name
    // is used.
    Py_ssize_t dot = PyUnicode_FindChar(q, '.', 0, n, -1);
    if (dot == -2) return nullptr;
    if (dot < 0) return Py_NewRef(q);
    return PyUnicode_Substring(q, dot + 1, n);
}

PyObject* get_running(PyObject* self, void*) { return PyBool_FromLong(state_of(self).running); }

// None before the start, after the end, and while the awaited iterator itself is running, because
// do_send and do_throw move the delegate out for that time.
PyObject* get_await(PyObject* self, void*) {
    const py::object& d = state_of(self).driver.delegate;
    return Py_NewRef(d ? d.ptr() : Py_None);
}

PyObject* get_none(PyObject*, void*) { Py_RETURN_NONE; }

PyMethodDef coro_methods[] = {
    {"send", coro_send, METH_O, "send(value) -> the next yielded value or raise StopIteration."},
    {"throw", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(coro_throw)), METH_FASTCALL,
     "throw(value) or throw(type[, value[, traceback]]): raise it at the awaiting point."},
    {"close", coro_close, METH_NOARGS, "close() -> raise GeneratorExit at the awaiting point."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef coro_getset[] = {
    {"__name__", get_name, nullptr, nullptr, nullptr},
    {"__qualname__", get_qualname, nullptr, nullptr, nullptr},
    {"cr_running", get_running, nullptr, nullptr, nullptr},
    {"cr_await", get_await, nullptr, nullptr, nullptr},
    {"cr_frame", get_none, nullptr, nullptr, nullptr},
    {"cr_code", get_none, nullptr, nullptr, nullptr},
    {"cr_origin", get_none, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Creates the type on first use and keeps it for the life of the process. If creation throws, the
// static stays uninitialised and the next call tries again.
PyTypeObject* coroutine_type() {
    static PyTypeObject* type = [] {
        PyType_Slot slots[] = {
            {Py_tp_dealloc, reinterpret_cast<void*>(coro_dealloc)},
            {Py_tp_finalize, reinterpret_cast<void*>(coro_finalize)},
            {Py_tp_traverse, reinterpret_cast<void*>(coro_traverse)},
            {Py_tp_repr, reinterpret_cast<void*>(coro_repr)},
            {Py_tp_iternext, reinterpret_cast<void*>(coro_iternext)},
            {Py_tp_methods, coro_methods},
            {Py_tp_getset, coro_getset},
            {Py_am_await, reinterpret_cast<void*>(coro_await)},
            {Py_am_send, reinterpret_cast<void*>(coro_am_send)},
            {0, nullptr},
        };
        PyType_Spec spec = {
            "harbex_rt.native_coroutine",
            static_cast<int>(sizeof(CoroObject)),
            0,
            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
            slots,
        };
        PyObject* t = PyType_FromSpec(&spec);
        if (!t) throw py::error_already_set();
        return reinterpret_cast<PyTypeObject*>(t);
    }();
    return type;
}

}  // namespace

// What `await o` iterates: the object itself for coroutines, else the
// iterator that its __await__ gives, checked as CPython checks it.
PyObject* awaitable_iter(PyObject* o) {
    if (PyCoro_CheckExact(o) || is_iterable_coroutine(o)) return Py_NewRef(o);
    // Looks at the slot of the type, so an __await__ set only on an instance does not count.
    // Native coroutines of this file also come this way, since they are not CPython's own
    // coroutine type; their slot returns the object itself.
    unaryfunc getter = Py_TYPE(o)->tp_as_async ? Py_TYPE(o)->tp_as_async->am_await : nullptr;
    if (!getter) {
        PyErr_Format(PyExc_TypeError, "object %.100s can't be used in 'await' expression", Py_TYPE(o)->tp_name);
        return nullptr;
    }
    PyObject* it = getter(o);
    if (!it) return nullptr;
    // A coroutine is not accepted as the iterator given by __await__, although it can be awaited
    // directly.
    if (PyCoro_CheckExact(it) || is_iterable_coroutine(it)) {
        Py_DECREF(it);
        return set_error(PyExc_TypeError, "__await__() returned a coroutine");
    }
    if (!PyIter_Check(it)) {
        PyErr_Format(PyExc_TypeError, "__await__() returned non-iterator of type '%.100s'", Py_TYPE(it)->tp_name);
        Py_DECREF(it);
        return nullptr;
    }
    return it;
}

// Takes the first step of the awaitable at once. If that finishes or fails, the outcome goes into
// the driver and false lets the body continue straight into await_resume, without a trip to the
// event loop. Only a yield parks the frame, and advance then hands the yielded value to the
// caller.
bool PyAwaiter::await_suspend(std::coroutine_handle<> frame) {
    Driver& d = *driver;
    PyObject* it = awaitable_iter(awaitable.ptr());
    // As `await` does, only the iterator is kept: the driver holds it where
    // the cycle collector sees it.
    awaitable = py::object();
    if (!it) {
        d.inbound_error = capture_python_error();
        return false;
    }
    PyObject* res = nullptr;
    PySendResult r = PyIter_Send(it, Py_None, &res);
    if (r == PYGEN_NEXT) {
        d.delegate = py::reinterpret_steal<py::object>(it);
        d.yielded = py::reinterpret_steal<py::object>(res);
        d.resume_point = frame;
        return true;
    }
    Py_DECREF(it);
    if (r == PYGEN_RETURN) {
        d.inbound = py::reinterpret_steal<py::object>(res);
    } else {
        d.inbound_error = capture_python_error();
    }
    return false;
}

// Gives the body what await_suspend, do_send, do_throw or do_close left in the driver. Both fields
// are emptied as they are read, so the next await starts with a clean slot and an old failure is
// not thrown twice.
py::object PyAwaiter::await_resume() {
    Driver& d = *driver;
    if (d.inbound_error) std::rethrow_exception(std::exchange(d.inbound_error, nullptr));
    if (!d.inbound) return py::none();
    return std::move(d.inbound);
}

void set_python_error(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (...) {
        // The translators work on the exception being handled, so they must be called inside this
        // handler. The module's local ones are tried before those shared between modules, as
        // pybind11 does for a bound function.
        if (py::detail::apply_exception_translators(py::detail::get_local_internals().registered_exception_translators))
            return;
        if (py::detail::apply_exception_translators(py::detail::get_internals().registered_exception_translators))
            return;
        PyErr_SetString(PyExc_SystemError, "Exception escaped from default exception translator!");
    }
}

// Builds the Python object around a C++ frame that has not started. The object takes over the
// frame; if allocation fails, the unique_ptr destroys it. Nothing of the body runs until the first
// send.
py::object wrap_top(std::unique_ptr<Top> top, PyObject* qualname) {
    PyTypeObject* type = coroutine_type();
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) throw py::error_already_set();
    auto* st = new State();
    st->top = std::move(top);
    st->qualname = qualname;
    Py_INCREF(qualname);  // held for the object's life; see coro_dealloc
    st->call = calls_detail::take_coroutine_call();
    reinterpret_cast<CoroObject*>(self)->st = st;
    return py::reinterpret_steal<py::object>(self);
}

PyObject* intern_qualname(py::handle scope, const char* name) {
    py::str qual;
    // A module function is known by its bare name, a method by the class's qualified name: "fetch"
    // in class Store gives "Store.fetch".
    if (PyModule_Check(scope.ptr())) {
        qual = py::str(name);
    } else {
        qual = py::str(py::str(scope.attr("__qualname__")).cast<std::string>() + "." + name);
    }
    PyObject* q = qual.release().ptr();
    // Interning may replace q with an equal string that exists already, so the pointer must be
    // read again after this call.
    PyUnicode_InternInPlace(&q);
    return q;  // kept for the process's life, like the function that names it
}

}  // namespace async_detail

}  // namespace harbex::rt
