// The battle presentation's effect and timeline services, in the form the actors need before
// the battle presentation itself exists: pooled effects spawned by name under a parent or the
// shared effect root, released after their life, and pooled timelines under "SkillRoot".
// Pools are those the resource layer made for the names. Main thread only.
#pragma once

#include <memory>
#include <string>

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
    // The shared effect root (found or created, kept across scene loads).
    static engine::GameObject* GetEffectRoot();
};

}  // namespace qv
