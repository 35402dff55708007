#include "text/document_register.hpp"

#include <algorithm>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

constexpr size_t npos = u32view::npos;

bool at(u32view t, size_t i, u32view w) { return i <= t.size() && t.compare(i, w.size(), w) == 0; }

// The longest of words at t[i] (the lists hold no word that ends another before it): its length.
size_t word_at(u32view t, size_t i, std::initializer_list<u32view> words) {
    size_t best = 0;
    for (u32view w : words)
        if (w.size() > best && at(t, i, w)) best = w.size();
    return best;
}

char32_t lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }
bool latin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool digit(char32_t c) { return rt::is_ascii_digit(c) || (c >= U'０' && c <= U'９'); }
bool han_numeral(char32_t c) { return u32view(U"一二三四五六七八九十百零〇两").find(c) != npos; }
bool circled(char32_t c) { return (c >= 0x2460 && c <= 0x2473) || (c >= 0x3220 && c <= 0x3229) || (c >= 0x2776 && c <= 0x277F); }
bool blank(char32_t c) { return rt::is_typed_blank(c); }

// A latin word at t[i], any case, that no letter goes on from.
size_t latin_word_at(u32view t, size_t i, std::initializer_list<u32view> words) {
    if (i > 0 && latin(t[i - 1])) return 0;
    for (u32view w : words) {
        if (i + w.size() > t.size()) continue;
        size_t j = 0;
        while (j < w.size() && (w[j] == U' ' ? blank(t[i + j]) : lower(t[i + j]) == w[j])) ++j;
        if (j == w.size() && (i + j == t.size() || !latin(t[i + j]))) return j;
    }
    return 0;
}

// Where a clause may open: the question's start, a mark or a blank.
bool clause_opens(u32view t, size_t i) {
    return i == 0 || blank(t[i - 1]) || u32view(U"，,。；;：:！!？?\n\r").find(t[i - 1]) != npos;
}

// The pause a head or a reference ends with, and the blanks after it.
size_t pause_after(u32view t, size_t k) {
    while (k < t.size() && (blank(t[k]) || u32view(U"：:，,、").find(t[k]) != npos)) ++k;
    return k;
}
bool pauses(u32view t, size_t k) {
    return k == t.size() || blank(t[k]) || u32view(U"：:，,、。；;").find(t[k]) != npos;
}

// A part's number: digits, or Chinese numerals, four points at most.
size_t number_at(u32view t, size_t i) {
    size_t k = i;
    if (k < t.size() && digit(t[k])) {
        while (k < t.size() && digit(t[k]) && k - i < 4) ++k;
        return k - i;
    }
    while (k < t.size() && han_numeral(t[k]) && k - i < 4) ++k;
    return k - i;
}

// The units a document numbers its parts in. A quarter, a week, a rank or a piece (第三季度, 第2周,
// 第一名, 第3个SKU) is no part.
const std::initializer_list<u32view> kPartUnits = {U"部分", U"条", U"款", U"项", U"章", U"节", U"点", U"段", U"目"};

// 第N and a unit, over and over (第三条第一款): its length.
size_t numbered_parts(u32view t, size_t i) {
    size_t k = i;
    while (k < t.size() && t[k] == U'第') {
        size_t n = number_at(t, k + 1);
        if (!n) break;
        size_t u = word_at(t, k + 1 + n, kPartUnits);
        if (!u) break;
        k += 1 + n + u;
    }
    return k - i;
}

// The documents a head may name before its number or alone before its colon (工单第3项：, 会议纪要：).
const std::initializer_list<u32view> kDocuments = {
    U"会议纪要", U"会议记录", U"纪要", U"工单", U"任务单", U"需求单", U"合同", U"协议", U"通知", U"公告", U"议程",
    U"决议", U"备忘录", U"条款", U"函", U"附件", U"附表", U"附录", U"议题", U"事项"};

// Where a line or a clause opens by a mark: a number after a blank inside a clause (上周 3) 按国家) is
// no head.
bool line_opens(u32view t, size_t i) {
    return i == 0 || u32view(U"，,。；;：:！!？?\n\r").find(t[i - 1]) != npos;
}

