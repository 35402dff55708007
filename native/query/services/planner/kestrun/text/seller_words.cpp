// Sellers name their figures in everyday words (卖了多少单, 出了多少单, 业绩,
// 最赚钱, 广告投了多少, 曝光, 点击) and some users in English (revenue, orders,
// ad spend, by country, top 5). Each such wording is read here as the label
// the catalogue gives its field, and only when the authorised catalogue
// holds that label: the order count is 订单量 where a field carries that
// label (the field-term vocabulary gives 订单量 and 单量 to the quantity
// field, which counts pieces, not orders). A superlative that names no
// metric (卖得最好) orders by the natural one, and the contract says so.
// Whatever is not read here stays as typed, for the later readers and the
// coverage check to apply or ask about.
#include "text/seller_words.hpp"
#include "text/seller_words_parts.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "text/lexicon.hpp"
#include "metadata_snapshot.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace harbex::kestrun {

namespace seller_words_detail {
namespace {

using rt::u32;
using rt::u32view;

// English time grains after a grouping word: read as the grain words.
const std::vector<std::pair<const char*, const char*>> kEnglishGrains = {
    {"day", "按天"}, {"days", "按天"}, {"date", "按天"}, {"week", "按周"}, {"weeks", "按周"},
    {"month", "按月"}, {"months", "按月"},
};
struct Candidate {
    size_t start, end;
    u32 text;   // what the stretch is read as
    u32 label;  // the label it names (for the disclosure); empty for a fixed word
    Kind kind;
    bool names_metric = false;  // high and low: the wording names its figure
};
// The runs of two ASCII letters or more of a folded name (sp of 亚马逊sp广告).
std::vector<u32> ascii_words(u32view name) {
    std::vector<u32> out;
    for (size_t i = 0; i < name.size();) {
        size_t e = i;
        while (e < name.size() && rt::is_ascii_letter(name[e])) ++e;
        if (e - i >= 2) out.emplace_back(name.substr(i, e - i));
        i = e > i ? e : i + 1;
    }
    return out;
}
// A count of rows as digits: an English number word (top five) made 5.
u32 count_digits(u32view n) {
    static const std::pair<const char32_t*, const char32_t*> kWords[] = {
        {U"one", U"1"}, {U"two", U"2"}, {U"three", U"3"}, {U"four", U"4"}, {U"five", U"5"}, {U"six", U"6"},
        {U"seven", U"7"}, {U"eight", U"8"}, {U"nine", U"9"}, {U"ten", U"10"}, {U"twenty", U"20"}};
    for (const auto& [w, d] : kWords)
        if (n == u32view(w)) return u32(d);
    return u32(n);
}

// The label an English grouping term names: the longest dimension word
// it begins with (「sales team」 before 「sales」).
template <class Fits>
bool english_grouping(u32view term, const Catalogue& c, const Fits& fits, u32& text, u32& label, size_t& used) {
    size_t best = 0;
    for (const lexicon::Name& n : lexicon::names()) {
        const u32& w = n.name;
        if (n.kind != lexicon::Kind::field || !rt::is_ascii(w) || w.size() <= best || !coverage_words::starts(term, w) ||
            (term.size() > w.size() && term[w.size()] != U' '))
            continue;
        u32 held;
        for (const u32& l : n.labels)
            if (c.dimension_labels.count(coverage_words::fold(l)) && fits(l)) {
                held = l;
                break;
            }
        if (held.empty()) held = first_held(n.labels, c.dimension_labels);
        if (held.empty()) continue;
        best = w.size();
        label = held;
        text = U"按" + held;
    }
    for (const auto& [word, grain] : kEnglishGrains) {
        u32 w = rt::u8to32(word);
        if (w.size() <= best || !coverage_words::starts(term, w) || (term.size() > w.size() && term[w.size()] != U' '))
            continue;
        best = w.size();
        label.clear();
        text = rt::u8to32(grain);
    }
    used = best;
    return best > 0;
}
SellerReading read_words(u32view question, u32view q, const std::vector<lexicon::Hit>& hits, const Catalogue& c);

using Spans = std::vector<std::pair<size_t, size_t>>;
Spans hit_spans(const std::vector<lexicon::Hit>& hits) {
    Spans out;
    for (const lexicon::Hit& h : hits) out.emplace_back(h.start, h.end);
    return out;
}

}  // namespace
}  // namespace seller_words_detail

