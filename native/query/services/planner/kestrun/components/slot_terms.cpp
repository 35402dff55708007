#include "components/slot_terms.hpp"

#include "plan_records.hpp"
#include "readiness.hpp"
#include "components/enum_access.hpp"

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
    for (py::handle values : sub_dict(rules, rt::interned<"slots">()).attr(rt::interned<"values">())()) {
        if (!rt::is_dict(values)) continue;
        for (py::handle value : py::reinterpret_borrow<py::dict>(values).attr(rt::interned<"values">())())
            if (rt::is_dict(value)) add_terms(rt::get(value, rt::interned<"terms">()));
    }
    for (py::handle field_words : sub_dict(rules, rt::interned<"filter_fields">()).attr(rt::interned<"values">())()) add_terms(field_words);
    for (py::handle domain : sub_dict(rules, rt::interned<"domains">()).attr(rt::interned<"values">())())
        if (rt::is_dict(domain)) add_terms(rt::get(domain, rt::interned<"terms">()));
    if (PySet_Discard(words.ptr(), lit<"">().ptr()) < 0) throw py::error_already_set();
    return words;
}

using Words = std::unordered_set<rt::u32>;

struct KeptWords {
    uint64_t generation = 0;
    py::set words;
    std::shared_ptr<const Words> wide;
};

KeptWords& kept_words() {
    static KeptWords& k = rt::keep(KeptWords());
    return k;
}

std::shared_ptr<const Words> wide_of(py::handle words) {
    auto out = std::make_shared<Words>();
    for (py::handle w : words) out->insert(rt::to_u32(rt::require_str(w, "term")));
    return out;
}

// The words of the current rules; `generation` tells whether they are the
// kept ones (nonzero) or were read from a replaced loader (0).
py::set current_words(uint64_t& generation) {
    KeptWords& k = kept_words();
    ReadRules read;
    generation = 0;
    try {
        read = rules_for_reading();
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_OSError) || e.matches(PyExc_ValueError)) return py::set();
        throw;
    }
    if (read.generation && read.generation == k.generation) {
        generation = read.generation;
        return k.words;
    }
    py::set words = words_of(read.rules);
    if (read.generation) {
        k.words = words;
        k.wide.reset();
        k.generation = generation = read.generation;
    }
    return words;
}

py::set generic_slot_terms() {
    uint64_t generation = 0;
    py::set words = current_words(generation);
    return generation ? rt::set_copy(words) : words;
}

PyObject* g_own_fn = nullptr;  // the module's own _generic_slot_terms

}  // namespace

std::shared_ptr<const Words> generic_slot_words(py::handle fn) {
    if (fn.ptr() != g_own_fn) return wide_of(py::reinterpret_borrow<py::object>(fn)());
    uint64_t generation = 0;
    py::set words = current_words(generation);
    if (!generation) return wide_of(words);
    KeptWords& k = kept_words();
    if (!k.wide) k.wide = wide_of(words);
    return k.wide;
}

void adopt_slot_terms(py::module_& m) { g_own_fn = m.attr(rt::interned<"_generic_slot_terms">()).ptr(); }

void bind_slot_terms(py::module_& m) {
    m.def("_generic_slot_terms", [] { return generic_slot_terms(); });
}

}  // namespace harbex::kestrun
