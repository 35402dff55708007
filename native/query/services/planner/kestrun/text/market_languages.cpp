#include "text/market_languages.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

enum class Lang : unsigned char { russian, arabic, filipino };

enum class Role : unsigned char {
    content,  // a word of the language's own: marks the question as written in it
    glue,     // a function word, or one English shares: only in a question holding a content word
    prefix,   // (Filipino) a request prefix run onto the English verb after it (paki-send): the prefix alone
};

struct Pair {
    const char32_t* from;
    const char32_t* to;
};

struct Row {
    u32 from, to;
    Lang lang;
    Role role;
};

// A digit as Arabic is also written (٧, ۷), as its ASCII digit; 0 for none.
char32_t any_digit(char32_t c) {
    if (rt::is_ascii_digit(c)) return c;
    if (c >= 0x660 && c <= 0x669) return U'0' + (c - 0x660);
    if (c >= 0x6F0 && c <= 0x6F9) return U'0' + (c - 0x6F0);
    return 0;
}
bool cyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
// Arabic's short vowels, the dagger alif and the stretching stroke: passed over where they are typed.
bool arabic_mark(char32_t c) { return (c >= 0x64B && c <= 0x652) || c == 0x670 || c == 0x640; }
bool arabic(char32_t c) { return (c >= 0x621 && c <= 0x64A) || c == 0x671 || arabic_mark(c) || (c >= 0x6A9 && c <= 0x6CC); }

// A letter as rows are written: lower case; Cyrillic ё as е; Arabic's alif with its hamza or madda as
// the bare alif, ى as ي and ة as ه, the spellings sellers use for one another.
char32_t fold(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c == 0x401 || c == 0x451) return 0x435;
    if (c == 0x623 || c == 0x625 || c == 0x622 || c == 0x671) return 0x627;
    if (c == 0x649) return 0x64A;
    if (c == 0x629) return 0x647;
    return c;
}

bool letter_of(Lang lang, char32_t c) {
    switch (lang) {
    case Lang::russian: return cyrillic(c);
    case Lang::arabic: return arabic(c);
    case Lang::filipino: return rt::is_ascii_letter(c);
    }
    return false;
}

// The endings a Russian stem written with * takes (выручк* → выручка, выручки, выручку, выручкой;
// заказ* → заказы, заказов, заказам; прошл* → прошлая, прошлой, прошлого): up to three of these letters,
// so that a verb (показывай, заказать) is no noun of the stem.
const u32view kRussianEndings = U"аеийоуыьэюямхвг";
const size_t kLongestEnding = 3;

