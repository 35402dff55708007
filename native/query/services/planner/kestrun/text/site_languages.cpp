/*
 * Turns phrase tables for Italian, Portuguese, Dutch, Polish, Swedish and Turkish into flat lists
 * of rows, each pairing a written form with its Chinese wording and a flag that marks glue.
 * rows_of flattens a hand-written table, while calendar_rows generates month, date, span and
 * weekday rows by combining names with frames of the same language, for German, Spanish and French
 * too. site_languages gathers the results on its first call and hands out the same list
 * afterwards. The tables are namespace-scope objects, so that first call has to come after this
 * file's static initialization.
 */
#include "text/site_languages.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace harbex::kestrun {

namespace {

using rt::u32;

// Content words first, then the glue: function words and the words English or another language shares.
struct Table {
    // In each pair the first string is the form as written, in lower case, and the second is its
    // Chinese wording. A '#' stands for a number and is carried to the other side, so ultimi #
    // giorni pairs with 近#天 and ultimi 7 giorni corresponds to 近7天. rows_of flags words false and
    // glue true, so moving a pair between the lists changes its flag and its place in the output,
    // not its translation.
    std::vector<std::pair<u32, u32>> words, glue;
};

// Inflected forms are written out because rows_of derives none for this table: escluso, esclusa,
// esclusi and escluse are four rows with the Chinese 不含. A phrase needs its own row where it means
// something else than its parts: magazzino is the warehouse, 仓库, but in magazzino is sellable
// stock, 可售库存. The words marca, team and stock belong to the glue because Spanish or English
// writes them the same way, while marchio is a content word.
const Table kItalian = {
    {
        // Periods and days.
        {U"settimana scorsa", U"上周"}, {U"settimana passata", U"上周"}, {U"questa settimana", U"本周"},
        {U"mese scorso", U"上个月"}, {U"mese passato", U"上个月"}, {U"questo mese", U"本月"},
        {U"anno scorso", U"去年"}, {U"anno passato", U"去年"}, {U"quest'anno", U"今年"}, {U"questo anno", U"今年"},
        {U"trimestre scorso", U"上季度"}, {U"questo trimestre", U"本季度"},
        {U"ultimi # giorni", U"近#天"}, {U"ultime # settimane", U"近#周"}, {U"ultimi # mesi", U"近#个月"},
        {U"ieri", U"昨天"}, {U"oggi", U"今天"}, {U"l'altro ieri", U"前天"}, {U"altroieri", U"前天"},
        {U"l'altroieri", U"前天"}, {U"adesso", U"现在"}, {U"attualmente", U"现在"}, {U"finora", U"至今"},
        {U"fino a ieri", U"截至昨天"}, {U"fino ad oggi", U"截至今天"}, {U"fino a oggi", U"截至今天"},
        {U"dall'inizio del mese", U"本月至今"}, {U"da inizio mese", U"本月至今"},
        {U"dall'inizio dell'anno", U"今年至今"}, {U"da inizio anno", U"今年至今"},
        {U"senza oggi", U"不含今天"}, {U"escluso oggi", U"不含今天"},
        {U"natale", U"圣诞节"}, {U"capodanno", U"元旦"}, {U"festa della mamma", U"母亲节"},
        {U"san valentino", U"情人节"}, {U"pasqua", U"复活节"},
        // The catalogue's figures.
        {U"vendite", U"销售额"}, {U"fatturato", U"销售额"}, {U"ricavi", U"销售额"}, {U"incasso", U"销售额"},
        {U"importo vendite", U"销售额"}, {U"importo delle vendite", U"销售额"},
        {U"unità vendute", U"销量"}, {U"pezzi venduti", U"销量"}, {U"quantità venduta", U"销量"},
        {U"quantità vendute", U"销量"}, {U"pezzi", U"销量"}, {U"unità", U"销量"},
        {U"ordini", U"订单量"}, {U"numero di ordini", U"订单量"}, {U"numero ordini", U"订单量"},
        {U"utile lordo", U"毛利"}, {U"profitto lordo", U"毛利"}, {U"guadagno lordo", U"毛利"}, {U"utile", U"毛利"},
        {U"guadagno", U"毛利"}, {U"guadagni", U"毛利"}, {U"profitto", U"毛利"},
        {U"margine lordo", U"毛利率"}, {U"margine", U"毛利率"},
        {U"spesa pubblicitaria", U"广告花费"}, {U"spese pubblicitarie", U"广告花费"}, {U"spesa ads", U"广告花费"},
        {U"spesa in pubblicità", U"广告花费"}, {U"costi pubblicitari", U"广告花费"}, {U"spesa pubblicità", U"广告花费"},
        {U"vendite pubblicitarie", U"广告销售额"}, {U"vendite da pubblicità", U"广告销售额"},
        {U"ordini pubblicitari", U"广告订单量"}, {U"impressioni", U"曝光量"}, {U"visualizzazioni", U"曝光量"},
        {U"clic", U"点击量"}, {U"scorte", U"库存"}, {U"giacenza", U"库存"}, {U"giacenze", U"库存"},
        {U"scorte disponibili", U"可售库存"}, {U"disponibilità", U"可售库存"}, {U"in magazzino", U"可售库存"},
        {U"in transito", U"在途库存"}, {U"merce in transito", U"在途库存"},
        {U"giorni di rotazione", U"库存周转天数"}, {U"giorni di copertura", U"库存周转天数"},
        {U"giorni di giacenza", U"库龄"}, {U"anzianità dello stock", U"库龄"}, {U"anzianità", U"库龄"},
        {U"tasso di conversione", U"转化率"}, {U"resi", U"退货"},
        // Fields.
        {U"paese", U"国家"}, {U"paesi", U"国家"}, {U"marche", U"品牌"}, {U"marchio", U"品牌"}, {U"marchi", U"品牌"},
        {U"piattaforma", U"平台"}, {U"piattaforme", U"平台"}, {U"canale", U"渠道"}, {U"canali", U"渠道"},
        {U"negozio", U"店铺"}, {U"negozi", U"店铺"}, {U"reparto", U"部门"}, {U"reparti", U"部门"},
        {U"dipartimento", U"部门"}, {U"squadra", U"销售小组"}, {U"squadre", U"销售小组"},
        {U"venditore", U"销售"}, {U"venditori", U"销售"}, {U"sviluppatore", U"开发"}, {U"sviluppatori", U"开发"},
        {U"magazzino", U"仓库"}, {U"magazzini", U"仓库"}, {U"campagna", U"广告活动"}, 
        {U"gruppo di annunci", U"广告组"}, {U"gruppi di annunci", U"广告组"}, {U"gruppo annunci", U"广告组"},
        // Countries.
        {U"germania", U"德国"}, {U"regno unito", U"英国"}, {U"stati uniti", U"美国"}, {U"giappone", U"日本"},
        {U"messico", U"墨西哥"}, {U"spagna", U"西班牙"},
        // Currencies.
        {U"in dollari", U"按美元"}, {U"in sterline", U"按英镑"},
        // Order and ranking.
        {U"i # migliori", U"前#个"}, {U"# migliori", U"前#个"}, {U"primi #", U"前#个"}, {U"i primi #", U"前#个"},
        {U"# peggiori", U"倒数#个"}, {U"i # peggiori", U"倒数#个"},
        {U"il più alto", U"最高的"}, {U"la più alta", U"最高的"}, {U"il più basso", U"最低的"},
        {U"la più bassa", U"最低的"}, {U"più alto", U"最高"}, {U"più alta", U"最高"}, {U"più basso", U"最低"},
        {U"più bassa", U"最低"}, {U"in ordine decrescente", U"从高到低"}, {U"in ordine crescente", U"从低到高"},
        {U"dal più alto al più basso", U"从高到低"}, {U"dal più basso al più alto", U"从低到高"},
        {U"quanto", U"多少"}, {U"quanti", U"多少"}, {U"quante", U"多少"}, {U"quale", U"哪个"}, {U"quali", U"哪些"},
        {U"ha venduto di più", U"卖得最多"}, {U"ha venduto di meno", U"卖得最少"}, {U"venduto di più", U"卖得最多"},
        {U"con più", U"最多"}, {U"con meno", U"最少"}, {U"di più", U"最多"}, {U"di meno", U"最少"},
        // Filters, each, total, comparisons.
        {U"tranne", U"除了"}, {U"eccetto", U"除了"}, {U"escluso", U"不含"}, {U"esclusa", U"不含"},
        {U"esclusi", U"不含"}, {U"escluse", U"不含"}, {U"senza", U"不含"}, {U"soltanto", U"只看"},
        {U"totale", U"合计"}, {U"in totale", U"合计"}, {U"complessivo", U"合计"}, {U"ogni giorno", U"每天"},
        {U"al giorno", U"按天"}, {U"per giorno", U"按天"}, {U"per settimana", U"按周"}, {U"per mese", U"按月"},
        {U"ogni", U"各"}, {U"ciascun", U"各"}, {U"ciascuno", U"各"}, {U"ciascuna", U"各"},
        {U"rispetto al mese scorso", U"环比上月"}, {U"rispetto all'anno scorso", U"同比去年"},
        // Politeness.
        {U"per favore", U"请"}, {U"per piacere", U"请"}, {U"grazie mille", U"谢谢"}, {U"grazie", U"谢谢"},
        {U"buongiorno", U""}, {U"ciao", U""}, {U"dimmi", U"告诉我"}, {U"mostrami", U"看看"},
        {U"fammi vedere", U"看看"},
    },
    {
        {U"per", U"按"}, {U"solo", U"只看"}, {U"marca", U"品牌"}, {U"team", U"销售小组"}, {U"stock", U"库存"},
        {U"italia", U"意大利"}, {U"francia", U"法国"}, {U"canada", U"加拿大"}, {U"in euro", U"按欧元"},
        {U"in yen", U"按日元"}, {U"decrescente", U"从高到低"}, {U"crescente", U"从低到高"}, {U"ora", U"现在"},
        {U"iva", U"增值税"}, {U"e", U"和"}, {U"ed", U"和"}, {U"o", U"或"},
        {U"il", U""}, {U"lo", U""}, {U"la", U""}, {U"i", U""}, {U"gli", U""}, {U"le", U""}, {U"l'", U""},
        {U"un", U""}, {U"una", U""}, {U"di", U""}, {U"d'", U""}, {U"del", U""}, {U"dello", U""}, {U"della", U""},
        {U"dell'", U""}, {U"dei", U""}, {U"degli", U""}, {U"delle", U""}, {U"in", U""}, {U"nel", U""},
        {U"nella", U""}, {U"nell'", U""}, {U"nei", U""}, {U"negli", U""}, {U"nelle", U""}, {U"a", U""},
        {U"al", U""}, {U"alla", U""}, {U"ai", U""}, {U"agli", U""}, {U"su", U""}, {U"sul", U""},
        {U"sulla", U""}, {U"con", U""}, {U"sono", U""}, {U"mi", U""}, {U"ha", U""}, {U"hanno", U""},
        {U"campagne", U"广告活动"},
    },
};

// Content and glue are split separately in each table, so one spelling can differ in kind between
// languages: quanto is content in Italian but glue here. Phrases beginning with the same word do
// not follow one pattern either. The word por gives 按 and por dia gives 按天, but por favor gives 请;
// até ontem gives 截至昨天, but até hoje gives 至今. Check such phrases one by one when changing the
// shorter word.
const Table kPortuguese = {
    {
        // Periods and days.
        {U"semana passada", U"上周"}, {U"mês passado", U"上个月"}, {U"ano passado", U"去年"},
        {U"trimestre passado", U"上季度"}, {U"ontem", U"昨天"}, {U"hoje", U"今天"}, {U"anteontem", U"前天"},
        {U"agora", U"现在"}, {U"atualmente", U"现在"}, {U"até ontem", U"截至昨天"}, {U"até hoje", U"至今"},
        {U"desde o início do mês", U"本月至今"}, {U"desde o início do ano", U"今年至今"},
        {U"sem hoje", U"不含今天"}, {U"sem contar hoje", U"不含今天"},
        {U"dia das mães", U"母亲节"}, {U"dia dos namorados", U"情人节"}, {U"páscoa", U"复活节"},
        // The catalogue's figures.
        {U"vendas", U"销售额"}, {U"faturamento", U"销售额"}, {U"facturação", U"销售额"}, {U"receita", U"销售额"},
        {U"receitas", U"销售额"}, {U"valor de vendas", U"销售额"}, {U"valor das vendas", U"销售额"},
        {U"quantidade vendida", U"销量"}, {U"peças vendidas", U"销量"},
        {U"encomendas", U"订单量"}, {U"número de encomendas", U"订单量"},
        {U"lucro bruto", U"毛利"}, {U"lucro", U"毛利"}, {U"margem bruta", U"毛利率"}, {U"margem", U"毛利率"},
        {U"gasto com anúncios", U"广告花费"}, {U"gastos com anúncios", U"广告花费"},
        {U"gasto em publicidade", U"广告花费"}, {U"gastos em publicidade", U"广告花费"},
        {U"investimento em anúncios", U"广告花费"}, {U"custo de publicidade", U"广告花费"},
        {U"gasto com ads", U"广告花费"}, {U"vendas de anúncios", U"广告销售额"},
        {U"impressões", U"曝光量"}, {U"estoque", U"库存"},
        {U"estoque disponível", U"可售库存"}, {U"em trânsito", U"在途库存"}, {U"estoque em trânsito", U"在途库存"},
        {U"dias de estoque", U"库存周转天数"}, {U"dias de cobertura", U"库存周转天数"},
        {U"giro de estoque", U"库存周转天数"}, {U"idade do estoque", U"库龄"},
        {U"taxa de conversão", U"转化率"}, {U"devoluções", U"退货"},
        // Fields.
        {U"canais", U"渠道"}, {U"loja", U"店铺"}, {U"lojas", U"店铺"}, 
        {U"desenvolvedor", U"开发"}, {U"desenvolvedores", U"开发"}, {U"armazém", U"仓库"}, {U"armazéns", U"仓库"},
        {U"depósito", U"仓库"}, {U"centro de distribuição", U"仓库"},
        {U"campanha", U"广告活动"}, {U"campanhas", U"广告活动"},
        // Countries.
        {U"alemanha", U"德国"}, {U"eua", U"美国"}, {U"japão", U"日本"}, {U"frança", U"法国"}, {U"espanha", U"西班牙"},
        // Currencies.
        {U"em euros", U"按欧元"}, {U"em dólares", U"按美元"}, {U"em reais", U"按巴西雷亚尔"}, {U"em ienes", U"按日元"},
        {U"em libras", U"按英镑"},
        // Order and ranking.
        {U"do maior para o menor", U"从高到低"}, {U"do menor para o maior", U"从低到高"},
        {U"ordem decrescente", U"从高到低"}, {U"ordem crescente", U"从低到高"},
        {U"os # melhores", U"前#个"}, {U"# melhores", U"前#个"}, {U"os # piores", U"倒数#个"}, {U"# piores", U"倒数#个"},
        {U"o mais alto", U"最高的"}, {U"a mais alta", U"最高的"}, {U"o mais baixo", U"最低的"},
        {U"a mais baixa", U"最低的"}, {U"mais alto", U"最高"}, {U"mais alta", U"最高"}, {U"mais baixo", U"最低"},
        {U"mais baixa", U"最低"}, {U"vendeu mais", U"卖得最多"}, {U"vendeu menos", U"卖得最少"},
        {U"mais", U"最多"}, {U"quantos", U"多少"}, {U"quantas", U"多少"}, {U"qual", U"哪个"}, {U"quais", U"哪些"},
        // Filters, each, total, comparisons.
        {U"exceto", U"除了"}, {U"excluindo", U"不含"}, {U"sem", U"不含"}, {U"somente", U"只看"}, {U"apenas", U"只看"},
        {U"no total", U"合计"}, {U"em comparação com o mês passado", U"环比上月"},
        {U"comparado ao mês passado", U"环比上月"}, {U"comparado com o mês passado", U"环比上月"},
        {U"comparado com o ano passado", U"同比去年"}, {U"comparado ao ano passado", U"同比去年"},
        // Politeness.
        {U"obrigado", U"谢谢"}, {U"obrigada", U"谢谢"}, {U"valeu", U"谢谢"}, {U"bom dia", U""}, {U"olá", U""},
    },
    {
        // Words Spanish or Italian spell the same, once their accents are left out.
        {U"semana anterior", U"上周"}, {U"esta semana", U"本周"}, {U"mês anterior", U"上个月"},
        {U"este mês", U"本月"}, {U"este ano", U"今年"}, {U"este trimestre", U"本季度"},
        {U"últimos # dias", U"近#天"}, {U"últimas # semanas", U"近#周"}, {U"últimos # meses", U"近#个月"},
        {U"ano novo", U"元旦"}, {U"unidades vendidas", U"销量"}, {U"unidades", U"销量"}, {U"pedidos", U"订单量"},
        {U"número de pedidos", U"订单量"}, {U"país", U"国家"}, {U"países", U"国家"}, {U"marca", U"品牌"},
        {U"marcas", U"品牌"}, {U"plataforma", U"平台"}, {U"plataformas", U"平台"}, {U"canal", U"渠道"},
        {U"equipe", U"销售小组"}, {U"vendedor", U"销售"}, {U"vendedores", U"销售"}, {U"departamento", U"部门"},
        {U"departamentos", U"部门"}, {U"grupo de anúncios", U"广告组"}, {U"stock", U"库存"},
        {U"reino unido", U"英国"}, {U"estados unidos", U"美国"}, {U"canadá", U"加拿大"}, {U"méxico", U"墨西哥"},
        {U"itália", U"意大利"}, {U"brasil", U"巴西"}, {U"portugal", U"葡萄牙"},
        // English words.
        {U"natal", U"圣诞节"}, {U"cliques", U"点击量"},
        {U"decrescente", U"从高到低"}, {U"crescente", U"从低到高"}, {U"quanto", U"多少"}, {U"só", U"只看"},
        {U"total", U"合计"}, {U"cada", U"各"}, {U"por dia", U"按天"}, {U"por semana", U"按周"}, {U"por mês", U"按月"},
        {U"por", U"按"}, {U"por favor", U"请"}, {U"oi", U""}, {U"menos", U"最少"}, {U"teve", U""}, {U"tem", U""}, {U"e", U"和"}, {U"ou", U"或"},
        {U"o", U""}, {U"a", U""}, {U"os", U""}, {U"as", U""}, {U"do", U""}, {U"da", U""}, {U"dos", U""}, {U"das", U""},
        {U"de", U""}, {U"no", U""}, {U"na", U""}, {U"nos", U""}, {U"nas", U""}, {U"em", U""}, {U"para", U""},
        {U"pra", U""}, {U"com", U""}, {U"um", U""}, {U"uma", U""}, {U"ao", U""}, {U"à", U""},
        {U"equipes", U"销售小组"},
    },
};

// Several glue words here are everyday English words with another sense or role. The Dutch of
// means or and maps to 或, so it has to stay in the glue: as a content row it would lose the mark
// that English spells it too. The split can also run through one noun, as with land in the glue
// and landen among the content words, both 国家, or in euro in the glue and in euro's among the
// content words.
const Table kDutch = {
    {
        // Periods and days.
        {U"vorige week", U"上周"}, {U"afgelopen week", U"上周"}, {U"deze week", U"本周"},
        {U"vorige maand", U"上个月"}, {U"afgelopen maand", U"上个月"}, {U"deze maand", U"本月"},
        {U"vorig jaar", U"去年"}, {U"afgelopen jaar", U"去年"}, {U"dit jaar", U"今年"},
        {U"vorig kwartaal", U"上季度"}, {U"dit kwartaal", U"本季度"},
        {U"afgelopen # dagen", U"近#天"}, {U"laatste # dagen", U"近#天"}, {U"afgelopen # weken", U"近#周"},
        {U"laatste # weken", U"近#周"}, {U"afgelopen # maanden", U"近#个月"}, {U"laatste # maanden", U"近#个月"},
        {U"gisteren", U"昨天"}, {U"vandaag", U"今天"}, {U"eergisteren", U"前天"}, {U"momenteel", U"现在"},
        {U"tot gisteren", U"截至昨天"}, {U"tot vandaag", U"截至今天"}, {U"tot nu toe", U"至今"},
        {U"zonder vandaag", U"不含今天"}, {U"sinds begin van de maand", U"本月至今"},
        {U"sinds begin dit jaar", U"今年至今"}, {U"kerstmis", U"圣诞节"}, {U"kerst", U"圣诞节"},
        {U"nieuwjaar", U"元旦"}, {U"moederdag", U"母亲节"}, {U"valentijnsdag", U"情人节"}, {U"pasen", U"复活节"},
        // The catalogue's figures.
        {U"omzet", U"销售额"}, {U"verkopen", U"销售额"}, {U"verkoop", U"销售额"}, {U"opbrengst", U"销售额"},
        {U"bestellingen", U"订单量"}, {U"aantal bestellingen", U"订单量"}, {U"aantal orders", U"订单量"},
        {U"verkochte stuks", U"销量"}, {U"verkochte eenheden", U"销量"}, {U"aantal verkocht", U"销量"},
        {U"stuks", U"销量"}, {U"brutowinst", U"毛利"}, {U"winst", U"毛利"}, {U"brutomarge", U"毛利率"},
        {U"advertentiekosten", U"广告花费"}, {U"advertentie-uitgaven", U"广告花费"},
        {U"advertentieuitgaven", U"广告花费"}, {U"advertentieverkopen", U"广告销售额"},
        {U"vertoningen", U"曝光量"}, {U"impressies", U"曝光量"}, {U"klikken", U"点击量"}, {U"voorraad", U"库存"},
        {U"beschikbare voorraad", U"可售库存"}, {U"voorraad onderweg", U"在途库存"}, {U"onderweg", U"在途库存"},
        {U"omloopdagen", U"库存周转天数"}, {U"voorraaddagen", U"库存周转天数"}, {U"voorraadleeftijd", U"库龄"},
        {U"conversieratio", U"转化率"}, {U"conversiepercentage", U"转化率"}, {U"retouren", U"退货"},
        // Fields.
        {U"landen", U"国家"}, {U"merk", U"品牌"}, {U"merken", U"品牌"}, {U"kanaal", U"渠道"}, 
        {U"winkel", U"店铺"}, {U"winkels", U"店铺"}, {U"afdeling", U"部门"}, {U"afdelingen", U"部门"},
        {U"verkoper", U"销售"}, {U"verkopers", U"销售"}, {U"ontwikkelaar", U"开发"}, {U"magazijn", U"仓库"},
        {U"magazijnen", U"仓库"}, {U"advertentiegroep", U"广告组"}, {U"advertentiegroepen", U"广告组"},
        // Countries.
        {U"duitsland", U"德国"}, {U"verenigd koninkrijk", U"英国"}, {U"engeland", U"英国"},
        {U"verenigde staten", U"美国"}, {U"frankrijk", U"法国"}, {U"spanje", U"西班牙"}, 
        {U"nederland", U"荷兰"}, {U"belgië", U"比利时"},
        // Currencies.
        {U"in euro's", U"按欧元"},
        // Order and ranking.
        {U"aflopend", U"从高到低"}, {U"oplopend", U"从低到高"}, {U"van hoog naar laag", U"从高到低"},
        {U"van laag naar hoog", U"从低到高"}, {U"hoogste", U"最高"}, {U"laagste", U"最低"}, {U"meeste", U"最多"},
        {U"minste", U"最少"}, {U"de # beste", U"前#个"}, {U"# beste", U"前#个"}, {U"de # slechtste", U"倒数#个"},
        {U"# slechtste", U"倒数#个"}, {U"het meest verkocht", U"卖得最多"}, {U"het minst verkocht", U"卖得最少"}, {U"hoeveel", U"多少"}, {U"welke", U"哪个"}, {U"welk", U"哪个"},
        // Filters, each, total, comparisons.
        {U"behalve", U"除了"}, {U"exclusief", U"不含"}, {U"zonder", U"不含"}, {U"alleen", U"只看"}, {U"enkel", U"只看"},
        {U"totaal", U"合计"}, {U"in totaal", U"合计"}, {U"elke", U"各"}, {U"ieder", U"各"}, {U"iedere", U"各"},
        {U"vergeleken met vorige maand", U"环比上月"}, {U"ten opzichte van vorige maand", U"环比上月"},
        {U"vergeleken met vorig jaar", U"同比去年"}, {U"ten opzichte van vorig jaar", U"同比去年"},
        // Politeness.
        {U"alsjeblieft", U"请"}, {U"alstublieft", U"请"}, {U"aub", U""}, {U"graag", U""}, {U"bedankt", U"谢谢"},
        {U"dank je wel", U"谢谢"}, {U"dankjewel", U"谢谢"}, {U"dank je", U"谢谢"}, {U"dank u", U"谢谢"},
        {U"goedemorgen", U""}, {U"hoi", U""},
    },
    {
        {U"land", U"国家"}, {U"platform", U"平台"}, {U"platforms", U"平台"}, {U"team", U"销售小组"},
        {U"teams", U"销售小组"}, {U"campagne", U"广告活动"}, {U"campagnes", U"广告活动"}, {U"marge", U"毛利率"},
        {U"orders", U"订单量"}, {U"japan", U"日本"}, {U"canada", U"加拿大"}, {U"mexico", U"墨西哥"},
        {U"amerika", U"美国"}, {U"in euro", U"按欧元"}, {U"in dollar", U"按美元"}, {U"in dollars", U"按美元"},
        {U"btw", U"增值税"}, {U"nu", U"现在"}, {U"per dag", U"按天"}, {U"per week", U"按周"},
        {U"per maand", U"按月"}, {U"per", U"按"}, {U"en", U"和"}, {U"of", U"或"},
        {U"de", U""}, {U"het", U""}, {U"een", U""}, {U"van", U""}, {U"voor", U""}, {U"in", U""}, {U"op", U""},
        {U"met", U""}, {U"uit", U""}, {U"naar", U""}, {U"bij", U""}, {U"is", U""}, {U"zijn", U""}, {U"wat", U""},
        {U"was", U""}, {U"waren", U""}, {U"had", U""}, {U"heeft", U""}, {U"hebben", U""},
        {U"kanalen", U"渠道"},
        {U"italië", U"意大利"},
    },
};

// Polish changes the noun itself by case, so the forms are listed rather than built from endings:
// niemcy, niemczech and niemiec are three rows for 德国. The language tables must stay separate,
// because one spelling can have unrelated meanings: ile is 多少 here but 和 in Turkish. The glue
// words od and do map to 从 and 到, while fixed phrases such as do dziś, 至今, have rows of their own.
const Table kPolish = {
    {
        // Periods and days.
        {U"w zeszłym tygodniu", U"上周"}, {U"w poprzednim tygodniu", U"上周"}, {U"zeszły tydzień", U"上周"},
        {U"poprzedni tydzień", U"上周"}, {U"w tym tygodniu", U"本周"}, {U"ten tydzień", U"本周"},
        {U"w zeszłym miesiącu", U"上个月"}, {U"w poprzednim miesiącu", U"上个月"}, {U"zeszły miesiąc", U"上个月"},
        {U"poprzedni miesiąc", U"上个月"}, {U"w tym miesiącu", U"本月"}, {U"ten miesiąc", U"本月"},
        {U"w zeszłym roku", U"去年"}, {U"zeszły rok", U"去年"}, {U"poprzedni rok", U"去年"},
        {U"w tym roku", U"今年"}, {U"ten rok", U"今年"}, {U"w zeszłym kwartale", U"上季度"},
        {U"poprzedni kwartał", U"上季度"}, {U"w tym kwartale", U"本季度"},
        {U"ostatnie # dni", U"近#天"}, {U"ostatnich # dni", U"近#天"}, {U"ostatnie # tygodnie", U"近#周"},
        {U"ostatnich # tygodni", U"近#周"}, {U"ostatnie # miesiące", U"近#个月"}, {U"ostatnich # miesięcy", U"近#个月"},
        {U"wczoraj", U"昨天"}, {U"dzisiaj", U"今天"}, {U"dziś", U"今天"}, {U"przedwczoraj", U"前天"},
        {U"teraz", U"现在"}, {U"obecnie", U"现在"}, {U"do wczoraj", U"截至昨天"}, {U"do dziś", U"至今"},
        {U"do dzisiaj", U"至今"}, {U"bez dzisiaj", U"不含今天"}, {U"od początku miesiąca", U"本月至今"},
        {U"od początku roku", U"今年至今"}, {U"boże narodzenie", U"圣诞节"}, {U"nowy rok", U"元旦"},
        {U"dzień matki", U"母亲节"}, {U"walentynki", U"情人节"}, {U"wielkanoc", U"复活节"},
        // The catalogue's figures.
        {U"sprzedaż", U"销售额"}, {U"sprzedaży", U"销售额"}, {U"przychód", U"销售额"}, {U"przychody", U"销售额"},
        {U"obrót", U"销售额"}, {U"obroty", U"销售额"}, {U"wartość sprzedaży", U"销售额"},
        {U"zamówienia", U"订单量"}, {U"zamówień", U"订单量"}, {U"liczba zamówień", U"订单量"},
        {U"ilość zamówień", U"订单量"}, {U"sprzedane sztuki", U"销量"}, {U"sprzedanych sztuk", U"销量"},
        {U"liczba sprzedanych sztuk", U"销量"}, {U"ilość sprzedana", U"销量"}, {U"sztuki", U"销量"}, {U"sztuk", U"销量"},
        {U"zysk brutto", U"毛利"}, {U"zysk", U"毛利"}, {U"marża brutto", U"毛利率"}, {U"marża", U"毛利率"},
        {U"wydatki na reklamę", U"广告花费"}, {U"wydatki na reklamy", U"广告花费"}, {U"koszty reklamy", U"广告花费"},
        {U"koszt reklam", U"广告花费"}, {U"koszty reklam", U"广告花费"}, {U"wydatki reklamowe", U"广告花费"},
        {U"sprzedaż z reklam", U"广告销售额"}, {U"wyświetlenia", U"曝光量"}, {U"kliknięcia", U"点击量"},
        {U"stan magazynowy", U"库存"}, {U"zapas", U"库存"}, {U"zapasy", U"库存"}, {U"dostępne zapasy", U"可售库存"},
        {U"dostępny stan", U"可售库存"}, {U"w drodze", U"在途库存"}, {U"w tranzycie", U"在途库存"},
        {U"dni rotacji", U"库存周转天数"}, {U"rotacja zapasów", U"库存周转天数"}, {U"wiek zapasów", U"库龄"},
        {U"współczynnik konwersji", U"转化率"}, {U"konwersja", U"转化率"}, {U"zwroty", U"退货"},
        // Fields.
        {U"kraj", U"国家"}, {U"kraju", U"国家"}, {U"kraje", U"国家"}, {U"krajów", U"国家"}, {U"marki", U"品牌"},
        {U"marek", U"品牌"}, {U"platformy", U"平台"}, {U"kanały", U"渠道"}, {U"kanału", U"渠道"},
        {U"sklep", U"店铺"}, {U"sklepy", U"店铺"}, {U"sklepu", U"店铺"}, {U"dział", U"部门"}, {U"działy", U"部门"},
        {U"działu", U"部门"}, {U"zespół", U"销售小组"}, {U"zespoły", U"销售小组"}, {U"zespołu", U"销售小组"},
        {U"sprzedawca", U"销售"}, {U"sprzedawcy", U"销售"}, {U"handlowiec", U"销售"}, {U"magazyn", U"仓库"},
        {U"magazyny", U"仓库"}, {U"magazynu", U"仓库"}, {U"kampania", U"广告活动"}, {U"kampanie", U"广告活动"},
        {U"kampanii", U"广告活动"}, {U"grupa reklam", U"广告组"}, {U"grupy reklam", U"广告组"},
        {U"według", U"按"}, {U"wg", U"按"}, {U"dziennie", U"按天"}, {U"tygodniowo", U"按周"}, {U"miesięcznie", U"按月"},
        // Countries.
        {U"niemcy", U"德国"}, {U"niemczech", U"德国"}, {U"niemiec", U"德国"}, {U"wielka brytania", U"英国"},
        {U"wielkiej brytanii", U"英国"}, {U"stany zjednoczone", U"美国"}, {U"stanach zjednoczonych", U"美国"},
        {U"japonia", U"日本"}, {U"japonii", U"日本"}, {U"kanadzie", U"加拿大"}, {U"meksyk", U"墨西哥"},
        {U"francja", U"法国"}, {U"francji", U"法国"}, {U"hiszpania", U"西班牙"}, {U"włochy", U"意大利"},
        {U"polska", U"波兰"}, {U"polsce", U"波兰"},
        // Currencies.
        {U"w euro", U"按欧元"}, {U"w dolarach", U"按美元"}, {U"w złotych", U"按波兰兹罗提"}, {U"w jenach", U"按日元"},
        {U"w funtach", U"按英镑"},
        // Order and ranking.
        {U"malejąco", U"从高到低"}, {U"rosnąco", U"从低到高"}, {U"najwyższa", U"最高"}, {U"najwyższy", U"最高"},
        {U"najwyższe", U"最高"}, {U"najniższa", U"最低"}, {U"najniższy", U"最低"}, {U"najniższe", U"最低"},
        {U"najwięcej", U"最多"}, {U"najmniej", U"最少"}, {U"# najlepszych", U"前#个"}, {U"# najlepsze", U"前#个"},
        {U"# najgorszych", U"倒数#个"}, {U"# najgorsze", U"倒数#个"}, {U"który", U"哪个"},
        {U"która", U"哪个"}, {U"które", U"哪些"},
        // Filters, each, total, comparisons.
        {U"oprócz", U"除了"}, {U"poza", U"除了"}, {U"z wyjątkiem", U"除了"}, {U"bez", U"不含"}, {U"tylko", U"只看"},
        {U"wyłącznie", U"只看"}, {U"łącznie", U"合计"}, {U"razem", U"合计"}, {U"w sumie", U"合计"},
        {U"każdy", U"各"}, {U"każdego", U"各"}, {U"każdej", U"各"},
        {U"w porównaniu z poprzednim miesiącem", U"环比上月"}, {U"w porównaniu do zeszłego miesiąca", U"环比上月"},
        {U"w porównaniu z zeszłym miesiącem", U"环比上月"}, {U"w porównaniu z zeszłym rokiem", U"同比去年"},
        {U"w porównaniu do zeszłego roku", U"同比去年"},
        // Politeness.
        {U"proszę", U"请"}, {U"dziękuję", U"谢谢"}, {U"dzięki", U"谢谢"}, {U"dzień dobry", U""}, {U"cześć", U""},
    },
    {
        {U"marka", U"品牌"}, {U"platforma", U"平台"}, {U"kanada", U"加拿大"}, {U"usa", U"美国"}, {U"vat", U"增值税"},
        {U"ile", U"多少"},
        {U"i", U"和"}, {U"oraz", U"和"}, {U"lub", U"或"}, {U"albo", U"或"}, {U"od", U"从"}, {U"do", U"到"},
        {U"w", U""}, {U"we", U""}, {U"z", U""}, {U"ze", U""}, {U"za", U""}, {U"dla", U""}, {U"na", U""},
        {U"po", U""}, {U"miał", U""}, {U"miała", U""}, {U"miało", U""}, {U"jest", U""}, {U"są", U""}, {U"jaka", U""}, {U"jaki", U""}, {U"jakie", U""},
        {U"kanał", U"渠道"},
    },
};

// Many phrases start with the glue word i and get their meaning from the whole: i år is 今年, i fjol
// is 去年 and i lager is 可售库存, whereas lager alone is 库存. Dropping such a phrase row would leave
// just the readings of its separate words. Spelling variants are separate rows as well, for
// example igår and i går, or senaste # dagar and senaste # dagarna.
const Table kSwedish = {
    {
        // Periods and days.
        {U"förra veckan", U"上周"}, {U"denna vecka", U"本周"}, {U"den här veckan", U"本周"},
        {U"förra månaden", U"上个月"}, {U"denna månad", U"本月"}, {U"den här månaden", U"本月"},
        {U"förra året", U"去年"}, {U"i fjol", U"去年"}, {U"i år", U"今年"}, {U"detta år", U"今年"},
        {U"förra kvartalet", U"上季度"}, {U"detta kvartal", U"本季度"}, {U"det här kvartalet", U"本季度"},
        {U"de senaste # dagarna", U"近#天"}, {U"senaste # dagarna", U"近#天"}, {U"senaste # dagar", U"近#天"},
        {U"senaste # veckorna", U"近#周"}, {U"senaste # månaderna", U"近#个月"},
        {U"igår", U"昨天"}, {U"i går", U"昨天"}, {U"idag", U"今天"}, {U"i dag", U"今天"}, {U"i förrgår", U"前天"},
        {U"förrgår", U"前天"}, {U"just nu", U"现在"}, {U"hittills", U"至今"}, {U"till och med igår", U"截至昨天"},
        {U"utan idag", U"不含今天"}, {U"julafton", U"平安夜"}, {U"juldagen", U"圣诞节"}, {U"nyår", U"元旦"},
        {U"mors dag", U"母亲节"}, {U"alla hjärtans dag", U"情人节"}, {U"påsk", U"复活节"},
        // The catalogue's figures.
        {U"försäljning", U"销售额"}, {U"försäljningen", U"销售额"}, {U"omsättning", U"销售额"},
        {U"omsättningen", U"销售额"}, {U"intäkter", U"销售额"}, {U"beställningar", U"订单量"}, {U"ordrar", U"订单量"},
        {U"antal ordrar", U"订单量"}, {U"antal beställningar", U"订单量"}, {U"sålda enheter", U"销量"},
        {U"antal sålda", U"销量"}, {U"bruttovinst", U"毛利"}, {U"vinst", U"毛利"}, {U"bruttomarginal", U"毛利率"},
        {U"annonskostnad", U"广告花费"}, {U"annonskostnader", U"广告花费"},
        {U"annonsutgifter", U"广告花费"}, {U"annonsförsäljning", U"广告销售额"}, {U"visningar", U"曝光量"},
        {U"klick", U"点击量"}, {U"lagersaldo", U"库存"}, {U"tillgängligt lager", U"可售库存"},
        {U"i lager", U"可售库存"}, {U"i transit", U"在途库存"}, {U"under transport", U"在途库存"},
        {U"lagerdagar", U"库存周转天数"}, {U"omsättningsdagar", U"库存周转天数"}, {U"lagerålder", U"库龄"},
        {U"konverteringsgrad", U"转化率"}, {U"returer", U"退货"},
        // Fields.
        {U"varumärke", U"品牌"}, {U"varumärken", U"品牌"}, {U"kanaler", U"渠道"},
        {U"butik", U"店铺"}, {U"butiker", U"店铺"}, {U"avdelning", U"部门"}, {U"avdelningar", U"部门"},
        {U"säljare", U"销售"}, {U"utvecklare", U"开发"}, {U"lagerställe", U"仓库"}, {U"kampanj", U"广告活动"},
        {U"kampanjer", U"广告活动"}, {U"annonsgrupp", U"广告组"}, {U"annonsgrupper", U"广告组"},
        // Countries.
        {U"tyskland", U"德国"}, {U"storbritannien", U"英国"}, {U"frankrike", U"法国"}, {U"sverige", U"瑞典"},
        // Currencies.
        {U"i euro", U"按欧元"}, {U"i kronor", U"按瑞典克朗"}, {U"i dollar", U"按美元"}, {U"i yen", U"按日元"},
        // Order and ranking.
        {U"fallande", U"从高到低"}, {U"stigande", U"从低到高"}, {U"högst", U"最高"}, {U"högsta", U"最高"},
        {U"lägst", U"最低"}, {U"lägsta", U"最低"}, {U"sålde mest", U"卖得最多"}, {U"sålde minst", U"卖得最少"}, {U"mest", U"最多"}, {U"minst", U"最少"},
        {U"de # bästa", U"前#个"}, {U"# bästa", U"前#个"}, {U"de # sämsta", U"倒数#个"}, {U"# sämsta", U"倒数#个"},
        {U"hur mycket", U"多少"}, {U"hur många", U"多少"}, {U"vilken", U"哪个"}, {U"vilket", U"哪个"},
        {U"vilka", U"哪些"},
        // Filters, each, total, comparisons.
        {U"förutom", U"除了"}, {U"utom", U"除了"}, {U"exklusive", U"不含"}, {U"utan", U"不含"}, {U"bara", U"只看"},
        {U"endast", U"只看"}, {U"totalt", U"合计"}, {U"sammanlagt", U"合计"}, {U"varje", U"各"},
        {U"jämfört med förra månaden", U"环比上月"}, {U"jämfört med förra året", U"同比去年"},
        // Politeness.
        {U"tack så mycket", U"谢谢"}, {U"snälla", U"请"}, {U"hej", U""},
    },
    {
        {U"lager", U"库存"}, {U"marginal", U"毛利率"}, {U"moms", U"增值税"}, {U"tack", U"谢谢"}, {U"land", U"国家"}, {U"länder", U"国家"}, {U"plattform", U"平台"}, {U"kanal", U"渠道"},
        {U"team", U"销售小组"}, {U"usa", U"美国"}, {U"japan", U"日本"}, {U"kanada", U"加拿大"}, {U"mexiko", U"墨西哥"},
        {U"spanien", U"西班牙"}, {U"italien", U"意大利"}, {U"per dag", U"按天"}, {U"per vecka", U"按周"},
        {U"per månad", U"按月"}, {U"per", U"按"}, {U"nu", U"现在"}, {U"och", U"和"}, {U"eller", U"或"},
        {U"i", U""}, {U"på", U""}, {U"för", U""}, {U"av", U""}, {U"med", U""}, {U"till", U""}, {U"från", U""},
        {U"den", U""}, {U"det", U""}, {U"de", U""}, {U"en", U""}, {U"ett", U""}, {U"är", U""}, {U"var", U""},
        {U"vad", U""}, {U"hade", U""}, {U"har", U""},
        {U"märke", U"品牌"},
    },
};

// Turkish adds its case endings to a word; the forms sellers write after a field (markaya göre, ülke bazında)
// are rows of their own, and a country with a locative after an apostrophe (Almanya'da) is the country.
const Table kTurkish = {
    {
        // Periods and days.
        {U"geçen hafta", U"上周"}, {U"bu hafta", U"本周"}, {U"geçen ay", U"上个月"}, {U"bu ay", U"本月"},
        {U"geçen yıl", U"去年"}, {U"geçen sene", U"去年"}, {U"bu yıl", U"今年"}, {U"bu sene", U"今年"},
        {U"geçen çeyrek", U"上季度"}, {U"bu çeyrek", U"本季度"}, {U"son # gün", U"近#天"}, {U"son # günde", U"近#天"},
        {U"son # hafta", U"近#周"}, {U"son # ay", U"近#个月"}, {U"dün", U"昨天"}, {U"bugün", U"今天"},
        {U"önceki gün", U"前天"}, {U"evvelsi gün", U"前天"}, {U"şimdi", U"现在"}, {U"şu an", U"现在"},
        {U"bugüne kadar", U"至今"}, {U"düne kadar", U"截至昨天"}, {U"bugün hariç", U"不含今天"},
        {U"ay başından beri", U"本月至今"}, {U"yıl başından beri", U"今年至今"}, {U"yılbaşı", U"元旦"},
        {U"anneler günü", U"母亲节"}, {U"sevgililer günü", U"情人节"},
        // The catalogue's figures.
        {U"satış", U"销售额"}, {U"satışlar", U"销售额"}, {U"satışları", U"销售额"}, {U"ciro", U"销售额"},
        {U"gelir", U"销售额"}, {U"hasılat", U"销售额"}, {U"sipariş", U"订单量"}, {U"siparişler", U"订单量"},
        {U"sipariş sayısı", U"订单量"}, {U"satılan adet", U"销量"}, {U"satış adedi", U"销量"}, {U"adet", U"销量"},
        {U"brüt kâr", U"毛利"}, {U"kâr", U"毛利"}, {U"brüt marj", U"毛利率"}, {U"kâr marjı", U"毛利率"},
        {U"marj", U"毛利率"}, {U"reklam harcaması", U"广告花费"}, {U"reklam harcamaları", U"广告花费"},
        {U"reklam maliyeti", U"广告花费"}, {U"reklam gideri", U"广告花费"}, {U"reklam satışları", U"广告销售额"},
        {U"gösterim", U"曝光量"}, {U"gösterimler", U"曝光量"}, {U"tıklama", U"点击量"}, {U"tıklamalar", U"点击量"},
        {U"stok", U"库存"}, {U"mevcut stok", U"可售库存"}, {U"satılabilir stok", U"可售库存"},
        {U"yoldaki stok", U"在途库存"}, {U"yolda", U"在途库存"}, {U"stok devir günü", U"库存周转天数"},
        {U"stok yaşı", U"库龄"}, {U"dönüşüm oranı", U"转化率"}, {U"iadeler", U"退货"}, {U"kdv", U"增值税"},
        // Fields, and by a field.
        {U"ülke", U"国家"}, {U"ülkeler", U"国家"}, {U"markalar", U"品牌"}, {U"mağaza", U"店铺"},
        {U"mağazalar", U"店铺"}, {U"departman", U"部门"}, {U"ekip", U"销售小组"}, {U"satış temsilcisi", U"销售"},
        {U"satıcı", U"销售"}, {U"geliştirici", U"开发"}, {U"depo", U"仓库"}, {U"depolar", U"仓库"},
        {U"kampanya", U"广告活动"}, {U"kampanyalar", U"广告活动"}, {U"reklam grubu", U"广告组"},
        {U"ülkeye göre", U"按国家"}, {U"markaya göre", U"按品牌"}, {U"kanala göre", U"按渠道"},
        {U"platforma göre", U"按平台"}, {U"mağazaya göre", U"按店铺"}, {U"departmana göre", U"按部门"},
        {U"ekibe göre", U"按销售小组"}, {U"depoya göre", U"按仓库"}, {U"kampanyaya göre", U"按广告活动"},
        {U"güne göre", U"按天"}, {U"haftaya göre", U"按周"}, {U"aya göre", U"按月"},
        {U"ülke bazında", U"按国家"}, {U"marka bazında", U"按品牌"}, {U"kanal bazında", U"按渠道"},
        {U"platform bazında", U"按平台"}, {U"mağaza bazında", U"按店铺"}, {U"depo bazında", U"按仓库"},
        {U"gün bazında", U"按天"}, {U"ay bazında", U"按月"}, {U"günlük", U"按天"}, {U"haftalık", U"按周"},
        {U"aylık", U"按月"},
        // Countries.
        {U"almanya", U"德国"}, {U"ingiltere", U"英国"}, {U"birleşik krallık", U"英国"}, {U"abd", U"美国"},
        {U"japonya", U"日本"}, {U"meksika", U"墨西哥"}, {U"fransa", U"法国"}, {U"ispanya", U"西班牙"},
        {U"italya", U"意大利"}, {U"türkiye", U"土耳其"}, {U"amerika'da", U"美国"}, {U"kanada'da", U"加拿大"},
        // Currencies.
        {U"euro cinsinden", U"按欧元"}, {U"dolar cinsinden", U"按美元"}, {U"yen cinsinden", U"按日元"},
        {U"euro olarak", U"按欧元"}, {U"dolar olarak", U"按美元"}, {U"tl cinsinden", U"按土耳其里拉"},
        // Order and ranking.
        {U"azalan", U"从高到低"}, {U"artan", U"从低到高"}, {U"büyükten küçüğe", U"从高到低"},
        {U"küçükten büyüğe", U"从低到高"}, {U"en yüksek", U"最高"}, {U"en düşük", U"最低"}, {U"en çok", U"最多"},
        {U"en az", U"最少"}, {U"en çok satan", U"卖得最多"}, {U"en az satan", U"卖得最少"}, {U"en iyi #", U"前#个"}, {U"ilk #", U"前#个"}, {U"en kötü #", U"倒数#个"},
        {U"ne kadar", U"多少"}, {U"kaç", U"多少"}, {U"hangi", U"哪个"},
        // Filters, each, total, comparisons.
        {U"hariç", U"不含"}, {U"dışında", U"除了"}, {U"olmadan", U"不含"}, {U"sadece", U"只看"},
        {U"yalnızca", U"只看"}, {U"toplam", U"合计"}, {U"toplamda", U"合计"},
        {U"geçen aya göre", U"环比上月"}, {U"geçen yıla göre", U"同比去年"},
        // Politeness.
        {U"lütfen", U"请"}, {U"teşekkürler", U"谢谢"}, {U"teşekkür ederim", U"谢谢"}, {U"sağol", U"谢谢"},
        {U"merhaba", U""},
    },
    {
        {U"marka", U"品牌"}, {U"platform", U"平台"}, {U"kanal", U"渠道"}, {U"amerika", U"美国"}, {U"kanada", U"加拿大"},
        {U"her", U"各"}, {U"ve", U"和"}, {U"ile", U"和"}, {U"veya", U"或"}, {U"ya da", U"或"}, {U"için", U""},
        {U"bir", U""}, {U"ne", U""}, {U"nedir", U""}, {U"mi", U""}, {U"mı", U""}, {U"oldu", U""}, {U"mu", U""}, {U"mü", U""},
    },
};

// The endings Turkish writes after a country's name with an apostrophe: in it (Almanya'da, ABD'de), from it.
const u32 kTurkishPlaceEndings[] = {U"'da", U"'de", U"'ta", U"'te", U"'dan", U"'den", U"'tan", U"'ten"};
// The names run together without separators because rows_of just asks whether a row's Chinese
// occurs somewhere in this string. The match is on the translation and not on the Turkish word, so
// almanya and ingiltere qualify through 德国 and 英国. A country added to the content words of
// kTurkish needs its Chinese here as well, or its forms with 'da or 'den are not generated.
const u32 kTurkishPlaces = U"德国英国美国日本墨西哥法国西班牙意大利土耳其加拿大";

// Flattens one table into rows in a fixed order: content words, then generated Turkish endings,
// then glue. Nothing is sorted or checked for repeats, unlike in calendar_rows, so a form listed
// twice in a table comes out twice.
std::vector<SiteWord> rows_of(const Table& table) {
    std::vector<SiteWord> out;
    for (const auto& [from, to] : table.words) out.push_back({from, to, false});
    // The table is recognised by its address, which works because site_languages passes kTurkish
    // itself; a copy with equal contents would get no endings. A content row takes part when its
    // form has no space and its Chinese occurs in kTurkishPlaces. So almanya yields eight more
    // rows, from almanya'da to almanya'ten, all 德国, while birleşik krallık is passed over for its
    // space. Adding all eight variants avoids a vowel harmony rule. The glue is not visited, which
    // is why amerika'da and kanada'da are written out among the content words.
    if (&table == &kTurkish)
        for (const auto& [from, to] : table.words)
            if (from.find(U' ') == u32::npos && kTurkishPlaces.find(to) != u32::npos)
                for (const u32& ending : kTurkishPlaceEndings) out.push_back({from + ending, to, false});
    // The flag is the one trace left of which list a row came from, since both kinds now share a
    // vector. Passing false here would turn articles and prepositions into content words.
    for (const auto& [from, to] : table.glue) out.push_back({from, to, true});
    return out;
}

// Month and weekday names, January and Monday first; a language's other spellings follow after '|'
// (a weekday that is also a common word, Turkish pazar the market, is written with its gün).
struct Calendar {
    // The key that ties a calendar to its entries in time_prepositions, last_weekdays and
    // span_frames. It is compared by its characters, so it must be spelled the same in all four
    // places. A mismatch raises no error: the language simply gets no rows from the list where its
    // key differs.
    const char* language;
    // Position carries the meaning. A month's index plus one becomes its number, and a weekday's
    // index picks an entry of the seven Chinese names in calendar_rows. A month left out would
    // shift the ones after it, and an eighth weekday would read past the end of that array.
    std::vector<u32> months, weekdays;
    // A month written after its day, where the form differs (Polish 5 marca): read only there, since some are
    // words of another language (Spanish marca).
    std::vector<u32> genitive;
    // When set, calendar_rows adds the forms with de beside the plain ones and does not replace
    // them: both # enero and # de enero are rows, and likewise for the year and for spans of days.
    bool de = false;            // the day and the year are joined with de (5 de enero, enero de 2026)
};

// Built once, on first use, then shared. The order settles ties in calendar_rows: juni stands in
// the German, Dutch and Swedish calendars, and since German comes first, the row # juni is made
// there and the later equal ones are dropped. A spelling shared by two calendars therefore has to
// sit at the same position in both, otherwise the later language would silently get the month or
// weekday of the earlier one.
const std::vector<Calendar>& calendars() {
    static const std::vector<Calendar> kCalendars = {
        {"german", {U"januar", U"februar", U"märz", U"april", U"mai", U"juni", U"juli", U"august", U"september",
                    U"oktober", U"november", U"dezember"},
         {U"montag", U"dienstag", U"mittwoch", U"donnerstag", U"freitag", U"samstag", U"sonntag"}, {}, false},
        {"spanish", {U"enero", U"febrero", U"marzo", U"abril", U"mayo", U"junio", U"julio", U"agosto",
                     U"septiembre|setiembre", U"octubre", U"noviembre", U"diciembre"},
         {U"lunes", U"martes", U"miércoles", U"jueves", U"viernes", U"sábado", U"domingo"}, {}, true},
        {"french", {U"janvier", U"février", U"mars", U"avril", U"mai", U"juin", U"juillet", U"août", U"septembre",
                    U"octobre", U"novembre", U"décembre"},
         {U"lundi", U"mardi", U"mercredi", U"jeudi", U"vendredi", U"samedi", U"dimanche"}, {}, false},
        {"italian", {U"gennaio", U"febbraio", U"marzo", U"aprile", U"maggio", U"giugno", U"luglio", U"agosto",
                     U"settembre", U"ottobre", U"novembre", U"dicembre"},
         {U"lunedì", U"martedì", U"mercoledì", U"giovedì", U"venerdì", U"sabato", U"domenica"}, {}, false},
        {"portuguese", {U"janeiro", U"fevereiro", U"março", U"abril", U"maio", U"junho", U"julho", U"agosto",
                        U"setembro", U"outubro", U"novembro", U"dezembro"},
         {U"segunda-feira", U"terça-feira", U"quarta-feira", U"quinta-feira", U"sexta-feira", U"sábado", U"domingo"},
         {}, true},
        {"dutch", {U"januari", U"februari", U"maart", U"april", U"mei", U"juni", U"juli", U"augustus",
                   U"september", U"oktober", U"november", U"december"},
         {U"maandag", U"dinsdag", U"woensdag", U"donderdag", U"vrijdag", U"zaterdag", U"zondag"}, {}, false},
        {"polish", {U"styczeń", U"luty", U"marzec", U"kwiecień", U"maj", U"czerwiec", U"lipiec", U"sierpień",
                    U"wrzesień", U"październik", U"listopad", U"grudzień"},
         {U"poniedziałek", U"wtorek", U"środa", U"czwartek", U"piątek", U"sobota", U"niedziela"},
         {U"stycznia", U"lutego", U"marca", U"kwietnia", U"maja", U"czerwca", U"lipca", U"sierpnia", U"września",
          U"października", U"listopada", U"grudnia"}, false},
        {"swedish", {U"januari", U"februari", U"mars", U"april", U"maj", U"juni", U"juli", U"augusti",
                     U"september", U"oktober", U"november", U"december"},
         {U"måndag", U"tisdag", U"onsdag", U"torsdag", U"fredag", U"lördag", U"söndag"}, {}, false},
        {"turkish", {U"ocak", U"şubat", U"mart", U"nisan", U"mayıs", U"haziran", U"temmuz", U"ağustos", U"eylül",
                     U"ekim", U"kasım", U"aralık"},
         {U"pazartesi", U"salı", U"çarşamba", U"perşembe", U"cuma", U"cumartesi", U"pazar günü"}, {}, false},
    };
    return kCalendars;
}

// English spells these the same (April, August, September…), and English is read by the time reader itself.
// A month name that is also a pinyin syllable sellers type (mai 卖, mei 没) is read only with its day or year.
const u32 kWithNumberOnly[] = {U"mai", U"mei"};
// Names are compared whole against this list. In the calendars above, april, august, september,
// november and december match. For those, calendar_rows makes no row for the month alone, with a
// year or with a single day, but it still makes the spans, since words such as vom and bis are not
// English.
const u32 kEnglishMonths[] = {U"january", U"february", U"march", U"april", U"may", U"june", U"july", U"august",
                              U"september", U"october", U"november", U"december"};

// Splits one calendar entry at each '|' and returns the spellings in their written order. An entry
// without a bar comes back as a single spelling, so callers can loop over the result without a
// special case.
std::vector<u32> spellings(const u32& names) {
    std::vector<u32> out;
    size_t from = 0;
    // The position from is moved past the bar in the body, before the loop header searches again.
    // With septiembre|setiembre the first bar is at 10, which gives characters 0 to 9, septiembre;
    // from becomes 11, no further bar is found, and the rest, setiembre, is the last spelling.
    for (size_t bar = names.find(U'|'); ; bar = names.find(U'|', from)) {
        out.push_back(names.substr(from, bar == u32::npos ? u32::npos : bar - from));
        // The exit has to stand between the push and the step forward. The last spelling has no
        // bar after it and must still be added, and going on would compute npos + 1, which wraps
        // to 0 and would start the split again from the beginning without end.
        if (bar == u32::npos) break;
        from = bar + 1;
    }
    return out;
}

// Month names that are also everyday words or names in a question sellers write (French and Swedish mars
// the chocolate bar, Spanish mayo, Polish luty fierce, Turkish ocak the hearth, nisan an engagement,
// aralık a gap): read as the month only where they stand as a time, beside a day or a year, after a
// time preposition of the language (en mars, in maggio), or in a question written in a site language.
const u32 kMonthsAlsoWords[] = {U"mars", U"mayo", U"maio", U"luty", U"maj", U"ocak", U"mart", U"nisan", U"ekim",
                                U"kasım", U"aralık"};

// A language's words or frames around a word of its own ('@' a weekday, '#' a day of the month).
struct LanguageFrames {
    // Must equal the language key of a Calendar. A language without frames may keep an entry with
    // an empty list, as Turkish does for prepositions and spans; the loops over it then add
    // nothing.
    const char* language;
    // What a frame must contain depends on the list it belongs to. In time_prepositions it is
    // plain words set before the month, in last_weekdays it has one '@' that the weekday replaces,
    // and in span_frames it has two '#', matching the two day slots in the Chinese span.
    std::vector<u32> frames;
};

// The prepositions that set a month as the time of the question, in each language.
const std::vector<LanguageFrames>& time_prepositions() {
    // These are combined just with the month names found in kMonthsAlsoWords. So en mayo is a row
    // of its own, while en enero is not, because enero already has a row without any preposition.
    // A longer frame such as au mois de works like a single word: it is joined to the name with
    // one space.
    static const std::vector<LanguageFrames> kPrepositions = {
        {"german", {U"im", U"seit", U"bis", U"ab", U"von", U"vom"}},
        {"spanish", {U"en", U"de", U"desde", U"hasta", U"durante", U"en el mes de"}},
        {"french", {U"en", U"de", U"depuis", U"jusqu'en", U"au mois de", U"pendant", U"avant", U"après"}},
        {"italian", {U"a", U"di", U"in", U"da", U"nel mese di", U"fino a"}},
        {"portuguese", {U"em", U"de", U"desde", U"até", U"no mês de"}},
        {"dutch", {U"in", U"sinds", U"tot", U"vanaf"}},
        {"polish", {U"od", U"do", U"w"}},
        {"swedish", {U"i", U"sedan", U"till", U"från", U"under"}},
        {"turkish", {}},
    };
    return kPrepositions;
}

// A weekday said as the last one: venerdì scorso, letzten Freitag, el viernes pasado,
// vendredi dernier. As English last Friday, it is that day of last week.
const std::vector<LanguageFrames>& last_weekdays() {
    // The '@' may touch other letters, which lets a frame inflect the weekday. The Swedish förra
    // @en makes förra fredagen and i @s makes i fredags, both from the one calendar entry fredag.
    // Spaces are therefore part of the frame; calendar_rows adds none around the name.
    static const std::vector<LanguageFrames> kFrames = {
        {"german", {U"letzten @", U"letzter @", U"vergangenen @", U"am letzten @", U"am vergangenen @", U"vorigen @"}},
        {"spanish", {U"el @ pasado", U"@ pasado", U"el pasado @", U"el @ anterior"}},
        {"french", {U"@ dernier", U"@ passé"}},
        {"italian", {U"@ scorso", U"@ scorsa", U"lo scorso @", U"la scorsa @", U"@ passato", U"@ passata"}},
        {"portuguese", {U"@ passado", U"@ passada", U"na @ passada", U"no @ passado"}},
        {"dutch", {U"vorige @", U"afgelopen @"}},
        {"polish", {U"w zeszły @", U"w zeszłą @", U"zeszły @", U"zeszłą @", U"w ostatni @", U"w ostatnią @"}},
        {"swedish", {U"förra @en", U"i @s"}},
        {"turkish", {U"geçen @", U"geçen hafta @"}},
    };
    return kFrames;
}

// The words that join two days of one month into a span, written before the month's name ('#' is a day):
// dal 1 al 15 novembre, du 1er au 15 novembre, del 1 al 15 de noviembre, vom 1. bis 15. November, 1-15 listopada.
const std::vector<LanguageFrames>& span_frames() {
    // A frame ends before the month: calendar_rows adds the space, the optional de and the name.
    // The marks around a number belong to the frame, so German needs its dots and French has
    // separate frames for 1er and a plain 1. Both days fall in the month named at the end; a span
    // that names two months is not described by these frames.
    static const std::vector<LanguageFrames> kFrames = {
        {"german", {U"vom #. bis #.", U"vom #. bis zum #.", U"von #. bis #.", U"von #. bis zum #.", U"#. bis #.", U"#.-#.",
                    U"#. - #.", U"zwischen dem #. und dem #.", U"#. bis zum #."}},
        {"spanish", {U"del # al #", U"de # a #", U"desde el # hasta el #", U"del # hasta el #", U"entre el # y el #"}},
        {"french", {U"du # au #", U"du #er au #", U"du # jusqu'au #", U"du #er jusqu'au #", U"entre le # et le #",
                    U"entre le #er et le #", U"de # à #"}},
        {"italian", {U"dal # al #", U"dall'# al #", U"dal # fino al #", U"tra il # e il #", U"fra il # e il #"}},
        {"portuguese", {U"de # a #", U"do dia # ao dia #", U"de # até #", U"do # ao #", U"entre # e #"}},
        {"dutch", {U"van # tot #", U"van # t/m #", U"van # tot en met #", U"# t/m #", U"tussen # en #"}},
        {"polish", {U"od # do #"}},
        {"swedish", {U"från # till #", U"från den # till den #", U"den # till #", U"mellan # och #"}},
        {"turkish", {}},
    };
    return kFrames;
}

// Builds the rows of all nine calendars in one list. For each month it first makes the forms
// without a day, as strictly as the name's ambiguity requires, then the forms with days, where the
// number beside the name already marks it as a date. The weekdays of the same calendar follow. The
// rows share one list so that a spelling common to several languages is added once.
std::vector<SiteWord> calendar_rows() {
    std::vector<SiteWord> out;
    // Compares the exact spelling, so märz or abril is never taken for English. The answer is used
    // twice below with different reach: it skips all forms without a day, but among the forms with
    // days it lets the worded spans through.
    auto english = [](const u32& name) {
        for (const u32& m : kEnglishMonths)
            if (m == name) return true;
        return false;
    };
    // Adds a content row, flagged false, unless the form is there already. The strings are taken
    // by value, so the many joined temporaries can be moved into the row instead of being copied
    // again.
    auto push = [&](u32 from, u32 to) {
        // The first row for a form wins, whatever the later translation is. Spanish and Italian
        // both produce # marzo, and the second one is dropped. The search runs through the whole
        // list on each call, which is bearable because the list is built once.
        for (const SiteWord& w : out)
            if (w.from == from) return;  // the same spelling in two languages names the same month
        out.push_back({std::move(from), std::move(to), false});
    };
    for (const Calendar& calendar : calendars()) {
        // The index counts from zero while the Chinese month number counts from one, hence the m +
        // 1 below.
        for (size_t m = 0; m < calendar.months.size(); ++m) {
            u32 month;
            // The digits come from to_string as plain chars and are widened one at a time, which
            // is correct because ASCII digits have the same values in UTF-32. For m = 10 the text
            // is 11, and with the character added after the loop the month becomes 11月.
            for (char c : std::to_string(m + 1)) month += char32_t(c);
            month += U'月';
            std::vector<u32> names = spellings(calendar.months[m]);
            // A copy, so that a genitive added next does not reach names. The two lists keep apart
            // what may stand without a day and what is read just after one.
            std::vector<u32> after_day = names;
            // The genitive list is either empty or has an entry for each month, since it is read
            // with the same index m. For m = 2 in Polish, after_day holds marzec and marca, so #
            // marca becomes 3月#日, while marca alone and marca with a year get no row.
            if (!calendar.genitive.empty()) after_day.push_back(calendar.genitive[m]);
            for (const u32& name : names) {
                // Leaves the rows without a day to the reading of English dates. The Dutch
                // november # is not a row for this reason, but van # tot # november still is,
                // because the spans are made in the later loop over after_day.
                if (english(name)) continue;
                // A number after the month is taken as the year, and Chinese puts the year first:
                // marzo 2026 corresponds to 2026年3月. This comes before the tests for ambiguous
                // names, so mai and mars get their form with a year too.
                push(name + U" #", U"#年" + month);
                // For Spanish and Portuguese, enero de 2026 gives the same 2026年1月 as enero 2026.
                // Both forms are kept, since the row without de does not contain the word between
                // month and year.
                if (calendar.de) push(name + U" de #", U"#年" + month);
                // Stops mai and mei after their rows with a year, so they get neither a row of
                // their own nor one with a preposition. Their forms with days are not lost,
                // because they come from the separate loop over after_day.
                if (std::find(std::begin(kWithNumberOnly), std::end(kWithNumberOnly), name) != std::end(kWithNumberOnly))
                    continue;
                // Decides between two treatments. A name that is not in the list, such as marzo,
                // gets a plain content row and is finished. A listed one, such as mars, goes on to
                // the preposition rows and to a lone row flagged as glue.
                if (std::find(std::begin(kMonthsAlsoWords), std::end(kMonthsAlsoWords), name) == std::end(kMonthsAlsoWords)) {
                    push(name, month);
                    continue;
                }
                // The keys are wrapped in string_view because comparing two const char pointers
                // would compare addresses, not text. French mars gives en mars and depuis mars,
                // Swedish mars gives i mars, each 3月. The lone glue row is added directly instead
                // of through push, which would flag it as content, so it needs its own test for
                // repeats: French adds mars and Swedish then finds it there. Turkish has no
                // prepositions here, so ocak gets just its lone row at this point.
                for (const LanguageFrames& p : time_prepositions())
                    if (std::string_view(p.language) == calendar.language)
                        for (const u32& word : p.frames) push(word + U" " + name, month);
                // Alone, only in a question written in a site language (the reader's gate for the calendar's glue).
                if (std::none_of(out.begin(), out.end(), [&](const SiteWord& w) { return w.from == name; }))
                    out.push_back({name, month, true});
            }
            // Goes over the names once more, this time with the genitives and without the tests
            // for ambiguity. Names such as mai, mars and luty therefore get their full set of rows
            // here, because each form contains at least one day number.
            for (const u32& name : after_day) {
                // A span of two days of the month: the Chinese 11月1日至11月15日. The joining words are the
                // language's own, so a month spelled as in English (November) takes them too.
                const u32 span = month + U"#日至" + month + U"#日";
                // Turkish has an entry without frames, so its spans come from the dash forms
                // further down: 1-15 kasım is covered by #-# kasım.
                for (const LanguageFrames& frames : span_frames()) {
                    if (std::string_view(frames.language) != calendar.language) continue;
                    for (const u32& frame : frames.frames) {
                        // For Italian novembre the frame dal # al # becomes dal # al # novembre,
                        // paired with 11月#日至11月#日. The month is written twice in the Chinese
                        // although the source names it once, so dal 1 al 15 novembre corresponds
                        // to 11月1日至11月15日. The two '#' stand in the same order on both sides; a
                        // frame that named the later day first would turn the span around.
                        push(frame + U" " + name, span);
                        // Gives del # al # de noviembre beside del # al # noviembre. The de
                        // belongs to the month and not to the frame, so the frames need no second
                        // copy of themselves.
                        if (calendar.de) push(frame + U" de " + name, span);
                    }
                }
                // The position of this test matters. Above it are the spans whose joining words
                // show the language; below it are forms such as # november or #-# november, which
                // look the same in English. Moving it up would lose vom #. bis #. november, and
                // removing it would add rows for dates in plain English.
                if (english(name)) continue;
                // The same day range with a hyphen, a spaced hyphen and an en dash, for each
                // calendar, since the dash is tied to no language. Ranges with a dot after the
                // day, such as 1.-15. November, are not matched by these and have frames in the
                // German list.
                for (const u32& frame : {u32(U"#-#"), u32(U"# - #"), u32(U"#–#")}) push(frame + U" " + name, span);
                // Puts the day behind the month as Chinese does, so 5 marzo corresponds to 3月5日
                // and 15 listopada to 11月15日.
                push(U"# " + name, month + U"#日");
                // The dot after the day is how German writes 5. März. The row is made for the
                // other calendars as well, so a dotted day keeps its meaning there instead of
                // depending on the language.
                push(U"#. " + name, month + U"#日");
                // Completes the set for Spanish and Portuguese: 5 de enero corresponds to 1月5日,
                // the same as 5 enero.
                if (calendar.de) push(U"# de " + name, month + U"#日");
            }
        }
        // Monday first, in step with the weekday lists of the calendars, because the same index d
        // is used for both. Reordering one side alone would shift the days without any error.
        static const u32 kWeekdays[] = {U"周一", U"周二", U"周三", U"周四", U"周五", U"周六", U"周日"};
        // Each entry goes through spellings like the months, so a weekday can also be given
        // alternatives after a '|'. At present none has any, and each yields one name.
        for (size_t d = 0; d < calendar.weekdays.size(); ++d)
            for (const u32& name : spellings(calendar.weekdays[d])) {
                // Adds the forms that mean the day of last week by putting 上 before the Chinese
                // weekday: venerdì scorso becomes 上周五, while venerdì alone stays 周五. Only frames
                // with the calendar's own key are used, so Italian scorso is not combined with
                // Spanish viernes.
                for (const LanguageFrames& last : last_weekdays())
                    if (std::string_view(last.language) == calendar.language)
                        for (const u32& frame : last.frames) {
                            // Cuts the frame around the '@'. In förra @en it is at 6, so the parts
                            // are förra with its space, then fredag, then en: förra fredagen, 上周五.
                            // Each frame must contain an '@'. Without one, find returns npos, npos
                            // + 1 wraps to 0, and the result would be the whole frame, the name
                            // and the whole frame again.
                            const size_t at = frame.find(U'@');
                            // A weekday with its day word (Turkish pazar günü) takes the frame on its first word.
                            push(frame.substr(0, at) + name + frame.substr(at + 1), U"上" + kWeekdays[d]);
                        }
                // The plain weekday is always added as content. There is no filter for everyday
                // words as there is for months, so an ambiguous weekday has to be made distinct in
                // the calendar entry itself, as pazar günü is.
                push(name, kWeekdays[d]);
            }
    }
    return out;
}

}  // namespace

// The calendar is one entry of its own, ahead of the languages, because its rows mix nine of them;
// German, Spanish and French appear in this list through it alone. A new language needs a table
// and an entry here, and for its dates also a Calendar and, under the same key, frames in the
// lists above.
const std::vector<SiteLanguage>& site_languages() {
    // A static local is initialised on the first call, and other threads that arrive meanwhile
    // wait for it, so the costly search for repeats in calendar_rows runs once and no lock is
    // needed here. The order of the entries is the order callers see. The rows are fixed from then
    // on, as the list is handed out as const.
    static const std::vector<SiteLanguage>& languages = rt::make_kept<std::vector<SiteLanguage>>(
        std::vector<SiteLanguage>{{"calendar", calendar_rows()},
                                  {"italian", rows_of(kItalian)},
                                  {"portuguese", rows_of(kPortuguese)},
                                  {"dutch", rows_of(kDutch)},
                                  {"polish", rows_of(kPolish)},
                                  {"swedish", rows_of(kSwedish)},
                                  {"turkish", rows_of(kTurkish)}});
    return languages;
}

}  // namespace harbex::kestrun
