#include "text/foreign_words.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

enum class Kind {
    word,     // as written, anywhere (between the row's not_after / not_before)
    german,   // a German content word: a whole Latin word, any case; ' ' is any blanks, '#' a number
    glue,     // a German function word: as german, in a question that holds a German content word
    closing,  // a particle closing a clause (nothing of a word after it)
    linking,  // a particle after a word (先月の売上)
    holiday,  // の日 of a holiday's name (敬老の日): after a word, before no ideograph
    heading,  // a word no ideograph stands before (先月の国别, 国别売上)
};

struct Row {
    u32 from, to;
    Kind kind = Kind::word;
    u32 not_after = U"";   // as typed after one of these
    u32 not_before = U"";  // as typed before one of these
};

bool ideograph(char32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || c >= 0x20000; }
bool kana(char32_t c) { return c >= 0x3041 && c <= 0x30FF && c != 0x30FB; }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }
const u32 kUmlauts = U"äöüÄÖÜß";
bool latin(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || kUmlauts.find(c) != u32::npos;
}
char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c == U'Ä') return U'ä';
    if (c == U'Ö') return U'ö';
    if (c == U'Ü') return U'ü';
    return c;
}
bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }
// A point of a word: an ideograph, kana, a Latin letter or a digit.
bool word_point(char32_t c) { return ideograph(c) || kana(c) || latin(c) || digit(c) || (c >= 0xFF10 && c <= 0xFF5A); }

