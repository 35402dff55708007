// The working values of one model-contract projection and the helpers its
// stages share. model_contract.cpp reads the plan and runs the field and
// metric gates, model_view.cpp makes the confirmations and the model view,
// execution_reference.cpp the execution reference.
#pragma once

#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "fields/field_selection.hpp"

#include <optional>
#include <utility>

namespace harbex::kestrun::model_projection {

// The word by which the contract names the planner itself where it tells
// the agent who computed the time window.
constexpr const char* kPlannerWord = "kestrun";

// A fixed text as a str made once.
template <const char* const* Text>
py::str kept_text() {
    static PyObject* slot = nullptr;
    return py::reinterpret_borrow<py::str>(rt::gil_once(slot, [] { return py::object(py::str(*Text)); }));
}

inline bool list_has(py::handle list, py::handle value) { return PySequence_Contains(list.ptr(), value.ptr()) == 1; }

inline py::str label_of(py::handle record) { return text(rt::get(record, rt::interned<"verbose_name">(), lit<"">())); }
inline py::str norm(py::handle value) { return normalized_text(value); }

// fn(arg) through the module attribute, or its C++ body directly while the
// attribute is the module's own function.
template <rt::Literal L>
py::object own_or_call(py::list (*body)(py::object), py::object arg) {
    if (own<L>()) return body(std::move(arg));
    return callk<L>(arg);
}

// name(*args) through the module attribute, or its body directly while the
// attribute is the module's own.
template <rt::Literal L, class Body, class... A>
py::object direct_or_call(Body body, A&&... args) {
    if (own<L>()) return py::object(body(py::reinterpret_borrow<py::object>(args)...));
    return callk<L>(std::forward<A>(args)...);
}

struct Projection {
    py::object internal, query, authorized_field_labels, dataset_names_zh, dataset_summaries_zh;

    // Stage 1.
    py::object selection, guidance, dataset, platform, resolution, component;
    py::list clarification_reasons;
    py::str status;
    bool data_ready = false;
    py::object platform_state;
    py::object authorized_labels;  // the record, or two empty lists
    py::object auth_record;        // the record, or an empty one
    py::object auth_dims, auth_mets;
    py::object field_query;
    py::str grain_query;  // field_query without any dataset's name
    py::list dimensions, metrics;
    py::object recommended_dims, recommended_mets;
    py::object ambiguous_field_labels;
    py::object scope = py::none();
    py::list date_fields;
    py::list unknown_fields;
    py::list pending;
    bool execution_path_ready = false;
    py::str nfq;
    rt::u32 nfq32;
    bool daily_grain_applied = false;
    bool window_out_of_range = false;
    py::dict canonical;

    // Stage 2.
    py::object requested_metric_terms = py::list();
    py::object field_alias_mappings = py::list();
    py::object unsupported_currencies = py::list();

    // Stage 3.
    py::object snapshot_policy = py::none();
    bool date_scope_unavailable = false;
    py::dict model_view;
    py::object platform_disclosures = py::list();
    py::object grain_extra = py::dict();

    py::object hollin() const { return bound_attr_k<"fenwise", "hollin">(); }
    // hollin's wordings of a field in one of its tables. A loop that runs no
    // Python code between its reads looks the table up once, at its first read.
    struct FieldTerms {
        const Projection& p;
        py::handle table_name;
        py::object table;
        py::object operator()(py::handle name) {
            if (!table) table = p.hollin().attr(table_name);
            return rt::get(table, name, py::tuple());
        }
    };
    FieldTerms field_terms(py::handle table_name) const { return FieldTerms{*this, table_name, py::object()}; }

    // _daily_grain_requested(grain_query): the module's own reads the
    // question and corlith's negation reader only, so while both stand its
    // first answer serves the second question.
    std::optional<bool> daily_grain;
    py::object daily_grain_reader;
    bool daily_grain_requested() {
        if (!own<"_daily_grain_requested">()) return rt::truthy(callk<"_daily_grain_requested">(grain_query));
        py::object reader = bound_attr_k<"corlith", "negated_spans">();
        if (daily_grain && reader.ptr() == daily_grain_reader.ptr()) return *daily_grain;
        daily_grain = rt::truthy(callk<"_daily_grain_requested">(grain_query));
        daily_grain_reader = reader;
        return *daily_grain;
    }
    bool table_id_present() const {
        py::object id = rt::get(dataset, rt::interned<"table_id">());
        return !id.is_none() && !equals(id, rt::interned<"">());
    }
    bool planned() const { return equals(status, rt::interned<"planned">()); }

    void add_reason(const char* code) {
        py::str c(code);
        if (!list_has(clarification_reasons, c)) clarification_reasons.append(c);
    }
    // A gate that fires: the status, its reason once, each offending term
    // once among the unknown fields, and one message naming them all.
    void fire(py::handle terms, const char* code, const char* prefix, const char* suffix) {
        status = lit<"clarify_required">();
        add_reason(code);
        for (py::handle t : terms)
            if (!list_has(unknown_fields, t)) unknown_fields.append(t);
        pending.append(py::str(prefix) + join("、", terms) + py::str(suffix));
    }

    bool any_time_grain(py::handle dims) const {
        for (py::handle d : dims)
            if (own<"_is_time_grain_dimension">() ? is_time_grain_dimension(py::reinterpret_borrow<py::object>(d))
                                                   : rt::truthy(callk<"_is_time_grain_dimension">(d)))
                return true;
        return false;
    }

    void inputs();
    void gates();
    void confirmations();
    void view();
    py::dict execution();
};

}  // namespace harbex::kestrun::model_projection
