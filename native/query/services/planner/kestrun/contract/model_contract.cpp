// build_model_contract: the internal plan projected into the contract the
// agent receives. One pass over one set of working values
// (model_projection.hpp), in four stages: inputs and field selection, field
// and metric gates, confirmations and the model view (model_view.cpp), then
// the execution reference, the query template and the answer contract
// (execution_reference.cpp). This file holds the first two stages, the entry
// and the asks made of a finished contract. The model view holds only what a
// user may see, in Chinese; the execution reference only serves to build the
// query.
#include "contract/model_contract.hpp"
#include "contract/model_projection.hpp"

#include "kept_values.hpp"
#include "text/field_recognition.hpp"
#include "fields/field_binding.hpp"
#include "fields/field_gates.hpp"
#include "fields/field_selection.hpp"
#include "scope/currency.hpp"
#include "scope/scope_checks.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace harbex::kestrun {

// The label without its qualifier: the text before the first bracket of either width, so 「销售额（原币）」
// and 「销售额(原币)」 both give 「销售额」. A label without a bracket comes back as the same object, and one
// that opens with a bracket gives an empty text.
py::str label_base(py::handle label) {
    rt::u32 text = rt::to_u32(label);
    size_t cut = text.find_first_of(U"（(");
    return cut == rt::u32::npos ? py::reinterpret_borrow<py::str>(label) : rt::from_u32(rt::u32view(text).substr(0, cut));
}

