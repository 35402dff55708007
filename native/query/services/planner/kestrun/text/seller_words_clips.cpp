// Clipped words, as busy staff type them: a figure's label cut to two
// characters (广费, 毛率), a field cut to one after a word that introduces
// it (各牌, 按台), and a value cut to its first character or its usual short
// name right before what it qualifies (德销额, 美单量, 沃销额, 日仓, 美亚, 美西可售).
// Each is written out before the question is read, and each reading is
// disclosed. A value's clip is read only where nothing else can stand
// there: after the question's start, a separator, a time word or a
// joiner, and before a figure's name (or its clip) or 仓; never inside a
// longer word (美元, 日均, 昨日, 英镑, 西部 are no value, nor 日销量, the
// daily sales). Where a clip may be two things it stays as typed, and is
// asked about.
//
// How the table was reviewed: each figure label of the catalogue cut to
// two characters the way the trade cuts it (its first and last character:
// 销额, 广费, 毛率; its head for the stock: 可售, 在途; its core: 单量, 周转),
// keeping only the cuts that name no other label and are no common word;
// the cuts the lexicon already holds (销额, 单量, 可售, 在途, 周转, 毛利额) are
// read there. The fields of one character are those sellers cut after
// 各/每/按 (牌 品牌, 台 平台; 店, 国, 仓, 部, 组 are the lexicon's). The values
// are the marketplaces' countries and the platforms by their first
// character; which of them the account sees, the value readers decide.
#include "text/seller_words_parts.hpp"

#include "text/coverage_words.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace harbex::kestrun::seller_words_detail {

namespace {

// A figure's clip: the labels it may stand for (the first the catalogue
// holds wins), and the characters that may not stand before it (推广费
// holds 广费).
struct MetricClip {
    const char32_t* clip;
    std::vector<const char*> labels;
    const char32_t* not_after;
    const char32_t* not_before;  // characters that may not follow it (利润率)
};

const MetricClip kMetricClips[] = {
    {U"广费", {"广告费", "广告花费"}, U"推", U""},
    {U"广花", {"广告花费", "广告费"}, U"推", U"费"},
    {U"广销额", {"广告销售额"}, U"推", U""},
    {U"广单量", {"广告订单量"}, U"推", U""},
    {U"毛率", {"毛利率"}, U"", U""},
    // Profit where the catalogue counts only the gross one (毛利) and no
    // profit of its own: the gross profit. 净利润 and 毛利润 are other words.
    {U"利润", {"毛利"}, U"净纯毛税前后营", U"率额空"},
    // ---- profit's rate and amount, as profit itself: the gross margin and the gross profit
    {U"利润率", {"毛利率"}, U"净纯毛税前后营", U""},
    {U"利润额", {"毛利"}, U"净纯毛税前后营", U""},
};

// A field's clip after a word that introduces a field; 台 not after 每 (每台, a piece).
struct FieldClip {
    char32_t clip;
    const char* label;
    const char32_t* introducers;
    const char32_t* not_before;  // characters that make it another word (牌子, 台阶)
};

const FieldClip kFieldClips[] = {
    {U'牌', "品牌", U"各每按分哪", U"子价照号"},
    {U'台', "平台", U"各按分哪", U"阶词湾式"},
};

// A value's clip: the character, the value it is read as, and whether it
// is a country (a marketplace) or a platform.
struct ValueClip {
    char32_t clip;
    const char* value;
    bool country;
};

const ValueClip kValueClips[] = {
    {U'美', "美国", true},   {U'德', "德国", true},     {U'英', "英国", true}, {U'日', "日本", true},
    {U'法', "法国", true},   {U'意', "意大利", true},   {U'西', "西班牙", true}, {U'加', "加拿大", true},
    {U'墨', "墨西哥", true}, {U'澳', "澳大利亚", true}, {U'沃', "沃尔玛", false}, {U'亚', "亚马逊", false},
    {U'抖', "TikTok", false},
};

// What may stand right before a value's clip: besides a separator or ASCII,
// the end of a time word and the joiners; 日 only after a joiner (昨日, 周日 are days).
const char32_t* const kBeforeValue = U"月日周天年季度号的和与及或跟同、在从";
const char32_t* const kBeforeDay = U"的和与及或跟同、在从";
// A warehouse region of the US (美西, 美东, 美中, 美南): before a stock figure, that warehouse.
const char32_t* const kRegions = U"西东中南";
// The stock figures a region's warehouse holds.
const char32_t* const kStockLabels[] = {U"可售库存", U"在途库存", U"库存周转天数", U"库存", U"库龄（天）", U"库龄"};

bool han(char32_t c) { return c >= 0x4e00 && c <= 0x9fff; }
bool holds(const char32_t* set, char32_t c) { return c && std::char_traits<char32_t>::find(set, std::char_traits<char32_t>::length(set), c); }

const ValueClip* value_clip(char32_t c) {
    for (const ValueClip& v : kValueClips)
        if (v.clip == c) return &v;
    return nullptr;
}

// Every character a clip may begin with, by character of the basic plane.
const std::vector<bool>& clip_starts() {
    static const std::vector<bool>& s = rt::keep([] {
        std::vector<bool> out(0x10000, false);
        for (const MetricClip& m : kMetricClips) out[m.clip[0]] = true;
        for (const FieldClip& f : kFieldClips) out[f.clip] = true;
        for (const ValueClip& v : kValueClips) out[v.clip] = true;
        for (char32_t c : std::u32string_view(U"销排单")) out[c] = true;
        return out;
    }());
    return s;
}

struct Written {
    size_t start, end;
    u32 text, shown;  // shown: the label or value disclosed; empty: a rewrite that reads nothing new
};

}  // namespace

