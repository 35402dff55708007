// The coverage check's probes (probes.hpp) and the plan as they read it.
#include "coverage/probes.hpp"

#include "plan_records.hpp"
#include "components/text_ownership.hpp"
#include "coverage/language_words.hpp"
#include "text/lexicon.hpp"
#include "text/seller_words_parts.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun::coverage_probes {

namespace {

void add_values(std::vector<u32>& out, py::handle value) {
    if (rt::is_str(value)) add_unique(out, fold_text(value));
    else if (rt::is_list(value) || rt::is_tuple(value))
        for (py::handle v : value) add_values(out, v);
    else if (rt::is_int(value) || rt::is_float(value)) add_unique(out, fold_text(rt::text_of(value)));
}

}  // namespace

Plan plan_of(py::handle execution, py::handle tmpl, const Vocabulary& v) {
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    for (py::handle d : get_or_list(tmpl, "dimensions")) add_unique(p.dimensions, fold_text(rt::get(d, "field")));
    for (py::handle m : get_or_list(tmpl, "metrics")) {
        u32 field = fold_text(rt::get(m, "field"));
        add_unique(p.metric_fields, field);
        auto it = v.metric_words_of.find(key_of(p.alias, field));
        if (it != v.metric_words_of.end())
            for (const u32& w : it->second) add_unique(p.metric_words, w);
    }
    auto add_department = [&](py::handle value) {
        if (rt::is_str(value)) add_unique(p.department_values, normalize_department_value(value));
        else if (rt::is_list(value))
            for (py::handle v : value)
                if (rt::is_str(v)) add_unique(p.department_values, normalize_department_value(v));
    };
    for (py::handle f : get_or_list(tmpl, "filters")) {
        u32 field = fold_text(rt::get(f, "field"));
        u32 op = fold_text(rt::get(f, "operator"));
        if (op == U"!=" || op == U"not_in" || op == U"not in") p.negative = true;
        if (field != U"date_id") add_unique(p.filter_fields, field);
        add_values(p.filter_values, rt::get(f, "value"));
        if (equals(rt::get(f, "field"), "dept_name")) add_department(rt::get(f, "value"));
    }
    for (py::handle f : get_or_list(execution, "resolved_component_filters")) {
        for (const u32& piece : requested_pieces(rt::get(f, "requested_value"))) add_unique(p.filter_values, piece);
        add_values(p.filter_values, rt::get(f, "resolved_value"));
    }
    for (py::handle f : get_or_list(execution, "resolved_component_filters")) {
        add_unique(p.filter_fields, fold_text(rt::get(f, "field_name")));
        u32 polarity = fold_text(rt::get(f, "polarity"));
        if (polarity == U"exclude") p.negative = true;
    }
    for (const char* key : {"resolved_platform_values", "excluded_platform_values"})
        add_values(p.filter_values, get_or_list(execution, key));
    if (rt::truthy(get_or_list(execution, "excluded_platform_values"))) p.negative = true;
    if (rt::truthy(get_or_list(execution, "resolved_platform_values")) ||
        rt::truthy(get_or_list(execution, "excluded_platform_values")))
        add_unique(p.filter_fields, U"platform_name");
    add_values(p.filter_values, rt::get(tmpl, "globalCurrency"));
    p.in_currency = rt::truthy(rt::get(tmpl, "globalCurrency")) ||
                    (rt::is_list(rt::get(execution, "query_templates")) && py::len(rt::get(execution, "query_templates")) >= 2);
    for (py::handle d : get_or_list(execution, "date_fields"))
        if (std::find(p.dimensions.begin(), p.dimensions.end(), fold_text(rt::get(d, "field_name"))) != p.dimensions.end())
            p.date_dimension = true;
    // Order, limit and the currencies of the templates, as text: two plans
    // of one question that differ in them are read apart.
    for (py::handle o : get_or_list(tmpl, "orderBy")) {
        p.shape += fold_text(rt::get(o, "field"));
        p.shape += rt::truthy(rt::get(o, "desc")) ? U'-' : U'+';
    }
    p.shape += U'|';
    py::object limit = rt::get(tmpl, "limit");
    if (rt::is_int(limit)) p.shape += rt::to_u32(rt::text_of(limit));
    p.shape += U'|';
    p.shape += fold_text(rt::get(tmpl, "globalCurrency"));
    py::object templates = rt::get(execution, "query_templates");
    if (rt::is_list(templates))
        for (py::handle t : templates) p.shape += U',' + fold_text(rt::get(t, "globalCurrency"));
    p.shape += p.negative ? U"|n" : U"|p";
    return p;
}


// The fields a plan made again names by request, when every finding
// is a grouping by a field or a piece of one metric's label.
std::vector<std::string> Reader::grouping_fields() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < finding_fields.size(); ++i) {
        if (finding_fields[i] == kLeaning) continue;
        bool metric = starts(finding_fields[i], kSelectedMetric);
        if (!metric && (!finding_grouping[i] || finding_fields[i].empty())) return {};
        std::string f = rt::u32to8(metric ? u32view(finding_fields[i]).substr(kSelectedMetric.size())
                                          : u32view(finding_fields[i]));
        if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    }
    return out;
}


