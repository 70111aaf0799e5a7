/*
 * Creates interface dolls, tracks them by id and serves later calls that animate, move, light or
 * remove them. A canvas preview enters m_DollDict at once, while a render-texture preview waits in
 * m_PendingRT until its load callback moves it over. Most calls look the id up through Doll and do
 * nothing when it is unknown. Lights sit in m_LightDict under a key derived from the side, each
 * with the ids that hold it, and removing a preview gives its hold back. ClearAllModeDoll drops
 * all of this state together.
 */
#include "actors/previews/ShowUIModel.h"

#include <cmath>
#include <memory>

#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Util.h"
#include "render/RTCameraCtrl.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

glm::vec3 DefaultAngles(int side) {
    if (side == 1) return glm::vec3(0, 133, 0);
    if (side == 2) return glm::vec3(0, -133, 0);
    return glm::vec3(0);
}

// Parenting without keeping the world pose lets the light take its place from the parent, and the
// culling mask limits it to the given layer.
engine::Light* MakeLight(const std::string& name, engine::Transform* parent, int cullingMask) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* light = object->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->cullingMask = cullingMask;
    return light;
}

int Mask(const char* layer) { return static_cast<int>(engine::LayerMask::GetMask({layer})); }

}  // namespace

ShowUIModel& ShowUIModel::GetInst() {
    auto& slot = engine::SessionSlot<std::unique_ptr<ShowUIModel>>();
    if (!slot) slot = std::make_unique<ShowUIModel>();
    return *slot;
}

// On screens where the height scale exceeds the width scale, the divisor grows and the model
// shrinks: scales 1.2 and 1 with a camera size of 5 and size 100 give 5 * 100 / 120, about 4.17,
// against 5 otherwise. Without an interface camera the result is 0.
float ShowUIModel::CanvasScale(int size) {
    const float hs = UIManager::ScreenHeightScale();
    const float ws = UIManager::ScreenWidthScale();
    float divisor = 100;
    if (hs > ws) divisor = hs * 100 / ws;
    if (!(divisor > 0)) divisor = 100;
    UIManager* ui = UIManager::GetInst();
    engine::Camera* camera = ui ? ui->UICamera() : nullptr;
    const float ortho = camera ? camera->orthographicSize : 0.0f;
    return ortho * static_cast<float>(size) / divisor;
}

void ShowUIModel::FitToParentRect(engine::GameObject* object, glm::vec3 anchored) {
    // An object that already has a rectangle is left untouched, its position included.
    if (dynamic_cast<engine::RectTransform*>(object->transform())) return;
    auto* rect = object->EnsureTransform<engine::RectTransform>();
    engine::Transform* parent = rect->parent();
    if (auto* from = parent ? dynamic_cast<engine::RectTransform*>(parent) : nullptr) {
        rect->SetAnchorMax(from->anchorMax());
        rect->SetAnchorMin(from->anchorMin());
        rect->SetOffsetMax(from->offsetMax());
        rect->SetOffsetMin(from->offsetMin());
        rect->SetPivot(from->pivot());
        rect->SetSizeDelta(from->sizeDelta());
        // Set last, because the offsets written above also decide where the rectangle sits. A
        // parent without a rectangle leaves the anchored position unused.
        rect->SetAnchoredPosition3D(anchored);
    }
}

int ShowUIModel::CreateUIModel(int side, const std::string& modelName, int size, int x, int y,
                               engine::Transform* parent) {
    return CreateUIModel(side, modelName, size, x, y, parent, DefaultAngles(side));
}

