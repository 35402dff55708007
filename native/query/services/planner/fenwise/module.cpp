// harbex.query.services.planner.fenwise: dataset field and permission guidance.
#include "fenwise.hpp"
#include "rt/pyclass.hpp"
#include "loan.hpp"

namespace rt = harbex::rt;
namespace fw = harbex::fenwise;

namespace {

// The positions are the contract, since a tuple carries no names: the matched dataset, the dataset
// list, the two lists narrowed to its alias, the two full lists, then the fingerprint. The
// containers are shared, not copied. Position 1 is the very list the adapter returned, positions 4
// and 5 are too when the adapter gave lists, and the narrowed lists are new but hold the same row
// objects, so changing a row through one shows in the other.
py::tuple target_tuple(const fw::Target& t) {
    return py::make_tuple(t.dataset, t.datasets, t.fields, t.select_columns, t.all_fields, t.all_select_columns,
                          t.fingerprint);
}

py::bool_ as_bool(bool v) { return py::bool_(v); }

}  // namespace

// The body runs once at import, from top to bottom, and an exception thrown at any step makes the
// import fail instead of leaving a half-filled module behind.
PYBIND11_MODULE(fenwise, m) {
    m.doc() = "Dataset field and permission guidance: the fenwise_v1 record of one authorised dataset.";
    // Loading fails without the field-term module or the host's adapter class.
    m.attr("hollin") = rt::import_module("harbex.query.services.planner.hollin");
    m.attr("MetadataAdapter") = rt::import_attr("harbex.query.services.planner.metadata_adapter", "MetadataAdapter");
    // Both attributes above are already on the module when it is handed over here, and the
    // functions below are defined only afterwards. Keep this order when adding import-time steps.
    fw::set_module(m);
    // The guidance record as a host reads it; its nested records follow the
    // dataset's metadata.
    rt::declare_types(m, R"(
from typing import Literal, TypedDict

class Guidance(TypedDict, total=False):
    """The field and permission guidance of one dataset ("fenwise_v1"): guidance_status "ready",
    "clarify_required" (the question asks for fields the dataset lacks) or "permission_enum_only"; the
    dataset, its field guidance (dimensions, metrics, date fields), its permission scope and default filters,
    what is missing and the next action."""
    contract: str
    guidance_status: Literal["ready", "clarify_required", "permission_enum_only"]
    query_execution_allowed: bool
    metadata_fingerprint: str
    dataset: dict[str, object]
    field_guidance: dict[str, object]
    permission_scope: dict[str, object]
    default_filters: list[dict[str, object]]
    missing_information: list[object]
    next_action: Literal["validate_filters_then_construct_query", "clarify_fields", "permission_enum_lookup_only"]
)");
    fw::export_tables(m);

    // Each wrapper opens a CallScope as its first local. It therefore exists before any work on
    // the arguments and is destroyed only after the return value has been built. A new wrapper
    // needs the same first line.
    rt::def(m, "_normalize", [](py::object value) {
        fw::CallScope scope; return fw::normalize(value); }, py::arg("value"));
    rt::def(m, "_normalize_case_sensitive", [](py::object value) {
        fw::CallScope scope; return fw::normalize_case_sensitive(value); },
          py::arg("value"));
    rt::def(m, "_field_labels", [](py::object field) {
        fw::CallScope scope; return fw::field_labels(field); }, py::arg("field"));
    rt::def(m, "_tokens", [](py::object value) {
        fw::CallScope scope; return fw::tokens(value); }, py::arg("value"));
    rt::def(m, "_contains_identifier", [](py::object text, py::object identifier) {
        fw::CallScope scope;
        // The text is checked and converted before the identifier, so when both arguments have the
        // wrong type the error names "text". Matching then works on the two UTF-32 strings rather
        // than on Python objects.
        rt::u32 t = rt::to_u32(rt::require_str(text, "text"));
        rt::u32 i = rt::to_u32(rt::require_str(identifier, "identifier"));
        return fw::contains_identifier(t, i);
    }, py::arg("text"), py::arg("identifier"));

    // The adapter is asked in a fixed order: datasets_rows, fields_rows, select_columns_rows,
    // fingerprint. The alias is looked up right after the first answer, so an unknown or ambiguous
    // one ends the call before the other three are made.
    rt::def(m, "_load_target_metadata", [](py::object adapter, py::object lookup) {
        fw::CallScope scope;
        return target_tuple(fw::load_target_metadata(adapter, lookup));
    }, py::arg("adapter"), py::arg("lookup"));
    // The lookup must hold dataset_alias and nothing else. Aliases are compared in normal form, so
    // two rows whose spelling differs only in what normalizing removes count as two matches and
    // raise ValueError; no match raises LookupError.
    rt::def(m, "_find_dataset", [](py::object datasets, py::object lookup) {
        fw::CallScope scope; return fw::find_dataset(datasets, lookup); },
          py::arg("datasets"), py::arg("lookup"));
    // A dataset whose category is not query_component gives an empty list. Otherwise the first
    // link per column name wins: links to this component naming "a", "b", "a" and "" give two
    // fields, "a" and "b", because repeats and empty names are skipped.
    rt::def(m, "_derived_component_fields", [](py::object dataset, py::object select_columns) {
        fw::CallScope scope;
        return fw::derived_component_fields(dataset, select_columns);
    }, py::arg("dataset"), py::arg("select_columns"));
    // A dict passed as advisory is an output: it receives duplicate_fields_deduped_count, and only
    // when rows were dropped. Three rows of the alias, two of them identical, return two rows and
    // store 1. Two rows that share a field_name but differ elsewhere are not duplicates in this
    // sense and raise ValueError.
    rt::def(m, "_validated_dataset_fields", [](py::object fields, py::object dataset, py::object advisory) {
        fw::CallScope scope;
        return fw::validated_dataset_fields(fields, dataset, advisory);
    }, py::arg("fields"), py::arg("dataset"), py::arg("advisory") = py::none());

    rt::def(m, "_is_formula", [](py::object field) {
        fw::CallScope scope; return as_bool(fw::is_formula(field)); }, py::arg("field"));
    rt::def(m, "_is_snapshot", [](py::object field) {
        fw::CallScope scope; return as_bool(fw::is_snapshot(field)); }, py::arg("field"));
    rt::def(m, "_compact_field", [](py::object field, py::object selection_source, py::object output_mode) {
        fw::CallScope scope;
        return fw::compact_field(field, selection_source, output_mode);
    }, py::arg("field"), py::arg("selection_source"), py::arg("output_mode"));
    // The native check yields no value, so a normal return is None and the caller has nothing to
    // inspect.
    rt::def(m, "_validate_output_size", [](py::object result, py::object output_mode) {
        fw::CallScope scope;
        fw::validate_output_size(result, output_mode);
        return py::none();
    }, py::arg("result"), py::arg("output_mode"));

    rt::def(m, "_field_score", [](py::object field, py::object normalized_query, py::object query_tokens) {
        fw::CallScope scope;
        return fw::field_score(field, normalized_query, query_tokens);
    }, py::arg("field"), py::arg("normalized_query"), py::arg("query_tokens"));
    rt::def(m, "_base_name_only_field_names", [](py::object fields, py::object normalized_query) {
        fw::CallScope scope;
        return fw::base_name_only_field_names(fields, normalized_query);
    }, py::arg("fields"), py::arg("normalized_query"));
    rt::def(m, "_select_fields", [](py::object fields, py::object query, py::object limit, py::object explicit_names,
                               py::object output_mode) {
        fw::CallScope scope;
        return fw::select_fields(fields, query, limit, explicit_names, output_mode);
    }, py::arg("fields"), py::arg("query"), py::arg("limit"), py::arg("explicit_names"), py::arg("output_mode"));
    rt::def(m, "_resolve_requested_fields", [](py::object fields, py::object requested_fields) {
        fw::CallScope scope;
        // The native pair is unpacked and rebuilt as a Python tuple, with the resolved fields
        // first and the unknown names second.
        auto [selected, unknown] = fw::resolve_requested_fields(fields, requested_fields);
        return py::make_tuple(selected, unknown);
    }, py::arg("fields"), py::arg("requested_fields"));
    rt::def(m, "_component_short_label_fields", [](py::object fields, py::object query) {
        fw::CallScope scope;
        return fw::component_short_label_fields(fields, query);
    }, py::arg("fields"), py::arg("query"));

    rt::def(m, "_is_date_field", [](py::object field) {
        fw::CallScope scope; return as_bool(fw::is_date_field(field)); }, py::arg("field"));
    rt::def(m, "_ordered_date_fields", [](py::object dimensions) {
        fw::CallScope scope; return fw::ordered_date_fields(dimensions); },
          py::arg("dimensions"));

    rt::def(m, "_has_department_filter_value", [](py::object query) {
        fw::CallScope scope; return as_bool(fw::has_department_filter_value(query)); },
          py::arg("query"));
    rt::def(m, "_permission_scope", [](py::object dataset_alias, py::object datasets, py::object fields,
                                  py::object select_columns, py::object query, py::object explicit_names,
                                  py::object output_mode, py::object max_components) {
        fw::CallScope scope;
        return fw::permission_scope(dataset_alias, datasets, fields, select_columns, query, explicit_names, output_mode,
                                    max_components);
    }, py::arg("dataset_alias"), py::arg("datasets"), py::arg("fields"), py::arg("select_columns"), py::arg("query"),
       py::arg("explicit_names"), py::arg("output_mode"), py::arg("max_components"));
    rt::def(m, "_default_filters", [](py::object dataset_alias, py::object fields, py::object select_columns) {
        fw::CallScope scope;
        return fw::default_filters(dataset_alias, fields, select_columns);
    }, py::arg("dataset_alias"), py::arg("fields"), py::arg("select_columns"));

    // Arguments arrive as plain objects, so the binding itself turns no type away and the checks
    // happen further in. Only adapter and dataset_alias may be positional. The default objects are
    // made once at import and shared by later calls, which is why requested_fields defaults to an
    // immutable tuple and not a list.
    rt::def(m, "build_guidance", [](py::object adapter, py::object dataset_alias, py::object query,
                               py::object requested_fields, py::object output_mode, py::object max_dimensions,
                               py::object max_metrics, py::object max_components) {
        fw::CallScope scope;
        return fw::build_guidance(adapter, dataset_alias, query, requested_fields, output_mode, max_dimensions,
                                  max_metrics, max_components);
    }, "The fenwise_v1 guidance dict of one authorised dataset (named by dataset_alias) for a question: the "
       "dimensions and metrics it may use, its date fields, permission filters and default filters, a status and "
       "the next action; never runs a query. Raises TypeError on arguments of the wrong type, ValueError or "
       "LookupError with a bare code (query_too_long, dataset_not_found_in_current_scope, ...) when the request or "
       "the metadata does not fit.",
       py::arg("adapter"), py::arg("dataset_alias"), py::kw_only(), py::arg("query") = "",
       py::arg("requested_fields") = py::tuple(), py::arg("output_mode") = "contract", py::arg("max_dimensions") = 8,
       py::arg("max_metrics") = 8, py::arg("max_components") = 32,
       rt::types("adapter: harbex.query.services.planner.metadata_adapter.MetadataAdapter, dataset_alias: str, query: str, requested_fields: Sequence[str], output_mode: str, "
                 "max_dimensions: int, max_metrics: int, max_components: int -> Guidance"));
    rt::call_interface(m);
    // The capsule stores only the address of this struct, so it must be static to outlive the init
    // function. release() gives up the reference without dropping it, which keeps the function
    // object alive even if the attribute is later rebound; its address then cannot be reused by
    // another object and comparing against own_function stays meaningful. The attribute exists
    // only after the def above.
    static fw::GuidanceLoan loan{py::object(m.attr("build_guidance")).release().ptr(), &fw::lend_next()};
    // A capsule keeps the name pointer without copying the text, which works because the name is a
    // constant with static lifetime. There is no destructor since the struct is not heap memory.
    PyObject* capsule = PyCapsule_New(&loan, fw::kGuidanceLoanCapsule, nullptr);
    // On failure PyCapsule_New has already set the Python error, which this exception picks up and
    // carries out of the import.
    if (!capsule) throw py::error_already_set();
    // PyCapsule_New returns a new reference, so it is stolen; borrowing would add a second one
    // that nobody releases. The attribute name has to equal the last part of the capsule's name,
    // because PyCapsule_Import finds the capsule by following that dotted path.
    m.attr("_guidance_loan") = py::reinterpret_steal<py::object>(capsule);
}
