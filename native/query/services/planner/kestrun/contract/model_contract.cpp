// build_model_contract: the internal plan projected into the contract the
// agent receives. One pass over one set of working values, in four stages:
// inputs and field selection, field and metric gates, confirmations and the
// model view, then the execution reference, the query template and the
// answer contract. The model view holds only what a user may see, in
// Chinese; the execution reference only serves to build the query.
#include "contract/model_contract.hpp"

#include "kept_values.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "fields/field_binding.hpp"
#include "fields/field_gates.hpp"
#include "fields/field_selection.hpp"
#include "scope/currency.hpp"
#include "scope/order_limit.hpp"
#include "scope/scope_checks.hpp"
#include "contract/answer_contract.hpp"
#include "contract/query_template.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace harbex::kestrun {

py::str label_base(py::handle label) {
    rt::u32 text = rt::to_u32(label);
    size_t cut = text.find_first_of(U"（(");
    return cut == rt::u32::npos ? py::reinterpret_borrow<py::str>(label) : rt::from_u32(rt::u32view(text).substr(0, cut));
}

namespace {

// The word by which the contract names the planner itself where it tells
// the agent who computed the time window.
constexpr const char* kPlannerWord = "kestrun";

const char* const kDefaultDatasetReason = "未明确指定数据集，已自动采用当前授权范围内通过业务与字段校验的推荐数据集。";
const char* const kDimensionOnlyLabel = "全部时间（仅维度查询，原文未限定时间，不加日期筛选）";
const char* const kNoDateFieldLabel = "全部时间（该数据集没有日期字段，无法按时间筛选）";
const char* const kDefaultWindowRecovery =
    "默认近30天窗口仅在用户原文完全未含时间表述时成立。确认前先回看用户原始请求：若原文含本月、上月、本周、近N天、"
    "指定月份或具体日期，说明本次规划调用漏传了时间，必须携带用户原文或已锁定的绝对起止日期重新运行规划器，"
    "禁止就时间范围向用户提问。";
const char* const kPlatformEnumReturnHint =
    "该命令仅供排错核对当前账号平台授权值；正式规划由内核自动枚举并回灌，无需也不能手工回传平台值。"
    "仍为待枚举时先恢复登录态或等待组件服务可用，再原样重跑本规划命令。";

py::str fill_rules_text() {
    std::string s;
    s += "模板已预填授权字段、时间窗与排序行数（日期过滤为 >=/<= 两行实测形态）。";
    s += std::string("时间窗由 ") + kPlannerWord + " 按 execution_ref.corlith 的参考日期生成，禁止自行心算、猜测年份或改写。";
    s += "普通指标默认 SUM 按用户口径调整；公式/快照指标不带 aggregation。";
    s += "排序与行数已由规划器按用户原文解析写入 orderBy（形态 ";
    s += R"([{"field":"<结果alias>","desc":true/false}])";
    s += "，desc 布尔、true 降序）与 limit，Agent 不得改写；含时间粒度维度且用户未点名排序时默认按该时间维度升序。";
    s += "未下发时以 answer_contract 的披露为准。";
    s += "不需要的键（null 值）必须删除后再执行。";
    s += "selection_source=recommended 的字段须先向用户说明再采用。";
    s += "数据集默认条件（若有）由服务端查询时自动应用，请勿手动加入 filters；仅需在回答中向用户披露 default_filters_zh。";
    return rt::from_utf8(s);
}

// A fixed text as a str made once.
template <const char* const* Text>
py::str kept_text() {
    static PyObject* slot = nullptr;
    return py::reinterpret_borrow<py::str>(rt::gil_once(slot, [] { return py::object(py::str(*Text)); }));
}

py::str fill_rules() {
    static PyObject* slot = nullptr;
    return py::reinterpret_borrow<py::str>(rt::gil_once(slot, [] { return py::object(fill_rules_text()); }));
}

bool list_has(py::handle list, py::handle value) { return PySequence_Contains(list.ptr(), value.ptr()) == 1; }

py::str label_of(py::handle record) { return text(rt::get(record, rt::interned<"verbose_name">(), lit<"">())); }
py::str norm(py::handle value) { return normalized_text(value); }

// Position of needle in haystack in code points, -1 when absent.
long find_cp(const rt::u32& haystack, py::handle needle) {
    size_t at = haystack.find(rt::to_u32(needle));
    return at == rt::u32::npos ? -1 : static_cast<long>(at);
}

py::tuple unpack(py::handle result, size_t n, const char* what) {
    py::tuple t = py::tuple(py::reinterpret_borrow<py::object>(result));
    if (t.size() != n)
        throw py::value_error(std::string(what) + ": expected " + std::to_string(n) + " values, got " +
                              std::to_string(t.size()));
    return t;
}

// fn(arg) through the module attribute, or its C++ body directly while the
// attribute is the module's own function.
template <rt::Literal L>
py::object own_or_call(py::list (*body)(py::object), py::object arg) {
    if (own<L>()) return body(std::move(arg));
    return callk<L>(arg);
}

// _effective_negated_spans(normalized_query, []): while it and corlith's
// reader are the module's own, a function of the text alone, kept per text.
py::object negated_spans_of(py::handle nq) {
    static KeptValues kept(256);
    py::object key = PyUnicode_CheckExact(nq.ptr()) && own<"_effective_negated_spans">() && corlith_reader_is_own()
                         ? py::reinterpret_borrow<py::object>(nq)
                         : py::object();
    if (PyObject* found = kept.find(key)) return rt::list_copy(found);
    py::object spans = callk<"_effective_negated_spans">(nq, py::list());
    if (PyList_CheckExact(spans.ptr())) kept.keep(key, py::tuple(spans));
    return spans;
}

// name(*args) through the module attribute, or its body directly while the
// attribute is the module's own.
template <rt::Literal L, class Body, class... A>
py::object direct_or_call(Body body, A&&... args) {
    if (own<L>()) return py::object(body(py::reinterpret_borrow<py::object>(args)...));
    return callk<L>(std::forward<A>(args)...);
}

struct Projection {
    py::object internal, query, authorized_field_labels, dataset_names_zh, dataset_summaries_zh;

    // Stage 1.
    py::object selection, guidance, dataset, platform, resolution, component;
    py::list clarification_reasons;
    py::str status;
    bool data_ready = false;
    py::object platform_state;
    py::object authorized_labels;  // the record, or two empty lists
    py::object auth_record;        // the record, or an empty one
    py::object auth_dims, auth_mets;
    py::object field_query;
    py::str grain_query;  // field_query without any dataset's name
    py::list dimensions, metrics;
    py::object recommended_dims, recommended_mets;
    py::object ambiguous_field_labels;
    py::object scope = py::none();
    py::list date_fields;
    py::list unknown_fields;
    py::list pending;
    bool execution_path_ready = false;
    py::str nfq;
    rt::u32 nfq32;
    bool daily_grain_applied = false;
    bool window_out_of_range = false;
    py::dict canonical;

    // Stage 2.
    py::object requested_metric_terms = py::list();
    py::object field_alias_mappings = py::list();
    py::object unsupported_currencies = py::list();

