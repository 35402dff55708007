/*
 * Turns literal tables of Chinese and English wordings into one Vocabulary of texts, normalised
 * forms, kept Python strs, compiled patterns and a WordingIndex. vocabulary() runs build() on
 * first use; build() gives each literal wording a bit through WordingIndex::add, and occurring()
 * later answers with those bits for a whole text in one pass. export_tables() copies the tables
 * out as Python objects. The raw tables hold plain C strings, so no Python object is made before
 * build() runs.
 */
#include "vocabulary.hpp"

#include <algorithm>
#include <iterator>

namespace harbex::hollin {

namespace {

struct RawField {
    const char* field;
    std::vector<const char*> wordings;
};

// Fields may share a wording: ctr stands under three of them and takes three bits, all set when it
// occurs. Row order fixes the bits: these 30 wordings hold bits 0 to 29, and one added here shifts
// the bits of those after it.
const std::vector<RawField> kFieldQueryTerms = {
    {"order_qty", {"销量", "销售量", "销售数量", "销售件数", "单量", "订单量", "出单量", "成交量"}},
    {"price", {"销售额", "销售金额", "销售总额", "营业额", "成交额", "收入", "gmv"}},
    {"advertising_fee", {"广告费", "广告花费", "广告支出", "广告成本", "广告投入", "投放费用"}},
    {"gross_profit", {"毛利", "毛利额", "毛利润"}},
    {"purchase_cost", {"采购成本", "采购费用", "进货成本"}},
    {"clicks_percent", {"ctr"}},
    {"ads_clicks_percent", {"ctr"}},
    {"click_rate", {"ctr"}},
};

const std::vector<RawField> kDimensionQueryTerms = {
    {"dept_name", {"事业部", "集团事业部"}},
};

struct RawColloquial {
    const char* pattern;
    const char* field;
    const char* wording;
};

// The class after 单 keeps longer nouns out: 多少单 asks for an order count, while 多少单价 and 几单元 fail
// on 价 and 元.
const std::vector<RawColloquial> kColloquial = {
    {"卖了?多少钱|销售了多少钱|卖了多少金额|营收多少钱", "price", "卖了多少钱"},
    {"卖了?多少(?:个|件|台|只|套|双|盒|箱|支|张)|销(?:售|出)了?多少(?:个|件|台|只|套|双|盒|箱|支|张)", "order_qty",
     "卖了多少个"},
    {"(?:有|出|接|下)?多少(?:个|笔)?单(?![位价号据元])|几单(?![位价号据元])|多少笔订单|多少个订单", "order_qty",
     "多少单"},
    {"(?:广告|投放|推广)\\s*(?:一共|总共|大概)?\\s*(?:花|用|投|烧)了?多少(?:钱|金额)?|(?:广告|投放|推广)\\s*(?:花费|支出|投入)了?多少",
     "advertising_fee", "广告花了多少"},
};

struct RawDerived {
    const char* label;
    std::vector<const char*> fields;
};

const std::vector<RawDerived> kDerived = {
    {"毛利率", {"gross_profit", "price"}},
    {"广告占比", {"advertising_fee", "price"}},
    {"采购成本占比", {"purchase_cost", "price"}},
};

const std::vector<const char*> kBroadSalesFields = {"price", "order_qty", "orders"};

const std::vector<const char*> kQueryActionTerms = {"查询", "查看", "分析", "获取", "汇总", "统计", "展示", "列出"};

// 销售数据 matches but 销售数据集 does not, because of the lookahead on 集. 卖的 is accepted only before 最好,
// 最多, 最差 or 最少, so 卖得怎么样 matches and 卖的怎么样 does not.
const char* const kBroadSalesMetricRe =
    "销售\\s*(?:情况|表现|业绩|概况|趋势|走势|怎么样|如何|好不好|好吗|数据(?!集))"
    "|卖得?\\s*(?:最好|最多|最差|最少|最棒|好不好|怎么样|如何)"
    "|卖的\\s*最\\s*(?:好|多|差|少)";

// The lookahead keeps bare 销售 from being read as a person inside 销售额 or 销售业绩. It does not shut out
// the longer nouns: on 销售员业绩 the match can fall back to 销售, which 员 follows. The outer group keeps
// the alternatives together when the noun is joined into larger patterns.
const char* const kSalesPersonNoun =
    "(?:销售负责人|销售人员|销售员|销售)(?!额|金额|量|小组|数据|情况|表现|业绩|概况|趋势|走势|怎么样|如何|好不好|好吗|订单)";

// Two alternatives: a grouping word before the noun (按销售, 每位销售人员) or an operator, filter or
// grouping word after it (销售=, 销售员为). 按销售额 fails, since the noun itself refuses 额.
std::string sales_person_context_source() {
    return std::string("(?:按|依|以|各|每(?:个|位)?|所有|全部)\\s*") + kSalesPersonNoun + "|" + kSalesPersonNoun +
           "\\s*(?:为|是|=|＝|：|:|等于|筛选|过滤|分组|维度)";
}

// The persons of a ranking: the noun after a count or a superlative and
// 的, ending the question or its clause (前3的销售, 业绩最好的销售是谁); a
// count may follow the superlative (毛利最低的两个销售).
std::string sales_person_ranked_source() {
    // 毛利最低的两个销售 is read as 最低, 的两个, 销售, end of text. A count after a superlative needs 名, 位 or 个,
    // while after 前 the measure word is optional. The closing group requires an end, punctuation
    // or a question word, so 前3的销售利润 does not match.
    return std::string("(?:前\\s*(?:[0-9]+|[一两二三四五六七八九十]+)\\s*(?:名|位|个)?|最(?:高|多|好|差|低|少|棒)"
                       "(?:\\s*的?\\s*(?:[0-9]+|[一两二三四五六七八九十]+)\\s*(?:名|位|个))?|倒数\\S{0,3})"
                       "\\s*的?\\s*") +
           kSalesPersonNoun + "\\s*(?:$|[,.;!?，。；！？]|是谁|是哪|有哪些|都有谁|分别)";
}

// The new reference is handed to the caller and not released in this file, which is why the tables
// can hold bare PyObject pointers.
PyObject* kept_str(const char* text) {
    PyObject* s = PyUnicode_InternFromString(text);
    if (!s) throw py::error_already_set();
    return s;
}

// The bit stays -1 until build() adds the normalised text to the index.
Wording wording(const char* text) {
    rt::u32 normalized = rt::normalize_u32(py::str(text));
    return Wording{text, std::move(normalized), kept_str(text)};
}

std::vector<FieldTerms> build_fields(const std::vector<RawField>& raw) {
    std::vector<FieldTerms> out;
    for (const auto& f : raw) {
        FieldTerms ft{f.field, rt::normalize_u32(py::str(f.field)), kept_str(f.field), {}};
        for (const char* w : f.wordings) ft.wordings.push_back(wording(w));
        out.push_back(std::move(ft));
    }
    return out;
}

// The order of the add() calls is the order of the bits: fields, dimensions, derived labels, then
// the sales-person literals, 40 of the 64 in all. A new literal must fit in what remains.
Vocabulary build() {
    Vocabulary v;
    v.field_query_terms = build_fields(kFieldQueryTerms);
    v.dimension_query_terms = build_fields(kDimensionQueryTerms);
    for (auto* fields : {&v.field_query_terms, &v.dimension_query_terms})
        for (auto& f : *fields)
            for (auto& w : f.wordings) w.bit = v.index.add(w.normalized);
    for (const auto& row : kColloquial)
        v.colloquial_metric_patterns.push_back({row.pattern, row.field, row.wording,
                                                &rt::make_kept<rt::Regex>(row.pattern), kept_str(row.field),
                                                kept_str(row.wording)});
    for (const auto& d : kDerived) {
        DerivedMetric dm{wording(d.label), {}, {}};
        for (const char* f : d.fields) {
            dm.fields.emplace_back(f);
            dm.field_strs.push_back(kept_str(f));
        }
        dm.label.bit = v.index.add(dm.label.normalized);
        v.derived_metric_components.push_back(std::move(dm));
    }
    for (const char* f : kBroadSalesFields) {
        v.broad_sales_metric_fields.emplace_back(f);
        v.broad_sales_metric_field_strs.push_back(kept_str(f));
    }
    v.broad_sales_wording = kept_str("销售情况");
    // These stay out of the index: vetoed_by_action_word compares them at offsets near a match,
    // and the index tells only whether a wording occurs, not where.
    for (const char* w : kQueryActionTerms) v.query_action_terms.push_back(rt::normalize_u32(py::str(w)));
    v.broad_sales_metric_re = &rt::make_kept<rt::Regex>(kBroadSalesMetricRe);
    v.sales_person_context_re = &rt::make_kept<rt::Regex>(sales_person_context_source());
    v.sales_person_ranked_re = &rt::make_kept<rt::Regex>(sales_person_ranked_source());
    for (const char* n : {"销售负责人", "销售人员", "销售员"}) {
        v.sales_person_nouns.push_back(rt::u8to32(n));
        v.sales_person_noun_bits.push_back(v.index.add(v.sales_person_nouns.back()));
    }
    v.team_username_bit = v.index.add(U"team_username");
    v.sales_bit = v.index.add(U"销售");
    return v;
}

py::dict fields_dict(const std::vector<FieldTerms>& fields) {
    py::dict d;
    for (const auto& f : fields) {
        py::list words;
        for (const auto& w : f.wordings) words.append(py::str(w.text));
        d[py::str(f.field)] = py::tuple(words);
    }
    return d;
}

}  // namespace

// The limits follow from the storage: the answer is a 64-bit mask, lengths are kept in a byte, and
// rebuild() reads the first character of each word. Equal wordings are not merged. Rebuilding at
// once keeps the lookup tables in step with words_, and bits already given out do not change.
int WordingIndex::add(u32view normalized) {
    if (normalized.empty() || words_.size() == 64 || normalized.size() > 255)
        throw std::logic_error("hollin: a wording the index cannot hold");
    words_.emplace_back(normalized);
    rebuild();
    return static_cast<int>(words_.size() - 1);
}

void WordingIndex::rebuild() {
    u32 firsts;
    for (const u32& w : words_)
        if (firsts.find(w.front()) == u32::npos) firsts.push_back(w.front());
    // Tries odd multipliers until the top seven bits of the product put each first character in a
    // slot of its own. The step is even, so m stays odd.
    for (uint32_t m = 0x9E3779B1u;; m += 0x3C6EF372u) {
        multiplier_ = m | 1;
        std::fill(std::begin(keys_), std::end(keys_), kEmpty);
        bool clash = false;
        for (char32_t c : firsts) {
            if (keys_[slot(c)] != kEmpty) {
                clash = true;
                break;
            }
            keys_[slot(c)] = c;
        }
        if (!clash) break;
    }
    entries_.clear();
    pool_.clear();
    for (char32_t c : firsts) {
        const unsigned h = slot(c);
        begin_[h] = static_cast<uint8_t>(entries_.size());
        for (size_t bit = 0; bit < words_.size(); ++bit) {
            const u32& w = words_[bit];
            if (w.front() != c) continue;
            // 销售数量 is filed under 销 with 售 as second character and 数量, length 2, in the pool.
            // Entries hold pool offsets rather than pointers, so they remain right when the index
            // is moved or the pool grows.
            const size_t rest = w.size() > 2 ? w.size() - 2 : 0;
            entries_.push_back({w.size() > 1 ? w[1] : char32_t{0}, static_cast<uint16_t>(pool_.size()),
                                static_cast<uint8_t>(rest), static_cast<uint8_t>(bit)});
            if (rest) pool_.append(w, 2, rest);
        }
        end_[h] = static_cast<uint8_t>(entries_.size());
    }
}

// Wordings are reported independently, even when one lies inside another: 集团事业部 sets its own bit
// and, three characters in from its end, that of 事业部.
uint64_t WordingIndex::occurring(u32view text) const {
    uint64_t found = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        const unsigned h = slot(c);
        if (keys_[h] != c) continue;
        // The rest of each wording after its first character, compared in
        // place: the second character first.
        const char32_t next = i + 1 < n ? text[i + 1] : kEmpty;
        for (unsigned k = begin_[h]; k < end_[h]; ++k) {
            const Entry& e = entries_[k];
            if (e.second == 0) {
                found |= uint64_t{1} << e.bit;
                continue;
            }
            // The order of the tests matters: at the last character next is kEmpty, which equals
            // no stored second character, so n - i - 2 is reached only when at least two
            // characters remain and cannot wrap.
            if (e.second != next || e.rest_length > n - i - 2) continue;
            if (e.rest_length == 0 || u32view(pool_.data() + e.rest, e.rest_length) == text.substr(i + 2, e.rest_length))
                found |= uint64_t{1} << e.bit;
        }
    }
    return found;
}

