// The platform layer's readers of outside text: the scripts' product JSON turned into a payment
// bag, the push configuration table's rows, and the analytics commands' data bags. Properties:
// nothing throws or crashes; a payment either reaches the phone as one JSON object of text
// members led by its serial number, or is refused and answered 1 in the next frame; a push row
// is taken only for the package it names; a tracked event is recorded at most once per command.
//
// Input: one byte choosing the reader, then the text.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "platform/AnalyticsSDK.h"
#include "platform/DeviceStandIn.h"
#include "platform/SDKManager.h"
#include "platform/SDKPushXG.h"
#include "platform/ThinkingData.h"

namespace {

void Payment(const std::string& text) {
    qv::DeviceStandIn phone;
    phone.Install();
    qv::SDKManager::Instance();
    qv::SDKManager::roleAttribute() = qv::SDKManager::RoleAttribute{1, 2, "r", "3", ""};
    int answers = 0;
    qv::SDKManager::Instance().Pay(text, [&answers](int32_t) { ++answers; });
    const bool sent = !phone.calls().empty() && phone.calls().back().method == "PayItem";
    if (sent) {
        auto bag = nlohmann::ordered_json::parse(phone.calls().back().args.at(0), nullptr, false);
        QV_FUZZ_CHECK(bag.is_object() && !bag.empty(), "a sent payment is no JSON object");
        QV_FUZZ_CHECK(bag.begin().key() == "data_ins_key", "a sent payment does not start with its serial");
        for (const auto& [key, value] : bag.items())
            QV_FUZZ_CHECK(value.is_string(), "a payment member is no text");
    }
    engine::Runtime::TickFrames(2, 1.0 / 60.0);
    QV_FUZZ_CHECK(answers == 1, "a payment was neither answered by the phone nor refused");
}

void PushTable(const std::string& text) {
    qv::SDKPushXG::SetConfigSource(
        [&text](const std::string&) { return std::optional<std::vector<uint8_t>>(std::in_place, text.begin(), text.end()); });
    auto* push = engine::GameObject::Create("PushMgr")->AddComponent<qv::SDKPushXG>();
    auto config = push->LoadPushConfig("com.qv.client");
    if (config) QV_FUZZ_CHECK(text.find("com.qv.client") != std::string::npos, "a row of another package was taken");
    push->SetupPush();
    push->ShowNotifyDelay(1, 2, 3, 4, "t", "c");
}

void Analytics(qvfuzz::Input& in) {
    static const char* kCommands[] = {"GET_USER_IDENTIFY", "GET_DEVICE_ID", "SET_SUPER_PROPERTIES",
                                      "SET_USER_LOGIN_ID", "LOGIN_OUT",     "TRACK"};
    const char* command = kCommands[in.Below(std::size(kCommands))];
    const std::string text = in.Text(4096);
    const size_t before = qv::AnalyticsSDK::Default().events().size();
    qv::ThinkingData::CallPlugin(command, text);
    QV_FUZZ_CHECK(qv::AnalyticsSDK::Default().events().size() <= before + 1, "one command tracked more than once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    qvfuzz::Input in(data, size);
    const uint8_t kind = in.U8();
    if (kind % 3 == 2) {
        Analytics(in);
        return 0;
    }
    std::vector<uint8_t> rest = in.Rest();
    const std::string text(rest.begin(), rest.end());
    if (kind % 3 == 0)
        Payment(text);
    else
        PushTable(text);
    return 0;
}