    // Stage 3.
    py::object snapshot_policy = py::none();
    bool date_scope_unavailable = false;
    py::dict model_view;
    py::object platform_disclosures = py::list();
    py::object grain_extra = py::dict();

    py::object hollin() const { return bound_attr_k<"fenwise", "hollin">(); }
    // hollin's wordings of a field in one of its tables. A loop that runs no
    // Python code between its reads looks the table up once, at its first read.
    struct FieldTerms {
        const Projection& p;
        py::handle table_name;
        py::object table;
        py::object operator()(py::handle name) {
            if (!table) table = p.hollin().attr(table_name);
            return rt::get(table, name, py::tuple());
        }
    };
    FieldTerms field_terms(py::handle table_name) const { return FieldTerms{*this, table_name, py::object()}; }

    // _daily_grain_requested(grain_query): the module's own reads the
    // question and corlith's negation reader only, so while both stand its
    // first answer serves the second question.
    std::optional<bool> daily_grain;
    py::object daily_grain_reader;
    bool daily_grain_requested() {
        if (!own<"_daily_grain_requested">()) return rt::truthy(callk<"_daily_grain_requested">(grain_query));
        py::object reader = bound_attr_k<"corlith", "negated_spans">();
        if (daily_grain && reader.ptr() == daily_grain_reader.ptr()) return *daily_grain;
        daily_grain = rt::truthy(callk<"_daily_grain_requested">(grain_query));
        daily_grain_reader = reader;
        return *daily_grain;
    }
    bool table_id_present() const {
        py::object id = rt::get(dataset, rt::interned<"table_id">());
        return !id.is_none() && !equals(id, rt::interned<"">());
    }
    bool planned() const { return equals(status, rt::interned<"planned">()); }

    void add_reason(const char* code) {
        py::str c(code);
        if (!list_has(clarification_reasons, c)) clarification_reasons.append(c);
    }
    // A gate that fires: the status, its reason once, each offending term
    // once among the unknown fields, and one message naming them all.
    void fire(py::handle terms, const char* code, const char* prefix, const char* suffix) {
        status = lit<"clarify_required">();
        add_reason(code);
        for (py::handle t : terms)
            if (!list_has(unknown_fields, t)) unknown_fields.append(t);
        pending.append(py::str(prefix) + join("、", terms) + py::str(suffix));
    }

    bool any_time_grain(py::handle dims) const {
        for (py::handle d : dims)
            if (own<"_is_time_grain_dimension">() ? is_time_grain_dimension(py::reinterpret_borrow<py::object>(d))
                                                   : rt::truthy(callk<"_is_time_grain_dimension">(d)))
                return true;
        return false;
    }

