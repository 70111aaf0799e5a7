// The camera game module, registered by the game manager as "CameraModule". It keeps the
// culling mask saved while the main camera is blanked; the game manager's tear-down forgets
// that mask through ResetModule before the next login. Main thread only.
#pragma once

#include <cstdint>

#include "frame/GameModule.h"

namespace qv {

class CameraModule : public GameModule {
public:
    CameraModule() = default;

    // Forgets the saved mask without putting it back on any camera.
    void ResetModule() { MaskCache = 0; }

    // Culling mask saved while the camera is blanked; 0 means nothing saved.
    int32_t MaskCache = 0;
};

}  // namespace qv
