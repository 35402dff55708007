// Result page reading: where the rows, the total row count and the declared
// currency sit in a run result, whose shape varies with the service version
// and the wrapping layer.
#include "entry.hpp"

#include <cmath>

namespace harbex::entry {

// Follows keys inward from value one dict at a time and gives None as soon as a step is not a
// dict. Whatever sits under the last key comes back unchecked, so callers test its type
// themselves. With {"data": [1]}, the path data, result ends in None, because the list cannot be
// entered.
py::object walk(py::handle value, std::initializer_list<const char*> keys) {
    py::object current = py::reinterpret_borrow<py::object>(value);
    for (const char* key : keys) {
        if (!rt::is_dict(current)) return py::none();
        current = rt::get(current, key);
    }
    return current;
}

namespace {

namespace rt = harbex::rt;

// A count value as a whole number, or None when it does not convert.
py::object count_of(py::handle value) {
    // Python's bool is a subclass of int, so it is taken first and leaves as a plain 1 or 0.
    if (rt::is_bool(value)) return py::int_(value.ptr() == Py_True ? 1 : 0);
    if (rt::is_int(value)) return py::reinterpret_borrow<py::object>(value);
    if (rt::is_float(value)) {
        double d = PyFloat_AsDouble(value.ptr());
        // PyNumber_Long would raise on NaN; None lets extract_result_page go on to its next
        // candidate.
        if (std::isnan(d)) return py::none();
        // Truncated toward zero; an infinite count cannot become a whole
        // number and fails with OverflowError.
        py::object n = py::reinterpret_steal<py::object>(PyNumber_Long(value.ptr()));
        if (!n) throw py::error_already_set();
        return n;
    }
    if (rt::is_str(value)) {
        try {
            return rt::int_of_text(value);
        } catch (py::value_error&) {
            // Text that is no number is treated as no count. A ValueError can arrive as a C++
            // value_error or as a Python error; other Python errors pass on.
            return py::none();
        } catch (py::error_already_set& e) {
            if (e.matches(PyExc_ValueError)) return py::none();
            throw;
        }
    }
    return py::none();
}

}  // namespace

// Rows and total are searched for independently, so they may come from different layers of the
// same result.
py::tuple extract_result_page(py::handle result) {
    py::list rows;
    for (auto path : {std::initializer_list<const char*>{"data", "result", "data"},
                      std::initializer_list<const char*>{"result", "data"},
                      std::initializer_list<const char*>{"data"}}) {
        py::object found = walk(result, path);
        // The first path that holds a list wins, even an empty one; entries in it that are not
        // dicts are dropped.
        if (!rt::is_list(found)) continue;
        for (py::handle row : found)
            if (rt::is_dict(row)) rows.append(row);
        break;
    }
    py::list containers;
    for (py::object c : {walk(result, {"data", "result", "meta"}), walk(result, {"data", "result"}),
                         walk(result, {"data"}), walk(result, {"meta"}), py::reinterpret_borrow<py::object>(result)})
        if (rt::is_dict(c)) containers.append(c);
    py::object total = py::none();
    // Key before place: totalCount on the outermost dict beats total_count in the inner meta.
    for (const char* key : {"totalCount", "total_count", "total"}) {
        for (py::handle c : containers) {
            py::object value = rt::get(c, key);
            if (value.is_none()) continue;
            py::object n = count_of(value);
            // A zero is a valid count and ends the search, while text such as "n/a" does not.
            if (!n.is_none()) return py::make_tuple(rows, n);
        }
    }
    return py::make_tuple(rows, total);
}

py::object extract_currency(py::handle response) {
    if (!rt::is_dict(response)) rt::type_error("response", "a dict", response);
    for (auto path : {std::initializer_list<const char*>{"data", "result", "meta"},
                      std::initializer_list<const char*>{"data", "meta"}, std::initializer_list<const char*>{"meta"}}) {
        py::object meta = walk(response, path);
        if (!rt::is_dict(meta)) continue;
        py::object currency = rt::get(meta, "currency");
        if (!rt::is_str(currency)) continue;
        py::str stripped = rt::strip(currency);
        // A blank currency does not end the search: the next meta is tried. " usd " comes back as
        // "USD".
        if (py::len(stripped) == 0) continue;
        return rt::upper(stripped);
    }
    return py::none();
}

py::object amount_currencies(py::handle response) {
    for (auto path : {std::initializer_list<const char*>{"data", "result", "meta"},
                      std::initializer_list<const char*>{"data", "meta"}, std::initializer_list<const char*>{"meta"},
                      std::initializer_list<const char*>{"result", "meta"}}) {
        py::object meta = walk(response, path);
        if (!rt::is_dict(meta)) continue;
        py::object amounts = rt::get(meta, "amount_currencies");
        // An empty dict is returned as well; declares_no_amount needs it kept apart from None.
        if (rt::is_dict(amounts)) return amounts;
    }
    return py::none();
}

// True only for a declared but empty mapping. Where no mapping is found the answer is None, which
// is not a dict, so this gives false.
bool declares_no_amount(py::handle response) {
    py::object amounts = amount_currencies(response);
    return rt::is_dict(amounts) && py::len(amounts) == 0;
}

}  // namespace harbex::entry
