/*
 * Keeps floating panels in step with the scene by polling: LateUpdate retries MakePanel until
 * IsLoadOk is set, then Place positions, turns, scales and shows or hides the panel. Templates,
 * the canvas root and the registry live in one BubbleState shared by the bubbles, while text, gray
 * and show requests are stored on the bubble itself, so they may arrive before a panel exists.
 * Typed panels wait for a record in the template table; custom panels arrive through a load
 * completion guarded by a generation number. Release3DUI undoes either path, and after it a panel
 * comes back through OnDisable, which clears IsLoadOk, or through a new custom request.
 */
#include "widgets/BubbleInfo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"
#include "foundation/Util.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "render/CameraModule.h"
#include "render/EffectMask.h"
#include "resources/BundleLoadManager.h"
#include "resources/ResourceManager.h"
#include "ui/UITools.h"

namespace qv {

namespace {

// Scale gained per unit of distance to the camera plane: at 20 units the factor is 20 * 0.05 = 1,
// so the panel has exactly UIScale there, and at 40 units it is twice that.
constexpr float kAutoSizeFactor = 0.05f;
constexpr float kDelayedReleaseSeconds = 1.0f;

// Pairs a bubble with its panel. Both handles can go null independently, so users of the registry
// test them before use.
struct Entry {
    engine::Ref<BubbleInfo> bubble;
    engine::Ref<engine::GameObject> panel;
};

// State shared by the whole family. The show flag is kept apart from the root so that it can be
// set before the root exists; reset puts every field back to its default.
struct BubbleState {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Canvas> canvas;
    bool show = true;
    std::map<int, std::shared_ptr<BubbleTemplate>> templates;
    std::vector<Entry> registry;
    bool preloaded = false;
    void reset() { *this = BubbleState(); }
};

BubbleState& S() { return engine::SessionSlot<BubbleState>(); }

// The source lives outside BubbleState, so resetting that state leaves the installed function in
// place. It starts empty, which HeadMarkOf treats as having no source.
BubbleInfo::HeadMarkSource& HeadMarks() {
    static BubbleInfo::HeadMarkSource source;
    return source;
}

// Finds a component by its path below the panel. A missing node and a missing component both give
// null and a log line, so a template lacking a part still yields a panel, with that handle empty.
template <class T>
T* Part(engine::GameObject* panel, const char* path) {
    engine::Transform* t = panel->transform()->Find(path);
    T* part = t ? t->gameObject()->GetComponent<T>() : nullptr;
    if (!part) engine::Debug::LogError(std::string("[BubbleInfo] ") + panel->name() + " lacks " + path);
    return part;
}

void SetNodeActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Switches the node above the component, which takes the component's siblings along. A component
// without a parent is left alone.
void SetParentActive(engine::Component* c, bool on) {
    if (!c) return;
    if (engine::Transform* p = c->transform()->parent()) p->gameObject()->SetActive(on);
}

// The edges count as inside. Depth is not tested, so a point behind the camera can pass here; the
// caller has to rule that out itself.
bool InViewport(const glm::vec3& v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }

}  // namespace

// ---- class-wide ----

const char* BubbleInfo::PrefabName(BubbbleTypeEnum type) {
    switch (type) {
        case BubbbleTypeEnum::BUBBLE_INFO:
            return "UI_BubbleInfo_Item";
        case BubbbleTypeEnum::BUBBLE_PLAYERNAME:
            return "UI_BubblePlayerName_Item";
        case BubbbleTypeEnum::BUBBLE_WORD:
            return "UI_BubbleWord_Item";
        case BubbbleTypeEnum::BUBBLE_QWORLDTITLE:
            return "UI_BubbleQWorldTitle_Item";
        case BubbbleTypeEnum::BUBBLE_DRAWCARD:
            return "UI_BubbleDrawEquip_Item";
        default:
            return "";
    }
}

// These suffixes cannot be derived from the template names: the draw card type loads
// "UI_BubbleDrawEquip_Item" but names its node with "_BubbleDrawCard". A new type needs an entry
// in both switches.
const char* BubbleInfo::NodeSuffix(BubbbleTypeEnum type) {
    switch (type) {
        case BubbbleTypeEnum::BUBBLE_INFO:
            return "_BubbleInfo";
        case BubbbleTypeEnum::BUBBLE_PLAYERNAME:
            return "_BubblePlayerName";
        case BubbbleTypeEnum::BUBBLE_WORD:
            return "_BubbleWord";
        case BubbbleTypeEnum::BUBBLE_QWORLDTITLE:
            return "_BubbleQWorldTitle";
        case BubbbleTypeEnum::BUBBLE_DRAWCARD:
            return "_BubbleDrawCard";
        default:
            return "";
    }
}

// Returns the living root or builds a new one. The stored handle goes null when the root is
// destroyed, so the next call rebuilds the canvas instead of returning a dead object.
engine::GameObject* BubbleInfo::UICanvas_3D_Obj() {
    BubbleState& s = S();
    if (engine::GameObject* root = s.root.get()) return root;
    engine::GameObject* top = engine::GameObject::Create("3DGUINodeRoot");
    engine::Object::DontDestroyOnLoad(top);
    engine::GameObject* root = engine::GameObject::Create("3DGUIRoot");
    // NameToLayer gives a negative number for an unknown layer; the root then keeps its default
    // layer.
    const int layer = engine::LayerMask::NameToLayer("Bubble3DUI");
    if (layer >= 0) root->SetLayer(layer);
    auto* rect = engine::RectTransform::Ensure(root);
    rect->SetParent(top->transform(), false);
    rect->SetLocalPosition(glm::vec3(0.0f));
    // Converts canvas units to world units: a panel 100 units wide at scale 1 spans 100 * 0.02 = 2
    // world units.
    rect->SetLocalScale(glm::vec3(0.02f));
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    // Left empty here because the view camera may not exist yet; Place fills it in.
    canvas->worldCamera = nullptr;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = glm::vec2(1334, 750);
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 1;
    scaler->referencePixelsPerUnit = 100;
    root->AddComponent<engine::GraphicRaycaster>();
    // Applies a switch that may have been set before the root was made.
    root->SetActive(s.show);
    s.root = root;
    s.canvas = canvas;
    return root;
}

void BubbleInfo::SetUICanvas3DObjShow(bool show) {
    // Stored first, and even without a root, because both the root's creation and Place read this
    // flag later.
    S().show = show;
    if (engine::GameObject* root = S().root.get()) root->SetActive(show);
}

bool BubbleInfo::UICanvas3DShow() { return S().show; }

void BubbleInfo::PreLoadPrefab() {
    BubbleState& s = S();
    if (s.preloaded) return;
    // Set before the requests go out, so bubbles that call this while loads are running do not
    // request the templates again.
    s.preloaded = true;
    for (int type = 0; type < static_cast<int>(BubbbleTypeEnum::Num); ++type) {
        // The custom type has no fixed template name, and a type already filled through
        // SetTemplate keeps its template.
        if (type == static_cast<int>(BubbbleTypeEnum::BUBBLE_CUSTOM) || s.templates.count(type)) continue;
        auto record = std::make_shared<BubbleTemplate>();
        record->Name = PrefabName(static_cast<BubbbleTypeEnum>(type));
        // The record enters the table with an empty Obj. MakePanel reads that as "still loading"
        // and waits, whereas a missing record makes it start the preload.
        s.templates[type] = record;
        std::weak_ptr<BubbleTemplate> weak = record;
        ResourceManager::LoadPrefabAsync(record->Name, [weak](std::shared_ptr<engine::Template> loaded) {
            // A table cleared meanwhile drops the record; the late template is not kept.
            if (auto r = weak.lock()) r->Obj = std::move(loaded);
        });
    }
}

void BubbleInfo::PrefabDicClear() {
    BubbleState& s = S();
    for (const auto& [type, record] : s.templates) ResourceManager::ReleaseResource(record->Name);
    s.templates.clear();
    // Lets the next typed bubble without a panel start the loads afresh.
    s.preloaded = false;
}

void BubbleInfo::ReleaseAllSubNode() {
    BubbleState& s = S();
    if (s.root) {
        // Sent before any panel is destroyed, so listeners run while the panels still exist.
        const engine::lua::LuaValue event("OnReleaseAll3DUINode");
        Util::CallMethod("EventManager", "OnGlobalEvent", std::span<const engine::lua::LuaValue>(&event, 1));
        if (engine::Canvas* canvas = s.canvas.get()) canvas->worldCamera = nullptr;
        // Release3DUI erases the bubble's entry from the registry, which would invalidate an
        // iteration over the registry itself; the loop therefore walks a copy.
        const std::vector<Entry> copy = s.registry;
        for (const Entry& e : copy)
            if (BubbleInfo* b = e.bubble.get()) b->Release3DUI(false);
        s.registry.clear();
    }
    PrefabDicClear();
}

// The table keeps ownership, so the pointer must not be held across PrefabDicClear. A record that
// is found may still have an empty Obj while its load runs.
const BubbleTemplate* BubbleInfo::TemplateOf(BubbbleTypeEnum type) {
    auto it = S().templates.find(static_cast<int>(type));
    return it == S().templates.end() ? nullptr : it->second.get();
}

void BubbleInfo::SetTemplate(BubbbleTypeEnum type, std::shared_ptr<engine::Template> obj) {
    auto& record = S().templates[static_cast<int>(type)];
    // Creating the record here is enough for PreLoadPrefab to skip this type later.
    if (!record) {
        record = std::make_shared<BubbleTemplate>();
        record->Name = PrefabName(type);
    }
    record->Obj = std::move(obj);
}

// Entries whose bubble or panel has been destroyed can linger in the registry, so the living pairs
// are counted rather than the vector's size.
int BubbleInfo::LiveCount() {
    return static_cast<int>(
        std::count_if(S().registry.begin(), S().registry.end(), [](const Entry& e) { return e.bubble && e.panel; }));
}

void BubbleInfo::SetHeadMarkSource(HeadMarkSource source) { HeadMarks() = std::move(source); }

engine::Transform* BubbleInfo::HeadMarkOf(engine::GameObject* owner) {
    return owner && HeadMarks() ? HeadMarks()(owner) : nullptr;
}

void BubbleInfo::Register(engine::GameObject* panel) {
    // Removes an earlier entry first, so a bubble has at most one entry even when it gets a new
    // panel.
    Unregister();
    S().registry.push_back({engine::Ref<BubbleInfo>(this), engine::Ref<engine::GameObject>(panel)});
    registered_ = true;
}

void BubbleInfo::Unregister() {
    if (!registered_) return;
    registered_ = false;
    // Also sweeps out entries of bubbles that are already gone.
    std::erase_if(S().registry, [this](const Entry& e) { return !e.bubble || e.bubble.get() == this; });
}

// ---- the panel ----

void BubbleInfo::Start() { MakePanel(); }

// A waiting bubble tries again on each call, so a finished template load needs no notification.
// Place returns at once while there is no panel.
void BubbleInfo::LateUpdate() {
    if (!IsLoadOk) MakePanel();
    Place();
}

void BubbleInfo::OnDisable() {
    // Must come before the resets below: cancelling a pending load sets IsLoadOk to true, which
    // would stop the panel from being made after the next enable. Clearing grayApplied_ makes
    // RefreshTexts apply a requested gray again to the new panel.
    Release3DUI(false);
    grayApplied_ = false;
    IsLoadOk = false;
}

void BubbleInfo::MakePanel() {
    if (uiRootObj_) return;
    if (EBubbleType == BubbbleTypeEnum::BUBBLE_CUSTOM) {
        if (customNotHeld_) {
            // Cleared so that later frames do not repeat the request while the load is pending and
            // IsLoadOk is still false.
            customNotHeld_ = false;
            Create3DUIByCustomPrefab(customNodeName_, customPath_, m_NeedOverlayShader, customCallback_);
        }
        return;
    }
    const std::string nodeName = objectName() + NodeSuffix(EBubbleType);
    auto it = S().templates.find(static_cast<int>(EBubbleType));
    if (it == S().templates.end()) {
        PreLoadPrefab();
        return;
    }
    std::shared_ptr<engine::Template> tmpl = it->second->Obj;
    if (!tmpl) return;
    // Set before instantiation, so a failed instantiation is not retried each frame.
    IsLoadOk = true;
    engine::GameObject* panel = BundleLoadManager::InstantiateObject(tmpl, nodeName, UICanvas_3D_Obj()->transform());
    if (!panel) return;
    uiRootObj_ = panel;
    // Has to precede the overlay test, because binding a player name or world title panel turns
    // m_NeedOverlayShader on.
    BindParts(panel);
    if (m_NeedOverlayShader && !panel->GetComponent<AddGUIOverlayShader>()) panel->AddComponent<AddGUIOverlayShader>();
    EnsureOwnCanvas(panel);
    // Stays hidden until Place has found it visible and put it at its point, so it does not flash
    // at the canvas origin.
    panel->SetActive(false);
    Register(panel);
    RefreshTexts();
    // Runs last, so the callback receives a bound, registered panel with its texts filled in,
    // though still inactive.
    RunUIObjLoadCompleteCallback();
}

void BubbleInfo::EnsureOwnCanvas(engine::GameObject* panel) const {
    // A panel that brings its own canvas is left as it is and gets no raycaster here either.
    if (panel->GetComponent<engine::Canvas>()) return;
    panel->AddComponent<engine::Canvas>()->overrideSorting = true;
    panel->AddComponent<engine::GraphicRaycaster>();
}

void BubbleInfo::SetTextTitle(engine::Text* text) {
    textTitle_ = text;
    titleOutline_ = nullptr;
    titleShadow_ = nullptr;
    if (!text) return;
    // An Outline is also a Shadow, so a plain search for Shadow could return the outline. The
    // outline is fetched first and the loop then takes the first Shadow that is a different
    // component.
    engine::Shadow* outline = text->gameObject()->GetComponent<engine::Outline>();
    engine::Shadow* shadow = nullptr;
    for (engine::Component* c : text->gameObject()->components()) {
        auto* s = dynamic_cast<engine::Shadow*>(c);
        if (s && s != outline) {
            shadow = s;
            break;
        }
    }
    titleOutline_ = outline;
    titleShadow_ = shadow;
}

void BubbleInfo::SetImageBG(engine::Image* image) { imageBG_ = image; }

void BubbleInfo::SetImageBGGray(engine::Image* image) { imageBGGray_ = image; }

// Besides filling the handles, this fixes settings that belong to the type, overriding what the
// caller chose: player names and words are sized automatically, and world titles turn with the
// camera.
void BubbleInfo::BindParts(engine::GameObject* panel) {
    using T = BubbbleTypeEnum;
    switch (EBubbleType) {
        case T::BUBBLE_INFO:
            SetTextTitle(Part<engine::Text>(panel, "Node_Bubble/Image_BubbleBG/Text_Title"));
            textMessage_ = Part<engine::Text>(panel, "Node_Bubble/Image_BubbleBG/Text_Message");
            imageBG_ = Part<engine::Image>(panel, "Node_Bubble/Image_BubbleBG");
            break;
        case T::BUBBLE_PLAYERNAME:
            textTitle_ = Part<engine::Text>(panel, "Node_Bubble/Text_UserName");
            IsAutoSize = true;
            m_NeedOverlayShader = true;
            break;
        case T::BUBBLE_WORD:
            textTitle_ = Part<engine::Text>(panel, "Node_Bubble/Image_BG/Text_Word");
            IsAutoSize = true;
            break;
        case T::BUBBLE_QWORLDTITLE:
            SetTextTitle(Part<engine::Text>(panel, "Node_Bubble/Node_BubbleBG/Text_Title"));
            textTitleGray_ = Part<engine::Text>(panel, "Node_Bubble/Node_BubbleBGGray/Text_Title");
            textMessage_ = Part<engine::Text>(panel, "Node_Bubble/Node_BubbleBG/Image_BubbleBG/Text_Desc");
            textUnlockLevel_ =
                Part<engine::Text>(panel, "Node_Bubble/Node_BubbleBGGray/Image_BubbleBGGray/Text_Unlock_Level");
            imageBG_ = Part<engine::Image>(panel, "Node_Bubble/Node_BubbleBG/Image_BubbleBG");
            imageBGGray_ = Part<engine::Image>(panel, "Node_Bubble/Node_BubbleBGGray/Image_BubbleBGGray");
            m_NeedOverlayShader = true;
            RotateSameCamera = true;
            // The template's gray half starts hidden, matching grayApplied_ being false for a new
            // panel.
            SetParentActive(imageBGGray_.get(), false);
            break;
        case T::BUBBLE_DRAWCARD:
            textTitle_ = Part<engine::Text>(panel, "Node_Bubble/Image_OneBG/Text_Message");
            textMessage_ = Part<engine::Text>(panel, "Node_Bubble/Image_TenBG/Text_Message");
            break;
        default:
            break;
    }
}

// Does nothing without a panel; MakePanel calls it once the parts are bound, which picks up
// whatever was set earlier.
void BubbleInfo::RefreshTexts() {
    if (!uiRootObj_) return;
    // Comparing the request with what is applied means the images and effects are touched only on
    // a change, and a gray set before the panel existed still takes effect.
    if (grayRequested_ != grayApplied_) {
        const bool gray = grayRequested_;
        if (imageBG_ && imageBGGray_) {
            if (EBubbleType == BubbbleTypeEnum::BUBBLE_QWORLDTITLE) {
                // World title plates keep their title text beside the image, so the parent nodes
                // are swapped to exchange image and texts together. Other types swap just the
                // images.
                SetParentActive(imageBG_.get(), !gray);
                SetParentActive(imageBGGray_.get(), gray);
            } else {
                SetNodeActive(imageBG_.get(), !gray);
                SetNodeActive(imageBGGray_.get(), gray);
            }
        } else if (imageBG_) {
            // With no separate gray picture, the one background image is switched to gray itself.
            UITools::SetGrayImageType(imageBG_.get(), gray);
        }
        if (titleOutline_ && titleShadow_) {
            titleOutline_->SetEnabled(!gray);
            titleShadow_->SetEnabled(!gray);
        }
        grayApplied_ = gray;
    }
    // An ID of 1 or more wins over the stored string: with m_TitleID at 7, a title passed to
    // SetText is replaced here by text 7.
    if (m_TitleID >= 1) m_Title = LanguageService::Instance().GetFromFile(m_TitleIDType, m_TitleID);
    engine::Text* title = grayApplied_ && textTitleGray_ ? textTitleGray_.get() : textTitle_.get();
    if (title) {
        if (m_Title.empty()) {
            SetNodeActive(title, false);
            // An empty title hides the background as well, and with it whatever lies below that
            // image, such as the message of an information bubble.
            SetNodeActive(imageBG_.get(), false);
        } else {
            SetNodeActive(title, true);
            title->SetText(m_Title);
        }
    }
    if (m_MessageID >= 1) m_Message = LanguageService::Instance().GetFromFile(m_MessageIDType, m_MessageID);
    // While gray, the message goes to the unlock level text if the panel has one; otherwise the
    // normal message text is used.
    engine::Text* message = grayApplied_ && textUnlockLevel_ ? textUnlockLevel_.get() : textMessage_.get();
    if (!message) return;
    if (m_Message.empty()) {
        SetNodeActive(message, false);
    } else {
        SetNodeActive(message, true);
        message->SetText(m_Message);
    }
}

void BubbleInfo::RunUIObjLoadCompleteCallback() {
    // Serves typed panels; a custom panel reports through customCallback_ instead.
    if (LoadUIObjCompleteCall && uiRootObj_) LoadUIObjCompleteCall(uiRootObj_.get());
}

// ---- texts and state ----

void BubbleInfo::SetText(const std::string& title, const std::string& message) {
    m_Message = message;
    m_Title = title;
    RefreshTexts();
}

void BubbleInfo::SetTextID(int32_t titleId, int32_t messageId) {
    // An ID of 0 or less keeps the current string, so SetTextID(0, 12) changes the message and
    // leaves the title alone.
    m_TitleID = titleId;
    m_MessageID = messageId;
    RefreshTexts();
}

void BubbleInfo::SetTitleGray(bool gray) {
    if (gray == grayRequested_) return;
    // Just records the wish; RefreshTexts applies it now or, without a panel, when one is made.
    grayRequested_ = gray;
    RefreshTexts();
}

void BubbleInfo::SetTransToHeadMarkPos(bool follow) {
    // Arms a single search that Place carries out. Turning it off also drops a node given through
    // SetCustomTrans.
    lookForHeadMark_ = follow;
    if (!follow) followed_ = nullptr;
}

// Null goes back to following the bubble's own node. A head mark search still waiting replaces
// this node if it finds a mark.
void BubbleInfo::SetCustomTrans(engine::Transform* node) { followed_ = node; }

engine::Transform* BubbleInfo::FollowedNode() const { return followed_ ? followed_.get() : transform(); }

void BubbleInfo::Set3DUIShowState(bool show) {
    showState_ = show;
    if (engine::GameObject* panel = uiRootObj_.get()) panel->SetActive(show);
}

// ---- custom panels and release ----

void BubbleInfo::Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& path, bool overlay,
                                          PanelCallback callback) {
    // Marks the path as held, so Release3DUI gives it back exactly once.
    customNotHeld_ = false;
    customNodeName_ = nodeName;
    customPath_ = path;
    customCallback_ = std::move(callback);
    EBubbleType = BubbbleTypeEnum::BUBBLE_CUSTOM;
    m_NeedOverlayShader = overlay;
    RotateSameCamera = true;
    IsAutoSize = true;
    // Identifies this request. From 0 it becomes 1 and the completion captures 1; when it runs it
    // moves the count to 2, so the check after the request sees 2 against 1 and stores no id. A
    // newer request or a cancel makes an old completion stop in the same way.
    const uint32_t generation = ++loadGeneration_;
    engine::Ref<BubbleInfo> self(this);
    const int32_t id = ResourceManager::LoadPrefabAsync(path, [self, generation](std::shared_ptr<engine::Template> t) {
        BubbleInfo* b = self.get();
        if (!b || b->loadGeneration_ != generation) return;
        b->pendingLoad_.reset();
        b->loadGeneration_++;  // a synchronous completion must not leave a pending id behind
        // Set even when the template is null, so a failed load is not requested again each frame.
        b->IsLoadOk = true;
        if (!t) return;
        engine::GameObject* panel =
            BundleLoadManager::InstantiateObject(t, b->customNodeName_, UICanvas_3D_Obj()->transform());
        if (!panel) return;
        b->uiRootObj_ = panel;
        b->EnsureOwnCanvas(panel);
        panel->SetActive(false);
        b->Register(panel);
        if (b->m_NeedOverlayShader && !panel->GetComponent<AddGUIOverlayShader>())
            panel->AddComponent<AddGUIOverlayShader>();
        // Placed before the callback, so with a camera available the caller gets the panel already
        // at its point.
        b->Place();
        if (b->customCallback_) b->customCallback_(panel);
    });
    // Still waiting unless the completion already ran inside the request.
    if (loadGeneration_ == generation) pendingLoad_ = id;
}

