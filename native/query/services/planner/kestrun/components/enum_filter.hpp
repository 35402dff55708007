// Enum-backed component filter resolution: one component field's value is
// found in the question, checked against the values the account may see,
// given its polarity and locked into the query template, or the plan is
// turned into a question or a block. Also the check on locked values that
// the question joins with one hyphen.
#pragma once

#include "rt/all.hpp"

#include "components/enum_access.hpp"
#include "components/text_spans.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

// What the resolutions of one component-filter run share, worked out by the
// first resolution that needs it: they all read one question and one
// execution record, whose selected fields and filter components the run
// leaves as they are, and every record of the table is read in both passes.
struct ComponentRun {
    struct Record {
        py::object spec;
        py::object label_terms;
        std::optional<bool> shadowed;
        std::optional<std::pair<rt::u32, bool>> labeled;
        std::optional<py::object> extracted;
        std::optional<rt::u32> patterned;
        // The record's field name and label as the first resolution read them.
        bool named = false;
        py::object field_name;
        py::object label;
        std::string label8;
        std::shared_ptr<const std::vector<rt::u32>> label_set;
        // The record's lookup switches and normaliser, read when first
        // needed.
        std::optional<bool> reverse_lookup;
        std::optional<bool> targeted_lookup;
        std::optional<Normalizer> normalizer;
    };

    ComponentRun(py::object query, py::object execution)
        : query(std::move(query)), execution(std::move(execution)), q(rt::to_u32(this->query)) {
        records.reserve(32);
    }
    // The entry of one record, or nullptr when the call reads another
    // question or execution record than the run's.
    Record* record(py::handle call_query, py::handle call_execution, py::handle spec);

    // Whether the last resolution of the run returned its contract without
    // a write (so its status and its execution and view records are as
    // they were checked), and which contract and execution record it read.
    bool quiet = false;
    py::object last_contract;
    py::object last_execution;
    bool unchanged_since(py::handle contract) const { return quiet && last_contract.ptr() == contract.ptr(); }

    py::object query;
    py::object execution;
    rt::u32 q;
    // The arguments every resolution of the run is given.
    py::object enum_fn;
    bool auto_enum = false;
    py::object adapter;
    py::dict enum_cache;
    py::set consumed;
    GenericWords generic_words;
    ExclusionCandidates exclusion_candidates;
    EnumKeys enum_keys;
    std::optional<std::vector<rt::u32>> selected_labels;
    std::optional<rt::u32> normalized_query;
    std::vector<Record> records;
};

// _resolve_enum_component_filter as the module attribute `fn` answers it:
// the module's own function is run directly, a replacement is called.
py::object call_resolve_enum_component_filter(py::handle fn, py::object contract, py::object query, py::object spec,
                                              py::object enum_fn, py::object auto_enum, py::object adapter,
                                              py::object enum_cache, py::object labeled_only, py::object consumed,
                                              ComponentRun* run = nullptr);

// Whether `fn` is the module's own _resolve_enum_component_filter.
bool is_own_resolution(py::handle fn);
// The module's own resolution of one record within the run, given the run's
// query, enumeration callback, adapter, cache and consumed texts.
py::object resolve_in_run(ComponentRun& run, const py::object& contract, const py::object& spec, bool labeled_only);

// _clarify_hyphen_split_filters, arguments checked as the module function
// checks them.
py::object clarify_hyphen_split_filters_checked(py::object contract, py::object component_query);

void bind_enum_filter(py::module_& m);
// Records the module's own resolution function; after rt::call_interface.
void adopt_enum_filter_entry(py::module_& m);

}  // namespace harbex::kestrun
