// harbex.query.services.planner.kestrun: the planner core. Its top level
// runs once, in this order; each step may use the names of earlier ones.
// Loading builds tables, patterns and functions only: it reads no file,
// starts no thread and calls no planner function.
#include "bindings.hpp"
#include "component_specs.hpp"
#include "currency.hpp"
#include "department_values.hpp"
#include "enum_access.hpp"
#include "enum_filter.hpp"
#include "field_recognition.hpp"
#include "filter_outcomes.hpp"
#include "grammar.hpp"
#include "tables.hpp"
#include "text_ownership.hpp"
#include "text_spans.hpp"
#include "value_extraction.hpp"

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
    ks::export_platform_exclusion_grammar(m);  // read by the platform scope
    ks::export_refresh_recovery(m);            // read by the refresh contract
    ks::export_order_limit_grammar(m);         // read by the order and limit resolution
    ks::bind_department_values(m);
    ks::bind_enum_access(m);
    ks::bind_filter_outcomes(m);
    ks::bind_value_extraction(m);
    ks::bind_text_spans(m);
    ks::bind_enum_filter(m);

    // After the filter-component references: the component-filter tables.
    ks::export_component_specs(m);
    ks::export_field_grammar(m);
    ks::export_value_grammar(m);
    ks::export_exclusion_object_grammar(m);
    ks::export_component_candidate_limit(m);

    // The planner entries take their top_n default from here.
    ks::capture_entry_defaults(m);
}
