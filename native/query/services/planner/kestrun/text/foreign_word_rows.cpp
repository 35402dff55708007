// The rows of Chinese written the Japanese and the Korean way and of German, Spanish and French words, with their Mandarin twins.

#include "text/foreign_words_parts.hpp"

namespace harbex::kestrun::foreign_words_detail {

// The Mandarin twins of Chinese written the Japanese way, spelt as the
// question reads after traditional characters are simplified (週 → 周, 販 → 贩, 順 → 顺,
// 庫 → 库, 別 → 别, 計 → 计, 費 → 费, 現 → 现).
// What 别 before it makes "don't" (部门别算, 渠道别看了).
const u32 kDontVerbs = U"算计含看管要提忘删加减扣碰动";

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
    {U"仓库别", U"各仓库", Kind::word, U"", kDontVerbs}, {U"部门别", U"各部门", Kind::word, U"", kDontVerbs}, {U"品牌别", U"各品牌", Kind::word, U"", kDontVerbs},
    {U"平台别", U"各平台", Kind::word, U"", kDontVerbs}, {U"渠道别", U"各渠道", Kind::word, U"", kDontVerbs}, {U"店铺别", U"各店铺", Kind::word, U"", kDontVerbs},
    // A Chinese field word of two or more characters with 别 after it reads
    // the same after any word (十二部的销售小组别), unless a verb follows
    // (部门别算, 渠道别看了: "don't").
    {U"国家别", U"各国家", Kind::word, U"", kDontVerbs}, {U"站点别", U"各站点", Kind::word, U"", kDontVerbs},
    {U"销售小组别", U"各销售小组", Kind::word, U"", kDontVerbs}, {U"小组别", U"各小组", Kind::word, U"", kDontVerbs},
    {U"大组别", U"各大组", Kind::word, U"", kDontVerbs}, {U"品类别", U"各品类", Kind::word, U"", kDontVerbs},
    {U"类目别", U"各类目", Kind::word, U"", kDontVerbs}, {U"币种别", U"各币种", Kind::word, U"", kDontVerbs},
    {U"销售员别", U"各销售员", Kind::word, U"", kDontVerbs}, {U"开发员别", U"各开发员", Kind::word, U"", kDontVerbs},
    {U"事业部别", U"各事业部", Kind::word, U"", kDontVerbs}, {U"广告活动别", U"各广告活动", Kind::word, U"", kDontVerbs},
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
    // An amount denominated in a currency (円建て, ドル建て) or converted to it (円换算) is that currency.
    {U"円建て", U"按日元"}, {U"ドル建て", U"按美元"}, {U"ユーロ建て", U"按欧元"}, {U"人民元建て", U"按人民币"},
    {U"円换算", U"按日元"}, {U"ドル换算", U"按美元"}, {U"ユーロ换算", U"按欧元"},
    // The whole (全体で, 全体の売上): the total; 全体 of Chinese (全体员工) reads as typed.
    {U"全体で", U"合计"}, {U"全体の", U"合计的"}, {U"全体は", U"合计"}, {U"全体を", U"合计"},
    // Now (今の在庫, 現在の): 今 of Chinese words (至今, 如今) reads as typed.
    {U"今の", U"现在的", Kind::word, U"至如当而迄古"},
    // The most (一番高い, 最も多い): the top one.
    {U"一番高い", U"最高"}, {U"一番多い", U"最多"}, {U"一番低い", U"最低"}, {U"一番少ない", U"最少"},
    {U"最も高い", U"最高"}, {U"最も多い", U"最多"}, {U"最も低い", U"最低"}, {U"最も少ない", U"最少"},
    {U"いちばん高い", U"最高"}, {U"いちばん多い", U"最多"}, {U"いちばん低い", U"最低"}, {U"いちばん少ない", U"最少"},
    // Counts of pieces sold and stock by its kind.
    {U"贩売件数", U"销量"}, {U"件数", U"销量", Kind::kana_word, U"注受"}, {U"贩売可能在库", U"可售库存"},
    {U"输送中在库", U"在途库存"},
    // Asking words and particles.
    {U"いくら", U"多少"}, {U"どのくらい", U"多少"}, {U"どれくらい", U"多少"}, {U"どれ", U"哪个"}, {U"どの", U"哪个"},
    {U"教えてください", U"告诉我"}, {U"教えて", U"告诉我"}, {U"见せてください", U"看看"}, {U"见せて", U"看看"},
    {U"ください", U"请"}, {U"ですか", U"", Kind::closing}, {U"です", U"", Kind::closing},
    {U"でしょうか", U"", Kind::closing}, {U"でしたか", U"", Kind::closing}, {U"ありますか", U"", Kind::closing},
    {U"どうですか", U"怎么样"}, {U"どうでしたか", U"怎么样"}, {U"どうでしょうか", U"怎么样"}, {U"どう", U"怎么样"},
    // Requests: お願いします (愿 as the question reads 願), よろしく, 見せてもらえますか.
    {U"よろしくお愿いします", U""}, {U"お愿いいたします", U""}, {U"お愿いします", U""}, {U"お愿い", U""},
    {U"よろしく", U""}, {U"见せてもらえますか", U"看看"},
    // A clause closing on endings of politeness, tense and tone alone (いくらかな, 教えてね, 多いですよね,
    // いくらだった): the class below; what to see or know (見たい, 知りたい) is the request.
    {U"见たい", U"看看"}, {U"知りたい", U"想知道"},
    {U"だ", U"", Kind::kana_ending}, {U"で", U"", Kind::kana_ending}, {U"ま", U"", Kind::kana_ending},
    {U"か", U"", Kind::kana_ending}, {U"ね", U"", Kind::kana_ending}, {U"よ", U"", Kind::kana_ending},
    {U"な", U"", Kind::kana_ending}, {U"わ", U"", Kind::kana_ending}, {U"さ", U"", Kind::kana_ending},
    {U"っ", U"", Kind::kana_ending}, {U"け", U"", Kind::kana_ending},
    // で marks the place or the means (日本站で, 国別で, 円で above): a particle after a word.
    {U"で", U"", Kind::linking, U"", U"きし"},
    {U"の", U"的", Kind::linking}, {U"を", U"", Kind::linking}, {U"は", U"", Kind::linking},
    {U"が", U"", Kind::linking}, {U"と", U"和", Kind::linking}, {U"から", U"从", Kind::linking},
    {U"まで", U"到", Kind::linking},
    // Japanese writes 、 where Chinese writes ， (在庫回転日数、倉庫ごと、先月末の), also between names it lists.
    {U"、", U"，", Kind::japanese_mark},
    // Shinjitai characters the traditional table does not hold.
    {U"売", U"卖"}, {U"労", U"劳"}, {U"広", U"广"}, {U"価", U"价"}, {U"単", U"单"}, {U"様", U"样"}, {U"転", U"转"},
    {U"総", U"总"}, {U"発", U"发"}, {U"営", U"营"}, {U"実", U"实"}, {U"対", U"对"}, {U"変", U"变"}, {U"図", U"图"},
    {U"続", U"续"}, {U"読", U"读"}, {U"済", U"济"}, {U"経", U"经"}, {U"検", U"检"}, {U"児", U"儿"}, {U"両", U"两"},
    {U"拡", U"扩"}, {U"戦", U"战"}, {U"黒", U"黑"}, {U"辺", U"边"}, {U"処", U"处"}, {U"気", U"气"}, {U"楽", U"乐"},
    {U"駅", U"站"}, {U"帯", U"带"}, {U"応", U"应"}, {U"訳", U"译"},
};

