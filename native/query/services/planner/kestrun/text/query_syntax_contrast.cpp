// A correction said as a contrast: the writer names what they do not mean,
// then what they mean (不是销量，是订单量; 不要按天，按周看; 别给我排名，就要
// 合计), or the other way round (要订单量，不是销量; 看德国，不看英国). When
// the two name things of one kind (two metrics, two values of one field,
// two groupings, two windows, two currencies, two orders, two counts, or two
// shapes of the answer: a total, a split, a ranking), the negated one is
// dropped and the other holds: nothing of it becomes a filter or an
// exclusion. When they are of two kinds (不要英国，上月销售额) the question
// is left as typed, and the negation is read as it is elsewhere.
//
// A correction in passing (按品牌，哦按平台分; 近7天，改成近14天吧; 德国——啊
// 不，日本站; sorry, I mean the UK) is read first, by the same kinds: the
// reading after the correction's words takes the place of the one reading
// of its kind said before, and 算了不用排序 drops the reading named. When
// the words say a reading was wrong but none before is of the kind, or two
// are, which one is meant is asked, never guessed.
#include "text/query_syntax_parts.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "text/english_countries.hpp"
#include "text/grammar.hpp"
#include "text/lexicon.hpp"
#include "text/question.hpp"

#include "rt/word_bounds.hpp"

#include <algorithm>
#include <optional>

namespace harbex::kestrun::query_syntax_parts {

namespace {

enum class K { none, metric, field, grouping, currency, time, grain, order, count, shape, all_of, value, department, code };

struct ContrastWords {
    // The negation that opens the clause not meant; the word that opens the
    // clause meant (是, 要, 看…); those of them that narrow (只看), kept.
    const rt::Regex *negation, *affirmation, *narrowing;
    const rt::Regex *grain, *order, *count, *currency, *shape, *all_of, *tail, *country_tail;
    // A correction in passing, a clause of its own (哦不对, 说错了, 口误).
    const rt::Regex* slip;
    const rt::Regex* grouping;  // the word before a field grouped by (各, 按, 每个)
    // A numbered department (二部, 项目九部); a code of Latin letters and digits (SC, TK, B0ABC123).
    const rt::Regex *department, *code;
};

// The words of a correction in passing, read at a clause's start, one after
// another: an interjection (哦, 啊), a word that says the last reading was
// wrong (不对, 说错了, 不，, sorry, I mean), a word that brings the reading
// meant (算了, 改成, 换成, 应该是, actually), and the word that opens it (是, 要).
struct RepairWords {
    const rt::Regex *interjection, *wrong, *bringing, *opening;
    // What may close the reading meant, with nothing more said (吧, 就行, 的).
    const rt::Regex* closing;
    // 不是X是Y, 不要X要Y: the reading not meant named again, then the one meant.
    const rt::Regex* named_again;
    // 不用X, 不要X了: the reading dropped; and the words that name an order.
    const rt::Regex *dropped, *order_word;
};

const ContrastWords& words() {
    static const ContrastWords& w = rt::keep(ContrastWords{
        compile("(?<![是要用看])(?:我|其实|也|倒|并|可|但)?(?:不是要|不是看|不是说|不是|并非|不要看|不要|不想要|不想看|不需要|不用看|不用"
                       "|别给我看|别给我|别给|别再|别看|(?<![分区特个级类性识差判告鉴辨派])别|不看|非)"),
        compile("(?:我|而|但)?(?:是要看|是要|是看|是|要的是|要看的是|要看|想要|想看|要|就要|就看|只要|只看|仅看|就|看|换成|改成|改为|改看)"),
        compile("只要|只看|仅看|就看|只|仅"),
        compile("(?:按|每|分|以)?(?:天|日|周|星期|礼拜|月|季度|季|年|小时)(?:度)?(?:来|看|算|统计|汇总|显示|展示)?"),
        compile("(?:最(?:高|低|多|少|大|小|好|差)|(?:从|由)?(?:高|大|多)(?:到|往|至)(?:低|小|少)|(?:从|由)?(?:低|小|少)(?:到|往|至)(?:高|大|多)"
                       "|降序|升序|倒序|正序|倒着排|顺着排)",
                       rt::RE_IGNORECASE),
        compile("(?:前|后|头|倒数|top\\s*|bottom\\s*)(?:[0-9]+|[一两二三四五六七八九十]+)(?:名|个|位|条|家)?", rt::RE_IGNORECASE),
        // A currency by its shape, as the sellers' words read one: a short
        // name ending in 元, 币, 镑 or 圆, the everyday 美金 and 美刀, a code.
        compile("(?:按|用|以|换成|换算成|折成|折)?(?:[\\x{4e00}-\\x{9fff}]{1,3}?(?:元|币|镑|圆)|美金|美刀|欧|卢布|比索|克朗|卢比|里拉|兰特"
                "|(?<![a-z])(?:rmb|cny|usd|eur|jpy|gbp|cad|aud|hkd|mxn)(?![a-z]))(?:计|算|计价|结算)?",
                rt::RE_IGNORECASE),
        // The shape of the answer: a total, a split by a field, a ranking.
        compile("总数|总量|总计|总和|合计|汇总|加总|总额|总的|总体|整体|一个数|一个总数|总共"
                       "|(?:分|按|各|每个|每)[\\u4e00-\\u9fffA-Za-z]{1,6}|各自|分别|明细|排名|排行|排序|名次|榜单"),
        compile("(?:全部|所有|全体|整个|全)(?:的)?[\\u4e00-\\u9fffA-Za-z]{1,6}"),
        // What may close either stretch without saying more: 的, 了, a particle.
        compile("(?:的|了|啊|呀|哈|哦|呢|吧|数据|数字|那个)+$"),
        compile("(?:站点|站|区|市场|那边|的)+$"),
        compile("(?:哦|噢|喔|啊|呃|额|嗯|诶|欸|哎)?\\s*(?:不对不对|不对|不是不是|不是|不不不|不不|说错了|说错|打错了|打错|写错了|写错|搞错了|弄错了|错了"
                "|更正一下|更正|纠正一下|纠正|口误|sorry|sry)(?:了|啊|哈|呀|哦|，)*"
                "(?:应该是|应该|我是说|我要的是|我说的是)?",
                rt::RE_IGNORECASE),
        compile("(?:按照|按|各个|各|每个|每一个|每|分)"),
        compile("(?:项目)?(?:[0-9]+|[一二三四五六七八九十]+)部"),
        compile("[A-Za-z][A-Za-z0-9]{0,11}|[0-9]+[A-Za-z][A-Za-z0-9]*"),
    });
    return w;
}

const RepairWords& repair_words() {
    static const RepairWords& w = rt::keep(RepairWords{
        compile("哦|噢|喔|啊|呃|额|嗯|诶|欸|哎|唉|(?:oh|oops|uh|um)(?![a-z])", rt::RE_IGNORECASE),
        compile("(?:不对不对|不对|不是不是|不不不|不不|不(?=\\s*(?:[，,。！!…—]|$))|说错了|说错|打错了|打错|写错了|写错|搞错了|弄错了|错了"
                "|更正一下|更正|纠正一下|纠正|口误|我是说|我的意思是|我意思是|(?:sorry|sry|my bad|no wait|wait no|i meant|i mean)(?![a-z]))",
                rt::RE_IGNORECASE),
        compile("算了|应该是|应该|改成|换成|改为|改看|换|(?:actually|rather|make (?:it|that))(?![a-z])", rt::RE_IGNORECASE),
        compile("(?:还是看|还是要|还是|我要的是|要的是|我说的是|说的是|是要|是|要看|就要|要|就看|看|[Tt]he\\s+)"),
        compile("(?:就行了|就行|就好了|就好|就可以了|就可以|就够了|即可|好了|吧|的|了|啊|呀|哈|哦|呢|\\s)+"),
        compile("(?:不是|不要|不用)(?<x>[^，,；;。是要]{1,12}?)[\\s，,]*(?:而是|是|要|换成|改成)"),
        compile("(?:不用|不要|不需要|别|不再)(?<x>[^，,；;。]{1,12}?)(?:分|拆|看)?(?:了|啦|吧|\\s)*$"),
        compile("排序|排名|排行|排列|排|sort(?:ed|ing)?", rt::RE_IGNORECASE),
    });
    return w;
}

bool ascii_alnum(char32_t c) { return rt::is_ascii_letter(c) || rt::is_ascii_digit(c); }

bool pause(char32_t c) { return u32view(U"，,；;：:。！!？?\n\r、 \t").find(c) != u32view::npos; }

// A stretch without what closes it (的, 了, particles) and the blanks around.
u32view bare(u32view s) {
    while (!s.empty() && rt::is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && rt::is_space(s.back())) s.remove_suffix(1);
    if (auto m = words().tail->search(s); m && m->start() > 0) s = s.substr(0, m->start());
    return s;
}

const char32_t* country_of(u32view s) {
    if (auto m = words().country_tail->search(s); m && m->start() > 0) s = s.substr(0, m->start());
    u32 folded = coverage_words::fold(s);
    for (const EnglishCountry& c : kEnglishCountries)
        if (s == u32view(c.value)) return c.value;
    return english_country_value(folded, s);
}

bool whole(const rt::Regex& re, u32view s) { return re.fullmatch(s).has_value(); }

struct Reading {
    ColumnNames& names;
    py::object today;
    py::object spans_fn;
    // The question asks for the amounts in the rows' own currencies (原币):
    // a currency it names is then a value of the currency field, never a
    // currency to show the figures in (原币销售额，不要日元 leaves the yen out).
    bool original = false;

