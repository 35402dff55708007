// The second group of main-window rules: half years, years, the last N
// units, day words, weeks, months, and the default window.
#include "gates.hpp"
#include "labels.hpp"
#include "months.hpp"
#include "window.hpp"

#include <algorithm>
#include <tuple>

namespace harbex::corlith {

namespace {

namespace L = labels;

constexpr int64_t kRecentHalfYearDays = 180;
constexpr int64_t kDaysPerWeek = 7;
constexpr int64_t kDaysPerQuarter = 90;
constexpr int64_t kDaysPerMonth = 30;
constexpr int64_t kDaysPerYear = 365;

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
    const bool first = m->group("half") == U"上" || m->group("h") == U"1";
    std::string note;
    if (m->matched("year")) year = year_of_text(m->group("year"));
    else if (m->matched("eyear")) year = year_of_text(m->group("eyear"));
    else if (m->matched("yearword")) year = year_of_word(m->group("yearword"), today);
    else {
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

// A count so large that its days would begin before the calendar does: the
// error names the words.
void check_count(int64_t n, Unit unit, Date today, u32view words) {
    const int64_t per = unit == Unit::day ? 1 : unit == Unit::week ? kDaysPerWeek : unit == Unit::month ? kDaysPerMonth
                      : unit == Unit::quarter ? kDaysPerQuarter : kDaysPerYear;
    if (n < ordinal(today) / per) return;
    rt::raise(py::handle(PyExc_OverflowError),
              "时间表述「" + rt::to_utf8(rt::from_u32(words)) + "」超出可计算的日期范围（公元1年至9999年）：date value out of range");
}

// 我不在的这两周, 离开这14天, 休假的这一个月: words before 这 that say the
// span is the one the user was away; they add nothing to its days. The
// start of the words, or `at` when there are none.
size_t away_words(u32view text, size_t at) {
    static constexpr u32view words[] = {U"不在", U"离开", U"出差", U"休假", U"请假", U"放假", U"没来", U"没在", U"走了", U"不在家",
                                        U"不在公司", U"外出"};
    size_t k = at;
    while (k > 0 && rt::is_space(text[k - 1])) --k;
    if (k > 0 && text[k - 1] == U'的') --k;
    for (u32view word : words)
        if (k >= word.size() && text.compare(k - word.size(), word.size(), word) == 0) {
            size_t f = k - word.size();
            // 我不在的, 我们离开: who was away.
            for (u32view who : {u32view(U"我们"), u32view(U"咱们"), u32view(U"我"), u32view(U"咱")})
                if (f >= who.size() && text.compare(f - who.size(), who.size(), who) == 0) {
                    f -= who.size();
                    break;
                }
            return f;
        }
    return at;
}

std::optional<Window> last_n_units(u32view text, Date today, Cues cues) {
    if (!gate::last_n_units.open(cues)) return std::nullopt;
    auto m = grammar().last_n_units.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    // 近半个月, 这半个月: the last fifteen days.
    if (m->matched("hm")) {
        constexpr int64_t half_month = 15;
        return up_to_today(today, half_month, L::kRecent + std::string("半个月（按") + dec(half_month) + "天计，含今天）").with(*m);
    }
    // 近一个半月, 过去两个半月: the months and a half month more.
    if (m->matched("mh")) {
        const auto n = num(m->group("mh"));
        if (!n || *n == 0) return std::nullopt;
        check_count(*n, Unit::month, today, m->group());
        constexpr int64_t half_month = 15;
        const int64_t days = *n * kDaysPerMonth + half_month;
        return up_to_today(today, days, L::kRecent + dec(*n) + "个半月（按" + dec(days) + "天计，含今天）").with(*m);
    }
    // Counts saturate (calendar.hpp) far below where these products wrap,
    // and any saturated count leaves the calendar.
    auto n = num(m->group(2));
    if (!n || *n == 0) return std::nullopt;
    const u32 unit = folded_unit(m->group(3));
    // 这两周, 这14天, 这一个月: the span that ends today; 这一周 and 这一天
    // are this week and today, read by their own rules.
    if (m->matched("this") && *n == 1 && unit != U"个月") return std::nullopt;
    // 上周一到周三这3天: after a period read right before it, 这 and a count
    // point back at that period (run_to_today), not at the days up to today.
    if (m->matched("this")) {
        size_t p = m->start();
        while (p > 0 && (rt::is_space(text[p - 1]) || text[p - 1] == U'的')) --p;
        constexpr size_t kPeriodChars = 24;
        const size_t from = p > kPeriodChars ? p - kPeriodChars : 0;
        if (p > 0) {
            const Window before = main_window(text.substr(from, p - from), today);
            if (!before.is_default && before.start && before.end && before.words.count > 0 &&
                from + before.words.extent(0).second == p)
                return std::nullopt;
        }
    }
    // 前三季度 names the first quarters of a year as often as the last ones:
    // not read, so asked.
    if (unit == U"季度" && text[m->start()] == U'前') return std::nullopt;
    Unit u = Unit::month;
    if (unit == U"天" || unit == U"日" || unit == U"tian" || unit == U"day" || unit == U"days") u = Unit::day;
    // 前一天, 前一日: the day before today, not the last day.
    if (u == Unit::day && *n == 1 && text[m->start()] == U'前' && (unit == U"天" || unit == U"日"))
        return named_window(Named::yesterday, today).with(*m);
    else if (unit == U"周") u = Unit::week;
    else if (rt::ends_with(unit, U"季度")) u = Unit::quarter;
    else if (unit == U"年") {
        // 前两年 may name the first years of a span: only 近, 最近 and 过去
        // count back from today.
        if (text[m->start()] == U'前') return std::nullopt;
        u = Unit::year;
    }
    // 近一年半: the years and a half year more.
    if (u == Unit::year && m->matched("half")) {
        const int64_t days = *n * kDaysPerYear + kRecentHalfYearDays;
        return up_to_today(today, days, L::kRecent + dec(*n) + "年半（按" + dec(days) + "天计，含今天）").with(*m);
    }
    check_count(*n, u, today, m->group());
    if (m->matched("this")) {
        // 这两周里, 这14天内: the span itself.
        size_t end = m->end();
        if (end < text.size() && (text[end] == U'里' || text[end] == U'内')) ++end;
        return recent_window(*n, u, today).with(away_words(text, m->start()), end);
    }
    return recent_window(*n, u, today).with(*m);
}

}  // namespace

Window named_window(Named what, Date today) {
    auto monday_of = [](Date d) { return add_days(d, -weekday(d)); };
    const int quarter = (today.month - 1) / 3 + 1;
    switch (what) {
        case Named::yesterday: return single_day(add_days(today, -1), L::kYesterday);
        case Named::today: return single_day(today, L::kToday);
        case Named::week_to_date: return fixed(monday_of(today), today, L::kWeekToDate);
        case Named::last_week: {
            const Date monday = monday_of(today);
            return fixed(add_days(monday, -7), add_days(monday, -1), L::kLastWeek);
        }
        case Named::month_to_date: return fixed(first_of_month(today), today, L::kMonthToDate);
        case Named::this_month:
            return fixed(first_of_month(today), Date{today.year, today.month, month_length(today.year, today.month)},
                         L::kThisMonth);
        case Named::last_month: {
            const Date end = add_days(first_of_month(today), -1);
            return fixed(first_of_month(end), end, L::kLastMonth);
        }
        case Named::quarter_to_date: return fixed(quarter_window(today.year, quarter).first, today, L::kQuarterToDate);
        case Named::last_quarter: {
            const int64_t year = quarter > 1 ? today.year : int64_t{today.year} - 1;
            const int q = quarter > 1 ? quarter - 1 : 4;
            auto [start, end] = quarter_window(year, q);
            return fixed(start, end, L::kPreviousQuarterOpen + dec(year) + L::kQuarterMid + dec(q) + L::kPreviousQuarterClose);
        }
        case Named::year_to_date: return fixed(checked_date(today.year, 1, 1), today, L::kYearToDate);
        case Named::last_year: {
            const int64_t year = int64_t{today.year} - 1;
            return whole_year(year, L::kLastYearOpen + dec(year) + L::kLastYearClose);
        }
    }
    date_range_error();
}

Window recent_window(int64_t n, Unit unit, Date today) {
    // Counts saturate (calendar.hpp) far below where these products wrap,
    // and any saturated count leaves the calendar.
    const std::string count = dec(n);
    switch (unit) {
        case Unit::day: return up_to_today(today, n, L::kRecent + count + L::kDaysClose);
        case Unit::week: return up_to_today(today, n * kDaysPerWeek, L::kRecent + count + L::kWeeksClose);
        case Unit::quarter:
            return up_to_today(today, n * kDaysPerQuarter,
                               L::kRecent + count + L::kQuartersMid + dec(n * kDaysPerQuarter) + L::kCountedDaysClose);
        case Unit::year:
            return up_to_today(today, n * kDaysPerYear,
                               L::kRecent + count + L::kYearsMid + dec(n * kDaysPerYear) + L::kCountedDaysClose);
        case Unit::month: break;
    }
    return up_to_today(today, n * kDaysPerMonth,
                       L::kRecent + count + L::kMonthsMid + dec(n * kDaysPerMonth) + L::kCountedDaysClose);
}

namespace {

// A letter as the ASCII letter it matches when case is ignored: the long s,
// the Kelvin sign and the two Turkish i match s, k and i.
char32_t letter(char32_t c) {
    if (c == U'\u017f') return U's';
    if (c == U'\u212a') return U'k';
    if (c == U'\u0130' || c == U'\u0131') return U'i';
    return rt::ascii_lower(c);
}

// Whether a word of the English pattern can start in the text: the first
// two letters of one of its words (yesterday, today, this, last, past,
// previous, year, month, in, a month's name) at a word's start.
bool english_word_can_start(u32view text) {
    static constexpr char32_t kStarts[][2] = {
        {U'y', U'e'}, {U't', U'o'}, {U't', U'h'}, {U'l', U'a'}, {U'p', U'r'}, {U'p', U'a'}, {U'm', U'o'},
        {U'i', U'n'}, {U'j', U'a'}, {U'f', U'e'}, {U'm', U'a'}, {U'a', U'p'}, {U'j', U'u'}, {U'a', U'u'},
        {U's', U'e'}, {U'o', U'c'}, {U'n', U'o'}, {U'd', U'e'},
    };
    for (size_t k = 0; k + 1 < text.size(); ++k) {
        const char32_t c = letter(text[k]);
        if (c < U'a' || c > U'z') continue;
        if (k > 0) {
            const char32_t b = letter(text[k - 1]);
            if ((b >= U'a' && b <= U'z') || rt::is_ascii_digit(b) || b == U'_') continue;
        }
        const char32_t n = letter(text[k + 1]);
        for (const auto& start : kStarts)
            if (start[0] == c && start[1] == n) return true;
    }
    return false;
}

}  // namespace

std::optional<Window> english_rule(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kLatin) || !english_word_can_start(text)) return std::nullopt;
    const Grammar& g = grammar();
    auto m = g.english_time.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    // The pattern's words are ASCII but for the letters that match ASCII
    // ones when case is ignored: fold those too.
    auto word = [&](std::string_view name) {
        std::string out;
        for (char32_t c : m->group(name)) out.push_back(static_cast<char>(letter(c)));
        return out;
    };
    if (m->matched("dby")) return single_day(add_days(today, -2), L::kTwoDaysAgo).with(*m);
    if (m->matched("lwe")) {
        const Date saturday = add_days(today, -weekday(today) - 2);
        return fixed(saturday, add_days(saturday, 1), "上周末（周六至周日，" + span_label(saturday, add_days(saturday, 1)) + "）")
            .with(*m);
    }
    if (m->matched("wday")) {
        // last Saturday: 上周六, the Saturday of last week.
        static constexpr std::string_view days[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
        const std::string w = word("wday").substr(0, 2);
        const int wd = static_cast<int>(std::find(std::begin(days), std::end(days), w) - std::begin(days));
        const Date day = add_days(today, wd - weekday(today) - 7);
        return single_day(day, "上周" + std::string(std::string_view("一二三四五六日").substr(3 * static_cast<size_t>(wd), 3)) + "（" + fmt(day) + "）")
            .with(*m);
    }
    if (m->matched("yesterday")) return named_window(Named::yesterday, today).with(*m);
    if (m->matched("today")) return named_window(Named::today, today).with(*m);
    if (m->matched("ytd")) return named_window(Named::year_to_date, today).with(*m);
    if (m->matched("mtd")) return named_window(Named::month_to_date, today).with(*m);
    if (m->matched("edge")) {
        // the first ten days of last month, the last week of this month.
        static constexpr std::string_view numbers[] = {"one", "two", "three", "four", "five", "six", "seven",
                                                       "eight", "nine", "ten"};
        const std::string n_word = word("en");
        int64_t n = m->matched("en") ? digits_value(m->group("en")).value_or(0) : 1;
        for (size_t i = 0; i < std::size(numbers); ++i)
            if (n_word == numbers[i]) n = static_cast<int64_t>(i) + 1;
        if (n_word == "fifteen") n = 15;
        if (n_word == "twenty") n = 20;
        const int64_t days = n * (word("eu").front() == 'w' ? 7 : 1);
        const Date month_first = m->matched("ethis") ? first_of_month(today) : first_of_month(add_days(first_of_month(today), -1));
        const Date month_last = Date{month_first.year, month_first.month, month_length(month_first.year, month_first.month)};
        if (days <= 0 || days > month_last.day) return std::nullopt;
        const bool first = word("edge") == "first";
        const Date a = first ? month_first : add_days(month_last, -(days - 1));
        const Date b = first ? add_days(month_first, days - 1) : month_last;
        return fixed(a, b, dec(month_first.year) + L::kYear + dec(month_first.month) + "月" + (first ? "前" : "最后") + dec(days) +
                               "天（" + span_label(a, b) + "）")
            .with(*m);
    }
    if (m->matched("unit")) {
        const std::string unit = word("unit");
        const bool now = m->matched("this");
        if (unit == "week") return named_window(now ? Named::week_to_date : Named::last_week, today).with(*m);
        if (unit == "month") return named_window(now ? Named::this_month : Named::last_month, today).with(*m);
        if (unit == "quarter") return named_window(now ? Named::quarter_to_date : Named::last_quarter, today).with(*m);
        return named_window(now ? Named::year_to_date : Named::last_year, today).with(*m);
    }
    if (m->matched("n")) {
        auto n = num(m->group("n"));
        if (!n || *n == 0) return std::nullopt;
        const char first = word("nunit").front();
        const Unit unit = first == 'd' ? Unit::day : first == 'w' ? Unit::week : first == 'q' ? Unit::quarter : Unit::month;
        check_count(*n, unit, today, m->group());
        return recent_window(*n, unit, today).with(*m);
    }
    // A month named without its year: the latest one begun.
    const int month = m->matched("may") ? 5 : english_month_number(m->group("month"));
    if (month == 0) return std::nullopt;
    if (m->matched("mday")) {
        // Dec 1: the latest such day begun.
        const int day = static_cast<int>(digits_value(m->group("mday")).value_or(0));
        if (!make_date(2000, month, day)) return std::nullopt;
        const Date d = latest_day(month, day, today);
        return single_day(d, fmt(d) + L::kSingleDay + yearless_note(dec(month) + "月" + dec(day) + "日", d.year)).with(*m);
    }
    const int64_t year = latest_day(month, 1, today).year;
    auto [start, end] = month_window(year, month);
    return fixed(start, end, dec(year) + L::kYear + dec(month) + L::kNaturalMonthClose + yearless_note(dec(month) + "月", year))
        .with(*m);
}

namespace {

// 今年截至5月底, 2025年截止到6月: the window runs to the end of the period
// named right after the words, which takes the window's year when it names
// none. 截至今天 and its kin run to today.
Window run_up_to(u32view text, Date today, Window w, size_t last, size_t k) {
    // 今年以来的毛利，截至昨天: the words may close the clause after the one
    // that holds the period; the words between are no part of the window.
    if (k < text.size() && text[k] != U'截') {
        size_t comma = k;
        while (comma < text.size() && text[comma] != U'，' && text[comma] != U',' && text[comma] != U'截') ++comma;
        if (comma >= text.size() || text[comma] == U'截') return w;
        k = comma + 1;
        while (k < text.size() && rt::is_space(text[k])) ++k;
        last = k;
    }
    if (k >= text.size() || text[k] != U'截' || !up_to_words(text, k)) return w;
    size_t j = k + up_to_words(text, k);
    while (j < text.size() && (rt::is_space(text[j]) || text[j] == U'的')) ++j;
    static constexpr u32view now[] = {U"今天", U"今日", U"现在", U"目前", U"当前"};
    for (u32view word : now)
        if (text.compare(j, word.size(), word) == 0) {
            if (*w.start > today) return w;
            w.end = today;
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）";
            return std::move(w).with(last, j + word.size());
        }
    // The period named right after: a few characters (2025年12月31日), so
    // that reading it costs the same whatever follows.
    constexpr size_t kPeriodChars = 24;
    const u32view rest = text.substr(j, kPeriodChars);
    Window until = main_window(rest, today);
    if (until.label.find(L::kYearlessOpen) != std::string::npos) until = main_window(rest, Date{w.start->year, 12, 31});
    if (until.is_default || !until.start || !until.end || until.words.count == 0 || until.words.at[0].first != 0)
        return w;
    // 1月1日截至昨天, 上周一截止到今天: a day before the words is where the
    // window starts.
    if (*until.end < *w.start || (*until.end > *w.end && *w.start != *w.end)) return w;
    size_t to = 0;
    for (uint8_t i = 0; i < until.words.count; ++i) to = std::max<size_t>(to, until.words.at[i].second);
    w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(*until.end) + "（截至" + fmt(*until.end) + "）";
    w.end = until.end;
    return std::move(w).with(last, j + to + until_close(text, j + to));
}

}  // namespace

size_t up_to_words(u32view text, size_t k) {
    if (text.compare(k, 2, U"截至") != 0 && text.compare(k, 2, U"截止") != 0) return 0;
    return text.compare(k + 2, 1, U"到") == 0 || text.compare(k + 2, 1, U"至") == 0 ? 3 : 2;
}

size_t until_close(u32view text, size_t k) { return text.compare(k, 2, U"为止") == 0 ? 2 : 0; }

size_t up_to_at(u32view text) {
    for (size_t k = text.find(U'截'); k != u32view::npos; k = text.find(U'截', k + 1))
        if (up_to_words(text, k)) return k;
    return u32view::npos;
}

Window without_today(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || *w.end < today || *w.start >= today) return w;
    if (text.find(U"今") == u32view::npos && text.find(U"当天") == u32view::npos && text.find(U"oday") == u32view::npos)
        return w;
    static constexpr u32view phrases[] = {
        U"今天不算", U"今日不算", U"今天除外", U"今天不含", U"今天不计", U"不算今天", U"不含今天", U"不包含今天",
        U"不包括今天", U"不计今天", U"除了今天", U"除去今天", U"扣除今天", U"去掉今天", U"剔除今天", U"排除今天",
        U"不含今日", U"不含当天", U"excluding today", U"Excluding today", U"not counting today", U"not including today",
        U"except today", U"without today",
    };
    for (u32view phrase : phrases) {
        const size_t at = text.find(phrase);
        if (at == u32view::npos) continue;
        // The last N days without today are the N days up to yesterday.
        const bool counted = w.label.rfind(L::kRecent, 0) == 0 && *w.end == today;
        if (counted) w.start = add_days(*w.start, -1);
        w.end = add_days(today, -1);
        std::string what = w.label.substr(0, w.label.find(L::kNoteOpen));
        if (const size_t k = what.find("（含今天"); k != std::string::npos) what = what.substr(0, k);
        w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(*w.end) + "（" + what + "，不含今天）";
        return std::move(w).with(at, at + phrase.size());
    }
    return w;
}

