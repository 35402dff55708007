// The model contract projection and the small record idioms that the
// planner entries and the component-filter stage share with it.
//
// Functions of the planner's other concerns are reached through the module
// attribute at the moment of the call (`call("_status", ...)`), so a host or
// a test that replaces one sees the replacement.
#pragma once

#include "bindings.hpp"
#include "plan_records.hpp"

#include <utility>

namespace harbex::kestrun {

// self()._name(*args)
template <class... A>
py::object call(const char* name, A&&... args) {
    return vcall(module_attr(name), std::forward<A>(args)...);
}

// A sub-record or list that is absent or tests false reads as a new empty one.
inline py::object dict_or_empty(py::handle value) {
    return rt::truthy(value) ? py::reinterpret_borrow<py::object>(value) : py::object(py::dict());
}
inline py::object list_or_empty(py::handle value) {
    return rt::truthy(value) ? py::reinterpret_borrow<py::object>(value) : py::object(py::list());
}
inline py::object sub_dict(py::handle record, const char* key) { return dict_or_empty(rt::get(record, key)); }
inline py::object sub_list(py::handle record, const char* key) { return list_or_empty(rt::get(record, key)); }
inline py::object sub_dict(py::handle record, py::handle key) { return dict_or_empty(rt::get(record, key)); }
inline py::object sub_list(py::handle record, py::handle key) { return list_or_empty(rt::get(record, key)); }

// record[key]: a missing key is a KeyError, the lookup error callers expect.
inline py::object required(py::handle record, const char* key) {
    return py::reinterpret_borrow<py::object>(record)[rt::key_str(key)];
}
inline py::object required(py::handle record, py::handle key) { return item(record, key); }

// The text form: a str as it is, anything else through str().
inline py::str text(py::handle value) { return rt::text_of(value); }
inline bool equals(py::handle value, const char* literal) { return rt::py_equal(value, rt::key_str(literal)); }
inline bool equals(py::handle value, py::handle text) { return rt::py_equal(value, text); }

// A shallow copy of a record, keys in their order.
// Python's list(a) + list(b) as a new list.
py::list concat(py::handle a, py::handle b);
// sep.join(items)
py::str join(const char* sep, py::handle items);
// A label's base: the text before its first opening bracket of either width.
py::str label_base(py::handle label);

// build_model_contract, arguments already checked.
py::dict project_model_contract(py::handle internal, py::handle query, py::handle authorized_field_labels,
                                py::handle dataset_names_zh, py::handle dataset_summaries_zh);

void bind_model_contract(py::module_& m);
// After the call interface: records the functions the projection runs
// directly while they stand.
void adopt_model_contract(py::module_& m);

}  // namespace harbex::kestrun
