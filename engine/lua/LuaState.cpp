#include "engine/lua/LuaState.h"

#include <cstring>
#include <lua.hpp>

#include "engine/core/Debug.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/lua/LuaAllocator.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaInt64.h"
#include "engine/lua/LuaObjects.h"
#include "engine/lua/LuaPattern.h"
#include "engine/lua/LuaProtobuf.h"
#include "engine/lua/LuaSocketSandbox.h"
#include "engine/lua/ScriptLoader.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
}

namespace engine::lua {
namespace {

char kStateKey;

int Panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    Debug::LogException(std::string("[Lua] unprotected error: ") + (msg ? msg : "?"));
    return 0;
}

// ---- The sandbox. Scripts come from downloaded bundles: they get no files, no processes, no
// native code and no precompiled chunks. Each removed name stays out of the globals and of
// package.loaded and package.preload; reaching one raises an error that names it.

// newproxy makes the only finalizers scripts could own, and LuaJIT runs finalizers with hooks
// off (a looping one hangs the collector and the close) and raises their errors from whatever
// allocation steps the collector, also in native code outside any protected call.
constexpr const char* kRemovedGlobals[] = {"io", "ffi", "loadfile", "dofile", "newproxy"};
// jit.util hands out native addresses of functions and traces; jit.profile runs script
// callbacks from a timer signal.
constexpr const char* kRemovedModules[] = {"io", "ffi", "jit.util", "jit.profile", "jit.opt"};
constexpr const char* kKeptOs[] = {"time", "clock", "date", "difftime"};
constexpr const char* kRemovedOs[] = {"execute", "exit", "getenv", "remove", "rename", "setlocale", "tmpname"};
// The debug library reads and writes upvalues, metatables, locals and the registry of anything,
// native closures included, and sets hooks: with it a script sets the slots the bindings trust
// or unhooks the watchdog. Only the traceback stays, for scripts and the engine's own modules.
constexpr const char* kKeptDebug[] = {"traceback"};
constexpr const char* kRemovedDebug[] = {"debug",        "getfenv",     "gethook",      "getinfo",      "getlocal",
                                         "getmetatable", "getregistry", "getupvalue",   "getuservalue", "setfenv",
                                         "sethook",      "setlocal",    "setmetatable", "setupvalue",   "setuservalue",
                                         "upvalueid",    "upvaluejoin"};
// Of jit, what reports and what cannot matter with the compiler off; jit.on is refused with its
// own reason (RunInterpreted). attach runs a script handler with hooks off on every chunk load;
// opt, security and prngstate tune what scripts have no business tuning.
constexpr const char* kKeptJit[] = {"status", "version", "version_num", "os", "arch"};
constexpr const char* kRemovedJit[] = {"attach", "opt", "security", "prngstate"};
// The library functions that call back into scripts natively, counted towards
// kMaxLibraryNesting (xpcall's handler is counted by PushGuardedXpcall).
constexpr const char* kCountedString[] = {"gsub"};
constexpr const char* kCountedTable[] = {"sort"};
constexpr const char* kCountedCoroutine[] = {"resume"};
// The methods of string.buffer that hand out or fill raw memory: ref and reserve give a pointer
// that indexes the whole address space without the ffi module, commit exposes unwritten bytes.
constexpr const char* kRemovedBufferMethods[] = {"ref", "reserve", "commit"};

template <size_t N>
bool In(const char* const (&names)[N], const char* name) {
    for (const char* n : names) {
        if (std::strcmp(n, name) == 0) return true;
    }
    return false;
}

bool IsRemovedModule(const char* name) { return In(kRemovedModules, name); }

// __index of the tables that lost members: a removed name raises, anything else reads nil.
// Upvalue 1: the table's name for the message ("" for the globals).
int RemovedMember(lua_State* L) {
    const char* owner = lua_tostring(L, lua_upvalueindex(1));
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    bool removed = false;
    if (key && owner) {
        if (owner[0] == '\0')
            removed = In(kRemovedGlobals, key);
        else if (std::strcmp(owner, "os") == 0)
            removed = In(kRemovedOs, key);
        else if (std::strcmp(owner, "debug") == 0)
            removed = In(kRemovedDebug, key);
        else if (std::strcmp(owner, "jit") == 0)
            removed = In(kRemovedJit, key);
        else
            removed = std::strcmp(key, "loadlib") == 0;
    }
    if (!removed) return 0;
    if (owner[0] == '\0') return luaL_error(L, "'%s' is not available to scripts", key);
    return luaL_error(L, "'%s.%s' is not available to scripts", owner, key);
}

// Sets `RemovedMember` for `owner` as __index of the table on the stack top.
void GuardMembers(lua_State* L, const char* owner) {
    lua_newtable(L);
    lua_pushstring(L, owner);
    lua_pushcclosure(L, RemovedMember, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

// Clears every field of the table at `index` whose name is not in `kept`.
template <size_t N>
void KeepOnly(lua_State* L, int index, const char* const (&kept)[N]) {
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        bool keep = lua_type(L, -1) == LUA_TSTRING && In(kept, lua_tostring(L, -1));
        if (!keep) {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, index);  // clearing a field during the traversal is allowed
        }
    }
}

// Stands in for a removed method of string.buffer. Upvalue 1: its name.
int RemovedBufferMethod(lua_State* L) {
    return luaL_error(L, "'buffer:%s' is not available to scripts", lua_tostring(L, lua_upvalueindex(1)));
}

// package.preload["string.buffer"]: LuaJIT's opener (upvalue 1), then the raw-memory methods
// replaced in the method table it made. Each open makes a table of its own, so each is patched.
int OpenStringBuffer(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    lua_getfield(L, -1, "new");
    lua_call(L, 0, 1);
    if (!lua_getmetatable(L, -1)) return luaL_error(L, "string.buffer has no method table");
    for (const char* name : kRemovedBufferMethods) {
        lua_pushstring(L, name);
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, RemovedBufferMethod, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
    return 1;
}

// Pieces of a reader function for load, gathered into one string (pushed, 0 returned) before
// the parse, so the parser never calls into the script; or the error pushed and 1. The pieces
// are strings of the state, so they count against its heap's budget as they come; past the cap
// the load fails whatever the budget.
int GatherPieces(lua_State* L) {
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    size_t gathered = 0;
    for (;;) {
        {
            // Errors are pushed and returned, never raised: `call` lives in this frame.
            ScriptCall call(L);
            if (!call) {
                lua_pushliteral(L, "load: call refused");
                return 1;
            }
            lua_pushvalue(L, 1);
            if (lua_pcall(L, 0, 1, 0) != 0) return 1;
            if (call.closing()) {
                lua_pop(L, 1);
                lua_pushliteral(L, "load: the script state is closing");
                return 1;
            }
        }
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (lua_type(L, -1) != LUA_TSTRING) {
            lua_pop(L, 1);
            lua_pushliteral(L, "reader function must return a string");
            return 1;
        }
        const size_t len = lua_objlen(L, -1);
        if (len == 0) {
            lua_pop(L, 1);
            break;
        }
        if (len > kMaxReaderText - gathered) {
            lua_pop(L, 1);
            lua_pushfstring(L, "load: the reader function gave more than %d MiB of text",
                            static_cast<int>(kMaxReaderText >> 20));
            return 1;
        }
        gathered += len;
        luaL_addvalue(&text);
    }
    luaL_pushresult(&text);
    return 0;
}

// load(chunk [, chunkname [, mode [, env]]]) and loadstring(text [, chunkname]) for text only:
// the mode argument cannot ask for precompiled chunks.
int TextLoad(lua_State* L, bool readers) {
    const char* name = luaL_optstring(L, 2, nullptr);
    int status = 0;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER || !readers) {
        size_t len = 0;
        const char* text = luaL_checklstring(L, 1, &len);
        status = LoadText(L, text, len, name ? name : text);
    } else {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        status = GatherPieces(L);
        if (status == 0) {
            size_t len = 0;
            const char* text = lua_tolstring(L, -1, &len);
            status = LoadText(L, text, len, name ? name : "=(load)");
        }
    }
    if (status != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (readers && lua_istable(L, 4)) {
        lua_pushvalue(L, 4);
        lua_setfenv(L, -2);
    }
    return 1;
}

int Load(lua_State* L) { return TextLoad(L, true); }

template <size_t N>
void CountEntries(lua_State* L, const char* library, const char* const (&names)[N]) {
    lua_getglobal(L, library);
    if (lua_istable(L, -1)) {
        for (const char* name : names) CountLibraryNesting(L, -1, name);
    }
    lua_pop(L, 1);
}

// Wraps whatever function each entry holds now, so replacements put there earlier are counted too.
void CountNesting(lua_State* L) {
    CountEntries(L, "string", kCountedString);
    CountEntries(L, "table", kCountedTable);
    CountEntries(L, "coroutine", kCountedCoroutine);
    lua_getglobal(L, "coroutine");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "wrap");
        if (lua_isfunction(L, -1)) {
            PushCountedWrap(L);
            if (lua_isfunction(L, -1))
                lua_setfield(L, -2, "wrap");
            else
                lua_pop(L, 1);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    lua_getglobal(L, "xpcall");
    if (lua_isfunction(L, -1)) {
        PushGuardedXpcall(L);
        if (lua_isfunction(L, -1)) {
            lua_setglobal(L, "xpcall");
            return;
        }
    }
    lua_pop(L, 1);
}
int LoadString(lua_State* L) { return TextLoad(L, false); }

void Sandbox(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    // Stack: loaded, package, preload.
    for (const char* name : kRemovedGlobals) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    for (const char* name : kRemovedModules) {
        lua_pushnil(L);
        lua_setfield(L, -4, name);
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, -1, "string.buffer");
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, OpenStringBuffer, 1);
        lua_setfield(L, -2, "string.buffer");
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    GuardMembers(L, "package");
    lua_pop(L, 1);

    // The os and debug tables are the ones package.loaded holds too, so one pass strips both.
    lua_getglobal(L, "os");
    if (lua_istable(L, -1)) {
        KeepOnly(L, lua_gettop(L), kKeptOs);
        GuardMembers(L, "os");
    }
    lua_pop(L, 1);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        KeepOnly(L, lua_gettop(L), kKeptDebug);
        GuardMembers(L, "debug");
    }
    lua_pop(L, 2);

