/*
 * Turns the platforms a question names into a scope: slots asked for, slots excluded, the members
 * behind them and the account's real filter values that match those members. The scope dict is the
 * shared record; the filter state and the disclosure sentences are both derived from it, so its
 * key names and status strings must stay in step with those readers. Separately, a component
 * lookup finds the dataset that can enumerate platform values, with an automatic enumeration and a
 * shell command as two ways to get them. Several process-wide caches hold normalised values,
 * grammar spans and command texts; each is emptied whole when it reaches its limit. The last
 * function rewrites a blocked contract whose dataset has no platform field.
 */
#include "components/platform_scope.hpp"

#include "metadata_snapshot.hpp"
#include "plan_records.hpp"
#include "readiness.hpp"
#include "text/grammar.hpp"
#include "components/enum_access.hpp"
#include "rt/shell.hpp"
#include "../../fenwise/loan.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

const char* const kPlatformField = "platform_name";
const char* const kValuesMustBeStrings = "authorized_platform_values_must_be_strings";
// Filler for masked spans. It takes one code point like any character it replaces, so masking
// never shifts the offsets of the text after it.
constexpr char32_t kIdeographicSpace = U'\u3000';

// Sentence pieces of the disclosures. Before and after parts are joined around member labels, so
// their punctuation has to fit on both sides.
const char* const kExclusionBefore = "已按用户要求排除";
const char* const kExclusionAfter = "，未将排除项重新扩入查询范围。";
const char* const kBareAmazonDefault = "用户未指定亚马逊SC或亚马逊VC，本次默认按亚马逊SC + 亚马逊VC处理。";
const char* const kBareAmazonBlocked = "「亚马逊」按亚马逊SC + 亚马逊VC解释，但本次查询被阻断，未按该范围执行任何取数。";
const char* const kDowngradeBefore = "当前账号实际可用范围为";
const char* const kDowngradeMiddle = "，未枚举到";
const char* const kDowngradeAfter = "；本次直接查询可用部分，不把结果表述为完整亚马逊范围。";

// A linear search by Python equality, so the values need not be hashable. An empty list gives
// false.
bool list_has(py::handle list, py::handle value) {
    for (py::handle item : list)
        if (rt::py_equal(item, value)) return true;
    return false;
}

void sort_list(py::list& list) {
    // Sorts in place by Python's own ordering; items that cannot be compared raise the Python
    // exception here.
    if (PyList_Sort(list.ptr()) < 0) throw py::error_already_set();
}

py::list sorted_list(py::handle values) {
    // The copy leaves the source untouched and lets a set be passed in. A set has no order to rely
    // on, so sorting makes the output repeatable.
    py::list out = rt::list_copy(values);
    sort_list(out);
    return out;
}

// _deduplicate as the module holds it now, its name kept: the module's own
// runs natively.
py::list dedupe(py::handle values) {
    // The attribute is fetched on each call, so a function put in its place on the module takes
    // effect at once; what that function returns is turned into a list.
    py::object fn = module_attr_k<"_deduplicate">();
    if (planner_fn_is_own("_deduplicate", fn)) return deduplicate(values);
    return py::list(fn(values));
}

// str.strip() of a value: an exact str with no white space at either end is
// itself, as str.strip gives it back.
py::str stripped(py::handle value) {
    PyObject* s = value.ptr();
    // Exact str only: a subclass may behave differently and goes through the general strip below.
    if (PyUnicode_CheckExact(s)) {
        Py_ssize_t n = PyUnicode_GET_LENGTH(s);
        int kind = PyUnicode_KIND(s);
        const void* data = PyUnicode_DATA(s);
        // The length test must come first, since an empty str has no character at 0 or n - 1 to
        // read.
        if (n == 0 || (!Py_UNICODE_ISSPACE(PyUnicode_READ(kind, data, 0)) &&
                       !Py_UNICODE_ISSPACE(PyUnicode_READ(kind, data, n - 1))))
            return py::reinterpret_borrow<py::str>(value);
    }
    return rt::strip(value);
}

// A str that is not all white space (as rt::strip reads it).
bool has_text(py::handle str) {
    // The caller must have checked that this is a str, as the length and data macros do no type
    // check. An empty str has no text and gives false.
    PyObject* s = str.ptr();
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    int kind = PyUnicode_KIND(s);
    const void* data = PyUnicode_DATA(s);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!rt::is_space(PyUnicode_READ(kind, data, i))) return true;
    return false;
}

// --- enum resolution ----------------------------------------------------

py::dict resolution(py::handle status, py::list resolved, bool authorized, py::list members, py::list missing,
                    py::object ambiguous) {
    py::dict r = rt::sized_dict(6);
    rt::set_item<"status">(r, status);
    rt::set_item<"resolved_filter_values">(r, resolved);
    rt::set_item<"resolved_values_are_authorized">(r, authorized ? Py_True : Py_False);
    rt::set_item<"resolved_semantic_members">(r, members);
    rt::set_item<"missing_semantic_members">(r, missing);
    // The key is left out when None is passed, as for not_applicable and required. The other
    // statuses pass a list, so there the key is present even when the list is empty.
    if (!ambiguous.is_none()) rt::set_item<"ambiguous_values">(r, ambiguous);
    return r;
}

// The enum form of a platform value, kept per str (the rules' filter values
// and the enumerated values come back as the same str objects).
u32 enum_form(py::handle text) {
    // Keyed by object address, which is sound only because the entry also holds a reference to the
    // str: while the entry lives, no other object can take that address. Equal strs that are
    // different objects get separate entries.
    static auto& kept = rt::keep(std::unordered_map<PyObject*, std::pair<py::object, u32>>());
    // Only exact strs are kept, as their content cannot change; other input is normalised again
    // each time.
    bool keep = PyUnicode_CheckExact(text.ptr());
    if (keep) {
        auto it = kept.find(text.ptr());
        if (it != kept.end()) return it->second.second;
    }
    u32 form = rt::to_u32(normalize_enum(text));
    if (keep) {
        // Clearing everything bounds the map without tracking use. The form is returned by value,
        // so a later clear cannot invalidate what a caller holds.
        if (kept.size() >= 1024) kept.clear();
        kept.emplace(text.ptr(), std::make_pair(py::reinterpret_borrow<py::object>(text), form));
    }
    return form;
}

