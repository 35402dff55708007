#include "slot_terms.hpp"

#include "enum_access.hpp"
#include "model_contract.hpp"
#include "readiness.hpp"

#include <cstdint>

namespace harbex::kestrun {

namespace {

// Read anew on every call: the rules resource may change between requests.
// An unreadable or malformed resource gives no generic words; a resource
// that parses but has the wrong shape is a fault and raises. Over the kept
// parse of an unchanged resource the words are those of the last call.
py::set words_of(py::handle rules) {
    py::set words;
    auto add_terms = [&](py::handle terms) {
        for (py::handle w : list_or_empty(terms)) words.add(normalize_component_value(rt::require_str(w, "term")));
    };
    for (py::handle values : sub_dict(rules, "slots").attr("values")()) {
        if (!rt::is_dict(values)) continue;
        for (py::handle value : py::reinterpret_borrow<py::dict>(values).attr("values")())
            if (rt::is_dict(value)) add_terms(rt::get(value, "terms"));
    }
    for (py::handle field_words : sub_dict(rules, "filter_fields").attr("values")()) add_terms(field_words);
    for (py::handle domain : sub_dict(rules, "domains").attr("values")())
        if (rt::is_dict(domain)) add_terms(rt::get(domain, "terms"));
    if (PySet_Discard(words.ptr(), py::str("").ptr()) < 0) throw py::error_already_set();
    return words;
}

py::set set_copy(py::handle items) {
    PyObject* copy = PySet_New(items.ptr());
    if (!copy) throw py::error_already_set();
    return py::reinterpret_steal<py::set>(copy);
}

py::set generic_slot_terms() {
    static uint64_t kept_generation = 0;
    static py::set& kept = rt::keep(py::set());
    ReadRules read;
    try {
        read = rules_for_reading();
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_OSError) || e.matches(PyExc_ValueError)) return py::set();
        throw;
    }
    if (read.generation && read.generation == kept_generation) return set_copy(kept);
    py::set words = words_of(read.rules);
    if (read.generation) {
        kept = set_copy(words);
        kept_generation = read.generation;
    }
    return words;
}

}  // namespace

void bind_slot_terms(py::module_& m) {
    m.def("_generic_slot_terms", [] { return generic_slot_terms(); });
}

}  // namespace harbex::kestrun
