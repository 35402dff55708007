// Test-only module: functions, methods and constructors of several shapes
// bound through the call interface, for the tests that hold their answers
// against Python functions of the same signatures, and the same functions
// left as plain pybind11 ones (raw_*) for the call-cost benchmark.
#include "rt/all.hpp"
#include "rt/async.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"

#include <stdexcept>

namespace rt = harbex::rt;

namespace {

// Binds functions whose parameter lists cover the ways Python can pass arguments, most of them
// handing their arguments straight back so that a caller sees where each one landed. Module init
// runs in a fixed order: shapes, error cases, classes and tables first, then the step that adopts
// them into the call interface, then a second set under raw_ names that stays outside it. Moving a
// definition across that step changes which kind of function it becomes.
struct Counter {
    long value;
};

py::tuple all_of(py::object a, py::object b, py::object c, py::object d, py::object e, py::object g) {
    return py::make_tuple(a, b, c, d, e, g);
}

// The shapes, defined the same way twice: once to be adopted, once raw.
void define_shapes(py::module_& m, const std::string& prefix) {
    auto name = [&](const char* n) { return prefix + n; };
    m.def(name("one").c_str(), [](py::object x) { return x; }, py::arg("x"));
    // a and b are positional only, c and d take either form, e and g need keywords. That is why e
    // can be required after d has a default: mixed(1, 2, 3, e=4) gives (1, 2, 3, 1, 4, 2).
    m.def(name("mixed").c_str(), &all_of, py::arg("a"), py::arg("b"), py::pos_only(), py::arg("c"),
          py::arg("d") = 1, py::kw_only(), py::arg("e"), py::arg("g") = 2);
    m.def(name("keyword_only").c_str(), [](py::object x) { return x; }, py::kw_only(), py::arg("x"));
    m.def(name("nothing").c_str(), [] { return py::none(); });
    m.def(name("defaults").c_str(), [](py::object a, py::object b, py::object c) { return py::make_tuple(a, b, c); },
          py::arg("a"), py::arg("b") = py::none(), py::arg("c") = "x", "Three values back, two of them optional.");
}

}  // namespace

PYBIND11_MODULE(callprobe, m) {
    define_shapes(m, "");
    // k follows the variadic arguments, so it can be given by keyword alone: star(1, 2, 3, k=4,
    // z=5) gives (1, (2, 3), 4, {"z": 5}).
    m.def("star", [](py::object a, py::args rest, py::object k, py::kwargs more) {
        return py::make_tuple(a, rest, k, more);
    }, py::arg("a"), py::arg("k") = 1);
    m.def("typed", [](int n) { return n + 1; }, py::arg("n"));
    m.def("fail", [](py::object kind) {
        std::string k = py::str(kind).cast<std::string>();
        if (k == "value") throw py::value_error("bad value");
        if (k == "runtime") throw std::runtime_error("broken");
        if (k == "python") {
            PyErr_SetString(PyExc_KeyError, "missing");
            // error_already_set takes over the Python error that is pending when it is
            // constructed, so the error has to be set first.
            throw py::error_already_set();
        }
        return py::none();
    }, py::arg("kind"));
    m.attr("MAX") = py::int_(7);
    m.def("limited", [](py::object n) { return n; }, py::arg("n") = m.attr("MAX"));

    // Type checks of the runtime on the parameters, and on values inside one.
    rt::def(m, "checked", [](py::object text, py::object count, py::object rows, py::object label) {
        // Checks run in parameter order, so with several bad arguments the leftmost is the one
        // reported. A bad row is reported under the name of the list that holds it.
        rt::require_str(text, "text");
        if (!rt::is_int(count)) rt::type_error("count", "int", count);
        for (py::handle row : rt::require_list(rows, "rows")) rt::require_dict(row, "rows");
        rt::require_str(label, "label");
        return py::none();
    }, py::arg("text"), py::pos_only(), py::arg("count"), py::arg("rows") = py::list(), py::kw_only(),
       py::arg("label") = "");
    m.def("single", [](py::object text) { return rt::require_str(text, "text"); }, py::arg("text"), py::pos_only());

    py::object box = rt::make_class(m, "Box", py::module_::import("builtins").attr("object"));
    // The plus turns the lambda into a plain function pointer. It captures nothing, so the
    // coroutine frame depends on no closure object. The key is checked inside the coroutine, not
    // by the binding.
    rt::def_async_method(box, "fetch", +[](py::object self, py::object key) -> rt::Async<py::object> {
        co_return rt::require_str(key, "key");
    }, py::arg("key"));
    rt::def_method(box, "named", [](py::object self, py::object key) { return rt::require_str(key, "key"); },
                   py::arg("key"));
    rt::def_method(box, "__init__", [](py::object self, py::object value, py::object label) {
        self.attr("value") = value;
        self.attr("label") = label;
    }, py::arg("value"), py::kw_only(), py::arg("label") = "");
    // Reads the instance dictionary that __init__ fills, so get("value") finds the stored value
    // and an absent key gives the default.
    rt::def_method(box, "get", [](py::object self, py::object key, py::object dflt) {
        return rt::get(self.attr("__dict__"), key, dflt);
    }, py::arg("key"), py::arg("default") = py::none());
    rt::def_method(box, "size", [](py::object) { return 1; }, rt::types("-> int"));
    m.def("annotated", [](py::object when, py::object items, py::args rest, py::object flag, py::kwargs more) {
        return py::none();
    }, py::arg("when"), py::arg("items") = py::none(), py::arg("flag") = false,
          rt::types("when: datetime.date, items: list[Box] | None, *args: int, flag: bool, "
                    "kwargs: Callable[[str, int], None] -> dict[str, Any]"));
    m.def("unresolved", [](py::object x) { return x; }, py::arg("x"), rt::types("x: NoSuchName"));

    py::class_<Counter>(m, "Counter")
        .def(py::init([](long start) { return Counter{start}; }), py::arg("start") = 0)
        .def("add", [](Counter& c, long n) { return c.value += n; }, py::arg("n"))
        .def_static("zero", [] { return 0; });

    // Tables built at load that hold module functions.
    py::dict handlers;
    // Taken before adoption, so this dict and the nested containers in SPECS hold the functions as
    // first bound. Replacing the module attributes alone would leave these references behind.
    handlers["one"] = m.attr("one");
    m.attr("HANDLERS") = handlers;
    m.attr("SPECS") = py::make_tuple(py::make_tuple("defaults", m.attr("defaults")), py::list(py::make_tuple(m.attr("one"))));

    rt::call_interface(m);

    // Annotations that name no parameter, refused when the function is adopted.
    m.def("_misannotated", [](py::object x) { return x; }, py::arg("x"), rt::types("x: int, y: str"));
    // Adopts one function on request, so that a refusal is raised from this call and not while the
    // module is being imported.
    m.def("_adopt", [](py::object fn) { return rt::native_callable(fn, false, py::str("callprobe"), py::str("adopted")); },
          py::arg("fn"));

    // Left as pybind11 made them, for the benchmark.
    define_shapes(m, "raw_");
    py::object raw_box = rt::make_class(m, "RawBox", py::module_::import("builtins").attr("object"));
    rt::def_method(raw_box, "get", [](py::object self, py::object key, py::object dflt) {
        return rt::get(self.attr("__dict__"), key, dflt);
    }, py::arg("key"), py::arg("default") = py::none());
}
