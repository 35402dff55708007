// The gates after field selection: technical names typed into the question
// but not bound, measures named after a grouping that no field accounts
// for, suggestions for unknown field names, and the candidate cards of a
// dataset clarification.
#include "fields/field_selection.hpp"

#include "kept_values.hpp"
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;


// Capitals do not count: one beside a name reads as a word boundary, and a name holding one is not
// technical.
bool identifier_char(char32_t c) { return (c >= U'a' && c <= U'z') || rt::is_ascii_digit(c) || c == U'_'; }

// [a-z][a-z0-9_]* as a whole.
bool technical_name(u32view name) {
    // The first character is tested apart because identifier_char also lets digits and underscores
    // through: amount_2 passes, 2_amount and _amount do not.
    if (name.empty() || !(name[0] >= U'a' && name[0] <= U'z')) return false;
    return std::all_of(name.begin(), name.end(), identifier_char);
}

// (?<![a-z0-9_])name(?![a-z0-9_]) anywhere in the text.
bool whole_word_in(u32view text, u32view name) {
    // The search resumes one character after a rejected hit, so a later whole word is still found:
    // for amount in "net_amount amount", the hit at 4 fails on the underscore before it and the
    // hit at 11 passes. Chinese characters are not identifier characters, so a name written
    // directly against them counts as a whole word. The name must not be empty; the caller drops
    // such names first.
    for (size_t pos = text.find(name); pos != u32view::npos; pos = text.find(name, pos + 1)) {
        bool before = pos == 0 || !identifier_char(text[pos - 1]);
        size_t end = pos + name.size();
        bool after = end == text.size() || !identifier_char(text[end]);
        if (before && after) return true;
    }
    return false;
}

// Matching runs on normalized names and question text, while the mentions returned carry the
// spelling of the field record. The result lists names the user typed that the selection did not
// take up.
py::list unresolved_technical_field_mentions(py::handle labels, py::handle query, py::handle selected_fields) {
    rt::require_dict(labels, "authorized_field_labels");
    rt::require_str(query, "query");
    LabelScope scope;
    u32 nq = normalized_label(query);
    std::vector<u32view> selected;
    for (const py::object& f : rt::read_iterable(selected_fields, "selected_fields")) {
        if (!rt::is_dict(f)) continue;
        py::object name = rt::get(f, rt::interned<"field_name">());
        if (rt::truthy(name)) selected.push_back(label_ref(name));
    }
    py::list mentions;
    for (const char* kind : {"dimensions", "metrics"})
        for (const py::object& item : rt::read_iterable(get_or_list(labels, kind), kind)) {
            py::object raw = rt::get(item, rt::interned<"field_name">());
            u32view name = label_ref(raw);
            if (name.empty() || std::find(selected.begin(), selected.end(), name) != selected.end()) continue;
            // A field whose label equals its name is passed over, since typing that name is typing
            // the label as well. Names that are not plain technical ones are left out too.
            if (name == u32view(label_ref(rt::get(item, rt::interned<"verbose_name">()))) || !technical_name(name))
                continue;
            if (whole_word_in(nq, name)) mentions.append(rt::text_of(raw));
        }
    // One name can stand under both dimensions and metrics, so the mentions go through the
    // module's _deduplicate.
    return vcall(module_attr_k<"_deduplicate">(), mentions);
}

// --- unmatched measures -------------------------------------------------

const rt::Regex& bracket_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>("[（(]");
    return re;
}

