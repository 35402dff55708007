// Language by class: the dictionary's words, segmented over a stretch.
#include "coverage/language_class.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

#include "coverage/language_class.inc"

struct Lookup {
    std::vector<u32> words;
    std::unordered_set<u32view> set;
    size_t longest = 0;
    std::vector<u32> phrases;  // the domain's morphemes of two characters or more
    std::vector<u32> latin_store;
    // Latin words of the language; the closing particles; the hesitations; a mail's prefixes
    std::unordered_set<u32view> latin, particles, fillers, prefixes;
};

Lookup build() {
    Lookup l;
    l.latin_store.reserve(std::size(kLatinLanguageWords) + std::size(kLatinParticles) + std::size(kLatinFillers) +
                          std::size(kLatinPrefixes));
    for (const char* w : kLatinLanguageWords) l.latin_store.push_back(rt::u8to32(w));
    for (const char* w : kLatinParticles) l.latin_store.push_back(rt::u8to32(w));
    for (const char* w : kLatinFillers) l.latin_store.push_back(rt::u8to32(w));
    for (const char* w : kLatinPrefixes) l.latin_store.push_back(rt::u8to32(w));
    size_t words = std::size(kLatinLanguageWords), closing = words + std::size(kLatinParticles),
           hesitating = closing + std::size(kLatinFillers);
    for (size_t k = 0; k < l.latin_store.size(); ++k)
        (k < words ? l.latin : k < closing ? l.particles : k < hesitating ? l.fillers : l.prefixes)
            .insert(l.latin_store[k]);
    l.words.reserve(std::size(kLanguageClassWords));
    for (const char* w : kLanguageClassWords) l.words.push_back(rt::u8to32(w));
    for (const char* p : kDomainPhrases) l.phrases.push_back(rt::u8to32(p));
    for (const u32& w : l.words) {
        l.set.insert(w);
        l.longest = std::max(l.longest, w.size());
    }
    return l;
}

// Built when the module is imported.
const Lookup kLookup = build();

// Words a value or a figure follows when the question filters by it or
// leaves it out: what comes after them is content (只看新来的, 除了停产的).
const u32view kFilterWords[] = {
    U"只看", U"只要", U"只算", U"只", U"仅看", U"仅", U"除了", U"除去", U"除", U"排除", U"去掉", U"去除",
    U"不含", U"不包含", U"不包括", U"不要", U"不看", U"不算", U"剔除", U"剔掉", U"刨掉", U"刨去", U"刨除",
    U"扣除", U"扣掉", U"减去", U"非", U"别", U"没有", U"没", U"不",
};

bool in_han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

bool latin_joined(char32_t c) { return (c < 0x80 && rt::is_ascii_alnum(c)) || c == U'-' || c == U'_' || c == U'.'; }

// The end of a Latin word of the language that starts at i and ends by end,
// standing apart from letters, digits and the joiners of a code (thx, tia,
// fyi; a particle, lah or la, only where a clause ends after it; a
// hesitation, um or hmm, where one starts before it or ends after it; a
// mail's prefix, re or fwd, before a colon), or 0.
size_t latin_language_end(u32view q, size_t i, size_t end) {
    if (i >= end || !(q[i] < 0x80 && rt::is_ascii_letter(q[i])) || (i > 0 && latin_joined(q[i - 1]))) return 0;
    size_t e = i;
    while (e < end && q[e] < 0x80 && rt::is_ascii_letter(q[e])) ++e;
    if (e < q.size() && latin_joined(q[e])) return 0;
    u32view w = q.substr(i, e - i);
    if (kLookup.latin.count(w)) return e;
    bool closing = kLookup.particles.count(w) > 0, filler = kLookup.fillers.count(w) > 0;
    bool prefix = kLookup.prefixes.count(w) > 0;
    if (!closing && !filler && !prefix) return 0;
    size_t j = e, b = i;
    while (j < q.size() && rt::is_space(q[j])) ++j;
    if (prefix) return j < q.size() && (q[j] == U':' || q[j] == U'：') ? e : 0;
    // Touching a word before it, a particle's letters may be a name's (美国LA): apart only.
    if (i > 0 && is_content(q[i - 1])) return 0;
    while (b > 0 && rt::is_space(q[b - 1])) --b;
    if (j == q.size() || !is_content(q[j])) return e;
    return filler && (b == 0 || !is_content(q[b - 1])) ? e : 0;
}

// A measure word between two words of the language counts nothing: the
// one of 做个小结, 写一份总结, 看一下.
const u32view kInnerMeasures[] = {U"一个", U"个", U"一份", U"份", U"一下", U"下", U"一点", U"点"};

// Whether the stretch [start, end) is a sequence of the table's words, over
// what the language table or the punctuation already holds as well (不 of
// 不知道 when 知道 is the language table's). A word asked as A不A
// (方不方便, 对不对) is the word.
bool segments(const OwnerTable& t, size_t start, size_t end) {
    u32view q = t.folded();
    auto word = [&](size_t i, size_t n) { return kLookup.set.count(q.substr(i, n)) > 0; };
    std::vector<bool> reach(end - start + 1, false), by_word(end - start + 1, false), inside(end - start + 1, false);
    // No word ends inside a morpheme of the domain (其他 is not 其 and 他)
    // unless the language table holds the whole of it.
    u32view run = q.substr(start, end - start);
    for (const u32& p : kLookup.phrases)
        for (size_t at = run.find(p); at != u32view::npos; at = run.find(p, at + 1)) {
            bool held = true;
            for (size_t k = at; k < at + p.size() && held; ++k) held = t.at(start + k) == Owner::language;
            if (!held)
                for (size_t k = at + 1; k < at + p.size(); ++k) inside[k] = true;
        }
    reach[0] = true;
    for (size_t i = start; i < end; ++i) {
        size_t k = i - start;
        if (inside[k]) reach[k] = by_word[k] = false;
        if (!reach[k]) continue;
        if (t.at(i) != Owner::none || !is_content(q[i])) reach[k + 1] = true;
        if (size_t e = latin_language_end(q, i, end)) reach[e - start] = by_word[e - start] = true;
        // A verb of the table said over, with 一 or 了 between (问一问, 看了看, 查一查): the verb.
        if (i + 2 < end && (q[i + 1] == U'一' || q[i + 1] == U'了') && q[i + 2] == q[i] && word(i, 1))
            reach[k + 3] = by_word[k + 3] = true;
        // A不 before the word the language table holds: 方不方便.
        if (i + 2 < end && q[i + 1] == U'不' && q[i + 2] == q[i] && t.at(i + 2) == Owner::language) reach[k + 2] = true;
        for (size_t n = 1; n <= kLookup.longest && i + n <= end; ++n) {
            if (word(i, n)) reach[k + n] = by_word[k + n] = true;
            // A不A: the first character of the word, 不, the word.
            if (i + 2 + n <= end && q[i + 1] == U'不' && q[i + 2] == q[i] && word(i + 2, n))
                reach[k + 2 + n] = by_word[k + 2 + n] = true;
        }
        if (by_word[k])
            for (u32view m : kInnerMeasures)
                if (i + m.size() < end && q.substr(i, m.size()) == m)
                    for (size_t n = 1; n <= kLookup.longest && i + m.size() + n <= end; ++n)
                        if (word(i + m.size(), n)) reach[k + m.size() + n] = by_word[k + m.size() + n] = true;
    }
    return reach[end - start];
}

