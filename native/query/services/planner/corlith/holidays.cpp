// Holidays and shopping days that name one day: those of a fixed date, the
// American Thanksgiving weekend worked out from the year's November, and the
// holidays of the lunar calendar from a table of their Gregorian dates. A
// holiday without a year is the latest one begun; one the table does not
// cover is left unread, so the planner asks about it.
#include "labels.hpp"
#include "window.hpp"

#include <iterator>

namespace harbex::corlith {

namespace {

// The Gregorian dates of the Spring Festival (the first day of the first
// lunar month), the Dragon Boat Festival (the fifth of the fifth) and the
// Mid-Autumn Festival (the fifteenth of the eighth), as (month, day).
constexpr int kFirstLunarYear = 2015;
struct LunarYear {
    int spring_month, spring_day, dragon_month, dragon_day, autumn_month, autumn_day;
};
constexpr LunarYear kLunar[] = {
    {2, 19, 6, 20, 9, 27},   // 2015
    {2, 8, 6, 9, 9, 15},     // 2016
    {1, 28, 5, 30, 10, 4},   // 2017
    {2, 16, 6, 18, 9, 24},   // 2018
    {2, 5, 6, 7, 9, 13},     // 2019
    {1, 25, 6, 25, 10, 1},   // 2020
    {2, 12, 6, 14, 9, 21},   // 2021
    {2, 1, 6, 3, 9, 10},     // 2022
    {1, 22, 6, 22, 9, 29},   // 2023
    {2, 10, 6, 10, 9, 17},   // 2024
    {1, 29, 5, 31, 10, 6},   // 2025
    {2, 17, 6, 19, 9, 25},   // 2026
    {2, 6, 6, 9, 9, 15},     // 2027
    {1, 26, 5, 28, 10, 3},   // 2028
    {2, 13, 6, 16, 9, 22},   // 2029
    {2, 3, 6, 5, 9, 12},     // 2030
    {1, 23, 6, 24, 10, 1},   // 2031
    {2, 11, 6, 12, 9, 19},   // 2032
    {1, 31, 6, 1, 9, 8},     // 2033
    {2, 19, 6, 20, 9, 27},   // 2034
    {2, 8, 6, 10, 9, 16},    // 2035
};
constexpr int kLastLunarYear = kFirstLunarYear + static_cast<int>(std::size(kLunar)) - 1;

enum class Kind { fixed, black_friday, cyber_monday, spring, new_year_eve, lantern, dragon_boat, mid_autumn };

struct Holiday {
    Kind kind;
    int month = 0, day = 0;   // for a fixed date
    const char* name;         // for labels
    const char* what = "";    // how the day is found, for labels
};

std::optional<Holiday> holiday_of(u32view word) {
    if (word == U"元旦") return Holiday{Kind::fixed, 1, 1, "元旦"};
    if (word.size() >= 2 && word.front() == U'双') {
        const bool eleven = word.find(U"11") != u32view::npos || word.find(U"十一") != u32view::npos;
        return eleven ? Holiday{Kind::fixed, 11, 11, "双11"} : Holiday{Kind::fixed, 12, 12, "双12"};
    }
    if (rt::starts_with(word, U"圣诞")) return Holiday{Kind::fixed, 12, 25, "圣诞节"};
    if (word == U"黑五" || word == U"黑色星期五") return Holiday{Kind::black_friday, 0, 0, "黑五", "感恩节次日，"};
    if (word == U"网一" || word == U"网络星期一") return Holiday{Kind::cyber_monday, 0, 0, "网一", "感恩节后的星期一，"};
    if (word == U"春节") return Holiday{Kind::spring, 0, 0, "春节", "正月初一，"};
    if (word == U"除夕") return Holiday{Kind::new_year_eve, 0, 0, "除夕", "春节前一天，"};
    if (rt::starts_with(word, U"元宵")) return Holiday{Kind::lantern, 0, 0, "元宵节", "正月十五，"};
    if (rt::starts_with(word, U"端午")) return Holiday{Kind::dragon_boat, 0, 0, "端午节", "五月初五，"};
    if (rt::starts_with(word, U"中秋")) return Holiday{Kind::mid_autumn, 0, 0, "中秋节", "八月十五，"};
    return std::nullopt;
}

// Thanksgiving, the fourth Thursday of November.
Date thanksgiving(int64_t year) {
    const Date first = checked_date(year, 11, 1);
    return add_days(first, (3 - weekday(first) + 7) % 7 + 21);
}

// The holiday's day in `year`; none for a lunar holiday outside the table.
std::optional<Date> day_in(const Holiday& h, int64_t year) {
    if (year < 1 || year > 9999) return std::nullopt;
    switch (h.kind) {
        case Kind::fixed: return make_date(year, h.month, h.day);
        case Kind::black_friday: return add_days(thanksgiving(year), 1);
        case Kind::cyber_monday: return add_days(thanksgiving(year), 4);
        default: break;
    }
    if (year < kFirstLunarYear || year > kLastLunarYear) return std::nullopt;
    const LunarYear& y = kLunar[year - kFirstLunarYear];
    const Date spring = checked_date(year, y.spring_month, y.spring_day);
    switch (h.kind) {
        case Kind::spring: return spring;
        case Kind::new_year_eve: return add_days(spring, -1);
        case Kind::lantern: return add_days(spring, 14);
        case Kind::dragon_boat: return checked_date(year, y.dragon_month, y.dragon_day);
        default: return checked_date(year, y.autumn_month, y.autumn_day);
    }
}

// Whether a holiday's name may stand in the text: the first two characters
// of one of them. Most questions name none, and are turned away here.
bool may_name_holiday(u32view text) {
    for (size_t k = 0; k + 1 < text.size(); ++k) {
        const char32_t c = text[k], n = text[k + 1];
        switch (c) {
            case U'元': if (n == U'旦' || n == U'宵') return true; break;
            case U'双': return true;
            case U'圣': if (n == U'诞') return true; break;
            case U'黑': if (n == U'五' || n == U'色') return true; break;
            case U'网': if (n == U'一' || n == U'络') return true; break;
            case U'春': if (n == U'节') return true; break;
            case U'除': if (n == U'夕') return true; break;
            case U'端': if (n == U'午') return true; break;
            case U'中': if (n == U'秋') return true; break;
            default: break;
        }
    }
    return false;
}

}  // namespace

std::optional<Window> holiday_rule(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kHoliday) || !may_name_holiday(text)) return std::nullopt;
    auto m = grammar().holiday.search(text);
    if (!m) return std::nullopt;
    const auto h = holiday_of(m->group("name"));
    if (!h) return std::nullopt;
    std::optional<Date> day;
    bool chosen = false;
    size_t from = m->start();
    if (m->matched("year")) {
        day = day_in(*h, year_of_text(m->group("year")));
    } else if (auto w = year_word_before(text, m->start())) {
        day = day_in(*h, int64_t{today.year} + w->offset);
        from = w->start;
    } else {
        // The latest one begun: this year's, or last year's when this year's
        // is still to come (the table's years only, for a lunar holiday).
        chosen = true;
        for (int64_t year = today.year; year >= today.year - 1 && !day; --year)
            if (auto d = day_in(*h, year); d && *d <= today) day = d;
    }
    if (!day) return std::nullopt;
    std::string label = std::string(h->name) + "（" + h->what + fmt(*day) + "）";
    if (chosen) label += yearless_note(h->name, day->year);
    return fixed(*day, *day, std::move(label)).with(from, m->end());
}

}  // namespace harbex::corlith
