// The zone records ("LoginRecord": the servers whose game server accepted a login, in the order
// first added) and the remembered account settings of the account form ("Account",
// "IsRemberPassword", "Password"). The password is stored only sealed by the key store, as
// "v1:" + Base64 (nonce, ciphertext, tag); it is never logged. Class-wide state, reset with the
// runtime. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class LoginRecord {
public:
    struct Data {
        int32_t zone = 0;
        int32_t level = 0;
        bool operator==(const Data&) const = default;
    };

    static constexpr const char* kKey = "LoginRecord";

    // The records; the first call loads them.
    static const std::vector<Data>& GetAll();
    // Reads the stored records; a damaged value keeps what was read before the fault (logged).
    static void Load();
    static std::optional<Data> Get(int32_t zone);
    // Replaces the level of the zone's record or appends the record, then saves.
    static void Add(const Data& record);
    static void Save();
    // A diagnostic dump of every record at error level.
    static void Show();

    // Drops the loaded records (runtime reset).
    static void Reset();
};

// The account form's remembered settings.
class RememberedLogin {
public:
    static constexpr const char* kAccount = "Account";
    static constexpr const char* kIsRemember = "IsRemberPassword";
    static constexpr const char* kPassword = "Password";
    static constexpr const char* kSealPrefix = "v1:";

    // Stores the account and the toggle; with the toggle on the password is stored sealed (not
    // at all when it cannot be sealed, logged), with it off any stored password is deleted.
    static void SaveLogin(const std::string& account, const std::string& password, bool remember);
    // The stored account, empty when absent.
    static std::string Account();
    // The stored password, empty when absent or when it does not open. A plain value left by an
    // earlier installation is answered once and stored sealed at once.
    static std::string Password();
};

}  // namespace qv
