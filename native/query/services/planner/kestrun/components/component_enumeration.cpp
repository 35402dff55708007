// The way to a component field's authorised values, which the host holds:
// the field's component reference (the execution record's own entry, or the
// adapter's link and dataset rows that give its table id), the enumeration
// of its values through the host's callback (tried twice; a failure kept as
// a scrubbed summary) and the disclosure made when a component cannot be
// enumerated. How the values are compared and found in a question is
// enum_access.cpp.
#include "components/enum_access.hpp"

#include "metadata_snapshot.hpp"
#include "rt/scrub.hpp"

#include <optional>
#include <vector>

namespace harbex::kestrun {

namespace {

// Counted in code points. The same figure caps a stored summary and tells shown_error_summary that
// a summary was probably cut, so the two uses must stay on one constant.
constexpr size_t kSummaryLength = 200;

// True for a str of length zero and for nothing else: None and the number 0 are not empty text
// here, so a table id of 0 still counts as an id.
bool is_empty_text(py::handle value) { return rt::is_str(value) && PyUnicode_GET_LENGTH(value.ptr()) == 0; }

// The names are read from the exception classes at call time, so a renamed class is followed
// without a change here; a class that is gone makes the lookup raise.
py::set auth_error_type_names() {
    py::module_ exceptions = rt::import_module("harbex.auth.exceptions");
    py::set names;
    names.add(exceptions.attr("NotAuthenticatedError").attr("__name__"));
    names.add(exceptions.attr("TokenFetchError").attr("__name__"));
    return names;
}

py::object enum_limit(py::handle limit) {
    if (rt::is_int(limit)) return py::reinterpret_borrow<py::object>(limit);
    if (!rt::is_bool(limit) && PyNumber_Check(limit.ptr())) {
        PyObject* n = PyNumber_Long(limit.ptr());
        if (!n) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(n);
    }
    rt::type_error("limit", "int", limit);
}

// None means that the caller wants no failure summaries. Anything else must be a list, because
// auto_enum_component_values later appends to it as one without looking again.
py::object errors_list(py::handle errors) {
    if (errors.is_none()) return py::none();
    return rt::require_list(errors, "errors");
}

// dedupe_values over a list of non-empty exact strs: a short list is read
// pairwise (two exact strs are equal as their texts are), a long one through
// the module's function.
py::list dedupe_texts(py::list texts) {
    const Py_ssize_t n = PyList_GET_SIZE(texts.ptr());
    // The function is looked up at call time, and the pairwise reading stands in for it only while
    // it is the module's own; a replacement gets the list through dedupe_values.
    py::object fn = planner_fn("_deduplicate");
    // At 32 texts the pairwise reading makes at most 32 * 31 / 2 = 496 comparisons; longer lists
    // go to the module's function.
    bool plain = n <= 32 && planner_fn_is_own("_deduplicate", fn);
    // A str subclass may define its own equality, which same_str would not ask, so a single such
    // item sends the whole list the other way.
    for (Py_ssize_t i = 0; i < n && plain; ++i) plain = PyUnicode_CheckExact(PyList_GET_ITEM(texts.ptr(), i));
    if (!plain) return dedupe_values(texts);
    py::list out;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* v = PyList_GET_ITEM(texts.ptr(), i);
        bool seen = false;
        // Comparing with what is already in out keeps the first of equal texts and the order of
        // first appearance.
        for (Py_ssize_t j = 0; j < PyList_GET_SIZE(out.ptr()) && !seen; ++j) seen = rt::same_str(PyList_GET_ITEM(out.ptr(), j), v);
        if (!seen && PyList_Append(out.ptr(), v) < 0) throw py::error_already_set();
    }
    return out;
}

// Answers the first dict entry whose field_name equals the name, as the entry itself and not a
// copy, or None when the record has no components or none fits. Items that are not dicts are
// passed over.
py::object component_of(py::handle execution, py::handle field_name) {
    py::object components = rt::get(execution, rt::interned<"filter_components">());
    if (!rt::truthy(components)) return py::none();
    py::handle key = rt::interned<"field_name">();
    auto is_it = [&](py::handle entry) {
        if (!rt::is_dict(entry)) return false;
        py::object name = rt::get(entry, key);
        // Two exact strs are compared directly; other types go through Python equality, which may
        // run code of their own.
        if (PyUnicode_CheckExact(name.ptr()) && PyUnicode_CheckExact(field_name.ptr()))
            return rt::same_str(name.ptr(), field_name.ptr());
        return rt::py_equal(name, field_name);
    };
    if (PyList_CheckExact(components.ptr())) {
        // Read by index: a comparison of exact strs runs no code that could
        // change the list.
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(components.ptr()); ++i) {
            // The entry is held by a reference of its own and the size is read again on each turn,
            // because the Python equality in is_it could change the list.
            py::object entry = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(components.ptr(), i));
            if (is_it(entry)) return entry;
        }
        return py::none();
    }
    for (py::handle entry : components)
        if (is_it(entry)) return py::reinterpret_borrow<py::object>(entry);
    return py::none();
}

