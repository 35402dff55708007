// A question that names a saved chart is not planned against datasets: it
// is answered with a contract that tells the agent which host chart command
// to run, and needs no metadata. The command line is text an agent's shell
// may run, so the identifier goes into it through the shell quoter (the
// reference grammar admits only letters, digits, "_" and "-", which stand
// as they are; anything else is quoted).
#include "contract/chart_contract.hpp"

#include "plan_records.hpp"
#include "readiness.hpp"
#include "text/grammar.hpp"
#include "rt/scrub.hpp"
#include "text/question.hpp"

namespace harbex::kestrun {

namespace {

// Gives each identifier once, which build_chart_query_contract relies on: it plans a single
// identifier and asks for clarification on two. The same identifier can be read by both patterns,
// after a chart wording and as a standard UUID, so the joined hits go through deduplicate. Hits of
// the chart wording are gathered before the standard ones, whatever their places in the question.
py::list extract_chart_uuids(py::object query) {
    rt::require_str(query, "query");
    QuestionText question = question_text(query);
    const u32& chars = question.nfkc();
    py::list hits;
    // An identifier alone is not enough: without a word for a chart the result is empty, since a
    // UUID may belong to something else. The English word is looked up in the folded text so that
    // "Chart" counts too.
    bool wording = rt::contains(chars, U"图表") || rt::contains(question.nfkc_folded(), U"chart");
    if (!wording) return hits;
    const OrderGrammar& g = order_grammar();
    // Matching runs on the unfolded text, so the letter case of an identifier survives into the
    // command. Group 1 is the identifier without the wording around it.
    g.chart_reference->for_each(chars, [&](const rt::Match& m) {
        hits.append(m.py_group(1));
        return true;
    });
    g.standard_uuid->for_each(chars, [&](const rt::Match& m) {
        hits.append(rt::from_u32(m.group()));
        return true;
    });
    return deduplicate(hits);
}

// The first list with a word in the question decides, so the order of the tests is the priority.
// "导出图表的api文档" gives document although 导出 is a run word further down. The caller checks that query
// is a str.
const char* chart_action(py::handle query) {
    QuestionText question = question_text(query);
    const u32& n = question.nfkc_folded();
    // The text is folded, so the words given here must be in lower case: "生成SQL" is found through
    // 生成sql.
    auto any = [&](std::initializer_list<const char32_t*> words) {
        for (const char32_t* w : words)
            if (rt::contains(n, w)) return true;
        return false;
    };
    if (any({U"chart-doc", U"api文档", U"调用文档", U"查询文档"})) return "document";
    if (any({U"dry-run", U"dry run", U"生成sql", U"只生成sql", U"仅生成sql"})) return "dry_run";
    // This test must stay ahead of the run words: 不执行 contains 执行, and a question that forbids
    // execution would otherwise be run.
    if (any({U"查询结构", U"获取结构", U"只看结构", U"仅看结构", U"不执行"})) return "structure";
    if (any({U"数据", U"结果", U"执行", U"分析", U"导出", U"落盘", U"保存"})) return "run";
    // With no telling word the saved structure is fetched, so data is queried only when the
    // question has a run word.
    return "structure";
}

py::list texts(std::initializer_list<const char*> items) {
    py::list out;
    for (const char* s : items) out.append(py::str(s));
    return out;
}

// The command line for one chart, or None for an identifier that is no text.
py::object chart_command(py::handle uuid, const std::string& action) {
    if (!rt::is_str(uuid)) return py::none();
    u32 id = rt::to_u32(uuid);
    std::string line = action == "document" ? "harbex query chart-doc" : "harbex query chart";
    // Only the identifier comes from outside; the action is one of chart_action's fixed words. For
    // the identifier AB_1 and the action run the line is "harbex query chart --uuid AB_1 --run
    // --pretty".
    line += " --uuid " + rt::u32to8(rt::shell_quote(id));
    if (action == "run") line += " --run";
    if (action == "dry_run") line += " --dry-run";
    line += " --pretty";
    return py::str(line);
}

// Identifiers are counted as given, without removing duplicates here, so the list should come from
// _extract_chart_uuids or be equally free of repeats: the same one twice would lead to
// clarification.
py::dict build_chart_query_contract(py::object query, py::object chart_uuids) {
    rt::require_str(query, "query");
    // Read once into a vector, because both the count and the elements are needed and a generator
    // could not be walked again.
    std::vector<py::object> ids = rt::read_iterable(chart_uuids, "chart_uuids");

    // The view starts out as that of a planned chart; the clarification branch overwrites the
    // reason codes, the messages and the next action.
    py::dict view;
    put(view, rt::interned<"dataset_name_zh">(), lit<"图表保存查询">());
    put(view, rt::interned<"dimensions">(), py::list());
    put(view, rt::interned<"metrics">(), py::list());
    put(view, rt::interned<"platform_semantic_members">(), py::list());
    put(view, rt::interned<"platform_filter_state">(), lit<"not_requested">());
    put(view, rt::interned<"clarification_reason_codes">(), py::list());
    put(view, rt::interned<"clarification_messages_zh">(), py::list());
    put(view, rt::interned<"next_action">(), lit<"run_chart_query">());
    py::dict ref;
    put(ref, rt::interned<"user_visible">(), false);
    py::dict answer;

    bool one = ids.size() == 1;
    if (!one) {
        put(view, rt::interned<"clarification_reason_codes">(), texts({"chart_uuid_identity"}));
        put(view, rt::interned<"clarification_messages_zh">(), texts({"检测到多个图表 UUID，需要确认本次只查询其中一个。"}));
        put(view, rt::interned<"next_action">(), lit<"clarify_chart_uuid">());
        py::list candidates;
        for (const py::object& id : ids) candidates.append(id);
        put(ref, rt::interned<"chart_uuid_candidates">(), candidates);
        put(answer, rt::interned<"required_disclosures_zh">(), texts({"需要说明检测到多个图表 UUID。"}));
        put(answer, rt::interned<"forbidden_outputs_zh">(), texts({"不得静默选择其中一个图表 UUID 执行。"}));
    } else {
        // One action feeds the command, the two flags and the first disclosure, so what the user
        // is told agrees with what is run. For structure and document both flags are false.
        std::string action = chart_action(query);
        put(ref, rt::interned<"chart_uuid">(), ids[0]);
        put(ref, rt::interned<"chart_action">(), action);
        put(ref, rt::interned<"query_command">(), chart_command(ids[0], action));
        put(ref, rt::interned<"run">(), action == "run");
        put(ref, rt::interned<"dry_run">(), action == "dry_run");
        const char* first = action == "run"       ? "本次执行图表保存的全部查询，并合并返回结果。"
                            : action == "dry_run"  ? "本次只生成图表查询 SQL，不执行数据查询。"
                            : action == "document" ? "本次生成图表查询 API 调用文档，不执行数据查询。"
                                                   : "本次只获取图表保存的查询结构，不执行数据查询。";
        answer[rt::interned<"required_disclosures_zh">()] =
            texts({first, "图表包含多条查询时必须遍历全部查询，并按 _query_index 区分来源。", "查询范围受当前认证账号权限约束。"});
        answer[rt::interned<"forbidden_outputs_zh">()] = texts({"不得把图表 UUID 查询改写为普通数据集查询。",
                                                "不得只读取第一条查询后把局部结果表述为完整图表结果。",
                                                "不得在本地累加明细行替代服务端返回的小计或总计。"});
    }
    put(answer, rt::interned<"technical_identifiers_user_visible">(), false);
    put(answer, rt::interned<"user_visible_language">(), lit<"zh-CN">());

    py::dict out;
    put(out, rt::interned<"contract">(), module_attr_k<"MODEL_CONTRACT">());
    put(out, rt::interned<"query_mode">(), lit<"chart_uuid">());
    put(out, rt::interned<"data_state">(), lit<"not_required">());
    put(out, rt::interned<"metadata_source">(), lit<"">());
    put(out, rt::interned<"metadata_version">(), lit<"">());
    put(out, rt::interned<"status">(), one ? "planned" : "clarify_required");
    put(out, rt::interned<"model_view">(), view);
    put(out, rt::interned<"answer_contract">(), answer);
    put(out, rt::interned<"execution_ref">(), ref);
    return out;
}

}  // namespace

void bind_chart_contract(py::module_& m) {
    m.def("_extract_chart_uuids", &extract_chart_uuids, py::arg("query"));
    // chart_action does no type check of its own, so the binding makes it before the call.
    m.def("_chart_action", [](py::object query) {
        rt::require_str(query, "query");
        return py::str(chart_action(query));
    }, py::arg("query"));
    m.def("_build_chart_query_contract", &build_chart_query_contract, py::arg("query"), py::arg("chart_uuids"));
}

}  // namespace harbex::kestrun
