#include "text/symbols.hpp"

#include "text/english_countries.hpp"

#include <algorithm>
#include <optional>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// What a symbol says. A flag's regional indicators are read by their rule
// (U+1F1E6 is A), not by a row.
enum class Sense {
    exclusion,  // ❌ 🚫 before a value: 不要
    join,       // ➕ between two items: 和
    up,         // ⬆️ 📈: ascending, beside an order word
    down,       // ⬇️ 📉: descending, beside an order word
    question,   // ❓: ？
    exclaim,    // ❗: ！
    hot,        // 🔥 🏆: the top, where a top N is asked
    top,        // 🔝: top
    money,      // 💰 💵: the amount (never a currency)
    stock,      // 📦: the stock
    versus,     // 🆚: vs
    ten,        // 🔟: 10
    unequal,    // ≠ between a field and a value, or before a value: 不含 / 不要
    then,       // → ⇒ between clauses: 然后; between two dates: 至
    total,      // ∑ before a figure: 合计
    change,     // Δ before a figure: the change a 环比/同比 beside it asks
    about,      // ≈ before 多少: 大概
};

struct SymbolRow {
    char32_t point;
    Sense sense;
};

// The symbols of meaning, by code point.
constexpr SymbolRow kSymbols[] = {
    {0x0394, Sense::change},     // Δ
    {0x03A3, Sense::total},      // Σ
    {0x203C, Sense::exclaim},    // ‼
    {0x2049, Sense::question},   // ⁉
    {0x2191, Sense::up},         // ↑
    {0x2192, Sense::then},       // →
    {0x2193, Sense::down},       // ↓
    {0x21D2, Sense::then},       // ⇒
    {0x21E7, Sense::up},         // ⇧
    {0x21E8, Sense::then},       // ⇨
    {0x21E9, Sense::down},       // ⇩
    {0x2206, Sense::change},     // ∆
    {0x2211, Sense::total},      // ∑
    {0x2248, Sense::about},      // ≈
    {0x2260, Sense::unequal},    // ≠
    {0x23EB, Sense::up},         // ⏫
    {0x23EC, Sense::down},       // ⏬
    {0x26D4, Sense::exclusion},  // ⛔
    {0x2716, Sense::exclusion},  // ✖
    {0x2717, Sense::exclusion},  // ✗
    {0x2718, Sense::exclusion},  // ✘
    {0x274C, Sense::exclusion},  // ❌
    {0x2753, Sense::question},   // ❓
    {0x2754, Sense::question},   // ❔
    {0x2755, Sense::exclaim},    // ❕
    {0x2757, Sense::exclaim},    // ❗
    {0x2795, Sense::join},       // ➕
    {0x2796, Sense::exclusion},  // ➖
    {0x27A1, Sense::then},       // ➡
    {0x27F6, Sense::then},       // ⟶
    {0x2934, Sense::up},         // ⤴
    {0x2935, Sense::down},       // ⤵
    {0x2B06, Sense::up},         // ⬆
    {0x2B07, Sense::down},       // ⬇
    {0x2B61, Sense::up},         // ⭡
    {0x2B63, Sense::down},       // ⭣
    {0x1F19A, Sense::versus},    // 🆚
    {0x1F3C6, Sense::hot},       // 🏆
    {0x1F4B0, Sense::money},     // 💰
    {0x1F4B2, Sense::money},     // 💲
    {0x1F4B4, Sense::money},     // 💴
    {0x1F4B5, Sense::money},     // 💵
    {0x1F4B6, Sense::money},     // 💶
    {0x1F4B7, Sense::money},     // 💷
    {0x1F4B8, Sense::money},     // 💸
    {0x1F4C8, Sense::up},        // 📈
    {0x1F4C9, Sense::down},      // 📉
    {0x1F4E6, Sense::stock},     // 📦
    {0x1F51D, Sense::top},       // 🔝
    {0x1F51F, Sense::ten},       // 🔟
    {0x1F525, Sense::hot},       // 🔥
    {0x1F53C, Sense::up},        // 🔼
    {0x1F53D, Sense::down},      // 🔽
    {0x1F6AB, Sense::exclusion}, // 🚫
    {0x1F911, Sense::money},     // 🤑
};

