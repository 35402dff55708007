// Question coverage: after the plan is made, the question is read once more
// (probes.cpp) for what it names (groupings in every phrasing, values named
// for a field, metric words) and each finding is checked against what the plan binds: a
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
#include "coverage/figurative.hpp"
#include "coverage/language_words.hpp"
#include "coverage/plan_owners.hpp"
#include "coverage/probes.hpp"
#include "coverage/question_owners.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

using namespace coverage_probes;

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
    std::vector<std::pair<u32, size_t>> finding_beside;
    std::vector<FigurativeReading> figures;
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

// The platforms the contract's question filters by, as one text (TikTok、Temu).
std::string asked_platforms_of(py::handle contract) {
    py::object view = rt::get(contract, "model_view");
    std::string out;
    py::object members = rt::is_dict(view) ? rt::get(view, "platform_semantic_members") : py::object(py::none());
    if (rt::is_list(members))
        for (py::handle m : members)
            if (rt::is_str(m)) out += (out.empty() ? "" : "、") + rt::to_utf8(m);
    return out;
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
    QuestionText question = question_text(query);
    const u32& raw = question.points();
    Reader r{raw, question.folded(), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    r.held = CodePoints(r.q);
    r.catalogue_rows = catalogue.field_rows;
    r.asked_platforms = asked_platforms_of(contract);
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

// The datasets that hold what the findings name and the plan binds: the
// one returned when it is alone, every one of them in outcome.holders.
std::string holders_into(const Reader& r, py::handle tmpl, CoverageOutcome& outcome) {
    std::vector<u32> all;
    std::string one = r.holders(tmpl, all, &outcome.metric_reads);
    outcome.holders.clear();
    for (const u32& a : all) outcome.holders.push_back(rt::u32to8(a));
    return one;
}

// The datasets other than the selected one that hold each of the fields
// (a finding each: the field and the word the question names it by, a
// grouping or not) and what the plan binds.
void holders_of_fields(py::handle contract, py::handle query, const CoverageCatalogue& catalogue,
                       const std::vector<std::pair<u32, std::string>>& named, bool grouping,
                       CoverageOutcome& outcome) {
    py::object execution = rt::get(contract, "execution_ref");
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
    QuestionText question = question_text(query);
    const u32& raw = question.points();
    Reader r{raw, question.folded(), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    for (const auto& [field, word] : named) {
        r.findings.push_back({0, 0, kGroupingCode, ""});
        r.finding_fields.push_back(field);
        r.finding_words.push_back(word);
        r.finding_grouping.push_back(grouping);
        r.finding_values.emplace_back();
        r.finding_beside.emplace_back();
    }
    py::dict tmpl;
    tmpl["metrics"] = metrics;
    outcome.metric_reads.clear();
    outcome.only_holder = holders_into(r, tmpl, outcome);
    outcome.grouping_fields = r.grouping_fields();
    outcome.on_selected = false;
    outcome.field_words = r.finding_words;
}

// Whether every finding is a stretch nothing owns that is a figure of
// speech the question says plainly as well (and no field's value): the
// plan stands, and the figures are disclosed.
bool only_figures(const Reader& r, const std::vector<FigurativeReading>& figures) {
    if (figures.empty() || r.findings.empty()) return false;
    for (size_t i = 0; i < r.findings.size(); ++i) {
        const CoverageFinding& f = r.findings[i];
        if (f.reason_code != kUnownedCode || !(r.finding_fields[i].empty() || r.finding_fields[i] == kLeaning))
            return false;
        if (std::none_of(figures.begin(), figures.end(), [&](const FigurativeReading& g) {
                return g.stretch_start <= f.start && f.end <= g.stretch_end;
            }))
            return false;
    }
    return true;
}

void disclose_figures(py::handle contract, u32view raw, const std::vector<FigurativeReading>& figures) {
    py::object answer = rt::get(contract, "answer_contract");
    if (!rt::is_dict(answer)) return;
    py::object list = rt::get(answer, "required_disclosures_zh");
    if (!rt::is_list(list)) {
        list = py::list();
        py::reinterpret_borrow<py::dict>(answer)["required_disclosures_zh"] = list;
    }
    for (const FigurativeReading& g : figures) {
        std::string said = "「" + rt::u32to8(raw.substr(g.start, g.end - g.start)) + "」";
        u32view figure = raw.substr(g.start, g.end - g.start);
        std::string plain = rt::u32to8(raw.substr(g.plain_start, g.plain_end - g.plain_start));
        std::string text =
            figure == U"它" || figure == U"它们"
                ? "问题里的" + said + "指前面说的「" + plain + "」；结论须说明这一点。"
            : g.plain_start < g.plain_end
                ? "问题里的" + said + "是比喻说法，按同一问题里明说的「" + plain + "」查询；结论须说明按哪个说法理解。"
                : "问题里的" + said + "是开场的比喻说法，没有作为查询条件，本次按问题里明说的内容查询；结论须说明这一点。";
        py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(text));
    }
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
    Reader r{u32(), u32(), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    std::vector<std::pair<u32, std::string>> named;
    for (py::handle word : unknown) {
        const Word* found = r.dimension_word(fold_text(word));
        if (!found || found->field.empty()) return;
        named.emplace_back(found->field, rt::to_utf8(word));
    }
    holders_of_fields(contract, query, catalogue, named, true, outcome);
}

// A platform asked of a dataset with no platform field (TikTok's ad spend
// on the Amazon ads): the datasets that hold a platform field and what
// the plan binds may answer instead; the platform is their value.
void holders_of_platform(py::handle contract, py::handle query, const CoverageCatalogue& catalogue,
                         CoverageOutcome& outcome) {
    py::object execution = rt::get(contract, "execution_ref");
    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(execution) || !rt::is_dict(view) ||
        !equals(rt::get(view, "next_action"), "block_platform_filter_missing_component"))
        return;
    Vocabulary scratch;
    const Vocabulary& v = vocabulary_for(catalogue, scratch);
    const u32 field = U"platform_name";
    if (!v.dimension_holders.count(field)) return;
    std::string words;
    py::object members = rt::get(view, "platform_semantic_members");
    if (rt::is_list(members))
        for (py::handle m : members)
            if (rt::is_str(m)) words += (words.empty() ? "" : "、") + rt::to_utf8(m);
    holders_of_fields(contract, query, catalogue, {{field, words.empty() ? std::string("平台") : words}}, false,
                      outcome);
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
    if (outcome && rt::is_dict(contract) && rt::is_str(query) && equals(rt::get(contract, "status"), "blocked"))
        holders_of_platform(contract, query, catalogue, *outcome);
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
    QuestionText question = question_text(query);
    const u32& raw = question.points();
    py::object time_reader = time_spans_function();
    const CoverageMemo* memo = generation ? coverage_memos().find(generation, raw, p, time_reader.ptr()) : nullptr;
    Reader r{raw, u32(), v, p, CodePoints(u32view()), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    std::vector<FigurativeReading> figures;
    r.asked_platforms = asked_platforms_of(contract);
    if (memo) {
        r.findings = memo->findings;
        r.finding_fields = memo->finding_fields;
        r.finding_words = memo->finding_words;
        r.finding_grouping = memo->finding_grouping;
        r.finding_values = memo->finding_values;
        r.finding_beside = memo->finding_beside;
        figures = memo->figures;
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
        r.money_of_counts();
        OwnerTable owners(raw);
        OwnerQuestion asked{raw, r.q, execution, tmpl, rt::get(execution, "query_templates")};
        own_plan_words(asked, owners, p, v, r.held, time_reader);
        r.unowned_findings(owners);
        r.steps_asked_apart(owners);
        r.total_and_part(owners);
        if (!r.findings.empty()) figures = figurative_readings(owners, owners.unowned());
        if (generation)
            coverage_memos().keep(
                {generation, raw, std::move(bindings), r.findings, r.finding_fields, r.finding_words,
                 r.finding_grouping, r.finding_values, r.finding_beside, figures, time_reader});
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
                candidates.push_back({r.finding_values[i], r.finding_fields[i], r.finding_beside[i].first,
                                      r.finding_beside[i].second});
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
    r.catalogue_rows = catalogue.field_rows;
    r.asked_platforms = asked_platforms_of(contract);
    r.explain_values_held_apart(tmpl);
    if (only_figures(r, figures)) {
        disclose_figures(contract, raw, figures);
        return contract;
    }
    if (outcome) {
        outcome->metric_reads.clear();
        outcome->only_holder = holders_into(r, tmpl, *outcome);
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
        return check_question_coverage(contract, query, CoverageCatalogue{field_rows, dataset_names_zh, py::none()});
    }, py::arg("contract"), py::arg("query"), py::arg("field_rows") = py::none(),
       py::arg("dataset_names_zh") = py::none());
}

}  // namespace harbex::kestrun
