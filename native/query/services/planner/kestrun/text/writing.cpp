#include "text/writing.hpp"
#include "text/english_slips.hpp"

#include "text/document_register.hpp"
#include "text/english_turns.hpp"
#include "text/foreign_words.hpp"
#include "text/lexicon.hpp"
#include "text/message_frames.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// {traditional, simplified}, sorted by the first (scripts/gen_writing_table.py).
constexpr std::pair<char32_t, char32_t> kSimplified[] = {
#include "text/writing_table.inc"
};

char32_t simplified(char32_t c) {
    auto it = std::lower_bound(std::begin(kSimplified), std::end(kSimplified), c,
                               [](const auto& pair, char32_t key) { return pair.first < key; });
    return it != std::end(kSimplified) && it->first == c ? it->second : c;
}


// A full-width letter, digit or percent sign, as an IME leaves them (ＴｉｋＴｏｋ, 前３名, ＵＳＤ,
// ３０％); full-width marks (，：（）) stay as typed, the readers know them.
bool full_width_alnum(char32_t c) {
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) || c == 0xFF05;
}

// A letter of a word (an ideograph, a Latin letter or a digit), not a mark or a blank.
bool word_point(char32_t c) {
    return rt::is_ideograph(c) || (c < 0x80 && std::isalnum(static_cast<int>(c))) || (c >= 0xFF10 && c <= 0xFF19) ||
           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

enum class Where {
    any,
    between,  // between two words (同 as "and": 美国同加拿大)
    end,      // at the end of a clause (a closing particle: 有几多单咩)
    clause_end,  // before a mark or the end, not a blank (美国不算, but 不要 count 沃尔玛)
};

// A Cantonese or northern colloquial word and its Mandarin twin, spelt as the folded question
// writes it (traditional characters already simplified). Words Mandarin
// shares and the readers know (今日, 前日) stay as typed; 礼拜 is read as
// 周, which every time word is written with (两个礼拜 → 两周).
struct Row {
    u32 from, to;
    u32 not_after = U"";   // read as typed after one of these (这边个 is no 哪个)
    u32 not_before = U"";  // read as typed before one of these (同比, 同期)
    Where where = Where::any;
    u32 only_before = U"";  // when set, read only before one of these (贼多, 老贵)
};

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

}  // namespace

namespace {

// A text read so far and, for each of its points, the position of the typed question it was read from.
struct Traced {
    u32 text;
    std::vector<size_t> at;
    void add(char32_t c, size_t from) {
        text += c;
        at.push_back(from);
    }
};

bool ascii_letter(char32_t c) { return c < 0x80 && std::isalpha(static_cast<int>(c)); }
bool ascii_word(char32_t c) { return c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == U'_' || c == U'-'); }

// Quotes: what stands inside them is read as typed.
bool opens_quote(char32_t c) { return c == U'「' || c == U'『' || c == U'“' || c == U'‘' || c == U'《'; }
bool closes_quote(char32_t c) { return c == U'」' || c == U'』' || c == U'”' || c == U'’' || c == U'》'; }

// Pinyin of a function word or a common question word, typed alone among
// Chinese (上个月de订单量, 广告费duoshao): the word it spells. Lower case only
// (DE is Germany's code); a spelling before 站/国/仓 is a code, not a word.
struct Pinyin {
    u32 spelt, word;
};
const Pinyin kPinyin[] = {
    {U"de", U"的"},       {U"le", U"了"},           {U"ma", U"吗"},     {U"ne", U"呢"},
    {U"duoshao", U"多少"}, {U"shenme", U"什么"},     {U"zenme", U"怎么"}, {U"zenmeyang", U"怎么样"},
    {U"jige", U"几个"},    {U"weishenme", U"为什么"}, {U"duoda", U"多大"}, {U"jitian", U"几天"},
};
const u32 kCodeAfter = U"站国仓区号";

// The nearest non-blank point before / after a stretch, 0 at either end.
char32_t before_blanks(u32view q, size_t at) {
    while (at && rt::is_typed_blank(q[at - 1])) --at;
    return at ? q[at - 1] : 0;
}
char32_t after_blanks(u32view q, size_t end) {
    while (end < q.size() && rt::is_typed_blank(q[end])) ++end;
    return end < q.size() ? q[end] : 0;
}

// A blank between two Chinese words of a learner's typing (上 周, 卖 多少 钱,
// 每个 平台, 第一 到 第五) separates no meaning: it goes where a word beside it
// is a single character or a word of grammar (a measure, an ordinal, a count,
// 多少). Between two whole words (美国 上周 毛利, 销售 销售额 上月) it stays:
// the bare-keyword reading reads each as a word of its own.
bool grammar_token(u32view token) {
    if (token.empty()) return false;
    if (token.size() == 1) return true;
    static const u32 kFirst = U"每第几各";
    static const u32 kLast = U"个号";
    static const u32 kWords[] = {U"多少", U"礼拜", U"人员", U"分别", U"一下", U"多大", U"多久"};
    if (kFirst.find(token.front()) != u32::npos || kLast.find(token.back()) != u32::npos) return true;
    return std::find(std::begin(kWords), std::end(kWords), token) != std::end(kWords);
}

// The Chinese token ending just before `at` / starting at `at` (ideographs
// only); empty when it is part of a code or a Latin word (de站, 3号仓A).
u32view han_before(u32view q, size_t at) {
    size_t from = at;
    while (from && rt::is_ideograph(q[from - 1])) --from;
    return from && ascii_word(q[from - 1]) ? u32view() : q.substr(from, at - from);
}
u32view han_from(u32view q, size_t at) {
    size_t end = at;
    while (end < q.size() && rt::is_ideograph(q[end])) ++end;
    return end < q.size() && ascii_word(q[end]) ? u32view() : q.substr(at, end - at);
}

// A note written as a list: its bullets, numbers, to-do head and line
// breaks are pauses between the clauses of one question (待办：1. 拉近30天毛利
// 2. 按品牌分; - 上月\n- 销售额; ① 上周 ② 销量; todo: 上周 ACOS / 按广告活动).
// A number is a marker only where a list starts (1 at an item's start) or
// goes on (the next number after a blank), and never before a digit (1.5万,
// 1、2月): 近1. 或 3) in a clause stays as typed.
bool line_break(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }
bool pause(char32_t c) {
    return line_break(c) || c == U'，' || c == U',' || c == U'；' || c == U';' || c == U'：' || c == U':' ||
           c == U'。' || c == U'、';
}
bool han_digit(char32_t c) { return u32view(U"一二三四五六七八九十").find(c) != u32view::npos; }

// The nearest non-blank point before at, 0 at the start; line: a line break counts as the start.
char32_t opening(u32view q, size_t at) {
    while (at && rt::is_typed_blank(q[at - 1])) --at;
    return at ? q[at - 1] : 0;
}
bool item_start(u32view q, size_t at) {
    char32_t c = opening(q, at);
    return !c || pause(c);
}
bool line_start(u32view q, size_t at) {
    char32_t c = opening(q, at);
    return !c || line_break(c);
}

struct ListState {
    int next = 1;  // the number a list going on writes next
};

// The heads of a note (待办：, todo:, 备注：): at an item's start, before a colon or a line break.
const u32 kNoteHeads[] = {U"待办事项", U"待办清单", U"待办", U"待做", U"要做的", U"要做", U"要查的", U"要查",
                          U"待查",     U"任务清单", U"任务", U"需求清单", U"需求", U"备注", U"备忘", U"清单",
                          U"事项",     U"to-do",   U"to do", U"todos",   U"todo", U"tasks", U"task",  U"notes",
                          U"note",     U"memo",    U"checklist",
                          // the labels of a user story or a requirement: what follows them is the question
                          U"用户故事", U"故事", U"需求描述", U"需求说明", U"需求点", U"需求背景", U"背景", U"使用场景", U"场景",
                          U"验收标准", U"验收条件", U"验收",
                          U"user story", U"story", U"requirements", U"requirement", U"acceptance criteria",
                          U"acceptance", U"ac"};
// The heads of an aside's note (PS：只要SP广告的, 备注：按广告活动看, （备注：所有平台都要）): a note
// head also after a blank or inside an opening bracket, before a colon; what follows is a clause of the question.
const u32 kAsideHeads[] = {U"备注", U"注", U"补充", U"另外", U"ps", U"p.s.", U"p.s", U"pps", U"nb", U"n.b."};

// Where head, written at q[i], ends, past the blanks after it (0: it is not written there). An
// ASCII head is read in any case and only as a whole word: not run onto a letter after it nor,
// with word_before, onto one before it.
size_t head_end(u32view q, size_t i, u32view head, bool word_before) {
    const size_t n = q.size();
    if (i + head.size() > n) return 0;
    for (size_t k = 0; k < head.size(); ++k)
        if ((q[i + k] < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(q[i + k]))) : q[i + k]) != head[k])
            return 0;
    size_t j = i + head.size();
    if (head[0] < 0x80 && ((j < n && ascii_word(q[j])) || (word_before && i && ascii_word(q[i - 1])))) return 0;
    while (j < n && rt::is_typed_blank(q[j])) ++j;
    return j;
}

// Whether the / at i stands between two figures' names (毛利 / 销售额): a
// division, read by the ratio reader, not a mark between two items.
bool divides_figures(u32view q, size_t i) {
    size_t from = i, to = i + 1;
    while (from && rt::is_typed_blank(q[from - 1])) --from;
    while (to < q.size() && rt::is_typed_blank(q[to])) ++to;
    size_t start = from > 12 ? from - 12 : 0, stop = std::min(q.size(), to + 12);
    u32 folded(q.substr(start, stop - start));
    for (char32_t& c : folded)
        if (c >= U'A' && c <= U'Z') c += 32;
    bool left = false, right = false;
    for (const lexicon::Hit& h : lexicon::names_in(folded)) {
        if (h.name->kind != lexicon::Kind::metric) continue;
        left = left || start + h.end == from;
        right = right || start + h.start == to;
    }
    return left && right;
}

// A marker of a list at i: the position past it and the blanks after it; 0 when none is there.
size_t list_mark(u32view q, size_t i, ListState& list) {
    char32_t c = q[i];
    auto past_blanks = [&](size_t j) {
        while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
        return j;
    };
    if (line_break(c)) return past_blanks(i + 1);
    size_t n = q.size();
    // / between blanks parts two items (上周 ACOS / 按广告活动).
    if (c == U'/' && i && rt::is_typed_blank(q[i - 1]) && i + 1 < n && rt::is_typed_blank(q[i + 1]) && !divides_figures(q, i))
        return past_blanks(i + 1);
    // A bullet at a line's start, before a blank or a word.
    static const u32 kBullets = U"-*•·・●○◦▪▫■□◆◇►▶→+>–—";
    if (kBullets.find(c) != u32::npos && line_start(q, i) && i + 1 < n && (rt::is_typed_blank(q[i + 1]) || rt::is_ideograph(q[i + 1])))
        return past_blanks(i + 1);
    char32_t before = opening(q, i);
    if (item_start(q, i) || (before == U'.' && i && rt::is_typed_blank(q[i - 1]))) {
        for (const u32& head : kNoteHeads) {
            size_t j = head_end(q, i, head, false);
            if (!j) continue;
            if (j < n && (q[j] == U'：' || q[j] == U':')) return past_blanks(j + 1);
            if (j < n && line_break(q[j])) return j;
        }
    }
    if (item_start(q, i) || rt::is_typed_blank(q[i - 1]) || q[i - 1] == U'（' || q[i - 1] == U'(') {
        for (const u32& head : kAsideHeads) {
            size_t j = head_end(q, i, head, true);
            if (j && j < n && (q[j] == U'：' || q[j] == U':')) return past_blanks(j + 1);
        }
    }
    // A numbered item: 1. 1) 1、 (1) （1） ① ⑴ 一、 （一） 第一，
    int number = 0;
    size_t end = 0;
    bool han = false;
    bool closed = c >= 0x2460 || c == U'(' || c == U'（';  // ① ⑴ (1) （一）: a marker even run onto a word
    auto digits = [&](size_t j, size_t& past) {
        int v = 0;
        size_t k = j;
        while (k < n && k < j + 2 && rt::is_ascii_digit(q[k])) v = v * 10 + static_cast<int>(q[k++] - U'0');
        past = k;
        return k > j && (k >= n || !rt::is_ascii_digit(q[k])) ? v : 0;
    };
    size_t past = 0;
    if (c >= 0x2460 && c <= 0x2473) number = static_cast<int>(c - 0x2460) + 1, end = i + 1;
    else if (c >= 0x2474 && c <= 0x2487) number = static_cast<int>(c - 0x2474) + 1, end = i + 1;
    else if (c >= 0x2776 && c <= 0x277F) number = static_cast<int>(c - 0x2776) + 1, end = i + 1;
    else if (rt::is_ascii_digit(c) && (number = digits(i, past)) && past < n &&
             u32view(U".．)）、").find(q[past]) != u32view::npos)
        end = past + 1;
    else if ((c == U'(' || c == U'（') && i + 1 < n) {
        if (rt::is_ascii_digit(q[i + 1])) number = digits(i + 1, past);
        else if (han_digit(q[i + 1])) number = static_cast<int>(u32view(U"一二三四五六七八九十").find(q[i + 1])) + 1,
                                      past = i + 2, han = true;
        if (number && past < n && (q[past] == U')' || q[past] == U'）')) end = past + 1;
    } else if (han_digit(c) && i + 1 < n && q[i + 1] == U'、') {
        number = static_cast<int>(u32view(U"一二三四五六七八九十").find(c)) + 1, end = i + 2, han = true;
    } else if (c == U'第' && i + 2 < n && han_digit(q[i + 1]) &&
               (rt::is_typed_blank(q[i + 2]) || u32view(U"，,、：:").find(q[i + 2]) != u32view::npos)) {
        number = static_cast<int>(u32view(U"一二三四五六七八九十").find(q[i + 1])) + 1, end = i + 3, han = true;
    }
    if (!number || !end) return 0;
    // Never a figure (1.5万, 1、2月, 一、二月): a digit or a numeral after the marker leaves it as typed.
    if (end < n && (rt::is_ascii_digit(q[end]) || (han && han_digit(q[end])))) return 0;
    bool starts = item_start(q, i), goes_on = number == list.next && number > 1 && i && (closed || rt::is_typed_blank(q[i - 1]));
    if (!((number == 1 && starts) || (number == list.next && number > 1 && (starts || goes_on)))) return 0;
    list.next = number + 1;
    return past_blanks(end);
}

