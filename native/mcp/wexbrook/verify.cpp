// Remote key verification: one pooled client per middleware, a 60-second
// cache of accepted keys and a 300-second grace while the verifier fails
// transiently. An authoritative rejection removes the key at once. One
// request per key is under way at a time: requests for a key that is being
// verified wait for that answer. Entries past the grace are swept out.
#include "wexbrook.hpp"

namespace harbex::wexbrook {

namespace {

constexpr double kCacheTtl = 60;
constexpr double kStaleGrace = 300;

py::object get_client(py::object self) {
    py::object client = self.attr(rt::interned<"_client">());
    if (!client.is_none()) return client;
    py::module_ httpx = py::module_::import("httpx");
    py::module_ m = state().module;
    py::object timeout = httpx.attr("Timeout")(m.attr("_VERIFY_READ_TIMEOUT_SECONDS"),
                                               py::arg("connect") = m.attr("_VERIFY_CONNECT_TIMEOUT_SECONDS"));
    py::object limits = httpx.attr("Limits")(py::arg("max_connections") = m.attr("_VERIFY_MAX_CONNECTIONS"),
                                             py::arg("max_keepalive_connections") = m.attr("_VERIFY_MAX_KEEPALIVE"),
                                             py::arg("keepalive_expiry") = m.attr("_VERIFY_KEEPALIVE_EXPIRY_SECONDS"));
    client = httpx.attr("AsyncClient")(py::arg("timeout") = timeout, py::arg("limits") = limits);
    self.attr(rt::interned<"_client">()) = client;
    return client;
}

// "ClassName: ClassName('message')", the message scrubbed: it goes to a log
// line and into the error's message. Never the error's own repr: that of a
// UnicodeEncodeError, say, holds the whole text it failed on, the key.
py::str failure_description(const py::error_already_set& e) {
    py::object value = rt::exception_value(e);
    std::string name = rt::type_name(value);
    std::string message = rt::to_utf8(py::repr(rt::scrub(value)));
    return rt::from_utf8(name + ": " + name + "(" + message + ")");
}

// A key goes out in a request header, which carries printable ASCII only
// and no blank at either end. Any other key (a zero-width space pasted
// along, a line break) cannot be what the verifier issued: it is refused
// without a request, not taken for a verifier failure.
bool can_be_sent(py::handle key) {
    if (!rt::is_str(key) || !PyUnicode_IS_ASCII(key.ptr())) return false;
    const char* data = reinterpret_cast<const char*>(PyUnicode_DATA(key.ptr()));
    Py_ssize_t n = PyUnicode_GET_LENGTH(key.ptr());
    if (n == 0 || data[0] == ' ' || data[n - 1] == ' ') return false;
    for (Py_ssize_t i = 0; i < n; ++i)
        if (data[i] < 0x20 || data[i] == 0x7F) return false;
    return true;
}

}  // namespace

std::optional<py::object> verified_without_request(py::handle cache, py::handle url, py::handle key, double& now) {
    if (!rt::truthy(key) || !rt::truthy(url) || !can_be_sent(key)) return py::object(py::none());
    now = rt::wall_seconds();
    py::object entry = rt::get(cache, key);
    if (entry.is_none()) return std::nullopt;
    PyObject* e = entry.ptr();
    if (PyTuple_CheckExact(e) && PyTuple_GET_SIZE(e) == 2 && PyFloat_CheckExact(PyTuple_GET_ITEM(e, 0))) {
        if (now - PyFloat_AS_DOUBLE(PyTuple_GET_ITEM(e, 0)) < kCacheTtl)
            return py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(e, 1));
    } else if (now - entry[py::int_(0)].cast<double>() < kCacheTtl) {
        return py::object(entry[py::int_(1)]);
    }
    return std::nullopt;
}