const SymbolRow* symbol_row(char32_t c) {
    auto it = std::lower_bound(std::begin(kSymbols), std::end(kSymbols), c,
                               [](const SymbolRow& r, char32_t p) { return r.point < p; });
    return it != std::end(kSymbols) && it->point == c ? it : nullptr;
}

// The words that already say what a hint or an arrow would (lower-case
// ASCII, as the question's ASCII is lowered for the look).
const u32view kMoneyWords[] = {U"额", U"钱", U"费", U"毛利", U"利润", U"花费", U"成本", U"收入", U"营收", U"价",
                               U"元", U"美金", U"币", U"金", U"gmv", U"sales", U"revenue", U"spend", U"profit",
                               U"price", U"cost", U"roi", U"roas", U"acos", U"cpc", U"usd", U"eur", U"gbp", U"jpy",
                               U"rmb", U"cny"};
const u32view kStockWords[] = {U"库存", U"在途", U"可售", U"仓", U"库龄", U"周转", U"备货", U"断货", U"补货",
                               U"在库", U"stock", U"inventory", U"fba", U"qty"};
const u32view kDescending[] = {U"从多到少", U"从高到低", U"由高到低", U"由多到少", U"从大到小", U"由大到小",
                               U"高到低", U"多到少", U"大到小", U"降序", U"倒序", U"desc"};
const u32view kAscending[] = {U"从少到多", U"从低到高", U"由低到高", U"由少到多", U"从小到大", U"由小到大",
                              U"低到高", U"少到多", U"小到大", U"升序", U"正序", U"asc"};
const u32view kSorting[] = {U"排序", U"排列", U"排名", U"排个序", U"排一下", U"排下", U"sort", U"order by"};
const u32view kNegations[] = {U"不", U"除", U"排除", U"去掉", U"别", U"非", U"没", U"剔除", U"刨"};

bool regional(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool tag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }
bool selector(char32_t c) { return c == 0xFE0E || c == 0xFE0F; }
bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool ascii_alnum(char32_t c) { return c < 0x80 && rt::is_ascii_alnum(c); }
bool full_width_alnum(char32_t c) {
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

// A character of a word, a value or a figure (a flag is a country).
bool word_char(char32_t c) {
    if (c < 0x80) return rt::is_ascii_alnum(c);
    if (full_width_alnum(c) || regional(c)) return true;
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xFE00 && c <= 0xFE0F) return false;
    if (c >= 0xFF00 && c <= 0xFF65) return false;
    if (c >= 0x1F000 && c <= 0x1FAFF) return false;
    if (tag(c)) return false;
    return c >= 0xC0;
}

// ---- blanks to fill: a report line pasted with its figure left blank
// (上周销售额为____元, 订单量合计（  ）单, 毛利：Aurora ____ / 北岸 ____).
// The blank is the figure asked, read as 多少 (哪个 where it follows a
// ranked field: 销量最高的渠道是____), so that the unit after it is read as
// the unit after 多少 is and values each followed by one are a row each.

enum class BlankForm { none, sure, question_marks, letters };

bool underscore(char32_t c) { return c == U'_' || c == 0xFF3F; }
bool opening(char32_t c) { return c == U'(' || c == 0xFF08 || c == U'[' || c == 0x3010 || c == 0xFF3B; }
bool closing(char32_t c) { return c == U')' || c == 0xFF09 || c == U']' || c == 0x3011 || c == 0xFF3D; }
bool question_mark(char32_t c) { return c == U'?' || c == 0xFF1F; }
bool letter_x(char32_t c) { return c == U'x' || c == U'X' || c == 0xFF58 || c == 0xFF38; }

