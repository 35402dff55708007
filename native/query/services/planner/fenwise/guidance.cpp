// build_guidance: the argument checks, then the fixed pipeline over one
// metadata snapshot, then the size guard on the finished record.
#include "fenwise.hpp"

#include <optional>

namespace harbex::fenwise {

namespace {

// The result holds the very row objects of the table, in the order of the positions: at = {2, 0}
// gives [table[2], table[0]]. Positions are not range checked, so they must come from a model made
// for this same table.
py::list rows_at(const py::list& table, const std::vector<size_t>& at) {
    py::list out(static_cast<Py_ssize_t>(at.size()));
    for (size_t i = 0; i < at.size(); ++i) {
        PyObject* row = PyList_GET_ITEM(table.ptr(), at[i]);
        // PyList_GET_ITEM borrows and PyList_SET_ITEM steals a reference; without this increment
        // the row would be freed while the table still holds it.
        Py_INCREF(row);
        PyList_SET_ITEM(out.ptr(), static_cast<Py_ssize_t>(i), row);
    }
    return out;
}

// The call's key among the kept records, when it can have one: the tables
// are those of the kept records and every text is an exact str.
std::optional<ResultKey> result_key(const TargetView& view, py::handle query, const py::list& requested, bool full,
                                    long long max_dimensions, long long max_metrics, long long max_components,
                                    py::handle output_mode) {
    // Without a results store there is nowhere to look or keep. A str subclass may define its own
    // equality or hash, so a call that passes one gets no key and is computed in full.
    if (!view.results || !PyUnicode_CheckExact(query.ptr()) || !PyUnicode_CheckExact(output_mode.ptr()))
        return std::nullopt;
    ResultKey key;
    key.dataset_at = view.dataset_at;
    // The key owns references to the query and the names, so it can outlive the call once it is
    // moved into the store.
    key.query = py::reinterpret_borrow<py::object>(query);
    for (py::handle name : requested) {
        if (!PyUnicode_CheckExact(name.ptr())) return std::nullopt;
        key.requested.push_back(py::reinterpret_borrow<py::object>(name));
    }
    // The output mode enters the key as this flag, not as its text; build_guidance has by then
    // refused everything but the two known modes, so the flag tells them apart.
    key.full = full;
    key.max_dimensions = max_dimensions;
    key.max_metrics = max_metrics;
    key.max_components = max_components;
    return key;
}

// The unknown requested names of kept choices, the call's own objects.
py::list unknown_names(const KeptChoices& kept, const ResultKey& key) {
    // kept.unknown holds positions in the requested list, not names. They fit key.requested
    // because the choices were found under an equal key: with requested [a, b, c] and unknown {2},
    // the result is [c].
    py::list names(static_cast<Py_ssize_t>(kept.unknown.size()));
    for (size_t i = 0; i < kept.unknown.size(); ++i) {
        PyObject* name = key.requested[kept.unknown[i]].ptr();
        Py_INCREF(name);
        PyList_SET_ITEM(names.ptr(), static_cast<Py_ssize_t>(i), name);
    }
    return names;
}

// The dataset part of the record.
py::dict dataset_record(py::handle dataset, py::handle alias, py::handle category) {
    py::dict record = rt::sized_dict(5);
    PyObject* d = record.ptr();
    set_item(d, rt::interned<"dataset_alias">(), alias);
    set_item(d, rt::interned<"dataset_name">(), optional<"dataset_name">(dataset, empty_text()));
    // The display name is read from the row's description, not from a key of its own name; an
    // absent one falls back to the empty text.
    set_item(d, rt::interned<"display_name_zh">(), optional<"description">(dataset, empty_text()));
    set_item(d, rt::interned<"table_id">(), optional<"table_id">(dataset, empty_text()));
    set_item(d, rt::interned<"dataset_category">(), category);
    return record;
}

// The date fields and the default filters of a model, of the call's rows.
py::list model_dates(const TargetModel& model, const py::list& all_fields) {
    py::list dates;
    // The same cap as the path without a model, which cuts its ordered list down to
    // MAX_DATE_FIELDS afterwards.
    for (size_t i = 0; i < model.dates.size() && i < MAX_DATE_FIELDS; ++i)
        dates.append(date_entry(PyList_GET_ITEM(all_fields.ptr(), model.dates[i])));
    return dates;
}

py::list model_default_filters(const TargetModel& model, const py::list& all_fields) {
    // The list starts with empty slots and each is filled exactly once. The entries follow the
    // order of model.default_filters, and kept_default_filters relies on that order to find the
    // row of entry i.
    py::list defaults(static_cast<Py_ssize_t>(model.default_filters.size()));
    Py_ssize_t at = 0;
    for (const auto& [row, source] : model.default_filters)
        PyList_SET_ITEM(defaults.ptr(), at++,
                        default_filter_entry(PyList_GET_ITEM(all_fields.ptr(), row), source).release().ptr());
    return defaults;
}

// A list of copies of the dicts it holds.
py::list dicts_copy(py::handle list) {
    // One level deep: the dicts are new but their values are shared. That is enough where the
    // values are leaves, which record_copy checks before it keeps a record.
    Py_ssize_t n = PyList_GET_SIZE(list.ptr());
    py::list copy(n);
    for (Py_ssize_t i = 0; i < n; ++i)
        PyList_SET_ITEM(copy.ptr(), i, rt::dict_copy(PyList_GET_ITEM(list.ptr(), i)).release().ptr());
    return copy;
}

// The result is borrowed: it lives as long as the record holds it under that key. Callers that
// replace the value finish copying it before set_item drops the old one.
PyObject* part(PyObject* record, py::handle key) {
    PyObject* v = PyDict_GetItemWithError(record, key.ptr());
    if (!v) throw py::error_already_set();
    return v;
}

// A value that never changes.
bool leaf(PyObject* v) {
    // The exact checks leave out subclasses of str, int and float, whose instances can carry
    // attributes that change. Lists, dicts and tuples are not leaves either.
    return v == Py_None || PyBool_Check(v) || PyUnicode_CheckExact(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v);
}

// Every value of the dict is a leaf.
bool leaf_dict(PyObject* dict) {
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Next(dict, &pos, &key, &value))
        if (!leaf(value)) return false;
    return true;
}

// Every item of the list is a dict of leaves (dicts), or a leaf.
bool leaves_in(PyObject* list, bool dicts) {
    // An empty list passes in both forms.
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        if (!dicts) {
            if (!leaf(item)) return false;
            continue;
        }
        if (!PyDict_CheckExact(item) || !leaf_dict(item)) return false;
    }
    return true;
}

