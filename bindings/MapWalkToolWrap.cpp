// The path walker for scripts: the shared walker, its settings, walks by doll id and the
// registration of the dolls it may move.
#include "actors/DollControl.h"
#include "actors/movement/MapWalkTool.h"
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/GameManager.h"

namespace qv {

void BindMapWalkTool(lua_State* L) {
    using W = MapWalkTool;
    engine::lua::Class<W>(L, "MapWalkTool")
        .StaticProperty("Instance", [] { return &W::Instance(); })
        .StaticProperty("GameMgr", [] { return W::GameMgr(); })
        .Field("AniFadeTime", &W::AniFadeTime)
        .Field("MinTurnaroundTime", &W::MinTurnaroundTime)
        .Field("WalkSpeed", &W::WalkSpeed)
        .Method("MovePlayer", [](W& w, int id, const std::vector<float>& path) { w.MovePlayer(id, path, nullptr); })
        .Method("MovePlayer", [](W& w, int id, const std::vector<float>& path, std::function<void()> done) {
            w.MovePlayer(id, path, std::move(done));
        })
        .Method("GetDoll", [](W& w, int id) { return w.GetDoll(id); })
        .Method("RegisterDoll", [](W& w, int id, DollControl* doll) { w.RegisterDoll(id, doll); })
        .Method("UnregisterDoll", [](W& w, int id) { w.UnregisterDoll(id); })
        .Method("IsWalking", [](W& w, int id) { return w.IsWalking(id); });
}

}  // namespace qv
