// Component filters of a planned model contract. The stage does no matching
// of its own: it prepares one masked copy of the question (dataset names,
// technical field names and grouping phrases cannot be read as values),
// locks product IDs by their shape, reserves the text other interpretations
// own, and runs the filter records in two passes through the enum-backed
// resolution of one field, which withdraws the template whenever a value
// cannot be locked exactly.
#include "components/component_filters.hpp"
#include "components/catalogue_index.hpp"
#include "metadata_snapshot.hpp"

#include "text/coverage_words.hpp"

#include "plan_records.hpp"
#include "text/grammar.hpp"
#include "components/enum_access.hpp"
#include "components/enum_filter.hpp"
#include "components/enum_resolution.hpp"
#include "components/filter_outcomes.hpp"
#include "components/platform_scope.hpp"
#include "components/text_ownership.hpp"
#include "components/text_spans.hpp"
#include "components/value_extraction.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// Python's text.replace(old, new) over UTF-32, old not empty.
void replace_all(u32& text, const u32& old, const u32& repl) {
    u32 out;
    size_t pos = 0;
    // Goes left to right without reading a replacement again. An empty old would match at pos and
    // leave pos where it was, so the loop would not end; callers skip empty names for that reason.
    for (size_t at; (at = text.find(old, pos)) != u32::npos; pos = at + old.size()) {
        out.append(text, pos, at - pos);
        out.append(repl);
    }
    out.append(text, pos, u32::npos);
    text.swap(out);
}

// ---------------------------------------------------------------- product IDs

bool is_asin_like(u32view token) {
    // Letters are raised to capitals first, so the three shape tests below need to know one case.
    // A token passes on the first shape that fits, and an empty one fits none.
    u32 up;
    for (char32_t c : token) up.push_back((c >= U'a' && c <= U'z') ? c - 32 : c);
    auto upper_alnum = [](char32_t c) { return rt::is_ascii_digit(c) || (c >= U'A' && c <= U'Z'); };
    // Ten characters with a leading B need no digit, so BLUETOOTHS passes here.
    if (up.size() == 10 && up[0] == U'B' && std::all_of(up.begin() + 1, up.end(), upper_alnum)) return true;
    // Digits alone pass at whatever length; the bounds of 9 to 20 are kept by extract_asin_values,
    // not here.
    if (!up.empty() && std::all_of(up.begin(), up.end(), rt::is_ascii_digit)) return true;
    // Other ten-character tokens need both a letter and a digit: X001ABCDEF passes, WATERPROOF
    // does not.
    if (up.size() == 10 && std::all_of(up.begin(), up.end(), upper_alnum) &&
        std::any_of(up.begin(), up.end(), rt::is_ascii_digit) &&
        std::any_of(up.begin(), up.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; }))
        return true;
    return false;
}

// Gives the product IDs of the text in capitals, in order of first appearance and without repeats.
// It reads the NFKC form, in which full-width letters and digits have become ASCII ones.
py::list extract_asin_values(py::handle query) {
    QuestionText question = question_text(query);
    const u32& text = question.nfkc();
    py::list out;
    py::set seen;
    // The tokens of the product-ID pattern: its runs of ASCII letters and
    // digits that no such character borders are the whole runs of 9 to 20.
    auto alnum = [](char32_t c) {
        return rt::is_ascii_digit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    };
    for (size_t at = 0; at < text.size();) {
        if (!alnum(text[at])) {
            ++at;
            continue;
        }
        // The run is taken to its end before its length is judged, so a run of 25 characters is
        // dropped whole and no part of it is read as an ID. A Chinese character ends a run just as
        // a space does.
        size_t end = at;
        while (end < text.size() && alnum(text[end])) ++end;
        u32view token = u32view(text).substr(at, end - at);
        at = end;
        if (token.size() < 9 || token.size() > 20 || !is_asin_like(token)) continue;
        // The capital form is the identity: b0abcd1234 and B0ABCD1234 in one question give one ID.
        u32 up(token);
        for (char32_t& c : up)
            if (c >= U'a' && c <= U'z') c -= 32;
        py::str id = rt::from_u32(up);
        if (!seen.contains(id)) {
            seen.add(id);
            out.append(id);
        }
    }
    return out;
}

// str(row.get(key, "")) == value; a row's own str is compared as it stands.
bool row_text_equals(py::handle row, const RowKey& key, py::handle value) {
    // The direct comparison needs a plain dict row and a plain str value; other rows and values
    // take the general path, in which a missing key reads as the empty text.
    if (PyDict_CheckExact(row.ptr()) && PyUnicode_CheckExact(value.ptr())) {
        // Read in place: comparing two exact strs runs no code.
        PyObject* own = row_item(row.ptr(), key);
        if (own && PyUnicode_CheckExact(own)) return rt::same_str(own, value.ptr());
        // Null without a pending error is just a missing key and goes on to the general path.
        if (!own && PyErr_Occurred()) throw py::error_already_set();
    }
    py::object item = rt::get(row, key.key, rt::interned<"">());
    if (PyUnicode_CheckExact(item.ptr()) && PyUnicode_CheckExact(value.ptr())) return rt::same_str(item.ptr(), value.ptr());
    return rt::py_equal(text(item), value);
}

