#include "reading.hpp"

#include "gates.hpp"
#include "labels.hpp"
#include "masking.hpp"
#include "months.hpp"

#include <algorithm>

namespace harbex::corlith {

namespace {

namespace L = labels;

// Stretches of the question, as half-open offsets (Comparison::words).
using Stretches = std::vector<std::pair<size_t, size_t>>;

// Blanks, 的 and the words that close a comparison may stand before the period.
size_t skip_filler(u32view text, size_t k) {
    while (k < text.size() && (rt::is_space(text[k]) || text[k] == U'的')) ++k;
    return k;
}

// A comparison period that follows from the main window (去年同期, 上月同期,
// 前一周) at the start of `after`; main may be cut to today when the words
// compare the same days.
std::optional<Comparison> relative_comparison(u32view after, size_t offset, Window& main, Date today) {
    auto m = grammar().relative_comparison.search(after);
    if (!m || m->start() != skip_filler(after, 0)) return std::nullopt;
    Date start = *main.start, end = *main.end;
    const Stretches words{{offset + m->start(), offset + m->end()}};
    auto same_days = [&]() {
        // The same days: a period still under way runs to today on both sides.
        if (end > today && start <= today) {
            end = today;
            main.end = today;
            main.label = main.label == L::kThisMonth ? std::string(L::kMonthToDate) : main.label + "（截至今天）";
        }
    };
    if (m->matched("yoy")) {
        same_days();
        return Comparison{L::kTypeYearOverYear, clamp_last_year(start), clamp_last_year(end), L::kYearOverYear, words};
    }
    if (m->matched("mo")) {
        same_days();
        return Comparison{L::kTypePeriodOverPeriod, shift_months(start, -1), shift_months(end, -1), L::kSamePeriodLastMonth, words};
    }
    if (m->matched("wk")) {
        same_days();
        return Comparison{L::kTypePeriodOverPeriod, add_days(start, -7), add_days(end, -7), L::kSamePeriodLastWeek, words};
    }
    if (m->matched("qt")) {
        same_days();
        return Comparison{L::kTypePeriodOverPeriod, shift_months(start, -3), shift_months(end, -3), L::kSamePeriodLastQuarter, words};
    }
    if (m->matched("counted")) {
        // 近7天和前7天: the N days or weeks just before the window.
        auto n = num(m->group("n"));
        if (!n || *n == 0) return std::nullopt;
        const bool weeks = m->group("counted") == U"周";
        const int64_t days = *n * (weeks ? 7 : 1);
        return Comparison{L::kTypePeriodOverPeriod, add_days(start, -days), add_days(start, -1),
                          L::kPeriodsBefore + dec(*n) + (weeks ? "周）" : "天）"), words};
    }
    const u32view unit = m->group("unit");
    std::string label = std::string(L::kPeriodBefore);
    if (unit == U"天" || unit == U"日") {
        const int64_t length = days_between(start, end) + 1;
        return Comparison{L::kTypePeriodOverPeriod, add_days(start, -length), add_days(start, -1), label + "天）", words};
    }
    if (unit == U"周" || unit == U"礼拜" || unit == U"星期")
        return Comparison{L::kTypePeriodOverPeriod, add_days(start, -7), add_days(end, -7), label + "周）", words};
    if (unit == U"月") {
        if (is_whole_month(start, end)) {
            const auto [first, last] = month_before(start);
            return Comparison{L::kTypePeriodOverPeriod, first, last, label + "个月）", words};
        }
        return Comparison{L::kTypePeriodOverPeriod, shift_months(start, -1), shift_months(end, -1), label + "个月）", words};
    }
    if (unit == U"季度") {
        if (is_whole_quarter(start, end)) {
            const auto [first, last] = quarter_before(start);
            return Comparison{L::kTypePeriodOverPeriod, first, last, label + "个季度）", words};
        }
        return Comparison{L::kTypePeriodOverPeriod, shift_months(start, -3), shift_months(end, -3), label + "个季度）", words};
    }
    return Comparison{L::kTypePeriodOverPeriod, clamp_last_year(start), clamp_last_year(end), label + "年）", words};
}

// The label of a period named outright after the cue.
// A note on a chosen year (「；未写年份，…计」) follows the label.
std::string named_label(const std::string& window_label) {
    const size_t noted = window_label.find(L::kNoteOpen);
    const std::string note = noted == std::string::npos ? std::string() : window_label.substr(noted);
    const std::string plain = window_label.substr(0, noted);
    if (plain.rfind(L::kRangeOpen, 0) == 0) return L::kExplicitRange + note;
    const std::string month_close = L::kNaturalMonthClose;
    const size_t at = plain.find(month_close);
    if (at != std::string::npos && at + month_close.size() == plain.size()) return L::kExplicitMonth + note;
    return L::kExplicitNamed + window_label + "）";
}

// A year written (20dd) or a year word (今年, 去年, ...) in the text.
bool names_its_year(u32view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i + 1] == U'年' && u32view(U"今本去上前明").find(text[i]) != u32view::npos) return true;
    return names_a_year(text);
}

