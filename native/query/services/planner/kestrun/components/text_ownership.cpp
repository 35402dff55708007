/*
 * Gathers the pieces of a question that another part of the plan already accounts for, and tests
 * whether a candidate component value lies within them. The collectors return sets of normalised
 * texts taken from the question or the contract, and value_already_consumed compares a candidate,
 * which must be normalised alike, with such a set. A second path works by position:
 * drop_cross_field_swallowed_filters finds the literals of the resolved filters in the normalised
 * question and withdraws a filter whose occurrences all lie inside a longer one. Apart from these,
 * owner_verb_at measures ownership phrases such as 负责的 after a name. Offsets and lengths count
 * code points.
 */
#include "components/text_ownership.hpp"

#include "plan_records.hpp"
#include "scope/currency.hpp"
#include "components/department_values.hpp"
#include "components/enum_access.hpp"
#include "rt/scrub.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <optional>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// Dates as the question writes them; a year-month-day with hyphens also
// fits the channel-SKU value pattern.
const rt::Regex& date_literal_re() {
    // The digit guards keep a match from starting or ending inside a longer number: 2024-03-15
    // matches, 12024-03-15 and 2024-03-155 do not. Month and day are checked for digit count
    // alone, so 2024-19-99 matches too.
    static const rt::Regex& re =
        rt::make_kept<rt::Regex>(R"re((?<!\d)20\d{2}[-/.]\d{1,2}[-/.]\d{1,2}(?!\d))re");
    return re;
}

// The registered form of a text; anything but a str fails as the component
// normaliser does.
py::str registered(py::handle value) { return normalize_component_value(rt::require_str(value, "value")); }

// Normalising may leave nothing of a text. An empty entry would equal the empty segment before the
// hyphen of a value such as -01 and so mark that value as consumed.
void add_if_nonempty(py::set& out, py::handle value) {
    py::str norm = registered(value);
    if (PyUnicode_GET_LENGTH(norm.ptr()) > 0) out.add(norm);
}

// The texts of an iterable that must hold only texts.
std::vector<u32> texts_of(py::handle values, const char* name) {
    // The name is passed on for the error text; one item that is not a str fails the whole read,
    // so callers never get a partial list.
    std::vector<u32> out;
    for (const py::object& v : rt::read_iterable(values, name)) out.push_back(rt::to_u32(rt::require_str(v, name)));
    return out;
}

}  // namespace

// Decides by the field name's ending alone. The name must be longer than the ending: dev_username
// is a person field, a bare username is not.
bool is_person_field(u32view field) {
    for (u32view tail : {u32view(U"username"), u32view(U"_user"), u32view(U"_owner"), u32view(U"_person")})
        if (field.size() > tail.size() && field.substr(field.size() - tail.size()) == tail) return true;
    return false;
}

// A cheap test before owner_verb_at: without one of these characters no position of the text can
// start an owner phrase. The string must hold the first character of each verb, short verb, within
// word and 各自/分别 used there; a verb added there without its lead here would be missed by callers
// that ask this first.
bool may_hold_owner_verb(u32view folded) {
    static const u32 leads = U"负经跟名手主对带管接旗下底各分那这";
    return folded.find_first_of(leads) != u32view::npos;
}