// The form of a blank starting at i and its end: a run of two or more
// underscores (any full-width one), brackets holding only spaces or
// underscores, two or more question marks, two to four x's standing alone.
// The last two are blanks only in a figure's place (read_symbols decides).
std::pair<BlankForm, size_t> blank_at(u32view q, size_t i) {
    const size_t n = q.size();
    char32_t c = q[i];
    if (underscore(c)) {
        size_t e = i;
        bool wide = false;
        while (e < n && underscore(q[e])) wide = wide || q[e++] != U'_';
        if (e - i >= 2 || wide) return {BlankForm::sure, e};
        return {BlankForm::none, i};
    }
    if (opening(c)) {
        size_t e = i + 1;
        while (e < n && (blank(q[e]) || underscore(q[e]))) ++e;
        if (e < n && closing(q[e])) return {BlankForm::sure, e + 1};
        return {BlankForm::none, i};
    }
    if (question_mark(c)) {
        size_t e = i;
        while (e < n && question_mark(q[e])) ++e;
        return e - i >= 2 ? std::pair{BlankForm::question_marks, e} : std::pair{BlankForm::none, i};
    }
    if (letter_x(c)) {
        if (i > 0 && ascii_alnum(q[i - 1])) return {BlankForm::none, i};
        size_t e = i;
        while (e < n && letter_x(q[e])) ++e;
        if (e - i < 2 || e - i > 4 || (e < n && ascii_alnum(q[e]))) return {BlankForm::none, i};
        return {BlankForm::letters, e};
    }
    return {BlankForm::none, i};
}

// The characters a unit of a figure starts with (元, 万元, 件, 单, %, 美元…).
const u32view kUnitStarts = U"元万千百件单个笔块刀%％美欧英日韩人次天台套箱";
// What closes or parts a blank's clause.
const u32view kClauseMarks = U"，,。．；;！!？?、/／：:)）]】";

// Could hold a symbol or a blank this reader reads: the fast path of a question without one.
bool may_hold_symbols(u32view q) {
    for (size_t i = 0; i < q.size(); ++i) {
        char32_t c = q[i];
        if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0x0394 || c == 0x03A3 ||
            c == U'&' || c == U'>' || c == U'!')
            return true;
        if ((underscore(c) || opening(c) || question_mark(c) || letter_x(c)) && blank_at(q, i).first != BlankForm::none)
            return true;
    }
    return false;
}

bool holds_any(u32view text, const u32view* words, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (text.find(words[i]) != u32view::npos) return true;
    return false;
}
template <size_t N>
bool holds_any(u32view text, const u32view (&words)[N]) {
    return holds_any(text, words, N);
}

// A top N named: top, 前3, 前十.
bool names_top(u32view lowered) {
    if (lowered.find(U"top") != u32view::npos || lowered.find(U"头部") != u32view::npos ||
        lowered.find(U'榜') != u32view::npos)
        return true;
    for (size_t at = lowered.find(U'前'); at != u32view::npos; at = lowered.find(U'前', at + 1)) {
        size_t next = at + 1;
        while (next < lowered.size() && blank(lowered[next])) ++next;
        if (next < lowered.size() && (ascii_alnum(lowered[next]) || u32view(U"一二三四五六七八九十两").find(lowered[next]) != u32view::npos))
            return true;
    }
    return false;
}

struct Look {
    u32 lowered;  // the question with its ASCII in lower case
    bool money = false, stock = false, descending = false, ascending = false, sorting = false, top = false;
    explicit Look(u32view q) : lowered(q) {
        for (char32_t& c : lowered)
            if (c >= U'A' && c <= U'Z') c += 32;
        money = holds_any(lowered, kMoneyWords);
        stock = holds_any(lowered, kStockWords);
        descending = holds_any(lowered, kDescending);
        ascending = holds_any(lowered, kAscending);
        sorting = holds_any(lowered, kSorting);
        top = names_top(lowered);
    }
};

