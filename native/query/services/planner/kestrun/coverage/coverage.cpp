// Question coverage: after the plan is made, the question is read once more
// for what it names (groupings in every phrasing, values named for a field,
// metric words) and each finding is checked against what the plan binds: a
// dimension, a filter value, a metric, or a stretch another part owns (the
// window, currency words, platform and department values). A planned
// contract that leaves something uncovered is demoted to clarify_required
// with a reason code and a Chinese message naming it, so the agent never
// receives a total where the user asked for a breakdown, or everything
// where the user named one value.
//
// Numeric conditions on a metric, time grains and windows beyond the
// calendar are asked about by the projection's own gate, before the query
// template exists: none of them can be bound by a template at all.
#include "coverage/coverage.hpp"

#include "text/coverage_words.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/grammar.hpp"
#include "fields/field_binding.hpp"
#include "scope/currency.hpp"
#include "components/department_values.hpp"
#include "coverage/question_owners.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

using namespace coverage_words;

const char* const kGroupingCode = "grouping_not_applied";
const char* const kFilterCode = "filter_value_not_applied";
const char* const kMetricCode = "metric_not_applied";
const char* const kUnownedCode = "question_text_not_applied";
// A finding's field for a dataset the question names: this, then its alias.
const u32 kNamedDataset = U"\x02dataset:";
// A finding's field for the one metric of the selected dataset a word is part of.
const u32 kSelectedMetric = U"\x02metric:";
// An ask quotes this many unowned stretches at most: enough to show what was
// not read, short enough for the contract's size cap.
constexpr size_t kMostUnownedReported = 6;

// ------------------------------------------------------------------ the plan

struct Plan {
    u32 alias;
    std::vector<u32> dimensions;      // field names
    std::vector<u32> metric_words;    // every word of every bound metric
    std::vector<u32> metric_fields;   // the bound metrics' field names
    std::vector<u32> filter_values;   // folded
    std::vector<u32> department_values;  // the department filters, in the department form (1部 = 一部)
    std::vector<u32> filter_fields;      // fields a filter of the plan names
    bool negative = false;               // a filter excludes values
    bool date_dimension = false;         // a dimension is the dataset's date
    u32 shape;                           // order, limit and currency templates, as one text
    std::vector<std::pair<size_t, size_t>> owned;  // stretches other parts own
};

void add_values(std::vector<u32>& out, py::handle value) {
    if (rt::is_str(value)) add_unique(out, fold(rt::to_u32(value)));
    else if (rt::is_list(value) || rt::is_tuple(value))
        for (py::handle v : value) add_values(out, v);
    else if (rt::is_int(value) || rt::is_float(value)) add_unique(out, fold(rt::to_u32(rt::text_of(value))));
}

Plan plan_of(py::handle execution, py::handle tmpl, const Vocabulary& v) {
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    for (py::handle d : get_or_list(tmpl, "dimensions")) add_unique(p.dimensions, fold_text(rt::get(d, "field")));
    for (py::handle m : get_or_list(tmpl, "metrics")) {
        u32 field = fold_text(rt::get(m, "field"));
        add_unique(p.metric_fields, field);
        auto it = v.metric_words_of.find(key_of(p.alias, field));
        if (it != v.metric_words_of.end())
            for (const u32& w : it->second) add_unique(p.metric_words, w);
    }
    auto add_department = [&](py::handle value) {
        if (rt::is_str(value)) add_unique(p.department_values, normalize_department_value(value));
        else if (rt::is_list(value))
            for (py::handle v : value)
                if (rt::is_str(v)) add_unique(p.department_values, normalize_department_value(v));
    };
    for (py::handle f : get_or_list(tmpl, "filters")) {
        u32 field = fold_text(rt::get(f, "field"));
        u32 op = fold_text(rt::get(f, "operator"));
        if (op == U"!=" || op == U"not_in" || op == U"not in") p.negative = true;
        if (field != U"date_id") add_unique(p.filter_fields, field);
        add_values(p.filter_values, rt::get(f, "value"));
        if (equals(rt::get(f, "field"), "dept_name")) add_department(rt::get(f, "value"));
    }
    for (py::handle f : get_or_list(execution, "resolved_component_filters")) {
        add_values(p.filter_values, rt::get(f, "requested_value"));
        add_values(p.filter_values, rt::get(f, "resolved_value"));
    }
    for (py::handle f : get_or_list(execution, "resolved_component_filters")) {
        add_unique(p.filter_fields, fold_text(rt::get(f, "field_name")));
        u32 polarity = fold_text(rt::get(f, "polarity"));
        if (polarity == U"exclude") p.negative = true;
    }
    for (const char* key : {"resolved_platform_values", "excluded_platform_values"})
        add_values(p.filter_values, get_or_list(execution, key));
    if (rt::truthy(get_or_list(execution, "excluded_platform_values"))) p.negative = true;
    if (rt::truthy(get_or_list(execution, "resolved_platform_values")) ||
        rt::truthy(get_or_list(execution, "excluded_platform_values")))
        add_unique(p.filter_fields, U"platform_name");
    add_values(p.filter_values, rt::get(tmpl, "globalCurrency"));
    for (py::handle d : get_or_list(execution, "date_fields"))
        if (std::find(p.dimensions.begin(), p.dimensions.end(), fold_text(rt::get(d, "field_name"))) != p.dimensions.end())
            p.date_dimension = true;
    // Order, limit and the currencies of the templates, as text: two plans
    // of one question that differ in them are read apart.
    for (py::handle o : get_or_list(tmpl, "orderBy")) {
        p.shape += fold_text(rt::get(o, "field"));
        p.shape += rt::truthy(rt::get(o, "desc")) ? U'-' : U'+';
    }
    p.shape += U'|';
    py::object limit = rt::get(tmpl, "limit");
    if (rt::is_int(limit)) p.shape += rt::to_u32(rt::text_of(limit));
    p.shape += U'|';
    p.shape += fold_text(rt::get(tmpl, "globalCurrency"));
    py::object templates = rt::get(execution, "query_templates");
    if (rt::is_list(templates))
        for (py::handle t : templates) p.shape += U',' + fold_text(rt::get(t, "globalCurrency"));
    p.shape += p.negative ? U"|n" : U"|p";
    return p;
}

// ------------------------------------------------------------------ ownership

// The words the ownership readers take beyond the catalogue's own: time
// wordings (only while the window parser gives no spans of its own),
// grouping markers, exclusion words, order and limit words.
const char* const kTimeFallbackRe =
    R"re((?:最近|近|过去|前)\s*(?:[0-9]+|[一二两三四五六七八九十]+)\s*(?:个)?(?:天|日|周|星期|个月|月|季度|年))re"
    R"re(|上上?个?(?:周|星期|月|季度|年)(?:末|底|初)?|本(?:周|月|季度|季|年)(?:初|末|底|至今)?|这(?:周|个月|季度))re"
    R"re(|今年|去年|前年|今天|昨天|前天|昨日|今日|近两周|近一周|近一个月|近三个月|近半年|最近一周)re"
    R"re(|(?:20\d{2}\s*年\s*)?(?:[0-9]{1,2}|[一二三四五六七八九十]{1,3})\s*月份?(?:\s*[0-9]{1,2}\s*[日号])?(?:末|底|初)?)re"
    R"re(|20\d{2}[-/.]\d{1,2}[-/.]\d{1,2}|20\d{2}\s*年|q[1-4]|第?[一二三四1-4]季度|截至|至今|以来)re"
    R"re(|同比|环比|(?:和|与|跟|较|对比)\s*(?:上|去|前)[^，,的比]{0,6}比|(?:较|对比|比)\s*(?:上|去|前)[^，,的]{0,4})re";
