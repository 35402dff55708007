/*
 * Finds the second period that a date window is compared with. comparison_for tries in turn a
 * period the question names after a cue word, a year-over-year wording and a wording for the
 * period just before, and the first that succeeds decides. Patterns are held against the cues of
 * the text first, so that most searches need not run at all. The result carries the offsets of the
 * words it was read from; comparison_record turns its other four fields into a Python dict.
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

Comparison period_over_period(Date start, Date end) {
    // A whole month is set against the whole month before it, not against as many days: March 2025
    // gives the 28 days of February.
    if (is_whole_month(start, end)) {
        const auto [first, last] = month_before(start);
        return Comparison{L::kTypePeriodOverPeriod, first, last, L::kPreviousMonth, {}};
    }
    if (is_whole_quarter(start, end)) {
        const auto [first, last] = quarter_before(start);
        return Comparison{L::kTypePeriodOverPeriod, first, last, L::kPreviousQuarter, {}};
    }
    if (start == Date{start.year, 1, 1} && end == Date{start.year, 12, 31}) {
        const int64_t year = int64_t{start.year} - 1;
        return Comparison{L::kTypePeriodOverPeriod, checked_date(year, 1, 1), checked_date(year, 12, 31),
                          L::kPreviousYear, {}};
    }
    // Both ends count, hence the + 1: 10 to 16 March is 7 days, so the period runs from 3 March to
    // 9 March and touches the window without overlapping it.
    const int64_t length = days_between(start, end) + 1;
    return Comparison{L::kTypePeriodOverPeriod, add_days(start, -length), add_days(start, -1),
                      L::kEqualLengthOpen + dec(length) + L::kEqualLengthClose, {}};
}

std::optional<Comparison> explicit_comparison(u32view query, Date today, const std::optional<DatePair>& primary) {
    return explicit_comparison(query, today, primary, cues_of(query));
}

// The cues may come from a longer text that holds this one, but not from a mere part of it: a
// missing cue would close the gate of a rule that could match.
std::optional<Comparison> explicit_comparison(u32view query, Date today, const std::optional<DatePair>& primary,
                                              Cues cues) {
    const Grammar& g = grammar();
    if (!gate::comparison_cue.open(cues)) return std::nullopt;
    auto found_cue = g.comparison_cue.search(query, 0, cues.checked());
    if (!found_cue) return std::nullopt;
    // A cue inside a negated passage joins what is excluded (排除沃尔玛和10月份).
    if (gate::negated_span.open(cues)) {
        const auto negated = window_negated_spans(query);
        // A cue counts as negated only when it lies wholly inside one span. The loop below then
        // moves on to the next cue, so a later one can still name a period.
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
    auto is_primary = [&](Date a, Date b) { return primary && *primary == DatePair{a, b}; };
    // Offsets in rest start at 0 behind the cue, so at is added back: with a cue at 4 to 6, a
    // month at 1 to 3 of rest is recorded as 7 to 9 of the query.
    auto named = [&](Comparison c, size_t start, size_t end) {
        c.words = {{found_cue->start(), found_cue->end()}, {at + start, at + end}};
        return c;
    };

    std::optional<Comparison> found;
    // Returning true goes on to the next match, past a range that yields no dates or repeats the
    // main window; false stops at the first usable one.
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
    // Months come last because a written-out range holds months too: read first, 2025年3月1日至3月5日
    // would become the whole of March.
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
    // Tested before the wordings for the period before, so a question with both 同比 and 环比 gets
    // year over year.
    if (auto m = gate::compare_yoy.open(cues) ? g.compare_yoy.search(query, 0, cues.checked()) : std::nullopt)
        return Comparison{L::kTypeYearOverYear, clamp_last_year(start), clamp_last_year(end), L::kYearOverYear,
                          {{m->start(), m->end()}}};
    // Every wording of english_yoy holds a y, so that one letter serves as its gate.
    if (cues.has(cue::kY))
        if (auto m = g.english_yoy.search(query, 0, cues.checked()))
            return Comparison{L::kTypeYearOverYear, clamp_last_year(start), clamp_last_year(end), L::kYearOverYear,
                              {{m->start(), m->end()}}};
    if (gate::compare_prev.open(cues)) {
        // A cue inside the window's own words (上一个月) asks for nothing.
        std::optional<std::pair<size_t, size_t>> cue;
        g.compare_prev.for_each(query, [&](const rt::Match& m) {
            for (uint8_t i = 0; i < main_words.count; ++i)
                if (main_words.at[i].first <= m.start() && m.end() <= main_words.at[i].second) return true;
            cue = {m.start(), m.end()};
            return false;
        }, cues.checked());
        if (cue) {
            auto c = period_over_period(start, end);
            c.words = {*cue};
            return c;
        }
    }
    return std::nullopt;
}

// The words stay out of the record. The dict keeps the order in which the keys are put in: type,
// start, end, label_zh.
py::dict comparison_record(const Comparison& c) {
    py::dict record;
    const std::pair<py::handle, py::object> items[] = {
        {rt::interned<"type">(), py::str(c.type)},
        {rt::interned<"start">(), date_text(c.start)},
        {rt::interned<"end">(), date_text(c.end)},
        {rt::interned<"label_zh">(), label_text(c.label)},
    };
    for (const auto& [key, value] : items)
        if (PyDict_SetItem(record.ptr(), key.ptr(), value.ptr()) != 0) throw py::error_already_set();
    return record;
}

}  // namespace harbex::corlith