    void inputs();
    void gates();
    void confirmations();
    void view();
    py::dict execution();
};

void Projection::inputs() {
    selection = sub_dict(internal, rt::interned<"selection">());
    guidance = sub_dict(internal, rt::interned<"selected_fenwise">());
    dataset = sub_dict(guidance, rt::interned<"dataset">());
    platform = sub_dict(internal, rt::interned<"requested_platform_scope">());
    resolution = sub_dict(platform, rt::interned<"enum_resolution">());

    for (py::handle item : rt::get(selection, rt::interned<"missing_information">(), py::list()))
        if (rt::truthy(item)) clarification_reasons.append(text(item));

    status = py::str(callk<"_status">(internal));
    data_ready = equals(rt::get(internal, rt::interned<"data_state">()), rt::interned<"ready">());
    if (rt::truthy(rt::get(platform, rt::interned<"polarity_conflict_slots">()))) add_reason("component_filter_polarity_conflict");
    platform_state = callk<"_platform_filter_state">(platform, py::arg("data_ready") = data_ready);
    component = sub_dict(platform, rt::interned<"component_lookup">());

    if (rt::truthy(authorized_field_labels)) {
        authorized_labels = auth_record = authorized_field_labels;
    } else {
        py::dict empty;
        put(empty, rt::interned<"dimensions">(), py::list());
        put(empty, rt::interned<"metrics">(), py::list());
        authorized_labels = empty;
        auth_record = py::dict();
    }
    auth_dims = rt::get(auth_record, rt::interned<"dimensions">(), py::list());
    auth_mets = rt::get(auth_record, rt::interned<"metrics">(), py::list());

    field_query = callk<"_query_without_component_filter_labels">(direct_or_call<"_query_without_dataset_identity">(&query_without_dataset_identity_body, query, dataset), authorized_labels);
    grain_query = without_dataset_names(field_query, dataset_names_zh);
    FieldSelection fields = select_fields(guidance, field_query, authorized_labels);
    py::tuple selected = fields.selected;
    dimensions = py::list(selected[0]);
    metrics = py::list(selected[1]);
    recommended_dims = selected[2];
    recommended_mets = selected[3];
    ambiguous_field_labels = fields.ambiguous;
    if (rt::truthy(ambiguous_field_labels)) {
        status = lit<"clarify_required">();
        add_reason("field_identity");
        py::set keys;
        for (py::handle l : ambiguous_field_labels) keys.add(norm(l));
        auto keep = [&](py::list records) {
            py::list out;
            for (py::handle r : records)
                if (!keys.contains(norm(rt::get(r, rt::interned<"verbose_name">())))) out.append(r);
            return out;
        };
        dimensions = keep(dimensions);
        metrics = keep(metrics);
    }

    if (data_ready) {
        if (auto window = parse_time_window(query)) scope = *window;
        else window_out_of_range = true;
    }

    py::object field_guidance = sub_dict(guidance, rt::interned<"field_guidance">());
    for (py::handle r : sub_list(field_guidance, rt::interned<"date_fields">())) {
        py::dict entry;
        put(entry, rt::interned<"field_name">(), required(r, rt::interned<"field_name">()));
        put(entry, rt::interned<"label_zh">(), rt::get(r, rt::interned<"verbose_name">(), lit<"">()));
        date_fields.append(entry);
    }
    for (py::handle f : sub_list(field_guidance, rt::interned<"unknown_requested_fields">())) unknown_fields.append(text(f));

    execution_path_ready = equals(text(rt::get(internal, rt::interned<"next_action">(), lit<"">())), rt::interned<"construct_query">());
    nfq = norm(field_query);
    nfq32 = rt::to_u32(nfq);

    group_by_requested_grains(dimensions, grain_query, auth_dims);
    if (date_fields.size() > 0 && daily_grain_requested() &&
        !any_time_grain(dimensions)) {
        py::object primary = required(date_fields[0], rt::interned<"field_name">());
        for (py::handle r : auth_dims) {
            if (rt::py_equal(rt::get(r, rt::interned<"field_name">()), primary)) {
                py::dict copy = rt::dict_copy(r);
                put(copy, rt::interned<"selection_source">(), lit<"semantic_alias">());
                dimensions.append(copy);
                daily_grain_applied = true;
                break;
            }
        }
    }

    py::object negated = negated_spans_of(nfq);
    py::list protected_labels;
    for (py::handle m : auth_mets) {
        if (!rt::is_dict(m)) continue;
        if (rt::contains(rt::u32view(nfq32), rt::to_u32(norm(rt::get(m, rt::interned<"verbose_name">())))))
            protected_labels.append(label_of(m));
    }
    py::object requested =
        vcall(attr_k<"requested_canonical_fields">(hollin()), nfq, py::arg("protected_terms") = protected_labels);
    for (py::handle pair : vcall(attr_k<"items">(requested))) {
        py::tuple kv = py::reinterpret_borrow<py::tuple>(pair);
        if (equals(kv[1], rt::interned<"销售情况">())) continue;
        py::str label = norm(kv[1]);
        if (own<"_label_is_negated">() ? label_is_negated_call(nfq, label, negated)
                                       : rt::truthy(callk<"_label_is_negated">(nfq, label, negated)))
            continue;
        canonical[kv[0]] = kv[1];
    }
}

void Projection::gates() {
    // Authorised metrics by name; selected metric names and labels.
    py::dict by_name;
    for (py::handle r : auth_mets) {
        if (!rt::is_dict(r)) continue;
        py::str name = text(rt::get(r, rt::interned<"field_name">(), lit<"">()));
        if (rt::truthy(name)) by_name[name] = r;
    }
    py::set selected_names, selected_labels;
    for (py::handle r : metrics) {
        if (!rt::is_dict(r)) continue;
        selected_names.add(text(rt::get(r, rt::interned<"field_name">(), lit<"">())));
        selected_labels.add(norm(rt::get(r, rt::interned<"verbose_name">())));
    }
    py::list missing;
    py::set covered;
    for (auto kv : canonical)
        if (by_name.contains(kv.first)) covered.add(kv.second);

    // Each canonical metric request: met, added from the authorised metrics,
    // or recorded as missing.
    FieldTerms canonical_terms = field_terms(rt::interned<"FIELD_QUERY_TERMS">());
    for (auto kv : canonical) {
        py::object authorized = rt::get(by_name, kv.first);
        bool met = false;
        for (py::handle w : canonical_terms(kv.first))
            if (selected_labels.contains(norm(w))) met = true;
        if (met) continue;
        if (authorized.is_none()) {
            if (!covered.contains(kv.second) && !list_has(missing, kv.second)) missing.append(kv.second);
            continue;
        }
        if (!selected_names.contains(kv.first)) {
            py::dict copy = rt::dict_copy(authorized);
            put(copy, rt::interned<"selection_source">(), lit<"semantic_alias">());
            metrics.append(copy);
            selected_names.add(kv.first);
            selected_labels.add(norm(rt::get(authorized, rt::interned<"verbose_name">())));
        }
    }

    // A bracket-qualified stand-in for a missing wording goes, unless the
    // question spells it out.
    if (missing.size() > 0) {
        py::set missing_terms;
        for (py::handle w : missing) missing_terms.add(norm(w));
        py::list kept;
        for (py::handle r : metrics) {
            if (rt::is_dict(r)) {
                py::str lab = norm(rt::get(r, rt::interned<"verbose_name">()));
                if (rt::truthy(lab)) {
                    py::str base = rt::strip(label_base(lab));
                    if (missing_terms.contains(base) && !rt::py_equal(lab, base) &&
                        !rt::contains(rt::u32view(nfq32), rt::to_u32(lab)))
                        continue;
                }
            }
            kept.append(r);
        }
        metrics = kept;
    }

    // 原币: each amount in its row's own currency, grouped by currency.
    read_original_currency(metrics, dimensions, nfq32, auth_mets, auth_dims);

    // Named metrics in the order the question names them.
    if (canonical.size() > 0) {
        std::vector<std::pair<long, py::object>> keyed;
        for (py::handle r : metrics) {
            py::str name = text(rt::get(r, rt::interned<"field_name">(), lit<"">()));
            py::object wording = canonical.contains(name) ? py::object(canonical[name]) : py::object(label_of(r));
            keyed.emplace_back(find_cp(nfq32, norm(wording)), py::reinterpret_borrow<py::object>(r));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        py::list sorted;
        for (auto& [k, r] : keyed) sorted.append(r);
        metrics = sorted;
    }

    // A: partial metrics.
    if (missing.size() > 0 && execution_path_ready && planned())
        fire(missing, "metric_not_in_dataset", "当前数据集没有请求的部分指标（", "），请更换数据集或改用该数据集已有的指标");

    // B: metric words named, no metric selected at all.
    requested_metric_terms = direct_or_call<"_requested_metric_terms">(&requested_metric_terms_body, field_query);
    if (rt::truthy(requested_metric_terms)) {
        dimensions = py::list(direct_or_call<"_drop_dimensions_swallowed_by_metric_terms">(&drop_dimensions_swallowed_body, dimensions, requested_metric_terms, nfq));
        if (execution_path_ready && planned() && metrics.size() == 0 && !rt::truthy(recommended_mets))
            fire(requested_metric_terms, "metric_not_in_dataset", "当前数据集没有请求的指标（",
                 "），请更换数据集或改用该数据集已有的指标");
    }

    // C: the Y of 「各X的Y」 matches no field.
    if (table_id_present() && execution_path_ready && planned()) {
        py::list measure_terms;
        FieldTerms terms = field_terms(rt::interned<"FIELD_QUERY_TERMS">());
        for (py::handle r : concat(metrics, dimensions)) {
            py::str lab = label_of(r);
            measure_terms.append(lab);
            measure_terms.append(label_base(lab));
            for (py::handle w : terms(text(rt::get(r, rt::interned<"field_name">(), lit<"">())))) measure_terms.append(w);
        }
        py::object unmatched =
            direct_or_call<"_unmatched_measure_terms">(&unmatched_measure_terms_body, query, auth_record, requested_metric_terms, measure_terms);
        if (rt::truthy(unmatched)) {
            status = lit<"clarify_required">();
            add_reason("metric_not_in_dataset");
            for (py::handle t : unmatched)
                if (!list_has(unknown_fields, t)) unknown_fields.append(t);
            std::vector<rt::u32> all_labels;
            for (py::handle r : concat(auth_dims, auth_mets))
                if (rt::is_dict(r)) all_labels.push_back(rt::to_u32(norm(rt::get(r, rt::interned<"verbose_name">()))));
            py::list partial, absent;
            for (py::handle t : unmatched) {
                rt::u32 term = rt::to_u32(text(t));
                bool inside = std::any_of(all_labels.begin(), all_labels.end(),
                                          [&](const rt::u32& l) { return l.find(term) != rt::u32::npos; });
                (inside ? partial : absent).append(t);
            }
            if (absent.size() > 0)
                pending.append(lit<"当前数据集没有请求的指标（">() + join("、", absent) +
                               lit<"），请更换数据集或改用该数据集已有的指标">());
            if (partial.size() > 0)
                pending.append(lit<"「">() + join("、", partial) +
                               lit<"」只是多个字段名称的一部分，无法确定要哪一个，请从近似字段中指定">());
        }
    }

    // D: an item of an enumerated metric list lands on no selected field.
    if (table_id_present() && execution_path_ready && planned()) {
        py::list selected_labels_list;
        for (py::handle r : metrics) selected_labels_list.append(label_of(r));
        for (py::handle r : dimensions) selected_labels_list.append(label_of(r));
        py::list names;  // first-seen order; the walk's order is free
        py::set seen;
        for (py::handle r : concat(dimensions, metrics)) {
            py::str n = text(rt::get(r, rt::interned<"field_name">(), lit<"">()));
            if (!seen.contains(n)) {
                seen.add(n);
                names.append(n);
            }
        }
        FieldTerms metric_terms = field_terms(rt::interned<"FIELD_QUERY_TERMS">());
        FieldTerms dimension_terms = field_terms(rt::interned<"DIMENSION_QUERY_TERMS">());
        for (py::handle n : names) {
            for (py::handle w : metric_terms(n)) selected_labels_list.append(w);
            for (py::handle w : dimension_terms(n)) selected_labels_list.append(w);
        }
        for (py::handle pair : vcall(attr_k<"colloquial_metric_fields">(hollin()), query).attr(rt::interned<"items">())()) {
            py::tuple kv = py::reinterpret_borrow<py::tuple>(pair);
            if (seen.contains(kv[0])) selected_labels_list.append(kv[1]);
        }
        py::object unmatched = direct_or_call<"_unmatched_enumerated_metric_terms">(&unmatched_enumerated_metric_terms_body, query, selected_labels_list);
        if (rt::truthy(unmatched))
            fire(unmatched, "metric_not_in_dataset", "请求里点名的这些口径在本次查询中一个字段都没落上（",
                 "），请指明要用该数据集的哪些具体指标，或更换数据集");
    }

    // E: the X of 「各X」 matches no authorised dimension, whatever the status.
    if (table_id_present()) {
        py::object unmatched =
            direct_or_call<"_unmatched_group_dimension_terms">(&unmatched_group_dimension_terms_body, query, auth_dims, requested_metric_terms);
        unmatched = without_per_currency_cue_terms(unmatched, query);
        if (rt::truthy(unmatched))
            fire(unmatched, "dimension_not_in_dataset", "当前数据集没有请求的分组维度（",
                 "），请更换数据集或改用该数据集已有的维度");
    }

    // F: a technical field name in the text bound to no field.
    py::object technical =
        callk<"_unresolved_technical_field_mentions">(auth_record, field_query, concat(dimensions, metrics));
    if (rt::truthy(technical) && execution_path_ready && planned())
        fire(technical, "recommended_fields_confirmation", "识别到未绑定的技术字段名（",
             "）；请通过重复的 --field 参数明确指定，或改用数据集中的中文字段名");

    // G: an unsupported currency.
    field_alias_mappings = direct_or_call<"_field_alias_mappings">(&field_alias_mappings_body, concat(dimensions, metrics), nfq);
    unsupported_currencies = callk<"_detect_unsupported_currencies">(query);
    if (rt::truthy(unsupported_currencies) && execution_path_ready && planned()) {
        status = lit<"clarify_required">();
        clarification_reasons.append(lit<"unsupported_currency">());
        pending.append(lit<"请求的币种（">() + join("、", unsupported_currencies) +
                       lit<"）不在支持范围，仅支持 USD/GBP/CAD/EUR/JPY/CNY：请改用支持的币种，或确认按默认币种查询">());
    }

    // H: what no query applies on its own (a window beyond the calendar, a
    // numeric condition on a metric, a grain no dimension groups by) is asked.
    for (const auto& [code, message] : unapplied_scope(query, grain_query, auth_mets, dimensions, window_out_of_range)) {
        if (!equals(status, rt::interned<"blocked">())) status = lit<"clarify_required">();
        add_reason(code);
        pending.append(message);
    }
}

// The window widened or dropped to all time, keys kept in their order.
py::dict all_time(py::handle scope, py::handle label) {
    py::dict copy = rt::dict_copy(scope);
    put(copy, rt::interned<"start">(), py::none());
    put(copy, rt::interned<"end">(), py::none());
    put(copy, rt::interned<"unbounded">(), true);
    put(copy, rt::interned<"is_default">(), false);
    put(copy, rt::interned<"matched">(), false);
    put(copy, rt::interned<"comparison">(), py::none());
    put(copy, rt::interned<"label_zh">(), label);
    return copy;
}

void Projection::confirmations() {
    // Snapshot metrics over a multi-day window.
    py::list snapshot_metrics;
    for (py::handle r : metrics)
        if (rt::truthy(rt::get(r, rt::interned<"is_snapshot">()))) snapshot_metrics.append(r);
    if (snapshot_metrics.size() > 0 && rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"start">())) &&
        rt::truthy(rt::get(scope, rt::interned<"end">())) && !rt::truthy(rt::get(scope, rt::interned<"unbounded">())) && !any_time_grain(dimensions)) {
        if (snapshot_metrics.size() < metrics.size()) {
            if (execution_path_ready && planned()) {
                status = lit<"clarify_required">();
                clarification_reasons.append(lit<"snapshot_metric_window_conflict">());
                py::list labels;
                for (py::handle r : snapshot_metrics) labels.append(label_of(r));
                pending.append(lit<"请求同时包含快照指标（">() + join("、", labels) +
                               lit<"）与流量指标：快照指标只能取某一天的切面，请按日期维度分组查看，或拆成两次查询">());
            }
        } else if (!rt::py_equal(required(scope, rt::interned<"start">()), required(scope, rt::interned<"end">())) ||
                   rt::py_equal(required(scope, rt::interned<"end">()), rt::get(scope, rt::interned<"reference_date">()))) {
            // A day that is not over (当前库存) has no complete snapshot yet.
            py::dict requested_window;
            put(requested_window, rt::interned<"start">(), required(scope, rt::interned<"start">()));
            put(requested_window, rt::interned<"end">(), required(scope, rt::interned<"end">()));
            bool no_time_word = rt::truthy(rt::get(scope, rt::interned<"is_default">()));
            scope = callk<"_snapshot_scope">(scope);
            py::dict policy;
            put(policy, rt::interned<"policy">(), lit<"latest_complete_snapshot_day">());
            put(policy, rt::interned<"snapshot_day">(), required(scope, rt::interned<"end">()));
            put(policy, rt::interned<"requested_window">(), requested_window);
            py::list names;
            for (py::handle r : snapshot_metrics) names.append(text(rt::get(r, rt::interned<"field_name">(), lit<"">())));
            put(policy, rt::interned<"metrics">(), names);
            // No time word: the latest snapshot is what the question asks for.
            if (no_time_word) {
                put(policy, rt::interned<"requested_window">(), py::none());
                if (rt::is_dict(scope)) put(scope, rt::interned<"is_default">(), false);
            }
            snapshot_policy = policy;
        }
    }

