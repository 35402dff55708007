// The words after a window that run it to today or up to a day: 至今, 以来,
// 截至, 为止, 自X起, since X, 今天不算; the words that point back at a span or
// a day read right before them; days counted back from today (三天前).
#include "gates.hpp"
#include "labels.hpp"
#include "masking.hpp"
#include "months.hpp"
#include "window.hpp"
#include "window_text.hpp"

#include <algorithm>
#include <tuple>

namespace harbex::corlith {

namespace L = labels;

namespace {

// 今年截至5月底, 2025年截止到6月: the window runs to the end of the period
// named right after the words, which takes the window's year when it names
// none. 截至今天 and its kin run to today.
Window run_up_to(u32view text, Date today, Window w, size_t last, size_t k) {
    // 今年销售额到今天, 本月订单量截至昨天, 今年的毛利，到昨天: the end written after the figure,
    // in its clause or the next, with 到 as well as 截至; only today or yesterday, and only for a
    // period that holds today, which the end then agrees with or cuts to yesterday.
    static constexpr u32view days[] = {U"今天", U"今日", U"现在", U"目前", U"当前", U"昨天", U"昨日"};
    auto day_after = [&](size_t at) {
        while (at < text.size() && rt::is_space(text[at])) ++at;
        for (u32view day : days)
            if (text.compare(at, day.size(), day) == 0) return true;
        return false;
    };
    const bool holds_today = *w.start < *w.end && *w.start <= today && today <= *w.end;
    size_t to_at = u32view::npos;  // where a 到 that is read as 截至 stands
    if (holds_today && k < text.size() && text[k] != U'截') {
        static constexpr u32view marks = U"，,。.！!？?；;：:（()）\n";
        // This clause and the next: the words, a figure and no number between.
        for (size_t from = k, clauses = 0; clauses < 2 && from < text.size(); ++clauses) {
            size_t m = from;
            while (m < text.size() && m < from + 10 && marks.find(text[m]) == u32view::npos && text[m] != U'截' &&
                   text[m] != U'到' && !rt::is_ascii_digit(text[m]) && u32view(U"从自起那这").find(text[m]) == u32view::npos)
                ++m;
            if (m < text.size() && ((text[m] == U'截' && up_to_words(text, m)) || text[m] == U'到') &&
                (m > k || clauses) && day_after(m + (text[m] == U'到' ? 1 : up_to_words(text, m)))) {
                k = last = m;
                if (text[m] == U'到') to_at = m;
                break;
            }
            if (m >= text.size() || (text[m] != U'，' && text[m] != U',')) break;
            from = m + 1;
            while (from < text.size() && rt::is_space(text[from])) ++from;
        }
    }
    // 今年以来的毛利，截至昨天: the words may close the clause after the one
    // that holds the period, or stand in brackets after it (本月订单量（截至昨天）);
    // the words between are no part of the window.
    if (k < text.size() && text[k] != U'截' && to_at == u32view::npos) {
        size_t comma = k;
        while (comma < text.size() && text[comma] != U'，' && text[comma] != U',' && text[comma] != U'（' &&
               text[comma] != U'(' && text[comma] != U'截')
            ++comma;
        if (comma >= text.size() || text[comma] == U'截') return w;
        k = comma + 1;
        while (k < text.size() && rt::is_space(text[k])) ++k;
        last = k;
    }
    if (to_at == u32view::npos && (k >= text.size() || text[k] != U'截' || !up_to_words(text, k))) return w;
    size_t j = k + (to_at == u32view::npos ? up_to_words(text, k) : 1);
    while (j < text.size() && (rt::is_space(text[j]) || text[j] == U'的')) ++j;
    static constexpr u32view now[] = {U"今天", U"今日", U"现在", U"目前", U"当前"};
    for (u32view word : now)
        if (text.compare(j, word.size(), word) == 0) {
            if (*w.start > today) return w;
            w.end = today;
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）";
            return std::move(w).with(last, j + word.size());
        }
    // The period named right after: a few characters (2025年12月31日), so
    // that reading it costs the same whatever follows.
    constexpr size_t kPeriodChars = 24;
    const u32view rest = text.substr(j, kPeriodChars);
    Window until = main_window(rest, today);
    if (until.label.find(L::kYearlessOpen) != std::string::npos) until = main_window(rest, Date{w.start->year, 12, 31});
    if (until.is_default || !until.start || !until.end || until.words.count == 0 || until.words.at[0].first != 0)
        return w;
    // 1月1日截至昨天, 上周一截止到今天: a day before the words is where the
    // window starts.
    size_t to = 0;
    for (uint8_t i = 0; i < until.words.count; ++i) to = std::max<size_t>(to, until.words.at[i].second);
    const size_t end_at = j + to + until_close(text, j + to);
    // 上周销售额（截至昨天）: a period over before the day, which is over
    // before today, already holds what the day bounds: the words agree.
    if (*w.start != *w.end && *until.start == *until.end && *w.end < *until.end && *until.end < today)
        return std::move(w).with(last, end_at);
    if (*until.end < *w.start || (*until.end > *w.end && *w.start != *w.end)) return w;
    if (*until.start == *until.end)
        if (auto counted = counted_up_to(w, today, *until.end)) {
            counted->words = w.words;
            return std::move(*counted).with(last, end_at);
        }
    w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(*until.end) + "（截至" + fmt(*until.end) + "）";
    w.end = until.end;
    return std::move(w).with(last, end_at);
}

}  // namespace

size_t up_to_words(u32view text, size_t k) {
    if (text.compare(k, 2, U"截至") != 0 && text.compare(k, 2, U"截止") != 0) return 0;
    return text.compare(k + 2, 1, U"到") == 0 || text.compare(k + 2, 1, U"至") == 0 ? 3 : 2;
}

size_t until_close(u32view text, size_t k) { return text.compare(k, 2, U"为止") == 0 ? 2 : 0; }

size_t up_to_at(u32view text) {
    for (size_t k = text.find(U'截'); k != u32view::npos; k = text.find(U'截', k + 1))
        if (up_to_words(text, k)) return k;
    return u32view::npos;
}

Window without_today(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || *w.start >= today) return w;
    if (const auto said = today_left_out(text)) {
        const auto [at, end] = *said;
        // A window over before today (截至昨天, 上周) already leaves today out: the words agree.
        if (*w.end < today) return std::move(w).with(at, end);
        // The last N days without today are the N days up to yesterday.
        const bool counted = w.label.rfind(L::kRecent, 0) == 0 && *w.end == today;
        if (counted) w.start = add_days(*w.start, -1);
        w.end = add_days(today, -1);
        std::string what = w.label.substr(0, w.label.find(L::kNoteOpen));
        if (const size_t k = what.find("（含今天"); k != std::string::npos) what = what.substr(0, k);
        w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(*w.end) + "（" + what + "，不含今天）";
        return std::move(w).with(at, end);
    }
    return w;
}