    CountNesting(L);

    lua_pushcfunction(L, Load);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, LoadString);
    lua_setglobal(L, "loadstring");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    GuardMembers(L, "");
    lua_pop(L, 1);
}

// Scripts run interpreted: the watchdog's count hook (LuaCall.h) never runs inside a compiled
// trace, so with the compiler on a runaway loop could not be stopped. Scripts cannot turn it
// back on.
int JitOnRefused(lua_State* L) {
    return luaL_error(L,
                      "'jit.on' is not available to scripts: they run interpreted, so a runaway "
                      "loop can be stopped");
}

// jit.off and jit.flush: the compiler is off already.
int JitNothing(lua_State*) { return 0; }

// Scripts' jit is a table of its own, the one the globals and package.loaded hold: the
// reporting fields of LuaJIT's, off and flush doing nothing, on refused, the rest raising.
void RunInterpreted(lua_State* L) {
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_getglobal(L, "jit");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_newtable(L);
    for (const char* name : kKeptJit) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_pushcfunction(L, JitNothing);
    lua_setfield(L, -2, "off");
    lua_pushcfunction(L, JitNothing);
    lua_setfield(L, -2, "flush");
    lua_pushcfunction(L, JitOnRefused);
    lua_setfield(L, -2, "on");
    GuardMembers(L, "jit");
    lua_pushvalue(L, -1);
    lua_setglobal(L, "jit");
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "jit");
    lua_pop(L, 3);
}

