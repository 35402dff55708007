// A planned query must never lose silently something the question names.
// The gates find the words that name a grouping dimension or list metrics
// and report those no field of the chosen dataset can serve; the
// projection turns them into clarifications. Fields themselves still come
// only from the authorised metadata.
#include "fields/field_gates.hpp"

#include "kept_values.hpp"
#include "plan_records.hpp"
#include "readiness.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "fields/field_binding.hpp"
#include "fields/field_selection.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

bool glossed_next(rt::u32view rest);

// Compares by Python equality, not identity, so two str objects with the same text count as one
// entry. Callers test with it before appending, which keeps the first-met order that a set would
// lose.
bool in_list(const py::list& list, py::handle value) {
    for (py::handle v : list)
        if (rt::py_equal(v, value)) return true;
    return false;
}

// The values' normalised labels, empty ones left out; valid while the
// caller's LabelScope lives.
std::vector<rt::u32view> normalized_entries(py::handle values, const char* name) {
    std::vector<rt::u32view> out;
    for (const py::object& v : rt::read_iterable(values, name)) {
        const rt::u32& n = label_ref(v);
        if (!n.empty()) out.push_back(n);
    }
    return out;
}

// An empty needle is found at offset 0 and so counts as contained in every text; lists built by
// normalized_entries hold no such entry.
bool contains(rt::u32view text, rt::u32view needle) { return text.find(needle) != rt::u32view::npos; }

// What the metric words of a question are read from, besides the question:
// the kept rules' generation, hollin's table of field wordings (immutable
// tuples of str) and its readers, while those are the ones loaded with.
py::object metric_terms_key(py::handle query, const ReadRules& rules, py::handle h, py::handle table) {
    // A null object means that no key can be made. The exact type checks shut out subclasses,
    // whose own iteration or comparison the key could not reflect, and a rules generation of zero
    // gives no key either.
    if (!rules.generation || !PyUnicode_CheckExact(query.ptr()) || !PyDict_CheckExact(table.ptr()) ||
        !metric_word_readers_are_own(h))
        return py::object();
    ValueKey key;
    key.text(query);
    key.count(static_cast<size_t>(rules.generation));
    PyObject *field, *words;
    for (Py_ssize_t pos = 0; PyDict_Next(table.ptr(), &pos, &field, &words);) {
        // Only a tuple of exact str may stand in the key as an object: its contents cannot change
        // while it lives, whereas a list could be edited in place and still be the same object.
        if (!PyTuple_CheckExact(words)) return py::object();
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(words); ++i)
            if (!PyUnicode_CheckExact(PyTuple_GET_ITEM(words, i))) return py::object();
        key.text(field);
        key.object(words);
    }
    return key.done();
}

py::list requested_metric_terms_of(const py::object& query, py::handle rules, py::handle h, py::handle table);

// A question met again under the same rules and tables gets its terms again.
py::list requested_metric_terms(py::object query) {
    rt::require_str(query, "query");
    // One store serves all calls, from Python and from the C++ body function alike.
    static KeptValues kept(256);
    ReadRules rules = rules_for_reading();
    py::object h = hollin();
    py::object table = h.attr(rt::interned<"FIELD_QUERY_TERMS">());
    // A question not seen before is read directly, without the cost of building a key, and its
    // result is not kept; only a repeated question goes through the key.
    if (!kept.seen_before(query)) return requested_metric_terms_of(query, rules.rules, h, table);
    py::object key = metric_terms_key(query, rules, h, table);
    // The caller gets a fresh list, so appending to it cannot alter the kept terms; for the same
    // reason the result is stored as a separate tuple below.
    if (PyObject* found = kept.find(key)) return rt::list_copy(found);
    py::list out = requested_metric_terms_of(query, rules.rules, h, table);
    kept.keep(key, py::tuple(out));
    return out;
}

