// What the message handlers call outside the network code: the login manager, the role
// controller and the channel-SDK manager, each a slot that its owner (login/, platform/) fills
// at start-up; the message box and the waiting overlay are reached through the frame's panel
// slots (frame/FrameLinks.h). An empty slot is skipped. The runtime reset keeps the slots
// (wiring, not state). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Packet {
class Token;
}

namespace qv {

struct HandlerLinks {
    // LoginManager.OnLoginVerifyRep (ok, token or null) and its errorcode_verify setter.
    std::function<void(bool ok, const Packet::Token* token)> onLoginVerifyRep;
    std::function<void(int32_t code)> setErrorCodeVerify;
    // LoginManager.OnLogout with the reason (a member of LogoutNtf.Reason).
    std::function<void(int32_t reason)> onLogout;
    // RoleController.OnCreateRoleResponse (role id).
    std::function<void(uint64_t roleId)> onCreateRoleResponse;
    // RoleController.ReplyArrived (message id): a role reply came, whatever its outcome.
    std::function<void(uint16_t id)> onRoleReplyArrived;
    // SDKManager.OnSDKLoginGame (user id, name, token), OnRoleCreate (role id, nickname,
    // creation time), OnPlyerLogin (creation time).
    std::function<void(const std::string&, const std::string&, const std::string&)> onSDKLoginGame;
    std::function<void(uint64_t, const std::string&, uint64_t)> onRoleCreate;
    std::function<void(uint64_t)> onPlyerLogin;

    static HandlerLinks& Get();
};

}  // namespace qv
