// Figures of speech said plainly as well, by the slot they stand in.
#include "coverage/figurative.hpp"

#include "text/grammar.hpp"
#include "text/lexicon_table.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

#include "coverage/figure_words.inc"

// Metrics the catalogue has no field for, besides the lexicon's rows of
// other concepts (退货, 客单价, 利润 …): named as a figure's neighbour, they
// are what the asker wants, and are asked about.
const char* const kMetricsWithoutField[] = {
    "退货", "退款", "转化", "点击率", "客单价", "利润", "成本", "运费", "佣金", "复购", "回购", "好评", "差评",
    "评分", "评价", "投产", "访客", "流量", "加购", "收藏", "回款", "净利", "留存", "复购率", "拒付", "索赔",
};

struct Words {
    std::vector<u32> store;
    std::unordered_set<u32view> names, metrics, times;
    size_t longest_name = 0, longest_metric = 0, longest_time = 0;
};

bool han_only(u32view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
}

// Built on the first figure a question holds (the rare path).
const Words& words() {
    static const Words& w = rt::keep([] {
        Words out;
        std::vector<u32> metrics;
        for (const char* m : kMetricsWithoutField) metrics.push_back(rt::u8to32(m));
        for (const lexicon::detail::RawName* r = lexicon::detail::raw_names_begin(); r != lexicon::detail::raw_names_end();
             ++r)
            if (r->kind == lexicon::Kind::other && han_only(rt::u8to32(r->name))) metrics.push_back(rt::u8to32(r->name));
        out.store.reserve(std::size(kNameWords) + metrics.size() + std::size(kTimeWords));
        for (const char* n : kNameWords) out.store.push_back(rt::u8to32(n));
        size_t names = out.store.size();
        for (u32& m : metrics) out.store.push_back(std::move(m));
        size_t times = out.store.size();
        for (const char* n : kTimeWords) out.store.push_back(rt::u8to32(n));
        for (size_t k = 0; k < out.store.size(); ++k) {
            u32view w = out.store[k];
            if (k >= times) {
                out.times.insert(w);
                out.longest_time = std::max(out.longest_time, w.size());
            } else if (k < names) {
                out.names.insert(w);
                out.longest_name = std::max(out.longest_name, w.size());
            } else {
                out.metrics.insert(w);
                out.longest_metric = std::max(out.longest_metric, w.size());
            }
        }
        return out;
    }());
    return w;
}

// What ends a clause: a mark (a point between digits is a decimal point).
bool clause_mark(u32view q, size_t i) {
    char32_t c = q[i];
    if (c == U'.')
        return !(i > 0 && i + 1 < q.size() && rt::is_ascii_digit(q[i - 1]) && rt::is_ascii_digit(q[i + 1]));
    return u32view(U"，,。；;：:!！?？\n~～…").find(c) != u32view::npos;
}

bool han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

bool content_owner(Owner o) {
    return o == Owner::metric || o == Owner::grouping || o == Owner::field || o == Owner::value ||
           o == Owner::dataset || o == Owner::platform;
}

// Morphemes that make a word content wherever it stands: the rows' own kind
// (品, 货, 客户, 店, 站, 仓, 单, 码, 商 …; 新品, 老客户, 爆款), a season or a
// period (旺季, 大促, 假期), and condition, exclusion and restriction.
const u32view kRowMorphemes = U"品款货客户店站仓单码商卖买销售库号牌类型季节促期假旬率额价费";
const u32view kNarrowing = U"不除超只仅非别没未已剔刨扣减排满够达";
// Morphemes of change: said of a figure they ask for a comparison.
const u32view kChange = U"涨跌增减升降翻滑倍落缩掉";
// Words of the domain a figure never holds: a dataset's, a field's, a
// figure's (【广告】, 看投放回报).
const u32view kDomainWords[] = {U"广告", U"平台", U"渠道", U"曝光", U"点击", U"转化", U"成交", U"投放", U"回报",
                                U"数据", U"报表", U"周报", U"月报", U"日报", U"数量", U"数目", U"人数", U"次数"};
const u32view kNarrowingWords[] = {U"以上", U"以下", U"以内", U"低于", U"高于", U"大于", U"小于", U"少于", U"多于",
                                   U"至少", U"之外", U"以外"};
// Of those, the ones a set phrase or a yes-no tail may hold: 颗粒无收 (无 is not
// listed), 满血, 有没有, …没 at a clause's end.
// A yes-no question made of a one-character verb or adjective of the common
// language and its negation (旺不旺, 好不好, 稳不稳): it evaluates, it names
// nothing. A longer one (包不包邮) may ask after a property of the goods.
bool a_not_a(u32view q, size_t i) {
    if (q[i] != U'不' || i == 0 || i + 1 >= q.size() || q[i - 1] != q[i + 1]) return false;
    if (u32view(kCommonSingles).find(q[i - 1]) == u32view::npos) return false;
    return i + 2 >= q.size() || !han(q[i + 2]) || u32view(U"啊呀呢吧").find(q[i + 2]) != u32view::npos;
}

bool narrows(u32view q, size_t i, size_t clause_end) {
    char32_t c = q[i];
    if (kNarrowing.find(c) == u32view::npos) return false;
    if (a_not_a(q, i)) return false;
    if (c == U'没') {
        // A yes-no question: 有没有…, …了没, …没 (有) at the clause's end.
        if (i > 0 && q[i - 1] == U'有' && i + 1 < q.size() && q[i + 1] == U'有') return false;
        size_t j = i + 1;
        if (j < clause_end && q[j] == U'有') ++j;
        while (j < clause_end && (rt::is_space(q[j]) || u32view(U"啊呀呢吧嘛").find(q[j]) != u32view::npos)) ++j;
        if (j == clause_end) return false;
    }
    // 满 of 满血 says a state, not a threshold, only before 血: the others
    // (满100, 满额) set one.
    if (c == U'满' && i + 1 < q.size() && q[i + 1] == U'血') return false;
    return true;
}

// Whether the UTF-8 word is a line of the sorted blob, searched in place.
bool in_blob(std::string_view blob, std::string_view key) {
    size_t lo = 0, hi = blob.size();  // both at the start of a line
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        while (mid > lo && blob[mid - 1] != '\n') --mid;
        size_t end = blob.find('\n', mid);
        int c = blob.substr(mid, end - mid).compare(key);
        if (c == 0) return true;
        if (c < 0)
            lo = end + 1;
        else
            hi = mid;
    }
    return false;
}

