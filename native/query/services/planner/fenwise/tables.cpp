// Module tables: the constants and patterns of the guidance, in the order
// the module lists them, and the module handle through which hollin is
// reached.
#include "fenwise.hpp"

namespace harbex::fenwise {

namespace {

const char* const kAsciiWordRe = "[a-z0-9]+";
const char* const kChineseRe = "[\\u3400-\\u9fff]+";
const char* const kAsciiIdentifierChars = "abcdefghijklmnopqrstuvwxyz0123456789_";

// The department patterns are fenwise's own, even where the planner core
// keeps patterns that read alike.
const char* const kDepartmentNumberRe = "(?:项目)?[零〇一二三四五六七八九十百\\d]+部";
// The value is lazy and stops at the first character the lookahead accepts, which stays outside
// the match. In 部门:研发中心 the match is 部门:研发, because 中 is one of the end marks.
const char* const kDepartmentLabelRe =
    "部门\\s*(?:为|是|=|＝|：|:|等于)\\s*[\\u4e00-\\u9fffA-Za-z0-9_-]{1,30}?"
    "(?=的|地|，|,|。|；|;|、|/|\\s|和|与|或|下|里|中|所有|全部|$)";
const char* const kDepartmentAnalysisRe = "(?:分析|查询|获取|查看)\\s*[\\u4e00-\\u9fffA-Za-z0-9_-]{2,30}?的(?:数据|情况)";
// 按部门 matches on its own, since the verb after it is optional; a bare 部门 needs 分组, 汇总, 统计 or 维度
// behind it.
const char* const kDepartmentGroupingRe =
    "(?:按|依|以)\\s*部门(?:\\s*(?:分组|汇总|统计|分析))?|(?:各|所有|全部)\\s*部门|全\\s*部门|部门\\s*(?:分组|汇总|统计|维度)";
const char* const kDepartmentNegationRe =
    "不\\s*(?:按\\s*)?部门\\s*(?:筛选|过滤)|不\\s*(?:筛选|过滤)\\s*(?:具体\\s*)?部门"
    "|部门\\s*(?:筛选|过滤)(?:条件)?\\s*(?:为|是|=|＝|：|:)?\\s*(?:空|无|不设|不限)|不限\\s*部门|部门\\s*不限";

const std::vector<const char*> kDateNameTokens = {"date", "datetime", "time", "timestamp", "day", "week", "month", "year"};

// None of the three sources has a bare | at its top level, so they join without extra groups.
// Where two could match at one position, the earlier one wins.
std::string department_value_source() {
    return std::string(kDepartmentNumberRe) + "|" + kDepartmentLabelRe + "|" + kDepartmentAnalysisRe;
}

Tables build() {
    Tables t;
    // Tables stores addresses, so the Regex objects must live at least as long as it does.
    t.ascii_word = &rt::make_kept<rt::Regex>(kAsciiWordRe);
    t.chinese = &rt::make_kept<rt::Regex>(kChineseRe);
    t.department_number = &rt::make_kept<rt::Regex>(kDepartmentNumberRe);
    t.department_label = &rt::make_kept<rt::Regex>(kDepartmentLabelRe);
    t.department_value = &rt::make_kept<rt::Regex>(department_value_source());
    t.department_grouping = &rt::make_kept<rt::Regex>(kDepartmentGroupingRe);
    t.department_negation = &rt::make_kept<rt::Regex>(kDepartmentNegationRe);
    for (const char* w : kDateNameTokens) t.date_name_tokens.push_back(rt::u8to32(w));
    t.component_label_suffix = rt::u8to32("名称");
    py::dict kw;
    kw[rt::interned<"sort_keys">()] = true;
    kw[rt::interned<"ensure_ascii">()] = false;
    // This is the Python type str, so a value JSON cannot encode, such as a date, is written as
    // its str() form.
    kw[rt::interned<"default">()] = py::handle(reinterpret_cast<PyObject*>(&PyUnicode_Type));
    // Keeping the bound method keeps its encoder alive too, and spares building a new encoder for
    // each encoding.
    t.canonical_encode = py::module_::import("json").attr("JSONEncoder")(**kw).attr("encode");
    return t;
}

PyObject* g_module = nullptr;

py::frozenset frozen(const std::vector<std::string>& items) {
    py::set s;
    for (const auto& i : items) s.add(py::str(i));
    return py::frozenset(s);
}

}  // namespace

// The first call builds the tables and needs the GIL, since build() creates Python objects. Later
// calls return the same tables.
const Tables& tables() {
    static const Tables& t = rt::keep(build());
    return t;
}

void export_tables(py::module_& m) {
    const Tables& t = tables();
    m.attr("CONTRACT") = CONTRACT;
    m.attr("FORMULA_RULE") = FORMULA_RULE;
    m.attr("SNAPSHOT_RULE") = SNAPSHOT_RULE;
    m.attr("MAX_QUERY_CHARS") = MAX_QUERY_CHARS;
    m.attr("MAX_REQUESTED_FIELDS") = MAX_REQUESTED_FIELDS;
    m.attr("MAX_FIELD_TEXT_CHARS") = MAX_FIELD_TEXT_CHARS;
    m.attr("MAX_CONTRACT_BYTES") = MAX_CONTRACT_BYTES;
    m.attr("MAX_FULL_BYTES") = MAX_FULL_BYTES;
    m.attr("ASCII_WORD_RE") = t.ascii_word->py_pattern();
    m.attr("CHINESE_RE") = t.chinese->py_pattern();
    std::vector<std::string> chars;
    // One string per character, so the exported set has 37 members: 26 letters, 10 digits and the
    // underscore.
    for (const char* c = kAsciiIdentifierChars; *c; ++c) chars.emplace_back(1, *c);
    m.attr("ASCII_IDENTIFIER_CHARS") = frozen(chars);
    m.attr("COMPONENT_FIELD_LABEL_SUFFIXES") = py::make_tuple(py::str("名称"));
    m.attr("DATE_FIELD_NAME_TOKENS") = frozen(std::vector<std::string>(kDateNameTokens.begin(), kDateNameTokens.end()));
    m.attr("DEPARTMENT_VALUE_RE") = t.department_value->py_pattern();
    m.attr("DEPARTMENT_GROUPING_RE") = t.department_grouping->py_pattern();
    m.attr("DEPARTMENT_FILTER_NEGATION_RE") = t.department_negation->py_pattern();
}

namespace {

PyObject* g_native_standalone = nullptr;

}  // namespace

// Must run before native_standalone() or hollin_function() is used, and the module must already
// have its hollin attribute, or the lookup throws.
void set_module(py::module_ m) {
    g_module = m.inc_ref().ptr();
    // release() hands the reference to the global, which keeps the function alive. It stays the
    // function found now, even if the attribute is replaced later.
    g_native_standalone =
        py::object(m.attr(rt::interned<"hollin">()).attr(rt::interned<"has_standalone_term_occurrence">())).release().ptr();
}

py::handle native_standalone() { return g_native_standalone; }

// Looks the name up afresh on each call, so a function replaced on hollin takes effect here,
// unlike in native_standalone().
py::object hollin_function(py::handle name) {
    py::object fn = py::reinterpret_borrow<py::module_>(g_module).attr(rt::interned<"hollin">()).attr(name);
    // The pointer is null when nothing is recording; otherwise the name is noted with the very
    // object returned.
    if (HollinAsked* asked = hollin_recording()) asked->note(name, fn);
    return fn;
}

}  // namespace harbex::fenwise