// The one business dataset other than the selected one that holds
// every field the findings name and every field the plan binds.
// A metric of the plan that dataset d reads under another label: the
// lexicon's names that stand for the plan's label and for one d holds
// (库存 on the inventory dataset, whose stock is its 可售库存). The first
// such label of the names, in their order; (the plan's word, d's label)
// or empty words when none.
std::pair<u32, u32> Reader::metric_read_as(const u32& d, const u32& field) const {
    auto words = v.metric_words_of.find(key_of(p.alias, field));
    if (words == v.metric_words_of.end()) return {};
    const u32 prefix = key_of(d, u32());
    auto held_by_d = [&](const u32& label) {
        for (const auto& [key, list] : v.metric_words_of)
            if (key.compare(0, prefix.size(), prefix) == 0 &&
                std::find(list.begin(), list.end(), label) != list.end())
                return true;
        return false;
    };
    for (const lexicon::Name& n : lexicon::names()) {
        if (n.kind != lexicon::Kind::metric || n.labels.size() < 2) continue;
        std::vector<u32> labels;
        for (const u32& l : n.labels) labels.push_back(fold(l));
        for (const u32& w : words->second) {
            if (std::find(labels.begin(), labels.end(), w) == labels.end()) continue;
            for (const u32& l : labels)
                if (l != w && held_by_d(l)) return {w, l};
        }
    }
    return {};
}

std::string Reader::only_holder(py::handle tmpl, std::vector<std::pair<u32, u32>>* reads) const {
    std::vector<u32> all;
    std::string one = holders(tmpl, all, reads);
    return one;
}

std::string Reader::holders(py::handle tmpl, std::vector<u32>& all, std::vector<std::pair<u32, u32>>* reads) const {
    all.clear();
    // A dataset the question names, alone or with fields only it of the
    // two holds (订单销售趋势 … 按开发): that one.
    auto named_at = std::find_if(finding_fields.begin(), finding_fields.end(),
                                 [](const u32& f) { return starts(f, kNamedDataset); });
    if (named_at != finding_fields.end()) {
        u32 named(u32view(*named_at).substr(kNamedDataset.size()));
        for (const u32& f : finding_fields) {
            if (f == *named_at) continue;
            auto it = v.dimension_holders.find(f);
            if (it == v.dimension_holders.end() || std::find(it->second.begin(), it->second.end(), named) == it->second.end())
                return "";
        }
        return rt::u32to8(named);
    }
    std::vector<u32> candidates;
    bool first = true;
    for (const u32& field : finding_fields) {
        if (field == kLeaning) continue;
        if (field.empty() || starts(field, kNamedDataset)) return "";
        // Another figure's label (广告销售额, 在途库存): the datasets that hold it.
        const auto& by_field = starts(field, kOtherMetric) ? v.metric_holders : v.dimension_holders;
        auto it = by_field.find(starts(field, kOtherMetric) ? field.substr(kOtherMetric.size()) : field);
        if (it == by_field.end()) return "";
        std::vector<u32> holders;
        for (const u32& a : it->second)
            if (a != p.alias && v.dataset_names.count(a)) holders.push_back(a);
        if (first) candidates = holders;
        else
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [&](const u32& a) {
                                                return std::find(holders.begin(), holders.end(), a) ==
                                                       holders.end();
                                            }),
                             candidates.end());
        first = false;
    }
    // Of those, the ones that hold what the plan binds too; one must remain.
    auto holds_all = [&](const u32& d) {
        auto holds_dimension = [&](const u32& field) {
            auto it = v.dimension_holders.find(field);
            return it != v.dimension_holders.end() &&
                   std::find(it->second.begin(), it->second.end(), d) != it->second.end();
        };
        for (const u32& field : p.dimensions)
            if (!holds_dimension(field)) return false;
        for (py::handle m : get_or_list(tmpl, "metrics")) {
            u32 field = fold_text(rt::get(m, "field"));
            if (!holds_metric(d, field) && metric_read_as(d, field).first.empty()) return false;
        }
        for (py::handle f : get_or_list(tmpl, "filters")) {
            u32 field = fold_text(rt::get(f, "field"));
            if (!field.empty() && !holds_dimension(field)) return false;
        }
        return true;
    };
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [&](const u32& d) { return !holds_all(d); }),
                     candidates.end());
    // Several: each reads the plan's metrics under the same labels, or none is kept.
    auto reads_of = [&](const u32& d) {
        std::vector<std::pair<u32, u32>> out;
        for (py::handle m : get_or_list(tmpl, "metrics")) {
            u32 field = fold_text(rt::get(m, "field"));
            if (holds_metric(d, field)) continue;
            std::pair<u32, u32> read = metric_read_as(d, field);
            if (std::find(out.begin(), out.end(), read) == out.end()) out.push_back(read);
        }
        return out;
    };
    if (candidates.empty()) return "";
    std::vector<std::pair<u32, u32>> first_reads = reads_of(candidates[0]);
    for (size_t i = 1; i < candidates.size(); ++i)
        if (reads_of(candidates[i]) != first_reads) return "";
    if (reads)
        for (const auto& read : first_reads)
            if (std::find(reads->begin(), reads->end(), read) == reads->end()) reads->push_back(read);
    all = candidates;
    if (candidates.size() != 1) return "";
    return rt::u32to8(candidates[0]);
}


