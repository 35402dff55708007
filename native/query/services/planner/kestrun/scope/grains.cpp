// Time grains a question names (每个月, 按周, 逐日, hourly) and the grain a
// plan's time dimension groups by. A grain that no dimension of the plan
// groups by would come back as one total over the window, so the gates ask
// instead; the day grain is what the trend path's date dimension gives.
// Also the one call of the time-window parser, which turns a wording beyond
// the calendar into a question rather than an error.
#include "bindings.hpp"
#include "plan_records.hpp"
#include "text/field_recognition.hpp"
#include "text/grammar.hpp"
#include "scope/scope_checks.hpp"
#include "text/question.hpp"

#include <optional>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

struct GrainWords {
    const char* grain;
    const char* words;  // a pattern
};

// Day words are those of the trend path's per-day reading without its
// plain trend words: a trend alone names no grain.
const GrainWords kGrainWords[] = {
    {"hour", "每个?小时|按小时|逐小时|小时粒度|分小时|hourly"},
    {"day", "按日(?!期|元|币|圆)|哪一?天|哪一?日(?!元|币|圆)|按天|每一?天|每日|逐日|日粒度|天维度|日维度|按日期|分天|daily"
            "|(?<![A-Za-z])(?:every\\s*|each\\s+|per\\s+|by\\s+)day(?![A-Za-z])"},
    {"week", "每个?周(?![一二三四五六日末天])|每个?星期(?![一二三四五六日天])|按周|逐周|分周|周粒度|周维度|以周为维度|各个?周|weekly"
             "|(?<![A-Za-z])(?:every|each|per|by)\\s+week(?![A-Za-z])"},
    {"month", "每个?月(?!初|末|底)|按月(?!初|末|底)|逐月|分月|各个?月|月粒度|月份?维度|以月份?为维度|monthly"
              "|(?<![A-Za-z])(?:every|each|per|by)\\s+month(?![A-Za-z])"},
    {"quarter", "每个?季度|按季度?(?!节)|逐季|分季度?(?!节)|各个?季度|季度粒度|季度维度|quarterly"},
    {"year", "每一?年|按年(?!龄)|逐年|分年(?!龄)|各个?年(?!龄)|年粒度|年维度|yearly"},
};

// A grain word before the report or meeting it names (the weekly meeting) is no grain.
const char* const kNotBeforeReport =
    R"re((?!\s+(?:reports?|meetings?|reviews?|updates?|syncs?|standups?|summar(?:y|ies)|overviews?|recaps?|dashboards?)))re";

struct GrainPattern {
    const char* grain;
    const rt::Regex* re;
};

const std::vector<GrainPattern>& grain_patterns() {
    static const std::vector<GrainPattern>& patterns = rt::keep([] {
        std::vector<GrainPattern> out;
        for (const auto& g : kGrainWords)
            out.push_back({g.grain, compile(std::string("(?:") + g.words + ")" + kNotBeforeReport, rt::RE_IGNORECASE)});
        return out;
    }());
    return patterns;
}

// How a time field names its grain, by field name and by label; the first
// row that matches decides, so the finer-sounding day row comes last.
struct DimensionGrain {
    const char* grain;
    const rt::Regex* name;
    const rt::Regex* label;
};

const std::vector<DimensionGrain>& dimension_grains() {
    static const std::vector<DimensionGrain>& rows = rt::keep(std::vector<DimensionGrain>{
        {"hour", compile("hour", rt::RE_IGNORECASE), compile("小时")},
        {"week", compile("week", rt::RE_IGNORECASE), compile("周|星期")},
        {"month", compile("month", rt::RE_IGNORECASE), compile("月")},
        {"quarter", compile("quarter", rt::RE_IGNORECASE), compile("季")},
        {"year", compile("year", rt::RE_IGNORECASE), compile("年")},
        {"day", compile("date|day|time", rt::RE_IGNORECASE), compile("日期|时间|日|天")},
    });
    return rows;
}

}  // namespace

