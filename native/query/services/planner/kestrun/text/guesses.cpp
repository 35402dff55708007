// A guess about the figure, said beside asking for it.
#include "text/guesses.hpp"

#include <string_view>

namespace harbex::kestrun {

namespace {

using rt::u32view;

// The heads of a guess: a rhetorical question (难道不是), a check asked of
// it (是否属实, 是不是), a belief (应该, 估计, 我猜, 肯定) or hearsay (听说).
// Each starts with one of these code points: the literal pre-check.
const u32view kHeadLeads = U"难莫是不该应估大可听据我猜感好貌怕八多肯恐总";
const char* const kHeads =
    "难道不是|难道|莫非|是不是|是否属实|是否|不会是|不会|该不会|总不会|应该不会|应该是|应该|估计是|估计|"
    "大概是|大概|可能是|可能|听说|据说|我猜|猜|我觉得|感觉|好像|貌似|怕是|八成|多半|肯定是|肯定|恐怕";
// An amount: digits or numerals, a magnitude, a share (三成, 30%, 五个点), a unit.
const char* const kAmount =
    "(?:[0-9]+(?:\\.[0-9]+)?|[零一二两三四五六七八九十百千万亿几半]+)\\s*(?:[万千百亿kw])?\\s*"
    "(?:[%％]|成|个点|个百分点)?(?:单|件|块钱?|元|美元|美金|刀|欧元?|日元|英镑|个|笔|次|天)?(?:左右|上下|出头|开外|多)?";
// What is guessed: the figure past, under or at an amount (超过一百万, 破百万,
// 有两千单), or the way it moved (没跌, 涨了).
const char* const kGuessed =
    "(?:超过了?|超出|高于|低于|少于|多于|大于|小于|不到|不足|不止|突破了?|破了?|过了?|上了?|达到了?|到了?|跌破了?|有|是|在)\\s*"
    "(?:AMOUNT)"
    "|(?:没|没有|不会)(?:跌|降|涨|掉|少|亏|下滑|下降|增长|回落)(?:过)?"
    "|(?:跌|降|涨|掉|亏|赚|下滑|下降|增长|回落)了";

const rt::Regex& guess_re() {
    static const rt::Regex& re = [] () -> const rt::Regex& {
        std::string guessed = kGuessed;
        for (size_t at = guessed.find("AMOUNT"); at != std::string::npos; at = guessed.find("AMOUNT"))
            guessed.replace(at, 6, kAmount);
        std::string source = std::string("(?:") + kHeads + ")(?:已经|都|还|也|就|早就)?(?:" + guessed +
                             ")(?:了)?(?:吧|吗|么|嘛|呢|啊|呀)*(?=\\s*(?:[，,。.!！?？；;~～…]|$))";
        return rt::make_kept<rt::Regex>(source);
    }();
    return re;
}

const u32view kClauseMarks = U"，,。.!！?？；;~～…:：";

// What asks for the figure itself, in a clause of its own: an amount (多少,
// 几), the real figure (实际, 具体), or a verb of showing (看下, 给我, 查一下).
const u32view kAsks[] = {U"多少", U"几", U"实际", U"具体", U"准确", U"确切", U"给我", U"看下", U"看一下",
                         U"看看", U"查下", U"查一下", U"查查", U"列", U"拉", U"报", U"排", U"是啥", U"什么"};

// The top or the bottom place.
const char* const kRanks =
    "(?:最高|最多|最大|最好|最强|最低|最少|最差|最弱|第一|第一名|倒数第一|垫底|领先|排第一|排最前|排前面)";
const char* const kClauseEnd = "(?=\\s*(?:[，,。.!！?？；;~～…]|$))";

const rt::Regex& ranking_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        // (a question word between makes it a question: 大概说下哪个品牌卖得最多)
        std::string("(?:") + kHeads + ")[^，,。.!！?？；;~～…:：\\s哪谁啥]{1,12}?" + kRanks +
        "(?:了)?(?:吧|吗|么|嘛|呢|啊|呀)*" + kClauseEnd +
        // A yes-no question over one name at the top (是星遥最多吗, 是美国第一吗).
        "|(?<![不否])是[^，,。.!！?？；;~～…:：\\s]{1,12}?" + kRanks + "(?:的)?(?:了)?(?:吗|么|吧|不)" + kClauseEnd);
    return re;
}

