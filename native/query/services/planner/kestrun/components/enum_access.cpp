#include "components/enum_access.hpp"

#include "bindings.hpp"
#include "kept_values.hpp"
#include "readiness.hpp"
#include "text/field_recognition.hpp"
#include "components/department_values.hpp"
#include "components/slot_terms.hpp"
#include "components/text_ownership.hpp"
#include "components/text_spans.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

// The module's own normalisers, recognised by identity so that a
// component filter record holding one of them is served natively.
PyObject* g_component_fn = nullptr;
PyObject* g_department_fn = nullptr;

u32 text_u32(py::handle value) { return rt::to_u32(rt::text_of(value)); }

// A CJK unified ideograph or an ASCII letter or digit.
bool meaningful(u32view value) {
    return std::any_of(value.begin(), value.end(),
                       [](char32_t c) { return rt::is_ascii_alnum(c) || (c >= 0x4E00 && c <= 0x9FFF); });
}

// Upper-case letters do not count, since the literals tested here are meant to be case-folded
// already. An empty literal is no word.
bool word_literal(u32view literal) {
    return !literal.empty() && std::all_of(literal.begin(), literal.end(), [](char32_t c) {
        return (c >= U'a' && c <= U'z') || rt::is_ascii_digit(c) || c == U'_';
    });
}

bool word_char(char32_t c) { return (c >= U'a' && c <= U'z') || rt::is_ascii_digit(c) || c == U'_'; }

// A code of ASCII letters and digits joined by hyphens (tt-us-01).
bool code_literal(u32view literal) {
    // Three characters is the shortest possible code, such as a-1: a letter or digit at both ends
    // and a hyphen between them.
    return literal.size() >= 3 && rt::is_ascii_alnum(literal.front()) && rt::is_ascii_alnum(literal.back()) &&
           literal.find(U'-') != u32view::npos &&
           std::all_of(literal.begin(), literal.end(), [](char32_t c) { return rt::is_ascii_alnum(c) || c == U'-'; });
}

// Whether the code at [i, e) of the text goes on into a longer code: a
// hyphen and a letter or digit on either side, or a letter or digit right
// after it (tt-us-01 in tt-us-01-1002).
bool runs_on(u32view text, size_t i, size_t e) {
    // The test i > 1 keeps text[i - 2] inside the text. For tt-us-01 in tt-us-01-1002, e is 8,
    // text[8] is a hyphen and text[9] is 1, so the code runs on. A hyphen followed by a space, or
    // one ending the text, does not extend the code.
    bool before = i > 1 && text[i - 1] == U'-' && rt::is_ascii_alnum(text[i - 2]);
    bool after = e < text.size() && (rt::is_ascii_alnum(text[e]) ||
                                     (text[e] == U'-' && e + 1 < text.size() && rt::is_ascii_alnum(text[e + 1])));
    return before || after;
}

// A literal of lower-case ASCII letters, digits and underscores occurs only
// as a whole word, a code only where it is no part of a longer code; any
// other literal as a substring.
bool occurs(u32view literal, u32view text) {
    // Codes are tested first: their hyphen makes word_literal false, so they would otherwise fall
    // through to the plain substring search.
    if (code_literal(literal)) {
        for (size_t i = text.find(literal); i != u32view::npos; i = text.find(literal, i + 1))
            if (!runs_on(text, i, i + literal.size())) return true;
        return false;
    }
    if (!word_literal(literal)) return text.find(literal) != u32view::npos;
    // A rejected hit moves the search on by one character. For us in "status us", the hit at 4
    // follows a t and is refused, and the one at 7 is accepted. A Chinese character is no word
    // character, so a word written directly beside one still counts as whole.
    for (size_t pos = 0;;) {
        size_t i = text.find(literal, pos);
        if (i == u32view::npos) return false;
        size_t e = i + literal.size();
        if ((i == 0 || !word_char(text[i - 1])) && (e == text.size() || !word_char(text[e]))) return true;
        pos = i + 1;
    }
}

}  // namespace

