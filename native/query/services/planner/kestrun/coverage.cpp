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
// Numeric conditions on a metric and time grains are read by their own
// part; their findings join here through `extra_findings` (see below).
#include "coverage.hpp"

#include "bindings.hpp"
#include "currency.hpp"
#include "grammar.hpp"
#include "model_contract.hpp"
#include "plan_records.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// ------------------------------------------------------------------ tables

// Grouping phrasings. Each gives the raw term that follows; the term is cut
// at the first stop word (from its second character on).
const char* const kLeadGroupRe = R"re((?:按照|依照|按|依)\s*(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,16}))re";
// Longer openers stand before shorter ones because alternation takes the first that fits: 每个部门
// must give the term 部门, while trying 每 first would give 个部门.
const char* const kEachGroupRe = R"re((?:各个|每一个|每个|各|每)(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,16}))re";
// The lookbehind keeps 分 from being read as a grouping word inside words such as 部分, 百分 or 积分.
// What still passes is checked again, because groupings() asks this pattern's term to be a known
// field word.
const char* const kSplitGroupRe = R"re((?<![部百区评积充十几万千成划细])分(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,16}))re";
const char* const kAsGroupRe =
    R"re(以\s*(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,12}?)\s*为?\s*(?:维度|单位|粒度|分组))re";
// Matched against the folded question, so lower case is enough. The lookbehind stops the by at the
// end of a word such as nearby from counting.
const char* const kEnglishGroupRe = R"re((?<![a-z0-9])(?:by|per)\s+(?P<t>[a-z_]{2,24}))re";
const char* const kTermStopRe =
    R"re(的|看|来|统计|汇总|查|分析|展示|显示|列|排|拆|分组|分别|为|维度|和|与|及|跟|、|/|，|,|。|；|;|：|:|\s)re"
    R"re(|近|本|上|昨|今|前|去年|最近|下|每|各|按|计算|换算|折算|口径|情况|数据|趋势|走势|对比|比较|占比|明细)re"
    R"re(|里|中|内|做|出|怎么|如何|多少|是)re";
// A value after a field word: the copula, then the value up to a stop.
const char* const kCopulaRe = R"re(\s*(?:等于|是|为|=|:|：)\s*)re";
// The value runs on through Chinese text without a break, so it usually takes in the words after
// it too; kValueStopRe then cuts it back.
const char* const kValueRe = R"re([\u4e00-\u9fffa-z0-9][\u4e00-\u9fffa-z0-9_\-\.&]*)re";
const char* const kValueStopRe =
    R"re(的|和|与|及|、|，|,|。|；|;|！|？|!|\?|\s|上周|上月|上个|本周|本月|本季|近|昨|今|去年|前天|最近|这|那)re"
    R"re(|期间|时候|在|中|里|下的|卖|销售额|销量|订单|毛利|广告|花费|库存|点击|曝光)re";
// Value shapes that name a field without a label: codes such as ED-2002
// or HX-US-01-1001, ASINs, and an English name before its field word.
const char* const kCodeRe = R"re((?<![a-z0-9\-])(?!top-)[a-z]{2,4}(?:-[a-z0-9]{1,6}){1,4}(?![a-z0-9\-]))re";
// The final lookahead forbids stopping in the middle of a longer token, so a code is matched whole
// or not at all. The (?!top-) part keeps rankings such as top-10 from being taken for codes.
const char* const kAsinRe = R"re((?<![a-z0-9])b0[a-z0-9]{8}(?![a-z0-9]))re";
// The lookahead after the field word rejects a word that runs straight into sku, because there it
// is part of another term and not the field of the name before it.
const char* const kNamedBeforeFieldRe =
    R"re((?<![a-z0-9\-])(?P<v>[a-z][a-z0-9\-\.&]{1,30})\s*(?P<l>品牌|渠道|店铺|平台|国家|站点)(?!sku))re";

// Words that follow a grouping word and name no field.
const std::vector<const char*> kNotAGroupingTerm = {
    "自", "时", "要求", "规定", "口径", "此", "这", "上述", "以下", "默认", "顺序", "倒序", "降序", "升序",
    "比例", "实际", "需", "期", "照", "次", "一", "从高", "从低", "由高", "由低", "大到小", "小到大", "金额",
};
// Time grains: read by the grain part, not as a field.
const std::vector<const char*> kGrainStarts = {
    "日期", "日", "天", "月份", "月", "个月", "周", "星期", "年", "季度", "季", "小时", "时间", "day", "date",
    "week", "month", "year", "quarter", "hour",
};
// Field words that name no field of the sample catalogue's kind but are
// asked for all the same.
const std::vector<const char*> kFieldWordsWithoutField = {"店铺", "客户", "供应商", "产品线", "类目", "品类", "大组"};
// English field words the component records do not spell (the records
// give country, brand and channel).
const std::vector<std::pair<const char*, const char*>> kEnglishFieldWords = {
    {"platform", "platform_name"},   {"platforms", "platform_name"}, {"countries", "country_name"},
    {"brands", "brand_name"},        {"channels", "channel_name"},   {"department", "dept_name"},
    {"dept", "dept_name"},           {"team", "team_name"},          {"seller", "team_username"},
    {"warehouse", "warehouse_name"}, {"campaign", "campaign_name"},  {"asin", "asin"},
};
// Metric words with no field in many catalogues: named, they must be bound.
const std::vector<const char*> kKnownMetricWords = {
    "退款金额", "退款率", "退款", "退货率", "退货量", "退货", "转化率", "点击率", "利润率", "净利润", "净利", "客单价",
    "运费", "佣金", "roi", "roas", "cvr", "访客数", "浏览量", "加购", "好评率", "评分", "利润", "花费", "成本",
};

// A currency the vocabulary does not know: 比特币, 卢布.
const char* const kCurrencyWordRe = R"re((?:币|卢布|比索|克朗|卢比|里拉|兰特)(?!种|值))re";

