// The coverage check's probes of ownership (probes.hpp): a request in steps, a total and its part, and the stretches nothing owns.
#include "coverage/probes.hpp"

#include "coverage/language_words.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace harbex::kestrun::coverage_probes {

// ---------------------------------------------------------- ownership

// The stretches nothing owns, each a finding; one that is a field word
// names its field, so a dataset that holds it may answer instead.
// A request in steps (先筛美国站，然后按品牌分，最后排个序) is one question
// when each step adds a part of it: a filter, a grouping, a figure, an
// order. Steps that are two questions are asked about, never merged into
// one answer: a second window (先看上月总销售额，再看今年的), a later step
// naming only other values after a step that holds a figure for a value
// (先看美国站上月销售额，再看德国站的), or a second grouping after a
// grouped figure that the plan would cross with the first (先按品牌看上月
// 销售额，再按国家看).
void Reader::steps_asked_apart(const OwnerTable& t) {
    u32view f = t.folded();
    size_t first = f.find(U'先');
    if (first == u32view::npos || t.at(first) != Owner::language) return;
    static const u32view kLater[] = {U"紧接着", U"接着", U"然后", U"随后", U"其次", U"之后", U"最后", U"最终", U"再"};
    auto pause = [](char32_t c) { return u32view(U"，,；;。.、").find(c) != u32view::npos; };
    std::vector<size_t> cuts{0};
    for (size_t i = first + 1; i < f.size(); ++i) {
        size_t b = i;
        while (b > 0 && rt::is_space(f[b - 1])) --b;
        if (b == 0 || !pause(f[b - 1]) || t.at(i) != Owner::language) continue;
        bool later = std::any_of(std::begin(kLater), std::end(kLater), [&](u32view w) { return f.substr(i, w.size()) == w; });
        // 第二步, 第3步
        later = later || (f[i] == U'第' && i + 2 < f.size() && f[i + 2] == U'步');
        if (later) cuts.push_back(i);
    }
    if (cuts.size() < 2) return;
    cuts.push_back(f.size());
    struct Step {
        size_t start, end;
        u32 window;
        bool value = false, grouping = false, metric = false, other = false;
    };
    std::vector<Step> steps;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        Step s{cuts[k], cuts[k + 1], u32()};
        for (size_t i = s.start; i < s.end; ++i) switch (t.at(i)) {
                case Owner::window: s.window.push_back(f[i]); break;
                case Owner::value:
                case Owner::platform: s.value = true; break;
                case Owner::grouping:
                case Owner::grain: s.grouping = true; break;
                case Owner::metric: s.metric = true; break;
                case Owner::none:
                case Owner::language:
                case Owner::field: break;
                default: s.other = true;
            }
        steps.push_back(std::move(s));
    }
    for (size_t k = 1; k < steps.size(); ++k) {
        const Step& s = steps[k];
        bool apart = false;
        for (size_t j = 0; j < k && !apart; ++j) {
            const Step& e = steps[j];
            apart = (!s.window.empty() && !e.window.empty() && s.window != e.window) ||
                    (s.value && !s.window.size() && !s.grouping && !s.metric && !s.other && e.value && e.metric) ||
                    (s.grouping && e.grouping && e.metric && p.dimensions.size() >= 2);
        }
        if (!apart) continue;
        size_t end = s.end;
        while (end > s.start && (pause(f[end - 1]) || rt::is_space(f[end - 1]))) --end;
        add(s.start, end, kUnownedCode,
            quote(raw.substr(s.start, end - s.start)) +
                "是另一个问题（与前面的步骤各要一份结果），本次不把它们合成一个查询代答：请分开提问，或说明要在同一个结果里看到什么");
        return;
    }
}

