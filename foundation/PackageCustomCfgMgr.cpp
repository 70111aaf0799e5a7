/*
 * Loads the package's JSON settings through BundleConfigLoader and writes them into the shared
 * client configuration, keeping the main record for later questions. The constructor runs the two
 * standard loads in order, so the later file wins where both set a value; the separate SDK id and
 * server URL readers run only when called and overwrite the same fields again. Failures are logged
 * and leave the earlier values standing. Pictures are set through a callback that shares the
 * session slot with the instance.
 */
#include "foundation/PackageCustomCfgMgr.h"

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/Client.h"
#include "foundation/DebugLog.h"
#include "foundation/FileLogDebug.h"
#include "foundation/JsonConfigBase.h"
#include "foundation/StringFormat.h"
#include "foundation/UtilityHelp.h"

namespace qv::PackageCustomSystem {
namespace {

// reset also empties the callback, so the UI has to set it again before images work.
struct MgrSlot {
    std::unique_ptr<PackageCustomCfgMgr> instance;
    std::function<bool(engine::Object*, const std::string&)> setImage;
    void reset() {
        instance.reset();
        setImage = nullptr;
    }
};

// Cuts whitespace at both ends only; a text of nothing but whitespace gives an empty string.
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

void LogLoadError(const char* format, const std::string& file, const std::string& error) {
    engine::Debug::LogError(StringFormat::FormatArgs(format, file, error));
}

}  // namespace

std::function<bool(engine::Object*, const std::string&)>& PackageCustomCfgMgr::SetImageByLocalPath() {
    return engine::SessionSlot<MgrSlot>().setImage;
}

PackageCustomCfgMgr& PackageCustomCfgMgr::GetInst() {
    auto& slot = engine::SessionSlot<MgrSlot>();
    if (!slot.instance) slot.instance = std::make_unique<PackageCustomCfgMgr>();
    return *slot.instance;
}

PackageCustomCfgMgr::PackageCustomCfgMgr() {
    loginLogoImgName_.clear();
    // Logging is switched on before the loads because they report through it.
    DebugLog::SetEnableState(true, false);
    FileLogDebug::SetIsEditorState(false, true);
    LoadConfig();
    ReadExtraJson();
}

// The static record lives on after the call, so the returned reference stays valid when nothing is
// loaded.
const PkgCustomCfg& PackageCustomCfgMgr::Cfg() const {
    static const PkgCustomCfg defaults;
    return cfg_ ? *cfg_ : defaults;
}

void PackageCustomCfgMgr::LoadConfig() {
    std::string error;
    auto cfg = BundleConfigLoader::LoadBundleConfig<PkgCustomCfg>(PkgCustomCfgFileName, error);
    // No record and no error text means there is nothing to apply, and that passes silently.
    if (!cfg) {
        if (!error.empty())
            LogLoadError("LoadConfig error,can't load PkgCustomCfgFileName form {0},{1}", PkgCustomCfgFileName, error);
        return;
    }
    // Kept before the client configuration is checked, so the getters answer from the file even
    // when there is no configuration to copy into.
    cfg_ = std::move(*cfg);
    auto record = Client::Client_Config();
    if (!record) {
        LogLoadError("LoadConfig error,can't load PkgCustomCfgFileName form {0},{1}", PkgCustomCfgFileName,
                     "the package has no client configuration");
        return;
    }
    record->FileServerUrl = cfg_->urls;
    record->Sdkid = cfg_->sdkid;
    record->AnalyticsAppID = cfg_->tdappid;
    record->LoadingGroupID = cfg_->loadingGroupId;
    record->LogoType = cfg_->splashType;
    record->LogoText = cfg_->splashCopyRight;
    loginLogoImgName_.clear();
    int32_t logo = 0;
    // Exactly one form of logo results: "12" sets LogoID 12 and leaves the picture name empty,
    // "logo.png" sets LogoID 0 and keeps the name, and an empty text gives 0 and no name.
    if (!cfg_->loginLogoImg.empty() && UtilityHelp::TryParseInt32(cfg_->loginLogoImg, logo)) {
        record->LogoID = logo;
    } else {
        if (!cfg_->loginLogoImg.empty()) loginLogoImgName_ = cfg_->loginLogoImg;
        record->LogoID = 0;
    }
}

void PackageCustomCfgMgr::ReadExtraJson() {
    std::string error;
    // Read as raw JSON, so the member names below must match exactly in case, unlike those of the
    // typed records.
    auto map = BundleConfigLoader::LoadBundleConfig<nlohmann::json>(ExtraFileName, error);
    if (!error.empty()) {
        LogLoadError("ReadExtraJson error,can't load extra file form {0},{1}", ExtraFileName, error);
        return;
    }
    if (!map) return;
    if (!map->is_object()) {
        LogLoadError("ReadExtraJson error,can't load extra file form {0},{1}", ExtraFileName,
                     "the file is not a JSON object");
        return;
    }
    auto record = Client::Client_Config();
    if (!record) {
        LogLoadError("ReadExtraJson error,can't load extra file form {0},{1}", ExtraFileName,
                     "the package has no client configuration");
        return;
    }
    if (auto it = map->find("FileServerUrl"); it != map->end() && !it->is_null()) {
        const std::string url = Trim(JsonConfigBase::TextForm(*it));
        // A text without "http" is ignored, and the URL from the main file stays.
        if (url.find("http") != std::string::npos) {
            record->FileServerUrl = url;
            DebugLog::Log("Set Client_Config.FileServerUrl:[{0}]", url);
        }
    }
    if (auto it = map->find("SdkId"); it != map->end() && !it->is_null()) {
        int32_t id = 0;
        // Text that is no number still overwrites the id. If the main file set 7, an "SdkId" of
        // "abc" makes it 0, while a null or absent member leaves 7.
        if (!UtilityHelp::TryParseInt32(JsonConfigBase::TextForm(*it), id)) id = 0;
        record->Sdkid = id;
        DebugLog::Log("Set SdkidFromSPath:Url[{0}]", id);
    }
}

// Here a missing client configuration is passed over without a log entry. A file lacking the
// member still overwrites the id, with the default of SdkIdCfg.
void PackageCustomCfgMgr::ReadSdkIdConfig() {
    std::string error;
    auto cfg = BundleConfigLoader::LoadBundleConfig<SdkIdCfg>(SdkIdFileName, error);
    if (!error.empty()) {
        LogLoadError("ReadSdkIdConfig error,can't load SdkIdFileName form {0},{1}", SdkIdFileName, error);
        return;
    }
    auto record = Client::Client_Config();
    if (!cfg || !record) return;
    record->Sdkid = cfg->SdkId;
    DebugLog::Log("ReadSdkIdConfig,sdkid:{0}", cfg->SdkId);
}

void PackageCustomCfgMgr::ReadWebServerUrlConfig() {
    std::string error;
    auto cfg = BundleConfigLoader::LoadBundleConfig<FileServerUrlCfg>(FileServerUrlFileName, error);
    if (!error.empty()) {
        LogLoadError("ReadWebServerUrlConfig error,can't load FileServerUrlFileName form {0},{1}",
                     FileServerUrlFileName, error);
        return;
    }
    auto record = Client::Client_Config();
    if (!cfg || !record) return;
    // Taken as it stands, without the trimming and the "http" test that ReadExtraJson applies.
    record->FileServerUrl = cfg->FileServerUrl;
    DebugLog::Log("ReadWebServerUrlConfig,FileServerUrl:{0}", cfg->FileServerUrl);
}

bool PackageCustomCfgMgr::SetImage(engine::Object* image, const std::string& fileName) const {
    const auto& set = SetImageByLocalPath();
    if (!set) return false;
    // The two parts are joined with nothing between them, so the folder path has to end with its
    // separator.
    return set(image, BundleConfigLoader::FolderPath() + fileName);
}

bool PackageCustomCfgMgr::SetLoginLogoImage(engine::Object* image) const {
    // A numeric logo leaves the name empty, so this answers false and the caller has to use
    // LogoID.
    if (!cfg_ || loginLogoImgName_.empty()) return false;
    return SetImage(image, loginLogoImgName_);
}

bool PackageCustomCfgMgr::SetReviewSetupLoadingImage(engine::Object* image) const {
    if (!cfg_ || cfg_->reviewLoadingImg.empty()) return false;
    return SetImage(image, cfg_->reviewLoadingImg);
}

bool PackageCustomCfgMgr::CheckIsReadLoadServerJson() const {
    // Tested first, so a bad date is only logged when the flag is 1; an empty limit gives false
    // without a warning.
    if (!cfg_ || cfg_->isReadLocalServerJson != 1 || cfg_->ReadLocalServerJsonLimitTime.empty()) return false;
    const auto limit = UtilityHelp::ParseDateTime(cfg_->ReadLocalServerJsonLimitTime);
    if (!limit) {
        engine::Debug::LogWarning("[PackageCustomCfgMgr] ReadLocalServerJsonLimitTime is no date: " +
                                  cfg_->ReadLocalServerJsonLimitTime);
        return false;
    }
    // Wall-clock values on both sides, no time-zone conversion.
    return *limit >= engine::Clock::LocalNowTicks();
}

}  // namespace qv::PackageCustomSystem
