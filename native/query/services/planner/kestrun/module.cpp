// harbex.query.services.planner.kestrun: the planner core. Its top level
// runs once, in this order; each step may use the names of earlier ones.
// Loading builds tables, patterns and functions only: it reads no file,
// starts no thread and calls no planner function.
#include "bindings.hpp"
#include "readiness.hpp"
#include "tables.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "fields/field_binding.hpp"
#include "fields/field_gates.hpp"
#include "fields/field_selection.hpp"
#include "scope/currency.hpp"
#include "scope/order_limit.hpp"
#include "scope/scope_checks.hpp"
#include "components/component_filters.hpp"
#include "components/component_specs.hpp"
#include "components/department_values.hpp"
#include "components/enum_access.hpp"
#include "components/enum_filter.hpp"
#include "components/filter_outcomes.hpp"
#include "components/platform_scope.hpp"
#include "components/slot_terms.hpp"
#include "components/text_ownership.hpp"
#include "components/text_spans.hpp"
#include "components/value_extraction.hpp"
#include "coverage/coverage.hpp"
#include "contract/answer_contract.hpp"
#include "contract/chart_contract.hpp"
#include "contract/fallback_guidance.hpp"
#include "contract/model_contract.hpp"
#include "contract/plan_status.hpp"
#include "contract/planner_entries.hpp"
#include "contract/query_template.hpp"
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
