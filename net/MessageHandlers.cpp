/*
 * Turns server messages into changes of the player and guild records and the server clock, and
 * into calls through the start-up slots. Apart from the ping's, each OnMessage decodes its body
 * first and returns before touching anything if that fails. Where a message both updates a record
 * and calls a slot, the record is written first, so a callback reading Player::Self sees the new
 * data. ProvideMessageHandlers has to run before MessageManager::OnStart, which creates the
 * handlers.
 */
#include "net/MessageHandlers.h"

#include "engine/core/Debug.h"
#include "foundation/LanguageService.h"
#include "foundation/ServerTime.h"
#include "frame/FrameLinks.h"
#include "net/Guild.h"
#include "net/HandlerLinks.h"
#include "net/MessageManager.h"
#include "net/Player.h"
#include "net/ProtoCodec.h"
#include "net/proto/Packet.pb.h"

namespace qv {
namespace {

// Works for any slot that tests as a bool, so HandlerLinks and FrameLinks share it. Arguments are
// evaluated even when the slot is empty, but nothing is moved out of them then.
template <class Fn, class... Args>
void Call(const Fn& fn, Args&&... args) {
    if (fn) fn(std::forward<Args>(args)...);
}

void Log(const std::string& line) { engine::Debug::Log(line); }

// Ends a failed login: the callback gets false and no token, then the setter gets the code. With
// nullopt the setter is not called, so an earlier verify code is not overwritten here.
void Refuse(const char* line, std::optional<int32_t> code) {
    Log(line);
    const HandlerLinks& links = HandlerLinks::Get();
    Call(links.onLoginVerifyRep, false, nullptr);
    // Set after the callback: the login road reads it on its next step.
    if (code) Call(links.setErrorCodeVerify, *code);
}

}  // namespace

// A plain function-local static instead of a session slot, which is why links filled once at
// start-up outlive a runtime reset.
HandlerLinks& HandlerLinks::Get() {
    static HandlerLinks links;
    return links;
}

// The body is not even decoded. Id 1 is still provided, since OnStart warns about a slot without a
// creator.
void PacketHandlerClientPingRep::OnMessage(std::span<const uint8_t>) {}

void PacketHandlerLoginRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtoCodec::Deserialize<Packet::LoginRep>(body);
    if (!rep) return;
    using E = Packet::LoginRep;
    E::ErrorCode code = rep->errcode();
    // Without this check token() would return protobuf's default Token, and the player's account
    // id and name would be overwritten with defaults while the login counted as successful. As
    // UNKNOWN_ERROR it goes to Refuse instead.
    if (code == E::SUCCESS && !rep->has_token()) {
        Log("登陆成功但没有令牌，按未知错误处理");
        code = E::UNKNOWN_ERROR;
    }
    // A PASSWORD_ERROR, for example, reaches onLoginVerifyRep as false with a null token and then
    // setErrorCodeVerify as 2. UNKNOWN_ERROR is the one failure that carries no code.
    switch (code) {
        case E::SUCCESS: {
            const Packet::Token& token = rep->token();
            Player::Self().SetAccid(token.accid());
            Player::Self().SetAccname(token.accname());
            Log("登陆成功，accid = " + std::to_string(token.accid()) +
                ", expiretime = " + std::to_string(token.expirytime()));
            const HandlerLinks& links = HandlerLinks::Get();
            // The token lives inside rep, so the pointer is valid only during this call; a
            // callback that needs it later must copy it.
            Call(links.onLoginVerifyRep, true, &token);
            Call(links.onSDKLoginGame, rep->userid(), rep->username(), rep->usertoken());
            break;
        }
        case E::PARAM_ERROR: Refuse("登陆失败，参数错误", 1); break;
        case E::PASSWORD_ERROR: Refuse("登陆失败，密码错误", 2); break;
        case E::FIRSTCREATE_ERROR: Refuse("登陆失败，账号首创", 4); break;
        case E::NUMLIMIT_ERROR: Refuse("登陆失败，数量限制", 6); break;
        case E::UNKNOWN_ERROR: Refuse("登陆失败，未知错误", std::nullopt); break;
    }
}

