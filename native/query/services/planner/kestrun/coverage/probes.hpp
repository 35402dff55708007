// The coverage check's probes: what a planned question names (groupings in
// every phrasing, values named for a field, metric words, datasets and
// currencies) read against what the plan binds, and the stretches the owner
// table leaves unowned, each a finding with the words that name it.
#pragma once

#include "coverage/coverage.hpp"
#include "coverage/plan_owners.hpp"
#include "coverage/question_owners.hpp"
#include "components/department_values.hpp"
#include "text/coverage_words.hpp"
#include "rt/all.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun::coverage_probes {

using namespace coverage_words;
using namespace coverage_plan;

inline constexpr const char* kGroupingCode = "grouping_not_applied";
inline constexpr const char* kFilterCode = "filter_value_not_applied";
inline constexpr const char* kMetricCode = "metric_not_applied";
inline constexpr const char* kUnownedCode = "question_text_not_applied";
// A finding's field for a dataset the question names: this, then its alias.
inline const u32 kNamedDataset = U"\x02dataset:";
// A finding's field for the one metric of the selected dataset a word is part of.
inline const u32 kSelectedMetric = U"\x02metric:";
// A finding's field for another figure's label around the plan's (广告销售额
// about 销售额): this, then the label.
inline const u32 kOtherMetric = U"\x02other:";
// A finding's field for a stretch of language words that lean on what a plan
// applied (对比 where the plan compares nothing): another plan may own it, so
// it asks for no field another dataset must hold.
inline const u32 kLeaning = U"\x02leaning";
// An ask quotes this many unowned stretches at most: enough to show what was
// not read, short enough for the contract's size cap.
inline constexpr size_t kMostUnownedReported = 6;

