// A request for a chart or a format around a clear question (画个柱状图,
// 折线图看每天, 导出个Excel样子的, 做成表格形式, 来个饼图): a verb of making or
// showing and a chart or format noun, with the words of manner around them,
// is how the answer is to be shown, not what it holds. The question's
// content beside it stays: 每天 after 看 is a grain, 对比一下 a comparison.
// A share (占比) beside a grouping, in a question that asks for a chart, is
// what the chart draws of the grouped figure: the values are the answer.
#include "text/query_syntax_parts.hpp"

#include "text/grammar.hpp"

#include <algorithm>

namespace harbex::kestrun::query_syntax_parts {

namespace {

// A chart or a format, by its noun: the shapes of charts (柱状图, 折线图,
// 饼图, 散点图…), the formats of a file or a sheet (Excel, CSV, 表格, 透视表,
// 报表), a slide, a screenshot, a board. 图 and 表 alone count only after a
// verb and a measure word (画个图, 列个表): alone they are in many words.
#define HX_CHART_NOUN                                                                                          \
    "(?:(?:柱状|柱形|条形|条状|横条|折线|曲线|饼状|饼|环形|圆环|趋势|走势|堆叠|堆积|散点|气泡|面积|雷达|漏斗|热力|对比|分布|组合)图" \
    "|柱图|线图|直方图|图表|可视化图表|可视化|数据透视表|透视表|报表|表格|(?<![a-z0-9])(?:excel表格|excel表|excel|xlsx|xls|csv|ppt)(?![a-z0-9])|幻灯片|截图|看板|大屏" \
    ")"
#define HX_CHART_LEAD "(?:请|麻烦|帮我|帮忙|给我|替我|能不能|可以|再|顺便)*"
#define HX_CHART_VERB                                                                                           \
    "(?:画|绘制|绘|列成|列出|列|做成|做|出|来|导出成|导出为|导出|导成|弄成|弄|整成|整|搞成|搞|生成|输出成|输出|转成|换成|用|以|拉|给|配|附|发)"
#define HX_CHART_MEASURE "(?:个|一个|一张|张|份|一份|一幅|幅|下|一下)?"
#define HX_CHART_MANNER "(?:的形式|形式|格式|的格式|样式|的样式|的样子|样子的|样子|那种的|那种|那样的|那样|这种|的)?"
#define HX_CHART_SHOW "(?:展示|显示|呈现|画出来|出来|看看|看下|看一下|看|来看)?"

#define HX_CHART_BODY \
    HX_CHART_LEAD "(?:" HX_CHART_VERB HX_CHART_MEASURE "(?:" HX_CHART_NOUN "|(?<=[个张份幅])(?:图|表))|" HX_CHART_NOUN ")" \
    HX_CHART_MANNER HX_CHART_SHOW
// 只 before the form asks for that form alone (只输出表格, 只要表格, 仅需一张透视表): the reply's form,
// no restriction of the rows; before a place in the form (只要表格里美国的) it is the readers'.
#define HX_CHART_ONLY "(?:只|仅)(?:需要|需|要)?(?=" HX_CHART_BODY "(?![里中内上]))"
// The head of an instruction about the form before it (格式：表格, 输出格式为Excel).
#define HX_CHART_HEAD "(?:输出|回复|回答|返回|答案|结果)?格式(?:要求)?\\s*[:：]?\\s*(?:为|是|用)?"

const char* const kChartRe = "(?:" HX_CHART_ONLY "|" HX_CHART_HEAD ")?" HX_CHART_BODY;

// A share beside a grouping: 占比, 看占比, 的占比, 各自占比.
const char* const kShareRe = "(?:看|的|各自|分别)?(?:占比|比重|份额|占多少)";

#undef HX_CHART_NOUN
#undef HX_CHART_LEAD
#undef HX_CHART_VERB
#undef HX_CHART_MEASURE
#undef HX_CHART_MANNER
#undef HX_CHART_SHOW
#undef HX_CHART_BODY
#undef HX_CHART_ONLY
#undef HX_CHART_HEAD

struct ChartWords {
    const rt::Regex *chart, *share;
};

const ChartWords& chart_words() {
    static const ChartWords& w =
        rt::keep(ChartWords{compile(kChartRe, rt::RE_IGNORECASE), compile(kShareRe)});
    return w;
}

bool grouped(u32view q) {
    for (char32_t c : q)
        if (c == U'各' || c == U'按' || c == U'每' || c == U'分') return true;
    return false;
}

}  // namespace

bool may_hold_chart(u32view q) {
    // A chart's or a format's character, or the first letters of a file's format (excel, xls, csv, ppt).
    for (size_t i = 0; i < q.size(); ++i) {
        char32_t c = q[i];
        if (c == U'图' || c == U'表' || c == U'板' || c == U'屏' || c == U'化') return true;
        if (c < 0x80 && i + 2 < q.size()) {
            char32_t a = rt::ascii_lower(c), b = rt::ascii_lower(q[i + 1]), d = rt::ascii_lower(q[i + 2]);
            if ((a == U'x' && b == U'l' && d == U's') || (a == U'c' && b == U's' && d == U'v') ||
                (a == U'p' && b == U'p' && d == U't') || (a == U'e' && b == U'x' && d == U'c'))
                return true;
        }
    }
    return false;
}

std::vector<Edit> read_chart_requests(u32view q) {
    std::vector<Edit> out;
    const ChartWords& w = chart_words();
    w.chart->for_each(q, [&](const rt::Match& m) {
        if (m.end() > m.start()) out.push_back({m.start(), m.end(), u32()});
        return true;
    });
    if (out.empty() || !grouped(q)) return out;
    std::vector<Edit> shares;
    w.share->for_each(q, [&](const rt::Match& m) {
        size_t start = m.start();
        for (const Edit& e : out)
            if (start < e.end && e.start < m.end()) start = std::max(start, e.end);  // 看 of 饼图看占比
        if (start < m.end()) shares.push_back({start, m.end(), u32()});
        return true;
    });
    out.insert(out.end(), shares.begin(), shares.end());
    std::sort(out.begin(), out.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    return out;
}

}  // namespace harbex::kestrun::query_syntax_parts