bool dataset_has_field(py::handle execution, py::handle field_name, py::handle adapter) {
    py::object alias_value = rt::get(execution, "dataset_alias");
    py::str alias = rt::truthy(alias_value) ? text(alias_value) : py::str("");
    if (!rt::truthy(alias) || adapter.is_none()) return false;
    py::object held = adapter_table(adapter, AdapterTable::fields);
    if (PyUnicode_CheckExact(alias.ptr()) && PyUnicode_CheckExact(field_name.ptr()))
        if (std::shared_ptr<const CatalogueIndex> index = catalogue_index(adapter, held)) {
            const DatasetFieldIndex* fields = index->of(rt::to_u32(alias));
            return fields && fields->field_names.count(rt::to_u32(field_name));
        }
    PyObject* rows = held.ptr();
    RowKey alias_key = row_slot(held, rt::interned<"dataset_alias">());
    RowKey field_key = row_slot(held, rt::interned<"field_name">());
    if (PyList_CheckExact(rows)) {
        // By index, as the list's iterator reads it.
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(rows); ++i) {
            py::object row = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows, i));
            if (row_text_equals(row, alias_key, alias) && row_text_equals(row, field_key, field_name)) return true;
        }
        return false;
    }
    for (py::handle row : held) {
        if (row_text_equals(row, alias_key, alias) && row_text_equals(row, field_key, field_name)) return true;
    }
    return false;
}

// One ID is a bare value to go with "=", several are a list to go with "in". Whoever writes the
// operator must choose it by the same count.
py::object asin_filter_value(py::list ids) {
    return ids.size() == 1 ? py::object(ids[0]) : py::object(concat(ids, py::list()));
}

// withdraw_labelled_product_ids finds the sentence again by building it anew from the old IDs, so
// the text must depend on the IDs alone.
py::str asin_disclosure(py::list ids) { return py::str("商品 ID 按原文字面锁定为 ") + join("、", ids) + py::str("。"); }

// Locks the product IDs of the text on the field asin and records this in three places: the
// template's filters, the resolved filters and the disclosures. The checks come before the first
// write, so a contract without a record, the field, an ID or a template is returned as it came.
py::object resolve_asin_filter(py::object contract, py::handle query, py::handle adapter) {
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return contract;
    if (!dataset_has_field(execution, rt::interned<"asin">(), adapter)) return contract;
    py::list ids = extract_asin_values(query);
    if (ids.size() == 0) return contract;
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl)) return contract;

    py::dict filter;
    filter["field"] = "asin";
    filter["operator"] = ids.size() == 1 ? "=" : "in";
    filter["value"] = asin_filter_value(ids);
    tmpl.attr("setdefault")("filters", py::list()).attr("append")(filter);

    py::dict entry;
    entry["field_name"] = "asin";
    entry["label_zh"] = "ASIN";
    entry["requested_value"] = join("、", ids);
    entry["resolved_value"] = filter["value"];
    // This mark is how asin_entry recognises the entry later; changing it here alone would leave
    // product IDs neither withdrawn nor reserved.
    entry["match_strategy"] = "asin_literal_format";
    execution.attr("setdefault")("resolved_component_filters", py::list()).attr("append")(entry);

    required(contract, "model_view").attr("setdefault")("component_filter_disclosures_zh", py::list())
        .attr("append")(asin_disclosure(ids));
    return contract;
}

// The product-ID entry that this call's product-ID step wrote, if any.
py::object asin_entry(py::handle execution) {
    for (py::handle e : sub_list(execution, "resolved_component_filters"))
        if (rt::is_dict(e) && equals(rt::get(e, "match_strategy"), "asin_literal_format")) return py::reinterpret_borrow<py::object>(e);
    return py::none();
}

// Brings the two stored shapes, a bare value or a list, to one new list, which later edits of the
// entry do not touch. An entry without a value gives a list holding None, which is why callers
// test for str.
py::list entry_ids(py::handle entry) {
    py::object value = rt::get(entry, "resolved_value");
    py::list ids;
    if (rt::is_list(value)) {
        for (py::handle v : value) ids.append(v);
    } else {
        ids.append(value);
    }
    return ids;
}

// One token is never locked on two fields. A product ID that a component filter
// locked through the field's own label in the question belongs to that
// field: its product-ID lock is withdrawn, and the entry, the template
// filter and the disclosure keep naming the rest.
void withdraw_labelled_product_ids(py::handle contract) {
    // Example: B0ABCD1234 and 123456789 were locked as product IDs, and another field's entry
    // holds 123456789. The first ID is kept, the operator goes from "in" to "=", the value becomes
    // the bare ID, and the disclosure names that ID alone.
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return;
    py::object entry = asin_entry(execution);
    if (entry.is_none()) return;

    // The values of the other resolved entries in comparison form, so that a difference in writing
    // that normalising removes does not hide a match.
    py::set labelled;
    for (py::handle e : sub_list(execution, "resolved_component_filters")) {
        // The product-ID entry is left out by identity; otherwise its own IDs would count as taken
        // and be withdrawn.
        if (!rt::is_dict(e) || e.ptr() == entry.ptr()) continue;
        for (py::handle v : entry_ids(e))
            if (rt::is_str(v)) labelled.add(normalize_component_value(v));
    }
    py::list old_ids = entry_ids(entry), kept;
    for (py::handle id : old_ids)
        if (!rt::is_str(id) || !labelled.contains(normalize_component_value(id))) kept.append(id);
    // Equal sizes mean that nothing was taken by another field, so the records stay untouched.
    if (kept.size() == old_ids.size()) return;

    // The old value and sentence are taken before anything is edited, because the template filter
    // and the disclosure are looked up by them.
    py::object old_value = rt::get(entry, "resolved_value");
    py::str old_disclosure = asin_disclosure(old_ids);
    py::object tmpl = rt::get(execution, "query_template");
    py::object filters = rt::is_dict(tmpl) ? rt::get(tmpl, "filters") : py::object(py::none());
    py::object model_view = rt::get(contract, "model_view");
    py::object disclosures = rt::is_dict(model_view) ? rt::get(model_view, "component_filter_disclosures_zh")
                                                     : py::object(py::none());
    // The position of the first item that fits, or -1 when none does or there is no list. The
    // edits below are each guarded by that -1.
    auto index_of = [](py::handle list, auto&& pred) -> long {
        if (!rt::is_list(list)) return -1;
        long i = 0;
        for (py::handle item : list) {
            if (pred(item)) return i;
            ++i;
        }
        return -1;
    };
    // Both the field and the old value must agree, so a filter on asin with another value is left
    // as it is.
    long fi = index_of(filters, [&](py::handle f) {
        return rt::is_dict(f) && equals(rt::get(f, "field"), "asin") && rt::py_equal(rt::get(f, "value"), old_value);
    });
    long di = index_of(disclosures, [&](py::handle t) { return rt::py_equal(t, old_disclosure); });

    // With no ID left, the lock goes entirely: an empty entry or a filter on an empty list must
    // not stay behind.
    if (kept.size() == 0) {
        // py::list over an object that is a list already refers to that same list, so the removal
        // acts on the record and not on a copy.
        py::list entries = py::list(rt::get(execution, "resolved_component_filters"));
        entries.attr("remove")(entry);
        if (fi >= 0) filters.attr("pop")(fi);
        if (di >= 0) disclosures.attr("pop")(di);
        return;
    }
    py::object value = asin_filter_value(kept);
    entry[py::str("requested_value")] = join("、", kept);
    entry[py::str("resolved_value")] = value;
    // Operator and value are changed together, since the number of IDs decides the form of both.
    if (fi >= 0) {
        py::object f = filters[py::int_(fi)];
        f[py::str("operator")] = kept.size() == 1 ? "=" : "in";
        f[py::str("value")] = rt::is_list(value) ? py::object(concat(value, py::list())) : value;
    }
    if (di >= 0) disclosures[py::int_(di)] = asin_disclosure(kept);
}

