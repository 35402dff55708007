#include "text/message_frames.hpp"

#include <algorithm>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

struct Word {
    u32view text;
    bool anchor = false;  // a word only the frame's class uses; the others are its fillers
};

// Words by their first point, longest first.
class Vocab {
public:
    Vocab(std::initializer_list<Word> words) {
        for (const Word& w : words) {
            by_first_[w.text[0]].push_back(w);
            if (w.anchor && anchor_firsts_.find(w.text[0]) == u32::npos) anchor_firsts_ += w.text[0];
        }
        for (auto& [c, list] : by_first_)
            std::stable_sort(list.begin(), list.end(), [](const Word& a, const Word& b) { return a.text.size() > b.text.size(); });
    }
    // Whether some anchor starts with c.
    bool opens(char32_t c) const { return anchor_firsts_.find(c) != u32::npos; }
    // The longest word at t[i]: its length (0 for none) and whether it anchors.
    std::pair<size_t, bool> at(u32view t, size_t i) const {
        if (i >= t.size()) return {0, false};
        auto it = by_first_.find(t[i]);
        if (it == by_first_.end()) return {0, false};
        for (const Word& w : it->second)
            if (t.compare(i, w.text.size(), w.text) == 0) return {w.text.size(), w.anchor};
        return {0, false};
    }

private:
    std::unordered_map<char32_t, std::vector<Word>> by_first_;
    u32 anchor_firsts_;
};

constexpr size_t npos = u32view::npos;


// A clause's end: a mark, and for a frame a blank (@王芳 看一下, 新人求教 Shopee…); a point between
// digits is a decimal point.
bool clause_mark(u32view t, size_t i) {
    char32_t c = t[i];
    if (c == U'.') return !(i > 0 && i + 1 < t.size() && rt::is_ascii_digit(t[i - 1]) && rt::is_ascii_digit(t[i + 1]));
    return u32view(U"，,。；;：:!！?？\n~～…").find(c) != npos;
}
bool frame_pause(u32view t, size_t i) { return clause_mark(t, i) || rt::is_typed_blank(t[i]) || t[i] == U'、'; }

// A forum help thread's and a work group chat's words. Anchors are the channel's own (楼主, 大佬,
// 求助, 跪谢, 在线等, 帮顶, 收到, 群里, @…); the fillers join them (想问下, 帮看, 说的不对吧) and
// never make a frame alone.
const Vocab& frame_words() {
    static const Vocab& v = rt::make_kept<Vocab>(std::initializer_list<Word>{
        // forum: the asker, the thread and whom it addresses
        {U"楼主", true}, {U"楼上", true}, {U"楼下", true}, {U"层主", true}, {U"大佬", true}, {U"大神", true},
        {U"大侠", true}, {U"各位", true}, {U"诸位", true}, {U"老铁", true}, {U"兄弟们", true}, {U"家人们", true},
        {U"宝子们", true}, {U"姐妹们", true}, {U"亲们", true}, {U"新人", true}, {U"新手", true}, {U"小白", true},
        {U"萌新", true}, {U"求助", true}, {U"求助帖", true}, {U"求教", true}, {U"请教", true}, {U"求问", true},
        {U"求解", true}, {U"提问", true}, {U"发帖", true}, {U"帖", true}, {U"帖子", true}, {U"分享", true},
        {U"已解决", true}, {U"请忽略", true}, {U"还没解决", true}, {U"没解决", true}, {U"未解决", true},
        {U"解决了", true}, {U"有人会", true}, {U"有没有人会", true}, {U"有谁会", true}, {U"谁会", true},
        {U"有没有懂的", true}, {U"懂的", true}, {U"求一个", true}, {U"求个", true}, {U"求一下", true},
        {U"同求", true}, {U"同问", true}, {U"插眼", true}, {U"救救孩子", true},
        // forum: thanks and urgency
        {U"跪谢", true}, {U"跪求", true}, {U"跪了", true}, {U"蹲", true}, {U"蹲一个", true}, {U"在线等", true},
        {U"急", true}, {U"急急急", true}, {U"挺急的", true}, {U"很急", true}, {U"着急", true}, {U"帮顶", true},
        {U"顶", true}, {U"顶一下", true}, {U"顶顶", true}, {U"谢谢", true}, {U"谢谢各位", true}, {U"感谢", true},
        {U"多谢", true}, {U"先谢了", true}, {U"先谢", true}, {U"万分感谢", true}, {U"感激不尽", true},
        // group chat: acknowledgement, the group and its notice, a retracted or added message
        {U"收到", true}, {U"请回复", true}, {U"收到请回复", true}, {U"群", true}, {U"群里", true},
        {U"群公告", true}, {U"群聊", true}, {U"大群", true}, {U"工作群", true}, {U"撤回了一条消息", true},
        {U"撤回一条消息", true}, {U"重新问", true}, {U"补一个", true}, {U"补充一个", true}, {U"再问一个", true},
        {U"+1", true}, {U"＋1", true},
        // fillers
        {U"的"}, {U"了"}, {U"吧"}, {U"啊"}, {U"呀"}, {U"哈"}, {U"呢"}, {U"吗"}, {U"嘛"}, {U"么"}, {U"哦"}, {U"嗯"},
        {U"一个"}, {U"一下"}, {U"下"}, {U"个"}, {U"帮"}, {U"帮忙"}, {U"帮我"}, {U"帮看"}, {U"看"}, {U"看看"},
        {U"看下"}, {U"看一下"}, {U"说的"}, {U"说得"}, {U"不对"}, {U"想"}, {U"问"}, {U"问下"}, {U"问一下"},
        {U"问问"}, {U"我"}, {U"我们"}, {U"是"}, {U"有没有"}, {U"有"}, {U"拉"}, {U"查"}, {U"做"}, {U"弄"},
        {U"导"}, {U"不懂"}, {U"看不懂"}, {U"报表"}, {U"很"}, {U"挺"}, {U"真的"}, {U"等"}, {U"+"}, {U"＋"},
        {U"求"}, {U"们"}, {U"顺便"}, {U"发"}, {U"发一下"}, {U"发下"}, {U"发到"}, {U"发在"}, {U"发个"},
        {U"到"}, {U"在"}, {U"里"}, {U"同步"}, {U"同步到"}, {U"要用"}, {U"用"}, {U"麻烦"}, {U"好的"},
        {U"了解"}, {U"明白"}, {U"辛苦"}, {U"辛苦了"}, {U"这个"}, {U"知道"}, {U"大家"}, {U"请"}, {U"谁"},
        {U"人"}, {U"会"}, {U"能"}, {U"可以"}, {U"刚"}, {U"来"}, {U"还"}, {U"再"}, {U"又"}, {U"一起"},
        {U"公告"}, {U"里面"}, {U"回复"}, {U"/"}, {U"|"},
    });
    return v;
}

