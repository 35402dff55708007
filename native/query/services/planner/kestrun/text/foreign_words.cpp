#include "text/foreign_words.hpp"
#include "text/english_slips.hpp"

#include "text/asian_languages.hpp"
#include "text/market_languages.hpp"
#include "text/lexicon.hpp"
#include "text/foreign_words_parts.hpp"
#include "text/site_languages.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;
using namespace foreign_words_detail;

bool kana(char32_t c) { return c >= 0x3041 && c <= 0x30FF && c != 0x30FB; }
const u32 kUmlauts = U"äöüÄÖÜß";
// Spanish and French letters with an accent, a tilde or a cedilla, lower case and upper case, and the
// letter each is typed as when the accent is left out (pais, dias, campana, depenses, equipe).
// Then the letters of the other sites' languages (ã, ò, å, ł, ż, ğ, the dotless ı).
const u32 kAccented = U"áéíóúñàâèêëîïôûùçãõìòåąćęłńśźżğış";
const u32 kAccentedUpper = U"ÁÉÍÓÚÑÀÂÈÊËÎÏÔÛÙÇÃÕÌÒÅĄĆĘŁŃŚŹŻĞİŞ";
const u32 kUnaccented = U"aeiounaaeeeiiouucaoioaacelnszzgis";
// The least and the greatest of the letters above: a point outside them
// (an ideograph, most of the text read here) is none of them.
const std::pair<char32_t, char32_t> kLetterBounds = [] {
    std::pair<char32_t, char32_t> b{U'\U0010FFFF', 0};
    for (const u32* letters : {&kUmlauts, &kAccented, &kAccentedUpper})
        for (char32_t c : *letters) b = {std::min(b.first, c), std::max(b.second, c)};
    return b;
}();
bool latin(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c < kLetterBounds.first || c > kLetterBounds.second) return false;
    return kUmlauts.find(c) != u32::npos ||
           kAccented.find(c) != u32::npos || kAccentedUpper.find(c) != u32::npos;
}
char32_t lower(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (c == U'Ä') return U'ä';
    if (c == U'Ö') return U'ö';
    if (c == U'Ü') return U'ü';
    if (size_t k = kAccentedUpper.find(c); k != u32::npos) return kAccented[k];
    return c;
}
// A lower-case letter without its Spanish accent (í → i); umlauts keep theirs.
char32_t plain(char32_t c) {
    if (c < 0x80) return c;
    size_t k = kAccented.find(c);
    return k == u32::npos ? c : kUnaccented[k];
}
// A lower-case letter as a site language's row matches it: without its accent or its umlaut (ö → o).
char32_t site_plain(char32_t c) {
    if (c == U'ä') return U'a';
    if (c == U'ö') return U'o';
    if (c == U'ü') return U'u';
    return plain(c);
}
// A point of a word: an ideograph, kana, a Latin letter or a digit.
bool word_point(char32_t c) { return rt::is_ideograph(c) || kana(c) || latin(c) || rt::is_ascii_digit(c) || (c >= 0xFF10 && c <= 0xFF5A); }

// What follows such a verb in the Chinese clause: its aspect or complement (before 多少 alone
// the seller words read the English: spent 多少).
// Endings of politeness, tense and tone a Japanese clause closes on, longest first.
const u32 kKanaEndings[] = {U"でしょうか", U"でしょう", U"でしたか", U"でした", U"ですか", U"です", U"だったか", U"だった",
                            U"だっけ", U"ますか", U"ました", U"ます", U"かな", U"かね", U"よね", U"っけ", U"けど", U"だ",
                            U"か", U"ね", U"よ", U"な", U"わ", U"さ"};
bool hiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
const u32 kMixedAfter[] = {U"了", U"过", U"得", U"一下", U"下", U"出"};

// What a Spanish word read ahead of the next word goes with (por → 按 + the field, sin → 不含 + the value,
// an article read as nothing): the blanks after it go with it.
const u32 kSpanishLeads = U"按各含和或了个";

// Around a regional word (regional_words.cpp): an adjective after a degree word, the marks that
// end a clause, the particles that close an answer.
const u32 kAdjectives = U"多少好快慢贵高低大小差棒牛猛火旺惨烂便忙赚亏强弱稳准久";
const u32 kClauseMarks = U"，,。.！!？?、；;：:～~ \t　";
const u32 kClosingAfterAnswer = U"伐啦吧哈呀嘛噻的了啊";