// Returns how many code points the owner phrase starting exactly at `at` takes up, 0 when there is
// none, so a caller can step over it. For 赵强那边的货 with at = 2 the verb gives 2, 的 makes it 3 and 货
// makes it 4. With person false only the within words count.
size_t owner_verb_at(u32view folded, size_t at, bool person) {
    // Verbs of two characters may stand without 的 (陈静负责毛利多少); one
    // character needs it, 跟 and 带 alone being other words (张伟跟李娜).
    static const std::vector<u32>& verbs = rt::keep(std::vector<u32>{
        U"负责", U"经手", U"跟进", U"跟单", U"名下", U"手上", U"手里", U"手下", U"手头", U"主管", U"对接",
        // where the person sits: 赵强那边的货, 张伟这头
        U"那边", U"这边", U"那头", U"这头", U"那儿", U"这儿"});
    static const std::vector<u32>& short_verbs = rt::keep(std::vector<u32>{U"跟", U"带", U"管", U"接"});
    // What lies within any value (柯洛森旗下, 一部下面的, 星遥底下的).
    static const std::vector<u32>& within = rt::keep(std::vector<u32>{U"旗下", U"下面", U"底下", U"下属", U"下辖"});
    // substr throws when its start lies past the end, so a position there is answered first; the
    // recursion below may also arrive here with at equal to the size.
    if (at >= folded.size()) return 0;
    u32view rest = folded.substr(at);
    // Each their own (王芳和刘洋各自负责的): the verb, one row each.
    size_t each = 0;
    if (person)
        for (u32view w : {u32view(U"各自"), u32view(U"分别")})
            if (rest.starts_with(w)) each = w.size();
    // 各自 or 分别 counts only with a phrase right behind it: 各自负责的 gives 2 + 3 = 5, while 各自 followed
    // by anything else gives 0.
    if (each) {
        size_t n = owner_verb_at(folded, at + each, true);
        return n ? each + n : 0;
    }
    // The goods after it are that person's or value's goods (赵强那边的货,
    // 负责的产品, 手上的款): the same figures.
    auto with_de = [&](const u32& v) {
        // The size test comes before the index, as the verb may be the last thing in the text. 的
        // is optional here, so 负责 gives 2 and 负责的 gives 3.
        size_t n = v.size() + (rest.size() > v.size() && rest[v.size()] == U'的' ? 1 : 0);
        // The list is tried in order, so a longer word must stand before its own beginning: with 货
        // ahead of 货品, 负责的货品 would stop after 货 and leave 品 behind.
        static const std::vector<u32>& goods = rt::keep(std::vector<u32>{
            U"产品", U"商品", U"货品", U"单品", U"品项", U"东西", U"货", U"款"});
        for (const u32& w : goods)
            if (rest.substr(n).starts_with(w)) return n + w.size();
        // 品 alone is the goods (开发吴倩负责的品); 品牌, 品类 name a field.
        if (u32view after = rest.substr(n); after.starts_with(U"品") &&
                                             (after.size() == 1 || u32view(U"牌类种质相名").find(after[1]) == u32view::npos))
            return n + 1;
        // No goods word follows: the phrase ends after the verb and its 的. This is also the end
        // for 负责的品牌, where 品牌 stays in the text to be read as a field.
        return n;
    };
    // Tried before the person test, since these words may follow a value of any field, not just a
    // person's name.
    for (const u32& v : within)
        if (rest.starts_with(v)) return with_de(v);
    if (!person) return 0;
    for (const u32& v : verbs)
        if (rest.starts_with(v)) return with_de(v);
    // 的 is required, so 跟的 gives 2 and 跟李娜 gives 0. Goods words after it are not taken in.
    for (const u32& v : short_verbs)
        if (rest.size() > v.size() && rest.starts_with(v) && rest[v.size()] == U'的') return v.size() + 1;
    return 0;
}

// The keywords are found in the lowered question but stored in normalised form, the form in which
// candidates are later compared.
py::set currency_literals_consumed(py::handle query) {
    rt::require_str(query, "query");
    py::set out;
    u32 lowered = lowered_question(query);
    for (const KeywordSpan& span : currency_keyword_spans(lowered, currency_vocabulary().both))
        out.add(normalize_component_value(span.keyword));
    return out;
}

// Takes the window's bounds from the contract, not from the question's wording. Missing or empty
// bounds are passed over; a bound that is set but is not a str raises.
py::set time_literals_consumed(py::handle contract) {
    rt::require_dict(contract, "contract");
    py::object window = get_or_dict(get_or_dict(contract, "execution_ref"), "corlith");
    py::set out;
    for (const char* key : {"start", "end", "comparison_start", "comparison_end"}) {
        py::object value = rt::get(window, key);
        if (rt::truthy(value)) out.add(registered(value));
    }
    return out;
}

// Keeps each date as the question writes it, separators included, then normalises it. A candidate
// value equal to such a date, or a part of it, then counts as consumed.
py::set date_literals_consumed(py::handle query) {
    u32 text = rt::to_u32(rt::require_str(query, "query"));
    py::set out;
    // Returning true asks for the next match, so all dates of the question are collected.
    date_literal_re().for_each(text, [&](const rt::Match& m) {
        out.add(normalize_component_value(rt::from_u32(m.group())));
        return true;
    });
    return out;
}

