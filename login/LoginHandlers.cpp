/*
 * Turns each login reply into a call on the login manager or the role controller, after decoding
 * the body into its protobuf message. The handlers keep no state of their own: what a reply
 * changes lives in the singletons they call. The token verdict and the queue and ready notices go
 * to the login manager, which may be absent and is tested before each use. Role list and role
 * entry replies first report their arrival to the role controller, then branch on the error code.
 * Their failures end in the message box whose OK leads to a logout.
 */
#include "login/LoginHandlers.h"

#include <vector>

#include "engine/core/Debug.h"
#include "foundation/Client.h"
#include "foundation/LanguageService.h"
#include "foundation/Util.h"
#include "frame/FrameLinks.h"
#include "login/LoginManager.h"
#include "login/LoginRecord.h"
#include "login/RoleController.h"
#include "net/MessageManager.h"
#include "net/Player.h"
#include "net/ProtoCodec.h"
#include "net/proto/Packet.pb.h"
#include "platform/SDKManager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {
namespace {

void Log(const std::string& line) { engine::Debug::Log(line); }

// The existence test comes first, so GetInstance is reached only when there is a manager whose
// overlay can be hidden.
void HideConnecting() {
    if (UI_Waiting_Panel_Manager::IsExist())
        UI_Waiting_Panel_Manager::GetInstance().HideUI(UI_Waiting_Panel_Manager::FloatType::NETCONNECTING);
}

// Shared by the token error cases. Without a login manager only the log line remains, as there is
// nobody to take the verdict.
void TokenRefused(const char* line, LoginManager::ErrorCodeVerify code) {
    Log(line);
    LoginManager* login = LoginManager::Instance();
    if (!login) return;
    login->OnGameVerifyRep(false);
    // Set after the event: the waiting step reads it at its next resume.
    login->errorcode_verify = code;
}

// A role reply that does not decode leaves the road without an answer: the overlay comes down
// and the player is told, as for a failed entry, instead of waiting behind the overlay for ever.
void RoleReplyUnreadable(uint16_t id) {
    // The id alone is enough to mark the reply as arrived, so this works without a decoded body.
    // An unreadable entry reply, for example, reports 14 here and logs "role reply 14 does not
    // decode".
    RoleController::Instance()->ReplyArrived(id);
    engine::Debug::LogError("[LoginManager] role reply " + std::to_string(id) + " does not decode");
    HideConnecting();
    ShowRoleFailureBox();
}

}  // namespace

// Needs the frame's message box link; when that is unset, an error is logged and no box or logout
// follows.
void ShowRoleFailureBox() {
    const FrameLinks& frame = FrameLinks::Get();
    if (!frame.showMessageBox) {
        engine::Debug::LogError("[LoginManager] no message box for hint 38");
        return;
    }
    MessageBoxRequest box;
    box.content = LanguageService::Instance().GetFromFileWithParam(TextType::HINT, 38, {});
    box.onOk = [] {
        // The close link is looked up when OK is pressed, not captured when the box is built, so
        // the link in force at that moment is used. An unset link skips the closing but not the
        // logout.
        if (const auto& close = FrameLinks::Get().closeMessageBox) close();
        SDKManager::Instance().Logout();
    };
    frame.showMessageBox(std::move(box));
}

void PacketHandlerTokenLoginRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtoCodec::Deserialize<Packet::TokenLoginRep>(body);
    if (!rep) return;
    using E = Packet::TokenLoginRep;
    using V = LoginManager::ErrorCodeVerify;
    switch (rep->errcode()) {
        case E::SUCCESS:
            if (LoginManager* login = LoginManager::Instance()) login->OnGameVerifyRep(true);
            // The zone record is added on success even when no login manager exists.
            LoginRecord::Add({Client::Zone, 1});
            break;
        case E::PARAM_ERROR:
            TokenRefused("登陆失败，参数错误", V::VERIFY_ERROR_GAME_VERIFY);
            break;
        case E::VERIFY_ERROR:
            TokenRefused("登陆失败，验证错误", V::VERIFY_ERROR_GAME_VERIFY);
            break;
        case E::LOAD_ERROR:
            // Overload is the one refusal with its own verify code; the other three share
            // VERIFY_ERROR_GAME_VERIFY and differ only in their log line.
            TokenRefused("登陆失败，超过负载", V::VERIFY_ERROR_GAME_OVERLOAD);
            break;
        case E::UNKNOWN_ERROR:
            TokenRefused("登陆失败，未知错误", V::VERIFY_ERROR_GAME_VERIFY);
            break;
    }
}

void PacketHandlerQueueInfoSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::QueueInfoSync>(body);
    if (!sync) return;
    if (LoginManager* login = LoginManager::Instance()) login->QueueToEnterGame(sync->waitnum());
}

void PacketHandlerGameReadyNtf::OnMessage(std::span<const uint8_t> body) {
    // The decoded message is not kept: decoding only decides whether the notice counts.
    if (!ProtoCodec::Deserialize<Packet::GameReadyNtf>(body)) return;
    if (LoginManager* login = LoginManager::Instance()) login->ReadyToEnterGame();
}

void PacketHandlerListRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtoCodec::Deserialize<Packet::ListRoleRep>(body);
    if (!rep) {
        RoleReplyUnreadable(kId);
        return;
    }
    // Reported before the error code is looked at, so a refusal counts as an answer too.
    RoleController::Instance()->ReplyArrived(kId);
    using E = Packet::ListRoleRep;
    switch (rep->errcode()) {
        case E::SUCCESS: {
            Log("列举角色成功");
            std::vector<E::RoleInfo> list(rep->rolelist().begin(), rep->rolelist().end());
            RoleController::Instance()->OnListRoleResponse(list);
            return;
        }
        case E::PARAM_ERROR:
            Log("列举角色失败，参数错误");
            break;
        case E::UNKNOWN_ERROR:
            Log("列举角色失败，未知错误");
            break;
    }
    // The road cannot go on without a role list: the overlay comes down and the player is told.
    HideConnecting();
    // Success returned inside the switch, so only failures get here.
    ShowRoleFailureBox();
}

// Unlike list and entry, removal reports no arrival to the controller, and a failure is only
// logged, with no box.
void PacketHandlerRemoveRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtoCodec::Deserialize<Packet::RemoveRoleRep>(body);
    if (!rep) return;
    using E = Packet::RemoveRoleRep;
    switch (rep->errcode()) {
        case E::SUCCESS:
            Log("删除角色成功");
            RoleController::Instance()->OnRemoveRoleResponse(rep->roleid());
            break;
        case E::PARAM_ERROR:
            Log("删除角色失败，参数错误");
            break;
        case E::UNKNOWN_ERROR:
            Log("删除角色失败，未知错误");
            break;
    }
}

void PacketHandlerEnterRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtoCodec::Deserialize<Packet::EnterRoleRep>(body);
    if (!rep) {
        RoleReplyUnreadable(kId);
        return;
    }
    RoleController::Instance()->ReplyArrived(kId);
    using E = Packet::EnterRoleRep;
    switch (rep->errcode()) {
        case E::SUCCESS: {
            Log("进入游戏成功");
            // The link is optional and is copied into a local before the call. The update module
            // is released before the scripts enter the game; the player record and the SDK are
            // told after that.
            if (auto release = LoginManager::links().releaseUpdateModule) release();
            const engine::lua::LuaValue args[] = {engine::lua::LuaValue(true)};
            Util::CallMethod("EnterGame", "Enter", args);
            Player::Self().OnLogin();
            SDKManager::Instance().OnRoleLogin();
            return;
        }
        case E::PARAM_ERROR:
            HideConnecting();
            Log("进入游戏失败，参数错误");
            break;
        case E::UNKNOWN_ERROR:
            HideConnecting();
            Log("进入游戏失败，未知错误");
            break;
    }
    ShowRoleFailureBox();
}

// Each registration takes its id from the class's own kId, the value its constructor also passes
// to the base, so the two cannot differ.
void ProvideLoginHandlers() {
    MessageManager::ProvideHandler<PacketHandlerTokenLoginRep>(PacketHandlerTokenLoginRep::kId);
    MessageManager::ProvideHandler<PacketHandlerListRoleRep>(PacketHandlerListRoleRep::kId);
    MessageManager::ProvideHandler<PacketHandlerRemoveRoleRep>(PacketHandlerRemoveRoleRep::kId);
    MessageManager::ProvideHandler<PacketHandlerEnterRoleRep>(PacketHandlerEnterRoleRep::kId);
    MessageManager::ProvideHandler<PacketHandlerGameReadyNtf>(PacketHandlerGameReadyNtf::kId);
    MessageManager::ProvideHandler<PacketHandlerQueueInfoSync>(PacketHandlerQueueInfoSync::kId);
}

}  // namespace qv
