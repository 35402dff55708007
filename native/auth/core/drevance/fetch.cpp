// Getting a JWT: the cached read under the per-system thread lock and the
// lock file, the exchange at a system's token endpoint, the forced
// refreshes, the stateless session exchange and the request headers.
#include "drevance.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace harbex::drevance {

namespace {

// Holds a Python threading.Lock; its acquire waits without the GIL.
class ThreadLockHold {
public:
    // If acquire raises, the object was never constructed and the destructor does not run, so a
    // lock that was not obtained is not released.
    explicit ThreadLockHold(py::object lock) : lock_(std::move(lock)) { lock_.attr("acquire")(); }
    // A copy would release the same lock a second time.
    ThreadLockHold(const ThreadLockHold&) = delete;
    ThreadLockHold& operator=(const ThreadLockHold&) = delete;
    // Uses the C API because an exception leaving a destructor would end the process. A failed
    // release is reported as unraisable instead.
    ~ThreadLockHold() {
        PyObject* r = PyObject_CallMethod(lock_.ptr(), "release", nullptr);
        if (!r) PyErr_WriteUnraisable(lock_.ptr());
        Py_XDECREF(r);
    }

private:
    py::object lock_;
};

// Reads errno, so nothing that may change it can run between the failed system call and this one.
[[noreturn]] void raise_os_error(py::handle filename) {
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, filename.ptr());
    throw py::error_already_set();
}