// Excluded platforms count as well as the requested ones: a platform the user rules out is still
// platform wording and not a value of some other field.
py::set platform_literals_consumed(py::handle contract) {
    rt::require_dict(contract, "contract");
    py::object execution = get_or_dict(contract, "execution_ref");
    py::set out;
    for (const char* key : {"resolved_platform_values", "excluded_platform_values"})
        for (const py::object& value : rt::read_iterable(get_or_list(execution, key), key)) add_if_nonempty(out, value);
    return out;
}

// Two readers are tried in turn: the one for all mentioned departments, and only when that finds
// nothing, the one that extracts a single requested value. Each is looked up through the planner
// on every call; the module's own function is run natively, a replacement is called as Python.
py::set department_literals_consumed(py::handle query) {
    rt::require_str(query, "query");
    // The module's own readers run natively, on the words as code points.
    std::optional<std::vector<u32>> native;
    py::object words;
    bool found;
    py::object mentioned = planner_attr("_mentioned_department_values");
    if (planner_fn_is_own("_mentioned_department_values", mentioned)) {
        native = mentioned_department_values(question_text(query).normalized());
        found = !native->empty();
    } else {
        words = vcall(mentioned, query);
        found = rt::truthy(words);
    }
    if (!found) {
        // The first reader may have left an empty native list. If the second reader is a
        // replacement its answer lies in `words`, and a list still set here would win below and
        // return an empty set.
        native.reset();
        py::object extract = planner_attr("_extract_requested_department_value");
        if (planner_fn_is_own("_extract_requested_department_value", extract)) {
            native.emplace(1, extract_requested_department_value(question_text(query).points()));
        } else {
            // The single answer is wrapped in a list, because iterating a bare str would yield its
            // characters one by one.
            py::list one;
            one.append(vcall(extract, query));
            words = one;
        }
    }
    py::set out;
    // Both branches keep the same rule: normalise each word and drop what becomes empty.
    if (native) {
        for (const u32& word : *native) {
            u32 norm = normalize_component_u32(word);
            if (!norm.empty()) out.add(rt::from_u32(norm));
        }
        return out;
    }
    for (const py::object& word : rt::read_iterable(words, "department values")) add_if_nonempty(out, word);
    return out;
}

// A label of a selected dimension or metric counts only when the question holds it, compared in
// normalised form. Labels of a single character are passed over, as they would turn up inside
// unrelated words.
py::set selected_field_labels_consumed(py::handle contract, py::handle component_query) {
    rt::require_dict(contract, "contract");
    rt::require_str(component_query, "component_query");
    py::object execution = get_or_dict(contract, "execution_ref");
    u32 query = normalize_component_u32(rt::to_u32(component_query));
    py::set out;
    for (const char* key : {"dimensions", "metrics"})
        for (const py::object& entry : rt::read_iterable(get_or_list(execution, key), key)) {
            if (!rt::is_dict(entry)) continue;
            // The comparison form of a catalogue label is kept by its str.
            py::object label = rt::get(entry, rt::interned<"label_zh">(), rt::interned<"">());
            const u32& chars = Normalizer().ref(label);
            if (chars.size() >= 2 && rt::contains(u32view(query), u32view(chars))) out.add(rt::from_u32(chars));
        }
    return out;
}

// Unlike the function above, this returns the labels as they are written, neither normalised nor
// matched with the question. Filter components are included, order and duplicates are kept, and
// missing or empty labels are skipped.
py::list selected_field_label_texts(py::handle execution) {
    rt::require_dict(execution, "execution");
    py::list out;
    for (const char* key : {"dimensions", "metrics", "filter_components"})
        for (const py::object& entry : rt::read_iterable(get_or_list(execution, key), key)) {
            if (!rt::is_dict(entry)) continue;
            py::object label = rt::get(entry, "label_zh");
            if (!rt::truthy(label)) continue;
            out.append(rt::is_str(label) ? py::object(label) : py::object(rt::text_of(label)));
        }
    return out;
}