std::string ModulePath(std::string name) {
    name = StripLuaExtension(name);
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    return name;
}

// The body of the searcher; returns 1 with the loader or a "not found" text pushed, or -1
// with an error pushed.
int Search(lua_State* L) {
    std::string error;
    size_t len = 0;
    const char* s = lua_tolstring(L, 1, &len);
    std::string name(s, len);
    LuaState* state = LuaState::From(L);
    ScriptLoader* loader = state ? state->loader() : nullptr;
    std::optional<std::string> text;
    std::string path = ModulePath(name);
    if (loader) {
        try {
            text = loader->ReadFile(path, &error);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        lua_pushlstring(L, error.data(), error.size());
        return -1;
    }
    if (!text) {
        std::string miss = "\n\tno script '";
        miss.append(path).append("' in the script bundles");
        lua_pushlstring(L, miss.data(), miss.size());
        return 1;
    }
    std::string chunk = "@";
    chunk += path;
    if (LoadText(L, text->data(), text->size(), chunk.c_str()) != 0) return -1;
    return 1;
}

int Searcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);  // raises before any native object exists
    if (IsRemovedModule(name)) return luaL_error(L, "module '%s' is not available to scripts", name);
    int n = Search(L);
    if (n < 0) return lua_error(L);
    return n;
}

