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

Window fixed(Date start, Date end, std::string label) { return Window{start, end, std::move(label), false, {}}; }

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
    const bool first = m->group("half") == U"上";
    std::string note;
    if (m->matched("year")) year = year_of_text(m->group("year"));
    else if (m->group("yearword") == U"去年" || m->group("yearword") == U"上年") year = int64_t{today.year} - 1;
    else if (m->group("yearword") == U"前年") year = int64_t{today.year} - 2;
    else if (!m->matched("yearword")) {
        // No year: the latest half year begun.
        year = latest_day(first ? 1 : 7, 1, today).year;
        note = yearless_note(first ? "上半年" : "下半年", year);
    }
    if (first)
        return fixed(checked_date(year, 1, 1), checked_date(year, 6, 30), dec(year) + L::kFirstHalf + note).with(*m);
    return fixed(checked_date(year, 7, 1), checked_date(year, 12, 31), dec(year) + L::kSecondHalf + note).with(*m);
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
    // 前三季度 names the first quarters of a year as often as the last ones:
    // not read, so asked.
    if (unit == U"季度" && text[m->start()] == U'前') return std::nullopt;
    const std::string count = dec(*n);
    if (unit == U"天" || unit == U"日" || unit == U"tian" || unit == U"day" || unit == U"days")
        return up_to_today(today, *n, L::kRecent + count + L::kDaysClose).with(*m);
    if (unit == U"周") return up_to_today(today, *n * kDaysPerWeek, L::kRecent + count + L::kWeeksClose).with(*m);
    if (rt::ends_with(unit, U"季度")) {
        const int64_t days = *n * kDaysPerQuarter;
        return up_to_today(today, days, L::kRecent + count + L::kQuartersMid + dec(days) + L::kCountedDaysClose).with(*m);
    }
    const int64_t days = *n * kDaysPerMonth;
    return up_to_today(today, days, L::kRecent + count + L::kMonthsMid + dec(days) + L::kCountedDaysClose).with(*m);
}

Date first_of_month(Date d) { return Date{d.year, d.month, 1}; }

}  // namespace

Window relative_rules(u32view text, Date today, Cues cues) {
    const Grammar& g = grammar();
    auto find = [&](const Gate& gate, const rt::Regex& re) {
        return gate.open(cues) ? re.search(text, 0, cues.checked()) : std::nullopt;
    };
    if (auto m = find(gate::recent_half_year, g.recent_half_year))
        return up_to_today(today, kRecentHalfYearDays, L::kRecentHalfYear).with(*m);
    if (gate::half_year.open(cues))
        if (auto w = half_year(text, today, cues)) return *std::move(w);
    if (auto m = find(gate::whole_year, g.whole_year)) {
        const int64_t year = year_of_text(m->group(1));
        return whole_year(year, dec(year) + L::kWholeYear).with(*m);
    }
    if (auto m = find(gate::year_to_date, g.year_to_date))
        return fixed(checked_date(today.year, 1, 1), today, L::kYearToDate).with(*m);
    if (auto m = find(gate::last_year, g.last_year)) {
        const int64_t year = int64_t{today.year} - 1;
        return whole_year(year, L::kLastYearOpen + dec(year) + L::kLastYearClose).with(*m);
    }
    if (cues.has(cue::of(U'前')) && cues.has(cue::of(U'年')))
        if (auto m = g.year_before_last.search(text, 0, cues.checked())) {
            const int64_t year = int64_t{today.year} - 2;
            return whole_year(year, L::kYearBeforeLastOpen + dec(year) + L::kLastYearClose).with(*m);
        }
    if (auto w = last_n_units(text, today, cues)) return *std::move(w);

    if (auto m = find(gate::three_days_ago, g.three_days_ago)) return single_day(add_days(today, -3), L::kThreeDaysAgo).with(*m);
    if (auto m = find(gate::two_days_ago, g.two_days_ago)) return single_day(add_days(today, -2), L::kTwoDaysAgo).with(*m);
    if (auto m = find(gate::yesterday, g.yesterday)) return single_day(add_days(today, -1), L::kYesterday).with(*m);
    if (auto m = find(gate::today, g.today)) return single_day(today, L::kToday).with(*m);

    if (auto w = week_part_rules(text, today, cues)) return *std::move(w);
    const Date monday = add_days(today, -weekday(today));
    if (auto m = find(gate::week_to_date, g.week_to_date)) return fixed(monday, today, L::kWeekToDate).with(*m);
    if (auto m = find(gate::last_week, g.last_week))
        return fixed(add_days(monday, -7), add_days(monday, -1), L::kLastWeek).with(*m);
    if (auto m = find(gate::month_to_date, g.month_to_date))
        return fixed(first_of_month(today), today, L::kMonthToDate).with(*m);
    if (auto m = find(gate::this_month, g.this_month))
        return fixed(first_of_month(today), Date{today.year, today.month, month_length(today.year, today.month)},
                     L::kThisMonth).with(*m);
    if (auto m = find(gate::last_month, g.last_month)) {
        const Date end = add_days(first_of_month(today), -1);
        return fixed(first_of_month(end), end, L::kLastMonth).with(*m);
    }
    if (auto w = now_rule(text, today)) return *std::move(w);
    return Window{add_days(today, -(kDefaultDays - 1)), today,
                  L::kDefaultOpen + dec(kDefaultDays) + L::kDefaultClose, true, {}};
}

}  // namespace harbex::corlith
