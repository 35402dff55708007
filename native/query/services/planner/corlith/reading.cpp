#include "reading.hpp"

#include "gates.hpp"
#include "labels.hpp"
#include "masking.hpp"
#include "months.hpp"
#include "named_days.hpp"
#include "each_period.hpp"
#include "occasions.hpp"
#include "time_slips.hpp"

#include "rt/word_bounds.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <tuple>
#include <unordered_map>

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

// 销售额对比上周, 跟上个月比, sales vs last week: the period before named
// right after the cue with no period of its own before it compares the
// current one with it (本周 against 上周). The current period's window, read
// as its own word, with no words in the question; none otherwise. After 和,
// 与 and 跟 the verb that compares must close it (跟上周比), for they also
// join two periods asked side by side.
std::optional<Window> current_of_period_before(u32view after, bool joining, Date today) {
    struct Kind {
        u32view before, current;
    };
    static constexpr Kind kinds[] = {
        {U"上一个季度", U"本季度"}, {U"上个季度", U"本季度"}, {U"上一季度", U"本季度"}, {U"上季度", U"本季度"},
        {U"上一个月", U"本月"},     {U"上个月", U"本月"},     {U"上一月", U"本月"},     {U"上月", U"本月"},
        {U"上一周", U"本周"},       {U"上个周", U"本周"},     {U"上周", U"本周"},       {U"上个星期", U"本周"},
        {U"上星期", U"本周"},       {U"上一年", U"今年"},     {U"去年", U"今年"},       {U"上年", U"今年"},
        {U"last week", U"本周"},    {U"last month", U"本月"}, {U"last quarter", U"本季度"}, {U"last year", U"今年"},
        {U"the previous week", U"本周"}, {U"the previous month", U"本月"}, {U"previous week", U"本周"},
        {U"previous month", U"本月"},
    };
    const size_t at = skip_filler(after, 0);
    for (const Kind& k : kinds) {
        if (after.size() < at + k.before.size()) continue;
        bool same = true;
        for (size_t i = 0; i < k.before.size() && same; ++i)
            same = rt::ascii_lower(after[at + i]) == k.before[i];
        if (!same) continue;
        size_t end = at + k.before.size();
        // Not a longer word: 上周末, 上月初, 去年同期, last weekend, last year's same period.
        if (end < after.size() && (rt::is_ascii_letter(after[end]) || u32view(U"末初中底同前至一二三四五六七八九十0123456789日号").find(after[end]) != u32view::npos))
            return std::nullopt;
        while (end < after.size() && rt::is_space(after[end])) ++end;
        if (joining) {
            static constexpr u32view closers[] = {U"相比", U"对比", U"比较", U"比"};
            bool closed = false;
            for (u32view c : closers) closed = closed || after.compare(end, c.size(), c) == 0;
            if (!closed) return std::nullopt;
        }
        const u32 word(k.current);
        Window w = main_window(word, today, cues_of(word));
        if (!w.start || !w.end || w.is_default) return std::nullopt;
        w.words = {};
        return w;
    }
    return std::nullopt;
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
        const u32view cue_word = query.substr(cue_start, cue_end - cue_start);
        const bool joining = cue_word == U"和" || cue_word == U"与" || cue_word == U"跟";
        std::optional<Window> current;
        if (first_window >= cue_start) {
            current = current_of_period_before(after, joining, today);
            if (!current) return true;
        }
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
            Window main = current ? std::move(*current) : main_window(before, today, before_cues);
            if (!bounded_reading(main))
                if (auto implied = current_of_period_before(after, joining, today)) main = std::move(*implied);
            if (!bounded_reading(main)) {
                const bool comparing = cue_text != U"和" && cue_text != U"与" && cue_text != U"跟";
                auto years = bare_years(before, after, comparing);
                if (!years) return std::nullopt;
                Window first = fixed(checked_date(years->first, 1, 1), checked_date(years->first, 12, 31),
                                     dec(years->first) + L::kWholeYear)
                                   .with(years->first_at, years->first_at + 4);
                Comparison c{L::kTypeExplicit, checked_date(years->second, 1, 1), checked_date(years->second, 12, 31),
                             named_label(dec(years->second) + L::kWholeYear), {{cue_start, cue_end}, {cue_end, cue_end + years->second_end}}};
                return TimeReading{std::move(first), std::move(c), {}, {}, nullptr, {}};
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
                const size_t named_at = named.words.at[0].first;
                // 本月环比上月, 今年同比去年: the rate's own period is read as the
                // rate, its words the comparison's.
                Comparison own = query[cue_start - 1] == U'同'
                                     ? Comparison{L::kTypeYearOverYear, clamp_last_year(*main.start),
                                                  clamp_last_year(*main.end), L::kYearOverYear, {}}
                                     : same_days_of_unit_before(query, cue_end + named_at, *main.start, *main.end)
                                           .value_or(period_over_period(*main.start, *main.end));
                // 第三季度同比去年, 3月环比上月: a word that names the period
                // before by its kind (去年, 上月, 上周, 上季度) names the rate's
                // own period before the window, not the one before today.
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
            return TimeReading{std::move(main), std::move(c), {}, {}, nullptr, {}};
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
    if (auto two = two_periods(query, today, cues)) {
        if (const auto each = each_period(query, today, *two)) {
            two->each_grain = each->grain;
            two->each_word = {each->start, each->end};
            return *std::move(two);
        }
        return same_week_part(query, *std::move(two));
    }
    TimeReading r{main_window(query, today, cues), std::nullopt, {}, {}, nullptr, {}};
    if (!r.main.start || !r.main.end) return r;
    r.comparison = comparison_for(query, today, *r.main.start, *r.main.end, r.main.words, cues);
    return same_week_part(query, std::move(r));
}

}  // namespace