SellerReading read_seller_words(rt::u32view question, py::handle adapter) {
    using namespace seller_words_detail;
    u32 q = coverage_words::fold(question);
    std::vector<lexicon::Hit> hits = lexicon::names_in(q);
    superlative_heads(q, hits);
    Gates gates{q, {}};
    auto row_reads = [&](const Row& r) {
        return r.may_read(gates) && r.re().found_in(q);
    };
    // A warehouse named in English by its country (the UK warehouse, US FBA
    // warehouses) is that country's warehouse as sellers write it in
    // Chinese (英国仓), which the value readers look up.
    // A superlative joined to the figure by a hyphen (highest-revenue
    // country) reads as the two words, as does a value joined to only (TikTok-only).
    if (q.find(U'-') != u32::npos) {
        static const rt::Regex& joined = rt::make_kept<rt::Regex>(
            "(?<![a-z])(?:highest|lowest|best|worst|biggest|largest|smallest|greatest|most|least|fewest|top|bottom)-(?=[a-z0-9])"
            "|(?<=[a-z0-9])-(?=only(?![a-z]))");
        u32 spaced;
        size_t from = 0;
        joined.for_each(q, [&](const rt::Match& m) {
            spaced.append(question.substr(from, m.end() - 1 - from));
            spaced.push_back(U' ');
            from = m.end();
            return true;
        });
        if (from > 0) {
            spaced.append(question.substr(from));
            SellerReading again = read_seller_words(spaced, adapter);
            if (!again.changed) again.question = spaced;
            again.changed = true;
            return again;
        }
    }
    // Clipped words written out (上月德销额, 各牌毛率): the question is read
    // again as written, and each clip's reading is disclosed.
    {
        std::vector<std::pair<u32, u32>> clips;
        u32 written = clipped_words(question, q, hits, adapter, clips);
        if (!written.empty()) {
            SellerReading again = read_seller_words(written, adapter);
            if (!again.changed) again.question = written;
            again.changed = true;
            again.renamed.insert(again.renamed.begin(), clips.begin(), clips.end());
            again.rewrites.insert(again.rewrites.begin(), clips.begin(), clips.end());
            return again;
        }
    }
    // English verbs and warehouses written as their Chinese twins: the
    // question is read again as rewritten.
    if (u32 coded = english_country_codes(question, q, hits); coded != question) {
        SellerReading again = read_seller_words(coded, adapter);
        again.question = again.changed ? again.question : coded;
        again.changed = true;
        return again;
    }
    for (u32 (*rewrite)(u32view, u32view) : {spaced_words, english_verbs, english_warehouses}) {
        u32 rewritten = rewrite(question, q);
        if (rewritten == question) continue;
        SellerReading again = read_seller_words(rewritten, adapter);
        again.question = again.changed ? again.question : rewritten;
        again.changed = true;
        return again;
    }
    // A value named by another English head noun is one no reader here
    // places: the question is read as typed, and asked about.
    if (std::any_of(hits.begin(), hits.end(), [](const lexicon::Hit& h) { return h.head_of_value; })) {
        SellerReading same;
        same.question = u32(question);
        return same;
    }
    // An ASIN the question does not label names its dataset.
    bool asin = q.find(U"asin") == u32::npos && coverage_words::grammar().asin->found_in(q);
    bool any = asin || std::any_of(hits.begin(), hits.end(),
                           [](const lexicon::Hit& h) {
                               return h.name->kind != lexicon::Kind::other && (!h.own || h.name->labels.size() > 1);
                           }) ||
               std::any_of(rows().begin(), rows().end(), row_reads) || !lexicon::slips_in(q, hit_spans(hits)).empty() ||
               std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                   return h.name->kind == lexicon::Kind::metric &&
                          (units::unit_after_label().match(q, h.end) || units::magnitude_after_label().match(q, h.end) ||
                           units::reach_after_label().match(q, h.end) ||
                           units::reach_before_label().search(q.substr(0, h.start), h.start > 8 ? h.start - 8 : 0));
               });
    if (!any) {
        SellerReading same;
        same.question = u32(question);
        return same;
    }
    Catalogue scratch;
    const Catalogue& c = catalogue_for(adapter, scratch);
    SellerReading out = read_words(question, q, hits, c);
    // A wording read as a label one dataset alone carries (广告投了多少 as
    // 广告花费) names that dataset: the question is planned there at once.
    auto carried_once = [&](const auto& r) {
        u32 label = coverage_words::fold(r.second);
        auto holders = [&](const u32& l) {
            return std::count_if(c.dataset_labels.begin(), c.dataset_labels.end(), [&](const auto& d) {
                return std::find(d.second.begin(), d.second.end(), l) != d.second.end();
            });
        };
        if (holders(label) != 1) return false;
        // An English name of the lexicon that stands for another label held
        // elsewhere as well (ad spend: 广告花费 or 广告费) names no one dataset;
        // it is placed as its Chinese label written out would be (上周广告花费).
        // The trade's Chinese words (打广告, 投流) keep the ads' own dataset.
        u32 typed = coverage_words::fold(r.first);
        if (!std::all_of(typed.begin(), typed.end(), [](char32_t ch) { return ch < 0x80; })) return true;
        for (const lexicon::Hit& h : hits)
            if (h.name->labels.size() > 1 && q.substr(h.start, h.end - h.start) == typed &&
                std::any_of(h.name->labels.begin(), h.name->labels.end(), [&](const u32& l) {
                    u32 other = coverage_words::fold(l);
                    return other != label && holders(other) > 0;
                }))
                return false;
        return true;
    };
    for (const auto* list : {&out.renamed, &out.slipped, &out.initialled})
        for (const auto& r : *list)
            if (carried_once(r) && std::find(out.only_there.begin(), out.only_there.end(), r.second) == out.only_there.end())
                out.only_there.push_back(r.second);
    // An ASIN names the field only some datasets hold, as its label would.
    u32 read = coverage_words::fold(out.question), raw = out.question;
    if (asin && c.dimension_labels.count(U"asin") && read.find(U"asin") == u32::npos) {
        read += U" asin";
        raw += U" ASIN";
        if (carried_once(std::pair<u32, u32>(U"", U"ASIN"))) out.only_there.push_back(U"ASIN");
    }
    if (!out.only_there.empty()) {
        std::vector<std::string> words;
        out.dataset = only_dataset(read, raw, c, words);
        if (!out.dataset.empty()) {
            auto shown = c.display_names.find(out.dataset);
            if (shown != c.display_names.end()) out.dataset_name = shown->second;
        }
    }
    return out;
}

std::string only_dataset_named(rt::u32view question, py::handle adapter, std::vector<std::string>& words) {
    using namespace seller_words_detail;
    words.clear();
    Catalogue scratch;
    return only_dataset(coverage_words::fold(question), question, catalogue_for(adapter, scratch), words);
}

