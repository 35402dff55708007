/*
 * Works on character spans of the question: where one text lies in it, and whether it lies inside
 * or across another. On these tests it decides which filter labels are hidden by longer ones,
 * which excluded objects are still unaccounted for, and which resolved filters are mere fragments
 * of a longer value that found no match. Texts are put into one comparison form before their spans
 * are taken, so offsets refer to the normalised question and not to the raw one. The sibling
 * search gives the unmatched neighbours of a matched value, and the withdrawal step later pops
 * such a list from the execution and edits the contract in place. Enumerated values and exclusion
 * candidates can be handed from call to call through caches the caller owns.
 */
#include "components/text_spans.hpp"
#include "components/catalogue_index.hpp"
#include "metadata_snapshot.hpp"

#include "bindings.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "components/text_ownership.hpp"
#include "components/value_extraction.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

// Spans are half-open, so neighbours that only touch do not intersect: [0,2) and [2,4) give false,
// [0,3) and [2,4) give true.
bool intersects(const Span& a, const Span& b) { return a.first < b.second && b.first < a.second; }

// The comparison form of a text, kept by value: the question and the
// labels of the plan come back on every call of one run and of the next.
constexpr size_t kTextNormCacheSize = 2048;

// Returns a copy, because a later call may empty the whole cache and a reference into it would
// then dangle. Reaching the limit clears everything at once instead of evicting single entries, so
// the map never holds more than kTextNormCacheSize texts.
u32 norm(u32view text) {
    static auto& cache = rt::keep(std::unordered_map<u32, u32>());
    u32 key(text);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    u32 out = normalize_component_u32(text);
    if (cache.size() >= kTextNormCacheSize) cache.clear();
    cache.emplace(std::move(key), out);
    return out;
}
// text: a str (the caller checks); kept by the str it was made from.
u32 norm(py::handle text) { return Normalizer()(text); }

// Tested by containment, not equality: a candidate such as 测试订单 is dropped because 测试 occurs in
// it.
const std::vector<u32>& noise_words() {
    static const auto& words = rt::keep(std::vector<u32>{U"异常", U"测试", U"重复"});
    return words;
}

// Sorted keys make two dicts with the same content but another insertion order give the same text,
// so the result can serve as a comparison key for filter values.
std::string dumps_sorted(py::handle value) {
    py::kwargs kw;
    kw["sort_keys"] = true;
    return rt::to_utf8(rt::json_dumps(value, kw));
}

py::list str_list(const std::vector<u32>& items) {
    py::list out;
    for (const u32& s : items) out.append(rt::from_u32(s));
    return out;
}

}  // namespace

// Non-overlapping hits from left to right: aa in aaaa gives [0,2) and [2,4), in aaa only [0,2). An
// empty needle gives no span, unlike literal_match_spans; without that early return the position
// would never advance and the loop would not end.
std::vector<Span> literal_occurrences(u32view needle, u32view text) {
    std::vector<Span> out;
    if (needle.empty()) return out;
    for (size_t pos = 0;;) {
        size_t i = text.find(needle, pos);
        if (i == u32view::npos) break;
        out.emplace_back(i, i + needle.size());
        pos = i + needle.size();
    }
    return out;
}

// ---- consumed spans and shadowed labels ------------------------------------

namespace {

// nq, nc: the question and the candidate in the comparison form.
bool normalized_overlaps_consumed_span(u32view nc, u32view nq, const std::vector<py::object>& consumed) {
    std::vector<Span> spans = label_spans(nc, nq);
    if (spans.empty()) return false;
    for (const py::object& item : consumed) {
        u32 used = rt::to_u32(rt::require_str(item, "consumed text"));
        // A consumed text equal to the candidate is passed over here, since it would overlap the
        // candidate's own spans everywhere. Equality is a separate question, which
        // unclaimed_exclusion_targets puts to the consumed-value test first. The consumed text is
        // compared as it stands, without norm.
        if (used.empty() || used == nc) continue;
        for (const Span& u : label_spans(used, nq))
            for (const Span& s : spans)
                if (intersects(s, u)) return true;
    }
    return false;
}

}  // namespace

