// Whether a dataset can answer what a question asks for: its domains, and
// the values requested on each slot. Coverage favours recall: a dataset
// that covers more than asked still covers the request.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

py::set expand_platforms(py::handle values, py::handle rules) {
    const Keys& k = keys();
    py::object members = item(item(rules, k.platform_scope), k.members);
    py::set out;
    for (auto value : py::reinterpret_borrow<py::iterable>(values)) {
        if (has(members, value)) {
            for (auto member : py::reinterpret_borrow<py::iterable>(item(members, value))) out.add(member);
        } else {
            out.add(value);
        }
    }
    return out;
}

}  // namespace

py::object expanded_values(py::handle name, py::handle values, py::handle rules) {
    if (!eq(name, keys().platform)) return py::reinterpret_borrow<py::object>(values);
    if (const py::object* known = memo_expansion(values, rules)) return *known;
    py::set out = expand_platforms(values, rules);
    keep_expansion(values, rules, out);
    return out;
}

py::object expanded_value(py::handle name, py::handle value, py::handle rules) {
    py::set one;
    one.add(value);
    if (!eq(name, keys().platform)) return one;
    return expand_platforms(one, rules);
}

bool platform_within(py::handle value, py::handle supported, py::handle rules) {
    const Keys& k = keys();
    py::object members = item(item(rules, k.platform_scope), k.members);
    auto within = [&](py::handle v) {
        int r = PySet_Contains(supported.ptr(), v.ptr());
        if (r < 0) throw py::error_already_set();
        return r != 0;
    };
    if (!has(members, value)) return within(value);
    bool all = true;
    // Every member is read, as making the expanded set reads them.
    for (auto member : py::reinterpret_borrow<py::iterable>(item(members, value)))
        if (!within(member)) all = false;
    return all;
}

bool slot_is_covered(py::handle profile, py::handle name, py::handle requested, py::handle rules) {
    const Keys& k = keys();
    py::object supported = item(item(profile, k.slots), name);
    py::object mode = item(item(profile, k.slot_modes), name);
    if (eq(mode, k.unsupported) || eq(mode, k.unknown)) return false;
    if (!rt::truthy(supported)) return false;
    return subset(expanded_values(name, requested, rules), expanded_values(name, supported, rules));
}

namespace {

// The call's texts of a domain rule, or nullptr when they are not kept (no
// memo, or a rule whose lists are not lists of plain texts: those are read
// and normalised as they are reached every time).
DomainTexts* domain_texts(py::handle rules, py::handle domain) {
    const Keys& k = keys();
    bool made = false;
    DomainTexts* texts = memo_domain_texts(rules, domain, made);
    if (!texts || !made) return texts;
    // Found by later asks only once complete.
    py::object owner = std::move(texts->rules);
    texts->rules = py::object();
    py::object rule = item(item(rules, k.domains), domain);
    for (const py::object& list : {item(rule, k.terms), item(rule, k.description_patterns)}) {
        if (!PyList_CheckExact(list.ptr())) return nullptr;
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list.ptr()); ++i) {
            PyObject* raw = PyList_GET_ITEM(list.ptr(), i);
            if (!PyUnicode_CheckExact(raw)) return nullptr;
            texts->raws.push_back(py::reinterpret_borrow<py::object>(raw));
        }
    }
    texts->rules = std::move(owner);
    return texts;
}

// Whether a field term holds one of the domain's texts; each text and field
// term is normalised when first reached.
template <class Terms>
bool evidenced_by(DomainTexts* texts, py::handle rules, py::handle domain, Terms& term_text, size_t n_terms) {
    auto holds = [&](const NormalText& p) {
        if (p.text.empty()) return false;
        for (size_t i = 0; i < n_terms; ++i)
            if (term_text(i).holds(p)) return true;
        return false;
    };
    if (texts) {
        for (size_t j = 0; j < texts->raws.size(); ++j) {
            if (j == texts->forms.size()) texts->forms.push_back(normal_text(texts->raws[j]));
            if (holds(texts->forms[j])) return true;
        }
        return false;
    }
    const Keys& k = keys();
    py::object rule = item(item(rules, k.domains), domain);
    for (const py::object& list : {item(rule, k.terms), item(rule, k.description_patterns)})
        for (auto raw : py::reinterpret_borrow<py::iterable>(list))
            if (holds(normal_text(raw))) return true;
    return false;
}

}  // namespace