// The entries of native modules that call back into scripts, counted as CountNesting counts
// those of the base libraries: lpeg's match runs function and match-time captures (a pattern's
// `p:match` is the module's entry too).
void CountModuleNesting(lua_State* L, const char* name) {
    if (std::strcmp(name, "lpeg") == 0 && lua_istable(L, -1)) CountLibraryNesting(L, -1, "match");
}

// A preload entry: the module's opener (upvalue 1), then CountModuleNesting on what it gave.
int OpenCounted(lua_State* L) {
    const char* name = luaL_optstring(L, 1, "");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    CountModuleNesting(L, name);
    return 1;
}

void Preload(lua_State* L, const char* name, lua_CFunction open) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_pushcclosure(L, OpenCounted, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

// Opens a library and stores its result in package.loaded under `name`.
void OpenInto(lua_State* L, const char* name, lua_CFunction open) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    if (!ProtectedCall(L, 1, 1)) return;
    CountModuleNesting(L, name);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

}  // namespace

LuaState::LuaState() : token_(std::make_shared<StateToken>()) {
    L_ = NewBudgetedState();
    if (!L_) {
        Debug::LogError("[Lua] cannot create a script state");
        return;
    }
    token_->L = L_;
    lua_atpanic(L_, Panic);
    luaL_openlibs(L_);
    // Before the sandbox, so what it puts around library entries wraps these.
    OpenPatternMatching(L_);
    Sandbox(L_);
    LimitCollectGarbage(L_);
    RunInterpreted(L_);
    lua_pushlightuserdata(L_, &kStateKey);
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);

    // require: preloaded modules, then the loader; nothing is loaded from disk.
    lua_getglobal(L_, "package");
    lua_newtable(L_);
    lua_getfield(L_, -2, "loaders");
    lua_rawgeti(L_, -1, 1);
    lua_rawseti(L_, -3, 1);
    lua_pop(L_, 1);
    lua_pushcfunction(L_, Searcher);
    lua_rawseti(L_, -2, 2);
    lua_setfield(L_, -2, "loaders");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "path");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "cpath");
    lua_pop(L_, 1);

    Preload(L_, "cjson", luaopen_cjson);
    Preload(L_, "cjson.safe", luaopen_cjson_safe);
    Preload(L_, "lpeg", luaopen_lpeg);
    Preload(L_, "socket.core", OpenSocketCore);
    Preload(L_, "pb", OpenPb);
    Preload(L_, "protobuf.c", OpenProtobufC);

    Int64::Open(L_);
    OpenObjects(L_);
    PushTraceback(L_);
    token_->traceback = luaL_ref(L_, LUA_REGISTRYINDEX);
}

LuaState::~LuaState() { Close(); }

LuaState* LuaState::From(lua_State* L) {
    if (!L) return nullptr;
    lua_pushlightuserdata(L, &kStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return state;
}

void LuaState::OpenNativeLibraries() {
    if (!L_) return;
    OpenInto(L_, "pb", OpenPb);
    OpenInto(L_, "lpeg", luaopen_lpeg);
    OpenInto(L_, "bit", luaopen_bit);
    OpenInto(L_, "socket.core", OpenSocketCore);
    OpenInto(L_, "protobuf.c", OpenProtobufC);
    OpenInto(L_, "cjson", luaopen_cjson);
    OpenInto(L_, "cjson.safe", luaopen_cjson_safe);
    lua_settop(L_, 0);
}

bool LuaState::DoString(std::string_view text, const std::string& chunkName) {
    if (!L_) return false;
    return RunChunk(L_, text.data(), text.size(), chunkName);
}

bool LuaState::DoFile(const std::string& name) {
    if (!L_) return false;
    std::string error;
    std::optional<std::string> text;
    if (loader_) text = loader_->ReadFile(name, &error);
    if (!error.empty()) {
        LogScriptError(error);
        return false;
    }
    if (!text) {
        LogScriptError(std::string("cannot open ").append(name));
        return false;
    }
    std::string chunk = "@";
    chunk += StripLuaExtension(name);
    return RunChunk(L_, text->data(), text->size(), chunk);
}

bool LuaState::Require(const std::string& name) {
    if (!L_) return false;
    lua_getglobal(L_, "require");
    lua_pushlstring(L_, name.data(), name.size());
    if (!ProtectedCall(L_, 1, 0)) return false;
    return true;
}

// The first segment is read straight from the globals, so the common call (a global module
// table) costs one raw read and leaves nothing else on the stack to remove.
void LuaState::PushPath(std::string_view path) const {
    // A plain loop: names are short, and a library search costs more than it saves here.
    auto next = [path](size_t from) {
        for (size_t i = from; i < path.size(); ++i) {
            if (path[i] == '.') return i;
        }
        return std::string_view::npos;
    };
    size_t dot = next(0);
    std::string_view key = path.substr(0, dot);
    lua_pushlstring(L_, key.data(), key.size());
    lua_rawget(L_, LUA_GLOBALSINDEX);
    while (dot != std::string_view::npos) {
        const size_t start = dot + 1;
        dot = next(start);
        key = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            lua_pushnil(L_);
            return;
        }
        lua_pushlstring(L_, key.data(), key.size());
        lua_rawget(L_, -2);
        lua_replace(L_, -2);
    }
}