// ---- Russian.
const Pair kRussianFields[] = {
    {U"склад*", U"仓库"}, {U"бренд*", U"品牌"}, {U"канал*", U"渠道"}, {U"стран*", U"国家"},
    {U"платформ*", U"平台"}, {U"площадк*", U"平台"}, {U"магазин*", U"店铺"}, {U"отдел*", U"部门"},
    {U"команд*", U"销售小组"}, {U"менеджер*", U"销售员"}, {U"рекламн* кампани*", U"广告活动"},
    {U"кампани*", U"广告活动"}, {U"товар*", U"商品"}, {U"артикул*", U"SKU"},
};
const Pair kRussianFigures[] = {
    {U"выручк*", U"销售额"}, {U"продаж*", U"销售额"}, {U"оборот*", U"销售额"}, {U"сумм* продаж*", U"销售额"},
    {U"количеств* заказ*", U"订单量"}, {U"заказ*", U"订单"}, {U"количеств* продаж*", U"销量"},
    {U"валов* прибыл*", U"毛利"}, {U"прибыл*", U"毛利"}, {U"марж*", U"毛利率"}, {U"маржинальност*", U"毛利率"},
    {U"остаток", U"可售库存"}, {U"остатк*", U"可售库存"}, {U"запас*", U"库存"}, {U"товар* в пути", U"在途库存"},
    {U"остатк* в пути", U"在途库存"}, {U"расход* на реклам*", U"广告费"}, {U"рекламн* расход*", U"广告费"},
    {U"затрат* на реклам*", U"广告费"}, {U"реклам*", U"广告"}, {U"клик*", U"点击量"}, {U"показ*", U"曝光量"},
    {U"конверси*", U"转化率"}, {U"возврат*", U"退货"},
};
const Pair kRussianWords[] = {
    // Periods.
    {U"вчера", U"昨天"}, {U"сегодня", U"今天"}, {U"позавчера", U"前天"}, {U"сейчас", U"现在"},
    {U"на данный момент", U"现在"}, {U"на сегодня", U"现在"}, {U"прошл* недел*", U"上周"},
    {U"эт* недел*", U"本周"}, {U"текущ* недел*", U"本周"}, {U"следующ* недел*", U"下周"},
    {U"прошл* месяц*", U"上个月"}, {U"этот месяц", U"本月"}, {U"эт* месяц*", U"本月"}, {U"текущ* месяц*", U"本月"},
    {U"следующ* месяц*", U"下个月"}, {U"прошл* квартал*", U"上季度"}, {U"этот квартал", U"本季度"},
    {U"эт* квартал*", U"本季度"}, {U"текущ* квартал*", U"本季度"}, {U"квартал*", U"季度"},
    {U"прошл* год*", U"去年"}, {U"этот год", U"今年"}, {U"эт* год*", U"今年"}, {U"текущ* год*", U"今年"},
    {U"последн* # дн*", U"近#天"}, {U"последн* # день", U"近#天"}, {U"последн* # недел*", U"近#周"},
    {U"последн* # месяц*", U"近#个月"}, {U"за # дн*", U"近#天"}, {U"каждый день", U"每天"},
    {U"кажд* день", U"每天"}, {U"ежедневно", U"每天"}, {U"по дням", U"每天"}, {U"по неделям", U"每周"},
    {U"по месяцам", U"每月"},
    // A period noun alone, after a Chinese demonstrative or count (这个месяц, 上недел): 月 and 周,
    // which the word before makes a period.
    {U"месяц*", U"月"}, {U"недел*", U"周"},
    // Countries, sites and currencies (рубли are no catalogue currency: read, and asked).
    {U"сша", U"美国"}, {U"америк*", U"美国"}, {U"германи*", U"德国"}, {U"япони*", U"日本"},
    {U"великобритани*", U"英国"}, {U"британи*", U"英国"}, {U"англи*", U"英国"}, {U"канад*", U"加拿大"},
    {U"франци*", U"法国"}, {U"итали*", U"意大利"}, {U"испани*", U"西班牙"}, {U"мексик*", U"墨西哥"},
    {U"росси*", U"俄罗斯"}, {U"казахстан*", U"哈萨克斯坦"}, {U"амазон*", U"亚马逊"}, {U"тикток*", U"TikTok"},
    {U"озон*", U"Ozon"}, {U"вайлдберриз", U"Wildberries"}, {U"рубл*", U"卢布"}, {U"доллар*", U"美元"},
    {U"евро", U"欧元"}, {U"фунт*", U"英镑"}, {U"иен*", U"日元"}, {U"йен*", U"日元"}, {U"юан*", U"人民币"},
    // Ranking, counts and totals.
    {U"топ-#", U"前#"}, {U"топ #", U"前#"}, {U"топ#", U"前#"}, {U"топ", U"前"}, {U"больше всего", U"最多"},
    {U"меньше всего", U"最少"}, {U"сам* высок*", U"最高"}, {U"сам* низк*", U"最低"}, {U"лучш*", U"最好"},
    {U"худш*", U"最差"}, {U"по убыванию", U"从高到低"}, {U"по возрастанию", U"从低到高"}, {U"рейтинг*", U"排名"},
    {U"сколько", U"多少"}, {U"штук*", U"件"}, {U"шт", U"件"}, {U"единиц*", U"件"}, {U"всего", U"总共"},
    {U"итого", U"合计"}, {U"в сумме", U"合计"}, {U"общ*", U"总"}, {U"кажд*", U"各"},
    {U"по сравнению с", U"对比"},
    // Exclusion.
    {U"кроме", U"除了"}, {U"без", U"不含"}, {U"не считая", U"不含"}, {U"за исключением", U"除了"},
    {U"без учета", U"不含"}, {U"без учёта", U"不含"}, {U"не включая", U"不含"}, {U"исключая", U"除了"},
    // Selling, spending and earning (сколько продали штук, сколько потратили на рекламу).
    {U"продал*", U"卖了"}, {U"продан*", U"卖了"}, {U"потратил*", U"花了"}, {U"заработал*", U"赚了"},
    {U"спасибо", U"谢谢"},
};
// The months by their stems (в ноябре, 5 декабря), each with its number.
const Pair kRussianMonths[] = {
    {U"январ*", U"1"}, {U"феврал*", U"2"}, {U"март*", U"3"}, {U"апрел*", U"4"}, {U"май", U"5"}, {U"мая", U"5"},
    {U"мае", U"5"}, {U"июн*", U"6"}, {U"июл*", U"7"}, {U"август*", U"8"}, {U"сентябр*", U"9"}, {U"октябр*", U"10"},
    {U"ноябр*", U"11"}, {U"декабр*", U"12"},
};
const Pair kRussianGlue[] = {
    {U"в", U""}, {U"во", U""}, {U"на", U""}, {U"за", U""}, {U"по", U"按"}, {U"и", U"和"}, {U"или", U"或"},
    {U"у", U""}, {U"нас", U""}, {U"мне", U""}, {U"мы", U""}, {U"я", U""}, {U"а", U""}, {U"же", U""}, {U"это", U""}, {U"был*", U""},
    {U"пожалуйста", U""}, {U"покажи", U"看看"}, {U"покажите", U"看看"}, {U"показывай", U"看看"}, {U"подскажи", U""},
    {U"подскажите", U""}, {U"скажи", U""}, {U"скажите", U""}, {U"дай", U""}, {U"дайте", U""},
};

