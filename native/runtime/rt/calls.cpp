// The native callable of the call interface (rt/calls.hpp): the parameter
// shape read from a pybind11 function record, CPython's call-shape check
// and messages, and the direct call of the record's implementation.
#include "rt/calls.hpp"

#include "rt/async.hpp"
#include "rt/errors.hpp"
#include "rt/pyclass.hpp"
#include "rt/text.hpp"

#include <pybind11/eval.h>
#include <structmember.h>

#include <cxxabi.h>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::rt {

py::dict signature_annotations(py::handle signature) {
    py::object empty = py::module_::import("inspect").attr("Signature").attr("empty");
    py::dict out;
    for (py::handle p : signature.attr("parameters").attr("values")()) {
        py::object annotation = p.attr("annotation");
        if (!annotation.is(empty)) out[p.attr("name")] = annotation;
    }
    py::object result = signature.attr("return_annotation");
    if (!result.is(empty)) out["return"] = result;
    return out;
}

namespace {

using Record = py::detail::function_record;

enum class Kind { positional_only, positional_or_keyword, var_positional, keyword_only, var_keyword };

// The parameters of one function as a Python def has them.
struct Shape {
    std::vector<PyObject*> names;     // the named parameters in order, strong references
    std::vector<PyObject*> defaults;  // borrowed from the record; null when required
    std::vector<bool> convert;
    Py_ssize_t positional = 0;        // positional-only plus positional-or-keyword
    Py_ssize_t positional_only = 0;
    Py_ssize_t positional_defaults = 0;
    bool var_positional = false;
    bool var_keyword = false;
    // The record can be called with the parameters in order: no *args or
    // **kwargs, no pybind11 constructor or operator.
    bool direct = false;
    // Bound with rt::def_async / rt::def_async_method: a call hands its
    // arguments to the coroutine object it makes (take_coroutine_call).
    bool coroutine = false;

    Py_ssize_t count() const { return static_cast<Py_ssize_t>(names.size()); }
};

struct Callable {
    PyObject_HEAD
    vectorcallfunc vectorcall;
    PyObject* target;  // the pybind11 function; owns the record
    const Record* record;
    Shape* shape;
    // A call record kept from the last call, so that a call allocates
    // nothing; a call made while another is running makes its own. With the
    // fields above, what a call reads sits in the object's first 64 bytes.
    py::detail::function_call* spare;
    // The direct entry (rt::def), or null: then the record is called.
    calls_detail::DirectCall direct_call;
    const void* direct_fn;
    PyObject* name;
    PyObject* qualname;
    PyObject* module;
    PyObject* doc;
    PyObject* signature;  // built on first use
    PyObject* annotations;  // {parameter name or "return": type text}, or null
    PyObject* globals;      // the module's namespace for the annotations, or null
    PyObject* dict;
    PyObject* weaklist;
};

// The annotations and the coroutine functions noted while a module binds
// its functions, by function record; read when call_interface adopts them.
// An annotation keeps the function's name too: a record freed during the
// load (a function made and dropped) must not lend its text to another
// record made at the same address.
struct TypeText {
    std::string name;
    const char* text;
};
std::unordered_map<const Record*, TypeText>& type_texts() {
    static std::unordered_map<const Record*, TypeText> texts;
    return texts;
}
std::unordered_map<const Record*, std::string>& async_records() {
    static std::unordered_map<const Record*, std::string> records;
    return records;
}
struct DirectEntry {
    std::string name;
    calls_detail::DirectCall call;
    const void* fn;
};
std::unordered_map<const Record*, DirectEntry>& direct_entries() {
    static std::unordered_map<const Record*, DirectEntry> entries;
    return entries;
}

// The record still holds the function noted under `name` (an empty name,
// noted before pybind11 had one, is not checked).
bool same_function(const std::string& name, const Record& rec) {
    return name.empty() || (rec.name && name == rec.name);
}

bool is_async(const Record& rec) {
    auto it = async_records().find(&rec);
    return it != async_records().end() && same_function(it->second, rec);
}

// ------------------------------------------------------------ the messages

// 'a', 'a' and 'b', 'a', 'b', and 'c'
std::string listed(const std::vector<PyObject*>& names) {
    auto quoted = [](PyObject* n) { return std::string("'") + PyUnicode_AsUTF8(n) + "'"; };
    std::string out;
    size_t n = names.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += n == 2 ? " and " : (i + 1 == n ? ", and " : ", ");
        out += quoted(names[i]);
    }
    return out;
}

void missing(const Callable* c, const std::vector<PyObject*>& names, const char* kind) {
    PyErr_Format(PyExc_TypeError, "%U() missing %zd required %s argument%s: %s", c->qualname,
                 static_cast<Py_ssize_t>(names.size()), kind, names.size() == 1 ? "" : "s",
                 listed(names).c_str());
}

void too_many_positional(const Callable* c, Py_ssize_t given, Py_ssize_t keyword_only_given) {
    const Shape& s = *c->shape;
    std::string takes;
    bool plural;
    if (s.positional_defaults) {
        takes = "from " + std::to_string(s.positional - s.positional_defaults) + " to " + std::to_string(s.positional);
        plural = true;
    } else {
        takes = std::to_string(s.positional);
        plural = s.positional != 1;
    }
    std::string also;
    if (keyword_only_given)
        also = std::string(" positional argument") + (given != 1 ? "s" : "") + " (and " +
               std::to_string(keyword_only_given) + " keyword-only argument" + (keyword_only_given != 1 ? "s" : "") + ")";
    PyErr_Format(PyExc_TypeError, "%U() takes %s positional argument%s but %zd%s %s given", c->qualname, takes.c_str(),
                 plural ? "s" : "", given, also.c_str(), given == 1 && !keyword_only_given ? "was" : "were");
}

