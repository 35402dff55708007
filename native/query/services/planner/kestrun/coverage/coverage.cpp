// Question coverage: after the plan is made, the question is read once more
// for what it names (groupings in every phrasing, values named for a field,
// metric words) and each finding is checked against what the plan binds: a
// dimension, a filter value, a metric, or a stretch another part owns (the
// window, currency words, platform and department values). A planned
// contract that leaves something uncovered is demoted to clarify_required
// with a reason code and a Chinese message naming it, so the agent never
// receives a total where the user asked for a breakdown, or everything
// where the user named one value.
//
// Numeric conditions on a metric, time grains and windows beyond the
// calendar are asked about by the projection's own gate, before the query
// template exists: none of them can be bound by a template at all.
//
// What the plan applied is recorded in the owner table by the readers of
// plan_owners.cpp and grain_currency_owners.cpp; a stretch of content they
// leave unowned is a finding here too.
#include "coverage/coverage.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "scope/currency.hpp"
#include "components/department_values.hpp"
#include "coverage/language_words.hpp"
#include "coverage/plan_owners.hpp"
#include "coverage/question_owners.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

using namespace coverage_words;
using namespace coverage_plan;

const char* const kGroupingCode = "grouping_not_applied";
const char* const kFilterCode = "filter_value_not_applied";
const char* const kMetricCode = "metric_not_applied";
const char* const kUnownedCode = "question_text_not_applied";
// A finding's field for a dataset the question names: this, then its alias.
const u32 kNamedDataset = U"\x02dataset:";
// A finding's field for the one metric of the selected dataset a word is part of.
const u32 kSelectedMetric = U"\x02metric:";
// A finding's field for a stretch of language words that lean on what a plan
// applied (对比 where the plan compares nothing): another plan may own it, so
// it asks for no field another dataset must hold.
const u32 kLeaning = U"\x02leaning";
// An ask quotes this many unowned stretches at most: enough to show what was
// not read, short enough for the contract's size cap.
constexpr size_t kMostUnownedReported = 6;

// ------------------------------------------------------------------ the plan

void add_values(std::vector<u32>& out, py::handle value) {
    if (rt::is_str(value)) add_unique(out, fold(rt::to_u32(value)));
    else if (rt::is_list(value) || rt::is_tuple(value))
        for (py::handle v : value) add_values(out, v);
    else if (rt::is_int(value) || rt::is_float(value)) add_unique(out, fold(rt::to_u32(rt::text_of(value))));
}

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

// ------------------------------------------------------------------ the probes

struct Reader {
    u32view raw;  // the question as written
    u32 q;        // folded
    const Vocabulary& v;
    const Plan& p;
    CodePoints held;
    std::vector<CoverageFinding> findings;

    bool owned(size_t s, size_t e) const {
        return std::any_of(p.owned.begin(), p.owned.end(),
                           [&](const auto& o) { return o.first <= s && e <= o.second; });
    }

    const Word* dimension_word(u32view term) const {  // the field word the term is
        for (const Word& w : v.dimension_words)
            if (w.word == term) return &w;
        return nullptr;
    }
    const Word* dimension_word_in(u32view term) const {  // a field word the term starts with
        for (const Word& w : v.dimension_words)
            if (w.word.size() >= 2 && starts(term, w.word)) return &w;
        return nullptr;
    }
    bool dimension_bound(u32view term) const {
        for (const Word& w : v.dimension_words) {
            if (w.field.empty()) continue;
            if (std::find(p.dimensions.begin(), p.dimensions.end(), w.field) == p.dimensions.end()) continue;
            if (w.word == term || (w.word.size() >= 2 && rt::contains(term, w.word))) return true;
        }
        return false;
    }
    // The named value is a filter value, or a piece of one (一部 of 一部-A组);
    // a filter on a piece of the value (北区 for 北区大组) is another question.
    bool value_bound(u32view value) const {
        if (std::any_of(p.filter_values.begin(), p.filter_values.end(), [&](const u32& f) {
                return f == value || (value.size() >= 2 && rt::contains(f, value));
            }))
            return true;
        if (p.department_values.empty()) return false;
        u32 department = normalize_department_value(rt::from_u32(value));
        return std::find(p.department_values.begin(), p.department_values.end(), department) !=
               p.department_values.end();
    }