// The scale is used twice: as a whole percentage for the doll's creation and unrounded on its
// transform. A scale of 4.167 gives 416 and 4.167.
int ShowUIModel::CreateUIModel(int side, const std::string& modelName, int size, int x, int y,
                               engine::Transform* parent, glm::vec3 eulerAngles) {
    const std::string name = modelName + "_" + std::to_string(side) + "_uidoll";
    const float s = CanvasScale(size);
    // Scripts may hand any number: the percentage saturates instead of overflowing.
    const double percent = std::trunc(static_cast<double>(s) * 100.0);
    // Converting a NaN or out-of-range double to int is undefined, hence the finite test and the
    // clamp before the cast; 1e9 fits in a 32-bit int.
    const int scalePercent = std::isfinite(percent) ? static_cast<int>(std::clamp(percent, -1e9, 1e9)) : 0;
    DollControl* doll = DollControl::CreateDollAsync(
        modelName, scalePercent, name, parent, glm::vec3(0), eulerAngles, DollTypeEnum::UIShow, false, true, false,
        [side](DollControl* loaded) {
            // Done in the load callback because it needs the model object. Layer UI2 is the one
            // lit by the canvas light of key 2.
            if (side == 2 && loaded->ModelObj())
                Util::SetLayer(loaded->ModelObj(), engine::LayerMask::NameToLayer("UI2"));
        },
        false, 500, 500);
    doll->transform()->SetLocalEulerAngles(eulerAngles);
    doll->transform()->SetLocalScale(glm::vec3(s));
    // The caller's y grows downwards while the anchored y grows upwards, so y = 50 becomes -50.
    FitToParentRect(doll->gameObject(), glm::vec3(static_cast<float>(x), static_cast<float>(-y), 0));
    const int id = doll->GetInstanceID();
    m_DollDict[id] = doll;
    // Two canvas lights serve all sides: side 2 holds key 2 and any other side holds key 1.
    AcquireCanvasLight(side == 2 ? 2 : 1, id);
    return id;
}

// Reuses a light only if the canvas has a child of the expected name and m_LightDict has an entry
// for the key; otherwise it makes a new one. Without a canvas the preview simply holds no light.
void ShowUIModel::AcquireCanvasLight(int key, int id) {
    engine::GameObject* canvas = UIManager::UICanvasObj();
    if (!canvas) return;
    const std::string name = "UILight_" + std::to_string(key);
    engine::Transform* existing = nullptr;
    for (int i = 0; i < canvas->transform()->childCount(); ++i)
        if (canvas->transform()->GetChild(i)->gameObject()->name() == name) existing = canvas->transform()->GetChild(i);
    auto it = m_LightDict.find(key);
    if (existing && it != m_LightDict.end()) {
        it->second.m_IDList.push_back(id);
        ++it->second.m_UseCount;
        // The shared light may have been switched off through SetLightOn, so a new preview turns
        // it on again.
        SetLightOn(key, true);
        return;
    }
    engine::Light* light = MakeLight(name, canvas->transform(), Mask(key == 1 ? "UI" : "UI2"));
    light->transform()->SetLocalEulerAngles(glm::vec3(35.432f, -97.789f, 162.126f));
    light->intensity = 1;
    light->bounceIntensity = 0;
    // The entry is overwritten next, and a light still referenced by it would otherwise stay in
    // the scene with nothing tracking it.
    if (it != m_LightDict.end() && it->second.m_Light) engine::Object::Destroy(it->second.m_Light->gameObject());
    m_LightDict[key] = UILightInfo{key, {id}, light, 1};
}

// Returns the id while the model may still be loading. Until it lands, the doll is found only in
// m_PendingRT.
int ShowUIModel::CreateUIModelRT(int side, const std::string& modelName, bool withLight, int scalePercent,
                                 glm::vec3 localPosition, glm::vec3 eulerAngles, engine::Transform* parent,
                                 int textureWidth, int textureHeight, engine::RawImage* image, bool imageMask,
                                 std::function<void(engine::GameObject*)> onComplete) {
    const std::string name = modelName + "_" + std::to_string(side + m_RTKeyOffset) + "_uidoll_rt";
    DollControl* doll = DollControl::CreateDollAsync(
        modelName, scalePercent, name, parent, localPosition, eulerAngles, DollTypeEnum::UIShowRt, false, false,
        false,
        [this, side, onComplete = std::move(onComplete)](DollControl* loaded) {
            const int id = loaded->GetInstanceID();
            // The preview changes maps before onComplete runs, so that callback can already use
            // the id with the other methods.
            m_PendingRT.erase(id);
            m_DollDict[id] = loaded;
            if (onComplete) {
                onComplete(loaded->DollObj());
                if (side != 1) loaded->SetLayerID("UI2");
            }
        },
        true, textureWidth, textureHeight);
    doll->transform()->SetLocalEulerAngles(eulerAngles);
    doll->transform()->SetLocalScale(glm::vec3(static_cast<float>(scalePercent) / 100.0f));
    if (image) doll->SetImageRT(image, imageMask);
    const int id = doll->GetInstanceID();
    if (!m_DollDict.count(id)) m_PendingRT[id] = doll;  // a model from a warm pool may land at once
    // The offset keeps these keys apart from the canvas keys 1 and 2: side 1 becomes 101 with the
    // default offset of 100.
    const int key = side + m_RTKeyOffset;
    if (withLight) {
        auto it = m_LightDict.find(key);
        if (it == m_LightDict.end()) {
            engine::GameObject* camera = RTCameraCtrl::GetRTCamreaObj(id);
            // Without a camera for this id no light is made and no use is counted.
            if (camera) {
                engine::Light* light = MakeLight("UIModelRTLight", camera->transform()->parent(),
                                                 Mask(side == 1 ? "UIRT" : "UI2"));
                m_LightDict[key] = UILightInfo{key, {id}, light, 1};
            }
        } else {
            // Each render-texture preview that asked for the light holds it.
            it->second.m_IDList.push_back(id);
            ++it->second.m_UseCount;
        }
    }
    return id;
}

