#include "login/RoleController.h"

#include "engine/runtime/SessionSlot.h"

namespace qv {

std::shared_ptr<RoleController> RoleController::Instance() {
    auto& slot = engine::SessionSlot<std::shared_ptr<RoleController>>();
    if (!slot) slot = std::make_shared<RoleController>();
    return slot;
}

}  // namespace qv
