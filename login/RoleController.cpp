#include "login/RoleController.h"

#include "engine/core/Debug.h"
#include "engine/runtime/SessionSlot.h"
#include "net/Net.h"
#include "net/Player.h"
#include "net/proto/Packet.pb.h"

namespace qv {

std::shared_ptr<RoleController> RoleController::Instance() {
    auto& slot = engine::SessionSlot<std::shared_ptr<RoleController>>();
    if (!slot) slot = std::make_shared<RoleController>();
    return slot;
}

void RoleController::OnCreateRoleResponse(uint64_t roleId) {
    Player::Self().SetId(roleId);
    engine::Debug::Log("[RoleController] entering the new role " + std::to_string(roleId));
    Packet::EnterRoleReq request;
    request.set_roleid(roleId);
    Net::Instance().Send(Packet::ENTERROLE_REQ, request, true);
}

}  // namespace qv
