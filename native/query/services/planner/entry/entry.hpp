// The planning and execution entry: run_plan and run_flow over the host's
// query manager, the execution of planned contracts, result pages, order
// repair, disclosures, result files and previews.
#pragma once

#include "rt/all.hpp"
#include "rt/calls.hpp"

#include <initializer_list>
#include <utility>

namespace harbex::entry {

constexpr long kAutoCompleteLimitCap = 5000;
constexpr long kOrderRequeryMultiplier = 3;
constexpr long kOrderRequeryLimitCap = 5000;
constexpr long kResultPreviewRows = 20;
constexpr long kPreviewStringTruncLen = 80;
constexpr long kEnumExpandedLimit = 5000;
// The largest page the query service answers: a caller's limit beyond it is
// refused before anything runs.
constexpr long kMaxLimit = 500000;
// The most rows a caller may skip: the service counts them in a signed
// 32-bit number.
constexpr long long kMaxOffset = 2147483647;

// The entry module itself: host names and the functions that other steps
// reach through it are looked up there at call time, so a host or a test
// can replace them.
void set_module(py::module_& m);
py::object module_attr(const char* name);

// Argument checks shared by the entries: a number (int or float, never bool)
// as an int, or None when allowed. A float with a fraction is truncated, or
// with `exact` refused (ValueError naming the argument), as are inf and nan.
bool is_number(py::handle value);
py::object optional_whole(py::handle value, const char* name, bool exact = false);
// A folder argument: str, os.PathLike or None.
void check_folder(py::handle value, const char* name);
// requested_fields: an iterable of str (a str itself is none), read once:
// a list or tuple as it is, the items of any other as a tuple.
py::object requested_field_names(py::handle value);
// The caller's order_by: None, or a list of order entries, records of the
// keys "field" (str) and "desc" (bool, ascending when left out) only, no
// field ordered twice.
void check_order_by(py::handle order_by);
// The caller's paging, once made whole: a limit from 1 to kMaxLimit and an
// offset from 0 to kMaxOffset, or None; ValueError naming the argument otherwise.
void check_paging(py::handle limit, py::handle offset);
// The caller's order against a template that is a record: every field must be
// one of the columns the template selects (its dimensions' and metrics'
// aliases), or the ValueError names the columns that may be ordered on. A
// template that names no column is not checked.
void check_order_fields(py::handle order_by, py::handle tmpl);
// The query service's refusal of a run: {"code", "message", "details"} of an
// inner failure (feyward's reading), or of an answer whose own success is
// false; None for a run that went through.
py::object run_refusal(py::handle run_result);

// Walks keys from value; a step through anything but a record gives None.
py::object walk(py::handle value, std::initializer_list<const char*> keys);

// Result pages (run results of the query manager).
py::tuple extract_result_page(py::handle result);
py::object extract_currency(py::handle response);
// Whether the service says that the result holds no amount at all (its
// meta's amount_currencies, the currency of each amount column, is an empty
// record): counts and quantities only. A result that says nothing of it may
// hold amounts.
bool declares_no_amount(py::handle response);
// The meta's amount_currencies record (per amount column, a code or
// {"per_row_field": column}), or None when the service says nothing of it.
py::object amount_currencies(py::handle response);

// Order check and fallback.
py::tuple sort_value(py::handle value);
bool is_monotonic(py::handle rows, py::handle field, bool desc);
py::tuple apply_order_fallback(py::handle qm, py::handle tmpl, py::handle rows, py::handle order_by, py::handle total,
                               py::handle limit);

// Disclosures, preview, write-back and the result file.
py::str field_label_zh(py::handle execution_ref, py::handle field_name);
py::list compact_preview(py::handle rows, py::handle preview_rows);
void write_result_rows(py::handle run_result, py::handle rows);
py::str currency_text(py::handle currency);
// The disclosure of a run's currency: currency_text, or, where the service
// declares the currency of some amount column apart from the result's
// currency (a code, or a column holding each row's code), what each such
// column is in.
py::str currency_text(py::handle currency, py::handle amount_currencies);
py::str order_fallback_text(py::handle fallback);
py::str order_confirmation_text(py::handle execution_ref, py::handle first_entry);
bool freshness_applies(py::handle scope, py::handle freshness_status);
py::str freshness_text(py::handle scope);
// The notes of a window text where the planner chose a year or week, or None.
py::object time_choice_text(py::handle window_text);
py::str large_result_text(size_t rows);
// What the answer must say of a run the query service refused (run_refusal).
py::str refusal_text(py::handle refusal);
// Writes the run result and its rows to a new file in result_dir; the
// path, or the error text of a failed write.
std::pair<py::object, py::object> write_result_file(py::handle result_dir, py::handle run_result, py::handle rows);

// Execution of one planned contract.
py::dict execute_planned_contract(py::handle contract, py::handle query_manager, py::handle limit,
                                  py::handle order_by, py::handle offset, py::handle result_dir);

// Planning entry and its callbacks.
py::list enum_rows(py::handle result);
py::list extract_enum_values(py::handle result, py::handle field_name);
py::tuple make_callbacks(py::handle qm, py::handle user_email, py::handle base_dir);
// A planned contract whose named values the catalogue's rows never put
// together (a channel of another country than the site named) asks which is meant.
void ask_about_crossed_values(py::handle qm, py::handle contract);
py::object run_plan(py::handle request, py::handle user_email, py::handle base_dir, py::handle requested_fields,
                    py::handle top_n, py::handle query_manager);

// Flow entry; its patterns are compiled once, at import.
void compile_flow_patterns();
py::object run_flow(py::handle request, py::handle user_email, py::handle base_dir, py::handle requested_fields,
                    py::handle limit, py::handle order_by, py::handle offset, py::handle result_dir,
                    py::handle query_manager);

// A Python error message: str(exc), cut to max_chars and scrubbed.
py::str recorded_error(const py::error_already_set& e, size_t max_chars);

}  // namespace harbex::entry
