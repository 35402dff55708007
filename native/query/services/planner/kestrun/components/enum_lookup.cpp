#include "components/enum_resolution.hpp"

#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/lexicon.hpp"
#include "components/department_values.hpp"
#include "components/filter_polarity.hpp"
#include "components/text_ownership.hpp"
#include "components/text_spans.hpp"
#include "components/value_extraction.hpp"
#include "text/question.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun::enum_resolution {

namespace {

bool han(char32_t c) { return c >= 0x3400 && c <= 0x9FFF; }

bool numeral(char32_t c) { return rt::is_decimal(c) || u32view(U"零〇一二三四五六七八九十百千万两").find(c) != u32view::npos; }

// The value a Chinese stretch ends with, read without the words before it
// (难道测试部: 测试部): the longest value of two characters or more it ends
// with, after a Chinese character that is no numeral, when what is left is
// not the head other values are named with (项目 of 项目九部); empty when none.
u32 value_ending(const u32& target, py::handle values, const Normalizer& normalize) {
    std::vector<std::pair<u32, u32>> forms;  // (comparison form, as written)
    for (py::handle v : values)
        if (rt::is_str(v)) forms.emplace_back(normalize(v), rt::to_u32(rt::text_of(v)));
    u32 best;
    size_t longest = 0;
    for (const auto& [n, written] : forms) {
        if (n.size() < 2 || n.size() <= longest || n.size() >= target.size() || !rt::ends_with(target, n)) continue;
        char32_t before = target[target.size() - n.size() - 1];
        if (!han(n.front()) || !han(before) || numeral(before)) continue;
        u32view rest = u32view(target).substr(0, target.size() - n.size());
        bool head = std::any_of(forms.begin(), forms.end(), [&](const auto& f) {
            size_t k = 0;
            while (k < f.first.size() && han(f.first[k]) && !numeral(f.first[k])) ++k;
            return k >= 2 && k < f.first.size() && rt::ends_with(rest, u32view(f.first).substr(0, k));
        });
        if (head) continue;
        best = written;
        longest = n.size();
    }
    return best;
}

// The values an ask offers instead (（可选：加拿大、德国、日本）), the first
// dozen of a long list with their count.
std::string offered_values(py::handle values) {
    std::vector<u32> shown;
    size_t n = 0;
    for (py::handle v : values)
        if (rt::is_str(v) && n++ < 12) shown.push_back(rt::to_u32(v));
    if (shown.empty()) return "";
    return "（可选：" + joined(shown) + (n > shown.size() ? "等" + std::to_string(n) + "个" : "") + "）";
}

}  // namespace

