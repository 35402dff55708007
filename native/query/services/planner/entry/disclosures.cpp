// Result disclosures, the preview, the write-back of rows into a run result
// and the result file. The Chinese texts are binding instructions for the
// agent's answer and stand here exactly as the agent must read them.
#include "entry.hpp"


namespace harbex::entry {
namespace {

namespace rt = harbex::rt;

// The numbered fragments are glued around run-time values by join, which adds nothing between
// them, so the spaces and punctuation at their edges are part of the sentence. With CNY the
// opening reads 本次金额币种为 CNY：结论首句….
constexpr const char* kCurrencyDeclared1 = "本次金额币种为 ";
constexpr const char* kCurrencyDeclared2 =
    "：结论首句、结果表头和导出口径页必须写明该币种；禁止参考外部汇率折算或跨币种相加，需要其他币种时重新发起带币种意图的查询";
constexpr const char* kCurrencyUndeclared =
    "本次返回未声明币种：只能如实说明未声明，禁止按字段名后缀、数据集习惯或历史会话推断具体货币";
// Amounts whose currency the service names per column or per row.
constexpr const char* kCurrencyByColumn = "本次金额的币种由取数服务逐列声明：";
// Opens with a semicolon because it follows kCurrencyDeclared2, which ends without punctuation;
// kCurrencyByColumn stands at the start of its text and needs none.
constexpr const char* kCurrencyAlsoByColumn = "；另有金额的币种逐列声明：";
constexpr const char* kColumnCode = " 为 ";
constexpr const char* kColumnPerRow1 = " 的币种见每行的 ";
constexpr const char* kColumnPerRow2 = " 列";
// Begins with the full stop that closes the column list, so the list itself must not end in one.
constexpr const char* kCurrencyByColumnRule =
    "。结论和结果表头必须随每个金额写明它所在列或所在行声明的币种；禁止参考外部汇率折算，禁止把不同币种的金额相加、"
    "合计或比较，需要统一币种时重新发起带币种意图的查询";
constexpr const char* kOrderFallback1 = "服务端排序未生效（已知缺陷），本执行器已";
constexpr const char* kOrderFallback2 = "，结论中必须披露该兜底行为";
constexpr const char* kStrategyRequery = "按总行数取全量后本地排序取前N";
constexpr const char* kStrategyLocal = "本地重排";
constexpr const char* kPartial = "；本次重查窗口未覆盖全部结果，前N可能不精确，必须如实声明";
constexpr const char* kOrderHeld = "排序已生效：";
constexpr const char* kFreshness1 = "本次返回未声明数据新鲜度，且查询窗口包含今天（";
constexpr const char* kFreshness2 = "）：今日/末日数值偏低不得当作业务事实，结论须说明该日数据可能尚未刷新完成。";
constexpr const char* kLargeResult1 = "本次返回 ";
constexpr const char* kLargeResult2 =
    " 行且未落盘，全量行已进入返回体；行数较大时 CLI 建议携带 --result-dir 落盘并只读预览，MCP query_flow "
    "不支持落盘，改传更小的 limit 或按维度/时间拆分查询。";
constexpr const char* kRefused1 = "取数服务拒绝了本次查询（";
constexpr const char* kRefused2 =
    "）：没有返回任何行，排序、币种和补全均未发生；结论必须如实说明查询未执行成功，不得给出任何数值，"
    "修正查询后重新发起。";
// Counted in characters, not bytes, since recorded_error cuts UTF-32 text.
constexpr size_t kFileErrorChars = 160;
// Names tried for one second's result file before giving up.
constexpr int kFileNameAttempts = 1000;

std::string utf8(py::handle value) { return rt::to_utf8(rt::text_of(value)); }

py::str join(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const std::string& p : pieces) out += p;
    return rt::from_utf8(out);
}

bool contains_text(py::handle haystack, const char* needle) {
    return rt::contains(rt::to_u32(rt::text_of(haystack)), rt::u8to32(needle));
}

py::module_ os_module() { return py::module_::import("os"); }

}  // namespace