// visit(row) for each row until it answers false; a list is read by index
// as its iterator reads it, without the iterator.
template <class F>
void for_each_row(py::handle rows, F&& visit) {
    if (PyList_CheckExact(rows.ptr())) {
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows.ptr()); ++i) {
            // The row is held while visit runs, so it outlives a change that visit might cause to
            // the list.
            py::object row = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows.ptr(), i));
            if (!visit(row)) return;
        }
        return;
    }
    for (py::handle row : rows)
        if (!visit(row)) return;
}

// str(value) as an exact str.
py::str exact_text(py::handle value) {
    // str() may hand back a str subclass. Rebuilding it from its code points gives a plain str,
    // which the kept tuples and the direct comparisons can take without running foreign code.
    py::str shown = rt::text_of(value);
    if (PyUnicode_CheckExact(shown.ptr())) return shown;
    return rt::from_u32(rt::to_u32(shown));
}

// str(row.get(key, "")) == text, text a str; the row's own str is compared
// as it stands.
bool row_text_is(py::handle row, const RowKey& key, py::handle text) {
    // The quick way needs a plain dict and a plain str in it. A missing key, a value of another
    // type or another kind of mapping falls through to the general reading below, where a missing
    // key counts as the empty text.
    if (PyDict_CheckExact(row.ptr())) {
        PyObject* own = row_item(row.ptr(), key);
        if (own && PyUnicode_CheckExact(own)) return rt::same_str(own, text.ptr());
        // A null from row_item stands for a missing key or for a failed lookup; the pending Python
        // error tells them apart and must not be left set.
        if (!own && PyErr_Occurred()) throw py::error_already_set();
    }
    py::object value = rt::get(row, key.key, rt::interned<"">());
    if (PyUnicode_CheckExact(value.ptr())) return PyUnicode_Compare(value.ptr(), text.ptr()) == 0;
    py::str shown = rt::text_of(value);
    return PyUnicode_Compare(shown.ptr(), text.ptr()) == 0;
}

// The component reference of a field: the execution record's own entry, or
// the adapter's link row with its component dataset alias and table id.
struct ComponentFound {
    // Exactly one way is filled on success: entry for the execution record's own component, or the
    // other three for the adapter's. Readers test entry first; while it is a null object, link,
    // component_alias and table_id hold the answer.
    py::object entry;
    py::object link;
    py::str component_alias;
    py::object table_id;
};

// What find_component found in the adapter's kept tables, by (dataset
// alias, field name): (link row, component alias, table id), or None.
struct FoundComponents {
    // 0 stands for tables that are not kept, so a fresh store can match no kept table.
    uint64_t generation = 0;
    // Owning references, not bare addresses: find_component compares pointers, and an address
    // cannot be taken over by a new table while the old one is held here.
    py::object links, datasets;
    // None as a value records that nothing was found, which spares a second walk over the tables
    // for fields without a component.
    py::dict found;
};