const char* const kMarkerBeforeRe = R"re((?:各个|各|每一个|每个|每|按照|依照|按|依|分|以|根据|by|per|group\s*by)\s*$)re";
const char* const kMarkerAfterRe = R"re(^\s*(?:为维度|为单位|为粒度|维度|粒度|级别|分组|拆分|细分|分别))re";
const char* const kExclusionRe =
    R"re(除了|除去|除开|除|不含|不包含|不包括|不计入|不计|不算|排除|剔除|去掉|去除|扣除|刨除|不要|不等于|以外|之外|外)re";
const char* const kOrderRe =
    R"re((?:卖得|卖的)?(?:最高|最多|最大|最好|最低|最少|最小|最差))re"
    R"re(|降序|倒序|升序|正序|从高到低|从低到高|由高到低|由低到高|从大到小|从小到大|从多到少|从少到多)re"
    R"re(|排行榜|排行|排名|排序|排列|倒数第一|倒数|第一名|第一|冠军|最棒|top|bottom|名次|排(?=\s*(?:前|第|名|在)))re";
const char* const kLimitRe =
    R"re((?:前|头|top|倒数|后|最后|只要|只取|仅要|取|返回)?\s*(?P<n>[0-9]+|[一两二三四五六七八九十百]+)\s*(?P<u>名|行|条|位|项|个|款|种|家)?)re";
const char* const kDepartmentRe = R"re((?:项目)?(?:[0-9]+|[一二三四五六七八九十百两]+)部)re";
const char* const kDayGrainRe = R"re(按日期|按日|按天|每一?天|每日|逐日|日粒度|天维度|日维度|分天|趋势|走势|daily)re";
const char* const kCurrencyNounRe = R"re(币种|货币|币别)re";
// What a comparison's result is called (增长, 有什么变化, 下降了多少): owned
// with the comparison the plan carries.
const char* const kComparisonTailRe =
    R"re((?:有)?(?:什么|哪些|多大|多少)?(?:变化|变动|差异|差别|区别|不同)|(?:增长|增加|提升|上涨|下降|减少|下滑|下跌))re"
    R"re((?:了)?(?:多少|几成)?|(?:增长|增|涨|降|跌)(?:幅|率)|涨了?多少|跌了?多少)re";
// The word that opens a range before its first date (从11月15日到现在).
const char* const kWindowLeadRe = R"re(从|自从|自|由)re";

// English metric words, each with the fields it may name: owned when the
// plan binds one of them.
const std::vector<std::pair<const char*, std::vector<const char*>>> kEnglishMetricWords = {
    {"sales", {"price", "order_qty", "ad_sales"}}, {"revenue", {"price"}}, {"turnover", {"price"}},
    {"units", {"order_qty"}}, {"quantity", {"order_qty"}}, {"qty", {"order_qty"}}, {"orders", {"orders", "ad_orders"}},
    {"profit", {"gross_profit"}}, {"margin", {"gross_margin"}}, {"spend", {"ad_spend", "advertising_fee"}},
    {"clicks", {"clicks"}}, {"impressions", {"impressions"}}, {"inventory", {"available_qty"}},
};

struct OwnershipGrammar {
    const rt::Regex *time, *marker_before, *marker_after, *exclusion, *order, *limit, *department, *day_grain,
        *currency_noun, *comparison_tail, *window_lead;
};

const OwnershipGrammar& ownership_grammar() {
    static const OwnershipGrammar& g = rt::keep(OwnershipGrammar{
        compile(kTimeFallbackRe), compile(kMarkerBeforeRe), compile(kMarkerAfterRe), compile(kExclusionRe),
        compile(kOrderRe), compile(kLimitRe), compile(kDepartmentRe), compile(kDayGrainRe),
        compile(kCurrencyNounRe), compile(kComparisonTailRe), compile(kWindowLeadRe)});
    return g;
}

// The vocabulary's colloquial quantity questions (卖了多少件, 卖了多少钱),
// each compiled once with the field it names: owned when the plan binds
// that field. The count of orders (出了多少单) is left out: the vocabulary
// gives it the quantity field, which counts pieces, so the plan is no
// answer to it and the words are asked about.
struct ColloquialMetric {
    const rt::Regex* re;
    u32 field;
};

std::vector<ColloquialMetric> read_colloquial_metrics() {
    std::vector<ColloquialMetric> out;
    for (py::handle row : py::object(hollin().attr("COLLOQUIAL_METRIC_PATTERNS"))) {
        py::tuple t = py::reinterpret_borrow<py::tuple>(row);
        if (rt::to_u32(t[2]).ends_with(U'单')) continue;
        out.push_back({compile(t[0].cast<std::string>()), rt::to_u32(t[1])});
    }
    return out;
}

const std::vector<ColloquialMetric>& colloquial_metrics() {
    static const std::vector<ColloquialMetric>& table = rt::keep(read_colloquial_metrics());
    return table;
}

// A count as the question writes it: digits or Chinese numerals to 99.
long count_of(u32view text) {
    if (text.empty()) return -1;
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
        return text.size() > 6 ? -1 : std::stol(rt::u32to8(text));
    static const u32 digits = U"零一二三四五六七八九";
    auto digit = [&](char32_t c) -> long {
        if (c == U'两') return 2;
        size_t at = digits.find(c);
        return at == u32::npos ? -1 : static_cast<long>(at);
    };
    if (text == U"百") return 100;
    size_t ten = text.find(U'十');
    if (ten == u32::npos) return text.size() == 1 ? digit(text[0]) : -1;
    long high = ten == 0 ? 1 : (ten == 1 ? digit(text[0]) : -1);
    long low = ten + 1 == text.size() ? 0 : (ten + 2 == text.size() ? digit(text[ten + 1]) : -1);
    return high < 0 || low < 0 ? -1 : high * 10 + low;
}

// The window parser's own account of the words it read: corlith._time_spans,
// looked up at call time (a test may replace it); None without one.
py::object time_spans_function() {
    py::object corlith = module_attr("corlith");
    PyObject* fn = PyObject_GetAttrString(corlith.ptr(), "_time_spans");
    if (!fn) {
        PyErr_Clear();
        return py::none();
    }
    return py::reinterpret_steal<py::object>(fn);
}

// ------------------------------------------------------------------ the probes

struct Reader {
    u32view raw;  // the question as written
    u32 q;        // folded
    const Vocabulary& v;
    const Plan& p;
    CodePoints held;
    std::vector<CoverageFinding> findings;

    bool owned(size_t s, size_t e) const {
        return std::any_of(p.owned.begin(), p.owned.end(),
                           [&](const auto& o) { return o.first <= s && e <= o.second; });
    }

    const Word* dimension_word(u32view term) const {  // the field word the term is
        for (const Word& w : v.dimension_words)
            if (w.word == term) return &w;
        return nullptr;
    }
    const Word* dimension_word_in(u32view term) const {  // a field word the term starts with
        for (const Word& w : v.dimension_words)
            if (w.word.size() >= 2 && starts(term, w.word)) return &w;
        return nullptr;
    }
    bool dimension_bound(u32view term) const {
        for (const Word& w : v.dimension_words) {
            if (w.field.empty()) continue;
            if (std::find(p.dimensions.begin(), p.dimensions.end(), w.field) == p.dimensions.end()) continue;
            if (w.word == term || (w.word.size() >= 2 && rt::contains(term, w.word))) return true;
        }
        return false;
    }
    bool metric_bound(u32view word) const {
        return std::any_of(p.metric_words.begin(), p.metric_words.end(), [&](const u32& l) {
            return l == word || (l.size() >= 2 && (rt::contains(word, l) || rt::contains(l, word)));
        });
    }
    // The named value is a filter value, or a piece of one (一部 of 一部-A组);
    // a filter on a piece of the value (北区 for 北区大组) is another question.
    bool value_bound(u32view value) const {
        if (std::any_of(p.filter_values.begin(), p.filter_values.end(), [&](const u32& f) {
                return f == value || (value.size() >= 2 && rt::contains(f, value));
            }))
            return true;
        if (p.department_values.empty()) return false;
        u32 department = normalize_department_value(rt::from_u32(value));
        return std::find(p.department_values.begin(), p.department_values.end(), department) !=
               p.department_values.end();
    }