// Every default filter entry holds leaves but in its filter configuration.
bool leaf_entries(PyObject* defaults) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(defaults); ++i) {
        PyObject* entry = PyList_GET_ITEM(defaults, i);
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        // The key is compared by identity with the interned string. An equal key that is another
        // object counts as an ordinary one, so a dict under it fails the leaf test and the record
        // is simply not kept.
        while (PyDict_Next(entry, &pos, &key, &value))
            if (key != rt::interned<"filter_config">().ptr() && !leaf(value)) return false;
    }
    return true;
}

// The default filters of a kept record for this call: each entry and its
// configuration copied, a configuration value that is a container this
// call's row's own.
py::list kept_default_filters(PyObject* kept, const TargetModel& model, const py::list& all_fields) {
    Py_ssize_t n = PyList_GET_SIZE(kept);
    py::list defaults(n);
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::dict entry = rt::dict_copy(PyList_GET_ITEM(kept, i));
        py::dict config = rt::dict_copy(part(entry.ptr(), rt::interned<"filter_config">()));
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        // The keys are gathered first and the values replaced after the walk, so the dict is not
        // written to while PyDict_Next runs over it. The borrowed keys stay valid because config
        // keeps holding them.
        std::vector<PyObject*> own;
        while (PyDict_Next(config.ptr(), &pos, &key, &value))
            if (!leaf(value)) own.push_back(key);
        if (!own.empty()) {
            // Entry i of the kept list belongs to model.default_filters[i], whose first member is
            // the position of its row in all_fields. This needs the model and the tables the
            // record was made from.
            PyObject* row = PyList_GET_ITEM(all_fields.ptr(), model.default_filters[static_cast<size_t>(i)].first);
            PyObject* row_config = part(row, rt::interned<"filter_config">());
            // A container, such as a list of filter values, is taken from this call's row, so the
            // result shares it with the caller's own metadata and not with the kept record or the
            // tables of an earlier call.
            for (PyObject* k : own) set_item(config.ptr(), k, part(row_config, k));
        }
        set_item(entry.ptr(), rt::interned<"filter_config">(), config);
        PyList_SET_ITEM(defaults.ptr(), i, entry.release().ptr());
    }
    return defaults;
}

