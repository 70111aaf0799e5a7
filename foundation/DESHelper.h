// Triple-DES (CBC, PKCS #7) text and file cipher kept as Base64 text, plus the random key, IV
// and name texts and the local seconds stamp. Stateless: any thread may call it; the default
// key and IV are read from the client configuration, which is main-thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class DESHelper {
public:
    // Characters of the random texts; every one is also a Base64 character.
    static constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view kPadding = "=";

    // Base64 (RFC 4648, "=" padding, no line breaks) of the Triple-DES ciphertext of the text's
    // bytes. Key: Base64 of 24 bytes (16 are taken as two-key Triple-DES); IV: Base64 of 8 bytes.
    // Empty optional (logged with "[DESHelper]", never the key) when the key or IV is unusable.
    static std::optional<std::string> Encryptor(std::string_view text, std::string_view key, std::string_view iv);
    // Under the client configuration's default key and IV; refused (logged) when it sets none.
    static std::optional<std::string> Encryptor(std::string_view text);

    // Reverses Encryptor. White space inside the Base64 text is skipped and spare low bits of
    // its last character are ignored. Empty optional (logged) for text that is not Base64, an
    // unusable key or IV, or ciphertext that fails the padding check.
    static std::optional<std::string> Decryptor(std::string_view base64, std::string_view key, std::string_view iv);
    static std::optional<std::string> Decryptor(std::string_view base64);

    // The output file holds only the enciphered text of the whole input file (a leading UTF-8
    // byte-order mark dropped), written atomically. False when the input is missing (logged
    // "加密的文件不存在：<path>"), unreadable, or cannot be enciphered or written.
    static bool EncryptorFile(const std::string& inputPath, const std::string& outputPath, std::string_view key,
                              std::string_view iv);
    // Writes the plain text of an enciphered file, logging the time taken. False when the input
    // is missing (logged "解密的文件不存在：<path>") or cannot be read, deciphered or written.
    static bool DecryptorFile(const std::string& inputPath, const std::string& outputPath, std::string_view key,
                              std::string_view iv);

    // Four bytes of the operating system's random source as a little-endian signed number.
    static int32_t GetRandomSeed();
    // length - padding characters drawn from the strong random source out of kAlphabet, then
    // "=" when padding is 1; the empty text when length < 2.
    static std::string GetRandomBase64StringContent(int padding, int length);
    static std::string GetEncryptorKey() { return GetRandomBase64StringContent(0, 32); }
    static std::string GetEncryptorIV() { return GetRandomBase64StringContent(1, 12); }
    static std::string GetRandomFileName() { return GetRandomBase64StringContent(0, 16); }

    // Whole seconds from 1970-01-01 00:00:00 to the local wall-clock time of engine::Clock,
    // rounded half to even: a local time, not a UTC one.
    static int64_t GetTimeStamp();

    // Standard Base64 with padding.
    static std::string ToBase64(std::string_view bytes);
    // Strict reader: white space is skipped, anything else outside the alphabet, misplaced "="
    // or a length that is not a multiple of four gives an empty optional (not logged).
    static std::optional<std::string> FromBase64(std::string_view text);
};

}  // namespace qv