const char* kArrowUnclear = "可能是排序方向，也可能是涨跌，问题里没有「从高到低」「升序」这类说法来确认";
const char* kArrowConflict = "和问题里写的排序方向相反";
const char* kExclusionUnclear = "没有紧跟在要排除的值或字段前面，不清楚要排除什么";
const char* kJoinUnclear = "前后不是两项可以并列的内容，不清楚要加上什么";
const char* kHotUnclear = "没有「top N」「前N」这类条数，不清楚是要热销的前几名还是只是强调";
const char* kRegionUnclear = "是一个地区的旗帜，不是目录里的国家代码";
const char* kUnequalUnclear = "不在一个字段和它的值之间（也不在要排除的值前面），不清楚哪一项不等于什么";
const char* kChangeUnclear = "是变化量，但问题里没有「环比」「同比」，不清楚和哪个时期比";
const char* kAboutUnclear = "是约等于，不清楚是要近似值还是一个条件";

// Words that say the change a Δ asks is a comparison (lower-case ASCII).
const u32view kComparing[] = {U"环比", U"同比", U"yoy", U"mom", U"wow", U"对比", U"相比"};

}  // namespace

SymbolReading read_symbols(u32view question) {
    SymbolReading out;
    WritingReading& r = out.traced;
    r.typed = u32(question);
    if (!may_hold_symbols(question)) {
        r.question = r.typed;
        return out;
    }
    std::optional<Look> look;
    auto seen = [&]() -> const Look& {
        if (!look) look.emplace(question);
        return *look;
    };
    const size_t n = question.size();
    u32& q = r.question;
    q.reserve(n + 8);
    r.typed_at.reserve(n + 8);
    auto emit = [&](u32view text, size_t at) {
        q += text;
        r.typed_at.insert(r.typed_at.end(), text.size(), at);
    };
    auto note = [&](size_t from, size_t to, u32view read) {
        std::pair<u32, u32> word{u32(question.substr(from, to - from)), u32(read)};
        if (std::find(r.words.begin(), r.words.end(), word) == r.words.end()) r.words.push_back(std::move(word));
    };
    auto ask = [&](size_t from, size_t to, const char* why) {
        std::pair<u32, std::string> item{u32(question.substr(from, to - from)), why};
        if (std::find(out.unclear.begin(), out.unclear.end(), item) == out.unclear.end())
            out.unclear.push_back(std::move(item));
    };
    // The first character after blanks and selectors from `at`, and the last before `at`.
    auto after = [&](size_t at) -> char32_t {
        while (at < n && (blank(question[at]) || selector(question[at]))) ++at;
        return at < n ? question[at] : 0;
    };
    auto before = [&](size_t at) -> char32_t {
        while (at && (blank(question[at - 1]) || selector(question[at - 1]))) --at;
        return at ? question[at - 1] : 0;
    };
    // A word read in a symbol's place stands apart from the Latin letters and digits beside it.
    auto emit_word = [&](u32view word, size_t from, size_t to) {
        if (!q.empty() && ascii_alnum(q.back()) && ascii_alnum(word.front())) emit(U" ", from);
        emit(word, from);
        if (to < n && ascii_alnum(question[to]) && ascii_alnum(word.back())) emit(U" ", from);
        note(from, to, word);
    };
    // The word a blank at [from, to) is read as: empty after 多少 (多少____,
    // the figure asked already), none where the form stands in no figure's
    // place (销售额多少？？, xx店铺), and stays as typed.
    auto blank_word = [&](BlankForm form, size_t from, size_t to) -> std::optional<u32view> {
        u32view said = u32view(q);
        while (!said.empty() && blank(said.back())) said.remove_suffix(1);
        if (said.ends_with(U"多少") || said.ends_with(U"几")) return form == BlankForm::sure ? std::optional(u32view()) : std::nullopt;
        char32_t l = before(from), r2 = after(to);
        // A blank opening its clause (- [ ] 上周销售额, ____店铺) fills no figure's place.
        bool lead = word_char(l) || u32view(U"=：:/／、").find(l) != u32view::npos;
        if (!lead) return std::nullopt;
        if (form == BlankForm::question_marks) {
            // ？？ ends a question; before a unit or another item it is the figure.
            if (!word_char(l) || said.ends_with(U"吗") || said.ends_with(U"呢") || said.ends_with(U"么")) return std::nullopt;
            if (!r2 || (kUnitStarts.find(r2) == u32view::npos && r2 != U'、' && r2 != U'/' && r2 != 0xFF0F))
                return std::nullopt;
        } else if (form == BlankForm::letters) {
            // xx in a figure's place: after what it fills, before its unit or the clause's end.
            if (r2 && kUnitStarts.find(r2) == u32view::npos && kClauseMarks.find(r2) == u32view::npos)
                return std::nullopt;
        }
        // 最高的渠道是____ / 排第一的仓库为____: the ranked field's top one.
        size_t clause = said.size();
        while (clause && kClauseMarks.find(said[clause - 1]) == u32view::npos) --clause;
        u32view part = said.substr(clause);
        if (part.ends_with(U"是") || part.ends_with(U"为")) {
            part.remove_suffix(1);
            size_t top = std::min(part.find(U'最'), part.find(U"第一"));
            size_t of = part.rfind(U'的');
            if (top != u32view::npos && of != u32view::npos && of > top && of + 1 < part.size()) return U"哪个";
        }
        return U"多少";
    };
    for (size_t i = 0; i < n;) {
        char32_t c = question[i];
        if (underscore(c) || opening(c) || question_mark(c) || letter_x(c)) {
            auto [form, end] = blank_at(question, i);
            if (form != BlankForm::none) {
                std::optional<u32view> word = blank_word(form, i, end);
                if (!word) emit(question.substr(i, end - i), i);
                else if (!word->empty()) emit_word(*word, i, end);
                i = end;
                continue;
            }
        }
        if (regional(c) && i + 1 < n && regional(question[i + 1])) {
            // Two regional indicators are the two letters of a country code.
            char32_t code[2] = {U'A' + (c - 0x1F1E6), U'A' + (question[i + 1] - 0x1F1E6)};
            size_t end = i + 2;
            while (end < n && selector(question[end])) ++end;
            // Beside the country written out (加拿大站…🇨🇦) the flag restates it.
            char32_t folded[2] = {code[0] + 32, code[1] + 32};
            const char32_t* name = english_country_value(u32view(folded, 2), u32view(code, 2));
            if (name && question.find(name) != u32view::npos) {
                emit(question.substr(i, end - i), i);
                i = end;
                continue;
            }
            bool after_code = !q.empty() && (ascii_alnum(q.back()));
            if (after_code) emit(U" ", i);
            emit(u32view(code, 2), i);
            if (end < n && (ascii_alnum(question[end]) || regional(question[end]))) emit(U" ", i);
            note(i, end, u32view(code, 2));
            i = end;
            continue;
        }
        if (c == 0x1F3F4 && i + 1 < n && tag(question[i + 1])) {
            // A region's flag (England, Scotland): no country code of the catalogue.
            size_t end = i + 1;
            while (end < n && tag(question[end])) ++end;
            ask(i, end, kRegionUnclear);
            emit(question.substr(i, end - i), i);
            i = end;
            continue;
        }
        // Notation typed in ASCII: -> and => are arrows; & between two items is
        // 和 (P&L, AT&T written close stay words); != and <> before a value
        // exclude it (a field before them is the half-SQL reader's). @ before a
        // site or a time (@美国, @上周) the later readers read as they read a
        // mention, and it stays as typed.
        if ((c == U'-' || c == U'=') && i + 1 < n && question[i + 1] == U'>') {
            size_t end = i + 2;
            char32_t l = before(i), r2 = after(end);
            if (word_char(l) && word_char(r2))
                emit_word(rt::is_ascii_digit(l) && rt::is_ascii_digit(r2) ? U"至" : U"然后", i, end);
            else emit(question.substr(i, 2), i);
            i = end;
            continue;
        }
        if (c == U'&') {
            bool close = i && i + 1 < n && ascii_alnum(question[i - 1]) && ascii_alnum(question[i + 1]);
            // 时间=本月&指标=销量: & parts the slots of a query string.
            size_t key = i + 1;
            while (key < n && word_char(question[key])) ++key;
            if (key < n && (question[key] == U'=' || question[key] == U':' || question[key] == U'：')) close = true;
            if (close || !word_char(before(i)) || !word_char(after(i + 1))) emit(u32view(&question[i], 1), i);
            else emit_word(U"和", i, i + 1);
            ++i;
            continue;
        }
        if (((c == U'!' && i + 1 < n && question[i + 1] == U'=') || (c == U'<' && i + 1 < n && question[i + 1] == U'>')) &&
            !word_char(before(i)) && word_char(after(i + 2))) {
            emit_word(U"不要", i, i + 2);
            i += 2;
            continue;
        }
        const SymbolRow* row = symbol_row(c);
        if (!row) {
            emit(u32view(&question[i], 1), i);
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < n && selector(question[end])) ++end;
        u32view rest = question.substr(end);
        while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
        switch (row->sense) {
            case Sense::exclusion: {
                bool opens = i == 0 || !word_char(question[i - 1]);
                if (!opens || !word_char(after(end))) {
                    ask(i, end, kExclusionUnclear);
                    emit(question.substr(i, end - i), i);
                    break;
                }
                bool negated = std::any_of(std::begin(kNegations), std::end(kNegations),
                                           [&](u32view w) { return rest.substr(0, w.size()) == w; });
                if (negated) break;  // ❌不要Temu: the word says it
                emit_word(U"不要", i, end);
                break;
            }
            case Sense::join:
                if (word_char(before(i)) && word_char(after(end))) emit_word(U"和", i, end);
                else {
                    ask(i, end, kJoinUnclear);
                    emit(question.substr(i, end - i), i);
                }
                break;
            case Sense::up:
            case Sense::down: {
                const Look& l = seen();
                bool up = row->sense == Sense::up;
                // A top N ranks from the top: ↓ set before the figure it ranks by
                // restates that (Top5 ↓ 销量), ↑ there goes against it; written
                // after a figure (销量↓) it may be a fall, and stays unclear.
                bool ranks = l.top && !l.ascending && !l.descending && (i == 0 || !word_char(question[i - 1])) &&
                             word_char(after(end));
                bool agrees = up ? l.ascending : l.descending || ranks;
                bool opposes = up ? l.descending || ranks : l.ascending;
                // A chart set apart by punctuation (销售额！！📈, 📈 上月…) with no order word is decoration.
                bool chart = c == 0x1F4C8 || c == 0x1F4C9;
                bool apart = (i == 0 || (!word_char(question[i - 1]) && !blank(question[i - 1]))) &&
                             (end == n || !word_char(question[end]));
                if (chart && apart && !opposes && !agrees && !l.sorting) {
                    emit(question.substr(i, end - i), i);
                } else if (opposes) {
                    ask(i, end, kArrowConflict);
                    emit(question.substr(i, end - i), i);
                } else if (agrees) {
                    emit(question.substr(i, end - i), i);  // restates the order word: language
                } else if (l.sorting) {
                    emit_word(up ? U"升序" : U"降序", i, end);
                } else {
                    ask(i, end, kArrowUnclear);
                    emit(question.substr(i, end - i), i);
                }
                break;
            }
            case Sense::question:
                emit(U"？", i);
                break;
            case Sense::exclaim:
                emit(U"！", i);
                break;
            case Sense::hot: {
                // Emphasis set apart; written onto a word with no top N (🔥款, 🔥渠道SKU), a reading of its own.
                bool apart = end == n || !word_char(question[end]);
                if (seen().top || apart) emit(question.substr(i, end - i), i);
                else {
                    ask(i, end, kHotUnclear);
                    emit(question.substr(i, end - i), i);
                }
                break;
            }
            case Sense::top:
                emit_word(U"top", i, end);
                break;
            case Sense::versus:
                emit_word(U"vs", i, end);
                break;
            case Sense::ten:
                emit_word(U"10", i, end);
                break;
            case Sense::money: {
                // 多少💰 is 多少钱; beside a figure of money a restatement; otherwise the money asked.
                u32view said = u32view(q);
                while (!said.empty() && blank(said.back())) said.remove_suffix(1);
                bool how_much = said.ends_with(U"多少") || said.ends_with(U"几");
                if (how_much || !seen().money) emit_word(U"钱", i, end);
                else emit(question.substr(i, end - i), i);
                break;
            }
            case Sense::unequal: {
                // 国家≠美国 is 国家 != 美国, read by the half-SQL reader with
                // the catalogue; ≠美国 alone is 不要美国. Never dropped.
                char32_t l = before(i), r2 = after(end);
                if (!word_char(r2)) {
                    ask(i, end, kUnequalUnclear);
                    emit(question.substr(i, end - i), i);
                } else if (word_char(l)) {
                    emit_word(U" != ", i, end);
                } else {
                    emit_word(U"不要", i, end);
                }
                break;
            }
            case Sense::then: {
                char32_t l = before(i), r2 = after(end);
                if (word_char(l) && word_char(r2))
                    emit_word(rt::is_ascii_digit(l) && rt::is_ascii_digit(r2) ? U"至" : U"然后", i, end);
                else emit(question.substr(i, end - i), i);
                break;
            }
            case Sense::total:
                if (word_char(after(end))) emit_word(U"合计", i, end);
                else emit(question.substr(i, end - i), i);
                break;
            case Sense::change:
                // Δ毛利 上月环比: the comparison says the change; alone it says no period.
                if (word_char(after(end)) && holds_any(seen().lowered, kComparing)) {
                    note(i, end, U"环比/同比的变化");
                } else {
                    ask(i, end, kChangeUnclear);
                    emit(question.substr(i, end - i), i);
                }
                break;
            case Sense::about:
                if (rest.starts_with(U"多少") || rest.starts_with(U"几")) emit_word(U"大概", i, end);
                else {
                    ask(i, end, kAboutUnclear);
                    emit(question.substr(i, end - i), i);
                }
                break;
            case Sense::stock:
                if (!seen().stock) emit_word(U"库存", i, end);
                else emit(question.substr(i, end - i), i);
                break;
        }
        i = end;
    }
    r.typed_at.push_back(n);
    r.changed = q != r.typed;
    out.changed = r.changed;
    return out;
}

