// The relay object: `await inner; step(...)` as one small Python object that
// follows the protocol of an awaited iterator (am_send, send, throw, close),
// and the type maker of light callables.
#include "rt/relay.hpp"

#include "rt/async.hpp"

#include <structmember.h>

namespace harbex::rt {

namespace {

using async_detail::close_iter;
using async_detail::result_of;

// A relay moves forward only: created, main, perhaps follow_up, done. main covers both waiting on
// the inner object and running the step; follow_up is skipped when the step names nothing usable
// to await.
enum class Phase { created, main, follow_up, done };

// Every PyObject pointer here is an owned reference or null. Suspended between sends, iter is set;
// value and error hold the outcome from the end of the inner object until finish hands it out.
struct RelayObject {
    PyObject_HEAD
    Phase phase;
    // True only during a call into iter, so that code reached from there cannot re-enter this
    // relay through send, throw or close.
    bool running;
    RelayStep step;
    PyObject* awaitable;  // until first awaited
    PyObject* iter;       // what is being awaited: the inner object, then the follow-up
    // Passed to the step and released in finish, so it lives through the follow-up as well.
    PyObject* state;
    PyObject* value;      // the outcome kept while the follow-up runs
    // Set before the first await by relay_failure, otherwise when the inner object fails. If both
    // value and error are set at the end, error wins.
    PyObject* error;
};

RelayObject* as_relay(PyObject* self) { return reinterpret_cast<RelayObject*>(self); }

// Takes the pending Python error out of the interpreter as one owned exception instance, or null
// if none is set. The traceback is stored on the instance because that is all the relay keeps.
PyObject* fetch_error() {
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyErr_NormalizeException(&t, &v, &tb);
    if (tb && v) PyException_SetTraceback(v, tb);
    Py_XDECREF(t);
    Py_XDECREF(tb);
    return v;
}

// StopIteration's value, or null with the error still set for any other error.
bool take_stop_iteration(PyObject** value) {
    // Any other error is left pending, so the caller can still pick it up with fetch_error.
    if (!PyErr_ExceptionMatches(PyExc_StopIteration)) return false;
    PyObject* e = fetch_error();
    *value = e ? PyObject_GetAttrString(e, "value") : Py_NewRef(Py_None);
    Py_XDECREF(e);
    // A failed read of the attribute must not leave a second error behind; the end then counts as
    // a result of None.
    if (!*value) {
        PyErr_Clear();
        *value = Py_NewRef(Py_None);
    }
    return true;
}

// Raises what throw() was given: an exception instance, or a class and
// an optional value; the traceback argument is attached when given.
void set_thrown(PyObject* const* args, Py_ssize_t nargs) {
    // An instance is raised under its own type; a class is raised with args[1], or with None when
    // no value came.
    PyObject* typ = args[0];
    if (PyExceptionInstance_Check(typ)) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(typ)), typ);
    } else if (PyExceptionClass_Check(typ)) {
        PyErr_SetObject(typ, nargs > 1 ? args[1] : Py_None);
    } else {
        // Here the TypeError itself becomes the thrown exception, and the traceback argument is
        // not looked at.
        PyErr_SetString(PyExc_TypeError, "exceptions must be classes or instances deriving from BaseException");
        return;
    }
    if (nargs > 2 && PyTraceBack_Check(args[2])) {
        // A class may have been raised without an instance yet. Fetching normalizes it, which
        // gives an object to attach the traceback to before it is raised again.
        PyObject* e = fetch_error();
        PyException_SetTraceback(e, args[2]);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e)), e);
        Py_DECREF(e);
    }
}

// Ends the relay with the kept outcome. The phase is set first because releasing iter and state
// can run other Python code, which must already find the relay done. The error is raised after
// those releases, so they do not run with it pending. On return, the caller owns *out.
PySendResult finish(RelayObject* r, PyObject** out) {
    r->phase = Phase::done;
    Py_CLEAR(r->iter);
    Py_CLEAR(r->state);
    if (r->error) {
        PyObject* e = r->error;
        r->error = nullptr;
        Py_CLEAR(r->value);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e)), e);
        Py_DECREF(e);
        return PYGEN_ERROR;
    }
    *out = r->value ? r->value : Py_NewRef(Py_None);
    r->value = nullptr;
    return PYGEN_RETURN;
}

