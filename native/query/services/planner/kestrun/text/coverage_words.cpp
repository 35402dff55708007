#include "text/coverage_words.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/grammar.hpp"
#include "rt/scrub.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <memory>

namespace harbex::kestrun::coverage_words {

namespace {

// ------------------------------------------------------------------ tables

// Grouping phrasings. Each gives the raw term that follows; the term is cut
// at the first stop word (from its second character on).
const char* const kLeadGroupRe = R"re((?:按照|依照|按|依(?!据))\s*(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,16}))re";
const char* const kEachGroupRe = R"re((?:各个|每一个|每个|各|每)(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,16}))re";
const char* const kSplitGroupRe = R"re((?<![部百区评积充十几万千成划细])分(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,16}))re";
const char* const kAsGroupRe =
    R"re(以\s*(?P<t>[\u4e00-\u9fffa-z0-9_\-]{1,12}?)\s*为?\s*(?:维度|单位|粒度|分组))re";
const char* const kEnglishGroupRe =
    R"re((?<![a-z0-9])(?:by|per)(?:\s+(?P<t>[a-z_]{2,24})|\s*(?P<z>[\u4e00-\u9fff]{1,12})))re";
const char* const kTermStopRe =
    R"re(的|看|来|统计|汇总|查|分析|展示|显示|列|排|拆|分组|分别|为|维度|和|与|及|跟|、|/|，|,|。|；|;|：|:|\s)re"
    R"re(|近|本|上|昨|今|前|去年|最近|下|每|各|按|计算|换算|折算|口径|情况|数据|趋势|走势|对比|比较|占比|明细)re"
    R"re(|里|中|内|做|出|怎么|如何|多少|是|[0-9])re"
    // a gloss after the term (各条航线也就是各国家): the copula ends it
    R"re(|也就是|也即|就是|即|指的是|说的是|意思是|换句话说)re";
// A value after a field word: the copula, then the value up to a stop.
const char* const kCopulaRe = R"re(\s*(?:等于|是|为|=|:|：)\s*)re";
const char* const kValueRe = R"re([\u4e00-\u9fffa-z0-9][\u4e00-\u9fffa-z0-9_\-\.&]*)re";
const char* const kValueStopRe =
    R"re(的|和|与|及|、|，|,|。|；|;|！|？|!|\?|\s|上周|上月|上个|本周|本月|本季|近|昨|今|去年|前天|最近|这|那)re"
    R"re(|期间|时候|在|中|里|下的|卖|全部|所有|全|各|每|按|依|以|分|维度|销售额|销量|订单|毛利|广告|花费|库存|点击)re"
    R"re(|曝光)re";
// Value shapes that name a field without a label: codes such as ED-2002
// or HX-US-01-1001, ASINs, and an English name before its field word.
const char* const kCodeRe = R"re((?<![a-z0-9\-])(?!top-|non-)[a-z]{2,4}(?:-[a-z0-9]{1,6}){1,4}(?![a-z0-9\-]))re";
const char* const kAsinRe = R"re((?<![a-z0-9])b0[a-z0-9]{8}(?![a-z0-9]))re";
const char* const kNamedBeforeFieldRe =
    R"re((?<![a-z0-9\-])(?!(?:by|per|group|and|or|other|remaining|top\d*|bottom\d*|best|worst|highest|lowest|biggest|largest)re"
    R"re(|smallest|greatest|most|least|fewest|the|which|what|each|every|all|any|our|my|this|that)(?![a-z0-9\-]))(?P<v>[a-z][a-z0-9\-\.&]{1,30})\s*)re"
    R"re((?P<l>品牌|渠道|店铺|平台|国家|站点)(?!sku))re";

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

char32_t fold_char(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    else if (c == 0x3000) c = U' ';
    return rt::ascii_lower(c);
}

bool is_ascii_word_char(char32_t c) { return rt::is_ascii_alnum(c) || c == U'_'; }

}  // namespace

std::vector<u32> u32s(const std::vector<const char*>& words) {
    std::vector<u32> out;
    for (const char* w : words) out.push_back(rt::u8to32(w));
    return out;
}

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

u32 fold(u32view text) {
    u32 out(text);
    for (char32_t& c : out) c = fold_char(c);
    return out;
}

u32 fold_text(py::handle value) {
    if (!rt::is_str(value)) return u32();
    u32 out = rt::to_u32(value);  // folded in place: one conversion, no second copy
    for (char32_t& c : out) c = fold_char(c);
    return out;
}

bool starts(u32view text, u32view prefix) { return rt::starts_with(text, prefix); }

bool starts_with_any(u32view text, const std::vector<u32>& words) {
    return std::any_of(words.begin(), words.end(), [&](const u32& w) { return !w.empty() && starts(text, w); });
}

bool stands_alone(u32view text, size_t start, size_t end) {
    u32view w = text.substr(start, end - start);
    if (!rt::is_ascii(w)) return true;
    return (start == 0 || !is_ascii_word_char(text[start - 1])) && (end >= text.size() || !is_ascii_word_char(text[end]));
}

// The question's own words, scrubbed like any outside text that leaves.
std::string quote(u32view raw) { return "「" + rt::u32to8(rt::scrub(raw)) + "」"; }

u32 label_base(u32view label) {
    size_t cut = label.find_first_of(U"（(");
    return u32(rt::strip(label.substr(0, cut == u32view::npos ? label.size() : cut)));
}

// ------------------------------------------------------------------ the catalogue as words

void add_unique(std::vector<u32>& list, const u32& v) {
    if (!v.empty() && std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

u32 key_of(const u32& alias, const u32& field) { return alias + U'\x1f' + field; }

namespace {

Vocabulary vocabulary(const CoverageCatalogue& catalogue) {
    Vocabulary v;
    auto add_dimension_word = [&](const u32& word, const u32& field) {
        if (word.empty()) return;
        for (const Word& w : v.dimension_words)
            if (w.word == word && w.field == field) return;
        v.dimension_words.push_back({word, field});
    };
    py::object hollin = bound_attr("fenwise", "hollin");
    py::object field_terms = hollin.attr("FIELD_QUERY_TERMS");
    py::object dimension_terms = hollin.attr("DIMENSION_QUERY_TERMS");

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
            if (equals(rt::get(row, "field_type"), "dimension")) {
                for (const u32& w : words) add_dimension_word(w, field);
                add_unique(v.dimension_holders[field], alias);
            } else {
                std::vector<u32>& own = v.metric_words_of[key_of(alias, field)];
                for (const u32& w : words) {
                    add_unique(own, w);
                    add_unique(own, label_base(w));
                    add_unique(v.metric_words, label_base(w));
                    add_unique(v.metric_holders[label_base(w)], alias);
                }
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
    for (const u32& w : g.field_words_without_field) add_dimension_word(w, u32());
    for (auto kv : field_terms.cast<py::dict>())
        for (py::handle t : kv.second) add_unique(v.metric_words, fold_text(t));
    for (const u32& w : g.known_metric_words) add_unique(v.metric_words, w);

    auto longest_first = [](const auto& a, const auto& b) { return a.size() > b.size(); };
    std::stable_sort(v.dimension_words.begin(), v.dimension_words.end(),
                     [](const Word& a, const Word& b) { return a.word.size() > b.word.size(); });
    std::stable_sort(v.metric_words.begin(), v.metric_words.end(), longest_first);

    if (rt::is_dict(catalogue.dataset_names_zh))
        for (auto kv : catalogue.dataset_names_zh.cast<py::dict>())
            if (rt::is_str(kv.second)) v.dataset_names[fold_text(kv.first)] = rt::to_utf8(kv.second);
    return v;
}

}  // namespace

// The names folded, once the vocabulary stands where it is read.
void fold_names(Vocabulary& v) {
    v.folded_names.clear();
    for (const auto& [alias, name] : v.dataset_names) v.folded_names.emplace_back(alias, fold(rt::u8to32(name)));
}

namespace {

// The words of the last catalogue seen, kept for the very values they were
// read from: every value vocabulary() reads of the field rows and the
// dataset names, in reading order, held so that no id is reused, and the
// vocabulary tables (a replaced table is read afresh). Two users' catalogues
// share words only when they hold the same texts in the same places; the
// metadata fingerprint plays no part, since a host may give two catalogues
// one fingerprint. Only touched with the GIL held; a call keeps the entry it
// read alive while another thread may replace it.
struct KeptVocabulary {
    std::vector<py::object> tables;
    std::vector<py::object> image;  // null: an absent value; Ellipsis: the end of a list
    // The field row list itself, held, and the fingerprint it came with: the
    // planner's kept metadata hands the very same list to every call over the
    // same adapter while its fingerprint stands, so only the names are
    // compared then. A host that edits its own list in place gives a new
    // fingerprint, and the rows are compared again. names_at: where the
    // names begin in the image.
    py::object rows;
    py::object fingerprint;
    size_t names_at = 0;
    Vocabulary words;
    uint64_t generation = 0;
};

std::shared_ptr<const KeptVocabulary>& kept_vocabulary() {
    static auto& kept = rt::keep(std::shared_ptr<const KeptVocabulary>());
    return kept;
}

// A value the words are read from, plain enough to be compared later: an
// exact str, None or absent (null).
bool plain(PyObject* v) { return !v || v == Py_None || PyUnicode_CheckExact(v); }

PyObject* row_value(PyObject* row, py::handle key) {
    PyObject* v = PyDict_GetItemWithError(row, key.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// Hands take every value vocabulary() reads of the catalogue, in order,
// until it answers false. False also when a value is not plain: such a
// catalogue's words are made afresh each call.
template <class Take>
bool read_catalogue(const CoverageCatalogue& c, Take&& take, bool rows_too = true) {
    PyObject* end = Py_Ellipsis;
    PyObject* rows = c.field_rows.ptr();
    if (rows_too && rows != Py_None) {
        if (!PyList_CheckExact(rows)) return false;
        static const py::handle keys[] = {rt::interned<"dataset_alias">(), rt::interned<"field_name">(),
                                          rt::interned<"verbose_name">(), rt::interned<"field_type">()};
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows); ++i) {
            PyObject* row = PyList_GET_ITEM(rows, i);
            if (!PyDict_Check(row)) continue;  // not read
            if (!PyDict_CheckExact(row)) return false;
            for (const py::handle& key : keys) {
                PyObject* v = row_value(row, key);
                if (!plain(v) || !take(v)) return false;
            }
            PyObject* alt = row_value(row, rt::interned<"alt_verbose_names">());
            if (alt && (PyList_Check(alt) || PyTuple_Check(alt))) {
                if (!PyList_CheckExact(alt) && !PyTuple_CheckExact(alt)) return false;
                Py_ssize_t n = PySequence_Fast_GET_SIZE(alt);
                for (Py_ssize_t j = 0; j < n; ++j) {
                    PyObject* a = PySequence_Fast_GET_ITEM(alt, j);
                    if (!plain(a) || !take(a)) return false;
                }
            } else if (alt && !plain(alt)) {
                return false;
            }
            if (!take(end)) return false;
        }
    }
    if (rows_too && !take(end)) return false;
    PyObject* names = c.dataset_names_zh.ptr();
    if (PyDict_Check(names)) {
        if (!PyDict_CheckExact(names)) return false;
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        while (PyDict_Next(names, &pos, &key, &value))
            if (!PyUnicode_CheckExact(key) || !plain(value) || !take(key) || !take(value)) return false;
    }
    return true;
}

bool same_value(PyObject* a, PyObject* b) {
    if (a == b) return true;
    return a && b && PyUnicode_CheckExact(a) && PyUnicode_CheckExact(b) && rt::same_str(a, b);
}

}  // namespace

const Vocabulary& vocabulary_for(const CoverageCatalogue& catalogue, Vocabulary& scratch, uint64_t* generation) {
    static uint64_t last_generation = 0;
    if (generation) *generation = 0;
    py::object hollin = bound_attr("fenwise", "hollin");
    std::vector<py::object> tables = {hollin.attr("FIELD_QUERY_TERMS"), hollin.attr("DIMENSION_QUERY_TERMS"),
                                      module_attr("_ENUM_COMPONENT_SPECS")};
    std::shared_ptr<const KeptVocabulary> kept = kept_vocabulary();
    if (kept && std::equal(tables.begin(), tables.end(), kept->tables.begin(), kept->tables.end(),
                           [](const py::object& a, const py::object& b) { return a.is(b); })) {
        const std::vector<py::object>& image = kept->image;
        bool same_rows = catalogue.field_rows.is(kept->rows) && PyUnicode_CheckExact(catalogue.fingerprint.ptr()) &&
                         PyUnicode_CheckExact(kept->fingerprint.ptr()) &&
                         rt::same_str(catalogue.fingerprint.ptr(), kept->fingerprint.ptr());
        size_t at = same_rows ? kept->names_at : 0;
        bool same = catalogue.compared.get() == kept.get() || (read_catalogue(catalogue, [&](PyObject* v) {
                        return at < image.size() && same_value(v, image[at++].ptr());
                    }, !same_rows) && at == image.size());
        if (same) {
            catalogue.compared = kept;
            scratch.kept = std::shared_ptr<const Vocabulary>(kept, &kept->words);
            if (generation) *generation = kept->generation;
            return kept->words;
        }
    }
    // The words are made before anything is kept: a catalogue whose words
    // fail to build leaves no entry that a later call could take for it.
    auto made = std::make_shared<KeptVocabulary>();
    made->words = vocabulary(catalogue);
    fold_names(made->words);
    bool readable = read_catalogue(catalogue, [&](PyObject* v) {
        made->image.push_back(v ? py::reinterpret_borrow<py::object>(v) : py::object());
        return true;
    }, true);
    // The names' part, found again by reading them alone.
    if (readable) {
        size_t count = 0;
        read_catalogue(catalogue, [&](PyObject*) { return ++count, true; }, false);
        made->names_at = made->image.size() - count;
        made->rows = catalogue.field_rows;
        made->fingerprint = catalogue.fingerprint;
    }
    if (!readable) {
        scratch = std::move(made->words);
        return scratch;
    }
    made->tables = std::move(tables);
    made->generation = ++last_generation;
    kept_vocabulary() = made;
    catalogue.compared = made;
    scratch.kept = std::shared_ptr<const Vocabulary>(made, &made->words);
    if (generation) *generation = made->generation;
    return made->words;
}

}  // namespace harbex::kestrun::coverage_words

namespace harbex::kestrun {

using namespace coverage_words;

u32 fold_question(u32view question) { return fold(question); }

std::vector<u32> english_grouped_fields(u32view question) {
    std::vector<u32> out;
    QuestionText forms = question_text(question);
    const u32& q = forms.folded();
    const Grammar& g = grammar();
    if (!g.english->found_in(q)) return out;
    g.english->for_each(q, [&](const rt::Match& m) {
        if (!m.matched("t")) return true;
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

}  // namespace harbex::kestrun
