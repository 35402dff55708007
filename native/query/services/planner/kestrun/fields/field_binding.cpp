// Users name fields in their own wording. Many authorised labels carry a
// qualifier in brackets (销售额(原币)) and users write the base name before
// it: the base name binds only when exactly one field carries it, and is
// otherwise reported for a field-identity clarification. A field named only
// through a stable alias wording (订单量 for the label 销量) is right, but
// the substitution must be disclosed.
#include "fields/field_binding.hpp"

#include "plan_records.hpp"
#include "readiness.hpp"
#include "text/field_recognition.hpp"
#include "fields/field_selection.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace harbex::kestrun {

py::object hollin() { return module_attr_k<"fenwise">().attr(rt::interned<"hollin">()); }

namespace {

const char* const kKinds[] = {"dimensions", "metrics"};

// The label before its first opening bracket, either width, stripped.
rt::u32 base_name(const rt::u32& label) {
    size_t cut = label.find_first_of(U"（(");
    if (cut == rt::u32::npos) return label;
    return rt::u32(rt::strip(rt::u32view(label).substr(0, cut)));
}

py::dict marked_copy(py::handle record, const char* source) {
    py::dict copy = copy_dict(record);
    put(copy, rt::interned<"selection_source">(), source);
    note_marked_copy(copy, record);
    return copy;
}

bool standalone(const rt::u32& term, const rt::u32& text) {
    return rt::truthy(vcall(attr_k<"has_standalone_term_occurrence">(hollin()), rt::from_u32(term), rt::from_u32(text)));
}

struct Member {
    int kind;
    py::object record;
};

// What the base-name reading goes through: corlith's negation spans and
// hollin's standalone-term test, as they stand.
std::vector<py::object> natural_readers() {
    py::object corlith = module_attr_k<"corlith">(), fenwise = module_attr_k<"fenwise">();
    py::object h = attr_k<"hollin">(fenwise);
    return {corlith, attr_k<"negated_spans">(corlith), fenwise, h, attr_k<"has_standalone_term_occurrence">(h)};
}

// The labels' lists, records and the label and name objects the reading
// looked at, in order; empty when the labels are not plain dicts and lists
// (then nothing is reused).
// Visits them in that order (nullptr for a missing value or an end);
// false when the labels are not plain dicts and lists.
template <class Visit>
bool visit_natural_inputs(py::handle labels, Visit&& visit) {
    if (!PyDict_CheckExact(labels.ptr())) return false;
    for (py::handle kind : {rt::interned<"dimensions">(), rt::interned<"metrics">()}) {
        PyObject* records = PyDict_GetItemWithError(labels.ptr(), kind.ptr());
        if (!records) {
            if (PyErr_Occurred()) throw py::error_already_set();
            return false;
        }
        if (!PyList_CheckExact(records)) return false;
        if (!visit(records)) return false;
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(records); ++i) {
            PyObject* rec = PyList_GET_ITEM(records, i);
            if (!PyDict_CheckExact(rec)) return false;
            if (!visit(rec)) return false;
            for (py::handle key : {rt::interned<"verbose_name">(), rt::interned<"field_name">()}) {
                PyObject* v = PyDict_GetItemWithError(rec, key.ptr());
                if (!v && PyErr_Occurred()) throw py::error_already_set();
                if (!visit(v)) return false;
            }
        }
        if (!visit(nullptr)) return false;  // the end of this kind's records
    }
    return true;
}

std::vector<py::object> natural_inputs(py::handle labels) {
    std::vector<py::object> out;
    bool plain = visit_natural_inputs(labels, [&](PyObject* o) {
        out.push_back(o ? py::reinterpret_borrow<py::object>(o) : py::object());
        return true;
    });
    return plain ? out : std::vector<py::object>();
}

// The labels hold exactly the inputs kept (which are never empty).
bool same_natural_inputs(py::handle labels, const std::vector<py::object>& kept) {
    size_t i = 0;
    bool plain = visit_natural_inputs(labels, [&](PyObject* o) { return i < kept.size() && kept[i++].ptr() == o; });
    return plain && i == kept.size();
}

bool same_objects(const std::vector<py::object>& a, const std::vector<py::object>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const py::object& x, const py::object& y) { return x.ptr() == y.ptr(); });
}

struct NaturalMemo {
    py::object labels, query;
    py::object ambiguous;  // the first reading's ambiguous base names
    std::vector<py::object> readers, inputs;
};
NaturalMemo* g_natural_memo = nullptr;

py::tuple natural_base_field_matches_of(py::handle authorized_field_labels, py::handle query);

// Within a reuse scope, the first reading of its labels and query object is
// kept with what it was about to read (taken before it runs, so that a
// change made while it ran is seen as one).
py::tuple natural_base_field_matches(py::object authorized_field_labels, py::object query) {
    NaturalMemo* memo = g_natural_memo;
    if (!memo || memo->ambiguous || authorized_field_labels.ptr() != memo->labels.ptr() ||
        query.ptr() != memo->query.ptr())
        return natural_base_field_matches_of(authorized_field_labels, query);
    std::vector<py::object> readers = natural_readers();
    std::vector<py::object> inputs = natural_inputs(authorized_field_labels);
    py::tuple out = natural_base_field_matches_of(authorized_field_labels, query);
    if (!inputs.empty() && g_natural_memo == memo) {
        memo->ambiguous = rt::list_copy(out[1]);
        memo->readers = std::move(readers);
        memo->inputs = std::move(inputs);
    }
    return out;
}

