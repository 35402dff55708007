#include "each_period.hpp"

#include "labels.hpp"

#include <algorithm>

namespace harbex::corlith {

namespace {

// 分别, 各自, 各 before a figure or a count (各多少, 各卖了, 各是): each
// period's own; 各 before a field (各部门) is a grouping, not this.
std::optional<std::pair<size_t, size_t>> each_word(u32view text, size_t from) {
    for (size_t k = text.find_first_of(U"分各", from); k != u32view::npos; k = text.find_first_of(U"分各", k + 1)) {
        if (text.compare(k, 2, U"分别") == 0) return std::pair{k, k + 2};
        if (text[k] != U'各') continue;
        if (text.compare(k, 2, U"各自") == 0) return std::pair{k, k + 2};
        for (u32view after : {u32view(U"多少"), u32view(U"是多少"), u32view(U"有多少"), u32view(U"卖了"), u32view(U"卖"),
                              u32view(U"几"), u32view(U"是"), u32view(U"有")})
            if (text.compare(k + 1, after.size(), after) == 0) return std::pair{k, k + 1};
    }
    return std::nullopt;
}

// A grouping by the periods' own grain after them (按月份列, 每周看): a row per
// period as well; the grouping's words stay the grouping reader's.
bool by_grain_after(u32view text, size_t from, std::string_view grain) {
    static constexpr u32view month[] = {U"按自然月", U"按月份", U"按月", U"分月", U"每个月", U"每月", U"各月", U"逐月"};
    static constexpr u32view week[] = {U"按自然周", U"按周", U"分周", U"每一周", U"每周", U"各周", U"逐周"};
    const u32view rest = text.substr(std::min(from, text.size()));
    auto any_in = [&](const auto& words) {
        return std::any_of(std::begin(words), std::end(words), [&](u32view w) { return rest.find(w) != u32view::npos; });
    };
    return grain == "month" ? any_in(month) : any_in(week);
}

// The grain a period is one whole unit of, or none; a unit that holds
// today may end today (这个月, 本周).
const char* grain_of(Date a, Date b, Date today) {
    if (weekday(a) == 0 && (days_between(a, b) == 6 || (b == today && days_between(a, b) < 6))) return "week";
    if (a.day == 1 && a.year == b.year && a.month == b.month &&
        (b.day == month_length(b.year, b.month) || b == today))
        return "month";
    return nullptr;
}

}  // namespace

std::optional<EachPeriod> each_period(u32view query, Date today, TimeReading& r) {
    if (!r.comparison || !r.main.start || !r.main.end || r.comparison->words.empty()) return std::nullopt;
    if (std::string_view(r.comparison->type) != labels::kTypeExplicit) return std::nullopt;
    // The cue between the two periods joins them (和, 与, 跟, 、), not a comparison's verb.
    const auto [cue_start, cue_end] = r.comparison->words.front();
    const u32view cue = query.substr(cue_start, cue_end - cue_start);
    if (cue != U"和" && cue != U"与" && cue != U"跟" && cue != U"及") return std::nullopt;
    size_t last = 0;
    for (const auto& w : r.comparison->words) last = std::max(last, w.second);
    const Date a = *r.main.start, b = *r.main.end, c = r.comparison->start, d = r.comparison->end;
    const char* grain = grain_of(a, b, today);
    const char* other = grain_of(c, d, today);
    if (!grain || !other || std::string_view(grain) != other) return std::nullopt;
    auto word = each_word(query, last);
    if (!word && by_grain_after(query, last, grain)) word = std::pair{last, last};
    if (!word) return std::nullopt;
    // Touching, in either order.
    if (add_days(b, 1) != c && add_days(d, 1) != a) return std::nullopt;
    const Date first = std::min(a, c), end = std::min(std::max(b, d), today);
    Window w = fixed(first, end, std::string(labels::kRangeOpen) + fmt(first) + labels::kRangeJoin + fmt(end) +
                                     "（两个相邻时期，按" + (std::string_view(grain) == "week" ? "周" : "月") +
                                     "分别列出）");
    for (uint8_t i = 0; i < r.main.words.count; ++i) w.words.add(r.main.words.at[i].first, r.main.words.at[i].second);
    for (const auto& [s, e] : r.comparison->words) w.words.add(s, e);
    if (word->first < word->second) w.words.add(word->first, word->second);
    r.main = std::move(w);
    r.comparison.reset();
    return EachPeriod{grain, word->first, word->second};
}

}  // namespace harbex::corlith
