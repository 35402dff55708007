// build_kestrun rests the internal plan on the user's latest authorised
// metadata (one refresh at most), selects the dataset, builds its guidance,
// resolves the platform scope and sets the next action. build_model_kestrun
// answers chart references at once; otherwise it plans, projects the model
// contract, enumerates the platform permissions itself when the contract
// waits for them, resolves the component filters, adds the currency
// templates and fallback guidance, lets the host mark a planned query, and
// caps the output.
#include "contract/planner_entries.hpp"
#include "contract/label_records.hpp"
#include "contract/ask_texts.hpp"

#include "coverage/coverage.hpp"
#include "metadata_snapshot.hpp"
#include "readiness.hpp"
#include "contract/model_contract.hpp"
#include "text/lexicon.hpp"
#include "text/question.hpp"
#include "text/seller_words.hpp"
#include "text/symbols.hpp"
#include "text/actions.hpp"
#include "text/judgements.hpp"
#include "text/query_syntax.hpp"
#include "text/time_slips.hpp"
#include "text/english_slips.hpp"
#include "text/writing.hpp"
#include "components/enum_access.hpp"
#include "components/platform_scope.hpp"
#include "scope/currency.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

long long output_cap() { return py::int_(module_attr("MAX_OUTPUT_BYTES")); }

void check_output_cap(size_t bytes, long long cap) {
    if (static_cast<long long>(bytes) > cap)
        rt::raise_coded(PyExc_RuntimeError, "kestrun_output_too_large",
                        "the plan's contract is over " + std::to_string(cap) +
                            " bytes of compact JSON (MAX_OUTPUT_BYTES); ask a narrower question (fewer fields, "
                            "values or groupings) or split it into several");
}

// The cap enforced in the same walk that finds the record's containers.
void enforce_output_cap_finding(py::handle record, AnswerContainers& containers) {
    long long cap = output_cap();
    containers.found.clear();
    auto take = [](PyObject* v, void* found) { static_cast<std::vector<PyObject*>*>(found)->push_back(v); };
    check_output_cap(rt::compact_json_bytes(record, take, &containers.found, containers.walked), cap);
}

}  // namespace

void enforce_output_cap(py::handle record) {
    long long cap = output_cap();
    check_output_cap(rt::compact_json_bytes(record), cap);
}

namespace {

struct PlanArgs {
    py::object adapter, query, requested_fields, authorized_platform_values, rules, top_n;
};

void check_rules(py::handle rules) {
    if (!rules.is_none() && !rt::is_dict(rules)) rt::type_error("rules", "a dict or None", rules);
}

// An integer; another real number is truncated to one (a bool counts as 0 or 1).
py::object entry_top_n(py::handle value) {
    if (rt::is_int(value)) return py::reinterpret_borrow<py::object>(value);
    static PyObject* real = nullptr;
    rt::gil_once(real, [] { return rt::import_attr("numbers", "Real"); });
    if (rt::is_bool(value) || rt::is_float(value) || rt::is_instance(value, real)) {
        PyObject* truncated = PyNumber_Long(value.ptr());
        if (!truncated) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(truncated);
    }
    rt::type_error("top_n", "an integer", value);
}

// The guidance of a selection's first candidate, on the question with that
// dataset's own identity masked; None when nothing was selected.
py::object selected_guidance(const PlanArgs& a, py::handle adapter, py::handle cards, py::handle selection) {
    if (!equals(rt::get(selection, "planner_status"), "candidate_ready")) return py::none();
    py::object candidates = rt::get(selection, "dataset_candidates", py::list());
    if (!rt::truthy(candidates)) return py::none();
    py::object alias = required(candidates[py::int_(0)], "dataset_alias");
    py::object card = py::dict();
    for (py::handle c : cards) {
        if (rt::py_equal(rt::get(c, "dataset_alias"), alias)) {
            card = py::reinterpret_borrow<py::object>(c);
            break;
        }
    }
    py::object field_query = call("_query_without_dataset_identity", a.query, card);
    return vcall(bound_attr("fenwise", "build_guidance"), adapter, alias, py::arg("query") = field_query,
                                                   py::arg("requested_fields") = a.requested_fields);
}

// The authorised cards, or only those of one business dataset and the
// permission components (a question whose named fields only it holds).
py::object cards_for(py::handle cards, const std::string& only_alias) {
    if (only_alias.empty()) return py::reinterpret_borrow<py::object>(cards);
    py::list kept;
    for (py::handle c : cards)
        if (equals(rt::get(c, "dataset_category"), "query_component") ||
            rt::py_equal(rt::get(c, "dataset_alias"), rt::from_utf8(only_alias)))
            kept.append(c);
    return kept;
}

// On the one business dataset whose fields the question names, a selection
// that asks which ad type or grain is meant (the dataset is specific to
// one, the question names none) is that dataset: the question chose it by
// its fields.
py::object holder_selection(py::handle selection, py::handle cards, const std::string& only_alias) {
    if (!equals(rt::get(selection, "planner_status"), "clarify_required") ||
        !rt::contains(get_or_list(selection, "missing_information"), py::str("dataset_constraints")))
        return py::reinterpret_borrow<py::object>(selection);
    for (py::handle c : cards) {
        if (!rt::py_equal(rt::get(c, "dataset_alias"), rt::from_utf8(only_alias))) continue;
        py::dict chosen = rt::dict_copy(selection);
        py::dict candidate;
        candidate["dataset_alias"] = rt::get(c, "dataset_alias");
        candidate["dataset_name"] = rt::get(c, "dataset_name");
        candidate["dataset_category"] = rt::get(c, "dataset_category");
        candidate["score"] = py::int_(0);
        py::list reasons;
        reasons.append(py::str("named_fields"));
        // The platforms the dataset is scoped to, read by the platform scope.
        candidate["scope_platforms"] = get_or_list(get_or_dict(c, "semantic_scope"), "platform");
        candidate["reasons"] = reasons;
        candidate["grain_coverage"] = py::dict();
        py::list candidates;
        candidates.append(candidate);
        chosen["planner_status"] = py::str("candidate_ready");
        chosen["dataset_candidates"] = candidates;
        chosen["missing_information"] = py::list();
        chosen["next_action"] = py::str("get_fenwise");
        return chosen;
    }
    return py::reinterpret_borrow<py::object>(selection);
}

// The question with each name of a metric read there under another label
// (库存, 存货 or stock as the inventory dataset's 可售库存): the name's
// stretch replaced by that label. A longer name over it (可售库存,
// 库存周转天数) is another figure and stays.
py::object with_metric_reads(py::handle query, const std::vector<std::pair<rt::u32, rt::u32>>& reads) {
    rt::u32 raw = rt::to_u32(query);
    rt::u32 folded = coverage_words::fold(raw);
    if (folded.size() != raw.size()) return py::reinterpret_borrow<py::object>(query);
    rt::u32 out;
    size_t at = 0;
    for (const lexicon::Hit& h : lexicon::names_in(folded)) {
        if (h.name->kind != lexicon::Kind::metric) continue;
        for (const auto& [word, label] : reads) {
            bool names_it = h.name->name == word ||
                            std::any_of(h.name->labels.begin(), h.name->labels.end(),
                                        [&](const rt::u32& l) { return coverage_words::fold(l) == word; });
            if (!names_it || h.name->name == label) continue;
            out += raw.substr(at, h.start - at) + label;
            at = h.end;
            break;
        }
    }
    if (!at) return py::reinterpret_borrow<py::object>(query);
    return rt::from_u32(out + raw.substr(at));
}

// The functions a plan hands the intent rules to, as the module found them
// at load: the host's check (which answers with a copy of its own) and its
// reading of the question's terms, and the platform scope, which only read
// them.
struct RuleReaders {
    PyObject* validate = nullptr;
    PyObject* semantics = nullptr;
    PyObject* platform_scope = nullptr;
};

RuleReaders& rule_readers() {
    static RuleReaders r;
    return r;
}

// The selection's own plan_query as the module found it at load, and its
// entry that also answers what the same call gives without the default
// dataset's recommendation.
struct Selector {
    PyObject* plan_query = nullptr;
    PyObject* both = nullptr;
};

Selector& selector() {
    static Selector s;
    return s;
}

// The module's own projection, as the module found it at load.
PyObject*& own_projection() {
    static PyObject* project = nullptr;
    return project;
}

// The table whose platform permissions a plan waits for: the module's own
// projection copies it from the plan's component lookup into the execution
// reference, so while that projection is the one called, a plan that is
// only planned again once they are enumerated is not projected for it.
py::object platform_table_id(py::handle project, py::handle plan_record,
                             const std::function<py::object(py::handle)>& projected) {
    if (project.ptr() == own_projection())
        return rt::get(sub_dict(sub_dict(plan_record, "requested_platform_scope"), "component_lookup"),
                       "component_table_id");
    return rt::get(required(projected(plan_record), "execution_ref"), "platform_component_table_id");
}

// A model-contract call's first plan may be followed by one re-plan with
// the platform permissions it enumerated, and those reach neither the
// rules' check nor the selection: what the module's own plan_query
// answered the first time is served the second, when the question, the
// metadata snapshot, the rules object, top_n, the one dataset and the
// functions that make them are the very ones of the first time. The
// answers are kept as copies made before anyone else saw them.
struct SelectionKeep {
    bool filled = false;
    py::object plan_query, validate, load_cards, adapter, rules, query, top_n;
    std::string only_alias;
    py::object selection, unrecommended;

