// What the files of the foreign words share: the kinds of row and the rows'
// form, the rows of Japanese, Korean, German, Spanish and French words
// (foreign_word_rows.cpp) and of regional and classical Chinese words
// (regional_words.cpp), for the reading itself (foreign_words.cpp).
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun::foreign_words_detail {

using rt::u32;
using rt::u32view;

enum class Kind {
    word,     // as written, anywhere (between the row's not_after / not_before)
    german,   // a German content word: a whole Latin word, any case; ' ' is any blanks, '#' a number
    glue,     // a German function word: as german, in a question that holds a German content word
    spanish,  // a Spanish content word: as german, accents optional (pais, país)
    spanish_glue,  // a Spanish function word: as spanish, in a question that holds a Spanish content word
    french,   // a French content word: as spanish (accents optional, ' is either apostrophe)
    french_glue,  // a French function word: as french, in a question that holds a French content word
    check,    // 看下是不是 X 最高 after a ranking: the check the ranking answers, read as nothing
    japanese_mark,  // a mark Japanese writes where Chinese writes another (、 the comma): in a question with kana
    kana_ending,  // a run of hiragana closing a clause that is all endings of politeness and tone (ですね, かな)
    kana_word,  // a Japanese word Chinese also writes otherwise (件数): as word, in a question with kana
    closing,  // a particle closing a clause (nothing of a word after it)
    linking,  // a particle after a word (先月の売上)
    holiday,  // の日 of a holiday's name (敬老の日): after a word, before no ideograph
    heading,  // a word no ideograph stands before (先月の国别, 国别売上)
    amount,   // 好多 as 多少: only where no other word of the question asks
    degree,   // a degree word: only before an adjective, not before 多少 (超多少)
    answer,   // an answer word standing alone between clause marks (中, 管)
    opening,  // a word opening a clause (若): nothing of a word before it
    remark,   // a remark on an amount (卖了交关多, 老多的): read as nothing where it ends its clause
              // (a closing particle aside) and a word of another clause asks the figure
    before_figure,  // read only before a figure of the catalogue (有没有 + 销量, 广告之 + ACOS)
    remark_verb,  // a verb of selling or spending a remark on the amount follows (卖了 + 交关多, 卖得 + 挺火)
    emphasis, // 到底, 究竟 before a question word: read as nothing where the question asks
    emoticon, // an emoticon of letters and marks (QAQ, T_T, orz, ^_^): a pause, never inside a Latin word
    count,    // a count before a field word (四品牌, 三平台): each of its values, where no value stands before
    compare,  // 有没有比 … 多: the comparison asked as a yes/no question (比 … 多吗)
    exceeds,  // 有没有超过 + a period (有没有超过去年同期): the comparison with it (比去年同期多吗)
    mixed,    // an English verb in a Chinese clause (sell 了多少, check 一下): a whole Latin word, any case,
              // read only before a Chinese aspect, complement or amount; the blanks after it go with it
    signoff,  // a sign-off of letters or digits (3q, 88): a whole token closing the question or a clause,
              // after a clause mark (not a blank alone) or opening the question
    guess,    // a guess that there is none (冇得单子了吧, 没有货了吧): read as nothing where it is a clause of its
              // own closing with 吧/吗 and another clause asks the figure
    aside,    // the speaker's aside on themselves or the past (压根儿没看过…, 多会儿开始掉的？): the rest of its
              // clause is read as nothing where another clause asks or names a figure of the catalogue
    verdict,  // a verdict closing its clause (倍儿火, 才这点单): read as nothing where another clause asks or
              // names a figure of the catalogue
    site,     // a content word of another marketplace site's language (vendite, omzet, sprzedaż): as spanish,
              // umlauts optional too (forsaljning, satis)
    site_glue,  // a function word of such a language: as site, in a question that holds a content word of it
};

struct Row {
    u32 from, to;
    Kind kind = Kind::word;
    u32 not_after = U"";   // as typed after one of these
    u32 not_before = U"";  // as typed before one of these
    u32 only_before = U"";  // when set, read only before one of these
    u32 only_after = U"";   // when set, read only after one of these
    unsigned char site = 0;  // a site language's row: the language's place among site_languages()
};

// The catalogue's figures as sellers name them (classical 之 before one, 有没有 before one).
inline const u32 kClassicalFigures[] = {
    U"销售额", U"销量", U"订单量", U"订单数", U"毛利率", U"毛利", U"广告费", U"广告花费", U"花费", U"库存",
    U"可售库存", U"在途库存", U"ACOS", U"CPC", U"点击", U"曝光", U"收入", U"营收", U"业绩",
    U"广告花费", U"广告销售额", U"广告订单量", U"曝光量", U"点击量", U"库存周转天数", U"周转天数", U"成交额",
    U"营业额", U"毛利额", U"GMV",
};

// foreign_word_rows.cpp: Chinese written the Japanese way, English verbs typed into Chinese, German,
// Spanish and French words; a field with ごと or 毎 after it; Chinese written the Korean way.
extern const std::vector<Row> kJapanese;
extern const std::vector<Row> kMixedVerbs;
extern const std::vector<Row> kGerman;
extern const std::vector<Row> kSpanish;
extern const std::vector<Row> kFrench;
const std::vector<Row>& japanese_each_rows();
const std::vector<Row>& korean_rows();

// regional_words.cpp: regional Mandarin and dialect words, classical and literary turns.
const std::vector<Row>& dialect_rows();
const std::vector<Row>& classical_rows();
// The end of a degree and an amount or a word of selling well at `at` (交关多, 挺火), or of a large amount (不少).
size_t remark_after_verb(u32view q, size_t at);

}  // namespace harbex::kestrun::foreign_words_detail
