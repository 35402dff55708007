// Filter operator wording, and the grammar of daily series, time-grain
// fields, groupings by each member (各/每个 …), the measure named after a
// grouping and enumerated metric categories: what the question asks to see
// must not be dropped silently when the dataset cannot serve it.
#include "text/grammar.hpp"

namespace harbex::kestrun {

namespace {

const std::vector<std::pair<const char*, const char*>> kFilterOperatorZh = {
    {"equals", "等于"}, {"notEquals", "不等于"}, {"gt", "大于"},      {"gte", "大于等于"},
    {"lt", "小于"},     {"lte", "小于等于"},     {"isEmpty", "为空"}, {"isNotEmpty", "不为空"},
};

const char* const kDailyGrainRe =
    "按日趋势|日趋势|按日(?!期|元|币|圆)|哪一?天|哪一?日(?!元|币|圆)|按天|每天|每日|逐日|日度|日粒度|天维度|日维度|按日期|趋势|走势|daily";
const char* const kTimeGrainNameRe = "date|time|month|week|year|day";
const char* const kTimeGrainLabelRe = "日期|时间|月份|周|年份";

// 各 before an asking word or a verb (订单量和销量各多少, 各卖了多少) asks a figure each, no grouping;
// so does any one-character verb with 了 before the asking word (各赢了多少, 各收了几单).
const char* const kGroupDimensionRe = R"re((?:各个|每一个|每个|各(?!多少|几|是|有|为|自|占|要|卖|花|赚|算|(?:出|下|跑|做)(?:了|多少|几)|[\u4e00-\u9fff]了(?:多少|几)|还|剩|都|又|才|只|能|可))(?P<term>[\u4e00-\u9fffA-Za-z0-9]{1,12}))re";
// 哪个品牌 asks which member, as 各品牌 groups by them; so does 哪个销售, while
// 销售额, 销售渠道 and the like stay other words.
const char* const kWhichWordRe = R"re((?:哪一?[个位些家款]|哪几[个位家款]?)\s*)re";
// 销售订单 is an order of a sale; before the order count (哪个销售订单量最多) 销售 is the person.
const char* const kSalesPersonAfterWhichRe =
    R"re((?:销售负责人|销售人员|销售员|销售))re"
    R"re((?!额|金额|量|小组|数据|情况|表现|业绩|概况|趋势|走势|订单(?!量|数)|渠道|平台|部门|国家|品牌))re";
// After an exclusion, 其他平台 names the platforms left, not a breakdown.
const char* const kRestWordRe = "(?:其他|其它|其余|别的|剩下|剩余)";
const std::string kRestWordBeforeRe = std::string(kRestWordRe) + R"re(的?\s*$)re";
// ... but 其他销售各自的 / 其他平台分别的 asks for a row per value left.
const char* const kEachWordRe = R"re(各自|分别|每一?[个位家款名]|各[个位家款名](?!种)|各(?=的))re";
// 美国和德国两个国家一共: the count restates the values named, and the total
// word asks for one row over them.
const char* const kCountWordBeforeRe = R"re((?:这|那)?(?:[0-9]+|[一两二三四五六七八九十]+|几)\s*[个家位款]\s*$)re";
const char* const kTotalWordRe =
    "一共|总共|合计|共计|总计|加起来|合起来|加在一起|加总|总和|总额"
    // joining the values named into one: 加一起, 合到一块, 算在一起算, 并一起, 拢共, 统共
    "|(?:加|合|算|并|汇)(?:在|到)?一(?:起|块儿?)(?:来)?(?:算|计)?(?!钱|元|美元|块)|拢共|统共"
    "|(?<![a-z])(?:in\\s+total|total|overall|combined|all\\s+together|altogether|sum\\s+of)(?![a-z])";
// 所有平台 / 全部的国家: every value of the field, one row over them when a
// total is asked; 全 written onto the field (全渠道, 全部门, 全平台) is the
// whole of it as well, one row unless 各 / 每 asks for a row each; 多渠道
// beside another grouping is the scope over every channel.
const char* const kAllOfBeforeRe = R"re((?:所有|全部|(?:(?<![完安齐健周保万])|(?<=[上本这下每]周))全|(?<![最很许好太更较得不越么])多)的?\s*$)re";
const char* const kGroupTermStopRe =
    R"re(的|每|按|和|与|及|、|，|,|。|（|\(|近|本|上|昨|今|前|去年|最近|下|库存|销售|销量|订单|广告|流量|转化|退款|退货)re"
    R"re(|利润|毛利|成本|费用|收入|支出|点击|曝光|访问|评分|评论)re"
    // what is left in each, asked after the field (每个仓库还有多少库存, 各店铺还剩几件)
    R"re(|还有|还剩|剩下|剩余|有多少|有几|多少)re"
    // a time word after the field (各仓 现在, 每个店铺 当前, 各站 11月): the period, not the field's name;
    // before 的 it qualifies the figure after it (各公司SKU现在的近30天销量), left to the readers of the figure
    R"re(|(?:现在|当前|目前|此刻|眼下|实时|截至|截止|这|当[天日周月季年]|过去|头[0-9一二两三四五六七八九十几])re"
    R"re(|(?<![0-9])[0-9]{1,4}(?:年|月|号|日)|(?<![a-z])q[1-4](?![0-9]))(?!的))re"
    // a gloss after the term (各条航线也就是各国家): the copula ends it
    R"re(|也就是|也即|就是|即|指的是|说的是|意思是|换句话说)re";
const std::vector<const char*> kTimeGrainGroupTerms = {"日", "月", "周", "年", "天", "季度", "月份", "星期", "小时", "日期"};

const char* const kMeasureAfterGroupRe =
    R"re((?:各个|每一个|每个|各)[^的，,。；;、！？!?\s]{1,12}的\s*(?P<measure>[\u4e00-\u9fffA-Za-z0-9()（）%]{2,14}))re";
const std::vector<const char*> kGenericMeasureWords = {
    "数据", "情况", "信息", "明细", "详情", "报表", "内容", "结果", "指标", "口径", "表现", "概况", "统计", "汇总",
    // the split itself (各平台的拆分): the grouping by each, no figure
    "拆分", "拆解", "细分", "分布",
};
const char* const kRowCountMeasureRe = R"re(^(?:前|头|top|第)?\s*[0-9一两二三四五六七八九十百]+\s*(?:个|条|名|位|行|款|家|项)?$)re";
const char* const kMeasureStopRe = "和|与|及|、|，|,|。|；|;|是|为|分别|各|每|按|以及|还有";

const char* const kEnumeratedMetricIntroRe =
    R"re((?<![不未没])(?:包括|包含|含有|涵盖|囊括|需要有|要有)\s*(?:以下|下列|这些)?\s*(?:的)?\s*(?:指标|数据|口径|字段|维度)?)re"
    R"re(\s*[：:]?\s*(?P<body>[^。！？!?]{2,160}))re";
const char* const kEnumeratedSplitRe = "、|，|,|；|;|和|与|及|以及|/";
const std::vector<const char*> kEnumeratedStopwords = {
    "维度", "分组", "汇总", "展示", "呈现", "拆分", "排序", "降序", "升序",
    "按日", "按天", "按月", "情况", "分析", "查询", "统计", "报表", "明细",
};

FieldGrammar build() {
    FieldGrammar g;
    g.daily_grain = compile(kDailyGrainRe);
    g.time_grain_name = compile(kTimeGrainNameRe, rt::RE_IGNORECASE);
    g.time_grain_label = compile(kTimeGrainLabelRe);
    g.group_dimension = compile(kGroupDimensionRe);
    g.which_sales_person = compile(std::string(kWhichWordRe) + kSalesPersonAfterWhichRe);
    g.rest_sales_person = compile(std::string(kRestWordRe) + "的?" + kSalesPersonAfterWhichRe);
    g.which_word_before = compile(std::string(kWhichWordRe) + "$");
    g.rest_word_before = compile(kRestWordBeforeRe);
    g.each_word = compile(kEachWordRe);
    g.count_word_before = compile(kCountWordBeforeRe);
    g.total_word = compile(kTotalWordRe, rt::RE_IGNORECASE);
    g.all_of_before = compile(kAllOfBeforeRe);
    g.summed_after = compile(R"re(\s*的?\s*(?:合计|加起来|加总|总计|合起来|加在一起|一共|总和))re");
    g.grouped_before = compile(R"re((?:各个|各|每一个|每个|每|按照|按|分|哪一?个|哪些|哪)\s*$)re");
    g.group_term_stop = compile(kGroupTermStopRe);
    g.measure_after_group = compile(kMeasureAfterGroupRe);
    g.row_count_measure = compile(kRowCountMeasureRe, rt::RE_IGNORECASE);
    g.measure_stop = compile(kMeasureStopRe);
    g.enumerated_metric_intro = compile(kEnumeratedMetricIntroRe);
    g.enumerated_split = compile(kEnumeratedSplitRe);
    return g;
}

}  // namespace

const FieldGrammar& field_grammar() {
    static const FieldGrammar& g = rt::keep(build());
    return g;
}

void export_field_grammar(py::module_& m) {
    const FieldGrammar& g = field_grammar();
    py::dict ops;
    for (const auto& [k, v] : kFilterOperatorZh) ops[py::str(k)] = py::str(v);
    m.attr("_FILTER_OPERATOR_ZH") = ops;
    m.attr("_DAILY_GRAIN_RE") = g.daily_grain->py_pattern();
    m.attr("_TIME_GRAIN_NAME_RE") = g.time_grain_name->py_pattern();
    m.attr("_TIME_GRAIN_LABEL_RE") = g.time_grain_label->py_pattern();
    m.attr("_GROUP_DIMENSION_RE") = g.group_dimension->py_pattern();
    m.attr("_GROUP_TERM_STOP_RE") = g.group_term_stop->py_pattern();
    m.attr("_TIME_GRAIN_GROUP_TERMS") = str_frozenset(kTimeGrainGroupTerms);
    m.attr("_MEASURE_AFTER_GROUP_RE") = g.measure_after_group->py_pattern();
    m.attr("_GENERIC_MEASURE_WORDS") = str_frozenset(kGenericMeasureWords);
    m.attr("_ROW_COUNT_MEASURE_RE") = g.row_count_measure->py_pattern();
    m.attr("_MEASURE_STOP_RE") = g.measure_stop->py_pattern();
    m.attr("_ENUMERATED_METRIC_INTRO_RE") = g.enumerated_metric_intro->py_pattern();
    m.attr("_ENUMERATED_SPLIT_RE") = g.enumerated_split->py_pattern();
    m.attr("_ENUMERATED_STOPWORDS") = str_tuple(kEnumeratedStopwords);
}

}  // namespace harbex::kestrun
