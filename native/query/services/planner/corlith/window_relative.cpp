// The second group of main-window rules: half years, years, the last N
// units, day words, weeks, months, and the default window.
#include "gates.hpp"
#include "labels.hpp"
#include "window.hpp"

namespace harbex::corlith {

namespace {

namespace L = labels;

constexpr int64_t kRecentHalfYearDays = 180;
constexpr int64_t kDaysPerWeek = 7;
constexpr int64_t kDaysPerQuarter = 90;
constexpr int64_t kDaysPerMonth = 30;

Window fixed(Date start, Date end, std::string label) { return Window{start, end, std::move(label), false}; }

// The `days` days that end today, today included.
Window up_to_today(Date today, int64_t days, std::string label) {
    return fixed(add_days(today, -(days - 1)), today, std::move(label));
}

Window single_day(Date day, std::string label) { return fixed(day, day, std::move(label)); }

Window whole_year(int64_t year, std::string label) {
    return fixed(checked_date(year, 1, 1), checked_date(year, 12, 31), std::move(label));
}

std::optional<Window> half_year(u32view text, Date today, Cues cues) {
    const Grammar& g = grammar();
    auto m = g.half_year.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    int64_t year = today.year;
    if (m->matched("year")) year = year_of_text(m->group("year"));
    else if (m->group("yearword") == U"去年" || m->group("yearword") == U"上年") year = int64_t{today.year} - 1;
    if (m->group("half") == U"上")
        return fixed(checked_date(year, 1, 1), checked_date(year, 6, 30), dec(year) + L::kFirstHalf);
    return fixed(checked_date(year, 7, 1), checked_date(year, 12, 31), dec(year) + L::kSecondHalf);
}

// The unit of the last-N rule, case-folded. Its Latin spellings are ASCII;
// the long s also matches s when case is ignored and folds to it.
u32 folded_unit(u32view unit) {
    u32 out(unit);
    for (char32_t& c : out) {
        if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
        else if (c == U'\u017f') c = U's';
    }
    return out;
}

std::optional<Window> last_n_units(u32view text, Date today, Cues cues) {
    if (!gate::last_n_units.open(cues)) return std::nullopt;
    auto m = grammar().last_n_units.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    // Counts saturate (calendar.hpp) far below where these products wrap,
    // and any saturated count leaves the calendar.
    auto n = num(m->group(1));
    if (!n || *n == 0) return std::nullopt;
    const u32 unit = folded_unit(m->group(2));
    const std::string count = dec(*n);
    if (unit == U"天" || unit == U"日" || unit == U"tian" || unit == U"day" || unit == U"days")
        return up_to_today(today, *n, L::kRecent + count + L::kDaysClose);
    if (unit == U"周") return up_to_today(today, *n * kDaysPerWeek, L::kRecent + count + L::kWeeksClose);
    if (rt::ends_with(unit, U"季度")) {
        const int64_t days = *n * kDaysPerQuarter;
        return up_to_today(today, days, L::kRecent + count + L::kQuartersMid + dec(days) + L::kCountedDaysClose);
    }
    const int64_t days = *n * kDaysPerMonth;
    return up_to_today(today, days, L::kRecent + count + L::kMonthsMid + dec(days) + L::kCountedDaysClose);
}

Date first_of_month(Date d) { return Date{d.year, d.month, 1}; }

}  // namespace

Window relative_rules(u32view text, Date today, Cues cues) {
    const Grammar& g = grammar();
    if (gate::recent_half_year.open(cues) && g.recent_half_year.found_in(text, cues.checked()))
        return up_to_today(today, kRecentHalfYearDays, L::kRecentHalfYear);
    if (gate::half_year.open(cues))
        if (auto w = half_year(text, today, cues)) return *std::move(w);
    if (auto m = gate::whole_year.open(cues) ? g.whole_year.search(text, 0, cues.checked()) : std::nullopt) {
        const int64_t year = year_of_text(m->group(1));
        return whole_year(year, dec(year) + L::kWholeYear);
    }
    if (gate::year_to_date.open(cues) && g.year_to_date.found_in(text, cues.checked()))
        return fixed(checked_date(today.year, 1, 1), today, L::kYearToDate);
    if (gate::last_year.open(cues) && g.last_year.found_in(text, cues.checked())) {
        const int64_t year = int64_t{today.year} - 1;
        return whole_year(year, L::kLastYearOpen + dec(year) + L::kLastYearClose);
    }
    if (auto w = last_n_units(text, today, cues)) return *std::move(w);

    if (gate::three_days_ago.open(cues) && g.three_days_ago.found_in(text, cues.checked()))
        return single_day(add_days(today, -3), L::kThreeDaysAgo);
    if (gate::two_days_ago.open(cues) && g.two_days_ago.found_in(text, cues.checked()))
        return single_day(add_days(today, -2), L::kTwoDaysAgo);
    if (gate::yesterday.open(cues) && g.yesterday.found_in(text, cues.checked())) return single_day(add_days(today, -1), L::kYesterday);
    if (gate::today.open(cues) && g.today.found_in(text, cues.checked())) return single_day(today, L::kToday);

    const Date monday = add_days(today, -weekday(today));
    if (gate::week_to_date.open(cues) && g.week_to_date.found_in(text, cues.checked())) return fixed(monday, today, L::kWeekToDate);
    if (gate::last_week.open(cues) && g.last_week.found_in(text, cues.checked()))
        return fixed(add_days(monday, -7), add_days(monday, -1), L::kLastWeek);
    if (gate::month_to_date.open(cues) && g.month_to_date.found_in(text, cues.checked()))
        return fixed(first_of_month(today), today, L::kMonthToDate);
    if (gate::this_month.open(cues) && g.this_month.found_in(text, cues.checked()))
        return fixed(first_of_month(today), Date{today.year, today.month, month_length(today.year, today.month)},
                     L::kThisMonth);
    if (gate::last_month.open(cues) && g.last_month.found_in(text, cues.checked())) {
        const Date end = add_days(first_of_month(today), -1);
        return fixed(first_of_month(end), end, L::kLastMonth);
    }
    return Window{add_days(today, -(kDefaultDays - 1)), today,
                  L::kDefaultOpen + dec(kDefaultDays) + L::kDefaultClose, true};
}

}  // namespace harbex::corlith