// For callers that hold raw texts; unclaimed_exclusion_targets calls the inner function directly,
// so that the question is normalised once for all its candidates.
bool candidate_overlaps_consumed_span(u32view candidate, u32view query, const std::vector<py::object>& consumed) {
    return normalized_overlaps_consumed_span(norm(candidate), norm(query), consumed);
}

// True when the question mentions the label solely as part of longer labels. If the label lies at
// [2,4) and a longer one at [0,4), it is shadowed; a second mention at [7,9) outside any longer
// label makes the result false. A label that is empty or absent from the question is not shadowed.
bool component_label_is_shadowed(py::handle spec, u32view query, const std::vector<u32>& extra_labels) {
    u32 label = norm(rt::require_str(rt::get(spec, rt::interned<"label_zh">(), rt::interned<"">()), "label_zh"));
    if (label.empty()) return false;
    u32 nq = norm(query);
    std::vector<Span> occ = label_spans(label, nq);
    if (occ.empty()) return false;
    std::vector<Span> longer;
    // Only a text that strictly contains the label can shadow it. An equal text is refused,
    // otherwise two components sharing one label would shadow each other and both be lost.
    auto take = [&](const u32& c) {
        if (c.empty() || c == label || c.find(label) == u32::npos) return;
        for (const Span& s : label_spans(c, nq)) longer.push_back(s);
    };
    for (py::handle other : component_specs()) {
        // Skips the spec by object identity. A copy of the spec gets past this line, but its equal
        // label is then refused by take.
        if (other.ptr() == spec.ptr()) continue;
        take(norm(rt::require_str(rt::get(other, rt::interned<"label_zh">(), rt::interned<"">()), "label_zh")));
    }
    for (const u32& extra : extra_labels) take(norm(extra));
    if (longer.empty()) return false;
    // One free occurrence is enough to keep the label, hence all_of over its own spans and any_of
    // over the longer ones.
    return std::all_of(occ.begin(), occ.end(), [&](const Span& s) {
        return std::any_of(longer.begin(), longer.end(), [&](const Span& l) { return inside(s, l); });
    });
}

// ---- exclusion targets -----------------------------------------------------