namespace {

TimeReading read_digits(u32view query, Date today, Cues cues);

// A clause that says why or when the figures are wanted (节后复盘, 月底对账用,
// 618刚过) beside the question's own time is left out of the reading; where
// it holds the question's only time, the question is read as written.
TimeReading read_time_anew(u32view query, Date today, Cues cues) {
    const auto occasions = occasion_spans(query, cues);
    if (!occasions.empty()) {
        u32 blanked(query);
        for (const auto& [s, e] : occasions) std::fill(blanked.begin() + s, blanked.begin() + e, U' ');
        Cues rest = cues_of(blanked);
        rest.scalars = cues.scalars;
        TimeReading r = read_digits(blanked, today, rest);
        if (bounded_reading(r.main) && r.main.words.count > 0) {
            r.occasion_words = occasions;
            return r;
        }
    }
    // 这周想上分，先看看上周…; 今年秋收怎么样，Q3…: a first clause that frames
    // the question holds the frame's time, not a second window, where the
    // clause after it names the question's own (for a how-did-it-go, one the
    // frame's period holds).
    const FrameClause frame = frame_clause(query, cues);
    if (frame.kind != FrameKind::none) {
        u32 blanked(query);
        std::fill(blanked.begin(), blanked.begin() + frame.end, U' ');
        Cues rest = cues_of(blanked);
        rest.scalars = cues.scalars;
        TimeReading r = read_digits(blanked, today, rest);
        bool held = bounded_reading(r.main) && r.main.words.count > 0;
        if (held && frame.kind == FrameKind::how_went) {
            u32 head(query.substr(0, frame.end));
            Cues head_cues = cues_of(head);
            head_cues.scalars = cues.scalars;
            const TimeReading outer = read_digits(head, today, head_cues);
            // A period that runs to today holds the rest of a window begun in it (今年 and 11月 on 27 November).
            held = bounded_reading(outer.main) && !outer.comparison && *outer.main.start <= *r.main.start &&
                   (*r.main.end <= *outer.main.end || (*outer.main.end >= today && *r.main.start <= today));
        }
        if (held) {
            r.occasion_words.insert(r.occasion_words.end(), frame.times.begin(), frame.times.end());
            return r;
        }
    }
    TimeReading r = read_digits(query, today, cues);
    // Alone, the clause's time word is the window (黑五过完了，各国家销量):
    // its occasion words go with it.
    if (bounded_reading(r.main))
        for (const auto& [s, e] : occasions)
            for (uint8_t i = 0; i < r.main.words.count; ++i)
                if (s <= r.main.words.at[i].first && r.main.words.at[i].second <= e) {
                    r.occasion_words.emplace_back(s, e);
                    break;
                }
    return r;
}

TimeReading read_digits(u32view query, Date today, Cues cues) {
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
    if (r.each_grain) r.each_word = {digits.start_of(r.each_word.first), digits.end_of(r.each_word.second)};
    return r;
}

}  // namespace

