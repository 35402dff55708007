// The model view of a model contract: the windows dropped to all time, the
// confirmations the plan asks for (snapshot metrics over several days, time
// words no reading read, windows after today, recommended fields), and the
// view the agent shows, in Chinese, holding only what a user may see.
#include "contract/model_projection.hpp"

#include "fields/field_binding.hpp"
#include "text/question.hpp"

#include <string>

namespace harbex::kestrun::model_projection {

namespace {

// Settles the time window and status of a projected plan, then fills the record the agent shows.
// view() calls confirmations() before writing anything into model_view, because confirmations()
// can still change the status, scope, reason codes and pending messages that the view reads. Both
// work on the shared Projection fields. Inside confirmations() the window is adjusted first and
// questions come after; apart from the comparison check, a question is raised only while the
// status is planned and ends that status, so the first one to fire silences the later ones.
const char* const kDefaultDatasetReason = "未明确指定数据集，已自动采用当前授权范围内通过业务与字段校验的推荐数据集。";
const char* const kDimensionOnlyLabel = "全部时间（仅维度查询，原文未限定时间，不加日期筛选）";
const char* const kNoDateFieldLabel = "全部时间（该数据集没有日期字段，无法按时间筛选）";
const char* const kDefaultWindowRecovery =
    "默认近30天窗口仅在用户原文完全未含时间表述时成立。确认前先回看用户原始请求：若原文含本月、上月、本周、近N天、"
    "指定月份或具体日期，说明本次规划调用漏传了时间，必须携带用户原文或已锁定的绝对起止日期重新运行规划器，"
    "禁止就时间范围向用户提问。";

// The window widened or dropped to all time, keys kept in their order.
py::dict all_time(py::handle scope, py::handle label) {
    // Edits go to a copy, so whoever else holds the original scope record still sees its dates.
    py::dict copy = rt::dict_copy(scope);
    put(copy, rt::interned<"start">(), py::none());
    put(copy, rt::interned<"end">(), py::none());
    put(copy, rt::interned<"unbounded">(), true);
    // With is_default cleared, the default-window question in confirmations() and the default
    // warning in view() both stay quiet for a widened window.
    put(copy, rt::interned<"is_default">(), false);
    put(copy, rt::interned<"matched">(), false);
    put(copy, rt::interned<"comparison">(), py::none());
    put(copy, rt::interned<"label_zh">(), label);
    return copy;
}

}  // namespace

// Each step reads scope as the step before left it, so the order matters: the snapshot and
// all-time steps clear is_default, and the default-window question near the end has to see that.
void Projection::confirmations() {
    // Snapshot metrics over a multi-day window.
    py::list snapshot_metrics;
    for (py::handle r : metrics)
        if (rt::truthy(rt::get(r, rt::interned<"is_snapshot">()))) snapshot_metrics.append(r);
    // The snapshot rule needs both ends of a bounded window. A time-grain dimension lifts it,
    // since the rows are then split by period and each snapshot value keeps its own day.
    if (snapshot_metrics.size() > 0 && rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"start">())) &&
        rt::truthy(rt::get(scope, rt::interned<"end">())) && !rt::truthy(rt::get(scope, rt::interned<"unbounded">())) && !any_time_grain(dimensions)) {
        // Fewer snapshot metrics than metrics means the question mixes both kinds, for example 1
        // snapshot metric out of 3. One window cannot serve both, so the user is asked; if the
        // plan is already not planned or cannot run, nothing is added and the window stays.
        if (snapshot_metrics.size() < metrics.size()) {
            if (execution_path_ready && planned()) {
                status = lit<"clarify_required">();
                clarification_reasons.append(lit<"snapshot_metric_window_conflict">());
                py::list labels;
                for (py::handle r : snapshot_metrics) labels.append(label_of(r));
                pending.append(lit<"请求同时包含快照指标（">() + join("、", labels) +
                               lit<"）与流量指标：快照指标只能取某一天的切面，请按日期维度分组查看，或拆成两次查询">());
            }
        } else if (!rt::py_equal(required(scope, rt::interned<"start">()), required(scope, rt::interned<"end">())) ||
                   rt::py_equal(required(scope, rt::interned<"end">()), rt::get(scope, rt::interned<"reference_date">()))) {
            // A day that is not over (当前库存) has no complete snapshot yet.
            py::dict requested_window;
            // The asked window is saved before _snapshot_scope replaces scope, because the policy
            // reports it beside the day actually used. For example, 2026-11-01 to 2026-11-30 is
            // kept here while snapshot_day comes from the new scope. A single day that is not the
            // reference date never gets here and keeps its window.
            put(requested_window, rt::interned<"start">(), required(scope, rt::interned<"start">()));
            put(requested_window, rt::interned<"end">(), required(scope, rt::interned<"end">()));
            // Read from the old scope for the same reason: the flag must say whether the question
            // itself lacked a time word.
            bool no_time_word = rt::truthy(rt::get(scope, rt::interned<"is_default">()));
            scope = callk<"_snapshot_scope">(scope);
            py::dict policy;
            put(policy, rt::interned<"policy">(), lit<"latest_complete_snapshot_day">());
            // The end is taken from the replaced scope, so this is the chosen snapshot day and not
            // the end the user asked for.
            put(policy, rt::interned<"snapshot_day">(), required(scope, rt::interned<"end">()));
            put(policy, rt::interned<"requested_window">(), requested_window);
            py::list names;
            for (py::handle r : snapshot_metrics) names.append(text(rt::get(r, rt::interned<"field_name">(), lit<"">())));
            put(policy, rt::interned<"metrics">(), names);
            // No time word: the latest snapshot is what the question asks for.
            if (no_time_word) {
                // The window saved above was only the default one, not something the user asked
                // for, so it is withdrawn; clearing is_default also stops the later question about
                // adopting the default window.
                put(policy, rt::interned<"requested_window">(), py::none());
                if (rt::is_dict(scope)) put(scope, rt::interned<"is_default">(), false);
            }
            snapshot_policy = policy;
        }
    }

    // A dimension-only question on the default window: all time.
    if (rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"is_default">())) && dimensions.size() > 0 &&
        metrics.size() == 0 && !rt::truthy(recommended_mets))
        scope = all_time(scope, kept_text<&kDimensionOnlyLabel>());

    // A dataset without a date field cannot filter by time.
    if (rt::truthy(scope) && date_fields.size() == 0 && !rt::truthy(rt::get(scope, rt::interned<"unbounded">()))) {
        // The comparison has to be tested before all_time() sets it to None. This question does
        // not depend on the plan being planned, and add_reason keeps its code from being listed
        // twice.
        if (rt::truthy(rt::get(scope, rt::interned<"comparison">()))) {
            status = lit<"clarify_required">();
            add_reason("time_comparison_unsupported");
            pending.append(lit<"该数据集没有日期字段，无法做环比或同比：确认改为不限时间的整体查询，或更换数据集">());
        }
        scope = all_time(scope, kept_text<&kNoDateFieldLabel>());
        // This flag skips the checks for unread time words and for windows after today, as neither
        // matters once no date filter can be applied.
        date_scope_unavailable = true;
    }

    // Words that look like time but that the time reading does not read are
    // asked about, quoted, never answered with some other window.
    if (planned() && execution_path_ready && rt::truthy(scope) && !date_scope_unavailable) {
        py::object reference = rt::get(scope, rt::interned<"reference_date">());
        // Without a reference date the span reader gets None as its day.
        py::object day = rt::truthy(reference) ? module_attr_k<"date_type">().attr(rt::interned<"fromisoformat">())(reference)
                                               : py::none();
        // The span offsets count code points of this normalized text, so the quotes below must be
        // cut from it and not from the raw query.
        py::str asked = norm(query);
        py::object spans = time_spans_of(bound_attr_k<"corlith", "_time_spans">(), asked, day);
        QuestionText asked_text = question_text(asked);
        const rt::u32& asked32 = asked_text.points();
        std::string quoted;
        for (py::handle t : spans) {
            py::tuple span = py::reinterpret_borrow<py::tuple>(t);
            // Each span is a start, an end and a kind; only spans of the kind unread are quoted.
            if (!rt::py_equal(span[2], lit<"unread">())) continue;
            const size_t a = span[0].cast<size_t>(), b = span[1].cast<size_t>();
            // Empty or overlong spans are skipped, which also keeps substr from throwing. A span
            // of 2 to 5 quotes the three code points at 2, 3 and 4.
            if (b > asked32.size() || a >= b) continue;
            quoted += "「" + rt::to_utf8(rt::from_u32(asked32.substr(a, b - a))) + "」";
        }
        // All unread words share one message, so a question with several of them gives one reason
        // and one pending entry.
        if (!quoted.empty()) {
            status = lit<"clarify_required">();
            add_reason("time_words_unread");
            pending.append(rt::from_utf8("时间表述" + quoted + "无法准确识别，未按其他时间窗口代答：请改写为明确的日期或范围（如 2026-11-01至2026-11-30、上周、近7天）"));
        }
    }
    // A window wholly after today has no data yet: never an empty answer.
    if (planned() && execution_path_ready && rt::truthy(scope) && !date_scope_unavailable) {
        // Both dates are compared as strings, which orders ISO dates correctly: 2026-12-01 is
        // greater than 2026-11-30. A window starting on the reference date itself passes, and a
        // missing start, as in an all-time window, skips the check.
        py::object start = rt::get(scope, rt::interned<"start">()), reference = rt::get(scope, rt::interned<"reference_date">());
        if (PyUnicode_Check(start.ptr()) && PyUnicode_Check(reference.ptr()) &&
            PyObject_RichCompareBool(start.ptr(), reference.ptr(), Py_GT) == 1) {
            status = lit<"clarify_required">();
            add_reason("time_window_not_begun");
            pending.append(rt::from_utf8("所问时间「" + rt::to_utf8(text(rt::get(scope, rt::interned<"label_zh">(), lit<"">()))) +
                                         "」在今天（" + rt::to_utf8(text(reference)) +
                                         "）之后，尚未发生，没有数据：是否改查最近一次已经发生的同类时间？"));
        }
    }
    // Only a default window that no step above replaced still carries is_default here.
    if (planned() && execution_path_ready && rt::truthy(scope) && rt::truthy(rt::get(scope, rt::interned<"is_default">()))) {
        status = lit<"clarify_required">();
        clarification_reasons.append(lit<"corlith_confirmation">());
        pending.append(lit<"确认是否采用默认近30天时间范围">());
    }
    // If the default window was just asked about, the status is no longer planned and this is
    // skipped, so the user settles the window before the recommended fields.
    if (planned() && execution_path_ready && (rt::truthy(recommended_dims) || rt::truthy(recommended_mets))) {
        status = lit<"clarify_required">();
        clarification_reasons.append(lit<"recommended_fields_confirmation">());
        pending.append(lit<"确认是否采用系统推荐的维度和指标">());
    }
}