namespace {

// The field labels of the dataset: gathered (and checked) at once, put in
// the comparison form only when an object comes to be tested against them.
class DatasetLabels {
public:
    void add(py::handle label) {
        // The exact-str path needs no truth test or type check through Python; subclasses and
        // other types go through add_other.
        if (PyUnicode_CheckExact(label.ptr())) {
            if (PyUnicode_GET_LENGTH(label.ptr()) > 0) texts_.push_back(py::reinterpret_borrow<py::str>(label));
            return;
        }
        add_other(label);
    }
    // A label of a row the caller holds until the labels are read.
    void add_held(PyObject* label) {
        // Stores a borrowed pointer without taking a reference, so the row's owner has to stay
        // alive until normalized() has run. unclaimed_exclusion_targets keeps rows for that
        // purpose.
        if (PyUnicode_CheckExact(label)) {
            if (PyUnicode_GET_LENGTH(label) > 0) held_.push_back(label);
            return;
        }
        add_other(label);
    }
    // Falsy values such as None are dropped before the type check, so a missing label is no error,
    // while a truthy value still has to pass require_str.
    void add_other(py::handle label) {
        py::object held = py::reinterpret_borrow<py::object>(label);
        if (!rt::truthy(held)) return;
        texts_.push_back(rt::require_str(held, "label"));
    }
    // A field row of the host's adapter: its verbose_name when its
    // dataset_alias, in its text form, is alias (an exact str).
    void add_row(py::handle row, const py::str& alias) {
        // Rows that are not dicts are read through rt::get, which may run Python code, so the row
        // is held by a reference of its own meanwhile.
        if (!PyDict_Check(row.ptr())) {
            py::object held = py::reinterpret_borrow<py::object>(row);
            if (rt::py_equal(rt::text_of(rt::get(held, rt::interned<"dataset_alias">(), rt::interned<"">())), alias))
                add(rt::get(held, rt::interned<"verbose_name">()));
            return;
        }
        // A dict is read in place: nothing below runs Python code while a
        // borrowed item is in use.
        PyObject* value = item(row, alias_key_);
        // A row without dataset_alias counts as having an empty one. It therefore matches when the
        // execution names no dataset either, since the caller then passes an empty alias.
        if (!value) value = rt::interned<"">().ptr();
        if (PyUnicode_CheckExact(value)) {
            if (!rt::same_str(value, alias.ptr())) return;
        } else if (!rt::py_equal(rt::text_of(py::reinterpret_borrow<py::object>(value)), alias)) {
            return;
        }
        PyObject* label = item(row, label_key_);
        // A missing label is passed on as None, which add_other then drops as falsy.
        add_held(label ? label : Py_None);
    }
    // The key objects the rows hold, found on the first of them.
    void use_keys(RowKey alias_key, RowKey label_key) {
        // Has to be called before the first add_row to have an effect; without it the interned
        // names set as member defaults are used.
        alias_key_ = std::move(alias_key);
        label_key_ = std::move(label_key);
    }
    // A label the module's own reader gave, as its code points.
    void add(const u32& label) {
        // Keeps the address, not the text: the caller's vector must outlive the first normalized()
        // call and must not be resized before it.
        if (!label.empty()) chars_.push_back(&label);
    }
    // The labels of the dataset's rows, as the catalogue's index holds them.
    void add_indexed(std::shared_ptr<const CatalogueIndex> index, const std::vector<u32>& labels) {
        index_ = std::move(index);
        indexed_ = &labels;
    }
    // Built on the first call and fixed from then on, so labels added later are not seen. Indexed
    // labels are copied as they are; the others are normalised here. Labels under two characters
    // are left out because the caller tests containment both ways: a one-character label would
    // rule out every candidate in which that character occurs.
    const std::vector<u32>& normalized() {
        if (!normalized_) {
            normalized_.emplace();
            if (indexed_) *normalized_ = *indexed_;
            for (PyObject* t : held_) {
                u32 n = norm(py::handle(t));
                if (n.size() >= 2) normalized_->push_back(std::move(n));
            }
            for (const py::str& t : texts_) {
                u32 n = norm(t);
                if (n.size() >= 2) normalized_->push_back(std::move(n));
            }
            for (const u32* t : chars_) {
                u32 n = norm(u32view(*t));
                if (n.size() >= 2) normalized_->push_back(std::move(n));
            }
        }
        return *normalized_;
    }

private:
    static PyObject* item(py::handle row, const RowKey& key) {
        PyObject* v = row_item(row.ptr(), key);
        // A null result has two meanings, key absent or lookup failed. Only the pending Python
        // error tells them apart, and it must be raised before further Python calls are made.
        if (!v && PyErr_Occurred()) throw py::error_already_set();
        return v;
    }

    RowKey alias_key_{py::reinterpret_borrow<py::object>(rt::interned<"dataset_alias">())};
    RowKey label_key_{py::reinterpret_borrow<py::object>(rt::interned<"verbose_name">())};
    std::vector<PyObject*> held_;
    std::vector<py::str> texts_;
    std::vector<const u32*> chars_;
    std::shared_ptr<const CatalogueIndex> index_;  // holds indexed_
    const std::vector<u32>* indexed_ = nullptr;
    // Empty optional means not built yet, which differs from built with no labels; a plain vector
    // would be rebuilt on every call for a dataset without labels.
    std::optional<std::vector<u32>> normalized_;
};

}  // namespace

namespace {

// The objects the question's exclusion wordings name, in the order the
// targets are tested, with the screens that read only the question and the
// module's tables already applied.
std::vector<ExclusionCandidate> exclusion_candidates(const u32& text) {
    const ValueGrammar& g = value_grammar();
    // Read from the module on each call, so a replaced stopword table takes effect the next time
    // candidates are gathered.
    py::object stopwords = self().attr("_EXCLUSION_OBJECT_STOPWORDS");
    std::vector<ExclusionCandidate> out;
    for (const Regex* re : g.exclusion_objects) {
        for (const rt::Match& m : re->find_all(text)) {
            // Noise is stripped from the whole capture here and again from each list item below,
            // since an item in the middle of the list can carry noise of its own.
            u32 raw = strip_sibling_noise(u32(rt::strip(m.group("target"))));
            if (raw.empty()) continue;
            for (const u32& item : labeled_list_values(text, raw)) {
                u32 cleaned(rt::strip(g.exclusion_object_suffix->sub_literal(strip_sibling_noise(item), U"", 1)));
                u32 n = norm(cleaned);
                // The length is judged on the comparison form but the non-value screen on the
                // cleaned wording. The stopword, skip and noise-word screens after it use the
                // comparison form again.
                if (n.size() < 2 || is_non_value_candidate(cleaned)) continue;
                py::str n_str = rt::from_u32(n);
                if (rt::contains(stopwords, n_str) || g.exclusion_object_skip->found_in(n)) continue;
                if (std::any_of(noise_words().begin(), noise_words().end(),
                                [&](const u32& w) { return rt::contains(n, w); }))
                    continue;
                // The str made for the stopword lookup is kept with the candidate, so the
                // consumed-value test can use it without building it again.
                out.push_back({std::move(cleaned), std::move(n), std::move(n_str)});
            }
        }
    }
    return out;
}

}  // namespace

