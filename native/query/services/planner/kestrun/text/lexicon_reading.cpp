// Where the lexicon's names occur in a question, and the slips of them: a
// character replaced by one that sounds the same or dropped, a name typed in
// pinyin or in its pinyin initials, and a place word's sound-alike.
#include "text/lexicon.hpp"
#include "text/english_slips.hpp"
#include "text/lexicon_table.hpp"

#include "text/coverage_words.hpp"
#include "text/field_recognition.hpp"

#include "rt/word_bounds.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun::lexicon {

namespace {

using rt::u32;
using rt::u32view;
using namespace detail;

// Words of a total or a snapshot after a figure's name (毛利总额, 可售库存
// 总数, 可售库存快照): the figure itself, summed or at its day anyway.
const char32_t* const kTotals[] = {U"总额", U"总数", U"总量", U"总和", U"总值", U"快照"};

// The name read as typed where it is the topic: a name of no kind, which
// keeps its slips and shorter names from reading there as well.
const Name& topic_twin(const Name& n) {
    static const std::unordered_map<const Name*, Name>& twins = [] {
        auto* m = new std::unordered_map<const Name*, Name>;
        for (const Name& each : names())
            if (each.kind == Kind::metric) m->emplace(&each, Name{each.name, {}, Kind::other, each.place});
        return std::ref(*m);
    }();
    return twins.at(&n);
}

// A figure's short name that is also a field's word (销售) stands as the
// figure where the question ends after it, or asks how much or how it went
// (各国上月销售, 上周的销售多少, 销售怎么样), and where no word before it picks
// one or each of the field's people (各销售, 按销售, 哪个销售, 这位销售).
bool figure_stands(u32view q, size_t start, size_t end) {
    static const u32view kAfter[] = {U"多少", U"怎么", U"怎样", U"如何", U"咋", U"情况", U"是多少", U"有多少",
                                     U"呢", U"吗", U"啊", U"呀"};
    static constexpr u32view kPicks = U"各按每哪分个位名";
    if (start > 0 && kPicks.find(q[start - 1]) != u32::npos) return false;
    size_t a = end;
    while (a < q.size() && rt::is_space(q[a])) ++a;
    if (a >= q.size() || separator(q[a])) return true;
    u32view rest = q.substr(a);
    return std::any_of(std::begin(kAfter), std::end(kAfter), [&](u32view w) { return rest.substr(0, w.size()) == w; });
}

bool field_stands(u32view q, size_t start, size_t end, size_t length) {
    if (length == 1) {
        // After 的, the word a question word asks for (在途最少的仓是哪个, 毛利最高的店是哪家):
        // the field whose top or bottom row is asked.
        auto asked_which = [&] {
            size_t a = end;
            while (a < q.size() && rt::is_space(q[a])) ++a;
            u32view rest = q.substr(a);
            return rest.substr(0, 2) == U"是哪" || rest.substr(0, 3) == U"是什么";
        };
        // After a superlative and 的 (销量最多的款, 花费最高的组): the field it ranks.
        auto ranked = [&] {
            return start >= 3 && q[start - 3] == U'最' &&
                   std::u32string_view(U"高低多少大小贵好差强弱猛快慢长短").find(q[start - 2]) != u32::npos;
        };
        if (start == 0 || (std::u32string_view(kOneBefore).find(q[start - 1]) == u32::npos &&
                           !(q[start - 1] == U'的' && (asked_which() || ranked()))))
            return false;
        // 这个组, 那家店: one value said again by its everyday noun, which
        // names the field of the value before it (降噪耳机-长尾词 这个组 is
        // the ad group), not the field the word names alone.
        if (start >= 2 && (q[start - 1] == U'个' || q[start - 1] == U'家') &&
            (q[start - 2] == U'这' || q[start - 2] == U'那'))
            return false;
    } else {
        // Run into a Latin name (TikTok店铺, Amazon店铺), the word is that
        // name's head: the platform's stores, not the field.
        if (start > 0 && q[start - 1] < 0x80 && std::isalnum(static_cast<unsigned char>(q[start - 1]))) return false;
        size_t b = start;
        while (b > 0 && rt::is_space(q[b - 1])) --b;
        bool before = b == 0 || separator(q[b - 1]) || std::u32string_view(kFieldBefore).find(q[b - 1]) != u32::npos;
        if (!before) return false;
        return true;
    }
    size_t a = end;
    while (a < q.size() && rt::is_space(q[a])) ++a;
    return a >= q.size() || separator(q[a]) || std::u32string_view(kFieldAfter).find(q[a]) != u32::npos ||
           table().metric_starts.find(q[a]) != u32::npos;
}

// A slip of a two-character label stands as a word of its own: after a
// separator, a word that introduces a field, a time word or a name it
// shares a character with (美西仓库纯), and before a
// separator, a word that follows a field or a figure (美国加拿大 holds no 国家).
// Or, with Chinese on either side (前天美国定单, 上旬消量), where neither of its
// edges forms a common word with the character beside it (美国加拿大 holds
// 美国, so 国加 is no slip of 国家).
bool cuts_no_word(u32view q, size_t start, size_t end) {
    const Table& t = table();
    auto word = [&](size_t s) {
        u32 w(q.substr(s, 2));
        return t.cross_words.count(w) > 0 || t.own_words.count(w) > 0;
    };
    return (start == 0 || !word(start - 1)) && (end >= q.size() || !word(end - 1));
}

bool short_slip_stands(u32view q, size_t start, size_t end, bool after_name) {
    static const std::u32string_view before_more = U"月天周年日号季度";
    static const std::u32string_view after_more = U"多是有怎如最高低前后和同环排还剩够";
    bool before = after_name || start == 0 || separator(q[start - 1]) || std::u32string_view(kFieldBefore).find(q[start - 1]) != u32::npos ||
                  before_more.find(q[start - 1]) != u32::npos;
    bool after = end >= q.size() || separator(q[end]) || std::u32string_view(kFieldAfter).find(q[end]) != u32::npos ||
                 after_more.find(q[end]) != u32::npos;
    return before && after;
}

// The English words that may stand before a field named in English; after
// another word (the UK warehouse, Amazon store) the field's name is the
// head of a value's name, and stays as typed.
const char32_t* const kEnglishBeforeField[] = {
    U"the", U"a", U"an", U"for", U"of", U"in", U"by", U"per", U"each", U"every", U"which", U"what", U"all",
    U"and", U"or", U"show", U"me", U"list", U"top", U"bottom", U"my", U"our", U"across", U"with", U"to", U"from",
    U"this", U"that", U"these", U"those", U"their", U"your", U"its", U"at", U"on", U"about", U"any",
    U"other", U"remaining",
    U"selling", U"sold", U"best", U"worst", U"most", U"least", U"highest", U"lowest", U"biggest", U"smallest",
    // the verbs that ask for the rows and put them in order (rank brands by
    // revenue, pull stores by orders), and the words that pick some of them
    U"rank", U"sort", U"compare", U"get", U"give", U"pull", U"need", U"want", U"see", U"check", U"share", U"please",
    U"pls", U"kindly", U"performing", U"underperforming", U"send", U"fetch", U"grab", U"provide", U"revert", U"only", U"just", U"excluding", U"except", U"without", U"vs", U"versus", U"between", U"among",
    // the end of a time word before the field (last 7 days campaign wise)
    U"day", U"days", U"week", U"weeks", U"wk", U"month", U"months", U"quarter", U"year", U"yesterday", U"today",
    U"now", U"mtd", U"ytd", U"qtd",
    // a count of the rows (top five stores)
    U"one", U"two", U"three", U"four", U"five", U"six", U"seven", U"eight", U"nine", U"ten", U"twenty",
};

bool english_field_stands(u32view q, size_t start) {
    size_t b = start;
    while (b > 0 && rt::is_space(q[b - 1])) --b;
    if (b == 0 || !rt::is_ascii_letter(q[b - 1])) return true;
    size_t a = b;
    while (a > 0 && rt::is_ascii_letter(q[a - 1])) --a;
    u32view word = q.substr(a, b - a);
    return std::any_of(std::begin(kEnglishBeforeField), std::end(kEnglishBeforeField),
                       [&](const char32_t* w) { return word == u32view(w); });
}


// Whether a and b share a reading, by the given step of the readings.
bool alike(char32_t a, char32_t b, int Table::Reading::*step) {
    if (a == b) return true;
    const auto& s = table().sound;
    auto x = s.find(a), y = s.find(b);
    if (x == s.end() || y == s.end()) return false;
    for (const Table::Reading& p : x->second)
        for (const Table::Reading& r : y->second)
            if (p.*step == r.*step) return true;
    return false;
}

bool alike_sound(char32_t a, char32_t b, bool weak) {
    return alike(a, b, weak ? &Table::Reading::weak : &Table::Reading::strong);
}

// A character of similar shape, the slip of handwriting input (锁 for 销).
bool alike_shape(char32_t a, char32_t b) { return table().shapes.count(Table::shape_key(a, b)) > 0; }

bool within(const std::vector<std::pair<size_t, size_t>>& spans, size_t at) {
    return std::any_of(spans.begin(), spans.end(), [&](const auto& s) { return s.first <= at && at < s.second; });
}

// A slip of a place word stands where the word would: after a word that
// introduces a field (各点铺, 按苍: the field) or right after a value's name
// (德国战, US栈: the value's place word), and before what may follow a
// field. Its slipped characters form no common word with the characters
// beside it (美国占比, 重点, 各族, 单点), and no function or time word
// stands before it as the value (刚过, 这么点单, 昨天点单).
enum class Stands { no, field, after_value };

Stands place_stands(u32view q, size_t start, size_t end, size_t length) {
    const Table& t = table();
    if (start == 0) return Stands::no;
    auto word = [&](size_t s, size_t e) { return e <= q.size() && t.own_words.count(u32(q.substr(s, e - s))) > 0; };
    if (word(start - 1, start + 1) || word(end - 1, end + 1)) return Stands::no;
    char32_t before = q[start - 1];
    // After an adjective of manner a character is its degree, 一点 clipped (简洁点, 详细点, 清楚点,
    // 直接点): no value's name ends on those.
    static constexpr std::u32string_view kMannerEnds = U"洁细楚确接要短练晰白慢";
    if (length == 1 && kMannerEnds.find(before) != u32::npos) return Stands::no;
    bool introduced = std::u32string_view(length == 1 ? kOneBefore : kFieldBefore).find(before) != u32::npos;
    // A function or time word right before it (刚过, 这么点单, 昨天点单) ends no value's name.
    auto function_word_ends = [&] {
        for (size_t n = 1; n <= 2 && n <= start; ++n)
            if (t.function_words.count(u32(q.substr(start - n, n)))) return true;
        return false;
    };
    bool after_value = rt::is_ascii_alnum(before) || (before >= 0x3400 && before <= 0x9FFF && !function_word_ends());
    size_t a = end;
    while (a < q.size() && rt::is_space(q[a])) ++a;
    bool after = a >= q.size() || separator(q[a]) || std::u32string_view(kFieldAfter).find(q[a]) != u32::npos ||
                 t.metric_starts.find(q[a]) != u32::npos;
    if (!after) return Stands::no;
    return introduced ? Stands::field : after_value ? Stands::after_value : Stands::no;
}

#include "text/dictionary_words.inc"

// Whether a stretch of two or three Chinese characters is a word of the
// dictionary (留洋, 北安): a slip of a value that writes one is no slip.
bool dictionary_word(u32view w) {
    if (w.size() < 2 || w.size() > 3) return false;
    uint64_t key = 0;
    for (char32_t c : w) {
        if (c < 0x4E00 || c > 0x9FFF) return false;
        key = (key << 16) | c;
    }
    if (w.size() == 2)
        return std::binary_search(std::begin(kDictionaryPairs), std::end(kDictionaryPairs), static_cast<uint32_t>(key));
    return std::binary_search(std::begin(kDictionaryTriples), std::end(kDictionaryTriples), key);
}

}  // namespace