// Markdown, as a chat writer formats a question: **bold**, __bold__, `code`
// around a label or a value, ### headings, and a small table. The marks go;
// the text they wrap is read as typed, a heading as a clause of its own, and
// a table as its cells' key：value (|指标|时间|\n|---|---|\n|销量|昨天| → 指标：销量，时间：昨天),
// one clause a row. Quotes are left as typed.
bool may_hold_markdown(u32view q) {
    return q.find(U'`') != u32view::npos || q.find(U"**") != u32view::npos || q.find(U"__") != u32view::npos ||
           q.find(U'#') != u32view::npos || q.find(U'|') != u32view::npos;
}

// The cells of a table's line [from, to): (start, end) of each, blanks trimmed.
std::vector<std::pair<size_t, size_t>> cells_of(u32view q, size_t from, size_t to) {
    std::vector<std::pair<size_t, size_t>> cells;
    size_t i = from;
    while (i < to && rt::is_typed_blank(q[i])) ++i;
    if (i < to && q[i] == U'|') ++i;
    while (i < to) {
        size_t end = i;
        while (end < to && q[end] != U'|') ++end;
        size_t s = i, e = end;
        while (s < e && rt::is_typed_blank(q[s])) ++s;
        while (e > s && rt::is_typed_blank(q[e - 1])) --e;
        if (end < to || s < e) cells.emplace_back(s, e);
        i = end < to ? end + 1 : end;
    }
    while (!cells.empty() && cells.back().first == cells.back().second) cells.pop_back();
    return cells;
}

bool rule_line(u32view q, const std::vector<std::pair<size_t, size_t>>& cells) {
    if (cells.empty()) return false;
    for (auto [s, e] : cells) {
        if (s == e) return false;
        for (size_t k = s; k < e; ++k)
            if (q[k] != U'-' && q[k] != U':' && q[k] != U'：' && !rt::is_typed_blank(q[k])) return false;
    }
    return true;
}

const u32view kKeyValueHeads[] = {U"项目", U"内容", U"字段", U"值", U"取值", U"参数", U"名称", U"说明", U"条件", U"要求",
                                   U"项", U"key", U"value", U"Key", U"Value", U"field", U"Field"};
const u32view kSlotKeys[] = {U"时间", U"日期", U"时间范围", U"周期", U"指标", U"维度", U"分组", U"筛选", U"条件", U"排序",
                              U"币种", U"货币", U"数据集", U"数据源", U"范围", U"国家", U"站点", U"平台", U"渠道", U"品牌",
                              U"部门", U"仓库", U"数量", U"条数", U"看"};
const u32view kHeadingTopics[] = {U"广告", U"库存", U"销售", U"订单", U"财务", U"数据", U"问题", U"需求", U"查询",
                                  U"指标", U"报表", U"业绩", U"概览", U"汇总", U"背景", U"说明", U"请求", U"任务"};

Traced unmark(u32view q, bool& marked) {
    Traced out;
    out.text.reserve(q.size());
    out.at.reserve(q.size() + 1);
    size_t n = q.size();
    int quoted = 0;
    auto line_end = [&](size_t i) {
        while (i < n && !line_break(q[i])) ++i;
        return i;
    };
    auto add_span = [&](size_t s, size_t e) {
        for (size_t k = s; k < e; ++k) out.add(q[k], k);
    };
    for (size_t i = 0; i < n;) {
        char32_t c = q[i];
        if (opens_quote(c)) ++quoted;
        if (closes_quote(c) && quoted) --quoted;
        if (quoted) {
            out.add(c, i++);
            continue;
        }
        if (c == U'`' || ((c == U'*' || c == U'_') && i + 1 < n && q[i + 1] == c)) {
            while (i < n && q[i] == c) ++i;
            marked = true;
            continue;
        }
        if (c == U'#' && line_start(q, i)) {
            size_t end = i;
            while (end < n && q[end] == U'#') ++end;
            if (end - i <= 6 && end < n && rt::is_typed_blank(q[end])) {
                while (end < n && rt::is_typed_blank(q[end])) ++end;
                // A heading that only names the topic of what follows (### 广告, ## 库存, # 问题)
                // titles it: the lines under it say what is asked.
                size_t stop = line_end(end), last = stop;
                while (last > end && rt::is_typed_blank(q[last - 1])) --last;
                u32view title = q.substr(end, last - end);
                if (stop < n && std::find(std::begin(kHeadingTopics), std::end(kHeadingTopics), title) != std::end(kHeadingTopics))
                    end = stop;
                marked = true;
                i = end;
                continue;
            }
        }
        if (c == U'|' && line_start(q, i)) {
            // The table's lines: each that starts with a bar.
            std::vector<std::vector<std::pair<size_t, size_t>>> rows;
            std::vector<size_t> row_at;
            size_t j = i;
            while (j < n) {
                size_t k = j;
                while (k < n && rt::is_typed_blank(q[k])) ++k;
                if (k >= n || q[k] != U'|') break;
                size_t e = line_end(k);
                rows.push_back(cells_of(q, k, e));
                row_at.push_back(k);
                j = e;
                while (j < n && line_break(q[j])) ++j;
            }
            bool headed = rows.size() >= 3 && rule_line(q, rows[1]);
            // A table of two columns whose head only says key and value (|项目|内容|, |字段|值|),
            // or one with no head at all, lists key：value a row.
            auto generic = [&](size_t r) {
                if (rows[r].size() != 2) return false;
                for (auto [cs, ce] : rows[r]) {
                    u32view cell = q.substr(cs, ce - cs);
                    if (std::find(std::begin(kKeyValueHeads), std::end(kKeyValueHeads), cell) == std::end(kKeyValueHeads))
                        return false;
                }
                return true;
            };
            size_t body = headed ? 2 : 0;
            bool pairs = (headed && generic(0)) || (!headed && rows.size() >= 2);
            for (size_t r = body; pairs && r < rows.size(); ++r) {
                pairs = rows[r].size() == 2 && !rule_line(q, rows[r]);
                // Without a head, only where each row opens with a slot of the question (| 时间 | 上周 |):
                // rows of values (| 美国 | 销量 |) may each be a row of the answer.
                if (pairs && !headed) {
                    u32view key = q.substr(rows[r][0].first, rows[r][0].second - rows[r][0].first);
                    pairs = std::find(std::begin(kSlotKeys), std::end(kSlotKeys), key) != std::end(kSlotKeys);
                }
            }
            bool first = true;
            auto pause_at = [&](size_t at) {
                if (!first) out.add(U'，', at);
                first = false;
            };
            // Rows that differ in one column only are one question over that column's values, a
            // row each (国家：美国、日本，…，分别); rows that differ in more keep a clause each.
            size_t varying = 0, column = 0, width = 0;
            if (headed) {
                for (size_t r = 2; r < rows.size(); ++r) width = std::max(width, rows[r].size());
                for (size_t col = 0; col < width; ++col) {
                    auto cell = [&](size_t r) {
                        return col < rows[r].size() ? q.substr(rows[r][col].first, rows[r][col].second - rows[r][col].first)
                                                    : u32view();
                    };
                    for (size_t r = 3; r < rows.size(); ++r)
                        if (cell(r) != cell(2)) {
                            ++varying, column = col;
                            break;
                        }
                }
            }
            if (pairs) {
                for (size_t r = body; r < rows.size(); ++r) {
                    auto [ks, ke] = rows[r][0];
                    auto [vs, ve] = rows[r][1];
                    if (vs == ve) continue;
                    pause_at(row_at[r]);
                    if (ks < ke) {
                        add_span(ks, ke);
                        out.add(U'：', vs);
                    }
                    add_span(vs, ve);
                }
            } else if (headed && varying <= 1 && rows.size() > 3) {
                const auto& head = rows[0];
                for (size_t col = 0; col < width; ++col) {
                    size_t shown = 0;
                    for (size_t r = 2; r < rows.size(); ++r) {
                        if (col >= rows[r].size() || rows[r][col].first == rows[r][col].second) continue;
                        if (shown && !(varying && col == column)) break;
                        auto [cs, ce] = rows[r][col];
                        if (!shown) {
                            pause_at(row_at[r]);
                            if (col < head.size() && head[col].first < head[col].second) {
                                add_span(head[col].first, head[col].second);
                                out.add(U'：', cs);
                            }
                        } else {
                            out.add(U'、', cs);
                        }
                        add_span(cs, ce);
                        ++shown;
                    }
                }
                if (varying) {
                    out.add(U'，', row_at.back());
                    out.add(U'分', row_at.back());
                    out.add(U'别', row_at.back());
                }
            } else if (headed) {
                const auto& head = rows[0];
                for (size_t r = 2; r < rows.size(); ++r)
                    for (size_t col = 0; col < rows[r].size(); ++col) {
                        auto [s, e] = rows[r][col];
                        if (s == e) continue;
                        pause_at(row_at[r]);
                        if (col < head.size() && head[col].first < head[col].second) {
                            add_span(head[col].first, head[col].second);
                            out.add(U'：', s);
                        }
                        add_span(s, e);
                    }
            } else {
                for (size_t r = 0; r < rows.size(); ++r)
                    for (auto [s, e] : rows[r])
                        if (s < e) pause_at(s), add_span(s, e);
            }
            marked = true;
            // The line break after the table is read as typed.
            size_t back = j;
            while (back > i && line_break(q[back - 1])) --back;
            i = back;
            continue;
        }
        out.add(c, i++);
    }
    out.at.push_back(n);
    return out;
}

}  // namespace

