// The binding record and its error, the per-loop login locks, the lifetime
// of a freshly obtained JWT and the test for an explicit 401/403 refusal.
#include "veltrane.hpp"

#include <cmath>
#include <unordered_set>
#include <utility>

namespace harbex::veltrane {

namespace {

// Borrowed, not counted: the module must outlive its use here, and set_module must run before the
// first call of global.
PyObject* module_ptr = nullptr;

// A decimal number as text: optional sign, digits with an optional
// fraction, an optional exponent, blanks around it.
const rt::Regex& decimal_text() {
    // Built once, on first use. The pattern is narrower than Python's float(), which would also
    // take "nan", "inf" and "1_000"; "1.5e3" and " 42 " pass both.
    static const rt::Regex& re =
        rt::make_kept<rt::Regex>(R"(\s*[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\s*)");
    return re;
}

// The claim exp as seconds since the epoch; throws for anything else.
double exp_seconds(py::handle exp) {
    // Tested before the integers because bool is a kind of int in Python. True counts as one
    // second after the epoch, long expired.
    if (rt::is_bool(exp)) return exp.ptr() == Py_True ? 1.0 : 0.0;
    if (rt::is_int(exp) || rt::is_float(exp)) return py::cast<double>(py::float_(py::reinterpret_borrow<py::object>(exp)));
    if (rt::is_str(exp) && decimal_text().fullmatch(rt::to_u32(exp)))
        return py::cast<double>(py::float_(py::reinterpret_borrow<py::object>(exp)));
    throw py::value_error("exp");
}

// Turns the token's exp claim into whole seconds left. A claim 90.7 seconds ahead gives 90 and a
// past one gives 0, while a missing, falsy or unreadable claim gives kDefaultLifetime. The result
// is capped at MAX_JWT_TTL.
py::object jwt_expires_in(py::object jwt) {
    py::object drevance = rt::import_module("harbex.auth.core.drevance");
    py::object max_ttl = drevance.attr("MAX_JWT_TTL");
    py::object expires_in = py::int_(kDefaultLifetime);
    try {
        py::object claims = global("_decode_jwt_payload")(jwt);
        py::object exp = rt::get(claims, "exp");
        if (rt::truthy(exp)) {
            double left = exp_seconds(exp) - rt::wall_seconds();
            // Text such as "1e999" matches the pattern but converts to infinity, which has no
            // whole-number form.
            if (!std::isfinite(left)) throw py::value_error("exp");
            py::object whole = py::reinterpret_steal<py::object>(PyLong_FromDouble(std::trunc(left)));
            if (!whole) throw py::error_already_set();
            expires_in = whole > py::int_(0) ? whole : py::int_(0);
        }
    } catch (py::error_already_set& e) {
        // Problems with the token fall back to the default, but KeyboardInterrupt and SystemExit
        // are not Exceptions and must keep travelling.
        if (!e.matches(PyExc_Exception)) throw;
        expires_in = py::int_(kDefaultLifetime);
    } catch (std::exception&) {
        expires_in = py::int_(kDefaultLifetime);
    }
    // The cap applies to the default lifetime as well as to a computed one.
    return (max_ttl < expires_in) ? max_ttl : expires_in;
}

// Holds a threading.Lock for a C++ scope.
class Guard {
public:
    explicit Guard(py::object lock) : lock_(std::move(lock)) { lock_.attr("acquire")(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
        PyObject* r = PyObject_CallMethod(lock_.ptr(), "release", nullptr);
        // A destructor must not throw, so a failing release is reported through Python's
        // unraisable hook.
        if (!r) PyErr_WriteUnraisable(lock_.ptr());
        Py_XDECREF(r);
    }

private:
    py::object lock_;
};

// Returns one shared lock per event loop and credential scope, creating it on first request. It
// must be called from a running loop, otherwise get_running_loop raises.
py::object get_login_lock(py::object credential_scope) {
    rt::require_str(credential_scope, "credential_scope");
    py::object loop = rt::import_attr("asyncio", "get_running_loop")();
    // Loops in different threads share these dictionaries. Without the guard two callers could
    // each miss the entry and create a lock of their own, so both would log in.
    Guard held(global("_login_locks_guard"));
    py::object locks = global("_login_locks");
    py::object by_scope = locks.attr("get")(loop);
    if (by_scope.is_none()) {
        // The values are weak: an entry vanishes once nobody holds its lock. Callers must keep the
        // returned object for as long as they rely on it, and unused scopes do not pile up.
        by_scope = rt::import_attr("weakref", "WeakValueDictionary")();
        locks[loop] = by_scope;
    }
    py::object lock = by_scope.attr("get")(credential_scope);
    if (lock.is_none()) {
        lock = rt::new_lock();
        by_scope[credential_scope] = lock;
    }
    return lock;
}

// getattr(obj, name, None), where only a missing attribute counts as absent.
py::object attribute_or_none(py::handle obj, const char* name) {
    PyObject* value = PyObject_GetAttrString(obj.ptr(), name);
    if (value) return py::reinterpret_steal<py::object>(value);
    // A property that fails with some other error is passed on, so a broken exception object is
    // not mistaken for one without a status.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
    PyErr_Clear();
    return py::none();
}

bool is_refusal_status(py::handle status) {
    if (status.is_none()) return false;
    return rt::py_equal(status, py::int_(401)) || rt::py_equal(status, py::int_(403));
}

// Searches the exception and its chain for status 401 or 403, on the object itself or on its
// response. A RuntimeError raised from an HTTP error whose response has status 403 is found in the
// second round.
py::object is_auth_rejection(py::object exc) {
    std::unordered_set<PyObject*> visited;
    py::object current = exc;
    // Exception chains can form a loop; insert reports an object already seen and ends the walk.
    while (!current.is_none() && visited.insert(current.ptr()).second) {
        py::object status = attribute_or_none(current, "status_code");
        py::object response = attribute_or_none(current, "response");
        if (is_refusal_status(status)) return py::bool_(true);
        if (!response.is_none() && is_refusal_status(attribute_or_none(response, "status_code")))
            return py::bool_(true);
        py::object cause = attribute_or_none(current, "__cause__");
        // An explicit cause wins over the context. The context is followed even after "raise ...
        // from None", because __suppress_context__ is not consulted.
        current = cause.is_none() ? attribute_or_none(current, "__context__") : cause;
    }
    return py::bool_(false);
}

py::object error_to_dict(py::object self) {
    py::dict contract;
    contract["code"] = self.attr("code");
    contract["message"] = py::str(self);
    return contract;
}

void export_error(py::module_& m) {
    py::dict attrs;
    attrs["__doc__"] = text::kErrorDoc;
    attrs["code"] = text::kCode;
    // Deriving from RuntimeError means that callers who catch RuntimeError also catch this error.
    py::object cls = rt::make_exception(m, "ZellCredentialBindingError", PyExc_RuntimeError, attrs);
    rt::def_method(cls, "to_dict", &error_to_dict, "The error as a dict: {code, message}.", rt::types("-> dict[str, str]"));
}

// The sensitive fields stay out of the record's repr, so a binding that is
// logged or shown never carries the session or the token.
void export_record(py::module_& m) {
    py::object field = rt::import_attr("dataclasses", "field");
    py::object str_type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyUnicode_Type));
    py::object bool_type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBool_Type));
    // Fields with a default must come after those without one, as in any dataclass, so the first
    // four have to be passed on construction.
    py::list fields;
    fields.append(py::make_tuple("credential_scope", str_type));
    fields.append(py::make_tuple("user_email", str_type));
    py::module_ typing = py::module_::import("typing");
    py::object optional_text = typing.attr("Optional")[str_type];
    fields.append(py::make_tuple("session_id", optional_text, field(py::arg("repr") = false)));
    fields.append(py::make_tuple("jwt", optional_text, field(py::arg("repr") = false)));
    fields.append(py::make_tuple("runtime_auth",
                                 typing.attr("Optional")[py::module_::import("builtins").attr("tuple")[
                                     py::make_tuple(optional_text, optional_text)]],
                                 field(py::arg("default") = py::none(), py::arg("repr") = false)));
    fields.append(py::make_tuple("refreshed", bool_type, field(py::arg("default") = false)));
    py::object cls = rt::make_frozen_record(m, "ZellCredentialBinding", fields);
    cls.attr("__doc__") = text::kBindingDoc;
}

}  // namespace