// Returns the excluded objects that no consumed text, field label or component label accounts for,
// in their cleaned wording and in order of first mention. The candidates depend on the question
// and the module's tables alone, so they can be kept between calls; the consumed texts and labels
// may differ per call and are tested afresh each time.
py::list unclaimed_exclusion_targets(py::handle query, py::handle consumed, py::handle execution, py::handle adapter,
                                     const std::vector<u32>* selected_labels, ExclusionCandidates* kept) {
    QuestionText question = question_text(query);
    const u32& text = question.nfkc();
    // The consumed texts as a list and as a set of their own: read at once
    // from anything but a set, which reads them without running code, so
    // only a question that names an exclusion needs them.
    std::optional<std::vector<py::object>> used;
    std::optional<py::set> used_set;
    // The iterable is read once into the list, and the set is filled from that list. Reading
    // consumed twice would find a one-shot iterator empty the second time.
    auto read_used = [&] {
        used = rt::read_iterable(consumed, "consumed");
        used_set.emplace();
        for (const py::object& u : *used) used_set->add(u);
    };
    if (!PyAnySet_CheckExact(consumed.ptr())) read_used();

    DatasetLabels labels;
    py::object rows;  // holds the labels read from it
    if (!adapter.is_none()) {
        py::object alias_value = rt::get(execution, rt::interned<"dataset_alias">());
        // A missing or falsy alias becomes an empty text, which add_row matches with rows that
        // have no alias.
        py::str alias = rt::truthy(alias_value) ? rt::text_of(alias_value) : py::str("");
        // The catalogue's index holds the labels of the kept rows; other
        // rows are read here.
        rows = adapter_table(adapter, AdapterTable::fields);
        std::shared_ptr<const CatalogueIndex> index =
            PyUnicode_CheckExact(alias.ptr()) ? catalogue_index(adapter, rows) : nullptr;
        if (index) {
            // An index that does not know the dataset adds no row labels, and the rows are not
            // scanned as a fallback.
            if (const DatasetFieldIndex* fields = index->of(rt::to_u32(alias))) labels.add_indexed(index, fields->labels);
        } else {
            labels.use_keys(row_slot(rows, rt::interned<"dataset_alias">()),
                            row_slot(rows, rt::interned<"verbose_name">()));
            if (PyList_CheckExact(rows.ptr())) {
                // add_row may run Python code that changes the list, so the size is read again on
                // each round and the row is held by a reference during the call.
                for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows.ptr()); ++i)
                    labels.add_row(py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows.ptr(), i)), alias);
            } else {
                for (py::handle row : rows) labels.add_row(row, alias);
            }
        }
    }
    // The planner function can be replaced on the module. Labels precomputed by the caller, or the
    // native reader, stand in for it only while the attribute is still the module's own function;
    // a replacement is called instead and its result used.
    py::object label_texts = planner_fn("_selected_field_label_texts");
    if (selected_labels && planner_fn_is_own("_selected_field_label_texts", label_texts)) {
        for (const u32& label : *selected_labels) labels.add(label);
    } else if (planner_fn_is_own("_selected_field_label_texts", label_texts)) {
        for (py::handle label : selected_field_label_texts(execution)) labels.add(label);
    } else {
        for (py::handle label : label_texts(execution)) labels.add(label);
    }
    py::object components = rt::get(execution, rt::interned<"filter_components">());
    if (rt::truthy(components))
        for (py::handle entry : components)
            if (rt::is_dict(entry)) labels.add(rt::get(entry, rt::interned<"label_zh">()));

    std::vector<ExclusionCandidate> own;
    const std::vector<ExclusionCandidate>* candidates = &own;
    // Kept candidates are reused only for the identical question text. Otherwise they are gathered
    // anew and overwrite what was kept, an empty result included, so that a question without
    // exclusions is not searched again.
    if (kept && kept->read && kept->text == text) {
        candidates = &kept->items;
    } else {
        own = exclusion_candidates(text);
        if (kept) {
            kept->read = true;
            kept->text = text;
            kept->items = std::move(own);
            candidates = &kept->items;
        }
    }
    py::object already = planner_fn("_value_already_consumed");
    std::optional<u32> normalized_text;
    std::vector<u32> targets;
    for (const ExclusionCandidate& c : *candidates) {
        if (!used) read_used();
        // The tests run from cheap to costly: exact consumption, then overlap with consumed spans,
        // then the labels. The question and the labels are normalised only once a candidate gets
        // that far.
        if (value_consumed(already, c.n_str, *used_set, rt::interned<"exact">())) continue;
        if (!normalized_text) normalized_text = norm(text);
        if (normalized_overlaps_consumed_span(c.n, *normalized_text, *used)) continue;
        const std::vector<u32>& field_labels = labels.normalized();
        // Containment counts in both directions. With the label 订单状态, the candidate 状态 is dropped
        // as part of it, and 订单状态字段 is dropped because it contains it.
        if (std::any_of(field_labels.begin(), field_labels.end(), [&](const u32& l) {
                return rt::contains(l, c.n) || rt::contains(c.n, l);
            }))
            continue;
        // Duplicates are judged by the cleaned wording, so two wordings with the same comparison
        // form both stay.
        if (std::find(targets.begin(), targets.end(), c.cleaned) == targets.end()) targets.push_back(c.cleaned);
    }
    return str_list(targets);
}

