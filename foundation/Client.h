// The one road to the client configuration record and the process-wide values that the launcher,
// the login road and the SDK layer fill: resource version, channel numbers, zone and server lists,
// online state. Main thread only. The engine's reset (Runtime::Initialize/Shutdown) clears it all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/ClientConfig.h"

namespace qv {

class Client {
public:
    // Path of the record in the package: "<dataPath>/Resources/ClientConfig.json".
    static std::string ConfigResourcePath();

    // The loaded record, loaded on first use and then shared by every caller, so changes made to
    // its fields are seen by all. Null when the package has no readable record (logged
    // "[Client] ..."); the load is tried again on the next access.
    static std::shared_ptr<ClientConfig> Client_Config();

    // Fields of the record. Without a record they log and answer the record's defaults.
    static std::string FileServerUrl();
    static std::string AnalyticsAppID();
    static int32_t sdkid();
    static std::string GameID();
    static int32_t LoadingGroupID();
    static int32_t LogoID();
    static int32_t LogoType();
    static std::string LogoText();

    // The first non-empty URL of FileServerUrl's ";"-separated list, trimmed; "" when none.
    // Every URL built on the file server starts from it.
    static std::string FileServerBaseUrl();
    // FileServerBaseUrl + "packages/" + the package identifier.
    static std::string CheckOnlineUrl();

    static const std::string& Version();
    static void SetVersion(const std::string& version);
    static void SetClientVersion(const std::string& version) { SetVersion(version); }

    // The channel id the channel SDK reports (0 until it reports one), read through the source
    // that the SDK layer installs at start-up.
    static int32_t SDKChannel();
    static void SetSDKChannelSource(std::function<int32_t()> source);
    // SDKChannel + 50000.
    static int32_t Channel();
    // Channel + groupSuffix * 100.
    static int32_t ChannelToGetGoodsId();

    static std::string GetEncryptorFileListName();
    static std::string GetEncryptorFileListMD5Name();
    static std::string GetEncryptorExtraFileName();
    static std::string GetEncryptorPkgCustomCfgFileName();
    static std::string GetABDESFileName();
    static std::string GetServerJsonName();
    static std::string GetFileDESKey();
    static std::string GetFileDESIV();
    // Both the file key and the file IV are set.
    static bool CheckFileIsEncryptor();
    // DESKey, the file key and the file IV are all set.
    static bool CheckABDESFlieIsEncrypt();

    // The Base64 ciphertext deciphered under the file key and IV; empty optional (logged by the
    // cipher) when it cannot be deciphered.
    static std::optional<std::string> DecryptorByBytes(std::span<const uint8_t> bytes);
    static std::optional<std::string> DecryptorByString(const std::string& text);

    // One value per line: "ver[..]\nurl[..]\ntdappid[..]\nsdkid[..]\nGameID[..]\n..." up to "LogoText[..]".
    static std::string Tostring();

    // The record, or a default one when the package has none (for readers of built-in settings).
    static const ClientConfig& Settings();

    // 1 online; 2 when the package's check address answers "not found" or keeps failing.
    static inline int32_t OnlineState = 1;
    static inline int32_t groupSuffix = 10;
    static inline int32_t ChannelToLocateGroup = 0;
    static inline int32_t Zone = 0;
    static inline std::string ZoneName;
    static inline std::vector<std::string> LoginUrls;
    static inline std::vector<std::string> GameUrls;

    // Back to the start-of-process state (the engine's reset handler calls it).
    static void Reset();
};

}  // namespace qv
