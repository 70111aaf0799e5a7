#include "engine/lua/LuaCall.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <new>
#include <string>
#include <vector>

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
    // When the outermost native->script call began (the watchdog's clock).
    std::chrono::steady_clock::time_point started{};
};

namespace {

using Guard = ScriptCall::Guard;

// The state (or thread) of the innermost native->script call running, for RunningScriptWhere.
lua_State* gInnermost = nullptr;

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

// The watchdog: a count hook that stops the outermost native->script call once it has run longer
// than the limit, with an error at the script's current line. It only sees interpreted code (a
// JIT-compiled loop runs no hook), which is why the states run with the compiler off. It takes
// the hook slot only when the slot is free, so a hook a script or test sets wins; the depth and
// close hooks put it back or end the state.
constexpr int kWatchEvery = 4096;  // instructions between two looks at the clock
double gTimeLimit = kDefaultScriptTimeLimit;

void WatchHook(lua_State* L, lua_Debug*) {
    if (gTimeLimit <= 0 || !lua_checkstack(L, 4)) return;
    Guard* guard = FindGuard(L, false);
    if (!guard || guard->depth == 0) return;
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - guard->started;
    if (ran.count() < gTimeLimit) return;
    // From now on at every instruction: a script that catches the error (pcall in a loop) meets
    // it again at its next step outside the protected call, until the outermost call is left.
    if (lua_gethookcount(L) != 1) lua_sethook(L, WatchHook, LUA_MASKCOUNT, 1);
    char where[160] = "";
    lua_Debug ar;
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
        std::snprintf(where, sizeof where, "%s:%d: ", ar.short_src, ar.currentline);
    char text[256];
    std::snprintf(text, sizeof text, "%sscript call ran longer than %g s: stopped", where, gTimeLimit);
    lua_pushstring(L, text);
    lua_error(L);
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

// The text form of a table raised as an error: its entries as "key = value", keys sorted (numbers
// first), nested tables to a small depth; bounded, since the table is the script's.
constexpr int kErrorTableDepth = 3;
constexpr size_t kErrorTableEntries = 32;

std::string ValueText(lua_State* L, int index, int depth);

std::string TableText(lua_State* L, int index, int depth) {
    if (depth >= kErrorTableDepth || !lua_checkstack(L, 4)) return "{...}";
    const int abs = index > 0 ? index : lua_gettop(L) + index + 1;
    struct Entry {
        bool number;
        double n;
        std::string key, value;
    };
    std::vector<Entry> entries;
    bool more = false;
    lua_pushnil(L);
    while (lua_next(L, abs)) {
        if (entries.size() == kErrorTableEntries) {
            more = true;
            lua_pop(L, 2);
            break;
        }
        Entry e{lua_type(L, -2) == LUA_TNUMBER, 0, {}, ValueText(L, -1, depth + 1)};
        if (e.number) {
            e.n = lua_tonumber(L, -2);
            e.key = "[" + ValueText(L, -2, depth + 1) + "]";
        } else if (lua_type(L, -2) == LUA_TSTRING) {
            e.key = lua_tostring(L, -2);
        } else {
            e.key = "[" + ValueText(L, -2, depth + 1) + "]";
        }
        entries.push_back(std::move(e));
        lua_pop(L, 1);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.number != b.number) return a.number;
        return a.number ? a.n < b.n : a.key < b.key;
    });
    std::string out = "{";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i].key + " = " + entries[i].value;
    if (more) out += entries.empty() ? "..." : ", ...";
    return out + "}";
}

std::string ValueText(lua_State* L, int index, int depth) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return "\"" + std::string(s, std::min<size_t>(len, 200)) + (len > 200 ? "...\"" : "\"");
        }
        case LUA_TNUMBER: {
            lua_pushvalue(L, index);  // lua_tostring converts in place: a copy keeps lua_next's key
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            return text;
        }
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNIL:
            return "nil";
        case LUA_TTABLE:
            return TableText(L, index, depth);
        default:
            return luaL_typename(L, index);
    }
}

// Message handler: turns the error value into text and appends the stack at the raise point.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else if (lua_istable(L, 1)) {
            const std::string text = TableText(L, 1, 0);
            lua_pushlstring(L, text.data(), text.size());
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
    if (guard->depth == 0) {
        guard->started = std::chrono::steady_clock::now();
        if (!lua_gethook(L)) lua_sethook(L, WatchHook, LUA_MASKCOUNT, kWatchEvery);
    }
    ++guard->depth;
    guard_ = guard;
    L_ = L;
    outer_ = gInnermost;
    gInnermost = L;
}

ScriptCall::~ScriptCall() {
    if (!guard_) return;
    gInnermost = outer_;
    if (--guard_->depth > 0) return;
    if (!guard_->closing && lua_gethook(L_) == WatchHook && lua_gethookcount(L_) != kWatchEvery)
        lua_sethook(L_, WatchHook, LUA_MASKCOUNT, kWatchEvery);
    if (!guard_->closeWhenDone) return;
    lua_State* L = guard_->closeWhenDone;
    guard_->closeWhenDone = nullptr;
    lua_close(L);  // frees the guard with the state
}

bool ScriptCall::closing() const { return guard_ && guard_->closing; }

std::string RunningScriptWhere() {
    lua_State* L = gInnermost;
    if (!L) return "";
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) continue;
        if (std::strcmp(ar.source, "=binding") == 0) continue;
        return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
    }
    return "";
}

void SetScriptTimeLimit(double seconds) { gTimeLimit = seconds > 0 ? seconds : 0; }
double ScriptTimeLimit() { return gTimeLimit; }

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

bool ScriptCallOverTime(lua_State* L) {
    if (gTimeLimit <= 0 || !L || !lua_checkstack(L, 2)) return false;
    const Guard* guard = FindGuard(L, false);
    if (!guard || guard->depth == 0) return false;
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - guard->started;
    return ran.count() >= gTimeLimit;
}

}  // namespace engine::lua