// The comparison form is NFKC, then stripped of outer white space, then case-folded. An exact
// ASCII str takes a shorter path with the same result; any other str, subclasses included, goes
// through the general steps at the end.
py::str normalize_component_value(py::handle value) {
    PyObject* s = value.ptr();
    if (PyUnicode_CheckExact(s) && PyUnicode_IS_ASCII(s)) {
        // ASCII is its own NFKC form and folds to lower case.
        const auto* d = static_cast<const unsigned char*>(PyUnicode_DATA(s));
        Py_ssize_t b = 0, e = PyUnicode_GET_LENGTH(s);
        while (b < e && Py_UNICODE_ISSPACE(d[b])) ++b;
        while (e > b && Py_UNICODE_ISSPACE(d[e - 1])) --e;
        bool upper = std::any_of(d + b, d + e, [](unsigned char c) { return c >= 'A' && c <= 'Z'; });
        // Text already in its form is returned as the same object with a new reference, so nothing
        // is allocated.
        if (b == 0 && e == PyUnicode_GET_LENGTH(s) && !upper) return py::reinterpret_borrow<py::str>(value);
        // A maximum character of 127 gives a one-byte ASCII str, which is why the bytes can be
        // written straight into its data. When the text was all white space the length is 0 and
        // the loop below writes nothing.
        PyObject* out = PyUnicode_New(e - b, 127);
        if (!out) throw py::error_already_set();
        auto* o = static_cast<unsigned char*>(PyUnicode_DATA(out));
        for (Py_ssize_t i = b; i < e; ++i) o[i - b] = (d[i] >= 'A' && d[i] <= 'Z') ? d[i] + 32 : d[i];
        return py::reinterpret_steal<py::str>(out);
    }
    // Stripping comes after NFKC because composition can itself produce an outer space: U+00A8
    // becomes a space followed by a combining mark.
    return rt::casefold(rt::strip(rt::nfkc(value)));
}

// The same steps on code points, without a str for each of them.
u32 normalize_component_u32(u32view value) {
    const u32 composed = rt::nfkc_u32(value);
    return rt::casefold_u32(rt::strip(u32view(composed)));
}

// Unlike the component form, this one removes inner white space too: " Part  A" becomes "parta".
// The pieces are views into folded, which therefore has to outlive the loop.
py::str normalize_enum(py::handle value) {
    rt::u32 folded = rt::to_u32(rt::casefold(rt::nfkc(value)));
    rt::u32 joined;
    for (rt::u32view piece : rt::split_ws(folded)) joined.append(piece);
    return rt::from_u32(joined);
}

// The kind is settled once, by object identity. A wrapper around one of the module's functions is
// another object and so counts as other, and is called through Python.
Normalizer::Normalizer(py::object fn) : fn_(std::move(fn)) {
    if (fn_.ptr() == g_component_fn)
        kind_ = Kind::component;
    else if (fn_.ptr() == g_department_fn)
        kind_ = Kind::department;
    else
        kind_ = Kind::other;
}

namespace {

// The normalised forms of the texts the planner compares again and again
// (authorised values, known values, labels), one table per native
// normaliser. An entry holds its str, so its address cannot be reused for
// another text while the entry lives; a str never changes its value.
struct NormEntry {
    py::object held;
    u32 norm;
};
// The limit applies to each table separately; a full table is emptied as a whole before the next
// insertion.
constexpr size_t kNormCacheSize = 4096;

// The two normalisers need separate tables because the key is only the address of the str, and one
// str can have a different form under each.
std::unordered_map<PyObject*, NormEntry>& norm_cache(bool department) {
    static auto& component = rt::keep(std::unordered_map<PyObject*, NormEntry>());
    static auto& departments = rt::keep(std::unordered_map<PyObject*, NormEntry>());
    return department ? departments : component;
}

}  // namespace

