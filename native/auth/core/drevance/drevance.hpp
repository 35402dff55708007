// harbex.auth.core.drevance: what the module's files share. The fixed texts,
// the module's globals as the operations read them, and the part each file
// adds to the module.
#pragma once

#include "rt/all.hpp"
#include "rt/pyclass.hpp"

#include <cstdint>
#include <optional>

namespace harbex::drevance {

namespace rt = harbex::rt;

namespace text {
inline constexpr const char* kModuleDoc = "JWTs of the back-end systems: kept, judged and refreshed per system, and obtained for a login session.";
inline constexpr const char* kClassDoc = "Manages the JWT of each back-end system: validity, fetching under a lock, forced refreshes and exchange for a session.";
inline constexpr const char* kNotLoggedIn = "未登录，请运行: harbex auth login";
inline constexpr const char* kSessionExpired = "登录已过期，请重新运行: harbex auth login";
inline constexpr const char* kFetchPrefix = "获取 ";
inline constexpr const char* kFailedInfix = " JWT 失败: ";
inline constexpr const char* kErrorInfix = " JWT 异常: ";
inline constexpr const char* kRefreshFailed = "失败: ";
inline constexpr const char* kNoJwtInAnswer = "令牌响应缺少有效的 jwt";
inline constexpr const char* kBadLockName = "系统标识 system_key 不能用作锁文件名";
}  // namespace text

inline constexpr const char* kLoggerName = "harbex.auth.token";
inline constexpr const char* kLockPrefix = ".lock_";
inline constexpr double kExchangeTimeout = 10.0;
inline constexpr long kDefaultLifetime = 7200;

// The module object; operations read its globals when they run, so that a
// host or a test can replace any of them.
void set_module(py::handle m);
py::object global(const char* name);

// A stored time (ISO 8601, the standard formatter's forms) as microseconds
// since the Unix epoch, UTC when it names no offset; nothing when the text
// does not parse.
std::optional<std::int64_t> parse_iso_micros(py::handle text);
// The system clock's time in UTC, in microseconds.
std::int64_t now_micros();

// Raises the host's TokenFetchError "获取 {name} JWT 失败: {status}" with
// status_code, or "获取 {name} JWT 异常: {error}", from the cause.
[[noreturn]] void raise_status_failure(py::handle name, py::handle status, py::handle cause);
[[noreturn]] void raise_exchange_failure(py::handle name, py::handle error_text, py::handle cause);

void export_settings(py::module_& m);
void export_class(py::module_& m);
// Methods in the class's order: _fetch_token and get_token, then (after
// check_token) refresh_token, refresh_all and get_token_by_session.
void add_fetch_methods(py::object cls);
void add_refresh_methods(py::object cls);
void export_fetch_functions(py::module_& m);

}  // namespace harbex::drevance
