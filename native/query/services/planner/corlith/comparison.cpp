/*
 * Chooses the second period a question's main window is compared with and turns it into a Python
 * record. comparison_for tries the sources in a fixed order: a period named after a comparison
 * cue, a year-over-year cue, then a previous-period cue. For the last it first tries the same days
 * of the named unit, and falls back to the whole or equal-length period before. Matched positions
 * travel with the result as offsets into the query, so main_words must be offsets into that same
 * text.
 */
#include "comparison.hpp"

#include "gates.hpp"

#include "labels.hpp"
#include "masking.hpp"
#include "months.hpp"
#include "record.hpp"
#include "window.hpp"

namespace harbex::corlith {

namespace L = labels;

// Whole months and quarters are tested before the equal-length rule because their predecessors may
// differ in length: all of March 2023 gives 1 to 28 February, not the 31 days before 1 March.
Comparison period_over_period(Date start, Date end) {
    if (is_whole_month(start, end)) {
        const auto [first, last] = month_before(start);
        return Comparison{L::kTypePeriodOverPeriod, first, last, L::kPreviousMonth, {}};
    }
    if (is_whole_quarter(start, end)) {
        const auto [first, last] = quarter_before(start);
        return Comparison{L::kTypePeriodOverPeriod, first, last, L::kPreviousQuarter, {}};
    }
    if (start == Date{start.year, 1, 1} && end == Date{start.year, 12, 31}) {
        // For year 1 this gives 0, which checked_date turns into the date-range error.
        const int64_t year = int64_t{start.year} - 1;
        return Comparison{L::kTypePeriodOverPeriod, checked_date(year, 1, 1), checked_date(year, 12, 31),
                          L::kPreviousYear, {}};
    }
    // Both ends count, hence the + 1: 10 to 16 March is 7 days and gives 3 to 9 March.
    const int64_t length = days_between(start, end) + 1;
    return Comparison{L::kTypePeriodOverPeriod, add_days(start, -length), add_days(start, -1),
                      L::kEqualLengthOpen + dec(length) + L::kEqualLengthClose, {}};
}

// 这周环比上周 on a Tuesday, 本月至今环比上月: a period still under way from
// the start of its week, month or quarter, compared with the one before it
// named after the cue, is compared with the same days of that one (Monday
// and Tuesday of last week), not with the days right before it (the
// weekend). `at` is where the cue ends; a cue that ends in 上 (较上, 和上)
// has the unit right after it.
std::optional<Comparison> same_days_of_unit_before(u32view query, size_t at, Date start, Date end) {
    size_t k = at;
    while (k < query.size() && rt::is_space(query[k])) ++k;
    // Without a 上 at the end of the cue, one must come next, after blanks at most; otherwise no
    // earlier unit is named.
    if (!(at > 0 && query[at - 1] == U'上')) {
        if (k >= query.size() || query[k] != U'上') return std::nullopt;
        ++k;
    }
    if (k < query.size() && query[k] == U'一') ++k;
    if (k < query.size() && query[k] == U'个') ++k;
    const u32view rest = query.substr(k);
    auto starts = [&](u32view w) { return rest.compare(0, w.size(), w) == 0; };
    // 周期 is a different word that merely begins with 周. A full Monday to Sunday span is 6 days
    // apart and is left to the equal-length rule.
    if ((starts(U"周") || starts(U"星期") || starts(U"礼拜")) && !starts(U"周期") && weekday(start) == 0 &&
        days_between(start, end) < 6)
        return Comparison{L::kTypePeriodOverPeriod, add_days(start, -7), add_days(end, -7), L::kSamePeriodLastWeek, {}};
    // The end day is clamped to the shorter month: 1 to 30 March 2023 gives 1 to 28 February.
    if (starts(U"月") && start.day == 1 && start.month == end.month && start.year == end.year && !is_whole_month(start, end))
        return Comparison{L::kTypePeriodOverPeriod, shift_months(start, -1), shift_months(end, -1), L::kSamePeriodLastMonth, {}};
    // The length test alone would let 1 April to 1 July through, as they are 91 days apart; the
    // comparison with the next quarter's first day rejects it.
    if (starts(U"季") && start.day == 1 && (start.month - 1) % 3 == 0 && days_between(start, end) < 92 &&
        end < shift_months(start, 3) && !is_whole_quarter(start, end))
        return Comparison{L::kTypePeriodOverPeriod, shift_months(start, -3), shift_months(end, -3), L::kSamePeriodLastQuarter, {}};
    return std::nullopt;
}

std::optional<Comparison> explicit_comparison(u32view query, Date today, const std::optional<DatePair>& primary) {
    return explicit_comparison(query, today, primary, cues_of(query));
}

// Only the text after the first cue outside negated passages is searched. Full ranges are tried
// first, then ranges without a year, then calendar months, so a range wins over a month that
// stands before it.
std::optional<Comparison> explicit_comparison(u32view query, Date today, const std::optional<DatePair>& primary,
                                              Cues cues) {
    const Grammar& g = grammar();
    if (!gate::comparison_cue.open(cues)) return std::nullopt;
    auto found_cue = g.comparison_cue.search(query, 0, cues.checked());
    if (!found_cue) return std::nullopt;
    // A cue inside a negated passage joins what is excluded (排除沃尔玛和10月份).
    if (gate::negated_span.open(cues)) {
        const auto negated = window_negated_spans(query);
        auto inside = [&](const rt::Match& m) {
            for (const auto& [s, e] : negated)
                if (s <= m.start() && m.end() <= e) return true;
            return false;
        };
        while (found_cue && inside(*found_cue)) found_cue = g.comparison_cue.search(query, found_cue->end(), cues.checked());
        if (!found_cue) return std::nullopt;
    }
    const size_t at = found_cue->end();
    const u32view rest = query.substr(at);
    // A period equal to the main window is passed over and the search goes on; with no primary,
    // nothing is skipped.
    auto is_primary = [&](Date a, Date b) { return primary && *primary == DatePair{a, b}; };
    // Matches are relative to the text after the cue, so `at` is added to bring them back to query
    // offsets.
    auto named = [&](Comparison c, size_t start, size_t end) {
        c.words = {{found_cue->start(), found_cue->end()}, {at + start, at + end}};
        return c;
    };

    std::optional<Comparison> found;
    if (gate::absolute_range.open(cues)) g.absolute_range.for_each(rest, [&](const rt::Match& m) {
        auto range = range_dates(m);
        if (!range || is_primary(range->first, range->second)) return true;
        found = named(Comparison{L::kTypeExplicit, range->first, range->second, L::kExplicitRange, {}}, m.start(), m.end());
        return false;
    }, cues.checked());
    if (found) return found;
    if (gate::yearless_range.open(cues)) g.yearless_range.for_each(rest, [&](const rt::Match& m) {
        auto range = yearless_range_dates(m, today);
        if (!range || is_primary(range->first, range->second)) return true;
        found = named(Comparison{L::kTypeExplicit, range->first, range->second, L::kExplicitRange, {}}, m.start(), m.end());
        return false;
    }, cues.checked());
    if (found) return found;
    for (const auto& pair : calendar_month_matches(rest, cues)) {
        const auto [first, last] = month_pair_window(pair, today);
        if (!is_primary(first, last))
            return named(Comparison{L::kTypeExplicit, first, last, L::kExplicitMonth, {}}, pair.start, pair.end);
    }
    return std::nullopt;
}

std::optional<Comparison> comparison_for(u32view query, Date today, Date start, Date end, const Words& main_words,
                                         Cues cues) {
    const Grammar& g = grammar();
    if (auto c = explicit_comparison(query, today, DatePair{start, end}, cues)) return c;
    // Both ends move separately, with 29 February clamped: 1 to 29 February 2024 gives 1 to 28
    // February 2023.
    if (auto m = gate::compare_yoy.open(cues) ? g.compare_yoy.search(query, 0, cues.checked()) : std::nullopt)
        return Comparison{L::kTypeYearOverYear, clamp_last_year(start), clamp_last_year(end), L::kYearOverYear,
                          {{m->start(), m->end()}}};
    if (cues.has(cue::kY))
        if (auto m = g.english_yoy.search(query, 0, cues.checked()))
            return Comparison{L::kTypeYearOverYear, clamp_last_year(start), clamp_last_year(end), L::kYearOverYear,
                              {{m->start(), m->end()}}};
    if (gate::compare_prev.open(cues)) {
        // A cue inside the window's own words (上一个月) asks for nothing.
        std::optional<std::pair<size_t, size_t>> cue;
        g.compare_prev.for_each(query, [&](const rt::Match& m) {
            // A cue is skipped only when it lies wholly within one main word; a partial overlap
            // still counts as a request.
            for (uint8_t i = 0; i < main_words.count; ++i)
                if (main_words.at[i].first <= m.start() && m.end() <= main_words.at[i].second) return true;
            cue = {m.start(), m.end()};
            return false;
        }, cues.checked());
        if (cue) {
            auto c = same_days_of_unit_before(query, cue->second, start, end);
            if (!c) c = period_over_period(start, end);
            // Neither helper fills in words, so the cue's span is set here for both.
            c->words = {*cue};
            return c;
        }
    }
    return std::nullopt;
}

py::dict comparison_record(const Comparison& c) {
    py::dict record;
    const std::pair<py::handle, py::object> items[] = {
        {rt::interned<"type">(), py::str(c.type)},
        {rt::interned<"start">(), date_text(c.start)},
        {rt::interned<"end">(), date_text(c.end)},
        {rt::interned<"label_zh">(), label_text(c.label)},
    };
    // PyDict_SetItem takes its own references, so the array can release its values afterwards. The
    // matched word offsets stay out of the record.
    for (const auto& [key, value] : items)
        if (PyDict_SetItem(record.ptr(), key.ptr(), value.ptr()) != 0) throw py::error_already_set();
    return record;
}

}  // namespace harbex::corlith