// These codes go into each finding and are also the keys looked up in CLARIFICATION_MESSAGES, so a
// renamed code must be renamed in that table as well.
const char* const kGroupingCode = "grouping_not_applied";
const char* const kFilterCode = "filter_value_not_applied";
const char* const kMetricCode = "metric_not_applied";

// The compiled patterns and decoded word lists that the probes share. It is built once by
// grammar() and only read afterwards.
struct Grammar {
    const rt::Regex* lead;
    const rt::Regex* each;
    const rt::Regex* split;
    const rt::Regex* as;
    const rt::Regex* english;
    const rt::Regex* term_stop;
    const rt::Regex* copula;
    const rt::Regex* value;
    const rt::Regex* value_stop;
    const rt::Regex* code;
    const rt::Regex* asin;
    const rt::Regex* named_before_field;
    const rt::Regex* currency_word;
    // These lists are compared with the folded question but are not folded themselves, so their
    // entries must be written in lower case and half width.
    std::vector<u32> not_a_term, grain_starts, field_words_without_field, known_metric_words;
    std::vector<std::pair<u32, u32>> english_field_words;
};

// Decodes without folding. A capital letter or full-width character in a table would therefore
// never match the folded question.
std::vector<u32> u32s(const std::vector<const char*>& words) {
    std::vector<u32> out;
    for (const char* w : words) out.push_back(rt::u8to32(w));
    return out;
}

// Built on the first call and returned by reference from then on. bind_coverage calls it once, so
// the patterns are ready before the first question arrives.
const Grammar& grammar() {
    static const Grammar& g = rt::keep([] {
        Grammar g;
        g.lead = compile(kLeadGroupRe);
        g.each = compile(kEachGroupRe);
        g.split = compile(kSplitGroupRe);
        g.as = compile(kAsGroupRe);
        g.english = compile(kEnglishGroupRe);
        g.term_stop = compile(kTermStopRe);
        g.copula = compile(kCopulaRe);
        g.value = compile(kValueRe);
        g.value_stop = compile(kValueStopRe);
        g.code = compile(kCodeRe);
        g.asin = compile(kAsinRe);
        g.named_before_field = compile(kNamedBeforeFieldRe);
        g.currency_word = compile(kCurrencyWordRe);
        g.not_a_term = u32s(kNotAGroupingTerm);
        g.grain_starts = u32s(kGrainStarts);
        g.field_words_without_field = u32s(kFieldWordsWithoutField);
        g.known_metric_words = u32s(kKnownMetricWords);
        for (const auto& [w, f] : kEnglishFieldWords) g.english_field_words.emplace_back(rt::u8to32(w), rt::u8to32(f));
        return g;
    }());
    return g;
}

// ------------------------------------------------------------------ helpers

char32_t fold_char(char32_t c) {
    // Full-width ASCII forms sit 0xFEE0 above their plain ones: Ａ is U+FF21, which becomes U+0041
    // and is then lowered to a. The ideographic space lies outside that block and needs its own
    // case.
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    else if (c == 0x3000) c = U' ';
    // Only ASCII letters are lowered. One character in gives one character out, which a full
    // Unicode case mapping would not promise.
    return rt::ascii_lower(c);
}

// Folding keeps the length, so an offset found in the folded text points to the same character in
// the original. The probes rely on this when they search the folded question and quote the raw
// one.
u32 fold(u32view text) {
    u32 out(text);
    for (char32_t& c : out) c = fold_char(c);
    return out;
}

// Anything but a string gives an empty result, which add_unique and add_dimension_word drop.
// Callers can therefore pass a missing or None field without a check.
u32 fold_text(py::handle value) { return rt::is_str(value) ? fold(rt::to_u32(value)) : u32(); }

bool starts(u32view text, u32view prefix) { return rt::starts_with(text, prefix); }

bool starts_with_any(u32view text, const std::vector<u32>& words) {
    // An empty word is a prefix of every text and would make this true for any input, so it is
    // skipped.
    return std::any_of(words.begin(), words.end(), [&](const u32& w) { return !w.empty() && starts(text, w); });
}

bool is_ascii_word_char(char32_t c) { return rt::is_ascii_alnum(c) || c == U'_'; }

// An ASCII word counts only where it stands alone among ASCII letters.
bool stands_alone(u32view text, size_t start, size_t end) {
    // Chinese has no spaces between words, so a word with any non-ASCII character is accepted
    // wherever it appears. The neighbour test is for words such as roi, which counts in roi高 but
    // not inside heroic.
    u32view w = text.substr(start, end - start);
    if (!rt::is_ascii(w)) return true;
    return (start == 0 || !is_ascii_word_char(text[start - 1])) && (end >= text.size() || !is_ascii_word_char(text[end]));
}

std::string quote(u32view raw) { return "「" + rt::u32to8(raw) + "」"; }

// A label without its bracketed qualifier: 库龄（天） → 库龄.
u32 label_base(u32view label) {
    // Both bracket forms are looked for, so folded and unfolded labels work. A label that begins
    // with a bracket gives an empty base.
    size_t cut = label.find_first_of(U"（(");
    return u32(rt::strip(label.substr(0, cut == u32view::npos ? label.size() : cut)));
}

// ------------------------------------------------------------------ the catalogue as words

struct Word {
    u32 word;
    u32 field;  // empty: a field word with no field
};

// Everything the probes know about words, all of it folded except the dataset names. The lists are
// sorted longest first because lookups stop at the first hit, and a short word would otherwise win
// over a longer one that contains it.
struct Vocabulary {
    std::vector<Word> dimension_words;  // longest first
    std::vector<u32> metric_words;      // longest first
    // field name -> dataset aliases holding it; metric word -> aliases.
    std::unordered_map<u32, std::vector<u32>> dimension_holders, metric_holders;
    // Kept per dataset and field, since the same field name can carry different labels in
    // different datasets. plan_of uses it to turn a bound metric into the words a user may call it
    // by.
    std::unordered_map<u32, std::vector<u32>> metric_words_of;  // "alias\x1ffield" -> its words
    std::unordered_map<u32, std::string> dataset_names;
};

