// Values placed by the catalogue: each candidate stretch is compared, in
// the comparison form, with the values the account sees of every field
// that could hold it (the field the question names, or else every value
// field of every business dataset). A stretch that is a value of exactly
// one field is that field's value; the contract's own dataset gets it as a
// filter with the polarity the question gives it, and values set side by
// side (分别, 对比) become one row each.
#include "components/catalogue_values.hpp"
#include "metadata_snapshot.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "components/component_filters.hpp"
#include "components/enum_access.hpp"
#include "components/filter_outcomes.hpp"
#include "components/enum_resolution.hpp"
#include "components/filter_polarity.hpp"
#include "components/value_extraction.hpp"
#include "components/platform_scope.hpp"
#include "components/text_ownership.hpp"
#include "scope/currency.hpp"
#include "text/english_countries.hpp"
#include "text/grammar.hpp"
#include "text/lexicon.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

bool ends_with(u32view text, u32view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Fields whose values are days, periods or times: the window and grain
// readers own those words, and their enumerations are long.
bool is_time_field(const u32& name) {
    return name == U"date_id" || name == U"month_id" || name == U"week_id" || ends_with(name, U"_time") ||
           ends_with(name, U"_date");
}

struct ValueField {
    u32 name;
    std::vector<u32> holders;  // business datasets that hold it
};

struct Catalogue {
    std::vector<ValueField> fields;
    std::vector<u32> currency_fields;  // the fields that give an amount's currency
    std::vector<u32> original_amounts;  // the amounts in their row's own currency
};

Catalogue value_fields(const CatalogueAccess& access) {
    Catalogue out;
    if (access.field_rows.is_none()) return out;
    for (py::handle row : access.field_rows) {
        if (!rt::is_dict(row)) continue;
        py::object currency = rt::get(row, "currency_field");
        if (rt::is_str(currency)) {
            out.currency_fields.push_back(rt::to_u32(currency));
            if (rt::is_str(rt::get(row, "field_name"))) out.original_amounts.push_back(rt::to_u32(rt::get(row, "field_name")));
        }
        py::object alias = rt::get(row, "dataset_alias"), name = rt::get(row, "field_name");
        if (!rt::is_str(alias) || !rt::is_str(name) || !equals(rt::get(row, "field_type"), "dimension")) continue;
        if (!rt::is_dict(access.business_datasets) || !rt::contains(access.business_datasets, alias)) continue;
        u32 field = rt::to_u32(name), holder = rt::to_u32(alias);
        if (is_time_field(field)) continue;
        auto it = std::find_if(out.fields.begin(), out.fields.end(), [&](const ValueField& f) { return f.name == field; });
        if (it == out.fields.end()) {
            out.fields.push_back({field, {}});
            it = out.fields.end() - 1;
        }
        if (std::find(it->holders.begin(), it->holders.end(), holder) == it->holders.end()) it->holders.push_back(holder);
    }
    return out;
}

// The value fields of a field table the snapshot kept from an earlier call,
// worked out once while that very table stays kept and the business
// datasets are the same ones (held by the caller: an enumeration callback
// that plans again meanwhile cannot take them away).
struct ValueFieldsKeep {
    uint64_t generation = 0;  // 0: nothing kept
    py::object rows;
    std::vector<u32> business;  // the business datasets' aliases, in order
    std::shared_ptr<const Catalogue> catalogue;
};

// The business datasets' aliases; false when one is not a text.
bool business_aliases(py::handle datasets, std::vector<u32>& out) {
    out.clear();
    if (!PyDict_CheckExact(datasets.ptr())) return false;
    PyObject *key, *value;
    Py_ssize_t pos = 0;
    while (PyDict_Next(datasets.ptr(), &pos, &key, &value)) {
        if (!PyUnicode_CheckExact(key)) return false;
        out.push_back(rt::to_u32(key));
    }
    return true;
}

std::shared_ptr<const Catalogue> kept_value_fields(const CatalogueAccess& access) {
    static ValueFieldsKeep& k = rt::keep(ValueFieldsKeep{});
    uint64_t generation = access.field_rows.is_none() ? 0 : kept_table_generation(access.adapter, access.field_rows);
    std::vector<u32> business;
    bool keepable = generation && business_aliases(access.business_datasets, business);
    if (keepable && k.generation == generation && k.rows.is(access.field_rows) && k.business == business)
        return k.catalogue;
    auto made = std::make_shared<const Catalogue>(value_fields(access));
    if (!keepable) return made;
    k.generation = 0;
    k.catalogue = made;
    k.rows = py::reinterpret_borrow<py::object>(access.field_rows);
    k.business = std::move(business);
    k.generation = generation;
    return made;
}

// The table whose enumeration gives a dataset's values of a field: the
// field's permission component when the dataset links one that exists,
// else the dataset itself. The adapter's rows are read once per call.
py::object value_table(const CatalogueAccess& access, const u32& alias, const u32& field) {
    py::str tables_key("catalogue_value_tables");
    if (!access.cache.contains(tables_key)) {
        py::dict tables, own;
        for (py::handle row : adapter_table(access.adapter, AdapterTable::datasets))
            if (rt::is_dict(row)) own[rt::get(row, "dataset_alias")] = rt::get(row, "table_id");
        for (py::handle link : adapter_table(access.adapter, AdapterTable::links)) {
            if (!rt::is_dict(link)) continue;
            py::object component = rt::get(own, rt::get(link, "component_dataset_alias"));
            py::tuple key = py::make_tuple(rt::get(link, "current_dataset_alias"), rt::get(link, "column_name"));
            if (!component.is_none() && !tables.contains(key)) tables[key] = component;
        }
        access.cache[tables_key] = py::make_tuple(tables, own);
    }
    py::tuple both = access.cache[tables_key];
    py::str alias_text = rt::from_u32(alias);
    py::object linked = rt::get(both[0], py::make_tuple(alias_text, rt::from_u32(field)));
    return linked.is_none() ? rt::get(both[1], alias_text) : linked;
}

// The values of a field in one dataset, enumerated once per call.
py::list enumerated(const CatalogueAccess& access, const u32& alias, const u32& field) {
    py::object table = value_table(access, alias, field);
    if (table.is_none() || access.enum_fn.is_none()) return py::list();
    if (field == U"platform_name") {  // the platform scope's enumeration, its limit
        py::object values = platform_values_once(access.cache, table,
                                                 [&] { return py::object(auto_enum_platform_values(access.enum_fn, table)); });
        return rt::is_list(values) ? py::reinterpret_borrow<py::list>(values) : py::list(values);
    }
    // The component filters' entries: their key, and their errors beside.
    py::str name = rt::from_u32(field);
    py::tuple key = enum_cache_key(table, name);
    if (access.cache.contains(key)) return access.cache[key];
    py::list errors;
    py::list values = auto_enum_component_values(access.enum_fn, table, name, errors, py::int_(500));
    access.cache[key] = values;
    access.cache[enum_error_key(table, name)] = errors;
    return values;
}

// A field's label in a dataset, for the disclosure.
py::str field_label(py::handle rows, const u32& alias, const u32& field) {
    for (py::handle row : rows)
        if (rt::is_dict(row) && rt::to_u32(rt::text_of(rt::get(row, "dataset_alias"))) == alias &&
            rt::to_u32(rt::text_of(rt::get(row, "field_name"))) == field && rt::is_str(rt::get(row, "verbose_name")))
            return py::str(rt::get(row, "verbose_name"));
    return rt::from_u32(field);
}

// Fields the contract already filters on, by any reader.
bool filtered(py::handle execution, py::handle tmpl, const u32& field) {
    for (py::handle f : get_or_list(tmpl, "filters"))
        if (rt::is_dict(f) && rt::to_u32(rt::text_of(rt::get(f, "field"))) == field) return true;
    for (const char* key : {"resolved_component_filters", "cancelled_component_filters"})
        for (py::handle f : get_or_list(execution, key))
            if (rt::is_dict(f) && rt::to_u32(rt::text_of(rt::get(f, "field_name"))) == field) return true;
    return false;
}

struct Match {
    u32 field;
    py::object value;  // as the account's values write it
    u32 said;          // as the question writes it
    bool spelt = false;  // typed in pinyin (zhangwei for 张伟)
    bool slipped = false;  // typed with one character slipped (二郜 for 二部)
};

// A country value the account sees is also found under its English names
// and codes (text/english_countries.hpp).

// Whether the text (in the comparison form) holds an English name of the value.
bool english_name_in(u32view form, u32view text) {
    for (const EnglishCountry& e : kEnglishCountries) {
        if (form != e.value) continue;
        for (const char32_t* name : e.names)
            if (text.find(name) != u32view::npos) return true;
        for (const char32_t* code : e.codes)
            if (text.find(normalize_component_u32(code)) != u32view::npos) return true;
    }
    return false;
}

// The values a stretch holds with one character slipped (二郜, 十二邰 for
// 十二部, 柯落森 for 柯洛森): a window that is a slip of exactly one value,
// itself no value. A window inside a longer one's (二邰 in 十二邰) gives way
// to it; two values that fit the same or overlapping windows are no one's,
// and the stretch stays asked. A window takes in some of the candidate's
// own characters, from `from` to `to` of the text.
template <class Known>
std::vector<Match> slipped_values(const u32& text, const u32& shown, const std::vector<Known>& every, size_t from,
                                  size_t to) {
    std::vector<std::pair<size_t, size_t>> windows;
    std::vector<const Known*> fits;
    for (const Known& k : every)
        for (size_t at = 0; at + k.form.size() <= text.size(); ++at) {
            if (at >= to || at + k.form.size() <= from) continue;
            u32view window = u32view(text).substr(at, k.form.size());
            if (!lexicon::value_slip(window, k.form)) continue;
            bool is_value = std::any_of(every.begin(), every.end(), [&](const Known& o) { return o.form == window; });
            if (is_value) continue;
            windows.emplace_back(at, at + k.form.size());
            fits.push_back(&k);
        }
    std::vector<Match> out;
    for (size_t i = 0; i < fits.size(); ++i) {
        bool inner = false, rival = false;
        for (size_t j = 0; j < fits.size(); ++j) {
            if (i == j || (rt::py_equal(fits[i]->value, fits[j]->value) && fits[i]->field == fits[j]->field)) continue;
            auto [a, b] = windows[i];
            auto [c, d] = windows[j];
            if (b <= c || d <= a) continue;
            if (c <= a && b <= d && d - c > b - a) inner = true;
            else if (!(a <= c && d <= b && b - a > d - c)) rival = true;
        }
        if (rival) return {};
        if (inner) continue;
        auto [a, b] = windows[i];
        u32 said = shown.size() == text.size() ? shown.substr(a, b - a) : text.substr(a, b - a);
        if (std::any_of(out.begin(), out.end(), [&](const Match& m) { return m.said == said; })) continue;
        Match m{fits[i]->field, fits[i]->value, said};
        m.slipped = true;
        out.push_back(std::move(m));
    }
    return out;
}

// The values a candidate holds: the stretch read from its start, at each
// point the longest value of any field that fits there (two or more code
// points, and not inside a longer run of letters or digits); a value two
// fields share is no one's. What lies between is left to the coverage
// check, which still asks about it.
// A currency the question names as the currency field's value (USD币种的,
// 币种为美元的, 美元结算的): its code, and the word it was written as.
struct NamedCurrency {
    u32 code;
    u32 said;
};

std::vector<Match> look_up(const Catalogue& catalogue, const CatalogueAccess& access, const ValueCandidate& c,
                           const u32& own_alias, const std::vector<NamedCurrency>& currencies) {
    u32 text = normalize_component_u32(c.text);
    std::vector<Match> out;
    // The candidate with the language beside it, where writing it in the
    // comparison form keeps its characters where they stand.
    u32 beside = c.beside.empty() ? u32() : normalize_component_u32(c.beside);
    if (beside.size() != c.beside.size() || c.at + text.size() > beside.size() ||
        u32view(beside).substr(c.at, text.size()) != text)
        beside.clear();
    if (text.size() < 2 && beside.empty()) return out;
    const size_t widest = std::max(text.size(), beside.size());
    struct Known {
        u32 form;
        u32 field;
        py::object value;
        bool capitals = false;  // found only as written in capitals
        bool spelt = false;     // the value's pinyin (zhangwei for 张伟)
    };
    // A Chinese value typed in pinyin is found under its spelling, where no
    // other value the account sees is spelt the same.
    bool latin = std::any_of(text.begin(), text.end(), rt::is_ascii_letter);
    auto han = [](const u32& w) { return std::all_of(w.begin(), w.end(), [](char32_t ch) { return ch >= 0x3400 && ch <= 0x9FFF; }); };
    std::vector<Known> known;
    // Every Chinese value, for the slips of one (二郜 for 二部) when none is written whole.
    std::vector<Known> every;
    for (const ValueField& f : catalogue.fields) {
        if (!c.field.empty() && f.name != c.field) continue;
        // A currency field's values are read only where the question names one
        // as such; a currency elsewhere is one to convert to.
        const bool currency_field = std::find(catalogue.currency_fields.begin(), catalogue.currency_fields.end(),
                                              f.name) != catalogue.currency_fields.end();
        if (currency_field && currencies.empty()) continue;
        if (currency_field) {
            for (const u32& alias : f.holders)
                for (py::handle v : enumerated(access, alias, f.name)) {
                    if (!rt::is_str(v)) continue;
                    u32 code = rt::to_u32(v);
                    for (const NamedCurrency& n : currencies) {
                        u32 form = normalize_component_u32(n.said);
                        if (rt::casefold_u32(code) != rt::casefold_u32(n.code) || text.find(form) == u32::npos) continue;
                        bool seen = std::any_of(known.begin(), known.end(),
                                                [&](const Known& k) { return k.form == form && k.field == f.name; });
                        if (!seen) known.push_back({form, f.name, py::reinterpret_borrow<py::object>(v)});
                    }
                }
            continue;
        }
        // The contract's own dataset first: its values are the ones filtered.
        std::vector<u32> order = f.holders;
        std::stable_partition(order.begin(), order.end(), [&](const u32& a) { return a == own_alias; });
        for (const u32& alias : order)
            for (py::handle v : enumerated(access, alias, f.name)) {
                if (!rt::is_str(v)) continue;
                u32 form = normalize_component_u32(rt::to_u32(v));
                if (form.size() >= 2 && form.size() <= widest && han(form))
                    every.push_back({form, f.name, py::reinterpret_borrow<py::object>(v)});
                if (latin && form.size() >= 2 && han(form))
                    for (const u32& s : lexicon::spellings(form))
                        if (s.size() >= 4 && text.find(s) != u32::npos)
                            known.push_back({s, f.name, py::reinterpret_borrow<py::object>(v), false, true});
                if (form.size() < 2 || (text.find(form) == u32::npos && !english_name_in(form, text))) continue;
                bool seen = std::any_of(known.begin(), known.end(),
                                        [&](const Known& k) { return k.form == form && k.field == f.name; });
                if (!seen) known.push_back({form, f.name, py::reinterpret_borrow<py::object>(v)});
            }
    }
    for (size_t k = 0, n = known.size(); k < n; ++k)
        for (const EnglishCountry& e : kEnglishCountries) {
            if (known[k].form != e.value || !english_name_in(known[k].form, text)) continue;
            for (const char32_t* name : e.names) known.push_back({name, known[k].field, known[k].value});
            for (const char32_t* code : e.codes)
                known.push_back({normalize_component_u32(code), known[k].field, known[k].value, true});
        }
    const u32 shown = rt::nfkc_u32(rt::strip(u32view(c.text)));
    auto word_char = [](char32_t ch) { return rt::is_ascii_digit(ch) || rt::is_ascii_letter(ch); };
    for (size_t at = 0; at < text.size();) {
        const Known* best = nullptr;
        bool shared = false;
        for (const Known& k : known) {
            if (text.compare(at, k.form.size(), k.form) != 0) continue;
            size_t end = at + k.form.size();
            if (word_char(k.form.front()) && at > 0 && word_char(text[at - 1])) continue;
            if (word_char(k.form.back()) && end < text.size() && word_char(text[end])) continue;
            // A code typed in any case names its country before 站 (us站, Jp站).
            bool site = end < text.size() && text[end] == U'站';
            if (k.capitals && !site && (shown.size() != text.size() ||
                               std::any_of(shown.begin() + at, shown.begin() + end,
                                           [](char32_t ch) { return ch < U'A' || ch > U'Z'; })))
                continue;
            if (!best || k.form.size() > best->form.size()) {
                best = &k;
                shared = false;
            } else if (k.form.size() == best->form.size() &&
                       (k.field != best->field || ((k.spelt || best->spelt) && !rt::py_equal(k.value, best->value)))) {
                shared = true;
            }
        }
        if (!best || shared) {
            ++at;
            continue;
        }
        out.push_back({best->field, best->value,
                       shown.size() == text.size() ? shown.substr(at, best->form.size()) : best->form, best->spelt});
        at += best->form.size();
    }
    if (out.empty() && !every.empty()) {
        out = slipped_values(text, shown, every, 0, text.size());
        if (out.empty() && !beside.empty())
            out = slipped_values(beside, rt::nfkc_u32(u32view(c.beside)), every, c.at, c.at + text.size());
    }
    return out;
}

// Whether the question asks for rows by the field in so many words
// (各销售, 按广告活动): that grouping stays, whatever the filter.
bool grouped_by_label(py::handle rows, const u32& alias, const u32& field, u32view question) {
    QuestionText forms = question_text(question);
    const u32& q = forms.nfkc_folded();
    std::vector<u32> labels;
    for (py::handle row : rows) {
        if (!rt::is_dict(row) || rt::to_u32(rt::text_of(rt::get(row, "dataset_alias"))) != alias ||
            rt::to_u32(rt::text_of(rt::get(row, "field_name"))) != field)
            continue;
        if (rt::is_str(rt::get(row, "verbose_name"))) labels.push_back(rt::to_u32(rt::get(row, "verbose_name")));
        py::object alt = rt::get(row, "alt_verbose_names");
        if (rt::is_list(alt))
            for (py::handle a : alt)
                if (rt::is_str(a)) labels.push_back(rt::to_u32(a));
    }
    for (const u32& label : labels) {
        u32 l = rt::casefold_u32(rt::nfkc_u32(label));
        for (u32view lead : {u32view(U"各"), u32view(U"按"), u32view(U"每个"), u32view(U"每"), u32view(U"分"), u32view(U"以")})
            if (!l.empty() && q.find(u32(lead) + l) != u32::npos) return true;
    }
    return false;
}

// A field the plan groups by because its label was named, now filtered to
// one value: the grouping would only repeat that value in every row.
void drop_grouping(py::handle contract, py::handle execution, py::handle tmpl, const u32& field) {
    auto drop_from = [&](py::handle list, const char* key) {
        if (!rt::is_list(list)) return py::object(py::none());
        py::list l = py::reinterpret_borrow<py::list>(list);
        for (size_t i = 0; i < l.size(); ++i)
            if (rt::is_dict(l[i]) && rt::to_u32(rt::text_of(rt::get(l[i], key))) == field) {
                py::object gone = l[i];
                l.attr("pop")(i);
                return gone;
            }
        return py::object(py::none());
    };
    drop_from(rt::get(tmpl, "dimensions"), "field");
    py::object gone = drop_from(rt::get(execution, "dimensions"), "field_name");
    py::object view = rt::get(contract, "model_view");
    py::object labels = rt::is_dict(view) ? rt::get(view, "dimensions") : py::object(py::none());
    if (!gone.is_none() && rt::is_list(labels) && rt::contains(labels, rt::get(gone, "label_zh")))
        labels.attr("remove")(rt::get(gone, "label_zh"));
}

// The grouping by a field filtered on several values, one row each, first
// among the groupings; disclosed as such.
void group_by_field(py::handle contract, py::handle execution, py::handle tmpl, const u32& field, py::handle label) {
    py::str name = rt::from_u32(field);
    py::object view = rt::get(contract, "model_view");
    if (rt::is_dict(view))
        view.attr("setdefault")("component_filter_disclosures_zh", py::list())
            .attr("append")(py::str("原文说了个数，要分别查看，已按") + py::str(label) + py::str("逐值分组展示，不做合计。"));
    for (py::handle d : get_or_list(tmpl, "dimensions"))
        if (rt::is_dict(d) && rt::to_u32(rt::text_of(rt::get(d, "field"))) == field) return;
    py::object dims = rt::get(tmpl, "dimensions");
    if (!rt::is_list(dims)) {
        dims = py::list();
        tmpl[py::str("dimensions")] = dims;
    }
    py::dict dim;
    dim["field"] = name;
    dim["alias"] = name;
    dims.attr("insert")(0, dim);
    py::object described = rt::get(execution, "dimensions");
    if (rt::is_list(described)) {
        py::dict d;
        d["field_name"] = name;
        d["label_zh"] = label;
        d["is_formula"] = py::bool_(false);
        d["is_snapshot"] = py::bool_(false);
        described.attr("insert")(0, d);
    }
    if (rt::is_dict(view)) {
        py::object labels = view.attr("setdefault")("dimensions", py::list());
        if (PySequence_Contains(labels.ptr(), label.ptr()) != 1) labels.attr("insert")(0, label);
    }
}

// A warehouse named by its place (英国仓, 日本FBA仓, 英国的仓, 日本和德国仓):
// a value of the own dataset written as a place and (FBA)仓 is read from the
// place and 仓, with or without FBA, when no other value of the field has
// that place (several: left to the coverage check, which asks). The place
// inside such a value (德国 in 德国FBA仓) is then no filter of its own on
// another field. Returns whether any warehouse was read.
// ---- a place's warehouses: the regions a country's name covers
// A country and the regions of it that name warehouses (美西 is in 美国): a
// warehouse named by its region is also one of the country (美国仓).
static const std::pair<const char32_t*, std::u32string_view> kRegionsOf[] = {
    {U"美国", U"美西|美东|美中|美南|美北"},
    {U"加拿大", U"加西|加东"},
};

// The country whose region `place` is, or empty.
static u32 country_of_region(u32view place) {
    for (const auto& [country, regions] : kRegionsOf)
        for (size_t at = 0; at <= regions.size();) {
            size_t end = std::min(regions.find(U'|', at), regions.size());
            if (regions.substr(at, end - at) == place) return u32(country);
            at = end + 1;
        }
    return u32();
}

bool place_named_warehouses(py::handle contract, py::handle execution, py::handle tmpl, const Catalogue& catalogue,
                            const CatalogueAccess& access, const u32& own_alias, const u32& q,
                            const std::vector<ValueCandidate>& candidates, std::vector<PlacedCandidate>& out) {
    static const u32 kStore = U"仓", kFba = normalize_component_u32(U"FBA");
    struct Named {
        u32 place, field;
        py::object value;
        bool shared = false;
        bool own = true;  // a value of the contract's own dataset
        bool region = false;  // a country that names the warehouse only through its region (美国: 美西FBA仓)
    };
    // The own dataset's warehouses, and those of a field only one other
    // dataset holds: a warehouse named there makes the question that
    // dataset's (the coverage check's only holder).
    std::vector<Named> named;
    for (const ValueField& f : catalogue.fields) {
        bool own = std::find(f.holders.begin(), f.holders.end(), own_alias) != f.holders.end();
        if (!own && f.holders.size() != 1) continue;
        for (py::handle v : enumerated(access, own ? own_alias : f.holders[0], f.name)) {
            if (!rt::is_str(v)) continue;
            u32 form = normalize_component_u32(rt::to_u32(v));
            if (!ends_with(form, kStore)) continue;
            u32 place = form.substr(0, form.size() - kStore.size());
            if (ends_with(place, kFba)) place.resize(place.size() - kFba.size());
            if (place.size() < 2) continue;
            u32 country = country_of_region(place);
            for (int k = 0; k < 2; ++k) {
                const u32& p = k == 0 ? place : country;
                if (p.empty()) continue;
                auto same = std::find_if(named.begin(), named.end(), [&](const Named& n) { return n.place == p; });
                if (same == named.end())
                    named.push_back({p, f.name, py::reinterpret_borrow<py::object>(v), false, own, k == 1});
                else if (!rt::py_equal(same->value, v))
                    same->shared = true;
            }
        }
    }
    if (named.empty()) return false;
    const u32 qn = normalize_component_u32(q);
    const u32 shown = rt::nfkc_u32(rt::strip(u32view(q)));
    auto said_of = [&](size_t at, size_t n) { return shown.size() == qn.size() ? shown.substr(at, n) : qn.substr(at, n); };
    // The length of the 仓 word after a place at `at`: (的)(FBA)仓; 0 when none.
    // FBA alone (美西FBA在途) is the warehouse where the question is already
    // the warehouses' dataset's; elsewhere it may be the fulfilment channel.
    // `general` says whether the words speak of the place's warehouses as a
    // whole (美国那边的仓, 日本仓库, 英国所有的仓; 美国的仓 for a country no
    // warehouse is named after) rather than name one (英国仓, 美西FBA仓).
    auto store_after = [&](size_t at, bool fba_alone, bool region, bool& general) -> size_t {
        size_t p = at;
        general = false;
        for (u32view side : {u32view(U"那边"), u32view(U"这边"), u32view(U"那里"), u32view(U"这里"), u32view(U"那儿"),
                             u32view(U"这儿")})
            if (qn.compare(p, side.size(), side) == 0) {
                p += side.size();
                general = true;
                break;
            }
        if (p < qn.size() && qn[p] == U'的') {
            ++p;
            general = general || region;
        }
        for (u32view all : {u32view(U"所有"), u32view(U"全部")})
            if (qn.compare(p, all.size(), all) == 0) {
                p += all.size();
                if (p < qn.size() && qn[p] == U'的') ++p;
                general = true;
                break;
            }
        bool fba = qn.compare(p, kFba.size(), kFba) == 0;
        if (fba) p += kFba.size();
        if (qn.compare(p, kStore.size(), kStore) == 0) {
            size_t e = p + kStore.size();
            // 仓库 as the noun (美国仓库), not 仓 before 库存 (美国仓库存).
            if (e < qn.size() && qn[e] == U'库' && !(e + 1 < qn.size() && qn[e + 1] == U'存')) {
                ++e;
                general = true;
            }
            return e - at;
        }
        general = false;
        bool letter_after = p < qn.size() && qn[p] < 0x80 && std::isalnum(static_cast<unsigned char>(qn[p]));
        return fba && fba_alone && !letter_after ? p - at : 0;
    };
    auto place_at = [&](size_t at) -> const Named* {
        const Named* best = nullptr;
        for (const Named& n : named)
            if (qn.compare(at, n.place.size(), n.place) == 0 && (!best || n.place.size() > best->place.size())) best = &n;
        return best;
    };
    struct Read {
        const Named* named;
        size_t at, end;  // the place, and the end of the whole run
        bool general;    // the place's warehouses as a whole
    };
    std::vector<Read> reads;
    for (size_t at = 0; at < qn.size();) {
        // A run of places joined by 和/与/及/、 and closed by one 仓 word.
        std::vector<const Named*> run;
        size_t p = at, end = 0;
        bool general = false;
        while (const Named* n = place_at(p)) {
            run.push_back(n);
            p += n->place.size();
            if (size_t s = store_after(p, n->own, n->region, general)) {
                end = p + s;
                break;
            }
            if (p < qn.size() && u32view(U"和与及、跟").find(qn[p]) != u32view::npos) {
                ++p;
                continue;
            }
            break;
        }
        if (!end) {
            ++at;
            continue;
        }
        for (const Named* n : run) reads.push_back({n, at, end, general});
        at = end;
    }
    if (reads.empty()) return false;
    // Another dataset's warehouse: the stretches that hold it name its field.
    if (std::none_of(reads.begin(), reads.end(), [](const Read& r) { return r.named->own; })) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            u32 c = normalize_component_u32(candidates[i].text);
            if (c.empty()) continue;  // 仓 of 日本仓 when 日本 was read as a country
            for (const Read& r : reads)
                if (!r.named->shared && (qn.substr(r.at, r.end - r.at).find(c) != u32::npos ||
                                         c.find(qn.substr(r.at, r.end - r.at)) != u32::npos)) {
                    out[i].field = r.named->field;
                    break;
                }
        }
        return false;
    }
    reads.erase(std::remove_if(reads.begin(), reads.end(), [](const Read& r) { return !r.named->own; }), reads.end());
    const u32 field = reads.front().named->field;
    // A place's warehouses as a whole, where the place is already a filter of
    // its own (美国 as a country): every warehouse of it, which that filter
    // keeps; its words are the filter's, and no warehouse is chosen for them.
    // Without such a filter (美西那边的仓) the run names the warehouse.
    py::object resolved = rt::get(execution, "resolved_component_filters");
    bool widened = false, general_read = false;
    if (rt::is_list(resolved))
        for (Read& r : reads) {
            if (!r.general) continue;
            for (py::handle f : resolved) {
                if (!rt::is_dict(f) || rt::to_u32(rt::text_of(rt::get(f, "field_name"))) == field ||
                    !equals(rt::get(f, "polarity"), "include"))
                    continue;
                py::object v = rt::get(f, "resolved_value");
                if (!rt::is_str(v) || normalize_component_u32(rt::to_u32(v)) != r.named->place) continue;
                py::str said = rt::from_u32(said_of(r.at, r.end - r.at));
                if (!equals(rt::get(f, "requested_value"), said)) {
                    rt::set_item<"requested_value">(f, said);
                    widened = true;
                }
                general_read = true;
                r.named = nullptr;
                break;
            }
        }
    if (general_read) {
        bool grouped = false;
        for (py::handle d : get_or_list(tmpl, "dimensions"))
            grouped = grouped || (rt::is_dict(d) && rt::to_u32(rt::text_of(rt::get(d, "field"))) == field);
        if (grouped && !grouped_by_label(access.field_rows, own_alias, field, q)) {
            drop_grouping(contract, execution, tmpl, field);
            widened = true;
        }
        std::vector<std::pair<size_t, size_t>> runs;
        for (const Read& r : reads)
            if (!r.named) runs.push_back({r.at, r.end});
        reads.erase(std::remove_if(reads.begin(), reads.end(), [](const Read& r) { return !r.named; }), reads.end());
        if (widened)
            for (size_t i = 0; i < candidates.size(); ++i) {
                u32 c = normalize_component_u32(candidates[i].text);
                if (c.empty()) continue;
                for (const auto& [a, e] : runs)
                    if (qn.substr(a, e - a).find(c) != u32::npos) out[i].applied = true;
            }
        if (reads.empty()) return widened;
    }
    bool any = false;
    std::vector<u32> places;
    for (const Read& r : reads) {
        if (r.named->shared) continue;
        any = true;
        places.push_back(r.named->place);
    }
    if (!any) return false;

    // The place read again as a value of another field (德国 as a country): dropped.
    auto is_place = [&](py::handle v) {
        if (rt::is_str(v))
            return std::find(places.begin(), places.end(), normalize_component_u32(rt::to_u32(v))) != places.end();
        if (!rt::is_list(v) || py::len(v) == 0) return false;
        for (py::handle x : v)
            if (!rt::is_str(x) ||
                std::find(places.begin(), places.end(), normalize_component_u32(rt::to_u32(x))) == places.end())
                return false;
        return true;
    };
    std::vector<u32> dropped;
    if (rt::is_list(resolved)) {
        py::list l = py::reinterpret_borrow<py::list>(resolved);
        for (size_t i = l.size(); i-- > 0;) {
            py::handle f = l[i];
            if (!rt::is_dict(f)) continue;
            u32 name = rt::to_u32(rt::text_of(rt::get(f, "field_name")));
            if (name == field || !is_place(rt::get(f, "resolved_value"))) continue;
            dropped.push_back(name);
            l.attr("pop")(i);
            if (!grouped_by_label(access.field_rows, own_alias, name, q)) drop_grouping(contract, execution, tmpl, name);
        }
    }
    py::object filters = rt::get(tmpl, "filters");
    if (rt::is_list(filters) && !dropped.empty()) {
        py::list l = py::reinterpret_borrow<py::list>(filters);
        for (size_t i = l.size(); i-- > 0;) {
            py::handle f = l[i];
            if (!rt::is_dict(f)) continue;
            u32 name = rt::to_u32(rt::text_of(rt::get(f, "field")));
            if (std::find(dropped.begin(), dropped.end(), name) != dropped.end() && is_place(rt::get(f, "value")))
                l.attr("pop")(i);
        }
    }

    bool changed = !dropped.empty();
    if (!filtered(execution, tmpl, field)) {
        py::list include, exclude, said_include, said_exclude;
        for (const Read& r : reads) {
            if (r.named->shared) continue;
            py::str said = rt::from_u32(said_of(r.at, r.end - r.at));
            std::string polarity = component_filter_polarity(q, {rt::to_u32(said)});
            if (polarity != "include" && polarity != "exclude") continue;
            py::list& values = polarity == "include" ? include : exclude;
            py::list& saids = polarity == "include" ? said_include : said_exclude;
            if (rt::contains(values, r.named->value)) continue;
            values.append(r.named->value);
            if (!rt::contains(saids, said)) saids.append(said);
        }
        py::str name = rt::from_u32(field);
        py::str label = field_label(access.field_rows, own_alias, field);
        for (bool inc : {true, false}) {
            py::list& values = inc ? include : exclude;
            if (values.size() == 0) continue;
            write_component_filter(contract, execution, name, label, join("、", inc ? said_include : said_exclude),
                                   values.size() == 1 ? py::object(values[0]) : py::object(values),
                                   py::str(inc ? "include" : "exclude"));
        }
        changed = changed || include.size() > 0 || exclude.size() > 0;
    }
    // The candidates the runs hold are read, when this reading changed the
    // contract (the question is then read again).
    if (!changed) return true;
    group_by_separately_requested_filters(py::reinterpret_borrow<py::object>(contract), py::str(rt::from_u32(q)),
                                          access.adapter);
    for (size_t i = 0; i < candidates.size(); ++i) {
        u32 c = normalize_component_u32(candidates[i].text);
        if (c.empty()) continue;
        size_t before = c.size();
        bool inside = false;
        // A stretch that runs on from a warehouse read, or into one (FBA仓这个仓
        // after 英国 when only the place was read at first), is read with it.
        auto overlaps = [](u32view a, u32view b) {
            for (size_t k = std::min(a.size(), b.size()); k >= 2; --k)
                if (a.substr(a.size() - k) == b.substr(0, k)) return true;
            return false;
        };
        for (const Read& r : reads) {
            if (r.named->shared) continue;
            u32 run = qn.substr(r.at, r.end - r.at);
            if (run.find(c) != u32::npos || overlaps(run, c) || overlaps(c, run)) inside = true;
            for (size_t k; (k = c.find(run)) != u32::npos;) c.erase(k, run.size());
        }
        if (inside || c.size() < before) {
            out[i].field = field;
            out[i].applied = true;
        }
    }
    return true;
}