// Sorts targets into those equal to a value of the field and those merely related to one; a target
// that is neither appears in no list. The lists hold the caller's original objects, with
// normalisation used for comparison only.
std::pair<py::list, py::list> exclusion_targets_in_field(py::handle targets, py::handle values,
                                                         const Normalizer& normalize) {
    std::unordered_set<u32> authorised;
    for (const py::object& v : rt::read_iterable(values, "values")) {
        u32 n = normalize(v);
        if (!n.empty()) authorised.insert(std::move(n));
    }
    py::list exact, related;
    for (const py::object& t : rt::read_iterable(targets, "targets")) {
        u32 n = normalize(t);
        if (authorised.count(n)) {
            exact.append(t);
        } else if (std::any_of(authorised.begin(), authorised.end(),
                               [&](const u32& a) { return a.find(n) != u32::npos; })) {
            // The target is part of a longer value: 配件 is related when the field holds 配件销售 but
            // not 配件 itself.
            related.append(t);
        } else if (!n.empty() && n.back() == U'类' && authorised.count(n.substr(0, n.size() - 1))) {
            // The reverse case, limited to the ending 类: 配件类 is related to the value 配件. Other
            // targets that are longer than a value are not taken.
            related.append(t);
        }
    }
    return {exact, related};
}

// ---- whole values of other fields -------------------------------------------