    // The datasets (by Chinese name) that hold a field, the selected one aside.
    std::string holders_text(const std::unordered_map<u32, std::vector<u32>>& holders, const u32& key) const {
        auto it = holders.find(key);
        if (it == holders.end()) return "";
        return names_text(it->second);
    }
    // The datasets that hold a metric whose label holds the word, or that the word holds.
    std::string metric_holders_text(const u32& word) const {
        std::vector<u32> aliases;
        for (const auto& [label, holders] : v.metric_holders)
            if (label == word || (label.size() >= 2 && (rt::contains(label, word) || rt::contains(word, label))))
                for (const u32& a : holders) add_unique(aliases, a);
        return names_text(aliases);
    }
    // The selected dataset's metric labels that hold the word.
    std::string selected_metrics_holding(const u32& word) const {
        std::string out;
        for (const auto& [label, holders] : v.metric_holders)
            if (label != word && rt::contains(label, word) &&
                std::find(holders.begin(), holders.end(), p.alias) != holders.end())
                out += (out.empty() ? "" : "、") + quote(label);
        return out;
    }
    // The one metric field of the selected dataset whose words hold the
    // word (and are not it); empty when none or several do.
    u32 only_selected_metric_holding(const u32& word) const {
        u32 prefix = p.alias + U'\x1f', found;
        for (const auto& [key, words] : v.metric_words_of) {
            if (!starts(key, prefix)) continue;
            bool holds = std::any_of(words.begin(), words.end(),
                                     [&](const u32& l) { return l != word && rt::contains(l, word); });
            if (!holds) continue;
            u32 field = key.substr(prefix.size());
            if (!found.empty() && found != field) return u32();
            found = field;
        }
        return found;
    }

    std::string names_text(const std::vector<u32>& aliases) const {
        std::string out;
        for (const u32& alias : aliases) {
            if (alias == p.alias) continue;
            auto name = v.dataset_names.find(alias);
            if (name == v.dataset_names.end()) continue;
            out += (out.empty() ? "" : "、") + ("「" + name->second + "」");
        }
        return out;
    }
    bool selected_holds(const std::unordered_map<u32, std::vector<u32>>& holders, const u32& key) const {
        auto it = holders.find(key);
        return it != holders.end() && std::find(it->second.begin(), it->second.end(), p.alias) != it->second.end();
    }
    std::string selected_name() const {
        auto it = v.dataset_names.find(p.alias);
        return it == v.dataset_names.end() ? "当前数据集" : "当前数据集「" + it->second + "」";
    }

    // Per finding: the field it names (empty when it names none, or is no
    // grouping or value), and the words that name it.
    std::vector<u32> finding_fields;
    std::vector<std::string> finding_words;
    std::vector<char> finding_grouping;  // the finding asks for a grouping by its field
    u32 pending_field;
    std::string pending_word;
    bool pending_grouping = false;

    void add(size_t s, size_t e, const char* code, std::string message) {
        for (const CoverageFinding& f : findings)
            if (f.reason_code == code && f.start <= s && e <= f.end) {
                pending_field.clear();
                pending_grouping = false;
                return;
            }
        findings.push_back({s, e, code, std::move(message)});
        finding_fields.push_back(std::move(pending_field));
        finding_words.push_back(std::move(pending_word));
        finding_grouping.push_back(pending_grouping);
        pending_field.clear();
        pending_word.clear();
        pending_grouping = false;
    }

    // A dataset holds a metric of the plan: the same field.
    bool holds_metric(const u32& d, const u32& field) const { return v.metric_words_of.count(key_of(d, field)) > 0; }

