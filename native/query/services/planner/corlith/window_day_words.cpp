// The words around one day or a short span read right before them: 前后,
// 那天, 那周, 以来 after a day, days counted from a day (之前那三天, 后一天),
// and 到现在 after the figure asked.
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

// The words that stand for one day (那天, 当天, 那一天).
constexpr u32view kDayWords[] = {U"那一天", U"这一天", U"那一日", U"那天", U"这天", U"当天", U"那日", U"当日"};
// The words that run a day to today (从那天到现在, 那天以来, 那天起).
constexpr u32view kToNowWords[] = {U"到目前为止", U"至今天", U"到今天", U"到现在", U"至现在", U"到目前", U"至今", U"迄今",
                                   U"以来", U"起", U"开始"};
// The words that name the week that holds a day.
constexpr u32view kWeekWords[] = {U"所在的那一周", U"所在的一周", U"所在的周", U"所在那周", U"所在周", U"的那一周", U"那一周",
                                  U"那个星期", U"那个礼拜", U"那星期", U"那礼拜", U"那周", U"当周"};

// 冲顶那天感恩节, 杠上开花那天，双十一, 搞活动那周，黑五那周: a clause that
// names the day (the week) by an event, 那天 (那周), and the day read right
// after it, blanks or a comma between. Where 那天 starts, or npos. The clause
// itself is left to the question's readers; a time in it (上周那天，感恩节)
// names another day, and 那天 is left unread.
size_t event_day_word(u32view text, Date today, size_t first, bool week) {
    size_t j = first;
    while (j > 0 && (rt::is_space(text[j - 1]) || u32view(U"，,、").find(text[j - 1]) != u32view::npos)) --j;
    size_t n = 0;
    if (week) {
        for (u32view word : kWeekWords)
            if (!n && j >= word.size() && text.compare(j - word.size(), word.size(), word) == 0) n = word.size();
    } else {
        for (u32view word : kDayWords)
            if (!n && j >= word.size() && text.compare(j - word.size(), word.size(), word) == 0) n = word.size();
    }
    if (!n) return u32view::npos;
    const size_t s = j - n;
    auto cjk = [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; };
    size_t c = s;
    while (c > 0 && cjk(text[c - 1]) && s - c < 12) --c;
    if (c == s || (c > 0 && cjk(text[c - 1]))) return u32view::npos;
    if (!main_window(text.substr(c, s - c), today).is_default) return u32view::npos;
    return s;
}

}  // namespace

