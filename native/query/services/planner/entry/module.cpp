// harbex.query.services.planner.entry: planning and execution entry shared
// by the host's query commands and its MCP tools.
//
// The host's query services and the planner are bound when the module
// loads; the planner entry and the host operations are looked up on this
// module at call time.
#include "entry.hpp"
#include "rt/pyclass.hpp"

namespace rt = harbex::rt;
namespace en = harbex::entry;

// The body runs once, at import. Its order matters: the module is registered first, then the
// attributes that C++ code looks up by name are bound, and the patterns are compiled before any
// function can be called.
PYBIND11_MODULE(entry, m) {
    m.doc() = "Planning and execution entry: run_plan plans a question, run_flow plans and runs it.";
    // Comes first because the executor and the flow reach their collaborators through module_attr,
    // which needs to know this module.
    en::set_module(m);
    // Bound under its short name because the signatures of run_plan and run_flow below refer to
    // kestrun.ModelContract and kestrun.OrderByItem.
    m.attr("kestrun") = rt::import_module("harbex.query.services.planner.kestrun");
    // The shapes of run_flow's result that a host reads (the contract's own are
    // kestrun's); a row's keys are the plan's result columns.
    rt::declare_types(m, R"(
from typing import Literal, TypedDict
from harbex.query.services.planner.kestrun import ModelContract

class PerRowCurrency(TypedDict):
    """The currency of an amount column that differs from row to row: per_row_field names the result column
    that holds each row's currency code."""
    per_row_field: str

class ResultMeta(TypedDict, total=False):
    """What the query service says of its rows: the table, the total count, the page, the currency of the
    amounts (None when the result holds no converted amount; amount_currencies: per amount column, a code or
    the column holding each row's code) and the day the data is complete to."""
    table_id: int | str
    total: int
    limit: int
    offset: int
    currency: str | None
    amount_currencies: dict[str, str | PerRowCurrency]
    data_as_of: str | None

class FieldError(TypedDict, total=False):
    """One reason of a refusal: the request field it concerns and what is wrong with it."""
    field: str
    message: str

class ErrorDetails(TypedDict, total=False):
    """The reasons of a refusal, one per request field."""
    errors: list[FieldError]

class ServiceError(TypedDict, total=False):
    """The query service's refusal as it sent it: its code (VALIDATION_ERROR, FIELD_NOT_FOUND, ...), its
    message and the reasons."""
    code: str
    message: str
    details: ErrorDetails

class ResultRows(TypedDict, total=False):
    """The rows of a run: one dict per row, keyed by the plan's result columns (the fields' technical names);
    success False and error when the service refused the run."""
    success: bool
    data: list[dict[str, str | int | float | bool | None]]
    meta: ResultMeta
    error: ServiceError

class QueryResult(TypedDict, total=False):
    """The query service's answer to the plan's template: success, its code and message, and the rows
    (result) with their meta; at most 20 rows when the full result went to a file."""
    success: bool
    code: int
    message: str
    meta: ResultMeta
    result: ResultRows

class OrderFallback(TypedDict, total=False):
    """How the executor repaired an order the service did not apply: re-sorted the page (strategy
    "local_resort") or fetched more rows and sorted them ("requery_limit_<n>_then_local_sort", with
    covers_full_result)."""
    order_fallback_applied: bool
    order_field: str
    direction: Literal["ASC", "DESC"]
    strategy: str
    covers_full_result: bool

class ResultDisclosures(TypedDict, total=False):
    """What the answer must say of the rows: how many came back of how many, whether they were cut or
    completed, the currency, the order, the freshness, the year or week the planner chose, the file that holds
    all of them (or why none was written), the size, and a refusal of the query service."""
    row_count_returned: int
    total_count: int | None
    truncated: bool
    auto_complete_applied: bool
    limit: int | None
    currency: str | None
    currency_disclosure_zh: str
    run_error_disclosure_zh: str
    order_fallback: OrderFallback
    order_disclosure_zh: str
    freshness_disclosure_zh: str
    time_disclosure_zh: str
    full_result_file: str | None
    full_result_file_error: str
    large_result_warning_zh: str

class EvidenceContract(TypedDict, total=False):
    """The facts an answer may state of the run: rows, total, currency and freshness; success is False for a
    run the query service refused."""
    contract: str
    dataset_name_zh: str | None
    success: bool
    row_count: int
    total_count: int
    currency: str | None
    data_as_of: str | None
    freshness_status: str

class RunError(TypedDict):
    """The query service's refusal of the run, as feyward.extract_inner_result_error reads it: the code, the
    message with the reasons of each field, and the service's details."""
    code: str
    message: str
    details: ErrorDetails | None

class ComparisonContract(TypedDict):
    """Under which rules the amounts of several currencies may be compared: every query ran and went through
    (service_queries_complete), every result is in the currency asked for, and the rules."""
    service_queries_complete: bool
    currency_validation_passed: bool
    comparison_ready: bool
    alignment_validation_required: bool
    rules_zh: list[str]

class FlowResult(ModelContract, total=False):
    """run_flow's result: the model contract, with the run's result, disclosures and evidence when the plan
    ran; for several currencies, one result per currency (currency_results) and a comparison contract.
    run_error is there only when the query service refused a run (for several currencies: the first refusal)."""
    result: QueryResult
    result_disclosures: ResultDisclosures
    evidence_contract: EvidenceContract
    evidence_contract_error: str | None
    run_error: RunError
    multi_currency: bool
    requested_global_currencies: list[str]
    currency_results: "list[CurrencyResult]"
    comparison_contract: ComparisonContract

class CurrencyResult(TypedDict):
    """The run in one requested currency: the currency asked for, the one the service returned and the run."""
    requested_currency: str
    returned_currency: str | None
    currency_matches_request: bool
    result: FlowResult
)");
    // run_flow creates a manager through this attribute only when the caller passes none. The
    // lookup happens at each call, so replacing the attribute on the module affects the next call.
    m.attr("QueryManager") = rt::import_attr("harbex.query.services.manager", "QueryManager");
    m.attr("invalidate_metadata_cache") =
        rt::import_attr("harbex.query.services.metadata_cache", "invalidate_metadata_cache");
    m.attr("MetadataAdapter") = rt::import_attr("harbex.query.services.planner.metadata_adapter", "MetadataAdapter");
    m.attr("enum_cache") = rt::import_module("harbex.query.services.planner.enum_cache");
    // Supplies attach and verify. The executor attaches after changing a template; the flow
    // verifies a plan with several currencies once and attaches to each child.
    m.attr("plan_integrity") = rt::import_module("harbex.query.services.planner.plan_integrity");
    // The executor calls build_evidence_contract on this attribute. An error during that call ends
    // up in evidence_contract_error and does not fail the query.
    m.attr("evidence_contract") = rt::import_module("harbex.query.services.planner.evidence_contract");

    // These attributes are Python copies of the C++ constants. Assigning a new value to one from
    // Python does not change what the executor or the order fallback uses; the constant itself has
    // to change.
    m.attr("_AUTO_COMPLETE_LIMIT_CAP") = en::kAutoCompleteLimitCap;
    // Matters only when the total is unknown: the fallback then asks for the page limit times this
    // factor, bounded by the requery cap in the next attribute.
    m.attr("_ORDER_REQUERY_MULTIPLIER") = en::kOrderRequeryMultiplier;
    m.attr("_ORDER_REQUERY_LIMIT_CAP") = en::kOrderRequeryLimitCap;
    // Has two uses in the executor: the number of rows left in the result once a file was written,
    // and the row count above which a result without a file carries a size warning.
    m.attr("_RESULT_PREVIEW_ROWS") = en::kResultPreviewRows;
    m.attr("_PREVIEW_STRING_TRUNC_LEN") = en::kPreviewStringTruncLen;
    m.attr("_ENUM_EXPANDED_LIMIT") = en::kEnumExpandedLimit;
    // Fills the pointer that run_flow uses to check currency codes, so it belongs in the import
    // and not in the first call.
    en::compile_flow_patterns();

    // The lambdas take py::object, which holds a reference for the length of the call, while the
    // functions behind them work on borrowed handles. The result is a tuple of the rows and the
    // total, in that order, and the callers read it by index.
    m.def("_extract_result_page", [](py::object result) { return en::extract_result_page(result); },
          py::arg("result"));
    // Gives None when the response names no currency; the flow then reports the currency as not
    // matching the request.
    m.def("_extract_currency", [](py::object response) { return en::extract_currency(response); },
          py::arg("response"));

    // Returns a pair of group and key: 0 with a float for numbers, 1 with the text for other
    // values, 2 with an empty string for None.
    m.def("_sort_value", [](py::object value) { return en::sort_value(value); }, py::arg("value"));
    // desc is taken as an object and judged by truthiness, so a missing direction passed as None
    // means ascending.
    m.def("_is_monotonic", [](py::object rows, py::object field, py::object desc) {
        return en::is_monotonic(rows, field, rt::truthy(desc));
    }, py::arg("rows"), py::arg("field"), py::arg("desc"));
    // The executor calls this name on the module with positional arguments, so their order here is
    // part of the contract between the two. It returns the rows and a record of the repair, or the
    // rows and None when nothing had to be repaired.
    m.def("_apply_order_fallback", [](py::object qm, py::object tmpl, py::object rows, py::object order_by,
                                      py::object total, py::object limit) {
        return en::apply_order_fallback(qm, tmpl, rows, order_by, total, limit);
    }, py::arg("qm"), py::arg("template"), py::arg("rows"), py::arg("order_by"), py::arg("total"), py::arg("limit"));

    m.def("_field_label_zh", [](py::object execution_ref, py::object field_name) {
        return en::field_label_zh(execution_ref, field_name);
    }, py::arg("execution_ref"), py::arg("field_name"));
    // The executor calls the C++ function directly, so replacing this attribute, or
    // _write_result_rows below, does not alter a run.
    m.def("_compact_preview", [](py::object rows, py::object preview_rows) {
        return en::compact_preview(rows, preview_rows);
    }, py::arg("rows"), py::arg("preview_rows"));
    // Changes run_result in place and returns None to Python.
    m.def("_write_result_rows", [](py::object run_result, py::object rows) { en::write_result_rows(run_result, rows); },
          py::arg("run_result"), py::arg("rows"));

    // run_flow calls this through the module with keywords, so a renamed argument here must be
    // renamed in its execute lambda too. query_manager has no default: the executor never creates
    // one itself, while the four steering arguments may be left out and then keep the plan's own
    // paging and order.
    m.def("_execute_planned_contract", [](py::object contract, py::object query_manager, py::object limit,
                                          py::object order_by, py::object offset, py::object result_dir) {
        return en::execute_planned_contract(contract, query_manager, limit, order_by, offset, result_dir);
    }, py::arg("contract"), py::kw_only(), py::arg("query_manager"), py::arg("limit") = py::none(),
       py::arg("order_by") = py::none(), py::arg("offset") = py::none(), py::arg("result_dir") = py::none());

    m.def("_enum_rows", [](py::object result) { return en::enum_rows(result); }, py::arg("result"));
    m.def("_extract_enum_values", [](py::object result, py::object field_name) {
        return en::extract_enum_values(result, field_name);
    }, py::arg("result"), py::arg("field_name"));
    m.def("_make_callbacks", [](py::object qm, py::object user_email, py::object base_dir) {
        return en::make_callbacks(qm, user_email, base_dir);
    }, py::arg("qm"), py::arg("user_email"), py::arg("base_dir"));
    // run_flow plans through this attribute as well and passes no top_n, so the None default
    // applies to flows. The keyword names user_email, base_dir, requested_fields and query_manager
    // are used there and must stay in step.
    m.def("run_plan", [](py::object request, py::object user_email, py::object base_dir, py::object requested_fields,
                         py::object top_n, py::object query_manager) {
        return en::run_plan(request, user_email, base_dir, requested_fields, top_n, query_manager);
    }, "Plan request without running a query: loads user_email's authorised query metadata (cached under base_dir), "
       "plans with the planner and returns the model contract dict. top_n caps the dataset candidates; "
       "query_manager is used instead of a new one. Raises TypeError when request or user_email is not text or "
       "top_n is not a number; the planner's errors reach the caller unchanged.",
       py::arg("request"), py::kw_only(), py::arg("user_email"), py::arg("base_dir") = py::none(),
       py::arg("requested_fields") = py::tuple(), py::arg("top_n") = py::none(),
       py::arg("query_manager") = py::none(),
       rt::types("request: str, user_email: str, base_dir: str | os.PathLike[str] | None, "
                 "requested_fields: Sequence[str], top_n: int | None, "
                 "query_manager: harbex.query.services.manager.QueryManager | None -> kestrun.ModelContract"));

    // pybind11 pairs the py::arg entries with the lambda's parameters by position, and the lambda
    // passes them on by position again. A new argument therefore has to take the same place in the
    // lambda, the call, the py::arg list and the type text. Everything after request is
    // keyword-only, so callers do not depend on that order. The empty tuple default is created
    // once at import and shared by all calls, which works because a tuple cannot be changed.
    m.def("run_flow", [](py::object request, py::object user_email, py::object base_dir, py::object requested_fields,
                         py::object limit, py::object order_by, py::object offset, py::object result_dir,
                         py::object query_manager) {
        return en::run_flow(request, user_email, base_dir, requested_fields, limit, order_by, offset, result_dir,
                            query_manager);
    }, "Plan request and run the plan: returns the flow result dict (the contract with the query result and its "
       "disclosures; for several currencies, one result per currency side by side with a comparison contract). A "
       "contract that is not a planned dataset query comes back unchanged. limit, order_by, offset and result_dir "
       "steer the execution. Raises TypeError on arguments of the wrong type, ValueError for a limit or offset "
       "with a fraction, a limit outside 1 to 500000, an offset outside 0 to 2147483647, an order_by field that is "
       "not one of the plan's result columns or that two items name. A run the query "
       "service refused comes back with run_error (its code, message and details), evidence_contract.success False "
       "and result_disclosures.run_error_disclosure_zh.",
       py::arg("request"), py::kw_only(), py::arg("user_email"), py::arg("base_dir") = py::none(),
       py::arg("requested_fields") = py::tuple(), py::arg("limit") = py::none(), py::arg("order_by") = py::none(),
       py::arg("offset") = py::none(), py::arg("result_dir") = py::none(), py::arg("query_manager") = py::none(),
       rt::types("request: str, user_email: str, base_dir: str | os.PathLike[str] | None, "
                 "requested_fields: Sequence[str], limit: int | None, order_by: list[kestrun.OrderByItem] | None, "
                 "offset: int | None, result_dir: str | os.PathLike[str] | None, "
                 "query_manager: harbex.query.services.manager.QueryManager | None "
                 "-> FlowResult"));

    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
