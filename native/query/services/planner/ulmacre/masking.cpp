// Identity masking and the surplus-slot disclosure. A dataset's own identity
// text in a question names the dataset; it is no filter the user asked for.
// What a dataset covers beyond the request on slots it cannot filter is
// disclosed through grain_coverage.
#include "ulmacre.hpp"

#include <algorithm>
#include <unordered_set>

namespace harbex::ulmacre {

namespace {

// A repeated alias keeps the profile that comes last, since a later assignment replaces the
// earlier one.
py::dict profiles_by_alias(py::handle profiles) {
    const Keys& k = keys();
    py::dict by_alias;
    for (auto profile : py::reinterpret_borrow<py::iterable>(profiles))
        by_alias[item(item(profile, k.card), k.dataset_alias)] = profile;
    return by_alias;
}

}  // namespace

// The result follows the order of the candidates, not of the profiles. A candidate without a known
// alias is dropped, and two candidates with one alias give the same profile twice.
py::list description_candidate_profiles(py::handle candidates, py::handle profiles) {
    const Keys& k = keys();
    py::dict by_alias = profiles_by_alias(profiles);
    py::list out;
    for (auto candidate : py::reinterpret_borrow<py::iterable>(candidates)) {
        py::object alias = rt::get(candidate, k.dataset_alias);
        py::object profile = rt::get(by_alias, alias);
        if (!profile.is_none()) out.append(profile);
    }
    return out;
}

// The query has to arrive in normal form. The identity texts are normalised here but the query is
// searched as given, so a raw query could keep a name that differs in form.
py::str semantic_query_without_candidate_identity(py::handle query, py::handle candidates, py::handle profiles) {
    const Keys& k = keys();
    rt::require_str(query, "query");
    std::vector<u32> texts;
    std::unordered_set<u32> seen;
    auto gather = [&](py::handle value) {
        py::str text = rt::text_of(value);
        if (PyUnicode_GET_LENGTH(text.ptr()) == 0) return;
        u32view normalized = normalize_u32(text);
        // Card fields often repeat one another, so each normal form is kept once. The vector owns
        // its copy, because the value at hand is a view.
        if (seen.emplace(normalized).second) texts.emplace_back(normalized);
    };
    py::str empty("");
    for (auto profile : description_candidate_profiles(candidates, profiles)) {
        py::object card = item(profile, k.card);
        gather(rt::get(card, k.dataset_alias, empty));
        gather(rt::get(card, k.dataset_name, empty));
        gather(rt::get(card, k.description, empty));
        for (const py::str& key : host().field_term_keys) {
            py::object terms = rt::get(card, key);
            if (terms.is_none()) continue;
            for (auto term : py::reinterpret_borrow<py::iterable>(terms)) gather(term);
        }
    }
    // Longest first, so that a name holding the alias goes whole.
    std::stable_sort(texts.begin(), texts.end(), [](const u32& a, const u32& b) { return a.size() > b.size(); });
    u32 masked = rt::to_u32(query);
    for (const u32& text : texts) {
        // A non-empty text can still normalise to nothing. An empty text is found at every
        // position and would move the search on by zero, so the loop below would not end.
        if (text.empty()) continue;
        size_t from = 0;
        while ((from = masked.find(text, from)) != u32::npos) {
            // Blanks of equal length keep the words on either side apart. Cutting "abc" out of
            // "xabcy" would join x and y into a new word, while blanking leaves three spaces
            // between them.
            std::fill(masked.begin() + from, masked.begin() + from + text.size(), U' ');
            from += text.size();
        }
    }
    return rt::from_u32(masked);
}

// The values become sets in a new dict, so duplicates collapse and the semantics record itself is
// left as it was.
py::dict slot_reading(py::handle semantics) {
    py::dict reading;
    for (auto [name, values] : rt::require_dict(item(semantics, keys().slots), "semantics slots"))
        reading[name] = new_set(values);
    return reading;
}

// Reads the question without masking. read_named sets this reading beside the masked one when it
// attaches coverage.
py::dict raw_slot_reading(py::handle query, py::handle rules) {
    return slot_reading(call(host().extract_query_semantics, {query, rules}));
}

// An empty result means there is nothing to disclose. With supported values {a, b} and a request
// for {a}, the slot's record lists b as surplus.
py::dict extra_slot_terms(py::handle profile, py::handle slots, py::handle rules) {
    const Keys& k = keys();
    py::object supported_slots = item(profile, k.slots);
    py::object modes = item(profile, k.slot_modes);
    py::dict result;
    PyObject *slot, *values;
    Py_ssize_t pos = 0;
    py::dict requests = rt::require_dict(slots, "slots");
    while (PyDict_Next(requests.ptr(), &pos, &slot, &values)) {
        // PyDict_Next hands out borrowed references. Own references are taken because the calls
        // below can run Python code.
        py::object name = py::reinterpret_borrow<py::object>(slot), requested = py::reinterpret_borrow<py::object>(values);
        if (!has(supported_slots, name)) continue;
        // A slot whose mode is anything but fixed can be narrowed to the request, so it gives no
        // surplus.
        if (!eq(rt::get(modes, name), k.fixed)) continue;
        py::object supported = expanded_values(name, item(supported_slots, name), rules);
        py::object asked = expanded_values(name, requested, rules);
        // Most datasets have nothing beyond the request: counted first.
        if (PyAnySet_Check(supported.ptr()) && PyAnySet_Check(asked.ptr()) && difference_size(supported, asked) == 0)
            continue;
        py::list surplus = sorted_list(difference(supported, asked));
        if (PyList_GET_SIZE(surplus.ptr()) == 0) continue;
        py::object label = host().schema.attr(rt::interned<"slot_value_label">());
        py::list requested_zh, surplus_zh;
        // The requested labels come from the values as asked, the surplus labels from the expanded
        // values.
        for (auto value : sorted_list(requested)) requested_zh.append(call(label, {rules, name, value}));
        for (auto value : surplus) surplus_zh.append(call(label, {rules, name, value}));
        py::dict record = rt::sized_dict(3);
        put(record, k.slot_label_zh, host().schema.attr(rt::interned<"slot_label">())(name));
        put(record, k.requested_zh, requested_zh);
        put(record, k.surplus_zh, surplus_zh);
        put(result, name, record);
    }
    return result;
}

void attach_slot_coverage(py::handle candidates, py::handle profiles, py::handle slot_readings, py::handle rules) {
    const Keys& k = keys();
    py::dict by_alias = profiles_by_alias(profiles);
    // The readings are drawn into a vector once, because they are walked again for each candidate
    // and a one-shot iterator would be used up by the first.
    std::vector<py::object> readings = rt::read_iterable(slot_readings, "slot_readings");
    for (auto candidate : py::reinterpret_borrow<py::iterable>(candidates)) {
        py::object alias = rt::get(candidate, k.dataset_alias);
        if (alias.is_none()) continue;
        py::object profile = rt::get(by_alias, alias);
        if (profile.is_none()) continue;
        py::dict coverage;
        for (const auto& reading : readings) {
            for (auto [slot, record] : extra_slot_terms(profile, reading, rules)) {
                py::object stored = rt::get(coverage, slot);
                // The longer surplus wins for a slot, and a tie keeps the earlier reading. If the
                // masked reading leaves two surplus values and the raw one leaves one, the record
                // with two stays.
                if (stored.is_none() ||
                    length(item(record, k.surplus_zh)) > length(item(stored, k.surplus_zh)))
                    coverage[slot] = record;
            }
        }
        // The candidate is changed in place. One with a known profile gets the key even when its
        // coverage is empty; one skipped above is left without it.
        if (PyObject_SetItem(candidate.ptr(), k.grain_coverage.ptr(), coverage.ptr()) < 0)
            throw py::error_already_set();
    }
}

}  // namespace harbex::ulmacre
