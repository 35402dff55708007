// Two values a question names side by side that the catalogue's own rows
// never put together (英国站 and GK-CA-01, a channel whose rows are all of
// 加拿大; 美西仓 beside 英国站): filtered on both, the answer would lose that
// value's rows without a word. The plan asks which is meant instead. Only
// what the rows make certain counts: a value with rows under the other
// filter's values too stays a filter.
#include "entry.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace harbex::entry {
namespace {

namespace rt = harbex::rt;

struct Named {
    py::object field;
    std::string label;
    py::list values;
    bool family = false;  // the values of one name (Amazon: SC and VC): they cross only all together
};

std::string quoted(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "「" : "、「") + s + "」";
    return out;
}

// The values of the filters the question named (include, each value written).
std::vector<Named> named_filters(py::handle execution) {
    std::vector<Named> out;
    py::object filters = rt::get(execution, "resolved_component_filters");
    if (!rt::is_list(filters)) return out;
    for (py::handle f : filters) {
        if (!rt::is_dict(f) || !rt::py_equal(rt::get(f, "polarity"), py::str("include"))) continue;
        py::object field = rt::get(f, "field_name");
        py::object resolved = rt::get(f, "resolved_value");
        py::object label = rt::get(f, "label_zh");
        if (!rt::is_str(field)) continue;
        Named n{field, rt::is_str(label) ? rt::to_utf8(label) : rt::to_utf8(field), py::list()};
        if (rt::is_str(resolved)) n.values.append(resolved);
        else if (rt::is_list(resolved))
            for (py::handle v : resolved)
                if (rt::is_str(v)) n.values.append(v);
        if (py::len(n.values) > 0) out.push_back(std::move(n));
    }
    // The platform, read apart from the other values, filters the template itself.
    py::object tmpl = rt::get(execution, "query_template");
    py::object written = rt::is_dict(tmpl) ? rt::get(tmpl, "filters") : py::none();
    if (rt::is_list(written))
        for (py::handle f : written) {
            if (!rt::is_dict(f) || !rt::py_equal(rt::get(f, "field"), py::str("platform_name"))) continue;
            py::object op = rt::get(f, "operator"), value = rt::get(f, "value");
            if (!rt::py_equal(op, py::str("=")) && !rt::py_equal(op, py::str("in"))) continue;
            if (std::any_of(out.begin(), out.end(), [](const Named& o) { return rt::py_equal(o.field, py::str("platform_name")); }))
                continue;
            Named n{py::str("platform_name"), "平台", py::list(), true};
            if (rt::is_str(value)) n.values.append(value);
            else if (rt::is_list(value))
                for (py::handle v : value)
                    if (rt::is_str(v)) n.values.append(v);
            if (py::len(n.values) > 0) out.push_back(std::move(n));
        }
    return out;
}

// The pairs of values of two fields the table's rows carry, each once, over every row.
using Pairs = std::vector<std::pair<std::string, std::string>>;
Pairs pairs_of(py::handle qm, py::handle table, const Named& a, const Named& b) {
    py::list dimensions;
    for (const Named* n : {&a, &b}) {
        py::dict d;
        d["field"] = n->field;
        d["alias"] = n->field;
        dimensions.append(d);
    }
    py::object answer = qm.attr("build_simple_and_run")(py::arg("table_id") = table, py::arg("dimensions") = dimensions,
                                                        py::arg("limit") = py::int_(kEnumExpandedLimit));
    Pairs out;
    py::list rows = enum_rows(rt::get(answer, "result"));
    if (py::len(rows) >= static_cast<size_t>(kEnumExpandedLimit)) return out;  // a full page cannot tell what is left out
    for (py::handle row : rows) {
        if (!rt::is_dict(row)) continue;
        py::object x = rt::get(row, a.field), y = rt::get(row, b.field);
        if (!rt::is_str(x) || !rt::is_str(y)) continue;
        std::pair<std::string, std::string> pair{rt::to_utf8(x), rt::to_utf8(y)};
        if (std::find(out.begin(), out.end(), pair) == out.end()) out.push_back(std::move(pair));
    }
    return out;
}

bool holds(const py::list& values, const std::string& v) {
    for (py::handle x : values)
        if (rt::to_utf8(x) == v) return true;
    return false;
}

