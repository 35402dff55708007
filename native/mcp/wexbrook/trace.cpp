// Price-tracker trace lines (standard output and the trace file, each line
// with its UTC time and process id) and the per-request channel wrappers
// that trace request-body chunks and track how far the response got.
#include "wexbrook.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace harbex::wexbrook {

namespace {

std::string utc_stamp() {
    long long micros = std::llround(rt::wall_seconds() * 1e6);
    time_t secs = static_cast<time_t>(micros / 1000000);
    int millis = static_cast<int>((micros % 1000000) / 1000);
    if (micros < 0) { secs -= 1; millis = static_cast<int>(((micros % 1000000) + 1000000) / 1000); }
    struct tm t {};
    gmtime_r(&secs, &t);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+00:00", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millis);
    return buf;
}

// mkdir -p of the folder holding path; failures are left to the open.
void make_parents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777);
}

void append_line(const std::string& path, const std::string& line) {
    make_parents(path);
    // A symbolic link in the file's place is not followed: whoever can write
    // the working folder must not turn trace lines into writes elsewhere.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return;
    // One write per line, so lines of concurrent writers never interleave.
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
}

// tracing_receive: the host's receive; on a traced request, each request
// body message it gives is reported once it has arrived.
struct TracingReceive {
    static constexpr const char* type_name = "harbex.mcp.wexbrook.tracing_receive";
    py::object receive;
    bool traced = false;

    PyObject* call(PyObject* const*, Py_ssize_t nargs);
    int traverse(visitproc visit, void* arg) {
        Py_VISIT(receive.ptr());
        return 0;
    }
    void clear() { receive = py::object(); }
};

void report_body_chunk(py::handle, rt::RelayEnd& end) {
    if (end.error) return;
    const py::object& message = end.value;
    if (rt::is_dict(message) && rt::str_equals(rt::get(message, rt::interned<"type">()), rt::interned<"http.request">())) {
        py::object body = rt::get(message, rt::interned<"body">(), py::bytes(""));
        bool more = rt::truthy(rt::get(message, rt::interned<"more_body">(), py::bool_(false)));
        trace_line("request_body_chunk bytes=" + std::to_string(py::len(body)) +
                   " more_body=" + (more ? "True" : "False"));
    }
}

PyObject* TracingReceive::call(PyObject* const*, Py_ssize_t nargs) {
    return rt::light_guard([&]() -> PyObject* {
        if (nargs != 0) {
            PyErr_Format(PyExc_TypeError, "tracing_receive() takes 0 positional arguments but %zd were given", nargs);
            return nullptr;
        }
        PyObject* message = PyObject_CallNoArgs(receive.ptr());
        if (!message || !traced) return message;
        return rt::relay(py::reinterpret_steal<py::object>(message), &report_body_chunk, py::none()).release().ptr();
    });
}

}  // namespace

void trace_line(std::string_view message) {
    std::string line = utc_stamp() + " pid=" + std::to_string(::getpid()) + " [TROVIK-TRACE] ";
    line.append(message);
    line.push_back('\n');
    try {
        py::object out = py::module_::import("sys").attr("stdout");
        out.attr("write")(rt::from_utf8(line));
        out.attr("flush")();
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    try {
        py::object path = py::module_::import("os").attr("fspath")(state().module.attr("_TROVIK_TRACE_FILE"));
        append_line(rt::to_utf8(path), line);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
}

// A message of another component may hold request data: one message, one
// line, its escapes unambiguous.
void trace_trovik(py::handle message) {
    trace_line(rt::to_utf8(rt::escape_controls(rt::require_str(message, "message"))));
}

PyObject* Dispatch::call(PyObject* const* args, Py_ssize_t nargs) {
    return rt::light_guard([&]() -> PyObject* {
        if (nargs != 1) {
            PyErr_Format(PyExc_TypeError, "tracking_send() takes 1 positional argument but %zd were given", nargs);
            return nullptr;
        }
        py::handle message = args[0];
        PyObject* type = PyObject_GetItem(message.ptr(), rt::interned<"type">().ptr());
        if (!type) return nullptr;  // nothing is forwarded
        py::object held = py::reinterpret_steal<py::object>(type);
        if (rt::str_equals(type, rt::interned<"http.response.start">())) {
            started = true;
        } else if (rt::str_equals(type, rt::interned<"http.response.body">()) &&
                   !rt::truthy(rt::get(message, rt::interned<"more_body">(), Py_False))) {
            complete = true;
        }
        // The host's own awaitable: awaiting this call awaits the send.
        PyObject* sent = PyObject_CallOneArg(send.ptr(), message.ptr());
        return sent;
    });
}

int Dispatch::traverse(visitproc visit, void* arg) {
    Py_VISIT(send.ptr());
    Py_VISIT(ctx_var.ptr());
    Py_VISIT(ctx_token.ptr());
    Py_VISIT(path.ptr());
    return 0;
}

void Dispatch::clear() {
    send = py::object();
    ctx_var = py::object();
    ctx_token = py::object();
    path = py::object();
}

py::object tracing_receive(py::object receive, bool traced) {
    TracingReceive r;
    r.receive = std::move(receive);
    r.traced = traced;
    return rt::make_light(std::move(r));
}

void bind_tracing(py::module_& m) {
    m.def("_trace_trovik", [](py::object message) { trace_trovik(message); }, py::arg("message"));
}

}  // namespace harbex::wexbrook