// What the planned contract binds: its execution record and query template.
Plan plan_of(py::handle execution, py::handle tmpl, const Vocabulary& v);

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
    bool window_of_ordered_metric(size_t term_start, u32view term) const;
    bool dimension_bound(u32view term) const {
        for (const Word& w : v.dimension_words) {
            if (w.field.empty()) continue;
            if (std::find(p.dimensions.begin(), p.dimensions.end(), w.field) == p.dimensions.end()) continue;
            if (w.word == term || (w.word.size() >= 2 && rt::contains(term, w.word))) return true;
        }
        return false;
    }
    // 按SC VC分开, 按星遥、北岸分一下: after a grouping word the values the plan keeps, a row
    // each when the plan groups by a field it filters on (the values' own field).
    bool values_split(u32view term) const {
        bool split = std::any_of(p.dimensions.begin(), p.dimensions.end(), [&](const u32& d) {
            return d != U"date_id" && std::find(p.filter_fields.begin(), p.filter_fields.end(), d) != p.filter_fields.end();
        });
        if (!split) return false;
        for (size_t n = term.size(); n >= 2; --n)
            if (value_bound(term.substr(0, n))) return true;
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
    std::string metric_holders_text(const u32& word) const { return names_text(metric_holders_of(word)); }
    // The datasets that hold a metric labelled the word itself.
    std::vector<u32> exact_metric_holders(const u32& word) const {
        auto it = v.metric_holders.find(word);
        return it == v.metric_holders.end() ? std::vector<u32>() : it->second;
    }
    std::vector<u32> metric_holders_of(const u32& word) const {
        std::vector<u32> aliases;
        for (const auto& [label, holders] : v.metric_holders)
            if (label == word || (label.size() >= 2 && (rt::contains(label, word) || rt::contains(word, label))))
                for (const u32& a : holders) add_unique(aliases, a);
        return aliases;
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
    // Per finding: the stretch widened over the characters beside it that
    // only language reads (德 and 过 of 德过上周), as written, and where the
    // finding starts in it; empty when none stands beside it.
    std::vector<std::pair<u32, size_t>> finding_beside;
    u32 pending_field;
    u32 pending_value;
    std::pair<u32, size_t> pending_beside;
    std::string pending_word;
    bool pending_grouping = false;

    void add(size_t s, size_t e, const char* code, std::string message) {
        for (const CoverageFinding& f : findings)
            if (f.reason_code == code && f.start <= s && e <= f.end) {
                pending_field.clear();
                pending_value.clear();
                pending_beside = {};
                pending_grouping = false;
                return;
            }
        findings.push_back({s, e, code, std::move(message)});
        finding_fields.push_back(std::move(pending_field));
        finding_words.push_back(std::move(pending_word));
        finding_grouping.push_back(pending_grouping);
        finding_values.push_back(std::move(pending_value));
        finding_beside.push_back(std::move(pending_beside));
        pending_beside = {};
        pending_field.clear();
        pending_word.clear();
        pending_value.clear();
        pending_grouping = false;
    }

    // A dataset holds a metric of the plan: the same field.
    bool holds_metric(const u32& d, const u32& field) const { return v.metric_words_of.count(key_of(d, field)) > 0; }

    // The fields a plan made again names by request, when every finding
    // is a grouping by a field or a piece of one metric's label.
    std::vector<std::string> grouping_fields() const;

    // The one business dataset other than the selected one that holds
    // every field the findings name and every field the plan binds.
    // reads, when given, gets each metric of the plan the holder reads under
    // another label: (the plan's word, the holder's label), folded.
    std::string only_holder(py::handle tmpl, std::vector<std::pair<u32, u32>>* reads = nullptr) const;
    // Every such dataset (all), the one returned when it is alone; reads as
    // above, when each of them reads the plan's metrics alike (else none).
    std::string holders(py::handle tmpl, std::vector<u32>& all, std::vector<std::pair<u32, u32>>* reads = nullptr) const;
    std::pair<u32, u32> metric_read_as(const u32& d, const u32& field) const;

    // The term of a grouping word: the raw term up to its first stop word
    // or metric word (both counted from the second character).
    u32view cut_term(size_t start, size_t end) const;

    // One grouping term: bound, not a field at all, or a finding.
    void grouping_term(size_t phrase_start, size_t term_start, u32view term, bool needs_field_word, size_t phrase_end = 0);

    // A grouping word and the terms joined to its first one (按部门和国家).
    void grouping(const rt::Regex* re, bool needs_field_word, bool whole_phrase = false);

    // Whether the question holds one of the characters every match of a
    // grouping phrasing starts its word with.
    bool holds_any(std::initializer_list<u32view> leads) const {
        return std::any_of(leads.begin(), leads.end(), [&](u32view c) { return held.may_hold(c); });
    }

    void groupings();
    size_t asker_own_before(size_t at) const;

    // A value named for a field: field word, copula, value; a code or ASIN;
    // an English name before its field word; a group's name (…大组).
    // [vs, ve): the value itself.
    void value_finding(size_t s, size_t e, u32view field_word, const Word* word, size_t vs, size_t ve);

    void values();

    // A dataset the question names is the one the plan reads.
    void datasets();

    // A currency the question names and no currency part reads.
    void currencies();

    // Every metric word the question names is bound to a metric of the plan.
    void metrics();

    // A question of money (多少钱, 货值, worth) of a plan whose figures are
    // all counted in things: asked, never answered with the count.
    void money_of_counts();

    // ---------------------------------------------------------- ownership

    // The stretches nothing owns, each a finding; one that is a field word
    // names its field, so a dataset that holds it may answer instead.
    void unowned_findings(const OwnerTable& t);
    void steps_asked_apart(const OwnerTable& t);
    void total_and_part(const OwnerTable& t);

    py::handle catalogue_rows = py::none();  // every dataset's authorised field rows
    std::string asked_platforms = std::string();  // the platforms the question filters by (TikTok、Temu), when any

    // What the selected dataset offers, for an ask about a word it lacks.
    std::string offered() const;
    // A value placed in a field the selected dataset lacks, when no dataset
    // holds that field and the plan's figures together: its finding says so,
    // naming the field's datasets, what they lack and what they offer.
    void explain_values_held_apart(py::handle tmpl);
    // The catalogue's label of a field (of alias, or of any dataset when alias is empty).
    u32 field_label(const u32& alias, const u32& field) const;
    // The holders of a metric (the selected dataset aside), by name, when the
    // selected dataset tells platforms apart and none of them does; empty otherwise.
    std::string platform_holders_of(std::vector<u32> holders) const;
    // A catalogue metric word that holds one of the plan's words but is the
    // label of another figure (广告销售额 beside a plan of 销售额): not bound.
    bool names_another_metric(const u32& w) const;

};

}  // namespace harbex::kestrun::coverage_probes
