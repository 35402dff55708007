// Test-only module: exposes the runtime's regex wrapper and text helpers to
// the differential tests, which hold them against CPython. Built into
// build/testing, never into the importable host tree.
#include "rt/all.hpp"

#include <cstring>

namespace rt = harbex::rt;

namespace {

// Wraps the runtime's regex class and its text, JSON, error, logging and clock helpers in thin
// Python functions, so that their answers can be compared with Python's own. Text arguments are
// mostly turned into UTF-32 first and results turned back, which makes offsets count code points
// as Python's str does. Matches leave as tuples of spans through the function below, with None
// standing for no match or for a group that took no part.
py::object spans_of(const std::optional<rt::Match>& m) {
    if (!m) return py::none();
    py::list out;
    // Group 0 is the whole match, hence the inclusive bound: a pattern with two groups gives three
    // entries. For (a)|(b) on "b" the result is ((0, 1), None, (0, 1)).
    for (int g = 0; g <= m->group_count(); ++g) {
        if (m->matched(g)) out.append(py::make_tuple(m->start(g), m->end(g)));
        else out.append(py::none());
    }
    return py::tuple(out);
}

struct Probe {
    std::unique_ptr<rt::Regex> re;
    Probe(const std::string& source, int flags) : re(std::make_unique<rt::Regex>(source, flags)) {}
};

}  // namespace