// The values the measure reading depends on: the query, the labels, the
// known and selected terms, the two word tables and, while hollin's
// standalone-term test is the module's own, nothing else.
py::object measure_key(py::handle query, py::handle labels, py::handle known_metric_terms, py::handle selected_terms,
                       py::handle time_grain, py::handle generic) {
    // A null object means no key can vouch for these inputs. KeptValues finds nothing under a null
    // key and stores nothing, so such a question is worked out on each call.
    ValueKey key;
    // Exact types are required because the records are read below through the C API, which passes
    // by whatever a subclass overrides. The word tables must be frozensets since they become part
    // of a hashed key; a plain set cannot be hashed.
    if (!PyUnicode_CheckExact(query.ptr()) || !PyDict_CheckExact(labels.ptr()) ||
        !PyFrozenSet_CheckExact(time_grain.ptr()) || !PyFrozenSet_CheckExact(generic.ptr()) ||
        !standalone_reader_is_own())
        return py::object();
    key.text(query);
    for (py::handle kind : {rt::interned<"dimensions">(), rt::interned<"metrics">()}) {
        PyObject* records = PyDict_GetItemWithError(labels.ptr(), kind.ptr());
        if (!records && PyErr_Occurred()) throw py::error_already_set();
        if (!records) {
            // A missing list gets the same key as an empty one, which is right because
            // unmatched_measure_terms_of reads a missing list as empty.
            key.count(0);
            continue;
        }
        if (!PyList_CheckExact(records)) return py::object();
        // The size goes ahead of the labels to keep the groups apart. Without it, dimensions [a]
        // with metrics [b, c] would give the same key as dimensions [a, b] with metrics [c]; with
        // it they are 1, a, 2, b, c and 2, a, b, 1, c.
        key.count(static_cast<size_t>(PyList_GET_SIZE(records)));
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(records); ++i) {
            PyObject* e = PyList_GET_ITEM(records, i);
            if (!PyDict_CheckExact(e)) return py::object();
            // The label is the one value of a record that the measure reading uses. If the reading
            // comes to use another, it must join the key, or stale terms would be returned.
            PyObject* label = PyDict_GetItemWithError(e, rt::interned<"verbose_name">().ptr());
            if (!label && PyErr_Occurred()) throw py::error_already_set();
            key.text(label);
        }
    }
    // The PySequence_Fast macros below work directly on a list or tuple, so other iterables are
    // turned away here. A list and a tuple with equal terms make equal keys.
    for (py::handle terms : {known_metric_terms, selected_terms}) {
        if (!PyList_CheckExact(terms.ptr()) && !PyTuple_CheckExact(terms.ptr())) return py::object();
        PyObject* fast = terms.ptr();
        Py_ssize_t n = PySequence_Fast_GET_SIZE(fast);
        key.count(static_cast<size_t>(n));
        for (Py_ssize_t i = 0; i < n; ++i) key.text(PySequence_Fast_GET_ITEM(fast, i));
    }
    key.object(time_grain);
    key.object(generic);
    return key.done();
}

py::list unmatched_measure_terms_of(py::handle query, py::handle labels, py::handle known_metric_terms,
                                    py::handle selected_terms);

// A question met again with the same values gets the terms it got before.
py::list unmatched_measure_terms(py::handle query, py::handle labels, py::handle known_metric_terms,
                                 py::handle selected_terms) {
    // The checks stand before the kept answers are consulted, so a wrong argument type raises on a
    // repeated question as well.
    rt::require_str(query, "query");
    rt::require_dict(labels, "authorized_labels");
    static KeptValues kept(256);
    // The first meeting only notes the question and skips the cost of a key. The second works the
    // terms out again and keeps them, and from the third on they can be found, as long as the
    // values agree and the tables were not emptied in between.
    if (!kept.seen_before(query)) return unmatched_measure_terms_of(query, labels, known_metric_terms, selected_terms);
    py::object key = measure_key(query, labels, known_metric_terms, selected_terms,
                                 module_attr_k<"_TIME_GRAIN_GROUP_TERMS">(), module_attr_k<"_GENERIC_MEASURE_WORDS">());
    // The answer is kept as a tuple and handed out as a fresh list, so a caller may change its
    // list without touching the kept one.
    if (PyObject* found = kept.find(key)) return rt::list_copy(found);
    py::list out = unmatched_measure_terms_of(query, labels, known_metric_terms, selected_terms);
    kept.keep(key, py::tuple(out));
    return out;
}

