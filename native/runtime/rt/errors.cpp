/*
 * Checks Python arguments and raises Python exceptions from C++. The require functions for single
 * arguments end in type_error, whose exception records the refused argument in a per-thread note
 * when it is turned into a Python error. The raise functions set Python's error indicator and then
 * throw py::error_already_set, which picks the error up from there. Coded errors are instances of
 * classes that make_coded_errors creates and raise_coded looks up by import, so their home module
 * must have made them before one is raised.
 */
#include "rt/errors.hpp"
#include "rt/imports.hpp"

namespace harbex::rt {

namespace {

// A py::type_error (code that catches one still does) that notes itself
// when it becomes the Python exception.
class ArgumentTypeError : public py::type_error {
public:
    // The base is initialised first, so `rest` is still whole when the message is joined and is
    // moved only afterwards. value_ is a bare pointer and does not keep the argument alive.
    ArgumentTypeError(const char* name, std::string rest, PyObject* value)
        : py::type_error(std::string(name) + " " + rest), name_(name), rest_(std::move(rest)), value_(value) {}

    void set_error() const override {
        // The instance is built here, not left to Python, so that the note can name the very
        // object that becomes the current error. If building it fails, that failure stays set as
        // the error and the note is left as it was.
        PyObject* exc = PyObject_CallFunction(PyExc_TypeError, "s", what());
        if (!exc) return;
        PyErr_SetObject(PyExc_TypeError, exc);
        ArgumentRefusal& noted = last_argument_refusal();
        noted.exception = exc;
        noted.name = name_;
        noted.value = value_;
        noted.rest = rest_;
        Py_DECREF(exc);  // the error indicator holds it
    }

private:
    std::string name_;
    std::string rest_;
    PyObject* value_;
};

}  // namespace

// There is one note per thread, and a later refusal on the same thread overwrites it.
ArgumentRefusal& last_argument_refusal() {
    static thread_local ArgumentRefusal noted;
    return noted;
}

// The message gives the type of the refused argument, not its value: name "query" and expected
// "str" give "query must be str, not " and the type's name.
void type_error(const char* name, const char* expected, py::handle got) {
    throw ArgumentTypeError(name, std::string("must be ") + expected + ", not " + type_name(got), got.ptr());
}

py::str require_str(py::handle value, const char* name) {
    if (!is_str(value)) type_error(name, "str", value);
    return py::reinterpret_borrow<py::str>(value);
}

void require_methods(py::handle value, const char* name, const char* expected,
                     std::initializer_list<const char*> methods) {
    // Only the presence of each name is checked, not that it can be called. The first one missing
    // ends the check, and the message speaks of `expected`, not of the missing method.
    for (const char* method : methods) {
        int has = PyObject_HasAttrString(value.ptr(), method);
        if (has < 0) throw py::error_already_set();
        if (!has) type_error(name, expected, value);
    }
}

void require_rows(py::handle rows, const char* table) {
    PyObject* r = rows.ptr();
    if (!PyList_Check(r) && !PyTuple_Check(r))
        throw py::type_error(std::string(table) + " must give a list of dicts, not " + type_name(rows));
    // The PySequence_Fast macros read the object's storage directly, which is valid only because
    // the check above let through nothing but lists and tuples. Rows count from 0, so a bad third
    // row is reported as row 2.
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(r); ++i) {
        PyObject* row = PySequence_Fast_GET_ITEM(r, i);
        if (!PyDict_Check(row))
            throw py::type_error(std::string(table) + " row " + std::to_string(i) + " must be a dict, not " +
                                 type_name(py::handle(row)));
    }
}

void require_str_or_none(py::handle value, const char* name) {
    if (!value.is_none() && !is_str(value)) type_error(name, "str or None", value);
}

py::dict require_dict(py::handle value, const char* name) {
    if (!is_dict(value)) type_error(name, "dict", value);
    return py::reinterpret_borrow<py::dict>(value);
}

py::list require_list(py::handle value, const char* name) {
    if (!is_list(value)) type_error(name, "list", value);
    return py::reinterpret_borrow<py::list>(value);
}

void raise(py::handle exc_type, py::handle message) {
    // The indicator must be set before the throw, since error_already_set takes the current Python
    // error when it is constructed.
    PyErr_SetObject(exc_type.ptr(), message.ptr());
    throw py::error_already_set();
}

void raise(py::handle exc_type, const std::string& message) { raise(exc_type, py::str(message)); }

// Raises this very object, so attributes already put on it, such as `code`, reach the handler.
void raise_instance(py::handle exc) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc.ptr())), exc.ptr());
    throw py::error_already_set();
}

namespace {

// The home of the coded errors' classes. Each module that raises one holds
// its own lookup of them (the runtime is linked into every module).
constexpr const char* kCodedErrorsHome = "harbex.query.services.feyward";

py::handle coded_class(py::handle exc_type) {
    static PyObject* value_error = nullptr;
    static PyObject* runtime_error = nullptr;
    // The match is by identity: ValueError and RuntimeError themselves are swapped for their coded
    // classes, while any other type, even a subclass of these, is used as given.
    if (exc_type.ptr() == PyExc_ValueError)
        return gil_once(value_error, [] { return import_attr(kCodedErrorsHome, "PlannerValueError"); });
    if (exc_type.ptr() == PyExc_RuntimeError)
        return gil_once(runtime_error, [] { return import_attr(kCodedErrorsHome, "PlannerRuntimeError"); });
    return exc_type;
}

}  // namespace

