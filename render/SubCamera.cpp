/*
 * Sets up a second camera under the main one, swaps layers between their culling masks, and moves
 * the main camera or puts back a saved local pose. CreateSubCamera finds or makes the node and
 * hands it to InitSubCamera, which leaves it inactive with an empty mask; ShowSubCamera then turns
 * it on and off. The pose setters go through the camera module when there is one and fall back to
 * LastMainCamera. ResetCameraTransform stands apart: Save must run before Reset.
 */
#include "render/SubCamera.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "render/CameraModule.h"

namespace qv {

SubCamera* SubCamera::CreateSubCamera(const std::string& name, const std::vector<std::string>& layerNames) {
    engine::GameObject* object = engine::GameObject::Find(name);
    if (!object) object = engine::GameObject::Create(name);
    auto* sub = object->GetComponent<SubCamera>();
    if (!sub) sub = object->AddComponent<SubCamera>();
    // Runs for a found object too, so a repeated call copies the main camera's settings afresh and
    // leaves the node hidden again.
    sub->InitSubCamera(object, name, layerNames);
    return sub;
}

void SubCamera::InitSubCamera(engine::GameObject* object, const std::string& name,
                              const std::vector<std::string>& layerNames) {
    if (!layerNames.empty()) layerNames_ = layerNames;
    node_ = object;
    if (!object) {
        engine::Debug::LogError("[CreateSubCamera]no No " + name + " Camera node");
        return;
    }
    auto* camera = object->GetComponent<engine::Camera>();
    if (!camera) camera = object->AddComponent<engine::Camera>();
    subCamera_ = camera;
    engine::Camera* main = LastMainCamera();
    // The copy comes first, since the lines after it replace some of the copied settings. With a
    // main camera at depth 0 this one gets depth 1 and draws after it; with none, the depth is
    // also 0 + 1 = 1.
    if (main) camera->CopyFrom(main);
    camera->cullingMask = 0;
    camera->clearFlags = engine::CameraClearFlags::Nothing;
    camera->depth = (main ? main->depth : 0.0f) + 1.0f;
    camera->allowHDR = false;
    camera->allowMSAA = false;
    if (main) {
        // It moves and turns with the main camera: a child at the main camera's own pose.
        object->transform()->SetParent(main->transform(), false);
        object->transform()->SetLocalPosition(glm::vec3(0.0f));
        object->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        object->transform()->SetLocalScale(glm::vec3(1.0f));
    }
    object->SetActive(false);
}

CameraModule* SubCamera::Module() { return CameraModule::FromGameManager(); }

engine::Camera* SubCamera::LastMainCamera() {
    if (lastMainCamera_) return lastMainCamera_.get();
    CameraModule* module = Module();
    lastMainCamera_ = module ? module->GetCamera() : engine::Camera::main();
    return lastMainCamera_.get();
}

void SubCamera::ShowSubCamera(bool show) {
    engine::Camera* sub = subCamera_.get();
    if (!sub) return;
    if (engine::GameObject* node = node_.get()) node->SetActive(show);
    // The mask is built from zero on both paths: hide leaves it empty, show adds one bit per name.
    // Layers 8 and 9 would give 256 + 512 = 768, and the main camera loses the same two bits.
    sub->cullingMask = 0;
    engine::Camera* main = engine::Camera::main();
    for (const std::string& layerName : layerNames_) {
        // An unknown name reads as layer -1, whose bit is 31.
        uint32_t bit = engine::LayerMask::Bit(engine::LayerMask::NameToLayer(layerName));
        if (show) {
            if (main) main->cullingMask = static_cast<int>(static_cast<uint32_t>(main->cullingMask) & ~bit);
            sub->cullingMask = static_cast<int>(static_cast<uint32_t>(sub->cullingMask) | bit);
        } else if (main) {
            main->cullingMask = static_cast<int>(static_cast<uint32_t>(main->cullingMask) | bit);
        }
    }
}

void SubCamera::SetSubCameraClearFlags(engine::CameraClearFlags flags) {
    if (engine::Camera* sub = subCamera_.get()) sub->clearFlags = flags;
}

void SubCamera::SetMainCameraPos(const glm::vec3& position) {
    engine::Camera* camera = nullptr;
    if (CameraModule* module = Module()) {
        module->SetPos(position);
        camera = module->GetCamera();
    } else {
        camera = LastMainCamera();
    }
    if (camera) camera->transform()->SetPosition(position);
}

void SubCamera::SetMainCameraRot(const glm::vec3& eulerDegrees) {
    glm::quat rotation = engine::Transform::FromEuler(eulerDegrees);
    if (CameraModule* module = Module()) {
        module->SetRot(rotation);
        // Reads the rotation back from the module, so the camera takes the value the module holds
        // after SetRot.
        if (engine::Camera* camera = module->GetCamera()) camera->transform()->SetRotation(module->Rot());
        return;
    }
    if (engine::Camera* camera = LastMainCamera()) camera->transform()->SetRotation(rotation);
}

void ResetCameraTransform::Save() {
    if (!GetComponent<engine::Camera>()) return;
    engine::Transform* t = transform();
    pos_ = t->localPosition();
    rot_ = t->localRotation();
    scale_ = t->localScale();
    if (engine::Transform* parent = t->parent()) {
        parentPos_ = parent->localPosition();
        parentRot_ = parent->localRotation();
        parentScale_ = parent->localScale();
    }
}

// Needs an earlier Save: the stored scales start at zero, and writing them would shrink the node
// and its parent to nothing.
void ResetCameraTransform::Reset() {
    if (!GetComponent<engine::Camera>()) return;
    engine::Transform* t = transform();
    t->SetLocalPosition(pos_);
    t->SetLocalRotation(rot_);
    t->SetLocalScale(scale_);
    if (engine::Transform* parent = t->parent()) {
        parent->SetLocalPosition(parentPos_);
        parent->SetLocalRotation(parentRot_);
        parent->SetLocalScale(parentScale_);
    }
}

}  // namespace qv
