/*
 * Reads the review-switch rules out of a JSON object and answers whether a channel or package
 * falls under one. Parse keeps a copy of the whole object in root and converts the rule list
 * through from_json into reviewSwitch, which CheckNeedSwitchReview then consults. The two are
 * replaced separately: a file without the rule list renews root and leaves the earlier rules in
 * force.
 */
#include "foundation/GlobalConfigMgr.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/SessionSlot.h"
#include "foundation/DebugLog.h"

namespace qv {

// The JSON library finds this overload by argument-dependent lookup when Parse asks for a vector
// of rules, so it has to stay in the namespace of ReviewSwitchRule.
void from_json(const nlohmann::json& j, ReviewSwitchRule& rule) {
    if (!j.is_object()) throw std::runtime_error("a review-switch rule is not an object");
    auto member = [&j](const char* name) -> const nlohmann::json* {
        auto it = j.find(name);
        return it == j.end() || it->is_null() ? nullptr : &*it;
    };
    if (const auto* v = member("channel_type")) rule.channel_type = v->get<int32_t>();
    if (const auto* v = member("channels")) rule.channels = v->get<std::vector<int32_t>>();
    if (const auto* v = member("packages")) rule.packages = v->get<std::vector<std::string>>();
    if (const auto* v = member("switch_name")) rule.switch_name = v->get<std::string>();
}

std::pair<bool, std::string> ReviewSwitchConfig::CheckCanSwitch(int32_t channel, const std::string& identifier) const {
    for (const ReviewSwitchRule& rule : rules) {
        bool byChannel = false;
        // A negative channel leaves the package list as the only way to match.
        if (channel >= 0 && rule.channels) {
            byChannel = std::any_of(rule.channels->begin(), rule.channels->end(), [&](int32_t c) {
                // Main channels compare without their last four digits: 120001 and 129999 both
                // give 12, while 130001 gives 13. A channel_type other than these two matches no
                // channel.
                if (rule.channel_type == static_cast<int32_t>(ReviewChannelType::MainChannel))
                    return channel / 10000 == c / 10000;
                if (rule.channel_type == static_cast<int32_t>(ReviewChannelType::SubChannel)) return channel == c;
                return false;
            });
        }
        const bool byPackage =
            rule.packages && !identifier.empty() &&
            std::find(rule.packages->begin(), rule.packages->end(), identifier) != rule.packages->end();
        if (byChannel || byPackage) return {true, rule.switch_name};
    }
    return {false, ""};
}

GlobalConfigMgr& GlobalConfigMgr::instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<GlobalConfigMgr>>();
    if (!slot) slot = std::make_unique<GlobalConfigMgr>();
    return *slot;
}

std::pair<bool, std::string> GlobalConfigMgr::CheckNeedSwitchReview(int32_t channel,
                                                                    const std::string& identifier) const {
    if (!reviewSwitch) return {false, ""};
    return reviewSwitch->CheckCanSwitch(channel, identifier);
}

void GlobalConfigMgr::Parse(const nlohmann::json& rootValue) {
    Clear();
    if (rootValue.is_null()) {
        DebugLog::LogE("GlobalConfigMgr Parse Error:base node is not dictionary");
        return;
    }
    // Stored before the rules are checked, so root already holds the new file when a bad rule list
    // throws.
    root = rootValue;
    auto it = rootValue.find(ReviewSwitchConfig::KeyName);
    if (it != rootValue.end()) {
        // A null rule list is as unreadable as any other non-list: the load fails and the
        // earlier rule set stays.
        if (!it->is_array())
            throw std::runtime_error(std::string("GlobalConfigMgr: \"") + ReviewSwitchConfig::KeyName +
                                     "\" is not a list of rules");
        // Built aside and moved in last: a rule with a wrong type throws here without touching
        // reviewSwitch.
        ReviewSwitchConfig config;
        config.rules = it->get<std::vector<ReviewSwitchRule>>();
        reviewSwitch = std::move(config);
    }
}

}  // namespace qv
