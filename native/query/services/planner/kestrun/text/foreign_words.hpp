// Words of other languages and dialects that sellers mix into a Chinese
// question, read by their Mandarin twins where the question is first written
// down for the readers (the writing pass), so that every later reader
// (metrics, fields, values, order, time) reads the twin:
// - Chinese written the Japanese way: shinjitai characters (売 for 卖), kana
//   particles between words (先月の売上), Japanese words for the catalogue's
//   figures and fields (売上, 注文数, 在庫, 粗利, ブランド別) and for periods
//   (先月, 今週, 先々月, 一昨日, 今四半期); a holiday written X の日 is
//   X之日, the name the calendar knows.
// - German words among Chinese or English (letzte Woche, Umsatz, nach Marke,
//   ohne heute, Weihnachten), with their articles and inflections.
// - Spanish words among Chinese or alone (ventas por país, pedidos de la semana
//   pasada, unidades vendidas en Canadá, en euros, sin Temu, porfa), with or
//   without their accents; its function words only beside a Spanish content word.
// - The languages of the other marketplace sites (Italian, Portuguese, Dutch,
//   Polish, Swedish, Turkish; site_languages.hpp), and the month and weekday
//   names of these and of German, Spanish and French (gennaio, 5 marzo, Montag).
// - Regional Mandarin and dialect words: Wu (伐, 交关, 哪能, 迭个, 辰光, 今朝,
//   上个号头, 除脱), Minnan and Taiwan Mandarin (有卖多少 as 卖多少, 歹势, 阮),
//   Cantonese beyond the writing pass's rows (话我知, 冇得算), the North-East
//   and Beijing (嘎嘎, 劳驾), Henan and Tianjin (中不中, 恁, 介个), Sichuan,
//   Chongqing and Hunan (好多 as 多少 where nothing else asks, 莫得, 么子, a
//   closing 噻/嘛/咯), and by class the function words Hubei, Hunan, Shaanxi and their
//   neighbours share (么样, 么斯, 冒得, 看下子, 跟我 for 帮我, 哒, 多些, 晓得吧, 嫑);
//   an interjection (么样搞的) or a guess that there is none (冇得单子了吧) standing
//   as a clause of its own is read as nothing where another clause asks the figure.
//   Negations become Mandarin negations (覅, 勿, 冇得算),
//   so an exclusion stays one. Each row is read only where its neighbours
//   say it is the dialect word (有 only before a selling verb, 中 only as an
//   answer standing alone, a degree word only before an adjective), and
//   never inside quotes or inside a name of the seller lexicon.
// - Classical and literary turns (几何, 凡几, 孰多孰寡 as a row each, 孰为最, 之 before a
//   figure, 诸, 皆, 惟, 抑或, 兼, 逾 and 不及 as the conditions they are, 次日 after a named
//   day) and a count before a field word (四品牌 as 四个品牌).
// - Colloquial leftovers: a remark on the amount (卖了交关多, 货老多的, 卖得挺火) read as
//   nothing where it ends its clause and another clause asks the figure; 到底/究竟 before a
//   question; spending verbs (用掉, 烧掉, 砸进去); 有没有 before a figure, stock, money or
//   orders (the figure answers it), before a place sold to (the place is the filter) and
//   before 比 … 多 (the comparison).
// - Emoticons of letters and marks, faces drawn in brackets and WeChat's stickers typed as
//   text ([捂脸]): pauses.
// Each language is one table of words and their twins; a new word is one row.
// A German function word (nach, pro, ohne, der…) is read only in a question
// that holds a German content word, so English and catalogue values keep
// their own reading; a word for a figure the catalogue lacks (Konversionsrate,
// 客単価) is read as its Chinese name and stays asked.
#pragma once

#include "rt/all.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace harbex::kestrun {

struct ForeignWord {
    size_t length;  // points of the text the word takes
    rt::u32 twin;   // its Mandarin twin
};

// The foreign words of one question (traditional characters already read as simplified).
class ForeignWords {
public:
    explicit ForeignWords(rt::u32view text);
    // The word that starts at `at`, if any (the longest that fits).
    std::optional<ForeignWord> at(rt::u32view text, size_t at) const;

private:
    bool in_name(rt::u32view text, size_t at, size_t length) const;

    bool german_ = false;  // the question holds a German content word
    bool spanish_ = false;  // the question holds a Spanish content word
    bool french_ = false;  // the question holds a French content word
    bool japanese_ = false;  // the question holds kana
    unsigned sites_ = 0;  // the other sites' languages whose content words the question holds, one bit each
    bool asks_ = false;    // a word of the question asks, 好多 aside
    unsigned asian_ = 0;   // the Asian marketplace languages the question holds a content word of
    unsigned market_ = 0;  // Russian, Arabic and Filipino, likewise (market_languages.hpp)
    std::vector<std::pair<size_t, size_t>> quoted_;  // stretches inside quotes
    mutable std::optional<std::vector<std::pair<size_t, size_t>>> names_;  // the seller lexicon's names, when needed
};

// Whether a question without ideographs may still hold a word read here (kana, a German word).
bool may_hold_foreign_words(rt::u32view question);

}  // namespace harbex::kestrun