// What a check after a ranking ends on (regional_words.cpp: 睇下係咪日本最高).
const u32 kCheckEnds[] = {U"最高", U"最低", U"最多", U"最少", U"最好", U"最差", U"最大", U"最小", U"排第一", U"第一",
                          U"垫底", U"倒数第一"};
// Words of a ranking before the check.
const u32 kRankings[] = {U"排", U"降序", U"升序", U"从高到低", U"由高到低", U"从低到高", U"由低到高", U"从大到小", U"从小到大"};

// The rows of the other marketplace sites' languages, each marked with its language.
std::vector<Row> site_table() {
    std::vector<Row> rows;
    const auto& languages = site_languages();
    for (size_t k = 0; k < languages.size(); ++k)
        for (const SiteWord& word : languages[k].words) {
            Row row{word.from, word.to, word.glue ? Kind::site_glue : Kind::site};
            row.site = static_cast<unsigned char>(k);
            rows.push_back(std::move(row));
        }
    return rows;
}

const std::vector<Row>& site_rows() {
    static const std::vector<Row>& rows = rt::make_kept<std::vector<Row>>(site_table());
    return rows;
}

bool dialect_row(const Row* row) {
    for (const auto* rows : {&dialect_rows(), &classical_rows(), &korean_rows()})
        if (row >= rows->data() && row < rows->data() + rows->size()) return true;
    return false;
}

const std::unordered_map<char32_t, std::vector<const Row*>>& rows_by_first() {
    static const auto& index = rt::make_kept<std::unordered_map<char32_t, std::vector<const Row*>>>([] {
        std::unordered_map<char32_t, std::vector<const Row*>> out;
        // The site languages' rows come first: of two rows as long, a function word of the language the
        // question is written in is read before another language's (Portuguese o before Spanish o).
        for (const auto* table : {&site_rows(), &kJapanese, &japanese_each_rows(), &kGerman, &kSpanish, &kFrench, &kMixedVerbs, &dialect_rows(),
                                  &classical_rows(), &korean_rows()})
            for (const Row& row : *table)
                if (row.from[0] == U'#') {  // a row opening on a number (7 derniers jours), found at its first digit
                    for (char32_t d = U'0'; d <= U'9'; ++d) out[d].push_back(&row);
                } else {
                    out[plain(row.from[0])].push_back(&row);
                    // A site row opening on an umlaut is found typed without it too (ulke for ülke).
                    if ((row.kind == Kind::site || row.kind == Kind::site_glue) &&
                        site_plain(row.from[0]) != plain(row.from[0]))
                        out[site_plain(row.from[0])].push_back(&row);
                }
        for (auto& [first, list] : out)
            std::stable_sort(list.begin(), list.end(),
                             [](const Row* a, const Row* b) { return a->from.size() > b->from.size(); });
        return out;
    }());
    return index;
}

bool latin_row(const Row& row) {
    return row.kind == Kind::german || row.kind == Kind::glue || row.kind == Kind::spanish ||
           row.kind == Kind::spanish_glue || row.kind == Kind::french || row.kind == Kind::french_glue ||
           row.kind == Kind::site || row.kind == Kind::site_glue;
}
// A row of a language whose accents are optional and whose function words read ahead of the next word.
bool spanish_row(const Row& row) {
    return row.kind == Kind::spanish || row.kind == Kind::spanish_glue || row.kind == Kind::french ||
           row.kind == Kind::french_glue || row.kind == Kind::site || row.kind == Kind::site_glue;
}
bool site_row(const Row& row) { return row.kind == Kind::site || row.kind == Kind::site_glue; }
bool apostrophe(char32_t c) { return c == U'\'' || c == U'’'; }

