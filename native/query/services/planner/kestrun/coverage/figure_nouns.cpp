// Nouns that stand for a value or a figure by a structure that says so: a
// value named and restated (美国这个鱼塘, 大本营美国), and a gloss (体脂率就看毛利率,
// 击杀数，就是订单量).
#include "coverage/figurative.hpp"

#include <algorithm>

namespace harbex::kestrun {

namespace {

using rt::u32view;

bool han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

bool mark(char32_t c) { return u32view(U"，,。；;：:!！?？\n~～…").find(c) != u32view::npos; }

bool names_value(Owner o) { return o == Owner::value || o == Owner::platform || o == Owner::window; }

// Measure words that count goods, whatever noun follows (这款X, 这批X, 这件X,
// 这种X, 这类X): the noun narrows to goods, it restates nothing.
const u32view kGoodsMeasures = U"款批件种类套双盒瓶包袋箱样些份支";
// Measure words after which a noun of one character restates the value
// (tk这道菜, 德国这艘船, 美国这座山): they count no goods a marketplace sells.
// 根, 台, 口 and 杆 count goods as often (这根竿, 这台车, 那口锅 may be the rod,
// the car or the pot sold), and stay asked.
const u32view kFigureMeasures = U"道艘座";
const u32view kAnyMeasure = U"个根台口道艘座棵杆条只位块片家张间盘局场艘匹头";
// Characters a one-character noun never is: the rows' own kind, and the
// language's.
const u32view kNotNoun = U"品款货客户店站仓单码商卖买销售库号牌类型季节促期假旬率额价费的了是有在多少几么";

// Morphemes of goods, customers and stores.
const u32view kRowKind = U"品款货客户店站仓单码商卖买销售库号牌类型";

// The run of owner `o` that ends at `end`.
size_t run_start(const OwnerTable& t, size_t end) {
    Owner o = t.at(end - 1);
    size_t a = end - 1;
    while (a > 0 && t.at(a - 1) == o) --a;
    return a;
}

// Whether the noun [s, e) restates a value after 这/那 and the measure word `m`.
bool restating_noun(u32view noun, char32_t m) {
    if (kGoodsMeasures.find(m) != u32view::npos) return false;
    if (figure_noun(noun, true)) return kAnyMeasure.find(m) != u32view::npos;
    return noun.size() == 1 && han(noun[0]) && kNotNoun.find(noun[0]) == u32view::npos &&
           kFigureMeasures.find(m) != u32view::npos;
}

// Whether a noun may be glossed: made of the list's nouns and the common
// language, each part before or after 的 (卧推的重量, 打窝的钱), a measure of
// it allowed at its end (体脂率, 击杀数). A noun of goods glossed as a figure
// (耳机就是销售额, 耳机的数量就是销量) says which goods the figure counts, and is
// asked about.
bool glossable(u32view noun) {
    static const u32view kMeasureNouns[] = {U"重量", U"数量", U"高度", U"温度", U"分数", U"读数", U"指数", U"数值"};
    bool any = false;
    while (!noun.empty()) {
        size_t k = noun.find(U'的');
        u32view part = noun.substr(0, k);
        noun = k == u32view::npos ? u32view() : noun.substr(k + 1);
        for (u32view m : kMeasureNouns)
            if (part.size() >= m.size() && part.substr(part.size() - m.size()) == m) part.remove_suffix(m.size());
        if (!part.empty() && u32view(U"率数量值度位钱").find(part.back()) != u32view::npos &&
            !common_language_with_role(part))
            part.remove_suffix(1);
        if (part.empty()) continue;
        if (!common_language_with_role(part)) return false;
        any = true;
    }
    return any;
}

}  // namespace

std::pair<size_t, size_t> value_restated(const OwnerTable& t, size_t s, size_t e) {
    u32view q = t.folded();
    if (s >= e) return {0, 0};
    // The demonstrative and the measure word open the piece, or stand right before it.
    size_t d = u32view::npos, noun = s;
    if (e - s >= 3 && (q[s] == U'这' || q[s] == U'那')) {
        d = s;
        noun = s + 2;
    } else if (s >= 2 && (q[s - 2] == U'这' || q[s - 2] == U'那')) {
        d = s - 2;
    }
    if (d != u32view::npos) {
        // Over blanks and a word of the language (英国站这条攀登线: 站).
        size_t b = d;
        while (b > 0 && rt::is_space(q[b - 1])) --b;
        for (size_t k = 0; k < 2 && b > 0 && t.at(b - 1) == Owner::language && han(q[b - 1]); ++k) --b;
        if (b > 0 && names_value(t.at(b - 1)) && t.at(d) != Owner::value && t.at(d + 1) != Owner::value &&
            restating_noun(q.substr(noun, e - noun), q[d + 1]))
            return {run_start(t, b), b};
        return {0, 0};
    }
    // An epithet right before the value (大本营美国, 老幺TikTok).
    size_t a = e;
    while (a < q.size() && rt::is_space(q[a])) ++a;
    if (a < q.size() && (t.at(a) == Owner::value || t.at(a) == Owner::platform) && figure_noun(q.substr(s, e - s), true)) {
        size_t z = a;
        while (z < q.size() && t.at(z) == t.at(a)) ++z;
        return {a, z};
    }
    // A phrase that says of the value it describes what the list's noun does
    // (卡在半山腰的二部, 亲戚的Walmart): a value it selects nothing from. Of
    // goods or a field (还在爬坡的SKU) it would select rows, and is asked.
    if (a < q.size() && q[a] == U'的') {
        size_t v = a + 1;
        while (v < q.size() && rt::is_space(q[v])) ++v;
        if (v < q.size() && (t.at(v) == Owner::value || t.at(v) == Owner::platform) &&
            common_language_with_role(q.substr(s, e - s)) && names_no_content(q.substr(s, e - s))) {
            size_t z = v;
            while (z < q.size() && t.at(z) == t.at(v)) ++z;
            return {v, z};
        }
    }
    return {0, 0};
}

std::pair<size_t, size_t> figure_of_metric(const OwnerTable& t, size_t s, size_t e, size_t ce) {
    u32view q = t.folded();
    if (!figure_noun(q.substr(s, e - s), false)) return {0, 0};
    size_t a = e;
    while (a < ce && (rt::is_space(q[a]) || q[a] == U'的')) ++a;
    size_t z = a;
    while (z < ce && t.at(z) == Owner::metric) ++z;
    if (z == a) return {0, 0};
    return {a, z};
}

std::pair<size_t, size_t> glossed(const OwnerTable& t, size_t s, size_t e, size_t cs, size_t ce) {
    u32view q = t.folded();
    // Copulas that say the left side is the right side, and those that may
    // say where to look (就看, 代表: 耳机就看销售额 narrows to the earphones;
    // bare 就是 reads either way: 耳机就是销售额).
    static const u32view kIdentity[] = {U"也就是", U"换句话说", U"意思是", U"指的是", U"说的是", U"也即", U"即"};
    static const u32view kLooking[] = {U"就是", U"就看", U"代表"};
    u32view noun = q.substr(s, e - s);
    // A word of goods, customers or stores (新客户就是…) is content, whatever it is glossed as.
    if (noun.size() > 8 || !std::all_of(noun.begin(), noun.end(), han) || !names_no_content(noun) ||
        std::any_of(noun.begin(), noun.end(), [](char32_t c) { return kRowKind.find(c) != u32view::npos; }))
        return {0, 0};
    // A noun made of the reviewed figure nouns may stand for what any copula
    // names; any other noun only for what an identity copula names, and
    // never a 的-phrase (耳机的数量也就是销量: the earphones counted).
    auto stands_in = [&](u32view n, bool identity) {
        if (glossable(n)) return true;
        return identity && !n.empty() && n.find(U'的') == u32view::npos;
    };
    // What the copula names, in the catalogue's words, and only the
    // language's particles after it to the clause's end (…就是销量吗 asks
    // whether; …就是销量最好的 picks goods out). Where `phrase`, the right
    // side may be a phrase of the catalogue's words (上月各广告组的花费): the
    // figure it names.
    auto plain_after = [&](size_t from, size_t end, bool metric_only, u32view n,
                           bool phrase) -> std::pair<size_t, size_t> {
        while (from < end && rt::is_space(q[from])) ++from;
        auto after = [&](u32view c, bool identity) -> std::pair<size_t, size_t> {
            if (q.substr(from, c.size()) != c || !stands_in(n, identity)) return {0, 0};
            size_t r = from + c.size();
            while (r < end && (rt::is_space(q[r]) || q[r] == U'，' || q[r] == U',')) ++r;
            if (r >= end) return {0, 0};
            Owner o = t.at(r);
            bool fits = o == Owner::metric ||
                        (!metric_only && (o == Owner::value || o == Owner::platform || o == Owner::grouping ||
                                          o == Owner::field));
            if (!fits && !(phrase && identity && (o == Owner::window || o == Owner::grouping))) return {0, 0};
            size_t z = r;
            while (z < end && t.at(z) == o) ++z;
            if (phrase && identity && (!fits || metric_only)) {
                // Over the phrase's time, grouping and 的 to its figure.
                size_t k = r;
                while (k < end && (t.at(k) == Owner::window || t.at(k) == Owner::grouping ||
                                   t.at(k) == Owner::language || rt::is_space(q[k])))
                    ++k;
                if (k >= end || t.at(k) != Owner::metric) return {0, 0};
                r = k;
                z = r;
                while (z < end && t.at(z) == Owner::metric) ++z;
            }
            for (size_t k = z; k < end; ++k)
                if (!rt::is_space(q[k]) && u32view(U"吧嘛啊呀哈啦").find(q[k]) == u32view::npos) return {0, 0};
            // A stand-in said to be a figure is the question's one figure:
            // another figure asked (燃油也就是广告费，上周销量多少) contradicts it.
            // A verb of the figure (烧了多少, 收了多少) names no other one.
            if (identity)
                for (size_t k = 0; k < q.size();) {
                    if (t.at(k) != Owner::metric || (k >= r && k < z)) {
                        ++k;
                        continue;
                    }
                    size_t m = k;
                    while (m < q.size() && t.at(m) == Owner::metric) ++m;
                    u32view other = q.substr(k, m - k);
                    bool asks = other.find(U'了') != u32view::npos || other.find(U"多少") != u32view::npos ||
                                other.find(U'几') != u32view::npos;
                    // The same figure in the sellers' words (烧了多少 read as 广告花费).
                    bool same = other.substr(0, 2) == q.substr(r, std::min<size_t>(2, z - r));
                    if (m - k >= 2 && !asks && !same) return {0, 0};
                    k = m;
                }
            return {r, z};
        };
        for (u32view c : kIdentity)
            if (q.substr(from, c.size()) == c) return after(c, true);
        for (u32view c : kLooking)
            if (q.substr(from, c.size()) == c) return after(c, false);
        return {0, 0};
    };
    // In its own clause: 体脂率就看毛利率; 水位指的是可售库存 (指 left unowned).
    if (noun.size() > 1 && (noun.back() == U'指' || noun.back() == U'说') && q.substr(e, 2) == U"的是") {
        u32view n = noun.substr(0, noun.size() - 1);
        if (auto in = plain_after(e - 1, ce, false, n, false); in.first < in.second && names_no_content(n))
            return in;
    }
    // A grouping glossed (各个施工队也就是各部门): the grouping the catalogue
    // reads, whatever follows it in the clause.
    if (noun.size() > 1 && (noun[0] == U'各' || noun[0] == U'每')) {
        size_t a = e;
        while (a < ce && rt::is_space(q[a])) ++a;
        for (u32view c : kIdentity) {
            if (q.substr(a, c.size()) != c) continue;
            size_t r = a + c.size();
            while (r < ce && rt::is_space(q[r])) ++r;
            if (r < ce && t.at(r) == Owner::grouping) {
                size_t z = r;
                while (z < ce && t.at(z) == Owner::grouping) ++z;
                return {r, z};
            }
            break;
        }
    }
    // A copula of one character the piece ends with (功劳即销售额).
    for (u32view c : {u32view(U"也即"), u32view(U"即")})
        if (noun.size() > c.size() && noun.substr(noun.size() - c.size()) == c) {
            u32view n = noun.substr(0, noun.size() - c.size());
            return plain_after(e - c.size(), ce, false, n, false);
        }
    if (auto in = plain_after(e, ce, false, noun, false); in.first < in.second) return in;
    // A clause that names no figure of its own, then one that says what it
    // is: 打窝的钱上个月撒了多少，就是广告费; 钢筋用量，也就是上月各广告组的花费.
    if (ce >= q.size()) return {0, 0};
    for (size_t k = cs; k < ce; ++k)
        if (t.at(k) == Owner::metric) return {0, 0};
    size_t ns = ce + 1, ne = ns;
    while (ne < q.size() && !mark(q[ne])) ++ne;
    return plain_after(ns, ne, true, noun, true);
}

}  // namespace harbex::kestrun