std::vector<std::pair<const char*, Passage>> requested_time_grains(rt::u32view nq, py::handle reference_date) {
    // corlith's own reader is asked only once a grain word is found, and
    // while it stands (it reads the text alone) a text's grains are kept,
    // with the day its periods were read at.
    using Grains = std::vector<std::pair<const char*, Passage>>;
    static auto* kept = new std::unordered_map<rt::u32, Grains>();
    const bool dated = reference_date && rt::is_str(reference_date) && rt::truthy(reference_date);
    rt::u32 key(nq);
    if (dated) {
        key.push_back(U'\0');
        key += rt::to_u32(reference_date);
    }
    std::optional<std::vector<Span>> negated;
    bool own_reader = corlith_reader_is_own();
    if (!own_reader) negated = negated_spans(nq);
    if (own_reader)
        if (auto it = kept->find(key); it != kept->end()) return it->second;
    std::vector<std::pair<const char*, Passage>> found;
    for (const GrainPattern& g : grain_patterns()) {
        g.re->for_each(nq, [&](const rt::Match& m) {
            if (!negated) negated = negated_spans(nq);
            if (covered({m.start(), m.end()}, *negated)) return true;
            found.push_back({g.grain, Passage{rt::u32(m.group()), m.start(), m.end()}});
            return false;  // each grain once
        });
    }
    // 10月和11月分别, 上周和这周各多少: two touching periods of one grain, a
    // row per period, which the time reading tells. It reads at the day of
    // the question's window, so that where the text is the window's own it
    // is the window's reading, which corlith keeps, and not a second one.
    if (found.empty() && (nq.find(U"分别") != rt::u32view::npos || nq.find(U'各') != rt::u32view::npos) &&
        nq.find_first_of(U"和与跟及") != rt::u32view::npos) {
        py::object day = dated ? module_attr_k<"date_type">().attr(rt::interned<"fromisoformat">())(reference_date)
                               : py::none();
        py::object each = attr("corlith").attr("_each_period")(rt::from_u32(nq), py::arg("today") = day);
        if (!each.is_none()) {
            py::tuple t = py::reinterpret_borrow<py::tuple>(each);
            const std::string grain = t[0].cast<std::string>();
            const size_t a = t[1].cast<size_t>(), b = t[2].cast<size_t>();
            for (const auto& g : kGrainWords)
                if (grain == g.grain && b <= nq.size())
                    found.push_back({g.grain, Passage{rt::u32(nq.substr(a, b - a)), a, b}});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
    if (own_reader) {
        if (kept->size() >= 256) kept->clear();
        kept->emplace(std::move(key), found);
    }
    return found;
}

const char* dimension_grain(py::handle dimension) {
    if (!rt::is_dict(dimension)) return nullptr;
    const rt::u32 name = rt::to_u32(text_at(dimension, rt::interned<"field_name">()));
    py::object label_value = rt::get(dimension, rt::interned<"verbose_name">());
    const rt::u32 label = rt::to_u32(label_value.is_none() ? text_at(dimension, rt::interned<"label_zh">()) : rt::text_of(label_value));
    // Only a time field has a grain: the planner's own time-field test, or
    // an hour or quarter field, which that test does not know.
    static const rt::Regex* other_name = compile("hour|quarter", rt::RE_IGNORECASE);
    static const rt::Regex* other_label = compile("小时|季度");
    const FieldGrammar& fg = field_grammar();
    if (!fg.time_grain_name->found_in(name) && !fg.time_grain_label->found_in(label) && !other_name->found_in(name) &&
        !other_label->found_in(label))
        return nullptr;
    for (const DimensionGrain& row : dimension_grains())
        if (row.name->found_in(name) || row.label->found_in(label)) return row.grain;
    return nullptr;
}

namespace {

// A dimension's normalised label: its verbose_name, or an execution
// entry's label_zh.
rt::u32 dimension_label(py::handle dimension) {
    py::object value = rt::get(dimension, rt::interned<"verbose_name">());
    return normalized_label(value.is_none() ? text_at(dimension, rt::interned<"label_zh">()) : py::str(rt::text_of(value)));
}

}  // namespace

const char* grain_field(py::handle dimension) {
    const char* g = dimension_grain(dimension);
    if (!g) return nullptr;
    static const rt::Regex* other_name = compile("hour|quarter", rt::RE_IGNORECASE);
    const rt::u32 name = rt::to_u32(text_at(dimension, rt::interned<"field_name">()));
    if (field_grammar().time_grain_name->found_in(name) || other_name->found_in(name)) return g;
    static const std::vector<rt::u32> labels = {U"月份", U"月", U"周", U"周次", U"星期", U"年份", U"年",
                                                U"季度", U"小时", U"年月", U"年周"};
    const rt::u32 label = dimension_label(dimension);
    return std::find(labels.begin(), labels.end(), label) != labels.end() ? g : nullptr;
}

namespace {

// The day a window record was read at (its reference_date), or none.
py::handle window_reference_date(py::handle window) {
    return rt::is_dict(window) ? py::handle(PyDict_GetItemString(window.ptr(), "reference_date")) : py::handle();
}

// The grains the question asks for, less a grain word inside the label of a
// dimension the plan groups by that is no time field: 按周 of 按周转仓.
std::vector<std::pair<const char*, Passage>> grains_asked(rt::u32view nq, py::handle dimensions, py::handle window) {
    auto grains = requested_time_grains(nq, window_reference_date(window));
    if (grains.empty()) return grains;
    std::vector<std::pair<size_t, size_t>> labels;
    for (py::handle d : dimensions) {
        if (!rt::is_dict(d) || grain_field(d)) continue;
        const rt::u32 label = dimension_label(d);
        if (label.size() < 2) continue;
        for (size_t at = nq.find(label); at != rt::u32view::npos; at = nq.find(label, at + 1))
            labels.emplace_back(at, at + label.size());
    }
    std::erase_if(grains, [&](const auto& g) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const auto& l) { return g.second.start < l.second && l.first < g.second.end; });
    });
    return grains;
}

}  // namespace

