/*
 * Enciphers and deciphers text and whole files with Triple-DES, keeping the ciphertext as Base64.
 * The file forms read the input and call the text forms; those go through Transform, which decodes
 * the key and IV, picks the cipher by key length and hands the raw bytes to BlockCipher::Run. The
 * one-argument forms first fetch their key from the client configuration. A failure travels up as
 * an empty optional or false, and the output file is written only after the cipher step succeeded.
 * The random texts and the time stamp stand apart from this path.
 */
#include "foundation/DESHelper.h"

#include <cryptopp/base64.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "foundation/BlockCipher.h"
#include "foundation/Client.h"

namespace qv {
namespace {

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Two-key and three-key Triple-DES, as the platform ciphers accept both key sizes.
template <class Mode3, class Mode2>
std::optional<std::string> Transform(std::string_view input, std::string_view keyText, std::string_view ivText,
                                     const char* what) {
    auto key = DESHelper::FromBase64(keyText);
    auto iv = DESHelper::FromBase64(ivText);
    if (!key || !iv) {
        engine::Debug::LogError(std::string("[DESHelper] ") + what + " failed: key or IV is not Base64");
        return std::nullopt;
    }
    // A key of 32 Base64 characters decodes to 24 bytes and an IV of 12 with one "=" to 8, which
    // are the sizes that GetEncryptorKey and GetEncryptorIV produce.
    if (iv->size() != CryptoPP::DES_EDE3::BLOCKSIZE || (key->size() != 24 && key->size() != 16)) {
        engine::Debug::LogError(std::string("[DESHelper] ") + what + " failed: key or IV has the wrong length");
        return std::nullopt;
    }
    if (key->size() == 24) return BlockCipher::Run<Mode3>(*key, *iv, input, "[DESHelper]", what);
    return BlockCipher::Run<Mode2>(*key, *iv, input, "[DESHelper]", what);
}

// The one-argument forms have no key of their own: the package must configure one.
bool HasDefaultKey(const ClientConfig& cfg, const char* what) {
    // One of the two alone is not enough.
    if (!cfg.DefaultDESKey.empty() && !cfg.DefaultDESIV.empty()) return true;
    engine::Debug::LogError(std::string("[DESHelper] ") + what +
                            " failed: the client configuration sets no DefaultDESKey and DefaultDESIV");
    return false;
}

// Moves the view past the three bytes; nothing is copied.
std::string_view StripBom(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

std::string DESHelper::ToBase64(std::string_view bytes) {
    std::string out;
    // The true argument pumps all data inside the constructor, so out is complete when the
    // temporary dies. The source owns and deletes the filters made with new.
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                           new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

std::optional<std::string> DESHelper::FromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    size_t padding = 0;
    for (char c : text) {
        if (IsBase64Space(c)) continue;
        // Padding is counted but also kept in clean, so the length test below sees whole groups of
        // four: "ab==" passes, "ab=" fails on length and "a===" on the count.
        if (c == '=') {
            ++padding;
        } else if (!IsBase64Char(c) || padding > 0) {
            return std::nullopt;  // a character outside the alphabet, or data after padding
        }
        clean.push_back(c);
    }
    if (padding > 2 || clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    // The decoder drops the spare bits of the last character, which random IV texts carry.
    CryptoPP::StringSource(clean, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

std::optional<std::string> DESHelper::Encryptor(std::string_view text, std::string_view key, std::string_view iv) {
    auto cipher = Transform<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption,
                            CryptoPP::CBC_Mode<CryptoPP::DES_EDE2>::Encryption>(text, key, iv, "encipher");
    if (!cipher) return std::nullopt;
    return ToBase64(*cipher);
}

std::optional<std::string> DESHelper::Encryptor(std::string_view text) {
    const ClientConfig& cfg = Client::Settings();
    if (!HasDefaultKey(cfg, "encipher")) return std::nullopt;
    return Encryptor(text, cfg.DefaultDESKey, cfg.DefaultDESIV);
}

std::optional<std::string> DESHelper::Decryptor(std::string_view base64, std::string_view key, std::string_view iv) {
    auto bytes = FromBase64(base64);
    if (!bytes) {
        engine::Debug::LogError("[DESHelper] decipher failed: the text is not Base64");
        return std::nullopt;
    }
    return Transform<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Decryption,
                     CryptoPP::CBC_Mode<CryptoPP::DES_EDE2>::Decryption>(*bytes, key, iv, "decipher");
}

std::optional<std::string> DESHelper::Decryptor(std::string_view base64) {
    const ClientConfig& cfg = Client::Settings();
    if (!HasDefaultKey(cfg, "decipher")) return std::nullopt;
    return Decryptor(base64, cfg.DefaultDESKey, cfg.DefaultDESIV);
}

bool DESHelper::EncryptorFile(const std::string& inputPath, const std::string& outputPath, std::string_view key,
                              std::string_view iv) {
    if (!engine::Files::FileExists(inputPath)) {
        engine::Debug::LogError("加密的文件不存在：" + inputPath);
        return false;
    }
    auto text = engine::Files::ReadAllText(inputPath);
    if (!text) return false;  // logged by Files
    auto cipher = Encryptor(StripBom(*text), key, iv);
    if (!cipher) return false;
    return engine::Files::WriteFileAtomic(outputPath, std::string_view(*cipher));
}

bool DESHelper::DecryptorFile(const std::string& inputPath, const std::string& outputPath, std::string_view key,
                              std::string_view iv) {
    if (!engine::Files::FileExists(inputPath)) {
        engine::Debug::LogError("解密的文件不存在：" + inputPath);
        return false;
    }
    const double start = engine::Clock::MonotonicSeconds();
    auto text = engine::Files::ReadAllText(inputPath);
    if (!text) return false;
    auto plain = Decryptor(*text, key, iv);
    if (!plain || !engine::Files::WriteFileAtomic(outputPath, std::string_view(*plain))) return false;
    // Covers reading, deciphering and writing, and is reached only on success.
    const double ms = (engine::Clock::MonotonicSeconds() - start) * 1000.0;
    engine::Debug::Log("解密文件耗时:" + std::to_string(ms) + "毫秒");
    return true;
}

int32_t DESHelper::GetRandomSeed() {
    CryptoPP::byte b[4];
    // The false asks for the system's non-blocking source.
    CryptoPP::OS_GenerateRandomBlock(false, b, sizeof b);
    // Each byte is widened to unsigned before its shift, as a high last byte would not fit a
    // signed int: 01 00 00 80 gives 0x80000001, returned as -2147483647.
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return static_cast<int32_t>(u);
}

std::string DESHelper::GetRandomBase64StringContent(int padding, int length) {
    if (length < 2) return {};
    std::string out;
    // Every character comes straight from the strong generator (rejection-sampled, so uniform);
    // a 32-bit seed would leave only 2^32 possible keys.
    CryptoPP::AutoSeededRandomPool rng;
    // The padding is part of the length: 12 with padding 1 gives 11 random characters and "=".
    for (int i = 0; i < length - padding; ++i) {
        // The upper bound of GenerateWord32 is inclusive, hence the minus one.
        out.push_back(kAlphabet[rng.GenerateWord32(0, static_cast<CryptoPP::word32>(kAlphabet.size() - 1))]);
    }
    if (padding == 1) out += kPadding;
    return out;
}

int64_t DESHelper::GetTimeStamp() {
    const int64_t ticks = engine::Clock::LocalNowTicks() - engine::Clock::kUnixEpochTicks;
    constexpr int64_t kPerSecond = engine::Clock::kTicksPerSecond;
    int64_t seconds = ticks / kPerSecond;
    int64_t rest = ticks % kPerSecond;
    // Division truncates towards zero, so times before 1970 can leave a negative rest. This moves
    // to the floor instead: a quarter second before the epoch becomes second -1 with a rest of
    // three quarters, which the next step rounds to 0.
    if (rest < 0) {
        rest += kPerSecond;
        --seconds;
    }
    // Doubling the rest compares it with one half without a fraction: 41.5 goes up to 42, 42.5
    // stays at 42.
    if (rest * 2 > kPerSecond || (rest * 2 == kPerSecond && (seconds & 1) != 0)) ++seconds;
    return seconds;
}

}  // namespace qv
