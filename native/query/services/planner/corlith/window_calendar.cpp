// The first group of main-window rules: all time, explicit ranges,
// quarters, single dates and calendar months.
#include "gates.hpp"
#include "labels.hpp"
#include "masking.hpp"
#include "months.hpp"
#include "window.hpp"

namespace harbex::corlith {

namespace {

namespace L = labels;

std::string quarter_label(int64_t year, int64_t quarter) {
    return dec(year) + L::kQuarterMid + dec(quarter) + L::kQuarterClose;
}

// Group `a`, or group `b` when `a` took no part or is empty.
u32view first_filled(const rt::Match& m, int a, int b) { return !m.group(a).empty() ? m.group(a) : m.group(b); }

std::optional<Window> absolute_range(u32view text, Cues cues) {
    if (!cues.has(cue::kTwo)) return std::nullopt;
    const Grammar& g = grammar();
    std::optional<rt::Match> m;
    std::optional<DatePair> range;
    if (gate::absolute_range.open(cues)) m = g.absolute_range.search(text, 0, cues.checked());
    if (m) range = range_dates(*m);
    if (!range && cues.has(cue::kDateMark)) {
        // 2026.05.5-07.20: two dated days joined by a dash.
        m = g.dashed_range.search(text, 0, cues.checked());
        if (!m) return std::nullopt;
        auto start = parsed_date(m->group("y1"), m->group("m1"), m->group("d1"));
        auto end = parsed_date(m->matched("y2") ? m->group("y2") : m->group("y1"), m->group("m2"), m->group("d2"));
        if (start && end && !m->matched("y2") && *end < *start)
            end = make_date(int64_t{start->year} + 1, end->month, end->day);
        if (start && end && *start <= *end) range = DatePair{*start, *end};
    }
    if (!range) return std::nullopt;
    const auto [start, end] = *range;
    return fixed(start, end, L::kRangeOpen + fmt(start) + L::kRangeJoin + fmt(end)).with(*m);
}

// 11月到2月, 去年11月到今年2月, 2024年11月至2025年2月: whole months from the
// first to the last. Without a year, the latest such span begun; a last
// month without its year is the first one after the first month.
std::optional<Window> month_range(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kDigit) || !cues.has(cue::of(U'月')) || !cues.has(cue::kDateMark | cue::any(U"至到~～—–")))
        return std::nullopt;
    auto m = grammar().month_range.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    const int m1 = static_cast<int>(digits_value(m->group("m1")).value_or(0));
    const int m2 = static_cast<int>(digits_value(m->group("m2")).value_or(0));
    std::optional<int64_t> y1, y2;
    if (m->matched("y1")) y1 = year_of_text(m->group("y1"));
    else if (m->matched("w1")) y1 = year_of_word(m->group("w1"), today);
    if (m->matched("y2")) y2 = year_of_text(m->group("y2"));
    else if (m->matched("w2")) y2 = year_of_word(m->group("w2"), today);
    size_t from = m->start();
    if (!y1 && !y2)
        if (auto w = year_word_before(text, m->start())) {
            y1 = int64_t{today.year} + w->offset;
            from = w->start;
        }
    const bool chosen = !y1 && !y2;
    if (!y1) y1 = y2 ? *y2 - (m2 < m1 ? 1 : 0) : latest_day(m1, 1, today).year;
    if (!y2) y2 = *y1 + (m2 < m1 ? 1 : 0);
    if (*y1 < 1 || *y2 > 9999 || *y1 > *y2 || (*y1 == *y2 && m2 < m1) || m1 == m2) return std::nullopt;
    const Date start = month_window(*y1, m1).first, end = month_window(*y2, m2).second;
    std::string label = std::string(L::kMonthRangeOpen) + dec(*y1) + L::kYear + dec(m1) + "月" + L::kRangeJoin +
                        dec(*y2) + L::kYear + dec(m2) + "月（" + span_label(start, end) + "）";
    if (chosen) label += yearless_note(dec(m1) + "月", *y1);
    return fixed(start, end, std::move(label)).with(from, m->end());
}

std::optional<Window> yearless_range(u32view text, Date today, Cues cues) {
    if (!gate::yearless_range.open(cues)) return std::nullopt;
    auto m = grammar().yearless_range.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    auto word = year_word_before(text, m->start());
    auto range = word ? yearless_range_dates(*m, today, int64_t{today.year} + word->offset)
                      : yearless_range_dates(*m, today);
    if (!range) return std::nullopt;
    const auto [start, end] = *range;
    std::string label = L::kRangeOpen + fmt(start) + L::kRangeJoin + fmt(end);
    if (!word) label += yearless_note(dec(start.month) + "月" + dec(start.day) + "日", start.year);
    return fixed(start, end, std::move(label)).with(word ? word->start : m->start(), m->end());
}

std::optional<Window> year_and_quarter(u32view text, Cues cues) {
    if (!gate::year_quarter.open(cues)) return std::nullopt;
    auto m = grammar().year_quarter.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    auto quarter = num(first_filled(*m, 2, 3));
    if (!quarter || *quarter == 0) return std::nullopt;
    auto [start, end] = quarter_window(year_of_text(m->group(1)), static_cast<int>(*quarter));
    return fixed(start, end, quarter_label(start.year, *quarter)).with(*m);
}

std::optional<Window> named_or_bare_quarter(u32view text, Date today, Cues cues) {
    const Grammar& g = grammar();
    auto m = gate::named_year_quarter.open(cues) ? g.named_year_quarter.search(text, 0, cues.checked()) : std::nullopt;
    const rt::Regex* used = &g.named_year_quarter;
    if (!m) {
        if (!gate::bare_quarter.open(cues)) return std::nullopt;
        m = g.bare_quarter.search(text, 0, cues.checked());
        used = &g.bare_quarter;
    }
    if (!m) return std::nullopt;
    const bool named = used == &g.named_year_quarter;
    u32view year_word = named ? m->group("yearword") : u32view();
    u32view raw = first_filled(*m, used->group_index("q1"), used->group_index("q2"));
    static const int q3 = g.bare_quarter.group_index("q3");
    if (raw.empty() && !named) raw = m->group(q3);
    auto quarter = raw.empty() ? std::nullopt : num(raw);
    if (!quarter || *quarter == 0) return std::nullopt;
    if (!named) {
        // A quarter without a year: the latest one begun.
        const int64_t year = latest_day(3 * static_cast<int>(*quarter) - 2, 1, today).year;
        auto [start, end] = quarter_window(year, static_cast<int>(*quarter));
        return fixed(start, end, quarter_label(year, *quarter) + yearless_note("第" + dec(*quarter) + "季度", year))
            .with(*m);
    }
    const int64_t year = year_of_word(year_word, today);
    auto [start, end] = quarter_window(year, static_cast<int>(*quarter));
    return fixed(start, end, quarter_label(year, *quarter)).with(*m);
}