bool bounded_reading(const Window& w) { return !w.is_default && w.start && w.end; }

Stretches words_of(const Window& w, size_t offset = 0) {
    Stretches out;
    for (uint8_t i = 0; i < w.words.count; ++i) out.emplace_back(offset + w.words.at[i].first, offset + w.words.at[i].second);
    return out;
}

// The two periods on either side of a cue, or none.
std::optional<TimeReading> two_periods(u32view query, Date today, Cues cues) {
    const Grammar& g = grammar();
    if (!cues.has(cue::kV | cue::any(U"比与和较跟"))) return std::nullopt;
    std::optional<TimeReading> found;
    g.two_period_cue.for_each(query, [&](const rt::Match& cue_match) {
        const u32view before = query.substr(0, cue_match.start());
        const u32view after = query.substr(cue_match.end());
        if (before.empty() || after.empty()) return true;
        // Words after the cue that can name no period: read nothing twice.
        static constexpr uint64_t kPeriodCues = cue::kDigit | cue::kLatin | cue::any(U"季年月半近最前天日周昨今当上本这去同");
        const Cues after_cues = cues_of(after);
        if (!after_cues.has(kPeriodCues)) return true;
        Window main = main_window(before, today, cues_of(before));
        if (!bounded_reading(main)) return true;
        std::optional<Comparison> c = relative_comparison(after, cue_match.end(), main, today);
        // 环比上月, 同比去年: the rates' own cue, read by the comparison rules,
        // unless the days compared are named (同比去年同期).
        const bool rate_cue = cue_match.group() == U"比" && cue_match.start() > 0 &&
                              (query[cue_match.start() - 1] == U'环' || query[cue_match.start() - 1] == U'同');
        if (!c && rate_cue) return true;
        if (!c) {
            Window second = main_window(after, today, after_cues);
            if (!bounded_reading(second)) return true;
            // 2026年11月与10月对比, 去年11月和12月比: a second period without a
            // year takes the year the first one names.
            if (second.label.find(L::kYearlessOpen) != std::string::npos && names_its_year(before) &&
                main.label.find(L::kYearlessOpen) == std::string::npos) {
                const int year = main.start->year;
                second = main_window(after, Date{year, 12, 31}, after_cues);
                if (!bounded_reading(second)) return true;
                second.label = second.label.substr(0, second.label.find(L::kYearlessOpen)) + L::kYearOfFirstOpen +
                               dec(year) + L::kYearlessClose;
            }
            // 11月和10月比, 1月和12月比: when neither period names its year, the
            // second is the one nearest the first of those begun by today:
            // the latest not starting after the first one, or a later one begun.
            if (second.label.find(L::kYearlessOpen) != std::string::npos &&
                main.label.find(L::kYearlessOpen) != std::string::npos && *second.start > *main.start) {
                Window before_first = main_window(after, *main.start, after_cues);
                if (bounded_reading(before_first) && before_first.label.find(L::kYearlessOpen) != std::string::npos &&
                    days_between(*before_first.start, *main.start) < days_between(*main.start, *second.start))
                    second = std::move(before_first);
            }
            if (*second.start == *main.start && *second.end == *main.end) return true;
            c = Comparison{L::kTypeExplicit, *second.start, *second.end, named_label(second.label),
                           words_of(second, cue_match.end())};
        }
        c->words.insert(c->words.begin(), {cue_match.start(), cue_match.end()});
        // The verb that closes the comparison: 和去年四季度比, 与上周相比.
        size_t last = 0;
        for (const auto& w : c->words) last = std::max(last, w.second);
        static const u32view closers[] = {U"相比较", U"相比", U"对比", U"比较", U"比"};
        for (u32view closer : closers)
            if (query.compare(last, closer.size(), closer) == 0) {
                c->words.emplace_back(last, last + closer.size());
                break;
            }
        found = TimeReading{std::move(main), std::move(c), {}};
        return false;
    }, cues.checked());
    return found;
}

}  // namespace

