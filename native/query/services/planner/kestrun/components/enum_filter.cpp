/*
 * Settles one filter field of a question against the values enumerated for that field, and ends in
 * an unchanged contract, a blocked one or a hand-over to the bare lookup. Python enters through
 * resolve_checked and a planner run through resolve_in_run; both lead to a Resolution whose run()
 * reads the requested text, fetches or reuses the enumeration, then tries targeted, coded and
 * explicit lists in that order. A ComponentRun, when given, shares the query, the execution,
 * per-record results and the enumeration cache between calls, and its per-record results apply
 * only to the very same query and execution objects. A separate check reads the filters already
 * resolved, so it has to come after them, and questions two values that the query joins with a
 * hyphen.
 */
#include "components/enum_filter.hpp"
#include "components/enum_resolution.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/lexicon.hpp"
#include "components/department_values.hpp"
#include "components/enum_access.hpp"
#include "components/filter_outcomes.hpp"
#include "components/filter_polarity.hpp"
#include "components/text_ownership.hpp"
#include "components/text_spans.hpp"
#include "components/value_extraction.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace enum_resolution {

std::string u8(py::handle text) { return rt::to_utf8(rt::text_of(text)); }
std::string u8(u32view text) { return rt::u32to8(text); }

// The separator goes before each item but the first, so an empty list gives an empty string and a
// single item gives no separator.
std::string joined(const std::vector<u32>& items, const char* sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + u8(items[i]);
    return out;
}

// Quotes each item on its own, so A and B become “A”、“B”, where joined() leaves the quoting to its
// caller.
std::string quoted_joined(const std::vector<u32>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "、" : "") + std::string("“") + u8(items[i]) + "”";
    return out;
}

py::list str_list(const std::vector<u32>& items) {
    py::list out;
    for (const u32& s : items) out.append(rt::from_u32(s));
    return out;
}

// Keeps order and duplicates; callers that need distinct values pass the result of dedupe_values.
std::vector<u32> texts_of(py::handle values) {
    std::vector<u32> out;
    for (py::handle v : values) out.push_back(rt::to_u32(rt::text_of(v)));
    return out;
}

// Changes the contract's model_view in place and keeps what earlier fields disclosed. The
// subscript raises when model_view is absent, which is why run_execution requires that dict before
// a Resolution is built.
void append_disclosure(py::handle contract, const std::string& text) {
    py::object view = py::reinterpret_borrow<py::dict>(contract)["model_view"];
    if (!rt::contains(view, "component_filter_disclosures_zh")) view["component_filter_disclosures_zh"] = py::list();
    view["component_filter_disclosures_zh"].attr("append")(py::str(text));
}

// Returns the list held by the record itself, so appending to it changes the record. A value
// already under the key must be a list, because the cast does not check it.
py::list list_entry(py::dict record, const char* key) {
    if (!record.contains(key)) record[key] = py::list();
    return py::reinterpret_borrow<py::list>(record[key]);
}

// A field counts as settled whether its filter was resolved or cancelled, so a later call does not
// bring back a filter that the question called off. Entries that are not dicts are passed over.
bool already_handled(py::handle execution, py::handle field_name) {
    py::handle field_key = rt::interned<"field_name">();
    for (py::handle key : {rt::interned<"resolved_component_filters">(), rt::interned<"cancelled_component_filters">()}) {
        py::object entries = rt::get(execution, key);
        if (!rt::truthy(entries)) continue;
        for (py::handle e : entries)
            if (rt::is_dict(e) && rt::py_equal(rt::get(e, field_key), field_name)) return true;
    }
    return false;
}

