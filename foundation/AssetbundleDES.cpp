/*
 * Enciphers text with DES in CBC mode and writes the result as Base64, then as lower-case hex;
 * deciphering undoes these steps in reverse. Failures are logged and come back as an empty
 * optional. A salted MD5 helper stands beside them.
 */
#include "foundation/AssetbundleDES.h"

#include <cryptopp/des.h>
#include <cryptopp/modes.h>

#include "engine/core/Debug.h"
#include "foundation/BlockCipher.h"
#include "foundation/DESHelper.h"
#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

// Accepts both letter cases; -1 marks any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <class Mode>
std::optional<std::string> RunDES(std::string_view input, std::string_view key, const char* what) {
    // DES takes exactly 8 key bytes, so other lengths are refused before the cipher runs.
    if (key.size() != CryptoPP::DES::DEFAULT_KEYLENGTH) {
        engine::Debug::LogError(std::string("[AssetbundleDES] ") + what + " failed: the key text is not 8 bytes");
        return std::nullopt;
    }
    // The key text doubles as the IV.
    return BlockCipher::Run<Mode>(key, key, input, "[AssetbundleDES]", what);
}

}  // namespace

std::optional<std::string> AssetbundleDES::EncryptDES(std::string_view text, std::string_view key) {
    auto cipher = RunDES<CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption>(text, key, "encipher");
    if (!cipher) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each Base64 character becomes two digits: 'Q' is 0x51 and gives "51". The unsigned type
    // keeps the shifted index within 0 to 15.
    for (unsigned char c : DESHelper::ToBase64(*cipher)) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

std::optional<std::string> AssetbundleDES::DecryptDES(std::string_view hex, std::string_view key) {
    std::string base64;
    // Reads whole pairs only, so a last unpaired digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            engine::Debug::LogError("[AssetbundleDES] decipher failed: the text is not hexadecimal");
            return std::nullopt;
        }
        base64.push_back(static_cast<char>(hi * 16 + lo));
    }
    auto bytes = DESHelper::FromBase64(base64);
    if (!bytes) {
        engine::Debug::LogError("[AssetbundleDES] decipher failed: the text is not Base64");
        return std::nullopt;
    }
    return RunDES<CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption>(*bytes, key, "decipher");
}

// The salt follows the text; swapping the two gives a different hash.
std::string AssetbundleDES::SaltMD5(std::string_view text, std::string_view salt) {
    return UtilityHelp::GetMd5Hash(std::string(text) + std::string(salt));
}

}  // namespace qv
