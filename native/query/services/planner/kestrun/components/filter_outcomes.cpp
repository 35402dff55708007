/*
 * Records how one component filter ended, by changing the caller's Python dicts in place. A
 * resolved filter adds a condition to the execution record's query template, an entry that tells
 * how it was matched, and a Chinese disclosure sentence in the contract's model view. A blocked
 * filter instead sets the contract's status, puts a message and optional candidates in the view,
 * and removes the template from the execution record. Since the write path needs that template, a
 * filter written after a block leaves no trace. The Python bindings check argument types and then
 * run the same functions that C++ callers use.
 */
#include "components/filter_outcomes.hpp"

#include "bindings.hpp"
#include "components/enum_access.hpp"

namespace harbex::kestrun {

namespace {

// Returns the list held in the record itself, so appending to the result changes the record. The
// borrow checks no type: an entry already under the key must be a list.
py::list list_entry(py::dict record, const char* key) {
    if (!record.contains(key)) record[key] = py::list();
    return py::reinterpret_borrow<py::list>(record[key]);
}

void append_to(py::dict record, const char* key, py::handle value) {
    if (!record.contains(key)) record[key] = py::list();
    record[key].attr("append")(value);
}

// The view is the contract's own dict, not a copy, so writes to it show in the contract. A
// contract without "model_view" raises KeyError here.
py::dict model_view_of(py::handle contract) {
    return py::reinterpret_borrow<py::dict>(py::reinterpret_borrow<py::dict>(contract)["model_view"]);
}


}  // namespace

namespace {

// Exact dicts take the direct C call; subclasses go through PyObject_SetItem so that their own
// __setitem__ runs. Neither call steals a reference, and a failure becomes a C++ exception
// carrying the Python error.
void set_item(py::handle record, py::handle key, py::handle value) {
    int r = PyDict_CheckExact(record.ptr()) ? PyDict_SetItem(record.ptr(), key.ptr(), value.ptr())
                                            : PyObject_SetItem(record.ptr(), key.ptr(), value.ptr());
    if (r < 0) throw py::error_already_set();
}

// record.setdefault(key, []).append(value) for a dict record, as the list
// entry helpers above do it.
void append_at(py::handle record, py::handle key, py::handle value) {
    if (!PyDict_CheckExact(record.ptr())) {
        py::dict d = py::reinterpret_borrow<py::dict>(record);
        if (!d.contains(key)) d[key] = py::list();
        d[key].attr("append")(value);
        return;
    }
    // The result is a borrowed reference, and null means either a missing key or a failed lookup,
    // such as a key whose hash raises. Only PyErr_Occurred tells the two apart.
    PyObject* list = PyDict_GetItemWithError(record.ptr(), key.ptr());
    if (!list) {
        if (PyErr_Occurred()) throw py::error_already_set();
        // The local handle is released at the end of this block, but the dict holds its own
        // reference by then, so the raw pointer stays valid for the append below.
        py::list made;
        set_item(record, key, made);
        list = made.ptr();
    }
    if (PyList_CheckExact(list)) {
        if (PyList_Append(list, value.ptr()) < 0) throw py::error_already_set();
        return;
    }
    py::reinterpret_borrow<py::object>(list).attr("append")(value);
}

}  // namespace

void write_component_filter(py::handle contract, py::handle execution, py::handle field_name, py::handle label_zh,
                            py::handle requested, py::handle resolved, py::handle polarity) {
    py::dict exec = py::reinterpret_borrow<py::dict>(execution);
    py::object tmpl = rt::get(exec, rt::interned<"query_template">());
    // Without a template dict nothing is recorded at all: no condition, no resolved entry and no
    // disclosure.
    if (!rt::is_dict(tmpl)) return;
    // The type decides the operator, not the number of values. With polarity "exclude", the list
    // ["A"] gives "not_in" while the string "A" gives "!=". A polarity other than "exclude" is
    // handled as inclusion, though the entry stores it as given.
    bool several = rt::is_list(resolved);
    bool exclude = rt::py_equal(polarity, rt::interned<"exclude">());
    py::handle op = exclude ? (several ? rt::interned<"not_in">() : rt::interned<"!=">())
                            : (several ? rt::interned<"in">() : rt::interned<"=">());
    // The template row and the resolved entry below share this one object, so a later in-place
    // change to a list value would show in both.
    py::object value = several ? py::object(rt::list_copy(resolved))
                               : py::reinterpret_borrow<py::object>(resolved);

    py::dict row;
    set_item(row, rt::interned<"field">(), field_name);
    set_item(row, rt::interned<"operator">(), op);
    set_item(row, rt::interned<"value">(), value);
    append_at(tmpl, rt::interned<"filters">(), row);

    py::dict entry;
    set_item(entry, rt::interned<"field_name">(), field_name);
    set_item(entry, rt::interned<"label_zh">(), label_zh);
    set_item(entry, rt::interned<"requested_value">(), requested);
    set_item(entry, rt::interned<"resolved_value">(), value);
    set_item(entry, rt::interned<"match_strategy">(), rt::interned<"exact_normalized">());
    set_item(entry, rt::interned<"polarity">(), polarity);
    set_item(entry, rt::interned<"operator">(), op);
    append_at(exec, rt::interned<"resolved_component_filters">(), entry);

    py::dict view = model_view_of(contract);
    set_item(view, rt::interned<"component_filter_state">(), rt::interned<"resolved">());
    // For label 部门 and the included list ["甲", "乙"] the sentence reads:
    // 部门按当前账号授权枚举完整等值匹配为“甲”、“乙”，按任一命中条件处理。
    std::string text = rt::to_utf8(label_zh) + "按当前账号授权枚举完整等值匹配为";
    if (several) {
        bool first = true;
        for (py::handle v : value) {
            if (!first) text += "、";
            text += "“" + rt::to_utf8(rt::text_of(v)) + "”";
            first = false;
        }
    } else {
        text += "“" + rt::to_utf8(rt::text_of(value)) + "”";
    }
    text += "，";
    text += exclude ? (several ? "按排除条件处理（多值均排除）。" : "按排除条件处理。")
                    : (several ? "按任一命中条件处理。" : "按包含条件处理。");
    append_at(view, rt::interned<"component_filter_disclosures_zh">(), py::str(text));
}

// Returns the same contract object it was given, already changed. Messages pile up over repeated
// calls, while status, state and next action keep the last values.
py::object block_component_filter(py::handle contract, py::handle execution, py::handle status, py::handle state,
                                  py::handle next_action, py::handle message_zh, py::handle reason_code,
                                  py::handle candidates, py::handle label_zh) {
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = status;
    py::dict view = model_view_of(contract);
    view["component_filter_state"] = state;
    view["next_action"] = next_action;
    append_to(view, "clarification_messages_zh", message_zh);
    if (!reason_code.is_none() && rt::truthy(reason_code)) {
        py::list codes = list_entry(view, "clarification_reason_codes");
        // A reason code is listed once however often it recurs, unlike the messages.
        if (!rt::contains(codes, reason_code)) codes.append(reason_code);
    }
    if (!candidates.is_none() && rt::truthy(candidates)) {
        py::list kept;
        for (const py::object& c : rt::read_iterable(candidates, "candidates")) {
            py::str text = rt::text_of(c);
            // Stripping only decides whether a candidate is blank; the text is kept with its outer
            // spaces.
            if (PyUnicode_GET_LENGTH(rt::strip(text).ptr()) > 0) kept.append(text);
        }
        // Read from the module on each call, so a changed attribute applies to the next block.
        py::ssize_t cap = self().attr("MAX_COMPONENT_CANDIDATES").cast<py::ssize_t>();
        py::dict entry;
        entry["field_zh"] = label_zh;
        entry["values_zh"] = kept[py::slice(0, cap, 1)];
        // Counts the candidates before the cut, so a reader can tell that some were left out: with
        // a cap of 2 and five non-blank candidates, values_zh has two items and total is 5.
        entry["total"] = py::int_(kept.size());
        append_to(view, "component_candidates_zh", entry);
    }
    py::dict exec = py::reinterpret_borrow<py::dict>(execution);
    // The key is tested first because deleting a missing one would set a Python KeyError. Entries
    // already in "resolved_component_filters" stay.
    if (exec.contains("query_template")) PyDict_DelItemString(exec.ptr(), "query_template");
    if (exec.contains("query_template_fill_rules_zh")) PyDict_DelItemString(exec.ptr(), "query_template_fill_rules_zh");
    return py::reinterpret_borrow<py::object>(contract);
}

py::object block_component_filter(py::handle contract, py::handle execution, const Block& block, py::handle message_zh,
                                  py::handle candidates, py::handle label_zh) {
    // A null reason code becomes None, which the main overload takes as no code to add.
    py::object reason = block.reason_code ? py::object(py::str(block.reason_code)) : py::object(py::none());
    return block_component_filter(contract, execution, py::str(block.status), py::str(block.state),
                                  py::str(block.next_action), message_zh, reason, candidates, label_zh);
}

// The functions above borrow their arguments as dicts unchecked, so these checks must come before
// the calls; C++ callers have to pass the right types themselves.
void bind_filter_outcomes(py::module_& m) {
    m.def("_write_component_filter", [](py::object contract, py::object execution, py::object field_name,
                                        py::object label_zh, py::object requested, py::object resolved,
                                        py::object polarity) {
        rt::require_dict(contract, "contract");
        rt::require_dict(execution, "execution");
        rt::require_str(field_name, "field_name");
        rt::require_str(label_zh, "label_zh");
        rt::require_str(requested, "requested");
        // Only the container is checked; list items are turned into text when the disclosure is
        // built.
        if (!rt::is_list(resolved)) rt::require_str(resolved, "resolved");
        rt::require_str(polarity, "polarity");
        write_component_filter(contract, execution, field_name, label_zh, requested, resolved, polarity);
    }, py::arg("contract"), py::arg("execution"), py::kw_only(), py::arg("field_name"), py::arg("label_zh"),
       py::arg("requested"), py::arg("resolved"), py::arg("polarity") = "include");

    m.def("_block_component_filter", [](py::object contract, py::object execution, py::object status,
                                        py::object state, py::object next_action, py::object message_zh,
                                        py::object reason_code, py::object candidates, py::object label_zh) {
        rt::require_dict(contract, "contract");
        rt::require_dict(execution, "execution");
        rt::require_str(status, "status");
        rt::require_str(state, "state");
        rt::require_str(next_action, "next_action");
        rt::require_str(message_zh, "message_zh");
        if (!reason_code.is_none()) rt::require_str(reason_code, "reason_code");
        rt::require_str(label_zh, "label_zh");
        return block_component_filter(contract, execution, status, state, next_action, message_zh, reason_code,
                                      candidates, label_zh);
    }, py::arg("contract"), py::arg("execution"), py::kw_only(), py::arg("status"), py::arg("state"),
       py::arg("next_action"), py::arg("message_zh"), py::arg("reason_code") = py::none(),
       py::arg("candidates") = py::none(), py::arg("label_zh") = "");
}

}  // namespace harbex::kestrun
