// The fixed vocabulary of the time-window parser: zone, default length,
// numeral and month tables, and every pattern, compiled once at import in
// the order they are listed.
#pragma once

#include "rt/all.hpp"

#include <string>
#include <utility>
#include <vector>

namespace harbex::corlith {

using rt::u32;
using rt::u32view;

inline constexpr const char* kTimezoneName = "Asia/Shanghai";
inline constexpr int kDefaultDays = 30;

struct Grammar {
    // Module patterns, exported as re.Pattern objects.
    const rt::Regex& all_time;
    const rt::Regex& negated_span;
    const rt::Regex& comparison_clause;
    const rt::Regex& compare_prev;
    const rt::Regex& compare_yoy;
    const rt::Regex& month;
    const rt::Regex& english_month;
    const rt::Regex& numeric_month;
    const rt::Regex& comparison_cue;
    const rt::Regex& month_threshold_left;
    const rt::Regex& month_threshold_right;
    const rt::Regex& absolute_range;
    const rt::Regex& single_date;
    // Patterns the rules search in place; no module names.
    const rt::Regex& any_year;
    const rt::Regex& year_quarter;
    const rt::Regex& named_year_quarter;
    const rt::Regex& bare_quarter;
    const rt::Regex& quarter_to_date;
    const rt::Regex& previous_quarter;
    const rt::Regex& recent_half_year;
    const rt::Regex& half_year;
    const rt::Regex& whole_year;
    const rt::Regex& year_to_date;
    const rt::Regex& last_year;
    const rt::Regex& last_n_units;
    const rt::Regex& three_days_ago;
    const rt::Regex& two_days_ago;
    const rt::Regex& yesterday;
    const rt::Regex& today;
    const rt::Regex& week_to_date;
    const rt::Regex& last_week;
    const rt::Regex& month_to_date;
    const rt::Regex& this_month;
    const rt::Regex& last_month;
    // A range whose first day has no year.
    const rt::Regex& yearless_range;
    // Part of a month: 上旬, 中旬, 下旬, 月末, the first N days.
    const rt::Regex& month_part;
    // A day or month up to today: 11月1日至今, 3.5到现在, 11月以来.
    const rt::Regex& since;
    // A range of month.day written with dots or slashes: 3.1-3.15.
    const rt::Regex& dotted_range;
    // Weeks and weekdays: 上上周, 上周三, 上周末, 这周五, 周一, 上个礼拜.
    const rt::Regex& week_part;
    // 前年, the year before last.
    const rt::Regex& year_before_last;
    // 现在, 当前, 目前, 最新: today, the latest snapshot.
    const rt::Regex& now;
    // What reads as a time expression, whether a rule reads it or not.
    const rt::Regex& time_like;
    // Wordings of a comparison period that follow from the main window:
    // 去年同期, 上月同期, 前一周, 去年同月.
    const rt::Regex& relative_comparison;
    // The cue words that may stand between two periods compared.
    const rt::Regex& two_period_cue;
    // English time words read as their Chinese counterparts: yesterday,
    // last week, this quarter, the last 7 days, ytd, (in) November.
    const rt::Regex& english_time;
    // English words that look like time but that no rule reads.
    const rt::Regex& english_unread;
    // _ENGLISH_MONTH_RE as the module exports it: the language of
    // english_month, which the rules search instead.
    const rt::Regex& english_month_written;
    // A range of whole months: 11月到2月, 去年11月到今年2月.
    const rt::Regex& month_range;
    // 上上个月, the month before last.
    const rt::Regex& month_before_last;
    // A range of two dated days joined by a dash: 2026.05.5-07.20.
    const rt::Regex& dashed_range;
    // Periods after today: 明天, 后天, 下周, 下周三, 下个月, 下季度, 明年.
    const rt::Regex& future;
    // _MONTH_RE as the module exports it; `month` is the form the rules
    // search, which keeps the year of a two-digit month (2024年05月) and
    // reads no month inside a longer number (2026年13月).
    const rt::Regex& month_written;
    // _ABSOLUTE_RANGE_RE as exported; `absolute_range` also reads two dated
    // days joined by a dash (2027年5月31-2027年11月15).
    const rt::Regex& absolute_range_written;
    // English year over year: YoY, year over year, same period last year.
    const rt::Regex& english_yoy;
    // A month written in Chinese numerals: 十一月, 十二月份, 2025年三月.
    const rt::Regex& chinese_month;
    // A year's first months: 今年前两个月, 2025年头三个月, 去年的前6个月.
    const rt::Regex& first_months;
};

// Built by the module's init; read-only afterwards.
void build_grammar();
const Grammar& grammar();

// The numeral table in its listed order: (numeral text, value).
const std::vector<std::pair<u32, int>>& cn_num();
// The English month table: (first three letters, month).
const std::vector<std::pair<std::string, int>>& english_month_numbers();

// TIMEZONE_NAME, _TZ, DEFAULT_DAYS, the two tables, _ENGLISH_MONTH_TOKEN and
// the module patterns, in the order they are built.
void export_grammar(py::module_& m);

}  // namespace harbex::corlith