namespace seller_words_detail {
namespace {

// A figure that closes its clause as a follow-up to what was asked before it:
// 呢, or 也 with a verb of asking (也要, 也看看, 也查下), right after it.
bool asked_as_follow_up(u32view q, size_t end) {
    while (end < q.size() && rt::is_space(q[end])) ++end;
    if (end < q.size() && q[end] == U'的') ++end;
    if (end >= q.size()) return false;
    if (q[end] == U'呢') return true;
    return q[end] == U'也' && end + 1 < q.size() && u32view(U"要看查拉列算报给出来加带").find(q[end + 1]) != u32view::npos;
}

// A field's everyday name right after a code, over 的 or a demonstrative
// (ED-3001这个SKU, TT-US-01-4001的sku, ED-1001和ED-2001这两个SKU): the
// codes said again, not a field to read (nor to group by; the values' own
// field groups a count of them); the coverage check owns the noun. A code here
// holds a hyphen and a digit, or is an ASIN.
bool restates_code(u32view q, size_t start) {
    static const rt::Regex& before = rt::make_kept<rt::Regex>(
        R"re((?<![a-z0-9\-_])(?:(?=[a-z0-9_]*-)(?=[a-z0-9\-_]*[0-9])[a-z0-9][a-z0-9\-_]*[a-z0-9]|b0[a-z0-9]{8})\s*的?\s*(?:这一个|这个|那个|这款|那款|这条|那条|这只|这支|该|此|(?:这|那)(?:几|些|两|俩|[0-9一二三四五六七八九十]{1,2})?\s*(?:个|款|条|只|支)?)?\s*$)re");
    size_t from = start > 48 ? start - 48 : 0;
    return before.found_in(q.substr(from, start - from));
}

SellerReading read_words(u32view question, u32view q, const std::vector<lexicon::Hit>& hits, const Catalogue& c) {
    SellerReading out;
    out.question = u32(question);
    std::vector<Span> kept = label_spans(q, c);
    // A label whose last characters the lexicon read as the start of a
    // figure (仓库 of 各仓库存) is not read as itself.
    {
        std::vector<size_t> hit_end_at(q.size() + 1, 0);  // the end of the hit that starts at each place
        for (const lexicon::Hit& h : hits) hit_end_at[h.start] = h.end;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const Span& k) {
                                      for (size_t at = k.start + 1; at < k.end; ++at)
                                          if (hit_end_at[at] > k.end) return true;
                                      return false;
                                  }),
                   kept.end());
    }
    // A field's label the lexicon read as a figure where it stands (销售 at
    // the end of 各国上月销售) is the figure there, not the field.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Span& k) {
                                  return std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                                      return h.name->place == lexicon::Place::figure && h.start == k.start &&
                                             h.end == k.end;
                                  });
                              }),
               kept.end());
    // A label after a code's hyphen is a piece of the code (SP-智能台灯-品牌).
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Span& s) {
                                  return s.start >= 2 && q[s.start - 1] == U'-' && !rt::is_space(q[s.start - 2]) &&
                                         q[s.start - 2] != U'-';
                              }),
               kept.end());

    std::vector<Candidate> found;
    // The lexicon's names: a figure or a field as the label the catalogue
    // holds; another concept (净利润, 点击率) as typed, so that no shorter
    // name reads inside it.
    // A name that may stand for several labels stands for the first one a
    // dataset holds together with every other label the question names
    // (stock on hand by warehouse: the inventory dataset's 可售库存); a name
    // whose labels are alternatives the question must narrow (sku) reads
    // only when exactly one of them is held so.
    std::vector<u32> others;
    for (const Span& s : outermost(kept))
        if (std::none_of(hits.begin(), hits.end(),
                         [&](const lexicon::Hit& h) { return !h.own && h.start <= s.start && s.end <= h.end; }))
            others.emplace_back(q.substr(s.start, s.end - s.start));
    for (const lexicon::Hit& h : hits) {
        if (h.own) others.push_back(h.name->name);
        else if (h.name->labels.size() == 1) others.push_back(coverage_words::fold(h.name->labels[0]));
    }
    // own: the label must be the dataset's own label, not one of its other names.
    auto together = [&](const u32& label, bool own = false) {
        u32 l = coverage_words::fold(label);
        for (size_t i = 0; i < c.dataset_labels.size(); ++i) {
            const std::vector<u32>& d = c.dataset_labels[i].second;
            auto has = [&](const u32& w) { return std::find(d.begin(), d.end(), w) != d.end(); };
            const std::vector<u32>& v = own ? c.dataset_verbose[i] : d;
            if (std::find(v.begin(), v.end(), l) != v.end() &&
                std::all_of(others.begin(), others.end(), [&](const u32& o) { return o == l || has(o); }))
                return true;
        }
        return false;
    };
    if (coverage_words::grammar().asin->found_in(q) && c.dimension_labels.count(U"asin")) others.push_back(U"asin");
    for (const lexicon::Hit& h : hits) {
        // A label that no dataset holds as its own with the rest of the question
        // reads as another of its labels that one does (广告费 beside an ASIN:
        // the advertising dataset's 广告花费).
        if (h.own) {
            if (h.name->labels.size() < 2 || together(h.name->name, true)) continue;
            const std::set<u32>& held = h.name->kind == lexicon::Kind::metric ? c.metric_labels : c.dimension_labels;
            for (const u32& l : h.name->labels)
                if (held.count(coverage_words::fold(l)) && together(l, true)) {
                    found.push_back({h.start, h.end, l, l, Kind::named});
                    break;
                }
            continue;
        }
        if (h.name->kind == lexicon::Kind::field && restates_code(q, h.start)) continue;
        Candidate cand{h.start, h.end, u32(), u32(), Kind::named};
        if (h.name->kind == lexicon::Kind::other) {
            cand.kind = Kind::plain;
            cand.text = u32(question.substr(h.start, h.end - h.start));
        } else {
            const std::set<u32>& held = h.name->kind == lexicon::Kind::metric ? c.metric_labels : c.dimension_labels;
            std::vector<u32> fit;
            for (const u32& l : h.name->labels)
                if (held.count(coverage_words::fold(l)) && together(l)) fit.push_back(l);
            cand.label = fit.empty() ? first_held(h.name->labels, held) : fit[0];
            if (cand.label.empty()) continue;
            cand.text = cand.label;
            // A figure's name that says it is summed (总销售额, 销售总额, total
            // sales) keeps saying so where it did, for the readers of one
            // total over all rows (所有平台的总销售额): 总 before the label,
            // 合计 after it (点击总数, so that the word before stays joined).
            if (h.name->kind == lexicon::Kind::metric && cand.label.find(U'总') == u32::npos) {
                u32view typed = q.substr(h.start, h.end - h.start);
                if (typed.starts_with(U'总') || typed.starts_with(U"total"))
                    cand.text = U"总" + cand.label;
                else if (typed.find(U'总') != u32view::npos || typed.find(U"total") != u32view::npos)
                    cand.text = cand.label + U"合计";
            }
            // A label right before that begins the one read is part of it (库存能周转多少天).
            u32 label = coverage_words::fold(cand.label);
            for (const Span& k : kept)
                if (k.end == cand.start && k.end - k.start < label.size() &&
                    coverage_words::starts(label, q.substr(k.start, k.end - k.start)))
                    cand.start = k.start;
        }
        if (!inside({cand.start, cand.end}, kept)) found.push_back(std::move(cand));
    }
    // What only the datasets that hold the spend hold: an ASIN, or a field
    // label some other dataset lacks (广告活动, 广告组).
    auto only_with_spend = [&](const std::vector<u32>& spend) {
        if (coverage_words::grammar().asin->found_in(q)) return true;
        // A campaign named by its ad type and what it advertises or how it
        // matches (SP-露营灯-自动, SB-lamp-exact); a code of letters and digits
        // alone (SP-01, SP-US-01) may be any product code.
        static const rt::Regex& campaign = rt::make_kept<rt::Regex>(
            R"re((?<![a-z0-9\-])s[pbd][-_](?:[^\s]*[\x{4e00}-\x{9fff}]|[^\s]*(?<![a-z])(?:auto|manual|exact|phrase|broad)(?![a-z])))re");
        if (campaign.found_in(q)) return true;
        // Campaigns counted or picked out by the noun alone (露营灯的几个活动, 那些活动,
        // 每个活动): the ads' campaigns, which only those datasets hold.
        static const rt::Regex& campaigns = rt::make_kept<rt::Regex>(
            R"re((?:的|个|些|各|每|哪)\s*活动(?![期价日费中前后时力量动]))re");
        if (campaigns.found_in(q)) return true;
        std::vector<u32> folded;
        for (const u32& l : spend) folded.push_back(coverage_words::fold(l));
        auto spends = [&](const auto& d) {
            return std::any_of(folded.begin(), folded.end(), [&](const u32& l) {
                return std::find(d.second.begin(), d.second.end(), l) != d.second.end();
            });
        };
        // A word of the name of a dataset that holds the spend (SP of
        // 亚马逊SP广告: the ad type), standing alone, when no other
        // dataset's name has it.
        for (const auto& [alias, shown] : c.display_names) {
            auto d = std::find_if(c.dataset_labels.begin(), c.dataset_labels.end(),
                                  [&](const auto& e) { return e.first == alias; });
            if (d == c.dataset_labels.end() || !spends(*d)) continue;
            for (const u32& word : ascii_words(coverage_words::fold(rt::u8to32(shown.c_str())))) {
                bool own = std::none_of(c.display_names.begin(), c.display_names.end(), [&](const auto& other) {
                    return other.first != alias &&
                           coverage_words::fold(rt::u8to32(other.second.c_str())).find(word) != u32::npos;
                });
                if (!own) continue;
                for (size_t at = q.find(word); at != u32::npos; at = q.find(word, at + 1))
                    if (coverage_words::stands_alone(q, at, at + word.size())) return true;
            }
        }
        for (const Span& s : outermost(kept)) {
            u32 w(q.substr(s.start, s.end - s.start));
            if (!c.dimension_labels.count(w)) continue;
            bool specific = false, all_spend = true;
            for (const auto& d : c.dataset_labels) {
                bool has = std::find(d.second.begin(), d.second.end(), w) != d.second.end();
                if (!has) specific = true;
                else if (!spends(d)) all_spend = false;
            }
            if (specific && all_spend) return true;
        }
        return false;
    };
    auto introduced_field_at = [&](size_t at) {
        static const rt::Regex& grouping = rt::make_kept<rt::Regex>("(?:各个|各位|各|每一个|每个|每位|每|按照|按|哪一个|哪个|哪位)\\s*$");
        return std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
            return h.start == at && h.name->kind == lexicon::Kind::field;
        }) && grouping.search(q.substr(0, at), at > 6 ? at - 6 : 0);
    };
    Gates gates{q, {}};
    for (const Row& row : rows()) {
        if (!row.may_read(gates) || (row.with_ad_value && !only_with_spend(row.labels))) continue;
        row.re().for_each(q, [&](const rt::Match& m) {
            Candidate cand{m.start(), m.end(), u32(), u32(), row.kind, row.names_metric};
            switch (row.kind) {
                case Kind::metric:
                    cand.label = first_held(row.labels, c.metric_labels);
                    cand.text = cand.label;
                    break;
                case Kind::fixed: cand.text = row.labels[0]; break;
                case Kind::field:
                    // A longer field name of the lexicon that starts inside the
                    // wording (各业务员名字, 各开发负责的品) is read whole instead.
                    if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                            return h.name->kind == lexicon::Kind::field && cand.start <= h.start && h.start < cand.end &&
                                   h.end > cand.end;
                        }))
                        return true;
                    cand.text = cand.label = first_held(row.labels, c.dimension_labels);
                    if (cand.label.empty()) return true;
                    if (row.each) cand.text = U"各" + cand.label;
                    if (row.alone) {
                        // The rows ranked are another field's where the question names one.
                        auto outside = [&](size_t s, size_t e) { return e <= cand.start || s >= cand.end; };
                        const std::vector<Span> labels = outermost(kept);
                        bool other = std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                            return h.name->kind == lexicon::Kind::field && outside(h.start, h.end);
                        }) || std::any_of(labels.begin(), labels.end(), [&](const Span& k) {
                            return outside(k.start, k.end) && c.dimension_labels.count(u32(q.substr(k.start, k.end - k.start)));
                        });
                        if (other) {
                            cand.kind = Kind::fixed;
                            cand.text.clear();
                            cand.label.clear();
                            break;
                        }
                        // Of a dataset that holds a figure named with it; by the pieces where none is.
                        std::vector<u32> named;
                        for (const lexicon::Hit& h : hits)
                            if (h.name->kind == lexicon::Kind::metric && outside(h.start, h.end))
                                named.push_back(h.own ? h.name->name : first_held(h.name->labels, c.metric_labels));
                        // Every label, the shorter inside a longer too (销量 of 近30天销量, which a
                        // time word may own): the field is of a dataset that holds one of them.
                        for (const Span& k : kept)
                            if (outside(k.start, k.end) && c.metric_labels.count(u32(q.substr(k.start, k.end - k.start))))
                                named.emplace_back(q.substr(k.start, k.end - k.start));
                        named.erase(std::remove(named.begin(), named.end(), u32()), named.end());
                        if (named.empty()) named.push_back(U"销量");
                        for (const u32& l : row.labels)
                            if (c.dimension_labels.count(coverage_words::fold(l)) &&
                                std::any_of(named.begin(), named.end(), [&](const u32& m) {
                                    return std::any_of(c.dataset_labels.begin(), c.dataset_labels.end(), [&](const auto& d) {
                                        auto has = [&](const u32& w) { return std::find(d.second.begin(), d.second.end(), w) != d.second.end(); };
                                        return has(coverage_words::fold(l)) && has(coverage_words::fold(m));
                                    });
                                })) {
                                cand.label = l;
                                break;
                            }
                        cand.text = cand.label;
                        // No figure named: the pieces sold rank them.
                        bool none = std::none_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                            return h.name->kind == lexicon::Kind::metric && outside(h.start, h.end);
                        }) && std::none_of(labels.begin(), labels.end(), [&](const Span& k) {
                            return outside(k.start, k.end) && c.metric_labels.count(u32(q.substr(k.start, k.end - k.start)));
                        });
                        if (none) cand.text += U"销量";
                    }
                    break;
                case Kind::value: cand.text = cand.label = row.labels[0]; break;
                case Kind::swing: {
                    // With a comparison named (环比, 同比, 跟上周比) the change is that
                    // one's; else the period before.
                    static const std::vector<u32>& compare = rt::keep(std::vector<u32>{U"比", U"vs", U"相较", U"较上"});
                    bool named = std::any_of(compare.begin(), compare.end(), [&](const u32& w) { return q.find(w) != u32::npos; });
                    cand.text = named ? U"" : U"环比";
                    cand.label = row.labels[0];
                    out.compared_as_asked = named;
                    break;
                }
                case Kind::rank: cand.text = u32(question.substr(m.start(), m.end() - m.start())); break;
                case Kind::aside:
                    cand.text = u32(question.substr(m.start("d"), m.end("d") - m.start("d")));
                    if (!row.labels.empty()) cand.text += row.labels[0];
                    break;
                case Kind::top: cand.text = row.labels[0] + count_digits(m.group("n")); break;
                case Kind::high:
                case Kind::low:
                case Kind::lead:
                case Kind::trail:
                case Kind::front:
                case Kind::more:
                case Kind::less: cand.label = first_held(row.labels, c.metric_labels); break;
                case Kind::wise: {
                    // The field word it follows is the grouping; after anything else it stays as typed.
                    auto h = std::find_if(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                        return h.end == m.start() && h.name->kind == lexicon::Kind::field;
                    });
                    if (h == hits.end()) return true;
                    cand.label = first_held(h->name->labels, c.dimension_labels);
                    if (cand.label.empty()) return true;
                    cand.start = h->start;
                    cand.text = U"按" + cand.label;
                    break;
                }
                case Kind::grouping: {
                    size_t used = 0;
                    u32view term = m.group("d");
                    // A figure's word before the field of wise (sales country-wise): the field alone.
                    if (size_t blank = term.find(U' '); blank != u32view::npos && q.substr(m.end() - 4, 4) == U"wise" &&
                                                        !english_grouping(term, c, together, cand.text, cand.label, used) &&
                                                        english_grouping(term.substr(blank + 1), c, together, cand.text, cand.label, used))
                        cand.start = m.start("d") + blank + 1;
                    if (cand.start != m.start()) {
                        cand.end = m.end();
                        break;
                    }
                    if (!english_grouping(term, c, together, cand.text, cand.label, used)) {
                        // by and a figure (top 3 ad groups by ad sales): the order, read as 按.
                        size_t d = m.start("d");
                        bool figure = std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                            return h.start == d && h.name->kind == lexicon::Kind::metric;
                        });
                        if (!figure) return true;
                        cand.end = d;
                        cand.text = U"按";
                        cand.kind = Kind::fixed;
                        break;
                    }
                    // The field read whole before the rest of its grouping (country wise) takes it too.
                    cand.end = m.start("d") + used == m.end("d") ? m.end() : m.start("d") + used;
                    // A longer field name of the lexicon at the same place (各ad group name,
                    // 各pmc编码) is read whole, as that name.
                    for (const lexicon::Hit& h : hits)
                        if (h.start == m.start("d") && h.end > cand.end && h.name->kind == lexicon::Kind::field) {
                            u32 held = first_held(h.name->labels, c.dimension_labels);
                            if (held.empty()) continue;
                            cand.label = held;
                            cand.text = U"按" + held;
                            cand.end = h.end;
                        }
                    break;
                }
                case Kind::all_of: {
                    size_t used = 0;
                    if (!english_grouping(m.group("d"), c, together, cand.text, cand.label, used) || cand.label.empty())
                        return true;
                    cand.text = U"所有" + cand.label;
                    // Across all the sites is the figure over them, as combined: one total.
                    if (q.substr(m.start(), 7) == U"across ") cand.text += U"合计";
                    cand.kind = Kind::grouping;
                    cand.end = m.start("d") + used;
                    break;
                }
                default: break;
            }
            if ((row.kind == Kind::metric || row.kind == Kind::high || row.kind == Kind::low || row.kind == Kind::lead ||
                 row.kind == Kind::trail || row.kind == Kind::front || row.kind == Kind::more || row.kind == Kind::less) &&
                cand.label.empty())
                return true;
            // A field's name that a word of grouping introduces (各销售的订单) is that
            // field, not the verb of a figure.
            if (row.kind != Kind::fixed && row.kind != Kind::field && introduced_field_at(cand.start)) return true;
            // A verb right before the label it stands for (投了多少广告费) is only the verb.
            if (row.kind == Kind::metric) {
                size_t next = cand.end;
                while (next < q.size() && rt::is_space(q[next])) ++next;
                for (const u32& l : row.labels)
                    if (c.metric_labels.count(coverage_words::fold(l)) && coverage_words::starts(q.substr(next), l)) {
                        cand.text.clear();
                        cand.label.clear();
                        break;
                    }
                // And right before or after another figure the question names (卖了多少销售额,
                // 毛利回来多少): the verb is that figure's.
                // A figure after it that is asked as a follow-up (卖了多少 毛利呢, 卖了多少 广告费也要)
                // is a figure of its own beside the verb's.
                size_t prev = cand.start;
                while (prev > 0 && rt::is_space(q[prev - 1])) --prev;
                if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                        return (h.end == prev || (h.start == next && !(next > cand.end && asked_as_follow_up(q, h.end)))) &&
                               h.name->kind == lexicon::Kind::metric;
                    })) {
                    cand.text.clear();
                    cand.label.clear();
                }
            }
            if (!inside({cand.start, cand.end}, kept)) found.push_back(std::move(cand));
            return true;
        });
    }
    // A unit after a figure's own name (订单 多少 个, 销量有几件): the amount of that figure.
    {
        std::vector<std::pair<size_t, u32>> figures;  // where a figure's name ends, its label
        for (const lexicon::Hit& h : hits)
            if (h.name->kind == lexicon::Kind::metric) {
                u32 label = h.own ? h.name->name : first_held(h.name->labels, c.metric_labels);
                if (!label.empty()) figures.emplace_back(h.end, coverage_words::fold(label));
            }
        for (const Span& k : outermost(label_spans(q, c, true)))
            figures.emplace_back(k.end, u32(q.substr(k.start, k.end - k.start)));
        // A verb of reaching a figure, after its name or before it.
        for (const lexicon::Hit& h : hits) {
            if (h.name->kind != lexicon::Kind::metric) continue;
            std::optional<rt::Match> m = units::reach_after_label().match(q, h.end);
            if (!m) {
                size_t from = h.start > 8 ? h.start - 8 : 0;
                m = units::reach_before_label().search(q.substr(0, h.start), from);
            }
            if (m) found.push_back({m->start("v"), m->end("v"), u32(), u32(), Kind::fixed});
        }
        for (const auto& [end, label] : figures) {
            std::optional<rt::Match> m = units::unit_after_label().match(q, end);
            if (m && units::unit_fits(label, m->group("u"))) {
                found.push_back({m->start(), m->end("u"), U"多少", u32(), Kind::fixed});
                continue;
            }
            m = units::magnitude_after_label().match(q, end);
            if (m && units::unit_fits(label, U"块")) found.push_back({m->start(), m->end(), U"多少", u32(), Kind::fixed});
        }
    }
    // Earliest first, the longer of two at one place; no overlaps. Of two
    // readings of one stretch, a row's (read with the words around it: 毛利体量
    // is the profit's size) goes before the lexicon's bare name (体量, the sales).
    auto order = [](std::vector<Candidate>& list) {
        std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
            if (a.start != b.start) return a.start < b.start;
            if (a.end != b.end) return a.end > b.end;
            return a.kind != Kind::named && b.kind == Kind::named;
        });
        std::vector<Candidate> taken;
        for (Candidate& cand : list)
            if (taken.empty() || cand.start >= taken.back().end) taken.push_back(std::move(cand));
        return taken;
    };
    std::vector<Candidate> taken = order(found);
    // Slips of a name or label, where nothing else reads.
    Spans blocked = hit_spans(hits);
    for (const Span& k : kept) blocked.emplace_back(k.start, k.end);
    for (const Candidate& t : taken) blocked.emplace_back(t.start, t.end);
    for (const lexicon::Slip& slip : lexicon::slips_in(q, blocked)) {
        u32 label = first_held(*slip.labels, c.metric_labels);
        if (label.empty()) label = first_held(*slip.labels, c.dimension_labels);
        if (label.empty()) continue;
        Candidate cand{slip.start, slip.end, label, label, slip.initials ? Kind::initials : Kind::slip};
        if (!slip.word.empty()) cand.text = u32(slip.word);  // a value's place word (德国战): that word
        // A slip that shares its first character with a name before it
        // (各仓库村: 仓库 and 库村) takes that name's rest along: the field's
        // label where the rest stands as the field (各仓), else as typed
        // (美西仓, a value's last character).
        auto after = std::upper_bound(hits.begin(), hits.end(), slip.start,
                                      [](size_t at, const lexicon::Hit& h) { return at < h.start; });
        if (after != hits.begin())
            if (const lexicon::Hit& h = *std::prev(after); h.start < slip.start && slip.start < h.end) {
                u32 rest(question.substr(h.start, slip.start - h.start));
                // The rest read with the character before it, which decides whether a field stands there.
                size_t from = h.start > 0 ? h.start - 1 : 0;
                for (const lexicon::Hit& p : lexicon::names_in(q.substr(from, slip.start - from)))
                    if (p.start + from == h.start && p.end + from == slip.start &&
                        p.name->kind == lexicon::Kind::field) {
                        u32 held = first_held(p.name->labels, c.dimension_labels);
                        if (!held.empty()) rest = held;
                    }
                cand.start = h.start;
                cand.text = rest + label;
            }
        taken.push_back(std::move(cand));
    }
    taken = order(taken);
    bool reads = std::any_of(taken.begin(), taken.end(), [](const Candidate& t) { return t.kind != Kind::plain; });
    if (!reads) return out;

    // A superlative orders by the one metric the question names, else by its
    // own; with two or more named, which one it means is asked.
    // Where one is named apart from it (哪个小组卖得最多（销售额）, 最好卖的品牌，看毛利),
    // the superlative is read as that metric's, so that no field before it
    // is taken for the order.
    std::set<u32> named;
    std::set<size_t> named_ends;
    for (const Span& m : outermost(label_spans(q, c, true))) {
        named.insert(u32(q.substr(m.start, m.end - m.start)));
        named_ends.insert(m.end);
    }
    for (const Candidate& t : taken)
        if ((t.kind == Kind::metric || t.kind == Kind::named || t.kind == Kind::slip || t.kind == Kind::initials) &&
            c.metric_labels.count(t.label)) {
            named.insert(t.label);
            named_ends.insert(t.end);
        }
    auto named_right_before = [&](size_t at) {
        while (at > 0 && (rt::is_space(q[at - 1]) || q[at - 1] == U'的')) --at;
        return named_ends.count(at) > 0;
    };
    // An English superlative before a field, with the metric between them or
    // not (the lowest margin brand, highest-revenue country, best brand by
    // profit): the field's row that ranks so, as 毛利率最低的品牌 reads; a
    // plural (lowest margin brands) ranks all the field's rows.
    {
        const rt::Regex& superlative = english_superlative();
        auto is_field = [&](const Candidate& t) {
            return t.kind == Kind::named && c.dimension_labels.count(coverage_words::fold(t.label));
        };
        auto is_metric = [&](const Candidate& t) {
            return (t.kind == Kind::named || t.kind == Kind::metric) && c.metric_labels.count(coverage_words::fold(t.label));
        };
        auto joined = [&](size_t a, size_t b) {
            return std::all_of(q.begin() + a, q.begin() + b, [](char32_t ch) { return rt::is_space(ch) || ch == U'-'; });
        };
        for (size_t k = 0; k < taken.size(); ++k) {
            if (!is_field(taken[k])) continue;
            size_t first = k;
            if (k > 0 && is_metric(taken[k - 1]) && joined(taken[k - 1].end, taken[k].start)) first = k - 1;
            size_t floor = first > 0 ? taken[first - 1].end : 0;
            size_t at = taken[first].start;
            if (at < floor + 2) continue;
            size_t from_at = at > floor + 24 ? at - 24 : floor;
            std::optional<rt::Match> m = superlative.search(q.substr(0, at), from_at);
            if (!m) continue;
            bool high = m->matched("h");
            u32 word = high ? U"最高" : U"最低";
            u32view typed = question.substr(taken[k].start, taken[k].end - taken[k].start);
            bool plural = typed.size() > 3 && (typed.back() == U's' || typed.back() == U'S');
            Candidate& field = taken[k];
            if (first == k) {
                // The metric comes after (best brand by profit, worst channels by orders).
                if (plural) {
                    if (k + 2 >= taken.size() || taken[k + 1].text != U"按" || !is_metric(taken[k + 2])) continue;
                    taken[k + 2].text += high ? U"从高到低" : U"从低到高";
                    field.text = U"各" + field.text;
                } else {
                    field.text = word + U"的" + field.text;
                }
                field.start = m->start();
            } else {
                Candidate& metric = taken[first];
                u32 label = metric.text;
                metric.start = m->start();
                if (plural) {
                    metric.text = U"各" + field.text;
                    field.text = label + (high ? U"从高到低" : U"从低到高");
                } else {
                    metric.text = label + word + U"的";
                }
            }
        }
    }
    // A ranking right after a field read here is a ranking of that field's
    // rows; without one it stays as typed (a ranking of what is asked).
    for (size_t k = 1; k < taken.size(); ++k) {
        const Candidate& before = taken[k - 1];
        if (taken[k].kind != Kind::rank || before.kind != Kind::named ||
            !c.dimension_labels.count(coverage_words::fold(before.label)))
            continue;
        u32view gap = q.substr(before.end, taken[k].start - before.end);
        if (std::all_of(gap.begin(), gap.end(), [](char32_t ch) { return rt::is_space(ch); })) {
            taken[k - 1].text = U"各" + before.text;
            taken[k].text = U"排名";
        }
    }
    u32 read;
    size_t from = 0;
    for (size_t k = 0; k < taken.size(); ++k) {
        Candidate& t = taken[k];
        u32 typed(question.substr(t.start, t.end - t.start));
        if (t.kind == Kind::high || t.kind == Kind::low) {
            u32 word = t.kind == Kind::high ? U"最高" : U"最低";
            // 最赚钱 carries its metric; 卖得最好 is the natural one only when none is named.
            bool own = t.names_metric;
            if (own || named.empty()) {
                t.text = t.label + word;
                if (!own) out.chosen_order.push_back({typed, t.label});
                else out.renamed.push_back({typed, t.label});
            } else {
                t.text = named.size() != 1 ? typed : named_right_before(t.start) ? word : *named.begin() + word;
            }
        } else if (t.kind == Kind::lead || t.kind == Kind::trail) {
            // With a figure named the place orders by it, as 领跑 and 垫底 do; with none, by its own.
            bool lead = t.kind == Kind::lead;
            if (named.empty()) {
                t.text = t.label + (lead ? U"从高到低" : U"从低到高");
                out.chosen_order.push_back({typed, t.label});
            } else {
                t.text = lead ? U"领跑" : U"垫底";
            }
        } else if (t.kind == Kind::front) {
            // The count orders by the figure named; with none, by its own.
            t.text = named.empty() ? t.label + typed : typed;
            if (named.empty()) out.chosen_order.push_back({typed, t.label});
        } else if (t.kind == Kind::more || t.kind == Kind::less) {
            // The figure the question names, else the pieces; after 谁 (谁卖得多)
            // or after two values joined (A卖得多还是B卖得多 → A和B谁的销量多) whose.
            u32 label = named.size() == 1 ? *named.begin() : named.empty() ? t.label : u32();
            if (label.empty()) {
                t.text = typed;
            } else {
                size_t at = t.start;
                while (at > 0 && rt::is_space(q[at - 1])) --at;
                bool joined = std::any_of(taken.begin(), taken.begin() + k,
                                          [](const Candidate& o) { return o.kind == Kind::fixed && o.text == U"和"; });
                u32 whose = joined ? U"谁的" : at > 0 && q[at - 1] == U'谁' ? U"的" : U"";
                t.text = whose + label + (t.kind == Kind::more ? U"多" : U"少");
                if (named.empty()) out.chosen_order.push_back({typed, label});
                else out.renamed.push_back({typed, label});
            }
        } else if (t.kind == Kind::swing) {
            out.swung.push_back({typed, t.label});
        } else if (t.kind == Kind::slip) {
            out.slipped.push_back({typed, t.label});
        } else if (t.kind == Kind::initials) {
            out.initialled.push_back({typed, t.label});
        } else if (!t.label.empty()) {
            out.renamed.push_back({typed, t.label});
        }
        if (t.text != typed) out.rewrites.push_back({typed, t.text});
        read.append(question.substr(from, t.start - from));
        // Apart from English words next to it, a label reads as a word.
        // (a neighbour read too is no English word: by ad sales is 按广告销售额).
        bool ascii_before = t.start > 0 && rt::is_ascii_letter(question[t.start - 1]) &&
                            !(k > 0 && taken[k - 1].end == t.start);
        if (ascii_before) read.push_back(U' ');
        read.append(t.text);
        bool ascii_after = t.end < question.size() && rt::is_ascii_letter(question[t.end]) &&
                           !(k + 1 < taken.size() && taken[k + 1].start == t.end);
        if (ascii_after) read.push_back(U' ');
        from = t.end;
    }
    read.append(question.substr(from));
    out.question = std::move(read);
    out.changed = true;
    return out;
}

}  // namespace
}  // namespace seller_words_detail

