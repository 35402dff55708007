#include "fields/field_selection.hpp"

#include "text/coverage_words.hpp"

#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "text/lexicon.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

// Every occurrence of label crosses an occurrence of a metric label: they
// share code points and neither holds the other.
bool crosses_metric_labels(const u32& label, const std::vector<py::str>& metric_labels, u32view q) {
    std::vector<Span> own = label_spans(label, q);
    if (own.empty()) return false;
    std::vector<Span> metric;
    for (const py::str& m : metric_labels)
        for (const Span& s : label_spans(rt::to_u32(m), q)) metric.push_back(s);
    return std::all_of(own.begin(), own.end(), [&](const Span& o) {
        return std::any_of(metric.begin(), metric.end(), [&](const Span& m) {
            bool overlap = o.first < m.second && m.first < o.second;
            return overlap && !inside(o, m) && !inside(m, o);
        });
    });
}

using rt::u32;
using rt::u32view;


// The functions requested_fields reads through the module, and the field
// terms' test it reaches through the guidance module, as they stand.
std::vector<py::object> requested_fields_readers() {
    py::object hollin = bound_attr_k<"fenwise", "hollin">();
    return {module_attr_k<"_effective_negated_spans">(), module_attr_k<"_guidance_field_labels">(),
            module_attr_k<"_is_broad_sales_dimension_false_positive">(), module_attr_k<"_label_is_negated">(), hollin,
            attr_k<"has_standalone_term_occurrence">(hollin)};
}

struct RequestedMemo {
    py::object guidance, query;
    py::object kept[2];                   // the dimensions' and the metrics' answers
    std::vector<py::object> readers[2];  // what each was worked out with
    // The guidance's negation spans, which both kinds read alike, and the
    // negation reader they were worked out with.
    py::object spans, spans_reader;
};
RequestedMemo* g_requested_memo = nullptr;


bool call_true(const char* name, py::handle a) { return rt::truthy(vcall(planner_attr(name), a)); }
bool call_true(const char* name, py::handle a, py::handle b) { return rt::truthy(vcall(planner_attr(name), a, b)); }
bool call_true(const char* name, py::handle a, py::handle b, py::handle c) {
    return rt::truthy(vcall(planner_attr(name), a, b, c));
}

// The module's own _is_broad_sales_dimension_false_positive and
// _label_is_negated run directly; replaced ones are called.
bool broad_false_positive(py::handle entry, py::handle nq) {
    if (own<"_is_broad_sales_dimension_false_positive">())
        return broad_sales_false_positive(py::reinterpret_borrow<py::object>(entry),
                                          py::reinterpret_borrow<py::object>(nq));
    return call_true("_is_broad_sales_dimension_false_positive", entry, nq);
}
bool negated_label(py::handle nq, py::handle label, py::handle spans) {
    if (own<"_label_is_negated">()) return label_is_negated_call(nq, label, spans);
    return call_true("_label_is_negated", nq, label, spans);
}

bool is_explicit(py::handle field) { return rt::py_equal(rt::get(field, rt::interned<"selection_source">()), lit<"explicit">()); }

py::str label_of(py::handle field) { return normalized_text(rt::get(field, rt::interned<"verbose_name">())); }

size_t length(py::handle str) { return static_cast<size_t>(PyUnicode_GET_LENGTH(str.ptr())); }

bool str_contains(py::handle haystack, py::handle needle) {
    return PyUnicode_Contains(haystack.ptr(), needle.ptr()) == 1;
}

// str.find over code points; -1 when absent.
Py_ssize_t find(py::handle haystack, py::handle needle) {
    return PyUnicode_Find(haystack.ptr(), needle.ptr(), 0, PY_SSIZE_T_MAX, 1);
}

// A copy of a field record whose selection_source names where it came from.
py::dict marked(py::handle field, const char* source) {
    py::dict copy = py::reinterpret_steal<py::dict>(PyDict_Copy(rt::require_dict(field, "field").ptr()));
    if (!copy) throw py::error_already_set();
    put(copy, rt::interned<"selection_source">(), py::str(source));
    note_marked_copy(copy, field);
    return copy;
}

// --- longest-label swallowing -------------------------------------------

py::list longest_unique_labels(py::handle fields, py::handle normalized_query) {
    rt::require_str(normalized_query, "normalized_query");
    struct Kept {
        py::object field;
        py::str label;
        bool explicit_;
    };
    std::vector<Kept> unique;
    py::set identity_keys;
    for (const py::object& field : rt::read_iterable(fields, "fields")) {
        py::str label = label_of(field);
        bool explicit_ = is_explicit(field);
        py::tuple key = explicit_ ? py::make_tuple("field", rt::text_of(rt::get(field, rt::interned<"field_name">(), lit<"">())))
                                  : py::make_tuple("label", label);
        if (length(label) == 0 || identity_keys.contains(key)) continue;
        identity_keys.add(key);
        unique.push_back({field, label, explicit_});
    }
    bool no_query = length(normalized_query) == 0;
    py::list out;
    for (const Kept& k : unique) {
        bool swallowed = false;
        if (!k.explicit_)
            for (const Kept& longer : unique) {
                if (rt::py_equal(longer.label, k.label) || !str_contains(longer.label, k.label)) continue;
                if (no_query || call_true("_is_swallowed", k.label, longer.label, normalized_query)) {
                    swallowed = true;
                    break;
                }
            }
        if (!swallowed) out.append(k.field);
    }
    return out;
}

