"""Signatures of the field gates, the currency and platform-scope functions and the text-ownership tests."""
import inspect

import pytest

from harbex.query.services.planner import kestrun

SIGNATURES = {
    "_longest_unique_labels": "(fields, normalized_query='')",
    "_requested_fields": "(guidance, field_type, query)",
    "_selected_fields": "(guidance, query, authorized_field_labels)",
    "_query_without_component_filter_labels": "(query, authorized_field_labels)",
    "_unresolved_technical_field_mentions": "(authorized_field_labels, query, selected_fields)",
    "_unmatched_measure_terms": "(query, authorized_labels, known_metric_terms=(), selected_terms=())",
    "_field_suggestions": "(unknown_fields, authorized_field_labels)",
    "_candidate_cards_zh": "(selection, dataset_names_zh, dataset_summaries_zh)",
    "_currency_keyword_spans": "(query, patterns)",
    "_detect_global_currencies": "(query)",
    "_detect_global_currency": "(query)",
    "_detect_unsupported_currencies": "(query)",
    "_attach_multi_currency_templates": "(contract, query)",
    "_resolve_platform_enum": "(semantic_members, authorized_values, rules)",
    "_platform_scope": "(selection, rules, authorized_platform_values, *, query='')",
    "_platform_filter_state": "(platform, *, data_ready=True)",
    "_platform_component_lookup": "(adapter, dataset_alias, query)",
    "_auto_enum_platform_values": "(enum_fn, component_table_id)",
    "_platform_enum_command": "(component_table_id)",
    "_platform_scope_disclosures": "(platform, *, blocked=False)",
    "_time_literals_consumed": "(contract)",
    "_date_literals_consumed": "(query)",
    "_platform_literals_consumed": "(contract)",
    "_department_literals_consumed": "(query)",
    "_selected_field_labels_consumed": "(contract, component_query)",
    "_selected_field_label_texts": "(execution)",
    "_value_already_consumed": "(normalized_value, consumed, match_kind='base')",
    "_drop_cross_field_swallowed_filters": "(contract, component_query)",
    "_literal_match_spans": "(literal, text)",
    "_all_spans_covered": "(inner, outer)",
    "_any_normalized_equal": "(values, target, normalizer)",
    "_mutually_contains_any": "(text, labels)",
    "_has_stop_fragment": "(text)",
    "_any_hyphenated": "(values)",
    "_is_fragment_of_any": "(text, values)",
}


@pytest.mark.parametrize("name", sorted(SIGNATURES))
def test_signature(name):
    assert str(inspect.signature(getattr(kestrun, name))) == SIGNATURES[name]