// Finds registered previews only. A render-texture preview that is still loading gives null, so
// HasPreview is false for it and the setters below skip it.
DollControl* ShowUIModel::Doll(int id) const {
    auto it = m_DollDict.find(id);
    return it == m_DollDict.end() ? nullptr : it->second.get();
}

bool ShowUIModel::HasPreview(int id) const { return Doll(id) != nullptr; }

const ShowUIModel::UILightInfo* ShowUIModel::LightInfo(int key) const {
    auto it = m_LightDict.find(key);
    return it == m_LightDict.end() ? nullptr : &it->second;
}

void ShowUIModel::CancelReturn(int id) {
    auto it = m_ReturnToIdle.find(id);
    if (it == m_ReturnToIdle.end()) return;
    if (it->second) it->second->Kill();
    m_ReturnToIdle.erase(it);
}

// Plays the animation and schedules the return to IDLE after its length. If a 2-second animation
// is followed one second later by a 3-second one, the first return is cancelled and idle comes at
// second 4.
void ShowUIModel::ModelPlayAnimation(int id, AnimType animType) {
    DollControl* doll = Doll(id);
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor) return;
    actor->PlayAnim(animType, 0.12f);
    const float length = GetModelAnimationLength(id, animType);
    // Comes before the SPE_IDLE exit, so that animation also cancels an older return although it
    // schedules none itself.
    CancelReturn(id);
    if (animType == AnimType::SPE_IDLE) return;
    m_ReturnToIdle[id] = engine::Tweens::DelayedCall(length, [this, id] {
        m_ReturnToIdle.erase(id);
        // Looked up again by id, since the doll or its actor may have changed during the wait.
        DollControl* d = Doll(id);
        if (VantaActorCtrl* a = d ? d->ActorCtrl() : nullptr) a->PlayAnim(AnimType::IDLE, 0.12f);
    });
}

// Returns -1 when the id is unknown or the doll has no actor or animation controller yet.
float ShowUIModel::GetModelAnimationLength(int id, AnimType animType) {
    DollControl* doll = Doll(id);
    VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor || !actor->AnimCtrl()) return -1;
    return actor->AnimCtrl()->GetAnimLength(animType);
}

// The doll's instance id is also its preview id, so a doll not registered here is ignored by
// ModelPlayAnimation.
void ShowUIModel::DollControlPlayAnimation(engine::GameObject* dollObject, AnimType animType) {
    DollControl* doll = dollObject ? dollObject->GetComponent<DollControl>() : nullptr;
    if (doll) ModelPlayAnimation(doll->GetInstanceID(), animType);
}

void ShowUIModel::SetRot(int id, float yaw) {
    if (DollControl* doll = Doll(id)) doll->SetRot(glm::vec3(0, yaw, 0));
}

void ShowUIModel::SetPosAndRot(int id, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    if (DollControl* doll = Doll(id)) doll->SetPosRotScale(position, rotation, scale);
}

void ShowUIModel::SetModelActive(int id, bool active) {
    if (DollControl* doll = Doll(id)) doll->SetModelActive(active);
}