bool sound_alike(char32_t a, char32_t b) { return alike(a, b, &Table::Reading::strong); }

bool value_slip(u32view typed, u32view value) {
    if (typed.size() != value.size() || typed.size() < 2 || typed == value) return false;
    static const std::u32string_view numerals = U"零〇一二三四五六七八九十百千万两";
    auto han = [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; };
    size_t at = u32::npos;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == value[i]) continue;
        if (at != u32::npos) return false;
        at = i;
    }
    char32_t a = typed[at], b = value[at];
    // A number told apart is another value (三部, 四部), never a slip of one.
    if (!han(a) || !han(b) || numerals.find(a) != u32::npos || numerals.find(b) != u32::npos) return false;
    if (!alike_sound(a, b, true) && !alike_shape(a, b)) return false;
    const Table& t = table();
    u32 word(typed);
    return !t.own_words.count(word) && !t.cross_words.count(word) && !dictionary_word(typed);
}

namespace {

// The stock words of no kind (kc, stock, 存货: 库存 or 可售库存, whichever the
// catalogue holds), and the names of one kind of stock (在途, 可售: 在途库存).
bool generic_stock(const Name& n) {
    auto has = [&](const char32_t* l) { return std::find(n.labels.begin(), n.labels.end(), u32(l)) != n.labels.end(); };
    return n.labels.size() == 2 && has(U"库存") && has(U"可售库存");
}

bool kind_of_stock(const Name& n) {
    static const u32 stock = U"库存";
    return n.labels.size() == 1 && n.labels[0].size() > stock.size() &&
           n.labels[0].compare(n.labels[0].size() - stock.size(), stock.size(), stock) == 0;
}

}  // namespace

