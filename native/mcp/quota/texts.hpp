// The module's fixed texts: refusal codes, Chinese messages, constants.
#pragma once

namespace harbex::quota::text {

// These codes are plain ASCII and separate from the Chinese messages, so a caller can branch on
// the code while the wording changes.
inline constexpr const char* code_exceeded = "MCP_QUOTA_EXCEEDED";
inline constexpr const char* code_unavailable = "MCP_QUOTA_UNAVAILABLE";
inline constexpr const char* code_identity_missing = "MCP_QUOTA_IDENTITY_MISSING";
inline constexpr const char* code_access_unavailable = "MCP_QUOTA_ACCESS_UNAVAILABLE";

// In English: the dedicated account binding service is unavailable; the quota service is
// unavailable; the calling MCP user cannot be identified, so the restricted call was blocked; the
// service's daily call limit is exceeded. The first two end in a full-width colon, leaving room
// for a detail.
inline constexpr const char* access_unavailable_zh = "米拉邦专属账号绑定服务不可用：";
inline constexpr const char* unavailable_zh = "限额服务不可用：";
inline constexpr const char* identity_missing_zh = "无法识别当前 MCP 调用用户，已阻断受限服务调用";
inline constexpr const char* exceeded_zh = "已超出当前服务的每日调用限额";

// Reasons why a quota cannot be read: quotas are switched off, no policy is enabled, or the
// calling user is unknown.
inline constexpr const char* snapshot_disabled_zh = "MCP quota 当前已关闭，无法读取额度";
inline constexpr const char* snapshot_no_policy_zh = "未启用限额策略：";
inline constexpr const char* snapshot_no_identity_zh = "无法识别当前 MCP 调用用户，无法读取额度";

// Complaints about a policy's fields: daily_limit or enabled is invalid, tool_name or service is
// empty, and daily_limit is not above zero, not whole or too large. The field names stay in
// English so that they match the policy's own.
inline constexpr const char* policy_limit_invalid_zh = "MCP 限额策略 daily_limit 非法：";
inline constexpr const char* policy_enabled_invalid_zh = "MCP 限额策略 enabled 非法：";
inline constexpr const char* policy_tool_empty_zh = "MCP 限额策略 tool_name 不能为空";
inline constexpr const char* policy_service_empty_zh = "MCP 限额策略 service 不能为空：";
inline constexpr const char* policy_limit_positive_zh = "MCP 限额策略 daily_limit 必须大于 0：";
inline constexpr const char* policy_limit_whole_zh = "MCP 限额策略 daily_limit 必须是整数：";
// The number in the text is the largest signed 64-bit integer, 2^63 - 1, which is also the most an
// SQLite INTEGER can hold. Change the two together if the storage type ever changes.
inline constexpr const char* policy_limit_too_large_zh = "MCP 限额策略 daily_limit 过大（最多 9223372036854775807）：";
inline constexpr const char* bonus_negative_zh = "bonus_daily_limit 不能为负数";

// Adjacent literals are joined without a separator, so each piece must carry its own trailing
// blank. The blank line after the first sentence divides summary from body, as Python docstrings
// do.
inline constexpr const char* store_doc =
    "The MCP quota store in SQLite.\n\n"
    "One row counts the calls of one service, Beijing day and identity hash (identity_hash); a count takes the "
    "write lock first (\"BEGIN IMMEDIATE\"), so that concurrent MCP requests on one machine never sell more calls "
    "than the limit.";
inline constexpr const char* protocol_doc =
    "What QuotaLimiter needs of a quota store (SQLiteQuotaStore, or a test's own).";
// In count_call, a row with 3 calls and 0 failures ends at 2 calls and 1 failure.
inline constexpr const char* refund_failure_doc =
    "Gives back one reserved call after a business failure and counts the failure; returns the snapshot.";
// The same row of 3 calls and 0 failures ends at 2 calls and 0 failures.
inline constexpr const char* refund_cached_doc =
    "Gives back one reserved call after a cache hit, failures unchanged; returns the snapshot.";
// Using no call does not mean writing nothing: the first snapshot of a day still creates the
// identity's row, with zero counts.
inline constexpr const char* snapshot_doc = "The identity's quota snapshot for today, without using a call.";
inline constexpr const char* get_policy_doc =
    "The tool's current QuotaPolicy, or None when the tool has no policy or its policy is disabled.";
inline constexpr const char* reserve_doc =
    "Reserves one of today's calls for the identity; returns (allowed, snapshot). At the limit, allowed is False "
    "and nothing is counted.";
inline constexpr const char* upsert_bonus_doc =
    "Sets the daily bonus limit of one e-mail address under a service. Raises ValueError for a negative bonus and "
    "QuotaUnavailableError when the store is unavailable.";
inline constexpr const char* resolve_doc =
    "The quota identity of the current call: \"email:\" and the verified or locally logged-in e-mail address, or "
    "\"api_key:\" and the API key's digest; None when there is neither.";
inline constexpr const char* before_call_doc =
    "The quota decision before a tool call: a tool that is not metered passes; a metered one reserves one call. "
    "Over the limit, without an identity or with the store unavailable, allowed is False and error_response holds "
    "the refusal.";
inline constexpr const char* after_call_doc =
    "Settles the reservation after the tool returned: a business failure gives the call back and counts the "
    "failure, a cache hit (cache_hit) gives it back; with a ticket, the quota snapshot is written into response "
    "itself, which is returned.";
inline constexpr const char* after_exception_doc =
    "Gives back the call the ticket reserved after the tool raised, and counts the failure; does nothing without a "
    "metered ticket.";
inline constexpr const char* quota_snapshot_doc =
    "The tool's quota snapshot for an identity (by default the current caller), without using a call. Raises "
    "ValueError when quotas are off, the tool has no policy or no identity is found.";
inline constexpr const char* get_limiter_doc =
    "The process's shared QuotaLimiter, made with the default SQLite store on first use.";
inline constexpr const char* default_policies_doc = "The default quota policies: a new dict of tool name to QuotaPolicy.";
inline constexpr const char* set_access_doc =
    "Sets the QuotaAccessContext (or None) of the current context; returns the token that restores the one before.";
inline constexpr const char* reset_access_doc =
    "Restores the QuotaAccessContext that was current before set_quota_access_context returned token.";
inline constexpr const char* get_access_doc = "The QuotaAccessContext of the current context, or None when none is set.";

// Names of environment variables are part of the deployment's configuration, so renaming one
// silently drops the setting where the old name is still used.
inline constexpr const char* env_quota_enabled = "HARBEX_MCP_QUOTA_ENABLED";
inline constexpr const char* env_sqlite_path = "HARBEX_MCP_QUOTA_SQLITE_PATH";
// The key under which the migration is recorded. Changing it makes migration_recorded answer false
// on databases that are already migrated, and the policy step would run there again.
inline constexpr const char* migration_id = "20260909_veda_trial_tools";
// Bound into the policy rows by both seeding and migration. It is an IANA zone name, so its
// spelling matters to whatever resolves it.
inline constexpr const char* shanghai = "Asia/Shanghai";
inline constexpr const char* mirabond_run = "mirabond_run";
inline constexpr const char* mirabond_listing = "mirabond_listing_analysis_submit";
// The migration walks this list and takes service and limit from default_policies, which refers to
// the entries by index. A new name therefore needs a new entry there as well.
inline constexpr const char* veda_tools[] = {
    "ext_veda_get_asin_info",
    "ext_veda_get_asin_traffic",
    "ext_veda_get_keyword_info",
    "ext_veda_get_keyword_asin_analysis",
};

// The code default policies, in the order of default_quota_policies(): the
// three written out, then one per keyword-data tool (service "xiyou", 10).
struct DefaultPolicy {
    // The pointers refer to string literals, which live as long as the program, so entries can be
    // copied freely.
    const char* tool;
    const char* service;
    int limit;
};
// Used to fill a policy table that is empty, and for the four migrated tools. Editing a limit here
// leaves the rows of an already seeded database as they are.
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
