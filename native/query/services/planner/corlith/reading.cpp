#include "reading.hpp"

#include "gates.hpp"
#include "labels.hpp"
#include "masking.hpp"
#include "months.hpp"
#include "named_days.hpp"
#include "time_slips.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <tuple>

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
    // The words must open `after`: no match can start in the filler, so the
    // one found there is the search's.
    const size_t at = skip_filler(after, 0);
    auto m = grammar().relative_comparison.search(after, at);
    if (!m || m->start() != at) return std::nullopt;
    Date start = *main.start, end = *main.end;
    const Stretches words{{offset + m->start(), offset + m->end()}};
    auto same_days = [&]() {
        // The same days: a period still under way runs to today on both sides.
        if (end > today && start <= today) {
            end = today;
            main.end = today;
            main.label = main.label == L::kThisMonth ? std::string(L::kMonthToDate) : main.label + L::kCutAtToday;
        }
    };
    if (m->matched("yoy") || m->matched("eyoy")) {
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
    if (m->matched("cycle")) {
        // 上一个周期, 上期: the period before, of the window's own kind.
        Comparison c = period_over_period(start, end);
        c.words = words;
        return c;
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
    // 前一周, 上一个月, 上一季度, 上一年 follow from a window of that kind
    // only; after another window (本周与上一个月) they name a period of
    // their own, read as such.
    const int64_t length = days_between(start, end) + 1;
    if (unit == U"周" || unit == U"礼拜" || unit == U"星期") {
        if (length != 7 && !(weekday(start) == 0 && length < 7)) return std::nullopt;
        return Comparison{L::kTypePeriodOverPeriod, add_days(start, -7), add_days(end, -7), label + "周）", words};
    }
    const bool one_month = start.year == end.year && start.month == end.month && start.day == 1;
    const bool one_quarter = start.year == end.year && (start.month - 1) / 3 == (end.month - 1) / 3 &&
                             start.day == 1 && (start.month - 1) % 3 == 0;
    if (unit == U"月" && !one_month) return std::nullopt;
    if (unit == U"季度" && !one_quarter) return std::nullopt;
    if (unit == U"年" && !(start.year == end.year && start.month == 1 && start.day == 1)) return std::nullopt;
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

// The union of half-open stretches, as disjoint stretches left to right
// (stretches that touch are joined).
std::vector<Span> union_of(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end());
    std::vector<Span> out;
    for (const auto& sp : spans) {
        if (sp.first >= sp.second) continue;
        if (!out.empty() && sp.first <= out.back().second) out.back().second = std::max(out.back().second, sp.second);
        else out.push_back(sp);
    }
    return out;
}

bool bounded_reading(const Window& w) { return !w.is_default && w.start && w.end; }

Stretches words_of(const Window& w, size_t offset = 0) {
    Stretches out;
    for (uint8_t i = 0; i < w.words.count; ++i) out.emplace_back(offset + w.words.at[i].first, offset + w.words.at[i].second);
    return out;
}

// Where the first character that a window's words need stands (a digit, a
// Latin letter or one of the characters every Chinese window word holds),
// or the text's length: text before it reads as no window.
size_t first_window_char(u32view text) {
    // The long s, the Kelvin sign and the two Turkish i match Latin letters
    // when case is ignored.
    static const rt::CharSet chars(U"季年月半近最前天日周昨今当上本这去礼星现目实此\u017f\u212a\u0130\u0131");
    for (size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        if (c < 0x80 ? (rt::is_ascii_digit(c) || (c | 0x20) - U'a' < 26u) : c >= 0x100 ? chars.may_hold(c) : true)
            return k;
    }
    return text.size();
}

// The cues of text from each position to its end, in one pass from the end.
void suffix_cues(u32view text, std::vector<uint64_t>& out) {
    out.assign(text.size() + 1, 0);
    for (size_t k = text.size(); k-- > 0;) out[k] = out[k + 1] | cues_of(text.substr(k, 1)).bits;
}

// 2025和2026年, 2025 vs 2026: a year written without 年 beside another year
// is a year when the other one has 年 or the cue compares them. The year
// before the cue at the end of `before` (its start), and the year after it
// at the start of `after` (its end, 年 included); none otherwise.
struct BareYears {
    int64_t first, second;
    size_t first_at, second_end;
};

std::optional<BareYears> bare_years(u32view before, u32view after, bool comparing) {
    auto digit = [](char32_t c) { return rt::is_ascii_digit(c); };
    size_t e = before.size();
    while (e > 0 && rt::is_space(before[e - 1])) --e;
    if (e < 4 || before[e - 4] != U'2' || before[e - 3] != U'0' || !digit(before[e - 2]) || !digit(before[e - 1])) return std::nullopt;
    if (e > 4 && (rt::is_ascii_alnum(before[e - 5]) || u32view(U"-_./#").find(before[e - 5]) != u32view::npos)) return std::nullopt;
    size_t k = 0;
    while (k < after.size() && rt::is_space(after[k])) ++k;
    if (k + 4 > after.size() || after[k] != U'2' || after[k + 1] != U'0' || !digit(after[k + 2]) || !digit(after[k + 3]))
        return std::nullopt;
    size_t end = k + 4;
    if (end < after.size() && (rt::is_ascii_alnum(after[end]) || u32view(U"-_./#").find(after[end]) != u32view::npos))
        return std::nullopt;
    size_t j = end;
    while (j < after.size() && rt::is_space(after[j])) ++j;
    const bool year_word = j < after.size() && after[j] == U'年';
    if (!year_word && !comparing) return std::nullopt;
    // 2025 vs 2026件: counts, not years.
    if (!year_word && j < after.size() && u32view(U"件个单元块台套%万千").find(after[j]) != u32view::npos) return std::nullopt;
    const int64_t first = digits_value(before.substr(e - 4, 4)).value_or(0);
    const int64_t second = digits_value(after.substr(k, 4)).value_or(0);
    if (first == second) return std::nullopt;
    return BareYears{first, second, e - 4, year_word ? j + 1 : end};
}

// The two periods on either side of a cue, or none.
std::optional<TimeReading> two_periods(u32view query, Date today, Cues cues) {
    const Grammar& g = grammar();
    // vs, versus; compared with.
    if (!cues.has(cue::kV | cue::any(U"比与和较跟")) && !(cues.has(cue::kM) && query.find(U"ompared") != u32view::npos))
        return std::nullopt;
    // Reading the text on both sides of a cue costs its length: a question
    // is read so at a few cues only, and the cues of the text after a cue
    // are read once for all cues past the first few, so that its time grows
    // with its length whatever it repeats. A question whose periods lie past
    // those cues is read as one window, and the time words left over are
    // asked about.
    constexpr int kMaxReadings = 8;
    constexpr int kCuesReadDirectly = 4;
    // A period named right after a rate's cue: a few characters.
    constexpr size_t kNamedPeriodChars = 24;
    // Words after the cue that can name no period: read nothing twice.
    static constexpr uint64_t kPeriodCues = cue::kDigit | cue::kLatin | cue::any(U"季年月半近最前天日周昨今当上本这去同");
    // The thread's own list, kept for its next question (two_periods never
    // runs inside itself).
    thread_local std::vector<uint64_t> suffix;
    bool suffix_read = false;
    size_t first_window = u32view::npos;
    int cues_seen = 0, readings = 0;
    std::optional<TimeReading> found;
    // A cue inside a negated passage joins what is excluded (排除沃尔玛和10月份).
    std::vector<Span> negated;
    bool negated_read = false;
    Window whole;
    bool whole_read = false;
    g.two_period_cue.for_each(query, [&](const rt::Match& cue_match) {
        const size_t cue_start = cue_match.start(), cue_end = cue_match.end();
        if (!negated_read && gate::negated_span.open(cues)) negated = window_negated_spans(query);
        negated_read = true;
        for (const auto& [s, e] : negated)
            if (s <= cue_start && cue_end <= e) return true;
        // 黑五和周六: a cue the question's own window reads joins its days.
        if (!whole_read) {
            whole = main_window(query, today, cues);
            whole_read = true;
        }
        for (uint8_t i = 0; i < whole.words.count; ++i)
            if (whole.words.at[i].first <= cue_start && cue_end <= whole.words.at[i].second) return true;
        const u32view before = query.substr(0, cue_start);
        const u32view after = query.substr(cue_end);
        if (before.empty() || after.empty()) return true;
        if (first_window == u32view::npos) first_window = first_window_char(query);
        if (first_window >= cue_start) return true;
        Cues after_cues;
        if (++cues_seen <= kCuesReadDirectly) {
            after_cues = cues_of(after);
        } else {
            if (!suffix_read) suffix_cues(query, suffix);
            suffix_read = true;
            after_cues.bits = suffix[cue_end];
        }
        after_cues.scalars = cues.scalars;
        if (!after_cues.has(kPeriodCues)) return true;
        if (readings++ == kMaxReadings) return false;
        const u32view cue_text = query.substr(cue_start, cue_end - cue_start);
        found = [&]() -> std::optional<TimeReading> {
            Cues before_cues = cues_of(before);
            before_cues.scalars = cues.scalars;
            Window main = main_window(before, today, before_cues);
            if (!bounded_reading(main)) {
                const bool comparing = cue_text != U"和" && cue_text != U"与" && cue_text != U"跟";
                auto years = bare_years(before, after, comparing);
                if (!years) return std::nullopt;
                Window first = fixed(checked_date(years->first, 1, 1), checked_date(years->first, 12, 31),
                                     dec(years->first) + L::kWholeYear)
                                   .with(years->first_at, years->first_at + 4);
                Comparison c{L::kTypeExplicit, checked_date(years->second, 1, 1), checked_date(years->second, 12, 31),
                             named_label(dec(years->second) + L::kWholeYear), {{cue_start, cue_end}, {cue_end, cue_end + years->second_end}}};
                return TimeReading{std::move(first), std::move(c), {}};
            }
            std::optional<Comparison> c = relative_comparison(after, cue_end, main, today);
            // 环比上月, 同比去年: the rates' own cue, read by the comparison rules,
            // unless the days compared are named (同比去年同期).
            const bool rate_cue = cue_text == U"比" && cue_start > 0 &&
                                  (query[cue_start - 1] == U'环' || query[cue_start - 1] == U'同');
                // 上周销量环比上上周: after the rates' cue, a period named right
            // there is the one compared with.
            if (!c && rate_cue) {
                Window named = main_window(after.substr(0, kNamedPeriodChars), today, after_cues);
                if (!bounded_reading(named) || named.words.count == 0 ||
                    named.words.at[0].first != skip_filler(after, 0) ||
                    (*named.start == *main.start && *named.end == *main.end))
                    return std::nullopt;
                // 本月环比上月, 今年同比去年: the rate's own period is read as the
                // rate, its words the comparison's.
                Comparison own = query[cue_start - 1] == U'同'
                                     ? Comparison{L::kTypeYearOverYear, clamp_last_year(*main.start),
                                                  clamp_last_year(*main.end), L::kYearOverYear, {}}
                                     : period_over_period(*main.start, *main.end);
                // 第三季度同比去年, 3月环比上月: a word that names the period
                // before by its kind (去年, 上月, 上周, 上季度) names the rate's
                // own period before the window, not the one before today.
                const size_t named_at = named.words.at[0].first;
                const u32view named_text = after.substr(named_at, named.words.at[0].second - named_at);
                static constexpr u32view kind_words[] = {U"去年", U"上年", U"上一年", U"上月", U"上个月", U"上一个月", U"上一月",
                                                         U"上周", U"上个周", U"上一周", U"上季度", U"上个季度", U"上一季度",
                                                         U"上一个季度"};
                const bool by_kind = std::find(std::begin(kind_words), std::end(kind_words), named_text) != std::end(kind_words);
                if (by_kind || (own.start == *named.start && own.end == *named.end)) {
                    own.words = words_of(named, cue_end);
                    c = std::move(own);
                } else {
                    c = Comparison{L::kTypeExplicit, *named.start, *named.end, named_label(named.label),
                                   words_of(named, cue_end)};
                }
            }
            if (!c) {
                Window second = main_window(after, today, after_cues);
                if (!bounded_reading(second)) return std::nullopt;
                // 2026年11月与10月对比, 去年11月和12月比: a second period without a
                // year takes the year the first one names.
                if (second.label.find(L::kYearlessOpen) != std::string::npos && names_its_year(before) &&
                    main.label.find(L::kYearlessOpen) == std::string::npos) {
                    const int year = main.start->year;
                    second = main_window(after, Date{year, 12, 31}, after_cues);
                    if (!bounded_reading(second)) return std::nullopt;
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
                if (*second.start == *main.start && *second.end == *main.end) return std::nullopt;
                c = Comparison{L::kTypeExplicit, *second.start, *second.end, named_label(second.label),
                               words_of(second, cue_end)};
            }
            c->words.insert(c->words.begin(), {cue_start, cue_end});
            // The verb that closes the comparison: 和去年四季度比, 与上周相比.
            size_t last = 0;
            for (const auto& w : c->words) last = std::max(last, w.second);
            static const u32view closers[] = {U"相比较", U"相比", U"对比", U"比较", U"比"};
            for (u32view closer : closers)
                if (query.compare(last, closer.size(), closer) == 0) {
                    c->words.emplace_back(last, last + closer.size());
                    break;
                }
            return TimeReading{std::move(main), std::move(c), {}};
        }();
        return !found;
    }, cues.checked());
    return found;
}

}  // namespace

namespace {

// 上周的工作日和周末, 本周周末和工作日: the other part named bare after the
// cue is the other part of the same week, not the latest one begun.
TimeReading same_week_part(u32view query, TimeReading r) {
    if (!r.comparison || !r.main.start || !r.main.end) return r;
    const bool weekdays = r.main.label.find("中的工作日") != std::string::npos;
    const bool weekend = !weekdays && r.main.label.find("中的周末") != std::string::npos;
    if (!weekdays && !weekend) return r;
    static constexpr u32view kWeekend[] = {U"周末", U"双休日", U"双休", U"周六日"};
    static constexpr u32view kWeekdays[] = {U"工作日", U"平日", U"周一到周五", U"周一至周五"};
    bool other = false;
    for (const auto& [s, e] : r.comparison->words)
        for (u32view word : weekdays ? std::span<const u32view>(kWeekend) : std::span<const u32view>(kWeekdays))
            other = other || (e <= query.size() && query.substr(s, e - s) == word);
    if (!other) return r;
    const Date a = *r.main.start;
    const int64_t days = days_between(a, *r.main.end);
    Date first, last;
    if (weekdays && weekday(a) == 0 && days <= 4) first = add_days(a, 5), last = add_days(a, 6);
    else if (weekend && weekday(a) == 5 && days <= 1) first = add_days(a, -5), last = add_days(a, -1);
    else return r;
    r.comparison->start = first;
    r.comparison->end = last;
    r.comparison->label = std::string(L::kExplicitNamed) + "同一周的" + (weekdays ? "周末" : "工作日") + "，" + span_label(first, last) + "）";
    return r;
}

TimeReading read_written(u32view query, Date today, Cues cues) {
    if (auto two = two_periods(query, today, cues)) return same_week_part(query, *std::move(two));
    TimeReading r{main_window(query, today, cues), std::nullopt, {}};
    if (!r.main.start || !r.main.end) return r;
    r.comparison = comparison_for(query, today, *r.main.start, *r.main.end, r.main.words, cues);
    return same_week_part(query, std::move(r));
}

}  // namespace

namespace {

TimeReading read_time_anew(u32view query, Date today, Cues cues) {
    // 十月一号, 十二月二十五日, 上个月一号到十号: a month or a day written in
    // Chinese numerals is read as its digits, the words mapped back.
    const DigitText digits = numerals_as_digits(query);
    if (digits.text.empty()) return read_written(query, today, cues);
    Cues digit_cues = cues_of(digits.text);
    digit_cues.scalars = cues.scalars;
    TimeReading r = read_written(digits.text, today, digit_cues);
    Words back;
    for (uint8_t i = 0; i < r.main.words.count; ++i)
        back.add(digits.start_of(r.main.words.at[i].first), digits.end_of(r.main.words.at[i].second));
    r.main.words = back;
    if (r.comparison)
        for (auto& [a, b] : r.comparison->words) a = digits.start_of(a), b = digits.end_of(b);
    for (auto& [a, b] : r.clause_words) a = digits.start_of(a), b = digits.end_of(b);
    return r;
}

}  // namespace

TimeReading read_time(u32view query, Date today, Cues cues) {
    // The planner asks for a question's window (parse) and for the stretches
    // its reading owns (_time_spans) one after the other: the last reading
    // on this thread serves the second. The reading depends on nothing but
    // these arguments, so the text, the day and the cues are the whole key.
    struct Last {
        rt::u32 text;
        Date today{};
        Cues cues;
        std::optional<TimeReading> reading;
    };
    static thread_local Last last;
    if (last.reading && last.today == today && last.cues.bits == cues.bits && last.cues.scalars == cues.scalars &&
        u32view(last.text) == query)
        return *last.reading;
    TimeReading r = read_time_anew(query, today, cues);
    last.text.assign(query.begin(), query.end());
    last.today = today;
    last.cues = cues;
    last.reading = r;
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
    // Both tests look stretches up in sorted lists, so that a question of
    // many time words is checked in time that grows with its length.
    const auto negated = window_negated_spans(query);  // left to right, disjoint
    auto negated_inside = [&](size_t s, size_t e) {
        auto it = std::upper_bound(negated.begin(), negated.end(), s,
                                   [](size_t v, const Span& sp) { return v < sp.first; });
        return it != negated.begin() && e <= std::prev(it)->second;
    };
    std::vector<Span> read_union;
    std::vector<TimeSpan> unread;
    auto find_unread = [&]() {
        std::vector<Span> read_ranges;
        for (const auto& t : read) read_ranges.emplace_back(t.start, t.end);
        read_union = union_of(std::move(read_ranges));
        unread.clear();
        // A stretch is read when the read words cover every one of its characters.
        auto covered = [&](size_t s, size_t e) {
            auto it = std::upper_bound(read_union.begin(), read_union.end(), s,
                                       [](size_t v, const Span& sp) { return v < sp.first; });
            return it != read_union.begin() && e <= std::prev(it)->second;
        };
        // 节日, 节假日 after a named day that was read point back at that day
        // (圣诞节当天的订单量，看看节日效果).
        std::optional<bool> day_read;
        auto a_day_was_read = [&]() {
            if (!day_read) {
                day_read = false;
                for_each_day_name(query, [&](size_t s, size_t e) { day_read = *day_read || covered(s, e); }, cues);
            }
            return *day_read;
        };
        grammar().time_like.for_each(query, [&](const rt::Match& m) {
            const size_t s = m.start(), e = m.end();
            if (negated_inside(s, e) || covered(s, e) || amount_date(query, m)) return true;
            if ((m.group() == U"节日" || m.group() == U"节假日") && a_day_was_read()) return true;
            // A sale named right after the dates that bound it labels those dates
            // (11月1号到15号大促预热期); one being run, or whose review the
            // figures are for, names no period when a window was read (上周在做大促,
            // 做大促复盘用).
            if (m.group() == U"大促") {
                size_t j = s;
                while (j > 0 && (rt::is_space(query[j - 1]) || query[j - 1] == U'的')) --j;
                if (j > 0 && covered(j - 1, j)) return true;
                if (!read_union.empty() && s > 0 && u32view(U"做搞办有加").find(query[s - 1]) != u32view::npos) return true;
                const size_t k = e < query.size() && query[e] == U'的' ? e + 1 : e;
                for (u32view w : {u32view(U"复盘"), u32view(U"总结"), u32view(U"效果"), u32view(U"汇报"), u32view(U"报告")})
                    if (!read_union.empty() && query.compare(k, w.size(), w) == 0) return true;
            }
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
        // A named day no rule read (2040年春节, 双11期间).
        for_each_day_name(query, [&](size_t s, size_t e) {
            if (!negated_inside(s, e) && !covered(s, e)) unread.push_back({s, e, SpanKind::unread});
        }, cues);
        // English words: those no rule reads, and those a rule could read that
        // another reading took the place of (11月的销量 last week).
        if (cues.has(cue::kLatin)) {
            grammar().english_unread.for_each(query, [&](const rt::Match& m) {
                if (!negated_inside(m.start(), m.end()) && !covered(m.start(), m.end()))
                    unread.push_back({m.start(), m.end(), SpanKind::unread});
                return true;
            }, cues.checked());
            grammar().english_time.for_each(query, [&](const rt::Match& m) {
                if (!negated_inside(m.start(), m.end()) && !covered(m.start(), m.end()))
                    unread.push_back({m.start(), m.end(), SpanKind::unread});
                return true;
            }, cues.checked());
        }

    };
    find_unread();
    // 这两周…过去14天, 上个月的销量，上月的毛利: the same window said again in
    // other words is that window; its words are read.
    if (!unread.empty() && !r.main.is_default && r.main.start && r.main.end) {
        u32 blanked(query);
        for (const auto& t : read)
            for (size_t i = t.start; i < t.end && i < blanked.size(); ++i) blanked[i] = U' ';
        const Window again = main_window(blanked, today);
        if (!again.is_default && again.start == r.main.start && again.end == r.main.end && again.words.count > 0) {
            for (const auto& [s, e] : words_of(again)) read.push_back({s, e, SpanKind::window});
            find_unread();
        }
    }

    std::vector<Span> unread_ranges;
    for (const auto& u : unread) unread_ranges.emplace_back(u.start, u.end);
    const std::vector<Span> unread_union = union_of(std::move(unread_ranges));
    std::vector<TimeSpan> out;
    for (const TimeSpan& t : read) {
        // The first unread stretch that ends after t starts overlaps t when it
        // starts before t ends.
        auto it = std::upper_bound(unread_union.begin(), unread_union.end(), t.start,
                                   [](size_t v, const Span& sp) { return v < sp.second; });
        if (it == unread_union.end() || it->first >= t.end) out.push_back(t);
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

namespace harbex::corlith {

namespace {

constexpr u32view kCnDigits = U"一二三四五六七八九十";

bool cn_digit(char32_t c) { return kCnDigits.find(c) != u32view::npos; }

// 一 to 九, 十, 十五, 二十, 二十五, 三十一: the value of a number of at most
// three numerals; none for any other run.
std::optional<int> cn_value(u32view run) {
    auto unit = [](char32_t c) { return static_cast<int>(kCnDigits.find(c)) + 1; };  // 十 is 10
    if (run.size() == 1) return unit(run[0]);
    if (run.size() == 2 && run[0] == U'十' && run[1] != U'十') return 10 + unit(run[1]);
    if (run.size() == 2 && run[1] == U'十' && run[0] != U'十') return unit(run[0]) * 10;
    if (run.size() == 3 && run[1] == U'十' && run[0] != U'十' && run[2] != U'十') return unit(run[0]) * 10 + unit(run[2]);
    return std::nullopt;
}

struct Swap {
    size_t from, to;
    u32 with;
};

u32 digits_of(int v) {
    u32 out;
    for (char c : std::to_string(v)) out.push_back(static_cast<char32_t>(c));
    return out;
}

bool written_over(const std::vector<Swap>& swaps, size_t k) {
    for (const Swap& s : swaps)
        if (k >= s.from && k < s.to) return true;
    return false;
}

// The time words of German and Japanese sellers, as the Chinese words the
// rules read: periods (letzte Woche, 先月, 今四半期), days (vorgestern, 一昨日)
// and the named days in German (Weihnachten); the calendar holds the
// Japanese names of its days (敬老の日).
struct Foreign {
    u32view word, with;
};
constexpr Foreign kLatinWords[] = {
    {U"letzte woche", U"上周"},         {U"letzten woche", U"上周"},      {U"vorige woche", U"上周"},
    {U"vergangene woche", U"上周"},     {U"vorwoche", U"上周"},           {U"diese woche", U"本周"},
    {U"dieser woche", U"本周"},         {U"letzten monat", U"上个月"},    {U"letzter monat", U"上个月"},
    {U"vorigen monat", U"上个月"},      {U"vergangenen monat", U"上个月"}, {U"vormonat", U"上个月"},
    {U"diesen monat", U"本月"},         {U"dieser monat", U"本月"},       {U"diesem monat", U"本月"},
    {U"letztes jahr", U"去年"},         {U"letzten jahr", U"去年"},       {U"vorjahr", U"去年"},
    {U"dieses jahr", U"今年"},          {U"diesem jahr", U"今年"},        {U"vorgestern", U"前天"},
    {U"gestern", U"昨天"},              {U"ohne heute", U"不含今天"},     {U"heute", U"今天"},
    {U"heiligabend", U"平安夜"},        {U"weihnachten", U"圣诞节"},      {U"silvester", U"跨年夜"},
    {U"neujahr", U"元旦"},              {U"muttertag", U"母亲节"},        {U"vatertag", U"父亲节"},
    // English phrasing the rules read in Chinese: the weekend and the weekdays
    // of a window (this weekend, weekdays only) and the fortnight.
    {U"this weekend", U"本周末"},       {U"past fortnight", U"近两周"},   {U"last fortnight", U"近两周"},
    {U"weekdays only", U"只看工作日"},  {U"only weekdays", U"只看工作日"}, {U"business days only", U"只看工作日"},
    {U"only business days", U"只看工作日"}, {U"weekends only", U"只看周末"}, {U"only weekends", U"只看周末"},
    // The start of this period (since the start of the month, since the beginning of the year).
    {U"the start of the month", U"本月初"}, {U"the start of this month", U"本月初"}, {U"the beginning of the month", U"本月初"},
    {U"the beginning of this month", U"本月初"}, {U"start of the month", U"本月初"}, {U"start of month", U"本月初"},
    {U"beginning of the month", U"本月初"}, {U"the start of the year", U"今年初"}, {U"the start of this year", U"今年初"},
    {U"the beginning of the year", U"今年初"}, {U"the beginning of this year", U"今年初"}, {U"start of the year", U"今年初"},
    {U"start of year", U"今年初"}, {U"beginning of the year", U"今年初"}, {U"the start of the week", U"本周一"},
    {U"the start of this week", U"本周一"}, {U"the beginning of the week", U"本周一"}, {U"start of the week", U"本周一"},
    {U"start of week", U"本周一"},
    // A weekday by its English name: this week's, or the latest one (on Monday, since Tuesday).
    {U"this monday", U"本周一"}, {U"this tuesday", U"本周二"}, {U"this wednesday", U"本周三"}, {U"this thursday", U"本周四"},
    {U"this friday", U"本周五"}, {U"this saturday", U"本周六"}, {U"this sunday", U"本周日"},
};
// The English weekdays read alone as 周一 to 周日, never after a word that
// names another week (last Monday, next Friday, every Sunday).
constexpr u32view kEnglishWeekdays[] = {U"monday", U"tuesday", U"wednesday", U"thursday", U"friday", U"saturday", U"sunday"};
constexpr Foreign kKanaWords[] = {
    {U"先々月", U"上上个月"}, {U"先先月", U"上上个月"}, {U"先々週", U"上上周"}, {U"先々周", U"上上周"},
    {U"先月", U"上个月"},     {U"今月", U"本月"},       {U"先週", U"上周"},     {U"先周", U"上周"},
    {U"今週", U"本周"},       {U"一昨日", U"前天"},     {U"今四半期", U"本季度"}, {U"前四半期", U"上季度"},
    {U"昨年", U"去年"},
};

// The spoken forms of period words, as the words the rules read: 大上周 is
// 上上周, 月头 and 月尾 are 月初 and 月底, 年头 and 年尾 年初 and 年底, 开年以来
// 今年以来; 半个月 alone the last half month.
constexpr Foreign kSpokenWords[] = {
    {U"大上周", U"上上周"},     {U"大上个月", U"上上个月"}, {U"大上月", U"上上月"},     {U"大上个礼拜", U"上上个礼拜"},
    {U"大上个星期", U"上上个星期"}, {U"月头", U"月初"},     {U"月尾", U"月底"},         {U"年头", U"年初"},
    {U"年尾", U"年底"},         {U"开年以来", U"今年以来"}, {U"开年至今", U"今年至今"}, {U"开年到现在", U"今年到现在"},
    {U"开年到今天", U"今年到今天"}, {U"半个月", U"近半个月"}, {U"半月", U"近半个月"},
    // The dialects' words for a month, a week, a day and a year (上个号头 is
    // 上个月; 琴日 and 昨昏 昨天; 旧年 去年; 顶个月 上个月).
    {U"号头", U"月"},           {U"今朝", U"今天"},         {U"琴日", U"昨天"},         {U"寻日", U"昨天"},
    {U"尋日", U"昨天"},         {U"昨昏", U"昨天"},         {U"今仔日", U"今天"},       {U"旧年", U"去年"},
    {U"舊年", U"去年"},         {U"今个月", U"本月"},       {U"今个礼拜", U"本周"},     {U"今个星期", U"本周"},
    {U"顶个月", U"上个月"},     {U"顶礼拜", U"上礼拜"},     {U"顶个礼拜", U"上个礼拜"},
};

char32_t lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// The literary words of years, days and spans, as the words the rules read:
// 去岁, 今岁 and 前岁 are 去年, 今年 and 前年 (至今岁二月 is no 至今); 之 between a
// month and its part (十一月之上旬) is left out; 是日 is 那天, the day read;
// 翌日 and 次日 after a day are the day after it (感恩节翌日); 旬日 after 近, 这
// or 过去 is ten days, and 旬日以来 the last ten days.
void classical_words(u32view t, std::vector<Swap>& out) {
    if (t.find_first_of(U"岁之是翌次旬") == u32view::npos) return;
    static constexpr Foreign kYears[] = {{U"去岁", U"去年"}, {U"今岁", U"今年"}, {U"前岁", U"前年"}};
    static constexpr u32view kParts[] = {U"上旬", U"中旬", U"下旬", U"月初", U"月底", U"月末", U"月中"};
    for (size_t i = 0; i < t.size(); ++i) {
        if (written_over(out, i)) continue;
        const u32view rest = t.substr(i);
        const char32_t before = i > 0 ? t[i - 1] : U'\0';
        const bool day_before = i > 0 && (rt::is_ascii_digit(before) || (before >= 0x4E00 && before <= 0x9FFF));
        auto put = [&](size_t n, u32view with) {
            out.push_back({i, i + n, u32(with)});
            i += n - 1;
        };
        bool found = false;
        for (const Foreign& f : kYears)
            if (rest.starts_with(f.word)) {
                put(f.word.size(), f.with);
                found = true;
                break;
            }
        if (found) continue;
        if (rest.starts_with(U"之") && before == U'月')
            for (u32view part : kParts)
                if (rest.substr(1).starts_with(part)) {
                    put(1 + part.size(), part);
                    break;
                }
        if (rest.starts_with(U"是日")) put(2, U"那天");
        else if ((rest.starts_with(U"翌日") || rest.starts_with(U"次日")) && day_before) put(2, U"之后一天");
        else if (rest.starts_with(U"旬日以来") || rest.starts_with(U"旬日来"))
            put(rest.starts_with(U"旬日以来") ? 4 : 3, U"近10天");
        else if (rest.starts_with(U"旬日") && i > 0 && u32view(U"近这去").find(before) != u32view::npos)
            put(2, U"10天");
    }
}

// The words that bound a span counted from a day (从感恩节算到昨天, 自双十一数至今,
// 从月初算起, 从上周一起算), as the words the rules read: 算到 and 数到 are 到, 算至
// and 数至 至, 算起 and 起算 起; only after 从 or 自 in the same clause. 月初,
// 年初 and 周初 right after 从 or 自, with no month, year or week named before,
// are this month's, year's and week's (从月初起算: 本月初).
void bound_words(u32view t, std::vector<Swap>& out) {
    if (t.find_first_of(U"算数初") == u32view::npos) return;
    static constexpr Foreign kBounds[] = {
        {U"算到", U"到"}, {U"数到", U"到"}, {U"算至", U"至"}, {U"数至", U"至"}, {U"算起", U"起"}, {U"起算", U"起"},
    };
    size_t opened = u32view::npos;  // where the clause's 从 or 自 stands
    bool named[3] = {false, false, false};  // a month, a year, a week named so far
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        if (c == U'月' || c == U'年' || c == U'周') named[c == U'月' ? 0 : c == U'年' ? 1 : 2] = true;
        if (u32view(U"，,。;；！？!?").find(c) != u32view::npos) opened = u32view::npos;
        if (c == U'从' || c == U'自') {
            opened = i;
            // 从月初, 自年初: this period's first days, where no other is named before.
            for (const auto& [part, with, unit] : {std::tuple{u32view(U"月初"), u32view(U"本月初"), 0},
                                                   std::tuple{u32view(U"年初"), u32view(U"今年初"), 1},
                                                   std::tuple{u32view(U"周初"), u32view(U"本周初"), 2}})
                if (t.compare(i + 1, part.size(), part) == 0 && !named[unit] && !written_over(out, i + 1)) {
                    out.push_back({i + 1, i + 1 + part.size(), u32(with)});
                    break;
                }
            continue;
        }
        if (opened == u32view::npos || written_over(out, i)) continue;
        for (const Foreign& f : kBounds)
            if (t.compare(i, f.word.size(), f.word) == 0) {
                out.push_back({i, i + f.word.size(), u32(f.with)});
                ++i;
                break;
            }
    }
}

std::vector<Swap> foreign_words(u32view t) {
    std::vector<Swap> out;
    // A time word with one character slipped (作天, 那夭, 近30夭) is read as the word.
    for (const TimeSlipFound& s : time_slips_in(t)) out.push_back({s.start, s.end, u32(s.read)});
    if (t.find_first_of(U"先今一前昨") != u32view::npos)
        for (size_t i = 0; i < t.size(); ++i) {
            if (written_over(out, i)) continue;
            for (const Foreign& f : kKanaWords)
                if (t.compare(i, f.word.size(), f.word) == 0) {
                    out.push_back({i, i + f.word.size(), u32(f.with)});
                    i += f.word.size() - 1;
                    break;
                }
        }
    if (t.find_first_of(U"大月年开半号今琴寻尋昨旧舊顶") != u32view::npos)
        for (size_t i = 0; i < t.size(); ++i) {
            if (written_over(out, i)) continue;
            for (const Foreign& f : kSpokenWords) {
                if (t.compare(i, f.word.size(), f.word) != 0) continue;
                const size_t e = i + f.word.size();
                // 半个月 alone: not counted or named (近半个月, 上半个月, 一个半月,
                // 半个月前), and 年头 no part of a longer word (去年头).
                if (f.word[0] == U'半' && ((i > 0 && u32view(U"近这那上下前后大小多个一两几每过最头尾").find(t[i - 1]) != u32view::npos) ||
                                           (e < t.size() && u32view(U"前后以之内度").find(t[e]) != u32view::npos && t[e] != U'内')))
                    break;
                // 号头 only after a word that names which month (上个号头, 这个号头).
                if (f.word == U"号头" && (i == 0 || u32view(U"个上下本这").find(t[i - 1]) == u32view::npos)) break;
                // 大 of another word (老大, 加拿大, 很大) is no 大上周.
                if (f.word[0] == U'大' && i > 0 && u32view(U"老拿最很加扩放变增太较偏重超巨特大伟强庞宽").find(t[i - 1]) != u32view::npos) break;
                // 本月头10天, 今年头三个月: the first days or months of the period.
                if ((f.word.back() == U'头' || f.word.back() == U'尾') &&
                    ((e < t.size() && u32view(U"0123456789一两二三四五六七八九十几").find(t[e]) != u32view::npos) ||
                     (f.word[0] == U'年' && i > 0 && u32view(U"今去前明本上").find(t[i - 1]) != u32view::npos)))
                    break;
                out.push_back({i, e, u32(f.with)});
                i = e - 1;
                break;
            }
        }
    bound_words(t, out);
    classical_words(t, out);
    bool latin = false;
    for (char32_t c : t) latin = latin || (lower(c) >= U'a' && lower(c) <= U'z');
    if (!latin) return out;
    auto letter = [&](size_t k) { return k < t.size() && lower(t[k]) >= U'a' && lower(t[k]) <= U'z'; };
    for (size_t i = 0; i < t.size(); ++i) {
        if (!letter(i) || (i > 0 && letter(i - 1))) continue;
        auto same = [&](u32view word) {
            if (i + word.size() > t.size() || letter(i + word.size())) return false;
            for (size_t k = 0; k < word.size(); ++k)
                if (lower(t[i + k]) != word[k] && !(word[k] == U' ' && rt::is_space(t[i + k]))) return false;
            return true;
        };
        bool found = false;
        for (const Foreign& f : kLatinWords)
            if (same(f.word)) {
                out.push_back({i, i + f.word.size(), u32(f.with)});
                i += f.word.size() - 1;
                found = true;
                break;
            }
        if (found) continue;
        for (size_t d = 0; d < std::size(kEnglishWeekdays); ++d) {
            if (!same(kEnglishWeekdays[d])) continue;
            size_t p = i;
            while (p > 0 && rt::is_space(t[p - 1])) --p;
            size_t q = p;
            while (q > 0 && letter(q - 1)) --q;
            u32 before;
            for (size_t k = q; k < p; ++k) before.push_back(lower(t[k]));
            static constexpr u32view kOther[] = {U"last", U"next", U"previous", U"past", U"coming", U"every", U"each", U"this", U"black", U"cyber"};
            bool other = false;
            for (u32view o : kOther) other = other || before == o;
            if (!other) {
                u32 with = U"周";
                with.push_back(U"一二三四五六日"[d]);
                out.push_back({i, i + kEnglishWeekdays[d].size(), with});
                i += kEnglishWeekdays[d].size() - 1;
                found = true;
            }
            break;
        }
        if (found) continue;
        // black friday to date, Q4 to date: from that period to today (year, month,
        // quarter and week to date are the rules' own).
        if (same(U"to date")) {
            size_t p = i;
            while (p > 0 && rt::is_space(t[p - 1])) --p;
            size_t q = p;
            while (q > 0 && letter(q - 1)) --q;
            u32 before;
            for (size_t k = q; k < p; ++k) before.push_back(lower(t[k]));
            if (before != U"year" && before != U"month" && before != U"quarter" && before != U"week" && p > 0) {
                out.push_back({i, i + 7, u32(U"至今")});
                i += 6;
                continue;
            }
        }
        // between X and Y: from X to Y, the and in the same clause.
        if (same(U"between")) {
            size_t k = i + 7;
            while (k + 5 <= t.size() && u32view(U",，.。;；?？!！").find(t[k]) == u32view::npos && k < i + 60) {
                if (rt::is_space(t[k]) && lower(t[k + 1]) == U'a' && lower(t[k + 2]) == U'n' && lower(t[k + 3]) == U'd' &&
                    !letter(k + 4)) {
                    out.push_back({i, i + 7, u32(U"from")});
                    out.push_back({k + 1, k + 4, u32(U"to")});
                    break;
                }
                ++k;
            }
            i += 6;
            continue;
        }
        // last two weeks, the past three days, previous six months: the last N
        // days, weeks or months with the count in words.
        {
            static constexpr u32view kOpen[] = {U"last", U"past", U"previous"};
            static constexpr u32view kCounts[] = {U"two", U"three", U"four", U"five", U"six", U"seven",
                                                  U"eight", U"nine", U"ten", U"twelve", U"fifteen", U"twenty"};
            static constexpr u32view kDigits[] = {U"2", U"3", U"4", U"5", U"6", U"7", U"8", U"9", U"10", U"12", U"15", U"20"};
            auto word_end = [&](size_t k) {
                while (letter(k)) ++k;
                return k;
            };
            auto is = [&](size_t k, size_t e, u32view w) {
                if (e - k != w.size()) return false;
                for (size_t q = 0; q < w.size(); ++q)
                    if (lower(t[k + q]) != w[q]) return false;
                return true;
            };
            const size_t oe = word_end(i);
            bool open = false;
            for (u32view o : kOpen) open = open || is(i, oe, o);
            size_t c = oe;
            while (open && c < t.size() && rt::is_space(t[c])) ++c;
            const size_t ce = word_end(c);
            size_t which = std::size(kCounts);
            for (size_t q = 0; open && q < std::size(kCounts); ++q)
                if (is(c, ce, kCounts[q])) which = q;
            if (which < std::size(kCounts)) {
                size_t u = ce;
                while (u < t.size() && rt::is_space(t[u])) ++u;
                const size_t ue = word_end(u);
                const u32view cn = is(u, ue, U"days") ? U"天" : is(u, ue, U"weeks") ? U"周" : is(u, ue, U"months") ? U"个月" : U"";
                if (!cn.empty()) {
                    u32 with = U"近";
                    with.append(kDigits[which]);
                    with.append(cn);
                    out.push_back({i, ue, with});
                    i = ue - 1;
                    continue;
                }
            }
        }
        // letzte 30 Tage, letzten 2 Wochen: the last N days or weeks.
        for (u32view open : {u32view(U"letzten"), u32view(U"letzte")}) {
            size_t k = i + open.size();
            bool head = i + open.size() <= t.size() && !letter(k);
            for (size_t q = 0; head && q < open.size(); ++q) head = lower(t[i + q]) == open[q];
            if (!head) continue;
            while (k < t.size() && rt::is_space(t[k])) ++k;
            size_t d = k;
            while (d < t.size() && rt::is_ascii_digit(t[d])) ++d;
            if (d == k || d > k + 3) break;
            size_t u = d;
            while (u < t.size() && rt::is_space(t[u])) ++u;
            size_t e = u;
            while (letter(e)) ++e;
            u32 unit;
            for (size_t q = u; q < e; ++q) unit.push_back(lower(t[q]));
            const u32view cn = unit == U"tage" || unit == U"tagen" ? U"天"
                               : unit == U"wochen" ? U"周"
                               : unit == U"monate" || unit == U"monaten" ? U"个月"
                                                                          : U"";
            if (cn.empty()) break;
            u32 with = U"近";
            with.append(t.substr(k, d - k));
            with.append(cn);
            out.push_back({i, e, with});
            i = e - 1;
            break;
        }
    }
    return out;
}

}  // namespace

DigitText numerals_as_digits(u32view t) {
    DigitText out;
    const bool numerals = t.find_first_of(kCnDigits) != u32view::npos &&
                          // Lunar dates (农历八月十五) keep their numerals: they are no Gregorian days.
                          t.find(U"农历") == u32view::npos && t.find(U"阴历") == u32view::npos;
    // A number counted or ordered (第十日, 近十天, 这一月, 两个月) is no date.
    static constexpr u32view kCounted = U"第几每前近个这那上本下半两后头";
    static constexpr u32view kPlace = U"仓库店线楼区层组部队柜位机门口院链";
    static constexpr u32view kJoin = U"到至-~～—–";
    std::vector<Swap> swaps = foreign_words(t);
    bool after_month = false;  // the last number read was a month: a day may follow it
    for (size_t i = 0; numerals && i < t.size(); ++i) {
        if (!cn_digit(t[i]) || (i > 0 && cn_digit(t[i - 1]))) continue;
        if (written_over(swaps, i)) continue;
        size_t j = i;
        while (j < t.size() && cn_digit(t[j])) ++j;
        const auto v = j - i <= 3 ? cn_value(t.substr(i, j - i)) : std::nullopt;
        if (!v) continue;
        const bool counted = i > 0 && (kCounted.find(t[i - 1]) != u32view::npos || rt::is_ascii_digit(t[i - 1]));
        size_t p = i;
        while (p > 0 && rt::is_space(t[p - 1])) --p;
        const char32_t before = p > 0 ? t[p - 1] : U'\0';
        if (j < t.size() && t[j] == U'月' && *v <= 12 && !counted) {
            // Only a month a day follows (十月一号, 十二月 25日): the numerals of a
            // month alone, or of a named day (五月初, 二月二), are read as written.
            size_t k = j + 1;
            if (k < t.size() && t[k] == U'份') ++k;
            while (k < t.size() && rt::is_space(t[k])) ++k;
            size_t d = k;
            while (d < t.size() && d < k + 3 && (rt::is_ascii_digit(t[d]) || cn_digit(t[d]))) ++d;
            while (d < t.size() && rt::is_space(t[d])) ++d;
            // A range of months (去年十一月至今年二月, 十月到十二月) is read as digits too.
            size_t y = i;
            if (y >= 2 && (t[y - 1] == U'年' || t[y - 1] == U'岁') && u32view(U"今去明前本").find(t[y - 2]) != u32view::npos) y -= 2;
            while (y > 0 && (t[y - 1] == U'年' || rt::is_ascii_digit(t[y - 1]))) --y;
            const bool ranged = (k < t.size() && kJoin.find(t[k]) != u32view::npos) ||
                                (y > 0 && kJoin.find(t[y - 1]) != u32view::npos);
            if (!ranged && (d == k || d >= t.size() || (t[d] != U'日' && t[d] != U'号'))) continue;
            swaps.push_back({i, j, digits_of(*v)});
            after_month = true;
            continue;
        }
        size_t k = j;
        while (k < t.size() && rt::is_space(t[k])) ++k;
        if (k >= t.size() || (t[k] != U'日' && t[k] != U'号') || *v > 31) continue;
        if (t[k] == U'号' && k + 1 < t.size() && kPlace.find(t[k + 1]) != u32view::npos) continue;
        // Right after a month, after a joiner that follows a day (一号到十号), or
        // any 号 not counted (一号的销量).
        size_t q = p > 0 ? p - 1 : 0;
        while (q > 0 && rt::is_space(t[q - 1])) --q;
        const bool joined = p > 0 && kJoin.find(before) != u32view::npos && q > 0 &&
                            (t[q - 1] == U'号' || t[q - 1] == U'日' || rt::is_ascii_digit(t[q - 1]));
        if ((before == U'月' && (after_month || (p >= 2 && !cn_digit(t[p - 2])))) || joined || (t[k] == U'号' && !counted))
            swaps.push_back({i, j, digits_of(*v)});
        after_month = false;
    }
    if (swaps.empty()) return out;
    std::sort(swaps.begin(), swaps.end(), [](const Swap& a, const Swap& b) { return a.from < b.from; });
    size_t at = 0;
    auto keep = [&](size_t upto) {
        for (; at < upto; ++at) {
            out.text.push_back(t[at]);
            out.from.push_back(static_cast<uint32_t>(at));
            out.to.push_back(static_cast<uint32_t>(at + 1));
        }
    };
    for (const Swap& s : swaps) {
        keep(s.from);
        for (char32_t c : s.with) {
            out.text.push_back(c);
            out.from.push_back(static_cast<uint32_t>(s.from));
            out.to.push_back(static_cast<uint32_t>(s.to));
        }
        at = s.to;
    }
    keep(t.size());
    return out;
}

}  // namespace harbex::corlith
