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