    // A dimension-only question on the default window: all time.
    if (rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"is_default">())) && dimensions.size() > 0 &&
        metrics.size() == 0 && !rt::truthy(recommended_mets))
        scope = all_time(scope, kept_text<&kDimensionOnlyLabel>());

    // A dataset without a date field cannot filter by time.
    if (rt::truthy(scope) && date_fields.size() == 0 && !rt::truthy(rt::get(scope, rt::interned<"unbounded">()))) {
        if (rt::truthy(rt::get(scope, rt::interned<"comparison">()))) {
            status = lit<"clarify_required">();
            add_reason("time_comparison_unsupported");
            pending.append(lit<"该数据集没有日期字段，无法做环比或同比：确认改为不限时间的整体查询，或更换数据集">());
        }
        scope = all_time(scope, kept_text<&kNoDateFieldLabel>());
        date_scope_unavailable = true;
    }

    // Words that look like time but that the time reading does not read are
    // asked about, quoted, never answered with some other window.
    if (planned() && execution_path_ready && rt::truthy(scope) && !date_scope_unavailable) {
        py::object reference = rt::get(scope, rt::interned<"reference_date">());
        py::object day = rt::truthy(reference) ? module_attr_k<"date_type">().attr(rt::interned<"fromisoformat">())(reference)
                                               : py::none();
        py::str asked = norm(query);
        py::object spans = bound_attr_k<"corlith", "_time_spans">()(asked, py::arg("today") = day);
        const rt::u32 asked32 = rt::to_u32(asked);
        std::string quoted;
        for (py::handle t : spans) {
            py::tuple span = py::reinterpret_borrow<py::tuple>(t);
            if (!rt::py_equal(span[2], lit<"unread">())) continue;
            const size_t a = span[0].cast<size_t>(), b = span[1].cast<size_t>();
            if (b > asked32.size() || a >= b) continue;
            quoted += "「" + rt::to_utf8(rt::from_u32(asked32.substr(a, b - a))) + "」";
        }
        if (!quoted.empty()) {
            status = lit<"clarify_required">();
            add_reason("time_words_unread");
            pending.append(rt::from_utf8("时间表述" + quoted + "无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）"));
        }
    }
    // A window wholly after today has no data yet: never an empty answer.
    if (planned() && execution_path_ready && rt::truthy(scope) && !date_scope_unavailable) {
        py::object start = rt::get(scope, rt::interned<"start">()), reference = rt::get(scope, rt::interned<"reference_date">());
        if (PyUnicode_Check(start.ptr()) && PyUnicode_Check(reference.ptr()) &&
            PyObject_RichCompareBool(start.ptr(), reference.ptr(), Py_GT) == 1) {
            status = lit<"clarify_required">();
            add_reason("time_window_not_begun");
            pending.append(rt::from_utf8("所问时间「" + rt::to_utf8(text(rt::get(scope, rt::interned<"label_zh">(), lit<"">()))) +
                                         "」在今天（" + rt::to_utf8(text(reference)) +
                                         "）之后，尚未发生，没有数据：是否改查最近一次已经发生的同类时间？"));
        }
    }
    if (planned() && execution_path_ready && rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"is_default">()))) {
        status = lit<"clarify_required">();
        clarification_reasons.append(lit<"corlith_confirmation">());
        pending.append(lit<"确认是否采用默认近30天时间范围">());
    }
    if (planned() && execution_path_ready && (rt::truthy(recommended_dims) || rt::truthy(recommended_mets))) {
        status = lit<"clarify_required">();
        clarification_reasons.append(lit<"recommended_fields_confirmation">());
        pending.append(lit<"确认是否采用系统推荐的维度和指标">());
    }
}