// The Mandarin twins of Chinese written the Japanese way, spelt as the
// question reads after traditional characters are simplified (週 → 周, 販 → 贩, 順 → 顺,
// 庫 → 库, 別 → 别, 計 → 计, 費 → 费, 現 → 现).
const std::vector<Row> kJapanese = {
    // The catalogue's figures and fields.
    {U"売上高", U"销售额"}, {U"売り上げ", U"销售额"}, {U"売上げ", U"销售额"}, {U"売上", U"销售额"},
    {U"売上金额", U"销售额"}, {U"贩売额", U"销售额"}, {U"贩売金额", U"销售额"},
    {U"贩売数量", U"销量"}, {U"贩売数", U"销量"}, {U"売上数量", U"销量"}, {U"売れた数", U"销量"}, {U"売れ数", U"销量"},
    {U"注文件数", U"订单量"}, {U"注文数", U"订单量"}, {U"受注数", U"订单量"}, {U"受注件数", U"订单量"}, {U"注文", U"订单"},
    {U"粗利益率", U"毛利率"}, {U"粗利率", U"毛利率"}, {U"粗利益", U"毛利"}, {U"粗利", U"毛利"},
    {U"在库回転日数", U"库存周转天数"}, {U"在库日数", U"库存周转天数"},
    // 在库 is Mandarin's 在 + 库存 in 现在库存, 还在库里.
    {U"在库", U"库存", Kind::word, U"现正还仍都也就只实存所不", U"存里中内房区位"},
    {U"広告费", U"广告费"}, {U"広告", U"广告"}, {U"客単価", U"客单价"},
    {U"ブランド", U"品牌"}, {U"プラットフォーム", U"平台"}, {U"チャネル", U"渠道"}, {U"チャンネル", U"渠道"},
    {U"ショップ", U"店铺"}, {U"ストア", U"店铺"}, {U"仓库", U"仓库"}, {U"部门", U"部门"},
    // A field with 别 after it is each of its values (国别売上, ブランド别); after a
    // Chinese word 别 is "don't" (美国别算, 上个月别看).
    {U"ブランド别", U"各品牌"}, {U"プラットフォーム别", U"各平台"}, {U"チャネル别", U"各渠道"}, {U"チャンネル别", U"各渠道"},
    {U"ショップ别", U"各店铺"}, {U"ストア别", U"各店铺"}, {U"国别", U"各国家", Kind::heading},
    {U"仓库别", U"各仓库", Kind::heading}, {U"部门别", U"各部门", Kind::heading}, {U"品牌别", U"各品牌", Kind::heading},
    {U"平台别", U"各平台", Kind::heading}, {U"渠道别", U"各渠道", Kind::heading}, {U"店铺别", U"各店铺", Kind::heading},
    {U"日别", U"每天", Kind::heading}, {U"月别", U"每月", Kind::heading}, {U"周别", U"每周", Kind::heading},
    // Order and ranking.
    {U"多い顺", U"从高到低"}, {U"高い顺", U"从高到低"}, {U"大きい顺", U"从高到低"},
    {U"少ない顺", U"从低到高"}, {U"低い顺", U"从低到高"}, {U"小さい顺", U"从低到高"},
    {U"トップ", U"前"}, {U"ワースト", U"倒数"}, {U"ランキング", U"排名"}, {U"上位", U"前"}, {U"下位", U"倒数"},
    // Periods and days.
    {U"先々月", U"上上个月"}, {U"先先月", U"上上个月"}, {U"先々周", U"上上周"}, {U"先先周", U"上上周"},
    {U"先月", U"上个月"}, {U"今月", U"本月"}, {U"来月", U"下个月"},
    {U"先周", U"上周"}, {U"今周", U"本周"}, {U"来周", U"下周"},
    {U"一昨日", U"前天"}, {U"一昨年", U"前年"}, {U"昨日", U"昨天"}, {U"本日", U"今天"}, {U"明日", U"明天"},
    {U"昨年", U"去年"}, {U"前年度", U"去年"}, {U"今年度", U"今年"},
    {U"今四半期", U"本季度"}, {U"前四半期", U"上季度"}, {U"来四半期", U"下季度"}, {U"四半期", U"季度"},
    {U"上半期", U"上半年"}, {U"下半期", U"下半年"}, {U"直近", U"近"},
    {U"スポーツの日", U"体育之日"}, {U"の日", U"之日", Kind::holiday},
    // Currencies.
    {U"円で", U"按日元"}, {U"ドルで", U"按美元"}, {U"ユーロで", U"按欧元"}, {U"人民元で", U"按人民币"},
    {U"円", U"日元"}, {U"ドル", U"美元"}, {U"ユーロ", U"欧元"}, {U"人民元", U"人民币"},
    // Asking words and particles.
    {U"いくら", U"多少"}, {U"どのくらい", U"多少"}, {U"どれくらい", U"多少"}, {U"どれ", U"哪个"}, {U"どの", U"哪个"},
    {U"教えてください", U"告诉我"}, {U"教えて", U"告诉我"}, {U"见せてください", U"看看"}, {U"见せて", U"看看"},
    {U"ください", U"请"}, {U"ですか", U"", Kind::closing}, {U"です", U"", Kind::closing},
    {U"の", U"的", Kind::linking}, {U"を", U"", Kind::linking}, {U"は", U"", Kind::linking},
    {U"が", U"", Kind::linking}, {U"と", U"和", Kind::linking}, {U"から", U"从", Kind::linking},
    {U"まで", U"到", Kind::linking},
    // Shinjitai characters the traditional table does not hold.
    {U"売", U"卖"}, {U"労", U"劳"}, {U"広", U"广"}, {U"価", U"价"}, {U"単", U"单"}, {U"様", U"样"}, {U"転", U"转"},
    {U"総", U"总"}, {U"発", U"发"}, {U"営", U"营"}, {U"実", U"实"}, {U"対", U"对"}, {U"変", U"变"}, {U"図", U"图"},
    {U"続", U"续"}, {U"読", U"读"}, {U"済", U"济"}, {U"経", U"经"}, {U"検", U"检"}, {U"児", U"儿"}, {U"両", U"两"},
    {U"拡", U"扩"}, {U"戦", U"战"}, {U"黒", U"黑"}, {U"辺", U"边"}, {U"処", U"处"}, {U"気", U"气"}, {U"楽", U"乐"},
    {U"駅", U"站"}, {U"帯", U"带"}, {U"応", U"应"}, {U"訳", U"译"},
};

