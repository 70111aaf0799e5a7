/*
 * Holds one process-wide state: the configuration record, the resource version and the source of
 * the SDK channel, next to the static fields of the class. The record getters go through Settings
 * to Client_Config, which reads and parses the JSON resource when no record is held. Channel
 * numbers and cipher checks are worked out on each call, so a changed value shows at once. Reset
 * restores the starting values, and the next access to the record reads the file again.
 */
#include "foundation/Client.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "engine/runtime/Runtime.h"
#include "foundation/DESHelper.h"
#include "foundation/JsonManager.h"
#include "foundation/StringFormat.h"

namespace qv {
namespace {

struct State {
    std::shared_ptr<ClientConfig> record;
    std::string version = "1.0.0.1";
    std::function<int32_t()> sdkChannel;
};

// Built on the first call, so code running during static initialization can already use it, and
// never destroyed.
State& S() {
    static auto* state = new State();
    return *state;
}

// The values live for the process; the engine's reset stands for a new process in tests.
const bool g_registered = [] {
    engine::Runtime::AddResetHandler([] { Client::Reset(); });
    return true;
}();

std::shared_ptr<ClientConfig> LoadRecord() {
    const std::string path = Client::ConfigResourcePath();
    if (!engine::Files::FileExists(path)) {
        engine::Debug::LogError("[Client] the package has no ClientConfig resource: " + path);
        return nullptr;
    }
    auto text = engine::Files::ReadAllText(path);
    if (!text) return nullptr;  // logged by Files
    auto json = JsonManager::ParseJson(std::string_view(*text));
    if (!json) {
        engine::Debug::LogError("[Client] ClientConfig resource is not JSON: " + path);
        return nullptr;
    }
    try {
        // FromJson throws on a damaged record; caught here, it becomes a null record, and the
        // getters fall back to defaults.
        return std::make_shared<ClientConfig>(ClientConfig::FromJson(*json));
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[Client] ClientConfig resource is damaged: ") + e.what());
        return nullptr;
    }
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

std::string Client::ConfigResourcePath() { return engine::Application::dataPath() + "/Resources/ClientConfig.json"; }

std::shared_ptr<ClientConfig> Client::Client_Config() {
    (void)g_registered;
    // Only a record counts as loaded: a failed load is repeated, and logged again, on each access,
    // while a good one is kept until Reset.
    if (!S().record) S().record = LoadRecord();
    return S().record;
}

// The reference points into the record held by the shared state, not into the local pointer. Reset
// can end that record, so copy any value that must outlive it.
const ClientConfig& Client::Settings() {
    static const ClientConfig defaults;
    auto record = Client_Config();
    return record ? *record : defaults;
}

std::string Client::FileServerUrl() { return Settings().FileServerUrl; }
std::string Client::AnalyticsAppID() { return Settings().AnalyticsAppID; }
int32_t Client::sdkid() { return Settings().Sdkid; }
std::string Client::GameID() { return Settings().GameID; }
int32_t Client::LoadingGroupID() { return Settings().LoadingGroupID; }
int32_t Client::LogoID() { return Settings().LogoID; }
int32_t Client::LogoType() { return Settings().LogoType; }
std::string Client::LogoText() { return Settings().LogoText; }

// For " ;a/;b/" the first piece is blank and skipped, the search goes on at index 2, and "a/" is
// returned.
std::string Client::FileServerBaseUrl() {
    const std::string list = FileServerUrl();
    size_t start = 0;
    // Equality lets the empty piece after a trailing separator be looked at once; start then
    // passes the size and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string url = Trim(list.substr(start, end - start));
        if (!url.empty()) return url;
        start = end + 1;
    }
    return {};
}

// No slash is put between the two parts, so the configured URL must end with its own.
std::string Client::CheckOnlineUrl() {
    return StringFormat::FormatArgs("{0}packages/{1}", FileServerBaseUrl(), engine::Application::identifier);
}

const std::string& Client::Version() { return S().version; }
void Client::SetVersion(const std::string& version) { S().version = version; }

int32_t Client::SDKChannel() { return S().sdkChannel ? S().sdkChannel() : 0; }
void Client::SetSDKChannelSource(std::function<int32_t()> source) { S().sdkChannel = std::move(source); }
int32_t Client::Channel() { return SDKChannel() + 50000; }
// With the starting groupSuffix of 10, an SDK channel of 3 gives channel 50003 and goods channel
// 51003.
int32_t Client::ChannelToGetGoodsId() { return Channel() + groupSuffix * 100; }

std::string Client::GetEncryptorFileListName() { return Settings().encryptFileListName; }
std::string Client::GetEncryptorFileListMD5Name() { return Settings().encryptFileListMD5Name; }
std::string Client::GetEncryptorExtraFileName() { return Settings().encryptExtraName; }
std::string Client::GetEncryptorPkgCustomCfgFileName() { return Settings().encryptPkgCustomCfgName; }
std::string Client::GetABDESFileName() { return Settings().encrypABDESName; }
std::string Client::GetServerJsonName() { return Settings().encrypServerJsonName; }
std::string Client::GetFileDESKey() { return Settings().FileDESEncryptorKey; }
std::string Client::GetFileDESIV() { return Settings().FileDESEncryptorIV; }

// Tests only that both texts are present; whether the cipher takes them shows when something is
// deciphered.
bool Client::CheckFileIsEncryptor() {
    const ClientConfig& c = Settings();
    return !c.FileDESEncryptorIV.empty() && !c.FileDESEncryptorKey.empty();
}

bool Client::CheckABDESFlieIsEncrypt() {
    const ClientConfig& c = Settings();
    return !c.DESKey.empty() && !c.FileDESEncryptorIV.empty() && !c.FileDESEncryptorKey.empty();
}

std::optional<std::string> Client::DecryptorByBytes(std::span<const uint8_t> bytes) {
    return DecryptorByString(std::string(bytes.begin(), bytes.end()));
}

std::optional<std::string> Client::DecryptorByString(const std::string& text) {
    return DESHelper::Decryptor(text, GetFileDESKey(), GetFileDESIV());
}

std::string Client::Tostring() {
    // Pieces joined as they stand, so braces inside the values stay.
    std::string s;
    s += "ver[" + Version() + "]\nurl[" + FileServerUrl() + "]\ntdappid[" + AnalyticsAppID() + "]\n";
    s += "sdkid[" + std::to_string(sdkid()) + "]\n";
    s += "GameID[" + GameID() + "]\n";
    s += "LoadingGroupID[" + std::to_string(LoadingGroupID()) + "]\n";
    s += "LogoID[" + std::to_string(LogoID()) + "]\n";
    s += "LogoType[" + std::to_string(LogoType()) + "]\n";
    s += "LogoText[" + LogoText() + "]";
    return s;
}

// Dropping the record gives up this class's share only. A caller still holding the pointer from
// Client_Config keeps the old record, while later accesses load a new one.
void Client::Reset() {
    S().record.reset();
    S().version = "1.0.0.1";
    S().sdkChannel = nullptr;
    OnlineState = 1;
    groupSuffix = 10;
    ChannelToLocateGroup = 0;
    Zone = 0;
    ZoneName.clear();
    LoginUrls.clear();
    GameUrls.clear();
}

}  // namespace qv
