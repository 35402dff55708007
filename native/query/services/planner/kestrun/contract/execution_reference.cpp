// The execution reference of a model contract: the fields, filters and window
// the query is built from, the query template with its fill rules, and the
// answer contract. It serves only to build the query; nothing in it is shown
// to the user.
#include "contract/model_projection.hpp"

#include "text/grammar.hpp"
#include "scope/order_limit.hpp"
#include "contract/answer_contract.hpp"
#include "contract/query_template.hpp"
#include "text/question.hpp"

#include <string>

namespace harbex::kestrun::model_projection {

namespace {

// kept_text takes the address of this pointer as a template argument, so it has to remain a named
// object at namespace scope; a literal could not be passed in its place.
const char* const kPlatformEnumReturnHint =
    "该命令仅供排错核对当前账号平台授权值；正式规划由内核自动枚举并回灌，无需也不能手工回传平台值。"
    "仍为待枚举时先恢复登录态或等待组件服务可用，再原样重跑本规划命令。";

// Assembled at run time because the planner's word is inserted into it. The pieces are joined as
// UTF-8 bytes and decoded once at the end. The rules describe what execution() does with orderBy
// and limit, so a change to the ordering defaults there needs a matching change here.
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

// The text is the same for every plan, so it is built on the first call and kept. The slot is a
// raw pointer, which has no destructor that could release a Python object after the interpreter
// has shut down; each caller gets a reference of its own.
py::str fill_rules() {
    static PyObject* slot = nullptr;
    return py::reinterpret_borrow<py::str>(rt::gil_once(slot, [] { return py::object(fill_rules_text()); }));
}

// Takes a result that may come from a replaced module function, so its length is checked before it
// is indexed. Two values where three are due raise a ValueError reading "_resolve_order_and_limit:
// expected 3 values, got 2".
py::tuple unpack(py::handle result, size_t n, const char* what) {
    py::tuple t = py::tuple(py::reinterpret_borrow<py::object>(result));
    if (t.size() != n)
        throw py::value_error(std::string(what) + ": expected " + std::to_string(n) + " values, got " +
                              std::to_string(t.size()));
    return t;
}

}  // namespace

// Completes the view and joins it with the reference and the answer contract. It reads members
// that must be settled beforehand, such as status, the field lists, scope and platform_state. The
// steps depend on their order: the template decides whether an ordering remark is due, and the
// default filters must be worded in the view before the disclosures quote them.
py::dict Projection::execution() {
    py::dict& mv = model_view;
    // Suggestions are offered only while the plan waits for clarification; in other states unknown
    // fields add nothing to the view here.
    if (equals(status, rt::interned<"clarify_required">()) && unknown_fields.size() > 0) {
        put(mv, rt::interned<"unknown_requested_fields">(), unknown_fields);
        put(mv, rt::interned<"field_suggestions_zh">(), callk<"_field_suggestions">(unknown_fields, authorized_labels));
    }
    py::object recovery_command = rt::get(internal, rt::interned<"recovery_command">());
    // The hint and the state accompany a command only; without one, neither is copied from the
    // internal plan.
    if (rt::truthy(recovery_command)) {
        put(mv, rt::interned<"recovery_command">(), text(recovery_command));
        put(mv, rt::interned<"recovery_hint_zh">(), text(rt::get(internal, rt::interned<"recovery_hint_zh">(), lit<"">())));
        py::object state = rt::get(internal, rt::interned<"recovery_state">());
        if (rt::truthy(state)) mv[rt::interned<"recovery_state">()] = text(state);
    }

    // Execution entries; recommended fields are marked so.
    py::list exec_dims = py::list(own_or_call<"_execution_fields">(&execution_fields_of, concat(dimensions, recommended_dims)));
    py::list exec_mets = py::list(own_or_call<"_execution_fields">(&execution_fields_of, concat(metrics, recommended_mets)));
    // Recommended fields are recognised by name across both lists, so a name shared by a dimension
    // and a metric marks both entries. Records without a name are left out.
    py::set recommended_names;
    for (py::handle r : concat(recommended_dims, recommended_mets)) {
        py::object name = rt::get(r, rt::interned<"field_name">());
        if (rt::truthy(name)) recommended_names.add(name);
    }
    // The joined list holds the same entry objects as exec_dims and exec_mets, so a mark set
    // through it shows in the reference and in the fields handed to the template builder.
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
    // The platforms the dataset itself is: the question's words for them name it.
    if (py::object own = rt::get(platform, rt::interned<"dataset_slots">(), py::list()); rt::truthy(own))
        put(ref, rt::interned<"dataset_platform_slots">(), own);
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
        // py::dict(policy) refers to the same dict rather than a copy. The loop may still write to
        // it because it replaces values under existing keys; adding or removing keys here would
        // upset the iteration.
        for (auto kv : py::dict(policy))
            if (PyList_Check(kv.second.ptr())) policy[kv.first] = rt::list_copy(kv.second);
        put(ref, rt::interned<"filter_value_match_policy">(), policy);
    }