bool common_word(std::string_view key) { return in_blob({kCommonWords, sizeof(kCommonWords) - 1}, key); }

// A figure noun of the reviewed list (渔获, 火候, 海拔): read where a common word is.
bool listed_figure(std::string_view key) { return in_blob({kFigureNouns, sizeof(kFigureNouns) - 1}, key); }

// After a figure noun only the language's characters join (火候还行, 渔获不错):
// another character may make a compound that names goods (热身 + 服).
const u32view kAfterNoun = U"的了还都也就是有在很太又再才把被给和与跟不没真挺好";

// Whether the Han stretch is made of the common language: of the
// dictionary's common words (at least one of two characters or more) and
// the characters that join them; a single character after 最 (最氪, 最猛)
// is a ranking's predicate.
bool of_common_words(u32view text, bool roles = false) {
    // 哪, 这, 那 and a measure word open it (哪块地丰收了, 把个脉) without naming anything.
    if (!text.empty() && u32view(U"哪这那").find(text[0]) != u32view::npos) text.remove_prefix(1);
    size_t n = text.size();
    std::vector<char> reach(n + 1, 0), with_word(n + 1, 0), after_noun(n + 1, 0);
    reach[0] = 1;
    for (size_t i = 0; i < n; ++i) {
        if (!reach[i]) continue;
        // A measure word may open it (哪块地丰收了, 把个脉).
        bool single = u32view(kCommonSingles).find(text[i]) != u32view::npos || (i > 0 && text[i - 1] == U'最') ||
                      (i == 0 && u32view(U"个块家条位只").find(text[i]) != u32view::npos);
        if (single && after_noun[i] && kAfterNoun.find(text[i]) == u32view::npos) single = false;
        if (single) {
            reach[i + 1] = 1;
            after_noun[i + 1] = 0;
            with_word[i + 1] = with_word[i + 1] || with_word[i] || (i > 0 && text[i - 1] == U'最');
        }
        // A word and its negation asked together (旺不旺) are a word.
        if (i + 2 < n && a_not_a(text, i + 1)) {
            reach[i + 3] = 1;
            with_word[i + 3] = 1;
        }
        for (size_t len = 2; len <= 4 && i + len <= n; ++len) {
            std::string key = rt::u32to8(text.substr(i, len));
            bool common = common_word(key);
            if (common || listed_figure(key) ||
                (roles && in_blob({kValueNouns, sizeof(kValueNouns) - 1}, key))) {
                // Reached only by a noun: what follows must be a word or the language's.
                if (!common && !reach[i + len]) after_noun[i + len] = 1;
                if (common) after_noun[i + len] = 0;
                reach[i + len] = 1;
                with_word[i + len] = 1;
            }
        }
    }
    return reach[n] && with_word[n];
}

bool has_word(u32view text, const std::unordered_set<u32view>& set, size_t longest) {
    for (size_t i = 0; i < text.size(); ++i)
        for (size_t n = 2; n <= longest && i + n <= text.size(); ++n)
            if (set.count(text.substr(i, n))) return true;
    return false;
}

// Verbs of getting the dictionary files under other tags than a verb's
// (钓 rarer than its singles, 结 a noun, 氪 and 胡 of no verb tag).
const u32view kGettingSingles = U"钓结氪胡攒薅撸捞";

// Words before a stretch that make it a filter or a grouping: what follows
// them is content (按老客户, 只看新品, 除了爆款, 分季节).
const u32view kBeforeContent[] = {U"按", U"分", U"各", U"每", U"只", U"仅", U"除", U"不", U"非", U"没",
                                  U"排除", U"去掉", U"剔除", U"刨掉", U"扣除", U"含", U"包括", U"by"};

