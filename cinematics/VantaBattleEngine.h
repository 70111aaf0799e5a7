// The battle presentation's effect and timeline services, in the form the actors need before
// the battle presentation itself exists: pooled effects spawned by name under a parent or the
// shared effect root, released after their life, and pooled timelines under "SkillRoot".
// Pools are those the resource layer made for the names. Main thread only.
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
}

namespace qv {

class VantaBattleEngine {
public:
    // None (logged "CreateEffect:kPool == null" or "Create ParticleSystem Spawn failed:" + name)
    // when the effect's pool is missing or refuses to spawn.
    static PoolCtrl* CreateEffect(const std::string& name, engine::GameObject* parent, bool follow, float life,
                                  int releaseMode, std::shared_ptr<engine::Template> tmpl);
    static PoolCtrl* PlayEffectOnPosition(const std::string& name, float x, float y, float z, float life);
    static VantaCmtTimeLineCtrl* PlayTimeLine(const std::string& name, engine::GameObject* caster,
                                              engine::GameObject* target, PlayTimeLineMode mode, int startFlag,
                                              CameraAnimMode cameraMode);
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