namespace {

// A count of days or weeks at j (三天, 7 天, 两个星期, 几周 with `few`): the
// count (0 for 几), the days in one unit and where the words end; none
// without a count and a unit.
struct DayCount {
    int64_t count, per;
    size_t end;
};
std::optional<DayCount> day_count_at(u32view text, size_t j, bool few) {
    const u32view numerals = few ? u32view(U"一两二三四五六七八九十几") : u32view(U"一两二三四五六七八九十");
    size_t d = j;
    while (d < text.size() && d < j + 3 && (rt::is_ascii_digit(text[d]) || numerals.find(text[d]) != u32view::npos)) ++d;
    if (d == j) return std::nullopt;
    const u32view written = text.substr(j, d - j);
    const auto count = written == U"几" ? std::optional<int64_t>(0) : num(written);
    if (!count) return std::nullopt;
    while (d < text.size() && rt::is_space(text[d])) ++d;
    if (d < text.size() && text[d] == U'个') ++d;
    if (d < text.size() && (text[d] == U'天' || text[d] == U'日')) return DayCount{*count, 1, d + 1};
    if (d < text.size() && text[d] == U'周' && !(d + 1 < text.size() && text[d + 1] == U'期')) return DayCount{*count, 7, d + 1};
    if (text.compare(d, 2, U"星期") == 0 || text.compare(d, 2, U"礼拜") == 0) return DayCount{*count, 7, d + 2};
    return std::nullopt;
}

}  // namespace