// A product ID locked by its shape that none of the account's values of
// the field is would answer with no rows: it is asked about instead. The
// field's values are the dataset's enumeration of it (its component's when
// it links one), made once per call and shared with the other readers of
// the call. An enumeration that failed, found nothing, or may have been cut
// at its limit (500, or 5000 when the host asks again for a full page),
// cannot tell a missing ID from one it did not list: the ID then stays locked.
py::object ask_unheld_product_ids(py::object contract, py::handle enum_fn, bool auto_enum, py::handle adapter,
                                  py::dict& cache) {
    if (!auto_enum || enum_fn.is_none() ||
        !rt::py_equal(rt::get(contract, rt::interned<"status">()), rt::interned<"planned">()))
        return contract;
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return contract;
    py::object entry = asin_entry(execution);
    if (entry.is_none()) return contract;
    py::str field = py::reinterpret_borrow<py::str>(rt::interned<"asin">());
    std::optional<py::object> component = component_table_id(execution, field, adapter);
    py::object table = component ? *component : rt::get(execution, "table_id");
    if (table.is_none()) return contract;
    py::tuple key = enum_cache_key(table, field);
    py::object held = enum_cache_entry(cache, key);
    if (!held) {
        py::list errors;
        py::list got = auto_enum_component_values(enum_fn, table, field, errors, py::int_(500));
        cache[key] = got;
        cache[enum_error_key(table, field)] = rt::list_copy(errors);
        if (!errors.empty()) return contract;
        held = got;
    } else {
        py::object errors = enum_cache_entry(cache, enum_error_key(table, field));
        if (errors && rt::truthy(errors)) return contract;
    }
    if (!rt::is_list(held)) return contract;
    py::list values = py::reinterpret_borrow<py::list>(held);
    // No values at all tell nothing either: a host that enumerates no IDs.
    const size_t count = values.size();
    if (count == 0 || count == 500 || count >= 5000) return contract;
    std::unordered_set<u32> known;
    for (py::handle v : values)
        if (rt::is_str(v)) known.insert(normalize_component_u32(rt::to_u32(v)));
    std::vector<u32> missing;
    for (py::handle id : entry_ids(entry))
        if (rt::is_str(id) && !known.count(normalize_component_u32(rt::to_u32(id)))) missing.push_back(rt::to_u32(id));
    if (missing.empty()) return contract;
    std::string ids = enum_resolution::quoted_joined(missing);
    std::string message = "ASIN" + ids + (missing.size() > 1 ? "都" : "") +
                          "不在当前账号可见的ASIN里，按它查询不会有结果：请核对商品 ID，或指定当前账号可见的准确ASIN。";
    return block_component_filter(contract, execution, enum_resolution::kValueUnmatched, rt::from_utf8(message), values, py::str("ASIN"));
}

// The product IDs still locked, in comparison form, so that no later
// component filter reads them as its own value.
void consume_product_ids(py::handle contract, py::set& consumed) {
    // Reads the entry as withdraw_labelled_product_ids left it, so it has to run after that step:
    // an ID handed to another field is no longer listed here and is not added.
    py::object execution = rt::get(contract, "execution_ref");
    if (!rt::is_dict(execution)) return;
    py::object entry = asin_entry(execution);
    if (entry.is_none()) return;
    for (py::handle id : entry_ids(entry))
        if (rt::is_str(id)) consumed.add(normalize_component_value(id));
}

}  // namespace

// ---------------------------------------------------------------- group-by

namespace {

// The values said again by a demonstrative with a count or a plural
// (ED-1001和ED-2001这两个SKU, 这几个店, 那三款): one row each, as 分别 asks.
const rt::Regex& restating_count() {
    // 这两个SKU and 这几个店 match. The closing lookahead turns down time and metric words, so 这两天 is not
    // read as values said again.
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        R"re((?:这|那)(?:几|些|两|俩|[0-9一二三四五六七八九十]{1,2})\s*(?:个|款|家|条|只|位|种|间)?)re"
        R"re((?!\s*(?:天|日|号|周|月|年|季|星期|礼拜|小时|期|指标|数|口径)))re");
    return re;
}