Window day_words(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0 || *w.start > today) return w;
    auto [first, last] = w.words.extent(text.size());
    size_t k = last;
    while (k < text.size() && (rt::is_space(text[k]) || text[k] == U'的')) ++k;
    // 12月14日前后, 国庆前后三天: the days around the period, three either side
    // unless a count says how many.
    // Not 前后对比, 前后变化 (before against after), nor around a period
    // longer than a week (12月前后).
    static constexpr u32view kAgainst[] = {U"对比", U"比较", U"相比", U"比", U"变化", U"差异", U"差别", U"区别", U"的对比",
                                           U"的变化", U"的差异", U"的区别", U"的差别"};
    if (text.compare(k, 2, U"前后") == 0 && days_between(*w.start, *w.end) < 7 &&
        !word_at(text, skip_blanks(text, k + 2), kAgainst)) {
        size_t e = k + 2, j = skip_blanks(text, e);
        if (text.compare(j, 1, U"各") == 0) j = skip_blanks(text, j + 1);
        int64_t n = 3;
        size_t d = j;
        while (d < text.size() && d < j + 3 && (rt::is_ascii_digit(text[d]) || u32view(U"一两二三四五六七八九十").find(text[d]) != u32view::npos)) ++d;
        if (d > j && d < text.size() && (text[d] == U'天' || text[d] == U'日')) {
            auto count = num(text.substr(j, d - j));
            if (!count || *count <= 0 || *count > 31) return w;
            n = *count;
            e = d + 1;
        }
        const Date a = add_days(*w.start, -n), b = std::min(add_days(*w.end, n), today);
        w.label = L::kRangeOpen + fmt(a) + L::kRangeJoin + fmt(b) + "（" + name_of(w.label) + "前后各" + dec(n) + "天" +
                  (b == today && add_days(*w.end, n) > today ? "，截至今天" : "") + "）" + note_of(w.label);
        w.start = a;
        w.end = b;
        return std::move(w).with(last, e);
    }
    // 黑五那周 read as a week by the calendar: an event's 那周 before it too.
    if (weekday(*w.start) == 0 && days_between(*w.start, *w.end) <= 6) {
        size_t e = last;
        while (e > first && rt::is_space(text[e - 1])) --e;
        bool week = false;
        for (u32view word : kWeekWords) week = week || (e >= word.size() && text.compare(e - word.size(), word.size(), word) == 0);
        if (week)
            if (const size_t s = event_day_word(text, today, first, true); s != u32view::npos) w.words.add(s, first);
    }
    if (*w.start != *w.end) return w;
    // 12月14号那周, 上周五那一周: Monday to Sunday of the week that holds the day.
    if (const size_t n = word_at(text, k, kWeekWords)) {
        const Date monday = add_days(*w.start, -weekday(*w.start)), sunday = add_days(monday, 6);
        const Date b = std::min(sunday, today);
        w.label = L::kRangeOpen + fmt(monday) + L::kRangeJoin + fmt(b) + "（" + name_of(w.label) + "所在的周" +
                  (b < sunday ? "，截至今天" : "") + "）" + note_of(w.label);
        w.start = monday;
        w.end = b;
        if (const size_t s = event_day_word(text, today, first, true); s != u32view::npos) w.words.add(s, first);
        return std::move(w).with(last, k + n);
    }
    if (const size_t s = event_day_word(text, today, first, false); s != u32view::npos) w.words.add(s, first);
    // 那天 alone points back at the one day the question named: after it
    // (12月1号的销量，还有那天的毛利; 从那天到现在, 那天以来: from it up to
    // today), or before it with 是 between (我走的那天是12月14号).
    static constexpr u32view kOpeners = U"那这当";
    if (text.find_first_of(kOpeners) == u32view::npos) return w;
    bool to_now = false, introduced = false;
    // Only punctuation between the day and 从那天: the day is named in a
    // clause of its own, and the window is the question's.
    auto apart = [&](size_t from) {
        for (size_t i = last; i < from; ++i)
            if (!rt::is_space(text[i]) && u32view(U"，,。；;、：:").find(text[i]) == u32view::npos) return false;
        return true;
    };
    for (size_t s = text.find_first_of(kOpeners); s != u32view::npos && s + 1 < text.size();
         s = text.find_first_of(kOpeners, s + 1)) {
        const size_t n = word_at(text, s, kDayWords);
        if (!n) continue;
        const size_t e = s + n;
        if (inside(w.words, s, e)) {
            s = e - 1;
            continue;
        }
        if (e <= first) {
            size_t j = skip_blanks(text, e);
            static constexpr u32view kIs[] = {U"就是", U"正是", U"是", U"为"};
            j += word_at(text, j, kIs);
            j = skip_blanks(text, j);
            if (j == first && j > e) {
                // 我走的那天是, 我们上线的那天就是: a person's short clause of
                // its own (a personal pronoun and a verb or two) right before
                // 的那天 names the day too.
                size_t from = s;
                if (from > 2 && text[from - 1] == U'的') {
                    for (size_t c = from - 2; c + 6 >= from && c < from; --c) {
                        if (u32view(U"我你他她咱").find(text[c]) != u32view::npos &&
                            (c == 0 || u32view(U"，,。；;：:！？!? ").find(text[c - 1]) != u32view::npos)) {
                            bool plain = true;
                            for (size_t i = c; i + 1 < from; ++i) plain = plain && text[i] >= 0x4E00 && text[i] <= 0x9FFF;
                            if (plain) from = c;
                            break;
                        }
                        if (c == 0) break;
                    }
                }
                w.words.add(from, j);
                introduced = true;
            }
        } else if (s >= last) {
            size_t from = s;
            if (from > 0 && (text[from - 1] == U'从' || text[from - 1] == U'自')) --from;
            if (from > 1 && text.compare(from - 2, 2, U"打从") == 0) from -= 2;
            size_t j = skip_blanks(text, e), tail = word_at(text, j, kToNowWords);
            // 从那天起到现在, 从那天开始至今
            if ((text.compare(j, 1, U"起") == 0 || text.compare(j, 2, U"开始") == 0) && tail) {
                const size_t more = word_at(text, skip_blanks(text, j + tail), kToNowWords);
                if (more) tail = skip_blanks(text, j + tail) - j + more;
            }
            // 从那天 alone, or 那天起 without 从: from that day on.
            if (tail || from < s) {
                if (!tail || !(introduced || apart(from))) {
                    s = e - 1;
                    continue;
                }
                to_now = true;
                w.words.add(from, j + tail);
            } else {
                w.words.add(s, e);
            }
        }
        s = e - 1;
    }
    if (to_now && *w.end < today) {
        w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（" + name_of(w.label) + "至今天）" + note_of(w.label);
        w.end = today;
    }
    return w;
}