namespace model_projection {

namespace {

// Position of needle in haystack in code points, -1 when absent.
long find_cp(const rt::u32& haystack, py::handle needle) {
    // Counted in code points, so a Chinese character is one step. Absent gives -1, which is less
    // than any real position; the ordering of named metrics in gates() depends on that.
    size_t at = haystack.find(rt::to_u32(needle));
    return at == rt::u32::npos ? -1 : static_cast<long>(at);
}

// _effective_negated_spans(normalized_query, []): while it and corlith's
// reader are the module's own, a function of the text alone, kept per text.
py::object negated_spans_of(py::handle nq) {
    // The key stays empty when the text is no exact str or when one of the functions involved has
    // been replaced: the result might then depend on more than the text, and must not be shared
    // between calls.
    static KeptValues kept(256);
    py::object key = PyUnicode_CheckExact(nq.ptr()) && own<"_effective_negated_spans">() && corlith_reader_is_own()
                         ? py::reinterpret_borrow<py::object>(nq)
                         : py::object();
    // A fresh list is handed out and a tuple is what gets stored, so a caller that changes its
    // list cannot alter what later calls receive for the same text.
    if (PyObject* found = kept.find(key)) return rt::list_copy(found);
    py::object spans = callk<"_effective_negated_spans">(nq, py::list());
    if (PyList_CheckExact(spans.ptr())) kept.keep(key, py::tuple(spans));
    return spans;
}

}  // namespace

// First stage: fills the working values that the later stages read. The order inside matters as
// well: the field query is cut down before fields are selected from it, and the grains are added
// before the daily fallback asks whether a time grain is already there.
void Projection::inputs() {
    selection = sub_dict(internal, rt::interned<"selection">());
    guidance = sub_dict(internal, rt::interned<"selected_fenwise">());
    dataset = sub_dict(guidance, rt::interned<"dataset">());
    platform = sub_dict(internal, rt::interned<"requested_platform_scope">());
    resolution = sub_dict(platform, rt::interned<"enum_resolution">());

    for (py::handle item : rt::get(selection, rt::interned<"missing_information">(), py::list()))
        if (rt::truthy(item)) clarification_reasons.append(text(item));

    // The starting status. Ambiguous fields below and several of the gates turn it into
    // clarify_required, so it must be set before any of them runs.
    status = py::str(callk<"_status">(internal));
    data_ready = equals(rt::get(internal, rt::interned<"data_state">()), rt::interned<"ready">());
    if (rt::truthy(rt::get(platform, rt::interned<"polarity_conflict_slots">()))) add_reason("component_filter_polarity_conflict");
    platform_state = callk<"_platform_filter_state">(platform, py::arg("data_ready") = data_ready);
    component = sub_dict(platform, rt::interned<"component_lookup">());

    // With labels given, both names refer to the same object. Without them (None or an empty dict)
    // they differ: authorized_labels still has its two keys with empty lists, while auth_record is
    // an empty dict. auth_dims and auth_mets come out as empty lists either way.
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

    // The dataset's identity is taken out first and the component filter labels second, so that
    // neither is read as a request for a field. grain_query goes one step further and drops the
    // dataset names too, as a grain word inside such a name asks for no grouping.
    field_query = callk<"_query_without_component_filter_labels">(direct_or_call<"_query_without_dataset_identity">(&query_without_dataset_identity_body, query, dataset), authorized_labels);
    grain_query = without_dataset_names(field_query, dataset_names_zh);
    FieldSelection fields = select_fields(guidance, field_query, authorized_labels);
    py::tuple selected = fields.selected;
    dimensions = py::list(selected[0]);
    metrics = py::list(selected[1]);
    recommended_dims = selected[2];
    recommended_mets = selected[3];
    ambiguous_field_labels = fields.ambiguous;
    // A label that stands for more than one possible field is asked about, not guessed: records
    // carrying it leave both selected lists. Labels are compared in normalised form on both sides.
    // The recommended lists are left as they are.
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

    // The window is read only when the data is ready. A question whose window cannot be parsed
    // into range leaves scope untouched and sets window_out_of_range, which gates() hands to
    // unapplied_scope so that the user is asked.
    if (data_ready) {
        if (auto window = parse_time_window(query)) scope = *window;
        else window_out_of_range = true;
    }

    py::object field_guidance = sub_dict(guidance, rt::interned<"field_guidance">());
    // A date field must have a field_name, but its label may be absent and is then an empty text.
    // The order is kept, and the daily fallback below takes the first entry as the primary date.
    for (py::handle r : sub_list(field_guidance, rt::interned<"date_fields">())) {
        py::dict entry;
        put(entry, rt::interned<"field_name">(), required(r, rt::interned<"field_name">()));
        put(entry, rt::interned<"label_zh">(), rt::get(r, rt::interned<"verbose_name">(), lit<"">()));
        date_fields.append(entry);
    }
    for (py::handle f : sub_list(field_guidance, rt::interned<"unknown_requested_fields">())) unknown_fields.append(text(f));

    // Most gates ask only while this holds: a plan whose next action is not to construct a query
    // has its own reason to stop, and they add nothing to it.
    execution_path_ready = equals(text(rt::get(internal, rt::interned<"next_action">(), lit<"">())), rt::interned<"construct_query">());
    // The same normalised text in two forms: nfq for the Python functions, nfq32 as code points
    // for the containment tests and positions in native code. Both must come from the same
    // field_query, or positions and matches would disagree.
    nfq = norm(field_query);
    nfq32 = question_text(nfq).points();

    group_by_requested_grains(dimensions, grain_query, auth_dims, scope);
    // A daily request that no selected dimension serves yet is grouped by the primary date field,
    // provided that field is among the authorised dimensions; otherwise nothing is added and
    // daily_grain_applied is not set.
    if (date_fields.size() > 0 && daily_grain_requested() &&
        !any_time_grain(dimensions)) {
        py::object primary = required(date_fields[0], rt::interned<"field_name">());
        for (py::handle r : auth_dims) {
            if (rt::py_equal(rt::get(r, rt::interned<"field_name">()), primary)) {
                // The record belongs to the authorised labels, which the caller passed in. The
                // copy keeps selection_source from being written into them.
                py::dict copy = rt::dict_copy(r);
                put(copy, rt::interned<"selection_source">(), lit<"semantic_alias">());
                dimensions.append(copy);
                daily_grain_applied = true;
                break;
            }
        }
    }

    py::object negated = negated_spans_of(nfq);
    // Labels of authorised metrics that the question spells out. Both sides are normalised for the
    // test, since nfq32 is: a raw label could differ in form alone and be missed.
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
        // 销售情况 asks how sales are going and names no single figure. Left out here, it neither adds
        // a metric in gates() nor counts as a missing one.
        if (equals(kv[1], rt::interned<"销售情况">())) continue;
        // A metric the question rules out stays out of canonical, so gates() does not add it to
        // the selection or report it as missing. The native test stands in for the Python function
        // only while that function is the module's own.
        py::str label = norm(kv[1]);
        if (own<"_label_is_negated">() ? label_is_negated_call(nfq, label, negated)
                                       : rt::truthy(callk<"_label_is_negated">(nfq, label, negated)))
            continue;
        canonical[kv[0]] = kv[1];
    }
}