    if (rt::truthy(scope)) {
        py::dict window;
        for (const char* key : {"start", "end"}) window[key] = required(scope, key);
        // Unlike its neighbours this key may be absent from the scope, which counts as false.
        put(window, rt::interned<"unbounded">(), rt::truthy(rt::get(scope, rt::interned<"unbounded">())));
        for (const char* key : {"is_default", "reference_date", "reference_year", "resolution_source", "year_source"})
            window[key] = required(scope, key);
        py::object comparison = rt::get(scope, rt::interned<"comparison">());
        // The three comparison keys are written in either case, with None when no comparison was
        // asked for, so the window has the same shape for every question.
        bool has = rt::truthy(comparison);
        put(window, rt::interned<"comparison_type">(), has ? rt::get(comparison, rt::interned<"type">()) : py::none());
        put(window, rt::interned<"comparison_start">(), has ? rt::get(comparison, rt::interned<"start">()) : py::none());
        put(window, rt::interned<"comparison_end">(), has ? rt::get(comparison, rt::interned<"end">()) : py::none());
        put(ref, rt::interned<"corlith">(), window);
    }

    // A command is offered only while the platform values are still to be enumerated, and the hint
    // is added only together with a command.
    if (equals(platform_state, rt::interned<"requires_permission_enum">())) {
        py::object command = callk<"_platform_enum_command">(rt::get(component, rt::interned<"component_table_id">()));
        if (rt::truthy(command)) {
            put(ref, rt::interned<"platform_enum_command">(), command);
            put(ref, rt::interned<"platform_enum_return_hint_zh">(), kept_text<&kPlatformEnumReturnHint>());
        }
    }