// Collects the terms in a fixed order: the rules' metric terms, the field wordings, the broad
// sales wording, then the colloquial metrics. The first two are added when their normalised label
// occurs in the normalised question; the last two rest on hollin's readers, which get the
// normalised question as a str.
py::list requested_metric_terms_of(const py::object& query, py::handle rules, py::handle h, py::handle table) {
    // Declared before anything that uses label_ref, so that it is destroyed after the references
    // taken from it.
    LabelScope scope;
    rt::u32 nq = normalized_label(query);
    py::str nq_str = rt::from_u32(nq);
    py::list out;
    if (!rules.is_none()) {
        py::object terms = rt::get(rules, rt::interned<"metric_terms">(), py::list());
        for (const py::object& t : rt::read_iterable(terms, "metric_terms")) {
            const rt::u32& n = label_ref(t);
            if (n.empty() || !contains(nq, n)) continue;
            // Matching is done on the normalised label, but the term is reported in the rules' own
            // wording, so its case and character width survive.
            py::str written = rt::text_of(t);
            if (!in_list(out, written)) out.append(written);
        }
    }
    auto wording = [&](py::handle w) {
        if (contains(nq, label_ref(w)) && !in_list(out, w)) out.append(w);
    };
    if (PyDict_CheckExact(table.ptr())) {
        // The table as it stands now, its fields' wordings read in place.
        std::vector<std::pair<py::object, py::object>> rows;
        PyObject *field, *words;
        // The rows are copied out with owned references first, because the equality tests and
        // iteration below may run Python code, and a dict must not change while PyDict_Next walks
        // it.
        for (Py_ssize_t pos = 0; PyDict_Next(table.ptr(), &pos, &field, &words);)
            rows.emplace_back(py::reinterpret_borrow<py::object>(field), py::reinterpret_borrow<py::object>(words));
        for (const auto& [f, ws] : rows) {
            if (PyTuple_CheckExact(ws.ptr())) {
                for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(ws.ptr()); ++i) wording(PyTuple_GET_ITEM(ws.ptr(), i));
            } else {
                for (const py::object& w : rt::read_iterable(ws, "wordings")) wording(w);
            }
        }
    } else {
        // A table that is not a plain dict is read through its own iteration and item lookup, so a
        // mapping with special behaviour keeps it.
        for (const py::object& field : rt::read_iterable(table, "FIELD_QUERY_TERMS"))
            for (const py::object& w : rt::read_iterable(table[field], "wordings")) wording(w);
    }
    // No duplicate test here: a rules term of the same wording stays as well.
    if (rt::truthy(vcall(attr_k<"has_broad_sales_metric_intent">(h), nq_str))) out.append(lit<"销售情况">());
    // The values of this mapping are added, not its keys, and without a test that they occur in
    // the question: they name metrics that the question expresses in other words.
    py::object colloquial = vcall(attr_k<"colloquial_metric_fields">(h), nq_str);
    if (PyDict_CheckExact(colloquial.ptr())) {
        // A plain dict's values, as values() gives them.
        py::list values = py::reinterpret_steal<py::list>(PyDict_Values(colloquial.ptr()));
        if (!values) throw py::error_already_set();
        for (py::handle w : values)
            if (!in_list(out, w)) out.append(w);
    } else {
        for (const py::object& w : rt::read_iterable(vcall(attr_k<"values">(colloquial)), "colloquial_metric_fields"))
            if (!in_list(out, w)) out.append(w);
    }
    return out;
}

bool time_grain_word(py::handle terms, const rt::u32& word) { return rt::contains(terms, rt::from_u32(word)); }