    void ready() {
        if (!today.is_none()) return;
        today = py::module_::import("datetime").attr("date").attr("today")();
        spans_fn = bound_attr_k<"corlith", "_time_spans">();
    }

    bool window_over(u32view s, bool whole_stretch, size_t* end = nullptr) {
        if (s.empty()) return false;
        ready();
        py::object spans = time_spans_of(spans_fn, rt::from_u32(u32(s)), today);
        for (py::handle span : spans) {
            py::tuple t = py::reinterpret_borrow<py::tuple>(span);
            size_t a = t[0].cast<size_t>(), b = t[1].cast<size_t>();
            if (t[2].cast<std::string>() != "window" || a != 0) continue;
            if (whole_stretch && b != s.size()) continue;
            if (end) *end = b;
            return true;
        }
        return false;
    }

    // The kind of what the negated stretch names, whole.
    K kind_of(u32view typed, bool timeless = false) {
        u32view x = bare(typed);
        if (x.size() < typed.size() && whole(*words().shape, typed)) return K::shape;  // 总的
        if (x.empty() || x.size() > 16) return K::none;
        if (whole(*words().grain, x)) return K::grain;
        if (whole(*words().order, x)) return K::order;
        if (whole(*words().count, x)) return K::count;
        // ... unless it is the currency converted to (不要换算成美元, 不用折美元).
        if (whole(*words().currency, x))
            return original && u32view(U"按用以换折转").find(x.front()) == u32view::npos ? K::value : K::currency;
        if (whole(*words().all_of, x)) return K::all_of;
        if (country_of(x)) return K::value;
        if (whole(*words().department, x)) return K::department;
        if (auto g = words().grouping->match(x); g && g->end() < x.size())
            if (auto n = names.name_of(x.substr(g->end())); n && n->kind == N::field) return K::grouping;
        if (auto n = names.name_of(x)) return n->kind == N::metric ? K::metric : n->kind == N::field ? K::field : K::grain;
        if (whole(*words().shape, x)) return K::shape;
        if (whole(*words().code, x)) return K::code;
        if (!timeless && window_over(x, true)) return K::time;
        return K::none;
    }