// The term of a grouping word: the raw term up to its first stop word
// or metric word (both counted from the second character), or a metric
// word it begins with.
u32view Reader::cut_term(size_t start, size_t end) const {
    u32view raw = u32view(q).substr(start, end - start);
    // A metric's name from the first character on (按广告销售额) is that
    // metric whole: the order's, not cut at a shorter metric inside it.
    size_t whole = 0;
    for (const u32& w : v.metric_words)
        if (w.size() >= 2 && w.size() > whole && starts(raw, w)) whole = w.size();
    if (whole) return raw.substr(0, whole);
    size_t cut = raw.size();
    if (raw.size() > 1)
        if (auto m = grammar().term_stop->search(raw, 1)) cut = std::min(cut, m->start());
    for (const u32& w : v.metric_words) {
        if (w.size() < 2) continue;
        size_t at = raw.find(w, 1);
        if (at != u32view::npos) cut = std::min(cut, at);
    }
    return raw.substr(0, cut);
}


// 按上月销售额从高到低排: after 按, a window and then a figure the plan
// orders by is the order by that figure over that window, never a grouping
// by the window. The term is a window when the time reader reads the whole
// of it as one.
bool Reader::window_of_ordered_metric(size_t term_start, u32view) const {
    if (p.shape.empty()) return false;
    // The first figure of the plan named within a few characters of 按.
    u32view rest = u32view(q).substr(term_start, 16);
    size_t at = u32view::npos;
    for (const u32& w : p.metric_words)
        if (w.size() >= 2)
            if (size_t k = rest.find(w); k != u32view::npos && k > 0 && k < at) at = k;
    if (at == u32view::npos) return false;
    size_t end = at;
    if (rest[end - 1] == U'的') --end;
    if (end == 0) return false;
    u32 window(rest.substr(0, end));
    py::object spans = time_spans_of(time_spans_function(), rt::from_u32(window), py::none());
    for (py::handle item : spans) {
        py::tuple span = py::reinterpret_borrow<py::tuple>(item);
        if (span.size() >= 3 && span[0].cast<size_t>() == 0 && span[1].cast<size_t>() == window.size() &&
            fold_text(span[2]) == U"window")
            return true;
    }
    return false;
}


// One grouping term: bound, not a field at all, or a finding.
void Reader::grouping_term(size_t phrase_start, size_t term_start, u32view term, bool needs_field_word, size_t phrase_end) {
    const Grammar& g = grammar();
    if (term.empty() || owned(term_start, term_start + term.size())) return;
    if (made_of_language_words(term)) return;  // 各多少, 按照: no field named
    // A term glossed (各条航线也就是各国家) is the grouping the gloss names.
    {
        u32view rest = u32view(q).substr(term_start + term.size());
        for (u32view c : {u32view(U"也就是"), u32view(U"也即"), u32view(U"就是"), u32view(U"即"), u32view(U"指的是"),
                          u32view(U"说的是"), u32view(U"意思是"), u32view(U"换句话说")})
            if (rest.substr(0, c.size()) == c) return;
    }
    // A verb of one character and 了 (各赢了多少, 各收了几单) asks a figure each.
    if (term.size() >= 2 && term[1] == U'了' && term[0] >= 0x4E00 && term[0] <= 0x9FFF) return;
    // A term another part reads from its first character on (按欧元算: the
    // currency) names no field.
    if (std::any_of(p.owned.begin(), p.owned.end(),
                    [&](const auto& o) { return o.first <= term_start && term_start < o.second; }))
        return;
    if (starts_with_any(term, g.grain_starts)) return;  // the grain part reads it
    if (starts_with_any(term, g.not_a_term)) return;
    if (starts_with_any(term, v.metric_words)) return;  // an order or a measure, not a grouping
    if (window_of_ordered_metric(term_start, term)) return;
    if (dimension_bound(term)) return;
    if (values_split(term)) return;
    const Word* word = dimension_word(term);
    if (!word) word = dimension_word_in(term);
    if (needs_field_word && !word) return;
    if (word && !word->field.empty() &&
        std::find(p.dimensions.begin(), p.dimensions.end(), word->field) == p.dimensions.end() &&
        negated_grouping().found_in(u32view(q).substr(term_start > 12 ? term_start - 12 : 0,
                                                      term_start > 12 ? 12 : term_start)))
        return;
    phrase_end = std::max(phrase_end, term_start + term.size());
    u32view phrase = raw.substr(phrase_start, phrase_end - phrase_start);
    u32view quoted_term = raw.substr(term_start, term.size());
    std::string message = quote(phrase) + "要求按" + quote(quoted_term) + "分组，本次查询没有落上这个分组：";
    std::string others = word && !word->field.empty() ? holders_text(v.dimension_holders, word->field) : "";
    if (word && !word->field.empty() && selected_holds(v.dimension_holders, word->field))
        message += "请确认是否按该维度分组后重新提问";
    else if (!others.empty())
        message += selected_name() + "没有这个维度，" + others + "有，请确认改用该数据集，或改用已有的维度";
    else
        message += "当前授权的数据集都没有这个维度，请改用已有的维度，或确认不分组";
    if (word) pending_field = word->field;
    pending_word = rt::u32to8(quoted_term);
    pending_grouping = true;
    add(phrase_start, phrase_end, kGroupingCode, std::move(message));
}


