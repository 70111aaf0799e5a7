// The role game module (a singleton), registered by the game manager as "RoleController".
// The role flow is not built yet. Main thread only.
#pragma once

#include <memory>

#include "frame/GameModule.h"

namespace qv {

class RoleController : public GameModule {
public:
    // Created on first use; dropped by the runtime reset.
    static std::shared_ptr<RoleController> Instance();
};

}  // namespace qv