// Matches authorised values to semantic members by their normalised forms. The order of the cases
// matters: no members gives not_applicable, values of None give required, and after matching,
// ambiguous goes before resolved and resolved before no_authorized_overlap. With members amazon_sc
// and amazon_vc and one value that fits amazon_sc alone, the status is resolved, the value is kept
// and amazon_vc is reported missing.
py::dict resolve_platform_enum(py::handle semantic_members, py::handle authorized_values, py::handle rules) {
    rt::require_dict(rules, "rules");
    if (!rt::truthy(semantic_members))
        return resolution(rt::interned<"not_applicable">(), py::list(), false, py::list(), py::list(), py::none());
    std::vector<py::object> members = rt::read_iterable(semantic_members, "semantic_members");
    // None means the values have not been enumerated yet. An empty list is a different answer: it
    // passes on to the matching, finds nothing and ends as no_authorized_overlap.
    if (authorized_values.is_none()) {
        py::list missing;
        for (const auto& member : members) missing.append(member);
        return resolution(rt::interned<"required">(), py::list(), false, py::list(), missing, py::none());
    }

    // A str or bytes object is itself iterable, so without this test one value would be split into
    // its characters or bytes.
    if (rt::is_str(authorized_values) || rt::is_bytes(authorized_values))
        throw py::type_error(kValuesMustBeStrings);
    std::vector<py::object> values = rt::read_iterable(authorized_values, "authorized_values");
    // The type test runs before has_text, which reads str internals. One blank or non-str value
    // rejects the whole input.
    for (const auto& v : values)
        if (!rt::is_str(v) || !has_text(v)) throw py::type_error(kValuesMustBeStrings);

    py::object filter_values = py::object(rules[rt::interned<"platform_scope">()])[rt::interned<"filter_values">()];
    std::vector<std::vector<u32>> allowed;
    // One list of forms per member, at the same index as in members; the matching below relies on
    // that pairing. A member with no entry in the rules gets an empty list, matches nothing and
    // ends up missing.
    for (const auto& member : members) {
        std::vector<u32> forms;
        for (const py::object& text : rt::read_iterable(rt::get(filter_values, member, py::list()), "filter_values"))
            forms.push_back(enum_form(rt::require_str(text, "value")));
        allowed.push_back(std::move(forms));
    }

    py::list trimmed(static_cast<Py_ssize_t>(values.size()));
    // PyList_SET_ITEM takes over the reference, hence the release(). The list starts with null
    // slots, so each one must be filled before the list is used.
    for (size_t i = 0; i < values.size(); ++i)
        PyList_SET_ITEM(trimmed.ptr(), static_cast<Py_ssize_t>(i), stripped(values[i]).release().ptr());
    py::list resolved, ambiguous;
    std::vector<bool> member_resolved(members.size(), false);
    // Trimming comes before deduplication, so two values that differ only in outer white space are
    // treated as one candidate. The trimmed spelling is what goes into the result, not the
    // normalised form.
    for (py::handle candidate : dedupe(trimmed)) {
        u32 form = enum_form(candidate);
        std::vector<size_t> hits;
        for (size_t i = 0; i < members.size(); ++i)
            if (std::find(allowed[i].begin(), allowed[i].end(), form) != allowed[i].end()) hits.push_back(i);
        // A value that fits several entries cannot be assigned to one member, so it is set aside
        // and marks none of them as resolved.
        if (hits.size() > 1) {
            ambiguous.append(candidate);
        } else if (hits.size() == 1) {
            resolved.append(candidate);
            // A member listed twice counts as resolved wherever it stands.
            for (size_t i = 0; i < members.size(); ++i)
                if (rt::py_equal(members[i], members[hits[0]])) member_resolved[i] = true;
        }
    }
    // Sorted so that the result does not depend on the order in which the account's values were
    // enumerated.
    sort_list(resolved);
    py::list resolved_members, missing;
    // Splits the members into resolved and missing while keeping the order they were asked in.
    for (size_t i = 0; i < members.size(); ++i) (member_resolved[i] ? resolved_members : missing).append(members[i]);

    // One ambiguous value withholds the whole result: values that did match cleanly are not
    // returned, and the authorised flag stays false. The missing list still leaves out the members
    // those clean values covered.
    if (!ambiguous.empty())
        return resolution(rt::interned<"ambiguous">(), py::list(), false, py::list(), missing, ambiguous);
    // The one case that returns filter values and sets resolved_values_are_authorized. It needs
    // just one resolved member, so callers must read missing_semantic_members to see whether the
    // scope is complete.
    if (!resolved.empty())
        return resolution(rt::interned<"resolved">(), resolved, true, resolved_members, missing, ambiguous);
    // Reached with an empty value list too, since then there is neither a match nor an ambiguity.
    return resolution(rt::interned<"no_authorized_overlap">(), py::list(), false, py::list(), missing, ambiguous);
}

// --- platform scope -----------------------------------------------------

struct Span {
    // Half-open and counted in code points: start is inside the span, end is the first position
    // after it. {2, 5} covers positions 2, 3 and 4.
    size_t start;
    size_t end;
};

// Holds the host's extraction function, looked up once at construction, so several reads of one
// question share that lookup. The rules are held as a plain handle without a reference, so the
// caller must keep them alive as long as the reader.
class PlatformReader {
public:
    PlatformReader(py::handle rules) : rules_(rules), extract_(bound_attr_k<"schema", "extract_query_semantics">()) {}

    // slots -> platform of the host's reading of a text.
    py::list read(u32view text) const {
        // Each read is a full call into the host, which is why the callers skip it for an empty
        // question and cache the spans they read from.
        py::object semantics = vcall(extract_, rt::from_u32(text), rules_);
        py::object slots = rt::get(semantics, rt::interned<"slots">(), py::dict());
        py::object platforms = rt::get(slots, rt::interned<"platform">(), py::list());
        return py::list(platforms);
    }

private:
    py::handle rules_;
    py::object extract_;
};