    bool serves(py::handle plan_query_now, py::handle adapter_now, py::handle rules_now, const PlanArgs& a,
                const std::string& alias) const {
        return filled && plan_query_now.ptr() == plan_query.ptr() && adapter_now.ptr() == adapter.ptr() &&
               rules_now.ptr() == rules.ptr() && a.query.ptr() == query.ptr() && rt::py_equal(a.top_n, top_n) &&
               alias == only_alias && bound_attr("schema", "validate_rules").ptr() == validate.ptr() &&
               bound_attr("planner", "load_authorized_cards").ptr() == load_cards.ptr();
    }
};

// The keep of the model-contract call under way on this thread (none
// outside one): calls on other threads, interleaved where the host lets go
// of the interpreter, keep their own.
SelectionKeep*& selection_keep() {
    static thread_local SelectionKeep* keep = nullptr;
    return keep;
}

struct KeepScope {
    SelectionKeep keep;
    SelectionKeep* outer;
    explicit KeepScope(bool open) : outer(selection_keep()) { selection_keep() = open ? &keep : nullptr; }
    ~KeepScope() { selection_keep() = outer; }
    KeepScope(const KeepScope&) = delete;
    KeepScope& operator=(const KeepScope&) = delete;
};

// The rules a plan reads when the caller gives none: the module's kept
// ones themselves while every function that gets them is one that only
// reads them; otherwise what the module's loader gives (a copy of the kept
// ones), so that no other function can change them.
py::object planning_rules() {
    const RuleReaders& r = rule_readers();
    if (r.validate && module_attr("_platform_scope").ptr() == r.platform_scope &&
        bound_attr("schema", "validate_rules").ptr() == r.validate &&
        bound_attr("schema", "extract_query_semantics").ptr() == r.semantics)
        return rules_for_reading().rules;
    return call("_load_rules_resource");
}

// Whether the plan build_kestrun makes next on this thread is the model
// contract's own (set by the model-contract call right before it asks the
// module's build_kestrun, taken by the first build_kestrun that starts):
// such a plan is never handed out, and the contract made of it is capped.
bool& plan_for_contract() {
    static thread_local bool next = false;
    return next;
}

struct PlanForContract {
    PlanForContract() { plan_for_contract() = true; }
    ~PlanForContract() { plan_for_contract() = false; }
    PlanForContract(const PlanForContract&) = delete;
    PlanForContract& operator=(const PlanForContract&) = delete;
};

// capped: the plan is handed out (the model contract's plans are not: the
// contract made of them is capped instead).
py::object build_internal(const PlanArgs& a, py::handle refresh_fn, const std::string& only_alias = "",
                          bool capped = true) {
    py::tuple ready = py::tuple(call("_ensure_ready_adapter", a.adapter, refresh_fn));
    py::object adapter = metadata_snapshot(ready[0]);
    if (!rt::truthy(ready[1])) return call("_refresh_contract", "refresh_failed");
    py::object upgraded = ready[2];

    py::object raw_rules = a.rules.is_none() ? planning_rules() : a.rules;
    py::object plan_query = bound_attr("planner", "plan_query");
    SelectionKeep* keep = selection_keep();
    bool kept = keep && keep->serves(plan_query, adapter, raw_rules, a, only_alias);
    py::object validated = kept ? py::none() : vcall(bound_attr("schema", "validate_rules"), raw_rules);
    py::object cards = cards_for(vcall(bound_attr("planner", "load_authorized_cards"), adapter), only_alias);
    // The module's own plan_query gives the answer without the
    // recommendation in the same run: its inputs (the question, these cards
    // and rules) are the same for both; a replaced one is called twice.
    py::object selection, unrecommended = py::none();
    if (kept) {
        selection = keep->selection;
        unrecommended = keep->unrecommended;
        keep->filled = false;  // served once: handed out now
    } else if (plan_query.ptr() == selector().plan_query) {
        py::tuple both = py::tuple(vcall(py::handle(selector().both), a.query, cards, validated, a.top_n));
        selection = both[0];
        unrecommended = both[1];
        if (keep && !keep->filled) {
            keep->selection = rt::plain_copy(selection);
            keep->unrecommended = rt::plain_copy(unrecommended);
            keep->filled = keep->selection && keep->unrecommended;
            if (keep->filled) {
                keep->plan_query = plan_query;
                keep->validate = bound_attr("schema", "validate_rules");
                keep->load_cards = bound_attr("planner", "load_authorized_cards");
                keep->adapter = adapter;
                keep->rules = raw_rules;
                keep->query = a.query;
                keep->top_n = a.top_n;
                keep->only_alias = only_alias;
            }
        }
    } else {
        selection = vcall(plan_query, a.query, cards, validated, a.top_n);
    }
    if (!only_alias.empty()) selection = holder_selection(selection, cards, only_alias);
    py::object guidance = selected_guidance(a, adapter, cards, selection);

    // A recommended default dataset whose fields need clarifying: select
    // once more without the recommendation; the second answer stands.
    if (rt::truthy(rt::get(selection, "default_dataset_recommendation")) && !guidance.is_none() &&
        equals(rt::get(guidance, "guidance_status"), "clarify_required")) {
        if (unrecommended.is_none() && kept) validated = vcall(bound_attr("schema", "validate_rules"), raw_rules);
        selection = !unrecommended.is_none()
                        ? unrecommended
                        : vcall(plan_query, a.query, cards, validated, a.top_n,
                                py::arg("recommend_default_dataset") = py::bool_(false));
        guidance = selected_guidance(a, adapter, cards, selection);
    }

    py::object scope = call("_platform_scope", selection, raw_rules, a.authorized_platform_values,
                            py::arg("query") = a.query);
    if (equals(required(selection, "planner_status"), "candidate_ready")) {
        py::object candidates = rt::get(selection, "dataset_candidates", py::list());
        if (rt::truthy(candidates) && rt::truthy(required(scope, "requires_permission_enum_validation")))
            rt::set_item<"component_lookup">(scope, call("_platform_component_lookup", adapter,
                                                      required(candidates[py::int_(0)], "dataset_alias"), a.query));
    }

    py::dict plan = rt::sized_dict(11);
    rt::set_item<"contract">(plan, module_attr("INTERNAL_CONTRACT"));
    rt::set_item<"query_execution_allowed">(plan, Py_False);
    rt::set_item<"data_state">(plan, rt::interned<"ready">());
    rt::set_item<"metadata_source">(plan, rt::interned<"backend_query_metadata">());
    rt::set_item<"upgrade_performed_this_call">(plan, upgraded);
    rt::set_item<"metadata_fingerprint">(plan, vcall(attr_of(adapter, "fingerprint")));
    rt::set_item<"metadata_version">(plan, rt::interned<"">());
    rt::set_item<"selection">(plan, selection);
    rt::set_item<"selected_fenwise">(plan, guidance);
    rt::set_item<"requested_platform_scope">(plan, scope);
    rt::set_item<"next_action">(plan, call("_next_action", selection, guidance, scope));
    if (capped) enforce_output_cap(plan);
    return plan;
}

py::object build_kestrun(py::object adapter, py::object query, py::object requested_fields,
                         py::object authorized_platform_values, py::object rules, py::object top_n,
                         py::object refresh_fn) {
    bool for_contract = std::exchange(plan_for_contract(), false);
    rt::require_str(query, "query");
    QuestionDoor door;
    RulesLook rules_look;  // the rules file looked at once for the whole call
    check_rules(rules);
    PlanArgs a{metadata_snapshot(adapter), query, requested_fields, authorized_platform_values, rules,
               entry_top_n(top_n)};
    return build_internal(a, refresh_fn, "", !for_contract);
}


// A pasted list of values (codes joined by 、, one per line, ...): one
// filter holds at most kMaxFilterValues of them. A longer list is planned
// with its first ones and asked about, with both counts, instead of giving
// an answer over part of it or one too large to hand out.
constexpr size_t kMaxFilterValues = 50;

struct ValueList {
    size_t count = 0;         // the values listed
    size_t items = 0;         // the items joined, the text around the first and last one included
    size_t codes = 0;         // items that end in a code
    size_t cut = 0, end = 0;  // the list goes on from cut (after its last kept item) to end
};

bool is_list_separator(char32_t c) {
    return c == U'、' || c == U'，' || c == U',' || c == U'；' || c == U';' || c == U'\n';
}

bool is_code_char(char32_t c) { return rt::is_ascii_alnum(c) || c == U'-' || c == U'_' || c == U'.' || c == U'#'; }

// The code an item ends or begins in (「渠道SKU为LM-US-0001」, 「LM-US-0001的」),
// when it holds a digit.
bool holds_code(rt::u32view code) { return std::any_of(code.begin(), code.end(), rt::is_ascii_digit); }
bool ends_in_code(rt::u32view item) {
    size_t at = item.size();
    while (at > 0 && is_code_char(item[at - 1])) --at;
    return holds_code(item.substr(at));
}
bool begins_with_code(rt::u32view item) {
    size_t at = 0;
    while (at < item.size() && is_code_char(item[at])) ++at;
    return holds_code(item.substr(0, at));
}

// The longest list of the question: items joined by list separators, or
// codes joined by blanks (B0C1234567 B0C7654321). A list that holds codes
// counts its codes; another (项目一部、项目二部) its items.
ValueList longest_value_list(rt::u32view q) {
    ValueList best, run;
    bool last_code = false, joined_by_separator = false;  // the last item ends in a code
    size_t i = 0;
    while (i < q.size()) {
        size_t start = i;
        while (i < q.size() && !is_list_separator(q[i]) && !rt::is_space(q[i])) ++i;
        rt::u32view item = q.substr(start, i - start);
        size_t item_end = i;
        bool separator = false;
        while (i < q.size() && (is_list_separator(q[i]) || rt::is_space(q[i]))) separator |= is_list_separator(q[i++]);
        if (item.empty()) {
            joined_by_separator = joined_by_separator || separator;
            continue;
        }
        bool begins = begins_with_code(item), ends = ends_in_code(item);
        if (!(run.items > 0 && (joined_by_separator || (last_code && begins)))) run = ValueList();
        ++run.items;
        if (begins || ends) ++run.codes;
        run.count = run.codes ? run.codes : run.items;
        if (run.items <= kMaxFilterValues) run.cut = item_end;
        run.end = item_end;
        if (run.count > best.count) best = run;
        last_code = ends;
        joined_by_separator = separator;
    }
    return best;
}

// A list of more than kMaxFilterValues items has at least that many joins,
// each a separator or a blank: a question with fewer is read no further
// (no conversion of its text on the common path).
bool may_hold_long_list(py::handle query) {
    PyObject* s = query.ptr();
    int kind = PyUnicode_KIND(s);
    const void* data = PyUnicode_DATA(s);
    size_t joins = 0;
    for (Py_ssize_t i = 0, n = PyUnicode_GET_LENGTH(s); i < n; ++i) {
        char32_t c = PyUnicode_READ(kind, data, i);
        if ((is_list_separator(c) || rt::is_space(c)) && ++joins >= kMaxFilterValues) return true;
    }
    return false;
}

void ask_to_narrow_values(py::object contract, size_t given) {
    py::str message = rt::from_utf8("问题里列出了 " + std::to_string(given) + " 个取值，一个筛选最多可放 " +
                                    std::to_string(kMaxFilterValues) + " 个：请缩小清单，或分批提问");
    ask_about_scope(contract, "filter_value_list_too_long", message, true);
}

// What is left in a warehouse, asked with no figure (德国仓还有多少,
// 美西仓还剩多少货, 日本仓的货, 加拿大仓里有多少): its stock; what is left
// of a code (ED-4001还剩几个, PMC-20还剩多少): its available stock; goods on
// the way (还有多少货在路上, 路上的货): the stock in transit. The question
// with the stock word written in (a 货 replaced by it), the words so read
// and the label they are read as; nothing when none is.
struct StockLeft {
    rt::u32 question, said, label;
};

// The top row of each group asked (每周哪个平台卖得最多, 各国家哪个品牌毛利最高): a ranking
// inside every group, which one query's limit cannot give (it keeps the top row of all).
bool ranks_within_groups(rt::u32view q) {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        R"re((?:每|各)\s*(?:个|一)?[^，,。；;？?！!\s]{1,6}?\s*(?:的|里|中)?\s*(?:都是)?)re"
        R"re(哪(?:个|家|款|一个|位|条|只|种|一)?[^，,。；;？?！!]{0,12}?(?:最|第一|排第一|冠军))re");
    return re.found_in(q);
}