// The record to keep, none when a copy would not hold the very values the
// steps give: the parts a kept record's copy copies are its own, and hold
// only values that never change.
py::object record_copy(py::handle made) {
    PyObject* fields = part(made.ptr(), rt::interned<"field_guidance">());
    PyObject* scope = part(made.ptr(), rt::interned<"permission_scope">());
    // The checks run before anything is copied, so a refusal costs no copy. Blocked filter fields
    // are tested as plain leaves, the other lists as dicts of leaves; filter configurations may
    // hold containers, because kept_default_filters replaces those.
    if (!leaves_in(part(fields, rt::interned<"dimensions">()), true) ||
        !leaves_in(part(fields, rt::interned<"metrics">()), true) ||
        !leaves_in(part(scope, rt::interned<"filter_fields">()), true) ||
        !leaves_in(part(scope, rt::interned<"blocked_filter_fields">()), false) ||
        !leaf_dict(part(made.ptr(), rt::interned<"dataset">())) ||
        !leaves_in(part(fields, rt::interned<"date_fields">()), true) ||
        !leaf_entries(part(made.ptr(), rt::interned<"default_filters">())))
        return py::object();
    // A shallow copy: the nested parts still belong to the record handed to the caller until the
    // lines below replace them one by one. A part left shared would let the caller's later changes
    // reach the kept record.
    py::dict record = rt::dict_copy(made);
    PyObject* r = record.ptr();
    py::dict guidance = rt::dict_copy(part(r, rt::interned<"field_guidance">()));
    PyObject* g = guidance.ptr();
    set_item(g, rt::interned<"dimensions">(), dicts_copy(part(g, rt::interned<"dimensions">())));
    set_item(g, rt::interned<"metrics">(), dicts_copy(part(g, rt::interned<"metrics">())));
    set_item(g, rt::interned<"date_fields">(), dicts_copy(part(g, rt::interned<"date_fields">())));
    set_item(r, rt::interned<"field_guidance">(), guidance);
    set_item(r, rt::interned<"dataset">(), rt::dict_copy(part(r, rt::interned<"dataset">())));
    PyObject* defaults = part(r, rt::interned<"default_filters">());
    py::list own_defaults(PyList_GET_SIZE(defaults));
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(defaults); ++i) {
        py::dict entry = rt::dict_copy(PyList_GET_ITEM(defaults, i));
        set_item(entry.ptr(), rt::interned<"filter_config">(),
                 rt::dict_copy(part(entry.ptr(), rt::interned<"filter_config">())));
        PyList_SET_ITEM(own_defaults.ptr(), i, entry.release().ptr());
    }
    set_item(r, rt::interned<"default_filters">(), own_defaults);
    set_item(r, rt::interned<"permission_scope">(), scope_copy(part(r, rt::interned<"permission_scope">())));
    set_item(r, rt::interned<"missing_information">(), rt::list_copy(part(r, rt::interned<"missing_information">())));
    return record;
}