// Overwrites instead of erasing, so the text keeps its length and spans found in the masked copy
// are valid in the original. The check against the size makes a span that runs past the end
// harmless.
void mask(u32& text, const Span& span, char32_t with) {
    for (size_t i = span.start; i < span.end && i < text.size(); ++i) text[i] = with;
}

std::vector<Span> match_spans(const rt::Regex& re, u32view text) {
    std::vector<Span> out;
    re.for_each(text, [&](const rt::Match& m) {
        out.push_back({m.start(), m.end()});
        return true;
    });
    return out;
}

// Where the exclusion grammar matches a question: its postfix exclusions
// and their windows, the spans of the two verb grammars (outside withdrawn
// exclusions) and the inclusive asides. They depend on the question's text
// alone (the grammar is fixed at import), so they are kept by that text.
struct QuestionSpans {
    // windows runs parallel to postfix, one entry per match. postfix holds the whole match, used
    // for masking; windows holds the part inside it that names what is excluded, used for reading.
    // A match without that part has {0, 0}, which reads as empty text.
    std::vector<Span> postfix, windows, exclusion, asides;
};

// The limit on kept questions; the map is emptied when a new question arrives and this many are
// held.
constexpr size_t kMaxKeptQuestions = 256;

std::unordered_map<u32, std::shared_ptr<const QuestionSpans>>& kept_spans() {
    static auto& kept = rt::keep(std::unordered_map<u32, std::shared_ptr<const QuestionSpans>>());
    return kept;
}

// The spans kept for a question, none when it has none kept.
std::shared_ptr<const QuestionSpans> known_spans(const u32& query) {
    // Returning a shared pointer lets the caller go on using the spans even if a nested call
    // empties the map while the host is reading.
    auto& kept = kept_spans();
    auto found = kept.find(query);
    return found == kept.end() ? nullptr : found->second;
}

void keep_spans(const u32& query, QuestionSpans spans) {
    auto& kept = kept_spans();
    if (kept.size() >= kMaxKeptQuestions) kept.clear();
    // emplace leaves an entry that is already there unchanged. That loses nothing, since the same
    // text gives the same spans.
    kept.emplace(query, std::make_shared<const QuestionSpans>(std::move(spans)));
}

void extend(py::list& into, py::handle values) {
    // Keeps order and duplicates; the caller deduplicates once after all windows have been read.
    for (py::handle v : values) into.append(v);
}