// --- requested fields ---------------------------------------------------

py::list requested_fields_of(py::handle guidance, py::handle field_type, py::handle query,
                             RequestedMemo* memo = nullptr);

// Within a reuse scope, the second request for one guidance record, one
// query object and one kind, read with the same functions, is answered
// with a new list of the first answer's entries.
py::list requested_fields(py::handle guidance, py::handle field_type, py::handle query) {
    RequestedMemo* memo = g_requested_memo;
    int kind = -1;
    if (memo && guidance.ptr() == memo->guidance.ptr() && query.ptr() == memo->query.ptr() &&
        PyUnicode_CheckExact(field_type.ptr()))
        kind = is_code(field_type, "dimensions") ? 0 : is_code(field_type, "metrics") ? 1 : -1;
    if (kind < 0) return requested_fields_of(guidance, field_type, query);
    std::vector<py::object> readers = requested_fields_readers();
    auto same = [](const py::object& a, const py::object& b) { return a.ptr() == b.ptr(); };
    if (memo->kept[kind] && std::equal(readers.begin(), readers.end(), memo->readers[kind].begin(),
                                       memo->readers[kind].end(), same))
        return rt::list_copy(memo->kept[kind]);
    py::list out = requested_fields_of(guidance, field_type, query, memo);
    memo->kept[kind] = rt::list_copy(out);
    memo->readers[kind] = std::move(readers);
    return out;
}

// The guidance's negation spans over the normalised query. Within a reuse
// scope, while the module's own readers stand and corlith's negation reader
// is the one the first reading used, the second kind reuses the first's.
py::object guidance_spans(py::handle guidance, py::handle nq, RequestedMemo* memo) {
    bool reusable = memo && own<"_effective_negated_spans">() && own<"_guidance_field_labels">() &&
                    own<"_label_is_negated">();
    py::object reader = reusable ? bound_attr_k<"corlith", "negated_spans">() : py::object();
    if (reusable && memo->spans && memo->spans_reader.ptr() == reader.ptr()) return memo->spans;
    py::object spans = vcall(module_attr_k<"_effective_negated_spans">(), nq, vcall(module_attr_k<"_guidance_field_labels">(), guidance));
    if (reusable) {
        memo->spans = spans;
        memo->spans_reader = reader;
    }
    return spans;
}

py::list requested_fields_of(py::handle guidance, py::handle field_type, py::handle query, RequestedMemo* memo) {
    rt::require_dict(guidance, "guidance");
    rt::require_str(field_type, "field_type");
    rt::require_str(query, "query");
    py::object entries = get_or_list(get_or_dict(guidance, rt::interned<"field_guidance">()), rt::to_utf8(field_type).c_str());
    py::str nq = normalized_text(query);
    py::object spans = guidance_spans(guidance, nq, memo);
    bool dimensions = rt::py_equal(field_type, lit<"dimensions">());

    struct Ranked {
        size_t position;
        size_t index;
        py::object entry;
    };
    std::vector<Ranked> kept;
    size_t index = 0;
    for (const py::object& entry : rt::read_iterable(entries, "fields")) {
        size_t i = index++;
        if (!rt::is_dict(entry)) continue;
        py::object source = rt::get(entry, rt::interned<"selection_source">());
        py::str label = label_of(entry);
        if (dimensions && broad_false_positive(entry, nq)) continue;
        bool by_source = rt::py_equal(source, lit<"explicit">()) || rt::py_equal(source, lit<"semantic_alias">());
        if (!by_source) {
            if (length(label) == 0 || !standalone_term(label, nq) || negated_label(nq, label, spans))
                continue;
        }
        Py_ssize_t at = length(label) ? find(nq, label) : -1;
        kept.push_back({at >= 0 ? static_cast<size_t>(at) : length(nq), i, entry});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        return a.position != b.position ? a.position < b.position : a.index < b.index;
    });
    py::list out;
    for (const Ranked& r : kept) out.append(r.entry);
    return out;
}

// Every mention of the label follows what `before` ends with: 其他平台 after
// an exclusion, 两个国家 before a total.
bool only_after(u32view q, u32view label, const rt::Regex& before) {
    if (label.empty()) return false;
    bool any = false;
    for (size_t at = q.find(label); at != u32::npos; at = q.find(label, at + 1)) {
        if (!before.found_in(q.substr(0, at))) return false;
        any = true;
    }
    return any;
}

// The text before a field label ends with values an exclusion took out:
// 沃尔玛和Temu之外的平台, 不含美国和日本的国家. The label names the values
// left, as 其他平台 does; with a total word they are one row.
const rt::Regex& excluded_values_before() {
    static const rt::Regex* re = compile(
        std::string(R"re((?:(?:之外|以外|除外)的?|(?:)re") + exclusion_grammar().exclusion_verbs +
            R"re()[^，。；！？,;!?]{1,64}?的)\s*$)re",
        rt::RE_IGNORECASE);
    return *re;
}