u32 Normalizer::operator()(py::handle value) const { return ref(value); }

// The reference returned is short-lived. It points either at made_, which the next uncached call
// overwrites, or at a table entry, which disappears when the table is cleared. A caller that needs
// the form beyond its next use of a Normalizer must copy it.
const u32& Normalizer::ref(py::handle value) const {
    // A foreign function runs each time, with no table, since nothing is known about whether its
    // answer stays the same. A result that is not a str is refused by require_str.
    if (kind_ == Kind::other) {
        py::object out = fn_(value);
        made_ = rt::to_u32(rt::require_str(out, "normalize result"));
        return made_;
    }
    rt::require_str(value, "value");
    const bool department = kind_ == Kind::department;
    // Only exact str objects enter the tables; the form of a str subclass is worked out anew and
    // left in made_.
    const bool cacheable = PyUnicode_CheckExact(value.ptr());
    if (cacheable) {
        auto& cache = norm_cache(department);
        auto it = cache.find(value.ptr());
        if (it != cache.end()) return it->second.norm;
    }
    u32 norm = department ? normalize_department_value(value) : normalize_component_u32(rt::to_u32(value));
    if (!cacheable) {
        made_ = std::move(norm);
        return made_;
    }
    // The key is the address, so equal texts in two objects take two entries. Clearing must come
    // before the insertion, or the reference returned below would point at a destroyed entry.
    auto& cache = norm_cache(department);
    if (cache.size() >= kNormCacheSize) cache.clear();
    return cache.emplace(value.ptr(), NormEntry{py::reinterpret_borrow<py::object>(value), std::move(norm)}).first->second.norm;
}

u32 Normalizer::operator()(u32view value) const {
    // The comparison form of code points needs no str of them.
    if (kind_ == Kind::component) return normalize_component_u32(value);
    if (kind_ == Kind::department) return normalize_department_u32(value);
    return (*this)(rt::from_u32(value));
}

// A spec with no normalize entry, or a falsy one, gets the default Normalizer.
Normalizer spec_normalizer(py::handle spec) {
    py::object fn = rt::get(spec, "normalize");
    if (!rt::truthy(fn)) return Normalizer();
    return Normalizer(fn);
}

namespace {

// A module attribute as last read, with the version its module's dict had
// then: an unchanged dict holds the same attribute (a module attribute the
// planner reads is an entry of that dict).
struct KeptAttr {
    // Names are compared by address, which suits string literals. The same text at another address
    // only costs a second entry.
    const char* name;
    py::object value;
    uint64_t version;
};

}  // namespace

// Reads an attribute of the planner module afresh whenever it may have changed, so a function
// replaced at run time takes effect at the next call. Before Python 3.12 the version tag of the
// module's dict saves repeated look-ups; from 3.12 on each call does the look-up.
py::object planner_fn(const char* name) {
#if PY_VERSION_HEX < 0x030C0000
    static auto& kept = rt::keep(std::vector<KeptAttr>());
    PyObject* dict = PyModule_GetDict(self().ptr());
    // The tag is read before the look-up. If the look-up itself changes the dict, the entry is
    // stored under the older tag and simply read again next time. A change to an unrelated
    // attribute also makes the kept entries stale.
    const uint64_t version = reinterpret_cast<PyDictObject*>(dict)->ma_version_tag;
    for (const KeptAttr& k : kept)
        if (k.name == name && k.version == version) return k.value;
    py::object value = module_attr(name);
    // The entry is found again: the look-up may have run code.
    for (KeptAttr& k : kept)
        if (k.name == name) {
            k.value = value;
            k.version = version;
            return value;
        }
    // Past 64 names the value is still returned, just not kept.
    if (kept.size() < 64) kept.push_back({name, value, version});
    return value;
#else
    return module_attr(name);
#endif
}