// A month and a day as the single-date pattern writes them: an ASCII digit,
// white space, a mark of [-/.月], white space, an ASCII digit. Questions
// that name a month alone are turned away without the pattern.
bool digits_around_a_date_mark(u32view text) {
    for (size_t k = 1; k + 1 < text.size(); ++k) {
        const char32_t c = text[k];
        if (c != U'-' && c != U'/' && c != U'.' && c != U'月') continue;
        size_t before = k, after = k + 1;
        while (before > 0 && rt::is_space(text[before - 1])) --before;
        while (after < text.size() && rt::is_space(text[after])) ++after;
        if (before > 0 && rt::is_ascii_digit(text[before - 1]) && after < text.size() &&
            rt::is_ascii_digit(text[after]))
            return true;
    }
    return false;
}

std::optional<Window> single_date(u32view text, Date today, Cues cues) {
    if (!gate::single_date.open(cues) || !digits_around_a_date_mark(text)) return std::nullopt;
    auto m = grammar().single_date.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    std::optional<Date> day;
    std::string note;
    size_t from = m->start();
    if (!m->group(1).empty()) {
        day = parsed_date(m->group(1), m->group(2), m->group(3));
    } else {
        if (amount_date(text, *m)) return std::nullopt;  // 1.5w, 2.5%: an amount
        const int month = static_cast<int>(digits_value(m->group(2)).value_or(0));
        const int d = static_cast<int>(digits_value(m->group(3)).value_or(0));
        const FirstDay first = first_day(text, m->start(), month, d, today);
        day = first.day;
        from = first.from;
        if (first.chosen) note = yearless_note(dec(month) + "月" + dec(d) + "日", day->year);
    }
    if (!day) return std::nullopt;
    // 3月1号: the pattern ends at the day's digits.
    const size_t to = m->end() < text.size() && text[m->end()] == U'号' ? m->end() + 1 : m->end();
    return fixed(*day, *day, fmt(*day) + L::kSingleDay + note).with(from, to);
}

std::optional<Window> calendar_month(u32view text, Date today, Cues cues) {
    auto pairs = calendar_month_matches(text, cues);
    if (pairs.empty()) return std::nullopt;
    const MonthPair& pair = pairs.front();
    // 2026年2月30日: a month whose day no rule could read is no month either.
    {
        size_t k = pair.end;
        while (k < text.size() && rt::is_space(text[k])) ++k;
        size_t digits = k;
        while (digits < text.size() && rt::is_ascii_digit(text[digits])) ++digits;
        while (digits > k && digits < text.size() && rt::is_space(text[digits])) ++digits;
        if (digits > k && digits < text.size() && (text[digits] == U'日' || text[digits] == U'号')) return std::nullopt;
    }
    // 近3月, 过去6月: a count of months, read by the last-N rule.
    if (!pair.year) {
        size_t k = pair.start;
        while (k > 0 && rt::is_space(text[k - 1])) --k;
        if (k > 0 && (text[k - 1] == U'近' || text[k - 1] == U'前' || (k > 1 && text.substr(k - 2, 2) == U"过去")))
            return std::nullopt;
    }
    const bool written = pair.year && !pair.year->empty();
    auto word = written ? std::nullopt : year_word_before(text, pair.start);
    int64_t year;
    if (written) year = year_of_text(*pair.year);
    else if (word) year = int64_t{today.year} + word->offset;
    else year = latest_day(pair.month, 1, today).year;
    auto [start, end] = month_window(year, pair.month);
    std::string label = dec(year) + L::kYear + dec(pair.month) + L::kNaturalMonthClose;
    if (!written && !word) label += yearless_note(dec(pair.month) + "月", year);
    return fixed(start, end, std::move(label)).with(word ? word->start : pair.start, pair.end);
}

}  // namespace

bool asks_a_state(u32view text) {
    static constexpr u32view words[] = {U"库存", U"可售", U"在途", U"库龄", U"货龄", U"周转", U"存货", U"余额"};
    for (u32view w : words)
        if (text.find(w) != u32view::npos) return true;
    return false;
}

std::optional<DatePair> range_dates(const rt::Match& m) {
    auto start = parsed_date(m.group(1), m.group(2), m.group(3));
    auto end = parsed_date(first_filled(m, 4, 1), m.group(5), m.group(6));
    // 2024-12-20至01-05: a last day without its year that would come before
    // the first day is in the next year.
    if (start && end && m.group(4).empty() && *end < *start)
        end = make_date(int64_t{start->year} + 1, end->month, end->day);
    if (!start || !end || *start > *end) return std::nullopt;
    return DatePair{*start, *end};
}

std::optional<DatePair> yearless_range_dates(const rt::Match& m, Date today) {
    return yearless_range_dates(m, today, std::nullopt);
}

std::optional<DatePair> yearless_range_dates(const rt::Match& m, Date today, std::optional<int64_t> year) {
    auto number = [&](int group) { return digits_value(m.group(group)).value_or(0); };
    std::optional<Date> start;
    if (year) start = make_date(*year, number(1), number(2));
    else if (make_date(2000, number(1), number(2))) start = latest_day(static_cast<int>(number(1)), static_cast<int>(number(2)), today);
    if (!start) return std::nullopt;
    std::optional<Date> end;
    if (m.matched(6)) {
        end = make_date(start->year, start->month, number(6));
    } else if (m.matched(3)) {
        end = make_date(year_of_text(m.group(3)), number(4), number(5));
    } else {
        end = make_date(start->year, number(4), number(5));
        if (end && *end < *start) end = make_date(int64_t{start->year} + 1, number(4), number(5));
    }
    if (!end || *start > *end) return std::nullopt;
    return DatePair{*start, *end};
}