// Every mention of the label is followed by what `after` opens with.
bool only_before(u32view q, u32view label, const rt::Regex& after) {
    if (label.empty()) return false;
    bool any = false;
    for (size_t at = q.find(label); at != u32::npos; at = q.find(label, at + 1)) {
        if (!after.match(q, at + label.size())) return false;
        any = true;
    }
    return any;
}

// An English field word before an exclusion (platforms other than A and B,
// countries excluding A) names the values left, as A和B之外的平台 does; one
// after "other" (the other platforms) names them as 其他平台 does.
const rt::Regex& exclusion_after() {
    static const rt::Regex* re =
        compile(std::string(R"re(\s*(?:)re") + exclusion_grammar().english_verbs + R"re()(?![a-z]))re", rt::RE_IGNORECASE);
    return *re;
}
const rt::Regex& english_rest_before() {
    static const rt::Regex* re = compile(R"re((?<![a-z])(?:other|remaining|rest\s+of\s+the)\s*$)re", rt::RE_IGNORECASE);
    return *re;
}

// 所有平台 / 全部的国家 with one total asked (所有平台的总销售额, 全部国家
// 一共, 所有品牌的销量合计): the field is the whole of it, one row over all
// its values. 各 / 每个 / 分别 and a 按 of the same field still ask for a
// row each, as does a mention of the field not after 所有 / 全部, and so
// does a ranking or a choice among the values (所有平台总销售额最高的是哪个,
// 所有国家中排名前三的). 全 written onto the field (全渠道, 全部门) is the
// whole of it with or without a total word.
// The asker's own (我们店铺, 咱家的店, 本店) is the business they speak
// for: every value of the field, one row over them all; their own unit
// (我们部门, 我们团队) is no row per value either: it is one the catalogue
// cannot name, which the coverage check asks about. The field is found under
// its label or a name the lexicon gives it. 自家 (自家店: one's own site or
// store, against the marketplaces) is no such word.
bool asker_own_field(u32view q, u32view label) {
    if (q.find(U"我们") == u32::npos && q.find(U"咱") == u32::npos && q.find(U"我家") == u32::npos &&
        q.find(U'本') == u32::npos)
        return false;
    static const rt::Regex* own = compile(R"re((?:我们|咱们|我家|咱家|(?<![日基根资成样版])本)的?\s*$)re");
    std::vector<u32view> words{label};
    for (const lexicon::Name& n : lexicon::names())
        if (n.kind == lexicon::Kind::field && n.place != lexicon::Place::phrase && !n.labels.empty() &&
            n.labels.front() == label)
            words.push_back(n.name);
    // A name inside a longer one found (组 of 销售小组) is that one's.
    auto inside_longer = [&](size_t at, size_t n) {
        for (u32view o : words)
            if (o.size() > n)
                for (size_t b = q.find(o); b != u32::npos && b <= at; b = q.find(o, b + 1))
                    if (at + n <= b + o.size()) return true;
        return false;
    };
    bool any = false;
    for (u32view w : words)
        for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1)) {
            if (inside_longer(at, w.size())) continue;
            if (!own->found_in(q.substr(0, at))) return false;
            any = true;
        }
    return any;
}

// A ranking or a choice (哪个, 最高, 前3) is among the values of another
// field still grouped when one is (所有国家加起来哪个平台卖得最多: the
// platforms, over every country); with none, among this field's own.
// 平台合计, 国家加起来 (各国家销售额，平台合计): the figure over the whole field;
// 各平台合计 is a total per platform.
bool summed_over(u32view q, u32view label) {
    const FieldGrammar& g = field_grammar();
    if (!only_before(q, label, *g.summed_after)) return false;
    for (size_t at = q.find(label); at != u32::npos; at = q.find(label, at + 1))
        if (g.grouped_before->found_in(q.substr(at > 6 ? at - 6 : 0, at > 6 ? 6 : at))) return false;
    return true;
}

bool whole_of_field(u32view q, u32view label, bool one_total, bool other_grouped) {
    static const rt::Regex* written_onto = compile(R"re((?:(?<![完安齐健周保万])|(?<=[上本这下每]周))全\s*$)re");
    const bool whole = only_after(q, label, *written_onto) || asker_own_field(q, label) ||
                       (one_total && only_after(q, label, *field_grammar().all_of_before)) || summed_over(q, label);
    if (!whole || field_grammar().each_word->found_in(q)) return false;
    if (other_grouped) return true;
    const OrderGrammar& o = order_grammar();
    return q.find(U'哪') == u32view::npos && q.find(U'谁') == u32view::npos && !o.desc->found_in(q) &&
           !o.asc->found_in(q) && !o.limit->found_in(q);
}

// Whether the question asks for one total: a total word (in total,
// combined and their kin included), or 总 written before a metric it
// names (总销售额, 总订单量).
bool asks_one_total(u32view q, bool total_word, const std::vector<py::str>& metric_labels) {
    if (total_word) return true;
    for (size_t at = q.find(U'总'); at != u32::npos; at = q.find(U'总', at + 1))
        for (const py::str& m : metric_labels)
            if (u32 l = rt::to_u32(m); !l.empty() && q.substr(at + 1, l.size()) == l) return true;
    return false;
}

