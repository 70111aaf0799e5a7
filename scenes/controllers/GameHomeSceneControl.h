// GameHomeSceneControl: the home scene's controller. It creates and releases the player's own
// hero as a doll with a mover at the hero root, keeps the hero's model registered as a caster
// of the projected shadow, hands the name of the nearest tapped object to a script callback,
// and shows or hides the hero, the scene objects' colliders and the bubble canvas when a
// screen covers the home. One controller lives at a time (GetInst). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "scenes/controllers/SceneDollBase.h"
#include "scenes/controllers/SceneTapHelper.h"

namespace engine {
class TapRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class PlayerMoveController;

class GameHomeSceneControl : public SceneDollBase {
public:
    GameHomeSceneControl();
    ~GameHomeSceneControl() override;
    std::string TypeName() const override { return "GameHomeSceneControl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The live controller, or none (also once it is destroyed).
    static GameHomeSceneControl* GetInst();
    // Kept for the scripts; true at start, set again by the game manager's tear-down.
    static bool isFirstEnterHome;

    // The name and position are accepted and not used: the hero stands at the root's origin.
    void CreateHomePlayer(const std::string& model, int scale, int playerId, const std::string& name,
                          glm::vec3 position);
    void ReleaseObj();
    void ResetModelShadowCaster();
    void OnClickObjFunc(const std::vector<engine::RaycastHit>& hits);
    void SetCanHideObjShowState(bool show, bool includeHero);
    void AddExcludeOnUGUIModuleList(const std::string& name);

    engine::Ref<engine::Transform> m_OwnHeroRoot;
    engine::Ref<engine::Transform> m_SceneObjsRoot;
    std::function<void(std::string)> GetClickObjFun;
    std::string ClickObjParam;
    float m_TapMaxDuration = 0.5f;
    float m_TapMaxMoveCm = 5;

    PlayerMoveController* OwnMover() const { return m_OwnMover.get(); }
    SceneTapHelper& TapHelper() { return m_Tap; }
    const std::shared_ptr<engine::TapRecognizer>& TapRecognizer() const { return m_TapRecognizer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void AddTouchRecognizers();
    void RemoveTouchRecognizers();
    void OnTap(engine::TapRecognizer& tap);
    void OnHomePlayerLoaded(DollControl* doll);

    engine::Ref<PlayerMoveController> m_OwnMover;
    SceneTapHelper m_Tap;
    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
};

}  // namespace qv
