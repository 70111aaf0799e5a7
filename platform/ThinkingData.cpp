/*
 * Turns analytics commands into calls on the default AnalyticsSDK object and fills the analytics
 * fields of the login token. The working calls of ThinkingData return at once while
 * LuaHelper::IsIOSSPMode holds; otherwise they use the session slot or the one SSTDMgr kept in it.
 * Its CallPlugin loads the JSON text into a command bag and branches on the command name, and
 * Upload takes that same path as a TRACK command. The distinct id and device id are stored by
 * their two read commands, which therefore have to run before FillLoginToken if the token is to
 * carry them.
 */
#include "platform/ThinkingData.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/SystemInfo.h"
#include "foundation/Client.h"
#include "frame/LuaHelper.h"
#include "net/proto/Packet.pb.h"
#include "platform/AnalyticsSDK.h"
#include "platform/DeviceTool.h"
#include "platform/OrderedJson.h"

namespace qv {
namespace {

constexpr const char* kTag = "[SSTDMgr]";

// The slot owns the plugin object. A reset destroys it together with its two bags, so a reference
// from SSTDInstance must not be kept across one.
struct AnalyticsSlot {
    std::unique_ptr<SSTDMgr> instance;
    int groupId = -1;
    std::string distinctId;
    std::string deviceId;
    void reset() { *this = AnalyticsSlot(); }
};

AnalyticsSlot& A() { return engine::SessionSlot<AnalyticsSlot>(); }

// The tag is a plain character pointer and can be joined directly only because `message` is a
// std::string; elsewhere it is wrapped in one first.
void Log(const std::string& message) { engine::Debug::Log(kTag + message); }

std::string PlatformName() {
    switch (engine::Application::platform) {
        case engine::RuntimePlatform::Android:
            return "Android";
        case engine::RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case engine::RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
    }
    // Reached only by a platform value without a case above.
    return "LinuxPlayer";
}

}  // namespace

// Both accessors return references into the slot, and CallPlugin stores the ids by assigning
// through them.
std::string& SSTDMgr::DistinctId() { return A().distinctId; }
std::string& SSTDMgr::DeviceId() { return A().deviceId; }

void SSTDMgr::InitPlugin(engine::GameObject* parent) {
    auto setup = engine::Resources::LoadTemplate(kSetupTemplate);
    if (!setup) {
        engine::Debug::LogError(std::string(kTag) + "InitPlugin: no set-up template " + kSetupTemplate);
        return;
    }
    // Without a parent the set-up object is made with a null parent transform.
    setup->Instantiate(parent ? parent->transform() : nullptr);
    Log("InitPlugin");
}

void SSTDMgr::Upload(SDKManager::UploadType type, const std::string& data) {
    if (!uploadBag_) uploadBag_ = std::make_unique<pelksdk::PelkData>();
    // Both keys are rewritten on each upload, so the bag can be reused. `data` is stored as a text
    // inside the bag, not as nested JSON, which is why the TRACK branch parses "event_data" a
    // second time.
    uploadBag_->SetData(pelksdk::AttName::EVENT_NAME, SDKManager::UploadTypeName(type));
    uploadBag_->SetData("event_data", data);
    CallPlugin(SSTDActiveNameDefine::STATISTICS_TRACK, uploadBag_->DataToString());
}

void SSTDMgr::CallPlugin(const std::string& command, const std::string& data) {
    if (!commandBag_) commandBag_ = std::make_unique<pelksdk::PelkData>();
    // The branches below read the bag and not `data`. With empty data they see what the last
    // command with data left there, which after an Upload is that upload's content.
    if (data.empty()) {
        Log("Call plugin:activeName[" + command + "]");
    } else {
        commandBag_->StringToData(data);
        engine::Debug::Log(std::string(kTag) + "Call plugin:activeName[" + command + "],data:" + data);
    }
    AnalyticsSDK& sdk = AnalyticsSDK::Default();
    // Names are matched exactly. One without a branch, such as STATISTICS, is logged above and has
    // no further effect.
    if (command == SSTDActiveNameDefine::STATISTICS_USER_ID) {
        DistinctId() = sdk.GetDistinctId();
        Log("DistinctId:" + DistinctId());
    } else if (command == SSTDActiveNameDefine::STATISTICS_DEVICE_ID) {
        DeviceId() = sdk.GetDeviceId();
        Log("DeviceId:" + DeviceId());
    } else if (command == SSTDActiveNameDefine::STATISTICS_SUPER_PROPERTIES) {
        const auto& content = commandBag_->AttMap();
        // A bag without a map is sent as an empty object, so the SDK gets an object either way.
        sdk.SetSuperProperties(content ? *content : nlohmann::ordered_json::object());
    } else if (command == SSTDActiveNameDefine::STATISTICS_LOGIN) {
        sdk.Login(commandBag_->GetData("UserID"));
    } else if (command == SSTDActiveNameDefine::STATISTICS_LOGOUT) {
        sdk.Logout();
    } else if (command == SSTDActiveNameDefine::STATISTICS_TRACK) {
        std::string name = commandBag_->GetData(pelksdk::AttName::EVENT_NAME);
        // A bag without an event name falls back to its data type as the name.
        if (name.empty()) name = commandBag_->GetData(pelksdk::AttName::DATA_TYPE);
        auto properties = ParseOrderedJson(commandBag_->GetData("event_data"));
        // Text such as [1,2] is valid JSON but no object, so the event is dropped here as well.
        if (!properties || !properties->is_object()) {
            Log("Deserialize Error:event_data of " + name + " is no JSON object");
            return;
        }
        CallTrack(name, *properties);
    }
}

void SSTDMgr::CallTrack(const std::string& eventName, const nlohmann::ordered_json& properties) {
    // The error goes to the log only; callers cannot tell a failed event from a tracked one.
    if (auto error = AnalyticsSDK::Default().Track(eventName, properties)) Log("CallTrack Error:" + *error);
}

// ---- facade: silent in review mode

SSTDMgr& ThinkingData::SSTDInstance() {
    auto& instance = A().instance;
    if (!instance) instance = std::make_unique<SSTDMgr>();
    return *instance;
}

void ThinkingData::Init(engine::GameObject* parent) {
    // Returning here also keeps the plugin object from being made.
    if (LuaHelper::IsIOSSPMode()) return;
    SSTDInstance().InitPlugin(parent);
}

void ThinkingData::SetGroupID(int id) {
    if (LuaHelper::IsIOSSPMode()) return;
    A().groupId = id;
    Log("SetGroupID,m_groupid:" + std::to_string(id));
}

int ThinkingData::GroupID() { return A().groupId; }

void ThinkingData::OnLogout() {
    if (LuaHelper::IsIOSSPMode()) return;
    // Only the group id is cleared; the distinct id and device id stay for the next login token.
    // The logout command does not read the bag, so it can pass empty data.
    A().groupId = -1;
    SSTDInstance().CallPlugin(SSTDActiveNameDefine::STATISTICS_LOGOUT, "");
}

void ThinkingData::Upload(SDKManager::UploadType type, const std::string& data) {
    if (LuaHelper::IsIOSSPMode()) return;
    SSTDInstance().Upload(type, data);
}

void ThinkingData::CallPlugin(const std::string& command, const std::string& data) {
    if (LuaHelper::IsIOSSPMode()) return;
    SSTDInstance().CallPlugin(command, data);
}

void ThinkingData::CallTrack(const std::string& eventName, const nlohmann::ordered_json& properties) {
    if (LuaHelper::IsIOSSPMode()) return;
    SSTDInstance().CallTrack(eventName, properties);
}

void ThinkingData::FillLoginToken(Packet::Token& token) {
    // The token's fields are left as the caller had them.
    if (LuaHelper::IsIOSSPMode()) return;
    engine::Debug::Log("[SSTDMgr]FillLoginToken,DistinctId:" + SSTDMgr::DistinctId() +
                       ",DeviceId:" + SSTDMgr::DeviceId());
    token.set_distinct_id(SSTDMgr::DistinctId());
    token.set_device(SSTDMgr::DeviceId());
    token.set_os(PlatformName());
    token.set_os_version(engine::SystemInfo::operatingSystem);
    token.set_app_version(Client::Version());
    token.set_hardware(DeviceTool::DeviceModel());
}

}  // namespace qv
