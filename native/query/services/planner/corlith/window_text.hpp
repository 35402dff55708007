#pragma once
// The small text helpers the window rules share (window_*.cpp).
#include "labels.hpp"
#include "window.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace harbex::corlith {

// A letter as the ASCII letter it matches when case is ignored: the long s,
// the Kelvin sign and the two Turkish i match s, k and i.
inline char32_t letter(char32_t c) {
    if (c == U'\u017f') return U's';
    if (c == U'\u212a') return U'k';
    if (c == U'\u0130' || c == U'\u0131') return U'i';
    return rt::ascii_lower(c);
}

template <size_t N>
size_t word_at(u32view text, size_t k, const u32view (&words)[N]) {
    for (u32view word : words)
        if (text.compare(k, word.size(), word) == 0) return word.size();
    return 0;
}

inline Window single_day(Date day, std::string label) { return fixed(day, day, std::move(label)); }

inline size_t skip_blanks(u32view text, size_t k) {
    while (k < text.size() && rt::is_space(text[k])) ++k;
    return k;
}

inline bool inside(const Words& words, size_t s, size_t e) {
    for (uint8_t i = 0; i < words.count; ++i)
        if (s >= words.at[i].first && e <= words.at[i].second) return true;
    return false;
}

inline std::string name_of(const std::string& label) {
    std::string name = label.substr(0, label.find(labels::kNoteOpen));
    const std::string_view single = labels::kSingleDay;
    if (name.size() > single.size() && name.compare(name.size() - single.size(), single.size(), single) == 0)
        name.resize(name.size() - single.size());
    return name;
}
inline std::string note_of(const std::string& label) {
    const size_t at = label.find(labels::kNoteOpen);
    return at == std::string::npos ? std::string() : label.substr(at);
}

// A count of days or weeks at j (三天, 7 天, 两个星期, 几周 with `few`): the
// count (0 for 几), the days in one unit and where the words end; none
// without a count and a unit.
struct DayCount {
    int64_t count, per;
    size_t end;
};
std::optional<DayCount> day_count_at(u32view text, size_t j, bool few);

// A count of at most 99 in digits or numerals (3, 两, 十二, 二十, 三十五);
// -1 for any other run.
int part_count(u32view t);

// 三天前, 一周前, 上周同一天, 去年今天: the one day counted back from today.
std::optional<Window> days_ago(u32view text, Date today);

}  // namespace harbex::corlith