// A measure that ends its clause while another clause of the question
// names a selected metric (10月各部门的收成，按毛利) may be a figure of speech
// that metric restates: the coverage check reads it against the plan, and
// asks when it is not one.
bool restated_in_another_clause(u32view q, size_t at, size_t size, const std::vector<u32view>& selected) {
    // For 10月各部门的收成，按毛利 with the measure 收成 at 7 and size 2, end is 9, where the comma stands, and
    // start runs back to 0. The selected term 毛利 is found at 11, past end, so the result is true.
    const u32view marks = U"，,。；;：:!！?？\n~～…";
    size_t end = at + size;
    while (end < q.size() && rt::is_space(q[end])) ++end;
    // A measure that closes the whole text is never taken as restated, even when an earlier clause
    // names a selected metric; a clause mark has to follow it.
    if (end >= q.size() || marks.find(q[end]) == u32view::npos) return false;
    size_t start = at;
    while (start > 0 && marks.find(q[start - 1]) == u32view::npos) --start;
    // A hit counts when it ends at or before the clause's start or begins after its end. Hits
    // inside the clause are skipped and the search goes on. Terms must not be empty, which the
    // caller ensures by keeping those of two or more characters.
    for (u32view term : selected)
        for (size_t k = q.find(term); k != u32view::npos; k = q.find(term, k + 1))
            if (k + term.size() <= start || k > end) return true;
    return false;
}

// Works on normalized text throughout, so the terms returned are in normalized form and not in the
// user's spelling. They come in the order of first appearance, each once.
py::list unmatched_measure_terms_of(py::handle query, py::handle labels, py::handle known_metric_terms,
                                    py::handle selected_terms) {
    LabelScope scope;
    u32 nq = normalized_label(query);

    std::vector<u32view> label_texts;
    for (const char* kind : {"dimensions", "metrics"})
        for (const py::object& e : rt::read_iterable(rt::get(labels, kind, py::list()), kind)) {
            if (!rt::is_dict(e)) continue;
            const u32& label = label_ref(rt::get(e, rt::interned<"verbose_name">()));
            if (!label.empty()) label_texts.push_back(label);
        }
    std::vector<u32view> known;
    // Terms shorter than two characters are dropped, in line with the lower bound on the measure
    // below.
    auto add_known = [&](u32view term) {
        if (term.size() >= 2) known.push_back(term);
    };
    for (u32view label : label_texts) add_known(label);
    for (u32view label : label_texts) {
        // A label also counts without its bracketed part: 销售额(元) adds 销售额. A label that opens with
        // a bracket leaves nothing here and add_known drops it.
        auto cut = bracket_re().search(label);
        add_known(rt::strip(cut ? label.substr(0, cut->start()) : label));
    }
    for (const py::object& w : rt::read_iterable(known_metric_terms, "known_metric_terms")) add_known(label_ref(w));
    std::vector<u32view> selected;
    for (const py::object& w : rt::read_iterable(selected_terms, "selected_terms"))
        if (u32view t = label_ref(w); t.size() >= 2) selected.push_back(t);
    // The known terms as text, made when a measure is first weighed.
    std::vector<py::str> known_str;
    bool known_made = false;

    const FieldGrammar& g = field_grammar();
    py::object time_grain = module_attr_k<"_TIME_GRAIN_GROUP_TERMS">();
    py::object generic = module_attr_k<"_GENERIC_MEASURE_WORDS">();
    std::vector<u32> result;
    g.measure_after_group->for_each(nq, [&](const rt::Match& m) {
        u32view measure = m.group("measure");
        // The measure is cut at the first stop match and stripped only afterwards, since the cut
        // can leave trailing space. A stop match at position 0 leaves an empty measure, which the
        // length test drops.
        if (auto stop = g.measure_stop->search(measure)) measure = measure.substr(0, stop->start());
        measure = rt::strip(measure);
        py::str text = rt::from_u32(measure);
        if (measure.size() < 2 || rt::contains(time_grain, text)) return true;
        if (g.row_count_measure->search(measure)) return true;
        if (rt::contains(generic, text)) return true;
        if (!known_made) {
            for (u32view t : known) known_str.push_back(rt::from_u32(t));
            known_made = true;
        }
        // Three things can account for a measure: a known term that passes the standalone test
        // with it, a selected term that contains it (毛利率 covers 毛利), or a selected term named in
        // another clause. Containment is enough for selected terms only; known ones must pass the
        // stricter test.
        bool accounted = std::any_of(known_str.begin(), known_str.end(),
                                     [&](const py::str& term) { return standalone_term(term, text); }) ||
                         std::any_of(selected.begin(), selected.end(),
                                     [&](u32view s) { return rt::contains(s, measure); }) ||
                         restated_in_another_clause(nq, m.start("measure"), measure.size(), selected);
        if (!accounted && std::find(result.begin(), result.end(), measure) == result.end())
            result.emplace_back(measure);
        return true;
    });
    py::list out;
    for (const u32& m : result) out.append(rt::from_u32(m));
    return out;
}

