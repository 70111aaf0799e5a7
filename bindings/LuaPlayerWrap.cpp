// The synced records' script views (LuaPlayer, LuaGuild, held by reference) with exactly their
// script operations, and the records' hooks into the scripts: Player.OnLogin/OnLogout/
// OnRelease/OnValueChange, Guild.OnValueChange/OnRelease and Rpc.OnCallScript through
// Util.CallMethod; a player value change also reaches the channel-SDK manager.
#include <array>
#include <lua.hpp>
#include <optional>
#include <span>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "net/Guild.h"
#include "net/Player.h"
#include "net/RecordHooks.h"
#include "platform/SDKManager.h"

namespace qv {
namespace {

using engine::lua::LuaValue;

// The view as a value of the running script state; none without one.
template <class T>
std::optional<LuaValue> ScriptValueOf(T& view) {
    // The manager, its state and the open state are tested in that order, so IsOpen never runs on
    // a null pointer. When one is missing, the caller gets nullopt and has nothing to pass on.
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    engine::lua::LuaState* state = host ? host->LuaVM() : nullptr;
    if (!state || !state->IsOpen()) return std::nullopt;
    lua_State* L = state->L();
    engine::lua::Stack<T*>::Push(L, &view);
    // The reference has to be taken while the pushed view is still on the stack. The pop then
    // brings the stack back to its height on entry, so a hook that fires during a script's call
    // leaves nothing behind.
    LuaValue value(engine::lua::LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    return value;
}

// Calls module.function with the view as first argument and the rest after it: OnLogin gets one
// value, Player.OnValueChange 1 + 3 = 4 (view, key, diff, source). Without an open script state
// the event is dropped, not queued.
template <class T, class... A>
void CallWithView(const char* module, const char* function, T& view, A... rest) {
    auto v = ScriptValueOf(view);
    if (!v) return;
    std::array<LuaValue, 1 + sizeof...(A)> args{*v, LuaValue(rest)...};
    Util::CallMethod(module, function, args);
}

}  // namespace

void InstallRecordHooks() {
    // Starting from the installed set keeps those hooks that are not assigned below.
    RecordHooks hooks = RecordHooks::Get();
    hooks.playerOnLogin = [](LuaPlayer& p) { CallWithView("Player", "OnLogin", p); };
    hooks.playerOnLogout = [](LuaPlayer& p) { CallWithView("Player", "OnLogout", p); };
    hooks.playerOnRelease = [](LuaPlayer& p) { CallWithView("Player", "OnRelease", p); };
    hooks.playerOnValueChange = [](LuaPlayer& p, uint32_t key, double diff, int32_t source) {
        CallWithView("Player", "OnValueChange", p, key, diff, source);
    };
    // A guild's diff is an int64_t where a player's is a double; the lambda signatures have to
    // follow the hook types.
    hooks.guildOnValueChange = [](LuaGuild& g, uint32_t key, int64_t diff, int32_t source) {
        CallWithView("Guild", "OnValueChange", g, key, diff, source);
    };
    hooks.guildOnRelease = [](LuaGuild& g) { CallWithView("Guild", "OnRelease", g); };
    // No view is involved, so this goes straight to Util::CallMethod. The bytes are copied by
    // range into a string, which keeps zero bytes and does not depend on the payload's buffer
    // afterwards.
    hooks.rpcOnCallScript = [](std::span<const uint8_t> payload) {
        std::array<LuaValue, 1> args{LuaValue(std::string(payload.begin(), payload.end()))};
        Util::CallMethod("Rpc", "OnCallScript", args);
    };
    // This one ends in native code and needs no script state.
    hooks.sdkOnValueChanged = [](uint32_t key, int64_t diff, int32_t source) {
        SDKManager::Instance().OnValueChanged(key, diff, source);
    };
    // Nothing above takes effect until here, because the assignments went to a local copy.
    RecordHooks::Set(std::move(hooks));
}

void BindLuaPlayer(lua_State* L) {
    // GetDeclaration is a property despite its name, so scripts read it without calling it. The
    // texts registered here are the names scripts use, odd spellings such as GetJionLvlLimit
    // included; changing one breaks its callers.
    engine::lua::Class<LuaGuild>(L, "LuaGuild")
        .Property("Id", &LuaGuild::Id)
        .Property("Name", &LuaGuild::Name)
        .Property("GetDeclaration", &LuaGuild::GetDeclaration)
        .Method("SetName", [](LuaGuild& g, const std::string& n) { g.SetName(n); })
        .Method("SetDeclaration", [](LuaGuild& g, const std::string& d) { g.SetDeclaration(d); })
        .Method("SetJoinLvlLimit", &LuaGuild::SetJoinLvlLimit)
        .Method("GetJionLvlLimit", &LuaGuild::GetJionLvlLimit)
        .Method("GetValue", &LuaGuild::GetValue)
        .Method("GetVar", &LuaGuild::GetVar);
    // The properties are registered with a getter alone; changes go through the Set methods, and
    // Id has none.
    engine::lua::Class<LuaPlayer>(L, "LuaPlayer")
        .Property("Id", &LuaPlayer::Id)
        .Property("Role", &LuaPlayer::Role)
        .Property("NickName", &LuaPlayer::NickName)
        .Property("GuildId", &LuaPlayer::GuildId)
        .Property("AutoGraph", &LuaPlayer::AutoGraph)
        .Method("SetRole", &LuaPlayer::SetRole)
        .Method("SetNickName", [](LuaPlayer& p, const std::string& n) { p.SetNickName(n); })
        .Method("SetAutoGraph", [](LuaPlayer& p, const std::string& t) { p.SetAutoGraph(t); })
        .Method("SetGuildId", &LuaPlayer::SetGuildId)
        .Method("GetValue", &LuaPlayer::GetValue)
        .Method("GetVar", &LuaPlayer::GetVar)
        .Method("GetMyGuild", &LuaPlayer::GetMyGuild)
        .Method("CallServerScript", &LuaPlayer::CallServerScript);
}

}  // namespace qv
