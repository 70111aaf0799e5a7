/*
 * Applies server value updates to the player's record and passes its events on to the hooks.
 * LuaPlayer holds no player data of its own: its getters and setters forward to the Player it
 * refers to, so scripts and native code work on the same fields. Value changes, login, logout,
 * release and incoming script calls leave through RecordHooks::Call, which logs a throwing hook
 * and lets the operation continue.
 */
#include "net/Player.h"

#include "engine/core/SessionSlot.h"
#include "net/Guild.h"
#include "net/Net.h"
#include "net/RecordHooks.h"
#include "net/proto/Packet.pb.h"

namespace qv {
namespace {

std::unique_ptr<Player>& PlayerSlot() { return engine::SessionSlot<std::unique_ptr<Player>>(); }

}  // namespace

void PlayerValues::OnValuesSync(const Packet::PlayerValuesSync& message) {
    ApplySync(message, [this](uint32_t key, int64_t diff, int32_t source) {
        const RecordHooks& hooks = RecordHooks::Get();
        // The script gets the difference as a double, exact up to 2^53 in magnitude; the SDK hook
        // gets the 64-bit integer.
        RecordHooks::Call("Player.OnValueChange", hooks.playerOnValueChange, owner_.GetLua(), key,
                          static_cast<double>(diff), source);
        RecordHooks::Call("SDKManager.OnValueChanged", hooks.sdkOnValueChanged, key, diff, source);
    });
}

LuaPlayer::LuaPlayer(Player& player) : player_(player), guild_(Guild::Self().GetLua()) {}

uint64_t LuaPlayer::Id() const { return player_.Id(); }
uint32_t LuaPlayer::Role() const { return player_.Role(); }
const std::string& LuaPlayer::NickName() const { return player_.NickName(); }
uint64_t LuaPlayer::GuildId() const { return player_.GuildId(); }
const std::string& LuaPlayer::AutoGraph() const { return player_.AutoGraph(); }
void LuaPlayer::SetRole(uint32_t role) { player_.SetRole(role); }
void LuaPlayer::SetNickName(std::string name) { player_.SetNickName(std::move(name)); }
void LuaPlayer::SetAutoGraph(std::string text) { player_.SetAutoGraph(std::move(text)); }

void LuaPlayer::SetGuildId(uint64_t id) {
    player_.SetGuildId(id);
    // Only id 0 clears: a change from guild 5 to guild 8 skips this.
    if (id == 0) guild_.Clear();
}

int64_t LuaPlayer::GetValue(uint32_t key) const { return player_.GetValues().GetValue(key); }
int64_t LuaPlayer::GetVar(uint32_t high, uint32_t low) const { return player_.GetVars().GetVar(high, low); }
LuaGuild* LuaPlayer::GetMyGuild() const { return player_.GuildId() != 0 ? &guild_ : nullptr; }

void LuaPlayer::CallServerScript(std::span<const uint8_t> payload) {
    Packet::ScriptCallNtf message;
    message.set_buff(payload.data(), payload.size());
    Net::Instance().Send(Packet::SCRIPTCALL_NTF, message, true);
}

// lua_ is built before values_ and vars_ exist, so its constructor may only bind the reference to
// *this, not read tables through it.
Player::Player() : lua_(*this), values_(*this), vars_(*this) { Init(); }

Player& Player::Self() {
    auto& slot = PlayerSlot();
    if (!slot) slot = std::make_unique<Player>();
    return *slot;
}

void Player::Init() {
    values_.Init();
    vars_.Init();
}

void Player::OnLogin() {
    const RecordHooks& hooks = RecordHooks::Get();
    // The script runs first, so a nickname it sets through the view is already in the id built
    // next, such as "id:42 name:Ann".
    RecordHooks::Call("Player.OnLogin", hooks.playerOnLogin, lua_);
    RecordHooks::Call("crash-report user id", hooks.setCrashReportUserId,
                      "id:" + std::to_string(id_) + " name:" + nickName_);
}

void Player::OnLogout() { RecordHooks::Call("Player.OnLogout", RecordHooks::Get().playerOnLogout, lua_); }

void Player::Release() { RecordHooks::Call("Player.OnRelease", RecordHooks::Get().playerOnRelease, lua_); }

void Player::OnRemoteScriptCall(std::span<const uint8_t> payload) {
    RecordHooks::Call("Rpc.OnCallScript", RecordHooks::Get().rpcOnCallScript, payload);
}

}  // namespace qv
