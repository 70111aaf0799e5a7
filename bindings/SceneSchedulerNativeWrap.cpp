// SceneSchedulerNative for scripts: the scene registry, switching with its callbacks, the
// loading and collection switches, the progress figure, lookups and clearing.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "scenes/scheduler/SceneSchedulerNative.h"

namespace qv {

// Registers the scene scheduler in the Lua state as static functions only, so scripts call it on
// the class and need no object. The entries hand their arguments straight to the scheduler, which
// holds the state of a switch; nothing is kept here. Only Goto takes Lua functions, three of them,
// and the rest deal in plain values.
void BindSceneSchedulerNative(lua_State* L) {
    using S = SceneSchedulerNative;
    using engine::lua::LuaFunction;
    // ClearScene is registered twice under one name: called with an alias it passes that alias on,
    // and called without arguments it runs the form without an alias. A script therefore chooses
    // between them by argument count alone, and a forgotten argument selects the other form.
    engine::lua::Class<S>(L, "SceneSchedulerNative")
        .Static("Goto",
                [](int alias, LuaFunction onLoaded, LuaFunction onFinished, LuaFunction checkLoading, float weight) {
                    // The Lua functions arrive by value and are moved on, so this wrapper holds
                    // none of them once the call returns.
                    S::Goto(alias, std::move(onLoaded), std::move(onFinished), std::move(checkLoading), weight);
                })
        .Args({"alias", "onLoaded", "onFinished", "checkLoading", "weight"},
              "while another switch runs it only warns \"Scene(N) is loading...\", N the scene shown (0 before any)")
        .Static("AddScene", [](int alias, const std::string& sceneName) { S::AddScene(alias, sceneName); })
        .Args({"alias", "sceneName"})
        .Static("SetMainScene", [](int alias, const std::string& sceneName) { S::SetMainScene(alias, sceneName); })
        .Args({"alias", "sceneName"})
        .Static("SetPreloadScene", [](int alias) { S::SetPreloadScene(alias); })
        .Static("Find", [](const std::string& path) { return S::Find(path); })
        .Static("SetNeedLoading",
                [](bool needLoading, bool keepLoading) { S::SetNeedLoading(needLoading, keepLoading); })
        .Static("SetForceGC", [](bool force) { S::SetForceGC(force); })
        .Static("NextGotoGC", [] { S::NextGotoGC(); })
        .Static("SetFadeDuration", [](float seconds) { S::SetFadeDuration(seconds); })
        .Args({"seconds"})
        .Static("IsBusy", [] { return S::IsBusy(); })
        .Static("GetLoadProgress", [] { return S::GetLoadProgress(); })
        .Static("ClearScene", [](int alias) { S::ClearScene(alias); })
        .Static("ClearScene", [] { S::ClearScene(); });
}

}  // namespace qv