void disclose_seller_reading(py::handle contract, const SellerReading& reading) {
    if ((!reading.changed && reading.dataset_name.empty()) || !equals(rt::get(contract, "status"), "planned")) return;
    py::object answer = rt::get(contract, "answer_contract");
    if (!rt::is_dict(answer)) return;
    py::object list = rt::get(answer, "required_disclosures_zh");
    if (!rt::is_list(list)) return;
    // 「typed」按「label」, for each wording read.
    auto read_as = [&](const std::vector<std::pair<rt::u32, rt::u32>>& read, const char* then) {
        std::string words;
        for (const auto& [typed, label] : read)
            words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」按「" + rt::u32to8(label) + "」";
        if (!words.empty()) py::reinterpret_borrow<py::list>(list).append(rt::from_utf8("问题里的" + words + then));
    };
    read_as(reading.renamed, "查询；结论须用数据集的字段名称说明。");
    read_as(reading.slipped, "查询（看作输入笔误）；结论须说明按哪个字段理解。");
    read_as(reading.initialled, "查询（看作拼音首字母）；结论须说明按哪个字段理解。");
    if (!reading.dataset_name.empty()) {
        std::string labels;
        for (const rt::u32& label : reading.only_there)
            labels += (labels.empty() ? "「" : "、「") + rt::u32to8(label) + "」";
        py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(
            labels + "只有数据集「" + reading.dataset_name + "」有，本次按该数据集查询；结论须说明数据来自该数据集。"));
    }
    for (const auto& [typed, direction] : reading.swung)
        py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(
            "问题里的「" + rt::u32to8(typed) + "」问的是变化（" + rt::u32to8(direction) + "），本次按" +
            (reading.compared_as_asked ? "问题里的对比" : "与上一个同长周期的环比") +
            "查询；结论须说明比较结果是升是降、变化多少。"));
    for (const auto& [typed, label] : reading.chosen_order)
        py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(
            "问题里的「" + rt::u32to8(typed) + "」没有点名指标，本次按「" + rt::u32to8(label) +
            "」排序；结论须说明按该指标排序。"));
}

}  // namespace harbex::kestrun
