#include "render/RTCameraCtrl.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/runtime/SessionSlot.h"

namespace qv {

namespace {

struct CameraSlot {
    std::map<int, engine::Ref<engine::GameObject>> cameras;
    void reset() { cameras.clear(); }
};

std::map<int, engine::Ref<engine::GameObject>>& Cameras() { return engine::SessionSlot<CameraSlot>().cameras; }

}  // namespace

engine::GameObject* RTCameraCtrl::Root() {
    if (engine::GameObject* root = engine::GameObject::Find("RTCameraRoot")) return root;
    engine::GameObject* root = engine::GameObject::Create("RTCameraRoot");
    engine::Object::DontDestroyOnLoad(root);
    return root;
}

engine::GameObject* RTCameraCtrl::GetRTCamreaObj(int id) {
    auto& cameras = Cameras();
    if (auto it = cameras.find(id); it != cameras.end() && it->second) return it->second.get();
    engine::GameObject* object = engine::GameObject::Create("RTCamera_" + std::to_string(id));
    if (!object) {
        engine::Debug::LogError("GetRTCamreaObj Error:" + std::to_string(id));
        return nullptr;
    }
    object->transform()->SetParent(Root()->transform(), false);
    // Each preview's camera sits apart from the others so their models never share a view.
    object->transform()->SetLocalPosition(glm::vec3(static_cast<float>(cameras.size()) * 100.0f, -2000.0f, 0));
    auto* camera = object->AddComponent<engine::Camera>();
    camera->cullingMask = static_cast<int>(engine::LayerMask::GetMask({"UIRT"}));
    object->SetActive(false);
    cameras[id] = object;
    return object;
}

engine::Camera* RTCameraCtrl::GetRTCamrea(int id) {
    engine::GameObject* object = GetRTCamreaObj(id);
    engine::Camera* camera = object ? object->GetComponent<engine::Camera>() : nullptr;
    if (!camera) engine::Debug::LogError("GetRTCamrea Error:" + std::to_string(id));
    return camera;
}

void RTCameraCtrl::DeleteRTCameraObj(int id) {
    auto& cameras = Cameras();
    auto it = cameras.find(id);
    if (it == cameras.end()) return;
    if (it->second) engine::Object::Destroy(it->second.get());
    cameras.erase(it);
}

size_t RTCameraCtrl::CameraCount() { return Cameras().size(); }

}  // namespace qv