// --- model-visible fields -----------------------------------------------

py::tuple selected_fields(py::handle guidance, py::handle query, py::handle labels) {
    rt::require_dict(guidance, "guidance");
    rt::require_str(query, "query");
    rt::require_dict(labels, "authorized_field_labels");
    const char* kinds[] = {"dimensions", "metrics"};
    py::list named[2] = {requested_fields(guidance, rt::interned<"dimensions">(), query),
                         requested_fields(guidance, rt::interned<"metrics">(), query)};

    py::object natural = py::tuple(vcall(module_attr_k<"_natural_base_field_matches">(), labels, query))[0];
    for (int k = 0; k < 2; ++k) {
        py::set names;
        for (py::handle e : named[k]) names.add(rt::text_of(rt::get(e, rt::interned<"field_name">(), lit<"">())));
        for (const py::object& e : rt::read_iterable(get_or_list(natural, kinds[k]), kinds[k]))
            if (!names.contains(rt::text_of(rt::get(e, rt::interned<"field_name">(), lit<"">())))) named[k].append(e);
    }

    py::str nq = normalized_text(query);
    py::object negated = vcall(module_attr_k<"_effective_negated_spans">(), nq, py::list());
    auto hit = [&](py::handle entry, bool dimension) {
        py::str label = label_of(entry);
        if (dimension && broad_false_positive(entry, nq)) return false;
        if (length(label) == 0 || !standalone_term(label, nq)) return false;
        return !negated_label(nq, label, negated);
    };
    for (int k = 0; k < 2; ++k) {
        if (!named[k].empty()) continue;
        py::list found;
        for (const py::object& e : rt::read_iterable(rt::get(labels, kinds[k], py::list()), kinds[k])) {
            if (!rt::is_dict(e)) rt::type_error(kinds[k], "a list of field records", e);
            if (hit(e, k == 0)) found.append(marked(e, "authorized_query_label"));
        }
        named[k] = found;
    }

    // An English grouping (by country) names its dimension as 按国家 does.
    std::vector<u32> english = english_grouped_fields(question_text(query).points());
    if (!english.empty()) {
        py::set names;
        for (py::handle e : named[0]) names.add(rt::text_of(rt::get(e, rt::interned<"field_name">(), lit<"">())));
        for (const py::object& e : rt::read_iterable(rt::get(labels, rt::interned<"dimensions">(), py::list()), "dimensions")) {
            py::str name = rt::text_of(rt::get(e, rt::interned<"field_name">(), lit<"">()));
            if (names.contains(name) ||
                std::find(english.begin(), english.end(), rt::to_u32(name)) == english.end())
                continue;
            named[0].append(marked(e, "authorized_query_label"));
            names.add(name);
        }
    }

    // 哪个品牌 / 哪位销售 names its dimension as 各品牌 does, whatever the
    // guidance ranked first.
    if (u32 q = rt::to_u32(nq); q.find(U'哪') != u32::npos) {
        const rt::Regex& which = *field_grammar().which_word_before;
        py::set names;
        for (py::handle e : named[0]) names.add(rt::text_of(rt::get(e, rt::interned<"field_name">(), lit<"">())));
        for (const py::object& e : rt::read_iterable(rt::get(labels, rt::interned<"dimensions">(), py::list()), "dimensions")) {
            if (!rt::is_dict(e)) continue;
            py::str name = rt::text_of(rt::get(e, rt::interned<"field_name">(), lit<"">()));
            u32 label = rt::to_u32(label_of(e));
            if (label.empty() || names.contains(name)) continue;
            bool asked = false;
            for (size_t at = q.find(label); at != u32::npos && !asked; at = q.find(label, at + 1))
                asked = which.found_in(u32view(q).substr(0, at));
            if (!asked || !hit(e, true)) continue;
            named[0].append(marked(e, "authorized_query_label"));
            names.add(name);
        }
    }

    py::list recommended[2];
    if (named[0].empty() && named[1].empty()) {
        py::object guide = get_or_dict(guidance, rt::interned<"field_guidance">());
        size_t limit = module_attr_k<"MAX_RECOMMENDED_FIELDS">().cast<size_t>();
        for (int k = 0; k < 2; ++k) {
            std::vector<py::object> entries = rt::read_iterable(get_or_list(guide, kinds[k]), kinds[k]);
            for (size_t i = 0; i < entries.size() && i < limit; ++i)
                if (rt::is_dict(entries[i])) recommended[k].append(marked(entries[i], "recommended"));
        }
    }

    // One field conclusion per stretch of text, then the order of mention
    // (labels the question does not spell come first).
    for (int k = 0; k < 2; ++k) {
        py::list unique = longest_unique_labels(named[k], nq);
        std::vector<std::pair<Py_ssize_t, py::object>> keyed;
        for (py::handle e : unique) keyed.emplace_back(find(nq, label_of(e)), py::reinterpret_borrow<py::object>(e));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        named[k] = py::list();
        for (auto& [pos, e] : keyed) named[k].append(e);
    }

    // A label read as a metric is no dimension as well.
    std::vector<py::str> metric_labels;
    for (py::handle m : named[1])
        if (!is_explicit(m)) metric_labels.push_back(label_of(m));
    py::list dims;
    QuestionText nq_text = question_text(nq);
    const u32& q32 = nq_text.points();
    const ExclusionGrammar& ex = exclusion_grammar();
    const FieldGrammar& g = field_grammar();
    const bool excludes = (ex.exclusion_around->found_in(q32) || ex.exclusion_prefix->found_in(q32)) &&
                          !g.each_word->found_in(q32);
    const bool totals = g.total_word->found_in(q32);
    bool one_total = false;
    if (q32.find(U"所有") != u32::npos || q32.find(U"全部") != u32::npos) {
        std::vector<py::str> named_metrics;
        for (py::handle m : named[1]) named_metrics.push_back(label_of(m));
        // 所有店铺 with values taken out of it (all stores except TikTok, 除了二部
        // 以外所有部门): the rest of them, one figure over what is left. A
        // grouping said not wanted (不要按国家分) takes out no value.
        static const rt::Regex* unsplit = compile(
            R"re((?:不|别|无需|无须|不用|不必|不需要|不要|没必要)\s*(?:再)?\s*(?:区分|分开|拆分|拆|分|按照|按|以))re");
        one_total = asks_one_total(q32, totals, named_metrics) || (excludes && !unsplit->found_in(q32));
    }
    const bool each = g.each_word->found_in(q32);
    // The fields kept that are read whole but for a ranking: beside another
    // field kept, the ranking is that one's and they are the whole.
    // 0: grouped, 1: whole, 2: a time field (周 of 上周), a grain the time
    // wording may drop, no field ranked.
    std::vector<int> whole_but_ranked;
    for (py::handle d : named[0]) {
        py::str label = label_of(d);
        const u32 l32 = rt::to_u32(label);
        if (whole_of_field(q32, l32, one_total, false)) continue;
        auto names_rest = [&] {
            return only_after(q32, l32, excluded_values_before()) || only_before(q32, l32, exclusion_after());
        };
        if (!is_explicit(d) && ((excludes && (only_after(q32, l32, *g.rest_word_before) ||
                                              only_after(q32, l32, english_rest_before()))) ||
                                (totals && (only_after(q32, l32, *g.count_word_before) || (!each && names_rest())))))
            continue;
        bool keep = is_explicit(d) || (call_true("_is_sales_person_dimension", d) && sales_person_requested(nq));
        if (!keep)
            keep = std::none_of(metric_labels.begin(), metric_labels.end(), [&](const py::str& m) {
                return str_contains(m, label) &&
                       (rt::py_equal(label, m) || call_true("_is_swallowed", label, m, nq));
            });
        // A label that the question writes only across the start or the end
        // of a metric's label (仓库 in 德国仓库存周转天数: 仓 and 库存) is not
        // written as a field.
        if (keep && !is_explicit(d) && crosses_metric_labels(rt::to_u32(label), metric_labels, q32)) keep = false;
        if (keep) {
            dims.append(d);
            static const std::vector<u32> time_labels{U"日", U"月", U"周", U"年", U"天", U"季度", U"月份", U"日期",
                                                      U"账单日期", U"创建时间"};
            whole_but_ranked.push_back(!is_explicit(d) && whole_of_field(q32, l32, one_total, true) ? 1
                                       : std::find(time_labels.begin(), time_labels.end(), l32) != time_labels.end() ? 2
                                                                                                                : 0);
        }
    }
    if (std::count(whole_but_ranked.begin(), whole_but_ranked.end(), 0) > 0 &&
        std::count(whole_but_ranked.begin(), whole_but_ranked.end(), 1) > 0) {
        py::list grouped;
        for (size_t i = 0; i < whole_but_ranked.size(); ++i)
            if (whole_but_ranked[i] != 1) grouped.append(dims[i]);
        dims = grouped;
    }
    // 仓库里, 仓里 with no word of grouping before it: where the figures are.
    {
        py::list own;
        for (py::handle d : dims) {
            const u32 l = rt::to_u32(label_of(d));
            bool place = !is_explicit(d) && !l.empty() && q32.find(l) != u32::npos;
            for (size_t at = q32.find(l); place && at != u32::npos; at = q32.find(l, at + 1))
                place = field_word_as_place(q32, at, at + l.size()) ||
                        (l == U"仓库" && !(at + l.size() < q32.size() && q32[at + l.size()] == U'存') &&
                         field_word_after_country(q32, at) != u32::npos);
            if (!place) own.append(d);
        }
        dims = own;
    }
    // 多渠道, 多平台: a row per value of the field, unless another field is
    // grouped beside it (多渠道看下各平台毛利): then it is the scope over them all.
    if (py::len(dims) > 1) {
        static const rt::Regex* many = compile(R"re((?<![最很许好太更较得不越么])多\s*$)re");
        static const rt::Regex* marked = compile(R"re((?:各个|各|每一个|每个|每|按照|按|分)\s*$)re");
        py::list own;
        bool beside = false;
        for (py::handle d : dims) {
            const u32 l = rt::to_u32(label_of(d));
            if (is_explicit(d) || !only_after(q32, l, *many)) own.append(d);
            beside = beside || only_after(q32, l, *marked);
        }
        if (beside && py::len(own) > 0) dims = own;
    }
    py::list union_labels;
    for (py::handle d : dims)
        if (py::str l = label_of(d); length(l)) union_labels.append(l);
    for (py::handle m : named[1])
        if (py::str l = label_of(m); length(l)) union_labels.append(l);
    py::list final_dims;
    for (py::handle d : dims)
        if (is_explicit(d) || !call_true("_is_swallowed_by_union", label_of(d), union_labels, nq)) final_dims.append(d);

    std::vector<py::str> dim_labels;
    for (py::handle d : final_dims) dim_labels.push_back(label_of(d));
    py::list metrics;
    for (py::handle m : named[1]) {
        py::str label = label_of(m);
        bool inside_dimension = std::any_of(dim_labels.begin(), dim_labels.end(), [&](const py::str& x) {
            return !rt::py_equal(x, label) && str_contains(x, label);
        });
        if (is_explicit(m) || !inside_dimension) metrics.append(m);
    }
    return py::make_tuple(final_dims, metrics, recommended[0], recommended[1]);
}