// The same ask repeated clause by clause, each clause for its own value
// (德国卖了多少，英国卖了多少, read by now as 德国销量，英国销量; 美国销量几件、
// 日本销量几件): a figure each, one row per value, as 分别 asks.
const rt::Regex& asked_each() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        R"re((?P<ask>(?:(?!多少|几)[^\s，,。；;、]){2,6}?)(?:多少|几多|几)?[^，,。；;、]{0,4}[，,；;、]\s*)re"
        R"re((?P<second>[^，,。；;、]{1,16}?)(?P=ask)(?:多少|几多|几)?[^，,。；;、]{0,16}(?:[，,。；;！!？?]|$))re");
    return re;
}

// Whether the question asks one figure clause by clause, the later clause
// naming one of the values filtered on (not 环比上个月销量, another period):
// as written (Germany) or as the catalogue holds it (TikTok).
// Whether `test` holds of the values a field is filtered on, as typed (the
// resolved filters' requested values) or as planned (an in filter's list).
template <class Test>
bool some_filter_values(py::handle execution, Test&& test) {
    py::object resolved = rt::get(execution, "resolved_component_filters");
    if (rt::is_list(resolved))
        for (py::handle f : resolved) {
            if (!rt::is_dict(f)) continue;
            py::object requested = rt::get(f, "requested_value");
            if (rt::is_str(requested) && test(requested.attr("split")("、"))) return true;
        }
    py::object tmpl = rt::get(execution, "query_template");
    py::object filters = rt::is_dict(tmpl) ? rt::get(tmpl, "filters") : py::object(py::none());
    if (rt::is_list(filters))
        for (py::handle f : filters)
            if (rt::is_dict(f) && equals(rt::get(f, "operator"), "in") && test(rt::get(f, "value"))) return true;
    return false;
}

bool asks_each_value(const u32& normalized, py::handle execution) {
    auto m = asked_each().search(normalized);
    if (!m) return false;
    u32view second = u32view(normalized).substr(m->start("second"), m->end() - m->start("second"));
    auto names = [&](py::handle v) { return rt::is_str(v) && second.find(rt::normalize_u32(v)) != u32view::npos; };
    auto any_of_list = [&](py::handle values) {
        if (!rt::is_list(values)) return false;
        for (py::handle v : values)
            if (names(v)) return true;
        return false;
    };
    return some_filter_values(execution, any_of_list);
}

// Whether 按 or 依 stands right before one of the values of a field filtered
// on several (按美国、日本看, 按SC和VC列): a row for each value, as after a
// field's word. 按品牌 after the values (美国和日本的销量，按品牌看) groups by
// the brand alone.
bool asks_by_values(const u32& normalized, py::handle execution) {
    if (normalized.find(U'按') == u32::npos && normalized.find(U'依') == u32::npos) return false;
    auto after_by = [&](const u32& value) {
        for (size_t at = normalized.find(value); at != u32::npos; at = normalized.find(value, at + 1)) {
            size_t b = at;
            while (b > 0 && rt::is_space(normalized[b - 1])) --b;
            if (b > 0 && (normalized[b - 1] == U'按' || normalized[b - 1] == U'依')) return true;
        }
        return false;
    };
    auto any_after_by = [&](py::handle values) {
        if (!rt::is_list(values) || py::len(values) < 2) return false;
        for (py::handle v : values)
            if (rt::is_str(v) && after_by(rt::normalize_u32(v))) return true;
        return false;
    };
    return some_filter_values(execution, any_after_by);
}

// Whether every value of a field filtered on several is followed by its
// own figure asked (美国多少、德国多少、日本多少; a report line's blanks,
// read as 多少 at the door: Aurora ____ / 北岸 ____): a figure each, one
// row per value, as 分别 asks.
bool asks_after_each_value(const u32& normalized, py::handle execution) {
    if (normalized.find(U"多少") == u32::npos && normalized.find(U'几') == u32::npos) return false;
    auto asked_after = [&](const u32& value) {
        for (size_t at = normalized.find(value); at != u32::npos; at = normalized.find(value, at + 1)) {
            u32view rest = u32view(normalized).substr(at + value.size());
            while (!rest.empty() && (rt::is_space(rest.front()) || u32view(U"的是为：:=").find(rest.front()) != u32view::npos))
                rest.remove_prefix(1);
            if (rest.starts_with(U"多少") || rest.starts_with(U"几")) return true;
        }
        return false;
    };
    auto each_asked = [&](py::handle values) {
        if (!rt::is_list(values) || py::len(values) < 2) return false;
        for (py::handle v : values)
            if (!rt::is_str(v) || !asked_after(rt::normalize_u32(v))) return false;
        return true;
    };
    return some_filter_values(execution, each_asked);
}

// A follow-up clause that is only a value and 呢 (，德国呢 / 那德国呢 /
// 德国的呢 / 二部嘞, by now 二部了 / ", and Germany?" / ", what about
// Germany"): the question before it asked again for that value.
const rt::Regex& value_follow_up() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        R"re((?:(?:^|[，,。；;、\s])\s*(?:(?:那么|那)\s*(?P<value>[^\s，,。；;、？?！!]{1,16}?)|)re"
        R"re((?P<bare>[^\s，,。；;、？?！!]{1,16}?))\s*(?:的)?\s*(?:呢|嘞|咧|哩|了)|)re"
        R"re([，,；;]\s*(?i:and|what\s+about|how\s+about)\s+(?P<english>[^，,。；;、？?！!]{1,24}?))\s*)re"
        R"re((?=[，,。；;？?！!]|$))re");
    return re;
}

// Whether each value but the first of a field filtered on is asked again
// by a follow-up of its own (上周美国销量，德国呢; 一部上周销售额 二部呢,
// 三部呢): the same figure for each, one row per value (each). A follow-up
// of something else (这周呢, 毛利呢) names no value (none). A follow-up of a
// value in any other shape (美国和英国销量，德国呢: their sum, then
// Germany's) is neither one total nor a row each (unclear): asked.
enum class FollowUp { none, each, unclear };

