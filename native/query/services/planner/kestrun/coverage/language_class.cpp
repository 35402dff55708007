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
};

Lookup build() {
    Lookup l;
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
    {U"便于", false},   {U"好让", false},   {U"仅供", false},   {U"只供", false},   {U"只是想", false},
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

bool language_by_class(const OwnerTable& t, size_t run_start, size_t run_end, size_t start, size_t end) {
    u32view q = t.folded();
    if (start >= end || end > q.size() || run_start > start || run_end < end) return false;
    // A Latin letter, a digit or a letter of another script may be a code
    // or a name: content.
    for (size_t i = start; i < end; ++i)
        if (t.at(i) == Owner::none && !in_han(q[i]) && is_content(q[i])) return false;
    return segments(t, run_start, run_end) && !modifies_what_follows(t, end) && !said_of_content(t, start) &&
           !follows_filter(t, start);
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