// --- field suggestions --------------------------------------------------

py::list field_suggestions(py::handle unknown_fields, py::handle labels) {
    rt::require_dict(labels, "authorized_field_labels");
    py::list texts;
    for (const char* kind : {"dimensions", "metrics"})
        for (const py::object& e : rt::read_iterable(rt::get(labels, kind, py::list()), kind))
            if (rt::is_dict(e)) texts.append(rt::text_of(rt::get(e, rt::interned<"verbose_name">(), lit<"">())));
    py::object bigrams = module_attr_k<"_bigrams">();
    // The bigram sets are made once per label and reused for each unknown name. The list must not
    // change after this loop, because the ranking below holds pointers into it.
    std::vector<std::pair<py::str, py::object>> candidates;  // label, its bigram set
    for (py::handle label : vcall(module_attr_k<"_deduplicate">(), texts))
        candidates.emplace_back(py::reinterpret_borrow<py::str>(label), bigrams(label));

    py::list out;
    for (const py::object& name : rt::read_iterable(unknown_fields, "unknown_fields")) {
        py::str requested = rt::text_of(name);
        py::object own = bigrams(requested);
        // A name without bigrams gets no record at all, so the result can be shorter than the
        // input. A name that has bigrams but shares none still gets a record, with an empty
        // candidate list.
        if (!rt::truthy(own)) continue;
        std::vector<std::pair<size_t, const py::str*>> ranked;
        for (const auto& [label, set] : candidates) {
            py::object shared = py::reinterpret_steal<py::object>(PyNumber_And(own.ptr(), set.ptr()));
            if (!shared) throw py::error_already_set();
            ranked.emplace_back(py::len(shared), &label);
        }
        // More shared bigrams come first, and ties go by the code point order of the labels, so
        // the suggestions do not depend on the order of the field records.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first > b.first;
            return PyUnicode_Compare(a.second->ptr(), b.second->ptr()) < 0;
        });
        py::list best;
        // At most three labels are offered, and those sharing nothing are left out: counts of 3,
        // 1, 0, 0 yield two candidates.
        for (size_t i = 0; i < ranked.size() && i < 3; ++i)
            if (ranked[i].first > 0) best.append(*ranked[i].second);
        py::dict record;
        put(record, rt::interned<"requested">(), requested);
        put(record, rt::interned<"candidates_zh">(), best);
        out.append(record);
    }
    return out;
}

// --- candidate cards ----------------------------------------------------