size_t span_back_words(u32view text, size_t k, int64_t days) {
    static constexpr u32view words[] = {U"这一段时间", U"那一段时间", U"这段时间", U"那段时间", U"这段期间", U"那段期间",
                                        U"这段日子", U"那段日子", U"这一段", U"那一段", U"这段", U"那段", U"这阵子",
                                        U"那阵子", U"这几天", U"那几天", U"这些天", U"那些天", U"这些日子", U"那些日子",
                                        U"这期间", U"那期间", U"期间", U"之间"};
    for (u32view word : words)
        if (text.compare(k, word.size(), word) == 0) return word.size();
    // the Halloween to Thanksgiving stretch: an English word for a span, after it.
    for (u32view word : {u32view(U"stretch"), u32view(U"span"), u32view(U"period"), u32view(U"window")}) {
        const size_t e = k + word.size();
        bool same = e <= text.size() && (e == text.size() || !((text[e] | 0x20) >= U'a' && (text[e] | 0x20) <= U'z'));
        for (size_t q = 0; same && q < word.size(); ++q) same = (text[k + q] | 0x20) == word[q];
        if (same) return word.size();
    }
    // 这三天, 那两周, 这几周, 这一周, 这14天: a count of days or weeks that
    // fits the span read (its length in those units; 几 any few of them).
    if (days <= 1 || k >= text.size() || (text[k] != U'这' && text[k] != U'那')) return 0;
    const auto c = day_count_at(text, k + 1, true);
    if (!c) return 0;
    const size_t n = c->end - k;
    if (c->count == 0) return days > c->per && days <= c->per * 10 ? n : 0;
    // 这一周: a span of a week or less.
    if (c->per == 7 && c->count == 1) return days <= 7 ? n : 0;
    return c->count * c->per == days ? n : 0;
}

namespace {

int part_count(u32view t);

// 三天前, 一周前, 两个星期以前: the one day that many days or weeks before
// today; 上周同一天, 上周的今天, 去年今天, 上个月的今天: today's day in the
// week, month or year before. A count before it (近三天前) or a part after
// it (三天前后) is no such day.
std::optional<Window> days_ago(u32view text, Date today) {
    // A literal check first: a unit before 前, or 上/去 with a day after them.
    bool may = false;
    for (size_t k = text.find(U'前'); !may && k != u32view::npos; k = text.find(U'前', k + 1))
        may = k > 0 && u32view(U"天日周期拜以之").find(text[k - 1]) != u32view::npos;
    if (!may && text.find_first_of(U"上去") != u32view::npos)
        for (u32view day : {u32view(U"今天"), u32view(U"今日"), u32view(U"同一"), u32view(U"这天"), u32view(U"这一天")})
            may = may || text.find(day) != u32view::npos;
    if (!may) return std::nullopt;
    static const rt::Regex& ago = rt::make_kept<rt::Regex>(
        R"re((?<![近最过这那上前第每0-9一两二三四五六七八九十几多])(?P<n>[0-9]{1,3}|[一两二三四五六七八九十]{1,3})\s*)re"
        R"re((?P<u>天|日|周|个星期|星期|个礼拜|礼拜)\s*(?:之|以)?前(?![后天年日0-9一两二三四五六七八九十几])|)re"
        R"re((?P<p>上上周|上周|上个?礼拜|上个?星期|上一?个?月|去年|上一?年)\s*(?:的\s*)?(?:今天|今日|同一天|同一日|这一天|这天)(?![起以]))re");
    auto m = ago.search(text);
    if (!m) return std::nullopt;
    if (m->matched("n")) {
        const int64_t count = part_count(m->group("n"));
        if (count <= 0 || count > 400) return std::nullopt;
        const bool weeks = m->group("u") != U"天" && m->group("u") != U"日";
        const Date day = add_days(today, -(weeks ? 7 : 1) * count);
        return single_day(day, rt::to_utf8(rt::from_u32(m->group())) + "（" + fmt(day) + "，单日）").with(*m);
    }
    const u32view p = m->group("p");
    Date day = today;
    if (p.find(U'周') != u32view::npos || p.find(U'礼') != u32view::npos || p.find(U'星') != u32view::npos)
        day = add_days(today, p.substr(0, 2) == U"上上" ? -14 : -7);
    else if (p.find(U'月') != u32view::npos) day = shift_months(today, -1);
    else day = clamp_last_year(today);
    return single_day(day, rt::to_utf8(rt::from_u32(m->group())) + "（" + fmt(day) + "，单日）").with(*m);
}

// The words at k that name the weekdays (工作日, 周一到周五) or the weekend
// days (周末, 双休日) of a week, with which of the two; 0 without any.
std::pair<size_t, bool> weekday_set_words(u32view text, size_t k) {
    static constexpr std::pair<u32view, bool> kWords[] = {
        {U"工作日", false}, {U"周一到周五", false}, {U"周一至周五", false}, {U"平日", false}, {U"周中", false},
        {U"双休日", true},  {U"双休", true},        {U"周六日", true},      {U"周末", true},
    };
    if (k >= text.size() || u32view(U"工周平双").find(text[k]) == u32view::npos) return {0, false};
    for (const auto& [word, weekend] : kWords)
        if (text.compare(k, word.size(), word) == 0) return {word.size(), weekend};
    return {0, false};
}

// 只看工作日, 仅统计周末, 只算工作日的话: a clause of its own outside the
// window's words [first, last) that keeps only the weekdays or the weekend
// days; it stands at the start, after a framing word (假如, 要是) or after
// punctuation, and ends the clause.
}  // namespace

std::optional<OnlyPart> only_part_clause(u32view text, size_t first, size_t last) {
    if (text.find_first_of(U"只仅") == u32view::npos) return std::nullopt;
    static constexpr u32view kVerbs[] = {U"统计", U"考虑", U"看", U"算", U"计", U"查", U"要", U"取", U"包括", U"含"};
    static constexpr u32view kClauseEnd = U"，,。;；！？!? ";
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] != U'只' && text[i] != U'仅') || (i >= first && i < last)) continue;
        if (i > 0 && kClauseEnd.find(text[i - 1]) == u32view::npos &&
            u32view(U"如果是设倘若").find(text[i - 1]) == u32view::npos)
            continue;
        size_t k = i + 1;
        for (u32view v : kVerbs)
            if (text.compare(k, v.size(), v) == 0) {
                k += v.size();
                break;
            }
        const auto [n, weekend] = weekday_set_words(text, k);
        if (n == 0) continue;
        size_t e = k + n;
        if (text.compare(e, 2, U"的话") == 0) e += 2;
        if ((e > first && i < last) || (e < text.size() && kClauseEnd.find(text[e]) == u32view::npos)) continue;
        return OnlyPart{i, e, weekend};
    }
    return std::nullopt;
}