// The record kept with the choices, as this call makes it: the kept one's
// dicts and lists copied, what it holds of the caller and the containers it
// holds of the rows this call's own (the leaves are the rows' very values).
py::dict kept_record(const KeptChoices& kept, const ResultKey& key, const TargetModel& model, const Target& t,
                     py::handle output_mode) {
    py::object source = kept.record;  // held: a call made meanwhile may replace it
    py::dict record = rt::dict_copy(source);
    PyObject* r = record.ptr();
    // Overwriting an existing key keeps its place in a dict, so the copy has the same key order as
    // the record first built, and with it the same order when written out.
    set_item(r, rt::interned<"metadata_fingerprint">(), t.fingerprint);
    set_item(r, rt::interned<"dataset">(), rt::dict_copy(part(r, rt::interned<"dataset">())));
    py::dict guidance = rt::dict_copy(part(r, rt::interned<"field_guidance">()));
    PyObject* g = guidance.ptr();
    set_item(g, rt::interned<"output_mode">(), output_mode);
    set_item(g, rt::interned<"dimensions">(), dicts_copy(part(g, rt::interned<"dimensions">())));
    set_item(g, rt::interned<"metrics">(), dicts_copy(part(g, rt::interned<"metrics">())));
    // The names are rebuilt from the key of this call, so the list is new and holds the caller's
    // own string objects.
    set_item(g, rt::interned<"unknown_requested_fields">(), unknown_names(kept, key));
    set_item(g, rt::interned<"date_fields">(), dicts_copy(part(g, rt::interned<"date_fields">())));
    set_item(r, rt::interned<"field_guidance">(), guidance);
    set_item(r, rt::interned<"permission_scope">(), scope_copy(part(r, rt::interned<"permission_scope">())));
    set_item(r, rt::interned<"default_filters">(),
             kept_default_filters(part(r, rt::interned<"default_filters">()), model, t.all_fields));
    set_item(r, rt::interned<"missing_information">(), rt::list_copy(part(r, rt::interned<"missing_information">())));
    return record;
}

// A one-shot mark, reached through lend_next: non-zero means the next build_guidance call may
// return a kept record itself. It stays set until that call reads and clears it.
int g_lend_next = 0;

}  // namespace

int& lend_next() { return g_lend_next; }

