// BubbleInfo for scripts: every public member under its own name (settings, texts and ids, the
// grey switch, the followed node, custom panels, releases, the class-wide canvas root, template
// table and canvas switch) and the bubble types as the global table BubbbleTypeEnum.
#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "widgets/BubbleInfo.h"

namespace qv {

// Registers the bubble types as a Lua enum and then the BubbleInfo component, whose instance
// members act on the bubble a script holds while the static entries act on the class as a whole.
// Plain settings are bound as fields, so a script's write lands straight in the member. The title
// text, the two background images and the title type go through getter and setter pairs instead,
// so an assignment from a script runs the component's own setter.
void BindBubbleInfo(lua_State* L) {
    using B = BubbleInfo;
    using T = BubbbleTypeEnum;
    // Scripts look this table up under the exact spelling given here, with three b's in a row, so
    // respelling it would leave their lookups with nil. Num is exposed as an ordinary value beside
    // the types.
    engine::lua::Enum(L, "BubbbleTypeEnum")
        .Value("BUBBLE_INFO", T::BUBBLE_INFO)
        .Value("BUBBLE_PLAYERNAME", T::BUBBLE_PLAYERNAME)
        .Value("BUBBLE_WORD", T::BUBBLE_WORD)
        .Value("BUBBLE_QWORLDTITLE", T::BUBBLE_QWORLDTITLE)
        .Value("BUBBLE_CUSTOM", T::BUBBLE_CUSTOM)
        .Value("BUBBLE_DRAWCARD", T::BUBBLE_DRAWCARD)
        .Value("Num", T::Num);
    // UIRootObj and UICanvas_3D_Obj have a getter and no setter, so a script can reach those
    // objects but cannot replace them through these properties. SetUICanvas3DObjShow(false) is a
    // call on the class and takes no bubble, whereas Set3DUIShowState is called on one bubble.
    engine::lua::Class<B>(L, "BubbleInfo")
        .Base<engine::Component>()
        .Field("EBubbleType", &B::EBubbleType)
        .Field("RotateSameCamera", &B::RotateSameCamera)
        .Field("IsAutoSize", &B::IsAutoSize)
        .Field("UIOffset", &B::UIOffset)
        .Field("UIRotation", &B::UIRotation)
        .Field("UIScale", &B::UIScale)
        .Field("m_TitleIDType", &B::m_TitleIDType)
        .Field("m_TitleID", &B::m_TitleID)
        .Field("m_Title", &B::m_Title)
        .Field("m_MessageIDType", &B::m_MessageIDType)
        .Field("m_MessageID", &B::m_MessageID)
        .Field("m_Message", &B::m_Message)
        .Field("m_NeedOverlayShader", &B::m_NeedOverlayShader)
        .Field("LoadUIObjCompleteCall", &B::LoadUIObjCompleteCall)
        .Field("CheckCameraCanViewLength", &B::CheckCameraCanViewLength)
        .Field("CheckCameraCanViewBound", &B::CheckCameraCanViewBound)
        .Field("IsLoadOk", &B::IsLoadOk)
        .Method("SetText", &B::SetText)
        .Method("SetTextID", &B::SetTextID)
        .Method("SetTitleGray", &B::SetTitleGray)
        .Method("SetTransToHeadMarkPos", &B::SetTransToHeadMarkPos)
        .Method("SetCustomTrans", [](B& b, engine::Transform* node) { b.SetCustomTrans(node); })
        .Method("Set3DUIShowState", &B::Set3DUIShowState)
        .Method("Create3DUIByCustomPrefab",
                [](B& b, const std::string& nodeName, const std::string& path, bool overlay,
                   std::function<void(engine::GameObject*)> callback) {
                    // The callback arrives by value and is moved on, which hands over the wrapped
                    // script function without another copy. It must not be used in this lambda
                    // after this call.
                    b.Create3DUIByCustomPrefab(nodeName, path, overlay, std::move(callback));
                })
        .Method("Release3DUI", &B::Release3DUI)
        .Method("CheckMainCameraCanView", &B::CheckMainCameraCanView)
        .Method("RunUIObjLoadCompleteCallback", &B::RunUIObjLoadCompleteCallback)
        .Property("UIRootObj", [](const B& b) { return b.UIRootObj(); })
        .Property(
            "TextTitle", [](const B& b) { return b.TextTitle(); }, [](B& b, engine::Text* t) { b.SetTextTitle(t); })
        .Property(
            "ImageBG", [](const B& b) { return b.ImageBG(); }, [](B& b, engine::Image* i) { b.SetImageBG(i); })
        .Property(
            "ImageBGGray", [](const B& b) { return b.ImageBGGray(); },
            [](B& b, engine::Image* i) { b.SetImageBGGray(i); })
        .Property(
            "TitleType", [](const B& b) { return b.TitleType(); }, [](B& b, TextType t) { b.SetTitleType(t); })
        .StaticProperty("UICanvas_3D_Obj", [] { return B::UICanvas_3D_Obj(); })
        .Static("PreLoadPrefab", [] { B::PreLoadPrefab(); })
        .Static("PrefabDicClear", [] { B::PrefabDicClear(); })
        .Static("ReleaseAllSubNode", [] { B::ReleaseAllSubNode(); })
        .Static("SetUICanvas3DObjShow", [](bool show) { B::SetUICanvas3DObjShow(show); });
}

}  // namespace qv