Window run_to_today(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0 || *w.start > today) return w;
    size_t last = 0;
    for (uint8_t i = 0; i < w.words.count; ++i) last = std::max<size_t>(last, w.words.at[i].second);
    size_t k = last;
    while (k < text.size() && (rt::is_space(text[k]) || text[k] == U'的')) ++k;
    static constexpr u32view tails[] = {U"到目前为止", U"至今天", U"至今日", U"到今天", U"到今日", U"至今", U"迄今",
                                        U"到现在", U"至现在", U"到目前", U"至目前", U"以来"};
    // 黑五到网一这几天, 11月20日到25日这段时间: words that point back at a span.
    // A span cut at today (黑五到网一 asked on 黑五) is a span all the same.
    if (*w.end > *w.start || w.label.find(L::kCutAtToday) != std::string::npos)
        if (const size_t n = span_back_words(text, k, days_between(*w.start, *w.end) + 1)) {
            // Right after the span, one stretch with it (15日期间), so that no
            // word is read across the two (日期).
            for (uint8_t i = 0; i < w.words.count && k == last; ++i)
                if (w.words.at[i].second == last) {
                    w.words.at[i].second = static_cast<uint32_t>(k + n);
                    return w;
                }
            return std::move(w).with(last, k + n);
        }
    // 上周工作日, 本周的周末, 黑五那周的工作日: the weekdays or the weekend
    // days of the window, read only where they are one run of days in it
    // (上个月的工作日 is not: asked). 只看工作日 in a clause of its own before
    // or after the window (要是只看工作日，上周的订单量; 上周销量，只算周末) is so too.
    auto weekday_part = [&](bool weekend, size_t from, size_t to) -> std::optional<Window> {
        if (days_between(*w.start, *w.end) >= 366) return std::nullopt;
        std::optional<Date> a, b;
        int64_t held = 0;
        for (Date d = *w.start; d <= *w.end; d = add_days(d, 1))
            if ((weekday(d) >= 5) == weekend) {
                if (!a) a = d;
                b = d;
                ++held;
            }
        if (!a || held != days_between(*a, *b) + 1) return std::nullopt;
        Window part = w;
        const size_t note = part.label.find(L::kNoteOpen);
        part.label = L::kRangeOpen + fmt(*a) + L::kRangeJoin + fmt(*b) + "（" + part.label.substr(0, note) +
                     (weekend ? "中的周末" : "中的工作日") + "）" + (note == std::string::npos ? std::string() : part.label.substr(note));
        part.start = a;
        part.end = b;
        return std::move(part).with(from, to);
    };
    if (const auto [n, weekend] = weekday_set_words(text, k); n > 0)
        if (auto part = weekday_part(weekend, last, k + n)) return *std::move(part);
    if (const auto only = only_part_clause(text, w.words.extent(text.size()).first, last))
        if (auto part = weekday_part(only->weekend, only->start, only->end)) return *std::move(part);
    // 上个月各国家的在途，月底那天: a day of the month read before, named in
    // the clause after it (its last or first day); 月底 alone so for a state.
    if (is_whole_month(*w.start, *w.end)) {
        size_t j = k;
        while (j < text.size() && j < k + 24 && text[j] != U'，' && text[j] != U',') ++j;
        if (j < text.size() && j < k + 24) {
            ++j;
            while (j < text.size() && rt::is_space(text[j])) ++j;
            struct DayWord {
                u32view word;
                bool last, needs_day;
            };
            static constexpr DayWord words[] = {{U"月底", true, false}, {U"月末", true, false}, {U"最后一天", true, false},
                                                {U"月初", false, true}, {U"第一天", false, false}};
            for (const DayWord& d : words) {
                if (text.compare(j, d.word.size(), d.word) != 0) continue;
                size_t e = j + d.word.size();
                size_t said = 0;
                for (u32view day : {u32view(U"那一天"), u32view(U"那天"), u32view(U"当天"), u32view(U"这天")})
                    if (text.compare(e, day.size(), day) == 0) {
                        said = day.size();
                        break;
                    }
                if (!said && (d.needs_day || (d.last && d.word != U"最后一天" && !asks_a_state(text)))) break;
                const Date day = d.last ? *w.end : *w.start;
                if (day > today) break;
                w.label = w.label.substr(0, w.label.find(L::kNoteOpen)) + (d.last ? "的最后一天（" : "的第一天（") + fmt(day) + "）" +
                          (w.label.find(L::kNoteOpen) == std::string::npos ? std::string() : w.label.substr(w.label.find(L::kNoteOpen)));
                w.start = w.end = day;
                return std::move(w).with(j, e + said);
            }
        }
    }
    // 11.15那天, 上周五当天, 双11，当天: words that point back at a day read
    // right before them, a comma between allowed.
    if (*w.start == *w.end) {
        size_t j = k;
        if (j < text.size() && (text[j] == U'，' || text[j] == U',')) ++j;
        while (j < text.size() && rt::is_space(text[j])) ++j;
        for (u32view word : {u32view(U"那一天"), u32view(U"这一天"), u32view(U"那天"), u32view(U"这天"), u32view(U"当天"),
                             u32view(U"当日"), u32view(U"那日")})
            if (text.compare(j, word.size(), word) == 0) return std::move(w).with(last, j + word.size());
    }
    // 万圣节前一周（10月24到30号）: a period named and its dates in brackets
    // after it. The dates written are the window; the label says when they
    // are not the days the name reads as.
    if (k < text.size() && (text[k] == U'（' || text[k] == U'(')) {
        const size_t close_at = text.find_first_of(U"）)", k + 1);
        if (close_at != u32view::npos && close_at - k <= 32 && close_at > k + 1) {
            const u32view inside = text.substr(k + 1, close_at - k - 1);
            Window dates = main_window(inside, today);
            if (!dates.is_default && dates.start && dates.end && dates.label.find(L::kYearlessOpen) != std::string::npos &&
                dates.start->year != w.start->year)
                dates = main_window(inside, Date{w.start->year, 12, 31});
            size_t first = inside.size(), to = 0;
            for (uint8_t i = 0; i < dates.words.count; ++i) {
                first = std::min<size_t>(first, dates.words.at[i].first);
                to = std::max<size_t>(to, dates.words.at[i].second);
            }
            while (to < inside.size() && rt::is_space(inside[to])) ++to;
            size_t opens = 0;
            while (opens < inside.size() && rt::is_space(inside[opens])) ++opens;
            if (!dates.is_default && dates.start && dates.end && dates.words.count > 0 && opens == first &&
                to == inside.size()) {
                if (*dates.start != *w.start || *dates.end != *w.end) {
                    const std::string named = w.label.substr(0, w.label.find(L::kNoteOpen));
                    w.label = L::kRangeOpen + fmt(*dates.start) + L::kRangeJoin + fmt(*dates.end) + "（按括号内写明的日期；" + named + "）";
                    w.start = dates.start;
                    w.end = dates.end;
                }
                return std::move(w).with(last, close_at + 1);
            }
        }
    }
    // 上月（自然月）, 本周(自然周): the kind of the period said again in brackets.
    if (k < text.size() && (text[k] == U'（' || text[k] == U'(')) {
        size_t j = k + 1;
        if (text.compare(j, 2, U"自然") == 0) j += 2;
        for (u32view unit : {u32view(U"季度"), u32view(U"周"), u32view(U"月"), u32view(U"年")})
            if (j > k + 1 && text.compare(j, unit.size(), unit) == 0) {
                j += unit.size();
                if (j < text.size() && (text[j] == U'）' || text[j] == U')')) return std::move(w).with(last, j + 1);
                break;
            }
    }
    // 上个月整月: words that say the month is whole.
    if (is_whole_month(*w.start, *w.end))
        for (u32view whole : {u32view(U"一整个月"), u32view(U"整个月"), u32view(U"一整月"), u32view(U"整月"), u32view(U"全月")})
            if (text.compare(k, whole.size(), whole) == 0) return std::move(w).with(last, k + whole.size());
    // Q4 so far, from Dec 1 to today.
    static constexpr u32view english_tails[] = {U"so far", U"to date", U"to today", U"till today", U"until today",
                                                U"through today", U"to now", U"until now", U"till now"};
    for (u32view tail : english_tails) {
        if (k + tail.size() > text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < tail.size() && same; ++i) same = letter(text[k + i]) == tail[i];
        if (!same || (k + tail.size() < text.size() && rt::is_ascii_alnum(text[k + tail.size()]))) continue;
        // Q4 so far when Q4 is over: the whole of it; from Dec 1 to today: up to today.
        const bool so_far = tail == U"so far" || tail == U"to date";
        if (so_far ? *w.end > today : *w.end != today) {
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）";
            w.end = today;
        }
        // from Dec 1 to today: the word that opens the range.
        size_t first = w.words.at[0].first, f = first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        if (f >= 4 && f < first && letter(text[f - 4]) == U'f' && letter(text[f - 3]) == U'r' && letter(text[f - 2]) == U'o' &&
            letter(text[f - 1]) == U'm' && (f == 4 || !rt::is_ascii_alnum(text[f - 5])))
            w.words.add(f - 4, first);
        return std::move(w).with(last, k + tail.size());
    }
    // 本月到昨天为止: 为止 closes a window that runs up to a day.
    if (const size_t n = until_close(text, k)) {
        size_t first = w.words.at[0].first;
        for (uint8_t i = 0; i < w.words.count; ++i) first = std::min<size_t>(first, w.words.at[i].first);
        size_t f = first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        const bool opened = f > 0 && (text[f - 1] == U'到' || text[f - 1] == U'至');
        // 到昨天为止 alone: 截至昨天.
        if (opened && *w.start == *w.end && asks_a_state(text)) return std::move(w).with(f - 1, k + n);
        bool joined = false;
        for (size_t i = first; i < last && !joined; ++i) joined = text[i] == U'到' || text[i] == U'至';
        if (joined) return std::move(w).with(last, k + n);
    }
    // 自12月14日起, 从国庆开始, 打从上周一起: a start with no end runs to today.
    // 自X起至Y has its end after it, and is left to the range rules.
    {
        size_t first = w.words.at[0].first;
        for (uint8_t i = 0; i < w.words.count; ++i) first = std::min<size_t>(first, w.words.at[i].first);
        size_t f = first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        size_t said = 0;
        if (text.compare(k, 2, U"开始") == 0) said = 2;
        else if (k < text.size() && text[k] == U'起' && text.compare(k, 2, U"起来") != 0) said = 1;
        if (said && text.compare(k + said, 2, U"以来") == 0) said += 2;
        size_t after = k + said;
        while (after < text.size() && rt::is_space(text[after])) ++after;
        // 从12月1号开始到现在: the end said after the start is today.
        for (u32view tail : tails)
            if (said && text.compare(after, tail.size(), tail) == 0) {
                said = after + tail.size() - k;
                after = k + said;
                break;
            }
        const bool ends_later = after < text.size() && (text[after] == U'到' || text[after] == U'至' || text[after] == U'止');
        // since Monday, ever since Black Friday, sales since 12/1: the English
        // opener alone runs to today; since X until Y is left to the ranges.
        size_t since = 0;
        if (!said && w.words.count == 1 && f >= 5 && letter(text[f - 5]) == U's' && letter(text[f - 4]) == U'i' && letter(text[f - 3]) == U'n' &&
            letter(text[f - 2]) == U'c' && letter(text[f - 1]) == U'e' && (f == 5 || !rt::is_ascii_alnum(text[f - 6])) && f < first) {
            size_t u = k;
            while (u < text.size() && !(letter(text[u]) >= U'a' && letter(text[u]) <= U'z') && u < k + 3) ++u;
            bool until = false;
            for (u32view word : {u32view(U"until"), u32view(U"till"), u32view(U"to"), u32view(U"through")}) {
                bool same = u + word.size() <= text.size() && (u + word.size() == text.size() || !(letter(text[u + word.size()]) >= U'a' && letter(text[u + word.size()]) <= U'z'));
                for (size_t i = 0; same && i < word.size(); ++i) same = letter(text[u + i]) == word[i];
                until = until || same;
            }
            if (!until && !ends_later) since = 5;
        }
        // 自打上周一起: 自打 and 打从 open as 自 and 从 do.
        size_t opener = f > 0 && (text[f - 1] == U'自' || text[f - 1] == U'从') ? 1 : 0;
        if (!opener && f >= 2 && text.compare(f - 2, 2, U"自打") == 0) opener = 2;
        if (since && *w.start <= today) {
            if (*w.end != today) {
                const size_t noted = w.label.find(L::kNoteOpen);
                w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）" +
                          (noted == std::string::npos ? std::string() : w.label.substr(noted));
                w.end = today;
            }
            w.words.add(f - since, first);
            return w;
        }
        if (said && opener && !ends_later) {
            if (*w.end != today) {
                const size_t noted = w.label.find(L::kNoteOpen);
                w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）" +
                          (noted == std::string::npos ? std::string() : w.label.substr(noted));
                w.end = today;
            }
            w.words.add(f - opener, first);
            return std::move(w).with(last, k + said);
        }
    }
    for (u32view tail : tails) {
        if (text.compare(k, tail.size(), tail) != 0) continue;
        // 至今年2月: 至 and a period of this year, not 至今.
        if (tail == U"至今" && k + 2 < text.size() && text[k + 2] == U'年') continue;
        if (*w.end != today) {
            const std::string& label = w.label;
            const size_t noted = label.find(L::kNoteOpen);
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）" +
                      (noted == std::string::npos ? std::string() : label.substr(noted));
            w.end = today;
        }
        return std::move(w).with(last, k + tail.size());
    }
    return run_up_to(text, today, std::move(w), last, k);
}