// A numbered head at i, where a line or a clause opens: its length with the pause after it, or 0.
size_t head_at(u32view t, size_t i) {
    if (!line_opens(t, i)) return 0;
    // 第二条：, 工单第3项：, 会议纪要：
    size_t doc = word_at(t, i, kDocuments);
    size_t parts = numbered_parts(t, i + doc);
    // a document's part numbered without 第 before its colon (议程一：, 附件2：, 事项三：)
    if (doc && !parts)
        if (size_t n = number_at(t, i + doc); n && i + doc + n < t.size() && (t[i + doc + n] == U'：' || t[i + doc + n] == U':'))
            return pause_after(t, i + doc + n) - i;
    if ((parts || doc) && i + doc + parts < t.size()) {
        size_t e = i + doc + parts;
        // a document named alone is a head before its colon only (合同 may be what is asked of)
        if (pauses(t, e) && (parts || t[e] == U'：' || t[e] == U':')) return pause_after(t, e) - i;
        // an article, a chapter or a section run on into the request, where a period or a word of
        // each opens it (第十二条各部门…, 第一章上月…); 第一款产品, 第一条链接 may name goods
        const char32_t last = t[e - 1];
        if (parts && (last == U'条' || last == U'章' || last == U'节') &&
            u32view(U"上本这今去昨前当近过各每按全所").find(t[e]) != npos)
            return e - i;
    }
    // 一、 十二、: a numeral before 、 that no other numeral follows (一、二部 lists two departments)
    if (size_t n = number_at(t, i); n && n <= 3 && i + n + 1 < t.size()) {
        char32_t mark = t[i + n], next = t[i + n + 1];
        bool digits = digit(t[i]);
        bool marked = mark == U'、' || (digits && (mark == U'．' || mark == U'.' || mark == U')' || mark == U'）'));
        if (marked && !digit(next) && !han_numeral(next) && next != U'、' && next != U'.' && next != U'．') {
            size_t k = i + n + 1;
            while (k < t.size() && blank(t[k])) ++k;
            return k - i;
        }
    }
    // （一） (1)
    if (t[i] == U'（' || t[i] == U'(') {
        size_t n = number_at(t, i + 1);
        if (n && i + 1 + n < t.size() && (t[i + 1 + n] == U'）' || t[i + 1 + n] == U')')) {
            size_t k = i + n + 2;
            while (k < t.size() && blank(t[k])) ++k;
            return k < t.size() ? k - i : 0;
        }
    }
    // ①
    if (circled(t[i]) && i + 1 < t.size()) {
        size_t k = i + 1;
        while (k < t.size() && blank(t[k])) ++k;
        return k - i;
    }
    // Article 2:, Section 3.1., Item 3 -, § 4:
    if (size_t w = latin_word_at(t, i, {U"article", U"section", U"item", U"clause", U"paragraph", U"para", U"point"});
        w || t[i] == U'§') {
        size_t k = i + (w ? w : 1);
        size_t b = k;
        while (k < t.size() && blank(t[k])) ++k;
        if (w && k == b) return 0;
        size_t id = k;
        while (k < t.size() && (rt::is_ascii_digit(t[k]) || (t[k] == U'.' && k > id && k + 1 < t.size() && rt::is_ascii_digit(t[k + 1])))) ++k;
        if (k == id && k < t.size() && latin(t[k]) && (k + 1 == t.size() || !latin(t[k + 1]))) ++k;  // Annex A, Item b
        if (k == id) return 0;
        while (k < t.size() && blank(t[k])) ++k;
        if (k >= t.size() || u32view(U":：.)-–—，,").find(t[k]) == npos) return 0;
        if (t[k] == U'.' && k + 1 < t.size() && rt::is_ascii_digit(t[k + 1])) return 0;
        ++k;
        while (k < t.size() && blank(t[k])) ++k;
        return k < t.size() ? k - i : 0;
    }
    return 0;
}