// A grouping word and the terms joined to its first one (按部门和国家).
void Reader::grouping(const rt::Regex* re, bool needs_field_word, bool whole_phrase) {
    re->for_each(q, [&](const rt::Match& m) {
        size_t start = m.start(), ts = m.start("t");
        u32view term = cut_term(ts, m.end("t"));
        grouping_term(start, ts, term, needs_field_word, whole_phrase ? m.end() : 0);
        size_t next = ts + term.size();
        for (int more = 0; more < 3 && next + 1 < q.size(); ++more) {
            char32_t c = q[next];
            if (c != U'和' && c != U'与' && c != U'及' && c != U'、') break;
            size_t end = std::min(q.size(), next + 1 + 16);
            u32view t = cut_term(next + 1, end);
            if (t.empty() || starts_with_any(t, v.metric_words)) break;
            grouping_term(start, next + 1, t, needs_field_word);
            next = next + 1 + t.size();
        }
        return true;
    });
}


void Reader::groupings() {
    const Grammar& g = grammar();
    if (holds_any({U"按", U"依"})) grouping(g.lead, false);
    if (holds_any({U"以"})) grouping(g.as, false, true);
    if (holds_any({U"各", U"每"})) grouping(g.each, false);
    if (holds_any({U"分"})) grouping(g.split, true);
    // …维度 without 以: the field word right before it.
    for (size_t at = q.find(U"维度"); at != u32::npos; at = q.find(U"维度", at + 2)) {
        if (at == 0) continue;
        for (const Word& w : v.dimension_words) {
            if (w.word.size() > at || u32view(q).substr(at - w.word.size(), w.word.size()) != w.word) continue;
            size_t s = at - w.word.size();
            if (!stands_alone(q, s, at)) continue;
            grouping_term(s, s, u32view(q).substr(s, w.word.size()), true);
            break;
        }
    }
    g.english->for_each(q, [&](const rt::Match& m) {
        if (m.matched("z")) {  // group by 品牌: a Chinese term, read as after 按
            size_t zs = m.start("z");
            grouping_term(m.start(), zs, cut_term(zs, m.end("z")), false);
            return true;
        }
        u32view term = m.group("t");
        size_t ts = m.start("t");
        if (starts_with_any(term, g.grain_starts) || starts(term, U"daily")) return true;
        const Word* word = dimension_word(term);
        if (word && !word->field.empty() &&
            std::find(p.dimensions.begin(), p.dimensions.end(), word->field) != p.dimensions.end())
            return true;
        grouping_term(m.start(), ts, term, false);
        return true;
    });
}


// A value named for a field: field word, copula, value; a code or ASIN;
// an English name before its field word; a group's name (…大组).
// [vs, ve): the value itself.
void Reader::value_finding(size_t s, size_t e, u32view field_word, const Word* word, size_t vs, size_t ve) {
    if (owned(s, e)) return;
    u32view span = raw.substr(s, e - s);
    pending_value = u32(raw.substr(vs, ve - vs));
    if (!word) {  // a code or ASIN the question gives to no field
        pending_word.clear();
        add(s, e, kFilterCode,
            quote(span) + "像是某个字段的取值，本次查询没有按它筛选：请指明它是哪个字段的取值（如「公司SKU是…」），"
                          "或确认去掉该条件");
        return;
    }
    std::string message = quote(span) + "是对" + quote(field_word) + "的筛选，本次查询没有应用它：";
    std::string others = word && !word->field.empty() ? holders_text(v.dimension_holders, word->field) : "";
    if (word && !word->field.empty() && selected_holds(v.dimension_holders, word->field))
        message += "该取值没有在当前账号可见的取值中唯一确认，请指定准确的取值";
    else if (!others.empty())
        message += selected_name() + "没有" + quote(field_word) + "字段，" + others + "有，请确认改用该数据集";
    else
        message += "当前授权的数据集都没有" + quote(field_word) + "字段，请确认去掉该条件后再查";
    if (word) pending_field = word->field;
    pending_word = rt::u32to8(field_word);
    add(s, e, kFilterCode, std::move(message));
}