StockLeft with_stock_left(rt::u32view q, bool any_stock = false) {
    static const rt::Regex& transit = rt::make_kept<rt::Regex>(
        R"re((?:还有|还剩|有)?(?:多少|几)(?:件|个)?(?:货|库存)?(?:在路上|在途中|在运输途中|在运输中|在海上)(?:的)?)re"
        R"re(|(?:在路上|路上|在途中|在运输中|在海上)的?(?:货|库存)(?:还有|有)?(?:多少|几)?(?:件|个)?)re");
    static const rt::Regex& left = rt::make_kept<rt::Regex>(
        R"re((?:(?<=仓库)|(?<=仓))(?:(?:里面?|的)?(?:现在|目前|当前)?(?<left>(?:还有|还剩|剩下|剩余|只剩|剩|有)?(?:多少|几)(?:件)?)(?<goods>货)?|(?:里面?|的)(?<goods2>货)))re");
    static const rt::Regex& code_left = rt::make_kept<rt::Regex>(
        R"re((?<=[0-9A-Za-z])\s*(?:的)?(?:现在|目前|当前)?(?<left>(?:还有|还剩下|还剩|剩下|剩余|只剩|剩)(?:多少|几))(?:件|个)?(?<goods>货)?)re");
    if (auto m = transit.search(q)) {
        const rt::u32 label = U"在途库存";
        return {rt::u32(q.substr(0, m->start())) + label + rt::u32(q.substr(m->end())),
                rt::u32(q.substr(m->start(), m->end() - m->start())), label};
    }
    if (auto m = left.search(q)) {
        size_t at = m->matched("left") ? m->start("left") : m->start("goods2");
        size_t goods = m->matched("goods") ? m->start("goods") : m->matched("goods2") ? m->start("goods2") : rt::u32::npos;
        rt::u32 out(q.substr(0, at));
        out += U"库存";
        if (goods == rt::u32::npos) out += q.substr(at);
        else out += rt::u32(q.substr(at, goods - at)) + rt::u32(q.substr(goods + 1));
        return {out, rt::u32(q.substr(m->start(), m->end() - m->start())), U""};
    }
    if (auto m = code_left.search(q)) {
        // The inventory dataset's available stock; a code only another
        // dataset holds (a channel SKU), that dataset's stock (any_stock).
        const rt::u32 label = any_stock ? U"库存" : U"可售库存";
        return {rt::u32(q.substr(0, m->start())) + label + U"还有多少" + rt::u32(q.substr(m->end())),
                rt::u32(rt::strip(q.substr(m->start(), m->end() - m->start()))), label};
    }
    return {};
}

