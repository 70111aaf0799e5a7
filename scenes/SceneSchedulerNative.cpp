/*
 * Copies the bundle-mode setting on Awake and has a runtime reset set the first-entry flag again.
 */
#include "scenes/SceneSchedulerNative.h"

#include "engine/runtime/Runtime.h"
#include "frame/AppConst.h"

namespace qv {

bool GameHomeSceneControl::isFirstEnterHome = true;

void SceneSchedulerNative::Awake() {
    // A function-local static is initialised once, so a later Awake adds no second handler.
    static const bool hooked = [] {
        engine::Runtime::AddResetHandler([] { GameHomeSceneControl::isFirstEnterHome = true; });
        return true;
    }();
    (void)hooked;
    sceneBundleMode_ = AppConst::SceneBundleMode;
}

}  // namespace qv
