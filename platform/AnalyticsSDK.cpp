/*
 * Events and login state live in the session's recorder object, while the two ids are function
 * statics outside it, which is why replacing the object in reset leaves them unchanged.
 */
#include "platform/AnalyticsSDK.h"

#include <cstdio>
#include <random>

#include "engine/core/SessionSlot.h"

namespace qv {
namespace {

// 32 hexadecimal digits from the system's random source.
std::string RandomId() {
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Eight digits and the terminating zero. Padding keeps the length fixed: 0x1a becomes
        // 0000001a.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        id += part;
    }
    return id;
}

const std::string& ProcessDistinctId() {
    static const std::string id = RandomId();
    return id;
}

const std::string& ProcessDeviceId() {
    static const std::string id = RandomId();
    return id;
}

}  // namespace

AnalyticsSDK& AnalyticsSDK::Default() { return engine::SessionSlot<AnalyticsSDK>(); }

std::optional<std::string> AnalyticsSDK::Track(const std::string& name, const nlohmann::ordered_json& properties) {
    // A refused event is not recorded, so events() holds accepted ones only.
    if (failTracking) return "the analytics SDK refused the event " + name;
    events_.push_back({name, properties});
    return std::nullopt;
}

std::string AnalyticsSDK::GetDistinctId() const { return ProcessDistinctId(); }
std::string AnalyticsSDK::GetDeviceId() const { return ProcessDeviceId(); }

}  // namespace qv
