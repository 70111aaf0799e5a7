// Script chunks, as a script bundle hands them over, run through the client's script host with
// the native classes bound, followed by a few frames so timers and coroutines they start run
// too. Properties: a chunk that fails leaves the host working (the next chunk runs) and the
// state's stack as it was; nothing escapes the protected call.
//
// The harness, not the host, gives each chunk an instruction budget (the JIT is off so the
// count hook sees every loop), so an endless loop reads as a script error instead of a hang.
//
// Input: the chunk's text.
#include <lua.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/ScriptLoader.h"
#include "engine/runtime/Runtime.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kHookEvery = 1000;
constexpr int kBudget = 200;  // hook calls, so about 200,000 instructions per chunk

int g_spent = 0;

void Budget(lua_State* L, lua_Debug*) {
    if (++g_spent > kBudget) luaL_error(L, "instruction budget of the fuzz harness spent");
}

void Limit(lua_State* L) {
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, Budget, LUA_MASKCOUNT, kHookEvery);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    qv::RegisterBindings();
    qv::LuaLoader::SetScriptSource(std::make_shared<engine::lua::MemoryScriptSource>());
    engine::GameObject::Create("GameManager");
    auto* host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
    QV_FUZZ_CHECK(host != nullptr, "no script host");
    host->InitStart();
    QV_FUZZ_CHECK(host->IsStarted(), "the script host did not start");
    lua_State* L = host->LuaVM()->L();
    Limit(L);

    const int top = lua_gettop(L);
    g_spent = 0;
    host->DoString(std::string_view(reinterpret_cast<const char*>(data), size));
    g_spent = 0;
    engine::Runtime::TickFrames(3, 1.0 / 30.0);

    // The chunk may have closed or replaced the state; only a live host is asked again.
    host = qv::AppFacade::Instance().GetManager<qv::LuaManager>(qv::ManagerName::Lua);
    if (host && host->IsStarted() && host->LuaVM()->L() == L) {
        QV_FUZZ_CHECK(lua_gettop(L) == top, "the chunk's call left values on the state's stack");
        g_spent = 0;
        QV_FUZZ_CHECK(host->DoString("local probe = 1"), "the host no longer runs chunks after this one");
    }
    // The host and its state go with the runtime: whatever the chunk kept alive must go too.
    engine::Runtime::Shutdown();
    return 0;
}