    // The datasets (by Chinese name) that hold a field, the selected one aside.
    std::string holders_text(const std::unordered_map<u32, std::vector<u32>>& holders, const u32& key) const {
        auto it = holders.find(key);
        if (it == holders.end()) return "";
        return names_text(it->second);
    }
    // The datasets that hold a metric whose label holds the word, or that the word holds.
    std::string metric_holders_text(const u32& word) const {
        std::vector<u32> aliases;
        for (const auto& [label, holders] : v.metric_holders)
            if (label == word || (label.size() >= 2 && (rt::contains(label, word) || rt::contains(word, label))))
                for (const u32& a : holders) add_unique(aliases, a);
        return names_text(aliases);
    }
    // The selected dataset's metric labels that hold the word.
    std::string selected_metrics_holding(const u32& word) const {
        std::string out;
        for (const auto& [label, holders] : v.metric_holders)
            if (label != word && rt::contains(label, word) &&
                std::find(holders.begin(), holders.end(), p.alias) != holders.end())
                out += (out.empty() ? "" : "、") + quote(label);
        return out;
    }
    // The one metric field of the selected dataset whose words hold the
    // word (and are not it); empty when none or several do.
    u32 only_selected_metric_holding(const u32& word) const {
        u32 prefix = p.alias + U'\x1f', found;
        for (const auto& [key, words] : v.metric_words_of) {
            if (!starts(key, prefix)) continue;
            bool holds = std::any_of(words.begin(), words.end(),
                                     [&](const u32& l) { return l != word && rt::contains(l, word); });
            if (!holds) continue;
            u32 field = key.substr(prefix.size());
            if (!found.empty() && found != field) return u32();
            found = field;
        }
        return found;
    }

    std::string names_text(const std::vector<u32>& aliases) const {
        std::string out;
        for (const u32& alias : aliases) {
            if (alias == p.alias) continue;
            auto name = v.dataset_names.find(alias);
            if (name == v.dataset_names.end()) continue;
            out += (out.empty() ? "" : "、") + ("「" + name->second + "」");
        }
        return out;
    }
    bool selected_holds(const std::unordered_map<u32, std::vector<u32>>& holders, const u32& key) const {
        auto it = holders.find(key);
        return it != holders.end() && std::find(it->second.begin(), it->second.end(), p.alias) != it->second.end();
    }
    std::string selected_name() const {
        auto it = v.dataset_names.find(p.alias);
        return it == v.dataset_names.end() ? "当前数据集" : "当前数据集「" + it->second + "」";
    }

    // Per finding: the field it names (empty when it names none, or is no
    // grouping or value), and the words that name it.
    std::vector<u32> finding_fields;
    std::vector<std::string> finding_words;
    std::vector<char> finding_grouping;  // the finding asks for a grouping by its field
    // The stretch that may be a value of some field (as written), or empty.
    std::vector<u32> finding_values;
    u32 pending_field;
    u32 pending_value;
    std::string pending_word;
    bool pending_grouping = false;

    void add(size_t s, size_t e, const char* code, std::string message) {
        for (const CoverageFinding& f : findings)
            if (f.reason_code == code && f.start <= s && e <= f.end) {
                pending_field.clear();
                pending_value.clear();
                pending_grouping = false;
                return;
            }
        findings.push_back({s, e, code, std::move(message)});
        finding_fields.push_back(std::move(pending_field));
        finding_words.push_back(std::move(pending_word));
        finding_grouping.push_back(pending_grouping);
        finding_values.push_back(std::move(pending_value));
        pending_field.clear();
        pending_word.clear();
        pending_value.clear();
        pending_grouping = false;
    }

    // A dataset holds a metric of the plan: the same field.
    bool holds_metric(const u32& d, const u32& field) const { return v.metric_words_of.count(key_of(d, field)) > 0; }

