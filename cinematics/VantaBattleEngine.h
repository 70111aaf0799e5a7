// The battle presentation facade: the scene roots, the battle pause and stop events, the
// battle and touch cameras of the scene's "BattleCamera" object, pooled effects with an
// optional timed release, timelines spawned from their pools under "SkillRoot", and the
// clean-up of a battle. Every object reference is a cache looked up again once the object is
// destroyed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "resources/PoolCtrl.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace qv {

class BattleCamera;
class TouchCamera;

class VantaBattleEngine {
public:
    // ---- battle cameras ----
    // The scene's "BattleCamera" object (cameras looked up with it), or none (logged).
    static engine::GameObject* GetBattleCameraRoot();
    // Finds "BattleCamera/CameraNode/Camera" and its two camera components, logging what is
    // missing; a found battle camera is kept until it is destroyed.
    static void FindBattleCamera();
    static BattleCamera* BattleCam();
    static TouchCamera* TouchCam();
    // The camera operations do nothing while the cameras are not found.
    static void ActiveBattleCamera(bool enabled);
    static void ActiveTouchCamera(bool enabled);
    // Looks at the player's side node "BattleCamera/Force<max(1, PlayerForce)>/<pos node>",
    // pos 1 to 5; other values are logged and ignored.
    static void CameraLookAtPos(int pos, bool snap);
    // Only while the battle camera component is enabled; no snap.
    static void CameraLookAtActor(engine::GameObject* actor, bool evolution);
    // Kept for the scripts; native code reads the formation's player force.
    static inline int32_t PlayerForce = 0;

    // ---- effects and timelines ----
    // The pool "name" (made with the template, or loaded by name when none) under parent when
    // attach and parent are given, else under the effect root; the effect starts at parent's
    // place (or the root's), plays its particle systems and, for a release time other than 0,
    // returns to its pool after that much frame time (standing still while the battle is
    // paused, when pausable). None (logged "CreateEffect:kPool == null" or "Create
    // ParticleSystem Spawn failed:" + name) when no pool or no object.
    static PoolCtrl* CreateEffect(const std::string& name, engine::GameObject* parent, bool attach, float releaseTime,
                                  bool pausable, std::shared_ptr<engine::Template> tmpl);
    static PoolCtrl* PlayEffectOnPosition(const std::string& name, float x, float y, float z, float releaseTime);
    // Spawns the timeline "name" from its pool under the skill root and starts it. None (logged)
    // when there is no pool, no object, or the object carries no player (it goes back to its
    // pool). A run already over inside Initialize (length 0) is logged and still returned.
    static VantaCmtTimeLineCtrl* PlayTimeLine(const std::string& name, engine::GameObject* owner,
                                              engine::GameObject* target, PlayTimeLineMode mode, bool quiet,
                                              CameraAnimMode cameraMode);

    // ---- clean-up ----
    // StopAllTimeLine, then every pool cleared at once. A warning while paused: IsPause stays.
    static void Clear();
    // StopAllTimeLine, then every spawned object back to its pool. Same warning.
    static void Release();
    // The shared effect root, "ParticleSystemRoot".
    static engine::GameObject* GetEffectRoot() { return GetPSRoot(); }

    // Scene roots: the cached object, else the one found by name, else a new empty object of
    // that name kept across scene loads. A destroyed root is looked up again.
    static engine::GameObject* GetActorRoot();
    static engine::GameObject* GetSkillRoot();
    static engine::GameObject* GetPSRoot();

    // Battle pause and stop. Subscribers are called in subscription order on a snapshot taken
    // when the event is raised, so a handler may unsubscribe itself. IsPause outlives
    // StopAllTimeLine, Clear and Release: only Pause(false) clears it.
    using PauseEvent = std::function<void(bool)>;
    using StopEvent = std::function<void()>;
    static bool IsPause() { return s_IsPause; }
    static void Pause(bool pause);
    static void StopAllTimeLine();
    // Subscriptions return a non-zero token for the matching removal; unknown tokens are ignored.
    static int AddPauseHandler(PauseEvent handler);
    static void RemovePauseHandler(int token);
    static int AddStopHandler(StopEvent handler);
    static void RemoveStopHandler(int token);
    // Drops every subscriber and the pause state (a fresh process).
    static void ResetEvents();

private:
    static inline bool s_IsPause = false;
    static inline int s_NextToken = 0;
    static inline std::vector<std::pair<int, PauseEvent>> s_OnPause;
    static inline std::vector<std::pair<int, StopEvent>> s_OnStop;
};

}  // namespace qv