PYBIND11_MODULE(rtprobe, m) {
    py::class_<Probe>(m, "Pattern")
        .def(py::init<const std::string&, int>(), py::arg("source"), py::arg("flags") = 0)
        .def("search", [](Probe& p, py::str text, size_t pos) {
            // Held in a local until the spans have been read, so the text outlives the match made
            // from it.
            rt::u32 t = rt::to_u32(text);
            return spans_of(p.re->search(t, pos));
        }, py::arg("text"), py::arg("pos") = 0)
        .def("match", [](Probe& p, py::str text, size_t pos) {
            rt::u32 t = rt::to_u32(text);
            return spans_of(p.re->match(t, pos));
        }, py::arg("text"), py::arg("pos") = 0)
        .def("fullmatch", [](Probe& p, py::str text) {
            rt::u32 t = rt::to_u32(text);
            return spans_of(p.re->fullmatch(t));
        })
        .def("finditer", [](Probe& p, py::str text) {
            rt::u32 t = rt::to_u32(text);
            py::list out;
            p.re->for_each(t, [&](const rt::Match& mm) {
                out.append(spans_of(mm));
                // The callback answers true after each match, so that the scan goes on to the next
                // one.
                return true;
            });
            return out;
        })
        .def("sub", [](Probe& p, py::str text, py::str repl) {
            rt::u32 t = rt::to_u32(text);
            return rt::from_u32(p.re->sub_literal(t, rt::to_u32(repl)));
        })
        .def("split", [](Probe& p, py::str text, size_t maxsplit) {
            rt::u32 t = rt::to_u32(text);
            py::list out;
            for (auto& piece : p.re->split(t, maxsplit)) {
                // A piece can be absent as well as empty. Python's split gives None for a
                // capturing group that took no part, and the two must stay distinct here.
                if (piece) out.append(rt::from_u32(*piece));
                else out.append(py::none());
            }
            return out;
        }, py::arg("text"), py::arg("maxsplit") = 0)
        .def_property_readonly("groups", [](Probe& p) { return p.re->group_count(); });
    m.def("translate", [](const std::string& s, int flags) { return rt::translate_python_pattern(s, flags); },
          py::arg("source"), py::arg("flags") = 0);
    m.def("escape", [](py::str s) { return rt::from_u32(rt::re_escape(rt::to_u32(s))); });
    m.def("normalize", [](py::object v) { return rt::normalize_text(v); });
    m.def("strip", [](py::str s) { return rt::from_u32(rt::strip(rt::to_u32(s))); });
    m.def("split", [](py::str s, py::object sep) {
        rt::u32 t = rt::to_u32(s);
        rt::u32 separator = sep.is_none() ? rt::u32() : rt::to_u32(sep);
        py::list out;
        // The choice rests on sep being None, not on separator being empty, so an empty string
        // still reaches rt::split and is not mistaken for a whitespace split.
        for (auto piece : sep.is_none() ? rt::split_ws(t) : rt::split(t, separator)) out.append(rt::from_u32(piece));
        return out;
    }, py::arg("text"), py::arg("sep") = py::none());
    m.def("isspace", [](py::str s) {
        rt::u32 t = rt::to_u32(s);
        for (char32_t c : t)
            if (!rt::is_space(c)) return false;
        // The loop finds nothing to object to in an empty text, yet Python's isspace is false for
        // it.
        return !t.empty();
    });
    m.def("splitlines", [](py::str s) {
        py::list out;
        rt::u32 text = rt::to_u32(s);
        for (auto line : rt::splitlines(text)) out.append(rt::from_u32(line));
        return out;
    });
    m.def("roundtrip", [](py::str s) { return rt::from_u32(rt::to_u32(s)); });
    m.def("compact_size", [](py::object v) { return rt::compact_json_size(v); });
    m.def("compact_bytes", [](py::object v) { return rt::compact_json_bytes(v); });
    m.def("plain_json", [](py::object v, bool sort_keys, bool compact) -> py::object {
        std::u32string text;
        // A false result means the helper did not produce the text. None passes that on, and
        // whatever is in the buffer is ignored.
        if (!rt::plain_json(v, sort_keys, compact, text)) return py::none();
        return rt::from_u32(text);
    });
    // Errors, logging, lookup and the clock, for the runtime's own tests.
    rt::make_exception(m, "ProbeError", PyExc_RuntimeError);
    m.def("raise_from", [m](py::object message, py::object cause_message) {
        // PyExc_ValueError is a borrowed raw pointer; wrapping it with its own reference lets it
        // be called like a Python class to build the cause.
        py::object cause = py::reinterpret_borrow<py::object>(PyExc_ValueError)(cause_message);
        rt::raise_from(m.attr("ProbeError"), py::str(message).cast<std::string>(), cause);
    });
    m.def("require_str", [](py::object v) { return rt::require_str(v, "value"); });
    m.def("log", [](const std::string& name, int level, const char* fmt, py::args args) {
        rt::Logger logger(name);
        if (!logger.enabled(level)) return;
        // The format and its arguments go to Python's logging separately, so the message is put
        // together there and not here.
        logger.logger().attr("log")(level, fmt, *args);
    });
    m.def("log_info2", [](const std::string& name, py::object a, py::object b) {
        rt::Logger(name).info("value=%s other=%s", a, b);
    });
    m.def("log_traceback", [](const std::string& name, int level, const char* fmt, py::tuple args, py::object error) {
        rt::Logger(name).with_traceback(level, fmt, args, error);
    });
    // A Python error caught in C++, kept as the runtime keeps one, and
    // raised again from the kept object.
    m.def("kept_error", [](py::object fn) -> py::object {
        try {
            fn();
        } catch (py::error_already_set& e) {
            // The error is handed back as an ordinary object and is no longer raised. If fn
            // returns normally, its result is dropped and the answer is None.
            return rt::exception_value(e);
        }
        return py::none();
    });
    m.def("raise_kept", [](py::object fn) {
        // Declared outside the try so that the exception object outlives the handler and the C++
        // exception, and is raised again with neither still active.
        py::object kept;
        try {
            fn();
        } catch (py::error_already_set& e) {
            kept = rt::exception_value(e);
        }
        // Tests for a null reference, not for Python truth: kept stays null when fn raised
        // nothing, and the function then returns None.
        if (kept) rt::raise_instance(kept);
    });
    m.def("escape_controls", [](py::str s) { return rt::escape_controls(s); });
    m.def("escape_controls_utf8", [](const std::string& s) { return rt::escape_controls_utf8(s); });
    m.def("escape_field", [](py::str s, py::str delimiters) { return rt::escape_field(s, rt::to_u32(delimiters)); },
          py::arg("text"), py::arg("delimiters") = "");
    m.def("escape_field_utf8", [](const std::string& s) { return rt::escape_field_utf8(s); });
    // Looks at the first character alone. For an empty string at() throws out_of_range, which
    // pybind11 turns into IndexError.
    m.def("is_control_or_bidi", [](py::str c) { return rt::is_control_or_bidi(rt::to_u32(c).at(0)); });
    m.def("import_attr", [](const char* mod, const char* name) { return rt::import_attr(mod, name); });
    m.def("get", [](py::object mapping, py::object key, py::object dflt) { return rt::get(mapping, key, dflt); });
    // A C-string key read from one reused buffer: each call has the same
    // address and new text.
    m.def("get_from_buffer", [](py::object mapping, const std::string& key) {
        // Static, so its address stays the same between calls. A lookup that remembered keys by
        // address alone would answer for the previous key.
        static char buffer[256];
        // Equality is refused too, because the copy below includes the terminating zero: the
        // longest key is 255 bytes.
        if (key.size() >= sizeof(buffer)) throw py::value_error("key too long");
        std::memcpy(buffer, key.c_str(), key.size() + 1);
        return py::make_tuple(rt::get(mapping, buffer), rt::contains(mapping, buffer));
    });
    m.def("truthy", [](py::object v) { return rt::truthy(v); });
    m.def("wall", [] { return rt::wall_seconds(); });
    m.def("monotonic", [] { return rt::monotonic_seconds(); });
    m.def("beijing_today", [] { return rt::beijing_today(); });
    rt::bind_clock_seam(m);

    m.def("scrub", [](py::object v) { return rt::scrub(v); });
    m.def("error_summary", [](py::object e, size_t n) { return rt::error_summary(e, n); },
          py::arg("error"), py::arg("max_chars") = 200);
    m.def("shell_quote", [](py::str s) { return rt::from_u32(rt::shell_quote(rt::to_u32(s))); });
    // Adoption covers what is bound so far. The functions below are added afterwards and stay
    // plain pybind11 ones.
    rt::call_interface(m);
    m.def("nfkc", [](py::object s) { return rt::nfkc(s); });
    m.def("casefold", [](py::object s) { return rt::casefold(s); });
    m.def("lower", [](py::object s) { return rt::lower(s); });
    // The runtime's normalisation over a list of texts in one call: what the
    // text work itself costs, without a Python call per text.
    m.def("normalize_all", [](py::list texts) {
        // Created at full length with empty slots, so each index must be filled before the list is
        // returned. An error partway discards the list.
        py::list out(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) out[i] = rt::normalize_text(texts[i]);
        return out;
    });
    m.def("unicode_version", [] { return std::string(rt::unicode_version()); });
}
