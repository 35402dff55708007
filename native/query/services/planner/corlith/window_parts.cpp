// A part of the period read right before it (这周前三天, 上季度最后一个月,
// 去年第二季度), in Chinese and in English (the first 10 days of last month).
#include "gates.hpp"
#include "labels.hpp"
#include "months.hpp"
#include "window.hpp"
#include "window_text.hpp"

#include <algorithm>
#include <tuple>

namespace harbex::corlith {

namespace L = labels;

namespace {

namespace LP = labels;

enum class Kind { days, week, month, quarter, half, year };

// The whole period a window names, and its kind. A period cut at today is
// taken whole again from the words that named it (本周 read on a Wednesday
// is the week to Sunday).
std::optional<std::pair<DatePair, Kind>> whole_period(u32view text, const Window& w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return std::nullopt;
    const Date a = *w.start;
    Date b = *w.end;
    const bool cut = w.label.find(LP::kCutAtToday) != std::string::npos || w.label.find("至今天") != std::string::npos;
    if (cut) {
        const auto [from, to] = w.words.extent(text.size());
        const u32view said = text.substr(from, to - from);
        auto has = [&](u32view chars) { return said.find_first_of(chars) != u32view::npos; };
        if (has(U"周星礼") && weekday(a) == 0) b = add_days(a, 6);
        else if (has(U"季Qq") && a.day == 1 && (a.month - 1) % 3 == 0) b = checked_date(a.year, a.month + 2, month_length(a.year, a.month + 2));
        else if (said.find(U"半年") != u32view::npos && a.day == 1 && (a.month == 1 || a.month == 7)) b = checked_date(a.year, a.month + 5, 30 + (a.month == 7));
        else if (has(U"月") && a.day == 1) b = checked_date(a.year, a.month, month_length(a.year, a.month));
        else if (has(U"年") && a.day == 1 && a.month == 1) b = checked_date(a.year, 12, 31);
        else return std::nullopt;
    }
    Kind kind = Kind::days;
    if (a.month == 1 && a.day == 1 && b == Date{a.year, 12, 31}) kind = Kind::year;
    else if (a.day == 1 && (a.month == 1 || a.month == 7) && b == checked_date(a.year, a.month + 5, a.month == 1 ? 30 : 31)) kind = Kind::half;
    else if (is_whole_quarter(a, b)) kind = Kind::quarter;
    else if (is_whole_month(a, b)) kind = Kind::month;
    else if (weekday(a) == 0 && days_between(a, b) == 6) kind = Kind::week;
    return std::pair{DatePair{a, b}, kind};
}

// The months from the first of `a`'s month, `n` of them, `skip` skipped.
DatePair months_from(Date a, int skip, int n) {
    int64_t y = a.year, m = a.month - 1 + skip;
    const Date first = checked_date(y + m / 12, static_cast<int>(m % 12) + 1, 1);
    m += n - 1;
    const int64_t ly = y + m / 12;
    const int lm = static_cast<int>(m % 12) + 1;
    return {first, checked_date(ly, lm, month_length(ly, lm))};
}

int months_in(Kind k) { return k == Kind::year ? 12 : k == Kind::half ? 6 : k == Kind::quarter ? 3 : 0; }

}  // namespace

// A count of at most 99 in digits or numerals (3, 两, 十二, 二十, 三十五);
// -1 for any other run.
int part_count(u32view t) {
    if (auto v = digits_value(t)) return static_cast<int>(*v);
    static constexpr u32view units = U"一二三四五六七八九";
    auto unit = [&](char32_t c) {
        if (c == U'两') return 2;
        const size_t k = units.find(c);
        return k == u32view::npos ? -1 : static_cast<int>(k) + 1;
    };
    if (t.size() == 1) return t[0] == U'十' ? 10 : unit(t[0]);
    if (t.size() == 2 && t[0] == U'十') return unit(t[1]) > 0 ? 10 + unit(t[1]) : -1;
    if (t.size() == 2 && t[1] == U'十') return unit(t[0]) > 0 ? unit(t[0]) * 10 : -1;
    if (t.size() == 3 && t[1] == U'十' && unit(t[0]) > 0 && unit(t[2]) > 0) return unit(t[0]) * 10 + unit(t[2]);
    return -1;
}

// A part of the period read right before it: its first or last N days,
// weeks, months or quarters, or its N-th one (这周前三天, 上季度最后一个月,
// 去年第二季度, 本月头10天, 今年前两个月, 上个月最后一周). A part no smaller
// than the period, or in a unit the period does not divide into (上周第二个月),
// is left unread.
Window period_part_after(u32view text, Date today, Window w) {
    if (text.find_first_of(U"前头最第末倒开起") == u32view::npos) return w;
    static const rt::Regex& part = rt::make_kept<rt::Regex>(
        R"re((?:(?P<first>前|头|开头的?|最初的?|最开始的?|起初的?)|(?P<last>最后的?|最末的?|末|倒数)|(?P<nth>第))\s*)re"
        R"re((?P<n>[0-9]{1,2}|[一两二三四五六七八九十]{1,3})\s*)re"
        R"re((?P<u>天|日(?![期均销])|周|个星期|星期|个礼拜|礼拜|个月|月(?![份底初中末])|个季度|季度|个季|季)(?![0-9A-Za-z度]))re");
    std::optional<Window> out;
    part.for_each(text, [&](const rt::Match& m) {
        // The period ends right before the part (blanks and 的 between).
        size_t end = m.start();
        while (end > 0 && (rt::is_space(text[end - 1]) || text[end - 1] == U'的')) --end;
        if (end == 0) return true;
        const auto [wf, wl] = w.words.extent(text.size());
        // The window read is the period itself, or only the part's own words
        // (前三天 read as the last three days).
        const bool is_period = !w.is_default && wl == end;
        const bool only_part = !w.is_default && wf >= m.start() && wl <= m.end();
        if (!is_period && !only_part && !w.is_default) return true;
        Window period = w;
        size_t from = 0;
        if (!is_period) {
            constexpr size_t kPeriodChars = 24;
            from = end > kPeriodChars ? end - kPeriodChars : 0;
            period = main_window(text.substr(from, end - from), today);
            const auto [pf, pl] = period.words.extent(end);
            if (period.is_default || from + pl != end) return true;
            for (uint8_t i = 0; i < period.words.count; ++i) {
                period.words.at[i].first += static_cast<uint32_t>(from);
                period.words.at[i].second += static_cast<uint32_t>(from);
            }
            (void)pf;
        }
        const auto whole = whole_period(text, period);
        if (!whole) return true;
        const auto [span, kind] = *whole;
        const auto [A, B] = span;
        const int n = part_count(m.group("n"));
        if (n <= 0) return true;
        const u32view unit = m.group("u");
        const bool first = m.matched("first"), last = m.matched("last");
        const int64_t length = days_between(A, B) + 1;
        Date a = A, b = B;
        if (unit == U"天" || unit == U"日") {
            if (n >= length + (m.matched("nth") ? 1 : 0)) return true;
            if (first) b = add_days(A, n - 1);
            else if (last) a = add_days(B, -(n - 1));
            else a = b = add_days(A, n - 1);
        } else if (unit.back() == U'周' || unit.back() == U'期' || unit.back() == U'拜') {
            if (kind == Kind::days || kind == Kind::week || 7 * n >= length + (m.matched("nth") ? 7 : 0)) return true;
            if (first) b = add_days(A, 7 * n - 1);
            else if (last) a = add_days(B, -(7 * n - 1));
            else a = add_days(A, 7 * (n - 1)), b = std::min(B, add_days(A, 7 * n - 1));
        } else if (unit.back() == U'月') {
            const int months = months_in(kind);
            if (n > months || (!m.matched("nth") && n == months)) return true;
            const auto [x, y] = first ? months_from(A, 0, n) : last ? months_from(A, months - n, n) : months_from(A, n - 1, 1);
            a = x, b = y;
        } else {
            const int quarters = months_in(kind) / 3;
            if (quarters < 2 || n > quarters || (!m.matched("nth") && n == quarters)) return true;
            const auto [x, y] = first ? months_from(A, 0, 3 * n) : last ? months_from(A, 3 * (quarters - n), 3 * n) : months_from(A, 3 * (n - 1), 3);
            a = x, b = y;
        }
        const size_t note = period.label.find(LP::kNoteOpen);
        std::string label = LP::kRangeOpen + fmt(a) + LP::kRangeJoin + fmt(b) + "（" + period.label.substr(0, note) + "中的" +
                            rt::to_utf8(rt::from_u32(m.group())) + "）" + (note == std::string::npos ? std::string() : period.label.substr(note));
        if (a <= today && b > today) {
            b = today;
            label += LP::kCutAtToday;
        }
        Window read = fixed(a, b, std::move(label));
        read.words = period.words;
        out = std::move(read).with(m.start(), m.end());
        return false;
    });
    return out ? *std::move(out) : w;
}

namespace {

// An English count: digits or a number word up to twenty; none otherwise.
std::optional<int64_t> english_count(std::string_view w) {
    static constexpr std::string_view kWords[] = {"one", "two", "three", "four", "five", "six", "seven",
                                                  "eight", "nine", "ten", "eleven", "twelve", "thirteen", "fourteen",
                                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    for (size_t i = 0; i < std::size(kWords); ++i)
        if (w == kWords[i]) return static_cast<int64_t>(i) + 1;
    if (w.empty() || w.size() > 3 || !std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(std::string(w));
}

}  // namespace

// the first 10 days, the first two weeks of December, the last 5 days of
// November: an English part of the window read elsewhere in the question
// (上月上旬销售额first 10 days, first two weeks of december). The first days
// stand anywhere; the last days only before of (last 5 days alone are the
// last five days up to today). A part as long as the window says it again;
// a longer one, or the last days of a window still under way, is left unread.
Window english_part(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return w;
    auto letter = [&](size_t k) { return k < text.size() && ((text[k] | 0x20) >= U'a' && (text[k] | 0x20) <= U'z'); };
    // A word of letters or one of digits (at most a few characters are kept).
    auto word_at = [&](size_t k, size_t& e) {
        std::string out;
        e = k;
        const bool digits = e < text.size() && rt::is_ascii_digit(text[e]);
        while (digits ? e < text.size() && rt::is_ascii_digit(text[e]) : letter(e)) {
            if (out.size() < 12) out.push_back(static_cast<char>(text[e] | 0x20));
            ++e;
        }
        return out;
    };
    auto skip = [&](size_t k) {
        while (k < text.size() && rt::is_space(text[k])) ++k;
        return k;
    };
    const auto [wf, wl] = w.words.extent(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An ordinal in digits (2nd, 3rd): its digit and suffix as one word.
        const bool numbered = i + 2 < text.size() && text[i] >= U'2' && text[i] <= U'5' && letter(i + 1) &&
                              letter(i + 2) && !letter(i + 3) && (i == 0 || !rt::is_ascii_digit(text[i - 1]));
        if (!numbered && (!letter(i) || (i > 0 && letter(i - 1)))) continue;
        size_t e = 0;
        std::string edge = word_at(i, e);
        if (numbered) {
            edge = std::string(1, static_cast<char>(text[i])) + static_cast<char>(text[i + 1] | 0x20) +
                   static_cast<char>(text[i + 2] | 0x20);
            e = i + 3;
        }
        // The second to fifth week of a period (the 2nd week of December): its days 8–14, 15–21 …, as
        // 12月第二周 is read; one that runs past the period is left unread.
        static constexpr std::string_view kOrdinals[][2] = {
            {"second", "2nd"}, {"third", "3rd"}, {"fourth", "4th"}, {"fifth", "5th"}};
        int64_t ordinal = 0;
        for (size_t o = 0; o < std::size(kOrdinals); ++o)
            if (edge == kOrdinals[o][0] || edge == kOrdinals[o][1]) ordinal = static_cast<int64_t>(o) + 2;
        if (ordinal) {
            if (i >= wf && i < wl) continue;
            size_t ue = 0, oe = 0;
            const size_t u = skip(e);
            if (word_at(u, ue) != "week" || word_at(skip(ue), oe) != "of") continue;
            const int64_t length = days_between(*w.start, *w.end) + 1;
            if (length < 28 || 7 * ordinal > length) return w;
            const Date a = add_days(*w.start, 7 * (ordinal - 1)), b = add_days(a, 6);
            const size_t note = w.label.find(L::kNoteOpen);
            w.label = w.label.substr(0, note) + "的第" + dec(ordinal) + "周（" + span_label(a, b) + "）" +
                      (note == std::string::npos ? std::string() : w.label.substr(note));
            w.start = a;
            w.end = b;
            return std::move(w).with(i, ue);
        }
        if (edge != "first" && edge != "last") {
            i = e - 1;
            continue;
        }
        if (i >= wf && i < wl) continue;  // read with its period already (the first week of last month)
        size_t k = skip(e);
        std::string n_word = word_at(k, e);
        int64_t n = 1;
        if (auto c = english_count(n_word)) {
            n = *c;
            k = skip(e);
            n_word = word_at(k, e);
        }
        const bool week = n_word == "week" || n_word == "weeks";
        if (!week && n_word != "day" && n_word != "days") continue;
        size_t end = e;
        const size_t after = skip(e);
        size_t of_end = 0;
        const bool of = word_at(after, of_end) == "of";
        if (edge == "last" && !of) continue;
        const int64_t days = n * (week ? 7 : 1), length = days_between(*w.start, *w.end) + 1;
        if (days <= 0 || days > length) return w;
        if (days == length) return std::move(w).with(i, end);
        const bool first = edge == "first";
        if (!first && *w.end >= today) return w;
        const Date a = first ? *w.start : add_days(*w.end, -(days - 1));
        const Date b = first ? add_days(*w.start, days - 1) : *w.end;
        const size_t note = w.label.find(L::kNoteOpen);
        w.label = w.label.substr(0, note) + (first ? "的前" : "的最后") + dec(days) + "天（" + span_label(a, b) + "）" +
                  (note == std::string::npos ? std::string() : w.label.substr(note));
        w.start = a;
        w.end = b;
        return std::move(w).with(i, end);
    }
    return w;
}

// Q3销售额合计，季度对账; 上个月的毛利，月度复盘用: the kind of the window read
// said again before a word of bookkeeping (对账, 复盘, 汇总, 环比 …) is one of
// its words. A kind the window is not (上个月的毛利，季度对账) is left unread,
// and asked: which quarter?
Window kind_said_again(u32view text, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return w;
    // 上周末两天卖了多少 周末战绩有点东西: 周末 alone after a weekend read says it again.
    if (weekday(*w.start) == 5 && days_between(*w.start, *w.end) <= 1)
        for (size_t k = text.find(U"周末"); k != u32view::npos; k = text.find(U"周末", k + 2))
            if (!inside(w.words, k, k + 2) && (k == 0 || u32view(U"上本这下每个按那当一两大").find(text[k - 1]) == u32view::npos) &&
                w.words.extent(text.size()).second <= k)
                w.words.add(k, k + 2);
    if (text.find(U'度') == u32view::npos) return w;
    static constexpr std::pair<u32view, Kind> kKinds[] = {
        {U"季度", Kind::quarter}, {U"月度", Kind::month}, {U"年度", Kind::year}, {U"周度", Kind::week}};
    static constexpr u32view kBooks[] = {U"对账", U"复盘", U"汇总", U"总结", U"报表", U"盘点", U"结算", U"核对", U"报告",
                                         U"小结", U"回顾", U"考核", U"结账", U"关账", U"汇报", U"分析", U"环比", U"同比",
                                         U"数据", U"业绩", U"经营", U"会议", U"例会", U"review"};
    std::optional<std::pair<DatePair, Kind>> whole;
    for (size_t k = text.find(U'度'); k != u32view::npos; k = text.find(U'度', k + 1)) {
        if (k == 0) continue;
        const size_t at = k - 1;
        const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto& p) { return text.compare(at, 2, p.first) == 0; });
        if (kind == std::end(kKinds) || inside(w.words, at, k + 1)) continue;
        // 按季度, 每季度, 上季度: a grouping, a frequency or a period of its own.
        if (at > 0 && u32view(U"按每分各逐上本这下今去明前近个一两三四第").find(text[at - 1]) != u32view::npos) continue;
        size_t j = skip_blanks(text, k + 1);
        if (j < text.size() && text[j] == U'的') j = skip_blanks(text, j + 1);
        bool book = false;
        for (u32view b : kBooks) {
            bool same = j + b.size() <= text.size();
            for (size_t q = 0; same && q < b.size(); ++q) same = letter(text[j + q]) == b[q];
            book = book || same;
        }
        if (!book) continue;
        if (!whole) whole = whole_period(text, w);
        if (whole && whole->second == kind->second) w.words.add(at, k + 1);
    }
    return w;
}

}  // namespace harbex::corlith