// A TypeError that rt::type_error raised for what the caller passed as one
// of this function's own parameters is worded as CPython words it for a
// builtin: "f() argument 'name' must be str, not int" ("argument 2" for a
// positional-only parameter, "argument" when it is the only one). Any
// other error, and a check of a value inside an argument, stays as it is.
//
// A text that could not be read (a ValueError or UnicodeDecodeError)
// because an argument holds a surrogate code point becomes a ValueError that
// names that argument, the code point and its place in the caller's text,
// caused by the error as it was: looked for only once the call has failed.
void name_surrogate(const Callable* c, PyObject* const* slots) {
    // UnicodeDecodeError derives from ValueError; an encoding error is the
    // encoder's answer, as Python gives it, and stays.
    if (!PyErr_ExceptionMatches(PyExc_ValueError) || PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return;
    const Shape& s = *c->shape;
    for (Py_ssize_t i = 0; i < s.count(); ++i) {
        PyObject* arg = slots[i];
        if (!arg) continue;
        Py_ssize_t at = -1, item = -1;
        if (PyUnicode_Check(arg)) {
            at = first_surrogate(arg);
        } else if (PyList_Check(arg) || PyTuple_Check(arg)) {
            for (Py_ssize_t j = 0; at < 0 && j < PySequence_Fast_GET_SIZE(arg); ++j)
                if ((at = first_surrogate(PySequence_Fast_GET_ITEM(arg, j))) >= 0) item = j;
        }
        if (at < 0) continue;
        PyObject* text = item >= 0 ? PySequence_Fast_GET_ITEM(arg, item) : arg;
        std::string where = item >= 0 ? " item " + std::to_string(item) : "";
        std::string point = code_point_name(PyUnicode_ReadChar(text, at));
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
        if (traceback) PyException_SetTraceback(value, traceback);
        PyErr_Format(PyExc_ValueError, "%U() argument '%U'%s holds an unpaired surrogate %s at position %zd",
                     c->qualname, s.names[i], where.c_str(), point.c_str(), at);
        PyObject *ntype, *nvalue, *ntraceback;
        PyErr_Fetch(&ntype, &nvalue, &ntraceback);
        PyErr_NormalizeException(&ntype, &nvalue, &ntraceback);
        PyException_SetCause(nvalue, value);  // steals value
        Py_INCREF(value);
        PyException_SetContext(nvalue, value);
        Py_XDECREF(type);
        Py_XDECREF(traceback);
        PyErr_Restore(ntype, nvalue, ntraceback);
        return;
    }
}

[[gnu::cold, gnu::noinline]] void name_argument(const Callable* c, PyObject* const* slots) {
    name_surrogate(c, slots);
    ArgumentRefusal& noted = last_argument_refusal();
    if (!noted.exception) return;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    const Shape& s = *c->shape;
    if (value == noted.exception) {
        // The refused value must be the very argument of that name (the
        // slots live through the call, so the same address is the same
        // object), and the text the one noted.
        Py_ssize_t j = -1;
        for (Py_ssize_t i = 0; i < s.count() && j < 0; ++i)
            if (slots[i] == noted.value && noted.name == PyUnicode_AsUTF8(s.names[i])) j = i;
        PyObject* text = j >= 0 ? PyObject_Str(value) : nullptr;
        const char* t = text ? PyUnicode_AsUTF8(text) : nullptr;
        if (t && noted.name + " " + noted.rest == t) {
            bool self = c->record->is_method;
            std::string which;
            if (j >= s.positional_only)
                which = "argument '" + noted.name + "'";
            else if (s.count() - (self ? 1 : 0) == 1)
                which = "argument";
            else
                which = "argument " + std::to_string(j + 1 - (self ? 1 : 0));
            PyObject* reworded = PyUnicode_FromFormat("%U() %s %s", c->qualname, which.c_str(), noted.rest.c_str());
            PyObject* args = reworded ? PyTuple_Pack(1, reworded) : nullptr;
            if (!args || PyObject_SetAttrString(value, "args", args) < 0) PyErr_Clear();
            Py_XDECREF(args);
            Py_XDECREF(reworded);
        }
        Py_XDECREF(text);
        if (!t) PyErr_Clear();
        noted.exception = nullptr;
    }
    PyErr_Restore(type, value, traceback);
}

// The call of a coroutine function in progress on this thread, for the
// coroutine object it makes (calls_detail::take_coroutine_call).
struct CoroutineCalling {
    const Callable* callable = nullptr;
    PyObject* const* slots = nullptr;
};
CoroutineCalling& coroutine_calling() {
    static thread_local CoroutineCalling calling;
    return calling;
}

// ------------------------------------------------------- binding the call

Py_ssize_t find_keyword(const Shape& s, PyObject* key, Py_ssize_t from) {
    for (Py_ssize_t j = from; j < s.count(); ++j)
        if (s.names[j] == key) return j;
    for (Py_ssize_t j = from; j < s.count(); ++j) {
        int eq = PyUnicode_Compare(s.names[j], key);
        if (eq == 0) return j;
        if (eq == -1 && PyErr_Occurred()) PyErr_Clear();
    }
    return -1;
}

// Fills slots (one per named parameter) from the call as CPython binds a
// call to a def, in its order of checks; false with TypeError set when the
// call does not fit. Defaults are filled in.
[[gnu::always_inline]] inline bool bind(const Callable* c, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                                        PyObject** slots) {
    const Shape& s = *c->shape;
    Py_ssize_t n = s.count();
    for (Py_ssize_t i = 0; i < n; ++i) slots[i] = nullptr;
    Py_ssize_t copied = nargs < s.positional ? nargs : s.positional;
    for (Py_ssize_t i = 0; i < copied; ++i) slots[i] = args[i];

    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        Py_ssize_t j = find_keyword(s, key, s.positional_only);
        if (j < 0) {
            if (s.var_keyword) continue;
            if (s.positional_only) {
                std::vector<PyObject*> passed;
                for (Py_ssize_t kk = 0; kk < nkw; ++kk) {
                    PyObject* other = PyTuple_GET_ITEM(kwnames, kk);
                    for (Py_ssize_t p = 0; p < s.positional_only; ++p)
                        if (PyUnicode_Compare(s.names[p], other) == 0) passed.push_back(s.names[p]);
                }
                if (!passed.empty()) {
                    std::string joined;
                    for (size_t i = 0; i < passed.size(); ++i)
                        joined += (i ? ", " : "") + std::string(PyUnicode_AsUTF8(passed[i]));
                    PyErr_Format(PyExc_TypeError,
                                 "%U() got some positional-only arguments passed as keyword arguments: '%s'",
                                 c->qualname, joined.c_str());
                    return false;
                }
            }
            PyErr_Format(PyExc_TypeError, "%U() got an unexpected keyword argument '%U'", c->qualname, key);
            return false;
        }
        if (slots[j]) {
            PyErr_Format(PyExc_TypeError, "%U() got multiple values for argument '%U'", c->qualname, key);
            return false;
        }
        slots[j] = args[nargs + k];
    }

    if (nargs > s.positional && !s.var_positional) {
        Py_ssize_t keyword_only_given = 0;
        for (Py_ssize_t i = s.positional; i < n; ++i)
            if (slots[i]) ++keyword_only_given;
        too_many_positional(c, nargs, keyword_only_given);
        return false;
    }
    std::vector<PyObject*> absent;
    for (Py_ssize_t i = 0; i < s.positional; ++i)
        if (!slots[i] && !s.defaults[i]) absent.push_back(s.names[i]);
    if (!absent.empty()) {
        missing(c, absent, "positional");
        return false;
    }
    for (Py_ssize_t i = s.positional; i < n; ++i)
        if (!slots[i] && !s.defaults[i]) absent.push_back(s.names[i]);
    if (!absent.empty()) {
        missing(c, absent, "keyword-only");
        return false;
    }
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!slots[i]) slots[i] = s.defaults[i];
    return true;
}