namespace {

bool starts_at(u32view text, size_t i, u32view w) { return text.compare(i, w.size(), w) == 0; }

// The longest word of the list at text[i], or 0.
size_t word_of(u32view text, size_t i, std::initializer_list<u32view> words) {
    size_t best = 0;
    for (u32view w : words)
        if (w.size() > best && starts_at(text, i, w)) best = w.size();
    return best;
}

bool ends_clause(u32view text, size_t i) {
    while (i < text.size() && rt::is_typed_blank(text[i])) ++i;
    return i == text.size() || u32view(U"，,。.！!？?；;~～…\n").find(text[i]) != u32view::npos;
}

// Those a request hands the figures to, some of whom a field's word names
// (团队, 销售, 运营, 部门: 发给团队看看 groups by no team), as a clause that
// ends there: the handing verb, the audience, how they take it. Read with
// 大家 for the audience, so that no reader takes it for a field; 给 alone
// needs its closing verb (给团队看, not 给团队的).
struct Audience {
    size_t length = 0;
    u32 twin;
};

const std::initializer_list<u32view> kAudienceNouns = {U"团队", U"销售", U"运营", U"部门", U"采购", U"财务",
                                                       U"组里", U"组员", U"开发"};
const std::initializer_list<u32view> kAudienceTails = {U"的人", U"的同事", U"同事", U"的同学", U"们", U"那边", U"这边",
                                                       U"的小伙伴", U"小伙伴"};

Audience audience_clause(u32view text, size_t i) {
    // The audience waiting, as a clause of its own: 团队要看, 销售那边等着要.
    if (i == 0 || ends_clause(text, i - 1) || rt::is_typed_blank(text[i - 1])) {
        size_t who = word_of(text, i, kAudienceNouns);
        if (who) {
            size_t k = i + who;
            k += word_of(text, k, kAudienceTails);
            size_t wants = word_of(text, k, {U"要看", U"想看", U"等着看", U"急着要", U"急着看", U"要用", U"等着要",
                                             U"在等", U"要参考", U"要过目"});
            if (wants && ends_clause(text, k + wants)) {
                u32 twin = U"大家";
                twin += text.substr(i + who, k + wants - i - who);
                return {k + wants - i, std::move(twin)};
            }
        }
    }
    size_t verb = word_of(text, i, {U"发给", U"拿给", U"交给", U"转给", U"报给", U"汇报给", U"提供给", U"同步给",
                                    U"分享给", U"抄送给", U"转发给", U"给"});
    if (!verb) return {};
    size_t j = i + verb;
    j += word_of(text, j, {U"我们", U"我们的", U"咱们", U"咱们的", U"我的"});
    size_t who = word_of(text, j, kAudienceNouns);
    if (!who) return {};
    size_t k = j + who;
    k += word_of(text, k, kAudienceTails);
    size_t closing = word_of(text, k, {U"看看", U"看一下", U"看下", U"看", U"过目", U"参考一下", U"参考", U"用", U"汇报"});
    if ((verb == 1 && !closing) || !ends_clause(text, k + closing)) return {};
    u32 twin(text.substr(i, j - i));
    twin += U"大家";
    twin += text.substr(k, closing);
    return {k + closing - i, std::move(twin)};
}

// A greeting of those the request is sent to that 各 heads (各位领导好, 各位老师早上好): 大家好,
// so that no reader takes 各 for each of a field's values.
size_t greeting_at(u32view text, size_t i) {
    if (!starts_at(text, i, U"各位")) return 0;
    size_t j = i + 2;
    j += word_of(text, j, {U"领导", U"老板", U"同事", U"老师", U"大佬", U"大神", U"前辈", U"朋友", U"伙伴", U"小伙伴",
                           U"同学", U"亲", U"家人"});
    if (starts_at(text, j, U"们")) ++j;
    size_t hello = word_of(text, j, {U"好", U"早", U"早上好", U"上午好", U"中午好", U"下午好", U"晚上好", U"晚安"});
    if (hello) return ends_clause(text, j + hello) ? j + hello - i : 0;
    // A letter's addressee with no greeting, opening the text before its mark (各位同事：, 各位，).
    bool opens = i == 0 || ends_clause(text, i - 1);
    return opens && j < text.size() && u32view(U"：:，,").find(text[j]) != u32view::npos ? j - i : 0;
}

// As before, after 按 or 照 (按老规矩, 按照惯例, 照老样子): 照旧, so that no reader takes it
// for a grouping.
size_t as_before_at(u32view text, size_t i) {
    size_t by = word_of(text, i, {U"按照", U"按", U"照"});
    if (!by) return 0;
    size_t what = word_of(text, i + by, {U"老规矩", U"惯例", U"老样子", U"老习惯", U"以前的格式", U"之前的格式", U"老格式"});
    return what ? by + what : 0;
}

// At a party's request, after 按, 照 or 应 (按领导要求, 应老板的要求, 按照客户的意思): 应要求,
// so that no reader takes the party for a grouping.
size_t as_asked_at(u32view text, size_t i) {
    size_t by = word_of(text, i, {U"按照", U"按", U"照", U"应", U"根据"});
    if (!by) return 0;
    size_t j = i + by;
    size_t who = word_of(text, j, {U"老板", U"领导", U"客户", U"总部", U"上级", U"上面", U"经理", U"主管", U"老大", U"甲方",
                                   U"公司", U"财务", U"老师", U"你们", U"您"});
    if (!who) return 0;
    j += who;
    if (starts_at(text, j, U"的")) ++j;
    size_t what = word_of(text, j, {U"要求", U"意思", U"吩咐", U"指示", U"安排", U"需求"});
    return what ? j + what - i : 0;
}

// When a meeting or a deadline the figures are wanted for falls (老板明天开会要看, 周一例会要用,
// 明早汇报): no period of the data. The day is read as 届时 and the rest kept, so that the window
// reader does not take it; today only before a meeting (今天要看 may ask for today's figures).
size_t meeting_day_at(u32view text, size_t i) {
    size_t day = word_of(text, i, {U"明天", U"后天", U"明早", U"明晚", U"今晚", U"今天", U"下周一", U"下周二", U"下周三",
                                   U"下周四", U"下周五", U"周一", U"周二", U"周三", U"周四", U"周五", U"下周"});
    if (!day) return 0;
    size_t j = i + day;
    j += word_of(text, j, {U"上午", U"下午", U"晚上", U"早上", U"中午", U"一早"});
    size_t k = j + word_of(text, j, {U"要", U"得", U"就要", U"就得", U"还要"});
    size_t meeting = word_of(text, k, {U"开会", U"例会", U"周会", U"月会", U"晨会", U"早会", U"汇报", U"述职", U"复盘会",
                                       U"见客户", U"开评审会"});
    size_t deadline = word_of(text, k, {U"要用", U"要看", U"要交", U"交差", U"交", U"用", U"看"});
    bool today = text.compare(i, 2, U"今天") == 0 || text.compare(i, 2, U"今晚") == 0;
    if (meeting) return j - i;
    if (deadline && !today && k > j) return j - i;  // 明天要用: the verb after 要
    if (deadline && !today && (text.compare(k, 2, U"要用") == 0 || text.compare(k, 2, U"要看") == 0)) return j - i;
    return 0;
}

// A letter's salutation at a clause's start: whom it is addressed to, a colon and a greeting
// (尊敬的数据团队：您好, 王经理: 你好): 您好, so that no reader takes the addressee and the
// greeting for a field and its value.
size_t salutation_at(u32view text, size_t i) {
    if (i > 0 && !ends_clause(text, i - 1)) return 0;
    for (size_t j = i + 1; j < text.size() && j <= i + 12; ++j) {
        // A person's title greeted with no colon between (王经理您好：, 李总你好，).
        if (j <= i + 6 && (starts_at(text, j, U"您好") || starts_at(text, j, U"你好")) &&
            (ends_clause(text, j + 2) || (j + 2 < text.size() && (text[j + 2] == U'：' || text[j + 2] == U':'))))
            return j + 2 - i;
        if (text[j] == U'：' || text[j] == U':') {
            size_t k = j + 1;
            while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
            size_t hello = word_of(text, k, {U"您好", U"你好", U"大家好", U"早上好", U"下午好", U"晚上好"});
            return hello ? k + hello - i : 0;
        }
        if (!rt::is_ideograph(text[j]) && !rt::is_typed_blank(text[j])) return 0;
    }
    return 0;
}

// The financial numerals (壹贰叁, 拾) as the plain ones, where they count:
// a run next to a digit or a plain numeral, after 前, 第, 近 or top, or
// before a measure word (前叁名, 伍个SKU, 第贰周, 近拾天). Elsewhere the
// characters are words (陆运, 收拾, 队伍) and stay as typed.
constexpr u32view kFinancialNumerals = U"壹贰叁肆伍陆柒捌玖拾";

void plain_numerals(u32& text) {
    static constexpr u32view kPlain = U"一二三四五六七八九十";
    static constexpr u32view kNumeral = U"0123456789一两二三四五六七八九十百千万";
    static constexpr u32view kBefore = U"前第近这过pP";  // p: top叁
    static constexpr u32view kMeasure = U"个名位件条单次家天日周月年号季款只台套笔";
    for (size_t i = 0; i < text.size(); ++i) {
        if (kFinancialNumerals.find(text[i]) == u32view::npos) continue;
        size_t j = i;
        while (j < text.size() && kFinancialNumerals.find(text[j]) != u32view::npos) ++j;
        const char32_t before = i > 0 ? text[i - 1] : U'\0', after = j < text.size() ? text[j] : U'\0';
        const bool counts = (before && (kNumeral.find(before) != u32view::npos || kBefore.find(before) != u32view::npos)) ||
                            (after && (kNumeral.find(after) != u32view::npos || kMeasure.find(after) != u32view::npos));
        if (counts)
            for (size_t k = i; k < j; ++k) text[k] = kPlain[kFinancialNumerals.find(text[k])];
        i = j - 1;
    }
}

// The role a user story opens with (作为美国站运营，…, 身为品牌负责人，…, As a warehouse
// planner I want …): who asks, not what. The head and the role go; a value
// written into the role (美国站, 亚马逊) stays for its reader, as it narrows
// the rows the asker looks after, and a role with nothing else reads as 我 / I.
const std::initializer_list<u32view> kRoleHeads = {U"我作为", U"作为", U"身为", U"我是", U"本人是"};
// The role a user gives the assistant it writes to (你是数据分析师，…, 假设你是我们公司的运营总监，…,
// 请扮演库存专员，…): how to answer, not what. Read as a greeting; a value in it stays, as above.
const std::initializer_list<u32view> kAssistantHeads = {
    U"假设你是", U"假如你是", U"假定你是", U"设想你是", U"想象你是", U"现在你是", U"你现在是", U"你就是", U"你是",
    U"请你扮演", U"请扮演", U"你扮演", U"扮演", U"请你充当", U"请充当", U"你充当", U"充当", U"请你作为", U"你作为",
    U"请你当", U"你当", U"把你当成", U"把你当作", U"请你以", U"请以", U"你以", U"以"};
const std::initializer_list<u32view> kRoleCounts = {U"一名", U"一个", U"一位", U"名", U"个", U"位",
                                                    // whose assistant (我的数据分析师, 我们公司的运营总监)
                                                    U"我们公司的", U"我司的", U"公司的", U"我们的", U"咱们的", U"我的",
                                                    U"我们团队的", U"团队的", U"资深的", U"资深", U"专业的", U"专业"};
// The trades that name the asker, longest first where one ends another.
const std::initializer_list<u32view> kRoleNouns = {
    U"运营经理", U"运营总监", U"运营主管", U"运营专员", U"运营助理", U"运营", U"财务经理", U"财务主管", U"财务",
    U"会计",     U"出纳",     U"老板娘",   U"老板",     U"老总",     U"总经理", U"采购员",   U"采购经理", U"采购",
    U"买手",     U"负责人",   U"经理",     U"主管",     U"总监",     U"组长",   U"专员",     U"助理",     U"优化师",
    U"投手",     U"分析师",   U"计划员",   U"仓管员",   U"仓管",     U"客服",   U"店长",     U"店主",     U"卖家",
    U"产品经理", U"业务员",   U"合伙人",   U"实习生",   U"新人",     U"管理员", U"管理者",   U"操盘手",   U"主理人",
    U"同学",     U"同事",     U"小伙伴",
    // an agent that relays its seller's questions (我是店铺运营助手，代用户提问：…)
    U"助手", U"小助手", U"智能助手", U"智能体", U"机器人", U"代理", U"助理机器人", U"客服机器人",
    // the trades an assistant is asked to play (你是数据专家, 扮演财务顾问)
    U"专家", U"顾问", U"分析员", U"统计员", U"秘书", U"小秘书", U"参谋", U"军师", U"管家", U"会计师", U"审计师",
    U"精算师", U"AI", U"ai", U"模型", U"大模型", U"工程师"};
// The trade's own field, part of the role rather than a value (广告优化师, 品牌负责人, 供应链计划员).
const std::initializer_list<u32view> kRoleFields = {
    U"广告投放", U"广告", U"投放", U"品牌", U"产品", U"数据", U"库存", U"仓储", U"仓库", U"供应链", U"物流", U"站点",
    U"店铺",     U"渠道", U"平台", U"电商", U"跨境", U"市场", U"营销", U"商品", U"选品", U"计划", U"销售", U"财务",
    U"区域",     U"海外", U"业务", U"部门", U"团队", U"公司", U"运营", U"采购", U"客服", U"开发", U"设计"};

bool framing_pause(char32_t c) { return u32view(U"，,。.；;：:、!！?？\n ").find(c) != u32view::npos; }

Audience role_clause(u32view text, size_t i) {
    if (i > 0 && !framing_pause(text[i - 1])) return {};
    size_t head = word_of(text, i, kRoleHeads);
    const bool assistant = !head;
    if (!head) head = word_of(text, i, kAssistantHeads);
    if (!head) return {};
    size_t j = i + head;
    while (j < text.size() && rt::is_typed_blank(text[j])) ++j;
    j += word_of(text, j, kRoleCounts);
    // The role ends where a pause or the asker's 我 follows a trade.
    for (size_t k = j; k < text.size() && k <= j + 10 && !framing_pause(text[k]); ++k) {
        size_t noun = word_of(text, k, kRoleNouns);
        if (!noun) continue;
        size_t e = k + noun;
        // 以 + a trade speaks as one (以财务的身份，…, 以分析师的角度) only with its tail.
        size_t tail = 0;
        if (assistant)
            for (u32view t : {U"的身份", U"身份", U"的角度", U"角度", U"的视角", U"视角"})
                if (starts_at(text, e, t)) {
                    tail = t.size();
                    break;
                }
        if (assistant && text[i + head - 1] == U'以' && !tail) return {};
        e += tail;
        if (e < text.size() && !framing_pause(text[e]) && (assistant || text[e] != U'我')) continue;
        size_t kept = k;
        for (bool more = true; more && kept > j;) {
            more = false;
            for (u32view f : kRoleFields)
                if (kept - j >= f.size() && text.compare(kept - f.size(), f.size(), f) == 0) {
                    kept -= f.size();
                    more = true;
                    break;
                }
        }
        // A newcomer (我是刚入职的新同事, 新来的运营) is read whole by the language's class of them.
        for (size_t c = j; c < kept; ++c)
            if (!assistant && u32view(U"新刚入来").find(text[c]) != u32view::npos) return {};
        u32 twin = kept > j ? u32(text.substr(j, kept - j)) : u32(assistant ? U"您好" : U"我");
        return {e - i, std::move(twin)};
    }
    return {};
}

// The purpose a user story closes with (以便安排客服排班, 用于月度结算, 好让我们决定备货量):
// what the asker will do with the figures, to the clause's end. Read as 用于参考, so that
// no reader takes the thing acted on for a grouping (以便评估渠道 groups by no channel) or a
// time (以便复盘大促). A purpose that could narrow or move the answer is left to the
// readers, which apply it or ask: a restriction, an exclusion, a comparison, a grouping
// word, a time, a code or a number (以便只看二部, 以便对比去年, 用于安排下周排班).
const std::initializer_list<u32view> kPurposeHeads = {U"以便于", U"以便", U"便于", U"用于", U"用来", U"为了",
                                                      U"好让", U"从而", U"进而", U"以利于", U"以供", U"为"};
const std::initializer_list<u32view> kPurposeWho = {U"我们", U"咱们", U"我", U"团队", U"大家", U"老板", U"公司"};
const std::initializer_list<u32view> kPurposeCan = {U"能够", U"能", U"可以", U"更好地", U"更好", U"及时", U"提前"};
// Decisions and actions, never a verb of looking or counting (核对, 算, 统计): what follows
// those is a figure looked at (以便核对浏览量 asks about 浏览量).
const std::initializer_list<u32view> kPurposeActs = {
    U"安排", U"调整", U"分配", U"决定", U"评估", U"复盘", U"结算", U"优化", U"规划", U"制定", U"准备", U"判断", U"考虑",
    U"决策", U"对账", U"做账", U"排班", U"补货", U"备货", U"加单", U"调价", U"定价", U"选品", U"跟进", U"改进", U"提升",
    U"控制", U"管控", U"申请", U"审批", U"沟通", U"报销", U"结账", U"报税", U"下单", U"调拨", U"发货", U"清仓", U"出价",
    U"竞价", U"整理", U"更新", U"设定", U"设置", U"确定", U"考核", U"付款", U"订货"};
const std::initializer_list<u32view> kPurposeCycles = {U"月度", U"季度", U"年度", U"周度", U"每周", U"每月", U"日常", U"后续",
                                                       U"下一步", U"接下来"};
// What makes a purpose's object content: restriction, exclusion, negation, comparison,
// grouping and each, time, and the places and units values are named by.
const u32view kPurposeContent = U"只仅光单除不非没排剔去刨扣看查按分各每比较对同环天日周月年季号今昨明前后上下本近去旬点站国部组店仓区";
// The time among them, and the festivals written with a place's character (国庆).
const u32view kPurposeTime = U"天日周月年季号今昨明前后上下本近去旬";
const std::initializer_list<u32view> kPurposeFestivals = {U"国庆", U"国庆节"};

// Whether the request around a context clause names its own period (烦请统计上季度…, 国庆七天各品牌…):
// a time in the context is then the occasion, not the window.
bool own_window(u32view text, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
        if (word_of(text, k, {U"上月", U"上个月", U"本月", U"这个月", U"上周", U"本周", U"这周", U"上季度", U"本季度",
                              U"今年", U"去年", U"昨天", U"今天", U"前天", U"至今", U"国庆", U"春节", U"黑五", U"双十一",
                              U"上半年", U"下半年", U"上旬", U"中旬", U"下旬"}))
            return true;
        if (k + 1 >= to) break;
        const bool numeral = u32view(U"0123456789一二两三四五六七八九十").find(text[k]) != u32view::npos;
        if ((text[k] == U'近' || text[k] == U'过') && u32view(U"0123456789一二两三四五六七八九十").find(text[k + 1]) != u32view::npos)
            return true;
        if (numeral && u32view(U"月日号天周").find(text[k + 1]) != u32view::npos) return true;
    }
    return false;
}