FollowUp follows_up_each_value(const u32& normalized, py::handle execution) {
    std::vector<u32> followed;
    value_follow_up().for_each(normalized, [&](const rt::Match& m) {
        for (const char* name : {"value", "bare", "english"})
            if (m.matched(name)) followed.emplace_back(m.group(name));
        return true;
    });
    if (followed.empty()) return FollowUp::none;
    auto count_named = [&](py::handle values) {
        size_t named = 0;
        for (py::handle v : values)
            if (rt::is_str(v)) {
                u32 written = rt::normalize_u32(v);
                for (const u32& f : followed)
                    if (f == written) {
                        ++named;
                        break;
                    }
            }
        return named;
    };
    bool named = false;
    auto each_but_one = [&](py::handle values) {
        if (!rt::is_list(values)) return false;
        size_t n = py::len(values), count = count_named(values);
        named = named || (n > 1 && count > 0);
        return n > 1 && followed.size() == n - 1 && count == n - 1;
    };
    py::object resolved = rt::get(execution, "resolved_component_filters");
    if (rt::is_list(resolved))
        for (py::handle f : resolved) {
            if (!rt::is_dict(f)) continue;
            py::object requested = rt::get(f, "requested_value");
            if (rt::is_str(requested) && each_but_one(requested.attr("split")("、"))) return FollowUp::each;
        }
    py::object tmpl = rt::get(execution, "query_template");
    py::object filters = rt::is_dict(tmpl) ? rt::get(tmpl, "filters") : py::object(py::none());
    if (rt::is_list(filters))
        for (py::handle f : filters)
            if (rt::is_dict(f) && equals(rt::get(f, "operator"), "in") && each_but_one(rt::get(f, "value")))
                return FollowUp::each;
    return named ? FollowUp::unclear : FollowUp::none;
}

}  // namespace

py::object group_by_separately_requested_filters(py::object contract, py::handle query, py::handle adapter) {
    if (!equals(rt::get(contract, rt::interned<"status">()), "planned")) return contract;
    // Most plans filter no field on several values: then the question's
    // words need no reading.
    py::object planned = rt::get(contract, "execution_ref");
    py::object planned_template = rt::is_dict(planned) ? rt::get(planned, "query_template") : py::object(py::none());
    if (rt::is_dict(planned_template)) {
        bool several = false;
        py::object filters = rt::get(planned_template, "filters");
        if (rt::is_list(filters))
            for (py::handle f : filters)
                several = several || (rt::is_dict(f) && equals(rt::get(f, "operator"), "in") &&
                                       rt::is_list(rt::get(f, "value")) && py::len(rt::get(f, "value")) > 1);
        if (!several) return contract;
    }
    QuestionText question = question_text(query);
    const u32& normalized = question.normalized();
    FollowUp follow_up = follows_up_each_value(normalized, rt::get(contract, "execution_ref"));
    if (follow_up == FollowUp::unclear) {
        static const Block unclear_follow_up{"clarify_required", "clarify_required", "ask_user_for_component_filter",
                                             nullptr};
        return block_component_filter(
            contract, rt::get(contract, "execution_ref"), unclear_follow_up,
            py::str("追问里的取值与前一句的取值合在一起时，看不出是要各自一行，还是前一句的几个取值合计、追问的取值单独一行：请写明要分别查看哪些取值，或哪些取值合计。"),
            py::list(), py::str(""));
    }
    bool separately = value_grammar().separately->found_in(normalized) ||
                      asks_each_value(normalized, rt::get(contract, "execution_ref")) || follow_up == FollowUp::each ||
                      asks_after_each_value(normalized, rt::get(contract, "execution_ref")) ||
                      asks_by_values(normalized, rt::get(contract, "execution_ref"));
    bool restated = restating_count().found_in(question.folded()) && !field_grammar().total_word->found_in(question.folded());
    if (!separately && !restated && !value_grammar().compared->found_in(normalized)) return contract;
    py::object execution = sub_dict(contract, "execution_ref");
    py::object tmpl = rt::get(execution, "query_template");
    if (!rt::is_dict(tmpl)) return contract;

    py::list multi;
    for (py::handle f : sub_list(tmpl, "filters")) {
        if (!rt::is_dict(f) || !equals(text(rt::get(f, "operator")), "in")) continue;
        py::object value = rt::get(f, "value");
        if (rt::is_list(value) && py::len(value) > 1) multi.append(text(rt::get(f, "field")));
    }
    if (multi.size() == 0) return contract;

    py::object alias_value = rt::get(execution, "dataset_alias");
    py::str alias = rt::truthy(alias_value) ? text(alias_value) : py::str("");
    py::dict groupable;
    if (!adapter.is_none()) {
        py::handle alias_key = rt::interned<"dataset_alias">(), type_key = rt::interned<"field_type">();
        py::handle dimension = rt::interned<"dimension">(), label_key = rt::interned<"verbose_name">();
        py::handle name_key = rt::interned<"field_name">(), empty = rt::interned<"">();
        const RowKey alias_row_key{py::reinterpret_borrow<py::object>(alias_key)};
        for (py::handle row : adapter_table(adapter, AdapterTable::fields)) {
            if (!row_text_equals(row, alias_row_key, alias)) continue;
            if (!rt::py_equal(rt::get(row, type_key), dimension)) continue;
            py::object label = rt::get(row, label_key);
            groupable[text(rt::get(row, name_key, empty))] = label.is_none() ? py::reinterpret_borrow<py::str>(empty) : text(label);
        }
    }
    py::set present;
    for (py::handle d : sub_list(tmpl, "dimensions")) present.add(text(rt::get(d, "field")));

    py::list labels;
    for (py::handle field : multi) {
        if (present.contains(field) || !groupable.contains(field)) continue;
        py::object dims = rt::get(tmpl, "dimensions");
        if (!rt::is_list(dims)) {
            dims = py::list();
            tmpl[py::str("dimensions")] = dims;
        }
        py::dict dim;
        dim["field"] = field;
        dim["alias"] = field;
        dims.attr("insert")(0, dim);
        present.add(field);
        labels.append(groupable[field]);
    }
    if (labels.size() == 0) return contract;

    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(view)) {
        view = py::dict();
        contract[py::str("model_view")] = view;
    }
    py::object view_dims = view.attr("setdefault")("dimensions", py::list());
    for (py::handle label : labels)
        if (PySequence_Contains(view_dims.ptr(), label.ptr()) != 1) view_dims.attr("insert")(0, label);
    view.attr("setdefault")("component_filter_disclosures_zh", py::list())
        .attr("append")(py::str(separately || restated ? "原文要求分别查看，已按" : "原文要求对比这些取值，已按") + join("、", labels) +
                        py::str("逐值分组展示，不做合计。"));
    return contract;
}

