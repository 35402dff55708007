// Shared declarations of the upload module: its fixed texts, the module's
// globals as the entries read them, and the pieces each file exports.
#pragma once

#include "rt/all.hpp"
#include "rt/pyclass.hpp"

#include <vector>

namespace harbex::ostravel {

namespace rt = harbex::rt;

// Fixed texts, as the service's callers read them.
namespace text {
inline constexpr const char* kModuleDoc = "The shared file-upload client.";
inline constexpr const char* kClientDoc = "The shared file-upload client, authenticated with the zell credentials.";
inline constexpr const char* kResultDoc = "The result of an upload: the file's URL and the service's whole answer.";
inline constexpr const char* kUploadDoc = "Uploads a file and returns its remote download URL.";
inline constexpr const char* kEnabledDoc = "True when the endpoint is a non-empty text.";
inline constexpr const char* kPostWithRetryDoc = "执行文件上传，并对网关类瞬时错误做有限重试。";
inline constexpr const char* kPostOnceDoc = "单次上传请求；每次重试都重新打开文件句柄。";
inline constexpr const char* kSafeMessageDoc = "在共享异常边界隐藏疑似凭证及响应转储，保护所有上传调用方。";
inline constexpr const char* kSafeBusinessCodeDoc = "业务码也来自远端，只保留短标识符，排除凭证样式内容。";

inline constexpr const char* kErrorDoc = "A file upload failed.";
inline constexpr const char* kHttpErrorDoc = "A file upload failed with an HTTP error status.";
inline constexpr const char* kBusinessErrorDoc = "The upload service refused a file with a business error code.";
inline constexpr const char* kBadJsonErrorDoc = "The upload service's answer is not the JSON it should be.";

inline constexpr const char* kHidden = "远端错误消息可能包含敏感信息，已隐藏";
inline constexpr const char* kEmptyMessage = "文件上传失败";
inline constexpr const char* kErrorBodyNotJson = "远端错误响应不是有效 JSON";
inline constexpr const char* kBodyNotJson = "远端返回了无法解析的 JSON";
inline constexpr const char* kErrorBodyNotObject = "远端错误响应不是 JSON 对象";
inline constexpr const char* kBodyNotObject = "远端返回结构不是 JSON 对象";
inline constexpr const char* kHttpFailedPrefix = "远端请求失败，HTTP ";
inline constexpr const char* kBusinessFailed = "远端业务执行失败";

inline constexpr const char* kContextPrefix = "文件上传失败：";
inline constexpr const char* kContextEndpoint = "；endpoint=";
inline constexpr const char* kContextFolder = "，folder=";
inline constexpr const char* kContextPurpose = "，purpose=";
inline constexpr const char* kContextFile = "，file=";
inline constexpr const char* kContextSize = "，size=";
inline constexpr const char* kContextAttempt = "，attempt=";

inline constexpr const char* kMissingEndpointPrefix = "缺少 ";
inline constexpr const char* kMissingFilePrefix = "上传文件不存在：";
inline constexpr const char* kNoDownloadLink = "文件上传响应缺少下载链接";
inline constexpr const char* kNoAttemptMade = "文件上传失败：未执行上传请求";
inline constexpr const char* kNoSessionToken = "获取 {alias} JWT 失败: 会话换取未返回令牌";

inline constexpr const char* kTraceStart =
    "[TROVIK-TRACE] file_upload_request_start purpose=%s filename=%s size=%s attempts=%s timeout_seconds=%s";
inline constexpr const char* kTraceError =
    "[TROVIK-TRACE] file_upload_request_error purpose=%s filename=%s error_type=%s elapsed_ms=%s";
inline constexpr const char* kTraceDone =
    "[TROVIK-TRACE] file_upload_request_done purpose=%s filename=%s status=%s elapsed_ms=%s";
}  // namespace text

inline constexpr const char* kLoggerName = "harbex.ostravel";

inline bool non_empty_text(py::handle value) {
    return rt::is_str(value) && PyUnicode_GET_LENGTH(value.ptr()) > 0;
}

// The module object. Entries read its globals (host bindings, constants and
// the module functions) when they run, as the module's own Python code
// would, so that a host or a test can replace any of them.
void set_module(py::handle m);
py::object global(const char* name);

// The compiled sensitive-text pattern (made at import by export_errors).
const rt::Regex& sensitive_pattern();

// The credential values of the upload running on this thread. While one is
// running, a message or business code that holds one of them is treated as
// sensitive even where the pattern finds nothing (a remote answer that
// echoes the session id, say).
class SecretScope {
public:
    SecretScope(py::handle headers, py::handle cookies);
    ~SecretScope();
    SecretScope(const SecretScope&) = delete;
    SecretScope& operator=(const SecretScope&) = delete;

private:
    size_t mark_;
};
bool holds_current_secret(rt::u32view text);

// Hides the text of every error along error's cause and context chain that
// repeats a credential of the running upload: the HTTP client names a header
// value it refuses to send (a token ending in a line break, say) in full.
void scrub_error_chain(py::handle error);

// Raises the module's upload error kind `kind` built from message (and a
// status code, or None), with an optional cause.
[[noreturn]] void raise_upload_error(const char* kind, py::handle message, py::handle status_code = py::none(),
                                     py::handle cause = py::none());

// The parts each file adds to the module, in the module's definition order.
void export_constants(py::module_& m);
void export_errors(py::module_& m);
void export_client(py::module_& m);
void export_config_functions(py::module_& m);
void export_auth_functions(py::module_& m);
void export_response_functions(py::module_& m);

// Client methods, defined beside their concerns and attached by export_client.
void add_auth_methods(py::object cls);
void add_upload_methods(py::object cls);

}  // namespace harbex::ostravel
