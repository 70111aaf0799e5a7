/*
 * Creates, finds and removes cameras by integer key. The getters go through AddRTCamrea, so asking
 * for a key is enough to create its camera, while Info and HideRTCameraObj only look it up.
 * MakeCamera reads the static settings once, so a change to them affects only cameras made
 * afterwards.
 */
#include "render/RTCameraCtrl.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/runtime/Runtime.h"

namespace qv {

// These defaults are repeated in the reset handler below; change both together, or later sessions
// will start from different values than the first.
int RTCameraCtrl::OneOffset = 10;
int RTCameraCtrl::CamFov = 45;
int RTCameraCtrl::SlotIndex = 0;
int RTCameraCtrl::antiAliasing = 1;
int RTCameraCtrl::texture_depth = 16;
engine::RenderTextureFormat RTCameraCtrl::texture_format = engine::RenderTextureFormat::ARGB32;

namespace {

struct Pool {
    engine::Ref<engine::GameObject> root;
    std::map<int, RTCameraInfo> cameras;
    // This drops the links and the map entries only; it does not destroy the camera objects.
    void reset() {
        root = nullptr;
        cameras.clear();
    }
};

Pool& ThePool() { return engine::SessionSlot<Pool>(); }

// The settings are class-wide: each session starts from the defaults.
[[maybe_unused]] const bool kSettingsReset = [] {
    engine::Runtime::AddResetHandler([] {
        RTCameraCtrl::OneOffset = 10;
        RTCameraCtrl::CamFov = 45;
        RTCameraCtrl::SlotIndex = 0;
        RTCameraCtrl::antiAliasing = 1;
        RTCameraCtrl::texture_depth = 16;
        RTCameraCtrl::texture_format = engine::RenderTextureFormat::ARGB32;
    });
    return true;
}();

void MakeCamera(int instanceID, int slot) {
    Pool& pool = ThePool();
    if (!pool.root) {
        engine::GameObject* root = engine::GameObject::Create("RTCameraRoot");
        engine::Object::DontDestroyOnLoad(root);
        pool.root = root;
    }
    engine::GameObject* object = engine::GameObject::Create("RTCamera");
    if (!object) return;
    // The parent is set first so that the position below is measured from the root. Slot 3 with an
    // offset of 10 lands at x 30, y -200.
    object->transform()->SetParent(pool.root->transform(), true);
    object->transform()->SetLocalPosition(
        glm::vec3(static_cast<float>(slot * RTCameraCtrl::OneOffset), -200.0f, 0.0f));
    auto* camera = object->GetComponent<engine::Camera>();
    if (!camera) camera = object->AddComponent<engine::Camera>();
    camera->cullingMask = static_cast<int>(engine::LayerMask::GetMask({"UIRT"}));
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0, 0, 0, 0);
    camera->useOcclusionCulling = false;
    camera->nearClipPlane = 0.3f;
    // The view depth equals the spacing between neighbouring slots, so changing OneOffset changes
    // both.
    camera->farClipPlane = static_cast<float>(RTCameraCtrl::OneOffset);
    camera->fieldOfView = static_cast<float>(RTCameraCtrl::CamFov);
    camera->allowHDR = false;
    camera->allowMSAA = false;
    RTCameraInfo info;
    info.InstanceID = instanceID;
    info.RTCameraObj = object;
    info.RTCamera = camera;
    pool.cameras[instanceID] = info;
}

}  // namespace

void RTCameraCtrl::AddRTCamrea(int instanceID) {
    auto& cameras = ThePool().cameras;
    // An entry counts as present even if its object is gone; DeleteRTCameraObj must drop it before
    // the key can get a new camera.
    if (cameras.count(instanceID)) return;
    SlotIndex += 1;
    MakeCamera(instanceID, SlotIndex);
}

engine::GameObject* RTCameraCtrl::GetRTCamreaObj(int instanceID) {
    AddRTCamrea(instanceID);
    const RTCameraInfo* info = Info(instanceID);
    if (!info || !info->RTCameraObj) {
        engine::Debug::LogError("GetRTCamreaObj Error:" + std::to_string(instanceID));
        return nullptr;
    }
    return info->RTCameraObj.get();
}

engine::Camera* RTCameraCtrl::GetRTCamrea(int instanceID) {
    AddRTCamrea(instanceID);
    const RTCameraInfo* info = Info(instanceID);
    if (!info || !info->RTCamera) {
        engine::Debug::LogError("GetRTCamrea Error:" + std::to_string(instanceID));
        return nullptr;
    }
    return info->RTCamera.get();
}

void RTCameraCtrl::HideRTCameraObj(int instanceID) {
    const RTCameraInfo* info = Info(instanceID);
    // The entry stays in the pool, and the getters do not switch the object on again; the caller
    // has to.
    if (info && info->RTCameraObj) info->RTCameraObj->SetActive(false);
}

void RTCameraCtrl::DeleteRTCameraObj(int instanceID) {
    auto& cameras = ThePool().cameras;
    if (auto it = cameras.find(instanceID); it != cameras.end()) {
        if (engine::GameObject* object = it->second.RTCameraObj.get()) engine::Object::Destroy(object);
        cameras.erase(it);
    }
    // Freed slots are not refilled while others are in use: with slots 1, 2 and 3 taken, deleting
    // the second still gives the next key slot 4.
    if (cameras.empty()) SlotIndex = 0;
}

void RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat format) {
    texture_format = engine::SystemInfo::isOpenGLES3() ? format : engine::RenderTextureFormat::ARGB32;
}

engine::GameObject* RTCameraCtrl::RootObj() { return ThePool().root.get(); }

size_t RTCameraCtrl::CameraCount() { return ThePool().cameras.size(); }

const RTCameraInfo* RTCameraCtrl::Info(int instanceID) {
    auto& cameras = ThePool().cameras;
    auto it = cameras.find(instanceID);
    // The pointer leads into a std::map, so adding other keys leaves it valid, but deleting this
    // key or resetting the pool does not.
    return it == cameras.end() ? nullptr : &it->second;
}

}  // namespace qv