// A stretch before 的 modifies what follows unless that is more of the
// language (新来的实习生): a metric, a field, a value, a time or nothing at
// all (审核通过的: the rows it keeps). Right before a metric it modifies the
// metric (取消订单量).
bool modifies_what_follows(const OwnerTable& t, size_t end) {
    u32view q = t.folded();
    size_t j = end;
    while (j < q.size() && rt::is_space(q[j])) ++j;
    if (j < q.size() && t.at(j) == Owner::metric) return true;
    if (j >= q.size() || (q[j] != U'的' && q[j] != U'之')) return false;
    for (++j; j < q.size() && rt::is_space(q[j]); ++j) {}
    if (j >= q.size() || !is_content(q[j])) return true;
    Owner o = t.at(j);
    return o != Owner::none && o != Owner::language;
}

// A stretch right after a metric, a field or a value (over blanks and the
// language's words, not over punctuation) says something of it: 库存有问题,
// 库存相关的问题, 仓库这块有问题吗.
bool said_of_content(const OwnerTable& t, size_t start) {
    u32view q = t.folded();
    size_t j = start;
    while (j > 0 && (rt::is_space(q[j - 1]) || (t.at(j - 1) == Owner::language && is_content(q[j - 1])))) --j;
    if (j == 0) return false;
    Owner o = t.at(j - 1);
    return o == Owner::metric || o == Owner::grouping || o == Owner::field || o == Owner::value;
}

// The aspect particles a verb takes (取消了, 压着, 跑过).
bool aspect(char32_t c) { return c == U'了' || c == U'着' || c == U'过'; }

// A stretch that ends on a verb whose aspect particle leads, over the
// language's words, to a metric names the rows it counts: 取消了多少订单,
// 签收了几单 (a verb of how a figure came about is read apart).
bool verb_before_metric(const OwnerTable& t, size_t end) {
    u32view q = t.folded();
    if (end >= q.size() || !aspect(q[end]) || t.at(end) != Owner::language) return false;
    size_t j = end;
    while (j < q.size() && (rt::is_space(q[j]) || t.at(j) == Owner::language)) ++j;
    return j < q.size() && t.at(j) == Owner::metric;
}

// A verb of one character that says how a figure came about, with its
// complement or aspect, beside a metric and asking its amount: 销售额冲到多少,
// 货款回来多少, 还压着多少可售库存, 跑了多少销售额, 做到多少了. The verb may be
// the language table's (做 of 做到); the complement is a direction or a
// result (到起出回完来动住掉上下进开去), the amount a quantity word or a
// yes-no tail (多少, 几, 了没, 没有). A verb of what a row goes through
// (发, 取, 关) is not one of them: it selects rows.
const u32view kComplements = U"到起出回完来动住掉上下进开去";
const u32view kAmountWords[] = {U"多少", U"几", U"了没", U"没有", U"没", U"啥", U"什么", U"怎样", U"咋样", U"如何"};

bool amount_verb(char32_t c) { return u32view(kAmountVerbs).find(c) != u32view::npos; }

bool amount_verb_beside_metric(const OwnerTable& t, size_t start, size_t end) {
    u32view q = t.folded();
    size_t v = start;
    if (!amount_verb(q[v]) && v > 0 && t.at(v - 1) == Owner::language && amount_verb(q[v - 1])) --v;
    // A direction verb with 来 or 去: 回来, 起来, 上来.
    // So is one with 量, the volume it pushes (冲量, 起量, 走量).
    bool directed = u32view(U"回起上出进").find(q[v]) != u32view::npos && v + 1 < end &&
                    (q[v + 1] == U'来' || q[v + 1] == U'去' || q[v + 1] == U'量');
    if (!amount_verb(q[v]) && !directed) return false;
    // The volume it pushes, read as the metric: 冲量, 走量.
    if (end == v + 1 && end < q.size() && q[end] == U'量' && t.at(end) == Owner::metric) return true;
    // A yes-no tail ends the stretch: 起来了没, 冲上去没有.
    bool asks = false;
    for (u32view w : {u32view(U"了没有"), u32view(U"了没"), u32view(U"没有"), u32view(U"没")})
        if (!asks && end - v > w.size() && q.substr(end - w.size(), w.size()) == w) {
            end -= w.size();
            asks = true;
        }
    for (size_t i = v + 1; i < end; ++i)
        if (kComplements.find(q[i]) == u32view::npos && !aspect(q[i]) && q[i] != U'量' && !amount_verb(q[i]) &&
            t.at(i) != Owner::language)
            return false;
    // Asks an amount: a quantity word or a yes-no tail follows, over the
    // aspect and the language's words.
    size_t j = end;
    for (bool found = false; j < q.size() && !found; ++j) {
        for (u32view w : kAmountWords)
            if (!found && q.substr(j, w.size()) == w) {
                found = asks = true;
                j += w.size() - 1;
            }
        // The quantity read into the metric (多少单 as 订单量): 冲了多少单.
        if (!found && t.at(j) == Owner::metric && j > end) return true;
        if (!found && !(rt::is_space(q[j]) || aspect(q[j]) || t.at(j) == Owner::language)) break;
    }
    if (!asks) return false;
    // A count the plan holds (多少单, 几件: the count reader owns it).
    if (j < q.size() && u32view(U"单件个笔次").find(q[j]) != u32view::npos &&
        (t.at(j) == Owner::language || t.at(j) == Owner::metric))
        return true;
    // Beside a metric: the one it follows (over blanks and the language's
    // words) or the one its amount counts.
    size_t b = v;
    while (b > 0 && (rt::is_space(q[b - 1]) || t.at(b - 1) == Owner::language)) --b;
    if (b > 0 && t.at(b - 1) == Owner::metric) return true;
    // The metric may be the next clause's, after its window (起量了没，昨天销量多少).
    auto passes = [&](Owner o) {
        return o == Owner::language || o == Owner::none || o == Owner::window || o == Owner::comparison;
    };
    for (; j < q.size() && (rt::is_space(q[j]) || passes(t.at(j))); ++j)
        if (t.at(j) == Owner::none && is_content(q[j])) return false;
    return j < q.size() && t.at(j) == Owner::metric;
}