void Projection::view() {
    py::object member_labels = self().attr(rt::interned<"PLATFORM_MEMBER_LABELS">());
    auto member_label = [&](py::handle m) {
        py::str t = text(m);
        return rt::get(member_labels, t, t);
    };
    py::object names_zh = dict_or_empty(dataset_names_zh);
    py::object summaries_zh = dict_or_empty(dataset_summaries_zh);

    // The default dataset counts as chosen only when its guidance is ready.
    py::object recommendation = sub_dict(selection, rt::interned<"default_dataset_recommendation">());
    bool auto_selected = rt::truthy(recommendation) && equals(rt::get(guidance, rt::interned<"guidance_status">()), rt::interned<"ready">());
    if (auto_selected) {
        recommendation[lit<"confirmation_required">()] = false;
        recommendation[lit<"auto_selected">()] = true;
    }

    confirmations();

    py::dict& mv = model_view;
    put(mv, rt::interned<"dataset_name_zh">(), text(rt::get(dataset, rt::interned<"display_name_zh">(), lit<"">())));
    put(mv, rt::interned<"dimensions">(), own_or_call<"_field_names">(&field_names_of, dimensions));
    put(mv, rt::interned<"metrics">(), own_or_call<"_field_names">(&field_names_of, metrics));
    py::list members;
    for (py::handle m : sub_list(platform, rt::interned<"semantic_members">())) members.append(member_label(m));
    put(mv, rt::interned<"platform_semantic_members">(), members);
    put(mv, rt::interned<"platform_filter_state">(), platform_state);
    put(mv, rt::interned<"clarification_reason_codes">(), clarification_reasons);
    py::list messages;
    for (py::handle code : clarification_reasons)
        messages.append(callk<"_clarification_message">(code, selection, names_zh));
    put(mv, rt::interned<"clarification_messages_zh">(), messages);
    py::str internal_action = text(rt::get(internal, rt::interned<"next_action">(), lit<"">()));
    put(mv, rt::interned<"next_action">(), internal_action);

    py::list effective;
    for (py::handle m : sub_list(resolution, rt::interned<"resolved_semantic_members">())) effective.append(member_label(m));
    if (effective.size() > 0) mv[rt::interned<"platform_effective_members">()] = effective;
    platform_disclosures = callk<"_platform_scope_disclosures">(platform, py::arg("blocked") = equals(status, rt::interned<"blocked">()));
    if (rt::truthy(platform_disclosures)) mv[rt::interned<"platform_scope_disclosures_zh">()] = platform_disclosures;

    py::object block_reason = rt::get(self().attr(rt::interned<"BLOCK_REASON_MESSAGES">()), internal_action);
    if (equals(status, rt::interned<"blocked">()) && rt::truthy(block_reason)) {
        put(mv, rt::interned<"block_reason_zh">(), block_reason);
        py::object authorized_values = sub_list(platform, rt::interned<"authorized_enum_values">());
        if (rt::truthy(authorized_values))
            mv[rt::interned<"authorized_alternatives_zh">()] = lit<"当前账号已授权的平台为：">() + join("、", authorized_values) +
                                               lit<"。可改用其中之一重新提问。">();
    }

    py::object selected_alias = rt::get(dataset, rt::interned<"dataset_alias">());
    for (py::handle c : sub_list(selection, rt::interned<"dataset_candidates">())) {
        if (rt::py_equal(rt::get(c, rt::interned<"dataset_alias">()), selected_alias)) {
            grain_extra = sub_dict(c, rt::interned<"grain_coverage">());
            break;
        }
    }
    if (rt::truthy(grain_extra)) {
        py::dict coverage = rt::require_dict(grain_extra, "grain_coverage");
        py::list texts;
        for (auto kv : coverage) texts.append(callk<"_slot_surplus_disclosure_zh">(kv.first, kv.second));
        put(mv, rt::interned<"grain_disclosure_zh">(), texts);
    }

    if (rt::truthy(recommendation)) {
        py::dict card;
        put(card, rt::interned<"name_zh">(), text(rt::get(dataset, rt::interned<"display_name_zh">(), lit<"">())));
        put(card, rt::interned<"reason_zh">(), kept_text<&kDefaultDatasetReason>());
        put(card, rt::interned<"confirmation_required">(), rt::truthy(rt::get(recommendation, rt::interned<"confirmation_required">())));
        put(card, rt::interned<"auto_selected">(), auto_selected);
        put(mv, rt::interned<"default_dataset_recommendation_zh">(), card);
    }

    if (rt::truthy(ambiguous_field_labels)) {
        put(mv, rt::interned<"ambiguous_field_labels_zh">(), ambiguous_field_labels);
        put(mv, rt::interned<"next_action">(), lit<"ask_user_for_field_clarification">());
    }
    if (pending.size() > 0) {
        put(mv, rt::interned<"pending_confirmations_zh">(), pending);
        put(mv, rt::interned<"next_action">(), lit<"ask_user_for_query_scope_confirmation">());
    }

    if (rt::truthy(scope)) {
        py::object comparison = rt::get(scope, rt::interned<"comparison">());
        py::str timezone = text(required(scope, rt::interned<"timezone">()));
        py::str scope_zh = rt::truthy(rt::get(scope, rt::interned<"unbounded">()))
                               ? py::str(text(required(scope, rt::interned<"label_zh">())) + lit<"：不限起止日期，查询不含任何日期筛选">())
                               : py::str(text(required(scope, rt::interned<"label_zh">())) + lit<"：">() +
                                         text(required(scope, rt::interned<"start">())) + lit<" ~ ">() + text(required(scope, rt::interned<"end">())) +
                                         lit<"（">() + timezone + lit<"）">());
        if (rt::truthy(comparison))
            scope_zh = scope_zh + lit<"；对比期 ">() + text(required(comparison, rt::interned<"label_zh">())) + lit<"：">() +
                       text(required(comparison, rt::interned<"start">())) + lit<" ~ ">() + text(required(comparison, rt::interned<"end">()));
        if (rt::truthy(rt::get(scope, rt::interned<"is_default">()))) {
            scope_zh = scope_zh + lit<"。注意：未识别到明确时间表述，这是默认口径，必须向用户披露并确认">();
            put(mv, rt::interned<"corlith_recovery_zh">(), kept_text<&kDefaultWindowRecovery>());
        }
        put(mv, rt::interned<"corlith_zh">(), scope_zh);
        mv[rt::interned<"time_resolution_zh">()] = lit<"时间由 ">() + py::str(kPlannerWord) + lit<" 按 ">() + timezone +
                                   lit<" 当前日期 ">() + text(required(scope, rt::interned<"reference_date">())) +
                                   lit<" 计算；相对时间以 ">() + text(required(scope, rt::interned<"reference_year">())) +
                                   lit<" 年为基准，未写年份的月份、日期、季度和半年按最近一次已开始的那一期计，跨年窗口按真实日历处理，禁止自行推算或改写。">();
    }

    if (rt::truthy(unsupported_currencies)) mv[rt::interned<"unsupported_currencies">()] = unsupported_currencies;
    if (rt::truthy(recommended_dims)) mv[rt::interned<"recommended_dimensions">()] = own_or_call<"_field_names">(&field_names_of, recommended_dims);
    if (rt::truthy(recommended_mets)) mv[rt::interned<"recommended_metrics">()] = own_or_call<"_field_names">(&field_names_of, recommended_mets);

    if (equals(status, rt::interned<"clarify_required">())) {
        py::object cards = callk<"_candidate_cards_zh">(selection, names_zh, summaries_zh);
        if (rt::truthy(cards)) mv[rt::interned<"dataset_candidates_zh">()] = cards;
    }
}