    // The fields a plan made again names by request, when every finding
    // is a grouping by a field or a piece of one metric's label.
    std::vector<std::string> grouping_fields() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < finding_fields.size(); ++i) {
            bool metric = starts(finding_fields[i], kSelectedMetric);
            if (!metric && (!finding_grouping[i] || finding_fields[i].empty())) return {};
            std::string f = rt::u32to8(metric ? u32view(finding_fields[i]).substr(kSelectedMetric.size())
                                              : u32view(finding_fields[i]));
            if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
        }
        return out;
    }

    // The one business dataset other than the selected one that holds
    // every field the findings name and every field the plan binds.
    std::string only_holder(py::handle tmpl) const {
        // A dataset the question names, alone: that one.
        if (!finding_fields.empty() && starts(finding_fields[0], kNamedDataset)) {
            for (const u32& f : finding_fields)
                if (f != finding_fields[0]) return "";
            return rt::u32to8(u32view(finding_fields[0]).substr(kNamedDataset.size()));
        }
        std::vector<u32> candidates;
        bool first = true;
        for (const u32& field : finding_fields) {
            if (field.empty() || starts(field, kNamedDataset)) return "";
            auto it = v.dimension_holders.find(field);
            if (it == v.dimension_holders.end()) return "";
            std::vector<u32> holders;
            for (const u32& a : it->second)
                if (a != p.alias && v.dataset_names.count(a)) holders.push_back(a);
            if (first) candidates = holders;
            else
                candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                                [&](const u32& a) {
                                                    return std::find(holders.begin(), holders.end(), a) ==
                                                           holders.end();
                                                }),
                                 candidates.end());
            first = false;
        }
        // Of those, the ones that hold what the plan binds too; one must remain.
        auto holds_all = [&](const u32& d) {
            auto holds_dimension = [&](const u32& field) {
                auto it = v.dimension_holders.find(field);
                return it != v.dimension_holders.end() &&
                       std::find(it->second.begin(), it->second.end(), d) != it->second.end();
            };
            for (const u32& field : p.dimensions)
                if (!holds_dimension(field)) return false;
            for (py::handle m : get_or_list(tmpl, "metrics"))
                if (!holds_metric(d, fold_text(rt::get(m, "field")))) return false;
            for (py::handle f : get_or_list(tmpl, "filters")) {
                u32 field = fold_text(rt::get(f, "field"));
                if (!field.empty() && !holds_dimension(field)) return false;
            }
            return true;
        };
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [&](const u32& d) { return !holds_all(d); }),
                         candidates.end());
        if (candidates.size() != 1) return "";
        return rt::u32to8(candidates[0]);
    }

    // The term of a grouping word: the raw term up to its first stop word
    // or metric word (both counted from the second character).
    u32view cut_term(size_t start, size_t end) const {
        u32view raw = u32view(q).substr(start, end - start);
        size_t cut = raw.size();
        if (raw.size() > 1)
            if (auto m = grammar().term_stop->search(raw, 1)) cut = std::min(cut, m->start());
        for (const u32& w : v.metric_words) {
            if (w.size() < 2) continue;
            size_t at = raw.find(w, 1);
            if (at != u32view::npos) cut = std::min(cut, at);
        }
        return raw.substr(0, cut);
    }

    // One grouping term: bound, not a field at all, or a finding.
    void grouping_term(size_t phrase_start, size_t term_start, u32view term, bool needs_field_word,
                       size_t phrase_end = 0) {
        const Grammar& g = grammar();
        if (term.empty() || owned(term_start, term_start + term.size())) return;
        if (starts_with_any(term, g.grain_starts)) return;  // the grain part reads it
        if (starts_with_any(term, g.not_a_term)) return;
        if (starts_with_any(term, v.metric_words)) return;  // an order or a measure, not a grouping
        if (dimension_bound(term)) return;
        const Word* word = dimension_word(term);
        if (!word) word = dimension_word_in(term);
        if (needs_field_word && !word) return;
        phrase_end = std::max(phrase_end, term_start + term.size());
        u32view phrase = raw.substr(phrase_start, phrase_end - phrase_start);
        u32view quoted_term = raw.substr(term_start, term.size());
        std::string message = quote(phrase) + "要求按" + quote(quoted_term) + "分组，本次查询没有落上这个分组：";
        std::string others = word && !word->field.empty() ? holders_text(v.dimension_holders, word->field) : "";
        if (word && !word->field.empty() && selected_holds(v.dimension_holders, word->field))
            message += "请确认是否按该维度分组后重新提问";
        else if (!others.empty())
            message += selected_name() + "没有这个维度，" + others + "有，请确认改用该数据集，或改用已有的维度";
        else
            message += "当前授权的数据集都没有这个维度，请改用已有的维度，或确认不分组";
        if (word) pending_field = word->field;
        pending_word = rt::u32to8(quoted_term);
        pending_grouping = true;
        add(phrase_start, phrase_end, kGroupingCode, std::move(message));
    }

    // A grouping word and the terms joined to its first one (按部门和国家).
    void grouping(const rt::Regex* re, bool needs_field_word, bool whole_phrase = false) {
        re->for_each(q, [&](const rt::Match& m) {
            size_t start = m.start(), ts = m.start("t");
            u32view term = cut_term(ts, m.end("t"));
            grouping_term(start, ts, term, needs_field_word, whole_phrase ? m.end() : 0);
            size_t next = ts + term.size();
            for (int more = 0; more < 3 && next + 1 < q.size(); ++more) {
                char32_t c = q[next];
                if (c != U'和' && c != U'与' && c != U'及' && c != U'、') break;
                size_t end = std::min(q.size(), next + 1 + 16);
                u32view t = cut_term(next + 1, end);
                if (t.empty() || starts_with_any(t, v.metric_words)) break;
                grouping_term(start, next + 1, t, needs_field_word);
                next = next + 1 + t.size();
            }
            return true;
        });
    }

    // Whether the question holds one of the characters every match of a
    // grouping phrasing starts its word with.
    bool holds_any(std::initializer_list<u32view> leads) const {
        return std::any_of(leads.begin(), leads.end(), [&](u32view c) { return held.may_hold(c); });
    }

    void groupings() {
        const Grammar& g = grammar();
        if (holds_any({U"按", U"依"})) grouping(g.lead, false);
        if (holds_any({U"以"})) grouping(g.as, false, true);
        if (holds_any({U"各", U"每"})) grouping(g.each, false);
        if (holds_any({U"分"})) grouping(g.split, true);
        // …维度 without 以: the field word right before it.
        for (size_t at = q.find(U"维度"); at != u32::npos; at = q.find(U"维度", at + 2)) {
            if (at == 0) continue;
            for (const Word& w : v.dimension_words) {
                if (w.word.size() > at || u32view(q).substr(at - w.word.size(), w.word.size()) != w.word) continue;
                size_t s = at - w.word.size();
                if (!stands_alone(q, s, at)) continue;
                grouping_term(s, s, u32view(q).substr(s, w.word.size()), true);
                break;
            }
        }
        g.english->for_each(q, [&](const rt::Match& m) {
            if (m.matched("z")) {  // group by 品牌: a Chinese term, read as after 按
                size_t zs = m.start("z");
                grouping_term(m.start(), zs, cut_term(zs, m.end("z")), false);
                return true;
            }
            u32view term = m.group("t");
            size_t ts = m.start("t");
            if (starts_with_any(term, g.grain_starts) || starts(term, U"daily")) return true;
            const Word* word = dimension_word(term);
            if (word && !word->field.empty() &&
                std::find(p.dimensions.begin(), p.dimensions.end(), word->field) != p.dimensions.end())
                return true;
            grouping_term(m.start(), ts, term, false);
            return true;
        });
    }

    // A value named for a field: field word, copula, value; a code or ASIN;
    // an English name before its field word; a group's name (…大组).
    void value_finding(size_t s, size_t e, u32view field_word, const Word* word) {
        if (owned(s, e)) return;
        u32view span = raw.substr(s, e - s);
        if (!word) {  // a code or ASIN the question gives to no field
            pending_word.clear();
            add(s, e, kFilterCode,
                quote(span) + "像是某个字段的取值，本次查询没有按它筛选：请指明它是哪个字段的取值（如「公司SKU是…」），"
                              "或确认去掉该条件");
            return;
        }
        std::string message = quote(span) + "是对" + quote(field_word) + "的筛选，本次查询没有应用它：";
        std::string others = word && !word->field.empty() ? holders_text(v.dimension_holders, word->field) : "";
        if (word && !word->field.empty() && selected_holds(v.dimension_holders, word->field))
            message += "该取值没有在当前账号可见的取值中唯一确认，请指定准确的取值";
        else if (!others.empty())
            message += selected_name() + "没有" + quote(field_word) + "字段，" + others + "有，请确认改用该数据集";
        else
            message += "当前授权的数据集都没有" + quote(field_word) + "字段，请确认去掉该条件后再查";
        if (word) pending_field = word->field;
        pending_word = rt::u32to8(field_word);
        add(s, e, kFilterCode, std::move(message));
    }

    void values() {
        const Grammar& g = grammar();
        // Field word + copula + value.
        // The first copula at or after each position: one search where a
        // match at every position would fail at most of them.
        for (size_t pos = 0; pos < q.size(); ++pos) {
            auto c = g.copula->search(q, pos);
            if (!c) break;
            pos = c->start();
            if (c->end() == c->start() || pos == 0) continue;
            const Word* word = nullptr;
            for (const Word& w : v.dimension_words)
                if (w.word.size() <= pos && u32view(q).substr(pos - w.word.size(), w.word.size()) == w.word &&
                    stands_alone(q, pos - w.word.size(), pos)) {
                    word = &w;
                    break;
                }
            if (!word) continue;
            auto value = g.value->match(q, c->end());
            if (!value) continue;
            u32view text = value->group();
            size_t cut = text.size();
            if (auto stop = g.value_stop->search(text, 1)) cut = stop->start();
            text = text.substr(0, cut);
            static const std::vector<u32> not_values = u32s({"哪", "什么", "多少", "谁", "几", "怎么", "如何", "维度",
                                                             "单位", "主", "准", "例", "空", "null", "none", "负", "零"});
            if (text.empty() || starts_with_any(text, not_values)) continue;
            if (value_bound(text)) continue;
            size_t s = pos - word->word.size();
            value_finding(s, c->end() + text.size(), raw.substr(s, word->word.size()), word);
            pos = c->end() + text.size() - 1;
        }
        // A person named right after the person field: 「销售李娜的销量」.
        static const u32 team_username = U"team_username", develop_username = U"develop_username";
        for (const Word& w : v.dimension_words) {
            if (w.field != team_username && w.field != develop_username) continue;
            if (!held.may_hold(w.word)) continue;
            for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + 1)) {
                if (starts_with_any(u32view(q).substr(at), v.metric_words)) continue;  // 销售额 is no 销售
                const Word* longest = dimension_word_in(u32view(q).substr(at));
                if (longest && longest->word.size() > w.word.size()) continue;  // 销售人员 is the field itself
                size_t s = at + w.word.size(), e = s;
                while (e < q.size() && e - s < 4 && q[e] >= 0x4E00 && q[e] <= 0x9FFF && q[e] != U'的') ++e;
                if (e - s < 2 || e >= q.size() || q[e] != U'的') continue;
                u32view name = u32view(q).substr(s, e - s);
                if (g.term_stop->search(name) || dimension_word_in(name) || starts_with_any(name, v.metric_words) ||
                    value_bound(name))
                    continue;
                value_finding(at, e, raw.substr(at, w.word.size()), &w);
            }
        }
        // Codes and ASINs.
        for (const rt::Regex* re : {g.code, g.asin})
            re->for_each(q, [&](const rt::Match& m) {
                if (value_bound(m.group())) return true;
                const Word* word = nullptr;
                size_t s = m.start();
                while (s > 0 && q[s - 1] == U' ') --s;
                for (const Word& w : v.dimension_words)
                    if (w.word.size() <= s && u32view(q).substr(s - w.word.size(), w.word.size()) == w.word) {
                        word = &w;
                        break;
                    }
                u32view label = word ? raw.substr(s - word->word.size(), word->word.size()) : u32view();
                value_finding(m.start(), m.end(), label, word);
                return true;
            });
        g.named_before_field->for_each(q, [&](const rt::Match& m) {
            if (value_bound(m.group("v"))) return true;
            value_finding(m.start(), m.end(), raw.substr(m.start("l"), m.end("l") - m.start("l")),
                          dimension_word(m.group("l")));
            return true;
        });
        for (u32view suffix : {u32view(U"大组"), u32view(U"小组")}) {
            for (size_t at = q.find(suffix); at != u32::npos; at = q.find(suffix, at + 2)) {
                size_t s = at;
                while (s > 0 && at - s < 4 && q[s - 1] >= 0x4E00 && q[s - 1] <= 0x9FFF) --s;
                u32view prefix = u32view(q).substr(s, at - s);
                size_t keep = 0;  // the name after the last stop word
                for (size_t i = 0; i < prefix.size(); ++i)
                    if (grammar().term_stop->match(prefix, i) || prefix[i] == U'个' || prefix[i] == U'月' ||
                        prefix[i] == U'周' || prefix[i] == U'天' || prefix[i] == U'年' || rt::contains(prefix.substr(i, 2), U"销售"))
                        keep = i + (rt::contains(prefix.substr(i, 2), U"销售") ? 2 : 1);
                if (keep >= prefix.size() || prefix.size() - keep < 2) continue;
                size_t vs = s + keep, ve = at + suffix.size();
                if (value_bound(u32view(q).substr(vs, ve - vs))) continue;
                value_finding(vs, ve, suffix, dimension_word(suffix));
            }
        }
    }

    // A dataset the question names is the one the plan reads.
    void datasets() {
        for (const auto& [alias, n] : v.folded_names) {
            if (alias == p.alias || n.size() < 4 || !held.may_hold(n)) continue;
            size_t at = q.find(n);
            if (at == u32::npos) continue;
            pending_field = kNamedDataset + alias;
            pending_word = rt::u32to8(raw.substr(at, n.size()));
            add(at, at + n.size(), "dataset_identity",
                "问题点名了数据集" + quote(raw.substr(at, n.size())) + "，本次查询用的却是" + selected_name() +
                    "：请确认要查询的数据集");
        }
    }

    // A currency the question names and no currency part reads.
    void currencies() {
        static const u32 stops = U"用以按成的额是为换转算折计和与及、，, 看";
        grammar().currency_word->for_each(q, [&](const rt::Match& m) {
            size_t s = m.start();  // the name before the suffix, up to a function word
            while (s > 0 && m.start() - s < 3 && stops.find(q[s - 1]) == u32::npos &&
                   ((q[s - 1] >= 0x4E00 && q[s - 1] <= 0x9FFF) || rt::is_ascii_letter(q[s - 1])))
                --s;
            if (s == m.start() || q[s] == U'货') return true;
            for (const auto& o : p.owned)
                if (s < o.second && o.first < m.end()) return true;
            add(s, m.end(), "unsupported_currency",
                "请求的币种（" + quote(raw.substr(s, m.end() - s)) +
                    "）不在支持范围，仅支持 USD/GBP/CAD/EUR/JPY/CNY：请改用支持的币种，或确认按默认币种查询");
            return true;
        });
    }

    // Every metric word the question names is bound to a metric of the plan.
    void metrics() {
        std::vector<std::pair<size_t, size_t>> taken;
        // The datasets' own names are identity, not metric words.
        for (const auto& [alias, n] : v.folded_names) {
            if (!held.may_hold(n)) continue;
            for (size_t at = n.empty() ? u32::npos : q.find(n); at != u32::npos; at = q.find(n, at + n.size()))
                taken.emplace_back(at, at + n.size());
        }
        for (const Word& w : v.dimension_words) {
            if (w.word.size() < 2 || !held.may_hold(w.word)) continue;
            for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + w.word.size()))
                if (stands_alone(q, at, at + w.word.size())) taken.emplace_back(at, at + w.word.size());
        }
        auto overlaps = [&](size_t s, size_t e) {
            return std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return s < t.second && t.first < e; });
        };
        for (const u32& w : v.metric_words) {
            if (w.size() < 2 || !held.may_hold(w)) continue;
            for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + w.size())) {
                size_t e = at + w.size();
                if (!stands_alone(q, at, e)) continue;
                bool inside_taken = std::any_of(taken.begin(), taken.end(),
                                                [&](const auto& t) { return t.first <= at && e <= t.second; });
                if (inside_taken || overlaps(at, e)) continue;
                taken.emplace_back(at, e);
                if (metric_bound(w) || owned(at, e)) continue;
                std::string message = quote(raw.substr(at, w.size())) + "没有对应到本次查询的任何指标：";
                std::string others = metric_holders_text(w);
                std::string near = selected_metrics_holding(w);
                if (!near.empty()) {
                    message += "它只是" + near + "的一部分，请确认要查的是哪一个";
                    // Part of one metric's label alone (「花费」 of 「广告花费」): that metric.
                    u32 only = only_selected_metric_holding(w);
                    if (!only.empty()) {
                        pending_field = kSelectedMetric + only;
                        pending_word = rt::u32to8(raw.substr(at, w.size()));
                    }
                }
                else if (!others.empty())
                    message += selected_name() + "没有这个指标，" + others + "有，请确认改用该数据集";
                else
                    message += "当前授权的数据集都没有这个指标；" + offered();
                add(at, e, kMetricCode, std::move(message));
            }
        }
    }

    // ---------------------------------------------------------- ownership

    // The one owner table of the question: what the plan applied, by the
    // reader that read it, then the registered readers, then the words
    // that attach to an owned neighbour (markers, exclusion tails, range
    // joiners). What is left is asked about.
    void own(OwnerTable& t, const OwnerQuestion& oq) {
        const OwnershipGrammar& g = ownership_grammar();
        execution_of = oq.execution;
        own_time(t);
        for (const auto& o : p.owned) t.record(o.first, o.second, Owner::currency);
        // Metric words of the plan's metrics, longest first.
        for (const u32& w : v.metric_words) {
            if (w.size() < 2 || !held.may_hold(w) || !metric_bound(w)) continue;
            for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                if (stands_alone(q, at, at + w.size())) t.record(at, at + w.size(), Owner::metric);
        }
        for (const u32& w : p.metric_words)
            if (!w.empty() && held.may_hold(w))
                for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                    if (stands_alone(q, at, at + w.size())) t.record(at, at + w.size(), Owner::metric);
        for (const auto& [word, fields] : kEnglishMetricWords) {
            u32 w = rt::u8to32(word);
            if (!held.may_hold(w)) continue;
            bool bound = std::any_of(fields.begin(), fields.end(), [&](const char* f) {
                return std::find(p.metric_fields.begin(), p.metric_fields.end(), rt::u8to32(f)) != p.metric_fields.end();
            });
            if (!bound) continue;
            for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                if (stands_alone(q, at, at + w.size())) t.record(at, at + w.size(), Owner::metric);
        }
        for (const ColloquialMetric& c : colloquial_metrics())
            if (std::find(p.metric_fields.begin(), p.metric_fields.end(), c.field) != p.metric_fields.end())
                c.re->for_each(q, [&](const rt::Match& m) {
                    t.record(m.start(), m.end(), Owner::metric);
                    return true;
                });
        own_dataset(t);
        // Field words of what the plan groups by or filters on.
        for (const Word& w : v.dimension_words) {
            if (w.field.empty() || !held.may_hold(w.word)) continue;
            bool grouped = std::find(p.dimensions.begin(), p.dimensions.end(), w.field) != p.dimensions.end();
            bool filtered = std::find(p.filter_fields.begin(), p.filter_fields.end(), w.field) != p.filter_fields.end();
            if (!grouped && !filtered) continue;
            for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + 1))
                if (stands_alone(q, at, at + w.word.size()) && !t.owned(at, at + w.word.size()))
                    t.record(at, at + w.word.size(), grouped ? Owner::grouping : Owner::value);
        }
        if (p.date_dimension)
            g.day_grain->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::grain);
                return true;
            });
        // Filter values, as the question writes them.
        for (const u32& value : p.filter_values)
            if (!value.empty() && held.may_hold(value))
                for (size_t at = q.find(value); at != u32::npos; at = q.find(value, at + value.size()))
                    if (stands_alone(q, at, at + value.size())) t.record(at, at + value.size(), Owner::value);
        if (!p.department_values.empty())
            g.department->for_each(q, [&](const rt::Match& m) {
                if (std::find(p.department_values.begin(), p.department_values.end(),
                              normalize_department_u32(m.group())) != p.department_values.end())
                    t.record(m.start(), m.end(), Owner::value);
                return true;
            });
        own_platform(t, oq);
        if (p.negative)
            g.exclusion->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::exclusion);
                return true;
            });
        own_order(t, oq);
        if (rt::truthy(rt::get(oq.tmpl, "globalCurrency")) || !p.owned.empty())
            g.currency_noun->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::currency);
                return true;
            });
        if (!rt::get(get_or_dict(execution_of, "corlith"), "comparison").is_none())
            g.comparison_tail->for_each(q, [&](const rt::Match& m) {
                if (!t.owned(m.start(), m.end())) t.record(m.start(), m.end(), Owner::comparison);
                return true;
            });
        run_owner_readers(oq, t);
        own_attached(t);
    }

    void own_time(OwnerTable& t) {
        py::object fn = time_spans_function();
        if (fn.is_none()) {
            ownership_grammar().time->for_each(q, [&](const rt::Match& m) {
                t.record(m.start(), m.end(), Owner::window);
                return true;
            });
            return;
        }
        // The day the window was read at: what is past or still to come reads by it.
        py::object reference = rt::get(get_or_dict(execution_of, "corlith"), "reference_date");
        py::object day = rt::is_str(reference) && rt::truthy(reference)
                             ? module_attr("date_type").attr("fromisoformat")(reference)
                             : py::none();
        py::object spans = fn(rt::from_u32(t.normalised()), py::arg("today") = day);
        for (py::handle item : spans) {
            py::tuple span = py::reinterpret_borrow<py::tuple>(item);
            if (span.size() < 3) continue;
            u32 kind = fold_text(span[2]);
            Owner who = kind == U"comparison" ? Owner::comparison : kind == U"window" ? Owner::window : Owner::time_asked;
            t.record_normalised(span[0].cast<size_t>(), span[1].cast<size_t>(), who);
        }
    }

    // The selected dataset's name, or a piece of it of three characters
    // or more (「SP广告」 of 「亚马逊SP广告」).
    void own_dataset(OwnerTable& t) {
        u32 name;
        for (const auto& [alias, n] : v.folded_names)
            if (alias == p.alias) name = n;
        if (name.size() < 3) return;
        for (size_t i = 0; i + 3 <= q.size();) {
            size_t best = 0;
            for (size_t len = std::min(name.size(), q.size() - i); len >= 3; --len)
                if (name.find(u32view(q).substr(i, len)) != u32::npos) {
                    best = len;
                    break;
                }
            if (best && stands_alone(q, i, i + best)) {
                t.record(i, i + best, Owner::dataset);
                i += best;
            } else {
                ++i;
            }
        }
    }

    bool dataset_piece(u32view piece) const {
        for (const auto& [alias, n] : v.folded_names)
            if (alias == p.alias) return n.find(piece) != u32::npos;
        return false;
    }

    // The platform words of the rules, when the plan resolved or excluded
    // platform values.
    void own_platform(OwnerTable& t, const OwnerQuestion& oq) {
        if (!rt::truthy(get_or_list(oq.execution, "resolved_platform_values")) &&
            !rt::truthy(get_or_list(oq.execution, "excluded_platform_values")))
            return;
        py::object rules = module_attr("_load_rules_resource")();
        py::object platforms = get_or_dict(get_or_dict(rules, "slots"), "platform");
        if (!rt::is_dict(platforms)) return;
        for (auto kv : platforms.cast<py::dict>())
            for (py::handle term : get_or_list(kv.second, "terms")) {
                u32 w = fold_text(term);
                if (w.empty() || !held.may_hold(w)) continue;
                for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
                    if (stands_alone(q, at, at + w.size())) t.record(at, at + w.size(), Owner::platform);
            }
    }

    // Order words when the template orders, and the count when it is the
    // template's limit.
    void own_order(OwnerTable& t, const OwnerQuestion& oq) {
        const OwnershipGrammar& g = ownership_grammar();
        bool ordered = rt::truthy(get_or_list(oq.tmpl, "orderBy"));
        py::object limit_obj = rt::get(oq.tmpl, "limit");
        long limit = rt::is_int(limit_obj) ? limit_obj.cast<long>() : -1;
        if (ordered)
            g.order->for_each(q, [&](const rt::Match& m) {
                if (stands_alone(q, m.start(), m.end())) t.record(m.start(), m.end(), Owner::order_limit);
                return true;
            });
        if (limit < 0) return;
        g.limit->for_each(q, [&](const rt::Match& m) {
            if (t.owned(m.start("n"), m.end("n"))) return true;
            bool counted = m.start("n") > m.start() || m.matched("u");
            if (!counted || count_of(m.group("n")) != limit) return true;
            t.record(m.start(), m.end(), Owner::order_limit);
            return true;
        });
    }

    // Words owned through their neighbour: a grouping marker before an
    // owned grouping (各, 按, 以, by), a dimension tail after one (维度,
    // 为单位), a joiner between two time spans (到, 至, ~).
    void own_attached(OwnerTable& t) {
        const OwnershipGrammar& g = ownership_grammar();
        auto is = [&](size_t i, std::initializer_list<Owner> owners) {
            Owner o = t.at(i);
            return std::find(owners.begin(), owners.end(), o) != owners.end();
        };
        for (size_t i = 0; i < q.size(); ++i) {
            if (t.at(i) != Owner::none) continue;
            size_t e = i;
            while (e < q.size() && t.at(e) == Owner::none) ++e;
            u32 run(u32view(q).substr(i, e - i));
            // Before an owned grouping or grain; 按 before a metric is the
            // field an order is by.
            if (e < q.size() && is(e, {Owner::grouping, Owner::grain, Owner::order_limit, Owner::metric}))
                if (auto m = g.marker_before->search(run)) {
                    u32view word = m->group();
                    bool lead = word.find(U'按') != u32view::npos || word.find(U'以') != u32view::npos ||
                                word.find(U'依') != u32view::npos || word.find(U'根') != u32view::npos ||
                                word.find(U"by") != u32view::npos;
                    if (is(e, {Owner::grouping, Owner::grain}) || lead)
                        t.record(i + m->start(), i + m->end(), Owner::grouping);
                }
            // A two-character piece of the dataset's name before a metric
            // of it: 「广告」 of 「广告点击量」 on the advertising dataset.
            if (e < q.size() && is(e, {Owner::metric}) && e - i >= 2 && dataset_piece(u32view(q).substr(e - 2, 2)))
                t.record(e - 2, e, Owner::dataset);
            // After an owned grouping.
            if (i > 0 && is(i - 1, {Owner::grouping}))
                if (auto m = g.marker_after->search(run)) t.record(i + m->start(), i + m->end(), Owner::grouping);
            // Before the first date of a range.
            if (e < q.size() && is(e, {Owner::window}) && g.window_lead->fullmatch(rt::strip(run)))
                t.record(i, e, Owner::window);
            // Between two time spans.
            if (i > 0 && e < q.size() && is(i - 1, {Owner::window}) && is(e, {Owner::window})) {
                u32view core = rt::strip(run);
                if (core == U"到" || core == U"至" || core == U"~" || core == U"-" || core == U"—" || core == U"～")
                    t.record(i, e, Owner::window);
            }
            i = e;
        }
    }

    // The stretches nothing owns, each a finding; one that is a field word
    // names its field, so a dataset that holds it may answer instead.
    void unowned_findings(const OwnerTable& t) {
        bool offered_once = false;
        size_t reported = 0;
        for (const auto& [s, e] : t.unowned()) {
            if (reported == kMostUnownedReported) break;
            if (std::any_of(findings.begin(), findings.end(),
                            [&](const CoverageFinding& f) { return f.start < e && s < f.end; }))
                continue;
            u32view text = u32view(q).substr(s, e - s);
            u32view said = raw.substr(s, e - s);
            const Word* word = dimension_word(text);
            std::string message =
                quote(said) + "没有落到本次查询的任何部分（不是已读出的时间、指标、分组、筛选值、排序或币种）：";
            if (ownership_grammar().order->search(text)) {
                // An order the plan could not put on one metric: 「卖得最好」
                // over a sales amount, a quantity and an order count.
                message += "它要求按某个指标排序，本次查询没能确定按哪个指标排：请说明按哪个指标排序（如「销售额最高」），"
                           "或确认不排序";
            } else if (word && !word->field.empty()) {
                std::string others = holders_text(v.dimension_holders, word->field);
                if (!selected_holds(v.dimension_holders, word->field) && !others.empty())
                    message += selected_name() + "没有" + quote(said) + "字段，" + others + "有，请确认改用该数据集";
                else
                    message += "请说明它是分组还是筛选条件";
                pending_field = word->field;
                pending_word = rt::u32to8(said);
                pending_grouping = true;  // a field named with no value is what the rows are by
            } else {
                message += offered_once ? "请改用数据集已有的说法，或确认去掉这部分后再查" : offered();
                offered_once = true;
            }
            add(s, e, kUnownedCode, std::move(message));
            ++reported;
        }
    }

    py::handle catalogue_rows = py::none();  // every dataset's authorised field rows
    py::handle execution_of = py::none();    // the contract's execution record, while owning

    // What the selected dataset offers, for an ask about a word it lacks.
    std::string offered() const {
        std::string metrics, fields;
        size_t nm = 0, nf = 0;
        if (!catalogue_rows.is_none())
            for (py::handle row : catalogue_rows) {
                if (!rt::is_dict(row) || fold_text(rt::get(row, "dataset_alias")) != p.alias) continue;
                py::object label = rt::get(row, "verbose_name");
                if (!rt::is_str(label) || fold_text(rt::get(row, "field_name")) == U"date_id") continue;
                bool metric = !equals(rt::get(row, "field_type"), "dimension");
                std::string& out = metric ? metrics : fields;
                size_t& n = metric ? nm : nf;
                if (n++ < 6) out += (out.empty() ? "" : "、") + quote(rt::to_u32(label));
            }
        std::string text = selected_name() + "可查的指标有" + (metrics.empty() ? "（无）" : metrics);
        if (!fields.empty()) text += "，可分组或筛选的字段有" + fields;
        return text + "：请改用这些说法，或确认去掉这部分后再查";
    }

};