bool exact_value_in_other_component(py::handle owner_spec, py::handle literal, py::handle execution,
                                    py::handle enum_fn, py::handle enum_cache, py::handle adapter,
                                    const Normalizer& normalize, EnumKeys* keys) {
    // Looks for the literal as a whole value of another reverse-lookup component and stops at the
    // first hit, so components after it are neither queried nor cached. A literal with an empty
    // comparison form is no value, and nothing is looked up for it.
    u32 n = normalize(literal);
    if (n.empty()) return false;
    // Unchecked cast: enum_cache must be a dict, which the Python binding verifies. It is written
    // to below, so the caller sees the added entries.
    py::dict cache = py::reinterpret_borrow<py::dict>(enum_cache);
    py::object owner_field = rt::get(owner_spec, rt::interned<"field_name">());
    EnumKeys own_keys;
    // With a caller's EnumKeys, the cache keys are shared between calls; without one, they last
    // for this call.
    EnumKeys& made = keys ? *keys : own_keys;
    for (py::handle spec : component_specs()) {
        py::object field = rt::get(spec, rt::interned<"field_name">());
        // Compares field names rather than spec objects, so a second spec on the owner's field is
        // not taken for another component.
        if (rt::py_equal(field, owner_field) || !rt::truthy(rt::get(spec, rt::interned<"reverse_lookup">()))) continue;
        std::optional<py::object> component = component_table_id(execution, field, adapter);
        if (!component) continue;
        py::object table_id = std::move(*component);
        const EnumKeys::Keys& k = made.of(table_id, field);
        py::object values;
        py::object held = enum_cache_entry(cache, k.key);
        if (held) {
            values = std::move(held);
        } else {
            // The errors are kept beside the values, so that the field's own
            // resolution later in the run meets the failure as its own.
            py::list errors;
            values = auto_enum_component_values(enum_fn, table_id, field, errors, py::int_(500));
            cache[k.key] = values;
            cache[k.error_key] = rt::list_copy(errors);
        }
        // Whole equality after normalisation; a value that merely contains the literal does not
        // count.
        for (py::handle v : values)
            if (normalize(v) == n) return true;
    }
    return false;
}

// ---- coordinated siblings ----------------------------------------------------

py::list coordinated_unmatched_siblings(py::handle query, py::handle matched, py::handle values,
                                        const Normalizer& normalize) {
    // Walks outwards from each matched value through the separators next to it and returns the
    // hyphenated neighbours that are not values of the field. The results are in comparison form,
    // not in the question's wording.
    std::vector<u32> forms;
    for (const py::object& v : rt::read_iterable(matched, "matched")) {
        u32 n = normalize(v);
        if (!n.empty()) forms.push_back(std::move(n));
    }
    // Only hyphenated values start the search; without one the function returns before it reads
    // the field's values.
    if (std::none_of(forms.begin(), forms.end(), [](const u32& f) { return f.find(U'-') != u32::npos; }))
        return py::list();
    std::unordered_set<u32> authorised;
    for (const py::object& v : rt::read_iterable(values, "values")) {
        u32 n = normalize(v);
        if (!n.empty()) authorised.insert(std::move(n));
    }
    u32 nq = normalize(query);
    struct SiblingReaders {
        const Regex* forward_sep;
        const Regex* forward_item;
        const Regex* backward_sep;
        const Regex* backward_item;
    };
    // Built once and kept as pointers, which relies on cached_pattern returning references that
    // stay valid. The backward patterns end in $, so on a prefix of the question they match only
    // what touches its end.
    static const SiblingReaders readers = [] {
        const ValueGrammar& g = value_grammar();
        const std::string sep = R"re(\s*)re" + g.sibling_separator_text + R"re(\s*)re";
        return SiblingReaders{&cached_pattern(sep), &cached_pattern(g.sibling_value_text), &cached_pattern(sep + "$"),
                              &cached_pattern(g.sibling_value_text + "$")};
    }();
    const Regex& forward_sep = *readers.forward_sep;
    const Regex& forward_item = *readers.forward_item;
    const Regex& backward_sep = *readers.backward_sep;
    const Regex& backward_item = *readers.backward_item;

    std::vector<u32> candidates;
    for (const u32& form : forms) {
        for (const Span& occ : literal_occurrences(form, nq)) {
            // Each step needs a separator directly at the cursor and an item directly after it.
            // With A-1 matched at [0,3) in A-1、B-2、C-3, and 、 read as the separator, B-2 is taken
            // at [4,7), then C-3 at [8,11); any other text between them ends the walk.
            for (size_t cursor = occ.second;;) {
                auto s = forward_sep.match(nq, cursor);
                if (!s) break;
                auto item = forward_item.match(nq, s->end());
                if (!item) break;
                candidates.emplace_back(item->group());
                cursor = item->end();
            }
            for (size_t cursor = occ.first;;) {
                u32 before = nq.substr(0, cursor);
                auto s = backward_sep.search(before);
                if (!s) break;
                u32 head = before.substr(0, s->start());
                auto item = backward_item.search(head);
                if (!item) break;
                // The item pattern is tied to the end of the prefix alone, so it may take in words
                // in front of the value, which are stripped here. The cursor still moves to the
                // unstripped start, or those words would be read again.
                candidates.push_back(strip_sibling_noise(u32(item->group())));
                cursor = item->start();
            }
        }
    }
    std::vector<u32> kept;
    for (const u32& c : candidates) {
        // Drops neighbours without a hyphen and those the field does hold. The lines after it drop
        // values already matched and repeats, keeping the first occurrence.
        if (c.find(U'-') == u32::npos || authorised.count(c)) continue;
        if (std::find(forms.begin(), forms.end(), c) != forms.end()) continue;
        if (std::find(kept.begin(), kept.end(), c) != kept.end()) continue;
        kept.push_back(c);
    }
    return str_list(kept);
}