// A Latin row at `at`: its end and its twin (a number of the row written into it), or nothing.
std::optional<ForeignWord> fit_latin(const Row& row, u32view q, size_t at) {
    if (at && (latin(q[at - 1]) || rt::is_ascii_digit(q[at - 1]))) return std::nullopt;
    size_t j = at;
    // A row's numbers in order: a span holds two (dal 1 al 15 novembre).
    u32view numbers[2];
    size_t counted = 0;
    for (char32_t p : row.from) {
        if (p == U' ') {
            if (j >= q.size() || !rt::is_typed_blank(q[j])) return std::nullopt;
            while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
        } else if (p == U'#') {
            size_t from = j;
            while (j < q.size() && rt::is_ascii_digit(q[j])) ++j;
            if (j == from || counted == std::size(numbers)) return std::nullopt;
            numbers[counted++] = q.substr(from, j - from);
        } else if (p == U'\'') {
            if (j >= q.size() || !apostrophe(q[j])) return std::nullopt;
            ++j;
        } else if (j >= q.size() || (site_row(row)      ? site_plain(lower(q[j])) != site_plain(p)
                                     : spanish_row(row) ? plain(lower(q[j])) != plain(p)
                                                        : lower(q[j]) != p)) {
            return std::nullopt;
        } else {
            ++j;
        }
    }
    // An elided word (l', d') runs onto the next.
    if (row.from.back() != U'\'' && j < q.size() && (latin(q[j]) || rt::is_ascii_digit(q[j]))) return std::nullopt;
    // A Spanish or French function word in capitals is a code (DE, ES, EL, LA), never the word.
    // A site language's function word too, but not a name (USA, VAT).
    if ((row.kind == Kind::spanish_glue || row.kind == Kind::french_glue ||
         (row.kind == Kind::site_glue && row.to.size() < 2)) && j - at > 1 &&
        std::all_of(q.begin() + at, q.begin() + j, [](char32_t c) { return rt::is_typed_blank(c) || lower(c) != c; }))
        return std::nullopt;
    u32 twin;
    size_t used = 0;
    for (char32_t t : row.to) {
        if (t != U'#') twin += t;
        else if (counted) twin += numbers[used < counted ? used++ : counted - 1];
    }
    return ForeignWord{j - at, std::move(twin)};
}

// What a row's fit depends on beyond the points beside it.
struct Context {
    bool german;  // the question holds a German content word
    bool spanish;  // the question holds a Spanish content word
    bool french;   // the question holds a French content word
    bool japanese;  // the question holds kana
    bool asks;    // a word of the question asks, 好多 aside
    unsigned sites = 0;  // the site languages whose content words the question holds, one bit each
};

