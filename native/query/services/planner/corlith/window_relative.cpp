// The second group of main-window rules: half years, years, the last N
// units, day words, weeks, months, and the default window.
#include "gates.hpp"
#include "labels.hpp"
#include "months.hpp"
#include "window.hpp"
#include "window_text.hpp"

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

// Whether a word of the English pattern can start in the text: the first
// two letters of one of its words (yesterday, today, this, last, past,
// previous, year, month, quarter, week, in, a month's name) at a word's start.
bool english_word_can_start(u32view text) {
    static constexpr char32_t kStarts[][2] = {
        {U'y', U'e'}, {U't', U'o'}, {U't', U'h'}, {U'l', U'a'}, {U'p', U'r'}, {U'p', U'a'}, {U'm', U'o'},
        {U'i', U'n'}, {U'j', U'a'}, {U'f', U'e'}, {U'm', U'a'}, {U'a', U'p'}, {U'j', U'u'}, {U'a', U'u'},
        {U's', U'e'}, {U'o', U'c'}, {U'n', U'o'}, {U'd', U'e'}, {U'q', U'u'}, {U'w', U'e'},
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
    if (m->matched("qtd")) return named_window(Named::quarter_to_date, today).with(*m);
    if (m->matched("wtd")) return named_window(Named::week_to_date, today).with(*m);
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
