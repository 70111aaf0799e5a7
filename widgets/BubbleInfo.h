// BubbleInfo: a small UI panel floating over something in the 3D scene (a player's name, a chat
// line, an information or title plate, a draw label, or a panel from a template the caller
// names). Every bubble's panel is an instance of its type's template under one shared
// world-space canvas "3DGUIRoot", so the whole family shows and hides at one switch. Each frame
// the bubble moves its panel to the followed point (its own node, the doll's head mark or a
// node given by the caller), turns it towards the camera or by a fixed rotation, scales it with
// the distance to the camera plane and hides it when the point is out of view.
//
// Templates are loaded once per type (`PreLoadPrefab`) and shared; a bubble makes its panel
// once its type's template is there. The class-wide registry holds weak handles, and a delayed
// release destroys exactly the panel it was asked to release. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/TextType.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class Shadow;
class Template;
class Text;
class Transform;
}  // namespace engine

namespace qv {

class CameraModule;
class GameManager;

enum class BubbbleTypeEnum : int {
    BUBBLE_INFO = 0,
    BUBBLE_PLAYERNAME = 1,
    BUBBLE_WORD = 2,
    BUBBLE_QWORLDTITLE = 3,
    BUBBLE_CUSTOM = 4,
    BUBBLE_DRAWCARD = 5,
    Num = 6,
};

// One shared template: its resource name and, once its load completed, the template.
struct BubbleTemplate {
    std::string Name;
    std::shared_ptr<engine::Template> Obj;
};

class BubbleInfo : public engine::Component {
public:
    using BubbbleTypeEnum = qv::BubbbleTypeEnum;
    using PanelCallback = std::function<void(engine::GameObject* panel)>;

    std::string TypeName() const override { return "BubbleInfo"; }

    // ---- settings ----
    BubbbleTypeEnum EBubbleType = BubbbleTypeEnum::BUBBLE_INFO;
    bool RotateSameCamera = false;
    bool IsAutoSize = false;
    glm::vec3 UIOffset{0.0f};
    glm::vec3 UIRotation{0.0f};
    glm::vec3 UIScale{1.0f};
    TextType m_TitleIDType = TextType::INTERFACE;
    int32_t m_TitleID = 0;
    std::string m_Title = "Title";
    TextType m_MessageIDType = TextType::INTERFACE;
    int32_t m_MessageID = 0;
    std::string m_Message = "Message";
    bool m_NeedOverlayShader = false;
    PanelCallback LoadUIObjCompleteCall;
    float CheckCameraCanViewLength = 0;
    float CheckCameraCanViewBound = 0.1f;

    // ---- class-wide ----
    // The canvas root "3DGUIRoot" (under "3DGUINodeRoot", kept across scene loads), made on
    // first use.
    static engine::GameObject* UICanvas_3D_Obj();
    // Starts loading every typed bubble's template; nothing more until PrefabDicClear.
    static void PreLoadPrefab();
    // Releases every template and empties the table.
    static void PrefabDicClear();
    // Releases every bubble's panel, then the templates.
    static void ReleaseAllSubNode();
    static void SetUICanvas3DObjShow(bool show);
    static bool UICanvas3DShow();
    // The template name and node-name suffix of a type ("" for the custom type and Num).
    static const char* PrefabName(BubbbleTypeEnum type);
    static const char* NodeSuffix(BubbbleTypeEnum type);
    // The table's record for a type, or null.
    static const BubbleTemplate* TemplateOf(BubbbleTypeEnum type);
    // Puts an already loaded template in the table, as a completed load does (benchmarks and
    // content tools that build templates in memory).
    static void SetTemplate(BubbbleTypeEnum type, std::shared_ptr<engine::Template> obj);
    // Bubbles in the registry whose panel still exists.
    static int LiveCount();

    // Where a node's head mark is: the doll's actor root "RootBuff", else "Name_01" (the actors
    // fill it at start-up); null or empty: none.
    using HeadMarkSource = std::function<engine::Transform*(engine::GameObject* owner)>;
    static void SetHeadMarkSource(HeadMarkSource source);
    // The head mark of the node by the installed source, or null.
    static engine::Transform* HeadMarkOf(engine::GameObject* owner);

    // ---- one bubble ----
    void SetText(const std::string& title, const std::string& message);
    void SetTextID(int32_t titleId, int32_t messageId);
    void SetTitleGray(bool gray);
    // On: the next placement looks for the head mark; off: follows its own node again.
    void SetTransToHeadMarkPos(bool follow);
    void SetCustomTrans(engine::Transform* node);
    void Set3DUIShowState(bool show);
    void Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& path, bool overlay,
                                  PanelCallback callback);
    // Releases the panel (1 s later when delayed) and the custom template; the component stays.
    void Release3DUI(bool delayed);
    void CheckMainCameraCanView();
    void RunUIObjLoadCompleteCallback();

    engine::GameObject* UIRootObj() const { return uiRootObj_.get(); }
    bool IsLoadOk = false;
    engine::Text* TextTitle() const { return textTitle_.get(); }
    void SetTextTitle(engine::Text* text);
    engine::Image* ImageBG() const { return imageBG_.get(); }
    void SetImageBG(engine::Image* image);
    engine::Image* ImageBGGray() const { return imageBGGray_.get(); }
    void SetImageBGGray(engine::Image* image);
    TextType TitleType() const { return m_TitleIDType; }
    void SetTitleType(TextType type) { m_TitleIDType = type; }

    // State for callers and tests.
    bool Visible() const { return visible_; }
    bool ShowState() const { return showState_; }
    bool FollowsHeadMark() const { return lookForHeadMark_; }
    engine::Transform* FollowedNode() const;
    bool IsGray() const { return grayApplied_; }
    std::optional<int32_t> PendingLoad() const { return pendingLoad_; }
    const std::string& Title() const { return m_Title; }
    const std::string& Message() const { return m_Message; }

    // One placement now (the per-frame step after the making step).
    void Place();

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Makes the panel when its template is there (typed) or reloads the custom template.
    void MakePanel();
    void BindParts(engine::GameObject* panel);
    void RefreshTexts();
    void EnsureOwnCanvas(engine::GameObject* panel) const;
    void Register(engine::GameObject* panel);
    void Unregister();
    // The camera module (kept while its game manager lives) and its camera, or null.
    CameraModule* Module();
    engine::Camera* ViewCamera();

    engine::Ref<engine::GameObject> uiRootObj_;
    engine::Ref<engine::Text> textTitle_;
    engine::Ref<engine::Text> textTitleGray_;
    engine::Ref<engine::Text> textMessage_;
    engine::Ref<engine::Text> textUnlockLevel_;
    engine::Ref<engine::Image> imageBG_;
    engine::Ref<engine::Image> imageBGGray_;
    engine::Ref<engine::Shadow> titleOutline_;
    engine::Ref<engine::Shadow> titleShadow_;
    CameraModule* cameraModule_ = nullptr;
    engine::Ref<GameManager> cameraModuleOwner_;
    // The custom bubble's node name, template path, callback, whether its template is not held,
    // and the load it waits for.
    std::string customNodeName_;
    std::string customPath_;
    PanelCallback customCallback_;
    bool customNotHeld_ = true;
    std::optional<int32_t> pendingLoad_;
    uint32_t loadGeneration_ = 0;
    engine::Ref<engine::Transform> followed_;
    bool showState_ = true;
    bool grayRequested_ = false;
    bool grayApplied_ = false;
    bool lookForHeadMark_ = false;
    bool visible_ = false;
    bool registered_ = false;
};

}  // namespace qv