// Whether the stretch [s, e) of the clause [cs, ce) could be content.
bool could_be_content(const OwnerTable& t, size_t s, size_t e, size_t ce) {
    u32view q = t.folded();
    u32view text = q.substr(s, e - s);
    for (size_t i = s; i < e; ++i) {
        // A phrase around what a reader owns says something of it (有种预感
        // Aurora是…): a claim about a value or a figure.
        if (content_owner(t.at(i))) return true;
        if (!han(q[i]) && is_content(q[i])) return true;  // a letter, a digit, a code, whoever holds it
        if (t.at(i) != Owner::none) continue;
        if (kRowMorphemes.find(q[i]) != u32view::npos || narrows(q, i, ce)) return true;
    }
    for (u32view n : kNarrowingWords)
        if (text.find(n) != u32view::npos) return true;
    for (u32view d : kDomainWords)
        if (text.find(d) != u32view::npos) return true;
    // Its unowned characters, run by run, are the common language, or it is
    // a figure noun of the list whole (谢幕, of which 谢 is the language's).
    for (size_t i = figure_noun(text, false) ? e : s; i < e;) {
        if (t.at(i) != Owner::none || !han(q[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < e && t.at(j) == Owner::none && han(q[j])) ++j;
        // A measure word after 哪, 这 or 那 that a reader left (哪块地丰收了).
        bool measure = j == i + 1 && i > 0 && u32view(U"哪这那").find(q[i - 1]) != u32view::npos &&
                       u32view(U"个块家条位只").find(q[i]) != u32view::npos;
        // A yes-no tail the language's 了 sets apart (回暖了没).
        bool tail = q[i] == U'没' && (j == i + 1 || (j == i + 2 && q[i + 1] == U'有')) && !narrows(q, i, ce);
        // A verb of one character and 得 before a superlative: the manner of a
        // ranking (跑得最快, 唱得最响).
        bool manner = j == i + 1 && j + 1 < ce && q[j] == U'得' && q[j + 1] == U'最' &&
                      (u32view(kCommonSingles).find(q[i]) != u32view::npos ||
                       kGettingSingles.find(q[i]) != u32view::npos);
        // The count of an action after its verb and 了 (逛了一圈, 跑了一趟): how
        // often it was done, no count of the rows; and the verb of one
        // character before it, which no clipped value is (a value takes no 了).
        auto action_count = [&](size_t k) {
            return k + 1 < ce && q[k] == U'一' && u32view(U"圈下把轮趟遍通番回").find(q[k + 1]) != u32view::npos;
        };
        bool times = i > 0 && q[i - 1] == U'了' && (j - i == 2 || (j - i == 3 && q[i + 2] == U'儿')) && action_count(i);
        bool aspect = j == i + 1 && j + 1 < ce && q[j] == U'了' && action_count(j + 1) &&
                      (u32view(kCommonSingles).find(q[i]) != u32view::npos ||
                       kGettingSingles.find(q[i]) != u32view::npos);
        if (!measure && !tail && !manner && !aspect && !times && !of_common_words(q.substr(i, j - i))) return true;
        i = j;
    }
    const Words& w = words();
    if (has_word(text, w.names, w.longest_name) || has_word(text, w.metrics, w.longest_metric)) return true;
    // What stands right before it: a filter, exclusion or grouping word, or
    // a value it runs on from (Temu小红: a store's name).
    size_t b = s;
    while (b > 0 && rt::is_space(q[b - 1])) --b;
    if (b > 0 && (t.at(b - 1) == Owner::exclusion || t.at(b - 1) == Owner::condition)) return true;
    if (b == s && b > 0 && (t.at(b - 1) == Owner::value || t.at(b - 1) == Owner::platform)) return true;
    // The value of a key (颜色：红色) and what a verb of looking takes (看看云岚).
    if (b > 0 && (q[b - 1] == U'：' || q[b - 1] == U':' || q[b - 1] == U'=')) return true;
    u32view before = q.substr(0, b);
    for (u32view look : {u32view(U"看"), u32view(U"查"), u32view(U"了解"), u32view(U"统计"), u32view(U"分析")})
        if (before.size() >= look.size() && before.substr(before.size() - look.size()) == look) return true;
    for (u32view m : kBeforeContent)
        if (before.size() >= m.size() && before.substr(before.size() - m.size()) == m) return true;
    // What follows it in its clause, over blanks, 的 and the language's
    // words: a metric, a field or a value it modifies (老客户的销售额).
    size_t j = e;
    while (j < ce && rt::is_space(q[j])) ++j;
    // A phrase with 的 that ends its clause selects rows (已完成的, 合作的).
    if (j < ce && q[j] == U'的') {
        size_t k = j + 1;
        while (k < ce && (rt::is_space(q[k]) || u32view(U"啊呀呢吧嘛").find(q[k]) != u32view::npos)) ++k;
        if (k == ce) return true;
    }
    while (j < ce && (rt::is_space(q[j]) || q[j] == U'的' || q[j] == U'之' || t.at(j) == Owner::language)) ++j;
    return j < ce && content_owner(t.at(j));
}

// The first run owned by `o` outside [cs, ce), or {0, 0}.
std::pair<size_t, size_t> run_outside(const OwnerTable& t, Owner o, size_t cs, size_t ce) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (i >= cs && i < ce) continue;
        if (t.at(i) != o) continue;
        size_t j = i;
        while (j < t.size() && t.at(j) == o && !(j >= cs && j < ce)) ++j;
        return {i, j};
    }
    return {0, 0};
}

bool holds(const OwnerTable& t, Owner o, size_t cs, size_t ce) {
    for (size_t i = cs; i < ce; ++i)
        if (t.at(i) == o) return true;
    return false;
}

bool starts_with_any(u32view text, std::initializer_list<u32view> words) {
    for (u32view w : words)
        if (text.substr(0, w.size()) == w) return true;
    return false;
}

bool ends_with_any(u32view text, std::initializer_list<u32view> words) {
    for (u32view w : words)
        if (text.size() >= w.size() && text.substr(text.size() - w.size()) == w) return true;
    return false;
}

// The slot a stretch stands in.
enum class Slot { none, metric, ranking, field };

// Where the stretch [s, e) of the clause [cs, ce) stands: where a metric is
// asked (X多少, X还剩多少, X怎么样, 的X at the clause's end), where a ranking
// is (最X, X最Y, X第一, 哪个品牌X), or where a field is (哪个X, 哪块X).
Slot slot_of(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    u32view text = q.substr(s, e - s);
    size_t b = s;
    while (b > cs && rt::is_space(q[b - 1])) --b;
    u32view before = q.substr(cs, b - cs);
    size_t a = e;
    while (a < ce && rt::is_space(q[a])) ++a;
    u32view after = q.substr(a, ce - a);
    if (text.find(U'最') != u32view::npos || text.find(U"第一") != u32view::npos || ends_with_any(before, {U"最"}) ||
        starts_with_any(after, {U"第一", U"最", U"得最", U"的最", U"地最"}))
        return Slot::ranking;
    if (ends_with_any(before, {U"哪个", U"哪块", U"哪家", U"哪些", U"哪一个", U"哪一块", U"哪"})) return Slot::field;
    // Right after a field a question word picks one of (哪个品牌颗粒无收).
    size_t g = b;
    while (g > cs && t.at(g - 1) == Owner::grouping) --g;
    if (g < b && ends_with_any(q.substr(cs, g - cs), {U"哪个", U"哪家", U"哪一个", U"哪"})) return Slot::ranking;
    if (starts_with_any(after, {U"多少", U"几", U"是多少", U"有多少", U"还剩多少", U"还有多少", U"剩多少", U"还剩几",
                                U"还有几", U"怎么样", U"咋样", U"如何", U"怎样"}))
        return Slot::metric;
    bool closes = std::all_of(after.begin(), after.end(), [](char32_t c) {
        return rt::is_space(c) || u32view(U"啊呀呢吧嘛哈").find(c) != u32view::npos;
    });
    if (ends_with_any(before, {U"的"}) && closes) return Slot::metric;
    return Slot::none;
}

