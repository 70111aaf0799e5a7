// AdvChallengeCtrl: the challenge view of the adventure map. Switched on by the scripts it
// hides the map's entry objects, stops the map's taps and shows the boss anchors; it flies the
// camera (through a lerp-move camera) to a boss and back to the map's current curve pose, then
// lets the map camera drive again. Taps on boss objects (layer 17) go to a script function by
// object name. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class TapRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class AdventureMapCtrl;
class LerpMoveCamera;

class AdvChallengeCtrl : public engine::Component {
public:
    AdvChallengeCtrl();
    ~AdvChallengeCtrl() override;
    std::string TypeName() const override { return "AdvChallengeCtrl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    static constexpr uint32_t kBossLayerMask = 0x20000;

    // Scene references.
    engine::Ref<AdventureMapCtrl> m_kMapCtrl;
    engine::Ref<engine::GameObject> m_kMapFuncEnter;
    engine::Ref<engine::Transform> m_kBossAnchors;
    engine::Ref<LerpMoveCamera> m_kCamLerp;

    // Scripts: TapAction gets (LuaSelf or nil, the tapped object's name).
    engine::lua::LuaTable LuaSelf;
    engine::lua::LuaFunction TapAction;

    void EnableCtrl(bool on);
    void Focus(int index, bool immediate);
    void Back();
    void Reset();
    engine::Transform* GetBossAnchor(int index) const;
    void ResumeMapCtrl();
    void OnChallengeTap(engine::TapRecognizer& tap);

    bool Focused() const { return m_Focused; }
    bool MapResumeAllowed() const { return m_MapResumeAllowed; }
    engine::TapRecognizer& TapRecognizer() { return *m_TapRecognizer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The camera mover's finish notice goes to ResumeMapCtrl (the mover may be set after
    // creation, so this is repeated before each flight).
    void HookCamLerp();

    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    engine::Ref<AdventureMapCtrl> m_FileIslandMapCtrl;
    bool m_MapResumeAllowed = false;
    bool m_Focused = false;
    glm::vec3 m_SavedCamPos{0.0f};
    glm::quat m_SavedCamRot{1, 0, 0, 0};
    engine::Ref<engine::Transform> m_FocusAnchor;
};

}  // namespace qv