namespace {

std::vector<Hit> names_read(u32view q, bool figures);

}  // namespace

// A field's word read as a figure (销售 of 各国上月销售) where the question
// names no other figure: beside one (上个月销售额前3的销售, sales by 销售) it
// names whose rows those are, and the question is read with it as the field.
std::vector<Hit> names_in(u32view q) {
    std::vector<Hit> out = names_read(q, true);
    bool figure = false, other = false;
    for (const Hit& h : out) {
        figure = figure || h.name->place == Place::figure;
        other = other || (h.name->kind == Kind::metric && h.name->place != Place::figure);
    }
    return figure && other ? names_read(q, false) : out;
}

namespace {

std::vector<Hit> names_read(u32view q, bool figures) {
    const Table& t = table();
    std::vector<Hit> out;
    for (size_t i = 0; i < q.size();) {
        auto found = t.by_first.find(q[i]);
        const Name* best = nullptr;
        size_t best_end = 0;
        bool head = false;
        // A name after a code's hyphen is a piece of the code (SP-智能台灯-品牌).
        bool in_code = i >= 2 && q[i - 1] == U'-' && !rt::is_space(q[i - 2]) && q[i - 2] != U'-';
        if (!in_code && found != t.by_first.end() && (i == 0 || !rt::is_ascii_alnum(q[i]) || !is_word_char(q[i - 1])))
            for (const Name* n : found->second) {
                size_t end = match_at(q, i, n->name);
                if (end == u32::npos) continue;
                if (rt::is_ascii_alnum(n->name.back()) && end < q.size() && is_word_char(q[end])) continue;
                // A name cut out of the sentence's words by a time word (周转 of
                // 上周转化率: 上周 and 转化率) is none of them.
                if (rt::cut_out_by_time_word(q, i, end)) continue;
                if (n->place == Place::figure) {
                    if (!figures || !figure_stands(q, i, end)) continue;
                } else if (n->place != Place::any && n->place != Place::phrase && !field_stands(q, i, end, n->name.size())) {
                    continue;
                }
                head = n->kind == Kind::field && rt::is_ascii(n->name) && !english_field_stands(q, i);
                best = n;
                best_end = end;
                break;
            }
        // A field's name whose last characters begin a figure's name that
        // runs on past it (各仓库存, 美西仓库存: 仓 and 库存, not 仓库 and 存)
        // gives way to its shorter names that end where the figure begins;
        // with none standing there the field is left as typed (a value's
        // last character) and the figure is read.
        if (best && best->kind == Kind::field && !rt::is_ascii(best->name))
            for (size_t j = i + 1; j < best_end; ++j) {
                auto next = t.by_first.find(q[j]);
                bool runs_on = next != t.by_first.end() &&
                               std::any_of(next->second.begin(), next->second.end(), [&](const Name* n) {
                                   size_t e = n->kind == Kind::metric ? match_at(q, j, n->name) : u32::npos;
                                   return e != u32::npos && e > best_end;
                               });
                if (!runs_on) continue;
                const Name* shorter = nullptr;
                for (const Name* n : found->second)
                    if (n->name.size() == j - i && match_at(q, i, n->name) == j &&
                        (n->place == Place::any || n->place == Place::phrase || field_stands(q, i, j, n->name.size()))) {
                        shorter = n;
                        break;
                    }
                best = shorter;
                best_end = j;
                head = false;
                break;
            }
        if (!best) {
            ++i;
            continue;
        }
        bool own = is_own_label(*best);
        // A label itself stays the label (the dataset's identity masks it
        // where the dataset's name holds it); another name stays as typed.
        if (best->kind == Kind::metric && !own && kestrun::said_as_topic(q, best_end)) {
            out.push_back({i, best_end, &topic_twin(*best), false, false});
            i = best_end;
            continue;
        }
        if (best->kind == Kind::metric)
            for (const char32_t* total : kTotals) {
                u32view t(total);
                if (q.substr(best_end, t.size()) == t) {
                    best_end += t.size();
                    own = false;
                    break;
                }
            }
        // A stock word of no kind right after a kind of stock (在途kc, 可售 stock)
        // is that kind's own word: one figure, not two.
        if (best->kind == Kind::metric && generic_stock(*best) && !out.empty() && out.back().end <= i &&
            std::all_of(q.begin() + out.back().end, q.begin() + i, [](char32_t c) { return rt::is_space(c); }) &&
            out.back().name->kind == Kind::metric && kind_of_stock(*out.back().name)) {
            out.back().end = best_end;
            out.back().own = false;
            i = best_end;
            continue;
        }
        out.push_back({i, best_end, best, own, head});
        i = best_end;
    }
    return out;
}

}  // namespace

