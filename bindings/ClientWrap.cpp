// The client configuration for scripts: the record (every field but encrypServerJsonName; the
// loaded record by reference, so a field set by a script is seen by native readers) and the
// Client statics but CheckOnlineUrl, SetClientVersion, GetServerJsonName and Tostring.
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "foundation/Client.h"
#include "foundation/ClientConfig.h"

namespace qv {

// Registers two Lua classes: the ClientConfig record and the static Client, which leads to the
// loaded record through Client_Config. Values such as FileServerUrl and GameID can be reached on
// both, as a writable field of the record and as a property of Client that has no setter. Run-time
// choices such as the zone, the login and game URLs and the online state are held in Client's own
// statics, which scripts may read and assign.
void BindClient(lua_State* L) {
    using C = ClientConfig;
    // Fields are bound by member pointer under their C++ names, and Lua names are case-sensitive:
    // the record has Sdkid, while Client below has sdkid. Renaming a string here breaks the
    // scripts that use it without any error from the C++ compiler, whereas renaming the member
    // alone stops the build.
    engine::lua::Class<ClientConfig>(L, "ClientConfig")
        .Field("Version", &C::Version)
        .Field("FileServerUrl", &C::FileServerUrl)
        .Field("AnalyticsAppID", &C::AnalyticsAppID)
        .Field("Sdkid", &C::Sdkid)
        .Field("GameID", &C::GameID)
        .Field("LoadingGroupID", &C::LoadingGroupID)
        .Field("LogoID", &C::LogoID)
        .Field("LogoType", &C::LogoType)
        .Field("LogoText", &C::LogoText)
        .Field("Languages", &C::Languages)
        .Field("XORKey", &C::XORKey)
        .Field("DESKey", &C::DESKey)
        .Field("ReviewArtContent", &C::ReviewArtContent)
        .Field("ReviewUI", &C::ReviewUI)
        .Field("IncludeAssetBundle", &C::IncludeAssetBundle)
        .Field("FileDESEncryptorKey", &C::FileDESEncryptorKey)
        .Field("FileDESEncryptorIV", &C::FileDESEncryptorIV)
        .Field("encryptFileListName", &C::encryptFileListName)
        .Field("encryptFileListMD5Name", &C::encryptFileListMD5Name)
        .Field("encryptExtraName", &C::encryptExtraName)
        .Field("encryptPkgCustomCfgName", &C::encryptPkgCustomCfgName)
        .Field("encrypABDESName", &C::encrypABDESName)
        .Method("ToString", &C::ToString);

    // Client_Config hands out the raw pointer held by the smart pointer, so a script that keeps
    // the record does not by itself keep it alive. LoginUrls and GameUrls are returned as copies
    // of the vectors: appending a third URL to a list of two that was read leaves Client with two,
    // until the script assigns the whole list back. Version is the one writable property here that
    // goes through a setter function; the other writable ones assign the static directly.
    engine::lua::Class<Client>(L, "Client")
        .StaticProperty("Client_Config", [] { return Client::Client_Config().get(); })
        .StaticProperty("FileServerUrl", &Client::FileServerUrl)
        .StaticProperty("AnalyticsAppID", &Client::AnalyticsAppID)
        .StaticProperty("sdkid", &Client::sdkid)
        .StaticProperty("GameID", &Client::GameID)
        .StaticProperty("LoadingGroupID", &Client::LoadingGroupID)
        .StaticProperty("LogoID", &Client::LogoID)
        .StaticProperty("LogoType", &Client::LogoType)
        .StaticProperty("LogoText", &Client::LogoText)
        .StaticProperty(
            "Version", [] { return Client::Version(); }, [](const std::string& v) { Client::SetVersion(v); })
        .StaticProperty("Channel", &Client::Channel)
        .StaticProperty("SDKChannel", &Client::SDKChannel)
        .StaticProperty("ChannelToGetGoodsId", &Client::ChannelToGetGoodsId)
        .StaticProperty(
            "ChannelToLocateGroup", [] { return Client::ChannelToLocateGroup; },
            [](int32_t v) { Client::ChannelToLocateGroup = v; })
        .StaticProperty(
            "Zone", [] { return Client::Zone; }, [](int32_t v) { Client::Zone = v; })
        .StaticProperty(
            "ZoneName", [] { return Client::ZoneName; }, [](const std::string& v) { Client::ZoneName = v; })
        .StaticProperty(
            "LoginUrls", [] { return Client::LoginUrls; },
            [](const std::vector<std::string>& v) { Client::LoginUrls = v; })
        .StaticProperty(
            "GameUrls", [] { return Client::GameUrls; },
            [](const std::vector<std::string>& v) { Client::GameUrls = v; })
        .StaticProperty(
            "OnlineState", [] { return Client::OnlineState; }, [](int32_t v) { Client::OnlineState = v; })
        .StaticProperty(
            "groupSuffix", [] { return Client::groupSuffix; }, [](int32_t v) { Client::groupSuffix = v; })
        .Static("GetEncryptorFileListName", &Client::GetEncryptorFileListName)
        .Static("GetEncryptorFileListMD5Name", &Client::GetEncryptorFileListMD5Name)
        .Static("GetEncryptorExtraFileName", &Client::GetEncryptorExtraFileName)
        .Static("GetEncryptorPkgCustomCfgFileName", &Client::GetEncryptorPkgCustomCfgFileName)
        .Static("GetABDESFileName", &Client::GetABDESFileName)
        .Static("GetFileDESKey", &Client::GetFileDESKey)
        .Static("GetFileDESIV", &Client::GetFileDESIV)
        .Static("CheckFileIsEncryptor", &Client::CheckFileIsEncryptor)
        .Static("CheckABDESFlieIsEncrypt", &Client::CheckABDESFlieIsEncrypt)
        .Static("DecryptorByBytes", [](std::span<const uint8_t> b) { return Client::DecryptorByBytes(b); })
        .Static("DecryptorByString", [](const std::string& t) { return Client::DecryptorByString(t); });
}

}  // namespace qv
