// The written forms the time rules read as other words: the German and
// Japanese time words, spoken and dialect forms, literary words, the words
// that bound a span, English phrasing, and months and days in Chinese
// numerals as digits (numerals_as_digits), with the map back to the text.
#include "reading.hpp"

#include "named_days.hpp"
#include "time_slips.hpp"

#include <algorithm>
#include <tuple>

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
    // 元月 is January (元月头三天, 去年元月).
    {U"元月", U"1月"},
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

// A month's, a quarter's or a year's edge said before the part of it that
// names the same days (上个月月底最后5天, 11月底最后3天, 上季度末最后10天,
// 上月末三天, 月初3天): the part alone, of the period named before the edge;
// a bare edge (月底最后一周) is this period's. 月底前三天 is not sure (the
// last three days, or the three before the last) and is left as written.
void edge_before_part(u32view t, std::vector<Swap>& out) {
    if (t.find_first_of(U"底末尾初头") == u32view::npos) return;
    static constexpr u32view kCountChars = U"0123456789一两二三四五六七八九十";
    for (size_t i = 1; i < t.size(); ++i) {
        const char32_t edge = t[i], unit = t[i - 1];
        const bool last = edge == U'底' || edge == U'末' || edge == U'尾';
        if ((!last && edge != U'初' && edge != U'头') || (unit != U'月' && unit != U'年' && unit != U'度')) continue;
        if (unit == U'度' && (i < 2 || t[i - 2] != U'季')) continue;
        if (written_over(out, i)) continue;
        size_t k = i + 1;
        size_t said = 0;  // the part's own word (最后) when written
        if (last && (t.compare(k, 2, U"最后") == 0 || t.compare(k, 2, U"最末") == 0 || t.compare(k, 2, U"倒数") == 0)) said = 2;
        size_t c = k + said;
        while (c < t.size() && rt::is_space(t[c])) ++c;
        size_t d = c;
        while (d < t.size() && d < c + 3 && kCountChars.find(t[d]) != u32view::npos) ++d;
        if (d == c) continue;
        size_t u = d;
        while (u < t.size() && rt::is_space(t[u])) ++u;
        if (u < t.size() && t[u] == U'个') ++u;
        const bool days = u < t.size() && (t[u] == U'天' || t[u] == U'日' || t[u] == U'周' || t.compare(u, 2, U"星期") == 0 ||
                                           t.compare(u, 2, U"礼拜") == 0 || (unit != U'月' && t[u] == U'月'));
        if (!days || (t[u] == U'周' && u + 1 < t.size() && t[u + 1] == U'期')) continue;
        // 初三 and 初十 are days of a lunar month, not the first days: only digits after 初
        // (本月初三天 may be the third), or numerals a count of days or weeks follows where
        // the edge is a word of its own after the month (十月月初三天) or is 头 (元月头三天),
        // in a month of the solar calendar (never 正月初三, 腊月初十).
        const bool counted_days = t[u] == U'天' || t[u] == U'周' || t.compare(u, 2, U"星期") == 0 || t.compare(u, 2, U"礼拜") == 0;
        const bool lunar = unit == U'月' && i >= 2 && u32view(U"正腊臘冬").find(t[i - 2]) != u32view::npos;
        const bool edge_word = edge == U'头' || (i >= 2 && t[i - 2] == unit);
        if (!last && !rt::is_ascii_digit(t[c]) && (!counted_days || lunar || !edge_word)) continue;
        const u32view part = last ? U"最后" : U"前";
        // Which period: the one named right before the edge (上个月月底, 11月底, 上季度末), else this one.
        const size_t at = i - (unit == U'度' ? 2 : 1);
        const char32_t before = at > 0 ? t[at - 1] : U'\0';
        const bool named_again = before == unit || (unit == U'度' && at >= 2 && t.compare(at - 2, 2, U"季度") == 0);
        const bool named = before == U'个' || before == U'上' || before == U'本' || before == U'这' || before == U'今' ||
                           before == U'去' || before == U'前' || before == U'明' || before == U'份' || before == U'一' || before == U'元' ||
                           rt::is_ascii_digit(before) || u32view(U"二三四五六七八九十").find(before) != u32view::npos;
        if (named_again) out.push_back({at, k + said, u32(part)});
        else if (named) out.push_back({i, k + said, u32(part)});
        else {
            u32 with(unit == U'月' ? U"本月" : unit == U'年' ? U"今年" : U"本季度");
            with.append(part);
            out.push_back({at, k + said, with});
        }
        i = k + said;
    }
}

