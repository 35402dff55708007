// Calendar dates at the Python boundary: datetime.date objects in and out
// (a datetime passes as its date). The rules never touch Python dates.
#pragma once

#include "calendar.hpp"

namespace harbex::corlith {

// Loads the datetime C API; the module's init calls it first.
void import_datetime();
// isinstance(value, datetime.date)
bool is_py_date(py::handle value);
// The date of a datetime.date, or TypeError naming the argument.
Date date_arg(py::handle value, const char* name);
py::object py_date(Date d);
py::object py_date(const std::optional<Date>& d);

}  // namespace harbex::corlith
