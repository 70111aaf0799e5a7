#include "scenes/ScenesSetup.h"

#include "cinematics/TutorialLinks.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "resources/ResourcesLinks.h"
#include "scenes/scheduler/SceneSchedulerNative.h"

namespace qv {

void RegisterScenesWithFrame() {
    FrameRegistry::RegisterManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    FrameLinks::Get().markFirstEnterHome = [] { GameHomeSceneControl::isFirstEnterHome = true; };
    // The bundle layer unloads released bundles at once during a collecting switch.
    ResourcesLinks::Get().isGCInThisLoading = [] { return SceneSchedulerNative::IsGCInThisLoading(); };
    // The tutorial's searches wait while a scene group loads.
    TutorialLinks::Get().isInLoading = [] { return SceneSchedulerNative::IsInLoading(); };
}

}  // namespace qv