    // Whether the stretch meant opens with (or, for a shape, holds) a thing
    // of the kind; end: where that thing ends, when it opens the stretch.
    bool opens_with(K kind, u32view y, size_t& end) {
        end = 0;
        if (y.empty()) return false;
        auto leading = [&](const rt::Regex& re) {
            auto m = re.match(y);
            if (!m) return false;
            end = m->end();
            return true;
        };
        switch (kind) {
        case K::grain: return leading(*words().grain);
        case K::order: return leading(*words().order);
        case K::count: return leading(*words().count);
        case K::currency: return leading(*words().currency);
        case K::time: return window_over(y, false, &end);
        case K::shape: return words().shape->search(y).has_value();
        case K::department: return leading(*words().department);
        case K::code: {
            if (!leading(*words().code) || (end < y.size() && ascii_alnum(y[end]))) return false;
            return !names.name_of(y.substr(0, end)).has_value();
        }
        case K::value:
            for (size_t n = std::min<size_t>(y.size(), 12); n >= 2; --n)
                if (country_of(y.substr(0, n))) {
                    end = n;
                    return true;
                }
            return false;
        case K::grouping: {
            auto g = words().grouping->match(y);
            if (!g || g->end() == y.size()) return false;
            size_t rest = 0;
            if (!opens_with(K::field, y.substr(g->end()), rest)) return false;
            end = g->end() + rest;
            return true;
        }
        case K::metric:
        case K::field:
            for (size_t n = std::min<size_t>(y.size(), 12); n >= 1; --n)
                if (auto name = names.name_of(y.substr(0, n)))
                    if ((name->kind == N::metric) == (kind == K::metric) && name->kind != N::grain) {
                        end = n;
                        return true;
                    }
            return false;
        default: return false;
        }
    }