namespace {

// Where a window's words begin in the text (a digit, a Latin letter or a
// character every Chinese window word holds), or npos.
size_t first_window_at(u32view text) {
    for (size_t k = 0; k < text.size(); ++k)
        if (!rt::is_space(text[k]) && text[k] != U'，' && text[k] != U',') return k;
    return u32view::npos;
}

// 截至昨天本月累计: 截至 and a day first, the period after them: the period
// from its first day up to that day. 截至昨天 with no period after it, for a
// state, is the state as of that day: the day itself.
std::optional<Window> up_to_then_period(u32view text, size_t at, Date today) {
    size_t from = at + up_to_words(text, at);
    while (from < text.size() && rt::is_space(text[from])) ++from;
    constexpr size_t kPeriodChars = 24;
    Window until = main_window(text.substr(from, kPeriodChars), today);
    // 截至昨日本年度: a rule read the period after the day first; the day is
    // what stands before it.
    if (!until.is_default && until.words.count > 0 && until.words.at[0].first > 0)
        until = main_window(text.substr(from, until.words.at[0].first), today);
    if (until.is_default || !until.start || !until.end || until.words.count == 0 || until.words.at[0].first != 0)
        return std::nullopt;
    size_t to = 0;
    for (uint8_t i = 0; i < until.words.count; ++i) to = std::max<size_t>(to, until.words.at[i].second);
    const size_t rest_at = from + to + until_close(text, from + to);
    auto as_of = [&]() -> std::optional<Window> {
        if (*until.start != *until.end || *until.end > today || !asks_a_state(text)) return std::nullopt;
        Window day = fixed(*until.start, *until.end, "截至" + until.label);
        day.words.add(at, rest_at);
        return day;
    };
    Window period = main_window(text.substr(rest_at, kPeriodChars), today);
    if (period.is_default || !period.start || !period.end || period.words.count == 0) return as_of();
    if (*until.end < *period.start || *until.end > std::max(*period.end, today)) return std::nullopt;
    std::optional<Window> counted;
    if (*until.start == *until.end) counted = counted_up_to(period, today, *until.end);
    Window out = counted ? *std::move(counted)
                         : fixed(*period.start, *until.end,
                                 std::string(L::kRangeOpen) + fmt(*period.start) + L::kRangeJoin + fmt(*until.end) + "（截至" +
                                     fmt(*until.end) + "）");
    // One stretch when the period follows at once (截至昨日本月), so that no
    // value is read across the two (日本).
    uint8_t i = 0;
    if (period.words.at[0].first == 0) out.words.add(at, rest_at + period.words.at[i++].second);
    else out.words.add(at, rest_at);
    for (; i < period.words.count; ++i)
        out.words.add(rest_at + period.words.at[i].first, rest_at + period.words.at[i].second);
    return out;
}

// 今年截至5月底: the window the words before 截至 name, run to the end of
// the period after it (run_to_today reads that part); none unless both are
// read there.
std::optional<Window> window_up_to(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kUpTo)) return std::nullopt;
    const size_t at = up_to_at(text);
    if (at == u32view::npos) return std::nullopt;
    if (at == 0 || first_window_at(text.substr(0, at)) == u32view::npos) return up_to_then_period(text, at, today);
    const u32view before = text.substr(0, at);
    std::optional<Window> w = calendar_rules(before, today, cues);
    if (!w) w = relative_rules(before, today, cues);
    // 各仓库的在途库存，截至昨天: no period before the words.
    if (w->is_default) return up_to_then_period(text, at, today);
    if (!w->start || !w->end) return std::nullopt;
    const uint8_t read = w->words.count;
    Window out = run_to_today(text, today, *std::move(w));
    if (out.words.count == read) return std::nullopt;
    return out;
}

