#include "time_slips.hpp"

#include <algorithm>
#include <bitset>
#include <unordered_map>
#include <unordered_set>

namespace harbex::corlith {

namespace {

struct TimeSlip {
    const char32_t* typed;
    const char32_t* read;  // empty: the slip may be two time words, and is asked
    uint8_t at;            // the slipped character's place in typed
    bool unit;             // a unit, read only after a count
};
#include "time_slips.inc"

struct SlipTable {
    std::bitset<0x10000> slipped;  // the slipped characters, all in the BMP: one test per character
    std::unordered_map<char32_t, std::vector<const TimeSlip*>> by_char;  // by the slipped character
    std::unordered_set<u32> edge_words;
};

const SlipTable& table() {
    static const SlipTable& t = rt::keep([] {
        SlipTable out;
        for (const TimeSlip& s : kTimeSlips) {
            out.by_char[s.typed[s.at]].push_back(&s);
            out.slipped.set(s.typed[s.at] & 0xFFFF);
        }
        // Longest first: the longest form that stands at a place wins.
        for (auto& [c, list] : out.by_char)
            std::stable_sort(list.begin(), list.end(), [](const TimeSlip* a, const TimeSlip* b) {
                return u32view(a->typed).size() > u32view(b->typed).size();
            });
        for (const char32_t* w : kSlipEdgeWords) out.edge_words.insert(u32(w));
        return out;
    }());
    return t;
}

// A count right before k (近30, 过去两, 最近3个, 前 10 个): digits or numerals
// after a word that opens a count of days, weeks, months or years.
bool after_count(u32view t, size_t k) {
    static constexpr u32view kNumerals = U"一二两三四五六七八九十百几半";
    static constexpr u32view kOpeners = U"近前后头这那上下第过去";
    while (k > 0 && rt::is_space(t[k - 1])) --k;
    if (k > 0 && t[k - 1] == U'个') --k;
    while (k > 0 && rt::is_space(t[k - 1])) --k;
    size_t n = k;
    while (n > 0 && (rt::is_ascii_digit(t[n - 1]) || kNumerals.find(t[n - 1]) != u32view::npos)) --n;
    if (n == k) return false;
    while (n > 0 && rt::is_space(t[n - 1])) --n;
    return n > 0 && kOpeners.find(t[n - 1]) != u32view::npos;
}

// 未 before a verb is 未 (上周未发货, 未售出, 未付款): both readings fit, and
// it is read as typed; before anything else (上周未的, 上周未毛利) it is 末.
bool verb_after(u32view t, size_t k) {
    static constexpr u32view kVerbs = U"发付到销售卖出完收退结上动入下处审核支送签开使用激达满过成有见计算记录回交提清";
    while (k < t.size() && rt::is_space(t[k])) ++k;
    return k < t.size() && kVerbs.find(t[k]) != u32view::npos;
}

}  // namespace

rt::u32 slipped_characters() {
    rt::u32 out;
    for (const auto& [c, list] : table().by_char) out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<TimeSlipFound> time_slips_in(u32view t) {
    std::vector<TimeSlipFound> out;
    const SlipTable& tab = table();
    size_t free_from = 0;  // the end of the last slip read
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] > 0xFFFF || !tab.slipped.test(t[i])) continue;
        auto list = tab.by_char.find(t[i]);
        if (list == tab.by_char.end()) continue;
        for (const TimeSlip* s : list->second) {
            const u32view typed(s->typed);
            if (i < s->at || i - s->at < free_from) continue;
            const size_t start = i - s->at, end = start + typed.size();
            if (end > t.size() || t.compare(start, typed.size(), typed) != 0) continue;
            // The longest form here decides: one that may be two words is asked.
            if (!*s->read) break;
            const char32_t c = t[i];
            if (s->at == 0 && start > 0 && tab.edge_words.count(u32{t[start - 1], c})) break;
            if (s->at + 1u == typed.size() && end < t.size() && tab.edge_words.count(u32{c, t[end]})) break;
            if (s->unit && !after_count(t, start)) break;
            if (c == U'未' && verb_after(t, end)) break;
            out.push_back({start, end, u32view(s->read)});
            free_from = end;
            break;
        }
    }
    return out;
}

}  // namespace harbex::corlith