void BubbleInfo::Release3DUI(bool delayed) {
    if (pendingLoad_) {
        ResourceManager::CloseCallBack(*pendingLoad_);
        pendingLoad_.reset();
        // Invalidates the completion as well as closing it, so a late run changes nothing.
        ++loadGeneration_;
        // The bubble is ended as a finished load would leave it: the making step must not ask
        // for the template again (only a disable and enable brings a custom bubble back).
        IsLoadOk = true;
    }
    if (engine::GameObject* panel = uiRootObj_.get()) {
        if (delayed) {
            // The panel stays on screen (still placed) for the delay; then exactly that panel
            // goes, and it is forgotten only if it is still this bubble's panel.
            engine::Ref<engine::GameObject> captured(panel);
            engine::Ref<BubbleInfo> self(this);
            engine::Tweens::DelayedCall(kDelayedReleaseSeconds, [captured, self] {
                engine::GameObject* go = captured.get();
                // If the bubble has made another panel during the delay, its handle points to that
                // one and is kept.
                if (BubbleInfo* b = self.get(); b && go && b->uiRootObj_.get() == go) b->uiRootObj_ = nullptr;
                if (go) engine::Object::Destroy(go);
            });
        } else {
            engine::Object::Destroy(panel);
            uiRootObj_ = nullptr;
        }
    }
    if (!customPath_.empty() && !customNotHeld_) {
        // Pairs with the load request, including one cancelled above. The flag prevents a second
        // release and tells MakePanel to load again after the next enable.
        ResourceManager::ReleaseResource(customPath_);
        customNotHeld_ = true;
    }
    textTitle_ = nullptr;
    textMessage_ = nullptr;
    imageBG_ = nullptr;
    Unregister();
}