void set_module(py::handle m) { module_ptr = m.ptr(); }

py::object global(const char* name) { return rt::module_global(module_ptr, name); }

// None and other falsy values become "", so callers need to test only for length zero. " USER "
// becomes "user", which keeps one person from getting several scopes.
py::str normalise_email(py::handle value) {
    if (value.is_none() || !rt::truthy(value)) return py::str("");
    return rt::lower(rt::strip(rt::text_of(value)));
}

// Only None and the empty string count as absent. A string of blanks is present, and so is a falsy
// value of another type.
bool present(py::handle value) {
    if (value.is_none()) return false;
    return !(rt::is_str(value) && PyUnicode_GET_LENGTH(value.ptr()) == 0);
}

// Ends by raising, and callers rely on that: they go on as if the refused condition could no
// longer hold. A null cause raises the error without a chain.
void refuse(py::handle message, py::handle cause) {
    py::object error = global("ZellCredentialBindingError")(message);
    if (cause) rt::raise_from(error, cause);
    rt::raise_instance(error);
}

void refuse(const char* message) { refuse(py::str(message)); }

namespace {

// An owned reference that is released under the GIL wherever it dies: the
// worker's result crosses threads in one.
struct Owned {
    PyObject* ptr = nullptr;
    Owned() = default;
    explicit Owned(PyObject* p) : ptr(p) {}
    // The source is emptied, so exactly one of the two objects drops the reference.
    Owned(Owned&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    Owned& operator=(Owned&&) = delete;
    Owned(const Owned&) = delete;
    ~Owned() {
        // A moved-from object holds null and can die without taking the GIL.
        if (ptr) {
            py::gil_scoped_acquire gil;
            Py_DECREF(ptr);
        }
    }
};

}  // namespace

// Runs the blocking exchange on a worker thread so that the event loop stays free, and returns
// what the client returned without checking it. from_request does that with require_token.
rt::Async<py::object> exchange_in_worker(py::object client, py::object session_id) {
    py::object call = client.attr("get_token_by_session");
    // A worker thread does not inherit context variables by itself. Running the call in a copy
    // shows it the request's values and keeps its own changes away from the caller.
    py::object context = rt::import_attr("contextvars", "copy_context")();
    py::object alias = py::str(kZell);
    auto work = [call, context, session_id, alias]() -> Owned {
        py::gil_scoped_acquire gil;
        py::object jwt = context.attr("run")(call, session_id, alias);
        // Hands the reference over to Owned, which can be destroyed on a thread that does not hold
        // the GIL; a plain py::object cannot.
        return Owned(jwt.release().ptr());
    };
    Owned jwt = co_await rt::to_thread(std::move(work));
    // The reference moves into the returned object, and the pointer left behind is null, so it is
    // not dropped twice.
    co_return py::reinterpret_steal<py::object>(std::exchange(jwt.ptr, nullptr));
}

void export_binding(py::module_& m) {
    export_error(m);
    // _get_login_lock finds both objects by these names. The outer dictionary has weak keys, so a
    // loop's locks go when the loop itself is collected.
    m.attr("_login_locks_guard") = rt::import_attr("threading", "Lock")();
    m.attr("_login_locks") = rt::import_attr("weakref", "WeakKeyDictionary")();
    export_record(m);
    m.def("_jwt_expires_in", &jwt_expires_in, py::arg("jwt"));
    m.def("_get_login_lock", &get_login_lock, py::arg("credential_scope"));
    m.def("_is_auth_rejection", &is_auth_rejection, py::arg("exc"));
}

}  // namespace harbex::veltrane
