// The buffer-masking key handed to the scripts (derived once from the package's "encrypt_key"
// text resource) and the id -> key table of "encrypt_key.json". Main thread only, no locks; the
// engine's reset forgets the derived key and the table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qv {

class EncryptKeyConfig {
public:
    static EncryptKeyConfig& Instance();

    // "<dataPath>/Resources/encrypt_key.txt", a decimal whole number.
    static std::string KeyResourcePath();
    // "<dataPath>/ScriptFramework/diff_Config/client/encrypt_key.json".
    static std::string KeyTablePath();

    // The derived mask; the resource is read on the first call only. A missing resource logs
    // "Can't find encrypt_key.txt, pleasse check it!", an unreadable number logs and counts as 0.
    int32_t GetKey();

    // Reloads the table from KeyTablePath and resolves the id (an id not in the table stands
    // for itself). The key is returned to the caller and never logged.
    int32_t RecordEncyptKey(int32_t id);

    // Fills the table from a JSON array of {"id": int, "key": int}. A missing or malformed file
    // logs "Encypt key parse error:..." and leaves the table empty (true). A repeated id keeps
    // the first key and logs. An element that is no object or lacks an integer member logs and
    // gives false, keeping the entries read before it.
    bool LoadKeyTable(const std::string& path);
    void Clear() { table_ = std::map<int32_t, int32_t>(); }
    const std::optional<std::map<int32_t, int32_t>>& KeyTable() const { return table_; }

    // The derivation, split at 10^kSplitDigits and scaling the high part by kHighFactor. Shared
    // by whatever produces masked data, so both sides agree.
    static int32_t DeriveKey(int32_t number);
    static constexpr int32_t kSplitDigits = 4;
    static constexpr int32_t kHighFactor = 7;

    static void Reset();

private:
    int32_t derivedKey_ = -1;
    std::optional<std::map<int32_t, int32_t>> table_;
};

}  // namespace qv