// ---- placement and view ----

CameraModule* BubbleInfo::Module() {
    // The raw module pointer cannot show that its object is gone, so the game manager's handle
    // serves as the sign of life; once it is null the module is looked up again.
    if (cameraModule_ && cameraModuleOwner_) return cameraModule_;
    cameraModule_ = nullptr;
    GameManager* manager = LuaHelper::GetGameManager();
    if (!manager) return nullptr;
    cameraModule_ = CameraModule::FromGameManager();
    if (cameraModule_) cameraModuleOwner_ = manager;
    return cameraModule_;
}

engine::Camera* BubbleInfo::ViewCamera() {
    CameraModule* module = Module();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    // Falls back to the main camera for the visibility test, while Place insists on the module's
    // camera.
    return camera ? camera : engine::Camera::main();
}

void BubbleInfo::CheckMainCameraCanView() {
    // A length of 0 or less turns the test off and the bubble counts as visible.
    if (CheckCameraCanViewLength <= 0) {
        visible_ = true;
        return;
    }
    engine::Camera* camera = ViewCamera();
    // Without a camera the previous answer stands.
    if (!camera) return;
    const glm::vec3 p = transform()->position() + UIOffset;
    engine::Transform* eye = camera->transform();
    // Tests two points, left and right of the centre along the camera's right axis. With a bound
    // of 0.1 they lie 0.2 apart, and one of them inside the view is enough, so a bubble crossing
    // the edge is not hidden too early.
    const glm::vec3 r = eye->right() * CheckCameraCanViewBound;
    const glm::vec3 a = camera->WorldToViewportPoint(p - r);
    const glm::vec3 b = camera->WorldToViewportPoint(p + r);
    visible_ = false;
    const glm::vec3 toPoint = p - eye->position();
    const float distance = glm::length(toPoint);
    // A distance of 0 is rejected before the division. The dot product drops points beside or
    // behind the camera, whose viewport coordinates could otherwise look valid.
    if (!(distance > 0) || glm::dot(eye->forward(), toPoint / distance) <= 0) return;
    if (!InViewport(a) && !InViewport(b)) return;
    if (distance > CheckCameraCanViewLength) return;
    visible_ = true;
}