namespace {

// Latin runs that are words or codes of their own, never a name's initials:
// English words of no vowel, codes of countries, currencies, the trade and
// its documents, and chat abbreviations. (Initials that are a name of the
// table, dd or ml, read as that name first.)
const char32_t* const kNotInitials[] = {
    U"by", U"my", U"hmm", U"shh", U"gym", U"nth", U"psst", U"tsk", U"ply", U"pry", U"shy", U"sky", U"sly", U"spy",
    U"sty", U"try", U"why", U"wry", U"dry", U"cry", U"fry", U"fly", U"thy", U"lynx", U"myth", U"sync", U"hymn",
    U"cn", U"hk", U"tw", U"jp", U"kr", U"sg", U"th", U"vn", U"ph", U"pk", U"ch", U"nl", U"pl", U"pt", U"gr",
    U"cz", U"dk", U"hr", U"zh", U"rmb", U"cny", U"gbp", U"jpy", U"cad", U"hkd", U"sgd", U"chf", U"sek", U"dkk",
    U"pln", U"krw", U"twd", U"mxn", U"brl",
    U"sp", U"sb", U"sd", U"fba", U"fbm", U"sku", U"pmc", U"ppc", U"cpc", U"cpm", U"ctr", U"cvr", U"kpi", U"gmv",
    U"dtc", U"crm", U"erp", U"pdf", U"ppt", U"xls", U"csv", U"mtd", U"ytd", U"qtd", U"wtd", U"pm", U"hq", U"tbd",
    U"tba", U"pls", U"plz", U"thx", U"tks", U"ty", U"np", U"ppl", U"msg", U"pkg", U"btw", U"fyi", U"dm", U"gg",
    U"xs", U"xxl", U"kg", U"km", U"cm", U"mm", U"lb", U"ft", U"pcs", U"qty", U"vs", U"nb", U"wk", U"cd", U"dc",
    U"js", U"pc", U"ok", U"tv", U"bt", U"cc",
};

// A name typed in its pinyin initials at the Latin run [a, b) of the folded
// question: the initials of its first characters with the rest of it typed
// after in characters (dd量 of 订单量, gg费, kc周转), or, for a name of three
// characters or more or a label of two, the whole name in initials (ggf,
// mll, kczz, gj). The longest such stretch is read; two names of other
// labels that fit it as long are asked about, never chosen. A run that is a
// word or code of its own (kNotInitials) is read as the whole of no name, a
// run that is part of a code (HX-JP) as none.
std::optional<Slip> initials_at(u32view q, size_t a, size_t b, const std::vector<std::pair<size_t, size_t>>& blocked) {
    const Table& t = table();
    auto found = t.initials.find(u32(q.substr(a, b - a)));
    if (found == t.initials.end()) return std::nullopt;
    auto joiner = [](char32_t c) { return c == U'-' || c == U'_' || c == U'.' || c == U'/' || c == U'&' || c == U'\''; };
    if ((a > 0 && joiner(q[a - 1])) || (b < q.size() && joiner(q[b]))) return std::nullopt;
    static const std::unordered_set<u32>& words = rt::keep([] {
        std::unordered_set<u32> out(std::begin(kNotInitials), std::end(kNotInitials));
        return out;
    }());
    bool word = words.count(u32(q.substr(a, b - a))) > 0;
    // The longest stretch a name fits, and every name that fits it.
    size_t end = 0;
    std::vector<const Name*> fits;
    for (const auto& [n, k] : found->second) {
        size_t rest = n->name.size() - k;
        if (rest == 0 ? word : b + rest > q.size() || q.compare(b, rest, n->name, k, rest) != 0) continue;
        size_t e = b + rest;
        if (e < end) continue;
        if (e > end) fits.clear();
        end = e;
        fits.push_back(n);
    }
    if (fits.empty()) return std::nullopt;
    const std::vector<u32>* labels = &fits[0]->labels;
    bool clash = std::any_of(fits.begin(), fits.end(),
                             [&](const Name* n) { return n->kind == Kind::other || n->labels != *labels; });
    // The whole name in initials reads only for a name of three characters or a label.
    bool whole_fits = std::any_of(fits.begin(), fits.end(), [](const Name* n) { return n->name.size() >= 3 || is_own_label(*n); });
    if (clash || (end == b && !whole_fits)) return std::nullopt;
    // A run read as a name of the table itself (dd, kc, ggf) reads as that name.
    if (end == b && std::any_of(blocked.begin(), blocked.end(), [&](const auto& x) { return a <= x.first && x.second <= b; }))
        return std::nullopt;
    // Another reading that reaches into the stretch from outside it keeps it as typed;
    // a name read at the run itself (dd) gives way to the longer stretch (dd量).
    if (std::any_of(blocked.begin(), blocked.end(), [&](const auto& x) {
            return x.first < end && a < x.second && (x.first < a || x.second > end) && !(a <= x.first && x.second <= b);
        }))
        return std::nullopt;
    Slip s{a, end, labels, u32view()};
    s.initials = true;
    return s;
}

// Names typed in pinyin, one syllable of them (xiao售额, ding单量, 销shou额)
// or the whole name (xiaoshoue, dingdan, maoli): a run of Latin letters
// standing alone spells exactly that, and the rest of the name stands
// beside it as typed. Nothing where two labels are spelt so, where the run is
// a name of its own (dd, gmv) or where another name reaches into the stretch.
std::vector<Slip> pinyin_in(u32view q, const std::vector<std::pair<size_t, size_t>>& blocked) {
    const Table& t = table();
    std::vector<Slip> out;
    for (size_t a = 0; a < q.size(); ++a) {
        if (!rt::is_ascii_letter(q[a]) || (a > 0 && rt::is_ascii_alnum(q[a - 1]))) continue;
        size_t b = a;
        while (b < q.size() && rt::is_ascii_letter(q[b])) ++b;
        if (b < q.size() && rt::is_ascii_alnum(q[b])) {
            a = b;
            continue;
        }
        u32 run(q.substr(a, b - a));
        const std::vector<u32>* labels = nullptr;
        bool clash = false;
        size_t start = 0, end = 0;
        auto take = [&](const Name* n, size_t s, size_t e) {
            bool reaches_in = std::any_of(blocked.begin(), blocked.end(), [&](const auto& x) {
                return x.first < e && s < x.second && (x.first < s || x.second > e || (x.first < b && a < x.second));
            });
            // The longest stretch spelt so (xiao售额: 销售额, not 销售); two labels that long clash.
            if (reaches_in || (labels && e - s < end - start)) return;
            if (labels && e - s == end - start) {
                clash |= *labels != n->labels || s != start;
                return;
            }
            clash = false;
            labels = &n->labels;
            start = s;
            end = e;
        };
        if (auto w = t.pinyin_whole.find(run); w != t.pinyin_whole.end() && run.size() >= 4)
            for (const Name* n : w->second) take(n, a, b);
        if (auto one = t.pinyin_one.find(run); one != t.pinyin_one.end())
            for (const auto& [n, k] : one->second) {
                size_t after = n->name.size() - k - 1;
                if (k > a || b + after > q.size()) continue;
                if (q.compare(a - k, k, n->name, 0, k) != 0 || q.compare(b, after, n->name, k + 1, after) != 0) continue;
                take(n, a - k, b + after);
            }
        if (labels && !clash) {
            out.push_back({start, end, labels, u32view()});
        } else if (!labels) {
            if (std::optional<Slip> s = initials_at(q, a, b, blocked)) out.push_back(*s);
        }
        a = b;
    }
    return out;
}

}  // namespace

