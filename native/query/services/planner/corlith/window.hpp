// The main window of a question: all-time words first, then the prepared
// text (negations and comparison clauses blanked) through a fixed list of
// rules, first hit wins, ending in the default window.
#pragma once

#include "calendar.hpp"
#include "cues.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace harbex::corlith {

// The stretches of the text a rule read, as half-open code-point offsets
// (the prepared text keeps every offset of the question).
struct Words {
    static constexpr size_t kMax = 4;
    std::pair<uint32_t, uint32_t> at[kMax]{};
    uint8_t count = 0;
    void add(size_t start, size_t end) {
        if (start >= end) return;
        if (count < kMax) at[count++] = {static_cast<uint32_t>(start), static_cast<uint32_t>(end)};
    }
    void add(const rt::Match& m) { add(m.start(), m.end()); }
    // Where the words begin and end; (none, 0) without any.
    std::pair<size_t, size_t> extent(size_t none) const {
        size_t first = none, last = 0;
        for (uint8_t i = 0; i < count; ++i) {
            first = std::min<size_t>(first, at[i].first);
            last = std::max<size_t>(last, at[i].second);
        }
        return {first, last};
    }
};

struct Window {
    std::optional<Date> start;
    std::optional<Date> end;
    std::string label;
    bool is_default = false;
    Words words;
    Window&& with(size_t start_at, size_t end_at) && {
        words.add(start_at, end_at);
        return std::move(*this);
    }
    Window&& with(const rt::Match& m) && { return std::move(*this).with(m.start(), m.end()); }
};

// A bounded window that no default stands behind.
inline Window fixed(Date start, Date end, std::string label) { return Window{start, end, std::move(label), false, {}}; }

// _window: query is the NFKC text.
Window main_window(u32view query, Date today);
Window main_window(u32view query, Date today, Cues cues);

// Explicit dates, quarters and calendar months, over the prepared text.
std::optional<Window> calendar_rules(u32view prepared, Date today, Cues cues);
// Half years, years, relative spans, day words, weeks, months and the
// default, over the prepared text; always yields a window.
Window relative_rules(u32view prepared, Date today, Cues cues);

// The first and last day of a match of the absolute-range pattern; the last
// day takes the first day's year when it has none, or the next year when it
// would come before the first day. None unless both name real days and the
// first is not after the last (a range is never swapped).
std::optional<DatePair> range_dates(const rt::Match& m);
// The same for a match of the range whose first day has no year: that day
// falls in today's year, as a single date does; a last day without a year
// takes the first day's year, or the next one when it would come before the
// first day; a last day without a month takes the first day's month.
std::optional<DatePair> yearless_range_dates(const rt::Match& m, Date today);
// The same with the first day's year given (a year word before the range).
std::optional<DatePair> yearless_range_dates(const rt::Match& m, Date today, std::optional<int64_t> year);

// Words that name part of a month, a week or a weekday, and ranges up to
// today; over the prepared text. See periods.cpp.
std::optional<Window> period_part_rules(u32view prepared, Date today, Cues cues);
std::optional<Window> week_part_rules(u32view prepared, Date today, Cues cues);
// A holiday or shopping day that names one day (双11, 春节, 黑五).
std::optional<Window> holiday_rule(u32view prepared, Date today, Cues cues);
// A dotted or dashed date that is an amount (1.5w, 2.5%, 大于3.5) or a
// count (第1.2版, 3-4周).
bool amount_date(u32view text, const rt::Match& m);
// 现在/当前/目前/最新: today.
std::optional<Window> now_rule(u32view prepared, Date today);

// The period a day, month, quarter or half year without a year names: the
// latest one that does not start after today. The first day of (month, day)
// on or before today; 29 February goes back to the last leap year.
Date latest_day(int month, int day, Date today);
// A year word standing just before `at` (blanks and 的 between allowed):
// 今年/本年 0, 去年/上年 -1, 前年 -2, 明年 +1, with where the word starts.
struct YearWord {
    int offset;
    size_t start;
};
std::optional<YearWord> year_word_before(u32view text, size_t at);
// The year a year word names (今年, 去年, ...); today's for any other text.
int64_t year_of_word(u32view word, Date today);
// The first day of a period written without its year at `at`: a year word
// before it gives the year (and where the words start); without one, the
// latest such day begun, its year chosen. None when no year has that day.
struct FirstDay {
    std::optional<Date> day;
    bool chosen;
    size_t from;
};
FirstDay first_day(u32view text, size_t at, int month, int day, Date today);
// The note a label gets when the year was chosen for the user.
std::string yearless_note(const std::string& what, int64_t year);