// --- filter-side label masking ------------------------------------------

// Case-insensitive equality of two normalised characters: after case
// folding only the dotless i still differs from the i that re's IGNORECASE
// takes it for.
bool same_letter(char32_t a, char32_t b) {
    if (a == b) return true;
    auto dotless = [](char32_t c) { return c == U'i' || c == U'\u0131'; };
    return dotless(a) && dotless(b);
}

bool label_at(u32view text, size_t pos, u32view label) {
    if (pos + label.size() > text.size()) return false;
    for (size_t i = 0; i < label.size(); ++i)
        if (!same_letter(text[pos + i], label[i])) return false;
    return true;
}

const char32_t* const kMaskPrefixWords[] = {U"只看", U"仅看", U"筛选", U"过滤"};

struct MaskGrammar {
    const rt::Regex* copula_tail;     // the filter operator, not a question word
    const rt::Regex* suffix_tail;     // … 除外 / 之外 / 以外
    const rt::Regex* exclusion_tail;  // an exclusion verb and its value
    const rt::Regex* value_tail;      // a value after 只看/筛选 + label
    const rt::Regex* prefix;          // 只看 / 仅看 / 筛选 / 过滤
};

const MaskGrammar& mask_grammar() {
    static const MaskGrammar& g = rt::keep([] {
        const char* op = R"re((?:不等于|不为|!=|<>|not\s+in|为|是|等于|=|＝|:|：))re";
        // Any asking word after the copula (是哪一个, 是哪位, 为哪几家) asks which.
        const char* ask = "(?:哪|什么|啥|多少|几个|几位|几家|谁)";
        const char* value = R"re([\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40})re";
        MaskGrammar m;
        // 「以品牌为维度」 names a grouping, not a value of 品牌.
        m.copula_tail = compile(std::string(R"re(\s*)re") + op + R"re(\s*(?!)re" + ask +
                                    "|维度|单位|分组|粒度)", rt::RE_IGNORECASE);
        m.suffix_tail = compile("[^，,。；;！？!?]{1,48}(?:除外|之外|以外)", rt::RE_IGNORECASE);
        m.exclusion_tail = compile(std::string(R"re(\s*(?:中|里|里面|当中)?\s*(?:)re") +
                                       exclusion_grammar().exclusion_verbs + R"re()\s*掉?\s*)re" + value,
                                   rt::RE_IGNORECASE);
        m.value_tail = compile(std::string(R"re(\s*)re") + value, rt::RE_IGNORECASE);
        m.prefix = compile(R"re((?:只看|仅看|筛选|过滤)\s*)re", rt::RE_IGNORECASE);
        return m;
    }());
    return g;
}

