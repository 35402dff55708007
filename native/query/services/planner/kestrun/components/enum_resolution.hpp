// The enum-backed resolution of one filter record, shared by its phases:
// the reading and enumeration (enum_filter.cpp) and the lookup of the
// question's value among the enumerated ones and its lock
// (enum_lookup.cpp).
#pragma once

#include "rt/all.hpp"

#include "components/enum_access.hpp"
#include "components/enum_filter.hpp"
#include "components/filter_outcomes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace harbex::kestrun::enum_resolution {

using rt::u32;
using rt::u32view;

std::string u8(py::handle text);
std::string u8(u32view text);
std::string joined(const std::vector<u32>& items, const char* sep = "、");
std::string quoted_joined(const std::vector<u32>& items);
py::list str_list(const std::vector<u32>& items);
std::vector<u32> texts_of(py::handle values);
void append_disclosure(py::handle contract, const std::string& text);
py::list list_entry(py::dict record, const char* key);
int field_named_at(u32view q, const u32& value, const std::vector<py::object>& specs);

// How a resolution stops.
inline const Block kAuthRequired{"blocked", "auth_required", "reauthenticate", nullptr};
inline const Block kEnumFailed{"blocked", "enum_failed", "report_component_enum_defect", nullptr};
inline const Block kEnumUnavailable{"blocked", "enum_unavailable", "retry_component_permission_enum", nullptr};
inline const Block kUnauthorized{"clarify_required", "clarify_required", "ask_user_for_component_filter",
                                 "component_filter_unauthorized"};
inline const Block kValueUnmatched{"clarify_required", "clarify_required", "ask_user_for_component_filter",
                                   "component_filter_value_unmatched"};
inline const Block kFieldAmbiguous{"clarify_required", "clarify_required", "ask_user_for_component_filter",
                                   "component_filter_field_ambiguous"};
inline const Block kPolarityConflict{"clarify_required", "clarify_required", "ask_user_for_component_filter_polarity",
                                     "component_filter_polarity_conflict"};
inline const Block kHyphenSplit{"clarify_required", "clarify_required", "ask_user_for_component_filter_value",
                                "component_filter_value_unmatched"};

// One call of the resolution: the arguments and the working values that its
// phases share.
struct Resolution {
    Resolution(py::object contract, py::dict execution, py::object query, u32view q, py::object spec,
               py::object enum_fn, bool auto_enum, py::object adapter, py::dict cache, bool labeled_only,
               py::set consumed, ComponentRun* run_tables)
        : contract(std::move(contract)), execution(std::move(execution)), query(std::move(query)), q(q),
          spec(std::move(spec)), enum_fn(std::move(enum_fn)), auto_enum(auto_enum), adapter(std::move(adapter)),
          cache(std::move(cache)), labeled_only(labeled_only), consumed(std::move(consumed)),
          run_tables(run_tables) {}

    py::object contract;
    py::dict execution;
    py::object query;
    u32view q;
    py::object spec;
    py::object enum_fn;
    bool auto_enum;
    py::object adapter;
    py::dict cache;
    bool labeled_only;
    py::set consumed;
    ComponentRun* run_tables = nullptr;

    py::object field_name;
    py::object label;
    std::string label8;
    std::shared_ptr<const std::vector<u32>> label_set;
    u32 requested;
    u32 labeled_first;
    bool enumerated = false;
    // Made by the steps that fill them: most calls end before.
    py::list exclusion_targets = py::reinterpret_steal<py::list>(py::handle());
    std::vector<std::vector<u32>> postfix_groups;
    py::list enum_errors = py::reinterpret_steal<py::list>(py::handle());
    py::list values = py::reinterpret_steal<py::list>(py::handle());
    std::vector<u32> targeted_listed;
    std::unordered_set<u32> targeted_exclusions;
    Normalizer normalize;
    bool exact_multi = false;
    std::vector<u32> bare_unmatched_siblings;
    std::vector<u32> listed_values;
    std::vector<u32> matched;

    py::object unchanged() const {
        if (run_tables) run_tables->quiet = true;
        return contract;
    }

    py::object block(const Block& b, const std::string& message, py::handle candidates = py::none()) {
        return block_component_filter(contract, execution, b, py::str(message), candidates, label);
    }

    bool consumed_exact(u32view value) {
        return value_consumed(planner_fn("_value_already_consumed"), rt::from_u32(value), consumed,
                              rt::interned<"exact">());
    }

    void consume(u32view value) { consumed.add(rt::from_u32(normalize_component_u32(value))); }

    py::object run();
    u32 excluded_by_default(const u32& target);
    std::optional<py::object> targeted_candidates();
    std::optional<py::object> targeted_resolution();
    std::optional<py::object> empty_enumeration();
    std::optional<py::object> explicit_list();
    void coded_list();
    py::object bare_lookup();
    py::object lock();
};

}  // namespace harbex::kestrun::enum_resolution