namespace {

// ---------------------------------------------------------------- orchestration

// The normalised question with the dataset identity, the technical names of
// filter components and of the other selected fields, and grouping mentions
// of selected labels masked; offsets stay those of the normalised question.
// The words the time reading took for the window or the comparison hold no
// value: 日本 inside 截至昨日本月, read by the day the window was read at.
// Each stretch becomes 今天 and blanks, so that a time word still stands
// where an exclusion's list ends (不含Temu本月美国).
void mask_time_words(u32& text32, py::handle query, py::handle execution) {
    // The time words depend on the day on which the window was read. Without that date in the
    // record nothing is masked.
    py::object reference = rt::get(get_or_dict(execution, "corlith"), "reference_date");
    if (!rt::is_str(reference) || !rt::truthy(reference)) return;
    py::object day = module_attr("date_type").attr("fromisoformat")(reference);
    // The spans are offsets in this form of the question, whereas text32 has been masked already.
    // That is why the stretch is replaced by its text and not by its position.
    const u32& normal = question_text(query).nfkc();
    py::object spans = time_spans_of(bound_attr_k<"corlith", "_time_spans">(), rt::from_u32(normal), day);
    for (py::handle item : spans) {
        py::tuple span = py::reinterpret_borrow<py::tuple>(item);
        // A span without a third element, or one marked unread, was not taken by the time reading,
        // so its words stay available as values.
        if (span.size() < 3 || coverage_words::fold_text(span[2]) == U"unread") continue;
        size_t start = span[0].cast<size_t>(), end = span[1].cast<size_t>();
        if (end > normal.size() || end < start + 2) continue;
        // Same length as the stretch, so offsets hold: the six characters of 截至昨日本月 become 今天 and
        // four blanks.
        u32 stand_in = U"今天" + u32(end - start - 2, U' ');
        // Replaces each occurrence of the stretch in the text, not just the one that the span
        // points to.
        replace_all(text32, normal.substr(start, end - start), stand_in);
    }
}

// Builds the text that the value lookups read, in fixed steps: dataset identity, time words,
// component names, other selected field names, then grouping mentions. The last four keep the
// length by design. selected_labels is filled only when the module's own function gave the labels,
// and otherwise stays unset.
py::str component_query_text(py::handle contract, py::handle execution, py::handle query, py::handle adapter,
                             std::optional<std::vector<u32>>& selected_labels) {
    py::dict identity;
    py::object view = rt::get(contract, "model_view");
    if (rt::truthy(view) && rt::contains(view, "dataset_name_zh")) identity["display_name_zh"] = rt::get(view, "dataset_name_zh");
    if (!adapter.is_none()) {
        py::object alias_value = rt::get(execution, "dataset_alias", py::str(""));
        py::str alias = text(alias_value);
        py::handle alias_key = rt::interned<"dataset_alias">(), table_key = rt::interned<"table_id">();
        py::object table_id = rt::get(execution, table_key);
        py::object rows = adapter_table(adapter, AdapterTable::datasets);
        const RowKey alias_row_key = row_slot(rows, alias_key);
        for (py::handle row : rows) {
            // The first row that fits by alias or by table id supplies the names to mask. Its keys
            // go over the ones set from the model view.
            if (row_text_equals(row, alias_row_key, alias) || rt::py_equal(rt::get(row, table_key), table_id)) {
                for (auto kv : py::reinterpret_borrow<py::dict>(row)) identity[kv.first] = kv.second;
                break;
            }
        }
    }
    u32 text32 = rt::to_u32(call("_query_without_dataset_identity", query, identity));
    mask_time_words(text32, query, execution);

    // Component field names read as their Chinese label padded to the
    // name's length, so the value after them reads in its labelled form.
    std::vector<std::pair<u32, u32>> components;  // normalised name, label
    for (py::handle entry : sub_list(execution, "filter_components")) {
        if (!rt::is_dict(entry)) continue;
        u32 name = rt::normalize_u32(rt::get(entry, "field_name"));
        // An empty name must not reach replace_all.
        if (name.empty()) continue;
        u32 label = rt::normalize_u32(rt::get(entry, "label_zh"));
        // A name listed twice keeps its first place and takes the later label.
        auto same = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.first == name; });
        if (same != components.end()) {
            same->second = label;
        } else {
            components.emplace_back(name, label);
        }
    }
    // Longer names go first: with sku replaced before sku_code, the longer name could no longer be
    // found.
    std::stable_sort(components.begin(), components.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (auto& [name, label] : components) {
        // The label is cut or filled with blanks to the length of the name: an eight-letter name
        // with a two-character label becomes the label and six blanks.
        u32 padded = label.substr(0, name.size());
        padded.resize(name.size(), U' ');
        replace_all(text32, name, padded);
    }

    std::vector<u32> selected;
    for (const char* key : {"dimensions", "metrics"}) {
        for (py::handle entry : sub_list(execution, key)) {
            if (!rt::is_dict(entry)) continue;
            u32 name = rt::normalize_u32(rt::get(entry, "field_name"));
            if (name.empty()) continue;
            // Component names were turned into their labels above and must not be blanked as
            // ordinary fields.
            bool component = std::any_of(components.begin(), components.end(), [&](const auto& c) { return c.first == name; });
            if (!component && std::find(selected.begin(), selected.end(), name) == selected.end()) selected.push_back(name);
        }
    }
    // Longest first for the same reason as the component names: a short name inside a longer one
    // would break it up.
    std::stable_sort(selected.begin(), selected.end(), [](const u32& a, const u32& b) { return a.size() > b.size(); });
    for (const u32& name : selected) replace_all(text32, name, u32(name.size(), U' '));

    py::object mask = planner_fn("_mask_grouping_label_mentions");
    // A replaced masking function is called with Python values and its answer is taken as it is;
    // selected_labels then stays unset.
    if (!planner_fn_is_own("_mask_grouping_label_mentions", mask))
        return py::str(mask(rt::from_u32(text32), call("_selected_field_label_texts", execution)));
    py::object labels_fn = planner_fn("_selected_field_label_texts");
    std::vector<u32> labels = label_list(labels_fn(execution));
    u32 masked = mask_grouping_label_mentions(text32, labels);
    // The resolutions of the run read the same labels of the same record.
    if (planner_fn_is_own("_selected_field_label_texts", labels_fn)) selected_labels = std::move(labels);
    return rt::from_u32(masked);
}