// Later writes to the same key win, so the order of the blocks that set next_action is part of the
// result.
void Projection::view() {
    py::object member_labels = self().attr(rt::interned<"PLATFORM_MEMBER_LABELS">());
    auto member_label = [&](py::handle m) {
        py::str t = text(m);
        // A member with no label is shown as its own text.
        return rt::get(member_labels, t, t);
    };
    py::object names_zh = dict_or_empty(dataset_names_zh);
    py::object summaries_zh = dict_or_empty(dataset_summaries_zh);

    // The default dataset counts as chosen only when its guidance is ready.
    py::object recommendation = sub_dict(selection, rt::interned<"default_dataset_recommendation">());
    bool auto_selected = rt::truthy(recommendation) && equals(rt::get(guidance, rt::interned<"guidance_status">()), rt::interned<"ready">());
    // Both flags are set before the card below reads confirmation_required, so an automatically
    // selected dataset is shown as needing no confirmation. Otherwise the recommendation keeps the
    // value it came with.
    if (auto_selected) {
        recommendation[lit<"confirmation_required">()] = false;
        recommendation[lit<"auto_selected">()] = true;
    }

    confirmations();

    py::dict& mv = model_view;
    put(mv, rt::interned<"dataset_name_zh">(), text(rt::get(dataset, rt::interned<"display_name_zh">(), lit<"">())));
    put(mv, rt::interned<"dimensions">(), own_or_call<"_field_names">(&field_names_of, dimensions));
    put(mv, rt::interned<"metrics">(), own_or_call<"_field_names">(&field_names_of, metrics));
    py::list members;
    for (py::handle m : sub_list(platform, rt::interned<"semantic_members">())) members.append(member_label(m));
    put(mv, rt::interned<"platform_semantic_members">(), members);
    put(mv, rt::interned<"platform_filter_state">(), platform_state);
    put(mv, rt::interned<"clarification_reason_codes">(), clarification_reasons);
    py::list messages;
    // One message is made for each code in the same order, so codes and messages correspond by
    // position. The codes added by confirmations() are included.
    for (py::handle code : clarification_reasons)
        messages.append(callk<"_clarification_message">(code, selection, names_zh));
    put(mv, rt::interned<"clarification_messages_zh">(), messages);
    // This is the plan's own action, used as the starting value; the two question blocks below may
    // replace it.
    py::str internal_action = text(rt::get(internal, rt::interned<"next_action">(), lit<"">()));
    put(mv, rt::interned<"next_action">(), internal_action);

    py::list effective;
    for (py::handle m : sub_list(resolution, rt::interned<"resolved_semantic_members">())) effective.append(member_label(m));
    if (effective.size() > 0) mv[rt::interned<"platform_effective_members">()] = effective;
    platform_disclosures = callk<"_platform_scope_disclosures">(platform, py::arg("blocked") = equals(status, rt::interned<"blocked">()));
    if (rt::truthy(platform_disclosures)) mv[rt::interned<"platform_scope_disclosures_zh">()] = platform_disclosures;

    // The lookup uses the plan's own action, because the block messages are keyed by it and not by
    // whatever next_action the view ends up with.
    py::object block_reason = rt::get(self().attr(rt::interned<"BLOCK_REASON_MESSAGES">()), internal_action);
    if (equals(status, rt::interned<"blocked">()) && rt::truthy(block_reason)) {
        put(mv, rt::interned<"block_reason_zh">(), block_reason);
        py::object authorized_values = sub_list(platform, rt::interned<"authorized_enum_values">());
        // The alternatives appear only beside a block reason, and only when the account has
        // authorized values to offer.
        if (rt::truthy(authorized_values))
            mv[rt::interned<"authorized_alternatives_zh">()] = lit<"当前账号已授权的平台为：">() + join("、", authorized_values) +
                                               lit<"。可改用其中之一重新提问。">();
    }

    py::object selected_alias = rt::get(dataset, rt::interned<"dataset_alias">());
    // The first candidate with the selected dataset's alias supplies the coverage; later ones with
    // the same alias are not looked at.
    for (py::handle c : sub_list(selection, rt::interned<"dataset_candidates">())) {
        if (rt::py_equal(rt::get(c, rt::interned<"dataset_alias">()), selected_alias)) {
            grain_extra = sub_dict(c, rt::interned<"grain_coverage">());
            break;
        }
    }
    if (rt::truthy(grain_extra)) {
        py::dict coverage = rt::require_dict(grain_extra, "grain_coverage");
        py::list texts;
        // Each coverage entry becomes one sentence, in the order of the dict.
        for (auto kv : coverage) texts.append(callk<"_slot_surplus_disclosure_zh">(kv.first, kv.second));
        put(mv, rt::interned<"grain_disclosure_zh">(), texts);
    }

    if (rt::truthy(recommendation)) {
        py::dict card;
        put(card, rt::interned<"name_zh">(), text(rt::get(dataset, rt::interned<"display_name_zh">(), lit<"">())));
        put(card, rt::interned<"reason_zh">(), kept_text<&kDefaultDatasetReason>());
        put(card, rt::interned<"confirmation_required">(), rt::truthy(rt::get(recommendation, rt::interned<"confirmation_required">())));
        put(card, rt::interned<"auto_selected">(), auto_selected);
        put(mv, rt::interned<"default_dataset_recommendation_zh">(), card);
    }

    if (rt::truthy(ambiguous_field_labels)) {
        put(mv, rt::interned<"ambiguous_field_labels_zh">(), ambiguous_field_labels);
        put(mv, rt::interned<"next_action">(), lit<"ask_user_for_field_clarification">());
    }
    // This comes after the ambiguous-label block on purpose: when both apply, the labels stay in
    // the view but next_action asks for scope confirmation.
    if (pending.size() > 0) {
        put(mv, rt::interned<"pending_confirmations_zh">(), pending);
        put(mv, rt::interned<"next_action">(), lit<"ask_user_for_query_scope_confirmation">());
    }

    if (rt::truthy(scope)) {
        py::object comparison = rt::get(scope, rt::interned<"comparison">());
        py::str timezone = text(required(scope, rt::interned<"timezone">()));
        // A bounded window reads label, start, end and zone, such as 近7天：2026-11-01 ~
        // 2026-11-07（Asia/Shanghai）. An unbounded one has no dates to print, so it states that no
        // date filter is used.
        py::str scope_zh = rt::truthy(rt::get(scope, rt::interned<"unbounded">()))
                               ? py::str(text(required(scope, rt::interned<"label_zh">())) + lit<"：不限起止日期，查询不含任何日期筛选">())
                               : py::str(text(required(scope, rt::interned<"label_zh">())) + lit<"：">() +
                                         text(required(scope, rt::interned<"start">())) + lit<" ~ ">() + text(required(scope, rt::interned<"end">())) +
                                         lit<"（">() + timezone + lit<"）">());
        if (rt::truthy(comparison))
            scope_zh = scope_zh + lit<"；对比期 ">() + text(required(comparison, rt::interned<"label_zh">())) + lit<"：">() +
                       text(required(comparison, rt::interned<"start">())) + lit<" ~ ">() + text(required(comparison, rt::interned<"end">()));
        // The flag can still be set when the plan was not planned and the default-window question
        // was therefore never raised; the warning and recovery text still reach the agent then.
        if (rt::truthy(rt::get(scope, rt::interned<"is_default">()))) {
            scope_zh = scope_zh + lit<"。注意：未识别到明确时间表述，这是默认口径，必须向用户披露并确认">();
            put(mv, rt::interned<"corlith_recovery_zh">(), kept_text<&kDefaultWindowRecovery>());
        }
        put(mv, rt::interned<"corlith_zh">(), scope_zh);
        mv[rt::interned<"time_resolution_zh">()] = lit<"时间由 ">() + py::str(kPlannerWord) + lit<" 按 ">() + timezone +
                                   lit<" 当前日期 ">() + text(required(scope, rt::interned<"reference_date">())) +
                                   lit<" 计算；相对时间以 ">() + text(required(scope, rt::interned<"reference_year">())) +
                                   lit<" 年为基准，未写年份的月份、日期、季度和半年按最近一次已开始的那一期计，跨年窗口按真实日历处理，禁止自行推算或改写。">();
    }

    if (rt::truthy(unsupported_currencies)) mv[rt::interned<"unsupported_currencies">()] = unsupported_currencies;
    if (rt::truthy(recommended_dims)) mv[rt::interned<"recommended_dimensions">()] = own_or_call<"_field_names">(&field_names_of, recommended_dims);
    if (rt::truthy(recommended_mets)) mv[rt::interned<"recommended_metrics">()] = own_or_call<"_field_names">(&field_names_of, recommended_mets);

    // The status is read after confirmations(), so a plan that only became a question there also
    // gets its candidate cards.
    if (equals(status, rt::interned<"clarify_required">())) {
        py::object cards = callk<"_candidate_cards_zh">(selection, names_zh, summaries_zh);
        if (rt::truthy(cards)) mv[rt::interned<"dataset_candidates_zh">()] = cards;
    }
}

}  // namespace harbex::kestrun::model_projection