namespace {

// value_already_consumed over a set of str read in place: the items are
// compared as the str objects they are, no copy of any made. They are held,
// as the match kind's comparison may run code.
bool consumed_in_set(PyObject* value, PyObject* set, py::handle match_kind) {
    // The set iteration hands out borrowed references. All items are held before anything is
    // compared, so a change to the set during the comparison can neither free them nor upset the
    // loop.
    std::vector<py::object> held;
    std::vector<PyObject*> owned;
    Py_ssize_t pos = 0;
    PyObject* key;
    Py_hash_t hash;
    while (_PySet_NextEntry(set, &pos, &key, &hash)) {
        if (!PyUnicode_Check(key)) rt::require_str(key, "consumed");
        held.push_back(py::reinterpret_borrow<py::object>(key));
    }
    for (const py::object& c : held) owned.push_back(c.ptr());
    auto holds = [](PyObject* text, PyObject* piece) {
        // PyUnicode_Find gives -1 for not found and -2 for an error, so only -2 may raise.
        Py_ssize_t at = PyUnicode_Find(text, piece, 0, PY_SSIZE_T_MAX, 1);
        if (at == -2) throw py::error_already_set();
        return at >= 0;
    };
    // The direction matters: the value must lie inside a consumed text, not the other way round.
    // 加拿大 is consumed by 加拿大元, but 加拿大元 is not consumed by 加拿大.
    for (PyObject* c : owned)
        if (holds(c, value)) return true;
    if (rt::py_equal(match_kind, rt::interned<"exact">())) return false;
    const Py_ssize_t n = PyUnicode_GET_LENGTH(value);
    Py_ssize_t dash = PyUnicode_FindChar(value, U'-', 0, n, 1);
    if (dash == -2) throw py::error_already_set();
    // Without a hyphen the segment is the value itself, which no consumed
    // text holds.
    if (dash < 0) return false;
    // The segment is what stands before the first hyphen: for ab-01-x it is ab.
    PyObject* made = PyUnicode_Substring(value, 0, dash);
    if (!made) throw py::error_already_set();
    py::object segment = py::reinterpret_steal<py::object>(made);
    for (PyObject* c : owned) {
        // PyUnicode_Compare returns -1 both for "less" and for an error; the pending exception
        // tells them apart.
        int same = PyUnicode_Compare(c, segment.ptr());
        if (same == -1 && PyErr_Occurred()) throw py::error_already_set();
        if (same == 0) return true;
    }
    // A one-character segment must equal a consumed text; mere containment is too weak. With abc
    // consumed, ab-01 counts as consumed through ab, while a-01 does not.
    if (dash < 2) return false;
    for (PyObject* c : owned)
        if (holds(c, segment.ptr())) return true;
    return false;
}

}  // namespace

// An empty value counts as consumed. An exact set or frozenset is read in place; any other
// iterable goes through UTF-32 copies below. Both paths apply the same three steps (whole value
// inside, segment equal, segment of two or more inside), so a change to one must be made in the
// other. With match kind "exact" only the first step applies.
bool value_already_consumed(py::handle normalized_value, py::handle consumed, py::handle match_kind) {
    rt::require_str(normalized_value, "normalized_value");
    rt::require_str(match_kind, "match_kind");
    if (PyUnicode_GET_LENGTH(normalized_value.ptr()) == 0) return true;
    if (PyAnySet_CheckExact(consumed.ptr())) return consumed_in_set(normalized_value.ptr(), consumed.ptr(), match_kind);
    u32 value = rt::to_u32(normalized_value);
    std::vector<u32> owned = texts_of(consumed, "consumed");
    auto inside = [&](u32view piece) {
        return std::any_of(owned.begin(), owned.end(), [&](const u32& c) { return rt::contains(c, piece); });
    };
    if (inside(value)) return true;
    if (rt::py_equal(match_kind, rt::interned<"exact">())) return false;
    // Without a hyphen find gives npos and the segment is the whole value, which the test above
    // has already ruled out, so the result is false.
    u32view segment = u32view(value).substr(0, value.find(U'-'));
    if (std::any_of(owned.begin(), owned.end(), [&](const u32& c) { return u32view(c) == segment; })) return true;
    return segment.size() >= 2 && inside(segment);
}

