/*
 * Keeps the UI root's references in one per-session record and fills it in GetInst, either by
 * creating the canvas tree or by taking over one found in the scene. The static accessors read
 * that record and give null or 0 for what has not been filled in yet. The component's Start comes
 * later: it looks up canvas and scaler again from the parent object and works out the screen
 * scales. The configuration tables belong to the instance instead; LoadUIConfig refills them and
 * the GetUIConfig overloads search them by table position and id, or by asset name.
 */
#include "ui/UIManager.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "foundation/JsonManager.h"
#include "frame/LuaHelper.h"
#include "resources/MyComponentCtrl.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesLinks.h"
#include "ui/UiLinks.h"

namespace qv {
namespace {

// Both scales start at 0, which means RefreshScreenScale has not computed them yet. Resetting
// assigns a fresh record, so a field added here is reset without further code.
struct RootState {
    engine::Ref<UIManager> instance;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::CanvasScaler> scaler;
    engine::Ref<engine::GameObject> canvasObject;
    engine::Ref<engine::Camera> camera;
    float widthScale = 0;
    float heightScale = 0;
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::GameObject> root;
    void reset() { *this = RootState(); }
};

RootState& S() { return engine::SessionSlot<RootState>(); }

// Used both as the layer of the UI objects and as a bit in the UI camera's culling mask; the two
// must agree or the camera would not draw the canvas.
constexpr int kUILayer = 5;

// Both ways of getting a tree end here, so root and the zeroed local position are the same for a
// built and an adopted one.
UIManager* AttachTo(engine::GameObject* host) {
    auto* manager = MyComponentCtrl::Attach<UIManager>("_UIManager", false, host, true, false);
    host->transform()->SetLocalPosition(glm::vec3(0));
    S().root = host;
    return manager;
}

engine::Camera* MakeCamera(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* camera = go->AddComponent<engine::Camera>();
    camera->allowHDR = false;
    camera->allowMSAA = false;
    return camera;
}

// The order matters: the scaler must exist before the camera size is derived from it, the camera
// before it becomes the canvas's world camera, and the component is attached last, under a
// finished canvas that RefreshScreenScale can find through the parent.
UIManager* BuildTree() {
    RootState& s = S();
    auto* canvasObject = engine::GameObject::Create("UICanvas");
    s.canvasObject = canvasObject;
    canvasObject->SetLayer(kUILayer);
    engine::RectTransform::Ensure(canvasObject)->SetLocalPosition(glm::vec3(0));
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 10;
    s.canvas = canvas;
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = glm::vec2(UIManager::ManualWidth, UIManager::ManualHeight);
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    // A starting value; RefreshScreenScale replaces it with 1 or 0 once the screen has been
    // compared with the reference size.
    scaler->matchWidthOrHeight = 1;
    scaler->referencePixelsPerUnit = 100;
    s.scaler = scaler;
    canvasObject->AddComponent<engine::GraphicRaycaster>();

    engine::Camera* camera = MakeCamera("UICamera", canvasObject);
    camera->gameObject()->SetLayer(kUILayer);
    camera->transform()->SetLocalPosition(glm::vec3(0, 0, -1000));
    camera->gameObject()->SetTag("GuiCamera");
    camera->clearFlags = engine::CameraClearFlags::Depth;
    camera->backgroundColor = engine::Color(0, 0, 0, 0);
    // Draws layers 5 and 8, so the mask is 32 | 256 = 288.
    camera->cullingMask = static_cast<int>(engine::LayerMask::Bit(kUILayer) | engine::LayerMask::Bit(8));
    camera->orthographic = true;
    // 375 is half of ManualHeight, and an orthographic size is half the visible height: 375 / 100
    // = 3.75 units, so 7.5 units show 750 reference pixels.
    camera->orthographicSize = 375.0f / scaler->referencePixelsPerUnit;
    camera->depth = 10;
    canvas->worldCamera = camera;
    s.camera = camera;

    // This camera draws no layer and just clears to black. Its depth of -50 puts it before the UI
    // camera at 10, which clears depth alone and so keeps the colours already drawn beneath the
    // interface.
    engine::Camera* safe = MakeCamera("SafeCamera", canvasObject);
    safe->cullingMask = 0;
    safe->clearFlags = engine::CameraClearFlags::SolidColor;
    safe->backgroundColor = engine::Color(0, 0, 0, 1);
    safe->depth = -50;

    auto* root = engine::GameObject::Create("GUIRoot");
    auto* rect = engine::RectTransform::Ensure(root);
    rect->SetParent(canvasObject->transform(), false);
    rect->SetLocalPosition(glm::vec3(0));
    rect->SetLocalScale(glm::vec3(1));
    root->SetTag("GUIRoot");
    root->SetLayer(kUILayer);
    // Anchors at opposite corners with both offsets at 0 stretch the root over the whole canvas,
    // at any canvas size.
    rect->SetAnchors(glm::vec2(0), glm::vec2(1));
    rect->SetAnchoredPosition3D(glm::vec3(0));
    rect->SetOffsetMin(glm::vec2(0));
    rect->SetOffsetMax(glm::vec2(0));
    return AttachTo(root);
}

// Missing pieces are logged and the rest is still adopted. Camera and canvas are looked up only
// while their references are empty, which is why Reset clears the camera first. The scaler is not
// set here; RefreshScreenScale does that.
UIManager* Adopt(engine::GameObject* canvasObject) {
    RootState& s = S();
    UIManager* manager = nullptr;
    if (engine::GameObject* root = engine::GameObject::FindWithTag("GUIRoot")) {
        manager = AttachTo(root);
    } else {
        engine::Debug::LogError("Can't find GUIRoot!!!");
    }
    if (!s.camera) {
        engine::GameObject* cameraObject = engine::GameObject::FindWithTag("GuiCamera");
        if (!cameraObject) cameraObject = engine::GameObject::Find("UICamera");
        if (!cameraObject) {
            engine::Debug::LogError("Can't find UICamera");
        } else {
            // Tagging a camera that was found by name lets the next lookup succeed by tag.
            cameraObject->SetTag("GuiCamera");
            s.camera = cameraObject->GetComponent<engine::Camera>();
        }
    }
    if (!s.canvas) {
        s.canvas = canvasObject->GetComponent<engine::Canvas>();
        if (!s.canvas) engine::Debug::LogError("UICanvas <Canvas> is not exist!!!");
    }
    return manager;
}

void LogLookupFailure(const std::string& message) {
    engine::Debug::LogError(message);
    ResourcesLinks::LogScriptStack(false);
}

}  // namespace

// The names must stay in enumeration order and the bound 5 must follow the array's last index: 2
// gives "Skill", while 6 gives "6" and -1 gives "-1".
std::string UIManager::TypeText(int type) {
    static const char* names[] = {"Head", "Icon", "Skill", "UIOther", "Review", "Num"};
    return type >= 0 && type <= 5 ? names[type] : std::to_string(type);
}

UIManager* UIManager::GetInst() {
    RootState& s = S();
    if (s.instance) return s.instance.get();
    // The hook runs before the search, so whatever it changes in the scene is in place when
    // "UICanvas" is looked up.
    if (const auto& show = UiLinks::Get().setUICanvas3DObjShow) show(true);
    engine::GameObject* canvasObject = engine::GameObject::Find("UICanvas");
    s.canvasObject = canvasObject;
    UIManager* manager = canvasObject ? Adopt(canvasObject) : BuildTree();
    // If adoption gave null, the instance stays empty and the next call goes through the whole
    // search again.
    s.instance = manager;
    if (!engine::EventSystem::current() && !engine::GameObject::FindObjectOfType<engine::EventSystem>(true)) {
        auto* go = engine::GameObject::Create("EventSystem");
        go->transform()->SetParent(s.canvasObject->transform(), false);
        auto* events = go->AddComponent<engine::EventSystem>();
        // Integer arithmetic scales the threshold with pixel density: 420 dpi gives 2100 / 210 =
        // 10 pixels, 96 dpi gives 480 / 210 = 2, and anything below 42 dpi gives 0.
        events->pixelDragThreshold = static_cast<int>(engine::Screen::dpi) * 5 / 210;
        go->AddComponent<engine::StandaloneInputModule>();
        s.eventSystem = events;
    }
    engine::Object::DontDestroyOnLoad(s.canvasObject.get());
    return s.instance.get();
}

// The current size is read first and restored last, so a size set through
// SetUICameraOrthographicSize shapes the published projection once and is then undone.
void UIManager::ResetUICameraOrthographicSize() {
    engine::Camera* camera = S().camera.get();
    if (!camera) return;
    const float size = camera->orthographicSize;
    const float z = camera->transform()->position().z;
    // Finds the perspective angle that shows the same height at distance |z|. The factor is 2 *
    // 180 / pi, doubling the half angle and turning it into degrees: size 1 at distance 1 gives 90
    // degrees.
    const float fov = std::atan2(size, std::fabs(z)) * 114.59156f;
    glm::mat4 projection =
        glm::perspective(glm::radians(fov), camera->aspect(), camera->nearClipPlane, camera->farClipPlane);
    engine::ShaderGlobals::SetGlobalMatrix("_PerspCamProj", engine::Camera::GetGPUProjectionMatrix(projection, false));
    // Rotating the unit forward vector gives a direction of length 1, so the shader receives no
    // intensity in it.
    glm::vec3 light = engine::Transform::FromEuler(glm::vec3(-147.02f, 13.7f, 0.0f)) * glm::vec3(0, 0, 1);
    engine::ShaderGlobals::SetGlobalFloatArray("_GlobalCharLight", {light.x, light.y, light.z});
    const float pixelsPerUnit = S().scaler ? S().scaler->referencePixelsPerUnit : 100.0f;
    camera->orthographicSize = 375.0f / pixelsPerUnit;
}

void UIManager::SetUICameraOrthographicSize(float size) {
    if (engine::Camera* camera = S().camera.get()) camera->orthographicSize = size;
}

engine::GameObject* UIManager::UICanvasObj() { return S().canvasObject.get(); }
engine::EventSystem* UIManager::UIEventSystem() { return S().eventSystem.get(); }
float UIManager::ScreenWidthScale() { return S().widthScale; }
float UIManager::ScreenHeightScale() { return S().heightScale; }

// GetInst returns early while an instance is set, and Adopt keeps a camera it already has, so both
// must be emptied before the call. The size reset comes after it because it needs the camera found
// again.
void UIManager::Reset() {
    S().instance = nullptr;
    S().camera = nullptr;
    GetInst();
    ResetUICameraOrthographicSize();
}

engine::Camera* UIManager::UICamera() const { return S().camera.get(); }

void UIManager::RefreshScreenScale() {
    engine::Transform* parent = transform()->parent();
    if (!parent) return;
    RootState& s = S();
    s.canvas = parent->gameObject()->GetComponentInChildren<engine::Canvas>(true);
    s.scaler = parent->gameObject()->GetComponentInChildren<engine::CanvasScaler>(true);
    if (!s.scaler) return;
    const glm::vec2 reference = s.scaler->referenceResolution;
    // Written as a negated test so that a NaN reference size is refused along with 0 and negative
    // ones, before the divisions below.
    if (!(reference.x > 0 && reference.y > 0)) return;
    s.widthScale = static_cast<float>(engine::Screen::width) / reference.x;
    if (s.widthScale == 0) {
        engine::Debug::LogError("m_ScreenWidthScale = 0!!");
        s.widthScale = 1;
    }
    s.heightScale = static_cast<float>(engine::Screen::height) / reference.y;
    if (s.heightScale == 0) {
        engine::Debug::LogError("m_ScreenHeightScale = 0!!");
        s.heightScale = 1;
    }
    // The smaller scale decides which side is matched, so the reference area fits on the screen.
    // 2400x1080 gives 1.80 and 1.44, so height is matched (1); 1920x1080 gives 1.439 and 1.44, so
    // width is matched (0).
    s.scaler->matchWidthOrHeight = s.widthScale >= s.heightScale ? 1.0f : 0.0f;
}

const std::vector<std::string>& UIManager::ConfigTableNames() {
    static const std::vector<std::string> names = {"client/ABFileConfigHead", "client/ABFileConfigIcon",
                                                   "client/ABFileConfigSkill", "client/ABFileConfigUI",
                                                   "client/ABFileConfigReview"};
    return names;
}

void UIManager::LoadUIConfig() {
    Clear();
    const bool review = LuaHelper::IsReviewMode();
    for (const std::string& name : ConfigTableNames()) {
        // The current list size is the next free position. The review table stands last in the
        // names, so leaving it out moves no other table.
        if (review || name.find("Review") == std::string::npos) LoadUIConfigByName(configDicList.size(), name);
    }
}

// The slot must be the position right after the last table: resizing to a smaller one would drop
// the tables behind it.
void UIManager::LoadUIConfigByName(size_t slot, const std::string& name) {
    configDicList.resize(slot + 1);
    std::optional<std::vector<uint8_t>> bytes = ResourceManager::LoadConfigBytes(name);
    if (!bytes || bytes->empty()) {
        engine::Debug::LogError("LoadUIConfigByName error,[" + name + "] Can't find !");
        return;
    }
    ConfigDic& dic = configDicList[slot];
    for (const ConfigRow& row : JsonManager::ParseConfigRows(*bytes)) {
        const int id = row.GetInt("id");
        auto entry = std::make_shared<const UIABConfigClass>(id, row.Get<std::string>("ab_name").value_or(""),
                                                             row.Get<std::string>("asset_name").value_or(""));
        // A repeated id is skipped entirely, so its asset name does not reach the name index
        // either.
        if (!dic.emplace(id, entry).second) {
            engine::Debug::LogWarning("LoadUIConfigByName [" + name + "] repeats id " + std::to_string(id) +
                                      ": the first row stays");
            continue;
        }
        // Such a row stays reachable by type and id, with an empty asset name.
        if (!row.Get<std::string>("asset_name")) {
            engine::Debug::LogWarning("LoadUIConfigByName [" + name + "] id " + std::to_string(id) +
                                      " has no asset_name: not indexed by name");
            continue;
        }
        // One index serves all tables and keeps the first entry, so a name found in two tables
        // resolves to the one loaded earlier. Both maps share the same row object.
        configDicByAssetName.emplace(entry->AssetName, entry);
    }
}

const UIABConfigClass* UIManager::GetUIConfig(UIConfigTypeEnum type, int id) const {
    const int t = static_cast<int>(type);
    if (t < 0) {
        LogLookupFailure("GetUIConfig error: type [" + TypeText(t) + "] is negative");
        return nullptr;
    }
    if (t >= static_cast<int>(UIConfigTypeEnum::Num)) {
        LogLookupFailure("GetUIConfig error: type [" + TypeText(t) + "] < UIConfigTypeEnum.Num[Num]");
        return nullptr;
    }
    // Reached when no tables are loaded, or for the review type outside review mode, when the list
    // holds just four tables.
    if (t >= static_cast<int>(configDicList.size())) {
        LogLookupFailure("GetUIConfig error: type [" + TypeText(t) + "] < configDicList.Count[" +
                         std::to_string(configDicList.size()) + "]");
        return nullptr;
    }
    const ConfigDic& dic = configDicList[t];
    auto it = dic.find(id);
    if (it == dic.end()) {
        LogLookupFailure("dic not ContainsKey type[" + TypeText(t) + "],id[" + std::to_string(id) + "]");
        return nullptr;
    }
    return it->second.get();
}

const UIABConfigClass* UIManager::GetUIConfig(int type, int id) const {
    return GetUIConfig(static_cast<UIConfigTypeEnum>(type), id);
}

// An empty result can mean a missing row, which is logged, or a row without an asset name, which
// is not.
std::string UIManager::GetUIConfigName(int type, int id) const {
    const UIABConfigClass* row = GetUIConfig(type, id);
    return row ? row->AssetName : std::string();
}

const UIABConfigClass* UIManager::GetUIConfig(const std::string& assetName) const {
    auto it = configDicByAssetName.find(assetName);
    return it == configDicByAssetName.end() ? nullptr : it->second.get();
}

// Rows are shared by the two containers, so both must be emptied to free them. Pointers returned
// by GetUIConfig are not valid after this, nor after LoadUIConfig, which starts with it.
void UIManager::Clear() {
    configDicByAssetName.clear();
    configDicList.clear();
}

}  // namespace qv