// 今天之前那三天, 上周五之后三天, 昨天往前一周: days counted from one day
// read right before the words. 之前/以前 and 之后/以后 leave the day out (the
// N days before or after it); 往前 and 往后 (推) count from it, the day held.
std::optional<Window> counted_from_day(u32view text, Date today) {
    struct Way {
        u32view word;
        bool back, holds_day;
    };
    static constexpr Way kWays[] = {{U"往前推", true, true},  {U"往后推", false, true}, {U"之前", true, false},
                                    {U"以前", true, false},   {U"往前", true, true},    {U"之后", false, false},
                                    {U"以后", false, false},  {U"往后", false, true},  {U"前", true, false},
                                    {U"后", false, false}};
    // 12月1日的第二天, 12月1日隔天: the day after it, as 后一天.
    static constexpr Way kNext{U"后", false, false};
    static constexpr u32view kNextDay[] = {U"的第二天", U"的第二日", U"第二天", U"第二日", U"的隔天", U"隔天", U"隔日"};
    if (text.find_first_of(U"前后第隔") == u32view::npos) return std::nullopt;
    for (size_t at = 1; at < text.size(); ++at) {
        // Every way and next-day word starts with one of these.
        if (u32view(U"往之以前后的第隔").find(text[at]) == u32view::npos) continue;
        const Way* way = nullptr;
        for (const Way& w : kWays)
            if (text.compare(at, w.word.size(), w.word) == 0) {
                way = &w;
                break;
            }
        const size_t next_day = way ? 0 : word_at(text, at, kNextDay);
        if (next_day) way = &kNext;
        if (!way) continue;
        // 月底前三天, 月初后两天: the last days of the month or the days
        // before its last day; not sure, so left unread (asked).
        if (way->word.size() == 1) {
            static constexpr u32view kEdges[] = {U"月底", U"月末", U"月尾", U"月初", U"月头", U"年底", U"年末", U"年初", U"年头", U"年尾"};
            size_t k = at;
            if (k > 0 && text[k - 1] == U'的') --k;
            bool edge = false;
            for (u32view e : kEdges) edge = edge || (k >= e.size() && text.compare(k - e.size(), e.size(), e) == 0);
            if (edge) continue;
        }
        size_t j = skip_blanks(text, at + way->word.size());
        if (j < text.size() && text[j] == U'的') j = skip_blanks(text, j + 1);
        if (j < text.size() && (text[j] == U'那' || text[j] == U'这')) j = skip_blanks(text, j + 1);
        const auto c = next_day ? std::optional<DayCount>(DayCount{1, 1, at + next_day}) : day_count_at(text, j, false);
        if (!c || c->count <= 0 || c->count > 366) continue;
        const size_t e = c->end;
        size_t anchor_end = at;
        while (anchor_end > 0 && rt::is_space(text[anchor_end - 1])) --anchor_end;
        if (anchor_end > 0 && text[anchor_end - 1] == U'的') --anchor_end;
        constexpr size_t kAnchorChars = 24;
        const size_t from = anchor_end > kAnchorChars ? anchor_end - kAnchorChars : 0;
        Window day = main_window(text.substr(from, anchor_end - from), today);
        if (day.is_default || !day.start || !day.end || *day.start != *day.end || day.words.count == 0) continue;
        const auto [first, last] = day.words.extent(anchor_end - from);
        if (from + last != anchor_end) continue;
        const int64_t days = c->count * c->per;
        const Date a = way->back ? add_days(*day.start, way->holds_day ? 1 - days : -days)
                                 : add_days(*day.start, way->holds_day ? 0 : 1);
        const Date b = add_days(a, days - 1);
        std::string label = L::kRangeOpen + fmt(a) + L::kRangeJoin + fmt(b) + "（" + name_of(day.label) +
                            (way->holds_day ? (way->back ? "往前" : "往后") : (way->back ? "之前" : "之后")) + dec(days) +
                            "天" + (way->holds_day ? "，含当天" : "") + "）" + note_of(day.label);
        Window out = a <= today && b > today ? fixed(a, today, label + L::kCutAtToday) : fixed(a, b, std::move(label));
        for (uint8_t i = 0; i < day.words.count; ++i) out.words.add(from + day.words.at[i].first, from + day.words.at[i].second);
        return std::move(out).with(at, e);
    }
    return std::nullopt;
}


