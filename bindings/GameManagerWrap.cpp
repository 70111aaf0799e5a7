// The game manager for scripts: Init, the modules by name, the logic frames, the time scale,
// the launcher checks and the class values LoicFrameTime, ExecuteFrameTime and IsPrivacyOk.
// Modules reach scripts by reference, as their nearest bound class.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/GameManager.h"
#include "frame/GameModule.h"

namespace qv {

void BindGameManager(lua_State* L) {
    using G = GameManager;
    engine::lua::Class<GameModule>(L, "GameModule");
    engine::lua::Class<GameManager>(L, "GameManager")
        .Base<engine::Component>()
        .Method("Init", [](G& g) { g.Init(); })
        .Method("GetGameModule",
                [](const G& g, const std::string& name) -> GameModule& { return g.GetGameModule(name); })
        .Method("GetLogicFrame", &G::GetLogicFrame)
        .Method("GetBattleLogicFrame", &G::GetBattleLogicFrame)
        .Method("SetTimeScale", &G::SetTimeScale)
        .Method("GetTimeScale", &G::GetTimeScale)
        .Method("CheckIAPConn", [](G& g, std::function<void()> done) { g.CheckIAPConn(std::move(done)); })
        .Method("CheckFunctionState",
                [](G& g, const std::string& name, std::function<void(bool)> done) {
                    g.CheckFunctionState(name, std::move(done));
                })
        .StaticProperty(
            "LoicFrameTime", [] { return G::LoicFrameTime; }, [](float v) { G::LoicFrameTime = v; })
        .StaticProperty(
            "ExecuteFrameTime", [] { return G::ExecuteFrameTime; }, [](float v) { G::ExecuteFrameTime = v; })
        .StaticProperty(
            "IsPrivacyOk", [] { return G::IsPrivacyOk; }, [](bool v) { G::IsPrivacyOk = v; });
}

}  // namespace qv
