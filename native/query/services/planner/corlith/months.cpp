/*
 * Collects the months a text names, written in digits, in English, in Chinese numerals or as a
 * numeric year and month, and turns such a month into its first and last day. Four pattern passes
 * in calendar_month_matches add to one list, each run only when the text's cues allow it, and a
 * sort then restores text order. A month without a year is dropped beside a threshold word in the
 * digit and numeral passes. month_pair_window later picks the missing year from today.
 */
#include "months.hpp"

#include "gates.hpp"
#include "window.hpp"

#include <algorithm>

namespace harbex::corlith {

namespace {

// The threshold words must touch the month within this many characters.
constexpr size_t kThresholdWindow = 8;

struct Candidate {
    size_t start;
    MonthPair pair;
};

// Looks at up to eight characters on either side, never at the month itself. A month at offset 3
// has only three characters on its left, and at offset 20 the left part runs from 12 to 20.
bool is_threshold(u32view text, size_t start, size_t end, rt::Checked checked) {
    const Grammar& g = grammar();
    const size_t left_from = start > kThresholdWindow ? start - kThresholdWindow : 0;
    if (g.month_threshold_left.found_in(text.substr(left_from, start - left_from), checked)) return true;
    return g.month_threshold_right.found_in(text.substr(end, kThresholdWindow), checked);
}

// A number and 年 stand right before `at` (blanks between allowed).
bool year_number_before(u32view text, size_t at) {
    // Walks backwards over blanks, 年, blanks, then wants a digit. In 9999年1月 the month starts at
    // 5, with 年 at 4 and 9 at 3, so it holds; in 去年3月 the character before 年 is 去, so it does not.
    size_t k = at;
    while (k > 0 && rt::is_space(text[k - 1])) --k;
    if (k == 0 || text[k - 1] != U'年') return false;
    --k;
    while (k > 0 && rt::is_space(text[k - 1])) --k;
    return k > 0 && rt::is_ascii_digit(text[k - 1]);
}

int small_number(u32view digits) { return static_cast<int>(digits_value(digits).value_or(0)); }

std::optional<u32> group_text(const rt::Match& m, int group) {
    if (!m.matched(group)) return std::nullopt;
    return u32(m.group(group));
}

}  // namespace

// The key is the name case-folded and cut to three letters. The names are
// ASCII but for the long s, which matches s when case is ignored (no month's
// first three letters hold an i or a k).
int english_month_number(u32view name) {
    std::string key;
    for (char32_t c : name) {
        if (key.size() == 3) break;
        if (c == U'\u017f') c = U's';
        key.push_back(static_cast<char>(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c));
    }
    for (const auto& [abbr, month] : english_month_numbers())
        if (abbr == key) return month;
    return 0;
}

std::vector<MonthPair> calendar_month_matches(u32view query) { return calendar_month_matches(query, cues_of(query)); }

std::vector<MonthPair> calendar_month_matches(u32view query, Cues cues) {
    const Grammar& g = grammar();
    std::vector<Candidate> found;
    if (gate::month.open(cues)) g.month.for_each(query, [&](const rt::Match& m) {
        const int month = small_number(m.group(2));
        // 9999年1月: a year outside the calendar's reach names no month of today's.
        if (!m.matched(1) && year_number_before(query, m.start())) return true;
        if (m.matched(1)) found.push_back({m.start(), {u32(m.group(1)), month, m.start(), m.end()}});
        else if (!is_threshold(query, m.start(), m.end(), cues.checked()))
            found.push_back({m.start(), {std::nullopt, month, m.start(), m.end()}});
        return true;
    }, cues.checked());
    static const int month_first = g.english_month.group_index("month_first");
    static const int month_after = g.english_month.group_index("month_after");
    static const int year_after = g.english_month.group_index("year_after");
    static const int year_before = g.english_month.group_index("year_before");
    if (gate::english_month.open(cues)) g.english_month.for_each(query, [&](const rt::Match& m) {
        // The pattern has a group for each word order, and one that took no part is empty, so the
        // filled one is used. The year stays none when neither year group matched. No threshold
        // test applies to English names.
        u32view name = !m.group(month_first).empty() ? m.group(month_first) : m.group(month_after);
        auto year = !m.group(year_after).empty() ? group_text(m, year_after) : group_text(m, year_before);
        found.push_back({m.start(), {std::move(year), english_month_number(name), m.start(), m.end()}});
        return true;
    }, cues.checked());
    // 十一月, 2025年三月: the numerals before 月.
    if (cues.has(cue::of(U'月')) && query.find_first_of(U"一二三四五六七八九十") != u32view::npos)
        g.chinese_month.for_each(query, [&](const rt::Match& m) {
            const u32view n = m.group(2);
            const int month = chinese_month_number(n);
            if (m.matched(1)) found.push_back({m.start(), {u32(m.group(1)), month, m.start(), m.end()}});
            else if (!is_threshold(query, m.start(), m.end(), cues.checked()))
                found.push_back({m.start(), {std::nullopt, month, m.start(), m.end()}});
            return true;
        }, cues.checked());
    static const int year = g.numeric_month.group_index("year");
    static const int month = g.numeric_month.group_index("month");
    if (gate::numeric_month.open(cues)) g.numeric_month.for_each(query, [&](const rt::Match& m) {
        found.push_back({m.start(), {u32(m.group(year)), small_number(m.group(month)), m.start(), m.end()}});
        return true;
    }, cues.checked());
    // Each pass finds its months left to right, but the passes follow one another, so the list
    // needs sorting. Being stable, the sort keeps pass order for equal starts; repeated months are
    // not removed.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.start < b.start; });
    std::vector<MonthPair> pairs;
    pairs.reserve(found.size());
    for (auto& c : found) pairs.push_back(std::move(c.pair));
    return pairs;
}

// 九 is at index 8 and gives 9; 十二 gives 10 + 2. Two characters count only as 十一 or 十二, so 十三 and
// 二十 give 0.
int chinese_month_number(u32view n) {
    if (n.empty() || n.size() > 2) return 0;
    if (n == U"十") return 10;
    if (n.size() == 2) return n[0] == U'十' && (n[1] == U'一' || n[1] == U'二') ? 10 + (n[1] == U'一' ? 1 : 2) : 0;
    const size_t k = u32view(U"一二三四五六七八九").find(n[0]);
    return k == u32view::npos ? 0 : static_cast<int>(k) + 1;
}

// An empty year counts as a missing one. With today at 10 March 2025, a bare month 5 falls in
// 2024, as May 2025 has not begun, while month 3 falls in 2025.
DatePair month_pair_window(const MonthPair& pair, Date today) {
    const int64_t year = pair.year && !pair.year->empty() ? year_of_text(*pair.year) : latest_day(pair.month, 1, today).year;
    return month_window(year, pair.month);
}

}  // namespace harbex::corlith