// A topic the asker names before the question itself, as a clause of its
// own: 销售额相关的问题：…, 请教个库存方面的问题，…, 关于广告的一个问题：….
// What it names is read by its own reader and must be what the plan
// applies (a metric it lacks is unowned, and asked about); the clause says
// nothing more. The stretch is either the tail after the topic (相关的问题)
// or the head before it (想问一个关于), with the tail after the topic.
const u32view kTopicLinks[] = {U"相关", U"有关", U"方面", U"这块", U"这边", U"那块", U"上面", U"上"};
const u32view kTopicNouns[] = {U"问题", U"疑问", U"疑惑", U"事情", U"事儿", U"事", U"情况"};
const u32view kTopicHeads[] = {U"关于", U"有关", U"对于", U"针对"};

bool owned_content(Owner o) {
    return o == Owner::metric || o == Owner::grouping || o == Owner::field || o == Owner::value ||
           o == Owner::dataset || o == Owner::platform;
}

// The end of the topic's tail that starts at i, or npos: a link, 的, a
// measure word, a topic noun.
size_t topic_tail(u32view q, size_t i) {
    auto take = [&](u32view w) {
        if (q.substr(i, w.size()) != w) return false;
        i += w.size();
        return true;
    };
    for (u32view w : kTopicLinks)
        if (take(w)) break;
    take(U"的");
    for (u32view w : {u32view(U"一个"), u32view(U"几个"), u32view(U"个")})
        if (take(w)) break;
    take(U"小");
    for (u32view w : kTopicNouns)
        if (take(w)) return i;
    return u32view::npos;
}

// Whether a clause end follows i (over blanks) and more of the question
// after it.
bool clause_goes_on(u32view q, size_t i) {
    while (i < q.size() && rt::is_space(q[i])) ++i;
    if (i >= q.size() || u32view(U"，,：:；;。.！!？?").find(q[i]) == u32view::npos) return false;
    for (++i; i < q.size(); ++i)
        if (is_content(q[i])) return true;
    return false;
}

// Whether the topic [a, b), owned whole by one reader, is named again as a
// whole after the clause that ends at from: a topic named only there (库存
// before 在途库存) was read into the plan as one more figure, and is asked.
bool named_again(const OwnerTable& t, size_t a, size_t b, size_t from) {
    u32view q = t.folded();
    Owner o = t.at(a);
    u32view topic = q.substr(a, b - a);
    for (size_t k = q.find(topic, from); k != u32view::npos; k = q.find(topic, k + 1)) {
        bool whole = (k == 0 || t.at(k - 1) != o) && t.at(k + topic.size()) != o;
        for (size_t i = k; i < k + topic.size() && whole; ++i) whole = t.at(i) == o;
        if (whole) return true;
    }
    return false;
}

bool topic_clause(const OwnerTable& t, size_t run_start, size_t run_end, size_t start, size_t end) {
    u32view q = t.folded();
    // The tail: right after what a reader owns.
    size_t from = start;  // over what the language table holds of the tail (的 of 的一个问题)
    while (from > run_start && t.at(from - 1) == Owner::language) --from;
    if (from > 0 && owned_content(t.at(from - 1))) {
        size_t e = topic_tail(q, from);
        size_t a = from;
        while (a > 0 && t.at(a - 1) == t.at(from - 1)) --a;
        if (e != u32view::npos && e >= end && e <= run_end && clause_goes_on(q, e) && named_again(t, a, from, e))
            return true;
    }
    // The head: ending on 关于 right before what a reader owns, whose tail
    // follows it.
    for (u32view h : kTopicHeads) {
        if (end - start < h.size() || q.substr(end - h.size(), h.size()) != h) continue;
        if (end >= q.size() || !owned_content(t.at(end))) continue;
        if (end - h.size() > run_start && !segments(t, run_start, end - h.size())) continue;
        size_t j = end;
        while (j < q.size() && owned_content(t.at(j))) ++j;
        size_t e = topic_tail(q, j);
        if (e != u32view::npos && clause_goes_on(q, e) && named_again(t, end, j, e)) return true;
    }
    return false;
}

// A cheer of its own: one verb of the class, said once or over again, as a
// clause between blanks or punctuation (冲冲冲, 冲鸭, 冲): a verb alone
// carries no value, metric, field or time.
bool cheer(const OwnerTable& t, size_t start, size_t end) {
    u32view q = t.folded();
    auto modal = [&](size_t i) { return u32view(U"鸭呀啊吧了").find(q[i]) != u32view::npos; };
    size_t last = end;
    while (last > start + 1 && modal(last - 1)) --last;
    if (!amount_verb(q[start]) || last - start > 5) return false;
    for (size_t i = start; i < last; ++i)
        if (q[i] != q[start]) return false;
    size_t e = end;
    while (e < q.size() && modal(e)) ++e;
    auto bound = [&](size_t i) { return rt::is_space(q[i]) || !is_content(q[i]); };
    return (start == 0 || bound(start - 1)) && (e == q.size() || bound(e));
}