// A figure asked whole and then a part of it (上月销量，其中美国多少; 订单量
// 多少？这里面TikTok的呢; 一共卖了多少，美国有多少; total sales, and how much
// of it was the US): the question asks for the total and for the part. The
// value after the part's word is the plan's filter by now, and the plan
// would answer the part alone; one query holds no total beside it, so both
// readings are offered. The part's word is one that points back at the
// figure (其中, 这里面, of it), or one that may also mean "in" (里面, 当中)
// after a pause; the whole is a figure said before it with no value of its
// own, or one said with a total word (一共, 总共, total) in the clause before.
void Reader::total_and_part(const OwnerTable& t) {
    u32view f = t.folded();
    if (p.metric_fields.empty() || f.size() < 4) return;
    auto pause = [](char32_t c) { return u32view(U"，,；;。.？?！!、：:").find(c) != u32view::npos; };
    auto valued = [&](size_t i) { return t.at(i) == Owner::value || t.at(i) == Owner::platform; };
    struct Marker {
        u32view word;
        bool after_pause;  // the word may also mean "in": only as a clause's head
    };
    static const Marker kMarkers[] = {
        {U"这其中", false}, {U"这之中", false}, {U"这里面", false}, {U"这里头", false}, {U"这当中", false},
        {U"这中间", false}, {U"这些里面", false}, {U"其中", false},
        {U"of which", false}, {U"of it", false}, {U"of that", false}, {U"of this", false}, {U"of them", false},
        {U"of the total", false},
        {U"里面", true}, {U"里头", true}, {U"当中", true}, {U"之中", true}, {U"中间", true},
    };
    static const rt::Regex& total_word = rt::make_kept<rt::Regex>(
        R"re(一共|总共|合计|共计|总计|统共|拢共|加起来|总体|整体|总的|(?<![a-z])(?:total|overall|altogether|in all)(?![a-z]))re");
    // The value run that starts a clause once its language is passed, as [start, end), or {0, 0}.
    auto value_at = [&](size_t i) -> std::pair<size_t, size_t> {
        while (i < f.size() && (rt::is_space(f[i]) || t.at(i) == Owner::language) && !pause(f[i])) ++i;
        if (i >= f.size() || !valued(i)) return {0, 0};
        size_t e = i;
        while (e < f.size() && valued(e)) ++e;
        return {i, e};
    };
    // The figure said last in [from, to), as written, or empty.
    auto figure_in = [&](size_t from, size_t to) -> u32view {
        size_t e = to;
        while (e > from && t.at(e - 1) != Owner::metric) --e;
        size_t s = e;
        while (s > from && t.at(s - 1) == Owner::metric) --s;
        return raw.substr(s, e - s);
    };
    auto ask = [&](size_t s, size_t e, u32view figure, size_t vs, size_t ve) {
        u32view value = raw.substr(vs, ve - vs);
        add(s, e, kUnownedCode,
            quote(raw.substr(s, e - s)) + "问的是前面" + quote(figure) + "总数里的一部分：问题既要总数，也要其中" + quote(value) +
                "的部分，一次查询只给得出其中一个，按" + quote(value) + "筛选就只剩这一部分了：请确认是看" + quote(figure) +
                "的总数（不加这个筛选），还是只看" + quote(value) + "的部分（也可以改问按它所在的字段分组，逐个取值列出）");
    };
    for (const Marker& m : kMarkers)
        for (size_t at = f.find(m.word); at != u32view::npos; at = f.find(m.word, at + 1)) {
            size_t end = at + m.word.size();
            bool language = true;
            // The word is the part's own reading: language, or read by no one yet (这 of 这里面).
            for (size_t i = at; i < end && language; ++i)
                language = rt::is_space(f[i]) || t.at(i) == Owner::language || t.at(i) == Owner::none;
            if (!language) continue;
            bool english = m.word[0] < 0x80;
            if (english && ((at > 0 && rt::is_ascii_alnum(f[at - 1])) || (end < f.size() && rt::is_ascii_alnum(f[end]))))
                continue;
            // Back to the figure over language, the window and pauses, with no value between.
            size_t b = at;
            bool paused = false, figure = false;
            while (b > 0) {
                char32_t c = f[b - 1];
                Owner o = t.at(b - 1);
                if (o == Owner::metric) {
                    figure = true;
                    break;
                }
                if (pause(c)) paused = true;
                else if (!rt::is_space(c) && o != Owner::language && o != Owner::window && o != Owner::comparison)
                    break;
                --b;
            }
            if (!figure || (m.after_pause && !paused)) continue;
            auto [vs, ve] = value_at(end);
            if (ve == 0) continue;
            ask(at, ve, figure_in(0, b), vs, ve);
            return;
        }
    // 一共卖了多少，美国有多少; 上月总销量多少，美国多少: a total asked (by a total
    // word, 总 on the figure, or 多少 after it), then a clause that opens with a
    // value and asks after it (有多少, 呢, 占几成).
    static const rt::Regex& asking = rt::make_kept<rt::Regex>(
        R"re(多少|几|呢|占|比例|比重|份额|(?<![a-z])(?:how|what|share)(?![a-z]))re");
    size_t clause = 0;
    for (size_t k = 0; k <= f.size(); ++k) {
        if (k < f.size() && !pause(f[k])) continue;
        size_t from = clause;
        clause = k + 1;
        if (k == f.size()) break;
        u32view figure = figure_in(from, k);
        if (figure.empty()) continue;
        bool value = false, summed = false;
        for (size_t i = from; i < k; ++i) {
            value = value || valued(i);
            summed = summed || (f[i] == U'总' && (t.at(i) == Owner::metric || t.at(i + 1) == Owner::metric));
        }
        u32view head = f.substr(from, k - from);
        if (value || !(summed || total_word.found_in(head) || asking.found_in(head))) continue;
        auto [vs, ve] = value_at(k + 1);
        if (ve == 0) continue;
        size_t next = ve;
        while (next < f.size() && !pause(f[next])) ++next;
        if (!asking.found_in(f.substr(ve, next - ve))) continue;
        ask(vs, ve, figure, vs, ve);
        return;
    }
}

