/*
 * Converts the package's JSON files to and from plain records. Each from_json first insists on an
 * object and then passes every field through Read, which finds the member, checks its type and
 * leaves the field alone when there is nothing to take. A wrong type throws, and the fields read
 * before it keep their new values, so a record is complete only if the conversion returns. The
 * nlohmann library finds these functions by argument type, so they must stay in the records'
 * namespace.
 */
#include "foundation/PkgCustomCfg.h"

#include <stdexcept>
#include <string_view>

#include "foundation/StringFormat.h"

namespace qv::PackageCustomSystem {
namespace {

// Folds only A to Z and does not depend on the locale; other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The member for a field: the exact name, else the first member equal to it ignoring case.
const nlohmann::json* Member(const nlohmann::json& j, const char* name) {
    if (auto it = j.find(name); it != j.end()) return &*it;
    // The library's default object is sorted by key, so "first" means key order and not file
    // order. Looking for "sdkid" among "SdkId" and "SDKID" finds "SDKID", since capitals sort
    // before small letters.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (SameIgnoringCase(it.key(), name)) return &*it;
    }
    return nullptr;
}

// A missing or null member keeps the field's present value, which is the record's default in a
// fresh record.
template <class T>
void Read(const nlohmann::json& j, const char* name, T& field) {
    const nlohmann::json* v = Member(j, name);
    if (!v || v->is_null()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v->is_string()) throw std::runtime_error(std::string("member \"") + name + "\" is not a text");
    } else {
        // Booleans and quoted digits such as "5" are refused. A fraction passes, and an integer
        // field then drops its decimals: 2.7 becomes 2.
        if (!v->is_number()) throw std::runtime_error(std::string("member \"") + name + "\" is not a number");
    }
    field = v->get<T>();
}

// Must come before any Read, because the key() call in Member works only on objects.
void RequireObject(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("the package file is not a JSON object");
}

}  // namespace

// Gives a one-line summary, not a format to read back: values are not escaped, commas follow only
// the first four entries, and urls, sdkid, tdappid and loadingGroupId are left out.
std::string PkgCustomCfg::ToString() const {
    const auto n = [](auto v) { return FormatArg(v).Text(); };
    std::string s;
    s += "SplashType[" + n(splashType) + "],";
    s += "SplashShowTime[" + n(splashShowTime) + "],";
    s += "SplashCopyRight[" + splashCopyRight + "],ReviewLoadingImg[" + reviewLoadingImg + "],LoginLogoImg[" +
         loginLogoImg + "]healthAnn1[" + healthAnn1 + "]healthAnn2[" + healthAnn2 + "]";
    s += "isShowPrivacy[" + n(isShowPrivacy) + "]";
    s += "PrivacyDesc[" + privacyDesc + "]";
    s += "isReadLocalServerJson[" + n(isReadLocalServerJson) + "]";
    s += "ReadLocalServerJsonLimitTime[" + ReadLocalServerJsonLimitTime + "]";
    s += "isShowAgeTips[" + n(isShowAgeTips) + "]";
    s += "ageTipsConfigName[" + ageTipsConfigName + "]";
    s += "isShowPrivacyWin[" + n(isShowPrivacyWin) + "]";
    s += "privacyConfigName[" + privacyConfigName + "]";
    s += "needShowPermisson[" + n(needShowPermisson) + "]";
    s += "androidPermissions[" + androidPermissions + "]loginHealthInfo[" + loginHealthInfo + "]loginRightInfo[" +
         loginRightInfo + "]";
    return s;
}

// The names here and in to_json must stay the same, or a written record would not read back in
// full.
void from_json(const nlohmann::json& j, PkgCustomCfg& c) {
    RequireObject(j);
    Read(j, "urls", c.urls);
    Read(j, "sdkid", c.sdkid);
    Read(j, "tdappid", c.tdappid);
    Read(j, "loadingGroupId", c.loadingGroupId);
    Read(j, "splashType", c.splashType);
    Read(j, "splashShowTime", c.splashShowTime);
    Read(j, "splashCopyRight", c.splashCopyRight);
    Read(j, "reviewLoadingImg", c.reviewLoadingImg);
    Read(j, "loginLogoImg", c.loginLogoImg);
    Read(j, "healthAnn1", c.healthAnn1);
    Read(j, "healthAnn2", c.healthAnn2);
    Read(j, "isShowPrivacy", c.isShowPrivacy);
    Read(j, "privacyDesc", c.privacyDesc);
    Read(j, "isReadLocalServerJson", c.isReadLocalServerJson);
    Read(j, "ReadLocalServerJsonLimitTime", c.ReadLocalServerJsonLimitTime);
    Read(j, "isShowAgeTips", c.isShowAgeTips);
    Read(j, "ageTipsConfigName", c.ageTipsConfigName);
    Read(j, "isShowPrivacyWin", c.isShowPrivacyWin);
    Read(j, "privacyConfigName", c.privacyConfigName);
    Read(j, "needShowPermisson", c.needShowPermisson);
    Read(j, "androidPermissions", c.androidPermissions);
    Read(j, "loginHealthInfo", c.loginHealthInfo);
    Read(j, "loginRightInfo", c.loginRightInfo);
}

void to_json(nlohmann::ordered_json& o, const PkgCustomCfg& c) {
    // Starting from a new object drops whatever the target held. The ordered type writes members
    // in the order assigned below, so moving a line changes the output.
    o = nlohmann::ordered_json::object();
    o["urls"] = c.urls;
    o["sdkid"] = c.sdkid;
    o["tdappid"] = c.tdappid;
    o["loadingGroupId"] = c.loadingGroupId;
    o["splashType"] = c.splashType;
    o["splashShowTime"] = c.splashShowTime;
    o["splashCopyRight"] = c.splashCopyRight;
    o["reviewLoadingImg"] = c.reviewLoadingImg;
    o["loginLogoImg"] = c.loginLogoImg;
    o["healthAnn1"] = c.healthAnn1;
    o["healthAnn2"] = c.healthAnn2;
    o["isShowPrivacy"] = c.isShowPrivacy;
    o["privacyDesc"] = c.privacyDesc;
    o["isReadLocalServerJson"] = c.isReadLocalServerJson;
    o["ReadLocalServerJsonLimitTime"] = c.ReadLocalServerJsonLimitTime;
    o["isShowAgeTips"] = c.isShowAgeTips;
    o["ageTipsConfigName"] = c.ageTipsConfigName;
    o["isShowPrivacyWin"] = c.isShowPrivacyWin;
    o["privacyConfigName"] = c.privacyConfigName;
    o["needShowPermisson"] = c.needShowPermisson;
    o["androidPermissions"] = c.androidPermissions;
    o["loginHealthInfo"] = c.loginHealthInfo;
    o["loginRightInfo"] = c.loginRightInfo;
}

// Stricter than the manager's ReadExtraJson, which works on the raw JSON: a member of the wrong
// type throws here instead of being converted.
void from_json(const nlohmann::json& j, ExtraCfg& c) {
    RequireObject(j);
    Read(j, "FileServerUrl", c.FileServerUrl);
    Read(j, "SdkId", c.SdkId);
    Read(j, "FeedBack", c.FeedBack);
}

void from_json(const nlohmann::json& j, FileServerUrlCfg& c) {
    RequireObject(j);
    Read(j, "FileServerUrl", c.FileServerUrl);
}

// Without the member, SdkId keeps its default and no error is raised.
void from_json(const nlohmann::json& j, SdkIdCfg& c) {
    RequireObject(j);
    Read(j, "SdkId", c.SdkId);
}

}  // namespace qv::PackageCustomSystem
