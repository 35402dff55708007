// The owner table and the filler words.
#include "coverage/question_owners.hpp"

#include "text/coverage_words.hpp"
#include "text/grammar.hpp"

#include <algorithm>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// Words that carry no content of their own: requests, particles, copulas,
// joiners, display verbs and the question words of a total. Longest first
// within each group, so a longer filler is taken whole. English words
// stand alone among letters.
const char* const kFillerRe =
    R"re(帮我|帮忙|麻烦|请问|请帮|请|给我|我想要|我想|我要|想要|想知道|想看|需要|告诉我|能否|能不能|可以|可否)re"
    R"re(|查询一下|查询|查看一下|查看|查一下|查下|查|看一下|看一看|看看|看下|来看|看|瞧瞧|统计一下|统计|汇总一下|汇总)re"
    R"re(|列出来|列出|列一下|列举|列|显示出来|显示|展示一下|展示|展现|呈现|输出|导出|给出|出来|拉一下|拉取)re"
    R"re(|分析一下|分析|计算一下|计算|算一下|算算|算|核对|了解一下|了解|获取|取一下|取数)re"
    R"re(|一共是|一共有|一共|总共|合计|总计|累计|加起来|总和|总体|整体|整个|全部的|全部|所有的|所有|总的|总|共)re"
    R"re(|是多少|有多少|为多少|多少钱|多少|是什么|是啥|什么|怎么样|怎样|如何|怎么|咋样|哪些|哪一个|哪个|哪家|哪|谁)re"
    R"re(|情况|数据集|数据表|数据|数字|数值|结果|表现|报表|列表|清单)re"
    R"re(|分别是|分别|各自|一下|一些|这个|那个|这些|那些|当中|其中|里面|之中|之内|以内|期间|时候|里)re"
    R"re(|的话|的|得|了|呢|吗|吧|啊|呀|哦|嘛|是|为|等于|在|和|与|及|以及|跟|或者|还有|并且)re"
    R"re(|对应的|对应|分组|按|用|以|对比|比较|变化|口径|计价|换成|换算成|换算|折算成|折算|转成|转换成|转换)re"
    R"re(|现在|目前|当前|也要|还要|同时|顺便|一并|要|都|也|一起)re"
    R"re(|(?<![a-z])(?:what|whats|is|are|was|were|the|of|for|show|me|please|how|much|many|total|give|list|in|and|a|an|all|get|tell|display|data|sum|with|to|on|at|s|i|want|see|check|query|can|you|do|does|overall)(?![a-z]))re";

bool is_content(char32_t c) {
    if (c < 0x80) return rt::is_ascii_alnum(c);
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
    if (c >= 0xFF00 && c <= 0xFF65) return false;  // full-width punctuation (letters are folded already)
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // general punctuation, symbols, arrows
    return c >= 0xC0;
}

const rt::Regex& filler() {
    static const rt::Regex* re = compile(kFillerRe);
    return *re;
}

// A code point the planner's normalisation leaves as it is (its case
// folding included): lower-case ASCII, digits, blanks, the common
// ideographs.
bool kept_by_normalisation(char32_t c) {
    if (c < 0x80) return !(c >= U'A' && c <= U'Z');
    return c >= 0x4E00 && c <= 0x9FFF;
}

}  // namespace

OwnerTable::OwnerTable(u32view raw) : raw_(raw), folded_(coverage_words::fold(raw)), owners_(raw.size(), Owner::none) {}

void OwnerTable::record(size_t start, size_t end, Owner owner) {
    end = std::min(end, owners_.size());
    for (size_t i = start; i < end; ++i)
        if (owners_[i] == Owner::none) owners_[i] = owner;
}

void OwnerTable::record_each(u32view literal, Owner owner) {
    if (literal.empty()) return;
    for (size_t at = folded_.find(literal); at != u32::npos; at = folded_.find(literal, at + literal.size()))
        record(at, at + literal.size(), owner);
}