// ---- Arabic. Rows hold the bare word: the article and attached prepositions are read off by rule.
const Pair kArabicWords[] = {
    // Figures.
    {U"مبيعات", U"销售额"}, {U"قيمة مبيعات", U"销售额"}, {U"إجمالي مبيعات", U"总销售额"}, {U"إيرادات", U"销售额"},
    {U"عدد مبيعات", U"销量"}, {U"كمية مباعة", U"销量"}, {U"وحدات مباعة", U"销量"}, {U"وحدات", U"件"},
    {U"قطع", U"件"}, {U"طلبات", U"订单"}, {U"عدد طلبات", U"订单量"}, {U"طلب", U"订单"},
    {U"أرباح", U"毛利"}, {U"ربح", U"毛利"}, {U"إجمالي ربح", U"毛利"}, {U"هامش ربح", U"毛利率"}, {U"هامش", U"毛利率"},
    {U"مخزون", U"库存"}, {U"مخزون متاح", U"可售库存"}, {U"مخزون متوفر", U"可售库存"}, {U"في طريق", U"在途"},
    {U"مخزون في طريق", U"在途库存"}, {U"إعلانات", U"广告"}, {U"إعلان", U"广告"}, {U"تكلفة إعلانات", U"广告费"},
    {U"مصاريف إعلانات", U"广告费"}, {U"إنفاق إعلاني", U"广告费"}, {U"نقرات", U"点击量"}, {U"مرات ظهور", U"曝光量"},
    {U"معدل تحويل", U"转化率"}, {U"مرتجعات", U"退货"},
    // Fields.
    {U"دولة", U"国家"}, {U"دول", U"国家"}, {U"بلد", U"国家"}, {U"علامة تجارية", U"品牌"}, {U"علامات تجارية", U"品牌"},
    {U"ماركة", U"品牌"}, {U"قناة", U"渠道"}, {U"قنوات", U"渠道"}, {U"منصة", U"平台"}, {U"منصات", U"平台"},
    {U"متجر", U"店铺"}, {U"متاجر", U"店铺"}, {U"مستودع", U"仓库"}, {U"مستودعات", U"仓库"}, {U"مخزن", U"仓库"},
    {U"حملة", U"广告活动"}, {U"حملات", U"广告活动"}, {U"منتج", U"商品"}, {U"منتجات", U"商品"},
    // Periods.
    {U"أسبوع ماضي", U"上周"}, {U"هذا أسبوع", U"本周"}, {U"أسبوع قادم", U"下周"}, {U"أمس", U"昨天"},
    {U"بارحة", U"昨天"}, {U"اليوم", U"今天"}, {U"شهر ماضي", U"上个月"}, {U"هذا شهر", U"本月"},
    {U"شهر حالي", U"本月"}, {U"شهر قادم", U"下个月"}, {U"ربع ماضي", U"上季度"}, {U"هذا ربع", U"本季度"},
    {U"ربع حالي", U"本季度"}, {U"سنة ماضية", U"去年"}, {U"عام ماضي", U"去年"}, {U"هذه سنة", U"今年"},
    {U"هذا عام", U"今年"}, {U"آخر # أيام", U"近#天"}, {U"آخر # يوم", U"近#天"}, {U"آخر # يوما", U"近#天"},
    {U"الآن", U"现在"}, {U"حاليا", U"现在"}, {U"يوميا", U"每天"}, {U"كل يوم", U"每天"},
    // Countries (the Emirates and Saudi Arabia are not in the catalogue: read, and asked) and currencies.
    {U"أمريكا", U"美国"}, {U"أميركا", U"美国"}, {U"ولايات متحدة", U"美国"}, {U"ألمانيا", U"德国"},
    {U"يابان", U"日本"}, {U"بريطانيا", U"英国"}, {U"مملكة متحدة", U"英国"}, {U"كندا", U"加拿大"},
    {U"فرنسا", U"法国"}, {U"إيطاليا", U"意大利"}, {U"إسبانيا", U"西班牙"}, {U"مكسيك", U"墨西哥"},
    {U"إمارات", U"阿联酋"}, {U"سعودية", U"沙特"}, {U"مصر", U"埃及"}, {U"دولار", U"美元"}, {U"يورو", U"欧元"},
    {U"درهم", U"迪拉姆"}, {U"ريال", U"里亚尔"}, {U"جنيه إسترليني", U"英镑"}, {U"عملة", U"币种"},
    {U"عملة أصلية", U"原币"},
    // Asking, ranking, each and total, exclusion.
    {U"كم", U"多少"}, {U"كل", U"各"}, {U"لكل", U"各"}, {U"حسب", U"按"}, {U"أفضل #", U"前#"}, {U"أعلى #", U"前#"},
    {U"أكثر #", U"前#"}, {U"أقل #", U"倒数#"}, {U"أفضل", U"最好"}, {U"أعلى", U"最高"}, {U"أكثر", U"最多"},
    {U"أقل", U"最少"}, {U"أسوأ", U"最差"}, {U"إجمالي", U"合计"}, {U"مجموع", U"合计"}, {U"باستثناء", U"除了"},
    {U"ما عدا", U"除了"}, {U"عدا", U"除了"}, {U"بدون", U"不含"}, {U"شكرا", U"谢谢"}, {U"من فضلك", U""},
    {U"بعنا", U"卖了"}, {U"بيعت", U"卖了"}, {U"أنفقنا", U"花了"}, {U"صرفنا", U"花了"},
};
const Pair kArabicMonths[] = {
    {U"يناير", U"1"}, {U"فبراير", U"2"}, {U"مارس", U"3"}, {U"أبريل", U"4"}, {U"ابريل", U"4"}, {U"مايو", U"5"},
    {U"يونيو", U"6"}, {U"يوليو", U"7"}, {U"أغسطس", U"8"}, {U"سبتمبر", U"9"}, {U"أكتوبر", U"10"}, {U"نوفمبر", U"11"},
    {U"ديسمبر", U"12"},
};
const Pair kArabicGlue[] = {
    {U"في", U""}, {U"من", U""}, {U"على", U""}, {U"أو", U"或"}, {U"ما", U""}, {U"ماذا", U""}, {U"هي", U""},
    {U"هو", U""}, {U"لو سمحت", U""},
};

