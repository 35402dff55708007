// harbex.mcp.veltrane: what the module's files share. Fixed texts, the
// module's globals as the operations read them, and the part each file adds.
#pragma once

#include "rt/all.hpp"
#include "rt/async.hpp"
#include "rt/pyclass.hpp"

namespace harbex::veltrane {

namespace rt = harbex::rt;

namespace text {
inline constexpr const char* kModuleDoc = "ZELL credentials of an MCP caller: the session and JWT bound to the verified identity.";
inline constexpr const char* kBindingDoc = "ZELL credentials bound to the current MCP identity; only credential_scope may be stored.";
inline constexpr const char* kErrorDoc = "No trusted ZELL credential binding can be made for the current MCP identity.";
inline constexpr const char* kEnsureDoc = "Makes sure the current MCP caller has a ZELL session (and a JWT when asked for) and returns its ZellCredentialBinding.";
inline constexpr const char* kCode = "ZELL_CREDENTIAL_ENSURE_FAILED";

inline constexpr const char* kIncomplete = "当前 MCP 用户的 ZELL 隔离凭证不完整";
inline constexpr const char* kMismatch = "当前 MCP 用户与 ZELL 隔离凭证用户不一致";
inline constexpr const char* kLoginFailed = "自动建立 ZELL 隔离登录态失败";
inline constexpr const char* kLoginNotSaved = "ZELL 隔离登录态未保存成功";
inline constexpr const char* kCorvaneEmailMissing = "当前 Corvane 用户邮箱缺失，无法安全执行 ZELL 任务";
inline constexpr const char* kJwtFailed = "获取 ZELL JWT 失败：";
inline constexpr const char* kJwtFailedAfterRelogin = "重新登录后获取 ZELL JWT 失败：";
inline constexpr const char* kNoScope = "无法确定当前 MCP 用户的隔离凭证作用域";
inline constexpr const char* kNoLocalSession = "无 ZELL 登录态，请先完成 harbex auth login";
inline constexpr const char* kLocalEmailMissing = "当前 MCP 用户邮箱缺失，无法安全执行 ZELL 任务";
inline constexpr const char* kNoRequestCredentials = "当前请求未携带 ZELL 凭证，无法安全执行 ZELL 任务";
inline constexpr const char* kNoJwtFromExchange = "获取 zell JWT 异常: 会话换取未返回令牌";
}  // namespace text

inline constexpr const char* kZell = "zell";
inline constexpr long kDefaultLifetime = 7200;

void set_module(py::handle m);
py::object global(const char* name);

// str(value) stripped and lower-cased; "" for None or any false value.
py::str normalise_email(py::handle value);
// Not None and not the empty text.
bool present(py::handle value);

// Raises ZellCredentialBindingError(message), from cause when one is given.
[[noreturn]] void refuse(py::handle message, py::handle cause = py::handle());
[[noreturn]] void refuse(const char* message);

// get_token_by_session(session_id, "zell") of client, awaited on a worker
// thread that holds no GIL until it calls the client, in a copy of the
// caller's context (as the host's task runtime runs blocking work).
rt::Async<py::object> exchange_in_worker(py::object client, py::object session_id);

void export_binding(py::module_& m);
void export_identity(py::module_& m);
void export_ensure(py::module_& m);

}  // namespace harbex::veltrane