// the day after Black Friday, the day before 12/1, the week before
// Thanksgiving, a week after Prime Day: the day or the seven days beside one
// day read right after the words, the day left out (the day before
// yesterday is a day word of its own).
std::optional<Window> english_offset(u32view text, Date today) {
    struct Phrase {
        u32view words;
        int64_t days;
        bool back;
    };
    static constexpr Phrase kPhrases[] = {{U"the day after", 1, false}, {U"the day before", 1, true},
                                          {U"the week after", 7, false}, {U"the week before", 7, true},
                                          {U"a week after", 7, false},   {U"a week before", 7, true},
                                          {U"one week after", 7, false}, {U"one week before", 7, true}};
    for (size_t at = 0; at < text.size(); ++at) {
        const char32_t head = letter(text[at]);
        if ((head != U't' && head != U'a' && head != U'o') || (at > 0 && letter(text[at - 1]) >= U'a' && letter(text[at - 1]) <= U'z'))
            continue;
        const Phrase* phrase = nullptr;
        size_t end = 0;
        for (const Phrase& p : kPhrases) {
            size_t i = 0, k = at;
            for (; i < p.words.size() && k < text.size(); ++i, ++k) {
                if (p.words[i] == U' ') {
                    if (!rt::is_space(text[k])) break;
                    while (k + 1 < text.size() && rt::is_space(text[k + 1])) ++k;
                } else if (letter(text[k]) != p.words[i]) {
                    break;
                }
            }
            if (i == p.words.size() && (k >= text.size() || !(letter(text[k]) >= U'a' && letter(text[k]) <= U'z'))) {
                phrase = &p;
                end = k;
                break;
            }
        }
        if (!phrase) continue;
        const size_t from = skip_blanks(text, end);
        constexpr size_t kAnchorChars = 40;
        const u32view rest = text.substr(from, std::min(kAnchorChars, text.size() - from));
        // yesterday, tomorrow and last are the words of other phrases (the day before yesterday, the week before last).
        bool other = false;
        for (u32view w : {u32view(U"yesterday"), u32view(U"tomorrow"), u32view(U"last")}) {
            bool same = rest.size() >= w.size();
            for (size_t q = 0; same && q < w.size(); ++q) same = letter(rest[q]) == w[q];
            other = other || same;
        }
        if (other) continue;
        Window day = main_window(rest, today);
        if (day.is_default || !day.start || !day.end || *day.start != *day.end || day.words.count == 0) continue;
        const auto [first, last] = day.words.extent(rest.size());
        if (first != 0) continue;
        const Date a = phrase->back ? add_days(*day.start, -phrase->days) : add_days(*day.start, 1);
        const Date b = add_days(a, phrase->days - 1);
        std::string label = (a == b ? fmt(a) + L::kSingleDay : L::kRangeOpen + fmt(a) + L::kRangeJoin + fmt(b)) + "（" +
                            name_of(day.label) + (phrase->back ? "之前" : "之后") + dec(phrase->days) + "天）" + note_of(day.label);
        Window out = a <= today && b > today ? fixed(a, today, label + L::kCutAtToday) : fixed(a, b, std::move(label));
        out.words.add(at, from);
        for (uint8_t i = 0; i < day.words.count; ++i) out.words.add(from + day.words.at[i].first, from + day.words.at[i].second);
        return out;
    }
    return std::nullopt;
}

// 这个月销售额到现在多少, 今年毛利至今: words of the present after the figure
// asked, where the window runs through today, say again that it runs up to
// today. After a window over before today (上个月…到现在) they are left
// unread: from when?
Window to_now_after(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0 || *w.start > today || *w.end < today) return w;
    static constexpr u32view kWords[] = {U"到目前为止", U"截至目前", U"截止目前", U"截至现在", U"截止到现在", U"到现在为止",
                                         U"到今天为止", U"到现在", U"到目前", U"至今", U"迄今"};
    const auto [first, last] = w.words.extent(text.size());
    for (size_t k = text.find_first_of(U"到截至迄", last); k != u32view::npos; k = text.find_first_of(U"到截至迄", k + 1)) {
        const size_t n = word_at(text, k, kWords);
        if (!n) continue;
        // 至今年: a year word, no present.
        if (text.compare(k, 2, U"至今") == 0 && k + 2 < text.size() && u32view(U"年日天").find(text[k + 2]) != u32view::npos)
            continue;
        if (*w.end > today) {
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（" + name_of(w.label) + "，至今天）" +
                      note_of(w.label);
            w.end = today;
        }
        return std::move(w).with(k, k + n);
    }
    return w;
}

}  // namespace harbex::corlith