// The values the messages quote were read from the normalised question;
// the person asking sees them as written (「Anker」, not 「anker」).
void quote_values_as_written(py::handle contract, py::handle query) {
    // Goes through the clarification messages and puts the question's own spelling into each “…”
    // quotation that occurs in the question. Messages about text that is not in the question stay
    // as they are.
    py::object view = rt::get(contract, "model_view");
    if (!rt::is_dict(view) || !rt::is_str(query)) return;
    py::object messages = rt::get(view, "clarification_messages_zh");
    if (!rt::is_list(messages) || py::len(messages) == 0) return;
    QuestionText question = question_text(query);
    const u32& raw = question.points();
    // A position found in the folded text is used to cut the raw one, so the two must correspond
    // character by character.
    const u32& folded = question.folded();
    py::list list = py::reinterpret_borrow<py::list>(messages);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!rt::is_str(list[i])) continue;
        u32 text = rt::to_u32(list[i]);
        bool changed = false;
        for (size_t open = text.find(U'“'); open != u32::npos; open = text.find(U'“', open + 1)) {
            size_t close = text.find(U'”', open + 1);
            // An opening mark without a closing one ends the search in this message.
            if (close == u32::npos) break;
            u32 quoted = text.substr(open + 1, close - open - 1);
            // The first occurrence decides the spelling when the question writes a value in
            // several ways. An empty quotation is skipped, as it would be found at position 0.
            size_t at = quoted.empty() ? u32::npos : folded.find(fold_question(quoted));
            if (at == u32::npos) continue;
            u32view own = u32view(raw).substr(at, quoted.size());
            if (own != u32view(quoted)) {
                // The replacement is as long as what it replaces, so the closing mark stays in
                // place and the search can go on from the opening one.
                text.replace(open + 1, quoted.size(), own);
                changed = true;
            }
        }
        if (changed) list[i] = rt::from_u32(text);
    }
}

// The module function `name` as its module attribute answers now: the
// module's own runs here directly, a replacement is called with `args`.
template <class Own, class... A>
py::object own_or_call(const char* name, Own&& own, A&&... args) {
    // The direct way passes by the argument checks of the Python binding, which is why some of the
    // lambdas given here repeat require_dict.
    py::object fn = planner_fn(name);
    if (planner_fn_is_own(name, fn)) return py::object(own());
    return vcall(fn, std::forward<A>(args)...);
}

bool is_planned(py::handle contract) {
    return rt::py_equal(rt::get(contract, rt::interned<"status">()), rt::interned<"planned">());
}