namespace {

// The module's own functions whose answers the resolution works out
// natively while the module attribute still holds them.
struct OwnFn {
    const char* name;
    PyObject* fn;
};
// Each name here must be an attribute of the module by the time adopt_enum_normalizers runs,
// because it reads them all. Until then the pointers are null and match nothing.
OwnFn g_own_fns[] = {{"_deduplicate", nullptr},
                     {"_selected_field_label_texts", nullptr},
                     {"_extract_requested_department_value", nullptr},
                     {"_mask_grouping_label_mentions", nullptr},
                     {"_mentioned_department_values", nullptr},
                     {"_value_already_consumed", nullptr},
                     {"_resolve_asin_filter", nullptr},
                     {"_time_literals_consumed", nullptr},
                     {"_date_literals_consumed", nullptr},
                     {"_currency_literals_consumed", nullptr},
                     {"_department_literals_consumed", nullptr},
                     {"_platform_literals_consumed", nullptr},
                     {"_selected_field_labels_consumed", nullptr},
                     {"_drop_cross_field_swallowed_filters", nullptr},
                     {"_drop_filters_inside_unmatched_siblings", nullptr},
                     {"_clarify_hyphen_split_filters", nullptr},
                     {"_group_by_separately_requested_filters", nullptr},
                     {"_generic_slot_terms", nullptr}};

}  // namespace

// False means the attribute was replaced or not yet adopted, and the caller must then call fn
// itself rather than use the native code.
bool planner_fn_is_own(const char* name, py::handle fn) {
    // Only an entry holding fn can answer yes: its name is compared then.
    for (const OwnFn& own : g_own_fns)
        if (own.fn && own.fn == fn.ptr() && std::strcmp(own.name, name) == 0) return true;
    return false;
}

// fn(a, b, <name>=value); `names` keeps the call's tuple of keyword names.
py::object call_with_keyword(py::handle fn, py::handle a, py::handle b, PyObject*& names, py::handle name,
                             py::handle value) {
    // The tuple is made on the first call and left in the caller's variable for later ones, so one
    // variable must serve one keyword name only.
    if (!names) {
        names = PyTuple_Pack(1, name.ptr());
        if (!names) throw py::error_already_set();
    }
    // The empty first slot goes with PY_VECTORCALL_ARGUMENTS_OFFSET, which lets the callee borrow
    // the place before the arguments. The count of 2 covers a and b only; the keyword's value
    // follows them and is matched through names.
    PyObject* args[] = {nullptr, a.ptr(), b.ptr(), value.ptr()};
    PyObject* out = PyObject_Vectorcall(fn.ptr(), args + 1, 2 | PY_VECTORCALL_ARGUMENTS_OFFSET, names);
    if (!out) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(out);
}

bool value_consumed(py::handle fn, py::handle value, py::handle consumed, py::handle kind) {
    if (planner_fn_is_own("_value_already_consumed", fn)) return value_already_consumed(value, consumed, kind);
    static PyObject* names = nullptr;
    return rt::truthy(call_with_keyword(fn, value, consumed, names, rt::interned<"match_kind">(), kind));
}

// The native path has to name the "base" kind itself, while a replaced function gets just two
// arguments and applies its own default.
bool value_consumed(py::handle fn, py::handle value, py::handle consumed) {
    if (planner_fn_is_own("_value_already_consumed", fn))
        return value_already_consumed(value, consumed, rt::interned<"base">());
    return rt::truthy(vcall(fn, value, consumed));
}

// A replaced _deduplicate may return any iterable; it is turned into a list so that callers see
// one type.
py::list dedupe_values(py::handle values) {
    py::object fn = planner_fn("_deduplicate");
    if (planner_fn_is_own("_deduplicate", fn)) return deduplicate(values);
    return py::list(fn(values));
}

py::object component_specs() { return planner_fn("_ENUM_COMPONENT_SPECS"); }

