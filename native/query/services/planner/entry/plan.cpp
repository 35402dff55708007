// The planning entry: run_plan, and the two callbacks it gives the planner
// over the host's query manager (a metadata refresh, and a live permission
// enumeration that falls back to the host's enumeration cache).
#include "entry.hpp"

#include <cmath>

namespace harbex::entry {
namespace {

namespace rt = harbex::rt;

// A borrowed pointer, null until set_module has run. set_module takes no reference, so the module
// must outlive every call that reaches module_attr, enum_fn or make_callbacks, which all read it.
PyObject* entry_module = nullptr;

// run_plan puts the age in hours between the two halves, with one decimal: an age of 26.5 reads "约
// 26.5 小时前".
constexpr const char* kStaleDisclosure1 = "部分权限枚举值来自约 ";
constexpr const char* kStaleDisclosure2 = " 小时前本地缓存（实时枚举失败后的降级兜底），非实时数据。";

py::object fresh_payload(py::handle qm, py::handle user_email, py::handle base_dir) {
    py::object payload =
        qm.attr("metadata_all")(py::arg("user_email") = user_email, py::arg("base_dir") = base_dir).attr("payload");
    if (!payload.is_none() && !rt::is_dict(payload)) rt::type_error("metadata payload", "a dict or None", payload);
    return payload;
}

// One live enumeration: at most two queries, the second with the expanded
// limit when the first page came back full.
py::list live_values(py::handle qm, py::handle table_id, py::handle field_name, py::handle limit) {
    // Goes through Python's int(), so a value that cannot be converted raises here, within the try
    // of enum_fn. The cache calls there are given table_id as it came, not this converted number.
    py::int_ table = py::int_(py::reinterpret_borrow<py::object>(table_id));
    py::list dimensions;
    py::dict dimension;
    // The alias repeats the field name, because extract_enum_values looks the value up in each row
    // under field_name.
    dimension["field"] = field_name;
    dimension["alias"] = field_name;
    dimensions.append(dimension);
    py::object current = py::reinterpret_borrow<py::object>(limit);
    for (int round = 0;; ++round) {
        py::object answer = qm.attr("build_simple_and_run")(py::arg("table_id") = table,
                                                            py::arg("dimensions") = dimensions,
                                                            py::arg("limit") = current);
        if (!rt::is_dict(answer)) {
            // Raised as a Python error, so that the cache fallback takes it
            // like every other failure of the live query.
            PyErr_Format(PyExc_TypeError, "enumeration answer must be a dict, not %s", rt::type_name(answer).c_str());
            throw py::error_already_set();
        }
        py::object result = rt::get(answer, "result");
        // Counts raw rows, before nulls and repeats are dropped, since only those tell whether the
        // page was full. With a limit of 200, 137 rows end the loop, while 200 rows lead to a
        // second query at 5000. A first limit of 5000 or more is never repeated, and the second
        // answer is taken even if it is full too.
        bool complete = round > 0 || current.cast<double>() >= kEnumExpandedLimit ||
                        static_cast<double>(py::len(enum_rows(result))) < current.cast<double>();
        if (complete) return extract_enum_values(result, field_name);
        current = py::int_(kEnumExpandedLimit);
    }
}

// Tries the live query first and turns to the cache only when that raises. Each use of cached
// values adds one age to stale_hits, the list run_plan reads after planning to decide on a
// disclosure.
py::list enum_fn(py::handle qm, py::handle base_dir, py::list stale_hits, py::handle table_id, py::handle field_name,
                 py::handle limit) {
    // Both checks stay outside the try: a wrongly typed argument must reach the caller as an error
    // and not be covered by cached values.
    if (!rt::is_str(field_name)) rt::type_error("field_name", "str", field_name);
    if (!is_number(limit)) rt::type_error("limit", "a number", limit);
    py::module_ self = py::reinterpret_borrow<py::module_>(entry_module);
    try {
        py::list values = live_values(qm, table_id, field_name, limit);
        // An empty live answer is returned as it is but not stored, so it does not replace values
        // cached earlier.
        if (py::len(values) > 0)
            self.attr("enum_cache").attr("put")(table_id, field_name, values, py::arg("base_dir") = base_dir);
        return values;
    } catch (py::error_already_set& live) {
        // KeyboardInterrupt and SystemExit do not derive from Exception, so they pass through
        // instead of being answered from the cache.
        if (!live.matches(PyExc_Exception)) throw;
        py::object cache = self.attr("enum_cache");
        py::object cached = cache.attr("get")(table_id, field_name, py::arg("base_dir") = base_dir);
        // With nothing cached, the planner gets the live query's own error, not one about the
        // cache.
        if (cached.is_none()) throw;
        if (!rt::is_list(cached)) rt::type_error("cached enumeration values", "a list", cached);
        py::object age = cache.attr("get_age_hours")(table_id, field_name, py::arg("base_dir") = base_dir);
        // An unknown age is recorded as 0.0, not left out: the hit must still be counted for the
        // disclosure, and max() in run_plan could not compare None with a float.
        stale_hits.append(age.is_none() ? py::float_(0.0) : age);
        return py::reinterpret_borrow<py::list>(cached);
    }
}

}  // namespace

void set_module(py::module_& m) { entry_module = m.ptr(); }

py::object module_attr(const char* name) { return py::reinterpret_borrow<py::module_>(entry_module).attr(name); }

bool is_number(py::handle value) { return rt::is_int(value) || rt::is_float(value); }

// An int comes back as the same object. Without `exact`, 7.9 becomes 7, which is how run_plan
// reads top_n; with it, 7.0 still gives 7 but 7.9 raises ValueError.
py::object optional_whole(py::handle value, const char* name, bool exact) {
    if (value.is_none()) return py::none();
    if (rt::is_int(value)) return py::reinterpret_borrow<py::object>(value);
    if (rt::is_float(value)) {
        double number = PyFloat_AS_DOUBLE(value.ptr());
        // a fraction would be dropped without a word: the caller meant another number
        if (exact && !(std::isfinite(number) && std::trunc(number) == number))
            rt::raise(PyExc_ValueError, std::string(name) + " must be a whole number, not " + rt::to_utf8(py::repr(value)));
        // Without `exact`, inf and nan get this far, and Python's int() raises on them.
        return py::int_(py::reinterpret_borrow<py::object>(value));
    }
    rt::type_error(name, "an int or None", value);
}

void check_folder(py::handle value, const char* name) {
    if (value.is_none()) return;
    if (rt::is_str(value)) {
        // A path the file system cannot hold: named here, not by os.
        Py_ssize_t nul = PyUnicode_FindChar(value.ptr(), 0, 0, PyUnicode_GET_LENGTH(value.ptr()), 1);
        // PyUnicode_FindChar gives -2 for an error, with the Python exception set, and -1 when the
        // character is absent. A NUL at position 0 is a find, hence the test for >= 0 below.
        if (nul == -2) throw py::error_already_set();
        if (nul >= 0) throw py::value_error(std::string(name) + " holds a NUL character at position " + std::to_string(nul));
        return;
    }
    static PyObject* path_like = nullptr;
    // The class is looked up once and kept. os.PathLike accepts any object whose class defines
    // __fspath__, so pathlib paths pass, while bytes are refused.
    py::handle kind = rt::gil_once(path_like, [] { return py::module_::import("os").attr("PathLike"); });
    if (!py::isinstance(value, kind)) rt::type_error(name, "str, os.PathLike or None", value);
}

py::object requested_field_names(py::handle value) {
    // Both are iterable and would otherwise be taken apart: "sku" would turn into the three fields
    // "s", "k" and "u", and bytes into integers.
    if (rt::is_str(value) || PyBytes_Check(value.ptr())) rt::type_error("requested_fields", "an iterable of str", value);
    std::vector<py::object> items = rt::read_iterable(value, "requested_fields");
    for (const py::object& item : items)
        if (!rt::is_str(item)) rt::type_error("requested_fields item", "str", item);
    // a list or tuple goes on as it is; any other iterable has been read once
    if (PyList_CheckExact(value.ptr()) || PyTuple_CheckExact(value.ptr())) return py::reinterpret_borrow<py::object>(value);
    // A generator is exhausted by now, so the planner gets the items already read. Subclasses of
    // list and tuple are copied here too, as only the exact types pass through above.
    py::tuple out(items.size());
    for (size_t i = 0; i < items.size(); ++i) out[i] = items[i];
    return out;
}

void check_order_by(py::handle order_by) {
    if (order_by.is_none()) return;
    if (!rt::is_list(order_by)) rt::type_error("order_by", "a list or None", order_by);
    for (py::handle entry : order_by) {
        if (!rt::is_dict(entry)) rt::type_error("order_by item", "dict", entry);
        // Keys are checked before values, so that a misspelt one such as "Desc" is refused instead
        // of being ignored and leaving the order ascending.
        for (auto item : py::reinterpret_borrow<py::dict>(entry)) {
            bool known = rt::is_str(item.first) && (rt::py_equal(item.first, py::str("field")) ||
                                                    rt::py_equal(item.first, py::str("desc")));
            if (known) continue;
            std::string shown = rt::is_str(item.first) ? rt::to_utf8(py::repr(item.first))
                                                       : "of type " + rt::type_name(item.first);
            rt::raise(PyExc_ValueError, "order_by item has an unknown key " + shown +
                                            ": an order entry has only the keys 'field' and 'desc'");
        }
        py::object field = rt::get(entry, "field");
        if (field.is_none()) rt::raise(PyExc_ValueError, "order_by item has no 'field'");
        if (!rt::is_str(field)) rt::type_error("order_by item 'field'", "str", field);
        // A "desc" of None counts as left out, whereas a "field" of None is refused above as
        // missing.
        py::object desc = rt::get(entry, "desc");
        if (!desc.is_none() && !rt::is_bool(desc)) rt::type_error("order_by item 'desc'", "bool", desc);
    }
    // One field ordered twice: the second entry could only contradict or repeat the first.
    const Py_ssize_t n = py::len(order_by);
    // Compares each entry with those before it; the loop above has already made sure that every
    // field is a str. For the fields a, b, a the error names items 0 and 2. An empty list passes.
    for (Py_ssize_t i = 1; i < n; ++i) {
        py::object field = rt::get(order_by[py::int_(i)], "field");
        for (Py_ssize_t j = 0; j < i; ++j)
            if (rt::py_equal(rt::get(order_by[py::int_(j)], "field"), field))
                rt::raise(PyExc_ValueError, "order_by items " + std::to_string(j) + " and " + std::to_string(i) +
                                                " both order on " + rt::to_utf8(py::repr(field)) +
                                                ": order on each field once");
    }
}

void check_paging(py::handle limit, py::handle offset) {
    // Compares as Python ints instead of casting to a C++ type, so an int too large for 64 bits
    // still gets the ValueError that names the argument, not a failed cast.
    auto below = [](py::handle value, long long bound) {
        int less = PyObject_RichCompareBool(value.ptr(), py::int_(bound).ptr(), Py_LT);
        if (less < 0) throw py::error_already_set();
        return less == 1;
    };
    // Both ends are included: 1 and 500000 pass, 0 and 500001 do not.
    if (!limit.is_none() && (below(limit, 1) || !below(limit, kMaxLimit + 1)))
        rt::raise(PyExc_ValueError, "limit must be a whole number from 1 to " + std::to_string(kMaxLimit) +
                                        " (the rows of one page), or None for the service's page");
    if (!offset.is_none() && (below(offset, 0) || !below(offset, kMaxOffset + 1)))
        rt::raise(PyExc_ValueError, "offset must be a whole number from 0 to " + std::to_string(kMaxOffset) +
                                        " (the rows skipped), or None");
}

namespace {

// The names a result column can be ordered by, dimensions before metrics. A str alias hides the
// field: {"field": "sales", "alias": "total"} gives "total" alone, so ordering on "sales" is
// refused. Entries of another shape are skipped.
std::vector<py::object> selected_columns(py::handle tmpl) {
    std::vector<py::object> out;
    for (const char* key : {"dimensions", "metrics"}) {
        py::object entries = rt::get(tmpl, key);
        if (!rt::is_list(entries)) continue;
        for (py::handle entry : entries) {
            if (!rt::is_dict(entry)) continue;
            py::object alias = rt::get(entry, "alias");
            py::object column = rt::is_str(alias) ? alias : rt::get(entry, "field");
            if (rt::is_str(column)) out.push_back(column);
        }
    }
    return out;
}

}  // namespace

void check_order_fields(py::handle order_by, py::handle tmpl) {
    // Input of another shape is let through without an error, since the types of order_by are the
    // concern of check_order_by.
    if (!rt::is_list(order_by) || py::len(order_by) == 0 || !rt::is_dict(tmpl)) return;
    std::vector<py::object> columns = selected_columns(tmpl);
    // A template that names no column tells nothing to check against.
    if (columns.empty()) return;
    // Counted from zero, like the positions in the errors of check_order_by.
    size_t index = 0;
    for (py::handle entry : order_by) {
        py::object field = rt::get(entry, "field");
        bool known = std::any_of(columns.begin(), columns.end(),
                                 [&](const py::object& c) { return rt::py_equal(c, field); });
        if (!known) {
            std::string names;
            for (const py::object& c : columns) names += (names.empty() ? "" : ", ") + rt::to_utf8(c);
            rt::raise(PyExc_ValueError, "order_by item " + std::to_string(index) +
                                            " orders on a column the plan does not select; the columns that "
                                            "may be ordered on are: " + names);
        }
        ++index;
    }
}

py::object run_refusal(py::handle run_result) {
    static PyObject* reader = nullptr;
    py::handle extract = rt::gil_once(reader, [] {
        return rt::import_attr("harbex.query.services.feyward", "extract_inner_result_error");
    });
    py::object inner = extract(run_result);
    // Tests for the False object itself, so a "success" that is missing, None or 0 does not count
    // as a failure. An inner failure already found takes precedence.
    if (!inner.is_none() || !rt::is_dict(run_result) || rt::get(run_result, "success").ptr() != Py_False)
        return inner;
    // The answer itself failed: read as the inner failure it stands for.
    py::dict holder;
    // A new record is wrapped around the answer, which leaves run_result itself unchanged.
    holder["result"] = run_result;
    return extract(holder);
}

// Tries the known nestings in this order and takes the first list that has rows. An empty list
// does not end the search: with {"data": [], "result": {"data": [row]}} the third path supplies
// the row. The list found is returned itself, not a copy.
py::list enum_rows(py::handle result) {
    for (auto path : {std::initializer_list<const char*>{"data"},
                      std::initializer_list<const char*>{"data", "result", "data"},
                      std::initializer_list<const char*>{"result", "data"},
                      std::initializer_list<const char*>{"data", "data"}}) {
        py::object found = walk(result, path);
        if (rt::is_list(found) && py::len(found) > 0) return py::reinterpret_borrow<py::list>(found);
    }
    // An empty list, not None, so that callers can take its length or loop over it unchecked.
    return py::list();
}

// Gives the distinct values in the order they first appear: the set answers whether a text was
// seen, the list keeps the order. Rows holding "US ", "US", None, "" and "CA" give "US" and "CA".
py::list extract_enum_values(py::handle result, py::handle field_name) {
    py::list out;
    py::set taken;
    for (py::handle row : enum_rows(result)) {
        if (!rt::is_dict(row)) continue;
        py::object value = rt::get(row, field_name, py::str(""));
        // A null is no value: it is never offered as an authorised filter value.
        if (value.is_none()) continue;
        // Stripped before the comparison, so values that differ only in outer blanks become one. A
        // row without the field reads as "" and drops out on the next line.
        py::str text = rt::strip(rt::is_str(value) ? py::str(value) : rt::text_of(value));
        if (py::len(text) == 0 || taken.contains(text)) continue;
        taken.add(text);
        out.append(text);
    }
    return out;
}

py::tuple make_callbacks(py::handle qm, py::handle user_email, py::handle base_dir) {
    // Owning references: the callbacks keep these objects alive for as long as they exist
    // themselves, which a bare handle would not do.
    py::object q = py::reinterpret_borrow<py::object>(qm);
    py::object email = py::reinterpret_borrow<py::object>(user_email);
    py::object folder = py::reinterpret_borrow<py::object>(base_dir);
    // One Python list shared by three holders: the enum_fn callback appends to it, and the caller
    // reads it through the third item of the returned tuple.
    py::list stale_hits;
    py::str module_name = py::reinterpret_borrow<py::module_>(entry_module).attr("__name__");

    py::cpp_function refresh(
        [q, email, folder]() {
            // The cached metadata is dropped before the new read, so that the refresh is not
            // answered with the very entry it should replace.
            module_attr("invalidate_metadata_cache")(py::arg("base_dir") = folder, py::arg("user_email") = email);
            return fresh_payload(q, email, folder);
        },
        py::name("refresh_fn"));
    py::cpp_function enumerate(
        [q, folder, stale_hits](py::object table_id, py::object field_name, py::object limit) {
            return enum_fn(q, folder, stale_hits, table_id, field_name, limit);
        },
        py::name("enum_fn"), py::arg("table_id"), py::arg("field_name"), py::kw_only(), py::arg("limit"));
    // run_plan takes these by position: the refresh at 0, the enumeration at 1 and the stale ages
    // at 2.
    return py::make_tuple(rt::native_callable(refresh, false, module_name, py::str("_make_callbacks.refresh_fn")),
                          rt::native_callable(enumerate, false, module_name, py::str("_make_callbacks.enum_fn")),
                          stale_hits);
}

py::object run_plan(py::handle request, py::handle user_email, py::handle base_dir, py::handle requested_fields,
                    py::handle top_n, py::handle query_manager) {
    // All arguments are checked before a query manager is made or asked, so a bad call fails
    // without any query.
    if (!rt::is_str(request)) rt::type_error("request", "str", request);
    if (!rt::is_str(user_email)) rt::type_error("user_email", "str", user_email);
    check_folder(base_dir, "base_dir");
    py::object fields = requested_field_names(requested_fields);
    if (!top_n.is_none() && !is_number(top_n)) rt::type_error("top_n", "an int or None", top_n);
    py::object n = optional_whole(top_n, "top_n");

    // Any falsy query_manager, not just None, is replaced by a new one.
    py::object qm = rt::truthy(query_manager) ? py::reinterpret_borrow<py::object>(query_manager)
                                              : module_attr("QueryManager")();
    py::tuple callbacks = make_callbacks(qm, user_email, base_dir);
    py::object payload =
        qm.attr("metadata_all")(py::arg("user_email") = user_email, py::arg("base_dir") = base_dir).attr("payload");
    py::object adapter = module_attr("MetadataAdapter")(payload);

    py::kwargs kwargs;
    kwargs["requested_fields"] = fields;
    kwargs["refresh_fn"] = callbacks[0];
    kwargs["enum_fn"] = callbacks[1];
    // Passed on only when given, so that the planner's own default applies otherwise.
    if (!n.is_none()) kwargs["top_n"] = n;
    py::object planner = module_attr("kestrun").attr("build_model_kestrun");
    py::object contract = planner(adapter, request, **kwargs);
    // May change the contract in place, from planned to a question without a query template. Its
    // queries go to the query manager directly and not through enum_fn, so they add nothing to
    // stale_hits.
    ask_about_crossed_values(qm, contract);

    // Read only now, because the list fills while the planner calls enum_fn.
    py::list stale_hits = callbacks[2];
    py::object model_view = rt::get(contract, "model_view");
    if (py::len(stale_hits) > 0 && rt::is_dict(model_view)) {
        // One sentence covers all the stale hits and gives the oldest age: 0.0, 2.0 and 26.5 are
        // told as 26.5.
        py::object age = py::module_::import("builtins").attr("max")(stale_hits);
        py::str shown = py::str("{:.1f}").format(age);
        // Disclosures the planner has already written are kept, and this one is added after them.
        if (!rt::contains(model_view, "component_filter_disclosures_zh"))
            model_view[py::str("component_filter_disclosures_zh")] = py::list();
        py::object disclosures = model_view[py::str("component_filter_disclosures_zh")];
        disclosures.attr("append")(rt::from_utf8(std::string(kStaleDisclosure1) + rt::to_utf8(shown) +
                                                 kStaleDisclosure2));
        py::object ref = rt::get(contract, "execution_ref");
        // The appended disclosure has just changed the contract, so attach has to come after it. A
        // contract that carries no plan_integrity is not given one here.
        if (rt::is_dict(ref) && rt::truthy(rt::get(ref, "plan_integrity")))
            module_attr("plan_integrity").attr("attach")(contract);
    }
    return contract;
}

}  // namespace harbex::entry