using Matches = std::vector<std::pair<size_t, size_t>>;

// The label's non-overlapping occurrences, left to right, that the test
// accepts: each a match of label(?=tail) on the text as it stands.
template <class Accept>
Matches label_matches(u32view text, u32view label, Accept&& accept) {
    Matches out;
    for (size_t pos = 0; pos + label.size() <= text.size();) {
        if (label_at(text, pos, label) && accept(pos, pos + label.size())) {
            out.emplace_back(pos, pos + label.size());
            pos += label.size();
        } else {
            ++pos;
        }
    }
    return out;
}

void blank(u32& text, size_t start, size_t end) {
    for (size_t i = start; i < end; ++i) text[i] = U' ';
}

// The labels the masking reads: each record's label value (null for a
// record that is no dict), the dimensions' first, and how many of them are
// the dimensions'. `plain` tells whether every list is an exact list, every
// record an exact dict or no dict at all and every value a str or None, so
// that the values alone decide the masking.
struct MaskLabels {
    std::vector<py::object> values;
    size_t dimensions = 0;
    bool plain = true;
};

MaskLabels mask_labels(py::handle labels_record) {
    MaskLabels out;
    for (const char* kind : {"dimensions", "metrics"}) {
        py::object records = rt::get(labels_record, kind, py::list());
        out.plain = out.plain && PyList_CheckExact(records.ptr());
        for (const py::object& e : rt::read_iterable(records, kind)) {
            if (!rt::is_dict(e)) {
                out.values.emplace_back();
                continue;
            }
            py::object label = rt::get(e, rt::interned<"verbose_name">());
            out.plain = out.plain && PyDict_CheckExact(e.ptr()) && (label.is_none() || PyUnicode_CheckExact(label.ptr()));
            out.values.push_back(std::move(label));
        }
        if (kind[0] == 'd') out.dimensions = out.values.size();
    }
    return out;
}

