// harbex.query.services.planner.kestrun: the planner core. Its top level
// runs once, in this order; each step may use the names of earlier ones.
// Loading builds tables, patterns and functions only: it reads no file,
// starts no thread and calls no planner function.
#include "answer_contract.hpp"
#include "bindings.hpp"
#include "chart_contract.hpp"
#include "component_filters.hpp"
#include "component_specs.hpp"
#include "coverage.hpp"
#include "currency.hpp"
#include "department_values.hpp"
#include "enum_access.hpp"
#include "enum_filter.hpp"
#include "fallback_guidance.hpp"
#include "field_binding.hpp"
#include "field_gates.hpp"
#include "field_recognition.hpp"
#include "field_selection.hpp"
#include "filter_outcomes.hpp"
#include "grammar.hpp"
#include "model_contract.hpp"
#include "order_limit.hpp"
#include "planner_entries.hpp"
#include "plan_status.hpp"
#include "platform_scope.hpp"
#include "query_template.hpp"
#include "readiness.hpp"
#include "scope_checks.hpp"
#include "slot_terms.hpp"
#include "tables.hpp"
#include "text_ownership.hpp"
#include "text_spans.hpp"
#include "value_extraction.hpp"
#include "rt/calls.hpp"

namespace ks = harbex::kestrun;

PYBIND11_MODULE(kestrun, m) {
    m.doc() = "Planner core: turns a Chinese business question into an executable query plan.";

    // Standard, sibling and host names; a failed import fails the load.
    ks::bind_imports(m);

    ks::export_contracts(m);

    ks::export_currency_vocabulary(m);
    ks::bind_currency_functions(m);
    ks::bind_text_ownership(m);

    ks::export_message_tables(m);

    ks::export_labels_and_policy(m);

    ks::export_department_patterns(m);
    ks::export_exclusion_grammar(m);
    ks::export_department_fallback(m);
    ks::export_chart_patterns(m);

    // The planner functions, each table group just before its first reader.
    ks::bind_field_recognition(m);
    ks::bind_negation(m);
    ks::bind_query_masking(m);
    ks::bind_field_selection(m);
    ks::bind_selection_gates(m);
    ks::export_platform_exclusion_grammar(m);  // read by the platform scope
    ks::bind_platform_scope(m);
    ks::export_refresh_recovery(m);            // read by the refresh contract
    ks::bind_readiness(m);
    ks::bind_plan_status(m);
    ks::bind_fallback_guidance(m);
    ks::export_order_limit_grammar(m);         // read by the order and limit resolution
    ks::bind_order_limit(m);
    ks::bind_chart_contract(m);
    ks::bind_department_values(m);
    ks::bind_enum_access(m);
    ks::bind_filter_outcomes(m);
    ks::bind_value_extraction(m);
    ks::bind_text_spans(m);
    ks::bind_enum_filter(m);
    ks::bind_coverage(m);
    ks::bind_query_template(m);
    ks::bind_snapshot_scope(m);
    ks::bind_answer_contract(m);
    ks::bind_field_binding(m);
    ks::bind_field_gates(m);
    ks::bind_dimension_tests(m);
    ks::bind_scope_checks(m);

    // After the filter-component references: the component-filter tables.
    ks::export_component_specs(m);
    ks::export_field_grammar(m);
    ks::export_value_grammar(m);
    ks::export_exclusion_object_grammar(m);
    ks::export_component_candidate_limit(m);

    // Component-filter orchestration, after the tables it reads at each call.
    ks::bind_slot_terms(m);
    ks::bind_component_filters(m);

    // The planner entries take their top_n default from here.
    ks::capture_entry_defaults(m);
    ks::bind_model_contract(m);
    ks::bind_planner_entries(m);

    // Last: every function answers calls as a Python function would.
    harbex::rt::call_interface(m);
    ks::adopt_component_spec_hooks(m);
    ks::adopt_enum_normalizers(m);
    ks::adopt_rules_loader(m);
    ks::adopt_enum_filter_entry(m);
    ks::adopt_slot_terms(m);
    ks::adopt_planner_entries(m);
    ks::adopt_model_contract(m);
}
