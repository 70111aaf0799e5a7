// Pools for scripts: the pool control's SetReleaseFunc (a script function serves as the
// ReleaseFunc delegate), IsInitialized, Initialize and Release, and the root-type enumeration.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "resources/PoolCtrl.h"

namespace qv {

void BindPoolCtrl(lua_State* L) {
    engine::lua::Enum(L, "PoolRootType")
        .Value("ACTOR", PoolRootType::ACTOR)
        .Value("SKILL", PoolRootType::SKILL)
        .Value("OTHER", PoolRootType::OTHER);
    engine::lua::Class<PoolCtrl>(L, "PoolCtrl")
        .Base<engine::Component>()
        .Method("SetReleaseFunc", [](PoolCtrl& c, PoolCtrl::ReleaseFunc f) { c.SetReleaseFunc(std::move(f)); })
        .Method("IsInitialized", &PoolCtrl::IsInitialized)
        .Method("Initialize", [](PoolCtrl& c, bool pauseWithBattle) { c.Initialize(pauseWithBattle); })
        .Method("Release", [](PoolCtrl& c) { c.Release(); })
        .Method("Release", [](PoolCtrl& c, float delay) { c.Release(delay); });
}

}  // namespace qv
