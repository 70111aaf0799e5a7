// The bridge to the device's push-notification service, the facade manager "PushMgr". At its
// start it registers the game with the service using the package's row of the configuration
// table "normal/XGPushChannel" and deletes the push log; the scripts then schedule, repeat and
// cancel local notifications and switch push options. Every service call goes to one platform
// push object found through the push class; this build names no push class, so each call is
// skipped with a log line while the push log ("/push_log.txt" in the persistent data folder)
// and the token hand-over to the scripts (MessagePush:RequestSubmitTokenAndPhone) still work.
// The push token is never logged. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "frame/Base.h"

namespace qv {

class SDKPushXG : public Manager {
public:
    static constexpr const char* kConfigTable = "normal/XGPushChannel";
    static constexpr const char* kPushLogName = "/push_log.txt";
    // The platform push class; none in this build.
    static constexpr const char* kPushClassName = "";

    struct PushConfig {
        int64_t appId = 0;
        std::string appKey;
        std::string channelId;
        std::string channelKey;
    };
    // Where the configuration table's bytes come from: the configuration bundles unless a test
    // hands in its own table. Null restores the bundles.
    using ConfigSource = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;
    static void SetConfigSource(ConfigSource source);

    std::string TypeName() const override { return "SDKPushXG"; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- offered to the scripts
    void ShowNotifyDelay(int32_t uid, int64_t seconds, int32_t acceptFrom, int32_t acceptTo, const std::string& title,
                         const std::string& content);
    void ShowNotifyWhenRepeat(int32_t uid, const std::string& text, int64_t first, int64_t second);
    void CancelNotify(int32_t uid);
    void TogglePushSets(int32_t kind, bool on);
    void ToggleOnBootUpAuto();
    void DisableDebug(bool disable) { m_DisableDebugLog = disable; }

    // ---- messages of the push service
    void CallbackXG_SUC(const std::string& token);
    void CallbackXG_FAIL(const std::string& /*text*/) {}

    // ---- inner steps
    void SetupPush();
    // The four set-up values of the package's row; none (logged) without the table, a row or a
    // numeric application id.
    std::optional<PushConfig> LoadPushConfig(const std::string& packageName);
    const engine::android::Handle* GetPushObject();
    void CallPushPlatform(const std::string& method, const engine::android::Args& args);
    void AppendPushLog(const std::string& text);
    void DeletePushLog();
    const std::string& PackageName();
    static std::string PushLogPath();

    bool notRegistered() const { return m_NotRegistered; }
    bool setupDone() const { return m_SetupDone; }

private:
    bool m_DisableDebugLog = false;
    bool m_NotRegistered = false;
    bool m_SetupDone = false;
    std::optional<std::string> m_PackageName;
};

}  // namespace qv