// A relay list's head (接龙：, 接龙统计): each item is asked its own row.
const Vocab& relay_words() {
    static const Vocab& v = rt::make_kept<Vocab>(std::initializer_list<Word>{
        {U"接龙", true}, {U"统计"}, {U"汇总"}, {U"报数"}, {U"一下"}, {U"开始"}, {U"请"}, {U"大家"}, {U"群"}});
    return v;
}

// The whole of t[from, to) in words of v, with an anchor among them: 1; words without one: 0;
// anything else: -1. Blanks and list marks between words are the frame's.
int reads_whole(const Vocab& v, u32view t, size_t from, size_t to) {
    bool anchored = false;
    for (size_t k = from; k < to;) {
        if (rt::is_typed_blank(t[k]) || t[k] == U'、') {
            ++k;
            continue;
        }
        auto [length, anchor] = v.at(t, k);
        if (!length || k + length > to) return -1;
        anchored |= anchor;
        k += length;
    }
    return anchored ? 1 : 0;
}

bool time_start(u32view t, size_t i);

// @ and a name (@数据助手, @王芳, @所有人): whom a chat message tags, never a filter, with the
// tagged one's verb (@王芳 看一下). The name runs to a blank or a mark, or to an assistant's title.
size_t mention_at(u32view t, size_t i) {
    if (t[i] != U'@' && t[i] != U'＠') return 0;
    size_t end = npos;
    for (size_t k = i + 1; k < t.size() && k <= i + 16; ++k)
        if (frame_pause(t, k) || t[k] == U'@' || t[k] == U'＠') {
            end = k;
            break;
        }
    // An assistant's title ends the name where no blank follows it (@数据助手上周…).
    for (u32view title : {U"助手", U"小助理", U"机器人", U"小秘书", U"bot", U"Bot", U"BOT", U"AI"}) {
        size_t at = t.substr(i + 1, std::min<size_t>(12, end == npos ? 12 : end - i - 1)).find(title);
        if (at != npos) end = i + 1 + at + title.size();
    }
    // A name alone, the message's whole (@王芳).
    if (end == npos && t.size() - i <= 8) end = t.size();
    if (end == npos) return 0;
    if (end == i + 1 || time_start(t, i + 1) || t[i + 1] == U'各' || t[i + 1] == U'每') return 0;
    size_t k = end;
    while (k < t.size() && rt::is_typed_blank(t[k])) ++k;
    for (u32view verb : {U"帮忙看一下", U"帮忙看下", U"看一下", U"看下", U"看看", U"知悉", U"注意一下", U"注意", U"查收"})
        if (t.compare(k, verb.size(), verb) == 0) {
            size_t after = k + verb.size();
            if (after == t.size() || clause_mark(t, after)) return after - i;
        }
    while (end < t.size() && rt::is_typed_blank(t[end])) ++end;
    return end - i;
}