void group_by_requested_grains(py::list& dimensions, py::handle grain_query, py::handle authorized_dimensions,
                               py::handle window) {
    if (!rt::is_str(grain_query)) return;
    const auto grains = grains_asked(rt::to_u32(grain_query), dimensions, window);
    auto requested = [&](std::string_view grain) {
        return std::any_of(grains.begin(), grains.end(), [&](const auto& g) { return grain == g.first; });
    };
    // A coarser time field the question did not ask to group by goes: its
    // label was read inside a time wording (周 of 上周, 月份 of 10月份), and
    // grouped it would only split the window's total. The day grain is the
    // date field's, which the per-day path and the window already handle.
    bool dropped = false;
    py::list kept;
    for (py::handle d : dimensions) {
        const char* g = grain_field(d);
        if (g && std::string_view(g) != "day" && !requested(g) &&
            !rt::py_equal(rt::get(d, rt::interned<"selection_source">()), lit<"explicit">())) {
            dropped = true;
            continue;
        }
        kept.append(d);
    }
    if (dropped) dimensions = kept;
    // A grain the question asks for and no dimension groups by brings the
    // dataset's own field of that grain.
    for (const auto& [grain, passage] : grains) {
        if (std::string_view(grain) == "day") continue;
        bool grouped = false;
        for (py::handle d : dimensions) {
            const char* g = grain_field(d);
            grouped = grouped || (g && std::string_view(g) == grain);
        }
        if (grouped) continue;
        for (py::handle r : authorized_dimensions) {
            const char* g = grain_field(r);
            if (!g || std::string_view(g) != grain) continue;
            py::dict copy = rt::dict_copy(r);
            put(copy, rt::interned<"selection_source">(), lit<"semantic_alias">());
            dimensions.append(copy);
            break;
        }
    }
}

std::optional<py::object> parse_time_window(py::handle query) {
    try {
        return vcall(bound_attr_k<"corlith", "parse">(), query);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_OverflowError)) throw;
        return std::nullopt;
    }
}

const char* grain_zh(std::string_view grain) {
    if (grain == "hour") return "小时";
    if (grain == "day") return "天";
    if (grain == "week") return "周";
    if (grain == "month") return "月";
    if (grain == "quarter") return "季度";
    return "年";
}