// Drives the follow-up after a send, a throw or its start: yields go out,
// its end is dropped and the relay ends with the kept outcome.
PySendResult follow_up_result(RelayObject* r, PySendResult sent, PyObject* res, PyObject** out) {
    if (sent == PYGEN_NEXT) {
        *out = res;
        return PYGEN_NEXT;
    }
    // Whatever the follow-up returned or raised, finish reports the outcome stored in value and
    // error before it began.
    if (sent == PYGEN_RETURN) Py_XDECREF(res);
    else PyErr_Clear();
    return finish(r, out);
}

// The inner object has ended (value or error kept): the step, then the
// follow-up if the step named one.
PySendResult end_main(RelayObject* r, PyObject** out, bool closing = false) {
    // Runs the step exactly where the outcome is known. Example: the inner object raises, the step
    // resets end.error and names nothing, so finish finds no error and the relay returns None.
    Py_CLEAR(r->iter);
    RelayEnd end;
    end.value = py::reinterpret_steal<py::object>(r->value);
    end.error = py::reinterpret_steal<py::object>(r->error);
    end.closing = closing;
    // The references now belong to end, so the relay's copies are nulled to keep them from being
    // released twice.
    r->value = r->error = nullptr;
    try {
        // The step gets end by reference and edits the outcome in place; what it leaves there is
        // moved back into the relay below.
        r->step(r->state, end);
    } catch (...) {
        light_detail::set_error_from_current();
        // An exception from the step replaces both the result and any earlier error. A follow-up
        // it had already named stays in end and is still handled below.
        end.error = py::reinterpret_steal<py::object>(fetch_error());
        end.value = py::object();
    }
    r->value = end.value.release().ptr();
    r->error = end.error.release().ptr();
    if (!end.follow_up) return finish(r, out);
    PyObject* it = async_detail::awaitable_iter(end.follow_up.ptr());
    end.follow_up = py::object();
    // A follow-up that cannot be awaited is dropped like one that fails, and the kept outcome
    // stands.
    if (!it) {
        PyErr_Clear();
        return finish(r, out);
    }
    // close() cannot hand yields to anyone, so the follow-up is closed without being driven.
    if (closing) {
        if (!close_iter(it)) PyErr_Clear();
        Py_DECREF(it);
        return finish(r, out);
    }
    r->iter = it;
    // The phase changes before the first send, so a follow-up that yields is resumed through the
    // follow_up branches of do_send and do_throw. One that ends at once goes straight to finish.
    r->phase = Phase::follow_up;
    PyObject* res = nullptr;
    r->running = true;
    PySendResult sent = PyIter_Send(it, Py_None, &res);
    r->running = false;
    return follow_up_result(r, sent, res, out);
}

// The inner object answered a send or a throw.
PySendResult main_result(RelayObject* r, PySendResult sent, PyObject* res, PyObject** out) {
    if (sent == PYGEN_NEXT) {
        *out = res;
        return PYGEN_NEXT;
    }
    // The reference in res passes to the relay. A failure is stored rather than left pending, so
    // the step runs with no Python error set.
    if (sent == PYGEN_RETURN) r->value = res;
    else r->error = fetch_error();
    return end_main(r, out);
}