// A tag in brackets made of the thread's words (【求助】, 【分享+求助】, [已解决]).
size_t tag_at(u32view t, size_t i) {
    char32_t close = t[i] == U'【' ? U'】' : t[i] == U'[' ? U']' : t[i] == U'〔' ? U'〕' : 0;
    if (!close) return 0;
    size_t end = t.find(close, i + 1);
    if (end == npos || end > i + 14 || end == i + 1) return 0;
    return reads_whole(frame_words(), t, i + 1, end) == 1 ? end + 1 - i : 0;
}

// The words that open a frame closing a clause: the channel's own, never thanks or urgency, which
// close words of their own (江湖救急, 不着急, 提前感谢) and are the language's as clauses.
bool opens_tail(u32view t, size_t p) {
    for (u32view w : {U"群里", U"群公告", U"发群里", U"发一下", U"发下", U"发到", U"同步到", U"有人会", U"有没有人会",
                      U"有谁会", U"谁会", U"撤回", U"在线等", U"跪谢", U"跪求", U"帮顶", U"谢谢各位", U"求一个", U"求一下",
                      U"有没有懂的"})
        if (t.compare(p, w.size(), w) == 0) return true;
    return false;
}

size_t clause_end(u32view t, size_t from, bool blanks) {
    size_t e = from;
    while (e < t.size() && !(blanks ? frame_pause(t, e) : clause_mark(t, e))) ++e;
    return e;
}

void forum_and_chat(u32view t, std::vector<FrameSpan>& out) {
    const Vocab& words = frame_words();
    for (size_t i = 0; i < t.size();) {
        if (frame_pause(t, i)) {
            ++i;
            continue;
        }
        // A tag opens the message or a clause, or follows another (@小王 @数据助手); an @ after a
        // blank inside a clause is "at" (ACOS @德国 近7天, ∑销售额 @上周), the readers' own.
        const bool opens = i == 0 || clause_mark(t, i - 1) || (!out.empty() && out.back().at + out.back().length == i &&
                                                               (t[out.back().at] == U'@' || t[out.back().at] == U'＠'));
        if (size_t n = opens ? mention_at(t, i) : 0) {
            out.push_back({i, n, U""});
            i += n;
            continue;
        }
        if (size_t n = tag_at(t, i)) {
            out.push_back({i, n, U""});
            i += n;
            continue;
        }
        size_t e = clause_end(t, i, true);
        if (reads_whole(relay_words(), t, i, e) == 1) {
            out.push_back({i, e - i, U"分别统计"});
        } else if (reads_whole(words, t, i, e) == 1) {
            out.push_back({i, e - i, U""});
        } else {
            // A frame closing the clause (…有人会拉吗, …同步到群里, 张伟撤回了一条消息), from the first of
            // its words on; a retraction takes its sender's name with it.
            for (size_t p = i + 1; p < e; ++p) {
                if (!opens_tail(t, p)) continue;
                if (reads_whole(words, t, p, e) != 1) continue;
                size_t from = t.compare(p, 2, U"撤回") == 0 && p - i <= 8 ? i : p;
                out.push_back({from, e - from, U""});
                break;
            }
        }
        i = e;
    }
}

// ---- hunches

const Vocab& hunch_markers() {
    static const Vocab& v = rt::make_kept<Vocab>(std::initializer_list<Word>{
        {U"我猜"}, {U"我赌"}, {U"我估计"}, {U"我感觉"}, {U"我记得"}, {U"我觉得"}, {U"我寻思"}, {U"我估摸"},
        {U"我怀疑"}, {U"我敢说"}, {U"猜"}, {U"赌"}, {U"估计"}, {U"感觉"}, {U"记得"}, {U"应该是"}, {U"应该没有"},
        {U"应该"}, {U"八成是"}, {U"八成"}, {U"估摸着"},
        // feeling, suspecting and remembering by class (总觉得…, 隐约觉得…, 直觉告诉我…, 印象中…, 好像…)
        {U"觉得"}, {U"总觉得"}, {U"我总觉得"}, {U"隐约觉得"}, {U"老觉得"}, {U"寻思"}, {U"怀疑"}, {U"估摸"},
        {U"直觉告诉我"}, {U"直觉"}, {U"我直觉"}, {U"印象中"}, {U"印象里"}, {U"我印象中"}, {U"我印象里"},
        {U"好像"}, {U"我好像记得"}, {U"似乎"}, {U"看样子"}, {U"是不是"}});
    return v;
}

