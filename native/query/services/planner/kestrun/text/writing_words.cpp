// The Cantonese, northern and colloquial words the writing reader reads as their Mandarin twins.

#include "text/writing_parts.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace harbex::kestrun::writing_detail {

// A letter of a word (an ideograph, a Latin letter or a digit), not a mark or a blank.
bool word_point(char32_t c) {
    return rt::is_ideograph(c) || (c < 0x80 && std::isalnum(static_cast<int>(c))) || (c >= 0xFF10 && c <= 0xFF19) ||
           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

// 边 is Mandarin in 这边, 旁边, 左边, 一边…; a question word only alone.
const u32 kSide = U"这那旁两一左右里外身海周半东西南北上下前后";
// 同 is "and" between two values or periods, never in a Mandarin word of its own.
const u32 kSameAfter = U"相共不合如胡陪会偕一等赞认大混雷连";
const u32 kSameBefore = U"比期样一时步类款行意事学城等名年月日天周季届级批号列种个";
// Northern intensifiers (贼多, 老贵, 忒少) only before an adjective: 老 is a word
// of its own in 老客户, 老款, 老板, 老大.
const u32 kAdjective = U"多少好快慢贵高低大小差棒牛猛火旺惨烂便忙赚亏强弱";
const u32 kAdjectiveAfterOld = U"多贵好快慢高低差便火猛惨";
// 整下 is "whole next…" before a period (整下个月); 整个数 is "whole" before 据/字.
const u32 kPeriod = U"个周月年季半午旬";
const u32 kFigureWord = U"据字值量额目";
// 整 is Mandarin after these (调整了, 修整下); 儿 opens a word of its own (前儿童).
const u32 kWholeAfter = U"调修完规平重统工齐休严归";
const u32 kChildBefore = U"童子女科歌戏";
// 多钱 is "how much money" alone, "more money" after these (更多钱, 很多钱).
const u32 kMoreAfter = U"更很好太最许得挺";

// Asking for a figure in the forms sellers type: a yes-or-no over a flow
// (卖了没, 有没有卖出去, 动销了吗, 花钱了没) asks what the flow came to, the figure
// the verb names (卖了多少件, 花了多少钱); a clipped or doubled 多少 (花了多,
// 卖了多, 多少多少) is 多少. Each verb with each tail, at a clause's end.
std::vector<Row> with_figure_questions(std::vector<Row> table) {
    const std::pair<u32, u32> verbs[] = {
        {U"卖出去", U"卖了多少件"}, {U"卖出", U"卖了多少件"}, {U"卖掉", U"卖了多少件"}, {U"卖", U"卖了多少件"},
        {U"动销", U"卖了多少件"},   {U"花钱", U"花了多少钱"}, {U"花了钱", U"花了多少钱"},
    };
    const u32 tails[] = {U"了没有", U"了没", U"没有", U"没", U"了吗", U"了么", U"了不"};
    for (const auto& [verb, figure] : verbs) {
        for (const u32& tail : tails) table.push_back({verb + tail, figure, U"", U"", Where::end});
        table.push_back({U"有没有" + verb, figure, U"", U"", Where::end});
        table.push_back({verb[0] + (U"没" + verb), figure, U"", U"", Where::end});  // 卖没卖出去, 动没动销
    }
    // 卖了多 and 花了多 before a particle or at a clause's end; never 卖了多少 nor 多久.
    for (const u32 verb : {U"卖", U"花", U"出", U"赚", U"亏", U"用", U"投", U"烧"}) {
        table.push_back({verb + U"了多", verb + U"了多少", U"", U"", Where::end});
        table.push_back({verb + U"了多", verb + U"了多少", U"", U"", Where::any, U"呀啊呢吧哈嘛咧撒"});
    }
    table.push_back({U"多少多少", U"多少"});
    return table;
}

// A meeting named by how often it meets (#季度会#, 月度例会要用, 年度总结会): its name, not a period
// of the data, read as 例会. Only where the word starts (上季度会, 第三季度会, 这季度会 are a
// period and a verb), and never 会员, 会计, 会不会.
const u32 kPeriodicAfter = U"上下本这那该个第前近每去今明整全半一二三四五六七八九十0123456789qQ";
std::vector<Row> with_meeting_names(std::vector<Row> table) {
    for (const u32 often : {U"半年度", U"季度", U"月度", U"年度", U"周度"}) {
        for (const u32 meeting : {U"总结会", U"复盘会", U"会议", U"例会", U"大会"})
            table.push_back({often + meeting, U"例会", kPeriodicAfter});
        table.push_back({often + U"会", U"例会", kPeriodicAfter, U"员计不有儿"});
    }
    return table;
}

const std::vector<Row>& rows() {
    static const std::vector<Row>& table = rt::make_kept<std::vector<Row>>(with_figure_questions(with_meeting_names(std::vector<Row>{
        // Possession, aspect and particles.
        {U"嘅", U"的"}, {U"咗", U"了"}, {U"嚟", U"来"}, {U"喇", U"啦"}, {U"嘞", U"了"}, {U"喎", U"哦"},
        {U"㗎", U"的"}, {U"啩", U"吧"},
        // How many, which, what, how.
        {U"几多", U"多少"}, {U"几耐", U"多久"}, {U"几钱", U"多少钱"}, {U"几日", U"几天"},
        {U"边个", U"哪个", kSide}, {U"边间", U"哪家", kSide}, {U"边家", U"哪家", kSide}, {U"边度", U"哪里", kSide},
        {U"边处", U"哪里", kSide}, {U"边啲", U"哪些", kSide}, {U"边位", U"哪位", kSide}, {U"边只", U"哪个", kSide},
        {U"边款", U"哪款", kSide}, {U"边样", U"哪样", kSide}, {U"边日", U"哪天", kSide}, {U"边一", U"哪一", kSide},
        {U"边条", U"哪条", kSide}, {U"边种", U"哪种", kSide}, {U"边类", U"哪类", kSide}, {U"边几", U"哪几", kSide},
        {U"咩嘢", U"什么"}, {U"咩野", U"什么"}, {U"乜嘢", U"什么"}, {U"乜野", U"什么"},
        {U"咩", U"吗", U"", U"", Where::end}, {U"咩", U"什么"}, {U"乜", U"什么"}, {U"嘢", U"东西"},
        {U"点样", U"怎样"}, {U"点解", U"为什么"}, {U"点睇", U"怎么看"}, {U"咁样", U"这样"}, {U"咁多", U"这么多"},
        {U"咁", U"这么"},
        // Days and periods.
        {U"琴日", U"昨天"}, {U"寻日", U"昨天"}, {U"㖊日", U"昨天"}, {U"琴晚", U"昨晚"}, {U"寻晚", U"昨晚"},
        {U"㖊晚", U"昨晚"}, {U"听日", U"明天"}, {U"后日", U"后天"},
        {U"个礼拜", U"周"}, {U"礼拜天", U"周日"}, {U"礼拜日", U"周日"}, {U"礼拜", U"周"},
        {U"旧年", U"去年"}, {U"出年", U"明年"}, {U"上昼", U"上午"}, {U"下昼", U"下午"},
        {U"而家", U"现在"}, {U"依家", U"现在"}, {U"啱啱", U"刚刚"}, {U"头先", U"刚才"},
        // This and that.
        {U"今个", U"这个"}, {U"呢个", U"这个"}, {U"呢啲", U"这些"}, {U"呢排", U"最近"}, {U"呢度", U"这里"},
        {U"呢几日", U"这几天"}, {U"呢几", U"这几"}, {U"呢间", U"这家"}, {U"呢只", U"这个"}, {U"呢款", U"这款"},
        {U"呢次", U"这次"}, {U"呢份", U"这份"}, {U"呢条", U"这条"}, {U"呢类", U"这类"}, {U"呢种", U"这种"},
        {U"呢边", U"这边"}, {U"嗰啲", U"那些"}, {U"嗰度", U"那里"}, {U"嗰个", U"那个"}, {U"嗰只", U"那个"},
        // 啲 between two words is "of" (美国站啲订单); after a comparative or alone, "some".
        {U"嗰", U"那"}, {U"啲", U"的", U"多少高低好快慢大细贵平早迟近远长短", U"", Where::between}, {U"啲", U"些"},
        // Not, no, be.
        {U"唔该晒", U"请"}, {U"唔该", U"请"}, {U"唔包括", U"不包括"}, {U"唔包含", U"不包含"}, {U"唔包", U"不含"},
        {U"唔", U"不"}, {U"有冇", U"有没有"}, {U"冇", U"没有"},
        {U"关係", U"关系"}, {U"联係", U"联系"}, {U"係数", U"系数"}, {U"係咪", U"是不是"}, {U"係唔係", U"是不是"}, {U"係", U"是"},
        // 系 as typed for 係 in simplified characters: 是 only where Mandarin has no 系.
        {U"系咪", U"是不是"}, {U"系唔系", U"是不是"}, {U"唔系", U"不是"}, {U"系边", U"是哪", kSide},
        {U"系咩", U"是什么"}, {U"系乜", U"是什么"}, {U"系几多", U"是多少"},
        // Verbs and people.
        {U"睇", U"看"}, {U"畀", U"给"}, {U"俾", U"给"}, {U"揾", U"查"}, {U"攞", U"拿"},
        {U"佢哋", U"他们"}, {U"我哋", U"我们"}, {U"你哋", U"你们"}, {U"佢", U"他"}, {U"哋", U"们"},
        {U"麻烦晒", U"麻烦"}, {U"多谢晒", U"谢谢"}, {U"多谢", U"谢谢"},
        {U"仲有", U"还有"}, {U"仲是", U"还是"}, {U"仲係", U"还是"}, {U"仲要", U"还要"}, {U"仲未", U"还没"},
        {U"同埋", U"以及"}, {U"加埋", U"加上"}, {U"计埋", U"算上"}, {U"连埋", U"连同"}, {U"好似", U"好像"},
        {U"同我", U"帮我"},
        {U"同", U"和", kSameAfter, kSameBefore, Where::between},
        // Northern colloquial: what, how, we, two and three, each one.
        {U"啥子", U"什么"}, {U"干啥", U"干什么"}, {U"嘎哈", U"干什么"}, {U"干哈", U"干什么"}, {U"啥", U"什么"},
        {U"咋样", U"怎么样"}, {U"咋地", U"怎么样"}, {U"咋的", U"怎么样"}, {U"咋整", U"怎么办"}, {U"咋", U"怎么"},
        {U"咱们", U"我们"}, {U"咱家", U"我们"}, {U"咱", U"我们"}, {U"俺们", U"我们"}, {U"俺家", U"我们"},
        {U"俺", U"我"},
        {U"俩礼拜", U"两周"}, {U"仨礼拜", U"三周"}, {U"俩个", U"两个"}, {U"仨个", U"三个"}, {U"俩", U"两个"},
        {U"仨", U"三个"},
        {U"挨个儿", U"分别"}, {U"挨着个", U"分别"}, {U"挨个", U"分别"},
        // Days and times with 儿.
        {U"昨儿个", U"昨天"}, {U"昨儿", U"昨天", U"", kChildBefore}, {U"今儿个", U"今天"}, {U"今儿", U"今天", U"", kChildBefore},
        {U"前儿个", U"前天"}, {U"前儿", U"前天", U"", kChildBefore}, {U"明儿个", U"明天"}, {U"明儿", U"明天", U"", kChildBefore},
        {U"昨个儿", U"昨天"}, {U"昨个", U"昨天"}, {U"今个儿", U"今天"}, {U"明个儿", U"明天"}, {U"前个儿", U"前天"},
        {U"后儿个", U"后天"}, {U"后儿", U"后天", U"", kChildBefore}, {U"多会儿", U"什么时候"}, {U"这会儿", U"现在"},
        // Very, too, a lot.
        {U"贼拉", U"很", U"", U"", Where::any, kAdjective}, {U"贼", U"很", U"", U"", Where::any, kAdjective},
        {U"倍儿", U"很", U"", U"", Where::any, kAdjective}, {U"忒", U"太", U"", U"", Where::any, kAdjective},
        {U"老", U"很", U"", U"", Where::any, kAdjectiveAfterOld}, {U"老鼻子", U"很多"}, {U"得劲", U"好"},
        // Over there.
        {U"那旮旯", U"那边"}, {U"那疙瘩", U"那边"}, {U"那嘎达", U"那边"}, {U"那嘎哒", U"那边"}, {U"那旮沓", U"那边"},
        {U"这旮旯", U"这边"}, {U"这疙瘩", U"这边"}, {U"这嘎达", U"这边"}, {U"这嘎哒", U"这边"}, {U"这旮沓", U"这边"},
        // Doing, looking, not needing.
        {U"整个数", U"给个数", kWholeAfter, kFigureWord}, {U"给整一下", U"查一下"}, {U"整一下", U"查一下", kWholeAfter},
        {U"整一整", U"查一查", kWholeAfter}, {U"整下", U"查下", kWholeAfter, kPeriod}, {U"整了", U"做了", kWholeAfter},
        {U"瞅", U"看"}, {U"甭", U"不用"}, {U"唠唠", U"说说"}, {U"唠一下", U"说一下"}, {U"唠下", U"说下"},
        {U"多钱", U"多少钱", kMoreAfter},
        // 多小 for 多少 at a clause's end (毛利多小): a slip of the same sound.
        {U"多小", U"多少", kMoreAfter, U"", Where::end},
        // North-Eastern 整, the verb of doing and showing: 整出来, 整明白, 给我整前两个 (整体, 整月, 整数 read as typed).
        {U"整出来", U"列出来", kWholeAfter}, {U"整出", U"列出", kWholeAfter, U"现"}, {U"整明白的", U"列出来"},
        {U"整明白", U"列出来"}, {U"整清楚的", U"列出来"}, {U"整清楚", U"列出来"}, {U"整利索", U"列出来"},
        {U"整前", U"列前", kWholeAfter, U"天年月周期"}, {U"整头", U"列头", kWholeAfter, U"部"},
        // A business letter's wording: 列示 is how a figure is set out (分别用欧元和美元列示).
        {U"列示", U"列出"},
        // A document's verbs of setting figures out (列明, 逐国列示): the plain verb, each country.
        {U"列明", U"列出"}, {U"逐国家", U"各国家"}, {U"逐国", U"各国"}, {U"逐仓库", U"各仓库"}, {U"逐仓", U"各仓"},
        {U"逐店铺", U"各店铺"}, {U"逐店", U"各店"}, {U"逐品牌", U"各品牌"}, {U"逐平台", U"各平台"}, {U"逐渠道", U"各渠道"},
        {U"逐部门", U"各部门"},
        // Northwestern 得是 asks yes or no (得是少了, 得是高得很): 是不是, never after 还/就 (还得是他).
        {U"得是", U"是不是", U"还就也都总必非只", U"", Where::any, U"多少好快慢贵高低大小差猛惨亏很太挺有不又"},
        // The IME's same-sound slip of 各 (上周个部门销售额, 本月个平台): 个 before a field's
        // word, where no number, which or this word counts with it (三个国家, 哪个店, 这个仓, 整个部门).
        {U"个", U"各", U"0123456789一二三四五六七八九十两百千万几这那哪每各多整某半单好些俩仨第该此边", U"", Where::any,
         U"部国平渠品站店仓组币"},
        // A postposed exclusion at a clause's end (VC的不要算进去, 美国不算, 美元的不要): X除外,
        // which every exclusion reader knows; 算不算 and 要不要 ask, they leave nothing out.
        {U"不要算进去", U"除外", U"", U"", Where::clause_end}, {U"不要算在内", U"除外", U"", U"", Where::clause_end},
        {U"不要算上", U"除外", U"", U"", Where::clause_end}, {U"不要计入", U"除外", U"", U"", Where::clause_end},
        {U"不用算进去", U"除外", U"", U"", Where::clause_end}, {U"不用算", U"除外", U"", U"", Where::clause_end},
        {U"别算进去", U"除外", U"", U"", Where::clause_end}, {U"别算在内", U"除外", U"", U"", Where::clause_end},
        {U"别算", U"除外", U"", U"", Where::clause_end}, {U"不算进去", U"除外", U"", U"", Where::clause_end},
        {U"不算在内", U"除外", U"", U"", Where::clause_end}, {U"不计入", U"除外", U"", U"", Where::clause_end},
        {U"不要算", U"除外", U"", U"", Where::clause_end}, {U"不算", U"除外", U"算", U"", Where::clause_end},
        {U"不计", U"除外", U"", U"", Where::clause_end}, {U"不要", U"除外", U"要", U"", Where::clause_end},
        {U"别要", U"除外", U"", U"", Where::clause_end},
        // The verbs of taking a value out, postposed at a clause's end (Temu的刨掉, 美国排除, 退货的剔除):
        // X除外 like 不要 above. 扣掉/扣除/减掉/减去 also subtract an amount (销售额，广告费扣掉), so
        // they leave a value out only after 的 (Temu的扣掉).
        {U"刨掉", U"除外", U"", U"", Where::clause_end}, {U"刨去", U"除外", U"", U"", Where::clause_end},
        {U"刨除", U"除外", U"", U"", Where::clause_end}, {U"剔除", U"除外", U"", U"", Where::clause_end},
        {U"剔掉", U"除外", U"", U"", Where::clause_end}, {U"排除", U"除外", U"", U"", Where::clause_end},
        {U"排除掉", U"除外", U"", U"", Where::clause_end}, {U"排除在外", U"除外", U"", U"", Where::clause_end},
        {U"去掉", U"除外", U"", U"", Where::clause_end}, {U"去除", U"除外", U"", U"", Where::clause_end},
        {U"除掉", U"除外", U"", U"", Where::clause_end}, {U"拿掉", U"除外", U"", U"", Where::clause_end},
        {U"拿走", U"除外", U"", U"", Where::clause_end}, {U"的扣掉", U"的除外", U"", U"", Where::clause_end},
        {U"的扣除", U"的除外", U"", U"", Where::clause_end}, {U"的减掉", U"的除外", U"", U"", Where::clause_end},
        {U"的减去", U"的除外", U"", U"", Where::clause_end},
        // 每种 and 各种 before a field's word (每种币种合计一下, 各种平台): each of its values.
        {U"每一种", U"每个", U"", U"", Where::any, U"部国平渠品站店仓组币"},
        {U"每种", U"每个", U"", U"", Where::any, U"部国平渠品站店仓组币"},
        {U"各种", U"各", U"", U"", Where::any, U"部国平渠品站店仓组币"},
    })));
    return table;
}

// The rows by their first point, longest first (the table's order among equals).
const std::unordered_map<char32_t, std::vector<const Row*>>& rows_by_first() {
    static const auto& index = rt::make_kept<std::unordered_map<char32_t, std::vector<const Row*>>>([] {
        std::unordered_map<char32_t, std::vector<const Row*>> out;
        for (const Row& row : rows()) out[row.from[0]].push_back(&row);
        for (auto& [first, list] : out)
            std::stable_sort(list.begin(), list.end(),
                             [](const Row* a, const Row* b) { return a->from.size() > b->from.size(); });
        return out;
    }());
    return index;
}

bool fits(const Row& row, u32view q, size_t at) {
    size_t end = at + row.from.size();
    if (end > q.size() || q.compare(at, row.from.size(), row.from) != 0) return false;
    char32_t before = at ? q[at - 1] : 0, after = end < q.size() ? q[end] : 0;
    if (before && row.not_after.find(before) != u32::npos) return false;
    if (after && row.not_before.find(after) != u32::npos) return false;
    if (!row.only_before.empty() && (!after || row.only_before.find(after) == u32::npos)) return false;
    switch (row.where) {
        case Where::any: return true;
        case Where::between: return before && after && word_point(before) && word_point(after);
        case Where::end: return !after || !word_point(after);
        case Where::clause_end: return !after || (!word_point(after) && after != U' ' && after != U'\t' && after != 0x3000);
    }
    return true;
}

}  // namespace harbex::kestrun::writing_detail