    // The query template, for a plan that is ready to run.
    py::object order_unresolved = lit<"">();
    // Both conditions are needed: a planned status whose next action is something else gets no
    // template. order_unresolved then stays empty, and no remark about sorting is disclosed.
    if (planned() && equals(text(rt::get(internal, rt::interned<"next_action">(), lit<"">())), rt::interned<"construct_query">())) {
        // When the question names platforms, the template gets no exclusions and works from the
        // resolved values. Otherwise it gets the excluded values stored above. The reference keeps
        // the excluded values in both cases.
        py::object excluded = rt::truthy(rt::get(platform, rt::interned<"requested_slots">())) ? py::object(py::list())
                                                                               : py::object(ref[rt::interned<"excluded_platform_values">()]);
        py::object table_id = rt::get(dataset, rt::interned<"table_id">());
        py::object values = rt::get(resolution, rt::interned<"resolved_filter_values">(), py::list());
        py::object currency = callk<"_detect_global_currency">(query);
        // The native body is run directly while the module attribute is the module's own; a
        // replacement is called through Python instead. Both branches have to pass the same
        // values, so a new argument must be added to each.
        py::object tmpl = own<"_build_query_template">()
                              ? build_query_template_body(table_id, exec_dims, exec_mets, date_fields, scope, values,
                                                          currency, excluded)
                              : callk<"_build_query_template">(table_id, exec_dims, exec_mets, date_fields, scope, values,
                                                               currency, py::arg("excluded_platform_values") = excluded);
        // The builder may return None, and the reference then has neither a template nor fill
        // rules.
        if (!tmpl.is_none()) {
            // In this guidance state a row limit may be accepted without a sort order.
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
            // The first dimension whose name or label reads as a time grain is taken, and its
            // place in exec_dims decides between several.
            for (py::handle e : exec_dims) {
                if (fg.time_grain_name->found_in(rt::to_u32(text(rt::get(e, rt::interned<"field_name">(), lit<"">())))) ||
                    fg.time_grain_label->found_in(rt::to_u32(text(rt::get(e, rt::interned<"label_zh">(), lit<"">()))))) {
                    time_dimension = py::reinterpret_borrow<py::object>(e);
                    break;
                }
            }
            py::object explicit_field = py::none();
            QuestionText question = question_text(query);
            const rt::u32& raw = question.points();
            // The ordering phrase is searched in the question's own code points, and the label it
            // captures is then matched against metrics followed by dimensions. explicit_field
            // stays None both when there is no such phrase and when its label matches no field.
            if (auto m = order_grammar().order_field->search(raw))
                explicit_field = callk<"_match_ordered_field">(rt::from_u32(m->group("label")), concat(exec_mets, exec_dims));

            // This case replaces an order that was already resolved. A daily question is read as a
            // date series, so it sorts by time unless the user limited the rows or named a sort
            // field. With a limit of 10, for instance, the resolved order stays, because the ten
            // rows depend on it.
            bool daily_default = !time_dimension.is_none() && daily_grain_requested() &&
                                 row_limit.is_none() && explicit_field.is_none();
            // The second case only fills a gap: no order was found, none was left unresolved, and
            // there is a time dimension to sort by. For a time field named day both cases give
            // [{"field": "day", "desc": false}].
            if (daily_default || (!rt::truthy(order_by) && !rt::truthy(order_unresolved) && !time_dimension.is_none())) {
                py::dict entry;
                put(entry, rt::interned<"field">(), required(time_dimension, rt::interned<"field_name">()));
                put(entry, rt::interned<"desc">(), false);
                py::list one;
                one.append(entry);
                order_by = one;
                // The default order settles the question of sorting, so an earlier remark must not
                // reach the disclosures.
                order_unresolved = lit<"">();
            }
            // An empty order or a limit of None or 0 leaves the template's key as the builder set
            // it; the fill rules tell the agent to delete null keys.
            if (rt::truthy(order_by)) tmpl[lit<"orderBy">()] = order_by;
            if (rt::truthy(row_limit)) tmpl[lit<"limit">()] = row_limit;
            put(ref, rt::interned<"query_template">(), tmpl);
            put(ref, rt::interned<"query_template_fill_rules_zh">(), fill_rules());
        }
    }

    py::object default_filters = direct_or_call<"_default_filters_ref">(&default_filters_ref_body, guidance);
    // The wording goes into the view under the same condition that the disclosure below tests, so
    // the two must change together.
    if (rt::truthy(default_filters)) {
        put(ref, rt::interned<"default_filters">(), default_filters);
        put(mv, rt::interned<"default_filters_zh">(), direct_or_call<"_default_filters_zh">(&default_filters_zh_body, default_filters));
    }

