// The screen captures scripts take: UITools.CaptureScreen (the camera form on an instance) and
// the screen-switch mask, with the engine classes their signatures name (cameras, textures,
// materials).
#include <lua.hpp>

#include "bindings/Bindings.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "ui/UITools.h"
#include "ui/UI_MaskScreenSwitch_Update.h"

namespace qv {

void BindUITools(lua_State* L) {
    using engine::lua::Class;
    using Mask = UI_MaskScreenSwitch_Update;
    using TexturePtr = std::shared_ptr<engine::Texture2D>;
    using MaterialPtr = std::shared_ptr<engine::Material>;

    Class<engine::Camera>(L, "Camera").Base<engine::Component>();
    Class<engine::Texture2D>(L, "Texture2D")
        .Base<engine::Object>()
        .Property("width", [](engine::Texture2D& t) { return t.width(); })
        .Property("height", [](engine::Texture2D& t) { return t.height(); })
        .Method("GetPixel", [](engine::Texture2D& t, int x, int y) { return t.GetPixel(x, y); })
        .Method("Apply", [](engine::Texture2D& t) { t.Apply(); })
        .Method("EncodeToPNG", [](engine::Texture2D& t) { return t.EncodeToPNG(); });
    Class<engine::Material>(L, "Material")
        .Base<engine::Object>()
        .Method("GetFloat", [](engine::Material& m, const std::string& p) { return m.GetFloat(p); })
        .Method("SetFloat", [](engine::Material& m, const std::string& p, float v) { m.SetFloat(p, v); })
        .Property(
            "mainTexture", [](engine::Material& m) { return m.mainTexture(); },
            [](engine::Material& m, TexturePtr t) { m.SetTexture("_MainTex", std::move(t)); });

    Class<UITools>(L, "UITools")
        .Constructor<>()
        .Static("CaptureScreen",
                [](float x, float y, float w, float h) { return UITools::CaptureScreen(engine::Rect(x, y, w, h)); })
        .Method("CaptureScreen", [](UITools& tools, engine::Camera* camera, float x, float y, float w, float h) {
            return tools.CaptureScreen(camera, engine::Rect(x, y, w, h));
        });

    Class<Mask>(L, "UI_MaskScreenSwitch_Update")
        .Base<engine::Component>()
        .Method("TryPlay", [](Mask& m, std::function<void()> done) { m.TryPlay(std::move(done)); })
        .Method("TryPlay", [](Mask& m) { m.TryPlay(nullptr); })
        .Method("MakeTextureTransparent", &Mask::MakeTextureTransparent)
        .Property(
            "Step", [](Mask& m) { return m.Step(); }, [](Mask& m, float v) { m.SetStep(v); })
        .Property(
            "m_Material", [](Mask& m) { return m.m_Material; },
            [](Mask& m, MaterialPtr v) { m.m_Material = std::move(v); })
        .Property(
            "m_tex", [](Mask& m) { return m.m_tex; }, [](Mask& m, TexturePtr v) { m.m_tex = std::move(v); });
}

}  // namespace qv