// Drops empty words as well as duplicates and keeps the order of first insertion. Callers depend
// on the empty check when they pass the result of fold_text straight in.
void add_unique(std::vector<u32>& list, const u32& v) {
    if (!v.empty() && std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

// The unit separator keeps the two parts apart: without it, alias ab with field c and alias a with
// field bc would share one key.
u32 key_of(const u32& alias, const u32& field) { return alias + U'\x1f' + field; }

// Merges the catalogue rows, the enum component specs, the host's query term tables and the tables
// above into one vocabulary, then sorts it. The rows go in first, so at equal length their words
// come before those of the other sources.
Vocabulary vocabulary(const CoverageCatalogue& catalogue) {
    Vocabulary v;
    // Only the pair of word and field is deduplicated. One word may stand for several fields, and
    // dimension_bound tries each of them.
    auto add_dimension_word = [&](const u32& word, const u32& field) {
        if (word.empty()) return;
        for (const Word& w : v.dimension_words)
            if (w.word == word && w.field == field) return;
        v.dimension_words.push_back({word, field});
    };
    py::object hollin = bound_attr("fenwise", "hollin");
    py::object field_terms = hollin.attr("FIELD_QUERY_TERMS");
    py::object dimension_terms = hollin.attr("DIMENSION_QUERY_TERMS");

    // Without rows the vocabulary still has the words of the specs and term tables, but no
    // holders, so a finding can't name a dataset that has the field.
    if (!catalogue.field_rows.is_none())
        for (py::handle row : catalogue.field_rows) {
            if (!rt::is_dict(row)) continue;
            u32 alias = fold_text(rt::get(row, "dataset_alias"));
            u32 field = fold_text(rt::get(row, "field_name"));
            if (field.empty()) continue;
            std::vector<u32> words;
            add_unique(words, fold_text(rt::get(row, "verbose_name")));
            py::object alt = rt::get(row, "alt_verbose_names");
            if (rt::is_list(alt) || rt::is_tuple(alt))
                for (py::handle a : alt) add_unique(words, fold_text(a));
            // A row whose field_type is anything other than dimension is treated as a metric.
            if (equals(rt::get(row, "field_type"), "dimension")) {
                for (const u32& w : words) add_dimension_word(w, field);
                // The alias is recorded even when the row has no label, because the field may
                // still be named through a spec or a query term.
                add_unique(v.dimension_holders[field], alias);
            } else {
                std::vector<u32>& own = v.metric_words_of[key_of(alias, field)];
                for (const u32& w : words) {
                    add_unique(own, w);
                    // The full label and its base are both accepted for a bound metric: 库龄（天） is
                    // folded to 库龄(天), and 库龄 is added beside it.
                    add_unique(own, label_base(w));
                    // The question is searched for the base only, since a user rarely types the
                    // bracketed qualifier.
                    add_unique(v.metric_words, label_base(w));
                    add_unique(v.metric_holders[label_base(w)], alias);
                }
                // The synonyms go to the field's own words too; a question using one would
                // otherwise be reported although its metric is bound.
                for (py::handle t : rt::get(field_terms, rt::from_u32(field), py::tuple())) add_unique(own, fold_text(t));
            }
        }
    for (py::handle spec : module_attr("_ENUM_COMPONENT_SPECS")) {
        u32 field = fold_text(rt::get(spec, "field_name"));
        add_dimension_word(fold_text(rt::get(spec, "label_zh")), field);
        for (py::handle t : rt::get(spec, "label_terms", py::tuple())) add_dimension_word(fold_text(t), field);
    }
    for (auto kv : dimension_terms.cast<py::dict>())
        for (py::handle t : kv.second) add_dimension_word(fold_text(t), fold_text(kv.first));
    const Grammar& g = grammar();
    for (const auto& [w, f] : g.english_field_words) add_dimension_word(w, f);
    // The empty field marks a word that can be asked for but never bound: dimension_bound skips
    // it, so grouping by it ends in a finding.
    for (const u32& w : g.field_words_without_field) add_dimension_word(w, u32());
    for (auto kv : field_terms.cast<py::dict>())
        for (py::handle t : kv.second) add_unique(v.metric_words, fold_text(t));
    // Added whether or not a dataset has such a metric, so that a question about 退货率 is noticed
    // even where no field carries that label.
    for (const u32& w : g.known_metric_words) add_unique(v.metric_words, w);

    auto longest_first = [](const auto& a, const auto& b) { return a.size() > b.size(); };
    // The sort is stable, so words of equal length keep the order of their sources and the same
    // input gives the same first match.
    std::stable_sort(v.dimension_words.begin(), v.dimension_words.end(),
                     [](const Word& a, const Word& b) { return a.word.size() > b.word.size(); });
    std::stable_sort(v.metric_words.begin(), v.metric_words.end(), longest_first);

    if (rt::is_dict(catalogue.dataset_names_zh))
        for (auto kv : catalogue.dataset_names_zh.cast<py::dict>())
            if (rt::is_str(kv.second)) v.dataset_names[fold_text(kv.first)] = rt::to_utf8(kv.second);
    return v;
}

// The words of the last catalogue seen, by its metadata fingerprint and the
// vocabulary tables they were read from (a replaced table is read afresh).
// Only touched with the GIL held.
struct CachedVocabulary {
    std::string fingerprint;
    std::vector<PyObject*> tables;
    Vocabulary words;
};

// Holds one catalogue at a time. The result refers either to that slot or to the caller's scratch,
// so the scratch must outlive it, and a reference into the slot is good only until another
// catalogue replaces the words.
const Vocabulary& vocabulary_for(const CoverageCatalogue& catalogue, Vocabulary& scratch) {
    static CachedVocabulary* cached = nullptr;
    // Without a fingerprint there is nothing to recognise the catalogue by, so its words are built
    // afresh into the caller's scratch and the cache is left alone.
    if (!rt::is_str(catalogue.fingerprint) || !rt::truthy(catalogue.fingerprint)) return scratch = vocabulary(catalogue);
    py::object hollin = bound_attr("fenwise", "hollin");
    // Tables are compared by identity and by position, so the three must be listed in the same
    // order on every call.
    std::vector<PyObject*> tables = {hollin.attr("FIELD_QUERY_TERMS").ptr(), hollin.attr("DIMENSION_QUERY_TERMS").ptr(),
                                     module_attr("_ENUM_COMPONENT_SPECS").ptr()};
    std::string fingerprint = rt::to_utf8(catalogue.fingerprint);
    if (cached && cached->fingerprint == fingerprint && cached->tables == tables) return cached->words;
    // The cache holds the tables alive, so a pointer never names a new object.
    if (cached)
        for (PyObject* t : cached->tables) Py_DECREF(t);
    else
        cached = new CachedVocabulary();
    for (PyObject* t : tables) Py_INCREF(t);
    cached->fingerprint = std::move(fingerprint);
    cached->tables = std::move(tables);
    cached->words = vocabulary(catalogue);
    return cached->words;
}

// ------------------------------------------------------------------ the plan

struct Plan {
    u32 alias;
    std::vector<u32> dimensions;      // field names
    std::vector<u32> metric_words;    // every word of every bound metric
    std::vector<u32> filter_values;   // folded
    // Half-open offsets into the question, start included and end excluded.
    std::vector<std::pair<size_t, size_t>> owned;  // stretches other parts own
};

// Lists are walked recursively and numbers compared through their text, so a filter on 30 answers
// a question that writes 30. None and dicts add nothing.
void add_values(std::vector<u32>& out, py::handle value) {
    if (rt::is_str(value)) add_unique(out, fold(rt::to_u32(value)));
    else if (rt::is_list(value) || rt::is_tuple(value))
        for (py::handle v : value) add_values(out, v);
    else if (rt::is_int(value) || rt::is_float(value)) add_unique(out, fold(rt::to_u32(rt::text_of(value))));
}

// Reads dimensions, metrics and filters from the template, and the resolved components and
// platforms from the execution record, because a value may be applied through either.
Plan plan_of(py::handle execution, py::handle tmpl, const Vocabulary& v) {
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    for (py::handle d : get_or_list(tmpl, "dimensions")) add_unique(p.dimensions, fold_text(rt::get(d, "field")));
    for (py::handle m : get_or_list(tmpl, "metrics")) {
        u32 field = fold_text(rt::get(m, "field"));
        // A metric the catalogue does not list for this dataset adds no words, so it can't vouch
        // for any metric word in the question.
        auto it = v.metric_words_of.find(key_of(p.alias, field));
        if (it != v.metric_words_of.end())
            for (const u32& w : it->second) add_unique(p.metric_words, w);
    }
    for (py::handle f : get_or_list(tmpl, "filters")) add_values(p.filter_values, rt::get(f, "value"));
    for (py::handle f : get_or_list(execution, "resolved_component_filters")) {
        // The user's wording and the value it resolved to can differ, and the question may contain
        // either, so both count as applied.
        add_values(p.filter_values, rt::get(f, "requested_value"));
        add_values(p.filter_values, rt::get(f, "resolved_value"));
    }
    // An excluded platform is applied too, as an exclusion, so naming it in the question must not
    // raise a finding.
    for (const char* key : {"resolved_platform_values", "excluded_platform_values"})
        add_values(p.filter_values, get_or_list(execution, key));
    add_values(p.filter_values, rt::get(tmpl, "globalCurrency"));
    return p;
}

// ------------------------------------------------------------------ the probes

struct Reader {
    // A view, so the string behind it must outlive the reader. Searches run on q and quotes are
    // cut from raw at the same offsets, which works because folding keeps the length.
    u32view raw;  // the question as written
    u32 q;        // folded
    const Vocabulary& v;
    const Plan& p;
    std::vector<CoverageFinding> findings;

    // The stretch must lie wholly inside one owned stretch; a partial overlap does not count, nor
    // do two owned stretches that cover it together.
    bool owned(size_t s, size_t e) const {
        return std::any_of(p.owned.begin(), p.owned.end(),
                           [&](const auto& o) { return o.first <= s && e <= o.second; });
    }

    const Word* dimension_word(u32view term) const {  // the field word the term is
        for (const Word& w : v.dimension_words)
            if (w.word == term) return &w;
        return nullptr;
    }
    // One-character words are left out, since a single character begins too many unrelated terms.
    // With the longest words first, the most specific field word wins.
    const Word* dimension_word_in(u32view term) const {  // a field word the term starts with
        for (const Word& w : v.dimension_words)
            if (w.word.size() >= 2 && starts(term, w.word)) return &w;
        return nullptr;
    }
    // A bound field's word may stand anywhere in the term, so 部门名称 is covered when the field of 部门
    // is bound. One-character words must equal the term.
    bool dimension_bound(u32view term) const {
        for (const Word& w : v.dimension_words) {
            if (w.field.empty()) continue;
            if (std::find(p.dimensions.begin(), p.dimensions.end(), w.field) == p.dimensions.end()) continue;
            if (w.word == term || (w.word.size() >= 2 && rt::contains(term, w.word))) return true;
        }
        return false;
    }
    // Containment counts in both directions, so a bound metric called 销售额 covers 总销售额 in the
    // question and the other way round. One-character plan words must match exactly.
    bool metric_bound(u32view word) const {
        return std::any_of(p.metric_words.begin(), p.metric_words.end(), [&](const u32& l) {
            return l == word || (l.size() >= 2 && (rt::contains(word, l) || rt::contains(l, word)));
        });
    }
    // The named value is a filter value, or a piece of one (一部 of 一部-A组);
    // a filter on a piece of the value (北区 for 北区大组) is another question.
    bool value_bound(u32view value) const {
        return std::any_of(p.filter_values.begin(), p.filter_values.end(), [&](const u32& f) {
            return f == value || (value.size() >= 2 && rt::contains(f, value));
        });
    }

    // The datasets (by Chinese name) that hold a field, the selected one aside.
    std::string holders_text(const std::unordered_map<u32, std::vector<u32>>& holders, const u32& key) const {
        auto it = holders.find(key);
        if (it == holders.end()) return "";
        return names_text(it->second);
    }
    // The datasets that hold a metric whose label holds the word, or that the word holds.
    std::string metric_holders_text(const u32& word) const {
        // Several labels can lead to the same dataset, so aliases are collected without duplicates
        // before they are turned into names.
        std::vector<u32> aliases;
        for (const auto& [label, holders] : v.metric_holders)
            if (label == word || (label.size() >= 2 && (rt::contains(label, word) || rt::contains(word, label))))
                for (const u32& a : holders) add_unique(aliases, a);
        return names_text(aliases);
    }
    // The selected dataset's metric labels that hold the word.
    std::string selected_metrics_holding(const u32& word) const {
        std::string out;
        // An exact match is left out: the result is used to say that the word is only part of
        // these labels.
        for (const auto& [label, holders] : v.metric_holders)
            if (label != word && rt::contains(label, word) &&
                std::find(holders.begin(), holders.end(), p.alias) != holders.end())
                out += (out.empty() ? "" : "、") + quote(label);
        return out;
    }
    // Skips the selected dataset, because the text is used to suggest another one, and skips
    // aliases that have no Chinese name to show.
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
    // Falls back to a plain wording when the dataset has no Chinese name, so messages read well
    // either way.
    std::string selected_name() const {
        auto it = v.dataset_names.find(p.alias);
        return it == v.dataset_names.end() ? "当前数据集" : "当前数据集「" + it->second + "」";
    }

    // A finding that lies inside an earlier one with the same code is dropped, so probes that see
    // wide phrases should run before those that see pieces of them. A wider finding that comes
    // later is still added next to the narrower one.
    void add(size_t s, size_t e, const char* code, std::string message) {
        for (const CoverageFinding& f : findings)
            if (f.reason_code == code && f.start <= s && e <= f.end) return;
        findings.push_back({s, e, code, std::move(message)});
    }

    // The term of a grouping word: the raw term up to its first stop word
    // or metric word (both counted from the second character).
    u32view cut_term(size_t start, size_t end) const {
        // The patterns take up to 16 characters, so the end of the term has to be found here. For
        // 按部门统计销售额 the raw term is 部门统计销售额, the stop word 统计 starts at 2, and 部门 is left.
        u32view raw = u32view(q).substr(start, end - start);
        size_t cut = raw.size();
        // Searching from the second character means a term that itself begins with a stop
        // character is not cut to nothing. A one-character term has no second character to search
        // from.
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
        // The tests run from cheap dismissals to the finding itself: owned, time grain, known
        // non-field, metric, already bound. Only a term that passes them all is reported.
        const Grammar& g = grammar();
        if (term.empty() || owned(term_start, term_start + term.size())) return;
        if (starts_with_any(term, g.grain_starts)) return;  // the grain part reads it
        if (starts_with_any(term, g.not_a_term)) return;
        if (starts_with_any(term, v.metric_words)) return;  // an order or a measure, not a grouping
        if (dimension_bound(term)) return;
        // An exact field word is preferred; the prefix match is for terms that carry extra text
        // after the field word.
        const Word* word = dimension_word(term);
        if (!word) word = dimension_word_in(term);
        // For 分, which begins many ordinary words, a term that names no known field is ignored.
        // The other grouping words are explicit enough to report an unknown term.
        if (needs_field_word && !word) return;
        // With the default of 0 the phrase ends with the term. The pattern for 以…维度 passes its own
        // end, so the quote shows the whole phrase.
        phrase_end = std::max(phrase_end, term_start + term.size());
        u32view phrase = raw.substr(phrase_start, phrase_end - phrase_start);
        u32view quoted_term = raw.substr(term_start, term.size());
        std::string message = quote(phrase) + "要求按" + quote(quoted_term) + "分组，本次查询没有落上这个分组：";
        std::string others = word && !word->field.empty() ? holders_text(v.dimension_holders, word->field) : "";
        // The advice depends on who has the field: the selected dataset, where confirming the
        // grouping is enough; only other datasets, which are named; or none, where the user has to
        // choose another dimension.
        if (word && !word->field.empty() && selected_holds(v.dimension_holders, word->field))
            message += "请确认是否按该维度分组后重新提问";
        else if (!others.empty())
            message += selected_name() + "没有这个维度，" + others + "有，请确认改用该数据集，或改用已有的维度";
        else
            message += "当前授权的数据集都没有这个维度，请改用已有的维度，或确认不分组";
        add(phrase_start, phrase_end, kGroupingCode, std::move(message));
    }

    // A grouping word and the terms joined to its first one (按部门和国家).
    void grouping(const rt::Regex* re, bool needs_field_word, bool whole_phrase = false) {
        re->for_each(q, [&](const rt::Match& m) {
            size_t start = m.start(), ts = m.start("t");
            u32view term = cut_term(ts, m.end("t"));
            grouping_term(start, ts, term, needs_field_word, whole_phrase ? m.end() : 0);
            // In 按部门和国家 the first term is cut to 部门 because 和 is a stop word. The loop then finds
            // 和 at this offset and reads 国家 as the next term, with at most three terms after the
            // first.
            size_t next = ts + term.size();
            for (int more = 0; more < 3 && next + 1 < q.size(); ++more) {
                char32_t c = q[next];
                if (c != U'和' && c != U'与' && c != U'及' && c != U'、') break;
                // The window is 16 characters, the same limit the grouping patterns set on their
                // own terms.
                size_t end = std::min(q.size(), next + 1 + 16);
                u32view t = cut_term(next + 1, end);
                // A metric after the joiner means the list of groupings is over, as in 按部门和销售额,
                // where only 部门 is a grouping.
                if (t.empty() || starts_with_any(t, v.metric_words)) break;
                // The phrase starts at the grouping word again, so the quote reads 按部门和国家. It is
                // wider than the first term's finding and is therefore not dropped as a duplicate.
                grouping_term(start, next + 1, t, needs_field_word);
                next = next + 1 + t.size();
            }
            return true;
        });
    }

    void groupings() {
        const Grammar& g = grammar();
        grouping(g.lead, false);
        grouping(g.as, false, true);
        grouping(g.each, false);
        grouping(g.split, true);
        // …维度 without 以: the field word right before it.
        for (size_t at = q.find(U"维度"); at != u32::npos; at = q.find(U"维度", at + 2)) {
            if (at == 0) continue;
            for (const Word& w : v.dimension_words) {
                // The length test has to come first: when the word is longer than the text before
                // 维度, the subtraction would wrap around.
                if (w.word.size() > at || u32view(q).substr(at - w.word.size(), w.word.size()) != w.word) continue;
                size_t s = at - w.word.size();
                // Goes on to the next word instead of giving up, because a shorter field word may
                // still stand alone here.
                if (!stands_alone(q, s, at)) continue;
                grouping_term(s, s, u32view(q).substr(s, w.word.size()), true);
                break;
            }
        }
        g.english->for_each(q, [&](const rt::Match& m) {
            u32view term = m.group("t");
            size_t ts = m.start("t");
            // daily needs its own test because it does not begin with day, the nearest entry among
            // the grain words.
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
        std::string message = quote(span) + "是对" + quote(field_word) + "的筛选，本次查询没有应用它：";
        std::string others = word && !word->field.empty() ? holders_text(v.dimension_holders, word->field) : "";
        if (word && !word->field.empty() && selected_holds(v.dimension_holders, word->field))
            message += "该取值没有在当前账号可见的取值中唯一确认，请指定准确的取值";
        else if (!others.empty())
            message += selected_name() + "没有" + quote(field_word) + "字段，" + others + "有，请确认改用该数据集";
        else
            message += "当前授权的数据集都没有" + quote(field_word) + "字段，请确认去掉该条件后再查";
        add(s, e, kFilterCode, std::move(message));
    }

    void values() {
        const Grammar& g = grammar();
        // Field word + copula + value.
        for (size_t pos = 0; pos < q.size(); ++pos) {
            // Tried at each position, with the field word then looked for backwards from it. At
            // position 0 there is no room for a field word.
            auto c = g.copula->match(q, pos);
            if (!c || c->end() == c->start() || pos == 0) continue;
            const Word* word = nullptr;
            // The longest field word that ends exactly where the copula begins is taken.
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
            // Searched from the second character so that a value may begin with a stop character.
            // In 国家是中国的销量 the 中 is kept, the cut falls at 的, and the value is 中国.
            if (auto stop = g.value_stop->search(text, 1)) cut = stop->start();
            text = text.substr(0, cut);
            // Question words and set phrases after the copula are no values: 部门是哪个 asks for a
            // department, and 为主, 为准 or 为例 only end an expression.
            static const std::vector<u32> not_values = u32s({"哪", "什么", "多少", "谁", "几", "怎么", "如何", "维度",
                                                             "单位", "主", "准", "例", "空", "null", "none", "负", "零"});
            if (text.empty() || starts_with_any(text, not_values)) continue;
            if (value_bound(text)) continue;
            // The finding runs from the field word to the end of the value, so a code inside it
            // that is met later in this method is dropped by add.
            size_t s = pos - word->word.size();
            value_finding(s, c->end() + text.size(), raw.substr(s, word->word.size()), word);
            // Leaves pos on the last character of the value; the loop's increment then moves past
            // it.
            pos = c->end() + text.size() - 1;
        }
        // A person named right after the person field: 「销售李娜的销量」.
        for (const Word& w : v.dimension_words) {
            // Only these two fields hold people. For other fields, text right after the field word
            // is too often ordinary wording.
            if (w.field != U"team_username" && w.field != U"develop_username") continue;
            for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + 1)) {
                if (starts_with_any(u32view(q).substr(at), v.metric_words)) continue;  // 销售额 is no 销售
                size_t s = at + w.word.size(), e = s;
                while (e < q.size() && e - s < 4 && q[e] >= 0x4E00 && q[e] <= 0x9FFF && q[e] != U'的') ++e;
                // A name is taken only when two to four Chinese characters are followed directly
                // by 的. For a two-character name after 销售 at the start of the question, s is 2, e
                // is 4 and the finding covers 0 to 4.
                if (e - s < 2 || e >= q.size() || q[e] != U'的') continue;
                u32view name = u32view(q).substr(s, e - s);
                // Text that contains a stop word, or begins with a field or metric word, is
                // ordinary wording rather than a name.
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
                // Looks for a field word just before the code, spaces aside, so the message can
                // name the field. If there is none, a general label is used below.
                for (const Word& w : v.dimension_words) {
                    size_t s = m.start();
                    while (s > 0 && q[s - 1] == U' ') --s;
                    if (w.word.size() <= s && u32view(q).substr(s - w.word.size(), w.word.size()) == w.word) {
                        word = &w;
                        break;
                    }
                }
                u32view label = word ? u32view(word->word) : (re == g.asin ? u32view(U"asin") : u32view(U"编码"));
                value_finding(m.start(), m.end(), label, word);
                return true;
            });
        g.named_before_field->for_each(q, [&](const rt::Match& m) {
            // Only the name is compared with the filters, while the finding also covers the field
            // word, so the quote shows both.
            if (value_bound(m.group("v"))) return true;
            value_finding(m.start(), m.end(), raw.substr(m.start("l"), m.end("l") - m.start("l")),
                          dimension_word(m.group("l")));
            return true;
        });
        for (u32view suffix : {u32view(U"大组"), u32view(U"小组")}) {
            for (size_t at = q.find(suffix); at != u32::npos; at = q.find(suffix, at + 2)) {
                // Goes back over at most four Chinese characters, which bounds the group name when
                // no space or punctuation comes before it.
                size_t s = at;
                while (s > 0 && at - s < 4 && q[s - 1] >= 0x4E00 && q[s - 1] <= 0x9FFF) --s;
                u32view prefix = u32view(q).substr(s, at - s);
                size_t keep = 0;  // the name after the last stop word
                for (size_t i = 0; i < prefix.size(); ++i)
                    if (grammar().term_stop->match(prefix, i) || prefix[i] == U'个' || prefix[i] == U'月' ||
                        prefix[i] == U'周' || prefix[i] == U'天' || prefix[i] == U'年' || rt::contains(prefix.substr(i, 2), U"销售"))
                        keep = i + (rt::contains(prefix.substr(i, 2), U"销售") ? 2 : 1);
                // Fewer than two characters left means there is no group name. In 各大组 nothing
                // remains after 各, which makes it a grouping and not a value.
                if (keep >= prefix.size() || prefix.size() - keep < 2) continue;
                size_t vs = s + keep, ve = at + suffix.size();
                // The suffix is part of the value compared, so a filter on 北区 does not cover 北区大组.
                if (value_bound(u32view(q).substr(vs, ve - vs))) continue;
                value_finding(vs, ve, suffix, dimension_word(suffix));
            }
        }
    }

    // A dataset the question names is the one the plan reads.
    void datasets() {
        for (const auto& [alias, name] : v.dataset_names) {
            // The names are stored as written, for use in messages, so they are folded here before
            // the search. Names under four characters are skipped because they turn up too easily
            // in ordinary text.
            u32 n = fold(rt::u8to32(name));
            if (alias == p.alias || n.size() < 4) continue;
            size_t at = q.find(n);
            if (at == u32::npos) continue;
            add(at, at + n.size(), "dataset_identity",
                "问题点名了数据集" + quote(raw.substr(at, n.size())) + "，本次查询用的却是" + selected_name() +
                    "：请确认要查询的数据集");
        }
    }

    // A currency the question names and no currency part reads.
    void currencies() {
        // Function words that end the walk back from the currency suffix, so that a verb or
        // particle before the name does not become part of it.
        static const u32 stops = U"用以按成的额是为换转算折计和与及、，, 看";
        grammar().currency_word->for_each(q, [&](const rt::Match& m) {
            size_t s = m.start();  // the name before the suffix, up to a function word
            // In 换成比特币 the suffix 币 is at 4; the walk takes 特 and 比 and stops at 成, so s is 2 and
            // the name is 比特币.
            while (s > 0 && m.start() - s < 3 && stops.find(q[s - 1]) == u32::npos &&
                   ((q[s - 1] >= 0x4E00 && q[s - 1] <= 0x9FFF) || rt::is_ascii_letter(q[s - 1])))
                --s;
            // A bare suffix names no currency, and 货币 is just the general word for one.
            if (s == m.start() || q[s] == U'货') return true;
            // Any overlap with an owned stretch is enough here, unlike in owned(), because the
            // walk back may start before or inside a currency word that is already known.
            for (const auto& o : p.owned)
                if (s < o.second && o.first < m.end()) return true;
            add(s, m.end(), "unsupported_currency",
                "请求的币种（" + quote(raw.substr(s, m.end() - s)) +
                    "）不在支持范围，仅支持 USD/GBP/CAD/EUR/JPY/CNY：请改用支持的币种，或确认按默认币种查询");
            return true;
        });
    }

    // Every metric word the question names is bound to a metric of the plan.
    void metrics(py::handle dataset_names) {
        // Stretches of the question that are already explained. Dataset names claim theirs first,
        // then dimension words, then metric words from longest to shortest, and a metric word that
        // touches a claimed stretch is not reported.
        std::vector<std::pair<size_t, size_t>> taken;
        // The datasets' own names are identity, not metric words.
        for (const auto& [alias, name] : v.dataset_names) {
            u32 n = fold(rt::u8to32(name));
            // An empty name must not reach the search: it would be found at every position while
            // the step forward is zero, and the loop would never end.
            for (size_t at = n.empty() ? u32::npos : q.find(n); at != u32::npos; at = q.find(n, at + n.size()))
                taken.emplace_back(at, at + n.size());
        }
        (void)dataset_names;
        for (const Word& w : v.dimension_words) {
            if (w.word.size() < 2) continue;
            for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + w.word.size()))
                if (stands_alone(q, at, at + w.word.size())) taken.emplace_back(at, at + w.word.size());
        }
        auto overlaps = [&](size_t s, size_t e) {
            // Half-open ranges, so words that merely touch do not overlap.
            return std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return s < t.second && t.first < e; });
        };
        for (const u32& w : v.metric_words) {
            if (w.size() < 2) continue;
            for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + w.size())) {
                size_t e = at + w.size();
                if (!stands_alone(q, at, e)) continue;
                bool inside_taken = std::any_of(taken.begin(), taken.end(),
                                                [&](const auto& t) { return t.first <= at && e <= t.second; });
                if (inside_taken || overlaps(at, e)) continue;
                // Claimed before the bound check on purpose: when 退款金额 is bound, the 退款 inside it
                // must not be met later and reported as a metric of its own.
                taken.emplace_back(at, e);
                if (metric_bound(w) || owned(at, e)) continue;
                std::string message = quote(raw.substr(at, w.size())) + "没有对应到本次查询的任何指标：";
                std::string others = metric_holders_text(w);
                std::string near = selected_metrics_holding(w);
                // Similar labels in the selected dataset come before other datasets, since
                // choosing one of them lets the user stay with the same data.
                if (!near.empty())
                    message += "它只是" + near + "的一部分，请确认要查的是哪一个";
                else if (!others.empty())
                    message += selected_name() + "没有这个指标，" + others + "有，请确认改用该数据集";
                else
                    message += "当前授权的数据集都没有这个指标，请改用已有的指标，或确认不查它";
                add(at, e, kMetricCode, std::move(message));
            }
        }
    }
};