// 本月到昨天, 今年到上周, 上周一到昨天: a period joined by 到 or 至 to a
// second one that starts within it or after it is one window, from the
// first one's start to the second one's end. The reading found holds one
// of the two; a pair that names no day (本月到昨天 on a month's first day)
// is left as read, so that the period it leaves out is asked about.
Window joined_periods(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return w;
    const auto [first, last] = w.words.extent(text.size());
    // 到, 至, ~, dashes, and the dots of a range (上周一..上周五, 上周一…上周五).
    auto cue_at = [&](size_t at) -> size_t {
        if (at >= text.size()) return 0;
        const char32_t c = text[at];
        if (c == U'到' || c == U'至' || c == U'~' || c == U'～' || c == U'—' || c == U'–') return 1;
        // September through November: an English word between blanks.
        if (c < 0x80 && rt::is_ascii_letter(c) && at > 0 && rt::is_space(text[at - 1])) {
            for (u32view word : {u32view(U"through"), u32view(U"thru"), u32view(U"until"), u32view(U"till"), u32view(U"up to"),
                                 u32view(U"to")}) {
                if (at + word.size() >= text.size() || !rt::is_space(text[at + word.size()])) continue;
                bool same = true;
                for (size_t i = 0; i < word.size() && same; ++i) same = rt::ascii_lower(text[at + i]) == word[i];
                if (same) return word.size();
            }
            return 0;
        }
        size_t n = at;
        if (c == U'.' || c == U'…' || c == U'-') {
            while (n < text.size() && text[n] == c) ++n;
            if (c == U'.' && n - at < 2) return 0;
            if (c == U'-' && (n - at != 1 || at == 0 || rt::is_space(text[at - 1]) || n >= text.size() || rt::is_space(text[n])))
                return 0;
        }
        return n - at;
    };
    auto cue_before = [&](size_t end) -> size_t {
        size_t at = end;
        while (at > 0 && end - at < 3 && (text[at - 1] == U'.' || text[at - 1] == U'…' || text[at - 1] == U'-')) --at;
        if (at == end && end > 0) at = end - 1;
        return at < end && cue_at(at) == end - at ? end - at : 0;
    };
    size_t after = last;
    while (after < text.size() && rt::is_space(text[after])) ++after;
    size_t before = first;
    while (before > 0 && rt::is_space(text[before - 1])) --before;
    constexpr size_t kPeriodChars = 24;
    std::optional<Window> head, tail;
    size_t head_from = 0, cue = 0, tail_from = 0;
    std::pair<size_t, size_t> gap{0, 0};  // the words between the two, no part of the window
    size_t cue_len = cue_at(after);
    if (cue_len) {
        cue = after;
        tail_from = cue + cue_len;
        while (tail_from < text.size() && rt::is_space(text[tail_from])) ++tail_from;
        Window second = main_window(text.substr(tail_from, kPeriodChars), today);
        // March to May: after an English joiner, may is the month.
        if (second.is_default && rt::is_ascii_letter(text[cue]) && tail_from + 3 <= text.size() &&
            rt::ascii_lower(text[tail_from]) == U'm' && rt::ascii_lower(text[tail_from + 1]) == U'a' &&
            rt::ascii_lower(text[tail_from + 2]) == U'y' && (tail_from + 3 == text.size() || !rt::is_ascii_alnum(text[tail_from + 3]))) {
            u32 month = U"in ";
            month += text.substr(tail_from, 3);
            second = main_window(month, today);
            if (second.words.count > 0) second.words.at[0] = {0, 3};
            second.words.count = std::min<uint8_t>(second.words.count, 1);
        }
        if (second.is_default || !second.start || !second.end || second.words.count == 0 || second.words.at[0].first != 0)
            return w;
        // Thanksgiving through Cyber Monday: a second day without its year is
        // the first one on or after the first day, up to today while under way.
        if (*second.start < *w.start && second.label.find(L::kYearlessOpen) != std::string::npos && *w.start <= today) {
            Window later = main_window(text.substr(tail_from, kPeriodChars), add_days(*w.start, 366));
            if (!later.is_default && later.start && later.end && *later.start >= *w.start &&
                later.words.count == second.words.count && days_between(*w.start, *later.start) < 366) {
                later.start = std::min(*later.start, today);
                later.end = std::min(*later.end, today);
                second = std::move(later);
            }
        }
        head = w;
        tail = std::move(second);
    } else if ((cue_len = cue_before(before)) != 0) {
        cue = before - cue_len;
        size_t end = cue;
        while (end > 0 && rt::is_space(text[end - 1])) --end;
        head_from = end > kPeriodChars ? end - kPeriodChars : 0;
        Window one = main_window(text.substr(head_from, end - head_from), today);
        // 月初到昨天, 年初至上周: the start of this month or year, when the
        // second period starts in it (on a month's first day 月初到昨天 names
        // no day, and is asked about).
        const bool month_start = end >= 2 && text[end - 2] == U'月';
        if (one.is_default && end >= 2 && text[end - 1] == U'初' && (month_start || text[end - 2] == U'年') &&
            (month_start ? first_of_month(*w.start) == first_of_month(today) : w.start->year == today.year)) {
            const Date first = month_start ? first_of_month(today) : Date{today.year, 1, 1};
            one = fixed(first, first, std::string());
            one.words.add(end - 2 - head_from, end - head_from);
        }
        if (one.is_default || !one.start || !one.end || one.words.count == 0) return w;
        size_t one_last = 0;
        for (uint8_t i = 0; i < one.words.count; ++i) one_last = std::max<size_t>(one_last, one.words.at[i].second);
        // 本月销量到昨天, 今年的毛利，到今天: the figure may stand between a period
        // under way and today or yesterday, in its clause or the next.
        if (head_from + one_last != end) {
            const size_t from = head_from + one_last;
            const bool under_way = *one.start < *one.end && *one.start <= today && today <= *one.end;
            const bool to_now = *w.start == *w.end && (*w.end == today || *w.end == add_days(today, -1));
            bool plain = end - from <= 10;
            for (size_t i = from; i < end && plain; ++i)
                plain = !rt::is_ascii_digit(text[i]) && u32view(U"从自起那这至截到。.！!？?；;：:（()）\n").find(text[i]) == u32view::npos;
            if (!under_way || !to_now || !plain) return w;
            gap = {from, end};
        }
        head = std::move(one);
        tail = w;
        tail_from = 0;
    } else {
        return w;
    }
    // 本月16号到月底: an end later in this month runs the window to today, as
    // a month under way does; an end in a month to come is not read.
    auto month_end_words = [&] {
        size_t e = 0;
        for (uint8_t i = 0; i < tail->words.count; ++i) e = std::max<size_t>(e, tail_from + tail->words.at[i].second);
        return e >= 2 && e <= text.size() && text[e - 2] == U'月' && (text[e - 1] == U'底' || text[e - 1] == U'末');
    };
    const bool ends_later_this_month = *tail->start > today && first_of_month(*tail->start) == first_of_month(today) &&
                                       first_of_month(*head->start) == first_of_month(today) && month_end_words();
    if (*tail->start < *head->start || *head->start > today || (*tail->start > today && !ends_later_this_month)) return w;
    // A second period whose week or year was chosen for the user (周五到周一)
    // is left as read: which one it is depends on the first.
    // A second month or day whose year was chosen is one on or after the first.
    if (tail->label.find(L::kNoteOpen) != std::string::npos &&
        (tail->label.find(L::kYearlessOpen) == std::string::npos || *tail->start < *head->start))
        return w;
    // 近30天到昨天: the last 30 days that end yesterday.
    std::optional<Date> counted_start;
    if (*tail->start == *tail->end)
        if (const auto counted = counted_up_to(*head, today, *tail->end)) counted_start = counted->start;
    Window out = fixed(counted_start.value_or(*head->start), *tail->end, std::string());
    auto add = [&](const Window& part, size_t offset) {
        for (uint8_t i = 0; i < part.words.count; ++i) out.words.add(offset + part.words.at[i].first, offset + part.words.at[i].second);
    };
    add(*head, head_from);
    out.words.add(cue, cue + cue_len);
    // from Dec 1 to today: the word that opens the range.
    if (rt::is_ascii_letter(text[cue])) {
        size_t f = head_from + head->words.at[0].first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        if (f >= 4 && (f == 4 || !rt::is_ascii_alnum(text[f - 5])) && rt::ascii_lower(text[f - 4]) == U'f' &&
            rt::ascii_lower(text[f - 3]) == U'r' && rt::ascii_lower(text[f - 2]) == U'o' && rt::ascii_lower(text[f - 1]) == U'm')
            out.words.add(f - 4, head_from + head->words.at[0].first);
    }
    add(*tail, tail_from);
    size_t a = text.size(), b = 0;
    for (uint8_t i = 0; i < out.words.count; ++i) {
        a = std::min<size_t>(a, out.words.at[i].first);
        b = std::max<size_t>(b, out.words.at[i].second);
    }
    auto note = [](const std::string& label) {
        const size_t at = label.find(L::kNoteOpen);
        return at == std::string::npos ? std::string() : label.substr(at);
    };
    u32 said(text.substr(a, b - a));
    if (gap.first < gap.second) said = u32(text.substr(a, gap.first - a)) + u32(text.substr(gap.second, b - gap.second));
    out.label = std::string(L::kRangeOpen) + fmt(*out.start) + L::kRangeJoin + fmt(*out.end) + "（" +
                rt::to_utf8(rt::from_u32(said)) + "）" + note(head->label) + note(tail->label);
    if (ends_later_this_month) {
        out.end = today;
        out.label += L::kCutAtToday;
    }
    return out;
}