// What the grouping reading depends on besides the question: the
// dimensions' labels and names, the component specs' names and, for the
// specs of those names, their label terms and label, the metric terms and
// the time-grain words.
py::object group_terms_key(py::handle query, py::handle dimensions, py::handle specs, py::handle metric_terms,
                           py::handle grain_terms) {
    // The types are checked up front because the list, tuple and set macros below do no checking
    // of their own. Anything else yields a null object instead of a key.
    if (!PyList_CheckExact(dimensions.ptr()) || !PyTuple_CheckExact(specs.ptr()) ||
        (!PyList_CheckExact(metric_terms.ptr()) && !PyTuple_CheckExact(metric_terms.ptr())) ||
        !PyFrozenSet_CheckExact(grain_terms.ptr()))
        return py::object();
    ValueKey key;
    key.text(query);
    auto value = [](PyObject* d, py::handle k) {
        PyObject* v = PyDict_GetItemWithError(d, k.ptr());
        if (!v && PyErr_Occurred()) throw py::error_already_set();
        return v;
    };
    // Gathers the dimension names so that the specs can be filtered by them below, as the reading
    // itself does.
    py::set names;
    // Each length goes in ahead of its entries, so that neighbouring lists cannot run together:
    // without it, [a, b] followed by [c] would look like [a] followed by [b, c].
    key.count(static_cast<size_t>(PyList_GET_SIZE(dimensions.ptr())));
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(dimensions.ptr()); ++i) {
        PyObject* rec = PyList_GET_ITEM(dimensions.ptr(), i);
        if (!PyDict_CheckExact(rec)) return py::object();
        key.text(value(rec, rt::interned<"verbose_name">()));
        PyObject* name = value(rec, rt::interned<"field_name">());
        key.text(name);
        // A dimension without a name counts as named "" as the reading has it.
        if (!name) names.add(rt::interned<"">());
        else if (PyUnicode_CheckExact(name)) names.add(name);
    }
    key.count(static_cast<size_t>(PyTuple_GET_SIZE(specs.ptr())));
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(specs.ptr()); ++i) {
        PyObject* spec = PyTuple_GET_ITEM(specs.ptr(), i);
        if (!PyDict_CheckExact(spec)) return py::object();
        PyObject* name = value(spec, rt::interned<"field_name">());
        if (!name || !PyUnicode_CheckExact(name)) return py::object();
        key.text(name);
        int named = PySet_Contains(names.ptr(), name);
        if (named < 0) throw py::error_already_set();
        // The reading skips a spec whose field is not among the dimensions, so its labels cannot
        // affect the result; only its name goes into the key.
        if (!named) continue;
        PyObject* terms = value(spec, rt::interned<"label_terms">());
        if (terms && terms != Py_None) {
            if (!PyTuple_CheckExact(terms)) return py::object();
            key.count(static_cast<size_t>(PyTuple_GET_SIZE(terms)));
            for (Py_ssize_t j = 0; j < PyTuple_GET_SIZE(terms); ++j) key.text(PyTuple_GET_ITEM(terms, j));
        } else {
            key.text(terms);
        }
        key.text(value(spec, rt::interned<"label_zh">()));
    }
    // The PySequence_Fast macros work directly on a list or tuple, which the check at the top has
    // established.
    PyObject* fast = metric_terms.ptr();
    key.count(static_cast<size_t>(PySequence_Fast_GET_SIZE(fast)));
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast); ++i) key.text(PySequence_Fast_GET_ITEM(fast, i));
    // An exact frozenset cannot change, so the object itself can stand for its contents.
    key.object(grain_terms);
    return key.done();
}

py::list unmatched_group_dimension_terms_of(py::object query, py::object authorized_dimensions,
                                            py::object metric_terms);

// A question met again with the same values gets the terms it got before.
py::list unmatched_group_dimension_terms(py::object query, py::object authorized_dimensions, py::object metric_terms) {
    rt::require_str(query, "query");
    static KeptValues kept(256);
    if (!kept.seen_before(query)) return unmatched_group_dimension_terms_of(query, authorized_dimensions, metric_terms);
    // The module's specs and time-grain words are part of the key, since the reading looks them up
    // itself and a change in them can change the terms.
    py::object key = group_terms_key(query, authorized_dimensions, module_attr_k<"_ENUM_COMPONENT_SPECS">(),
                                     metric_terms, module_attr_k<"_TIME_GRAIN_GROUP_TERMS">());
    if (PyObject* found = kept.find(key)) return rt::list_copy(found);
    py::list out = unmatched_group_dimension_terms_of(query, authorized_dimensions, metric_terms);
    kept.keep(key, py::tuple(out));
    return out;
}