bool follows_filter(const OwnerTable& t, size_t start) {
    u32view q = t.folded();
    size_t j = start;
    while (j > 0 && rt::is_space(q[j - 1])) --j;
    if (j > 0 && (t.at(j - 1) == Owner::exclusion || t.at(j - 1) == Owner::condition)) return true;
    u32view before = q.substr(0, j);
    return std::any_of(std::begin(kFilterWords), std::end(kFilterWords), [&](u32view w) {
        return before.size() >= w.size() && before.substr(before.size() - w.size()) == w;
    });
}

// Clause heads of purpose and audience. A head of the first kind needs no
// closing word (为了整理材料, 仅供参考, 分享给团队); one of the second needs
// one (给老板看, 客户要参考, 我对这块还在学习中).
struct Head {
    u32view word;
    bool closed;  // needs a closing word
};
const Head kHeads[] = {
    {U"为了", false},   {U"为的是", false}, {U"用于", false},   {U"用来", false},   {U"以便", false},
    {U"便于", false},   {U"好让", false},   {U"好", false},   {U"仅供", false},   {U"只供", false},   {U"只是想", false},
    {U"只是好奇", false}, {U"就是想", false}, {U"单纯想", false}, {U"纯粹想", false}, {U"分享给", false},
    {U"发给", false},   {U"转给", false},   {U"转发给", false}, {U"交给", false},   {U"拿给", false},
    {U"汇报给", false}, {U"提供给", false}, {U"给", true},      {U"要", true},      {U"对", true},
};
// Closing words: what the audience does with the answer, what the asker
// says of knowing the subject.
const u32view kClosings[] = {
    U"看", U"看看", U"过目", U"参考", U"参考一下", U"用", U"汇报", U"审阅", U"看一下", U"瞧瞧",
    U"还在学习中", U"还在学习", U"在学习中", U"在学习", U"还不太熟", U"还不熟", U"不太熟", U"不熟",
    U"不太熟悉", U"不熟悉", U"不太了解", U"不了解", U"不太懂", U"不懂", U"刚接触", U"是新手", U"还是新手",
    U"刚入门", U"还不太懂",
};
// Morphemes that make a body content: metrics, fields, values, time, order,
// negation and exclusion, grouping, conditions, the state of rows.
const u32view kBodyContent[] = {
    U"卖", U"销", U"售", U"单", U"货", U"库", U"存", U"仓", U"价", U"钱", U"费", U"利", U"润", U"率", U"量",
    U"额", U"款", U"退", U"买", U"购", U"赚", U"亏", U"花", U"店", U"品", U"牌", U"国", U"站", U"部", U"组",
    U"员", U"营", U"收", U"支", U"付", U"账", U"税", U"金", U"元", U"币", U"折", U"毛", U"均", U"总", U"计",
    U"数", U"值", U"比", U"分", U"次", U"件", U"区", U"省", U"市", U"县", U"城", U"天", U"日", U"周", U"月",
    U"年", U"季", U"号", U"期", U"今", U"昨", U"明", U"早", U"晚", U"午", U"夜", U"旬", U"时", U"最", U"高", U"低", U"涨", U"跌", U"增", U"降",
    U"排", U"升", U"首", U"末", U"第", U"头", U"尾", U"环", U"不", U"没", U"无", U"非", U"别", U"除", U"剔",
    U"刨", U"扣", U"减", U"只", U"仅", U"各", U"每", U"按", U"超", U"达", U"满", U"至", U"已", U"被", U"点击",
    U"曝光", U"转化", U"成交", U"渠道", U"平台", U"以来", U"过去", U"最近", U"近期", U"以上", U"以下",
};
// Verbs of looking: what follows them is what is looked at, language only
// if the table's words make it (了解一下), content otherwise (看投放回报).
const u32view kLooking[] = {U"看", U"查", U"了解", U"知道", U"统计", U"分析", U"算", U"对比", U"核对", U"确认", U"比较"};
const u32view kClauseEnds = U"，,。.！!？?；;：:、\n~…";

bool body_is_language(const OwnerTable& t, size_t start, size_t end) {
    u32view q = t.folded();
    u32view body = q.substr(start, end - start);
    // A morpheme inside one of the table's words is that word's (总结, 周报).
    auto held = [&](size_t at, size_t n) {
        for (size_t a = at + n > kLookup.longest ? at + n - kLookup.longest : 0; a <= at; ++a)
            for (size_t len = at + n - a; len <= kLookup.longest && a + len <= q.size(); ++len)
                if (a >= start && a + len <= end && kLookup.set.count(q.substr(a, len))) return true;
        return false;
    };
    for (u32view m : kBodyContent)
        for (size_t at = body.find(m); at != u32view::npos; at = body.find(m, at + 1))
            if (!held(start + at, m.size())) return false;
    size_t last = end;
    while (last > start && rt::is_space(q[last - 1])) --last;
    if (last > start && (q[last - 1] == U'的' || q[last - 1] == U'之')) return false;
    // What a 的 inside the body follows modifies what comes after it; it is
    // language only when the table's words make it (我自己的参考, not
    // 杭州的同事).
    for (size_t i = start; i < end; ++i)
        if (q[i] == U'的' && !segments(t, start, i)) return false;
    for (size_t i = start; i < end; ++i)
        for (u32view v : kLooking)
            if (q.substr(i, v.size()) == v && i + v.size() <= end && !segments(t, i + v.size(), end)) return false;
    return true;
}

// What an audience looks at when it names no figure: the outcome of an
// activity (投放回报, 经营效果, 推广的成效, 整体表现). A figure (回报率,
// 转化率) or a noun nobody reads (场观) is not one.
const u32view kOutcomes[] = {U"效果", U"回报", U"成效", U"表现", U"结果", U"业绩", U"进展", U"情况", U"全貌", U"大盘"};
const u32view kActivities[] = {U"投放", U"推广", U"运营", U"经营", U"营销", U"活动", U"广告", U"整体", U"团队", U"大家", U"我们"};
const u32view kLookingAt[] = {U"看看", U"看", U"了解", U"关注", U"评估", U"判断", U"复盘", U"掌握"};