std::optional<Window> counted_up_to(const Window& counted, Date today, Date end) {
    if (!counted.start || !counted.end || *counted.end != today || end >= today || end < *counted.start ||
        counted.label.rfind(L::kRecent, 0) != 0)
        return std::nullopt;
    const Date start = add_days(end, -days_between(*counted.start, today));
    // 近3个月（按90天计，含今天）: the count said, without today.
    std::string what = counted.label.substr(0, counted.label.find(L::kNoteOpen));
    if (const size_t k = what.find("（含今天）"); k != std::string::npos) what.erase(k);
    else if (const size_t c = what.find("，含今天）"); c != std::string::npos) what.replace(c, std::string("，含今天）").size(), "）");
    return fixed(start, end, L::kRangeOpen + fmt(start) + L::kRangeJoin + fmt(end) + "（" + what + "，截至" + fmt(end) + "）");
}

std::optional<DayCount> day_count_at(u32view text, size_t j, bool few) {
    const u32view numerals = few ? u32view(U"一两二三四五六七八九十几") : u32view(U"一两二三四五六七八九十");
    size_t d = j;
    while (d < text.size() && d < j + 3 && (rt::is_ascii_digit(text[d]) || numerals.find(text[d]) != u32view::npos)) ++d;
    if (d == j) return std::nullopt;
    const u32view written = text.substr(j, d - j);
    const auto count = written == U"几" ? std::optional<int64_t>(0) : num(written);
    if (!count) return std::nullopt;
    while (d < text.size() && rt::is_space(text[d])) ++d;
    if (d < text.size() && text[d] == U'个') ++d;
    if (d < text.size() && (text[d] == U'天' || text[d] == U'日')) return DayCount{*count, 1, d + 1};
    if (d < text.size() && text[d] == U'周' && !(d + 1 < text.size() && text[d + 1] == U'期')) return DayCount{*count, 7, d + 1};
    if (text.compare(d, 2, U"星期") == 0 || text.compare(d, 2, U"礼拜") == 0) return DayCount{*count, 7, d + 2};
    return std::nullopt;
}


size_t span_back_words(u32view text, size_t k, int64_t days) {
    static constexpr u32view words[] = {U"这一段时间", U"那一段时间", U"这段时间", U"那段时间", U"这段期间", U"那段期间",
                                        U"这段日子", U"那段日子", U"这一段", U"那一段", U"这段", U"那段", U"这阵子",
                                        U"那阵子", U"这几天", U"那几天", U"这些天", U"那些天", U"这些日子", U"那些日子",
                                        U"这期间", U"那期间", U"期间", U"之间"};
    for (u32view word : words)
        if (text.compare(k, word.size(), word) == 0) return word.size();
    // the Halloween to Thanksgiving stretch: an English word for a span, after it.
    for (u32view word : {u32view(U"stretch"), u32view(U"span"), u32view(U"period"), u32view(U"window")}) {
        const size_t e = k + word.size();
        bool same = e <= text.size() && (e == text.size() || !((text[e] | 0x20) >= U'a' && (text[e] | 0x20) <= U'z'));
        for (size_t q = 0; same && q < word.size(); ++q) same = (text[k + q] | 0x20) == word[q];
        if (same) return word.size();
    }
    // 这三天, 那两周, 这几周, 这一周, 这14天: a count of days or weeks that
    // fits the span read (its length in those units; 几 any few of them).
    if (days <= 1 || k >= text.size() || (text[k] != U'这' && text[k] != U'那')) return 0;
    const auto c = day_count_at(text, k + 1, true);
    if (!c) return 0;
    const size_t n = c->end - k;
    if (c->count == 0) return days > c->per && days <= c->per * 10 ? n : 0;
    // 这一周: a span of a week or less.
    if (c->per == 7 && c->count == 1) return days <= 7 ? n : 0;
    return c->count * c->per == days ? n : 0;
}