// What a hunch claims of a figure: how it compares, the figure, its unit and how near, or which
// way it moved (不到20万, 已经过万了, 还有五千多件, 在30%左右吧, 是零, 环比是涨的, 一单没出).
// Substance (anchor) is a figure or a direction; the rest joins them.
const Vocab& claim_words() {
    static const Vocab& v = rt::make_kept<Vocab>(std::initializer_list<Word>{
        {U"不到"}, {U"没到"}, {U"不足"}, {U"不超过"}, {U"没超过"}, {U"超过了"}, {U"超过"}, {U"超了"}, {U"超"},
        {U"过了"}, {U"过"}, {U"破了"}, {U"破"}, {U"已经"}, {U"已"}, {U"还有"}, {U"还剩"}, {U"剩"}, {U"剩下"},
        {U"有"}, {U"是"}, {U"在"}, {U"大概"}, {U"大约"}, {U"约"}, {U"差不多"}, {U"接近"}, {U"将近"}, {U"快"},
        {U"快要"}, {U"至少"}, {U"起码"}, {U"最多"}, {U"顶多"}, {U"最少"}, {U"低于"}, {U"高于"}, {U"少于"},
        {U"多于"}, {U"达到"}, {U"到了"}, {U"到"}, {U"会"}, {U"环比"}, {U"同比"}, {U"也就"}, {U"就"}, {U"才"},
        {U"只有"}, {U"都"}, {U"肯定"}, {U"得有"}, {U"能有"}, {U"应该"}, {U"应该是"}, {U"可能"}, {U"估计"},
        {U"大概率"}, {U"没"}, {U"没有"}, {U"不"},
        {U"0", true}, {U"1", true}, {U"2", true}, {U"3", true}, {U"4", true}, {U"5", true}, {U"6", true},
        {U"7", true}, {U"8", true}, {U"9", true}, {U"."}, {U"%"}, {U"％"}, {U"一", true}, {U"二", true},
        {U"两", true}, {U"三", true}, {U"四", true}, {U"五", true}, {U"六", true}, {U"七", true}, {U"八", true},
        {U"九", true}, {U"十", true}, {U"百", true}, {U"千", true}, {U"万", true}, {U"亿", true}, {U"零", true},
        {U"几", true}, {U"多"}, {U"余"}, {U"来"}, {U"w"}, {U"W"}, {U"k"}, {U"K"},
        {U"件"}, {U"单"}, {U"次"}, {U"个"}, {U"块"}, {U"块钱"}, {U"元"}, {U"美元"}, {U"美金"}, {U"刀"}, {U"欧"},
        {U"日元"}, {U"点"}, {U"左右"}, {U"上下"}, {U"以上"}, {U"以下"}, {U"出头"}, {U"开外"},
        {U"涨", true}, {U"上涨", true}, {U"跌", true}, {U"下跌", true}, {U"降", true}, {U"下降", true},
        {U"升", true}, {U"上升", true}, {U"增长", true}, {U"增加", true}, {U"下滑", true}, {U"减少", true},
        {U"翻倍", true}, {U"翻番", true}, {U"正的", true}, {U"负的", true}, {U"没出", true}, {U"没卖", true},
        {U"没动", true}, {U"没动销", true},
        // which way a figure is felt to lean (掉了, 少了, 压太多了, 花超了, 偏高, 很贵)
        {U"掉", true}, {U"少", true}, {U"太多", true}, {U"太少", true}, {U"太高", true}, {U"太低", true},
        {U"偏高", true}, {U"偏低", true}, {U"偏多", true}, {U"偏少", true}, {U"很高", true}, {U"很低", true},
        {U"很贵", true}, {U"太贵", true}, {U"很长", true}, {U"太长", true}, {U"很差", true}, {U"很多", true},
        {U"很少", true}, {U"压", true}, {U"花超", true}, {U"超支", true}, {U"拉胯", true}, {U"不行", true},
        {U"挺", false}, {U"有点", false}, {U"有些", false}, {U"比较", false}, {U"好像", false}, {U"似乎", false},
        {U"了"}, {U"吧"}, {U"啊"}, {U"呀"}, {U"的"}, {U"呢"}, {U"吗"}, {U"嘛"}, {U"哈"}});
    return v;
}

// A clause that only asks to have the hunch checked (帮我核一下, 看看是不是, 对吗, 确认一下).
const Vocab& check_words() {
    static const Vocab& v = rt::make_kept<Vocab>(std::initializer_list<Word>{
        {U"对吗", true}, {U"对不对", true}, {U"对不", true}, {U"是不是", true}, {U"是吗", true}, {U"没错吧", true},
        {U"核", true}, {U"核一下", true}, {U"核下", true}, {U"核对", true}, {U"核对下", true}, {U"核对一下", true},
        {U"确认", true}, {U"确认下", true}, {U"确认一下", true}, {U"验证", true}, {U"验证一下", true},
        {U"猜得对不对", true}, {U"看看是不是", true}, {U"看看对不对", true}, {U"查", true}, {U"查下", true},
        {U"查一下", true}, {U"查查", true},
        {U"帮我"}, {U"帮忙"}, {U"帮"}, {U"我"}, {U"给我"}, {U"一下"}, {U"下"}, {U"再"}, {U"看看"}, {U"看下"},
        {U"看"}, {U"吧"}, {U"吗"}, {U"呢"}, {U"啊"}});
    return v;
}

