/*
 * Converts between Python dates and Date through CPython's datetime C API, whose table
 * import_datetime must load before a date is checked or built.
 */
#include "pydate.hpp"

#include <datetime.h>

namespace harbex::corlith {

void import_datetime() {
    PyDateTime_IMPORT;
    // The import macro returns nothing; a failed load shows only as a null table.
    if (!PyDateTimeAPI) throw py::error_already_set();
}

bool is_py_date(py::handle value) { return PyDate_Check(value.ptr()); }

Date date_arg(py::handle value, const char* name) {
    if (!is_py_date(value)) rt::type_error(name, "datetime.date", value);
    PyObject* p = value.ptr();
    return Date{PyDateTime_GET_YEAR(p), PyDateTime_GET_MONTH(p), PyDateTime_GET_DAY(p)};
}

py::object py_date(Date d) {
    PyObject* p = PyDate_FromDate(d.year, d.month, d.day);
    if (!p) throw py::error_already_set();
    // PyDate_FromDate returns a new reference, so it is stolen, not counted again.
    return py::reinterpret_steal<py::object>(p);
}

py::object py_date(const std::optional<Date>& d) { return d ? py_date(*d) : py::none(); }

}  // namespace harbex::corlith