void make_coded_errors(py::module_& m) {
    py::dict attrs;
    attrs["__doc__"] =
        "An error of the query services' planner whose code a host can test: code is the bare code "
        "(query_too_long, requested_fields_too_large, ...); str(e) is the code, a colon, the limit and what to do.";
    py::dict annotations;
    annotations["code"] = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyUnicode_Type));
    attrs["__annotations__"] = annotations;
    // The base has to exist first, as the two classes below inherit from it. Each also has a
    // builtin base, so a handler for PlannerError and one for ValueError (or RuntimeError) both
    // catch it.
    py::object base = make_exception(m, "PlannerError", PyExc_Exception, attrs);
    py::dict value_attrs;
    value_attrs["__doc__"] = "A PlannerError that is a ValueError: a question, a request or a limit beyond what the "
                             "planner accepts, or a guidance or candidate contract larger than it may return.";
    make_exception(m, "PlannerValueError", py::make_tuple(base, py::handle(PyExc_ValueError)), value_attrs);
    py::dict runtime_attrs;
    runtime_attrs["__doc__"] = "A PlannerError that is a RuntimeError: a plan larger than the planner may return.";
    make_exception(m, "PlannerRuntimeError", py::make_tuple(base, py::handle(PyExc_RuntimeError)), runtime_attrs);
}

void raise_coded(py::handle exc_type, const char* code, const std::string& explanation) {
    py::object exc = py::reinterpret_borrow<py::object>(coded_class(exc_type))(
        py::str(std::string(code) + ": " + explanation));
    // The annotation on the class only declares `code`; the value is set here on each instance,
    // before it is raised.
    exc.attr("code") = py::str(code);
    raise_instance(exc);
}

void raise_query_too_long(long long max_chars) {
    raise_coded(PyExc_ValueError, "query_too_long",
                "the question is longer than " + std::to_string(max_chars) +
                    " characters (MAX_QUERY_CHARS); ask it in fewer words or split it into several questions");
}

void raise_from(py::handle exc, py::handle cause) {
    if (!cause.is_none()) {
        // Both setters steal a reference, so each is handed a new one of its own; sharing one
        // would release the cause once too often. With None as cause, neither is touched.
        PyException_SetCause(exc.ptr(), py::reinterpret_borrow<py::object>(cause).release().ptr());
        PyException_SetContext(exc.ptr(), py::reinterpret_borrow<py::object>(cause).release().ptr());
    }
    raise_instance(exc);
}

void raise_from(py::handle exc_type, const std::string& message, py::handle cause) {
    py::object exc = py::reinterpret_borrow<py::object>(exc_type)(py::str(message));
    raise_from(exc, cause);
}

py::object make_class(py::module_& m, const char* name, py::handle bases, py::dict attrs) {
    // Without this entry, type() would take __module__ from whatever Python frame is running, and
    // call_interface, which goes by __module__, could pass the class over. The entry is written
    // into the caller's own dict.
    if (!attrs.contains("__module__")) attrs["__module__"] = m.attr("__name__");
    py::tuple b = is_tuple(bases) ? py::reinterpret_borrow<py::tuple>(bases) : py::make_tuple(bases);
    py::object cls = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(name, b, attrs);
    m.attr(name) = cls;
    return cls;
}

py::object make_exception(py::module_& m, const char* name, py::handle base, py::dict attrs) {
    return make_class(m, name, base, std::move(attrs));
}

py::object exception_value(const py::error_already_set& e) {
    py::object value = e.value();
    // The fetched traceback holds every frame the error passed; one that
    // an inner `except` clause set on the object is the tail of it.
    if (e.trace() && value && PyExceptionInstance_Check(value.ptr())) {
        // This returns a new reference, or null when the exception has no traceback yet, hence the
        // XDECREF below.
        PyObject* held = PyException_GetTraceback(value.ptr());
        if (held != e.trace().ptr()) PyException_SetTraceback(value.ptr(), e.trace().ptr());
        Py_XDECREF(held);
    }
    return value;
}

// Subclasses match, and `cls` may also be a tuple of classes, as in an `except` clause.
bool exception_matches(const py::error_already_set& e, py::handle cls) {
    return PyErr_GivenExceptionMatches(e.type().ptr(), cls.ptr()) != 0;
}

}  // namespace harbex::rt

namespace harbex::rt {
std::vector<py::object> read_iterable(py::handle value, const char* name) {
    // A plain tuple or list is read in place: iterating one runs no code of
    // its own and yields its items in order.
    PyObject* v = value.ptr();
    // The exact check matters: a subclass may define its own __iter__, so it takes the general
    // path below. On either path the vector owns its items, so later changes to the list do not
    // affect it.
    if (PyTuple_CheckExact(v) || PyList_CheckExact(v)) {
        const Py_ssize_t n = PySequence_Fast_GET_SIZE(v);
        std::vector<py::object> out;
        out.reserve(static_cast<size_t>(n));
        for (Py_ssize_t i = 0; i < n; ++i)
            out.push_back(py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(v, i)));
        return out;
    }
    PyObject* it = PyObject_GetIter(value.ptr());
    if (!it) {
        // Whatever error __iter__ raised is dropped in favour of the refusal that names the
        // argument.
        PyErr_Clear();
        type_error(name, "an iterable", value);
    }
    py::object iter = py::reinterpret_steal<py::object>(it);
    std::vector<py::object> out;
    while (PyObject* item = PyIter_Next(iter.ptr())) out.push_back(py::reinterpret_steal<py::object>(item));
    // PyIter_Next returns null both at the end and on failure; only the indicator tells them
    // apart, and without this test a failing iterator would pass for a short one.
    if (PyErr_Occurred()) throw py::error_already_set();
    return out;
}
}  // namespace harbex::rt