// Second stage: settles the selected metrics first, then asks about what could not be settled. The
// order counts, as the lettered gates read the lists left by the steps before them, and the terms
// found for B are used again by C and E. More than one gate can add its question.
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
    // canonical may map several fields to one wording. The wording is covered once any of those
    // fields is authorised: if fields a and b both stand for 毛利 and only b is authorised, a is
    // skipped without a report and b can serve the request.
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
        // A request is met when a selected metric is labelled with any of the field's known terms,
        // even if that metric has another field name. This comes before the authorisation test, so
        // an unauthorised field whose wording is already selected is not reported.
        for (py::handle w : canonical_terms(kv.first))
            if (selected_labels.contains(norm(w))) met = true;
        if (met) continue;
        if (authorized.is_none()) {
            if (!covered.contains(kv.second) && !list_has(missing, kv.second)) missing.append(kv.second);
            continue;
        }
        if (!selected_names.contains(kv.first)) {
            // Copied so that the authorised record keeps its own selection_source. The name and
            // label are noted right after, so a later field in this loop whose terms include the
            // same label finds itself met and is not added twice.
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
                    // With 毛利 missing, a metric labelled 「毛利（含税）」 has the base 毛利 and is dropped,
                    // as it would answer a different question, unless the question contains the
                    // full label. A plain 毛利 equals its own base and stays.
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
    read_original_currency(metrics, dimensions, nfq32, lowered_question(query), auth_mets, auth_dims);

    // Named metrics in the order the question names them.
    if (canonical.size() > 0) {
        // Sorted by where the wording stands in the question: in 「销量和毛利」, 销量 is at 0 and 毛利 at 3.
        // Metrics the question does not spell out get -1 and come first, and the stable sort
        // leaves them in their previous order.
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
        // Done whether or not the question below is asked, and before C, D and F read the
        // dimensions: a dimension matched by nothing but part of a metric's wording would
        // otherwise group the query.
        dimensions = py::list(direct_or_call<"_drop_dimensions_swallowed_by_metric_terms">(&drop_dimensions_swallowed_body, dimensions, requested_metric_terms, nfq));
        if (execution_path_ready && planned() && metrics.size() == 0 && !rt::truthy(recommended_mets))
            fire(requested_metric_terms, "metric_not_in_dataset", "当前数据集没有请求的指标（",
                 "），请更换数据集或改用该数据集已有的指标");
    }

    // C: the Y of 「各X的Y」 matches no field.
    if (table_id_present() && execution_path_ready && planned()) {
        // Everything that already names a selected field: its label, the label without its
        // bracket, and its known terms. A measure word found here has landed, so 销售额 is not
        // reported while 「销售额（原币）」 is selected.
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
            // The unmatched terms are split by whether some authorised label contains them,
            // because the two cases need different answers. With a label 退货数量, the term 退货 is
            // partial and the user picks a field; 库存, found in no label, is absent and calls for
            // another metric or dataset.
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
        // The names mix dimensions and metrics, so each is looked up in both term tables; a field
        // is then recognised by its wording whichever list it was selected into.
        for (py::handle n : names) {
            for (py::handle w : metric_terms(n)) selected_labels_list.append(w);
            for (py::handle w : dimension_terms(n)) selected_labels_list.append(w);
        }
        for (py::handle pair : vcall(attr_k<"colloquial_metric_fields">(hollin()), query).attr(rt::interned<"items">())()) {
            py::tuple kv = py::reinterpret_borrow<py::tuple>(pair);
            // A colloquial wording counts as landed only if the field it stands for was selected;
            // otherwise it must remain open to being reported as unmatched.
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
        // Per-currency cue words are taken out before the emptiness test, so a question whose only
        // unmatched terms are such cues is not told that a dimension is missing.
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
        // The supported codes are written out in the message itself, so a change to the currencies
        // that _detect_unsupported_currencies accepts has to be repeated in this text.
        status = lit<"clarify_required">();
        clarification_reasons.append(lit<"unsupported_currency">());
        pending.append(lit<"请求的币种（">() + join("、", unsupported_currencies) +
                       lit<"）不在支持范围，仅支持 USD/GBP/CAD/EUR/JPY/CNY：请改用支持的币种，或确认按默认币种查询">());
    }

    // H: what no query applies on its own (a window beyond the calendar, a
    // numeric condition on a metric, a grain no dimension groups by) is asked.
    for (const auto& [code, message] : unapplied_scope(query, grain_query, auth_mets, dimensions, window_out_of_range, scope)) {
        // Blocked outranks a question and is kept, but the reason and the message are recorded all
        // the same.
        if (!equals(status, rt::interned<"blocked">())) status = lit<"clarify_required">();
        add_reason(code);
        pending.append(message);
    }
}

}  // namespace model_projection