// 上个月（11月1日至11月30日）: the dates in brackets were read first; the
// period named right before the brackets is one window with them, the dates
// written its days.
Window named_before_dates(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return w;
    const auto [first, last] = w.words.extent(text.size());
    size_t open = first;
    while (open > 0 && rt::is_space(text[open - 1])) --open;
    if (open == 0 || (text[open - 1] != U'（' && text[open - 1] != U'(')) return w;
    size_t close = last;
    while (close < text.size() && rt::is_space(text[close])) ++close;
    if (close >= text.size() || (text[close] != U'）' && text[close] != U')')) return w;
    size_t end = open - 1;
    while (end > 0 && rt::is_space(text[end - 1])) --end;
    constexpr size_t kPeriodChars = 24;
    const size_t from = end > kPeriodChars ? end - kPeriodChars : 0;
    Window named = main_window(text.substr(from, end - from), today);
    if (named.is_default || !named.start || !named.end || named.words.count == 0) return w;
    size_t named_first = end, named_last = 0;
    for (uint8_t i = 0; i < named.words.count; ++i) {
        named_first = std::min<size_t>(named_first, from + named.words.at[i].first);
        named_last = std::max<size_t>(named_last, from + named.words.at[i].second);
    }
    if (named_last != end) return w;
    // 6月(2026-06-01~2026-06-30): the year the dates write is the period's.
    if ((*w.start != *named.start || *w.end != *named.end) && named.label.find(L::kYearlessOpen) != std::string::npos) {
        const Window again = main_window(text.substr(from, end - from), Date{w.end->year, 12, 31});
        if (!again.is_default && again.start && again.end) named = again;
    }
    if (*w.start == *named.start && *w.end == *named.end) {
        w.words = Words{};
        w.words.add(named_first, close + 1);
        return w;
    }
    // 上周（周一至周日）, 10月上旬（1号到10号）: weekdays or days of no month written say the
    // named period's span again, not this week's or this month's; ones that disagree with it
    // are left unread, to be asked.
    const u32view inside = text.substr(open, close - open);
    if (inside.find(U'月') == u32view::npos && inside.find(U'年') == u32view::npos && inside.find(U'-') == u32view::npos &&
        inside.find(U'/') == u32view::npos) {
        named.words = Words{};
        if (restates_window(inside, today, named)) named.words.add(named_first, close + 1);
        else named.words.add(named_first, named_last);
        return named;
    }
    if (restates_window(inside, today, named)) {
        named.words = Words{};
        named.words.add(named_first, close + 1);
        return named;
    }
    Window out = fixed(*w.start, *w.end,
                       *w.start == *named.start && *w.end == *named.end
                           ? w.label
                           : std::string(L::kRangeOpen) + fmt(*w.start) + L::kRangeJoin + fmt(*w.end) + "（按括号内写明的日期；" +
                                 named.label.substr(0, named.label.find(L::kNoteOpen)) + "）");
    out.words.add(named_first, close + 1);
    return out;
}

}  // namespace

// 今年前两个月, 2025年头三个月: the year's first N months, up to today.
std::optional<Window> first_months(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::of(U'年')) || !cues.has(cue::of(U'月')) || text.find(U"个月") == u32view::npos) return std::nullopt;
    auto m = grammar().first_months.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    const u32view word = m->group("yw");
    const int64_t year = m->matched("year") ? year_of_text(m->group("year"))
                         : word == U"去年" || word == U"上年" ? today.year - 1
                         : word == U"前年"                   ? today.year - 2
                                                              : today.year;
    const u32view n_text = m->group("n");
    int n = static_cast<int>(digits_value(n_text).value_or(0));
    if (!n) n = chinese_month_number(n_text);
    if (!n && n_text == U"两") n = 2;
    if (n < 1 || n > 12 || year < 1 || year > 9999) return std::nullopt;
    const Date a = checked_date(year, 1, 1), b = checked_date(year, n, month_length(year, n));
    const std::string what = dec(year) + "年前" + dec(n) + "个月（" + span_label(a, b) + "）";
    if (a <= today && b > today) return fixed(a, today, what + L::kCutAtToday).with(*m);
    return fixed(a, b, what).with(*m);
}

// Dates as business systems export them: 20261101-20261107 and 20261111,
// 202610期, ISO weeks (2026-W46, W45-W46, 2026年第45周-第46周), FY2026 P11
// where the question says the fiscal year is the calendar year, and dated
// days with their clock times (2026-10-01 00:00:00 ~ 2026-10-15 23:59:59).
// A window begun is cut at today; one not begun is left whole, to be asked.
std::optional<Window> bounded(Date a, Date b, Date today, std::string label, const rt::Match& m) {
    if (a > b) return std::nullopt;
    if (a <= today && b > today) return fixed(a, today, label + L::kCutAtToday).with(m);
    return fixed(a, b, std::move(label)).with(m);
}

std::optional<Date> iso_monday(int64_t year, int64_t week) {
    if (week < 1 || week > 53 || year < 1000 || year > 9998) return std::nullopt;
    const Date jan4 = checked_date(year, 1, 4);
    const Date monday = add_days(add_days(jan4, -weekday(jan4)), 7 * (week - 1));
    if (add_days(monday, 3).year != year) return std::nullopt;
    return monday;
}