py::dict Projection::execution() {
    py::dict& mv = model_view;
    if (equals(status, rt::interned<"clarify_required">()) && unknown_fields.size() > 0) {
        put(mv, rt::interned<"unknown_requested_fields">(), unknown_fields);
        put(mv, rt::interned<"field_suggestions_zh">(), callk<"_field_suggestions">(unknown_fields, authorized_labels));
    }
    py::object recovery_command = rt::get(internal, rt::interned<"recovery_command">());
    if (rt::truthy(recovery_command)) {
        put(mv, rt::interned<"recovery_command">(), text(recovery_command));
        put(mv, rt::interned<"recovery_hint_zh">(), text(rt::get(internal, rt::interned<"recovery_hint_zh">(), lit<"">())));
        py::object state = rt::get(internal, rt::interned<"recovery_state">());
        if (rt::truthy(state)) mv[rt::interned<"recovery_state">()] = text(state);
    }

    // Execution entries; recommended fields are marked so.
    py::list exec_dims = py::list(own_or_call<"_execution_fields">(&execution_fields_of, concat(dimensions, recommended_dims)));
    py::list exec_mets = py::list(own_or_call<"_execution_fields">(&execution_fields_of, concat(metrics, recommended_mets)));
    py::set recommended_names;
    for (py::handle r : concat(recommended_dims, recommended_mets)) {
        py::object name = rt::get(r, rt::interned<"field_name">());
        if (rt::truthy(name)) recommended_names.add(name);
    }
    for (py::handle e : concat(exec_dims, exec_mets))
        if (recommended_names.contains(required(e, rt::interned<"field_name">())))
            py::reinterpret_borrow<py::object>(e)[lit<"selection_source">()] = lit<"recommended">();

    py::dict ref;
    put(ref, rt::interned<"user_visible">(), false);
    put(ref, rt::interned<"dataset_alias">(), rt::get(dataset, rt::interned<"dataset_alias">()));
    put(ref, rt::interned<"table_id">(), rt::get(dataset, rt::interned<"table_id">()));
    put(ref, rt::interned<"platform_component_alias">(), rt::get(component, rt::interned<"component_dataset_alias">()));
    put(ref, rt::interned<"platform_component_table_id">(), rt::get(component, rt::interned<"component_table_id">()));
    put(ref, rt::interned<"resolved_platform_values">(), rt::get(resolution, rt::interned<"resolved_filter_values">(), py::list()));
    ref[rt::interned<"excluded_platform_values">()] =
        rt::get(sub_dict(platform, rt::interned<"excluded_enum_resolution">()), rt::interned<"resolved_filter_values">(), py::list());
    put(ref, rt::interned<"dimensions">(), exec_dims);
    put(ref, rt::interned<"metrics">(), exec_mets);

    py::object semantic_members = rt::get(platform, rt::interned<"semantic_members">());
    if (rt::truthy(semantic_members)) {
        py::list keys;
        for (py::handle m : semantic_members) keys.append(text(m));
        put(ref, rt::interned<"platform_semantic_keys">(), keys);
    }
    if (date_fields.size() > 0) ref[rt::interned<"date_fields">()] = date_fields;
    py::object components = direct_or_call<"_filter_components">(&filter_components_body, guidance);
    if (rt::truthy(components)) {
        put(ref, rt::interned<"filter_components">(), components);
        // The module's policy, every list of it the answer's own.
        py::dict policy = rt::dict_copy(self().attr(rt::interned<"FILTER_VALUE_MATCH_POLICY">()));
        for (auto kv : py::dict(policy))
            if (PyList_Check(kv.second.ptr())) policy[kv.first] = rt::list_copy(kv.second);
        put(ref, rt::interned<"filter_value_match_policy">(), policy);
    }

    if (rt::truthy(scope)) {
        py::dict window;
        for (const char* key : {"start", "end"}) window[key] = required(scope, key);
        put(window, rt::interned<"unbounded">(), rt::truthy(rt::get(scope, rt::interned<"unbounded">())));
        for (const char* key : {"is_default", "reference_date", "reference_year", "resolution_source", "year_source"})
            window[key] = required(scope, key);
        py::object comparison = rt::get(scope, rt::interned<"comparison">());
        bool has = rt::truthy(comparison);
        put(window, rt::interned<"comparison_type">(), has ? rt::get(comparison, rt::interned<"type">()) : py::none());
        put(window, rt::interned<"comparison_start">(), has ? rt::get(comparison, rt::interned<"start">()) : py::none());
        put(window, rt::interned<"comparison_end">(), has ? rt::get(comparison, rt::interned<"end">()) : py::none());
        put(ref, rt::interned<"corlith">(), window);
    }

    if (equals(platform_state, rt::interned<"requires_permission_enum">())) {
        py::object command = callk<"_platform_enum_command">(rt::get(component, rt::interned<"component_table_id">()));
        if (rt::truthy(command)) {
            put(ref, rt::interned<"platform_enum_command">(), command);
            put(ref, rt::interned<"platform_enum_return_hint_zh">(), kept_text<&kPlatformEnumReturnHint>());
        }
    }

    // The query template, for a plan that is ready to run.
    py::object order_unresolved = lit<"">();
    if (planned() && equals(text(rt::get(internal, rt::interned<"next_action">(), lit<"">())), rt::interned<"construct_query">())) {
        py::object excluded = rt::truthy(rt::get(platform, rt::interned<"requested_slots">())) ? py::object(py::list())
                                                                               : py::object(ref[rt::interned<"excluded_platform_values">()]);
        py::object table_id = rt::get(dataset, rt::interned<"table_id">());
        py::object values = rt::get(resolution, rt::interned<"resolved_filter_values">(), py::list());
        py::object currency = callk<"_detect_global_currency">(query);
        py::object tmpl = own<"_build_query_template">()
                              ? build_query_template_body(table_id, exec_dims, exec_mets, date_fields, scope, values,
                                                          currency, excluded)
                              : callk<"_build_query_template">(table_id, exec_dims, exec_mets, date_fields, scope, values,
                                                               currency, py::arg("excluded_platform_values") = excluded);
        if (!tmpl.is_none()) {
            bool unsorted = equals(rt::get(guidance, rt::interned<"guidance_status">()), rt::interned<"permission_enum_only">());
            py::tuple three = unpack(own<"_resolve_order_and_limit">()
                                         ? py::object(resolve_order_and_limit_body(query, exec_dims, exec_mets, py::bool_(unsorted)))
                                         : callk<"_resolve_order_and_limit">(query, exec_dims, exec_mets,
                                                                             py::arg("allow_unsorted_limit") = unsorted),
                                     3, "_resolve_order_and_limit");
            py::object order_by = three[0], row_limit = three[1];
            order_unresolved = three[2];

            const FieldGrammar& fg = field_grammar();
            py::object time_dimension = py::none();
            for (py::handle e : exec_dims) {
                if (fg.time_grain_name->found_in(rt::to_u32(text(rt::get(e, rt::interned<"field_name">(), lit<"">())))) ||
                    fg.time_grain_label->found_in(rt::to_u32(text(rt::get(e, rt::interned<"label_zh">(), lit<"">()))))) {
                    time_dimension = py::reinterpret_borrow<py::object>(e);
                    break;
                }
            }
            py::object explicit_field = py::none();
            rt::u32 raw = rt::to_u32(query);
            if (auto m = order_grammar().order_field->search(raw))
                explicit_field = callk<"_match_ordered_field">(rt::from_u32(m->group("label")), concat(exec_mets, exec_dims));

            bool daily_default = !time_dimension.is_none() && daily_grain_requested() &&
                                 row_limit.is_none() && explicit_field.is_none();
            if (daily_default || (!rt::truthy(order_by) && !rt::truthy(order_unresolved) && !time_dimension.is_none())) {
                py::dict entry;
                put(entry, rt::interned<"field">(), required(time_dimension, rt::interned<"field_name">()));
                put(entry, rt::interned<"desc">(), false);
                py::list one;
                one.append(entry);
                order_by = one;
                order_unresolved = lit<"">();
            }
            if (rt::truthy(order_by)) tmpl[lit<"orderBy">()] = order_by;
            if (rt::truthy(row_limit)) tmpl[lit<"limit">()] = row_limit;
            put(ref, rt::interned<"query_template">(), tmpl);
            put(ref, rt::interned<"query_template_fill_rules_zh">(), fill_rules());
        }
    }

    py::object default_filters = direct_or_call<"_default_filters_ref">(&default_filters_ref_body, guidance);
    if (rt::truthy(default_filters)) {
        put(ref, rt::interned<"default_filters">(), default_filters);
        put(mv, rt::interned<"default_filters_zh">(), direct_or_call<"_default_filters_zh">(&default_filters_zh_body, default_filters));
    }

    py::object answer = direct_or_call<"_answer_contract">(&answer_contract_body, status, clarification_reasons, platform_state, guidance);
    py::list disclosures = py::list(required(answer, rt::interned<"required_disclosures_zh">()));
    for (py::handle t : list_or_empty(platform_disclosures))
        if (!list_has(disclosures, t)) disclosures.append(t);
    if (rt::truthy(default_filters))
        disclosures.append(lit<"本次查询已自动应用数据集默认条件：">() + join("；", required(mv, rt::interned<"default_filters_zh">())));
    if (rt::truthy(grain_extra))
        for (py::handle t : required(mv, rt::interned<"grain_disclosure_zh">())) disclosures.append(t);
    if (daily_grain_applied)
        disclosures.append(lit<"已按趋势/按日诉求加入日期维度（日粒度）：结论须按日期序列表述，不得只报合计。">());
    if (rt::truthy(field_alias_mappings)) {
        put(mv, rt::interned<"field_alias_mappings_zh">(), field_alias_mappings);
        py::list pieces;
        for (py::handle mapping : field_alias_mappings)
            pieces.append(lit<"「">() + text(required(mapping, rt::interned<"requested">())) + lit<"」对应「">() +
                          text(required(mapping, rt::interned<"field_zh">())) + lit<"」">());
        disclosures.append(lit<"字段称呼已按数据集口径对应：">() + join("；", pieces) +
                           lit<"。结论以数据集口径命名并说明该对应关系。">());
    }
    if (rt::truthy(snapshot_policy)) {
        put(ref, rt::interned<"snapshot_policy">(), snapshot_policy);
        py::object window = required(snapshot_policy, rt::interned<"requested_window">());
        if (window.is_none())
            disclosures.append(lit<"问题没有时间表述，快照指标按最新完整快照日 ">() +
                               text(required(snapshot_policy, rt::interned<"snapshot_day">())) +
                               lit<" 取值；结论须说明这是该快照日的库存切面，如需其他日期请指明。">());
        else
            disclosures.append(lit<"快照指标已按最新完整快照日 ">() + text(required(snapshot_policy, rt::interned<"snapshot_day">())) +
                           lit<" 取值（请求窗口 ">() + text(required(window, rt::interned<"start">())) + lit<" ~ ">() +
                           text(required(window, rt::interned<"end">())) +
                           lit<"），未跨日累加；结论须说明这是该快照日的库存切面，如需逐日变化请按日期维度查询。">());
    }
    if (date_scope_unavailable)
        disclosures.append(py::str(
            "该数据集没有日期字段，用户请求的时间范围无法作为查询条件生效：本次为全量口径，结论不得表述为该时间段的数据。"));
    if (rt::truthy(order_unresolved)) disclosures.append(order_unresolved);
    for (const char* key : {"block_reason_zh", "authorized_alternatives_zh"}) {
        py::object t = rt::get(mv, key);
        if (rt::truthy(t)) disclosures.append(t);
    }

    py::dict contract;
    put(contract, rt::interned<"contract">(), self().attr(rt::interned<"MODEL_CONTRACT">()));
    put(contract, rt::interned<"query_mode">(), lit<"dataset_query">());
    put(contract, rt::interned<"data_state">(), text(rt::get(internal, rt::interned<"data_state">(), lit<"missing">())));
    put(contract, rt::interned<"metadata_source">(), text(rt::get(internal, rt::interned<"metadata_source">(), lit<"">())));
    put(contract, rt::interned<"metadata_version">(), text(rt::get(internal, rt::interned<"metadata_version">(), lit<"">())));
    put(contract, rt::interned<"status">(), status);
    put(contract, rt::interned<"model_view">(), mv);
    put(contract, rt::interned<"answer_contract">(), answer);
    put(contract, rt::interned<"execution_ref">(), ref);
    return contract;
}

}  // namespace