py::list unmatched_group_dimension_terms_of(py::object query, py::object authorized_dimensions,
                                            py::object metric_terms) {
    LabelScope scope;
    rt::u32 nq = normalized_label(query);
    std::vector<rt::u32view> labels;
    py::set names;
    for (const py::object& rec : rt::read_iterable(authorized_dimensions, "authorized_dimensions")) {
        if (!rt::is_dict(rec)) continue;
        const rt::u32& l = label_ref(rt::get(rec, rt::interned<"verbose_name">()));
        if (!l.empty()) labels.push_back(l);
        names.add(text_at(rec, rt::interned<"field_name">()));
    }
    for (const py::object& spec : rt::read_iterable(module_attr_k<"_ENUM_COMPONENT_SPECS">(), "_ENUM_COMPONENT_SPECS")) {
        if (!names.contains(rt::text_of(item(spec, rt::interned<"field_name">())))) continue;
        py::object terms = rt::get(spec, rt::interned<"label_terms">());
        if (rt::truthy(terms))
            for (const py::object& t : rt::read_iterable(terms, "label_terms")) {
                const rt::u32& n = label_ref(t);
                if (!n.empty()) labels.push_back(n);
            }
        const rt::u32& zh = label_ref(item(spec, rt::interned<"label_zh">()));
        if (!zh.empty()) labels.push_back(zh);
    }
    std::vector<rt::u32view> metric_labels = normalized_entries(metric_terms, "metric_terms");
    py::object grain_terms = module_attr_k<"_TIME_GRAIN_GROUP_TERMS">();
    const FieldGrammar& g = field_grammar();

    py::list out;
    g.group_dimension->for_each(nq, [&](const rt::Match& m) {
        rt::u32view raw = m.group(std::string_view("term"));
        size_t raw_start = m.start(std::string_view("term"));
        // Both searches start at the raw term's second character, so the
        // term keeps at least one.
        size_t cut = raw.size();
        if (auto stop = g.group_term_stop->search(raw, 1)) cut = std::min(cut, stop->start());
        for (rt::u32view ml : metric_labels) {
            size_t at = raw.find(ml, 1);
            if (at != rt::u32view::npos) cut = std::min(cut, at);
        }
        rt::u32 term(raw.substr(0, cut));
        if (time_grain_word(grain_terms, term) || term == U"自") return true;
        // A term glossed (各条航线也就是各国家): the grouping the gloss names, not one of its own.
        if (glossed_next(rt::u32view(nq).substr(raw_start + cut))) return true;
        // 各 before a metric is "each": 美国和日本各销量 asks for no grouping by 销量.
        for (rt::u32view ml : metric_labels)
            if (!ml.empty() && rt::starts_with(rt::u32view(term), ml)) return true;
        rt::u32view tail = rt::u32view(nq).substr(raw_start);
        for (rt::u32view l : labels)
            if (rt::starts_with(tail, l)) return true;
        // ... and so is 各 before a metric the sellers' words were read as (各出了多少单: 各订单量).
        for (rt::u32view ml : metric_labels)
            if (!ml.empty() && rt::starts_with(tail, ml)) return true;
        std::vector<rt::u32> candidates{term};
        bool big = term.size() > 1 && term[0] == U'大';
        if (big) candidates.push_back(term.substr(1));
        bool matched = false;
        for (const rt::u32& c : candidates)
            for (rt::u32view l : labels)
                matched = matched || rt::u32view(c) == l || (l.size() > 1 && contains(c, l)) || (c.size() > 1 && contains(l, c));
        if (big && time_grain_word(grain_terms, candidates[1])) return true;
        py::str word = rt::from_u32(term);
        if (!matched && !in_list(out, word)) out.append(word);
        return true;
    });
    return out;
}

// Whether the text opens with a copula that says what the term before it is.
bool glossed_next(rt::u32view rest) {
    static const rt::u32view kCopulas[] = {U"也就是", U"也即", U"就是", U"即", U"指的是", U"说的是", U"意思是", U"换句话说"};
    for (rt::u32view c : kCopulas)
        if (rt::starts_with(rest, c)) return true;
    return false;
}

// One leading example word and one trailing category word come off a list
// item: 「如库存数量」 is 库存数量, 「广告数据等」 is 广告数据.
rt::u32 list_item(rt::u32view piece) {
    rt::u32view s = rt::strip(piece);
    // At most one word comes off, since the loop stops at the first match; the strip after it
    // removes white space that stood between that word and the item.
    for (const char32_t* p : {U"如", U"例如", U"比如", U"包括", U"含"})
        if (rt::starts_with(s, p)) {
            s = s.substr(std::char_traits<char32_t>::length(p));
            break;
        }
    s = rt::strip(s);
    // Stopping after one ending matters: 广告数据等 loses 等 and keeps 数据, while 库存数据 becomes 库存. An
    // item that is nothing but such a word ends up empty and falls to the caller's length test.
    for (const char32_t* p : {U"数据", U"指标", U"口径", U"等"})
        if (rt::ends_with(s, p)) {
            s = s.substr(0, s.size() - std::char_traits<char32_t>::length(p));
            break;
        }
    return rt::u32(rt::strip(s));
}