// German, lower case. Inflected forms are rows of their own.
// English verbs typed into a Chinese clause (code-switching: 上周 TikTok spend 了多少广告费, 帮我
// check 一下), read as their Chinese twins, never inside a name of the lexicon (ad spend):
// of spending and earning, which the seller words read as figures, and of looking and pulling,
// which are the language's. sell is left as typed: 卖了多少 alone may be the pieces or the amount.
const std::vector<Row> kMixedVerbs = {
    {U"spend", U"花", Kind::mixed}, {U"spent", U"花", Kind::mixed},
    {U"spending", U"花", Kind::mixed}, {U"earn", U"赚", Kind::mixed}, {U"earned", U"赚", Kind::mixed},
    {U"check", U"查", Kind::mixed}, {U"pull", U"拉", Kind::mixed}, {U"look", U"看", Kind::mixed},
    {U"double check", U"核对", Kind::mixed}, {U"double-check", U"核对", Kind::mixed},
    {U"sanity check", U"核对", Kind::mixed}, {U"cross check", U"核对", Kind::mixed}, {U"spot check", U"核对", Kind::mixed},
};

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

// Spanish words sellers on the Spanish-speaking sites mix into Chinese or write alone (ventas por país,
// pedidos de la semana pasada, mes pasado unidades por marca porfa), lower case, matched with or without
// their accents. Multi-word names come before the words they hold; a word for a figure the catalogue
// lacks (tasa de conversión) is read as its Chinese name and stays asked; a word no row holds
// (devoluciones) stays as typed and is asked about.
const std::vector<Row> kSpanish = {
    // Periods and days.
    {U"semana pasada", U"上周", Kind::spanish}, {U"semana anterior", U"上周", Kind::spanish},
    {U"mes pasado", U"上个月", Kind::spanish}, {U"mes anterior", U"上个月", Kind::spanish},
    {U"año pasado", U"去年", Kind::spanish}, {U"año anterior", U"去年", Kind::spanish},
    {U"trimestre pasado", U"上季度", Kind::spanish}, {U"trimestre anterior", U"上季度", Kind::spanish},
    {U"esta semana", U"本周", Kind::spanish}, {U"este mes", U"本月", Kind::spanish},
    {U"este año", U"今年", Kind::spanish}, {U"este trimestre", U"本季度", Kind::spanish},
    {U"últimos # días", U"近#天", Kind::spanish}, {U"últimas # semanas", U"近#周", Kind::spanish},
    {U"últimos # meses", U"近#个月", Kind::spanish},
    {U"hoy", U"今天", Kind::spanish}, {U"ayer", U"昨天", Kind::spanish}, {U"anteayer", U"前天", Kind::spanish},
    {U"antier", U"前天", Kind::spanish}, {U"ahora", U"现在", Kind::spanish}, {U"ahorita", U"现在", Kind::spanish},
    {U"actualmente", U"现在", Kind::spanish}, {U"hasta hoy", U"至今", Kind::spanish},
    {U"hasta ayer", U"截至昨天", Kind::spanish}, {U"sin hoy", U"不含今天", Kind::spanish},
    {U"navidad", U"圣诞节", Kind::spanish}, {U"año nuevo", U"元旦", Kind::spanish},
    {U"día de la madre", U"母亲节", Kind::spanish}, {U"día de san valentín", U"情人节", Kind::spanish},
    // The catalogue's figures.
    {U"ventas", U"销售额", Kind::spanish}, {U"venta", U"销售额", Kind::spanish}, {U"importe", U"销售额", Kind::spanish},
    {U"importe de ventas", U"销售额", Kind::spanish}, {U"facturación", U"销售额", Kind::spanish},
    {U"ingresos", U"销售额", Kind::spanish},
    {U"unidades vendidas", U"销量", Kind::spanish}, {U"unidades", U"销量", Kind::spanish},
    {U"cantidad vendida", U"销量", Kind::spanish},
    {U"pedidos", U"订单量", Kind::spanish}, {U"número de pedidos", U"订单量", Kind::spanish},
    {U"órdenes", U"订单量", Kind::spanish},
    {U"beneficio bruto", U"毛利", Kind::spanish}, {U"ganancia bruta", U"毛利", Kind::spanish},
    {U"utilidad bruta", U"毛利", Kind::spanish}, {U"beneficio", U"毛利", Kind::spanish},
    {U"ganancia", U"毛利", Kind::spanish}, {U"ganancias", U"毛利", Kind::spanish},
    {U"margen bruto", U"毛利率", Kind::spanish}, {U"margen", U"毛利率", Kind::spanish},
    {U"gasto de publicidad", U"广告花费", Kind::spanish}, {U"gasto en publicidad", U"广告花费", Kind::spanish},
    {U"gasto publicitario", U"广告花费", Kind::spanish}, {U"gasto de anuncios", U"广告花费", Kind::spanish},
    {U"gasto en anuncios", U"广告花费", Kind::spanish}, {U"gastos de publicidad", U"广告花费", Kind::spanish},
    {U"gasto en ads", U"广告花费", Kind::spanish},
    {U"stock disponible", U"可售库存", Kind::spanish}, {U"inventario disponible", U"可售库存", Kind::spanish},
    {U"existencias disponibles", U"可售库存", Kind::spanish}, {U"en tránsito", U"在途库存", Kind::spanish},
    {U"stock en tránsito", U"在途库存", Kind::spanish}, {U"inventario", U"库存", Kind::spanish},
    {U"existencias", U"库存", Kind::spanish}, {U"días de rotación", U"库存周转天数", Kind::spanish},
    {U"días de inventario", U"库存周转天数", Kind::spanish}, {U"tasa de conversión", U"转化率", Kind::spanish},
    {U"clics", U"点击量", Kind::spanish}, {U"impresiones", U"曝光量", Kind::spanish},
    // Fields.
    {U"país", U"国家", Kind::spanish}, {U"países", U"国家", Kind::spanish}, {U"marca", U"品牌", Kind::spanish},
    {U"marcas", U"品牌", Kind::spanish}, {U"plataforma", U"平台", Kind::spanish}, {U"plataformas", U"平台", Kind::spanish},
    {U"canal", U"渠道", Kind::spanish}, {U"canales", U"渠道", Kind::spanish}, {U"almacén", U"仓库", Kind::spanish},
    {U"almacenes", U"仓库", Kind::spanish}, {U"bodega", U"仓库", Kind::spanish}, {U"bodegas", U"仓库", Kind::spanish},
    {U"campaña", U"广告活动", Kind::spanish}, {U"campañas", U"广告活动", Kind::spanish},
    {U"grupo de anuncios", U"广告组", Kind::spanish}, {U"departamento", U"部门", Kind::spanish},
    {U"departamentos", U"部门", Kind::spanish}, {U"tienda", U"店铺", Kind::spanish}, {U"tiendas", U"店铺", Kind::spanish},
    // Countries.
    {U"alemania", U"德国", Kind::spanish}, {U"japón", U"日本", Kind::spanish},
    {U"reino unido", U"英国", Kind::spanish}, {U"estados unidos", U"美国", Kind::spanish}, {U"eeuu", U"美国", Kind::spanish},
    {U"españa", U"西班牙", Kind::spanish}, {U"francia", U"法国", Kind::spanish},
    {U"italia", U"意大利", Kind::spanish},
    // Currencies.
    {U"en euros", U"按欧元", Kind::spanish}, {U"en dólares", U"按美元", Kind::spanish}, {U"en yenes", U"按日元", Kind::spanish},
    {U"en libras", U"按英镑", Kind::spanish}, {U"en yuanes", U"按人民币", Kind::spanish},
    // Order, each, all.
    {U"de mayor a menor", U"从高到低", Kind::spanish}, {U"de menor a mayor", U"从低到高", Kind::spanish},
    {U"descendente", U"从高到低", Kind::spanish}, {U"ascendente", U"从低到高", Kind::spanish},
    {U"el más alto", U"最高的", Kind::spanish}, {U"la más alta", U"最高的", Kind::spanish},
    {U"el más bajo", U"最低的", Kind::spanish}, {U"la más baja", U"最低的", Kind::spanish},
    {U"más alto", U"最高", Kind::spanish}, {U"más alta", U"最高", Kind::spanish}, {U"más bajo", U"最低", Kind::spanish},
    {U"más baja", U"最低", Kind::spanish},
    {U"cuánto", U"多少", Kind::spanish}, {U"cuántos", U"多少", Kind::spanish}, {U"cuántas", U"多少", Kind::spanish},
    {U"cuál", U"哪个", Kind::spanish}, {U"cuáles", U"哪些", Kind::spanish},
    {U"excepto", U"除了", Kind::spanish}, {U"excluyendo", U"不含", Kind::spanish}, {U"salvo", U"除了", Kind::spanish},
    // Politeness.
    {U"gracias", U"谢谢", Kind::spanish}, {U"muchas gracias", U"谢谢", Kind::spanish}, {U"porfa", U"", Kind::spanish},
    {U"porfis", U"", Kind::spanish}, {U"por favor", U"请", Kind::spanish},
    // Function words, and words English or German share: only among Spanish ones.
    {U"por día", U"按天", Kind::spanish_glue}, {U"por semana", U"按周", Kind::spanish_glue},
    {U"por mes", U"按月", Kind::spanish_glue}, {U"cada día", U"每天", Kind::spanish_glue},
    {U"por", U"按", Kind::spanish_glue}, {U"cada", U"各", Kind::spanish_glue}, {U"sin", U"不含", Kind::spanish_glue},
    {U"en total", U"合计", Kind::spanish_glue}, {U"total", U"合计", Kind::spanish_glue},
    // Canadá and México are spelt as English spells them once the accent is left out.
    {U"canadá", U"加拿大", Kind::spanish_glue}, {U"méxico", U"墨西哥", Kind::spanish_glue},
    {U"y", U"和", Kind::spanish_glue}, {U"o", U"或", Kind::spanish_glue},
    {U"de", U"", Kind::spanish_glue}, {U"del", U"", Kind::spanish_glue}, {U"el", U"", Kind::spanish_glue},
    {U"la", U"", Kind::spanish_glue}, {U"los", U"", Kind::spanish_glue}, {U"las", U"", Kind::spanish_glue},
    {U"en", U"", Kind::spanish_glue}, {U"al", U"", Kind::spanish_glue}, {U"con", U"", Kind::spanish_glue},
    {U"para", U"", Kind::spanish_glue}, {U"son", U"", Kind::spanish_glue},
};
// French words sellers on the French-speaking sites mix into Chinese or write alone (le mois dernier 的
// chiffre d'affaires, commandes par marque stp), lower case, matched with or without their accents and
// with either apostrophe (d'affaires, d’affaires). Multi-word names come before the words they hold; a
// word for a figure the catalogue lacks (taux de conversion) is read as its Chinese name and stays asked;
// a word no row holds (TVA, retours) stays as typed and is asked about. Words English shares (stock,
// total, France, Canada, impressions) are read only among French ones.
const std::vector<Row> kFrench = {
    // Periods and days.
    {U"la semaine dernière", U"上周", Kind::french}, {U"semaine dernière", U"上周", Kind::french},
    {U"la semaine passée", U"上周", Kind::french}, {U"semaine passée", U"上周", Kind::french},
    {U"cette semaine", U"本周", Kind::french},
    {U"le mois dernier", U"上个月", Kind::french}, {U"mois dernier", U"上个月", Kind::french},
    {U"le mois passé", U"上个月", Kind::french}, {U"mois passé", U"上个月", Kind::french},
    {U"ce mois-ci", U"本月", Kind::french}, {U"ce mois ci", U"本月", Kind::french}, {U"ce mois", U"本月", Kind::french},
    {U"l'année dernière", U"去年", Kind::french}, {U"année dernière", U"去年", Kind::french},
    {U"l'année passée", U"去年", Kind::french}, {U"l'an dernier", U"去年", Kind::french},
    {U"l'an passé", U"去年", Kind::french}, {U"cette année", U"今年", Kind::french},
    {U"le trimestre dernier", U"上季度", Kind::french}, {U"trimestre dernier", U"上季度", Kind::french},
    {U"ce trimestre", U"本季度", Kind::french},
    {U"les # derniers jours", U"近#天", Kind::french}, {U"# derniers jours", U"近#天", Kind::french},
    {U"les # dernières semaines", U"近#周", Kind::french}, {U"# dernières semaines", U"近#周", Kind::french},
    {U"les # derniers mois", U"近#个月", Kind::french}, {U"# derniers mois", U"近#个月", Kind::french},
    {U"aujourd'hui", U"今天", Kind::french}, {U"hier", U"昨天", Kind::french}, {U"avant-hier", U"前天", Kind::french},
    {U"avant hier", U"前天", Kind::french}, {U"maintenant", U"现在", Kind::french},
    {U"actuellement", U"现在", Kind::french}, {U"en ce moment", U"现在", Kind::french},
    {U"depuis le début du mois", U"本月至今", Kind::french}, {U"depuis le début de l'année", U"今年至今", Kind::french},
    {U"jusqu'à hier", U"截至昨天", Kind::french}, {U"jusqu'à aujourd'hui", U"截至今天", Kind::french},
    {U"sans aujourd'hui", U"不含今天", Kind::french},
    {U"noël", U"圣诞节", Kind::french}, {U"nouvel an", U"元旦", Kind::french},
    {U"fête des mères", U"母亲节", Kind::french}, {U"saint-valentin", U"情人节", Kind::french},
    // The catalogue's figures.
    {U"chiffre d'affaires", U"销售额", Kind::french}, {U"chiffres d'affaires", U"销售额", Kind::french},
    {U"montant des ventes", U"销售额", Kind::french}, {U"ventes", U"销售额", Kind::french},
    {U"vente", U"销售额", Kind::french},
    {U"unités vendues", U"销量", Kind::french}, {U"quantité vendue", U"销量", Kind::french},
    {U"quantités vendues", U"销量", Kind::french}, {U"unités", U"销量", Kind::french},
    {U"nombre de commandes", U"订单量", Kind::french}, {U"commandes", U"订单量", Kind::french},
    {U"commande", U"订单量", Kind::french},
    {U"marge brute", U"毛利率", Kind::french}, {U"taux de marge", U"毛利率", Kind::french},
    {U"marge", U"毛利率", Kind::french}, {U"bénéfice brut", U"毛利", Kind::french},
    {U"bénéfices", U"毛利", Kind::french}, {U"bénéfice", U"毛利", Kind::french},
    {U"dépenses pub", U"广告花费", Kind::french}, {U"dépenses publicitaires", U"广告花费", Kind::french},
    {U"dépenses de publicité", U"广告花费", Kind::french}, {U"dépenses en publicité", U"广告花费", Kind::french},
    {U"dépense pub", U"广告花费", Kind::french}, {U"frais de pub", U"广告花费", Kind::french},
    {U"frais publicitaires", U"广告花费", Kind::french},
    {U"stocks disponibles", U"可售库存", Kind::french}, {U"stock disponible", U"可售库存", Kind::french},
    {U"stock en transit", U"在途库存", Kind::french}, {U"en transit", U"在途库存", Kind::french},
    {U"inventaire", U"库存", Kind::french}, {U"taux de conversion", U"转化率", Kind::french},
    {U"clics", U"点击量", Kind::french},
    // Fields.
    {U"pays", U"国家", Kind::french}, {U"marque", U"品牌", Kind::french}, {U"marques", U"品牌", Kind::french},
    {U"plateforme", U"平台", Kind::french}, {U"plateformes", U"平台", Kind::french},
    {U"canaux", U"渠道", Kind::french}, {U"entrepôt", U"仓库", Kind::french}, {U"entrepôts", U"仓库", Kind::french},
    {U"campagne", U"广告活动", Kind::french}, {U"campagnes", U"广告活动", Kind::french},
    {U"équipe", U"销售小组", Kind::french}, {U"équipes", U"销售小组", Kind::french},
    // Countries.
    {U"allemagne", U"德国", Kind::french}, {U"royaume-uni", U"英国", Kind::french}, {U"royaume uni", U"英国", Kind::french},
    {U"états-unis", U"美国", Kind::french}, {U"états unis", U"美国", Kind::french}, {U"japon", U"日本", Kind::french},
    {U"espagne", U"西班牙", Kind::french}, {U"italie", U"意大利", Kind::french}, {U"mexique", U"墨西哥", Kind::french},
    // Currencies.
    {U"en euros", U"按欧元", Kind::french}, {U"en dollars", U"按美元", Kind::french}, {U"en yens", U"按日元", Kind::french},
    {U"en livres sterling", U"按英镑", Kind::french}, {U"en livres", U"按英镑", Kind::french},
    // Order and ranking.
    {U"les # meilleures", U"前#个", Kind::french}, {U"les # meilleurs", U"前#个", Kind::french},
    {U"# meilleures", U"前#个", Kind::french}, {U"# meilleurs", U"前#个", Kind::french},
    {U"les # pires", U"倒数#个", Kind::french},
    {U"du plus grand au plus petit", U"从高到低", Kind::french}, {U"du plus petit au plus grand", U"从低到高", Kind::french},
    {U"du plus élevé au plus bas", U"从高到低", Kind::french}, {U"du plus bas au plus élevé", U"从低到高", Kind::french},
    {U"décroissant", U"从高到低", Kind::french}, {U"croissant", U"从低到高", Kind::french_glue},
    {U"ordre décroissant", U"从高到低", Kind::french}, {U"ordre croissant", U"从低到高", Kind::french},
    {U"le plus élevé", U"最高的", Kind::french}, {U"la plus élevée", U"最高的", Kind::french},
    {U"le plus bas", U"最低的", Kind::french}, {U"la plus basse", U"最低的", Kind::french},
    {U"le plus faible", U"最低的", Kind::french}, {U"la plus faible", U"最低的", Kind::french},
    {U"combien", U"多少", Kind::french}, {U"quel", U"哪个", Kind::french}, {U"quelle", U"哪个", Kind::french},
    {U"quels", U"哪些", Kind::french}, {U"quelles", U"哪些", Kind::french},
    {U"sauf", U"除了", Kind::french}, {U"hors", U"不含", Kind::french}, {U"excepté", U"除了", Kind::french},
    {U"à part", U"除了", Kind::french},
    // Politeness.
    {U"merci beaucoup", U"谢谢", Kind::french}, {U"merci", U"谢谢", Kind::french}, {U"stp", U"", Kind::french},
    {U"svp", U"", Kind::french}, {U"s'il te plaît", U"请", Kind::french}, {U"s'il vous plaît", U"请", Kind::french},
    // Function words, and words English, German or Spanish share: only among French ones.
    {U"par jour", U"按天", Kind::french_glue}, {U"par semaine", U"按周", Kind::french_glue},
    {U"par mois", U"按月", Kind::french_glue}, {U"chaque jour", U"每天", Kind::french_glue},
    {U"par", U"按", Kind::french_glue}, {U"chaque", U"各", Kind::french_glue}, {U"sans", U"不含", Kind::french_glue},
    {U"au total", U"合计", Kind::french_glue}, {U"en tout", U"合计", Kind::french_glue},
    {U"total", U"合计", Kind::french_glue}, {U"stock", U"库存", Kind::french_glue}, {U"stocks", U"库存", Kind::french_glue},
    {U"impressions", U"曝光量", Kind::french_glue}, {U"canal", U"渠道", Kind::french_glue},
    {U"boutique", U"店铺", Kind::french_glue}, {U"boutiques", U"店铺", Kind::french_glue},
    {U"france", U"法国", Kind::french_glue}, {U"canada", U"加拿大", Kind::french_glue},
    {U"et", U"和", Kind::french_glue}, {U"ou", U"或", Kind::french_glue},
    {U"de", U"", Kind::french_glue}, {U"du", U"", Kind::french_glue}, {U"des", U"", Kind::french_glue},
    {U"d'", U"", Kind::french_glue}, {U"le", U"", Kind::french_glue}, {U"la", U"", Kind::french_glue},
    {U"les", U"", Kind::french_glue}, {U"l'", U"", Kind::french_glue}, {U"en", U"", Kind::french_glue},
    // au is to in a span (du Black Friday au Cyber Monday), in or at before a country (au Japon).
    {U"au japon", U"日本", Kind::french_glue}, {U"au canada", U"加拿大", Kind::french_glue},
    {U"au royaume-uni", U"英国", Kind::french_glue}, {U"au royaume uni", U"英国", Kind::french_glue},
    {U"au mexique", U"墨西哥", Kind::french_glue}, {U"aux états-unis", U"美国", Kind::french_glue},
    {U"aux états unis", U"美国", Kind::french_glue}, {U"en allemagne", U"德国", Kind::french_glue},
    {U"en france", U"法国", Kind::french_glue}, {U"en espagne", U"西班牙", Kind::french_glue},
    {U"en italie", U"意大利", Kind::french_glue}, {U"au", U"到", Kind::french_glue}, {U"aux", U"", Kind::french_glue}, {U"pour", U"", Kind::french_glue},
    {U"sur", U"", Kind::french_glue}, {U"dans", U"", Kind::french_glue},
};

