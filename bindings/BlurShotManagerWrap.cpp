// The blurred snapshot for scripts: take (defaults or three options), mount and remove.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "render/BlurShotManager.h"

namespace qv {

void BindBlurShotManager(lua_State* L) {
    using B = BlurShotManager;
    engine::lua::Class<B>(L, "BlurShotManager")
        .Static("Lua_Snapshot", [] { B::Lua_Snapshot(); })
        .Static("Lua_Snapshot", [](int downSample, float spread, int iterations) {
            B::Lua_Snapshot(downSample, spread, iterations);
        })
        .Static("Lua_Mount", [](engine::GameObject* parent, float posZ) { B::Lua_Mount(parent, posZ); })
        .Static("Lua_Remove", [] { B::Lua_Remove(); });
}

}  // namespace qv
