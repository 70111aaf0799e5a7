#include "platform/PelkSDKMgr.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/io/JsonReader.h"
#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

struct AnalyticsSlot {
    std::unique_ptr<PelkSDKMgr> sdk;
    int groupId = 0;
    void reset() { *this = AnalyticsSlot(); }
};

AnalyticsSlot& Slot() { return engine::SessionSlot<AnalyticsSlot>(); }

}  // namespace

void PelkSDKMgr::PelkBaseData::StringToData(const std::string& json) {
    auto parsed = engine::JsonReader::Parse(json.empty() ? std::string_view("{}") : std::string_view(json))
                      .value_or(nlohmann::json());
    if (!parsed.is_object()) {
        engine::Debug::LogError("[PelkSDKMgr] analytics data is no JSON object (" + std::to_string(json.size()) +
                                " bytes)");
        data_ = nlohmann::json::object();
        return;
    }
    data_ = std::move(parsed);
}

PelkSDKMgr& PelkSDKMgr::Inst() {
    auto& slot = Slot().sdk;
    if (!slot) slot = std::make_unique<PelkSDKMgr>();
    return *slot;
}

void PelkSDKMgr::LogEvents(const std::string& eventName, const std::string& json) {
    if (eventName != "10004") return;
    auto parsed = engine::JsonReader::Parse(json).value_or(nlohmann::json());
    if (!parsed.is_object() || !parsed.contains("price")) return;
    PelkBaseData bag;
    nlohmann::json purchase = {{"price", parsed["price"]},
                               {"item_name", parsed.value("item_name", nlohmann::json())},
                               {"game_order_id", parsed.value("game_order_id", nlohmann::json())}};
    if (parsed.contains("pay_type")) purchase["pay_type"] = parsed["pay_type"];
    bag.StringToData(purchase.dump());
    UploadGameInfo(bag);
}

void PelkSDKMgr::UploadGameInfo(const PelkBaseData& data) {
    ++uploads_;
    engine::Debug::Log("[PelkSDKMgr] SubmitGameData: " + std::to_string(data.Data().dump().size()) +
                       " bytes, no device SDK");
}

void ThinkingData::SetGroupID(int id, bool reviewMode) {
    if (reviewMode) return;
    Slot().groupId = id;
    engine::Debug::Log("[SSTDMgr]SetGroupID,m_groupid:" + std::to_string(id));
}

int ThinkingData::GroupID() { return Slot().groupId; }

}  // namespace qv