// German, lower case. Inflected forms are rows of their own.
const std::vector<Row> kGerman = {
    // Periods and days.
    {U"letzte woche", U"上周", Kind::german}, {U"letzten woche", U"上周", Kind::german},
    {U"vergangene woche", U"上周", Kind::german}, {U"vorige woche", U"上周", Kind::german},
    {U"letzten monat", U"上个月", Kind::german}, {U"letzter monat", U"上个月", Kind::german},
    {U"letzte monat", U"上个月", Kind::german}, {U"vergangenen monat", U"上个月", Kind::german},
    {U"vorigen monat", U"上个月", Kind::german},
    {U"letztes jahr", U"去年", Kind::german}, {U"letzten jahr", U"去年", Kind::german},
    {U"vergangenes jahr", U"去年", Kind::german}, {U"letztes quartal", U"上季度", Kind::german},
    {U"letzten quartal", U"上季度", Kind::german}, {U"vorquartal", U"上季度", Kind::german},
    {U"diese woche", U"本周", Kind::german}, {U"dieser woche", U"本周", Kind::german},
    {U"diesen monat", U"本月", Kind::german}, {U"dieser monat", U"本月", Kind::german},
    {U"diesem monat", U"本月", Kind::german}, {U"dieses jahr", U"今年", Kind::german},
    {U"diesem jahr", U"今年", Kind::german}, {U"dieses quartal", U"本季度", Kind::german},
    {U"diesem quartal", U"本季度", Kind::german},
    {U"nächste woche", U"下周", Kind::german}, {U"nächsten monat", U"下个月", Kind::german},
    {U"letzte # tage", U"近#天", Kind::german}, {U"letzten # tage", U"近#天", Kind::german},
    {U"letzten # tagen", U"近#天", Kind::german}, {U"vergangenen # tage", U"近#天", Kind::german},
    {U"letzte # wochen", U"近#周", Kind::german}, {U"letzten # wochen", U"近#周", Kind::german},
    {U"letzte # monate", U"近#个月", Kind::german}, {U"letzten # monate", U"近#个月", Kind::german},
    {U"letzten # monaten", U"近#个月", Kind::german},
    {U"vormonat", U"上月", Kind::german}, {U"vorwoche", U"上周", Kind::german}, {U"vorjahr", U"去年", Kind::german},
    {U"vorgestern", U"前天", Kind::german}, {U"gestern", U"昨天", Kind::german}, {U"heute", U"今天", Kind::german},
    {U"ohne heute", U"不含今天", Kind::german}, {U"bis gestern", U"截至昨天", Kind::german},
    {U"bis heute", U"截至今天", Kind::german},
    {U"weihnachten", U"圣诞节", Kind::german}, {U"heiligabend", U"平安夜", Kind::german},
    {U"ostern", U"复活节", Kind::german}, {U"silvester", U"跨年夜", Kind::german},
    {U"neujahr", U"元旦", Kind::german}, {U"muttertag", U"母亲节", Kind::german},
    {U"valentinstag", U"情人节", Kind::german}, {U"tag der arbeit", U"劳动节", Kind::german},
    // The catalogue's figures.
    {U"umsatz", U"销售额", Kind::german}, {U"umsätze", U"销售额", Kind::german}, {U"umsatzes", U"销售额", Kind::german},
    {U"erlös", U"销售额", Kind::german}, {U"erlöse", U"销售额", Kind::german},
    {U"gewinn", U"毛利", Kind::german}, {U"gewinne", U"毛利", Kind::german}, {U"bruttogewinn", U"毛利", Kind::german},
    {U"rohertrag", U"毛利", Kind::german}, {U"marge", U"毛利率", Kind::german}, {U"bruttomarge", U"毛利率", Kind::german},
    {U"werbekosten", U"广告费", Kind::german}, {U"werbeausgaben", U"广告费", Kind::german},
    {U"bestellungen", U"订单量", Kind::german}, {U"bestellung", U"订单量", Kind::german},
    {U"aufträge", U"订单量", Kind::german}, {U"absatz", U"销量", Kind::german}, {U"stückzahl", U"销量", Kind::german},
    {U"verkaufsmenge", U"销量", Kind::german}, {U"lagerbestand", U"库存", Kind::german},
    {U"bestand", U"库存", Kind::german}, {U"bestände", U"库存", Kind::german},
    {U"konversionsrate", U"转化率", Kind::german},
    // Fields.
    // The stock in a warehouse (Lager 里, im Lager, auf Lager) is what it holds for sale, not a grouping by warehouse.
    {U"lager 里", U"可售库存里", Kind::german}, {U"lager里", U"可售库存里", Kind::german},
    {U"im lager", U"可售库存", Kind::german}, {U"auf lager", U"可售库存", Kind::german},
    {U"lager", U"仓库", Kind::german}, {U"lagern", U"仓库", Kind::german}, {U"marke", U"品牌", Kind::german},
    {U"marken", U"品牌", Kind::german}, {U"kanal", U"渠道", Kind::german}, {U"kanäle", U"渠道", Kind::german},
    {U"kanälen", U"渠道", Kind::german}, {U"plattform", U"平台", Kind::german},
    {U"plattformen", U"平台", Kind::german}, {U"länder", U"国家", Kind::german}, {U"ländern", U"国家", Kind::german},
    {U"abteilung", U"部门", Kind::german}, {U"abteilungen", U"部门", Kind::german},
    {U"kampagne", U"广告活动", Kind::german}, {U"kampagnen", U"广告活动", Kind::german},
    {U"deutschland", U"德国", Kind::german}, {U"frankreich", U"法国", Kind::german},
    {U"italien", U"意大利", Kind::german}, {U"spanien", U"西班牙", Kind::german},
    {U"großbritannien", U"英国", Kind::german}, {U"kanada", U"加拿大", Kind::german},
    {U"mexiko", U"墨西哥", Kind::german},
    {U"insgesamt", U"合计", Kind::german}, {U"gesamt", U"合计", Kind::german},
    {U"absteigend", U"从高到低", Kind::german}, {U"aufsteigend", U"从低到高", Kind::german},
    {U"wie viel", U"多少", Kind::german}, {U"wieviel", U"多少", Kind::german},
    // Function words and words English shares: only among German ones.
    {U"land", U"国家", Kind::glue}, {U"pro tag", U"按天", Kind::glue}, {U"pro woche", U"按周", Kind::glue},
    {U"pro monat", U"按月", Kind::glue}, {U"nach tag", U"按天", Kind::glue}, {U"nach monat", U"按月", Kind::glue},
    {U"pro", U"每", Kind::glue}, {U"nach", U"按", Kind::glue}, {U"je", U"每", Kind::glue},
    {U"in euro", U"按欧元", Kind::glue}, {U"in dollar", U"按美元", Kind::glue}, {U"in yen", U"按日元", Kind::glue},
    {U"ohne", U"不含", Kind::glue}, {U"außer", U"除了", Kind::glue}, {U"und", U"和", Kind::glue},
    {U"oder", U"或", Kind::glue}, {U"von", U"", Kind::glue}, {U"im", U"", Kind::glue}, {U"in", U"", Kind::glue},
    {U"der", U"", Kind::glue}, {U"die", U"", Kind::glue}, {U"das", U"", Kind::glue}, {U"den", U"", Kind::glue},
    {U"dem", U"", Kind::glue}, {U"des", U"", Kind::glue}, {U"zum", U"", Kind::glue}, {U"zur", U"", Kind::glue},
};