// Metrics are searched before dimensions, so a name present in both takes the metric's label. An
// entry that matches but has an empty label does not end the search. The empty string means no
// label was found, and order_confirmation_text then shows the raw field name.
py::str field_label_zh(py::handle execution_ref, py::handle field_name) {
    if (!rt::is_dict(execution_ref)) rt::type_error("execution_ref", "a dict", execution_ref);
    if (!rt::is_str(field_name)) rt::type_error("field_name", "str", field_name);
    for (const char* key : {"metrics", "dimensions"}) {
        py::object entries = rt::get(execution_ref, key);
        if (!rt::truthy(entries)) continue;
        for (py::handle entry : py::iter(entries)) {
            if (!rt::is_dict(entry)) continue;
            py::object label = rt::get(entry, "label_zh");
            if (rt::py_equal(rt::get(entry, "field_name"), field_name) && rt::truthy(label)) return rt::text_of(label);
        }
    }
    return py::str("");
}

// Each previewed row is a new dict, so shortening its strings leaves the caller's full rows as
// they were. Rows after the preview are never looked at, and a non-dict among them raises no error
// here.
py::list compact_preview(py::handle rows, py::handle preview_rows) {
    if (!rt::is_list(rows)) rt::type_error("rows", "a list", rows);
    if (!rt::is_int(preview_rows)) rt::type_error("preview_rows", "an int", preview_rows);
    // A negative count becomes 0 and gives an empty preview.
    long long n = std::max<long long>(0, preview_rows.cast<long long>());
    py::list out;
    static const rt::u32 ellipsis = U"…";
    for (py::handle row : rows) {
        if (static_cast<long long>(py::len(out)) >= n) break;
        if (!rt::is_dict(row)) rt::type_error("rows", "a list of dicts", row);
        py::dict copy;
        for (auto [key, value] : py::reinterpret_borrow<py::dict>(row)) {
            // The length is in code points, the same unit as the UTF-32 substr below. A string of
            // 80 characters stays whole; one of 81 becomes its first 80 plus the ellipsis. Strings
            // nested inside a list or dict value are not shortened.
            if (rt::is_str(value) && PyUnicode_GET_LENGTH(value.ptr()) > kPreviewStringTruncLen) {
                rt::u32 text = rt::to_u32(value);
                copy[key] = rt::from_u32(text.substr(0, kPreviewStringTruncLen) + ellipsis);
            } else {
                copy[key] = value;
            }
        }
        out.append(copy);
    }
    return out;
}

// Tries the nestings from the deepest outwards and replaces only the first one that already holds
// a list; if none does, run_result stays unchanged. The rows object itself is stored, not a copy,
// so later changes to that list show in the run result too.
void write_result_rows(py::handle run_result, py::handle rows) {
    if (!rt::is_dict(run_result)) rt::type_error("run_result", "a dict", run_result);
    if (!rt::is_list(rows)) rt::type_error("rows", "a list", rows);
    for (auto path : {std::initializer_list<const char*>{"data", "result", "data"},
                      std::initializer_list<const char*>{"result", "data"},
                      std::initializer_list<const char*>{"data"}}) {
        py::object holder = py::reinterpret_borrow<py::object>(run_result);
        // The walk stops one key short, leaving holder as the dict to assign into. For the one-key
        // path the loop does nothing and holder is run_result itself.
        auto last = path.end() - 1;
        bool reached = true;
        for (auto key = path.begin(); key != last; ++key) {
            if (!rt::is_dict(holder)) { reached = false; break; }
            holder = rt::get(holder, *key);
        }
        if (!reached || !rt::is_dict(holder)) continue;
        // Requiring an existing list keeps a record under the same key, such as the outer data of
        // the deepest path, from being overwritten by rows.
        if (!rt::is_list(rt::get(holder, *last))) continue;
        holder[py::str(*last)] = rows;
        return;
    }
}

py::str currency_text(py::handle currency) {
    if (rt::truthy(currency)) return join({kCurrencyDeclared1, utf8(currency), kCurrencyDeclared2});
    return py::str(rt::from_utf8(kCurrencyUndeclared));
}

