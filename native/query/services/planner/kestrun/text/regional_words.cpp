// The rows of regional Mandarin, dialect and classical words, with the plain Mandarin they read as.

#include "text/foreign_words_parts.hpp"

#include <algorithm>

namespace harbex::kestrun::foreign_words_detail {

// Regional Mandarin and dialect words sellers type (Wu, Minnan and Taiwan
// Mandarin, Cantonese beyond what the writing pass reads, the North-East,
// Beijing, Sichuan and Chongqing, Henan, Shandong, Tianjin, Hunan, Hakka),
// each read as the plain Mandarin every reader knows. None is read inside
// quotes or inside a name of the seller lexicon.
const u32 kDemonstratives[] = {U"迭个", U"该个", U"介个", U"搿个", U"呢个", U"今个"};

// Words of degree before 多 (交关多, 老多, 贼多, 蛮多) and words of a large amount (不少, 一大堆).
const u32 kDegrees[] = {U"交关", U"老", U"忒", U"贼", U"贼拉", U"巨", U"超", U"超级", U"蛮", U"很", U"好", U"挺",
                        U"真", U"特别", U"非常", U"邪气", U"嘎嘎", U"相当", U"太", U"怪", U"特", U"可"};
const u32 kLargeAmounts[] = {U"不少", U"好些", U"一大堆", U"一堆", U"老鼻子", U"海了去了", U"大把"};
// Verbs of selling, spending and earning a remark on the amount follows (卖了交关多, 花得老多).
const u32 kRemarkVerbs[] = {U"卖了", U"卖得", U"卖的", U"卖出", U"卖脱", U"花了", U"花得", U"花掉", U"花脱", U"赚了",
                            U"赚得", U"烧了", U"烧掉", U"用了", U"用掉", U"出了", U"进了", U"砸了", U"投了"};
// How it sold, after a verb and a degree (卖得挺火, 卖得贼好).
const u32 kSoldWell[] = {U"火爆", U"不错", U"厉害", U"多", U"火", U"旺", U"猛", U"爆", U"好", U"狠", U"凶"};

// The end of a degree and an amount or a word of selling well at `at` (交关多, 挺火), or of a large amount (不少).
size_t remark_after_verb(u32view q, size_t at) {
    auto starts = [&](size_t from, const u32& w) { return from + w.size() <= q.size() && q.compare(from, w.size(), w) == 0; };
    for (const u32& amount : kLargeAmounts)
        if (starts(at, amount)) return at + amount.size();
    size_t best = 0;
    for (const u32& degree : kDegrees)
        if (starts(at, degree))
            for (const u32& well : kSoldWell)
                if (starts(at + degree.size(), well)) best = std::max(best, at + degree.size() + well.size());
    return best;
}
// Field words a count stands before (四品牌, 三平台, 两渠道): never a value's own characters (三部 is a department).
const u32 kCountedFields[] = {U"品牌", U"平台", U"渠道", U"国家", U"站点", U"仓库", U"店铺", U"销售小组", U"小组",
                              U"广告活动", U"币种", U"事业部"};

// Regional function words by their class, beside the rows above: Hubei and Hunan (么样, 么斯,
// 冒得, 看下子, 跟我 as 帮我, 哒), Jiangxi, Guizhou, Yunnan and Guangxi Mandarin, which share
// most of them. A class is read wherever its guard says the word is the dialect's: a question
// word never after the Mandarin word that holds it (怎么样, 什么事), a verb ending only after a
// verb of looking or pulling, an aspect only after a verb of selling or spending, a particle only
// where it closes a clause, a comparative's 些/点 only after 得 and closing its clause.
const u32 kNotAfterMe = U"怎什这那多要为干";  // 怎么样, 什么事, 这么样, 多么, 要么, 为么
// Verbs a "have a look" ending follows (看下子, 查哈子, 算一下子) and 跟我 "for me" goes before.
const u32 kLookVerbs = U"看查算搞拉报瞄瞅瞧翻对统弄整找列核盘理";
// Verbs of selling and spending an aspect 哒 follows (卖哒几多, 花哒好多).
const u32 kDoneVerbs = U"卖花赚出用烧投进跑搞做亏下涨跌";

// Old-internet spellings of function words (滴 for 的, 偶 for 我, 肿么, 神马, 灰常, 粉 for 很, 表 for 不要,
// 酱紫, 3q, 88) and Henan and Shandong ones (可 for 很 before an adjective, 咋弄, 得劲不, 中不中 closing a
// request), each guarded against the ordinary word it is part of: 一滴 and 滴水, 偶尔 and 偶数, 粉色 and
// 奶粉, 报表 and 表格, 可售 and 可以, 其中 and 中国; 3q and 88 only as a whole sign-off.
// Verbs and adjectives 粉 "very" goes before (粉好奇, 粉想看, 粉急); never 粉色, 粉丝, 粉红.
const u32 kVeryBefore = U"想好高低急贵快慢大小差棒惨忙强弱稳准久感喜爱难需期在";
// What 粉 "very" follows inside a clause: a speaker or a verb's 得 (偶粉想, 卖得粉好).
const u32 kVeryAfter = U"我偶你他她俺恁咱家们得也都就真还又";
// Verbs 表 "don't" goes before at the opening of a clause (表告诉偶, 表笑, 表算美国).
const u32 kDontAfterBiao = U"告笑算计含包管问急催骂说嫌烦看忘删";
void add_internet_and_central_plain_words(std::vector<Row>& rows) {
    // 的 after a word (上周滴销售额, 卖滴钱, 最高滴那个); a drop (一滴, 滴水, 滴滴) reads as typed.
    rows.push_back({U"滴", U"的", Kind::linking, U"一几两半点水油血雨泪露墨汗滴嘀", U"滴水管灌答剂液眼定溜"});
    // I, we: 偶 (never 偶尔, 偶然, 偶数, 偶像, 配偶, 木偶, 奇偶), 伦家 and 人家 as the speaker.
    rows.push_back({U"偶", U"我", Kind::word, U"配木玩对奇佳无人土", U"尔然数像发遇合联性极句"});
    rows.push_back({U"伦家", U"我"});
    rows.push_back({U"偶们", U"我们"});
    // How, what, very, this way.
    for (const auto& [from, to] : std::initializer_list<std::pair<u32, u32>>{
             {U"肿么样", U"怎么样"}, {U"肿么", U"怎么"}, {U"肿莫", U"怎么"}, {U"神马", U"什么"}, {U"虾米", U"什么"},
             {U"灰常", U"非常"}, {U"酱紫", U"这样"}, {U"介样", U"这样"}, {U"排排队", U"排名"}, {U"排个队", U"排名"},
             {U"排下队", U"排名"}, {U"排排序", U"排个序"}})
        rows.push_back({from, to});
    // A degree before the speaker's wish, curiosity or thanks (灰常想知道, 粉好奇, 非常感谢, 粉急) says how much,
    // nothing of the question: the wish itself is read.
    for (const u32 very : {U"灰常", U"粉", U"非常", U"很", U"特别", U"超级", U"十分", U"好"}) {
        rows.push_back({very + u32(U"想"), U"想", Kind::word, U"", U"象法"});
        rows.push_back({very + u32(U"好奇"), U"想知道"});
        rows.push_back({very + u32(U"感谢"), U"感谢"});
        rows.push_back({very + u32(U"急"), U"急", Kind::closing});
    }
    // How one gets to see it (咋弄能看到, 肿么才能查到) opening a request: the request.
    for (const u32 how : {U"咋弄", U"肿么", U"肿么样", U"咋样", U"咋", U"怎么", U"怎么样", U"怎样"})
        for (const u32 can : {U"能", U"才能", U"可以", U"才可以"})
            for (const u32 see : {U"看到", U"查到", U"看", U"查"})
                rows.push_back({how + can + see, U"我想看", Kind::opening});
    // 粉 "very": opening a clause or after a speaker, before a verb of wanting or an adjective.
    rows.push_back({U"粉", U"很", Kind::opening, U"", U"", kVeryBefore});
    rows.push_back({U"粉", U"很", Kind::word, U"", U"", kVeryBefore, kVeryAfter});
    // 表 "don't" opening a clause before a verb (表告诉偶…, 表算美国); 报表, 表格, 表示 read as typed.
    rows.push_back({U"表", U"不要", Kind::opening, U"", U"", kDontAfterBiao});
    // Thanks and bye as a whole sign-off (，3q / ，88): never inside a number, a code or a name.
    for (const u32 bye : {U"3q", U"3x", U"88", U"886", U"3qs", U"thx"}) rows.push_back({bye, U"", Kind::signoff});
    // Henan and Shandong: 可 "very" before an adjective (可多了吧, 可高了), never 可售, 可以, 可能.
    rows.push_back({U"可", U"很", Kind::degree, U"不尽宁许认", U"售以能用见是否惜怜爱口乐信靠行选"});
    // 咋弄 "how" (咋弄能看到, 咋弄才能查): how to; alone, 怎么弄.
    rows.push_back({U"咋弄", U"怎么", Kind::word, U"", U"", U"能才可"});
    rows.push_back({U"咋弄", U"怎么弄"});
    // Tag questions closing a request (得劲不, 中不中 after 查查…毛利): asking whether it suits.
    for (const u32 tag : {U"得劲不得劲", U"得劲不", U"得劲吧", U"得劲吗"}) rows.push_back({tag, U"行不行", Kind::answer});
    rows.push_back({U"中不中", U"，行不行", Kind::closing, U"其集命空当"});
}

void add_regional_function_words(std::vector<Row>& rows) {
    struct Pair {
        const char32_t* from;
        const char32_t* to;
    };
    // Interrogatives: how, what, when, why, doing what.
    for (const Pair p : {Pair{U"么样子", U"怎么样"}, Pair{U"么样", U"怎么样"}, Pair{U"么斯", U"什么"},
                         Pair{U"么事", U"什么"}, Pair{U"么西", U"什么"}, Pair{U"么时候", U"什么时候"},
                         Pair{U"么时间", U"什么时候"}})
        rows.push_back({p.from, p.to, Kind::word, kNotAfterMe});
    for (const u32 what : {U"么斯", U"么事", U"么子", U"么西", U"么个"}) {
        rows.push_back({U"为" + what, U"为什么"});
        for (const u32 verb : {U"搞", U"做", U"干", U"弄"}) rows.push_back({verb + what, U"干什么"});
    }
    // Negation and existence (冒得单子, 冇有货, 没得货, 木得), and before a verb of counting in, "not".
    for (const u32 no : {U"冒得", U"冒有"}) {
        rows.push_back({no, U"没有", Kind::word, U"感"});
        for (const u32 verb : {U"算", U"计", U"包括", U"包含", U"含"}) rows.push_back({no + verb, U"不" + verb, Kind::word, U"感"});
    }
    rows.push_back({U"冇有", U"没有"});
    rows.push_back({U"没得", U"没有", Kind::word, U"", U"说错用"});
    rows.push_back({U"木得", U"没有"});
    // Aspect: 哒 after a verb is 了 (卖哒几多, 花哒好多); closing a clause, a particle.
    rows.push_back({U"哒", U"了", Kind::word, U"", U"", U"", kDoneVerbs});
    // Sentence particles closing a clause.
    for (const u32 particle : {U"唦", U"啵", U"喽", U"嘚", U"咯喂", U"哒"}) rows.push_back({particle, U"", Kind::closing});
    // "Have a look", "a bit": the verb endings (看下子, 查哈子, 算一下子, 看下下) are 一下.
    for (const u32 ending : {U"一下子", U"一下下", U"下子", U"下下", U"一哈子", U"哈子", U"一哈哈"})
        rows.push_back({ending, U"一下", Kind::word, U"", U"", U"", kLookVerbs});
    // 跟我 before a verb of looking is "for me" (你跟我看下子, 跟我查一下): 帮我.
    rows.push_back({U"跟我", U"帮我", Kind::word, U"", U"", kLookVerbs});
    // A comparative with a clipped 一些/一点 closing its clause after 得 (卖得多些, 花得少点, 涨得快些).
    for (const u32 adjective : {U"多", U"少", U"高", U"低", U"好", U"差", U"快", U"慢", U"大", U"小"})
        for (const u32 bit : {U"些", U"点"})
            rows.push_back({adjective + bit, adjective + u32(bit == U"些" ? U"一些" : U"一点"), Kind::closing, U"", U"",
                            U"", U"得的"});
    // Tag questions closing a request (晓得吧, 晓得啵, 晓得冇, 要得吧): asking whether it is known or fine.
    for (const u32 tag : {U"晓得吧", U"晓得啵", U"晓得冇", U"晓得么", U"晓得没", U"晓得伐"})
        rows.push_back({tag, U"知道吗", Kind::closing});
    for (const u32 tag : {U"要得吧", U"要得啵", U"要得冇", U"要得么", U"要不得"})
        rows.push_back({tag, U"行不行", Kind::answer});
    // Interjections standing as a clause of their own (么样搞的, 怎么搞的, 搞么斯咯, 咋回事) where
    // another clause asks the figure: they colour the question and ask nothing of it.
    for (const u32 how : {U"么样搞的", U"么样回事", U"怎么搞的", U"怎么回事", U"咋搞的", U"咋回事", U"啷个搞的",
                          U"么回事", U"搞么斯", U"搞么事", U"搞什么", U"搞么子", U"搞啥子", U"搞啥"})
        rows.push_back({how, U"", Kind::remark});
    // A guess that there is none (冇得单子了吧, 没有货了吧, 莫得单了吧) is the speaker's guess, not a filter.
    for (const u32 no : {U"冇得", U"冒得", U"莫得", U"没得", U"没有", U"木有", U"没"})
        for (const u32 what : {U"单子", U"订单", U"出单", U"单", U"货", U"库存", U"动静", U"生意", U"销量"})
            for (const u32 few : {U"", U"几", U"几个", U"多少"}) rows.push_back({no + few + what, U"", Kind::guess});
    // Not much (冒得几多, 冇几多, 没多少了吧), where another clause asks the figure: a remark on the amount.
    for (const u32 no : {U"冇得", U"冒得", U"莫得", U"没得", U"没有", U"木有", U"没", U"冇", U"冒"})
        for (const u32 much : {U"几多", U"多少", U"好多"}) rows.push_back({no + much, U"", Kind::remark, U"感"});
    // Days with 日子 (Hunan, Hubei: 昨日子, 今日子).
    rows.push_back({U"昨日子", U"昨天"});
    rows.push_back({U"今日子", U"今天"});
    rows.push_back({U"明日子", U"明天"});
    // Shaanxi, Gansu and Henan beside them: 嫑 (不要), a closing 哩 (呢), 能成不 (行不行), 一下下.
    rows.push_back({U"嫑", U"不要"});
    rows.push_back({U"哩", U"呢", Kind::closing, U"公英海千"});
    for (const u32 tag : {U"能成不", U"成不成", U"能不能成", U"成不"}) rows.push_back({tag, U"行不行", Kind::answer});
    rows.push_back({U"么里", U"什么", Kind::word, kNotAfterMe});
    rows.push_back({U"么哩", U"什么", Kind::word, kNotAfterMe});
    // The ads a remark on the spending is about, before it (广告花得蛮凶, 推广花了老多): the topic of the
    // remark, where another clause asks the figure. A figure's own name (广告费花得贼狠) stays for the readers.
    for (const u32 topic : {U"广告", U"推广", U"投放"})
        for (const u32 verb : {U"花了", U"花得", U"花的", U"花掉", U"烧了", U"烧得", U"砸了", U"投了", U"用了"})
            rows.push_back({topic + verb, topic, Kind::remark_verb});
    add_internet_and_central_plain_words(rows);
}

// Regional function words by their class, across the areas sellers type from (the North-West of
// Shaanxi and Gansu, the North-East, Beijing and Tianjin, Henan and Shandong, Sichuan and Chongqing,
// Hubei and Hunan, Wu, Cantonese, Minnan and Taiwan), beside the rows above that hold each area's
// older words. Each class is read as plain Mandarin wherever its guard says the word is the class's,
// so that a word of it reads the same beside any figure, field or period; a character that is
// content elsewhere (额 of 金额 and 销售额, 天 as a count of days, 么 of 什么) keeps that meaning.
// Adjectives a verdict 得很 follows (高得很 → 很高, 卖得嫽得很 → 卖得很好).
const u32 kVerdictAdjectives = U"多少好快慢贵高低大小差猛火旺惨烂忙强弱稳准久";
// Characters 额 closes as part of a figure or an amount (销售额, 金额, 毛利额, 份额): never a pronoun after them.
const u32 kAmountBeforeE = U"售利交业金总差余数份名限定超告单价费收营入款税值均";
// What 么 follows as part of a Mandarin word (什么, 怎么, 这么, 多么, 要么, 干么, 咋么).
const u32 kNotBeforeMe = U"什怎这那多要为干咋啥甚";
void add_regional_classes(std::vector<Row>& rows) {
    // First person: North-Western 额 "I", 额们 "we" (Shaanxi, Gansu, Shanxi), Wu 伲 "we", 吾 "I".
    // 额 is the speaker opening a clause (额想看…, 额跟你说) or after a verb of giving, helping or
    // telling (给额, 帮额, 跟额, 让额); never in a figure's or an amount's name (销售额, 额度).
    rows.push_back({U"额们", U"我们", Kind::word, kAmountBeforeE});
    rows.push_back({U"额家", U"我们", Kind::opening});
    rows.push_back({U"额", U"我", Kind::opening, U"", U"度外头定满"});
    rows.push_back({U"额", U"我", Kind::word, U"", U"度外头定满", U"", U"给跟帮让叫替问同和"});
    rows.push_back({U"伲", U"我们"});
    rows.push_back({U"吾们", U"我们"});
    rows.push_back({U"吾", U"我", Kind::word, U"", U"尔"});
    // Second person: Wu 侬 and Henan 恁 are above; 恁们 "you all".
    rows.push_back({U"恁们", U"你们"});
    // Sentence particles closing a clause (卖了多少呗, 咋样嗷, 有货么, 看看嘎): a question's 么 is 吗.
    for (const u32 particle : {U"呗", U"嗷", U"嘎", U"噶", U"唻", U"喏", U"呐", U"呦"})
        rows.push_back({particle, U"", Kind::closing});
    rows.push_back({U"昂", U"", Kind::closing, U"激高轩"});
    rows.push_back({U"么", U"吗", Kind::closing, kNotBeforeMe});
    // A verb of looking, telling or ranking with a clipped 一下 after it (看哈, 排哈, 说哈销量).
    rows.push_back({U"哈", U"下", Kind::word, U"", U"", U"", U"看查算排列说讲报瞅瞧瞄拉弄整理对"});
    // And with a Beijing 儿 (看一下儿, 瞅下儿).
    rows.push_back({U"一下儿", U"一下"});
    rows.push_back({U"下儿", U"一下", Kind::word, U"", U"", U"", U"看查算排列说讲报瞅瞧瞄拉弄整理对"});
    // Verbs of talking and looking: 谝 (North-West), 唠 (North-East), 瞧, 䁖, 眊 (Shanxi): 说 and 看.
    // (瞅, 睇 and 唠唠 the writing pass reads.)
    rows.push_back({U"谝谝", U"说说"});
    rows.push_back({U"谝", U"说"});
    rows.push_back({U"唠", U"说", Kind::word, U"", U"叨"});
    rows.push_back({U"瞧", U"看", Kind::word, U"", U"不"});
    rows.push_back({U"䁖", U"看"});
    rows.push_back({U"眊", U"看"});
    // Good: North-Western 嫽 and 攒劲, Shandong 杠赛, after a verb's 得 or a degree (卖得嫽, 嫽得很, 真攒劲).
    for (const u32 good : {U"嫽扎咧", U"嫽咋咧", U"嫽", U"攒劲", U"杠赛"}) {
        rows.push_back({good + u32(U"得很"), U"很好"});
        rows.push_back({good, U"好", Kind::word, U"", U"", U"", U"得的很真太挺老贼蛮"});
    }
    // A verdict 得很 after an adjective (高得很, 多得很, 差得很; typed 的很, 滴很): 很 before it.
    for (const char32_t adjective : kVerdictAdjectives)
        for (const u32 very : {U"得很", U"的很", U"滴很"}) {
            u32 from(1, adjective);
            rows.push_back({from + very, U"很" + from});
        }
    // Very: Henan, Shandong and North-Eastern 怪 before an adjective (怪高, 怪多的); never 奇怪, 难怪, 怪不得.
    rows.push_back({U"怪", U"很", Kind::degree, U"奇难责见古作鬼搞错"});
    // Beijing and North-Eastern 特 before an adjective (特多, 特贵); 独特, 奇特 and 特价 read as typed.
    rows.push_back({U"特", U"很", Kind::degree, U"独奇模"});
    // The money the ads took, with a remark on it (广告花钱可多了吧, 推广烧钱贼狠): a remark, where another
    // clause asks the figure.
    for (const u32 topic : {U"广告", U"推广", U"投放"})
        for (const u32 verb : {U"花钱", U"烧钱", U"花的钱", U"花得钱"}) rows.push_back({topic + verb, topic, Kind::remark_verb});
    // Whether: North-Western 得是 "is it" (单量得是少了, 得是高得很) asks 是不是; 卖得是 of a verb reads as typed.
    rows.push_back({U"得是", U"是不是", Kind::word, U"卖花赚做干弄搞跑用烧投懂觉记晓显变长算说讲看写值使获取免"});
    // Where: North-Western 哪搭 (哪达, 哪哒, 哪塔), North-Eastern 哪疙瘩
    // (哪嘎达, 哪旮旯, 哪旮沓): 哪里.
    for (const u32 where : {U"哪搭", U"哪达", U"哪哒", U"哪塔", U"哪疙瘩", U"哪嘎达", U"哪嘎哒", U"哪旮旯", U"哪旮沓"})
        rows.push_back({where, U"哪里"});
    // What: Wu 啥个, Tianjin 嘛 before 事 or 玩意 (嘛事, 嘛玩意儿).
    rows.push_back({U"啥个", U"什么"});
    rows.push_back({U"嘛玩意儿", U"什么"});
    rows.push_back({U"嘛玩意", U"什么"});
    rows.push_back({U"嘛事", U"什么事"});
    // Cantonese 喺 "at, in" (喺美国站卖咗几多) and 噉 "so"; Wu 伊拉 "they" (never 伊拉克) and 一眼眼 "a little".
    rows.push_back({U"喺", U"在"});
    rows.push_back({U"噉样", U"这样"});
    rows.push_back({U"噉", U"这样"});
    rows.push_back({U"伊拉", U"他们", Kind::word, U"", U"克"});
    rows.push_back({U"一眼眼", U"一点"});
    // Politeness and urgency: Beijing 受累 "please", North-Eastern 麻溜 and Sichuan 搞快 "hurry".
    rows.push_back({U"受累", U"麻烦"});
    for (const u32 quick : {U"麻溜儿", U"麻溜", U"麻利儿", U"搞快点", U"搞快些", U"搞快"}) rows.push_back({quick, U"赶紧"});
    rows.push_back({U"唠嗑", U"说"});
    // Taiwan's phonetic letters typed for a particle (上周ㄉ销售额, 有货ㄇ, 好ㄌ): the particle.
    rows.push_back({U"ㄉ", U"的", Kind::linking});
    for (const auto& [letter, particle] : std::initializer_list<std::pair<u32, u32>>{
             {U"ㄇ", U"吗"}, {U"ㄌ", U"了"}, {U"ㄅ", U"吧"}, {U"ㄋ", U"呢"}})
        rows.push_back({letter, particle, Kind::closing});
    // The one a superlative picks, pointed at (最高滴那个广告活动, 卖得最好的那个品牌): the superlative's row.
    for (const u32 end : {U"高", U"低", U"多", U"少", U"好", U"差", U"大", U"小"})
        for (const u32 of : {U"的", U"滴"})
            for (const u32 that : {U"那个", U"那一个", U"那家", U"那款"}) rows.push_back({U"最" + end + of + that, U"最" + end + U"的"});
    // Right, will do (得嘞) standing as a clause of its own.
    rows.push_back({U"得嘞", U"好", Kind::answer});
    // Each period, said twice (天天的销售额, 一天一天列出来, 日日, 月月): each day, each month.
    // A count before it makes the first 天 a count's (近7天天天的 → 近7天 + 每天); 月月底 and 上月月初 read as typed.
    // A day's name before it makes the first character that name's (敬老日日本站, 周日日均, 昨天天猫, 本周周报):
    // a count, a word of which or of time before, or a word after that the second character opens.
    const u32 kCountBefore = U"0123456789一二三四五六七八九十百几两半每今昨明前后当上下本这那同近整多个";
    struct Twice {
        u32 twice, each, not_before;
    };
    for (const Twice& t : {Twice{U"天天", U"每天", U"猫均"}, Twice{U"日日", U"每天", U"本元均期报"},
                           Twice{U"周周", U"每周", U"一二三四五六日天末报会均"}, Twice{U"月月", U"每月", U"初底中末度份均报"}})
        rows.push_back({t.twice, t.each, Kind::word, kCountBefore, t.not_before});
    for (const auto& [once, each] : std::initializer_list<std::pair<u32, u32>>{
             {U"一天一天", U"每天"}, {U"一日一日", U"每天"}, {U"一周一周", U"每周"}, {U"一个月一个月", U"每月"},
             {U"一月一月", U"每月"}})
        rows.push_back({once, each, Kind::word, U"第前后近这那上下"});
}

// North-Eastern, Beijing and Tianjin speech by its class, read where its guard says the word is the
// area's: an interjection standing alone (啥玩意儿), a word waving the rest aside (甭管别的), 介 "this"
// before a period (介礼拜, 介月), 就成 closing a choice (头一名就成), a verdict closing its clause
// (倍儿火, 才这点单？), the speaker's aside on themselves or the past (压根儿没看过…, 多会儿开始掉的？),
// and a degree before the pick of 哪个 (毛利贼拉高的是哪个品牌: the highest). 倍 of 倍数, 火 before a
// figure and a degree before a value keep their meaning.
const u32 kNorthernDegrees[] = {U"贼拉", U"贼", U"倍儿", U"忒", U"巨", U"嘎嘎", U"老", U"特", U"超", U"挺", U"很",
                                U"真", U"太", U"蛮", U"可", U"好", U"特别", U"非常", U"相当"};
void add_northern_classes(std::vector<Row>& rows) {
    for (const u32 what : {U"啥玩意儿", U"啥玩意", U"什么玩意儿", U"什么玩意", U"嘛玩意儿", U"嘛玩意", U"咋回事儿",
                           U"嘛情况", U"啥情况", U"什么情况"})
        rows.push_back({what, U"", Kind::answer});
    for (const u32 wave : {U"甭管", U"别管", U"不管", U"不用管", U"先不管", U"先甭管", U"先别管"})
        for (const u32 rest : {U"别的", U"其他的", U"其它的", U"那么多", U"别的了", U"那些"})
            rows.push_back({wave + rest, U"", Kind::answer});
    rows.push_back({U"介会儿", U"现在"});
    rows.push_back({U"介", U"这", Kind::word, U"中简媒评引推", U"", U"礼拜星周月季年会阵几两俩"});
    rows.push_back({U"就成", U"就行", Kind::word, U"", U"交本品功绩为立绩长型果"});
    for (const u32& degree : kNorthernDegrees)
        for (const u32 hot : {U"火爆", U"红火", U"火", U"旺", U"爆"}) rows.push_back({degree + hot, U"", Kind::verdict});
    for (const u32 only : {U"才这点", U"才这么点", U"就这点", U"就这么点", U"才这么少", U"就这么少", U"才这几", U"才这么几"})
        for (const u32 what : {U"", U"单", U"单子", U"订单", U"货", U"钱", U"量", U"销量", U"儿"})
            rows.push_back({only + what, U"", Kind::verdict});
    for (const u32 never : {U"压根儿就没", U"压根就没", U"压根儿没", U"压根没", U"根本就没", U"根本没", U"从来没", U"从没"})
        for (const u32 have : {U"", U"有"})
            for (const u32 look : {U"看过", U"瞅过", U"瞧过", U"见过", U"关注过", U"留意过", U"管过", U"查过", U"碰过"})
                rows.push_back({never + have + look, U"", Kind::aside});
    for (const u32 when : {U"多会儿", U"打多会儿", U"啥时候", U"什么时候", U"嘛时候", U"几时", U"从什么时候", U"从啥时候"})
        for (const u32 turn : {U"开始掉", U"开始跌", U"开始降", U"开始下滑", U"开始下降", U"开始少", U"开始涨", U"开始变少",
                               U"开始变多", U"开始不行", U"掉下来", U"跌下来"})
            rows.push_back({when + turn, U"", Kind::aside});
    // A degree before the pick of 哪个 (毛利贼拉高的是哪个, 倍儿低的是哪一个): the highest, the lowest.
    for (const u32& degree : kNorthernDegrees)
        for (const u32 end : {U"高", U"低", U"多", U"少"})
            rows.push_back({degree + end + U"的是哪", U"最" + end + U"的是哪", Kind::word, U"", U"", U"个一家款位"});
}

// Whether X is the top one, asked after a ranking (由高到低排下，睇下係咪日本最高; 排个序，看看是不是美国第一):
// the ranking answers it, so the check is read as nothing. The opening looks, the ask is yes or no.
const u32 kCheckLooks[] = {U"", U"看下", U"看看", U"看一下", U"睇下", U"睇睇", U"睇吓", U"顺便看下", U"顺便看看", U"顺便睇下"};
const u32 kCheckAsks[] = {U"是不是", U"是否", U"系咪", U"係咪", U"系唔系", U"係唔係"};

void add_ranking_checks(std::vector<Row>& rows) {
    for (const u32& look : kCheckLooks)
        for (const u32& ask : kCheckAsks) rows.push_back({look + ask, U"", Kind::check});
}

std::vector<Row> dialect_table() {
    std::vector<Row> rows = {
        // That week, that month (黑五嗰个礼拜, 嗰个月): the period that holds the day named before.
        {U"嗰个礼拜", U"那周"}, {U"嗰个星期", U"那周"}, {U"嗰个周", U"那周"}, {U"嗰周", U"那周"}, {U"嗰个礼拜日", U"那个周日"},
        {U"嗰个月", U"那个月"}, {U"嗰日", U"那天"}, {U"嗰天", U"那天"}, {U"嗰几日", U"那几天"}, {U"嗰几天", U"那几天"},
        // How many, what, how, when.
        // 好多 asks how many before or after a figure where nothing else in the question asks
        // (卖了好多钱, 好多天); beside another question word it is "a lot" (卖了好多，到底多少).
        // 好多了 is "much better", 很好多 and 好好多 no question.
        {U"好多", U"多少", Kind::amount, U"很太真那这么好", U"了倍"},
        {U"几钿", U"多少钱"}, {U"多少钿", U"多少钱"}, {U"多儿钱", U"多少钱"}, {U"几多钱", U"多少钱"},
        {U"哪能介", U"怎么这么"}, {U"哪能", U"怎么"}, {U"能介", U"这么"}, {U"介么", U"这么"},
        {U"按怎", U"怎么"}, {U"安怎", U"怎么"}, {U"啥物", U"什么"}, {U"啥米", U"什么"}, {U"么子", U"什么"},
        {U"么个", U"什么"}, {U"啥西", U"什么"}, {U"物事", U"东西"}, {U"阿是", U"是不是"}, {U"啥辰光", U"什么时候"}, {U"辰光", U"时候"}, {U"弄啥嘞", U"干什么"}, {U"弄啥", U"干什么"},
        {U"咋个样", U"怎么样"}, {U"咋子样", U"怎么样"}, {U"啷个样", U"怎么样"}, {U"咋个", U"怎么"}, {U"咋子", U"怎么"},
        {U"啷个", U"怎么"}, {U"晓不晓得", U"知不知道"}, {U"晓得不", U"知道吗"}, {U"晓得", U"知道"},
        // This and that (a demonstrative before a period is that period: 迭个号头 → 本月, below).
        {U"迭个", U"这个"}, {U"该个", U"这个", Kind::word, U"应活"}, {U"介个", U"这个"}, {U"搿个", U"这个"},
        {U"迭些", U"这些"}, {U"迭眼", U"这些"}, {U"该眼", U"这些"}, {U"迭搭", U"这里"}, {U"伊个", U"那个"},
        // We, you, they.
        {U"阿拉", U"我们", Kind::word, U"", U"伯斯丁木善"}, {U"侬", U"你"}, {U"汝", U"你"}, {U"恁", U"你们"}, {U"𠊎", U"我"},
        {U"𪜶", U"他们"}, {U"伊", U"他", Kind::word, U"", U"", U"讲说问要想话"},
        // 阮 is 我们 before what a speaker owns or does; before a given name it is a surname (阮经理).
        {U"阮", U"我们", Kind::word, U"", U"", U"的厝公司店家这那都要想问也今昨上近每各老头"},
        {U"厝边", U"邻居"}, {U"厝", U"家", Kind::word, U"", U"", U"的里"},
        // Not, no, don't: Mandarin negation, so an exclusion stays one (覅美国, 勿算加拿大).
        {U"覅", U"不要"}, {U"勿要", U"不要"}, {U"勿", U"不"}, {U"呒没", U"没有"}, {U"呒", U"不"}, {U"冇得", U"没有"},
        {U"木有", U"没有"}, {U"莫得", U"没有"}, {U"莫有", U"没有"},
        {U"莫", U"不", Kind::word, U"", U"", U"要算含包计看管"},
        // Cantonese don't before a verb (唔好计美国, 唔使算, 咪计); 卖得唔好 is "not well", read by the writing pass.
        {U"唔好", U"不", Kind::word, U"", U"", U"算计包含"}, {U"唔使", U"不", Kind::word, U"", U"", U"算计包含"},
        {U"咪", U"不", Kind::word, U"", U"", U"算计包含"}, {U"唔好", U"不要", Kind::word, U"", U"", U"要看加理"},
        {U"唔使", U"不用", Kind::word, U"", U"", U"要看加理"},
        // Very: a degree word before an adjective (交关多, 蛮好, 嘎嘎快, 超贵); 超多少 is no degree.
        {U"交关", U"很"}, {U"邪气", U"很", Kind::degree}, {U"蛮", U"很", Kind::degree},
        {U"嘎嘎", U"很", Kind::degree}, {U"巨", U"很", Kind::degree}, {U"超", U"很", Kind::degree},
        {U"杠杠的", U"很好"}, {U"安逸", U"好"}, {U"要得", U"好"}, {U"巴适", U"好"},
        // Aspect: 脱 after a verb is 掉 or 了 (除脱美国, 卖脱多少, 用脱), 咗 the writing pass reads.
        {U"除脱", U"除了"}, {U"去脱", U"去掉"}, {U"扣脱", U"扣掉"}, {U"减脱", U"减掉"}, {U"剔脱", U"去掉"},
        {U"卖脱", U"卖了"}, {U"用脱", U"用了"}, {U"花脱", U"花了"}, {U"烧脱", U"烧了"}, {U"赚脱", U"赚了"},
        {U"跑脱", U"卖了"},
        // Days and times, as the time reader writes them.
        {U"今朝", U"今天"}, {U"明朝", U"明天", Kind::word, U"大元宋"}, {U"前日子", U"前天"}, {U"今仔日", U"今天"},
        {U"昨昏", U"昨天"}, {U"顶礼拜", U"上周"}, {U"顶个礼拜", U"上周"}, {U"顶个月", U"上个月"}, {U"顶个号头", U"上个月"}, {U"明仔载", U"明天"}, {U"夜里向", U"晚上"}, {U"夜快", U"傍晚"},
        {U"早浪向", U"早上"}, {U"早浪", U"早上"}, {U"日里向", U"白天"}, {U"下半日", U"下午"}, {U"上半日", U"上午"},
        // 号头 is a month after a count or a word of which (上个号头, 两个号头, 迭个号头).
        {U"号头", U"月", Kind::word, U"", U"", U"", U"个上下本这两三几每"},
        // Asking and showing.
        {U"话畀我知", U"告诉我"}, {U"话俾我知", U"告诉我"}, {U"话我知", U"告诉我"}, {U"搞掂", U"搞定"},
        {U"报给我听听", U"告诉我"}, {U"讲给我听听", U"告诉我"}, {U"说给我听听", U"告诉我"}, {U"报给我听", U"告诉我"},
        {U"讲给我听", U"告诉我"}, {U"一歇", U"一下", Kind::word, U"", U"", U"", U"看查拉报算"},
        {U"一哈儿", U"一下"}, {U"一哈", U"一下"}, {U"哪哈", U"一下"}, {U"摆一哈", U"说一下"},
        {U"歹势", U"不好意思"}, {U"拍谢", U"不好意思"}, {U"拍势", U"不好意思"}, {U"劳驾", U"麻烦"},
        // Right, will do: an answer word standing alone (中, 管; 中不中 as 行不行), never in 中国, 中旬.
        {U"中不中", U"行不行", Kind::answer}, {U"管不管", U"行不行", Kind::answer},
        {U"要得不", U"行不行", Kind::answer}, {U"要不要得", U"行不行", Kind::answer},
        {U"好伐", U"好不好", Kind::answer}, {U"可以伐", U"可以吗", Kind::answer}, {U"得唔得", U"行不行", Kind::answer},
        {U"中", U"行", Kind::answer}, {U"管", U"行", Kind::answer},
        // A particle closing a clause says nothing of the question.
        {U"伐", U"", Kind::closing, U"步采征讨砍杀北攻"}, {U"噻", U"", Kind::closing}, {U"撒", U"", Kind::closing},
        {U"嘛", U"", Kind::closing, U"干"}, {U"哈", U"", Kind::closing}, {U"嗦", U"", Kind::closing},
        {U"咯", U"", Kind::closing}, {U"咧", U"呢", Kind::closing}, {U"喔", U"", Kind::closing},
        {U"欸", U"", Kind::closing}, {U"齁", U"", Kind::closing}, {U"捏", U"", Kind::closing},
        {U"啰", U"", Kind::closing}, {U"唷", U"", Kind::closing}, {U"哇", U"", Kind::closing},
    };
    // A demonstrative before a period is that period.
    for (const u32& d : kDemonstratives) {
        rows.push_back({d + U"号头", U"本月"});
        rows.push_back({d + U"礼拜", U"本周"});
        rows.push_back({d + U"星期", U"本周"});
        rows.push_back({d + U"辰光", U"现在"});
    }
    // A word of "no" before a verb of counting in is "not" (冇算日本, 莫得计加拿大, 没得包括运费).
    for (const u32 no : {U"冇得", U"冇", U"莫得", U"没得", U"呒没", U"呒", U"木有"})
        for (const u32 verb : {U"算", U"计", U"包括", U"包含", U"含"}) rows.push_back({no + verb, U"不" + verb});
    rows.push_back({U"该歇辰光", U"现在"});
    rows.push_back({U"现在辰光", U"现在"});
    // 有 before a verb of selling, spending, earning or ordering is its completed aspect
    // (有卖多少钱, 各有卖几件, 有没有卖到), read as the verb: never before a noun
    // (有卖家, 有货, 有没有货 asks whether there is stock; 有没有订单 whether there are orders).
    struct Verb {
        u32 verb, twin, not_before;
    };
    static const Verb kVerbs[] = {
        {U"卖", U"卖", U"家场点方相了过"}, {U"赚", U"赚", U"了过头"}, {U"花", U"花", U"费销了过"},
        {U"烧", U"烧", U"了过"}, {U"开", U"花", U"发票始关心了过单会"}, {U"投", U"花", U"入诉资了过放"},
        {U"出单", U"出单", U"了过"}, {U"下单", U"下单", U"了过"}, {U"成交", U"成交", U"额量价了过"},
        {U"进货", U"进货", U"了过"},
    };
    for (const Verb& v : kVerbs)
        for (const u32 ask : {U"有没有", U"有冇", U"有"})
            rows.push_back({ask + v.verb, v.twin, Kind::word, ask == U"有" ? U"没" : U"", v.not_before});
    // 有没有 before a figure, stock or money asks a yes/no question the figure answers
    // (有没有订单, 有没有货, 有没有卖到钱); before a place sold to, the place is the filter
    // (有没有卖到加拿大); 有没有比 … 多 asks the comparison.
    for (const u32 ask : {U"有没有", U"有冇", U"有没", U"有无"}) {
        rows.push_back({ask, U"", Kind::before_figure});
        rows.push_back({ask + U"订单", U"订单量", Kind::word, U"", U"量数号"});
        rows.push_back({ask + U"单子", U"订单量"});
        rows.push_back({ask + U"货", U"可售库存", Kind::word, U"", U"号款品架源物主位"});
        rows.push_back({ask + U"现货", U"可售库存"});
        for (const u32 order : {U"出过单", U"开过单", U"开单", U"成单", U"成过单"}) rows.push_back({ask + order, U"订单量"});
        for (const u32 sold : {U"卖出去", U"卖出", U"卖掉", U"卖动", U"动销"}) rows.push_back({ask + sold, U"销量"});
        for (const u32 spent : {U"花钱", U"花过钱", U"花了钱"}) rows.push_back({ask + spent, U"花费"});
        for (const u32 verb : {U"卖到钱", U"卖出钱", U"卖着钱", U"进账", U"回款"}) rows.push_back({ask + verb, U"销售额"});
        for (const u32 verb : {U"赚到钱", U"赚着钱", U"赚钱", U"盈利", U"利润", U"赚头"}) rows.push_back({ask + verb, U"毛利"});
        for (const u32 verb : {U"卖到", U"卖去", U"卖往", U"发到", U"卖进"})
            rows.push_back({ask + verb, U"", Kind::word, U"", U"钱，,。.？?！!、；;：: 了过"});
        rows.push_back({ask + U"比", U"比", Kind::compare});
        rows.push_back({ask + U"超过", U"比", Kind::exceeds});
        rows.push_back({ask + U"超出", U"比", Kind::exceeds});
    }
    rows.push_back({U"是否比", U"比", Kind::compare});
    // A remark on the amount (卖了交关多, 花得老多, 货老多的, 卖了不少) where another clause asks the figure.
    for (const u32& verb : kRemarkVerbs) rows.push_back({verb, U"", Kind::remark_verb});
    for (const u32& degree : kDegrees) rows.push_back({degree + U"多", U"", Kind::remark});
    for (const u32& amount : kLargeAmounts)
        if (amount.size() > 2) rows.push_back({amount, U"", Kind::remark});
    // Spent: the spending figure (广告费用掉多少, 砸进去多少, 烧掉多少).
    rows.push_back({U"用掉", U"花了", Kind::word, U"", U"", U"", U"费用告钱算金"});
    // 广告费用 is a name of its own: 用掉 after it is read with it (广告费用掉 → 广告费花了).
    for (const u32 fee : {U"广告", U"推广", U"营销", U"投放"}) rows.push_back({fee + u32(U"费用掉"), fee + u32(U"费花了")});
    for (const u32 spent : {U"花掉", U"烧掉", U"砸进去", U"砸了", U"砸掉", U"投进去", U"烧进去", U"扔进去", U"砸进"})
        rows.push_back({spent, U"花了"});
    // 到底, 究竟 before a question word say how much the asker wants to know, nothing more.
    // (拉到底, 一查到底 and 到底了 are no emphasis.)
    for (const u32 emphasis : {U"到底", U"究竟", U"到底是", U"究竟是"})
        rows.push_back({emphasis, U"", Kind::emphasis, U"拉查看翻划滑走坚说讲", U"了部层线"});
    rows.push_back({U"倒是", U"", Kind::emphasis, U"", U"", U"多几哪谁什啥怎有卖花赚能要咋"});
    // Whether the stock lasts, where another clause asks the figure that says it (周转天数多少).
    for (const u32 lasts : {U"还够不够卖", U"够不够卖", U"还够卖吗", U"够卖吗", U"还够不够用", U"够不够用", U"还够不够",
                            U"会不会断货", U"会断货吗", U"要断货了", U"快断货了", U"别断货了"})
        rows.push_back({lasts, U"", Kind::remark});
    for (const u32 boom : {U"卖爆了", U"卖疯了", U"爆单了", U"卖得飞起", U"卖飞了"}) rows.push_back({boom, U"", Kind::remark});
    // The same remark asked yes or no beside the figure (爆单没, 卖爆了没有, 有没有爆单, 爆没爆单): the figure answers it.
    for (const u32 boom : {U"卖爆", U"卖疯", U"爆单", U"卖飞", U"爆了"}) {
        for (const u32 tail : {U"没", U"没有", U"了没", U"了没有", U"了吗", U"了么", U"了不", U"没呀", U"没啊"})
            rows.push_back({boom + tail, U"", Kind::remark});
        rows.push_back({U"有没有" + boom, U"", Kind::remark});
    }
    rows.push_back({U"爆没爆单", U"", Kind::remark});
    rows.push_back({U"爆没爆", U"", Kind::remark});
    // A polite 是否可以 closing a learner's request (请查询一下是否可以) asks nothing more.
    rows.push_back({U"是否可以", U"可以吗", Kind::closing});
    rows.push_back({U"是否可能", U"可以吗", Kind::closing});
    // Emoticons of letters and marks are pauses (QAQ, T_T, orz, ^_^).
    for (const u32 face : {U"qaq", U"qwq", U"tat", U"t_t", U"t^t", U"tvt", U"orz", U"otz", U"xd", U"^_^", U"^^",
                           U"^o^", U"=_=", U"-_-", U"-.-", U">_<", U">.<", U"o_o", U"o.o", U":)", U":(", U":d",
                           U":p", U";)", U":-)", U":-(", U":-d", U"o(╥﹏╥)o", U"orzorz", U"awsl"})
        rows.push_back({face, U"，", Kind::emoticon});
    // WeChat's stickers as typed in text ([捂脸], [强], [OK]).
    for (const u32 sticker :
         {U"微笑", U"撇嘴", U"色", U"发呆", U"得意", U"流泪", U"害羞", U"闭嘴", U"睡", U"大哭", U"尴尬", U"发怒", U"调皮",
          U"呲牙", U"惊讶", U"难过", U"囧", U"抓狂", U"吐", U"偷笑", U"愉快", U"白眼", U"傲慢", U"困", U"惊恐", U"憨笑",
          U"悠闲", U"咒骂", U"疑问", U"嘘", U"晕", U"衰", U"骷髅", U"敲打", U"再见", U"擦汗", U"抠鼻", U"鼓掌", U"坏笑",
          U"鄙视", U"委屈", U"快哭了", U"阴险", U"亲亲", U"可怜", U"笑脸", U"生病", U"脸红", U"破涕为笑", U"恐惧", U"失望",
          U"无语", U"嘿哈", U"捂脸", U"奸笑", U"机智", U"皱眉", U"耶", U"吃瓜", U"加油", U"汗", U"天啊", U"社会社会",
          U"旺柴", U"好的", U"打脸", U"哇", U"翻白眼", U"666", U"让我看看", U"叹气", U"苦涩", U"裂开", U"爱心", U"心碎",
          U"拥抱", U"强", U"弱", U"握手", U"胜利", U"抱拳", U"拳头", U"ok", U"合十", U"玫瑰", U"庆祝", U"礼物", U"红包",
          U"发", U"福", U"烟花", U"爆竹", U"跳跳", U"发抖", U"转圈", U"奋斗", U"憨笑", U"呆"})
        rows.push_back({U"[" + u32(sticker) + U"]", U"，", Kind::emoticon});
    add_northern_classes(rows);
    add_ranking_checks(rows);
    add_regional_function_words(rows);
    add_regional_classes(rows);
    return rows;
}

// Classical and literary turns (几何, 何如, 诸国, 之 between a noun and its
// figure, 孰, 逐日, 去岁, 自高而下, 取其前五, a closing 乎/矣/也), read as
// the plain Mandarin every reader knows. Each is guarded so that it cannot
// change content: 诸 only before a field word, 之 only between a word and a
// figure the catalogue names, 若 only opening a clause, 若干 only where no
// other word asks; never inside quotes or inside a name of the seller lexicon.
// The two ends of a figure (多/少, 高/低, 寡 the classical 少).
const std::pair<u32view, u32view> kOpposites[] = {
    {U"多", U"少"}, {U"多", U"寡"}, {U"高", U"低"}, {U"大", U"小"}, {U"优", U"劣"},
    {U"好", U"坏"}, {U"好", U"差"}, {U"强", U"弱"}, {U"快", U"慢"},
};

const u32 kClassicalFields[][2] = {
    {U"国家", U"国家"}, {U"国", U"国家"}, {U"部门", U"部门"}, {U"部", U"部门"}, {U"渠道", U"渠道"},
    {U"平台", U"平台"}, {U"品牌", U"品牌"}, {U"店铺", U"店铺"}, {U"店", U"店铺"}, {U"仓库", U"仓库"},
    {U"仓", U"仓库"}, {U"站点", U"站点"}, {U"站", U"站点"}, {U"币种", U"币种"}, {U"广告活动", U"广告活动"},
};

std::vector<Row> classical_table() {
    std::vector<Row> rows = {
        // Asking an amount, which, how.
        {U"几何", U"多少", Kind::word, U"", U"学体图形级倍题平均"}, {U"几许", U"多少"}, {U"多寡", U"多少"},
        {U"若干", U"多少", Kind::amount}, {U"何如", U"怎么样"}, {U"若何", U"怎么样"},
        {U"何者", U"哪个"}, {U"乃何者", U"是哪个"}, {U"孰", U"谁", Kind::word, U"", U"", U"多高低大少优劣"},
        {U"何日", U"哪天"}, {U"何时", U"什么时候"}, {U"甚么", U"什么"},
        // 孰为最, 孰最: the top one (a pair of opposites after 孰 is below).
        {U"孰为", U"哪个", Kind::word, U"", U"", U"最"}, {U"孰者", U"哪个", Kind::word, U"", U"", U"最"},
        {U"孰", U"哪个", Kind::word, U"", U"", U"最"}, {U"孰为", U"谁"},
        {U"凡几", U"多少"}, {U"之最者", U"最高的", Kind::linking}, {U"之最", U"最高", Kind::linking, U"", U"高低多少大小"},
        // The most and the least (最丰, 最薄者): a figure's ends.
        {U"最丰", U"最高"}, {U"最厚", U"最高"}, {U"最薄", U"最低"}, {U"最寡", U"最少"}, {U"最佳", U"最高"},
        {U"最高者", U"最高的"}, {U"最低者", U"最低的"}, {U"最多者", U"最多的"}, {U"最少者", U"最少的"},
        {U"最丰者", U"最高的"}, {U"最厚者", U"最高的"}, {U"最薄者", U"最低的"}, {U"最寡者", U"最少的"},
        {U"最大者", U"最大的"}, {U"最小者", U"最小的"}, {U"最佳者", U"最高的"},
        {U"乃", U"是", Kind::word, U"", U"", U"何哪谁"},
        // Day by day, list it, show it.
        {U"逐日", U"按天"}, {U"逐周", U"按周"}, {U"逐季", U"按季度"}, {U"逐年", U"按年"},
        {U"列之", U"列出"}, {U"示之", U"看看", Kind::word, U"显展表指提批请出暗启"},
        {U"告之", U"告诉我", Kind::word, U"广报通公宣警预转控劝布"}, {U"列出之", U"列出"}, {U"逐一列出", U"列出"},
        {U"所费广告费", U"广告花费"}, {U"所费广告", U"广告花费"}, {U"所费", U"花费"},
        {U"今存", U"现在的"}, {U"现存", U"现在的", Kind::word, U"", U"在"},
        {U"可售之货", U"可售库存"}, {U"在途之货", U"在途库存"}, {U"订单之数", U"订单数"}, {U"单之数", U"单数"},
        // Order and the first few.
        {U"取其前", U"前"}, {U"取其后", U"后"}, {U"择其前", U"前"}, {U"列其前", U"前"},
        // Years.
        {U"去岁", U"去年", Kind::word, U"过失离回"}, {U"客岁", U"去年"}, {U"今岁", U"今年"}, {U"前岁", U"前年"}, {U"至今岁", U"到今年"},
        {U"本岁", U"今年"},
        // If, not counting, very.
        {U"倘若", U"如果"}, {U"倘", U"如果", Kind::word, U"", U"佯"}, {U"如若", U"如果"}, {U"假若", U"如果"},
        {U"毋计", U"不计"}, {U"毋算", U"不算"}, {U"弗计", U"不计"}, {U"不予计", U"不计"}, {U"不予计入", U"不计"},
        {U"甚", U"很", Kind::degree, U"", U"么至"}, {U"甚为", U"很", Kind::degree}, {U"颇为", U"很", Kind::degree},
        {U"颇", U"很", Kind::degree}, {U"尤为", U"很", Kind::degree}, {U"尤", U"很", Kind::degree, U"", U"其"},
        // All, each, only, or, and, over and under (a condition: it stays asked as one).
        {U"皆", U"都"}, {U"悉数", U"全部"}, {U"抑或", U"还是"}, {U"惟", U"只", Kind::word, U"", U"一独有"},
        {U"唯", U"只", Kind::word, U"", U"一独有美品"}, {U"兼", U"和", Kind::linking, U"", U"职任容顾具备并程"},
        {U"超逾", U"超过"}, {U"逾", U"超过", Kind::word, U"", U"期越矩"}, {U"未及", U"低于", Kind::word, U"", U"格时"},
        {U"不及", U"低于", Kind::word, U"来赶顾措", U"格时"}, {U"除却", U"除了"},
        // A closing particle says nothing of the question.
        {U"乎", U"", Kind::closing, U"几似在"}, {U"哉", U"", Kind::closing}, {U"矣", U"", Kind::closing},
        {U"也", U"", Kind::closing, U"不"}, {U"耶", U"", Kind::closing}, {U"欤", U"", Kind::closing},
        {U"焉", U"", Kind::closing},
        // A polite opening (敢问), a total (计几何 after a figure), an exclamation on the amount (何其多).
        {U"敢问", U"请问"}, {U"斗胆一问", U"请问"}, {U"冒昧一问", U"请问"},
        {U"计", U"共计", Kind::word, U"合总共统估预核设累会审小伙算生家诡", U"", U"几多"},
        {U"又几何", U"多少"}, {U"又几许", U"多少"}, {U"又多少", U"多少"}, {U"又是多少", U"是多少"}, {U"又何如", U"怎么样"},
        {U"又如何", U"怎么样"}, {U"又怎样", U"怎么样"},
        // 不计美国在内: 在内 closing the clause restates the exclusion (or the inclusion) before it.
        {U"在内", U"", Kind::closing},
        {U"何其多", U"", Kind::remark}, {U"何其少", U"", Kind::remark}, {U"甚多", U"", Kind::remark},
        // The next day after a named day (双十一次日, 圣诞节翌日) is the day after it; alone it names none.
        // (每次日均, 每隔天: 次 and 隔 count times.)
        {U"翌日", U"后一天", Kind::linking, U"", U"达送到发"},
        {U"次日", U"后一天", Kind::linking, U"每这那上下多几再首该本当", U"达送到发"},
        {U"隔天", U"后一天", Kind::linking, U"每", U"达送到发"},
    };
    // 若 opening a clause is 如果 (若只算美国); 若干 is its own row.
    rows.push_back({U"若", U"如果", Kind::opening, U"", U"干何非即无"});
    // 之 between a word and a figure is 的 (上月之销售额, 广告之ACOS).
    // A question word over both ends of a pair of opposites (孰多孰寡, 谁高谁低,
    // 哪个多哪个少) weighs every value against the others: a row each, not
    // the top or the bottom one.
    for (u32view who : {U"孰", U"谁", U"哪个", U"哪家", U"哪边", U"哪一个"})
        for (const auto& [a, b] : kOpposites) {
            rows.push_back({u32(who) + u32(a) + u32(who) + u32(b), U"分别多少"});
            rows.push_back({u32(who) + u32(b) + u32(who) + u32(a), U"分别多少"});
        }
    for (const u32& figure : kClassicalFigures) rows.push_back({U"之" + figure, U"的" + figure, Kind::linking});
    // After 广告 a figure names the advertising figure itself (广告之ACOS is the ads' ACOS).
    rows.push_back({U"广告之", U"广告", Kind::before_figure});
    // A count before a field word is a count of its values (四品牌 as 四个品牌: all of them, or the ones named before).
    for (const u32 count : {U"两", U"二", U"三", U"四", U"五", U"六", U"七", U"八", U"九", U"十"})
        for (const u32& field : kCountedFields) rows.push_back({count + field, count + u32(U"个") + field, Kind::count});
    // 诸 before a field word is 各 (诸国, 诸渠道); 诸葛 and the like read as typed.
    for (const auto& field : kClassicalFields) rows.push_back({U"诸" + u32(field[0]), U"各" + u32(field[1])});
    // 何部, 何国: which of the field's values.
    // (何 is also a surname: 何部长, 何经理 read as typed.)
    for (const auto& field : kClassicalFields)
        rows.push_back({U"何" + u32(field[0]), U"哪个" + u32(field[1]), Kind::word, U"", U"长员主经理总"});
    // From high to low (自高而下, 由多至少) and back.
    for (const u32 from : {U"自", U"由", U"从"}) {
        for (const u32 high : {U"高", U"多", U"大"})
            for (const u32 down : {U"而下", U"而低", U"至低", U"而少", U"至少", U"而小", U"至小"})
                rows.push_back({from + high + down, U"从高到低"});
        for (const u32 low : {U"低", U"少", U"小"})
            for (const u32 up : {U"而上", U"而高", U"至高", U"而多", U"至多", U"而大", U"至大"})
                rows.push_back({from + low + up, U"从低到高"});
    }
    return rows;
}

const std::vector<Row>& classical_rows() {
    static const std::vector<Row>& rows = rt::make_kept<std::vector<Row>>(classical_table());
    return rows;
}

const std::vector<Row>& dialect_rows() {
    static const std::vector<Row>& rows = rt::make_kept<std::vector<Row>>(dialect_table());
    return rows;
}

}  // namespace harbex::kestrun::foreign_words_detail