// The start of a looking verb and outcome that end the clause at end, or npos.
size_t looks_at_outcome(u32view q, size_t start, size_t end) {
    for (u32view o : kOutcomes) {
        if (end - start < o.size() || q.substr(end - o.size(), o.size()) != o) continue;
        size_t e = end - o.size();
        if (e > start && q[e - 1] == U'的') --e;
        for (u32view a : kActivities)
            if (e - start >= a.size() && q.substr(e - a.size(), a.size()) == a) {
                e -= a.size();
                break;
            }
        if (e > start && q[e - 1] == U'下') --e;
        if (e > start && q[e - 1] == U'一') --e;
        for (u32view v : kLookingAt)
            if (e - start >= v.size() && q.substr(e - v.size(), v.size()) == v) return e - v.size();
    }
    return u32view::npos;
}

bool clause_by_head(const OwnerTable& t, size_t start, size_t end) {
    u32view q = t.folded();
    while (start < end && rt::is_space(q[start])) ++start;
    while (end > start && (rt::is_space(q[end - 1]) || u32view(U"吧呢啊哈嘛呀哦噢了").find(q[end - 1]) != u32view::npos))
        --end;
    if (start >= end) return false;
    for (size_t i = start; i < end; ++i)
        if (!in_han(q[i]) && is_content(q[i])) return false;
    for (size_t h = start; h < end; ++h) {
        if (h > start && !segments(t, start, h)) continue;
        for (const Head& head : kHeads) {
            if (q.substr(h, head.word.size()) != head.word) continue;
            size_t b = h + head.word.size();
            if (b > end) continue;
            // Looking at an outcome closes either kind: 客户要看投放回报.
            size_t looks = looks_at_outcome(q, b, end);
            if (looks != u32view::npos && body_is_language(t, b, looks)) return true;
            if (!head.closed) {
                if (body_is_language(t, b, end)) return true;
                continue;
            }
            for (u32view c : kClosings)
                if (end - b >= c.size() && q.substr(end - c.size(), c.size()) == c &&
                    body_is_language(t, b, end - c.size()))
                    return true;
        }
    }
    return false;
}

}  // namespace

// Whom a chat message is addressed to: the name right after @ (@小王, @Tom,
// 回复@张三：), up to a blank, a pause or what a reader owns.
bool addressee(u32view q, size_t start, size_t end) {
    if (start == 0 || (q[start - 1] != U'@' && q[start - 1] != U'＠') || end - start > 12) return false;
    for (size_t i = start; i < end; ++i)
        if (!is_content(q[i])) return false;
    return true;
}

// The head of a user story's purpose (以便, 用于) over a clause that holds what a reader
// applies (以便只看二部, 以便停投日本站, 用于对比去年): the purpose may narrow or move the
// answer, so the head is no language there, whatever its class.
bool purpose_over_content(const OwnerTable& t, size_t start, size_t end) {
    u32view q = t.folded();
    static const u32view kPurposeHeads[] = {U"以便", U"用于", U"便于", U"好让"};
    for (size_t i = start; i + 1 < end + 1 && i < q.size(); ++i)
        for (u32view h : kPurposeHeads) {
            if (q.compare(i, h.size(), h) != 0 || i + h.size() > end) continue;
            for (size_t k = i + h.size(); k < q.size() && kClauseEnds.find(q[k]) == u32view::npos; ++k)
                if (t.at(k) != Owner::none && t.at(k) != Owner::language) return true;
        }
    return false;
}

bool language_by_class(const OwnerTable& t, size_t run_start, size_t run_end, size_t start, size_t end) {
    u32view q = t.folded();
    if (start >= end || end > q.size() || run_start > start || run_end < end) return false;
    if (purpose_over_content(t, start, end)) return false;
    if (addressee(q, start, end)) return true;
    // A Latin letter, a digit or a letter of another script may be a code
    // or a name: content.
    bool latin_only = true;  // nothing but the language's Latin words (thx, lah): they say nothing of what they follow
    for (size_t i = start; i < end; ++i) {
        if (size_t e = latin_language_end(q, i, end)) {
            i = e - 1;
            continue;
        }
        if (t.at(i) == Owner::none && !in_han(q[i]) && is_content(q[i])) return false;
        latin_only = latin_only && (t.at(i) != Owner::none || !is_content(q[i]));
    }
    if (follows_filter(t, start)) return false;
    if (latin_only) return true;
    if (cheer(t, start, end)) return true;
    if (amount_verb_beside_metric(t, start, end) || topic_clause(t, run_start, run_end, start, end)) return true;
    return segments(t, run_start, run_end) && !modifies_what_follows(t, end) && !verb_before_metric(t, end) &&
           !said_of_content(t, start);
}

}  // namespace harbex::kestrun

namespace harbex::kestrun {

std::vector<std::pair<size_t, size_t>> language_by_head(const OwnerTable& t, size_t run_start, size_t run_end) {
    std::vector<std::pair<size_t, size_t>> out;
    u32view q = t.folded();
    if (run_end > q.size()) return out;
    auto ends = [&](size_t i) { return kClauseEnds.find(q[i]) != u32view::npos; };
    size_t i = run_start;
    // A clause starts the run only where the question or punctuation does.
    if (i > 0 && !ends(i - 1)) {
        while (i < run_end && !ends(i)) ++i;
    }
    while (i < run_end) {
        if (ends(i)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < run_end && !ends(j)) ++j;
        if ((j < q.size() && !ends(j)) ) break;  // runs on into what a reader owns
        if (clause_by_head(t, i, j)) out.emplace_back(i, j);
        i = j;
    }
    return out;
}

}  // namespace harbex::kestrun