// There are three ways through. A call whose key has a kept record returns a copy of it early. A
// call with kept choices but no record rebuilds the record from those choices, without scoring the
// question. Any other call selects fields and scope in full and, if it has a key, keeps its
// choices. Separately, a null model means the rows are filtered, validated and classified here
// instead of being picked by position. Kept choices imply a key, and a key implies a model and a
// results store, so the dereferences below rest on that chain.
py::dict build_guidance(py::handle adapter, py::handle dataset_alias, py::handle query, py::handle requested_fields,
                        py::handle output_mode, py::handle max_dimensions_arg, py::handle max_metrics_arg,
                        py::handle max_components_arg) {
    // A call the component lookup marked may lend a kept record (loan.hpp);
    // the mark is for this call alone.
    bool lend = g_lend_next != 0;
    // Cleared before the first check can throw; otherwise a refused call would leave the mark to a
    // later, unrelated one.
    g_lend_next = 0;
    rt::require_str(query, "query");
    rt::require_str(dataset_alias, "dataset_alias");
    rt::require_str(output_mode, "output_mode");
    long long max_dimensions = number_arg(max_dimensions_arg, "max_dimensions");
    long long max_metrics = number_arg(max_metrics_arg, "max_metrics");
    long long max_components = number_arg(max_components_arg, "max_components");
    if (PyUnicode_GET_LENGTH(query.ptr()) > MAX_QUERY_CHARS) rt::raise_query_too_long(MAX_QUERY_CHARS);
    // After the next line full decides the mode alone: true for "full", false for "contract".
    bool full = text_is<"full">(output_mode);
    if (!full && !text_is<"contract">(output_mode)) throw py::value_error("unsupported_output_mode");
    // The limits are checked together, so max_metrics = 0 fails the call even when the other two
    // are valid.
    if (max_dimensions < 1 || max_metrics < 1 || max_components < 1) rt::raise_coded(PyExc_ValueError, "invalid_output_limit", "max_dimensions, max_metrics and max_components must each be 1 or more; pass a larger number or leave the default");

    py::dict lookup;
    lookup[rt::interned<"dataset_alias">()] = dataset_alias;
    Target t = read_target_tables(adapter, lookup);
    // What the metadata alone decides, when these tables were seen before.
    TargetView view = target_view(t.datasets, t.all_fields, t.all_select_columns, t.dataset,
                                  kept_tables_generation(adapter));
    // A plain pointer into the view, which stays in scope to the end of the function and keeps the
    // model alive.
    const TargetModel* model = view.model.get();
    py::list requested;
    std::optional<ResultKey> key;
    // What a record kept for this call chose, when there is one.
    std::shared_ptr<const KeptChoices> kept;
    if (model) {
        // The fingerprint is read before the key is looked up, because kept choices are matched
        // against it as well as against the key.
        t.fingerprint = call_method<"fingerprint">(adapter);
        // Nothing read from here to the requested names can fail.
        requested = requested_names(requested_fields);
        // A missing key does not stop the call; it means nothing is looked up and nothing is kept
        // for it.
        key = result_key(view, query, requested, full, max_dimensions, max_metrics, max_components, output_mode);
        if (key) kept = kept_choices(*view.results, *key, t.fingerprint);
        // The record appears in stages: the first call with a key keeps its choices, the second
        // rebuilds from them and stores a record, and later ones return here. A lent record is the
        // kept object itself, so whoever receives it must not change it; other callers get their
        // own copy.
        if (kept && kept->record)
            return lend ? py::reinterpret_borrow<py::dict>(kept->record)
                        : kept_record(*kept, *key, *model, t, output_mode);
        t.fields = rows_at(t.all_fields, model->fields);
        t.select_columns = rows_at(t.all_select_columns, model->links);
    } else {
        // This comes before t.fields is read below; the path with a model fills the same two
        // members by position instead.
        filter_target_rows(t);
        t.fingerprint = call_method<"fingerprint">(adapter);
    }
    py::object alias = required<"dataset_alias">(t.dataset);
    py::list fields = t.fields;

    py::list dataset_fields;
    py::object deduped_count;
    if (model) {
        deduped_count = model->deduped;
    } else {
        // A dataset with no field rows gets rows derived from its select columns. They replace
        // fields for the rest of the call, so the permission scope works on them too.
        if (fields.size() == 0) fields = derived_component_fields(t.dataset, t.all_select_columns);
        py::dict dedup_advisory;
        dataset_fields = validated_dataset_fields(fields, t.dataset, dedup_advisory);
        deduped_count = rt::get(dedup_advisory, rt::interned<"duplicate_fields_deduped_count">(), py::int_(0));
        // Read after the validation, so bad field rows are reported before a bad requested list.
        // The path with a model can read the names earlier because nothing in between fails there.
        requested = requested_names(requested_fields);
    }
    // The hollin functions the record asks, when it is to be kept.
    HollinAsked asked;
    // Declared after asked, so it is destroyed first, also when an exception leaves the function;
    // the recording never outlives what it writes to.
    std::optional<HollinRecording> recording;
    if (key && !kept) recording.emplace(asked);
    py::set explicit_names;
    py::list unknown_fields;
    if (kept) {
        // With kept choices explicit_names and dataset_fields stay empty; the steps that read them
        // are skipped on that path.
        unknown_fields = unknown_names(*kept, *key);
    } else {
        if (model) dataset_fields = rows_at(t.all_fields, model->dataset_fields);
        std::tie(explicit_names, unknown_fields) = resolve_requested_names(dataset_fields, requested);
    }
    py::object category = optional<"dataset_category">(t.dataset, empty_text());
    // For such a dataset, fields that component_short_label_fields finds for the query join the
    // explicit names, as if requested. They do not touch unknown_fields, so they cannot change the
    // status.
    bool component = text_is<"query_component">(category);
    if (component && !kept)
        for (py::handle name : component_short_label_fields(dataset_fields, query)) explicit_names.add(name);

    py::list dimensions, metrics;
    if (model) {
        dimensions = rows_at(t.all_fields, model->dimensions);
        metrics = rows_at(t.all_fields, model->metrics);
    } else {
        // A row of any other type enters neither list, and so none of the counts below.
        for (py::handle row : dataset_fields) {
            py::object type = required<"field_type">(row);
            if (text_is<"dimension">(type)) dimensions.append(row);
            else if (text_is<"metric">(type)) metrics.append(row);
        }
    }
    // What this call chooses, kept with its record when it has a key.
    KeptChoices made;
    // Empty when the choices are kept; the places that dereference it are all on the path without
    // them.
    std::optional<ScoredQuery> question;
    // The sizes stay kUnsized on the kept path, which returns before the size guard would use
    // them.
    size_t dimension_bytes = kUnsized, metric_bytes = kUnsized;
    py::list selected_dimensions, selected_metrics;
    if (kept) {
        // The kept record's choices, made into records of this call's rows:
        // the tables hold the very values it was made of.
        selected_dimensions =
            compact_fields(dimensions, kept->dimensions, output_mode, &kept_selection(*view.results, false));
        selected_metrics = compact_fields(metrics, kept->metrics, output_mode, &kept_selection(*view.results, true));
    } else {
        // The question's own form is made once for both selections and the scope.
        question = scored_query(normalize(query));
        // False picks the store for dimensions, true the one for metrics. A view can have results
        // while the call has no key, for instance when a requested name is a str subclass; the
        // selections then still use these stores but record no choices.
        KeptSelection* kept_dimensions = view.results ? &kept_selection(*view.results, false) : nullptr;
        KeptSelection* kept_metrics = view.results ? &kept_selection(*view.results, true) : nullptr;
        selected_dimensions = select_fields(dimensions, query, py::int_(max_dimensions), explicit_names, output_mode,
                                            &*question, &dimension_bytes, key ? &made.dimensions : nullptr,
                                            kept_dimensions);
        selected_metrics = select_fields(metrics, query, py::int_(max_metrics), explicit_names, output_mode,
                                         &*question, &metric_bytes, key ? &made.metrics : nullptr, kept_metrics);
    }

    // An unknown name outranks the component case, here and in the next action: a component
    // dataset with one unknown name gives clarify_required, clarify_fields and missing information
    // ["fields"].
    bool unresolved = unknown_fields.size() > 0;
    py::handle status = unresolved  ? rt::interned<"clarify_required">()
                        : component ? rt::interned<"permission_enum_only">()
                                    : rt::interned<"ready">();
    py::handle next_action = unresolved  ? rt::interned<"clarify_fields">()
                             : component ? rt::interned<"permission_enum_lookup_only">()
                                         : rt::interned<"validate_filters_then_construct_query">();

    py::dict record = rt::sized_dict(10);
    PyObject* r = record.ptr();
    set_item(r, rt::interned<"contract">(), rt::interned<CONTRACT_TEXT>());
    set_item(r, rt::interned<"guidance_status">(), status);
    // False whatever the status, "ready" included.
    set_item(r, rt::interned<"query_execution_allowed">(), Py_False);
    set_item(r, rt::interned<"metadata_fingerprint">(), t.fingerprint);

    set_item(r, rt::interned<"dataset">(), dataset_record(t.dataset, alias, category));

    size_t formula_count = 0, snapshot_count = 0;
    py::list dates;
    if (model) {
        formula_count = model->formula_count;
        snapshot_count = model->snapshot_count;
        dates = model_dates(*model, t.all_fields);
    } else {
        // Counted over all metrics of the dataset, not just the selected ones. A row that is both
        // a formula and a snapshot adds to both counts.
        for (py::handle row : metrics) {
            if (is_formula(row)) ++formula_count;
            if (is_snapshot(row)) ++snapshot_count;
        }
        dates = ordered_date_fields(dimensions);
        if (dates.size() > MAX_DATE_FIELDS)
            if (PyList_SetSlice(dates.ptr(), MAX_DATE_FIELDS, PyList_GET_SIZE(dates.ptr()), nullptr) < 0)
                throw py::error_already_set();
    }
    py::dict guidance = rt::sized_dict(13);
    PyObject* g = guidance.ptr();
    set_item(g, rt::interned<"output_mode">(), output_mode);
    set_item(g, rt::interned<"dimensions">(), selected_dimensions);
    set_item(g, rt::interned<"metrics">(), selected_metrics);
    // The counts are those before the limits: 40 dimensions of which 10 are selected give
    // dimension_count 40 and truncated True.
    set_item(g, rt::interned<"dimension_count">(), py::int_(dimensions.size()));
    set_item(g, rt::interned<"metric_count">(), py::int_(metrics.size()));
    set_item(g, rt::interned<"formula_field_count">(), py::int_(formula_count));
    set_item(g, rt::interned<"snapshot_field_count">(), py::int_(snapshot_count));
    set_item(g, rt::interned<"formula_rule">(), rt::interned<FORMULA_RULE_TEXT>());
    set_item(g, rt::interned<"snapshot_rule">(), rt::interned<SNAPSHOT_RULE_TEXT>());
    set_item(g, rt::interned<"unknown_requested_fields">(), unknown_fields);
    set_item(g, rt::interned<"duplicate_fields_deduped_count">(), deduped_count);
    set_item(g, rt::interned<"date_fields">(), dates);
    set_item(g, rt::interned<"truncated">(),
             selected_dimensions.size() < dimensions.size() || selected_metrics.size() < metrics.size() ? Py_True
                                                                                                       : Py_False);
    set_item(r, rt::interned<"field_guidance">(), guidance);

    // Chosen by output mode, as the scope rows depend on it. It is null without a results store,
    // which the kept path cannot meet.
    ImageScope* image = view.results ? &image_scope(*view.results, full) : nullptr;
    if (kept) {
        // An own shared pointer keeps the rows alive through the scope's making, whatever happens
        // to the image meanwhile. If the image has none yet, they are made from this call's
        // tables.
        std::shared_ptr<const ScopeRows> rows = image->rows;
        if (!rows)
            rows = std::make_shared<const ScopeRows>(scope_rows(alias, t.datasets, fields, t.select_columns, output_mode));
        set_item(r, rt::interned<"permission_scope">(), kept_scope_record(*image, rows, t.datasets, kept->scope));
    } else {
        set_item(r, rt::interned<"permission_scope">(),
                 permission_scope(alias, t.datasets, fields, t.select_columns, query, explicit_names, output_mode,
                                  py::int_(max_components), &*question, key ? &made.scope : nullptr, image));
    }
    if (model) {
        // Both paths start from all_fields, not from the rows filtered for the dataset; the
        // positions in the model count in that full list.
        set_item(r, rt::interned<"default_filters">(), model_default_filters(*model, t.all_fields));
    } else {
        set_item(r, rt::interned<"default_filters">(), default_filters(alias, t.all_fields, t.select_columns));
    }
    py::list missing;
    if (unresolved) missing.append(rt::interned<"fields">());
    set_item(r, rt::interned<"missing_information">(), missing);
    set_item(r, rt::interned<"next_action">(), next_action);

    // A kept record's size was checked when it was made: this one is of the
    // same texts.
    if (kept) {
        // The store gets a separate copy, so the caller may change the returned record freely. If
        // record_copy gives none, the slot stays empty and the next call with this key rebuilds
        // from the choices again.
        if (!kept->record) kept->record = record_copy(record);
        return record;
    }
    // This has to come before keep_choices: a record that is too large throws here, so its choices
    // are not kept and later calls may skip the check.
    validate_output_size(record, output_mode,
                         {{guidance, rt::interned<"dimensions">(), dimension_bytes},
                          {guidance, rt::interned<"metrics">(), metric_bytes}});
    if (key) {
        // Recording ends before asked is handed over, so the list is complete and nothing
        // keep_choices does is added to it.
        recording.reset();
        keep_choices(*view.results, std::move(*key), asked, t.fingerprint, unknown_fields, std::move(made));
    }
    return record;
}

}  // namespace harbex::fenwise
