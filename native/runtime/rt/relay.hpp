// Per-request plumbing without a coroutine frame. What a server runs on
// every request (a middleware handing a request on, a wrapped channel) is
// mostly "await this, then tidy up". A native coroutine (rt/async.hpp) can
// do that, but pays for a C++ frame and its driver on each call; these two
// pieces do it with one small Python object each.
//
// - relay(awaitable, step, state): an awaitable that awaits `awaitable`
//   exactly as `await` would (its yields reach the awaiting task; send,
//   throw and close reach it), then calls step(state, end) once, where the
//   step may drop the failure, replace it by raising, or name one more
//   awaitable to await before the relay ends, whose own result and failure
//   are dropped (a closing message that must not mask the real outcome).
// - make_light<S>(state): a callable object over a C++ state S, called
//   through vectorcall, for callables made per request.
#pragma once

#include "rt/py.hpp"

#include <new>
#include <utility>

namespace harbex::rt {

// How the awaited object of a relay ended, as its step sees it.
struct RelayEnd {
    py::object value;      // its result, when it ended normally
    py::object error;      // the exception instance, when it failed; reset it to end normally
    py::object follow_up;  // set by the step: awaited before the relay ends, outcome dropped
    bool closing = false;  // the relay is being closed: a follow-up is closed, not awaited
};
using RelayStep = void (*)(py::handle state, RelayEnd& end);

py::object relay(py::object awaitable, RelayStep step, py::object state);
// A relay whose awaitable could not even be made: `error` (an exception
// instance) is the outcome the step sees when the relay is first awaited.
py::object relay_failure(py::object error, RelayStep step, py::object state);

// ------------------------------------------------------------ light callables
//
// S provides:
//   static constexpr const char* type_name;           e.g. "harbex.mcp.wexbrook.tracking_send"
//   PyObject* call(PyObject* const* args, Py_ssize_t nargs);   new reference, or null with the error set
//   int traverse(visitproc visit, void* arg);          its Python references, for the cycle collector
//   void clear();                                       drops them
// call() is a plain C function boundary: it must not let a C++ exception out
// (wrap the body with light_guard).

namespace light_detail {

template <class S>
struct Object {
    PyObject_HEAD
    vectorcallfunc vectorcall;
    S state;
};

PyObject* no_keywords(const char* type_name);
// Sets the Python error from the C++ exception in flight (call inside catch).
void set_error_from_current();
PyTypeObject* make_type(const char* name, Py_ssize_t size, Py_ssize_t vectorcall_offset, void* dealloc,
                        void* traverse, void* clear);

template <class S>
PyObject* vectorcall(PyObject* self, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    if (kwnames && PyTuple_GET_SIZE(kwnames)) return no_keywords(S::type_name);
    return reinterpret_cast<Object<S>*>(self)->state.call(args, PyVectorcall_NARGS(nargsf));
}

template <class S>
int traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    return reinterpret_cast<Object<S>*>(self)->state.traverse(visit, arg);
}

template <class S>
int clear(PyObject* self) {
    reinterpret_cast<Object<S>*>(self)->state.clear();
    return 0;
}

template <class S>
void dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    reinterpret_cast<Object<S>*>(self)->state.~S();
    PyTypeObject* tp = Py_TYPE(self);
    tp->tp_free(self);
    Py_DECREF(tp);
}

template <class S>
PyTypeObject* type() {
    static PyTypeObject* t = nullptr;
    if (!t)
        t = make_type(S::type_name, sizeof(Object<S>), offsetof(Object<S>, vectorcall),
                      reinterpret_cast<void*>(&dealloc<S>), reinterpret_cast<void*>(&traverse<S>),
                      reinterpret_cast<void*>(&clear<S>));
    return t;
}

}  // namespace light_detail

template <class S>
py::object make_light(S state) {
    PyTypeObject* tp = light_detail::type<S>();
    PyObject* self = tp->tp_alloc(tp, 0);
    if (!self) throw py::error_already_set();
    auto* obj = reinterpret_cast<light_detail::Object<S>*>(self);
    obj->vectorcall = &light_detail::vectorcall<S>;
    new (&obj->state) S(std::move(state));
    return py::reinterpret_steal<py::object>(self);
}

// The state of a light callable made by make_light<S>; null for any other object.
template <class S>
S* light_state(py::handle h) {
    if (Py_TYPE(h.ptr()) != light_detail::type<S>()) return nullptr;
    return &reinterpret_cast<light_detail::Object<S>*>(h.ptr())->state;
}

// Runs body() and answers a C++ exception as Python does: null with the error set.
template <class F>
PyObject* light_guard(F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        light_detail::set_error_from_current();
        return nullptr;
    }
}

}  // namespace harbex::rt
