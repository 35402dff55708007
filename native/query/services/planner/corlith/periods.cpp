// Periods that the question names without a year, parts of a month or a
// week, weekdays, ranges up to today and the present: the rules that read
// them, and the choice of the year where none is written (the latest such
// period that has begun).
#include "labels.hpp"
#include "months.hpp"
#include "window.hpp"

namespace harbex::corlith {

namespace {

namespace L = labels;

int day_number(u32view digits) { return static_cast<int>(digits_value(digits).value_or(0)); }

// 一..六 Monday to Saturday, 日/天/7 Sunday, 1..6 as written.
int weekday_of(char32_t c) {
    switch (c) {
        case U'一': case U'1': return 0;
        case U'二': case U'2': return 1;
        case U'三': case U'3': return 2;
        case U'四': case U'4': return 3;
        case U'五': case U'5': return 4;
        case U'六': case U'6': return 5;
        default: return 6;
    }
}

const char* weekday_zh(int wd) {
    static const char* names[] = {"一", "二", "三", "四", "五", "六", "日"};
    return names[wd];
}

// The week a prefix names (上上, 上, any other: this week), by its Monday
// and its name; none without a prefix.
struct NamedWeek {
    Date monday;
    const char* name;
};

std::optional<NamedWeek> named_week(u32view pre, Date monday) {
    if (pre.empty()) return std::nullopt;
    if (rt::starts_with(pre, U"上上")) return NamedWeek{add_days(monday, -14), "上上周"};
    if (pre.front() == U'上') return NamedWeek{add_days(monday, -7), "上周"};
    return NamedWeek{monday, "本周"};
}

// The month a month-part wording names: its year, its number, and whether
// the year was chosen.
struct NamedMonth {
    int64_t year;
    int month;
    bool chosen;
};

std::optional<NamedMonth> named_month(u32view text, const rt::Match& m, Date today) {
    const u32view rel = m.group("rel");
    if (!rel.empty()) {
        if (rt::starts_with(rel, U"上上")) {
            const Date end = add_days(first_of_month(shift_months(today, -1)), -1);
            return NamedMonth{end.year, end.month, false};
        }
        if (rel.front() == U'上') {
            const Date end = add_days(first_of_month(today), -1);
            return NamedMonth{end.year, end.month, false};
        }
        return NamedMonth{today.year, today.month, false};
    }
    const int month = m.matched("cmonth") ? chinese_month_number(m.group("cmonth")) : day_number(m.group("month"));
    if (month < 1 || month > 12) return std::nullopt;
    if (m.matched("year")) return NamedMonth{year_of_text(m.group("year")), month, false};
    if (auto w = year_word_before(text, m.start())) return NamedMonth{int64_t{today.year} + w->offset, month, false};
    return NamedMonth{latest_day(month, 1, today).year, month, true};
}

std::optional<Window> month_part(u32view text, Date today) {
    auto m = grammar().month_part.search(text);
    // 11月15日 is the yearless date's: a month's day is read here only after
    // a month named by its place (上月15号).
    while (m && m->matched("d0") && m->group("rel").empty()) m = grammar().month_part.search(text, m->end());
    if (!m) return std::nullopt;
    auto named = named_month(text, *m, today);
    if (!named) return std::nullopt;
    const auto [first, last] = month_window(named->year, named->month);
    const u32view part = m->group("part");
    Date start = first, end = last;
    std::string what;
    if (part == U"上旬") {
        end = Date{first.year, first.month, 10};
        what = "上旬";
    } else if (part == U"中旬") {
        start = Date{first.year, first.month, 11};
        end = Date{first.year, first.month, 20};
        what = "中旬";
    } else if (part == U"下旬") {
        start = Date{first.year, first.month, 21};
        what = "下旬";
    } else if (part.size() >= 3 && part[1] == U'半') {  // 上半月: days 1 to 15; 下半月: 16 to the last
        if (part.front() == U'上') {
            end = Date{first.year, first.month, 15};
            what = "上半月（1日至15日）";
        } else {
            start = Date{first.year, first.month, 16};
            what = "下半月（16日至月末）";
        }
    } else if (!part.empty() && part.back() == U'初') {  // 月初: read as its first ten days
        end = Date{first.year, first.month, 10};
        what = "月初（按1日至10日计）";
    } else if (!part.empty() && part.back() == U'中') {  // 月中: read as its middle ten days
        start = Date{first.year, first.month, 11};
        end = Date{first.year, first.month, 20};
        what = "月中（按11日至20日计）";
    } else if (!part.empty()) {  // 月末, 月底: the month's last day
        start = last;
        what = "月末";
    } else if (m->matched("d1")) {  // 5月1-3日, 上个月1-10号
        // 11月1日到15日 is the yearless range's, read as it always was.
        if (m->group("rel").empty() && m->group().find_first_of(U"日号") < m->start("d2") - m->start()) return std::nullopt;
        const int d1 = day_number(m->group("d1")), d2 = day_number(m->group("d2"));
        if (d1 > d2 || d2 > last.day) return std::nullopt;
        start = Date{first.year, first.month, d1};
        end = Date{first.year, first.month, d2};
        what = dec(d1) + "日至" + dec(d2) + "日";
    } else if (m->matched("d0")) {  // 上月15号, 这个月5日: one day of a month named by its place
        const int d = day_number(m->group("d0"));
        if (d < 1 || d > last.day) return std::nullopt;
        start = end = Date{first.year, first.month, d};
        what = dec(d) + "日";
    } else if (m->matched("week")) {  // its N-th week: days 7N-6 to 7N
        const int n = static_cast<int>(num(m->group("week")).value_or(1));
        start = Date{first.year, first.month, 7 * n - 6};
        end = Date{first.year, first.month, 7 * n};
        what = "第" + dec(n) + "周（按" + dec(7 * n - 6) + "日至" + dec(7 * n) + "日计）";
    } else if (m->matched("lastweek")) {  // its last week: the last seven days
        start = add_days(last, -6);
        what = "最后一周（按最后7天计）";
    } else if (m->matched("lastn")) {
        auto n = num(m->group("lastn"));
        if (!n || *n == 0 || *n > last.day) return std::nullopt;
        start = add_days(last, -(*n - 1));
        what = "最后" + dec(*n) + "天";
    } else {
        auto n = num(m->group("n"));
        if (!n || *n == 0 || *n > last.day) return std::nullopt;
        end = Date{first.year, first.month, static_cast<int>(*n)};
        what = "前" + dec(*n) + "天";
    }
    std::string label = dec(named->year) + L::kYear + dec(named->month) + "月" + what + "（" + span_label(start, end) + "）";
    if (named->chosen) label += yearless_note(dec(named->month) + "月", named->year);
    size_t from = m->start();
    if (m->group("rel").empty() && !m->matched("year"))
        if (auto w = year_word_before(text, m->start())) from = w->start;
    return fixed(start, end, std::move(label)).with(from, m->end());
}

// 11月1日至今, 3.5到现在, 2026年11月以来, 去年12月至今.
std::optional<Window> since(u32view text, Date today) {
    auto m = grammar().since.search(text);
    if (!m) return std::nullopt;
    const int month = day_number(m->group("month"));
    const int day = m->matched("day") ? day_number(m->group("day")) : 1;
    FirstDay first{std::nullopt, false, m->start()};
    if (m->matched("year")) first.day = make_date(year_of_text(m->group("year")), month, day);
    else first = first_day(text, m->start(), month, day, today);
    const auto [start, chosen, from] = first;
    if (!start || *start > today) return std::nullopt;
    std::string label = L::kRangeOpen + fmt(*start) + L::kRangeJoin + fmt(today) + "（至今天）";
    if (chosen) label += yearless_note(dec(month) + "月" + (m->matched("day") ? dec(day) + "日" : ""), start->year);
    return fixed(*start, today, std::move(label)).with(from, m->end());
}

// Two numbers joined by a mark that count something, no date: 第1.2版,
// 版本3.2, v2.3, 3-4周 (but 3.5周五 is a day and its weekday). b is where
// the blanks before the numbers start, k where those after them end.
bool counted_around(u32view text, size_t b, size_t k) {
    if (b > 0 && u32view(U"第vV版").find(text[b - 1]) != u32view::npos) return true;
    if (b > 1 && text.compare(b - 2, 2, U"版本") == 0) return true;
    if (k >= text.size()) return false;
    switch (text[k]) {
        case U'版': case U'期': case U'岁': case U'章': case U'级': case U'代':
            return true;
        case U'周': case U'星': case U'礼':
            return !(k + 1 < text.size() && u32view(U"一二三四五六日天末").find(text[k + 1]) != u32view::npos);
        default:
            return false;
    }
}

// A number with a unit or an amount around it is no date: 1.5w, 3.5万, 2.5%.
bool amount_around(u32view text, size_t start, size_t end) {
    // 广告花费 6 月 9 日: a month and its day are a date after any word.
    for (size_t k = start; k < end; ++k)
        if (text[k] == U'月') return false;
    // Only numbers on both sides of a mark (3.2, 3-4) can be counts.
    const bool numbers = end > start && rt::is_ascii_digit(text[start]) && rt::is_ascii_digit(text[end - 1]);
    size_t k = end;
    while (k < text.size() && rt::is_space(text[k])) ++k;
    if (k < text.size()) {
        // After it: a unit or a currency (not 日: 3.5日 is March 5).
        switch (text[k]) {
            case U'w': case U'W': case U'万': case U'k': case U'K': case U'千': case U'百': case U'亿': case U'%':
            case U'‰': case U'元': case U'块': case U'倍': case U'件': case U'个': case U'单': case U'刀': case U'$':
            case U'次': case U'折':
                return true;
            // 美元, 欧元, 英镑; 美国, 美西 and 英国 name places.
            case U'美': case U'欧': case U'英':
                if (k + 1 < text.size() && u32view(U"元金刀镑").find(text[k + 1]) != u32view::npos) return true;
                break;
            default:
                break;
        }
        if (text.compare(k, 2, U"以上") == 0 || text.compare(k, 2, U"以下") == 0 || text.compare(k, 2, U"以内") == 0)
            return true;
    }
    // Before it: a comparison or a currency sign, or a price, rate, amount or
    // fee (价格在1.5-2.5之间, 单价为3.5).
    size_t b = start;
    while (b > 0 && (rt::is_space(text[b - 1]) || text[b - 1] == U'在' || text[b - 1] == U'为' || text[b - 1] == U'是'))
        --b;
    if (numbers && counted_around(text, b, k)) return true;
    if (b > 0) {
        switch (text[b - 1]) {
            case U'>': case U'<': case U'=': case U'≥': case U'≤': case U'于': case U'过': case U'足': case U'约':
            case U'$': case U'¥': case U'￥': case U'乘': case U'×': case U'价': case U'格': case U'率': case U'额':
            case U'费':
                return true;
            default:
                break;
        }
    }
    return false;
}

std::optional<Window> dotted_range(u32view text, Date today) {
    auto m = grammar().dotted_range.search(text);
    if (!m || amount_around(text, m->start(), m->end())) return std::nullopt;
    const int m1 = day_number(m->group("m1")), d1 = day_number(m->group("d1"));
    const int m2 = m->matched("m2") ? day_number(m->group("m2")) : m1, d2 = day_number(m->group("d2"));
    const auto [start, chosen, from] = first_day(text, m->start(), m1, d1, today);
    if (!start) return std::nullopt;
    auto end = make_date(start->year, m2, d2);
    if (end && *end < *start) end = make_date(int64_t{start->year} + 1, m2, d2);
    if (!end) return std::nullopt;
    std::string label = L::kRangeOpen + fmt(*start) + L::kRangeJoin + fmt(*end);
    if (chosen) label += yearless_note(dec(m1) + "月" + dec(d1) + "日", start->year);
    return fixed(*start, *end, std::move(label)).with(from, m->end());
}

}  // namespace

std::string span_label(Date start, Date end) {
    return start == end ? fmt(start) : fmt(start) + L::kRangeJoin + fmt(end);
}

bool amount_date(u32view text, const rt::Match& m) { return amount_around(text, m.start(), m.end()); }

Date latest_day(int month, int day, Date today) {
    for (int64_t year = today.year; year >= 1; --year) {
        auto d = make_date(year, month, day);
        if (d && *d <= today) return *d;
    }
    date_range_error();
}

namespace {

const std::pair<u32view, int> kYearWords[] = {
    {U"今年", 0}, {U"本年", 0}, {U"去年", -1}, {U"上年", -1}, {U"前年", -2}, {U"明年", 1},
};

}  // namespace

int64_t year_of_word(u32view word, Date today) {
    for (const auto& [w, offset] : kYearWords)
        if (w == word) return int64_t{today.year} + offset;
    return today.year;
}

std::optional<YearWord> year_word_before(u32view text, size_t at) {
    size_t k = at;
    while (k > 0 && (rt::is_space(text[k - 1]) || text[k - 1] == U'的')) --k;
    for (const auto& [word, offset] : kYearWords)
        if (rt::ends_with(text.substr(0, k), word)) return YearWord{offset, k - word.size()};
    return std::nullopt;
}

FirstDay first_day(u32view text, size_t at, int month, int day, Date today) {
    if (auto w = year_word_before(text, at)) return {make_date(int64_t{today.year} + w->offset, month, day), false, w->start};
    if (!make_date(2000, month, day)) return {std::nullopt, false, at};
    return {latest_day(month, day, today), true, at};
}

std::string yearless_note(const std::string& what, int64_t year) {
    return std::string(L::kYearlessOpen) + what + "（" + dec(year) + L::kYearlessClose;
}

std::optional<Window> period_part_rules(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kDigit | cue::of(U'月'))) return std::nullopt;
    if (cues.has(cue::of(U'月')))
        if (auto w = month_part(text, today)) return w;
    if (cues.has(cue::kDigit)) {
        if (auto w = since(text, today)) return w;
        if (cues.has(cue::kDateMark))
            if (auto w = dotted_range(text, today)) return w;
    }
    return std::nullopt;
}

