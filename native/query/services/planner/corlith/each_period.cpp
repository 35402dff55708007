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
    const auto word = each_word(query, last);
    if (!word) return std::nullopt;
    const Date a = *r.main.start, b = *r.main.end, c = r.comparison->start, d = r.comparison->end;
    const char* grain = grain_of(a, b, today);
    const char* other = grain_of(c, d, today);
    if (!grain || !other || std::string_view(grain) != other) return std::nullopt;
    // Touching, in either order.
    if (add_days(b, 1) != c && add_days(d, 1) != a) return std::nullopt;
    const Date first = std::min(a, c), end = std::min(std::max(b, d), today);
    Window w = fixed(first, end, std::string(labels::kRangeOpen) + fmt(first) + labels::kRangeJoin + fmt(end) +
                                     "（两个相邻时期，按" + (std::string_view(grain) == "week" ? "周" : "月") +
                                     "分别列出）");
    for (uint8_t i = 0; i < r.main.words.count; ++i) w.words.add(r.main.words.at[i].first, r.main.words.at[i].second);
    for (const auto& [s, e] : r.comparison->words) w.words.add(s, e);
    w.words.add(word->first, word->second);
    r.main = std::move(w);
    r.comparison.reset();
    return EachPeriod{grain, word->first, word->second};
}

}  // namespace harbex::corlith
