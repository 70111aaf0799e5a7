#include "engine/lua/LuaCall.h"

#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/Debug.h"

namespace engine::lua {

// Per-state call accounting, kept in a userdata of the state's registry so it lives exactly as
// long as the state and every thread of it finds the same one.
struct ScriptCall::Guard {
    int depth = 0;
    // Set once a close was asked for; new calls are refused from then on.
    bool closing = false;
    // The main state to close when the depth returns to zero.
    lua_State* closeWhenDone = nullptr;
    // The one-shot hook that raises the nesting error, and the hook it stands in for.
    bool depthErrorArmed = false;
    lua_Hook savedHook = nullptr;
    int savedMask = 0;
    int savedCount = 0;
};

namespace {

using Guard = ScriptCall::Guard;

char kGuardKey;
char kTracebackKey;

constexpr const char* kClosedMessage = "the script state was closed while this script ran";
// LuaJIT's texts for a precompiled chunk under the text mode, plain and behind a header line
// (the second never comes from a text chunk: only the bytecode reader gives it).
constexpr const char* kWrongModeMessage = "attempt to load chunk with wrong mode";
constexpr const char* kHeaderedBytecodeMessage = "cannot load malformed bytecode";

// REQUIRES: two free stack slots.
Guard* FindGuard(lua_State* L, bool create) {
    lua_pushlightuserdata(L, &kGuardKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* guard = static_cast<Guard*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (guard || !create) return guard;
    lua_pushlightuserdata(L, &kGuardKey);
    guard = new (lua_newuserdata(L, sizeof(Guard))) Guard();
    lua_rawset(L, LUA_REGISTRYINDEX);
    return guard;
}

// Both hooks raise from the script's next instruction: the native code that asked for the
// error is still on the stack, and a Lua error must not unwind it.
void ClosedHook(lua_State* L, lua_Debug*) { luaL_error(L, "%s", kClosedMessage); }

void DepthHook(lua_State* L, lua_Debug*) {
    if (lua_checkstack(L, 2)) {
        if (Guard* guard = FindGuard(L, false); guard && guard->depthErrorArmed) {
            guard->depthErrorArmed = false;
            lua_sethook(L, guard->savedHook, guard->savedMask, guard->savedCount);
        }
    }
    luaL_error(L, "script calls nested deeper than %d levels", kMaxScriptDepth);
}

void ArmDepthError(lua_State* L, Guard* guard) {
    if (guard->depthErrorArmed) return;
    // Hooks are global to the state in LuaJIT; the profiler's hook comes back after the error.
    guard->savedHook = lua_gethook(L);
    guard->savedMask = lua_gethookmask(L);
    guard->savedCount = lua_gethookcount(L);
    guard->depthErrorArmed = true;
    lua_sethook(L, DepthHook, LUA_MASKCOUNT, 1);
}

// A chunk name as Lua shows it: "@file" and "=name" without their mark, other names (the text
// itself, for strings loaded without a name) as a short printable [string "..."].
std::string DisplayName(const char* chunkName) {
    if (!chunkName) return "?";
    if (chunkName[0] == '@' || chunkName[0] == '=') return chunkName + 1;
    std::string shown;
    for (const char* p = chunkName; *p && *p != '\n' && shown.size() < 40; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return "[string \"" + shown + "\"]";
}

// Message handler: turns the error value into text and appends the stack at the raise point.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

}  // namespace

ScriptCall::ScriptCall(lua_State* L) {
    if (!L || !lua_checkstack(L, 4)) {
        LogScriptError("script stack overflow");
        return;
    }
    Guard* guard = FindGuard(L, true);
    if (guard->closing) return;
    if (guard->depth >= kMaxScriptDepth) {
        ArmDepthError(L, guard);
        return;
    }
    ++guard->depth;
    guard_ = guard;
}

ScriptCall::~ScriptCall() {
    if (!guard_) return;
    if (--guard_->depth > 0 || !guard_->closeWhenDone) return;
    lua_State* L = guard_->closeWhenDone;
    guard_->closeWhenDone = nullptr;
    lua_close(L);  // frees the guard with the state
}

bool ScriptCall::closing() const { return guard_ && guard_->closing; }

int ScriptDepth(lua_State* L) {
    if (!L || !lua_checkstack(L, 2)) return 0;
    Guard* guard = FindGuard(L, false);
    return guard ? guard->depth : 0;
}

bool CloseState(lua_State* L) {
    if (!L) return true;
    Guard* guard = lua_checkstack(L, 2) ? FindGuard(L, false) : nullptr;
    if (!guard || guard->depth == 0) {
        if (guard) guard->closing = true;  // finalizers run by the close call nothing in
        lua_close(L);
        return true;
    }
    if (guard->closing) return false;
    guard->closing = true;
    guard->closeWhenDone = L;
    guard->depthErrorArmed = false;
    lua_sethook(L, ClosedHook, LUA_MASKCOUNT, 1);
    Debug::LogWarning(
        "[Lua] the script state was closed while one of its scripts ran; it closes when that "
        "script returns");
    return false;
}

int LoadText(lua_State* L, const char* data, size_t size, const char* chunkName) {
    // The mode is what refuses: a precompiled chunk may also follow a byte-order mark or a "#"
    // line, which a look at the first byte would miss.
    const int status = luaL_loadbufferx(L, data, size, chunkName, "t");
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        if (msg && (std::strcmp(msg, kWrongModeMessage) == 0 || std::strcmp(msg, kHeaderedBytecodeMessage) == 0)) {
            lua_pop(L, 1);
            const std::string shown = DisplayName(chunkName);
            lua_pushfstring(L, "%s: precompiled chunk refused: scripts load as text only", shown.c_str());
        }
    }
    return status;
}

// The handler is kept in the registry so a call allocates no closure for it.
void PushTraceback(lua_State* L) {
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, Traceback);
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void ReportCallError(lua_State* L, std::string* error) {
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown script error";
    lua_pop(L, 1);
    LogScriptError(text);
    if (error) *error = std::move(text);
}

void LogScriptError(const std::string& text) { Debug::LogException("[Lua] " + text); }

bool ProtectedCall(lua_State* L, int nargs, int nresults, std::string* error) {
    const int base = lua_gettop(L) - nargs;  // index of the function
    ScriptCall call(L);
    if (!call) {
        lua_settop(L, base - 1);
        if (error) *error = "call refused";
        return false;
    }
    PushTraceback(L);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (call.closing()) {
        // The script's own end: what it left behind goes with the state, unlogged.
        lua_settop(L, base - 1);
        if (error) *error = kClosedMessage;
        return false;
    }
    if (status == 0) return true;
    ReportCallError(L, error);
    return false;
}

bool RunChunk(lua_State* L, const char* data, size_t size, const std::string& chunkName, std::string* error) {
    if (LoadText(L, data, size, chunkName.c_str()) != 0) {
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load chunk";
        lua_pop(L, 1);
        LogScriptError(text);
        if (error) *error = std::move(text);
        return false;
    }
    return ProtectedCall(L, 0, 0, error);
}

}  // namespace engine::lua