// Shared by am_send, send and iteration. Depending on the phase it starts the inner object,
// resumes it or resumes the follow-up, and returns a yield, a result or an error.
PySendResult do_send(RelayObject* r, PyObject* arg, PyObject** out) {
    if (r->running) {
        PyErr_SetString(PyExc_ValueError, "coroutine already executing");
        return PYGEN_ERROR;
    }
    PyObject* res = nullptr;
    switch (r->phase) {
    case Phase::done:
        PyErr_SetString(PyExc_RuntimeError, "cannot reuse already awaited coroutine");
        return PYGEN_ERROR;
    case Phase::created: {
        // Refused before the phase changes, so a later send of None can still start the relay.
        if (arg != Py_None) {
            PyErr_SetString(PyExc_TypeError, "can't send non-None value to a just-started coroutine");
            return PYGEN_ERROR;
        }
        r->phase = Phase::main;
        PyObject* awaitable = r->awaitable;
        // Ownership moves to the local, which is dropped once its iterator is held.
        r->awaitable = nullptr;
        if (!awaitable) return end_main(r, out);  // made failed
        r->iter = async_detail::awaitable_iter(awaitable);
        Py_DECREF(awaitable);
        // An object that cannot be awaited counts as a failure of the inner object, so the step
        // still sees it.
        if (!r->iter) {
            r->error = fetch_error();
            return end_main(r, out);
        }
        arg = Py_None;
        [[fallthrough]];
    }
    case Phase::main: {
        r->running = true;
        PySendResult sent = PyIter_Send(r->iter, arg, &res);
        r->running = false;
        return main_result(r, sent, res, out);
    }
    case Phase::follow_up: {
        r->running = true;
        PySendResult sent = PyIter_Send(r->iter, arg, &res);
        r->running = false;
        return follow_up_result(r, sent, res, out);
    }
    }
    // Each phase returns inside the switch; this only gives the function a value on every path.
    return PYGEN_ERROR;
}

// throw() into what is being awaited, as `yield from` forwards it.
PyObject* do_throw(RelayObject* r, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs < 1 || nargs > 3) {
        PyErr_Format(PyExc_TypeError, "throw expected 1 to 3 arguments, got %zd", nargs);
        return nullptr;
    }
    if (r->running) {
        PyErr_SetString(PyExc_ValueError, "coroutine already executing");
        return nullptr;
    }
    PyObject* out = nullptr;
    if (r->phase == Phase::created || r->phase == Phase::done || !r->iter) {
        // Nothing awaited yet (or any more): the exception is the outcome.
        set_thrown(args, nargs);
        // A finished relay just raises what was thrown; the step has run and does not run again.
        if (r->phase == Phase::done) return nullptr;
        PyObject* e = fetch_error();
        // The awaitable will never be driven, so it is closed here, and an error from closing
        // gives way to the thrown one.
        if (r->awaitable) {
            if (!close_iter(r->awaitable)) PyErr_Clear();
            Py_CLEAR(r->awaitable);
        }
        r->phase = Phase::main;
        // Replaces an error stored by relay_failure, so the step sees the thrown exception.
        Py_XSETREF(r->error, e);
        return result_of(end_main(r, &out), out);
    }
    bool follow = r->phase == Phase::follow_up;
    PyObject* meth = PyObject_GetAttrString(r->iter, "throw");
    PyObject* res = nullptr;
    PySendResult sent;
    if (!meth) {
        // An iterator without throw() is closed and the exception counts as raised in it. Any
        // other lookup error stays pending and becomes the failure itself.
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            if (!close_iter(r->iter)) PyErr_Clear();
            set_thrown(args, nargs);
        }
        sent = PYGEN_ERROR;
    } else {
        r->running = true;
        res = PyObject_Vectorcall(meth, args, static_cast<size_t>(nargs), nullptr);
        r->running = false;
        Py_DECREF(meth);
        // A plain return from throw() means the iterator caught the exception and yielded again;
        // StopIteration means it caught it and ended, with the result in its value.
        if (res) sent = PYGEN_NEXT;
        else if (take_stop_iteration(&res)) sent = PYGEN_RETURN;
        else sent = PYGEN_ERROR;
    }
    PySendResult r2 = follow ? follow_up_result(r, sent, res, &out) : main_result(r, sent, res, &out);
    return result_of(r2, out);
}