namespace {

// Each item must be a pair of start and end; the order of the two within a pair is not checked.
std::vector<OwnedSpan> read_spans(py::handle spans, const char* name) {
    std::vector<OwnedSpan> out;
    for (const py::object& span : rt::read_iterable(spans, name)) {
        std::vector<py::object> pair = rt::read_iterable(span, name);
        if (pair.size() != 2) throw py::value_error(std::string(name) + " must hold (start, end) pairs");
        out.emplace_back(pair[0].cast<size_t>(), pair[1].cast<size_t>());
    }
    return out;
}

py::list span_list(const std::vector<OwnedSpan>& spans) {
    py::list out;
    for (const auto& [s, e] : spans) out.append(py::make_tuple(s, e));
    return out;
}

// --- cross-field swallowed filters -------------------------------------

const char* const kSwallowedBefore = "“";
// The requested value goes before this piece, inside the quotes, and the field's label after it,
// as in “星遥”只是更完整筛选值的一部分，未单独作为品牌条件下发。
const char* const kSwallowedMiddle = "”只是更完整筛选值的一部分，未单独作为";
const char* const kSwallowedAfter = "条件下发。";

// One resolved filter with its normalised literals and the spans of all of them in the normalised
// question. The spans are pooled, so they do not tell which literal they belong to.
struct WorkRecord {
    py::object entry;
    std::vector<u32> literals;
    std::vector<OwnedSpan> spans;
};

// A list is taken item by item; anything else is read as text and split at 、, so A、B gives two
// literals. Pieces that normalise to nothing are dropped, since an empty literal would match at
// every position of the question.
std::vector<u32> literals_of(py::handle entry) {
    rt::require_dict(entry, "resolved component filter");
    py::object requested = rt::get(entry, "requested_value");
    std::vector<u32> pieces;
    if (rt::is_list(requested)) {
        pieces = texts_of(requested, "requested_value");
    } else {
        u32 text = rt::truthy(requested) ? rt::to_u32(rt::text_of(requested)) : u32();
        for (u32view piece : rt::split(text, U"、")) pieces.emplace_back(piece);
    }
    std::vector<u32> out;
    for (const u32& piece : pieces) {
        u32 norm = normalize_component_u32(piece);
        if (!norm.empty()) out.push_back(std::move(norm));
    }
    return out;
}

// Values may be lists or dicts, which cannot be hashed, so their JSON text stands in for them.
// Sorted keys make equal dicts give equal text whatever their insertion order.
py::tuple filter_key(py::handle field, py::handle value) {
    py::kwargs sorted;
    sorted["sort_keys"] = true;
    return py::make_tuple(rt::text_of(field), rt::json_dumps(value, sorted));
}

}  // namespace