bool clause_mark(char32_t c) { return kClauseMarks.find(c) != u32::npos; }
// An emoji or a pictograph (✨😟🙏👍): a pause between clauses as a mark is.
bool pictograph(char32_t c) { return (c >= 0x2190 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0xFE0F; }
bool pause_point(char32_t c) { return clause_mark(c) || pictograph(c); }

bool asks(u32view q);

// Whether a word of the question outside the clause [from, to) lies in asks an amount or which one.
bool asks_beyond(u32view q, size_t from, size_t to) {
    while (from && !pause_point(q[from - 1])) --from;
    while (to < q.size() && !pause_point(q[to])) ++to;
    u32 rest(q.substr(0, from));
    rest += U'，';
    rest += q.substr(to);
    return asks(rest);
}

// Whether a clause outside the one [from, to) lies in names a figure of the catalogue (订单量给我整出来).
bool names_figure(u32view part) {
    return std::any_of(std::begin(kClassicalFigures), std::end(kClassicalFigures),
                       [&](const u32& figure) { return part.find(figure) != u32view::npos; });
}
bool figure_beyond(u32view q, size_t from, size_t to) {
    while (from && !pause_point(q[from - 1])) --from;
    while (to < q.size() && !pause_point(q[to])) ++to;
    return names_figure(q.substr(0, from)) || names_figure(q.substr(to));
}

// Particles that may close a remark (卖了老多的, 货老多了啊).
const u32 kRemarkParticles = U"的了啊呀哦啦嘛哈呢噢喔吧";
// Comparatives 有没有比 … asks about.
const u32 kComparatives = U"多少高低大小好差快慢贵强弱";
const u32 kEndParticles = U"吗嘛呢啊呀吧啦哦";
// Periods a figure is measured against (有没有超过去年同期); a number after 超过 is a condition and stays one.
const u32 kPeriods[] = {U"去年", U"上月", U"上个月", U"上周", U"上季度", U"上个季度", U"上年", U"前年", U"昨天",
                        U"前天", U"同期", U"上上", U"前一", U"往年", U"历史"};
const u32 kYesNo[] = {U"有没有", U"有冇", U"有无", U"是不是", U"是否"};

std::optional<ForeignWord> fit(const Row& row, u32view q, size_t at, Context context) {
    if (row.kind == Kind::mixed) {
        std::optional<ForeignWord> hit = fit_latin(row, q, at);
        if (!hit) return std::nullopt;
        size_t j = at + hit->length;
        while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
        if (!std::any_of(std::begin(kMixedAfter), std::end(kMixedAfter),
                         [&](const u32& w) { return q.compare(j, w.size(), w) == 0; }))
            return std::nullopt;
        hit->length = j - at;
        return hit;
    }
    if (latin_row(row)) {
        if (row.kind == Kind::glue && !context.german) return std::nullopt;
        if (row.kind == Kind::spanish_glue && !context.spanish) return std::nullopt;
        if (row.kind == Kind::french_glue && !context.french) return std::nullopt;
        // The calendar's glue (a month name that is also a common word: mars, mayo) marks no language of its own:
        // it is read in a question written in any language read here.
        if (row.kind == Kind::site_glue && row.site == 0 &&
            !(context.german || context.spanish || context.french || (context.sites & ~1u)))
            return std::nullopt;
        if (row.kind == Kind::site_glue && row.site != 0 && !(context.sites >> row.site & 1u)) return std::nullopt;
        return fit_latin(row, q, at);
    }
    size_t end = at + row.from.size();
    if (end > q.size()) return std::nullopt;
    if (row.kind == Kind::signoff) {
        for (size_t k = 0; k < row.from.size(); ++k)
            if (lower(q[at + k]) != row.from[k]) return std::nullopt;
        size_t back = at;
        while (back && rt::is_typed_blank(q[back - 1])) --back;
        size_t past = end;
        while (past < q.size() && rt::is_typed_blank(q[past])) ++past;
        bool closes = past == q.size() || (clause_mark(q[past]) && !rt::is_typed_blank(q[past])) || pictograph(q[past]);
        bool opens = back ? (clause_mark(q[back - 1]) && !rt::is_typed_blank(q[back - 1])) || pictograph(q[back - 1]) : past < q.size();
        if (!closes || !opens) return std::nullopt;
        return ForeignWord{past - at, row.to};
    }
    if (row.kind == Kind::emoticon) {
        for (size_t k = 0; k < row.from.size(); ++k)
            if (lower(q[at + k]) != row.from[k]) return std::nullopt;
        if ((at && (latin(q[at - 1]) || rt::is_ascii_digit(q[at - 1]))) || (end < q.size() && (latin(q[end]) || rt::is_ascii_digit(q[end]))))
            return std::nullopt;
        return ForeignWord{row.from.size(), row.to};
    }
    if (q.compare(at, row.from.size(), row.from) != 0) return std::nullopt;
    char32_t before = at ? q[at - 1] : 0, after = end < q.size() ? q[end] : 0;
    if (before && row.not_after.find(before) != u32::npos) return std::nullopt;
    if (after && row.not_before.find(after) != u32::npos) return std::nullopt;
    if (!row.only_before.empty() && (!after || row.only_before.find(after) == u32::npos)) return std::nullopt;
    if (!row.only_after.empty() && (!before || row.only_after.find(before) == u32::npos)) return std::nullopt;
    switch (row.kind) {
        case Kind::amount:
            if (context.asks) return std::nullopt;
            break;
        case Kind::degree:
            if (!after || kAdjectives.find(after) == u32::npos ||
                (after == U'多' && end + 1 < q.size() && q[end + 1] == U'少'))
                return std::nullopt;
            break;
        case Kind::answer:
            if ((before && !clause_mark(before)) ||
                (after && !clause_mark(after) && kClosingAfterAnswer.find(after) == u32::npos))
                return std::nullopt;
            break;
        case Kind::opening:
            if (before && !clause_mark(before)) return std::nullopt;
            break;
        case Kind::remark_verb:
        case Kind::remark: {
            if (row.kind == Kind::remark_verb && !(end = remark_after_verb(q, end))) return std::nullopt;
            size_t past = end;
            while (past < q.size() && kRemarkParticles.find(q[past]) != u32::npos) ++past;
            if ((past < q.size() && !pause_point(q[past])) || !asks_beyond(q, at, past)) return std::nullopt;
            return ForeignWord{past - at, row.to};
        }
        case Kind::aside:
        case Kind::verdict: {
            size_t past = end;
            if (row.kind == Kind::aside)
                while (past < q.size() && !pause_point(q[past])) ++past;
            while (past < q.size() && kRemarkParticles.find(q[past]) != u32::npos) ++past;
            // A verdict may follow the figure it judges in its own clause (广告费才这么点？); an aside is a clause
            // of its own.
            const bool figure = row.kind == Kind::verdict ? names_figure(q.substr(0, at)) || names_figure(q.substr(past))
                                                          : figure_beyond(q, at, past);
            if ((past < q.size() && !pause_point(q[past])) || !(asks_beyond(q, at, past) || figure)) return std::nullopt;
            return ForeignWord{past - at, row.to};
        }
        case Kind::guess: {
            // 了 and the particle that makes it a guess (吧, 吗), then the clause's end.
            size_t past = end;
            if (past < q.size() && q[past] == U'了') ++past;
            if (past >= q.size() || u32view(U"吧吗啵么嘛").find(q[past]) == u32view::npos) return std::nullopt;
            while (past < q.size() && kRemarkParticles.find(q[past]) != u32::npos) ++past;
            while (past < q.size() && u32view(U"吧吗啵么嘛").find(q[past]) != u32view::npos) ++past;
            if ((past < q.size() && !pause_point(q[past])) || !asks_beyond(q, at, past)) return std::nullopt;
            return ForeignWord{past - at, row.to};
        }
        case Kind::before_figure:
            if (!std::any_of(std::begin(kClassicalFigures), std::end(kClassicalFigures), [&](const u32& figure) {
                    return end + figure.size() <= q.size() && q.compare(end, figure.size(), figure) == 0;
                }))
                return std::nullopt;
            break;
        case Kind::emphasis:
            // Before a yes/no question (到底有没有, 究竟是不是) as well.
            if (!asks(q) && !std::any_of(std::begin(kYesNo), std::end(kYesNo), [&](const u32& w) {
                    return end + w.size() <= q.size() && q.compare(end, w.size(), w) == 0;
                }))
                return std::nullopt;
            break;
        case Kind::count:
            // A word of which or order before the count (前三平台, 这两渠道, 第三平台) makes it theirs;
            // after 周, 礼拜, 星期 it may be a weekday (上周三平台).
            if (before && (rt::is_ascii_digit(before) || u32view(U"前后近第这那哪每各头末上下几十百千万零一二三四五六七八九两周拜期").find(before) != u32::npos))
                return std::nullopt;
            break;
        case Kind::exceeds: {
            size_t stop = end;
            while (stop < q.size() && !pause_point(q[stop])) ++stop;
            size_t last = stop;
            while (last > end && kEndParticles.find(q[last - 1]) != u32::npos) --last;
            if (!std::any_of(std::begin(kPeriods), std::end(kPeriods), [&](const u32& p) {
                    return end + p.size() <= last && q.compare(end, p.size(), p) == 0;
                }))
                return std::nullopt;
            u32 twin = row.to;
            twin += q.substr(end, last - end);
            twin += U"多吗";
            return ForeignWord{stop - at, std::move(twin)};
        }
        case Kind::compare: {
            // 有没有比去年同期多: the comparison, asked as 比去年同期多吗.
            size_t stop = end;
            while (stop < q.size() && !pause_point(q[stop])) ++stop;
            size_t last = stop;
            while (last > end && kEndParticles.find(q[last - 1]) != u32::npos) --last;
            if (last <= end + 1 || kComparatives.find(q[last - 1]) == u32::npos) return std::nullopt;
            u32 twin = row.to;
            twin += q.substr(end, last - end);
            twin += U'吗';
            return ForeignWord{stop - at, std::move(twin)};
        }
        case Kind::kana_ending: {
            if (!before || !word_point(before)) return std::nullopt;
            size_t j = at;
            while (j < q.size() && hiragana(q[j])) {
                const u32* ending = std::find_if(std::begin(kKanaEndings), std::end(kKanaEndings),
                                                 [&](const u32& e) { return q.compare(j, e.size(), e) == 0; });
                if (ending == std::end(kKanaEndings)) return std::nullopt;
                j += ending->size();
            }
            if (j < q.size() && !pause_point(q[j])) return std::nullopt;
            return ForeignWord{j - at, row.to};
        }
        case Kind::japanese_mark:
        case Kind::kana_word:
            if (!context.japanese) return std::nullopt;
            break;
        case Kind::check: {
            if (before && !pause_point(before)) return std::nullopt;
            u32view earlier = q.substr(0, at);
            if (!std::any_of(std::begin(kRankings), std::end(kRankings),
                             [&](const u32& w) { return earlier.find(w) != u32view::npos; }))
                return std::nullopt;
            // The one checked: a short name, then the top or the bottom. A number, a time or a figure in it
            // (是不是上周最高, 是不是日本ACOS最高) is more than the ranking shows: read as typed.
            for (size_t k = end; k < q.size() && k <= end + 8 && !pause_point(q[k]) && !rt::is_ascii_digit(q[k]) &&
                                 u32view(U"周月年天季号今昨拜期").find(q[k]) == u32view::npos;
                 ++k)
                for (const u32& top : kCheckEnds) {
                    if (k == end || q.compare(k, top.size(), top) != 0 || names_figure(q.substr(end, k - end))) continue;
                    size_t past = k + top.size();
                    while (past < q.size() && u32view(U"啊呀吗嘛呢吧啦咩喇").find(q[past]) != u32view::npos) ++past;
                    if (past < q.size() && !pause_point(q[past])) continue;
                    return ForeignWord{past - at, row.to};
                }
            return std::nullopt;
        }
        case Kind::closing:
            if (!before || (after && word_point(after))) return std::nullopt;
            break;
        case Kind::linking:
            if (!before || !word_point(before)) return std::nullopt;
            break;
        case Kind::heading:
            if (before && rt::is_ideograph(before)) return std::nullopt;
            break;
        case Kind::holiday:
            if (!before || !(rt::is_ideograph(before) || kana(before)) || (after && rt::is_ideograph(after))) return std::nullopt;
            break;
        default: break;
    }
    return ForeignWord{row.from.size(), row.to};
}

const std::vector<const Row*>* rows_at(u32view q, size_t at) {
    const auto& index = rows_by_first();
    auto found = index.find(plain(lower(q[at])));
    return found == index.end() ? nullptr : &found->second;
}

// Whether a row opening on a number (7 derniers jours, 5 marzo, 5. März) may fit at `at`: a number there
// with a blank or a point after it; a number run onto a Chinese word (近30天) is passed over at once.
bool number_rows_may_fit(u32view q, size_t at) {
    if (!rt::is_ascii_digit(q[at])) return true;
    while (at < q.size() && rt::is_ascii_digit(q[at])) ++at;
    return at < q.size() && (rt::is_typed_blank(q[at]) || q[at] == U'.' || q[at] == U'-' || q[at] == U'–');
}

// Which languages' content words the question holds (German, Spanish, French), in one pass over its Latin
// words (a number opens some: 7 derniers jours).
struct LatinWords {
    bool german = false, spanish = false, french = false;
    unsigned sites = 0;  // one bit for each site language
};
LatinWords latin_words(u32view q) {
    LatinWords out;
    for (size_t i = 0; i < q.size() && !(out.german && out.spanish && out.french); ++i) {
        if (!(latin(q[i]) || rt::is_ascii_digit(q[i])) || (i && (latin(q[i - 1]) || rt::is_ascii_digit(q[i - 1])))) continue;
        if (const auto* rows = rows_at(q, i)) {
            const bool numbered = number_rows_may_fit(q, i);
            for (const Row* row : *rows) {
                if (!numbered && row->from[0] == U'#') continue;
                bool* held = row->kind == Kind::german    ? &out.german
                             : row->kind == Kind::spanish ? &out.spanish
                             : row->kind == Kind::french  ? &out.french
                                                          : nullptr;
                if (held && !*held && fit_latin(*row, q, i)) *held = true;
                if (row->kind == Kind::site && !(out.sites >> row->site & 1u) && fit_latin(*row, q, i))
                    out.sites |= 1u << row->site;
            }
        }
    }
    return out;
}

// Whether another word of the question asks an amount or which one (多少, 几件,
// 多久, 哪个, 谁), 好多 aside; 几 after 那/这/前/近… is a few (那几天, 前几周).
const u32 kAskingPoints = U"哪谁";
const u32 kAskingWords[] = {U"多少", U"多久", U"多大", U"多长"};
const u32 kFewAfter = U"那这前后近十好头";
bool asks(u32view q) {
    if (q.find_first_of(kAskingPoints) != u32::npos) return true;
    for (size_t at = q.find(U'几'); at != u32::npos; at = q.find(U'几', at + 1))
        if (!at || kFewAfter.find(q[at - 1]) == u32::npos) return true;
    return std::any_of(std::begin(kAskingWords), std::end(kAskingWords),
                       [&](const u32& w) { return q.find(w) != u32::npos; });
}

bool opens_quote(char32_t c) { return c == U'「' || c == U'『' || c == U'“' || c == U'‘' || c == U'《'; }
bool closes_quote(char32_t c) { return c == U'」' || c == U'』' || c == U'”' || c == U'’' || c == U'》'; }

// The stretches inside quotes, where what is typed is read as typed.
std::vector<std::pair<size_t, size_t>> quoted_stretches(u32view q) {
    std::vector<std::pair<size_t, size_t>> out;
    int depth = 0;
    bool ascii = false;
    size_t from = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        bool inside = depth || ascii;
        if (opens_quote(q[i])) ++depth;
        else if (closes_quote(q[i]) && depth) --depth;
        else if (q[i] == U'"') ascii = !ascii;
        bool now = depth || ascii;
        if (now && !inside) from = i;
        if (!now && inside) out.emplace_back(from, i);
    }
    if (depth || ascii) out.emplace_back(from, q.size());
    return out;
}