// When the map has reached this size, the next lookup empties it whole before reading, so it stays
// bounded without tracking which answers are in use.
constexpr Py_ssize_t kMaxKeptComponents = 4096;

// Never freed, so no destructor touches Python objects after the interpreter has shut down.
FoundComponents& found_components() {
    static FoundComponents* kept = new FoundComponents;  // held to the process's end
    return *kept;
}

// Tries the execution record, then the kept answers, then the adapter's tables: the link row for
// (dataset alias, field name) names a component dataset, whose row gives the table id. False
// leaves out unfilled; it means no alias, no adapter, no link row, no dataset row or no usable
// table id.
bool find_component(py::handle execution, py::handle field_name, py::handle adapter, ComponentFound& out) {
    py::object found = component_of(execution, field_name);
    // The record's own entry wins, and the adapter is not read at all in that case.
    if (!found.is_none()) {
        out.entry = std::move(found);
        return true;
    }
    py::object alias_value = rt::get(execution, rt::interned<"dataset_alias">());
    py::str alias = rt::truthy(alias_value) ? rt::text_of(alias_value) : py::str(rt::interned<"">());
    if (PyUnicode_GET_LENGTH(alias.ptr()) == 0 || adapter.is_none()) return false;
    // Checked only after the record had no entry, as the row comparison below reads the name as a
    // str.
    if (!PyUnicode_Check(field_name.ptr())) throw py::type_error("expected str");
    py::object links = adapter_table(adapter, AdapterTable::links);
    // Tables kept from an earlier call: what was found in them for this
    // alias and field is found again while they stay kept.
    uint64_t generation = kept_table_generation(adapter, links);
    // Stays null unless the kept path fetches the table; the walk further down then reuses it or
    // fetches it itself.
    py::object datasets;
    py::object key;
    FoundComponents& kept = found_components();
    // The alias and name become a dict key, so both must be plain strs: a subclass could bring its
    // own hash and equality into the lookup.
    if (generation && PyUnicode_CheckExact(alias.ptr()) && PyUnicode_CheckExact(field_name.ptr())) {
        datasets = adapter_table(adapter, AdapterTable::datasets);
        // The answer joins a row of one table with a row of the other, so it may be kept only when
        // both tables belong to the same generation.
        if (kept_table_generation(adapter, datasets) == generation) {
            // A new generation, another table object or a full map throws the old answers away
            // before the lookup, so a hit below comes from the tables at hand.
            if (kept.generation != generation || kept.links.ptr() != links.ptr() ||
                kept.datasets.ptr() != datasets.ptr() || PyDict_GET_SIZE(kept.found.ptr()) >= kMaxKeptComponents) {
                kept.generation = generation;
                kept.links = links;
                kept.datasets = datasets;
                kept.found = py::dict();
            }
            key = py::make_tuple(alias, field_name);
            // The hit is a borrowed reference; its three parts are taken over as owned references
            // straight away.
            PyObject* hit = PyDict_GetItemWithError(kept.found.ptr(), key.ptr());
            if (!hit && PyErr_Occurred()) throw py::error_already_set();
            if (hit) {
                if (hit == Py_None) return false;
                out.link = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(hit, 0));
                out.component_alias = py::reinterpret_borrow<py::str>(PyTuple_GET_ITEM(hit, 1));
                out.table_id = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(hit, 2));
                return true;
            }
        }
    }
    // Without a key, when the tables or texts did not qualify, this does nothing and the answer is
    // worked out again next time.
    auto keep = [&](py::handle answer) {
        if (key && PyDict_SetItem(kept.found.ptr(), key.ptr(), answer.ptr()) < 0) throw py::error_already_set();
    };
    RowKey current_key = row_slot(links, rt::interned<"current_dataset_alias">());
    RowKey column_key = row_slot(links, rt::interned<"column_name">());
    py::object link = py::none();
    // The first row that fits on both columns is taken; answering false ends the walk.
    for_each_row(links, [&](py::handle row) {
        if (row_text_is(row, current_key, alias) && row_text_is(row, column_key, field_name)) {
            link = py::reinterpret_borrow<py::object>(row);
            return false;
        }
        return true;
    });
    if (link.is_none()) {
        keep(py::none());
        return false;
    }
    // A link row without the column gives the empty alias, and the result is a plain str because
    // it is stored in the kept tuple.
    py::str component_alias = exact_text(rt::get(link, "component_dataset_alias", rt::interned<"">()));
    py::object rows = datasets ? datasets : adapter_table(adapter, AdapterTable::datasets);
    RowKey alias_key = row_slot(rows, rt::interned<"dataset_alias">());
    py::object row_held;
    for_each_row(rows, [&](py::handle row) {
        if (!row_text_is(row, alias_key, component_alias)) return true;
        row_held = py::reinterpret_borrow<py::object>(row);
        return false;
    });
    // A link to a dataset that the table does not list is treated as no component, and that answer
    // is kept as well.
    if (!row_held) {
        keep(py::none());
        return false;
    }
    py::object table_id = rt::get(row_held, rt::interned<"table_id">(), rt::interned<"">());
    if (table_id.is_none() || is_empty_text(table_id)) {
        keep(py::none());
        return false;
    }
    // Must come before the moves below, which leave link, component_alias and table_id as null
    // handles.
    keep(py::make_tuple(link, component_alias, table_id));
    out.link = std::move(link);
    out.component_alias = std::move(component_alias);
    out.table_id = std::move(table_id);
    return true;
}

}  // namespace