bool OwnerTable::owned(size_t start, size_t end) const {
    if (start >= end || end > owners_.size()) return false;
    for (size_t i = start; i < end; ++i)
        if (owners_[i] == Owner::none) return false;
    return true;
}

// The normalised question built one code point at a time, each piece
// remembering the code point it came from. Where that differs from the
// normalisation of the whole text (a combining sequence), offsets are
// mapped in proportion, which keeps every recorded span inside the text.
void OwnerTable::map() const {
    if (mapped_) return;
    mapped_ = true;
    u32 built;
    std::vector<size_t> from;
    bool simple = std::all_of(raw_.begin(), raw_.end(), kept_by_normalisation);
    for (size_t i = 0; i < raw_.size(); ++i) {
        if (simple) {
            built.push_back(raw_[i]);
            from.push_back(i);
            continue;
        }
        u32 piece = rt::casefold_u32(rt::nfkc_u32(u32view(raw_).substr(i, 1)));
        for (char32_t c : piece) {
            built.push_back(c);
            from.push_back(i);
        }
    }
    u32view stripped = rt::strip(built);
    size_t lead = stripped.empty() ? 0 : static_cast<size_t>(stripped.data() - built.data());
    u32 whole = simple ? u32(stripped) : u32(rt::strip(rt::casefold_u32(rt::nfkc_u32(raw_))));
    normalised_ = whole;
    to_raw_.assign(whole.size() + 1, raw_.size());
    if (u32view(whole) == stripped) {
        for (size_t i = 0; i < whole.size(); ++i) to_raw_[i] = from[lead + i];
        to_raw_[whole.size()] = whole.empty() ? 0 : from[lead + whole.size() - 1] + 1;
    } else {
        for (size_t i = 0; i <= whole.size(); ++i)
            to_raw_[i] = whole.empty() ? 0 : std::min(raw_.size(), i * raw_.size() / whole.size());
    }
}

const u32& OwnerTable::normalised() const {
    map();
    return normalised_;
}

void OwnerTable::record_normalised(size_t start, size_t end, Owner owner) {
    map();
    if (start >= end || start >= to_raw_.size()) return;
    end = std::min(end, to_raw_.size() - 1);
    size_t s = to_raw_[start];
    size_t e = end == 0 ? 0 : to_raw_[end - 1] + 1;
    record(s, e, owner);
}

std::vector<std::pair<size_t, size_t>> OwnerTable::unowned() const {
    std::vector<std::pair<size_t, size_t>> out;
    const rt::Regex& f = filler();
    size_t i = 0, n = owners_.size();
    while (i < n) {
        if (owners_[i] != Owner::none) {
            ++i;
            continue;
        }
        size_t run_end = i;
        while (run_end < n && owners_[run_end] == Owner::none) ++run_end;
        u32view run = u32view(folded_).substr(i, run_end - i);
        size_t j = 0, open = u32::npos;
        size_t first = out.size();
        auto close = [&](size_t at) {
            if (open != u32::npos) out.emplace_back(i + open, i + at);
            open = u32::npos;
        };
        while (j < run.size()) {
            if (!is_content(run[j])) {
                close(j);
                ++j;
                continue;
            }
            // A filler word starts here only at the start of a content word
            // or right after another filler: 的 inside 目的地 stays content
            // only when its neighbour is unowned content too, which is the
            // stretch this reports either way.
            if (auto m = f.match(run, j); m && m->end() > j) {
                bool ascii = rt::is_ascii_alnum(run[j]);
                if (!ascii || open == u32::npos) {
                    close(j);
                    j = m->end();
                    continue;
                }
            }
            if (open == u32::npos) open = j;
            ++j;
        }
        close(run.size());
        // One stretch per unowned run, fillers inside it included: the
        // user's words 「卖得最好」, not 「卖」 and 「最好」.
        if (out.size() > first + 1) {
            out[first].second = out.back().second;
            out.resize(first + 1);
        }
        i = run_end;
    }
    return out;
}

}  // namespace harbex::kestrun