py::tuple enum_cache_key(py::handle table_id, py::handle field_name) {
    return py::make_tuple(rt::text_of(table_id), field_name);
}

// Values and errors can share one dict: this key has three parts and the value key two, so they
// are never equal.
py::tuple enum_error_key(py::handle table_id, py::handle field_name) {
    return py::make_tuple(rt::interned<"error">(), rt::text_of(table_id), field_name);
}

CallEnumerations& call_enumerations() {
    static thread_local CallEnumerations current;
    return current;
}

py::dict call_enumerations_for(py::handle enum_fn) {
    const CallEnumerations& current = call_enumerations();
    if (current.cache && current.enum_fn == enum_fn.ptr()) return py::reinterpret_borrow<py::dict>(current.cache);
    return py::dict();
}

// ---- reverse lookup -------------------------------------------------------

std::shared_ptr<const std::unordered_set<u32>> generic_words_kept(GenericWords* kept) {
    // The words are kept across calls only while the module's own function supplies them; a
    // replacement is asked each time. The shared pointer keeps the set alive for the caller.
    py::object fn = planner_fn("_generic_slot_terms");
    if (!kept || !planner_fn_is_own("_generic_slot_terms", fn)) return generic_slot_words(fn);
    if (!kept->words) kept->words = generic_slot_words(fn);
    return kept->words;
}

namespace {

std::pair<py::list, std::string> reverse_lookup_of(py::handle query, py::handle items, const Normalizer& normalize,
                                                   const std::unordered_set<u32>& generic);

// The reverse lookups of questions met before, by the question, the
// normaliser and the values enumerated (a str each; they end the key, so
// the key's length counts them), while the generic
// words and the deduplication are the module's own and the same words.
struct KeptLookups {
    std::shared_ptr<const std::unordered_set<u32>> words;  // held: what the kept lookups read
    KeptValues table{1024};
};

KeptLookups& kept_lookups() {
    static KeptLookups& k = rt::keep(KeptLookups());
    return k;
}

}  // namespace

std::pair<py::list, std::string> reverse_lookup_component_matches(py::handle query, py::handle values,
                                                                  const Normalizer& normalize, GenericWords* kept) {
    rt::require_str(query, "query");
    py::list items = rt::require_list(values, "values");
    std::shared_ptr<const std::unordered_set<u32>> generic_words = generic_words_kept(kept);
    bool keepable = normalize.is_native() && planner_fn_is_own("_generic_slot_terms", planner_fn("_generic_slot_terms")) &&
                    planner_fn_is_own("_deduplicate", planner_fn("_deduplicate"));
    KeptLookups& k = kept_lookups();
    if (!keepable || !k.table.seen_before(query)) return reverse_lookup_of(query, items, normalize, *generic_words);
    if (k.words != generic_words) {
        k.words = generic_words;
        k.table.clear();
    }
    ValueKey made;
    made.text(query);
    made.object(normalize.callable() ? py::handle(normalize.callable()) : py::handle(Py_None));  // which native form
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.ptr()); ++i) made.text(PyList_GET_ITEM(items.ptr(), i));
    py::object key = made.done();
    if (PyObject* found = k.table.find(key))
        return {rt::list_copy(PyTuple_GET_ITEM(found, 0)), rt::to_utf8(PyTuple_GET_ITEM(found, 1))};
    auto out = reverse_lookup_of(query, items, normalize, *generic_words);
    k.table.keep(key, py::make_tuple(py::tuple(out.first), py::str(out.second)));
    return out;
}