// Closes what is being awaited, then still runs the step with closing set, so its tidying up
// happens for an abandoned relay too. A finished relay answers None.
PyObject* do_close(RelayObject* r) {
    if (r->running) {
        PyErr_SetString(PyExc_ValueError, "coroutine already executing");
        return nullptr;
    }
    PyObject* out = nullptr;
    switch (r->phase) {
    case Phase::done:
        Py_RETURN_NONE;
    case Phase::follow_up:
        if (!close_iter(r->iter)) PyErr_Clear();
        // The step has already run, so only the kept outcome remains. It is discarded: close()
        // reports neither its value nor its error.
        finish(r, &out);
        PyErr_Clear();
        Py_XDECREF(out);
        Py_RETURN_NONE;
    case Phase::created:
    case Phase::main:
        break;
    }
    PyObject* closing = r->iter ? r->iter : r->awaitable;
    // If closing the inner object raises, that error is the outcome for the step; otherwise the
    // step sees GeneratorExit.
    bool closed = !closing || close_iter(closing);
    Py_CLEAR(r->awaitable);
    if (closed) PyErr_SetNone(PyExc_GeneratorExit);
    Py_XSETREF(r->error, fetch_error());
    Py_CLEAR(r->value);
    r->phase = Phase::main;
    PySendResult sent = end_main(r, &out, true);
    if (sent == PYGEN_RETURN) {
        Py_DECREF(out);
        Py_RETURN_NONE;
    }
    // GeneratorExit coming back means the step let the close through, which is a normal end. Any
    // other error, such as one raised by the step, reaches the caller of close().
    if (PyErr_ExceptionMatches(PyExc_GeneratorExit)) {
        PyErr_Clear();
        Py_RETURN_NONE;
    }
    return nullptr;
}

// Lets callers in C drive the relay through PyIter_Send and get a result without a StopIteration
// being raised for it.
PySendResult relay_am_send(PyObject* self, PyObject* arg, PyObject** result) {
    *result = nullptr;
    return do_send(as_relay(self), arg, result);
}

// Plain iteration is the same as send(None).
PyObject* relay_iternext(PyObject* self) {
    PyObject* out = nullptr;
    return async_detail::iternext_result(do_send(as_relay(self), Py_None, &out), out);
}

PyObject* relay_send(PyObject* self, PyObject* arg) {
    PyObject* out = nullptr;
    return result_of(do_send(as_relay(self), arg, &out), out);
}

PyObject* relay_throw(PyObject* self, PyObject* const* args, Py_ssize_t nargs) {
    return do_throw(as_relay(self), args, nargs);
}

PyObject* relay_close(PyObject* self, PyObject*) { return do_close(as_relay(self)); }

// The relay is its own iterator, so awaiting it creates no further object.
PyObject* relay_await(PyObject* self) { return Py_NewRef(self); }

// A relay dropped before its end is closed here, so its step still runs. The pending error is
// saved and restored because closing sets and clears errors; an error from the close has no caller
// and is reported as unraisable.
void relay_finalize(PyObject* self) {
    RelayObject* r = as_relay(self);
    if (r->phase == Phase::done) return;
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyObject* res = do_close(r);
    if (!res) PyErr_WriteUnraisable(self);
    Py_XDECREF(res);
    PyErr_Restore(t, v, tb);
}

// The type is visited too, since each instance of a heap type holds a reference to it.
int relay_traverse(PyObject* self, visitproc visit, void* arg) {
    RelayObject* r = as_relay(self);
    Py_VISIT(r->awaitable);
    Py_VISIT(r->iter);
    Py_VISIT(r->state);
    Py_VISIT(r->value);
    Py_VISIT(r->error);
    Py_VISIT(Py_TYPE(self));
    return 0;
}

int relay_clear(PyObject* self) {
    RelayObject* r = as_relay(self);
    Py_CLEAR(r->awaitable);
    Py_CLEAR(r->iter);
    Py_CLEAR(r->state);
    Py_CLEAR(r->value);
    Py_CLEAR(r->error);
    return 0;
}

void relay_dealloc(PyObject* self) {
    // The finalizer runs while all fields are intact, because it may call the step.
    if (PyObject_CallFinalizerFromDealloc(self) < 0) return;  // resurrected
    // Untracked before the fields are released, so a collection started by a release does not
    // visit a half-cleared object.
    PyObject_GC_UnTrack(self);
    relay_clear(self);
    // The type is read before the memory is freed, and its reference is dropped last.
    PyTypeObject* tp = Py_TYPE(self);
    tp->tp_free(self);
    Py_DECREF(tp);
}

PyMethodDef relay_methods[] = {
    {"send", relay_send, METH_O, "send(value) -> the next yielded value or raise StopIteration."},
    {"throw", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(relay_throw)), METH_FASTCALL,
     "throw(value) or throw(type[, value[, traceback]]): raise it in what is awaited."},
    {"close", relay_close, METH_NOARGS, "close() -> close what is awaited."},
    {nullptr, nullptr, 0, nullptr},
};

