#include "cinematics/CinematicsSetup.h"

#include <memory>

#include "cinematics/TimelineModule.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/core/GameObject.h"
#include "frame/FrameRegistry.h"
#include "resources/ResourcesLinks.h"

namespace qv {

void RegisterCinematicsWithFrame() {
    FrameRegistry::RegisterGameModule("TimelineModule", [] { return std::make_shared<TimelineModule>(); });

    // The resource layer's pools follow the battle pause and live under the battle roots; a
    // preloaded timeline makes its commands' pools at once.
    ResourcesLinks& resources = ResourcesLinks::Get();
    resources.isBattlePaused = [] { return VantaBattleEngine::IsPause(); };
    resources.getActorRoot = [] { return VantaBattleEngine::GetActorRoot(); };
    resources.getSkillRoot = [] { return VantaBattleEngine::GetSkillRoot(); };
    resources.preloadTimeline = [](engine::GameObject* object) {
        if (auto* timeline = object ? object->GetComponent<VantaCmtTimeLineCtrl>() : nullptr) timeline->PreloadSync();
    };
}

}  // namespace qv