bool inside(const std::vector<std::pair<size_t, size_t>>& stretches, size_t at) {
    return std::any_of(stretches.begin(), stretches.end(),
                       [&](const auto& s) { return s.first < at && at < s.second; });
}

}  // namespace

// A German word read as Chinese joins a Chinese word of grammar beside it as
// the writing pass joins Chinese words (各个 Lager → 各个仓库, Umsatz 是多少):
// the blanks between go after 各/个/每/按/第, after a stock's kind (在途 Bestand → 在途库存) and before a single
// character.
const u32 kJoinsAfter = U"各个每按第的途售";

size_t blanks_from(u32view q, size_t at) {
    while (at < q.size() && rt::is_typed_blank(q[at])) ++at;
    return at;
}

ForeignWords::ForeignWords(u32view text) {
    const LatinWords held = latin_words(text);
    german_ = held.german;
    spanish_ = held.spanish;
    french_ = held.french;
    sites_ = held.sites;
    japanese_ = std::any_of(text.begin(), text.end(), kana);
    asian_ = asian_languages_held(text);
    market_ = market_languages_held(text);
    if (text.find(U"好多") != u32::npos || text.find(U"若干") != u32::npos) {
        u32 rest(text);
        for (const u32 word : {U"好多", U"若干"})
            for (size_t at = rest.find(word); at != u32::npos; at = rest.find(word, at)) rest.replace(at, 2, U"，");
        asks_ = asks(rest);
    }
    if (std::any_of(text.begin(), text.end(), [](char32_t c) { return opens_quote(c) || c == U'"'; }))
        quoted_ = quoted_stretches(text);
}