void Reader::values() {
    const Grammar& g = grammar();
    // Field word + copula + value.
    // The first copula at or after each position: one search where a
    // match at every position would fail at most of them.
    for (size_t pos = 0; pos < q.size(); ++pos) {
        auto c = g.copula->search(q, pos);
        if (!c) break;
        pos = c->start();
        if (c->end() == c->start() || pos == 0) continue;
        const Word* word = nullptr;
        for (const Word& w : v.dimension_words)
            if (w.word.size() <= pos && u32view(q).substr(pos - w.word.size(), w.word.size()) == w.word &&
                stands_alone(q, pos - w.word.size(), pos)) {
                word = &w;
                break;
            }
        if (!word) continue;
        auto value = g.value->match(q, c->end());
        if (!value) continue;
        u32view text = value->group();
        size_t cut = text.size();
        if (auto stop = g.value_stop->search(text, 1)) cut = stop->start();
        text = text.substr(0, cut);
        static const std::vector<u32> not_values = u32s({"哪", "什么", "多少", "谁", "几", "怎么", "如何", "维度",
                                                         "单位", "主", "准", "例", "空", "null", "none", "负", "零"});
        if (text.empty() || starts_with_any(text, not_values)) continue;
        if (value_bound(text)) continue;
        size_t s = pos - word->word.size();
        value_finding(s, c->end() + text.size(), raw.substr(s, word->word.size()), word, c->end(),
                      c->end() + text.size());
        pos = c->end() + text.size() - 1;
    }
    // A person named right after the person field: 「销售李娜的销量」.
    static const u32 team_username = U"team_username", develop_username = U"develop_username";
    for (const Word& w : v.dimension_words) {
        if (w.field != team_username && w.field != develop_username) continue;
        if (!held.may_hold(w.word)) continue;
        for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + 1)) {
            if (starts_with_any(u32view(q).substr(at), v.metric_words)) continue;  // 销售额 is no 销售
            const Word* longest = dimension_word_in(u32view(q).substr(at));
            if (longest && longest->word.size() > w.word.size()) continue;  // 销售人员 is the field itself
            size_t s = at + w.word.size(), e = s;
            if (owner_verb_at(q, s, true)) continue;  // 开发负责的产品: the field's people, no name
            while (e < q.size() && e - s < 4 && q[e] >= 0x4E00 && q[e] <= 0x9FFF && q[e] != U'的') ++e;
            if (e - s < 2 || e >= q.size() || q[e] != U'的') continue;
            // The word after the name that makes the figures the person's (赵强那边的) is no part of it.
            for (size_t k = s + 2; k < e; ++k)
                if (size_t n = owner_verb_at(q, k, true); n && k + n >= e) {
                    e = k;
                    break;
                }
            u32view name = u32view(q).substr(s, e - s);
            if (g.term_stop->search(name) || dimension_word_in(name) || starts_with_any(name, v.metric_words) ||
                value_bound(name))
                continue;
            value_finding(at, e, raw.substr(at, w.word.size()), &w, s, e);
        }
    }
    // Codes and ASINs.
    for (const rt::Regex* re : {g.code, g.asin})
        re->for_each(q, [&](const rt::Match& m) {
            if (value_bound(m.group())) return true;
            const Word* word = nullptr;
            size_t s = m.start();
            while (s > 0 && q[s - 1] == U' ') --s;
            // A one-character word ends many others (周 of 上周): no label.
            for (const Word& w : v.dimension_words)
                if (w.word.size() >= 2 && w.word.size() <= s &&
                    u32view(q).substr(s - w.word.size(), w.word.size()) == w.word) {
                    word = &w;
                    break;
                }
            u32view label = word ? raw.substr(s - word->word.size(), word->word.size()) : u32view();
            value_finding(m.start(), m.end(), label, word, m.start(), m.end());
            return true;
        });
    g.named_before_field->for_each(q, [&](const rt::Match& m) {
        // which 国家: a function word before the field word names no value.
        if (value_bound(m.group("v")) || made_of_language_words(m.group("v"))) return true;
        // A figure's name before a field word (近30天 ACOS 国家) is the figure and a grouping, no value.
        u32view named = m.group("v");
        if (std::find(v.metric_words.begin(), v.metric_words.end(), named) != v.metric_words.end()) return true;
        value_finding(m.start(), m.end(), raw.substr(m.start("l"), m.end("l") - m.start("l")),
                      dimension_word(m.group("l")), m.start("v"), m.end("v"));
        return true;
    });
    for (u32view suffix : {u32view(U"大组"), u32view(U"小组")}) {
        for (size_t at = q.find(suffix); at != u32::npos; at = q.find(suffix, at + 2)) {
            size_t s = at;
            while (s > 0 && at - s < 4 && q[s - 1] >= 0x4E00 && q[s - 1] <= 0x9FFF) --s;
            u32view prefix = u32view(q).substr(s, at - s);
            size_t keep = 0;  // the name after the last stop word
            for (size_t i = 0; i < prefix.size(); ++i)
                if (grammar().term_stop->match(prefix, i) || prefix[i] == U'个' || prefix[i] == U'月' ||
                    prefix[i] == U'周' || prefix[i] == U'天' || prefix[i] == U'年' || rt::contains(prefix.substr(i, 2), U"销售"))
                    keep = i + (rt::contains(prefix.substr(i, 2), U"销售") ? 2 : 1);
            if (keep >= prefix.size() || prefix.size() - keep < 2) continue;
            size_t vs = s + keep, ve = at + suffix.size();
            if (value_bound(u32view(q).substr(vs, ve - vs))) continue;
            value_finding(vs, ve, suffix, dimension_word(suffix), vs, ve);
        }
    }
}