// ---- the values a word of their names picks out (露营灯的几个活动)
// A word of a field's values, before the field's noun (露营灯的几个活动, 智能台灯
// 相关的活动, 蓝牙耳机的三个活动): the values whose names hold that word as one of
// their parts (SP-露营灯-自动: SP, 露营灯, 自动), all of them, as one filter,
// disclosed by name. The noun names the field, so that the word is read only
// among its values; a word that is a field's label (品牌 of SP-露营灯-品牌) or
// that picks no value is not read, and a count said (三个) that is not the
// number of the values found leaves the stretch unread, to be asked.
struct NounField {
    const char32_t* field;
    const char32_t* nouns;  // | separated, longest first
};
const NounField kNounFields[] = {
    {U"campaign_name", U"广告活动|广告计划|活动|campaigns|campaign"},
    {U"ad_group_name", U"广告组"},
};

bool word_named_values(py::handle contract, py::handle execution, py::handle tmpl, const Catalogue& catalogue,
                       const CatalogueAccess& access, const u32& own_alias, const u32& q,
                       const std::vector<ValueCandidate>& candidates, std::vector<PlacedCandidate>& out) {
    const u32 qn = normalize_component_u32(q);
    bool any = false;
    for (const NounField& nf : kNounFields) {
        std::vector<u32> nouns;
        for (u32view rest = nf.nouns;;) {
            size_t bar = rest.find(U'|');
            nouns.emplace_back(rest.substr(0, bar));
            if (bar == u32view::npos) break;
            rest = rest.substr(bar + 1);
        }
        if (std::none_of(nouns.begin(), nouns.end(), [&](const u32& n) { return qn.find(n) != u32::npos; })) continue;
        const u32 field = nf.field;
        auto holder = std::find_if(catalogue.fields.begin(), catalogue.fields.end(),
                                   [&](const ValueField& f) { return f.name == field; });
        if (holder == catalogue.fields.end() || filtered(execution, tmpl, field)) continue;
        // A field only another dataset holds: the stretch names that field, and
        // the question is planned there (and read so again).
        const bool own = std::find(holder->holders.begin(), holder->holders.end(), own_alias) != holder->holders.end();
        if (!own && holder->holders.size() != 1) continue;
        const u32& alias = own ? own_alias : holder->holders[0];
        // The parts of each value's name, and the values that hold each part.
        std::vector<std::pair<u32, std::vector<py::object>>> parts;
        py::list values = enumerated(access, alias, field);
        for (py::handle v : values) {
            if (!rt::is_str(v)) continue;
            u32 form = normalize_component_u32(rt::to_u32(v));
            size_t from = 0;
            for (size_t i = 0; i <= form.size(); ++i) {
                if (i < form.size() && u32view(U"-_/ ").find(form[i]) == u32view::npos) continue;
                u32 part = form.substr(from, i - from);
                from = i + 1;
                bool han = part.size() >= 2 && std::all_of(part.begin(), part.end(), [](char32_t c) {
                               return c >= 0x3400 && c <= 0x9FFF;
                           });
                if (!han || part == form) continue;
                auto p = std::find_if(parts.begin(), parts.end(), [&](const auto& e) { return e.first == part; });
                if (p == parts.end()) parts.push_back({part, {py::reinterpret_borrow<py::object>(v)}});
                else if (std::none_of(p->second.begin(), p->second.end(), [&](const py::object& o) { return rt::py_equal(o, v); }))
                    p->second.push_back(py::reinterpret_borrow<py::object>(v));
            }
        }
        // A part that is a field's label names that field, not the values.
        std::vector<u32> labels;
        for (py::handle row : access.field_rows)
            if (rt::is_dict(row) && rt::is_str(rt::get(row, "verbose_name")))
                labels.push_back(normalize_component_u32(rt::to_u32(rt::get(row, "verbose_name"))));
        parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const auto& e) {
                        return std::find(labels.begin(), labels.end(), e.first) != labels.end();
                    }),
                    parts.end());
        if (parts.empty()) continue;
        // A count or 各 between the word and the noun (降噪耳机三个活动, 露营灯的几个活动,
        // 蓝牙耳机各个活动) asks for a row per value, as a count after values named one by
        // one does (Aurora和北岸两个品牌); 相关的, 那些 and the noun alone name them as one.
        static const rt::Regex& between = rt::make_kept<rt::Regex>(
            R"re(\s*(?:相关|有关|这款|那款)?\s*的?\s*(?:(?:这|那)\s*)?)re"
            R"re((?:(?P<n>几|两|俩|[0-9]{1,2}|[一二三四五六七八九十]{1,3})\s*个?|(?P<each>各个?|每一?个)|些|个)?\s*)re");
        for (const auto& [part, held] : parts)
            for (size_t at = qn.find(part); at != u32::npos; at = qn.find(part, at + 1)) {
                // The part stands as a word: not inside a value written whole (SP-露营灯-自动).
                if (at > 0 && u32view(U"-_").find(qn[at - 1]) != u32view::npos) continue;
                size_t end = at + part.size();
                if (end < qn.size() && u32view(U"-_").find(qn[end]) != u32view::npos) continue;
                std::optional<rt::Match> m = between.match(qn, end);
                size_t after = m ? m->end() : end;
                const u32* noun = nullptr;
                for (const u32& n : nouns)
                    if (qn.compare(after, n.size(), n) == 0) {
                        noun = &n;
                        break;
                    }
                if (!noun) continue;
                const bool counted = m && (!m->group("n").empty() || !m->group("each").empty());
                const int count = m && !m->group("n").empty() ? count_number(m->group("n")) : 0;
                const size_t stop = after + noun->size();
                if (count > 0 && count != int(held.size())) {
                    if (!own) continue;
                    // Asked: which of them? The values the word picks out are offered.
                    py::str label = field_label(access.field_rows, own_alias, field);
                    std::string names;
                    py::list offered;
                    for (const py::object& v : held) {
                        names += (names.empty() ? "「" : "、「") + rt::to_utf8(rt::text_of(v)) + "」";
                        offered.append(v);
                    }
                    block_component_filter(contract, execution, enum_resolution::kValueUnmatched,
                                           rt::from_utf8(miscounted_values(std::string(py::str(label)), held.size(),
                                                                           "（" + names + "）", count,
                                                                           "名称含「" + rt::u32to8(part) + "」的有")),
                                           offered, label);
                    for (size_t i = 0; i < candidates.size(); ++i) out[i].applied = true;
                    return true;
                }
                if (!own) {
                    for (size_t i = 0; i < candidates.size(); ++i) {
                        u32 c = normalize_component_u32(candidates[i].text);
                        if (!c.empty() && (qn.substr(at, stop - at).find(c) != u32::npos ||
                                           c.find(qn.substr(at, stop - at)) != u32::npos))
                            out[i].field = field;
                    }
                    break;
                }
                py::str said = rt::from_u32(u32view(q).substr(at, stop - at));
                std::string polarity = component_filter_polarity(q, {part});
                if (polarity != "include" && polarity != "exclude") continue;
                py::list list;
                for (const py::object& v : held) list.append(v);
                py::str label = field_label(access.field_rows, own_alias, field);
                write_component_filter(contract, execution, py::str(rt::from_u32(field)), label, said,
                                       list.size() == 1 ? py::object(list[0]) : py::object(list), py::str(polarity));
                // The field's label said only as the noun of these values (车载充电器的广告组) asks
                // no row each: 分别 and 各自 ask for one, below.
                std::vector<size_t> ends;  // where a noun of the field ends, each place once
                for (const u32& n : nouns)
                    for (size_t k = qn.find(n); k != u32::npos; k = qn.find(n, k + 1))
                        if (std::find(ends.begin(), ends.end(), k + n.size()) == ends.end()) ends.push_back(k + n.size());
                // ... unless a total word joins them into one (露营灯的几个活动一共花了多少), as it does
                // values named one by one (美国和德国两个国家一共).
                if (counted && held.size() > 1 && !field_grammar().total_word->found_in(qn))
                    group_by_field(contract, execution, tmpl, field, label);
                else if (ends.size() <= 1) drop_grouping(contract, execution, tmpl, field);
                py::object answer = rt::get(contract, "answer_contract");
                py::object notes = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
                if (rt::is_list(notes)) {
                    std::string names;
                    for (const py::object& v : held) names += (names.empty() ? "「" : "、「") + rt::to_utf8(rt::text_of(v)) + "」";
                    py::reinterpret_borrow<py::list>(notes).append(rt::from_utf8(
                        "问题里的「" + rt::to_utf8(said) + "」按名称含「" + rt::u32to8(part) + "」的" +
                        std::string(py::str(label)) + names + "查询；结论须列明是哪些" + std::string(py::str(label)) + "。"));
                }
                // The stretches the run holds, or that hold it (除了露营灯的活动), are read.
                for (size_t i = 0; i < candidates.size(); ++i) {
                    u32 c = normalize_component_u32(candidates[i].text);
                    if (!c.empty() && (qn.substr(at, stop - at).find(c) != u32::npos ||
                                       c.find(qn.substr(at, stop - at)) != u32::npos)) {
                        out[i].field = field;
                        out[i].applied = true;
                    }
                }
                any = true;
                break;
            }
    }
    if (any)
        group_by_separately_requested_filters(py::reinterpret_borrow<py::object>(contract), py::str(rt::from_u32(q)),
                                              access.adapter);
    return any;
}

}  // namespace