// Withdraws a filter that the question names only as part of a longer filter value. In 星遥旗舰店 the
// value 星遥 at [0, 2) lies within 星遥旗舰店 at [0, 5) and goes; in 星遥和星遥旗舰店 it also stands alone at [0,
// 2), outside [3, 8), and stays. Field names are not compared. The filters, the query template and
// the disclosures change together; when nothing is withdrawn the contract is returned unchanged.
py::object drop_cross_field_swallowed_filters(py::handle contract_in, py::handle component_query) {
    py::dict contract = rt::require_dict(contract_in, "contract");
    rt::require_str(component_query, "component_query");
    py::object execution = get_or_dict(contract, "execution_ref");
    py::object entries = get_or_list(execution, "resolved_component_filters");
    if (py::len(entries) < 2) return contract;

    // Literals and question must be normalised alike, as the spans are positions in this
    // normalised text and not in the user's wording.
    u32 query = normalize_component_u32(rt::to_u32(component_query));
    std::vector<WorkRecord> work;
    for (const py::object& entry : rt::read_iterable(entries, "resolved_component_filters")) {
        WorkRecord w{entry, literals_of(entry), {}};
        for (const u32& literal : w.literals) {
            std::vector<OwnedSpan> found = literal_match_spans(literal, query);
            w.spans.insert(w.spans.end(), found.begin(), found.end());
        }
        work.push_back(std::move(w));
    }

    py::list kept;
    // These pointers lead into `work`, which must not grow from here on.
    std::vector<const WorkRecord*> withdrawn;
    for (const WorkRecord& e : work) {
        bool drop = false;
        // Only a filter with a single literal can go: withdrawing one with several would lose the
        // others too. The spans must not be empty, because all_spans_covered holds for an empty
        // list and a value absent from the question would be dropped.
        if (e.literals.size() == 1 && !e.spans.empty()) {
            const u32& v = e.literals[0];
            for (const WorkRecord& o : work) {
                if (o.entry.is(e.entry) || o.spans.empty()) continue;
                // The other literal must differ and contain this one, so it is strictly longer.
                // Two filters with the same literal therefore never remove each other, and a chain
                // of withdrawals ends at a longer filter that is kept.
                bool longer = std::any_of(o.literals.begin(), o.literals.end(),
                                          [&](const u32& l) { return l != v && rt::contains(l, v); });
                if (longer && all_spans_covered(e.spans, o.spans)) {
                    drop = true;
                    break;
                }
            }
        }
        if (drop) withdrawn.push_back(&e);
        else kept.append(e.entry);
    }
    if (withdrawn.empty()) return contract;

    execution[py::str("resolved_component_filters")] = kept;

    // The template carries its own copy of the filters under other key names: field and value
    // here, field_name and resolved_value in the entries. Left alone, it would still hold the
    // withdrawn condition.
    py::object template_ = rt::get(execution, "query_template");
    if (rt::is_dict(template_)) {
        py::object filters = rt::get(template_, "filters");
        if (rt::is_list(filters)) {
            py::set keys;
            for (const WorkRecord* w : withdrawn)
                keys.add(filter_key(rt::get(w->entry, "field_name"), rt::get(w->entry, "resolved_value")));
            py::list remaining;
            for (py::handle f : filters) {
                if (rt::is_dict(f) && keys.contains(filter_key(rt::get(f, "field"), rt::get(f, "value")))) continue;
                remaining.append(f);
            }
            template_[py::str("filters")] = remaining;
        }
    }

    // setdefault keeps a view and disclosures that are already there; the new sentences are added
    // behind them.
    py::object view = vcall(attr_of(contract, "setdefault"), py::str("model_view"), py::dict());
    py::object disclosures = vcall(attr_of(view, "setdefault"), py::str("component_filter_disclosures_zh"), py::list());
    for (const WorkRecord* w : withdrawn) {
        // The value is the user's own wording: scrubbed like any outside text.
        py::str text(std::string(kSwallowedBefore) + rt::to_utf8(rt::scrub(rt::get(w->entry, "requested_value"))) +
                     kSwallowedMiddle + rt::to_utf8(rt::scrub(rt::get(w->entry, "label_zh"))) + kSwallowedAfter);
        vcall(attr_of(disclosures, "append"), text);
    }
    return contract;
}

// Returns half-open [start, end) spans from left to right without overlaps: aa in aaa gives only
// [0, 2).
std::vector<OwnedSpan> literal_match_spans(u32view literal, u32view text) {
    std::vector<OwnedSpan> out;
    for (size_t pos = 0; pos <= text.size();) {
        size_t i = text.find(literal, pos);
        if (i == u32view::npos) break;
        out.emplace_back(i, i + literal.size());
        // An empty literal matches everywhere and must still move on by one, or the loop would
        // never end; in a text of length 2 it gives three empty spans.
        pos = literal.empty() ? i + 1 : i + literal.size();
    }
    return out;
}

// Each inner span must fit within one single outer span; neighbours are not joined, so [0, 4) is
// not covered by [0, 2) and [2, 4). An empty inner list counts as covered.
bool all_spans_covered(const std::vector<OwnedSpan>& inner, const std::vector<OwnedSpan>& outer) {
    return std::all_of(inner.begin(), inner.end(), [&](const OwnedSpan& in) {
        return std::any_of(outer.begin(), outer.end(),
                           [&](const OwnedSpan& out) { return out.first <= in.first && in.second <= out.second; });
    });
}

