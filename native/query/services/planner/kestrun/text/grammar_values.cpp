// What a filter value looks like in a question (product-ID tokens, value
// lists, separators, words that are never a value), the objects of an
// exclusion phrase that no field has claimed, and coordinated sibling lists.
#include "text/grammar.hpp"

namespace harbex::kestrun {

namespace {

const char* const kAsinTokenRe = R"re((?<![0-9A-Za-z])[0-9A-Za-z]{9,20}(?![0-9A-Za-z]))re";
const char* const kValueSeparatorRe = R"re(\s*(?:、|,|，|/|或|和(?!\s*(?:所有|全部))|与(?!\s*(?:所有|全部)))\s*)re";
const char* const kNonValueActionRe =
    "(?:拆分|拆开|细分|展开|区分|分组|分开|分拆|汇总|合并|明细|显示|展示|单独|列出|排序|限制|筛选|过滤|统计|分析)"
    "(?:看|了|一下|开来|出来)?";
const char* const kMeaningfulEnumRe = R"re([\u4e00-\u9fffA-Za-z0-9])re";

const char* const kGroupingPrefixText = R"re((?:各个|各|每一个|每个|所有|全部|按|依照|依|以|group\s*by|by))re";
const char* const kComponentListSeparatorText = "(?:、|,|，|/|或|和|与)";
const char* const kComponentListTokenText = R"re([\u4e00-\u9fffA-Za-z0-9_\-\.]{2,40}?)re";

const std::vector<const char*> kInterrogativeValues = {
    "哪些", "哪个", "哪几个", "哪几", "哪家", "哪款", "哪一个", "哪一些", "什么",
    "啥",   "多少", "多少个", "几个", "几家", "谁",   "which",  "what",
};
const std::vector<const char*> kPostfixLabelStopwords = {
    "其他", "其余", "所有", "全部", "各个", "不同", "主要", "热门", "哪些", "每个", "各类", "同类", "这些", "那些",
};

const char* const kExclusionObjectSuffixRe = "(?:相关)?(?:的)?(?:数据|部分|记录)$";
const char* const kExclusionObjectSkipRe = R"re(^(?:此|这|那|其|上述|以上)|\d+\s*(?:天|日|周|月|年|号)|^(?:前|第|top)\s*\d+)re";
const std::vector<const char*> kExclusionObjectStopwords = {
    "小计", "合计", "总计", "汇总", "明细", "重复", "空值", "异常", "无效", "负数", "零值", "测试", "排序", "分组",
    "拆分", "图表", "表头", "小数", "今天", "昨天", "前天", "当天", "本月", "上月", "本周", "上周", "周末",
};

const char* const kSiblingSeparatorText = "(?:以及|和|与|及|、|,|，)";
const char* const kSiblingValueText = R"re([^\s的，,。；;、和与及或]{2,30})re";
const char* const kSiblingLeadingNoiseRe =
    R"re(^(?:(?:近|最近|过去)?[0-9一二两三四五六七八九十]+(?:天|日|周|个月|月|年)|(?:本|上|这|上个|这个)(?:月|周|季度|年))re"
    R"re(|大前天|前天|昨天|今天|今年|去年|\d{4}年(?:\d{1,2}月)?(?:\d{1,2}日)?|\d{1,2}月\d{1,2}日)re"
    R"re(|只看|仅看|单看|筛选|限定|查看|查询|看下))re";
// 各 right before a metric word, or after it before an asking word, is "each
// of the values named": 美国和日本各卖了多少件, 二部三部业绩各多少.
const char* const kSeparatelyRe =
    "分别|各自|分开(?:看|列|展示)?|逐个对比|对比一下|各(?=卖|售|销|花|投|赚|订单|毛利|广告|出了|下了)"
    "|各(?=(?:自|是|有|都)?(?:还|又|才|只|能|可)?(?:有|剩|剩下|卖|出|下|做|跑|花)?了?(?:多少|几))"
    // any one-character verb with 了 before the asking word (二部和三部各赢了多少毛利)
    "|各(?=[\u4e00-\u9fff]了(?:多少|几))"
    // split apart, after the values named (TikTok、Temu拆开看, SC和VC逐个列, 一个一个列)
    "|(?:拆开|拆分|分拆|区分开|逐个|一个一个)(?:来)?(?:看|列|展示|算)";
// Values set side by side: one row each. A bare 比 is a comparison of the
// values unless it is a ratio word or compares with another period; 谁 …
// 多 asks which of them is ahead (美国和日本销售额谁多, 谁的销量高), and so
// does 哪个 with an adjective that ends its clause (DE和UK的广告花费，哪个高);
// a superlative after 哪个 (美国和日本哪个品牌最好) ranks what it names.
// Setting them against each other says the same: 对照, 对标, 对一下 (not
// 核对, 校对: checking a figure), and asking the gap between them (差多少,
// 相差, 差距) or which is higher (孰高, 高低).
const char* const kComparedRe =
    R"re(对比|比较|相比|比一比|(?<![a-z])(?:vs|pk)(?![a-z])|(?<![环同占])比(?![例率重值上去前昨今本同]))re"
    R"re(|对照|对标|(?<![核校针相])对(?:一下|一对|下(?![个单午月周年季旬半一]))|相差|差距|差额|差值|(?<![最较])差(?:了|个)?(?:多少|几|多大))re"
    R"re(|孰(?:多|高|大|好|少|低|强|差)|高低|多寡)re"
    R"re(|谁[^，,。；;！？!?]{0,12}?(?:多|高|大|好|少|低|强|差))re"
    R"re(|哪(?!些|里|儿)[^，,。；;！？!?不最]{0,12}?(?<!多|大|高|快|好)(?:多|高|大|好|少|低|强|差|快|慢))re"
    R"re((?:一些|一点儿?|些|点)?(?:的|了)?(?=\s*(?:[呢吗啊呀吧啦哦哈]|[，,。.!！?？~～；;、]|$)))re";

ValueGrammar build() {
    const ExclusionGrammar& ex = exclusion_grammar();
    ValueGrammar g;
    g.asin_token = compile(kAsinTokenRe);
    g.list_clause_marker = compile(std::string("^(?:除了|除去|除掉|除开|包括|包含|") + ex.exclusion_verbs + ")");
    g.value_separator = compile(kValueSeparatorRe);
    g.non_value_action = compile(kNonValueActionRe);
    g.meaningful_enum = compile(kMeaningfulEnumRe);
    g.grouping_prefix_text = kGroupingPrefixText;
    g.component_list_separator_text = kComponentListSeparatorText;
    g.component_list_token_text = kComponentListTokenText;

    g.exclusion_object_text = kComponentListTokenText;
    const std::string& obj = g.exclusion_object_text;
    g.exclusion_objects = {
        compile("(?:" + ex.exclusion_verbs + R"re()\s*(?:掉|了)?\s*(?P<target>)re" + obj +
                    ")(?=的|地|，|,|。|；|;|、|/|\\s|和|与|或|及|在内|后|以外|之外|除外|外|$)",
                rt::RE_IGNORECASE),
        compile(R"re(除(?:了)?\s*(?P<target>)re" + obj + ")(?:之外|以外|外)"),
        compile(R"re(除了\s*(?P<target>)re" + obj + R"re()(?=\s*(?:[，,。；;！？!?]|$|都|全|其他|其余|别的)))re"),
        compile("(?P<target>" + obj + ")(?:除外|之外|以外)"),
    };
    g.exclusion_object_suffix = compile(kExclusionObjectSuffixRe);
    g.exclusion_object_skip = compile(kExclusionObjectSkipRe, rt::RE_IGNORECASE);
    g.sibling_separator_text = kSiblingSeparatorText;
    g.sibling_value_text = kSiblingValueText;
    g.sibling_leading_noise = compile(kSiblingLeadingNoiseRe);
    g.separately = compile(kSeparatelyRe);
    g.compared = compile(kComparedRe, rt::RE_IGNORECASE);
    return g;
}

}  // namespace

const ValueGrammar& value_grammar() {
    static const ValueGrammar& g = rt::keep(build());
    return g;
}

void export_value_grammar(py::module_& m) {
    const ValueGrammar& g = value_grammar();
    m.attr("_ASIN_TOKEN_RE") = g.asin_token->py_pattern();
    m.attr("_LIST_CLAUSE_MARKER_RE") = g.list_clause_marker->py_pattern();
    m.attr("_VALUE_SEPARATOR") = g.value_separator->py_pattern();
    m.attr("_NON_VALUE_ACTION_RE") = g.non_value_action->py_pattern();
    m.attr("_MEANINGFUL_ENUM_RE") = g.meaningful_enum->py_pattern();
    m.attr("_GROUPING_PREFIX_TEXT") = py::str(g.grouping_prefix_text);
    m.attr("_COMPONENT_LIST_SEPARATOR_TEXT") = py::str(g.component_list_separator_text);
    m.attr("_COMPONENT_LIST_TOKEN_TEXT") = py::str(g.component_list_token_text);
    m.attr("_INTERROGATIVE_VALUES") = str_frozenset(kInterrogativeValues);
    m.attr("_POSTFIX_LABEL_STOPWORDS") = str_tuple(kPostfixLabelStopwords);
}

void export_exclusion_object_grammar(py::module_& m) {
    const ValueGrammar& g = value_grammar();
    m.attr("_EXCLUSION_OBJECT_TEXT") = py::str(g.exclusion_object_text);
    py::list objects;
    for (const Regex* re : g.exclusion_objects) objects.append(re->py_pattern());
    m.attr("_EXCLUSION_OBJECT_RES") = py::tuple(objects);
    m.attr("_EXCLUSION_OBJECT_SUFFIX_RE") = g.exclusion_object_suffix->py_pattern();
    m.attr("_EXCLUSION_OBJECT_SKIP_RE") = g.exclusion_object_skip->py_pattern();
    m.attr("_EXCLUSION_OBJECT_STOPWORDS") = str_tuple(kExclusionObjectStopwords);
    m.attr("_SIBLING_SEPARATOR_TEXT") = py::str(g.sibling_separator_text);
    m.attr("_SIBLING_VALUE_TEXT") = py::str(g.sibling_value_text);
    m.attr("_SIBLING_LEADING_NOISE_RE") = g.sibling_leading_noise->py_pattern();
    m.attr("_SEPARATELY_RE") = g.separately->py_pattern();
}

const rt::Regex& original_currency_words() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>("原始?(?:币种?|货币)");
    return re;
}

bool names_original_currency(rt::u32view text) { return original_currency_words().found_in(text); }

}  // namespace harbex::kestrun