py::str currency_text(py::handle currency, py::handle amount_currencies) {
    // What the service declares column by column: a code, or the column that
    // holds each row's code. A column declared neither way is not named.
    std::string columns;
    if (rt::is_dict(amount_currencies)) {
        for (auto [column, declared] : py::reinterpret_borrow<py::dict>(amount_currencies)) {
            if (!rt::is_str(column)) continue;
            std::string part;
            if (rt::is_str(declared)) {
                // The code is normalised before the comparison while currency is taken as it
                // stands. With currency CNY, a column declared as cny is left out, and one
                // declared as usd is listed as 为 USD. Without a result currency every non-empty
                // code is listed.
                py::str code = rt::upper(rt::strip(declared));
                // a column in the result's own currency needs no word of its own
                if (py::len(code) > 0 && !(rt::truthy(currency) && rt::py_equal(code, currency)))
                    part = utf8(column) + kColumnCode + utf8(code);
            } else if (rt::is_dict(declared)) {
                py::object field = rt::get(declared, "per_row_field");
                if (rt::is_str(field) && py::len(field) > 0)
                    part = utf8(column) + kColumnPerRow1 + utf8(field) + kColumnPerRow2;
            }
            if (!part.empty()) columns += (columns.empty() ? "" : "，") + part;
        }
    }
    // A record that yields no column text is treated like no record at all, so the plain wording
    // for a declared or undeclared currency applies.
    if (columns.empty()) return currency_text(currency);
    if (!rt::truthy(currency)) return join({kCurrencyByColumn, columns, kCurrencyByColumnRule});
    return join({kCurrencyDeclared1, utf8(currency), kCurrencyDeclared2, kCurrencyAlsoByColumn, columns,
                 kCurrencyByColumnRule});
}

py::str order_fallback_text(py::handle fallback) {
    // The fallback record always carries its strategy; without one the
    // record is not ours and the call ends with the KeyError.
    py::object strategy = fallback[py::str("strategy")];
    // Any strategy containing requery counts as a re-query; every other value is reported as a
    // local re-sort. The warning about an inexact top N belongs to the re-query only, and a falsy
    // covers_full_result is enough to add it.
    bool requery = contains_text(strategy, "requery");
    bool partial = requery && !rt::truthy(rt::get(fallback, "covers_full_result"));
    return join({kOrderFallback1, requery ? kStrategyRequery : kStrategyLocal, kOrderFallback2, partial ? kPartial : ""});
}

// Describes one order entry. The field key is required and raises KeyError when missing, while a
// falsy desc reads as ascending. A labelled field gets the Chinese direction word, an unlabelled
// one its raw name with DESC or ASC.
py::str order_confirmation_text(py::handle execution_ref, py::handle first_entry) {
    py::str field = rt::text_of(first_entry[py::str("field")]);
    py::str label = field_label_zh(execution_ref, field);
    bool desc = rt::truthy(rt::get(first_entry, "desc"));
    if (py::len(label) > 0) return join({kOrderHeld, "按「", utf8(label), "」", desc ? "降序" : "升序"});
    return join({kOrderHeld, "按 ", utf8(field), " ", desc ? "DESC" : "ASC"});
}

bool freshness_applies(py::handle scope, py::handle freshness_status) {
    if (!rt::is_dict(scope)) return false;
    py::object end = rt::get(scope, "end");
    py::object reference = rt::get(scope, "reference_date");
    if (!rt::truthy(end) || !rt::truthy(reference)) return false;
    py::str end_text = rt::text_of(end), reference_text = rt::text_of(reference);
    // The dates are compared as text, which follows the calendar only while both share a form like
    // 2026-03-09. The call returns -1 with a Python error set when the comparison fails; without
    // the check below, that would read as false and leave the error pending.
    int before = PyObject_RichCompareBool(end_text.ptr(), reference_text.ptr(), Py_LT);
    if (before < 0) throw py::error_already_set();
    // An end equal to the reference date counts as including today. freshness_status must have a
    // length, so an empty value rather than None stands for undeclared.
    return before == 0 && py::len(freshness_status) == 0;
}

py::str freshness_text(py::handle scope) {
    return join({kFreshness1, utf8(rt::get(scope, "reference_date")), kFreshness2});
}