// 三天前, 一周前, 两个星期以前: the one day that many days or weeks before
// today; 上周同一天, 上周的今天, 去年今天, 上个月的今天: today's day in the
// week, month or year before. A count before it (近三天前) or a part after
// it (三天前后) is no such day.
std::optional<Window> days_ago(u32view text, Date today) {
    // A literal check first: a unit before 前, or 上/去 with a day after them.
    bool may = false;
    for (size_t k = text.find(U'前'); !may && k != u32view::npos; k = text.find(U'前', k + 1))
        may = k > 0 && u32view(U"天日周期拜以之").find(text[k - 1]) != u32view::npos;
    if (!may && text.find_first_of(U"上去") != u32view::npos)
        for (u32view day : {u32view(U"今天"), u32view(U"今日"), u32view(U"同一"), u32view(U"这天"), u32view(U"这一天")})
            may = may || text.find(day) != u32view::npos;
    if (!may) return std::nullopt;
    static const rt::Regex& ago = rt::make_kept<rt::Regex>(
        R"re((?<![近最过这那上前第每0-9一两二三四五六七八九十几多])(?P<n>[0-9]{1,3}|[一两二三四五六七八九十]{1,3})\s*)re"
        R"re((?P<u>天|日|周|个星期|星期|个礼拜|礼拜)\s*(?:之|以)?前(?![后天年日0-9一两二三四五六七八九十几])|)re"
        R"re((?P<p>上上周|上周|上个?礼拜|上个?星期|上一?个?月|去年|上一?年)\s*(?:的\s*)?(?:今天|今日|同一天|同一日|这一天|这天)(?![起以]))re");
    auto m = ago.search(text);
    if (!m) return std::nullopt;
    if (m->matched("n")) {
        const int64_t count = part_count(m->group("n"));
        if (count <= 0 || count > 400) return std::nullopt;
        const bool weeks = m->group("u") != U"天" && m->group("u") != U"日";
        const Date day = add_days(today, -(weeks ? 7 : 1) * count);
        return single_day(day, rt::to_utf8(rt::from_u32(m->group())) + "（" + fmt(day) + "，单日）").with(*m);
    }
    const u32view p = m->group("p");
    Date day = today;
    if (p.find(U'周') != u32view::npos || p.find(U'礼') != u32view::npos || p.find(U'星') != u32view::npos)
        day = add_days(today, p.substr(0, 2) == U"上上" ? -14 : -7);
    else if (p.find(U'月') != u32view::npos) day = shift_months(today, -1);
    else day = clamp_last_year(today);
    return single_day(day, rt::to_utf8(rt::from_u32(m->group())) + "（" + fmt(day) + "，单日）").with(*m);
}

namespace {

// The words at k that name the weekdays (工作日, 周一到周五) or the weekend
// days (周末, 双休日) of a week, with which of the two; 0 without any.
std::pair<size_t, bool> weekday_set_words(u32view text, size_t k) {
    static constexpr std::pair<u32view, bool> kWords[] = {
        {U"工作日", false}, {U"周一到周五", false}, {U"周一至周五", false}, {U"平日", false}, {U"周中", false},
        {U"双休日", true},  {U"双休", true},        {U"周六日", true},      {U"周末", true},
    };
    if (k >= text.size() || u32view(U"工周平双").find(text[k]) == u32view::npos) return {0, false};
    for (const auto& [word, weekend] : kWords)
        if (text.compare(k, word.size(), word) == 0) return {word.size(), weekend};
    return {0, false};
}

// 只看工作日, 仅统计周末, 只算工作日的话: a clause of its own outside the
// window's words [first, last) that keeps only the weekdays or the weekend
// days; it stands at the start, after a framing word (假如, 要是) or after
// punctuation, and ends the clause.
}  // namespace

