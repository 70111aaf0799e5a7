// Zone effects in the town: a zone object's AreaEffectConfigObj names its configurations, each
// an animator with a start and a stop flag. The town scene controller calls StartEffect and
// StopEffect (after each configuration's own delays) as the player enters and leaves the zone;
// the component clears a stop flag once the animator is back in its resting state "Default".
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace qv {

class AreaEffectConfig {
public:
    static constexpr const char* kRestState = "Default";

    // Set when the owning component starts: "<object name>_<index>".
    std::string m_Name;
    engine::Ref<engine::Animator> m_EffectAnimator;
    float m_StartDelayTime = 0;
    // Empty: no start flag.
    std::string m_StartParam = "Start";
    float m_StopDelayTime = 0;
    // Empty: no stop flag.
    std::string m_StopParam = "Stop";

    void StartEffect();
    void StopEffect();
    // Clears the stop flag once layer 0 of the animator has reached "Default".
    void CheckStop();
};

class AreaEffectConfigObj : public engine::Component {
public:
    std::string TypeName() const override { return "AreaEffectConfigObj"; }

    // Entries may be empty (unset in the scene); they are skipped.
    std::vector<std::shared_ptr<AreaEffectConfig>> m_Configs;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace qv