// The Python error for a C++ exception that left a bound function, as
// pybind11's dispatcher sets it; call inside a catch block.
[[gnu::cold, gnu::noinline]] PyObject* translate_current_exception() {
    try {
        throw;
    } catch (py::error_already_set& e) {
        e.restore();
        return nullptr;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        if (py::detail::apply_exception_translators(py::detail::get_local_internals().registered_exception_translators))
            return nullptr;
        if (py::detail::apply_exception_translators(py::detail::get_internals().registered_exception_translators))
            return nullptr;
        PyErr_SetString(PyExc_SystemError, "Exception escaped from default exception translator!");
        return nullptr;
    }
}

// The record's implementation on the bound parameters, with pybind11's own
// exception translation.
PyObject* call_record(Callable* c, PyObject** slots, PyObject* parent) {
    const Record& rec = *c->record;
    const Shape& s = *c->shape;
    try {
        std::unique_ptr<py::detail::function_call> held(std::exchange(c->spare, nullptr));
        if (!held) {
            held = std::make_unique<py::detail::function_call>(rec, parent);
            // The conversion flags are the callable's own and the record
            // never changes them: a kept spare holds them already.
            held->args_convert = s.convert;
        }
        py::detail::function_call& call = *held;
        call.parent = parent;
        call.args.assign(slots, slots + s.count());
        py::handle result;
        try {
            py::detail::loader_life_support guard{};
            result = rec.impl(call);
        } catch (py::reference_cast_error&) {
            result = PYBIND11_TRY_NEXT_OVERLOAD;
        }
        call.args.clear();
        if (!c->spare) c->spare = held.release();
        if (result.ptr() == PYBIND11_TRY_NEXT_OVERLOAD) {
            PyErr_Format(PyExc_TypeError, "%U() got an argument of a type it cannot take", c->qualname);
            return nullptr;
        }
        return result.ptr();
    } catch (...) {
        return translate_current_exception();
    }
}

// The C++ function itself on the bound parameters (rt::def).
PyObject* call_direct(const Callable* c, PyObject* const* slots) {
    try {
        return c->direct_call(c->direct_fn, slots);
    } catch (...) {
        return translate_current_exception();
    }
}

// pybind11's own dispatcher (the path of constructors of pybind11 classes
// and of *args functions) answers arguments its C++ types do not take with
// a text that repeats every argument's repr: that one is replaced.
void refuse_unfit_kinds(const Callable* c) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string prefix = std::string(c->record->name) + "(): incompatible ";
    PyObject* text = value ? PyObject_Str(value) : nullptr;
    const char* t = text ? PyUnicode_AsUTF8(text) : nullptr;
    bool pybind11_text = t && std::strncmp(t, prefix.c_str(), prefix.size()) == 0;
    Py_XDECREF(text);
    if (!t) PyErr_Clear();
    if (!pybind11_text) {
        PyErr_Restore(type, value, traceback);
        return;
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Format(PyExc_TypeError, "%U() got an argument of a type it cannot take", c->qualname);
}

// The bound parameters of one call: on the stack unless there are many.
struct BoundSlots {
    static constexpr Py_ssize_t kOnStack = 16;
    PyObject* stack[kOnStack];
    std::vector<PyObject*> heap;
    PyObject** data = stack;
    BoundSlots(const BoundSlots&) = delete;
    BoundSlots& operator=(const BoundSlots&) = delete;
    explicit BoundSlots(Py_ssize_t count) {
        if (count > kOnStack) {
            heap.resize(static_cast<size_t>(count));
            data = heap.data();
        }
    }
};