namespace {

// A period wholly after today, read as such and labelled as still to come:
// the planner asks whether the last one is meant.
std::optional<Window> future_rule(u32view text, Date today, Cues cues) {
    if (text.find(U'明') == u32view::npos && text.find(U'后') == u32view::npos && text.find(U'下') == u32view::npos)
        return std::nullopt;
    auto m = grammar().future.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    Date start = today, end = today;
    if (m->matched("day")) {
        const u32view word = m->group("day");
        start = end = add_days(today, word == U"大后天" ? 3 : word == U"后天" ? 2 : 1);
    } else if (m->matched("week")) {
        start = add_days(today, 7 - weekday(today));
        end = add_days(start, 6);
        if (m->matched("wd")) {
            const char32_t c = m->group("wd")[0];
            const int k = c >= U'1' && c <= U'7' ? static_cast<int>(c - U'1')
                                                 : std::min<int>(static_cast<int>(u32view(U"一二三四五六日天").find(c)), 6);
            start = end = add_days(start, k);
        }
    } else if (m->matched("month")) {
        const Date next = shift_months(first_of_month(today), 1);
        start = next;
        end = Date{next.year, next.month, month_length(next.year, next.month)};
    } else if (m->matched("quarter")) {
        const int q = (today.month - 1) / 3 + 1;
        const int64_t year = q == 4 ? int64_t{today.year} + 1 : today.year;
        std::tie(start, end) = quarter_window(year, q == 4 ? 1 : q + 1);
    } else {
        start = checked_date(int64_t{today.year} + 1, 1, 1);
        end = checked_date(int64_t{today.year} + 1, 12, 31);
    }
    const std::string word = rt::to_utf8(rt::from_u32(m->group()));
    return fixed(start, end, word + "（" + span_label(start, end) + "）" + L::kNotComeOpen + fmt(start) + "）").with(*m);
}

}  // namespace