namespace {

// The dataset names to blank, longest first, of one names record. The
// record is made anew for each question, but its str values come back the
// same, so the last record's names are kept with references to its values
// and serve a record of the very same values in the same order.
struct DatasetNames {
    bool valid = false;  // every value was a str
    std::vector<py::object> values;
    std::vector<rt::u32> names;
};

const std::vector<rt::u32>& dataset_names(py::handle names_zh) {
    static auto* kept = new DatasetNames();
    py::dict record = py::reinterpret_borrow<py::dict>(names_zh);
    bool same = static_cast<size_t>(PyDict_Size(record.ptr())) == kept->values.size();
    bool all_str = true;
    size_t i = 0;
    for (auto kv : record) {
        all_str = all_str && PyUnicode_CheckExact(kv.second.ptr());
        same = same && i < kept->values.size() && kept->values[i].ptr() == kv.second.ptr();
        ++i;
    }
    if (same && all_str && kept->valid) return kept->names;
    DatasetNames made;
    for (auto kv : record) {
        // A name is also written without its closing 数据集.
        rt::u32 n = normalized_label(rt::text_of(kv.second));
        if (n.size() > 3 && rt::ends_with(n, U"数据集")) made.names.push_back(n.substr(0, n.size() - 3));
        if (!n.empty()) made.names.push_back(std::move(n));
        made.values.push_back(py::reinterpret_borrow<py::object>(kv.second));
    }
    std::stable_sort(made.names.begin(), made.names.end(),
                     [](const rt::u32& a, const rt::u32& b) { return a.size() > b.size(); });
    made.valid = all_str;  // a value that is no str is read afresh each time
    *kept = std::move(made);
    return kept->names;
}

}  // namespace

py::str without_dataset_names(py::handle query, py::handle names_zh) {
    rt::u32 text = normalized_label(query);
    if (!rt::is_dict(names_zh)) return rt::from_u32(text);
    for (const rt::u32& n : dataset_names(names_zh))
        for (size_t at = text.find(n); at != rt::u32::npos; at = text.find(n, at + n.size()))
            std::fill(text.begin() + at, text.begin() + at + n.size(), U' ');
    return rt::from_u32(text);
}

std::vector<std::pair<const char*, py::str>> unapplied_scope(py::handle query, py::handle grain_query,
                                                             py::handle metric_records, py::handle dimensions,
                                                             bool window_out_of_range, py::handle window) {
    std::vector<std::pair<const char*, py::str>> asks;
    if (window_out_of_range)
        asks.push_back({"time_window_out_of_range", item(module_attr_k<"CLARIFICATION_MESSAGES">(), rt::interned<"time_window_out_of_range">())});

    LabelScope scope;
    // The metric words matter only next to a numeric condition.
    QuestionText question = question_text(query);
    const rt::u32& q = question.points();
    std::vector<rt::u32view> labels;
    if (numeric_condition_in(q)) {
        for (py::handle r : metric_records)
            if (rt::is_dict(r)) labels.push_back(label_ref(text_at(r, rt::interned<"verbose_name">())));
        for (auto kv : py::reinterpret_borrow<py::dict>(bound_attr_k<"fenwise", "hollin">().attr(rt::interned<"FIELD_QUERY_TERMS">())))
            for (py::handle w : kv.second) labels.push_back(label_ref(w));
    }
    for (const Passage& p : numeric_metric_conditions(q, labels))
        asks.push_back({"metric_condition_not_applied",
                        lit<"「">() + rt::from_u32(p.text) +
                            py::str("」是对指标数值的筛选条件，本次查询不会应用该条件，结果会包含不满足条件的记录："
                                    "请确认是否不带该条件查询全部结果")});

    for (const auto& [grain, p] : grains_asked(rt::to_u32(grain_query), dimensions, window)) {
        bool grouped = false;
        for (py::handle d : dimensions) {
            const char* g = grain_field(d);
            if (g && std::string_view(g) == grain) grouped = true;
        }
        if (grouped) continue;
        const std::string zh = grain_zh(grain);
        asks.push_back({"time_grain_not_grouped",
                        lit<"「">() + rt::from_u32(p.text) + py::str("」要求按" + zh + "查看，但本次查询没有按" + zh +
                                                                    "分组的时间维度，结果只会是整个时间范围的合计："
                                                                    "请确认改为整体合计，或按数据集已有的时间维度查看")});
    }
    return asks;
}

void bind_conditions(py::module_& m);

void bind_scope_checks(py::module_& m) {
    bind_conditions(m);
    m.def("_requested_time_grains", [](py::object query) {
        rt::require_str(query, "query");
        py::list out;
        for (const auto& [grain, p] : requested_time_grains(normalized_label(query))) {
            py::dict record;
            put(record, rt::interned<"grain">(), grain);
            put(record, rt::interned<"text">(), rt::from_u32(p.text));
            put(record, rt::interned<"start">(), p.start);
            put(record, rt::interned<"end">(), p.end);
            out.append(record);
        }
        return out;
    }, py::arg("query"));
}

}  // namespace harbex::kestrun
