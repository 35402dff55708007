// Department grammar: the written forms of a requested department value
// (部门为十一部, 项目二十二部, 22部, 分析销售一部的数据, X部) and the words that
// look like one but are not.
#include "text/grammar.hpp"

namespace harbex::kestrun {

namespace {

// Takes Chinese numerals and digits in one class, so 22部, 二十二部 and 项目二十二部 all match whole. The
// class lists the keys of kChineseDigits and kChineseUnits; a numeral added there must be added
// here too.
const char* const kNumberRe = R"re((?:项目)?[零〇一二三四五六七八九十百\d]+部)re";

// A question word after 是 (部门是哪个, 部门是什么) asks for the department, never names one.
const char* const kLabelRe =
    R"re(部门\s*(?:为|是|=|＝|：|:|等于)\s*(?!哪|什么|谁|多少|几)([\u4e00-\u9fffA-Za-z0-9_-]{1,30}?)(?=的|地|，|,|。|；|;|、|/|\s|和|与|或|且|下|里|中|所有|全部|看|查|统计|汇总|分析|展示|列出|$))re";

const char* const kAnalysisRe = R"re((?:分析|查询|获取|查看)\s*([\u4e00-\u9fffA-Za-z0-9_-]{2,30}?)的(?:数据|情况))re";

// No flags are passed when this compiles, so the scoped (?i:…) alone makes by and group by
// case-blind, and the lookarounds keep by from matching inside a longer English word.
const char* const kGroupingRe =
    R"re((?:按|依|以)\s*(?:部门|(?:集团)?事业部)(?:\s*(?:分组|汇总|统计|分析))?)re"
    R"re(|(?:各|所有|全部)\s*(?:部门|(?:集团)?事业部))re"
    R"re(|(?:查看|展示|列出)\s*(?:部门|(?:集团)?事业部))re"
    R"re(|全\s*(?:部门|(?:集团)?事业部))re"
    R"re(|(?:部门|(?:集团)?事业部)\s*(?:分组|汇总|统计|分析|维度))re"
    R"re(|(?:分组|汇总|统计|分析)\s*(?:部门|(?:集团)?事业部))re"
    R"re(|(?:部门|(?:集团)?事业部)\s*(?:和|与|、|,|，))re"
    R"re(|(?<![A-Za-z])(?i:(?:group\s*)?by)(?![A-Za-z])\s*(?:部门|(?:集团)?事业部))re";

const char* const kFilterNegationRe =
    R"re(不\s*(?:按\s*)?部门\s*(?:筛选|过滤)|不\s*(?:筛选|过滤)\s*(?:具体\s*)?部门)re"
    R"re(|部门\s*(?:筛选|过滤)(?:条件)?\s*(?:为|是|=|＝|：|:)?\s*(?:空|无|不设|不限)|不限\s*部门|部门\s*不限)re";

// The range runs from U+4E00 to U+9FFF, written with the two characters.
// 部分 after another word (那部分, 这部分, 大部分) is a part, never a
// department; 部分别 and 部分析 are 部 and 分别, 分析. Nor is the 部 of the
// other words it begins (部署, 部件, 部位, 部落, 部队).
const char* const kWideSuffixRe = "[\u4e00-\u9fffA-Za-z0-9]{1,6}部(?!门|署|件|位|落|队|分(?!别|析))";

// Anchored at the start and taking one prefix per match, so 帮我查询 loses 帮我 first and 查询 only on
// another pass. Longer words stand before their own beginnings (查询 before 查), because the first
// alternative that fits wins. The group's closing parenthesis must stay the last character:
// build() inserts before it.
const char* const kNoisePrefixRe =
    R"re(^(?:(?:近|最近|过去)?\d+(?:天|日|周|个月|月|季度|年)|(?:近|最近|过去)?[一二三四五六七八九十两]+(?:天|日|周|个月|月|季度|年))re"
    R"re(|[本上下今昨明去前](?:天|日|周|月|季度|年|半年)|请|麻烦|帮我|帮忙|我想|我要|需要|查询|查一下|查下|查看|查)re"
    R"re(|看看|看下|看|获取|拉取|统计|分析|对比|比较|汇总|导出|展示|给出|计算|一下|的|地|和|与|及|或|在|按|把|给))re";

const std::vector<const char*> kSuffixStopwords = {
    "全部", "内部", "外部", "局部", "大部", "各部", "多部", "东部", "西部", "南部", "北部",
    "中部", "上部", "下部", "前部", "后部", "顶部", "底部", "头部", "尾部", "根部", "俱乐部",
    "干部", "总部", "颈部", "肩部", "背部", "腰部", "腹部", "胸部", "臀部", "腿部", "膝部",
    "脚部", "足部", "手部", "腕部", "面部", "脸部", "眼部", "鼻部", "唇部", "耳部",
};

// Each key must be a single character, as build() keeps only the first code point of both sides.
const std::vector<std::pair<const char*, const char*>> kChineseDigits = {
    {"零", "0"}, {"〇", "0"}, {"一", "1"}, {"二", "2"}, {"三", "3"}, {"四", "4"},
    {"五", "5"}, {"六", "6"}, {"七", "7"}, {"八", "8"}, {"九", "9"},
};

const std::vector<std::pair<const char*, int>> kChineseUnits = {{"十", 10}, {"百", 100}};

DepartmentGrammar build() {
    DepartmentGrammar g;
    g.number = compile(kNumberRe);
    g.label = compile(kLabelRe);
    g.analysis = compile(kAnalysisRe);
    g.grouping = compile(kGroupingRe);
    g.filter_negation = compile(kFilterNegationRe);
    g.wide_suffix = compile(kWideSuffixRe);
    // An exclusion verb before the department (莫得算测试部, 不含三部) is no part of its name.
    std::string noise = kNoisePrefixRe;
    // Inserting before the final parenthesis keeps the verbs inside the group and under its ^;
    // appended after it, they would match anywhere in the text.
    noise.insert(noise.size() - 1, "|" + exclusion_grammar().exclusion_verbs);
    g.noise_prefix = compile(noise);
    for (const char* w : kSuffixStopwords) g.suffix_stopwords.push_back(rt::u8to32(w));
    for (const auto& [k, v] : kChineseDigits) g.chinese_digits.emplace_back(rt::u8to32(k)[0], rt::u8to32(v)[0]);
    for (const auto& [k, v] : kChineseUnits) g.chinese_units.emplace_back(rt::u8to32(k)[0], v);
    return g;
}

}  // namespace

// Built once, on the first call. build() calls exclusion_grammar(), which must therefore never
// call back here: re-entering a static's initialisation is undefined.
const DepartmentGrammar& department_grammar() {
    static const DepartmentGrammar& g = rt::keep(build());
    return g;
}

void export_department_patterns(py::module_& m) {
    const DepartmentGrammar& g = department_grammar();
    m.attr("_DEPARTMENT_NUMBER_RE") = g.number->py_pattern();
    m.attr("_DEPARTMENT_LABEL_RE") = g.label->py_pattern();
    m.attr("_DEPARTMENT_ANALYSIS_RE") = g.analysis->py_pattern();
    m.attr("_DEPARTMENT_GROUPING_RE") = g.grouping->py_pattern();
    m.attr("_DEPARTMENT_FILTER_NEGATION_RE") = g.filter_negation->py_pattern();
    py::dict digits;
    for (const auto& [k, v] : kChineseDigits) digits[py::str(k)] = py::str(v);
    m.attr("_CHINESE_DIGITS") = digits;
    py::dict units;
    for (const auto& [k, v] : kChineseUnits) units[py::str(k)] = py::int_(v);
    m.attr("_CHINESE_DEPARTMENT_UNITS") = units;
    m.attr("_DEPARTMENT_WIDE_SUFFIX_RE") = g.wide_suffix->py_pattern();
}

// The exported prefix pattern is the extended one, exclusion verbs included, not the bare
// kNoisePrefixRe.
void export_department_fallback(py::module_& m) {
    const DepartmentGrammar& g = department_grammar();
    m.attr("_DEPARTMENT_NOISE_PREFIX_RE") = g.noise_prefix->py_pattern();
    m.attr("_DEPARTMENT_SUFFIX_STOPWORDS") = str_tuple(kSuffixStopwords);
}

// The pointer is borrowed from the kept object; callers must not delete it.
const Regex* compile(const std::string& source, int flags) { return &rt::make_kept<Regex>(source, flags); }

py::tuple str_tuple(const std::vector<const char*>& items) {
    py::list out;
    for (const char* s : items) out.append(py::str(s));
    return py::tuple(out);
}

// Filled through a mutable set, since a frozenset cannot grow; duplicates collapse and order is
// lost, unlike in str_tuple.
py::frozenset str_frozenset(const std::vector<const char*>& items) {
    py::set out;
    for (const char* s : items) out.add(py::str(s));
    return py::frozenset(out);
}

}  // namespace harbex::kestrun