// A reference to the document's own part at i (依本条第一款, 按附表二, 根据第三条, 如前款所述): its
// length with the pause after it, or 0.
size_t reference_at(u32view t, size_t i) {
    size_t open = word_at(t, i, {U"依据", U"依照", U"按照", U"根据", U"参照", U"参见", U"详见", U"遵照", U"遵循", U"对照",
                                 U"依", U"按", U"据", U"见", U"如", U"照"});
    if (!open) return 0;
    size_t k = i + open, part = 0;
    if (size_t own = word_at(t, k, {U"本", U"该", U"此"})) {
        // this contract, this article and its parts (本条第一款, 本合同)
        if (size_t n = word_at(t, k + own, {U"合同", U"协议", U"通知", U"纪要", U"工单", U"条款", U"附件", U"附表", U"附录",
                                            U"条", U"款", U"项", U"章", U"节"})) {
            part = own + n + numbered_parts(t, k + own + n);
            // and an annex of it (本合同附件二)
            if (size_t annex = word_at(t, k + part, {U"附件", U"附表", U"附录"})) {
                part += annex;
                part += number_at(t, k + part);
            }
        }
    } else if (size_t before = word_at(t, k, {U"前", U"上"})) {
        // the part before (前款, 上条)
        if (size_t n = word_at(t, k + before, {U"款", U"条", U"项", U"章", U"节"})) part = before + n;
    } else if (size_t said = word_at(t, k, {U"上述", U"前述", U"下述", U"下列", U"以下"})) {
        // only with a word of the document after it: 上述渠道 is a channel named before
        if (size_t n = word_at(t, k + said, {U"条款", U"约定", U"规定", U"要求", U"各项"})) part = said + n;
    } else if (size_t n = numbered_parts(t, k)) {
        part = n;
    } else if (size_t annex = word_at(t, k, {U"附件", U"附表", U"附录", U"附页", U"附图"})) {
        part = annex;
        if (size_t m = number_at(t, k + annex)) part += m;
        else if (k + annex < t.size() && latin(t[k + annex]) && (k + annex + 1 == t.size() || !latin(t[k + annex + 1])))
            ++part;
    }
    if (!part) return 0;
    k += part;
    k += word_at(t, k, {U"所述", U"所列", U"所示", U"所载", U"所规定", U"之规定", U"的规定", U"规定", U"之约定", U"的约定",
                        U"约定", U"之要求", U"的要求", U"要求", U"之格式", U"的格式", U"格式"});
    return pause_after(t, k) - i;
}

// per Section 2, under Article 3, as per Annex A, see Item 4
size_t english_reference_at(u32view t, size_t i) {
    size_t open = latin_word_at(t, i, {U"pursuant to", U"according to", U"in line with", U"as per", U"per", U"under", U"see"});
    if (!open) return 0;
    size_t k = i + open;
    while (k < t.size() && blank(t[k])) ++k;
    size_t noun = latin_word_at(t, k, {U"section", U"article", U"clause", U"item", U"annex", U"appendix", U"schedule",
                                       U"exhibit", U"attachment", U"paragraph"});
    if (!noun) return 0;
    k += noun;
    size_t b = k;
    while (k < t.size() && blank(t[k])) ++k;
    if (k == b) return 0;
    size_t id = k;
    while (k < t.size() && (rt::is_ascii_digit(t[k]) || (t[k] == U'.' && k > id && k + 1 < t.size() && rt::is_ascii_digit(t[k + 1])))) ++k;
    if (k == id && k < t.size() && latin(t[k]) && (k + 1 == t.size() || !latin(t[k + 1]))) ++k;
    if (k == id || (k < t.size() && (latin(t[k]) || rt::is_ascii_digit(t[k])))) return 0;
    return pause_after(t, k) - i;
}

// The parties and the formulae of an obligation or a request (乙方应, 甲方要求乙方, 兹请贵司, 由乙方),
// where a clause opens and right before the verb that asks for the figures: their length, or 0.
// A party before anything else (甲方沃尔玛: a party named) is left to the readers.
size_t obligation_at(u32view t, size_t i) {
    if (!clause_opens(t, i)) return 0;
    static const std::initializer_list<u32view> parties = {U"贵公司", U"本公司", U"我公司", U"甲方", U"乙方", U"丙方",
                                                           U"丁方", U"双方", U"我方", U"贵方", U"本方", U"贵司", U"我司"};
    static const std::initializer_list<u32view> formulae = {
        U"现要求", U"兹要求", U"特要求", U"要求", U"敬请", U"烦请", U"恳请", U"务请", U"兹请", U"兹", U"现", U"特", U"谨",
        U"请", U"必须", U"务必", U"应当", U"应予", U"予以", U"须", U"需", U"应", U"负责", U"向", U"由", U"即"};
    static const std::initializer_list<u32view> showing = {
        U"提供", U"报送", U"上报", U"呈报", U"报告", U"列明", U"列示", U"列出", U"说明", U"确认", U"统计", U"汇总",
        U"提交", U"出具", U"告知", U"披露", U"填报", U"给出", U"核实", U"报"};
    size_t k = i;
    bool party = false;
    for (int guard = 0; guard < 8 && k < t.size(); ++guard) {
        if (size_t n = word_at(t, k, parties)) {
            party = true;
            k += n;
        } else if (size_t m = word_at(t, k, formulae)) {
            k += m;
        } else {
            break;
        }
    }
    if (!party || k == i) return 0;
    // how the figures are set out may stand before the verb (乙方应逐国列示, 须如实报送)
    size_t manner = word_at(t, k, {U"逐国家", U"逐国", U"逐仓库", U"逐仓", U"逐店铺", U"逐店", U"逐品牌", U"逐平台", U"逐渠道",
                                   U"逐部门", U"逐日", U"逐月", U"逐周", U"逐一", U"逐个", U"分别", U"如实", U"据实", U"及时",
                                   U"按时", U"准确"});
    if (!word_at(t, k + manner, showing)) return 0;
    return k - i;
}