u32 clipped_words(u32view question, u32view q, const std::vector<lexicon::Hit>& hits, py::handle adapter,
                  std::vector<std::pair<u32, u32>>& read) {
    read.clear();
    const std::vector<bool>& starts = clip_starts();
    auto starts_clip = [&](char32_t ch) { return ch < starts.size() && starts[ch]; };
    if (std::none_of(q.begin(), q.end(), starts_clip)) return u32();
    std::vector<Written> out;
    std::optional<Catalogue> scratch;
    const Catalogue* c = nullptr;
    auto catalogue = [&]() -> const Catalogue& {
        if (!c) c = &catalogue_for(adapter, scratch.emplace());
        return *c;
    };
    // The figure's clip at at: its end and the label held, or 0.
    auto metric_clip_at = [&](size_t at, u32* label) -> size_t {
        for (const MetricClip& m : kMetricClips) {
            u32view clip(m.clip);
            if (q.substr(at, clip.size()) != clip) continue;
            if (at > 0 && holds(m.not_after, q[at - 1])) continue;
            size_t end = at + clip.size();
            if (end < q.size() && holds(m.not_before, q[end])) continue;
            // Inside a longer name the lexicon reads (毛利率 holds no 毛率, 利润空间 is its own).
            if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                    return h.start < end && at < h.end && (h.start < at || h.end > end || h.name->kind != lexicon::Kind::other);
                }))
                continue;
            const Catalogue& cat = catalogue();
            std::vector<u32> labels;
            for (const char* l : m.labels) labels.push_back(rt::u8to32(l));
            u32 held = first_held(labels, cat.metric_labels);
            if (held.empty()) continue;
            // 利润 is the gross profit only where no label of the catalogue is profit itself.
            if (clip == u32view(U"利润") && cat.metric_labels.count(U"利润")) continue;
            if (cat.metric_labels.count(u32(clip))) continue;  // a label of its own (利润率) is read as written
            if (label) *label = held;
            return end;
        }
        return 0;
    };
    // Whether a figure's name, label or clip begins at at, and whether it is a stock figure.
    auto figure_at = [&](size_t at, bool* stock) {
        if (at >= q.size()) return false;
        for (const lexicon::Hit& h : hits)
            if (h.start == at && h.name->kind == lexicon::Kind::metric) {
                if (stock) {
                    *stock = false;
                    for (const u32& l : h.name->labels)
                        for (const char32_t* s : kStockLabels)
                            if (l == u32view(s)) *stock = true;
                }
                return true;
            }
        if (stock) *stock = false;
        return metric_clip_at(at, nullptr) > 0;
    };
    auto boundary_before = [&](size_t at, bool day) {
        if (at == 0) return true;
        char32_t p = q[at - 1];
        if (!han(p)) return true;
        return holds(day ? kBeforeDay : kBeforeValue, p);
    };
    for (size_t i = 0; i < q.size(); ++i) {
        char32_t ch = q[i];
        if (!starts_clip(ch)) continue;
        // 销售业绩 after a word that asks for a sales person (哪个销售业绩最好): the person and the sales.
        if (ch == U'销' && q.substr(i, 4) == u32view(U"销售业绩")) {
            static const rt::Regex& person = rt::make_kept<rt::Regex>("(?:哪个|哪位|哪一个|哪一位|各个|各位|每个|每位|各|每)\\s*$");
            if (person.search(q.substr(0, i), i > 6 ? i - 6 : 0)) {
                out.push_back({i, i + 4, U"销售的业绩", U""});
                i += 3;
            }
            continue;
        }
        // 排 of 排名 after a figure, ending the clause (各店单量排): the ranking by it.
        // 单 of 订单量 after 的, ending it (各国家的单): the order count.
        if (ch == U'排' || ch == U'单') {
            bool ends = i + 1 >= q.size() || !han(q[i + 1]) || holds(U"吧呢啊呀嘛和与及、", q[i + 1]);
            bool after = ch == U'排' ? std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                                           return h.end == i && h.name->kind == lexicon::Kind::metric;
                                       }) || (!out.empty() && out.back().end == i && !out.back().shown.empty())
                                     : i > 0 && q[i - 1] == U'的';
            bool taken = std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) { return h.start <= i && i < h.end; });
            if (ends && after && !taken) {
                if (ch == U'排') out.push_back({i, i + 1, U"排名", U""});
                else out.push_back({i, i + 1, U"订单量", U"订单量"});
            }
            continue;
        }
        // A figure's clip.
        u32 label;
        if (size_t end = metric_clip_at(i, &label)) {
            out.push_back({i, end, label, label});
            i = end - 1;
            continue;
        }
        // A field's clip after its introducer.
        bool field = false;
        for (const FieldClip& f : kFieldClips) {
            if (f.clip != ch || i == 0) continue;
            size_t before = i;
            while (before > 0 && (q[before - 1] == U'个' || q[before - 1] == U'一')) --before;
            if (before == 0 || !holds(f.introducers, q[before - 1])) continue;
            if (i + 1 < q.size() && holds(f.not_before, q[i + 1])) continue;
            if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) { return h.start <= i && i < h.end; })) continue;
            // What follows is no other word: the end, a separator, a figure, a time word or a word that follows a field.
            size_t next = i + 1;
            bool ends = next >= q.size() || !han(q[next]) || figure_at(next, nullptr) ||
                        holds(U"的看维为是统汇排拆分列展显对比都别里和与及或、上本近昨今去这前最谁卖销倒", q[next]);
            if (!ends) continue;
            out.push_back({i, i + 1, rt::u8to32(f.label), rt::u8to32(f.label)});
            field = true;
            break;
        }
        if (field) continue;
        // A value's clip, or two (美亚: the Amazon of the US; 德英: both).
        const ValueClip* v = value_clip(ch);
        if (!v || !boundary_before(i, ch == U'日')) continue;
        if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) { return h.start <= i && i < h.end; })) continue;
        // A US region's warehouse before a stock figure (美西可售).
        if (ch == U'美' && i + 1 < q.size() && holds(kRegions, q[i + 1])) {
            bool stock = false;
            if (figure_at(i + 2, &stock) && stock) {
                u32 shown = u32(question.substr(i, 2)) + U"仓";
                out.push_back({i, i + 2, shown, shown});
                i += 1;
            }
            continue;  // 美西 before anything else may be two countries: as typed
        }
        size_t end = i + 1;
        const ValueClip* second = end < q.size() ? value_clip(q[end]) : nullptr;
        if (second && second != v && (second->country || v->country) && !(ch == U'美' && holds(kRegions, q[end])))
            ++end;
        else
            second = nullptr;
        bool stock = false;
        bool warehouse = end < q.size() && q[end] == U'仓';
        bool figure = !warehouse && figure_at(end, &stock);
        if (!warehouse && !figure) continue;
        // 日 before a figure is the day (日销量, 日均); 日亚 is Japan's Amazon.
        if (figure && (ch == U'日' && !(second && !second->country))) continue;
        if (figure && second && second->clip == U'日') continue;
        if (warehouse && (second || !v->country)) continue;
        u32 text = rt::u8to32(v->value), shown = text;
        if (second) {
            u32 other = rt::u8to32(second->value);
            // Two countries are both; a country and a platform are one store's (美亚: 美国亚马逊).
            text += second->country && v->country ? U"和" + other : other;
            shown = text;
        }
        out.push_back({i, end, text, shown});
        i = end - 1;
    }
    if (out.empty()) return u32();
    u32 written;
    size_t from = 0;
    for (const Written& w : out) {
        written.append(question.substr(from, w.start - from));
        written.append(w.text);
        from = w.end;
        if (!w.shown.empty()) read.emplace_back(u32(question.substr(w.start, w.end - w.start)), w.shown);
    }
    written.append(question.substr(from));
    return written;
}

}  // namespace harbex::kestrun::seller_words_detail
