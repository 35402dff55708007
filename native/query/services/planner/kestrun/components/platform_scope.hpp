// Platform scope: the platforms a question asks for and excludes, resolved
// against the account's own authorised platform values, the state of the
// platform filter, the permission component that enumerates the values, the
// enumeration itself and the disclosures of the scope.
#pragma once

#include "rt/all.hpp"

#include <functional>

namespace harbex::kestrun {

void bind_platform_scope(py::module_& m);

// The platform values of the component table, enumerated with the platform
// field's own limit; an empty list when there is no callback, no table or
// the enumeration failed.
py::list auto_enum_platform_values(py::handle enum_fn, py::handle table_id);

// The platform values of a table as this call enumerated them: enumerate()
// runs at most once per table in the call whose enumerations the dict keeps
// (the platform scope and the value reader read the same values).
py::object platform_values_once(py::dict enumerations, py::handle table_id, const std::function<py::object()>& enumerate);

// A contract blocked because its dataset has no platform component, when
// the dataset holds no platform field at all (an ads dataset of one
// marketplace asked about TikTok): the ask says so plainly, names the
// datasets that do tell platforms apart, and stays an ask.
void explain_platform_not_held(py::handle contract, py::handle adapter);

}  // namespace harbex::kestrun