// Gives the execution record's entry itself when there is one, so a change to it changes the
// record. Otherwise it builds a new dict with the same kind of reference from the adapter's link
// row and table id. None means that the field has no component.
py::object lookup_component(py::handle execution, py::handle field_name, py::handle adapter) {
    ComponentFound found;
    if (!find_component(execution, field_name, adapter, found)) return py::none();
    if (found.entry) return found.entry;
    py::dict ref;
    auto put = [&](py::handle key, py::handle value) {
        if (PyDict_SetItem(ref.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
    };
    put(rt::interned<"field_name">(), field_name);
    put(rt::interned<"label_zh">(), rt::text_of(rt::get(found.link, rt::interned<"verbose_name">(), rt::interned<"">())));
    put(rt::interned<"component_dataset_alias">(), found.component_alias);
    put(rt::interned<"component_table_id">(), found.table_id);
    return ref;
}

// A null object means that the key is absent, which differs from a stored None. A dict subclass is
// asked through its own methods, as a direct read would pass over them.
py::object enum_cache_entry(const py::dict& cache, py::handle key) {
    if (PyDict_CheckExact(cache.ptr())) {
        PyObject* own = PyDict_GetItemWithError(cache.ptr(), key.ptr());
        if (!own && PyErr_Occurred()) throw py::error_already_set();
        return own ? py::reinterpret_borrow<py::object>(own) : py::object();
    }
    return cache.contains(key) ? py::object(cache[key]) : py::object();
}

// Three answers: nullopt when the field has no component, a table id, or None inside the optional
// when the record's entry carries no component_table_id. Testing the optional alone therefore does
// not prove an id.
std::optional<py::object> component_table_id(py::handle execution, py::handle field_name, py::handle adapter) {
    ComponentFound found;
    if (!find_component(execution, field_name, adapter, found)) return std::nullopt;
    if (!found.entry) return found.table_id;
    if (!rt::truthy(found.entry)) return std::nullopt;
    return rt::get(found.entry, rt::interned<"component_table_id">());
}

namespace {

// enum_fn(table_id, field_name, limit=limit).
py::object call_enum_fn(py::handle fn, py::handle table_id, py::handle field_name, py::handle limit) {
    static PyObject* names = nullptr;
    return call_with_keyword(fn, table_id, field_name, names, rt::interned<"limit">(), limit);
}

// text.strip() of a str: the same str when there is nothing to strip.
py::str stripped(py::str text) {
    // Looks at the two end characters alone, since inner spaces are kept in any case. An empty str
    // has no ends to read and goes to the general strip.
    PyObject* s = text.ptr();
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    if (PyUnicode_CheckExact(s) && n > 0 && !Py_UNICODE_ISSPACE(PyUnicode_READ_CHAR(s, 0)) &&
        !Py_UNICODE_ISSPACE(PyUnicode_READ_CHAR(s, n - 1)))
        return text;
    return rt::strip(text);
}

}  // namespace

// Calls the host at most twice and returns the first result that can be read through, stripped and
// without duplicates. None or an empty result is a success and is not tried again. When both
// attempts fail the answer is an empty list too, and errors, if given, tells the difference.
py::list auto_enum_component_values(py::handle enum_fn, py::handle table_id, py::handle field_name,
                                    py::handle errors, py::handle limit) {
    // A field without a table id or a name has nothing to enumerate: no call is made and no error
    // is recorded.
    if (enum_fn.is_none() || table_id.is_none() || is_empty_text(table_id) || !rt::truthy(field_name))
        return py::list();
    py::object fn = py::reinterpret_borrow<py::object>(enum_fn);
    py::object last_error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Declared inside the loop, so values read before an iterator failed halfway are not mixed
        // into the second attempt.
        std::vector<py::object> got;
        try {
            py::object result = call_enum_fn(fn, table_id, field_name, limit);
            // A result that cannot be read as values is a failed attempt, as
            // an error raised by the callback is.
            if (!result.is_none()) {
                PyObject* it = PyObject_GetIter(result.ptr());
                if (!it) throw py::error_already_set();
                py::object iter = py::reinterpret_steal<py::object>(it);
                while (PyObject* item = PyIter_Next(iter.ptr())) got.push_back(py::reinterpret_steal<py::object>(item));
                // PyIter_Next answers null both at the end and on an error, so the error has to be
                // asked for before the values count as complete.
                if (PyErr_Occurred()) throw py::error_already_set();
            }
        } catch (py::error_already_set& e) {
            // KeyboardInterrupt and SystemExit are not subclasses of Exception: they leave at once
            // and are not retried.
            if (!e.matches(PyExc_Exception)) throw;
            last_error = rt::exception_value(e);
            continue;
        }
        // Runs outside the try: an error from str() of a value goes to the caller and starts no
        // new attempt. The values " Anker ", "Anker" and "" come out as the one text "Anker".
        py::list texts;
        for (const py::object& v : got) {
            py::str s = stripped(rt::text_of(v));
            if (PyUnicode_GET_LENGTH(s.ptr()) > 0) texts.append(s);
        }
        return dedupe_texts(texts);
    }
    // Reached only after two failed attempts, so last_error is set; it holds the second failure.
    if (!errors.is_none()) {
        // The type name, a colon and the message. is_auth_enum_error and shown_error_summary split
        // at the first colon, so this form is shared by the three.
        u32 summary = rt::u8to32(rt::type_name(last_error)) + U": " + rt::to_u32(rt::text_of(last_error));
        if (summary.size() > kSummaryLength) summary.resize(kSummaryLength);
        py::reinterpret_borrow<py::list>(errors).append(rt::from_u32(summary));
    }
    return py::list();
}

// Compares the part before the first colon with the names of the sign-in errors: "TokenFetchError:
// expired" counts as one. A summary without a colon is compared whole.
bool is_auth_enum_error(py::handle summary) {
    u32 text = rt::to_u32(summary);
    u32view name = rt::strip(u32view(text).substr(0, text.find(U':')));
    return auth_error_type_names().contains(rt::from_u32(name));
}

// Prepares a stored summary for the reader: the type name stays as it is and the message after the
// colon is scrubbed. Without a colon there is no type name to spare, so the whole text is
// scrubbed.
py::str shown_error_summary(py::handle summary) {
    u32 text = rt::to_u32(summary);
    size_t colon = text.find(U':');
    if (colon == u32::npos) return rt::from_u32(rt::cut(rt::scrub(text), kSummaryLength));
    u32 message = text.substr(colon + 1);
    // A summary cut at its length may end inside a credential that is then
    // too short to be recognised: the unfinished last word is left out.
    if (text.size() >= kSummaryLength) {
        // Walks back to just after the last space, so " login token abc" becomes " login token …".
        // A message that is a single word goes entirely.
        size_t end = message.size();
        while (end > 0 && !rt::is_space(message[end - 1])) --end;
        message = message.substr(0, end) + U"…";
    }
    // Scrubbing follows the trimming, and the cut comes last because the ellipsis or a substitute
    // may have lengthened the text.
    u32 shown = text.substr(0, colon) + U":" + rt::scrub(message);
    return rt::from_u32(rt::cut(shown, kSummaryLength));
}

// Adds one sentence to the contract's answer_contract saying that the filter was not applied and
// why. It does nothing when that record is not a dict or its disclosure entry is not a list.
void disclose_component_unavailable(py::handle contract, py::handle label_zh, py::handle summary) {
    py::object answer = rt::get(contract, "answer_contract");
    if (!rt::is_dict(answer)) return;
    py::dict record = py::reinterpret_borrow<py::dict>(answer);
    // The list is created only when the key is absent; a value of another type that is already
    // there is left alone.
    if (!record.contains("required_disclosures_zh")) record["required_disclosures_zh"] = py::list();
    py::object list = record["required_disclosures_zh"];
    if (!rt::is_list(list)) return;
    u32 label = rt::to_u32(label_zh);
    u32 message = label + U"筛选组件本次不可用（" + rt::to_u32(shown_error_summary(summary)) + U"），原文未识别到" +
                  label + U"值，因此本次查询未施加" + label + U"筛选。";
    py::str text = rt::from_u32(message);
    // The same label with the same error gives the same sentence, which is then listed once
    // however often the failure is met.
    for (py::handle existing : list)
        if (rt::py_equal(existing, text)) return;
    py::reinterpret_borrow<py::list>(list).append(text);
}

// The inner functions take handles and assume their types, so these Python entries check the
// arguments first.
void bind_component_enumeration(py::module_& m) {
    m.def("_component_of", [](py::object execution, py::object field_name) {
        rt::require_dict(execution, "execution");
        rt::require_str(field_name, "field_name");
        return component_of(execution, field_name);
    }, py::arg("execution"), py::arg("field_name"));

    m.def("_lookup_component", [](py::object execution, py::object field_name, py::object adapter) {
        rt::require_dict(execution, "execution");
        rt::require_str(field_name, "field_name");
        return lookup_component(execution, field_name, adapter);
    }, py::arg("execution"), py::arg("field_name"), py::arg("adapter"));

    m.def("_auto_enum_component_values", [](py::object enum_fn, py::object component_table_id,
                                            py::object field_name, py::object errors, py::object limit) {
        // The name, errors and limit are checked before the host is called, so a wrong argument
        // raises here and does not end up as a failed enumeration.
        rt::require_str(field_name, "field_name");
        py::object errs = errors_list(errors);
        py::object lim = enum_limit(limit);
        return auto_enum_component_values(enum_fn, component_table_id, field_name, errs, lim);
    }, py::arg("enum_fn"), py::arg("component_table_id"), py::arg("field_name"), py::arg("errors") = py::none(),
       py::kw_only(), py::arg("limit") = 500);

    m.def("_auth_error_type_names", []() { return auth_error_type_names(); });

    m.def("_is_auth_enum_error", [](py::object error_summary) {
        return is_auth_enum_error(rt::require_str(error_summary, "error_summary"));
    }, py::arg("error_summary"));

    m.def("_disclose_component_unavailable", [](py::object contract, py::object label_zh, py::object error_summary) {
        rt::require_dict(contract, "contract");
        rt::require_str(label_zh, "label_zh");
        rt::require_str(error_summary, "error_summary");
        disclose_component_unavailable(contract, label_zh, error_summary);
    }, py::arg("contract"), py::arg("label_zh"), py::arg("error_summary"));
}

}  // namespace harbex::kestrun
