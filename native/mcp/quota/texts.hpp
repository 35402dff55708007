// The module's fixed texts: refusal codes, Chinese messages, constants.
#pragma once

namespace harbex::quota::text {

inline constexpr const char* code_exceeded = "MCP_QUOTA_EXCEEDED";
inline constexpr const char* code_unavailable = "MCP_QUOTA_UNAVAILABLE";
inline constexpr const char* code_identity_missing = "MCP_QUOTA_IDENTITY_MISSING";
inline constexpr const char* code_access_unavailable = "MCP_QUOTA_ACCESS_UNAVAILABLE";

inline constexpr const char* access_unavailable_zh = "米拉邦专属账号绑定服务不可用：";
inline constexpr const char* unavailable_zh = "限额服务不可用：";
inline constexpr const char* identity_missing_zh = "无法识别当前 MCP 调用用户，已阻断受限服务调用";
inline constexpr const char* exceeded_zh = "已超出当前服务的每日调用限额";

inline constexpr const char* snapshot_disabled_zh = "MCP quota 当前已关闭，无法读取额度";
inline constexpr const char* snapshot_no_policy_zh = "未启用限额策略：";
inline constexpr const char* snapshot_no_identity_zh = "无法识别当前 MCP 调用用户，无法读取额度";

inline constexpr const char* policy_limit_invalid_zh = "MCP 限额策略 daily_limit 非法：";
inline constexpr const char* policy_enabled_invalid_zh = "MCP 限额策略 enabled 非法：";
inline constexpr const char* policy_tool_empty_zh = "MCP 限额策略 tool_name 不能为空";
inline constexpr const char* policy_service_empty_zh = "MCP 限额策略 service 不能为空：";
inline constexpr const char* policy_limit_positive_zh = "MCP 限额策略 daily_limit 必须大于 0：";
inline constexpr const char* bonus_negative_zh = "bonus_daily_limit 不能为负数";

inline constexpr const char* store_doc_zh =
    "基于 SQLite 的 MCP 限额存储。\n\n"
    "表按服务、北京时间日期和身份哈希（identity_hash）分行计数；计数前以 "
    "\"BEGIN IMMEDIATE\" 先取得写锁，使同一台机器上并发的 MCP 请求不会超卖调用次数。";
inline constexpr const char* protocol_doc_zh = "限额存储协议，便于测试和后续 DI 替换。";
inline constexpr const char* refund_failure_doc_zh = "业务失败后退回一次 calls，并累计 failures。";
inline constexpr const char* refund_cached_doc_zh = "缓存命中后退回一次 calls，并保留 failures。";
inline constexpr const char* snapshot_doc_zh = "读取当前身份的额度快照，不占用次数。";
inline constexpr const char* get_policy_doc_zh = "读取工具当前的 QuotaPolicy；工具没有策略或策略已停用时返回 None。";
inline constexpr const char* reserve_doc_zh =
    "为身份占用今日一次 calls，返回 (allowed, 额度快照)；达到上限时 allowed 为 False 且不计数。";
inline constexpr const char* upsert_bonus_doc_zh =
    "写入或更新某服务下某邮箱的每日额外额度；额度为负数时抛出 ValueError，存储不可用时抛出 QuotaUnavailableError。";
inline constexpr const char* resolve_doc_zh =
    "当前调用的限额身份：\"email:\" 加已验证或本地登录的邮箱，或 \"api_key:\" 加 API Key 摘要；都没有时返回 None。";
inline constexpr const char* before_call_doc_zh =
    "工具调用前的限额判定：未计量的工具直接放行，计量的工具预占一次 calls，返回 QuotaDecision；"
    "超额、无法识别身份或存储不可用时 allowed 为 False 并附错误响应。";
inline constexpr const char* after_call_doc_zh =
    "工具返回后处理预占：业务失败退回并累计 failures，缓存命中（cache_hit）退回，"
    "有 ticket 时在同一 response 上写入 quota 快照并返回它。";
inline constexpr const char* after_exception_doc_zh =
    "工具抛出异常后退回 ticket 预占的一次 calls 并累计 failures；没有计量的 ticket 时什么也不做。";
inline constexpr const char* quota_snapshot_doc_zh =
    "读取工具对某身份（默认当前调用方）的额度快照，不占用次数；限额关闭、工具没有策略或无法识别身份时抛出 ValueError。";
inline constexpr const char* get_limiter_doc_zh = "进程内共用的 QuotaLimiter，首次调用时以默认 SQLite 存储创建。";
inline constexpr const char* default_policies_doc_zh = "默认限额策略：新的 dict，工具名到 QuotaPolicy。";
inline constexpr const char* set_access_doc_zh = "在当前上下文设置 QuotaAccessContext（可为 None），返回用于恢复的令牌。";
inline constexpr const char* reset_access_doc_zh = "用 set_quota_access_context 返回的令牌恢复之前的 QuotaAccessContext。";
inline constexpr const char* get_access_doc_zh = "当前上下文的 QuotaAccessContext；未设置时返回 None。";

inline constexpr const char* env_quota_enabled = "HARBEX_MCP_QUOTA_ENABLED";
inline constexpr const char* env_sqlite_path = "HARBEX_MCP_QUOTA_SQLITE_PATH";
inline constexpr const char* migration_id = "20260909_veda_trial_tools";
inline constexpr const char* shanghai = "Asia/Shanghai";
inline constexpr const char* mirabond_run = "mirabond_run";
inline constexpr const char* mirabond_listing = "mirabond_listing_analysis_submit";
inline constexpr const char* veda_tools[] = {
    "ext_veda_get_asin_info",
    "ext_veda_get_asin_traffic",
    "ext_veda_get_keyword_info",
    "ext_veda_get_keyword_asin_analysis",
};

// The code default policies, in the order of default_quota_policies(): the
// three written out, then one per keyword-data tool (service "xiyou", 10).
struct DefaultPolicy {
    const char* tool;
    const char* service;
    int limit;
};
inline constexpr DefaultPolicy default_policies[] = {
    {"trovik_run", "trovik", 200},
    {mirabond_run, "mirabond", 100},
    {mirabond_listing, "mirabond", 5},
    {veda_tools[0], "xiyou", 10},
    {veda_tools[1], "xiyou", 10},
    {veda_tools[2], "xiyou", 10},
    {veda_tools[3], "xiyou", 10},
};

}  // namespace harbex::quota::text
