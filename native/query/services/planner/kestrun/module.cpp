// harbex.query.services.planner.kestrun: the planner core. Its top level
// runs once, in this order; each step may use the names of earlier ones.
// Loading builds tables, patterns and functions only: it reads no file,
// starts no thread and calls no planner function (but for the readers that
// make their tables on first use, asked once about an empty text).
#include "bindings.hpp"
#include "metadata_snapshot.hpp"
#include "readiness.hpp"
#include "tables.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "text/guesses.hpp"
#include "text/writing.hpp"
#include "text/english_turns.hpp"
#include "text/foreign_words.hpp"
#include "coverage/plan_owners.hpp"
#include "text/symbols.hpp"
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
#include "coverage/language_words.hpp"
#include "contract/answer_contract.hpp"
#include "contract/chart_contract.hpp"
#include "contract/fallback_guidance.hpp"
#include "contract/model_contract.hpp"
#include "contract/plan_status.hpp"
#include "contract/planner_entries.hpp"
#include "contract/query_template.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"

namespace ks = harbex::kestrun;

// Defines the entry point Python calls on import kestrun, so the name here has to match the built
// extension's file name. Each step fills the same module object m. A C++ exception out of any
// step, warm-up calls included, is turned by pybind11 into a failed import, so no caller gets a
// half-filled module.
PYBIND11_MODULE(kestrun, m) {
    m.doc() = "Planner core: turns a Chinese business question into an executable query plan.";

    // Standard, sibling and host names; a failed import fails the load.
    ks::bind_imports(m);

    // The shapes of the model contract that a host reads, as the stubs and
    // typing.get_type_hints show them. Records whose keys depend on the plan
    // are total=False; a record whose keys are data (a row, a policy) stays a
    // dict.
    harbex::rt::declare_types(m, R"(
from typing import Literal, TypedDict

NextAction = Literal[
    "construct_query", "run_chart_query", "query_platform_permission_enum",
    "ask_user_for_query_scope_confirmation", "ask_user_for_field_clarification", "ask_user_for_clarification",
    "ask_user_for_component_filter", "ask_user_for_component_filter_polarity",
    "ask_user_for_component_filter_value", "ask_user_for_platform_filter_polarity", "clarify_chart_uuid",
    "block_platform_scope_unsupported", "block_platform_scope_not_authorized",
    "block_platform_filter_missing_component", "block_platform_enum_ambiguous", "refresh_authorized_metadata",
    "reauthenticate", "retry_component_permission_enum", "report_component_enum_defect"]

ReasonCode = Literal[
    "dataset_constraints", "query", "business_scope", "dataset_selection", "business_dataset",
    "dataset_not_available_in_current_scope", "incompatible_scope", "dataset_identity", "platform_scope", "ad_type",
    "grain", "field_identity", "corlith_confirmation", "time_words_unread", "time_window_out_of_range", "time_window_not_begun",
    "metric_condition_not_applied", "time_grain_not_grouped", "recommended_fields_confirmation",
    "time_comparison_unsupported", "metric_not_in_dataset", "dimension_not_in_dataset", "unsupported_currency",
    "component_filter_value_unmatched", "component_filter_unauthorized", "component_filter_field_ambiguous",
    "component_filter_polarity_conflict", "snapshot_metric_window_conflict", "grouping_not_applied",
    "filter_value_not_applied", "metric_not_applied", "metric_not_named", "question_text_not_applied", "correction_unclear",
    "symbol_unclear", "filter_values_never_together",
    "filter_value_list_too_long", "action_not_supported", "currency_unclear", "ranking_per_group_unsupported",
    "chart_uuid_identity"]

FilterOperator = Literal[">=", "<=", "=", "!=", "in", "not_in"]

class _OrderByField(TypedDict):
    field: str

# desc may be left out (NotRequired is not in the typing of Python 3.10, the
# host's version).
class OrderByItem(_OrderByField, total=False):
    """One sort key of a query template's orderBy and of run_flow's order_by: field is the result column (the
    field's technical name, as execution_ref lists it), desc True sorts descending, False or left out ascending.
    Example: {"field": "price", "desc": True}."""
    desc: bool

class PlanField(TypedDict, total=False):
    """A field of the plan in the execution reference: its technical name and Chinese label; dimensions and
    metrics also say whether it is a formula or a snapshot measure (then with its aggregation policy), and a
    field the planner recommended rather than the question named has selection_source "recommended"."""
    field_name: str
    label_zh: str
    is_formula: bool
    is_snapshot: bool
    aggregation_policy: str | None
    selection_source: Literal["recommended"]

class TemplateField(TypedDict, total=False):
    """A dimension or metric of a query template: the field, its result alias (the same name) and, for an
    ordinary metric, aggregation "SUM"."""
    field: str
    alias: str
    aggregation: str

class TemplateFilter(TypedDict):
    """A filter of a query template: operator ">=" or "<=" (a date bound), "=" or "!=" (one text), "in" or
    "not_in" (a list of texts)."""
    field: str
    operator: FilterOperator
    value: str | list[str]

class DataComparison(TypedDict):
    """The comparison period of a query template: the date field and the period's bounds."""
    field: str
    startDate: str
    endDate: str

class QueryTemplate(TypedDict, total=False):
    """The executable query of a planned question, as the host's query manager runs it. Keys left None are
    dropped before it runs."""
    tableId: int | str
    dimensions: list[TemplateField]
    metrics: list[TemplateField]
    filters: list[TemplateFilter]
    orderBy: list[OrderByItem] | None
    limit: int | None
    offset: int
    dataComparison: DataComparison
    globalCurrency: str

class ExecutionWindow(TypedDict, total=False):
    """The date window the plan applies (Beijing calendar, inclusive, "%Y-%m-%d"; None bounds for all time)
    and its comparison period."""
    start: str | None
    end: str | None
    unbounded: bool
    is_default: bool
    reference_date: str
    reference_year: int
    resolution_source: str
    year_source: str
    comparison_type: Literal["explicit_period", "yoy", "period_over_period"] | None
    comparison_start: str | None
    comparison_end: str | None

class DefaultFilterRef(TypedDict, total=False):
    """A default condition of the dataset, which the query service applies by itself; the values are the
    catalogue's, as stored."""
    field_name: str
    label_zh: str
    operator: object
    values: list[object]
    type: object
    filter_type: object
    filter_agg: object

class FilterComponentRef(TypedDict, total=False):
    """The permission-enumeration dataset through which a filter on a governed field is checked."""
    field_name: str
    label_zh: str
    component_dataset_alias: str
    component_table_id: int | str

class ResolvedComponentFilter(TypedDict, total=False):
    """A permission-governed filter the plan locked: the value as asked and the authorised value (or values)
    written into the template's filter, its polarity and operator (a product ID locked literally has
    neither)."""
    field_name: str
    label_zh: str
    requested_value: str
    resolved_value: str | list[str]
    match_strategy: str
    polarity: Literal["include", "exclude"]
    operator: FilterOperator

class CancelledComponentFilter(TypedDict):
    """A value the question named for a governed field in a not-exclude wording: no filter is applied for it."""
    field_name: str
    label_zh: str
    value: str

class SnapshotWindow(TypedDict):
    """The window a snapshot question asked for, before it was narrowed to one snapshot day."""
    start: str | None
    end: str | None

class SnapshotPolicy(TypedDict):
    """How a snapshot measure (a stock level) is read: on one snapshot day of the window asked for."""
    policy: str
    snapshot_day: str
    requested_window: SnapshotWindow | None
    metrics: list[str]

class ExecutionRef(TypedDict, total=False):
    """What runs the plan, not shown to the user: the dataset, the fields, the window, the query template
    (query_templates: one per currency when several are asked for), the permission filters it locked and the
    plan-integrity mark. A chart reference holds chart_uuid, chart_action, query_command, run and dry_run
    instead; a plan that did not come out planned holds fallback_catalog, the only names an agent may use."""
    user_visible: bool
    dataset_alias: str | None
    table_id: int | str | None
    platform_component_alias: str | None
    platform_component_table_id: int | str | None
    resolved_platform_values: list[str]
    excluded_platform_values: list[str]
    dimensions: list[PlanField]
    metrics: list[PlanField]
    platform_semantic_keys: list[str]
    dataset_platform_slots: list[str]
    date_fields: list[PlanField]
    filter_components: list[FilterComponentRef]
    filter_value_match_policy: dict[str, object]
    corlith: ExecutionWindow
    platform_enum_command: str
    platform_enum_return_hint_zh: str
    platform_enum_source: str
    query_template: QueryTemplate
    query_templates: list[QueryTemplate]
    query_template_fill_rules_zh: str
    default_filters: list[DefaultFilterRef]
    snapshot_policy: SnapshotPolicy
    resolved_component_filters: list[ResolvedComponentFilter]
    cancelled_component_filters: list[CancelledComponentFilter]
    requested_global_currencies: list[str]
    currency_execution_contract_zh: str
    plan_integrity: bool
    plan_integrity_mark: str
    fallback_catalog: dict[str, object]
    chart_uuid: str
    chart_action: str
    query_command: str
    run: bool
    dry_run: bool
    chart_uuid_candidates: list[str]

class DatasetRecommendation(TypedDict, total=False):
    """The dataset the planner chose or recommends, in Chinese, and whether the user must confirm it."""
    name_zh: str
    reason_zh: str
    confirmation_required: bool
    auto_selected: bool

class DatasetCandidate(TypedDict, total=False):
    """A dataset the user may choose, in Chinese: its name, why it is offered and what it holds."""
    name_zh: str
    reason_zh: str
    summary_zh: str

class FieldSuggestion(TypedDict):
    """For a requested field the dataset does not know: the labels of the dataset that come closest."""
    requested: str
    candidates_zh: list[str]

class FieldAliasMapping(TypedDict):
    """A word of the question read as a field's label: the word, the field's label and its technical name."""
    requested: str
    field_zh: str
    field_name: str

class ComponentCandidates(TypedDict):
    """The authorised values of a governed field the user may choose from (at most a few of total)."""
    field_zh: str
    values_zh: list[str]
    total: int

class ModelView(TypedDict, total=False):
    """What the agent shows the user, in Chinese: the dataset, the dimension and metric labels, the window's
    label, the platform scope, the permission filters, and, when the plan asks or blocks, the clarification:
    its reason codes, its messages, what the user must confirm (pending_confirmations_zh), what may be chosen
    instead, the reason of a block (block_reason_zh) and the recovery of empty metadata (recovery_*)."""
    dataset_name_zh: str | None
    dimensions: list[str]
    metrics: list[str]
    platform_semantic_members: list[str]
    platform_filter_state: str
    clarification_reason_codes: list[ReasonCode]
    clarification_messages_zh: list[str]
    next_action: NextAction
    platform_effective_members: list[str]
    platform_scope_disclosures_zh: list[str]
    block_reason_zh: str
    authorized_alternatives_zh: str
    grain_disclosure_zh: list[str]
    default_dataset_recommendation_zh: DatasetRecommendation
    ambiguous_field_labels_zh: list[str]
    pending_confirmations_zh: list[str]
    corlith_recovery_zh: str
    corlith_zh: str
    time_resolution_zh: str
    unsupported_currencies: list[str]
    recommended_dimensions: list[str]
    recommended_metrics: list[str]
    dataset_candidates_zh: list[DatasetCandidate]
    unknown_requested_fields: list[str]
    field_suggestions_zh: list[FieldSuggestion]
    recovery_command: str
    recovery_hint_zh: str
    recovery_state: str
    default_filters_zh: list[str]
    field_alias_mappings_zh: list[FieldAliasMapping]
    component_filter_state: str
    component_filter_disclosures_zh: list[str]
    component_candidates_zh: list[ComponentCandidates]
    cancelled_component_filters: list[CancelledComponentFilter]
    fallback_level: str
    no_guess_policy_zh: str

class AnswerContract(TypedDict):
    """What the final answer must say and must not say."""
    required_disclosures_zh: list[str]
    forbidden_outputs_zh: list[str]
    technical_identifiers_user_visible: bool
    user_visible_language: str

class ModelContract(TypedDict):
    """The plan as the agent receives it (contract "kestrun_model_contract_v2"): status "planned" (execute
    execution_ref's query template), "clarify_required" (ask the user what model_view says) or "blocked"."""
    contract: str
    query_mode: Literal["dataset_query", "chart_uuid"]
    data_state: str
    metadata_source: str
    metadata_version: str
    status: Literal["planned", "clarify_required", "blocked"]
    model_view: ModelView
    answer_contract: AnswerContract
    execution_ref: ExecutionRef
)");
    // Comes after the type declarations, so the shapes declared above exist by now. Python does
    // not check a dict against a TypedDict, nor a string against a Literal, at run time: a new
    // key, reason code or next action built in C++ has to be added to the declarations by hand, or
    // the hints a host reads fall behind the plans it receives.
    ks::export_contracts(m);

    // The vocabulary goes onto m before the currency functions are bound, in keeping with the rule
    // that a step relies on names of earlier steps only.
    ks::export_currency_vocabulary(m);
    ks::bind_currency_functions(m);
    ks::bind_text_ownership(m);

    // From here to the chart patterns only tables and patterns are exported, no planner function
    // is bound yet. A table that needs a name from a later group belongs below that group, since
    // looking up a name m does not have raises an error and ends the load.
    ks::export_message_tables(m);

    ks::export_labels_and_policy(m);

    ks::export_department_patterns(m);
    ks::export_exclusion_grammar(m);
    ks::export_department_fallback(m);
    ks::export_chart_patterns(m);

    // The planner functions, each table group just before its first reader.
    ks::bind_field_recognition(m);
    // Binding a function stores it on m without running it, and C++ calls between the planner's
    // sources do not depend on this order. What does depend on it is whatever is looked up on m
    // during the load, and pybind11's signatures and default arguments, which are made at the
    // moment of binding from the types registered so far.
    ks::bind_writing(m);
    ks::bind_symbols(m);
    ks::bind_negation(m);
    ks::bind_query_masking(m);
    ks::bind_field_selection(m);
    ks::bind_selection_gates(m);
    ks::export_platform_exclusion_grammar(m);  // read by the platform scope
    // Keep this below the exclusion grammar exported just above; moved up, the platform scope
    // would be bound before the names it reads are on m.
    ks::bind_platform_scope(m);
    ks::export_refresh_recovery(m);            // read by the refresh contract
    // Bound after the refresh recovery table for the same reason as the platform scope: the table
    // has to be there before its reader.
    ks::bind_readiness(m);
    // Registers the snapshot class. Until this has run, metadata_snapshot() could not turn a
    // snapshot into a Python object, and note_snapshot_reads() near the end of the load would
    // throw, as it looks the class up on m as _MetadataSnapshot. The class's __getattr__ runs only
    // for names the class itself lacks and passes them to the wrapped adapter, so an adapter's
    // further methods stay reachable through the snapshot, while the four reads are answered from
    // what the snapshot holds once asked.
    ks::bind_metadata_snapshot(m);
    ks::bind_plan_status(m);
    ks::bind_fallback_guidance(m);
    ks::export_order_limit_grammar(m);         // read by the order and limit resolution
    // The order and limit grammar exported just above is this step's input, so the two lines move
    // together or not at all.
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
    // These tables are read when a component filter is worked out, at each call, and not when the
    // functions are bound. They still have to be on m before the first planner call, which no load
    // step makes.
    ks::export_field_grammar(m);
    ks::export_value_grammar(m);
    ks::export_exclusion_object_grammar(m);
    ks::export_component_candidate_limit(m);

    // Component-filter orchestration, after the tables it reads at each call.
    ks::bind_slot_terms(m);
    ks::bind_component_filters(m);

    // The planner entries take their top_n default from here.
    ks::capture_entry_defaults(m);
    // Model-contract calls may reuse metadata tables. Traced for a process's first such call that
    // reads all three tables and releases them with an answer holding none of their containers:
    // the generation starts at 1, the look-up that finds nothing kept clears and makes it 2, the
    // release clears again for 3, and the three tables joining make it 6. A second call with the
    // same adapter and fingerprint text takes all three, and _kept_tables_generation() answers 6.
    // A changed fingerprint clears them, and the number moves on.
    ks::bind_model_contract(m);
    // The top_n default captured above has to be in place before this step; bound earlier, the
    // entries would have no default to take.
    ks::bind_planner_entries(m);

    // The readers' pattern tables made on first use, made now, so that a
    // fresh process's first question costs what a later one does.
    ks::made_of_language_words(U"");
    // The answer is dropped; the call is made for the tables it leaves behind. A text of one
    // character keeps the reading itself short.
    ks::guessed_figures(U"是");
    ks::guessed_rankings(U"是");
    // So are the tables every question's reading looks at (the writing's,
    // the English turns', the foreign words', the lexicon and calendar they
    // share, the ownership readers' words and the ranking words): made once,
    // the readers' on a question of the common kind.
    ks::read_writing(U"近7天各渠道销售额");
    // The sample asks for sales by channel over the last 7 days: Chinese characters with one digit
    // and no Latin letters. The answer is not used here either, so another question of the same
    // kind would do as well.
    ks::may_hold_english_turns(U"近7天各渠道销售额");
    // Builds a temporary that is destroyed at the end of the statement; only the tables its
    // constructor made on the way outlive it.
    ks::ForeignWords(U"近7天各渠道销售额");
    // Takes no text: asking for the grammar is enough to have it built, and the returned value is
    // not needed.
    ks::coverage_plan::ownership_grammar();
    ks::rank_words();

    // Last: every function answers calls as a Python function would.
    harbex::rt::call_interface(m);
    // Has to follow call_interface(). The three reads are remembered as the objects the class's
    // dict holds at this moment, and adapter_table() compares them by identity before it hands out
    // a held table directly. Remembered earlier, they would no longer match the replaced ones, and
    // each read would go through a Python call. Example: if fields_rows is later replaced on the
    // class, the dict's entry differs from reads[1], so adapter_table() calls the replacement
    // instead of returning the held table.
    ks::note_snapshot_reads(m);
    // This and the steps below are given m after the call interface has replaced its functions, so
    // whatever they take from it is the object a Python caller gets. Run before call_interface(),
    // they could hold on to objects that the module no longer offers.
    ks::adopt_component_spec_hooks(m);
    ks::adopt_enum_normalizers(m);
    ks::adopt_rules_loader(m);
    ks::adopt_enum_filter_entry(m);
    ks::adopt_slot_terms(m);
    ks::adopt_planner_entries(m);
    // The load ends here and the module goes to its importer. A new function is to be bound above
    // call_interface(), not after this line, or the interface would pass it by and it would answer
    // calls differently from the others.
    ks::adopt_model_contract(m);
}
