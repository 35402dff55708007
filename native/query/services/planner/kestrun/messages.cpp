// Every fixed Chinese text of the planner core, reproduced exactly: the
// person asking never sees a bare reason code.
#include "tables.hpp"

namespace harbex::kestrun {

namespace {

using Pair = std::pair<const char*, const char*>;

// Keyed by clarification code. Each code must occur once, as record_of lets a later entry replace
// an earlier one. Some texts name other output keys, such as field_suggestions_zh and
// component_candidates_zh, or spell out limits, such as the years 1 to 9999 and the six
// currencies; a change to any of these has to be made in the text as well.
const Pair kClarificationMessages[] = {
    {"dataset_constraints", "需要先澄清并确认满足所需业务范围、维度和指标的数据集。"},
    {"query", "查询内容为空，请补充要查询的业务数据、时间范围与筛选条件。"},
    {"business_scope",
     "未能识别出明确的业务范围与指标，请补充要查的数据主题（如销售、广告、库存、物流）以及具体指标名称。"},
    {"dataset_selection",
     "多个数据集与当前请求同等匹配，请在给出的候选数据集中确认使用哪一个（可直接在请求中写明数据集名称）。"},
    {"business_dataset",
     "当前命中的是权限枚举组件或多个同名数据集，无法唯一确定业务数据集，请确认要使用的具体业务数据集。"},
    {"dataset_not_available_in_current_scope",
     "请求中提到的数据集标识不在当前账号的授权范围内，请改用当前账号已授权的数据集。"},
    {"incompatible_scope", "请求中的广告类型与平台组合互不兼容，请确认要查询的广告类型或平台范围。"},
    {"dataset_identity", "需要先确认要查询的数据集。"},
    {"platform_scope", "需要先确认平台范围。"},
    {"ad_type", "需要先确认广告类型。"},
    {"grain", "需要先确认查询粒度。"},
    {"field_identity", "点名字段对应多个同名物理字段，当前中文标签无法唯一绑定。"},
    {"corlith_confirmation", "未识别到明确时间范围，需要确认是否使用默认近30天。"},
    {"time_words_unread", "请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。"},
    {"time_window_out_of_range", "请求的时间范围超出可计算的日历范围（公元1年至9999年），无法生成日期窗口：请改用具体日期或更短的时间范围。"},
    {"metric_condition_not_applied", "请求里含有对指标数值的筛选条件（如超过、不低于、小于某个数），本次查询不会应用该条件，需要确认是否不带该条件查询。"},
    {"time_grain_not_grouped", "请求要求按时间粒度（如每月、每周、按天）查看，但本次查询没有按该粒度分组，需要确认是否改为整体合计。"},
    {"recommended_fields_confirmation", "用户未点名完整字段，需要确认是否采用系统推荐字段。"},
    {"time_comparison_unsupported", "该数据集没有日期字段，无法按时间筛选，也无法做环比或同比。"},
    {"metric_not_in_dataset",
     "当前数据集没有请求的指标，请更换数据集，或改用该数据集已有的指标（见 field_suggestions_zh 的近似字段）。"},
    {"dimension_not_in_dataset",
     "当前数据集没有请求的分组维度，请更换数据集，或改用该数据集已有的维度（见 field_suggestions_zh 的近似字段）。"},
    {"unsupported_currency",
     "请求的币种不在支持范围（仅支持 USD/GBP/CAD/EUR/JPY/CNY），请改用支持的币种，或确认按默认币种查询。"},
    {"component_filter_value_unmatched",
     "筛选值在当前账号授权枚举中没有唯一完整等值成员，请从 component_candidates_zh 中指定准确取值。"},
    {"component_filter_unauthorized",
     "请求的筛选值均不在当前账号授权范围内，已阻止扩大为全范围查询，请改用当前账号可见的取值。"},
    {"component_filter_field_ambiguous", "同一取值同时属于多个筛选字段，请指明要按哪个字段筛选。"},
    {"component_filter_polarity_conflict",
     "同一筛选值同时出现在包含与排除语境中，无法确定最终筛选方向；请明确该值是保留还是排除。"},
    {"snapshot_metric_window_conflict",
     "库存等快照指标只反映某一天的切面，不能与按时间窗累加的流量指标在同一查询里共用多日窗口：请按日期维度分组查看，"
     "或把快照指标与流量指标拆成两次查询。"},
    {"grouping_not_applied", "请求要求的分组维度没有落到本次查询中，请确认分组维度或更换数据集后重新提问。"},
    {"filter_value_not_applied", "请求点名的筛选值没有应用到本次查询中，请确认筛选字段与取值，或更换数据集后重新提问。"},
    {"metric_not_applied", "请求点名的指标没有全部落到本次查询中，请确认要查的指标，或更换数据集后重新提问。"},
    {"time_window_not_begun", "所问的时间还没有到来，没有数据：请确认是否改查最近一次已经发生的同类时间。"},
};

// Separates the two causes that the general business_dataset text names together. The
// name_conflict text sends the user to the same-name number on the candidate cards, which
// candidate_cards_zh adds when a name is shared.
const Pair kBusinessDatasetMessages[] = {
    {"query_component",
     "命中的是权限枚举组件数据集，只能用于查询筛选项的可选值，不能作为业务结果数据集取数。请改为指定一个业务数据集。"},
    {"name_conflict",
     "当前账号内存在多个中文名完全相同的数据集，无法唯一确定要查哪一个。请按候选卡片中的同名序号或代表字段选择其一。"},
};

// The last three texts state that no query was run, so they fit only where planning stops before
// execution.
const Pair kBlockReasonMessages[] = {
    {"block_platform_scope_unsupported", "请求中的平台不在当前规划规则支持的平台范围内，无法构造平台筛选条件。"},
    {"block_platform_scope_not_authorized", "当前账号的平台权限枚举中没有请求的平台，本次未执行查询。"},
    {"block_platform_filter_missing_component",
     "该数据集没有可用的平台权限枚举组件，无法校验平台筛选值，本次未执行查询。"},
    {"block_platform_enum_ambiguous", "平台权限枚举值同时命中多个平台语义，禁止猜测，本次未执行查询。"},
};

const Pair kDisclosureMessages[] = {
    {"permission_enum_required", "正式查询前需要按当前账号权限枚举确认平台筛选值。"},
    {"dataset_confirmation_required", "需要先确认满足本次业务范围和字段要求的数据集。"},
    {"field_confirmation_required", "需要先确认所需维度和指标。"},
    {"blocked_reason_required", "需要说明当前查询被阻断的原因。"},
};

// The fifth sentence names the time-window program whose absolute window
// the answer must use as it stands.
const char* const kForbiddenOutputMessages[] = {
    "不得向用户展示英文数据集标识或内部技术标识。",
    "不得把内部技术标识作为业务判断理由。",
    "未完成当前账号权限枚举校验时，不得声称正式平台筛选范围已确定。",
    "筛选组件存在唯一精确或规范化等值命中时，不得把仅因名称包含该文本的其他枚举成员一并查询。",
    "不得自行心算、猜测或替换相对时间及年份；只能使用规划器调用 corlith 生成的绝对日期窗口。",
};

const char* const kMetadataUpgradeCommand = "harbex skills upgrade zell-dataset-query";

// The text refers to recovery_command by name, so renaming that key would leave the instruction
// pointing at nothing.
const char* const kRefreshFailedHint =
    "自动刷新失败：手动执行 recovery_command 刷新后重跑本规划命令；仍失败时向用户如实说明元数据异常，"
    "并按 references/feedback-guide.md 提交一次反馈。";

const Pair kPlatformMemberLabels[] = {
    {"amazon_sc", "亚马逊SC"}, {"amazon_vc", "亚马逊VC"}, {"tiktok", "TikTok"},
    {"walmart", "Walmart"},    {"wayfair", "Wayfair"},    {"temu", "Temu"},
    {"shopify", "Shopify"},    {"shein", "SHEIN"},        {"sams", "山姆"},
};

// Entries ending in a colon, "domain:" and "filter:", are beginnings of a reason code, and the
// others are whole codes.
const Pair kCandidateReasonLabels[] = {
    {"default_instant_comprehensive", "未指定数据集时的兼容优先推荐"},
    {"explicit_alias", "技术标识精确命中"},
    {"explicit_name", "数据集英文名精确命中"},
    {"explicit_chinese_description", "中文名称命中"},
    {"domain:", "业务域相关"},
    {"filter:", "筛选条件相关"},
};

// Puts into words what export_labels_and_policy also sets as separate flags, down to the operators
// != and not_in. The two must change together, or a reader of the policy gets contradicting rules.
const char* const kFilterValueMatchRule =
    "先对用户筛选值与当前账号组件枚举原值做规范化完整等值比较；部门名称额外允许多位阿拉伯数字与中文数字等价。"
    "唯一等值命中时只使用该枚举原值并直接执行，不得再次向用户确认，也不得加入仅包含请求文本的其他成员；"
    "无唯一等值命中时必须让用户澄清。完整编号部门词优先于其他组件的子串匹配，“十二部”“项目十一部”“22部”"
    "“项目二十二部”等表达均须整体识别，不得截取其中的“一部”或“二部”作为销售小组，也不得用这些子串命中"
    "“一部-B组”等销售小组枚举的主段；例如“9部”只匹配“九部”，不匹配“项目九部”；“柯洛森”不匹配“柯洛森体系外”。"
    "筛选值处于排除、剔除、去除、不含、不等于、除外等否定语境时必须保留排除极性，单值使用 !=、多值使用 not_in，"
    "禁止反转成 = 或 in；同一值的正负极性冲突时必须澄清。";

// Taking the array by reference lets the compiler deduce its length, so a new row needs no count
// to be updated. The texts are decoded as UTF-8, which means the literals must be stored in that
// encoding.
template <size_t N>
py::dict record_of(const Pair (&pairs)[N]) {
    py::dict d;
    for (const auto& [k, v] : pairs) d[py::str(k)] = py::str(v);
    return d;
}

py::list str_list(std::initializer_list<const char*> items) {
    py::list out;
    for (const char* s : items) out.append(py::str(s));
    return out;
}

}  // namespace

void export_contracts(py::module_& m) {
    m.attr("INTERNAL_CONTRACT") = py::str("kestrun_contract_v1");
    m.attr("MODEL_CONTRACT") = py::str("kestrun_model_contract_v2");
    m.attr("MAX_OUTPUT_BYTES") = py::int_(24000);
}

// Must run before export_refresh_recovery, which reads METADATA_UPGRADE_COMMAND back from the
// module.
void export_message_tables(py::module_& m) {
    m.attr("CLARIFICATION_MESSAGES") = record_of(kClarificationMessages);
    m.attr("BUSINESS_DATASET_MESSAGES") = record_of(kBusinessDatasetMessages);
    m.attr("BLOCK_REASON_MESSAGES") = record_of(kBlockReasonMessages);
    m.attr("DISCLOSURE_MESSAGES") = record_of(kDisclosureMessages);
    // Exported as a list, which keeps the sentences in the order of the array.
    py::list forbidden;
    for (const char* s : kForbiddenOutputMessages) forbidden.append(py::str(s));
    m.attr("FORBIDDEN_OUTPUT_MESSAGES") = forbidden;
    m.attr("METADATA_UPGRADE_COMMAND") = py::str(kMetadataUpgradeCommand);
}

void export_labels_and_policy(py::module_& m) {
    m.attr("PLATFORM_MEMBER_LABELS") = record_of(kPlatformMemberLabels);
    py::list reasons;
    // A list of pairs rather than a dict, so prefix entries can be tried one after another in
    // table order.
    for (const auto& [prefix, phrase] : kCandidateReasonLabels) reasons.append(py::make_tuple(prefix, phrase));
    m.attr("CANDIDATE_REASON_LABELS") = reasons;
    m.attr("MAX_RECOMMENDED_FIELDS") = py::int_(3);
    // candidate_cards_zh reads this limit from the module to cut its candidate list, so it has to
    // be set before the first cards are made.
    m.attr("MAX_CANDIDATE_CARDS") = py::int_(3);
    m.attr("MAX_FILTER_COMPONENTS") = py::int_(6);

    // The policy is plain data, and no value is matched in this function. Under its rules "9部"
    // equals "九部" through the numeral equivalence and is used without asking, while "柯洛森" is only
    // a part of "柯洛森体系外" and does not match it.
    py::dict policy;
    policy["strategy"] = py::str("exact_normalized_then_clarify");
    policy["normalizations"] = str_list({"NFKC", "trim", "casefold", "department_arabic_chinese_numeral_equivalence",
                                         "department_token_precedence_over_component_substrings"});
    policy["supported_polarities"] = str_list({"include", "exclude"});
    policy["exclude_single_operator"] = py::str("!=");
    policy["exclude_multi_operator"] = py::str("not_in");
    policy["exact_match_is_exclusive"] = py::bool_(true);
    // Goes with exact_match_is_exclusive: a unique exact match is used alone and at once, and only
    // the lack of one leads to clarify_required.
    policy["exact_match_confirmation_required"] = py::bool_(false);
    policy["substring_match_allowed"] = py::bool_(false);
    policy["no_exact_match_action"] = py::str("clarify_required");
    policy["rule_zh"] = py::str(kFilterValueMatchRule);
    m.attr("FILTER_VALUE_MATCH_POLICY") = policy;
}

void export_refresh_recovery(py::module_& m) {
    py::dict recovery;
    // Pairs the hint with the command it tells the user to run. The command is taken from the
    // module attribute, so both places show the same text, and the lookup raises an error if the
    // message tables have not been exported yet.
    recovery["refresh_failed"] = py::make_tuple(py::str(kRefreshFailedHint), m.attr("METADATA_UPGRADE_COMMAND"));
    m.attr("_REFRESH_RECOVERY") = recovery;
}

void export_component_candidate_limit(py::module_& m) { m.attr("MAX_COMPONENT_CANDIDATES") = py::int_(30); }

}  // namespace harbex::kestrun