std::optional<OnlyPart> only_part_clause(u32view text, size_t first, size_t last) {
    if (text.find_first_of(U"只仅") == u32view::npos) return std::nullopt;
    static constexpr u32view kVerbs[] = {U"统计", U"考虑", U"看", U"算", U"计", U"查", U"要", U"取", U"包括", U"含"};
    static constexpr u32view kClauseEnd = U"，,。;；！？!? ";
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] != U'只' && text[i] != U'仅') || (i >= first && i < last)) continue;
        if (i > 0 && kClauseEnd.find(text[i - 1]) == u32view::npos &&
            u32view(U"如果是设倘若").find(text[i - 1]) == u32view::npos)
            continue;
        size_t k = i + 1;
        for (u32view v : kVerbs)
            if (text.compare(k, v.size(), v) == 0) {
                k += v.size();
                break;
            }
        const auto [n, weekend] = weekday_set_words(text, k);
        if (n == 0) continue;
        size_t e = k + n;
        if (text.compare(e, 2, U"的话") == 0) e += 2;
        if ((e > first && i < last) || (e < text.size() && kClauseEnd.find(text[e]) == u32view::npos)) continue;
        return OnlyPart{i, e, weekend};
    }
    return std::nullopt;
}

namespace {

// 五个工作日, 5个工作日, 这五个工作日 at k: the count of a whole week's
// weekdays before their word, which restates the week's span; the end of
// the words, or 0.
size_t five_weekdays_at(u32view text, size_t k) {
    if (k < text.size() && (text[k] == U'这' || text[k] == U'那')) ++k;
    if (k >= text.size() || (text[k] != U'五' && text[k] != U'5')) return 0;
    ++k;
    if (k < text.size() && text[k] == U'个') ++k;
    const auto [n, weekend] = weekday_set_words(text, k);
    return n > 0 && !weekend && text.compare(k, n, U"周中") != 0 ? k + n : 0;
}

}  // namespace

// The words of a bracket after a window that only say its span again: 上周（周一到周日那个上周）,
// 10月下旬（21号到月底）, 本月到昨天（不含今天，今天还没跑完）. Each clause of the bracket is
// made of filler words and restatements that agree with the window: the weekdays of a whole
// week, the days of the month it runs over, today left out of a window that ends before it, or
// the window's own words once more. Anything else (周一到周五, 20号到月底, a value) leaves the
// bracket unread, to be asked.
bool restates_window(u32view inside, Date today, const Window& w) {
    static constexpr u32view fillers[] = {U"也就是说", U"也就是", U"就是说", U"就是", U"指的是", U"说的是", U"那个", U"那种",
                                          U"这个", U"即", U"指", U"是", U"的", U"从", U"按"};
    static constexpr u32view joins[] = {U"到", U"至", U"-", U"~", U"～", U"—"};
    auto at = [&](size_t j, u32view word) { return inside.compare(j, word.size(), word) == 0; };
    auto join_at = [&](size_t j) -> size_t {
        for (u32view word : joins)
            if (at(j, word)) return j + word.size();
        return 0;
    };
    auto number_at = [&](size_t j, int& v) -> size_t {
        size_t e = j;
        v = 0;
        while (e < inside.size() && e < j + 2 && inside[e] >= U'0' && inside[e] <= U'9') v = v * 10 + int(inside[e++] - U'0');
        if (e == j || (e < inside.size() && inside[e] >= U'0' && inside[e] <= U'9')) return 0;
        if (e < inside.size() && (inside[e] == U'号' || inside[e] == U'日')) ++e;
        return e;
    };
    const bool whole_week = weekday(*w.start) == 0 && days_between(*w.start, *w.end) == 6;
    const bool one_month = w.start->year == w.end->year && w.start->month == w.end->month;
    // 周一到周日, 星期一至星期天: the whole week's days.
    auto week_span = [&](size_t j) -> size_t {
        auto day_word = [&](size_t i, bool first) -> size_t {
            for (u32view head : {u32view(U"星期"), u32view(U"礼拜"), u32view(U"周")})
                if (at(i, head)) {
                    i += head.size();
                    if (first) return at(i, U"一") ? i + 1 : 0;
                    return at(i, U"日") || at(i, U"天") ? i + 1 : 0;
                }
            return 0;
        };
        size_t e = day_word(j, true);
        if (!e || !(e = join_at(e))) return 0;
        e = day_word(e, false);
        return whole_week ? e : 0;
    };
    // 21号到月底, 1日至15日: the days of the month the window runs over.
    auto day_span = [&](size_t j) -> size_t {
        int a = 0, b = 0;
        size_t e = j;
        if (int m = 0; (e = number_at(j, m)) && at(e, U"月")) {
            if (m != w.start->month) return 0;
            j = e + 1;
        }
        e = number_at(j, a);
        if (!e || !(e = join_at(e)) || !one_month) return 0;
        if (int m = 0; size_t past = number_at(e, m))
            if (at(past, U"月")) {
                if (m != w.end->month) return 0;
                e = past + 1;
            }
        const int last_day = month_length(w.end->year, w.end->month);
        if (at(e, U"月底") || at(e, U"月末")) b = last_day, e += 2;
        else if (!(e = number_at(e, b))) return 0;
        return a == w.start->day && b == w.end->day ? e : 0;
    };
    // 不含今天, 今天不算, 今天还没跑完: today is not in a window that ends before it.
    auto without_today = [&](size_t j) -> size_t {
        if (*w.end >= today) return 0;
        for (u32view word : {u32view(U"不含今天"), u32view(U"不包含今天"), u32view(U"不包括今天"), u32view(U"不算今天"),
                             u32view(U"不计今天"), u32view(U"除了今天"), u32view(U"除去今天"), u32view(U"去掉今天")})
            if (at(j, word)) return j + word.size();
        if (!at(j, U"今天") && !at(j, U"今日") && !at(j, U"当天")) return 0;
        size_t e = j + 2;
        if (at(e, U"的")) ++e;
        if (at(e, U"数据")) e += 2;
        for (u32view word : {u32view(U"不算"), u32view(U"不含"), u32view(U"不要"), u32view(U"不全"), u32view(U"还不全")})
            if (at(e, word)) return e + word.size();
        if (at(e, U"还")) ++e;
        if (at(e, U"没有")) e += 2;
        else if (at(e, U"没")) ++e;
        else return 0;
        for (u32view word : {u32view(U"跑完"), u32view(U"结束"), u32view(U"过完"), u32view(U"出来"), u32view(U"算完"),
                             u32view(U"统计完"), u32view(U"出完"), u32view(U"完")})
            if (at(e, word)) return e + word.size();
        return 0;
    };
    size_t j = 0, n = inside.size();
    bool said = false;
    while (j < n) {
        if (rt::is_space(inside[j]) || u32view(U"，,、；;").find(inside[j]) != u32view::npos) {
            ++j;
            continue;
        }
        size_t e = 0;
        for (u32view word : fillers)
            if (at(j, word)) {
                e = j + word.size();
                break;
            }
        if (e) {
            j = e;
            continue;
        }
        if ((e = week_span(j)) || (e = day_span(j)) || (e = without_today(j))) {
            j = e;
            said = true;
            continue;
        }
        // The window's own words again, up to the clause's end.
        size_t stop = j;
        while (stop < n && u32view(U"，,、；;").find(inside[stop]) == u32view::npos) ++stop;
        const u32view rest = inside.substr(j, stop - j);
        const Window again = main_window(rest, today);
        if (again.is_default || !again.start || !again.end || *again.start != *w.start ||
            *again.end != *w.end)
            return false;
        const auto [first, to] = again.words.extent(rest.size());
        if (first != 0) return false;
        // Fillers may follow the words (上周那个).
        j += to;
        said = true;
    }
    return said;
}