// ---- Filipino (Taglish): the English around it is read as English.
const Pair kFilipinoWords[] = {
    // Asking words: magkano asks an amount of money, ilan a count, sino who (a ranking of people).
    {U"magkano", U"多少钱"}, {U"ilan", U"多少"}, {U"ilang", U"多少"}, {U"ilang pcs", U"多少件"},
    {U"ilan pcs", U"多少件"}, {U"ilang piraso", U"多少件"}, {U"sino", U"谁"}, {U"alin", U"哪个"},
    {U"aling", U"哪个"}, {U"ano", U""},
    // Figures and selling.
    {U"benta", U"销售额"}, {U"bentahan", U"销售额"}, {U"na-sell", U"卖了"}, {U"nasell", U"卖了"},
    {U"nabenta", U"卖了"}, {U"naibenta", U"卖了"}, {U"na-benta", U"卖了"}, {U"tubo", U"毛利"},
    {U"gastos sa ads", U"广告费"}, {U"gastos sa ad", U"广告费"}, {U"gastos", U"花费"},
    // Periods.
    {U"ngayon", U"现在"}, {U"ngayong araw", U"今天"}, {U"ngayong linggo", U"本周"}, {U"ngayong buwan", U"本月"},
    {U"ngayong taon", U"今年"}, {U"itong linggo", U"本周"}, {U"itong buwan", U"本月"}, {U"kahapon", U"昨天"},
    {U"kamakalawa", U"前天"}, {U"bukas", U"明天"}, {U"nakalipas na # araw", U"近#天"}, {U"nakaraang # linggo", U"近#周"},
    {U"nakaraang # buwan", U"近#个月"}, {U"nakaraang linggo", U"上周"},
    {U"noong isang linggo", U"上周"}, {U"noong nakaraang linggo", U"上周"}, {U"nakaraang buwan", U"上个月"},
    {U"noong isang buwan", U"上个月"}, {U"noong nakaraang buwan", U"上个月"}, {U"nakaraang taon", U"去年"},
    {U"noong isang taon", U"去年"}, {U"susunod na linggo", U"下周"}, {U"susunod na buwan", U"下个月"},
    {U"huling # araw", U"近#天"}, {U"nakaraang # araw", U"近#天"}, {U"noong", U""}, {U"nung", U""},
    {U"hanggang ngayon", U"至今"}, {U"hanggang", U"到"}, {U"mula", U"从"}, {U"araw-araw", U"每天"},
    {U"kada araw", U"每天"}, {U"bawat araw", U"每天"}, {U"kada linggo", U"每周"}, {U"bawat linggo", U"每周"},
    {U"kada buwan", U"每月"}, {U"bawat buwan", U"每月"},
    // Each, total, order, separately, except.
    {U"bawat", U"各"}, {U"kada", U"各"}, {U"hiwalay", U"分别"}, {U"magkahiwalay", U"分别"}, {U"lahat", U"总共"},
    {U"kabuuan", U"总共"}, {U"kabuuang", U"总共"}, {U"pinakamataas", U"最高"}, {U"pinakamababa", U"最低"},
    {U"pinakamarami", U"最多"}, {U"pinakakaunti", U"最少"}, {U"pinakamabenta", U"卖得最好"},
    {U"maliban sa", U"除了"}, {U"maliban", U"除了"}, {U"bukod sa", U"除了"}, {U"hindi kasama", U"不含"},
    {U"piso", U"比索"},
    // Politeness and the words around a request.
    {U"yung", U""}, {U"iyong", U""}, {U"ung", U""}, {U"natin", U""}, {U"namin", U""}, {U"naman", U""},
    {U"salamat", U"谢谢"}, {U"paki-convert", U"折成"}, {U"pakiconvert", U"折成"},
    {U"pa-convert", U"折成"}, {U"paki", U""}, {U"paki-", U""}, {U"pa-", U""},
};
const Pair kFilipinoMonths[] = {
    {U"enero", U"1"}, {U"pebrero", U"2"}, {U"marso", U"3"}, {U"abril", U"4"}, {U"mayo", U"5"}, {U"hunyo", U"6"},
    {U"hulyo", U"7"}, {U"agosto", U"8"}, {U"setyembre", U"9"}, {U"oktubre", U"10"}, {U"nobyembre", U"11"},
    {U"disyembre", U"12"},
};
const Pair kFilipinoGlue[] = {
    {U"po", U""}, {U"ng", U""}, {U"na", U""}, {U"sa", U""}, {U"ang", U""}, {U"at", U"和"}, {U"mga", U""},
    {U"ba", U""}, {U"lang", U""}, {U"din", U""}, {U"rin", U""}, {U"ko", U""}, {U"mo", U""}, {U"nyo", U""},
    {U"ninyo", U""}, {U"kayo", U""}, {U"tayo", U""}, {U"pala", U""}, {U"kasi", U""},
};
// The Taglish past of an English verb: the prefix of a done act run onto it, with a hyphen or not
// (na-sell, nag-sell, naka-sell, nasell, nag-order): the verb done, as 卖了 is.
const char32_t* const kFilipinoDonePrefixes[] = {U"na", U"nag", U"naka", U"nai"};
const Pair kFilipinoDoneVerbs[] = {{U"sell", U"卖了"}, {U"benta", U"卖了"}};
const u32view kFilipinoShared[] = {U"ano", U"gastos", U"enero", U"abril", U"mayo", U"agosto"};
// The English verbs a request prefix is run onto with no hyphen (pakisend, pacheck): read as the verb.
const char32_t* const kFilipinoRequestVerbs[] = {
    U"send", U"check", U"show", U"list", U"compute", U"share", U"pull", U"update", U"sum",
    U"total", U"breakdown", U"export", U"compare", U"confirm",
};