py::object Resolution::bare_lookup() {
    // A checked explicit list arrives with its matches and goes straight to
    // the uniqueness check.
    if (matched.empty()) {
        if (!requested.empty() && !enumerated) {
            u32 target = normalize(requested);
            for (py::handle v : values)
                if (normalize.ref(v) == target) matched.push_back(rt::to_u32(rt::text_of(v)));
            if (matched.empty()) {
                // A code run together with the words after it (HX-US-01上周销量):
                // the value ends where the longest catalogue value it starts with
                // ends, at the end of the code.
                size_t longest = 0;
                for (py::handle v : values) {
                    u32 n = normalize.ref(v);
                    if (n.size() <= longest || n.size() >= target.size() || !rt::starts_with(target, n)) continue;
                    if (!rt::is_ascii_alnum(n.back()) || rt::is_ascii_alnum(target[n.size()]) ||
                        target[n.size()] == U'-' || target[n.size()] == U'_')
                        continue;
                    matched.assign(1, rt::to_u32(rt::text_of(v)));
                    longest = n.size();
                }
                if (!matched.empty()) requested = matched.front();
            }
            if (matched.empty()) {
                // A code that no value of this field starts, run into the Chinese
                // words after it (ED-2001近30天, SKU ED-2001上周): the code ends at
                // them. Where another field holds the code as a value, it is that
                // field's; otherwise the code alone is asked about.
                size_t code = 0;
                while (code < target.size() && (rt::is_ascii_alnum(target[code]) || target[code] == U'-' || target[code] == U'_'))
                    ++code;
                const bool digits = std::any_of(target.begin(), target.begin() + code, [](char32_t c) { return rt::is_ascii_digit(c); });
                if (code >= 2 && code < target.size() && digits && target[code] >= 0x2E80) {
                    u32 cut = target.substr(0, code);
                    while (!cut.empty() && (cut.back() == U'-' || cut.back() == U'_')) cut.pop_back();
                    if (exact_value_in_other_component(spec, rt::from_u32(cut), execution, enum_fn, cache, adapter,
                                                       normalize, run_tables ? &run_tables->enum_keys : nullptr))
                        return unchanged();
                    if (normalize(requested.substr(0, cut.size())) == cut) requested.resize(cut.size());
                    target = cut;
                }
            }
            if (matched.empty()) {
                // A Chinese name read together with the words before it
                // (难道测试部, 就是二部): the value begins where the longest
                // catalogue value it ends with begins, when no number runs on
                // before it (三十二部 is no 二部) and what is left is not the
                // head other values are named with (项目 of 项目九部).
                // A value the dataset leaves out by default is read so too.
                py::list known(values);
                for (py::handle d : sub_list(execution, "default_filters"))
                    if (rt::is_dict(d) && rt::py_equal(rt::get(d, "field_name"), field_name))
                        for (py::handle v : get_or_list(d, "values")) known.append(v);
                u32 value = value_ending(target, known, normalize);
                if (!value.empty()) {
                    bool authorised = false;
                    for (py::handle v : values)
                        if (normalize.ref(v) == normalize(value)) authorised = true;
                    if (authorised) matched.assign(1, value);
                    requested = value;
                    target = normalize(value);
                }
            }
            if (matched.empty()) {
                u32 excluded = excluded_by_default(target);
                if (!excluded.empty()) {
                    append_disclosure(contract, label8 + "“" + u8(excluded) +
                                                    "”不在当前账号可见的取值中：数据集默认条件已将其排除，本次同样按排除条件处理。");
                    matched.push_back(excluded);
                }
            }
        } else {
            auto [candidates, kind] = reverse_lookup_component_matches(
                query, values, normalize, run_tables && query.ptr() == run_tables->query.ptr() ? &run_tables->generic_words : nullptr);
            bool department = rt::py_equal(field_name, py::str("dept_name"));
            py::set current = consumed;
            if (department) {
                current = py::set();
                py::object reserved_fn = planner_fn("_department_literals_consumed");
                py::object reserved = planner_fn_is_own("_department_literals_consumed", reserved_fn)
                                          ? py::object(department_literals_consumed(query))
                                          : py::object(reserved_fn(query));
                for (py::handle c : consumed)
                    if (!rt::contains(reserved, c)) current.add(c);
            }
            py::object already = planner_fn("_value_already_consumed");
            py::str match_kind(kind);
            for (py::handle c : candidates) {
                u32 n = normalize(c);
                if (value_consumed(already, rt::from_u32(n), current, match_kind)) continue;
                if (department) {
                    bool inside_owned = false;
                    for (py::handle item : current)
                        if (rt::contains(normalize_department_value(item), n)) inside_owned = true;
                    if (inside_owned) continue;
                }
                matched.push_back(rt::to_u32(rt::text_of(c)));
            }
            if (matched.empty()) {
                if (requested.empty())
                    requested = rt::to_u32(mentioned_known_value(spec, query, values, normalize, consumed));
                if (requested.empty()) return unchanged();
                return block(kUnauthorized,
                             "识别到" + label8 + "“" + u8(requested) + "”等表述，但均不在当前账号授权范围内，已阻止扩大为全范围查询；请改用当前账号可见的" +
                                 label8 + "取值" + offered_values(values) + "，或确认是否需要该筛选。",
                             values);
            }
            if (kind == "base" && labeled_first.empty()) {
                std::vector<u32> bases;
                for (const u32& v : matched) {
                    u32 n = normalize(v);
                    if (n.empty()) continue;
                    u32 m(main_segment(n));
                    if (std::find(bases.begin(), bases.end(), m) == bases.end()) bases.push_back(std::move(m));
                }
                bool all_elsewhere = !bases.empty();
                for (const u32& b : bases) {
                    if (!exact_value_in_other_component(spec, rt::from_u32(b), execution, enum_fn, cache, adapter,
                                                        normalize, run_tables ? &run_tables->enum_keys : nullptr)) {
                        all_elsewhere = false;
                        break;
                    }
                }
                if (all_elsewhere) return unchanged();
            }
            if (kind == "exact") {
                bare_unmatched_siblings = texts_of(coordinated_unmatched_siblings(query, str_list(matched), values, normalize));
                if (department) {
                    std::unordered_set<u32> authorised;
                    for (py::handle v : values) authorised.insert(normalize(v));
                    for (const u32& mentioned : mentioned_department_values(rt::to_u32(kestrun::normalize(query)))) {
                        if (authorised.count(normalize(mentioned))) continue;
                        if (std::find(bare_unmatched_siblings.begin(), bare_unmatched_siblings.end(), mentioned) ==
                            bare_unmatched_siblings.end())
                            bare_unmatched_siblings.push_back(mentioned);
                    }
                }
            }
            exact_multi = matched.size() >= 2 && kind == "exact";
            if (exact_multi) {
                std::sort(matched.begin(), matched.end());
                requested = rt::u8to32(joined(matched));
            } else if (matched.size() == 1) {
                requested = matched.front();
            } else {
                requested = rt::to_u32(shared_prefix(str_list(matched)));
            }
        }
    }

    if (matched.size() != 1 && !exact_multi) {
        u32 nr = normalize(requested);
        std::vector<u32> approx = matched;
        std::vector<u32> all = texts_of(values);
        if (approx.empty() && !nr.empty())
            for (const u32& v : all)
                if (rt::contains(normalize(v), nr)) approx.push_back(v);
        if (approx.empty() && !nr.empty())
            for (const u32& v : all) {
                u32 n = normalize(v);
                if (n.size() >= 2 && rt::contains(nr, n)) approx.push_back(v);
            }
        std::vector<u32> shown(approx.begin(), approx.begin() + std::min<size_t>(8, approx.size()));
        std::string hint = quoted_joined(shown);
        std::vector<u32> candidates = approx;
        for (const u32& v : all)
            if (std::find(approx.begin(), approx.end(), v) == approx.end()) candidates.push_back(v);
        std::string message = label8 + "“" + u8(requested) + "”没有唯一完整等值的授权成员，";
        if (!hint.empty()) message += "当前账号可见的近似成员：" + hint + "；";
        message += "请指定当前账号可见的准确" + label8 + "名称。";
        return block(kValueUnmatched, message, str_list(candidates));
    }
    if (labeled_first.empty() && !exact_multi) {
        std::vector<py::object> claiming;
        py::list fields = cross_field_candidates(spec, rt::from_u32(matched.front()), execution, enum_fn, cache, adapter,
                                                 run_tables ? &run_tables->enum_keys : nullptr, &claiming);
        if (fields.size() > 1) {
            // A field word at the value settles it: the owner locks it, another
            // field's own resolution takes it.
            int named = field_named_at(q, matched.front(), claiming);
            if (named == 0) return lock();
            if (named > 0) return unchanged();
            std::vector<u32> names = texts_of(fields);
            std::string value = u8(matched.front());
            return block(kFieldAmbiguous, "“" + value + "”同时是" + quoted_joined(names) +
                                              "的授权值，无法确定你要按哪个字段筛选；请指明字段，例如「" + u8(names.front()) + "是" +
                                              value + "」。");
        }
    }
    return lock();
}

