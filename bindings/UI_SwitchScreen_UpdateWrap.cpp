// The screen-switch panel for scripts: the panel, its camera list, parameters, template names,
// the black background, the switch itself, delayed calls and the releases.
#include "bindings/Bindings.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "render/UI_SwitchScreen_Update.h"

namespace qv {

void BindUI_SwitchScreen_Update(lua_State* L) {
    using U = UI_SwitchScreen_Update;
    engine::lua::Class<U>(L, "UI_SwitchScreen_Update")
        .Base<engine::Component>()
        .StaticProperty("Instance", [] { return U::Instance(); })
        .Static("SetPrefabName", [](const std::string& cut, const std::string& door) { U::SetPrefabName(cut, door); })
        .Static("ReleaseUI", [] { U::ReleaseUI(); })
        .Static("ReleaseAll", [] { U::ReleaseAll(); })
        .StaticProperty("m_RenderTextureFormat", [] { return static_cast<int>(U::m_RenderTextureFormat()); })
        .Method("AddCamera", [](U& u, engine::Camera* camera) { u.AddCamera(camera); })
        .Method("ClearCamera", [](U& u) { u.ClearCamera(); })
        .Method("SetSwitchScreenParam", [](U& u, int depth, int height) { u.SetSwitchScreenParam(depth, height); })
        .Method("SetBlackBGShow", [](U& u, bool show) { u.SetBlackBGShow(show); })
        .Method("DoCaptureAndPlay", [](U& u, float delay, float hold,
                                       bool autoClose) { u.DoCaptureAndPlay(delay, hold, autoClose, nullptr); })
        .Method("DoCaptureAndPlay",
                [](U& u, float delay, float hold, bool autoClose, std::function<void()> action) {
                    u.DoCaptureAndPlay(delay, hold, autoClose, std::move(action));
                })
        .Method("ResetCamera", [](U& u) { u.ResetCamera(); })
        .Method("DelayCallLuaFunction",
                [](U& u, float delay, std::function<void()> callback) {
                    u.DelayCallLuaFunction(delay, std::move(callback));
                })
        .Args({"delay", "callback"}, "delay in seconds");
}

}  // namespace qv
