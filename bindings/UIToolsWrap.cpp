// UITools for scripts (every operation but ChangeImageSprite, the camera form of CaptureScreen
// on an instance, IsPassedEvent and EnableUIEvent) and the screen-switch mask, with the engine
// classes their signatures name (images, sprites, cameras, textures, materials).
#include <lua.hpp>

#include "bindings/Bindings.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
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

    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using engine::GameObject;
    using engine::Image;
    using engine::Transform;
    Class<engine::Sprite>(L, "Sprite").Base<engine::Object>().Property("name", [](engine::Sprite& s) { return s.name(); });
    Class<Image>(L, "Image")
        .Base<engine::Component>()
        .Property("sprite", [](Image& i) { return i.sprite(); }, [](Image& i, SpritePtr s) { i.SetSprite(std::move(s)); })
        .Property("overrideSprite", [](Image& i) { return i.overrideSprite(); })
        .Property("material", [](Image& i) { return std::dynamic_pointer_cast<engine::Material>(i.material); });

    Class<UITools>(L, "UITools")
        .Constructor<>()
        .Static("SetImageSpriteWithCallback", [](Image* i, int type, int id, std::function<void()> done) {
            UITools::SetImageSpriteWithCallback(i, type, id, std::move(done));
        })
        .Static("SetImageSprite", [](Image* i, int type, int id) { UITools::SetImageSprite(i, type, id); })
        .Static("SetImageSprite", [](Image* i, int type, int id, int n) { UITools::SetImageSprite(i, type, id, n); })
        .Static("SetImageSpriteGo",
                [](GameObject* go, int type, int id, int n, std::optional<std::string> path) {
                    UITools::SetImageSpriteGo(go, type, id, n, path.value_or(""));
                })
        .Static("LoadSpriteAsync",
                [](int type, int id, std::function<void(SpritePtr)> done, bool unload) {
                    UITools::LoadSpriteAsync(type, id, std::move(done), unload);
                })
        .Static("SetButtonGray", [](GameObject* go, bool gray) { UITools::SetButtonGray(go, gray); })
        .Static("SetButtonSpriteState",
                [](GameObject* go, int type, int id, int state) { UITools::SetButtonSpriteState(go, type, id, state); })
        .Static("SetGrayImageType", [](Image* i, bool gray) { return UITools::SetGrayImageType(i, gray); })
        .Static("SetGrayImageGo",
                [](GameObject* go, bool gray, std::optional<std::string> path) {
                    UITools::SetGrayImageGo(go, gray, path.value_or(""));
                })
        .Static("SetImageOverrideSpriteByLocalPath",
                [](engine::Object* i, const std::string& path) { return UITools::SetImageOverrideSpriteByLocalPath(i, path); })
        .Static("SetRectSize", [](GameObject* go, float w, float h) { UITools::SetRectSize(go, w, h); })
        .Static("GetObjByFindChild",
                [](Transform* parent, const std::string& path) { return UITools::GetObjByFindChild(parent, path); })
        .Static("GetObjByFindChild", [](Transform* parent, const std::string& path,
                                        bool active) { return UITools::GetObjByFindChild(parent, path, active); })
        .Static("GetComponentByFindChild",
                [](Transform* parent, const std::string& path, const std::string& type) {
                    return UITools::GetComponentByFindChild(parent, path, type);
                })
        .Static("GetComponentInChildren",
                [](GameObject* go, const std::string& type) { return UITools::GetComponentInChildren(go, type); })
        .Static("SetImagesColorInChildren", [](GameObject* go, float r, float g, float b,
                                               float a) { UITools::SetImagesColorInChildren(go, r, g, b, a); })
        .Static("HideAllUI", [](bool hide) { UITools::HideAllUI(hide); })
        .Static("OutputUsedSprites", [] { UITools::OutputUsedSprites(); })
        .StaticProperty(
            "IsPassedEvent", [] { return UITools::IsPassedEvent; }, [](bool v) { UITools::IsPassedEvent = v; })
        .StaticProperty(
            "EnableUIEvent", [] { return engine::EventSystem::current() && engine::EventSystem::current()->enabled(); },
            [](bool v) { UITools::EnableUIEvent(v); })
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