// A symbol of meaning that no reading applies is asked about, quoted as typed.
void ask_about_symbols(py::handle contract, const SymbolReading& reading) {
    for (auto it = reading.unclear.rbegin(); it != reading.unclear.rend(); ++it)
        ask_about_scope(contract, "symbol_unclear",
                        rt::from_utf8("问题里的「" + rt::u32to8(it->first) + "」" + it->second +
                                      "：请用文字说明它的意思（如「不要Temu」「按销售额从高到低」「前5名」），或去掉这个符号后再查"),
                        true);
}

// Readings that are a function of the text they are given: a text met
// before gets the reading it got then. A text met once is only read, so a
// first-time question pays nothing for the table; both tables are bounded.
template <class Reading>
class KeptReadings {
public:
    template <class Read>
    Reading of(const rt::u32& text, Read&& read) {
        if (auto found = kept_.find(text); found != kept_.end()) return found->second;
        if (seen_.insert(text).second) {
            if (seen_.size() > kKept) {
                seen_.clear();
                seen_.insert(text);
            }
            return read();
        }
        Reading reading = read();
        if (kept_.size() >= kKept) kept_.clear();
        kept_.emplace(text, reading);
        return reading;
    }

    void clear() {
        seen_.clear();
        kept_.clear();
    }

private:
    static constexpr size_t kKept = 256;
    std::unordered_set<rt::u32> seen_;
    std::unordered_map<rt::u32, Reading> kept_;
};

// The seller words' reading is a function of the text and of the adapter's
// dataset and field tables (no day, no Python):
// while the snapshot hands out the same kept tables (one generation of them,
// by which the seller words' catalogue is kept too), a question met before
// gets the reading it got then. Both tables are read already (the adapter's
// readiness reads them first), so telling costs no read.
template <class Reading>
class CatalogueReadings {
public:
    template <class Read>
    Reading of(const rt::u32& text, py::handle adapter, Read&& read) {
        if (!is_metadata_snapshot(adapter)) return read();
        py::object datasets = adapter_table(adapter, AdapterTable::datasets);
        py::object fields = adapter_table(adapter, AdapterTable::fields);
        uint64_t generation = kept_table_generation(adapter, fields);
        if (!generation || kept_table_generation(adapter, datasets) != generation) return read();
        if (generation != generation_ || !fields_.is(fields) || !datasets_.is(datasets)) {
            kept_.clear();
            generation_ = generation;
            fields_ = fields;
            datasets_ = datasets;
        }
        return kept_.of(text, std::forward<Read>(read));
    }

private:
    uint64_t generation_ = 0;
    py::object fields_, datasets_;  // held: the tables the readings were made over
    KeptReadings<Reading> kept_;
};

// The writing reading is a function of the text alone.
WritingReading writing_of(const rt::u32& text) {
    static auto& kept = rt::keep(KeptReadings<WritingReading>());
    return kept.of(text, [&] { return read_writing(text); });
}

