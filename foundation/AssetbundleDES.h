// Single-DES text helpers (hex of the Base64 ciphertext) and a salted MD5, kept for the scripts
// and tools; nothing in the client calls them. Stateless: any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class AssetbundleDES {
public:
    // DES-CBC with PKCS #7 padding; key and IV are both the 8 ASCII bytes of the key text. The
    // ciphertext is written as Base64 and each Base64 character as two lower-case hex digits.
    // Empty optional (logged "[AssetbundleDES]") when the key text is not 8 bytes.
    static std::optional<std::string> EncryptDES(std::string_view text, std::string_view key);
    // Reverses EncryptDES; hex digits of either case, a trailing single digit ignored. Empty
    // optional (logged) for a bad key, non-hex text, text that is not Base64 or bad padding.
    static std::optional<std::string> DecryptDES(std::string_view hex, std::string_view key);
    // MD5 of the text followed by the salt, 32 lower-case hex digits.
    static std::string SaltMD5(std::string_view text, std::string_view salt);
};

}  // namespace qv