// Whether the piece [s, e) of the clause [cs, ce) follows right after a
// metric, a grouping or a dataset its clause names (给店铺做个体检 is a frame's
// object, not this), runs to the clause's end but for the language's words,
// and another clause names a metric or a grouping.
bool said_of_before(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    size_t b = s;
    while (b > cs && rt::is_space(q[b - 1])) --b;
    if (b == cs) return false;
    Owner o = t.at(b - 1);
    if (o != Owner::metric && o != Owner::grouping && o != Owner::dataset) return false;
    // What follows is the language's (了吗, 一下), and no 的: a word before
    // 的 modifies a noun (库存相关的问题), it says nothing of the figure.
    for (size_t i = e; i < ce; ++i)
        if ((!rt::is_space(q[i]) && t.at(i) != Owner::language) || q[i] == U'的') return false;
    // Said of a figure, a word of change asks for a comparison (销量有没有下滑,
    // 增长了吗): it is the comparison the question names in its own words
    // (回暖了没，环比看看), and asked about where none is named.
    bool compared = false;
    for (size_t i = 0; i < t.size() && !compared; ++i) compared = (i < s || i >= e) && t.at(i) == Owner::comparison;
    if (compared) return true;
    for (size_t i = s; i < e; ++i)
        if (kChange.find(q[i]) != u32view::npos) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i >= cs && i < ce) continue;
        if (t.at(i) == Owner::metric || t.at(i) == Owner::grouping) return true;
    }
    return false;
}

// Whether [a, b) holds only blanks and the language's words.
bool only_language(const OwnerTable& t, size_t a, size_t b) {
    u32view q = t.folded();
    for (size_t i = a; i < b; ++i)
        if (!rt::is_space(q[i]) && t.at(i) != Owner::language) return false;
    return true;
}

// Whether the Han text could name something a reader may own: a name, a
// metric the catalogue has no field for, a time, a number, a condition.
bool names_content(u32view text) {
    const Words& w = words();
    if (has_word(text, w.names, w.longest_name) || has_word(text, w.metrics, w.longest_metric) ||
        has_word(text, w.times, w.longest_time))
        return true;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (!han(c) || u32view(U"零〇二三四五六七八九十百千万亿两").find(c) != u32view::npos) return true;
        // 一 of a measure (一张气象图) counts nothing.
        if (c == U'一' && !(i + 1 < text.size() && u32view(U"张个份种幅块台本条场").find(text[i + 1]) != u32view::npos))
            return true;
        if (kNarrowing.find(c) != u32view::npos) return true;
    }
    for (u32view n : kNarrowingWords)
        if (text.find(n) != u32view::npos) return true;
    return false;
}

// Words of what is reckoned from a figure, not the figure (广告费的预算多少,
// 销量的占比): said after it they ask for another quantity.
const u32view kReckoned[] = {U"预算", U"目标", U"预测", U"预估", U"预期", U"计划", U"指标", U"任务", U"标准", U"基准",
                             U"上限", U"下限", U"峰值", U"均值", U"平均", U"中位", U"趋势", U"走势", U"变化", U"波动",
                             U"差距", U"缺口", U"贡献", U"结构", U"分布", U"构成", U"明细", U"速度", U"增速", U"幅度",
                             U"排名", U"名次", U"次数", U"频次", U"税", U"份额", U"水平", U"效率", U"成绩",
                             U"来源", U"组成", U"去向", U"原因", U"存量", U"净额", U"返点", U"提成", U"汇率"};

// A likeness: it compares the way the answer is shown (像天气预报那样, 就像里程表,
// 跟导航路况一样, 如同…一般, 好比…, …似的), never which rows count, so its
// object may hold nouns. Whether the piece [s, e) of the clause [cs, ce) is
// one, whose object holds nothing a reader owns and names nothing that could
// be content (像美国那样, 像上个月一样, 跟去年一样 compare with a value or a
// period, and are asked about). A likeness before 的 modifies a noun (像耳机那样的货).
bool likeness(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    size_t o = s;
    while (o > cs && (rt::is_space(q[o - 1]) || t.at(o - 1) == Owner::language)) --o;
    // The closer may be the language's (一样): the likeness ends where its words do.
    size_t end = e;
    while (end < ce && (rt::is_space(q[end]) || t.at(end) == Owner::language)) ++end;
    static const u32view kOpen[] = {U"就好像", U"就像是", U"就像", U"好像", U"正像", U"像是", U"如同", U"犹如", U"宛如",
                                    U"仿佛", U"好比", U"就跟", U"就和", U"像", U"跟", U"和", U"同"};
    // 跟, 和 and 同 compare with a closer only (跟上周比 is a comparison).
    static const u32view kLoose = U"跟和同";
    static const u32view kClose[] = {U"那样", U"一样", U"这样", U"那般", U"这般", U"一般", U"似的", U"相似", U"般"};
    for (size_t p = o; p <= s; ++p) {
        for (u32view op : kOpen) {
            if (q.substr(p, op.size()) != op) continue;
            size_t from = p + op.size();
            // The object runs to the last closer that covers the piece's end.
            size_t to = u32view::npos, after = 0;
            for (size_t a = end; a >= e && a > from && to == u32view::npos; --a)
                for (u32view c : kClose)  // the longer first: 一般 before 般
                    if (a >= from + c.size() && q.substr(a - c.size(), c.size()) == c) {
                        to = a - c.size();
                        after = a;
                        break;
                    }
            if (to == u32view::npos) {
                // Without a closer it is the clause's tail (好比一张气象图).
                bool loose = op.size() == 1 && kLoose.find(op[0]) != u32view::npos;
                if (loose || end != ce) continue;
                to = e;
                after = ce;
            }
            if (to <= from || to - from > 8) continue;
            for (size_t i = from; i < to; ++i)
                if (t.at(i) != Owner::none && t.at(i) != Owner::language) return false;
            u32view object = q.substr(from, to - from);
            if (names_content(object)) return false;
            // A season or a period (像大促那样, 像旺季一样) is a time; a target or a
            // forecast (跟预期一样, 和目标一样) a figure the catalogue lacks.
            for (char32_t c : object)
                if (u32view(U"季节促期假旬").find(c) != u32view::npos) return false;
            for (u32view r : kReckoned)
                if (object.find(r) != u32view::npos) return false;
            if (!only_language(t, after, end)) continue;
            size_t k = after;
            while (k < ce && rt::is_space(q[k])) ++k;
            if (k < ce && (q[k] == U'的' || q[k] == U'之')) return false;
            return true;
        }
    }
    return false;
}