py::list candidate_cards_zh(py::handle selection, py::handle names, py::handle summaries) {
    rt::require_dict(selection, "selection");
    rt::require_dict(names, "dataset_names_zh");
    rt::require_dict(summaries, "dataset_summaries_zh");
    py::object all = get_or_list(selection, rt::interned<"dataset_candidates">());
    // The slice is taken before names are counted, so the totals shown on the cards cover just the
    // candidates within the limit. A shorter list is taken whole.
    py::object considered = py::reinterpret_steal<py::object>(
        PySequence_GetSlice(all.ptr(), 0, module_attr_k<"MAX_CANDIDATE_CARDS">().cast<Py_ssize_t>()));
    if (!considered) throw py::error_already_set();
    std::vector<py::object> candidates = rt::read_iterable(considered, "dataset_candidates");

    auto alias_of = [](py::handle c) { return rt::text_of(rt::get(c, rt::interned<"dataset_alias">(), lit<"">())); };
    // Counting needs a pass of its own, because the first card of a repeated name already shows
    // the total. Names are compared in normalized form, and empty ones are not counted.
    py::dict counts;
    for (const auto& c : candidates) {
        py::str key = normalized_text(rt::get(names, alias_of(c), lit<"">()));
        if (PyUnicode_GET_LENGTH(key.ptr()) > 0)
            counts[key] = py::int_(rt::get(counts, key, py::int_(0)).cast<long>() + 1);
    }
    py::dict running;
    py::list cards;
    for (const auto& c : candidates) {
        py::str alias = alias_of(c);
        py::object name = rt::get(names, alias);
        if (!rt::truthy(name)) continue;
        py::str key = normalized_text(name);
        long count = rt::get(counts, key, py::int_(0)).cast<long>();
        py::object shown = name;
        // Two candidates named 销售 are shown as 销售（同名第 1/2 个） and 销售（同名第 2/2 个）. A name met once,
        // or one that normalizes to nothing and so has count 0, is shown as it is.
        if (count > 1) {
            long index = rt::get(running, key, py::int_(0)).cast<long>() + 1;
            running[key] = py::int_(index);
            shown = py::str(rt::to_utf8(rt::text_of(name)) + "（同名第 " + std::to_string(index) + "/" +
                            std::to_string(count) + " 个）");
        }
        py::dict card;
        put(card, rt::interned<"name_zh">(), shown);
        put(card, rt::interned<"reason_zh">(), vcall(module_attr_k<"_reason_zh">(), get_or_list(c, rt::interned<"reasons">())));
        py::object summary = rt::get(summaries, alias);
        // The summary key is left out when there is no summary, so readers of a card cannot count
        // on it being there.
        if (rt::truthy(summary)) card[rt::interned<"summary_zh">()] = summary;
        cards.append(card);
    }
    return cards;
}

}  // namespace

// Goes through the same kept answers as the Python binding, so a question met through one counts
// as seen for the other.
py::list unmatched_measure_terms_body(py::object query, py::object labels, py::object known_metric_terms,
                                      py::object selected_terms) {
    return unmatched_measure_terms(query, labels, known_metric_terms, selected_terms);
}

void bind_selection_gates(py::module_& m) {
    // Builds the pattern while the module loads, so that the first question does not have to.
    bracket_re();

    m.def("_unresolved_technical_field_mentions", [](py::object authorized_field_labels, py::object query,
                                                     py::object selected_fields) {
        return unresolved_technical_field_mentions(authorized_field_labels, query, selected_fields);
    }, py::arg("authorized_field_labels"), py::arg("query"), py::arg("selected_fields"));

    // The argument names and defaults are part of the Python signature, so keyword callers rely on
    // them. The empty tuples used as defaults are a kind measure_key accepts.
    m.def("_unmatched_measure_terms", [](py::object query, py::object authorized_labels, py::object known_metric_terms,
                                         py::object selected_terms) {
        return unmatched_measure_terms(query, authorized_labels, known_metric_terms, selected_terms);
    }, py::arg("query"), py::arg("authorized_labels"), py::arg("known_metric_terms") = py::tuple(),
       py::arg("selected_terms") = py::tuple());

    m.def("_field_suggestions", [](py::object unknown_fields, py::object authorized_field_labels) {
        return field_suggestions(unknown_fields, authorized_field_labels);
    }, py::arg("unknown_fields"), py::arg("authorized_field_labels"));

    m.def("_candidate_cards_zh", [](py::object selection, py::object dataset_names_zh,
                                    py::object dataset_summaries_zh) {
        return candidate_cards_zh(selection, dataset_names_zh, dataset_summaries_zh);
    }, py::arg("selection"), py::arg("dataset_names_zh"), py::arg("dataset_summaries_zh"));
}

}  // namespace harbex::kestrun
