// The package customisation: on creation reads "PkgCustomCfg.json" and then "extra.json" from the
// package's raw-file folder, copies their values into the client configuration and from then on
// answers the logo, splash, privacy, permission and local-server-list questions. One instance,
// created by the first GetInst; the engine's reset drops it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "foundation/PkgCustomCfg.h"

namespace qv::PackageCustomSystem {

class PackageCustomCfgMgr {
public:
    static constexpr const char* PkgCustomCfgFileName = "PkgCustomCfg.json";
    static constexpr const char* ExtraFileName = "extra.json";
    static constexpr const char* SdkIdFileName = "SdkId.json";
    static constexpr const char* FileServerUrlFileName = "FileServerUrl.json";

    // UITools.SetImageOverrideSpriteByLocalPath of the UI frame, set at its start-up: puts the
    // picture file at the path into the image element. Empty: the image setters answer false.
    static std::function<bool(engine::Object* image, const std::string& path)>& SetImageByLocalPath();

    static PackageCustomCfgMgr& GetInst();

    // Switches logging on (no colour, device-mode file logger), then LoadConfig, then
    // ReadExtraJson, so "extra.json" overrides the URL list and SDK id of "PkgCustomCfg.json".
    PackageCustomCfgMgr();

    // Applies "PkgCustomCfg.json": urls, sdkid, tdappid, loadingGroupId, splashType and
    // splashCopyRight into the client configuration, and the login logo from loginLogoImg (a
    // number is the logo id, other text a picture name). A failure is logged
    // "LoadConfig error,can't load PkgCustomCfgFileName form <file>,<reason>".
    void LoadConfig();
    // Applies "extra.json": a "FileServerUrl" containing "http" (trimmed) and "SdkId" (0 when
    // no number). A failure is logged "ReadExtraJson error,can't load extra file form ...".
    static void ReadExtraJson();
    void ReadSdkIdConfig();
    void ReadWebServerUrlConfig();

    const std::optional<PkgCustomCfg>& GetPkgCustomCfg() const { return cfg_; }
    const std::string& LoginLogoImgName() const { return loginLogoImgName_; }
    void SetLoginLogoImgName(std::string name) { loginLogoImgName_ = std::move(name); }

    bool SetLoginLogoImage(engine::Object* image) const;
    bool SetReviewSetupLoadingImage(engine::Object* image) const;

    // isReadLocalServerJson is 1 and ReadLocalServerJsonLimitTime is a date and time not earlier
    // than the local clock now. A limit that is no date is logged and gives false.
    bool CheckIsReadLoadServerJson() const;

    // Values of the record; the record's defaults while none is loaded.
    float SplashShowTime() const { return Cfg().splashShowTime; }
    std::string LogoHealthAnnText1() const { return Cfg().healthAnn1; }
    std::string LogoHealthAnnText2() const { return Cfg().healthAnn2; }
    std::string ReviewLoadingImgName() const { return Cfg().reviewLoadingImg; }
    int32_t isShowPrivacy() const { return Cfg().isShowPrivacy; }
    std::string LoginPrivacyDesc() const { return Cfg().privacyDesc; }
    int32_t isReadLocalServerJson() const { return Cfg().isReadLocalServerJson; }
    std::string ReadLocalServerJsonLimitTime() const { return Cfg().ReadLocalServerJsonLimitTime; }
    int32_t isShowAgeTips() const { return Cfg().isShowAgeTips; }
    std::string ageTipsConfigName() const { return Cfg().ageTipsConfigName; }
    int32_t isShowPrivacyWin() const { return Cfg().isShowPrivacyWin; }
    std::string privacyConfigName() const { return Cfg().privacyConfigName; }
    int32_t needShowPermisson() const { return Cfg().needShowPermisson; }
    std::string androidPermissions() const { return Cfg().androidPermissions; }
    std::string loginHealthTextInfo() const { return Cfg().loginHealthInfo; }
    std::string loginRightTextInfo() const { return Cfg().loginRightInfo; }

private:
    const PkgCustomCfg& Cfg() const;
    bool SetImage(engine::Object* image, const std::string& fileName) const;

    std::optional<PkgCustomCfg> cfg_;
    std::string loginLogoImgName_;
};

}  // namespace qv::PackageCustomSystem
