#include "cinematics/CinematicsSetup.h"

#include <memory>

#include "cinematics/TimelineModule.h"
#include "frame/FrameRegistry.h"

namespace qv {

void RegisterCinematicsWithFrame() {
    FrameRegistry::RegisterGameModule("TimelineModule", [] { return std::make_shared<TimelineModule>(); });
}

}  // namespace qv