py::dict project_model_contract(py::handle internal, py::handle query, py::handle authorized_field_labels,
                                py::handle dataset_names_zh, py::handle dataset_summaries_zh) {
    Projection p;
    p.internal = py::reinterpret_borrow<py::object>(internal);
    p.query = py::reinterpret_borrow<py::object>(query);
    p.authorized_field_labels = py::reinterpret_borrow<py::object>(authorized_field_labels);
    p.dataset_names_zh = py::reinterpret_borrow<py::object>(dataset_names_zh);
    p.dataset_summaries_zh = py::reinterpret_borrow<py::object>(dataset_summaries_zh);
    p.inputs();
    p.gates();
    p.view();
    return p.execution();
}

void adopt_model_contract(py::module_& m) {
    record_corlith_reader(m);
    record_selection_readers(m);
    record_own<"_is_broad_sales_dimension_false_positive", "_label_is_negated", "_effective_negated_spans",
               "_guidance_field_labels", "_is_time_grain_dimension", "_daily_grain_requested", "_selected_fields",
               "_ambiguous_natural_field_labels", "_requested_fields", "_natural_base_field_matches", "_field_names",
               "_execution_fields", "_query_without_dataset_identity", "_requested_metric_terms",
               "_drop_dimensions_swallowed_by_metric_terms", "_unmatched_measure_terms",
               "_unmatched_enumerated_metric_terms", "_unmatched_group_dimension_terms", "_field_alias_mappings",
               "_filter_components", "_build_query_template", "_resolve_order_and_limit", "_default_filters_ref",
               "_default_filters_zh", "_answer_contract">(m);
}