// The ask written as the kestrun contract writes one about the scope: the code
// and the text added to their lists, and the query template taken away.
void ask_about_scope(py::handle contract, const char* code, const std::string& message) {
    py::dict record = py::reinterpret_borrow<py::dict>(contract);
    record["status"] = py::str("clarify_required");
    py::object view = rt::get(record, "model_view");
    if (!rt::is_dict(view)) {
        view = py::dict();
        record["model_view"] = view;
    }
    py::str text = rt::from_utf8(message);
    for (const char* key : {"clarification_reason_codes", "pending_confirmations_zh", "clarification_messages_zh"}) {
        if (!rt::is_list(rt::get(view, key))) view[py::str(key)] = py::list();
        py::list list = view[py::str(key)];
        list.append(std::string(key) == "clarification_reason_codes" ? py::str(code) : text);
    }
    view[py::str("next_action")] = py::str("ask_user_for_query_scope_confirmation");
    py::object execution = rt::get(record, "execution_ref");
    if (rt::is_dict(execution))
        for (const char* key : {"query_template", "query_templates", "query_template_fill_rules_zh"})
            if (rt::contains(execution, key)) execution.attr("pop")(key);
}

}  // namespace

void ask_about_crossed_values(py::handle qm, py::handle contract) {
    if (!rt::is_dict(contract) || !rt::py_equal(rt::get(contract, "status"), py::str("planned")) ||
        !rt::py_equal(rt::get(contract, "query_mode"), py::str("dataset_query")))
        return;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return;
    py::object tmpl = rt::get(execution, "query_template");
    py::object table = rt::is_dict(tmpl) ? rt::get(tmpl, "tableId") : py::none();
    if (!rt::is_int(table)) return;
    std::vector<Named> named = named_filters(execution);
    if (named.size() < 2 || !py::hasattr(qm, "build_simple_and_run")) return;
    std::string message;
    // Each pair of fields is told once, by the first of its two ways that crosses.
    std::vector<std::pair<size_t, size_t>> told;
    std::vector<std::pair<std::pair<size_t, size_t>, Pairs>> queried;
    for (size_t i = 0; i < named.size(); ++i)
        for (size_t j = 0; j < named.size(); ++j) {
            if (i == j || rt::py_equal(named[i].field, named[j].field)) continue;
            if (std::find(told.begin(), told.end(), std::pair{j, i}) != told.end()) continue;
            const Named &a = named[i], &b = named[j];
            // One query per pair of fields serves both ways.
            size_t lo = std::min(i, j), hi = std::max(i, j);
            auto kept = std::find_if(queried.begin(), queried.end(), [&](const auto& q) { return q.first == std::pair{lo, hi}; });
            if (kept == queried.end()) {
                try {
                    queried.push_back({{lo, hi}, pairs_of(qm, table, named[lo], named[hi])});
                } catch (py::error_already_set& e) {
                    if (!e.matches(PyExc_Exception)) throw;
                    return;  // the rows cannot tell: the filters stay as planned
                }
                kept = std::prev(queried.end());
            }
            // For each value of a the question names: the values of b its rows carry.
            std::vector<std::pair<std::string, std::vector<std::string>>> seen;
            for (const auto& [x, y] : kept->second) {
                const std::string& value = i == lo ? x : y;
                const std::string& other = i == lo ? y : x;
                if (!holds(a.values, value)) continue;
                auto at = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == value; });
                if (at == seen.end()) seen.push_back({value, {other}});
                else if (std::find(at->second.begin(), at->second.end(), other) == at->second.end()) at->second.push_back(other);
            }
            auto meets = [&](const std::vector<std::string>& others) {
                return std::any_of(others.begin(), others.end(), [&](const std::string& o) { return holds(b.values, o); });
            };
            if (a.family) {
                // A family crosses as one: under the other filter's values with any of its members, it meets.
                std::vector<std::string> members, others;
                bool any = false;
                for (const auto& [value, its] : seen) {
                    members.push_back(value);
                    any = any || meets(its);
                    for (const std::string& o : its)
                        if (std::find(others.begin(), others.end(), o) == others.end()) others.push_back(o);
                }
                if (any || members.empty()) continue;
                std::string name;
                for (const std::string& m : members) name += (name.empty() ? "" : "」、「") + m;
                seen.assign(1, {name, others});  // told as one value
            }
            for (const auto& [value, others] : seen) {
                if (meets(others)) continue;
                std::vector<std::string> asked;
                for (py::handle v : b.values) asked.push_back(rt::to_utf8(v));
                told.emplace_back(i, j);
                message += (message.empty() ? "" : "；") + a.label + "「" + value + "」的数据都属于" + b.label + quoted(others) +
                           "，与问题里的" + b.label + quoted(asked) + "对不上，两个条件同时用会查不到它的数据";
            }
        }
    if (message.empty()) return;
    ask_about_scope(contract, "filter_values_never_together",
                    message + "：请确认要查的是哪一个（去掉其中一个条件，或改用相符的取值）");
}

}  // namespace harbex::entry