// Created on first use and kept for the life of the process. A failed creation leaves the pointer
// null, so the next call tries again.
PyTypeObject* relay_type() {
    static PyTypeObject* type = nullptr;
    if (!type) {
        PyType_Slot slots[] = {
            {Py_tp_dealloc, reinterpret_cast<void*>(relay_dealloc)},
            {Py_tp_finalize, reinterpret_cast<void*>(relay_finalize)},
            {Py_tp_traverse, reinterpret_cast<void*>(relay_traverse)},
            {Py_tp_clear, reinterpret_cast<void*>(relay_clear)},
            {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
            {Py_tp_iternext, reinterpret_cast<void*>(relay_iternext)},
            {Py_tp_methods, relay_methods},
            {Py_am_await, reinterpret_cast<void*>(relay_await)},
            {Py_am_send, reinterpret_cast<void*>(relay_am_send)},
            {0, nullptr},
        };
        // Python code cannot instantiate the type, so a relay without a step cannot be made;
        // new_relay allocates directly instead.
        PyType_Spec spec = {"harbex_rt.relay", static_cast<int>(sizeof(RelayObject)), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
        PyObject* t = PyType_FromSpec(&spec);
        if (!t) throw py::error_already_set();
        type = reinterpret_cast<PyTypeObject*>(t);
    }
    return type;
}

// The new object takes over the references to awaitable and error, one of which is null. tp_alloc
// zeroes the memory, so iter and value start out null.
py::object new_relay(PyObject* awaitable, PyObject* error, RelayStep step, py::object state) {
    PyTypeObject* tp = relay_type();
    PyObject* self = tp->tp_alloc(tp, 0);
    if (!self) throw py::error_already_set();
    RelayObject* r = as_relay(self);
    r->phase = Phase::created;
    r->running = false;
    r->step = step;
    r->awaitable = awaitable;
    r->error = error;
    r->state = state.release().ptr();
    return py::reinterpret_steal<py::object>(self);
}

}  // namespace

// Nothing runs yet: the awaitable is first touched when the relay is awaited, thrown into, closed
// or dropped.
py::object relay(py::object awaitable, RelayStep step, py::object state) {
    return new_relay(awaitable.release().ptr(), nullptr, step, std::move(state));
}

py::object relay_failure(py::object error, RelayStep step, py::object state) {
    return new_relay(nullptr, error.release().ptr(), step, std::move(state));
}

namespace light_detail {

// Returns null so that a vectorcall function can return the call directly.
PyObject* no_keywords(const char* type_name) {
    PyErr_Format(PyExc_TypeError, "%s() takes no keyword arguments", type_name);
    return nullptr;
}

void set_error_from_current() { async_detail::set_python_error(std::current_exception()); }

// Builds the heap type behind one kind of light callable. Vectorcall finds each object's function
// pointer at the given offset, and PyVectorcall_Call serves callers that go through tp_call, so
// both ways reach the same function.
PyTypeObject* make_type(const char* name, Py_ssize_t size, Py_ssize_t vectorcall_offset, void* dealloc,
                        void* traverse, void* clear) {
    // The member table must outlive the type: one per light type, kept.
    auto* members = new PyMemberDef[2]{
        {"__vectorcalloffset__", T_PYSSIZET, vectorcall_offset, READONLY, nullptr},
        {nullptr, 0, 0, 0, nullptr},
    };
    PyType_Slot slots[] = {
        {Py_tp_dealloc, dealloc},
        {Py_tp_traverse, traverse},
        {Py_tp_clear, clear},
        {Py_tp_call, reinterpret_cast<void*>(PyVectorcall_Call)},
        {Py_tp_members, members},
        {0, nullptr},
    };
    // The GC flag requires the traverse slot, and instances come only from make_light, which fills
    // in the function pointer and constructs the state.
    PyType_Spec spec = {name, static_cast<int>(size), 0,
                        Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HAVE_VECTORCALL |
                            Py_TPFLAGS_DISALLOW_INSTANTIATION,
                        slots};
    PyObject* t = PyType_FromSpec(&spec);
    if (!t) throw py::error_already_set();
    return reinterpret_cast<PyTypeObject*>(t);
}

}  // namespace light_detail

}  // namespace harbex::rt
