// The render-texture camera pool for scripts. Its members are static; the texture format goes
// out and in as its number.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "render/RTCameraCtrl.h"

namespace qv {

// Publishes the render-texture camera pool as a class of static members, so scripts use it without
// an instance and address each camera by an integer id. The settings are read and written in
// place, which means that a script's change is seen by all code using the pool's variables. The
// texture format crosses as a number, and the enumeration registered last supplies the numbers to
// use for it.
void BindRTCameraCtrl(lua_State* L) {
    using R = RTCameraCtrl;
    engine::lua::Class<R>(L, "RTCameraCtrl")
        .Static("AddRTCamrea", [](int id) { R::AddRTCamrea(id); })
        .Static("GetRTCamrea", [](int id) { return R::GetRTCamrea(id); })
        .Static("GetRTCamreaObj", [](int id) { return R::GetRTCamreaObj(id); })
        .Static("HideRTCameraObj", [](int id) { R::HideRTCameraObj(id); })
        .Static("DeleteRTCameraObj", [](int id) { R::DeleteRTCameraObj(id); })
        .StaticProperty(
            "OneOffset", [] { return R::OneOffset; }, [](int v) { R::OneOffset = v; })
        .StaticProperty(
            "CamFov", [] { return R::CamFov; }, [](int v) { R::CamFov = v; })
        .StaticProperty(
            "antiAliasing", [] { return R::antiAliasing; }, [](int v) { R::antiAliasing = v; })
        .StaticProperty(
            "texture_depth", [] { return R::texture_depth; }, [](int v) { R::texture_depth = v; })
        .StaticProperty(
            "rt_texture_format", [] { return static_cast<int>(R::rt_texture_format()); },
            [](int v) { R::set_rt_texture_format(static_cast<engine::RenderTextureFormat>(v)); });
    // The values are cast from the engine's enumeration rather than written out, which keeps them
    // in step with the casts in rt_texture_format. That setter converts whatever number it gets,
    // so scripts should pass one of these.
    engine::lua::Enum(L, "RenderTextureFormat")
        .Value("ARGB32", static_cast<int>(engine::RenderTextureFormat::ARGB32))
        .Value("ARGB4444", static_cast<int>(engine::RenderTextureFormat::ARGB4444))
        .Value("ARGB1555", static_cast<int>(engine::RenderTextureFormat::ARGB1555))
        .Value("Default", static_cast<int>(engine::RenderTextureFormat::Default));
}

}  // namespace qv
