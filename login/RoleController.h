// The role game module (a singleton), registered by the game manager as "RoleController".
// Of the role flow only the entry of a newly created role is built yet. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/GameModule.h"

namespace qv {

class RoleController : public GameModule {
public:
    // Created on first use; dropped by the runtime reset.
    static std::shared_ptr<RoleController> Instance();

    // Enters the new role at once: the player record takes its id and EnterRoleReq goes out.
    void OnCreateRoleResponse(uint64_t roleId);
};

}  // namespace qv
