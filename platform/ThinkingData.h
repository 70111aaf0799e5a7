// The analytics bridge: `ThinkingData`, the static facade the game calls (set-up, group id,
// logout, upload of an SDK event, raw plugin commands, tracked events, the login token's
// analytics fields), silent while the client runs in review mode; and `SSTDMgr`, the one plugin
// object behind it, made on first use, which turns named commands with a JSON data bag into
// calls of the analytics SDK. Malformed data and SDK failures are logged and dropped. The
// runtime reset drops the plugin object and the group id. Main thread only.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/PelkData.h"
#include "platform/SDKManager.h"

namespace Packet {
class Token;
}

namespace engine {
class GameObject;
}

namespace qv {

// The command names of SSTDMgr::CallPlugin.
struct SSTDActiveNameDefine {
    static constexpr const char* STATISTICS = "STATISTICS";
    static constexpr const char* STATISTICS_USER_ID = "GET_USER_IDENTIFY";
    static constexpr const char* STATISTICS_DEVICE_ID = "GET_DEVICE_ID";
    static constexpr const char* STATISTICS_SUPER_PROPERTIES = "SET_SUPER_PROPERTIES";
    static constexpr const char* STATISTICS_LOGIN = "SET_USER_LOGIN_ID";
    static constexpr const char* STATISTICS_LOGOUT = "LOGIN_OUT";
    static constexpr const char* STATISTICS_TRACK = "TRACK";
};

class SSTDMgr {
public:
    // The package template the analytics SDK's set-up object is made from.
    static constexpr const char* kSetupTemplate = "Analytics/AnalyticsSetup";

    // Read by "GET_USER_IDENTIFY" and "GET_DEVICE_ID"; empty until then.
    static std::string& DistinctId();
    static std::string& DeviceId();

    void InitPlugin(engine::GameObject* parent);
    // Tracks an event named after the upload type with the text as its "event_data".
    void Upload(SDKManager::UploadType type, const std::string& data);
    // One command with a JSON object text, or "" to reuse the previous command's data.
    void CallPlugin(const std::string& command, const std::string& data);
    void CallTrack(const std::string& eventName, const nlohmann::ordered_json& properties);

private:
    std::unique_ptr<pelksdk::PelkData> uploadBag_;
    std::unique_ptr<pelksdk::PelkData> commandBag_;
};

class ThinkingData {
public:
    static void Init(engine::GameObject* parent);
    static void SetGroupID(int id);
    // -1 until the scripts set one, and after a logout.
    static int GroupID();
    static void OnLogout();
    static void Upload(SDKManager::UploadType type, const std::string& data);
    static void CallPlugin(const std::string& command, const std::string& data);
    static void CallTrack(const std::string& eventName, const nlohmann::ordered_json& properties);
    // Sets the token's distinct_id, device, os, os_version, app_version and hardware.
    static void FillLoginToken(Packet::Token& token);
    static void OnInit() {}
    static void OnRoleLogin(const std::string&) {}

    // The plugin object, made on first use.
    static SSTDMgr& SSTDInstance();
};

}  // namespace qv
