/*
 * Turns the configured key text into bytes for the link; both a missing and a malformed text end
 * as an empty vector, which Net::Connect takes as a reason not to connect.
 */
#include "net/NetSettings.h"

#include "engine/core/Debug.h"
#include "foundation/Client.h"

namespace qv {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<uint8_t> NetSettings::CipherKey() {
    const std::string& text = Client::Settings().NetCipherKey;
    if (text.empty()) {
        engine::Debug::LogError("[NetSettings] the client configuration names no NetCipherKey");
        return {};
    }
    auto key = ParseHexKey(text);
    return key ? std::move(*key) : std::vector<uint8_t>{};
}

std::optional<std::vector<uint8_t>> NetSettings::ParseHexKey(std::string_view text) {
    std::vector<uint8_t> key;
    // Holds the first digit of a byte until its partner arrives; -1 means none is waiting. "0a 1F"
    // gives the bytes 0x0A and 0x1F, and a space may even split a pair.
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        int d = HexDigit(c);
        if (d < 0) {
            engine::Debug::LogError("[NetSettings] the cipher key is not hexadecimal");
            return std::nullopt;
        }
        if (high < 0) {
            high = d;
        } else {
            key.push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    // A digit still waiting means an odd number of digits.
    if (high >= 0 || key.empty()) {
        engine::Debug::LogError("[NetSettings] the cipher key must be a whole number of bytes, at least one");
        return std::nullopt;
    }
    return key;
}

}  // namespace qv