u32 masked_query(py::handle query, const MaskLabels& read) {
    const MaskGrammar& g = mask_grammar();
    LabelScope scope;
    u32 masked = rt::to_u32(normalized_text(query));
    const u32 original = masked;
    // Blanking never makes a 只看/仅看/筛选/过滤 (words without case), so a
    // text without one never needs the prefixed reading.
    const bool any_prefix = std::any_of(std::begin(kMaskPrefixWords), std::end(kMaskPrefixWords),
                                        [&](const char32_t* w) { return original.find(w) != u32::npos; });

    std::vector<u32view> labels;
    std::vector<std::pair<size_t, size_t>> full_label_spans;
    for (size_t i = 0; i < read.values.size(); ++i) {
        if (!read.values[i]) continue;
        const u32& label = label_ref(read.values[i]);
        if (label.empty()) continue;
        for (const Span& s : label_spans(label, original)) full_label_spans.push_back(s);
        if (i < read.dimensions && std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(label);
    }
    std::stable_sort(labels.begin(), labels.end(), [](u32view a, u32view b) { return a.size() > b.size(); });

    for (u32view label : labels) {
        // Without an occurrence in the text as it stands there is nothing to
        // blank (an i or a dotless i matches either, so those labels are
        // always read).
        if (label.find_first_of(U"i\u0131") == u32view::npos && masked.find(label) == u32::npos) continue;
        const size_t n = label.size();
        auto tail = [&](const rt::Regex* re, size_t at) { return re->match(masked, at).has_value(); };
        for (const auto& [s, e] : label_matches(masked, label, [&](size_t, size_t end) {
                 return tail(g.copula_tail, end);
             }))
            blank(masked, s, e);
        for (const auto& [s, e] : label_matches(masked, label, [&](size_t, size_t end) {
                 return tail(g.suffix_tail, end);
             }))
            blank(masked, s, e);
        for (const auto& [s, e] : label_matches(masked, label, [&](size_t start, size_t end) {
                 if (start > 0) {
                     char32_t before = masked[start - 1];
                     if (before == U'各' || before == U'每' || before == U'按' || before == U'分') return false;
                 }
                 return tail(g.exclusion_tail, end);
             })) {
            // A piece of a strictly longer authorised label stays.
            bool inside_longer = std::any_of(full_label_spans.begin(), full_label_spans.end(), [&](const auto& f) {
                return f.first <= s && e <= f.second && f.second - f.first > e - s;
            });
            if (!inside_longer) blank(masked, s, e);
        }
        // 只看/筛选 + label + value: the prefix stays, the label is blanked.
        if (!any_prefix) continue;
        Matches prefixed;
        size_t last_end = 0;
        g.prefix->for_each(masked, [&](const rt::Match& p) {
            size_t at = p.end();
            if (p.start() >= last_end && label_at(masked, at, label) && tail(g.value_tail, at + n)) {
                prefixed.emplace_back(at, at + n);
                last_end = at + n;
            }
            return true;
        });
        for (const auto& [s, e] : prefixed) blank(masked, s, e);
    }
    return masked;
}

// The masked text of a question, kept with the label values it was made
// from: the masking reads nothing else.
struct KeptMask {
    py::object query, masked;
    MaskLabels labels;
};
constexpr size_t kMaxKeptMasks = 256;
// A text is masked with the labels of each dataset a call plans it over:
// a few of them are kept side by side rather than pushing each other out.
constexpr size_t kMasksPerText = 4;
PyObject* g_mask_index = nullptr;  // question text -> position in g_masks
std::vector<std::vector<KeptMask>>* g_masks = nullptr;

bool same_labels(const MaskLabels& a, const MaskLabels& b) {
    if (a.dimensions != b.dimensions || a.values.size() != b.values.size()) return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
        PyObject *x = a.values[i].ptr(), *y = b.values[i].ptr();
        if (x == y) continue;
        if (!x || !y || x == Py_None || y == Py_None) return false;
        int c = PyUnicode_Compare(x, y);
        if (c == -1 && PyErr_Occurred()) throw py::error_already_set();
        if (c != 0) return false;
    }
    return true;
}