// Chinese written the Korean way: Sino-Korean words in their Chinese characters (前月 for
// 上个月, 卖出额 for 销售额, 贩卖量 for 销量), and 各 before a field with 别 (各国家别, 국가별
// after 각), which is the field's values once.
std::vector<Row> korean_table() {
    const u32 kNotAfter = U"目当提之以日号";
    std::vector<Row> rows = {
        {U"前月", U"上个月", Kind::word, kNotAfter}, {U"前周", U"上周", Kind::word, kNotAfter},
        {U"前年度", U"去年"}, {U"卖出额", U"销售额"}, {U"卖出金额", U"销售额"}, {U"卖出量", U"销量"},
        {U"贩卖额", U"销售额"}, {U"贩卖金额", U"销售额"}, {U"贩卖量", U"销量"}, {U"贩卖数量", U"销量"},
        {U"贩卖数", U"销量"}, {U"注文量", U"订单量"}, {U"注文件", U"订单量"},
    };
    for (const Row& row : kJapanese)
        if (row.from.size() > 1 && row.from.back() == U'别' && row.to.front() == U'各') {
            for (const u32 each : {U"各", U"每个", U"各个"}) rows.push_back({each + row.from, row.to, Kind::word, U"", row.not_before});
        }
    return rows;
}

// A field with ごと or 毎 after it is each of its values (倉庫ごと, 国ごと, ブランド毎), as with 别.
std::vector<Row> japanese_each_table() {
    std::vector<Row> rows = {
        {U"国ごと", U"各国家"}, {U"国毎", U"各国家"}, {U"日ごと", U"每天"}, {U"月ごと", U"每月"}, {U"周ごと", U"每周"},
    };
    for (const Row& row : kJapanese)
        if (row.from.size() > 1 && row.from.back() == U'别' && (row.to.front() == U'各' || row.to.front() == U'每')) {
            u32 field = row.from.substr(0, row.from.size() - 1);
            for (const u32 each : {U"ごと", U"毎"}) rows.push_back({field + each, row.to});
        }
    return rows;
}

const std::vector<Row>& japanese_each_rows() {
    static const std::vector<Row>& rows = rt::make_kept<std::vector<Row>>(japanese_each_table());
    return rows;
}

const std::vector<Row>& korean_rows() {
    static const std::vector<Row>& rows = rt::make_kept<std::vector<Row>>(korean_table());
    return rows;
}

}  // namespace harbex::kestrun::foreign_words_detail