u32 folded(const char32_t* from) {
    u32 out(from);
    for (char32_t& c : out) c = fold(c);
    return out;
}

void add(std::vector<Row>& rows, std::span<const Pair> pairs, Lang lang, Role role) {
    for (const Pair& p : pairs) rows.push_back({folded(p.from), p.to, lang, role});
}

std::vector<Row> table() {
    std::vector<Row> rows;
    add(rows, kRussianFields, Lang::russian, Role::content);
    add(rows, kRussianFigures, Lang::russian, Role::content);
    add(rows, kRussianWords, Lang::russian, Role::content);
    add(rows, kRussianGlue, Lang::russian, Role::glue);
    // По before a field or a figure in the dative (по брендам, по выручке): by it.
    for (std::span<const Pair> t : {std::span<const Pair>(kRussianFields), std::span<const Pair>(kRussianFigures)})
        for (const Pair& p : t) rows.push_back({U"по " + folded(p.from), U"按" + u32(p.to), Lang::russian, Role::content});
    add(rows, kArabicWords, Lang::arabic, Role::content);
    add(rows, kArabicGlue, Lang::arabic, Role::glue);
    add(rows, kFilipinoWords, Lang::filipino, Role::content);
    add(rows, kFilipinoGlue, Lang::filipino, Role::glue);
    // A month alone, and a day of it (5 декабря, 5 ديسمبر, 5 Disyembre).
    for (const auto& [months, lang] : {std::pair{std::span<const Pair>(kRussianMonths), Lang::russian},
                                       std::pair{std::span<const Pair>(kArabicMonths), Lang::arabic},
                                       std::pair{std::span<const Pair>(kFilipinoMonths), Lang::filipino}})
        for (const Pair& m : months) {
            rows.push_back({folded(m.from), m.to + u32(U"月"), lang, Role::content});
            rows.push_back({U"# " + folded(m.from), m.to + u32(U"月#日"), lang, Role::content});
        }
    for (const char32_t* prefix : kFilipinoDonePrefixes)
        for (const Pair& verb : kFilipinoDoneVerbs)
            for (const u32 joint : {U"-", U""}) {
                u32 from = u32(prefix) + joint + verb.from;
                if (std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return r.from == from; }))
                    rows.push_back({from, verb.to, Lang::filipino, Role::content});
            }
    for (const char32_t* verb : kFilipinoRequestVerbs)
        for (const u32 prefix : {U"paki", U"pa"}) rows.push_back({prefix + u32(verb), verb, Lang::filipino, Role::content});
    // Filipino words Spanish or Portuguese share (ano, gastos, mayo): read only beside a Filipino word.
    for (Row& row : rows) {
        if (row.from.back() == U'-') row.role = Role::prefix;
        if (row.lang == Lang::filipino)
            for (const u32view shared : kFilipinoShared)
                if (row.from == shared || (row.from.size() == shared.size() + 2 && row.from.starts_with(U"# ") &&
                                           row.from.ends_with(shared)))
                    row.role = Role::glue;
    }
    return rows;
}

