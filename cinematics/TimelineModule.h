// The timeline game module, registered by the game manager as "TimelineModule"; the game
// manager gives it every pass of both clocks. No timeline plays in this build yet, so its
// passes have nothing to advance. Main thread only.
#pragma once

#include "frame/GameModule.h"

namespace qv {

class TimelineModule : public GameModule {
public:
    TimelineModule() = default;
};

}  // namespace qv