// A planned question that names no figure (上周整体情况怎么样, 上周各国家的
// 情况) is no query yet: which figures is asked. A list of a field's values
// over all time is one. Run last, so that words no reader owned are quoted
// by the coverage check first.
py::object ask_for_figures(py::object contract) {
    if (!rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned") ||
        !equals(rt::get(contract, "query_mode"), "dataset_query"))
        return contract;
    py::object execution = rt::get(contract, "execution_ref");
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl) || rt::truthy(get_or_list(tmpl, "metrics"))) return contract;
    bool bounded = !rt::truthy(rt::get(get_or_dict(execution, "corlith"), "unbounded"));
    if (rt::truthy(get_or_list(tmpl, "dimensions")) && !bounded) return contract;
    ask_about_scope(contract, "metric_not_named",
                    lit<"问题没有点名要看的指标：请说明要看哪些数字（如销售额、销量、订单量、毛利）">(), false);
    return contract;
}

void ask_about_scope(py::handle contract, const char* code, py::handle message, bool first) {
    if (!rt::is_dict(contract)) return;
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = py::str("clarify_required");
    py::object view = rt::get(record, "model_view");
    if (!rt::is_dict(view)) {
        view = py::dict();
        record["model_view"] = view;
    }
    // The codes, then each list of texts the ask goes into, when the view has it.
    std::vector<const char*> keys = {"clarification_reason_codes", "pending_confirmations_zh"};
    if (first) keys.push_back("clarification_messages_zh");
    for (const char* key : keys) {
        if (!rt::is_list(rt::get(view, key))) view[key] = py::list();
        py::object item = key == keys[0] ? py::object(py::str(code)) : py::reinterpret_borrow<py::object>(message);
        py::list list = view[key];
        if (first ? PyList_Insert(list.ptr(), 0, item.ptr()) : PyList_Append(list.ptr(), item.ptr()))
            throw py::error_already_set();
    }
    view[py::str("next_action")] = py::str("ask_user_for_query_scope_confirmation");
    py::object execution = rt::get(record, "execution_ref");
    if (rt::is_dict(execution))
        for (const char* key : {"query_template", "query_templates", "query_template_fill_rules_zh"})
            if (rt::contains(execution, key)) execution.attr("pop")(key);
}

void bind_model_contract(py::module_& m) {
    m.def("build_model_contract", [](py::object internal, py::object query, py::object authorized_field_labels,
                                     py::object dataset_names_zh, py::object dataset_summaries_zh) {
        rt::require_dict(internal, "internal");
        rt::require_str(query, "query");
        for (auto [value, name] : {std::pair{&authorized_field_labels, "authorized_field_labels"},
                                   std::pair{&dataset_names_zh, "dataset_names_zh"},
                                   std::pair{&dataset_summaries_zh, "dataset_summaries_zh"}})
            if (!value->is_none() && !rt::is_dict(*value)) rt::type_error(name, "a dict or None", *value);
        return project_model_contract(internal, query, authorized_field_labels, dataset_names_zh,
                                      dataset_summaries_zh);
    }, "The model contract dict projected from an internal plan dict for query: status, gates, suggestions, the "
       "query template with its execution references, the answer contract and its disclosures. "
       "authorized_field_labels, dataset_names_zh and dataset_summaries_zh are dicts keyed by dataset alias, or "
       "None.",
       py::arg("internal"), py::arg("query") = "", py::arg("authorized_field_labels") = py::none(),
       py::arg("dataset_names_zh") = py::none(), py::arg("dataset_summaries_zh") = py::none(),
       rt::types("internal: dict[str, Any], query: str, authorized_field_labels: dict[str, Any] | None, "
                 "dataset_names_zh: dict[str, str] | None, dataset_summaries_zh: dict[str, str] | None "
                 "-> ModelContract"));
}

}  // namespace harbex::kestrun