using model_projection::Projection;

py::dict project_model_contract(py::handle internal, py::handle query, py::handle authorized_field_labels,
                                py::handle dataset_names_zh, py::handle dataset_summaries_zh) {
    // A new set of working values for each call, so nothing carries over between contracts. The
    // values are held as objects for as long as the projection lives. The four stages must run in
    // this order, since each reads what the earlier ones wrote.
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

// Records the module's own functions at load, so that later calls can tell whether an attribute
// has been replaced and use the native body only if it has not. A name used with own<> or
// direct_or_call<> in this code belongs in the list below.
void adopt_model_contract(py::module_& m) {
    record_corlith_reader(m);
    record_time_spans_reader(m);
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
// 情况, 按仓库, group by 品牌) is no query yet: which figures is asked, with
// a window or without one. Run last, so that words no reader owned are
// quoted by the coverage check first.
py::object ask_for_figures(py::object contract) {
    // Anything that is not a planned dataset query comes back unchanged, and so does a contract
    // without a template or with at least one metric in it. Otherwise the same object is altered
    // in place and returned.
    if (!rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned") ||
        !equals(rt::get(contract, "query_mode"), "dataset_query"))
        return contract;
    py::object execution = rt::get(contract, "execution_ref");
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl) || rt::truthy(get_or_list(tmpl, "metrics"))) return contract;
    // Passing false puts this question behind those already pending, and leaves
    // clarification_messages_zh alone.
    ask_about_scope(contract, "metric_not_named",
                    lit<"问题没有点名要看的指标：请说明要看哪些数字（如销售额、销量、订单量、毛利）">(), false);
    return contract;
}

// Turns a finished contract into a question, in place; anything but a dict is ignored. With first
// set, the code and message go ahead of those present and the message also goes into
// clarification_messages_zh. Repeated calls add their entries again, as duplicates are not looked
// for.
void ask_about_scope(py::handle contract, const char* code, py::handle message, bool first) {
    if (!rt::is_dict(contract)) return;
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = py::str("clarify_required");
    py::object view = rt::get(record, "model_view");
    // A contract without a usable view gets an empty one, stored in the record at once so that the
    // lists added below end up in the contract.
    if (!rt::is_dict(view)) {
        view = py::dict();
        record["model_view"] = view;
    }
    // The codes, then each list of texts the ask goes into, when the view has it.
    std::vector<const char*> keys = {"clarification_reason_codes", "pending_confirmations_zh"};
    if (first) keys.push_back("clarification_messages_zh");
    // An entry that is absent or no list is replaced by an empty list before the insertion. With
    // first false, the code goes into the first key's list and the message into
    // pending_confirmations_zh, both at the end.
    for (const char* key : keys) {
        if (!rt::is_list(rt::get(view, key))) view[key] = py::list();
        // A comparison of pointers, not of text: key is copied out of keys, so it equals keys[0]
        // exactly on the first round.
        py::object item = key == keys[0] ? py::object(py::str(code)) : py::reinterpret_borrow<py::object>(message);
        py::list list = view[key];
        if (first ? PyList_Insert(list.ptr(), 0, item.ptr()) : PyList_Append(list.ptr(), item.ptr()))
            throw py::error_already_set();
    }
    view[py::str("next_action")] = py::str("ask_user_for_query_scope_confirmation");
    // Without its template the contract offers no query to run while the question is open. The
    // test before pop is needed because pop without a default raises KeyError for an absent key.
    py::object execution = rt::get(record, "execution_ref");
    if (rt::is_dict(execution))
        for (const char* key : {"query_template", "query_templates", "query_template_fill_rules_zh"})
            if (rt::contains(execution, key)) execution.attr("pop")(key);
}

void bind_model_contract(py::module_& m) {
    m.def("build_model_contract", [](py::object internal, py::object query, py::object authorized_field_labels,
                                     py::object dataset_names_zh, py::object dataset_summaries_zh) {
        // Arguments are checked before any work, so a wrong type is reported under the argument's
        // own name and not from deep inside the projection. Empty dicts are accepted; for
        // authorized_field_labels, inputs() treats one like None.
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