// A ranking claimed (最高, 卖得最好): the words, and the verb before them that belongs to them.
size_t ranking_at(u32view t, size_t i) {
    for (u32view w : {U"最高", U"最多", U"最好", U"最低", U"最少", U"最差", U"最大", U"最小", U"最火", U"第一名",
                      U"第一", U"倒数第一", U"垫底"})
        if (t.compare(i, w.size(), w) == 0) {
            // 最多 before a figure is "at most" (最多五千件), a figure's claim.
            if ((w == U"最多" || w == U"最少") && i + 2 < t.size() && claim_words().at(t, i + 2).second) return 0;
            return w.size();
        }
    return 0;
}

// Where a time word starts (上月, 本季度, 近30天, 11月): what ends a subject the hunch names.
bool time_start(u32view t, size_t i) {
    char32_t c = t[i], d = i + 1 < t.size() ? t[i + 1] : 0;
    if (u32view(U"上本这今去昨前当").find(c) != npos && u32view(U"周月个季半上年天日礼星").find(d) != npos) return true;
    if ((c == U'近' || c == U'过') && (rt::is_ascii_digit(d) || u32view(U"一二两三四五六七八九十去").find(d) != npos)) return true;
    if (rt::is_ascii_digit(c) && (i == 0 || !(rt::is_ascii_letter(t[i - 1]) || rt::is_ascii_digit(t[i - 1]) || t[i - 1] == U'-'))) {
        size_t k = i;
        while (k < t.size() && rt::is_ascii_digit(t[k])) ++k;
        return k < t.size() && u32view(U"月日号年季周天").find(t[k]) != npos;
    }
    return false;
}

// Whether the scope a hunch keeps holds a condition of its own (毛利超过5万的销售小组): then the
// hunch is not read, and the readers ask about the condition.
bool holds_condition(u32view t, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
        for (u32view w : {U"超过", U"不到", U"大于", U"小于", U"高于", U"低于", U"以上", U"以下", U"多于", U"少于", U"不足",
                          U"没到", U"不低于", U"不高于"})
            if (k + w.size() <= to && t.compare(k, w.size(), w) == 0) return true;
        if (rt::is_ascii_digit(t[k]) && (k == from || !(rt::is_ascii_letter(t[k - 1]) || rt::is_ascii_digit(t[k - 1]) || t[k - 1] == U'-'))) {
            size_t e = k;
            while (e < to && (rt::is_ascii_digit(t[e]) || t[e] == U'.')) ++e;
            if (e >= to || u32view(U"月日号年季周天").find(t[e]) == npos) return true;
            k = e;
        }
    }
    return false;
}

// A request's word for the subject a hunch named (先帮我看这个组上月多少, 该渠道, 它): a pointer and
// the field's noun, never a period (这个月, 这周).
FrameSpan referring_back(u32view t, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
        if (t[k] == U'它' && (k + 1 == to || t[k + 1] != U'们')) return {k, 1, U"", true};
        size_t pointer = 0;
        for (u32view w : {U"这个", U"这家", U"这款", U"这一个", U"该"})
            if (t.compare(k, w.size(), w) == 0) pointer = w.size();
        if (!pointer) continue;
        for (u32view noun : {U"小组", U"组", U"渠道", U"品牌", U"平台", U"国家", U"站点", U"站", U"店铺", U"店", U"仓库",
                             U"仓", U"部门", U"人", U"活动", U"广告活动", U"产品", U"SKU"})
            if (k + pointer + noun.size() <= to && t.compare(k + pointer, noun.size(), noun) == 0)
                return {k, pointer + noun.size(), U"", true};
    }
    return {};
}

struct Clause {
    size_t from, to;
};