void ShowUIModel::IsSetCustomCtrlModel(int id, bool custom) {
    if (DollControl* doll = Doll(id)) doll->SetCustomCtrlModel(custom, true);
}

engine::GameObject* ShowUIModel::GetTextureRTObj(int id) {
    DollControl* doll = Doll(id);
    return doll ? doll->TextureRTObj() : nullptr;
}

engine::GameObject* ShowUIModel::GetModelObj(int id) {
    DollControl* doll = Doll(id);
    return doll ? doll->ModelObj() : nullptr;
}

// The key is the light's, not a preview id: 1 or 2 for the canvas, side plus m_RTKeyOffset for
// render textures. A change reaches every preview sharing that light.
void ShowUIModel::SetLightOn(int key, bool on) {
    const UILightInfo* info = LightInfo(key);
    if (info && info->m_Light) info->m_Light->gameObject()->SetActive(on);
}

void ShowUIModel::ModifyLight(int key, float intensity, float bounceIntensity) {
    const UILightInfo* info = LightInfo(key);
    if (!info || !info->m_Light) return;
    info->m_Light->intensity = intensity;
    info->m_Light->bounceIntensity = bounceIntensity;
}

void ShowUIModel::ModifyLightRotation(int key, glm::vec3 eulerAngles) {
    const UILightInfo* info = LightInfo(key);
    if (info && info->m_Light) info->m_Light->transform()->SetLocalEulerAngles(eulerAngles);
}

// Copies only the node's local rotation; its position and scale are not used.
void ShowUIModel::ModifyLightTrans(int key, engine::Transform* node) {
    const UILightInfo* info = LightInfo(key);
    if (info && info->m_Light && node) info->m_Light->transform()->SetLocalRotation(node->localRotation());
}

// Gives back the hold of one preview. With ids 7 and 9 and a count of 2, dropping 7 leaves 9 and
// 1; dropping 9 reaches 0 and destroys the light. An id that holds no light changes nothing.
void ShowUIModel::DropLightUse(int id) {
    for (auto it = m_LightDict.begin(); it != m_LightDict.end(); ++it) {
        auto& ids = it->second.m_IDList;
        auto found = std::find(ids.begin(), ids.end(), id);
        if (found == ids.end()) continue;
        ids.erase(found);
        if (--it->second.m_UseCount <= 0) {
            if (it->second.m_Light) engine::Object::Destroy(it->second.m_Light->gameObject());
            m_LightDict.erase(it);
        }
        // Leaving here is required as well as enough: the erase above may have invalidated the
        // loop's iterator.
        return;
    }
}

// Cancels the pending idle return first, then removes the preview from whichever map holds it. A
// second call with the same id finds nothing and does no harm.
void ShowUIModel::RemoveModelDoll(int id) {
    CancelReturn(id);
    if (auto pending = m_PendingRT.find(id); pending != m_PendingRT.end()) {
        // The reference is copied out because erasing the entry destroys the stored one, and the
        // doll is still needed for Release.
        engine::Ref<DollControl> doll = pending->second;
        m_PendingRT.erase(pending);
        DropLightUse(id);
        if (doll) doll->Release();
        return;
    }
    auto it = m_DollDict.find(id);
    if (it == m_DollDict.end()) return;
    DropLightUse(id);
    engine::Ref<DollControl> doll = it->second;
    m_DollDict.erase(it);
    if (doll) doll->Release();
}

// Empties every map, loading previews included. Uses are not counted down, since all holders go
// together and the lights are destroyed directly.
void ShowUIModel::ClearAllModeDoll() {
    for (auto& [id, tween] : m_ReturnToIdle)
        if (tween) tween->Kill();
    m_ReturnToIdle.clear();
    // The maps are emptied before any Release, so code reached from there finds no half-removed
    // previews. The clear that follows is needed because a moved-from map has no guaranteed
    // content.
    auto dolls = std::move(m_DollDict);
    m_DollDict.clear();
    auto pending = std::move(m_PendingRT);
    m_PendingRT.clear();
    for (auto* map : {&dolls, &pending})
        for (auto& [id, doll] : *map)
            if (doll) doll->Release();
    for (auto& [key, info] : m_LightDict)
        if (info.m_Light) engine::Object::Destroy(info.m_Light->gameObject());
    m_LightDict.clear();
}

}  // namespace qv
