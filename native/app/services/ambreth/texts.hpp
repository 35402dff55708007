// Every fixed text the credential store shows the user.
#pragma once

namespace harbex::ambreth::texts {

// Raised while the request is built, also when the address has no host, so saving, looking up and
// erasing can all show it.
inline constexpr const char* kHttpOnly = "仅支持为 HTTP(S) 仓库保存 Git 凭据。";
// Names no field and repeats no value, since the offending one may be the password.
inline constexpr const char* kBadCharacters = "Git 凭据或仓库地址包含换行或 NUL 字符，无法交给 credential helper。";
inline constexpr const char* kIncomplete = "Corvane 返回的 Git 凭据不完整。";
inline constexpr const char* kSaveFailed = "Git 凭据写入系统 credential helper 失败。";
inline constexpr const char* kEraseFailed = "清理本机旧 Git 凭据失败。";
inline constexpr const char* kHelperHint = "检查 Git Credential Manager 后重新执行 app init。";
// Shown when approve succeeded but the token read back differs or is absent.
inline constexpr const char* kNotStored = "Git 凭据没有保存下来：本机没有配置 credential helper，或 helper 没有保存它。";
inline constexpr const char* kNoHelperHint =
    "配置 Git credential helper（例如 Git Credential Manager，或 git config --global credential.helper store）后重新执行 app init。";

}  // namespace harbex::ambreth::texts