std::optional<Window> system_dates(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kDigit)) return std::nullopt;
    static const rt::Regex& compact = rt::make_kept<rt::Regex>(
        R"re((?<![0-9A-Za-z_\-/.])(?P<y1>20\d{2})(?P<m1>0[1-9]|1[0-2])(?P<d1>0[1-9]|[12]\d|3[01]))re"
        R"re((?:\s*(?:-|~|～|—|–|至|到)\s*(?:(?P<y2>20\d{2})(?P<m2>0[1-9]|1[0-2])|(?P<m3>0[1-9]|1[0-2]))?(?P<d2>0[1-9]|[12]\d|3[01]))?)re"
        R"re((?![0-9A-Za-z_])(?:\s*(?:单日|当日|当天|全天|一天|这一?天|那一?天))?)re");
    static const rt::Regex& period = rt::make_kept<rt::Regex>(
        R"re((?<![0-9A-Za-z_\-/.])(?P<y>20\d{2})[-/.]?(?P<m>0[1-9]|1[0-2])\s*(?:会计|账|帐)?期(?![初末中限货])(?:间)?)re");
    static const rt::Regex& iso_week = rt::make_kept<rt::Regex>(
        R"re((?<![0-9A-Za-z_])(?:(?P<y>20\d{2})\s*(?:[-/_年]\s*)?(?:第\s*)?)?(?:W|WK\s*|week\s*)(?P<w1>5[0-3]|[1-4]\d|0?[1-9]))re"
        R"re((?:\s*(?:-|~|～|—|–|至|到)\s*(?:20\d{2}\s*[-/_]?\s*)?(?:W|WK\s*|week\s*)?(?P<w2>5[0-3]|[1-4]\d|0?[1-9]))?(?![0-9A-Za-z_]))re"
        R"re(|(?:(?:(?P<yc>20\d{2})\s*年|(?P<yw>今年|本年|去年|上年|前年))\s*(?:的\s*)?|(?<![0-9月上下本这前后近每个]))第\s*(?P<c1>5[0-3]|[1-4]\d|0?[1-9])\s*)re"
        // 第47周-第48周, and 第47-48周 with the unit written once.
        R"re((?:周(?:\s*(?:-|~|～|—|–|至|到)\s*(?:第\s*)?(?P<c2>5[0-3]|[1-4]\d|0?[1-9])\s*周)?)re"
        R"re(|(?:-|~|～|—|–|至|到)\s*(?P<c3>5[0-3]|[1-4]\d|0?[1-9])\s*周))re",
        rt::RE_IGNORECASE);
    static const rt::Regex& fiscal = rt::make_kept<rt::Regex>(
        R"re((?<![A-Za-z])FY\s*(?P<y>20\d{2})\s*[-_/]?\s*(?:P|M|期)\s*(?P<p>1[0-2]|0?[1-9])(?![0-9]))re", rt::RE_IGNORECASE);
    static const rt::Regex& calendar_fiscal = rt::make_kept<rt::Regex>(
        R"re([（(]?\s*(?:财年|财务年度?|会计年度?|fiscal\s+year|FY)\s*(?:同|即|等于|=|就是|按|与|和|跟|is(?:\s+the)?|same\s+as)\s*)re"
        R"re((?:自然年|日历年|公历年|calendar\s+year)(?:\s*(?:一致|相同|同步|对齐|度))?\s*[）)]?)re",
        rt::RE_IGNORECASE);
    static const rt::Regex& timed = rt::make_kept<rt::Regex>(
        R"re((?<![0-9])(?P<y1>20\d{2})[-/.](?P<m1>1[0-2]|0?[1-9])[-/.](?P<d1>3[01]|[12]\d|0?[1-9]))re"
        R"re((?:(?:T|\s+)(?P<h1>[01]?\d|2[0-3]):(?P<n1>[0-5]\d)(?::[0-5]\d)?)?)re"
        R"re((?:\s*(?:-|~|～|—|–|至|到)\s*(?P<y2>20\d{2})[-/.](?P<m2>1[0-2]|0?[1-9])[-/.](?P<d2>3[01]|[12]\d|0?[1-9]))re"
        R"re((?:(?:T|\s+)(?P<h2>[01]?\d|2[0-3]):(?P<n2>[0-5]\d)(?::[0-5]\d)?)?)?(?![0-9:]))re", rt::RE_IGNORECASE);
    const bool year = cues.has(cue::kTwo);
    // The compact form needs a run of eight digits: looked for before its pattern.
    bool eight = false;
    for (size_t i = 0, run = 0; year && !eight && i < text.size(); ++i) {
        run = text[i] >= U'0' && text[i] <= U'9' ? run + 1 : 0;
        eight = run >= 8;
    }
    if (auto m = eight ? compact.search(text, 0, cues.checked()) : std::nullopt) {
        auto a = parsed_date(m->group("y1"), m->group("m1"), m->group("d1"));
        std::optional<Date> b = a;
        if (m->matched("d2"))
            b = parsed_date(m->matched("y2") ? m->group("y2") : m->group("y1"),
                            m->matched("m2") ? m->group("m2") : m->matched("m3") ? m->group("m3") : m->group("m1"), m->group("d2"));
        if (a && b) return bounded(*a, *b, today, L::kRangeOpen + fmt(*a) + L::kRangeJoin + fmt(*b), *m);
    }
    if (year && cues.has(cue::of(U'期')))
        if (auto m = period.search(text, 0, cues.checked())) {
            const auto y = year_of_text(m->group("y"));
            const int mo = static_cast<int>(*digits_value(m->group("m")));
            const auto [a, b] = month_window(y, mo);
            return bounded(a, b, today, dec(y) + "年" + dec(mo) + "月（" + span_label(a, b) + "）", *m);
        }
    if (cues.has(cue::kW) || (cues.has(cue::of(U'第')) && cues.has(cue::of(U'周'))))
        if (auto m = iso_week.search(text, 0, cues.checked())) {
            const bool chinese = m->matched("c1");
            const int64_t w1 = *digits_value(m->group(chinese ? "c1" : "w1"));
            const char* const last = !chinese ? "w2" : m->matched("c3") ? "c3" : "c2";
            const int64_t w2 = m->matched(last) ? *digits_value(m->group(last)) : w1;
            std::optional<int64_t> year;
            if (m->matched("y")) year = year_of_text(m->group("y"));
            else if (m->matched("yc")) year = year_of_text(m->group("yc"));
            else if (m->matched("yw")) year = year_of_word(m->group("yw"), today);
            // 第3周 alone may be a week of a month: a week of the year only past the fifth.
            else if (chinese && w1 <= 5) return std::nullopt;
            // W46 alone: the latest such week begun.
            int64_t y = year.value_or(today.year + 1);
            auto a = iso_monday(y, w1);
            while (!year && y > today.year - 2 && (!a || *a > today)) a = iso_monday(--y, w1);
            auto last_monday = iso_monday(y, w2);
            if (a && last_monday && w1 <= w2) {
                const Date b = add_days(*last_monday, 6);
                std::string label = dec(y) + "年第" + dec(w1) + "周" + (w2 != w1 ? "至第" + dec(w2) + "周" : std::string()) + "（" +
                                    span_label(*a, b) + "）";
                return bounded(*a, b, today, std::move(label), *m);
            }
        }
    if (year && cues.has(cue::kLatin))
        if (auto m = fiscal.search(text, 0, cues.checked())) {
            // Only a fiscal year said to be the calendar year has its periods as months.
            auto note = calendar_fiscal.search(text, 0, cues.checked());
            if (!note) return std::nullopt;
            const auto y = year_of_text(m->group("y"));
            const int p = static_cast<int>(*digits_value(m->group("p")));
            const auto [a, b] = month_window(y, p);
            std::optional<Window> w = bounded(a, b, today, "财年" + dec(y) + "第" + dec(p) + "期，即" + dec(y) + "年" + dec(p) + "月（" + span_label(a, b) + "）", *m);
            if (w) w->words.add(*note);
            return w;
        }
    if (year && text.find(U':') != u32view::npos)
        if (auto m = timed.search(text, 0, cues.checked()); m && (m->matched("h1") || m->matched("h2"))) {
            auto a = parsed_date(m->group("y1"), m->group("m1"), m->group("d1"));
            std::optional<Date> b = a;
            if (m->matched("y2")) {
                b = parsed_date(m->group("y2"), m->group("m2"), m->group("d2"));
                // An end at midnight closes the day before it.
                if (b && a && *b > *a && m->matched("h2") && *digits_value(m->group("h2")) == 0 && *digits_value(m->group("n2")) == 0)
                    b = add_days(*b, -1);
            }
            // The plan filters by day: a clock time that cuts a day (not the
            // midnight that opens or closes it, nor 23:59) is said to be left out.
            auto cuts = [&](const char* h, const char* n) {
                if (!m->matched(h)) return false;
                const int64_t hour = *digits_value(m->group(h)), minute = *digits_value(m->group(n));
                return !(hour == 0 && minute == 0) && !(hour == 23 && minute == 59);
            };
            const std::string note = cuts("h1", "n1") || cuts("h2", "n2") ? "（按整天计，所写时刻不参与筛选）" : "";
            if (a && b) return bounded(*a, *b, today, L::kRangeOpen + fmt(*a) + L::kRangeJoin + fmt(*b) + note, *m);
        }
    return std::nullopt;
}

