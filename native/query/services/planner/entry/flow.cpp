// The flow entry: plan, then run the plan, once, or once per requested
// currency on child contracts with a comparison contract beside the results.
#include "entry.hpp"

namespace harbex::entry {
namespace {

namespace rt = harbex::rt;

// These messages reach the caller as ValueError texts and all belong to the path with several
// currencies.
constexpr const char* kIntegrityFailed = "多币种规划完整性校验失败，请重新运行规划器";
constexpr const char* kInvalidTemplate = "多币种规划包含无效查询模板";
constexpr const char* kMissingCurrency = "多币种规划模板缺少 globalCurrency";
constexpr const char* kDivergentTemplate =
    "多币种规划的某个币种模板与规划的查询不一致（除 globalCurrency 外的表、字段、时间、筛选、排序或条数不同），本次未执行查询";
// Handed to the reader of the results as rules_zh: trust the returned currency, match dimension
// keys and non-amount metrics before joining the files, and never convert amounts with an exchange
// rate.
constexpr const char* kRules[] = {
    "实际币种只认各结果 result_disclosures.currency；与请求不一致时停止金额对比并披露差异。",
    "读取各 full_result_file 后，先确认共同维度键和非金额指标一致，再按共同维度关联。",
    "金额只使用对应币种的服务端查询结果；禁止外部汇率、模型汇率或本地换算。",
};

[[noreturn]] void value_error(const char* message) { throw py::value_error(message); }

// A currency code becomes a folder name: three capital letters only.
// Compiled at import.
const rt::Regex* currency_code = nullptr;

// A template as a record without its currency: what every currency's run
// must share with the plan.
py::dict without_currency(py::handle tmpl) {
    // Builds a new dict, so the template that will be run keeps its globalCurrency.
    py::dict out;
    for (auto [key, value] : py::reinterpret_borrow<py::dict>(tmpl))
        if (!rt::py_equal(key, py::str("globalCurrency"))) out[key] = value;
    return out;
}

// The first refusal among the currencies' runs, or None.
py::object first_refusal(const py::list& results) {
    // Each entry's result is what the executor returned, and that carries run_error only when the
    // service refused the run. The order of the templates decides which refusal is first.
    for (py::handle r : results) {
        py::object refusal = rt::get(r[py::str("result")], "run_error");
        if (!refusal.is_none()) return refusal;
    }
    return py::none();
}

// comparison_ready stays false even when all currencies match, because nothing here compares the
// dimension keys of the results; alignment_validation_required tells the reader to do so. If USD
// was requested and CNY came back, both currency_validation_passed and
// alignment_validation_required are false.
py::dict comparison_contract(const py::list& results, size_t templates) {
    bool passed = true;
    for (py::handle r : results)
        if (!rt::truthy(r[py::str("currency_matches_request")])) { passed = false; break; }
    py::dict out;
    // A query the service refused is no complete one.
    out["service_queries_complete"] = py::len(results) == templates && first_refusal(results).is_none();
    out["currency_validation_passed"] = passed;
    out["comparison_ready"] = false;
    out["alignment_validation_required"] = passed;
    py::list rules;
    for (const char* r : kRules) rules.append(rt::from_utf8(r));
    out["rules_zh"] = rules;
    return out;
}

}  // namespace

// Must run before the first run_flow with several currencies, which dereferences currency_code
// without a null check; the module does this while loading.
void compile_flow_patterns() { currency_code = &rt::make_kept<rt::Regex>("[A-Z]{3}"); }

py::object run_flow(py::handle request, py::handle user_email, py::handle base_dir, py::handle requested_fields,
                    py::handle limit_arg, py::handle order_by, py::handle offset_arg, py::handle result_dir,
                    py::handle query_manager) {
    // All arguments are checked before planning, so a wrong one costs no service call. Whether the
    // order fields exist in the plan can only be checked later, by the executor.
    if (!rt::is_str(request)) rt::type_error("request", "str", request);
    if (!rt::is_str(user_email)) rt::type_error("user_email", "str", user_email);
    check_folder(base_dir, "base_dir");
    py::object fields = requested_field_names(requested_fields);
    py::object limit = optional_whole(limit_arg, "limit", true);
    check_order_by(order_by);
    py::object offset = optional_whole(offset_arg, "offset", true);
    check_folder(result_dir, "result_dir");
    check_paging(limit, offset);

    // One manager serves both the planning and every query that follows.
    py::object qm = rt::truthy(query_manager) ? py::reinterpret_borrow<py::object>(query_manager)
                                              : module_attr("QueryManager")();
    py::object contract = module_attr("run_plan")(request, py::arg("user_email") = user_email,
                                                  py::arg("base_dir") = base_dir,
                                                  py::arg("requested_fields") = fields,
                                                  py::arg("query_manager") = qm);
    // Anything but a planned dataset query has nothing to run and goes back as the planner made
    // it.
    if (!rt::py_equal(rt::get(contract, "query_mode"), py::str("dataset_query")) ||
        !rt::py_equal(rt::get(contract, "status"), py::str("planned")))
        return contract;

    // Shared by the single run and the currency runs, so caller paging and order apply equally to
    // each; only the contract and the folder differ.
    auto execute = [&](py::handle c, py::handle folder) {
        return module_attr("_execute_planned_contract")(c, py::arg("query_manager") = qm, py::arg("limit") = limit,
                                                       py::arg("order_by") = order_by, py::arg("offset") = offset,
                                                       py::arg("result_dir") = folder);
    };
    py::object ref = rt::get(contract, "execution_ref");
    py::object execution_ref = rt::truthy(ref) ? ref : py::dict();
    py::object templates = rt::get(execution_ref, "query_templates");
    // With no list, or a list of one, the plan's query_template is run directly and result_dir is
    // used without a currency subfolder.
    if (!rt::is_list(templates) || py::len(templates) <= 1) return execute(contract, result_dir);

    py::object integrity = module_attr("plan_integrity");
    // Checked on the contract as planned, before children with other templates are derived from
    // it.
    if (!rt::truthy(integrity.attr("verify")(contract))) value_error(kIntegrityFailed);

    py::object deepcopy = py::module_::import("copy").attr("deepcopy");
    py::object join = py::module_::import("os").attr("path").attr("join");
    // Each currency runs the plan itself in its own currency: a template
    // that lost a filter, an order or a limit would answer another question.
    py::object planned = rt::get(execution_ref, "query_template");
    if (!rt::is_dict(planned)) value_error(kInvalidTemplate);
    py::dict shared = without_currency(planned);
    // A separate pass ahead of the runs: if the third template differs, not even the first is
    // queried. Templates that differ only in globalCurrency pass; a limit of 50 against the plan's
    // 100 raises kDivergentTemplate.
    for (py::handle tmpl : templates) {
        if (!rt::is_dict(tmpl)) value_error(kInvalidTemplate);
        if (!rt::py_equal(without_currency(tmpl), shared)) value_error(kDivergentTemplate);
    }
    py::list currencies, results;
    for (py::handle tmpl : templates) {
        py::object raw = rt::get(tmpl, "globalCurrency");
        // A missing, null or empty currency becomes an empty string and raises kMissingCurrency
        // below, while "usd" is read as "USD".
        py::str currency = rt::upper(rt::truthy(raw) ? rt::text_of(raw) : py::str(""));
        if (py::len(currency) == 0) value_error(kMissingCurrency);
        // fullmatch covers the whole string, so "USDT" or "US" is rejected although the first
        // contains three capitals.
        if (!currency_code->fullmatch(rt::to_u32(currency))) value_error(kInvalidTemplate);
        currencies.append(currency);

        // The executor writes limit, offset and orderBy into the template it gets. Deep copies
        // keep those writes away from the plan and from the other currencies.
        py::object child = deepcopy(contract);
        py::object child_ref = child[py::str("execution_ref")];
        child_ref[py::str("query_template")] = deepcopy(tmpl);
        // Without the list the child is a plain single-currency contract. The integrity data is
        // attached after this, when the child has its final shape.
        if (rt::contains(child_ref, "query_templates")) child_ref.attr("pop")("query_templates");
        integrity.attr("attach")(child);
        // For result_dir "out" and USD the folder is currency_USD inside "out", which keeps the
        // currencies' files apart.
        py::object folder = result_dir.is_none()
                                ? py::none()
                                : join(result_dir, py::str("currency_") + currency);
        py::object child_result = execute(child, folder);

        py::object disclosures = rt::get(child_result, "result_disclosures");
        if (!rt::truthy(disclosures)) disclosures = py::dict();
        py::object returned = rt::get(disclosures, "currency");
        py::dict entry;
        entry["requested_currency"] = currency;
        entry["returned_currency"] = returned;
        // An undisclosed currency counts as a mismatch, and the comparison is exact: a returned
        // "usd" does not match "USD".
        entry["currency_matches_request"] = !returned.is_none() && rt::py_equal(returned, currency);
        entry["result"] = child_result;
        results.append(entry);
    }

    py::dict out;
    for (auto [key, value] : py::reinterpret_borrow<py::dict>(contract)) out[key] = value;
    out["multi_currency"] = true;
    out["requested_global_currencies"] = currencies;
    out["currency_results"] = results;
    out["comparison_contract"] = comparison_contract(results, py::len(templates));
    // Set only on a refusal, so the presence of the key is itself the signal; the other
    // currencies' results stay available in currency_results.
    if (py::object refusal = first_refusal(results); !refusal.is_none()) out["run_error"] = refusal;
    return out;
}

}  // namespace harbex::entry