// The question with the time words cut out of other words blanked: a
// stretch that looks like time (前日, 年货) read inside a run of Chinese
// characters where a word of the sentence's cut runs across its edge, and the
// cut is far more probable so (当前日本 is 当前 and 日本, 今年货值 is 今年 and
// 货值), is no time word. Its characters
// that belong to a word of no time (日 of 日本) are blanked, so that the
// time words of the cut (当前) are read and the one cut out of them is not.
// Empty when nothing is cut so.
static bool han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// A word made of the morphemes of time alone (月份, 季度, 年度, 周年) is a time
// word whatever the dictionary files it as.
// The characters a time word of the calendar ends or begins with.
constexpr u32view kTimeMorphemes = U"年月日周天季度份旬初末底中头尾前后今昨明当上下本这近去每半节晚早午夜期";

static bool time_morphemes_only(u32view word) {
    static constexpr u32view kMorphemes = U"年月日周天季度份旬初末底";
    return std::all_of(word.begin(), word.end(), [](char32_t c) { return kMorphemes.find(c) != u32view::npos; });
}

// Whether the stretch [s, e) the reading took is cut out of other words: a
// word of the sentence's cut that is no time word (日本, 转化率; not 当前, 月份,
// nor a named day of the calendar, 万圣节) runs across an edge of it between
// two Chinese characters, and the cut is far more probable so. Its
// characters inside such words are blanked in out (a copy of query made at
// the first).
static bool cut_out_of_words(u32view query, size_t s, size_t e, Cues cues, u32* out, std::optional<rt::WordCut>& cut_of) {
    if (!rt::may_be_cut(query, s, e)) return false;
    if (!cut_of) cut_of.emplace(query);
    if (!cut_of->cut_out(s, e)) return false;
    const std::vector<rt::CutWord>& words = cut_of->words();
    std::optional<std::vector<Span>> days;
    auto a_day = [&](const rt::CutWord& w) {
        if (!days) {
            days.emplace();
            for_each_day_name(query, [&](size_t a, size_t b) { days->emplace_back(a, b); }, cues);
        }
        return std::any_of(days->begin(), days->end(), [&](const Span& d) { return w.start < d.second && d.first < w.end; });
    };
    bool cut = false;
    auto first = std::upper_bound(words.begin(), words.end(), s, [](size_t v, const rt::CutWord& w) { return v < w.end; });
    for (auto it = first; it != words.end() && it->start < e; ++it) {
        const bool crosses = (it->start < s && it->end > s) || (it->start < e && it->end > e);
        if (!crosses || it->time || time_morphemes_only(query.substr(it->start, it->end - it->start))) continue;
        // The cut must part two Chinese characters of the stretch (10月份 is
        // 10 and 月份: the number's edge is an edge already).
        const size_t part = it->start > s ? it->start : it->end;
        if (part <= s || part >= e || !han(query[part - 1]) || !han(query[part]) || a_day(*it)) continue;
        // What the word takes of the stretch is a morpheme of time (日 of 前日,
        // 头 of 月头): a stretch whose edge is no time word's is left as read.
        const size_t from = std::max<size_t>(s, it->start), to = std::min<size_t>(e, it->end);
        if (!std::all_of(query.begin() + from, query.begin() + to, [](char32_t c) { return kTimeMorphemes.find(c) != u32view::npos; }))
            continue;
        cut = true;
        if (!out) continue;
        if (out->empty()) out->assign(query);
        for (size_t k = std::max<size_t>(s, it->start); k < std::min<size_t>(e, it->end); ++k) (*out)[k] = U' ';
    }
    return cut;
}

// The question with the time words the reading took that are cut out of
// other words blanked (前日 of 当前日本, read again as 当前 and 日本), or empty.
static u32 time_words_cut_out(u32view query, const TimeReading& r, Cues cues) {
    u32 out;
    std::optional<rt::WordCut> cut;
    for (const auto& [s, e] : words_of(r.main)) cut_out_of_words(query, s, e, cues, &out, cut);
    if (r.comparison)
        for (const auto& [s, e] : r.comparison->words) cut_out_of_words(query, s, e, cues, &out, cut);
    return out;
}