Window relative_rules(u32view text, Date today, Cues cues) {
    const Grammar& g = grammar();
    if (auto w = english_rule(text, today, cues)) return *std::move(w);
    auto find = [&](const Gate& gate, const rt::Regex& re) {
        return gate.open(cues) ? re.search(text, 0, cues.checked()) : std::nullopt;
    };
    if (auto w = days_ago(text, today)) return *std::move(w);
    if (auto m = find(gate::recent_half_year, g.recent_half_year))
        return up_to_today(today, kRecentHalfYearDays, L::kRecentHalfYear).with(*m);
    if (gate::half_year.open(cues))
        if (auto w = half_year(text, today, cues)) return *std::move(w);
    if (auto m = find(gate::whole_year, g.whole_year)) {
        const int64_t year = year_of_text(m->group(1));
        return whole_year(year, dec(year) + L::kWholeYear).with(*m);
    }
    if (auto m = find(gate::year_to_date, g.year_to_date)) {
        // 今年全年: the whole calendar year, as a year named by its number.
        if (m->group() == U"今年" || m->group() == U"本年") {
            size_t k = m->end();
            while (k < text.size() && rt::is_space(text[k])) ++k;
            if (text.compare(k, 2, U"全年") == 0 || text.compare(k, 2, U"整年") == 0)
                return whole_year(today.year, dec(today.year) + L::kWholeYear).with(m->start(), k + 2);
        }
        return named_window(Named::year_to_date, today).with(*m);
    }
    if (auto m = find(gate::last_year, g.last_year)) return named_window(Named::last_year, today).with(*m);
    // 全年 alone: this calendar year, as 今年全年.
    for (u32view word : {u32view(U"全年"), u32view(U"整年")})
        if (size_t k = text.find(word); k != u32view::npos && (k == 0 || u32view(U"年今去前明本上0123456789").find(text[k - 1]) == u32view::npos))
            return whole_year(today.year, dec(today.year) + L::kWholeYear).with(k, k + 2);
    if (cues.has(cue::of(U'前')) && cues.has(cue::of(U'年')))
        if (auto m = g.year_before_last.search(text, 0, cues.checked())) {
            // 大前年: the year before that.
            if (m->start() > 0 && text[m->start() - 1] == U'大') {
                const int64_t year = int64_t{today.year} - 3;
                return whole_year(year, "大前年（" + dec(year) + L::kLastYearClose).with(m->start() - 1, m->end());
            }
            const int64_t year = int64_t{today.year} - 2;
            return whole_year(year, L::kYearBeforeLastOpen + dec(year) + L::kLastYearClose).with(*m);
        }
    if (auto w = last_n_units(text, today, cues)) return *std::move(w);

    // 前儿个, 大前儿: the spoken 前天 and 大前天 (儿 is no cue: a literal check).
    if (cues.has(cue::of(U'前')))
        for (size_t k = text.find(U"前儿"); k != u32view::npos; k = text.find(U"前儿", k + 1)) {
            if (k + 2 < text.size() && text[k + 2] == U'童') continue;  // 之前儿童用品
            const size_t end = k + 2 + (k + 2 < text.size() && text[k + 2] == U'个');
            if (k > 0 && text[k - 1] == U'大') return single_day(add_days(today, -3), L::kThreeDaysAgo).with(k - 1, end);
            return single_day(add_days(today, -2), L::kTwoDaysAgo).with(k, end);
        }
    if (auto m = find(gate::three_days_ago, g.three_days_ago)) return single_day(add_days(today, -3), L::kThreeDaysAgo).with(*m);
    if (auto m = find(gate::two_days_ago, g.two_days_ago)) return single_day(add_days(today, -2), L::kTwoDaysAgo).with(*m);
    if (auto m = find(gate::yesterday, g.yesterday)) return named_window(Named::yesterday, today).with(*m);
    if (auto m = find(gate::today, g.today)) return named_window(Named::today, today).with(*m);

    if (auto w = week_part_rules(text, today, cues)) return *std::move(w);
    if (auto m = find(gate::week_to_date, g.week_to_date)) return named_window(Named::week_to_date, today).with(*m);
    if (auto m = find(gate::last_week, g.last_week)) return named_window(Named::last_week, today).with(*m);
    if (auto m = find(gate::month_to_date, g.month_to_date)) return named_window(Named::month_to_date, today).with(*m);
    if (auto m = find(gate::this_month, g.this_month)) return named_window(Named::this_month, today).with(*m);
    if (cues.has(cue::of(U'上')) && cues.has(cue::of(U'月')) && text.find(U"上上") != u32view::npos)
        if (auto m = g.month_before_last.search(text, 0, cues.checked())) {
            const Date end = add_days(first_of_month(shift_months(today, -1)), -1);
            const Date start = first_of_month(end);
            return fixed(start, end, L::kMonthBeforeLastOpen + dec(start.year) + L::kYear + dec(start.month) + "月，自然月）")
                .with(*m);
        }
    if (auto m = find(gate::last_month, g.last_month)) {
        // 上月同期 alone: the days of last month that this month has had so far.
        size_t k = m->end();
        while (k < text.size() && rt::is_space(text[k])) ++k;
        if (text.compare(k, 2, U"同期") == 0) {
            const Date start = first_of_month(shift_months(today, -1)), end = shift_months(today, -1);
            return fixed(start, end, std::string(L::kSamePeriodOfLastMonth) + span_label(start, end) + "）")
                .with(m->start(), k + 2);
        }
        return named_window(Named::last_month, today).with(*m);
    }
    if (auto w = now_rule(text, today)) return *std::move(w);
    // Last: a period to come beside one past (上周一到下周三) is no window.
    if (auto w = future_rule(text, today, cues)) return *std::move(w);
    return Window{add_days(today, -(kDefaultDays - 1)), today,
                  L::kDefaultOpen + dec(kDefaultDays) + L::kDefaultClose, true, {}};
}

}  // namespace harbex::corlith

namespace harbex::corlith {

namespace {

// The words that stand for one day (那天, 当天, 那一天).
constexpr u32view kDayWords[] = {U"那一天", U"这一天", U"那一日", U"那天", U"这天", U"当天", U"那日", U"当日"};
// The words that run a day to today (从那天到现在, 那天以来, 那天起).
constexpr u32view kToNowWords[] = {U"到目前为止", U"至今天", U"到今天", U"到现在", U"至现在", U"到目前", U"至今", U"迄今",
                                   U"以来", U"起", U"开始"};
// The words that name the week that holds a day.
constexpr u32view kWeekWords[] = {U"所在的那一周", U"所在的一周", U"所在的周", U"所在那周", U"所在周", U"的那一周", U"那一周",
                                  U"那个星期", U"那个礼拜", U"那星期", U"那礼拜", U"那周", U"当周"};

template <size_t N>
size_t word_at(u32view text, size_t k, const u32view (&words)[N]) {
    for (u32view word : words)
        if (text.compare(k, word.size(), word) == 0) return word.size();
    return 0;
}

size_t skip_blanks(u32view text, size_t k) {
    while (k < text.size() && rt::is_space(text[k])) ++k;
    return k;
}

bool inside(const Words& words, size_t s, size_t e) {
    for (uint8_t i = 0; i < words.count; ++i)
        if (s >= words.at[i].first && e <= words.at[i].second) return true;
    return false;
}

std::string name_of(const std::string& label) {
    std::string name = label.substr(0, label.find(L::kNoteOpen));
    const std::string_view single = L::kSingleDay;
    if (name.size() > single.size() && name.compare(name.size() - single.size(), single.size(), single) == 0)
        name.resize(name.size() - single.size());
    return name;
}
std::string note_of(const std::string& label) {
    const size_t at = label.find(L::kNoteOpen);
    return at == std::string::npos ? std::string() : label.substr(at);
}

}  // namespace

Window day_words(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0 || *w.start > today) return w;
    auto [first, last] = w.words.extent(text.size());
    size_t k = last;
    while (k < text.size() && (rt::is_space(text[k]) || text[k] == U'的')) ++k;
    // 12月14日前后, 国庆前后三天: the days around the period, three either side
    // unless a count says how many.
    // Not 前后对比, 前后变化 (before against after), nor around a period
    // longer than a week (12月前后).
    static constexpr u32view kAgainst[] = {U"对比", U"比较", U"相比", U"比", U"变化", U"差异", U"差别", U"区别", U"的对比",
                                           U"的变化", U"的差异", U"的区别", U"的差别"};
    if (text.compare(k, 2, U"前后") == 0 && days_between(*w.start, *w.end) < 7 &&
        !word_at(text, skip_blanks(text, k + 2), kAgainst)) {
        size_t e = k + 2, j = skip_blanks(text, e);
        if (text.compare(j, 1, U"各") == 0) j = skip_blanks(text, j + 1);
        int64_t n = 3;
        size_t d = j;
        while (d < text.size() && d < j + 3 && (rt::is_ascii_digit(text[d]) || u32view(U"一两二三四五六七八九十").find(text[d]) != u32view::npos)) ++d;
        if (d > j && d < text.size() && (text[d] == U'天' || text[d] == U'日')) {
            auto count = num(text.substr(j, d - j));
            if (!count || *count <= 0 || *count > 31) return w;
            n = *count;
            e = d + 1;
        }
        const Date a = add_days(*w.start, -n), b = std::min(add_days(*w.end, n), today);
        w.label = L::kRangeOpen + fmt(a) + L::kRangeJoin + fmt(b) + "（" + name_of(w.label) + "前后各" + dec(n) + "天" +
                  (b == today && add_days(*w.end, n) > today ? "，截至今天" : "") + "）" + note_of(w.label);
        w.start = a;
        w.end = b;
        return std::move(w).with(last, e);
    }
    if (*w.start != *w.end) return w;
    // 12月14号那周, 上周五那一周: Monday to Sunday of the week that holds the day.
    if (const size_t n = word_at(text, k, kWeekWords)) {
        const Date monday = add_days(*w.start, -weekday(*w.start)), sunday = add_days(monday, 6);
        const Date b = std::min(sunday, today);
        w.label = L::kRangeOpen + fmt(monday) + L::kRangeJoin + fmt(b) + "（" + name_of(w.label) + "所在的周" +
                  (b < sunday ? "，截至今天" : "") + "）" + note_of(w.label);
        w.start = monday;
        w.end = b;
        return std::move(w).with(last, k + n);
    }
    // 那天 alone points back at the one day the question named: after it
    // (12月1号的销量，还有那天的毛利; 从那天到现在, 那天以来: from it up to
    // today), or before it with 是 between (我走的那天是12月14号).
    static constexpr u32view kOpeners = U"那这当";
    if (text.find_first_of(kOpeners) == u32view::npos) return w;
    bool to_now = false, introduced = false;
    // Only punctuation between the day and 从那天: the day is named in a
    // clause of its own, and the window is the question's.
    auto apart = [&](size_t from) {
        for (size_t i = last; i < from; ++i)
            if (!rt::is_space(text[i]) && u32view(U"，,。；;、：:").find(text[i]) == u32view::npos) return false;
        return true;
    };
    for (size_t s = text.find_first_of(kOpeners); s != u32view::npos && s + 1 < text.size();
         s = text.find_first_of(kOpeners, s + 1)) {
        const size_t n = word_at(text, s, kDayWords);
        if (!n) continue;
        const size_t e = s + n;
        if (inside(w.words, s, e)) {
            s = e - 1;
            continue;
        }
        if (e <= first) {
            size_t j = skip_blanks(text, e);
            static constexpr u32view kIs[] = {U"就是", U"正是", U"是", U"为"};
            j += word_at(text, j, kIs);
            j = skip_blanks(text, j);
            if (j == first && j > e) {
                // 我走的那天是, 我们上线的那天就是: a person's short clause of
                // its own (a personal pronoun and a verb or two) right before
                // 的那天 names the day too.
                size_t from = s;
                if (from > 2 && text[from - 1] == U'的') {
                    for (size_t c = from - 2; c + 6 >= from && c < from; --c) {
                        if (u32view(U"我你他她咱").find(text[c]) != u32view::npos &&
                            (c == 0 || u32view(U"，,。；;：:！？!? ").find(text[c - 1]) != u32view::npos)) {
                            bool plain = true;
                            for (size_t i = c; i + 1 < from; ++i) plain = plain && text[i] >= 0x4E00 && text[i] <= 0x9FFF;
                            if (plain) from = c;
                            break;
                        }
                        if (c == 0) break;
                    }
                }
                w.words.add(from, j);
                introduced = true;
            }
        } else if (s >= last) {
            size_t from = s;
            if (from > 0 && (text[from - 1] == U'从' || text[from - 1] == U'自')) --from;
            if (from > 1 && text.compare(from - 2, 2, U"打从") == 0) from -= 2;
            size_t j = skip_blanks(text, e), tail = word_at(text, j, kToNowWords);
            // 从那天起到现在, 从那天开始至今
            if ((text.compare(j, 1, U"起") == 0 || text.compare(j, 2, U"开始") == 0) && tail) {
                const size_t more = word_at(text, skip_blanks(text, j + tail), kToNowWords);
                if (more) tail = skip_blanks(text, j + tail) - j + more;
            }
            // 从那天 alone, or 那天起 without 从: from that day on.
            if (tail || from < s) {
                if (!tail || !(introduced || apart(from))) {
                    s = e - 1;
                    continue;
                }
                to_now = true;
                w.words.add(from, j + tail);
            } else {
                w.words.add(s, e);
            }
        }
        s = e - 1;
    }
    if (to_now && *w.end < today) {
        w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（" + name_of(w.label) + "至今天）" + note_of(w.label);
        w.end = today;
    }
    return w;
}