bool domains_are_covered(py::handle profile, py::handle domains, py::handle rules) {
    const Keys& k = keys();
    py::object own = item(profile, k.domains);
    // The domains the description leaves open: one of them is taken as it
    // stands; more are iterated as their set difference orders them.
    py::object missing, only;
    if (PyAnySet_CheckExact(domains.ptr()) && PyAnySet_CheckExact(own.ptr())) {
        Py_ssize_t pos = 0, open = 0;
        PyObject* value;
        Py_hash_t hash;
        while (_PySet_NextEntry(domains.ptr(), &pos, &value, &hash)) {
            int r = PySet_Contains(own.ptr(), value);
            if (r < 0) throw py::error_already_set();
            if (r) continue;
            if (++open == 1) only = py::reinterpret_borrow<py::object>(value);
        }
        if (open == 0) return true;
        if (open > 1) missing = difference(domains, own);
    } else {
        missing = difference(domains, own);
        if (PySet_GET_SIZE(missing.ptr()) == 0) return true;
    }

    // Field evidence is read only when the description leaves a domain open,
    // and each field term and pattern is normalised when first needed: a
    // domain found early leaves the rest unread.
    py::object card = item(profile, k.card);
    std::vector<py::object> field_terms;
    field_terms.reserve(64);
    for (const py::str& key : host().field_term_keys) {
        py::object terms = rt::get(card, key);
        if (terms.is_none()) continue;
        if (PyList_CheckExact(terms.ptr())) {
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(terms.ptr()); ++i)
                field_terms.push_back(py::reinterpret_borrow<py::object>(PyList_GET_ITEM(terms.ptr(), i)));
            continue;
        }
        for (auto term : py::reinterpret_borrow<py::iterable>(terms))
            field_terms.push_back(py::reinterpret_borrow<py::object>(term));
    }
    std::vector<std::optional<NormalText>> normalized_terms(field_terms.size());
    auto term_text = [&](size_t i) -> const NormalText& {
        if (!normalized_terms[i]) normalized_terms[i] = normal_text(field_terms[i]);
        return *normalized_terms[i];
    };
    auto evidenced = [&](py::handle domain) {
        return evidenced_by(domain_texts(rules, domain), rules, domain, term_text, field_terms.size());
    };
    if (!missing) return evidenced(only);
    for (auto domain : missing)
        if (!evidenced(domain)) return false;
    return true;
}

bool covers(py::handle profile, py::handle domains, py::handle slots, py::handle rules) {
    rt::require_dict(slots, "slots");
    if (!domains_are_covered(profile, domains, rules)) return false;
    for (auto [name, requested] : py::reinterpret_borrow<py::dict>(slots))
        if (!slot_is_covered(profile, name, requested, rules)) return false;
    return true;
}

bool semantics_are_compatible(py::handle slots, py::handle rules) {
    const Keys& k = keys();
    py::object requested_platforms = rt::get(slots, k.platform);
    py::object platforms = expanded_values(k.platform, requested_platforms.is_none() ? py::set() : requested_platforms,
                                           rules);
    if (!rt::truthy(platforms)) return true;
    py::object allowed = item(item(rules, k.compatibility), k.ad_type_platform);
    py::object ad_types = rt::get(slots, k.ad_type);
    if (ad_types.is_none()) return true;
    for (auto ad_type : py::reinterpret_borrow<py::iterable>(ad_types))
        if (!subset(platforms, item(allowed, ad_type))) return false;
    return true;
}

long slot_extra_count(py::handle profile, py::handle slots, py::handle rules, py::handle names) {
    const Keys& k = keys();
    long total = 0;
    PyObject *name, *requested;
    Py_ssize_t pos = 0;
    py::dict requests = rt::require_dict(slots, "slots");
    while (PyDict_Next(requests.ptr(), &pos, &name, &requested)) {
        py::object held_name = py::reinterpret_borrow<py::object>(name);
        py::object held_requested = py::reinterpret_borrow<py::object>(requested);
        if (!has(names, held_name)) continue;
        py::object supported = expanded_values(held_name, item(item(profile, k.slots), held_name), rules);
        total += difference_size(supported, expanded_values(held_name, held_requested, rules));
    }
    return total;
}

}  // namespace harbex::ulmacre