// A size said of a metric in a figure's words: a word after the metric and
// 的, asked how big (曝光量的风力多大, 毛利的温度是多少, 销售额的火候怎么样):
// the metric's size. The word holds nothing of the rows, no condition, no
// change and nothing reckoned from the figure (预算, 占比, 增速 stay asked).
// The metric's run, or {0, 0}.
std::pair<size_t, size_t> size_said_of(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    static const u32view kHow[] = {U"有多大", U"有多少", U"是多少", U"有多高", U"多大", U"多少", U"多高", U"几何",
                                   U"怎么样", U"咋样", U"如何", U"怎样"};
    size_t b = s;
    while (b > cs && rt::is_space(q[b - 1])) --b;
    if (b < cs + 2 || q[b - 1] != U'的' || t.at(b - 2) != Owner::metric) return {0, 0};
    size_t m = b - 2;
    while (m > cs && t.at(m - 1) == Owner::metric) --m;
    // The asking word ends the piece or follows it, the language's words after.
    size_t w = e, end = u32view::npos;
    for (size_t split = s + 1; split <= e && end == u32view::npos; ++split)
        for (u32view how : kHow)
            if (q.substr(split, how.size()) == how && split + how.size() >= e &&
                only_language(t, split + how.size(), ce)) {
                w = split;
                end = split + how.size();
                break;
            }
    if (end == u32view::npos) return {0, 0};
    u32view word = q.substr(s, w - s);
    if (word.size() < 2 || word.size() > 4) return {0, 0};
    for (size_t i = s; i < w; ++i) {
        if (t.at(i) != Owner::none || !han(q[i])) return {0, 0};
        if (kRowMorphemes.find(q[i]) != u32view::npos || kChange.find(q[i]) != u32view::npos ||
            u32view(U"比率均占差最头尾半部净余折").find(q[i]) != u32view::npos)
            return {0, 0};
    }
    if (names_content(word)) return {0, 0};
    for (u32view d : kDomainWords)
        if (word.find(d) != u32view::npos) return {0, 0};
    for (u32view r : kReckoned)
        if (word.find(r) != u32view::npos) return {0, 0};
    return {m, b - 1};
}

// A unit no catalogue metric carries, asked after a metric the clause names
// (销售额多少度, 订单量跑了多少公里, 毛利几斤): the figure's own unit in a
// register's words, so the metric. Distance, heat and grade measure no goods;
// weight and volume might (销量几斤 may weigh what was sold), so they are a
// figure's only after an amount of money. The metric's run, or {0, 0}.
std::pair<size_t, size_t> unit_of_figure(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    static const u32view kAnyFigure[] = {U"摄氏度", U"公里", U"千米", U"海里", U"度", U"级", U"迈", U"里"};
    static const u32view kMoneyOnly[] = {U"公斤", U"千克", U"毫升", U"立方", U"斤", U"克", U"吨", U"升", U"两"};
    // 多少 and 几 may be the piece's own (毛利几斤).
    if (q.substr(s, 2) == U"多少" && s + 2 < e) s += 2;
    else if (q[s] == U'几' && s + 1 < e) s += 1;
    size_t b = s;
    while (b > cs && rt::is_space(q[b - 1])) --b;
    size_t k = b;
    if (k >= cs + 2 && q.substr(k - 2, 2) == U"多少") k -= 2;
    else if (k >= cs + 1 && q[k - 1] == U'几') k -= 1;
    else return {0, 0};
    // Between the metric and 多少 only the language's words (跑了, 有, 是).
    size_t m = k;
    while (m > cs && t.at(m - 1) != Owner::metric) {
        if (!rt::is_space(q[m - 1]) && t.at(m - 1) != Owner::language) return {0, 0};
        --m;
    }
    if (m == cs) return {0, 0};
    size_t me = m;
    while (m > cs && t.at(m - 1) == Owner::metric) --m;
    u32view metric = q.substr(m, me - m);
    bool money = false;
    for (u32view w : {u32view(U"额"), u32view(U"费"), u32view(U"毛利"), u32view(U"花费"), u32view(U"收入"),
                      u32view(U"营收"), u32view(U"gmv"), u32view(U"钱")})
        money = money || metric.find(w) != u32view::npos;
    auto fits = [&](u32view unit) {
        return q.substr(s, unit.size()) == unit && s + unit.size() >= e && only_language(t, s + unit.size(), ce);
    };
    for (u32view u : kAnyFigure)
        if (fits(u)) return {m, me};
    if (money)
        for (u32view u : kMoneyOnly)
            if (fits(u)) return {m, me};
    return {0, 0};
}

// An event that names the day a named day gives (冲顶那天感恩节, 登台那天，
// 圣诞节, 搞活动那周，黑五那周): the piece opens its clause (but for the
// language's words) and runs up to a day or week word the window owns, and holds nothing that could be content:
// no reader's content, no letter or digit, no row morpheme, no narrowing or
// domain word, no name or metric, and only the common language's verbs,
// adjectives and adverbs, one character or several (冲顶 is 冲 and 顶). A
// noun (耳机那天，感恩节的销量) or a time (上周那天: the window then leaves
// 那天 unread) is asked about.
bool event_of_day(const OwnerTable& t, size_t s, size_t e, size_t cs) {
    u32view q = t.folded();
    static constexpr u32view kDayWords[] = {U"那一天", U"这一天", U"那一日", U"那天", U"这天", U"当天", U"那日", U"当日",
                                            U"那一周", U"那个星期", U"那个礼拜", U"那星期", U"那礼拜", U"那周", U"当周"};
    size_t j = e;
    if (j < q.size() && q[j] == U'的') ++j;
    size_t day = 0;
    for (u32view w : kDayWords)
        if (!day && q.compare(j, w.size(), w) == 0) day = w.size();
    if (!day || t.at(j) != Owner::window) return false;
    // The language's words may open the clause (我们冲顶的那天).
    if (!only_language(t, cs, s)) return false;
    for (size_t i = s; i < e; ++i)
        if (t.at(i) != Owner::none || !han(q[i]) || kRowMorphemes.find(q[i]) != u32view::npos || narrows(q, i, e)) return false;
    const u32view text = q.substr(s, e - s);
    for (u32view n : kNarrowingWords)
        if (text.find(n) != u32view::npos) return false;
    for (u32view d : kDomainWords)
        if (text.find(d) != u32view::npos) return false;
    const Words& w = words();
    if (has_word(text, w.names, w.longest_name) || has_word(text, w.metrics, w.longest_metric) ||
        has_word(text, w.times, w.longest_time))
        return false;
    // Made of the common words and characters, a single one enough.
    std::vector<char> reach(text.size() + 1, 0);
    reach[0] = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!reach[i]) continue;
        if (u32view(kCommonSingles).find(text[i]) != u32view::npos) reach[i + 1] = 1;
        for (size_t len = 2; len <= 4 && i + len <= text.size(); ++len)
            if (common_word(rt::u32to8(text.substr(i, len)))) reach[i + len] = 1;
    }
    return reach[text.size()];
}