// 今天之前那三天, 上周五之后三天, 昨天往前一周: days counted from one day
// read right before the words. 之前/以前 and 之后/以后 leave the day out (the
// N days before or after it); 往前 and 往后 (推) count from it, the day held.
std::optional<Window> counted_from_day(u32view text, Date today) {
    struct Way {
        u32view word;
        bool back, holds_day;
    };
    static constexpr Way kWays[] = {{U"往前推", true, true},  {U"往后推", false, true}, {U"之前", true, false},
                                    {U"以前", true, false},   {U"往前", true, true},    {U"之后", false, false},
                                    {U"以后", false, false},  {U"往后", false, true},  {U"前", true, false},
                                    {U"后", false, false}};
    if (text.find_first_of(U"前后") == u32view::npos) return std::nullopt;
    for (size_t at = 1; at < text.size(); ++at) {
        const Way* way = nullptr;
        for (const Way& w : kWays)
            if (text.compare(at, w.word.size(), w.word) == 0) {
                way = &w;
                break;
            }
        if (!way) continue;
        // 月底前三天, 月初后两天: the last days of the month or the days
        // before its last day; not sure, so left unread (asked).
        if (way->word.size() == 1) {
            static constexpr u32view kEdges[] = {U"月底", U"月末", U"月尾", U"月初", U"月头", U"年底", U"年末", U"年初", U"年头", U"年尾"};
            size_t k = at;
            if (k > 0 && text[k - 1] == U'的') --k;
            bool edge = false;
            for (u32view e : kEdges) edge = edge || (k >= e.size() && text.compare(k - e.size(), e.size(), e) == 0);
            if (edge) continue;
        }
        size_t j = skip_blanks(text, at + way->word.size());
        if (j < text.size() && text[j] == U'的') j = skip_blanks(text, j + 1);
        if (j < text.size() && (text[j] == U'那' || text[j] == U'这')) j = skip_blanks(text, j + 1);
        const auto c = day_count_at(text, j, false);
        if (!c || c->count <= 0 || c->count > 366) continue;
        const size_t e = c->end;
        size_t anchor_end = at;
        while (anchor_end > 0 && rt::is_space(text[anchor_end - 1])) --anchor_end;
        if (anchor_end > 0 && text[anchor_end - 1] == U'的') --anchor_end;
        constexpr size_t kAnchorChars = 24;
        const size_t from = anchor_end > kAnchorChars ? anchor_end - kAnchorChars : 0;
        Window day = main_window(text.substr(from, anchor_end - from), today);
        if (day.is_default || !day.start || !day.end || *day.start != *day.end || day.words.count == 0) continue;
        const auto [first, last] = day.words.extent(anchor_end - from);
        if (from + last != anchor_end) continue;
        const int64_t days = c->count * c->per;
        const Date a = way->back ? add_days(*day.start, way->holds_day ? 1 - days : -days)
                                 : add_days(*day.start, way->holds_day ? 0 : 1);
        const Date b = add_days(a, days - 1);
        std::string label = L::kRangeOpen + fmt(a) + L::kRangeJoin + fmt(b) + "（" + name_of(day.label) +
                            (way->holds_day ? (way->back ? "往前" : "往后") : (way->back ? "之前" : "之后")) + dec(days) +
                            "天" + (way->holds_day ? "，含当天" : "") + "）" + note_of(day.label);
        Window out = a <= today && b > today ? fixed(a, today, label + L::kCutAtToday) : fixed(a, b, std::move(label));
        for (uint8_t i = 0; i < day.words.count; ++i) out.words.add(from + day.words.at[i].first, from + day.words.at[i].second);
        return std::move(out).with(at, e);
    }
    return std::nullopt;
}


// 这个月销售额到现在多少, 今年毛利至今: words of the present after the figure
// asked, where the window runs through today, say again that it runs up to
// today. After a window over before today (上个月…到现在) they are left
// unread: from when?
Window to_now_after(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0 || *w.start > today || *w.end < today) return w;
    static constexpr u32view kWords[] = {U"到目前为止", U"截至目前", U"截止目前", U"截至现在", U"截止到现在", U"到现在为止",
                                         U"到今天为止", U"到现在", U"到目前", U"至今", U"迄今"};
    const auto [first, last] = w.words.extent(text.size());
    for (size_t k = text.find_first_of(U"到截至迄", last); k != u32view::npos; k = text.find_first_of(U"到截至迄", k + 1)) {
        const size_t n = word_at(text, k, kWords);
        if (!n) continue;
        // 至今年: a year word, no present.
        if (text.compare(k, 2, U"至今") == 0 && k + 2 < text.size() && u32view(U"年日天").find(text[k + 2]) != u32view::npos)
            continue;
        if (*w.end > today) {
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（" + name_of(w.label) + "，至今天）" +
                      note_of(w.label);
            w.end = today;
        }
        return std::move(w).with(k, k + n);
    }
    return w;
}

}  // namespace harbex::corlith