// The call of a function with a direct entry (rt::def); kept out of line so
// that the path of other functions stays as it was.
[[gnu::noinline]] PyObject* vectorcall_direct(Callable* c, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    const Shape& s = *c->shape;
    // Every parameter given by position, and none of them keyword-only: the
    // arguments are the bound parameters as they stand.
    if (!kwnames && nargs == s.count() && s.positional == s.count()) {
        PyObject* result = call_direct(c, args);
        if (!result) name_argument(c, args);
        return result;
    }
    BoundSlots slots(s.count());
    if (!bind(c, args, nargs, kwnames, slots.data)) return nullptr;
    PyObject* result = call_direct(c, slots.data);
    if (!result) name_argument(c, slots.data);
    return result;
}

PyObject* vectorcall(PyObject* self, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    auto* c = reinterpret_cast<Callable*>(self);
    Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    if (c->direct_call) return vectorcall_direct(c, args, nargs, kwnames);
    const Shape& s = *c->shape;
    BoundSlots slots(s.count());
    if (!bind(c, args, nargs, kwnames, slots.data)) return nullptr;
    if (s.coroutine) coroutine_calling() = {c, slots.data};
    PyObject* result = s.direct ? call_record(c, slots.data, nargs > 0 ? args[0] : nullptr)
                                : PyObject_Vectorcall(c->target, args, nargsf, kwnames);
    if (s.coroutine) coroutine_calling() = {};
    if (!result) {
        if (!s.direct) refuse_unfit_kinds(c);
        name_argument(c, slots.data);
    }
    return result;
}

// ------------------------------------------------------------ the types

// Evaluates an annotation's text as Python does a string annotation: over
// the module's names, typing's names and the builtins; a name that is none
// of them is tried as a module to import (datetime, httpx), and a dotted
// path whose module is not loaded yet (a host class the module imports only
// when a call needs it) has that module imported, so that what a signature
// shows does not depend on what was imported before. Text that does not
// evaluate is kept as it is.
py::object resolve_annotation(py::handle text, py::handle globals) {
    static PyObject* resolver = [] {
        py::dict ns;
        ns["__builtins__"] = py::module_::import("builtins");
        rt::run_python(R"PY(
import builtins, importlib, re, typing
_TYPING = {name: getattr(typing, name) for name in typing.__all__}
_DOTTED = re.compile(r"(?<![\w.])[A-Za-z_]\w*(?:\.\w+)+")

def _import_dotted(text):
    # The longest importable prefix of each dotted path; True when one was.
    found = False
    for dotted in _DOTTED.findall(text):
        parts = dotted.split(".")
        for end in range(len(parts), 1, -1):
            try:
                importlib.import_module(".".join(parts[:end]))
                found = True
                break
            except ImportError:
                continue
    return found

def resolve(text, module_globals):
    names = dict(_TYPING)
    if module_globals is not None:
        names.update(module_globals)
    names["__builtins__"] = builtins
    dotted_tried = False
    for _ in range(8):
        try:
            return eval(text, names)
        except NameError as e:
            if not e.name or e.name in names:
                return text
            try:
                names[e.name] = importlib.import_module(e.name)
            except ImportError:
                return text
        except AttributeError:
            if dotted_tried or not _import_dotted(text):
                return text
            dotted_tried = True
        except Exception:
            return text
    return text
)PY",
                       ns);
        return py::object(ns["resolve"]).release().ptr();
    }();
    return py::reinterpret_borrow<py::object>(resolver)(text, globals ? globals : py::none());
}

PyObject* make_signature(Callable* c) {
    const Shape& s = *c->shape;
    py::module_ inspect = py::module_::import("inspect");
    py::object parameter = inspect.attr("Parameter");
    py::object empty = parameter.attr("empty");
    py::handle globals = c->globals;
    py::object module_globals;
    if (!globals && c->annotations && c->module) {
        py::object mod = py::module_::import("sys").attr("modules").attr("get")(py::handle(c->module));
        if (!mod.is_none()) module_globals = mod.attr("__dict__");
        globals = module_globals;
    }
    auto annotation = [&](PyObject* name) -> py::object {
        PyObject* text = c->annotations ? PyDict_GetItemWithError(c->annotations, name) : nullptr;
        if (!text && PyErr_Occurred()) throw py::error_already_set();
        return text ? resolve_annotation(text, globals) : py::object(empty);
    };
    auto add = [&](py::list& out, PyObject* name, const char* kind, PyObject* dflt) {
        out.append(parameter(py::handle(name), parameter.attr(kind),
                             py::arg("default") = dflt ? py::handle(dflt) : py::handle(empty),
                             py::arg("annotation") = annotation(name)));
    };
    py::str args("args"), kwargs("kwargs");
    py::list params;
    for (Py_ssize_t i = 0; i < s.count(); ++i) {
        if (i == s.positional && s.var_positional) add(params, args.ptr(), "VAR_POSITIONAL", nullptr);
        const char* kind = i < s.positional_only ? "POSITIONAL_ONLY"
                           : i < s.positional    ? "POSITIONAL_OR_KEYWORD"
                                                 : "KEYWORD_ONLY";
        add(params, s.names[i], kind, s.defaults[i]);
    }
    if (s.var_positional && s.positional == s.count()) add(params, args.ptr(), "VAR_POSITIONAL", nullptr);
    if (s.var_keyword) add(params, kwargs.ptr(), "VAR_KEYWORD", nullptr);
    return inspect.attr("Signature")(params, py::arg("return_annotation") = annotation(py::str("return").ptr()))
        .release()
        .ptr();
}

PyObject* get_signature(PyObject* self, void*) {
    auto* c = reinterpret_cast<Callable*>(self);
    if (!c->signature) {
        try {
            c->signature = make_signature(c);
        } catch (py::error_already_set& e) {
            e.restore();
            return nullptr;
        }
    }
    Py_INCREF(c->signature);
    return c->signature;
}