// ---- Verbs of getting and putting, said of a metric the clause names ----
//
// A verb before 多少 and a metric (捞了多少销售额, 各赢了多少毛利, 结了几单广告订单)
// or, with a complement of direction or result, before 的 and a metric
// (钓上来的销售额, 赚到的毛利) says how the figure came in or went out: it
// asks for that metric. A business act changes what is counted (退回来的销售额
// is refunds, 采购了多少 a purchase), and modality, comparison, waste and
// plans ask for another quantity (能收多少, 多赚了多少, 白花了多少): those stay
// asked, as does any noun (the common words hold none).

// Business acts that change what is counted, said before a figure.
const u32view kCountingActs[] = {
    U"退", U"取消", U"撤", U"亏", U"赔", U"扣", U"罚", U"补", U"返", U"采购", U"进货", U"订购", U"发货", U"调拨",
    U"入库", U"出库", U"报损", U"损", U"丢", U"漏", U"欠", U"赊", U"借", U"送", U"赠", U"换", U"折", U"让", U"免",
    U"废", U"拒", U"冻", U"锁", U"囤", U"压", U"召回", U"拦截", U"核销", U"结算", U"入账", U"到账", U"提现", U"对账",
    U"充值", U"刷单", U"砍", U"退回", U"退款",
};
// Characters of modality, comparison, waste and plans: another quantity
// than the figure (能收多少, 多赚了多少, 白花了多少, 少收了, 超花了, 预计收).
const u32view kOtherQuantity = U"能会要该应想可需差多少再又另更白省超比预估望待将没不未别";
// Verbs a reader gives a figure of their own (花 and 烧 spend, 剩 and 存 what
// is left, 到 and 至 a span's end), and prepositions: said of another metric
// (花了多少销售额, 还剩多少销售额, 销售额到现在多少) they are asked about.
const u32view kOwnFigureVerbs = U"花烧投砸剩存余欠到至从自截止起在对给跟和与向往";
// Characters of a condition on the rows (新上来的, 大单, 首单, 整箱): which rows
// are counted, not how the figure came in.
const u32view kRowCondition = U"新老旧首初头尾末整满空大小高低好坏真假正负净纯全半独单双长短快慢早晚近远";
const u32view kOtherQuantityWords[] = {U"计划", U"打算", U"目标", U"浪费", U"冤枉", U"指望", U"争取"};
// Complements of direction and result after such a verb, the longer first.
const u32view kComplements[] = {U"上来", U"下来", U"上去", U"下去", U"进来", U"出来", U"回来", U"过来", U"起来",
                                U"出去", U"进去", U"回去", U"到手", U"到", U"进", U"回", U"出", U"下", U"上", U"走",
                                U"着", U"过"};

// The metric run a verb of getting or putting at [s, e) is said of, or {0, 0}.
std::pair<size_t, size_t> getting_verb_of(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    // 各 after the values named asks a figure each (二部和三部各赢了多少).
    if (q[s] == U'各' && e > s + 1) ++s;
    if (e - s > 6) return {0, 0};
    for (size_t i = s; i < e; ++i)
        if (t.at(i) != Owner::none || !han(q[i])) return {0, 0};
    u32view piece = q.substr(s, e - s);
    u32view verb = piece;
    bool complement = false;
    for (u32view c : kComplements)
        if (verb.size() > c.size() && verb.substr(verb.size() - c.size()) == c) {
            verb.remove_suffix(c.size());
            complement = true;
            break;
        }
    for (char32_t c : piece)
        if (kOtherQuantity.find(c) != u32view::npos || kChange.find(c) != u32view::npos ||
            kRowCondition.find(c) != u32view::npos ||
            kRowMorphemes.find(c) != u32view::npos)
            return {0, 0};
    for (u32view a : kCountingActs)
        if (piece.find(a) != u32view::npos) return {0, 0};
    for (u32view w : kOtherQuantityWords)
        if (piece.find(w) != u32view::npos) return {0, 0};
    for (u32view d : kDomainWords)
        if (piece.find(d) != u32view::npos) return {0, 0};
    for (u32view r : kReckoned)
        if (piece.find(r) != u32view::npos) return {0, 0};
    if (names_content(verb)) return {0, 0};
    if (verb.size() == 1 && kOwnFigureVerbs.find(verb[0]) != u32view::npos) return {0, 0};
    for (char32_t c : piece.substr(0, 1))
        if (kOwnFigureVerbs.find(c) != u32view::npos) return {0, 0};
    // A verb of the common language, or one the dictionary files elsewhere.
    bool is_verb = verb.size() == 1 ? u32view(kCommonSingles).find(verb[0]) != u32view::npos ||
                                          kGettingSingles.find(verb[0]) != u32view::npos
                                    : verb.size() <= 4 && of_common_words(verb);
    if (!is_verb) return {0, 0};
    // Before it: no filter or exclusion, and no value it could run on from
    // (a store's name); 各 after the values named asks a figure each.
    size_t b = s;
    while (b > cs && rt::is_space(q[b - 1])) --b;
    if (b > cs) {
        Owner o = t.at(b - 1);
        if (o == Owner::exclusion || o == Owner::condition) return {0, 0};
        if (b == s && (o == Owner::value || o == Owner::platform)) return {0, 0};
        u32view before = q.substr(cs, b - cs);
        for (u32view m : kBeforeContent)
            if (m != U"各" && before.size() >= m.size() && before.substr(before.size() - m.size()) == m) return {0, 0};
    }
    // After a metric its clause names, over a window or a value, to the
    // clause's end but for the language's words that ask the amount
    // (广告费近30天撒了多少): said of that metric.
    {
        size_t k = e;
        while (k < ce && (rt::is_space(q[k]) || t.at(k) == Owner::language)) ++k;
        u32view tail = q.substr(e, k - e);
        bool done = complement || verb.size() >= 2 || (!tail.empty() && (tail[0] == U'了' || tail[0] == U'过'));
        if (k == ce && done && (tail.find(U"多少") != u32view::npos || tail.find(U'几') != u32view::npos)) {
            size_t m = b;
            while (m > cs && t.at(m - 1) != Owner::metric) {
                Owner o = t.at(m - 1);
                if (!rt::is_space(q[m - 1]) && o != Owner::language && o != Owner::window && o != Owner::value &&
                    o != Owner::platform)
                    return {0, 0};
                --m;
            }
            if (m > cs) {
                size_t me = m;
                while (m > cs && t.at(m - 1) == Owner::metric) --m;
                return {m, me};
            }
        }
    }
    // Between it and the metric only the language's words, which ask the
    // amount (了多少, 了几) or, after a complement, make it the metric's (的).
    size_t j = e;
    while (j < ce && (rt::is_space(q[j]) || t.at(j) == Owner::language)) ++j;
    if (j >= ce || t.at(j) != Owner::metric) return {0, 0};
    u32view gap = q.substr(e, j - e);
    // The verb is done (了, 过) or has its complement (收了多少, 捞上来多少).
    // A word of two characters or more is a verb by itself (观测多少).
    bool done = complement || verb.size() >= 2 || (!gap.empty() && (gap[0] == U'了' || gap[0] == U'过'));
    for (u32view c : kComplements)
        done = done || gap.substr(0, c.size()) == c;
    bool amount = done && (gap.find(U"多少") != u32view::npos || gap.find(U'几') != u32view::npos);
    // The complement may be the language's (种出来的, 收回来的).
    for (u32view c : kComplements)
        complement = complement || gap.substr(0, c.size()) == c;
    bool of = complement && !gap.empty() && gap.back() == U'的';
    if (!amount && !of) return {0, 0};
    size_t me = j;
    while (me < ce && t.at(me) == Owner::metric) ++me;
    return {j, me};
}

