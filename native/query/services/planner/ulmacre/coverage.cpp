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

bool domains_are_covered(py::handle profile, py::handle domains, py::handle rules) {
    const Keys& k = keys();
    py::set missing = difference(domains, item(profile, k.domains));
    if (PySet_GET_SIZE(missing.ptr()) == 0) return true;

    // Field evidence is read only when the description leaves a domain open,
    // and each field term and pattern is normalised when first needed: a
    // domain found early leaves the rest unread.
    py::object card = item(profile, k.card);
    std::vector<py::object> field_terms;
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
    py::object rule_domains = item(rules, k.domains);
    for (auto domain : missing) {
        py::object rule = item(rule_domains, domain);
        // Its terms, then its description patterns, each normalised when reached.
        bool evidenced = false;
        for (const py::object& list : {item(rule, k.terms), item(rule, k.description_patterns)}) {
            for (auto raw : py::reinterpret_borrow<py::iterable>(list)) {
                NormalText p = normal_text(raw);
                if (p.text.empty()) continue;
                for (size_t i = 0; i < field_terms.size() && !evidenced; ++i)
                    if (term_text(i).holds(p)) evidenced = true;
                if (evidenced) break;
            }
            if (evidenced) break;
        }
        if (!evidenced) return false;
    }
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