// The stock named with no kind (库存, 存货, stock and their kin read as
// 库存) is the stock on hand of the dataset that holds it (可售库存):
// a plan whose every figure is a dataset's bare 库存 is planned there
// once more, and stands when it binds as much (a field only the first
// dataset holds, 各店铺, keeps the first). replan(holder) plans the
// question query then holds on that dataset and gives its checked
// contract, or None when it does not reach a query; query is the question
// the contract answers, the rewritten one when the re-plan stands.
py::object stock_on_hand(py::object contract, py::object& query, const LabelRecords& labels,
                         const std::function<py::object(const std::string&)>& replan) {
    if (!(equals(rt::get(contract, "status"), "planned") && !labels.field_rows.is_none() &&
          question_text(query).points().find(U"库存") != rt::u32::npos))
        return contract;
    py::object execution = get_or_dict(contract, "execution_ref");
    py::object tmpl = get_or_dict(execution, "query_template");
    py::object on_alias = rt::get(execution, "dataset_alias");
    auto label_of_field = [&](py::handle alias, py::handle field) -> rt::u32 {
        for (py::handle row : labels.field_rows)
            if (rt::is_dict(row) && rt::py_equal(rt::get(row, "dataset_alias"), alias) &&
                rt::py_equal(rt::get(row, "field_name"), field) && rt::is_str(rt::get(row, "verbose_name")))
                return rt::to_u32(rt::get(row, "verbose_name"));
        return {};
    };
    py::object metrics = get_or_list(tmpl, "metrics");
    bool bare = rt::is_str(on_alias) && py::len(metrics) > 0;
    for (py::handle m : metrics)
        bare = bare && rt::is_dict(m) && label_of_field(on_alias, rt::get(m, "field")) == U"库存";
    std::string holder;
    if (bare)
        for (py::handle row : labels.field_rows)
            if (rt::is_dict(row) && rt::is_str(rt::get(row, "dataset_alias")) &&
                !rt::py_equal(rt::get(row, "dataset_alias"), on_alias) && rt::is_str(rt::get(row, "verbose_name")) &&
                rt::to_u32(rt::get(row, "verbose_name")) == U"可售库存") {
                holder = rt::to_utf8(rt::get(row, "dataset_alias"));
                break;
            }
    // Each 库存 written outside a longer label of the catalogue (可售库存,
    // 库存周转天数) becomes 可售库存.
    rt::u32 asked_stock = holder.empty() ? rt::u32() : question_text(query).points(), with_label;
    std::vector<rt::u32> longer;
    if (!holder.empty())
        for (py::handle row : labels.field_rows)
            if (rt::is_dict(row) && rt::is_str(rt::get(row, "verbose_name"))) {
                rt::u32 l = rt::to_u32(rt::get(row, "verbose_name"));
                if (l.size() > 2 && l.find(U"库存") != rt::u32::npos &&
                    std::find(longer.begin(), longer.end(), l) == longer.end())
                    longer.push_back(l);
            }
    size_t from = 0;
    for (size_t at = asked_stock.find(U"库存"); at != rt::u32::npos; at = asked_stock.find(U"库存", at + 2)) {
        bool inside = false;
        for (const rt::u32& l : longer)
            for (size_t k = l.find(U"库存"); k != rt::u32::npos && !inside; k = l.find(U"库存", k + 1))
                inside = at >= k && asked_stock.compare(at - k, l.size(), l) == 0;
        if (inside) continue;
        with_label += asked_stock.substr(from, at - from) + U"可售库存";
        from = at + 2;
    }
    py::object stock_query = from ? py::object(rt::from_u32(with_label + asked_stock.substr(from))) : query;
    if (!holder.empty() && from) {
        // The projection and the coverage check read the question asked there.
        py::object asked = query;
        query = stock_query;
        py::object switched = replan(holder);
        if (!switched.is_none()) {
            py::object t2 = get_or_dict(get_or_dict(switched, "execution_ref"), "query_template");
            auto count = [](py::handle t, const char* key) { return py::len(get_or_list(t, key)); };
            if (equals(rt::get(switched, "status"), "planned") && count(t2, "metrics") == count(tmpl, "metrics") &&
                count(t2, "dimensions") == count(tmpl, "dimensions") &&
                count(t2, "filters") == count(tmpl, "filters") && rt::py_equal(rt::get(t2, "limit"), rt::get(tmpl, "limit"))) {
                py::object name = rt::get(labels.display_names, rt::from_utf8(holder), py::str(""));
                py::object answer = rt::get(switched, "answer_contract");
                py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
                if (rt::is_list(list))
                    vcall(attr_of(list, "append"),
                          rt::from_utf8("问题里的「库存」没有说是哪种库存，本次按数据集「" + rt::to_utf8(text(name)) +
                                        "」的「可售库存」查询；结论须说明按可售库存理解。"));
                contract = switched;
                asked = stock_query;
            }
        }
        query = asked;
    }
    return contract;
}