Audience purpose_clause(u32view text, size_t i) {
    size_t head = word_of(text, i, kPurposeHeads);
    if (!head) return {};
    size_t j = i + head;
    j += word_of(text, j, kPurposeWho);
    j += word_of(text, j, kPurposeCan);
    j += word_of(text, j, kPurposeCycles);
    if (j < text.size() && text[j] == U'的') ++j;
    size_t act = word_of(text, j, kPurposeActs);
    if (!act) return {};
    size_t e = j + act;
    bool timed = false;
    for (; e < text.size() && !framing_pause(text[e]); ++e) {
        char32_t c = text[e];
        if (e - j - act >= 10 || !rt::is_ideograph(c)) return {};
        if (size_t f = word_of(text, e, kPurposeFestivals)) {
            timed = true;
            e += f - 1;
            continue;
        }
        if (kPurposeTime.find(c) != u32view::npos) timed = true;
        else if (kPurposeContent.find(c) != u32view::npos) return {};
    }
    // A bare 为 heads a purpose only at a clause's start (为准备季度复盘，…).
    if (head == 1 && i > 0 && !framing_pause(text[i - 1])) return {};
    if (timed && !own_window(text, 0, i) && !own_window(text, e, text.size())) return {};
    // 是否 before a decision (决定是否加单) is the decision's, not a condition.
    return {e - i, U"用于参考"};
}

// A letter's context before its request: who needs the figures for what (月底要出报表，烦请…,
// 仓储这边需要核对库存：请…, 财务月结需要…): read as 用于参考 when a request of its own follows,
// so that no reader takes the occasion for a window or the team for a field. What could narrow
// the answer is left to the readers, and a time only goes when the request names its own period.
const std::initializer_list<u32view> kContextWhen = {U"月底", U"月初", U"月末", U"年底", U"年初", U"年末", U"季末",
                                                     U"周末", U"下周", U"明天", U"马上", U"最近"};
const std::initializer_list<u32view> kContextWho = {U"仓储", U"仓库", U"物控", U"物流", U"财务", U"运营", U"采购",
                                                    U"市场", U"销售", U"团队", U"公司", U"老板", U"领导", U"我们",
                                                    U"我", U"我们部门", U"部门"};
const std::initializer_list<u32view> kContextNeeds = {U"需要", U"要", U"得", U"准备"};
const std::initializer_list<u32view> kContextActs = {U"出报表", U"做报表", U"交报表", U"出报告", U"做报告", U"写报告",
                                                     U"核对", U"盘点", U"月结", U"结账", U"对账", U"做账", U"复盘",
                                                     U"汇报", U"开会", U"做预算", U"报税", U"做计划"};
const std::initializer_list<u32view> kRequestHeads = {U"烦请", U"请", U"麻烦", U"劳烦", U"辛苦", U"帮忙", U"能否",
                                                      U"可否"};

Audience context_clause(u32view text, size_t i) {
    if (i > 0 && !framing_pause(text[i - 1])) return {};
    size_t j = i;
    size_t when = word_of(text, j, kContextWhen);
    j += when;
    size_t who = word_of(text, j, kContextWho);
    j += who;
    if (who) j += word_of(text, j, {U"这边", U"那边", U"部"});
    size_t need = word_of(text, j, kContextNeeds);
    j += need;
    size_t act = word_of(text, j, kContextActs);
    if (!act || (!need && !who)) return {};
    size_t e = j + act;
    if (!need) {
        // 财务月结需要…: the need after the act, the request's figure after it.
        size_t after = word_of(text, e, {U"需要", U"要", U"需"});
        if (!after || !who) return {};
        return {e + after - i, U"需要"};
    }
    bool timed = when > 0;
    for (; e < text.size() && !framing_pause(text[e]); ++e) {
        char32_t c = text[e];
        if (e - j - act >= 6 || !rt::is_ideograph(c)) return {};
        if (kPurposeTime.find(c) != u32view::npos) timed = true;
        else if (kPurposeContent.find(c) != u32view::npos) return {};
    }
    size_t k = e;
    while (k < text.size() && framing_pause(text[k])) ++k;
    if (k == e || !word_of(text, k, kRequestHeads)) return {};
    if (timed && !own_window(text, 0, i) && !own_window(text, k, text.size())) return {};
    return {e - i, U"用于参考"};
}

// The English role: As a warehouse planner, As the UK ads manager.
bool latin(char32_t c) { return c < 0x80 && std::isalpha(static_cast<int>(c)); }
u32 lower_word(u32view text, size_t i, size_t& end) {
    u32 w;
    end = i;
    while (end < text.size() && (latin(text[end]) || text[end] == U'-')) w += static_cast<char32_t>(std::tolower(static_cast<int>(text[end++])));
    return w;
}
const std::initializer_list<u32view> kEnglishRoles = {
    U"planner", U"manager", U"lead", U"analyst", U"operator", U"buyer", U"specialist", U"owner", U"director",
    U"head", U"seller", U"marketer", U"accountant", U"controller", U"executive", U"exec", U"ceo", U"cfo", U"coo",
    U"founder", U"boss", U"associate", U"coordinator", U"strategist", U"merchandiser", U"pm", U"officer",
    U"supervisor", U"vp", U"admin", U"clerk", U"purchaser", U"rep", U"member",
    // the trades an assistant is asked to play
    U"assistant", U"expert", U"consultant", U"advisor", U"adviser", U"helper", U"bot", U"agent", U"secretary",
    U"auditor", U"scientist", U"engineer", U"copilot"};
const std::initializer_list<u32view> kEnglishRoleFields = {
    U"warehouse", U"inventory", U"supply", U"chain", U"finance", U"financial", U"ads", U"ad", U"advertising",
    U"marketing", U"brand", U"product", U"category", U"account", U"regional", U"country", U"sales", U"ops",
    U"operations", U"e-commerce", U"ecommerce", U"data", U"senior", U"junior", U"channel", U"store", U"shop",
    U"site", U"marketplace", U"logistics", U"procurement", U"purchasing", U"team", U"business", U"growth",
    U"performance", U"ppc", U"general", U"project", U"program", U"planning", U"demand", U"stock", U"of", U"the"};

size_t longest_english_words(u32view text, size_t i, std::initializer_list<std::initializer_list<u32view>> lists);

// The role a user gives the assistant (You are a data assistant., Act as my analyst., Pretend you are
// our finance lead,): how to answer, not what. Read as a greeting.
const std::initializer_list<std::initializer_list<u32view>> kAssistantHeadsEn = {
    {U"you", U"are"}, {U"youre"}, {U"act", U"as"}, {U"acting", U"as"}, {U"please", U"act", U"as"},
    {U"pretend", U"you", U"are"}, {U"pretend", U"to", U"be"}, {U"imagine", U"you", U"are"}, {U"assume", U"you", U"are"},
    {U"you", U"are", U"now"},
    {U"play", U"the", U"role", U"of"}, {U"take", U"the", U"role", U"of"}, {U"be"}, {U"as"}};