py::object Resolution::lock() {
    std::vector<std::pair<u32, std::string>> polarities;
    auto slot = [&](const u32& v) -> std::string* {
        for (auto& p : polarities)
            if (p.first == v) return &p.second;
        return nullptr;
    };
    for (const u32& v : matched)
        if (!slot(v)) polarities.emplace_back(v, component_filter_polarity(q, {v}));
    if (!targeted_exclusions.empty())
        for (auto& [v, p] : polarities)
            if (p == "include" && targeted_exclusions.count(normalize_component_u32(v))) p = "exclude";
    bool conflict = std::any_of(polarities.begin(), polarities.end(), [](const auto& p) { return p.second == "conflict"; });
    if (listed_values.size() >= 2 && targeted_listed.empty() && !conflict) {
        std::string first = component_filter_polarity(q, {listed_values.front()});
        std::string last = component_filter_polarity(q, {listed_values.back()});
        if (first == "exclude" || last == "exclude")
            for (auto& p : polarities) p.second = "exclude";
    }
    if (conflict)
        return block(kPolarityConflict,
                     label8 + "“" + u8(requested) + "”同时出现在包含与排除语境中，无法确定最终筛选方向；请明确该值是保留还是排除。",
                     str_list(matched));

    std::vector<u32> include, exclude;
    for (const auto& [v, p] : polarities) {
        if (p == "none") {
            append_disclosure(contract, "识别到不排除" + label8 + "“" + u8(v) + "”的明确表述，本次不应用该" + label8 + "筛选。");
            py::dict record;
            record["field_name"] = field_name;
            record["label_zh"] = label;
            record["value"] = rt::from_u32(v);
            list_entry(execution, "cancelled_component_filters").append(record);
            consume(v);
        } else if (p == "include") {
            include.push_back(v);
        } else if (p == "exclude") {
            exclude.push_back(v);
        }
    }
    std::vector<u32> unauthorized_included;
    for (const u32& item : bare_unmatched_siblings)
        if (std::string(component_filter_polarity(q, {item})) == "include") unauthorized_included.push_back(item);
    if (!unauthorized_included.empty() && include.empty())
        return block(kUnauthorized,
                     "要查看的" + label8 + "“" + joined(unauthorized_included) + "”不在当前账号授权范围内，已阻止扩大为全范围查询；请改用当前账号可见的" +
                         label8 + "取值。",
                     values);
    if (include.empty() && exclude.empty()) return contract;
    for (const auto& [polarity, list] : {std::pair<const char*, const std::vector<u32>*>{"include", &include},
                                         std::pair<const char*, const std::vector<u32>*>{"exclude", &exclude}}) {
        if (list->empty()) continue;
        py::object resolved = list->size() == 1 ? py::object(rt::from_u32(list->front())) : py::object(str_list(*list));
        write_component_filter(contract, execution, field_name, label, py::str(joined(*list)), resolved,
                               py::str(polarity));
        for (const u32& v : *list) consume(v);
    }
    if (!bare_unmatched_siblings.empty()) {
        py::list siblings = list_entry(execution, "_unmatched_component_siblings");
        for (const u32& item : bare_unmatched_siblings) {
            consume(item);
            siblings.append(rt::from_u32(item));
        }
        append_disclosure(contract, label8 + "并列列举中“" + joined(bare_unmatched_siblings) +
                                        "”不在当前账号授权范围内，本次未纳入；仅按授权交集查询。");
    }
    return contract;
}

}  // namespace harbex::kestrun::enum_resolution