// Remarks: a clause of its own that carries no content is language, by its
// shape rather than by its words. A clause is bounded by the question's
// ends, punctuation, a blank or an emoji, or starts where the question has
// asked its figure (多少, 几, 吗, 啥). It is a remark when it holds
//   - no morpheme of the domain (kDomainMorphemes, but for the few that say
//     how big, how fast or where: kOpenMorphemes, 小 of 小伙伴们, 快 of
//     快快快), outside the language's words and the reviewed remark words
//     (kRemarkWords: 速报, 对账, 上头, 绷不住);
//   - no Latin letter or digit outside the chat abbreviations (ok, yyds),
//     no letter of another script;
//   - no word of a catalogue label or a lexicon name (评分, 系统);
//   - no 的 (what stands before it modifies what follows), no question word
//     (哪, 谁, 啥, 呢, 吗: a clause that asks is a question), nothing after a
//     verb of looking (看看云岚) but the language's words;
//   - and it does not follow a filter word (只看, 除了) nor stand right
//     before a metric, field or value over blanks alone;
// and it shows the shape of a remark: nothing but remark words and the
// language's words (速速报来, 记科目用), a chat abbreviation, an exclamation
// ending (心态崩了: 了, 啦, 咯, 哇), a word said over with at most one more
// character (哭唧唧) or an address ending in 们 (打工人们). A bare noun nobody
// reads (「上周销售额，云岚」) shows none of these, nor does a remark word
// beside one (速报云岚): it may be a value or a name, and is asked about.
// A remark may also run on from what a reader owns, or into the language
// after it, at a clause's edge (毛利有点东西啊, 销量整活, 破防数据来了没),
// when every code point of it is a remark word's or the language's and a
// remark word of two characters or more starts it; after a metric it may
// end on a yes-no tail (销售额 有点东西没), which the figure answers.
// What stays asked by this rule though it may be a remark: a clause with
// a negation or a row's state the language does not own (别发货了), a time
// word (周末战绩有点东西), a lone verb after a metric (销售额冲), and a
// remark right before a metric (破防销量).
// A head remark (commander verbs and the asking party: 速报, 甲方) may also
// start a clause right before what a reader owns, or end one right after
// it, when nothing else unowned stands there.
namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

struct RemarkTables {
    std::vector<u32> store;
    std::unordered_set<u32view> remarks, heads, chat;
    std::vector<u32> names;
    std::vector<u32> morphemes;  // of two characters or more
    std::u32string singles;      // the morphemes of one character
    size_t longest = 0;
};

RemarkTables build_remarks() {
    RemarkTables r;
    size_t n = std::size(kRemarkWords) + std::size(kHeadRemarkWords) + std::size(kChatAbbreviations);
    r.store.reserve(n);
    for (const char* w : kRemarkWords) r.store.push_back(rt::u8to32(w));
    for (const char* w : kHeadRemarkWords) r.store.push_back(rt::u8to32(w));
    for (const char* w : kChatAbbreviations) r.store.push_back(rt::u8to32(w));
    size_t k = 0;
    for (; k < std::size(kRemarkWords); ++k) {
        r.remarks.insert(r.store[k]);
        r.longest = std::max(r.longest, r.store[k].size());
    }
    for (size_t e = k + std::size(kHeadRemarkWords); k < e; ++k) r.heads.insert(r.store[k]);
    for (; k < r.store.size(); ++k) r.chat.insert(r.store[k]);
    for (u32view w : kLookup.latin) r.chat.insert(w);  // the language's own Latin words
    for (const char* w : kContentNames) r.names.push_back(rt::u8to32(w));
    for (const char* m : kDomainMorphemes) {
        u32 w = rt::u8to32(m);
        if (w.size() == 1)
            r.singles.push_back(w[0]);
        else
            r.morphemes.push_back(w);
    }
    return r;
}

const RemarkTables kRemarks = build_remarks();

bool remark_bound(char32_t c) { return rt::is_space(c) || !is_content(c); }

// Whether a reader other than the language's owns i.
bool read_by_reader(const OwnerTable& t, size_t i) { return t.at(i) != Owner::none && t.at(i) != Owner::language; }

// The morphemes of negation, exclusion and restriction: never language
// inside a remark, whoever holds them.
const u32view kNarrowing = U"不没无非别除只仅光未否剔刨扣减";
const u32view kExclaims = U"了啦咯喽哇耶嘞鸭";
const u32view kTotalling = U"总合计共各每全所分拆按";
const u32view kPotentials = U"住了活消着动起懂通定";
const u32view kAskingWords[] = {U"哪", U"谁", U"啥", U"呢", U"吗", U"怎", U"咋", U"什么", U"如何"};

// Marks the code points of [a, b) inside a word of the set.
void mark_words(u32view q, size_t a, size_t b, const std::unordered_set<u32view>& set, size_t longest,
                std::vector<char>& held, size_t base, bool* found = nullptr) {
    for (size_t i = a; i < b; ++i)
        for (size_t n = std::min(longest, b - i); n >= 1; --n)
            if (set.count(q.substr(i, n))) {
                for (size_t k = i; k < i + n; ++k) held[k - base] = 1;
                if (found) *found = true;
                break;
            }
}

// Marks the stretches of [a, b) that say again the window the plan reads
// elsewhere in the question (周末 after 上周末两天, 本月 after 本月): the
// window's words whole, or two points or more of them without the leading
// 上, 本, 这, 今, 去 (上上周 says no 上周 again). A remark that names
// another period (这周 after 上周) holds a time of its own, and is asked.
void mark_window_said_again(const OwnerTable& t, size_t a, size_t b, std::vector<char>& held) {
    u32view q = t.folded();
    for (size_t i = 0; i < q.size();) {
        if (t.at(i) != Owner::window || (i >= a && i < b)) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < q.size() && t.at(e) == Owner::window) ++e;
        u32view whole = q.substr(i, e - i), bare = whole;
        while (!bare.empty() && u32view(U"上本这今去").find(bare[0]) != u32view::npos) bare.remove_prefix(1);
        for (size_t s = a; s < b; ++s)
            for (size_t n = std::min(b - s, whole.size()); n >= 2; --n) {
                u32view said = q.substr(s, n);
                if (said == whole || bare.find(said) != u32view::npos) {
                    for (size_t k = s; k < s + n; ++k) held[k - a] = 1;
                    break;
                }
            }
        i = e;
    }
}

struct Held {
    std::vector<char> by_remark, by_language, by_table;  // by_language: a table word's or owned
    bool remark_word = false;
};