// The ambiguous base names alone: within a reuse scope, the reading of the
// same labels and query object is not worked out again while the labels'
// records and the functions it went through are the ones it saw.
py::list natural_ambiguous_base_labels(py::handle authorized_field_labels, py::handle query) {
    NaturalMemo* memo = g_natural_memo;
    if (memo && memo->ambiguous && authorized_field_labels.ptr() == memo->labels.ptr() &&
        query.ptr() == memo->query.ptr() && same_objects(natural_readers(), memo->readers) &&
        same_natural_inputs(authorized_field_labels, memo->inputs))
        return rt::list_copy(memo->ambiguous);
    return py::list(natural_base_field_matches_of(authorized_field_labels, query)[1]);
}

py::tuple natural_base_field_matches_of(py::handle authorized_field_labels, py::handle query) {
    rt::require_dict(authorized_field_labels, "authorized_field_labels");
    rt::require_str(query, "query");
    rt::u32 nq = normalized_label(query);
    std::vector<Span> negated = exclusion_spans(nq);

    std::vector<rt::u32> all_labels;
    std::vector<rt::u32> order;  // base names in the order first met
    std::map<rt::u32, std::vector<Member>> groups;
    for (int k = 0; k < 2; ++k) {
        py::object records = list_or_empty(authorized_field_labels, kKinds[k]);
        for (const py::object& rec : rt::read_iterable(records, kKinds[k])) {
            rt::u32 label = normalized_label(rt::get(rec, rt::interned<"verbose_name">()));
            if (label.empty()) continue;
            all_labels.push_back(label);
            rt::u32 base = base_name(label);
            if (base.size() < 2 || base == label) continue;
            auto [it, fresh] = groups.try_emplace(base);
            if (fresh) order.push_back(base);
            it->second.push_back({k, rec});
        }
    }
    std::set<rt::u32> label_set(all_labels.begin(), all_labels.end());

    py::list matched[2];
    py::list ambiguous;
    for (const rt::u32& base : order) {
        // The full label names its field unambiguously; the base reading gives way.
        if (label_set.count(base)) continue;
        std::vector<Span> spans = label_spans(base, nq);
        std::vector<Span> protected_spans;
        for (const rt::u32& l : all_labels) {
            if (l == base || l.find(base) == rt::u32::npos) continue;
            for (const Span& s : label_spans(l, nq)) protected_spans.push_back(s);
        }
        bool written = false;
        for (const Span& s : spans) written = written || !covered(s, protected_spans);
        if (!written) continue;
        if (!standalone(base, nq)) continue;
        if (label_is_negated(nq, base, negated)) continue;

        // Distinct fields by (kind, field name); a later record replaces an
        // earlier one with the same key.
        std::vector<std::pair<std::pair<int, std::string>, py::object>> distinct;
        for (const Member& mbr : groups[base]) {
            py::object name = rt::get(mbr.record, rt::interned<"field_name">());
            if (!rt::truthy(name)) continue;
            std::pair<int, std::string> key{mbr.kind, rt::to_utf8(rt::text_of(name))};
            bool replaced = false;
            for (auto& d : distinct)
                if (d.first == key) {
                    d.second = mbr.record;
                    replaced = true;
                }
            if (!replaced) distinct.emplace_back(key, mbr.record);
        }
        if (distinct.size() == 1)
            matched[distinct[0].first.first].append(marked_copy(distinct[0].second, "authorized_query_base_label"));
        else
            ambiguous.append(rt::from_u32(base));
    }
    py::dict matches;
    put(matches, rt::interned<"dimensions">(), matched[0]);
    put(matches, rt::interned<"metrics">(), matched[1]);
    return py::make_tuple(matches, ambiguous);
}

py::list ambiguous_natural_field_labels(py::object guidance, py::object query, py::object authorized_field_labels) {
    rt::require_dict(guidance, "guidance");
    rt::require_str(query, "query");
    rt::require_dict(authorized_field_labels, "authorized_field_labels");
    py::object requested_fields = module_attr_k<"_requested_fields">();
    std::vector<rt::u32> order;
    std::map<rt::u32, std::pair<std::set<std::string>, py::object>> by_label;
    for (py::handle kind : {rt::interned<"dimensions">(), rt::interned<"metrics">()}) {
        for (const py::object& rec : rt::read_iterable(vcall(requested_fields, guidance, kind, query), "_requested_fields")) {
            if (is_code(rt::get(rec, rt::interned<"selection_source">()), "explicit")) continue;
            rt::u32 label = normalized_label(rt::get(rec, rt::interned<"verbose_name">()));
            std::string name = rt::to_utf8(text_at(rec, rt::interned<"field_name">()));
            if (label.empty() || name.empty()) continue;
            auto [it, fresh] = by_label.try_emplace(label);
            if (fresh) {
                order.push_back(label);
                it->second.second = rt::get(rec, rt::interned<"verbose_name">());
            }
            it->second.first.insert(name);
        }
    }
    py::list out;
    for (const rt::u32& label : order)
        if (by_label[label].first.size() > 1) out.append(by_label[label].second);
    for (py::handle b : natural_ambiguous_base_labels(authorized_field_labels, query)) out.append(b);
    return deduplicate(out);
}