    // Whether the stretch meant ends with a thing of the kind (要订单量，不是销量).
    bool closes_with(K kind, u32view y) {
        y = bare(y);
        if (kind == K::shape) return words().shape->search(y).has_value();
        for (size_t n = std::min<size_t>(y.size(), 12); n >= 1; --n) {
            size_t end = 0;
            u32view tail = y.substr(y.size() - n);
            if (kind_of(tail) == kind || (opens_with(kind, tail, end) && end == tail.size())) return true;
        }
        return false;
    }
};

struct Clause {
    size_t start, end;  // without the pause after it
};

std::vector<Clause> clauses(u32view q) {
    std::vector<Clause> out;
    size_t i = 0;
    while (i < q.size()) {
        while (i < q.size() && pause(q[i])) ++i;
        size_t s = i;
        while (i < q.size() && !pause(q[i])) ++i;
        if (i > s) out.push_back({s, i});
    }
    return out;
}

// The length of the affirmation at the stretch's start (0 when none), and whether it narrows.
size_t affirmation_at(u32view y, bool& narrowing) {
    narrowing = false;
    auto m = words().affirmation->match(y);
    if (!m) return 0;
    u32view head = y.substr(0, m->end());
    narrowing = words().narrowing->search(head).has_value();
    return m->end();
}

// The edit of a correction in passing between clause a and clause b: the
// last thing of a of the kind b opens with replaced by b's, through the
// slip and b's opening; nullopt when no kind is shared.
std::optional<Edit> corrected(Reading& r, u32view q, const Clause& a, const Clause& b) {
    u32view y = q.substr(b.start, b.end - b.start);
    bool narrowing = false;
    size_t aff = affirmation_at(y, narrowing);
    u32view said = q.substr(a.start, a.end - a.start);
    u32view before = bare(said);
    for (K kind : {K::time, K::currency, K::grain, K::order, K::count, K::value, K::grouping, K::metric, K::field}) {
        size_t end = 0;
        size_t head = aff;
        if (!r.opens_with(kind, y.substr(head), end) || !end) {
            head = 0;
            if (!aff || !r.opens_with(kind, y, end) || !end) continue;
        }
        // The last such thing of a, the longest that ends there.
        for (size_t stop = before.size(); stop >= 1; --stop)
            for (size_t n = std::min<size_t>(stop, 12); n >= 1; --n) {
                u32view x = before.substr(stop - n, n);
                if (r.kind_of(x) != kind || bare(x).size() != x.size()) continue;
                size_t x_start = a.start + (before.data() - said.data()) + stop - n;
                u32 text = u32(y.substr(head, end)) + u32(q.substr(x_start + n, a.end - x_start - n));
                return Edit{x_start, b.start + head + end, std::move(text)};
            }
    }
    return std::nullopt;
}

// Whether what is not meant is said again outside the edit (上周各国家销量，要的
// 是订单量不是销量): then dropping it there would keep it elsewhere, and the
// question stays as typed.
bool said_elsewhere(u32view q, u32view x, const Edit& e) {
    x = bare(x);
    if (x.empty()) return false;
    for (size_t at = q.find(x); at != u32view::npos; at = q.find(x, at + 1))
        if (at < e.start || at + x.size() > e.end) return true;
    return false;
}

// A correction in passing: the reading said first and the reading meant,
// both read by the kind of thing they are.

bool gap(char32_t c) { return pause(c) || c == U'—' || c == U'…' || c == U'-' || c == U'~' || c == U'～'; }
bool hard_pause(char32_t c) { return u32view(U"，,；;。！!？?\n\r").find(c) != u32view::npos; }

using Span = std::pair<size_t, size_t>;

// The things of a kind the stretch names, the last first, none inside another.
std::vector<Span> things(Reading& r, K kind, u32view before) {
    std::vector<Span> out;
    if (before.empty()) return out;
    if (kind == K::time) {
        r.ready();
        py::object spans = time_spans_of(r.spans_fn, rt::from_u32(u32(before)), r.today);
        for (py::handle span : spans) {
            py::tuple t = py::reinterpret_borrow<py::tuple>(span);
            if (t[2].cast<std::string>() == "window") out.emplace_back(t[0].cast<size_t>(), t[1].cast<size_t>());
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
    for (size_t stop = before.size(); stop >= 1;) {
        size_t found = 0;
        for (size_t n = std::min<size_t>(stop, 12); n >= 1 && !found; --n) {
            size_t at = stop - n;
            u32view x = before.substr(at, n);
            if (bare(x).size() != x.size() || rt::is_space(x.front())) continue;
            if (kind == K::grain && n < 2) continue;  // 月 of 本月, 天 of 昨天: a time's, not a grain
            if (kind == K::code && ((at > 0 && ascii_alnum(before[at - 1])) || (stop < before.size() && ascii_alnum(before[stop]))))
                continue;
            if (r.kind_of(x, true) == kind) found = n;
        }
        if (found) {
            out.emplace_back(stop - found, stop);
            stop -= found;
        } else {
            --stop;
        }
    }
    return out;
}

// The kinds the stretch meant opens with, the longest reading first.
// A code (SC, TK, Walmart) is told from the words around it in a Chinese
// question only: in English every word is Latin.
std::vector<std::pair<K, size_t>> openings(Reading& r, u32view y, bool codes) {
    std::vector<std::pair<K, size_t>> out;
    for (K kind : {K::time, K::currency, K::grain, K::order, K::count, K::value, K::department, K::grouping, K::metric,
                   K::field, K::code}) {
        if (kind == K::code && !codes) continue;
        size_t end = 0;
        if (r.opens_with(kind, y, end) && end) out.emplace_back(kind, end);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

struct RepairAt {
    std::optional<Edit> edit;
    bool unclear = false;
    size_t end = 0;  // where the correction's clause ends
};

// The correction whose words open the clause at `at`, if they do.
std::optional<RepairAt> repair_at(Reading& r, u32view q, size_t at) {
    const RepairWords& w = repair_words();
    size_t p = at;
    bool interjection = false, wrong = false, bringing = false;
    for (;;) {
        u32view rest = q.substr(p);
        std::optional<rt::Match> m;
        if ((m = w.interjection->match(rest))) interjection = true;
        else if ((m = w.wrong->match(rest))) wrong = true;
        else if ((m = w.bringing->match(rest))) bringing = true;
        else break;
        p += m->end();
        while (p < q.size() && (gap(q[p]) || u32view(U"了啊哈呀哦吧").find(q[p]) != u32view::npos)) ++p;
    }
    if (p >= q.size()) {
        if (wrong) return RepairAt{std::nullopt, true, q.size()};  // 上月销量，不对
        return std::nullopt;
    }
    size_t said_end = at;
    while (said_end > 0 && gap(q[said_end - 1])) --said_end;
    const bool codes = std::any_of(q.begin(), q.end(), [](char32_t c) { return c >= 0x4e00 && c <= 0x9fff; });
    u32view before = q.substr(0, said_end);
    size_t clause_end = p;
    while (clause_end < q.size() && !hard_pause(q[clause_end])) ++clause_end;
    RepairAt unclear{std::nullopt, true, clause_end};
    // The end of the reading meant, with what closes it when nothing more is said there.
    auto closed = [&](size_t end, size_t stop) {
        if (end < stop && w.closing->fullmatch(q.substr(end, stop - end))) return stop;
        return end;
    };
    auto replaced = [&](Span x, u32view meant, size_t end) {
        return RepairAt{Edit{x.first, end, u32(meant) + u32(q.substr(x.second, said_end - x.second))}, false, clause_end};
    };

    // 不是X，是Y; 不要X要Y: X said before is replaced by Y.
    if (auto m = w.named_again->match(q.substr(p))) {
        u32view x = bare(q.substr(p + m->start("x"), m->end("x") - m->start("x")));
        size_t x_at = x.empty() ? u32view::npos : before.rfind(x);
        if (x_at == u32view::npos) return wrong ? std::optional(unclear) : std::nullopt;
        K kind = r.kind_of(x);
        size_t y_at = p + m->end();
        size_t y_stop = y_at;
        while (y_stop < q.size() && !hard_pause(q[y_stop])) ++y_stop;
        clause_end = unclear.end = y_stop;
        size_t end = 0;
        if (kind == K::none || !r.opens_with(kind, q.substr(y_at, y_stop - y_at), end) || !end) return unclear;
        return replaced({x_at, x_at + x.size()}, q.substr(y_at, end), closed(y_at + end, y_stop));
    }
    // An interjection alone brings a reading only with what opens it (哦是三部的, 哦按平台分).
    if (!wrong && !bringing && (!interjection || u32view(U"是按要").find(q[p]) == u32view::npos)) return std::nullopt;
    u32view said = q.substr(p, clause_end - p);
    // 算了不用排序, 不对，不要按国家了: the reading not wanted any more is dropped.
    if (wrong || bringing)
        if (auto m = w.dropped->match(said)) {
            u32view x = bare(said.substr(m->start("x"), m->end("x") - m->start("x")));
            bool any_order = whole(*w.order_word, x);
            K kind = any_order ? K::order : r.kind_of(x);
            if (kind == K::none) return wrong ? std::optional(unclear) : std::nullopt;
            std::vector<Span> ts = things(r, kind, before);
            // What is dropped is the reading said (不用按国家分 after 各国家), or any order (不用排了).
            auto named = [&](u32view v) {
                if (auto g = words().grouping->match(v); g && g->end() < v.size()) v.remove_prefix(g->end());
                return v;
            };
            if (ts.size() != 1 || (!any_order && named(before.substr(ts[0].first, ts[0].second - ts[0].first)) != named(x)))
                return unclear;
            return replaced(ts[0], u32view(), clause_end);
        }
    // The reading meant, after what opens it (是, 要) or with it (按 of a grouping).
    size_t head = 0;
    if (auto m = w.opening->match(said); m && m->end() < said.size()) head = m->end();
    std::vector<std::pair<K, size_t>> kinds = openings(r, said.substr(head), codes);
    if (kinds.empty() && head) {
        kinds = openings(r, said, codes);
        head = 0;
    }
    // Each reading said again in the clause (是英国站的毛利) takes the place of the one of its kind.
    std::vector<std::pair<Span, u32view>> meant;
    size_t pos = p + head;
    for (;;) {
        bool placed = false;
        for (const auto& [kind, end] : kinds) {
            std::vector<Span> ts = things(r, kind, before);
            if (ts.empty()) continue;
            if (ts.size() > 1) return unclear;  // which of them is corrected is not said
            // Two of a kind for one said before (是毛利和销量): both take its place.
            auto same = std::find_if(meant.begin(), meant.end(), [&](const auto& m) { return m.first == ts[0]; });
            if (same != meant.end() && same != meant.end() - 1) return unclear;
            if (same != meant.end()) {
                size_t from = same->second.data() - q.data();
                same->second = q.substr(from, pos + end - from);
            } else {
                meant.emplace_back(ts[0], q.substr(pos, end));
            }
            pos += end;
            placed = true;
            break;
        }
        if (!placed) break;
        size_t next = pos;
        while (next < clause_end && (rt::is_space(q[next]) || u32view(U"的和、跟与及").find(q[next]) != u32view::npos)) ++next;
        if (next >= clause_end || w.closing->fullmatch(q.substr(pos, clause_end - pos))) break;
        kinds = openings(r, q.substr(next, clause_end - next), codes);
        if (kinds.empty()) break;
        pos = next;
    }
    if (!meant.empty()) {
        std::sort(meant.begin(), meant.end(), [](const auto& a, const auto& b) { return a.first.first < b.first.first; });
        u32 text;
        size_t from = meant.front().first.first;
        for (const auto& [x, y] : meant) {
            text += q.substr(from, x.first - from);
            text += y;
            from = x.second;
        }
        text += q.substr(from, said_end - from);
        return RepairAt{Edit{meant.front().first.first, closed(pos, clause_end), std::move(text)}, false, clause_end};
    }
    // Nothing before is of the kind: a reading added (哦是三部的 after no
    // department), unless the words said the reading before was wrong.
    if (wrong) return unclear;
    return std::nullopt;
}

// A word said again in other words (上周销量，就是上周卖了多少件; 美国站销售额，
// 即美国那边卖了多少钱; CPC, i.e. cost per click): the words that open the
// restatement are language, and what follows is read as the rest of the
// question, where a reading equal to one said before adds nothing. A metric
// or a value of a field that differs from the one said before (上月销售额，也就
// 是订单量) is no restatement of it: which is meant is asked. 就是要看, 就是想
// 看 is the verb, not a restatement.
const rt::Regex& restating_words() {
    static const rt::Regex& re = *compile(
        "(?:那)?(?:也就是说|也就是|也即是|也即|就是说|换句话说(?:就是)?|换言之|说白了(?:就是)?|意思是|即是|即|就是(?![要想])"
        "|(?:i\\.e\\.|ie|that is|in other words)(?![a-z]))[\\s，,:：]*",
        rt::RE_IGNORECASE);
    return re;
}

// Whether the restatement names a thing of the kind that differs from all
// of that kind said before, when some were.
bool names_another(Reading& r, K kind, u32view before, u32view said) {
    std::vector<Span> was = things(r, kind, before);
    if (was.empty()) return false;
    auto label = [&](u32view x) -> u32 {
        if (kind == K::value)
            if (const char32_t* c = country_of(x)) return u32(c);
        if (auto n = r.names.name_of(x)) return n->stands_for.empty() ? n->label : n->stands_for;
        return u32(x);
    };
    std::vector<u32> labels;
    for (const Span& s : was) labels.push_back(label(before.substr(s.first, s.second - s.first)));
    for (const Span& s : things(r, kind, said)) {
        u32view x = said.substr(s.first, s.second - s.first);
        if (std::find(labels.begin(), labels.end(), label(x)) == labels.end()) return true;
    }
    return false;
}

// A time said again in other words (近7天，也就是这一周; 黑五，就是感恩节后面那个周五;
// 上季度，也就是上一个整季度): the two agree when one window holds the other,
// and the time said first is read, the restating one going with the words
// that open it. Two windows apart (近7天，也就是上个月) are no restatement of
// one another: which is meant is asked.
std::optional<RepairAt> restated_time(Reading& r, u32view q, size_t said_end, size_t at, size_t from, size_t stop) {
    // The time the restatement opens with, its pieces joined (感恩节 and 后一天).
    size_t y_end = 0;
    if (!r.window_over(q.substr(from, stop - from), false, &y_end) || !y_end) return std::nullopt;
    py::object pieces = time_spans_of(r.spans_fn, rt::from_u32(u32(q.substr(from, stop - from))), r.today);
    for (bool grew = true; grew;) {
        grew = false;
        for (py::handle span : pieces) {
            py::tuple t = py::reinterpret_borrow<py::tuple>(span);
            size_t a = t[0].cast<size_t>(), b = t[1].cast<size_t>();
            if (t[2].cast<std::string>() == "window" && a <= y_end && b > y_end) {
                y_end = b;
                grew = true;
            }
        }
    }
    size_t said_start = said_end;
    while (said_start > 0 && !hard_pause(q[said_start - 1])) --said_start;
    py::object parse = bound_attr_k<"corlith", "parse">();
    auto window_of = [&](u32view text) -> std::optional<std::pair<std::string, std::string>> {
        py::object w = vcall(parse, rt::from_u32(u32(text)));
        if (!rt::is_dict(w) || !rt::truthy(rt::get(w, "matched")) || rt::truthy(rt::get(w, "is_default")))
            return std::nullopt;
        py::object a = rt::get(w, "start"), b = rt::get(w, "end");
        if (!rt::is_str(a) || !rt::is_str(b)) return std::nullopt;
        return std::make_pair(a.cast<std::string>(), b.cast<std::string>());
    };
    auto x = window_of(q.substr(said_start, said_end - said_start));
    if (!x) return std::nullopt;  // a figure or a value restated, with a time of its own
    auto y = window_of(q.substr(from, y_end));
    if (!y) return RepairAt{std::nullopt, true, stop};
    bool holds = (x->first <= y->first && y->second <= x->second) || (y->first <= x->first && x->second <= y->second);
    if (!holds) return RepairAt{std::nullopt, true, stop};
    size_t cut = from + y_end;
    while (cut < stop && rt::is_space(q[cut])) ++cut;
    if (cut < stop && q[cut] == U'的') ++cut;
    return RepairAt{Edit{at, cut, u32()}, false, stop};
}

// The ratios the catalogue holds, each with the figures it divides: a
// definition said after a ratio's name (毛利率，就是毛利除以销售额; ACOS, 即广告
// 花费除以广告销售额) restates it, and the ratio is read; one that divides
// other figures is no restatement of it, and is asked. Each a row.
struct RatioTerms {
    u32view ratio;
    std::initializer_list<u32view> over, under;
};
const RatioTerms kRatioTerms[] = {
    {U"毛利率", {U"毛利"}, {U"销售额"}},
    {U"CPC", {U"广告花费", U"广告费"}, {U"点击量"}},
    {U"ACOS", {U"广告花费", U"广告费"}, {U"广告销售额"}},
};

// The first label a name of a figure stands for (毛利额 → 毛利).
u32 figure_label(Reading& r, u32view x) {
    u32 label(x);
    if (auto n = r.names.name_of(x)) label = n->stands_for.empty() ? n->label : n->stands_for;
    return label.substr(0, label.find(U'|'));
}

// Whether the restatement is a ratio's definition: two figures with a word
// of dividing between them (毛利除以销售额, 毛利/销售额, 毛利占销售额的比例);
// agrees: it divides the ratio's own figures.
bool ratio_definition(Reading& r, u32view before, u32view said, bool& agrees) {
    std::vector<Span> was = things(r, K::metric, before), parts = things(r, K::metric, said);
    if (was.empty() || parts.size() != 2) return false;
    std::reverse(parts.begin(), parts.end());
    u32view between = said.substr(parts[0].second, parts[1].first - parts[0].second);
    while (!between.empty() && rt::is_space(between.front())) between.remove_prefix(1);
    while (!between.empty() && rt::is_space(between.back())) between.remove_suffix(1);
    static const u32view kDividing[] = {U"除以", U"除", U"/", U"÷", U"比", U"比上", U"占", U"除以总"};
    if (std::find(std::begin(kDividing), std::end(kDividing), between) == std::end(kDividing)) return false;
    u32 ratio = figure_label(r, before.substr(was[0].first, was[0].second - was[0].first));
    u32 over = figure_label(r, said.substr(parts[0].first, parts[0].second - parts[0].first));
    u32 under = figure_label(r, said.substr(parts[1].first, parts[1].second - parts[1].first));
    agrees = false;
    for (const RatioTerms& t : kRatioTerms)
        if (coverage_words::fold(ratio) == coverage_words::fold(t.ratio))
            agrees = std::find(t.over.begin(), t.over.end(), u32view(over)) != t.over.end() &&
                     std::find(t.under.begin(), t.under.end(), u32view(under)) != t.under.end();
    return true;
}

std::optional<RepairAt> restatement_at(Reading& r, u32view q, size_t at) {
    auto m = restating_words().match(q.substr(at));
    if (!m || !m->end()) return std::nullopt;
    size_t said_end = at;
    while (said_end > 0 && gap(q[said_end - 1])) --said_end;
    if (!said_end) return std::nullopt;
    size_t from = at + m->end(), stop = from;
    while (stop < q.size() && !hard_pause(q[stop]) && q[stop] != U'—') ++stop;
    if (stop == from) return std::nullopt;
    u32view before = q.substr(0, said_end), said = q.substr(from, stop - from);
    if (bool agrees = false; ratio_definition(r, before, said, agrees))
        return agrees ? RepairAt{Edit{at, stop, u32()}, false, stop} : RepairAt{std::nullopt, true, stop};
    // A figure said in other words and then in the catalogue's (每个销售的击杀数，就是订单量):
    // the restatement is that figure alone, and nothing before names one.
    if (things(r, K::metric, before).empty()) {
        std::vector<Span> m = things(r, K::metric, said);
        if (m.size() == 1 && m[0].first == 0 && m[0].second == said.size()) return RepairAt{Edit{at, from, u32()}, false, stop};
    }
    for (K kind : {K::metric, K::value, K::field, K::department})
        if (names_another(r, kind, before, said)) return RepairAt{std::nullopt, true, stop};
    if (auto time = restated_time(r, q, said_end, at, from, stop)) return time;
    return RepairAt{Edit{at, from, u32()}, false, stop};
}

// 我是说, I mean: a correction's words that may only restate. When nothing
// said before is of the kinds the words after them name, they add to it
// (前5的品牌，我是说销量最高的五个品牌): the words are language.
bool restating_only(u32view q, size_t at, size_t& end) {
    static const rt::Regex& re = *compile("(?:我是说|我的意思是|我意思是|(?:i mean)(?![a-z]))[\\s，,:：]*", rt::RE_IGNORECASE);
    auto m = re.match(q.substr(at));
    if (!m) return false;
    end = at + m->end();
    return end < q.size();
}

}  // namespace

Repair read_repair(u32view q, ColumnNames& names) {
    Repair out;
    Reading r{names, py::none(), py::none(), names_original_currency(q)};
    for (size_t i = 1; i < q.size(); ++i) {
        if (!gap(q[i - 1]) || gap(q[i])) continue;
        std::optional<RepairAt> at = restatement_at(r, q, i);
        if (!at) at = repair_at(r, q, i);
        if (!at) continue;
        if (size_t end = 0; at->unclear && !at->edit && restating_only(q, i, end)) {
            // Nothing before is of the kind the words name: they add, and restate.
            bool added = true;
            u32view before = q.substr(0, i), said = q.substr(end, at->end > end ? at->end - end : 0);
            for (K kind : {K::metric, K::value, K::field, K::department, K::time, K::currency})
                if (names_another(r, kind, before, said)) added = false;
            if (added) at = RepairAt{Edit{i, end, u32()}, false, at->end};
        }
        if (at->unclear) {
            out.unclear = trimmed(q.substr(i, at->end - i));
            return out;
        }
        out.edits.push_back(std::move(*at->edit));
        return out;
    }
    return out;
}

bool may_hold_division(u32view q) {
    return q.find(U'/') != u32view::npos || q.find(U'÷') != u32view::npos || q.find(U'／') != u32view::npos ||
           q.find(U"除以") != u32view::npos;
}

std::vector<Edit> read_ratios(u32view q, ColumnNames& names, u32& unclear) {
    std::vector<Edit> out;
    Reading r{names, py::none(), py::none()};
    static const u32view kDividing[] = {U"除以", U"÷", U"/", U"／"};
    for (size_t i = 0; i < q.size(); ++i) {
        const u32view* sign = std::find_if(std::begin(kDividing), std::end(kDividing),
                                           [&](u32view w) { return q.substr(i, w.size()) == w; });
        if (sign == std::end(kDividing)) continue;
        // The figure that ends right before the sign and the one that opens right after it.
        size_t left_end = i;
        while (left_end && rt::is_space(q[left_end - 1])) --left_end;
        size_t left = left_end;
        for (size_t n = std::min<size_t>(left_end, 12); n >= 1 && left == left_end; --n)
            if (auto name = names.name_of(q.substr(left_end - n, n)); name && name->kind == N::metric) left = left_end - n;
        size_t right = i + sign->size();
        while (right < q.size() && rt::is_space(q[right])) ++right;
        size_t right_len = 0;
        if (left == left_end || !r.opens_with(K::metric, q.substr(right), right_len)) continue;
        u32 over = figure_label(r, q.substr(left, left_end - left));
        u32 under = figure_label(r, q.substr(right, right_len));
        const RatioTerms* held = nullptr;
        for (const RatioTerms& t : kRatioTerms)
            if (std::find(t.over.begin(), t.over.end(), u32view(over)) != t.over.end() &&
                std::find(t.under.begin(), t.under.end(), u32view(under)) != t.under.end())
                held = &t;
        if (!held) {
            unclear = trimmed(q.substr(left, right + right_len - left));
            return {};
        }
        out.push_back(Edit{left, right + right_len, u32(held->ratio)});
        i = right + right_len - 1;
    }
    return out;
}

bool may_hold_percent(u32view q) { return q.find(U'%') != u32view::npos || q.find(U'％') != u32view::npos; }

u32 percent_of_sum(u32view q, ColumnNames& names) {
    // A share, a change or a comparison says what the percent is of.
    static const u32view kOfWhat[] = {U"环比", U"同比", U"占比", U"比例", U"比重", U"增长", U"增幅", U"涨", U"跌",
                                      U"降", U"变化", U"对比", U"相比", U"yoy", U"mom", U"wow", U"share", U"vs"};
    u32 folded = coverage_words::fold(q);
    for (u32view w : kOfWhat)
        if (folded.find(w) != u32::npos) return {};
    std::optional<std::vector<lexicon::Hit>> lexicon_hits;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i] != U'%' && q[i] != U'％') continue;
        size_t at = i;
        while (at && rt::is_space(q[at - 1])) --at;
        if (at && (rt::is_ascii_digit(q[at - 1]) || (q[at - 1] >= U'０' && q[at - 1] <= U'９'))) continue;  // 20%: a number
        // gp%: the percent is part of a figure's name.
        if (!lexicon_hits) lexicon_hits = lexicon::names_in(folded);
        if (std::any_of(lexicon_hits->begin(), lexicon_hits->end(),
                        [&](const lexicon::Hit& h) { return h.start <= i && i < h.end; }))
            continue;
        // The nearest figure named before the percent.
        for (size_t end = at; end >= 1; --end) {
            std::optional<Name> figure;
            for (size_t n = std::min<size_t>(end, 12); n >= 1 && !figure; --n)
                if (auto name = names.name_of(q.substr(end - n, n)); name && name->kind == N::metric &&
                                                                      !rt::cut_out_by_time_word(q, end - n, end))
                    figure = name;
            if (!figure) continue;
            u32 label = figure->stands_for.empty() ? figure->label : figure->stands_for;
            label = label.substr(0, label.find(U'|'));
            bool rate = label.find(U'率') != u32::npos ||
                        std::any_of(std::begin(kRatioTerms), std::end(kRatioTerms),
                                    [&](const RatioTerms& t) { return coverage_words::fold(label) == coverage_words::fold(t.ratio); });
            if (rate) break;
            return label;
        }
    }
    return {};
}

bool may_hold_contrast(u32view q) {
    // A negation of the contrast (不是, 不要, 不用, 不看, 不想, 不需, 别, 非) or a slip's word (错, 更正, 口误, sorry).
    for (size_t i = 0; i < q.size(); ++i) {
        char32_t c = q[i], next = i + 1 < q.size() ? q[i + 1] : U'\0';
        // 别 of 分别, 区别, 类别, 级别 is no negation.
        if (c == U'别' && (i == 0 || u32view(U"分区特个级类性识差判告鉴辨派").find(q[i - 1]) == u32view::npos))
            return true;
        if (c == U'非' || c == U'错' || c == U'误' || (c == U'更' && next == U'正') ||
            (c == U'纠' && next == U'正'))
            return true;
        if (c == U'不' && u32view(U"是要用看想需对不").find(next) != u32view::npos) return true;
        if (c == U's' || c == U'S') {
            auto said = [&](u32view w) {
                if (q.size() - i < w.size()) return false;
                for (size_t k = 0; k < w.size(); ++k)
                    if (rt::ascii_lower(q[i + k]) != w[k]) return false;
                return true;
            };
            if (said(U"sorry") || said(U"sry")) return true;
        }
    }
    return false;
}

std::vector<Edit> read_contrast(u32view q, ColumnNames& names) {
    std::vector<Edit> edits;
    Reading r{names, py::none(), py::none(), names_original_currency(q)};
    std::vector<Clause> cs = clauses(q);
    const ContrastWords& w = words();
    for (size_t k = 0; k < cs.size(); ++k) {
        u32view a = q.substr(cs[k].start, cs[k].end - cs[k].start);
        // X，哦不对，是Y: the last thing of Y's kind before the slip is replaced by Y.
        if (k > 0 && k + 1 < cs.size() && w.slip->fullmatch(a) &&
            (edits.empty() || edits.back().end <= cs[k - 1].start)) {
            if (auto e = corrected(r, q, cs[k - 1], cs[k + 1])) {
                edits.push_back(std::move(*e));
                k = k + 1;
                continue;
            }
        }
        // The negation opens the clause, or follows what it is about (销售额别用人民币).
        auto neg = w.negation->search(a);
        if (!neg || neg->end() == a.size()) continue;
        u32view after = a.substr(neg->end());
        const size_t from = cs[k].start + neg->start();
        // 不是X，是Y: the clause meant is the next one; 不是X是Y: inside this one.
        std::vector<std::pair<u32view, size_t>> splits;  // (X, where Y starts in q)
        if (k + 1 < cs.size()) splits.emplace_back(after, cs[k + 1].start);
        for (size_t p = 1; p < after.size(); ++p) {
            bool narrowing = false;
            if (affirmation_at(after.substr(p), narrowing) &&
                (after[p] == U'是' || after[p] == U'而' || after[p] == U'就' || (after[p] == U'要' && neg->end() - neg->start() >= 2 && a[neg->end() - 1] == U'要')))
                splits.emplace_back(after.substr(0, p), cs[k].start + neg->end() + p);
        }
        bool done = false;
        for (const auto& [x, y_at] : splits) {
            K kind = r.kind_of(x);
            if (kind == K::none) continue;
            size_t y_end = y_at;
            while (y_end < q.size() && !pause(q[y_end])) ++y_end;
            u32view y = q.substr(y_at, y_end - y_at);
            bool narrowing = false;
            size_t aff = affirmation_at(y, narrowing);
            // A value or all of a field: the value meant, after a narrowing word or alone.
            bool keep_head = narrowing && (kind == K::all_of || kind == K::value);
            size_t end = 0;
            bool same = false;
            if (kind == K::all_of) {
                same = narrowing || r.opens_with(K::value, y.substr(aff), end);
            } else {
                same = r.opens_with(kind, y.substr(aff), end) ||
                       (aff && r.opens_with(kind, y, end) && (aff = 0, true));  // 看 or 按 of the thing itself
            }
            if (!same) continue;
            size_t cut = keep_head ? y_at : y_at + aff;
            Edit e{from, cut, u32()};
            if (end && !keep_head && kind != K::shape) {
                e.end = y_at + aff + end;
                e.text = u32(q.substr(y_at + aff, end));
            }
            if (said_elsewhere(q, x, e)) continue;
            edits.push_back(std::move(e));
            k = k + 1;  // the clause meant is read by the readers after
            done = true;
            break;
        }
        if (done) continue;
        // 要Y，不是X and 要的是Y不是X: the negated stretch closes the contrast with
        // what comes before it, in its clause or in the clause before.
        bool inside = neg->start() > 0;
        if (!inside && k == 0) continue;
        K kind = r.kind_of(after);
        if (kind == K::none || kind == K::all_of) continue;
        const Clause& meant = inside ? cs[k] : cs[k - 1];
        u32view y = inside ? a.substr(0, neg->start()) : q.substr(meant.start, meant.end - meant.start);
        bool narrowing = false;
        size_t aff = affirmation_at(y, narrowing);
        size_t end = 0;
        if (!(r.opens_with(kind, y.substr(aff), end) || r.closes_with(kind, y))) continue;
        if (!edits.empty() && edits.back().end > meant.start) continue;
        // What is meant stands; the negated stretch (and the pause before it) goes.
        Edit e{meant.start, cs[k].end, u32(y)};
        if (!said_elsewhere(q, after, e)) edits.push_back(std::move(e));
    }
    return edits;
}

}  // namespace harbex::kestrun::query_syntax_parts