    py::object answer = direct_or_call<"_answer_contract">(&answer_contract_body, status, clarification_reasons, platform_state, guidance);
    // Converting an existing list with py::list yields the same object, not a copy. The sentences
    // appended below therefore land in the answer contract itself, without being put back.
    py::list disclosures = py::list(required(answer, rt::interned<"required_disclosures_zh">()));
    // A platform sentence can repeat one that the answer contract already requires, so these are
    // checked against the list. The sentences after them are appended unchecked.
    for (py::handle t : list_or_empty(platform_disclosures))
        if (!list_has(disclosures, t)) disclosures.append(t);
    if (rt::truthy(default_filters))
        disclosures.append(lit<"本次查询已自动应用数据集默认条件：">() + join("；", required(mv, rt::interned<"default_filters_zh">())));
    // The grain sentences are not written in this method: whenever grain_extra is set, the view
    // must already hold them.
    if (rt::truthy(grain_extra))
        for (py::handle t : required(mv, rt::interned<"grain_disclosure_zh">())) disclosures.append(t);
    if (daily_grain_applied)
        disclosures.append(lit<"已按趋势/按日诉求加入日期维度（日粒度）：结论须按日期序列表述，不得只报合计。">());
    if (rt::truthy(field_alias_mappings)) {
        put(mv, rt::interned<"field_alias_mappings_zh">(), field_alias_mappings);
        // Each mapping becomes one pair: 花费 asked for and 消耗 in the dataset give 「花费」对应「消耗」. The
        // pairs are joined into a single sentence rather than disclosed one by one.
        py::list pieces;
        for (py::handle mapping : field_alias_mappings)
            pieces.append(lit<"「">() + text(required(mapping, rt::interned<"requested">())) + lit<"」对应「">() +
                          text(required(mapping, rt::interned<"field_zh">())) + lit<"」">());
        disclosures.append(lit<"字段称呼已按数据集口径对应：">() + join("；", pieces) +
                           lit<"。结论以数据集口径命名并说明该对应关系。">());
    }
    if (rt::truthy(snapshot_policy)) {
        put(ref, rt::interned<"snapshot_policy">(), snapshot_policy);
        // A None window means that the question had no time wording, and the sentence then invites
        // the user to name another day. Otherwise it quotes the requested window and says that the
        // values were not summed across its days, since a snapshot is a stock level and not a
        // flow.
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
    // The requested period could not become a filter, so the figures cover all the data and must
    // not be reported as those of the period.
    if (date_scope_unavailable)
        disclosures.append(py::str(
            "该数据集没有日期字段，用户请求的时间范围无法作为查询条件生效：本次为全量口径，结论不得表述为该时间段的数据。"));
    if (rt::truthy(order_unresolved)) disclosures.append(order_unresolved);
    // These two come from the view and are repeated among the disclosures, which makes them
    // mandatory in the answer and not just visible to the agent.
    for (const char* key : {"block_reason_zh", "authorized_alternatives_zh"}) {
        py::object t = rt::get(mv, key);
        if (rt::truthy(t)) disclosures.append(t);
    }

    py::dict contract;
    put(contract, rt::interned<"contract">(), self().attr(rt::interned<"MODEL_CONTRACT">()));
    put(contract, rt::interned<"query_mode">(), lit<"dataset_query">());
    // A plan that records no data state is reported as missing, so its absence is not taken for
    // readiness.
    put(contract, rt::interned<"data_state">(), text(rt::get(internal, rt::interned<"data_state">(), lit<"missing">())));
    put(contract, rt::interned<"metadata_source">(), text(rt::get(internal, rt::interned<"metadata_source">(), lit<"">())));
    put(contract, rt::interned<"metadata_version">(), text(rt::get(internal, rt::interned<"metadata_version">(), lit<"">())));
    put(contract, rt::interned<"status">(), status);
    // mv is a reference to the member model_view, so the contract shares that dict with the
    // projection, and a later change to either shows in both.
    put(contract, rt::interned<"model_view">(), mv);
    put(contract, rt::interned<"answer_contract">(), answer);
    put(contract, rt::interned<"execution_ref">(), ref);
    return contract;
}

}  // namespace harbex::kestrun::model_projection