// A dataset the question names is the one the plan reads.
void Reader::datasets() {
    for (const auto& [alias, n] : v.folded_names) {
        if (alias == p.alias || n.size() < 4 || !held.may_hold(n)) continue;
        size_t at = q.find(n);
        if (at == u32::npos) continue;
        pending_field = kNamedDataset + alias;
        pending_word = rt::u32to8(raw.substr(at, n.size()));
        add(at, at + n.size(), "dataset_identity",
            "问题点名了数据集" + quote(raw.substr(at, n.size())) + "，本次查询用的却是" + selected_name() +
                "：请确认要查询的数据集");
    }
}


// A currency the question names and no currency part reads.
void Reader::currencies() {
    static const u32 stops = U"用以按成的额是为换转算折计和与及、，, 看";
    grammar().currency_word->for_each(q, [&](const rt::Match& m) {
        size_t s = m.start();  // the name before the suffix, up to a function word
        // 原币, and 本币 or 外币 as a word of their own: the kind of currency, not a name
        // of one (日本站原币收入: the rows' own currency; 日本币 stays a name); a site's
        // 站 ends the value before, never a currency's name.
        if (s > 0 && (q[s - 1] == U'原' || ((q[s - 1] == U'本' || q[s - 1] == U'外') &&
                                             (s < 2 || stops.find(q[s - 2]) != u32::npos))))
            return true;
        while (s > 0 && m.start() - s < 3 && stops.find(q[s - 1]) == u32::npos && q[s - 1] != U'站' &&
               ((q[s - 1] >= 0x4E00 && q[s - 1] <= 0x9FFF) || rt::is_ascii_letter(q[s - 1])))
            --s;
        if (s == m.start() || q[s] == U'货') return true;
        for (const auto& o : p.owned)
            if (s < o.second && o.first < m.end()) return true;
        add(s, m.end(), "unsupported_currency",
            "请求的币种（" + quote(raw.substr(s, m.end() - s)) +
                "）不在支持范围，仅支持 USD/GBP/CAD/EUR/JPY/CNY：请改用支持的币种，或确认按默认币种查询");
        return true;
    });
}


