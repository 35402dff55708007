// Which fields of one kind the guidance offers, in which order and why;
// the binding of the caller's requested names; short labels of component
// fields.
#include "fenwise.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

namespace harbex::fenwise {

namespace {

// The index ties a scored row back to its place in the input; the kept compact slots and the
// ChosenFields entries are addressed by it after sorting has changed the order.
struct Ranked {
    long long score;
    size_t index;
    py::object row;
    py::object name;
};

// PySet_Contains gives -1 with a Python error set, for instance for an unhashable key; that
// becomes an exception here rather than reading as true.
bool set_contains(py::handle set, py::handle key) {
    int r = PySet_Contains(set.ptr(), key.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

// fn(query, protected_terms=terms)
py::object call_with_terms(py::handle fn, py::handle query, py::handle terms) {
    // The keyword tuple is built on first use and its reference released on purpose, so it lives
    // as long as the process. The count of 1 below covers the positional argument; the value of
    // protected_terms follows it in args.
    static PyObject* names = py::make_tuple(rt::interned<"protected_terms">()).release().ptr();
    PyObject* args[] = {query.ptr(), terms.ptr()};
    PyObject* r = PyObject_Vectorcall(fn.ptr(), args, 1, names);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// Each (key, value) of mapping.items(), as a for loop over it reads them.
template <class F>
void each_item(py::handle mapping, F&& take) {
    if (PyDict_CheckExact(mapping.ptr())) {
        // A copy of the items, as the view's iteration would fail on a
        // change while the values are used.
        py::list items = py::reinterpret_steal<py::list>(PyDict_Items(mapping.ptr()));
        if (!items) throw py::error_already_set();
        // The keys and values are borrowed from the pairs, which the copied list keeps alive until
        // the loop ends.
        for (py::handle pair : items) take(PyTuple_GET_ITEM(pair.ptr(), 0), PyTuple_GET_ITEM(pair.ptr(), 1));
        return;
    }
    for (py::handle pair : mapping.attr("items")()) {
        py::tuple kv = py::reinterpret_borrow<py::tuple>(pair);
        take(kv[0], kv[1]);
    }
}

// The compact record of row (at index among the selection's rows) for
// source: where the rows are kept, the one made for that row, source and
// mode once.
py::dict chosen_compact(py::handle row, size_t index, py::handle source, py::handle output_mode,
                        const KeptSelection* kept, size_t* bytes) {
    // The slot is null when nothing is kept, or when compact_slot does not know the source or
    // mode; the record is then made afresh and not stored.
    SelectionRows::Compact* slot = kept && kept->rows ? kept->rows->compact_slot(index, source, output_mode) : nullptr;
    if (slot && slot->record) {
        if (bytes) *bytes = slot->bytes;
        // A copy goes out, so that a caller adding or replacing keys does not alter the kept dict.
        // The same holds for the copy stored below.
        return rt::dict_copy(slot->record);
    }
    size_t made_bytes = kUnsized;
    py::dict record = compact_field(row, source, output_mode, &made_bytes);
    if (slot) {
        slot->record = rt::dict_copy(record);
        slot->bytes = made_bytes;
    }
    if (bytes) *bytes = made_bytes;
    return record;
}

[[noreturn]] void bad_requested_fields() { throw py::type_error("requested_fields_must_be_iterable_of_strings"); }

}  // namespace

// Scores every row, takes the best up to the limit and fills free places with the remaining rows
// in input order. A given prepared must belong to this query, as its facts are used in place of
// the query's own. The outputs bytes, chosen and kept may each be null.
py::list select_fields(py::handle fields, py::handle query, py::handle limit_arg, py::handle explicit_names,
                       py::handle output_mode, const ScoredQuery* prepared, size_t* bytes, ChosenFields* chosen,
                       KeptSelection* kept) {
    // Set before anything can throw, so a failed call leaves no stale size behind.
    if (bytes) *bytes = kUnsized;
    rt::require_str(query, "query");
    long long limit = number_arg(limit_arg, "limit");
    if (!PyAnySet_Check(explicit_names.ptr())) rt::type_error("explicit_names", "set", explicit_names);
    rt::require_str(output_mode, "output_mode");

    std::vector<py::object> rows = rt::read_iterable(fields, "fields");
    // Holds the query's facts when the caller gave none; question refers into it, so it must
    // outlive the scoring below.
    std::optional<ScoredQuery> own;
    if (!prepared) own = scored_query(normalize(query));
    const ScoredQuery& question = prepared ? *prepared : *own;
    py::str normalized_query = question.normalized;

    // Whole metric labels of this dataset in the question: a stable wording
    // that occurs only inside one of them is no request for another metric.
    // Every row's labels are normalised here once for the whole selection.
    py::list protected_metric_labels;
    // The rows' labels as the score reads them, made here or kept with the
    // tables.
    std::shared_ptr<const SelectionRows> made;
    // The row count is the one thing compared here, so the caller must pass a kept that belongs to
    // these same rows. With other rows of equal number, scored[i] would describe a different field
    // than rows[i].
    if (kept && kept->rows && kept->rows->size == rows.size()) {
        made = kept->rows;
    } else {
        auto own_rows = std::make_shared<SelectionRows>();
        own_rows->size = rows.size();
        own_rows->scored.reserve(rows.size());
        for (const auto& row : rows) {
            ScoredField field;
            field.field_type = optional<"field_type">(row, py::none());
            bool metric = text_is<"metric">(field.field_type);
            each_label(row, [&](py::handle label) {
                // The facts are held by address, not copied, which is enough for this call;
                // kept_copy makes the lasting ones.
                const TextFacts& facts = text_facts(label);
                if (PySet_Add(own_rows->exact_labels.ptr(), facts.normal.ptr()) < 0) throw py::error_already_set();
                if (metric) own_rows->metric_labels.emplace_back(py::reinterpret_borrow<py::object>(label), &facts);
                field.labels.push_back(&facts);
            });
            field.name = optional<"field_name">(row, py::none());
            // One entry is added per row, in row order, because the scoring below pairs scored[i]
            // with rows[i].
            own_rows->scored.push_back(std::move(field));
        }
        // This call goes on reading own_rows, while chosen_compact below already fills the slots
        // of the copy, ready for the next call.
        if (kept) kept->rows = own_rows->kept_copy();
        made = std::move(own_rows);
    }
    for (const auto& [label, facts] : made->metric_labels)
        if (rt::contains(question.text, facts->normal_u32)) protected_metric_labels.append(label);
    const std::vector<ScoredField>& scored = made->scored;
    const py::set& exact_field_labels = made->exact_labels;
    py::object requested = call_with_terms(hollin_function<"requested_canonical_fields">(), normalized_query,
                                           protected_metric_labels);
    py::object aliases = hollin_function<"dimension_alias_fields">()(normalized_query);

    py::dict semantic_fields;
    // An alias is dropped when its wording, normalised, is exactly the label of some row: the
    // question then means that row, which its own score can find.
    each_item(aliases, [&](py::handle key, py::handle value) {
        if (!set_contains(exact_field_labels, text_facts(value).normal)) set_item(semantic_fields.ptr(), key, value);
    });
    // A wording that is the own label of another field of the dataset,
    // written in the question, names that field alone: 「订单量」 where a
    // field is labelled 订单量 is no alias of 销量 as well.
    each_item(requested, [&](py::handle key, py::handle value) {
        // The return inside the loops skips this one item, not the selection. A field whose own
        // label is the wording does not block itself, since the names must differ.
        u32 wording = rt::normalize_u32(value);
        for (const ScoredField& f : scored)
            for (const TextFacts* label : f.labels)
                if (label->normal_u32 == wording && rt::is_str(f.name) && rt::is_str(key) &&
                    !rt::same_str(f.name.ptr(), key.ptr()))
                    return;
        // Written after the aliases, so a requested entry replaces an alias entry under the same
        // key.
        set_item(semantic_fields.ptr(), key, value);
    });
    py::object standalone = hollin_function<"has_standalone_term_occurrence">();
    py::set base_only = base_name_only_field_names(rows, scored, normalized_query, standalone, &question);
    // Removed here because the alias test comes before the base-only test in the scoring; left in,
    // such a field would get 950 instead of 0.
    for (py::handle name : base_only)
        if (semantic_fields.contains(name)) PyDict_DelItem(semantic_fields.ptr(), name.ptr());

    std::vector<Ranked> ranked;
    size_t explicit_count = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const py::object& row = rows[i];
        py::object name = required<"field_name">(row);
        long long score;
        // The order of the tests is the precedence: a field named explicitly gets 1000 even when
        // it is also an alias or base-only. The source labels further down repeat this order and
        // must stay in step with it.
        if (set_contains(explicit_names, name)) {
            score = 1000;
            // Counts rows, not names: an explicit name without a row adds nothing, and two rows of
            // one name add two.
            ++explicit_count;
        } else if (semantic_fields.contains(name)) {
            score = 950;
        } else if (set_contains(base_only, name)) {
            score = 0;
        } else {
            score = field_score(scored[i], question, standalone);
        }
        ranked.push_back({score, i, row, name});
    }

    // Explicit names shrink the limit to 3 at most, yet make room for every explicit row: limit 10
    // with 2 such rows gives max(2, 3) = 3, with 5 rows it gives 5. Without explicit names the
    // count is 0, so a negative limit becomes 0.
    long long count = static_cast<long long>(explicit_count);
    if (py::len(explicit_names) > 0)
        limit = std::max(count, std::min(limit, 3LL));
    else
        limit = std::max(limit, count);
    size_t cap = limit > 0 ? static_cast<size_t>(limit) : 0;

    // These are pointers into ranked, which must not grow from here on.
    std::vector<const Ranked*> matched;
    for (const auto& r : ranked)
        if (r.score > 0) matched.push_back(&r);
    // Stable, so rows of equal score keep their input order and the same input gives the same
    // choice.
    std::stable_sort(matched.begin(), matched.end(), [](const Ranked* a, const Ranked* b) { return a->score > b->score; });
    std::vector<const Ranked*> selected(matched.begin(), matched.begin() + std::min(cap, matched.size()));
    std::set<size_t> selected_indexes;
    for (const Ranked* r : selected) selected_indexes.insert(r->index);
    // Places are free only when every row with a positive score is already in, so what is added
    // here scored 0 or less, base-only fields included. With cap 3 and row 4 the single match, the
    // result is rows 4, 0, 1.
    for (const auto& r : ranked) {
        if (selected.size() >= cap) break;
        if (!selected_indexes.count(r.index)) selected.push_back(&r);
    }

    // The list starts with null places, and PyList_SET_ITEM takes over the released reference of
    // each record.
    py::list result(static_cast<Py_ssize_t>(selected.size()));
    Py_ssize_t at = 0;
    // Three records of 100, 120 and 80 bytes give 2 + 2 + 300 = 304; an empty list gives 2.
    size_t total = 2 + (selected.empty() ? 0 : selected.size() - 1);  // brackets, commas
    for (const Ranked* r : selected) {
        // The interned objects themselves are needed, as compact_slot compares sources by
        // identity.
        py::handle source = set_contains(explicit_names, r->name)   ? rt::interned<"explicit">()
                            : semantic_fields.contains(r->name)      ? rt::interned<"semantic_alias">()
                            : r->score > 0                           ? rt::interned<"query">()
                                                                     : rt::interned<"fallback">();
        size_t record_bytes = kUnsized;
        PyList_SET_ITEM(result.ptr(), at++,
                        chosen_compact(r->row, r->index, source, output_mode, kept, &record_bytes).release().ptr());
        // Position and source are enough for compact_fields to make the same choice's records
        // again, in another mode if wanted, without scoring.
        if (chosen) chosen->emplace_back(r->index, source);
        // One record of unknown size makes the whole total unknown, and it stays so for the rest
        // of the loop.
        total = total == kUnsized || record_bytes == kUnsized ? kUnsized : total + record_bytes;
    }
    if (bytes) *bytes = total;
    return result;
}

std::shared_ptr<const SelectionRows> SelectionRows::kept_copy() const {
    // Its own copy of each text's facts: the shared ones may be let go of
    // between calls.
    auto copy = std::make_shared<SelectionRows>();
    copy->size = size;
    copy->exact_labels = exact_labels;
    // Maps shared facts to their copy, so a text used by several rows, or both as a label and as a
    // metric label, is copied once.
    std::unordered_map<const TextFacts*, const TextFacts*> moved;
    auto own = [&](const TextFacts* facts) {
        auto found = moved.find(facts);
        if (found != moved.end()) return found->second;
        // Addresses of earlier copies are already handed out while this grows, so facts must be a
        // container that does not move its elements. The compact slots are not copied and start
        // empty.
        copy->facts.push_back(*facts);
        return moved[facts] = &copy->facts.back();
    };
    for (const ScoredField& field : scored) {
        ScoredField f{field.name, field.field_type, {}};
        for (const TextFacts* label : field.labels) f.labels.push_back(own(label));
        copy->scored.push_back(std::move(f));
    }
    for (const auto& [label, facts] : metric_labels) copy->metric_labels.emplace_back(label, own(facts));
    return copy;
}

// Gives the place for one row, source and mode, or null for a combination that is not kept. An
// equal but different string object as source also gives null, which costs a rebuild and not a
// wrong record.
SelectionRows::Compact* SelectionRows::compact_slot(size_t row, py::handle source, py::handle output_mode) const {
    static const PyObject* const sources[] = {rt::interned<"explicit">().ptr(), rt::interned<"semantic_alias">().ptr(),
                                              rt::interned<"query">().ptr(), rt::interned<"fallback">().ptr()};
    size_t kind = 0;
    while (kind < 4 && sources[kind] != source.ptr()) ++kind;
    if (kind == 4 || row >= size) return nullptr;
    bool full = text_is<"full">(output_mode);
    if (!full && !text_is<"contract">(output_mode)) return nullptr;
    // Sized once, on first use, to its final length, so a slot pointer stays valid while other
    // slots are asked for.
    if (compacts.empty()) compacts.resize(size * 8);
    // Eight slots a row: four sources times two modes. Row 2, semantic_alias (kind 1), full gives
    // 2 * 8 + 1 * 2 + 1 = 19.
    return &compacts[row * 8 + kind * 2 + (full ? 1 : 0)];
}

py::list compact_fields(const py::list& rows, const ChosenFields& chosen, py::handle output_mode,
                        const KeptSelection* kept) {
    py::list result(static_cast<Py_ssize_t>(chosen.size()));
    Py_ssize_t at = 0;
    // The positions are read without a bounds check, so rows must be the list, in the same order,
    // that chosen was made from.
    for (const auto& [index, source] : chosen)
        PyList_SET_ITEM(result.ptr(), at++,
                        chosen_compact(PyList_GET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(index)), index, source,
                                       output_mode, kept, nullptr)
                            .release()
                            .ptr());
    return result;
}

std::pair<py::set, py::list> resolve_requested_fields(py::handle fields, py::handle requested_fields) {
    return resolve_requested_names(fields, requested_names(requested_fields));
}

py::list requested_names(py::handle requested_fields) {
    // Text and bytes are iterable themselves: "abc" would otherwise pass as the three names a, b
    // and c.
    if (rt::is_str(requested_fields) || rt::is_bytes(requested_fields)) bad_requested_fields();
    PyObject* copied = PySequence_List(requested_fields.ptr());
    if (!copied) {
        // Only a TypeError, as for a value that cannot be iterated, is reworded; other errors
        // raised while iterating reach the caller unchanged.
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        // Takes the pending error out of the interpreter before the new exception is built, as
        // Python calls must not run with one set; it is then chained as the cause.
        py::error_already_set cause;
        py::object exc = py::reinterpret_borrow<py::object>(PyExc_TypeError)(
            py::str("requested_fields_must_be_iterable_of_strings"));
        rt::raise_from(exc, rt::exception_value(cause));
    }
    py::list requested = py::reinterpret_steal<py::list>(copied);
    for (py::handle entry : requested) {
        if (!rt::is_str(entry) || rt::strip(rt::to_u32(entry)).empty()) bad_requested_fields();
    }
    if (static_cast<long long>(requested.size()) > MAX_REQUESTED_FIELDS) rt::raise_coded(PyExc_ValueError, "requested_fields_too_large", "more than " + std::to_string(MAX_REQUESTED_FIELDS) + " requested fields (MAX_REQUESTED_FIELDS, repeats counted); ask for at most that many");
    // Must follow the loop that proves each entry to be text, since the length macro does not
    // check. Surrounding blanks count towards the length.
    for (py::handle entry : requested)
        if (PyUnicode_GET_LENGTH(entry.ptr()) > MAX_FIELD_TEXT_CHARS) rt::raise_coded(PyExc_ValueError, "requested_fields_too_large", "a requested field is longer than " + std::to_string(MAX_FIELD_TEXT_CHARS) + " characters (MAX_FIELD_TEXT_CHARS); name each field by its label or technical name");
    return requested;
}

std::pair<py::set, py::list> resolve_requested_names(py::handle fields, const py::list& requested) {
    // Nothing named: the fields need not be read.
    if (requested.size() == 0) return {py::set(), py::list()};

    // Each row's names and labels are normalised once, both keeping and folding case, rather than
    // again for each requested name and tier.
    struct Candidate {
        py::object name;
        u32 exact_name, folded_name;
        std::vector<u32> exact_labels, folded_labels;
    };
    std::vector<Candidate> candidates;
    for (auto& row : rt::read_iterable(fields, "fields")) {
        Candidate c;
        c.name = optional<"field_name">(row, py::none());
        c.exact_name = rt::to_u32(normalize_case_sensitive(c.name));
        c.folded_name = rt::normalize_u32(c.name);
        for (py::handle label : field_labels(row)) {
            c.exact_labels.push_back(rt::to_u32(normalize_case_sensitive(label)));
            c.folded_labels.push_back(rt::normalize_u32(label));
        }
        candidates.push_back(std::move(c));
    }

    py::set selected;
    py::list unknown;
    py::set seen;
    for (py::handle raw : requested) {
        // Repeats are recognised by the raw text, so "Cost" and "cost" are resolved separately; if
        // both lead to one field, the selected set holds it once.
        if (seen.contains(raw)) continue;
        seen.add(raw);
        u32 exact = rt::to_u32(normalize_case_sensitive(raw));
        u32 folded = rt::normalize_u32(raw);
        auto has = [](const std::vector<u32>& labels, const u32& value) {
            return std::find(labels.begin(), labels.end(), value) != labels.end();
        };
        std::vector<const Candidate*> matches;
        // Tries exact name, exact label, folded name, then folded label, and stops at the first
        // tier with a hit. An exact name thus wins over another field's equal label, and a tier
        // with several hits is not settled by a later one.
        for (int tier = 0; tier < 4 && matches.empty(); ++tier) {
            for (const auto& c : candidates) {
                bool hit = tier == 0   ? c.exact_name == exact
                           : tier == 1 ? has(c.exact_labels, exact)
                           : tier == 2 ? c.folded_name == folded
                                       : has(c.folded_labels, folded);
                if (hit) matches.push_back(&c);
            }
        }
        // No match and several matches are both reported as unknown. Two rows labelled "Cost" make
        // the request "Cost" unknown unless a field is named exactly so; two rows sharing one
        // field name also count as two.
        if (matches.size() == 1)
            selected.add(matches[0]->name);
        else
            unknown.append(raw);
    }
    return {selected, unknown};
}

// Finds fields whose label, cut of the component suffix, occurs in the question and starts the
// labels of no differently named field.
py::set component_short_label_fields(py::handle fields, py::handle query) {
    u32 normalized_query = rt::normalize_u32(query);
    struct Record {
        py::object name;
        std::vector<u32> labels;
    };
    std::vector<Record> records;
    for (auto& row : rt::read_iterable(fields, "fields")) {
        Record r{optional<"field_name">(row, py::none()), {}};
        each_label(row, [&](py::handle label) { r.labels.push_back(text_facts(label).normal_u32); });
        records.push_back(std::move(r));
    }
    const u32& suffix = tables().component_label_suffix;
    py::set resolved;
    for (const auto& record : records) {
        for (const u32& label : record.labels) {
            if (!rt::ends_with(label, suffix)) continue;
            u32 short_label = label.substr(0, label.size() - suffix.size());
            // A rest of fewer than two characters is passed over as too short to tell fields
            // apart: with a two-character suffix, a label of three leaves one.
            if (short_label.size() < 2 || !rt::contains(normalized_query, short_label)) continue;
            py::set candidates;
            // The record itself is among the others and its label starts with the short form, so
            // its own name is found too. One candidate therefore means that no other name
            // competes; rows sharing a name count once in the set.
            for (const auto& other : records) {
                for (const u32& other_label : other.labels) {
                    if (rt::starts_with(other_label, short_label)) {
                        candidates.add(other.name);
                        break;
                    }
                }
            }
            if (candidates.size() == 1) resolved.add(record.name);
        }
    }
    return resolved;
}

}  // namespace harbex::fenwise
