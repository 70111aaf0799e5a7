// The client configuration record shipped in the package as the resource "ClientConfig": version,
// file-server URLs, SDK and analytics ids, logo settings, languages, review variants and the
// settings of enciphered package files and of the built-in ciphers. Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaObjects.h"

namespace qv {

// Scripts hold the loaded record by reference; a dropped record reads nil-like to them.
struct ClientConfig : engine::lua::Referenced {
    std::string Version = "1.0.0.1";
    // One base URL or several separated by ";"; each ends with "/".
    std::string FileServerUrl;
    std::string AnalyticsAppID;
    int32_t Sdkid = 0;
    std::string GameID = "default";
    int32_t LoadingGroupID = 1;
    int32_t LogoID = 0;
    int32_t LogoType = 0;
    std::string LogoText;
    // None when the record names no list; an empty list is kept as such (it chooses no language).
    std::optional<std::vector<std::string>> Languages;
    int32_t XORKey = 0;
    std::string DESKey;
    std::string ReviewArtContent;
    std::string ReviewUI;
    bool IncludeAssetBundle = false;
    std::string FileDESEncryptorKey;
    std::string FileDESEncryptorIV;
    std::string encryptFileListName;
    std::string encryptFileListMD5Name;
    std::string encryptExtraName;
    std::string encryptPkgCustomCfgName;
    std::string encrypABDESName;
    std::string encrypServerJsonName;

    // Keys of the built-in ciphers. None is compiled in: the package sets them, and without
    // them those ciphers refuse (logged). Base64 texts; never logged.
    // Triple-DES key (24 bytes) and IV (8 bytes) of DESHelper's one-argument forms.
    std::string DefaultDESKey;
    std::string DefaultDESIV;
    // DES key (8 bytes) and IV (the first 8 of its bytes are used) of ZipHelper's string cipher.
    std::string StringCipherKey;
    std::string StringCipherIV;
    // RC4 key of the server link, shared with the servers: hexadecimal, two digits per byte.
    // No built-in value: the package sets it. Never logged.
    std::string NetCipherKey;
    // Application id of the crash-report service (ten lowercase hexadecimal digits). Never logged.
    std::string CrashReportAppId;
    // Account of the diagnostics FTP tool; empty in the sample package (uploads refused).
    // Never logged.
    std::string FtpUserName;
    std::string FtpPassword;

    // "ver[..],url[..],tdappid[..],sdkid[..],gameid[..],LoadingGroupID[..],LogoID[..],LogoType[..],LogoText[..]"
    std::string ToString() const;

    // Members set the field of the same name; absent members keep the defaults. A member of the
    // wrong type, or a root that is no object, throws std::exception for the reader to catch.
    static ClientConfig FromJson(const nlohmann::json& object);
};

}  // namespace qv