Window run_to_today(u32view text, Date today, Window w) {
    if (w.is_default || !w.start || !w.end || w.words.count == 0) return w;
    size_t last = 0;
    for (uint8_t i = 0; i < w.words.count; ++i) last = std::max<size_t>(last, w.words.at[i].second);
    // 上周五个工作日: the week and the count of its weekdays, not a Friday
    // and 个工作日 (no reading of those is any window).
    if (*w.start == *w.end && weekday(*w.start) == 4 && last >= 2 && (text[last - 1] == U'五' || text[last - 1] == U'5') &&
        u32view(U"周期拜").find(text[last - 2]) != u32view::npos && text.compare(last, 1, U"个") == 0)
        if (const auto [n, weekend] = weekday_set_words(text, last + 1); n > 0 && !weekend) {
            const Date monday = add_days(*w.start, -4);
            if (monday > today) return w;
            size_t first = w.words.extent(text.size()).first;
            std::string week = rt::to_utf8(rt::from_u32(u32(text.substr(first, last - 1 - first))));
            w.start = monday;
            w.end = std::min(add_days(monday, 4), today);
            w.label = L::kRangeOpen + fmt(monday) + L::kRangeJoin + fmt(*w.end) + "（" + week + "的五个工作日）";
            w.words = Words{};
            w.words.add(first, last + 1 + n);
            return w;
        }
    if (*w.start > today) return w;
    size_t k = last;
    while (k < text.size() && (rt::is_space(text[k]) || text[k] == U'的')) ++k;
    static constexpr u32view tails[] = {U"到目前为止", U"至今天", U"至今日", U"到今天", U"到今日", U"至今", U"迄今",
                                        U"到现在", U"至现在", U"到目前", U"至目前", U"以来"};
    // 黑五到网一这几天, 11月20日到25日这段时间: words that point back at a span.
    // A span cut at today (黑五到网一 asked on 黑五) is a span all the same.
    if (*w.end > *w.start || w.label.find(L::kCutAtToday) != std::string::npos)
        if (const size_t n = span_back_words(text, k, days_between(*w.start, *w.end) + 1)) {
            // Right after the span, one stretch with it (15日期间), so that no
            // word is read across the two (日期).
            for (uint8_t i = 0; i < w.words.count && k == last; ++i)
                if (w.words.at[i].second == last) {
                    w.words.at[i].second = static_cast<uint32_t>(k + n);
                    return w;
                }
            return std::move(w).with(last, k + n);
        }
    // 上周工作日, 本周的周末, 黑五那周的工作日: the weekdays or the weekend
    // days of the window, read only where they are one run of days in it
    // (上个月的工作日 is not: asked). 只看工作日 in a clause of its own before
    // or after the window (要是只看工作日，上周的订单量; 上周销量，只算周末) is so too.
    auto weekday_part = [&](bool weekend, size_t from, size_t to) -> std::optional<Window> {
        if (days_between(*w.start, *w.end) >= 366) return std::nullopt;
        std::optional<Date> a, b;
        int64_t held = 0;
        for (Date d = *w.start; d <= *w.end; d = add_days(d, 1))
            if ((weekday(d) >= 5) == weekend) {
                if (!a) a = d;
                b = d;
                ++held;
            }
        if (!a || held != days_between(*a, *b) + 1) return std::nullopt;
        Window part = w;
        const size_t note = part.label.find(L::kNoteOpen);
        part.label = L::kRangeOpen + fmt(*a) + L::kRangeJoin + fmt(*b) + "（" + part.label.substr(0, note) +
                     (weekend ? "中的周末" : "中的工作日") + "）" + (note == std::string::npos ? std::string() : part.label.substr(note));
        part.start = a;
        part.end = b;
        return std::move(part).with(from, to);
    };
    if (const auto [n, weekend] = weekday_set_words(text, k); n > 0)
        if (auto part = weekday_part(weekend, last, k + n)) return *std::move(part);
    // 上周的五个工作日, 本周5个工作日: a week's weekdays with their count.
    if (const size_t e = five_weekdays_at(text, k); e > 0 && weekday(*w.start) == 0 &&
        (days_between(*w.start, *w.end) == 6 || (*w.end == today && days_between(*w.start, *w.end) < 6)))
        if (auto part = weekday_part(false, last, e)) return *std::move(part);
    if (const auto only = only_part_clause(text, w.words.extent(text.size()).first, last))
        if (auto part = weekday_part(only->weekend, only->start, only->end)) return *std::move(part);
    // 上个月各国家的在途，月底那天: a day of the month read before, named in
    // the clause after it (its last or first day); 月底 alone so for a state.
    if (is_whole_month(*w.start, *w.end)) {
        size_t j = k;
        while (j < text.size() && j < k + 24 && text[j] != U'，' && text[j] != U',') ++j;
        if (j < text.size() && j < k + 24) {
            ++j;
            while (j < text.size() && rt::is_space(text[j])) ++j;
            struct DayWord {
                u32view word;
                bool last, needs_day;
            };
            static constexpr DayWord words[] = {{U"月底", true, false}, {U"月末", true, false}, {U"最后一天", true, false},
                                                {U"月初", false, true}, {U"第一天", false, false}};
            for (const DayWord& d : words) {
                if (text.compare(j, d.word.size(), d.word) != 0) continue;
                size_t e = j + d.word.size();
                size_t said = 0;
                for (u32view day : {u32view(U"那一天"), u32view(U"那天"), u32view(U"当天"), u32view(U"这天")})
                    if (text.compare(e, day.size(), day) == 0) {
                        said = day.size();
                        break;
                    }
                if (!said && (d.needs_day || (d.last && d.word != U"最后一天" && !asks_a_state(text)))) break;
                const Date day = d.last ? *w.end : *w.start;
                if (day > today) break;
                w.label = w.label.substr(0, w.label.find(L::kNoteOpen)) + (d.last ? "的最后一天（" : "的第一天（") + fmt(day) + "）" +
                          (w.label.find(L::kNoteOpen) == std::string::npos ? std::string() : w.label.substr(w.label.find(L::kNoteOpen)));
                w.start = w.end = day;
                return std::move(w).with(j, e + said);
            }
        }
    }
    // 11.15那天, 上周五当天, 双11，当天: words that point back at a day read
    // right before them, a comma between allowed.
    if (*w.start == *w.end) {
        size_t j = k;
        if (j < text.size() && (text[j] == U'，' || text[j] == U',')) ++j;
        while (j < text.size() && rt::is_space(text[j])) ++j;
        for (u32view word : {u32view(U"那一天"), u32view(U"这一天"), u32view(U"那天"), u32view(U"这天"), u32view(U"当天"),
                             u32view(U"当日"), u32view(U"那日")})
            if (text.compare(j, word.size(), word) == 0) return std::move(w).with(last, j + word.size());
    }
    // 万圣节前一周（10月24到30号）: a period named and its dates in brackets
    // after it. The dates written are the window; the label says when they
    // are not the days the name reads as.
    if (k < text.size() && (text[k] == U'（' || text[k] == U'(')) {
        const size_t close_at = text.find_first_of(U"）)", k + 1);
        if (close_at != u32view::npos && close_at - k <= 32 && close_at > k + 1) {
            const u32view inside = text.substr(k + 1, close_at - k - 1);
            Window dates = main_window(inside, today);
            if (!dates.is_default && dates.start && dates.end && dates.label.find(L::kYearlessOpen) != std::string::npos &&
                dates.start->year != w.start->year)
                dates = main_window(inside, Date{w.start->year, 12, 31});
            size_t first = inside.size(), to = 0;
            for (uint8_t i = 0; i < dates.words.count; ++i) {
                first = std::min<size_t>(first, dates.words.at[i].first);
                to = std::max<size_t>(to, dates.words.at[i].second);
            }
            while (to < inside.size() && rt::is_space(inside[to])) ++to;
            size_t opens = 0;
            while (opens < inside.size() && rt::is_space(inside[opens])) ++opens;
            // Weekdays or days of no month written (周一至周五, 1号到10号) are read against
            // this week or month, not the window named: unless they say its span again
            // (below), they are left unread, to be asked.
            // 月底 and 月初 name no month (21号到月底 is a span of the month read, said again).
            bool month = false;
            for (size_t m = inside.find(U'月'); m != u32view::npos && !month; m = inside.find(U'月', m + 1))
                month = !(m + 1 < inside.size() && u32view(U"底末初中尾").find(inside[m + 1]) != u32view::npos);
            const bool anchored = month || inside.find(U'年') != u32view::npos ||
                                  inside.find(U'-') != u32view::npos || inside.find(U'/') != u32view::npos;
            if (!dates.is_default && dates.start && dates.end && dates.words.count > 0 && opens == first &&
                to == inside.size() && (anchored || (*dates.start == *w.start && *dates.end == *w.end))) {
                if (*dates.start != *w.start || *dates.end != *w.end) {
                    const std::string named = w.label.substr(0, w.label.find(L::kNoteOpen));
                    w.label = L::kRangeOpen + fmt(*dates.start) + L::kRangeJoin + fmt(*dates.end) + "（按括号内写明的日期；" + named + "）";
                    w.start = dates.start;
                    w.end = dates.end;
                }
                return std::move(w).with(last, close_at + 1);
            }
        }
    }
    // 上周（周一到周日那个上周）, 10月下旬（21号到月底）: the window's span said again in brackets.
    if (k < text.size() && (text[k] == U'（' || text[k] == U'(')) {
        const size_t close_at = text.find_first_of(U"）)", k + 1);
        if (close_at != u32view::npos && close_at - k <= 40 && close_at > k + 1 &&
            restates_window(text.substr(k + 1, close_at - k - 1), today, w))
            return std::move(w).with(last, close_at + 1);
    }
    // 本月到昨天的销售额（不含今天）: a bracket later in the clause that only leaves today out.
    if (*w.end < today)
        if (const size_t open = text.find_first_of(U"（(", k); open != u32view::npos) {
            const size_t close_at = text.find_first_of(U"）)", open + 1);
            if (close_at != u32view::npos && close_at - open <= 40 && close_at > open + 1) {
                const u32view inside = text.substr(open + 1, close_at - open - 1);
                if (inside.find(U"今") != u32view::npos && inside.find(U"天") != u32view::npos &&
                    restates_window(inside, today, w)) {
                    // Only the words that leave today out: no restated span far from the window.
                    Window only = w;
                    only.start = Date{1, 1, 1};
                    if (restates_window(inside, today, only)) return std::move(w).with(open, close_at + 1);
                }
            }
        }
    // 上月（自然月）, 本周(自然周): the kind of the period said again in brackets.
    if (k < text.size() && (text[k] == U'（' || text[k] == U'(')) {
        size_t j = k + 1;
        if (text.compare(j, 2, U"自然") == 0) j += 2;
        for (u32view unit : {u32view(U"季度"), u32view(U"周"), u32view(U"月"), u32view(U"年")})
            if (j > k + 1 && text.compare(j, unit.size(), unit) == 0) {
                j += unit.size();
                if (j < text.size() && (text[j] == U'）' || text[j] == U')')) return std::move(w).with(last, j + 1);
                break;
            }
    }
    // 上个月整月: words that say the month is whole.
    if (is_whole_month(*w.start, *w.end))
        for (u32view whole : {u32view(U"一整个月"), u32view(U"整个月"), u32view(U"一整月"), u32view(U"整月"), u32view(U"全月")})
            if (text.compare(k, whole.size(), whole) == 0) return std::move(w).with(last, k + whole.size());
    // Q4 so far, from Dec 1 to today.
    static constexpr u32view english_tails[] = {U"so far", U"to date", U"to today", U"till today", U"until today",
                                                U"through today", U"to now", U"until now", U"till now"};
    for (u32view tail : english_tails) {
        if (k + tail.size() > text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < tail.size() && same; ++i) same = letter(text[k + i]) == tail[i];
        if (!same || (k + tail.size() < text.size() && rt::is_ascii_alnum(text[k + tail.size()]))) continue;
        // Q4 so far when Q4 is over: the whole of it; from Dec 1 to today: up to today.
        const bool so_far = tail == U"so far" || tail == U"to date";
        if (so_far ? *w.end > today : *w.end != today) {
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）";
            w.end = today;
        }
        // from Dec 1 to today: the word that opens the range.
        size_t first = w.words.at[0].first, f = first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        if (f >= 4 && f < first && letter(text[f - 4]) == U'f' && letter(text[f - 3]) == U'r' && letter(text[f - 2]) == U'o' &&
            letter(text[f - 1]) == U'm' && (f == 4 || !rt::is_ascii_alnum(text[f - 5])))
            w.words.add(f - 4, first);
        return std::move(w).with(last, k + tail.size());
    }
    // 本月到昨天为止: 为止 closes a window that runs up to a day.
    if (const size_t n = until_close(text, k)) {
        size_t first = w.words.at[0].first;
        for (uint8_t i = 0; i < w.words.count; ++i) first = std::min<size_t>(first, w.words.at[i].first);
        size_t f = first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        const bool opened = f > 0 && (text[f - 1] == U'到' || text[f - 1] == U'至');
        // 到昨天为止 alone: 截至昨天.
        if (opened && *w.start == *w.end && asks_a_state(text)) return std::move(w).with(f - 1, k + n);
        bool joined = false;
        for (size_t i = first; i < last && !joined; ++i) joined = text[i] == U'到' || text[i] == U'至';
        if (joined) return std::move(w).with(last, k + n);
    }
    // 自12月14日起, 从国庆开始, 打从上周一起: a start with no end runs to today.
    // 自X起至Y has its end after it, and is left to the range rules.
    {
        size_t first = w.words.at[0].first;
        for (uint8_t i = 0; i < w.words.count; ++i) first = std::min<size_t>(first, w.words.at[i].first);
        size_t f = first;
        while (f > 0 && rt::is_space(text[f - 1])) --f;
        size_t said = 0;
        if (text.compare(k, 2, U"开始") == 0) said = 2;
        else if (k < text.size() && text[k] == U'起' && text.compare(k, 2, U"起来") != 0) said = 1;
        if (said && text.compare(k + said, 2, U"以来") == 0) said += 2;
        size_t after = k + said;
        while (after < text.size() && rt::is_space(text[after])) ++after;
        // 从12月1号开始到现在: the end said after the start is today.
        for (u32view tail : tails)
            if (said && text.compare(after, tail.size(), tail) == 0) {
                said = after + tail.size() - k;
                after = k + said;
                break;
            }
        const bool ends_later = after < text.size() && (text[after] == U'到' || text[after] == U'至' || text[after] == U'止');
        // since Monday, ever since Black Friday, sales since 12/1: the English
        // opener alone runs to today; since X until Y is left to the ranges.
        size_t since = 0;
        if (!said && w.words.count == 1 && f >= 5 && letter(text[f - 5]) == U's' && letter(text[f - 4]) == U'i' && letter(text[f - 3]) == U'n' &&
            letter(text[f - 2]) == U'c' && letter(text[f - 1]) == U'e' && (f == 5 || !rt::is_ascii_alnum(text[f - 6])) && f < first) {
            size_t u = k;
            while (u < text.size() && !(letter(text[u]) >= U'a' && letter(text[u]) <= U'z') && u < k + 3) ++u;
            bool until = false;
            for (u32view word : {u32view(U"until"), u32view(U"till"), u32view(U"to"), u32view(U"through")}) {
                bool same = u + word.size() <= text.size() && (u + word.size() == text.size() || !(letter(text[u + word.size()]) >= U'a' && letter(text[u + word.size()]) <= U'z'));
                for (size_t i = 0; same && i < word.size(); ++i) same = letter(text[u + i]) == word[i];
                until = until || same;
            }
            if (!until && !ends_later) since = 5;
        }
        // 自打上周一起: 自打 and 打从 open as 自 and 从 do.
        size_t opener = f > 0 && (text[f - 1] == U'自' || text[f - 1] == U'从') ? 1 : 0;
        if (!opener && f >= 2 && text.compare(f - 2, 2, U"自打") == 0) opener = 2;
        if (since && *w.start <= today) {
            if (*w.end != today) {
                const size_t noted = w.label.find(L::kNoteOpen);
                w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）" +
                          (noted == std::string::npos ? std::string() : w.label.substr(noted));
                w.end = today;
            }
            w.words.add(f - since, first);
            return w;
        }
        if (said && opener && !ends_later) {
            if (*w.end != today) {
                const size_t noted = w.label.find(L::kNoteOpen);
                w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）" +
                          (noted == std::string::npos ? std::string() : w.label.substr(noted));
                w.end = today;
            }
            w.words.add(f - opener, first);
            return std::move(w).with(last, k + said);
        }
    }
    for (u32view tail : tails) {
        if (text.compare(k, tail.size(), tail) != 0) continue;
        // 至今年2月: 至 and a period of this year, not 至今.
        if (tail == U"至今" && k + 2 < text.size() && text[k + 2] == U'年') continue;
        if (*w.end != today) {
            const std::string& label = w.label;
            const size_t noted = label.find(L::kNoteOpen);
            w.label = L::kRangeOpen + fmt(*w.start) + L::kRangeJoin + fmt(today) + "（至今天）" +
                      (noted == std::string::npos ? std::string() : label.substr(noted));
            w.end = today;
        }
        return std::move(w).with(last, k + tail.size());
    }
    return run_up_to(text, today, std::move(w), last, k);
}

}  // namespace harbex::corlith