// record[key], raising as a subscript does.
py::object item_of(py::handle record, py::handle key) {
    // An exact dict is read directly. A missing key falls through to PyObject_GetItem below, which
    // raises the KeyError or lets a dict subclass answer.
    if (PyDict_CheckExact(record.ptr()))
        if (PyObject* own = PyDict_GetItemWithError(record.ptr(), key.ptr()))
            return py::reinterpret_borrow<py::object>(own);
    // The direct read gives null both for a missing key and for a failed lookup; only the failure
    // leaves an exception set, and it must be raised before another Python call is made.
    if (PyErr_Occurred()) throw py::error_already_set();
    PyObject* v = PyObject_GetItem(record.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    // PyObject_GetItem returns a new reference, so it is stolen here, whereas the dict read above
    // lends one that has to be borrowed.
    return py::reinterpret_steal<py::object>(v);
}

// cache[key] of the run's enumeration cache, or nullptr; borrowed.
PyObject* cached_item(py::handle cache, py::handle key) {
    // Null alone does not tell a missing key from a failed hash or comparison, so the error state
    // is asked as well.
    PyObject* v = PyDict_GetItemWithError(cache.ptr(), key.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// The dict takes its own references to key and value; the caller keeps the ones it has.
void set_item(py::handle cache, py::handle key, py::handle value) {
    if (PyDict_SetItem(cache.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

// One Python int is made on first use and held for the life of the process, so the handle returned
// needs no owner.
py::handle limit_500() {
    static PyObject* limit = PyLong_FromLong(500);
    return limit;
}

// The words that name a field: its own label terms and the names sellers
// give it (店铺 for 渠道, 站 for 国家), ASCII in lower case. Made once
// per label.
const std::vector<u32>& field_words(py::handle spec) {
    // References to the values of an unordered_map survive a rehash, so the reference returned
    // stays good while later labels are added.
    static std::unordered_map<u32, std::vector<u32>> made;
    u32 label = rt::to_u32(rt::text_of(rt::get(spec, rt::interned<"label_zh">(), rt::interned<"">())));
    auto it = made.find(label);
    if (it != made.end()) return it->second;
    std::vector<u32> words;
    // Lowercases ASCII letters, then drops empty words and repeats, so a term that equals the
    // label in another case is listed once. The first word added is the label.
    auto add = [&](u32 w) {
        for (char32_t& c : w) c = rt::ascii_lower(c);
        if (!w.empty() && std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
    };
    add(label);
    for (const u32& t : *spec_label_set(spec)) add(t);
    // A lexicon name is taken only when this label stands first among its labels; a name that
    // lists the label further down belongs to another field first. The comparison uses the label
    // as written, before any lowercasing.
    for (const lexicon::Name& n : lexicon::names())
        if (n.kind == lexicon::Kind::field && !n.labels.empty() && n.labels.front() == label) add(n.name);
    return made.emplace(std::move(label), std::move(words)).first->second;
}

// The size test comes first because substr throws when the start lies beyond the end. A text that
// ends inside the word gives a shorter slice and so no match.
bool word_at(u32view text, size_t at, u32view word) {
    return at <= text.size() && text.substr(at).substr(0, word.size()) == word;
}

// Which of the records claiming `value` the question names at the value: a
// field word right after it, with at most a possessive or a demonstrative
// between (星遥店铺, 星遥这个品牌, 美国站), or right before it (品牌星遥).
// The index of the one named, or -1 when none or more than one is.
int field_named_at(u32view q, const u32& value, const std::vector<py::object>& specs) {
    static const std::vector<u32> after = {rt::u8to32(""), rt::u8to32("的"), rt::u8to32("这个"), rt::u8to32("这家"),
                                           rt::u8to32("这款"), rt::u8to32("这条"), rt::u8to32("那个"),
                                           rt::u8to32("那家"), rt::u8to32("该"), rt::u8to32("的这个")};
    static const std::vector<u32> before = {rt::u8to32(""), rt::u8to32("是"), rt::u8to32("为"), rt::u8to32(":"),
                                            rt::u8to32("：")};
    u32 text(q), v(value);
    for (char32_t& c : text) c = rt::ascii_lower(c);
    for (char32_t& c : v) c = rt::ascii_lower(c);
    // An empty value would be found at every position, so it names no field.
    if (v.empty()) return -1;
    int named = -1;
    for (size_t i = 0; i < specs.size(); ++i) {
        bool hit = false;
        // The search moves on by one character, so overlapping occurrences are tried too, and it
        // ends at the first occurrence that names this record.
        for (size_t at = text.find(v); at != u32::npos && !hit; at = text.find(v, at + 1)) {
            // Spaces next to the value are skipped on both sides. In 星遥这个品牌 the value covers 0 to
            // 2, 这个 is matched at 2 and the field word 品牌 at 4.
            size_t end = at + v.size();
            while (end < text.size() && text[end] == U' ') ++end;
            size_t start = at;
            while (start > 0 && text[start - 1] == U' ') --start;
            for (const u32& w : field_words(specs[i])) {
                for (const u32& a : after)
                    if (word_at(text, end, a) && word_at(text, end + a.size(), w)) hit = true;
                // The size guard keeps the unsigned subtractions from wrapping at the start of the
                // text. In 品牌是星遥 the value starts at 3, 是 is matched at 2 and 品牌 at 0.
                for (const u32& b : before)
                    if (start >= w.size() + b.size() && word_at(text, start - b.size(), b) &&
                        word_at(text, start - b.size() - w.size(), w))
                        hit = true;
                if (hit) break;
            }
        }
        if (!hit) continue;
        // A second record named at the value makes the wording ambiguous, so the search gives up
        // at once rather than prefer the earlier record.
        if (named >= 0) return -1;
        named = static_cast<int>(i);
    }
    return named;
}

// The labels of the selected fields and filter components: read once per
// run while the module's own reader answers.
// `labels` holds them when the run cannot.
const std::vector<u32>& selected_labels(py::handle execution, ComponentRun* run, std::vector<u32>& labels) {
    // The function is looked up on each call, so a replacement is noticed; labels are kept only
    // for the run's own execution and the module's own reader.
    py::object fn = planner_fn("_selected_field_label_texts");
    bool keep = run && execution.ptr() == run->execution.ptr() && planner_fn_is_own("_selected_field_label_texts", fn);
    if (keep && run->selected_labels) return *run->selected_labels;
    // When nothing is kept, the returned reference points into the caller's vector, which
    // therefore has to outlive its use.
    for (py::handle l : fn(execution)) labels.push_back(rt::to_u32(rt::require_str(l, "label")));
    if (!keep) return labels;
    run->selected_labels = std::move(labels);
    return *run->selected_labels;
}

// A label that the normalised question does not hold is shadowed by no
// longer label: the full test is spared for it.
bool label_in_question(py::handle spec, u32view q, ComponentRun* run) {
    // This is a cheap test ahead of component_label_is_shadowed. A label that is not a plain str
    // answers true, which leaves the decision to the full test, while one that normalises to
    // nothing answers false.
    py::object label_zh = rt::get(spec, "label_zh", rt::interned<"">());
    if (!PyUnicode_CheckExact(label_zh.ptr())) return true;
    u32 label = Normalizer()(label_zh);
    if (label.empty()) return false;
    if (!run) return normalize_component_u32(q).find(label) != u32::npos;
    // The normalised question is stored on the run, so a run may be passed only together with that
    // run's own question; Resolution::run does so by passing it only when it has a kept record.
    if (!run->normalized_query) run->normalized_query = normalize_component_u32(q);
    return run->normalized_query->find(label) != u32::npos;
}

// The kept record is null unless query and execution are the run's own objects, and every memo
// slot below hangs on that. The field name, the shadowing result and the labelled match do not
// depend on labeled_only, so calls with and without it can share them.
py::object Resolution::run() {
    ComponentRun::Record* kept = run_tables ? run_tables->record(query, execution, spec) : nullptr;
    if (kept && kept->named) {
        field_name = kept->field_name;
        label = kept->label;
        label8 = kept->label8;
        label_set = kept->label_set;
    } else {
        field_name = item_of(spec, rt::interned<"field_name">());
        label = rt::text_of(item_of(spec, rt::interned<"label_zh">()));
        label8 = rt::to_utf8(label);
        label_set = spec_label_set(spec);
        if (kept) {
            kept->named = true;
            kept->field_name = field_name;
            kept->label = label;
            kept->label8 = label8;
            kept->label_set = label_set;
        }
    }
    const std::vector<u32>& labels = *label_set;

    // Tested before any text is read, so a field that is already settled costs neither extraction
    // nor enumeration.
    if (already_handled(execution, field_name)) return unchanged();

    bool shadowed;
    if (kept && kept->shadowed) {
        shadowed = *kept->shadowed;
    } else {
        // Declared outside the call because the labels returned may refer to this vector.
        std::vector<u32> own_labels;
        const std::vector<u32>& extra = selected_labels(execution, run_tables, own_labels);
        shadowed = label_in_question(spec, q, kept ? run_tables : nullptr) && component_label_is_shadowed(spec, q, extra);
        if (kept) kept->shadowed = shadowed;
    }
    // When a longer label shadows this one, no text is read for the field and requested stays as
    // it was; the lookups further down may still go on without a value.
    if (!shadowed) {
        std::pair<u32, bool> match;
        if (kept && kept->labeled) {
            match = *kept->labeled;
        } else {
            match = labeled_value_match(q, labels);
            if (kept) kept->labeled = match;
        }
        if (!match.first.empty()) {
            // A labelled value is the record's value as it stands.
            requested = match.first;
        } else {
            // The labelled match is passed along although its value is empty, so this call has to
            // come before match.first is moved away below.
            requested = spec_extract_text(spec, query, q, labeled_only, ConsumedTexts(consumed), match,
                                          kept ? &kept->extracted : nullptr, kept ? &kept->patterned : nullptr);
        }
        labeled_first = std::move(match.first);
        // Holds only when the labelled match itself was taken. A value found by extraction is
        // compared with an empty labeled_first, so it never counts as enumerated.
        enumerated = match.second && !requested.empty() && requested == labeled_first;
    }
    // A labelled-only call without a value ends here, before any enumeration is asked for.
    if (labeled_only && requested.empty()) return unchanged();
    // Reads a flag of the record once and keeps the answer in the slot; without a slot the record
    // is read at each call.
    auto flag = [&](std::optional<bool>* slot, py::handle name) {
        if (slot && *slot) return **slot;
        bool on = rt::truthy(rt::get(spec, name));
        if (slot) *slot = on;
        return on;
    };
    // Without a requested value, a field goes on only for a reverse lookup, or for a targeted
    // lookup that has enumeration switched on and finds candidates in the question. Other fields
    // stop here, so a question that does not mention them causes no enumeration call.
    if (requested.empty() && !flag(kept ? &kept->reverse_lookup : nullptr, rt::interned<"reverse_lookup">())) {
        if (!flag(kept ? &kept->targeted_lookup : nullptr, rt::interned<"targeted_lookup">()) || !auto_enum)
            return unchanged();
        if (auto done = targeted_candidates()) return *done;
    }

    // Without a table for the field there is nothing to enumerate, and the contract stays as it
    // is.
    std::optional<py::object> component = component_table_id(execution, field_name, adapter);
    if (!component) return unchanged();
    py::object table_id = std::move(*component);
    py::object key, error_key;
    if (kept) {
        const EnumKeys::Keys& k = run_tables->enum_keys.of(table_id, field_name);
        key = k.key;
        error_key = k.error_key;
    } else {
        key = enum_cache_key(table_id, field_name);
        error_key = enum_error_key(table_id, field_name);
    }
    enum_errors = py::list();
    py::object got;
    if (!PyDict_CheckExact(cache.ptr())) {
        // A mapping of its own kind answers through its own methods.
        if (!auto_enum) {
            got = py::list();
        } else if (cache.contains(key)) {
            got = cache[key];
        } else {
            got = auto_enum_component_values(enum_fn, table_id, field_name, enum_errors, limit_500());
            cache[key] = got;
            cache[error_key] = rt::list_copy(enum_errors);
        }
        if (cache.contains(key) && enum_errors.empty()) {
            py::object cached_errors = rt::get(cache, error_key);
            if (rt::truthy(cached_errors)) enum_errors = rt::list_copy(cached_errors);
        }
    } else if (!auto_enum) {
        // With enumeration switched off the cached values are not read either, yet errors cached
        // under the same key are still picked up below and can lead to a block.
        got = py::list();
    } else if (PyObject* held = cached_item(cache, key)) {
        got = py::reinterpret_borrow<py::object>(held);
    } else {
        // The result is stored even when errors came with it, so a failed enumeration is not
        // called again while the same cache is in use. The errors are stored as a copy, which
        // keeps later changes to enum_errors out of the cache.
        got = auto_enum_component_values(enum_fn, table_id, field_name, enum_errors, limit_500());
        set_item(cache, key, got);
        set_item(cache, error_key, rt::list_copy(enum_errors));
    }
    // Errors of a fresh call are already in enum_errors; only an empty list is filled from the
    // cache. Without this, a cached failure would look like a field that simply has no values.
    if (PyDict_CheckExact(cache.ptr()) && enum_errors.empty() && cached_item(cache, key)) {
        py::object cached_errors = rt::get(cache, error_key);
        if (rt::truthy(cached_errors)) enum_errors = rt::list_copy(cached_errors);
    }
    // If got is already a list, this shares it instead of copying. It may then be the list in the
    // cache, so values must be read and not changed.
    values = py::list(got);

    // Comes before the empty checks because it can supply the requested value, and because it
    // gives its own answer when the enumeration failed.
    if ((exclusion_targets && !exclusion_targets.empty()) || !postfix_groups.empty())
        if (auto done = targeted_resolution()) return *done;

    // With no value asked for, no values found and no error, the field plays no part. Once a value
    // or an error is present, an empty enumeration must be answered, or the plan would run without
    // the condition.
    if (values.empty() && requested.empty() && enum_errors.empty()) return unchanged();
    // Every path of empty_enumeration returns a result, so the optional can be dereferenced
    // directly.
    if (values.empty()) return *empty_enumeration();

    if (kept) {
        if (!kept->normalizer) kept->normalizer = spec_normalizer(spec);
        normalize = *kept->normalizer;
    } else {
        normalize = spec_normalizer(spec);
    }
    // Codes are gathered only for a value read without a label and when no other list exists, so a
    // labelled or targeted reading is never replaced.
    if (listed_values.empty() && targeted_listed.empty() && labeled_first.empty() && !requested.empty())
        coded_list();
    if (auto done = explicit_list()) return *done;
    return bare_lookup();
}

// A value the question excludes that the dataset's default condition
// leaves out already (测试部): no account sees it, yet it is no unknown
// value, and excluding it is what the question asks. Empty otherwise.
u32 Resolution::excluded_by_default(const u32& target) {
    // The target is expected in normalised form, as it is compared with normalize(v), while the
    // polarity is judged on the requested text. For the target 测试部 and a default filter not in
    // [测试部], the result is the filter's own spelling of that value.
    if (target.empty() || std::string(component_filter_polarity(q, {requested})) != "exclude") return u32();
    for (py::handle d : sub_list(execution, "default_filters")) {
        if (!rt::is_dict(d) || !rt::py_equal(rt::get(d, "field_name"), field_name)) continue;
        // The negative operator may be written in any of three ways; a default filter with another
        // operator excludes nothing here.
        if (!equals(rt::get(d, "operator"), "not in") && !equals(rt::get(d, "operator"), "not_in") &&
            !equals(rt::get(d, "operator"), "!="))
            continue;
        for (py::handle v : get_or_list(d, "values"))
            if (rt::is_str(v) && normalize(v) == target) return rt::to_u32(v);
    }
    return u32();
}

// Collects what the question may exclude or name just before the field's label. An empty optional
// means there are candidates and run() should enumerate; a returned contract ends the resolution.
std::optional<py::object> Resolution::targeted_candidates() {
    // The kept labels are handed over only when they were read from this very execution; otherwise
    // null is passed.
    const std::vector<u32>* kept_labels =
        run_tables && execution.ptr() == run_tables->execution.ptr() && run_tables->selected_labels
            ? &*run_tables->selected_labels
            : nullptr;
    exclusion_targets = unclaimed_exclusion_targets(
        query, consumed, execution, adapter, kept_labels,
        run_tables && query.ptr() == run_tables->query.ptr() ? &run_tables->exclusion_candidates : nullptr);
    // Words already consumed are removed, so one word does not become the value of two fields. A
    // group left empty is dropped, which lets the test below see that nothing remains.
    for (const auto& group : postfix_label_value_candidates(q, *label_set)) {
        std::vector<u32> kept;
        for (const u32& v : group)
            if (!consumed_exact(normalize_component_u32(v))) kept.push_back(v);
        if (!kept.empty()) postfix_groups.push_back(std::move(kept));
    }
    if (exclusion_targets.empty() && postfix_groups.empty()) return unchanged();
    return std::nullopt;
}

std::optional<py::object> Resolution::targeted_resolution() {
    if (!enum_errors.empty() || values.empty()) {
        // An exclusion the question states cannot be applied: say so rather
        // than run over every value of the field without a word.
        if (!enum_errors.empty() && exclusion_targets && !exclusion_targets.empty())
            disclose_component_unavailable(contract, label, enum_errors[0]);
        return unchanged();
    }
    // The member normalize is set later in run(), so this step builds its own normaliser for the
    // record.
    Normalizer tn = spec_normalizer(spec);
    py::list targets = exclusion_targets ? exclusion_targets : py::list();
    auto [exact_targets, related_targets] = exclusion_targets_in_field(targets, values, tn);
    std::unordered_set<u32> authorised;
    for (py::handle v : values) authorised.insert(tn(v));
    std::vector<u32> postfix_exact;
    for (const auto& group : postfix_groups) {
        // Each group gives at most one value, the first candidate that the enumeration knows. The
        // break also applies when that value is already listed, so a later candidate of the group
        // does not take its place.
        for (const u32& v : group) {
            if (!authorised.count(tn(v))) continue;
            if (std::find(postfix_exact.begin(), postfix_exact.end(), v) == postfix_exact.end())
                postfix_exact.push_back(v);
            break;
        }
    }
    // Copied so that adding the postfix values leaves exact_targets alone; the loop below must
    // mark only true exclusion targets as exclusions.
    py::list all = rt::list_copy(exact_targets);
    for (const u32& v : postfix_exact) all.append(rt::from_u32(v));
    std::vector<u32> combined = texts_of(dedupe_values(all));
    for (py::handle t : exact_targets) targeted_exclusions.insert(tn(t));
    // A related target goes ahead of exact ones, and only the first is taken, without a list.
    // Otherwise one exact value goes on as a plain request, while two or more also fill
    // targeted_listed for explicit_list.
    if (!related_targets.empty()) {
        requested = rt::to_u32(rt::text_of(related_targets[0]));
    } else if (!combined.empty()) {
        requested = combined.front();
        if (combined.size() >= 2) targeted_listed = combined;
    } else {
        return unchanged();
    }
    return std::nullopt;
}

// Answers an enumeration that gave no values. A failure with no value asked for is merely
// disclosed when the record has a text-level detector; other cases block, with separate codes for
// an expired login, a failed call and an empty answer without errors.
std::optional<py::object> Resolution::empty_enumeration() {
    std::string shown = requested.empty() ? std::string() : "“" + u8(requested) + "”";
    if (!enum_errors.empty()) {
        py::object first = enum_errors[0];
        if (requested.empty() && has_text_level_detector(spec)) {
            disclose_component_unavailable(contract, label, first);
            return unchanged();
        }
        std::string error = rt::to_utf8(shown_error_summary(first));
        if (is_auth_enum_error(first))
            return block(kAuthRequired, label8 + shown + "的授权枚举因登录态失效未能完成（" + error +
                                            "）；这不是数据集或数据权限问题，重新登录后重试即可恢复。已阻止扩大为全范围查询。");
        return block(kEnumFailed, label8 + shown + "的授权枚举调用失败（" + error +
                                      "），重试无效——通常是该筛选组件的元数据配置异常，请提交反馈由平台侧核查；已阻止扩大为全范围查询。");
    }
    return block(kEnumUnavailable,
                 "当前未能枚举" + label8 + shown + "的授权原值，已阻止扩大为全范围查询；请原样重试一次。");
}

// Codes of the record's shape named together (TT-US-01-1002 和 HX-JP-01-3002,
// A、B, A vs B): every one the account sees is listed, the first read among
// them; a code of another field is left to that field.
void Resolution::coded_list() {
    // Without a value pattern there is no shape to recognise codes by, so the single requested
    // value stands.
    py::object pattern = rt::get(spec, rt::interned<"value_pattern">());
    if (!rt::truthy(pattern)) return;
    std::vector<u32> codes = patterned_values(q, pattern);
    if (codes.size() < 2) return;
    std::unordered_set<u32> authorised;
    for (py::handle v : values) authorised.insert(normalize(v));
    std::vector<u32> kept;
    bool first_in = false;
    u32 first = normalize(requested);
    // A code the enumeration does not know, or one already consumed, is skipped without a message,
    // since it may belong to another field. Repeats are compared as written.
    for (const u32& c : codes) {
        u32 n = normalize(c);
        if (!authorised.count(n) || consumed_exact(normalize_component_u32(c))) continue;
        if (std::find(kept.begin(), kept.end(), c) != kept.end()) continue;
        first_in = first_in || n == first;
        kept.push_back(c);
    }
    // The list replaces the single value only if at least two codes remain and the requested one
    // is among them. If just one of two codes is authorised, listed_values stays empty and the
    // requested value goes on alone.
    if (kept.size() >= 2 && first_in) listed_values = std::move(kept);
}

// An empty optional means either that there is no list, or that the list was settled into matched
// and requested; run() then continues with bare_lookup. A returned contract is a block.
std::optional<py::object> Resolution::explicit_list() {
    bool cancelled = false;
    if (!requested.empty()) {
        u32 probe = labeled_first.empty() ? requested : labeled_first;
        // Polarity none means that the question withdraws the condition, so the labelled list is
        // not collected in that case.
        cancelled = std::string(component_filter_polarity(q, {probe})) == "none";
    }
    if (enumerated && !cancelled) {
        std::vector<u32> prefixed = labeled_list_values(q, labeled_first);
        // The list in front of the label is preferred only when it starts with the same value as
        // the labelled match; otherwise it belongs to another reading and the list after the label
        // is used.
        std::vector<u32> postfixed = postfixed_labeled_list_values(q, *label_set);
        listed_values = (!postfixed.empty() && normalize(postfixed.front()) == normalize(labeled_first)) ? postfixed
                                                                                                         : prefixed;
    }
    // Targeted values take precedence over listed ones, and a single entry is no list.
    std::vector<u32> listed = targeted_listed.empty() ? listed_values : targeted_listed;
    if (!targeted_listed.empty()) listed_values = targeted_listed;
    if (listed.size() <= 1) return std::nullopt;

    // Maps the normalised form to the catalogue's spelling; of two values with the same normal
    // form, the later one is kept.
    std::unordered_map<u32, u32> by_norm;
    for (py::handle v : values) by_norm[normalize(v)] = rt::to_u32(rt::text_of(v));
    // The list starts where the catalogue's value starts: another value's
    // word run on before the first one (美国站HX-US-01和HX-US-02) is left to
    // its own reader.
    if (!listed.empty() && !by_norm.count(normalize(listed.front()))) {
        const u32 first = normalize(listed.front());
        // Looks for the longest catalogue value that ends the first entry. For 美国站HX-US-01 with
        // all 11 characters kept by normalising, HX-US-01 gives best = 8 and the entry is cut from
        // position 3. One-character values are left out, as they would match too many endings.
        size_t best = 0;
        for (const auto& [norm, _] : by_norm)
            if (norm.size() >= 2 && norm.size() < first.size() && norm.size() > best && rt::ends_with(first, norm))
                best = norm.size();
        // The length was measured on the normalised text, so it may be applied to the raw text
        // only when both have the same size.
        if (best && listed.front().size() == first.size()) {
            listed.front() = listed.front().substr(listed.front().size() - best);
            listed_values = listed;
        }
    }
    // A count said with the list (A和B两个渠道) must be the number named.
    if (int said = count_after_values(q, listed); said > 0 && said != static_cast<int>(listed.size())) {
        // The values are consumed even though the plan is blocked, because they have been read as
        // belonging to this field.
        for (const u32& l : listed) consume(l);
        return block(kValueUnmatched, miscounted_values(label8, listed.size(), "“" + joined(listed) + "”", said, "列出了"),
                     values);
    }
    py::list hits;
    std::vector<u32> unmatched;
    // Hits take the catalogue's spelling, while unmatched entries keep the question's wording for
    // the message.
    for (const u32& l : listed) {
        auto it = by_norm.find(normalize(l));
        if (it != by_norm.end())
            hits.append(rt::from_u32(it->second));
        else
            unmatched.push_back(l);
    }
    // Two wordings of one value collapse here, so matched can be shorter than listed even when
    // every entry was found.
    matched = texts_of(dedupe_values(hits));
    for (const u32& l : listed) consume(l);
    if (matched.empty())
        return block(kUnauthorized,
                     label8 + "多值列表“" + joined(listed) + "”均不在当前账号授权范围内；已阻止扩大为全范围查询，请改用当前账号可见的" +
                         label8 + "取值。",
                     values);
    // A partly authorised list goes on with the values that were found, and the ones left out are
    // disclosed. Only a list without a single hit is blocked above.
    if (!unmatched.empty())
        append_disclosure(contract, label8 + "多值列表中“" + joined(unmatched) + "”不在当前账号授权范围内，本次未纳入；仅按授权交集“" +
                                        joined(matched) + "”查询。");
    // If just one value is left, it is not marked as a multiple match, and requested becomes that
    // value in the catalogue's spelling. With more, requested is the joined text and no longer a
    // single value.
    exact_multi = matched.size() >= 2;
    requested = rt::u8to32(joined(matched));
    return std::nullopt;
}

// The execution record a resolution of the run reads, or nullptr when the
// contract has none (the contract then stays as it is).
PyObject* run_execution(py::handle contract, ComponentRun* run) {
    // With a run, the pointer returned is borrowed from run->last_execution; without one, it is a
    // new reference. The callers cast it accordingly, and mixing the two up would leak the object
    // or free it too early.
    if (run && run->unchanged_since(contract)) return run->last_execution.ptr();
    py::object execution = rt::get(contract, rt::interned<"execution_ref">());
    if (!rt::is_dict(execution)) return nullptr;
    // Checked before the run remembers the contract, so a contract with an unusable model_view
    // raises and is not kept.
    rt::require_dict(rt::get(contract, rt::interned<"model_view">()), "contract model_view");
    if (run) {
        run->last_contract = py::reinterpret_borrow<py::object>(contract);
        run->last_execution = std::move(execution);
        return run->last_execution.ptr();
    }
    return execution.release().ptr();  // the caller steals it
}

// The casts of enum_cache and consumed do not check their types; resolve_checked does that before
// it calls here.
py::object resolve_enum_component_filter(py::object contract, py::object query, py::object spec, py::object enum_fn,
                                         bool auto_enum, py::object adapter, py::object enum_cache,
                                         bool labeled_only, py::object consumed, ComponentRun* run) {
    py::object execution;
    if (run) {
        PyObject* own = run_execution(contract, run);
        if (!own) return contract;
        execution = py::reinterpret_borrow<py::object>(own);
        // Cleared only after an execution has been found, so a contract without one leaves the
        // flag alone.
        run->quiet = false;
        run->last_contract = contract;
    } else {
        PyObject* own = run_execution(contract, nullptr);
        if (!own) return contract;
        execution = py::reinterpret_steal<py::object>(own);
    }
    // Holds the text that q may point into, so it is declared outside the branch and lives until
    // run() has returned.
    std::optional<QuestionText> own_q;
    u32view q;
    if (run && query.ptr() == run->query.ptr()) {
        q = run->q;
    } else {
        own_q.emplace(question_text(query));
        q = own_q->points();
    }
    // A set passed as consumed is shared and not copied, so values consumed for one field are seen
    // when the next is resolved. With None, a fresh set serves this call alone.
    Resolution r(contract, py::reinterpret_borrow<py::dict>(execution), query, q, spec, enum_fn, auto_enum, adapter,
                 py::reinterpret_borrow<py::dict>(enum_cache), labeled_only,
                 consumed.is_none() ? py::set() : py::reinterpret_borrow<py::set>(consumed), run);
    return r.run();
}

// ---- hyphen-split check ----------------------------------------------------

py::object clarify_hyphen_split_filters(py::object contract, py::object component_query) {
    // A block the resolution already made (a login to renew, say) stays the
    // answer: the check only questions a plan that would run.
    if (!rt::py_equal(rt::get(contract, "status"), py::str("planned"))) return contract;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::truthy(execution)) execution = py::dict();
    py::object entries = rt::get(execution, "resolved_component_filters");
    if (!rt::truthy(entries)) return contract;
    std::vector<py::object> list = rt::read_iterable(entries, "resolved_component_filters");
    // A split needs two resolved filters, so a shorter list cannot be one.
    if (list.size() < 2) return contract;
    u32 nq = normalize_component_u32(rt::to_u32(component_query));
    // Runs parallel to list: occ[i] holds where the value of entry i stands in the normalised
    // query, and is empty when that value is not a string.
    std::vector<std::vector<Span>> occ;
    for (const py::object& e : list) {
        py::object v = rt::get(e, "requested_value");
        occ.push_back(rt::is_str(v) ? literal_occurrences(normalize_component_u32(rt::to_u32(v)), nq) : std::vector<Span>());
    }
    // Pairs are tried in both orders, since the order of the resolved filters does not say which
    // value stands on the left in the query.
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = 0; j < list.size(); ++j) {
            if (i == j || occ[i].empty() || occ[j].empty()) continue;
            for (const Span& lo : occ[i]) {
                for (const Span& ro : occ[j]) {
                    // Requires at least one character between the two values, which also keeps the
                    // subtraction below from wrapping. With spans 0 to 2 and 3 to 5, the text
                    // between is the one character at 2.
                    if (ro.first <= lo.second) continue;
                    u32view between = u32view(nq).substr(lo.second, ro.first - lo.second);
                    // Only a single hyphen or dash counts as a join; other text between the values
                    // means that they were written as separate conditions.
                    if (between != U"-" && between != U"—" && between != U"–") continue;
                    py::object left_label = rt::get(list[i], "label_zh");
                    py::str label = rt::truthy(left_label) ? rt::text_of(left_label) : py::str("");
                    std::string lv = u8(rt::get(list[i], "requested_value"));
                    std::string rv = u8(rt::get(list[j], "requested_value"));
                    std::string compound = lv + u8(between) + rv;
                    std::string message = "“" + compound +
                                          "”看起来是一个完整的筛选值，但当前账号的授权枚举里没有校验到它，只能把它拆成" +
                                          rt::to_utf8(label) + "“" + lv + "”与" +
                                          u8(rt::get(list[j], "label_zh")) + "“" + rv +
                                          "”两个条件——这会把查询范围放大到与原意不符。请确认要查的准确取值，或稍后重试（组件枚举服务可能暂时不可用）。";
                    // The first joined pair found decides the answer, and further pairs are not
                    // reported.
                    return block_component_filter(contract, execution, kHyphenSplit, py::str(message), py::list(),
                                                  label);
                }
            }
        }
    }
    return contract;
}

}  // namespace enum_resolution

using namespace enum_resolution;

namespace {

// Held without a reference and used only to compare identities, never to make a call. It is null
// until adopt_enum_filter_entry has run.
PyObject* g_resolve_fn = nullptr;  // the module's own _resolve_enum_component_filter

// All type checks come first, because the code behind them casts without checking. The two flags
// accept any Python object and are read by truth value.
py::object resolve_checked(py::object contract, py::object query, py::object spec, py::object enum_fn,
                           py::object auto_enum, py::object adapter, py::object enum_cache, py::object labeled_only,
                           py::object consumed, ComponentRun* run = nullptr) {
    rt::require_dict(contract, "contract");
    rt::require_str(query, "query");
    rt::require_dict(spec, "spec");
    rt::require_dict(enum_cache, "enum_cache");
    if (!consumed.is_none() && !PySet_Check(consumed.ptr())) rt::type_error("consumed", "set or None", consumed);
    bool enumerate = rt::truthy(auto_enum);
    bool only = rt::truthy(labeled_only);
    return resolve_enum_component_filter(contract, query, spec, enum_fn, enumerate, adapter, enum_cache, only,
                                         consumed, run);
}

}  // namespace

bool is_own_resolution(py::handle fn) { return fn.ptr() == g_resolve_fn; }

// The query, the enumeration settings and the consumed set come from the run, so only the contract
// and the record are checked per call.
py::object resolve_in_run(ComponentRun& run, const py::object& contract, const py::object& spec, bool labeled_only) {
    rt::require_dict(contract, "contract");
    rt::require_dict(spec, "spec");
    PyObject* execution = run_execution(contract, &run);
    if (!execution) return contract;
    run.quiet = false;
    // Matters when run_execution returned early with the kept execution; its longer path has
    // already stored this contract.
    if (run.last_contract.ptr() != contract.ptr()) run.last_contract = contract;
    Resolution r(contract, py::reinterpret_borrow<py::dict>(execution), run.query, run.q, spec, run.enum_fn,
                 run.auto_enum, run.adapter, run.enum_cache, labeled_only, run.consumed, &run);
    return r.run();
}

py::object call_resolve_enum_component_filter(py::handle fn, py::object contract, py::object query, py::object spec,
                                              py::object enum_fn, py::object auto_enum, py::object adapter,
                                              py::object enum_cache, py::object labeled_only, py::object consumed,
                                              ComponentRun* run) {
    // The module's own function is called directly, which skips the Python call and lets the run's
    // kept results be used.
    if (fn.ptr() == g_resolve_fn)
        return resolve_checked(std::move(contract), std::move(query), std::move(spec), std::move(enum_fn),
                               std::move(auto_enum), std::move(adapter), std::move(enum_cache),
                               std::move(labeled_only), std::move(consumed), run);
    // A replaced function gets the arguments as Python passes them, the options by keyword. It
    // receives no run, so it cannot use the kept results.
    return py::reinterpret_borrow<py::object>(fn)(contract, query, spec, enum_fn, py::arg("auto_enum") = auto_enum,
                                                  py::arg("adapter") = adapter, py::arg("enum_cache") = enum_cache,
                                                  py::arg("labeled_only") = labeled_only,
                                                  py::arg("consumed") = consumed);
}

// Objects are compared by identity, not by equality: an equal copy of the query or execution gets
// no record, and the caller then works without kept results.
ComponentRun::Record* ComponentRun::record(py::handle call_query, py::handle call_execution, py::handle spec) {
    if (call_query.ptr() != query.ptr() || call_execution.ptr() != execution.ptr()) return nullptr;
    py::object terms = rt::get(spec, rt::interned<"label_terms">());
    for (Record& r : records) {
        if (r.spec.ptr() != spec.ptr()) continue;
        // A record given other wordings since is read anew.
        if (r.label_terms.ptr() != terms.ptr()) {
            // New label terms make all the kept results stale, as they were read with the old
            // wordings, so the whole record is replaced in its place.
            Record fresh;
            fresh.spec = r.spec;
            fresh.label_terms = terms;
            r = std::move(fresh);
        }
        return &r;
    }
    Record fresh;
    fresh.spec = py::reinterpret_borrow<py::object>(spec);
    fresh.label_terms = terms;
    records.push_back(std::move(fresh));
    return &records.back();
}

py::object clarify_hyphen_split_filters_checked(py::object contract, py::object component_query) {
    rt::require_dict(contract, "contract");
    rt::require_str(component_query, "component_query");
    return clarify_hyphen_split_filters(contract, component_query);
}

// Must be called after bind_enum_filter on the same module, because it reads the function defined
// there and raises if the attribute is missing.
void adopt_enum_filter_entry(py::module_& m) { g_resolve_fn = m.attr("_resolve_enum_component_filter").ptr(); }

void bind_enum_filter(py::module_& m) {
    bind_filter_polarity(m);

    m.def("_clarify_hyphen_split_filters", [](py::object contract, py::object component_query) {
        return clarify_hyphen_split_filters_checked(contract, component_query);
    }, py::arg("contract"), py::arg("component_query"));

    // Calls from Python come without a run, so between them only the enum_cache and consumed
    // objects that they pass in carry anything over.
    m.def("_resolve_enum_component_filter", [](py::object contract, py::object query, py::object spec,
                                                py::object enum_fn, py::object auto_enum, py::object adapter,
                                                py::object enum_cache, py::object labeled_only, py::object consumed) {
        return resolve_checked(contract, query, spec, enum_fn, auto_enum, adapter, enum_cache, labeled_only, consumed);
    }, py::arg("contract"), py::arg("query"), py::arg("spec"),
          py::arg("enum_fn"), py::kw_only(),
       py::arg("auto_enum"), py::arg("adapter"), py::arg("enum_cache"), py::arg("labeled_only") = false,
       py::arg("consumed") = py::none());
}

}  // namespace harbex::kestrun