// A dialect word is never read inside a name of the seller lexicon (a name
// that begins before it and holds it): the names are found once, at the
// first dialect word of the question.
bool ForeignWords::in_name(u32view text, size_t at, size_t length) const {
    if (!names_) {
        u32 folded(text);
        for (char32_t& c : folded)
            if (c >= U'A' && c <= U'Z') c += 32;
        names_.emplace();
        for (const lexicon::Hit& hit : lexicon::names_in(folded)) names_->emplace_back(hit.start, hit.end);
    }
    return std::any_of(names_->begin(), names_->end(), [&](const auto& name) {
        return (name.first < at && at < name.second) || (name.first <= at && at + length <= name.second);
    });
}

// A face drawn in brackets ((╥﹏╥), （；´д｀）ゞ, (๑•̀ㅂ•́)و✧): a bracketed stretch of marks
// with no letter, digit or ideograph in it, and the marks run onto it.
static std::optional<size_t> kaomoji_end(u32view q, size_t at) {
    if (q[at] != U'(' && q[at] != U'（') return std::nullopt;
    size_t close = at + 1;
    while (close < q.size() && close < at + 14 && q[close] != U')' && q[close] != U'）') {
        char32_t c = q[close];
        if (rt::is_ideograph(c) || rt::is_ascii_digit(c) || (c < 0x80 && latin(c)) || c == U'(' || c == U'（') return std::nullopt;
        ++close;
    }
    if (close >= q.size() || close == at + 1 || (q[close] != U')' && q[close] != U'）')) return std::nullopt;
    size_t end = close + 1;
    while (end < q.size() && !rt::is_ideograph(q[end]) && !(q[end] < 0x80 && (latin(q[end]) || rt::is_ascii_digit(q[end]))) &&
           !clause_mark(q[end]) && !rt::is_typed_blank(q[end]))
        ++end;
    return end;
}