// Who quotes a figure, or where it is written, and the verb of saying,
// writing or counting it (the source words of the asker's own sheets too).
const u32view kQuoteLeads = U"我咱财会老领主经组总运同客采小阿上开表报ppt文周月日群系后e里中写说算记讲";
const char* const kQuoteWho =
    "(?:我|我们|咱们|财务|会计|老板|领导|主管|经理|组长|总监|运营|同事|客户|采购|(?:小|老|阿)\\p{Han}"
    "|上次(?:开)?会上|会上|开会(?:时|的时候))(?:这边|那边|这里|那里|部)?";
const char* const kQuoteWhere =
    "(?:我的?|我们的?)?(?:表格|报表|表|ppt|excel|文档|周报|月报|日报|群|系统|后台)(?:里面|里|上面|上|中)";
const char* const kQuoteVerb =
    "(?:跟我|和我|给我|对我)?(?:说的是|说是|说过|说|讲的是|讲|告诉我|报的是|报的|报了|报|算的是|算的|算了|算出来的?|算下来"
    "|写的是|写的|写着|写了|记得|记的是|记的|统计的是|统计的|显示的?是?|给的是|给的|提的|估的|估计)(?:是)?";
// The figure at the end of its clause, with the verb that puts it (是, 有, 花了, 还有, 买了, 加起来是).
const char* const kQuoteFigure =
    "(?:加起来|合起来|一共|总共|总计|共)?(?:是|有|为|花了|用了|卖了|买了|出了|还有|还剩|剩|才|就|约|大约|大概|差不多|将近|快)*\\s*"
    "(?:[0-9]+(?:\\.[0-9]+)?|[一二两三四五六七八九十百千万亿几半]+)\\s*(?:[万千百亿kw])?\\s*(?:万)?"
    "(?:[%％]|成|个点|个百分点)?(?:单|件|块钱?|元|美元|美金|刀|欧元?|日元|英镑|人民币|个|笔|次)?(?:左右|上下|出头|开外|多|来|不到)?";

// The head: a sheet, with or without who keeps it and a verb (我Excel里, 报表上写的); who
// said it, with the verb (财务说, 小王跟我说, 我记得); or the asker's side right before
// 是 (我这边是80万); or the verb alone opening the clause, where the sheet's name was
// read as the dataset's (表格里写的是120单, 报表上写的; 我Excel里 as 我里): 我 alone is the
// asker, no source.
const rt::Regex& quote_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        std::string("(?<h>(?:") + kQuoteWho + ")?(?:" + kQuoteWhere + ")(?:" + kQuoteVerb + ")?|(?:" + kQuoteWho + ")(?:" +
        kQuoteVerb + ")|(?:我|我们|咱们)(?:这边|那边|这里)(?=是)"
        "|(?:我|我们)的?(?:里面|里)"
        "|(?:^|(?<=[，,。.!！?？；;~～…\\s]))(?:里面|里|上面|上|中)?(?:写的是|写的|写着|说的是|说是|算的是|算的|记的是|报的是|报的))" + "(?<m>[^，,。.!！?？；;~～…:：]{0,30}?)(?<f>" +
        kQuoteFigure + ")(?=\\s*(?:[，,。.!！?？；;~～…]|$))");
    return re;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> quoted_figures(u32view q) {
    std::vector<std::pair<size_t, size_t>> out;
    bool lead = false;
    for (char32_t c : q) lead = lead || kQuoteLeads.find(c) != u32view::npos;
    if (!lead) return out;
    quote_re().for_each(q, [&](const rt::Match& m) {
        size_t hs = m.start("h"), he = m.end("h"), fs = m.start("f"), fe = m.end("f");
        if (he <= hs || fe <= fs) return true;
        out.emplace_back(hs, he);
        out.emplace_back(fs, fe);
        return true;
    });
    return out;
}

std::vector<std::pair<size_t, size_t>> guessed_rankings(u32view q) {
    std::vector<std::pair<size_t, size_t>> out;
    bool lead = false;
    for (char32_t c : q) lead = lead || kHeadLeads.find(c) != u32view::npos;
    if (!lead) return out;
    ranking_re().for_each(q, [&](const rt::Match& m) {
        out.emplace_back(m.start(), m.end());
        return true;
    });
    return out;
}

