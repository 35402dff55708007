// The outline of the listing diagnosis report: section titles, subsection
// titles and the fixed table schemas, built once at import.
#include "brisole.hpp"

namespace harbex::brisole {

namespace {

// Defines the fixed outline that the renderers look up by section and subsection number, both
// counted from 1. build() fills one Tables value, tables() hands out that same value on each call,
// and the lookup functions scan it and return a pointer into it, or null for a number it does not
// have. export_tables copies the outline into Python dicts on the module, and schema_of reads a
// schema record of that shape back into C++.
const char* const kBulletRowStart = R"(^(?:第\s*\d+\s*点|Bullet\s*#?\d+|缺失)$)";
// Anchored at the start alone, so "图片 3" and "Image #2" match even with more text after the
// number. The bullet pattern, in contrast, must fit the whole text.
const char* const kImageRowStart = R"(^(?:图|图片|主图|Image)\s*#?\d+|^图\d+)";
// Accepts a text that begins with 模块 or Module, or with Latin letters, digits, plus signs or
// spaces before 模块, such as "A+ 模块".
const char* const kModuleRowStart = R"(^(?:模块|Module|[A-Za-z0-9+ ]+模块))";

Tables build() {
    Tables t;
    const char* titles[] = {"标题清晰度与点击意愿分析", "五点卖点表达优化分析", "图片购买疑问解决能力分析",
                            "A+ 内容信任增强分析", "买家评论高频夸赞与抱怨分析", "最高评分竞品完整对比分析",
                            "最优先修改项综合判断"};
    // Array positions become section numbers starting at 1, so the order of the titles is part of
    // the data. The bound must stay equal to the length of the array.
    for (int i = 0; i < 7; ++i) t.section_titles.emplace_back(i + 1, U(titles[i]));

    // The outer position is the section number less one, and the inner one is the subsection
    // number less one. Inserting an entry shifts the numbers after it, and the schemas below,
    // which are keyed by those numbers, would then attach to other subsections.
    std::vector<std::vector<const char*>> subs = {
        {"当前标题内容", "问题逐项分析", "建议优化标题", "优化核心逻辑总结"},
        {"当前五点内容", "问题逐项分析", "建议优化五点", "优化核心逻辑总结"},
        {"当前图片整体问题", "问题逐项分析", "优化优先级总结", "优化核心逻辑总结"},
        {"当前A+内容整体问题", "问题逐项分析", "优化优先级总结", "优化核心逻辑总结"},
        {"评价整体总结分析", "问题逐项分析", "优化优先级总结", "优化核心逻辑总结"},
        {"产品定位", "核心参数全面对比", "卖点优劣势对比", "评论口碑关键对比", "竞品差距与机会点", "综合结论"},
        {"核心问题定位", "最优先修改原因", "总体执行修改方案", "优化核心逻辑总结"},
    };
    for (size_t s = 0; s < subs.size(); ++s) {
        std::vector<std::pair<long long, u32>> entry;
        for (size_t k = 0; k < subs[s].size(); ++k) entry.emplace_back(k + 1, U(subs[s][k]));
        t.subsections.emplace_back(s + 1, std::move(entry));
    }

    auto add = [&](long long s, long long u, std::vector<const char*> headers, const char* mode,
                   const char* row_start = nullptr) {
        Schema schema;
        for (const char* h : headers) schema.headers.push_back(U(h));
        schema.mode = U(mode);
        // Without a row_start pattern the field stays empty, which export_tables takes as a sign
        // to leave the key out.
        if (row_start) schema.row_start = U(row_start);
        t.schemas.push_back({{s, u}, std::move(schema)});
    };
    // Each call is keyed by section and subsection: 1, 2 is 问题逐项分析 under the title section.
    // Section 6 gets no schema, so its tables rely on their own headers or row keys.
    add(1, 2, {"问题类型", "具体问题", "问题依据", "建议修改"}, "issue");
    add(1, 4, {"逻辑维度", "说明"}, "fixed");
    add(2, 2, {"五点序号", "问题类型", "具体问题", "问题依据", "建议修改方向"}, "row_start", kBulletRowStart);
    add(3, 2, {"图片序号", "目标", "具体问题", "核心依据", "优化方案"}, "row_start", kImageRowStart);
    add(3, 3, {"优先级", "图片序号", "核心价值"}, "priority");
    add(4, 2, {"模块", "目标", "具体问题", "核心依据", "优化方案"}, "row_start", kModuleRowStart);
    add(4, 3, {"优先级", "优化项", "预期效果"}, "priority");
    add(5, 1, {"维度", "数据"}, "summary_pairs");
    add(5, 2, {"问题类型", "风险等级", "影响范围", "评论依据", "产品页面现状", "优化方案"}, "issue");
    add(5, 3, {"优先级", "优化项", "预期效果"}, "priority");
    add(7, 2, {"问题维度", "影响范围", "具体分析", "建议方案"}, "issue");
    return t;
}

}  // namespace

const Tables& tables() {
    // A function-local static is initialised once, on the first call, even with several threads.
    // The lookups return pointers into this value, so it has to outlive their callers.
    static const Tables& t = rt::keep(build());
    return t;
}

// Null means the number is outside the outline, and heading_title then falls back to a numbered
// title.
const u32* section_title(long long section) {
    for (const auto& [n, title] : tables().section_titles)
        if (n == section) return &title;
    return nullptr;
}

const std::vector<std::pair<long long, u32>>* subsection_titles(long long section) {
    for (const auto& [n, entry] : tables().subsections)
        if (n == section) return &entry;
    return nullptr;
}

// Null covers both an unknown section and an unknown subsection within a known one, such as 1, 5.
const u32* subsection_title(long long section, long long subsection) {
    const auto* entry = subsection_titles(section);
    if (!entry) return nullptr;
    for (const auto& [n, title] : *entry)
        if (n == subsection) return &title;
    return nullptr;
}

// Many subsections have no schema, 1, 1 among them, so callers must expect null.
const Schema* schema_for(long long section, long long subsection) {
    for (const auto& [key, schema] : tables().schemas)
        if (key.first == section && key.second == subsection) return &schema;
    return nullptr;
}

// Reads a record with headers, mode and row_start. Missing fields are tolerated: mode becomes
// "fixed", headers and row_start stay empty, and a value that is not a dict gives a default
// Schema.
Schema schema_of(py::handle record) {
    Schema schema;
    if (!rt::is_dict(record)) return schema;
    py::object headers = at(record, "headers");
    if (!is_empty(headers))
        for (py::handle h : headers) schema.headers.push_back(text_form(h));
    py::object mode = at(record, "mode");
    schema.mode = is_empty(mode) ? U("fixed") : text_form(mode);
    py::object row_start = at(record, "row_start");
    if (!is_empty(row_start)) schema.row_start = text_form(row_start);
    return schema;
}

// The Python side receives new dicts, lists and strings, so changing them there does not alter the
// tables used in C++.
void export_tables(py::module_& m) {
    const Tables& t = tables();
    py::dict titles;
    for (const auto& [n, title] : t.section_titles) titles[py::int_(n)] = S(title);
    py::dict subsections;
    for (const auto& [n, entry] : t.subsections) {
        py::dict inner;
        for (const auto& [k, title] : entry) inner[py::int_(k)] = S(title);
        subsections[py::int_(n)] = inner;
    }
    py::dict schemas;
    for (const auto& [key, schema] : t.schemas) {
        py::dict record;
        record["headers"] = py_lines(schema.headers);
        record["mode"] = S(schema.mode);
        if (!schema.row_start.empty()) record["row_start"] = S(schema.row_start);
        // Schemas are keyed by a tuple, so Python finds one with (1, 2), whereas titles and
        // subsections use plain integers.
        schemas[py::make_tuple(key.first, key.second)] = record;
    }
    m.attr("DIAGNOSIS_SECTION_TITLES") = titles;
    m.attr("DIAGNOSIS_SUBSECTIONS") = subsections;
    m.attr("DIAGNOSIS_TABLE_SCHEMAS") = schemas;
}

}  // namespace harbex::brisole