void BubbleInfo::Place() {
    engine::GameObject* panel = uiRootObj_.get();
    if (!panel) return;
    CameraModule* module = Module();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    // With either camera missing the panel keeps its last position and state.
    if (!camera || !engine::Camera::main()) return;

    if (lookForHeadMark_) {
        // Searches once per request; if no mark is found, the node followed so far stays.
        lookForHeadMark_ = false;
        if (engine::Transform* head = HeadMarkOf(gameObject())) followed_ = head;
    }
    engine::Transform* anchor = followed_ ? followed_.get() : transform();

    CheckMainCameraCanView();
    engine::Transform* t = panel->transform();
    // activeInHierarchy is also false when the root is hidden, so this branch can switch the root
    // back on, but only while the family switch allows it.
    if (showState_ && visible_ && !panel->activeInHierarchy()) {
        if (S().show)
            if (engine::GameObject* root = S().root.get()) root->SetActive(true);
        panel->SetActive(true);
        t->SetPosition(anchor->position() + UIOffset);
    }
    if ((!showState_ || !visible_) && panel->activeSelf()) panel->SetActive(false);

    if (engine::Canvas* canvas = S().canvas.get()) {
        engine::Camera* current = canvas->worldCamera.get();
        // The canvas is shared, so a camera that still works is kept and replaced only when it is
        // gone or inactive.
        if (!current || !current->gameObject()->activeInHierarchy()) canvas->worldCamera = camera;
    }

    const glm::vec3 at = anchor->position() + UIOffset;
    t->SetPosition(at);
    // An unchanged scale is not written again: every write marks the panel's tree as moved.
    auto scaleTo = [t](const glm::vec3& scale) {
        if (t->localScale() != scale) t->SetLocalScale(scale);
    };
    // Without camera rotation the scale is plain UIScale, and IsAutoSize has no effect.
    if (!RotateSameCamera) {
        scaleTo(UIScale);
        t->SetLocalEulerAngles(anchor->localEulerAngles() + UIRotation);
        return;
    }
    engine::Transform* eye = camera->transform();
    t->SetRotation(eye->rotation());
    if (!IsAutoSize) {
        scaleTo(UIScale);
        return;
    }
    // The distance to the plane through the camera facing along its view keeps the on-screen
    // size constant wherever the bubble is across the view.
    const float d = std::fabs(glm::dot(eye->forward(), at - eye->position()));
    // With a UIScale of 2 and a plane distance of 10, the factor is 0.5 and the panel gets scale
    // 1.
    scaleTo(UIScale * (d * kAutoSizeFactor));
}

}  // namespace qv