std::optional<ForeignWord> ForeignWords::at(u32view text, size_t at) const {
    if (std::optional<size_t> face = kaomoji_end(text, at); face && !inside(quoted_, at + 1))
        return ForeignWord{*face - at, U"，"};
    if (asian_ && !inside(quoted_, at))
        if (std::optional<ForeignWord> hit = asian_word_at(text, at, asian_); hit && !in_name(text, at, hit->length))
            return hit;
    if (market_ && !inside(quoted_, at))
        if (std::optional<ForeignWord> hit = market_word_at(text, at, market_); hit && !in_name(text, at, hit->length))
            return hit;
    size_t word = at;
    if (rt::is_typed_blank(text[at])) {
        if (!german_ || !at || kJoinsAfter.find(text[at - 1]) == u32::npos) return std::nullopt;
        word = blanks_from(text, at);
        if (word == text.size() || !latin(text[word])) return std::nullopt;
    }
    const auto* rows = rows_at(text, word);
    if (!rows) return std::nullopt;
    const bool numbered = number_rows_may_fit(text, word);
    // Inside a Latin word or a number (AB12345678) no Latin row starts: they are passed over unread.
    const bool inside_word = word && (latin(text[word - 1]) || rt::is_ascii_digit(text[word - 1]));
    for (const Row* row : *rows) {
        if (!numbered && row->from[0] == U'#') continue;
        if (inside_word && (latin_row(*row) || row->kind == Kind::mixed)) continue;
        std::optional<ForeignWord> hit = fit(*row, text, word, Context{german_, spanish_, french_, japanese_, asks_, sites_});
        if (!hit) continue;
        if ((dialect_row(row) || row->kind == Kind::mixed) && (inside(quoted_, at) || in_name(text, at, hit->length)))
            continue;
        if (!latin_row(*row)) return hit;
        if (word != at && hit->twin.empty()) return std::nullopt;
        size_t end = word + hit->length, next = blanks_from(text, end);
        if (next > end && next < text.size() && rt::is_ideograph(text[next]) &&
            (next + 1 == text.size() || !rt::is_ideograph(text[next + 1])))
            end = next;
        else if (spanish_row(*row) && next > end && next < text.size() &&
                 (hit->twin.empty() || kSpanishLeads.find(hit->twin.back()) != u32::npos))
            end = next;
        hit->length = end - at;
        return hit;
    }
    return std::nullopt;
}

bool may_hold_foreign_words(u32view question) {
    if (std::any_of(question.begin(), question.end(), kana)) return true;
    const LatinWords held = latin_words(question);
    return held.german || held.spanish || held.french || held.sites || may_hold_asian_words(question) ||
           market_languages_held(question) != 0;
}

}  // namespace harbex::kestrun

namespace harbex::kestrun::english_vocabulary {

void foreign_words(std::vector<rt::u32>& out) {
    for (const auto* rows : {&kGerman, &kSpanish, &kFrench})
        for (const Row& r : *rows) add_words(r.from, out);
}

}  // namespace harbex::kestrun::english_vocabulary