std::optional<LuaValues> LuaState::CallPath(std::string_view path, std::span<const LuaValue> args) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return CallPath(std::string_view(), path, args);
    return CallPath(path.substr(0, dot), path.substr(dot + 1), args);
}

std::optional<LuaValues> LuaState::CallPath(std::string_view module, std::string_view function,
                                            std::span<const LuaValue> args) {
    // Every path returns this one object, so the results are built in the caller's storage (a
    // second object to return would cost a move of the whole list). Made engaged and emptied on
    // failure: an empty optional of this size would be zero-filled first.
    std::optional<LuaValues> results(std::in_place);
    if (!L_) {
        results.reset();
        return results;
    }
    // Only locals past this point: the call may destroy this object (a script that closes its
    // own host), though never the state under it, which waits for the call to return.
    lua_State* L = L_;
    const int nargs = static_cast<int>(args.size());
    if (!lua_checkstack(L, nargs + 5)) {
        Debug::LogError("[Lua] script stack overflow");
        results.reset();
        return results;
    }
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, token_->traceback);
    // Looked up by name on every call: a cached handle would keep calling a function the
    // scripts have since replaced (a reloaded module assigns a new table).
    if (module.empty())
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    else
        PushPath(module);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        results.reset();
        return results;
    }
    lua_pushlstring(L, function.data(), function.size());
    lua_rawget(L, -2);  // the table stays below the function until the final settop
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        results.reset();
        return results;
    }
    // Pushed before the call is counted: the heap refuses past its budget only during calls,
    // and an allocation refused here would be outside any protected call.
    for (const LuaValue& a : args) a.Push(L);
    ScriptCall call(L);
    if (!call) {
        lua_settop(L, top);
        results.reset();
        return results;
    }
    const int status = lua_pcall(L, nargs, LUA_MULTRET, top + 1);
    if (call.closing()) {
        lua_settop(L, top);
        results.reset();
        return results;
    }
    if (status != 0) {
        ReportCallError(L);
        lua_settop(L, top);
        results.reset();
        return results;
    }
    const int first = top + 3;  // above the handler and the module table
    const int n = lua_gettop(L) - first + 1;
    results->reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) results->emplace_back(L, first + k);
    lua_settop(L, top);
    return results;
}

LuaFunction LuaState::GetFunction(const std::string& path) const {
    if (!L_) return {};
    PushPath(path);
    LuaFunction f;
    if (lua_isfunction(L_, -1)) f = LuaFunction(LuaRef::FromStack(L_, -1));
    lua_pop(L_, 1);
    return f;
}

LuaTable LuaState::GetTable(const std::string& path) const {
    if (!L_) return {};
    PushPath(path);
    LuaTable t;
    if (lua_istable(L_, -1)) t = LuaTable(LuaRef::FromStack(L_, -1));
    lua_pop(L_, 1);
    return t;
}

void LuaState::Collect() {
    if (!L_) return;
    MemoryCleanup::Record("Lua.Collect");
    lua_gc(L_, LUA_GCCOLLECT, 0);
}

int LuaState::MemoryKilobytes() const { return L_ ? lua_gc(L_, LUA_GCCOUNT, 0) : 0; }

void LuaState::Close() {
    if (!L_) return;
    token_->L = nullptr;
    lua_State* L = L_;
    L_ = nullptr;
    // A close that must wait for a running script leaves the state alive past this object:
    // nothing may find the object through it any more.
    if (lua_checkstack(L, 2)) {
        lua_pushlightuserdata(L, &kStateKey);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    CloseState(L);
}

}  // namespace engine::lua