// What the probes found for a question over a plan and the kept words:
// they read nothing else, so the same three give the same findings. The
// last few are kept, each with the question, the plan's bindings and the
// words' generation it was found with.
bool same_plan(const Plan& a, const Plan& b) {
    return a.alias == b.alias && a.dimensions == b.dimensions && a.metric_words == b.metric_words &&
           a.filter_values == b.filter_values && a.department_values == b.department_values &&
           a.filter_fields == b.filter_fields && a.shape == b.shape && a.date_dimension == b.date_dimension;
}

struct CoverageMemo {
    uint64_t generation = 0;
    u32 question;
    Plan plan;  // without the owned stretches, which the question gives
    std::vector<CoverageFinding> findings;
    std::vector<u32> finding_fields;
    std::vector<std::string> finding_words;
    std::vector<char> finding_grouping;
    py::object time_reader;  // the window parser's span function it read through, held
};

class CoverageMemos {
public:
    const CoverageMemo* find(uint64_t generation, u32view question, const Plan& plan, PyObject* time_reader) const {
        for (const CoverageMemo& m : memos_)
            if (m.generation == generation && m.question == question && m.time_reader.ptr() == time_reader &&
                same_plan(m.plan, plan))
                return &m;
        return nullptr;
    }
    void keep(CoverageMemo memo) {
        if (memos_.size() < kSize) {
            memos_.push_back(std::move(memo));
            return;
        }
        memos_[next_] = std::move(memo);
        next_ = (next_ + 1) % kSize;
    }

private:
    static constexpr size_t kSize = 16;
    std::vector<CoverageMemo> memos_;
    size_t next_ = 0;
};