namespace {

std::pair<py::list, std::string> reverse_lookup_of(py::handle query, py::handle items, const Normalizer& normalize,
                                                   const std::unordered_set<u32>& generic) {
    u32 nq = normalize(query);

    struct Hit {
        py::object value;
        u32 norm;
    };
    std::vector<Hit> exact;
    py::list base;
    for (py::handle v : items) {
        const u32& n = normalize.ref(v);
        if (n.empty() || !meaningful(n)) continue;
        if (occurs(n, nq)) {
            exact.push_back({py::reinterpret_borrow<py::object>(v), n});
            continue;
        }
        u32view m = main_segment(n);
        if (m.size() < 2 || generic.count(u32(m))) continue;
        // The head of a code is said only where it stands alone, not as the
        // head of a longer code (hx in hx-de-01-4002) nor the tail of a word (hx in thx).
        bool said = false;
        if (code_literal(n)) {
            for (size_t i = nq.find(m); i != u32::npos && !said; i = nq.find(m, i + 1))
                said = !runs_on(nq, i, i + m.size()) && !(i > 0 && rt::is_ascii_letter(nq[i - 1]));
        } else {
            said = occurs(m, nq);
        }
        if (said) base.append(v);
    }
    if (!exact.empty()) {
        std::vector<bool> keep(exact.size(), true);
        if (exact.size() >= 2) {
            std::vector<std::vector<Span>> spans;
            for (const Hit& h : exact) spans.push_back(literal_occurrences(h.norm, nq));
            for (size_t v = 0; v < exact.size(); ++v) {
                if (spans[v].empty()) continue;
                for (size_t o = 0; o < exact.size() && keep[v]; ++o) {
                    if (exact[v].norm == exact[o].norm || exact[o].norm.find(exact[v].norm) == u32::npos) continue;
                    bool inside = std::all_of(spans[v].begin(), spans[v].end(), [&](const Span& s) {
                        return std::any_of(spans[o].begin(), spans[o].end(), [&](const Span& t) {
                            return t.first <= s.first && s.second <= t.second;
                        });
                    });
                    if (inside) keep[v] = false;
                }
            }
        }
        py::list kept;
        for (size_t i = 0; i < exact.size(); ++i)
            if (keep[i]) kept.append(exact[i].value);
        return {dedupe_values(kept), "exact"};
    }
    if (!base.empty()) return {dedupe_values(base), "base"};
    return {py::list(), ""};
}

}  // namespace

// ---- cross-field candidates, known values, shared prefix -------------------

namespace {

py::object spec_label(py::handle spec) {
    py::object label = rt::get(spec, "label_zh");
    if (rt::truthy(label)) return label;
    return rt::get(spec, "field_name");
}

}  // namespace

// Lists the labels of the fields that could hold the value: the owner's first, then each other
// eligible field whose values contain it. A list of one label therefore means no other field
// matched. When specs is given, it receives the matching specs in the same order as the labels.
py::list cross_field_candidates(py::handle owner_spec, py::handle value, py::handle execution, py::handle enum_fn,
                                py::handle enum_cache, py::handle adapter, EnumKeys* keys,
                                std::vector<py::object>* specs) {
    rt::require_dict(owner_spec, "owner_spec");
    rt::require_str(value, "value");
    rt::require_dict(execution, "execution");
    py::dict cache = rt::require_dict(enum_cache, "enum_cache");
    u32 n = normalize_component_u32(rt::to_u32(value));
    py::object owner_field = rt::get(owner_spec, rt::interned<"field_name">());
    py::list labels;
    labels.append(spec_label(owner_spec));
    if (specs) specs->push_back(py::reinterpret_borrow<py::object>(owner_spec));
    EnumKeys own_keys;
    EnumKeys& made = keys ? *keys : own_keys;
    const Normalizer compare;
    for (py::handle spec : component_specs()) {
        py::object field = rt::get(spec, rt::interned<"field_name">());
        if (rt::py_equal(field, owner_field)) continue;
        // Only fields that can be recognised from a bare value, by pattern or by reverse look-up,
        // can compete for it.
        if (!rt::truthy(rt::get(spec, rt::interned<"value_pattern">())) &&
            !rt::truthy(rt::get(spec, rt::interned<"reverse_lookup">())))
            continue;
        std::optional<py::object> component = component_table_id(execution, field, adapter);
        if (!component) continue;
        py::object table_id = std::move(*component);
        const EnumKeys::Keys& k = made.of(table_id, field);
        py::object cached;
        py::object held = enum_cache_entry(cache, k.key);
        if (held) {
            cached = std::move(held);
        } else {
            py::list errors;
            py::list got = auto_enum_component_values(enum_fn, table_id, field, errors, py::int_(500));
            // Both entries are written before the errors are looked at, so a failed fetch is
            // recorded as well. In this call it adds no label.
            cache[k.key] = got;
            cache[k.error_key] = rt::list_copy(errors);
            if (!errors.empty()) continue;
            cached = got;
        }
        for (py::handle v : cached) {
            if (compare.ref(v) == n) {
                labels.append(spec_label(spec));
                if (specs) specs->push_back(py::reinterpret_borrow<py::object>(spec));
                // One match is enough; going on could list the same field twice.
                break;
            }
        }
    }
    return labels;
}