const Vocabulary& vocabulary() {
    // If build() throws, the static stays uninitialised and the next call builds again.
    static const Vocabulary& v = rt::keep(build());
    return v;
}

// The containers are made afresh, so changing them from Python leaves the Vocabulary as it was.
// The ranked-persons pattern is not exported.
void export_tables(py::module_& m) {
    const Vocabulary& v = vocabulary();
    m.attr("FIELD_QUERY_TERMS") = fields_dict(v.field_query_terms);
    m.attr("DIMENSION_QUERY_TERMS") = fields_dict(v.dimension_query_terms);
    py::list colloquial;
    for (const auto& row : v.colloquial_metric_patterns)
        colloquial.append(py::make_tuple(py::str(row.pattern), py::str(row.field), py::str(row.wording)));
    m.attr("COLLOQUIAL_METRIC_PATTERNS") = py::tuple(colloquial);
    py::dict derived;
    for (const auto& d : v.derived_metric_components) {
        py::list fields;
        for (const auto& f : d.fields) fields.append(py::str(f));
        derived[py::str(d.label.text)] = py::tuple(fields);
    }
    m.attr("DERIVED_METRIC_COMPONENTS") = derived;
    py::list broad;
    for (const auto& f : v.broad_sales_metric_fields) broad.append(py::str(f));
    m.attr("BROAD_SALES_METRIC_FIELDS") = py::tuple(broad);
    py::list actions;
    // Taken from the raw table because the Vocabulary keeps these terms only in normalised form.
    for (const char* w : kQueryActionTerms) actions.append(py::str(w));
    m.attr("_QUERY_ACTION_TERMS") = py::tuple(actions);
    m.attr("_BROAD_SALES_METRIC_RE") = v.broad_sales_metric_re->py_pattern();
    m.attr("_SALES_PERSON_NOUN") = py::str(kSalesPersonNoun);
    m.attr("_SALES_PERSON_CONTEXT_RE") = v.sales_person_context_re->py_pattern();
}

}  // namespace harbex::hollin