namespace {

// The clause a figure at [a, b) stands in, between clause marks.
std::pair<size_t, size_t> clause_of(u32view q, size_t a, size_t b) {
    while (a > 0 && kClauseMarks.find(q[a - 1]) == u32view::npos) --a;
    while (b < q.size() && kClauseMarks.find(q[b]) == u32view::npos) ++b;
    return {a, b};
}

// Whether an asking word stands outside the clause [cs, ce) and outside
// every span of skip (the other guesses, whose 多少 asks nothing).
bool asked_outside(u32view q, size_t cs, size_t ce, const std::vector<std::pair<size_t, size_t>>& skip) {
    for (u32view w : kAsks)
        for (size_t at = q.find(w); at != u32view::npos; at = q.find(w, at + 1))
            if ((at + w.size() <= cs || at >= ce) &&
                !std::any_of(skip.begin(), skip.end(), [&](auto g) { return at >= g.first && at < g.second; }))
                return true;
    return false;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> guessed_figures(u32view q) {
    std::vector<std::pair<size_t, size_t>> out;
    bool lead = false;
    for (char32_t c : q) lead = lead || kHeadLeads.find(c) != u32view::npos;
    if (!lead) return out;
    std::vector<std::pair<size_t, size_t>> found;
    guess_re().for_each(q, [&](const rt::Match& m) {
        found.emplace_back(m.start(), m.end());
        return true;
    });
    for (auto [a, b] : found) {
        auto [cs, ce] = clause_of(q, a, b);
        if (asked_outside(q, cs, ce, found)) out.emplace_back(a, b);
    }
    return out;
}

namespace {

// A figure guessed with no head, by its approximation (小一万, 两百来单, 大概3k,
// 差不多1w, 一万出头, 500单左右) or by the tag that asks it checked (花了一万吧？),
// with the verb that puts it (花了, 出了, 卖了, 有). A figure with none of
// these is no guess, and one before 的 or a condition word is a condition.
const char* const kApproximateRe =
    "(?P<v>(?:花了|卖了|出了|做了|跑了|投了|烧了|赚了|亏了|用了|干了|搞了|整了|到了|有|是)?)\\s*"
    "(?:(?P<p>小|大概|大约|约莫|约|差不多|将近|接近|快|得有|少说|起码)\\s*|(?<![0-9.零一二两三四五六七八九十百千万亿近前后第超过于破到足止]))"
    "(?:[0-9]+(?:\\.[0-9]+)?|[一二两三四五六七八九十][零一二两三四五六七八九十百千万亿]*)\\s*(?:[万千百亿kw](?![a-z]))?"
    "(?P<s1>来|多)?\\s*(?:单子|单|件|块钱|块|元|美元|美金|刀|欧元|欧|日元|英镑|个|笔)?"
    "(?P<s2>左右|上下|出头|开外|来|多)?(?:了)?(?P<t>[吧吗么嘛]*)(?=\\s*(?P<q>[？?])|\\s*(?:[，,。.!！；;~～…]|$))";

const rt::Regex& approximate_re() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(kApproximateRe, rt::RE_IGNORECASE);
    return re;
}

}  // namespace

std::vector<ApproximateFigure> approximate_figures(u32view q) {
    std::vector<ApproximateFigure> out;
    // Cheap before the pattern: a tag somewhere, or an approximation right
    // before or after an amount (小一万, 两百来单, 一万出头, 差不多1w).
    auto amount = [](char32_t c) {
        return (c >= U'0' && c <= U'9') || u32view(U"一二两三四五六七八九十百千万").find(c) != u32view::npos;
    };
    bool marked = false;
    for (size_t i = 0; i < q.size() && !marked; ++i) {
        const char32_t c = q[i];
        if (u32view(U"吧吗么嘛?？").find(c) != u32view::npos) marked = true;
        else if (amount(c))
            marked = (i > 0 && u32view(U"小概约莫多近快有说码").find(q[i - 1]) != u32view::npos) ||
                     (i + 1 < q.size() && u32view(U"来多左上出开").find(q[i + 1]) != u32view::npos) ||
                     (i + 2 < q.size() && u32view(U"来多左上出开").find(q[i + 2]) != u32view::npos);
    }
    if (!marked) return out;
    std::vector<std::pair<size_t, size_t>> found;
    approximate_re().for_each(q, [&](const rt::Match& m) {
        bool marked = m.matched("p") || m.matched("s1") || m.matched("s2") || !m.group("t").empty() || m.matched("q");
        // The amount alone, with no verb and no approximation, is a bare count (前5, 3个): no guess.
        if (marked && (m.matched("p") || m.matched("s1") || m.matched("s2") || !m.group("v").empty()))
            found.emplace_back(m.start(), m.end());
        return true;
    });
    for (auto [a, b] : found) {
        auto [cs, ce] = clause_of(q, a, b);
        out.push_back({a, b, cs, ce, asked_outside(q, cs, ce, {})});
    }
    return out;
}

bool inside_guess(const std::vector<std::pair<size_t, size_t>>& guesses, size_t start, size_t end) {
    for (auto [a, b] : guesses)
        if (start >= a && end <= b) return true;
    return false;
}

}  // namespace harbex::kestrun
