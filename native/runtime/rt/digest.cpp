/*
 * Hashes the bytes in one OpenSSL call and spells the digest in hex, throwing std::runtime_error
 * if the call fails.
 */
#include "rt/digest.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace harbex::rt {

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (unsigned int i = 0; i < n; ++i) {
        // High half first: the byte 0x3f gives "3f".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xf]);
    }
    return out;
}

}  // namespace harbex::rt