namespace {

// Withdraws resolved filters whose requested text occurs in the question solely inside an
// unmatched sibling, removes their rows from the query template and records a disclosure for each.
// The contract is changed in place and the same object is returned on every path.
py::object drop_filters_inside_unmatched_siblings(py::handle contract, py::handle component_query) {
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::truthy(execution)) return py::reinterpret_borrow<py::object>(contract);
    py::dict exec = rt::require_dict(execution, "execution_ref");
    // pop takes the sibling list out of the execution even when nothing is withdrawn later, so a
    // second call on the same contract finds none and returns at once.
    py::object siblings = vcall(attr_of(exec, "pop"), "_unmatched_component_siblings", py::none());
    if (!rt::truthy(siblings)) return py::reinterpret_borrow<py::object>(contract);
    u32 nq = norm(rt::to_u32(component_query));
    std::vector<Span> sibling_spans;
    for (py::handle s : siblings) {
        u32 n = norm(rt::require_str(s, "sibling"));
        for (const Span& sp : literal_occurrences(n, nq)) sibling_spans.push_back(sp);
    }
    if (sibling_spans.empty()) return py::reinterpret_borrow<py::object>(contract);

    py::object entries = rt::get(exec, "resolved_component_filters");
    py::list kept, withdrawn;
    if (rt::truthy(entries)) {
        for (py::handle entry : entries) {
            py::object requested = rt::get(entry, "requested_value");
            u32 n = norm(rt::require_str(requested, "requested_value"));
            std::vector<Span> spans;
            // A requested value with 、 is a list of several values. It gets no spans and is
            // therefore kept.
            if (!rt::contains(rt::to_u32(rt::text_of(requested)), U"、")) spans = literal_occurrences(n, nq);
            // The emptiness test is needed because all_of is true for an empty range: without it,
            // a filter whose text is not in the question would be withdrawn. With a sibling at
            // [5,12), a request at [5,10) is withdrawn, but a further mention at [20,25) keeps it.
            bool out = !spans.empty() && std::all_of(spans.begin(), spans.end(), [&](const Span& sp) {
                return std::any_of(sibling_spans.begin(), sibling_spans.end(),
                                   [&](const Span& sib) { return inside(sp, sib); });
            });
            (out ? withdrawn : kept).append(entry);
        }
    }
    if (withdrawn.empty()) return py::reinterpret_borrow<py::object>(contract);
    exec["resolved_component_filters"] = kept;

    py::object tmpl = rt::get(exec, "query_template");
    if (rt::is_dict(tmpl) && rt::is_list(rt::get(tmpl, "filters"))) {
        // A template row is matched to a withdrawn entry by field name and JSON value together,
        // since the same value may stand under another field. The newline keeps the two parts from
        // running into each other.
        std::unordered_set<std::string> keys;
        for (py::handle entry : withdrawn)
            keys.insert(rt::to_utf8(rt::text_of(rt::get(entry, "field_name"))) + '\n' +
                        dumps_sorted(rt::get(entry, "resolved_value")));
        py::list rows;
        for (py::handle row : rt::get(tmpl, "filters")) {
            if (rt::is_dict(row) && keys.count(rt::to_utf8(rt::text_of(rt::get(row, "field"))) + '\n' +
                                               dumps_sorted(rt::get(row, "value"))))
                continue;
            rows.append(row);
        }
        tmpl["filters"] = rows;
    }
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    // The view and its disclosure list are created only when absent, so disclosures written
    // earlier stay and new ones follow them.
    if (!record.contains("model_view")) record["model_view"] = py::dict();
    py::object view = record["model_view"];
    if (!rt::contains(view, "component_filter_disclosures_zh")) view["component_filter_disclosures_zh"] = py::list();
    py::object disclosures = view["component_filter_disclosures_zh"];
    for (py::handle entry : withdrawn) {
        std::string text = "“" + rt::to_utf8(rt::text_of(rt::get(entry, "requested_value"))) +
                           "”只是未纳入的完整筛选值的一部分，未单独作为" +
                           rt::to_utf8(rt::text_of(rt::get(entry, "label_zh"))) + "条件下发。";
        // Appends through the object's own append method, so an existing disclosures object need
        // not be an exact list.
        vcall(attr_of(disclosures, "append"), py::str(text));
    }
    return py::reinterpret_borrow<py::object>(contract);
}

}  // namespace