py::object time_choice_text(py::handle window_text) {
    // The window's texts say where the planner chose a year or a week the
    // question left out (「…；未写年份，按最近一次的11月（2026年）计」):
    // every such note, in order, joined.
    if (!rt::is_str(window_text)) return py::none();
    const rt::u32 text = rt::to_u32(window_text);
    static const rt::u32 open = U"未写", close = U"计";
    rt::u32 out;
    // Each note runs from 未写 through the next 计, both included. The sample above yields
    // 未写年份，按最近一次的11月（2026年）计, and the search resumes right after it. An opening with no closing
    // mark ends the search but keeps the notes already found.
    for (size_t at = text.find(open); at != rt::u32::npos; at = text.find(open, at)) {
        const size_t end = text.find(close, at);
        if (end == rt::u32::npos) break;
        if (!out.empty()) out += U"；";
        out += text.substr(at, end + 1 - at);
        at = end + 1;
    }
    if (out.empty()) return py::none();
    return rt::from_u32(out + U"：结论中必须写明所取的年份或日期。");
}

py::str refusal_text(py::handle refusal) {
    return join({kRefused1, utf8(rt::get(refusal, "code")), "：", utf8(rt::get(refusal, "message")), kRefused2});
}

py::str large_result_text(size_t rows) { return join({kLargeResult1, std::to_string(rows), kLargeResult2}); }

// The whole message is scrubbed before it is cut, so scrub never has to recognise something the
// cut has split.
py::str recorded_error(const py::error_already_set& e, size_t max_chars) {
    py::str text = rt::text_of(rt::exception_value(e));
    rt::u32 scrubbed = rt::scrub(rt::to_u32(text));
    return rt::from_u32(rt::cut(scrubbed, max_chars));
}

// One half of the returned pair is None: either the path or the error text. Only an OSError
// becomes text; other exceptions reach the caller.
std::pair<py::object, py::object> write_result_file(py::handle result_dir, py::handle run_result, py::handle rows) {
    // Serialised first: a result that is no JSON fails the call and leaves
    // no file behind.
    py::dict record;
    // A shallow copy, so the extra rows key goes into the file but not into the caller's
    // run_result.
    for (auto [key, value] : py::reinterpret_borrow<py::dict>(run_result)) record[key] = value;
    record["rows_after_auto_complete"] = rows;
    py::kwargs options;
    options["ensure_ascii"] = false;
    options["indent"] = 1;
    py::str body = rt::json_dumps(record, options);

    py::module_ os = os_module();
    long long second = static_cast<long long>(rt::wall_seconds());
    std::string stem = "query_result_" + std::to_string(second);
    py::object path = os.attr("path").attr("join")(result_dir, stem + ".json");
    py::object written = py::none();
    try {
        // Inside the outer try, so a folder that cannot be made, or a plain file standing at that
        // path, is returned as error text.
        os.attr("makedirs")(result_dir, py::arg("exist_ok") = true);
        // Exclusive creation: a file written in the same second keeps its
        // name and this one takes the next free suffix.
        py::object open = py::module_::import("builtins").attr("open");
        // The first attempt uses the bare name, and each collision adds the attempt number:
        // query_result_1700000000.json, then _1, then _2. The last name tried ends in _999; after
        // that the FileExistsError, being an OSError, is returned as error text.
        for (int attempt = 1;; ++attempt) {
            try {
                py::object handle = open(path, "x", py::arg("encoding") = "utf-8");
                // Set only once the file is created. From then on no error is taken for a name
                // collision, so a failed write is not retried under another name.
                written = path;
                try {
                    handle.attr("write")(body);
                    handle.attr("close")();
                } catch (py::error_already_set&) {
                    // Closing comes before unlink because Windows refuses to delete an open file.
                    // Errors from either step are dropped so that the original write error is the
                    // one rethrown. The exclusive open ensures the removed file is the one created
                    // here.
                    try { handle.attr("close")(); } catch (py::error_already_set&) {}
                    try { os.attr("unlink")(path); } catch (py::error_already_set&) {}
                    throw;
                }
                break;
            } catch (py::error_already_set& e) {
                if (!e.matches(PyExc_FileExistsError) || attempt >= kFileNameAttempts || !written.is_none()) throw;
                path = os.attr("path").attr("join")(result_dir, stem + "_" + std::to_string(attempt) + ".json");
            }
        }
    } catch (py::error_already_set& e) {
        // Text that UTF-8 cannot encode, such as a lone surrogate, fails in write with a
        // ValueError, so it passes through here to the caller after the partial file has been
        // unlinked.
        if (!e.matches(PyExc_OSError)) throw;
        return {py::none(), recorded_error(e, kFileErrorChars)};
    }
    return {rt::text_of(os.attr("fspath")(path)), py::none()};
}

}  // namespace harbex::entry
