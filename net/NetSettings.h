// The link's settings taken from the client configuration: the RC4 key shared by both
// directions and by the servers ("NetCipherKey", hexadecimal). There is no built-in key: a
// package without one cannot connect. The key text is never logged. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

struct NetSettings {
    // The configured key; empty (logged, without the text) when missing or malformed.
    static std::vector<uint8_t> CipherKey();
    // A key from its text: hexadecimal digits, two per byte, spaces allowed. Nothing (logged,
    // without the text) when it is not well formed or empty.
    static std::optional<std::vector<uint8_t>> ParseHexKey(std::string_view text);
};

}  // namespace qv
