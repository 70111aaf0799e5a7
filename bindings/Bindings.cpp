#include "bindings/Bindings.h"

#include "engine/lua/LuaBinder.h"

namespace qv {

void RegisterBindings() {
    using engine::lua::LuaBinder;
    // Bases before the classes that inherit from them.
    LuaBinder::Add("Debug", BindDebug);
    LuaBinder::Add("ValueTypes", BindValueTypes);
    LuaBinder::Add("GameObject", BindGameObject);
    LuaBinder::Add("Transform", BindTransform);
    LuaBinder::Add("Util", BindUtil);
    LuaBinder::Add("LuaManager", BindLuaManager);
}

}  // namespace qv