py::object build_model_kestrun(py::object adapter, py::object query, py::object requested_fields,
                               py::object authorized_platform_values, py::object refresh_fn, py::object enum_fn,
                               py::object auto_enum_arg, py::object rules, py::object top_n) {
    rt::require_str(query, "query");
    const py::object typed = query;  // asks quote the question as typed
    QuestionDoor door;  // the question's forms, made once for every reader of this call
    RulesLook rules_look;  // the rules file looked at once for the whole call
    // Flags and symbols of meaning (🇺🇸, ❌Temu, ➕) read as their words before every other reader.
    SymbolReading symbols = read_symbols(question_text(query).points());
    if (symbols.changed) query = rt::from_u32(symbols.traced.question);
    // Time words with a character slipped (作天, 上同) read first, before a reader takes the slip for a word.
    TimeSlipReading slips = read_time_slips(question_text(query).points());
    if (slips.changed) query = rt::from_u32(slips.question);
    // Traditional characters and Cantonese words read in simplified Mandarin, for every later reader.
    WritingReading writing = writing_of(question_text(query).points());
    if (writing.changed) query = rt::from_u32(writing.question);
    // English words with a letter slipped (revnue, slaes, teh) read as the word the readers know.
    EnglishSlipReading english = read_english_slips(question_text(query).points());
    if (english.changed) query = rt::from_u32(english.question);
    const rt::u32 verdict = vague_stock_verdict(question_text(query).points());
    const rt::u32 action = action_requested(question_text(query).points());
    const rt::u32 basis = original_amount_on_basis(query);
    if (!is_metadata_snapshot(adapter)) require_adapter(adapter);
    check_rules(rules);
    py::object plan_top_n = entry_top_n(top_n);
    bool auto_enum = rt::truthy(auto_enum_arg);
    KeepScope selections(auto_enum && !rt::truthy(authorized_platform_values));  // a re-plan may follow

    py::object chart_uuids = call("_extract_chart_uuids", query);
    if (rt::truthy(chart_uuids)) {
        py::object chart = call("_build_chart_query_contract", query, chart_uuids);
        show_asks_as_typed(chart, typed, {});
        enforce_output_cap(chart);
        return chart;
    }

    // A list too long for one filter: planned with its first values, then asked.
    size_t listed = 0;
    if (may_hold_long_list(query)) {
        QuestionText question = question_text(query);
        const rt::u32& q = question.points();
        ValueList list = longest_value_list(q);
        if (list.count > kMaxFilterValues) {
            listed = list.count;
            query = rt::from_u32(q.substr(0, list.cut) + q.substr(list.end));
        }
    }

    py::object snapshot = metadata_snapshot(adapter, true);
    py::tuple ready = py::tuple(call("_ensure_ready_adapter", snapshot, refresh_fn));
    py::object ready_adapter = metadata_snapshot(ready[0]);
    bool upgraded = rt::truthy(ready[2]);

    // Sellers' and English words read as the catalogue's labels; a question
    // whose labels one dataset alone holds is planned on that dataset.
    // Half-SQL clauses (where 平台=TikTok, group by 国家) read as their Chinese wording first.
    // A function of the text and of the adapter's dataset and field tables,
    // as the seller words' reading is: kept alike.
    static auto& kept_clauses = rt::keep(CatalogueReadings<QueryReading>());
    const QuestionText asked = question_text(query);
    QueryReading clauses = kept_clauses.of(asked.points(), ready_adapter,
                                           [&] { return read_query_syntax(asked.points(), ready_adapter); });
    if (clauses.changed) query = rt::from_u32(clauses.question);
    static auto& kept_sellers = rt::keep(CatalogueReadings<SellerReading>());
    const QuestionText said = question_text(query);
    SellerReading reading = kept_sellers.of(said.points(), ready_adapter,
                                            [&] { return read_seller_words(said.points(), ready_adapter); });
    if (reading.changed) query = rt::from_u32(reading.question);

    py::object build = module_attr("build_kestrun");
    auto plan = [&](py::handle platform_values) {
        if (!reading.dataset.empty())
            return build_internal(PlanArgs{ready_adapter, query, requested_fields,
                                           py::reinterpret_borrow<py::object>(platform_values), rules, plan_top_n},
                                  py::none(), reading.dataset, false);
        PlanForContract for_contract;
        return vcall(build, ready_adapter, query, py::arg("requested_fields") = requested_fields,
                     py::arg("authorized_platform_values") = platform_values, py::arg("rules") = rules,
                     py::arg("top_n") = plan_top_n, py::arg("refresh_fn") = py::none());
    };
    py::object internal = plan(authorized_platform_values);
    if (upgraded) rt::set_item<"upgrade_performed_this_call">(internal, Py_True);

    LabelRecords labels = label_records(ready_adapter, internal);
    py::object project = module_attr("build_model_contract");
    auto projection_with = [&](py::handle plan_record, const LabelRecords& records) {
        return vcall(project, plan_record, py::arg("query") = query,
                       py::arg("authorized_field_labels") = records.authorized_fields,
                       py::arg("dataset_names_zh") = records.names, py::arg("dataset_summaries_zh") = records.summaries);
    };
    auto projection = [&](py::handle plan_record) { return projection_with(plan_record, labels); };
    py::object contract;  // the first plan's projection, made once it is known to stand

    // Each table's platform permissions are enumerated once per call; the
    // value reader reads the same enumeration.
    py::dict enumerations;
    CallEnumerationsScope shared_enumerations(enumerations, enum_fn);
    auto platform_values = [&](py::handle table_id) {
        return platform_values_once(enumerations, table_id,
                                    [&] { return call("_auto_enum_platform_values", enum_fn, table_id); });
    };
    // The platform permissions, enumerated here once, and one re-plan with them.
    if (auto_enum && !rt::truthy(rt::get(internal, "upgrade_performed_this_call")) &&
        !rt::truthy(authorized_platform_values) &&
        equals(rt::get(internal, "next_action"), "query_platform_permission_enum")) {
        py::object table_id = platform_table_id(project, internal, [&](py::handle record) {
            contract = projection(record);
            return contract;
        });
        py::object values = platform_values(table_id);
        if (rt::truthy(values)) {
            internal = plan(values);
            contract = projection(internal);
            rt::set_item<"platform_enum_source">(required(contract, "execution_ref"),
                                                 rt::interned<"auto_enum_service">());
        }
    }
    if (!contract) contract = projection(internal);

    CoverageCatalogue catalogue{labels.field_rows, labels.display_names, rt::get(internal, "metadata_fingerprint")};
    // Values the coverage check finds unread are looked up among the values
    // the account sees; each enumeration once per call.
    CatalogueAccess values{labels.field_rows, labels.display_names, ready_adapter,
                           auto_enum ? py::handle(enum_fn) : py::handle(py::none()), enumerations};
    ValuePlacer placer = [&](py::handle c, const std::vector<ValueCandidate>& candidates) {
        return place_catalogue_values(c, query, candidates, values);
    };
    auto finish = [&](py::object c, CoverageOutcome* outcome) {
        c = call("_resolve_component_filters", c, query, enum_fn, py::arg("auto_enum") = auto_enum,
                 py::arg("adapter") = ready_adapter);
        c = call("_attach_multi_currency_templates", c, query);
        return check_question_coverage(c, query, catalogue, outcome, &placer);
    };
    CoverageOutcome outcome;
    contract = finish(contract, &outcome);

    // A grouping or value whose field only one other dataset holds, with
    // every field the plan binds: the question is that dataset's. Planned
    // on it alone, the answer stands when it is covered; otherwise the
    // question stays asked. A grouping the selected dataset holds under
    // another label (「站点」 for its 国家) is planned there once more with
    // the field requested by name.
    bool same_field = outcome.on_selected;
    // Several other datasets hold it (a platform or a store, beside the
    // ads' spend): the selection chooses among them, and its choice stands
    // only when it is one of them.
    bool among = !same_field && outcome.only_holder.empty() && outcome.holders.size() > 1 && !outcome.named_dataset;
    bool elsewhere = !same_field && (!outcome.only_holder.empty() || among);
    // The field labels the question names only one dataset holds, asked on another.
    const bool blocked_there = equals(rt::get(contract, "status"), "blocked");
    if (!same_field && !elsewhere && equals(rt::get(contract, "status"), "clarify_required") &&
        !labels.field_rows.is_none()) {
        std::vector<std::string> words;
        // labels.field_rows is the adapter's field table itself.
        std::string holder = only_dataset_named(question_text(query).points(), ready_adapter, words);
        if (!holder.empty() &&
            !equals(rt::get(get_or_dict(contract, "execution_ref"), "dataset_alias"), holder.c_str())) {
            outcome.only_holder = holder;
            outcome.field_words = words;
            outcome.named_dataset = false;
            elsewhere = true;
        }
    }
    if ((elsewhere || same_field) &&
        (equals(rt::get(contract, "status"), "clarify_required") || (elsewhere && blocked_there))) {
        py::object first_alias = rt::get(get_or_dict(contract, "execution_ref"), "dataset_alias");
        py::list fields;
        if (rt::is_list(requested_fields) || rt::is_tuple(requested_fields))
            for (py::handle f : requested_fields) fields.append(f);
        // Elsewhere too: the holder's plan groups by the fields the check found
        // named (各个销售: the sales person), which its own reading may miss.
        if (same_field || (elsewhere && !among && !outcome.only_holder.empty()))
            for (const std::string& f : outcome.grouping_fields) fields.append(rt::from_utf8(f));
        // Elsewhere: that dataset alone; the same field: the usual selection,
        // now with the field requested by name.
        std::string alias = elsewhere ? outcome.only_holder : "";
        // A metric the holder reads under its own label: asked there so.
        py::object asked = query;
        if (elsewhere && !outcome.metric_reads.empty()) query = with_metric_reads(query, outcome.metric_reads);
        PlanArgs on{ready_adapter, query, py::tuple(fields), authorized_platform_values, rules, plan_top_n};
        py::object other = build_internal(on, py::none(), alias, false);
        // Its platform permissions, enumerated as for the first plan.
        if (auto_enum && !rt::truthy(authorized_platform_values) &&
            equals(rt::get(other, "next_action"), "query_platform_permission_enum")) {
            py::object table_id = platform_table_id(project, other, [&](py::handle record) {
                return projection_with(record, label_records(ready_adapter, record));
            });
            py::object values = platform_values(table_id);
            if (rt::truthy(values)) {
                on.authorized_platform_values = values;
                other = build_internal(on, py::none(), alias, false);
            }
        }
        if (equals(rt::get(other, "next_action"), "construct_query")) {
            py::object switched = finish(projection_with(other, label_records(ready_adapter, other)), nullptr);
            py::object planned_alias = rt::get(get_or_dict(switched, "execution_ref"), "dataset_alias");
            if (alias.empty() && rt::is_str(planned_alias)) alias = rt::to_utf8(planned_alias);
            bool chosen = !among || std::find(outcome.holders.begin(), outcome.holders.end(), alias) != outcome.holders.end();
            // The catalogue's labels of the requested fields: 「国家」.
            auto field_labels = [&](const std::string& on_alias) {
                std::string out;
                py::str alias_text = rt::from_utf8(on_alias);
                for (const std::string& f : outcome.grouping_fields) {
                    py::str field_text = rt::from_utf8(f);
                    for (py::handle row : labels.field_rows)
                        if (equals(rt::get(row, "dataset_alias"), alias_text) && equals(rt::get(row, "field_name"), field_text) &&
                            rt::is_str(rt::get(row, "verbose_name"))) {
                            out += (out.empty() ? "「" : "、「") + rt::to_utf8(rt::get(row, "verbose_name")) + "」";
                            break;
                        }
                }
                return out.empty() ? std::string("已有字段") : out;
            };
            if (chosen && equals(rt::get(switched, "status"), "planned")) {
                std::string words;
                for (const std::string& w : outcome.field_words) words += (words.empty() ? "「" : "、「") + w + "」";
                py::object name = rt::get(labels.display_names, rt::from_utf8(alias), py::str(""));
                std::string dataset = rt::to_utf8(text(name));
                std::string reads;
                if (elsewhere)
                    for (const auto& [word, label] : outcome.metric_reads)
                        reads += "问题里的「" + rt::u32to8(word) + "」按该数据集的「" + rt::u32to8(label) + "」查询；";
                std::string first_name =
                    rt::is_str(first_alias) ? rt::to_utf8(text(rt::get(labels.display_names, first_alias, py::str(""))))
                                            : std::string();
                py::str disclosure = rt::from_utf8(
                    among ? "问题里的" + words + "，数据集「" + first_name + "」没有可按它筛选的字段，本次改用数据集「" + dataset +
                                "」查询；" + reads + "结论须说明数据来自该数据集。"
                    : outcome.named_dataset
                        ? "问题点名了数据集「" + dataset + "」，本次按该数据集查询；结论须说明数据来自该数据集。"
                    : elsewhere ? "问题点名的" + words + "只有数据集「" + dataset + "」有，本次改用该数据集查询；" + reads + "结论须说明数据来自该数据集。"
                              : "问题里的" + words + "是数据集「" + dataset + "」的" + field_labels(alias) +
                                    "的另一个说法，本次按该字段查询；结论须用该字段的名称说明。");
                py::object answer = rt::get(switched, "answer_contract");
                if (rt::is_dict(answer)) {
                    py::object list = rt::get(answer, "required_disclosures_zh");
                    if (rt::is_list(list)) vcall(attr_of(list, "append"), disclosure);
                }
                contract = switched;
            }
        }
        if (!equals(rt::get(contract, "status"), "planned")) query = asked;
    }
    contract = stock_on_hand(contract, query, labels, [&](const std::string& holder) -> py::object {
        PlanArgs on{ready_adapter, query, requested_fields, authorized_platform_values, rules, plan_top_n};
        py::object other = build_internal(on, py::none(), holder, false);
        if (!equals(rt::get(other, "next_action"), "construct_query")) return py::none();
        return finish(projection_with(other, label_records(ready_adapter, other)), nullptr);
    });
    contract = ask_for_figures(contract);
    // A verdict on the stock with no figure and no bar: which figure, and what counts as enough, are asked.
    if (!verdict.empty() && equals(rt::get(contract, "status"), "planned"))
        ask_about_scope(contract, "metric_not_named",
                        rt::from_utf8("问题里的「" + rt::u32to8(verdict) +
                                      "」是一个判断，没有点名看哪个指标、多少算够：可以查「可售库存」「在途库存」「库存周转天数」，"
                                      "请说明要看哪个指标（如「可售库存够卖30天吗」或「各仓库存周转天数」）"),
                        true);
    // A deed asked of the stock, the orders, the listings or the campaigns: no query does it.
    if (!action.empty())
        ask_about_scope(contract, "action_not_supported",
                        rt::from_utf8("问题里的「" + rt::u32to8(action) +
                                      "」是要执行的操作，不是查询：助手只能读取数据，不能调拨、补货、下架、改价、发货、退款或删改订单。"
                                      "如需查相关数据，请说明要看哪个指标（如「美西仓可售库存」「上周各仓库的在途库存」）"),
                        true);
    if (equals(rt::get(contract, "status"), "planned") && ranks_within_groups(question_text(query).points())) {
        py::object execution = rt::get(contract, "execution_ref");
        py::object tmpl = rt::is_dict(execution) ? rt::get(execution, "query_template") : py::object(py::none());
        py::object dims = rt::is_dict(tmpl) ? rt::get(tmpl, "dimensions") : py::object(py::none());
        if (rt::is_dict(tmpl) && !rt::get(tmpl, "limit").is_none() && rt::is_list(dims) && py::len(dims) >= 2)
            ask_about_scope(contract, "ranking_per_group_unsupported",
                            rt::from_utf8("问题要每一组里各自排第一的一项（如每周哪个平台最多），一次查询的条数限制只能取全部结果里的第一行，"
                                          "会漏掉其他组：请改为查看各组的完整排序（如「上个月每周各平台的销量，从高到低」），或只看整体第一"),
                            true);
    }
    if (!basis.empty())
        ask_about_scope(contract, "currency_unclear",
                        rt::from_utf8("问题要原币金额，又说了「" + rt::u32to8(basis) +
                                      "」：是只看原币金额，还是把金额折成该币种，或两列都要？请说明（如「原币销售额」「折成该币种的销售额」"
                                      "或「原币和折算后两个口径」）"),
                        true);
    if (listed) ask_to_narrow_values(contract, listed);
    if (!clauses.unclear_correction.empty())
        ask_about_scope(contract, "correction_unclear",
                        rt::from_utf8("问题里的更正「" + rt::u32to8(clauses.unclear_correction) +
                                      "」没说清改的是前面哪一处（前面没有同类的说法，或不止一处）：请把要查的内容完整地再说一遍"),
                        true);
    if (!clauses.unclear_ratio.empty())
        ask_about_scope(contract, "metric_not_in_dataset",
                        rt::from_utf8("问题里的「" + rt::u32to8(clauses.unclear_ratio) +
                                      "」是两个指标相除，目录里没有这个比率的字段：可以查「毛利率」「ACOS」「CPC」，"
                                      "或分别查这两个指标"),
                        true);
    if (!clauses.percent_of_sum.empty())
        ask_about_scope(contract, "symbol_unclear",
                        rt::from_utf8("问题里的「%」跟在「" + rt::u32to8(clauses.percent_of_sum) +
                                      "」后面，但它是合计值，不是比率：请说明要的是占比（如「各国销售额占比」）、"
                                      "环比/同比的变化，还是直接看合计"),
                        true);
    contract = call("_attach_fallback_guidance", contract);
    // A plan moved off the dataset the reading named says where it went instead.
    if (!reading.dataset.empty() &&
        !equals(rt::get(get_or_dict(contract, "execution_ref"), "dataset_alias"), reading.dataset.c_str()))
        reading.dataset_name.clear();
    disclose_seller_reading(contract, reading);
    disclose_query_syntax(contract, clauses);
    disclose_english_slips(contract, english);  // its quotes as typed before the writing's
    disclose_writing(contract, writing);
    disclose_time_slips(contract, slips);
    ask_about_symbols(contract, symbols);
    disclose_symbols(contract, symbols);
    if (equals(rt::get(contract, "status"), "planned") && equals(rt::get(contract, "query_mode"), "dataset_query")) {
        align_currency_templates(contract);
        vcall(bound_attr("plan_integrity", "attach"), contract);
    }
    show_asks_as_typed(contract, typed,
                       {&symbols.traced.words, &slips.slipped, &slips.words, &writing.words, &clauses.read,
                        &reading.rewrites});
    AnswerContainers containers;
    enforce_output_cap_finding(contract, containers);
    release_metadata_snapshot(snapshot, contract, &containers);
    // A warehouse asked how much is left, with no figure read: its stock.
    py::object view = rt::get(contract, "model_view");
    if (equals(rt::get(contract, "status"), "clarify_required") && rt::is_dict(view) &&
        !rt::truthy(rt::get(view, "metrics"))) {
        auto [stock, said, label] = with_stock_left(question_text(query).points());
        if (!stock.empty()) {
            auto again_with = [&](const rt::u32& text) {
                return build_model_kestrun(adapter, rt::from_u32(text), requested_fields, authorized_platform_values,
                                           refresh_fn, enum_fn, auto_enum_arg, rules, top_n);
            };
            py::object again = again_with(stock);
            if (!equals(rt::get(again, "status"), "planned") && label == U"可售库存") {
                StockLeft any = with_stock_left(question_text(query).points(), true);
                again = again_with(any.question);
                label = any.label;
            }
            if (equals(rt::get(again, "status"), "planned")) {
                py::object answer = rt::get(again, "answer_contract");
                py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
                if (rt::is_list(list))
                    vcall(attr_of(list, "append"),
                          rt::from_utf8(label.empty() ? "问题里的「" + rt::u32to8(said) + "」没有点名指标，本次按仓库的「库存」查询；结论须说明按库存理解。"
                                                      : "问题里的「" + rt::u32to8(said) + "」按「" + rt::u32to8(label) + "」查询；结论须说明按" + rt::u32to8(label) + "理解。"));
                disclose_query_syntax(again, clauses);
                disclose_english_slips(again, english);
                disclose_writing(again, writing);
                disclose_time_slips(again, slips);
                ask_about_symbols(again, symbols);
                disclose_symbols(again, symbols);
                enforce_output_cap(again);
                return again;
            }
        }
    }
    return contract;
}

}  // namespace