// Every metric word the question names is bound to a metric of the plan.
void Reader::metrics() {
    std::vector<std::pair<size_t, size_t>> taken;
    // The datasets' own names are identity, not metric words.
    for (const auto& [alias, n] : v.folded_names) {
        if (!held.may_hold(n)) continue;
        for (size_t at = n.empty() ? u32::npos : q.find(n); at != u32::npos; at = q.find(n, at + n.size()))
            taken.emplace_back(at, at + n.size());
    }
    for (const Word& w : v.dimension_words) {
        if (w.word.size() < 2 || !held.may_hold(w.word)) continue;
        for (size_t at = q.find(w.word); at != u32::npos; at = q.find(w.word, at + w.word.size()))
            if (stands_alone(q, at, at + w.word.size())) taken.emplace_back(at, at + w.word.size());
    }
    auto overlaps = [&](size_t s, size_t e) {
        return std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return s < t.second && t.first < e; });
    };
    for (const u32& w : v.metric_words) {
        if (w.size() < 2 || !held.may_hold(w)) continue;
        for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + w.size())) {
            size_t e = at + w.size();
            if (!stands_alone(q, at, e)) continue;
            bool inside_taken = std::any_of(taken.begin(), taken.end(),
                                            [&](const auto& t) { return t.first <= at && e <= t.second; });
            // Another figure's label around one of the plan's (广告销售额 about 销售额)
            // is that figure, whatever field word it holds (销售).
            bool another = p.metric_bound(w) && names_another_metric(w);
            if (inside_taken || (overlaps(at, e) && !another)) continue;
            taken.emplace_back(at, e);
            if ((p.metric_bound(w) && !another) || owned(at, e)) continue;
            std::string message = quote(raw.substr(at, w.size())) + "没有对应到本次查询的任何指标：";
            std::vector<u32> holding = another ? exact_metric_holders(w) : metric_holders_of(w);
            std::string others = names_text(holding);
            std::string apart = platform_holders_of(holding);
            std::string near = selected_metrics_holding(w);
            if (!near.empty()) {
                message += "它只是" + near + "的一部分，请确认要查的是哪一个";
                // Part of one metric's label alone (「花费」 of 「广告花费」): that metric.
                u32 only = only_selected_metric_holding(w);
                if (!only.empty()) {
                    pending_field = kSelectedMetric + only;
                    pending_word = rt::u32to8(raw.substr(at, w.size()));
                }
            }
            else if (!others.empty() && !asked_platforms.empty() && !apart.empty())
                // Held only where no platform is told apart (the Amazon ads): no answer for the platform asked.
                message += "只有" + others + "有这个指标，但没有平台字段，只含数据集本身覆盖的数据（见数据集名称），"
                           "不区分平台，无法按「" + asked_platforms + "」筛选：目录里没有「" + asked_platforms +
                           "」的这个指标；请改查" + selected_name() + "已有的指标（它区分平台），或确认去掉平台条件";
            else if (!others.empty())
                message += selected_name() + "没有这个指标，" + others + "有，请确认改用该数据集";
            else
                message += "当前授权的数据集都没有这个指标；" + offered();
            // Another figure's label: the datasets that hold it may answer, with the rest.
            if (another && !holding.empty() && pending_field.empty()) {
                pending_field = kOtherMetric + w;
                pending_word = rt::u32to8(raw.substr(at, w.size()));
            }
            add(at, e, kMetricCode, std::move(message));
        }
    }
}


// The catalogue has no money figure of stock or of pieces sold: 库存多少钱,
// 在途货值, inventory value ask which figure is meant, with the figures of
// that thing there are (库存: 可售库存, 在途库存), all counted in pieces.
void Reader::money_of_counts() {
    if (p.metric_fields.empty() || catalogue_rows.is_none()) return;
    static const rt::Regex& money = rt::make_kept<rt::Regex>(
        "多少钱|几多钱|几个钱|多少块钱?|值多少|值几|值钱|货值|价值|金额|成本"
        "|(?<![a-z])(?:worth|value|how much money|dollar value)(?![a-z])");
    // An amount in a currency (库存多少美元, stock in usd) asks for money too.
    std::optional<rt::Match> m = money.search(q);
    static const rt::Regex& currency = rt::make_kept<rt::Regex>(
        "美元|美金|美刀|欧元|英镑|日元|日币|加元|人民币|(?<=多少|几)(?:刀|欧|镑|块)"
        "|(?<![a-z])(?:usd|eur|gbp|jpy|cad|cny|rmb|dollars?|euros?|pounds?|yen)(?![a-z])");
    if (!m && p.in_currency) m = currency.search(q);
    if (!m) return;
    auto label_of = [&](const u32& alias, const u32& field) {
        for (py::handle row : catalogue_rows)
            if (rt::is_dict(row) && fold_text(rt::get(row, "dataset_alias")) == alias &&
                fold_text(rt::get(row, "field_name")) == field && rt::is_str(rt::get(row, "verbose_name")))
                return rt::to_u32(rt::get(row, "verbose_name"));
        return u32();
    };
    std::vector<u32> asked;
    for (const u32& field : p.metric_fields) {
        u32 label = label_of(p.alias, field);
        if (!seller_words_detail::units::counts_things(label)) return;  // a money figure, or one of no known unit
        asked.push_back(std::move(label));
    }
    // The catalogue's figures of the same thing (库存 of 可售库存), counted too.
    std::vector<u32> kin;
    for (py::handle row : catalogue_rows) {
        if (!rt::is_dict(row) || equals(rt::get(row, "field_type"), "dimension") || !rt::is_str(rt::get(row, "verbose_name")))
            continue;
        u32 label = rt::to_u32(rt::get(row, "verbose_name"));
        if (!seller_words_detail::units::counts_things(label)) continue;
        for (const u32& a : asked)
            if (rt::contains(label, a) || rt::contains(a, label)) add_unique(kin, label);
    }
    std::string figures, held;
    for (const u32& a : asked) figures += quote(a);
    for (const u32& k : kin) held += (held.empty() ? "" : "、") + quote(k);
    add(m->start(), m->end(), kMetricCode,
        quote(raw.substr(m->start(), m->end() - m->start())) + "问的是金额，但" + figures + "只是数量：数据目录里的" + held +
            "都是数量，没有金额（货值）：请确认是否改看数量，或说明要看的是哪个金额指标（如销售额）");
}