CoverageMemos& coverage_memos() {
    static CoverageMemos& memos = rt::keep(CoverageMemos());
    return memos;
}

// Stretches other parts own: currency words.
void own_currency_words(Plan& p, py::handle query, py::handle contract) {
    for (const auto& [s, e] : currency_reader_spans(query, contract)) p.owned.emplace_back(s, e);
}

void drop(py::dict record, const char* key) {
    if (record.contains(key)) PyDict_DelItemString(record.ptr(), key);
}

}  // namespace

// A contract that asks for want of a metric (none named that the dataset
// holds, or one it lacks) says why: the metric words no dataset carries
// and the words nothing read, each with what the catalogue offers instead.
py::object explain_metric_ask(py::object contract, py::handle query, const CoverageCatalogue& catalogue) {
    py::object execution = rt::get(contract, "execution_ref");
    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(execution) || !rt::is_dict(view)) return contract;
    py::object codes = rt::get(view, "clarification_reason_codes");
    if (!rt::is_list(codes)) return contract;
    bool about_metrics = false;
    for (py::handle c : codes)
        about_metrics = about_metrics || equals(c, "recommended_fields_confirmation") || equals(c, "metric_not_in_dataset");
    if (!about_metrics) return contract;
    Vocabulary scratch;
    const Vocabulary& v = vocabulary_for(catalogue, scratch);
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    for (py::handle m : get_or_list(execution, "metrics")) {
        if (equals(rt::get(m, "selection_source"), "recommended")) continue;
        u32 field = fold_text(rt::get(m, "field_name"));
        add_unique(p.metric_fields, field);
        auto it = v.metric_words_of.find(key_of(p.alias, field));
        if (it != v.metric_words_of.end())
            for (const u32& w : it->second) add_unique(p.metric_words, w);
    }
    for (py::handle d : get_or_list(execution, "dimensions"))
        if (!equals(rt::get(d, "selection_source"), "recommended"))
            add_unique(p.dimensions, fold_text(rt::get(d, "field_name")));
    own_currency_words(p, query, contract);
    u32 raw = rt::to_u32(query);
    Reader r{raw, fold(raw), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}};
    r.held = CodePoints(r.q);
    r.catalogue_rows = catalogue.field_rows;
    r.metrics();
    py::dict no_template;
    OwnerTable owners(raw);
    OwnerQuestion asked{raw, r.q, execution, no_template, py::none()};
    r.own(owners, asked);
    r.unowned_findings(owners);
    if (r.findings.empty()) return contract;
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [](const CoverageFinding& a, const CoverageFinding& b) { return a.start < b.start; });
    py::list pending = py::reinterpret_borrow<py::list>(get_or_list(view, "pending_confirmations_zh"));
    if (!rt::is_list(rt::get(view, "pending_confirmations_zh"))) view[py::str("pending_confirmations_zh")] = pending;
    py::list messages = py::reinterpret_borrow<py::list>(get_or_list(view, "clarification_messages_zh"));
    if (!rt::is_list(rt::get(view, "clarification_messages_zh"))) view[py::str("clarification_messages_zh")] = messages;
    size_t at = 0;
    for (const CoverageFinding& f : r.findings) {
        py::str message = rt::from_utf8(f.message_zh);
        PyList_Insert(pending.ptr(), static_cast<Py_ssize_t>(at), message.ptr());
        PyList_Insert(messages.ptr(), static_cast<Py_ssize_t>(at++), message.ptr());
        py::str code(f.reason_code);
        if (!rt::contains(codes, code)) py::reinterpret_borrow<py::list>(codes).append(code);
    }
    return contract;
}

