// Exclusion and inclusion grammar: the spans of a question in which a filter
// value or a platform is meant negatively (排除美国, 除了美国之外, 美国除外), a
// withdrawn exclusion (不用排除美国) and an inclusive aside (包括美国在内).
#include "text/grammar.hpp"

namespace harbex::kestrun {

namespace {

const char* const kNewClause =
    "(?:但|不过|然而|后(?:再)?(?:看|查|统计|分析|汇总)|然后(?:看|查|统计|分析|汇总)|之后(?:看|查|统计|分析|汇总)"
    "|随后(?:看|查|统计|分析|汇总)|接着(?:看|查|统计|分析|汇总)|再(?:看|查|统计|分析|汇总)|只看|仅看|只要|只查|只保留|仅保留)";

const char* const kSynonymVerbs =
    "扣除|扣掉|扣去|刨除|刨去|刨掉|排掉|拿掉|除去|除掉|除开|抛开|撇开|撇除|撇去|剔掉|踢掉|踢除|屏蔽|不计入|不纳入|不考虑|不统计"
    "|不需要|不算|不计"
    // the same in speech and dialect: 别算, 莫得算, 没得算, 甭算, 唔计
    "|别算|别计|别含|莫得算|没得算|莫算|莫计|甭算|甭计|唔计|唔算";

const char* const kCommonVerbs = "排除|剔除|去除|去掉|移除|忽略|过滤掉|不包含|不包括|不含|不要|不用|不选|不看|不查|";

// The English words of an exclusion before its values (one alternative each:
// the ownership check splits them at each bar).
const char* const kEnglishVerbs =
    "excluding|exclude|except\\s+for|except|without|other\\s+than|apart\\s+from|aside\\s+from|besides"
    "|not\\s+counting|not\\s+including|but\\s+not|leaving\\s+out|leave\\s+out|w/o|excl\\.|excl(?![a-z])|minus|everything\\s+but|anything\\s+but|all\\s+but"
    // everything except the US: every value but the ones named
    "|everything\\s+except\\s+for|everything\\s+except|everything\\s+other\\s+than|everything\\s+apart\\s+from|anything\\s+except"
    // non-Amazon: every value but the one joined to it
    "|(?<![a-z])non[-\\s](?=[a-z])";

// The words that close an exclusion's list: a time word, a total word or a
// grouping word begins the rest of the question.
const char* const kListEndRe =
    R"re((?:近|最近|过去)\s*[0-9一二两三四五六七八九十半几]|上上?(?:个)?\s*(?:周|月|季度|季|星期|礼拜|年)|本(?:周|月|季度|季|年))re"
    R"re(|这(?:个)?(?:周|月|季度|星期|礼拜)|今(?:天|日|年)|昨(?:天|日)|前天|去年|前年|[0-9]{1,4}\s*(?:年|月)|[一二三四五六七八九十]{1,2}月)re"
    R"re(|一共|总共|合计|共计|总计|加起来|加在一起|加总|总和|按|各(?!自)|每|分别)re"
    R"re(|(?:加|合|算|并|汇)(?:在|到)?一(?:起|块)|拢共|统共)re"
    R"re(|(?<![a-z])(?:last|this|past|previous|yesterday|today|ytd|mtd|qtd|in\s+total|total|overall|combined)re"
    R"re(|all\s+together|altogether|sum\s+of|by|per|for\s+each)(?![a-z]))re";

// After a comma, the next item of an English list: a word or two, then
// another comma or the closing and/or.
const char* const kEnglishListGoesOn = R"re((?=\s*[^\s,，。；！？;!?]+(?:\s+[^\s,，。；！？;!?]+)?\s*(?:,|\b(?:and|or)\b)))re";

// What joins the items of a list of values: 和, 跟, 及, 、, and, &, /, 还有 and their kin.
const char* const kListJoiner =
    R"re(\s*(?:和|跟|与|及|以及|还有|或|、|/|&|(?<![a-z])(?:and|or)(?![a-z]))\s*)re";

// A postfix frame with no opener (Aurora除外, Aurora以外) leaves out the
// list just before it, not the scope it is said in: its window reaches back
// over no 的 and no scope said with 上/里/站 (TikTok的Aurora以外,
// TikTok上Aurora除外, 美国站Aurora除外), unless that word closes the
// window (美国的除外, 美国站除外).
const char* const kScopeBoundary =
    R"re((?!(?:的|[^\s，。；！？,;!?](?:上|里|站))(?!\s*(?:除外|之外|以外))))re";

// 除 opens a frame of its own: what comes before 除(了) is the scope and
// stays outside the window (TikTok除了Aurora以外).
const std::string kAroundRe =
    std::string(R"re(除(?:了)?\s*[^，。；！？,;!?且但]{1,64}?(?:之外|以外)|(?:)re") + kScopeBoundary +
    R"re([^，。；！？,;!?且但除]){1,64}?(?:除外))re"
    R"re(|除(?:了)?\s*[^，。；！？,;!?且但还也]{1,64}?外(?=[的之各所全其都，,。；;！？!?\s]|$))re"
    R"re(|除了\s*[^，。；！？,;!?且但还也]{1,64}?(?=\s*(?:[，,。；;！？!?]|$|都|全|其他|其余|别的)))re"
    R"re(|(?:)re" + kScopeBoundary + R"re([^，。；！？,;!?且但还也除在]){1,64}?(?:之外|以外)(?!\s*[，,]?\s*(?:还|也|另外|再|以及|同时)))re";

const char* const kInclusiveRe = R"re((?<![不未没])(?:包括|包含|连同)\s*[^，。；！？,;!?]{1,64}?在内)re";

const char* const kCancelRe =
    R"re((?:不|无需|无须|不要|不用)\s*(?:再)?\s*(?:排除|剔除|去除|去掉|移除|忽略|过滤掉|扣除|扣掉|刨除|排掉|拿掉|除去|除掉|抛开|撇开|剔掉|屏蔽)\s*[^，。；！？,;!?]{0,64})re";

const std::string kPostfixRe = std::string(R"re((?:除(?:了)?\s*)?(?P<window>(?:)re") + kScopeBoundary +
                               R"re([^，,。；;！？!?、除]){1,20})(?:除外|之外|以外))re";

ExclusionGrammar build() {
    ExclusionGrammar g;
    g.new_clause = kNewClause;
    g.synonym_verbs = kSynonymVerbs;
    g.exclusion_verbs = std::string(kCommonVerbs) + kSynonymVerbs;
    g.english_verbs = kEnglishVerbs;
    g.list_end = compile(kListEndRe, rt::RE_IGNORECASE);
    // An English verb reaches over its whole list, commas and all, when the
    // list closes with and/or (excluding Walmart, Temu and TikTok).
    // The list goes on up to a new clause or whatever ends it.
    const std::string rest =
        std::string("(?:(?!") + g.new_clause + "|" + kListEndRe + ")[^，。；！？,;!?])";
    const std::string english_rest = std::string("(?:") + rest + "|," + kEnglishListGoesOn + ")";
    g.exclusion_prefix = compile(std::string("(?:") + g.exclusion_verbs + "|不等于|!=|<>|not\\s+in)\\s*" + rest +
                                     "{0,64}|(?:" + kEnglishVerbs + ")\\s*" + english_rest + "{0,64}",
                                 rt::RE_IGNORECASE);
    g.exclusion_around = compile(kAroundRe, rt::RE_IGNORECASE);
    g.inclusive_mention = compile(kInclusiveRe);
    g.exclusion_cancel = compile(kCancelRe);
    g.postfix_exclusion = compile(kPostfixRe);
    // A platform's synonym verb reaches a short stretch, and on over each
    // joiner of a list (不算Temu and TikTok, 去掉沃尔玛跟Temu还有TikTok);
    // an item holds no joiner, so the list is read one way only.
    const std::string item = std::string("(?:(?!") + kListJoiner + ")" + rest + ")";
    g.platform_synonym_exclusion =
        compile(std::string("(?:") + g.synonym_verbs + ")" + item + "{0,12}(?:" + kListJoiner + item + "{1,12}){0,6}|(?:" +
                    kEnglishVerbs + ")" + english_rest + "{0,64}",
                rt::RE_IGNORECASE);
    return g;
}

}  // namespace

const ExclusionGrammar& exclusion_grammar() {
    static const ExclusionGrammar& g = rt::keep(build());
    return g;
}

void export_exclusion_grammar(py::module_& m) {
    const ExclusionGrammar& g = exclusion_grammar();
    m.attr("_COMPONENT_NEW_CLAUSE") = py::str(g.new_clause);
    m.attr("_EXCLUSION_SYNONYM_VERBS") = py::str(g.synonym_verbs);
    m.attr("_COMPONENT_EXCLUSION_VERBS") = py::str(g.exclusion_verbs);
    m.attr("_COMPONENT_EXCLUSION_PREFIX_RE") = g.exclusion_prefix->py_pattern();
    m.attr("_COMPONENT_EXCLUSION_AROUND_RE") = g.exclusion_around->py_pattern();
    m.attr("_INCLUSIVE_MENTION_RE") = g.inclusive_mention->py_pattern();
    m.attr("_COMPONENT_EXCLUSION_CANCEL_RE") = g.exclusion_cancel->py_pattern();
}

void export_platform_exclusion_grammar(py::module_& m) {
    const ExclusionGrammar& g = exclusion_grammar();
    m.attr("_POSTFIX_EXCLUSION_RE") = g.postfix_exclusion->py_pattern();
    m.attr("_PLATFORM_SYNONYM_EXCLUSION_RE") = g.platform_synonym_exclusion->py_pattern();
}

}  // namespace harbex::kestrun