Audience english_role(u32view text, size_t i) {
    if (!(i == 0 || framing_pause(text[i - 1]))) return {};
    size_t end = longest_english_words(text, i, kAssistantHeadsEn);
    if (!end || end >= text.size() || !rt::is_typed_blank(text[end])) return {};
    size_t head_end;
    const bool assistant = lower_word(text, i, head_end) != U"as";
    size_t j = end;
    while (j < text.size() && rt::is_typed_blank(text[j])) ++j;
    u32 article = lower_word(text, j, end);
    if (article != U"a" && article != U"an" && article != U"the" && article != U"our" && article != U"my") return {};
    u32 kept;
    for (size_t words = 0, k = end; words < 5; ++words) {
        while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
        size_t e;
        u32 w = lower_word(text, k, e);
        if (w.empty()) return {};
        if (std::find(kEnglishRoles.begin(), kEnglishRoles.end(), u32view(w)) != kEnglishRoles.end()) {
            if (e < text.size() && text[e] == U's') ++e;
            size_t after = e;
            // What the role looks after (manager for Germany, lead of the UK market), up to the
            // comma or the asker: kept for its reader as where the rows are (in Germany).
            size_t scope = after;
            while (scope < text.size() && rt::is_typed_blank(text[scope])) ++scope;
            size_t scope_end;
            u32 by = lower_word(text, scope, scope_end);
            if (by == U"for" || by == U"in" || by == U"of" || by == U"at") {
                size_t k2 = scope_end, last = scope_end;
                bool asker = false;
                for (size_t words2 = 0; words2 < 4; ++words2) {
                    while (k2 < text.size() && rt::is_typed_blank(text[k2])) ++k2;
                    size_t e2;
                    u32 w2 = lower_word(text, k2, e2);
                    asker = w2 == U"i" || w2 == U"we";
                    if (w2.empty() || asker) break;
                    k2 = last = e2;
                }
                if (last > scope_end && last < text.size() && (text[last] == U',' || asker)) {
                    if (!kept.empty()) kept += U' ';
                    kept += U"in";
                    kept += text.substr(scope_end, last - scope_end);
                    after = last;
                }
            }
            if (after < text.size() && (text[after] == U',' || (assistant && text[after] == U'.'))) ++after;
            else if (assistant && after < text.size() && !framing_pause(text[after])) return {};
            u32 twin = kept.empty() ? u32(assistant ? U"hi" : U"I") : kept;
            return {after - i, std::move(twin)};
        }
        if (std::find(kEnglishRoleFields.begin(), kEnglishRoleFields.end(), u32view(w)) == kEnglishRoleFields.end()) {
            // A word of no trade (US, Amazon) is kept for its reader.
            if (!kept.empty()) kept += U' ';
            kept += text.substr(k, e - k);
        }
        k = e;
    }
    return {};
}

// A relayed question: an agent passing on what its seller asked, in a frame of its own (The seller
// wants …, Relaying for the user: …, Per the client's request: …, 替老板问一句：…, 卖家想看…,
// 用户原话是「…」). Who asks is no field (the seller is no sales person, the client no customer
// of the data): the frame is read as 用户想知道 / the user wants, and what follows is the question.
// A quoted original is the question itself, read as typed without its quotes. Only at a
// clause's start, and only with a verb of asking or a lead of relaying: by seller still groups.
struct Relay {
    size_t length = 0;
    u32 twin;
    size_t close = 0;  // the quote that ends a quoted original, 0 when none
};

const std::initializer_list<u32view> kRelayDeterminers = {U"the", U"my", U"our", U"this", U"your", U"a"};
const std::initializer_list<u32view> kRelayParties = {
    U"user", U"seller", U"merchant", U"client", U"customer", U"boss", U"owner", U"principal", U"shopkeeper",
    U"operator", U"requester", U"asker", U"brand-owner"};
// The verbs of a relayed request, as the words that follow the party.
const std::initializer_list<std::initializer_list<u32view>> kRelayVerbs = {
    {U"wants", U"to", U"know"}, {U"wants", U"to", U"see"}, {U"wants", U"to", U"get"}, {U"wants", U"to", U"check"},
    {U"wants"}, {U"wanted"}, {U"would", U"like", U"to", U"know"}, {U"would", U"like", U"to", U"see"},
    {U"would", U"like"}, {U"needs", U"to", U"know"}, {U"needs", U"to", U"see"}, {U"needs"}, {U"needed"},
    {U"is", U"asking", U"for"}, {U"is", U"asking", U"about"}, {U"is", U"asking"}, {U"was", U"asking", U"for"},
    {U"was", U"asking", U"about"}, {U"was", U"asking"}, {U"asks", U"for"}, {U"asks", U"about"}, {U"asks"},
    {U"asked", U"for"}, {U"asked", U"about"}, {U"asked"}, {U"requests"}, {U"requested"},
    {U"is", U"requesting"}, {U"is", U"wondering"}, {U"wonders"}, {U"is", U"looking", U"for"},
    {U"says"}, {U"said"}, {U"writes"}, {U"wrote"}, {U"wants", U"me", U"to", U"pull"}, {U"asked", U"me", U"for"},
    {U"asked", U"me", U"to", U"pull"}, {U"asked", U"me", U"to", U"check"}, {U"has", U"asked", U"for"},
    {U"has", U"a", U"question"}};
// What the party's request is called after its possessive (the seller's question: …).
const std::initializer_list<u32view> kRelayAsks = {U"question", U"request", U"ask", U"query", U"words", U"message"};
// The leads of relaying, before the party (Relaying for the seller, On behalf of my user).
const std::initializer_list<std::initializer_list<u32view>> kRelayLeads = {
    {U"relaying", U"for"}, {U"relaying", U"from"}, {U"relayed", U"from"}, {U"relaying"},
    {U"forwarding", U"for"}, {U"forwarding", U"from"}, {U"forwarded", U"from"}, {U"passing", U"on", U"for"},
    {U"passing", U"this", U"on", U"for"}, {U"on", U"behalf", U"of"}, {U"asking", U"on", U"behalf", U"of"},
    {U"asking", U"for"}, {U"as", U"requested", U"by"}, {U"at", U"the", U"request", U"of"}, {U"per"},
    {U"question", U"from"}, {U"request", U"from"}, {U"a", U"question", U"from"}, {U"a", U"request", U"from"}};

// The English words of a list at text[i] as whole words, blanks between; the end, 0 when they are not there.
size_t english_words_at(u32view text, size_t i, std::initializer_list<u32view> words) {
    size_t k = i;
    bool first = true;
    for (u32view w : words) {
        if (!first) {
            if (k >= text.size() || !rt::is_typed_blank(text[k])) return 0;
            while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
        }
        first = false;
        size_t e;
        if (lower_word(text, k, e) != w) return 0;
        k = e;
    }
    return k;
}
size_t longest_english_words(u32view text, size_t i, std::initializer_list<std::initializer_list<u32view>> lists) {
    size_t best = 0;
    for (const auto& l : lists) best = std::max(best, english_words_at(text, i, l));
    return best;
}
bool apostrophe_at(u32view text, size_t k) { return k < text.size() && (text[k] == U'\'' || text[k] == U'’'); }
size_t skip_blanks(u32view text, size_t k) {
    while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
    return k;
}
// Past a colon or a comma that closes the frame, and the blanks and an opening quote after it.
size_t past_frame_mark(u32view text, size_t k, size_t& close) {
    size_t m = skip_blanks(text, k);
    if (m < text.size() && (text[m] == U':' || text[m] == U'：' || text[m] == U',' || text[m] == U'，')) k = m + 1;
    m = skip_blanks(text, k);
    if (m < text.size() && (opens_quote(text[m]) || text[m] == U'"')) {
        char32_t open = text[m];
        char32_t want = open == U'「' ? U'」' : open == U'『' ? U'』' : open == U'“' ? U'”' : open == U'‘' ? U'’'
                      : open == U'《' ? U'》' : U'"';
        size_t c = text.find(want, m + 1);
        // The quoted original is the question: its quote closes a clause (…」，请给出对应数据 / …"?).
        if (c != u32::npos && c > m + 1 && (c + 1 == text.size() || framing_pause(text[c + 1]) || rt::is_typed_blank(text[c + 1]))) {
            close = c;
            return m + 1;
        }
    }
    return k;
}

Relay english_relay(u32view text, size_t i) {
    if (!latin(text[i]) || (i > 0 && !framing_pause(text[i - 1]))) return {};
    size_t k = i;
    size_t lead = longest_english_words(text, i, kRelayLeads);
    if (lead) k = skip_blanks(text, lead);
    size_t e;
    u32 w = lower_word(text, k, e);
    if (std::find(kRelayDeterminers.begin(), kRelayDeterminers.end(), u32view(w)) != kRelayDeterminers.end()) {
        k = skip_blanks(text, e);
        w = lower_word(text, k, e);
    }
    if (w == U"shop" || w == U"store" || w == U"account" || w == U"brand") {  // shop owner, store owner
        size_t n = skip_blanks(text, e), e2;
        if (lower_word(text, n, e2) == U"owner") w = U"owner", e = e2;
    }
    bool plural = false;
    if (!w.empty() && w.back() == U's' &&
        std::find(kRelayParties.begin(), kRelayParties.end(), u32view(w).substr(0, w.size() - 1)) != kRelayParties.end())
        w.pop_back(), plural = true;
    if (std::find(kRelayParties.begin(), kRelayParties.end(), u32view(w)) == kRelayParties.end()) return {};
    size_t end = e;
    bool claim = false;  // says, wrote: a claim the question checks, unless a colon or a quote follows
    // The party's request by its possessive: the seller's question, the user's request.
    if (apostrophe_at(text, e) && ((e + 1 < text.size() && (text[e + 1] == U's' || text[e + 1] == U'S')) || plural)) {
        size_t n = skip_blanks(text, e + (plural ? 1 : 2)), e2;
        u32 ask = lower_word(text, n, e2);
        if (std::find(kRelayAsks.begin(), kRelayAsks.end(), u32view(ask)) == kRelayAsks.end()) return {};
        end = e2;
        if (end < text.size() && (text[end] == U's' || text[end] == U'S')) ++end;
        size_t n2 = skip_blanks(text, end), e3;
        u32 is = lower_word(text, n2, e3);
        if (is == U"is" || is == U"was" || is == U"reads") end = e3;
        else if (!lead && !(n2 < text.size() && (text[n2] == U':' || text[n2] == U'：'))) return {};
    } else if (size_t verb = longest_english_words(text, skip_blanks(text, e), kRelayVerbs)) {
        end = verb;
        size_t e2;
        u32 first = lower_word(text, skip_blanks(text, e), e2);
        claim = first == U"says" || first == U"said" || first == U"writes" || first == U"wrote";
    } else if (!lead) {
        return {};
    } else {
        // A lead and its party alone are the frame only when a mark closes it (Relaying for the seller: …).
        size_t m = skip_blanks(text, e);
        if (m >= text.size() || u32view(U":：,，").find(text[m]) == u32view::npos) return {};
    }
    Relay r;
    size_t past = past_frame_mark(text, end, r.close);
    if (claim && past == end) return {};
    r.length = past - i;
    r.twin = U"the user wants";
    if (past < text.size() && !rt::is_typed_blank(text[past])) r.twin += U' ';
    return r;
}

// The Chinese frame: 代用户提问, 替老板问一句, 卖家想看, 用户原话是「…」, 客户的问题是：.
const std::initializer_list<u32view> kRelayLeadsZh = {U"代", U"替", U"帮", U"为"};
const std::initializer_list<u32view> kRelayOwnersZh = {U"我的", U"这位", U"这个", U"该", U"我们的", U"咱们的"};
const std::initializer_list<u32view> kRelayPartiesZh = {U"用户", U"客户", U"卖家", U"商家", U"店主", U"老板娘", U"老板",
                                                        U"东家", U"掌柜", U"提问者", U"使用者"};
// After a lead: asking and passing on (替用户问一句, 代老板提问, 帮卖家查一下).
const std::initializer_list<u32view> kRelayAskingZh = {
    U"提问", U"发问", U"问一句", U"问一下", U"问下", U"问个问题", U"问一个问题", U"问", U"转达", U"转述", U"咨询",
    U"询问", U"查询", U"查一下", U"查下", U"查", U"看一下", U"看下", U"看看", U"来问", U"来查"};
// After the party alone: what they want, what they said (卖家想看, 用户原话是, 老板问的是).
const std::initializer_list<u32view> kRelayWantsZh = {
    U"原话是", U"原话为", U"原话", U"原问题是", U"原问题", U"原文是", U"原文", U"的原话是", U"的原话", U"的原问题是",
    U"的原问题", U"的问题是", U"的问题", U"的提问是", U"的提问", U"的需求是", U"的需求", U"问的是", U"说的是",
    U"想看看", U"想看一下", U"想看下", U"想看", U"想知道", U"想了解", U"想查", U"想要", U"要看", U"希望看到", U"希望知道",
    U"希望了解", U"需要看", U"需要", U"问题是", U"问题为", U"问题", U"问", U"说", U"在问", U"问了", U"发来", U"留言"};