// Counts as sellers say them, as the words the rules read: 俩 and 仨 (近俩月,
// 这仨礼拜), the financial numerals (叁个月, 贰周, 拾天) and 半拉月 as 两, 三, 一 to
// 十 and 半个月, before a unit; N个礼拜 and N星期 as N周 (近两个礼拜, 过去三个星期),
// never a weekday (两个星期一); 过去的 and 最近这 before a count as 过去 and 这.
void spoken_counts(u32view t, std::vector<Swap>& out) {
    static constexpr u32view kFinancial = U"壹贰叁肆伍陆柒捌玖拾";
    static constexpr u32view kPlain = U"一二三四五六七八九十";
    static constexpr u32view kCounts = U"0123456789一两二三四五六七八九十几俩仨壹贰叁肆伍陆柒捌玖拾";
    if (t.find_first_of(U"俩仨壹贰叁肆伍陆柒捌玖拾拉礼星过最") == u32view::npos) return;
    auto unit_at = [&](size_t k) {
        if (k < t.size() && t[k] == U'个') ++k;
        if (k >= t.size()) return false;
        if (u32view(U"天日周月年号").find(t[k]) != u32view::npos) return true;
        return t.compare(k, 2, U"礼拜") == 0 || t.compare(k, 2, U"星期") == 0 || t.compare(k, 2, U"季度") == 0;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        // 过去的两周 and 最近这三天 before a count: 过去两周 and 这三天.
        if ((c == U'过' && t.compare(i, 3, U"过去的") == 0) || (c == U'最' && t.compare(i, 3, U"最近这") == 0)) {
            if (i + 3 < t.size() && kCounts.find(t[i + 3]) != u32view::npos && t[i + 3] != U'几') {
                out.push_back({i, i + 3, u32(c == U'过' ? U"过去" : U"这")});
                i += 2;
            }
            continue;
        }
        if (c == U'俩' || c == U'仨') {
            if (unit_at(i + 1)) out.push_back({i, i + 1, u32(c == U'俩' ? U"两" : U"三")});
            continue;
        }
        if (const size_t f = kFinancial.find(c); f != u32view::npos) {
            size_t j = i;
            while (j < t.size() && kFinancial.find(t[j]) != u32view::npos) ++j;
            if (j - i <= 3 && unit_at(j)) {
                u32 with;
                for (size_t k = i; k < j; ++k) with.push_back(kPlain[kFinancial.find(t[k])]);
                out.push_back({i, j, with});
            }
            i = j - 1;
            continue;
        }
        if (c == U'半' && t.compare(i, 3, U"半拉月") == 0) {
            // Alone it is the last half month, as 半个月 alone is.
            const bool said = i > 0 && u32view(U"近这那上下前后去最个").find(t[i - 1]) != u32view::npos;
            out.push_back({i, i + 3, u32(said ? U"半个月" : U"近半个月")});
            i += 2;
            continue;
        }
        if ((c == U'礼' && t.compare(i, 2, U"礼拜") == 0) || (c == U'星' && t.compare(i, 2, U"星期") == 0)) {
            size_t b = i;
            if (b > 0 && t[b - 1] == U'个') --b;
            if (b == 0 || kCounts.find(t[b - 1]) == u32view::npos) continue;
            if (i + 2 < t.size() && u32view(U"一二三四五六日天1234567").find(t[i + 2]) != u32view::npos) continue;
            out.push_back({b, i + 2, u32(U"周")});
            i += 1;
        }
    }
}