namespace {

double entry_time(py::handle entry) { return entry[py::int_(0)].cast<double>(); }

// Drops the entries that can no longer admit anyone, neither fresh nor
// within the grace: at most once a cache period, so the walk costs little
// per request and the cache holds only the keys of the last few minutes.
void sweep(py::handle self, py::dict cache, double now) {
    py::object last = self.attr(rt::interned<"_verify_swept_at">());
    if (now - py::float_(last).cast<double>() < kCacheTtl) return;
    self.attr(rt::interned<"_verify_swept_at">()) = py::float_(now);
    py::list stale;
    for (auto item : cache) {
        double at = 0;
        try {
            at = entry_time(item.second);
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
            continue;  // not an entry this code wrote: left alone
        } catch (const py::cast_error&) {
            continue;
        }
        if (now - at >= kStaleGrace) stale.append(item.first);
    }
    for (auto key : stale)
        if (PyDict_DelItem(cache.ptr(), key.ptr()) < 0) throw py::error_already_set();
}

// The verifier's `valid` admits only as JSON true or a non-zero number. A
// text is refused whatever it says: "false" and "no" are non-empty texts,
// and a verifier that answers in words must not open the door by them.
bool accepts(py::handle valid) {
    if (valid.ptr() == Py_True) return true;
    if (rt::is_int(valid) || PyFloat_Check(valid.ptr())) return rt::truthy(valid);
    return false;
}

// One request to the verifier for a key the cache cannot answer.
rt::Async<py::object> ask_verifier(py::object self, py::object url, py::dict cache, py::object api_key) {
    double now = rt::wall_seconds();
    sweep(self, cache, now);
    py::str description("");
    try {
        // The key travels in the request's query, and the client logs the
        // address of every request.
        rt::scrub_http_client_logs();
        py::object client = self.attr(rt::interned<"_get_client">())();
        py::dict params;
        params[rt::interned<"api_key">()] = api_key;
        py::dict headers;
        headers[rt::interned<"X-MCP-API-Key">()] = api_key;
        headers[rt::interned<"X-Harbex-Version">()] = state().version;
        py::object request = client.attr(rt::interned<"get">())(url, py::arg("params") = params, py::arg("headers") = headers);
        py::object response = co_await std::move(request);
        int status = response.attr(rt::interned<"status_code">()).cast<int>();
        if (status == 200) {
            py::object answer = response.attr(rt::interned<"json">())();
            if (!rt::is_dict(answer)) rt::raise(PyExc_TypeError, "verification answer is not a JSON object");
            if (accepts(rt::get(answer, rt::interned<"valid">()))) {
                cache[api_key] = py::make_tuple(now, answer);
                co_return answer;
            }
            cache.attr(rt::interned<"pop">())(api_key, py::none());
            co_return py::none();
        }
        if (status == 401 || status == 403) {
            cache.attr(rt::interned<"pop">())(api_key, py::none());
            co_return py::none();
        }
        description = py::str("HTTP " + std::to_string(status));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        description = failure_description(e);
    }

    // The grace rests on the entry as it stands now: a rejection that
    // removed the key while this request was under way wins.
    py::object current = rt::get(cache, api_key);
    if (!current.is_none() && now - entry_time(current) < kStaleGrace) {
        logger().warning("远程校验 API Key 临时失败(%s)，命中过期缓存宽限放行", description);
        co_return current[py::int_(1)];
    }
    logger().warning("远程校验 API Key 失败且无可用缓存宽限: %s", description);
    rt::raise(state().unavailable, description);
}

rt::Async<py::object> verify_remote(py::object self, py::object api_key) {
    py::object url = self.attr(rt::interned<"_auth_verify_url">());
    py::dict cache = self.attr(rt::interned<"_verify_cache">());
    double now = 0;
    if (auto known = verified_without_request(cache, url, api_key, now)) co_return *known;

    // The request runs as a task of its own, so that a waiting request that
    // goes away (a client that disconnects) does not cancel it for the
    // others; its entry leaves the table when it ends, whatever the answer,
    // so a failure is never reused by a later request.
    py::dict inflight = self.attr(rt::interned<"_verify_inflight">());
    py::object task = rt::get(inflight, api_key);
    if (task.is_none()) {
        task = rt::spawn(rt::make_coroutine(ask_verifier(self, url, cache, api_key), "ApiKeyWexbrook._verify_remote"));
        inflight[api_key] = task;
        py::object mine = task;
        task.attr("add_done_callback")(py::cpp_function([inflight, api_key, mine](py::handle) {
            py::object now_there = rt::get(inflight, api_key);
            if (now_there.is(mine) && PyDict_DelItem(inflight.ptr(), api_key.ptr()) < 0) throw py::error_already_set();
        }));
    }
    py::object shared = py::module_::import("asyncio").attr("shield")(task);
    py::object answer = co_await std::move(shared);
    co_return answer;
}

}  // namespace

void bind_verification(py::handle cls) {
    rt::def_method(cls, "_get_client", [](py::object self) { return get_client(self); });
    rt::def_async_method(cls, "_verify_remote", &verify_remote, py::arg("api_key"));
}

}  // namespace harbex::wexbrook
