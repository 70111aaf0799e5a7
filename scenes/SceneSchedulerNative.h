// The scene scheduler's manager, added at start-up as "SceneScheduler". Scene groups are not
// scheduled yet; it notes whether scenes come from bundles. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"

namespace qv {

class SceneSchedulerNative : public Manager {
public:
    std::string TypeName() const override { return "SceneSchedulerNative"; }
    bool sceneBundleMode() const { return sceneBundleMode_; }

protected:
    void Awake() override;

private:
    bool sceneBundleMode_ = true;
};

// The home scene's controller; only its first-entry flag exists yet.
class GameHomeSceneControl {
public:
    // True at start; the game manager's tear-down sets it again.
    static bool isFirstEnterHome;
};

}  // namespace qv
