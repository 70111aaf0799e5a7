// The application's secret store: short texts sealed with AES-256-GCM under a key that only
// this class reads. The 32-byte key lives in its own file, "keystore/app.key" under the
// persistent data folder (folder mode 0700, file mode 0600, both set back with a warning when
// an existing key is read and finds them loosened); it never goes into the settings file, is
// never logged and never leaves this class. A sealed value is the 12-byte nonce (fresh
// from the system's random source for every seal), the ciphertext and the 16-byte tag; the
// alias is bound as associated data, so a value sealed for one alias does not open for another.
// Failures log with "[KeyStore]" and return an empty optional. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyStore {
public:
    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kNonceBytes = 12;
    static constexpr size_t kTagBytes = 16;
    static constexpr const char* kFolder = "keystore";
    static constexpr const char* kKeyFile = "app.key";

    // Seals the text; the key is made on first use. Empty when no key can be kept.
    static std::optional<std::vector<uint8_t>> Seal(const std::string& alias, std::string_view text);
    // The text of a sealed value; empty when it does not open (other key, other alias, damaged
    // bytes). Never makes a key: without one nothing opens.
    static std::optional<std::string> Open(const std::string& alias, std::span<const uint8_t> bytes);

    // The key file's path (tests check its mode; nothing else reads it).
    static std::string KeyPath();
};

}  // namespace engine