// Sichuan and Chongqing words.
const std::vector<Row> kSichuan = {
    // 好多 asks how many before or after a figure; 好多了 is "much better", 很好多 no question.
    {U"好多", U"多少", Kind::word, U"很太真那这么", U"了倍"},
    {U"咋个样", U"怎么样"}, {U"咋子样", U"怎么样"}, {U"啷个样", U"怎么样"}, {U"咋个", U"怎么"}, {U"咋子", U"怎么"},
    {U"啷个", U"怎么"}, {U"晓不晓得", U"知不知道"}, {U"晓得", U"知道"},
    {U"莫得算", U"不算"}, {U"莫算", U"不算"}, {U"莫得", U"没有"}, {U"莫有", U"没有"},
    {U"一哈儿", U"一下"}, {U"一哈", U"一下"}, {U"哪哈", U"一下"}, {U"要得", U"好"}, {U"巴适", U"好"},
    {U"晓得不", U"知道吗"},
    // A particle closing a clause says nothing of the question.
    {U"噻", U"", Kind::closing}, {U"撒", U"", Kind::closing}, {U"嘛", U"", Kind::closing, U"干"},
    {U"哈", U"", Kind::closing}, {U"嗦", U"", Kind::closing},
};

const std::unordered_map<char32_t, std::vector<const Row*>>& rows_by_first() {
    static const auto& index = rt::make_kept<std::unordered_map<char32_t, std::vector<const Row*>>>([] {
        std::unordered_map<char32_t, std::vector<const Row*>> out;
        for (const auto* table : {&kJapanese, &kGerman, &kSichuan})
            for (const Row& row : *table) out[row.from[0]].push_back(&row);
        for (auto& [first, list] : out)
            std::stable_sort(list.begin(), list.end(),
                             [](const Row* a, const Row* b) { return a->from.size() > b->from.size(); });
        return out;
    }());
    return index;
}

bool latin_row(const Row& row) { return row.kind == Kind::german || row.kind == Kind::glue; }