// The periods both the Chinese and the English words name, as of today.
enum class Named {
    yesterday, today, week_to_date, last_week, month_to_date, this_month, last_month, quarter_to_date, last_quarter,
    year_to_date, last_year,
};
Window named_window(Named what, Date today);
// The last n days, weeks, months (30 days each), quarters (90 days each) or
// years (365 days each) up to today.
enum class Unit { day, week, month, quarter, year };
Window recent_window(int64_t n, Unit unit, Date today);
// English time words (yesterday, last week, the last 7 days, in November).
std::optional<Window> english_rule(u32view prepared, Date today, Cues cues);
// A window read from words followed by 至今 (上周至今, Q4至今) runs to today;
// one followed by 截至 and a later period (今年截至5月底) runs to that
// period's end.
Window run_to_today(u32view prepared, Date today, Window w);
// The words in a bracket after w say only its span again (周一到周日, 21号到月底, 不含今天).
bool restates_window(u32view inside, Date today, const Window& w);
// A part of the period read right before it (这周前三天, 上季度最后一个月,
// 去年第二季度, 本月头10天): its first, last or N-th days, weeks, months or
// quarters.
Window period_part_after(u32view prepared, Date today, Window w);
// 只看工作日, 仅统计周末: a clause of its own, outside the window's words
// [first, last), that keeps only the weekdays or the weekend days.
struct OnlyPart {
    size_t start, end;
    bool weekend;
};
std::optional<OnlyPart> only_part_clause(u32view prepared, size_t first, size_t last);
// An English part of the window read elsewhere (first 10 days, the last 5
// days of November): its first or last days or weeks.
Window english_part(u32view prepared, Date today, Window w);
// The kind of the window said again before a word of bookkeeping (Q3…季度对账).
Window kind_said_again(u32view prepared, Window w);
// Words elsewhere that say the window is whole (整月, 一整周, whole month
// please, the full quarter, from start to end) are its words, when it is
// that whole period; after another window (近7天，整月) they are left unread.
Window extent_said_again(u32view prepared, Window w);
// Words after a period or around it that name days from it: 前后 (three
// days either side), 那周 after a day (its week), and 那天 alone pointing
// back at the one day read (从那天到现在: from it to today).
Window day_words(u32view text, Date today, Window w);
// The length of the words at k that only point back at a span read right
// before them (这几天, 这段时间, 期间), or 0; with the span's length in days,
// also a count that fits it (这三天, 那两周, 这一周).
size_t span_back_words(u32view text, size_t k, int64_t days = 0);
// 到现在, 至今 after the figure asked (这个月销售额到现在多少), where the
// window runs through today: up to today.
Window to_now_after(u32view prepared, Date today, Window w);
// Days counted from one day read right before the words: 今天之前那三天,
// 上周五之后三天, 昨天往前一周.
std::optional<Window> counted_from_day(u32view prepared, Date today);
// the day after Black Friday, the week before Thanksgiving: an English offset before one day.
std::optional<Window> english_offset(u32view prepared, Date today);
// A window up to today with today left out in words (今天不算, 不含今天)
// ends yesterday; the last N days keep their N days.
Window without_today(u32view query, Date today, Window w);
// The last N days read up to today, bound by a word to an earlier day inside
// them (近30天到昨天, 近7天截至11月15日): the N days that end on that day.
// Any other window (本月到昨天, 今年截至昨天) keeps its start: none.
std::optional<Window> counted_up_to(const Window& counted, Date today, Date end);
// The length of 截至, 截止 or either with 到 at k, or 0; where the first of
// them stands, or npos.
size_t up_to_words(u32view text, size_t k);
size_t up_to_at(u32view text);
// Whether the question asks about a state (stock on hand, inventory age),
// which a day names on its own: 截至昨天 is then the state as of that day.
// A flow (销量) up to a day without its first day is asked about: from when?
bool asks_a_state(u32view text);
// 2 when 为止 stands at k (截至昨天为止, 到昨天为止), else 0.
size_t until_close(u32view text, size_t k);

// A day, or two days joined, for labels.
std::string span_label(Date start, Date end);

// Decimal digits of a number, for labels.
inline std::string dec(int64_t n) { return std::to_string(n); }

}  // namespace harbex::corlith
