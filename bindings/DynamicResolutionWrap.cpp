// The resolution scaler for scripts: the live instance, the resized flag, the scene change, stop
// and destroy, and the class-wide largest size.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "render/DynamicResolution.h"

namespace qv {

void BindDynamicResolution(lua_State* L) {
    using D = DynamicResolution;
    engine::lua::Class<D>(L, "DynamicResolution")
        .Base<engine::Component>()
        .StaticProperty("Inst", [] { return D::Inst(); })
        .StaticProperty("resized", [] { return D::resized(); })
        .Static("SetMaxSize", [](int width, int height) { D::SetMaxSize(width, height); })
        .Method("SceneChange", [](D& d) { d.SceneChange(); })
        .Method("Stop", [](D& d) { d.Stop(); })
        .Method("Destroy", [](D& d) { d.Destroy(); });
}

}  // namespace qv