std::optional<Window> calendar_rules(u32view text, Date today, Cues cues) {
    const Grammar& g = grammar();
    if (auto w = counted_from_day(text, today)) return w;
    if (cues.has(cue::kLatin))
        if (auto w = english_offset(text, today)) return w;
    if (auto w = holiday_rule(text, today, cues)) return w;
    if (auto w = first_months(text, today, cues)) return w;
    if (auto w = period_part_rules(text, today, cues)) return w;
    if (auto w = system_dates(text, today, cues)) return w;
    if (auto w = absolute_range(text, cues)) return w;
    if (auto w = yearless_range(text, today, cues)) return w;
    if (auto w = month_range(text, today, cues)) return w;
    if (auto w = year_and_quarter(text, cues)) return w;
    if (auto w = named_or_bare_quarter(text, today, cues)) return w;

    if (auto m = gate::quarter_to_date.open(cues) ? g.quarter_to_date.search(text, 0, cues.checked()) : std::nullopt)
        return named_window(Named::quarter_to_date, today).with(*m);
    if (auto m = gate::previous_quarter.open(cues) ? g.previous_quarter.search(text, 0, cues.checked()) : std::nullopt)
        return named_window(Named::last_quarter, today).with(*m);
    if (auto w = single_date(text, today, cues)) return w;
    return calendar_month(text, today, cues);
}

// 15号, 1号到15号, 1 号 到 15 号: days written without their month, read only
// when nothing else of the question names a period. The month is the latest
// one whose first day named has come.
std::optional<Window> days_without_month(u32view text, Date today, Cues cues) {
    if (!cues.has(cue::kDigit) || text.find_first_of(U"号日") == u32view::npos) return std::nullopt;
    static const rt::Regex& days = rt::make_kept<rt::Regex>(
        R"re((?<![0-9A-Za-z月./\-:第几每前近个这那上本下半后头])(?P<d1>3[01]|[12][0-9]|0?[1-9])\s*)re"
        R"re((?:(?P<mark>号(?![仓库店线楼区层组部队柜位机门口院链])|日)?\s*(?:到|至|~|～|—|–|-)\s*(?:(?P<d2>3[01]|[12][0-9]|0?[1-9])\s*(?:号|日)|(?P<end>月底|月末))|号(?![仓库店线楼区层组部队柜位机门口院链])|日(?![内均以左来前后]))(?![0-9]))re");
    auto m = days.search(text, 0, cues.checked());
    if (!m) return std::nullopt;
    const int d1 = static_cast<int>(*digits_value(m->group("d1")));
    int d2 = m->matched("d2") ? static_cast<int>(*digits_value(m->group("d2"))) : d1;
    if (d2 < d1) return std::nullopt;
    // 16号到月底: to the end of the month the first day is in.
    const bool to_end = m->matched("end");
    int64_t year = today.year;
    int month = today.month;
    for (int back = 0; back < 12; ++back) {
        if (to_end) d2 = month_length(year, month);
        if (d1 <= d2 && d2 <= month_length(year, month) && checked_date(year, month, d1) <= today) break;
        if (--month == 0) month = 12, --year;
    }
    if (to_end) d2 = month_length(year, month);
    if (d1 > d2 || d2 > month_length(year, month) || checked_date(year, month, d1) > today) return std::nullopt;
    const Date a = checked_date(year, month, d1), b = checked_date(year, month, d2);
    std::string label = dec(year) + "年" + dec(month) + "月" + dec(d1) + "日" + (d2 != d1 ? "至" + dec(d2) + "日" : std::string()) +
                        "（" + span_label(a, b) + "）；未写月份，按最近一次的" + dec(d1) + "日（" + dec(year) + "年" + dec(month) + "月）计";
    if (b > today) return fixed(a, today, label + L::kCutAtToday).with(*m);
    return fixed(a, b, std::move(label)).with(*m);
}

