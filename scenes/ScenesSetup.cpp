#include "scenes/ScenesSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "cinematics/TutorialLinks.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "render/RenderLinks.h"
#include "resources/ResourcesLinks.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "scenes/scheduler/SceneSchedulerNative.h"

namespace qv {

void RegisterScenesWithFrame() {
    FrameRegistry::RegisterManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    FrameLinks::Get().markFirstEnterHome = [] { GameHomeSceneControl::isFirstEnterHome = true; };
    // The bundle layer unloads released bundles at once during a collecting switch.
    ResourcesLinks::Get().isGCInThisLoading = [] { return SceneSchedulerNative::IsGCInThisLoading(); };
    // Effects find their scene objects (the shadow projector) among the scheduler's scenes.
    RenderLinks::Get().findSceneObject = [](const std::string& name) { return SceneSchedulerNative::Find(name); };
    // The scene controllers that scene files name.
    engine::ComponentRegistry::Register<GameTownSceneControl>("GameTownSceneControl");
    engine::ComponentRegistry::Register<GameHomeSceneControl>("GameHomeSceneControl");
    engine::ComponentRegistry::Register<GameGuildSceneControl>("GameGuildSceneControl");
    // The tutorial's searches wait while a scene group loads.
    TutorialLinks::Get().isInLoading = [] { return SceneSchedulerNative::IsInLoading(); };
}

}  // namespace qv