// The rows by their first letter, longest first.
const std::unordered_map<char32_t, std::vector<Row>>& rows_by_first() {
    static const auto& index = rt::make_kept<std::unordered_map<char32_t, std::vector<Row>>>([] {
        std::unordered_map<char32_t, std::vector<Row>> out;
        for (Row& row : table()) out[row.from[0]].push_back(std::move(row));
        for (auto& [first, rows] : out)
            std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.from.size() > b.from.size(); });
        return out;
    }());
    return index;
}

bool article_at(u32view q, size_t j) { return j + 3 < q.size() && q[j] == U'ا' && q[j + 1] == U'ل' && arabic(q[j + 2]); }

// The end of `row`'s words in `q` from `j` (its points from `k`) and the number it holds, or 0. An Arabic
// word after the first may carry the article (الأسبوع الماضي for أسبوع ماضي).
size_t match(const Row& row, size_t k, u32view q, size_t j, u32view& number) {
    const u32& f = row.from;
    while (k < f.size()) {
        const char32_t p = f[k];
        if (p == U' ') {
            if (j >= q.size() || !rt::is_typed_blank(q[j])) return 0;
            while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
            ++k;
            if (row.lang == Lang::arabic && article_at(q, j))
                if (size_t e = match(row, k, q, j + 2, number)) return e;
            continue;
        }
        if (p == U'#') {
            const size_t from = j;
            while (j < q.size() && any_digit(q[j])) ++j;
            if (j == from) return 0;
            number = q.substr(from, j - from);
            ++k;
            continue;
        }
        if (p == U'*') {
            for (size_t n = 0; n < kLongestEnding && j < q.size() && kRussianEndings.find(fold(q[j])) != u32view::npos; ++n) ++j;
            ++k;
            continue;
        }
        if (row.lang == Lang::arabic)
            while (j < q.size() && arabic_mark(q[j])) ++j;
        if (j >= q.size() || fold(q[j]) != p) return 0;
        ++j;
        ++k;
    }
    if (row.role == Role::prefix) return j < q.size() && rt::is_ascii_letter(q[j]) ? j : 0;
    if (row.lang == Lang::arabic)
        while (j < q.size() && arabic_mark(q[j])) ++j;
    if (j < q.size() && (letter_of(row.lang, q[j]) || (row.lang != Lang::arabic && rt::is_ascii_digit(q[j])))) return 0;
    if (row.lang == Lang::filipino && j + 1 < q.size() && (q[j] == U'-' || q[j] == U'\'') && rt::is_ascii_letter(q[j + 1])) return 0;
    return j;
}