// A ranking claimed with no marker read before it (…Aurora是上月卖得最好的品牌，各品牌…排一下): where
// the value it names starts, when a request beside it asks for every one of the ranked nouns. The
// value is a name in Latin letters and digits just before 是, or a short name opening the clause;
// what stands before the value is left to the readers, so that a marker nobody has read is asked.
size_t unmarked_ranking(u32view t, const std::vector<Clause>& clauses, size_t c) {
    const auto [s, e] = clauses[c];
    size_t is = npos;
    for (size_t k = s; k < e; ++k)
        if (t[k] == U'是') {
            is = k;
            break;
        }
    if (is == npos || is == s) return npos;
    size_t value = is;
    while (value > s && (rt::is_ascii_letter(t[value - 1]) || rt::is_ascii_digit(t[value - 1]) || t[value - 1] == U'-' || t[value - 1] == U'_'))
        --value;
    if (value == is) {
        if (is - s > 3) return npos;
        for (size_t k = s; k < is; ++k)
            if (!rt::is_ideograph(t[k])) return npos;
        value = s;
    }
    size_t rank = npos, rank_length = 0;
    for (size_t k = is + 1; k < e && rank == npos; ++k)
        if ((rank_length = ranking_at(t, k))) rank = k;
    if (rank == npos) return npos;
    size_t k = rank + rank_length;
    if (k < e && t[k] == U'的') ++k;
    const size_t noun = k;
    while (k < e && k - noun < 4 && rt::is_ideograph(t[k]) && u32view(U"吧啊呀了呢吗嘛").find(t[k]) == npos) ++k;
    if (k == noun) return npos;
    const u32view ranked = t.substr(noun, k - noun);
    while (k < e && u32view(U"吧啊呀了呢吗嘛").find(t[k]) != npos) ++k;
    if (k != e) return npos;
    for (size_t o = 0; o < clauses.size(); ++o) {
        if (o == c) continue;
        for (size_t j = clauses[o].from; j < clauses[o].to; ++j)
            for (u32view every : {U"各", U"每个", U"所有", U"全部", U"按"})
                if (t.compare(j, every.size(), every) == 0 && j + every.size() + ranked.size() <= clauses[o].to &&
                    t.compare(j + every.size(), ranked.size(), ranked) == 0)
                    return value;
    }
    return npos;
}

// A comparison of two things the hunch claims: A比B卖得多, A卖得比B好. than is where 比 stands,
// verdict where the verdict starts (卖得多, 好); the sides; week_parts: both are parts of the week.
struct Sides {
    size_t than = npos, verdict = npos;
    u32view left, right;
    bool week_parts = false;
};

bool week_part(u32view w) {
    for (u32view part : {U"周末", U"工作日", U"平日", U"周末两天", U"周中"})
        if (w == part) return true;
    return false;
}

Sides compared_sides(u32view t, size_t from, size_t to) {
    Sides sides;
    size_t than = npos;
    for (size_t k = from; k < to; ++k)
        if (t[k] == U'比') {
            than = k;
            break;
        }
    if (than == npos || than == from || than + 1 >= to) return sides;
    // The verdict: a selling verb and a comparative closing the clause (卖得多, 卖得好一些, 好).
    auto verdict_at = [&](size_t k) {
        size_t j = k;
        for (u32view verb : {U"卖得", U"卖的", U"做得", U"跑得", U"表现得", U"出单"})
            if (t.compare(j, verb.size(), verb) == 0) {
                j += verb.size();
                break;
            }
        if (j >= to || u32view(U"多少好差高低快慢").find(t[j]) == npos) return false;
        ++j;
        while (j < to && u32view(U"了吧啊呀的呢吗嘛些点很多一").find(t[j]) != npos) ++j;
        return j == to;
    };
    size_t left_end = than, right_from = than + 1, right_end = npos;
    // A卖得比B好: the verb before 比 is the verdict's.
    for (u32view verb : {U"卖得", U"卖的", U"做得", U"跑得", U"表现得"})
        if (than >= from + verb.size() && t.compare(than - verb.size(), verb.size(), verb) == 0) {
            left_end = than - verb.size();
            for (size_t k = right_from; k < to; ++k)
                if (u32view(U"多少好差高低快慢").find(t[k]) != npos && verdict_at(k)) {
                    right_end = k;
                    break;
                }
            if (right_end == npos) return sides;
            sides.verdict = left_end;  // 卖得 … 好: from the verb on, the sides' right inside it
            break;
        }
    if (right_end == npos) {
        for (size_t k = right_from + 1; k < to; ++k)
            if (verdict_at(k)) {
                right_end = k;
                sides.verdict = k;
                break;
            }
        if (right_end == npos) return sides;
    }
    if (left_end == from || right_end == right_from) return {};
    sides.than = than;
    sides.left = t.substr(from, left_end - from);
    sides.right = t.substr(right_from, right_end - right_from);
    sides.week_parts = week_part(t.substr(from, left_end - from)) && week_part(t.substr(right_from, right_end - right_from));
    // With the verb before 比 the verdict spans the right side: only parts of the week are read so.
    if (sides.verdict < than && !sides.week_parts) return {};
    return sides;
}

// Whether a clause other than c names both sides: by a count of two (两个品牌, 这俩, 两者) or
// each by its own words (北岸和星遥).
bool names_both(u32view t, const std::vector<Clause>& clauses, size_t c, const Sides& sides) {
    for (size_t o = 0; o < clauses.size(); ++o) {
        if (o == c) continue;
        const u32view clause = t.substr(clauses[o].from, clauses[o].to - clauses[o].from);
        if (clause.find(sides.left) != npos && clause.find(sides.right) != npos) return true;
        for (u32view w : {U"两个", U"两家", U"两款", U"两者", U"二者", U"这俩", U"俩", U"两边", U"双方"})
            if (clause.find(w) != npos) return true;
    }
    return false;
}