Held held_in(const OwnerTable& t, size_t a, size_t b, const std::unordered_set<u32view>& remarks) {
    u32view q = t.folded();
    Held h{std::vector<char>(b - a, 0), std::vector<char>(b - a, 0), std::vector<char>(b - a, 0)};
    mark_words(q, a, b, remarks, kRemarks.longest, h.by_remark, a, &h.remark_word);
    mark_words(q, a, b, kLookup.set, kLookup.longest, h.by_table, a);
    h.by_language = h.by_table;
    for (size_t i = a; i < b; ++i)
        if (t.at(i) != Owner::none) h.by_language[i - a] = 1;
    mark_window_said_again(t, a, b, h.by_remark);
    return h;
}

// Whether [a, b) holds nothing a remark may not: see above.
bool holds_no_content(const OwnerTable& t, size_t a, size_t b, const Held& h) {
    u32view q = t.folded();
    auto held = [&](size_t i) { return h.by_remark[i - a] || h.by_language[i - a]; };
    for (size_t i = a; i < b;) {
        char32_t c = q[i];
        if (c < 0x80 && rt::is_ascii_alnum(c)) {
            size_t e = i;
            while (e < b && q[e] < 0x80 && rt::is_ascii_alnum(q[e])) ++e;
            bool alone = (i == 0 || !(q[i - 1] < 0x80 && rt::is_ascii_alnum(q[i - 1]))) &&
                         (e == q.size() || !(q[e] < 0x80 && rt::is_ascii_alnum(q[e])));
            if (!alone || !kRemarks.chat.count(q.substr(i, e - i))) return false;
            i = e;
            continue;
        }
        if (!in_han(c) && is_content(c)) return false;
        if (in_han(c) && !h.by_remark[i - a]) {
            // 不 between a verb and its complement says it cannot be done
            // (绷不住, 笑不活, 吃不消); any other narrows.
            bool potential = c == U'不' && i > a && i + 1 < b && in_han(q[i - 1]) &&
                             kRemarks.singles.find(q[i - 1]) == std::u32string::npos &&
                             kPotentials.find(q[i + 1]) != u32view::npos;
            if (kNarrowing.find(c) != u32view::npos && !potential) return false;
            if (potential) {
                ++i;
                continue;
            }
            if ((c == U'的' || c == U'之') && !h.by_table[i - a]) return false;
            // The domain's morphemes, outside the remark words and the
            // language's (a word of the language table holds none but the
            // reviewed ones).
            bool open = u32view(kOpenMorphemes).find(c) != u32view::npos;
            if (!h.by_language[i - a] && !open && kRemarks.singles.find(c) != std::u32string::npos) return false;
        }
        ++i;
    }
    u32view body = q.substr(a, b - a);
    auto unheld = [&](size_t at, size_t n) {
        for (size_t k = at; k < at + n; ++k)
            if (!h.by_remark[k - a]) return true;
        return false;
    };
    for (const u32& m : kRemarks.morphemes)
        for (size_t at = body.find(m); at != u32view::npos; at = body.find(m, at + 1))
            if (unheld(a + at, m.size())) return false;
    for (const u32& n : kRemarks.names)
        for (size_t at = body.find(n); at != u32view::npos; at = body.find(n, at + 1))
            if (unheld(a + at, n.size())) return false;
    for (u32view w : kAskingWords)
        for (size_t at = body.find(w); at != u32view::npos; at = body.find(w, at + 1))
            if (unheld(a + at, w.size())) return false;
    // What a verb of looking takes: the language's words only.
    for (u32view v : kLooking)
        for (size_t at = body.find(v); at != u32view::npos; at = body.find(v, at + 1))
            for (size_t k = a + at + v.size(); k < b; ++k)
                if (in_han(q[k]) && !held(k)) return false;
    if (follows_filter(t, a)) return false;
    // Right before a metric, a field or a value over blanks alone, unless an
    // exclamation closes it (烦死了 各仓在途).
    size_t j = b, last = b;
    while (j < q.size() && rt::is_space(q[j])) ++j;
    for (size_t k = a; k < b; ++k)
        if (in_han(q[k])) last = k;
    bool cried = last < b && kExclaims.find(q[last]) != u32view::npos;
    if (j > b && j < q.size() && owned_content(t.at(j)) && !cried) return false;
    return true;
}

bool shaped_as_remark(const OwnerTable& t, size_t a, size_t b, const Held& h) {
    u32view q = t.folded();
    size_t last = b, hans = 0;
    bool all_held = true;
    for (size_t i = a; i < b; ++i) {
        if (q[i] < 0x80 && rt::is_ascii_alnum(q[i])) return true;  // a chat abbreviation (checked above)
        if (!in_han(q[i])) continue;
        ++hans;
        last = i;
        all_held = all_held && (h.by_remark[i - a] || h.by_language[i - a]);
    }
    if (hans == 0) return false;
    if (all_held) return true;
    if (hans >= 2 && kExclaims.find(q[last]) != u32view::npos) return true;
    if (hans >= 2 && q[last] == U'们') return true;
    // A word said over, with at most one more character nothing holds
    // (哭唧唧; not 杭州冲冲冲).
    for (size_t i = a; i + 1 < b; ++i)
        if (in_han(q[i]) && q[i + 1] == q[i] && hans >= 3) {
            size_t others = 0;
            for (size_t k = a; k < b; ++k)
                others += in_han(q[k]) && q[k] != q[i] && !h.by_remark[k - a] && !h.by_language[k - a];
            return others <= 1;
        }
    return false;
}

// Whether the question asks its figure right before i: 多少, 几, 吗, 啥,
// read by some owner.
bool asked_before(const OwnerTable& t, size_t i) {
    u32view q = t.folded();
    if (i == 0 || t.at(i - 1) == Owner::none) return false;
    if (i >= 2 && q.substr(i - 2, 2) == U"多少") return true;
    return u32view(U"几吗啥").find(q[i - 1]) != u32view::npos;
}