std::optional<Window> week_part_rules(u32view text, Date today, Cues) {
    const Grammar& g = grammar();
    const Date monday = add_days(today, -weekday(today));
    std::optional<Window> found;
    g.week_part.for_each(text, [&](const rt::Match& m) {
        const u32view pre = m.group("pre");
        bool has_day = m.matched("day");
        const bool has_end = m.matched("end");
        u32view day_word = has_day ? m.group("day") : u32view();
        size_t end = m.end();
        // 上周周五, 上周的周五, 上上周 星期三: a weekday after a named week is that
        // week's day, as 上周五 is.
        if (!pre.empty() && !has_day && !has_end) {
            size_t j = m.end();
            while (j < text.size() && rt::is_space(text[j])) ++j;
            if (j < text.size() && text[j] == U'的') ++j;
            // 上周里的周五, 上周当中的周三
            for (u32view in : {u32view(U"当中"), u32view(U"里面"), u32view(U"里头"), u32view(U"里"), u32view(U"中")})
                if (text.compare(j, in.size(), in) == 0 && j + in.size() < text.size() &&
                    u32view(U"的周星礼那").find(text[j + in.size()]) != u32view::npos) {
                    j += in.size();
                    if (text[j] == U'的') ++j;
                    break;
                }
            while (j < text.size() && rt::is_space(text[j])) ++j;
            if (text.compare(j, 2, U"那个") == 0) j += 2;
            else if (j < text.size() && text[j] == U'那') ++j;
            // 上周的周一到周五 names the week's weekdays, read by the weekday words after a window.
            static constexpr u32view kWeekdaySet[] = {U"周一到周五", U"周一至周五", U"周六到周日", U"周六至周日", U"周六日"};
            bool set = false;
            for (u32view words : kWeekdaySet) set = set || text.compare(j, words.size(), words) == 0;
            if (!set && (j > m.end() || (j < text.size() && u32view(U"周星礼").find(text[j]) != u32view::npos)))
                if (auto next = g.week_part.search(text, j); next && next->start() == j && next->group("pre").empty() &&
                                                             next->matched("day")) {
                    has_day = true;
                    day_word = next->group("day");
                    end = next->end();
                }
        }
        if (pre.empty() && !has_day && !has_end) return true;    // 周转, 每周, 近两周
        // 每周, 按周: a grain; 按上个周 names a week.
        if (pre.empty() && m.start() > 0 && (text[m.start() - 1] == U'每' || text[m.start() - 1] == U'按')) return true;
        if (!pre.empty() && pre.front() == U'下') return true;     // a week to come: not read
        auto named = named_week(pre, monday);
        // Freitag letzte Woche, el viernes de la semana pasada, 周五 上周: a weekday with its week after
        // it (over the words of of its language) is that week's day.
        if (pre.empty() && has_day && !named) {
            size_t j = m.end();
            static constexpr u32view kOf[] = {U"of the", U"of", U"de la", U"del", U"de", U"der", U"des", U"du", U"della",
                                              U"di", U"da", U"do", U"da", U"van de", U"van", U"w", U"z", U"i", U"av", U"的"};
            auto blanks = [&] {
                while (j < text.size() && rt::is_space(text[j])) ++j;
            };
            blanks();
            for (u32view of : kOf) {
                if (j + of.size() > text.size()) continue;
                bool same = true;
                for (size_t k = 0; k < of.size() && same; ++k) {
                    const char32_t c = text[j + k];
                    same = (c >= U'A' && c <= U'Z' ? c + 32 : c) == of[k];
                }
                if (!same || (j + of.size() < text.size() && of[0] < 0x80 &&
                              ((text[j + of.size()] | 0x20) >= U'a' && (text[j + of.size()] | 0x20) <= U'z')))
                    continue;
                j += of.size();
                blanks();
                break;
            }
            if (j > m.end())
                if (auto next = g.week_part.search(text, j); next && next->start() == j && !next->group("pre").empty() &&
                                                             !next->matched("day") && !next->matched("end"))
                    if (auto week_after = named_week(next->group("pre"), monday)) {
                        if (next->group("pre").front() == U'下') return true;
                        named = week_after;
                        end = next->end();
                    }
        }
        const Date week = named ? named->monday : monday;
        const std::string name = named ? named->name : "";
        const bool chosen = !named;  // a weekday or weekend without its week: the latest one begun
        if (has_end) {
            Date sat = add_days(week, 5);
            if (chosen && sat > today) sat = add_days(sat, -7);
            const Date sun = add_days(sat, 1);
            std::string label = (chosen ? std::string("周末") : name + "末") + "（周六至周日，" + span_label(sat, sun) + "）";
            if (chosen) label += "；未写哪一周，按最近一次的周末计";
            found = fixed(sat, sun, std::move(label)).with(m);
            return false;
        }
        if (has_day) {
            const int wd = weekday_of(day_word.front());
            Date day = add_days(week, wd);
            if (chosen && day > today) day = add_days(day, -7);
            std::string label = (chosen ? std::string("周") : name) + weekday_zh(wd);
            const std::string note = chosen ? std::string("；未写哪一周，按最近一次的周") + weekday_zh(wd) + "计" : "";
            // 上周一到上周三, 上周一至周三: the days from one to the other; the
            // second day's week is the first one's unless it names its own.
            size_t k = end;
            while (k < text.size() && rt::is_space(text[k])) ++k;
            if (k < text.size() && u32view(U"至到~～—–-").find(text[k]) != u32view::npos) {
                size_t j = k + 1;
                while (j < text.size() && rt::is_space(text[j])) ++j;
                auto second = g.week_part.search(text, j);
                if (second && second->start() == j && second->matched("day")) {
                    const u32view pre2 = second->group("pre");
                    const auto named2 = named_week(pre2, monday);
                    const Date week2 = named2 ? named2->monday : add_days(day, -wd);  // the first day's week
                    const std::string name2 = named2 ? named2->name : chosen ? "周" : name;
                    const int wd2 = weekday_of(second->group("day").front());
                    const Date last = add_days(week2, wd2);
                    if ((pre2.empty() || pre2.front() != U'下') && day < last) {
                        label += "至" + name2 + weekday_zh(wd2) + "（" + span_label(day, last) + "）" + note;
                        found = fixed(day, last, std::move(label)).with(m.start(), second->end());
                        return false;
                    }
                }
            }
            found = fixed(day, day, label + "（" + fmt(day) + "）" + note).with(m.start(), end);
            return false;
        }
        if (name == "上上周") {
            found = fixed(week, add_days(week, 6), "上上周（周一至周日，" + span_label(week, add_days(week, 6)) + "）").with(m);
        } else if (name == "上周") {
            found = fixed(week, add_days(week, 6), L::kLastWeek).with(m);
        } else {
            found = fixed(monday, today, L::kWeekToDate).with(m);
        }
        return false;
    });
    return found;
}

std::optional<Window> now_rule(u32view text, Date today) {
    auto m = grammar().now.search(text);
    if (!m) return std::nullopt;
    return fixed(today, today, L::kNow).with(*m);
}

}  // namespace harbex::corlith
