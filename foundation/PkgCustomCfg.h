// The records of the package's customisation files: "PkgCustomCfg.json", "extra.json",
// "SdkId.json" and "FileServerUrl.json". Members set the field of the same name, matched exactly
// first and then ignoring letter case; fields without a member keep their defaults. Plain data.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace qv::PackageCustomSystem {

struct PkgCustomCfg {
    std::string urls;
    int32_t sdkid = 0;
    std::string tdappid;
    int32_t loadingGroupId = 1;
    int32_t splashType = 0;
    float splashShowTime = 1.0f;
    std::string splashCopyRight;
    std::string reviewLoadingImg;
    std::string loginLogoImg = "0";
    std::string healthAnn1 = "0";
    std::string healthAnn2 = "0";
    int32_t isShowPrivacy = 0;
    std::string privacyDesc;
    int32_t isReadLocalServerJson = 0;
    std::string ReadLocalServerJsonLimitTime;
    int32_t isShowAgeTips = 0;
    std::string ageTipsConfigName;
    int32_t isShowPrivacyWin = 0;
    std::string privacyConfigName;
    int32_t needShowPermisson = 0;
    std::string androidPermissions;
    std::string loginHealthInfo;
    std::string loginRightInfo;

    // "SplashType[..],SplashShowTime[..],SplashCopyRight[..],..." (values unchanged, braces kept).
    std::string ToString() const;
};

struct ExtraCfg {
    std::string FileServerUrl;
    int32_t SdkId = 0;
    int32_t FeedBack = 0;
};

struct FileServerUrlCfg {
    std::string FileServerUrl;
};

struct SdkIdCfg {
    int32_t SdkId = 0;
};

// Throw std::exception for a root that is no object or a member of the wrong type.
void from_json(const nlohmann::json& j, PkgCustomCfg& cfg);
// Members in declaration order, the order the login screen's scripts see.
void to_json(nlohmann::ordered_json& j, const PkgCustomCfg& cfg);
void from_json(const nlohmann::json& j, ExtraCfg& cfg);
void from_json(const nlohmann::json& j, FileServerUrlCfg& cfg);
void from_json(const nlohmann::json& j, SdkIdCfg& cfg);

}  // namespace qv::PackageCustomSystem