// The lock file ".lock_<system key>" in the store's folder, held with an
// exclusive flock. It is opened without following a symbolic link and
// without truncating, so a link or a file planted at that name is never
// written through; a FIFO there fails the open instead of blocking it.
class FileLock {
public:
    explicit FileLock(py::handle path) : path_(py::reinterpret_borrow<py::object>(path)) {
        // fsencode turns the path into the bytes the file system uses, including names that are
        // not valid UTF-8.
        py::bytes raw = rt::import_attr("os", "fsencode")(path);
        std::string name = raw;
        // O_CLOEXEC keeps the descriptor out of programs the process starts; an inherited copy
        // would keep the flock alive after this object has closed its own. Mode 0600 applies only
        // when the file is created.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        // Throwing here means the destructor never sees a negative descriptor.
        if (fd_ < 0) raise_os_error(path_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Unlocks (also when locking failed), then closes.
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }

    // Returns only with the lock held. An interrupted wait is retried, and other failures become
    // OSError with the lock file's path.
    void lock_exclusive() {
        for (;;) {
            int rc = 0;
            int err = 0;
            {
                // The wait can last as long as another process's whole exchange. With the GIL
                // held, every other Python thread here would stand still for that time.
                py::gil_scoped_release nogil;
                rc = ::flock(fd_, LOCK_EX);
                // Copied before the GIL is taken back, since that may overwrite errno. It is
                // restored below for raise_os_error.
                err = errno;
            }
            if (rc == 0) return;
            if (err != EINTR) {
                errno = err;
                raise_os_error(path_);
            }
            // Runs pending Python signal handlers, so Ctrl-C ends the wait with KeyboardInterrupt;
            // if no handler raises, the loop waits again.
            if (PyErr_CheckSignals() < 0) throw py::error_already_set();
        }
    }

private:
    py::object path_;
    int fd_ = -1;
};

// The system key as a lock-file name: one plain file name, nothing that
// reaches outside the store's folder.
py::object lock_path(py::handle self, py::handle system_key) {
    py::str key = rt::require_str(system_key, "system_key");
    rt::u32 text = rt::to_u32(key);
    // The key "crm" gives ".lock_crm", while "", "a/b" and "a..b" raise ValueError. A NUL would
    // cut the name short when it is passed to open as a C string, so keys that differ only after
    // it would share a lock.
    if (text.empty() || text.find(U'/') != rt::u32::npos || text.find(U'\0') != rt::u32::npos ||
        text.find(U"..") != rt::u32::npos)
        throw py::value_error(text::kBadLockName);
    py::object os_path = rt::import_module("os.path");
    py::object folder = rt::import_attr("os", "fspath")(self.attr("_store").attr("base_dir"));
    return os_path.attr("join")(folder, py::str(kLockPrefix) + key);
}

// The type test has to come first, because PyUnicode_GET_LENGTH may only be used on a str.
bool non_empty_text(py::handle value) { return rt::is_str(value) && PyUnicode_GET_LENGTH(value.ptr()) > 0; }

// The stored JWT of the system while its record is valid, else None. A
// record whose jwt is not a usable text is never served.
py::object stored_valid_jwt(py::handle self, py::handle system_key) {
    // Loads from the store on each call and keeps nothing, because get_token calls this again
    // after waiting for the file lock.
    py::object creds = self.attr("_store").attr("load")();
    if (creds.is_none() || !rt::truthy(creds)) return py::none();
    py::object tokens = rt::get(creds, "tokens");
    if (tokens.is_none() || !rt::truthy(tokens)) return py::none();
    py::object entry = rt::get(tokens, system_key);
    if (entry.is_none() || !rt::truthy(entry)) return py::none();
    // Validity is decided by the object's own _is_valid, so a replacement of that method governs
    // what is served here.
    if (!rt::truthy(self.attr("_is_valid")(entry))) return py::none();
    py::object jwt = rt::get(entry, "jwt");
    return non_empty_text(jwt) ? jwt : py::none();
}

// Goes through the attribute, not the C++ function, so an overridden _fetch_token is used by
// get_token as well.
py::object fetch_for(py::handle self, py::handle system, py::handle system_key) {
    return self.attr("_fetch_token")(system_key, system[py::str("url")], system[py::str("token_endpoint")]);
}

// Checks the store, waits for the lock file, checks again and only then fetches. The thread lock
// orders threads of this process and the lock file orders processes. Both are held through the
// exchange and the save; on return the file lock goes first, as it was declared last.
py::object get_token(py::object self, py::object alias) {
    py::object system = self.attr("_registry").attr("get")(alias);
    py::object system_key = system[py::str("system_key")];
    // One lock per system key, so requests for different systems do not wait for each other. It is
    // held even for a read that finds a valid JWT.
    ThreadLockHold held(global("_get_thread_lock")(system_key));

    py::object jwt = stored_valid_jwt(self, system_key);
    if (!jwt.is_none()) return jwt;
    // Without fcntl only the thread lock applies, and separate processes may each run an exchange.
    if (!rt::truthy(global("_FCNTL_AVAILABLE"))) return fetch_for(self, system, system_key);

    FileLock file(lock_path(self, system_key));
    file.lock_exclusive();
    // Suppose processes A and B both found nothing. A gets the lock, fetches and saves; B then
    // wakes and finds A's JWT here. Without this second read B would repeat the exchange.
    jwt = stored_valid_jwt(self, system_key);
    if (!jwt.is_none()) return jwt;
    return fetch_for(self, system, system_key);
}

// Sends the session id as a JSON body and returns the decoded answer. Errors leave unconverted;
// the two callers pass them to convert.
py::object post_session(py::handle url, py::handle session_id) {
    py::dict body;
    body["session_id"] = session_id;
    py::object headers = global("_get_mcp_api_key_header")();
    rt::scrub_http_client_logs();  // the client logs the address of every request
    py::object response = global("httpx").attr("post")(url, py::arg("json") = body, py::arg("headers") = headers,
                                                       py::arg("timeout") = kExchangeTimeout);
    // An error status has to raise before the body is read, so that convert can report the status
    // code.
    response.attr("raise_for_status")();
    return response.attr("json")();
}

bool is_status_error(const py::error_already_set& e) {
    return rt::exception_matches(e, global("httpx").attr("HTTPStatusError"));
}

// Converts a failed exchange into the host's TokenFetchError naming `name`.
[[noreturn]] void convert(const py::error_already_set& e, py::handle name) {
    py::object error = rt::exception_value(e);
    // Tested first because only a status error is known to carry a response; its message shows
    // just the code. Other errors show their scrubbed text.
    if (is_status_error(e)) raise_status_failure(name, error.attr("response").attr("status_code"), error);
    raise_exchange_failure(name, rt::scrub(error), error);
}

// Raises a Python error inside an exchange, where it is converted with the
// others.
[[noreturn]] void fail(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    throw py::error_already_set();
}

// None and numeric text such as "3600" are refused, so the comparison with MAX_JWT_TTL works on
// numbers.
bool is_number(py::handle value) { return rt::is_int(value) || rt::is_float(value) || rt::is_bool(value); }

// Exchanges the current session for a JWT, saves it and returns it. The session id is read outside
// the try block, so an error there reaches the caller as it is and not as a TokenFetchError.
py::object fetch_token(py::object self, py::object system_key, py::object url, py::object endpoint) {
    py::object session_id = self.attr("get_session_id")();
    try {
        // Leaves exactly one slash at the joint: "base/" and "/token" give "base/token", as do
        // "base" and "token".
        py::object joined = url.attr("rstrip")("/") + py::str("/") + endpoint.attr("lstrip")("/");
        py::object data = post_session(joined, session_id);
        py::object jwt = data[py::str("jwt")];
        py::object expires_in = py::int_(kDefaultLifetime);
        // An answer without expires_in gets the default of 7200, while one that holds it as null
        // fails the number check.
        if (rt::contains(data, "expires_in")) {
            expires_in = data[py::str("expires_in")];
            if (!is_number(expires_in)) fail(PyExc_TypeError, "expires_in 不是数字");
        }
        py::object max_ttl = global("MAX_JWT_TTL");
        // Takes the smaller value: with a limit of 3600, an answer of 7200 is stored as 3600 and
        // one of 600 stays 600.
        py::object lifetime = (max_ttl < expires_in) ? max_ttl : expires_in;
        // A token that is not a usable text would be saved and served as
        // valid for its whole lifetime: refuse it before anything is saved.
        if (!non_empty_text(jwt)) fail(PyExc_ValueError, text::kNoJwtInAnswer);
        // Inside the try block, so a failed save is also raised as TokenFetchError and the JWT is
        // not returned.
        self.attr("_store").attr("save_token")(system_key, jwt, lifetime);
        return jwt;
    } catch (py::error_already_set& e) {
        // KeyboardInterrupt and SystemExit do not derive from Exception and pass through
        // unconverted.
        if (!e.matches(PyExc_Exception)) throw;
        convert(e, system_key);
    }
}

// Skips both the stored record and the locks of get_token; _fetch_token saves the result.
py::object refresh_token(py::object self, py::object alias) {
    py::object system = self.attr("_registry").attr("get")(alias);
    py::object system_key = system[py::str("system_key")];
    py::object url = system[py::str("url")];
    py::object endpoint = system[py::str("token_endpoint")];
    return self.attr("_fetch_token")(system_key, url, endpoint);
}

// Maps each alias to "ok" or to "失败: " and the scrubbed error, and goes on after a failure. A
// system without an "alias" entry is the exception: the lookup in the handler raises again and
// ends the loop.
py::object refresh_all(py::object self) {
    py::dict result;
    for (const py::object& system : rt::read_iterable(self.attr("_registry").attr("list_all")(), "list_all()")) {
        try {
            py::object system_key = system[py::str("system_key")];
            py::object url = system[py::str("url")];
            py::object endpoint = system[py::str("token_endpoint")];
            self.attr("_fetch_token")(system_key, url, endpoint);
            result[system[py::str("alias")]] = "ok";
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
            result[system[py::str("alias")]] = py::str(text::kRefreshFailed) + rt::scrub(rt::exception_value(e));
        }
    }
    return result;
}

// Works from the given session alone and never touches the store. The argument check and the
// registry lookup stand outside the try block, so their errors are not converted.
py::object get_token_by_session(py::object self, py::object session_id, py::object alias) {
    rt::require_str(session_id, "session_id");
    py::object system = self.attr("_registry").attr("get")(alias);
    try {
        // Joins the two texts as they are, unlike fetch_token, so one of them has to supply the
        // slash.
        py::object url = rt::text_of(system[py::str("url")]) + rt::text_of(system[py::str("token_endpoint")]);
        py::object data = post_session(url, session_id);
        py::object jwt = data[py::str("jwt")];
        // None and empty text are returned to the caller; other types raise a TypeError that
        // convert turns into TokenFetchError.
        if (!jwt.is_none() && !rt::is_str(jwt)) fail(PyExc_TypeError, "jwt 不是文本");
        return jwt;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        convert(e, alias);
    }
}

py::object get_thread_lock(py::object key) {
    rt::require_str(key, "key");
    // Makes lookup and insertion one step. Otherwise two threads could each create a lock for the
    // same key and both enter get_token's guarded part. The mutex is released on return, before
    // the caller waits for the key's own lock.
    ThreadLockHold held(global("_thread_locks_mutex"));
    py::object locks = global("_thread_locks");
    py::object lock = rt::get(locks, key);
    if (lock.is_none()) {
        lock = rt::import_attr("threading", "Lock")();
        locks[key] = lock;
    }
    return lock;
}

py::object get_mcp_api_key_header() {
    py::dict headers;
    headers["X-Harbex-Version"] = global("__version__");
    try {
        py::object forwarded = rt::import_attr("harbex.mcp.context", "get_mcp_request_headers")();
        // Runs after the version header is set, so a forwarded header of the same name replaces
        // it.
        headers.attr("update")(forwarded);
    } catch (py::error_already_set& e) {
        // A failed import or lookup is dropped, and the request goes out with the headers
        // collected so far.
        if (!e.matches(PyExc_Exception)) throw;
    }
    return headers;
}

// For the name "crm" and status 502 this gives "获取 crm JWT 失败: 502".
py::str fetch_message(py::handle name, const char* infix, py::handle detail) {
    return py::str(text::kFetchPrefix) + rt::text_of(name) + py::str(infix) + rt::text_of(detail);
}

}  // namespace

