/*
 * Two separate stores kept in the player preferences. The zone records are one JSON array, loaded
 * on first need into a session slot; lookups and changes go through GetAll, so the list is loaded
 * before it is searched, altered or saved. The account form's values are read from the preferences
 * at each call. A password goes out through Seal and then Base64, and comes back through
 * FromBase64 and then Open, under the same alias both ways.
 */
#include "login/LoginRecord.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/prefs/KeyStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/PlayerPrefsX.h"

namespace qv {
namespace {

// No value means "not loaded yet", an empty vector means "loaded, no records". GetAll relies on
// the difference, so an empty list is not read again at each call.
std::optional<std::vector<LoginRecord::Data>>& Records() {
    return engine::SessionSlot<std::optional<std::vector<LoginRecord::Data>>>();
}

// Refuses instead of converting: 3000000000 lies above INT32_MAX and gives none, and so do 1.5 and
// "3", which are not JSON integers.
std::optional<int32_t> IntMember(const nlohmann::json& element, const char* name) {
    auto it = element.find(name);
    if (it == element.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// The key store's alias of the remembered password.
constexpr const char* kAlias = "login.password";

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    // The true pumps the whole input inside the constructor, so out is complete on the next line.
    // The source owns and deletes the attached encoder and sink; the false turns off line breaks.
    CryptoPP::StringSource src(bytes.data(), bytes.size(), true,
                               new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

// The decoder skips characters outside its alphabet, so damaged text would quietly decode to other
// bytes. The loop refuses such text first.
std::optional<std::vector<uint8_t>> FromBase64(const std::string& text) {
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!ok) return std::nullopt;
    }
    std::string out;
    CryptoPP::StringSource src(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return std::vector<uint8_t>(out.begin(), out.end());
}

bool StoreSealed(const std::string& password) {
    auto sealed = engine::KeyStore::Seal(kAlias, password);
    if (!sealed) {
        engine::Debug::LogError("[LoginRecord] the password cannot be protected; it is not remembered");
        // SaveLogin has already stored the new account by now; a password left from before would
        // be offered together with it.
        engine::PlayerPrefs::DeleteKey(RememberedLogin::kPassword);
        return false;
    }
    engine::PlayerPrefs::SetString(RememberedLogin::kPassword, RememberedLogin::kSealPrefix + Base64(*sealed));
    return true;
}

}  // namespace

const std::vector<LoginRecord::Data>& LoginRecord::GetAll() {
    if (!Records()) Load();
    return *Records();
}

void LoginRecord::Load() {
    auto& records = Records();
    // Comes before the early returns, so each of them leaves a loaded list that GetAll can
    // dereference.
    records.emplace();
    if (!PlayerPrefsX::HasKey(kKey)) return;
    const nlohmann::json value = PlayerPrefsX::Get(kKey);
    if (!value.is_array()) {
        engine::Debug::LogWarning("[LoginRecord] the stored records are not an array; none are read");
        return;
    }
    for (const auto& element : value) {
        auto zone = element.is_object() ? IntMember(element, "zone") : std::nullopt;
        auto level = element.is_object() ? IntMember(element, "level") : std::nullopt;
        if (!zone || !level) {
            engine::Debug::LogWarning("[LoginRecord] a damaged record ends the reading after " +
                                      std::to_string(records->size()) + " records");
            // With the third of five elements damaged, the first two stay and the last two are not
            // looked at.
            return;
        }
        records->push_back({*zone, *level});
    }
}

std::optional<LoginRecord::Data> LoginRecord::Get(int32_t zone) {
    for (const Data& d : GetAll()) {
        if (d.zone == zone) return d;
    }
    return std::nullopt;
}

void LoginRecord::Add(const Data& record) {
    // Called for its loading: without it the dereference below could meet an empty optional.
    GetAll();
    auto& records = *Records();
    bool found = false;
    for (Data& d : records) {
        if (d.zone == record.zone) {
            d.level = record.level;
            found = true;
            break;
        }
    }
    if (!found) records.push_back(record);
    Save();
}

void LoginRecord::Save() {
    nlohmann::json array = nlohmann::json::array();
    for (const Data& d : GetAll()) array.push_back({{"zone", d.zone}, {"level", d.level}});
    PlayerPrefsX::Set(kKey, array);
}

void LoginRecord::Show() {
    for (const Data& d : GetAll()) {
        engine::Debug::LogError("zone = " + std::to_string(d.zone) + ", level = " + std::to_string(d.level));
    }
}

// Empties the optional, not the vector, so the next GetAll reads the preferences again.
void LoginRecord::Reset() { Records().reset(); }

void RememberedLogin::SaveLogin(const std::string& account, const std::string& password, bool remember) {
    engine::PlayerPrefs::SetString(kAccount, account);
    engine::PlayerPrefs::SetInt(kIsRemember, remember ? 1 : 0);
    if (remember) {
        StoreSealed(password);
    } else {
        engine::PlayerPrefs::DeleteKey(kPassword);
    }
}

std::string RememberedLogin::Account() { return engine::PlayerPrefs::GetString(kAccount, ""); }

std::string RememberedLogin::Password() {
    if (!engine::PlayerPrefs::HasKey(kPassword)) return "";
    const std::string stored = engine::PlayerPrefs::GetString(kPassword, "");
    const std::string prefix = kSealPrefix;
    // Only the prefix length is compared; a stored value shorter than the prefix simply counts as
    // unequal.
    if (stored.compare(0, prefix.size(), prefix) != 0) {
        // Left plain by an earlier installation: protect it now, answer it this once.
        engine::Debug::Log("[LoginRecord] a plain remembered password is stored protected");
        // When sealing fails, StoreSealed deletes the plain value, so the next call finds no
        // password.
        StoreSealed(stored);
        return stored;
    }
    auto bytes = FromBase64(stored.substr(prefix.size()));
    if (!bytes) {
        engine::Debug::LogWarning("[LoginRecord] the remembered password is damaged; it counts as absent");
        return "";
    }
    auto text = engine::KeyStore::Open(kAlias, *bytes);
    if (!text) {
        engine::Debug::LogWarning("[LoginRecord] the remembered password does not open; it counts as absent");
        return "";
    }
    return *text;
}

}  // namespace qv
