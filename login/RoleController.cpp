/*
 * Carries the player from the role list into the game: each request records the reply it expects,
 * and each response handler picks the next step. A non-empty list or a created role leads to
 * EnterRole; an empty list hands control to the scripts. Only one awaited reply is remembered, so
 * a newer request replaces the older one.
 */
#include "login/RoleController.h"

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "foundation/Util.h"
#include "login/LoginManager.h"
#include "net/Net.h"
#include "net/Player.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {

std::shared_ptr<RoleController> RoleController::Instance() {
    // Must be a reference, so that the new object is stored in the session slot and not in a local
    // copy.
    auto& slot = engine::SessionSlot<std::shared_ptr<RoleController>>();
    if (!slot) slot = std::make_shared<RoleController>();
    return slot;
}

void RoleController::ListRole() {
    engine::Debug::Log("列举角色列表...");
    UI_Waiting_Panel_Manager::GetInstance().ShowUI(UI_Waiting_Panel_Manager::FloatType::NETCONNECTING);
    // Recorded before sending, so the id is in place whenever the reply is handled.
    awaited_ = Packet::LISTROLE_REP;
    Net::Instance().Send(Packet::LISTROLE_REQ, Packet::ListRoleReq(), true);
}

void RoleController::CreateRole(const std::string& nickname, int32_t role) {
    engine::Debug::Log("创建角色" + nickname + "...");
    UI_Waiting_Panel_Manager::GetInstance().ShowUI(UI_Waiting_Panel_Manager::FloatType::NETCONNECTING, 0.0f);
    Packet::CreateRoleReq request;
    request.set_nickname(nickname);
    request.set_role(role);
    awaited_ = Packet::CREATEROLE_REP;
    Net::Instance().Send(Packet::CREATEROLE_REQ, request, true);
}

// Leaves awaited_ alone and shows no overlay. The held list changes only in OnRemoveRoleResponse.
void RoleController::RemoveRole(uint64_t roleId) {
    engine::Debug::Log("删除角色" + std::to_string(roleId) + "...");
    Packet::RemoveRoleReq request;
    request.set_roleid(roleId);
    Net::Instance().Send(Packet::REMOVEROLE_REQ, request, true);
}

void RoleController::EnterRole(uint64_t roleId) {
    // The player's own id is set before the request goes out, without waiting for the server's
    // answer.
    Player::Self().SetId(roleId);
    engine::Debug::Log("登陆角色" + std::to_string(roleId) + "...");
    Packet::EnterRoleReq request;
    request.set_roleid(roleId);
    awaited_ = Packet::ENTERROLE_REP;
    Net::Instance().Send(Packet::ENTERROLE_REQ, request, true);
}

void RoleController::OnListRoleResponse(const std::vector<Packet::ListRoleRep::RoleInfo>& list) {
    roleList_ = list;
    if (!roleList_.empty()) {
        // The overlay from ListRole stays up on this path. awaited_ now names the entry reply, so
        // a ReplyArrived for the list after this does not clear it.
        EnterRole(roleList_.front().id());
        return;
    }
    if (UI_Waiting_Panel_Manager::IsExist())
        UI_Waiting_Panel_Manager::GetInstance().HideUI(UI_Waiting_Panel_Manager::FloatType::NETCONNECTING);
    // The link is optional, and it runs before the script's Enter call.
    if (auto release = LoginManager::links().releaseUpdateModule) release();
    const engine::lua::LuaValue args[] = {engine::lua::LuaValue(false)};
    Util::CallMethod("EnterGame", "Enter", args);
}

void RoleController::OnCreateRoleResponse(uint64_t roleId) { EnterRole(roleId); }

void RoleController::OnRemoveRoleResponse(uint64_t roleId) {
    for (auto it = roleList_.begin(); it != roleList_.end(); ++it) {
        if (it->id() == roleId) {
            roleList_.erase(it);
            // Returns at once because erase invalidates the iterator. An unknown id leaves the
            // list unchanged.
            return;
        }
    }
}

}  // namespace qv
