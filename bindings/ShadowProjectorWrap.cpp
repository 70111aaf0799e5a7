// The projected shadows for scripts: the statics that register and clear casters and take the
// light's rotation, and the instance's texture settings.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "render/ShadowProjector.h"

namespace qv {

// Gives scripts two ways to reach the shadow projector: statics that need no object, and methods
// on an instance such as the one GetInstance returns. The static calls carry the refresh flag,
// while the instance calls act on the projector they are made on. Texture settings belong to the
// instance.
void BindShadowProjector(lua_State* L) {
    using S = ShadowProjector;
    // The four settings go through the projector's getter and setter methods instead of being
    // bound as fields, so each write from a script runs the setter. The property names are what
    // scripts use, BulerWidth included, and must keep their spelling.
    engine::lua::Class<S>(L, "ShadowProjector")
        .Base<engine::Component>()
        .Static("GetInstance", [](bool refresh) { return S::GetInstance(refresh); })
        .Static("AddShadowCasterList",
                [](engine::GameObject* root, bool hide, bool refresh) { return S::AddShadowCasterList(root, hide, refresh); })
        .Static("RemoveAllShadowCasterList", [] { S::RemoveAllShadowCasterList(); })
        .Static("SetLightObject", [](engine::GameObject* light) { S::SetLightObject(light); })
        .Method("SetShadowCasterList", [](S& s, engine::GameObject* root, bool hide) { return s.SetShadowCasterList(root, hide); })
        .Method("RemoveShadowCasterList", [](S& s) { s.RemoveShadowCasterList(); })
        .Property(
            "TextureWidth", [](const S& s) { return s.TextureWidth(); }, [](S& s, int v) { s.SetTextureWidth(v); })
        .Property(
            "TextureHeight", [](const S& s) { return s.TextureHeight(); }, [](S& s, int v) { s.SetTextureHeight(v); })
        .Property(
            "ShadowFactor", [](const S& s) { return s.ShadowFactor(); }, [](S& s, float v) { s.SetShadowFactor(v); })
        .Property(
            "BulerWidth", [](const S& s) { return s.BulerWidth(); }, [](S& s, float v) { s.SetBulerWidth(v); });
}

}  // namespace qv