// A grouping the selected dataset has no field for (「各公司SKU」 on the
// instant dataset): the one business dataset that holds every such field
// and what the plan binds may answer instead.
void holder_of_unknown_fields(py::handle contract, py::handle query, const CoverageCatalogue& catalogue,
                              CoverageOutcome& outcome) {
    py::object execution = rt::get(contract, "execution_ref");
    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(execution) || !rt::is_dict(view)) return;
    py::object codes = rt::get(view, "clarification_reason_codes");
    if (!rt::is_list(codes) || py::len(codes) != 1 || !equals(py::list(codes)[0], "dimension_not_in_dataset")) return;
    py::object unknown = rt::get(view, "unknown_requested_fields");
    if (!rt::is_list(unknown) || !rt::truthy(unknown)) return;
    Vocabulary scratch;
    const Vocabulary& v = vocabulary_for(catalogue, scratch);
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    py::list metrics;
    for (py::handle m : get_or_list(execution, "metrics")) {
        if (equals(rt::get(m, "selection_source"), "recommended")) return;  // no metric named: nothing to carry over
        py::dict one;
        one["field"] = rt::get(m, "field_name");
        metrics.append(one);
    }
    for (py::handle d : get_or_list(execution, "dimensions")) add_unique(p.dimensions, fold_text(rt::get(d, "field_name")));
    u32 raw = rt::to_u32(query);
    Reader r{raw, fold(raw), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}};
    for (py::handle word : unknown) {
        u32 w = fold_text(word);
        const Word* found = r.dimension_word(w);
        if (!found || found->field.empty()) return;
        r.findings.push_back({0, 0, kGroupingCode, ""});
        r.finding_fields.push_back(found->field);
        r.finding_words.push_back(rt::to_utf8(word));
        r.finding_grouping.push_back(1);
    }
    py::dict tmpl;
    tmpl["metrics"] = metrics;
    outcome.only_holder = r.only_holder(tmpl);
    outcome.grouping_fields = r.grouping_fields();
    outcome.on_selected = false;
    outcome.field_words = r.finding_words;
}