std::vector<Slip> slips_in(u32view q, const std::vector<std::pair<size_t, size_t>>& typed_blocked) {
    const Table& t = table();
    std::vector<Slip> spelt;
    if (std::any_of(q.begin(), q.end(), rt::is_ascii_letter)) spelt = pinyin_in(q, typed_blocked);
    std::vector<std::pair<size_t, size_t>> more;
    if (!spelt.empty()) {
        more = typed_blocked;
        for (const Slip& s : spelt) more.emplace_back(s.start, s.end);
    }
    const std::vector<std::pair<size_t, size_t>>& blocked = spelt.empty() ? typed_blocked : more;
    // A stretch with a character dropped is mostly a name read as itself
    // (在库存 is 在 and 库存): it is read so, not as a slip, unless two
    // characters or more of it lie outside such names (库存周天数).
    auto mostly_a_name = [&](size_t s, size_t e) {
        std::vector<bool> covered(e - s, false);
        for (size_t i = s; i < e; ++i) {
            auto found = t.by_first.find(q[i]);
            if (found == t.by_first.end()) continue;
            for (const Name* n : found->second)
                if (n->name.size() >= 2 && i + n->name.size() <= e && match_at(q, i, n->name) != u32::npos)
                    for (size_t k = i; k < i + n->name.size(); ++k) covered[k - s] = true;
        }
        return std::count(covered.begin(), covered.end(), false) < 2;
    };
    // Stretches read otherwise reach into this one, or lie inside it where it is not the name.
    auto reaches_in = [&](size_t s, size_t e) {
        return std::any_of(blocked.begin(), blocked.end(),
                           [&](const auto& b) { return s < b.second && b.first < e && (b.first < s || b.second > e); });
    };
    std::vector<Slip> out;
    for (size_t i = 0; i + 1 < q.size();) {
        if (!t.may_slip_at(q[i], q[i + 1])) {
            ++i;
            continue;
        }
        const std::vector<u32>* labels = nullptr;
        const Name* chosen = nullptr;
        bool clash = false;
        size_t end = 0;
        // The longest stretch at this place; two labels that close to it clash.
        // A common word of its own (话费 beside 花费) is no slip.
        bool as_word = false;  // read as the place word itself, not its field's label
        auto consider = [&](const Name* n, size_t e, bool word = false) {
            if (e < end || t.own_words.count(u32(q.substr(i, e - i)))) return;
            if (e > end) clash = false;
            else if (labels && *labels != n->labels) clash = true;
            labels = &n->labels;
            chosen = n;
            end = e;
            as_word = word;
        };
        auto try_target = [&](const Name* n) {
            const u32& w = n->name;
            // one character replaced by one that sounds the same or looks alike
            if (i + w.size() <= q.size()) {
                size_t diff = 0, at = 0;
                bool alike = true;
                for (size_t k = 0; k < w.size() && alike; ++k)
                    if (q[i + k] != w[k]) {
                        ++diff;
                        at = i + k;
                        // the weaker step too: an accent's merges (平牌, 繁比, 参库); a numeral
                        // typed is a number (销售二部), never a slip of a name's character (两 for 量 is: 单两)
                        alike = diff == 1 && u32view(U"零〇一二三四五六七八九十百千万").find(q[i + k]) == u32::npos &&
                                (alike_sound(q[i + k], w[k], true) || alike_shape(q[i + k], w[k]));
                    }
                // A label read inside the stretch (毛利 in 毛利律) is part of the name, unless
                // it holds the replaced character or reaches outside.
                size_t e = i + w.size();
                // A name read before it may share its last character with the
                // slip's first (美西仓库纯: 仓库 and 库纯) when what is left of it
                // is a name too (仓).
                auto shares_first = [&](const auto& b) {
                    if (!(b.first < i && b.second == i + 1 && i + 1 <= at)) return false;
                    auto f = t.by_first.find(q[b.first]);
                    return f != t.by_first.end() && std::any_of(f->second.begin(), f->second.end(), [&](const Name* n) {
                               return n->kind != Kind::other && n->name.size() == i - b.first &&
                                      match_at(q, b.first, n->name) == i;
                           });
                };
                // A shorter name of the same label read at the stretch's start
                // (定单, a name of 订单量, in 定单量) gives way to the whole slip.
                auto same_reading = [&](const auto& b, size_t e) {
                    if (b.first != i || b.second >= e) return false;
                    auto f = t.by_first.find(q[i]);
                    return f != t.by_first.end() && std::any_of(f->second.begin(), f->second.end(), [&](const Name* m) {
                               return m->labels == n->labels && match_at(q, i, m->name) == b.second;
                           });
                };
                // A place word's slip stands where the word would, a short label's as a word of its own.
                Stands place = Stands::no;
                auto stands = [&] {
                    if (n->place == Place::field) return (place = place_stands(q, i, e, 2)) != Stands::no;
                    // a longer label's accent slip (one of the weaker step alone) at its edge
                    // makes no common word with the character beside it
                    if (w.size() > 2)
                        return alike_sound(q[at], w[at - i], false) || alike_shape(q[at], w[at - i]) ||
                               (!(at == i && i > 0 && t.cross_words.count(u32{q[i - 1], q[i]})) &&
                                !(at + 1 == e && e < q.size() && t.cross_words.count(u32{q[at], q[e]})));
                    return short_slip_stands(q, i, e, std::any_of(blocked.begin(), blocked.end(), shares_first)) ||
                           cuts_no_word(q, i, e);
                };
                if (alike && diff == 1 && stands() &&
                    std::none_of(blocked.begin(), blocked.end(), [&](const auto& b) {
                        return i < b.second && b.first < e && !shares_first(b) && !same_reading(b, e) &&
                               (b.first < i || b.second > e || (b.first <= at && at < b.second));
                    }))
                    consider(n, e, place == Stands::after_value);
            }
            // one character dropped, in a label of four or more (a name's
            // shorter forms are names of their own or words: 在的库存 is no 在途的库存)
            if (w.size() >= 4 && is_own_label(*n) && i + w.size() - 1 <= q.size()) {
                for (size_t drop = 0; drop < w.size(); ++drop) {
                    bool same = true;
                    for (size_t k = 0, j = 0; k < w.size() && same; ++k) {
                        if (k == drop) continue;
                        same = q[i + j] == w[k];
                        ++j;
                    }
                    if (same) {
                        size_t e = i + w.size() - 1;
                        if (!reaches_in(i, e) && !mostly_a_name(i, e)) consider(n, e);
                        break;
                    }
                }
            }
        };
        std::vector<const Name*> seen;
        for (const auto* index : {&t.target_first, &t.target_second}) {
            auto found = index->find(q[index == &t.target_first ? i : i + 1]);
            if (found == index->end()) continue;
            for (const Name* n : found->second)
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    seen.push_back(n);
                    try_target(n);
                }
        }
        // A dropped first character: the stretch begins with the name's second.
        if (auto found = t.target_second.find(q[i]); found != t.target_second.end())
            for (const Name* n : found->second)
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    seen.push_back(n);
                    try_target(n);
                }
        // A one-character place word (德国战, 按苍, 各点): a character of its very
        // sound where the place word stands.
        if (auto p = t.place_alikes.find(q[i]); !labels && p != t.place_alikes.end() && !within(blocked, i))
            if (Stands place = place_stands(q, i, i + 1, 1); place != Stands::no) {
                labels = &p->second->labels;
                chosen = p->second;
                end = i + 1;
                as_word = place == Stands::after_value;
            }
        if (labels && !clash) {
            out.push_back({i, end, labels, as_word ? u32view(chosen->name) : u32view()});
            i = end;
        } else {
            ++i;
        }
    }
    if (!spelt.empty()) {
        out.insert(out.end(), spelt.begin(), spelt.end());
        std::sort(out.begin(), out.end(), [](const Slip& x, const Slip& y) { return x.start < y.start; });
    }
    return out;
}

}  // namespace harbex::kestrun::lexicon

namespace harbex::kestrun::english_vocabulary {

void words_before_field(std::vector<rt::u32>& out) {
    for (const char32_t* w : lexicon::kEnglishBeforeField) add_words(w, out);
}

}  // namespace harbex::kestrun::english_vocabulary
