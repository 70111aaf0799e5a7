// An in-process phone for builds and tests without one: answers the platform bridge as the
// device would. The engine player's current activity answers the channel-SDK methods with their
// messages to "sdk_receiver" ("InitSDK": "NotifyInitFinish" then "NotifyCheckReview" (not in
// review); "Login": "NotifyLogin" with user "user-1" and a new session id per login; "Logout":
// "NotifyLogout"; "PayItem": "NotifyPayResult"; "SwitchAccount": "NotifyRelogin";
// "GetChannel"/"GetVersion": texts; other methods are recorded only). Each answer can be scripted
// (result code, members, delay in frames, or none), spontaneous messages can be posted, and every
// call is logged with its arguments. It also has "SDK_INT" of "android/os/Build$VERSION", the
// package-information chain with its "versionCode", runtime permissions, reachability and the
// crash-report service. It counts live handles and holds no device identifier.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace qv {

class DeviceStandIn : public engine::android::Device {
public:
    static constexpr const char* kBuildVersionClass = "android/os/Build$VERSION";
    static constexpr const char* kPackageManagerClass = "android.content.pm.PackageManager";
    // The crash-report service: its static object field "instance" answers "Init" and "SetUserId".
    static constexpr const char* kCrashReportClass = "crashreport/CrashReport";

    // How the device answers one message. `resultCode` none leaves "result_code" out; members
    // are added last and may replace it.
    struct Reply {
        std::optional<int32_t> resultCode = 100;
        nlohmann::ordered_json members = nlohmann::ordered_json::object();
        int delayFrames = 0;
        bool answer = true;
    };

    struct CallRecord {
        std::string target;  // "activity", "context", "packageManager", "crashReport"
        std::string method;
        std::vector<std::string> args;
    };

    DeviceStandIn();
    ~DeviceStandIn() override;

    // Installs it as the bridge's device; the destructor removes it.
    void Install();

    // ---- the channel SDK
    void Script(const std::string& message, Reply answer) { answers_[message] = std::move(answer); }
    // A message the device sends on its own ("NotifyRelogin", "NotifyCustomEvent"); the text is
    // the members as they are.
    void Post(const std::string& message, const nlohmann::ordered_json& members, int delayFrames = 0);
    void PostText(const std::string& message, const std::string& text, int delayFrames = 0);
    const std::vector<CallRecord>& calls() const { return calls_; }
    // The activity's method names, in call order.
    std::vector<std::string> ActivityMethods() const;
    size_t pendingAnswers() const { return pending_.size(); }

    std::string userId = "user-1";
    std::string channelText = "standin";
    std::string versionText = "standin-1.0";
    std::string appId = "standin-app";
    std::string channelId = "0";
    std::string extraParams;

    // ---- device facts
    int32_t sdkInt = 30;
    int32_t versionCode = 1;
    std::string packageName = "com.tolva.standin";
    // Methods and fields that fail ("getPackageManager", "versionCode", ...).
    std::set<std::string> failing;
    std::set<std::string> granted;
    bool grantOnRequest = true;
    std::vector<std::string> requested;
    bool reachable = true;
    std::vector<std::string> crashReportInit;
    std::optional<std::string> crashReportUserId;

    int liveHandles() const { return static_cast<int>(handles_.size()); }

    // ---- engine::android::Device
    std::optional<engine::android::HandleId> FindClass(const std::string& name) override;
    std::optional<int32_t> GetStaticInt(engine::android::HandleId cls, const std::string& field) override;
    std::optional<engine::android::HandleId> GetStaticObject(engine::android::HandleId cls,
                                                             const std::string& field) override;
    engine::android::CallResult Call(engine::android::HandleId object, const std::string& method,
                                     const engine::android::Args& args) override;
    std::optional<int32_t> GetInt(engine::android::HandleId object, const std::string& field) override;
    void Release(engine::android::HandleId handle) override;
    bool HasUserAuthorizedPermission(const std::string& permission) override;
    void RequestUserPermission(const std::string& permission) override;
    bool InternetReachable() override { return reachable; }

private:
    enum class Kind {
        PlayerClass,
        Activity,
        Context,
        PackageManager,
        PackageManagerClass,
        PackageInfo,
        BuildVersionClass,
        CrashReportClass,
        CrashReport
    };
    struct Pending {
        int framesLeft;
        std::string message;
        std::string text;
    };

    engine::android::HandleId Issue(Kind kind);
    std::optional<Kind> KindOf(engine::android::HandleId handle) const;
    engine::android::CallResult ActivityCall(const std::string& method);
    void Send(const std::string& message, nlohmann::ordered_json defaults);
    void Step();

    std::map<engine::android::HandleId, Kind> handles_;
    engine::android::HandleId nextHandle_ = 1;
    std::map<std::string, Reply> answers_;
    std::vector<CallRecord> calls_;
    std::vector<Pending> pending_;
    int sessions_ = 0;
    int hook_ = 0;
};

}  // namespace qv