void PacketHandlerCreateRoleRep::OnMessage(std::span<const uint8_t> body) {
    auto rep = ProtoCodec::Deserialize<Packet::CreateRoleRep>(body);
    if (!rep) return;
    const HandlerLinks& links = HandlerLinks::Get();
    // Comes before the result is looked at, so success and failure both report it; a body that
    // failed to decode has already returned and does not.
    Call(links.onRoleReplyArrived, kId);
    if (rep->errcode() == Packet::CreateRoleRep::SUCCESS) {
        Log("创建角色成功");
        Call(links.onCreateRoleResponse, rep->roleid());
        Call(links.onRoleCreate, rep->roleid(), rep->nickname(), rep->create_time());
        return;
    }
    // Anything other than SUCCESS and PARAM_ERROR shares hint 43 and the unknown-error log line.
    const bool param = rep->errcode() == Packet::CreateRoleRep::PARAM_ERROR;
    const FrameLinks& frame = FrameLinks::Get();
    std::string content = LanguageService::Instance().GetFromFileWithParam(TextType::HINT, param ? 42 : 43, {});
    MessageBoxRequest box;
    box.content = content;
    // Looks the slot up when OK is pressed instead of capturing it now, so the stored lambda holds
    // no reference to this call's locals.
    box.onOk = [] {
        if (const auto& close = FrameLinks::Get().closeMessageBox) close();
    };
    Call(frame.showMessageBox, std::move(box));
    Log(param ? "创建角色失败，参数错误" : "创建角色失败，未知错误");
    // Reached on failure only: the success path has returned above without touching the overlay
    // itself.
    Call(frame.hideWaiting, 0);  // the creation request's NETCONNECTING wait
}

void PacketHandlerLogoutNtf::OnMessage(std::span<const uint8_t> body) {
    auto ntf = ProtoCodec::Deserialize<Packet::LogoutNtf>(body);
    if (!ntf) return;
    // The reason only selects the log line here; each one, a voluntary logout included, is passed
    // on to onLogout below.
    switch (ntf->reason()) {
        case Packet::LogoutNtf::LOGOUT_ACTIVE: Log("退出游戏成功"); break;
        case Packet::LogoutNtf::LOGOUT_KICKOUT: Log("您已被踢出游戏，请重新登陆"); break;
        case Packet::LogoutNtf::LOGOUT_REPLACE: Log("该账号已在其它地方登陆，请重新登陆"); break;
        case Packet::LogoutNtf::LOGOUT_CLOSE: Log("服务器关闭"); break;
        case Packet::LogoutNtf::LOGOUT_UNKNOWN: Log("退出游戏，未知原因"); break;
    }
    Call(HandlerLinks::Get().onLogout, static_cast<int32_t>(ntf->reason()));
}

void PacketHandlerServerTimeSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::ServerTimeSync>(body);
    if (!sync) return;
    // A double holds whole numbers exactly up to 2^53, so integer times below that lose nothing in
    // the conversion.
    ServerTime::Init(static_cast<double>(sync->time()), static_cast<double>(sync->local_time()));
}

void PacketHandlerScriptCallNtf::OnMessage(std::span<const uint8_t> body) {
    auto ntf = ProtoCodec::Deserialize<Packet::ScriptCallNtf>(body);
    if (!ntf || !ntf->has_buff()) return;
    const std::string& buff = ntf->buff();
    // The span views the bytes inside ntf without copying them, so it must not be kept after this
    // handler returns. A buffer that is present but empty is still passed on, with size zero.
    Player::Self().OnRemoteScriptCall(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buff.data()), buff.size()));
}

void PacketHandlerPlayerBaseInfoSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::PlayerBaseInfoSync>(body);
    if (!sync) return;
    Player& self = Player::Self();
    self.SetId(sync->id());
    self.SetRole(sync->role());
    self.SetNickName(sync->nickname());
    self.SetAutoGraph(sync->autograph());
    Log("【玩家】基础信息同步，角色ID = " + std::to_string(self.Id()) + "，职业 = " + std::to_string(self.Role()) +
        ", 昵称 = " + self.NickName() + "，创建时间 = " + std::to_string(sync->createtime()));
    // The creation time is not stored in Player; it goes only to the log and this slot. Calling
    // last means id, role and nickname are already in place.
    Call(HandlerLinks::Get().onPlyerLogin, sync->createtime());
}

void PacketHandlerPlayerValuesSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::PlayerValuesSync>(body);
    if (!sync) return;
    Player::Self().GetValues().OnValuesSync(*sync);
}

void PacketHandlerPlayerVarsSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::PlayerVarsSync>(body);
    if (!sync) return;
    // Entries are applied one at a time in message order; an empty list changes nothing.
    for (const auto& var : sync->vars()) Player::Self().GetVars().OnSync(var.key(), var.value());
}

void PacketHandlerGuildBaseInfoSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::GuildBaseInfoSync>(body);
    if (!sync) return;
    Guild& guild = Guild::Self();
    guild.SetId(sync->id());
    guild.SetName(sync->name());
    guild.SetDeclaration(sync->declaration());
    guild.SetJoinlimit(sync->joinlimit());
    guild.SetNeedapprove(sync->needapprove());
    Log("【公会】基础信息同步，公会ID = " + std::to_string(guild.id()) + "，等级 = " + std::to_string(guild.level()) +
        ", 昵称 = " + guild.name());
}

void PacketHandlerGuildValuesSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::GuildValuesSync>(body);
    if (!sync) return;
    Guild::Self().GetValues().OnValuesSync(*sync);
}

void PacketHandlerGuildVarsSync::OnMessage(std::span<const uint8_t> body) {
    auto sync = ProtoCodec::Deserialize<Packet::GuildVarsSync>(body);
    if (!sync) return;
    for (const auto& var : sync->vars()) Guild::Self().GetVars().OnSync(var.key(), var.value());
}

// Each kId is both the registration key and the id given to the PacketHandler base, which keeps
// the two equal for the check in OnStart. The order of these calls does not matter, because
// creation follows HandlerOrder.
void ProvideMessageHandlers() {
    MessageManager::ProvideHandler<PacketHandlerClientPingRep>(PacketHandlerClientPingRep::kId);
    MessageManager::ProvideHandler<PacketHandlerLoginRep>(PacketHandlerLoginRep::kId);
    MessageManager::ProvideHandler<PacketHandlerCreateRoleRep>(PacketHandlerCreateRoleRep::kId);
    MessageManager::ProvideHandler<PacketHandlerLogoutNtf>(PacketHandlerLogoutNtf::kId);
    MessageManager::ProvideHandler<PacketHandlerServerTimeSync>(PacketHandlerServerTimeSync::kId);
    MessageManager::ProvideHandler<PacketHandlerScriptCallNtf>(PacketHandlerScriptCallNtf::kId);
    MessageManager::ProvideHandler<PacketHandlerPlayerBaseInfoSync>(PacketHandlerPlayerBaseInfoSync::kId);
    MessageManager::ProvideHandler<PacketHandlerPlayerValuesSync>(PacketHandlerPlayerValuesSync::kId);
    MessageManager::ProvideHandler<PacketHandlerPlayerVarsSync>(PacketHandlerPlayerVarsSync::kId);
    MessageManager::ProvideHandler<PacketHandlerGuildBaseInfoSync>(PacketHandlerGuildBaseInfoSync::kId);
    MessageManager::ProvideHandler<PacketHandlerGuildValuesSync>(PacketHandlerGuildValuesSync::kId);
    MessageManager::ProvideHandler<PacketHandlerGuildVarsSync>(PacketHandlerGuildVarsSync::kId);
}

}  // namespace qv