py::str mentioned_known_value(py::handle spec, py::handle query, py::handle values, const Normalizer& normalize,
                              py::handle consumed) {
    rt::require_dict(spec, "spec");
    rt::require_str(query, "query");
    py::object known = rt::get(spec, "known_values");
    if (!rt::truthy(known)) return py::str("");
    u32 nq = normalize(query);
    // A native normaliser runs no code and fails only on what is not a str:
    // the values are checked at once and put in their form only when a
    // known value of the question needs the test.
    std::optional<std::unordered_set<u32>> authorised;
    auto read_authorised = [&] {
        authorised.emplace();
        for (py::handle v : values) authorised->insert(normalize(v));
    };
    if (normalize.is_native() && (PyList_CheckExact(values.ptr()) || PyTuple_CheckExact(values.ptr()))) {
        for (py::handle v : values)
            if (!PyUnicode_Check(v.ptr())) rt::require_str(v, "value");
    } else {
        read_authorised();
    }
    py::object already = planner_fn("_value_already_consumed");
    // The first known value the question holds that is neither authorised
    // nor consumed.
    auto unclaimed = [&](py::handle k, const u32& form) {
        if (!authorised) read_authorised();
        if (authorised->count(form)) return false;
        return !value_consumed(already, rt::from_u32(form), consumed);
    };
    bool keepable = normalize.is_native() && PyTuple_CheckExact(known.ptr()) && PyUnicode_CheckExact(query.ptr());
    for (Py_ssize_t i = 0; keepable && i < PyTuple_GET_SIZE(known.ptr()); ++i)
        keepable = PyUnicode_CheckExact(PyTuple_GET_ITEM(known.ptr(), i));
    if (!keepable) {
        for (py::handle k : known) {
            const u32& form = normalize.ref(k);
            if (form.empty() || nq.find(form) == u32::npos) continue;
            u32 c = form;  // the authorised forms below are read through the same tables
            if (unclaimed(k, c)) return rt::text_of(k);
        }
        return py::str("");
    }
    // Which of a tuple of strs (which nobody can change) the question
    // holds, in their order, is kept for a question met before.
    static KeptValues kept(512);
    py::object key;
    PyObject* found = nullptr;
    if (kept.seen_before(query)) {
        ValueKey made;
        made.text(query);
        made.object(known);
        made.object(normalize.callable() ? py::handle(normalize.callable()) : py::handle(Py_None));
        key = made.done();
        found = kept.find(key);
    }
    std::vector<Py_ssize_t> held;
    if (found) {
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(found); ++i) held.push_back(PyLong_AsSsize_t(PyTuple_GET_ITEM(found, i)));
    } else {
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(known.ptr()); ++i) {
            const u32& form = normalize.ref(PyTuple_GET_ITEM(known.ptr(), i));
            if (!form.empty() && nq.find(form) != u32::npos) held.push_back(i);
        }
        if (key) {
            py::tuple indices(held.size());
            for (size_t j = 0; j < held.size(); ++j) indices[j] = py::int_(held[j]);
            kept.keep(key, indices);
        }
    }
    for (Py_ssize_t i : held) {
        py::handle k = PyTuple_GET_ITEM(known.ptr(), i);
        u32 c = normalize.ref(k);
        if (unclaimed(k, c)) return rt::text_of(k);
    }
    return py::str("");
}