// Builds the scope in stages. Exclusion windows are read for excluded slots, the question with
// those windows masked is read for positive mentions, requested slots named just in an aside are
// dropped, and the remaining ones are sorted into dataset, conflicting and requested slots. Those
// slots are then expanded to members and matched with the authorised values. The requested slots
// come from the selection; the readings made here narrow or classify them and never add one.
py::dict platform_scope(py::handle selection, py::handle rules, py::handle authorized_platform_values,
                        py::handle query_in) {
    rt::require_dict(selection, "selection");
    rt::require_dict(rules, "rules");
    rt::require_str(query_in, "query");
    QuestionText question = question_text(query_in);
    const u32& query = question.points();
    PlatformReader reader(rules);

    py::object requested_in =
        rt::get(get_or_dict(selection, rt::interned<"slots">()), rt::interned<"platform">(), py::list());
    // Anything but a list counts as no request, so a malformed selection does not fail here.
    py::list requested = rt::is_list(requested_in) ? py::list(requested_in) : py::list();

    // Exclusion windows: negations, postfix windows, exclusion verbs and
    // framed exclusions; every one is read on the question as written.
    py::list excluded;
    std::vector<Span> negated;
    // Asked afresh on each call and not stored with the grammar spans, because it comes from a
    // host function and not from the grammar.
    py::object negated_spans = vcall(bound_attr_k<"corlith", "negated_spans">(), query_in);
    for (const py::object& span : rt::read_iterable(negated_spans, "spans")) {
        py::tuple pair = py::tuple(span);
        negated.push_back({pair[0].cast<size_t>(), pair[1].cast<size_t>()});
    }
    for (const Span& s : negated) extend(excluded, reader.read(u32view(query).substr(s.start, s.end - s.start)));
    // The grammar's spans, found here (the host reading each window as it
    // is found) or kept for this text; held while the host reads.
    std::shared_ptr<const QuestionSpans> known = known_spans(query);
    // Filled only when nothing is kept for this question. spans below may refer to it, so it has
    // to live to the end of the function.
    QuestionSpans found;
    if (known) {
        // The kept record saves the grammar matching but not the reading: what a window means also
        // depends on the rules, which are not part of the cache key.
        for (const Span& w : known->windows)
            extend(excluded, reader.read(u32view(query).substr(w.start, w.end - w.start)));
    } else {
        const ExclusionGrammar& g = exclusion_grammar();
        g.postfix_exclusion->for_each(query, [&](const rt::Match& m) {
            found.postfix.push_back({m.start(), m.end()});
            int window = m.index("window");
            found.windows.push_back(m.matched(window) ? Span{m.start(window), m.end(window)} : Span{0, 0});
            extend(excluded, reader.read(m.group(window)));
            return true;
        });
        // A withdrawn exclusion (不用排除…) is no window for the two verb grammars.
        u32 cancelled = query;
        // Cancelled exclusions are found on the original text and blanked in a copy of equal
        // length. The spans matched on that copy can therefore be applied to the question itself,
        // as done below.
        for (const Span& s : match_spans(*g.exclusion_cancel, query)) mask(cancelled, s, U' ');
        found.exclusion = match_spans(*g.platform_synonym_exclusion, cancelled);
        for (const Span& s : match_spans(*g.exclusion_around, cancelled)) found.exclusion.push_back(s);
    }
    // A reference, not a copy: when found is in use, the asides assigned to it later are visible
    // through spans as well.
    const QuestionSpans& spans = known ? *known : found;
    const std::vector<Span>& postfix = spans.postfix;
    const std::vector<Span>& exclusion = spans.exclusion;
    for (const Span& s : exclusion) extend(excluded, reader.read(u32view(query).substr(s.start, s.end - s.start)));
    // A slot can turn up in several overlapping windows, so duplicates are removed once all of
    // them have been read.
    py::list excluded_slots = dedupe(excluded);

    py::list positive;
    if (!query.empty()) {
        // With all exclusion windows blanked, whatever the host still reads is a mention outside
        // an exclusion. This reading serves the conflict test below and nothing else.
        u32 outside = query;
        for (const std::vector<Span>* windows :
             std::initializer_list<const std::vector<Span>*>{&negated, &postfix, &exclusion})
            for (const Span& s : *windows) mask(outside, s, kIdeographicSpace);
        positive = reader.read(outside);
    }

    // A platform named only inside an inclusive aside (包括…在内) is no request.
    if (!query.empty()) {
        // Computed here only for a question seen for the first time; a kept record already has its
        // asides.
        if (!known) found.asides = match_spans(*exclusion_grammar().inclusive_mention, query);
        const std::vector<Span>& asides = spans.asides;
        py::set inside;
        for (const Span& s : asides)
            for (py::handle v : reader.read(u32view(query).substr(s.start, s.end - s.start))) inside.add(v);
        if (!inside.empty()) {
            // The asides are blanked and the rest is read again to learn whether a platform is
            // also named outside them. A slot is dropped when it is read inside an aside and
            // nowhere else; one named in both places stays requested.
            u32 rest = query;
            for (const Span& s : asides) mask(rest, s, kIdeographicSpace);
            py::set elsewhere;
            for (py::handle v : reader.read(rest)) elsewhere.add(v);
            py::list kept;
            for (py::handle v : requested)
                if (!inside.contains(v) || elsewhere.contains(v)) kept.append(v);
            // A new list is assigned instead of removing items, since requested may be the very
            // list held by the selection.
            requested = kept;
        }
    }
    // Must come after the asides are set, or a record without them would be kept. It moves found
    // away, so spans, postfix and exclusion must not be read below this point when nothing was
    // known.
    if (!known) keep_spans(query, std::move(found));

    // A platform the selected dataset is itself scoped to (an Amazon-only ad
    // report asked about 亚马逊SP广告) names that dataset: every row is
    // that platform's, so there is no filter to check.
    py::set scoped;
    py::object candidates = rt::get(selection, rt::interned<"dataset_candidates">(), py::list());
    // Only the first candidate is looked at, and it must be a dict; otherwise no slot counts as
    // the dataset's own.
    if (rt::is_list(candidates) && py::len(candidates) > 0 && rt::is_dict(candidates[py::int_(0)])) {
        py::object first = candidates[py::int_(0)];
        py::object reasons = rt::get(first, "reasons", py::list());
        if (rt::is_list(reasons))
            for (py::handle r : reasons)
                if (rt::is_str(r)) {
                    std::string why = rt::to_utf8(r);
                    // The prefix has nine characters, so the rest of the reason is the slot:
                    // "platform:amazon" gives amazon.
                    if (why.rfind("platform:", 0) == 0) scoped.add(py::str(why.substr(9)));
                }
        // A dataset chosen by its fields carries the platforms it is scoped
        // to: a platform all of whose members are among them is the dataset.
        py::object own = rt::get(first, "scope_platforms", py::list());
        if (rt::is_list(own) && py::len(own) > 0) {
            py::object table = py::object(rules[rt::interned<"platform_scope">()])[rt::interned<"members">()];
            for (py::handle v : requested) {
                // any guards against a slot that has no members in the rules: all would stay true
                // for it and the slot would wrongly count as covered by the dataset.
                bool all = true, any = false;
                for (const auto& member : rt::read_iterable(rt::get(table, v, py::list()), "members")) {
                    any = true;
                    all = all && list_has(own, member);
                }
                if (any && all) scoped.add(v);
            }
        }
    }
    py::list conflicts, requested_slots, dataset_slots;
    for (py::handle v : requested) {
        // Exclusion wins over the dataset's own scope: a slot that is both scoped and excluded is
        // not waved through here but goes on to the exclusion handling below.
        if (scoped.contains(v) && !list_has(excluded_slots, v)) {
            dataset_slots.append(v);
            continue;
        }
        bool is_excluded = list_has(excluded_slots, v);
        // A slot that is excluded in one place and named positively in another is recorded as a
        // conflict. It is not added to requested_slots, so it asks for no members. The test runs
        // over requested slots, so an excluded slot the selection did not request cannot become a
        // conflict.
        if (is_excluded && list_has(positive, v)) conflicts.append(v);
        if (!is_excluded) requested_slots.append(v);
    }

    py::object member_table = py::object(rules[rt::interned<"platform_scope">()])[rt::interned<"members">()];
    auto members_of = [&](py::handle slot) {
        return rt::read_iterable(rt::get(member_table, slot, py::list()), "members");
    };
    // Subtraction is done on members, not slots, because slots can overlap. If a requested slot
    // stands for amazon_sc and amazon_vc and an excluded slot for amazon_vc, the scope is left
    // with amazon_sc.
    py::set excluded_members;
    for (py::handle v : excluded_slots)
        for (const auto& member : members_of(v)) excluded_members.add(member);
    py::list wanted;
    for (py::handle v : requested_slots)
        for (const auto& member : members_of(v))
            if (!excluded_members.contains(member)) wanted.append(member);
    py::list semantic_members = dedupe(wanted);
    py::list excluded_sorted = sorted_list(excluded_members);

    // A cleaned list for the output, with outer white space trimmed and blank values dropped. The
    // resolver calls below get the raw argument instead, because they must still tell None from an
    // empty list.
    py::list enum_values;
    if (rt::truthy(authorized_platform_values))
        for (const py::object& v : rt::read_iterable(authorized_platform_values, "authorized_platform_values")) {
            py::str text = stripped(rt::text_of(v));
            if (PyUnicode_GET_LENGTH(text.ptr()) > 0) enum_values.append(text);
        }
    // Slots that are the dataset's own do not count here. A question that names just those needs
    // no validation, gets an empty permission field and is reported as not_requested.
    bool validate = !requested_slots.empty() || !excluded_slots.empty();

    py::dict out = rt::sized_dict(12);
    rt::set_item<"requested_slots">(out, requested_slots);
    rt::set_item<"excluded_slots">(out, excluded_slots);
    rt::set_item<"polarity_conflict_slots">(out, conflicts);
    rt::set_item<"excluded_semantic_members">(out, excluded_sorted);
    rt::set_item<"semantic_members">(out, semantic_members);
    rt::set_item<"authorized_enum_values">(out, enum_values);
    rt::set_item<"requires_permission_enum_validation">(out, validate ? Py_True : Py_False);
    rt::set_item<"permission_field">(out, validate ? rt::interned<"platform_name">() : rt::interned<"">());
    rt::set_item<"component_lookup">(out, py::none());
    // Wanted and excluded members go through the same resolver separately, since a scope may
    // consist of exclusions alone and then has no wanted members to resolve.
    rt::set_item<"enum_resolution">(out, resolve_platform_enum(semantic_members, authorized_platform_values, rules));
    rt::set_item<"excluded_enum_resolution">(out, resolve_platform_enum(excluded_sorted, authorized_platform_values, rules));
    py::handle rule = validate ? rt::interned<"resolve_only_from_current_account_component_enum">()
                               : rt::interned<"not_applicable">();
    rt::set_item<"authorization_rule">(out, rule);
    // Only a scoped dataset carries the platforms it is.
    if (!dataset_slots.empty()) rt::set_item<"dataset_slots">(out, dataset_slots);
    return out;
}