template <PyObject* Callable::*field>
int set_text(PyObject* self, PyObject* value, void*) {
    if (!value || !PyUnicode_Check(value)) {
        PyErr_SetString(PyExc_TypeError, "this attribute must be set to a string object");
        return -1;
    }
    PyObject*& slot = reinterpret_cast<Callable*>(self)->*field;
    Py_INCREF(value);
    Py_XSETREF(slot, value);
    return 0;
}

template <PyObject* Callable::*field>
PyObject* get_field(PyObject* self, void*) {
    PyObject* v = reinterpret_cast<Callable*>(self)->*field;
    if (!v) v = Py_None;
    Py_INCREF(v);
    return v;
}

template <PyObject* Callable::*field>
int set_field(PyObject* self, PyObject* value, void*) {
    PyObject*& slot = reinterpret_cast<Callable*>(self)->*field;
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "this attribute cannot be deleted");
        return -1;
    }
    Py_INCREF(value);
    Py_XSETREF(slot, value);
    return 0;
}

// The annotations of the signature, as a Python function keeps them
// (parameter names, then "return"), so that typing.get_type_hints and
// inspect.get_annotations read a native callable as they read a function.
PyObject* get_annotations(PyObject* self, void* closure) {
    PyObject* sig = get_signature(self, closure);
    if (!sig) return nullptr;
    try {
        return signature_annotations(py::reinterpret_steal<py::object>(sig)).release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
        return nullptr;
    }
}

