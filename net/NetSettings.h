// The link's settings that come from the client configuration: the 8-byte RC4 key shared by
// both directions and by the servers. The start-up fills them before the link object is
// first used; the key is never logged. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

struct NetSettings {
    std::vector<uint8_t> key;

    static void Set(NetSettings settings);
    static const NetSettings& Get();
    // The key from its configuration text: hexadecimal digits, two per byte, spaces allowed.
    // Nothing (logged, without the text) when it is not well formed or empty.
    static std::optional<std::vector<uint8_t>> ParseHexKey(std::string_view text);
};

}  // namespace qv