// A Latin row at `at`: its end and its twin (a number of the row written into it), or nothing.
std::optional<ForeignWord> fit_latin(const Row& row, u32view q, size_t at) {
    if (at && (latin(q[at - 1]) || digit(q[at - 1]))) return std::nullopt;
    size_t j = at;
    u32 number;
    for (char32_t p : row.from) {
        if (p == U' ') {
            if (j >= q.size() || !blank(q[j])) return std::nullopt;
            while (j < q.size() && blank(q[j])) ++j;
        } else if (p == U'#') {
            size_t from = j;
            while (j < q.size() && digit(q[j])) ++j;
            if (j == from) return std::nullopt;
            number = u32(q.substr(from, j - from));
        } else if (j >= q.size() || lower(q[j]) != p) {
            return std::nullopt;
        } else {
            ++j;
        }
    }
    if (j < q.size() && (latin(q[j]) || digit(q[j]))) return std::nullopt;
    u32 twin;
    for (char32_t t : row.to) {
        if (t == U'#') twin += number;
        else twin += t;
    }
    return ForeignWord{j - at, std::move(twin)};
}

std::optional<ForeignWord> fit(const Row& row, u32view q, size_t at, bool german) {
    if (latin_row(row)) {
        if (row.kind == Kind::glue && !german) return std::nullopt;
        return fit_latin(row, q, at);
    }
    size_t end = at + row.from.size();
    if (end > q.size() || q.compare(at, row.from.size(), row.from) != 0) return std::nullopt;
    char32_t before = at ? q[at - 1] : 0, after = end < q.size() ? q[end] : 0;
    if (before && row.not_after.find(before) != u32::npos) return std::nullopt;
    if (after && row.not_before.find(after) != u32::npos) return std::nullopt;
    switch (row.kind) {
        case Kind::closing:
            if (!before || (after && word_point(after))) return std::nullopt;
            break;
        case Kind::linking:
            if (!before || !word_point(before)) return std::nullopt;
            break;
        case Kind::heading:
            if (before && ideograph(before)) return std::nullopt;
            break;
        case Kind::holiday:
            if (!before || !(ideograph(before) || kana(before)) || (after && ideograph(after))) return std::nullopt;
            break;
        default: break;
    }
    return ForeignWord{row.from.size(), row.to};
}

const std::vector<const Row*>* rows_at(u32view q, size_t at) {
    const auto& index = rows_by_first();
    auto found = index.find(lower(q[at]));
    return found == index.end() ? nullptr : &found->second;
}

bool holds_german_word(u32view q) {
    for (size_t i = 0; i < q.size(); ++i) {
        if (!latin(q[i]) || (i && latin(q[i - 1]))) continue;
        if (const auto* rows = rows_at(q, i))
            for (const Row* row : *rows)
                if (row->kind == Kind::german && fit_latin(*row, q, i)) return true;
    }
    return false;
}

}  // namespace

// A German word read as Chinese joins a Chinese word of grammar beside it as
// the writing pass joins Chinese words (各个 Lager → 各个仓库, Umsatz 是多少):
// the blanks between go after 各/个/每/按/第, after a stock's kind (在途 Bestand → 在途库存) and before a single
// character.
const u32 kJoinsAfter = U"各个每按第的途售";

size_t blanks_from(u32view q, size_t at) {
    while (at < q.size() && blank(q[at])) ++at;
    return at;
}

ForeignWords::ForeignWords(u32view text) : german_(holds_german_word(text)) {}

std::optional<ForeignWord> ForeignWords::at(u32view text, size_t at) const {
    size_t word = at;
    if (blank(text[at])) {
        if (!german_ || !at || kJoinsAfter.find(text[at - 1]) == u32::npos) return std::nullopt;
        word = blanks_from(text, at);
        if (word == text.size() || !latin(text[word])) return std::nullopt;
    }
    const auto* rows = rows_at(text, word);
    if (!rows) return std::nullopt;
    for (const Row* row : *rows) {
        std::optional<ForeignWord> hit = fit(*row, text, word, german_);
        if (!hit) continue;
        if (!latin_row(*row)) return hit;
        if (word != at && hit->twin.empty()) return std::nullopt;
        size_t end = word + hit->length, next = blanks_from(text, end);
        if (next > end && next < text.size() && ideograph(text[next]) &&
            (next + 1 == text.size() || !ideograph(text[next + 1])))
            end = next;
        hit->length = end - at;
        return hit;
    }
    return std::nullopt;
}

bool may_hold_foreign_words(u32view question) {
    return std::any_of(question.begin(), question.end(), kana) || holds_german_word(question);
}

}  // namespace harbex::kestrun
