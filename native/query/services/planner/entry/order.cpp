// Order verification and fallback. The query service can ignore a
// template's orderBy; a page whose order cannot be trusted is re-sorted
// locally or fetched again in a larger window, sorted and cut.
#include "entry.hpp"

namespace harbex::entry {
namespace {

namespace rt = harbex::rt;

py::object builtin(const char* name) { return py::module_::import("builtins").attr(name); }

// PySequence_GetItem returns a new reference, hence the steal. A null result means a Python error
// is set, such as IndexError for an empty order list.
py::object item(py::handle sequence, Py_ssize_t i) {
    py::object out = py::reinterpret_steal<py::object>(PySequence_GetItem(sequence.ptr(), i));
    if (!out) throw py::error_already_set();
    return out;
}

// A row that is not a dict yields None and so sorts with the missing values.
py::object row_value(py::handle row, py::handle field) {
    if (!rt::is_dict(row)) return py::none();
    return rt::get(row, field);
}

bool is_null_key(py::handle key) { return py::reinterpret_borrow<py::tuple>(key)[0].cast<int>() == 2; }

// The rows in the order of their sort keys, stably; descending reverses the
// key order and keeps equal keys in their order, as sorted(reverse=True).
// A row without a value comes last either way: a null is never the top of
// a descending order (an ACOS with no ad sales is not the highest ACOS).
py::list sorted_rows(py::handle rows, py::handle field, bool desc) {
    py::list keys;
    py::list valued, nulls;
    Py_ssize_t i = 0;
    for (py::handle row : rows) {
        py::tuple key = sort_value(row_value(row, field));
        keys.append(key);
        (is_null_key(key) ? nulls : valued).append(py::int_(i++));
    }
    py::object order = builtin("sorted")(valued, py::arg("key") = keys.attr("__getitem__"), py::arg("reverse") = desc);
    py::list out;
    for (py::handle at : order) out.append(py::reinterpret_borrow<py::object>(rows)[at]);
    for (py::handle at : nulls) out.append(py::reinterpret_borrow<py::object>(rows)[at]);
    return out;
}

// The C call answers -1 when the comparison raised, which must not be read as true or false.
bool less_or_equal(py::handle a, py::handle b) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_LE);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

}  // namespace

// The leading group number keeps floats and texts from being compared with each other. "1,234.5"
// becomes (0, 1234.5), "abc" becomes (1, "abc") and None becomes (2, ""). None therefore comes
// last in ascending order and first in descending order.
py::tuple sort_value(py::handle value) {
    if (value.is_none()) return py::make_tuple(2, py::str(""));
    if (rt::is_bool(value) || rt::is_int(value) || rt::is_float(value))
        return py::make_tuple(0, py::float_(py::reinterpret_borrow<py::object>(value)));
    py::str text = rt::text_of(value);
    py::object plain = text.attr("replace")(",", "");
    PyObject* number = PyFloat_FromString(plain.ptr());
    if (number) return py::make_tuple(0, py::reinterpret_steal<py::object>(number));
    // Only a ValueError means that the text is no number. It has to be cleared before going on,
    // because a Python error left set would surface in a later, unrelated call.
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    return py::make_tuple(1, text);
}

bool is_monotonic(py::handle rows, py::handle field, bool desc) {
    if (!rt::is_list(rows)) rt::type_error("rows", "a list", rows);
    if (!rt::is_str(field)) rt::type_error("field", "str", field);
    py::list keys;
    for (py::handle row : rows)
        if (rt::is_dict(row) && rt::contains(row, field)) keys.append(sort_value(rt::get(row, field)));
    // Nulls come last in either direction, as the local sort puts them.
    for (size_t i = 1; i < py::len(keys); ++i) {
        if (is_null_key(keys[i])) continue;
        if (is_null_key(keys[i - 1])) return false;
        bool in_order = desc ? less_or_equal(keys[i], keys[i - 1]) : less_or_equal(keys[i - 1], keys[i]);
        if (!in_order) return false;
    }
    return true;
}

py::tuple apply_order_fallback(py::handle qm, py::handle tmpl, py::handle rows, py::handle order_by, py::handle total,
                               py::handle limit) {
    if (!rt::is_dict(tmpl)) rt::type_error("template", "a dict", tmpl);
    if (!rt::is_list(rows)) rt::type_error("rows", "a list", rows);
    if (!rt::is_list(order_by)) rt::type_error("order_by", "a list", order_by);
    if (!total.is_none() && !rt::is_int(total)) rt::type_error("total", "an int or None", total);

    // Only the first order item is checked and sorted by; rows equal in it keep the order in which
    // the service sent them.
    py::object first = item(order_by, 0);
    py::object field = rt::get(first, "field");
    bool desc = rt::truthy(rt::get(first, "desc"));
    bool unlimited = limit.is_none() || rt::py_equal(limit, py::int_(0));

    // A sorted page proves the order only if no limit applied. With limit 3, the rows 5, 4, 3 are
    // in order and may still miss a 9, so a limited page is always fetched again.
    if (unlimited && is_monotonic(rows, field, desc)) return py::make_tuple(rows, py::none());

    py::dict record;
    record["order_fallback_applied"] = true;
    record["order_field"] = field;
    record["direction"] = desc ? "DESC" : "ASC";
    if (unlimited) {
        record["strategy"] = "local_resort";
        return py::make_tuple(sorted_rows(rows, field, desc), record);
    }

    long long known_total = total.is_none() ? 0 : total.cast<long long>();
    py::int_ wanted_limit = py::int_(py::reinterpret_borrow<py::object>(limit));
    long long n = wanted_limit.cast<long long>();
    // With limit 10 and a total of 800 the window is 800 rows; a total of None or 0 falls back to
    // the multiple of the limit. The cap bounds both.
    long long wanted = known_total > 0 ? known_total : n * kOrderRequeryMultiplier;
    long long requery_limit = std::min<long long>(wanted, kOrderRequeryLimitCap);

    // The copy is shallow, but only its top-level limit is set, so the contract's template keeps
    // its own limit. Offset and filters carry over.
    py::dict copy = py::reinterpret_borrow<py::dict>(tmpl).attr("copy")();
    copy["limit"] = requery_limit;
    py::dict request;
    request["query_template"] = copy;
    py::object answer = qm.attr("run_query_template")(request);
    py::list fetched = extract_result_page(answer)[0];
    py::list sorted = sorted_rows(fetched, field, desc);
    py::list kept = py::reinterpret_steal<py::list>(PySequence_GetSlice(sorted.ptr(), 0, n));
    if (!kept) throw py::error_already_set();

    py::list page = py::reinterpret_borrow<py::list>(rows);
    // If the sorted window starts with exactly the rows of the page, the service did apply the
    // order, and the original rows go back without a record.
    bool same = py::len(kept) == py::len(page);
    for (size_t i = 0; same && i < py::len(kept); ++i) same = rt::py_equal(kept[i], page[i]);
    if (same) return py::make_tuple(rows, py::none());

    record["strategy"] = "requery_limit_" + std::to_string(requery_limit) + "_then_local_sort";
    // A window that skips the first rows never covers the whole result.
    py::object offset = rt::get(copy, "offset");
    bool from_start = offset.is_none() || rt::py_equal(offset, py::int_(0));
    // True only when the window starts at the first row and a known total fits under the cap.
    record["covers_full_result"] = from_start && known_total > 0 && known_total <= kOrderRequeryLimitCap;
    return py::make_tuple(kept, record);
}

}  // namespace harbex::entry