// The inner function casts the contract to a dict without a check of its own, so this check has to
// come first.
py::object drop_filters_inside_unmatched_siblings_checked(py::handle contract, py::handle component_query) {
    rt::require_dict(contract, "contract");
    rt::require_str(component_query, "component_query");
    return drop_filters_inside_unmatched_siblings(contract, component_query);
}

// Registers the Python entry points. Where a function takes an argument's type for granted, as
// with the execution or the enum cache, the lambda checks it before the call.
void bind_text_spans(py::module_& m) {
    m.def("_candidate_overlaps_consumed_span", [](py::object candidate, py::object query, py::object consumed) {
        u32 c = rt::to_u32(rt::require_str(candidate, "candidate"));
        u32 q = rt::to_u32(rt::require_str(query, "query"));
        return candidate_overlaps_consumed_span(c, q, rt::read_iterable(consumed, "consumed"));
    }, py::arg("candidate"), py::arg("query"), py::arg("consumed"));

    m.def("_component_label_is_shadowed", [](py::object spec, py::object query, py::object extra_labels) {
        rt::require_dict(spec, "spec");
        u32 q = rt::to_u32(rt::require_str(query, "query"));
        return component_label_is_shadowed(spec, q, label_list(extra_labels));
    }, py::arg("spec"), py::arg("query"), py::arg("extra_labels") = py::tuple());

    m.def("_unclaimed_exclusion_targets", [](py::object query, py::object consumed, py::object execution,
                                             py::object adapter) {
        rt::require_str(query, "query");
        rt::require_dict(execution, "execution");
        return unclaimed_exclusion_targets(query, consumed, execution, adapter);
    }, py::arg("query"), py::arg("consumed"), py::arg("execution"), py::arg("adapter"));

    m.def("_exclusion_targets_in_field", [](py::object targets, py::object values, py::object normalize) {
        // The caller's normalize callable is wrapped in a Normalizer, so both sides of the
        // comparison go through the same function.
        auto [exact, related] = exclusion_targets_in_field(targets, values, Normalizer(normalize));
        return py::make_tuple(exact, related);
    }, py::arg("targets"), py::arg("values"), py::arg("normalize"));

    m.def("_exact_value_in_other_component", [](py::object owner_spec, py::object literal, py::object execution,
                                                 py::object enum_fn, py::object enum_cache, py::object adapter,
                                                 py::object normalize) {
        rt::require_dict(owner_spec, "owner_spec");
        rt::require_str(literal, "literal");
        rt::require_dict(execution, "execution");
        rt::require_dict(enum_cache, "enum_cache");
        return exact_value_in_other_component(owner_spec, literal, execution, enum_fn, enum_cache, adapter,
                                              Normalizer(normalize));
    }, py::arg("owner_spec"), py::arg("literal"), py::arg("execution"), py::arg("enum_fn"), py::arg("enum_cache"),
       py::arg("adapter"), py::arg("normalize"));

    m.def("_coordinated_unmatched_siblings", [](py::object query, py::object matched, py::object values,
                                                py::object normalize) {
        rt::require_str(query, "query");
        return coordinated_unmatched_siblings(query, matched, values, Normalizer(normalize));
    }, py::arg("query"), py::arg("matched"), py::arg("values"), py::arg("normalize"));

    m.def("_drop_filters_inside_unmatched_siblings", [](py::object contract, py::object component_query) {
        return drop_filters_inside_unmatched_siblings_checked(contract, component_query);
    }, py::arg("contract"), py::arg("component_query"));
}

}  // namespace harbex::kestrun