u32 twin_of(const Row& row, u32view number) {
    u32 twin;
    for (char32_t t : row.to) {
        if (t != U'#') twin += t;
        else
            for (char32_t d : number) twin += any_digit(d);
    }
    return twin;
}

unsigned bit(Lang lang) { return 1u << static_cast<unsigned>(lang); }

// Where a word of `lang` may start at `at`: not inside a word of its script (nor, for Filipino, a number
// or a hyphened word: SP-auto, 3pcs).
bool word_start(Lang lang, u32view q, size_t at) {
    if (!at) return true;
    const char32_t before = q[at - 1];
    if (letter_of(lang, before)) return false;
    return lang != Lang::filipino || !(rt::is_ascii_digit(before) || before == U'-' || before == U'\'' || before == U'_');
}

// The places an Arabic word's stem may start, past what is attached before it: و (and), one of the
// prepositions ب ل ك ف, the article ال (ل with the article written لل); the twin of what was passed.
struct Start {
    size_t at;
    const char32_t* twin;
};
size_t arabic_starts(u32view q, size_t at, Start (&out)[5]) {
    size_t n = 0, j = at;
    out[n++] = {j, U""};
    const char32_t* twin = U"";
    if (j + 2 < q.size() && q[j] == U'و' && arabic(q[j + 1])) {
        twin = U"和";
        out[n++] = {++j, twin};
    }
    bool lam = false;
    if (j + 2 < q.size() && u32view(U"بلكف").find(q[j]) != u32view::npos && arabic(q[j + 1])) {
        lam = q[j] == U'ل';
        out[n++] = {++j, twin};
    }
    if (article_at(q, j)) out[n++] = {j + 2, twin};
    else if (lam && j + 2 < q.size() && q[j] == U'ل' && arabic(q[j + 1])) out[n++] = {j + 1, twin};
    return n;
}

Lang lang_of(char32_t c) { return cyrillic(c) ? Lang::russian : arabic(c) ? Lang::arabic : Lang::filipino; }