PyGetSetDef getset[] = {
    {"__annotations__", get_annotations, nullptr, nullptr, nullptr},
    {"__name__", get_field<&Callable::name>, set_text<&Callable::name>, nullptr, nullptr},
    {"__qualname__", get_field<&Callable::qualname>, set_text<&Callable::qualname>, nullptr, nullptr},
    {"__module__", get_field<&Callable::module>, set_field<&Callable::module>, nullptr, nullptr},
    {"__doc__", get_field<&Callable::doc>, set_field<&Callable::doc>, nullptr, nullptr},
    {"__signature__", get_signature, set_field<&Callable::signature>, nullptr, nullptr},
    {"__dict__", PyObject_GenericGetDict, PyObject_GenericSetDict, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMemberDef members[] = {
    {"__vectorcalloffset__", T_PYSSIZET, offsetof(Callable, vectorcall), READONLY, nullptr},
    {"__dictoffset__", T_PYSSIZET, offsetof(Callable, dict), READONLY, nullptr},
    {"__weaklistoffset__", T_PYSSIZET, offsetof(Callable, weaklist), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

int traverse(PyObject* self, visitproc visit, void* arg) {
    auto* c = reinterpret_cast<Callable*>(self);
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(c->target);
    Py_VISIT(c->name);
    Py_VISIT(c->qualname);
    Py_VISIT(c->module);
    Py_VISIT(c->doc);
    Py_VISIT(c->signature);
    Py_VISIT(c->annotations);
    Py_VISIT(c->globals);
    Py_VISIT(c->dict);
    return 0;
}

int clear(PyObject* self) {
    auto* c = reinterpret_cast<Callable*>(self);
    Py_CLEAR(c->name);
    Py_CLEAR(c->qualname);
    Py_CLEAR(c->module);
    Py_CLEAR(c->doc);
    Py_CLEAR(c->signature);
    Py_CLEAR(c->annotations);
    Py_CLEAR(c->globals);
    Py_CLEAR(c->dict);
    // The target stays while the object lives: the shape borrows from its
    // record.
    return 0;
}

void dealloc(PyObject* self) {
    auto* c = reinterpret_cast<Callable*>(self);
    PyTypeObject* type = Py_TYPE(self);
    PyObject_GC_UnTrack(self);
    if (c->weaklist) PyObject_ClearWeakRefs(self);
    clear(self);
    if (c->shape) {
        for (PyObject* n : c->shape->names) Py_DECREF(n);
        delete c->shape;
    }
    delete c->spare;
    Py_CLEAR(c->target);
    type->tp_free(self);
    Py_DECREF(type);
}

PyObject* repr(PyObject* self) {
    auto* c = reinterpret_cast<Callable*>(self);
    return PyUnicode_FromFormat("<native function %S.%S>", c->module ? c->module : Py_None,
                                c->qualname ? c->qualname : Py_None);
}

// A module function has __get__, so inspect and pydoc take it for a routine
// (a method descriptor), and like a builtin it does not bind: as a class
// attribute it stays itself. Under classmethod it binds to the class, as a
// builtin does: Python 3.9 to 3.12 hand classmethod's class to the wrapped
// object's __get__ as both arguments.
PyObject* descr_get_unbound(PyObject* self, PyObject* obj, PyObject* type) {
    if (obj && obj == type && PyType_Check(obj)) return PyMethod_New(self, obj);
    Py_INCREF(self);
    return self;
}

PyObject* descr_get(PyObject* self, PyObject* obj, PyObject*) {
    if (!obj || obj == Py_None) {
        Py_INCREF(self);
        return self;
    }
    return PyMethod_New(self, obj);
}

PyTypeObject* make_type(bool method) {
    std::vector<PyType_Slot> slots = {
        {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
        {Py_tp_traverse, reinterpret_cast<void*>(traverse)},
        {Py_tp_clear, reinterpret_cast<void*>(clear)},
        {Py_tp_call, reinterpret_cast<void*>(PyVectorcall_Call)},
        {Py_tp_repr, reinterpret_cast<void*>(repr)},
        {Py_tp_getset, getset},
        {Py_tp_members, members},
    };
    slots.push_back({Py_tp_descr_get, reinterpret_cast<void*>(method ? descr_get : descr_get_unbound)});
    slots.push_back({0, nullptr});
    unsigned flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_HAVE_VECTORCALL;
    if (method) flags |= Py_TPFLAGS_METHOD_DESCRIPTOR;
    PyType_Spec spec{method ? "native_method" : "native_function",
                     static_cast<int>(sizeof(Callable)), 0, flags, slots.data()};
    PyObject* type = PyType_FromSpec(&spec);
    if (!type) throw py::error_already_set();
    return reinterpret_cast<PyTypeObject*>(type);
}

PyTypeObject* callable_type(bool method) {
    static PyTypeObject* function_type = nullptr;
    static PyTypeObject* method_type = nullptr;
    PyTypeObject*& t = method ? method_type : function_type;
    if (!t) t = make_type(method);
    return t;
}

bool is_ours(py::handle h) {
    PyTypeObject* t = Py_TYPE(h.ptr());
    return t == callable_type(false) || t == callable_type(true);
}

// ------------------------------------------------------------ adoption

// The C entry point of this module's pybind11 functions: a function made by
// another extension module (re-exported here) has its own and is left alone.
PyCFunction own_dispatcher() {
    static PyCFunction d = [] {
        py::cpp_function probe([] {});
        return PyCFunction_GET_FUNCTION(probe.ptr());
    }();
    return d;
}

const Record* record_of(py::handle fn) {
    if (!fn || !PyCFunction_Check(fn.ptr())) return nullptr;
    if (PyCFunction_GET_FUNCTION(fn.ptr()) != own_dispatcher()) return nullptr;
    PyObject* self = PyCFunction_GET_SELF(fn.ptr());
    if (!self || !PyCapsule_CheckExact(self)) return nullptr;
    return static_cast<const Record*>(PyCapsule_GetPointer(self, PyCapsule_GetName(self)));
}

py::str param_name(const Record& rec, size_t i) {
    if (i < rec.args.size() && rec.args[i].name && rec.args[i].name[0]) return py::str(rec.args[i].name);
    if (i == 0 && rec.is_method) return py::str("self");
    return py::str("arg" + std::to_string(i - (rec.is_method ? 1 : 0)));
}

Shape* shape_of(const Record& rec, const std::string& qualname) {
    if (rec.next)
        throw py::type_error(qualname + " is defined more than once: a function has one signature");
    auto* s = new Shape();
    size_t named = rec.nargs - rec.has_args - rec.has_kwargs;
    s->positional = rec.nargs_pos;
    s->positional_only = rec.nargs_pos_only;
    s->var_positional = rec.has_args;
    s->var_keyword = rec.has_kwargs;
    for (size_t i = 0; i < named; ++i) {
        py::str name = param_name(rec, i);
        PyObject* n = name.release().ptr();
        PyUnicode_InternInPlace(&n);
        s->names.push_back(n);
        bool has_record = i < rec.args.size();
        // An unnamed parameter cannot be passed by keyword.
        if (!has_record && static_cast<Py_ssize_t>(i) < s->positional && !(i == 0 && rec.is_method))
            s->positional_only = static_cast<Py_ssize_t>(i) + 1;
        s->defaults.push_back(has_record && rec.args[i].value ? rec.args[i].value.ptr() : nullptr);
        s->convert.push_back(has_record ? rec.args[i].convert : true);
        if (static_cast<Py_ssize_t>(i) < s->positional && s->defaults.back()) ++s->positional_defaults;
    }
    s->direct = !rec.has_args && !rec.has_kwargs && !rec.is_constructor && !rec.is_new_style_constructor &&
                !rec.is_operator;
    return s;
}

// Splits text at the commas outside brackets and quotes.
std::vector<std::string> split_top(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    char quote = 0;
    for (char ch : text) {
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '[' || ch == '(' || ch == '{') {
            ++depth;
        } else if (ch == ']' || ch == ')' || ch == '}') {
            --depth;
        } else if (ch == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += ch;
    }
    parts.push_back(part);
    return parts;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\n"), e = s.find_last_not_of(" \t\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// {parameter name or "return": type text} from rt::types' text; a name that
// is not a parameter of the function fails the load.
py::dict parse_types(const char* text, const Shape& s, const std::string& qualname) {
    std::string all(text), params = all, result;
    int depth = 0;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        char ch = all[i];
        if (ch == '[' || ch == '(' || ch == '{') ++depth;
        if (ch == ']' || ch == ')' || ch == '}') --depth;
        if (depth == 0 && ch == '-' && all[i + 1] == '>') {
            params = all.substr(0, i);
            result = trimmed(all.substr(i + 2));
            break;
        }
    }
    auto refuse = [&](const std::string& why) {
        return py::type_error(qualname + ": rt::types(\"" + all + "\"): " + why);
    };
    py::dict out;
    for (const std::string& raw : split_top(params)) {
        std::string item = trimmed(raw);
        if (item.empty()) continue;
        size_t colon = item.find(':');
        if (colon == std::string::npos) throw refuse("\"" + item + "\" is not \"name: type\"");
        std::string name = trimmed(item.substr(0, colon)), type = trimmed(item.substr(colon + 1));
        while (!name.empty() && name[0] == '*') name.erase(0, 1);
        bool known = (name == "args" && s.var_positional) || (name == "kwargs" && s.var_keyword);
        for (PyObject* n : s.names) known = known || name == PyUnicode_AsUTF8(n);
        if (!known) throw refuse("\"" + name + "\" is not a parameter");
        if (type.empty()) throw refuse("no type for \"" + name + "\"");
        out[py::str(name)] = py::str(type);
    }
    if (!result.empty()) out["return"] = py::str(result);
    return out;
}

// The direct entry takes the named parameters in order, nothing else.
bool shape_ok_for_direct(const Shape& s) { return s.direct; }

// A coroutine function: inspect and asyncio take an object for a coroutine
// function when it looks like a function (a __code__, __defaults__ and
// __kwdefaults__) whose code has the coroutine flag, so the native callable
// carries the code of an empty `async def` of its own name. A call stays
// native; __signature__ tells the parameters.
void show_coroutine_flags(py::handle native, const std::string& name, const std::string& qualname) {
    static PyObject* blank = [] {
        py::dict ns;
        py::exec("async def _(*args, **kwargs):\n    pass\n", ns, ns);
        return py::object(ns["_"].attr("__code__")).release().ptr();
    }();
    py::dict fields;
    fields["co_name"] = py::str(name);
#if PY_VERSION_HEX >= 0x030B0000
    fields["co_qualname"] = py::str(qualname);
#endif
    py::object code = py::handle(blank).attr("replace")(**fields);
    py::setattr(native, "__code__", code);
    py::setattr(native, "__defaults__", py::none());
    py::setattr(native, "__kwdefaults__", py::none());
}

py::object wrap(py::handle fn, const Record& rec, bool method, py::handle module_name, py::handle qualname,
                py::handle globals = py::handle()) {
    std::string q = py::str(qualname).cast<std::string>();
    std::unique_ptr<Shape> shape(shape_of(rec, q));
    py::object annotations;
    if (auto it = type_texts().find(&rec); it != type_texts().end() && same_function(it->second.name, rec))
        annotations = parse_types(it->second.text, *shape, q);
    PyTypeObject* type = callable_type(method);
    auto* c = PyObject_GC_New(Callable, type);
    if (!c) throw py::error_already_set();
    c->vectorcall = vectorcall;
    c->target = py::reinterpret_borrow<py::object>(fn).release().ptr();
    c->record = &rec;
    c->shape = shape.release();
    c->name = py::str(rec.name).release().ptr();
    c->qualname = py::reinterpret_borrow<py::object>(qualname).release().ptr();
    c->module = py::reinterpret_borrow<py::object>(module_name).release().ptr();
    c->doc = rec.doc && rec.doc[0] ? py::str(rec.doc).release().ptr() : nullptr;
    c->signature = nullptr;
    c->annotations = annotations.release().ptr();
    c->globals = c->annotations && globals ? py::reinterpret_borrow<py::object>(globals).release().ptr() : nullptr;
    c->dict = nullptr;
    c->weaklist = nullptr;
    c->spare = nullptr;
    c->direct_call = nullptr;
    c->direct_fn = nullptr;
    c->shape->coroutine = is_async(rec);
    if (auto it = direct_entries().find(&rec); it != direct_entries().end() && same_function(it->second.name, rec) &&
        shape_ok_for_direct(*c->shape)) {
        c->direct_call = it->second.call;
        c->direct_fn = it->second.fn;
    }
    PyObject_GC_Track(reinterpret_cast<PyObject*>(c));
    py::object native = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(c));
    if (is_async(rec)) show_coroutine_flags(native, rec.name, q);
    return native;
}

// The pybind11 functions replaced so far, with their replacements: tables
// built at load that hold a function get the replacement too.
using Replacements = std::unordered_map<PyObject*, py::object>;

// A class of pybind11 that has no constructor is made only by its module:
// calling it answers as CPython does for such a type ("cannot create 'T'
// instances") rather than with pybind11's text. pybind11 makes its instances
// through tp_alloc, which this leaves alone.
void refuse_construction_without_constructor(py::handle cls) {
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    if (!py::detail::get_type_info(type)) return;
    // pybind11's own __init__ (the one that says "No constructor defined!")
    // is the slot wrapper of its tp_init; a constructor is a function.
    PyObject* init = PyDict_GetItemString(type->tp_dict, "__init__");
    if (init && !Py_IS_TYPE(init, &PyWrapperDescr_Type)) return;
    type->tp_new = nullptr;
    PyType_Modified(type);
}

void adopt_class(py::handle cls, Replacements& done, py::handle globals = py::handle()) {
    refuse_construction_without_constructor(cls);
    py::object module_name = cls.attr("__module__");
    std::string owner = py::str(cls.attr("__qualname__")).cast<std::string>();
    py::dict own = py::reinterpret_borrow<py::dict>(reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_dict);
    std::vector<std::pair<py::object, py::object>> replaced;
    for (auto item : own) {
        py::handle value = item.second;
        bool is_static = Py_IS_TYPE(value.ptr(), &PyStaticMethod_Type);
        py::object inner = is_static ? py::object(py::getattr(value, "__func__"))
                                     : py::reinterpret_borrow<py::object>(py::detail::get_function(value));
        const Record* rec = record_of(inner);
        if (!rec) continue;
        py::str qualname(owner + "." + rec->name);
        py::object callable = wrap(inner, *rec, !is_static, module_name, qualname, globals);
        done.emplace(inner.ptr(), callable);
        if (is_static) callable = py::reinterpret_steal<py::object>(PyStaticMethod_New(callable.ptr()));
        done.emplace(value.ptr(), callable);
        replaced.emplace_back(py::reinterpret_borrow<py::object>(item.first), callable);
    }
    for (auto& [name, callable] : replaced) py::setattr(cls, name, callable);
}

// The replacement for value: the adopted function for a replaced one, a new
// tuple for a tuple that holds one; null when value stays. Dicts and lists
// are changed in place.
py::object replaced_in(py::handle value, const Replacements& done, int depth) {
    PyObject* v = value.ptr();
    if (auto it = done.find(v); it != done.end()) return it->second;
    if (depth == 0) return py::object();
    if (PyDict_Check(v)) {
        std::vector<std::pair<py::object, py::object>> changes;
        PyObject *key, *item;
        Py_ssize_t pos = 0;
        while (PyDict_Next(v, &pos, &key, &item))
            if (py::object r = replaced_in(item, done, depth - 1))
                changes.emplace_back(py::reinterpret_borrow<py::object>(key), r);
        for (auto& [k, r] : changes)
            if (PyDict_SetItem(v, k.ptr(), r.ptr()) < 0) throw py::error_already_set();
    } else if (PyList_Check(v)) {
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(v); ++i)
            if (py::object r = replaced_in(PyList_GET_ITEM(v, i), done, depth - 1))
                if (PyList_SetItem(v, i, r.release().ptr()) < 0) throw py::error_already_set();
    } else if (PyTuple_CheckExact(v)) {
        Py_ssize_t n = PyTuple_GET_SIZE(v);
        py::object copy;
        for (Py_ssize_t i = 0; i < n; ++i) {
            py::object r = replaced_in(PyTuple_GET_ITEM(v, i), done, depth - 1);
            if (!r) continue;
            if (!copy) {
                copy = py::reinterpret_steal<py::object>(PyTuple_GetSlice(v, 0, n));
                if (!copy) throw py::error_already_set();
            }
            PyObject* old = PyTuple_GET_ITEM(copy.ptr(), i);
            PyTuple_SET_ITEM(copy.ptr(), i, r.release().ptr());
            Py_DECREF(old);
        }
        return copy;
    }
    return py::object();
}

}  // namespace

namespace calls_detail {

void note_types(const Record* record, const char* text) {
    type_texts()[record] = TypeText{record->name ? record->name : "", text};
}

void note_direct(py::handle pybind11_function, DirectCall call, const void* fn) {
    const Record* rec = record_of(py::detail::get_function(pybind11_function));
    if (!rec) throw py::type_error("rt::def: not a function defined by this module with pybind11");
    direct_entries()[rec] = DirectEntry{rec->name ? rec->name : "", call, fn};
}

CoroutineCall take_coroutine_call() {
    CoroutineCalling& calling = coroutine_calling();
    if (!calling.callable) return {};
    const Callable* c = std::exchange(calling.callable, nullptr);
    Py_ssize_t n = c->shape->count();
    PyObject* arguments = PyTuple_New(n);
    if (!arguments) throw py::error_already_set();
    for (Py_ssize_t i = 0; i < n; ++i) PyTuple_SET_ITEM(arguments, i, Py_NewRef(calling.slots[i]));
    PyObject* callable = reinterpret_cast<PyObject*>(const_cast<Callable*>(c));
    return {Py_NewRef(callable), arguments};
}

void name_coroutine_argument(PyObject* callable, PyObject* arguments) {
    name_argument(reinterpret_cast<const Callable*>(callable), &PyTuple_GET_ITEM(arguments, 0));
}

void note_async(py::handle pybind11_function) {
    if (const Record* rec = record_of(py::detail::get_function(pybind11_function)))
        async_records()[rec] = rec->name ? rec->name : "";
}

}  // namespace calls_detail

void call_interface_for_class(py::handle cls) {
    Replacements done;
    adopt_class(cls, done);
}

// A module that also holds names it did not define (a module it imports, a
// sibling's or the host's classes and functions) lists its own public names
// in __all__, so that star imports, pydoc and the stubs show its surface
// and not what it uses.
void declare_public_names(py::module_& m) {
    if (py::hasattr(m, "__all__")) return;
    py::object module_name = m.attr("__name__");
    py::object isroutine = py::module_::import("inspect").attr("isroutine");
    py::list own;
    bool foreign = false;
    for (auto [key, value] : py::reinterpret_borrow<py::dict>(m.attr("__dict__"))) {
        std::string name = py::str(key).cast<std::string>();
        if (name.empty() || name[0] == '_') continue;
        // A module, or one of typing's names (Sequence) that types read.
        if (PyModule_Check(value.ptr()) ||
            (!PyType_Check(value.ptr()) &&
             py::str(py::type::handle_of(value).attr("__module__")).cast<std::string>() == "typing")) {
            foreign = true;
            continue;
        }
        if (PyType_Check(value.ptr()) || rt::truthy(isroutine(value))) {
            if (!py::getattr(value, "__module__", py::none()).equal(module_name)) {
                foreign = true;
                continue;
            }
        }
        own.append(key);
    }
    if (foreign) m.attr("__all__") = own;
}

void call_interface(py::module_& m) {
    py::object module_name = m.attr("__name__");
    py::dict globals = m.attr("__dict__");
    Replacements done;
    for (auto item : globals) {
        py::handle value = item.second;
        if (PyType_Check(value.ptr())) {
            if (py::getattr(value, "__module__", py::none()).equal(module_name)) adopt_class(value, done, globals);
            continue;
        }
        if (const Record* rec = record_of(value))
            done.emplace(value.ptr(), wrap(value, *rec, false, module_name, py::str(rec->name), globals));
    }
    // Module attributes, and the tables among them that hold a function
    // (a dict of handlers, a tuple of specs), a few levels deep.
    std::vector<std::pair<py::object, py::object>> changes;
    for (auto item : globals)
        if (py::object r = replaced_in(item.second, done, 4))
            changes.emplace_back(py::reinterpret_borrow<py::object>(item.first), r);
    for (auto& [name, callable] : changes) globals[name] = callable;
    declare_public_names(m);
}

py::object native_callable(py::handle pybind11_function, bool method, py::handle module_name, py::handle qualname) {
    py::handle fn = py::detail::get_function(pybind11_function);
    const Record* rec = record_of(fn);
    if (!rec) {
        if (is_ours(pybind11_function)) return py::reinterpret_borrow<py::object>(pybind11_function);
        throw py::type_error("native_callable takes a function defined by this module with pybind11");
    }
    return wrap(fn, *rec, method, module_name, qualname);
}

}  // namespace harbex::rt