// Whether a clause other than c asks a row per day (每天, 每日, 按天, 逐日, 分天).
bool asks_day_rows(u32view t, const std::vector<Clause>& clauses, size_t c) {
    for (size_t o = 0; o < clauses.size(); ++o) {
        if (o == c) continue;
        const u32view clause = t.substr(clauses[o].from, clauses[o].to - clauses[o].from);
        for (u32view w : {U"每天", U"每日", U"按天", U"按日", U"逐日", U"分天", U"每一天"})
            if (clause.find(w) != npos) return true;
    }
    return false;
}

void hunch(u32view t, const std::vector<FrameSpan>& frames, std::vector<FrameSpan>& out) {
    const Vocab& markers = hunch_markers();
    std::vector<Clause> clauses;
    for (size_t i = 0; i < t.size();) {
        size_t e = clause_end(t, i, false);
        size_t from = i, to = e;
        // the frames already read are no part of a clause
        for (const FrameSpan& f : frames) {
            if (f.at <= from && f.at + f.length > from) from = std::min(to, f.at + f.length);
            if (f.at >= from && f.at < to && f.at + f.length >= to) to = f.at;
        }
        while (from < to && rt::is_typed_blank(t[from])) ++from;
        while (to > from && rt::is_typed_blank(t[to - 1])) --to;
        if (from < to) clauses.push_back({from, to});
        i = e + 1;
    }
    bool asked_before = false;  // a request before the hunch: a guess after it is the readers' (…，美国应该破千了吧)
    for (size_t c = 0; c < clauses.size(); ++c) {
        const auto [s, e] = clauses[c];
        if (asked_before) return;
        if (reads_whole(check_words(), t, s, e) != 1) asked_before = true;
        size_t m = s, ml = 0;
        for (; m < e; ++m)
            if ((ml = markers.at(t, m).first) && m + ml <= e) {
                // a rhetorical 是不是 opens its clause (是不是…很贵？); inside one it is the readers'
                if (t.compare(m, 3, U"是不是") == 0 && (m != s || ml != 3)) {
                    ml = 0;
                    continue;
                }
                break;
            }
        if (m >= e || !ml) {
            m = unmarked_ranking(t, clauses, c);
            if (m == npos) continue;
            ml = 0;
        }
        size_t after = m + ml;
        const bool none = t.compare(m, 4, U"应该没有") == 0;
        if (none)
            for (u32view w : {U"哪一个", U"哪个", U"哪家", U"哪些", U"谁"})
                if (t.compare(after, w.size(), w) == 0) {
                    after += w.size();
                    break;
                }
        // The other clauses: those that only ask for the check, and whether a request of the
        // question's own stands beside the hunch.
        std::vector<Clause> checks;
        bool own_request = false, refers_back = false;
        FrameSpan back_span;
        for (size_t o = 0; o < clauses.size(); ++o) {
            if (o == c) continue;
            if (reads_whole(check_words(), t, clauses[o].from, clauses[o].to) == 1) {
                checks.push_back(clauses[o]);
                continue;
            }
            own_request = true;
            if (!refers_back)
                if (FrameSpan back = referring_back(t, clauses[o].from, clauses[o].to); back.length) {
                    refers_back = true;
                    back_span = back;
                }
        }
        std::vector<FrameSpan> read;
        read.push_back({m, after - m, U"", true});
        // A ranking claimed: 最高 and what follows it in the clause (的平台, 吧).
        size_t rank = npos, rank_length = 0;
        for (size_t k = after; k < e; ++k)
            if ((rank_length = ranking_at(t, k))) {
                rank = k;
                break;
            }
        if (rank != npos) {
            size_t k = rank + rank_length;
            if (k < e && t[k] == U'的') ++k;
            size_t noun = 0;
            while (k < e && noun < 4 && rt::is_ideograph(t[k]) && u32view(U"吧啊呀了呢吗嘛").find(t[k]) == npos &&
                   !claim_words().at(t, k).second) {
                ++k;
                ++noun;
            }
            while (k < e && u32view(U"吧啊呀了呢吗嘛").find(t[k]) != npos) ++k;
            if (k != e) continue;
            size_t rank_from = rank;
            for (u32view verb : {U"卖得", U"卖的", U"做得", U"跑得", U"表现得", U"表现"})
                if (rank_from >= after + verb.size() && t.compare(rank_from - verb.size(), verb.size(), verb) == 0) {
                    rank_from -= verb.size();
                    break;
                }
            // The subject the ranking claims: before its 是 (TikTok是…最多的平台), or after the
            // marker's (应该是张伟上月…), up to the window.
            size_t subject_end = npos;
            bool by_is = false;
            for (size_t k2 = after; k2 < rank_from; ++k2)
                if (t[k2] == U'是') {
                    subject_end = k2;
                    by_is = true;
                    break;
                }
            if (subject_end == npos)
                for (size_t k2 = after; k2 < rank_from; ++k2)
                    if (time_start(t, k2)) {
                        subject_end = k2;
                        break;
                    }
            if (subject_end == npos) continue;
            if (holds_condition(t, after, rank_from)) continue;
            if (subject_end > after && !refers_back) read.push_back({after, subject_end + (by_is ? 1 : 0) - after, U"", true});
            else if (by_is) read.push_back({subject_end, 1, U"", true});
            // The request's 这个组 is the subject the hunch names, kept there.
            if (subject_end > after && refers_back) read.push_back(back_span);
            if (own_request) read.push_back({rank_from, e - rank_from, U"", true});
        } else {
            // A figure claimed: the first place from which the clause's rest is the claim.
            size_t p = npos;
            // A figure claimed against another period (单量比上上周多, 比去年同期卖得好): the claim
            // from 比 on. Against anything else (北岸比星遥卖得多) the other side may be content, and
            // the clause is left to the readers.
            for (size_t k = after; k + 1 < e && p == npos; ++k) {
                if (t[k] != U'比' || !time_start(t, k + 1)) continue;
                size_t j = k + 1;
                while (j < e && u32view(U"多少好差高低贵快慢").find(t[j]) == npos) ++j;
                if (j == e || j - k > 10) break;
                size_t r = j + 1;
                while (r < e && u32view(U"了吧啊呀的呢吗嘛些点很多").find(t[r]) != npos) ++r;
                if (r == e) p = k;
                break;
            }
            // Two other things compared (北岸比星遥卖得多, 周末卖得比工作日好) beside a request
            // of the question's own: the marker, 比 and the verdict are the hunch's; the sides
            // are left to the readers, except parts of the week where the request asks a row
            // per day (上周每天…), whose rows hold both.
            if (p == npos && own_request && !refers_back)
                if (const auto sides = compared_sides(t, after, e); sides.verdict != npos) {
                    if (holds_condition(t, s, e)) continue;
                    if (sides.week_parts && asks_day_rows(t, clauses, c)) {
                        read.push_back({after, e - after, U"", true});
                    } else if (sides.week_parts || !names_both(t, clauses, c, sides)) {
                        continue;
                    } else {
                        read.push_back({sides.than, 1, U"", true});
                        read.push_back({sides.verdict, e - sides.verdict, U"", true});
                    }
                    for (const Clause& ch : checks) read.push_back({ch.from, ch.to - ch.from, U"", true});
                    out.insert(out.end(), read.begin(), read.end());
                    return;
                }
            for (size_t k = after; k < e && p == npos; ++k)
                if (reads_whole(claim_words(), t, k, e) == 1) p = k;
            if (p == npos || holds_condition(t, s, m) || holds_condition(t, after, p)) continue;
            if (p == after && m == s) continue;  // nothing of the query is left in the hunch
            // A rhetorical 是不是…？ before a request the request restates (是不是降噪耳机的广告点击很贵？
            // 近7天降噪耳机…的CPC): the whole question it puts is the claim.
            if (ml == 3 && t.compare(m, 3, U"是不是") == 0 && own_request && p > after) {
                size_t lead = after;
                while (lead < p && t[lead] != U'的') ++lead;
                const u32view named = t.substr(after, lead - after);
                bool restated = false;
                for (size_t o = c + 1; o < clauses.size() && !restated && named.size() >= 2; ++o)
                    restated = t.substr(clauses[o].from, clauses[o].to - clauses[o].from).find(named) != npos;
                if (restated) p = after;
            }
            read.push_back({p, e - p, U"", true});
        }
        for (const Clause& ch : checks) read.push_back({ch.from, ch.to - ch.from, U"", true});
        out.insert(out.end(), read.begin(), read.end());
        return;  // one hunch a question
    }
}

bool may_frame(u32view t) {
    const Vocab& words = frame_words();
    for (char32_t c : t)
        if (c == U'@' || c == U'＠' || c == U'【' || c == U'[' || c == U'〔' || c == U'接' || words.opens(c)) return true;
    return false;
}

bool may_hunch(u32view t) {
    for (char32_t c : t)
        if (u32view(U"猜赌估感记应觉寻怀敢八直印像似样是").find(c) != npos) return true;
    return false;
}

}  // namespace

std::vector<FrameSpan> message_frames(u32view text) {
    std::vector<FrameSpan> out;
    if (may_frame(text)) forum_and_chat(text, out);
    if (may_hunch(text)) {
        std::vector<FrameSpan> hunches;
        hunch(text, out, hunches);
        for (FrameSpan& h : hunches) {
            bool overlaps = false;
            for (const FrameSpan& f : out)
                if (h.at < f.at + f.length && f.at < h.at + h.length) overlaps = true;
            if (!overlaps && h.length) out.push_back(std::move(h));
        }
    }
    std::sort(out.begin(), out.end(), [](const FrameSpan& a, const FrameSpan& b) { return a.at < b.at; });
    return out;
}

}  // namespace harbex::kestrun