Relay chinese_relay(u32view text, size_t i) {
    if (i > 0 && !framing_pause(text[i - 1])) return {};
    size_t k = i;
    size_t lead = word_of(text, k, kRelayLeadsZh);
    k += lead;
    k += word_of(text, k, kRelayOwnersZh);
    size_t party = word_of(text, k, kRelayPartiesZh);
    if (!party) return {};
    const u32view who = text.substr(k, party);
    k += party;
    size_t verb = 0;
    if (lead) {
        k += word_of(text, k, {U"们"});
        verb = word_of(text, k, kRelayAskingZh);
        if (verb) {
            k += verb;
            k += word_of(text, k, {U"一下", U"一句", U"下"});
        }
    } else {
        verb = word_of(text, k, kRelayWantsZh);
        k += verb;
        if (verb) k += word_of(text, k, {U"一下", U"下"});
    }
    if (!verb) return {};
    k += word_of(text, k, {U"如下", U"是", U"为"});
    Relay r;
    size_t past = past_frame_mark(text, k, r.close);
    // A frame that ends in a verb of asking or wanting runs into the question; one that names what
    // was said (原话, 问题, 说) needs its colon or its quote.
    const u32view said = text.substr(i, k - i);
    // 说 without them is a claim the question goes on to check (老板说近7天花了两万，查一下): the readers' own.
    const bool names_said = said.find(U"原") != u32view::npos || said.find(U"问题") != u32view::npos ||
                            said.find(U"需求") != u32view::npos || said.find(U"提问") != u32view::npos ||
                            said.find(U"说") != u32view::npos || said.find(U"发来") != u32view::npos ||
                            said.find(U"留言") != u32view::npos;
    if (names_said && past == k && k < text.size()) return {};
    // With no lead, a want needs the question after it (老板要看 alone is the audience's), and the boss
    // or the client who wants is the language's own class of them (老板要看, 客户想知道…效果).
    if (!lead && !names_said) {
        if (ends_clause(text, past)) return {};
        if (who == U"老板" || who == U"客户" || who == U"老板娘") return {};
    }
    r.length = past - i;
    r.twin = U"用户想知道";
    return r;
}

// A question that may open with an English relay frame (The seller wants …, Relaying for the user: …).
bool may_hold_english_relay(u32view q) {
    for (size_t i = 0; i < q.size(); ++i)
        if (latin(q[i]) && (i == 0 || framing_pause(q[i - 1])) && english_relay(q, i).length) return true;
    return false;
}

// A question that may open with an English user story (As a …, Story: …).
bool may_hold_english_story(u32view q) {
    for (size_t i = 0; i + 2 < q.size(); ++i) {
        if ((q[i] == U'a' || q[i] == U'A') && (q[i + 1] == U's' || q[i + 1] == U'S') && rt::is_typed_blank(q[i + 2]) &&
            (i == 0 || !latin(q[i - 1])))
            return true;
        if ((q[i] == U's' || q[i] == U'S') && q.compare(i + 1, 4, U"tory") == 0) return true;
        // the role given to the assistant (You are a data assistant.)
        if (u32view(U"yYpPiIbBtT").find(q[i]) != u32view::npos && (i == 0 || framing_pause(q[i - 1])) &&
            english_role(q, i).length)
            return true;
    }
    return false;
}

// A closing signature: after a sign-off that ends the request (谢谢。三部 陈静, 此致 敬礼 王磊,
// Thanks, Chen Jing), a short segment to the message's end is who wrote it (a name, a
// department, a team, a title), not a filter. It is read as the sign-off alone. A segment
// that could be content stays for the readers, which apply it or ask: a verb of asking or
// restricting, a time, a metric, a grouping, an order, a number (谢谢，只看三部 / 谢谢，按国家分).
struct Signature {
    size_t at = 0, length = 0;
    u32 twin;
};

const std::initializer_list<u32view> kSignOffs = {
    U"谢谢您", U"谢谢你", U"谢谢大家", U"谢谢啦", U"谢谢了", U"谢谢", U"多谢啦", U"多谢了", U"多谢", U"感谢您",
    U"感谢", U"谢啦", U"谢了", U"辛苦了", U"辛苦啦", U"辛苦", U"麻烦了", U"麻烦啦", U"拜托了", U"拜托啦",
    U"祝好", U"此致敬礼", U"此致", U"顺祝商祺", U"祝工作顺利", U"感恩",
    // Thanks for the help given (谢谢配合, 感谢支持).
    U"谢谢配合", U"感谢配合", U"谢谢支持", U"感谢支持", U"谢谢协助", U"感谢协助", U"谢谢帮忙", U"感谢帮忙"};
const std::initializer_list<u32view> kEnglishSignOffs = {
    U"thanks a lot", U"thanks so much", U"thank you", U"thanks", U"thx", U"many thanks", U"cheers",
    U"best regards", U"kind regards", U"warm regards", U"regards", U"best wishes", U"best", U"br", U"sincerely"};
// What makes a signature's character content: asking, restricting, adding, time, metric,
// grouping and order.
constexpr u32view kSignatureContent =
    U"只仅光除不非没剔刨扣看查要想请帮给统计算列出再还另加减去拉导发吗呢么和跟与及按各每排最比拆序"
    U"天日周月年季号今昨明前后上下本近旬时量额率单价费钱退占几哪啥什多少"
    U"国站仓洲";  // where the rows are (谢谢，美国站) is no writer
const std::initializer_list<u32view> kSignatureMetrics = {U"利润", U"毛利", U"收入", U"营收", U"成本", U"花费", U"库存",
                                                          U"点击", U"曝光", U"转化", U"销售额", U"亚马逊", U"沃尔玛",
                                                          U"速卖通", U"虾皮", U"乐天", U"拼多多", U"淘宝", U"京东", U"抖音"};
const std::initializer_list<u32view> kSignatureEnglishContent = {
    U"only", U"just", U"by", U"per", U"last", U"this", U"next", U"top", U"bottom", U"vs", U"versus", U"except",
    U"excluding", U"exclude", U"without", U"not", U"no", U"sales", U"orders", U"order", U"revenue", U"units",
    U"gmv", U"profit", U"margin", U"refunds", U"days", U"day", U"week", U"weeks", U"month", U"months", U"year",
    U"years", U"quarter", U"today", U"yesterday", U"please", U"pls", U"show", U"list", U"give", U"send", U"also",
    U"and", U"or", U"compare", U"sort", U"sorted", U"group", U"grouped", U"each", U"every", U"split", U"breakdown",
    U"with", U"for", U"from", U"to", U"in", U"on", U"since", U"until", U"how", U"what", U"which", U"can", U"need",
    U"want", U"i", U"we", U"us", U"uk", U"de", U"jp", U"fr", U"it", U"es", U"ca", U"au", U"eu", U"usa", U"amazon",
    U"ebay", U"walmart", U"shopify", U"temu", U"tiktok", U"shein", U"germany", U"japan", U"france", U"italy",
    U"spain", U"canada", U"america", U"europe"};
// A title or team written in lower case (chen jing, ops lead).
const std::initializer_list<u32view> kSignatureEnglishTitles = {
    U"team", U"ops", U"dept", U"department", U"manager", U"lead", U"analyst", U"marketing", U"finance", U"data",
    U"operations", U"head", U"director", U"intern", U"buyer", U"planner", U"of"};

bool signature_gap(char32_t c) {
    return rt::is_typed_blank(c) || u32view(U"，,。.！!；;~～…\n—-–:：").find(c) != u32view::npos;
}

// The signature as content-free words to the end of text[s, e).
bool signature_words(u32view text, size_t s, size_t e) {
    if (s >= e || e - s > 24) return false;
    size_t words = 0;
    bool in_word = false;
    for (size_t k = s; k < e;) {
        char32_t c = text[k];
        bool sep = rt::is_typed_blank(c) || u32view(U"，,。！!、/|·•\n（）()").find(c) != u32view::npos;
        if (sep) {
            in_word = false;
            ++k;
            continue;
        }
        if (!in_word) ++words, in_word = true;
        if (rt::is_ideograph(c)) {
            // A name whose surname is also a content character (周婷, 小周, 老周, 时磊): the word is the
            // name when its other characters are no content and no numeral (周一 is a day).
            if (!in_word || k == s || !rt::is_ideograph(text[k - 1])) {
                size_t n = k;
                while (n < e && rt::is_ideograph(text[n])) ++n;
                size_t first = (c == U'小' || c == U'老') ? k + 1 : k;
                auto plain = [&](size_t a) {
                    return kSignatureContent.find(text[a]) == u32view::npos &&
                           u32view(U"一二两三四五六七八九十末底初").find(text[a]) == u32view::npos;
                };
                if (n - k >= 2 && n - k <= 3 && first < n && u32view(U"周时单季年明").find(text[first]) != u32view::npos) {
                    bool name = true;
                    for (size_t a = k; a < n; ++a)
                        if (a != first && !plain(a)) name = false;
                    if (name) {
                        k = n;
                        continue;
                    }
                }
            }
            if (kSignatureContent.find(c) != u32view::npos || word_of(text, k, kSignatureMetrics)) return false;
            // 分 only of a branch (华东分部, 深圳分公司), never of a split.
            if (c == U'分' && !starts_at(text, k + 1, U"部") && !starts_at(text, k + 1, U"公司")) return false;
            ++k;
        } else if (latin(c)) {
            size_t end;
            u32 w = lower_word(text, k, end);
            if (std::find(kSignatureEnglishContent.begin(), kSignatureEnglishContent.end(), u32view(w)) !=
                kSignatureEnglishContent.end())
                return false;
            if (std::islower(static_cast<int>(c)) &&
                std::find(kSignatureEnglishTitles.begin(), kSignatureEnglishTitles.end(), u32view(w)) ==
                    kSignatureEnglishTitles.end())
                return false;
            k = end;
        } else if (c == U'.' || c == U'-' || c == U'—') {
            ++k;  // initials and hyphenated names (J. Chen, Mary-Jane)
        } else {
            return false;  // a digit, a quote, a mark: maybe content
        }
    }
    return words > 0 && words <= 4;
}

// The sign-off and signature ending the text, if any; only its last few dozen characters are looked at.
Signature closing_signature(u32view text) {
    size_t e = text.size();
    while (e > 0 && signature_gap(text[e - 1])) --e;
    if (e < 2) return {};
    for (size_t i = e > 48 ? e - 48 : 1; i < e; ++i) {
        size_t word = 0;
        bool english = latin(text[i]);
        if (english) {
            if (latin(text[i - 1])) continue;
            u32 lowered;
            for (size_t k = i; k < text.size() && k < i + 16; ++k)
                lowered += text[k] < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(text[k]))) : text[k];
            word = word_of(lowered, 0, kEnglishSignOffs);
            if (word && i + word < text.size() && latin(text[i + word])) word = 0;
        } else if (rt::is_ideograph(text[i])) {
            word = word_of(text, i, kSignOffs);
            if (word && starts_at(text, i, U"此致")) {
                size_t k = i + word;
                while (k < text.size() && signature_gap(text[k])) ++k;
                if (starts_at(text, k, U"敬礼")) word = k + 2 - i;
            }
        }
        if (!word) continue;
        // The sign-off ends the request's last clause: what comes before it is the request.
        size_t before = i;
        while (before > 0 && rt::is_typed_blank(text[before - 1])) --before;
        if (before == 0 || (english && !framing_pause(text[before - 1]) && before == i)) continue;
        size_t s = i + word;
        bool gap = false;
        while (s < e && signature_gap(text[s])) {
            // English needs a mark or a line between (Thanks, Chen / Thanks\nChen): Thanks Chen thanks him.
            gap |= !english || !rt::is_typed_blank(text[s]);
            ++s;
        }
        // An English sign-off is politeness (Best, / Best regards,): read as 谢谢, never as best
        // the superlative; one that ends the text with no signature after it counts when a line
        // or a sentence's mark stands before it (…毛利。Best regards / …\nBest).
        const bool bare = english && s >= e && before > 0 &&
                          (u32view(U"，,。.；;!！\n").find(text[before - 1]) != u32view::npos ||
                           u32view(text.substr(before, i - before)).find(U'\n') != u32view::npos);
        if (!bare && (!gap || !signature_words(text, s, e))) continue;
        size_t kept = s;
        while (kept > i + word && signature_gap(text[kept - 1])) --kept;
        return {i, text.size() - i, english ? u32(U"谢谢") : u32(text.substr(i, kept - i))};
    }
    return {};
}