// An obligation in English (Party B shall provide, the Supplier must report, we hereby request): the
// party, its modal and its verb of showing, with the blanks after them; or 0.
size_t english_obligation_at(u32view t, size_t i) {
    if (!clause_opens(t, i)) return 0;
    size_t k = i;
    auto blanks = [&] {
        size_t b = k;
        while (k < t.size() && blank(t[k])) ++k;
        return k > b;
    };
    if (size_t n = latin_word_at(t, k, {U"the"})) {
        k += n;
        if (!blanks()) return 0;
    }
    size_t party = latin_word_at(t, k, {U"party", U"supplier", U"seller", U"vendor", U"buyer", U"client", U"contractor",
                                        U"licensee", U"licensor", U"we", U"you"});
    if (!party) return 0;
    const bool named = lower(t[k]) == U'p';
    k += party;
    if (named) {  // Party A, Party B
        if (!blanks() || k >= t.size() || !latin(t[k]) || (k + 1 < t.size() && latin(t[k + 1]))) return 0;
        ++k;
    }
    if (!blanks()) return 0;
    size_t modal = 0;
    for (int guard = 0; guard < 3; ++guard) {
        size_t n = latin_word_at(t, k, {U"shall", U"must", U"will", U"hereby", U"is required to", U"are required to",
                                        U"agrees to", U"agree to", U"undertakes to", U"undertake to"});
        if (!n) break;
        k += n;
        ++modal;
        if (!blanks()) return 0;
    }
    if (!modal) return 0;
    size_t verb = latin_word_at(t, k, {U"provide", U"report", U"submit", U"list", U"disclose", U"deliver", U"state",
                                       U"request", U"furnish", U"supply"});
    if (!verb) return 0;
    k += verb;
    if (!blanks()) return 0;
    return k - i;
}

// A notice's title around its subject (关于报送上月各国家销量的通知, 关于…的函): the opening and the
// document's kind at the end.
void notice_title(u32view t, std::vector<FrameSpan>& out) {
    if (!at(t, 0, U"关于")) return;
    size_t e = t.size();
    while (e > 0 && (blank(t[e - 1]) || u32view(U"。.！!").find(t[e - 1]) != npos)) --e;
    for (u32view kind : {U"的通知", U"的函", U"的请示", U"的报告", U"的决定", U"的公告", U"的通报", U"的说明", U"的批复"})
        if (e > 2 + kind.size() && t.compare(e - kind.size(), kind.size(), kind) == 0) {
            out.push_back({0, 2, U""});
            out.push_back({e - kind.size(), t.size() - (e - kind.size()), U""});
            return;
        }
}

}  // namespace

std::vector<FrameSpan> document_frames(u32view t) {
    std::vector<FrameSpan> out;
    std::vector<FrameSpan> title;
    notice_title(t, title);
    if (!title.empty()) out.push_back(title[0]);
    const size_t end = title.empty() ? t.size() : title[1].at;
    for (size_t i = title.empty() ? 0 : title[0].length; i < end;) {
        const char32_t c = t[i];
        const bool opens = clause_opens(t, i);
        size_t n = opens ? head_at(t, i) : 0;
        if (!n && u32view(U"依按根参详遵对见如照").find(c) != npos) n = reference_at(t, i);
        if (!n && latin(c) && (i == 0 || !latin(t[i - 1]))) n = english_reference_at(t, i);
        if (!n && opens) n = obligation_at(t, i);
        if (!n && opens && latin(c)) n = english_obligation_at(t, i);
        if (n) {
            n = std::min(n, end - i);
            out.push_back({i, n, U""});
            i += n;
            continue;
        }
        ++i;
    }
    if (!title.empty()) out.push_back(title[1]);
    return out;
}

}  // namespace harbex::kestrun