// Stretches other parts own: currency words.
void own_currency_words(Plan& p, py::handle query) {
    // The spans are offsets into the lowered question but are compared with offsets in the folded
    // one, so lowering has to keep every character in its place.
    u32 lowered = lowered_question(query);
    for (const KeywordSpan& s : currency_keyword_spans(lowered, currency_vocabulary().both))
        p.owned.emplace_back(s.start, s.end);
}

// Deleting a missing key through the C API would leave a KeyError pending, so the key is checked
// first.
void drop(py::dict record, const char* key) {
    if (record.contains(key)) PyDict_DelItemString(record.ptr(), key);
}

// Findings of the parts that read numeric conditions and time grains
// themselves; each adds its own reason code and message.
std::vector<CoverageFinding> extra_findings(u32view, const Plan&) { return {}; }

}  // namespace

// Gives other code the same folding the probes use, with offsets that stay valid in the original
// question.
u32 fold_question(u32view question) { return fold(question); }

// Returns the folded names of fields asked for with by or per, in order of appearance and without
// duplicates. It uses only the English table and the enum specs, so it needs no catalogue and no
// plan.
std::vector<u32> english_grouped_fields(u32view question) {
    std::vector<u32> out;
    u32 q = fold(question);
    const Grammar& g = grammar();
    // Most questions have no such phrase; leaving here avoids reading the Python specs for them.
    if (!g.english->found_in(q)) return out;
    g.english->for_each(q, [&](const rt::Match& m) {
        u32 term(m.group("t"));
        for (const auto& [w, f] : g.english_field_words)
            if (w == term) add_unique(out, f);
        for (py::handle spec : module_attr("_ENUM_COMPONENT_SPECS"))
            for (py::handle t : rt::get(spec, "label_terms", py::tuple()))
                if (fold_text(t) == term) add_unique(out, fold_text(rt::get(spec, "field_name")));
        return true;
    });
    return out;
}

