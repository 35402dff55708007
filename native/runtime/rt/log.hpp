// Logging through Python's logging, to named loggers, with %-style
// arguments, so the host's handlers and filters see every record.
#pragma once

#include "rt/py.hpp"

#include <string>
#include <tuple>

namespace harbex::rt {

class Logger {
public:
    explicit Logger(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    py::object logger() const;
    bool enabled(int level) const;

    template <class... A> void debug(const char* fmt, A&&... a) const { log(10, fmt, std::forward<A>(a)...); }
    template <class... A> void info(const char* fmt, A&&... a) const { log(20, fmt, std::forward<A>(a)...); }
    template <class... A> void warning(const char* fmt, A&&... a) const { log(30, fmt, std::forward<A>(a)...); }
    template <class... A> void error(const char* fmt, A&&... a) const { log(40, fmt, std::forward<A>(a)...); }

    // fmt % args at level, with the error's traceback attached to the record
    // as its exception text (formatters print it after the line), passed
    // through the scrubber first: a traceback repeats the error's text, which
    // may carry another component's credentials. The record's message stays
    // fmt with its %-arguments in args.
    void with_traceback(int level, const char* fmt, py::tuple args, py::handle error) const;

    template <class... A>
    void log(int level, const char* fmt, A&&... a) const {
        if (!enabled(level)) return;
        logger().attr("log")(level, fmt, std::forward<A>(a)...);
    }

private:
    static std::tuple<py::object, py::object, py::object> caller();
    std::string name_;
};

// Records of the host's HTTP client library (the loggers httpx and
// httpcore, and those below them) pass the scrubber before any handler
// sees them: the client logs every request's address, and an address may
// carry a key in its query (the key verifier is asked so) or user
// information. A record's arguments are scrubbed one by one (numbers stay
// numbers, so the library's format still applies); a record without
// arguments has its message scrubbed. Called by each module before every
// request: a filter on each of the library's loggers (so a record factory
// the host sets later changes nothing) and the record factory (for loggers
// made later) are put back in place when missing.
void scrub_http_client_logs();

}  // namespace harbex::rt