py::object check_question_coverage(py::handle contract_in, py::handle query, const CoverageCatalogue& catalogue,
                                   CoverageOutcome* outcome) {
    py::object contract = py::reinterpret_borrow<py::object>(contract_in);
    if (rt::is_dict(contract) && rt::is_str(query) && equals(rt::get(contract, "status"), "clarify_required")) {
        contract = explain_metric_ask(contract, query, catalogue);
        if (outcome) holder_of_unknown_fields(contract, query, catalogue, *outcome);
        return contract;
    }
    if (!rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned") || !rt::is_str(query))
        return contract;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return contract;
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl)) return contract;

    Vocabulary scratch;
    uint64_t generation = 0;
    const Vocabulary& v = vocabulary_for(catalogue, scratch, &generation);
    Plan p = plan_of(execution, tmpl, v);
    u32 raw = rt::to_u32(query);
    py::object time_reader = time_spans_function();
    const CoverageMemo* memo = generation ? coverage_memos().find(generation, raw, p, time_reader.ptr()) : nullptr;
    Reader r{raw, u32(), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}};
    if (memo) {
        r.findings = memo->findings;
        r.finding_fields = memo->finding_fields;
        r.finding_words = memo->finding_words;
        r.finding_grouping = memo->finding_grouping;
        r.q = fold(raw);
    } else {
        Plan bindings = generation ? p : Plan();
        own_currency_words(p, query, contract);
        r.q = fold(raw);
        r.held = CodePoints(r.q);
        r.groupings();
        r.values();
        r.metrics();
        r.datasets();
        r.currencies();
        r.catalogue_rows = catalogue.field_rows;
        OwnerTable owners(raw);
        OwnerQuestion asked{raw, r.q, execution, tmpl, rt::get(execution, "query_templates")};
        r.own(owners, asked);
        r.unowned_findings(owners);
        if (generation)
            coverage_memos().keep(
                {generation, raw, std::move(bindings), r.findings, r.finding_fields, r.finding_words,
                 r.finding_grouping, time_reader});
    }
    if (r.findings.empty()) return contract;
    if (outcome) {
        outcome->only_holder = r.only_holder(tmpl);
        outcome->named_dataset = !r.finding_fields.empty() && starts(r.finding_fields[0], kNamedDataset);
        outcome->grouping_fields = r.grouping_fields();
        outcome->on_selected = !outcome->grouping_fields.empty();
        for (size_t i = 0; i < r.finding_fields.size(); ++i)
            outcome->on_selected = outcome->on_selected && (starts(r.finding_fields[i], kSelectedMetric) ||
                                                            r.selected_holds(v.dimension_holders, r.finding_fields[i]));
        outcome->field_words.clear();
        for (const std::string& w : r.finding_words)
            if (std::find(outcome->field_words.begin(), outcome->field_words.end(), w) == outcome->field_words.end())
                outcome->field_words.push_back(w);
    }

    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [](const CoverageFinding& a, const CoverageFinding& b) { return a.start < b.start; });
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = py::str("clarify_required");
    py::object view_obj = rt::get(record, "model_view");
    if (!rt::is_dict(view_obj)) {
        view_obj = py::dict();
        record["model_view"] = view_obj;
    }
    py::dict view = py::reinterpret_borrow<py::dict>(view_obj);
    auto list_at = [&](const char* key) {
        py::object l = rt::get(view, key);
        if (!rt::is_list(l)) {
            l = py::list();
            view[key] = l;
        }
        return py::reinterpret_borrow<py::list>(l);
    };
    py::list codes = list_at("clarification_reason_codes");
    py::list messages = list_at("clarification_messages_zh");
    py::list pending = list_at("pending_confirmations_zh");
    py::object generic = module_attr("CLARIFICATION_MESSAGES");
    for (const CoverageFinding& f : r.findings) {
        py::str code(f.reason_code);
        if (!rt::contains(codes, code)) {
            codes.append(code);
            py::object text = rt::get(generic, code);
            if (rt::truthy(text)) messages.append(text);
        }
        pending.append(rt::from_utf8(f.message_zh));
    }
    view["next_action"] = py::str("ask_user_for_query_scope_confirmation");
    py::dict exec = py::reinterpret_borrow<py::dict>(execution);
    for (const char* key : {"query_template", "query_templates", "query_template_fill_rules_zh"}) drop(exec, key);
    return contract;
}

void bind_coverage(py::module_& m) {
    grammar();
    m.def("_check_question_coverage", [](py::object contract, py::object query, py::object field_rows,
                                         py::object dataset_names_zh) {
        rt::require_dict(contract, "contract");
        rt::require_str(query, "query");
        return check_question_coverage(contract, query, CoverageCatalogue{field_rows, dataset_names_zh});
    }, py::arg("contract"), py::arg("query"), py::arg("field_rows") = py::none(),
       py::arg("dataset_names_zh") = py::none());
}

}  // namespace harbex::kestrun
