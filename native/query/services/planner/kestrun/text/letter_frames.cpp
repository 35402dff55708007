// A message's letter frame: a relayed request's lead, a closing signature and a heading, read as language.

#include "text/writing_parts.hpp"
#include "text/english_slips.hpp"

#include <algorithm>
#include <cctype>

namespace harbex::kestrun::writing_detail {

// A relayed question: an agent passing on what its seller asked, in a frame of its own (The seller
// wants …, Relaying for the user: …, Per the client's request: …, 替老板问一句：…, 卖家想看…,
// 用户原话是「…」). Who asks is no field (the seller is no sales person, the client no customer
// of the data): the frame is read as 用户想知道 / the user wants, and what follows is the question.
// A quoted original is the question itself, read as typed without its quotes. Only at a
// clause's start, and only with a verb of asking or a lead of relaying: by seller still groups.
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

// A closing signature: after a sign-off that ends the request (谢谢。三部 陈静, 此致 敬礼 王磊,
// Thanks, Chen Jing), a short segment to the message's end is who wrote it (a name, a
// department, a team, a title), not a filter. It is read as the sign-off alone. A segment
// that could be content stays for the readers, which apply it or ask: a verb of asking or
// restricting, a time, a metric, a grouping, an order, a number (谢谢，只看三部 / 谢谢，按国家分).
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

}  // namespace harbex::kestrun::writing_detail

namespace harbex::kestrun::english_vocabulary {

void signature_words(std::vector<rt::u32>& out) {
    for (rt::u32view w : writing_detail::kSignatureEnglishContent) add_words(w, out);
    for (rt::u32view w : writing_detail::kSignatureEnglishTitles) add_words(w, out);
}

}  // namespace harbex::kestrun::english_vocabulary