py::list field_alias_mappings(py::object fields, py::object normalized_query) {
    rt::require_str(normalized_query, "normalized_query");
    rt::u32 nq = rt::to_u32(normalized_query);
    py::object h = hollin();
    py::object tables[] = {h.attr(rt::interned<"FIELD_QUERY_TERMS">()), h.attr(rt::interned<"DIMENSION_QUERY_TERMS">())};
    py::list out;
    for (const py::object& rec : rt::read_iterable(fields, "fields")) {
        py::str name = text_at(rec, rt::interned<"field_name">());
        rt::u32 label = normalized_label(rt::get(rec, rt::interned<"verbose_name">()));
        if (PyUnicode_GET_LENGTH(name.ptr()) == 0 || label.empty() || nq.find(label) != rt::u32::npos) continue;
        py::object requested = py::none();
        size_t best = 0;
        for (const py::object& table : tables) {
            py::object wordings = rt::get(table, name);
            if (wordings.is_none()) continue;
            for (const py::object& w : rt::read_iterable(wordings, "wordings")) {
                if (nq.find(normalized_label(w)) == rt::u32::npos) continue;
                size_t len = static_cast<size_t>(PyObject_Length(w.ptr()));
                if (requested.is_none() || len > best) {
                    requested = w;
                    best = len;
                }
            }
        }
        if (requested.is_none()) continue;
        py::dict mapping;
        put(mapping, rt::interned<"requested">(), requested);
        put(mapping, rt::interned<"field_zh">(), rt::get(rec, rt::interned<"verbose_name">()));
        put(mapping, rt::interned<"field_name">(), name);
        out.append(mapping);
    }
    return out;
}

py::set bigrams(py::object text) {
    rt::require_str(text, "text");
    rt::u32 t = normalized_label(text);
    py::set out;
    if (t.size() < 2) {
        if (!t.empty()) out.add(rt::from_u32(t));
        return out;
    }
    for (size_t i = 0; i + 2 <= t.size(); ++i) out.add(rt::from_u32(rt::u32view(t).substr(i, 2)));
    return out;
}

py::list guidance_field_labels(py::object guidance) {
    rt::require_dict(guidance, "guidance");
    py::object fg = get_or_empty(guidance, rt::interned<"field_guidance">());
    py::list out;
    for (const char* key : {"dimensions", "metrics", "date_fields"}) {
        for (const py::object& el : rt::read_iterable(list_or_empty(fg, key), key)) {
            if (!rt::is_dict(el)) continue;
            py::object label = rt::get(el, rt::interned<"verbose_name">());
            if (rt::truthy(label)) out.append(rt::text_of(label));
        }
    }
    return out;
}

py::list field_names(py::object fields) {
    py::list labels;
    for (const py::object& f : rt::read_iterable(fields, "fields")) labels.append(text_at(f, rt::interned<"verbose_name">()));
    return deduplicate(labels);
}

}  // namespace

py::list field_alias_mappings_body(py::object fields, py::object normalized_query) {
    return field_alias_mappings(std::move(fields), std::move(normalized_query));
}

NaturalMatchesReuse::NaturalMatchesReuse(py::handle authorized_field_labels, py::handle query) {
    if (g_natural_memo) return;  // an outer scope stands
    auto* memo = new NaturalMemo();
    memo->labels = py::reinterpret_borrow<py::object>(authorized_field_labels);
    memo->query = py::reinterpret_borrow<py::object>(query);
    g_natural_memo = memo;
    owner_ = memo;
}

NaturalMatchesReuse::~NaturalMatchesReuse() {
    if (!owner_) return;
    g_natural_memo = nullptr;
    delete static_cast<NaturalMemo*>(owner_);
}

py::list field_names_of(py::object fields) { return field_names(std::move(fields)); }

void bind_field_binding(py::module_& m) {
    m.def("_natural_base_field_matches", &natural_base_field_matches, py::arg("authorized_field_labels"),
          py::arg("query"));
    m.def("_ambiguous_natural_field_labels", &ambiguous_natural_field_labels, py::arg("guidance"), py::arg("query"),
          py::arg("authorized_field_labels"));
    m.def("_field_alias_mappings", &field_alias_mappings, py::arg("fields"), py::arg("normalized_query"));
    m.def("_bigrams", &bigrams, py::arg("text"));
    m.def("_guidance_field_labels", &guidance_field_labels, py::arg("guidance"));
    m.def("_field_names", &field_names, py::arg("fields"));
}

}  // namespace harbex::kestrun