namespace harbex::corlith {

namespace {

namespace LP = labels;

enum class Kind { days, week, month, quarter, half, year };

// The whole period a window names, and its kind. A period cut at today is
// taken whole again from the words that named it (本周 read on a Wednesday
// is the week to Sunday).
std::optional<std::pair<DatePair, Kind>> whole_period(u32view text, const Window& w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return std::nullopt;
    const Date a = *w.start;
    Date b = *w.end;
    const bool cut = w.label.find(LP::kCutAtToday) != std::string::npos || w.label.find("至今天") != std::string::npos;
    if (cut) {
        const auto [from, to] = w.words.extent(text.size());
        const u32view said = text.substr(from, to - from);
        auto has = [&](u32view chars) { return said.find_first_of(chars) != u32view::npos; };
        if (has(U"周星礼") && weekday(a) == 0) b = add_days(a, 6);
        else if (has(U"季Qq") && a.day == 1 && (a.month - 1) % 3 == 0) b = checked_date(a.year, a.month + 2, month_length(a.year, a.month + 2));
        else if (said.find(U"半年") != u32view::npos && a.day == 1 && (a.month == 1 || a.month == 7)) b = checked_date(a.year, a.month + 5, 30 + (a.month == 7));
        else if (has(U"月") && a.day == 1) b = checked_date(a.year, a.month, month_length(a.year, a.month));
        else if (has(U"年") && a.day == 1 && a.month == 1) b = checked_date(a.year, 12, 31);
        else return std::nullopt;
    }
    Kind kind = Kind::days;
    if (a.month == 1 && a.day == 1 && b == Date{a.year, 12, 31}) kind = Kind::year;
    else if (a.day == 1 && (a.month == 1 || a.month == 7) && b == checked_date(a.year, a.month + 5, a.month == 1 ? 30 : 31)) kind = Kind::half;
    else if (is_whole_quarter(a, b)) kind = Kind::quarter;
    else if (is_whole_month(a, b)) kind = Kind::month;
    else if (weekday(a) == 0 && days_between(a, b) == 6) kind = Kind::week;
    return std::pair{DatePair{a, b}, kind};
}

// A count of at most 99 in digits or numerals (3, 两, 十二, 二十, 三十五);
// -1 for any other run.
int part_count(u32view t) {
    if (auto v = digits_value(t)) return static_cast<int>(*v);
    static constexpr u32view units = U"一二三四五六七八九";
    auto unit = [&](char32_t c) {
        if (c == U'两') return 2;
        const size_t k = units.find(c);
        return k == u32view::npos ? -1 : static_cast<int>(k) + 1;
    };
    if (t.size() == 1) return t[0] == U'十' ? 10 : unit(t[0]);
    if (t.size() == 2 && t[0] == U'十') return unit(t[1]) > 0 ? 10 + unit(t[1]) : -1;
    if (t.size() == 2 && t[1] == U'十') return unit(t[0]) > 0 ? unit(t[0]) * 10 : -1;
    if (t.size() == 3 && t[1] == U'十' && unit(t[0]) > 0 && unit(t[2]) > 0) return unit(t[0]) * 10 + unit(t[2]);
    return -1;
}

// The months from the first of `a`'s month, `n` of them, `skip` skipped.
DatePair months_from(Date a, int skip, int n) {
    int64_t y = a.year, m = a.month - 1 + skip;
    const Date first = checked_date(y + m / 12, static_cast<int>(m % 12) + 1, 1);
    m += n - 1;
    const int64_t ly = y + m / 12;
    const int lm = static_cast<int>(m % 12) + 1;
    return {first, checked_date(ly, lm, month_length(ly, lm))};
}

int months_in(Kind k) { return k == Kind::year ? 12 : k == Kind::half ? 6 : k == Kind::quarter ? 3 : 0; }

}  // namespace

// A part of the period read right before it: its first or last N days,
// weeks, months or quarters, or its N-th one (这周前三天, 上季度最后一个月,
// 去年第二季度, 本月头10天, 今年前两个月, 上个月最后一周). A part no smaller
// than the period, or in a unit the period does not divide into (上周第二个月),
// is left unread.
Window period_part_after(u32view text, Date today, Window w) {
    if (text.find_first_of(U"前头最第末倒开起") == u32view::npos) return w;
    static const rt::Regex& part = rt::make_kept<rt::Regex>(
        R"re((?:(?P<first>前|头|开头的?|最初的?|最开始的?|起初的?)|(?P<last>最后的?|最末的?|末|倒数)|(?P<nth>第))\s*)re"
        R"re((?P<n>[0-9]{1,2}|[一两二三四五六七八九十]{1,3})\s*)re"
        R"re((?P<u>天|日(?![期均销])|周|个星期|星期|个礼拜|礼拜|个月|月(?![份底初中末])|个季度|季度|个季|季)(?![0-9A-Za-z度]))re");
    std::optional<Window> out;
    part.for_each(text, [&](const rt::Match& m) {
        // The period ends right before the part (blanks and 的 between).
        size_t end = m.start();
        while (end > 0 && (rt::is_space(text[end - 1]) || text[end - 1] == U'的')) --end;
        if (end == 0) return true;
        const auto [wf, wl] = w.words.extent(text.size());
        // The window read is the period itself, or only the part's own words
        // (前三天 read as the last three days).
        const bool is_period = !w.is_default && wl == end;
        const bool only_part = !w.is_default && wf >= m.start() && wl <= m.end();
        if (!is_period && !only_part && !w.is_default) return true;
        Window period = w;
        size_t from = 0;
        if (!is_period) {
            constexpr size_t kPeriodChars = 24;
            from = end > kPeriodChars ? end - kPeriodChars : 0;
            period = main_window(text.substr(from, end - from), today);
            const auto [pf, pl] = period.words.extent(end);
            if (period.is_default || from + pl != end) return true;
            for (uint8_t i = 0; i < period.words.count; ++i) {
                period.words.at[i].first += static_cast<uint32_t>(from);
                period.words.at[i].second += static_cast<uint32_t>(from);
            }
            (void)pf;
        }
        const auto whole = whole_period(text, period);
        if (!whole) return true;
        const auto [span, kind] = *whole;
        const auto [A, B] = span;
        const int n = part_count(m.group("n"));
        if (n <= 0) return true;
        const u32view unit = m.group("u");
        const bool first = m.matched("first"), last = m.matched("last");
        const int64_t length = days_between(A, B) + 1;
        Date a = A, b = B;
        if (unit == U"天" || unit == U"日") {
            if (n >= length + (m.matched("nth") ? 1 : 0)) return true;
            if (first) b = add_days(A, n - 1);
            else if (last) a = add_days(B, -(n - 1));
            else a = b = add_days(A, n - 1);
        } else if (unit.back() == U'周' || unit.back() == U'期' || unit.back() == U'拜') {
            if (kind == Kind::days || kind == Kind::week || 7 * n >= length + (m.matched("nth") ? 7 : 0)) return true;
            if (first) b = add_days(A, 7 * n - 1);
            else if (last) a = add_days(B, -(7 * n - 1));
            else a = add_days(A, 7 * (n - 1)), b = std::min(B, add_days(A, 7 * n - 1));
        } else if (unit.back() == U'月') {
            const int months = months_in(kind);
            if (n > months || (!m.matched("nth") && n == months)) return true;
            const auto [x, y] = first ? months_from(A, 0, n) : last ? months_from(A, months - n, n) : months_from(A, n - 1, 1);
            a = x, b = y;
        } else {
            const int quarters = months_in(kind) / 3;
            if (quarters < 2 || n > quarters || (!m.matched("nth") && n == quarters)) return true;
            const auto [x, y] = first ? months_from(A, 0, 3 * n) : last ? months_from(A, 3 * (quarters - n), 3 * n) : months_from(A, 3 * (n - 1), 3);
            a = x, b = y;
        }
        const size_t note = period.label.find(LP::kNoteOpen);
        std::string label = LP::kRangeOpen + fmt(a) + LP::kRangeJoin + fmt(b) + "（" + period.label.substr(0, note) + "中的" +
                            rt::to_utf8(rt::from_u32(m.group())) + "）" + (note == std::string::npos ? std::string() : period.label.substr(note));
        if (a <= today && b > today) {
            b = today;
            label += LP::kCutAtToday;
        }
        Window read = fixed(a, b, std::move(label));
        read.words = period.words;
        out = std::move(read).with(m.start(), m.end());
        return false;
    });
    return out ? *std::move(out) : w;
}

namespace {

// An English count: digits or a number word up to twenty; none otherwise.
std::optional<int64_t> english_count(std::string_view w) {
    static constexpr std::string_view kWords[] = {"one", "two", "three", "four", "five", "six", "seven",
                                                  "eight", "nine", "ten", "eleven", "twelve", "thirteen", "fourteen",
                                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    for (size_t i = 0; i < std::size(kWords); ++i)
        if (w == kWords[i]) return static_cast<int64_t>(i) + 1;
    if (w.empty() || w.size() > 3 || !std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(std::string(w));
}

}  // namespace

// the first 10 days, the first two weeks of December, the last 5 days of
// November: an English part of the window read elsewhere in the question
// (上月上旬销售额first 10 days, first two weeks of december). The first days
// stand anywhere; the last days only before of (last 5 days alone are the
// last five days up to today). A part as long as the window says it again;
// a longer one, or the last days of a window still under way, is left unread.
Window english_part(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return w;
    auto letter = [&](size_t k) { return k < text.size() && ((text[k] | 0x20) >= U'a' && (text[k] | 0x20) <= U'z'); };
    // A word of letters or one of digits (at most a few characters are kept).
    auto word_at = [&](size_t k, size_t& e) {
        std::string out;
        e = k;
        const bool digits = e < text.size() && rt::is_ascii_digit(text[e]);
        while (digits ? e < text.size() && rt::is_ascii_digit(text[e]) : letter(e)) {
            if (out.size() < 12) out.push_back(static_cast<char>(text[e] | 0x20));
            ++e;
        }
        return out;
    };
    auto skip = [&](size_t k) {
        while (k < text.size() && rt::is_space(text[k])) ++k;
        return k;
    };
    const auto [wf, wl] = w.words.extent(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!letter(i) || (i > 0 && letter(i - 1))) continue;
        size_t e = 0;
        const std::string edge = word_at(i, e);
        if (edge != "first" && edge != "last") {
            i = e - 1;
            continue;
        }
        if (i >= wf && i < wl) continue;  // read with its period already (the first week of last month)
        size_t k = skip(e);
        std::string n_word = word_at(k, e);
        int64_t n = 1;
        if (auto c = english_count(n_word)) {
            n = *c;
            k = skip(e);
            n_word = word_at(k, e);
        }
        const bool week = n_word == "week" || n_word == "weeks";
        if (!week && n_word != "day" && n_word != "days") continue;
        size_t end = e;
        const size_t after = skip(e);
        size_t of_end = 0;
        const bool of = word_at(after, of_end) == "of";
        if (edge == "last" && !of) continue;
        const int64_t days = n * (week ? 7 : 1), length = days_between(*w.start, *w.end) + 1;
        if (days <= 0 || days > length) return w;
        if (days == length) return std::move(w).with(i, end);
        const bool first = edge == "first";
        if (!first && *w.end >= today) return w;
        const Date a = first ? *w.start : add_days(*w.end, -(days - 1));
        const Date b = first ? add_days(*w.start, days - 1) : *w.end;
        const size_t note = w.label.find(L::kNoteOpen);
        w.label = w.label.substr(0, note) + (first ? "的前" : "的最后") + dec(days) + "天（" + span_label(a, b) + "）" +
                  (note == std::string::npos ? std::string() : w.label.substr(note));
        w.start = a;
        w.end = b;
        return std::move(w).with(i, end);
    }
    return w;
}

}  // namespace harbex::corlith