// --- filter state, component lookup, enumeration ------------------------

const char* platform_filter_state(py::handle platform, py::handle data_ready) {
    // Reduces the scope to one word. Readiness is tested first, so unready data gives unknown
    // whatever the scope holds, and a scope that needs no validation is not_requested before any
    // resolution is read.
    rt::require_dict(platform, "platform");
    if (!rt::truthy(data_ready)) return "unknown";
    if (!rt::truthy(rt::get(platform, rt::interned<"requires_permission_enum_validation">()))) return "not_requested";
    // A scope that only excludes platforms stands or falls with the
    // resolution of the excluded ones, as the next action reads it.
    bool exclusion_only = !rt::truthy(rt::get(platform, rt::interned<"requested_slots">())) &&
                          rt::truthy(rt::get(platform, rt::interned<"excluded_slots">()));
    py::object resolution = get_or_dict(platform, exclusion_only ? rt::interned<"excluded_enum_resolution">()
                                                                 : rt::interned<"enum_resolution">());
    py::object status = rt::get(resolution, rt::interned<"status">());
    if (rt::py_equal(status, rt::interned<"required">())) return "requires_permission_enum";
    if (rt::py_equal(status, rt::interned<"resolved">())) return "resolved";
    // Takes every other status, including ambiguous and no_authorized_overlap. It also takes
    // not_applicable, which occurs when slots were requested but exclusions removed all their
    // members.
    return "blocked";
}

// The answer when no component can be used. It has neither an alias nor a table id, so readers
// must check guidance_status before they look for those keys.
py::dict unavailable_lookup() {
    py::dict r = rt::sized_dict(2);
    rt::set_item<"guidance_status">(r, rt::interned<"unavailable">());
    rt::set_item<"field_name">(r, rt::interned<"platform_name">());
    return r;
}

// fenwise's loan of kept records (its loan.hpp), none when the module holds
// no capsule of that name.
const fenwise::GuidanceLoan* guidance_loan() {
    // Looked up once per process, and a failed lookup is remembered as well, so a missing capsule
    // is not searched for on every call.
    static const fenwise::GuidanceLoan* loan = nullptr;
    static bool looked = false;
    if (!looked) {
        PyObject* module = PyImport_ImportModule("harbex.query.services.planner.fenwise");
        PyObject* capsule = module ? PyObject_GetAttrString(module, "_guidance_loan") : nullptr;
        void* pointer = capsule ? PyCapsule_GetPointer(capsule, fenwise::kGuidanceLoanCapsule) : nullptr;
        // A failed import, attribute or capsule read leaves a Python exception set. It is cleared
        // because having no loan is a normal outcome and a stale exception would disturb later
        // Python calls.
        if (!pointer) PyErr_Clear();
        Py_XDECREF(capsule);
        Py_XDECREF(module);  // the module stays in sys.modules, its capsule's pointer with it
        loan = static_cast<const fenwise::GuidanceLoan*>(pointer);
        looked = true;
    }
    return loan;
}