// Gives the longest common start of the values, less trailing hyphens, underscores and spaces:
// hx-de and hx-us share "hx-", which becomes "hx". If nothing remains, as for red and blue, the
// first value is returned whole; an empty list gives an empty str.
py::str shared_prefix(py::handle values) {
    py::list items = rt::require_list(values, "values");
    if (items.empty()) return py::str("");
    u32 first = text_u32(items[0]);
    u32 prefix = first;
    // The prefix only ever shrinks, so after each value it is a start of all the values read so
    // far.
    for (size_t i = 1; i < items.size(); ++i) {
        u32 v = text_u32(items[i]);
        while (!prefix.empty() && !rt::starts_with(v, prefix)) prefix.pop_back();
    }
    while (!prefix.empty() && (prefix.back() == U'-' || prefix.back() == U'_' || prefix.back() == U' '))
        prefix.pop_back();
    return rt::from_u32(prefix.empty() ? first : prefix);
}

// Must run after the functions named here have been bound to m. The pointers are used for identity
// comparison, so a function rebound later under the same name is treated as foreign.
void adopt_enum_normalizers(py::module_& m) {
    g_component_fn = m.attr("_normalize_component_value").ptr();
    g_department_fn = m.attr("_normalize_department_value").ptr();
    for (OwnFn& own : g_own_fns) own.fn = m.attr(own.name).ptr();
}

void bind_enum_access(py::module_& m) {
    m.def("_normalize_component_value", [](py::object value) {
        return normalize_component_value(rt::require_str(value, "value"));
    }, py::arg("value"));

    m.def("_normalize_enum", [](py::object value) { return normalize_enum(rt::require_str(value, "value")); },
          py::arg("value"));

    // A fresh Normalizer is built for each call, and no GenericWords is passed, so calls from
    // Python look the generic words up each time.
    m.def("_reverse_lookup_component_matches", [](py::object query, py::object values, py::object normalize) {
        auto [candidates, kind] = reverse_lookup_component_matches(query, values, Normalizer(normalize));
        return py::make_tuple(candidates, py::str(kind));
    }, py::arg("query"), py::arg("values"), py::arg("normalize"));

    m.def("_reverse_lookup_component_values", [](py::object query, py::object values, py::object normalize) {
        return reverse_lookup_component_matches(query, values, Normalizer(normalize)).first;
    }, py::arg("query"), py::arg("values"), py::arg("normalize"));

    m.def("_cross_field_candidates", [](py::object owner_spec, py::object value, py::object execution,
                                        py::object enum_fn, py::object enum_cache, py::object adapter) {
        return cross_field_candidates(owner_spec, value, execution, enum_fn, enum_cache, adapter);
    }, py::arg("owner_spec"), py::arg("value"), py::arg("execution"), py::arg("enum_fn"), py::arg("enum_cache"),
       py::arg("adapter"));

    m.def("_mentioned_known_value", [](py::object spec, py::object query, py::object values, py::object normalize,
                                       py::object consumed) {
        return mentioned_known_value(spec, query, values, Normalizer(normalize), consumed);
    }, py::arg("spec"), py::arg("query"), py::arg("values"), py::arg("normalize"), py::arg("consumed"));

    m.def("_shared_prefix", [](py::object values) { return shared_prefix(values); }, py::arg("values"));

    bind_component_enumeration(m);
}

}  // namespace harbex::kestrun