void raise_status_failure(py::handle name, py::handle status, py::handle cause) {
    py::object error = global("TokenFetchError")(fetch_message(name, text::kFailedInfix, status),
                                                 py::arg("status_code") = status);
    rt::raise_from(error, cause);
}

void raise_exchange_failure(py::handle name, py::handle error_text, py::handle cause) {
    py::object error = global("TokenFetchError")(fetch_message(name, text::kErrorInfix, error_text));
    rt::raise_from(error, cause);
}

void add_fetch_methods(py::object cls) {
    rt::def_method(cls, "_fetch_token", &fetch_token, py::arg("system_key"), py::arg("url"), py::arg("endpoint"));
    rt::def_method(cls, "get_token", &get_token, py::arg("alias"),
                   "A valid JWT of the system: the stored one while it is valid, otherwise one fetched from the token endpoint under a lock.", rt::types("alias: str -> str"));
}

void add_refresh_methods(py::object cls) {
    rt::def_method(cls, "refresh_token", &refresh_token, py::arg("alias"), "Fetches and stores a new JWT for one system, whatever the stored one's state.",
                   rt::types("alias: str -> str"));
    rt::def_method(cls, "refresh_all", &refresh_all, "Refreshes the JWT of every registered system, logging each outcome.", rt::types("-> dict[str, str]"));
    rt::def_method(cls, "get_token_by_session", &get_token_by_session, py::arg("session_id"), py::arg("alias"),
                   "The system's JWT for the given session, without reading or storing any credential.", rt::types("session_id: str, alias: str -> str"));
}

void export_fetch_functions(py::module_& m) {
    // get_token finds this function through the module's globals, so the exported name has to
    // match the one it looks up.
    m.def("_get_thread_lock", &get_thread_lock, py::arg("key"));
    m.def("_get_mcp_api_key_header", &get_mcp_api_key_header);
}

}  // namespace harbex::drevance