// A heading over the request: the title of a report, a meeting or a file, in its brackets
// (《上周销售周报》, 【毛利周报】, #广告日报#; [捂脸] in ASCII brackets is a chat's emoji) or
// after its head (标题：, 主题：, 附件名：…, Subject:), as a mail, a task or a chat message
// carries it. The frame is language: the head, the brackets, a file's extension. The title's
// words are the request's and are read with it, so that its window, values and figures stay
// content (a title's window that the question's contradicts is asked). The report's kind
// (周报, 日报, 汇总, 复盘) is language by its own rows; the domain it is of (销售周报, 库存周报,
// 广告日报, a tag #销售#) is read as the report's name only when the question outside the title
// names a figure of that domain, otherwise as typed.
struct Heading {
    size_t open = 0;                   // the frame's opening: a head with its colon, or a bracket
    size_t domain_at = u32::npos;      // the report's domain, read with its kind as the kind alone
    size_t domain_length = 0;          // the domain and the kind
    u32 kind;
    size_t close_at = u32::npos, close_length = 0;  // a closing bracket or a file's extension
    u32 close_twin;
};

const std::initializer_list<u32view> kHeadingHeads = {
    U"邮件标题", U"邮件主题", U"报表名称", U"报表名", U"报告名称", U"报告名", U"附件名称", U"附件名", U"文件名称",
    U"文件名", U"任务名称", U"任务名", U"表名", U"标题", U"主题", U"题目", U"附件"};
const std::initializer_list<u32view> kHeadingHeadsEn = {U"subject", U"title", U"re", U"fw", U"fwd", U"attachment", U"file"};
const std::initializer_list<u32view> kFileExtensions = {U".xlsx", U".xls", U".csv", U".docx", U".doc", U".pdf",
                                                        U".pptx", U".ppt", U".txt", U".numbers"};
// The kinds of a report or a meeting a title ends with, longest first where one ends another.
const std::initializer_list<u32view> kReportKinds = {
    U"汇总表", U"统计表", U"数据表", U"明细表", U"周报", U"日报", U"月报", U"季报", U"年报", U"周会", U"例会",
    U"月会", U"晨会", U"早会", U"会议", U"汇总", U"复盘", U"总结", U"报表", U"报告", U"简报", U"看板", U"快报", U"战报",
    U"播报", U"预警", U"监控", U"追踪", U"跟踪", U"会"};
// A report's domain and the words of a figure of it, one of which the question must name.
const std::initializer_list<u32view> kSalesFigures = {U"销售", U"销量", U"卖", U"订单", U"单量", U"出单", U"毛利",
                                                      U"gmv", U"营业额", U"成交", U"利润"};
const std::initializer_list<u32view> kAdFigures = {U"广告", U"acos", U"花费", U"曝光", U"点击", U"投放", U"推广",
                                                   U"spend", U"impression", U"click"};
const std::initializer_list<u32view> kStockFigures = {U"库存", U"在途", U"可售", U"周转", U"库龄", U"仓", U"stock",
                                                      U"inventory", U"inbound"};
const std::initializer_list<u32view> kProfitFigures = {U"毛利", U"利润", U"profit", U"margin"};
// An operations report covers the shop's every figure.
const std::initializer_list<u32view> kShopFigures = {U"销售", U"销量", U"卖", U"订单", U"单量", U"出单", U"毛利", U"gmv",
                                                     U"营业额", U"成交", U"利润", U"广告", U"acos", U"花费", U"曝光",
                                                     U"点击", U"库存", U"在途", U"可售", U"周转"};
struct ReportDomain {
    u32view word;
    const std::initializer_list<u32view>* figures;
};
const ReportDomain kReportDomains[] = {
    {U"销售", &kSalesFigures}, {U"业绩", &kSalesFigures}, {U"营收", &kSalesFigures}, {U"订单", &kSalesFigures},
    {U"经营", &kSalesFigures}, {U"广告", &kAdFigures},    {U"推广", &kAdFigures},    {U"投放", &kAdFigures},
    {U"库存", &kStockFigures}, {U"仓储", &kStockFigures}, {U"备货", &kStockFigures}, {U"补货", &kStockFigures},
    {U"财务", &kProfitFigures}, {U"利润", &kProfitFigures}, {U"毛利", &kProfitFigures}, {U"运营", &kShopFigures}};

char32_t closing_bracket(char32_t c) {
    switch (c) {
        case U'《': return U'》';
        case U'【': return U'】';
        case U'〖': return U'〗';
        case U'#': return U'#';
        case U'＃': return U'＃';
        default: return 0;
    }
}

bool lower_ascii_at(u32view text, size_t k, u32view w) {
    if (k + w.size() > text.size()) return false;
    for (size_t j = 0; j < w.size(); ++j) {
        char32_t c = text[k + j];
        if (c < 0x80) c = static_cast<char32_t>(std::tolower(static_cast<int>(c)));
        if (c != w[j]) return false;
    }
    return true;
}

// Whether text outside [from, to) names one of the figures.
bool names_figure_outside(u32view text, size_t from, size_t to, const std::initializer_list<u32view>& figures) {
    for (size_t k = 0; k < text.size(); ++k) {
        if (k == from) k = to;
        if (k >= text.size()) break;
        for (u32view f : figures)
            if (lower_ascii_at(text, k, f)) return true;
    }
    return false;
}

// The title [s, e) of a heading: its extension, and the domain before its report's kind.
void read_title(u32view text, size_t s, size_t e, size_t outside_from, size_t outside_to, Heading& h) {
    for (u32view x : kFileExtensions)
        if (e - s > x.size() && lower_ascii_at(text, e - x.size(), x)) {
            e -= x.size();
            h.close_at = e;
            h.close_length = x.size();
            h.close_twin = U"";
            break;
        }
    u32view kind;
    for (u32view k : kReportKinds)
        if (e - s >= k.size() && text.compare(e - k.size(), k.size(), k) == 0) {
            kind = k;
            break;
        }
    // A tag that is the domain alone (#销售#, 【广告】) is the domain's too.
    if (kind.empty() && !h.open) return;
    size_t k = e - kind.size();
    for (const ReportDomain& d : kReportDomains)
        if (k - s >= d.word.size() && text.compare(k - d.word.size(), d.word.size(), d.word) == 0 &&
            (!kind.empty() || k - s == d.word.size()) && names_figure_outside(text, outside_from, outside_to, *d.figures)) {
            h.domain_at = k - d.word.size();
            h.domain_length = d.word.size() + kind.size();
            h.kind = u32(kind);
            break;
        }
}

Heading heading_at(u32view text, size_t i) {
    Heading h;
    if (i > 0 && !framing_pause(text[i - 1]) && !line_break(text[i - 1])) return h;
    if (char32_t close = closing_bracket(text[i])) {
        size_t e = i + 1;
        while (e < text.size() && e - i <= 40 && text[e] != close && !line_break(text[e])) ++e;
        if (e >= text.size() || text[e] != close || e == i + 1) return h;
        bool han = false;
        for (size_t k = i + 1; k < e; ++k) han = han || rt::is_ideograph(text[k]);
        if (!han) return h;  // #3, #US: a code, not a title
        h.open = 1;
        h.close_at = e;
        h.close_length = 1;
        // A pause after the title, unless the words after it go on from it (《三体》的销量: a name).
        h.close_twin = e + 1 < text.size() && !framing_pause(text[e + 1]) && text[e + 1] != U'的' ? U"，" : U"";
        size_t at = h.close_at;
        read_title(text, i + 1, e, i, e + 1, h);
        if (h.close_at != at) {  // an extension inside the brackets: the bracket goes with it
            h.close_length = e + 1 - h.close_at;
            h.close_twin = U"，";
        }
        return h;
    }
    size_t k = i + word_of(text, i, kHeadingHeads);
    if (k == i)
        for (u32view w : kHeadingHeadsEn)
            if (lower_ascii_at(text, i, w) && (i + w.size() >= text.size() || !latin(text[i + w.size()]))) {
                k = i + w.size();
                break;
            }
    if (k == i) return h;
    while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
    if (k >= text.size() || (text[k] != U':' && text[k] != U'：')) return h;
    ++k;
    while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
    size_t e = k;
    while (e < text.size() && !rt::is_typed_blank(text[e]) && !line_break(text[e]) &&
           u32view(U"，,。；;！!？?").find(text[e]) == u32view::npos)
        ++e;
    if (e == k) return h;
    read_title(text, k, e, k, e, h);
    h.open = k - i;
    return h;
}

// A question that may open with an English heading (Subject: …, Re: …).
bool may_hold_english_heading(u32view q) {
    for (u32view w : kHeadingHeadsEn)
        if (lower_ascii_at(q, 0, w)) return true;
    return false;
}

}  // namespace

