// Words elsewhere in the question that say the window is whole (上个月的销售额，
// 要整月; last month, whole month please; 上周，一整周; the full quarter): its
// extent said again.
#include "window.hpp"
#include "window_text.hpp"

#include <array>

namespace harbex::corlith {

namespace {

enum class Whole : uint8_t { week, month, quarter, year, any };

// The kind of whole period w is, from its days alone: a window cut at today
// (本月至今) is no whole month, and 整月 after it is asked.
std::optional<Whole> whole_kind(const Window& w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return std::nullopt;
    const Date a = *w.start, b = *w.end;
    if (a.month == 1 && a.day == 1 && b == Date{a.year, 12, 31}) return Whole::year;
    if (is_whole_quarter(a, b)) return Whole::quarter;
    if (is_whole_month(a, b)) return Whole::month;
    if (weekday(a) == 0 && days_between(a, b) == 6) return Whole::week;
    return std::nullopt;
}

bool is_cjk(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// The Chinese words: an opener that says whole (整, 整个, 一整个, 完整的一个,
// 全) and the unit it says it of. 全 only before the unit (全月, 全年).
constexpr u32view kZhOpen[] = {U"完整的一个", U"完整一个", U"一个完整的", U"一个完整", U"一整个", U"完整的", U"一整", U"整个",
                               U"完整", U"整", U"全"};
struct WholeUnit {
    u32view word;
    Whole kind;
};
constexpr WholeUnit kZhUnits[] = {{U"个季度", Whole::quarter}, {U"季度", Whole::quarter}, {U"个星期", Whole::week},
                             {U"个礼拜", Whole::week},    {U"星期", Whole::week},    {U"礼拜", Whole::week},
                             {U"个月", Whole::month},     {U"月份", Whole::month},   {U"年度", Whole::year},      {U"季", Whole::quarter},
                             {U"周", Whole::week},        {U"月", Whole::month},     {U"年", Whole::year}};
// After the unit, a character that makes it another word (全周期, 整年级, 全月薪, 全季节).
constexpr u32view kZhNotAfter = U"期边转末级龄纪轻终薪费卡会节风光亮饼球假休租报度刊";
// Before the opener, a character whose word it ends (调整, 完整 of 不完整, 齐全, 安全, 健全).
constexpr u32view kZhNotBefore = U"调规平修齐安健周完不按每分各逐";
constexpr u32view kZhAny[] = {U"从头到尾", U"从头至尾"};

// The English words, in lower case: an adjective and its unit (whole month,
// the full quarter, all week), and words of no unit (in full, start to end).
constexpr u32view kEnAdjectives[] = {U"whole", U"full", U"entire", U"complete", U"calendar", U"all"};
constexpr std::pair<u32view, Whole> kEnUnits[] = {
    {U"month", Whole::month}, {U"week", Whole::week}, {U"quarter", Whole::quarter}, {U"year", Whole::year}};
constexpr u32view kEnAny[] = {U"from start to end", U"from start to finish", U"from beginning to end", U"from the start to the end",
                              U"start to end", U"start to finish", U"beginning to end", U"end to end", U"all of it",
                              U"the whole thing", U"the entire thing", U"the whole period", U"the full period",
                              U"the entire period", U"whole period", U"full period", U"entire period", U"in full",
                              U"in its entirety"};
// Right before the window: the whole of last month, all of October.
constexpr u32view kEnBefore[] = {U"the whole of", U"the entirety of", U"whole of", U"all of"};

bool latin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The English words at k, case ignored, blanks and hyphens between them
// matching any blank; how many code points they take, 0 when they do not.
size_t english_at(u32view text, size_t k, u32view words) {
    if (k > 0 && latin(text[k - 1])) return 0;
    size_t j = k;
    for (size_t q = 0; q < words.size(); ++q) {
        if (words[q] == U' ') {
            if (j >= text.size() || !(rt::is_space(text[j]) || text[j] == U'-')) return 0;
            while (j < text.size() && (rt::is_space(text[j]) || text[j] == U'-')) ++j;
            continue;
        }
        if (j >= text.size() || letter(text[j]) != words[q]) return 0;
        ++j;
    }
    return j < text.size() && latin(text[j]) ? 0 : j - k;
}

// An English whole unit at k (whole month, the full week, a whole quarter,
// calendar month): its length and kind.
std::pair<size_t, Whole> english_unit_at(u32view text, size_t k) {
    size_t j = k;
    for (u32view article : {u32view(U"the"), u32view(U"a")})
        if (const size_t n = english_at(text, j, article); n && j + n < text.size() && rt::is_space(text[j + n])) {
            j = skip_blanks(text, j + n);
            break;
        }
    for (u32view adjective : kEnAdjectives) {
        const size_t n = english_at(text, j, adjective);
        if (!n) continue;
        size_t u = j + n;
        while (u < text.size() && (rt::is_space(text[u]) || text[u] == U'-')) ++u;
        if (u == j + n) return {0, Whole::any};
        for (const auto& [word, kind] : kEnUnits)
            if (const size_t m = english_at(text, u, word)) return {u + m - k, kind};
        return {0, Whole::any};
    }
    return {0, Whole::any};
}

}  // namespace

Window extent_said_again(u32view text, Window w) {
    const std::optional<Whole> kind = whole_kind(w);
    if (!kind) return w;
    const auto [first, last] = w.words.extent(text.size());
    auto fits = [&](Whole said) { return said == Whole::any || said == *kind; };
    for (size_t k = 0; k < text.size() && w.words.count < Words::kMax; ++k) {
        if (k >= first && k < last) {
            k = last - 1;
            continue;
        }
        const char32_t c = text[k];
        if (is_cjk(c)) {
            size_t said = 0;
            for (u32view any : kZhAny)
                if (text.compare(k, any.size(), any) == 0) said = any.size();
            if (!said && (k == 0 || kZhNotBefore.find(text[k - 1]) == u32view::npos))
                for (u32view open : kZhOpen) {
                    if (text.compare(k, open.size(), open) != 0) continue;
                    const size_t u = k + open.size();
                    for (const WholeUnit& unit : kZhUnits) {
                        if (text.compare(u, unit.word.size(), unit.word) != 0) continue;
                        const size_t e = u + unit.word.size();
                        if (fits(unit.kind) && !(e < text.size() && kZhNotAfter.find(text[e]) != u32view::npos)) said = e - k;
                        break;
                    }
                    if (said) break;
                }
            if (said) {
                w.words.add(k, k + said);
                k += said - 1;
            }
            continue;
        }
        if (!latin(c) || (k > 0 && latin(text[k - 1]))) continue;
        size_t said = 0;
        if (const auto [n, unit] = english_unit_at(text, k); n && fits(unit)) said = n;
        for (u32view any : kEnAny)
            if (!said) said = english_at(text, k, any);
        // the whole of last month: only right before the window's words.
        if (!said)
            for (u32view before : kEnBefore)
                if (const size_t n = english_at(text, k, before); n && skip_blanks(text, k + n) == first) said = n;
        if (said) {
            w.words.add(k, k + said);
            k += said - 1;
        }
    }
    return w;
}

}  // namespace harbex::corlith
