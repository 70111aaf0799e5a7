// The in-app analytics SDK, as this build has it: an in-memory recorder with the SDK's
// operations (track an event with a property object, the distinct id and the device id, super
// properties, log in with an account id, log out). Both ids are random per process and never
// stored. `failTracking` makes every track fail with an error text, as a broken SDK would. The
// recorded state is reset with the runtime; the ids stay for the process. Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class AnalyticsSDK {
public:
    struct Event {
        std::string name;
        nlohmann::ordered_json properties;
    };

    static AnalyticsSDK& Default();

    // None on success, else the failure's text.
    std::optional<std::string> Track(const std::string& name, const nlohmann::ordered_json& properties);
    std::string GetDistinctId() const;
    std::string GetDeviceId() const;
    void SetSuperProperties(const nlohmann::ordered_json& properties) { superProperties_ = properties; }
    void Login(const std::string& accountId) { loginId_ = accountId; }
    void Logout() { loginId_.reset(); }

    bool failTracking = false;
    const std::vector<Event>& events() const { return events_; }
    const nlohmann::ordered_json& superProperties() const { return superProperties_; }
    const std::optional<std::string>& loginId() const { return loginId_; }

    void reset() { *this = AnalyticsSDK(); }

private:
    std::vector<Event> events_;
    nlohmann::ordered_json superProperties_ = nlohmann::ordered_json::object();
    std::optional<std::string> loginId_;
};

}  // namespace qv