// Returns the contract it was given, changed in place when something is uncovered. A contract that
// is not planned, or that has no template to check, comes back untouched.
py::object check_question_coverage(py::handle contract_in, py::handle query, const CoverageCatalogue& catalogue) {
    py::object contract = py::reinterpret_borrow<py::object>(contract_in);
    if (!rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned") || !rt::is_str(query))
        return contract;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return contract;
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl)) return contract;

    // Declared before the reference below and kept for the whole function, because the vocabulary
    // may live in it.
    Vocabulary scratch;
    const Vocabulary& v = vocabulary_for(catalogue, scratch);
    Plan p = plan_of(execution, tmpl, v);
    // Has to run before the probes, which skip or dismiss stretches by what this adds to the plan.
    own_currency_words(p, query);
    u32 raw = rt::to_u32(query);
    Reader r{raw, fold(raw), v, p, {}};
    r.groupings();
    r.values();
    r.metrics(catalogue.dataset_names_zh);
    r.datasets();
    r.currencies();
    for (CoverageFinding& f : extra_findings(r.q, p)) r.findings.push_back(std::move(f));
    if (r.findings.empty()) return contract;

    // Puts the messages in the order of the question. Findings that start at the same place keep
    // the order of the probes.
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [](const CoverageFinding& a, const CoverageFinding& b) { return a.start < b.start; });
    // Borrows the same dict, so the writes below appear in the caller's contract.
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = py::str("clarify_required");
    py::object view_obj = rt::get(record, "model_view");
    if (!rt::is_dict(view_obj)) {
        view_obj = py::dict();
        record["model_view"] = view_obj;
    }
    py::dict view = py::reinterpret_borrow<py::dict>(view_obj);
    // Returns the list stored in the view, so appending to it changes the contract and earlier
    // entries are kept. A missing or non-list value is replaced by a new list.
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
        // The code and its general message are added once, while every finding adds its own
        // pending confirmation: two missed groupings give one code, at most one general message
        // and two confirmations.
        if (!rt::contains(codes, code)) {
            codes.append(code);
            py::object text = rt::get(generic, code);
            if (rt::truthy(text)) messages.append(text);
        }
        pending.append(rt::from_utf8(f.message_zh));
    }
    view["next_action"] = py::str("ask_user_for_query_scope_confirmation");
    py::dict exec = py::reinterpret_borrow<py::dict>(execution);
    // Without its templates the execution record has no query left to run, so a contract waiting
    // for an answer can't be executed by mistake. The other keys of the record stay.
    for (const char* key : {"query_template", "query_templates", "query_template_fill_rules_zh"}) drop(exec, key);
    return contract;
}

void bind_coverage(py::module_& m) {
    // Compiles the patterns while the module is being set up, so the first question does not pay
    // for it.
    grammar();
    m.def("_check_question_coverage", [](py::object contract, py::object query, py::object field_rows,
                                         py::object dataset_names_zh) {
        // Wrong argument types are checked here at the Python boundary, whereas a direct call from
        // C++ simply gets the contract back.
        rt::require_dict(contract, "contract");
        rt::require_str(query, "query");
        return check_question_coverage(contract, query, CoverageCatalogue{field_rows, dataset_names_zh});
    }, py::arg("contract"), py::arg("query"), py::arg("field_rows") = py::none(),
       py::arg("dataset_names_zh") = py::none());
}

}  // namespace harbex::kestrun