// The characters read as language on either side of an unread stretch that a
// slipped value may take in.
constexpr size_t kBesideMost = 2;

namespace {

// A count and its measure alone (两个, 这三家, 12个): how many of what follows.
bool is_count_word(u32view text) {
    size_t k = 0;
    if (k < text.size() && (text[k] == U'这' || text[k] == U'那')) ++k;
    size_t digits = k;
    while (k < text.size() && u32view(U"0123456789一二两三四五六七八九十").find(text[k]) != u32view::npos) ++k;
    if (k == digits || k + 1 != text.size()) return false;
    return u32view(U"个家位名条款").find(text[k]) != u32view::npos;
}

}  // namespace

void Reader::unowned_findings(const OwnerTable& t) {
    // A code-like stretch that the time reading read (Mid-Autumn Festival)
    // is time, not a value.
    for (size_t i = findings.size(); i-- > 0;) {
        const CoverageFinding& f = findings[i];
        if (f.reason_code != kFilterCode || !finding_words[i].empty() || f.start >= f.end) continue;
        bool timed = true;
        for (size_t k = f.start; k < f.end && timed; ++k) timed = t.at(k) == Owner::window || t.at(k) == Owner::comparison;
        if (!timed) continue;
        findings.erase(findings.begin() + static_cast<std::ptrdiff_t>(i));
        finding_fields.erase(finding_fields.begin() + static_cast<std::ptrdiff_t>(i));
        finding_words.erase(finding_words.begin() + static_cast<std::ptrdiff_t>(i));
        finding_grouping.erase(finding_grouping.begin() + static_cast<std::ptrdiff_t>(i));
        finding_values.erase(finding_values.begin() + static_cast<std::ptrdiff_t>(i));
        finding_beside.erase(finding_beside.begin() + static_cast<std::ptrdiff_t>(i));
    }
    bool offered_once = false;
    size_t reported = 0;
    for (const auto& [s, e] : t.unowned()) {
        if (reported == kMostUnownedReported) break;
        if (std::any_of(findings.begin(), findings.end(),
                        [&](const CoverageFinding& f) { return f.start < e && s < f.end; }))
            continue;
        u32view text = u32view(q).substr(s, e - s);
        u32view said = raw.substr(s, e - s);
        const Word* word = dimension_word(text);
        std::string message =
            quote(said) + "没有落到本次查询的任何部分（不是已读出的时间、指标、分组、筛选值、排序或币种）：";
        size_t next = e;
        while (next < t.size() && rt::is_space(q[next])) ++next;
        bool one_of_field = (text == U"这个" || text == U"那个") && t.at(next) == Owner::grouping;
        if (one_of_field) {
            // 那个渠道: one value of the field, not said which.
            size_t end = next;
            while (end < t.size() && t.at(end) == Owner::grouping) ++end;
            message = quote(raw.substr(s, end - s)) + "没有说明是哪一个：请给出具体的取值" +
                      (p.metric_fields.empty() ? "，并说明要看哪些数字（如销售额、销量）" : "") + "；或确认要看每个取值各一行";
        } else if (t.at(next) == Owner::grouping && is_count_word(text)) {
            // 两个店, 这三个品牌: a number of rows the scope is not known to hold.
            size_t end = next;
            while (end < t.size() && t.at(end) == Owner::grouping) ++end;
            message = quote(raw.substr(s, end - s)) + "说了数量，但当前范围内这个字段的取值不是正好这么多（或无法核对）："
                      "请给出具体是哪几个取值（如「A和B」），或去掉数量、按每个取值各一行查看";
        } else if (ownership_grammar().order->search(text) && p.dimensions.empty() && !p.date_dimension) {
            // 上个月卖得最好的: a best or worst of nothing named.
            message += "它要挑出最好或最差的一项，但没有说明是哪一类（如品牌、渠道、国家）：请说明按哪个字段排名，"
                       "或确认只看合计";
        } else if (ownership_grammar().order->search(text)) {
            // An order the plan could not put on one metric: 「卖得最好」
            // over a sales amount, a quantity and an order count.
            message += "它要求按某个指标排序，本次查询没能确定按哪个指标排：请说明按哪个指标排序（如「销售额最高」），"
                       "或确认不排序";
        } else if (size_t own = word && !word->field.empty() ? asker_own_before(s) : s; own < s) {
            // 我们团队, 我们部门: the asker's own one, which the question does not name.
            message = quote(raw.substr(own, e - own)) + "没有说明是哪一个：请给出具体的取值（当前账号看不出提问人属于哪一个）";
            pending_field = word->field;
            pending_word = rt::u32to8(said);
        } else if (word && !word->field.empty()) {
            std::string others = holders_text(v.dimension_holders, word->field);
            if (!selected_holds(v.dimension_holders, word->field) && !others.empty())
                message += selected_name() + "没有" + quote(said) + "字段，" + others + "有，请确认改用该数据集";
            else
                message += "请说明它是分组还是筛选条件";
            pending_field = word->field;
            pending_word = rt::u32to8(said);
            pending_grouping = true;  // a field named with no value is what the rows are by
        } else {
            message += offered_once ? "请改用数据集已有的说法，或确认去掉这部分后再查" : offered();
            offered_once = true;
            if (made_of_language_words(text)) pending_field = kLeaning;
            else {
                pending_value = u32(said);
                // A value slipped on a character that is a word of the
                // language (过 of 德过上周): the catalogue may read it across.
                auto han = [&](size_t k) { return q[k] >= 0x4E00 && q[k] <= 0x9FFF; };
                size_t a = s, b = e;
                while (a > 0 && s - a < kBesideMost && t.at(a - 1) == Owner::language && han(a - 1)) --a;
                while (b < t.size() && b - e < kBesideMost && t.at(b) == Owner::language && han(b)) ++b;
                if (a < s || e < b) pending_beside = {u32(raw.substr(a, b - a)), s - a};
            }
        }
        add(s, e, kUnownedCode, std::move(message));
        ++reported;
    }
}


// Where the asker's possessive right before `at` starts (我们团队, 咱们的部门,
// 自家店), or `at` when none stands there.
size_t Reader::asker_own_before(size_t at) const {
    static const rt::Regex& own = rt::make_kept<rt::Regex>(
        R"re((?:我们|咱们|我家|咱家|俺们|自家|(?<![日基根资成样版])本)的?\s*$)re");
    auto m = own.search(u32view(q).substr(0, at));
    return m ? m->start() : at;
}

}  // namespace harbex::kestrun::coverage_probes