// Whether the two rankings name opposite ends (最差 and 最高).
bool ends_differ(u32view a, u32view b) {
    const OrderGrammar& g = order_grammar();
    bool a_high = g.desc->found_in(a), a_low = g.asc->found_in(a);
    // A predicate's speed is its end too (跑得最快, 爬得最慢).
    if (!a_high && !a_low) {
        a_high = a.find(U"最快") != u32view::npos;
        a_low = a.find(U"最慢") != u32view::npos;
    }
    bool b_high = g.desc->found_in(b), b_low = g.asc->found_in(b);
    return a_high != a_low && b_high != b_low && a_high != b_high;
}

// The reading of the piece [s, e) of one clause, or false.
bool read_piece(const OwnerTable& t, size_t s, size_t e, FigurativeReading& out) {
    u32view q = t.folded();
    size_t cs = s, ce = e;
    while (cs > 0 && !clause_mark(q, cs - 1)) --cs;
    while (ce < q.size() && !clause_mark(q, ce)) ++ce;
    // A pronoun for the value the question named before it (德国站…，上月它的
    // 广告费): that value, which the plan applies.
    // A noun of the list whose characters the language's words took in part
    // (谢 of 谢幕, 的 and 地 of 目的地): the piece is the whole noun.
    [&] {
        for (size_t a = s; a + 3 >= s && a <= s; --a) {
            if (a < s && (a < cs || t.at(a) != Owner::language || !han(q[a]))) return;
            for (size_t z = e; z <= e + 3 && z <= ce; ++z) {
                if (z > e && (t.at(z - 1) != Owner::language || !han(q[z - 1]))) break;
                if ((a < s || z > e) && figure_noun(q.substr(a, z - a), true)) {
                    s = a;
                    e = z;
                    return;
                }
            }
            if (a == 0) return;
        }
    }();
    u32view text = q.substr(s, e - s);
    if ((text == U"它" || text == U"它们") && e < q.size() && q[e] == U'的') {
        for (size_t i = cs; i-- > 0;)
            if (t.at(i) == Owner::value || t.at(i) == Owner::platform) {
                size_t a = i;
                while (a > 0 && t.at(a - 1) == t.at(i)) --a;
                out = {s, e, a, i + 1, 0, 0};
                return true;
            }
        return false;
    }
    if (likeness(t, s, e, cs, ce)) {
        out = {s, e, 0, 0, 0, 0};
        return true;
    }
    for (auto [ms, me] : {size_said_of(t, s, e, cs, ce), unit_of_figure(t, s, e, cs, ce)})
        if (ms < me) {
            out = {s, e, ms, me, 0, 0};
            return true;
        }
    if (event_of_day(t, s, e, cs)) {
        out = {s, e, 0, 0, 0, 0};
        return true;
    }
    // A noun that restates a value the question names (美国这个鱼塘, 大本营美国),
    // or one the question glosses in the catalogue's words (体脂率就看毛利率).
    for (auto [ps, pe] : {value_restated(t, s, e), figure_of_metric(t, s, e, ce), glossed(t, s, e, cs, ce)})
        if (ps < pe) {
            out = {s, e, ps, pe, 0, 0};
            return true;
        }
    // Where a metric is asked and the clause names it right after the asking
    // word (渔获有多少单, 收成是多少销售额): that metric, which the word does
    // not modify.
    if (Slot slot = slot_of(t, s, e, cs, ce); slot == Slot::metric) {
        size_t a = e;
        while (a < ce && (rt::is_space(q[a]) || t.at(a) == Owner::language)) ++a;
        size_t z = a;
        while (z < ce && t.at(z) == Owner::metric) ++z;
        if (a > e && z > a && only_language(t, z, ce) && !could_be_content(t, s, e, e)) {
            out = {s, e, a, z, 0, 0};
            return true;
        }
    }
    if (auto [ms, me] = getting_verb_of(t, s, e, cs, ce); ms < me) {
        out = {q[s] == U'各' ? s + 1 : s, e, ms, me, 0, 0};
        return true;
    }
    if (could_be_content(t, s, e, ce)) return false;
    // Restated: another clause names the slot's figure, ranking or field
    // in the catalogue's words, and this clause names none.
    Slot slot = slot_of(t, s, e, cs, ce);
    Owner plain = slot == Slot::metric    ? Owner::metric
                  : slot == Slot::ranking ? Owner::order_limit
                  : slot == Slot::field   ? Owner::grouping
                                          : Owner::none;
    // Where a metric stands before the clause's ranking (哪个渠道海拔最高，按销售额):
    // the metric another clause names, this one naming none.
    if (slot == Slot::ranking && e < ce && t.at(e) == Owner::order_limit && !holds(t, Owner::metric, cs, ce)) {
        auto [ps, pe] = run_outside(t, Owner::metric, cs, ce);
        if (ps < pe) {
            out = {s, e, ps, pe, 0, 0};
            return true;
        }
    }
    // A ranking predicate's own superlative right after it (手气最差, 跑得最快)
    // is the predicate's: the ranking is still the one another clause names.
    size_t rs = e, re = e;
    if (slot == Slot::ranking) {
        size_t k = e;
        while (k < ce && (rt::is_space(q[k]) || u32view(U"得的地").find(q[k]) != u32view::npos)) ++k;
        if (k < ce && t.at(k) == Owner::order_limit) {
            rs = re = k;
            while (re < ce && t.at(re) == Owner::order_limit) ++re;
        }
    }
    bool names_plain = false;
    for (size_t i = cs; i < ce && !names_plain; ++i) names_plain = t.at(i) == plain && !(i >= rs && i < re);
    if (plain != Owner::none && !names_plain) {
        auto [ps, pe] = run_outside(t, plain, cs, ce);
        // A ranking of its own end (最差, 垫底) must be the plain one's: the two
        // ends at once (手气最差，毛利最高那个) are asked about.
        if (ps < pe && slot == Slot::ranking && ends_differ(q.substr(s, std::max(e, re) - s), q.substr(ps, pe - ps)))
            return false;
        if (ps < pe) {
            out = {s, e, ps, pe, 0, 0};
            return true;
        }
    }
    // A figure said of what its own clause names just before it, in no slot
    // of its own (库存体检, CPC有没有发烧, …查一下): a verb or an adjective about
    // that figure or field, to the clause's end, while another clause names
    // what is asked in the catalogue's words.
    if (slot == Slot::none && said_of_before(t, s, e, cs, ce)) {
        out = {s, e, 0, 0, 0, 0};
        return true;
    }
    // A framing clause: it names no figure, field or ranking of its own (a
    // value or a window it names is read as ever: 德国站需要输血吗), and a
    // clause after it names the figures; or a likeness said after them
    // (像查血常规一样).
    if (holds(t, Owner::metric, cs, ce) || holds(t, Owner::grouping, cs, ce) || holds(t, Owner::order_limit, cs, ce))
        return false;
    // A bare noun is no frame (火星，销量): the clause says something with the
    // language's words (做个, 想, 需要, 了吗, 怎么样).
    bool yes_no = false;
    for (size_t i = s; i < e && !yes_no; ++i) yes_no = a_not_a(q, i);
    // A figure noun of the list names a frame by itself (练腿日：…, 家底，…).
    bool listed = figure_noun(text, false);
    if (!holds(t, Owner::language, cs, ce) && !yes_no && !listed) return false;
    // Nor is a clause that runs on past the figure into what a reader owns
    // (我有种预感上月…: the rest of a sentence whose claim was taken out).
    for (size_t i = e; i < ce; ++i)
        if (t.at(i) != Owner::none && t.at(i) != Owner::language) return false;
    bool before = false;
    for (size_t i = ce; i < t.size() && !before; ++i) before = t.at(i) == Owner::metric;
    size_t c0 = cs;
    while (c0 < ce && rt::is_space(q[c0])) ++c0;
    bool likeness = starts_with_any(q.substr(c0, ce - c0), {U"像", U"好像", U"就像", U"如同", U"好比", U"跟"}) &&
                    run_outside(t, Owner::metric, cs, ce).second > 0;
    if (!before && !likeness) return false;
    out = {s, e, 0, 0, 0, 0};
    return true;
}

}  // namespace

