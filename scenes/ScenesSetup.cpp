#include "scenes/ScenesSetup.h"

#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "scenes/SceneSchedulerNative.h"

namespace qv {

void RegisterScenesWithFrame() {
    FrameRegistry::RegisterManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    FrameLinks::Get().markFirstEnterHome = [] { GameHomeSceneControl::isFirstEnterHome = true; };
}

}  // namespace qv