py::str query_without_component_filter_labels(py::handle query, py::handle labels_record) {
    rt::require_str(query, "query");
    rt::require_dict(labels_record, "authorized_field_labels");
    MaskLabels read = mask_labels(labels_record);
    if (!read.plain || !PyUnicode_CheckExact(query.ptr())) return rt::from_u32(masked_query(query, read));
    if (!g_mask_index) {
        g_mask_index = PyDict_New();
        if (!g_mask_index) throw py::error_already_set();
        g_masks = new std::vector<std::vector<KeptMask>>();
    }
    PyObject* at = PyDict_GetItemWithError(g_mask_index, query.ptr());
    if (!at && PyErr_Occurred()) throw py::error_already_set();
    if (at)
        for (const KeptMask& k : (*g_masks)[PyLong_AsSize_t(at)])
            if (same_labels(k.labels, read)) return py::reinterpret_borrow<py::str>(k.masked);
    py::str masked = rt::from_u32(masked_query(query, read));
    if (at) {
        std::vector<KeptMask>& kept = (*g_masks)[PyLong_AsSize_t(at)];
        if (kept.size() >= kMasksPerText) kept.erase(kept.begin());
        kept.push_back({py::reinterpret_borrow<py::object>(query), masked, std::move(read)});
        return masked;
    }
    if (g_masks->size() >= kMaxKeptMasks) {
        PyDict_Clear(g_mask_index);
        g_masks->clear();
    }
    py::int_ position(g_masks->size());
    g_masks->emplace_back().push_back({py::reinterpret_borrow<py::object>(query), masked, std::move(read)});
    if (PyDict_SetItem(g_mask_index, query.ptr(), position.ptr()) < 0) throw py::error_already_set();
    return masked;
}

}  // namespace

RequestedFieldsReuse::RequestedFieldsReuse(py::handle guidance, py::handle query) {
    if (g_requested_memo) return;  // an outer scope stands
    auto* memo = new RequestedMemo();
    memo->guidance = py::reinterpret_borrow<py::object>(guidance);
    memo->query = py::reinterpret_borrow<py::object>(query);
    g_requested_memo = memo;
    owner_ = memo;
}

RequestedFieldsReuse::~RequestedFieldsReuse() {
    if (!owner_) return;
    g_requested_memo = nullptr;
    delete static_cast<RequestedMemo*>(owner_);
}

bool label_is_negated_call(py::handle normalized_query, py::handle label, py::handle negated) {
    QuestionText question = question_text(rt::require_str(normalized_query, "normalized_query"));
    const rt::u32& q = question.points();
    rt::u32 l = rt::to_u32(rt::require_str(label, "label"));
    return label_is_negated(q, l, read_spans(negated, "negated"));
}

bool standalone_term(py::handle term, py::handle query) {
    return rt::truthy(vcall(attr_k<"has_standalone_term_occurrence">(bound_attr_k<"fenwise", "hollin">()), term, query));
}

bool sales_person_requested(py::handle query) {
    if (rt::truthy(vcall(attr_k<"sales_person_dimension_requested">(bound_attr_k<"fenwise", "hollin">()), query)))
        return true;
    const FieldGrammar& g = field_grammar();
    const u32 q = rt::to_u32(normalized_text(query));
    // A keyword of its own among blank-separated ones (销售 销售额 上月, 上周 订单量 销售): the field
    // word next to a figure, a grouping by the person.
    static const rt::Regex& keyword = rt::make_kept<rt::Regex>(R"re((?:^|\s)销售(?:人员|员)?(?=\s|$))re");
    if (q.find(U'销') != u32::npos && q.find(U' ') != u32::npos && keyword.found_in(q)) return true;
    // 各个销售, 每一位业务员: each of them, one row per person.
    static const rt::Regex& each = rt::make_kept<rt::Regex>(
        R"re((?:各个|每一[个位名]|每名)\s*(?:销售负责人|销售人员|销售员|业务员|销售)(?!额|金额|量|小组|数据|情况|表现|业绩|概况|趋势|走势|订单))re");
    if (q.find(U'销') != u32::npos || q.find(U'业') != u32::npos)
        if (each.found_in(q)) return true;
    // 其他销售各自的业绩: each of the sales persons left asks for the person.
    return g.which_sales_person->found_in(q) || (g.rest_sales_person->found_in(q) && g.each_word->found_in(q));
}

void bind_field_selection(py::module_& m) {
    mask_grammar();

    m.def("_longest_unique_labels", [](py::object fields, py::object normalized_query) {
        return longest_unique_labels(fields, normalized_query);
    }, py::arg("fields"), py::arg("normalized_query") = "");

    m.def("_requested_fields", [](py::object guidance, py::object field_type, py::object query) {
        return requested_fields(guidance, field_type, query);
    }, py::arg("guidance"), py::arg("field_type"), py::arg("query"));

    m.def("_selected_fields", [](py::object guidance, py::object query, py::object authorized_field_labels) {
        return selected_fields(guidance, query, authorized_field_labels);
    }, py::arg("guidance"), py::arg("query"), py::arg("authorized_field_labels"));

    m.def("_query_without_component_filter_labels", [](py::object query, py::object authorized_field_labels) {
        return query_without_component_filter_labels(query, authorized_field_labels);
    }, py::arg("query"), py::arg("authorized_field_labels"));
}

}  // namespace harbex::kestrun
