#include "platform/PelkSDKMgr.h"

#include <charconv>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/core/SessionSlot.h"
#include "engine/lua/LuaValue.h"
#include "engine/platform/AndroidBridge.h"
#include "foundation/Util.h"
#include "foundation/UtilityHelp.h"
#include "platform/OrderedJson.h"
#include "platform/SDKManager.h"

namespace qv {
namespace {

namespace android = engine::android;

struct BridgeSlot {
    std::unique_ptr<PelkSDKMgr> sdk;
    // The engine player's class and its current activity, kept once found.
    android::Handle playerClass;
    android::Handle activity;
    void reset() {
        activity.Release();
        playerClass.Release();
        sdk.reset();
    }
};

BridgeSlot& Slot() { return engine::SessionSlot<BridgeSlot>(); }

// Bags made in this process, for their serial numbers.
int32_t& Counter() {
    static int32_t counter = 0;
    return counter;
}

// The current activity, looked up at the first request that finds it.
const android::Handle& Activity() {
    BridgeSlot& s = Slot();
    if (!s.activity) {
        android::Handle cls = android::Bridge::FindClass(PelkSDKMgr::kPlayerClass);
        if (!cls) return s.activity;
        android::Handle activity = android::Bridge::GetStaticObject(cls, PelkSDKMgr::kCurrentActivity);
        if (!activity) return s.activity;
        s.playerClass = std::move(cls);
        s.activity = std::move(activity);
    }
    return s.activity;
}

}  // namespace

std::string PelkSDKMgr::EventTypeName(PelkEventType type) {
    switch (type) {
        case PelkEventType::Init:
            return "Init";
        case PelkEventType::Login:
            return "Login";
        case PelkEventType::Logout:
            return "Logout";
        case PelkEventType::Relogin:
            return "Relogin";
        case PelkEventType::VipInfo:
            return "VipInfo";
        case PelkEventType::ExitGame:
            return "ExitGame";
        case PelkEventType::Pay:
            return "Pay";
        case PelkEventType::CheckReview:
            return "CheckReview";
        case PelkEventType::CustomEvent:
            return "CustomEvent";
    }
    return std::to_string(static_cast<int>(type));
}

// ---- data bag

PelkSDKMgr::PelkBaseData::PelkBaseData() { data_["data_ins_key"] = std::to_string(Counter()++); }

int32_t PelkSDKMgr::PelkBaseData::instanceCounter() { return Counter(); }

void PelkSDKMgr::PelkBaseData::SetData(const std::string& key, const std::optional<std::string>& value) {
    if (value)
        data_[key] = *value;
    else
        data_[key] = nullptr;
}

void PelkSDKMgr::PelkBaseData::SetData(const std::string& key, int32_t value) { data_[key] = std::to_string(value); }

void PelkSDKMgr::PelkBaseData::SetData(const std::string& key, bool value) { data_[key] = value ? "1" : "0"; }

std::string PelkSDKMgr::PelkBaseData::GetData(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? std::string() : JsonTextForm(*it);
}

std::optional<int64_t> PelkSDKMgr::PelkBaseData::GetInt(const std::string& key) const {
    int64_t value = 0;
    if (!UtilityHelp::TryParseInt64(GetData(key), value)) {
        engine::Debug::LogError("[PelkSDKMgr] '" + key + "' is no integer");
        return std::nullopt;
    }
    return value;
}

bool PelkSDKMgr::PelkBaseData::GetBool(const std::string& key) const {
    auto it = data_.find(key);
    if (it == data_.end()) return false;
    auto value = GetInt(key);
    return value && *value == 1;
}

bool PelkSDKMgr::PelkBaseData::StringToData(const std::string& json) {
    auto parsed = ParseOrderedJson(json.empty() ? std::string_view("{}") : std::string_view(json));
    if (!parsed || !parsed->is_object()) {
        engine::Debug::LogError("[PelkSDKMgr] data is no JSON object (" + std::to_string(json.size()) + " bytes)");
        data_ = nlohmann::ordered_json::object();
        return false;
    }
    data_ = std::move(*parsed);
    return true;
}

std::string PelkSDKMgr::PelkBaseData::DataToString() const { return data_.dump(); }

// ---- requests

PelkSDKMgr& PelkSDKMgr::Inst() {
    auto& slot = Slot().sdk;
    if (!slot) slot = std::make_unique<PelkSDKMgr>();
    return *slot;
}

bool PelkSDKMgr::CallActivity(const std::string& method, const std::string& arg) {
    const android::Handle& activity = Activity();
    if (!activity) return false;
    return android::Bridge::Call(activity, method, {arg});
}

bool PelkSDKMgr::Init() { return android::Bridge::Call(Activity(), "InitSDK"); }
bool PelkSDKMgr::Login() { return android::Bridge::Call(Activity(), "Login"); }
bool PelkSDKMgr::Logout() { return android::Bridge::Call(Activity(), "Logout"); }
bool PelkSDKMgr::PayItem(const PelkBaseData& data) { return CallActivity("PayItem", data.DataToString()); }

bool PelkSDKMgr::UploadGameInfo(const PelkBaseData& data) {
    ++uploads_;
    // The bag can carry player data: its size only.
    engine::Debug::Log("[PelkSDKMgr] SubmitGameData: " + std::to_string(data.DataToString().size()) + " bytes");
    return CallActivity("SubmitGameData", data.DataToString());
}

std::optional<std::string> PelkSDKMgr::GetChannel() { return android::Bridge::CallText(Activity(), "GetChannel"); }
std::optional<std::string> PelkSDKMgr::GetSdkVersion() { return android::Bridge::CallText(Activity(), "GetVersion"); }
bool PelkSDKMgr::AccountChange() { return android::Bridge::Call(Activity(), "SwitchAccount"); }
bool PelkSDKMgr::ShowToolBar(bool show) { return android::Bridge::Call(Activity(), "ShowToolBar", {show}); }
bool PelkSDKMgr::ExitGame() { return android::Bridge::Call(Activity(), "ExitGame"); }
bool PelkSDKMgr::QuitGame() { return android::Bridge::Call(Activity(), "QuitGame"); }
bool PelkSDKMgr::OnExitGame() { return CallActivity("OnExitGame", ""); }

bool PelkSDKMgr::GetVipInfo(const std::string& text) {
    return android::Bridge::Call(Activity(), "CallAnyFunction", {std::string("GetVipInfo"), text});
}

// ---- answers

bool PelkSDKMgr::OnPelkSDKEvent(PelkEventType type, const std::string& text) {
    const std::string typeName = EventTypeName(type);
    if (text.size() > kMaxAnswerBytes) {
        engine::Debug::LogError("[PelkSDKMgr] answer " + typeName + " too long (" + std::to_string(text.size()) +
                                " bytes), dropped");
        return false;
    }
    PelkBaseData bag;
    const bool parsed = bag.StringToData(text);
    // The session id is a secret: the logged form leaves it out; a text that does not read
    // is logged by size only, as it cannot be searched for one.
    std::string shown;
    if (parsed) {
        nlohmann::ordered_json copy = bag.attMap();
        copy.erase(AttrName::SESSION_ID);
        shown = copy.dump();
    } else {
        shown = "<" + std::to_string(text.size()) + " bytes>";
    }
    engine::Debug::Log("OnPelkSDKEvent--->eventType:" + typeName + "eventStr:" + shown);
    if (!parsed) {
        engine::Debug::LogError("[PelkSDKMgr] answer " + typeName + " is no JSON object, dropped");
        return false;
    }
    auto code = bag.GetInt(AttrName::RESULT_CODE);
    if (!code) {
        engine::Debug::LogError("[PelkSDKMgr] answer " + typeName + " has no integer result_code, dropped");
        return false;
    }
    const bool success = *code == ResultCode::SUCCESS;
    if (static_cast<int>(type) >= 0 && static_cast<int>(type) <= 7) {
        SDKManager::Instance().OnAnswer(type, bag, success, static_cast<int32_t>(*code));
    } else if (type == PelkEventType::CustomEvent) {
        const std::string json = bag.DataToString();
        const engine::lua::LuaValue args[] = {engine::lua::LuaValue("NotifyCustomEvent"), engine::lua::LuaValue(json)};
        Util::CallMethod("EventManager", "OnGlobalEvent", args);
    }
    return true;
}

std::string PelkSDKMgr::BuildLoginInfo(const PelkBaseData& answer) {
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    info["id"] = answer.GetData(AttrName::USER_ID);
    info["token"] = answer.GetData(AttrName::SESSION_ID);
    auto channel = GetChannel();
    auto version = GetSdkVersion();
    info["data"] = channel ? nlohmann::ordered_json(*channel) : nlohmann::ordered_json(nullptr);
    info["version"] = version ? nlohmann::ordered_json(*version) : nlohmann::ordered_json(nullptr);
    return info.dump();
}

void PelkSDKMgr::LogEvents(const std::string& eventName, const std::string& json) {
    if (eventName != "10004") return;
    PelkBaseData bag;
    bag.SetData(AttrName::DATA_TYPE, GAME_PURCHASE);
    auto parsed = ParseOrderedJson(json);
    if (!parsed || !parsed->is_object() || !parsed->contains("price")) return;
    for (const char* needed : {"item_name", "game_order_id"}) {
        if (!parsed->contains(needed)) {
            engine::Debug::LogError(std::string("[PelkSDKMgr] LogEvents 10004 without \"") + needed +
                                    "\"; nothing is sent");
            return;
        }
    }
    bag.SetData(AttrName::REAL_PRICE, JsonTextForm((*parsed)["price"]));
    bag.SetData(AttrName::ITEM_NAME, JsonTextForm((*parsed)["item_name"]));
    bag.SetData(AttrName::BILL_NUMBER, JsonTextForm((*parsed)["game_order_id"]));
    if (parsed->contains("pay_type")) bag.SetData(AttrName::PAY_TYPE, JsonTextForm((*parsed)["pay_type"]));
    UploadGameInfo(bag);
}

void PelkSDKMgr::LogEventsByDataType(const std::string& dataType) {
    PelkBaseData bag;
    bag.SetData(AttrName::DATA_TYPE, dataType);
    UploadGameInfo(bag);
}

}  // namespace qv