// The longest row of `lang` read at `at` (glue only when `glue`), its length and twin.
std::optional<ForeignWord> word_at(u32view q, size_t at, Lang lang, bool glue) {
    if (!word_start(lang, q, at)) return std::nullopt;
    Start starts[5];
    size_t n = 1;
    starts[0] = {at, U""};
    if (lang == Lang::arabic) n = arabic_starts(q, at, starts);
    const auto& index = rows_by_first();
    std::optional<ForeignWord> best;
    for (size_t s = 0; s < n; ++s) {
        auto found = index.find(any_digit(q[starts[s].at]) ? U'#' : fold(q[starts[s].at]));
        if (found == index.end()) continue;
        for (const Row& row : found->second) {
            if (row.lang != lang || (!glue && row.role == Role::glue)) continue;
            u32view number;
            const size_t end = match(row, 0, q, starts[s].at, number);
            if (!end || (best && end - at <= best->length)) continue;
            // A short function word in capitals is a code (PO, SA, NG).
            if (row.role == Role::glue && lang == Lang::filipino &&
                std::all_of(q.begin() + at, q.begin() + end, [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
                continue;
            best = ForeignWord{end - at, starts[s].twin + twin_of(row, number)};
            break;  // the longest of this start
        }
    }
    return best;
}

// Magkano asks an amount of money; before a figure named in English (magkano po yung gross margin) it
// asks that figure: the first word after it that no Filipino row reads is a lower-case English word.
const u32view kHowMuchMoney = U"多少钱";
bool names_its_figure(u32view q, size_t at) {
    for (int words = 0; words < 6; ++words) {
        while (at < q.size() && rt::is_typed_blank(q[at])) ++at;
        if (at >= q.size() || !(q[at] >= U'a' && q[at] <= U'z')) return false;
        std::optional<ForeignWord> next = word_at(q, at, Lang::filipino, true);
        if (!next) return true;
        if (!next->twin.empty()) return false;
        at += next->length;
    }
    return false;
}

bool may_start(char32_t c) { return cyrillic(c) || arabic(c) || rt::is_ascii_letter(c); }

// The language of a word at `at`, past a number that opens it (5 декабря); none where no letter follows.
std::optional<Lang> lang_at(u32view q, size_t at) {
    if (may_start(q[at])) return lang_of(q[at]);
    if (!any_digit(q[at]) || (at && (any_digit(q[at - 1]) || may_start(q[at - 1])))) return std::nullopt;
    size_t k = at;
    while (k < q.size() && any_digit(q[k])) ++k;
    const size_t digits_end = k;
    while (k < q.size() && rt::is_typed_blank(q[k])) ++k;
    if (k == digits_end || k >= q.size() || !may_start(q[k])) return std::nullopt;
    return lang_of(q[k]);
}

// What a word read ahead of the next goes with (по → 按 + the field, a word read as nothing): the blanks
// after it go with it.
const u32view kLeads = U"按各和或只除从到每前的总";

}  // namespace

unsigned market_languages_held(u32view q) {
    unsigned held = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        const std::optional<Lang> lang = lang_at(q, i);
        if (!lang || (held & bit(*lang))) continue;
        if (word_at(q, i, *lang, false)) held |= bit(*lang);
    }
    return held;
}

std::optional<ForeignWord> market_word_at(u32view q, size_t at, unsigned held) {
    if (!held) return std::nullopt;
    const std::optional<Lang> found = lang_at(q, at);
    if (!found || !(held & bit(*found))) return std::nullopt;
    const Lang lang = *found;
    std::optional<ForeignWord> hit = word_at(q, at, lang, true);
    if (!hit) return std::nullopt;
    if (lang == Lang::filipino && hit->twin == kHowMuchMoney && names_its_figure(q, at + hit->length)) hit->twin = U"多少";
    // The verb after the count it is asked by, over function words only (ilang pcs po na-sell, magkano ang
    // nabenta): Filipino's order, read in the Chinese one (卖了多少件), the count after its verb.
    if (lang == Lang::filipino && hit->twin.starts_with(U"多少"))
        for (size_t j = at + hit->length, words = 0; words < 4; ++words) {
            while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
            if (j >= q.size() || !rt::is_ascii_letter(q[j])) break;
            std::optional<ForeignWord> next = word_at(q, j, Lang::filipino, true);
            if (!next) break;
            if (next->twin == U"卖了") {
                hit = ForeignWord{j + next->length - at, next->twin + hit->twin};
                break;
            }
            if (!next->twin.empty()) break;
            j += next->length;
        }
    size_t end = at + hit->length, next = end;
    while (next < q.size() && rt::is_typed_blank(q[next])) ++next;
    if (next > end && next < q.size() && (hit->twin.empty() || kLeads.find(hit->twin.back()) != u32view::npos))
        hit->length = next - at;
    return hit;
}

}  // namespace harbex::kestrun
