// Every fixed text the Git binding shows the user, in one table: codes,
// messages and fix hints. Messages with a placeholder are split around it.
#pragma once

namespace harbex::thornmere::texts {

// Runner
inline constexpr const char* kGitMissing = "未找到 Git。";
// Gives the minimum version as fixed text, as kVersionTooOldSuffix does with 2.30, so the two have
// to change together.
inline constexpr const char* kGitMissingHint = "安装 Git 2.30+ 后重新打开终端。";
// The piece ends in "git " with its space, so what is appended has to start with the subcommand
// and not with another "git".
inline constexpr const char* kTimeoutPrefix = "Git 命令执行超时：git ";
inline constexpr const char* kCommandFailedPrefix = "Git 命令失败：";

// Version gate
inline constexpr const char* kVersionUnreadablePrefix = "无法解析 Git 版本：";
inline constexpr const char* kVersionTooOldPrefix = "Git 版本过低：";
// Starts with a full-width comma straight after the inserted value, so the value has to come
// without closing punctuation of its own.
inline constexpr const char* kVersionTooOldSuffix = "，最低要求 2.30。";

// Branch names (refused before they reach a command)
inline constexpr const char* kBadBranchPrefix = "Git 分支名无效：";
inline constexpr const char* kBadBranchHint = "改用合法的 Git 分支名后重新执行 harbex app init。";

// Initialisation
inline constexpr const char* kDetachedHead = "当前项目处于 detached HEAD，无法绑定应用仓库。";
inline constexpr const char* kDetachedHeadHint = "请先切换到本地分支后重新执行 harbex app init。";
inline constexpr const char* kUnrelatedPrefix = "远端 ";
inline constexpr const char* kUnrelatedSuffix = " 包含本地尚未合并的提交，拒绝自动合并无关历史。";
inline constexpr const char* kMergeFirstHintPrefix = "先人工核对并合并 origin/";
inline constexpr const char* kMergeFirstHintSuffix = "；禁止使用 force push。";

// Transport
inline constexpr const char* kAheadPrefix = "远端 ";
inline constexpr const char* kAheadSuffix = " 已领先，已拒绝非 fast-forward 推送。";
// Filled with the same branch as kAheadPrefix. Here the name follows "origin/" with no space, so
// that the hint shows a reference the user can type.
inline constexpr const char* kRetryAfterMergeHintPrefix = "先合并 origin/";
inline constexpr const char* kRetryAfterMergeHintSuffix = " 后重试；禁止使用 force push。";
// Covers several causes in one sentence, and raise_git_transport_error adds nothing of git's
// output to it under GIT-002.
inline constexpr const char* kAuthFailed = "Git 凭据缺失、失效或无仓库写权限。";
inline constexpr const char* kAuthFailedHint = "重新执行命令以自动刷新认证；持续失败请检查 Corvane 与 Git 服务。";
// Has no suffix: the text that shown() returns for git's output ends the message.
inline constexpr const char* kRemoteFailedPrefix = "Git 远端操作失败：";
// fetch_remote_branch fills this pair and the hint pair below with one branch name, so main gives
// "远端仓库尚未准备好 main 分支。".
inline constexpr const char* kFetchNotReadyPrefix = "远端仓库尚未准备好 ";
inline constexpr const char* kFetchNotReadySuffix = " 分支。";
inline constexpr const char* kFetchNotReadyHintPrefix = "稍后重新执行；仓库和 ";
inline constexpr const char* kFetchNotReadyHintSuffix = " 应由 Corvane create 创建。";

// Push
inline constexpr const char* kNotInitialized = "当前目录尚未初始化 Git。";
inline constexpr const char* kNotInitializedHint = "请先执行 harbex app init。";
inline constexpr const char* kBindingTracked = ".harbex/app.json 是本地绑定文件，禁止进入 Git 提交。";
inline constexpr const char* kBindingTrackedHint = "在项目 .gitignore 中加入 .harbex/；如已跟踪，请先从 Git 索引移除。";
inline constexpr const char* kOriginMismatch = "Git origin 与当前应用的独立仓库不一致。";
inline constexpr const char* kOriginMismatchHint = "请重新执行 harbex app init。";
inline constexpr const char* kPushUrlMismatch = "Git origin 的 push URL 与当前应用仓库不一致。";
inline constexpr const char* kPushUrlMismatchHint = "请重新执行 harbex app init 收敛 origin push URL。";
inline constexpr const char* kNoCommit = "当前项目没有可推送的 Git commit。";
inline constexpr const char* kUnmergedPrefix = "远端 ";
inline constexpr const char* kUnmergedSuffix = " 包含本地尚未合并的提交，已拒绝非 fast-forward 推送。";
inline constexpr const char* kAfterPushPrefix = "Git push 成功后仍无法读取远端 ";
// Only the closing full stop, kept apart because the inserted value ends the sentence.
inline constexpr const char* kAfterPushSuffix = "。";
inline constexpr const char* kAfterPushHint = "检查目标仓库的默认分支和 Git 服务状态。";

// Probes
inline constexpr const char* kIncomplete = "Corvane 返回的 Git 凭据不完整。";
inline constexpr const char* kProbeNotReadyPrefix = "Corvane 已登记应用，但仓库 ";
inline constexpr const char* kProbeNotReadySuffix = " 暂不可访问。";
inline constexpr const char* kProbeNotReadyHintPrefix = "稍后重新执行 harbex app init；仓库和 ";
inline constexpr const char* kProbeNotReadyHintSuffix = " 由 Corvane 创建。";

}  // namespace harbex::thornmere::texts