// build_guidance(adapter, alias, query=query[, requested_fields=requested],
// output_mode="full", max_dimensions=1, max_metrics=1). The lookup only
// reads the record: while build_guidance is fenwise's own function, the call
// is marked so that a record kept for a repeated request is lent, not copied.
py::object full_guidance(py::handle build_guidance, py::handle adapter, py::handle alias, py::handle query,
                         py::handle requested) {
    // The keyword names are built once and never released. Their order has to match the values
    // that follow the two positional arguments in the arrays below.
    static PyObject* const names = PyTuple_Pack(4, rt::interned<"query">().ptr(), rt::interned<"output_mode">().ptr(),
                                                rt::interned<"max_dimensions">().ptr(),
                                                rt::interned<"max_metrics">().ptr());
    static PyObject* const requested_names =
        PyTuple_Pack(5, rt::interned<"query">().ptr(), rt::interned<"requested_fields">().ptr(),
                     rt::interned<"output_mode">().ptr(), rt::interned<"max_dimensions">().ptr(),
                     rt::interned<"max_metrics">().ptr());
    static PyObject* const one = PyLong_FromLong(1);
    if (!names || !requested_names || !one) throw py::error_already_set();
    const fenwise::GuidanceLoan* loan = guidance_loan();
    // Compared by identity, so if the module attribute has been replaced by another function no
    // mark is set and the call is an ordinary one.
    int* lend = loan && build_guidance.ptr() == loan->own_function ? loan->lend_next : nullptr;
    PyObject* full = rt::interned<"full">().ptr();
    PyObject* r;
    // Set right before the call and reset right after it, before the error check. Otherwise a
    // failed call would leave the mark standing for some later, unrelated request. A lent record
    // is shared, so the caller may read it but must not change it.
    if (lend) *lend = 1;
    if (requested) {
        // The leading null is a spare slot that PY_VECTORCALL_ARGUMENTS_OFFSET lets the callee
        // overwrite for a moment, hence args + 1. The 2 counts the positional arguments, adapter
        // and alias; the rest pair up with the name tuple.
        PyObject* args[] = {nullptr, adapter.ptr(), alias.ptr(), query.ptr(), requested.ptr(), full, one, one};
        r = PyObject_Vectorcall(build_guidance.ptr(), args + 1, 2 | PY_VECTORCALL_ARGUMENTS_OFFSET, requested_names);
    } else {
        PyObject* args[] = {nullptr, adapter.ptr(), alias.ptr(), query.ptr(), full, one, one};
        r = PyObject_Vectorcall(build_guidance.ptr(), args + 1, 2 | PY_VECTORCALL_ARGUMENTS_OFFSET, names);
    }
    if (lend) *lend = 0;
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// record[key], as the subscript reads it.
py::object subscript(py::handle record, py::handle key) {
    // A missing key raises KeyError, which is a LookupError, so inside the lookup's try block it
    // leads to the unavailable record.
    PyObject* v = PyObject_GetItem(record.ptr(), key.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

// Works in two steps: the dataset's guidance tells which component serves its platform field, and
// the component's own guidance gives the alias and table id. The answer is unavailable when the
// field is not listed, does not allow explicit filters or has no component alias.
py::dict platform_component_lookup(py::handle adapter, py::handle dataset_alias, py::handle query) {
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_str(query, "query");
    py::handle platform_field = rt::interned<"platform_name">();
    py::object component;
    try {
        py::object build_guidance = bound_attr_k<"fenwise", "build_guidance">();
        py::object guidance = full_guidance(build_guidance, adapter, dataset_alias, query, py::handle());
        py::object fields =
            subscript(subscript(guidance, rt::interned<"permission_scope">()), rt::interned<"filter_fields">());
        py::object entry;
        // The first entry for the platform field decides; later ones are not looked at.
        for (py::handle f : fields)
            if (rt::py_equal(subscript(f, rt::interned<"field_name">()), platform_field)) {
                entry = py::reinterpret_borrow<py::object>(f);
                break;
            }
        if (!entry) return unavailable_lookup();
        py::object alias = rt::get(entry, rt::interned<"component_dataset_alias">());
        if (!rt::truthy(rt::get(entry, rt::interned<"explicit_filter_allowed">())) || !rt::truthy(alias))
            return unavailable_lookup();
        py::list fields_wanted(1);
        PyList_SET_ITEM(fields_wanted.ptr(), 0, py::reinterpret_borrow<py::object>(platform_field).release().ptr());
        component = full_guidance(build_guidance, adapter, alias, rt::interned<"平台">(), fields_wanted);
    } catch (py::error_already_set& e) {
        // Lookup, type and value errors are read as a record without a usable component. Other
        // exceptions, such as an interrupt, go on to the caller.
        if (e.matches(PyExc_LookupError) || e.matches(PyExc_TypeError) || e.matches(PyExc_ValueError))
            return unavailable_lookup();
        throw;
    }
    // Outside the try block on purpose of scope: once the component has answered, a key missing
    // from its record raises to the caller instead of being reported as unavailable.
    py::object dataset = subscript(component, rt::interned<"dataset">());
    py::dict r = rt::sized_dict(4);
    rt::set_item<"guidance_status">(r, subscript(component, rt::interned<"guidance_status">()));
    rt::set_item<"field_name">(r, platform_field);
    rt::set_item<"component_dataset_alias">(r, subscript(dataset, rt::interned<"dataset_alias">()));
    rt::set_item<"component_table_id">(r, subscript(dataset, rt::interned<"table_id">()));
    return r;
}

bool missing_table_id(py::handle id) {
    // None and the empty str count as missing. The integer 0 does not and is used as an id.
    return id.is_none() || (rt::is_str(id) && PyUnicode_GET_LENGTH(id.ptr()) == 0);
}

}  // namespace

// Enumerates the platform values through the host function, trims them and removes duplicates.
// Without a function or a table id it returns an empty list and makes no call, the same result as
// a failed enumeration, so callers cannot tell these cases apart by the value.
py::list auto_enum_platform_values(py::handle enum_fn, py::handle table_id) {
    if (enum_fn.is_none() || missing_table_id(table_id)) return py::list();
    py::object values;
    try {
        values = vcall(enum_fn, table_id, kPlatformField, py::arg("limit") = 100);
    } catch (py::error_already_set& e) {
        // An enumeration failure only leaves the manual command; an interrupt
        // or an exit is no enumeration failure.
        if (!e.matches(PyExc_Exception)) throw;
        return py::list();
    }
    py::list trimmed;
    // Outside the try block, so an error raised while the returned values are iterated reaches the
    // caller. None or an empty result gives an empty list.
    if (rt::truthy(values))
        for (const py::object& v : rt::read_iterable(values, "values")) trimmed.append(stripped(rt::text_of(v)));
    return dedupe(trimmed);
}

py::object platform_values_once(py::dict enumerations, py::handle table_id, const std::function<py::object()>& enumerate) {
    // The text in the key keeps these entries apart from other kinds of results stored in the same
    // dict. The table id must be hashable.
    py::tuple key = py::make_tuple(py::str("platform_values"), table_id);
    if (enumerations.contains(key)) return enumerations[key];
    // Stored only after the call returns: an exception leaves no entry and the next request tries
    // again, while an empty list is stored and not enumerated a second time.
    py::object values = enumerate();
    enumerations[key] = values;
    return values;
}

namespace {

// The manual fallback: the host command line that enumerates the same
// values. Every inserted value reaches the shell as one literal word.
py::object enum_command_text(py::handle table_id);

// The command of a table id that is an int or a str is kept with the id:
// its text depends on nothing else.
py::object platform_enum_command(py::handle table_id) {
    if (missing_table_id(table_id)) return py::none();
    // Exact types only. A bool is an int subclass with a different text, and a str subclass may
    // define its own, so these are built anew each time.
    bool keep = PyLong_CheckExact(table_id.ptr()) || PyUnicode_CheckExact(table_id.ptr());
    static auto& kept = rt::keep(std::unordered_map<PyObject*, std::pair<py::object, py::object>>());
    if (keep) {
        auto it = kept.find(table_id.ptr());
        if (it != kept.end()) return it->second.second;
    }
    py::object command = enum_command_text(table_id);
    if (keep) {
        if (kept.size() >= 256) kept.clear();
        // The entry owns a reference to the id, which keeps the address used as key from passing
        // to another object.
        kept.emplace(table_id.ptr(), std::make_pair(py::reinterpret_borrow<py::object>(table_id), command));
    }
    return command;
}

// Builds the same query as the automatic enumeration: the platform field as sole dimension, no
// metrics, a limit of 100. The id appears twice, as text in the option and with its own type in
// the JSON, so an integer id stays a number there.
py::object enum_command_text(py::handle table_id) {
    py::dict dimension;
    rt::set_item<"field">(dimension, py::str(kPlatformField));
    rt::set_item<"alias">(dimension, py::str(kPlatformField));
    py::list dimensions;
    dimensions.append(dimension);
    py::dict payload;
    rt::set_item<"tableId">(payload, table_id);
    rt::set_item<"dimensions">(payload, dimensions);
    rt::set_item<"metrics">(payload, py::list());
    rt::set_item<"limit">(payload, py::int_(100));
    u32 command = U"harbex query simple --table-id ";
    // The id and the JSON are quoted separately, because the JSON contains double quotes and the
    // id may contain any character; unquoted, the shell would split or interpret them.
    command += rt::shell_quote(rt::to_u32(rt::text_of(table_id)));
    command += U" --json ";
    command += rt::shell_quote(rt::to_u32(rt::json_compact(payload)));
    command += U" --run --pretty";
    return rt::from_u32(command);
}

// --- disclosures --------------------------------------------------------

py::str member_label(py::handle labels, py::handle member) {
    py::str code = rt::text_of(member);
    // A member without a label is shown by its code, so a new member still appears in the
    // sentences.
    return rt::text_of(rt::get(labels, code, code));
}

// Puts the separator between labels only: two members give one separator, and an empty list gives
// an empty string.
std::string joined_labels(py::handle labels, py::handle members, const char* sep) {
    std::string out;
    bool first = true;
    for (py::handle m : members) {
        if (!first) out += sep;
        out += rt::to_utf8(member_label(labels, m));
        first = false;
    }
    return out;
}

// The downgrade sentence of a resolved Amazon scope that misses members:
// empty when every member is available or none is.
std::string downgrade_text(py::handle labels, py::handle enum_resolution) {
    py::object available = get_or_list(enum_resolution, rt::interned<"resolved_semantic_members">());
    py::object missing = get_or_list(enum_resolution, rt::interned<"missing_semantic_members">());
    // The sentence is for a partial match alone. With amazon_sc available and amazon_vc missing it
    // names both; with nothing missing there is no narrowing to report, and with nothing available
    // there is no usable part to name.
    if (py::len(available) == 0 || py::len(missing) == 0) return std::string();
    return std::string(kDowngradeBefore) + joined_labels(labels, available, " + ") + kDowngradeMiddle +
           joined_labels(labels, missing, " + ") + kDowngradeAfter;
}

// Chooses among three outcomes. Excluded members give the exclusion sentence and perhaps the
// narrowing one; without exclusions, a requested amazon slot gives either the blocked sentence or
// the default one. Any other scope needs no disclosure and returns an empty list.
py::list platform_scope_disclosures(py::handle platform, py::handle blocked) {
    rt::require_dict(platform, "platform");
    py::object labels = module_attr_k<"PLATFORM_MEMBER_LABELS">();
    py::object excluded = get_or_list(platform, rt::interned<"excluded_semantic_members">());
    py::object requested = get_or_list(platform, rt::interned<"requested_slots">());
    py::object enum_resolution = get_or_dict(platform, rt::interned<"enum_resolution">());
    bool amazon = list_has(requested, rt::interned<"amazon">());
    bool resolved = rt::py_equal(rt::get(enum_resolution, rt::interned<"status">()), rt::interned<"resolved">());
    py::list out;

    if (py::len(excluded) > 0) {
        out.append(py::str(std::string(kExclusionBefore) + joined_labels(labels, excluded, "、") + kExclusionAfter));
        // Excluding another platform must not hide that the Amazon part of
        // the request is narrowed to what the account can see.
        bool amazon_excluded = false;
        // The members a bare Amazon request stands for.
        for (py::handle m : excluded)
            for (py::handle code : {rt::interned<"amazon_sc">(), rt::interned<"amazon_vc">()})
                amazon_excluded = amazon_excluded || rt::py_equal(m, code);
        // The narrowing sentence says the available part is being queried, so it is left out when
        // the query is blocked or the values are unresolved. It is also left out when one of the
        // two amazon members was excluded by the user, as its absence is then intended.
        if (amazon && !amazon_excluded && resolved && !rt::truthy(blocked)) {
            std::string downgrade = downgrade_text(labels, enum_resolution);
            if (!downgrade.empty()) out.append(py::str(downgrade));
        }
        return out;
    }
    if (!amazon) return out;
    // Replaces the default sentence instead of joining it: one says the scope is being applied,
    // the other that nothing was run.
    if (rt::truthy(blocked)) {
        out.append(py::str(kBareAmazonBlocked));
        return out;
    }
    out.append(py::str(kBareAmazonDefault));
    // Until the values are resolved nothing is known about which members the account can see, so
    // the default sentence stands alone.
    if (!resolved) return out;
    std::string downgrade = downgrade_text(labels, enum_resolution);
    if (!downgrade.empty()) out.append(py::str(downgrade));
    return out;
}

}  // namespace

// Registers the functions under the names the Python side calls. Arguments after py::kw_only()
// must be passed by keyword, and their defaults apply to Python callers alone, since the C++
// functions take every argument.
void bind_platform_scope(py::module_& m) {
    m.def("_resolve_platform_enum", [](py::object semantic_members, py::object authorized_values, py::object rules) {
        return resolve_platform_enum(semantic_members, authorized_values, rules);
    }, py::arg("semantic_members"), py::arg("authorized_values"), py::arg("rules"));

    m.def("_platform_scope", [](py::object selection, py::object rules, py::object authorized_platform_values,
                                py::object query) {
        return platform_scope(selection, rules, authorized_platform_values, query);
    }, py::arg("selection"), py::arg("rules"), py::arg("authorized_platform_values"), py::kw_only(),
       py::arg("query") = "");

    m.def("_platform_filter_state", [](py::object platform, py::object data_ready) {
        return py::str(platform_filter_state(platform, data_ready));
    }, py::arg("platform"), py::kw_only(), py::arg("data_ready") = true);

    m.def("_platform_component_lookup", [](py::object adapter, py::object dataset_alias, py::object query) {
        return platform_component_lookup(adapter, dataset_alias, query);
    }, py::arg("adapter"), py::arg("dataset_alias"), py::arg("query"));

    m.def("_auto_enum_platform_values", [](py::object enum_fn, py::object component_table_id) {
        return auto_enum_platform_values(enum_fn, component_table_id);
    }, py::arg("enum_fn"), py::arg("component_table_id"));

    m.def("_platform_enum_command", [](py::object component_table_id) {
        return platform_enum_command(component_table_id);
    }, py::arg("component_table_id"));

    m.def("_platform_scope_disclosures", [](py::object platform, py::object blocked) {
        return platform_scope_disclosures(platform, blocked);
    }, py::arg("platform"), py::kw_only(), py::arg("blocked") = false);
}

// Edits the contract in place when it was blocked because the dataset lacks a platform field,
// adding a sentence that says so and names datasets that have one. Status and next action stay as
// they are. Each call adds the sentence again, so it should run once per contract.
void explain_platform_not_held(py::handle contract, py::handle adapter) {
    // Any other contract is left untouched, including one blocked for a different reason, which
    // the next_action test below filters out.
    if (!rt::is_dict(contract) || !equals(rt::get(contract, "status"), "blocked") || adapter.is_none()) return;
    py::object view = rt::get(contract, "model_view"), execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(view) || !rt::is_dict(execution) ||
        !equals(rt::get(view, "next_action"), "block_platform_filter_missing_component"))
        return;
    py::object alias = rt::get(execution, "dataset_alias");
    std::vector<py::object> holders;  // the aliases of datasets with a platform field
    bool own = false;
    // One pass over the field table sorts the datasets with a platform field into this one and the
    // others. The whole table is read, as the dataset's own row may come last.
    for (py::handle row : adapter_table(adapter, AdapterTable::fields)) {
        if (!rt::is_dict(row) || !equals(rt::get(row, "field_name"), "platform_name")) continue;
        py::object holder = rt::get(row, "dataset_alias");
        if (rt::py_equal(holder, alias)) own = true;
        else holders.push_back(py::reinterpret_borrow<py::object>(holder));
    }
    // The dataset does have the field after all, so the sentence would be untrue and nothing is
    // changed.
    if (own) return;
    std::string others;
    for (py::handle row : adapter_table(adapter, AdapterTable::datasets)) {
        // Component datasets hold values for filters and are not something to ask a question of,
        // so they are not offered as alternatives.
        if (!rt::is_dict(row) || equals(rt::get(row, "dataset_category"), "query_component")) continue;
        py::object a = rt::get(row, "dataset_alias"), shown = rt::get(row, "display_name_zh");
        // Without a display name there is nothing to show the user, so such a dataset is skipped
        // even if it has the field.
        if (!rt::is_str(shown) || std::none_of(holders.begin(), holders.end(), [&](const py::object& h) { return rt::py_equal(h, a); }))
            continue;
        // Each name gets its own brackets, with a separator before all but the first: two datasets
        // A and B give 「A」、「B」.
        others += (others.empty() ? "" : "、") + std::string("「") + rt::to_utf8(shown) + "」";
    }
    std::string name = rt::is_str(rt::get(view, "dataset_name_zh")) ? rt::to_utf8(rt::get(view, "dataset_name_zh")) : "该数据集";
    std::string platforms;
    py::object members = rt::get(view, "platform_semantic_members");
    if (rt::is_list(members))
        for (py::handle m : members)
            if (rt::is_str(m)) platforms += (platforms.empty() ? "" : "、") + rt::to_utf8(m);
    std::string text = "「" + name + "」没有平台字段，只含该数据集本身覆盖的数据，不区分平台，无法按" +
                       (platforms.empty() ? std::string("问题里的平台") : "「" + platforms + "」") + "筛选，本次未执行查询";
    // The text ends here when no other dataset has the field; otherwise it goes on to list them
    // and asks the user to choose.
    text += others.empty() ? "。" : "；区分平台的数据集有" + others + "，请确认是否改查其一。";
    py::object asks = rt::get(view, "clarification_messages_zh");
    // Placed first so that the user reads the actual cause before any other question. The borrowed
    // reference is the contract's own list, so the insertion is seen by everyone who holds the
    // contract.
    if (rt::is_list(asks)) py::reinterpret_borrow<py::list>(asks).insert(0, rt::from_utf8(text));
    py::object answer = rt::get(contract, "answer_contract");
    py::object notes = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    // Added at the end of the disclosures, behind those already there. The two lists are handled
    // independently: if one is absent, the other still gets the sentence.
    if (rt::is_list(notes)) py::reinterpret_borrow<py::list>(notes).append(rt::from_utf8(text));
}

}  // namespace harbex::kestrun
