// "global_config.json" (review mode only) and its review-switch rules ("sdksetreview"): which
// channels or packages switch to another server group folder. One record for the process; the
// engine's reset drops it. Main thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/JsonConfigBase.h"

namespace qv {

enum class ReviewChannelType : int32_t { MainChannel = 0, SubChannel = 1 };

struct ReviewSwitchRule {
    int32_t channel_type = 0;
    std::optional<std::vector<int32_t>> channels;
    std::optional<std::vector<std::string>> packages;
    std::string switch_name;
};
// Members matched by name; absent or null members keep the defaults. Wrong types throw.
void from_json(const nlohmann::json& j, ReviewSwitchRule& rule);

class ReviewSwitchConfig {
public:
    static constexpr const char* KeyName = "sdksetreview";
    std::vector<ReviewSwitchRule> rules;

    // The first rule, in file order, matching by channel or by package: (true, its switch
    // name); else (false, "").
    std::pair<bool, std::string> CheckCanSwitch(int32_t channel, const std::string& identifier) const;
};

class GlobalConfigMgr : public JsonConfigBase {
public:
    static GlobalConfigMgr& instance();

    // The file's members as read; none before the first load.
    std::optional<nlohmann::json> root;
    std::optional<ReviewSwitchConfig> reviewSwitch;

    // reviewSwitch's answer; (false, "") without a rule set.
    std::pair<bool, std::string> CheckNeedSwitchReview(int32_t channel, const std::string& identifier) const;
    // Empties root in place; the rule set stays.
    void Clear() {
        if (root) *root = nlohmann::json::object();
    }

protected:
    RootKind Root() const override { return RootKind::ValueMap; }
    void Parse(const nlohmann::json& rootValue) override;
};

}  // namespace qv
