/*
 * Fills a configuration record from a JSON object and formats a short summary of it. FromJson
 * starts from the defaults, and each Read call overwrites one field if the JSON supplies a value.
 * A value of the wrong type makes the JSON library throw, and the exception passes on to the
 * caller.
 */
#include "foundation/ClientConfig.h"

#include <stdexcept>

#include "foundation/StringFormat.h"

namespace qv {
namespace {

// A JSON null counts as absent, so it keeps the default instead of raising a type error.
template <class T>
void Read(const nlohmann::json& object, const char* name, T& field) {
    auto it = object.find(name);
    if (it != object.end() && !it->is_null()) it->get_to(field);
}

// Being more specialized, this overload is chosen for Languages. An empty JSON array becomes a
// list without entries, distinct from no list.
template <class T>
void Read(const nlohmann::json& object, const char* name, std::optional<T>& field) {
    auto it = object.find(name);
    if (it != object.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

// The cipher keys and the FTP account are left out, since they must not reach a log.
std::string ClientConfig::ToString() const {
    return StringFormat::FormatArgs(
        "ver[{0}],url[{1}],tdappid[{2}],sdkid[{3}],gameid[{4}],LoadingGroupID[{5}],LogoID[{6}],LogoType[{7}],"
        "LogoText[{8}]",
        Version, FileServerUrl, AnalyticsAppID, Sdkid, GameID, LoadingGroupID, LogoID, LogoType, LogoText);
}

ClientConfig ClientConfig::FromJson(const nlohmann::json& o) {
    ClientConfig c;
    // Without this check an array or number as root would pass quietly as all defaults, because
    // find on a non-object reports nothing found.
    if (!o.is_object()) throw std::runtime_error("ClientConfig must be a JSON object");
    // A new field needs its own Read call here, with the JSON name spelled letter for letter;
    // otherwise it keeps its default whatever the file says.
    Read(o, "Version", c.Version);
    Read(o, "FileServerUrl", c.FileServerUrl);
    Read(o, "AnalyticsAppID", c.AnalyticsAppID);
    Read(o, "Sdkid", c.Sdkid);
    Read(o, "GameID", c.GameID);
    Read(o, "LoadingGroupID", c.LoadingGroupID);
    Read(o, "LogoID", c.LogoID);
    Read(o, "LogoType", c.LogoType);
    Read(o, "LogoText", c.LogoText);
    Read(o, "Languages", c.Languages);
    Read(o, "XORKey", c.XORKey);
    Read(o, "DESKey", c.DESKey);
    Read(o, "ReviewArtContent", c.ReviewArtContent);
    Read(o, "ReviewUI", c.ReviewUI);
    Read(o, "IncludeAssetBundle", c.IncludeAssetBundle);
    Read(o, "FileDESEncryptorKey", c.FileDESEncryptorKey);
    Read(o, "FileDESEncryptorIV", c.FileDESEncryptorIV);
    Read(o, "encryptFileListName", c.encryptFileListName);
    Read(o, "encryptFileListMD5Name", c.encryptFileListMD5Name);
    Read(o, "encryptExtraName", c.encryptExtraName);
    Read(o, "encryptPkgCustomCfgName", c.encryptPkgCustomCfgName);
    Read(o, "encrypABDESName", c.encrypABDESName);
    Read(o, "encrypServerJsonName", c.encrypServerJsonName);
    Read(o, "DefaultDESKey", c.DefaultDESKey);
    Read(o, "DefaultDESIV", c.DefaultDESIV);
    Read(o, "StringCipherKey", c.StringCipherKey);
    Read(o, "FtpUserName", c.FtpUserName);
    Read(o, "FtpPassword", c.FtpPassword);
    Read(o, "StringCipherIV", c.StringCipherIV);
    Read(o, "NetCipherKey", c.NetCipherKey);
    Read(o, "CrashReportAppId", c.CrashReportAppId);
    return c;
}

}  // namespace qv