TimeReading read_time(u32view query, Date today, Cues cues) {
    if (auto two = two_periods(query, today, cues)) return *std::move(two);
    TimeReading r{main_window(query, today, cues), std::nullopt, {}};
    if (!r.main.start || !r.main.end) return r;
    r.comparison = comparison_for(query, today, *r.main.start, *r.main.end, r.main.words, cues);
    return r;
}

std::vector<TimeSpan> time_spans(u32view query, Date today, bool scalars) {
    Cues cues = cues_of(query);
    cues.scalars = scalars;
    TimeReading r = read_time(query, today, cues);
    std::vector<TimeSpan> read;
    for (const auto& [s, e] : words_of(r.main)) read.push_back({s, e, SpanKind::window});
    if (r.comparison)
        for (const auto& [s, e] : r.comparison->words) read.push_back({s, e, SpanKind::comparison});
    if (gate::comparison_clause.open(cues))
        grammar().comparison_clause.for_each(query, [&](const rt::Match& m) {
            read.push_back({m.start(), m.end(), SpanKind::comparison});
            return true;
        }, cues.checked());

    // What looks like time outside the negated passages, and no rule read.
    const auto negated = negated_spans(query);
    auto inside = [](size_t s, size_t e, const auto& spans) {
        for (const auto& sp : spans) {
            const size_t a = sp.first, b = sp.second;
            if (a <= s && e <= b) return true;
        }
        return false;
    };
    std::vector<std::pair<size_t, size_t>> read_ranges;
    for (const auto& t : read) read_ranges.emplace_back(t.start, t.end);
    // A stretch is read when the read words cover every one of its characters.
    auto covered = [&](size_t s, size_t e) {
        for (size_t k = s; k < e; ++k) {
            bool hit = false;
            for (const auto& [a, b] : read_ranges) hit = hit || (a <= k && k < b);
            if (!hit) return false;
        }
        return true;
    };
    std::vector<TimeSpan> unread;
    grammar().time_like.for_each(query, [&](const rt::Match& m) {
        const size_t s = m.start(), e = m.end();
        if (inside(s, e, negated) || covered(s, e) || amount_date(query, m)) return true;
        // A month number that is a threshold or an age is no time (库龄超过3月).
        if (query[e - 1] == U'月' && calendar_month_matches(query.substr(s, e - s)).size() == 1) {
            const size_t from = s >= 8 ? s - 8 : 0;
            const u32view around = query.substr(from, std::min(query.size(), e + 8) - from);
            bool counted = false;
            for (const auto& p : calendar_month_matches(around)) counted = counted || (from + p.start == s);
            if (!counted) return true;
        }
        unread.push_back({s, e, SpanKind::unread});
        return true;
    }, cues.checked());
    // English words: those no rule reads, and those a rule could read that
    // another reading took the place of (11月的销量 last week).
    if (cues.has(cue::kLatin)) {
        grammar().english_unread.for_each(query, [&](const rt::Match& m) {
            if (!inside(m.start(), m.end(), negated)) unread.push_back({m.start(), m.end(), SpanKind::unread});
            return true;
        }, cues.checked());
        grammar().english_time.for_each(query, [&](const rt::Match& m) {
            if (!inside(m.start(), m.end(), negated) && !covered(m.start(), m.end()))
                unread.push_back({m.start(), m.end(), SpanKind::unread});
            return true;
        }, cues.checked());
    }

    std::vector<TimeSpan> out;
    for (const TimeSpan& t : read) {
        bool overlaps = false;
        for (const TimeSpan& u : unread) overlaps = overlaps || (t.start < u.end && u.start < t.end);
        if (!overlaps) out.push_back(t);
    }
    out.insert(out.end(), unread.begin(), unread.end());
    std::sort(out.begin(), out.end(), [](const TimeSpan& a, const TimeSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    // Read words that overlap (a clause inside a comparison) become one stretch.
    std::vector<TimeSpan> merged;
    for (const TimeSpan& t : out) {
        if (!merged.empty() && t.start < merged.back().end) {
            if (t.kind == SpanKind::unread || merged.back().kind == SpanKind::unread) {
                merged.back().kind = SpanKind::unread;
            } else if (merged.back().kind != t.kind) {
                merged.back().kind = SpanKind::comparison;
            }
            merged.back().end = std::max(merged.back().end, t.end);
            continue;
        }
        merged.push_back(t);
    }
    return merged;
}

}  // namespace harbex::corlith