TimeReading read_time(u32view query, Date today, Cues cues) {
    // The planner asks for a question's window (parse) and for the stretches
    // its reading owns (_time_spans), of the question and of its parts, and
    // asks again for a question met before. The reading depends on nothing
    // but these arguments, so the text, the day and the cues are the whole
    // key: the readings of this thread are kept, a bounded table of them.
    struct Key {
        rt::u32 text;
        Date today{};
        uint64_t bits = 0;
        bool scalars = false;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<rt::u32>()(k.text);
            for (uint64_t part : {static_cast<uint64_t>(k.today.year) << 9 | static_cast<uint64_t>(k.today.month) << 5 |
                                      static_cast<uint64_t>(k.today.day),
                                  k.bits, static_cast<uint64_t>(k.scalars)})
                h = (h ^ part) * 0x9E3779B97F4A7C15ull + (h >> 29);
            return h;
        }
    };
    constexpr size_t kKept = 256;
    static thread_local std::unordered_map<Key, TimeReading, Hash> kept;
    Key key{rt::u32(query), today, cues.bits, cues.scalars};
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    TimeReading r = read_time_anew(query, today, cues);
    if (const u32 cut = time_words_cut_out(query, r, cues); !cut.empty()) {
        Cues rest = cues_of(cut);
        rest.scalars = cues.scalars;
        r = read_time_anew(cut, today, rest);
    }
    if (kept.size() >= kKept) kept.clear();
    kept.emplace(std::move(key), r);
    return r;
}