// What the selected dataset offers, for an ask about a word it lacks.
std::string Reader::offered() const {
    std::string metrics, fields;
    size_t nm = 0, nf = 0;
    if (!catalogue_rows.is_none())
        for (py::handle row : catalogue_rows) {
            if (!rt::is_dict(row) || fold_text(rt::get(row, "dataset_alias")) != p.alias) continue;
            py::object label = rt::get(row, "verbose_name");
            if (!rt::is_str(label) || fold_text(rt::get(row, "field_name")) == U"date_id") continue;
            bool metric = !equals(rt::get(row, "field_type"), "dimension");
            std::string& out = metric ? metrics : fields;
            size_t& n = metric ? nm : nf;
            if (n++ < 6) out += (out.empty() ? "" : "、") + quote(rt::to_u32(label));
        }
    std::string text = selected_name() + "可查的指标有" + (metrics.empty() ? "（无）" : metrics);
    if (!fields.empty()) text += "，可分组或筛选的字段有" + fields;
    return text + "：请改用这些说法，或确认去掉这部分后再查";
}

u32 Reader::field_label(const u32& alias, const u32& field) const {
    if (catalogue_rows.is_none()) return u32();
    for (py::handle row : catalogue_rows) {
        if (!rt::is_dict(row) || fold_text(rt::get(row, "field_name")) != field) continue;
        if (!alias.empty() && fold_text(rt::get(row, "dataset_alias")) != alias) continue;
        py::object label = rt::get(row, "verbose_name");
        if (rt::is_str(label)) return rt::to_u32(label);
    }
    return u32();
}

void Reader::explain_values_held_apart(py::handle tmpl) {
    if (catalogue_rows.is_none()) return;
    std::vector<u32> metrics;
    for (py::handle m : get_or_list(tmpl, "metrics")) add_unique(metrics, fold_text(rt::get(m, "field")));
    if (metrics.empty()) return;
    auto reads_all = [&](const u32& d) {
        return std::all_of(metrics.begin(), metrics.end(),
                           [&](const u32& f) { return holds_metric(d, f) || !metric_read_as(d, f).first.empty(); });
    };
    std::string figures;
    for (const u32& f : metrics) {
        u32 label = field_label(p.alias, f);
        if (!label.empty()) figures += (figures.empty() ? "" : "、") + quote(label);
    }
    if (figures.empty()) return;
    for (size_t i = 0; i < findings.size(); ++i) {
        const u32& field = finding_fields[i];
        if (finding_values[i].empty() || field.empty() || finding_words[i].empty() || starts(field, kNamedDataset) ||
            field == kLeaning || selected_holds(v.dimension_holders, field))
            continue;
        auto it = v.dimension_holders.find(field);
        if (it == v.dimension_holders.end()) continue;
        std::vector<u32> holders;
        for (const u32& a : it->second)
            if (a != p.alias && v.dataset_names.count(a)) holders.push_back(a);
        if (holders.empty() || std::any_of(holders.begin(), holders.end(), reads_all)) continue;
        u32 label = field_label(u32(), field);
        if (label.empty()) continue;
        // What the first of them offers instead.
        std::string offer;
        size_t n = 0;
        for (py::handle row : catalogue_rows)
            if (rt::is_dict(row) && fold_text(rt::get(row, "dataset_alias")) == holders[0] &&
                equals(rt::get(row, "field_type"), "metric") && rt::is_str(rt::get(row, "verbose_name")) && n++ < 5)
                offer += (offer.empty() ? "" : "、") + quote(rt::to_u32(rt::get(row, "verbose_name")));
        std::string there = holders.size() == 1 ? "该数据集" : "这些数据集";
        findings[i].message_zh = "「" + finding_words[i] + "」是" + quote(label) + "的取值，只有" + names_text(holders) +
                                 "有" + quote(label) + "字段，但" + there + "没有" + figures + "；" + selected_name() +
                                 "有" + figures + "，却没有" + quote(label) + "字段：目录里没有按" + quote(label) +
                                 "区分的" + figures + "。请改查" + there + "已有的指标" +
                                 (offer.empty() ? std::string() : "（" + offer + "）") + "，或确认去掉这个条件";
    }
}

std::string Reader::platform_holders_of(std::vector<u32> holders) const {
    // Every dataset that holds the metric lacks a platform field while the selected one has it: those datasets.
    auto platforms = v.dimension_holders.find(U"platform_name");
    if (platforms == v.dimension_holders.end() || !selected_holds(v.dimension_holders, U"platform_name")) return "";
    holders.erase(std::remove(holders.begin(), holders.end(), p.alias), holders.end());
    if (holders.empty()) return "";
    for (const u32& a : holders)
        if (std::find(platforms->second.begin(), platforms->second.end(), a) != platforms->second.end()) return "";
    return names_text(holders);
}

bool Reader::names_another_metric(const u32& w) const { return coverage_plan::names_another_metric(p, v, w); }

}  // namespace harbex::kestrun::coverage_probes