std::vector<PlacedCandidate> place_catalogue_values(py::handle contract, py::handle query,
                                                    const std::vector<ValueCandidate>& candidates,
                                                    const CatalogueAccess& access) {
    std::vector<PlacedCandidate> out(candidates.size());
    if (!equals(rt::get(contract, "status"), "planned") || !rt::is_str(query)) return out;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return out;
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl)) return out;
    u32 own_alias = rt::to_u32(rt::text_of(rt::get(execution, "dataset_alias", py::str(""))));
    std::shared_ptr<const Catalogue> held = kept_value_fields(access);
    const Catalogue& catalogue = *held;

    // Per field of the own dataset: the values to keep and to leave out.
    struct Placed {
        u32 field;
        std::vector<size_t> which;
        std::vector<py::object> include, exclude;
        std::vector<u32> said_include, said_exclude;  // as the question writes them
        std::vector<std::pair<u32, py::object>> spelt;  // values typed in pinyin: (as typed, the value)
        std::vector<std::pair<u32, py::object>> slipped;  // values typed with a slip: (as typed, the value)
    };
    std::vector<Placed> placed;
    QuestionText question = question_text(query);
    const u32& q = question.points();
    place_named_warehouses(contract, execution, tmpl, catalogue, access, own_alias, q, candidates, out);
    word_named_values(contract, execution, tmpl, catalogue, access, own_alias, q, candidates, out);
    std::vector<NamedCurrency> currencies;
    if (!catalogue.currency_fields.empty()) {
        u32 lowered = question.lowered();
        for (const KeywordSpan& k : currency_value_spans(lowered))
            currencies.push_back({rt::to_u32(rt::text_of(k.code)), lowered.substr(k.start, k.end - k.start)});
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (out[i].applied) continue;
        std::vector<Match> found = look_up(catalogue, access, candidates[i], own_alias, currencies);
        if (found.empty()) continue;
        bool one_field = std::all_of(found.begin(), found.end(), [&](const Match& m) { return m.field == found[0].field; });
        if (one_field) out[i].field = found[0].field;
        for (const Match& m : found) {
            auto holder = std::find_if(catalogue.fields.begin(), catalogue.fields.end(),
                                       [&](const ValueField& f) { return f.name == m.field; });
            bool own = std::find(holder->holders.begin(), holder->holders.end(), own_alias) != holder->holders.end();
            if (!own || filtered(execution, tmpl, m.field)) continue;
            std::string polarity = component_filter_polarity(q, {m.said});
            if (polarity != "include" && polarity != "exclude") continue;  // cancelled or both at once: asked
            auto p = std::find_if(placed.begin(), placed.end(), [&](const Placed& x) { return x.field == m.field; });
            if (p == placed.end()) {
                placed.push_back({m.field, {}, {}, {}, {}, {}, {}, {}});
                p = placed.end() - 1;
            }
            if (std::find(p->which.begin(), p->which.end(), i) == p->which.end()) p->which.push_back(i);
            auto& list = polarity == "include" ? p->include : p->exclude;
            auto& said = polarity == "include" ? p->said_include : p->said_exclude;
            if (std::none_of(list.begin(), list.end(), [&](const py::object& v) { return rt::py_equal(v, m.value); })) {
                list.push_back(m.value);
                said.push_back(m.said);
                if (m.spelt) p->spelt.emplace_back(m.said, m.value);
                if (m.slipped) p->slipped.emplace_back(m.said, m.value);
            }
        }
    }
    // The verb after a person's name (陈静上个月负责的: 负责 read apart from
    // the name) names the name's field; 旗下 after a value, the value's.
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!out[i].field.empty()) continue;
        u32 c = rt::casefold_u32(rt::strip(u32view(candidates[i].text)));
        size_t n = owner_verb_at(c, 0, true);
        if (!n || n != c.size()) continue;
        for (size_t k = 0; k < i; ++k)
            if (!out[k].field.empty() && (is_person_field(out[k].field) || owner_verb_at(c, 0, false)))
                out[i].field = out[k].field;
    }
    // A demonstrative and a product noun right before a code (那款ED-3002)
    // point at it: the code's field.
    static const rt::Regex& pointer =
        rt::make_kept<rt::Regex>(R"re((?:这|那)(?:一个|个)?(?:款|货|品|产品|商品|单品|链接|型号|宝贝))re");
    for (size_t i = 0; i + 1 < candidates.size(); ++i)
        if (out[i].field.empty() && !out[i + 1].field.empty() && pointer.fullmatch(rt::strip(u32view(candidates[i].text))))
            out[i].field = out[i + 1].field;
    if (placed.empty()) return out;

    for (const Placed& p : placed) {
        py::str field = rt::from_u32(p.field);
        py::str label = field_label(access.field_rows, own_alias, p.field);
        for (bool include : {true, false}) {
            const std::vector<py::object>& values = include ? p.include : p.exclude;
            if (values.empty()) continue;
            py::list all, said;
            for (const py::object& v : values) all.append(v);
            for (const u32& w : include ? p.said_include : p.said_exclude) said.append(rt::from_u32(w));
            py::object resolved = all.size() == 1 ? py::object(all[0]) : py::object(all);
            write_component_filter(contract, execution, field, label, join("、", said), resolved,
                                   py::str(include ? "include" : "exclude"));
        }
        for (size_t i : p.which) out[i].applied = true;
        py::object answer = rt::get(contract, "answer_contract");
        py::object notes = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
        if (rt::is_list(notes))
            for (const auto& [typed, value] : p.spelt)
                py::reinterpret_borrow<py::list>(notes).append(rt::from_utf8(
                    "问题里的「" + rt::u32to8(typed) + "」按" + std::string(py::str(label)) + "「" +
                    std::string(py::str(value)) + "」查询（看作拼音输入）；结论须说明按哪个值理解。"));
        if (rt::is_list(notes))
            for (const auto& [typed, value] : p.slipped)
                py::reinterpret_borrow<py::list>(notes).append(rt::from_utf8(
                    "问题里的「" + rt::u32to8(typed) + "」按" + std::string(py::str(label)) + "「" +
                    std::string(py::str(value)) + "」查询（看作错字：音近或形近）；结论须说明按哪个值理解。"));
        // The currency field's grouping stays beside an original-currency amount,
        // which is summed only within it.
        bool currency_field = std::find(catalogue.currency_fields.begin(), catalogue.currency_fields.end(), p.field) !=
                              catalogue.currency_fields.end();
        bool original = false;
        if (currency_field)
            for (py::handle m : get_or_list(tmpl, "metrics"))
                original = original || (rt::is_dict(m) && std::find(catalogue.original_amounts.begin(),
                                                                    catalogue.original_amounts.end(),
                                                                    rt::to_u32(rt::text_of(rt::get(m, "field")))) !=
                                                              catalogue.original_amounts.end());
        if (p.include.size() == 1 && p.exclude.empty() && !original &&
            !grouped_by_label(access.field_rows, own_alias, p.field, q))
            drop_grouping(contract, execution, tmpl, p.field);
    }
    group_by_separately_requested_filters(py::reinterpret_borrow<py::object>(contract), query, access.adapter);
    return out;
}

}  // namespace harbex::kestrun