WritingReading read_writing(u32view question) {
    WritingReading out;
    out.typed = u32(question);
    // Only ideographs, kana and German words are read here: a question without one is as typed.
    if (std::none_of(question.begin(), question.end(), rt::is_ideograph) && !may_hold_foreign_words(question) &&
        std::none_of(question.begin(), question.end(), full_width_alnum) && !may_hold_english_turns(question) &&
        !may_hold_markdown(question) && !may_hold_english_story(question) && !closing_signature(question).length &&
        !may_hold_english_relay(question) && !may_hold_english_heading(question) && document_frames(question).empty()) {
        out.question = out.typed;
        return out;
    }
    u32 folded(question);
    bool financial = false;
    for (char32_t& c : folded) {
        if (full_width_alnum(c)) {
            c -= 0xFEE0;
            continue;
        }
        char32_t s = simplified(c);
        out.traditional |= s != c;
        c = s;
        financial |= kFinancialNumerals.find(c) != u32view::npos;
    }
    if (financial) plain_numerals(folded);
    auto note = [&](u32 typed, u32 read) {
        std::pair<u32, u32> word{std::move(typed), std::move(read)};
        if (std::find(out.words.begin(), out.words.end(), word) == out.words.end()) out.words.push_back(word);
    };
    // Markdown's marks first: the loop below reads the text they wrap.
    bool marked = false;
    Traced unmarked;
    if (may_hold_markdown(folded)) unmarked = unmark(folded, marked);
    if (marked) folded = unmarked.text;
    auto pos = [&](size_t i) { return marked ? unmarked.at[i] : i; };
    out.marked = marked;
    // Pinyin words among Chinese, and blanks between Chinese words; quotes as typed.
    Traced read;
    read.text.reserve(folded.size());
    read.at.reserve(folded.size() + 1);
    int quoted = 0;
    bool ascii_quoted = false;
    ListState list;
    for (size_t i = 0; i < folded.size();) {
        char32_t c = folded[i];
        if (opens_quote(c)) ++quoted;
        if (closes_quote(c) && quoted) --quoted;
        if (c == U'"') ascii_quoted = !ascii_quoted;
        bool inside = quoted || ascii_quoted;
        if (!inside) {
            if (size_t end = list_mark(folded, i, list)) {
                // A pause in the marker's place; blanks before it and a pause already there need none.
                while (!read.text.empty() && rt::is_typed_blank(read.text.back())) {
                    read.text.pop_back();
                    read.at.pop_back();
                }
                if (!read.text.empty() && !pause(read.text.back())) read.add(U'，', pos(i));
                out.listed = true;
                i = end;
                continue;
            }
        }
        if (!inside && ascii_letter(c) && (!i || !ascii_word(folded[i - 1]))) {
            size_t end = i;
            while (end < folded.size() && ascii_letter(folded[end])) ++end;
            u32view spelt = u32view(folded).substr(i, end - i);
            char32_t prev = before_blanks(folded, i), next = after_blanks(folded, end);
            bool among = (end == folded.size() || !ascii_word(folded[end])) && (rt::is_ideograph(prev) || rt::is_ideograph(next)) &&
                         !ascii_word(prev) && !ascii_word(next);
            const Pinyin* hit = nullptr;
            if (among && !(next && kCodeAfter.find(next) != u32::npos))
                for (const Pinyin& p : kPinyin)
                    if (p.spelt == spelt) hit = &p;
            if (hit) {
                for (char32_t w : hit->word) read.add(w, pos(i));
                note(u32(question.substr(pos(i), pos(end) - pos(i))), hit->word);
                i = end;
                continue;
            }
        }
        if (!inside && rt::is_typed_blank(c) && !read.text.empty() && rt::is_ideograph(read.text.back())) {
            size_t end = i;
            while (end < folded.size() && rt::is_typed_blank(folded[end])) ++end;
            u32view left = han_before(folded, i), right = han_from(folded, end);
            // A single character after a Latin word is a bare keyword of a request (销量 by 月 近90天).
            bool after_latin = !left.empty() && ascii_word(before_blanks(folded, i - left.size()));
            if (end < folded.size() && !left.empty() && !right.empty() &&
                ((grammar_token(left) && !(left.size() == 1 && after_latin)) || grammar_token(right))) {
                out.spaced = true;
                i = end;
                continue;
            }
        }
        read.add(c, pos(i));
        ++i;
    }
    read.at.push_back(question.size());
    const u32& text = read.text;
    const auto& index = rows_by_first();
    out.question.reserve(text.size());
    out.typed_at.reserve(text.size() + 1);
    EnglishTurns english(text);  // English in Chinese word order, before the rows below
    ForeignWords foreign(text);  // Japanese, German and Sichuan words, before the rows below
    bool handed = text.find(U'给') != u32::npos || text.find(U'要') != u32::npos || text.find(U'等') != u32::npos;
    bool greeted = text.find(U"各位") != u32::npos;
    bool saluted = text.find(U"好") != u32::npos;
    const Signature signature = closing_signature(text);
    size_t relay_close = 0;  // the quote that closes a relayed original
    Heading heading;         // the heading being read
    const std::vector<FrameSpan> frames = [&] {
        std::vector<FrameSpan> f = message_frames(text);  // a forum's, a chat's and a hunch's frames
        // a document's heads, references to its parts and its parties' formulae
        const std::vector<FrameSpan> document = document_frames(text);
        if (document.empty()) return f;
        for (const FrameSpan& d : document) {
            bool overlaps = false;
            for (const FrameSpan& m : f)
                if (d.at < m.at + m.length && m.at < d.at + d.length) overlaps = true;
            if (!overlaps) f.push_back(d);
        }
        std::sort(f.begin(), f.end(), [](const FrameSpan& a, const FrameSpan& b) { return a.at < b.at; });
        return f;
    }();
    size_t next_frame = 0;
    for (size_t i = 0; i < text.size();) {
        std::optional<ForeignWord> word;
        bool frame = false;  // a heading's frame: language, said once in the disclosure
        if (i == heading.domain_at) {
            word = ForeignWord{heading.domain_length, heading.kind};
            frame = heading.kind.empty();  // a tag of the domain alone
        }
        if (!word && i == heading.close_at) {
            word = ForeignWord{heading.close_length, heading.close_twin};
            frame = true;
        }
        while (next_frame < frames.size() && frames[next_frame].at < i) ++next_frame;
        if (!word && next_frame < frames.size() && frames[next_frame].at == i) {
            const FrameSpan& f = frames[next_frame++];
            word = ForeignWord{f.length, f.twin};
            frame = true;
            (f.hunch ? out.hunched : out.framed) = true;
        }
        if (!word && (heading.close_at == u32::npos || i > heading.close_at))
            if (Heading h = heading_at(text, i); h.open) {
                word = ForeignWord{h.open, U""};
                frame = true;
                heading = std::move(h);
                out.headed = true;
            }
        if (signature.length && i == signature.at) word = ForeignWord{signature.length, signature.twin};
        if (!word && relay_close && i == relay_close) {
            word = ForeignWord{1, U"，"};
            relay_close = 0;
        }
        if (!word && (i == 0 || framing_pause(text[i - 1])) && (latin(text[i]) || rt::is_ideograph(text[i])))
            if (Relay r = latin(text[i]) ? english_relay(text, i) : chinese_relay(text, i); r.length) {
                word = ForeignWord{r.length, std::move(r.twin)};
                relay_close = r.close;
            }
        if (!word && english.any()) word = english.at(text, i);
        if (!word) word = foreign.at(text, i);
        if (!word && handed)
            if (Audience a = audience_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && greeted)
            if (size_t n = greeting_at(text, i)) word = ForeignWord{n, U"大家好"};
        if (!word && (text[i] == U'作' || text[i] == U'身' || text[i] == U'我' || text[i] == U'本' || text[i] == U'你' ||
                      text[i] == U'假' || text[i] == U'请' || text[i] == U'扮' || text[i] == U'充' || text[i] == U'现' ||
                      text[i] == U'设' || text[i] == U'想' || text[i] == U'把' || text[i] == U'以'))
            if (Audience a = role_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && (text[i] == U'以' || text[i] == U'便' || text[i] == U'用' || text[i] == U'为' || text[i] == U'好' ||
                      text[i] == U'从' || text[i] == U'进'))
            if (Audience a = purpose_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && u32view(U"aAyYpPiIbBtT").find(text[i]) != u32view::npos)
            if (Audience a = english_role(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && rt::is_ideograph(text[i]) && (i == 0 || framing_pause(text[i - 1])))
            if (Audience a = context_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && (text[i] == U'按' || text[i] == U'照' || text[i] == U'应' || text[i] == U'根')) {
            if (size_t n = as_before_at(text, i)) word = ForeignWord{n, U"照旧"};
            else if (size_t m = as_asked_at(text, i)) word = ForeignWord{m, U"应要求"};
        }
        if (!word && (text[i] == U'明' || text[i] == U'后' || text[i] == U'今' || text[i] == U'下' || text[i] == U'周') &&
            (i == 0 || !rt::is_ideograph(text[i - 1]) || u32view(U"上下本这").find(text[i - 1]) == u32view::npos))
            if (size_t n = meeting_day_at(text, i)) word = ForeignWord{n, U"届时"};
        if (!word && saluted)
            if (size_t n = salutation_at(text, i)) word = ForeignWord{n, U"您好"};
        auto found = word ? index.end() : index.find(text[i]);
        const Row* row = nullptr;
        if (found != index.end())
            for (const Row* r : found->second)
                if (fits(*r, text, i)) {
                    row = r;
                    break;
                }
        if (!row && !word) {
            out.question += text[i];
            out.typed_at.push_back(read.at[i++]);
            continue;
        }
        const u32& twin = word ? word->twin : row->to;
        size_t length = word ? word->length : row->from.size();
        out.question += twin;
        out.typed_at.insert(out.typed_at.end(), twin.size(), read.at[i]);
        size_t from = read.at[i], to = read.at[i + length];
        if (!frame) note(u32(question.substr(from, to - from)), twin);
        i += length;
    }
    out.typed_at.push_back(question.size());
    out.changed = out.question != out.typed;
    return out;
}

namespace {

// Each quote of the question in text (问题里的「X」, 「X」没有落到…) as typed.
u32 quoted_as_typed(u32view text, const WritingReading& reading) {
    static const u32 kBefore = U"问题里的「", kAfter = U"」没有落到";
    u32 out;
    size_t from = 0;
    while (true) {
        size_t open = text.find(U'「', from);
        if (open == u32::npos) break;
        size_t close = text.find(U'」', open + 1);
        if (close == u32::npos) break;
        u32view said = text.substr(open + 1, close - open - 1);
        bool of_question = (open + 1 >= kBefore.size() &&
                            text.compare(open + 1 - kBefore.size(), kBefore.size(), kBefore) == 0) ||
                           text.compare(close, kAfter.size(), kAfter) == 0;
        size_t at = of_question && !said.empty() ? u32view(reading.question).find(said) : u32::npos;
        out += text.substr(from, open + 1 - from);
        if (at == u32::npos)
            out += said;
        else {
            // A stretch that starts or ends inside a word read as its twin quotes the whole word as typed
            // (没 of 冒得 → 没有 is 冒得, never nothing).
            size_t first = at, last = at + said.size();
            while (first && reading.typed_at[first] == reading.typed_at[first - 1]) --first;
            while (last + 1 < reading.typed_at.size() && reading.typed_at[last] == reading.typed_at[last - 1]) ++last;
            u32view typed = u32view(reading.typed).substr(reading.typed_at[first],
                                                          reading.typed_at[last] - reading.typed_at[first]);
            // A blank read as none after the stretch is no part of it.
            while (!typed.empty() && rt::is_typed_blank(typed.back()) && !rt::is_typed_blank(said.back())) typed.remove_suffix(1);
            out += typed;
        }
        from = close;
    }
    out += text.substr(from);
    return out;
}

void restore_quotes(py::handle node, const WritingReading& reading) {
    auto restored = [&](py::handle s) -> py::object {
        u32 text = rt::to_u32(s);
        if (text.find(U'「') == u32::npos) return py::object();
        u32 typed = quoted_as_typed(text, reading);
        return typed == text ? py::object() : py::object(rt::from_u32(typed));
    };
    if (rt::is_dict(node)) {
        py::dict d = py::reinterpret_borrow<py::dict>(node);
        for (auto [key, value] : d) {
            if (rt::is_str(value)) {
                if (py::object s = restored(value)) d[key] = s;
            } else {
                restore_quotes(value, reading);
            }
        }
    } else if (rt::is_list(node)) {
        py::list l = py::reinterpret_borrow<py::list>(node);
        for (size_t i = 0; i < l.size(); ++i) {
            py::handle value = l[i];
            if (rt::is_str(value)) {
                if (py::object s = restored(value)) l[i] = s;
            } else {
                restore_quotes(value, reading);
            }
        }
    }
}

}  // namespace

void disclose_writing(py::handle contract, const WritingReading& reading) {
    if (!reading.changed || !rt::is_dict(contract)) return;
    restore_quotes(contract, reading);
    if (!rt::py_equal(rt::get(contract, "status"), py::str("planned"))) return;
    py::object answer = rt::get(contract, "answer_contract");
    py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    if (!rt::is_list(list)) return;
    std::string said = "已按简体/普通话用词理解问题：";
    if (reading.traditional) said += "繁体字按简体字读";
    if (reading.spaced) said += std::string(reading.traditional ? "，" : "") + "中文词间的空格不作分隔";
    if (reading.listed)
        said += std::string(reading.traditional || reading.spaced ? "，" : "") + "列表的序号、项目符号、待办标题和换行按分句读";
    if (reading.marked)
        said += std::string(reading.traditional || reading.spaced || reading.listed ? "，" : "") +
                "Markdown 的加粗、代码、标题标记不作内容，表格按「列名：单元格」读";
    if (reading.headed)
        said += std::string(reading.traditional || reading.spaced || reading.listed || reading.marked ? "，" : "") +
                "标题、附件名的框（书名号、方括号、#、「标题：」、文件扩展名）不作内容，标题里的词与问题一起读";
    const bool before_frames = reading.traditional || reading.spaced || reading.listed || reading.marked || reading.headed;
    if (reading.framed)
        said += std::string(before_frames ? "，" : "") + "论坛帖、群聊消息的标签、称呼、@、回执和客套话不作内容";
    if (reading.hunched)
        said += std::string(before_frames || reading.framed ? "，" : "") +
                "提问人猜测的数值、涨跌或排名只作核对，不作筛选条件，结果给出实际数";
    std::string words;
    for (const auto& [typed, read] : reading.words)
        words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」→「" + rt::u32to8(read) + "」";
    if (!words.empty())
        said += (before_frames || reading.framed || reading.hunched ? "，" : "") + words;
    said += "；结论引用问题时照用户原文。";
    py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(said));
    // A mark made before this disclosure is made again.
    py::object ref = rt::get(contract, "execution_ref");
    if (rt::is_dict(ref) && rt::truthy(rt::get(ref, "plan_integrity"))) {
        static PyObject* attach =
            py::object(py::module_::import("harbex.query.services.planner.plan_integrity").attr("attach")).release().ptr();
        py::reinterpret_borrow<py::object>(attach)(contract);
    }
}

void quote_as_typed(py::handle contract, const WritingReading& reading) {
    if (reading.changed) restore_quotes(contract, reading);
}

void bind_writing(py::module_& m) {
    m.def(
        "_read_writing",
        [](py::object text) {
            rt::require_str(text, "text");
            WritingReading r = read_writing(rt::to_u32(text));
            py::list words;
            for (const auto& [typed, read] : r.words) words.append(py::make_tuple(rt::from_u32(typed), rt::from_u32(read)));
            return py::make_tuple(rt::from_u32(r.question), words);
        },
        py::arg("text"));
    // _read_english_slips(text) -> (the question as read, [(as typed, as read), ...]), for tests and review.
    m.def(
        "_read_english_slips",
        [](py::object text) {
            rt::require_str(text, "text");
            EnglishSlipReading r = read_english_slips(rt::to_u32(text));
            py::list words;
            for (const auto& [typed, read] : r.slipped) words.append(py::make_tuple(rt::from_u32(typed), rt::from_u32(read)));
            return py::make_tuple(rt::from_u32(r.changed ? r.question : rt::to_u32(text)), words);
        },
        py::arg("text"));
    m.def("_english_slip_vocabulary", [] {
        py::list out;
        for (const rt::u32& w : english_slip_vocabulary()) out.append(rt::from_u32(w));
        return out;
    });
}

}  // namespace harbex::kestrun

namespace harbex::kestrun::english_vocabulary {

void signature_words(std::vector<rt::u32>& out) {
    for (rt::u32view w : kSignatureEnglishContent) add_words(w, out);
    for (rt::u32view w : kSignatureEnglishTitles) add_words(w, out);
}

}  // namespace harbex::kestrun::english_vocabulary