void adopt_planner_entries(py::module_& m) {
    RuleReaders& readers = rule_readers();
    py::object schema = m.attr("schema");
    readers.validate = py::object(schema.attr("validate_rules")).release().ptr();  // held
    readers.semantics = py::object(schema.attr("extract_query_semantics")).release().ptr();  // held
    readers.platform_scope = py::object(m.attr("_platform_scope")).release().ptr();  // held
    selector().plan_query = py::object(m.attr("planner").attr("plan_query")).release().ptr();  // held
    selector().both = py::object(m.attr("planner").attr("_plan_query_both")).release().ptr();  // held
    own_projection() = py::object(m.attr("build_model_contract")).release().ptr();  // held
    adopt_label_records(m);
    record_own_functions(m, {"_selected_fields", "_ambiguous_natural_field_labels", "_requested_fields",
                             "_natural_base_field_matches"});
}

void bind_planner_entries(py::module_& m) {
    const EntryDefaults& d = entry_defaults();
    m.def("build_kestrun", &build_kestrun,
          "The internal plan dict of a question over the adapter's authorised metadata: the selected dataset, its "
          "guidance, the filters and the next action. Raises RuntimeError \"kestrun_output_too_large\" when the "
          "plan's compact JSON exceeds MAX_OUTPUT_BYTES.",
          py::arg("adapter"), py::arg("query"),
          py::arg("requested_fields") = py::tuple(), py::arg("authorized_platform_values") = py::none(), py::kw_only(),
          py::arg("rules") = py::none(), py::arg("top_n") = d.build_kestrun_top_n, py::arg("refresh_fn") = py::none(),
          rt::types("adapter: harbex.query.services.planner.metadata_adapter.MetadataAdapter, query: str, "
                    "requested_fields: Sequence[str], "
                    "authorized_platform_values: Sequence[str] | None, rules: dict[str, Any] | None, top_n: int, "
                    "refresh_fn: Callable[[], dict[str, Any] | None] | None -> dict[str, Any]"));
    m.def("build_model_kestrun", &build_model_kestrun,
          "The model contract dict (kestrun_model_contract_v2) of a question: a chart contract when the question "
          "names saved charts, otherwise the plan projected for the agent, with fallback guidance and the "
          "plan-integrity mark. enum_fn and auto_enum let it enumerate permission values. Raises RuntimeError "
          "\"kestrun_output_too_large\" when the contract's compact JSON exceeds MAX_OUTPUT_BYTES.",
          py::arg("adapter"), py::arg("query"),
          py::arg("requested_fields") = py::tuple(), py::arg("authorized_platform_values") = py::none(), py::kw_only(),
          py::arg("refresh_fn") = py::none(), py::arg("enum_fn") = py::none(), py::arg("auto_enum") = true,
          py::arg("rules") = py::none(), py::arg("top_n") = d.build_model_kestrun_top_n,
          rt::types("adapter: harbex.query.services.planner.metadata_adapter.MetadataAdapter, query: str, "
                    "requested_fields: Sequence[str], "
                    "authorized_platform_values: Sequence[str] | None, "
                    "refresh_fn: Callable[[], dict[str, Any] | None] | None, "
                    "enum_fn: Callable[..., list[str]] | None, auto_enum: bool, rules: dict[str, Any] | None, "
                    "top_n: int -> ModelContract"));
}

}  // namespace harbex::kestrun