py::object resolve_component_filters(py::object contract, py::handle query, py::handle enum_fn, bool auto_enum,
                                     py::handle adapter) {
    if (!is_planned(contract)) {
        explain_platform_not_held(contract, adapter);
        return contract;
    }
    py::object execution = sub_dict(contract, "execution_ref");
    std::optional<std::vector<u32>> selected_labels;
    py::str cq = component_query_text(contract, execution, query, adapter, selected_labels);

    contract = own_or_call("_resolve_asin_filter", [&] {
        rt::require_dict(contract, "contract");
        return resolve_asin_filter(contract, cq, adapter);
    }, contract, cq, adapter);

    py::dict enum_cache = call_enumerations_for(enum_fn);
    py::set consumed;
    auto add_all = [&](py::handle values) {
        // A set of exact strs is read in place: adding one runs no code.
        auto exact_texts = [&] {
            Py_ssize_t pos = 0;
            PyObject* key;
            Py_hash_t hash;
            while (_PySet_NextEntry(values.ptr(), &pos, &key, &hash))
                if (!PyUnicode_CheckExact(key)) return false;
            return true;
        };
        if (PyAnySet_CheckExact(values.ptr()) && exact_texts()) {
            Py_ssize_t pos = 0;
            PyObject* key;
            Py_hash_t hash;
            while (_PySet_NextEntry(values.ptr(), &pos, &key, &hash))
                if (PySet_Add(consumed.ptr(), key) < 0) throw py::error_already_set();
            return;
        }
        for (py::handle v : values) consumed.add(v);
    };
    add_all(own_or_call("_time_literals_consumed", [&] { return time_literals_consumed(contract); }, contract));
    add_all(own_or_call("_date_literals_consumed", [&] { return date_literals_consumed(cq); }, cq));
    add_all(own_or_call("_currency_literals_consumed", [&] { return currency_literals_consumed(cq); }, cq));
    add_all(own_or_call("_department_literals_consumed", [&] { return department_literals_consumed(cq); }, cq));
    add_all(own_or_call("_platform_literals_consumed", [&] { return platform_literals_consumed(contract); }, contract));
    add_all(own_or_call("_selected_field_labels_consumed",
                        [&] { return selected_field_labels_consumed(contract, cq); }, contract, cq));

    std::vector<py::object> specs;
    for (py::handle s : self().attr("_ENUM_COMPONENT_SPECS")) specs.push_back(py::reinterpret_borrow<py::object>(s));
    // Resolution order: records without an extractor first, longer labels
    // first among equals, the stored order otherwise.
    std::vector<std::pair<std::pair<int, long>, py::object>> keyed;
    for (const py::object& s : specs) {
        py::object label = rt::get(s, "label_zh");
        long length = label.is_none() ? 0 : static_cast<long>(PyUnicode_GET_LENGTH(text(label).ptr()));
        keyed.emplace_back(std::make_pair(rt::truthy(rt::get(s, "extract")) ? 1 : 0, -length), s);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<py::object> first;
    for (auto& [key, s] : keyed) first.push_back(std::move(s));

    py::object resolve = self().attr("_resolve_enum_component_filter");
    py::object enum_fn_obj = py::reinterpret_borrow<py::object>(enum_fn);
    py::object adapter_obj = py::reinterpret_borrow<py::object>(adapter);
    ComponentRun run(cq, execution);
    run.selected_labels = std::move(selected_labels);
    run.enum_fn = enum_fn_obj;
    run.auto_enum = auto_enum;
    run.adapter = adapter_obj;
    run.enum_cache = enum_cache;
    run.consumed = consumed;
    const bool own = is_own_resolution(resolve);
    auto run_pass = [&](const std::vector<py::object>& order, bool labeled_only) {
        for (const py::object& spec : order) {
            if (!run.unchanged_since(contract) && !is_planned(contract)) return;
            if (own) {
                contract = resolve_in_run(run, contract, spec, labeled_only);
                continue;
            }
            contract = call_resolve_enum_component_filter(resolve, contract, cq, spec, enum_fn_obj, py::bool_(auto_enum),
                                                          adapter_obj, enum_cache, py::bool_(labeled_only), consumed,
                                                          &run);
        }
    };
    run_pass(first, true);
    run.quiet = false;
    // A product ID that a labelled form gave to its own field leaves the
    // product-ID filter; the others are owned from here on, so the bare-value
    // lookup of the second pass cannot lock them a second time.
    withdraw_labelled_product_ids(contract);
    contract = ask_unheld_product_ids(contract, enum_fn, auto_enum, adapter, enum_cache);
    consume_product_ids(contract, consumed);
    run_pass(specs, false);

    contract = own_or_call("_drop_cross_field_swallowed_filters",
                           [&] { return drop_cross_field_swallowed_filters(contract, cq); }, contract, cq);
    contract = own_or_call("_drop_filters_inside_unmatched_siblings",
                           [&] { return drop_filters_inside_unmatched_siblings_checked(contract, cq); }, contract, cq);
    contract = own_or_call("_clarify_hyphen_split_filters",
                           [&] { return clarify_hyphen_split_filters_checked(contract, cq); }, contract, cq);
    contract = own_or_call("_group_by_separately_requested_filters", [&] {
        rt::require_dict(contract, "contract");
        return group_by_separately_requested_filters(contract, query, adapter);
    }, contract, query, adapter);
    quote_values_as_written(contract, query);
    return contract;
}

}  // namespace

// The functions that the orchestration looks up by name are bound here under the same names; a
// replaced attribute is what own_or_call and is_own_resolution notice.
void bind_component_filters(py::module_& m) {
    m.def("_is_asin_like", [](py::object token) { return is_asin_like(rt::to_u32(rt::require_str(token, "token"))); },
          py::arg("token"));
    m.def("_extract_asin_values", [](py::object query) { return extract_asin_values(rt::require_str(query, "query")); },
          py::arg("query"));
    m.def("_dataset_has_field", [](py::object execution, py::object field_name, py::object adapter) {
        rt::require_dict(execution, "execution");
        rt::require_str(field_name, "field_name");
        return dataset_has_field(execution, field_name, adapter);
    }, py::arg("execution"), py::arg("field_name"), py::arg("adapter"));
    // The adapter may be left out, but dataset_has_field then answers false and the contract comes
    // back without a product-ID filter.
    m.def("_resolve_asin_filter", [](py::object contract, py::object query, py::object adapter) {
        rt::require_dict(contract, "contract");
        rt::require_str(query, "query");
        return resolve_asin_filter(contract, query, adapter);
    }, py::arg("contract"), py::arg("query"), py::arg("adapter") = py::none());

    m.def("_group_by_separately_requested_filters", [](py::object contract, py::object query, py::object adapter) {
        rt::require_dict(contract, "contract");
        rt::require_str(query, "query");
        return group_by_separately_requested_filters(contract, query, adapter);
    }, py::arg("contract"), py::arg("query"), py::arg("adapter"));

    // auto_enum must be given by keyword and is read by its truth value, so it need not be a bool.
    // Without an adapter, the product-ID lock and the grouping by separate values have no effect.
    m.def("_resolve_component_filters", [](py::object contract, py::object query, py::object enum_fn,
                                           py::object auto_enum, py::object adapter) {
        rt::require_dict(contract, "contract");
        rt::require_str(query, "query");
        return resolve_component_filters(contract, query, enum_fn, rt::truthy(auto_enum), adapter);
    }, py::arg("contract"), py::arg("query"), py::arg("enum_fn"), py::kw_only(), py::arg("auto_enum"),
       py::arg("adapter") = py::none());
}

}  // namespace harbex::kestrun
