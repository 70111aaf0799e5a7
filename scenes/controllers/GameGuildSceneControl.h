// GameGuildSceneControl: the guild grounds' controller. It shows the players present as dolls
// with movers (the local player with the joystick), walks them on request, lets the others
// wander between the scene objects the scripts register, keeps their name labels and head
// words, hands the name of the farthest tapped object to a script callback and reports drags
// with their start point. One controller lives at a time (GetInst). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"
#include "scenes/controllers/SceneDollBase.h"
#include "scenes/controllers/SceneTapHelper.h"
#include "scenes/controllers/TouchPadDrag.h"

namespace engine {
class TapRecognizer;
class TouchPadRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class PlayerMoveController;

class GameGuildSceneControl : public SceneDollBase {
public:
    GameGuildSceneControl();
    ~GameGuildSceneControl() override;
    std::string TypeName() const override { return "GameGuildSceneControl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    static GameGuildSceneControl* GetInst();

    void CreateOtherPlayer(const std::string& model, int scale, int id, const std::string& name, glm::vec3 position,
                           bool wander, int headOffset, bool localPlayer);
    bool OnePlayerGoto(int id, glm::vec3 position);
    bool OnePlayerGotoObj(int id, engine::GameObject* target);
    void RemoveOnePlayer(int id);
    void RemoveAllPlayer();
    void SetSceneObjPos(int id, engine::Transform* node);
    bool GetSceneObjPos(int id, glm::vec3& position) const;
    static bool RandomPoint(glm::vec3 center, float radius, glm::vec3& point);
    static bool RandomPoint(glm::vec3 center, glm::vec3& point) { return RandomPoint(center, RandomPointRadius, point); }
    void ModifyPlayerNickName(int id, const std::string& name);
    void SetOnePlayerHeadWord(int id, const std::string& text, float duration, bool turnWithCamera);
    void Release();
    void SetPanLeftCallbackFunc(std::function<void(glm::vec2)> callback) { m_DragCallback = std::move(callback); }
    void SetJoyStickUIPenetrateArea(float widthFrac, float heightFrac);
    void AddExcludeOnUGUIModuleList(const std::string& name);
    void OnClickObjFunc(const std::vector<engine::RaycastHit>& hits);
    void WanderStep(PlayerMoveController* mover);

    engine::Ref<engine::Transform> m_OtherHeroRoot;
    std::function<void(std::string)> GetClickObjFun;
    std::string ClickObjParam;
    float PlayerMoveSpeed = 8;
    float PlayerMoveAcceleration = 100;
    float PlayerMoveAniSpeed = 1;
    bool IsCanJoyStickUntilAutoGoto = true;
    static float RandomPointRadius;
    float m_TapMaxDuration = 0.5f;
    float m_TapMaxMoveCm = 5;
    float m_DragThreshold = 1;

    PlayerMoveController* PlayerMover(int id) const;
    size_t PlayerCount() const { return m_Players.size(); }
    bool HasWanderTimer(int id) const { return m_WanderTimers.count(id) != 0; }
    SceneTapHelper& TapHelper() { return m_Tap; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnTap(engine::TapRecognizer& tap);
    void OnTouchPad(engine::TouchPadRecognizer& pad);
    void OnTouchPadComplete();
    void RemoveWanderTimer(int id);
    void RemovePlayer(int id, bool delayLabels);

    std::map<int, engine::Ref<PlayerMoveController>> m_Players;
    std::map<int, engine::Ref<engine::Transform>> m_SceneObjs;
    std::map<int, TimerMgr::TimerPtr> m_WanderTimers;
    SceneTapHelper m_Tap;
    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    std::shared_ptr<engine::TouchPadRecognizer> m_TouchPadRecognizer;
    TouchPadDrag m_Drag;
    std::function<void(glm::vec2)> m_DragCallback;
};

}  // namespace qv