// Chat abbreviations of periods, as the words the rules read: yday, lw, tw,
// lm, ly, L7D, L4W, L3M, T30, TTM, WoW, MoM, QoQ; ytd is yesterday beside a
// day word (ytd vs today), else the year to date the rules read. Never inside
// a code (LW01, SKU-L7D) or another word.
void chat_periods(u32view t, std::vector<Swap>& out) {
    static constexpr Foreign kChat[] = {
        {U"yday", U"昨天"},   {U"ystd", U"昨天"},     {U"yest", U"昨天"},     {U"tdy", U"今天"},     {U"lw", U"上周"},
        {U"last wk", U"上周"}, {U"prev wk", U"上周"}, {U"this wk", U"本周"}, {U"tw", U"本周"},     {U"lm", U"上个月"},
        {U"last mo", U"上个月"}, {U"prev mo", U"上个月"}, {U"this mo", U"本月"}, {U"ly", U"去年"}, {U"ttm", U"近12个月"},
        {U"wow", U"周环比"},  {U"mom", U"月环比"},    {U"qoq", U"季度环比"}, {U"ytd", U"昨天"},
    };
    auto alnum = [&](size_t k) { return k < t.size() && (rt::is_ascii_alnum(t[k]) || u32view(U"-_/.").find(t[k]) != u32view::npos); };
    auto day_word_near = [&] {
        for (u32view w : {u32view(U"今天"), u32view(U"今日"), u32view(U"前天"), u32view(U"today"), u32view(U"tdy"), u32view(U"day before")}) {
            for (size_t k = 0; k + w.size() <= t.size(); ++k) {
                bool same = true;
                for (size_t q = 0; same && q < w.size(); ++q) same = lower(t[k + q]) == w[q];
                if (same) return true;
            }
        }
        return false;
    };
    for (size_t i = 0; i < t.size(); ++i) {
        // Every abbreviation starts with one of these letters.
        if (u32view(U"ytlpwmq").find(lower(t[i])) == u32view::npos || (i > 0 && alnum(i - 1)) || written_over(out, i)) continue;
        bool found = false;
        for (const Foreign& f : kChat) {
            const size_t e = i + f.word.size();
            if (e > t.size() || alnum(e)) continue;
            bool same = true;
            for (size_t q = 0; same && q < f.word.size(); ++q)
                same = lower(t[i + q]) == f.word[q] || (f.word[q] == U' ' && rt::is_space(t[i + q]));
            if (!same) continue;
            // WoW, MoM, QoQ only with their capitals (wow and mom are words);
            // tw only in lower case and never a site (TW站).
            if ((f.word == U"wow" || f.word == U"mom" || f.word == U"qoq") && !(t[i] < U'a' && t[e - 1] < U'a')) break;
            if (f.word == U"tw" && (t[i] != U't' || t[i + 1] != U'w' || (e < t.size() && t[e] == U'站'))) break;
            if (f.word == U"ytd" && !day_word_near()) break;
            out.push_back({i, e, u32(f.with)});
            i = e - 1;
            found = true;
            break;
        }
        if (found) continue;
        // L7D, L4W, L3M (the last N days, weeks, months), T30, T7D, T12M (trailing).
        const char32_t head = lower(t[i]);
        if (head != U'l' && head != U't') continue;
        size_t d = i + 1;
        while (d < t.size() && d < i + 4 && rt::is_ascii_digit(t[d])) ++d;
        if (d == i + 1 || d == i + 4) continue;
        const char32_t unit = d < t.size() ? lower(t[d]) : U'\0';
        const bool has_unit = unit == U'd' || unit == U'w' || unit == U'm';
        const size_t e = has_unit ? d + 1 : d;
        if (alnum(e) || (!has_unit && head == U'l')) continue;
        u32 with = U"近";
        with.append(t.substr(i + 1, d - i - 1));
        with.append(unit == U'w' ? U"周" : unit == U'm' ? U"个月" : U"天");
        out.push_back({i, e, with});
        i = e - 1;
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

// The end of a quarter or half year named by its number at i (Q2, q3, H1,
// 上半年, 第三季度), or 0. Two months listed are a span the grouping
// reader splits by month from their 和 alone: not rewritten.
size_t numbered_period_at(u32view t, size_t i) {
    auto is = [&](size_t k, char32_t a) { return k < t.size() && (t[k] == a || (a < 0x80 && t[k] == rt::ascii_lower(a))); };
    if ((is(i, U'Q') || is(i, U'H')) && i + 1 < t.size() && t[i + 1] >= U'1' && t[i + 1] <= (is(i, U'Q') ? U'4' : U'2') &&
        !(i + 2 < t.size() && rt::is_ascii_alnum(t[i + 2])) && !(i > 0 && rt::is_ascii_alnum(t[i - 1])))
        return i + 2;
    if ((is(i, U'上') || is(i, U'下')) && t.compare(i + 1, 2, U"半年") == 0) return i + 3;
    if (is(i, U'第') && i + 1 < t.size() && u32view(U"一二三四1234").find(t[i + 1]) != u32view::npos &&
        t.compare(i + 2, 2, U"季度") == 0)
        return i + 4;
    return 0;
}

// Q1、Q2分别, H1 H2各自: two periods listed without 和 before 分别 or
// 各自 are the two periods joined by 和, as the comparison rules read them.
void listed_pair(u32view t, std::vector<Swap>& out) {
    if (t.find(U"分别") == u32view::npos && t.find(U"各自") == u32view::npos) return;
    for (size_t i = 0; i < t.size(); ++i) {
        const size_t a = numbered_period_at(t, i);
        if (!a) continue;
        size_t b = a;
        while (b < t.size() && (rt::is_space(t[b]) || t[b] == U'、' || t[b] == U'/')) ++b;
        const size_t e = b > a ? numbered_period_at(t, b) : 0;
        if (!e) continue;
        size_t k = e;
        while (k < t.size() && (rt::is_space(t[k]) || t[k] == U'的')) ++k;
        const bool each = t.compare(k, 2, U"分别") == 0 || t.compare(k, 2, U"各自") == 0;
        // A third period before the pair (Q1、Q2、Q3分别) is more than two.
        size_t p = i;
        while (p > 0 && (rt::is_space(t[p - 1]) || t[p - 1] == U'、')) --p;
        if (each && p == i && !written_over(out, a)) out.push_back({a, b, u32(U"和")});
        i = a - 1;
    }
}

// Dates as sellers type them, as the forms the rules read.
// A year in two digits is the century of the system's dates: 26年, 26年Q4,
// 25年双11, 26Q4, 26W47, 26-W47, '26 are 2026. Never a count of years (近10年,
// 做了12年, 经营10年, 25年前, 26年来, 10年老店) nor a digit run of a code (HX26年)
// nor a week's own number (wk 47-wk 49).
// Two month-and-day runs of four digits joined by a dash, a tilde, 至 or 到
// (1201~1215, 1116-1122) are the month/day span they spell; never amounts,
// counts or codes (1010-1020元, ED-1201-1215, 前1201, 1200-1500).
// 月底, 月末, 月尾 after a joiner are the end of the month named before it in
// the clause (上月16号到月底, 11月中旬至月末); 月初, 月中 opening a clause that
// runs to now are this month's (月初到现在, 月中至今); 初 opening a span to a
// day is the month's first day (上月初到20号, 月初至15日).
void typed_dates(u32view t, std::vector<Swap>& out) {
    auto digit = [&](size_t k) { return k < t.size() && t[k] >= U'0' && t[k] <= U'9'; };
    auto latin = [&](size_t k) { return k < t.size() && ((t[k] | 0x20) >= U'a' && (t[k] | 0x20) <= U'z'); };
    auto blank = [&](size_t k) { return k < t.size() && rt::is_space(t[k]); };
    bool digits = false;
    for (char32_t c : t) digits = digits || (c >= U'0' && c <= U'9');
    static constexpr u32view kCountBefore = U"近最过这那前后第了有满共约每多个上下本今去明几超逾达用干做开将整快足余营立活待住";
    static constexpr u32view kCountAfter = U"前后以内来多左里间级龄限之半老";
    static constexpr u32view kJoin = U"-~～—–至到";
    // Q3 2026, Q4 '26: the quarter with its year after it, as 2026Q3.
    for (size_t i = 0; digits && i + 5 < t.size(); ++i) {
        if ((t[i] | 0x20) != U'q' || (i > 0 && latin(i - 1)) || t[i + 1] < U'1' || t[i + 1] > U'4' || !blank(i + 2)) continue;
        size_t y = i + 2;
        while (blank(y)) ++y;
        const bool mark = y < t.size() && (t[y] == U'\'' || t[y] == U'\u2019');
        const size_t d = mark ? y + 1 : y;
        if (!digit(d) || !digit(d + 1) || (!mark && !(t[d] == U'2' && t[d + 1] == U'0' && digit(d + 2) && digit(d + 3))))
            continue;
        const size_t e = mark ? d + 2 : d + 4;
        if (digit(e) || latin(e)) continue;
        u32 with = mark ? u32(U"20") + u32(t.substr(d, 2)) : u32(t.substr(d, 4));
        with.push_back(U'Q');
        with.push_back(t[i + 1]);
        out.push_back({i, e, with});
        i = e - 1;
    }
    for (size_t i = 0; digits && i + 1 < t.size(); ++i) {
        if (!digit(i) || !digit(i + 1) || digit(i + 2) || (i > 0 && (digit(i - 1) || latin(i - 1))) || written_over(out, i)) continue;
        const char32_t before = i > 0 ? t[i - 1] : U'\0';
        // '26: the apostrophe is the century left out.
        if ((before == U'\'' || before == U'\u2019') && !latin(i + 2) && !(i > 1 && (latin(i - 2) || digit(i - 2)))) {
            out.push_back({i - 1, i + 2, u32(U"20") + u32(t.substr(i, 2))});
            continue;
        }
        if (u32view(U"_.-/'\u2019:#$¥￥").find(before) != u32view::npos || kCountBefore.find(before) != u32view::npos) continue;
        size_t k = i + 2;
        while (blank(k)) ++k;
        bool year = false;
        if (k < t.size() && t[k] == U'年') year = !(k + 1 < t.size() && kCountAfter.find(t[k + 1]) != u32view::npos);
        // 26Q4, 26W47, 26-W47, 26 WK47: a quarter or week right after.
        size_t q = i + 2;
        if (q < t.size() && (t[q] == U'-' || t[q] == U'/' || t[q] == U'_' || t[q] == U' ')) ++q;
        if (!year && q < t.size() && (t[q] == U'Q' || t[q] == U'q') && q + 1 < t.size() && t[q + 1] >= U'1' && t[q + 1] <= U'4' &&
            !digit(q + 2) && !latin(q + 2))
            year = q == i + 2;
        // wk 47-wk 49: a week's own number, not a year.
        size_t lb = i;
        while (lb > 0 && blank(lb - 1)) --lb;
        if (!year && q < t.size() && (t[q] | 0x20) == U'w' && !(lb > 0 && latin(lb - 1))) {
            size_t w = q + 1;
            if (w < t.size() && (t[w] | 0x20) == U'k') ++w;
            while (blank(w)) ++w;
            year = digit(w) && !(digit(w + 1) && digit(w + 2));
        }
        if (year && !written_over(out, i)) out.push_back({i, i + 2, u32(U"20") + u32(t.substr(i, 2))});
    }
    // 1201~1215: both runs a month and day, nothing of an amount around them.
    auto month_day = [&](size_t k) {
        if (k + 4 > t.size()) return false;
        for (size_t d = k; d < k + 4; ++d)
            if (!digit(d)) return false;
        const int m = (t[k] - U'0') * 10 + (t[k + 1] - U'0'), d = (t[k + 2] - U'0') * 10 + (t[k + 3] - U'0');
        static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m >= 1 && m <= 12 && d >= 1 && d <= kDays[m - 1];
    };
    auto slashed = [&](size_t k) {
        u32 w(t.substr(k, 2));
        w.push_back(U'/');
        w.append(t.substr(k + 2, 2));
        return w;
    };
    for (size_t i = 0; digits && i + 9 <= t.size(); ++i) {
        if (!month_day(i) || (i > 0 && (digit(i - 1) || latin(i - 1) ||
                                        u32view(U"_.-/:#$¥￥>＜<=≥≤前第价额费率约号码型款编批").find(t[i - 1]) != u32view::npos)))
            continue;
        // SKU 1201-1215, ASIN 1201: a code's number after its name.
        size_t b = i;
        while (b > 0 && blank(b - 1)) --b;
        if (b < i && b > 0 && (latin(b - 1) || t[b - 1] == U'#' || t[b - 1] == U'号' || t[b - 1] == U'码')) continue;
        size_t j = i + 4;
        while (blank(j)) ++j;
        if (j >= t.size() || kJoin.find(t[j]) == u32view::npos) continue;
        ++j;
        while (blank(j)) ++j;
        if (!month_day(j) || digit(j + 4) || (j + 4 < t.size() && u32view(U"._-/:%‰").find(t[j + 4]) != u32view::npos)) continue;
        size_t a = j + 4;
        while (blank(a)) ++a;
        if (a < t.size() && (u32view(U"元块刀件个单台箱次万千百亿倍折$号日名位条行页批").find(t[a]) != u32view::npos ||
                             (((t[a] | 0x20) == U'k' || (t[a] | 0x20) == U'w') && !latin(a + 1)) ||
                             (t.compare(a, 2, U"美元") == 0 || t.compare(a, 2, U"美金") == 0 || t.compare(a, 2, U"欧元") == 0 ||
                              t.compare(a, 2, U"英镑") == 0 || t.compare(a, 2, U"日元") == 0 || t.compare(a, 2, U"以上") == 0 ||
                              t.compare(a, 2, U"以下") == 0 || t.compare(a, 2, U"以内") == 0 || t.compare(a, 2, U"之间") == 0)))
            continue;
        if (written_over(out, i) || written_over(out, j)) continue;
        out.push_back({i, i + 4, slashed(i)});
        out.push_back({j, j + 4, slashed(j)});
        i = j + 3;
    }
    if (t.find(U'月') == u32view::npos) return;
    // A bracket opens the days of the period before it (10月下旬（21号到月底）): read there.
    static constexpr u32view kBreak = U"，,。;；！？!?（(";
    size_t clause = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (kBreak.find(t[i]) != u32view::npos) clause = i + 1;
        if (t[i] != U'月' || u32view(U"底末尾初中").find(t[i + 1]) == u32view::npos || written_over(out, i)) continue;
        size_t p = i;
        while (p > clause && blank(p - 1)) --p;
        const bool end = t[i + 1] == U'底' || t[i + 1] == U'末' || t[i + 1] == U'尾';
        if (end && p > clause && kJoin.find(t[p - 1]) != u32view::npos) {
            // The month named last before the joiner, in this clause.
            for (size_t m = p - 1; m > clause; --m) {
                if (t[m - 1] != U'月' || m - 1 == i) continue;
                size_t s = m - 1;
                if (s > 0 && digit(s - 1)) {
                    while (s > clause && digit(s - 1)) --s;
                    if (s >= clause + 5 && t[s - 1] == U'年' && digit(s - 2) && digit(s - 5)) s -= 5;
                    // 去年12月15号到月底: the year word goes with the month.
                    else if (s >= clause + 2 && t[s - 1] == U'年' && u32view(U"去今前本上明").find(t[s - 2]) != u32view::npos) s -= 2;
                } else {
                    size_t r = s;
                    while (r > clause && u32view(U"上本这当个一").find(t[r - 1]) != u32view::npos) --r;
                    if (r == s || u32view(U"上本这当").find(t[r]) == u32view::npos) break;
                    s = r;
                }
                u32 with(t.substr(s, m - s));
                with.push_back(t[i + 1] == U'末' ? U'末' : U'底');
                out.push_back({i, i + 2, with});
                break;
            }
            continue;
        }
        const bool opens = p == clause || (p == clause + 1 && (t[clause] == U'从' || t[clause] == U'自'));
        // 上月初到20号, 月初至15日: 初 opening a span to a day of the month is its first day.
        if (t[i + 1] == U'初') {
            size_t j = i + 2;
            while (blank(j)) ++j;
            if (j < t.size() && (t[j] == U'到' || t[j] == U'至' || t[j] == U'-' || t[j] == U'~' || t[j] == U'～')) {
                size_t d = j + 1;
                while (blank(d)) ++d;
                size_t e = d;
                while (digit(e) && e < d + 2) ++e;
                while (blank(e)) ++e;
                if (e > d && !digit(e) && e < t.size() && (t[e] == U'号' || t[e] == U'日')) {
                    const bool named = i > 0 && (digit(i - 1) || u32view(U"上本这当个").find(t[i - 1]) != u32view::npos);
                    if (named) out.push_back({i + 1, i + 2, u32(U"1号")});
                    else if (opens) out.push_back({i, i + 2, u32(U"本月1号")});
                    continue;
                }
            }
        }
        if (end || p != clause) {
            // 从月初到现在: 从 or 自 alone before it.
            if (end || !(p == clause + 1 && (t[clause] == U'从' || t[clause] == U'自'))) continue;
        }
        size_t j = i + 2;
        while (blank(j)) ++j;
        if (j >= t.size() || (t[j] != U'到' && t[j] != U'至')) continue;
        size_t n = j + 1;
        while (blank(n)) ++n;
        bool now = false;
        for (u32view w : {u32view(U"现在"), u32view(U"今天"), u32view(U"今日"), u32view(U"目前"), u32view(U"昨天"), u32view(U"昨日")})
            now = now || t.compare(n, w.size(), w) == 0;
        now = now || (t[j] == U'至' && n == j + 1 && t.compare(n, 1, U"今") == 0 && !(n + 1 < t.size() && t[n + 1] == U'年'));
        if (!now) continue;
        out.push_back({i, i + 2, t[i + 1] == U'初' ? u32(U"本月初") : u32(U"本月月中")});
    }
}

// English counts and periods in words, as the words the rules read: a number
// word between last, past or first and a unit of time (the last thirty days,
// the first ten days) is its digits (one week before Black Friday is the
// offsets' own); one period some periods ago (two months ago, a week ago) and
// the period before last are the period words (上上个月, 上周, 前年); a
// weekday of a named week (the Monday of last week) is that week's weekday.
// Days ago are days (three days ago); a count with no period word of its
// own (five months ago, two quarters ago) is left as written, and asked.
// A couple of and a few are no count: left as written.
constexpr u32view kNumberWords[] = {U"one", U"two", U"three", U"four", U"five", U"six", U"seven", U"eight", U"nine", U"ten",
                                    U"eleven", U"twelve", U"thirteen", U"fourteen", U"fifteen", U"sixteen", U"seventeen",
                                    U"eighteen", U"nineteen", U"twenty"};
int english_number(u32view w) {
    u32 low;
    for (char32_t c : w) low.push_back(lower(c));
    if (low == U"a" || low == U"an") return 1;
    for (size_t k = 0; k < std::size(kNumberWords); ++k)
        if (low == kNumberWords[k]) return static_cast<int>(k) + 1;
    static constexpr Foreign kTens[] = {{U"thirty", U"30"}, {U"forty", U"40"}, {U"fifty", U"50"}, {U"sixty", U"60"}, {U"ninety", U"90"}};
    for (const Foreign& f : kTens)
        if (low == f.word) return (f.with[0] - U'0') * 10;
    return 0;
}

void english_periods(u32view t, std::vector<Swap>& out) {
    static const rt::Regex& words = rt::make_kept<rt::Regex>(
        R"re((?<![A-Za-z])(?:)re"
        R"re((?P<bl>(?:the\s+)?(?P<blu>week|month|year)\s+before\s+last)|)re"
        R"re((?P<ago>(?P<an>[0-9]{1,3}|an?|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|fifty|sixty|ninety)\s+(?P<au>days?|weeks?|months?|quarters?|years?)\s+ago)|)re"
        R"re((?P<of>(?:on\s+)?(?:the\s+)?(?P<wd>monday|tuesday|wednesday|thursday|friday|saturday|sunday)\s+(?:of\s+)?(?:the\s+)?(?P<wk>last|this|previous)\s+week)|)re"
        R"re((?P<wkf>(?:the\s+)?(?P<wk2>last|this|previous)\s+week(?:['\x{2019}]s)?\s+(?:on\s+)?(?:the\s+)?(?P<wd2>monday|tuesday|wednesday|thursday|friday|saturday|sunday))|)re"
        R"re((?<=last\s|past\s|previous\s|first\s|final\s|trailing\s)(?P<n>one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|fifty|sixty|ninety)(?=\s+(?:days?|weeks?|months?|quarters?|years?)(?![A-Za-z])))re"
        R"re()(?![A-Za-z]))re",
        rt::RE_IGNORECASE);
    words.for_each(t, [&](const rt::Match& m) {
        for (size_t k = m.start(); k < m.end(); ++k)
            if (written_over(out, k)) return true;
        if (m.matched("bl")) {
            const char32_t u = lower(m.group("blu")[0]);
            out.push_back({m.start(), m.end(), u32(u == U'w' ? U"上上周" : u == U'm' ? U"上上个月" : U"前年")});
        } else if (m.matched("ago")) {
            const u32view n = m.group("an");
            const int count = rt::is_ascii_digit(n[0]) ? std::stoi(rt::to_utf8(rt::from_u32(n))) : english_number(n);
            const char32_t u = lower(m.group("au")[0]);
            u32 with;
            if (u == U'd' && count > 0) with = digits_of(count) + U"天前";
            else if (count == 1) with = u == U'w' ? U"上周" : u == U'm' ? U"上个月" : u == U'q' ? U"上季度" : U"去年";
            else if (count == 2 && u != U'q') with = u == U'w' ? U"上上周" : u == U'm' ? U"上上个月" : U"前年";
            if (!with.empty()) out.push_back({m.start(), m.end(), with});
        } else if (m.matched("of") || m.matched("wkf")) {
            // Friday of last week, on Friday last week, last week on Friday, last week's Friday.
            // A weekday of a named day's name (Cyber Monday last week) is the calendar's.
            bool named = false;
            for_each_day_name(t, [&](size_t s, size_t e) { named = named || (s < m.end() && m.start() < e); }, cues_of(t));
            if (named) return true;
            const bool first = m.matched("of");
            u32 wd;
            for (char32_t c : m.group(first ? "wd" : "wd2")) wd.push_back(lower(c));
            size_t d = 0;
            while (d + 1 < std::size(kEnglishWeekdays) && wd != kEnglishWeekdays[d]) ++d;
            const u32view wk = m.group(first ? "wk" : "wk2");
            const bool this_week = wk.size() == 4 && lower(wk[1]) == U'h' && lower(wk[2]) == U'i';
            u32 with = this_week ? U"本周" : U"上周";
            with.push_back(U"一二三四五六日"[d]);
            out.push_back({m.start(), m.end(), with});
        } else if (m.matched("n")) {
            out.push_back({m.start(), m.end(), digits_of(english_number(m.group("n")))});
        }
        return true;
    });
}

// The end or the start of an English period (at the end of October, by the
// end of last quarter, the start of 2025, end of Q3 2025): the Chinese words
// the rules read for it, 10月底, 截至上季度最后一天, 2025年第一天; by and as of
// before it are 截至. The start of the month, of the week and of the year
// alone are the table's (本月初, 本周一, 今年初).
void english_edges(u32view t, std::vector<Swap>& out) {
    static const rt::Regex& edges = rt::make_kept<rt::Regex>(
        R"re((?<![A-Za-z])(?P<by>(?:by|as\s+of|as\s+at)\s+)?(?:the\s+)?(?P<edge>end|close|start|beginning)\s+of\s+(?:the\s+)?(?:)re"
        R"re((?P<rel>last|this|previous|prior|current)\s+(?P<ru>week|month|quarter|year))re"
        R"re(|(?P<bu>week|month|quarter|year))re"
        R"re(|(?P<mn>jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\.?(?:,?\s+(?P<my>20[0-9]{2}))?)re"
        R"re(|(?P<q>[qQ][1-4])(?:\s+(?P<qy>20[0-9]{2}))?)re"
        R"re(|(?P<yr>20[0-9]{2})))re"
        R"re((?![A-Za-z0-9]))re",
        rt::RE_IGNORECASE);
    static constexpr u32view kMonths[] = {U"ja", U"fe", U"mar", U"ap", U"may", U"jun", U"jul", U"au", U"se", U"oc", U"no", U"de"};
    edges.for_each(t, [&](const rt::Match& m) {
        for (size_t k = m.start(); k < m.end(); ++k)
            if (written_over(out, k)) return true;
        const bool end = lower(m.group("edge")[0]) == U'e' || lower(m.group("edge")[0]) == U'c';
        // by and as of a swap of their own: a flow up to a day (sales by the end of
        // October) leaves its 截至 unread, and asked, as the Chinese does.
        size_t from = m.start();
        if (m.matched("by")) {
            out.push_back({m.start(), m.end("by"), u32(U"截至")});
            from = m.end("by");
        }
        u32 with;
        auto unit_of = [](char32_t u) { return u == U'w' ? U"周" : u == U'm' ? U"月" : u == U'q' ? U"季度" : U"年"; };
        bool month = false;
        if (m.matched("rel") || m.matched("bu")) {
            const char32_t u = lower(m.group(m.matched("rel") ? "ru" : "bu")[0]);
            // the start of the month, of the week, of the year: the table's words.
            if (m.matched("bu") && !end) return true;
            const bool last = m.matched("rel") && u32view(U"lp").find(lower(m.group("rel")[0])) != u32view::npos;
            if (u == U'y') with += last ? U"去年" : U"今年";
            else {
                with += last ? U"上" : U"本";
                with += unit_of(u);
            }
            month = u == U'm';
        } else if (m.matched("mn")) {
            u32 low;
            for (char32_t c : m.group("mn")) low.push_back(lower(c));
            int n = 0;
            for (size_t k = 0; k < std::size(kMonths) && !n; ++k)
                if (low.compare(0, kMonths[k].size(), kMonths[k]) == 0) n = static_cast<int>(k) + 1;
            if (m.matched("my")) with += u32(m.group("my")) + U"年";
            with += digits_of(n) + U"月";
            month = true;
        } else if (m.matched("q")) {
            if (m.matched("qy")) with += u32(m.group("qy")) + U"年";
            with += U"Q";
            with.push_back(m.group("q")[1]);
        } else {
            with += u32(m.group("yr")) + U"年";
        }
        with += !end ? U"第一天" : month ? U"底" : U"最后一天";
        out.push_back({from, m.end(), with});
        return true;
    });
}

// English days written day first or as ordinals (the 3rd of November, 1 to 15 November, from the
// 1st to the 15th of November 2025, November 1st to 15th): the Chinese dates 11月3日 and
// 11月1日至11月15日, which the rules read. A lone day needs its ordinal, of or on before it
// (top 5 November is no date); and joins two days only after between.
void english_days(u32view t, std::vector<Swap>& out) {
    static const rt::Regex& days = rt::make_kept<rt::Regex>(
        R"re((?<![A-Za-z0-9])(?:(?P<lead>from|between|on)\s+)?(?:the\s+)?(?P<a>3[01]|[12][0-9]|0?[1-9])(?P<as>st|nd|rd|th)?)re"
        R"re((?:\s*(?P<join>to|until|till|through|thru|and|-|–)\s*(?:the\s+)?(?P<b>3[01]|[12][0-9]|0?[1-9])(?P<bs>st|nd|rd|th)?)?)re"
        R"re(\s+(?P<of>of\s+)?(?P<m>jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?)re"
        R"re(|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\.?(?:,?\s+(?P<y>20[0-9]{2}))?(?![A-Za-z0-9]))re"
        R"re(|(?<![A-Za-z0-9])(?P<m2>jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?)re"
        R"re(|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\.?\s+(?:the\s+)?(?P<c>3[01]|[12][0-9]|0?[1-9])(?:st|nd|rd|th)?)re"
        R"re(\s*(?:to|until|till|through|thru|-|–)\s*(?:the\s+)?(?P<e>3[01]|[12][0-9]|0?[1-9])(?:st|nd|rd|th)?(?![A-Za-z0-9]))re"
        R"re((?!\s*(?:of\s+)?(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)))re",
        rt::RE_IGNORECASE);
    static constexpr u32view kMonths[] = {U"ja", U"fe", U"mar", U"ap", U"may", U"jun", U"jul", U"au", U"se", U"oc", U"no", U"de"};
    auto month_of = [](u32view m) {
        u32 low;
        for (char32_t c : m) low.push_back(lower(c));
        for (size_t k = 0; k < std::size(kMonths); ++k)
            if (low.compare(0, kMonths[k].size(), kMonths[k]) == 0) return static_cast<int>(k) + 1;
        return 0;
    };
    auto number = [](u32view d) { return std::stoi(rt::to_utf8(rt::from_u32(d))); };
    // A date that is a named day's name (the 4th of July) is the calendar's, read there.
    std::optional<std::vector<std::pair<size_t, size_t>>> named;
    days.for_each(t, [&](const rt::Match& m) {
        for (size_t k = m.start(); k < m.end(); ++k)
            if (written_over(out, k)) return true;
        if (!named) {
            named.emplace();
            if (may_name_a_day(t))
                for_each_day_name(t, [&](size_t s, size_t e) { named->emplace_back(s, e); }, cues_of(t));
        }
        for (const auto& [s, e] : *named)
            if (s < m.end() && m.start() < e) return true;
        const bool first = m.matched("m");
        const int month = month_of(m.group(first ? "m" : "m2"));
        const int a = number(m.group(first ? "a" : "c"));
        const bool ranged = first ? m.matched("b") : true;
        const int b = ranged ? number(m.group(first ? "b" : "e")) : a;
        if (!month || a > b) return true;
        if (first) {
            const u32view lead = m.group("lead");
            const bool between = !lead.empty() && lower(lead[0]) == U'b';
            const u32view join = m.group("join");
            if (ranged && !join.empty() && lower(join[0]) == U'a' && !between) return true;
            if (!ranged && !m.matched("as") && !m.matched("of") && lead.empty()) return true;
            if (between && !ranged) return true;
        }
        const u32 year = first && m.matched("y") ? u32(m.group("y")) + U"年" : u32();
        u32 with = year + digits_of(month) + U"月" + digits_of(a) + U"日";
        if (ranged) with += U"至" + year + digits_of(month) + U"月" + digits_of(b) + U"日";
        // A day on its own keeps the word before it (on the 3rd of November).
        size_t from = m.start();
        if (first && !ranged && m.matched("lead") && lower(m.group("lead")[0]) == U'o') from = m.start() + 2;
        while (from < m.end() && rt::is_space(t[from])) ++from;
        out.push_back({from, m.end(), with});
        return true;
    });
}

std::vector<Swap> foreign_words(u32view t) {
    std::vector<Swap> out;
    typed_dates(t, out);
    // A time word with one character slipped (作天, 那夭, 近30夭) is read as the word.
    spoken_counts(t, out);
    for (const TimeSlipFound& s : time_slips_in(t)) {
        bool over = false;
        for (size_t k = s.start; k < s.end && !over; ++k) over = written_over(out, k);
        if (!over) out.push_back({s.start, s.end, u32(s.read)});
    }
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
    if (t.find_first_of(U"大月年开半号今琴寻尋昨旧舊顶元") != u32view::npos)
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
                // 元 of a price (10元月卡) is no January.
                if (f.word == U"元月" && i > 0 && (rt::is_ascii_digit(t[i - 1]) || cn_digit(t[i - 1]) || t[i - 1] == U'单')) break;
                // 大 of another word (老大, 加拿大, 很大) is no 大上周.
                if (f.word[0] == U'大' && i > 0 && u32view(U"老拿最很加扩放变增太较偏重超巨特大伟强庞宽").find(t[i - 1]) != u32view::npos) break;
                // 本月头10天, 今年头三个月: the first days or months of the period.
                if ((f.word.back() == U'头' || f.word.back() == U'尾') &&
                    ((e < t.size() && u32view(U"0123456789一两二三四五六七八九十几俩仨").find(t[e]) != u32view::npos) ||
                     (f.word[0] == U'年' && i > 0 && u32view(U"今去前明本上").find(t[i - 1]) != u32view::npos)))
                    break;
                out.push_back({i, e, u32(f.with)});
                i = e - 1;
                break;
            }
        }
    bound_words(t, out);
    listed_pair(t, out);
    classical_words(t, out);
    edge_before_part(t, out);
    bool latin = false;
    for (char32_t c : t) latin = latin || (lower(c) >= U'a' && lower(c) <= U'z');
    if (!latin) return out;
    english_periods(t, out);
    english_edges(t, out);
    english_days(t, out);
    chat_periods(t, out);
    auto letter = [&](size_t k) { return k < t.size() && lower(t[k]) >= U'a' && lower(t[k]) <= U'z'; };
    // The word of letters before i, in lower case, and where the blanks before i start.
    auto word_before = [&](size_t i) {
        size_t p = i;
        while (p > 0 && rt::is_space(t[p - 1])) --p;
        size_t q = p;
        while (q > 0 && letter(q - 1)) --q;
        u32 before;
        for (size_t k = q; k < p; ++k) before.push_back(lower(t[k]));
        return std::pair{p, before};
    };
    for (size_t i = 0; i < t.size(); ++i) {
        if (!letter(i) || (i > 0 && letter(i - 1)) || written_over(out, i)) continue;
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
        for (size_t d = 0; u32view(U"mtwfs").find(lower(t[i])) != u32view::npos && d < std::size(kEnglishWeekdays); ++d) {
            if (!same(kEnglishWeekdays[d])) continue;
            const auto [p, before] = word_before(i);
            // Only after no word or a word that opens a time (on Monday, since
            // Tuesday, Monday to Friday): Easter Monday, Cyber Monday and last
            // Monday are other readers' words.
            static constexpr u32view kOpeners[] = {U"on", U"since", U"from", U"to", U"until", U"till", U"through", U"thru",
                                                   U"and", U"vs", U"versus", U"or", U"for", U"by", U"of", U"after", U"before"};
            // black-friday, cyber_monday: a weekday joined to the word before it is part of a name.
            bool opens = before.empty() && !(p > 0 && u32view(U"-_'\u2019").find(t[p - 1]) != u32view::npos);
            for (u32view o : kOpeners) opens = opens || before == o;
            if (opens) {
                u32 with = U"周";
                with.push_back(U"一二三四五六日"[d]);
                size_t end = i + kEnglishWeekdays[d].size();
                // The weekday before the week it is of, as Taglish and spoken English put it (Friday last week po).
                for (const auto& [week, of] : {std::pair{u32view(U" last week"), U"上"}, std::pair{u32view(U" this week"), U"本"}}) {
                    bool fits = end + week.size() <= t.size() && !letter(end + week.size());
                    for (size_t k = 0; fits && k < week.size(); ++k)
                        fits = lower(t[end + k]) == week[k] || (week[k] == U' ' && rt::is_space(t[end + k]));
                    if (fits) {
                        with.insert(0, of);
                        end += week.size();
                        break;
                    }
                }
                out.push_back({i, end, with});
                i = end - 1;
                found = true;
            }
            break;
        }
        if (found) continue;
        // black friday to date: from that day to today (year, month, quarter and
        // week to date are the rules' own). A named period before it (Q4 to date,
        // November to date, H2 to date, 11月 to date) is that period so far, as
        // "so far" reads it: once it is over, the whole of it.
        if (same(U"to date")) {
            const auto [p, before] = word_before(i);
            static constexpr u32view kMonthNames[] = {U"january", U"february", U"march", U"april", U"may", U"june", U"july",
                                                      U"august", U"september", U"october", U"november", U"december",
                                                      U"jan", U"feb", U"mar", U"apr", U"jun", U"jul", U"aug", U"sep",
                                                      U"sept", U"oct", U"nov", U"dec"};
            bool period = p > 0 && u32view(U"月季度").find(t[p - 1]) != u32view::npos;
            if (p >= 2 && rt::is_ascii_digit(t[p - 1]) && u32view(U"qh").find(lower(t[p - 2])) != u32view::npos &&
                (p == 2 || !letter(p - 3)))
                period = true;
            for (u32view m : kMonthNames) period = period || before == m;
            if (!period && before != U"year" && before != U"month" && before != U"quarter" && before != U"week" && p > 0) {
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
    // A year written digit by digit (二〇二六年, 二零二五年的): its four digits.
    static constexpr u32view kYearDigits = U"〇零一二三四五六七八九";
    for (size_t y = t.find(U'年'); y != u32view::npos; y = t.find(U'年', y + 1)) {
        size_t e = y;
        while (e > 0 && rt::is_space(t[e - 1])) --e;
        if (e < 4) continue;
        const size_t s = e - 4;
        bool digits = s == 0 || (kYearDigits.find(t[s - 1]) == u32view::npos && t[s - 1] != U'十' && !rt::is_ascii_digit(t[s - 1]));
        u32 with;
        for (size_t k = s; digits && k < e; ++k) {
            const size_t d = kYearDigits.find(t[k]);
            digits = d != u32view::npos;
            with.push_back(static_cast<char32_t>(U'0' + (d <= 1 ? 0 : d - 1)));
        }
        if (digits && !written_over(swaps, s)) swaps.push_back({s, e, with});
    }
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