// Reads the list behind the first introducing phrase only, and gives an empty list when there is
// none. Each item then passes a series of filters, and what remains is a metric name that no
// selected label covers.
py::list unmatched_enumerated_metric_terms(py::object query, py::object selected_labels) {
    rt::require_str(query, "query");
    LabelScope scope;
    rt::u32 nq = normalized_label(query);
    const FieldGrammar& g = field_grammar();
    py::list out;
    auto intro = g.enumerated_metric_intro->search(nq);
    if (!intro) return out;
    // An own copy, because the brackets are overwritten in place and nq must stay as it is.
    rt::u32 body(intro->group(std::string_view("body")));
    // A bracket becomes the Chinese list comma, so that bracketed text can stand as an item of its
    // own instead of sticking to the name before it.
    for (char32_t& c : body)
        if (c == U'（' || c == U'）' || c == U'(' || c == U')') c = U'、';
    std::vector<rt::u32view> selected = normalized_entries(selected_labels, "selected_labels");
    std::vector<rt::u32> stopwords;
    for (const py::object& w : rt::read_iterable(module_attr_k<"_ENUMERATED_STOPWORDS">(), "_ENUMERATED_STOPWORDS"))
        stopwords.push_back(rt::to_u32(w));
    py::object grain_terms = module_attr_k<"_TIME_GRAIN_GROUP_TERMS">();

    for (const auto& piece : g.enumerated_split->split(body)) {
        // The split can hand back a piece without a value, which must not be dereferenced.
        if (!piece) continue;
        rt::u32 it = list_item(*piece);
        // Lengths count characters, not bytes: 库存数量 has 4 and stays, a single 件 is dropped, and
        // anything beyond 10 is taken for a clause, not a name.
        if (it.size() < 2 || it.size() > 10) continue;
        // 在内 closes an "including ..." phrase: 包括退款在内 reaches this point as 退款在内 and is dropped.
        if (contains(it, U"在内")) continue;
        if (std::any_of(stopwords.begin(), stopwords.end(), [&](const rt::u32& w) { return contains(it, w); }))
            continue;
        bool grain_char = false;
        // One time-grain character anywhere is enough to drop the item: if 月 is among the words,
        // 月销量 goes as a whole.
        for (char32_t c : it) grain_char = grain_char || time_grain_word(grain_terms, rt::u32(1, c));
        if (grain_char) continue;
        // Containment counts in both directions, so a selected 销售额(原币) covers the item 销售额 and the
        // reverse. An empty selected label would cover every item, which is why normalized_entries
        // leaves those out.
        if (std::any_of(selected.begin(), selected.end(),
                        [&](rt::u32view l) { return contains(l, it) || contains(it, l); }))
            continue;
        py::str word = rt::from_u32(it);
        if (!in_list(out, word)) out.append(word);
    }
    return out;
}

}  // namespace

// These bodies give other C++ code the same functions that Python is given, including the kept
// results where there are any, without going through the module attributes.
py::list requested_metric_terms_body(py::object query) { return requested_metric_terms(std::move(query)); }
py::list unmatched_group_dimension_terms_body(py::object query, py::object authorized_dimensions,
                                              py::object metric_terms) {
    return unmatched_group_dimension_terms(std::move(query), std::move(authorized_dimensions), std::move(metric_terms));
}
py::list unmatched_enumerated_metric_terms_body(py::object query, py::object selected_labels) {
    return unmatched_enumerated_metric_terms(std::move(query), std::move(selected_labels));
}

// The bound names lead to the versions that keep results; the readings ending in _of stay
// internal.
void bind_field_gates(py::module_& m) {
    m.def("_requested_metric_terms", &requested_metric_terms, py::arg("query"));
    m.def("_unmatched_group_dimension_terms", &unmatched_group_dimension_terms, py::arg("query"),
          py::arg("authorized_dimensions"), py::arg("metric_terms"));
    m.def("_unmatched_enumerated_metric_terms", &unmatched_enumerated_metric_terms, py::arg("query"),
          py::arg("selected_labels"));
}

}  // namespace harbex::kestrun
