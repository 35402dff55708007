// SHA-256 digests as lower-case hexadecimal text (OpenSSL).
#pragma once

#include <string>
#include <string_view>

namespace harbex::rt {

std::string sha256_hex(std::string_view bytes);

}  // namespace harbex::rt