    // The fields a plan made again names by request, when every finding
    // is a grouping by a field or a piece of one metric's label.
    std::vector<std::string> grouping_fields() const {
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
    std::string only_holder(py::handle tmpl) const {
        // A dataset the question names, alone: that one.
        if (!finding_fields.empty() && starts(finding_fields[0], kNamedDataset)) {
            for (const u32& f : finding_fields)
                if (f != finding_fields[0]) return "";
            return rt::u32to8(u32view(finding_fields[0]).substr(kNamedDataset.size()));
        }
        std::vector<u32> candidates;
        bool first = true;
        for (const u32& field : finding_fields) {
            if (field == kLeaning) continue;
            if (field.empty() || starts(field, kNamedDataset)) return "";
            auto it = v.dimension_holders.find(field);
            if (it == v.dimension_holders.end()) return "";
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
            for (py::handle m : get_or_list(tmpl, "metrics"))
                if (!holds_metric(d, fold_text(rt::get(m, "field")))) return false;
            for (py::handle f : get_or_list(tmpl, "filters")) {
                u32 field = fold_text(rt::get(f, "field"));
                if (!field.empty() && !holds_dimension(field)) return false;
            }
            return true;
        };
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [&](const u32& d) { return !holds_all(d); }),
                         candidates.end());
        if (candidates.size() != 1) return "";
        return rt::u32to8(candidates[0]);
    }

    // The term of a grouping word: the raw term up to its first stop word
    // or metric word (both counted from the second character).
    u32view cut_term(size_t start, size_t end) const {
        u32view raw = u32view(q).substr(start, end - start);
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

    // One grouping term: bound, not a field at all, or a finding.
    void grouping_term(size_t phrase_start, size_t term_start, u32view term, bool needs_field_word,
                       size_t phrase_end = 0) {
        const Grammar& g = grammar();
        if (term.empty() || owned(term_start, term_start + term.size())) return;
        if (starts_with_any(term, g.grain_starts)) return;  // the grain part reads it
        if (starts_with_any(term, g.not_a_term)) return;
        if (starts_with_any(term, v.metric_words)) return;  // an order or a measure, not a grouping
        if (dimension_bound(term)) return;
        const Word* word = dimension_word(term);
        if (!word) word = dimension_word_in(term);
        if (needs_field_word && !word) return;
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
    void grouping(const rt::Regex* re, bool needs_field_word, bool whole_phrase = false) {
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

    // Whether the question holds one of the characters every match of a
    // grouping phrasing starts its word with.
    bool holds_any(std::initializer_list<u32view> leads) const {
        return std::any_of(leads.begin(), leads.end(), [&](u32view c) { return held.may_hold(c); });
    }

    void groupings() {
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
    void value_finding(size_t s, size_t e, u32view field_word, const Word* word, size_t vs, size_t ve) {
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

    void values() {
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
                while (e < q.size() && e - s < 4 && q[e] >= 0x4E00 && q[e] <= 0x9FFF && q[e] != U'的') ++e;
                if (e - s < 2 || e >= q.size() || q[e] != U'的') continue;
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
            if (value_bound(m.group("v"))) return true;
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
    void datasets() {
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
    void currencies() {
        static const u32 stops = U"用以按成的额是为换转算折计和与及、，, 看";
        grammar().currency_word->for_each(q, [&](const rt::Match& m) {
            size_t s = m.start();  // the name before the suffix, up to a function word
            while (s > 0 && m.start() - s < 3 && stops.find(q[s - 1]) == u32::npos &&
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
    void metrics() {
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
                if (inside_taken || overlaps(at, e)) continue;
                taken.emplace_back(at, e);
                if (p.metric_bound(w) || owned(at, e)) continue;
                std::string message = quote(raw.substr(at, w.size())) + "没有对应到本次查询的任何指标：";
                std::string others = metric_holders_text(w);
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
                else if (!others.empty())
                    message += selected_name() + "没有这个指标，" + others + "有，请确认改用该数据集";
                else
                    message += "当前授权的数据集都没有这个指标；" + offered();
                add(at, e, kMetricCode, std::move(message));
            }
        }
    }

    // ---------------------------------------------------------- ownership

    // The stretches nothing owns, each a finding; one that is a field word
    // names its field, so a dataset that holds it may answer instead.
    void unowned_findings(const OwnerTable& t) {
        // A code-like stretch that the time reading read (Mid-Autumn Festival)
        // is time, not a value.
        for (size_t i = findings.size(); i-- > 0;) {
            const CoverageFinding& f = findings[i];
            if (f.reason_code != kFilterCode || !finding_words[i].empty() || f.start >= f.end) continue;
            bool timed = true;
            for (size_t k = f.start; k < f.end && timed; ++k) timed = t.at(k) == Owner::window || t.at(k) == Owner::comparison;
            if (!timed) continue;
            findings.erase(findings.begin() + static_cast<std::ptrdiff_t>(i));
            finding_fields.erase(finding_fields.begin() + static_cast<std::ptrdiff_t>(i));
            finding_words.erase(finding_words.begin() + static_cast<std::ptrdiff_t>(i));
            finding_grouping.erase(finding_grouping.begin() + static_cast<std::ptrdiff_t>(i));
            finding_values.erase(finding_values.begin() + static_cast<std::ptrdiff_t>(i));
        }
        bool offered_once = false;
        size_t reported = 0;
        for (const auto& [s, e] : t.unowned()) {
            if (reported == kMostUnownedReported) break;
            if (std::any_of(findings.begin(), findings.end(),
                            [&](const CoverageFinding& f) { return f.start < e && s < f.end; }))
                continue;
            u32view text = u32view(q).substr(s, e - s);
            u32view said = raw.substr(s, e - s);
            const Word* word = dimension_word(text);
            std::string message =
                quote(said) + "没有落到本次查询的任何部分（不是已读出的时间、指标、分组、筛选值、排序或币种）：";
            if (ownership_grammar().order->search(text)) {
                // An order the plan could not put on one metric: 「卖得最好」
                // over a sales amount, a quantity and an order count.
                message += "它要求按某个指标排序，本次查询没能确定按哪个指标排：请说明按哪个指标排序（如「销售额最高」），"
                           "或确认不排序";
            } else if (word && !word->field.empty()) {
                std::string others = holders_text(v.dimension_holders, word->field);
                if (!selected_holds(v.dimension_holders, word->field) && !others.empty())
                    message += selected_name() + "没有" + quote(said) + "字段，" + others + "有，请确认改用该数据集";
                else
                    message += "请说明它是分组还是筛选条件";
                pending_field = word->field;
                pending_word = rt::u32to8(said);
                pending_grouping = true;  // a field named with no value is what the rows are by
            } else {
                message += offered_once ? "请改用数据集已有的说法，或确认去掉这部分后再查" : offered();
                offered_once = true;
                if (made_of_language_words(text)) pending_field = kLeaning;
                else pending_value = u32(said);
            }
            add(s, e, kUnownedCode, std::move(message));
            ++reported;
        }
    }

    py::handle catalogue_rows = py::none();  // every dataset's authorised field rows

    // What the selected dataset offers, for an ask about a word it lacks.
    std::string offered() const {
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

};

// What the probes found for a question over a plan and the kept words:
// they read nothing else, so the same three give the same findings. The
// last few are kept, each with the question, the plan's bindings and the
// words' generation it was found with.
bool same_plan(const Plan& a, const Plan& b) {
    return a.alias == b.alias && a.dimensions == b.dimensions && a.metric_words == b.metric_words &&
           a.filter_values == b.filter_values && a.department_values == b.department_values &&
           a.filter_fields == b.filter_fields && a.shape == b.shape && a.date_dimension == b.date_dimension;
}

struct CoverageMemo {
    uint64_t generation = 0;
    u32 question;
    Plan plan;  // without the owned stretches, which the question gives
    std::vector<CoverageFinding> findings;
    std::vector<u32> finding_fields;
    std::vector<std::string> finding_words;
    std::vector<char> finding_grouping;
    std::vector<u32> finding_values;
    py::object time_reader;  // the window parser's span function it read through, held
};

class CoverageMemos {
public:
    const CoverageMemo* find(uint64_t generation, u32view question, const Plan& plan, PyObject* time_reader) const {
        for (const CoverageMemo& m : memos_)
            if (m.generation == generation && m.question == question && m.time_reader.ptr() == time_reader &&
                same_plan(m.plan, plan))
                return &m;
        return nullptr;
    }
    void keep(CoverageMemo memo) {
        if (memos_.size() < kSize) {
            memos_.push_back(std::move(memo));
            return;
        }
        memos_[next_] = std::move(memo);
        next_ = (next_ + 1) % kSize;
    }

private:
    static constexpr size_t kSize = 16;
    std::vector<CoverageMemo> memos_;
    size_t next_ = 0;
};

CoverageMemos& coverage_memos() {
    static CoverageMemos& memos = rt::keep(CoverageMemos());
    return memos;
}

// Stretches other parts own: currency words.
void own_currency_words(Plan& p, py::handle query, py::handle contract) {
    for (const auto& [s, e] : currency_reader_spans(query, contract)) p.owned.emplace_back(s, e);
}

void drop(py::dict record, const char* key) {
    if (record.contains(key)) PyDict_DelItemString(record.ptr(), key);
}

// A contract that asks for want of a metric (none named that the dataset
// holds, or one it lacks) says why: the metric words no dataset carries
// and the words nothing read, each with what the catalogue offers instead.
py::object explain_metric_ask(py::object contract, py::handle query, const CoverageCatalogue& catalogue) {
    py::object execution = rt::get(contract, "execution_ref");
    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(execution) || !rt::is_dict(view)) return contract;
    py::object codes = rt::get(view, "clarification_reason_codes");
    if (!rt::is_list(codes)) return contract;
    bool about_metrics = false;
    for (py::handle c : codes)
        about_metrics = about_metrics || equals(c, "recommended_fields_confirmation") || equals(c, "metric_not_in_dataset");
    if (!about_metrics) return contract;
    Vocabulary scratch;
    const Vocabulary& v = vocabulary_for(catalogue, scratch);
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    for (py::handle m : get_or_list(execution, "metrics")) {
        if (equals(rt::get(m, "selection_source"), "recommended")) continue;
        u32 field = fold_text(rt::get(m, "field_name"));
        add_unique(p.metric_fields, field);
        auto it = v.metric_words_of.find(key_of(p.alias, field));
        if (it != v.metric_words_of.end())
            for (const u32& w : it->second) add_unique(p.metric_words, w);
    }
    for (py::handle d : get_or_list(execution, "dimensions"))
        if (!equals(rt::get(d, "selection_source"), "recommended"))
            add_unique(p.dimensions, fold_text(rt::get(d, "field_name")));
    own_currency_words(p, query, contract);
    u32 raw = rt::to_u32(query);
    Reader r{raw, fold(raw), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}};
    r.held = CodePoints(r.q);
    r.catalogue_rows = catalogue.field_rows;
    r.metrics();
    py::dict no_template;
    OwnerTable owners(raw);
    OwnerQuestion asked{raw, r.q, execution, no_template, py::none()};
    own_plan_words(asked, owners, p, v, r.held, time_spans_function());
    r.unowned_findings(owners);
    if (r.findings.empty()) return contract;
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [](const CoverageFinding& a, const CoverageFinding& b) { return a.start < b.start; });
    py::list pending = py::reinterpret_borrow<py::list>(get_or_list(view, "pending_confirmations_zh"));
    if (!rt::is_list(rt::get(view, "pending_confirmations_zh"))) view[py::str("pending_confirmations_zh")] = pending;
    py::list messages = py::reinterpret_borrow<py::list>(get_or_list(view, "clarification_messages_zh"));
    if (!rt::is_list(rt::get(view, "clarification_messages_zh"))) view[py::str("clarification_messages_zh")] = messages;
    size_t at = 0;
    for (const CoverageFinding& f : r.findings) {
        py::str message = rt::from_utf8(f.message_zh);
        PyList_Insert(pending.ptr(), static_cast<Py_ssize_t>(at), message.ptr());
        PyList_Insert(messages.ptr(), static_cast<Py_ssize_t>(at++), message.ptr());
        py::str code(f.reason_code);
        if (!rt::contains(codes, code)) py::reinterpret_borrow<py::list>(codes).append(code);
    }
    return contract;
}

// A grouping the selected dataset has no field for (「各公司SKU」 on the
// instant dataset): the one business dataset that holds every such field
// and what the plan binds may answer instead.
void holder_of_unknown_fields(py::handle contract, py::handle query, const CoverageCatalogue& catalogue,
                              CoverageOutcome& outcome) {
    py::object execution = rt::get(contract, "execution_ref");
    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(execution) || !rt::is_dict(view)) return;
    py::object codes = rt::get(view, "clarification_reason_codes");
    if (!rt::is_list(codes) || py::len(codes) != 1 || !equals(py::list(codes)[0], "dimension_not_in_dataset")) return;
    py::object unknown = rt::get(view, "unknown_requested_fields");
    if (!rt::is_list(unknown) || !rt::truthy(unknown)) return;
    Vocabulary scratch;
    const Vocabulary& v = vocabulary_for(catalogue, scratch);
    Plan p;
    p.alias = fold_text(rt::get(execution, "dataset_alias"));
    py::list metrics;
    for (py::handle m : get_or_list(execution, "metrics")) {
        if (equals(rt::get(m, "selection_source"), "recommended")) return;  // no metric named: nothing to carry over
        py::dict one;
        one["field"] = rt::get(m, "field_name");
        metrics.append(one);
    }
    for (py::handle d : get_or_list(execution, "dimensions")) add_unique(p.dimensions, fold_text(rt::get(d, "field_name")));
    u32 raw = rt::to_u32(query);
    Reader r{raw, fold(raw), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}};
    for (py::handle word : unknown) {
        u32 w = fold_text(word);
        const Word* found = r.dimension_word(w);
        if (!found || found->field.empty()) return;
        r.findings.push_back({0, 0, kGroupingCode, ""});
        r.finding_fields.push_back(found->field);
        r.finding_words.push_back(rt::to_utf8(word));
        r.finding_grouping.push_back(1);
        r.finding_values.emplace_back();
    }
    py::dict tmpl;
    tmpl["metrics"] = metrics;
    outcome.only_holder = r.only_holder(tmpl);
    outcome.grouping_fields = r.grouping_fields();
    outcome.on_selected = false;
    outcome.field_words = r.finding_words;
}

}  // namespace

py::object check_question_coverage(py::handle contract_in, py::handle query, const CoverageCatalogue& catalogue,
                                   CoverageOutcome* outcome, const ValuePlacer* placer) {
    py::object contract = py::reinterpret_borrow<py::object>(contract_in);
    if (rt::is_dict(contract) && rt::is_str(query) && equals(rt::get(contract, "status"), "clarify_required")) {
        contract = explain_metric_ask(contract, query, catalogue);
        if (outcome) holder_of_unknown_fields(contract, query, catalogue, *outcome);
        return contract;
    }
    if (!rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned") || !rt::is_str(query))
        return contract;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return contract;
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl)) return contract;

    Vocabulary scratch;
    uint64_t generation = 0;
    const Vocabulary& v = vocabulary_for(catalogue, scratch, &generation);
    Plan p = plan_of(execution, tmpl, v);
    u32 raw = rt::to_u32(query);
    py::object time_reader = time_spans_function();
    const CoverageMemo* memo = generation ? coverage_memos().find(generation, raw, p, time_reader.ptr()) : nullptr;
    Reader r{raw, u32(), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}};
    if (memo) {
        r.findings = memo->findings;
        r.finding_fields = memo->finding_fields;
        r.finding_words = memo->finding_words;
        r.finding_grouping = memo->finding_grouping;
        r.finding_values = memo->finding_values;
        r.q = fold(raw);
    } else {
        Plan bindings = generation ? p : Plan();
        own_currency_words(p, query, contract);
        r.q = fold(raw);
        r.held = CodePoints(r.q);
        r.groupings();
        r.values();
        r.metrics();
        r.datasets();
        r.currencies();
        r.catalogue_rows = catalogue.field_rows;
        OwnerTable owners(raw);
        OwnerQuestion asked{raw, r.q, execution, tmpl, rt::get(execution, "query_templates")};
        own_plan_words(asked, owners, p, v, r.held, time_reader);
        r.unowned_findings(owners);
        if (generation)
            coverage_memos().keep(
                {generation, raw, std::move(bindings), r.findings, r.finding_fields, r.finding_words,
                 r.finding_grouping, r.finding_values, time_reader});
    }
    if (r.findings.empty()) return contract;
    // Stretches that may be values: the catalogue places them. Those the
    // plan's dataset holds become its filters and the question is read
    // again; a value of a field only another dataset holds names that field.
    if (placer) {
        std::vector<ValueCandidate> candidates;
        std::vector<size_t> at;
        for (size_t i = 0; i < r.findings.size(); ++i)
            if (!r.finding_values[i].empty()) {
                candidates.push_back({r.finding_values[i], r.finding_fields[i]});
                at.push_back(i);
            }
        if (!candidates.empty()) {
            std::vector<PlacedCandidate> placed = (*placer)(contract, candidates);
            bool applied = false;
            for (size_t k = 0; k < placed.size() && k < at.size(); ++k) {
                applied = applied || placed[k].applied;
                size_t i = at[k];
                if (placed[k].field.empty() || !r.finding_fields[i].empty()) continue;
                r.finding_fields[i] = placed[k].field;
                r.finding_words[i] = rt::u32to8(candidates[k].text);
            }
            if (applied) return check_question_coverage(contract, query, catalogue, outcome, placer);
        }
    }
    if (outcome) {
        outcome->only_holder = r.only_holder(tmpl);
        outcome->named_dataset = !r.finding_fields.empty() && starts(r.finding_fields[0], kNamedDataset);
        outcome->grouping_fields = r.grouping_fields();
        outcome->on_selected = !outcome->grouping_fields.empty();
        for (size_t i = 0; i < r.finding_fields.size(); ++i)
            outcome->on_selected = outcome->on_selected && (r.finding_fields[i] == kLeaning ||
                                                            starts(r.finding_fields[i], kSelectedMetric) ||
                                                            r.selected_holds(v.dimension_holders, r.finding_fields[i]));
        outcome->field_words.clear();
        for (const std::string& w : r.finding_words)
            if (!w.empty() && std::find(outcome->field_words.begin(), outcome->field_words.end(), w) == outcome->field_words.end())
                outcome->field_words.push_back(w);
    }

    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [](const CoverageFinding& a, const CoverageFinding& b) { return a.start < b.start; });
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = py::str("clarify_required");
    py::object view_obj = rt::get(record, "model_view");
    if (!rt::is_dict(view_obj)) {
        view_obj = py::dict();
        record["model_view"] = view_obj;
    }
    py::dict view = py::reinterpret_borrow<py::dict>(view_obj);
    auto list_at = [&](const char* key) {
        py::object l = rt::get(view, key);
        if (!rt::is_list(l)) {
            l = py::list();
            view[key] = l;
        }
        return py::reinterpret_borrow<py::list>(l);
    };
    py::list codes = list_at("clarification_reason_codes");
    py::list messages = list_at("clarification_messages_zh");
    py::list pending = list_at("pending_confirmations_zh");
    py::object generic = module_attr("CLARIFICATION_MESSAGES");
    for (const CoverageFinding& f : r.findings) {
        py::str code(f.reason_code);
        if (!rt::contains(codes, code)) {
            codes.append(code);
            py::object text = rt::get(generic, code);
            if (rt::truthy(text)) messages.append(text);
        }
        pending.append(rt::from_utf8(f.message_zh));
    }
    view["next_action"] = py::str("ask_user_for_query_scope_confirmation");
    py::dict exec = py::reinterpret_borrow<py::dict>(execution);
    for (const char* key : {"query_template", "query_templates", "query_template_fill_rules_zh"}) drop(exec, key);
    return contract;
}

void bind_coverage(py::module_& m) {
    grammar();
    m.def("_check_question_coverage", [](py::object contract, py::object query, py::object field_rows,
                                         py::object dataset_names_zh) {
        rt::require_dict(contract, "contract");
        rt::require_str(query, "query");
        return check_question_coverage(contract, query, CoverageCatalogue{field_rows, dataset_names_zh});
    }, py::arg("contract"), py::arg("query"), py::arg("field_rows") = py::none(),
       py::arg("dataset_names_zh") = py::none());
}

}  // namespace harbex::kestrun