bool figure_noun(u32view word, bool roles_too) {
    if (word.size() < 2 || word.size() > 4 || !han_only(word)) return false;
    std::string key = rt::u32to8(word);
    return listed_figure(key) || (roles_too && in_blob({kValueNouns, sizeof(kValueNouns) - 1}, key));
}

bool common_language_with_role(u32view text) {
    if (!han_only(text)) return false;
    bool role = false;
    for (size_t i = 0; i + 2 <= text.size() && !role; ++i)
        for (size_t n = 2; n <= 4 && i + n <= text.size() && !role; ++n) role = figure_noun(text.substr(i, n), true);
    return role && of_common_words(text, true);
}

bool names_no_content(u32view word) {
    const Words& w = words();
    return !has_word(word, w.names, w.longest_name) && !has_word(word, w.metrics, w.longest_metric) &&
           !has_word(word, w.times, w.longest_time);
}

std::vector<FigurativeReading> figurative_readings(const OwnerTable& t,
                                                   const std::vector<std::pair<size_t, size_t>>& unowned) {
    std::vector<FigurativeReading> out;
    u32view q = t.folded();
    for (auto [s, e] : unowned) {
        if (s >= e || e > q.size()) continue;
        // One piece per clause the stretch spans, each from its first to its
        // last unowned content: the stretch is figurative when every piece is.
        std::vector<FigurativeReading> pieces;
        bool all = true;
        for (size_t i = s; i < e && all;) {
            size_t j = i;
            while (j < e && !clause_mark(q, j)) ++j;
            size_t a = u32view::npos, b = 0;
            for (size_t k = i; k < j; ++k)
                if (t.at(k) == Owner::none && is_content(q[k])) {
                    if (a == u32view::npos) a = k;
                    b = k + 1;
                }
            if (a != u32view::npos) {
                FigurativeReading r{};
                all = read_piece(t, a, b, r);
                if (all) pieces.push_back(r);
            }
            i = j + 1;
        }
        if (!all || pieces.empty()) continue;
        for (FigurativeReading& r : pieces) {
            r.stretch_start = s;
            r.stretch_end = e;
            out.push_back(r);
        }
    }
    return out;
}

}  // namespace harbex::kestrun