void disclose_symbols(py::handle contract, const SymbolReading& reading) {
    if (!reading.changed || !rt::is_dict(contract)) return;
    quote_as_typed(contract, reading.traced);
    if (!rt::py_equal(rt::get(contract, "status"), py::str("planned")) || reading.traced.words.empty()) return;
    py::object answer = rt::get(contract, "answer_contract");
    py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    if (!rt::is_list(list)) return;
    std::string words;
    for (const auto& [typed, read] : reading.traced.words)
        words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」→「" + rt::u32to8(read) + "」";
    py::reinterpret_borrow<py::list>(list).append(
        rt::from_utf8("问题里的符号按含义理解：" + words + "；结论引用问题时照用户原文。"));
    py::object ref = rt::get(contract, "execution_ref");
    if (rt::is_dict(ref) && rt::truthy(rt::get(ref, "plan_integrity"))) {
        static PyObject* attach =
            py::object(py::module_::import("harbex.query.services.planner.plan_integrity").attr("attach")).release().ptr();
        py::reinterpret_borrow<py::object>(attach)(contract);
    }
}

void bind_symbols(py::module_& m) {
    m.def(
        "_read_symbols",
        [](py::object text) {
            rt::require_str(text, "text");
            SymbolReading r = read_symbols(rt::to_u32(text));
            py::list words, unclear;
            for (const auto& [typed, read] : r.traced.words)
                words.append(py::make_tuple(rt::from_u32(typed), rt::from_u32(read)));
            for (const auto& [typed, why] : r.unclear) unclear.append(rt::from_u32(typed));
            return py::make_tuple(rt::from_u32(r.traced.question), words, unclear);
        },
        py::arg("text"));
}

}  // namespace harbex::kestrun