namespace {

// What cuts a day or counts roughly, and so is asked where no rule reads it:
// a count said roughly (十来天, 二十多天, 个把月), a fiscal month, and clock
// times and parts of a day after the day they cut (今天上午, 12月1日10点后,
// 上周五14:00, 12/1 9am; alone, 晚上要用 and 下午开会 say when the figures are
// wanted).
const rt::Regex& cut_like() {
    static const rt::Regex& pattern = rt::make_kept<rt::Regex>(
           R"re([0-9一两二三四五六七八九十几]+\s*(?:来|多|余)\s*(?:个)?(?:天|日|周|星期|礼拜|月)|个把(?:月|星期|礼拜|周))re"
           R"re(|财务月|财月|会计月|会计期间|财务\s*[0-9一二三四五六七八九十]{1,3}(?=\s*月))re"
           R"re(|(?:今天|昨天|前天|今日|昨日|昨儿|今儿|昨晚|当天|(?<![0-9])[0-9]{1,2}\s*[日号]|(?<![0-9])[0-9]{1,2}[./\-][0-9]{1,2}(?![0-9])|(?:周|星期|礼拜)[一二三四五六日天])\s*的?\s*)re"
           R"re((?:(?:上午|下午|中午|晚上|凌晨|早上|傍晚|夜间|白天|早晨|半夜|深夜|夜里)\s*(?:(?:[01]?[0-9]|2[0-4])\s*(?:点|时)|[一二三四五六七八九十]{1,3}点)?)re"
           R"re(|(?:[01]?[0-9]|2[0-4])\s*(?:点|时)(?![0-9])|(?:[01]?[0-9]|2[0-3]):[0-5][0-9]|[一二三四五六七八九十]{1,3}点(?:半|钟|[一二三四五六七八九十]{1,3}分)|[0-9]{1,2}\s*(?i:am|pm)(?![A-Za-z])))re", rt::RE_IGNORECASE);
    return pattern;
}

// A literal check before the pattern: a character every match holds.
bool may_cut_a_day(u32view query) {
    static const rt::CharSet marks(U"点时:午晚凌早傍夜白晨把财会");
    for (size_t k = 0; k < query.size(); ++k) {
        const char32_t c = query[k];
        if (marks.may_hold(c) && u32view(U"点时:午晚凌早傍夜白晨把财会").find(c) != u32view::npos) return true;
        // 十来天, 二十多天: 来, 多 or 余 after a count; 9am after a digit.
        if ((c == U'来' || c == U'多' || c == U'余') && k > 0 &&
            (rt::is_ascii_digit(query[k - 1]) || u32view(U"一两二三四五六七八九十几").find(query[k - 1]) != u32view::npos))
            return true;
        if ((c | 0x20) == U'm' && k > 1 && ((query[k - 1] | 0x20) == U'a' || (query[k - 1] | 0x20) == U'p') &&
            (rt::is_ascii_digit(query[k - 2]) || (k > 2 && query[k - 2] == U' ' && rt::is_ascii_digit(query[k - 3]))))
            return true;
    }
    return false;
}

// The question reads its window a row per month: 各月, 每月, 按月, 分月, 逐月,
// 每个月, 各个月.
bool reads_month_rows(u32view query) {
    static constexpr u32view kWords[] = {U"各月", U"每月", U"按月", U"分月", U"逐月", U"每个月", U"各个月"};
    return std::any_of(std::begin(kWords), std::end(kWords), [&](u32view w) { return query.find(w) != u32view::npos; });
}

}  // namespace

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
    // The time words taken back for the ones after them are read (as taken
    // back), and so are the clauses of an occasion left out of the reading.
    if (bounded_reading(r.main))
        for (const auto& [s, e] : withdrawn_spans(query)) read.push_back({s, e, SpanKind::window});
    for (const auto& [s, e] : r.occasion_words) read.push_back({s, e, SpanKind::window});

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
    std::optional<rt::WordCut> word_cut;  // made for the first stretch that may be cut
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
        auto take = [&](const rt::Match& m) {
            const size_t s = m.start(), e = m.end();
            if (negated_inside(s, e) || covered(s, e) || amount_date(query, m)) return true;
            // A time word cut out of other words (前日 of 当前日本) is none.
            if (cut_out_of_words(query, s, e, cues, nullptr, word_cut)) return true;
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
            // 下 of a look verb (看下, 查下: a quick look) before a part of a
            // period (看下周中有没有掉, 查下月底): that part, no next week or month.
            if (query[s] == U'下' && s > 0 && u32view(U"看查瞧瞅瞄翻盘核算比").find(query[s - 1]) != u32view::npos) {
                static constexpr u32view kParts[] = {U"周中", U"周末", U"月中", U"月初", U"月底", U"月末"};
                for (u32view part : kParts)
                    if (query.compare(s + 1, part.size(), part) == 0) return true;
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
        };
        grammar().time_like.for_each(query, take, cues.checked());
        if (may_cut_a_day(query)) cut_like().for_each(query, take);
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
    // Q3 各月销售额：7月 __，8月 __，9月 __: months inside a window the
    // question reads a row per month (各月, 每月, 按月) are that window's rows,
    // listed; a month outside it is still asked about.
    if (!unread.empty() && bounded_reading(r.main) && r.main.words.count > 0 && reads_month_rows(query)) {
        bool any = false;
        for (const TimeSpan& u : unread) {
            const u32view w = query.substr(u.start, u.end - u.start);
            if (calendar_month_matches(w).size() != 1) continue;
            const Window m = main_window(w, *r.main.end);
            if (m.is_default || !m.start || !m.end || *m.start < *r.main.start || *m.end > *r.main.end ||
                m.start->day != 1)
                continue;
            read.push_back({u.start, u.end, SpanKind::window});
            any = true;
        }
        if (any) find_unread();
    }
    // A vague word of recent time (最近, 近期, 这段时间) beside an exact window
    // read in the same request (最近的爆款…近30天销量前3) is that window said
    // loosely: it is read with it. Alone it stays unread, to be asked.
    if (!unread.empty() && !r.main.is_default && r.main.start && r.main.end && r.main.words.count > 0) {
        static const u32view vague[] = {U"最近", U"近期", U"近来", U"这段时间", U"这阵子", U"这一段时间", U"这段日子"};
        bool any = false;
        for (const TimeSpan& u : unread) {
            const u32view w = query.substr(u.start, u.end - u.start);
            if (std::find(std::begin(vague), std::end(vague), w) == std::end(vague)) continue;
            read.push_back({u.start, u.end, SpanKind::window});
            any = true;
        }
        if (any) find_unread();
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