namespace {

// Where a system's date field label begins that ends before `at` with a
// colon (blanks around it), or npos: 单据日期, 业务日期, 下单日期, 记账日期, 统计期间….
size_t date_label_before(u32view text, size_t at) {
    static const u32view kLabels[] = {
        U"单据日期", U"业务日期", U"下单日期", U"订单日期", U"记账日期", U"过账日期", U"入账日期", U"制单日期", U"创建日期",
        U"统计日期", U"报表日期", U"数据日期", U"快照日期", U"库存日期", U"盘点日期", U"结算日期", U"账单日期", U"交易日期",
        U"付款日期", U"支付日期", U"统计期间", U"会计期间", U"查询期间", U"日期范围", U"时间范围", U"统计区间", U"日期区间",
    };
    // The current period with its dates in brackets: 本期（2026-11）, 当期(2026-10-01~2026-10-31).
    static const u32view kPeriods[] = {U"本期", U"当期", U"本账期", U"本会计期"};
    // Only with its mark: a label and a blank alone are read as a grouping by the date.
    size_t end = at;
    while (end > 0 && rt::is_space(text[end - 1])) --end;
    if (end > 0 && (text[end - 1] == U'（' || text[end - 1] == U'(')) {
        size_t e = end - 1;
        while (e > 0 && rt::is_space(text[e - 1])) --e;
        for (const u32view label : kPeriods)
            if (e >= label.size() && text.substr(e - label.size(), label.size()) == label) return e - label.size();
        return u32view::npos;
    }
    if (end == 0 || (text[end - 1] != U':' && text[end - 1] != U'：' && text[end - 1] != U'=')) return u32view::npos;
    --end;
    while (end > 0 && rt::is_space(text[end - 1])) --end;
    for (const u32view label : kLabels)
        if (end >= label.size() && text.substr(end - label.size(), label.size()) == label) return end - label.size();
    return u32view::npos;
}

}  // namespace

Window main_window(u32view query, Date today) { return main_window(query, today, cues_of(query)); }

Window main_window(u32view query, Date today, Cues cues) {
    if (gate::all_time.open(cues) && grammar().all_time.found_in(query, cues.checked()))
        return Window{std::nullopt, std::nullopt, labels::kAllTime, false, {}};
    u32 buffer;
    const u32view prepared = prepared_text(query, cues, buffer);
    if (auto w = window_up_to(prepared, today, cues)) return without_today(query, today, *std::move(w));
    std::optional<Window> w = calendar_rules(prepared, today, cues);
    if (!w) w = relative_rules(prepared, today, cues);
    // 要是只看周末，上周的订单量: the weekend of the window named elsewhere, not the latest weekend.
    if (!w->is_default && cues.has(cue::any(U"周"))) {
        const auto only = only_part_clause(prepared, 0, 0);
        const auto [wf, wl] = w->words.extent(prepared.size());
        if (only && only->weekend && wf >= only->start && wl <= only->end) {
            u32 rest(prepared);
            for (size_t i = only->start; i < only->end; ++i) rest[i] = U' ';
            std::optional<Window> other = calendar_rules(rest, today, cues);
            if (!other) other = relative_rules(rest, today, cues);
            if (!other->is_default) w = std::move(other);
        }
    }
    if (w->is_default)
        if (auto days = days_without_month(prepared, today, cues)) w = std::move(days);
    if (cues.has(cue::any(U"到至~～—–") | cue::kDateMark | cue::kLatin)) w = joined_periods(prepared, today, *std::move(w));
    w = named_before_dates(prepared, today, *std::move(w));
    w = period_part_after(prepared, today, *std::move(w));
    if (cues.has(cue::kLatin)) w = english_part(prepared, today, *std::move(w));
    Window out = without_today(query, today,
                               to_now_after(prepared, today, day_words(prepared, today, run_to_today(prepared, today, *std::move(w)))));
    // A system's date label right before the dates read (单据日期 2026-11-20, 下单日期：…): one of their words.
    if (!out.is_default && out.start && out.words.count > 0 && cues.has(cue::of(U'日') | cue::of(U'期')))
        if (const size_t label = date_label_before(prepared, out.words.extent(prepared.size()).first); label != u32view::npos)
            out.words.add(label, out.words.extent(prepared.size()).first);
    // 从 or 自 right before a span read (假如从感恩节算到昨天) opens it: one of its words.
    if (!out.is_default && out.start && out.end && out.words.count > 0) {
        size_t first = out.words.extent(prepared.size()).first;
        while (first > 0 && rt::is_space(prepared[first - 1])) --first;
        // Not the 自 of another word (各自上周, 来自上月): 从 or 自 opens its clause or follows a framing word.
        const char32_t before = first > 1 ? prepared[first - 2] : U' ';
        const bool opens = !(before >= 0x4E00 && before <= 0x9FFF) || u32view(U"如果是设若使说就先再也请").find(before) != u32view::npos;
        if (first > 0 && (prepared[first - 1] == U'从' || prepared[first - 1] == U'自') && opens)
            out.words.add(first - 1, first);
    }
    if (cues.has(cue::any(U"季年月周"))) out = kind_said_again(prepared, std::move(out));
    if (cues.has(cue::any(U"季年月周到期") | cue::kLatin)) out = extent_said_again(prepared, std::move(out));
    return out;
}

}  // namespace harbex::corlith
