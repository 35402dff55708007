// Execution of one planned, single-currency model contract: the caller's
// paging and order, the run, page completion, the order check, the evidence
// contract, the disclosures and the result file or the size warning.
#include "entry.hpp"

namespace harbex::entry {
namespace {

namespace rt = harbex::rt;

// Longest error text kept when the evidence contract cannot be built; both catch branches below
// pass it on.
constexpr size_t kEvidenceErrorChars = 120;

// Must run after every write to the query template, so that the contract's integrity data belongs
// to the template that is run; run_flow checks a plan with verify of the same module.
void attach(py::handle contract) { module_attr("plan_integrity").attr("attach")(contract); }

}  // namespace

// Paging and order are written into the template inside the caller's contract, so that contract
// changes in place; only the returned top-level dict is new. The service is asked once, a second
// time to complete a cut page, and possibly once more by the order fallback. Arguments of a wrong
// type or range fail before the first query.
py::dict execute_planned_contract(py::handle contract, py::handle query_manager, py::handle limit_arg,
                                  py::handle order_by, py::handle offset_arg, py::handle result_dir) {
    if (!rt::is_dict(contract)) rt::type_error("contract", "a dict", contract);
    py::object limit = optional_whole(limit_arg, "limit", true);
    check_order_by(order_by);
    py::object offset = optional_whole(offset_arg, "offset", true);
    check_folder(result_dir, "result_dir");
    check_paging(limit, offset);

    py::object ref = rt::get(contract, "execution_ref");
    py::object execution_ref = rt::truthy(ref) ? ref : py::dict();
    py::object tmpl = rt::get(execution_ref, "query_template");
    bool has_template = rt::is_dict(tmpl);
    check_order_fields(order_by, tmpl);

    // A None limit or offset, or an empty order list, leaves the plan's own value standing. The
    // contract is attached again only if something was written.
    if (has_template) {
        bool changed = false;
        if (!limit.is_none()) { tmpl[py::str("limit")] = limit; changed = true; }
        if (!offset.is_none()) { tmpl[py::str("offset")] = offset; changed = true; }
        if (rt::is_list(order_by) && py::len(order_by) > 0) { tmpl[py::str("orderBy")] = order_by; changed = true; }
        if (changed) attach(contract);
    }
    // Read after the caller's limit is in place but before auto-completion, so the disclosed limit
    // is never the one that completion sets by itself.
    py::object original_limit = has_template ? rt::get(tmpl, "limit") : py::none();

    py::object run_result = query_manager.attr("run_query_template")(execution_ref);
    py::tuple page = extract_result_page(run_result);
    py::list rows = page[0];
    py::object total = page[1];

    bool auto_complete = false;
    bool offset_at_start = offset.is_none() || rt::py_equal(offset, py::int_(0));
    // Completion needs a run that nobody limited and a total above the rows received. With 200
    // rows of a total of 1200, the query runs again with limit 1200, or with the cap if that is
    // lower. A caller's limit or a non-zero offset asks for a part on purpose and is left alone.
    if (limit.is_none() && offset_at_start && !total.is_none() && total.cast<long long>() > (long long)py::len(rows) &&
        has_template && rt::get(tmpl, "limit").is_none()) {
        tmpl[py::str("limit")] = std::min<long long>(total.cast<long long>(), kAutoCompleteLimitCap);
        attach(contract);
        run_result = query_manager.attr("run_query_template")(execution_ref);
        page = extract_result_page(run_result);
        rows = page[0];
        total = page[1];
        auto_complete = true;
    }

    // A run the service refused returned no rows: no disclosure below may
    // speak of an order, a currency or a completion that did not happen.
    py::object refusal = run_refusal(run_result);
    bool refused = !refusal.is_none();
    if (refused) auto_complete = false;

    py::dict disclosures;
    disclosures["row_count_returned"] = py::len(rows);
    disclosures["total_count"] = total;
    // An unknown total counts as not truncated, because there is nothing to compare the row count
    // with.
    disclosures["truncated"] = !total.is_none() && (long long)py::len(rows) < total.cast<long long>();
    disclosures["auto_complete_applied"] = auto_complete;
    disclosures["limit"] = original_limit;

    py::object currency = extract_currency(run_result);
    disclosures["currency"] = currency;
    // A quantity has no currency: a result of no amount needs no word on one.
    if (!refused && (rt::truthy(currency) || !declares_no_amount(run_result)))
        disclosures["currency_disclosure_zh"] = currency_text(currency, amount_currencies(run_result));
    if (refused) disclosures["run_error_disclosure_zh"] = refusal_text(refusal);

    py::object effective_order_by = has_template && !refused ? rt::get(tmpl, "orderBy") : py::none();
    py::object fallback = py::none();
    bool ordered = rt::truthy(effective_order_by);
    if (ordered && py::len(rows) > 0) {
        // After auto-completion the limit in the template is only technical. Passing None makes
        // the fallback sort the rows at hand instead of fetching them again.
        py::object effective_limit = auto_complete ? py::none() : rt::get(tmpl, "limit");
        py::object pair = module_attr("_apply_order_fallback")(query_manager, tmpl, rows, effective_order_by, total,
                                                                effective_limit);
        py::object new_rows = pair[py::int_(0)];
        fallback = pair[py::int_(1)];
        if (!fallback.is_none() && !rt::is_dict(fallback))
            rt::type_error("order fallback record", "a dict or None", fallback);
        if (!rt::is_list(new_rows)) rt::type_error("order fallback rows", "a list", new_rows);
        rows = py::reinterpret_borrow<py::list>(new_rows);
        if (rt::truthy(fallback)) {
            // The repaired rows go back into run_result before the evidence is built and the file
            // is written, so that all of them describe the same rows.
            write_result_rows(run_result, rows);
            disclosures["order_fallback"] = fallback;
            disclosures["order_disclosure_zh"] = order_fallback_text(fallback);
            disclosures["row_count_returned"] = py::len(rows);
        }
    }
    // Reached when the fallback returned no record or there were no rows to check; the text names
    // only the first order item.
    if (ordered && !rt::truthy(fallback)) {
        py::object first = effective_order_by[py::int_(0)];
        disclosures["order_disclosure_zh"] = order_confirmation_text(execution_ref, first);
    }

    py::object model_view = rt::get(contract, "model_view");
    py::str dataset_name_zh("");
    if (rt::is_dict(model_view) && rt::contains(model_view, "dataset_name_zh"))
        dataset_name_zh = rt::text_of(rt::get(model_view, "dataset_name_zh"));
    py::object evidence = py::none();
    py::object evidence_error = py::none();
    // Evidence is built while run_result still holds all its rows, before the preview replaces
    // them. A failure here must not lose a query that has already run, so it is recorded in the
    // result instead of raised.
    try {
        py::object built = module_attr("evidence_contract")
                               .attr("build_evidence_contract")(run_result, py::arg("dataset_name_zh") = dataset_name_zh);
        if (!built.is_none() && !rt::is_dict(built))
            rt::type_error("evidence contract", "a dict or None", built);
        evidence = built;
    } catch (py::error_already_set& e) {
        // KeyboardInterrupt and SystemExit do not derive from Exception and must still stop the
        // caller.
        if (!e.matches(PyExc_Exception)) throw;
        evidence_error = recorded_error(e, kEvidenceErrorChars);
    } catch (py::type_error& e) {
        // The C++ type error is not an error_already_set and needs its own branch. The text is cut
        // as UTF-32, so no multi-byte character is split.
        evidence_error = rt::from_u32(rt::cut(rt::u8to32(e.what()), kEvidenceErrorChars));
    }
    if (refused && rt::is_dict(evidence)) evidence[py::str("success")] = false;

    py::object scope = rt::get(execution_ref, "corlith");
    py::str freshness_status("");
    if (!evidence.is_none()) {
        py::object status = rt::get(evidence, "freshness_status");
        if (rt::truthy(status)) freshness_status = rt::text_of(status);
    }
    if (!refused && freshness_applies(scope, freshness_status)) disclosures["freshness_disclosure_zh"] = freshness_text(scope);
    if (rt::is_dict(model_view))
        if (auto chosen = time_choice_text(rt::get(model_view, "corlith_zh")); !chosen.is_none())
            disclosures["time_disclosure_zh"] = chosen;

    if (!result_dir.is_none()) {
        auto [path, error] = write_result_file(result_dir, run_result, rows);
        disclosures["full_result_file"] = path;
        // The result shrinks to a preview only once the file has been written without an error.
        if (error.is_none()) {
            write_result_rows(run_result, compact_preview(rows, py::int_(kResultPreviewRows)));
        } else {
            // The rows were not saved anywhere: all of them stay in the result.
            disclosures["full_result_file_error"] = error;
        }
    } else if ((long long)py::len(rows) > kResultPreviewRows) {
        disclosures["large_result_warning_zh"] = large_result_text(py::len(rows));
    }

    py::dict out;
    // A shallow copy: the new keys stay off the caller's contract, while nested values such as
    // execution_ref are shared with it.
    for (auto [key, value] : py::reinterpret_borrow<py::dict>(contract)) out[key] = value;
    out["result"] = run_result;
    out["result_disclosures"] = disclosures;
    // One of the two keys is always present. If the builder returned None without failing,
    // evidence_contract_error is None.
    if (!evidence.is_none())
        out["evidence_contract"] = evidence;
    else
        out["evidence_contract_error"] = evidence_error;
    if (refused) out["run_error"] = refusal;
    return out;
}

}  // namespace harbex::entry