// A head remark word that starts before i over what a reader owns, at a
// clause start (品牌 of 我们品牌方 is the word of the brand field a value
// filters): its start.
size_t head_word_across(const OwnerTable& t, size_t i, size_t end) {
    u32view q = t.folded();
    for (size_t ws = i > kRemarks.longest ? i - kRemarks.longest : 0; ws < i; ++ws) {
        if (ws > 0 && !remark_bound(q[ws - 1])) continue;
        // Over the language's words and the field word of a field the plan
        // filters on only: one read as a grouping or a metric is the plan's.
        bool owned = true;
        for (size_t k = ws; k < i && owned; ++k) owned = t.at(k) == Owner::language || t.at(k) == Owner::field;
        if (!owned) continue;
        for (size_t n = i - ws + 1; ws + n <= end && n <= kRemarks.longest; ++n)
            if (kRemarks.heads.count(q.substr(ws, n))) return ws;
    }
    return u32view::npos;
}

}  // namespace

std::vector<std::pair<size_t, size_t>> remark_clauses(const OwnerTable& t, size_t run_start, size_t run_end) {
    std::vector<std::pair<size_t, size_t>> out;
    u32view q = t.folded();
    if (run_end > q.size()) return out;
    for (size_t i = run_start; i < run_end;) {
        if (remark_bound(q[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < run_end && !remark_bound(q[j])) ++j;
        size_t a = i;
        // Where the question asked its figure inside the stretch: after it.
        for (size_t p = i + 1; p < j; ++p)
            if (asked_before(t, p) && t.at(p) == Owner::none) a = p;
        bool start_ok = a == 0 || remark_bound(q[a - 1]) || asked_before(t, a);
        bool end_ok = j == q.size() || remark_bound(q[j]);
        bool at_head = false;
        if (!start_ok) {
            size_t ws = head_word_across(t, a, j);
            if (ws != u32view::npos) start_ok = at_head = true, a = ws;
        }
        if (start_ok || end_ok) {
            bool whole = start_ok && end_ok;
            Held h = held_in(t, a, j, whole ? kRemarks.remarks : kRemarks.heads);
            // Beside what a reader owns, every code point a head remark's, a
            // word of the language table's or a language row's that neither
            // totals nor splits what follows (汇总 of 汇总上报十二部、二部 may
            // total the values after it: that is read with them, and asked).
            std::vector<char> table(j - a, 0);
            mark_words(q, a, j, kLookup.set, kLookup.longest, table, a);
            bool heads_only = true;
            for (size_t k = a; k < j; ++k)
                if (in_han(q[k]) && !h.by_remark[k - a] && !table[k - a] &&
                    (t.at(k) != Owner::language || kTotalling.find(q[k]) != u32view::npos))
                    heads_only = false;
            bool ok = whole ? (holds_no_content(t, a, j, h) &&
                               (at_head ? h.remark_word : shaped_as_remark(t, a, j, h)))
                            : (h.remark_word && heads_only && holds_no_content(t, a, j, h));
            // A head remark alone before or after what a reader owns, only
            // at the run's own edge.
            if (!whole && ok && !(start_ok ? j == run_end : a == run_start)) ok = false;
            if (!whole && ok && !start_ok && a > 0 && !read_by_reader(t, a - 1)) ok = false;
            // A party right before a value names that party (甲方沃尔玛: the value may be who it is, or
            // what is asked of): asked.
            if (!whole && ok && start_ok && j > a && j < q.size() && (q[j - 1] == U'方' || q[j - 1] == U'司') &&
                (t.at(j) == Owner::value || t.at(j) == Owner::platform))
                ok = false;
            // A remark run on from what is owned before it or into the
            // language after it, at a clause's edge (毛利有点东西啊, 销量整活,
            // 别断货了家人们, 破防数据来了没): every code point a remark word's
            // or the language's, a remark word first, and only the language
            // after it up to the clause's end.
            if (!ok && end_ok) {
                size_t b0 = a;
                while (b0 < j && t.at(b0) != Owner::none) ++b0;
                // A remark word that starts over the language's words before it (你懂的: 你 and 的 are
                // the language's) starts the remark.
                for (size_t k = b0; k > a && b0 - (k - 1) < kRemarks.longest && t.at(k - 1) == Owner::language; --k)
                    for (size_t n = b0 - (k - 1) + 1; n <= kRemarks.longest && k - 1 + n <= j; ++n)
                        if (kRemarks.remarks.count(q.substr(k - 1, n))) {
                            b0 = k - 1;
                            break;
                        }
                size_t e0 = j;
                while (e0 > b0 && t.at(e0 - 1) != Owner::none) --e0;
                bool after = true;
                for (size_t k = e0; k < run_end && after; ++k)
                    after = rt::is_space(q[k]) || !is_content(q[k]) || t.at(k) == Owner::language;
                bool before = b0 == a ? (start_ok || (b0 > 0 && t.at(b0 - 1) != Owner::none))
                                      : t.at(b0 - 1) != Owner::none;
                // Two characters at least: a lone verb run on after a metric
                // (销售额冲) may say what was done to it.
                // A yes-no tail after a remark said of the metric right before
                // it (销售额 有点东西没): the figure answers it.
                size_t e1 = e0, m = b0;
                while (m > 0 && rt::is_space(q[m - 1])) --m;
                if (m > 0 && t.at(m - 1) == Owner::metric)
                    for (u32view w : {u32view(U"没有"), u32view(U"没"), u32view(U"吗"), u32view(U"么")})
                        if (e1 - b0 > w.size() + 1 && q.substr(e1 - w.size(), w.size()) == w) {
                            e1 -= w.size();
                            break;
                        }
                if (b0 < e0 && after && before) {
                    Held r = held_in(t, b0, j, kRemarks.remarks);
                    bool all = r.remark_word && r.by_remark[0] && j - b0 >= 2 && r.by_remark[1];
                    for (size_t k = b0; k < j && all; ++k)
                        all = !in_han(q[k]) || r.by_remark[k - b0] || (k >= e1 && k < e0) ||
                              (r.by_language[k - b0] && kTotalling.find(q[k]) == u32view::npos);
                    ok = all && holds_no_content(t, b0, e1, r);
                    if (ok) {
                        out.emplace_back(b0, e0);
                        ok = false;
                    }
                }
            }
            if (ok) out.emplace_back(a, j);
        }
        i = j;
    }
    return out;
}

}  // namespace harbex::kestrun