void bind_text_ownership(py::module_& m) {
    // Builds the pattern while the module is being bound, so the first question does not pay for
    // it.
    date_literal_re();

    // Currency words belong to the currency intent; registering each whole
    // keyword also reserves every piece of it (the country 加拿大 inside 加拿大元).
    m.def("_currency_literals_consumed", [](py::object query) { return currency_literals_consumed(query); },
          py::arg("query"));

    m.def("_time_literals_consumed", [](py::object contract) { return time_literals_consumed(contract); },
          py::arg("contract"));
    m.def("_date_literals_consumed", [](py::object query) { return date_literals_consumed(query); },
          py::arg("query"));
    m.def("_platform_literals_consumed", [](py::object contract) { return platform_literals_consumed(contract); },
          py::arg("contract"));
    m.def("_department_literals_consumed", [](py::object query) { return department_literals_consumed(query); },
          py::arg("query"));
    m.def("_selected_field_labels_consumed", [](py::object contract, py::object component_query) {
        return selected_field_labels_consumed(contract, component_query);
    }, py::arg("contract"), py::arg("component_query"));
    m.def("_selected_field_label_texts", [](py::object execution) { return selected_field_label_texts(execution); },
          py::arg("execution"));

    m.def("_value_already_consumed", [](py::object normalized_value, py::object consumed, py::object match_kind) {
        return value_already_consumed(normalized_value, consumed, match_kind);
    }, py::arg("normalized_value"), py::arg("consumed"), py::arg("match_kind") = "base");

    m.def("_drop_cross_field_swallowed_filters", [](py::object contract, py::object component_query) {
        return drop_cross_field_swallowed_filters(contract, component_query);
    }, py::arg("contract"), py::arg("component_query"));

    m.def("_literal_match_spans", [](py::object literal, py::object text) {
        return span_list(literal_match_spans(rt::to_u32(rt::require_str(literal, "literal")),
                                             rt::to_u32(rt::require_str(text, "text"))));
    }, py::arg("literal"), py::arg("text"));

    m.def("_all_spans_covered", [](py::object inner, py::object outer) {
        return all_spans_covered(read_spans(inner, "inner"), read_spans(outer, "outer"));
    }, py::arg("inner"), py::arg("outer"));

    // The normaliser is applied to the values only; the target must already be in normalised form.
    // It is not called again after the first match.
    m.def("_any_normalized_equal", [](py::object values, py::object target, py::object normalizer) {
        for (const py::object& v : rt::read_iterable(values, "values"))
            if (rt::py_equal(normalizer(v), target)) return true;
        return false;
    }, py::arg("values"), py::arg("target"), py::arg("normalizer"));

    // Containment in either direction is enough: a text that is part of a label matches, and so
    // does a text that holds a whole label.
    m.def("_mutually_contains_any", [](py::object text, py::object labels) {
        u32 t = rt::to_u32(rt::require_str(text, "text"));
        for (const py::object& label : rt::read_iterable(labels, "labels")) {
            u32 l = rt::to_u32(rt::require_str(label, "labels"));
            if (rt::contains(l, t) || rt::contains(t, l)) return true;
        }
        return false;
    }, py::arg("text"), py::arg("labels"));

    m.def("_has_stop_fragment", [](py::object text) {
        u32 t = rt::to_u32(rt::require_str(text, "text"));
        for (u32view fragment : {u32view(U"异常"), u32view(U"测试"), u32view(U"重复")})
            if (rt::contains(t, fragment)) return true;
        return false;
    }, py::arg("text"));

    m.def("_any_hyphenated", [](py::object values) {
        for (const py::object& v : rt::read_iterable(values, "values"))
            if (rt::contains(u32view(rt::to_u32(rt::require_str(v, "values"))), u32view(U"-"))) return true;
        return false;
    }, py::arg("values"));

    // One direction only: the text must lie inside a value, and equality counts. Nothing is
    // normalised here, so case and width must already agree.
    m.def("_is_fragment_of_any", [](py::object text, py::object values) {
        u32 t = rt::to_u32(rt::require_str(text, "text"));
        for (const py::object& v : rt::read_iterable(values, "values"))
            if (rt::contains(u32view(rt::to_u32(rt::require_str(v, "values"))), u32view(t))) return true;
        return false;
    }, py::arg("text"), py::arg("values"));
}

}  // namespace harbex::kestrun
